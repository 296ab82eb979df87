/*
 * Keeps the spellings of surnames in the surname_variant table, where rows with the same canonical
 * make up a family, and answers questions built on it: the forms of a family, Cyrillic spellings
 * of a Latin name, the female form and the form for reports. Lookups by name go through
 * kRodyNazwiska, a subquery that takes the name twice, once as canonical and once as variant.
 * Several readers check TabelaWariantowIstnieje first and do without the table when it is missing.
 * ZapiszWariant enforces the rules of a row and throws EKroSurnames, while the report mark is
 * handled by functions of its own.
 */
#include "persons/KroSurnames.h"

#include "app/KroNapisy.h"
#include "core/KroDb.h"
#include "core/KroQuery.h"
#include "persons/KroTranslit.h"

#include <algorithm>
#include <map>

namespace {

const TNapis rsRodzajZapis("krosurnames.rsrodzajzapis", "inny zapis");
const TNapis rsRodzajCorka("krosurnames.rsrodzajcorka", "forma córki (-ówna)");
const TNapis rsRodzajZona("krosurnames.rsrodzajzona", "forma żony (-owa)");
const TNapis rsRodzajZnieksztalcenie("krosurnames.rsrodzajznieksztalcenie", "zniekształcenie");
const TNapis rsRodzajObce("krosurnames.rsrodzajobce", "forma obcojęzyczna");
const TNapis rsRodzajInne("krosurnames.rsrodzajinne", "inne");
const TNapis rsPodajKanoniczne("krosurnames.rspodajkanoniczne", "Podaj nazwisko główne rodu.");
const TNapis rsPodajWariant("krosurnames.rspodajwariant", "Podaj formę nazwiska spotkaną w dokumencie.");
const TNapis rsWariantIdentyczny(
    "krosurnames.rswariantidentyczny", "Forma jest identyczna z nazwiskiem głównym - nie ma czego zapisywać.");
const TNapis rsWariantJest("krosurnames.rswariantjest", "Forma \"%s\" jest już zapisana przy nazwisku %s.");

// The families of a name: the canonicals of the rows where it is the
// canonical or a variant.
const QString kRodyNazwiska = QStringLiteral(
    "SELECT canonical FROM surname_variant WHERE canonical = ? UNION SELECT canonical FROM surname_variant "
    "WHERE variant = ?");

// Texts that differ only in letter case count as the same key, and emplace keeps the one that came
// first: after "Nowak", "NOWAK" adds nothing.
struct TBezWielkosci {
    bool operator()(const QString& a, const QString& b) const
    {
        return QString::compare(a, b, Qt::CaseInsensitive) < 0;
    }
};
// A sorted list without duplicates, letter case ignored.
using TListaBezWielkosci = std::map<QString, bool, TBezWielkosci>;

// The map's order carries over, so the result is sorted without regard to case. The bool values
// have no meaning.
TNazwiskaLista JakoLista(const TListaBezWielkosci& l)
{
    TNazwiskaLista wynik;
    wynik.reserve(qsizetype(l.size()));
    for (const auto& [t, _] : l)
        wynik.append(t);
    return wynik;
}

// Reads the row the cursor stands on, by column name, which suits queries that select all columns.
// Osob is not set here, because it takes another query; the callers add it.
TWariantInfo Wariant(const TKroWiersze& w)
{
    TWariantInfo v;
    v.Id = w.Pole(QStringLiteral("id")).JakoLiczba64();
    v.Kanoniczne = w.Pole(QStringLiteral("canonical")).JakoTekst();
    v.Wariant = w.Pole(QStringLiteral("variant")).JakoTekst();
    v.Rodzaj = w.Pole(QStringLiteral("variant_kind")).JakoTekst();
    v.RodzajOpis = EtykietaRodzajuWariantu(v.Rodzaj);
    v.Jezyk = w.Pole(QStringLiteral("lang")).JakoTekst();
    v.Notatka = w.Pole(QStringLiteral("note")).JakoTekst();
    v.DoRaportow = w.Pole(QStringLiteral("is_display")).JakoLiczba64() == 1;
    v.RokOd = w.Pole(QStringLiteral("year_from")).JakoLiczba();
    v.RokDo = w.Pole(QStringLiteral("year_to")).JakoLiczba();
    return v;
}

} // namespace

// These codes are what variant_kind stores, and the editor matches its items to them by position.
// Renaming one would cut off the rows already saved, and FormaZenskaNazwiska also searches for
// corka by its literal text.
const QStringList RodzajeWariantow {QStringLiteral("zapis"), QStringLiteral("corka"), QStringLiteral("zona"),
    QStringLiteral("znieksztalcenie"), QStringLiteral("obce"), QStringLiteral("inne")};

// A null or closed database gives false before any query is made, so callers may rely on this one
// test for all three conditions.
bool TabelaWariantowIstnieje(TKroDb* db)
{
    return db && db->Otwarta()
        && db->Liczba(
               QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type = 'table' AND name = 'surname_variant'"))
        > 0;
}

QString EtykietaRodzajuWariantu(const QString& kod)
{
    if (kod == QLatin1String("zapis"))
        return rsRodzajZapis.Tekst();
    if (kod == QLatin1String("corka"))
        return rsRodzajCorka.Tekst();
    if (kod == QLatin1String("zona"))
        return rsRodzajZona.Tekst();
    if (kod == QLatin1String("znieksztalcenie"))
        return rsRodzajZnieksztalcenie.Tekst();
    if (kod == QLatin1String("obce"))
        return rsRodzajObce.Tekst();
    // Any other code, the empty one included, is described as "inne".
    return rsRodzajInne.Tekst();
}

qint32 LiczbaOsobONazwisku(TKroDb* db, const QString& nazwisko)
{
    const QString t = nazwisko.trimmed();
    if (!db || !db->Otwarta() || t.isEmpty())
        return 0;
    // Counting distinct persons matters because one person may have several name rows, or the same
    // text as both surname and maiden name, and still counts once.
    return qint32(db->LiczbaZ(QStringLiteral("SELECT COUNT(DISTINCT person_id) FROM person_name WHERE surname = ? OR "
                                             "maiden = ?"),
        {ParamTekst(t), ParamTekst(t)}));
}

// Finds the families in which the name is canonical or variant, then returns their canonicals and
// variants, sorted and without repeats. With the rows Kowalski/Kowalsky and Kowalski/Kowalska,
// asking for Kowalsky gives Kowalska, Kowalski, Kowalsky. A name in two families brings the forms
// of both, and a name in none gives an empty list, not the name itself. The subquery appears
// twice, hence four parameters.
TNazwiskaLista WariantyNazwiska(TKroDb* db, const QString& nazwisko)
{
    TNazwiskaLista wynik;
    const QString t = nazwisko.trimmed();
    if (t.isEmpty() || !TabelaWariantowIstnieje(db))
        return wynik;
    // Each family's rows found through the canonical's index.
    auto w = db->Zapytanie(QStringLiteral("SELECT canonical FROM surname_variant WHERE canonical IN (") + kRodyNazwiska
            + QStringLiteral(") UNION SELECT variant FROM surname_variant WHERE canonical IN (") + kRodyNazwiska
            + QStringLiteral(") ORDER BY 1"),
        {ParamTekst(t), ParamTekst(t), ParamTekst(t), ParamTekst(t)});
    for (; !w->KoniecWierszy; w->Dalej())
        wynik.append(w->PoleNr(0).JakoTekst());
    return wynik;
}

TNazwiskaLista RozwinNazwisko(TKroDb* db, const QString& nazwisko)
{
    // Expansion goes from Latin to Cyrillic only, so a name already in Cyrillic is turned away, as
    // is one whose key is under 3 bytes in UTF-8.
    if (!db || !db->Otwarta() || KluczLacinki(nazwisko).toUtf8().size() < 3 || MaCyrylice(nazwisko))
        return {};
    // Texts that begin with a letter of the basic Cyrillic block.
    const TKroParamy zakres {ParamTekst(QString(QChar(0x400))), ParamTekst(QString(QChar(0x500)))};
    QString sql
        = QStringLiteral("SELECT TRIM(surname) FROM person_name WHERE TRIM(surname) >= ? AND TRIM(surname) < ? "
                         "UNION SELECT TRIM(maiden) FROM person_name WHERE TRIM(maiden) >= ? AND TRIM(maiden) < ?");
    // Each SELECT takes its own pair of bounds, in the order of the question marks: 4 parameters
    // for person_name, 8 once the variant table joins in.
    TKroParamy parametry = PolaczParamy(zakres, zakres);
    if (TabelaWariantowIstnieje(db)) {
        sql += QStringLiteral(" UNION SELECT TRIM(variant) FROM surname_variant WHERE TRIM(variant) >= ? AND "
                              "TRIM(variant) < ? UNION SELECT TRIM(canonical) FROM surname_variant WHERE "
                              "TRIM(canonical) >= ? AND TRIM(canonical) < ?");
        parametry = PolaczParamy(parametry, PolaczParamy(zakres, zakres));
    }
    // All candidates are collected before any is matched, so the lookups in WariantyNazwiska do
    // not run inside this cursor's loop.
    TListaBezWielkosci kandydaci;
    for (auto w = db->Zapytanie(sql, parametry); !w->KoniecWierszy; w->Dalej())
        kandydaci.emplace(w->PoleNr(0).JakoTekst(), true);
    TListaBezWielkosci wynik;
    // A match brings in its whole family, not just the Cyrillic text. If the matching spelling is
    // a variant of Kowalski, then Kowalski and its other forms, Latin ones too, join the result.
    for (const auto& [kandydat, _] : kandydaci)
        if (PasujeDoCyrylicy(nazwisko, kandydat, true)) {
            wynik.emplace(kandydat, true);
            for (const QString& f : WariantyNazwiska(db, kandydat))
                wynik.emplace(f, true);
        }
    return JakoLista(wynik);
}

// Works like the overload above, but takes the Cyrillic texts of person names from the caller
// instead of querying person_name, which spares that query when many names are expanded. The
// caller's texts are used as given, with neither trimming nor a check of their first letter; those
// from surname_variant are still read here.
TNazwiskaLista RozwinNazwisko(TKroDb* db, const QString& nazwisko, const QStringList& cyrylicaRodziny)
{
    if (!db || !db->Otwarta() || KluczLacinki(nazwisko).toUtf8().size() < 3 || MaCyrylice(nazwisko))
        return {};
    QStringList teksty = cyrylicaRodziny;
    if (TabelaWariantowIstnieje(db)) {
        const TKroParamy zakres {ParamTekst(QString(QChar(0x400))), ParamTekst(QString(QChar(0x500)))};
        for (auto w = db->Zapytanie(QStringLiteral("SELECT TRIM(variant) FROM surname_variant WHERE TRIM(variant) >= ? "
                                                   "AND TRIM(variant) < ? UNION SELECT TRIM(canonical) FROM "
                                                   "surname_variant WHERE TRIM(canonical) >= ? AND TRIM(canonical) < ?"),
                 PolaczParamy(zakres, zakres));
             !w->KoniecWierszy; w->Dalej())
            teksty.append(w->PoleNr(0).JakoTekst());
    }
    // In the order the union of the query gives them, so that of the texts
    // that differ only in letter case the same one stands for them.
    std::sort(teksty.begin(), teksty.end(),
        [](const QString& a, const QString& b) { return PorownajTekstyBinarnie(a, b) < 0; });
    // Removes only equal neighbours, so it depends on the sort just before it.
    teksty.erase(std::unique(teksty.begin(), teksty.end()), teksty.end());
    // The first text of a case-insensitive group stays, so the sorted order decides. Capitals come
    // before small letters in binary order, and "КОВАЛЬ" stands for "Коваль" when both are
    // present.
    TListaBezWielkosci kandydaci;
    for (const QString& t : std::as_const(teksty))
        kandydaci.emplace(t, true);
    TListaBezWielkosci wynik;
    for (const auto& [kandydat, _] : kandydaci)
        if (PasujeDoCyrylicy(nazwisko, kandydat, true)) {
            wynik.emplace(kandydat, true);
            for (const QString& f : WariantyNazwiska(db, kandydat))
                wynik.emplace(f, true);
        }
    return JakoLista(wynik);
}

// Tries three answers in turn: a daughter form saved for the family, the adjective ending, and the
// name unchanged. Nowak without a saved form therefore stays Nowak.
QString FormaZenskaNazwiska(TKroDb* db, const QString& nazwisko)
{
    const QString s = nazwisko.trimmed();
    if (s.isEmpty())
        return s;
    if (TabelaWariantowIstnieje(db)) {
        // MIN picks one form when the family has several daughter forms, and the empty text stands
        // for none, which lets the ending rule below take over.
        const QString d = db->TekstZ(QStringLiteral("SELECT COALESCE(MIN(variant), '') FROM surname_variant WHERE "
                                                    "variant_kind = 'corka' AND canonical IN (")
                                    + kRodyNazwiska + QLatin1Char(')'),
                                {ParamTekst(s), ParamTekst(s)})
                              .trimmed();
        if (!d.isEmpty())
            return d;
    }
    // The name must be longer than the ending itself. Only the last letter is exchanged: Kowalski
    // becomes Kowalska and Długi becomes Długa.
    if (s.toUtf8().size() > 2) {
        const QString koniec = s.right(2).toLower();
        if (koniec == QLatin1String("ki") || koniec == QLatin1String("gi"))
            return s.chopped(1) + QLatin1Char('a');
    }
    return s;
}

TRodyLista ListaRodow(TKroDb* db, const QString& filtr)
{
    TRodyLista wynik;
    if (!TabelaWariantowIstnieje(db))
        return wynik;
    const QString f = filtr.trimmed();
    // Each family is one group. The CASE is NULL for unmarked rows and MAX skips those, so pokaz
    // is the variant marked for reports, or empty when there is none. The canonical itself is not
    // counted in form.
    QString sql = QStringLiteral("SELECT canonical, COUNT(*) AS form, "
                                 "COALESCE(MAX(CASE WHEN is_display = 1 THEN variant END), '') AS pokaz "
                                 "FROM surname_variant");
    TKroParamy parametry;
    if (!f.isEmpty()) {
        // The filter selects families through a subquery instead of testing the rows directly. If
        // one variant out of four matches, the family is still counted with all four, and its
        // report form is found even when that one does not match.
        sql += QStringLiteral(" WHERE canonical IN (SELECT canonical FROM surname_variant WHERE canonical LIKE ? OR "
                              "variant LIKE ?)");
        const QString wzor = QLatin1Char('%') + f + QLatin1Char('%');
        parametry = {ParamTekst(wzor), ParamTekst(wzor)};
    }
    sql += QStringLiteral(" GROUP BY canonical ORDER BY canonical");
    for (auto w = db->Zapytanie(sql, parametry); !w->KoniecWierszy; w->Dalej()) {
        TRodInfo r;
        r.Kanoniczne = w->PoleNr(0).JakoTekst();
        r.Form = w->PoleNr(1).JakoLiczba();
        r.Pokaz = w->PoleNr(2).JakoTekst();
        wynik.append(r);
    }
    // Persons are counted in a second pass, after the cursor above has finished, at the cost of
    // extra queries for each family.
    for (TRodInfo& r : wynik) {
        const TNazwiskaLista formy = WariantyNazwiska(db, r.Kanoniczne);
        if (formy.isEmpty())
            continue;
        // The same list of question marks serves both IN conditions, so the forms are bound twice:
        // 3 forms make 6 parameters. A person matching by surname and by maiden name is counted
        // once.
        const QString lista = ZnakiZapytania(int(formy.size()));
        r.Osob = qint32(db->LiczbaZ(QStringLiteral("SELECT COUNT(DISTINCT person_id) FROM person_name WHERE surname "
                                                   "IN (")
                + lista + QStringLiteral(") OR maiden IN (") + lista + QStringLiteral(")"),
            PolaczParamy(ParamyTekstow(formy), ParamyTekstow(formy))));
    }
    return wynik;
}

// Looks for the canonical only: given a variant that is no family's main surname, it returns an
// empty list, where WariantyNazwiska would find the family.
TWariantyLista WariantyRodu(TKroDb* db, const QString& kanoniczne)
{
    TWariantyLista wynik;
    if (!db || !db->Otwarta())
        return wynik;
    for (auto w = db->Zapytanie(QStringLiteral("SELECT * FROM surname_variant WHERE canonical = ? ORDER BY variant"),
             {ParamTekst(kanoniczne.trimmed())});
         !w->KoniecWierszy; w->Dalej())
        wynik.append(Wariant(*w));
    // Counts per variant, so a person recorded under two forms of the family appears in the counts
    // of both.
    for (TWariantInfo& v : wynik)
        v.Osob = LiczbaOsobONazwisku(db, v.Wariant);
    return wynik;
}

TWariantInfo WczytajWariant(TKroDb* db, qint64 id)
{
    TWariantInfo v;
    // The blank record needs its description too, since it is returned for a closed database and
    // for an id without a row.
    v.RodzajOpis = EtykietaRodzajuWariantu(v.Rodzaj);
    if (!db || !db->Otwarta())
        return v;
    {
        // The inner block ends the life of this query before LiczbaOsobONazwisku starts its own.
        auto w = db->Zapytanie(QStringLiteral("SELECT * FROM surname_variant WHERE id = ?"), {ParamLiczba(id)});
        if (w->KoniecWierszy)
            return v;
        v = Wariant(*w);
    }
    v.Osob = LiczbaOsobONazwisku(db, v.Wariant);
    return v;
}

TNazwiskaLista PodobneNazwiska(TKroDb* db, const QString& kanoniczne)
{
    TNazwiskaLista wynik;
    const QString k = kanoniczne.trimmed();
    if (k.isEmpty() || !db || !db->Otwarta())
        return wynik;
    // The pattern uses the first five characters, counted as whole code points so that a surrogate
    // pair is not cut in half. Kowalski searches for "%Kowal%" and finds Kowalczyk; a shorter name
    // such as Lis is used whole.
    const QList<uint> znaki = k.toUcs4();
    const QString poczatek
        = QString::fromUcs4(reinterpret_cast<const char32_t*>(znaki.constData()), qMin<qsizetype>(5, znaki.size()));
    // The union already removes repeats. The name itself and the variants its family has saved are
    // left out, so what remains are forms that could still be added.
    for (auto w = db->Zapytanie(
             QStringLiteral("SELECT x FROM (SELECT surname AS x FROM person_name UNION SELECT maiden FROM person_name) "
                            "WHERE x IS NOT NULL AND x <> '' AND x LIKE ? AND x <> ? AND x NOT IN "
                            "(SELECT variant FROM surname_variant WHERE canonical = ?) ORDER BY x"),
             {ParamTekst(QLatin1Char('%') + poczatek + QLatin1Char('%')), ParamTekst(k), ParamTekst(k)});
         !w->KoniecWierszy; w->Dalej())
        wynik.append(w->PoleNr(0).JakoTekst());
    return wynik;
}

// Checks the trimmed texts, then inserts when the id is below 1 and updates otherwise, returning
// the row's id in both cases. Nothing is written when a rule is broken.
qint64 ZapiszWariant(TKroDb& db, const TWariantInfo& w)
{
    const QString kanoniczne = w.Kanoniczne.trimmed();
    if (kanoniczne.isEmpty())
        throw EKroSurnames(rsPodajKanoniczne.Tekst());
    const QString wariant = w.Wariant.trimmed();
    if (wariant.isEmpty())
        throw EKroSurnames(rsPodajWariant.Tekst());
    // The comparison respects letter case, so a form that differs from the main surname only in
    // capitals can be saved.
    if (wariant == kanoniczne)
        throw EKroSurnames(rsWariantIdentyczny.Tekst());
    // Gives 0 when the pair is not stored. Finding the row's own id is no conflict, which lets an
    // unchanged variant be saved again; a new one, with id 0, collides with any match.
    const qint64 istniejacy = db.LiczbaZ(
        QStringLiteral("SELECT COALESCE(MIN(id), 0) FROM surname_variant WHERE canonical = ? AND variant = ?"),
        {ParamTekst(kanoniczne), ParamTekst(wariant)});
    if (istniejacy >= 1 && istniejacy != w.Id)
        throw EKroSurnames(Formatuj(rsWariantJest, {wariant, kanoniczne}));
    // INSERT and UPDATE share these seven values, so both must name the columns in this order; the
    // update adds the id as the eighth. The report mark is deliberately not among them and
    // survives an edit of the row.
    const TKroParamy p {ParamTekst(kanoniczne), ParamTekst(wariant), ParamTekst(w.Rodzaj),
        ParamTekstLubNull(w.Jezyk.trimmed()), ParamIdLubNull(w.RokOd), ParamIdLubNull(w.RokDo),
        ParamTekstLubNull(w.Notatka.trimmed())};
    if (w.Id < 1) {
        db.WykonajZ(QStringLiteral("INSERT INTO surname_variant(canonical, variant, variant_kind, lang, year_from, "
                                   "year_to, note) VALUES (?, ?, ?, ?, ?, ?, ?)"),
            p);
        // Has to follow the insert directly, before another one changes the last id.
        return db.OstatniId();
    }
    db.WykonajZ(QStringLiteral("UPDATE surname_variant SET canonical = ?, variant = ?, variant_kind = ?, lang = ?, "
                               "year_from = ?, year_to = ?, note = ? WHERE id = ?"),
        PolaczParamy(p, {ParamLiczba(w.Id)}));
    return w.Id;
}

// A family exists only through its rows, so removing its last variant also removes it from
// ListaRodow.
void UsunWariant(TKroDb& db, qint64 id)
{
    db.WykonajZ(QStringLiteral("DELETE FROM surname_variant WHERE id = ?"), {ParamLiczba(id)});
}

// Keeps at most one marked form in a family. With wlacz false the whole family loses its mark,
// whichever variant held it; ZdejmijFormeDoRaportow is the one that touches a single row.
void UstawFormeDoRaportow(TKroDb& db, qint64 id, bool wlacz)
{
    const QString kanoniczne = db.TekstZ(
        QStringLiteral("SELECT COALESCE(canonical, '') FROM surname_variant WHERE id = ?"), {ParamLiczba(id)});
    if (kanoniczne.isEmpty())
        return;
    WBloku(db, [&] {
        // Clearing has to come first: the row to be marked belongs to the same family, and the
        // reverse order would wipe its mark again.
        db.WykonajZ(
            QStringLiteral("UPDATE surname_variant SET is_display = 0 WHERE canonical = ?"), {ParamTekst(kanoniczne)});
        if (wlacz)
            db.WykonajZ(QStringLiteral("UPDATE surname_variant SET is_display = 1 WHERE id = ?"), {ParamLiczba(id)});
    });
}

void ZdejmijFormeDoRaportow(TKroDb& db, qint64 id)
{
    // The second condition leaves a row alone that has no mark, so calling this for an unmarked
    // form changes nothing.
    db.WykonajZ(QStringLiteral("UPDATE surname_variant SET is_display = 0 WHERE id = ? AND is_display <> 0"),
        {ParamLiczba(id)});
}

// Builds the lookup once, leading from each form of a family to its report form. If Kowalsky is
// marked in the family of Kowalski, then kowalski, kowalska and kowalsky all lead to Kowalsky.
// Families without a mark get no entries, and marks changed later are not seen by an existing map.
TMapaNazwisk::TMapaNazwisk(TKroDb* db)
{
    if (!TabelaWariantowIstnieje(db))
        return;
    QList<QPair<QString, QString>> rody;
    for (auto w = db->Zapytanie(QStringLiteral("SELECT canonical, variant FROM surname_variant WHERE is_display = 1"));
         !w->KoniecWierszy; w->Dalej())
        rody.append({w->PoleNr(0).JakoTekst(), w->PoleNr(1).JakoTekst()});
    for (const auto& [kanoniczne, pokaz] : rody)
        for (const QString& f : WariantyNazwiska(db, kanoniczne)) {
            const QString klucz = f.toLower();
            // A form shared by two marked families keeps the report form of the one read first.
            if (!formy_.contains(klucz))
                formy_.insert(klucz, pokaz);
        }
}

QString TMapaNazwisk::FormaDoRaportow(const QString& nazwisko) const
{
    // The key is trimmed and lowered just as the map's keys were lowered. Without an entry the
    // name comes back exactly as passed in, with its spaces.
    const QString t = nazwisko.trimmed();
    if (formy_.isEmpty() || t.isEmpty())
        return nazwisko;
    const auto it = formy_.constFind(t.toLower());
    return it != formy_.constEnd() ? *it : nazwisko;
}
