/*
 * Opens the dictionary windows on the main window's database and brings the main window up to date
 * when they close. The work of each slot runs in Bezpiecznie(), after a check that ends it quietly
 * when refused. What follows depends on the dictionary: the person's card is read again, the whole
 * list is, or nothing is.
 */
#include "app/KroPoleceniaArchiwum.h"

#include "app/KroMainForm.h"
#include "app/KroOkna.h"
#include "persons/KroImionaForm.h"
#include "persons/KroSurnamesForm.h"
#include "places/KroAdresyForm.h"
#include "places/KroHistoriaForm.h"
#include "places/KroPanstwaForm.h"
#include "places/KroParafieForm.h"
#include "places/KroSlownikForm.h"

TPoleceniaArchiwum::TPoleceniaArchiwum(TFormGlowne* okno)
    : QObject(okno)
    , okno_(*okno)
{
    setObjectName(QStringLiteral("PoleceniaArchiwum"));
    okno_.PodlaczPolecenia(this,
        {
            {"MnuParafie", &TPoleceniaArchiwum::MnuParafieClick},
            {"MnuPanstwa", &TPoleceniaArchiwum::MnuPanstwaClick},
            {"MnuAdresy", &TPoleceniaArchiwum::MnuAdresyClick},
            {"MnuZawody", &TPoleceniaArchiwum::MnuZawodyClick},
            {"MnuZaklady", &TPoleceniaArchiwum::MnuZakladyClick},
            {"MnuSzkoly", &TPoleceniaArchiwum::MnuSzkolyClick},
            {"MnuJednostki", &TPoleceniaArchiwum::MnuJednostkiClick},
            {"MnuWydHistoryczne", &TPoleceniaArchiwum::MnuWydHistoryczneClick},
            {"MnuNazwiska", &TPoleceniaArchiwum::MnuNazwiskaClick},
            {"MnuImiona", &TPoleceniaArchiwum::MnuImionaClick},
        });
}

// An id of 0 means that no person is shown, so there is no card to read again.
void TPoleceniaArchiwum::OdswiezKarteOsoby()
{
    if (okno_.FOsobaId > 0)
        okno_.OdswiezPoZmianie(okno_.FOsobaId);
}

// The list has to be reloaded first: selecting the person before that would be lost with the old
// rows.
void TPoleceniaArchiwum::OdswiezListe()
{
    okno_.OdswiezListe();
    if (okno_.FOsobaId > 0)
        okno_.PrzejdzDoOsoby(okno_.FOsobaId);
}

// The four archive dictionaries share this path and differ only in the kind passed on. The kind is
// a key for PokazSlownik(), not a text for the user, so it is not to be translated.
void TPoleceniaArchiwum::PokazSlownikArchiwum(const QString& rodzaj)
{
    Bezpiecznie(&okno_, [&] {
        if (!okno_.WymagajRodziny())
            return;
        PokazSlownik(okno_.Db, rodzaj, &okno_);
        OdswiezKarteOsoby();
    });
}

void TPoleceniaArchiwum::MnuParafieClick()
{
    Bezpiecznie(&okno_, [&] {
        if (!okno_.WymagajRodziny())
            return;
        PokazParafie(okno_.Db, &okno_);
        OdswiezKarteOsoby();
    });
}

void TPoleceniaArchiwum::MnuPanstwaClick()
{
    Bezpiecznie(&okno_, [&] {
        // No refresh follows here, nor after the historical events.
        if (okno_.WymagajRodziny())
            PokazPanstwa(okno_.Db, &okno_);
    });
}

void TPoleceniaArchiwum::MnuAdresyClick()
{
    Bezpiecznie(&okno_, [&] {
        if (!okno_.WymagajRodziny())
            return;
        PokazAdresy(okno_.Db, &okno_);
        OdswiezKarteOsoby();
    });
}

void TPoleceniaArchiwum::MnuZawodyClick()
{
    PokazSlownikArchiwum(QStringLiteral("occupation"));
}

void TPoleceniaArchiwum::MnuZakladyClick()
{
    PokazSlownikArchiwum(QStringLiteral("employer"));
}

void TPoleceniaArchiwum::MnuSzkolyClick()
{
    PokazSlownikArchiwum(QStringLiteral("school"));
}

void TPoleceniaArchiwum::MnuJednostkiClick()
{
    PokazSlownikArchiwum(QStringLiteral("military_unit"));
}

void TPoleceniaArchiwum::MnuWydHistoryczneClick()
{
    Bezpiecznie(&okno_, [&] {
        if (okno_.WymagajRodziny())
            PokazHistorie(okno_.Db, &okno_);
    });
}

void TPoleceniaArchiwum::MnuNazwiskaClick()
{
    Bezpiecznie(&okno_, [&] {
        // Surnames and given names ask for WymagajBazy(), while the other dictionaries ask for
        // WymagajRodziny().
        if (!okno_.WymagajBazy())
            return;
        PokazNazwiska(okno_.Db, &okno_);
        // Names appear in the person list itself, so the card alone would not be enough.
        OdswiezListe();
    });
}

void TPoleceniaArchiwum::MnuImionaClick()
{
    Bezpiecznie(&okno_, [&] {
        if (!okno_.WymagajBazy())
            return;
        PokazSlownikImion(okno_.Db, &okno_);
        OdswiezListe();
    });
}
