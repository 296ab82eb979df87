// The files linked to one object (a person, a union, an event or a
// citation) and their links: show a file in the scan viewer, link another
// stored file, unlink, caption a link and, for a person's documents, assign
// a file to a source. Works on photos (tryb 1), on every kind but photos
// (2) or on every kind (0).
#pragma once

#include "sources/KroMedia.h"

#include <QDialog>

class QLabel;
class QPushButton;
class QTreeWidget;
class TKroDb;

class TFormDokumentyObiektu : public QDialog {
    Q_OBJECT
public:
    TFormDokumentyObiektu(TKroDb& db, const QString& katalogMagazynu, QWidget* rodzic = nullptr);

    TKroDb& Db;
    QString KatalogMagazynu;
    QString TypCelu;
    qint64 IdCelu = 0;
    QString Opis;
    int Tryb = 0;
    bool Zmieniono = false;
    TPowiazaniaLista Powiazania; // in the order of the rows
    QStringList Nazwy; // the display name of each row's file

    QLabel* LblObiekt;
    QTreeWidget* LvPliki;
    QPushButton* BtnPokaz;
    QPushButton* BtnPodepnij;
    QPushButton* BtnOdepnij;
    QPushButton* BtnOpis;
    QPushButton* BtnPrzypisz;
    QPushButton* BtnZamknij;

    void Wypelnij();
    // The "Przy czym" text of a link.
    QString TekstMiejsca(const QString& typ, qint64 cel);
    int Wiersz() const;

public slots:
    void BtnPokazClick();
    void BtnPodepnijClick();
    void BtnOdepnijClick();
    void BtnOpisClick();
    void BtnPrzypiszClick();

protected:
    void showEvent(QShowEvent* e) override;

private:
    bool pokazane_ = false;
};

bool PokazDokumentyObiektu(TKroDb& db, const QString& katalogMagazynu, const QString& typCelu, qint64 idCelu,
    const QString& opis, int tryb, QWidget* wlasciciel = nullptr);
