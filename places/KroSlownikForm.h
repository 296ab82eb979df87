// The archive dictionary windows: the card of one occupation, employer,
// school or military unit (name, other forms, category, years, address,
// note), and the list of one dictionary with search, add, edit, merge and
// delete, which also serves as a picker. Everything is read and written
// through KroArchiwum.
//
// Writes: an archive item (archive_item) through KroArchiwum, in one block
// inside the Save handler; a refusal is shown and the window stays open.
#pragma once

#include "places/KroArchiwum.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTreeWidget;
class QWidget;
class TKroDb;

// The card of item id (0: a new one, with nazwa in its name field when not
// blank); the saved id, 0 when cancelled.
qint64 EdytujPozycjeSlownika(
    TKroDb& db, const QString& rodzaj, qint64 id, const QString& nazwa, QWidget* wlasciciel = nullptr);
// The dictionary of the kind, to browse and edit.
void PokazSlownik(TKroDb& db, const QString& rodzaj, QWidget* wlasciciel = nullptr);
// The dictionary as a picker without item pominiete, under the caption; the
// chosen id, 0 when cancelled.
qint64 WybierzPozycjeSlownika(
    TKroDb& db, const QString& rodzaj, qint64 pominiete, const QString& tytul, QWidget* wlasciciel = nullptr);

// The years column: "1920-1939", "od 1920", "-1939" or empty.
QString LataDzialania(const TPozycjaArchiwum& p);

class TFormPozycjaSlownika : public QDialog {
    Q_OBJECT
public:
    TFormPozycjaSlownika(TKroDb& db, const QString& rodzaj, QWidget* wlasciciel = nullptr);

    TKroDb& Db;
    QString Rodzaj;
    TPozycjaArchiwum Pozycja; // Id becomes the saved id
    bool ZAdresem; // years and address are edited (every kind but occupations)

    QLineEdit* EdtNazwa;
    QLabel* LblWarianty;
    QPlainTextEdit* MemWarianty;
    QLabel* LblWariantyPodp;
    QLabel* LblKategoria;
    QComboBox* CbKategoria;
    QWidget* PanelLata;
    QLineEdit* EdtRokOd;
    QLineEdit* EdtRokDo;
    QWidget* PanelAdres;
    QLineEdit* EdtUlica;
    QLineEdit* EdtNrDomu;
    QLineEdit* EdtLokal;
    QLineEdit* EdtBudynek;
    QLineEdit* EdtKod;
    QLineEdit* EdtKraj;
    QComboBox* CbMiejscowosc;
    QPlainTextEdit* MemNotatka;
    QPushButton* BtnZapisz;
    QPushButton* BtnAnuluj;

    // Loads item id (0: new) into the fields and sets the caption.
    void Wypelnij(qint64 id, const QString& nazwa);

public slots:
    void BtnZapiszClick();
};

class TFormSlownik : public QDialog {
    Q_OBJECT
public:
    TFormSlownik(TKroDb& db, const QString& rodzaj, bool wybor, qint64 pominiete, QWidget* wlasciciel = nullptr);

    TKroDb& Db;
    QString Rodzaj;
    TPozycjeArchiwum Pozycje;
    bool Wybor; // picker: only choose and cancel
    qint64 Pominiete;
    qint64 Wybrana = 0;

    QLineEdit* EdtSzukaj;
    QTreeWidget* LvPozycje;
    QLabel* LblStan;
    QPushButton* BtnDodaj = nullptr;
    QPushButton* BtnEdytuj = nullptr;
    QPushButton* BtnScal = nullptr;
    QPushButton* BtnUsun = nullptr;
    QPushButton* BtnZamknij = nullptr;
    QPushButton* BtnWybierz = nullptr;
    QPushButton* BtnAnuluj = nullptr;

    // Reads the list again for the search text; selects item zaznacz, or
    // the item selected before when zaznacz is 0.
    void Wczytaj(qint64 zaznacz = 0);
    // The id of the selected row; 0 when none.
    qint64 WybranyId() const;

public slots:
    void BtnDodajClick();
    void BtnEdytujClick();
    void BtnScalClick();
    void BtnUsunClick();
    void BtnWybierzClick();
};
