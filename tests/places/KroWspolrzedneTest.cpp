/*
 * Table-driven checks of turning typed coordinates into decimal degrees and back. One table feeds
 * whole latitude and longitude texts to ParsujWspolrzedne, the other feeds single halves to
 * ParsujCzescWspolrzednej, so a wrong pair can be traced to the half or to the split. The last
 * tests format numbers with TekstWspolrzednych and LinkDoMapy, then parse such a text again.
 */
#include "places/KroMiejsca.h"
#include "tests/TestUtil.h"

#include <QLocale>

#include <gtest/gtest.h>

namespace {

// 50°03'41" is 50 + 0.05 + 0.011389 = 50.061389, which is not the 50.0614 of the decimal rows. The
// tolerance of 1e-9 tells the two apart, so the degree rows need their own constants.
constexpr double kKrakowLat = 50.0 + 3.0 / 60 + 41.0 / 3600;
constexpr double kKrakowLon = 19.0 + 56.0 / 60 + 18.0 / 3600;

struct TPara {
    const char* nazwa;
    const char* tekst;
    bool ok;
    double lat; // the outputs, also when the text is refused after both parts were read
    double lon;
};

// A comma separates the halves in "50.0614,19.9366" but is a decimal sign in "50,0614 19,9366".
// Rows refused for their range still expect the numbers read, such as 91 and 10; the other refused
// rows expect zeros.
const TPara pary[] = {
    {"PrzecinekISpacja", "50.0614, 19.9366", true, 50.0614, 19.9366},
    {"SamPrzecinek", "50.0614,19.9366", true, 50.0614, 19.9366},
    {"PrzecinkiDziesietne", "50,0614 19,9366", true, 50.0614, 19.9366},
    {"Srednik", "50.0614;19.9366", true, 50.0614, 19.9366},
    {"Ukosnik", "50.0614/19.9366", true, 50.0614, 19.9366},
    {"StopnieMinutySekundy", "50°03′41″N 19°56′18″E", true, kKrakowLat, kKrakowLon},
    {"ZwykleZnaki", "50°03'41\"N 19°56'18\"E", true, kKrakowLat, kKrakowLon},
    {"LiteryPrzed", "N 50 3 41 E 19 56 18", true, kKrakowLat, kKrakowLon},
    {"MaleLiteryPrzed", "n 50 3 41 e 19 56 18", true, kKrakowLat, kKrakowLon},
    {"OdwrotnaKolejnosc", "19.9366E 50.0614N", true, 50.0614, 19.9366},
    {"PoludnieZachod", "34.6S 58.4W", true, -34.6, -58.4},
    {"Minusy", "-34.6 -58.4", true, -34.6, -58.4},
    {"PrzecinekZLiterami", "50.0614N, 19.9366E", true, 50.0614, 19.9366},
    {"DwieLiteryPolnocy", "50N 60N", false, 0, 0},
    {"DwieLiteryWschodu", "50E 60W", false, 0, 0},
    {"PozaZakresem", "91 10", false, 91, 10},
    {"DlugoscPozaZakresem", "10, 181", false, 10, 181},
    {"TrzyLiczby", "50 19 30", false, 0, 0},
    {"InneSlowo", "50.06 km, 19.93", false, 0, 0},
    {"Pusty", "   ", false, 0, 0},
    {"JednaLiczba", "50.0614", false, 0, 0},
    {"PustaDrugaCzesc", "50.0614;", false, 0, 0},
    {"ZnakSpozaAscii", "50.0614, 19.9366ż", false, 0, 0},
    {"Granice", "-90, 180", true, -90, 180},
};

class KroWspolrzedneParaTest : public ::testing::TestWithParam<TPara> { };

} // namespace

TEST_P(KroWspolrzedneParaTest, WartosciIWynik)
{
    const TPara& c = GetParam();
    // Starting from -1 shows that a refused text really sets both outputs to 0 and does not just
    // leave them alone.
    double lat = -1;
    double lon = -1;
    EXPECT_EQ(ParsujWspolrzedne(QString::fromUtf8(c.tekst), lat, lon), c.ok);
    EXPECT_NEAR(lat, c.lat, 1e-9);
    EXPECT_NEAR(lon, c.lon, 1e-9);
}

// The row's nazwa becomes part of the test name, so it must be unique in its table and made of
// ASCII letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Zapisy, KroWspolrzedneParaTest, ::testing::ValuesIn(pary),
    [](const ::testing::TestParamInfo<TPara>& i) { return std::string(i.param.nazwa); });

namespace {

struct TCzesc {
    const char* nazwa;
    const char* tekst;
    bool ok;
    double wartosc;
    char polkula;
};

// Minutes and seconds add up as fractions: "50 30 36" is 50 + 30/60 + 36/3600 = 50.51. The sign
// covers the whole sum, so "-20 30" gives -20.5, not -19.5.
const TCzesc czesci[] = {
    {"Dziesietna", "50.5", true, 50.5, ' '},
    {"PrzecinekDziesietny", "50,5", true, 50.5, ' '},
    {"Minuty", "50 30", true, 50.5, ' '},
    {"MinutySekundy", "50 30 36", true, 50.51, ' '},
    {"LiteraPo", "50 30S", true, -50.5, 'S'},
    {"LiteraPrzed", "W 20", true, -20, 'W'},
    {"MinusPrzed", "-20 30", true, -20.5, ' '},
    {"UlamekPrzedMinutami", "50.5 30", false, 0, ' '},
    {"MinutySzescdziesiat", "50 60", false, 0, ' '},
    {"SekundySzescdziesiat", "50 30 60", false, 0, ' '},
    {"UlamekMinutPrzedSekundami", "50 30.5 10", false, 0, ' '},
    {"CzteryLiczby", "50 30 30 30", false, 0, ' '},
    {"DwieLitery", "N 50 S", false, 0, 'N'},
    {"MinusPoCyfrze", "5-0", false, 0, ' '},
    {"MinusPrzedDrugaLiczba", "50 -30", false, 0, ' '},
    {"DwieKropki", "50.1.2", false, 0, ' '},
    {"Ukosnik", "50/30", false, 0, ' '},
    {"BezLiczby", "N", false, 0, 'N'},
};

class KroWspolrzedneCzescTest : public ::testing::TestWithParam<TCzesc> { };

} // namespace

TEST_P(KroWspolrzedneCzescTest, WartoscIPolkula)
{
    const TCzesc& c = GetParam();
    double w = -1;
    QChar p;
    EXPECT_EQ(ParsujCzescWspolrzednej(QString::fromUtf8(c.tekst), w, p), c.ok);
    // For a refused part just the result counts; the wartosc and polkula of those rows are not
    // compared.
    if (c.ok) {
        EXPECT_NEAR(w, c.wartosc, 1e-9);
        EXPECT_EQ(p, QLatin1Char(c.polkula));
    }
}

INSTANTIATE_TEST_SUITE_P(Zapisy, KroWspolrzedneCzescTest, ::testing::ValuesIn(czesci),
    [](const ::testing::TestParamInfo<TCzesc>& i) { return std::string(i.param.nazwa); });

TEST(KroWspolrzedneTekstTest, KropkaISzescMiejscWKazdymJezyku)
{
    // A default-constructed QLocale takes the current default, which the last line puts back for
    // the tests that follow. EXPECT rather than ASSERT lets a failed comparison still get there.
    const QLocale dawny;
    QLocale::setDefault(QLocale(QLocale::Polish, QLocale::Poland));
    EXPECT_EQ(TekstWspolrzednych(50.0614, 19.9366), "50.061400, 19.936600");
    // 1234.5 is no real longitude; it shows that no thousands separator slips in.
    EXPECT_EQ(TekstWspolrzednych(-34.6, 1234.5), "-34.600000, 1234.500000");
    EXPECT_EQ(LinkDoMapy(50.0614, -19.9366),
        "https://www.openstreetmap.org/?mlat=50.061400&mlon=-19.936600#map=13/50.061400/-19.936600");
    QLocale::setDefault(dawny);
}

TEST(KroWspolrzedneTekstTest, TekstCzytaSieZPowrotem)
{
    double lat = 0;
    double lon = 0;
    // The sample values have six decimals, as many as the text keeps, so the round trip loses
    // nothing.
    ASSERT_TRUE(ParsujWspolrzedne(TekstWspolrzednych(-12.345678, 123.456789), lat, lon));
    EXPECT_NEAR(lat, -12.345678, 1e-9);
    EXPECT_NEAR(lon, 123.456789, 1e-9);
}
