// The shared vocabulary: tables, labels, reverse lookups, code lists.
#include "core/KroQuery.h"

#include "app/KroJezyk.h"
#include "app/KroNapisy.h"
#include "core/KroDate.h"
#include "tests/TestUtil.h"

#include <gtest/gtest.h>

#include <QSet>

namespace {

// Every resource string back to Polish when a test ends.
class KroQuery : public ::testing::Test {
protected:
    // GoogleTest runs this even when an ASSERT has cut the test short. The language, the lookup
    // index and the label overrides are reached through free functions and outlive the fixture, so
    // without the reset an override such as "wedding" would change the results of later tests.
    void TearDown() override
    {
        UstawJezykProgramu(QStringLiteral("pl"), QString());
        // The catalogue test looks labels up while its own language directory is in place.
        // Dropping the index keeps those English words from answering in a later test.
        ZapomnijIndeksTlumaczen();
        PrzywrocDomyslneNapisy();
    }
};

} // namespace

TEST_F(KroQuery, Tabele)
{
    const auto& z = RodzajeZdarzen();
    ASSERT_EQ(z.size(), 42);
    EXPECT_EQ(z.first().Kod, QStringLiteral("birth"));
    EXPECT_EQ(z.last().Kod, QStringLiteral("residence"));
    EXPECT_EQ(z[7].Nazwa, QStringLiteral("ślub"));
    int okresowe = 0;
    QSet<QString> kody;
    for (const auto& r : z) {
        // A period kind adds 1, the others 0. The total of 12 has to agree with the number of
        // codes that ListaZdarzenOkresowych joins in the next test.
        okresowe += r.Okresowe;
        kody.insert(r.Kod);
        EXPECT_GE(r.Zakladka, 0);
        EXPECT_LE(r.Zakladka, 4);
        EXPECT_EQ(EtykietaZdarzenia(r.Kod), r.Nazwa);
        // The way back works only while no two events share a label: with a repeated one the
        // lookup could return just one of the two codes, and this line would fail for the other.
        EXPECT_EQ(KodZdarzenia(r.Nazwa), r.Kod);
        // Codes have to stay plain ASCII. A Polish letter such as ś, number 347 in Unicode, is
        // over the limit and fails.
        for (QChar c : r.Kod)
            EXPECT_LT(c.unicode(), 128);
    }
    EXPECT_EQ(okresowe, 12);
    // The set drops repeats, so 42 entries from 42 rows prove that no event code is listed twice.
    EXPECT_EQ(kody.size(), 42);

    const auto& p = PolaOpisowe();
    ASSERT_EQ(p.size(), 22);
    EXPECT_EQ(p.first().Klucz, QStringLiteral("education"));
    EXPECT_EQ(p.last().Klucz, QStringLiteral("description"));
    for (const auto& r : p) {
        EXPECT_TRUE(r.Zakladka == 1 || r.Zakladka == 2 || r.Zakladka == 4 || r.Zakladka == 5) << r.Klucz.toStdString();
        EXPECT_EQ(EtykietaPola(r.Klucz), r.Nazwa);
        EXPECT_EQ(KodPola(r.Nazwa), r.Klucz);
    }
}

TEST_F(KroQuery, EtykietyZdarzenIPol)
{
    EXPECT_EQ(EtykietaZdarzenia(QStringLiteral("residence")), QStringLiteral("zamieszkanie"));
    EXPECT_EQ(EtykietaZdarzenia(QStringLiteral("xyz")), QStringLiteral("xyz"));
    EXPECT_EQ(EtykietaZdarzenia(QString()), QString());
    EXPECT_EQ(EtykietaZdarzenia(QStringLiteral("Birth")), QStringLiteral("Birth")); // codes are exact
    // The same code stands in both tables with different labels, so events and fields need
    // separate lookups; a merged table would lose one of the two meanings.
    EXPECT_EQ(EtykietaZdarzenia(QStringLiteral("education")), QStringLiteral("szkoła lub kurs"));
    EXPECT_EQ(EtykietaPola(QStringLiteral("education")), QStringLiteral("wykształcenie"));
    EXPECT_EQ(EtykietaPola(QStringLiteral("nieznany")), QStringLiteral("nieznany"));
    EXPECT_TRUE(ZdarzenieOkresowe(QStringLiteral("residence")));
    EXPECT_FALSE(ZdarzenieOkresowe(QStringLiteral("birth")));
    EXPECT_FALSE(ZdarzenieOkresowe(QStringLiteral("xyz")));
    EXPECT_EQ(ZakladkaZdarzenia(QStringLiteral("battle")), 3);
    EXPECT_EQ(ZakladkaZdarzenia(QStringLiteral("xyz")), 0);
    EXPECT_EQ(ZakladkaPola(QStringLiteral("phone")), 4);
    EXPECT_EQ(ZakladkaPola(QStringLiteral("xyz")), 5);
    EXPECT_EQ(EtykietaZakladki(0), QStringLiteral("Ogólne"));
    EXPECT_EQ(EtykietaZakladki(4), QStringLiteral("Adresy"));
    EXPECT_EQ(EtykietaZakladki(5), QStringLiteral("Inne"));
    EXPECT_EQ(EtykietaZakladki(7), QStringLiteral("Inne"));
    EXPECT_EQ(EtykietaZakladki(-1), QStringLiteral("Inne"));
    // Each code is in single quotes with a comma and a space between, the form an SQL IN list
    // takes. The whole string is compared, so the order counts as well as the content.
    EXPECT_EQ(ListaZdarzenOkresowych(),
        QStringLiteral("'education', 'employment', 'business', 'military', 'military_unit', 'military_course', "
                       "'battle', 'hospital', 'pow_camp', 'captivity', 'underground', 'residence'"));
}

// The lookup from label to code trims the text, ignores case and needs the whole label to match.
// Text that matches nothing comes back trimmed, so a kind typed by hand is not lost.
TEST_F(KroQuery, OdwrotneWyszukiwanie)
{
    EXPECT_EQ(KodZdarzenia(QStringLiteral("  Ślub  ")), QStringLiteral("marriage"));
    // Case folding has to reach Ś and not just A to Z, or this text would come back as typed.
    EXPECT_EQ(KodZdarzenia(QStringLiteral("ŚLUB KOŚCIELNY")), QStringLiteral("marriage_rel"));
    EXPECT_EQ(KodZdarzenia(QStringLiteral(" coś innego ")), QStringLiteral("coś innego"));
    EXPECT_EQ(KodZdarzenia(QStringLiteral("birth")), QStringLiteral("birth"));
    EXPECT_EQ(KodZdarzenia(QStringLiteral("   ")), QString());
    // "stan" is also the beginning of "stan cywilny", so matching on a prefix would mix up these
    // two fields.
    EXPECT_EQ(KodPola(QStringLiteral("stan")), QStringLiteral("caste"));
    EXPECT_EQ(KodPola(QStringLiteral("stan cywilny")), QStringLiteral("status"));
    EXPECT_EQ(KodPola(QStringLiteral("Zawód Wykonywany")), QStringLiteral("occupation"));
    EXPECT_EQ(KodPola(QStringLiteral("")), QString());

    // The label in force counts as well as the Polish one.
    UstawNapis(QStringLiteral("kroquery.rszdslub"), QStringLiteral("wedding"));
    UstawNapis(QStringLiteral("kroquery.rspolestan"), QStringLiteral("Estate"));
    EXPECT_EQ(EtykietaZdarzenia(QStringLiteral("marriage")), QStringLiteral("wedding"));
    // Lookups have already run in this test and ZapomnijIndeksTlumaczen is not called after the
    // overrides, so the label in force has to be taken afresh and not from an index built earlier.
    EXPECT_EQ(KodZdarzenia(QStringLiteral(" WEDDING")), QStringLiteral("marriage"));
    EXPECT_EQ(KodZdarzenia(QStringLiteral("ślub")), QStringLiteral("marriage"));
    EXPECT_EQ(KodPola(QStringLiteral("estate")), QStringLiteral("caste"));
}

TEST_F(KroQuery, RodzajeZwiazku)
{
    struct {
        const char* kod;
        const char* etykieta;
    } przypadki[] = {{"marriage", "małżeństwo"}, {"informal", "związek nieformalny"}, {"engagement", "zaręczyny"},
        {"unknown", "związek"}, {"xyz", "związek"}, {"", "związek"}};
    for (const auto& p : przypadki) {
        EXPECT_EQ(EtykietaRodzajuZwiazku(QLatin1String(p.kod)), QString::fromUtf8(p.etykieta));
        EXPECT_EQ(StalaEtykietaRodzajuZwiazku(QLatin1String(p.kod)), QString::fromUtf8(p.etykieta));
    }
    EXPECT_EQ(KodRodzajuZwiazku(QStringLiteral("związek")), QStringLiteral("unknown"));
    EXPECT_EQ(KodRodzajuZwiazku(QStringLiteral(" Małżeństwo ")), QStringLiteral("marriage"));
    EXPECT_EQ(KodRodzajuZwiazku(QStringLiteral("ZWIĄZEK NIEFORMALNY")), QStringLiteral("informal"));
    // Unlike KodZdarzenia, an unmatched label gives an empty string here and not the text itself.
    // The caller can tell it from "unknown", which is the proper answer for the general label
    // "związek" above.
    EXPECT_EQ(KodRodzajuZwiazku(QStringLiteral("coś")), QString());
    EXPECT_EQ(KodRodzajuZwiazku(QStringLiteral("  ")), QString());

    // The fixed label stays Polish under a translation; both are accepted.
    UstawNapis(QStringLiteral("kroquery.rszwmalzenstwo"), QStringLiteral("marriage"));
    EXPECT_EQ(EtykietaRodzajuZwiazku(QStringLiteral("marriage")), QStringLiteral("marriage"));
    EXPECT_EQ(StalaEtykietaRodzajuZwiazku(QStringLiteral("marriage")), QStringLiteral("małżeństwo"));
    EXPECT_EQ(KodRodzajuZwiazku(QStringLiteral("Marriage")), QStringLiteral("marriage"));
    EXPECT_EQ(KodRodzajuZwiazku(QStringLiteral("małżeństwo")), QStringLiteral("marriage"));
}

// JestOpisemZwiazku looks at the word before the colon, trimmed and without regard to case, while
// JestSeparacja compares the whole trimmed text.
TEST_F(KroQuery, SlowaNotatkiZwiazku)
{
    EXPECT_EQ(EtykietaOpisuZwiazku(), QStringLiteral("Związek"));
    EXPECT_EQ(EtykietaSeparacji(), QStringLiteral("separacja"));
    EXPECT_TRUE(JestOpisemZwiazku(QStringLiteral("Związek: małżeństwo")));
    EXPECT_TRUE(JestOpisemZwiazku(QStringLiteral("  związek :zaręczyny")));
    EXPECT_TRUE(JestOpisemZwiazku(QStringLiteral("ZWIĄZEK:")));
    EXPECT_FALSE(JestOpisemZwiazku(QStringLiteral(":Związek")));
    // Letter case is ignored but diacritics are not: "Zwiazek" with a plain a is a different word.
    EXPECT_FALSE(JestOpisemZwiazku(QStringLiteral("Zwiazek: małżeństwo")));
    EXPECT_FALSE(JestOpisemZwiazku(QStringLiteral("Związek")));
    EXPECT_FALSE(JestOpisemZwiazku(QStringLiteral(" : x")));
    EXPECT_TRUE(JestSeparacja(QStringLiteral(" Separacja ")));
    EXPECT_FALSE(JestSeparacja(QStringLiteral("separacja małżeństwa")));
    EXPECT_FALSE(JestSeparacja(QStringLiteral("  ")));

    UstawNapis(QStringLiteral("kroquery.rsopiszwiazku"), QStringLiteral("Union"));
    UstawNapis(QStringLiteral("kroquery.rsseparacja"), QStringLiteral("separation"));
    EXPECT_TRUE(JestOpisemZwiazku(QStringLiteral("union: marriage")));
    EXPECT_TRUE(JestOpisemZwiazku(QStringLiteral("Związek: małżeństwo")));
    EXPECT_TRUE(JestSeparacja(QStringLiteral("SEPARATION")));
    EXPECT_TRUE(JestSeparacja(QStringLiteral("separacja")));
}

// The numbers pair up as masculine and feminine: 0 and 1 for marriage, 2 and 3 for engagement, 4
// and 5 for the rest. "husband" or "wife" decides the gender ahead of the recorded sex; "partner"
// or an empty role leaves it to the sex.
TEST_F(KroQuery, RolePartnerow)
{
    // Marriage, wife and M give 1, żona, because the role wins over the sex. Marriage, partner and
    // U has no sign of gender at all, so it leaves the marriage pair and gives 4, while engagement
    // with the same values takes the masculine 2.
    struct {
        const char *rodzaj, *rola, *plec;
        int nr;
        const char* etykieta;
    } przypadki[] = {
        {"marriage", "partner", "U", 4, "partner"},
        {"engagement", "partner", "U", 2, "narzeczony"},
        {"marriage", "wife", "M", 1, "żona"},
        {"informal", "partner", "F", 5, "partnerka"},
        {"marriage", "husband", "F", 0, "mąż"},
        {"marriage", "", "M", 0, "mąż"},
        {"marriage", "", "F", 1, "żona"},
        {"engagement", "husband", "U", 2, "narzeczony"},
        {"engagement", "", "F", 3, "narzeczona"},
        {"unknown", "", "M", 4, "partner"},
        {"informal", "", "", 4, "partner"},
        {"xyz", "wife", "", 5, "partnerka"},
    };
    for (const auto& p : przypadki) {
        SCOPED_TRACE(std::string(p.rodzaj) + "/" + p.rola + "/" + p.plec);
        EXPECT_EQ(RolaPartnera(QLatin1String(p.rodzaj), QLatin1String(p.rola), QLatin1String(p.plec)), p.nr);
        EXPECT_EQ(EtykietaRoliPartnera(QLatin1String(p.rodzaj), QLatin1String(p.rola), QLatin1String(p.plec)),
            QString::fromUtf8(p.etykieta));
    }
}

TEST_F(KroQuery, PlecPochodzenieIPokrewienstwo)
{
    EXPECT_EQ(EtykietaPlci(QStringLiteral("M")), QStringLiteral("mężczyzna"));
    EXPECT_EQ(EtykietaPlci(QStringLiteral("F")), QStringLiteral("kobieta"));
    EXPECT_EQ(EtykietaPlci(QStringLiteral("U")), QStringLiteral("płeć nieznana"));
    EXPECT_EQ(EtykietaPlci(QStringLiteral("m")), QStringLiteral("płeć nieznana"));
    EXPECT_EQ(EtykietaPochodzenia(QStringLiteral("adopted")), QStringLiteral("adopcja"));
    EXPECT_EQ(EtykietaPochodzenia(QStringLiteral("none")), QStringLiteral("brak"));
    EXPECT_EQ(EtykietaPochodzenia(QStringLiteral("unknown")), QStringLiteral("nieznane"));
    EXPECT_EQ(EtykietaPochodzenia(QStringLiteral("xyz")), QStringLiteral("xyz"));
    EXPECT_EQ(EtykietaPochodzenia(QString()), QString());
    // The kinship codes are Polish words equal to their own default labels, so only the override
    // below shows that a lookup takes place.
    EXPECT_EQ(EtykietaPokrewienstwa(QStringLiteral("ojciec")), QStringLiteral("ojciec"));
    EXPECT_EQ(EtykietaPokrewienstwa(QStringLiteral("rodzic")), QStringLiteral("rodzic"));
    UstawNapis(QStringLiteral("kroquery.rskrewrodzenstwo"), QStringLiteral("siblings"));
    EXPECT_EQ(EtykietaPokrewienstwa(QStringLiteral("rodzeństwo")), QStringLiteral("siblings"));
    // A match that ignored case would give the label with a small o; the capital coming back shows
    // that the code was not recognised.
    EXPECT_EQ(EtykietaPokrewienstwa(QStringLiteral("Ojciec")), QStringLiteral("Ojciec"));
}

TEST_F(KroQuery, KontaktyZmarlych)
{
    EXPECT_FALSE(PoleKontaktoweZmarlego(QStringLiteral("www"), true));
    EXPECT_FALSE(PoleKontaktoweZmarlego(QStringLiteral("phone"), false));
    EXPECT_TRUE(PoleKontaktoweZmarlego(QStringLiteral("phone"), true));
    EXPECT_TRUE(PoleKontaktoweZmarlego(QStringLiteral("email"), true));
    EXPECT_TRUE(PoleKontaktoweZmarlego(QStringLiteral("address_mail"), true));
}

// Each Normalizuj function keeps a listed code unchanged and swaps other input for the fallback of
// its own list: U for sex, "unknown" for origin, union kind and union status, "partner" for the
// role, an empty string for the fact status.
TEST_F(KroQuery, KodySpozaListZapisujeSieJakoNieznane)
{
    EXPECT_EQ(NormalizujPlec(QStringLiteral("M")), QStringLiteral("M"));
    EXPECT_EQ(NormalizujPlec(QStringLiteral("F")), QStringLiteral("F"));
    // Nothing is repaired on the way: "m" is not raised to "M" but becomes "U".
    EXPECT_EQ(NormalizujPlec(QStringLiteral("m")), QStringLiteral("U"));
    EXPECT_EQ(NormalizujPlec(QStringLiteral("X")), QStringLiteral("U"));
    EXPECT_EQ(NormalizujPlec(QString()), QStringLiteral("U"));
    EXPECT_EQ(NormalizujPochodzenie(QStringLiteral("foster")), QStringLiteral("foster"));
    EXPECT_EQ(NormalizujPochodzenie(QStringLiteral("sealed")), QStringLiteral("unknown"));
    EXPECT_EQ(NormalizujRodzajZwiazku(QStringLiteral("informal")), QStringLiteral("informal"));
    EXPECT_EQ(NormalizujRodzajZwiazku(QStringLiteral("civil")), QStringLiteral("unknown"));
    EXPECT_EQ(NormalizujStatusZwiazku(QStringLiteral("ended_death")), QStringLiteral("ended_death"));
    EXPECT_EQ(NormalizujStatusZwiazku(QStringLiteral("Ongoing")), QStringLiteral("unknown"));
    EXPECT_EQ(NormalizujRolePartnera(QStringLiteral("wife")), QStringLiteral("wife"));
    EXPECT_EQ(NormalizujRolePartnera(QString()), QStringLiteral("partner"));
    EXPECT_EQ(NormalizujStatusFaktu(QStringLiteral("to_check")), QStringLiteral("to_check"));
    EXPECT_EQ(NormalizujStatusFaktu(QStringLiteral("maybe")), QString());
    EXPECT_EQ(KodyStatusowZwiazku().size(), 6);
    EXPECT_EQ(KodyPochodzenia().size(), 7);
    EXPECT_EQ(KodyRodzajowZwiazku().size(), 4);
    EXPECT_EQ(KodyRolPartnera().size(), 3);
    EXPECT_EQ(KodyPlci(), QStringList({QStringLiteral("M"), QStringLiteral("F"), QStringLiteral("U")}));
    EXPECT_EQ(KodyStatusowFaktu().size(), 5);
}

// With the shipped English catalogue installed, English labels are turned
// into codes whatever the interface language.
TEST_F(KroQuery, EtykietyZZainstalowanychKatalogow)
{
    TKatalogTestowy program({QStringLiteral("jezyki")});
    // An index built before the catalogue was installed would lack its English labels, so it has
    // to be forgotten after the line above and not before it.
    ZapomnijIndeksTlumaczen();
    // With Polish still in force, the English matches that follow can only come from the installed
    // catalogue.
    ASSERT_EQ(JezykProgramu(), QStringLiteral("pl"));
    EXPECT_EQ(KodZdarzenia(QStringLiteral(" MARRIAGE ")), QStringLiteral("marriage"));
    EXPECT_EQ(KodZdarzenia(QStringLiteral("Church Marriage")), QStringLiteral("marriage_rel"));
    EXPECT_EQ(KodZdarzenia(QStringLiteral("school or course")), QStringLiteral("education"));
    EXPECT_EQ(KodPola(QStringLiteral("Marital status")), QStringLiteral("status"));
    EXPECT_EQ(KodPola(QStringLiteral("social estate")), QStringLiteral("caste"));
    EXPECT_EQ(KodRodzajuZwiazku(QStringLiteral("informal union")), QStringLiteral("informal"));
    EXPECT_EQ(KodRodzajuZwiazku(QStringLiteral("Marriage")), QStringLiteral("marriage"));
    EXPECT_TRUE(JestOpisemZwiazku(QStringLiteral("Union: informal union")));
    EXPECT_TRUE(JestSeparacja(QStringLiteral("Separation")));
    EXPECT_FALSE(JestSeparacja(QStringLiteral("divorce")));

    // The same under the English interface: labels and date texts follow it.
    ASSERT_EQ(UstawJezykProgramu(QStringLiteral("en"), KatalogJezykow()), QStringLiteral("en"));
    EXPECT_EQ(EtykietaZdarzenia(QStringLiteral("residence")), QStringLiteral("residence"));
    EXPECT_EQ(EtykietaPola(QStringLiteral("caste")), QStringLiteral("social estate"));
    EXPECT_EQ(KodZdarzenia(QStringLiteral("ślub")), QStringLiteral("marriage"));
    EXPECT_EQ(KodPola(QStringLiteral("Stan")), QStringLiteral("caste"));
    TKroDate d;
    d.Rok = 1890;
    d.Miesiac = 1;
    d.Dzien = 12;
    d.Kwalifikator = gdqAbout;
    EXPECT_EQ(TekstDatySlownie(d), QStringLiteral("about 12 January 1890"));
    d.Kalendarz = kKalHebrajski;
    // A month and day of 0 mean that they are not given, so only the year is printed. The
    // qualifier set earlier still holds, which is why "about" stays.
    d.Miesiac = d.Dzien = 0;
    d.Rok = 5660;
    EXPECT_EQ(TekstDatySlownie(d), QStringLiteral("about 5660 (Hebrew calendar)"));
}

// Every label of the dates and the vocabulary has its English translation.
TEST_F(KroQuery, KatalogAngielskiMaWszystkieEtykiety)
{
    const QString plik = SciezkaZrodel(QStringLiteral("data/jezyki/Kronikarium.en.po"));
    const TKatalog katalog = WczytajKatalog(plik, QStringLiteral("en"));
    int sprawdzone = 0;
    for (const QString& nazwa : NazwyNapisow()) {
        if (!nazwa.startsWith(QLatin1String("krodate.")) && !nazwa.startsWith(QLatin1String("kroquery.")))
            continue;
        ++sprawdzone;
        const TWpisKatalogu* wpis = katalog.Znajdz(nazwa, DomyslnyNapis(nazwa));
        ASSERT_NE(wpis, nullptr) << nazwa.toStdString();
        EXPECT_TRUE(wpis->Identyfikatory.contains(nazwa)) << nazwa.toStdString();
        // The stored source has to equal the default text, so changing a Polish label in the code
        // without the catalogue fails here.
        EXPECT_EQ(wpis->Zrodlo, DomyslnyNapis(nazwa)) << nazwa.toStdString();
    }
    // A floor and not an exact count: it catches a loop that skipped nearly everything, for
    // instance after the prefixes were renamed, and still lets new labels be added.
    EXPECT_GE(sprawdzone, 128);
}
