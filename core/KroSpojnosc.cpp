/*
 * Generates the SQL that keeps links and value ranges consistent: conditions that count, delete or
 * repair rows already stored, and triggers that refuse or clean up on later writes. Two tables
 * feed it, kPowiazania for links and Straznicy for value rules. A rule's condition is written once
 * with the placeholder kWiersz and rendered by ZWierszem for a trigger, for a check of stored rows
 * or for a bulk check. Around a bulk insertion ZdejmijStraznikowWstawiania comes first and
 * PrzywrocStraznikowWstawiania after the rows are in, with the list the first one returned and
 * inside the same transaction.
 */
#include "core/KroSpojnosc.h"

#include "app/KroNapisy.h"
#include "core/KroDb.h"
#include "sources/KroFakt.h"

#include <QMap>
#include <algorithm>
#include <set>

namespace {

const TNapis rsPowCytZdarzenia("krospojnosc.rspowcytzdarzenia", "cytowania przy zdarzeniach");
const TNapis rsPowCytOsoby("krospojnosc.rspowcytosoby", "cytowania przy osobach");
const TNapis rsPowCytZwiazki("krospojnosc.rspowcytzwiazki", "cytowania przy związkach");
const TNapis rsPowCytNazwiska("krospojnosc.rspowcytnazwiska", "cytowania przy nazwiskach");
const TNapis rsPowCytMiejsca("krospojnosc.rspowcytmiejsca", "cytowania przy miejscach");
const TNapis rsPowCytDokumenty("krospojnosc.rspowcytdokumenty", "cytowania przy dokumentach");
const TNapis rsPowZdjOsoby("krospojnosc.rspowzdjosoby", "zdjęcia przy osobach");
const TNapis rsPowZdjZwiazki("krospojnosc.rspowzdjzwiazki", "zdjęcia przy związkach");
const TNapis rsPowZdjZdarzenia("krospojnosc.rspowzdjzdarzenia", "zdjęcia przy zdarzeniach");
const TNapis rsPowZdjCytowania("krospojnosc.rspowzdjcytowania", "zdjęcia przy cytowaniach");
const TNapis rsPowZdjZrodla("krospojnosc.rspowzdjzrodla", "zdjęcia przy źródłach");
const TNapis rsPowZdjMiejsca("krospojnosc.rspowzdjmiejsca", "zdjęcia przy miejscach");
const TNapis rsPowZdjEtykiety("krospojnosc.rspowzdjetykiety", "zdjęcia przy etykietach");
const TNapis rsPowZadOsoby("krospojnosc.rspowzadosoby", "zadania przy osobach");
const TNapis rsPowZadZdarzenia("krospojnosc.rspowzadzdarzenia", "zadania przy zdarzeniach");
const TNapis rsPowZadZwiazki("krospojnosc.rspowzadzwiazki", "zadania przy związkach");
const TNapis rsPowZadMiejsca("krospojnosc.rspowzadmiejsca", "zadania przy miejscach");
// Takes the label first and the count second, the order in which PoliczSieroty fills it.
const TNapis rsSierotyPowiazan("krospojnosc.rssierotypowiazan", "%s wskazujące rekord, którego nie ma: %d");
// As SQLite's refusal by the guard's trigger reads in the wrapper's words.
const TNapis rsOdmowaStraznika("krospojnosc.rsodmowastraznika", "Błąd polecenia (kod 19): %s");
const TNapis rsNiezgodneIle("krospojnosc.rsniezgodneile", "%s: %d");
const TNapis rsNzDatyZdarzen("krospojnosc.rsnzdatyzdarzen", "zdarzenia z niepoprawnym zapisem daty");
const TNapis rsNzDatyAtrybutow("krospojnosc.rsnzdatyatrybutow", "atrybuty osób z niepoprawnym zapisem daty");
const TNapis rsNzWspolrzedne("krospojnosc.rsnzwspolrzedne", "miejsca ze współrzędnymi poza kulą ziemską");
const TNapis rsNzPrywOsoby("krospojnosc.rsnzprywosoby", "osoby z prywatnością poza skalą");
const TNapis rsNzPrywDokumenty("krospojnosc.rsnzprywdokumenty", "dokumenty z prywatnością poza skalą");
const TNapis rsNzWiarygodnosc("krospojnosc.rsnzwiarygodnosc", "cytowania z wiarygodnością poza skalą");

// The label is held by address, so its text is fetched when Tekst() is called and not when the
// table is set up. No row has a null pointer, and the readers dereference it without a check.
struct TPowiazanieZNapisem {
    const char* tabela;
    const char* kod;
    const char* cel;
    const TNapis* etykieta;
};

// The order of the rows is part of the contract: WyzwalaczProgramu recognises a stored clean-up
// trigger by its deletions in this order, so swapping two rows of one target makes older triggers
// unknown. The code and the target table can differ: "union" points at union_rec and "name" at
// person_name.
const TPowiazanieZNapisem kPowiazania[] = {
    {"citation", "event", "event", &rsPowCytZdarzenia},
    {"citation", "person", "person", &rsPowCytOsoby},
    {"citation", "union", "union_rec", &rsPowCytZwiazki},
    {"citation", "name", "person_name", &rsPowCytNazwiska},
    {"citation", "place", "place", &rsPowCytMiejsca},
    {"citation", "media", "media", &rsPowCytDokumenty},
    {"media_link", "person", "person", &rsPowZdjOsoby},
    {"media_link", "union", "union_rec", &rsPowZdjZwiazki},
    {"media_link", "event", "event", &rsPowZdjZdarzenia},
    {"media_link", "citation", "citation", &rsPowZdjCytowania},
    {"media_link", "source", "source", &rsPowZdjZrodla},
    {"media_link", "place", "place", &rsPowZdjMiejsca},
    {"media_link", "tag", "tag", &rsPowZdjEtykiety},
    {"todo", "person", "person", &rsPowZadOsoby},
    {"todo", "event", "event", &rsPowZadZdarzenia},
    {"todo", "union", "union_rec", &rsPowZadZwiazki},
    {"todo", "place", "place", &rsPowZadMiejsca},
};

// Placeholder of the row in the rule conditions: "NEW." in triggers, the
// table name and a dot in the checks of stored rows.
const QString kWiersz = QStringLiteral("@.");

// The accepted date qualifiers.
const QString kKwalifikatory
    = QStringLiteral("'exact', 'about', 'before', 'after', 'between', 'period', 'estimated', 'calculated', 'unknown'");

// The date-part condition over the columns y, m and d.
QString WarunekDaty(const QString& y, const QString& m, const QString& d)
{
    // A month needs a year, and a day needs a month and must fit its length. The year is not
    // consulted for February, so day 29 passes in any year and day 30 in none. The IS NULL tests
    // keep the result definite: day 5 without a month gives false, not NULL, and so is refused. A
    // date with all three parts null passes.
    return QStringLiteral("(@.%2 IS NULL OR (@.%2 BETWEEN 1 AND 12 AND @.%1 IS NOT NULL)) AND (@.%3 IS NULL OR "
                          "(@.%2 IS NOT NULL AND @.%3 BETWEEN 1 AND CASE @.%2 WHEN 2 THEN 29 WHEN 4 THEN 30 "
                          "WHEN 6 THEN 30 WHEN 9 THEN 30 WHEN 11 THEN 30 ELSE 31 END))")
        .arg(y, m, d);
}

// The list in kolumny becomes the UPDATE OF clause, so it has to name each column the condition
// reads; a change to a column left out would not start the guard. An empty wymaga means that the
// table alone is enough.
struct TStraznik {
    QString nazwa;
    QString tabela;
    QString kolumny;
    QString warunek;
    QString komunikat;
    // The guard is made only when the table has these columns.
    QStringList wymaga;
};

// PoliczNiezgodne picks the first six rows by position, so new guards go after them. Changing a
// condition or a message also changes the trigger text: triggers stored with the earlier text are
// then not matched by WyzwalaczProgramu or lifted by ZdejmijStraznikowWstawiania until
// ZalozStraznikow makes them again.
QVector<TStraznik> Straznicy()
{
    const QString data = QStringLiteral("Kronikarium: niepoprawny zapis daty - miesiąc musi być od 1 do 12, dzień "
                                        "zgodny z miesiącem, a kwalifikator ze "
                                        "słownika.");
    // Both status guards share this one list, so an event and an attribute accept the same codes.
    const QString kStatusyFaktu = ListaKodowSql(StatusyFaktu);
    return {
        {QStringLiteral("event_data"), QStringLiteral("event"),
            QStringLiteral("date_y, date_m, date_d, date_y2, date_m2, date_d2, date_qual"),
            WarunekDaty(QStringLiteral("date_y"), QStringLiteral("date_m"), QStringLiteral("date_d"))
                + QStringLiteral(" AND ")
                + WarunekDaty(QStringLiteral("date_y2"), QStringLiteral("date_m2"), QStringLiteral("date_d2"))
                + QStringLiteral(" AND @.date_qual IN (") + kKwalifikatory + QStringLiteral(")"),
            data, {}},
        {QStringLiteral("person_attr_data"), QStringLiteral("person_attr"),
            QStringLiteral("date_y, date_m, date_d, date_qual"),
            WarunekDaty(QStringLiteral("date_y"), QStringLiteral("date_m"), QStringLiteral("date_d"))
                + QStringLiteral(" AND (@.date_qual IS NULL OR @.date_qual IN (") + kKwalifikatory
                + QStringLiteral("))"),
            data, {}},
        {QStringLiteral("place_wspolrzedne"), QStringLiteral("place"), QStringLiteral("lat, lon"),
            QStringLiteral(
                "(@.lat IS NULL OR @.lat BETWEEN -90 AND 90) AND (@.lon IS NULL OR @.lon BETWEEN -180 AND 180)"),
            QStringLiteral(
                "Kronikarium: współrzędne poza kulą ziemską - szerokość od -90 do 90, długość od -180 do 180."),
            {}},
        {QStringLiteral("person_prywatnosc"), QStringLiteral("person"), QStringLiteral("privacy"),
            QStringLiteral("@.privacy BETWEEN 0 AND 10"),
            QStringLiteral("Kronikarium: prywatność osoby poza skalą 0-10."), {}},
        {QStringLiteral("media_prywatnosc"), QStringLiteral("media"), QStringLiteral("privacy"),
            QStringLiteral("@.privacy BETWEEN 0 AND 10"),
            QStringLiteral("Kronikarium: prywatność dokumentu poza skalą 0-10."), {}},
        {QStringLiteral("citation_wiarygodnosc"), QStringLiteral("citation"), QStringLiteral("confidence"),
            QStringLiteral("@.confidence BETWEEN 0 AND 4"),
            QStringLiteral("Kronikarium: wiarygodność cytowania poza skalą 0-4."), {}},
        {QStringLiteral("person_zycie"), QStringLiteral("person"), QStringLiteral("life_status"),
            QStringLiteral("@.life_status IN ('living', 'deceased', 'unknown')"),
            QStringLiteral("Kronikarium: stan życia osoby to „żyje\", „zmarła\" albo „nie wiadomo\"."),
            {QStringLiteral("life_status")}},
        {QStringLiteral("event_ocena"), QStringLiteral("event"), QStringLiteral("fact_status, is_preferred"),
            QStringLiteral("@.fact_status IN (") + kStatusyFaktu
                + QStringLiteral(
                    ") AND NOT (@.is_preferred = 1 AND @.fact_status = 'rejected') AND @.is_preferred IN (0, 1)"),
            QStringLiteral("Kronikarium: status faktu spoza słownika albo fakt odrzucony oznaczony jako preferowany."),
            {QStringLiteral("fact_status"), QStringLiteral("is_preferred")}},
        {QStringLiteral("person_attr_ocena"), QStringLiteral("person_attr"), QStringLiteral("fact_status"),
            QStringLiteral("@.fact_status IN (") + kStatusyFaktu + QStringLiteral(")"),
            QStringLiteral("Kronikarium: status faktu spoza słownika."), {QStringLiteral("fact_status")}},
        {QStringLiteral("citation_mills"), QStringLiteral("citation"),
            QStringLiteral("src_class, info_class, evidence_class"),
            QStringLiteral("@.src_class IN (%1) AND @.info_class IN (%2) AND @.evidence_class IN (%3)")
                .arg(ListaKodowSql(KlasyZrodla), ListaKodowSql(KlasyInformacji), ListaKodowSql(KlasyDowodu)),
            QStringLiteral("Kronikarium: klasyfikacja cytowania spoza słownika Millsa."),
            {QStringLiteral("evidence_class")}},
    };
}

// Replaces each placeholder in a copy, because replace changes the string in place. The prefix
// brings its own dot: "@.privacy" becomes "NEW.privacy", "x.privacy" or "person.privacy".
QString ZWierszem(const QString& warunek, const QString& przedrostek)
{
    QString w = warunek;
    return w.replace(kWiersz, przedrostek);
}

// The link kinds whose tables are both there and whose link table has target_type.
QVector<TPowiazanie> StosowanePowiazania(TKroDb& db)
{
    QVector<TPowiazanie> wynik;
    // Remembers the answer per table name, since the same few link tables and targets come back in
    // many rows and each new question goes to the database.
    QMap<QString, bool> tabele;
    auto jest = [&](const QString& t) {
        auto it = tabele.find(t);
        if (it == tabele.end())
            it = tabele.insert(t, db.TabelaIstnieje(t));
        return it.value();
    };
    // The tests run from left to right, so the column is asked about only when both tables are
    // there. Files with fewer tables simply get fewer link kinds, and the callers need no checks
    // of their own.
    for (const TPowiazanie& p : TabelaPowiazan())
        if (jest(p.Tabela) && jest(p.Cel) && db.KolumnaIstnieje(p.Tabela, QStringLiteral("target_type")))
            wynik.append(p);
    return wynik;
}

// The link table's name in front of target_id is needed: when media_link points at citation, the
// inner table c has a target_id of its own, and the bare name would be read from c. A null
// target_id equals no id, so such a link counts as an orphan too.
QString WarunekSieroty(const TPowiazanie& p)
{
    return QStringLiteral("target_type = %1 AND NOT EXISTS (SELECT 1 FROM %2 c WHERE c.id = %3.target_id)")
        .arg(CytujSql(p.Kod), p.Cel, p.Tabela);
}

} // namespace

// Builds a new list on each call, so the labels follow the language in force at that moment and a
// kept list would go stale after a change of language.
QVector<TPowiazanie> TabelaPowiazan()
{
    QVector<TPowiazanie> wynik;
    for (const auto& p : kPowiazania)
        wynik.append({QLatin1String(p.tabela), QLatin1String(p.kod), QLatin1String(p.cel), p.etykieta->Tekst()});
    return wynik;
}

QString EtykietaPowiazania(const QString& tabela, const QString& kod)
{
    for (const auto& p : kPowiazania)
        if (tabela == QLatin1String(p.tabela) && kod == QLatin1String(p.kod))
            return p.etykieta->Tekst();
    return tabela + QStringLiteral(" -> ") + kod;
}

// Uses the same condition as UsunSieroty, so the reported numbers are those a removal would start
// from. Kinds with no orphans add no line, and an empty list means that none were found.
QStringList PoliczSieroty(TKroDb& db)
{
    QStringList linie;
    for (const TPowiazanie& p : StosowanePowiazania(db)) {
        const qint64 ile
            = db.Liczba(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2").arg(p.Tabela, WarunekSieroty(p)));
        if (ile > 0)
            linie.append(Formatuj(rsSierotyPowiazan, {EtykietaPowiazania(p.Tabela, p.Kod), ile}));
    }
    return linie;
}

// The table order lets one pass suffice: citations are handled before the links of media_link that
// point at citations, so pictures attached to a citation deleted here are found as orphans later
// in the loop. If the clean-up trigger of citation removes them at once, they are gone before
// their own count and are not in the sum.
qint64 UsunSieroty(TKroDb& db)
{
    qint64 suma = 0;
    WBloku(db, [&] {
        for (const TPowiazanie& p : StosowanePowiazania(db)) {
            const QString warunek = WarunekSieroty(p);
            // Counted before the deletion with the identical condition, because afterwards there
            // is nothing left to count.
            const qint64 ile = db.Liczba(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2").arg(p.Tabela, warunek));
            if (ile > 0) {
                db.Wykonaj(QStringLiteral("DELETE FROM %1 WHERE %2").arg(p.Tabela, warunek));
                suma += ile;
            }
        }
    });
    return suma;
}

// Keeps the mark on the marked row with the lowest id of each owner. With names 4, 7 and 9 of one
// person, of which 7 and 9 are marked, 7 stays primary, 9 is cleared and the result grows by 1;
// row 4 is not touched. An owner with no marked row gets none.
qint64 NaprawGlowne(TKroDb& db)
{
    struct TGlowne {
        QString tabela;
        QStringList wlasciciel;
        QString indeks;
    };
    // A media link's owner is the pair of target type and id, since the same id can occur under
    // several types. The other two owners are a single column.
    const TGlowne glowne[] = {
        {QStringLiteral("person_name"), {QStringLiteral("person_id")}, QStringLiteral("ux_person_name_glowne")},
        {QStringLiteral("media_link"), {QStringLiteral("target_type"), QStringLiteral("target_id")},
            QStringLiteral("ux_media_link_glowne")},
        {QStringLiteral("place_name"), {QStringLiteral("place_id")}, QStringLiteral("ux_place_name_glowne")},
    };
    qint64 suma = 0;
    WBloku(db, [&] {
        for (const TGlowne& g : glowne) {
            // A table without the column is passed over completely, so its index is not made
            // either.
            if (!db.KolumnaIstnieje(g.tabela, QStringLiteral("is_primary")))
                continue;
            // The main row of an owner is its lowest id: one grouped pass
            // finds them all (NULL owners make one group, as IS compares),
            // so the repair stays linear on an old file without an index
            // on the owner columns.
            const QString wlasciciel = g.wlasciciel.join(QStringLiteral(", "));
            const QString nadmiar = QStringLiteral(
                "is_primary = 1 AND id NOT IN (SELECT MIN(id) FROM %1 WHERE is_primary = 1 GROUP BY %2)")
                                        .arg(g.tabela, wlasciciel);
            const qint64 ile = db.Liczba(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2").arg(g.tabela, nadmiar));
            if (ile > 0) {
                db.Wykonaj(QStringLiteral("UPDATE %1 SET is_primary = 0 WHERE %2").arg(g.tabela, nadmiar));
                suma += ile;
            }
            // Has to follow the update: a unique index cannot be created while an owner still has
            // two marked rows. The WHERE part limits it to marked rows, so an owner may have any
            // number of others.
            db.Wykonaj(QStringLiteral("CREATE UNIQUE INDEX IF NOT EXISTS %1 ON %2(%3) WHERE is_primary = 1")
                           .arg(g.indeks, g.tabela, wlasciciel));
        }
    });
    return suma;
}

// Does not look at which tables exist, so ZalozStraznikow can also drop triggers that the file's
// present tables would no longer get. The set merges repeated targets: 17 link kinds have 9
// targets, which with two triggers for each of the 10 guards makes 29 names.
QStringList NazwyStraznikow()
{
    QStringList nazwy;
    std::set<QString> cele;
    for (const auto& p : kPowiazania)
        cele.insert(QLatin1String(p.cel));
    for (const QString& cel : cele)
        nazwy.append(QStringLiteral("sprz_") + cel);
    for (const TStraznik& s : Straznicy())
        nazwy << QStringLiteral("spr_%1_i").arg(s.nazwa) << QStringLiteral("spr_%1_u").arg(s.nazwa);
    return nazwy;
}

namespace {

// The body of the clean-up trigger of a target table from the given link kinds.
QString TrescSprzatania(const QString& cel, const QVector<TPowiazanie>& powiazania)
{
    // Each deletion ends with its own semicolon, as a trigger body requires. The result is empty
    // when none of the given kinds points at this target, and a caller that creates the trigger
    // has to test for that.
    QString tresc;
    for (const TPowiazanie& p : powiazania)
        if (p.Cel == cel)
            tresc += QStringLiteral("DELETE FROM %1 WHERE target_type = %2 AND target_id = OLD.id; ")
                         .arg(p.Tabela, CytujSql(p.Kod));
    return tresc;
}

// With an empty body this is not a statement SQLite would run, but WyzwalaczProgramu uses it that
// way as the frame to compare a stored trigger with.
QString TekstSprzatania(const QString& cel, const QString& tresc)
{
    return QStringLiteral("CREATE TRIGGER sprz_%1 AFTER DELETE ON %1 BEGIN %2 END").arg(cel, tresc);
}

// A guard fires when the negated condition is true. A condition that comes out as NULL, such as a
// range test on a null privacy, stays NULL after NOT, and the write goes through. The update form
// starts only when one of the listed columns is set, so a row stored earlier with a bad value can
// still have its other columns edited.
QString TekstStraznika(const TStraznik& s, bool wstawianie)
{
    const QString warunek = ZWierszem(s.warunek, QStringLiteral("NEW."));
    const QString komunikat = CytujSql(s.komunikat);
    if (wstawianie)
        return QStringLiteral(
            "CREATE TRIGGER spr_%1_i BEFORE INSERT ON %2 WHEN NOT (%3) BEGIN SELECT RAISE(ABORT, %4); END")
            .arg(s.nazwa, s.tabela, warunek, komunikat);
    return QStringLiteral(
        "CREATE TRIGGER spr_%1_u BEFORE UPDATE OF %2 ON %3 WHEN NOT (%4) BEGIN SELECT RAISE(ABORT, %5); END")
        .arg(s.nazwa, s.kolumny, s.tabela, warunek, komunikat);
}

// The set removes repeated targets and sorts them, which gives the triggers the same order on each
// run.
std::set<QString> CeleSprzatania()
{
    std::set<QString> cele;
    for (const auto& p : kPowiazania)
        cele.insert(QLatin1String(p.cel));
    return cele;
}

} // namespace

QVector<QPair<QString, QString>> TekstyStraznikow(TKroDb& db)
{
    QVector<QPair<QString, QString>> wynik;
    // Clean-up: deleting a row deletes the links that point at it.
    const QVector<TPowiazanie> powiazania = StosowanePowiazania(db);
    for (const QString& cel : CeleSprzatania()) {
        // Absent targets are skipped because a trigger cannot be created on a table that does not
        // exist.
        if (!db.TabelaIstnieje(cel))
            continue;
        const QString tresc = TrescSprzatania(cel, powiazania);
        // An empty body means that no link table is available for this target; SQLite does not
        // accept a trigger without a statement.
        if (!tresc.isEmpty())
            wynik.append({QStringLiteral("sprz_") + cel, TekstSprzatania(cel, tresc)});
    }

    // Guards.
    for (const TStraznik& s : Straznicy()) {
        if (!db.TabelaIstnieje(s.tabela))
            continue;
        // One missing column is enough to leave out both triggers of the guard. A trigger that
        // reads a column its table lacks would make the writes that start it fail.
        bool brak = false;
        for (const QString& k : s.wymaga)
            if (!db.KolumnaIstnieje(s.tabela, k))
                brak = true;
        if (brak)
            continue;
        wynik.append({QStringLiteral("spr_%1_i").arg(s.nazwa), TekstStraznika(s, true)});
        wynik.append({QStringLiteral("spr_%1_u").arg(s.nazwa), TekstStraznika(s, false)});
    }
    return wynik;
}

bool WyzwalaczProgramu(const QString& nazwa, const QString& sql)
{
    const QStringList tokeny = TokenySql(sql);
    for (const TStraznik& s : Straznicy())
        for (const bool wstawianie : {true, false})
            if (nazwa == (wstawianie ? QStringLiteral("spr_%1_i") : QStringLiteral("spr_%1_u")).arg(s.nazwa))
                return tokeny == TokenySql(TekstStraznika(s, wstawianie));
    for (const QString& cel : CeleSprzatania()) {
        if (nazwa != QStringLiteral("sprz_") + cel)
            continue;
        // The links of the kinds whose tables were there when it was made:
        // any of the target's deletions, in the order of the link table.
        const QStringList poczatek = TokenySql(TekstSprzatania(cel, QString()));
        // Compares the frame: all tokens up to BEGIN must agree, and so must the closing END. The
        // length test comes first, so the comparisons have enough tokens to work on.
        if (tokeny.size() < poczatek.size() || tokeny.mid(0, poczatek.size() - 1) != poczatek.mid(0, poczatek.size() - 1)
            || tokeny.last() != poczatek.last())
            return false;
        // From here i is the first body token not yet accounted for, and koniec is the position of
        // END.
        qsizetype i = poczatek.size() - 1;
        const qsizetype koniec = tokeny.size() - 1;
        bool jakies = false;
        for (const TPowiazanie& p : TabelaPowiazan()) {
            if (p.Cel != cel)
                continue;
            const QStringList kawalek = TokenySql(TrescSprzatania(cel, {p}));
            if (koniec - i >= kawalek.size() && tokeny.mid(i, kawalek.size()) == kawalek) {
                i += kawalek.size();
                jakies = true;
            }
        }
        // A body with no known deletion fails on the first test. An additional, repeated or
        // reordered statement stops i short of END and fails on the second.
        return jakies && i == koniec;
    }
    return false;
}

void ZalozStraznikow(TKroDb& db)
{
    WBloku(db, [&] {
        // Only the program's own triggers, by their exact names.
        for (const QString& n : NazwyStraznikow())
            db.Wykonaj(QStringLiteral("DROP TRIGGER IF EXISTS %1").arg(CytujIdentyfikator(n)));
        // The statements are plain CREATE TRIGGER, which fails on a name already taken, so the
        // drops have to run first.
        for (const auto& [nazwa, sql] : TekstyStraznikow(db))
            db.Wykonaj(sql);
    });
}

QVector<TZdjetyStraznik> ZdejmijStraznikowWstawiania(TKroDb& db)
{
    QVector<TZdjetyStraznik> zdjete;
    for (const TStraznik& s : Straznicy()) {
        const QString nazwa = QStringLiteral("spr_%1_i").arg(s.nazwa);
        const QString tekst = db.TekstZ(
            QStringLiteral("SELECT sql FROM main.sqlite_master WHERE type = 'trigger' AND name = ? AND tbl_name = ?"),
            {ParamTekst(nazwa), ParamTekst(s.tabela)});
        // A guard that is absent, or whose stored text differs from what TekstStraznika makes now,
        // is left as it is and does not enter the list. Update guards are not lifted at all.
        if (tekst.isEmpty() || !TenSamSql(tekst, TekstStraznika(s, true)))
            continue;
        TZdjetyStraznik z;
        z.Nazwa = nazwa;
        // The stored text is kept, not the generated one, so that the file gets back exactly the
        // trigger it had.
        z.Tekst = tekst;
        z.Tabela = s.tabela;
        z.Warunek = ZWierszem(s.warunek, QStringLiteral("x."));
        z.Komunikat = s.komunikat;
        // Rows above this id count as inserted in the span, so the insertion has to give new rows
        // ids above the highest existing one. An empty table gives 0, and then all rows with
        // positive ids are checked.
        z.Granica = db.Liczba(QStringLiteral("SELECT COALESCE(MAX(id), 0) FROM main.%1").arg(s.tabela));
        db.Wykonaj(QStringLiteral("DROP TRIGGER main.") + CytujIdentyfikator(nazwa));
        zdjete.append(z);
    }
    return zdjete;
}

// A refusal is thrown before any guard is made again, so after an exception the caller must roll
// its transaction back to recover the dropped triggers.
void PrzywrocStraznikowWstawiania(TKroDb& db, const QVector<TZdjetyStraznik>& straznicy)
{
    // One pass over each table's inserted rows for all of its guards; only
    // when some row breaks one are they checked one at a time, in their
    // order, for the refusal to name the same guard.
    QVector<QPair<QPair<QString, qint64>, QStringList>> tabele;
    for (const TZdjetyStraznik& z : straznicy) {
        // Guards of one table lifted together have the same boundary and fall into one group, so
        // person_prywatnosc and person_zycie cost a single pass over the new persons.
        const QPair<QString, qint64> klucz(z.Tabela, z.Granica);
        auto t = std::find_if(tabele.begin(), tabele.end(), [&](const auto& x) { return x.first == klucz; });
        if (t == tabele.end())
            t = tabele.insert(tabele.end(), {klucz, {}});
        t->second.append(QStringLiteral("NOT (%1)").arg(z.Warunek));
    }
    bool zlamany = false;
    for (const auto& t : std::as_const(tabele))
        if (db.LiczbaZ(QStringLiteral("SELECT EXISTS (SELECT 1 FROM main.%1 x WHERE x.id > ? AND (%2))")
                           .arg(t.first.first, t.second.join(QStringLiteral(" OR "))),
                {ParamLiczba(t.first.second)})
            == 1) {
            zlamany = true;
            break;
        }
    // When no group was broken, the first operand stops the test and no further query runs.
    // Otherwise the list order decides which of several broken guards gives its message.
    for (const TZdjetyStraznik& z : straznicy)
        if (zlamany
            && db.LiczbaZ(QStringLiteral("SELECT EXISTS (SELECT 1 FROM main.%1 x WHERE x.id > ? AND NOT (%2))")
                              .arg(z.Tabela, z.Warunek),
                   {ParamLiczba(z.Granica)})
                == 1)
            throw EKroDbRegula(Formatuj(rsOdmowaStraznika, {z.Komunikat}), z.Komunikat);
    // Made again only after the rows have passed, since a new trigger does not look at rows
    // already stored.
    for (const TZdjetyStraznik& z : straznicy)
        db.Wykonaj(z.Tekst);
}

QStringList PoliczNiezgodne(TKroDb& db)
{
    const QVector<TStraznik> s = Straznicy();
    // The numbers are positions in Straznicy, so 2 is place_wspolrzedne and 5 is
    // citation_wiarygodnosc. Each label must stay paired with its own rule.
    const QList<QPair<const TNapis*, int>> kontrole = {
        {&rsNzDatyZdarzen, 0},
        {&rsNzDatyAtrybutow, 1},
        {&rsNzWspolrzedne, 2},
        {&rsNzPrywOsoby, 3},
        {&rsNzPrywDokumenty, 4},
        {&rsNzWiarygodnosc, 5},
    };
    QStringList linie;
    for (const auto& k : kontrole) {
        const TStraznik& st = s.at(k.second);
        if (!db.TabelaIstnieje(st.tabela))
            continue;
        // The table's own name serves as the row prefix, so the privacy rule reads "NOT
        // (person.privacy BETWEEN 0 AND 10)". As in the triggers, a condition that comes out NULL
        // does not count the row.
        const qint64 ile = db.Liczba(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE NOT (%2)")
                                         .arg(st.tabela, ZWierszem(st.warunek, st.tabela + QLatin1Char('.'))));
        if (ile > 0)
            linie.append(Formatuj(rsNiezgodneIle, {k.first->Tekst(), ile}));
    }
    return linie;
}
