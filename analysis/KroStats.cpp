/*
 * Answers questions about the family base in SQL: read-only queries typed by the user or composed
 * from lists, summary counts, anniversaries and tables for statistics. A query from the composer
 * is text with "?" places plus a parameter list, and WykonajZapytanie checks and runs such text
 * under a read-only guard. The statistics join small SQL fragments for sex, century and display
 * name into larger queries and return rows of name, value and base. Because the fragments are
 * pasted as text, their table aliases and the order of the bound parameters must agree with the
 * query around them.
 */
#include "analysis/KroStats.h"

#include "app/KroJezyk.h"
#include "app/KroNapisy.h"
#include "core/KroQuery.h"
#include "core/KroZycie.h"
#include "persons/KroFormyOsoby.h"
#include "persons/KroImiona.h"
#include "persons/KroSurnames.h"

#include <QMap>

#include <algorithm>
#include <iterator>
#include <limits>
#include <map>

namespace {
const TNapis rsRocznicaUrodzin("krostats.rsrocznicaurodzin", "%d. rocznica urodzin: %s (%d)");
const TNapis rsRocznicaSlubu("krostats.rsrocznicaslubu", "%d. rocznica ślubu: %s (%d)");
const TNapis rsRocznicaSmierci("krostats.rsrocznicasmierci", "%d. rocznica śmierci: %s (%d)");
} // namespace

QString TekstRocznicy(const TRocznica& r)
{
    // Kind 1 is a wedding and 2 a death; any other value is worded as a birth. The arguments
    // follow the pattern's order: which anniversary, whose, and the year of the event.
    const TNapis& wzor = r.Rodzaj == 1 ? rsRocznicaSlubu : r.Rodzaj == 2 ? rsRocznicaSmierci : rsRocznicaUrodzin;
    return Formatuj(wzor, {r.Ktora, r.Opis, r.Rok});
}

// ---------------------------------------------------------------- own queries

namespace {

const TNapis rsZapytaniePuste("krostats.rszapytaniepuste", "Zapytanie jest puste.");
const TNapis rsJednoZapytanie(
    "krostats.rsjednozapytanie", "Wpisz jedno zapytanie - średnik w środku oddziela dwa polecenia.");
const TNapis rsZapytanieSelect(
    "krostats.rszapytanieselect", "Zapytanie musi zaczynać się od SELECT albo WITH, a zaczyna się od \"%s\".");
const TNapis rsZapytanieZapisuje("krostats.rszapytaniezapisuje",
    "To zapytanie coś by zmieniało w rodzinie - tu można tylko czytać.");
const TNapis rsZapytaniePrzerwane("krostats.rszapytanieprzerwane", "Zapytanie przerwano.");

const TNapis rsKogoOsoby("kroqueryform.rskogoosoby", "Osoby");
const TNapis rsKogoOsobyZd("kroqueryform.rskogoosobyzd", "Osoby ze zdarzeniami życia");
const TNapis rsKogoZwiazki("kroqueryform.rskogozwiazki", "Związki małżeńskie");
const TNapis rsKogoZdarzenia("kroqueryform.rskogozdarzenia", "Zdarzenia");
const TNapis rsKogoMiejsca("kroqueryform.rskogomiejsca", "Miejscowości");
const TNapis rsWarWszystkie("kroqueryform.rswarwszystkie", "wszystkie");
const TNapis rsWarNazwisko("kroqueryform.rswarnazwisko", "nazwisko zawiera");
const TNapis rsWarImie("kroqueryform.rswarimie", "imię zawiera");
const TNapis rsWarUrPo("kroqueryform.rswarurpo", "urodzeni po roku");
const TNapis rsWarUrPrzed("kroqueryform.rswarurprzed", "urodzeni przed rokiem");
const TNapis rsWarBezUr("kroqueryform.rswarbezur", "bez daty urodzenia");
const TNapis rsWarZmarliBez("kroqueryform.rswarzmarlibez", "zmarli bez daty zgonu");
const TNapis rsWarBezRodzicow("kroqueryform.rswarbezrodzicow", "bez rodziców w drzewie");
const TNapis rsWarBezZdarzen("kroqueryform.rswarbezzdarzen", "bez żadnego zdarzenia");
const TNapis rsWarBezZrodla("kroqueryform.rswarbezzrodla", "bez źródła");
const TNapis rsWarMiejsce("kroqueryform.rswarmiejsce", "miejsce zawiera");
const TNapis rsWarBezSlubu("kroqueryform.rswarbezslubu", "bez daty ślubu");
const TNapis rsWarBezDzieci("kroqueryform.rswarbezdzieci", "bez dzieci");
const TNapis rsPodpNazwisko("kroqueryform.rspodpnazwisko", "np. Zawadzki");
const TNapis rsPodpImie("kroqueryform.rspodpimie", "np. Bronisława");
const TNapis rsPodpRok("kroqueryform.rspodprok", "rok, np. 1850");
const TNapis rsPodpMiejsce("kroqueryform.rspodpmiejsce", "np. Kluki");
const TNapis rsKolejnosc("kroqueryform.rskolejnosc", "kolejności w bazie");
const TNapis rsPustaWartosc("kroqueryform.rspustawartosc", "Wpisz wartość do warunku - pole obok listy jest puste.");
const TNapis rsRokLiczba("kroqueryform.rsrokliczba", "Wpisz rok liczbą, np. 1850.");
const TNapis rsGotBezZrodla("kroqueryform.rsgotbezzrodla", "Zdarzenia bez źródła");
const TNapis rsGotBezUr("kroqueryform.rsgotbezur", "Osoby bez daty urodzenia");
const TNapis rsGotImiona("kroqueryform.rsgotimiona", "Najczęstsze imiona w XIX wieku");
const TNapis rsGotDzieci("kroqueryform.rsgotdzieci", "Rodziny z największą liczbą dzieci");
const TNapis rsGotUrodzenia("kroqueryform.rsgoturodzenia", "Miejscowości z liczbą urodzeń");
const TNapis rsGotWiek("kroqueryform.rsgotwiek", "Osoby z wiekiem w chwili śmierci");

// The display name of a primary name row of alias pn.
const QString kNazwa = QStringLiteral("TRIM(COALESCE(pn.given1, '') || ' ' || COALESCE(pn.surname, pn.maiden, ''))");
// A LEFT JOIN, so a person without a primary name still gives a row, with an empty display name.
// It expects the person table under the alias p.
const QString kNazwaGlowna
    = QStringLiteral("LEFT JOIN person_name pn ON pn.person_id = p.id AND pn.is_primary = 1");
// Counted in a subquery instead of a join, so an event with three citations stays one row with 3
// in zrodel. The query around it must call the event e.
const QString kZrodel = QStringLiteral(
    "(SELECT COUNT(*) FROM citation c WHERE c.target_type = 'event' AND c.target_id = e.id) AS zrodel");

// The part of a composed query up to its WHERE. Two tables depend on its names: the conditions in
// kWarunki use the aliases p, pn, e, u and pl, and kSortowania uses the result column names.
// Renaming one here means renaming it there.
QString SelectTematu(int temat)
{
    switch (temat) {
    case 1:
        // The inner JOIN to person leaves out events that belong to no person, such as those tied
        // only to a union; topic 3 lists events without that limit.
        return QStringLiteral("SELECT p.id AS nr, ") + kNazwa
            + QStringLiteral(" AS osoba, e.event_type AS zdarzenie, e.date_y AS rok, e.date_m AS miesiac, "
                             "e.date_d AS dzien, COALESCE(pl.name, e.place_text) AS miejsce, ")
            + kZrodel + QStringLiteral(" FROM v_zdarzenie e JOIN person p ON p.id = e.person_id ") + kNazwaGlowna
            + QStringLiteral(" LEFT JOIN place pl ON pl.id = e.place_id");
    case 2:
        // Partners, wedding year and children come from separate subqueries, so a union with two
        // partners and four children is still one row and its counts are not multiplied. With
        // several wedding events the earliest year is shown.
        return QStringLiteral("SELECT u.id AS nr, (SELECT GROUP_CONCAT(") + kNazwa
            + QStringLiteral(", ' i ') FROM union_partner up LEFT JOIN person_name pn ON pn.person_id = "
                             "up.person_id AND pn.is_primary = 1 WHERE up.union_id = u.id) AS malzonkowie, "
                             "u.union_kind AS rodzaj, (SELECT MIN(e.date_y) FROM v_zdarzenie e WHERE e.union_id = "
                             "u.id AND e.event_type = 'marriage') AS rok_slubu, (SELECT COUNT(*) FROM child_link cl "
                             "WHERE cl.union_id = u.id) AS dzieci FROM union_rec u");
    case 3:
        return QStringLiteral("SELECT e.id AS nr, e.event_type AS rodzaj, e.date_y AS rok, e.date_m AS miesiac, "
                              "e.date_d AS dzien, COALESCE(pl.name, e.place_text) AS miejsce, e.description AS opis, ")
            + kZrodel + QStringLiteral(" FROM v_zdarzenie e LEFT JOIN place pl ON pl.id = e.place_id");
    case 4:
        return QStringLiteral("SELECT pl.id AS nr, pl.name AS miejscowosc, pl.place_type AS rodzaj, "
                              "(SELECT COUNT(*) FROM v_zdarzenie e WHERE e.place_id = pl.id) AS zdarzen FROM place pl");
    default:
        return QStringLiteral("SELECT p.id AS nr, ") + kNazwa
            + QStringLiteral(" AS osoba, p.sex AS plec, (SELECT MIN(e.date_y) FROM v_zdarzenie e WHERE e.person_id = "
                             "p.id AND e.event_type = 'birth') AS rok_urodzenia, (SELECT MIN(e.date_y) FROM "
                             "v_zdarzenie e WHERE e.person_id = p.id AND e.event_type = 'death') AS rok_smierci "
                             "FROM person p ")
            + kNazwaGlowna;
    }
}

// How the value enters a condition: not at all, as a LIKE pattern (each "?"
// takes the same pattern) or as a year.
enum class TWartosc { Brak, Wzorzec, Rok };

// One condition of the query composer. Temat is the topic whose query provides the aliases used in
// Sql, and an empty Sql means no WHERE at all. Podpowiedz is null where the condition takes no
// value.
struct TWarunek {
    int Temat;
    const TNapis* Napis;
    const char* Sql;
    TWartosc Wartosc;
    const TNapis* Podpowiedz;
};

// The position in this table is the condition's number: WarunkiKreatora lists the entries in this
// order and ZapytanieKreatora takes the index back. The index runs over the whole table, not
// within a topic, so a list filtered by topic must keep the original positions.
const TWarunek kWarunki[] = {
    {0, &rsWarWszystkie, "", TWartosc::Brak, nullptr},
    {0, &rsWarNazwisko, "pn.surname LIKE ? ESCAPE '\\' OR pn.maiden LIKE ? ESCAPE '\\'", TWartosc::Wzorzec,
        &rsPodpNazwisko},
    {0, &rsWarImie, "pn.given1 LIKE ? ESCAPE '\\'", TWartosc::Wzorzec, &rsPodpImie},
    {0, &rsWarUrPo,
        "EXISTS (SELECT 1 FROM v_zdarzenie e WHERE e.person_id = p.id AND e.event_type = 'birth' AND e.date_y > ?)",
        TWartosc::Rok, &rsPodpRok},
    {0, &rsWarUrPrzed,
        "EXISTS (SELECT 1 FROM v_zdarzenie e WHERE e.person_id = p.id AND e.event_type = 'birth' AND e.date_y < ?)",
        TWartosc::Rok, &rsPodpRok},
    {0, &rsWarBezUr,
        "NOT EXISTS (SELECT 1 FROM v_zdarzenie e WHERE e.person_id = p.id AND e.event_type = 'birth' AND e.date_y IS "
        "NOT NULL)",
        TWartosc::Brak, nullptr},
    {0, &rsWarZmarliBez,
        "p.life_status = 'deceased' AND NOT EXISTS (SELECT 1 FROM v_zdarzenie e WHERE e.person_id = p.id AND "
        "e.event_type = 'death' AND e.date_y IS NOT NULL)",
        TWartosc::Brak, nullptr},
    {0, &rsWarBezRodzicow, "NOT EXISTS (SELECT 1 FROM child_link cl WHERE cl.person_id = p.id)", TWartosc::Brak,
        nullptr},
    {0, &rsWarBezZdarzen, "NOT EXISTS (SELECT 1 FROM v_zdarzenie e WHERE e.person_id = p.id)", TWartosc::Brak,
        nullptr},
    {1, &rsWarWszystkie, "", TWartosc::Brak, nullptr},
    {1, &rsWarBezZrodla,
        "NOT EXISTS (SELECT 1 FROM citation c WHERE c.target_type = 'event' AND c.target_id = e.id)", TWartosc::Brak,
        nullptr},
    {1, &rsWarMiejsce,
        "COALESCE((SELECT pl.name FROM place pl WHERE pl.id = e.place_id), e.place_text) LIKE ? ESCAPE '\\'",
        TWartosc::Wzorzec, &rsPodpMiejsce},
    {2, &rsWarWszystkie, "", TWartosc::Brak, nullptr},
    {2, &rsWarBezSlubu,
        "NOT EXISTS (SELECT 1 FROM v_zdarzenie e WHERE e.union_id = u.id AND e.event_type = 'marriage' AND e.date_y "
        "IS NOT NULL)",
        TWartosc::Brak, nullptr},
    {2, &rsWarBezDzieci, "NOT EXISTS (SELECT 1 FROM child_link cl WHERE cl.union_id = u.id)", TWartosc::Brak,
        nullptr},
    {3, &rsWarWszystkie, "", TWartosc::Brak, nullptr},
    {3, &rsWarBezZrodla,
        "NOT EXISTS (SELECT 1 FROM citation c WHERE c.target_type = 'event' AND c.target_id = e.id)", TWartosc::Brak,
        nullptr},
    {4, &rsWarWszystkie, "", TWartosc::Brak, nullptr},
};
constexpr int kLiczbaWarunkow = int(std::size(kWarunki));

// Result columns a topic can be sorted by, one row per topic, each ended by nullptr, which stops
// the loop in SortowaniaKreatora. The row of topic 1 fills all six places, so one more column
// there needs a wider array.
const char* const kSortowania[5][6] = {
    {"osoba", "plec", "rok_urodzenia", "rok_smierci", nullptr},
    {"osoba", "zdarzenie", "rok", "miejsce", "zrodel", nullptr},
    {"malzonkowie", "rodzaj", "rok_slubu", "dzieci", nullptr},
    {"rodzaj", "rok", "miejsce", "zrodel", nullptr},
    {"miejscowosc", "rodzaj", "zdarzen", nullptr},
};

// A ready query: its label and its full text, line breaks included. The text is read as Latin-1,
// so it has to stay free of Polish letters outside that set.
struct TGotowe {
    const TNapis* Napis;
    const char* Sql;
};

// GotoweZapytania and GotoweZapytanie are tied together by the position here: the label at index n
// belongs to the query at index n.
const TGotowe kGotowe[] = {
    {&rsGotBezZrodla,
        "SELECT e.id AS nr, e.event_type AS zdarzenie, e.date_y AS rok,\r\n"
        "  TRIM(COALESCE(pn.given1, '') || ' ' || COALESCE(pn.surname, pn.maiden, '')) AS osoba\r\n"
        "FROM v_zdarzenie e\r\n"
        "LEFT JOIN person_name pn ON pn.person_id = e.person_id AND pn.is_primary = 1\r\n"
        "WHERE NOT EXISTS (SELECT 1 FROM citation c WHERE c.target_type = 'event' AND c.target_id = e.id)\r\n"
        "ORDER BY e.date_y"},
    {&rsGotBezUr,
        "SELECT p.id AS nr,\r\n"
        "  TRIM(COALESCE(pn.given1, '') || ' ' || COALESCE(pn.surname, pn.maiden, '')) AS osoba\r\n"
        "FROM person p\r\n"
        "LEFT JOIN person_name pn ON pn.person_id = p.id AND pn.is_primary = 1\r\n"
        "WHERE NOT EXISTS (SELECT 1 FROM v_zdarzenie e WHERE e.person_id = p.id AND e.event_type = 'birth'\r\n"
        "  AND e.date_y IS NOT NULL)\r\n"
        "ORDER BY osoba"},
    {&rsGotImiona,
        "SELECT TRIM(pn.given1) AS imie, COUNT(*) AS ile\r\n"
        "FROM person_name pn\r\n"
        "WHERE pn.is_primary = 1 AND TRIM(COALESCE(pn.given1, '')) <> ''\r\n"
        "  AND EXISTS (SELECT 1 FROM v_zdarzenie e WHERE e.person_id = pn.person_id AND e.event_type = 'birth'\r\n"
        "    AND e.date_y BETWEEN 1801 AND 1900)\r\n"
        "GROUP BY LOWER(TRIM(pn.given1))\r\n"
        "ORDER BY ile DESC"},
    {&rsGotDzieci,
        "SELECT u.id AS nr, COUNT(cl.id) AS dzieci,\r\n"
        "  (SELECT GROUP_CONCAT(TRIM(COALESCE(pn.given1, '') || ' ' || COALESCE(pn.surname, pn.maiden, '')), ' i ')\r\n"
        "   FROM union_partner up LEFT JOIN person_name pn ON pn.person_id = up.person_id AND pn.is_primary = 1\r\n"
        "   WHERE up.union_id = u.id) AS rodzice\r\n"
        "FROM union_rec u\r\n"
        "JOIN child_link cl ON cl.union_id = u.id\r\n"
        "GROUP BY u.id\r\n"
        "ORDER BY dzieci DESC"},
    {&rsGotUrodzenia,
        "SELECT COALESCE(pl.name, e.place_text) AS miejsce, COUNT(*) AS urodzen\r\n"
        "FROM v_zdarzenie e\r\n"
        "LEFT JOIN place pl ON pl.id = e.place_id\r\n"
        "WHERE e.event_type = 'birth' AND COALESCE(pl.name, e.place_text) IS NOT NULL\r\n"
        "GROUP BY LOWER(COALESCE(pl.name, e.place_text))\r\n"
        "ORDER BY urodzen DESC"},
    {&rsGotWiek,
        "SELECT TRIM(COALESCE(pn.given1, '') || ' ' || COALESCE(pn.surname, pn.maiden, '')) AS osoba,\r\n"
        "  b.date_y AS urodzony, d.date_y AS zmarl, d.date_y - b.date_y AS wiek\r\n"
        "FROM v_fakt b\r\n"
        "JOIN v_fakt d ON d.person_id = b.person_id AND d.event_type = 'death' AND d.date_y IS NOT NULL\r\n"
        "LEFT JOIN person_name pn ON pn.person_id = b.person_id AND pn.is_primary = 1\r\n"
        "WHERE b.event_type = 'birth' AND b.date_y IS NOT NULL\r\n"
        "ORDER BY wiek DESC"},
};

bool BialyZnak(QChar c)
{
    // Control characters and the space are below 33; isSpace adds the Unicode spaces, such as the
    // no-break space that pasted text may carry.
    return c.unicode() < 33 || c.isSpace();
}

// Makes a "contains" pattern in which the typed text stands for itself: 5%_a becomes %5\%\_a%. The
// backslash works only because the conditions that use the pattern say ESCAPE '\'.
QString WzorzecLike(const QString& tekst)
{
    QString w = QStringLiteral("%");
    for (QChar c : tekst) {
        if (c == QLatin1Char('%') || c == QLatin1Char('_') || c == QLatin1Char('\\'))
            w += QLatin1Char('\\');
        w += c;
    }
    return w + QLatin1Char('%');
}

} // namespace

// Returns the reason a query is refused, or an empty string when it passes. It looks at the text
// only: not empty, a single statement, SELECT or WITH as its first word. Whether the statement
// writes is checked later on the prepared cursor, since WITH can also introduce a write.
QString SprawdzZapytanie(const QString& sql)
{
    QString t = sql;
    // Trims characters below 33 from both ends. It is called again after each semicolon is
    // removed, so that spaces between closing semicolons do not hide the next one.
    const auto przytnij = [&t] {
        qsizetype a = 0, b = t.size();
        while (a < b && t.at(a).unicode() < 33)
            ++a;
        while (b > a && t.at(b - 1).unicode() < 33)
            --b;
        t = t.mid(a, b - a);
    };
    przytnij();
    if (t.isEmpty())
        return rsZapytaniePuste;
    // Closing semicolons are harmless and are dropped for the check: "SELECT 1 ; ;" is judged as
    // "SELECT 1". The caller's text itself is not changed.
    while (t.endsWith(QLatin1Char(';'))) {
        t.chop(1);
        przytnij();
    }
    // The search knows nothing of SQL quoting, so a semicolon inside a text literal or a comment
    // is refused as well.
    if (t.contains(QLatin1Char(';')))
        return rsJednoZapytanie;
    // The first word ends at any white space: a line break after SELECT too.
    qsizetype koniec = 0;
    while (koniec < t.size() && !BialyZnak(t.at(koniec)))
        ++koniec;
    QString slowo = t.left(koniec);
    // Only a to z are raised, by 32: "s" is 115 and becomes 83, "S". Keywords need no more, and
    // the result does not depend on the locale.
    for (QChar& c : slowo)
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            c = QChar(c.unicode() - 32);
    if (slowo != QLatin1String("SELECT") && slowo != QLatin1String("WITH"))
        return Formatuj(rsZapytanieSelect, {slowo});
    return QString();
}

// Runs one query and copies at most limit rows as text. The result is cleared first, so nothing of
// an earlier query remains after an error. A refused or interrupted query ends in EKroZapytanie;
// when reading fails midway, wynik may already hold columns and some rows.
void WykonajZapytanie(TWynikZapytania& wynik, TKroDb& db, const QString& sql, int limit,
    const TKroParamy& parametry, const std::function<bool()>& przerwij)
{
    wynik = TWynikZapytania();
    const QString blad = SprawdzZapytanie(sql);
    if (!blad.isEmpty())
        throw EKroZapytanie(blad);
    // Made before the cursor and alive until the last row is read, so both preparing and stepping
    // happen under the read-only guard. It also receives przerwij and is asked below whether it
    // was the one that stopped the query.
    TKroTylkoOdczyt tylkoOdczyt(db, przerwij);
    try {
        auto k = db.Kursor(sql, parametry);
        // query_only and the authorizer refuse writes already; a statement
        // that would write is refused here too, before its first step.
        if (!k->TylkoCzyta())
            throw EKroZapytanie(rsZapytanieZapisuje.Tekst());
        const int n = k->LiczbaKolumn();
        // The names are taken before the first step, so a query that finds nothing still returns
        // its column headings.
        for (int i = 0; i < n; ++i)
            wynik.Kolumny << k->NazwaKolumny(i);
        while (k->Krok()) {
            // The test comes after a successful step, so Obciete means that a further row really
            // exists. With limit 2, a query of two rows is complete, while a third row sets the
            // flag and is not stored.
            if (wynik.Wiersze.size() >= limit) {
                wynik.Obciete = true;
                break;
            }
            QStringList w;
            w.reserve(n);
            for (int i = 0; i < n; ++i)
                w << (k->KolumnaNull(i) ? QString() : k->KolumnaTekst(i));
            wynik.Wiersze.append(w);
        }
    } catch (const EKroDbPrzerwana&) {
        // The interruption is worded as a user's stop only when the guard reports one; any other
        // interruption of the database goes on unchanged.
        if (tylkoOdczyt.Przerwany())
            throw EKroZapytanie(rsZapytaniePrzerwane.Tekst());
        throw;
    }
}

QStringList TematyKreatora()
{
    return {rsKogoOsoby, rsKogoOsobyZd, rsKogoZwiazki, rsKogoZdarzenia, rsKogoMiejsca};
}

QVector<TWarunekKreatora> WarunkiKreatora()
{
    QVector<TWarunekKreatora> l;
    // Labels and hints are looked up through their pointers at each call. The third field tells
    // the caller whether the condition needs a value.
    for (const TWarunek& w : kWarunki)
        l.append({w.Temat, w.Napis->Tekst(), w.Wartosc != TWartosc::Brak, w.Podpowiedz ? w.Podpowiedz->Tekst() : QString()});
    return l;
}

QStringList SortowaniaKreatora(int temat)
{
    // The first entry stands for no sorting, so the index of a real column starts at 1.
    // ZapytanieKreatora uses this same list to turn the index back into a column.
    QStringList l {rsKolejnosc};
    // An unknown topic falls back to 0, here and in ZapytanieKreatora alike; otherwise the sort
    // index would point into the columns of another topic.
    if (temat < 0 || temat > 4)
        temat = 0;
    for (const char* const* k = kSortowania[temat]; *k; ++k)
        l << QString::fromLatin1(*k);
    return l;
}

// Composes the query text and, separately, its parameters; what the user typed goes only into the
// parameters. The same parametry must be passed on when the text is run. A missing value or a year
// that is not a number is reported by an exception.
QString ZapytanieKreatora(int temat, int warunek, const QString& wartosc, int sortowanie, TKroParamy& parametry)
{
    parametry.clear();
    if (temat < 0 || temat > 4)
        temat = 0;
    QString sql = SelectTematu(temat);
    // A condition number outside the table, or one that belongs to another topic, is passed over,
    // and the query then has no WHERE. Without the topic test its SQL could name an alias that
    // this query does not have.
    if (warunek >= 0 && warunek < kLiczbaWarunkow && kWarunki[warunek].Temat == temat
        && *kWarunki[warunek].Sql) {
        const TWarunek& w = kWarunki[warunek];
        const QString v = wartosc.trimmed();
        if (w.Wartosc != TWartosc::Brak && v.isEmpty())
            throw EKroZapytanie(rsPustaWartosc.Tekst());
        const QString tekst = QString::fromLatin1(w.Sql);
        // One parameter is bound for each "?". The surname condition has two, one for the surname
        // and one for the maiden name, so "Nowak" adds %Nowak% twice.
        const int ile = int(tekst.count(QLatin1Char('?')));
        if (w.Wartosc == TWartosc::Rok) {
            bool ok = false;
            const int rok = v.toInt(&ok);
            // toInt would accept "+1850", so the plus sign is refused separately. Text such as
            // "1850 r." already fails the conversion.
            if (!ok || v.startsWith(QLatin1Char('+')))
                throw EKroZapytanie(rsRokLiczba.Tekst());
            for (int i = 0; i < ile; ++i)
                parametry << ParamLiczba(rok);
        } else if (w.Wartosc == TWartosc::Wzorzec) {
            for (int i = 0; i < ile; ++i)
                parametry << ParamTekst(WzorzecLike(v));
        }
        sql += QStringLiteral("\r\nWHERE ") + tekst;
    }
    const QStringList sort = SortowaniaKreatora(temat);
    // Position 0 and positions outside the list add no ORDER BY. A column name cannot be bound as
    // a parameter, so it is pasted in, always from kSortowania.
    if (sortowanie > 0 && sortowanie < sort.size())
        sql += QStringLiteral("\r\nORDER BY ") + sort.at(sortowanie);
    return sql;
}

QStringList GotoweZapytania()
{
    QStringList l;
    for (const TGotowe& g : kGotowe)
        l << g.Napis->Tekst();
    return l;
}

QString GotoweZapytanie(int nr)
{
    // A number outside the table gives an empty string, not an error.
    return nr >= 0 && nr < int(std::size(kGotowe)) ? QString::fromLatin1(kGotowe[nr].Sql) : QString();
}

// ---------------------------------------------------------------- statistics rows

namespace {

const TNapis rsNumerStulecia("krostats.rsnumerstulecia", "%d.|%d.|%d.|%d.");
const TNapis rsStulecie("krostats.rsstulecie", "%s wiek");
const TNapis rsBezImienia("krostats.rsbezimienia", "(bez imienia)");
const TNapis rsZaDuzo("krostats.rszaduzo", "Liczba %d jest za duża dla statystyk.");
const TNapis rsSpojnikPary("krostats.rsspojnikpary", " i ");
const TNapis rsKomplDataUr("krostats.rskompldataur", "Osoby z datą urodzenia");
const TNapis rsKomplMiejsceUr("krostats.rskomplmiejsceur", "Osoby z miejscem urodzenia");
const TNapis rsKomplZmarleData("krostats.rskomplzmarledata", "Osoby zmarłe z datą zgonu");
const TNapis rsKomplRodzice("krostats.rskomplrodzice", "Osoby przypisane do rodziców");
const TNapis rsKomplZwiazek("krostats.rskomplzwiazek", "Osoby w jakimkolwiek związku");
const TNapis rsKomplPelnaData("krostats.rskomplpelnadata", "Zdarzenia z pełną datą dzienną");
const TNapis rsKomplZrodlo("krostats.rskomplzrodlo", "Zdarzenia poparte źródłem");
const TNapis rsKomplSkan("krostats.rskomplskan", "Zdarzenia ze skanem");
const TNapis rsKomplOkresy("krostats.rskomplokresy", "Wpisy okresowe z datą zakończenia");
const TNapis rsKomplPoleOpisowe("krostats.rskomplpoleopisowe", "Osoby z choćby jednym polem opisowym");

// A count narrowed to 32 bits for the statistics structures. A value that does not fit raises an
// error instead of wrapping round to a wrong number.
qint32 Licz32(TKroDb& db, const QString& sql)
{
    const qint64 n = db.Liczba(sql);
    if (n > std::numeric_limits<qint32>::max() || n < std::numeric_limits<qint32>::min())
        throw EKroZapytanie(Formatuj(rsZaDuzo, {n}));
    return qint32(n);
}

// Events that are not marked as derived; a NULL mark counts as not derived. The text already
// contains its WHERE, so further conditions are joined to it with AND.
const QString kZdarzeniaWlasne = QStringLiteral("FROM v_zdarzenie WHERE COALESCE(is_derived, 0) = 0");

} // namespace

void DodajPozycje(TStatLista& lista, const QString& nazwa, double wartosc, qint32 razem, const QString& opis, qint64 id)
{
    // The fields are given by position, so the order here must follow the members of TPozycjaStat.
    lista.append(TPozycjaStat {nazwa, wartosc, razem, opis, id});
}

namespace KroStats {

// A piece to be pasted after an existing WHERE, since it begins with AND. Any value other than "M"
// or "F" gives an empty piece, which means both sexes.
QString WarunekPlci(const QString& plec, const QString& alias)
{
    if (plec != QLatin1String("M") && plec != QLatin1String("F"))
        return QString();
    return QStringLiteral(" AND ") + alias + QStringLiteral(".sex = ") + CytujSql(plec);
}

// Limits persons to those born in a century, through their birth events. Below 1 there is no
// limit. Century 19 gives 19 * 100 - 99 = 1801 to 1900. A person without a birth year is in no
// century and drops out once the limit is set.
QString WarunekStulecia(int stulecie, const QString& wyrazenieOsoby)
{
    if (stulecie < 1)
        return QString();
    return QStringLiteral(" AND EXISTS (SELECT 1 FROM v_zdarzenie ev WHERE ev.person_id = %1 AND ev.event_type = "
                          "'birth' AND ev.date_y BETWEEN %2 AND %3)")
        .arg(wyrazenieOsoby)
        .arg(stulecie * 100 - 99)
        .arg(stulecie * 100);
}

QString NazwaStulecia(int stulecie)
{
    return Formatuj(rsStulecie, {FormatLiczbyPorzadkowej(stulecie, rsNumerStulecia)});
}

// A scalar subquery with the name to show for the person given by the expression. It yields NULL
// when no name row matches, so a caller that needs text wraps it in COALESCE. The alias nn is its
// own and must not be used in the expression.
QString SqlNazwyOsoby(const QString& wyrazenieOsoby)
{
    return QStringLiteral("(SELECT TRIM(COALESCE(nn.given1, '') || ' ' || COALESCE(nn.surname, nn.maiden, '')) FROM "
                          "person_name nn WHERE nn.id = ")
        + SqlNazwyDoPokazania(wyrazenieOsoby) + QLatin1Char(')');
}

// Wider than WarunekZmarlych alone: a death, burial or cremation event is enough, even when the
// person's record does not say so. The outer parentheses hold the OR together when a caller puts
// AND in front.
QString WarunekZmarlej(const QString& wyrazenieOsoby)
{
    return QStringLiteral("(EXISTS (SELECT 1 FROM person pz WHERE pz.id = %1 AND ")
               .arg(wyrazenieOsoby)
        + WarunekZmarlych(QStringLiteral("pz"))
        + QStringLiteral(") OR EXISTS (SELECT 1 FROM v_zdarzenie ez WHERE ez.person_id = %1 AND ez.event_type IN "
                         "('death', 'burial', 'cremation')))")
              .arg(wyrazenieOsoby);
}

} // namespace KroStats

// Fills the overview numbers of the whole base, one count per query, all within the scope of
// odczyt. The structure is reset first, so an error midway leaves zeros and not figures of an
// earlier call.
void PodsumowanieBazy(TPodsumowanie& p, TKroDb& db)
{
    p = TPodsumowanie();
    TKroOdczyt odczyt(db);
    p.Osob = Licz32(db, QStringLiteral("SELECT COUNT(*) FROM person"));
    p.Mezczyzn = Licz32(db, QStringLiteral("SELECT COUNT(*) FROM person WHERE sex = 'M'"));
    p.Kobiet = Licz32(db, QStringLiteral("SELECT COUNT(*) FROM person WHERE sex = 'F'"));
    // A NULL sex is not known either.
    p.PlecNieustalona = Licz32(db, QStringLiteral("SELECT COUNT(*) FROM person WHERE COALESCE(sex, '') NOT IN ('M', 'F')"));
    p.Zmarlych = Licz32(db, QStringLiteral("SELECT COUNT(*) FROM person WHERE ") + WarunekZmarlych());
    // Derived events are left out here, as in the completeness table, so the number of events is
    // the same in both.
    p.Zdarzen = Licz32(db, QStringLiteral("SELECT COUNT(*) ") + kZdarzeniaWlasne);
    p.Zwiazkow = Licz32(db, QStringLiteral("SELECT COUNT(*) FROM union_rec"));
    p.PowiazanRodzicow = Licz32(db, QStringLiteral("SELECT COUNT(*) FROM child_link"));
    p.Miejsc = Licz32(db, QStringLiteral("SELECT COUNT(*) FROM place"));
    p.Zrodel = Licz32(db, QStringLiteral("SELECT COUNT(*) FROM source"));
    p.Cytowan = Licz32(db, QStringLiteral("SELECT COUNT(*) FROM citation"));
    p.Plikow = Licz32(db, QStringLiteral("SELECT COUNT(*) FROM media"));
    p.Planow = Licz32(db, QStringLiteral("SELECT COUNT(*) FROM todo"));
    // Years outside 1500 to 2200 are ignored, so that a single mistyped year does not stretch the
    // range. A base without a usable year gives 0 for both ends.
    p.RokOd = Licz32(db, QStringLiteral("SELECT COALESCE(MIN(date_y), 0) FROM v_zdarzenie WHERE date_y BETWEEN 1500 AND 2200"));
    p.RokDo = Licz32(db, QStringLiteral("SELECT COALESCE(MAX(date_y), 0) FROM v_zdarzenie WHERE date_y BETWEEN 1500 AND 2200"));
}

// Builds rows of "so many of so many": each has a count and the base it is measured against. The
// bases differ, being all persons, persons marked dead, non-derived events or period entries, so
// the counts cannot be compared without them.
void KompletnoscDanych(TStatLista& lista, TKroDb& db)
{
    lista.clear();
    TKroOdczyt odczyt(db);
    const qint32 P = Licz32(db, QStringLiteral("SELECT COUNT(*) FROM person"));
    // Without persons there is nothing to measure, and the list stays empty instead of showing
    // rows over a zero base.
    if (P == 0)
        return;
    const qint32 E = Licz32(db, QStringLiteral("SELECT COUNT(*) ") + kZdarzeniaWlasne);
    const auto wiersz = [&](const TNapis& napis, const QString& licznik, qint32 baza) {
        DodajPozycje(lista, napis, Licz32(db, licznik), baza);
    };
    const auto osobyZ = [](const char* typ, const QString& warunek) {
        // Counts persons, not events: somebody with two birth events, both dated, counts once, so
        // the count cannot be pushed above the number of persons by duplicates.
        return QStringLiteral("SELECT COUNT(DISTINCT person_id) FROM v_zdarzenie WHERE event_type = '%1' AND "
                              "person_id IS NOT NULL AND ")
                   .arg(QLatin1String(typ))
            + warunek;
    };
    wiersz(rsKomplDataUr, osobyZ("birth", QStringLiteral("date_y IS NOT NULL")), P);
    wiersz(rsKomplMiejsceUr,
        osobyZ("birth", QStringLiteral("(place_id IS NOT NULL OR TRIM(COALESCE(place_text, '')) <> '')")), P);
    // Of the persons marked dead, those with a dated death: numerator and
    // base over the same persons.
    wiersz(rsKomplZmarleData,
        osobyZ("death", QStringLiteral("date_y IS NOT NULL AND person_id IN (SELECT id FROM person WHERE ")
                            + WarunekZmarlych() + QLatin1Char(')')),
        Licz32(db, QStringLiteral("SELECT COUNT(*) FROM person WHERE ") + WarunekZmarlych()));
    wiersz(rsKomplRodzice, QStringLiteral("SELECT COUNT(DISTINCT person_id) FROM child_link"), P);
    wiersz(rsKomplZwiazek, QStringLiteral("SELECT COUNT(DISTINCT person_id) FROM union_partner"), P);
    wiersz(rsKomplPelnaData,
        QStringLiteral("SELECT COUNT(*) ") + kZdarzeniaWlasne
            + QStringLiteral(" AND date_y IS NOT NULL AND date_m IS NOT NULL AND date_d IS NOT NULL"),
        E);
    // Only the events of the base: those the view keeps, derived ones left out.
    const auto zdarzeniaZ = [&](const char* tabela) {
        // The IN test counts an event once however many citations or scans it has; a join would
        // count it once for each of them and could pass the base.
        return QStringLiteral("SELECT COUNT(*) ") + kZdarzeniaWlasne
            + QStringLiteral(" AND id IN (SELECT target_id FROM %1 WHERE target_type = 'event')").arg(QLatin1String(tabela));
    };
    wiersz(rsKomplZrodlo, zdarzeniaZ("citation"), E);
    wiersz(rsKomplSkan, zdarzeniaZ("media_link"), E);
    const QString okresowe = QStringLiteral("FROM v_zdarzenie WHERE event_type IN (") + ListaZdarzenOkresowych()
        + QStringLiteral(") AND date_y IS NOT NULL");
    const qint32 okresow = Licz32(db, QStringLiteral("SELECT COUNT(*) ") + okresowe);
    // Period entries are their own base, so the row is left out when there are none.
    if (okresow > 0)
        wiersz(rsKomplOkresy, QStringLiteral("SELECT COUNT(*) ") + okresowe + QStringLiteral(" AND date_y2 IS NOT NULL"),
            okresow);
    wiersz(rsKomplPoleOpisowe, QStringLiteral("SELECT COUNT(DISTINCT person_id) FROM person_attr"), P);
}

// ---------------------------------------------------------------- anniversaries

int RodzajRocznicy(const QString& typ)
{
    // Matches the order of the texts in TekstRocznicy: 2 for a death, 1 for a wedding, 0 for a
    // birth and for any other type.
    if (typ == QLatin1String("death"))
        return 2;
    if (typ == QLatin1String("marriage"))
        return 1;
    return 0;
}

// The words for whom an anniversary is about. For a wedding it is the partners' names joined by
// the localised " i "; when the union gives no name, or for other kinds, it is the person's name,
// and failing that the "no name" text.
QString OpisRocznicy(TKroDb& db, int rodzaj, qint64 osobaId, qint64 zwiazekId)
{
    // The id is bound once, as the row of k.
    QString nazwa = osobaId > 0
        ? db.TekstZ(QStringLiteral("WITH k(id) AS (SELECT ?) SELECT COALESCE(")
                + KroStats::SqlNazwyOsoby(QStringLiteral("(SELECT id FROM k)")) + QStringLiteral(", '')"),
            {ParamLiczba(osobaId)})
        : QString();
    if (nazwa.isEmpty())
        nazwa = rsBezImienia;
    if (rodzaj == 1 && zwiazekId > 0) {
        // The separator's "?" stands in the outer SELECT and comes before the union id, so it is
        // bound first. Partners with an empty name are filtered out, so that no separator is left
        // hanging beside nothing.
        const QString para = db.TekstZ(QStringLiteral("SELECT COALESCE(GROUP_CONCAT(n, ?), '') FROM (SELECT ")
                + KroStats::SqlNazwyOsoby(QStringLiteral("up.person_id"))
                + QStringLiteral(" AS n FROM union_partner up WHERE up.union_id = ?) WHERE TRIM(COALESCE(n, '')) <> ''"),
            {ParamTekst(rsSpojnikPary), ParamLiczba(zwiazekId)});
        if (!para.isEmpty())
            return para;
    }
    return nazwa;
}

// Tells whether the anniversary concerns somebody dead. A death anniversary does by definition;
// for a wedding one dead partner is enough; otherwise the person alone decides. The callers store
// the opposite in Aktualna.
bool RocznicaZmarlych(TKroDb& db, int rodzaj, qint64 osobaId, qint64 zwiazekId)
{
    if (rodzaj == 2)
        return true;
    if (rodzaj == 1 && zwiazekId > 0)
        return db.LiczbaZ(QStringLiteral("SELECT COUNT(*) FROM union_partner up WHERE up.union_id = ? AND ")
                       + KroStats::WarunekZmarlej(QStringLiteral("up.person_id")),
                   {ParamLiczba(zwiazekId)})
            > 0;
    return db.LiczbaZ(QStringLiteral("WITH k(id) AS (SELECT ?) SELECT ")
                          + KroStats::WarunekZmarlej(QStringLiteral("(SELECT id FROM k)")),
               {ParamLiczba(osobaId)})
        != 0;
}

// Finds births, deaths and weddings with a full date from years before that of dzis, and works out
// which anniversary is next and in how many days. An empty dniRoku means all days of the year.
// Rows come by month, day and year, and limit cuts them in that order, not by nearness to dzis.
TRoczniceLista Rocznice(
    TKroDb& db, const QDate& dzis, const QVector<QPair<int, int>>& dniRoku, int limit, bool wypelnij)
{
    // The days asked for go into every branch, so only their facts are read.
    QString filtr;
    TKroParamy dni;
    if (!dniRoku.isEmpty()) {
        // Month by month, each with its days, so the month and day index
        // finds the facts without reading the others.
        QMap<int, QStringList> miesiace;
        // The days are collected apart from their "?" marks but month by month in the same way, so
        // marks and values stay in step whatever the order of the pairs.
        QMap<int, TKroParamy> dniMiesiaca;
        for (const auto& [m, d] : dniRoku) {
            miesiace[m] << QStringLiteral("?");
            dniMiesiaca[m] << ParamLiczba(d);
        }
        QStringList warunki;
        // QMap goes through the months in ascending order. Pairs 12/30, 12/31 and 1/1 give (month
        // ? with one day) OR (month ? with two days), and the values 1, 1, 12, 30, 31 in exactly
        // that order.
        for (auto it = miesiace.cbegin(); it != miesiace.cend(); ++it) {
            warunki << QStringLiteral("(ev.date_m = ? AND ev.date_d IN (") + it.value().join(QStringLiteral(", "))
                    + QStringLiteral("))");
            dni << ParamLiczba(it.key());
            dni = PolaczParamy(dni, dniMiesiaca.value(it.key()));
        }
        filtr = QStringLiteral(" AND (") + warunki.join(QStringLiteral(" OR ")) + QLatin1Char(')');
    }
    const QString daty = QStringLiteral(" AND ev.date_y IS NOT NULL AND ev.date_m IS NOT NULL AND ev.date_d IS NOT NULL");
    // A wedding belongs to a union, so the person column holds the lowest partner id, or 0 when
    // the union has no partners. The columns are read by position below, so the three branches and
    // the reading loop must keep the same order.
    const QString sql = QStringLiteral(
        "SELECT * FROM ("
        "SELECT ev.event_type AS rodzaj, ev.person_id AS osoba, 0 AS zwiazek, ev.date_y AS rok, ev.date_m AS mies, "
        "ev.date_d AS dzien FROM v_fakt ev WHERE ev.event_type = 'birth' AND ev.person_id IS NOT NULL")
        + daty + filtr
        + QStringLiteral(" UNION ALL SELECT ev.event_type, ev.person_id, 0, ev.date_y, ev.date_m, ev.date_d FROM v_fakt ev "
                         "WHERE ev.event_type = 'death' AND ev.person_id IS NOT NULL")
        + daty + filtr
        + QStringLiteral(" UNION ALL SELECT ev.event_type, COALESCE((SELECT MIN(up.person_id) FROM union_partner up "
                         "WHERE up.union_id = ev.union_id), 0), ev.union_id, ev.date_y, ev.date_m, ev.date_d FROM "
                         "v_fakt ev WHERE ev.event_type = 'marriage' AND ev.union_id IS NOT NULL")
        + daty + filtr + QStringLiteral(") WHERE rok < ? ORDER BY mies, dzien, rok LIMIT ?");
    // The day filter stands in all three branches, so its values are bound three times, before the
    // year and the limit that end the query. With an empty filter dni is empty and only those two
    // remain.
    TKroParamy p = PolaczParamy(PolaczParamy(dni, dni), dni);
    p << ParamLiczba(dzis.year()) << ParamLiczba(limit);

    TRoczniceLista lista;
    for (auto w = db.Wiersze(sql, p); !w->KoniecWierszy; w->Dalej()) {
        TRocznica r;
        r.Rodzaj = RodzajRocznicy(w->PoleNr(0).JakoTekst());
        r.OsobaId = w->PoleNr(1).JakoLiczba64();
        r.ZwiazekId = w->PoleNr(2).JakoLiczba64();
        r.Rok = w->PoleNr(3).JakoLiczba();
        r.Miesiac = w->PoleNr(4).JakoLiczba();
        r.Dzien = w->PoleNr(5).JakoLiczba();
        r.Ktora = dzis.year() - r.Rok;
        const QDate wTymRoku(dzis.year(), r.Miesiac, r.Dzien);
        if (!wTymRoku.isValid())
            continue; // 29 February in a common year, 31 April
        r.DniDo = int(dzis.daysTo(wTymRoku));
        // This year's day has passed, so the next one counts. With dzis on 30 December 2024 and a
        // birth on 2 January 1900, 124 becomes 125 and DniDo is 3, counted to 2 January 2025.
        if (r.DniDo < 0) {
            ++r.Ktora;
            const QDate wNastepnym(dzis.year() + 1, r.Miesiac, r.Dzien);
            if (wNastepnym.isValid())
                r.DniDo = int(dzis.daysTo(wNastepnym));
        }
        lista.append(r);
    }
    // Names and the dead-or-alive test cost further queries for each row, so a caller that will
    // still drop rows passes false and fills in the rest itself.
    if (wypelnij)
        for (TRocznica& r : lista) {
            r.Opis = OpisRocznicy(db, r.Rodzaj, r.OsobaId, r.ZwiazekId);
            r.Aktualna = !RocznicaZmarlych(db, r.Rodzaj, r.OsobaId, r.ZwiazekId);
        }
    return lista;
}

TRoczniceLista RoczniceDzis(TKroDb& db)
{
    const QDate dzis = QDate::currentDate();
    // One month and day pair restricts the query to today's facts; at most 200 of them are
    // returned, the oldest first.
    return Rocznice(db, dzis, {{dzis.month(), dzis.day()}}, 200, true);
}

// Anniversaries from tomorrow up to dni days ahead, the nearest first, at most limit of them.
// Rocznice is asked without its own cut and without descriptions; both are done here, once the
// order by nearness is known.
TRoczniceLista RoczniceNadchodzace(TKroDb& db, qint32 dni, qint32 limit)
{
    const QDate dzis = QDate::currentDate();
    if (dni < 1 || limit < 1)
        return {};
    // Only the month and day pairs of the window are read: no cap that a
    // large family's late-year facts could fall behind.
    QVector<QPair<int, int>> okno;
    // A span of 366 days already covers every day of the year, so a longer window needs no more
    // pairs.
    for (int i = 1; i <= std::min(dni, 366); ++i) {
        const QDate d = dzis.addDays(i);
        okno.append({d.month(), d.day()});
    }
    TRoczniceLista wszystkie = Rocznice(db, dzis, okno, std::numeric_limits<int>::max(), false);
    TRoczniceLista lista;
    for (const TRocznica& r : wszystkie)
        if (r.DniDo >= 1 && r.DniDo <= dni)
            lista.append(r);
    // The sort is stable, so among anniversaries of the same day the older event stays in front,
    // as the query ordered them.
    std::stable_sort(lista.begin(), lista.end(), [](const TRocznica& a, const TRocznica& b) { return a.DniDo < b.DniDo; });
    if (lista.size() > limit)
        lista.resize(limit);
    for (TRocznica& r : lista) {
        r.Opis = OpisRocznicy(db, r.Rodzaj, r.OsobaId, r.ZwiazekId);
        r.Aktualna = !RocznicaZmarlych(db, r.Rodzaj, r.OsobaId, r.ZwiazekId);
    }
    return lista;
}

// ---------------------------------------------------------------- statistics tables

namespace {

const TNapis rsBezGrupyZawodu("krostats.rsbezgrupyzawodu", "bez grupy");
const TNapis rsPrzedzialLat("krostats.rsprzedziallat", "%d-%d lat");
const TNapis rsBezDzieci("krostats.rsbezdzieci", "bez dzieci");
const TNapis rsDzieciSkrot("krostats.rsdzieciskrot", "%d dz.|%d dz.|%d dz.");
const TNapis rsDekada("krostats.rsdekada", "%d.");
const TNapis rsZmarloZUrodzonych("krostats.rszmarlozurodzonych", "%d z %d");

// Person and dictionary item pairs: an event's occupation, an attribute's item.
const QString kZawodyOsob = QStringLiteral(
    "SELECT person_id AS osoba, occupation_id AS pozycja FROM event WHERE occupation_id IS NOT NULL AND person_id IS "
    "NOT NULL UNION SELECT person_id, item_id FROM person_attr WHERE item_id IS NOT NULL AND person_id IS NOT NULL");

// One row per partner of a union married in a known year whose own birth
// year is known.
const QString kWiekSlubu = QStringLiteral(
    "WITH wiekslubu AS (SELECT up.person_id AS osoba, p.sex AS sex, sl.date_y AS rok_slubu, b.date_y AS rok_ur, "
    "sl.date_y - b.date_y AS wiek FROM v_fakt sl JOIN union_partner up ON up.union_id = sl.union_id "
    "JOIN person p ON p.id = up.person_id JOIN v_fakt b ON b.person_id = up.person_id AND b.event_type = 'birth' "
    "AND b.date_y IS NOT NULL WHERE sl.event_type = 'marriage' AND sl.date_y IS NOT NULL AND sl.union_id IS NOT NULL) ");

// One row per person with a known birth and death year.
const QString kWiekZgonu = QStringLiteral(
    "WITH wiekzgonu AS (SELECT b.person_id AS osoba, p.sex AS sex, b.date_y AS rok_ur, d.date_y AS rok_zg, "
    "d.date_y - b.date_y AS wiek FROM v_fakt b JOIN person p ON p.id = b.person_id JOIN v_fakt d ON d.person_id = "
    "b.person_id AND d.event_type = 'death' AND d.date_y IS NOT NULL WHERE b.event_type = 'birth' AND b.date_y IS "
    "NOT NULL) ");

// Unlike Licz32 this one does not throw: a negative number becomes 0 and one too large becomes the
// 32-bit maximum. It is used for bases, where a capped figure is accepted.
qint32 Razem32(qint64 n)
{
    return qint32(std::clamp<qint64>(n, 0, std::numeric_limits<qint32>::max()));
}

// The rows of a (name, persons, id) query read by position; every row gets
// the same base.
void CzytajPozycje(TStatLista& lista, TKroDb& db, const QString& sql, const TKroParamy& p, qint32 razem)
{
    // The first column is the name, the second the count and the third the id, whatever they are
    // called in the query; the SELECT lists of the callers must keep that order.
    auto k = db.Kursor(sql, p);
    while (k->Krok())
        DodajPozycje(lista, k->KolumnaTekst(0), double(k->KolumnaInt64(1)), razem, QString(), k->KolumnaInt64(2));
}

// Lowers A to Z only, as SQLite's built-in LOWER does, so a value prepared here compares equal to
// LOWER(...) in a query. "ŁUCZAK" becomes "Łuczak" on both sides; a full Unicode lowering would
// give "łuczak" and miss it.
QString AsciiMale(const QString& s)
{
    QString t = s;
    for (QChar& c : t)
        if (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
            c = QChar(c.unicode() + 32);
    return t;
}

} // namespace

// Counts primary given names, with variants put together under the form given by ImieGlowne. The
// grouping is done twice, first in SQL by spelling and sex, then in memory by main form, so limit
// can be applied only at the end. The base is all persons passing the filters, including those
// without a given name.
void StatImiona(TStatLista& lista, TKroDb& db, const QString& plec, qint32 stulecie, qint32 limit)
{
    lista.clear();
    TKroOdczyt odczyt(db);
    const QString filtr = KroStats::WarunekPlci(plec, QStringLiteral("p"))
        + KroStats::WarunekStulecia(stulecie, QStringLiteral("p.id"));
    const qint32 razem = Licz32(db, QStringLiteral("SELECT COUNT(*) FROM person p WHERE 1 = 1") + filtr);
    if (limit < 1)
        return;
    // Folded name (case-insensitive key) -> its first spelling and total.
    std::map<QString, std::pair<QString, qint64>> sumy;
    for (auto w = db.Wiersze(QStringLiteral("SELECT MIN(TRIM(n.given1)) AS imie, COALESCE(p.sex, '') AS plec, COUNT(*) "
                                            "AS ile FROM person_name n JOIN person p ON p.id = n.person_id WHERE "
                                            "n.is_primary = 1 AND TRIM(COALESCE(n.given1, '')) <> ''")
                 + filtr + QStringLiteral(" GROUP BY LOWER(TRIM(n.given1)), p.sex"));
         !w->KoniecWierszy; w->Dalej()) {
        const QString imie = w->Pole(QStringLiteral("imie")).JakoTekst();
        QString glowne = ImieGlowne(imie, w->Pole(QStringLiteral("plec")).JakoTekst());
        // A name for which ImieGlowne returns nothing is counted under its own spelling and not
        // lost.
        if (glowne.isEmpty())
            glowne = imie;
        // Case folding also covers Polish letters, which LOWER leaves alone: "JÓZEF" and "Józef"
        // can arrive as two SQL rows and still meet under one key. The first spelling met is the
        // one shown, and the counts are added.
        auto& s = sumy[glowne.toCaseFolded()];
        if (s.first.isEmpty())
            s.first = glowne;
        s.second += w->Pole(QStringLiteral("ile")).JakoLiczba64();
    }
    std::vector<std::pair<QString, qint64>> kolejne;
    kolejne.reserve(sumy.size());
    for (const auto& [klucz, s] : sumy)
        kolejne.push_back(s);
    // The largest totals first; equal totals keep the sorted order.
    std::stable_sort(kolejne.begin(), kolejne.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
    for (const auto& [imie, ile] : kolejne) {
        if (lista.size() >= limit)
            break;
        DodajPozycje(lista, imie, double(ile), razem);
    }
}

// The most frequent occupations, counted in persons. Somebody with two occupations counts in both
// rows but once in the base, so the rows may add up to more than razem. The base covers only
// persons with some dictionary item, not the whole family.
void StatZawody(TStatLista& lista, TKroDb& db, const QString& plec, qint32 stulecie, qint32 limit)
{
    lista.clear();
    // A base without the dictionary table gives an empty list; the queries below would fail on it.
    if (!db.TabelaIstnieje(QStringLiteral("archive_item")))
        return;
    TKroOdczyt odczyt(db);
    const QString filtr = KroStats::WarunekPlci(plec, QStringLiteral("p"))
        + KroStats::WarunekStulecia(stulecie, QStringLiteral("p.id"));
    const QString zrodlo = QStringLiteral(" FROM (") + kZawodyOsob
        + QStringLiteral(") z JOIN person p ON p.id = z.osoba JOIN archive_item i ON i.id = z.pozycja WHERE 1 = 1")
        + filtr;
    const qint32 razem = Licz32(db, QStringLiteral("SELECT COUNT(DISTINCT z.osoba)") + zrodlo);
    if (limit < 1)
        return;
    CzytajPozycje(lista, db,
        QStringLiteral("SELECT i.name, COUNT(DISTINCT z.osoba) AS ile, i.id") + zrodlo
            + QStringLiteral(" GROUP BY i.id ORDER BY ile DESC, i.name_key LIMIT ?"),
        {ParamLiczba(limit)}, razem);
}

// The same persons and base as in StatZawody, gathered by the item's category. A person with two
// occupations of one category counts once in that group, because persons are counted as distinct.
void StatGrupyZawodow(TStatLista& lista, TKroDb& db, const QString& plec, qint32 stulecie)
{
    lista.clear();
    if (!db.TabelaIstnieje(QStringLiteral("archive_item")))
        return;
    TKroOdczyt odczyt(db);
    const QString filtr = KroStats::WarunekPlci(plec, QStringLiteral("p"))
        + KroStats::WarunekStulecia(stulecie, QStringLiteral("p.id"));
    const QString zrodlo = QStringLiteral(" FROM (") + kZawodyOsob
        + QStringLiteral(") z JOIN person p ON p.id = z.osoba JOIN archive_item i ON i.id = z.pozycja WHERE 1 = 1")
        + filtr;
    const qint32 razem = Licz32(db, QStringLiteral("SELECT COUNT(DISTINCT z.osoba)") + zrodlo);
    // A blank category and a NULL one both become the localised "no group" text. That text is the
    // query's only parameter; the filters are pasted in as finished SQL.
    for (auto w = db.Wiersze(QStringLiteral("SELECT COALESCE(NULLIF(TRIM(i.category), ''), ?) AS grupa, COUNT(DISTINCT "
                                            "z.osoba) AS ile")
                 + zrodlo + QStringLiteral(" GROUP BY grupa ORDER BY ile DESC, grupa"),
             {ParamTekst(rsBezGrupyZawodu)});
         !w->KoniecWierszy; w->Dalej())
        DodajPozycje(lista, w->Pole(QStringLiteral("grupa")).JakoTekst(), w->Pole(QStringLiteral("ile")).JakoUlamek(),
            razem);
}

// Counts persons by the dictionary items attached directly to their events, for one kind of item.
// The kind is bound in both queries, and in the second one it comes before the limit, as in the
// text.
void StatPozycjeSlownika(TStatLista& lista, TKroDb& db, const QString& rodzaj, qint32 limit)
{
    lista.clear();
    if (!db.TabelaIstnieje(QStringLiteral("archive_item")))
        return;
    TKroOdczyt odczyt(db);
    const QString zrodlo = QStringLiteral(
        " FROM event e JOIN archive_item i ON i.id = e.item_id WHERE i.kind = ? AND e.person_id IS NOT NULL");
    const qint32 osob = Razem32(db.LiczbaZ(QStringLiteral("SELECT COUNT(DISTINCT e.person_id)") + zrodlo, {ParamTekst(rodzaj)}));
    if (limit < 1)
        return;
    CzytajPozycje(lista, db,
        QStringLiteral("SELECT i.name, COUNT(DISTINCT e.person_id) AS ile, i.id") + zrodlo
            + QStringLiteral(" GROUP BY i.id ORDER BY ile DESC, i.name_key LIMIT ?"),
        {ParamTekst(rodzaj), ParamLiczba(limit)}, osob);
}

// Counts persons by family name, taking spelling variants together under their canonical form.
// Somebody with a married and a maiden name counts in both families, so the rows may add up to
// more than the number of persons. Within one family DISTINCT counts a person once, even if both
// names lead to it.
void StatNazwiska(TStatLista& lista, TKroDb& db, qint32 limit)
{
    lista.clear();
    TKroOdczyt odczyt(db);
    const qint32 razem = Licz32(db, QStringLiteral("SELECT COUNT(*) FROM person"));
    if (limit < 1)
        return;
    // The used and the maiden surname both count: a woman stays in the family she was born in.
    const QString sql = QStringLiteral(
        "WITH formy(osoba, forma) AS (SELECT person_id, TRIM(surname) FROM person_name WHERE lang IS NULL AND "
        "TRIM(COALESCE(surname, '')) <> '' UNION ALL SELECT person_id, TRIM(maiden) FROM person_name WHERE lang IS "
        "NULL AND TRIM(COALESCE(maiden, '')) <> ''), rody(osoba, rod) AS (SELECT osoba, COALESCE((SELECT "
        "sv.canonical FROM surname_variant sv WHERE sv.variant = formy.forma COLLATE NOCASE LIMIT 1), forma) FROM "
        "formy) SELECT MIN(rod) AS rod, COUNT(DISTINCT osoba) AS ile FROM rody GROUP BY LOWER(rod) ORDER BY ile DESC, "
        "rod LIMIT ?");
    TStatLista surowe;
    for (auto w = db.Wiersze(sql, {ParamLiczba(limit)}); !w->KoniecWierszy; w->Dalej())
        DodajPozycje(surowe, w->Pole(QStringLiteral("rod")).JakoTekst(), w->Pole(QStringLiteral("ile")).JakoUlamek(), razem);
    // The form for reports is applied after counting and cutting: it changes the wording of a row,
    // not its count or place.
    const TMapaNazwisk mapa(&db);
    for (TPozycjaStat& s : surowe)
        s.Nazwa = mapa.FormaDoRaportow(s.Nazwa);
    lista = surowe;
}

// The most frequent birth places, for the whole base or for bearers of one surname in any of its
// variants. The surname filter is used both in the list and in the base, so the two speak of the
// same persons.
void StatMiejscaUrodzenia(TStatLista& lista, TKroDb& db, const QString& nazwisko, qint32 limit)
{
    lista.clear();
    TKroOdczyt odczyt(db);
    QString filtr;
    TKroParamy formy;
    const QString szukane = nazwisko.trimmed();
    if (!szukane.isEmpty()) {
        QStringList warianty = WariantyNazwiska(&db, szukane);
        // When no variants are returned, the surname as typed is searched for; an empty list would
        // make an empty IN that matches nobody.
        if (warianty.isEmpty())
            warianty << szukane;
        QStringList znaki;
        for (const QString& f : warianty) {
            znaki << QStringLiteral("?");
            formy << ParamTekst(AsciiMale(f.trimmed()));
        }
        const QString lista_ = znaki.join(QStringLiteral(", "));
        filtr = QStringLiteral(" AND EXISTS (SELECT 1 FROM person_name sn WHERE sn.person_id = e.person_id AND "
                               "(LOWER(TRIM(sn.surname)) IN (%1) OR LOWER(TRIM(sn.maiden)) IN (%1)))")
                    .arg(lista_);
        // The list of marks is pasted into the filter twice, for the surname and for the maiden
        // name, so the values are doubled too: two variants give four parameters.
        formy = PolaczParamy(formy, formy);
    }
    if (limit >= 1) {
        // A copy, because formy is used again below for the base, where there is no limit to bind.
        TKroParamy p = formy;
        p << ParamLiczba(limit);
        for (auto w = db.Wiersze(QStringLiteral("SELECT MIN(m.miejsce) AS miejsce, COUNT(DISTINCT m.osoba) AS ile FROM "
                                                "(SELECT e.person_id AS osoba, COALESCE(NULLIF(pl.name, ''), "
                                                "TRIM(e.place_text)) AS miejsce FROM v_zdarzenie e LEFT JOIN place pl "
                                                "ON pl.id = e.place_id WHERE e.event_type = 'birth' AND e.person_id IS "
                                                "NOT NULL")
                     + filtr
                     + QStringLiteral(") m WHERE TRIM(COALESCE(m.miejsce, '')) <> '' GROUP BY LOWER(m.miejsce) ORDER "
                                      "BY ile DESC, miejsce LIMIT ?"),
                 p);
             !w->KoniecWierszy; w->Dalej())
            DodajPozycje(lista, w->Pole(QStringLiteral("miejsce")).JakoTekst(), w->Pole(QStringLiteral("ile")).JakoUlamek(), 0);
    }
    const qint32 razem = Razem32(db.LiczbaZ(QStringLiteral("SELECT COUNT(DISTINCT e.person_id) FROM v_zdarzenie e "
                                                           "WHERE e.event_type = 'birth' AND e.person_id IS NOT NULL AND "
                                                           "(e.place_id IS NOT NULL OR TRIM(COALESCE(e.place_text, '')) "
                                                           "<> '')")
            + filtr,
        formy));
    // The base is counted after the list, so the rows get it here in place of the 0 they were
    // added with.
    for (TPozycjaStat& s : lista)
        s.Razem = razem;
}

// The spread of age at marriage in five-year groups. It counts partners, not weddings: a couple
// with both birth years known adds two. Ages outside 12 to 90 are taken as wrong data and left
// out, also from the base.
void StatWiekSlubu(TStatLista& lista, TKroDb& db, const QString& plec)
{
    lista.clear();
    TKroOdczyt odczyt(db);
    qint64 suma = 0;
    for (auto w = db.Wiersze(kWiekSlubu
                 + QStringLiteral("SELECT (p.wiek / 5) * 5 AS przedzial, COUNT(*) AS ile FROM wiekslubu p WHERE p.wiek "
                                  "BETWEEN 12 AND 90")
                 + KroStats::WarunekPlci(plec, QStringLiteral("p"))
                 + QStringLiteral(" GROUP BY przedzial ORDER BY przedzial"));
         !w->KoniecWierszy; w->Dalej()) {
        const int od = w->Pole(QStringLiteral("przedzial")).JakoLiczba();
        const qint64 ile = w->Pole(QStringLiteral("ile")).JakoLiczba64();
        suma += ile;
        DodajPozycje(lista, Formatuj(rsPrzedzialLat, {od, od + 4}), double(ile), 0);
    }
    // The sum is complete only after the last group, so the base is written into the rows in a
    // second pass.
    for (TPozycjaStat& s : lista)
        s.Razem = Razem32(suma);
}

void StatWiekSlubuWiekami(TStatLista& lista, TKroDb& db, const QString& plec)
{
    lista.clear();
    TKroOdczyt odczyt(db);
    for (auto w = db.Wiersze(kWiekSlubu
                 + QStringLiteral("SELECT ((p.rok_slubu - 1) / 100) + 1 AS stulecie, AVG(p.wiek) AS srednia, COUNT(*) AS "
                                  "ile FROM wiekslubu p WHERE p.wiek BETWEEN 12 AND 90 AND p.rok_slubu BETWEEN 1500 AND "
                                  "2200")
                 + KroStats::WarunekPlci(plec, QStringLiteral("p"))
                 + QStringLiteral(" GROUP BY stulecie ORDER BY stulecie"));
         !w->KoniecWierszy; w->Dalej())
        DodajPozycje(lista, KroStats::NazwaStulecia(w->Pole(QStringLiteral("stulecie")).JakoLiczba()),
            w->Pole(QStringLiteral("srednia")).JakoUlamek(), Razem32(w->Pole(QStringLiteral("ile")).JakoLiczba64()));
}

// Lists the unions with the most years between the wedding and the first partner's death. A
// wedding in 1900 with deaths in 1950 and 1962 gives 50, described as "1900-1950". Exactly two
// partners with dated deaths are required, and a length of 0 years is left out.
void StatNajdluzszeZwiazki(TStatLista& lista, TKroDb& db, qint32 limit)
{
    lista.clear();
    if (limit < 1)
        return;
    TKroOdczyt odczyt(db);
    // Only unions where both partners' deaths are dated: a missing date would
    // look like a marriage lasting until today.
    const QString sql = QStringLiteral(
        "SELECT z.zwiazek, z.rok_slubu, z.rok_konca, z.malzonkowie FROM (SELECT sl.union_id AS zwiazek, sl.date_y AS "
        "rok_slubu, (SELECT MIN(d.date_y) FROM union_partner up JOIN v_zdarzenie d ON d.person_id = up.person_id AND "
        "d.event_type = 'death' AND d.date_y IS NOT NULL WHERE up.union_id = sl.union_id) AS rok_konca, (SELECT "
        "COUNT(*) FROM union_partner up WHERE up.union_id = sl.union_id AND EXISTS (SELECT 1 FROM v_zdarzenie d WHERE "
        "d.person_id = up.person_id AND d.event_type = 'death' AND d.date_y IS NOT NULL)) AS zmarlych, (SELECT "
        "GROUP_CONCAT(n, ?) FROM (SELECT ")
        + KroStats::SqlNazwyOsoby(QStringLiteral("up.person_id"))
        + QStringLiteral(" AS n FROM union_partner up WHERE up.union_id = sl.union_id)) AS malzonkowie FROM v_fakt sl "
                         "WHERE sl.event_type = 'marriage' AND sl.date_y IS NOT NULL AND sl.union_id IS NOT NULL) z "
                         "WHERE z.zmarlych = 2 AND z.rok_konca > z.rok_slubu ORDER BY z.rok_konca - z.rok_slubu DESC "
                         "LIMIT ?");
    // The separator for the names stands inside the subquery, before the closing LIMIT, so it is
    // bound first.
    for (auto w = db.Wiersze(sql, {ParamTekst(rsSpojnikPary), ParamLiczba(limit)}); !w->KoniecWierszy; w->Dalej()) {
        const int od = w->Pole(QStringLiteral("rok_slubu")).JakoLiczba();
        const int doRoku = w->Pole(QStringLiteral("rok_konca")).JakoLiczba();
        DodajPozycje(lista, w->Pole(QStringLiteral("malzonkowie")).JakoTekst(), doRoku - od, 1,
            QStringLiteral("%1-%2").arg(od).arg(doRoku), w->Pole(QStringLiteral("zwiazek")).JakoLiczba64());
    }
}

// Shows how many unions have a given number of children, measured against all unions. Child links
// without a union are ignored.
void StatDzieciWRodzinie(TStatLista& lista, TKroDb& db)
{
    lista.clear();
    TKroOdczyt odczyt(db);
    const qint32 zwiazkow = Licz32(db, QStringLiteral("SELECT COUNT(*) FROM union_rec"));
    const qint32 zDziecmi = Licz32(
        db, QStringLiteral("SELECT COUNT(DISTINCT union_id) FROM child_link WHERE union_id IS NOT NULL"));
    // Unions without children have no row in child_link, so they are found by subtraction: 100
    // unions, 70 of them with children, give 30. The row is left out when there are none.
    if (zDziecmi < zwiazkow)
        DodajPozycje(lista, rsBezDzieci, zwiazkow - zDziecmi, zwiazkow);
    // Grouped twice: first the children of each union, then the unions with the same number.
    // Unions with 2, 2 and 5 children give two families with 2 and one with 5.
    for (auto w = db.Wiersze(QStringLiteral("SELECT dzieci, COUNT(*) AS rodzin FROM (SELECT union_id, COUNT(*) AS "
                                            "dzieci FROM child_link WHERE union_id IS NOT NULL GROUP BY union_id) GROUP "
                                            "BY dzieci ORDER BY dzieci"));
         !w->KoniecWierszy; w->Dalej())
        DodajPozycje(lista, FormatLiczby(w->Pole(QStringLiteral("dzieci")).JakoLiczba64(), rsDzieciSkrot),
            w->Pole(QStringLiteral("rodzin")).JakoUlamek(), zwiazkow);
}

// For each decade of birth, the percentage of children who died before the age of 5. The base is
// only those whose birth and death years are both known, so it says nothing of persons without a
// death date.
void StatSmiertelnoscDzieci(TStatLista& lista, TKroDb& db)
{
    lista.clear();
    TKroOdczyt odczyt(db);
    for (auto w = db.Wiersze(kWiekZgonu
                 + QStringLiteral("SELECT (rok_ur / 10) * 10 AS dekada, COUNT(*) AS ze_zgonem, SUM(CASE WHEN wiek < 5 "
                                  "THEN 1 ELSE 0 END) AS zmarlych FROM wiekzgonu WHERE rok_ur BETWEEN 1500 AND 2200 AND "
                                  "rok_zg >= rok_ur GROUP BY dekada HAVING ze_zgonem >= 3 ORDER BY dekada"));
         !w->KoniecWierszy; w->Dalej()) {
        const qint64 ze = w->Pole(QStringLiteral("ze_zgonem")).JakoLiczba64();
        const qint64 zm = w->Pole(QStringLiteral("zmarlych")).JakoLiczba64();
        // The value is a percentage and the description gives the numbers behind it: 2 deaths out
        // of 8 are 25.0 with "2 z 8".
        DodajPozycje(lista, Formatuj(rsDekada, {w->Pole(QStringLiteral("dekada")).JakoLiczba()}), double(zm) * 100.0 / double(ze),
            Razem32(ze), Formatuj(rsZmarloZUrodzonych, {zm, ze}));
    }
}

// The persons with the greatest age at death, with their years of life as the description and
// their id for the caller. Ages below 0 or above 120 are treated as wrong dates and skipped.
void StatNajstarsi(TStatLista& lista, TKroDb& db, qint32 limit)
{
    lista.clear();
    if (limit < 1)
        return;
    TKroOdczyt odczyt(db);
    // The limit is applied in the inner query, so the name subquery runs just for the rows that
    // are kept.
    for (auto w = db.Wiersze(kWiekZgonu + QStringLiteral("SELECT osoba, wiek, rok_ur, rok_zg, ")
                 + KroStats::SqlNazwyOsoby(QStringLiteral("osoba"))
                 + QStringLiteral(" AS kto FROM (SELECT * FROM wiekzgonu WHERE wiek BETWEEN 0 AND 120 ORDER BY wiek "
                                  "DESC LIMIT ?)"),
             {ParamLiczba(limit)});
         !w->KoniecWierszy; w->Dalej())
        DodajPozycje(lista, w->Pole(QStringLiteral("kto")).JakoTekst(), w->Pole(QStringLiteral("wiek")).JakoUlamek(), 1,
            QStringLiteral("%1-%2").arg(w->Pole(QStringLiteral("rok_ur")).JakoLiczba()).arg(w->Pole(QStringLiteral("rok_zg")).JakoLiczba()),
            w->Pole(QStringLiteral("osoba")).JakoLiczba64());
}

// Average length of life by century of birth, with the same century rule as in
// StatWiekSlubuWiekami. Razem holds the number of persons averaged, not a total to take a share
// of, so a reader can judge how much the average rests on.
void StatDlugoscZyciaWiekami(TStatLista& lista, TKroDb& db, const QString& plec)
{
    lista.clear();
    TKroOdczyt odczyt(db);
    for (auto w = db.Wiersze(kWiekZgonu
                 + QStringLiteral("SELECT ((p.rok_ur - 1) / 100) + 1 AS stulecie, AVG(p.wiek) AS srednia, COUNT(*) AS "
                                  "ile FROM wiekzgonu p WHERE p.wiek BETWEEN 0 AND 120 AND p.rok_ur BETWEEN 1500 AND 2200")
                 + KroStats::WarunekPlci(plec, QStringLiteral("p"))
                 + QStringLiteral(" GROUP BY stulecie ORDER BY stulecie"));
         !w->KoniecWierszy; w->Dalej())
        DodajPozycje(lista, KroStats::NazwaStulecia(w->Pole(QStringLiteral("stulecie")).JakoLiczba()),
            w->Pole(QStringLiteral("srednia")).JakoUlamek(), Razem32(w->Pole(QStringLiteral("ile")).JakoLiczba64()));
}
