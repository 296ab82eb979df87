/*
 * Moves a person, with their events, descriptive fields, name forms and addresses, between the
 * family database and the structures of the editor. WpisyOsoby reads events and attributes into
 * one list of entries, and ZapiszOsobeZWpisami writes it back in one block: the person first,
 * because the entries need the id, then the removals, then each entry with its address and
 * dictionary links, and last the data derived from them. An id below 1 stands for a row not yet
 * stored. Dates that follow birth, death or today are worked out both when reading and after
 * saving, so the stored parts are partly a copy that has to be refreshed.
 */
#include "core/KroStore.h"

#include "app/KroNapisy.h"
#include "core/KroDb.h"
#include "core/KroQuery.h"
#include "core/KroSluby.h"
#include "core/KroUnions.h"
#include "core/KroUstawieniaRodziny.h"
#include "core/KroZycie.h"
#include "places/KroArchiwum.h"

#include <QDate>

namespace {

const TNapis rsBrakOsobyNr("krostore.rsbrakosobynr", "Nie ma osoby o numerze %d");
const TNapis rsZdarzenieBezWlasciciela("krostore.rszdarzeniebezwlasciciela", "Zdarzenie musi mieć właściciela");
const TNapis rsZdarzenieBezRodzaju("krostore.rszdarzeniebezrodzaju", "Zdarzenie musi mieć rodzaj");
const TNapis rsZdarzenieBezOsoby("krostore.rszdarzeniebezosoby", "Zdarzenie musi należeć do osoby");
const TNapis rsZdarzenieWspolneNaKarcie(
    "krostore.rszdarzeniewspolnenakarcie", "Nowe zdarzenie wspólne zakłada się przy związku, nie na karcie osoby");
const TNapis rsZdarzenieParyBezZwiazku("krostore.rszdarzenieparybezzwiazku", "Zdarzenie pary musi należeć do związku");
const TNapis rsPoleBezOsoby("krostore.rspolebezosoby", "Pole opisowe musi należeć do osoby");
const TNapis rsPoleBezNazwy("krostore.rspolebeznazwy", "Pole opisowe musi mieć nazwę");
const TNapis rsPoleBezWartosci("krostore.rspolebezwartosci", "Pole opisowe musi mieć wartość albo notatkę");

constexpr int kMaksZawodu = 120; // bytes of UTF-8

// Zero stands for an unknown part in memory and NULL in the database. Writing 0 instead would be
// refused by the date guard, which wants a month from 1 to 12 or none.
TKroParam CzescDaty(qint32 v)
{
    return v > 0 ? ParamLiczba(v) : ParamNull();
}

// The date columns of a row, in the order of the event table.
struct TKolumnyDaty {
    TKroParam Y, M, D, Y2, M2, D2, Kwalifikator, Sort, Kalendarz, Podwojna, Tekst;
};

// Turns a date into ready parameters, so that events and attributes store it by the same rules.
// Attributes use just the first date of the two.
TKolumnyDaty KolumnyDaty(const TKroDate& d)
{
    TKolumnyDaty k;
    k.Y = CzescDaty(d.Rok);
    k.M = CzescDaty(d.Miesiac);
    k.D = CzescDaty(d.Dzien);
    k.Y2 = CzescDaty(d.Rok2);
    k.M2 = CzescDaty(d.Miesiac2);
    k.D2 = CzescDaty(d.Dzien2);
    k.Kwalifikator = ParamTekst(KodKwalifikatoraDaty(d));
    // Without a year there is no sort key. The event loader replaces the NULL by 99999999, which
    // puts undated events at the end.
    k.Sort = d.Rok < 1 ? ParamNull() : ParamLiczba(DataSort(d));
    k.Kalendarz = ParamTekst(KodKalendarza(d.Kalendarz));
    // The dual mark is stored only for a date that DataPrzeliczalna accepts; on other dates it is
    // dropped to 0 even when it was set.
    k.Podwojna = ParamLiczba(d.Podwojna && DataPrzeliczalna(d) ? 1 : 0);
    k.Tekst = ParamTekstLubNull(d.Tekst);
    return k;
}

TKroParam Flaga(bool b)
{
    return ParamLiczba(b ? 1 : 0);
}

// The display name of the first other partner of a couple event e.
QString PodzapytanieNazwyPartnera()
{
    // Contains one placeholder, the person whose card is being read, and its parameter has to be
    // given at the position where this text stands in the full query.
    return PodzapytanieNazwyDoPokazania(QStringLiteral("(SELECT up2.person_id FROM union_partner up2 WHERE "
                                                       "up2.union_id = e.union_id AND up2.person_id <> ? LIMIT 1)"));
}

// The columns both halves of the event loader read, in the reader's order.
const QString kKolumnyZdarzenia = QStringLiteral(
    "e.id AS id, e.event_type AS typ, COALESCE(e.date_y, 0) AS y, COALESCE(e.date_m, 0) AS m, "
    "COALESCE(e.date_d, 0) AS d, COALESCE(e.date_y2, 0) AS y2, COALESCE(e.date_m2, 0) AS m2, "
    "COALESCE(e.date_d2, 0) AS d2, e.date_qual AS kw, COALESCE(e.date_cal, 'gregorian') AS kal, "
    "COALESCE(e.date_dual, 0) AS dual, COALESCE(e.date_text, '') AS tekst, COALESCE(e.src_flag, '') AS znacznik, "
    "COALESCE(e.date_from_birth, 0) AS od_ur, COALESCE(e.date_to_death, 0) AS do_sm, "
    "COALESCE(pl.name, e.place_text, '') AS miejsce, COALESCE(e.description, '') AS opis, "
    "COALESCE(e.fact_status, '') AS status, COALESCE(e.is_preferred, 0) AS pref, "
    "COALESCE(e.proof_note, '') AS dowod, COALESCE(e.date_sort, 99999999) AS klucz");

} // namespace

// A query that uses these columns must call the event table e and join the place table as pl, as
// the names inside the list require.
QString KolumnyZdarzeniaEdycji()
{
    return kKolumnyZdarzenia;
}

// Reads by position, so a change in kKolumnyZdarzenia has to be repeated here. Positions 0 to 19
// are used; 20 is the sort key, and a caller's additional columns start at 21.
TZdarzenieEdycja ZdarzenieEdycjiZWiersza(const TKroWiersze& w)
{
    TZdarzenieEdycja z;
    z.Id = w.PoleNr(0).JakoLiczba64();
    z.Typ = w.PoleNr(1).JakoTekst();
    z.Data.Rok = w.PoleNr(2).JakoLiczba();
    z.Data.Miesiac = w.PoleNr(3).JakoLiczba();
    z.Data.Dzien = w.PoleNr(4).JakoLiczba();
    z.Data.Rok2 = w.PoleNr(5).JakoLiczba();
    z.Data.Miesiac2 = w.PoleNr(6).JakoLiczba();
    z.Data.Dzien2 = w.PoleNr(7).JakoLiczba();
    // The qualifier is the nullable column that the query does not replace by a default, so the
    // NULL is handled here and becomes "unknown".
    z.Data.Kwalifikator = w.PoleNr(8).CzyNull() ? gdqUnknown : KwalifikatorZKodu(w.PoleNr(8).JakoTekst());
    z.Data.Kalendarz = KalendarzZKodu(w.PoleNr(9).JakoTekst());
    z.Data.Podwojna = w.PoleNr(10).JakoLiczba() != 0;
    z.Data.Tekst = w.PoleNr(11).JakoTekst();
    z.Data.Znacznik = w.PoleNr(12).JakoTekst();
    z.OdUrodzenia = w.PoleNr(13).JakoLiczba() != 0;
    z.DoSmierci = w.PoleNr(14).JakoLiczba() != 0;
    z.Miejsce = w.PoleNr(15).JakoTekst();
    z.Opis = w.PoleNr(16).JakoTekst();
    z.Ocena.Status = w.PoleNr(17).JakoTekst();
    z.Ocena.Preferowany = w.PoleNr(18).JakoLiczba() != 0;
    z.Ocena.Uzasadnienie = w.PoleNr(19).JakoTekst();
    z.Ocena.Wczytana = true;
    return z;
}

namespace {

// The text that tells whether an event's visible content changed. The dates
// the store derives itself (from the birth, to the death or today) are left
// out when the event follows them.
QString SygnaturaZdarzenia(bool odUrodzenia, bool doSmierci)
{
    // The quote() calls are needed because joining a bare NULL with || would turn the whole text
    // into NULL. They also keep NULL apart from an empty text: one gives the word NULL, the other
    // two apostrophes.
    QString s = QStringLiteral(
        "quote(event_type)||'|'||quote(date_qual)||'|'||quote(date_text)||'|'||quote(place_id)||'|'||"
        "quote(place_text)||'|'||quote(description)||'|'||quote(date_from_birth)||'|'||quote(date_to_death)||'|'||"
        "quote(date_cal)||'|'||quote(date_dual)||'|'||quote(fact_status)||'|'||quote(is_preferred)||'|'||"
        "quote(proof_note)");
    // For an event that follows the birth, its first date and sort key are derived, so a
    // difference in them is not a change made by the user. The same holds below for the second
    // date and the death.
    if (!odUrodzenia)
        s += QStringLiteral("||'|'||quote(date_y)||'|'||quote(date_m)||'|'||quote(date_d)||'|'||quote(date_sort)");
    if (!doSmierci)
        s += QStringLiteral("||'|'||quote(date_y2)||'|'||quote(date_m2)||'|'||quote(date_d2)");
    return s;
}

QString Sygnatura(TKroDb& db, const QString& wyrazenie, qint64 id)
{
    return db.TekstZ(
        QStringLiteral("SELECT ") + wyrazenie + QStringLiteral(" FROM event WHERE id = ?"), {ParamLiczba(id)});
}

// The place a saved row of the table now points at; 0 for a new row.
qint64 MiejsceWiersza(TKroDb& db, const QString& tabela, qint64 id)
{
    if (id < 1)
        return 0;
    // The outer COALESCE covers two cases, a row that does not exist and a row without a place.
    // The table name is put into the text because a placeholder can stand for a value but not for
    // an identifier.
    return db.LiczbaZ(QStringLiteral("SELECT COALESCE((SELECT place_id FROM ") + CytujIdentyfikator(tabela)
            + QStringLiteral(" WHERE id = ?), 0)"),
        {ParamLiczba(id)});
}

bool Puste(const QString& s)
{
    return s.trimmed().isEmpty();
}

// WpisyOsoby and ZapiszSlownikiWpisu both ask this, so the entries whose dictionary items are read
// are also those whose items are written.
bool MaSlownik(const TWpisEdycja& w)
{
    return DotyczyZawodu(w.Atrybut, w.Typ) || (!w.Atrybut && !SlownikDlaZdarzenia(w.Typ).isEmpty());
}

} // namespace

// --- Events and attributes ---

void ZdarzeniaOsobyDoEdycji(TZdarzeniaEdycja& lista, TKroDb& db, qint64 osobaId)
{
    lista.clear();
    if (osobaId < 1)
        return;
    // The first half takes the person's own events and the second those of their unions, without
    // the derived ones, which are not for editing. The outer SELECT lets one ORDER BY cover both
    // halves. The three parameters are the same person: the owner, the partner to leave out of the
    // name and the partner to join by.
    const QString sql = QStringLiteral("SELECT * FROM (SELECT ") + kKolumnyZdarzenia
        + QStringLiteral(", 0 AS zwiazek, '' AS partner FROM event e LEFT JOIN place pl ON pl.id = e.place_id "
                         "WHERE e.person_id = ? UNION ALL SELECT ")
        + kKolumnyZdarzenia + QStringLiteral(", e.union_id AS zwiazek, COALESCE(") + PodzapytanieNazwyPartnera()
        + QStringLiteral(", '') AS partner FROM event e JOIN union_partner up ON up.union_id = e.union_id AND "
                         "up.person_id = ? LEFT JOIN place pl ON pl.id = e.place_id "
                         "WHERE COALESCE(e.is_derived, 0) = 0) ORDER BY klucz, id");
    bool doSmierci = false;
    for (auto w = db.Wiersze(sql, {ParamLiczba(osobaId), ParamLiczba(osobaId), ParamLiczba(osobaId)});
         !w->KoniecWierszy; w->Dalej()) {
        TZdarzenieEdycja z = ZdarzenieEdycjiZWiersza(*w);
        z.ZwiazekId = w->PoleNr(21).JakoLiczba64();
        z.Partner = w->PoleNr(22).JakoTekst();
        doSmierci = doSmierci || z.DoSmierci;
        lista.append(z);
    }
    // Without an event that runs to the death, the search for the death date is saved.
    if (!doSmierci)
        return;
    TKroDate koniec;
    // Looked up once for the whole list. It is this person's end date, and it is used for couple
    // events with the mark as well.
    DataSmierciLubDzis(koniec, db, osobaId);
    for (TZdarzenieEdycja& z : lista) {
        if (!z.DoSmierci)
            continue;
        // Replaces the stored end in memory only, so the editor shows the current date even when
        // the stored one is from an earlier day.
        z.Data.Rok2 = koniec.Rok;
        z.Data.Miesiac2 = koniec.Miesiac;
        z.Data.Dzien2 = koniec.Dzien;
        // With at least one year known the event is a period. With neither, the stored qualifier
        // stays.
        if (z.Data.Rok >= 1 || z.Data.Rok2 >= 1)
            z.Data.Kwalifikator = gdqPeriod;
    }
}

void AtrybutyOsobyDoEdycji(TAtrybutyEdycji& lista, TKroDb& db, qint64 osobaId)
{
    lista.clear();
    if (osobaId < 1)
        return;
    // The fields below are read by position, so the column order here and the numbers there change
    // together. Rows with an equal sort_order come in the order of their ids.
    for (auto w = db.Wiersze(
             QStringLiteral("SELECT a.id, a.attr_key, COALESCE(a.attr_value, ''), COALESCE(a.date_y, 0), "
                            "COALESCE(a.date_m, 0), COALESCE(a.date_d, 0), COALESCE(a.date_qual, 'exact'), "
                            "COALESCE(a.date_cal, 'gregorian'), COALESCE(a.date_dual, 0), COALESCE(pl.name, ''), "
                            "COALESCE(a.note, ''), COALESCE(a.sort_order, 0), COALESCE(a.fact_status, ''), "
                            "COALESCE(a.proof_note, '') FROM person_attr a LEFT JOIN place pl ON pl.id = a.place_id "
                            "WHERE a.person_id = ? ORDER BY a.sort_order, a.id"),
             {ParamLiczba(osobaId)});
         !w->KoniecWierszy; w->Dalej()) {
        TAtrybutEdycja a;
        a.Id = w->PoleNr(0).JakoLiczba64();
        a.Klucz = w->PoleNr(1).JakoTekst();
        a.Wartosc = w->PoleNr(2).JakoTekst();
        a.Data.Rok = w->PoleNr(3).JakoLiczba();
        a.Data.Miesiac = w->PoleNr(4).JakoLiczba();
        a.Data.Dzien = w->PoleNr(5).JakoLiczba();
        // A missing qualifier is read as "exact" here, while for an event it becomes "unknown".
        a.Data.Kwalifikator = KwalifikatorZKodu(w->PoleNr(6).JakoTekst());
        a.Data.Kalendarz = KalendarzZKodu(w->PoleNr(7).JakoTekst());
        a.Data.Podwojna = w->PoleNr(8).JakoLiczba() != 0;
        a.Miejsce = w->PoleNr(9).JakoTekst();
        a.Notatka = w->PoleNr(10).JakoTekst();
        a.Kolejnosc = w->PoleNr(11).JakoLiczba();
        a.Ocena.Status = w->PoleNr(12).JakoTekst();
        a.Ocena.Uzasadnienie = w->PoleNr(13).JakoTekst();
        a.Ocena.Wczytana = true;
        lista.append(a);
    }
}

qint64 ZapiszZdarzenieOsoby(TKroDb& db, qint64 osobaId, const TZdarzenieEdycja& z)
{
    if (osobaId < 1)
        throw EKroStore(rsZdarzenieBezOsoby);
    // An existing couple event may be saved from a person's card, because the update in
    // ZapiszZdarzenie does not write the owner. A new one would be inserted with the person as its
    // owner instead of the union, so it is refused.
    if (z.Id < 1 && z.ZwiazekId > 0)
        throw EKroStore(rsZdarzenieWspolneNaKarcie);
    return ZapiszZdarzenie(db, QStringLiteral("person"), osobaId, z);
}

qint64 ZapiszZdarzeniePary(TKroDb& db, qint64 zwiazekId, const TZdarzenieEdycja& z)
{
    if (zwiazekId < 1)
        throw EKroStore(rsZdarzenieParyBezZwiazku);
    return ZapiszZdarzenie(db, QStringLiteral("union"), zwiazekId, z);
}

// The scope and the owner are used only for a new row; an update leaves both as stored. The owner
// must still be above 0 in either case, and the type must not be blank.
qint64 ZapiszZdarzenie(TKroDb& db, const QString& zakres, qint64 wlascicielId, const TZdarzenieEdycja& z)
{
    if (wlascicielId < 1)
        throw EKroStore(rsZdarzenieBezWlasciciela);
    const QString typ = z.Typ.trimmed();
    if (typ.isEmpty())
        throw EKroStore(rsZdarzenieBezRodzaju);
    // Selects the owner column of a new row. A scope other than "union" is filed under person_id.
    const bool para = zakres == QLatin1String("union");

    // Passing the row's present place first keeps the event at that place when two places share
    // the name. This call can add a place, so it runs only after the checks above have passed.
    const qint64 miejsce = MiejsceDlaNazwy(db, MiejsceWiersza(db, QStringLiteral("event"), z.Id), z.Miejsce);
    const TKolumnyDaty d = KolumnyDaty(z.Data);
    const TKroParam pMiejsce = ParamIdLubNull(miejsce);
    const TKroParam pOpis = ParamTekstLubNull(z.Opis);

    if (z.Id < 1) {
        // There are 21 columns for 20 placeholders, the last value being the fixed 'UI'. The
        // parameters follow the column order, with the owner in fourth place and a NULL for
        // place_text just before the description.
        db.WykonajZ(QStringLiteral("INSERT INTO event(uuid, event_type, scope, ")
                + (para ? QStringLiteral("union_id") : QStringLiteral("person_id"))
                + QStringLiteral(", date_y, date_m, date_d, date_y2, date_m2, date_d2, date_qual, date_sort, "
                                 "date_cal, date_dual, date_text, date_from_birth, date_to_death, place_id, "
                                 "place_text, description, src_system) VALUES (")
                + ZnakiZapytania(20) + QStringLiteral(", 'UI')"),
            {ParamTekst(NowyId()), ParamTekst(typ), ParamTekst(zakres), ParamLiczba(wlascicielId), d.Y, d.M, d.D, d.Y2,
                d.M2, d.D2, d.Kwalifikator, d.Sort, d.Kalendarz, d.Podwojna, d.Tekst, Flaga(z.OdUrodzenia),
                Flaga(z.DoSmierci), pMiejsce, ParamNull(), pOpis});
        // Read directly after the insertion, before a later one can change what the connection
        // reports as its last id.
        const qint64 id = db.OstatniId();
        ZapiszOceneFaktu(db, QStringLiteral("event"), id, z.Ocena);
        return id;
    }

    const qint64 id = z.Id;
    const QString sygnatura = SygnaturaZdarzenia(z.OdUrodzenia, z.DoSmierci);
    // Taken before the update, with the same expression as the one compared at the end. Both must
    // use the same marks, or a different set of columns would look like a change.
    const QString przed = Sygnatura(db, sygnatura, id);
    // The order serves two lists in the statement below, the assignments and the comparison, so a
    // new column has to be added at the same position in all three.
    const TKroParamy wartosci = {ParamTekst(typ), d.Y, d.M, d.D, d.Y2, d.M2, d.D2, d.Kwalifikator, d.Sort, d.Kalendarz,
        d.Podwojna, d.Tekst, pMiejsce, pOpis, Flaga(z.OdUrodzenia), Flaga(z.DoSmierci)};
    // The row is written only when some value differs; IS is used because = with a NULL would not
    // be true for two equal empty fields. The parameters are the 16 values, the id and the 16
    // values again. The free text place_text is cleared because the loader shows it when there is
    // no place row, and the name on the card has by now been resolved to a place.
    db.WykonajZ(QStringLiteral("UPDATE event SET event_type = ?, date_y = ?, date_m = ?, date_d = ?, date_y2 = ?, "
                               "date_m2 = ?, date_d2 = ?, date_qual = ?, date_sort = ?, date_cal = ?, "
                               "date_dual = ?, date_text = ?, place_id = ?, place_text = NULL, description = ?, "
                               "date_from_birth = ?, date_to_death = ? WHERE id = ? AND NOT (event_type IS ? AND "
                               "date_y IS ? AND date_m IS ? AND date_d IS ? AND date_y2 IS ? AND date_m2 IS ? AND "
                               "date_d2 IS ? AND date_qual IS ? AND date_sort IS ? AND date_cal IS ? AND "
                               "date_dual IS ? AND date_text IS ? AND place_id IS ? AND place_text IS NULL AND "
                               "description IS ? AND date_from_birth IS ? AND date_to_death IS ?)"),
        PolaczParamy(PolaczParamy(wartosci, {ParamLiczba(id)}), wartosci));
    ZapiszOceneFaktu(db, QStringLiteral("event"), id, z.Ocena);
    // Compared after the assessment is saved, because the signature also covers the status, the
    // preferred mark and the proof note. A save that moves only derived dates leaves updated_at
    // alone, and so does a second save within the same second.
    if (Sygnatura(db, sygnatura, id) != przed)
        db.WykonajZ(QStringLiteral("UPDATE event SET updated_at = datetime('now') WHERE id = ? AND "
                                   "updated_at IS NOT datetime('now')"),
            {ParamLiczba(id)});
    return id;
}

qint64 ZapiszAtrybut(TKroDb& db, qint64 osobaId, const TAtrybutEdycja& a)
{
    if (osobaId < 1)
        throw EKroStore(rsPoleBezOsoby);
    const QString klucz = a.Klucz.trimmed();
    if (klucz.isEmpty())
        throw EKroStore(rsPoleBezNazwy);
    // One of the two is enough: a field with a note and no value is kept.
    if (Puste(a.Wartosc) && Puste(a.Notatka))
        throw EKroStore(rsPoleBezWartosci);

    const qint64 miejsce = MiejsceDlaNazwy(db, MiejsceWiersza(db, QStringLiteral("person_attr"), a.Id), a.Miejsce);
    const TKolumnyDaty d = KolumnyDaty(a.Data);
    // Holds the 12 columns that both statements share, in their order. The insertion puts the
    // person in front and the update puts the row id at the end.
    const TKroParamy wartosci = {ParamTekst(klucz), ParamTekstLubNull(a.Wartosc), ParamIdLubNull(miejsce), d.Y, d.M,
        d.D, d.Kwalifikator, d.Sort, d.Kalendarz, d.Podwojna, ParamTekstLubNull(a.Notatka), ParamLiczba(a.Kolejnosc)};
    qint64 id = a.Id;
    if (id < 1) {
        db.WykonajZ(QStringLiteral("INSERT INTO person_attr(person_id, attr_key, attr_value, place_id, date_y, "
                                   "date_m, date_d, date_qual, date_sort, date_cal, date_dual, note, sort_order) "
                                   "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            PolaczParamy({ParamLiczba(osobaId)}, wartosci));
        id = db.OstatniId();
    } else {
        db.WykonajZ(QStringLiteral("UPDATE person_attr SET attr_key = ?, attr_value = ?, place_id = ?, date_y = ?, "
                                   "date_m = ?, date_d = ?, date_qual = ?, date_sort = ?, date_cal = ?, "
                                   "date_dual = ?, note = ?, sort_order = ? WHERE id = ?"),
            PolaczParamy(wartosci, {ParamLiczba(id)}));
    }
    // An attribute is saved with the preferred mark off, whatever the entry carried. The change is
    // made on a copy because the argument is constant.
    TOcenaFaktu ocena = a.Ocena;
    ocena.Preferowany = false;
    ZapiszOceneFaktu(db, QStringLiteral("person_attr"), id, ocena);
    return id;
}

void UsunZdarzenie(TKroDb& db, qint64 id)
{
    if (id < 1)
        return;
    WBloku(db, [&] {
        // The union has to be read before the deletion, since the row that names it is gone
        // afterwards.
        const qint64 zwiazek = db.LiczbaZ(
            QStringLiteral("SELECT COALESCE((SELECT union_id FROM event WHERE id = ?), 0)"), {ParamLiczba(id)});
        db.WykonajZ(QStringLiteral("DELETE FROM event WHERE id = ?"), {ParamLiczba(id)});
        // The test matters, because UporzadkujSluby takes 0 to mean every union, and deleting one
        // personal event would then set off work on the whole file.
        if (zwiazek > 0)
            UporzadkujSluby(db, zwiazek);
    });
}

void UsunAtrybut(TKroDb& db, qint64 id)
{
    if (id < 1)
        return;
    WBloku(db, [&] { db.WykonajZ(QStringLiteral("DELETE FROM person_attr WHERE id = ?"), {ParamLiczba(id)}); });
}

// --- Places ---

qint64 ZnajdzLubDodajMiejsce(TKroDb& db, const QString& nazwa)
{
    const QString n = nazwa.trimmed();
    if (n.isEmpty())
        return 0;
    // Looks first for a place with exactly this name, taking the lowest id, then among the further
    // names, where a primary one wins. Only when both fail is a place added, so a former name
    // leads to the existing place and does not create a second one.
    const qint64 id = db.LiczbaZ(QStringLiteral("SELECT COALESCE((SELECT MIN(id) FROM place WHERE name = ?), "
                                                "(SELECT place_id FROM place_name WHERE name = ? "
                                                "ORDER BY is_primary DESC, place_id LIMIT 1), 0)"),
        {ParamTekst(n), ParamTekst(n)});
    if (id > 0)
        return id;
    db.WykonajZ(QStringLiteral("INSERT INTO place(uuid, name, src_system) VALUES (?, ?, 'UI')"),
        {ParamTekst(NowyId()), ParamTekst(n)});
    return db.OstatniId();
}

// Suppose places 5 and 12 have the same name and the row points at 12. Saving it unchanged keeps
// 12, where a search by name alone would move it to 5. A blank name gives 0, which the callers
// store as no place.
qint64 MiejsceDlaNazwy(TKroDb& db, qint64 obecne, const QString& nazwa)
{
    const QString n = nazwa.trimmed();
    if (n.isEmpty())
        return 0;
    // The stored names are trimmed as well, since the wanted one has been; otherwise a stored name
    // with a space at its end would not be recognised and a second place could be added. The
    // present place may also match by one of its further names.
    if (obecne > 0
        && db.LiczbaZ(QStringLiteral("SELECT COUNT(*) FROM place p WHERE p.id = ? AND (TRIM(p.name) = ? OR EXISTS "
                                     "(SELECT 1 FROM place_name n WHERE n.place_id = p.id AND TRIM(n.name) = ?))"),
               {ParamLiczba(obecne), ParamTekst(n), ParamTekst(n)})
            > 0)
        return obecne;
    return ZnajdzLubDodajMiejsce(db, n);
}

// The names are gathered aside and handed over at the end, so a failing query leaves the caller's
// list as it was.
void NazwyMiejsc(TKroDb& db, QStringList& lista)
{
    QStringList nowa;
    for (auto w = db.Wiersze(QStringLiteral("SELECT name FROM place ORDER BY name")); !w->KoniecWierszy; w->Dalej())
        nowa.append(w->PoleNr(0).JakoTekst());
    lista = nowa;
}

// --- Dates that follow birth and death ---

void DataSmierciLubDzis(TKroDate& data, TKroDb& db, qint64 osobaId)
{
    // The date is cleared before any check, so a closed database or an id below 1 gives an empty
    // date and not the caller's earlier one.
    WyczyscDate(data);
    if (!db.Otwarta() || osobaId < 1)
        return;
    const qint64 zmarly = db.LiczbaZ(
        QStringLiteral("SELECT COUNT(*) FROM person WHERE id = ? AND ") + WarunekZmarlych(), {ParamLiczba(osobaId)});
    if (zmarly == 1) {
        // A preferred death event goes before the others, then the earliest by sort key, then the
        // lowest id. Events without a year are left out.
        auto w = db.Wiersze(QStringLiteral("SELECT COALESCE(date_y, 0) AS y, COALESCE(date_m, 0) AS m, "
                                           "COALESCE(date_d, 0) AS d FROM v_zdarzenie WHERE person_id = ? AND "
                                           "event_type = 'death' AND COALESCE(date_y, 0) > 0 ORDER BY "
                                           "is_preferred DESC, COALESCE(date_sort, 99999999), id LIMIT 1"),
            {ParamLiczba(osobaId)});
        // For a dead person with no dated death the date stays empty. Today would be wrong there,
        // because it would let the period of a dead person go on growing.
        if (!w->KoniecWierszy) {
            data.Rok = w->PoleNr(0).JakoLiczba();
            data.Miesiac = w->PoleNr(1).JakoLiczba();
            data.Dzien = w->PoleNr(2).JakoLiczba();
        }
        return;
    }
    const QDate dzis = QDate::currentDate();
    data.Rok = dzis.year();
    data.Miesiac = dzis.month();
    data.Dzien = dzis.day();
}

// Brings the stored dates in line with the present birth, death or day. It covers the person's own
// events; those that belong to a union have no match in person_id. It has to run after the birth
// and death events are saved, as it reads them back from the table.
void PrzeliczDatyWzgledne(TKroDb& db, qint64 osobaId)
{
    if (osobaId < 1)
        return;
    // These stay 0 when there is no birth with a year, and the events that follow the birth then
    // lose their first date.
    qint32 uy = 0, um = 0, ud = 0;
    {
        auto w = db.Wiersze(QStringLiteral("SELECT COALESCE(date_y, 0) AS y, COALESCE(date_m, 0) AS m, "
                                           "COALESCE(date_d, 0) AS d FROM event WHERE person_id = ? AND "
                                           "event_type = ? AND COALESCE(date_y, 0) > 0 ORDER BY "
                                           "COALESCE(date_sort, 99999999), id LIMIT 1"),
            {ParamLiczba(osobaId), ParamTekst(QStringLiteral("birth"))});
        if (!w->KoniecWierszy) {
            uy = w->PoleNr(0).JakoLiczba();
            um = w->PoleNr(1).JakoLiczba();
            ud = w->PoleNr(2).JakoLiczba();
        }
    }
    TKroDate koniec;
    DataSmierciLubDzis(koniec, db, osobaId);

    // Positions 0 to 2 hold the first date and 3 to 5 the second, each as year, month and day.
    struct TZmiana {
        qint64 Id;
        qint32 Czesci[6];
    };
    // The changes are collected first and written after the block has closed the reader, so the
    // table is not altered while it is still being read.
    QVector<TZmiana> zmiany;
    {
        auto w = db.Wiersze(QStringLiteral("SELECT id, COALESCE(date_y, 0), COALESCE(date_m, 0), "
                                           "COALESCE(date_d, 0), COALESCE(date_y2, 0), COALESCE(date_m2, 0), "
                                           "COALESCE(date_d2, 0), COALESCE(date_from_birth, 0), "
                                           "COALESCE(date_to_death, 0) FROM event WHERE person_id = ? AND "
                                           "(COALESCE(date_from_birth, 0) <> 0 OR COALESCE(date_to_death, 0) <> 0)"),
            {ParamLiczba(osobaId)});
        for (; !w->KoniecWierszy; w->Dalej()) {
            TZmiana z;
            z.Id = w->PoleNr(0).JakoLiczba64();
            for (int i = 0; i < 6; ++i)
                z.Czesci[i] = w->PoleNr(1 + i).JakoLiczba();
            bool zmiana = false;
            // The mark allows the change and the comparison makes it necessary. An event stored
            // with the year 1890 whose birth now says 1891 is taken up; one that already agrees is
            // left alone and keeps its updated_at.
            if (w->PoleNr(7).JakoLiczba() != 0 && (z.Czesci[0] != uy || z.Czesci[1] != um || z.Czesci[2] != ud)) {
                z.Czesci[0] = uy;
                z.Czesci[1] = um;
                z.Czesci[2] = ud;
                zmiana = true;
            }
            if (w->PoleNr(8).JakoLiczba() != 0
                && (z.Czesci[3] != koniec.Rok || z.Czesci[4] != koniec.Miesiac || z.Czesci[5] != koniec.Dzien)) {
                z.Czesci[3] = koniec.Rok;
                z.Czesci[4] = koniec.Miesiac;
                z.Czesci[5] = koniec.Dzien;
                zmiana = true;
            }
            if (zmiana)
                zmiany.append(z);
        }
    }
    for (const TZmiana& z : zmiany) {
        TKroDate pierwsza;
        pierwsza.Rok = z.Czesci[0];
        pierwsza.Miesiac = z.Czesci[1];
        pierwsza.Dzien = z.Czesci[2];
        // A year at either end makes a period. With both gone the event becomes "unknown", so that
        // the qualifier does not speak of a period that has no dates.
        const bool okres = z.Czesci[0] >= 1 || z.Czesci[3] >= 1;
        // The sort key is worked out again from the first date, because the old one would keep the
        // event at its former position. A period with only an end gets no key and goes last.
        db.WykonajZ(QStringLiteral("UPDATE event SET date_y = ?, date_m = ?, date_d = ?, date_y2 = ?, date_m2 = ?, "
                                   "date_d2 = ?, date_qual = ?, date_sort = ?, updated_at = datetime('now') "
                                   "WHERE id = ?"),
            {CzescDaty(z.Czesci[0]), CzescDaty(z.Czesci[1]), CzescDaty(z.Czesci[2]), CzescDaty(z.Czesci[3]),
                CzescDaty(z.Czesci[4]), CzescDaty(z.Czesci[5]),
                ParamTekst(okres ? QStringLiteral("period") : QStringLiteral("unknown")),
                pierwsza.Rok < 1 ? ParamNull() : ParamLiczba(DataSort(pierwsza)), ParamLiczba(z.Id)});
    }
}

// --- The person editor's entry list ---

void WpisyOsoby(TWpisyEdycji& lista, TKroDb& db, qint64 osobaId)
{
    lista.clear();
    TZdarzeniaEdycja zdarzenia;
    TAtrybutyEdycji atrybuty;
    ZdarzeniaOsobyDoEdycji(zdarzenia, db, osobaId);
    AtrybutyOsobyDoEdycji(atrybuty, db, osobaId);
    for (const TZdarzenieEdycja& z : zdarzenia)
        lista.append(WpisZZdarzenia(z));
    for (const TAtrybutEdycja& a : atrybuty)
        lista.append(WpisZAtrybutu(a));
    // A second pass adds what the two loaders do not read, the dictionary items and the address.
    // It needs the entry form, since Atrybut and Typ decide which of them apply.
    for (TWpisEdycja& w : lista) {
        if (w.Id < 1)
            continue;
        if (MaSlownik(w))
            PozycjeSlownikoweWpisu(db, w.Atrybut, w.Id, w.Zawod, w.Instytucja);
        if (WpisZAdresem(w)) {
            // Atrybut chooses the table because events and attributes number their rows
            // separately: id 7 can exist in both.
            const qint64 adres
                = db.LiczbaZ(w.Atrybut ? QStringLiteral("SELECT COALESCE(address_id, 0) FROM person_attr WHERE id = ?")
                                       : QStringLiteral("SELECT COALESCE(address_id, 0) FROM event WHERE id = ?"),
                    {ParamLiczba(w.Id)});
            w.Adres = CzytajAdres(db, adres);
        }
    }
}

// The type has to fit the kind of entry, so an attribute with the key "residence" has no address
// here. Reading and saving both rely on this test.
bool WpisZAdresem(const TWpisEdycja& w)
{
    return w.Atrybut ? w.Typ == QLatin1String("address_mail") : w.Typ == QLatin1String("residence");
}

// The counterpart of ZdarzenieZWpisu. A new field has to be added to both, or it is lost on the
// way from the editor back to the table.
TWpisEdycja WpisZZdarzenia(const TZdarzenieEdycja& z)
{
    TWpisEdycja w;
    w.Id = z.Id;
    w.Atrybut = false;
    w.Typ = z.Typ;
    w.Opis = z.Opis;
    w.Data = z.Data;
    w.Miejsce = z.Miejsce;
    w.ZwiazekId = z.ZwiazekId;
    w.Partner = z.Partner;
    w.OdUrodzenia = z.OdUrodzenia;
    w.DoSmierci = z.DoSmierci;
    w.Ocena = z.Ocena;
    return w;
}

// The occupation, institution and address of the entry have no field in the event.
// ZapiszSlownikiWpisu and ZapiszAdresWpisu save them from the entry itself.
TZdarzenieEdycja ZdarzenieZWpisu(const TWpisEdycja& w)
{
    TZdarzenieEdycja z;
    z.Id = w.Id;
    z.Typ = w.Typ;
    z.Opis = w.Opis;
    z.Data = w.Data;
    z.Miejsce = w.Miejsce;
    z.ZwiazekId = w.ZwiazekId;
    z.Partner = w.Partner;
    z.OdUrodzenia = w.OdUrodzenia;
    z.DoSmierci = w.DoSmierci;
    z.Ocena = w.Ocena;
    return z;
}

// The entry's names differ from the attribute's: the key goes to Typ, the value to Opis and the
// note to OpisAtrybutu. AtrybutZWpisu reverses exactly this, so the two have to change together.
TWpisEdycja WpisZAtrybutu(const TAtrybutEdycja& a)
{
    TWpisEdycja w;
    w.Id = a.Id;
    w.Atrybut = true;
    w.Typ = a.Klucz;
    w.Opis = a.Wartosc;
    w.Data = a.Data;
    w.Miejsce = a.Miejsce;
    w.OpisAtrybutu = a.Notatka;
    w.Ocena = a.Ocena;
    w.Ocena.Preferowany = false;
    w.Kolejnosc = a.Kolejnosc;
    return w;
}

TAtrybutEdycja AtrybutZWpisu(const TWpisEdycja& w)
{
    TAtrybutEdycja a;
    a.Id = w.Id;
    a.Klucz = w.Typ;
    a.Wartosc = w.Opis;
    a.Data = w.Data;
    a.Miejsce = w.Miejsce;
    a.Notatka = w.OpisAtrybutu;
    a.Ocena = w.Ocena;
    a.Ocena.Preferowany = false;
    a.Kolejnosc = w.Kolejnosc;
    return a;
}

void UsunWpisOsoby(TKroDb& db, const TWpisEdycja& w)
{
    if (w.Id < 1)
        return;
    if (w.Atrybut)
        UsunAtrybut(db, w.Id);
    else
        UsunZdarzenie(db, w.Id);
}

// The row must be saved before this call, because its place is read back from the table. Other
// kinds of entry are left without any change.
void ZapiszAdresWpisu(TKroDb& db, const TWpisEdycja& w, qint64 idWiersza)
{
    if (idWiersza < 1 || !WpisZAdresem(w))
        return;
    const QString tabela = w.Atrybut ? QStringLiteral("person_attr") : QStringLiteral("event");
    // An empty address only removes the link. The address row stays behind until
    // UsunOsieroconeAdresy, which ZapiszOsobeZWpisami calls after the last entry.
    if (AdresPusty(w.Adres)) {
        db.WykonajZ(QStringLiteral("UPDATE ") + tabela
                + QStringLiteral(" SET address_id = NULL WHERE id = ? AND address_id IS NOT NULL"),
            {ParamLiczba(idWiersza)});
        return;
    }
    TAdres adres = w.Adres;
    adres.Miejscowosc = w.Miejsce.trimmed();
    // The place the row itself was just saved with, so that the row and its
    // address never point at two namesakes.
    adres.MiejsceId = MiejsceDlaNazwy(db, MiejsceWiersza(db, tabela, idWiersza), w.Miejsce);
    qint64 id = adres.Id;
    bool zapisz = true;
    // An address already stored is written only when a compared field differs from the database.
    // The place is compared by its id, so a change of place alone is noticed too. When the stored
    // address does not come back under the same id, it is saved as well.
    if (adres.Id > 0) {
        const TAdres s = CzytajAdres(db, adres.Id);
        zapisz = !(s.Id == adres.Id && s.Ulica == adres.Ulica && s.NrDomu == adres.NrDomu
            && s.NrLokalu == adres.NrLokalu && s.Budynek == adres.Budynek && s.KodPocztowy == adres.KodPocztowy
            && s.Kraj == adres.Kraj && s.MiejsceId == adres.MiejsceId && s.AutoRozbior == adres.AutoRozbior);
    }
    if (zapisz)
        id = ZapiszAdres(db, adres);
    // IS NOT also covers a row with no address yet, where <> would give NULL and the link would
    // not be written.
    db.WykonajZ(
        QStringLiteral("UPDATE ") + tabela + QStringLiteral(" SET address_id = ? WHERE id = ? AND address_id IS NOT ?"),
        {ParamLiczba(id), ParamLiczba(idWiersza), ParamLiczba(id)});
}

void ZapiszSlownikiWpisu(TKroDb& db, const TWpisEdycja& w, qint64 idWiersza)
{
    if (!MaSlownik(w))
        return;
    // For an occupation event and for an attribute the description is itself the occupation. Other
    // events carry it in a field of their own.
    QString zawod = (w.Typ == QLatin1String("occupation") || w.Atrybut) ? w.Opis : w.Zawod;
    // A longer text is taken as prose and not linked as an occupation. The limit counts bytes, and
    // Polish letters such as "ż" take two: 60 of them make 120 and pass, 61 make 122 and do not.
    // The entry's description is saved elsewhere and keeps the whole text.
    if (zawod.toUtf8().size() > kMaksZawodu)
        zawod.clear();
    PowiazWpisZeSlownikami(db, w.Atrybut, w.Typ, idWiersza, zawod, w.Instytucja);
}

// ---------------------------------------------------------------- persons

void WczytajOsobe(TOsobaEdycja& o, TKroDb& db, qint64 osobaId)
{
    // Starts from a fresh object, so nothing of a person loaded earlier remains. For an id of 0 or
    // below it returns at once with a blank new person of sex "U", already marked as loaded.
    o = TOsobaEdycja();
    o.Plec = QStringLiteral("U");
    o.Wczytana = true;
    if (osobaId <= 0)
        return;
    // The outer join lets a person without a primary name load with empty name fields. Without it
    // such a person would be reported as missing.
    auto w = db.Zapytanie(QStringLiteral("SELECT p.sex, p.life_status, COALESCE(p.note, ''), COALESCE(n.given1, ''), "
                                         "COALESCE(n.given2, ''), COALESCE(n.surname, ''), COALESCE(n.maiden, '') "
                                         "FROM person p LEFT JOIN person_name n ON n.person_id = p.id "
                                         "AND n.is_primary = 1 WHERE p.id = ? ORDER BY n.id LIMIT 1"),
        {ParamLiczba(osobaId)});
    if (w->KoniecWierszy)
        throw EKroStore(Formatuj(rsBrakOsobyNr, {osobaId}));
    o.Id = osobaId;
    o.Plec = w->PoleNr(0).JakoTekst();
    o.StanZycia = w->PoleNr(1).JakoTekst();
    o.Zmarly = o.StanZycia == QLatin1String("deceased");
    o.Notatka = w->PoleNr(2).JakoTekst();
    o.Imie1 = w->PoleNr(3).JakoTekst();
    o.Imie2 = w->PoleNr(4).JakoTekst();
    o.Nazwisko = w->PoleNr(5).JakoTekst();
    o.Rodowe = w->PoleNr(6).JakoTekst();
    // Ends this query before WczytajFormyOsoby starts its own on the same database.
    w.reset();
    o.Formy = WczytajFormyOsoby(&db, osobaId);
    o.Wczytana = true;
}

qint64 ZapiszOsobe(TKroDb& db, const TOsobaEdycja& o)
{
    const QString plec = o.Plec == QLatin1String("M") || o.Plec == QLatin1String("F") ? o.Plec : QStringLiteral("U");
    // The Zmarly mark decides first. When it has been taken off a person whose StanZycia still
    // says "deceased", the state becomes "unknown", because the old text alone does not count as
    // proof of death. The result is one of the three codes the guard person_zycie accepts.
    const QString stan = o.Zmarly                ? QStringLiteral("deceased")
        : o.StanZycia == QLatin1String("living") ? QStringLiteral("living")
                                                 : QStringLiteral("unknown");
    // A note of spaces alone is stored as NULL; any other note keeps its spaces and line breaks as
    // typed.
    const TKroParam notatka = o.Notatka.trimmed().isEmpty() ? ParamNull() : ParamTekst(o.Notatka);
    qint64 id = o.Id;
    if (id < 1) {
        db.WykonajZ(QStringLiteral("INSERT INTO person(uuid, sex, life_status, note, src_system) "
                                   "VALUES (?, ?, ?, ?, 'UI')"),
            {ParamTekst(NowyId()), ParamTekst(plec), ParamTekst(stan), notatka});
        id = db.OstatniId();
    } else {
        db.WykonajZ(QStringLiteral("UPDATE person SET sex = ?, life_status = ?, note = ?, updated_at = datetime('now') "
                                   "WHERE id = ?"),
            {ParamTekst(plec), ParamTekst(stan), notatka, ParamLiczba(id)});
    }
    const TKroParamy imiona = {ParamTekstLubNull(o.Imie1), ParamTekstLubNull(o.Imie2), ParamTekstLubNull(o.Nazwisko),
        ParamTekstLubNull(o.Rodowe)};
    // A person may have no primary name, either because they are new or because the file lacks
    // one, so the choice between insertion and update rests on the name row and not on the
    // person's id.
    if (db.LiczbaZ(QStringLiteral("SELECT COUNT(*) FROM person_name WHERE person_id = ? AND is_primary = 1"),
            {ParamLiczba(id)})
        < 1)
        db.WykonajZ(QStringLiteral("INSERT INTO person_name(person_id, name_type, given1, given2, surname, maiden, "
                                   "is_primary) VALUES (?, 'birth', ?, ?, ?, ?, 1)"),
            PolaczParamy({ParamLiczba(id)}, imiona));
    else
        db.WykonajZ(QStringLiteral("UPDATE person_name SET given1 = ?, given2 = ?, surname = ?, maiden = ? "
                                   "WHERE person_id = ? AND is_primary = 1"),
            PolaczParamy(imiona, {ParamLiczba(id)}));
    // An object that was not filled by WczytajOsobe may have an empty list of forms for want of
    // reading, and this keeps such a list from being written.
    if (o.Wczytana)
        ZapiszFormyOsoby(db, id, o.Formy);
    if (o.Zmarly)
        ZakonczZwiazkiZmarlych(db, id);
    return id;
}

qint64 ZapiszOsobeZWpisami(TKroDb& db, const TOsobaEdycja& o, const TWpisyEdycji& wpisy, const TWpisyEdycji& usuniete)
{
    qint64 id = 0;
    WBloku(db, [&] {
        // Gives the id that all the entries below are saved under; for a new person it does not
        // exist before this call.
        id = ZapiszOsobe(db, o);
        // An entry that was removed before it was ever saved has no row, so it is passed over.
        for (const TWpisEdycja& w : usuniete)
            if (w.Id > 0)
                UsunWpisOsoby(db, w);
        for (const TWpisEdycja& w : wpisy) {
            const qint64 wiersz = w.Atrybut ? ZapiszAtrybut(db, id, AtrybutZWpisu(w))
                                            : ZapiszZdarzenieOsoby(db, id, ZdarzenieZWpisu(w));
            // The address and the dictionary links attach to the row id, which a new entry gets
            // only from the save just above.
            ZapiszAdresWpisu(db, w, wiersz);
            ZapiszSlownikiWpisu(db, w, wiersz);
        }
        // Runs after the whole list, since an address freed by one entry may have been taken by
        // another, and only now is it settled which have no link left.
        UsunOsieroconeAdresy(db);
        UporzadkujSlubyOsoby(db, id);
        // Comes last because it reads the birth and death events, which the loop above may have
        // added, changed or removed.
        PrzeliczDatyWzgledne(db, id);
    });
    return id;
}

void UsunOsobe(TKroDb& db, qint64 osobaId)
{
    if (osobaId <= 0)
        return;
    WBloku(db, [&] {
        // Only the person's own unions: a union elsewhere in the family that
        // has no partner (a family of unknown parents) stays.
        QVector<qint64> zwiazki;
        // Read while the person's partner rows are still there, as they are the only trace of
        // which unions the person belonged to.
        for (auto z = db.Zapytanie(QStringLiteral("SELECT DISTINCT union_id FROM union_partner "
                                                  "WHERE person_id = ? AND union_id IS NOT NULL ORDER BY union_id"),
                 {ParamLiczba(osobaId)});
             !z->KoniecWierszy; z->Dalej())
            zwiazki.append(z->PoleNr(0).JakoLiczba64());
        db.WykonajZ(QStringLiteral("DELETE FROM person WHERE id = ?"), {ParamLiczba(osobaId)});
        // Person ids are reused: the mark "this is me" must not pass on to
        // the next person that gets this id.
        db.WykonajZ(QStringLiteral("UPDATE config SET value = '0', updated_at = datetime('now') "
                                   "WHERE key = ? AND trim(value) = ?"),
            {ParamTekst(KluczeRodziny::RodzinaJa), ParamTekst(QString::number(osobaId))});
        // Each union is tested after the person is gone: it is deleted when no partner row remains
        // and stays when the other partner is still in it.
        for (qint64 u : std::as_const(zwiazki))
            db.WykonajZ(QStringLiteral("DELETE FROM union_rec WHERE id = ? AND NOT EXISTS "
                                       "(SELECT 1 FROM union_partner up WHERE up.union_id = union_rec.id)"),
                {ParamLiczba(u)});
    });
}

// Compares in lower case with the spaces around the text removed, so a pasted identifier is found
// however it was written. The present identifiers are searched first, and if several persons
// match, the lowest id is returned; 0 means not found.
qint64 OsobaPoIdentyfikatorze(TKroDb* db, const QString& identyfikator)
{
    const QString t = identyfikator.trimmed().toLower();
    if (!db || !db->Otwarta() || t.isEmpty())
        return 0;
    const qint64 id
        = db->LiczbaZ(QStringLiteral("SELECT COALESCE(MIN(id), 0) FROM person WHERE lower(uuid) = ?"), {ParamTekst(t)});
    if (id > 0)
        return id;
    // An error in this second search, for example in a file that has no uuid_old column, counts as
    // "not found" and does not reach the caller.
    try {
        return db->LiczbaZ(
            QStringLiteral("SELECT COALESCE(MIN(id), 0) FROM person WHERE lower(COALESCE(uuid_old, '')) = ?"),
            {ParamTekst(t)});
    } catch (const EKro&) {
        return 0;
    }
}

namespace {
// The family file and the day of the last successful extension.
QString gPlikOkresow;
QDate gDzienOkresow;
} // namespace

void PrzedluzOkresyDoDzis(TKroDb* db)
{
    if (!db || !db->Otwarta())
        return;
    const QDate dzis = QDate::currentDate();
    // Both must agree: opening another file or passing midnight makes the work run again, while
    // further calls on the same day cost nothing.
    if (gPlikOkresow == db->NazwaPliku() && gDzienOkresow == dzis)
        return;
    try {
        // Asked per event of the partial index of such events, not per
        // living person: a scan of every event otherwise.
        WBloku(*db, [&] {
            // Touches only events whose end is not yet today, so a second run writes nothing.
            // Events of a union have no person_id to match a living person and are left out. The
            // day is passed twice, first as the new value and then for the comparison.
            db->WykonajZ(
                QStringLiteral(
                    "UPDATE event SET date_y2 = ?, date_m2 = ?, date_d2 = ?, date_qual = 'period', "
                    "updated_at = datetime('now') WHERE date_to_death <> 0 "
                    "AND EXISTS (SELECT 1 FROM person p WHERE p.id = event.person_id AND p.life_status <> 'deceased') "
                    "AND (COALESCE(date_y2, 0) <> ? OR COALESCE(date_m2, 0) <> ? "
                    "OR COALESCE(date_d2, 0) <> ?)"),
                {ParamLiczba(dzis.year()), ParamLiczba(dzis.month()), ParamLiczba(dzis.day()), ParamLiczba(dzis.year()),
                    ParamLiczba(dzis.month()), ParamLiczba(dzis.day())});
        });
        // Remembered only after the block has succeeded. After a failure, which is swallowed
        // below, the next call therefore tries again.
        gPlikOkresow = db->NazwaPliku();
        gDzienOkresow = dzis;
    } catch (...) {
    }
}
