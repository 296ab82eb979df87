// The person picker: the family's persons with their life dates, narrowed
// while the user types, from which a window chooses one person for a role
// (a child, a parent, a partner, a proband), or creates a new one there and
// then through the person editor with the sex and surname of the role.
#pragma once

#include "core/KroQuery.h"

#include <QDialog>
#include <QSet>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class TKroDb;

// What the caller wants the person for; it sets the new-person buttons.
enum TRolaWyboru : int {
    rwZwykla = 0,
    rwDziecko = 1,
    rwOjciec = 2,
    rwMatka = 3,
    rwPartner = 4,
    rwPartnerka = 5,
    rwTylkoWybor = 6, // no new person
};

// The chosen or newly created person, 0 when cancelled. The excluded person
// (0: nobody) is not offered; for a child (rwDziecko) the excluded person is
// the parent, and neither the parent, nor any partner of the parent, nor an
// ancestor of one of them is offered. The surname preset goes to a new
// person (in its female form for a woman). Any role outside 0..6 counts as 0.
qint64 WybierzOsobe(TKroDb& db, const QString& tytul, qint64 wykluczona, const QString& nazwisko, int rola,
    QWidget* wlasciciel = nullptr);
// The same with the persons not offered given as they are.
qint64 WybierzOsobe(TKroDb& db, const QString& tytul, const QSet<qint64>& wykluczone, const QString& nazwisko,
    int rola, QWidget* wlasciciel = nullptr);

class TFormWybierzOsobe : public QDialog {
    Q_OBJECT
public:
    TFormWybierzOsobe(TKroDb& db, qint64 wykluczona, const QString& nazwisko, int rola, QWidget* wlasciciel = nullptr);

    TKroDb& Db;
    TOsobyLista Osoby; // rows of the last search
    qint64 Wykluczona;
    QSet<qint64> Wykluczone; // not offered: the excluded person, and for a child the persons above

    qint64 Wybrana = 0;
    QString Nazwisko;
    int Rola;

    QLabel* LblSzukaj;
    QLineEdit* EdtSzukaj;
    QLabel* LblIle;
    QListWidget* LbOsoby;
    QPushButton* BtnNowa;
    QPushButton* BtnNowaCorka;
    QPushButton* BtnOk;
    QPushButton* BtnAnuluj;

    void Wypelnij();
    // The line of one row: name, then the birth and death texts in brackets.
    static QString TekstWiersza(const TOsobaWiersz& w);

public slots:
    void EdtSzukajChange();
    void BtnOkClick();
    void LbOsobyDblClick();
    void BtnNowaClick();
    void BtnNowaCorkaClick();

private:
    void NowaOsoba(const QString& plec, bool corka);
};
