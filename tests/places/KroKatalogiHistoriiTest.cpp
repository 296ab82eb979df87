#include "places/KroKatalogiHistorii.h"

#include "app/KroNapisy.h"
#include "core/KroDb.h"
#include "tests/RodzinaTestowa.h"
#include "tests/places/JezykTestowy.h"

#include <functional>

namespace {

class KroKatalogiHistoriiTest : public TRodzinaTestu {
protected:
    ~KroKatalogiHistoriiTest() override
    {
        UstawJezykTestowy(QStringLiteral("pl"), QString());
        PrzywrocDomyslneNapisy();
    }
    qint64 Wydarzen() { return Licz("SELECT COUNT(*) FROM hist_event"); }
};

} // namespace

TEST_F(KroKatalogiHistoriiTest, KolejnoscKatalogowWMenu)
{
    struct Przypadek {
        const char* nazwa;
        const char* jezyk;
        const char* kraj;
        QStringList kody;
    };
    const Przypadek przypadki[] = {
        {.nazwa = "polski kraj polski",
            .jezyk = "pl",
            .kraj = "PL",
            .kody = {"PL", "BY", "DE", "RU", "US", "UA", "GB"}},
        {.nazwa = "irlandia po angielsku", .jezyk = "en", .kraj = "IE", .kody = {"GB"}},
        {.nazwa = "bez kraju po angielsku", .jezyk = "en", .kraj = "", .kody = {"GB"}},
        {.nazwa = "irlandia po polsku", .jezyk = "pl", .kraj = "IE", .kody = {"PL"}},
        {.nazwa = "kraj z katalogiem", .jezyk = "pl", .kraj = "DE", .kody = {"DE", "BY", "PL", "RU", "US", "UA", "GB"}},
    };
    for (const Przypadek& p : przypadki) {
        UstawJezykTestowy(QString::fromLatin1(p.jezyk), QString::fromLatin1(p.kraj));
        const QStringList kody = KodyKatalogow();
        ASSERT_EQ(kody.size(), 7) << p.nazwa;
        if (p.kody.size() == 1)
            EXPECT_EQ(kody.first(), p.kody.first()) << p.nazwa;
        else
            EXPECT_EQ(kody, p.kody) << p.nazwa;
    }
}

TEST_F(KroKatalogiHistoriiTest, NazwyKatalogowIKrajow)
{
    EXPECT_EQ(NazwaKatalogu("GB"), "Wielka Brytania i Irlandia");
    EXPECT_EQ(NazwaKatalogu("gb"), "gb"); // exact codes only
    EXPECT_EQ(NazwaKatalogu("IE"), "IE");
    EXPECT_EQ(NazwaKraju("gb"), "Wielka Brytania");
    EXPECT_EQ(NazwaKraju("FR"), "FR");
    EXPECT_TRUE(AliasyKraju("fr").isEmpty());
    struct Przypadek {
        const char* tekst;
        const char* kod;
        bool pasuje;
    };
    const Przypadek przypadki[] = {
        {"Deutschland", "DE", true},
        {"DEUTSCHLAND", "DE", true},
        {"  deutschland \t", "de", true},
        {"Deutsch", "DE", false},
        {"", "DE", false},
        {"   ", "DE", false},
        {"ПОЛЬША", "PL", true},
        {"Éire", "IE", true},
        {"united", "US", false},
        {"Niemcy", "PL", false},
    };
    for (const Przypadek& p : przypadki)
        EXPECT_EQ(PasujeDoKraju(QString::fromUtf8(p.tekst), QString::fromLatin1(p.kod)), p.pasuje) << p.tekst;
}

TEST_F(KroKatalogiHistoriiTest, KatalogiMajaSwojeWiersze)
{
    struct Przypadek {
        const char* nazwa;
        std::function<void(TWydarzeniaHist&)> buduj;
        int wierszy;
        const char* zasieg;
    };
    const Przypadek przypadki[] = {
        {"ogólny", DodajKatalogOgolny, 6, "świat"},
        {"polski", DodajKatalogPolski, 30, "Polska"},
        {"brytyjski", DodajKatalogBrytyjski, 15, "kraj:GB"},
        {"amerykański", DodajKatalogUsa, 10, "kraj:US"},
        {"niemiecki", DodajKatalogNiemiecki, 15, "kraj:DE"},
        {"rosyjski", DodajKatalogRosyjski, 15, "kraj:RU"},
        {"białoruski", DodajKatalogBialoruski, 9, "kraj:BY"},
        {"ukraiński", DodajKatalogUkrainski, 8, "kraj:UA"},
    };
    for (const Przypadek& p : przypadki) {
        TWydarzeniaHist lista;
        p.buduj(lista);
        ASSERT_EQ(lista.size(), p.wierszy) << p.nazwa;
        int zwyklych = 0;
        for (const TWydarzenieHist& w : lista) {
            EXPECT_FALSE(w.Nazwa.isEmpty()) << p.nazwa;
            EXPECT_GE(w.Rok, 1) << w.Nazwa.toStdString();
            EXPECT_EQ(w.Id, 0);
            EXPECT_EQ(w.MiejsceId, 0);
            zwyklych += w.Zasieg == QString::fromUtf8(p.zasieg);
        }
        EXPECT_GT(zwyklych, 0) << p.nazwa;
    }
    // The dates and texts of a few rows as written.
    TWydarzeniaHist pl;
    DodajKatalogPolski(pl);
    const TWydarzenieHist& slaskie = pl[19];
    EXPECT_EQ(slaskie.Nazwa, "Powstania śląskie");
    EXPECT_EQ(
        QList<int>({slaskie.Rok, slaskie.Miesiac, slaskie.Dzien, slaskie.RokDo, slaskie.MiesiacDo, slaskie.DzienDo}),
        QList<int>({1919, 8, 0, 1921, 7, 0}));
    EXPECT_EQ(slaskie.Zasieg, "region");
    EXPECT_EQ(slaskie.Opis, "Górny Śląsk.");
    EXPECT_EQ(pl[0].Nazwa, "I rozbiór Polski");
    EXPECT_EQ(pl[0].RokDo, 0);
    EXPECT_EQ(pl[24].Nazwa, "Akcja „Wisła\"");
    EXPECT_TRUE(pl[29].Opis.isEmpty());
}

TEST_F(KroKatalogiHistoriiTest, ImportDodajeTylkoNoweNazwy)
{
    EXPECT_EQ(ImportujKatalog(db_, "PL"), 35); // 30 + 6, the Spring of Nations once
    EXPECT_EQ(Wydarzen(), 35);
    // The first row of a repeated name wins: the Polish one with its description.
    EXPECT_EQ(Tekst("SELECT description FROM hist_event WHERE name = 'Wiosna Ludów'"),
        "W Galicji zniesienie pańszczyzny (1848).");
    EXPECT_EQ(Licz("SELECT COUNT(*) FROM hist_event WHERE uuid IS NULL OR length(uuid) <> 36"), 0);
    EXPECT_EQ(Tekst("SELECT date_y || '-' || date_m || '-' || date_d || '/' || date_y2 || '/' || scope FROM hist_event "
                    "WHERE name = 'Królestwo Polskie (Kongresowe)'"),
        "1815-6-9/1915/zabór rosyjski");
    EXPECT_EQ(ImportujKatalog(db_, "PL"), 0);
    EXPECT_EQ(ImportujKatalog(db_, "RU"), 13);
    // A renamed event is added again under its catalogue name.
    Skrypt("UPDATE hist_event SET name = 'Konstytucja Trzeciego Maja' WHERE name = 'Konstytucja 3 maja'");
    EXPECT_EQ(ImportujKatalog(db_, "PL"), 1);
    // Every other catalogue goes in whole, less the names already there.
    for (const char* kod : {"GB", "US", "DE", "BY", "UA"})
        EXPECT_GT(ImportujKatalog(db_, kod), 0) << kod;
    EXPECT_EQ(Wydarzen(), 35 + 13 + 1 + 14 + 10 + 14 + 7 + 6); // 99 names and the renamed one
}

TEST_F(KroKatalogiHistoriiTest, NieznanyKodNieDotykaBazy)
{
    for (const char* kod : {"pl", "FR", "", "IE", " PL"})
        EXPECT_EQ(ImportujKatalog(db_, kod), 0) << kod;
    EXPECT_EQ(Wydarzen(), 0);
    EXPECT_FALSE(db_.WTransakcji());
}

TEST_F(KroKatalogiHistoriiTest, ImportWJezykuInterfejsuDodajeTlumaczenia)
{
    ImportujKatalog(db_, "DE");
    UstawNapis("krokatalogihistorii.rshzjednoczenie", "German reunification");
    EXPECT_EQ(ImportujKatalog(db_, "DE"), 1);
    EXPECT_EQ(Licz("SELECT COUNT(*) FROM hist_event WHERE name = 'German reunification'"), 1);
}

TEST_F(KroKatalogiHistoriiTest, BladWycofujeCalyImport)
{
    Skrypt("CREATE TRIGGER bez_wyborow BEFORE INSERT ON hist_event WHEN NEW.name = 'Wybory czerwcowe' "
           "BEGIN SELECT RAISE(ABORT, 'zakaz'); END");
    EXPECT_THROW(ImportujKatalog(db_, "PL"), EKroDb);
    EXPECT_EQ(db_.Glebokosc(), 0);
    EXPECT_FALSE(db_.WTransakcji());
    EXPECT_EQ(Wydarzen(), 0);
    Skrypt("DROP TRIGGER bez_wyborow");
    EXPECT_EQ(ImportujKatalog(db_, "PL"), 35);
}
