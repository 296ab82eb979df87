// The country outlines the build makes for the contour maps
// (modules/mapy/kontury_panstw.geojson of the program folder) and a contour
// map of births drawn over them.
#include "places/KroMapy.h"

#include "app/KroNapisy.h"
#include "core/KroDb.h"
#include "core/KroQuery.h"
#include "tests/Przegladarka.h"
#include "tests/RodzinaTestowa.h"
#include "tests/places/JezykTestowy.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include <cmath>

namespace {

QString PlikKonturow()
{
    return QStringLiteral(KRO_KATALOG_PROGRAMU "/modules/mapy/kontury_panstw.geojson");
}

#define WYMAGAJ_KONTUROW()                                                                                             \
    do {                                                                                                               \
        if (!QFile::exists(PlikKonturow())) {                                                                          \
            if (WCi())                                                                                                 \
                FAIL() << "the build made no country outlines: ./kro fetches the npm packages they come from";         \
            GTEST_SKIP() << "no country outlines in the program folder (./kro fetches the npm packages "               \
                            "world-atlas and i18n-iso-countries they are built from)";                                 \
        }                                                                                                              \
    } while (false)

QJsonArray Obiekty()
{
    QFile f(PlikKonturow());
    if (!f.open(QIODevice::ReadOnly))
        return QJsonArray();
    return QJsonDocument::fromJson(f.readAll()).object().value(QLatin1String("features")).toArray();
}

QJsonObject Panstwo(const QJsonArray& obiekty, const QString& kod)
{
    for (const QJsonValue& o : obiekty)
        if (o.toObject().value("properties").toObject().value("ISO_A2").toString() == kod)
            return o.toObject();
    return QJsonObject();
}

// The polygons of a feature: each a list of rings, each a list of points.
QJsonArray Wielokaty(const QJsonObject& obiekt)
{
    const QJsonObject g = obiekt.value("geometry").toObject();
    if (g.value("type").toString() == QLatin1String("Polygon"))
        return QJsonArray {g.value("coordinates")};
    return g.value("coordinates").toArray();
}

bool WPierscieniu(double x, double y, const QJsonArray& r)
{
    bool w = false;
    for (qsizetype i = 0, j = r.size() - 1; i < r.size(); j = i++) {
        const QJsonArray a = r[i].toArray(), b = r[j].toArray();
        const double ax = a[0].toDouble(), ay = a[1].toDouble(), bx = b[0].toDouble(), by = b[1].toDouble();
        if ((ay > y) != (by > y) && x < (bx - ax) * (y - ay) / (by - ay) + ax)
            w = !w;
    }
    return w;
}

// Inside the outer ring of one of the polygons and in none of its holes.
bool WPanstwie(double x, double y, const QJsonObject& obiekt)
{
    for (const QJsonValue& w : Wielokaty(obiekt)) {
        const QJsonArray rs = w.toArray();
        if (!WPierscieniu(x, y, rs[0].toArray()))
            continue;
        bool wDziurze = false;
        for (qsizetype i = 1; i < rs.size(); ++i)
            wDziurze = wDziurze || WPierscieniu(x, y, rs[i].toArray());
        if (!wDziurze)
            return true;
    }
    return false;
}

QStringList Lista(const QJsonValue& v)
{
    QStringList l;
    for (const QJsonValue& e : v.toArray())
        l << e.toString();
    return l;
}

// The upper-case country labels of a contour page.
QStringList EtykietyKrajow(const QString& strona)
{
    QStringList l;
    static const QRegularExpression wzor(QStringLiteral("<text class=\"kn\"[^>]*>([^<]*)</text>"));
    for (auto m = wzor.globalMatch(strona); m.hasNext();)
        l << m.next().captured(1);
    return l;
}

// A family with births in Warsaw, Frankfurt and Kyiv, and a program folder
// holding the built outlines.
class KonturyPanstwTest : public TRodzinaTestu {
protected:
    ~KonturyPanstwTest() override
    {
        UstawJezykTestowy(QStringLiteral("pl"), QString());
        PrzywrocDomyslneNapisy();
    }
    void SetUp() override
    {
        if (!QFile::exists(PlikKonturow()))
            return;
        const QString cel = katalog_.Sciezka("modules/mapy/kontury_panstw.geojson");
        QDir().mkpath(QFileInfo(cel).path());
        ASSERT_TRUE(QFile::copy(PlikKonturow(), cel));
        for (const auto& [miasto, szer, dl, rok] : {std::tuple {"Warszawa", 52.23, 21.01, 1880},
                 std::tuple {"Frankfurt nad Menem", 50.11, 8.68, 1885}, std::tuple {"Kijów", 50.45, 30.52, 1890}}) {
            const qint64 id = Miejsce(QString::fromUtf8(miasto));
            db_.WykonajZ("UPDATE place SET lat = ?, lon = ? WHERE id = ?",
                {ParamUlamek(szer), ParamUlamek(dl), ParamLiczba(id)});
            Zdarzenie(Osoba("Jan", QString::fromUtf8(miasto)), "birth", rok, id);
        }
    }

    TKatalogTestowy katalog_;
};

} // namespace

TEST(KonturyPanstw, PlikZbudowanyZNazwamiIPunktamiEtykiet)
{
    WYMAGAJ_KONTUROW();
    EXPECT_LT(QFileInfo(PlikKonturow()).size(), 5 * 1024 * 1024) << "the outlines stay a few megabytes";
    const QJsonArray obiekty = Obiekty();
    ASSERT_GT(obiekty.size(), 150) << "the countries of the world";
    int zKodem = 0;
    for (const QJsonValue& v : obiekty) {
        const QJsonObject o = v.toObject();
        const QJsonObject w = o.value("properties").toObject();
        const QString nazwa = w.value("NAME").toString();
        EXPECT_FALSE(nazwa.isEmpty());
        ASSERT_TRUE(w.value("LABEL_X").isDouble() && w.value("LABEL_Y").isDouble()) << nazwa.toStdString();
        EXPECT_TRUE(WPanstwie(w.value("LABEL_X").toDouble(), w.value("LABEL_Y").toDouble(), o))
            << nazwa.toStdString() << ": the label point lies outside the country";
        if (!w.contains("ISO_A2"))
            continue;
        ++zKodem;
        for (const char* klucz : {"NAME_PL", "NAME_EN", "NAME_DE", "NAME_RU", "NAME_BE", "NAME_UK", "NAME_FR",
                 "NAME_CS", "NAME_LT", "NAME_HE"})
            EXPECT_FALSE(w.value(QLatin1String(klucz)).toString().isEmpty()) << nazwa.toStdString() << " " << klucz;
    }
    EXPECT_GT(zKodem, 150);

    struct Przypadek {
        const char* kod;
        const char* pl;
        const char* en;
        const char* uk;
    };
    const Przypadek przypadki[] = {
        {"PL", "Polska", "Poland", "Польща"},
        {"DE", "Niemcy", "Germany", "Німеччина"},
        {"UA", "Ukraina", "Ukraine", "Україна"},
        {"HR", "Chorwacja", "Croatia", "Хорватія"},
        {"CL", "Chile", "Chile", "Чилі"},
    };
    for (const Przypadek& p : przypadki) {
        const QJsonObject w = Panstwo(obiekty, p.kod).value("properties").toObject();
        EXPECT_EQ(w.value("NAME_PL").toString(), QString::fromUtf8(p.pl)) << p.kod;
        EXPECT_EQ(w.value("NAME").toString(), QString::fromUtf8(p.en)) << p.kod;
        EXPECT_EQ(w.value("NAME_UK").toString(), QString::fromUtf8(p.uk)) << p.kod;
    }
    // The centre of the bounding box falls outside Croatia and Chile; their
    // label points do not.
    for (const char* kod : {"HR", "CL"}) {
        const QJsonObject o = Panstwo(obiekty, kod);
        double minX = 1e9, maxX = -1e9, minY = 1e9, maxY = -1e9;
        for (const QJsonValue& wielokat : Wielokaty(o))
            for (const QJsonValue& p : wielokat.toArray()[0].toArray()) {
                minX = std::min(minX, p.toArray()[0].toDouble());
                maxX = std::max(maxX, p.toArray()[0].toDouble());
                minY = std::min(minY, p.toArray()[1].toDouble());
                maxY = std::max(maxY, p.toArray()[1].toDouble());
            }
        EXPECT_FALSE(WPanstwie((minX + maxX) / 2, (minY + maxY) / 2, o)) << kod;
        const QJsonObject w = o.value("properties").toObject();
        EXPECT_TRUE(WPanstwie(w.value("LABEL_X").toDouble(), w.value("LABEL_Y").toDouble(), o)) << kod;
    }
}

TEST_F(KonturyPanstwTest, MapaUrodzenWPrzegladarcePokazujeTrzyPanstwa)
{
    WYMAGAJ_KONTUROW();
    if (ProgramPrzegladarki().isEmpty()) {
        if (WCi())
            FAIL() << "chromium is missing: ./kro installs it";
        GTEST_SKIP() << "chromium is not installed (./kro test installs it): the page is not checked in a browser";
    }
    const QString strona = ZapiszMape(MapaUrodzen(db_, QString(), false), katalog_.Sciezka(), "mapa_urodzen", true);
    EXPECT_LT(QFileInfo(strona).size(), 1024 * 1024) << "only the outlines within the window";
    // For each country of the three: its outline's box on the canvas, and
    // whether the circle of its city lies inside the drawn outline.
    const TStronaWPrzegladarce t = OtworzWPrzegladarce(strona, R"(
        var svg = document.querySelector('svg');
        w.kontury = [].map.call(document.querySelectorAll('svg path.k title'), function(e) { return e.textContent; });
        w.etykiety = [].map.call(document.querySelectorAll('svg text.kn'), function(e) { return e.textContent; });
        w.kola = [].map.call(document.querySelectorAll('svg circle.p'), function(c) {
          var nazwa = c.querySelector('title').textContent.split('\n')[0];
          var p = svg.createSVGPoint(); p.x = +c.getAttribute('cx'); p.y = +c.getAttribute('cy');
          var w = '';
          document.querySelectorAll('svg path.k').forEach(function(k) {
            if (k.isPointInFill(p)) w = k.querySelector('title').textContent;
          });
          return nazwa + '=' + w;
        });
        w.puste = [].filter.call(document.querySelectorAll('svg path.k'), function(k) {
          var b = k.getBBox(); return b.width <= 0 || b.height <= 0; }).length;
        )");
    ASSERT_TRUE(t.Blad.isEmpty()) << t.Blad.toStdString();
    const QJsonObject& w = t.Wynik;
    EXPECT_EQ(Lista(w["bledy"]), QStringList());
    EXPECT_EQ(w["wyjatek"].toString(), "");
    const QStringList kontury = Lista(w["kontury"]);
    for (const char* kraj : {"Polska", "Niemcy", "Ukraina", "Białoruś", "Czechy"})
        EXPECT_TRUE(kontury.contains(QString::fromUtf8(kraj))) << kraj;
    EXPECT_FALSE(kontury.contains("Chile")) << "outlines wholly outside the window are left out";
    const QStringList etykiety = Lista(w["etykiety"]);
    for (const char* kraj : {"POLSKA", "NIEMCY", "UKRAINA"})
        EXPECT_TRUE(etykiety.contains(QString::fromUtf8(kraj))) << kraj;
    QStringList kola = Lista(w["kola"]);
    kola.sort();
    EXPECT_EQ(kola, QStringList({"Frankfurt nad Menem=Niemcy", "Kijów=Ukraina", "Warszawa=Polska"}));
    EXPECT_EQ(w["puste"].toInt(), 0);
}

TEST_F(KonturyPanstwTest, NazwyKrajowWKazdymJezykuProgramu)
{
    WYMAGAJ_KONTUROW();
    struct Przypadek {
        const char* jezyk;
        QStringList etykiety;
    };
    // Belarusian pages read the Russian names.
    const Przypadek przypadki[] = {
        {"pl", {"POLSKA", "NIEMCY", "UKRAINA"}},
        {"en", {"POLAND", "GERMANY", "UKRAINE"}},
        {"de", {"POLEN", "DEUTSCHLAND", "UKRAINE"}},
        {"ru", {"ПОЛЬША", "ГЕРМАНИЯ", "УКРАИНА"}},
        {"be", {"ПОЛЬША", "ГЕРМАНИЯ", "УКРАИНА"}},
        {"uk", {"ПОЛЬЩА", "НІМЕЧЧИНА", "УКРАЇНА"}},
    };
    const TMapa mapa = MapaUrodzen(db_, QString(), false);
    for (const Przypadek& p : przypadki) {
        UstawJezykTestowy(QString::fromLatin1(p.jezyk), QString());
        ASSERT_EQ(JezykNapisow(), QString::fromLatin1(p.jezyk));
        const QStringList etykiety = EtykietyKrajow(StronaKonturowa(mapa, katalog_.Sciezka()));
        for (const QString& e : p.etykiety)
            EXPECT_TRUE(etykiety.contains(e))
                << p.jezyk << ": " << e.toStdString() << " in " << etykiety.join(", ").toStdString();
    }
}
