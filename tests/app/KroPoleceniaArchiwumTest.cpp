// The dictionary commands of the Archiwum and Osoby menus: each refuses
// without a family in its own words, opens its window on the family, and
// afterwards refreshes the card or the person list.
#include "app/KroPoleceniaArchiwum.h"

#include "app/KroMainForm.h"
#include "app/KroUstawienia.h"
#include "core/KroDb.h"
#include "persons/KroImionaForm.h"
#include "persons/KroSurnamesForm.h"
#include "places/KroAdresyForm.h"
#include "places/KroHistoriaForm.h"
#include "places/KroPanstwaForm.h"
#include "places/KroParafieForm.h"
#include "places/KroSlownikForm.h"
#include "tests/OknaModalne.h"
#include "tests/RodzinaTestowa.h"

#include <QAction>
#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

namespace {

class KroPoleceniaArchiwum : public TRodzinaTestu {
protected:
    KroPoleceniaArchiwum()
    {
        ZapiszUstawienie(QString::fromLatin1(UstPominPowitanie), QStringLiteral("1"));
        ZapiszUstawienie(QString::fromLatin1(UstRodzina), QStringLiteral("Test"));
    }

    // A window of the class with the caption, closed after the action.
    template <class T> static TOknaModalne::TOkno Zamknij(const QString& tytul, std::function<void()> akcja = {})
    {
        return Okno<T>([akcja](T* okno) {
            if (akcja)
                akcja();
            okno->reject();
        }).Tytul(tytul);
    }
};

TEST_F(KroPoleceniaArchiwum, BezRodzinyOdmawiaja)
{
    db_.Zamknij();
    TFormGlowne okno;
    ASSERT_FALSE(okno.Db.Otwarta());
    const QString baza = QStringLiteral("Najpierw otwórz bazę.");
    const QString rodzina = QStringLiteral("Najpierw otwórz rodzinę.");
    const std::pair<const char*, QString> polecenia[] = {
        {"MnuParafie", rodzina},
        {"MnuPanstwa", rodzina},
        {"MnuAdresy", rodzina},
        {"MnuZawody", rodzina},
        {"MnuZaklady", rodzina},
        {"MnuSzkoly", rodzina},
        {"MnuJednostki", rodzina},
        {"MnuWydHistoryczne", rodzina},
        {"MnuNazwiska", baza},
        {"MnuImiona", baza},
    };
    for (const auto& [nazwa, tekst] : polecenia) {
        QStringList teksty, tytuly;
        Polecenie(okno, nazwa, {Przycisk(QMessageBox::Ok, &teksty)}, &tytuly);
        EXPECT_EQ(teksty, QStringList {tekst}) << nazwa;
        EXPECT_EQ(tytuly, QStringList {QStringLiteral("Kronikarium")}) << nazwa;
    }
}

// Each command opens its window; what the window changed shows on the card
// (or in the list) once it is closed.
TEST_F(KroPoleceniaArchiwum, OtwierajaOknaIOdswiezaja)
{
    const qint64 jan = Osoba(QStringLiteral("Jan"), QStringLiteral("Kowalski"), "M");
    db_.Zamknij();
    TFormGlowne okno;
    okno.OtworzRodzine(Plik());
    okno.PrzejdzDoOsoby(jan);
    ASSERT_EQ(okno.FOsobaId, jan);
    int zmiana = 0;
    // Renames the person under the window, as a window's edit would.
    auto zmien = [&] {
        okno.Db.WykonajZ(QStringLiteral("UPDATE person_name SET given1 = ? WHERE person_id = ?"),
            {ParamTekst(QStringLiteral("Jan%1").arg(++zmiana)), ParamLiczba(jan)});
    };
    auto karta = [&] { return okno.LblOsoba->text(); };

    struct {
        const char* nazwa;
        TOknaModalne::TOkno okno;
        bool karta; // the card is read again afterwards
    } const przypadki[] = {
        {"MnuParafie", Zamknij<TFormParafie>(QStringLiteral("Archiwum - parafie i urzędy stanu cywilnego"), zmien),
            true},
        {"MnuAdresy", Zamknij<TFormAdresy>(QStringLiteral("Archiwum - adresy"), zmien), true},
        {"MnuZawody", Zamknij<TFormSlownik>(QStringLiteral("Archiwum - zawody"), zmien), true},
        {"MnuZaklady", Zamknij<TFormSlownik>(QStringLiteral("Archiwum - zakłady pracy"), zmien), true},
        {"MnuSzkoly", Zamknij<TFormSlownik>(QStringLiteral("Archiwum - szkoły i uczelnie"), zmien), true},
        {"MnuJednostki", Zamknij<TFormSlownik>(QStringLiteral("Archiwum - jednostki wojskowe"), zmien), true},
        {"MnuNazwiska", Zamknij<TFormNazwiska>(QStringLiteral("Warianty nazwisk"), zmien), true},
        {"MnuImiona", Zamknij<TFormSlownikImion>(QStringLiteral("Słownik imion"), zmien), true},
        {"MnuPanstwa", Zamknij<TFormPanstwa>(QStringLiteral("Archiwum - państwa"), zmien), false},
        {"MnuWydHistoryczne", Zamknij<TFormHistoria>(QStringLiteral("Archiwum - wydarzenia historyczne"), zmien),
            false},
    };
    for (const auto& p : przypadki) {
        SCOPED_TRACE(p.nazwa);
        const QString przed = karta();
        Polecenie(okno, p.nazwa, {p.okno});
        EXPECT_EQ(okno.FOsobaId, jan) << "the person stays on the card";
        if (p.karta)
            EXPECT_EQ(karta(), QStringLiteral("Jan%1 Kowalski").arg(zmiana));
        else
            EXPECT_EQ(karta(), przed) << "no refresh after this window";
    }
}

} // namespace
