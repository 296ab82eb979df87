/*
 * Reads and writes historical events and works out which of them met which persons. Rows come in
 * through one SELECT and one row reader, and a save checks the record before it touches the table.
 * OsobyZyjaceWtedy goes from an event to persons, by life years and, for an event with a place, by
 * where their facts happened. OsCzasuOsoby goes from a person to events: it turns dated facts into
 * stays and lets WydarzenieDotyczy test an event against them. Both take birth and death years
 * from RokiZycia and count 100 years of life when no death year is known.
 */
#include "places/KroHistoria.h"

#include "app/KroNapisy.h"
#include "core/KroAscii.h"
#include "core/KroDate.h"
#include "core/KroDb.h"
#include "core/KroLitery.h"
#include "persons/KroFormyOsoby.h"
#include "places/KroKatalogiHistorii.h"
#include "places/KroPanstwa.h"
#include "places/KroPrzynaleznosc.h"

#include <QDate>
#include <QHash>
#include <QSet>

#include <algorithm>
#include <functional>

namespace {

// Captions only. The table keeps the code that kZasiegiStale pairs with each of them, so rewording
// a caption leaves stored events alone.
const TNapis rsZasSwiat("krohistoria.rszasswiat", "świat");
const TNapis rsZasEuropa("krohistoria.rszaseuropa", "Europa");
const TNapis rsZasPolska("krohistoria.rszaspolska", "Polska");
const TNapis rsZasZaborRos("krohistoria.rszaszaborros", "zabór rosyjski");
const TNapis rsZasZaborPrus("krohistoria.rszaszaborprus", "zabór pruski");
const TNapis rsZasZaborAus("krohistoria.rszaszaboraus", "zabór austriacki");
const TNapis rsZasRegion("krohistoria.rszasregion", "region");
const TNapis rsZasMiasto("krohistoria.rszasmiasto", "miasto");
const TNapis rsZasParafia("krohistoria.rszasparafia", "parafia");
// Patterns handed to FormatujDate by TekstDatyHist, not captions.
const TNapis rsOkresMiesiac("krohistoria.rsokresmiesiac", "MM.RRRR");
const TNapis rsOkresDzien("krohistoria.rsokresdzien", "D.MM.RRRR");
const TNapis rsBrakNazwy("krohistoria.rsbraknazwywydarzenia", "Wydarzenie musi mieć nazwę.");
const TNapis rsBrakRoku("krohistoria.rsbrakrokuwydarzenia", "Podaj co najmniej rok początku wydarzenia.");
const TNapis rsKoniecPrzedPoczatkiem(
    "krohistoria.rskoniecprzedpoczatkiem", "Koniec wydarzenia jest wcześniejszy niż początek.");
// SprawdzDate fills the numbers in order: the month here; the day, month and year in the next
// text.
const TNapis rsZlyMiesiac("krohistoria.rszlymiesiac", "Miesiąc %d nie istnieje: podaj miesiąc od 1 do 12.");
const TNapis rsZlyDzien("krohistoria.rszlydzien", "Dzień %d nie istnieje w miesiącu %d roku %d.");

// The scopes with a label of their own; "kraj:XX" takes the country's name.
const TKodNapisu kZasiegiStale[] = {
    {"świat", &rsZasSwiat},
    {"Europa", &rsZasEuropa},
    {"Polska", &rsZasPolska},
    {"zabór rosyjski", &rsZasZaborRos},
    {"zabór pruski", &rsZasZaborPrus},
    {"zabór austriacki", &rsZasZaborAus},
    {"region", &rsZasRegion},
    {"miasto", &rsZasMiasto},
    {"parafia", &rsZasParafia},
};

// The column order is a contract with WydarzenieZWiersza, which reads by position. Missing numbers
// come back as 0 and missing texts as empty, the LEFT JOIN keeps events that have no place, and
// the closing space lets callers append WHERE or ORDER BY directly.
QString SqlWydarzen()
{
    return QStringLiteral("SELECT h.id, h.name, COALESCE(h.date_y, 0), COALESCE(h.date_m, 0), COALESCE(h.date_d, 0), "
                          "COALESCE(h.date_y2, 0), COALESCE(h.date_m2, 0), COALESCE(h.date_d2, 0), "
                          "COALESCE(h.scope, ''), COALESCE(h.place_id, 0), COALESCE(p.name, ''), "
                          "COALESCE(h.description, '') FROM hist_event h LEFT JOIN place p ON p.id = h.place_id ");
}

// The row must come from SqlWydarzen: a column added or moved there has to be moved here too.
TWydarzenieHist WydarzenieZWiersza(const TKroWiersze& w)
{
    TWydarzenieHist h;
    h.Id = w.PoleNr(0).JakoLiczba64();
    h.Nazwa = w.PoleNr(1).JakoTekst();
    h.Rok = w.PoleNr(2).JakoLiczba();
    h.Miesiac = w.PoleNr(3).JakoLiczba();
    h.Dzien = w.PoleNr(4).JakoLiczba();
    h.RokDo = w.PoleNr(5).JakoLiczba();
    h.MiesiacDo = w.PoleNr(6).JakoLiczba();
    h.DzienDo = w.PoleNr(7).JakoLiczba();
    h.Zasieg = w.PoleNr(8).JakoTekst();
    h.MiejsceId = w.PoleNr(9).JakoLiczba64();
    h.Miejsce = w.PoleNr(10).JakoTekst();
    h.Opis = w.PoleNr(11).JakoTekst();
    return h;
}

// A month outside 1-12 or a day the month does not have is refused; 0 or
// below means the part is not given.
void SprawdzDate(qint32 rok, qint32 miesiac, qint32 dzien)
{
    if (miesiac > 12)
        throw EKroHistoria(Formatuj(rsZlyMiesiac, {miesiac}));
    if (dzien <= 0)
        return;
    // Without a year the month is measured in 2000, a leap year, so 29 February passes; with 1900
    // given the month has 28 days and 29 is refused. Without a month any day up to 31 passes.
    const int dni = miesiac > 0 ? QDate(rok > 0 ? rok : 2000, miesiac, 1).daysInMonth() : 31;
    if (dzien > dni)
        throw EKroHistoria(Formatuj(rsZlyDzien, {dzien, miesiac, rok}));
}

// The place and its ancestors, at most 50 steps up.
QVector<qint64> Przodkowie(TKroDb& db, qint64 id)
{
    QVector<qint64> wynik;
    // The list starts with the place itself, nearest first, and a place already in it ends the
    // walk, so a loop in parent_id cannot run on.
    for (int krok = 0; krok <= 50 && id > 0 && !wynik.contains(id); ++krok) {
        wynik.append(id);
        id = db.LiczbaZ(QStringLiteral("SELECT COALESCE(parent_id, 0) FROM place WHERE id = ?"), {ParamLiczba(id)});
    }
    return wynik;
}

// Looks for a place_admin row of the given kind that covers the year, on the place first and then
// on its ancestors, and stops at the first name that pasuje accepts. Both border years count: a
// row for 1815-1915 still matches 1915. A missing first year means since ever, and a last year
// that is missing or 0 means no end.
bool DawnaPrzynaleznosc(
    TKroDb& db, qint64 idMiejsca, qint32 rok, const QString& rodzaj, const std::function<bool(const QString&)>& pasuje)
{
    for (const qint64 id : Przodkowie(db, idMiejsca))
        for (auto w = db.Wiersze(QStringLiteral("SELECT COALESCE(name, '') FROM place_admin WHERE place_id = ? "
                                                "AND kind = ? AND COALESCE(year_from, 0) <= ? "
                                                "AND (year_to IS NULL OR year_to = 0 OR year_to >= ?)"),
                 {ParamLiczba(id), ParamTekst(rodzaj), ParamLiczba(rok), ParamLiczba(rok)});
             !w->KoniecWierszy; w->Dalej())
            if (pasuje(w->PoleNr(0).JakoTekst()))
                return true;
    return false;
}

// 0 stands for a year not known, as with a person who has a death record but no birth record.
struct TRokiZycia {
    qint32 Urodzenie = 0;
    qint32 Zgon = 0;
};

// Finds birth and death years in one query, for one person or, with tylkoOsoba 0, for the whole
// family. When facts disagree the earliest year wins: births in 1850 and 1852 give 1850. Rejected
// facts and facts without a year do not count, and a person left with neither year is absent from
// the result.
QHash<qint64, TRokiZycia> RokiZycia(TKroDb& db, qint64 tylkoOsoba)
{
    QHash<qint64, TRokiZycia> wynik;
    const QString warunek = tylkoOsoba > 0 ? QStringLiteral(" AND person_id = ?") : QString();
    const TKroParamy p = tylkoOsoba > 0 ? TKroParamy {ParamLiczba(tylkoOsoba)} : TKroParamy {};
    for (auto w = db.Wiersze(QStringLiteral("SELECT person_id, event_type, MIN(date_y) FROM v_zdarzenie "
                                            "WHERE event_type IN ('birth', 'death') AND date_y > 0 "
                                            "AND person_id IS NOT NULL AND COALESCE(fact_status, '') <> 'rejected'")
                 + warunek + QStringLiteral(" GROUP BY person_id, event_type"),
             p);
         !w->KoniecWierszy; w->Dalej()) {
        // Birth and death arrive as separate rows; the first one creates the person's entry and
        // the other completes it.
        TRokiZycia& r = wynik[w->PoleNr(0).JakoLiczba64()];
        if (w->PoleNr(1).JakoTekst() == QLatin1String("birth"))
            r.Urodzenie = w->PoleNr(2).JakoLiczba();
        else
            r.Zgon = w->PoleNr(2).JakoLiczba();
    }
    return wynik;
}

} // namespace

// These texts are what hist_event stores in scope and what WydarzenieDotyczy and OsCzasuOsoby
// compare against, so changing one would cut stored events off from their meaning. The editor's
// scope list shows them in this order.
const QStringList& KodyZasiegow()
{
    static const QStringList k = {QStringLiteral("świat"), QStringLiteral("Europa"), QStringLiteral("Polska"),
        QStringLiteral("zabór rosyjski"), QStringLiteral("zabór pruski"), QStringLiteral("zabór austriacki"),
        QStringLiteral("kraj:GB"), QStringLiteral("kraj:IE"), QStringLiteral("kraj:US"), QStringLiteral("kraj:DE"),
        QStringLiteral("kraj:RU"), QStringLiteral("kraj:BY"), QStringLiteral("kraj:UA"), QStringLiteral("region"),
        QStringLiteral("miasto"), QStringLiteral("parafia")};
    return k;
}

// Can be run again on a database that already has the table. Deleting a place clears place_id by
// the foreign key rule instead of removing the event, which is then judged by its scope alone.
void ZalozTabeleHistorii(TKroDb& db)
{
    db.Wykonaj(QStringLiteral("CREATE TABLE IF NOT EXISTS hist_event (id INTEGER PRIMARY KEY, "
                              "uuid TEXT NOT NULL UNIQUE, name TEXT NOT NULL, date_y INTEGER, date_m INTEGER, "
                              "date_d INTEGER, date_y2 INTEGER, date_m2 INTEGER, date_d2 INTEGER, scope TEXT, "
                              "place_id INTEGER REFERENCES place(id) ON DELETE SET NULL, description TEXT, "
                              "created_at TEXT NOT NULL DEFAULT (datetime('now')), "
                              "updated_at TEXT NOT NULL DEFAULT (datetime('now')))"));
    db.Wykonaj(QStringLiteral("CREATE INDEX IF NOT EXISTS ix_hist_date ON hist_event(date_y)"));
}

// The sorting treats a missing month or day as 0, so an event dated only 1863 comes before one
// dated January 1863. OsCzasuOsoby relies on this order for its own result.
TWydarzeniaHist WczytajWydarzeniaHist(TKroDb& db)
{
    TWydarzeniaHist wynik;
    for (auto w = db.Wiersze(SqlWydarzen()
             + QStringLiteral("ORDER BY COALESCE(h.date_y, 0), COALESCE(h.date_m, 0), "
                              "COALESCE(h.date_d, 0), h.name"));
         !w->KoniecWierszy; w->Dalej())
        wynik.append(WydarzenieZWiersza(*w));
    return wynik;
}

TWydarzenieHist CzytajWydarzenieHist(TKroDb& db, qint64 id)
{
    auto w = db.Wiersze(SqlWydarzen() + QStringLiteral("WHERE h.id = ?"), {ParamLiczba(id)});
    // Callers recognise a missing event by Id 0.
    return w->KoniecWierszy ? TWydarzenieHist() : WydarzenieZWiersza(*w);
}

// All checks come before the first write, so a refusal leaves the table as it was. The end date
// goes through the same month and day check as the start, even when it has no year.
qint64 ZapiszWydarzenieHist(TKroDb& db, const TWydarzenieHist& w)
{
    if (Pusty(w.Nazwa))
        throw EKroHistoria(rsBrakNazwy);
    if (w.Rok < 1)
        throw EKroHistoria(rsBrakRoku);
    if (w.RokDo >= 1 && w.RokDo < w.Rok)
        throw EKroHistoria(rsKoniecPrzedPoczatkiem);
    SprawdzDate(w.Rok, w.Miesiac, w.Dzien);
    SprawdzDate(w.RokDo, w.MiesiacDo, w.DzienDo);
    // The order here matches the column order of both statements below. INSERT puts the new uuid
    // in front, UPDATE adds the id behind for its WHERE; a new column has to be added to this list
    // and to both statements at the same place.
    const TKroParamy pola = {ParamTekst(Przytnij(w.Nazwa)), ParamIdLubNull(w.Rok), ParamIdLubNull(w.Miesiac),
        ParamIdLubNull(w.Dzien), ParamIdLubNull(w.RokDo), ParamIdLubNull(w.MiesiacDo), ParamIdLubNull(w.DzienDo),
        ParamTekstPola(w.Zasieg), ParamIdLubNull(w.MiejsceId), ParamTekstPola(w.Opis)};
    if (w.Id < 1) {
        db.WykonajZ(QStringLiteral("INSERT INTO hist_event(uuid, name, date_y, date_m, date_d, date_y2, date_m2, "
                                   "date_d2, scope, place_id, description) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            PolaczParamy({ParamTekst(NowyId())}, pola));
        return db.OstatniId();
    }
    db.WykonajZ(QStringLiteral("UPDATE hist_event SET name = ?, date_y = ?, date_m = ?, date_d = ?, date_y2 = ?, "
                               "date_m2 = ?, date_d2 = ?, scope = ?, place_id = ?, description = ?, "
                               "updated_at = datetime('now') WHERE id = ?"),
        PolaczParamy(pola, {ParamLiczba(w.Id)}));
    return w.Id;
}

void UsunWydarzenieHist(TKroDb& db, qint64 id)
{
    db.WykonajZ(QStringLiteral("DELETE FROM hist_event WHERE id = ?"), {ParamLiczba(id)});
}

// Goes only as deep as the date is known without a gap: 1863, 1, 22 gives the whole date, 1863, 1,
// 0 the month and year, and 1863, 0, 22 just "1863", because a day without its month says nothing.
QString TekstDatyHist(qint32 rok, qint32 miesiac, qint32 dzien)
{
    if (rok <= 0)
        return QString();
    if (miesiac <= 0)
        return QString::number(rok);
    if (dzien <= 0)
        return FormatujDate(rsOkresMiesiac, 0, miesiac, rok);
    return FormatujDate(rsOkresDzien, dzien, miesiac, rok);
}

QString OkresWydarzeniaHist(const TWydarzenieHist& w)
{
    const QString od = TekstDatyHist(w.Rok, w.Miesiac, w.Dzien);
    const QString do_ = TekstDatyHist(w.RokDo, w.MiesiacDo, w.DzienDo);
    // The texts are compared, not the numbers: 1914 and 1918 give "1914 - 1918", while an end
    // equal to the start is shown once.
    if (!do_.isEmpty() && do_ != od)
        return od + QStringLiteral(" - ") + do_;
    return od;
}

QString EtykietaZasiegu(const QString& kod)
{
    if (const TKodNapisu* w = WierszKodu(kZasiegiStale, kod))
        return w->napis->Tekst();
    // Cuts off the five characters of "kraj:", so "kraj:GB" asks for the name of GB.
    if (kod.startsWith(QLatin1String("kraj:")))
        return NazwaKraju(kod.mid(5));
    return kod;
}

// Lets the editor work with captions while the table keeps codes. Each code is compared both as
// itself and as its caption, so either may be typed; text that fits none is kept as the user's own
// scope.
QString ZasiegZEtykiety(const QString& tekst)
{
    const QString t = Przytnij(tekst);
    const QString klucz = KluczPorownawczy(t);
    for (const QString& kod : KodyZasiegow())
        if (KluczPorownawczy(kod) == klucz || KluczPorownawczy(EtykietaZasiegu(kod)) == klucz)
            return kod;
    return t;
}

TOsobyWHistorii OsobyZyjaceWtedy(TKroDb& db, qint64 idWydarzenia)
{
    TOsobyWHistorii wynik;
    const TWydarzenieHist w = CzytajWydarzenieHist(db, idWydarzenia);
    if (w.Id == 0)
        return wynik;
    // An event without an end year lasts just its start year.
    const qint32 koniec = w.RokDo >= 1 ? w.RokDo : w.Rok;
    QSet<qint64> zMiejsca;
    if (w.MiejsceId >= 1) {
        // Collects the places below the event's place and everybody with a fact in one of them,
        // whatever its date. UNION drops places already found, which also ends the recursion if
        // parent_id runs in a circle.
        for (auto r = db.Wiersze(QStringLiteral("WITH RECURSIVE obszar(id) AS (SELECT ? UNION SELECT p.id FROM place p "
                                                "JOIN obszar o ON p.parent_id = o.id) SELECT DISTINCT e.person_id "
                                                "FROM event e WHERE e.person_id IS NOT NULL AND e.place_id IN "
                                                "(SELECT id FROM obszar)"),
                 {ParamLiczba(w.MiejsceId)});
             !r->KoniecWierszy; r->Dalej())
            zMiejsca.insert(r->PoleNr(0).JakoLiczba64());
    }
    const QHash<qint64, TRokiZycia> lata = RokiZycia(db, 0);
    for (auto it = lata.cbegin(); it != lata.cend(); ++it) {
        const TRokiZycia& r = it.value();
        // Somebody without a birth year cannot be placed in time and is left out, even when the
        // death year is known.
        if (r.Urodzenie <= 0 || r.Urodzenie > koniec)
            continue;
        // With no death year, a person born in 1800 is still listed for an event of 1900, but no
        // longer for one of 1901.
        if ((r.Zgon > 0 ? r.Zgon : r.Urodzenie + 100) < w.Rok)
            continue;
        if (w.MiejsceId >= 1 && !zMiejsca.contains(it.key()))
            continue;
        TOsobaWHistorii o;
        o.OsobaId = it.key();
        o.RokUr = r.Urodzenie;
        o.RokZm = r.Zgon;
        // Negative for a person born while the event went on: 1914-1918 and a birth in 1916 give
        // -2. The window shows words instead of such a number.
        o.Wiek = w.Rok - r.Urodzenie;
        o.Osoba = Przytnij(db.TekstZ(QStringLiteral("SELECT COALESCE(n.given1, '') || ' ' || COALESCE(n.surname, '') "
                                                    "FROM person_name n WHERE n.id = ")
                + SqlNazwyDoPokazania(QStringLiteral("?")),
            {ParamLiczba(o.OsobaId)}));
        wynik.append(o);
    }
    // The hash hands out persons in no fixed order. The id as last key keeps namesakes born in the
    // same year in a steady order.
    std::sort(wynik.begin(), wynik.end(), [](const TOsobaWHistorii& a, const TOsobaWHistorii& b) {
        if (a.RokUr != b.RokUr)
            return a.RokUr < b.RokUr;
        if (a.Osoba != b.Osoba)
            return a.Osoba < b.Osoba;
        return a.OsobaId < b.OsobaId;
    });
    return wynik;
}

// The place counts as lying in itself, because Przodkowie begins with it. An area id of 0 is never
// matched.
bool MiejsceLezyW(TKroDb& db, qint64 idMiejsca, qint64 idObszaru)
{
    return idObszaru > 0 && Przodkowie(db, idMiejsca).contains(idObszaru);
}

// Tries the jurisdiction period of that year first. A period that does not match is not the last
// word: the old rows are still asked, and one match there is enough. An empty pattern accepts any
// named partition or state.
bool PrzynaleznoscPasuje(TKroDb& db, qint64 idMiejsca, qint32 rok, const QString& rodzaj, const QString& wzorzec)
{
    // The period is searched for a plain piece of text, so "%polsk%" becomes "polsk"; the old rows
    // below still get the pattern with its percent signs.
    const QString szukany = MaleAscii(QString(wzorzec).remove(QLatin1Char('%')));
    const TOkresPrzynaleznosci o = PrzynaleznoscWRoku(db, idMiejsca, rok);
    if (o.Id > 0) {
        if (rodzaj == QStringLiteral("zabór") && !o.Zabor.isEmpty() && (szukany.isEmpty() || o.Zabor.contains(szukany)))
            return true;
        if (rodzaj == QStringLiteral("państwo") && !o.KodPanstwa.isEmpty()) {
            // For the pattern "polsk" these state codes match by themselves, whatever name
            // NazwaPanstwa gives them.
            static const QStringList polskie
                = {QStringLiteral("PL"), QStringLiteral("X-RON"), QStringLiteral("X-KSW"), QStringLiteral("X-WMK")};
            if (szukany.isEmpty() || (szukany == QLatin1String("polsk") && polskie.contains(o.KodPanstwa))
                || MaleAscii(NazwaPanstwa(&db, o.KodPanstwa)).contains(szukany))
                return true;
        }
    }
    // The old jurisdiction rows, when a family still has them.
    return DawnaPrzynaleznosc(db, idMiejsca, rok, rodzaj,
        [&](const QString& nazwa) { return wzorzec.isEmpty() || PasujeLike(nazwa.toLower(), wzorzec); });
}

// Goes from the exact to the rough: the period of the year, then country codes, which carry no
// years, then the old rows. kodKraju must be in capitals, since the codes read from place are
// raised to capitals and compared as they are.
bool MiejsceWKraju(TKroDb& db, qint64 idMiejsca, qint32 rok, const QString& kodKraju)
{
    const TOkresPrzynaleznosci o = PrzynaleznoscWRoku(db, idMiejsca, rok);
    if (o.Id > 0 && !o.KodPanstwa.isEmpty()) {
        // The state's name is looked up both with the database and without it, and either one may
        // match the country.
        if (RowneAscii(o.KodPanstwa, kodKraju) || JestNazwaKraju(NazwaPanstwa(&db, o.KodPanstwa), kodKraju)
            || JestNazwaKraju(NazwaPanstwa(nullptr, o.KodPanstwa), kodKraju))
            return true;
    }
    for (const qint64 id : Przodkowie(db, idMiejsca))
        if (db.TekstZ(
                QStringLiteral("SELECT UPPER(COALESCE(country_iso, '')) FROM place WHERE id = ?"), {ParamLiczba(id)})
            == kodKraju)
            return true;
    return DawnaPrzynaleznosc(db, idMiejsca, rok, QStringLiteral("państwo"),
        [&](const QString& nazwa) { return JestNazwaKraju(nazwa, kodKraju); });
}

// A place on the event decides alone and its scope is then ignored. Otherwise the scope is tested
// for the event's start year, not for the years of the stay.
bool WydarzenieDotyczy(TKroDb& db, const TWydarzenieHist& w, const TPobyt& pobyt)
{
    if (w.MiejsceId >= 1)
        return MiejsceLezyW(db, pobyt.MiejsceId, w.MiejsceId);
    const QString zasieg = MaleAscii(Przytnij(w.Zasieg));
    const QString zabor = QStringLiteral("zabór");
    if (zasieg.startsWith(zabor)) {
        // Six letters of the adjective are enough to tell the partitions apart and leave its
        // ending open: "zabór rosyjski" gives "rosyjs" and the pattern "%rosyjs%", "zabór
        // austriacki" gives "%austri%".
        const QString rdzen = Przytnij(zasieg.mid(zabor.size())).left(6);
        return PrzynaleznoscPasuje(db, pobyt.MiejsceId, w.Rok, zabor, QLatin1Char('%') + rdzen + QLatin1Char('%'));
    }
    // Poland covers a place that lay in any partition, in a Polish state, or that carries the
    // country code PL itself. The code is read from this place only, not from its parents.
    if (zasieg == QLatin1String("polska"))
        return PrzynaleznoscPasuje(db, pobyt.MiejsceId, w.Rok, zabor, QString())
            || PrzynaleznoscPasuje(db, pobyt.MiejsceId, w.Rok, QStringLiteral("państwo"), QStringLiteral("%polsk%"))
            || db.TekstZ(QStringLiteral("SELECT UPPER(COALESCE(country_iso, '')) FROM place WHERE id = ?"),
                   {ParamLiczba(pobyt.MiejsceId)})
            == QLatin1String("PL");
    if (zasieg.startsWith(QLatin1String("kraj:")))
        return MiejsceWKraju(db, pobyt.MiejsceId, w.Rok, WielkieAscii(zasieg.mid(5)));
    // A region, town, parish or free text cannot be tested without a place, so such an event
    // touches nobody. World and European events do not get this far, as OsCzasuOsoby takes them
    // earlier.
    return false;
}

TWydarzeniaWZyciu OsCzasuOsoby(TKroDb& db, qint64 idOsoby)
{
    TWydarzeniaWZyciu wynik;
    const TRokiZycia lata = RokiZycia(db, idOsoby).value(idOsoby);
    const qint32 b = lata.Urodzenie;
    // Without a birth year there is neither an age nor a lifetime to compare, so the result is
    // empty.
    if (b < 1)
        return wynik;
    const qint32 koniecZycia = lata.Zgon > 0 ? lata.Zgon : b + 100;
    TPobyty pobyty;
    // The join drops facts without a place, as they cannot tell where the person was. The order by
    // year is needed by both loops over pobyty below.
    for (auto w = db.Wiersze(QStringLiteral("SELECT e.date_y, COALESCE(e.date_y2, 0), e.event_type, "
                                            "COALESCE(e.date_qual, ''), e.place_id, p.name FROM v_zdarzenie e "
                                            "JOIN place p ON p.id = e.place_id WHERE e.person_id = ? "
                                            "AND e.date_y > 0 AND COALESCE(e.fact_status, '') <> 'rejected' "
                                            "ORDER BY e.date_y, e.id"),
             {ParamLiczba(idOsoby)});
         !w->KoniecWierszy; w->Dalej()) {
        TPobyt p;
        p.RokOd = w->PoleNr(0).JakoLiczba();
        p.RokDo = w->PoleNr(1).JakoLiczba();
        p.Typ = w->PoleNr(2).JakoTekst();
        p.Okres = w->PoleNr(3).JakoTekst() == QLatin1String("period");
        p.MiejsceId = w->PoleNr(4).JakoLiczba64();
        p.Miejsce = w->PoleNr(5).JakoTekst();
        pobyty.append(p);
    }
    // Gives an open period its end: the year of the next later fact of the same type, else the end
    // of life. A residence from 1880 followed by one from 1895 becomes 1880-1895. Facts of the
    // same year do not end each other.
    for (int i = 0; i < pobyty.size(); ++i) {
        if (!pobyty[i].Okres || pobyty[i].RokDo >= 1)
            continue;
        pobyty[i].RokDo = koniecZycia;
        for (int j = i + 1; j < pobyty.size(); ++j)
            if (pobyty[j].Typ == pobyty[i].Typ && pobyty[j].RokOd > pobyty[i].RokOd) {
                pobyty[i].RokDo = pobyty[j].RokOd;
                break;
            }
    }
    for (const TWydarzenieHist& w : WczytajWydarzeniaHist(db)) {
        const qint32 koniec = w.RokDo >= 1 ? w.RokDo : w.Rok;
        // Keeps events that overlap the lifetime, including those begun before the birth; the age
        // is then negative.
        if (koniec < b || w.Rok > koniecZycia)
            continue;
        const QString zasieg = MaleAscii(Przytnij(w.Zasieg));
        TWydarzenieWZyciu z;
        z.Wydarzenie = w;
        z.Wiek = w.Rok - b;
        // World and European events need no stay and leave MiejscePobytu empty. With a place set,
        // the event goes through the test of stays like any other.
        if (w.MiejsceId < 1 && (zasieg == QStringLiteral("świat") || zasieg == QLatin1String("europa"))) {
            wynik.append(z);
            continue;
        }
        // The last fact begun by the event's start year tells where the person was then. It stays
        // -1 when the first known fact is later, and then no stay is the current one.
        int biezacy = -1;
        for (int i = 0; i < pobyty.size(); ++i)
            if (pobyty[i].RokOd <= w.Rok)
                biezacy = i;
        for (int i = 0; i < pobyty.size(); ++i) {
            const TPobyt& p = pobyty[i];
            // Also considered are stays that begin during the event and periods that span its
            // start. With facts from 1880 and 1916 and an event of 1914-1918, the stay of 1880 is
            // the current one and that of 1916 is tried after it.
            const bool kandydat = i == biezacy || (p.RokOd >= w.Rok && p.RokOd <= koniec)
                || (p.Okres && p.RokOd <= w.Rok && p.RokDo >= w.Rok);
            if (kandydat && WydarzenieDotyczy(db, w, p)) {
                z.MiejscePobytu = p.Miejsce;
                wynik.append(z);
                // One matching stay is enough; going on would list the event once for each place.
                break;
            }
        }
    }
    return wynik;
}
