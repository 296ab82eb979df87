/*
 * Chooses a part of the open family around one person and writes it as a new family file.
 * WybierzPodzbior puts the chosen ids into temp tables of the family's own connection; the
 * counting, the table filters and the scan copying read those tables, so it has to run before them
 * on the same connection. ZapiszRodzine builds the new file from the schema, attaches it, copies
 * the filtered rows and checks the result. ZapiszRodzineJako wraps that in a temporary name and a
 * final swap, so an existing target stays until the new file is complete.
 */
#include "imports/KroPodzbior.h"

#include "app/KroNapisy.h"
#include "core/KroAscii.h"
#include "core/KroDb.h"
#include "core/KroMigrate.h"
#include "core/KroRodzina.h"
#include "core/KroZycie.h"
#include "sources/KroMedia.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryFile>

#include <cmath>

namespace {

const TNapis rsBrakProbanta("kropodzbior.rsbrakprobanta", "Nie wskazano probanta.");
const TNapis rsBrakOsoby("kropodzbior.rsbrakosoby", "Wskazanej osoby nie ma w rodzinie.");
const TNapis rsPelna("kropodzbior.rspelna", "pełna rodzina");
const TNapis rsOjca("kropodzbior.rsojca", "rodzina ojca");
const TNapis rsMatki("kropodzbior.rsmatki", "rodzina matki");
const TNapis rsTylkoZmarli("kropodzbior.rstylkozmarli", ", tylko osoby zmarłe");
const TNapis rsBezRodzin("kropodzbior.rsbezrodzin", ", bez rodzin współmałżonków rodzeństwa");
const TNapis rsZeSkanami("kropodzbior.rszeskanami", ", ze skanami");
const TNapis rsBezSkanow("kropodzbior.rsbezskanow", ", bez skanów");
const TNapis rsRodzinaZamknieta("kropodzbior.rsrodzinazamknieta", "Rodzina nie jest otwarta.");
const TNapis rsBrakNazwy("kropodzbior.rsbraknazwy", "Nie podano nazwy pliku.");
const TNapis rsTenSamPlik("kropodzbior.rstensamplik", "To jest plik bieżącej rodziny - wskaż inną nazwę.");
const TNapis rsPlikIstnieje("kropodzbior.rsplikistnieje", "Plik już istnieje: %s");
const TNapis rsBrakSchematu("kropodzbior.rsbrakschematu", "Nie znaleziono schematu: %s");
const TNapis rsNikogo("kropodzbior.rsnikogo", "Przy tym zakresie nie wchodzi do pliku ani jedna osoba.");
const TNapis rsNiespojny(
    "kropodzbior.rsniespojny", "Zapisany plik nie trzymał się kupy (%d niespójności) - usunąłem go.");
const TNapis rsZajety("kropodzbior.rszajety", "Nie udało się usunąć starego pliku - jest zajęty?");
const TNapis rsNiePrzeniesiono(
    "kropodzbior.rsnieprzeniesiono", "Nie udało się nadać zapisanemu plikowi nazwy %s - stary plik został bez zmian.");
const TNapis rsNazwaZapisu("kropodzbior.rsnazwazapisu", "Zapis rodziny");
const TNapis rsLogNieJedzie("kropodzbior.rslogniejedzie", "nie jedzie: %s");
const TNapis rsLogBrakTabeli("kropodzbior.rslogbraktabeli", "tabeli nie ma w nowym pliku: %s");
const TNapis rsLogBrakKolumny("kropodzbior.rslogbrakkolumny", "kolumna %s.%s nie ma odpowiednika w nowym pliku");
const TNapis rsLogZlaNazwa("kropodzbior.rslogzlanazwa", "nazwa spoza dozwolonych znaków, pomijam: %s");
const TNapis rsLogZapisano("kropodzbior.rslogzapisano", "zapisano osób: %d");
const TNapis rsLogBrakSkanu("kropodzbior.rslogbrakskanu", "brak pliku skanu, pomijam: %s");
const TNapis rsLogNieskopiowano("kropodzbior.rslognieskopiowano", "nie udało się skopiować %s: %s");
const TNapis rsLogSkanow("kropodzbior.rslogskanow", "skanów skopiowanych: %d");
const TNapis rsLogPozaFolderem("kropodzbior.rslogpozafolderem", "ścieżka pliku wychodzi poza folder, pomijam: %s");
const TNapis rsLogJuzJest("kropodzbior.rslogjuzjest", "plik już jest w folderze nowej rodziny, zostawiam go: %s");
const TNapis rsBladKopii("kropodzbior.rsbladkopii", "nie udało się utworzyć pliku albo folderu");

// A marker returned in place of a filter: the table is not copied. It has to differ from the empty
// string, which means that the whole table is copied.
const QString kPomin = QStringLiteral("<pomin>");
// These subselects are pasted into the conditions of FiltrTabeliPodzbioru, so the conditions work
// only on a connection where WybierzPodzbior has created the temp tables.
const QString kW = QStringLiteral("(SELECT person_id FROM temp.z_wybor)");
const QString kU = QStringLiteral("(SELECT union_id FROM temp.z_rodziny)");

// The names the save splices into SQL: plain identifiers only.
bool NazwaDozwolona(const QString& nazwa)
{
    static const QRegularExpression wzor(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    return wzor.match(nazwa).hasMatch();
}

void Dopisz(QStringList* log, const QString& linia)
{
    if (log)
        log->append(linia);
}

// The single column is the primary key, so an id can stand in the table once; the INSERT OR IGNORE
// statements below rely on that to merge overlapping groups of persons.
void Tabela(TKroDb& db, const char* nazwa, const char* kolumna)
{
    db.Wykonaj(QStringLiteral("CREATE TEMP TABLE %1(%2 INTEGER PRIMARY KEY)")
                   .arg(QLatin1String(nazwa), QLatin1String(kolumna)));
}

// The recursive steps over the family's own tables: from a person (ws.id)
// to the parents, the children and the partners.
const QString kDoRodzicow = QStringLiteral(
    "SELECT up.person_id FROM ws JOIN main.child_link cl ON cl.person_id = ws.id JOIN main.union_partner up ON "
    "up.union_id = cl.union_id WHERE up.person_id IS NOT NULL");
const QString kDoDzieci = QStringLiteral(
    "SELECT cl.person_id FROM ws JOIN main.union_partner up ON up.person_id = ws.id JOIN main.child_link cl ON "
    "cl.union_id = up.union_id WHERE cl.person_id IS NOT NULL");
// Each of the three steps ends in a WHERE clause, and that shape matters: Dojdz can append a
// condition with AND, and the cut of living persons in WybierzPodzbior splits the text at " WHERE
// " to put in its own condition.
const QString kDoPartnerow = QStringLiteral(
    "SELECT b.person_id FROM ws JOIN main.union_partner a ON a.person_id = ws.id JOIN main.union_partner b ON "
    "b.union_id = a.union_id AND b.person_id <> a.person_id WHERE b.person_id IS NOT NULL");

// Inserts into the table (a temp table with one column) the persons reached
// from start (a SELECT of ids) along the steps; every person once.
void Dojdz(TKroDb& db, const QString& tabela, const QString& start, const QStringList& kroki,
    const TKroParamy& parametry = {}, const QString& warunek = QString())
{
    // The rows of start belong to the result as well. UNION, unlike UNION ALL, drops ids already
    // reached, which ends the walk although partner links and parent-child steps lead back to
    // where they came from. The parameters fill the placeholders of start, as the steps have none.
    QString sql = QStringLiteral("INSERT OR IGNORE INTO temp.%1 WITH RECURSIVE ws(id) AS (%2").arg(tabela, start);
    for (const QString& k : kroki)
        sql += QStringLiteral(" UNION ") + (warunek.isEmpty() ? k : k + QStringLiteral(" AND ") + warunek);
    sql += QStringLiteral(") SELECT id FROM ws WHERE id IS NOT NULL");
    db.WykonajZ(sql, parametry);
}

} // namespace

TOpcjePodzbioru OpcjePodzbioru(qint64 probant)
{
    // The other options keep the defaults of the structure.
    TOpcjePodzbioru o;
    o.Probant = probant;
    return o;
}

QString NazwaZakresu(qint32 zakres)
{
    switch (zakres) {
    case 1:
        return rsOjca;
    case 2:
        return rsMatki;
    default:
        return rsPelna;
    }
}

QString OpisZakresu(const TOpcjePodzbioru& o)
{
    // With Zakres 1, TylkoZmarli and no scans the text is "rodzina ojca, tylko osoby zmarłe, bez
    // skanów". ZapiszRodzine stores it as the note of the new file's selection row.
    QString t = NazwaZakresu(o.Zakres);
    if (o.TylkoZmarli)
        t += rsTylkoZmarli;
    if (o.BezRodzinRodzenstwa)
        t += rsBezRodzin;
    t += o.ZeSkanami ? QString(rsZeSkanami) : QString(rsBezSkanow);
    return t;
}

void UsunTabelePodzbioru(TKroDb& db)
{
    // The list includes the helper tables of single steps (z_krok, z_krok2), which stay behind
    // when a selection stops halfway. The views are not dropped here but at the start of the next
    // WybierzPodzbior.
    for (const char* t : {"z_wybor", "z_rdzen", "z_trzon", "z_tnij", "z_rodziny", "z_zdarzenia", "z_cytowania",
             "z_zrodla", "z_dokumenty", "z_krok", "z_krok2", "z_odnosniki"})
        db.Wykonaj(QStringLiteral("DROP TABLE IF EXISTS temp.") + QLatin1String(t));
}

void WybierzPodzbior(TKroDb& db, const TOpcjePodzbioru& o)
{
    if (o.Probant < 1)
        throw EKroPodzbior(rsBrakProbanta);
    if (db.LiczbaZ(QStringLiteral("SELECT COUNT(*) FROM main.person WHERE id = ?"), {ParamLiczba(o.Probant)}) == 0)
        throw EKroPodzbior(rsBrakOsoby);
    const TKroParamy probant = {ParamLiczba(o.Probant)};

    // Tables of an earlier selection go first, because the CREATE statements below have no IF NOT
    // EXISTS and would fail on them. The new tables stay after the return for the caller to read;
    // dropping them is the caller's task.
    UsunTabelePodzbioru(db);
    for (const char* w : {"v_rodzic", "v_malzonek", "v_wiez", "v_ciecie"})
        db.Wykonaj(QStringLiteral("DROP VIEW IF EXISTS temp.") + QLatin1String(w));
    db.Wykonaj(QStringLiteral("CREATE TEMP VIEW v_rodzic AS SELECT cl.person_id AS dziecko, up.person_id AS rodzic "
                              "FROM main.child_link cl JOIN main.union_partner up ON up.union_id = cl.union_id"));
    // Each couple appears in both directions: partners 5 and 8 of one union give the rows (5, 8)
    // and (8, 5). That is why v_wiez below reverses the parent rows but takes these as they are.
    db.Wykonaj(QStringLiteral("CREATE TEMP VIEW v_malzonek AS SELECT a.person_id AS osoba, b.person_id AS partner "
                              "FROM main.union_partner a JOIN main.union_partner b ON b.union_id = a.union_id AND "
                              "b.person_id <> a.person_id"));
    db.Wykonaj(QStringLiteral("CREATE TEMP VIEW v_wiez AS SELECT dziecko AS a, rodzic AS b FROM temp.v_rodzic UNION "
                              "ALL SELECT rodzic, dziecko FROM temp.v_rodzic UNION ALL SELECT osoba, partner FROM "
                              "temp.v_malzonek"));
    // The direction in which a removal spreads: to partners and down to children, not up to
    // parents.
    db.Wykonaj(QStringLiteral("CREATE TEMP VIEW v_ciecie AS SELECT osoba AS a, partner AS b FROM temp.v_malzonek "
                              "UNION ALL SELECT rodzic, dziecko FROM temp.v_rodzic"));
    Tabela(db, "z_wybor", "person_id");
    Tabela(db, "z_rdzen", "person_id");

    // The walks go over the tables themselves, whose indexes answer each
    // step; the views say the same relations for readers of the selection.
    const QString ja = QStringLiteral("SELECT ?");
    // The full scope follows all three relations in one walk, so it takes everybody connected with
    // the proband by any chain of them. Persons with no such chain stay out.
    if (o.Zakres != 1 && o.Zakres != 2) {
        Dojdz(db, QStringLiteral("z_rdzen"), ja, {kDoRodzicow, kDoDzieci, kDoPartnerow}, probant);
    } else {
        const bool ojciec = o.Zakres == 1;
        // A parent qualifies by the role in the union or by sex, so either one may be unset. With
        // several matches, such as links to two parental unions with fathers 12 and 40, the lowest
        // id is taken (12); with none the result is 0.
        const qint64 rodzic = db.LiczbaZ(
            QStringLiteral("SELECT COALESCE(MIN(up.person_id), 0) FROM main.child_link cl JOIN main.union_partner up "
                           "ON up.union_id = cl.union_id JOIN main.person p ON p.id = up.person_id WHERE cl.person_id "
                           "= ? AND (up.role = ? OR p.sex = ?)"),
            {ParamLiczba(o.Probant), ParamTekst(ojciec ? QStringLiteral("husband") : QStringLiteral("wife")),
                ParamTekst(ojciec ? QStringLiteral("M") : QStringLiteral("F"))});
        if (rodzic > 0) {
            // Climbing ends before the descent begins. In a single walk, a step down to a child
            // could climb again to that child's other parent and pull in the whole family of that
            // side. The separate walks give the parent's ancestors first, then all descendants of
            // those, which brings in uncles, cousins and the proband's siblings by this parent.
            Dojdz(db, QStringLiteral("z_rdzen"), ja, {kDoRodzicow}, {ParamLiczba(rodzic)});
            Tabela(db, "z_krok", "id");
            Dojdz(db, QStringLiteral("z_krok"), QStringLiteral("SELECT person_id FROM temp.z_rdzen"), {kDoDzieci});
            db.Wykonaj(QStringLiteral("INSERT OR IGNORE INTO temp.z_rdzen SELECT id FROM temp.z_krok"));
            // The name z_krok is used again below for the siblings' spouses, and creating it there
            // would fail if it still existed.
            db.Wykonaj(QStringLiteral("DROP TABLE temp.z_krok"));
        }
        // Run in both one-sided scopes, also when no parent was found: then the proband and the
        // descendants are the whole core. Otherwise they are already in the table and are ignored.
        Dojdz(db, QStringLiteral("z_rdzen"), ja, {kDoDzieci}, probant);
    }

    // The core with its partners, who come alone.
    const QString partnerzy = QStringLiteral(
        "SELECT b.person_id FROM temp.%1 r JOIN main.union_partner a ON a.person_id = r.%2 JOIN main.union_partner b "
        "ON b.union_id = a.union_id AND b.person_id <> a.person_id WHERE b.person_id IS NOT NULL");
    // The partners are added to z_wybor and not to z_rdzen, so nothing walks on from them to their
    // own parents. In the father's scope the proband's mother comes in this way, without her
    // ancestors. In the full scope the core already holds the partners.
    db.Wykonaj(QStringLiteral("INSERT OR IGNORE INTO temp.z_wybor SELECT person_id FROM temp.z_rdzen"));
    db.Wykonaj(QStringLiteral("INSERT OR IGNORE INTO temp.z_wybor ")
        + partnerzy.arg(QStringLiteral("z_rdzen"), QStringLiteral("person_id")));

    if ((o.Zakres == 1 || o.Zakres == 2) && !o.BezRodzinRodzenstwa) {
        // The siblings' spouses with their ancestors and all their descendants.
        Tabela(db, "z_krok", "id");
        Tabela(db, "z_krok2", "id");
        // The start goes from the proband to the parents, to all unions of those parents, to the
        // children of these unions except the proband, and to the partners of those children.
        // Half-siblings of either side therefore count as siblings. The walk then climbs from the
        // spouses to their ancestors.
        Dojdz(db, QStringLiteral("z_krok"),
            QStringLiteral("SELECT b.person_id FROM main.child_link cl JOIN main.union_partner up ON up.union_id = "
                           "cl.union_id JOIN main.union_partner up2 ON up2.person_id = up.person_id JOIN "
                           "main.child_link cl2 ON cl2.union_id = up2.union_id JOIN main.union_partner a ON "
                           "a.person_id = cl2.person_id JOIN main.union_partner b ON b.union_id = a.union_id AND "
                           "b.person_id <> a.person_id WHERE cl.person_id = ? AND cl2.person_id <> ?"),
            {kDoRodzicow}, {ParamLiczba(o.Probant), ParamLiczba(o.Probant)});
        // The descent starts from all of z_krok and includes its start, so z_krok2 holds the
        // spouses, their ancestors and the descendants of both. The partners of these persons are
        // added afterwards, again without families of their own.
        Dojdz(db, QStringLiteral("z_krok2"), QStringLiteral("SELECT id FROM temp.z_krok"), {kDoDzieci});
        db.Wykonaj(QStringLiteral("INSERT OR IGNORE INTO temp.z_wybor SELECT id FROM temp.z_krok2"));
        db.Wykonaj(
            QStringLiteral("INSERT OR IGNORE INTO temp.z_wybor ") + partnerzy.arg(QStringLiteral("z_krok2"), "id"));
        db.Wykonaj(QStringLiteral("DROP TABLE temp.z_krok"));
        db.Wykonaj(QStringLiteral("DROP TABLE temp.z_krok2"));
    }

    if (o.TylkoZmarli) {
        // A living person goes with partners and all descendants; the
        // proband's own line stays.
        Tabela(db, "z_trzon", "id");
        Tabela(db, "z_tnij", "id");
        // The proband and all ancestors form the trunk, which is kept even when some of them are
        // living.
        Dojdz(db, QStringLiteral("z_trzon"), ja, {kDoRodzicow}, probant);
        // The cut starts at the selected living persons outside the trunk and spreads to partners
        // and children whether these are living or not. A living aunt takes her late husband and
        // her children along, while her parents stay if they are the proband's grandparents. A
        // living spouse of the proband likewise takes the couple's children. The new WHERE clauses
        // stop the spread at the trunk; without them the cut could run through an ancestor into
        // the proband's own line.
        Dojdz(db, QStringLiteral("z_tnij"),
            QStringLiteral("SELECT w.person_id FROM temp.z_wybor w WHERE %1 AND w.person_id NOT IN (SELECT id FROM "
                           "temp.z_trzon)")
                .arg(WarunekZyjacych(QStringLiteral("w.person_id"))),
            {kDoPartnerow.section(QStringLiteral(" WHERE "), 0, 0)
                    + QStringLiteral(" WHERE b.person_id NOT IN "
                                     "(SELECT id FROM temp.z_trzon)"),
                kDoDzieci.section(QStringLiteral(" WHERE "), 0, 0)
                    + QStringLiteral(" WHERE cl.person_id NOT IN (SELECT id FROM temp.z_trzon)")});
        // The walk used the family's full tables, so z_tnij may name persons who were never
        // selected; for them the DELETE finds nothing.
        db.Wykonaj(QStringLiteral("DELETE FROM temp.z_wybor WHERE person_id IN (SELECT id FROM temp.z_tnij)"));
    }

    Tabela(db, "z_rodziny", "union_id");
    // A union goes along when it still links two selected persons: two partners, or a partner and
    // a child. With one selected partner and no selected child it is left out, and so is a union
    // of which only children were selected.
    db.Wykonaj(QStringLiteral(
        "INSERT INTO temp.z_rodziny SELECT u.id FROM main.union_rec u WHERE (SELECT COUNT(*) FROM main.union_partner "
        "up WHERE up.union_id = u.id AND up.person_id IN (SELECT person_id FROM temp.z_wybor)) >= 2 OR (EXISTS "
        "(SELECT 1 FROM main.union_partner up WHERE up.union_id = u.id AND up.person_id IN (SELECT person_id FROM "
        "temp.z_wybor)) AND EXISTS (SELECT 1 FROM main.child_link cl WHERE cl.union_id = u.id AND cl.person_id IN "
        "(SELECT person_id FROM temp.z_wybor)))"));
    Tabela(db, "z_zdarzenia", "event_id");
    // The lists from here on build on one another: events need the persons and unions, citations
    // need the events, sources need the citations, and media links need all of these. Changing the
    // order would leave a list short without any error.
    db.Wykonaj(QStringLiteral("INSERT INTO temp.z_zdarzenia SELECT id FROM main.event WHERE (scope = 'person' AND "
                              "person_id IN (SELECT person_id FROM temp.z_wybor)) OR (scope = 'union' AND union_id IN "
                              "(SELECT union_id FROM temp.z_rodziny))"));
    Tabela(db, "z_cytowania", "citation_id");
    db.Wykonaj(QStringLiteral(
        "INSERT INTO temp.z_cytowania SELECT id FROM main.citation WHERE (target_type = 'person' AND target_id IN "
        "(SELECT person_id FROM temp.z_wybor)) OR (target_type = 'event' AND target_id IN (SELECT event_id FROM "
        "temp.z_zdarzenia)) OR (target_type = 'union' AND target_id IN (SELECT union_id FROM temp.z_rodziny))"));
    Tabela(db, "z_zrodla", "source_id");
    // Many citations can share one source, hence OR IGNORE; a plain INSERT would fail on the
    // second of them.
    db.Wykonaj(QStringLiteral("INSERT OR IGNORE INTO temp.z_zrodla SELECT source_id FROM main.citation WHERE id IN "
                              "(SELECT citation_id FROM temp.z_cytowania) AND source_id IS NOT NULL"));
    // Both tables are created without scans too and then stay empty, because PoliczPodzbior counts
    // z_dokumenty in either case.
    Tabela(db, "z_odnosniki", "link_id");
    Tabela(db, "z_dokumenty", "media_id");
    if (o.ZeSkanami) {
        db.Wykonaj(QStringLiteral(
            "INSERT INTO temp.z_odnosniki SELECT id FROM main.media_link WHERE (target_type = 'person' AND target_id "
            "IN (SELECT person_id FROM temp.z_wybor)) OR (target_type = 'event' AND target_id IN (SELECT event_id "
            "FROM temp.z_zdarzenia)) OR (target_type = 'union' AND target_id IN (SELECT union_id FROM "
            "temp.z_rodziny)) OR (target_type = 'citation' AND target_id IN (SELECT citation_id FROM "
            "temp.z_cytowania)) OR (target_type = 'source' AND target_id IN (SELECT source_id FROM temp.z_zrodla))"));
        db.Wykonaj(QStringLiteral("INSERT OR IGNORE INTO temp.z_dokumenty SELECT media_id FROM main.media_link WHERE "
                                  "id IN (SELECT link_id FROM temp.z_odnosniki) AND media_id IS NOT NULL"));
        // A document can name a source that no selected citation uses. It is added here so that
        // the copied media row does not point to a source left behind. The links were collected
        // before this, so sources added here bring no further documents.
        db.Wykonaj(QStringLiteral("INSERT OR IGNORE INTO temp.z_zrodla SELECT source_id FROM main.media WHERE id IN "
                                  "(SELECT media_id FROM temp.z_dokumenty) AND source_id IS NOT NULL"));
    }
}

TLicznikiPodzbioru PoliczPodzbior(TKroDb& db, const TOpcjePodzbioru& o)
{
    // Counting makes a real selection, with the same errors for a missing proband, and leaves its
    // temp tables in place.
    WybierzPodzbior(db, o);
    TLicznikiPodzbioru l;
    l.Osoby = db.Liczba(QStringLiteral("SELECT COUNT(*) FROM temp.z_wybor"));
    l.Zwiazki = db.Liczba(QStringLiteral("SELECT COUNT(*) FROM temp.z_rodziny"));
    l.Zdarzenia = db.Liczba(QStringLiteral("SELECT COUNT(*) FROM temp.z_zdarzenia"));
    l.Zrodla = db.Liczba(QStringLiteral("SELECT COUNT(*) FROM temp.z_zrodla"));
    l.Dokumenty = db.Liczba(QStringLiteral("SELECT COUNT(*) FROM temp.z_dokumenty"));
    const qint64 osob = db.Liczba(QStringLiteral("SELECT COUNT(*) FROM main.person"));
    const qint64 zdarzen = db.Liczba(QStringLiteral("SELECT COUNT(*) FROM main.event"));
    const QFileInfo plik(db.NazwaPliku());
    const qint64 bajty = plik.isFile() ? plik.size() : 0;
    // The size is an estimate: the family file's size times the selected share of persons and
    // events. A file of 1,000,000 bytes with 100 persons and 300 events, of which 20 and 60 are
    // selected, gives 1,000,000 * 80 / 400 = 200,000. The condition avoids a division by zero in
    // an empty family.
    if (osob + zdarzen > 0)
        l.Rozmiar = qint64(std::nearbyint(double(bajty) * double(l.Osoby + l.Zdarzenia) / double(osob + zdarzen)));
    // Scans are separate files, so their recorded sizes are added in full and not scaled; a NULL
    // size counts as nothing in the sum.
    if (o.ZeSkanami)
        l.Rozmiar += db.Liczba(QStringLiteral("SELECT COALESCE(SUM(bytes), 0) FROM main.media WHERE id IN (SELECT "
                                              "media_id FROM temp.z_dokumenty)"));
    return l;
}

QString FiltrTabeliPodzbioru(const QString& tabela, bool zeSkanami)
{
    // The answer is a condition for WHERE, an empty string for a table copied whole, or kPomin.
    // Conditions name main and temp explicitly because the statement runs while the new file is
    // attached too.
    const QString t = tabela.toLower();
    if (t == QLatin1String("person"))
        return QStringLiteral("id IN ") + kW;
    if (t == QLatin1String("person_name") || t == QLatin1String("person_attr") || t == QLatin1String("person_tag")
        || t == QLatin1String("dna_link"))
        return QStringLiteral("person_id IN ") + kW;
    if (t == QLatin1String("bio"))
        return QStringLiteral("(person_id IN ") + kW + QStringLiteral(") OR (union_id IN ") + kU + QStringLiteral(")");
    if (t == QLatin1String("union_rec"))
        return QStringLiteral("id IN ") + kU;
    // Both ends must be selected. A union kept for one parent and a child loses the row of a
    // partner who was cut, and no row points to a person absent from the new file.
    if (t == QLatin1String("union_partner") || t == QLatin1String("child_link"))
        return QStringLiteral("union_id IN ") + kU + QStringLiteral(" AND person_id IN ") + kW;
    if (t == QLatin1String("event"))
        return QStringLiteral("id IN (SELECT event_id FROM temp.z_zdarzenia)");
    // A role with no person linked stays with its event; a role of a person outside the selection
    // is dropped.
    if (t == QLatin1String("event_role"))
        return QStringLiteral("event_id IN (SELECT event_id FROM temp.z_zdarzenia) AND (person_id IS NULL OR "
                              "person_id IN ")
            + kW + QStringLiteral(")");
    // Addresses are collected from everything copied that uses them: selected events, attributes
    // of selected persons, and all archive items, since archive_item itself is copied whole.
    if (t == QLatin1String("address"))
        return QStringLiteral("id IN (SELECT address_id FROM main.event WHERE id IN (SELECT event_id FROM "
                              "temp.z_zdarzenia) AND address_id IS NOT NULL UNION SELECT address_id FROM "
                              "main.person_attr WHERE person_id IN ")
            + kW
            + QStringLiteral(" AND address_id IS NOT NULL UNION SELECT address_id FROM main.archive_item WHERE "
                             "address_id IS NOT NULL)");
    if (t == QLatin1String("citation"))
        return QStringLiteral("id IN (SELECT citation_id FROM temp.z_cytowania)");
    if (t == QLatin1String("source"))
        return QStringLiteral("id IN (SELECT source_id FROM temp.z_zrodla)");
    if (t == QLatin1String("repository"))
        return QStringLiteral("id IN (SELECT repository_id FROM main.source WHERE id IN (SELECT source_id FROM "
                              "temp.z_zrodla)   AND repository_id IS NOT NULL)");
    if (t == QLatin1String("media"))
        return zeSkanami ? QStringLiteral("id IN (SELECT media_id FROM temp.z_dokumenty)") : kPomin;
    if (t == QLatin1String("media_link"))
        return zeSkanami ? QStringLiteral("id IN (SELECT link_id FROM temp.z_odnosniki)") : kPomin;
    // Tables copied whole, whoever is selected. They include the places, the tags and the name
    // dictionaries.
    for (const char* cala : {"archive_item", "hist_event", "place", "place_name", "place_admin", "place_jurisdiction",
             "state", "parish", "parish_extent", "tag", "surname_variant", "given_name_variant"})
        if (t == QLatin1String(cala))
            return QString();
    // A table not named above is not copied, so a table added to the schema travels only after it
    // gets a branch here. This also keeps the family's own selection rows out of the new file.
    return kPomin;
}

int KopiujSkanyPodzbioru(TKroDb& db, const QString& katalogProgramu, const QString& nowy, QStringList* log)
{
    // Reads temp.z_dokumenty, so the selection must still exist. The paths come as one text with a
    // line break between them; documents without a path are left out.
    const QString sciezki = db.TekstZ(QStringLiteral("SELECT GROUP_CONCAT(rel_path, ?) FROM main.media WHERE id IN "
                                                     "(SELECT media_id FROM temp.z_dokumenty)   AND COALESCE(rel_path, "
                                                     "'') <> ''"),
        {ParamTekst(QStringLiteral("\r\n"))});
    const QString folderNowego = QFileInfo(nowy).absolutePath();
    int skopiowano = 0;
    for (const QString& linia : sciezki.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts)) {
        const QString rel = linia.trimmed();
        if (rel.isEmpty())
            continue;
        // The stored path, made a path of this file system, must stay inside
        // both folders; a file already at the destination is left alone.
        const QString zrodlo = SciezkaNaDysku(katalogProgramu, rel);
        const QString cel = SciezkaNaDysku(folderNowego, rel);
        if (zrodlo.isEmpty() || cel.isEmpty() || !WKatalogu(katalogProgramu, zrodlo) || !WKatalogu(folderNowego, cel)) {
            Dopisz(log, Formatuj(rsLogPozaFolderem, {rel}));
            continue;
        }
        if (!QFileInfo(zrodlo).isFile()) {
            Dopisz(log, Formatuj(rsLogBrakSkanu, {rel}));
            continue;
        }
        // exists() follows links and is false for a link whose target is gone, so links are asked
        // about separately. When two documents share one path, the second finds the copy of the
        // first here and is logged, not counted.
        if (QFileInfo::exists(cel) || QFileInfo(cel).isSymLink()) {
            Dopisz(log, Formatuj(rsLogJuzJest, {rel}));
            continue;
        }
        // A failed copy is logged and the loop goes on; one scan does not stop the save.
        if (KopiujPlikSkanu(zrodlo, cel))
            ++skopiowano;
        else
            Dopisz(log, Formatuj(rsLogNieskopiowano, {rel, QString(rsBladKopii)}));
    }
    Dopisz(log, Formatuj(rsLogSkanow, {skopiowano}));
    return skopiowano;
}

bool KopiujPlikSkanu(const QString& zrodlo, const QString& cel)
{
    if (!QDir().mkpath(QFileInfo(cel).absolutePath()))
        return false;
    // QFile::copy never replaces an existing file.
    return QFile::copy(zrodlo, cel);
}

qint64 ZapiszRodzine(TKroDb& db, const TOpcjePodzbioru& o, const QString& schemat, const QString& katalogProgramu,
    const QString& nowy, QStringList* log)
{
    if (!db.Otwarta())
        throw EKroPodzbior(rsRodzinaZamknieta);
    if (Przytnij(nowy).isEmpty())
        throw EKroPodzbior(rsBrakNazwy);
    const QString pelna = QFileInfo(nowy).absoluteFilePath();
    const QString rodzina = QFileInfo(db.NazwaPliku()).absoluteFilePath();
    // The first comparison works on the paths as text, ignoring letter case; the second resolves
    // links, so another name of the same file is recognised. It asks for an existing file first
    // because canonicalFilePath is empty for a missing one, and two empty paths would be equal.
    if (QDir::cleanPath(pelna).compare(QDir::cleanPath(rodzina), Qt::CaseInsensitive) == 0
        || (QFileInfo::exists(pelna) && QFileInfo(pelna).canonicalFilePath() == QFileInfo(rodzina).canonicalFilePath()))
        throw EKroPodzbior(rsTenSamPlik);
    // The target must be a new name, since the schema is run into it below. ZapiszRodzineJako
    // meets this by passing a temporary name that is free.
    if (QFileInfo::exists(pelna) || QFileInfo(pelna).isSymLink())
        throw EKroPodzbior(Formatuj(rsPlikIstnieje, {pelna}));
    if (!QFileInfo(schemat).isFile())
        throw EKroPodzbior(Formatuj(rsBrakSchematu, {schemat}));

    WybierzPodzbior(db, o);
    if (db.Liczba(QStringLiteral("SELECT COUNT(*) FROM temp.z_wybor")) == 0) {
        UsunTabelePodzbioru(db);
        throw EKroPodzbior(rsNikogo);
    }

    qint64 osob = 0;
    try {
        {
            // The new file is built through a connection of its own, closed before the attach, so
            // the copying below finds the current tables and columns ready in it.
            TKroDb cel;
            cel.Otworz(pelna);
            cel.WykonajSkrypt(schemat);
            Migruj(cel, log);
            cel.Zamknij();
        }
        // A transaction open outside any block is ended before the attach. Changes pending in the
        // family at that moment are thereby committed, whatever becomes of the save.
        if (db.WTransakcji() && db.Glebokosc() == 0)
            db.Zatwierdz();
        db.WykonajZ(QStringLiteral("ATTACH DATABASE ? AS cel"), {ParamTekst(pelna)});
        try {
            WBloku(db, [&] {
                // Tables are copied in the order the list gives them, so a row can arrive before
                // the row it refers to. Deferring puts the foreign key check off until the commit.
                // SQLite resets this setting at each commit, so it is set inside the block.
                db.Wykonaj(QStringLiteral("PRAGMA defer_foreign_keys = ON"));
                for (const QString& tabela : db.Tabele()) {
                    if (!NazwaDozwolona(tabela)) {
                        Dopisz(log, Formatuj(rsLogZlaNazwa, {tabela}));
                        continue;
                    }
                    const QString filtr = FiltrTabeliPodzbioru(tabela, o.ZeSkanami);
                    if (filtr == kPomin) {
                        Dopisz(log, Formatuj(rsLogNieJedzie, {tabela}));
                        continue;
                    }
                    // An empty column list means that the new file has no such table.
                    const QStringList wCelu = db.Kolumny(QStringLiteral("cel"), tabela);
                    if (wCelu.isEmpty()) {
                        Dopisz(log, Formatuj(rsLogBrakTabeli, {tabela}));
                        continue;
                    }
                    QStringList kolumny;
                    for (const QString& k : db.Kolumny(QStringLiteral("main"), tabela)) {
                        if (!NazwaDozwolona(k)) {
                            Dopisz(log, Formatuj(rsLogZlaNazwa, {tabela + QLatin1Char('.') + k}));
                            continue;
                        }
                        // Only columns present on both sides are copied, compared without letter
                        // case, so a family whose tables differ from the schema can still be
                        // saved. Ids are copied as they are, which keeps the references between
                        // tables valid.
                        if (wCelu.contains(k, Qt::CaseInsensitive))
                            kolumny.append(CytujIdentyfikator(k));
                        else
                            Dopisz(log, Formatuj(rsLogBrakKolumny, {tabela, k}));
                    }
                    if (kolumny.isEmpty())
                        continue;
                    const QString lista = kolumny.join(QStringLiteral(", "));
                    const QString t = CytujIdentyfikator(tabela);
                    QString sql = QStringLiteral("INSERT INTO cel.%1(%2) SELECT %2 FROM main.%1").arg(t, lista);
                    if (!filtr.isEmpty())
                        sql += QStringLiteral(" WHERE ") + filtr;
                    db.Wykonaj(sql);
                }
                // For proband 7, the father's side and only the dead, the text is
                // {"probant":7,"zakres":"ojca","tylko_zmarli":1,"bez_rodzin_malzonkow_rodzenstwa":0,"ze_skanami":0}.
                // It is put together from numbers and fixed words, so nothing needs escaping.
                const QString regula = QStringLiteral("{\"probant\":%1,\"zakres\":\"%2\",\"tylko_zmarli\":%3,"
                                                      "\"bez_rodzin_malzonkow_rodzenstwa\":%4,\"ze_skanami\":%5}")
                                           .arg(o.Probant)
                                           .arg(o.Zakres == 1      ? QStringLiteral("ojca")
                                                   : o.Zakres == 2 ? QStringLiteral("matki")
                                                                   : QStringLiteral("pelna"))
                                           .arg(o.TylkoZmarli ? 1 : 0)
                                           .arg(o.BezRodzinRodzenstwa ? 1 : 0)
                                           .arg(o.ZeSkanami ? 1 : 0);
                db.WykonajZ(QStringLiteral("INSERT INTO cel.selection(name, note, rule) VALUES (?, ?, ?)"),
                    {ParamTekst(rsNazwaZapisu), ParamTekst(OpisZakresu(o)), ParamTekst(regula)});
            });
        } catch (...) {
            try {
                // If the file stayed attached, the next save on this connection would fail, as the
                // name cel would be taken.
                db.Wykonaj(QStringLiteral("DETACH DATABASE cel"));
            } catch (const std::exception&) {
                // The save's own error is the one to tell.
            }
            throw;
        }
        // SQLite does not detach a database that an open transaction still uses, so the
        // transaction ends first.
        if (db.WTransakcji() && db.Glebokosc() == 0)
            db.Zatwierdz();
        db.Wykonaj(QStringLiteral("DETACH DATABASE cel"));

        qint64 naruszen = 0;
        {
            TKroDb spr;
            spr.Otworz(pelna);
            // The finished file is opened afresh and checked as a whole, which finds broken
            // references whether or not they were enforced during the copying. The number of
            // persons returned is also counted in the file itself.
            naruszen = spr.Liczba(QStringLiteral("SELECT COUNT(*) FROM pragma_foreign_key_check"));
            osob = spr.Liczba(QStringLiteral("SELECT COUNT(*) FROM person"));
            spr.Zamknij();
        }
        if (naruszen > 0) {
            UsunPlikRodziny(pelna);
            throw EKroPodzbior(Formatuj(rsNiespojny, {naruszen}));
        }
        Dopisz(log, Formatuj(rsLogZapisano, {osob}));
        // Scans come last, when the file has passed the check, and before the selection tables are
        // dropped, as the copying reads them. They go to the folder of the new file.
        if (o.ZeSkanami)
            KopiujSkanyPodzbioru(db, katalogProgramu, pelna, log);
    } catch (...) {
        try {
            // An error while tidying up is swallowed so that the caller gets the one that stopped
            // the save.
            UsunTabelePodzbioru(db);
        } catch (const std::exception&) {
        }
        throw;
    }
    UsunTabelePodzbioru(db);
    return osob;
}

qint64 ZapiszRodzineJako(TKroDb& db, const TOpcjePodzbioru& o, const QString& schemat, const QString& katalogProgramu,
    const QString& sciezka, bool zastap, QStringList* log)
{
    if (!db.Otwarta())
        throw EKroPodzbior(rsRodzinaZamknieta);
    if (Przytnij(sciezka).isEmpty())
        throw EKroPodzbior(rsBrakNazwy);
    const QFileInfo cel(sciezka);
    const QString pelna = cel.absoluteFilePath();
    const QString rodzina = QFileInfo(db.NazwaPliku()).absoluteFilePath();
    // These checks repeat those of ZapiszRodzine because that one is given the temporary name and
    // would not notice that the final name is the open family.
    if (QDir::cleanPath(pelna).compare(QDir::cleanPath(rodzina), Qt::CaseInsensitive) == 0
        || (cel.exists() && cel.canonicalFilePath() == QFileInfo(rodzina).canonicalFilePath()))
        throw EKroPodzbior(rsTenSamPlik);
    const bool istnieje = cel.exists() || cel.isSymLink();
    if (istnieje) {
        if (!zastap)
            throw EKroPodzbior(Formatuj(rsPlikIstnieje, {pelna}));
        // A family that another program holds open is not replaced.
        try {
            TKroDb proba;
            // Set before opening. The query that follows makes SQLite really read the file, since
            // opening alone may not touch it and a lock would go unnoticed.
            proba.Wylaczny = true;
            proba.Otworz(pelna);
            proba.Liczba(QStringLiteral("SELECT COUNT(*) FROM sqlite_master"));
            proba.Zamknij();
        } catch (const EKroDbZajeta&) {
            throw EKroPodzbior(rsZajety);
        } catch (const std::exception&) {
            // Not a family at all: the user agreed to replace it.
        }
    }

    // A free name beside the target, in the same folder, so the last step
    // is one rename.
    QString tymczasowy;
    {
        // For rodzina.db the name looks like .rodzina-zapis-aB3dEf.db. The object creates the file
        // to claim a free name and deletes it at the end of this block; only the name is kept,
        // since ZapiszRodzine refuses a path that exists. The same folder also means that the
        // scans land beside the final file.
        QTemporaryFile t(
            cel.absolutePath() + QStringLiteral("/.") + cel.completeBaseName() + QStringLiteral("-zapis-XXXXXX.db"));
        t.setAutoRemove(true);
        if (!t.open())
            throw EKroPodzbior(Formatuj(rsNiePrzeniesiono, {pelna}));
        tymczasowy = t.fileName();
    }
    qint64 osob = 0;
    try {
        osob = ZapiszRodzine(db, o, schemat, katalogProgramu, tymczasowy, log);
    } catch (...) {
        // A save that stopped halfway can leave a started file under the temporary name; the
        // target has not been touched yet.
        UsunPlikRodziny(tymczasowy);
        throw;
    }
    try {
        // Only here is the target replaced, after the new file was written and checked. If the
        // swap fails, the temporary file is removed, while scans already copied stay in the
        // folder.
        PodmienPlikRodziny(tymczasowy, pelna);
    } catch (const std::exception&) {
        UsunPlikRodziny(tymczasowy);
        throw EKroPodzbior(Formatuj(rsNiePrzeniesiono, {pelna}));
    }
    return osob;
}
