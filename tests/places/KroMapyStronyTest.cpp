#include "places/KroMapy.h"

#include "app/KroNapisy.h"
#include "core/KroUstawieniaRodziny.h"
#include "tests/Przegladarka.h"
#include "tests/RodzinaTestowa.h"
#include "tests/places/JezykTestowy.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QLocale>
#include <QRegularExpression>

namespace {

// A name that tries every way out of a text: a closing script tag, both
// quotes, an ampersand, a backslash and a line break.
const QString kZlaNazwa = QStringLiteral("Kraków </script><script>alert(1)</script> \"x\" 'y' & \\ z\nnowa");
const char* const kLeaflet = "/usr/share/javascript/leaflet";

TPunktMapy Punkt(qint64 id, const QString& nazwa, double szer, double dl, int liczba, int wierszy = 1)
{
    TPunktMapy p;
    p.IdMiejsca = id;
    p.Nazwa = nazwa;
    p.Szer = szer;
    p.Dl = dl;
    p.Liczba = liczba;
    for (int i = 1; i <= wierszy; ++i)
        p.Wiersze << QStringLiteral("wiersz %1").arg(i);
    return p;
}

QString Czytaj(const QString& plik)
{
    QFile f(plik);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

void Zapisz(const QString& plik, const QByteArray& tekst)
{
    QDir().mkpath(QFileInfo(plik).path());
    QFile f(plik);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(tekst);
}

// A program folder with the system's Leaflet in its map modules (as the
// build lays it out), or none when the system lacks it.
class MapyStronyTest : public ::testing::Test {
protected:
    ~MapyStronyTest() override
    {
        UstawJezykTestowy(QStringLiteral("pl"), QString());
        PrzywrocDomyslneNapisy();
    }
    bool ZLeafletem()
    {
        const QString cel = katalog_.Sciezka("modules/mapy/leaflet");
        QDir().mkpath(cel);
        for (const char* plik : {"leaflet.js", "leaflet.css"})
            if (!QFile::copy(QString::fromLatin1(kLeaflet) + "/" + plik, cel + "/" + plik))
                return false;
        return true;
    }
    void Kontury(const QByteArray& geojson)
    {
        Zapisz(katalog_.Sciezka("modules/mapy/kontury_panstw.geojson"), geojson);
    }

    static TMapa Trasa()
    {
        TMapa m;
        m.Tytul = "Wędrówki - " + kZlaNazwa;
        m.Podtytul = "Przystanków na mapie: 3";
        m.Trasa = true;
        m.Punkty = {Punkt(1, kZlaNazwa, 50.06, 19.94, 2, 2), Punkt(2, "Warszawa", 52.23, 21.01, 1),
            Punkt(1, "Kraków, małopolskie", 50.06, 19.94, 1)};
        m.Punkty[0].Wiersze[1] = "1900: ślub </script> \"a\"";
        m.DodajBezWspolrzednych("Lwów <b>");
        return m;
    }

    TKatalogTestowy katalog_;
};

// What the check reads of an interactive page: the map, its circle markers
// with their popups and tooltips opened one by one, the route's numbered
// markers, the view and the table.
const char* const kSprawdzLeaflet = R"(
w.L = typeof L;
w.mapa = !!document.querySelector('#mapa.leaflet-container');
w.skrypty = document.scripts.length;
w.linie = 0; w.dymki = []; w.podpowiedzi = [];
mapa.eachLayer(function(l) {
  if (l instanceof L.CircleMarker) {
    l.openPopup(); w.dymki.push(l.getPopup().getElement().querySelector('.leaflet-popup-content').innerText);
    l.openTooltip(); w.podpowiedzi.push(l.getTooltip().getElement().textContent);
    l.closeTooltip(); l.closePopup();
  } else if (l instanceof L.Polyline) w.linie++;
});
w.kola = document.querySelectorAll('#mapa path.leaflet-interactive').length;
w.numery = [].map.call(document.querySelectorAll('#mapa .nr'), function(e) { return e.textContent; });
w.zoom = mapa.getZoom();
w.komorki = [].map.call(document.querySelectorAll('table td'), function(e) { return e.innerText; });
w.braki = document.querySelector('.braki') ? document.querySelector('.braki').textContent : '';
w.tytul = document.title;
)";

QStringList Lista(const QJsonValue& v)
{
    QStringList l;
    for (const QJsonValue& e : v.toArray())
        l << e.toString();
    return l;
}

#define WYMAGAJ_PRZEGLADARKI()                                                                                         \
    do {                                                                                                               \
        if (ProgramPrzegladarki().isEmpty()) {                                                                         \
            if (WCi())                                                                                                 \
                FAIL() << "chromium is missing: ./kro installs it";                                                    \
            GTEST_SKIP()                                                                                               \
                << "chromium is not installed (./kro test installs it): the page is not checked in a browser";         \
        }                                                                                                              \
    } while (false)

} // namespace

TEST(MapyTekst, ZnakowanieHtmlIJs)
{
    EXPECT_EQ(TekstHtml("a & <b> \"c\" 'd' &amp;"), "a &amp; &lt;b&gt; &quot;c&quot; 'd' &amp;amp;");
    EXPECT_EQ(TekstJs("a\\b \"c\"\r\nd</script>"), "a\\\\b \\\"c\\\"\\nd\\u003c/script\\u003e");
    // Escaped for HTML first, nothing of a closing tag is left for the script.
    EXPECT_FALSE(TekstJs(TekstHtml(kZlaNazwa)).contains("</"));
    EXPECT_FALSE(TekstJs(TekstHtml(kZlaNazwa)).contains('\n'));
}

TEST(MapyTekst, LiczbyIKrotkieNazwy)
{
    const QLocale dawny;
    QLocale::setDefault(QLocale(QLocale::Polish, QLocale::Poland)); // a decimal comma
    struct Przypadek {
        double x;
        const char* tekst;
    };
    const Przypadek liczby[] = {{52.2297, "52.2297"}, {19.0, "19"}, {-0.0000001, "0"}, {1.23456789, "1.234568"},
        {-12.5, "-12.5"}, {1234567.0, "1234567"}};
    for (const Przypadek& p : liczby)
        EXPECT_EQ(LiczbaDoStrony(p.x), p.tekst) << p.tekst;
    QLocale::setDefault(dawny);
    struct Nazwa {
        const char* nazwa;
        const char* krotka;
    };
    const Nazwa nazwy[] = {{"Kraków, małopolskie", "Kraków"}, {",Kraków", ",Kraków"}, {"Kraków", "Kraków"},
        {"Nowy Sącz ,x,y", "Nowy Sącz"}};
    for (const Nazwa& n : nazwy)
        EXPECT_EQ(KrotkaNazwaMiejsca(QString::fromUtf8(n.nazwa)), QString::fromUtf8(n.krotka)) << n.nazwa;
    TMapa m;
    EXPECT_EQ(NajwiekszaLiczba(m), 1);
    m.Punkty = {Punkt(1, "a", 0, 0, 4), Punkt(2, "b", 0, 0, 1)};
    EXPECT_EQ(NajwiekszaLiczba(m), 4);
    EXPECT_DOUBLE_EQ(PromienPunktu(m.Punkty[0], 4), 18);
    EXPECT_DOUBLE_EQ(PromienPunktu(m.Punkty[1], 4), 11.5);
    EXPECT_DOUBLE_EQ(SzerokoscTekstu("abcde", 12), 37.2);
}

TEST(MapyWidok, OknoKonturu)
{
    TMapa pusta;
    const TWidokMapy domyslny = UstawWidok(pusta);
    EXPECT_NEAR((domyslny.Pld + domyslny.Pln) / 2, 52, 1e-9);
    EXPECT_NEAR((domyslny.Zach + domyslny.Wsch) / 2, 19.25, 1e-9);

    TMapa jeden;
    jeden.Punkty = {Punkt(1, "a", 50, 20, 1)};
    const TWidokMapy w = UstawWidok(jeden);
    EXPECT_NEAR(w.Pln - w.Pld, 3, 1e-9);
    EXPECT_NEAR((w.Pld + w.Pln) / 2, 50, 1e-9);
    EXPECT_NEAR((w.Zach + w.Wsch) / 2, 20, 1e-9);
    // The window fills the canvas exactly.
    EXPECT_NEAR((w.Wsch - w.Zach) * w.Skala, 1100, 1e-6);
    EXPECT_NEAR((w.Pln - w.Pld) * w.Skala / w.Cos, 760, 1e-6);

    TMapa biegun;
    biegun.Punkty = {Punkt(1, "a", 89.9, 0, 1)};
    EXPECT_DOUBLE_EQ(UstawWidok(biegun).Cos, 0.2);
}

TEST(MapyWidok, KrokSiatki)
{
    struct Przypadek {
        const char* nazwa;
        double szerokosc;
        const char* etykieta; // the second meridian's label
    };
    const Przypadek przypadki[] = {
        {"sto stopni", 100, ">10&#176;<"},
        {"dwadzieścia stopni", 20, ">2&#176;<"},
        {"dziesięć stopni", 10, ">1&#176;<"},
    };
    for (const Przypadek& p : przypadki) {
        TWidokMapy w;
        w.Zach = 0;
        w.Wsch = p.szerokosc;
        w.Pld = 40;
        w.Pln = 41;
        w.Skala = 1100 / p.szerokosc;
        w.Cos = 1;
        const QString s = SiatkaWspolrzednych(w);
        const QRegularExpression etykiety(R"(<text class="sn" x="\d+" y="756">(-?\d+)&#176;)");
        QStringList poludniki;
        for (auto it = etykiety.globalMatch(s); it.hasNext();)
            poludniki << it.next().captured(1);
        ASSERT_GE(poludniki.size(), 2) << p.nazwa;
        EXPECT_EQ(poludniki[0], "0") << p.nazwa;
        EXPECT_TRUE(s.contains(QString::fromLatin1(p.etykieta))) << p.nazwa;
    }
}

TEST_F(MapyStronyTest, KluczNazwyKrajuWJezykuNapisow)
{
    struct Przypadek {
        const char* jezyk;
        const char* klucz;
        const char* nazwa;
    };
    const Przypadek przypadki[] = {
        {"uk", "NAME_UK", "ПОЛЬЩА"}, {"be", "NAME_RU", "ПОЛЬША"}, {"de", "NAME_DE", "POLAND"}, // no NAME_DE: NAME
    };
    Kontury(R"({"type":"FeatureCollection","features":[{"type":"Feature",
        "properties":{"NAME":"Poland","NAME_UK":"Польща","NAME_RU":"Польша","LABEL_X":19.4,"LABEL_Y":52.1},
        "geometry":{"type":"Polygon","coordinates":[[[14.1,49.0],[24.1,49.0],[24.1,54.8],[14.1,54.8],[14.1,49.0]]]}}]})");
    for (const Przypadek& p : przypadki) {
        UstawJezykTestowy(QString::fromLatin1(p.jezyk), QString());
        EXPECT_EQ(KluczNazwyKraju(), p.klucz) << p.jezyk;
        TMapa m;
        const QString strona = StronaKonturowa(m, katalog_.Sciezka());
        EXPECT_TRUE(
            strona.contains(QStringLiteral("<text class=\"kn\"")) && strona.contains(QString::fromUtf8(p.nazwa)))
            << p.jezyk;
    }
}

TEST_F(MapyStronyTest, KonturyZaOknemPomijane)
{
    Kontury(R"({"type":"FeatureCollection","features":[
        {"type":"Feature","properties":{"NAME":"Daleko"},"geometry":{"type":"Polygon",
         "coordinates":[[[100,10],[101,10],[101,11],[100,10]]]}},
        {"type":"Feature","properties":{"NAME":"Punkt"},"geometry":{"type":"Point","coordinates":[19,52]}},
        {"type":"Feature","properties":{"NAME":"Wyspy"},"geometry":{"type":"MultiPolygon","coordinates":[
          [[[18,51],[18.00001,51],[19,52],[18,51]]],[[[20,50],[21,50],[21,51],[20,50]]]]}}]})");
    const QString s = StronaKonturowa(TMapa(), katalog_.Sciezka());
    EXPECT_FALSE(s.contains("Daleko"));
    EXPECT_FALSE(s.contains("<title>Punkt"));
    // Both islands in one path, a point closer than 0.7 pixels dropped.
    const QRegularExpression sciezka(R"re(<path class="k" d="([^"]*)"><title>Wyspy</title>)re");
    const QString d = sciezka.match(s).captured(1);
    EXPECT_EQ(d.count('M'), 2) << d.toStdString();
    EXPECT_EQ(d.count('L'), 5) << d.toStdString();
    EXPECT_EQ(d.count('Z'), 2);
}

TEST_F(MapyStronyTest, ZleKonturyToBladINicNieZapisane)
{
    for (const QByteArray& zle :
        {QByteArray("{\"features\": [ nie json"), QByteArray(R"({"features":[{"type":"Feature","properties":{}}]})")}) {
        Kontury(zle);
        EXPECT_THROW(ZapiszMape(TMapa(), katalog_.Sciezka(), "mapa_urodzen", true), EKroMapy) << zle.constData();
        EXPECT_FALSE(QFile::exists(katalog_.Sciezka("export/mapy/mapa_urodzen.html")));
    }
    // Without the file the map has no outlines but is written.
    QFile::remove(katalog_.Sciezka("modules/mapy/kontury_panstw.geojson"));
    const QString s = Czytaj(ZapiszMape(TMapa(), katalog_.Sciezka(), "mapa_urodzen", true));
    EXPECT_FALSE(s.contains("class=\"k\""));
    EXPECT_TRUE(s.contains("class=\"s\""));
}

TEST_F(MapyStronyTest, LimityWierszy)
{
    ASSERT_TRUE(ZLeafletem());
    TMapa m;
    m.Punkty = {Punkt(1, "Kraków", 50, 20, 45, 45)};
    const QString tabela = StronaLeaflet(m, katalog_.Sciezka()).section("<table>", 1);
    EXPECT_TRUE(tabela.contains("wiersz 40<br>... i 5 więcej</td>"));
    EXPECT_FALSE(tabela.contains("wiersz 41"));
    const QString dane = StronaLeaflet(m, katalog_.Sciezka()).section("var P=", 1).section("var osm", 0, 0);
    // The script string holds the markup of the popup with "<" and ">" escaped.
    EXPECT_TRUE(dane.contains("\\u003cbr\\u003ewiersz 30\\u003cbr\\u003e... i 15 więcej\"}")) << dane.toStdString();
    EXPECT_FALSE(dane.contains("wiersz 31"));
    const QString svg = StronaKonturowa(m, katalog_.Sciezka()).section("<svg", 1).section("</svg>", 0, 0);
    EXPECT_TRUE(svg.contains("wiersz 20</title>"));
    EXPECT_FALSE(svg.contains("wiersz 21"));
    EXPECT_FALSE(svg.contains("więcej"));
}

TEST_F(MapyStronyTest, KolejnoscIEtykietyPunktowKonturu)
{
    TMapa m;
    // Equal counts keep their order; the point of 10 is drawn first. The
    // eastern point's label does not fit on the right and goes left.
    m.Punkty = {Punkt(1, "Pierwszy", 50, 19, 1), Punkt(2, "Drugi", 51, 20, 1), Punkt(3, "Duży", 50.5, 19.5, 10),
        Punkt(4, "Wschodni kraniec świata", 50.5, 30, 1)};
    const QString s = StronaKonturowa(m, katalog_.Sciezka());
    const QRegularExpression kola(R"re(<circle class="p"[^>]*><title>([^\n<]*))re");
    QStringList kolejnosc;
    for (auto it = kola.globalMatch(s); it.hasNext();)
        kolejnosc << it.next().captured(1);
    EXPECT_EQ(kolejnosc, QStringList({"Duży", "Pierwszy", "Drugi", "Wschodni kraniec świata"}));
    EXPECT_TRUE(s.contains(QRegularExpression(R"re(<text class="pn" x="\d+" y="\d+" text-anchor="end">Wschodni)re")));
    EXPECT_TRUE(s.contains(QRegularExpression(R"re(<text class="pn" x="\d+" y="\d+">Pierwszy)re")));
}

TEST_F(MapyStronyTest, BezLeafletuRadaMapyKonturowej)
{
    const QString s = StronaLeaflet(Trasa(), katalog_.Sciezka());
    EXPECT_FALSE(s.contains("<script"));
    EXPECT_TRUE(s.contains("<p class=\"braki\"><b>Brak biblioteki map (modules\\mapy\\leaflet\\leaflet.js).</b> "
                           "Wybierz mapę konturową.</p>"));
}

TEST_F(MapyStronyTest, ZapisPlikuIWyborPodkladu)
{
    ASSERT_TRUE(ZLeafletem());
    const QString plik = ZapiszMape(Trasa(), katalog_.Sciezka(), "mapa_wedrowek_7", false);
    EXPECT_EQ(QFileInfo(plik).absoluteFilePath(),
        QFileInfo(katalog_.Sciezka("export/mapy/mapa_wedrowek_7.html")).absoluteFilePath());
    QFile f(plik);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bajty = f.readAll();
    EXPECT_TRUE(bajty.startsWith("<!DOCTYPE html>\r\n<html lang=\"pl\">"));
    EXPECT_TRUE(bajty.endsWith("</body></html>\r\n"));
    EXPECT_EQ(bajty.count("\n"), bajty.count("\r\n")); // every line end CR LF, the library's too
    f.close();
    // A second map of the name replaces the first.
    TMapa inna;
    inna.Tytul = "Inna";
    ZapiszMape(inna, katalog_.Sciezka(), "mapa_wedrowek_7", true);
    EXPECT_TRUE(Czytaj(plik).contains("<title>Inna</title>"));
    for (const char* zla : {"", "../poza", "a/b", ".ukryta", "a\\b"})
        EXPECT_THROW(ZapiszMape(inna, katalog_.Sciezka(), zla, true), EKroMapy) << zla;

    TRodzinaTestowa rodzina;
    struct Przypadek {
        const char* wartosc;
        bool kontur;
    };
    for (const Przypadek& p :
        {Przypadek {"kontur", true}, Przypadek {"osm", false}, Przypadek {"Kontur", false}, Przypadek {"", false}}) {
        ZapiszUstawienieRodziny(&rodzina.db_, KluczeRodziny::MapyPodklad, p.wartosc);
        EXPECT_EQ(MapaKonturowa(rodzina.db_), p.kontur) << p.wartosc;
    }
}

TEST_F(MapyStronyTest, StronaInteraktywnaWPrzegladarce)
{
    WYMAGAJ_PRZEGLADARKI();
    if (!ZLeafletem()) {
        if (WCi())
            FAIL() << "libjs-leaflet is missing: ./kro installs it";
        GTEST_SKIP() << "libjs-leaflet is not installed";
    }
    const TStronaWPrzegladarce t
        = OtworzWPrzegladarce(ZapiszMape(Trasa(), katalog_.Sciezka(), "mapa_wedrowek_1", false), kSprawdzLeaflet);
    ASSERT_TRUE(t.Blad.isEmpty()) << t.Blad.toStdString();
    const QJsonObject& w = t.Wynik;
    EXPECT_EQ(Lista(w["bledy"]), QStringList()) << "script errors";
    EXPECT_EQ(w["wyjatek"].toString(), "");
    EXPECT_EQ(w["L"].toString(), "object");
    EXPECT_TRUE(w["mapa"].toBool());
    EXPECT_EQ(w["skrypty"].toInt(), 4) << "the page's two scripts and the test's two, no more";
    EXPECT_EQ(w["kola"].toInt(), 4) << "three circle markers and the route's line";
    EXPECT_EQ(w["linie"].toInt(), 1);
    EXPECT_EQ(Lista(w["numery"]), QStringList({"1→2", "2→3"}));
    const QString nazwa = QString(kZlaNazwa).replace('\n', ' ');
    const QStringList dymki = Lista(w["dymki"]);
    ASSERT_EQ(dymki.size(), 3);
    EXPECT_EQ(dymki[0].simplified(), ("1. " + kZlaNazwa + " wiersz 1 1900: ślub </script> \"a\"").simplified());
    EXPECT_EQ(Lista(w["podpowiedzi"]).value(0).simplified(), ("1. " + nazwa).simplified());
    EXPECT_EQ(Lista(w["podpowiedzi"]).value(2), "3. Kraków, małopolskie");
    const QStringList komorki = Lista(w["komorki"]);
    ASSERT_GE(komorki.size(), 4);
    EXPECT_EQ(komorki[1].simplified(), nazwa.simplified());
    EXPECT_TRUE(w["braki"].toString().contains("Lwów <b> (1)"));
    EXPECT_EQ(w["tytul"].toString().simplified(), ("Wędrówki - " + nazwa).simplified());
}

TEST_F(MapyStronyTest, StronaBezPunktowIJedenPunktWPrzegladarce)
{
    WYMAGAJ_PRZEGLADARKI();
    if (!ZLeafletem()) {
        if (WCi())
            FAIL() << "libjs-leaflet is missing: ./kro installs it";
        GTEST_SKIP() << "libjs-leaflet is not installed";
    }
    struct Przypadek {
        const char* nazwa;
        TPunktyMapy punkty;
        int zoom;
        int kola;
    };
    const Przypadek przypadki[] = {
        {.nazwa = "bez punktów", .punkty = {}, .zoom = 6, .kola = 0},
        {.nazwa = "jeden punkt", .punkty = {Punkt(1, "Kraków", 50.06, 19.94, 1)}, .zoom = 10, .kola = 1},
    };
    for (const Przypadek& p : przypadki) {
        TMapa m;
        m.Tytul = "Miejsca urodzenia";
        m.Punkty = p.punkty;
        const TStronaWPrzegladarce t
            = OtworzWPrzegladarce(ZapiszMape(m, katalog_.Sciezka(), "mapa_urodzen", false), kSprawdzLeaflet);
        ASSERT_TRUE(t.Blad.isEmpty()) << p.nazwa << ": " << t.Blad.toStdString();
        EXPECT_EQ(Lista(t.Wynik["bledy"]), QStringList()) << p.nazwa;
        EXPECT_EQ(t.Wynik["zoom"].toInt(), p.zoom) << p.nazwa;
        EXPECT_EQ(t.Wynik["kola"].toInt(), p.kola) << p.nazwa;
        EXPECT_EQ(Lista(t.Wynik["numery"]), QStringList()) << p.nazwa;
    }
}

TEST_F(MapyStronyTest, StronaKonturowaWPrzegladarce)
{
    WYMAGAJ_PRZEGLADARKI();
    Kontury(R"({"type":"FeatureCollection","features":[{"type":"Feature",
        "properties":{"NAME":"Poland </text></svg><script>alert(1)</script>","LABEL_X":19.4,"LABEL_Y":52.1},
        "geometry":{"type":"Polygon","coordinates":[[[14.1,49.0],[24.1,49.0],[24.1,54.8],[14.1,54.8],[14.1,49.0]]]}}]})");
    const TStronaWPrzegladarce t = OtworzWPrzegladarce(ZapiszMape(Trasa(), katalog_.Sciezka(), "mapa_wedrowek_1", true),
        R"(
        w.skrypty = document.scripts.length;
        w.kola = [].map.call(document.querySelectorAll('svg circle.p title'), function(e) { return e.textContent; });
        w.etykiety = [].map.call(document.querySelectorAll('svg text.pn'), function(e) { return e.textContent; });
        w.kontury = [].map.call(document.querySelectorAll('svg path.k title'), function(e) { return e.textContent; });
        w.strzalki = document.querySelectorAll('svg line.t').length;
        var r = document.querySelector('svg').getBoundingClientRect(); w.szerokosc = r.width;
        )");
    ASSERT_TRUE(t.Blad.isEmpty()) << t.Blad.toStdString();
    const QJsonObject& w = t.Wynik;
    EXPECT_EQ(Lista(w["bledy"]), QStringList());
    EXPECT_EQ(w["skrypty"].toInt(), 2) << "only the test's own scripts";
    const QStringList kola = Lista(w["kola"]);
    ASSERT_EQ(kola.size(), 3);
    EXPECT_EQ(kola[0], kZlaNazwa + "\nwiersz 1\n1900: ślub </script> \"a\""); // CR LF read as LF
    EXPECT_EQ(Lista(w["kontury"]), QStringList({"Poland </text></svg><script>alert(1)</script>"}));
    EXPECT_EQ(w["strzalki"].toInt(), 2);
    EXPECT_GT(w["szerokosc"].toDouble(), 100);
    EXPECT_TRUE(Lista(w["etykiety"]).contains("2. Warszawa"));
}
