// The parish windows: the list of parishes, civil registry offices and
// Jewish communities with a search, and the editor of one card (name, kind,
// denomination, seat, where its books are, deanery, diocese, note) with its
// extent, a grid of the places it covered in which years. The saved extent
// can be shown on a map page from the editor.
//
// Writes: parish and parish_extent through KroParafie, one block per save
// or deletion; a refusal is shown and the editor stays open with the user's
// input. The map page goes to export/mapy/ of the program folder.
#pragma once

#include "places/KroParafie.h"

#include <QDialog>
#include <QVector>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTableWidget;
class QTreeWidget;
class QWidget;
class TKroDb;

// The parishes window of the family.
void PokazParafie(TKroDb& db, QWidget* wlasciciel = nullptr);
// The editor of card id (0: a new one); the saved id, 0 when cancelled.
qint64 EdytujParafie(TKroDb& db, qint64 id, QWidget* wlasciciel = nullptr);

class TFormParafia : public QDialog {
    Q_OBJECT
public:
    explicit TFormParafia(TKroDb& db, QWidget* wlasciciel = nullptr);

    // The extent grid's columns.
    enum : int { kOd = 0, kDo = 1, kMiejscowosc = 2, kNotatka = 3 };

    TKroDb& Db;
    qint64 Id = 0; // the card edited; 0 for a new one until it is saved
    QVector<qint64> IdSiedzib; // behind the seat box's entries (0: none)
    QVector<qint64> IdRepozytoriow; // behind the books box's entries (0: none)
    QStringList NazwyMiejsc; // the grid's place names
    QVector<qint64> IdMiejsc; // the id of each of NazwyMiejsc

    QLineEdit* EdtNazwa;
    QComboBox* CbRodzaj;
    QComboBox* CbWyznanie;
    QComboBox* CbSiedziba;
    QComboBox* CbKsiegi;
    QLineEdit* EdtDekanat;
    QLineEdit* EdtDiecezja;
    QPlainTextEdit* MemNotatka;
    QTableWidget* SgZasieg;
    QPushButton* BtnDodajWiersz;
    QPushButton* BtnUsunWiersz;
    QPushButton* BtnMapa;
    QLineEdit* EdtRokMapy;
    QPushButton* BtnZapisz;
    QPushButton* BtnAnuluj;

    // Loads card id (0: a new one) with the place and repository lists.
    void Wypelnij(qint64 id);
    // The grid's rows as extent rows; false (after a warning, with the
    // cursor in the offending cell) when a row cannot be saved.
    bool ZbierzZasieg(TZasiegi& zasieg);

public slots:
    void BtnDodajWierszClick();
    void BtnUsunWierszClick();
    void BtnMapaClick();
    void BtnZapiszClick();
};

class TFormParafie : public QDialog {
    Q_OBJECT
public:
    explicit TFormParafie(TKroDb& db, QWidget* wlasciciel = nullptr);

    TKroDb& Db;
    TParafie Parafie; // one per list row

    QLineEdit* EdtSzukaj;
    QTreeWidget* LvParafie;
    QLabel* LblStan;
    QPushButton* BtnDodaj;
    QPushButton* BtnEdytuj;
    QPushButton* BtnUsun;
    QPushButton* BtnZamknij;

    void Wczytaj();
    // The index in Parafie of the selected row; -1 when none.
    int Wybrana() const;

public slots:
    void BtnDodajClick();
    void BtnEdytujClick();
    void BtnUsunClick();
};
