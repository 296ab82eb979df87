// The DNA link against a fixture database of the DNA program: finding and
// checking it, rebuilding dna_link, one person's data and its text.
#include "analysis/KroDnaLink.h"

#include "app/KroJezyk.h"
#include "app/KroProgram.h"
#include "tests/RodzinaTestowa.h"
#include "tests/analysis/BazaDnaTestowa.h"

#include <QFileInfo>

namespace {

class KroDnaLink : public TRodzinaTestu {
protected:
    QString Plik() { return katalog_.Sciezka("DNA/db/dna.db"); }
    std::unique_ptr<TBazaDnaTestowa> Baza(int wersja = 2, const QString& bez = QString())
    {
        QDir().mkpath(QFileInfo(Plik()).path());
        return std::make_unique<TBazaDnaTestowa>(Plik(), wersja, bez);
    }
    QString Uuid(qint64 osoba) { return Tekst("SELECT uuid FROM person WHERE id = ?", {ParamLiczba(osoba)}); }
};

TEST_F(KroDnaLink, OtwarcieSprawdzaBaze)
{
    EXPECT_THROW(OtworzBazeDna(Plik()), EKroDnaLink);
    EXPECT_FALSE(QFileInfo::exists(Plik())); // not created by the attempt
    struct Przypadek {
        int wersja;
        const char* bez;
        const char* komunikat; // empty: accepted
    };
    for (const Przypadek& p : {Przypadek{2, "", ""}, Przypadek{7, "", ""}, Przypadek{-1, "", "w wersji 0"},
             Przypadek{1, "", "w wersji 1"}, Przypadek{2, "segment", "nie wygląda na bazę"}}) {
        Baza(p.wersja, p.bez)->db.Zamknij();
        if (*p.komunikat == 0) {
            auto dna = OtworzBazeDna(Plik());
            EXPECT_EQ(dna->Liczba("PRAGMA query_only"), 1);
            // The file is opened read-only: a write fails and nothing changes.
            EXPECT_ANY_THROW(dna->Wykonaj("DELETE FROM person"));
        } else {
            try {
                OtworzBazeDna(Plik());
                ADD_FAILURE() << p.komunikat;
            } catch (const EKroDnaLink& e) {
                EXPECT_TRUE(QString::fromUtf8(e.what()).contains(p.komunikat)) << e.what();
            }
        }
    }
}

TEST_F(KroDnaLink, ZnajdowanieIPytanieOSciezkeZRodziny)
{
    QString s;
    EXPECT_FALSE(ZnajdzBazeDna(db_, s));
    EXPECT_TRUE(s.isEmpty());
    ZapiszSciezkeDna(db_, Plik()); // no such file yet
    EXPECT_FALSE(ZnajdzBazeDna(db_, s));
    Baza()->db.Zamknij();
    QStringList pytania;
    EXPECT_FALSE(ZnajdzBazeDna(db_, s, [&](const QString& p) {
        pytania << p;
        return false;
    }));
    EXPECT_EQ(pytania, QStringList{Plik()});
    EXPECT_TRUE(ZnajdzBazeDna(db_, s, [](const QString&) { return true; }));
    EXPECT_EQ(s, Plik());
    // Refused or gone, the stored path gives way to dna.db in the program folder.
    TBazaDnaTestowa(katalog_.Sciezka("dna.db")).db.Zamknij();
    EXPECT_TRUE(ZnajdzBazeDna(db_, s, [](const QString&) { return false; }));
    EXPECT_EQ(s, KatalogProgramu() + "dna.db");
}

TEST_F(KroDnaLink, OdswiezeniePowiazan)
{
    const qint64 a = Osoba("Jan", "Kowal", "M");
    const qint64 b = Osoba("Anna", "Kowal", "F");
    const qint64 c = Osoba("Ewa", "Nowak", "F");
    db_.WykonajZ("UPDATE person SET uuid_old = 'STARY-1' WHERE id = ?", {ParamLiczba(c)});
    auto baza = Baza();
    const qint64 da = baza->Osoba(Uuid(a), 0, "Kowal", "Jan");
    const qint64 db1 = baza->Osoba(QString(), b, "Kowal", "Anna");
    const qint64 db2 = baza->Osoba(QString(), b); // a second DNA person of Anna
    const qint64 dc = baza->Osoba("stary-1", 0); // the former uuid
    baza->Osoba("nieznany", a); // an unknown uuid: the id is not consulted
    baza->Osoba(QString(), 99999);
    baza->Probka(da);
    baza->Porownanie(da, db1, 1234.567, 30);
    baza->Fragment(dc, 5, "potwierdzony");
    baza->db.Zamknij();
    auto dna = OtworzBazeDna(Plik());
    const TWynikDna w = OdswiezPowiazaniaDna(db_, *dna, Plik());
    // Anna's two DNA persons leave one row and count once.
    EXPECT_EQ(w.Powiazanych, 3);
    EXPECT_EQ(w.ZProbka, 1);
    EXPECT_EQ(w.ZPorownaniem, 1); // Anna's later DNA person has none
    EXPECT_EQ(w.Komunikat, "Powiązanych osób: 3, z tego z próbką DNA: 1, z porównaniem: 1.");
    EXPECT_EQ(Licz("SELECT COUNT(*) FROM dna_link"), 3);
    EXPECT_EQ(Licz("SELECT dna_person_id FROM dna_link WHERE person_id = ?", {ParamLiczba(b)}), db2);
    EXPECT_EQ(Tekst("SELECT najblizsze_cm FROM dna_link WHERE person_id = ?", {ParamLiczba(a)}), "1234.57");
    EXPECT_EQ(Licz("SELECT person_id FROM dna_link WHERE dna_person_id = ?", {ParamLiczba(dc)}), c);
    EXPECT_EQ(Tekst("SELECT value FROM schema_meta WHERE key = 'dna_db_path'"), Plik());
    EXPECT_TRUE(OsobaMaDna(db_, a));
    EXPECT_FALSE(OsobaMaDna(db_, b)); // its row is the second DNA person, without data
    EXPECT_FALSE(OsobaMaDna(db_, c)); // map segments only
    EXPECT_FALSE(OsobaMaDna(db_, 0));
}

TEST_F(KroDnaLink, BladWycofujeOdswiezenie)
{
    const qint64 a = Osoba("Jan", "Kowal", "M");
    auto baza = Baza();
    baza->Osoba(QString(), a);
    baza->Probka(1);
    baza->db.Zamknij();
    auto dna = OtworzBazeDna(Plik());
    OdswiezPowiazaniaDna(db_, *dna, Plik());
    ASSERT_EQ(Licz("SELECT COUNT(*) FROM dna_link"), 1);
    // A DNA database without map_segment fails the reading: the old rows stay.
    dna.reset();
    baza = Baza(2, "map_segment");
    baza->Osoba(QString(), a);
    baza->db.Zamknij();
    dna = OtworzBazeDna(Plik());
    EXPECT_ANY_THROW(OdswiezPowiazaniaDna(db_, *dna, "inna"));
    EXPECT_EQ(Licz("SELECT COUNT(*) FROM dna_link"), 1);
    EXPECT_EQ(Tekst("SELECT value FROM schema_meta WHERE key = 'dna_db_path'"), Plik());
}

TEST_F(KroDnaLink, DaneITekstOsoby)
{
    const qint64 a = Osoba("Jan", "Kowal", "M");
    const qint64 b = Osoba("Anna", "Kowal", "F");
    const qint64 c = Osoba("Ewa", "Nowak", "F");
    auto baza = Baza();
    const qint64 da = baza->Osoba(QString(), a);
    const qint64 dbb = baza->Osoba(QString(), b, "Kowal", "Anna");
    const qint64 dx = baza->Osoba(QString(), 0); // nobody of the family
    baza->Probka(da, "X", 650000, "2019");
    baza->Fragment(da, 12.34, "potwierdzony");
    baza->Porownanie(dbb, da, 100.26, 3);
    baza->Porownanie(da, dx, 2000, 1);
    baza->Probka(dbb);
    baza->db.Zamknij();
    auto dna = OtworzBazeDna(Plik());
    OdswiezPowiazaniaDna(db_, *dna, Plik());

    TOsobaDna o = DaneDnaOsoby(db_, *dna, a);
    ASSERT_TRUE(o.Znana);
    EXPECT_EQ(o.LiczbaSnp, 650000);
    ASSERT_EQ(o.Porownania.size(), 2);
    EXPECT_EQ(o.Porownania[0].Kto, "osoba #" + QString::number(dx)); // largest first, without a name
    EXPECT_EQ(o.Porownania[1].Kto, "Kowal Anna");
    const QString t = TekstDna(o);
    EXPECT_TRUE(t.startsWith("Ma wynik testu DNA (X, 2019), 650000 odczytanych pozycji.\r\nOdtworzona mapa: 1 "
                             "fragment, z tego pewne 12,3 cM.\r\n\r\nPorównania (2):\r\n"))
        << t.toStdString();
    EXPECT_TRUE(t.endsWith("\r\n  Kowal Anna - 100,3 cM w 3 odcinkach")) << t.toStdString();

    o = DaneDnaOsoby(db_, *dna, b);
    EXPECT_TRUE(TekstDna(o).startsWith("Ma wynik testu DNA.\r\n\r\nPorównania (1):"));
    o = DaneDnaOsoby(db_, *dna, c);
    EXPECT_FALSE(o.Znana);
    EXPECT_EQ(TekstDna(o), "Program DNA nie zna tej osoby.");
    o = TOsobaDna();
    o.Znana = true;
    EXPECT_EQ(TekstDna(o), "Własnej próbki nie ma.\r\nPorównań z innymi osobami brak.");
}

} // namespace
