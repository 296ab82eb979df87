// The state windows: the list of every state, built-in and the family's
// own, with a search that waits for a pause in typing, and the editor of one
// own state (name, years of existence, note). Built-in states are shown but
// not changed here.
//
// Writes: state, through KroPanstwa, one block per save or deletion; a
// refusal is shown and the editor stays open.
#pragma once

#include "places/KroPanstwa.h"

#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;
class QTreeWidget;
class QWidget;
class TKroDb;

// The states window of the family.
void PokazPanstwa(TKroDb& db, QWidget* wlasciciel = nullptr);
// The editor of the own state kod (empty: a new one); true when saved.
bool EdytujPanstwo(TKroDb& db, const QString& kod, QWidget* wlasciciel = nullptr);

// The kind column: own, former or today's state.
QString RodzajPanstwa(const TPanstwo& p);

class TFormPanstwo : public QDialog {
    Q_OBJECT
public:
    explicit TFormPanstwo(TKroDb& db, QWidget* wlasciciel = nullptr);

    TKroDb& Db;
    QString Kod; // the state edited; empty for a new one, its code once saved

    QLineEdit* EdtNazwa;
    QLineEdit* EdtLata;
    QLineEdit* EdtNotatka;
    QPushButton* BtnZapisz;
    QPushButton* BtnAnuluj;

    // Loads the own state kod (empty: a new one) and sets the caption.
    void Wypelnij(const QString& kod);

public slots:
    void BtnZapiszClick();
};

class TFormPanstwa : public QDialog {
    Q_OBJECT
public:
    explicit TFormPanstwa(TKroDb& db, QWidget* wlasciciel = nullptr);

    TKroDb& Db;
    TPanstwa Panstwa; // the whole dictionary as last read
    // Typing restarts it; the list is read again when it runs out.
    QTimer* TmrSzukaj;

    QLineEdit* EdtSzukaj;
    QCheckBox* CbDawne;
    QTreeWidget* LvPanstwa;
    QLabel* LblStan;
    QPushButton* BtnDodaj;
    QPushButton* BtnEdytuj;
    QPushButton* BtnUsun;
    QPushButton* BtnZamknij;

    // Reads the dictionary again and shows the states the search and the
    // check box let through.
    void Wczytaj();
    // The state of the selected row; null when none.
    const TPanstwo* Wybrane() const;

public slots:
    void BtnDodajClick();
    void BtnEdytujClick();
    void BtnUsunClick();

private:
    // The state is built in: says so and returns true.
    bool Wbudowane(const TPanstwo& p);
};
