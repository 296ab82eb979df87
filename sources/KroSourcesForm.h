// The sources window: every source of the family with a search field, to
// add, edit and delete sources; the same window picks a source for the
// citation editor, the move of a source under a book and the scans window.
// Also the entry points the sources windows take from windows above them.
#pragma once

#include "sources/KroSources.h"

#include <QDialog>
#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class TKroDb;

// Set once at start by the program (PolaczOkna); tests may set their own.
struct TOknaZrodel {
    // The research place picker: the chosen place, 0 on cancel (biezace:
    // the place to select). Empty: the source editor's "Wybierz" is disabled.
    std::function<qint64(TKroDb& db, qint64 biezace, QWidget* wlasciciel)> WybierzMiejsce;
};
void UstawOknaZrodel(const TOknaZrodel& okna);
const TOknaZrodel& OknaZrodel();

// Fills a window as it is shown; an error is shown once the window is up
// (a message box opened from inside the show would come before the window
// is modal), under the given title.
void WypelnijPrzyPokazaniu(QWidget* okno, const std::function<void()>& praca, const QString& tytul = QString());

class TFormZrodla : public QDialog {
    Q_OBJECT
public:
    TFormZrodla(TKroDb& db, bool trybWyboru, QWidget* rodzic = nullptr);

    TKroDb& Db;
    TZrodlaLista Zrodla; // in the order of the rows
    bool TrybWyboru = false;
    qint64 IdWybrane = 0;

    QLineEdit* EdtSzukaj;
    QLabel* LblPodsumowanie;
    QTreeWidget* LvZrodla;
    QPushButton* BtnDodaj;
    QPushButton* BtnEdytuj;
    QPushButton* BtnUsun;
    QPushButton* BtnWybierz;
    QPushButton* BtnZamknij;

    void WypelnijZrodla();
    void ZaznaczZrodlo(qint64 id);
    // The selected row's source id, 0 without a selection.
    qint64 Zaznaczone() const;

public slots:
    void EdtSzukajChange();
    void BtnDodajClick();
    void BtnEdytujClick();
    void BtnWybierzClick();
    void BtnUsunClick();

protected:
    void showEvent(QShowEvent* e) override;
};

void PokazZrodla(TKroDb& db, QWidget* wlasciciel = nullptr);
// The chosen source (biezace selected at first), 0 on cancel.
qint64 WybierzZrodlo(TKroDb& db, qint64 biezace, QWidget* wlasciciel = nullptr);
