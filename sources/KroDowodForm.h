// The evidence window: for one event, everything it rests on - the
// evaluation of the fact and one framed block per citation with the act,
// its classification and strength, thumbnails of the scans, the
// transcription, the translation and the note. It only shows; its button
// opens the event's citations window and the view is built again.
#pragma once

#include <QDialog>

class QLabel;
class QPushButton;
class QScrollArea;
class QTimer;
class TKroDb;

class TFormDowod : public QDialog {
    Q_OBJECT
public:
    TFormDowod(TKroDb& db, const QString& katalogMagazynu, QWidget* rodzic = nullptr);

    TKroDb& Db;
    QString KatalogMagazynu;
    qint64 IdZdarzenia = 0;
    QString Tytul;
    bool Zmieniono = false;
    int SzerokoscWidoku = 0; // the scroll box's width the view was built for

    QLabel* LblFakt;
    QLabel* LblOcena;
    QLabel* LblUzasadnienie;
    QScrollArea* ScrollAkty;
    QPushButton* BtnZrodla;
    QLabel* LblPodpowiedz;
    QPushButton* BtnZamknij;

    // Builds the view again from the family (the old one is dropped first).
    void ZbudujDowod();

public slots:
    void BtnZrodlaClick();
    // A thumbnail's click: the scan viewer for the file.
    void MiniaturaClick(qint64 idMedium);

protected:
    // Built again for the width the window really has once it is shown,
    // and, a moment after the user stops resizing it, for its new width.
    void showEvent(QShowEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    QTimer* ponowneUlozenie_;
};

// Whether citations were changed from the window.
bool PokazDowod(TKroDb& db, const QString& katalogMagazynu, qint64 idZdarzenia, const QString& tytul,
    QWidget* wlasciciel = nullptr);
