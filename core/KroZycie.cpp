/*
 * Works out whether a person counts as living, dead or unknown: from the recorded status and death
 * events first, then from a birth year, then from the latest year the birth can have had. One
 * query text, built by ZapytanieStanuZycia, serves both the view and the read of a single person,
 * so both follow the same rules. CzytajStanZycia returns the state with its basis and year, and
 * OpisStanuZycia words them. WarunekZyjacych filters through the view, which therefore has to
 * exist before such a condition runs.
 */
#include "core/KroZycie.h"

#include "app/KroJezyk.h"
#include "app/KroNapisy.h"
#include "core/KroDb.h"
#include "core/KroSluby.h"

namespace {

const TNapis rsZycieZyje("krozycie.rszyciezyje", "żyje");
const TNapis rsZycieZmarla("krozycie.rszyciezmarla", "zmarła");
const TNapis rsZycieZmarl("krozycie.rszyciezmarl", "zmarł");
const TNapis rsZycieNieZyje("krozycie.rszycieniezyje", "nie żyje");
const TNapis rsZycieNieWiadomo("krozycie.rszycieniewiadomo", "nie wiadomo");
const TNapis rsOsobaZmarla("krozycie.rsosobazmarla", "osoba zmarła");
const TNapis rsOsobaZyje("krozycie.rsosobazyje", "osoba żyje");
const TNapis rsOsobaZmarlaZgon("krozycie.rsosobazmarlazgon", "osoba zmarła (zapisany zgon lub pochówek)");
const TNapis rsNieWiadomoCzyZyje("krozycie.rsniewiadomoczyzyje", "nie wiadomo, czy żyje");
const TNapis rsSkadUrodzenie("krozycie.rsskadurodzenie", "urodzenie %d");
const TNapis rsSkadChrzest("krozycie.rsskadchrzest", "urodzona najpóźniej w %d (chrzest)");
const TNapis rsSkadSlub("krozycie.rsskadslub", "urodzona najpóźniej w %d (ślub)");
const TNapis rsSkadDziecko("krozycie.rsskaddziecko", "urodzona najpóźniej w %d (urodzenie dziecka)");
const TNapis rsSkadChrzestM("krozycie.rsskadchrzestm", "urodzony najpóźniej w %d (chrzest)");
const TNapis rsSkadSlubM("krozycie.rsskadslubm", "urodzony najpóźniej w %d (ślub)");
const TNapis rsSkadDzieckoM("krozycie.rsskaddzieckom", "urodzony najpóźniej w %d (urodzenie dziecka)");
const TNapis rsSkadChrzestU("krozycie.rsskadchrzestu", "urodzenie najpóźniej w %d (chrzest)");
const TNapis rsSkadSlubU("krozycie.rsskadslubu", "urodzenie najpóźniej w %d (ślub)");
const TNapis rsSkadDzieckoU("krozycie.rsskaddzieckou", "urodzenie najpóźniej w %d (urodzenie dziecka)");
// The three variants between "|" are the Polish plural forms (rok, lata, lat), picked by the
// number of years; each has to keep %s before %d, the order in which OpisStanuZycia passes its
// arguments.
const TNapis rsPrawdopZmarla("krozycie.rsprawdopzmarla",
    "prawdopodobnie zmarła - %s, ponad %d rok temu|prawdopodobnie zmarła - %s, ponad %d lata temu|"
    "prawdopodobnie zmarła - %s, ponad %d lat temu");
const TNapis rsPrawdopZmarl("krozycie.rsprawdopzmarl",
    "prawdopodobnie zmarł - %s, ponad %d rok temu|prawdopodobnie zmarł - %s, ponad %d lata temu|"
    "prawdopodobnie zmarł - %s, ponad %d lat temu");
const TNapis rsPrawdopNieZyje("krozycie.rsprawdopniezyje",
    "prawdopodobnie nie żyje - %s, ponad %d rok temu|prawdopodobnie nie żyje - %s, ponad %d lata temu|"
    "prawdopodobnie nie żyje - %s, ponad %d lat temu");
const TNapis rsPrawdopZyje("krozycie.rsprawdopzyje", "prawdopodobnie żyje - %s");

// The view's name is also written out in TekstWidokuStanuZycia and UtworzWidokStanuZycia; a new
// name has to go into all three.
const QString kWidok = QStringLiteral("v_stan_zycia");
// Years after which a person without a recorded death counts as dead.
constexpr int kGranicaLat = 110;

} // namespace

namespace {

// The view's query; wybor narrows the persons read first (" WHERE p.id = ?"
// for one person), so that the one person's state costs a few index reads.
QString ZapytanieStanuZycia(const QString& wybor)
{
    // The year of an event row: the end of a range, else its first year;
    // only dated events whose qualifier is not "after" count.
    const QString rok = QStringLiteral(
        "CASE WHEN e.date_qual IN ('between', 'period') THEN COALESCE(e.date_y2, e.date_y) ELSE e.date_y END");
    // An "after" date sets no upper limit on the year, so it cannot bound a birth. COALESCE keeps
    // rows without a qualifier, since NULL <> 'after' is NULL and would drop them.
    const QString datowane = QStringLiteral("e.date_y IS NOT NULL AND COALESCE(e.date_qual, '') <> 'after'");
    // Written into the text as a number, because a view cannot hold bound parameters. The
    // comparison is strict: a person exactly 110 years from the year counts as living, at 111 as
    // dead.
    const QString granica = QString::number(kGranicaLat);
    // A birth year wins over the bounds; without one the smallest bound counts. SQLite's MIN of
    // several arguments is NULL when one of them is, so missing bounds become 99999 and NULLIF
    // turns "none at all" back into NULL. With a marriage in 1900 and a child born in 1895 the
    // bounds are 1885 and 1880, so granica is 1880, the basis "dziecko" and, in 2020, the state
    // "deceased" (140 > 110). The CASE for podstawa must test in step with the one for stan: a
    // death event overrides a recorded "living". Equal bounds name the baptism first, then the
    // marriage.
    return QStringLiteral("WITH lata AS (SELECT p.id AS person_id, p.life_status AS fakt, "
                          "EXISTS (SELECT 1 FROM v_zdarzenie e WHERE e.person_id = p.id "
                          "AND e.event_type IN ('death', 'burial', 'cremation')) AS zgon, "
                          "(SELECT MAX(")
        + rok + QStringLiteral(") FROM v_zdarzenie e WHERE e.person_id = p.id AND e.event_type = 'birth' AND ")
        + datowane + QStringLiteral(") AS ur, (SELECT MIN(") + rok
        + QStringLiteral(") FROM v_zdarzenie e WHERE e.person_id = p.id AND e.event_type = 'baptism' AND ") + datowane
        + QStringLiteral(") AS chrzest, (SELECT MIN(") + rok
        + QStringLiteral(") - 15 FROM v_zdarzenie e JOIN union_partner up ON up.union_id = e.union_id "
                         "WHERE up.person_id = p.id AND e.event_type IN (")
        + ListaKodowSlubow() + QStringLiteral(") AND ") + datowane + QStringLiteral(") AS slub, (SELECT MIN(") + rok
        + QStringLiteral(") - 15 FROM v_zdarzenie e JOIN child_link cl ON cl.person_id = e.person_id "
                         "JOIN union_partner up ON up.union_id = cl.union_id "
                         "WHERE up.person_id = p.id AND e.event_type IN ('birth', 'baptism') AND ")
        + datowane + QStringLiteral(") AS dziecko FROM person p") + wybor
        + QStringLiteral("), "
                         "granice AS (SELECT l.*, NULLIF(MIN(COALESCE(l.chrzest, 99999), COALESCE(l.slub, 99999), "
                         "COALESCE(l.dziecko, 99999)), 99999) AS granica, "
                         "CAST(strftime('%Y', 'now') AS INTEGER) AS teraz FROM lata l) "
                         "SELECT person_id, fakt, "
                         "CASE WHEN fakt = 'deceased' OR zgon THEN 'deceased' "
                         "WHEN fakt = 'living' THEN 'living' "
                         "WHEN ur IS NOT NULL THEN CASE WHEN teraz - ur > ")
        + granica
        + QStringLiteral(" THEN 'deceased' ELSE 'living' END "
                         "WHEN granica IS NOT NULL THEN CASE WHEN teraz - granica > ")
        + granica
        + QStringLiteral(
            " THEN 'deceased' ELSE 'living' END "
            "ELSE 'unknown' END AS stan, "
            "CASE WHEN fakt = 'deceased' THEN 'fakt' WHEN zgon THEN 'zgon' WHEN fakt = 'living' THEN 'fakt' "
            "WHEN ur IS NOT NULL THEN 'urodzenie' WHEN granica IS NULL THEN 'brak' "
            "WHEN granica = chrzest THEN 'chrzest' WHEN granica = slub THEN 'slub' ELSE 'dziecko' END "
            "AS podstawa, "
            "CASE WHEN fakt IN ('deceased', 'living') OR zgon THEN NULL "
            "WHEN ur IS NOT NULL THEN ur ELSE granica END AS rok "
            "FROM granice");
}

} // namespace

QString TekstWidokuStanuZycia()
{
    return QStringLiteral("CREATE VIEW v_stan_zycia AS ") + ZapytanieStanuZycia(QString());
}

// The view's text carries the age limit and the rules, so a family file keeps the old ones until
// this runs again. The drop comes first because CREATE VIEW fails on an existing name.
void UtworzWidokStanuZycia(TKroDb& db)
{
    db.Wykonaj(QStringLiteral("DROP VIEW IF EXISTS v_stan_zycia"));
    db.Wykonaj(TekstWidokuStanuZycia());
}

TStanZycia CzytajStanZycia(TKroDb& db, qint64 osobaId)
{
    // Reads by position, so both queries below must select fakt, stan, podstawa and rok in this
    // order. An id without a person gives no row and leaves TStanZycia at its defaults; a state
    // resting on a recorded fact or death has year 0.
    const auto czytaj = [](std::unique_ptr<TKroWiersze> z) {
        TStanZycia s;
        if (!z->KoniecWierszy) {
            s.Fakt = z->PoleNr(0).JakoTekst();
            s.Stan = z->PoleNr(1).JakoTekst();
            s.Podstawa = z->PoleNr(2).JakoTekst();
            s.Rok = z->PoleNr(3).JakoLiczba();
        }
        return s;
    };
    // The view's own query over the one person: the view's subqueries read
    // by the person's id instead of for every person of the family.
    static const QString kZapytanie = QStringLiteral("SELECT fakt, stan, podstawa, COALESCE(rok, 0) AS rok FROM (")
        + ZapytanieStanuZycia(QStringLiteral(" WHERE p.id = ?")) + QLatin1Char(')');
    try {
        return czytaj(db.WierszePowtarzane(kZapytanie, {ParamLiczba(osobaId)}));
    } catch (const EKroDb&) {
        // A file whose tables the query does not find as it names them (one
        // renamed elsewhere: the view follows a renamed table) is read
        // through the view, as the view stands in the file.
    }
    return czytaj(db.Zapytanie(
        QStringLiteral("SELECT fakt, stan, podstawa, COALESCE(rok, 0) AS rok FROM %1 WHERE person_id = ?").arg(kWidok),
        {ParamLiczba(osobaId)}));
}

// The bases without a year return first; the rest build the phrase on the birth and put it into
// the sentence. For "F", basis "slub", year 1880 and state "deceased" this gives "prawdopodobnie
// zmarła - urodzona najpóźniej w 1880 (ślub), ponad 110 lat temu".
QString OpisStanuZycia(const TStanZycia& s, const QString& plec)
{
    const bool zmarla = s.Stan == QLatin1String("deceased");
    if (s.Podstawa == QLatin1String("fakt"))
        return zmarla ? QString(rsOsobaZmarla) : QString(rsOsobaZyje);
    if (s.Podstawa == QLatin1String("zgon"))
        return rsOsobaZmarlaZgon;
    if (s.Podstawa == QLatin1String("brak"))
        return rsNieWiadomoCzyZyje;
    // "osoba" above agrees with every sex; the estimates speak of the person
    // herself or himself, in a neutral form when the sex is not known.
    const bool kobieta = plec == QLatin1String("F");
    const bool mezczyzna = plec == QLatin1String("M");
    const auto forma = [&](const TNapis& f, const TNapis& m, const TNapis& u) -> QString {
        return kobieta ? f.Tekst() : mezczyzna ? m.Tekst() : u.Tekst();
    };
    QString podstawa;
    if (s.Podstawa == QLatin1String("urodzenie"))
        podstawa = Formatuj(rsSkadUrodzenie, {s.Rok});
    else if (s.Podstawa == QLatin1String("chrzest"))
        podstawa = Formatuj(forma(rsSkadChrzest, rsSkadChrzestM, rsSkadChrzestU), {s.Rok});
    else if (s.Podstawa == QLatin1String("slub"))
        podstawa = Formatuj(forma(rsSkadSlub, rsSkadSlubM, rsSkadSlubU), {s.Rok});
    else
        podstawa = Formatuj(forma(rsSkadDziecko, rsSkadDzieckoM, rsSkadDzieckoU), {s.Rok});
    // kGranicaLat goes in twice: first to pick the plural form, then as the %d in the text. The
    // number shown is the limit, not the person's age.
    if (zmarla)
        return FormatLiczbyZ(
            kGranicaLat, forma(rsPrawdopZmarla, rsPrawdopZmarl, rsPrawdopNieZyje), {podstawa, kGranicaLat});
    return Formatuj(rsPrawdopZyje, {podstawa});
}

// Persons of unknown state pass as well, since just "deceased" is left out. kolumna goes into the
// SQL as it stands, so it has to be a column expression giving a person id; a NULL there does not
// match.
QString WarunekZyjacych(const QString& kolumna)
{
    return kolumna + QStringLiteral(" IN (SELECT person_id FROM ") + kWidok
        + QStringLiteral(" WHERE stan <> 'deceased')");
}

// Tests the recorded status alone, so this is not the opposite of WarunekZyjacych: a person
// counted as dead by a death event or by age, without that status, meets neither condition.
QString WarunekZmarlych(const QString& alias)
{
    if (alias.isEmpty())
        return QStringLiteral("life_status = 'deceased'");
    return alias + QStringLiteral(".life_status = 'deceased'");
}

// The indexes 0 living, 1 dead and the rest unknown are shared with IndeksStanuZycia and
// KodStanuZycia; a change of order has to be made in all three.
QString EtykietaStanuZycia(int indeks, const QString& plec)
{
    switch (indeks) {
    case 0:
        return rsZycieZyje;
    case 1:
        if (plec == QLatin1String("F"))
            return rsZycieZmarla;
        return plec == QLatin1String("M") ? QString(rsZycieZmarl) : QString(rsZycieNieZyje);
    default:
        return rsZycieNieWiadomo;
    }
}

// An unrecognised or empty code becomes 2, so passing it on through KodStanuZycia turns it into
// "unknown" and the original text is lost.
int IndeksStanuZycia(const QString& kod)
{
    if (kod == QLatin1String("living"))
        return 0;
    if (kod == QLatin1String("deceased"))
        return 1;
    return 2;
}

QString KodStanuZycia(int indeks)
{
    switch (indeks) {
    case 0:
        return QStringLiteral("living");
    case 1:
        return QStringLiteral("deceased");
    default:
        return QStringLiteral("unknown");
    }
}

// False gives "unknown", not "living": a recorded "living" would stop the estimate in
// ZapytanieStanuZycia, and a person born 150 years ago would then count as alive.
QString KodStanuZZgonu(bool zmarla)
{
    return zmarla ? QStringLiteral("deceased") : QStringLiteral("unknown");
}
