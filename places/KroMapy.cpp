/*
 * Turns places stored with family events into a self-contained HTML map page. The Mapa...
 * functions query the database and fill a TMapa: a row with both coordinates becomes or joins a
 * point, a row without them goes to a separate list of names shown under the map. The page
 * builders then draw that TMapa either as an interactive Leaflet page or as a fixed SVG over
 * country outlines, both followed by the same list and table. ZapiszMape is the last step: it
 * builds the page and writes it under export/mapy. The order of Punkty matters throughout, because
 * route numbers, route lines and table rows follow it.
 */
#include "places/KroMapy.h"

#include "app/KroJezyk.h"
#include "app/KroNapisy.h"
#include "core/KroAscii.h"
#include "core/KroBladZapisu.h"
#include "core/KroDb.h"
#include "core/KroQuery.h"
#include "core/KroUstawieniaRodziny.h"
#include "core/KroZycie.h"
#include "persons/KroFormyOsoby.h"
#include "places/KroParafie.h"

#include <QCollator>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

#include <algorithm>
#include <cmath>

namespace {

const TNapis rsBezNazwiska("kromapy.rsbeznazwiska", "(bez nazwiska)");
const TNapis rsTytulUrodzen("kromapy.rstytulurodzen", "Miejsca urodzenia");
const TNapis rsTytulUrodzenRodu("kromapy.rstytulurodzenrodu", "Miejsca urodzenia - ród %s");
const TNapis rsZyjacaUkryta("kromapy.rszyjacaukryta", "osoba żyjąca - dane ukryte");
const TNapis rsUrodzonyRok("kromapy.rsurodzonyrok", "%s (ur. %s)");
const TNapis rsPodtytulUrodzen("kromapy.rspodtytulurodzen", "Miejscowości na mapie: %d, urodzonych w nich osób: %d");
const TNapis rsUkrytychZyjacych("kromapy.rsukrytychzyjacych", ", w tym osób żyjących z ukrytymi danymi: %d");
const TNapis rsTytulWedrowek("kromapy.rstytulwedrowek", "Wędrówki - %s");
const TNapis rsPodtytulWedrowek("kromapy.rspodtytulwedrowek", "Przystanków na mapie: %d");
const TNapis rsTytulParafii("kromapy.rstytulparafii", "Parafie i urzędy - skąd pochodzą akty");
const TNapis rsPodtytulParafii("kromapy.rspodtytulparafii", "Miejscowości z aktami: %d");
const TNapis rsTytulZasiegu("kromapy.rstytulzasiegu", "Zasięg parafii %s");
const TNapis rsTytulZasieguRok("kromapy.rstytulzasiegurok", "Zasięg parafii %s w roku %d");
const TNapis rsSiedzibaParafii("kromapy.rssiedzibaparafii", "siedziba parafii");
const TNapis rsPodtytulZasiegu("kromapy.rspodtytulzasiegu", "Miejscowości na mapie: %d");
const TNapis rsBezWspolrzednych("kromapy.rsbezwspolrzednych", "Bez współrzędnych - nie ma ich na mapie (%d):");
const TNapis rsGdzieWspolrzedne("kromapy.rsgdziewspolrzedne",
    "Współrzędne wpiszesz w programie: Archiwum → Miejsca (albo Mapy → Miejsca bez współrzędnych).");
const TNapis rsKolNr("kromapy.rskolnr", "Nr");
const TNapis rsKolMiejsce("kromapy.rskolmiejsce", "Miejsce");
const TNapis rsKolIle("kromapy.rskolile", "Ile");
const TNapis rsKolSzczegoly("kromapy.rskolszczegoly", "Szczegóły");
const TNapis rsIWiecej("kromapy.rsiwiecej", "... i %d więcej");
const TNapis rsPodkladOsm("kromapy.rspodkladosm",
    "podkład: OpenStreetMap (wymaga internetu; bez sieci wybierz w programie Mapy → mapa konturowa)");
const TNapis rsPodkladKontur("kromapy.rspodkladkontur",
    "mapa konturowa (bez internetu; kontury państw: Natural Earth, dzisiejsze granice). Najedź na punkt, żeby "
    "zobaczyć szczegóły.");
// The two attribution texts hold HTML entities such as &copy; on purpose: StronaLeaflet passes
// them through TekstJs but not TekstHtml, so they reach the page as markup. A translation has to
// stay valid HTML.
const TNapis rsAtrybucjaOsm("kromapy.rsatrybucjaosm", "&copy; współtwórcy OpenStreetMap, kafelki OSM France / HOT");
const TNapis rsAtrybucjaTopo(
    "kromapy.rsatrybucjatopo", "&copy; współtwórcy OpenStreetMap, SRTM, styl &copy; OpenTopoMap (CC-BY-SA)");
const TNapis rsWarstwaTopo("kromapy.rswarstwatopo", "OpenTopoMap - rzeźba terenu");
const TNapis rsBrakLeaflet("kromapy.rsbrakleaflet", "Brak biblioteki map (modules\\mapy\\leaflet\\leaflet.js).");
const TNapis rsWybierzKontur("kromapy.rswybierzkontur", "Wybierz mapę konturową.");
const TNapis rsZleKontury("kromapy.rszlekontury", "Nie można odczytać konturów państw z pliku %s: %s");
const TNapis rsZlyObiekt("kromapy.rszlyobiekt", "obiekt %d nie ma geometrii albo właściwości");
const TNapis rsZlaNazwaMapy("kromapy.rszlanazwamapy", "Niedozwolona nazwa pliku mapy: „%s\".");
const TNapis rsNieZapisano("kromapy.rsniezapisano", "Nie można zapisać mapy %s: %s");

// The tile servers of the interactive page.
const char* const kKafelkiOsm = "https://{s}.tile.openstreetmap.fr/hot/{z}/{x}/{y}.png";
const char* const kKafelkiTopo = "https://{s}.tile.opentopomap.org/{z}/{x}/{y}.png";

// The SVG canvas of the contour page.
constexpr double kSzer = 1100;
// The same size stands as plain numbers elsewhere: the viewBox "0 0 1100 760", the grid label row
// at y 756 and the label limits 1096 and 744. A change of the canvas has to reach those places as
// well.
constexpr double kWys = 760;

// A place text that holds more than blanks and line breaks.
const QString kMaMiejsce = QStringLiteral(
    "(e.place_id IS NOT NULL OR TRIM(COALESCE(e.place_text, ''), ' ' || char(9) || char(10) || char(13)) <> '')");
// The place's name, else the event's own place text.
const QString kNazwaMiejsca = QStringLiteral("COALESCE(p.name, e.place_text, '')");

// A point found or added for a row with coordinates, its count raised by
// ile and the line added when not empty.
void DodajDoPunktu(TMapa& mapa, qint64 id, const QString& nazwa, double szer, double dl, int ile, const QString& linia)
{
    // DodajPunkt may append and so move the elements, therefore it returns an index and the
    // reference is taken afterwards. The reference is good until the next append.
    TPunktMapy& p = mapa.Punkty[mapa.DodajPunkt(id, nazwa, szer, dl)];
    p.Liczba += ile;
    if (!linia.isEmpty())
        p.Wiersze.append(linia);
}

// Adds up the counts of the drawn points; events whose place has no coordinates are not part of
// the sum.
int SumaLiczb(const TMapa& mapa)
{
    int suma = 0;
    for (const TPunktMapy& p : mapa.Punkty)
        suma += p.Liczba;
    return suma;
}

// A place of the parish extent map: drawn when it has both coordinates.
void DodajMiejsceZasiegu(TKroDb& db, TMapa& mapa, qint64 id, const QString& nazwa, const QString& linia)
{
    // A place that is not in the table is treated like one with a missing coordinate: its name
    // goes to the list under the map. The name comes from the caller, so this query needs the
    // coordinates alone.
    auto w = db.Wiersze(QStringLiteral("SELECT lat, lon FROM place WHERE id = ?"), {ParamLiczba(id)});
    if (w->KoniecWierszy || w->PoleNr(0).CzyNull() || w->PoleNr(1).CzyNull()) {
        mapa.DodajBezWspolrzednych(nazwa);
        return;
    }
    DodajDoPunktu(mapa, id, nazwa, w->PoleNr(0).JakoUlamek(), w->PoleNr(1).JakoUlamek(), 1, linia);
}

// A number with at most miejsc decimals, no trailing zeros, "." always.
QString Liczba(double x, int miejsc)
{
    // Formats in fixed notation and then strips zeros from the end: 52.500000 gives "52.5" and
    // 14.0 gives "14". Stripping is limited to texts with a point, otherwise 100 with no decimals
    // would shrink to "1".
    QString t = QString::number(x, 'f', miejsc);
    if (t.contains(QLatin1Char('.'))) {
        while (t.endsWith(QLatin1Char('0')))
            t.chop(1);
        if (t.endsWith(QLatin1Char('.')))
            t.chop(1);
    }
    // A small negative value rounds to a signed zero: -0.04 with one decimal is "-0.0", stripped
    // to "-0", and written as "0".
    if (t == QLatin1String("-0"))
        t = QStringLiteral("0");
    return t;
}
QString L1(double x)
{
    return Liczba(x, 1);
}
QString L0(double x)
{
    return Liczba(x, 0);
}

// The head element is left open, so that the caller can add more to it and must write
// "</head><body>" itself. The title is escaped here, while styl goes in as it is and has to be
// finished CSS.
QString NaglowekStrony(const TMapa& mapa, const QString& styl)
{
    return QStringLiteral("<!DOCTYPE html>\n<html lang=\"") + TekstHtml(JezykNapisow())
        + QStringLiteral("\"><head><meta charset=\"utf-8\"><title>") + TekstHtml(mapa.Tytul)
        + QStringLiteral("</title>\n<style>body{font-family:Segoe UI,Arial,sans-serif;margin:0;"
                         "background:#faf8f3;color:#2d2a24}h1{font-size:20px;margin:14px 18px 2px}"
                         ".pod{margin:0 18px 10px;color:#6b6457;font-size:13px}"
                         ".braki{margin:12px 18px 24px;font-size:13px}"
                         ".braki b{color:#8a3b12}"
                         "table{border-collapse:collapse;margin:8px 18px;font-size:13px;"
                         "width:calc(100% - 36px)}"
                         "td,th{border-bottom:1px solid #e3ddcf;padding:3px 10px;text-align:left;"
                         "vertical-align:top}")
        + styl + QStringLiteral("</style>\n");
}

// Sorts a copy, since the map is const, by the collator's alphabetical order without regard to
// case. The number in the heading counts different names; the number in brackets after a name
// tells how many times it was added. An empty list gives no block at all.
QString ListaBezWspolrzednych(const TMapa& mapa)
{
    if (mapa.BezWspolrzednych.isEmpty())
        return QString();
    QList<TMiejsceBezWspolrzednych> lista = mapa.BezWspolrzednych;
    QCollator c;
    c.setCaseSensitivity(Qt::CaseInsensitive);
    std::stable_sort(
        lista.begin(), lista.end(), [&](const TMiejsceBezWspolrzednych& a, const TMiejsceBezWspolrzednych& b) {
            return c.compare(a.Nazwa, b.Nazwa) < 0;
        });
    QStringList wpisy;
    for (const TMiejsceBezWspolrzednych& m : lista)
        wpisy << TekstHtml(m.Nazwa) + QStringLiteral(" (") + QString::number(m.Liczba) + QLatin1Char(')');
    return QStringLiteral("<div class=\"braki\"><b>") + TekstHtml(Formatuj(rsBezWspolrzednych, {int(lista.size())}))
        + QStringLiteral("</b> ") + wpisy.join(QStringLiteral(", ")) + QStringLiteral(".<br>")
        + TekstHtml(rsGdzieWspolrzedne) + QStringLiteral("</div>\n");
}

// The escaped detail lines joined by "<br>", at most ile of them, and a
// remark with the number left out.
QString Szczegoly(const TPunktMapy& p, int ile, bool wiodacyBr)
{
    // With wiodacyBr the first line gets a "<br>" too, which the popup needs because the place
    // name stands before it; a table cell starts straight with the text. For 45 lines and a limit
    // of 40 the result ends with "... i 5 więcej".
    QString wynik;
    const int n = std::min<int>(ile, int(p.Wiersze.size()));
    for (int i = 0; i < n; ++i) {
        if (wiodacyBr || i > 0)
            wynik += QStringLiteral("<br>");
        wynik += TekstHtml(p.Wiersze[i]);
    }
    if (p.Wiersze.size() > ile)
        wynik += QStringLiteral("<br>") + TekstHtml(Formatuj(rsIWiecej, {int(p.Wiersze.size()) - ile}));
    return wynik;
}

// The number column appears for a route alone. Its value is the position in Punkty plus one, the
// same number that both kinds of page put beside the point, so the rows must stay in that order.
QString TabelaPunktow(const TMapa& mapa)
{
    QString t = QStringLiteral("<table><tr>");
    if (mapa.Trasa)
        t += QStringLiteral("<th>") + TekstHtml(rsKolNr) + QStringLiteral("</th>");
    t += QStringLiteral("<th>") + TekstHtml(rsKolMiejsce) + QStringLiteral("</th><th>") + TekstHtml(rsKolIle)
        + QStringLiteral("</th><th>") + TekstHtml(rsKolSzczegoly) + QStringLiteral("</th></tr>\n");
    for (int i = 0; i < mapa.Punkty.size(); ++i) {
        const TPunktMapy& p = mapa.Punkty[i];
        t += QStringLiteral("<tr>");
        if (mapa.Trasa)
            t += QStringLiteral("<td>") + QString::number(i + 1) + QStringLiteral("</td>");
        t += QStringLiteral("<td>") + TekstHtml(p.Nazwa) + QStringLiteral("</td><td>") + QString::number(p.Liczba)
            + QStringLiteral("</td><td>") + Szczegoly(p, 40, false) + QStringLiteral("</td></tr>\n");
    }
    return t + QStringLiteral("</table>\n");
}

// A file that cannot be opened gives an empty text instead of an error; StronaLeaflet relies on
// this to show a message in place of the map.
QString CzytajModul(const QString& sciezka)
{
    QFile f(sciezka);
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(f.readAll());
}

// A rectangle in SVG pixels. The y axis grows downwards, so Gora is the smaller number and Dol the
// larger one.
struct TRamka {
    double Lewo, Gora, Prawo, Dol;
};
using TRamki = QVector<TRamka>;

// Boxes overlap when they share interior area; touching edges do not count.
bool Zachodzi(const TRamka& a, const TRamki& inne)
{
    // The comparisons are strict, so a box ending at x = 100 and another starting at x = 100 may
    // stand side by side. The check is linear, as the number of labels on one canvas is small.
    for (const TRamka& b : inne)
        if (a.Lewo < b.Prawo && b.Lewo < a.Prawo && a.Gora < b.Dol && b.Gora < a.Dol)
            return true;
    return false;
}

// Pixels from the left edge: degrees of longitude east of the window's western edge times the
// scale.
double RzutX(const TWidokMapy& w, double dl)
{
    return (dl - w.Zach) * w.Skala;
}
// Pixels from the top edge, hence north minus latitude. Division by Cos makes a degree of latitude
// taller than a degree of longitude, as it is on the ground: at 60 degrees, where Cos is 0.5, it
// is twice as tall.
double RzutY(const TWidokMapy& w, double szer)
{
    return (w.Pln - szer) * w.Skala / w.Cos;
}

// The path data of one ring of [longitude, latitude] pairs, empty when the
// ring lies wholly outside the window; written points widen the box.
QString SciezkaPierscienia(const TWidokMapy& w, const QJsonArray& pierscien, TRamka& ramka, bool& pusta)
{
    // Two points or fewer enclose no area, so such a ring is skipped.
    if (pierscien.size() <= 2)
        return QString();
    double minS = 1e9, maxS = -1e9, minD = 1e9, maxD = -1e9;
    for (const QJsonValue& para : pierscien) {
        const QJsonArray a = para.toArray();
        const double d = a.at(0).toDouble();
        const double sz = a.at(1).toDouble();
        minD = std::min(minD, d);
        maxD = std::max(maxD, d);
        minS = std::min(minS, sz);
        maxS = std::max(maxS, sz);
    }
    // The ring's bounding box is tested, not its single points. A country that surrounds the
    // window with no vertex inside it is therefore still drawn.
    if (maxS < w.Pld || minS > w.Pln || maxD < w.Zach || minD > w.Wsch)
        return QString();
    QString t;
    double ox = 0, oy = 0;
    bool pierwszy = true;
    for (const QJsonValue& para : pierscien) {
        const QJsonArray a = para.toArray();
        const double x = RzutX(w, a.at(0).toDouble());
        const double y = RzutY(w, a.at(1).toDouble());
        // A point nearer than 0.7 pixel on both axes to the last written one is dropped, which
        // keeps the page small. The distance is measured from the written point, not the previous
        // one, so a long run of tiny steps still yields a new point once it has gone far enough.
        if (!pierwszy && std::abs(x - ox) < 0.7 && std::abs(y - oy) < 0.7)
            continue;
        t += (pierwszy ? QStringLiteral("M") : QStringLiteral("L")) + L1(x) + QLatin1Char(' ') + L1(y);
        pierwszy = false;
        ox = x;
        oy = y;
        // The path keeps the true coordinates and leaves clipping to the SVG, but the box takes
        // them clamped to the canvas. It thus measures the part of the country that can be seen,
        // and this decides later whether a name fits.
        const double cx = std::clamp(x, 0.0, kSzer);
        const double cy = std::clamp(y, 0.0, kWys);
        // While pusta is true the box holds no real point and is overwritten, not widened. The
        // flag and the box are carried over from ring to ring, so that all the rings of one
        // country share one box.
        if (pusta)
            ramka = {cx, cy, cx, cy};
        else
            ramka = {
                std::min(ramka.Lewo, cx), std::min(ramka.Gora, cy), std::max(ramka.Prawo, cx), std::max(ramka.Dol, cy)};
        pusta = false;
    }
    return t + QStringLiteral("Z");
}

} // namespace

// On a route a point is reused only when it is the last one, so a return to an earlier place is a
// new stop: places A, A, B, A give three points. On the other maps there is one point per place
// id, and the name and coordinates from the first call stay.
int TMapa::DodajPunkt(qint64 idMiejsca, const QString& nazwa, double szer, double dl)
{
    if (Trasa) {
        if (!Punkty.isEmpty() && Punkty.last().IdMiejsca == idMiejsca)
            return int(Punkty.size()) - 1;
    } else {
        // Punkty can be changed without this method, so a difference in size makes the index stale
        // and it is built anew from the list.
        if (indeksPunktow_.size() != Punkty.size()) {
            indeksPunktow_.clear();
            for (int i = 0; i < Punkty.size(); ++i)
                indeksPunktow_.insert(Punkty[i].IdMiejsca, i);
        }
        const auto i = indeksPunktow_.constFind(idMiejsca);
        // The id is compared again because the sizes may agree although the list was changed. If
        // they do not match, the code goes on and appends a new point.
        if (i != indeksPunktow_.constEnd() && Punkty[i.value()].IdMiejsca == idMiejsca)
            return i.value();
    }
    TPunktMapy p;
    p.IdMiejsca = idMiejsca;
    p.Nazwa = nazwa;
    p.Szer = szer;
    p.Dl = dl;
    Punkty.append(p);
    // Keeps the index as long as the list, so that the next call need not rebuild it. A route does
    // not use the index.
    if (!Trasa)
        indeksPunktow_.insert(idMiejsca, int(Punkty.size()) - 1);
    return int(Punkty.size()) - 1;
}

// Names are trimmed and compared without regard to case, and the first spelling is the one shown:
// "Kraków" and then " kraków " give one entry with the count 2. A blank name is dropped, so an
// event with no place at all leaves no trace in the list.
void TMapa::DodajBezWspolrzednych(const QString& nazwa)
{
    const QString n = Przytnij(nazwa);
    if (n.isEmpty())
        return;
    // The same upkeep as for the points: a list changed from outside is noticed by its size, and
    // the name found through the index is compared again before its count is raised.
    if (indeksBezWspolrzednych_.size() != BezWspolrzednych.size()) {
        indeksBezWspolrzednych_.clear();
        for (int i = 0; i < BezWspolrzednych.size(); ++i)
            indeksBezWspolrzednych_.insert(BezWspolrzednych[i].Nazwa.toCaseFolded(), i);
    }
    const QString klucz = n.toCaseFolded();
    const auto i = indeksBezWspolrzednych_.constFind(klucz);
    if (i != indeksBezWspolrzednych_.constEnd()
        && BezWspolrzednych[i.value()].Nazwa.compare(n, Qt::CaseInsensitive) == 0) {
        ++BezWspolrzednych[i.value()].Liczba;
        return;
    }
    BezWspolrzednych.append({n, 1});
    indeksBezWspolrzednych_.insert(klucz, int(BezWspolrzednych.size()) - 1);
}

// Builds an SQL expression, not a value. The argument is pasted in as text: MapaUrodzen gives a
// column, MapaWedrowek a "?" for which it binds the id. When no name row is found, COALESCE falls
// back to the quoted substitute text. The alias nm_pok keeps clear of the aliases e, p and n used
// by the surrounding queries.
QString SqlNazwyOsoby(const QString& wyrazenieOsoby)
{
    return QStringLiteral("COALESCE((SELECT TRIM(nm_pok.given1 || ' ' || COALESCE(nm_pok.surname, '')) "
                          "FROM person_name nm_pok WHERE nm_pok.id = ")
        + SqlNazwyDoPokazania(wyrazenieOsoby) + QStringLiteral("), ") + CytujSql(rsBezNazwiska) + QStringLiteral(")");
}

// One row per birth event that is not rejected, each adding 1 to its place. Without a surname the
// map covers the whole family; ukryjZyjacych replaces the name and year of living persons but
// still counts them at their place.
TMapa MapaUrodzen(TKroDb& db, const QString& nazwisko, bool ukryjZyjacych)
{
    TMapa mapa;
    const QString rod = Przytnij(nazwisko);
    // The loop below reads the columns by position: 1 place id, 2 place name, 3 and 4 latitude and
    // longitude, 5 year, 6 person's name, 7 the living flag. A column added in the middle shifts
    // those numbers. The LEFT JOIN keeps events that have a place text but no place record; their
    // coordinates are NULL.
    QString sql = QStringLiteral("SELECT e.person_id, COALESCE(e.place_id, 0), ") + kNazwaMiejsca
        + QStringLiteral(", p.lat, p.lon, COALESCE(e.date_y, 0), ") + SqlNazwyOsoby(QStringLiteral("e.person_id"))
        + QStringLiteral(", CASE WHEN ") + WarunekZyjacych(QStringLiteral("e.person_id"))
        + QStringLiteral(" THEN 1 ELSE 0 END FROM v_zdarzenie e LEFT JOIN place p ON p.id = e.place_id "
                         "WHERE e.event_type = 'birth' AND e.person_id IS NOT NULL "
                         "AND COALESCE(e.fact_status, '') <> 'rejected'");
    TKroParamy parametry;
    if (rod.isEmpty())
        mapa.Tytul = rsTytulUrodzen;
    else {
        mapa.Tytul = Formatuj(rsTytulUrodzenRodu, {rod});
        // EXISTS, unlike a join, yields a birth once even when several names of the person match.
        // The surname is tested against two columns, so it is bound twice.
        sql += QStringLiteral(" AND EXISTS (SELECT 1 FROM person_name n WHERE n.person_id = e.person_id "
                              "AND (n.surname = ? OR n.maiden = ?))");
        parametry = {ParamTekst(rod), ParamTekst(rod)};
    }
    // Unknown years count as 0 and come first. The order also fixes the order of points and of the
    // lines within a point; the id settles ties, so that the page comes out the same each time.
    sql += QStringLiteral(" ORDER BY COALESCE(e.date_y, 0), e.id");
    int ukrytych = 0;
    for (auto w = db.Wiersze(sql, parametry); !w->KoniecWierszy; w->Dalej()) {
        const QString miejsce = w->PoleNr(2).JakoTekst();
        if (w->PoleNr(3).CzyNull() || w->PoleNr(4).CzyNull()) {
            mapa.DodajBezWspolrzednych(miejsce);
            continue;
        }
        QString linia;
        const int rok = w->PoleNr(5).JakoLiczba();
        // Checked after the coordinates, so ukrytych counts just the hidden persons who are on the
        // map. The subtitle says "w tym", and its number has to be a part of the sum before it.
        if (ukryjZyjacych && w->PoleNr(7).JakoLiczba() == 1) {
            linia = rsZyjacaUkryta;
            ++ukrytych;
        } else {
            linia = w->PoleNr(6).JakoTekst();
            // Year 0 stands for an unknown one and adds nothing; with 1850 the line becomes the
            // name followed by "(ur. 1850)".
            if (rok >= 1)
                linia = Formatuj(rsUrodzonyRok, {linia, QString::number(rok)});
        }
        DodajDoPunktu(
            mapa, w->PoleNr(1).JakoLiczba64(), miejsce, w->PoleNr(3).JakoUlamek(), w->PoleNr(4).JakoUlamek(), 1, linia);
    }
    mapa.Podtytul = Formatuj(rsPodtytulUrodzen, {int(mapa.Punkty.size()), SumaLiczb(mapa)});
    if (ukrytych > 0)
        mapa.Podtytul += Formatuj(rsUkrytychZyjacych, {ukrytych});
    return mapa;
}

// Collects the person's own events and those of the unions in which the person is a partner, in
// order of date, so that consecutive points form a route.
TMapa MapaWedrowek(TKroDb& db, qint64 idOsoby)
{
    TMapa mapa;
    // Has to be set before the first point is added, because DodajPunkt decides by it whether a
    // repeated place is a new stop.
    mapa.Trasa = true;
    mapa.Tytul = Formatuj(rsTytulWedrowek,
        {db.TekstZ(QStringLiteral("SELECT ") + SqlNazwyOsoby(QStringLiteral("?")), {ParamLiczba(idOsoby)})});
    // The condition kMaMiejsce leaves out events with neither a place record nor a place text.
    // Events without a sorting date get 99999999 and so end up at the end of the route. The
    // person's id is bound twice, once for each half of the OR.
    const QString sql = QStringLiteral("SELECT e.event_type, COALESCE(e.place_id, 0), ") + kNazwaMiejsca
        + QStringLiteral(", p.lat, p.lon, COALESCE(e.date_y, 0), COALESCE(e.date_y2, 0), "
                         "COALESCE(e.description, '') FROM v_zdarzenie e LEFT JOIN place p ON p.id = e.place_id "
                         "WHERE (e.person_id = ? OR e.union_id IN "
                         "(SELECT union_id FROM union_partner WHERE person_id = ?)) "
                         "AND COALESCE(e.fact_status, '') <> 'rejected' AND ")
        + kMaMiejsce + QStringLiteral(" ORDER BY COALESCE(e.date_sort, 99999999), e.id");
    for (auto w = db.Wiersze(sql, {ParamLiczba(idOsoby), ParamLiczba(idOsoby)}); !w->KoniecWierszy; w->Dalej()) {
        const QString miejsce = w->PoleNr(2).JakoTekst();
        if (w->PoleNr(3).CzyNull() || w->PoleNr(4).CzyNull()) {
            mapa.DodajBezWspolrzednych(miejsce);
            // An event without coordinates does not break the route: if it falls between two
            // events at the same place, those two still share one stop.
            continue;
        }
        const QString etykieta = EtykietaZdarzenia(w->PoleNr(0).JakoTekst());
        QString linia = etykieta;
        const int rok = w->PoleNr(5).JakoLiczba();
        const int rok2 = w->PoleNr(6).JakoLiczba();
        // The line is made of years, label and description, such as "1890-1895: label:
        // description". The second year is written only after a known first one; with no year at
        // all the line starts with the label.
        if (rok > 0) {
            linia = QString::number(rok);
            if (rok2 > 0)
                linia += QLatin1Char('-') + QString::number(rok2);
            linia += QStringLiteral(": ") + etykieta;
        }
        const QString opis = Przytnij(w->PoleNr(7).JakoTekst());
        if (!opis.isEmpty())
            linia += QStringLiteral(": ") + opis;
        DodajDoPunktu(
            mapa, w->PoleNr(1).JakoLiczba64(), miejsce, w->PoleNr(3).JakoUlamek(), w->PoleNr(4).JakoUlamek(), 1, linia);
    }
    mapa.Podtytul = Formatuj(rsPodtytulWedrowek, {int(mapa.Punkty.size())});
    return mapa;
}

// Shows where cited records come from: citations of events are counted per place and event type,
// and each group gives one detail line under its place.
TMapa MapaParafii(TKroDb& db)
{
    TMapa mapa;
    mapa.Tytul = rsTytulParafii;
    // Events without a place record share pid 0, therefore the name is a grouping key as well,
    // which keeps different place texts apart. DISTINCT in the count stops the joins from counting
    // a citation twice. A citation with no act number, page or transcription is left out.
    const QString sql = QStringLiteral("SELECT COALESCE(e.place_id, 0) AS pid, ") + kNazwaMiejsca
        + QStringLiteral(" AS pnazwa, p.lat, p.lon, e.event_type, COUNT(DISTINCT c.id), "
                         "COALESCE(GROUP_CONCAT(DISTINCT s.title), '') "
                         "FROM citation c JOIN event e ON c.target_type = 'event' AND e.id = c.target_id "
                         "LEFT JOIN place p ON p.id = e.place_id LEFT JOIN source s ON s.id = c.source_id WHERE ")
        + kMaMiejsce
        + QStringLiteral(" AND COALESCE(c.act_no, c.page, c.transcription) <> '' "
                         "GROUP BY pid, pnazwa, e.event_type ORDER BY pnazwa, pid, e.event_type");
    for (auto w = db.Wiersze(sql); !w->KoniecWierszy; w->Dalej()) {
        const QString miejsce = w->PoleNr(1).JakoTekst();
        if (w->PoleNr(2).CzyNull() || w->PoleNr(3).CzyNull()) {
            mapa.DodajBezWspolrzednych(miejsce);
            continue;
        }
        // The number of citations, not 1, is added to the point, so the circle grows with the
        // records: groups of 3 and 5 at one place give it the count 8.
        const int ile = w->PoleNr(5).JakoLiczba();
        // The titles are put in last: a "%1" inside a source title is then not taken for a
        // placeholder by a later arg().
        const QString linia = QStringLiteral("%1: %2 - %3")
                                  .arg(EtykietaZdarzenia(w->PoleNr(4).JakoTekst()))
                                  .arg(ile)
                                  .arg(w->PoleNr(6).JakoTekst());
        DodajDoPunktu(mapa, w->PoleNr(0).JakoLiczba64(), miejsce, w->PoleNr(2).JakoUlamek(), w->PoleNr(3).JakoUlamek(),
            ile, linia);
    }
    mapa.Podtytul = Formatuj(rsPodtytulParafii, {int(mapa.Punkty.size())});
    return mapa;
}

// A year below 1 means no limit in time: the title omits the year and the extents are not
// filtered.
TMapa MapaZasieguParafii(TKroDb& db, qint64 idParafii, qint32 rok)
{
    TMapa mapa;
    const TParafia karta = CzytajParafie(db, idParafii);
    mapa.Tytul = rok < 1 ? Formatuj(rsTytulZasiegu, {karta.Nazwa}) : Formatuj(rsTytulZasieguRok, {karta.Nazwa, rok});
    // The seat goes first, so it heads the table. If the same place also appears among the
    // extents, it gains a second line and a higher count instead of a second point.
    if (karta.IdSiedziby > 0)
        DodajMiejsceZasiegu(db, mapa, karta.IdSiedziby, karta.NazwaSiedziby, rsSiedzibaParafii);
    if (karta.Id > 0)
        for (const TZasieg& z : ZasiegiParafii(db, idParafii)) {
            // Both limits belong to the range, and a limit of 0 is open. For an extent 1800-1850
            // the years 1800 and 1850 pass and 1851 does not; with RokDo 0 it would pass too.
            if (rok > 0 && ((z.RokOd > 0 && rok < z.RokOd) || (z.RokDo > 0 && rok > z.RokDo)))
                continue;
            DodajMiejsceZasiegu(db, mapa, z.IdMiejsca, z.NazwaMiejsca, OpisLatZasiegu(z));
        }
    mapa.Podtytul = Formatuj(rsPodtytulZasiegu, {int(mapa.Punkty.size())});
    return mapa;
}

// ---------------------------------------------------------------- pages

QString TekstHtml(const QString& s)
{
    // The ampersand has to be replaced first. Done later, it would hit the entities just made and
    // turn "&lt;" into "&amp;lt;". Apostrophes are not replaced, so attribute values built with
    // this function must stand in double quotes.
    QString t = s;
    t.replace(QLatin1Char('&'), QLatin1String("&amp;"));
    t.replace(QLatin1Char('<'), QLatin1String("&lt;"));
    t.replace(QLatin1Char('>'), QLatin1String("&gt;"));
    t.replace(QLatin1Char('"'), QLatin1String("&quot;"));
    return t;
}

// Six decimals with a point, which JavaScript reads as a number whatever the language of the
// program.
QString LiczbaDoStrony(double x)
{
    return Liczba(x, 6);
}

// Cuts the name at its first comma: "Wilno, Litwa" gives "Wilno". A comma at the very start would
// leave nothing, so then the whole name stays.
QString KrotkaNazwaMiejsca(const QString& nazwa)
{
    const qsizetype i = nazwa.indexOf(QLatin1Char(','));
    return i > 0 ? Przytnij(nazwa.left(i)) : nazwa;
}

// Starts from 1, so an empty map or one with zero counts still gives a usable divisor for
// PromienPunktu.
int NajwiekszaLiczba(const TMapa& mapa)
{
    int n = 1;
    for (const TPunktMapy& p : mapa.Punkty)
        n = std::max(n, p.Liczba);
    return n;
}

// The square root makes the size of the circle's area, rather than its width, follow the count,
// and the constant keeps small points visible. The largest point has radius 18, one with a quarter
// of its count 0.5 * 13 + 5 = 11.5.
double PromienPunktu(const TPunktMapy& punkt, int najwieksza)
{
    return std::sqrt(double(punkt.Liczba) / std::max(1, najwieksza)) * 13 + 5;
}

// An estimate from the number of characters, as no font is measured here: six characters at size
// 12 give 6 * 12 * 0.62 = 44.64 pixels.
double SzerokoscTekstu(const QString& tekst, double rozmiar)
{
    return tekst.size() * rozmiar * 0.62;
}

// Only the exact value "kontur" selects the contour map; a family without the setting, or with
// another value, gets the interactive one.
bool MapaKonturowa(TKroDb& db)
{
    return CzytajUstawienieRodziny(&db, KluczeRodziny::MapyPodklad, QStringLiteral("osm")) == QLatin1String("kontur");
}

// The library's script and style are written into the page, so the saved file needs nothing beside
// it except the map tiles from the network. Without the script a message takes the place of the
// map, and the list and table are still written.
QString StronaLeaflet(const TMapa& mapa, const QString& katalogProgramu)
{
    const QDir katalog(katalogProgramu);
    const QString js = CzytajModul(katalog.filePath(QStringLiteral("modules/mapy/leaflet/leaflet.js")));
    const QString css = CzytajModul(katalog.filePath(QStringLiteral("modules/mapy/leaflet/leaflet.css")));
    const int najwieksza = NajwiekszaLiczba(mapa);
    // Builds a JavaScript array with latitude s, longitude d, radius r, name n and details o.
    // Texts are escaped for HTML first, because Leaflet shows popups as HTML, and then for the
    // JavaScript string that carries them. Szczegoly has done the HTML step already, so the
    // details get TekstJs alone.
    QString dane = QStringLiteral("[");
    for (int i = 0; i < mapa.Punkty.size(); ++i) {
        const TPunktMapy& p = mapa.Punkty[i];
        if (i > 0)
            dane += QLatin1Char(',');
        dane += QStringLiteral("\n{s:") + LiczbaDoStrony(p.Szer) + QStringLiteral(",d:") + LiczbaDoStrony(p.Dl)
            + QStringLiteral(",r:") + LiczbaDoStrony(PromienPunktu(p, najwieksza)) + QStringLiteral(",n:\"")
            + TekstJs(TekstHtml(p.Nazwa)) + QStringLiteral("\",o:\"") + TekstJs(Szczegoly(p, 30, true))
            + QStringLiteral("\"}");
    }
    dane += QLatin1Char(']');

    QString t = NaglowekStrony(mapa,
        QStringLiteral("#mapa{height:72vh;margin:0 18px;border:1px solid #cfc6b2}.nr{background:#8a3b12;color:#fff;"
                       "border-radius:9px;padding:0 5px;font-size:11px;font-weight:bold}"));
    // Leaflet's own style takes the icon of the layer switch from an image file, which a single
    // saved page does not have; the icon is embedded here instead. The rule has to follow the
    // library's CSS to win, and the second selector is needed to match the stronger rule for dense
    // screens.
    t += QStringLiteral("<style>") + css
        + QStringLiteral("\n.leaflet-control-layers-toggle,.leaflet-retina .leaflet-control-layers-toggle{"
                         "background-image:url(\"data:image/svg+xml;charset=utf-8,"
                         "%3Csvg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 26 26'%3E"
                         "%3Cpath fill='%23777' d='M3 16.5l10 5.5 10-5.5-2.6-1.4-7.4 4.1-7.4-4.1z'/%3E"
                         "%3Cpath fill='%238a3b12' d='M13 4L3 9.5 13 15l10-5.5z'/%3E%3C/svg%3E\");"
                         "background-size:26px 26px}</style></head><body>\n");
    t += QStringLiteral("<h1>") + TekstHtml(mapa.Tytul) + QStringLiteral("</h1>\n<div class=\"pod\">")
        + TekstHtml(mapa.Podtytul) + QStringLiteral(" &middot; ") + TekstHtml(rsPodkladOsm)
        + QStringLiteral("</div>\n<div id=\"mapa\"></div>\n");
    if (js.isEmpty())
        t += QStringLiteral("<p class=\"braki\"><b>") + TekstHtml(rsBrakLeaflet) + QStringLiteral("</b> ")
            + TekstHtml(rsWybierzKontur) + QStringLiteral("</p>\n");
    else {
        t += QStringLiteral("<script>") + js + QStringLiteral("</script>\n<script>\nvar P=") + dane
            + QStringLiteral(";\n");
        t += QStringLiteral("var osm=L.tileLayer(\"") + QLatin1String(kKafelkiOsm)
            + QStringLiteral("\",{subdomains:\"abc\",maxZoom:19,attribution:\"") + TekstJs(rsAtrybucjaOsm)
            + QStringLiteral("\"});\nvar topo=L.tileLayer(\"") + QLatin1String(kKafelkiTopo)
            + QStringLiteral("\",{subdomains:\"abc\",maxZoom:17,attribution:\"") + TekstJs(rsAtrybucjaTopo)
            + QStringLiteral("\"});\n");
        // The street layer is shown at the start; the control lets the reader switch to the
        // terrain layer.
        t += QStringLiteral("var mapa=L.map(\"mapa\",{layers:[osm]});\n"
                            "L.control.layers({\"OpenStreetMap\":osm,\"")
            + TekstJs(TekstHtml(rsWarstwaTopo)) + QStringLiteral("\":topo}).addTo(mapa);\n");
        // The script draws a circle per point, and for a route of two or more stops also a dashed
        // line with a tag such as "1→2" halfway along each leg. The view depends on the number of
        // points: one is centred at zoom 10, several are fitted with a margin of 40 pixels, and an
        // empty map gets a fixed centre, since fitBounds needs points.
        t += QStringLiteral("var trasa=") + (mapa.Trasa ? QStringLiteral("true") : QStringLiteral("false"))
            + QStringLiteral(",poz=[];\n"
                             "P.forEach(function(p,i){var nr=trasa?(i+1)+\". \":\"\";"
                             "var m=L.circleMarker([p.s,p.d],{radius:p.r,color:\"#8a3b12\",weight:2,"
                             "fillColor:\"#d9822b\",fillOpacity:0.55}).addTo(mapa);"
                             "m.bindPopup(\"<b>\"+nr+p.n+\"</b>\"+p.o);m.bindTooltip(nr+p.n);poz.push([p.s,p.d]);});\n"
                             "if(trasa&&poz.length>=2){L.polyline(poz,{color:\"#8a3b12\",weight:3,opacity:0.8,"
                             "dashArray:\"6 6\"}).addTo(mapa);"
                             "for(var i=0;i+1<poz.length;i++){L.marker([(poz[i][0]+poz[i+1][0])/2,"
                             "(poz[i][1]+poz[i+1][1])/2],{icon:L.divIcon({className:\"\",html:"
                             "\"<span class=\\\"nr\\\">\"+(i+1)+\"&rarr;\"+(i+2)+\"<\\/span>\"})}).addTo(mapa);}}\n"
                             "if(poz.length==1)mapa.setView(poz[0],10);"
                             "else if(poz.length>1)mapa.fitBounds(poz,{padding:[40,40]});"
                             "else mapa.setView([52,19],6);\n</script>\n");
    }
    return t + ListaBezWspolrzednych(mapa) + TabelaPunktow(mapa) + QStringLiteral("</body></html>");
}

// Computes the window in degrees and the scale for the contour page. Without points it starts from
// a fixed area; otherwise from the smallest rectangle holding them, starting at the first point so
// that no artificial limits are needed.
TWidokMapy UstawWidok(const TMapa& mapa)
{
    double pld = 49, pln = 55, zach = 14, wsch = 24.5;
    if (!mapa.Punkty.isEmpty()) {
        pld = pln = mapa.Punkty[0].Szer;
        zach = wsch = mapa.Punkty[0].Dl;
        for (const TPunktMapy& p : mapa.Punkty) {
            pld = std::min(pld, p.Szer);
            pln = std::max(pln, p.Szer);
            zach = std::min(zach, p.Dl);
            wsch = std::max(wsch, p.Dl);
        }
    }
    TWidokMapy w;
    const double srodekS = (pld + pln) / 2;
    const double srodekD = (zach + wsch) / 2;
    // Taken at the middle latitude and used for the whole window. The floor of 0.2 keeps the
    // divisions by it bounded near the poles.
    w.Cos = std::max(0.2, std::cos(srodekS * M_PI / 180));
    // The factor 1.4 leaves a fifth of the extent free on each side. The minimum of 3 degrees
    // covers a single point or points close together, whose extent would be zero or tiny.
    double h = std::max(3.0, 1.4 * (pln - pld));
    double s = std::max(3.0 / w.Cos, 1.4 * (wsch - zach));
    // The shorter side is lengthened to the canvas proportions, so nothing is cut off. One point
    // at latitude 60 has Cos 0.5, h 3 and s 6; 6 * 0.5 / 3 = 1 is below 1100 / 760, so s grows to
    // about 8.68. The scale is then about 126.7, and the height 3 * 126.7 / 0.5 fills the 760
    // pixels.
    if (s * w.Cos / h >= kSzer / kWys)
        h = s * w.Cos * kWys / kSzer;
    else
        s = h * kSzer / kWys / w.Cos;
    w.Pld = srodekS - h / 2;
    w.Pln = srodekS + h / 2;
    w.Zach = srodekD - s / 2;
    w.Wsch = srodekD + s / 2;
    w.Skala = kSzer / s;
    return w;
}

// Gives the property under which the outline file is asked for country names: "pl" becomes
// NAME_PL, the code "ua" is changed to NAME_UK, and "be" uses the Russian names.
QString KluczNazwyKraju()
{
    QString j = JezykNapisow().toLower();
    if (j == QLatin1String("ua"))
        j = QStringLiteral("uk");
    else if (j == QLatin1String("be"))
        j = QStringLiteral("ru");
    return QStringLiteral("NAME_") + j.toUpper();
}

// The step follows the window's width in degrees and serves both directions, so the lines stay
// readable at any scale. The first line is the first multiple of the step inside the window: from
// 13.3 with step 2 it is ceil(6.65) * 2 = 14.
QString SiatkaWspolrzednych(const TWidokMapy& w)
{
    const double rozpietosc = w.Wsch - w.Zach;
    const double krok = rozpietosc > 80 ? 10 : rozpietosc > 30 ? 5 : rozpietosc > 12 ? 2 : 1;
    QString t;
    for (double d = std::ceil(w.Zach / krok) * krok; d <= w.Wsch; d += krok) {
        const double x = RzutX(w, d);
        t += QStringLiteral("<line class=\"s\" x1=\"%1\" y1=\"0\" x2=\"%1\" y2=\"%2\"/>").arg(L1(x), L0(kWys));
        t += QStringLiteral("<text class=\"sn\" x=\"%1\" y=\"756\">%2&#176;</text>\n").arg(L0(x + 3), L0(d));
    }
    for (double s = std::ceil(w.Pld / krok) * krok; s <= w.Pln; s += krok) {
        const double y = RzutY(w, s);
        t += QStringLiteral("<line class=\"s\" x1=\"0\" y1=\"%1\" x2=\"%2\" y2=\"%1\"/>").arg(L1(y), L0(kSzer));
        t += QStringLiteral("<text class=\"sn\" x=\"3\" y=\"%1\">%2&#176;</text>\n").arg(L0(y - 3), L0(s));
    }
    return t;
}

// Reads a GeoJSON file and returns the outlines followed by the names. The two are gathered
// separately, because SVG paints in document order and a later country would otherwise cover an
// earlier name.
QString KonturyPanstw(const TWidokMapy& w, const QString& plik)
{
    QFile f(plik);
    // A missing file is not an error: the map is then drawn without outlines. A file that exists
    // but cannot be read or parsed raises EKroMapy.
    if (!f.exists())
        return QString();
    if (!f.open(QIODevice::ReadOnly))
        throw EKroMapy(Formatuj(rsZleKontury, {plik, f.errorString()}));
    QJsonParseError blad;
    const QJsonDocument dok = QJsonDocument::fromJson(f.readAll(), &blad);
    if (blad.error != QJsonParseError::NoError || !dok.isObject())
        throw EKroMapy(Formatuj(rsZleKontury, {plik, blad.errorString()}));
    const QString klucz = KluczNazwyKraju();
    QString kontury, etykiety;
    TRamki zajete;
    const QJsonArray obiekty = dok.object().value(QLatin1String("features")).toArray();
    for (int i = 0; i < obiekty.size(); ++i) {
        const QJsonObject obiekt = obiekty[i].toObject();
        // Checked before any drawing of the object, and even for countries outside the window, so
        // one broken object stops the page. The number in the message counts from 1.
        if (!obiekt.value(QLatin1String("geometry")).isObject()
            || !obiekt.value(QLatin1String("properties")).isObject())
            throw EKroMapy(Formatuj(rsZleKontury, {plik, Formatuj(rsZlyObiekt, {i + 1})}));
        const QJsonObject geometria = obiekt.value(QLatin1String("geometry")).toObject();
        const QJsonObject wlasciwosci = obiekt.value(QLatin1String("properties")).toObject();
        const QString typ = geometria.value(QLatin1String("type")).toString();
        const QJsonArray wspolrzedne = geometria.value(QLatin1String("coordinates")).toArray();
        // A Polygon is a list of rings and a MultiPolygon a list of such lists; both are flattened
        // to one list. Other geometry types leave it empty and the object is skipped below.
        QVector<QJsonArray> pierscienie;
        if (typ == QLatin1String("Polygon")) {
            for (const QJsonValue& r : wspolrzedne)
                pierscienie.append(r.toArray());
        } else if (typ == QLatin1String("MultiPolygon")) {
            for (const QJsonValue& wielokat : wspolrzedne)
                for (const QJsonValue& r : wielokat.toArray())
                    pierscienie.append(r.toArray());
        }
        QString sciezka;
        TRamka ramka {0, 0, 0, 0};
        bool pusta = true;
        for (const QJsonArray& r : pierscienie)
            sciezka += SciezkaPierscienia(w, r, ramka, pusta);
        if (sciezka.isEmpty())
            continue;
        QString nazwa = wlasciwosci.value(klucz).toString();
        // The general name is used only when the language's property is absent. A property that is
        // present but empty leaves the name empty, and the country gets no label.
        if (!wlasciwosci.contains(klucz))
            nazwa = wlasciwosci.value(QLatin1String("NAME")).toString();
        kontury += QStringLiteral("<path class=\"k\" d=\"") + sciezka + QStringLiteral("\"><title>") + TekstHtml(nazwa)
            + QStringLiteral("</title></path>\n");
        const double lx = RzutX(w, wlasciwosci.value(QLatin1String("LABEL_X")).toDouble());
        const double ly = RzutY(w, wlasciwosci.value(QLatin1String("LABEL_Y")).toDouble());
        // The estimate used by SzerokoscTekstu plus 2 pixels of letter spacing per character, as
        // set for the class kn: six letters take 44.64 + 12 = 56.64 pixels.
        const double szer = nazwa.size() * 12 * 0.62 + 2 * nazwa.size();
        const TRamka e {lx - szer / 2, ly - 12, lx + szer / 2, ly + 3};
        // A name is left out when it would come near the edge of the canvas, when the visible part
        // of the country is narrower than the name or lower than 16 pixels, or when it would cover
        // a name already placed. Countries earlier in the file therefore have priority.
        if (nazwa.isEmpty() || e.Lewo <= 4 || e.Prawo >= 1096 || ly <= 14 || ly >= 744
            || ramka.Prawo - ramka.Lewo < szer || ramka.Dol - ramka.Gora < 16 || Zachodzi(e, zajete))
            continue;
        etykiety += QStringLiteral("<text class=\"kn\" x=\"%1\" y=\"%2\">").arg(L0(lx), L0(ly))
            + TekstHtml(nazwa.toUpper()) + QStringLiteral("</text>\n");
        zajete.append(e);
    }
    return kontury + etykiety;
}

// Draws in layers from the bottom up: background, countries, grid, route, circles, place names.
// SVG has no other stacking here, so the order of these steps is what keeps the names readable.
QString StronaKonturowa(const TMapa& mapa, const QString& katalogProgramu)
{
    const TWidokMapy w = UstawWidok(mapa);
    const int najwieksza = NajwiekszaLiczba(mapa);
    QString svg = QStringLiteral("<svg viewBox=\"0 0 1100 760\" xmlns=\"http://www.w3.org/2000/svg\">\n"
                                 "<defs><marker id=\"g\" viewBox=\"0 0 10 10\" refX=\"9\" refY=\"5\" markerWidth=\"7\" "
                                 "markerHeight=\"7\" orient=\"auto-start-reverse\"><path d=\"M0 0L10 5L0 10z\" "
                                 "fill=\"#8a3b12\"/></marker></defs>\n"
                                 "<rect width=\"100%\" height=\"100%\" fill=\"#dfeaf0\"/>\n");
    svg += KonturyPanstw(w, QDir(katalogProgramu).filePath(QStringLiteral("modules/mapy/kontury_panstw.geojson")));
    svg += SiatkaWspolrzednych(w);
    // One line for each pair of neighbouring stops, with the arrowhead defined above as marker "g"
    // at its end. A route with a single stop has none.
    if (mapa.Trasa)
        for (int i = 0; i + 1 < mapa.Punkty.size(); ++i) {
            const TPunktMapy& a = mapa.Punkty[i];
            const TPunktMapy& b = mapa.Punkty[i + 1];
            svg += QStringLiteral(
                "<line class=\"t\" x1=\"%1\" y1=\"%2\" x2=\"%3\" y2=\"%4\" marker-end=\"url(#g)\"/>\n")
                       .arg(L1(RzutX(w, a.Dl)), L1(RzutY(w, a.Szer)), L1(RzutX(w, b.Dl)), L1(RzutY(w, b.Szer)));
        }
    // Large circles first, so that small ones lie on top.
    QVector<int> kolejnosc;
    // Positions are sorted, not the points, because the stop number i + 1 has to remain the place
    // on the route. The stable sort keeps points with equal counts in map order.
    for (int i = 0; i < mapa.Punkty.size(); ++i)
        kolejnosc.append(i);
    std::stable_sort(kolejnosc.begin(), kolejnosc.end(),
        [&](int a, int b) { return mapa.Punkty[a].Liczba > mapa.Punkty[b].Liczba; });
    for (const int i : kolejnosc) {
        const TPunktMapy& p = mapa.Punkty[i];
        QString dymek = p.Nazwa;
        // The tooltip takes at most 20 lines, separated by plain line breaks, since a title
        // element holds text and not markup; the whole is escaped when written.
        for (int j = 0; j < std::min<int>(20, int(p.Wiersze.size())); ++j)
            dymek += QStringLiteral("\n") + p.Wiersze[j];
        svg += QStringLiteral("<circle class=\"p\" cx=\"%1\" cy=\"%2\" r=\"%3\"><title>")
                   .arg(L1(RzutX(w, p.Dl)), L1(RzutY(w, p.Szer)), L1(PromienPunktu(p, najwieksza)))
            + TekstHtml(dymek) + QStringLiteral("</title></circle>\n");
    }
    TRamki zajete;
    // Names are placed in the same order, so the largest points choose first. A name is tried to
    // the right of its circle, then to the left, and omitted if neither side is free; the tooltip
    // and the table still show it.
    for (const int i : kolejnosc) {
        const TPunktMapy& p = mapa.Punkty[i];
        const double cx = RzutX(w, p.Dl);
        const double cy = RzutY(w, p.Szer);
        const double r = PromienPunktu(p, najwieksza);
        const QString tekst
            = (mapa.Trasa ? QString::number(i + 1) + QStringLiteral(". ") : QString()) + KrotkaNazwaMiejsca(p.Nazwa);
        const double szer = SzerokoscTekstu(tekst, 12);
        // The box starts 3 pixels beyond the circle: at cx 500 with radius 18 and a text 44.64
        // wide it spans 521 to 565.64.
        TRamka e {cx + r + 3, cy - 9, cx + r + 3 + szer, cy + 6};
        QString kotwica;
        double x = e.Lewo;
        if (e.Prawo > 1096 || Zachodzi(e, zajete)) {
            e = {cx - r - 3 - szer, cy - 9, cx - r - 3, cy + 6};
            if (e.Lewo < 4 || Zachodzi(e, zajete))
                continue;
            // On the left side the text ends at the given x, so that an error in the estimated
            // width cannot push it into the circle.
            kotwica = QStringLiteral(" text-anchor=\"end\"");
            x = e.Prawo;
        }
        svg += QStringLiteral("<text class=\"pn\" x=\"%1\" y=\"%2\"%3>").arg(L0(x), L0(cy + 4), kotwica)
            + TekstHtml(tekst) + QStringLiteral("</text>\n");
        zajete.append(e);
    }
    svg += QStringLiteral("</svg>");

    // The 12px of kn and pn and the 2px letter spacing are the figures used in the width estimates
    // above; changed here alone, the labels would overlap or be dropped needlessly.
    QString t = NaglowekStrony(mapa,
        QStringLiteral(
            ".kol{max-width:1100px;margin:0 auto;padding:0 18px}.kol h1,.kol .pod,.kol .braki,.kol table{margin-left:0;"
            "margin-right:0}.kol table{width:100%}.m{border:1px solid #cfc6b2}.m svg{display:block;width:100%;"
            "height:auto}.k{fill:#f4f0e4;stroke:#9a8f7a;stroke-width:0.8}.kn{font-size:12px;fill:#9a8f7a;"
            "text-anchor:middle;letter-spacing:2px}.s{stroke:#b9c9d3;stroke-width:0.5}.sn{font-size:10px;"
            "fill:#7d93a1}.p{fill:#d9822b;fill-opacity:0.6;stroke:#8a3b12;stroke-width:1.5}.pn{font-size:12px;"
            "fill:#2d2a24;paint-order:stroke;stroke:#fff;stroke-width:3px}.t{stroke:#8a3b12;stroke-width:2;"
            "stroke-dasharray:6 4}"));
    t += QStringLiteral("</head><body><div class=\"kol\"><h1>") + TekstHtml(mapa.Tytul)
        + QStringLiteral("</h1>\n<div class=\"pod\">") + TekstHtml(mapa.Podtytul) + QStringLiteral(" &middot; ")
        + TekstHtml(rsPodkladKontur) + QStringLiteral("</div>\n<div class=\"m\">") + svg + QStringLiteral("</div>\n");
    return t + ListaBezWspolrzednych(mapa) + TabelaPunktow(mapa) + QStringLiteral("</div></body></html>");
}

QString StronaMapy(const TMapa& mapa, const QString& katalogProgramu, bool kontur)
{
    return kontur ? StronaKonturowa(mapa, katalogProgramu) : StronaLeaflet(mapa, katalogProgramu);
}

// Takes a bare file name without extension and returns the path of the written page. Blank names,
// names with a slash of either kind and names starting with a dot are refused, so the file lands
// directly in export/mapy. Failures raise EKroMapy.
QString ZapiszMape(const TMapa& mapa, const QString& katalogProgramu, const QString& nazwa, bool kontur)
{
    if (Pusty(nazwa) || nazwa.contains(QLatin1Char('/')) || nazwa.contains(QLatin1Char('\\'))
        || nazwa.startsWith(QLatin1Char('.')))
        throw EKroMapy(Formatuj(rsZlaNazwaMapy, {nazwa}));
    // The page is built before the folder is made, so an error in the outline file leaves the disk
    // untouched.
    QString tekst = StronaMapy(mapa, katalogProgramu, kontur);
    // Every line break of the page, the inlined library's too, as CR LF.
    tekst.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    // Works because the line above has brought the text to single LF; an existing CR LF would
    // otherwise become CR CR LF.
    tekst.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    tekst += QLatin1String("\r\n");
    const QString katalog = QDir(katalogProgramu).filePath(QStringLiteral("export/mapy"));
    const QString sciezka = QDir(katalog).filePath(nazwa + QStringLiteral(".html"));
    if (!QDir().mkpath(katalog))
        throw EKroMapy(Formatuj(rsNieZapisano, {QDir::toNativeSeparators(sciezka), katalog}));
    // QSaveFile writes to a temporary file and puts it in place at commit, so after a failed write
    // an earlier map of the same name is still whole.
    QSaveFile f(sciezka);
    // Flushed before the commit, which may miss a buffered tail lost to a full disk.
    if (!f.open(QIODevice::WriteOnly) || f.write(tekst.toUtf8()) < 0 || !f.flush() || !f.commit()) {
        // Fetched before the message is put together, as further calls could change the system's
        // error code.
        const int kod = KodBleduSystemu();
        throw EKroMapy(Formatuj(rsNieZapisano, {QDir::toNativeSeparators(sciezka), OpisBleduZapisu(f, kod)}));
    }
    return sciezka;
}
