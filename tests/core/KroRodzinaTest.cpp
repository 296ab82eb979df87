// Opening a family for work: every step in its order with its callback,
// the list read, the upgrade only on consent (the file untouched without
// it), refusals that leave the wrapper closed; and the swap of a new family
// file into the family's place.
#include "core/KroRodzina.h"

#include "core/KroDb.h"
#include "core/KroDziennik.h"
#include "core/KroMigrate.h"
#include "tests/RodzinaTestowa.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

QByteArray Skrot(const QString& plik)
{
    QFile f(plik);
    return f.open(QIODevice::ReadOnly) ? QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256) : "";
}

class KroRodzina : public TRodzinaTestu {
protected:
    KroRodzina()
        : TRodzinaTestu(TWersja::Zadna)
    {
    }
    // The family with two persons, closed.
    void Rodzina(bool stara)
    {
        if (stara)
            NowaStara();
        else
            NowaAktualna();
        Osoba("Jan", "Kowalski");
        Osoba("Anna", "Nowak");
        db_.Zamknij();
    }
    TKroDb db;
};

TEST_F(KroRodzina, KrokiWKolejnosciZLista)
{
    Rodzina(false);
    QList<int> etapy;
    QStringList nazwy;
    TPytaniaOtwarcia p;
    p.PoEtapie = [&](TEtapOtwarcia e, double sekundy) {
        etapy << int(e);
        nazwy << NazwaEtapuOtwarcia(e);
        EXPECT_GE(sekundy, 0.0);
    };
    p.ZgodaNaPodniesienie = [](int, int) -> bool {
        ADD_FAILURE() << "a current family asks nothing";
        return false;
    };
    db.Wylaczny = true;
    const TOtwarcieRodziny w = OtworzRodzineDoPracy(db, Plik(), p);
    QList<int> wszystkie;
    for (int i = 0; i < kEtapowOtwarcia; ++i)
        wszystkie << i;
    EXPECT_EQ(etapy, wszystkie);
    EXPECT_EQ(nazwy.value(eoKontrola), "kontrola pliku (lista osób czytana w tym czasie)");
    EXPECT_FALSE(nazwy.contains(QString()));
    EXPECT_FALSE(w.Podniesiona);
    EXPECT_EQ(w.Osoby.size(), 2);
    ASSERT_TRUE(db.Otwarta());
    EXPECT_TRUE(DziennikZalozony(db));
    // Opened again, the family open before is closed first.
    OtworzRodzineDoPracy(db, Plik(), TPytaniaOtwarcia());
    EXPECT_TRUE(db.Otwarta());
}

TEST_F(KroRodzina, StarszaTylkoZaZgoda)
{
    Rodzina(true);
    const QByteArray przed = Skrot(Plik());
    // Refused (or nobody to ask): the file is as it was, the wrapper closed.
    for (bool pytanie : {false, true}) {
        TPytaniaOtwarcia p;
        int pytan = 0;
        if (pytanie)
            p.ZgodaNaPodniesienie = [&](int wersja, int wymagana) {
                ++pytan;
                EXPECT_EQ(wersja, 1);
                EXPECT_EQ(wymagana, kWersjaSchematu);
                return false;
            };
        try {
            OtworzRodzineDoPracy(db, Plik(), p);
            ADD_FAILURE() << "an older family was opened";
        } catch (const EKroRodzina& e) {
            EXPECT_TRUE(e.Komunikat().startsWith("Baza w starszym formacie nie została otwarta.")) << pytanie;
        }
        EXPECT_EQ(pytan, pytanie ? 1 : 0);
        EXPECT_FALSE(db.Otwarta());
        EXPECT_EQ(Skrot(Plik()), przed);
    }
    // On consent: the upgrade under WCzekaniu, then its summary.
    TPytaniaOtwarcia p;
    p.KatalogKopii = katalog_.Sciezka("Backup/");
    p.ZgodaNaPodniesienie = [](int, int) { return true; };
    int czekan = 0;
    p.WCzekaniu = [&](const std::function<void()>& praca) {
        ++czekan;
        praca();
    };
    TAktualizacja podniesienie;
    p.PoPodniesieniu = [&](const TAktualizacja& a) { podniesienie = a; };
    const TOtwarcieRodziny w = OtworzRodzineDoPracy(db, Plik(), p);
    EXPECT_TRUE(w.Podniesiona);
    EXPECT_EQ(czekan, 1);
    EXPECT_GT(podniesienie.Krokow, 0);
    EXPECT_TRUE(QFileInfo::exists(podniesienie.Kopia));
    EXPECT_EQ(WersjaSchematu(db), kWersjaSchematu);
    EXPECT_EQ(w.Osoby.size(), 2);
}

TEST_F(KroRodzina, NowszaINieRodzinaOdrzucone)
{
    Rodzina(false);
    db_.Otworz(Plik());
    Skrypt("UPDATE schema_meta SET value = '41' WHERE key = 'schema_version'");
    db_.Zamknij();
    EXPECT_THROW(OtworzRodzineDoPracy(db, Plik(), TPytaniaOtwarcia()), EKroRodzina);
    EXPECT_FALSE(db.Otwarta());

    const QString obcy = katalog_.Sciezka("db/obcy.db");
    QFile f(obcy);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(4096, 'x'));
    f.close();
    EXPECT_THROW(OtworzRodzineDoPracy(db, obcy, TPytaniaOtwarcia()), EKro);
    EXPECT_FALSE(db.Otwarta());
}

TEST_F(KroRodzina, PodmianaPlikuRodziny)
{
    Rodzina(false);
    const QString nowy = PlikObokRodziny(Plik());
    ASSERT_TRUE(QFile::copy(Plik(), nowy));
    {
        TKroDb n;
        n.Otworz(nowy);
        n.Wykonaj("DELETE FROM person");
    }
    // A journal the old family left behind goes with it.
    QFile dziennik(Plik() + "-journal");
    ASSERT_TRUE(dziennik.open(QIODevice::WriteOnly));
    dziennik.close();
    PodmienPlikRodziny(nowy, Plik());
    EXPECT_FALSE(QFileInfo::exists(nowy));
    EXPECT_FALSE(QFileInfo::exists(nowy + "-journal"));
    EXPECT_FALSE(QFileInfo::exists(Plik() + "-journal"));
    OtworzRodzineDoPracy(db, Plik(), TPytaniaOtwarcia());
    EXPECT_EQ(db.Liczba("SELECT COUNT(*) FROM person"), 0);
    db.Zamknij();
    // Nothing to swap in: refused, the family stays.
    EXPECT_THROW(PodmienPlikRodziny(nowy, Plik()), EKroRodzina);
    EXPECT_TRUE(QFileInfo::exists(Plik()));
}

} // namespace
