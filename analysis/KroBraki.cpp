/*
 * Builds one SELECT per category that finds the persons or unions with a given gap, and runs it
 * either as a count or as a sorted list. The category is first narrowed to a number from 0 to 15,
 * which then picks the caption, the description and the SQL. Two builders supply the shared column
 * layout, one for persons and one for unions, and the conditions plugged into them refer to the
 * fixed aliases p, n and u. A thread-local flag, raised while LiczbaBrakow builds its statement,
 * makes these builders leave out names and details; ListaBrakow takes the full form and copies the
 * rows out.
 */
#include "analysis/KroBraki.h"

#include "analysis/KroStats.h"
#include "app/KroNapisy.h"
#include "core/KroQuery.h"
#include "persons/KroFormyOsoby.h"

#include <QDate>

namespace {
// The trailing blank separates the label from the year that SQL appends: Lata turns 1890 into "ur.
// 1890".
const TNapis rsBrakUr("krostats.rsbrakur", "ur. ");
const TNapis rsBrakZm("krostats.rsbrakzm", "zm. ");
const TNapis rsZPartnerem("krostats.rszpartnerem", "z: ");
const TNapis rsMalzenstwoBezDrugiej("krostats.rsmalzenstwobezdrugiej", "małżeństwo bez drugiej strony");
const TNapis rsZwiazekNr("krostats.rszwiazeknr", "związek nr ");
const TNapis rsWpisowBezZakonczenia("krostats.rswpisowbezzakonczenia", "wpisów bez zakończenia");
const TNapis rsZamieszkanBezMiejsca("krostats.rszamieszkanbezmiejsca", "zamieszkań bez miejsca");
const TNapis rsMalzenstwoBezRoli("krostats.rsmalzenstwobezroli", "małżeństwo, a partner bez roli męża lub żony");
const TNapis rsRodzajNieznany("krostats.rsrodzajnieznany", "rodzaj związku nieznany");
const TNapis rsPozaMalzenstwem("krostats.rspozamalzenstwem", "związek poza małżeństwem, a role męża i żony");
const TNapis rsZdarzenDoRozstrzygniecia("krostats.rszdarzendorozstrzygniecia", "zdarzeń do rozstrzygnięcia");

const TNapis rsBrakPlec("krostats.rsbrakplec", "płeć");
const TNapis rsBrakNazwisko("krostats.rsbraknazwisko", "nazwisko");
const TNapis rsBrakRodowe("krostats.rsbrakrodowe", "nazwisko rodowe");
const TNapis rsBrakPoSlubie("krostats.rsbrakposlubie", "nazwisko po ślubie");
const TNapis rsBrakDataUrodzenia("krostats.rsbrakdataurodzenia", "data urodzenia");
const TNapis rsBrakMiejsceUrodzenia("krostats.rsbrakmiejsceurodzenia", "miejsce urodzenia");
const TNapis rsBrakDataZgonu("krostats.rsbrakdatazgonu", "data zgonu");
const TNapis rsBrakMiejsceZgonu("krostats.rsbrakmiejscezgonu", "miejsce zgonu");
const TNapis rsBrakDataSlubu("krostats.rsbrakdataslubu", "data ślubu");
const TNapis rsBrakMiejsceSlubu("krostats.rsbrakmiejsceslubu", "miejsce ślubu");
const TNapis rsBrakStatusZycia("krostats.rsbrakstatuszycia", "status osoby zmarłej");
const TNapis rsBrakKoniecOkresu("krostats.rsbrakkoniecokresu", "zakończenie wpisu okresowego");
const TNapis rsBrakMiejsceZamieszkania("krostats.rsbrakmiejscezamieszkania", "miejsce zamieszkania");
const TNapis rsBrakRolePartnerow("krostats.rsbrakrolepartnerow", "role partnerów a rodzaj związku");
const TNapis rsBrakPustyZgon("krostats.rsbrakpustyzgon", "zgon bez żadnej treści");
const TNapis rsBrakDataNiepelna("krostats.rsbrakdataniepelna", "data niepełna oznaczona jako nieznana");

const TNapis rsOpisPlec("krostats.rsopisplec",
    "Osoby, przy których płeć została nieustalona. Bez niej program nie wie, czy pisać „syn\", czy „córka\".");
const TNapis rsOpisNazwisko("krostats.rsopisnazwisko", "Osoby bez nazwiska - ani używanego, ani rodowego.");
const TNapis rsOpisRodowe("krostats.rsopisrodowe",
    "Kobiety bez zapisanego nazwiska rodowego. To ono prowadzi do jej rodziców, więc w poszukiwaniach jest ważniejsze "
    "niż nazwisko po mężu.");
const TNapis rsOpisPoSlubie("krostats.rsopisposlubie",
    "Kobiety w małżeństwach, przy których nie zapisano nazwiska przyjętego po ślubie. Bez niego drzewo nie umie "
    "pokazać zapisu 1v., 2v.");
const TNapis rsOpisDataUrodzenia("krostats.rsopisdataurodzenia", "Osoby bez daty urodzenia - choćby przybliżonej.");
const TNapis rsOpisMiejsceUrodzenia(
    "krostats.rsopismiejsceurodzenia", "Osoby bez miejsca urodzenia. To od niego zaczyna się szukanie parafii.");
const TNapis rsOpisDataZgonu(
    "krostats.rsopisdatazgonu", "Osoby zmarłe bez daty zgonu. Żyjących ta lista nie obejmuje.");
const TNapis rsOpisMiejsceZgonu("krostats.rsopismiejscezgonu", "Osoby zmarłe bez miejsca zgonu.");
const TNapis rsOpisDataSlubu("krostats.rsopisdataslubu", "Małżeństwa bez daty ślubu.");
const TNapis rsOpisMiejsceSlubu(
    "krostats.rsopismiejsceslubu", "Małżeństwa bez miejsca ślubu - czyli bez parafii, w której leży akt.");
const TNapis rsOpisStatusZycia("krostats.rsopisstatuszycia",
    "Osoby, przy których nie zaznaczono zgonu, choć nic nie wskazuje, żeby mogły żyć: urodzone dawno, bez daty "
    "urodzenia albo z zapisanym zdarzeniem zgonu przy odznaczonym statusie.");
const TNapis rsOpisKoniecOkresu("krostats.rsopiskoniecokresu",
    "Osoby mające wpis trwający w czasie - szkołę, pracę, służbę, zamieszkanie - który ma początek, a nie ma końca. "
    "Pusty koniec NIE jest błędem: „od 1948\" to tyle, ile wiadomo. Ta lista mówi tylko, gdzie historia jeszcze się "
    "nie domyka.");
const TNapis rsOpisZamieszkania("krostats.rsopiszamieszkania",
    "Zamieszkania bez miejsca. Zamieszkanie bez miejsca nie mówi nic: data bez adresu nie prowadzi do żadnej parafii "
    "ani do żadnej księgi meldunkowej.");
const TNapis rsOpisRolePartnerow("krostats.rsopisrolepartnerow",
    "Związki, w których rodzaj nie zgadza się z rolami partnerów: małżeństwo z partnerem zamiast męża lub żony, "
    "związek nieformalny z mężem i żoną, a także związki rodzaju nieznanego, przy których nie wiadomo, czy to mąż i "
    "żona, czy partnerzy. Rozstrzygnij w oknie związku, wybierając właściwy rodzaj.");
const TNapis rsOpisPustyZgon("krostats.rsopispustyzgon",
    "Osoby z wpisanym zdarzeniem „zgon\" bez daty, miejsca, opisu, notatki i źródła. Takie zdarzenie mówi tylko, że "
    "osoba nie żyje - a to wie już znacznik „zmarła\". Można je usunąć albo uzupełnić.");
const TNapis rsOpisDataNiepelna("krostats.rsopisdataniepelna",
    "Zdarzenia z samym rokiem albo miesiącem i rokiem, oznaczone kwalifikatorem „nieznana\". Eksport i inne programy "
    "czytają taką datę jako pewną. Wybierz właściwy kwalifikator: data pewna, około, szacowana...");

// Indexed by category number, so the order must follow TKategoriaBraku: entry 8 is rsBrakDataSlubu
// because DataSlubu is 8. With an entry left out the array would end in a null pointer, which
// NazwaKategoriiBraku would dereference.
const TNapis* const kNazwy[LiczbaKategoriiBraku] = {&rsBrakPlec, &rsBrakNazwisko, &rsBrakRodowe, &rsBrakPoSlubie,
    &rsBrakDataUrodzenia, &rsBrakMiejsceUrodzenia, &rsBrakDataZgonu, &rsBrakMiejsceZgonu, &rsBrakDataSlubu,
    &rsBrakMiejsceSlubu, &rsBrakStatusZycia, &rsBrakKoniecOkresu, &rsBrakMiejsceZamieszkania, &rsBrakRolePartnerow,
    &rsBrakPustyZgon, &rsBrakDataNiepelna};
// Follows the same order as kNazwy. A new category has to extend both tables, the enum,
// LiczbaKategoriiBraku and the switch in SqlKategoriiBraku together.
const TNapis* const kOpisy[LiczbaKategoriiBraku] = {&rsOpisPlec, &rsOpisNazwisko, &rsOpisRodowe, &rsOpisPoSlubie,
    &rsOpisDataUrodzenia, &rsOpisMiejsceUrodzenia, &rsOpisDataZgonu, &rsOpisMiejsceZgonu, &rsOpisDataSlubu,
    &rsOpisMiejsceSlubu, &rsOpisStatusZycia, &rsOpisKoniecOkresu, &rsOpisZamieszkania, &rsOpisRolePartnerow,
    &rsOpisPustyZgon, &rsOpisDataNiepelna};

// Keeps the table lookups in bounds: a value outside 0 to 15, such as a cast from a stray integer,
// is treated as category 0 instead of failing.
int Nr(TKategoriaBraku k)
{
    const int n = static_cast<int>(k);
    return n >= 0 && n < LiczbaKategoriiBraku ? n : 0;
}

// Takes the text at the moment the statement is built and quotes it, so that it can stand in the
// SQL as a string literal.
QString L(const TNapis& n)
{
    return CytujSql(n.Tekst());
}

// A date counts as present when it has a year or any non-blank free text, so "około wojny" without
// a year is enough. The outer brackets matter: the condition is appended after AND, and a bare OR
// would bind wrongly. The caller must name the event row e.
const QString kMaDate = QStringLiteral("(e.date_y IS NOT NULL OR TRIM(COALESCE(e.date_text, '')) <> '')");
const QString kMaMiejsce = QStringLiteral("(e.place_id IS NOT NULL OR TRIM(COALESCE(e.place_text, '')) <> '')");

// The year of the person's fact of the type (its preferred event, else the
// first one, rejected ones left out); NULL when that fact has no year.
QString RokFaktu(const QString& typ)
{
    return QStringLiteral("(SELECT f.date_y FROM event f WHERE f.person_id = p.id AND f.event_type = '%1' AND "
                          "COALESCE(f.fact_status, '') <> 'rejected' ORDER BY COALESCE(f.is_preferred, 0) DESC, f.id "
                          "LIMIT 1)")
        .arg(typ);
}

// Builds the default detail, such as "ur. 1890 zm. 1952". In SQL, joining text with NULL gives
// NULL, so a missing year takes its label with it and COALESCE leaves ''. With only the birth year
// the parts are "ur. 1890", a blank and '', and TRIM removes the blank left at the end.
QString Lata()
{
    return QStringLiteral("TRIM(COALESCE(") + L(rsBrakUr) + QStringLiteral(" || ") + RokFaktu(QStringLiteral("birth"))
        + QStringLiteral(", '') || ' ' || COALESCE(") + L(rsBrakZm) + QStringLiteral(" || ")
        + RokFaktu(QStringLiteral("death")) + QStringLiteral(", ''))");
}

// Counting needs only the rows: no names, details or partners are read
// (a condition over the name row n keeps its join).
thread_local bool g_liczenie = false;

// Persons with their display name row n; warunek over p and n.
QString Osoby(const QString& warunek, const QString& szczegol = QString())
{
    // The test is plain text search: a condition that mentions n. needs the join, or the statement
    // would name an unknown alias. A chance match merely costs the join. The four columns stay in
    // place, so both forms can be used in the same UNION.
    if (g_liczenie && !warunek.contains(QStringLiteral("n.")))
        return QStringLiteral("SELECT p.id AS osoba, 0 AS zwiazek, '' AS kogo, '' AS szczegol FROM person p WHERE ")
            + warunek;
    return QStringLiteral("SELECT p.id AS osoba, 0 AS zwiazek, TRIM(COALESCE(n.given1, '') || ' ' || "
                          "COALESCE(n.surname, n.maiden, '')) AS kogo, ")
        + (szczegol.isEmpty() ? Lata() : szczegol)
        + QStringLiteral(" AS szczegol FROM person p LEFT JOIN person_name n ON n.id = ")
        + SqlNazwyDoPokazania(QStringLiteral("p.id")) + QStringLiteral(" WHERE ") + warunek;
}

// Husband first, then wife, then other roles, with the lower id first among equals.
// ImionaPartnerow repeats this order in its columns r and i; change both together, or osoba may no
// longer match the first name in kogo.
const QString kKolejnoscPartnerow = QStringLiteral(
    "CASE up.role WHEN 'husband' THEN 0 WHEN 'wife' THEN 1 ELSE 2 END, up.id");

// The names of union u's first two partners that have a name row, in role
// order, joined by the couple's conjunction; NULL when none has one.
QString ImionaPartnerow()
{
    return QStringLiteral("(SELECT GROUP_CONCAT(x.nazwa, ") + CytujSql(Napis(QStringLiteral("krostats.rsspojnikpary")))
        + QStringLiteral(") FROM (SELECT y.nazwa FROM (SELECT ") + KroStats::SqlNazwyOsoby(QStringLiteral("up.person_id"))
        + QStringLiteral(" AS nazwa, CASE up.role WHEN 'husband' THEN 0 WHEN 'wife' THEN 1 ELSE 2 END AS r, up.id AS "
                         "i FROM union_partner up WHERE up.union_id = u.id) y WHERE y.nazwa IS NOT NULL ORDER BY y.r, "
                         "y.i LIMIT 2) x)");
}

// The condition and the detail may use only u, since the partners are read in subqueries and not
// joined; this keeps one row per union. A union without partners gets osoba 0 and kogo 'NN'.
QString Zwiazki(const QString& warunek, const QString& szczegol)
{
    // Unlike in Osoby no look at the condition is needed, as there is no join that it could depend
    // on.
    if (g_liczenie)
        return QStringLiteral("SELECT 0 AS osoba, u.id AS zwiazek, '' AS kogo, '' AS szczegol FROM union_rec u WHERE ")
            + warunek;
    return QStringLiteral("SELECT COALESCE((SELECT up.person_id FROM union_partner up WHERE up.union_id = u.id ORDER "
                          "BY ")
        + kKolejnoscPartnerow + QStringLiteral(" LIMIT 1), 0) AS osoba, u.id AS zwiazek, TRIM(COALESCE(")
        + ImionaPartnerow() + QStringLiteral(", 'NN')) AS kogo, ") + szczegol
        + QStringLiteral(" AS szczegol FROM union_rec u WHERE ") + warunek;
}

// An EXISTS test over the person's events of one type; an empty warunek leaves just the type. The
// condition is appended after arg has run, so a percent sign in it is not taken for a placeholder.
// It is joined with AND and not bracketed, so a condition with OR at its top level must bring its
// own brackets.
QString ZdarzenieOsoby(const QString& typ, const QString& warunek)
{
    return QStringLiteral("EXISTS (SELECT 1 FROM v_zdarzenie e WHERE e.person_id = p.id AND e.event_type = '%1'")
               .arg(typ)
        + (warunek.isEmpty() ? QString() : QStringLiteral(" AND ") + warunek) + QLatin1Char(')');
}

// Gives a detail such as "wpisów bez zakończenia: 3". The caller passes the subquery already in
// brackets, as it becomes an operand of the SQL text join.
QString Licznik(const TNapis& etykieta, const QString& podzapytanie)
{
    return CytujSql(etykieta.Tekst() + QStringLiteral(": ")) + QStringLiteral(" || ") + podzapytanie;
}

// Catches a known year with the month or day missing while the qualifier says 'unknown': 1890 or
// May 1890 match, 12 May 1890 does not, and neither does an event without a year.
const QString kNiepelna = QStringLiteral(
    "e.date_qual = 'unknown' AND e.date_y IS NOT NULL AND (e.date_m IS NULL OR e.date_d IS NULL)");

} // namespace

QString NazwaKategoriiBraku(TKategoriaBraku k)
{
    return kNazwy[Nr(k)]->Tekst();
}

QString OpisKategoriiBraku(TKategoriaBraku k)
{
    return kOpisy[Nr(k)]->Tekst();
}

// Depends on the inconsistencies standing last in the enum; a plain gap added after 15 would be
// taken for one of them.
bool BrakJestNiespojnoscia(TKategoriaBraku k)
{
    return Nr(k) >= 13;
}

// Category 15 is left out although it can return unions, because it mixes them with persons.
// Category 3 also fills zwiazek, but its rows name one woman and not a couple.
bool BrakDotyczyZwiazku(TKategoriaBraku k)
{
    const int n = Nr(k);
    return n == 8 || n == 9 || n == 13;
}

// The case numbers are the enum's values written out, so reordering the enum silently changes
// which statement a category gets. Each statement must give osoba, zwiazek, kogo and szczegol in
// this order, because ListaBrakow reads them by position.
QString SqlKategoriiBraku(TKategoriaBraku k)
{
    const QString zmarla = KroStats::WarunekZmarlej(QStringLiteral("p.id"));
    switch (Nr(k)) {
    case 0:
        // A NULL sex is as undetermined as "U".
        return Osoby(QStringLiteral("COALESCE(p.sex, '') NOT IN ('M', 'F')"));
    // Both names must be blank, and NULL counts as blank, so a person with no name row at all is
    // listed too.
    case 1:
        return Osoby(
            QStringLiteral("TRIM(COALESCE(n.surname, '')) = '' AND TRIM(COALESCE(n.maiden, '')) = ''"));
    // Looks at the one name row chosen for display, so a maiden name held in another row of the
    // same woman does not take her off the list.
    case 2:
        return Osoby(QStringLiteral("p.sex = 'F' AND TRIM(COALESCE(n.maiden, '')) = ''"));
    // Gives a row per marriage, not per woman: two marriages without a surname_after give her two
    // rows, each with its own zwiazek. Osoby cannot supply that, so the select is written out here
    // and stays the same when counting. The condition o.id <> up.id keeps her own partner row out
    // of the search for the other side's name, and COALESCE puts in the fixed text when that
    // search finds nothing.
    case 3:
        return QStringLiteral("SELECT p.id AS osoba, u.id AS zwiazek, TRIM(COALESCE(n.given1, '') || ' ' || "
                              "COALESCE(n.surname, n.maiden, '')) AS kogo, COALESCE(")
            + L(rsZPartnerem) + QStringLiteral(" || (SELECT x.nazwa FROM (SELECT ")
            + KroStats::SqlNazwyOsoby(QStringLiteral("o.person_id"))
            + QStringLiteral(" AS nazwa FROM union_partner o WHERE o.union_id = u.id AND o.id <> up.id) x WHERE "
                             "x.nazwa IS NOT NULL LIMIT 1), ")
            + L(rsMalzenstwoBezDrugiej)
            + QStringLiteral(") AS szczegol FROM union_partner up JOIN person p ON p.id = up.person_id JOIN union_rec "
                             "u ON u.id = up.union_id LEFT JOIN person_name n ON n.id = ")
            + SqlNazwyDoPokazania(QStringLiteral("p.id"))
            + QStringLiteral(" WHERE p.sex = 'F' AND u.union_kind = 'marriage' AND TRIM(COALESCE(up.surname_after, "
                             "'')) = ''");
    // NOT EXISTS covers both a person with no birth event and one whose birth events are all
    // undated; a single dated one is enough to leave the list.
    case 4:
        return Osoby(QStringLiteral("NOT ") + ZdarzenieOsoby(QStringLiteral("birth"), kMaDate));
    case 5:
        return Osoby(QStringLiteral("NOT ") + ZdarzenieOsoby(QStringLiteral("birth"), kMaMiejsce));
    // The zmarla condition comes first so that a living person is not reported for lacking a death
    // date.
    case 6:
        return Osoby(zmarla + QStringLiteral(" AND NOT ") + ZdarzenieOsoby(QStringLiteral("death"), kMaDate));
    case 7:
        return Osoby(zmarla + QStringLiteral(" AND NOT ") + ZdarzenieOsoby(QStringLiteral("death"), kMaMiejsce));
    case 8:
    // Both marriage categories share one statement and differ in the property asked of the
    // marriage event: date for 8, place for 9. A union with no marriage event appears in both.
    case 9:
        return Zwiazki(QStringLiteral("u.union_kind = 'marriage' AND NOT EXISTS (SELECT 1 FROM v_zdarzenie e WHERE "
                                      "e.union_id = u.id AND e.event_type = 'marriage' AND ")
                + (Nr(k) == 8 ? kMaDate : kMaMiejsce) + QLatin1Char(')'),
            L(rsZwiazekNr) + QStringLiteral(" || u.id"));
    // Lists persons not marked as deceased when one of three signs holds: the status is 'unknown',
    // a death, burial or cremation is recorded, or the birth year is below the limit. In 2030 the
    // limit would be 1920, so a birth in 1919 is listed and one in 1920 is not. The brackets
    // around the OR chain keep the status test in force for all three.
    case 10: {
        const int granica = QDate::currentDate().year() - 110;
        // A NULL status is not marked dead either.
        return Osoby(QStringLiteral("COALESCE(p.life_status, '') <> 'deceased' AND (p.life_status = 'unknown' OR "
                                    "EXISTS (SELECT 1 FROM v_zdarzenie e WHERE e.person_id = p.id AND e.event_type "
                                    "IN ('death', 'burial', 'cremation')) OR ")
            + ZdarzenieOsoby(QStringLiteral("birth"), QStringLiteral("e.date_y < %1").arg(granica))
            + QLatin1Char(')'));
    }
    // An entry counts as open when it has a start year but no end year. The fragment w begins at
    // FROM so that the same text serves EXISTS and COUNT(*); the number shown thus always covers
    // exactly the entries that put the person on the list.
    case 11: {
        const QString w = QStringLiteral("FROM v_zdarzenie e WHERE e.person_id = p.id AND e.event_type IN (")
            + ListaZdarzenOkresowych() + QStringLiteral(") AND e.date_y IS NOT NULL AND e.date_y2 IS NULL");
        return Osoby(QStringLiteral("EXISTS (SELECT 1 ") + w + QLatin1Char(')'),
            Licznik(rsWpisowBezZakonczenia, QStringLiteral("(SELECT COUNT(*) ") + w + QLatin1Char(')')));
    }
    // The place test is the exact opposite of kMaMiejsce: no place_id and only blank text. A
    // change to what counts as a place has to be made in both.
    case 12: {
        const QString w = QStringLiteral("FROM v_zdarzenie e WHERE e.person_id = p.id AND e.event_type = "
                                         "'residence' AND e.place_id IS NULL AND TRIM(COALESCE(e.place_text, '')) = "
                                         "''");
        return Osoby(QStringLiteral("EXISTS (SELECT 1 ") + w + QLatin1Char(')'),
            Licznik(rsZamieszkanBezMiejsca, QStringLiteral("(SELECT COUNT(*) ") + w + QLatin1Char(')')));
    }
    // A union needs at least one partner to be listed. The detail's CASE repeats the kinds from
    // the condition, so its ELSE is reached just by 'informal' and 'engagement': an engagement
    // with a 'wife' ends up with rsPozaMalzenstwem. A kind added to the condition needs a look at
    // the CASE as well.
    case 13:
        return Zwiazki(QStringLiteral(
                           "EXISTS (SELECT 1 FROM union_partner up WHERE up.union_id = u.id) AND ((u.union_kind = "
                           "'marriage' AND EXISTS (SELECT 1 FROM union_partner up WHERE up.union_id = u.id AND "
                           "up.role = 'partner')) OR (u.union_kind IN ('informal', 'engagement') AND EXISTS (SELECT 1 "
                           "FROM union_partner up WHERE up.union_id = u.id AND up.role IN ('husband', 'wife'))) OR "
                           "u.union_kind IS NULL OR u.union_kind = 'unknown')"),
            QStringLiteral("CASE WHEN u.union_kind = 'marriage' THEN ") + L(rsMalzenstwoBezRoli)
                + QStringLiteral(" WHEN u.union_kind IS NULL OR u.union_kind = 'unknown' THEN ") + L(rsRodzajNieznany)
                + QStringLiteral(" ELSE ") + L(rsPozaMalzenstwem) + QStringLiteral(" END"));
    // The description offers these events for removal, so anything hanging on one keeps it off the
    // list: a citation, a media link or a role, besides its own date, place and texts. The test is
    // per event, so a second, filled-in death does not hide the empty one.
    case 14:
        return Osoby(ZdarzenieOsoby(QStringLiteral("death"),
            QStringLiteral("e.date_y IS NULL AND e.date_y2 IS NULL AND e.place_id IS NULL AND "
                           "TRIM(COALESCE(e.place_text, '')) = '' AND TRIM(COALESCE(e.date_text, '')) = '' AND "
                           "TRIM(COALESCE(e.description, '')) = '' AND TRIM(COALESCE(e.note, '')) = '' AND NOT EXISTS "
                           "(SELECT 1 FROM citation c WHERE c.target_type = 'event' AND c.target_id = e.id) AND NOT "
                           "EXISTS (SELECT 1 FROM media_link m WHERE m.target_type = 'event' AND m.target_id = e.id) "
                           "AND NOT EXISTS (SELECT 1 FROM event_role r WHERE r.event_id = e.id)")));
    // Personal and union events are collected by two selects, since they hang on different owners.
    // Derived events are skipped on the union side. A row stands for an owner, not an event: a
    // person with two such dates gives one row whose detail ends in 2.
    case 15: {
        const QString wo = QStringLiteral("FROM v_zdarzenie e WHERE e.person_id = p.id AND ") + kNiepelna;
        const QString wz = QStringLiteral("FROM v_zdarzenie e WHERE e.union_id = u.id AND COALESCE(e.is_derived, 0) = "
                                          "0 AND ")
            + kNiepelna;
        return Osoby(QStringLiteral("EXISTS (SELECT 1 ") + wo + QLatin1Char(')'),
                   Licznik(rsZdarzenDoRozstrzygniecia, QStringLiteral("(SELECT COUNT(*) ") + wo + QLatin1Char(')')))
            + QStringLiteral(" UNION ALL ")
            + Zwiazki(QStringLiteral("EXISTS (SELECT 1 ") + wz + QLatin1Char(')'),
                Licznik(rsZdarzenDoRozstrzygniecia, QStringLiteral("(SELECT COUNT(*) ") + wz + QLatin1Char(')')));
    }
    }
    // Nr returns 0 to 15 and each of these has a case above, so this line serves only as a formal
    // end.
    return QString();
}

// The count is the number of rows the list would have, so a woman with two matching marriages
// counts twice in category 3.
qint32 LiczbaBrakow(TKroDb& db, TKategoriaBraku k)
{
    g_liczenie = true;
    QString sql;
    try {
        // The flag must be lowered on both ways out. If it stayed up after an exception, the next
        // ListaBrakow on this thread would get rows with empty names and details.
        sql = SqlKategoriiBraku(k);
    } catch (...) {
        g_liczenie = false;
        throw;
    }
    g_liczenie = false;
    return static_cast<qint32>(db.Liczba(QStringLiteral("SELECT COUNT(*) FROM (") + sql + QLatin1Char(')')));
}

// The old content of lista is dropped before the query runs, so after a database error the caller
// does not find the previous rows there.
void ListaBrakow(TBrakiLista& lista, TKroDb& db, TKategoriaBraku k, qint32 limit)
{
    lista.clear();
    // The sort names output columns, which also works for the UNION ALL of category 15, where it
    // and the LIMIT apply to the whole result.
    QString sql = SqlKategoriiBraku(k) + QStringLiteral(" ORDER BY kogo, szczegol");
    if (limit >= 1)
        sql += QStringLiteral(" LIMIT ") + QString::number(limit);
    lista.reserve(64);
    TKroOdczyt odczyt(db);
    auto kur = db.Kursor(sql);
    while (kur->Krok()) {
        TPozycjaBraku r;
        r.OsobaId = kur->KolumnaInt64(0);
        r.ZwiazekId = kur->KolumnaInt64(1);
        r.Kogo = kur->KolumnaTekst(2).trimmed();
        // Replaced after sorting, so persons without a name stand at the top under '' and not
        // among the names in N.
        if (r.Kogo.isEmpty())
            r.Kogo = QStringLiteral("NN");
        r.Szczegol = kur->KolumnaTekst(3).trimmed();
        lista.append(r);
    }
    // Gives back the spare room left by the reserve of 64 and by growth.
    lista.squeeze();
}
