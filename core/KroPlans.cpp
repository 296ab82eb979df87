#include "core/KroPlans.h"

#include "app/KroNapisy.h"
#include "core/KroAscii.h"
#include "core/KroDb.h"
#include "core/KroQuery.h"
#include "sources/KroIdentyfikator.h"

namespace {

// Texts shown to the user, each under its own key. The kind labels are separate from the codes
// stored in repository.kind: the code "osoba" is shown as "osoba prywatna" and "strona www" as
// "strona internetowa".
const TNapis rsMiejsceArchiwum("kroplans.rsmiejscearchiwum", "archiwum");
const TNapis rsMiejsceParafia("kroplans.rsmiejsceparafia", "parafia");
const TNapis rsMiejsceBiblioteka("kroplans.rsmiejscebiblioteka", "biblioteka");
const TNapis rsMiejsceMuzeum("kroplans.rsmiejscemuzeum", "muzeum");
const TNapis rsMiejsceCmentarz("kroplans.rsmiejscecmentarz", "cmentarz");
const TNapis rsMiejsceOsoba("kroplans.rsmiejsceosoba", "osoba prywatna");
const TNapis rsMiejsceWww("kroplans.rsmiejscewww", "strona internetowa");
const TNapis rsMiejsceInne("kroplans.rsmiejsceinne", "inne");
const TNapis rsWaznoscZwykly("kroplans.rswaznosczwykly", "zwykły");
const TNapis rsWaznoscWazny("kroplans.rswaznoscwazny", "ważny");
const TNapis rsWaznoscPilny("kroplans.rswaznoscpilny", "pilny");
const TNapis rsPlanBezOpisu("kroplans.rsplanbezopisu", "Plan musi mieć opis tego, czego szukamy.");
const TNapis rsMiejsceBezNazwy("kroplans.rsmiejscebeznazwy", "Miejsce musi mieć nazwę.");

// Runs parallel to KroPlans::KodyRodzajowMiejsc: the label at an index belongs to the code at the
// same index. A new kind has to be added to both at the same position, or EtykietaRodzajuMiejsca
// shows wrong labels or reads past the end.
const TNapis* const kEtykietyRodzajow[] = {&rsMiejsceArchiwum, &rsMiejsceParafia, &rsMiejsceBiblioteka,
    &rsMiejsceMuzeum, &rsMiejsceCmentarz, &rsMiejsceOsoba, &rsMiejsceWww, &rsMiejsceInne};

// The select of plans; the filter and the order follow it.
QString SelectPlanow()
{
    // CzytajPlany reads these thirteen columns by number, so their order is fixed. The place and
    // person names come from subselects, not joins, so a plan whose place or person is absent
    // still gives its one row, with an empty name. The aliases miejsce and osoba are used by the
    // ORDER BY of WszystkiePlany.
    return QStringLiteral("SELECT t.id, COALESCE(t.target_type, '') AS typ, COALESCE(t.target_id, 0) AS cel, "
                          "COALESCE(t.repository_id, 0) AS repo, "
                          "COALESCE((SELECT r.name FROM repository r WHERE r.id = t.repository_id), '') AS miejsce, "
                          "COALESCE(")
        + PodzapytanieNazwyDoPokazania(QStringLiteral("t.target_id"))
        + QStringLiteral(", '') AS osoba, COALESCE(t.title, '') AS tytul, COALESCE(t.body, '') AS tresc, "
                         "COALESCE(t.priority, 0) AS priorytet, COALESCE(t.result_note, '') AS wynik, "
                         "COALESCE(t.due_date, '') AS termin, COALESCE(t.created_at, '') AS utworzono, "
                         "COALESCE(t.is_done, 0) AS zrobione FROM todo t");
}

// Expects a statement that begins with SelectPlanow; the parameters fill the placeholders of the
// filter the caller added, in order.
TPlanyLista CzytajPlany(TKroDb& db, const QString& sql, const TKroParamy& parametry)
{
    TPlanyLista lista;
    for (auto w = db.Wiersze(sql, parametry); !w->KoniecWierszy; w->Dalej()) {
        TPlanInfo p;
        p.Id = w->PoleNr(0).JakoLiczba64();
        p.CelTyp = w->PoleNr(1).JakoTekst();
        p.CelId = w->PoleNr(2).JakoLiczba64();
        p.MiejsceId = w->PoleNr(3).JakoLiczba64();
        p.Miejsce = w->PoleNr(4).JakoTekst();
        p.Osoba = Przytnij(w->PoleNr(5).JakoTekst());
        p.Tytul = w->PoleNr(6).JakoTekst();
        p.Tresc = w->PoleNr(7).JakoTekst();
        p.Priorytet = w->PoleNr(8).JakoLiczba();
        p.Wynik = w->PoleNr(9).JakoTekst();
        p.Termin = w->PoleNr(10).JakoTekst();
        p.Utworzono = w->PoleNr(11).JakoTekst();
        p.Zrobione = w->PoleNr(12).JakoLiczba64() != 0;
        lista.append(p);
    }
    return lista;
}

// Needs eight columns: the seven of kKolumnyMiejsca and then a number for Zadan, which each caller
// adds itself.
TMiejsceInfo MiejsceZWiersza(const TKroWiersze& w)
{
    TMiejsceInfo m;
    m.Id = w.PoleNr(0).JakoLiczba64();
    m.Nazwa = w.PoleNr(1).JakoTekst();
    m.Rodzaj = w.PoleNr(2).JakoTekst();
    m.RodzajOpis = KroPlans::EtykietaRodzajuMiejsca(m.Rodzaj);
    m.Adres = w.PoleNr(3).JakoTekst();
    m.Www = w.PoleNr(4).JakoTekst();
    m.Kontakt = w.PoleNr(5).JakoTekst();
    m.Notatka = w.PoleNr(6).JakoTekst();
    m.Zadan = w.PoleNr(7).JakoLiczba();
    return m;
}

// Needs the table alias r in the query that uses it. New columns shift the Zadan column that
// MiejsceZWiersza reads at position 7.
const QString kKolumnyMiejsca = QStringLiteral("r.id, COALESCE(r.name, ''), COALESCE(r.kind, ''), "
                                               "COALESCE(r.address, ''), COALESCE(r.www, ''), "
                                               "COALESCE(r.contact, ''), COALESCE(r.note, '')");

// "%text%" with the ASCII letters lowered, for LIKE over LOWER(...) (which
// folds ASCII only, so the pattern must too). The LIKE wildcards of the text
// are escaped with "\".
QString WzorzecSzukania(const QString& tekst)
{
    // The two extra places are for the outer percent signs; escapes can make the text longer
    // still. For example, "A_50%" becomes "%a\_50\%%".
    QString w;
    w.reserve(tekst.size() + 2);
    w += QLatin1Char('%');
    for (QChar c : tekst) {
        // The backslash is escaped too, because the query names it as the ESCAPE character and a
        // lone one would change the meaning of the character after it.
        if (c == QLatin1Char('%') || c == QLatin1Char('_') || c == QLatin1Char('\\'))
            w += QLatin1Char('\\');
        // In ASCII a small letter lies 32 above its capital: "A" is 65 and "a" is 97. Letters such
        // as "Ł" pass unchanged.
        w += (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) ? QChar(c.unicode() + 32) : c;
    }
    w += QLatin1Char('%');
    return w;
}

} // namespace

namespace KroPlans {

// These are the values compared with the stored kind, so changing one makes existing rows with the
// old code read "inne".
const QStringList KodyRodzajowMiejsc {QStringLiteral("archiwum"), QStringLiteral("parafia"),
    QStringLiteral("biblioteka"), QStringLiteral("muzeum"), QStringLiteral("cmentarz"), QStringLiteral("osoba"),
    QStringLiteral("strona www"), QStringLiteral("inne")};

QString EtykietaRodzajuMiejsca(const QString& kod)
{
    // For example, "osoba" is at index 5 and gives the sixth label; a code not in the list gives
    // -1 and must not reach the array.
    const int i = KodyRodzajowMiejsc.indexOf(kod);
    return i < 0 ? rsMiejsceInne.Tekst() : kEtykietyRodzajow[i]->Tekst();
}

QString EtykietaWaznosci(int priorytet)
{
    switch (priorytet) {
    case 1:
        return rsWaznoscWazny;
    case 2:
        return rsWaznoscPilny;
    default:
        return rsWaznoscZwykly;
    }
}

} // namespace KroPlans

// Plans with a target_type other than "person" or "general" match neither filter and appear in
// WszystkiePlany alone.
TPlanyLista PlanyOsoby(TKroDb& db, qint64 idOsoby, bool zZrobionymi)
{
    // One placeholder either way: the person's id, or 0 compared with 0.
    QString sql = SelectPlanow()
        + (idOsoby >= 1 ? QStringLiteral(" WHERE t.target_type = 'person' AND t.target_id = ?")
                        : QStringLiteral(" WHERE t.target_type = 'general' AND ? = 0"));
    // A NULL is_done counts as open here, as it does in the select and in the order.
    if (!zZrobionymi)
        sql += QStringLiteral(" AND COALESCE(t.is_done, 0) = 0");
    sql += QStringLiteral(" ORDER BY COALESCE(t.is_done, 0), COALESCE(t.priority, 0) DESC, t.id");
    // For an id of -3 the bound value is 0, so the condition "? = 0" holds for every row and the
    // type alone decides.
    return CzytajPlany(db, sql, {ParamLiczba(idOsoby >= 1 ? idOsoby : 0)});
}

TPlanyLista WszystkiePlany(TKroDb& db, bool zZrobionymi)
{
    // In the order below, "repository_id IS NULL" is 0 for a plan with a place and 1 for one
    // without, which puts the latter last.
    QString sql = SelectPlanow();
    if (!zZrobionymi)
        sql += QStringLiteral(" WHERE COALESCE(t.is_done, 0) = 0");
    // The place's id right after its name keeps the plans of two places of one
    // name apart, so a report gives each place one heading.
    sql += QStringLiteral(" ORDER BY (t.repository_id IS NULL), LOWER(miejsce), t.repository_id, "
                          "COALESCE(t.priority, 0) DESC, LOWER(osoba), t.id");
    return CzytajPlany(db, sql, {});
}

TPlanInfo WczytajPlan(TKroDb& db, qint64 id)
{
    // A missing plan comes back with Id 0, which ZapiszPlan would store as a new plan.
    const TPlanyLista l = CzytajPlany(db, SelectPlanow() + QStringLiteral(" WHERE t.id = ?"), {ParamLiczba(id)});
    return l.isEmpty() ? TPlanInfo() : l.first();
}

qint64 ZapiszPlan(TKroDb& db, const TPlanInfo& plan)
{
    // The trimmed title is both checked and stored, so a title of blanks is refused before any
    // statement runs.
    const QString tytul = Przytnij(plan.Tytul);
    if (tytul.isEmpty())
        throw EKroPlans(rsPlanBezOpisu.Tekst());
    // A target id is stored for the type "person" alone; with any other type the column becomes
    // NULL, whatever CelId holds.
    const TKroParam cel = plan.CelTyp == QLatin1String("person") && plan.CelId >= 1 ? ParamLiczba(plan.CelId)
                                                                                    : ParamNull();
    // The nine values follow the order of the first nine placeholders of both the INSERT and the
    // UPDATE below. The further parameters are appended after them, so a new column has to go into
    // the same place in all three.
    const TKroParamy wartosci {ParamTekst(plan.CelTyp), cel, ParamIdLubNull(plan.MiejsceId), ParamTekst(tytul),
        ParamTekstPola(plan.Tresc), ParamLiczba(plan.Priorytet), ParamLiczba(plan.Zrobione ? 1 : 0),
        ParamTekstPola(plan.Wynik), ParamTekstPola(plan.Termin)};
    // The done flag is bound a second time for the CASE of done_at; having no ELSE, it gives NULL
    // for an open plan.
    if (plan.Id < 1) {
        // The table has no default for created_at: the insert stamps it.
        db.WykonajZ(QStringLiteral("INSERT INTO todo(target_type, target_id, repository_id, title, body, priority, "
                                   "is_done, result_note, due_date, done_at, created_at) "
                                   "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, CASE WHEN ? THEN datetime('now') END, "
                                   "datetime('now'))"),
            PolaczParamy(wartosci, {ParamLiczba(plan.Zrobione ? 1 : 0)}));
        // Has to be read straight after the insert, before another insert on this connection
        // changes it.
        return db.OstatniId();
    }
    // A plan that stays done keeps the moment it was first marked done.
    db.WykonajZ(QStringLiteral("UPDATE todo SET target_type = ?, target_id = ?, repository_id = ?, title = ?, "
                               "body = ?, priority = ?, is_done = ?, result_note = ?, due_date = ?, "
                               "done_at = CASE WHEN ? THEN COALESCE(done_at, datetime('now')) END, "
                               "updated_at = datetime('now') WHERE id = ?"),
        PolaczParamy(wartosci, {ParamLiczba(plan.Zrobione ? 1 : 0), ParamLiczba(plan.Id)}));
    return plan.Id;
}

void UstawPlanZrobiony(TKroDb& db, qint64 id, bool zrobione)
{
    // The COALESCE sees the row's old done_at, since SQLite evaluates the right-hand sides before
    // it assigns. Marking a done plan done again therefore keeps the first time, while reopening
    // it sets NULL, so the next completion gets a new time.
    db.WykonajZ(QStringLiteral("UPDATE todo SET is_done = ?, "
                               "done_at = CASE WHEN ? THEN COALESCE(done_at, datetime('now')) END, "
                               "updated_at = datetime('now') WHERE id = ?"),
        {ParamLiczba(zrobione ? 1 : 0), ParamLiczba(zrobione ? 1 : 0), ParamLiczba(id)});
}

void UsunPlan(TKroDb& db, qint64 id)
{
    db.WykonajZ(QStringLiteral("DELETE FROM todo WHERE id = ?"), {ParamLiczba(id)});
}

TMiejscaLista ListaMiejscPoszukiwan(TKroDb& db, const QString& szukaj)
{
    // The count is a subselect, so a place without open plans stays in the list with 0.
    QString sql = QStringLiteral("SELECT ") + kKolumnyMiejsca
        + QStringLiteral(", (SELECT COUNT(*) FROM todo t WHERE t.repository_id = r.id AND t.is_done = 0) AS ile "
                         "FROM repository r");
    TKroParamy parametry;
    const QString tekst = Przytnij(szukaj);
    // A search text of blanks counts as none and lists every place.
    if (!tekst.isEmpty()) {
        // A NULL name makes its comparison NULL, which does not stop a match on address or note.
        // The doubled backslash is C++ escaping; SQL receives one.
        sql += QStringLiteral(" WHERE LOWER(r.name) LIKE ? ESCAPE '\\' OR LOWER(COALESCE(r.address, '')) LIKE ? "
                              "ESCAPE '\\' OR LOWER(COALESCE(r.note, '')) LIKE ? ESCAPE '\\'");
        const TKroParam w = ParamTekst(WzorzecSzukania(tekst));
        parametry = {w, w, w};
    }
    sql += QStringLiteral(" ORDER BY r.name, r.id");
    TMiejscaLista lista;
    for (auto w = db.Wiersze(sql, parametry); !w->KoniecWierszy; w->Dalej())
        lista.append(MiejsceZWiersza(*w));
    return lista;
}

TMiejsceInfo WczytajMiejscePoszukiwan(TKroDb& db, qint64 id)
{
    // The literal 0 fills the column for Zadan, so a place read singly does not carry its number
    // of open plans. The loop body returns on the first row and is passed over when there is none.
    for (auto w = db.Wiersze(QStringLiteral("SELECT ") + kKolumnyMiejsca
                                 + QStringLiteral(", 0 FROM repository r WHERE r.id = ?"),
             {ParamLiczba(id)});
         !w->KoniecWierszy; w->Dalej())
        return MiejsceZWiersza(*w);
    TMiejsceInfo m;
    // The default kind gets its label here too, so a new place can be shown like a stored one.
    m.RodzajOpis = KroPlans::EtykietaRodzajuMiejsca(m.Rodzaj);
    return m;
}

qint64 ZapiszMiejscePoszukiwan(TKroDb& db, const TMiejsceInfo& miejsce)
{
    const QString nazwa = Przytnij(miejsce.Nazwa);
    if (nazwa.isEmpty())
        throw EKroPlans(rsMiejsceBezNazwy.Tekst());
    // Shared by both statements: the INSERT puts the new uuid in front of these six values, the
    // UPDATE puts the id after them and leaves the uuid as it is.
    const TKroParamy wartosci {ParamTekst(nazwa), ParamTekst(miejsce.Rodzaj), ParamTekstPola(miejsce.Adres),
        ParamTekstPola(miejsce.Www), ParamTekstPola(miejsce.Kontakt), ParamTekstPola(miejsce.Notatka)};
    if (miejsce.Id < 1) {
        db.WykonajZ(QStringLiteral("INSERT INTO repository(uuid, name, kind, address, www, contact, note) "
                                   "VALUES (?, ?, ?, ?, ?, ?, ?)"),
            PolaczParamy(
                {ParamTekst(NowyIdentyfikatorWTabeli(db, QStringLiteral("repository"), QStringLiteral("rep")))},
                wartosci));
        return db.OstatniId();
    }
    db.WykonajZ(QStringLiteral("UPDATE repository SET name = ?, kind = ?, address = ?, www = ?, contact = ?, "
                               "note = ? WHERE id = ?"),
        PolaczParamy(wartosci, {ParamLiczba(miejsce.Id)}));
    return miejsce.Id;
}

TOdwolaniaMiejsca OdwolaniaMiejscaPoszukiwan(TKroDb& db, qint64 id)
{
    TOdwolaniaMiejsca o;
    // Done plans are counted as well, unlike in Zadan, because deleting the place takes it away
    // from them too.
    o.Planow = int(db.LiczbaZ(QStringLiteral("SELECT COUNT(*) FROM todo WHERE repository_id = ?"), {ParamLiczba(id)}));
    o.Zrodel
        = int(db.LiczbaZ(QStringLiteral("SELECT COUNT(*) FROM source WHERE repository_id = ?"), {ParamLiczba(id)}));
    for (auto w = db.Wiersze(QStringLiteral("SELECT COALESCE(name, '') FROM parish WHERE repository_id = ? "
                                            "ORDER BY name, id"),
             {ParamLiczba(id)});
         !w->KoniecWierszy; w->Dalej())
        o.Parafie.append(w->PoleNr(0).JakoTekst());
    return o;
}

void UsunMiejscePoszukiwan(TKroDb& db, qint64 id)
{
    // The references are cleared before the row goes, so no plan, parish or source is left
    // pointing at a deleted place, and an enforced foreign key has nothing to refuse. These are
    // the three tables OdwolaniaMiejscaPoszukiwan reports on; another table that refers to
    // repository would have to be added in both functions.
    WBloku(db, [&] {
        const TKroParamy p {ParamLiczba(id)};
        db.WykonajZ(QStringLiteral("UPDATE todo SET repository_id = NULL WHERE repository_id = ?"), p);
        db.WykonajZ(QStringLiteral("UPDATE parish SET repository_id = NULL WHERE repository_id = ?"), p);
        db.WykonajZ(QStringLiteral("UPDATE source SET repository_id = NULL WHERE repository_id = ?"), p);
        db.WykonajZ(QStringLiteral("DELETE FROM repository WHERE id = ?"), p);
    });
}
