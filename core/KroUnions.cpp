/*
 * Loads, saves, deletes and labels unions of two partners, with their events and child links. An
 * editor's data comes in through WczytajZwiazek, ZdarzeniaZwiazku and DzieciZwiazkuDoEdycji and
 * goes back through ZapiszZwiazek, which UstawRodzicow also uses to attach a child to its parents.
 * The functions share no state but the database, and an id below 1 stands for "none" throughout.
 * Each partner row holds the place of the union among that person's unions, so code that changes
 * partners or wedding dates has to call UporzadkujZwiazkiOsoby afterwards. ZapiszZwiazek,
 * UstawRodzicow and DodajDziecko open no block of their own; their WTransakcji variants run them
 * inside WBloku.
 */
#include "core/KroUnions.h"

#include "app/KroJezyk.h"
#include "app/KroNapisy.h"
#include "core/KroDb.h"
#include "core/KroQuery.h"
#include "core/KroSluby.h"
#include "core/KroZycie.h"

namespace {

const TNapis rsRodzMalzenstwo("krounions.rsrodzmalzenstwo", "małżeństwo");
const TNapis rsRodzNieformalny("krounions.rsrodznieformalny", "związek nieformalny");
const TNapis rsRodzZareczyny("krounions.rsrodzzareczyny", "zaręczyny");
const TNapis rsNieznany("krounions.rsnieznany", "nieznany");
const TNapis rsStatTrwa("krounions.rsstattrwa", "trwa");
const TNapis rsStatRozwod("krounions.rsstatrozwod", "zakończony rozwodem");
const TNapis rsStatSmierc("krounions.rsstatsmierc", "zakończony śmiercią");
const TNapis rsStatSeparacja("krounions.rsstatseparacja", "separacja");
const TNapis rsStatUniewazniony("krounions.rsstatuniewazniony", "unieważniony");
const TNapis rsBrakZwiazku("krounions.rsbrakzwiazku", "Nie ma związku o numerze %d");
const TNapis rsZwiazekBezOsoby("krounions.rszwiazekbezosoby", "Związek musi należeć do osoby");
const TNapis rsPartnerSam("krounions.rspartnersam", "Osoba nie może być partnerem samej siebie");
const TNapis rsPartnerDziecko(
    "krounions.rspartnerdziecko", "Partner nie może być jednocześnie dzieckiem tego samego związku");
// The bars part three number forms. Each form takes the same arguments in the same order, a number
// and then a text, so one argument list serves them all.
const TNapis rsZdarzeniaPary(
    "krounions.rszdarzeniapary", "%d zdarzenie pary (%s)|%d zdarzenia pary (%s)|%d zdarzeń pary (%s)");
const TNapis rsIOraz("krounions.rsioraz", " i ");
const TNapis rsPrzypisaniaDzieci("krounions.rsprzypisaniadzieci",
    "przypisanie %d dziecka do tej rodziny|przypisanie %d dzieci do tej rodziny|przypisanie %d dzieci do tej "
    "rodziny");
const TNapis rsSamZwiazek("krounions.rssamzwiazek", "sam związek - nie ma przy nim ani zdarzeń, ani dzieci");
const TNapis rsOsobaNr("krounions.rsosobanr", "osoba #%d");
const TNapis rsLataZycia("krounions.rslatazycia", "%d-%d");
const TNapis rsUrodzonyRok("krounions.rsurodzonyrok", "ur. %d");
const TNapis rsZmarlyRok("krounions.rszmarlyrok", "zm. %d");
const TNapis rsBrakDziecka("krounions.rsbrakdziecka", "Nie wskazano dziecka.");
const TNapis rsBrakRodzica("krounions.rsbrakrodzica", "Wskaż przynajmniej jedno z rodziców.");
const TNapis rsWlasnyRodzic("krounions.rswlasnyrodzic", "Nikt nie jest własnym rodzicem.");
const TNapis rsDwojeRodzicow("krounions.rsdwojerodzicow", "Ojciec i matka muszą być dwiema osobami.");
const TNapis rsPartnerJakoDziecko(
    "krounions.rspartnerjakodziecko", "Ta osoba jest partnerem w tym związku - nie może być własnym dzieckiem");
const TNapis rsJuzDzieckiem("krounions.rsjuzdzieckiem", "Ta osoba jest już dzieckiem tej rodziny");
const TNapis rsSyn("krounions.rssyn", "syn");
const TNapis rsCorka("krounions.rscorka", "córka");
const TNapis rsDziecko("krounions.rsdziecko", "dziecko");

// False for an id below 1 without asking the database, so ZapiszZwiazek can pass a missing partner
// straight in.
bool Zmarly(TKroDb& db, qint64 osobaId)
{
    return osobaId > 0
        && db.LiczbaZ(QStringLiteral("SELECT COUNT(*) FROM person WHERE life_status = 'deceased' AND id = ?"),
               {ParamLiczba(osobaId)})
        == 1;
}

// A child relation as stored by the union editor: "unknown" outside the list.
QString Pochodzenie(const QString& kod)
{
    return NormalizujPochodzenie(kod);
}

// A child relation given to UstawRodzicow: "birth" outside the list.
QString PochodzenieLubUrodzenie(const QString& kod)
{
    return KodyPochodzenia().contains(kod) ? kod : QStringLiteral("birth");
}

// The lowest id among the unions where rodzicId is the sole partner and dzieckoId is already a
// child; 0 when there is none. A union with a second partner does not match even if the child is
// in it.
qint64 JednoosobowyZwiazekZDzieckiem(TKroDb& db, qint64 rodzicId, qint64 dzieckoId)
{
    return db.LiczbaZ(QStringLiteral("SELECT COALESCE((SELECT u.id FROM union_rec u JOIN union_partner up ON "
                                     "up.union_id = u.id AND up.person_id = ? WHERE (SELECT COUNT(*) FROM "
                                     "union_partner x WHERE x.union_id = u.id) = 1 AND EXISTS (SELECT 1 FROM "
                                     "child_link cl WHERE cl.union_id = u.id AND cl.person_id = ?) ORDER BY u.id "
                                     "LIMIT 1), 0)"),
        {ParamLiczba(rodzicId), ParamLiczba(dzieckoId)});
}

} // namespace

// --- Loading ---

void WczytajZwiazek(TZwiazekEdycja& z, TKroDb& db, qint64 zwiazekId, qint64 osobaId)
{
    // Everything from an earlier load is dropped first, so with no union id the caller gets a
    // blank record that belongs to osobaId, ready for a new union.
    z = TZwiazekEdycja {};
    z.OsobaId = osobaId;
    if (zwiazekId <= 0)
        return;
    {
        // The union is seen from osobaId's side: the partner is whoever else has a partner row in
        // it, or 0 when nobody does. The inner braces end the reader before the label and surname
        // queries below start.
        auto w = db.Wiersze(QStringLiteral("SELECT u.id AS id, u.union_kind AS rodzaj, u.union_status AS status, "
                                           "COALESCE(u.note, '') AS notatka, COALESCE((SELECT up.person_id FROM "
                                           "union_partner up WHERE up.union_id = u.id AND up.person_id <> ? LIMIT 1), "
                                           "0) AS partner_id FROM union_rec u WHERE u.id = ?"),
            {ParamLiczba(osobaId), ParamLiczba(zwiazekId)});
        // An id that was given but has no row is an error, unlike the id of 0 above, which means a
        // new union.
        if (w->KoniecWierszy)
            throw EKroUnions(Formatuj(rsBrakZwiazku, {zwiazekId}));
        z.Id = w->PoleNr(0).JakoLiczba64();
        z.Rodzaj = w->PoleNr(1).JakoTekst();
        z.Status = w->PoleNr(2).JakoTekst();
        z.Notatka = w->PoleNr(3).JakoTekst();
        z.PartnerId = w->PoleNr(4).JakoLiczba64();
    }
    z.PartnerNazwa = z.PartnerId > 0 ? EtykietaOsoby(db, z.PartnerId) : QString();
    z.NazwiskoPo = NazwiskoPoZwiazku(db, osobaId, z.Id);
    z.NazwiskoPrzed = NazwiskoPrzedZwiazkiem(db, osobaId, z.Id);
    // With no partner, PartnerId is 0 and both surname functions return an empty text, so no check
    // is needed here.
    z.PartnerNazwiskoPo = NazwiskoPoZwiazku(db, z.PartnerId, z.Id);
    z.PartnerNazwiskoPrzed = NazwiskoPrzedZwiazkiem(db, z.PartnerId, z.Id);
}

void ZdarzeniaZwiazku(TZdarzeniaEdycja& lista, TKroDb& db, qint64 zwiazekId)
{
    // Cleared before the id check, so an unsaved union leaves an empty list and not the previous
    // union's events.
    lista.clear();
    if (zwiazekId < 1)
        return;
    // Derived events stay out of the editor; a NULL is_derived counts as not derived. An event
    // without date_sort is sorted as 99999999, after those with a lower value, and equal dates
    // fall back to the id, which keeps the order stable.
    for (auto w = db.Wiersze(QStringLiteral("SELECT ") + KolumnyZdarzeniaEdycji()
                 + QStringLiteral(" FROM event e LEFT JOIN place pl ON pl.id = e.place_id WHERE e.union_id = ? AND "
                                  "COALESCE(e.is_derived, 0) = 0 ORDER BY COALESCE(e.date_sort, 99999999), e.id"),
             {ParamLiczba(zwiazekId)});
         !w->KoniecWierszy; w->Dalej()) {
        TZdarzenieEdycja z = ZdarzenieEdycjiZWiersza(*w);
        // Set from the argument, since the shared column list is not relied on to carry the union
        // id.
        z.ZwiazekId = zwiazekId;
        lista.append(z);
    }
}

void DzieciZwiazkuDoEdycji(TDzieciEdycja& lista, TKroDb& db, qint64 zwiazekId)
{
    lista.clear();
    if (zwiazekId < 1)
        return;
    // Rows come in the stored order of the children, ties by link id. That order matters beyond
    // display, because ZapiszZwiazek numbers the children again by their place in the list.
    for (auto w = db.Wiersze(QStringLiteral("SELECT cl.id AS link_id, cl.person_id AS osoba_id, cl.rel_father AS "
                                            "ojciec, cl.rel_mother AS matka, COALESCE(cl.sort_order, 0) AS "
                                            "kolejnosc, COALESCE(p.sex, 'U') AS plec FROM child_link cl JOIN person "
                                            "p ON p.id = cl.person_id WHERE cl.union_id = ? ORDER BY cl.sort_order, "
                                            "cl.id"),
             {ParamLiczba(zwiazekId)});
         !w->KoniecWierszy; w->Dalej()) {
        TDzieckoEdycja d;
        d.LinkId = w->PoleNr(0).JakoLiczba64();
        d.OsobaId = w->PoleNr(1).JakoLiczba64();
        d.Ojciec = w->PoleNr(2).JakoTekst();
        d.Matka = w->PoleNr(3).JakoTekst();
        d.Kolejnosc = w->PoleNr(4).JakoLiczba();
        d.Plec = w->PoleNr(5).JakoTekst();
        lista.append(d);
    }
    // Labels are filled in a second pass, when the reader above is gone, because EtykietaOsoby
    // runs queries of its own for each child.
    for (TDzieckoEdycja& d : lista)
        d.Nazwa = EtykietaOsoby(db, d.OsobaId);
}

// --- Saving and deleting ---

qint64 ZapiszZwiazek(TKroDb& db, const TZwiazekEdycja& z, const TZdarzeniaEdycja& zdarzenia,
    const QVector<qint64>& usunieteZdarzenia, const TDzieciEdycja& dzieci, const QVector<qint64>& usunieteDzieci)
{
    // The checks on partners and children come before the first write, so a refusal from them
    // leaves the database untouched even when the caller has opened no transaction.
    if (z.OsobaId < 1)
        throw EKroUnions(rsZwiazekBezOsoby);
    if (z.PartnerId == z.OsobaId)
        throw EKroUnions(rsPartnerSam);
    // The test for PartnerId >= 1 matters for blank child rows. With no partner and a blank row
    // both ids are 0 and would look equal; the row must pass here and is skipped later, when the
    // children are written.
    for (const TDzieckoEdycja& d : dzieci)
        if (d.OsobaId == z.OsobaId || (z.PartnerId >= 1 && d.OsobaId == z.PartnerId))
            throw EKroUnions(rsPartnerDziecko);

    const QString rodzaj = NormalizujRodzajZwiazku(z.Rodzaj);
    QString status = NormalizujStatusZwiazku(z.Status);
    // A union with a deceased partner cannot be stored as ongoing. Only "ongoing" is replaced: a
    // divorce or separation entered by the user stays as it is after a death.
    if (status == QLatin1String("ongoing") && (Zmarly(db, z.OsobaId) || Zmarly(db, z.PartnerId)))
        status = QStringLiteral("ended_death");

    qint64 id = z.Id;
    // Remembers a partner taken out of the union, whose remaining unions need new numbers at the
    // end.
    qint64 usunietyPartner = 0;
    if (id < 1) {
        db.WykonajZ(QStringLiteral("INSERT INTO union_rec(uuid, union_kind, union_status, note, src_system) "
                                   "VALUES (?, ?, ?, ?, 'UI')"),
            {ParamTekst(NowyId()), ParamTekst(rodzaj), ParamTekst(status), ParamTekstLubNull(z.Notatka)});
        id = db.OstatniId();
    } else {
        // Read before the new partner is written; afterwards the query could find either of them.
        const qint64 dawny = db.LiczbaZ(QStringLiteral("SELECT COALESCE((SELECT person_id FROM union_partner WHERE "
                                                       "union_id = ? AND person_id <> ? LIMIT 1), 0)"),
            {ParamLiczba(id), ParamLiczba(z.OsobaId)});
        db.WykonajZ(QStringLiteral("UPDATE union_rec SET union_kind = ?, union_status = ?, note = ?, "
                                   "updated_at = datetime('now') WHERE id = ?"),
            {ParamTekst(rodzaj), ParamTekst(status), ParamTekstLubNull(z.Notatka), ParamLiczba(id)});
        // Covers both a swap and a removal. If the old partner is 7, a PartnerId of 9 or of 0
        // deletes the row of person 7, while a PartnerId of 7 keeps it for the update in
        // UstawPartnera.
        if (dawny >= 1 && dawny != z.PartnerId) {
            db.WykonajZ(QStringLiteral("DELETE FROM union_partner WHERE union_id = ? AND person_id = ?"),
                {ParamLiczba(id), ParamLiczba(dawny)});
            usunietyPartner = dawny;
        }
    }

    // Runs for both new and existing unions, because the role depends on the kind, which may just
    // have changed. The second call does nothing when there is no partner.
    UstawPartnera(db, id, z.OsobaId, rodzaj, z.NazwiskoPo);
    UstawPartnera(db, id, z.PartnerId, rodzaj, z.PartnerNazwiskoPo);

    // Only events listed by the caller are deleted. One that is missing from both lists stays in
    // the database, which is why UstawRodzicow can save with two empty lists.
    for (qint64 e : usunieteZdarzenia)
        if (e >= 1)
            db.WykonajZ(QStringLiteral("DELETE FROM event WHERE id = ?"), {ParamLiczba(e)});
    for (const TZdarzenieEdycja& e : zdarzenia)
        ZapiszZdarzeniePary(db, id, e);
    // Has to follow the deletions and saves above, so that it works on the final set of the
    // union's events.
    UporzadkujSluby(db, id);

    for (qint64 l : usunieteDzieci)
        if (l >= 1)
            db.WykonajZ(QStringLiteral("DELETE FROM child_link WHERE id = ?"), {ParamLiczba(l)});
    // The place in the list becomes sort_order. A blank row is skipped but still uses up its
    // number: a child, a blank and another child are stored as 1 and 3, which keeps the order.
    for (int i = 0; i < dzieci.size(); ++i) {
        const TDzieckoEdycja& d = dzieci.at(i);
        if (d.OsobaId < 1)
            continue;
        const TKroParam ojciec = ParamTekst(Pochodzenie(d.Ojciec));
        const TKroParam matka = ParamTekst(Pochodzenie(d.Matka));
        // A link without an id is new and gets inserted. An existing link has its relations and
        // order updated but keeps its person; to exchange a child, the old link must be deleted
        // and a new one added.
        if (d.LinkId < 1)
            db.WykonajZ(QStringLiteral("INSERT INTO child_link(union_id, person_id, rel_father, rel_mother, "
                                       "sort_order, is_primary) VALUES (?, ?, ?, ?, ?, 1)"),
                {ParamLiczba(id), ParamLiczba(d.OsobaId), ojciec, matka, ParamLiczba(i + 1)});
        else
            db.WykonajZ(
                QStringLiteral("UPDATE child_link SET rel_father = ?, rel_mother = ?, sort_order = ? WHERE id = ?"),
                {ojciec, matka, ParamLiczba(i + 1), ParamLiczba(d.LinkId)});
    }

    // Last, because the numbering reads event dates and partner rows written above. The removed
    // partner is included so that no gap stays in that person's sequence; ids below 1 are ignored.
    UporzadkujZwiazkiOsoby(db, z.OsobaId);
    UporzadkujZwiazkiOsoby(db, z.PartnerId);
    UporzadkujZwiazkiOsoby(db, usunietyPartner);
    return id;
}

// Runs the whole save in one WBloku call and hands the id out through the captured variable.
qint64 ZapiszZwiazekWTransakcji(TKroDb& db, const TZwiazekEdycja& z, const TZdarzeniaEdycja& zdarzenia,
    const QVector<qint64>& usunieteZdarzenia, const TDzieciEdycja& dzieci, const QVector<qint64>& usunieteDzieci)
{
    qint64 id = 0;
    WBloku(db, [&] { id = ZapiszZwiazek(db, z, zdarzenia, usunieteZdarzenia, dzieci, usunieteDzieci); });
    return id;
}

void UporzadkujZwiazkiOsoby(TKroDb& db, qint64 osobaId)
{
    if (osobaId < 1)
        return;
    // The ids are collected first and updated afterwards, so the reader is not walking over
    // union_partner while its rows change.
    QVector<qint64> zwiazki;
    // Each union is placed by its earliest dated wedding or engagement event; one without such a
    // date takes 999999999 and goes last, ties by id. If union 9 is dated before union 4 and union
    // 12 has no date, they get 1, 2 and 3 in the order 9, 4, 12.
    for (auto w = db.Wiersze(QStringLiteral("SELECT u.id AS id FROM union_rec u JOIN union_partner up ON up.union_id "
                                            "= u.id WHERE up.person_id = ? ORDER BY COALESCE((SELECT "
                                            "MIN(e.date_sort) FROM v_zdarzenie e WHERE e.union_id = u.id AND "
                                            "e.date_sort IS NOT NULL AND e.event_type IN (")
                 + ListaKodowSlubow() + QStringLiteral(", 'engagement')), 999999999), u.id"),
             {ParamLiczba(osobaId)});
         !w->KoniecWierszy; w->Dalej())
        zwiazki.append(w->PoleNr(0).JakoLiczba64());
    // Only this person's rows are numbered. The same union can be the second for one partner and
    // the first for the other.
    for (int n = 0; n < zwiazki.size(); ++n)
        db.WykonajZ(QStringLiteral("UPDATE union_partner SET seq = ? WHERE union_id = ? AND person_id = ?"),
            {ParamLiczba(n + 1), ParamLiczba(zwiazki.at(n)), ParamLiczba(osobaId)});
}

void UstawPartnera(TKroDb& db, qint64 zwiazekId, qint64 osobaId, const QString& rodzaj, const QString& nazwiskoPo)
{
    // A missing partner is not an error here: callers pass PartnerId without checking it first.
    if (zwiazekId < 1 || osobaId < 1)
        return;
    QString plec
        = db.TekstZ(QStringLiteral("SELECT COALESCE(sex, 'U') FROM person WHERE id = ?"), {ParamLiczba(osobaId)});
    if (plec.isEmpty())
        plec = QStringLiteral("U");
    // Husband and wife exist only in a marriage and only for sex M or F; any other case stays
    // "partner". A man in a union of another kind is therefore a partner, and becomes a husband
    // once the kind is changed to marriage and saved.
    QString rola = QStringLiteral("partner");
    if (rodzaj == QLatin1String("marriage") && plec == QLatin1String("M"))
        rola = QStringLiteral("husband");
    else if (rodzaj == QLatin1String("marriage") && plec == QLatin1String("F"))
        rola = QStringLiteral("wife");
    const TKroParam po = ParamTekstLubNull(nazwiskoPo);
    // Insert or update, so the call can be repeated for the same pair without a second row. A new
    // row starts with seq 0 until UporzadkujZwiazkiOsoby numbers it; the update leaves seq alone.
    if (db.LiczbaZ(QStringLiteral("SELECT COUNT(*) FROM union_partner WHERE union_id = ? AND person_id = ?"),
            {ParamLiczba(zwiazekId), ParamLiczba(osobaId)})
        == 0)
        db.WykonajZ(QStringLiteral("INSERT INTO union_partner(union_id, person_id, role, seq, surname_after) "
                                   "VALUES (?, ?, ?, 0, ?)"),
            {ParamLiczba(zwiazekId), ParamLiczba(osobaId), ParamTekst(rola), po});
    else
        db.WykonajZ(QStringLiteral("UPDATE union_partner SET role = ?, surname_after = ? WHERE union_id = ? AND "
                                   "person_id = ?"),
            {ParamTekst(rola), po, ParamLiczba(zwiazekId), ParamLiczba(osobaId)});
}

qint32 ZakonczZwiazkiZmarlych(TKroDb& db, qint64 osobaId)
{
    // The condition names union_rec without an alias, so the same text fits both the SELECT and
    // the UPDATE below. One deceased partner is enough to match.
    QString warunek = QStringLiteral("union_status = 'ongoing' AND EXISTS (SELECT 1 FROM union_partner d JOIN person "
                                     "p ON p.id = d.person_id WHERE d.union_id = union_rec.id AND p.life_status = "
                                     "'deceased')");
    TKroParamy p;
    // The extra condition and its parameter are added together, so placeholders and values agree.
    // Without a person id the function works on all the unions in the database.
    if (osobaId >= 1) {
        warunek += QStringLiteral(" AND EXISTS (SELECT 1 FROM union_partner o WHERE o.union_id = union_rec.id AND "
                                  "o.person_id = ?)");
        p = {ParamLiczba(osobaId)};
    }
    // Counted before the update: afterwards the rows are no longer "ongoing" and the same
    // condition would find none.
    const qint32 ile = qint32(db.LiczbaZ(QStringLiteral("SELECT COUNT(*) FROM union_rec WHERE ") + warunek, p));
    if (ile > 0)
        db.WykonajZ(QStringLiteral("UPDATE union_rec SET union_status = 'ended_death', updated_at = datetime('now') "
                                   "WHERE ")
                + warunek,
            p);
    return ile;
}

// Tells the user what UsunZwiazek would remove along with the union. Events are counted without
// the is_derived filter of ZdarzeniaZwiazku, because the deletion takes them all. With two events
// and one child the text is the event part, then " i ", then the child part; with neither, a fixed
// text says that only the union itself goes.
QString OpisUsuwanegoZwiazku(TKroDb& db, qint64 zwiazekId)
{
    if (zwiazekId <= 0)
        return QString();
    QStringList etykiety;
    for (auto w = db.Wiersze(QStringLiteral("SELECT event_type FROM event WHERE union_id = ? ORDER BY "
                                            "COALESCE(date_sort, 99999999), id"),
             {ParamLiczba(zwiazekId)});
         !w->KoniecWierszy; w->Dalej())
        etykiety.append(EtykietaZdarzenia(w->PoleNr(0).JakoTekst()));
    const TKroParamy p = {ParamLiczba(zwiazekId)};
    const qint64 zdarzen = db.LiczbaZ(QStringLiteral("SELECT COUNT(*) FROM event WHERE union_id = ?"), p);
    const qint64 dzieci = db.LiczbaZ(QStringLiteral("SELECT COUNT(*) FROM child_link WHERE union_id = ?"), p);
    QString tekst;
    if (zdarzen > 0)
        tekst = FormatLiczbyZ(zdarzen, rsZdarzeniaPary, {zdarzen, etykiety.join(QStringLiteral(", "))});
    if (dzieci > 0) {
        if (!tekst.isEmpty())
            tekst += rsIOraz.Tekst();
        tekst += FormatLiczbyZ(dzieci, rsPrzypisaniaDzieci, {dzieci});
    }
    if (tekst.isEmpty())
        tekst = rsSamZwiazek;
    return tekst;
}

void UsunZwiazek(TKroDb& db, qint64 zwiazekId)
{
    if (zwiazekId < 1)
        return;
    const TKroParamy p = {ParamLiczba(zwiazekId)};
    // The partners must be read before their rows are deleted, or there would be nobody left to
    // renumber.
    QVector<qint64> partnerzy;
    for (auto w = db.Wiersze(QStringLiteral("SELECT person_id FROM union_partner WHERE union_id = ?"), p);
         !w->KoniecWierszy; w->Dalej())
        partnerzy.append(w->PoleNr(0).JakoLiczba64());
    // Rows that point at the union go before the union itself. The persons stay, children
    // included; only their links are removed. Renumbering in the same block closes the gap: a
    // partner with unions 1, 2 and 3 who loses the second is left with 1 and 2.
    WBloku(db, [&] {
        db.WykonajZ(QStringLiteral("DELETE FROM event WHERE union_id = ?"), p);
        db.WykonajZ(QStringLiteral("DELETE FROM child_link WHERE union_id = ?"), p);
        db.WykonajZ(QStringLiteral("DELETE FROM union_partner WHERE union_id = ?"), p);
        db.WykonajZ(QStringLiteral("DELETE FROM union_rec WHERE id = ?"), p);
        for (qint64 o : partnerzy)
            UporzadkujZwiazkiOsoby(db, o);
    });
}

// --- Labels ---

QString EtykietaOsoby(TKroDb& db, qint64 osobaId)
{
    if (osobaId <= 0)
        return QString();
    const TOsobaKarta k = KartaOsoby(db, osobaId);
    // A person without a name still gets a usable label built from the id, such as "osoba #12".
    QString nazwa = k.Nazwa.trimmed();
    if (nazwa.isEmpty())
        nazwa = Formatuj(rsOsobaNr, {osobaId});
    // Takes the year of one dated fact of the given type. Only values above 0 count as known
    // below, so the years part shows both, one or nothing: 1850 and 1912 give " (1850-1912)", a
    // birth alone " (ur. 1850)".
    const auto rok = [&](const char* typ) {
        return db.LiczbaZ(QStringLiteral("SELECT COALESCE(date_y, 0) FROM v_fakt WHERE person_id = ? AND "
                                         "event_type = ? AND date_y IS NOT NULL LIMIT 1"),
            {ParamLiczba(osobaId), ParamTekst(QLatin1String(typ))});
    };
    const qint64 ur = rok("birth");
    const qint64 zm = rok("death");
    QString lata;
    if (ur > 0 && zm > 0)
        lata = Formatuj(rsLataZycia, {ur, zm});
    else if (ur > 0)
        lata = Formatuj(rsUrodzonyRok, {ur});
    else if (zm > 0)
        lata = Formatuj(rsZmarlyRok, {zm});
    if (!lata.isEmpty())
        nazwa += QStringLiteral(" (") + lata + QLatin1Char(')');
    return nazwa;
}

// The surname stored for this person in this very union; empty when either id is missing, which
// WczytajZwiazek relies on for a union without a partner.
QString NazwiskoPoZwiazku(TKroDb& db, qint64 osobaId, qint64 zwiazekId)
{
    if (osobaId <= 0 || zwiazekId <= 0)
        return QString();
    return db
        .TekstZ(QStringLiteral("SELECT COALESCE(surname_after, '') FROM union_partner WHERE union_id = ? AND "
                               "person_id = ?"),
            {ParamLiczba(zwiazekId), ParamLiczba(osobaId)})
        .trimmed();
}

QString NazwiskoPrzedZwiazkiem(TKroDb& db, qint64 osobaId, qint64 zwiazekId)
{
    if (osobaId <= 0 || zwiazekId <= 0)
        return QString();
    QString wynik;
    // Walks the person's unions by earliest marriage date, undated ones last, then by seq and id.
    // Each non-empty surname replaces the one before it, so the latest change ahead of the given
    // union wins.
    for (auto w = db.Wiersze(QStringLiteral("SELECT u.id AS id, COALESCE(up.surname_after, '') AS po FROM union_rec u "
                                            "JOIN union_partner up ON up.union_id = u.id WHERE up.person_id = ? "
                                            "ORDER BY COALESCE((SELECT MIN(e.date_sort) FROM v_zdarzenie e WHERE "
                                            "e.union_id = u.id AND e.event_type = 'marriage' AND e.date_sort IS NOT "
                                            "NULL), 999999999), COALESCE(up.seq, 0), u.id"),
             {ParamLiczba(osobaId)});
         !w->KoniecWierszy; w->Dalej()) {
        // Stops before reading the given union's own surname, which is the one taken after it. If
        // union 5 set a surname, union 8 set none and 11 is asked for, the result is the surname
        // from 5; asked for 5 itself, the loop finds nothing.
        if (w->PoleNr(0).JakoLiczba64() == zwiazekId)
            break;
        const QString po = w->PoleNr(1).JakoTekst().trimmed();
        if (!po.isEmpty())
            wynik = po;
    }
    if (!wynik.isEmpty())
        return wynik;
    // No earlier union changed the surname, so the primary name decides: maiden if it is not
    // blank, otherwise surname. NULLIF makes a maiden name of spaces count as missing.
    return db.TekstZ(
        QStringLiteral("SELECT COALESCE(NULLIF(TRIM(COALESCE(maiden, '')), ''), TRIM(COALESCE(surname, "
                       "''))) FROM person_name WHERE person_id = ? AND is_primary = 1 ORDER BY id LIMIT 1"),
        {ParamLiczba(osobaId)});
}

// Takes a position, not a code; an index outside 0 to 2, such as the -1 of a failed search, gives
// "nieznany".
QString EtykietaRodzajuZwiazkuNr(int indeks)
{
    switch (indeks) {
    case 0:
        return rsRodzMalzenstwo;
    case 1:
        return rsRodzNieformalny;
    case 2:
        return rsRodzZareczyny;
    default:
        return rsNieznany;
    }
}

// The cases must keep the order of KodyStatusowZwiazku, because EtykietaStatusuZwiazku passes
// positions in that list.
QString EtykietaStatusuZwiazkuNr(int indeks)
{
    switch (indeks) {
    case 0:
        return rsStatTrwa;
    case 1:
        return rsStatRozwod;
    case 2:
        return rsStatSmierc;
    case 3:
        return rsStatSeparacja;
    case 4:
        return rsStatUniewazniony;
    default:
        return rsNieznany;
    }
}

QString EtykietaStatusuZwiazku(const QString& kod)
{
    // indexOf gives -1 for a code that is not in the list, and the default case turns that into
    // "nieznany".
    return EtykietaStatusuZwiazkuNr(int(KodyStatusowZwiazku().indexOf(kod)));
}

// --- Child links ---

qint64 ZwiazekPary(TKroDb& db, qint64 osobaA, qint64 osobaB)
{
    // One missing person means there is no pair to look for. UstawRodzicow counts on the 0 when
    // only one parent is given.
    if (osobaA < 1 || osobaB < 1)
        return 0;
    // Joins union_partner to itself, so a union is found only when both persons have a row in it,
    // whichever of them was entered first.
    return db.LiczbaZ(QStringLiteral("SELECT COALESCE((SELECT up1.union_id FROM union_partner up1 JOIN union_partner "
                                     "up2 ON up2.union_id = up1.union_id AND up2.person_id = ? WHERE up1.person_id = "
                                     "? LIMIT 1), 0)"),
        {ParamLiczba(osobaB), ParamLiczba(osobaA)});
}

qint64 UstawRodzicow(
    TKroDb& db, qint64 dzieckoId, qint64 ojciecId, qint64 matkaId, const QString& relOjca, const QString& relMatki)
{
    if (dzieckoId < 1)
        throw EKroUnions(rsBrakDziecka);
    if (ojciecId < 1 && matkaId < 1)
        throw EKroUnions(rsBrakRodzica);
    // The child id is known to be positive here, so a missing parent, passed as 0, cannot match it
    // by accident.
    if (dzieckoId == ojciecId || dzieckoId == matkaId)
        throw EKroUnions(rsWlasnyRodzic);
    if (ojciecId > 0 && ojciecId == matkaId)
        throw EKroUnions(rsDwojeRodzicow);

    const bool oboje = ojciecId > 0 && matkaId > 0;
    // The side from which the union is loaded or created: the father when given, otherwise the
    // mother. With both parents the mother is then the partner.
    const qint64 widzacy = ojciecId > 0 ? ojciecId : matkaId;
    const qint64 zwiazek = ZwiazekPary(db, ojciecId, matkaId);
    // One parent: his one-parent union that already holds the child, so that
    // setting the same mother twice gives the child one union, not two.
    if (!oboje) {
        const qint64 jednoosobowy = JednoosobowyZwiazekZDzieckiem(db, widzacy, dzieckoId);
        if (jednoosobowy > 0)
            return jednoosobowy;
    }

    TZwiazekEdycja z;
    TDzieciEdycja dzieci;
    if (zwiazek > 0) {
        // The whole union is loaded because ZapiszZwiazek writes back kind, status, note and
        // surnames from this record; a record with only the ids filled in would wipe them.
        WczytajZwiazek(z, db, zwiazek, widzacy);
        DzieciZwiazkuDoEdycji(dzieci, db, zwiazek);
        // The child is already in the union, so nothing is written and its stored relations stay,
        // whatever relOjca and relMatki say.
        for (const TDzieckoEdycja& d : dzieci)
            if (d.OsobaId == dzieckoId)
                return zwiazek;
    } else {
        // Id 0 makes ZapiszZwiazek insert a new union. Two parents are taken as a marriage, a
        // single one as a union of unknown kind without a partner.
        z.Id = 0;
        z.OsobaId = widzacy;
        z.Status = QStringLiteral("unknown");
        z.Rodzaj = oboje ? QStringLiteral("marriage") : QStringLiteral("unknown");
        z.PartnerId = oboje ? matkaId : 0;
    }
    TDzieckoEdycja d;
    d.OsobaId = dzieckoId;
    d.Ojciec = PochodzenieLubUrodzenie(relOjca);
    d.Matka = PochodzenieLubUrodzenie(relMatki);
    // Appended after the loaded children, so the new child gets the last number: with three
    // already there it becomes the fourth and their order is kept.
    dzieci.append(d);
    // The empty lists mean no events to save or delete and no links to delete; what the union
    // already has stays in place.
    return ZapiszZwiazek(db, z, {}, {}, dzieci, {});
}

// The lookup for an existing union and the save run in one WBloku call, and the union's id comes
// out through the capture.
qint64 UstawRodzicowWTransakcji(
    TKroDb& db, qint64 dzieckoId, qint64 ojciecId, qint64 matkaId, const QString& relOjca, const QString& relMatki)
{
    qint64 id = 0;
    WBloku(db, [&] { id = UstawRodzicow(db, dzieckoId, ojciecId, matkaId, relOjca, relMatki); });
    return id;
}

void DodajDziecko(TKroDb& db, qint64 zwiazekId, qint64 dzieckoId)
{
    if (zwiazekId <= 0 || dzieckoId <= 0)
        return;
    // Both checks take the union first and the child second, so one parameter list serves them.
    const TKroParamy p = {ParamLiczba(zwiazekId), ParamLiczba(dzieckoId)};
    if (db.LiczbaZ(QStringLiteral("SELECT COUNT(*) FROM union_partner WHERE union_id = ? AND person_id = ?"), p) > 0)
        throw EKroUnions(rsPartnerJakoDziecko);
    if (db.LiczbaZ(QStringLiteral("SELECT COUNT(*) FROM child_link WHERE union_id = ? AND person_id = ?"), p) > 0)
        throw EKroUnions(rsJuzDzieckiem);
    // One past the highest number in use, not the count of children: links numbered 1 and 3 give
    // 4, and a union without children gives 1.
    const qint64 kolejnosc
        = db.LiczbaZ(QStringLiteral("SELECT COALESCE(MAX(sort_order), 0) + 1 FROM child_link WHERE union_id = ?"),
            {ParamLiczba(zwiazekId)});
    db.WykonajZ(QStringLiteral("INSERT INTO child_link(union_id, person_id, rel_father, rel_mother, sort_order, "
                               "is_primary) VALUES (?, ?, 'birth', 'birth', ?, 1)"),
        {ParamLiczba(zwiazekId), ParamLiczba(dzieckoId), ParamLiczba(kolejnosc)});
}

// For callers with no transaction of their own; an EKroUnions refusal is raised from inside the
// block.
void DodajDzieckoWTransakcji(TKroDb& db, qint64 zwiazekId, qint64 dzieckoId)
{
    WBloku(db, [&] { DodajDziecko(db, zwiazekId, dzieckoId); });
}

void OdlaczDziecko(TKroDb& db, qint64 zwiazekId, qint64 dzieckoId)
{
    if (zwiazekId <= 0 || dzieckoId <= 0)
        return;
    // Removes only the link, not the person. The other children keep their numbers, so 1, 2, 3
    // without the second leaves 1 and 3, and DodajDziecko still appends with 4.
    WBloku(db, [&] {
        db.WykonajZ(QStringLiteral("DELETE FROM child_link WHERE union_id = ? AND person_id = ?"),
            {ParamLiczba(zwiazekId), ParamLiczba(dzieckoId)});
    });
}

// The persons who would close a loop in the tree if made a child of the given parents: the parents
// themselves and all their recorded ancestors. If parent 5 is a child in a union of 8 and 9, the
// result holds 5, 8 and 9, and then the ancestors of those two.
QSet<qint64> NieMogaBycDziecmi(TKroDb& db, const QList<qint64>& rodzice)
{
    QSet<qint64> wynik;
    QStringList lista;
    // Ids of 0 or less are left out, so a single parent can be passed together with an empty
    // place. When nothing remains, the query is skipped.
    for (qint64 id : rodzice)
        if (id > 0) {
            wynik.insert(id);
            lista << QString::number(id);
        }
    if (wynik.isEmpty())
        return wynik;
    // Up the tree through the unions each person is a child of; UNION stops
    // at a person met before (a loop in bad data included).
    for (auto k = db.Zapytanie(
             QStringLiteral("WITH RECURSIVE przodkowie(id) AS (SELECT CAST(value AS INTEGER) FROM json_each(?) UNION "
                            "SELECT up.person_id FROM przodkowie p JOIN child_link c ON c.person_id = p.id "
                            "JOIN union_partner up ON up.union_id = c.union_id WHERE up.person_id IS NOT NULL) "
                            "SELECT id FROM przodkowie"),
             {ParamTekst(u'[' + lista.join(u',') + u']')});
         !k->KoniecWierszy; k->Dalej())
        if (const qint64 id = k->PoleNr(0).JakoLiczba64(); id > 0)
            wynik.insert(id);
    return wynik;
}

// Proposes a surname for a child of two persons, either of whom may be missing. The main surname
// is used, or RodoweGlowne when that is blank.
QString NazwiskoDlaDziecka(TKroDb& db, qint64 osobaA, qint64 osobaB)
{
    struct TRodzic {
        QString Plec;
        QString Nazwisko;
    };
    const auto rodzic = [&](qint64 id) {
        TRodzic r;
        if (id <= 0)
            return r;
        const TOsobaKarta k = KartaOsoby(db, id);
        r.Plec = k.Plec;
        r.Nazwisko = k.NazwiskoGlowne.trimmed();
        if (r.Nazwisko.isEmpty())
            r.Nazwisko = k.RodoweGlowne.trimmed();
        return r;
    };
    const TRodzic a = rodzic(osobaA);
    const TRodzic b = rodzic(osobaB);
    // Sex goes before argument order: the M pass checks both persons before the F pass starts. If
    // osobaA is F and osobaB is M, both with surnames, osobaB's is returned; with the same sex,
    // osobaA's.
    for (const char* plec : {"M", "F"}) {
        if (a.Plec == QLatin1String(plec) && !a.Nazwisko.isEmpty())
            return a.Nazwisko;
        if (b.Plec == QLatin1String(plec) && !b.Nazwisko.isEmpty())
            return b.Nazwisko;
    }
    // Reached when no person of sex M or F has a surname. Anyone else's surname is used then,
    // osobaA first, and the result is empty if both lack one.
    return !a.Nazwisko.isEmpty() ? a.Nazwisko : b.Nazwisko;
}

// Any value other than "M" or "F", including "U" and an empty text, gets the neutral "dziecko".
QString EtykietaDziecka(const QString& plec)
{
    if (plec == QLatin1String("M"))
        return rsSyn;
    if (plec == QLatin1String("F"))
        return rsCorka;
    return rsDziecko;
}
