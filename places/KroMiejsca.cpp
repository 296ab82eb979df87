/*
 * Keeps the dictionary of places in the family database and turns typed coordinates into numbers
 * and back. The lists and the single read share one column order and one row reader, and add a
 * count of the rows that refer to a place. That count decides whether a place may be deleted; a
 * merge moves the same references to another place and then deletes the source. Saving and merging
 * both walk the tree of parents first, so that a place does not end up inside itself. The
 * coordinate functions need no database: a pair is split into two halves, each half is parsed on
 * its own, and the hemisphere letters settle which one is the latitude.
 */
#include "places/KroMiejsca.h"

#include "app/KroJezyk.h"
#include "app/KroNapisy.h"
#include "core/KroAscii.h"
#include "core/KroDb.h"
#include "places/KroPrzynaleznosc.h"

#include <QLocale>

#include <cmath>
#include <cstring>

namespace {

const TNapis rsRodzNieokreslony("kromiejsca.rsrodznieokreslony", "(nieokreślony)");
const TNapis rsRodzPanstwo("kromiejsca.rsrodzpanstwo", "państwo");
const TNapis rsRodzRegion("kromiejsca.rsrodzregion", "województwo / region / gubernia");
const TNapis rsRodzPowiat("kromiejsca.rsrodzpowiat", "powiat");
const TNapis rsRodzGmina("kromiejsca.rsrodzgmina", "gmina");
const TNapis rsRodzMiasto("kromiejsca.rsrodzmiasto", "miasto");
const TNapis rsRodzMiasteczko("kromiejsca.rsrodzmiasteczko", "miasteczko");
const TNapis rsRodzWies("kromiejsca.rsrodzwies", "wieś");
const TNapis rsRodzOsada("kromiejsca.rsrodzosada", "osada");
const TNapis rsRodzParafia("kromiejsca.rsrodzparafia", "parafia");
const TNapis rsRodzCmentarz("kromiejsca.rsrodzcmentarz", "cmentarz");
const TNapis rsRodzOboz("kromiejsca.rsrodzoboz", "obóz");
const TNapis rsRodzAdres("kromiejsca.rsrodzadres", "adres");
const TNapis rsRodzBudynek("kromiejsca.rsrodzbudynek", "budynek");

const TNapis rsMiejsceBezNazwy("kromiejsca.rsmiejscebeznazwy", "Miejsce musi mieć nazwę.");
const TNapis rsMiejsceJest("kromiejsca.rsmiejscejest",
    "Miejsce o nazwie „%s\" już jest w słowniku. Jeśli to ta sama miejscowość, scal oba wpisy przyciskiem „Scal "
    "z...\"");
const TNapis rsPetla(
    "kromiejsca.rspetla", "Miejsce nadrzędne nie może leżeć w tym miejscu (ani nim być) - powstałaby pętla.");
// Three variants of one sentence divided by "|", which UsunMiejsce hands to FormatLiczby with the
// count. A changed text needs to keep the divisions and the %d in each variant.
const TNapis rsMiejsceUzyte("kromiejsca.rsmiejsceuzyte",
    "To miejsce jest użyte %d raz. Zamiast usuwać, scal je z właściwym miejscem - odwołania przejdą razem z "
    "nim.|To miejsce jest użyte %d razy. Zamiast usuwać, scal je z właściwym miejscem - odwołania przejdą razem z "
    "nim.|To miejsce jest użyte %d razy. Zamiast usuwać, scal je z właściwym miejscem - odwołania przejdą razem z "
    "nim.");
const TNapis rsScalDwa("kromiejsca.rsscaldwa", "Wskaż dwa różne miejsca do scalenia.");
const TNapis rsScalWDol(
    "kromiejsca.rsscalwdol", "Miejsce docelowe leży w scalanym miejscu - najpierw przepnij je wyżej.");
const TNapis rsZapisScalony("kromiejsca.rszapisscalony", "zapis scalony z innym wpisem słownika");

// The codes on the left are the values kept in place.place_type; kSqlAdministracyjne and the
// cemetery query name some of them again, so a renamed code has to change there too.
const TKodNapisu kRodzaje[] = {
    {"unknown", &rsRodzNieokreslony},
    {"country", &rsRodzPanstwo},
    {"region", &rsRodzRegion},
    {"county", &rsRodzPowiat},
    {"commune", &rsRodzGmina},
    {"city", &rsRodzMiasto},
    {"town", &rsRodzMiasteczko},
    {"village", &rsRodzWies},
    {"settlement", &rsRodzOsada},
    {"parish", &rsRodzParafia},
    {"cemetery", &rsRodzCmentarz},
    {"camp", &rsRodzOboz},
    {"address", &rsRodzAdres},
    {"building", &rsRodzBudynek},
};

// Hidden from the ordinary place list unless asked for.
const char* const kSqlAdministracyjne = "('country', 'region', 'county', 'commune', 'parish', 'cemetery')";

// The columns of CzytajMiejsce up to the denomination.
const char* const kKolumnyMiejsca
    = "p.id, p.name, p.place_type, p.parent_id, p.lat, p.lon, p.coord_src, p.country_iso, p.teryt, p.geonames_id, "
      "p.note, COALESCE(p.denomination, '') AS denomination, "
      "COALESCE((SELECT n.name FROM place n WHERE n.id = p.parent_id), '') AS nadrzedne";

// One row of a place query (columns of kKolumnyMiejsca, then uzyc).
TMiejsceSlownika CzytajMiejsce(const TKroWiersze& w)
{
    // Fields are read by position: 0 to 12 follow kKolumnyMiejsca and 13 is the use count. A
    // column added to that list shifts 13 here and 14 in CzytajMiejsca.
    TMiejsceSlownika m;
    m.Id = w.PoleNr(0).JakoLiczba64();
    m.Nazwa = w.PoleNr(1).JakoTekst();
    m.Rodzaj = w.PoleNr(2).JakoTekst();
    if (Pusty(m.Rodzaj))
        m.Rodzaj = QStringLiteral("unknown");
    m.NadrzedneId = w.PoleNr(3).JakoLiczba64();
    // Half a pair counts as no coordinates, the same rule as the "lat IS NULL OR lon IS NULL"
    // filter in ListaMiejsc.
    m.MaWspolrzedne = !w.PoleNr(4).CzyNull() && !w.PoleNr(5).CzyNull();
    if (m.MaWspolrzedne) {
        m.Lat = w.PoleNr(4).JakoUlamek();
        m.Lon = w.PoleNr(5).JakoUlamek();
    }
    m.ZrodloWspolrzednych = w.PoleNr(6).JakoTekst();
    m.KodKraju = w.PoleNr(7).JakoTekst();
    m.Teryt = w.PoleNr(8).JakoTekst();
    m.GeonamesId = w.PoleNr(9).JakoLiczba64();
    m.Notatka = w.PoleNr(10).JakoTekst();
    m.Wyznanie = w.PoleNr(11).JakoTekst();
    m.Nadrzedne = w.PoleNr(12).JakoTekst();
    m.Uzyc = w.PoleNr(13).JakoLiczba();
    return m;
}

// zPochowkami promises that the query has one more column, number 14, with the burials. Only
// ListaCmentarzy selects it, so the other callers must pass false.
TMiejscaSlownika CzytajMiejsca(TKroDb& db, const QString& sql, const TKroParamy& parametry, bool zPochowkami)
{
    TMiejscaSlownika wynik;
    wynik.reserve(64);
    auto w = db.Wiersze(sql, parametry);
    for (; !w->KoniecWierszy; w->Dalej()) {
        // Room doubles when full, from 64 to 128 to 256, so rows are moved few times however long
        // the list; squeeze() gives back the surplus at the end.
        if (wynik.size() == wynik.capacity())
            wynik.reserve(wynik.capacity() * 2);
        TMiejsceSlownika m = CzytajMiejsce(*w);
        if (zPochowkami)
            m.Pochowkow = w->PoleNr(14).JakoLiczba();
        wynik.append(m);
    }
    wynik.squeeze();
    return wynik;
}

// SQLite's own LOWER folds only ASCII letters, so the pattern is lowered with MaleAscii to agree
// with the column side. A blank filter gives "%%", the value ListaCmentarzy tests for.
QString WzorzecFiltru(const QString& filtr)
{
    return QLatin1Char('%') + MaleAscii(Przytnij(filtr)) + QLatin1Char('%');
}

} // namespace

// ---------------------------------------------------------------- dictionary

QString EtykietaRodzajuMiejsca(const QString& kod)
{
    return EtykietaKodu(kRodzaje, kod, kod);
}

// Finds the referring tables from the schema, by their place_id column, so a new table with that
// column is counted and merged without a change here. References under other column names,
// place.parent_id and parish.seat_place_id, are added by the callers.
QStringList TabeleZMiejscem(TKroDb& db)
{
    // These rows describe the place itself rather than use it, so they do not block a deletion,
    // and ScalMiejsca moves each of them by its own rule.
    static const QStringList pominiete
        = {QStringLiteral("place_name"), QStringLiteral("place_admin"), QStringLiteral("place_jurisdiction")};
    QStringList wynik;
    for (const QString& t : db.Tabele()) {
        if (pominiete.contains(t))
            continue;
        if (db.Kolumny(QStringLiteral("main"), t).contains(QStringLiteral("place_id")))
            wynik.append(t);
    }
    return wynik;
}

// Adds up child places, rows with this place_id and parishes seated here: two children, three
// events and one seat make 6. WyrazenieUzyc must count the same things, or the list would show a
// number different from the one UsunMiejsce acts on.
qint32 LiczbaUzycMiejsca(TKroDb& db, qint64 id)
{
    qint64 n = UzyciaMiejscaPrzedParafiami(db, id, TabeleZMiejscem(db));
    n += db.LiczbaZ(QStringLiteral("SELECT COUNT(*) FROM parish WHERE seat_place_id = ?"), {ParamLiczba(id)});
    return qint32(n);
}

qint32 UzyciaMiejsca(TKroDb& db, qint64 id)
{
    return LiczbaUzycMiejsca(db, id);
}

// The count of LiczbaUzycMiejsca as one SQL sum of subqueries, worked out for each row of the
// outer query. That query must give the table place the alias p.
QString WyrazenieUzyc(TKroDb& db)
{
    QStringList czesci = {QStringLiteral("(SELECT COUNT(*) FROM place d WHERE d.parent_id = p.id)")};
    czesci.append(QStringLiteral("(SELECT COUNT(*) FROM parish s WHERE s.seat_place_id = p.id)"));
    for (const QString& t : TabeleZMiejscem(db))
        czesci.append(QStringLiteral("(SELECT COUNT(*) FROM %1 u WHERE u.place_id = p.id)").arg(CytujIdentyfikator(t)));
    return czesci.join(QStringLiteral(" + "));
}

TMiejscaSlownika ListaMiejsc(TKroDb& db, const QString& filtr, bool tylkoBezWspolrzednych, bool teAdministracyjne)
{
    QStringList warunki;
    TKroParamy parametry;
    if (!Pusty(filtr)) {
        // A place is found by its main name or by one of its names in place_name, so a former or
        // foreign name leads to it as well.
        warunki.append(QStringLiteral("(LOWER(p.name) LIKE ? OR EXISTS (SELECT 1 FROM place_name a "
                                      "WHERE a.place_id = p.id AND LOWER(a.name) LIKE ?))"));
        const QString wzorzec = WzorzecFiltru(filtr);
        // The pattern is bound twice, once for each "?" above. The conditions added below have no
        // placeholders, so the order of the values holds.
        parametry = {ParamTekst(wzorzec), ParamTekst(wzorzec)};
    }
    if (tylkoBezWspolrzednych)
        warunki.append(QStringLiteral("(p.lat IS NULL OR p.lon IS NULL)"));
    // Without COALESCE a row with a NULL type would make NOT IN yield NULL and would drop out of
    // the list.
    if (!teAdministracyjne)
        warunki.append(
            QStringLiteral("COALESCE(p.place_type, 'unknown') NOT IN ") + QLatin1String(kSqlAdministracyjne));
    QString sql = QStringLiteral("SELECT ") + QLatin1String(kKolumnyMiejsca) + QStringLiteral(", ")
        + WyrazenieUzyc(db) + QStringLiteral(" AS uzyc FROM place p");
    if (!warunki.isEmpty())
        sql += QStringLiteral(" WHERE ") + warunki.join(QStringLiteral(" AND "));
    sql += QStringLiteral(" ORDER BY p.name COLLATE NOCASE");
    TMiejscaSlownika wynik = CzytajMiejsca(db, sql, parametry, false);
    // Every place's period from two reads, not a walk up the parents per row.
    QVector<qint64> id;
    id.reserve(wynik.size());
    for (const TMiejsceSlownika& m : std::as_const(wynik))
        id.append(m.Id);
    const QHash<qint64, TOkresPrzynaleznosci> okresy = PrzynaleznosciWRoku(db, id, 0);
    // A place missing from the hash gets a default-built period from value(), so the description
    // is still asked for.
    for (TMiejsceSlownika& m : wynik)
        m.Przynaleznosc = OpisPrzynaleznosci(db, okresy.value(m.Id));
    return wynik;
}

// The filter matches the cemetery's name or its parent's, and the list is sorted by parent first,
// so cemeteries of one locality stand together. Burials are events of type burial or cremation
// placed at the cemetery itself, not at places below it.
TMiejscaSlownika ListaCmentarzy(TKroDb& db, const QString& filtr)
{
    const QString wzorzec = WzorzecFiltru(filtr);
    // The constant 0 stands in for the use count, so that the burials land in column 14, where the
    // reader expects them.
    const QString sql = QStringLiteral("SELECT ") + QLatin1String(kKolumnyMiejsca)
        + QStringLiteral(", 0 AS uzyc, (SELECT COUNT(*) FROM event e WHERE e.place_id = p.id "
                         "AND e.event_type IN ('burial', 'cremation')) AS pochowkow FROM place p "
                         "WHERE p.place_type = 'cemetery' AND (? = '%%' OR LOWER(p.name) LIKE ? OR "
                         "LOWER(COALESCE((SELECT n.name FROM place n WHERE n.id = p.parent_id), '')) LIKE ?) "
                         "ORDER BY COALESCE((SELECT n.name FROM place n WHERE n.id = p.parent_id), '') "
                         "COLLATE NOCASE, p.name COLLATE NOCASE");
    return CzytajMiejsca(db, sql, {ParamTekst(wzorzec), ParamTekst(wzorzec), ParamTekst(wzorzec)}, true);
}

// Returns a default-built record when there is no such place. The uses are counted separately
// after the read; the description of the period, which ListaMiejsc adds, is not filled in here.
TMiejsceSlownika WczytajMiejsce(TKroDb& db, qint64 id)
{
    const TMiejscaSlownika r = CzytajMiejsca(db,
        QStringLiteral("SELECT ") + QLatin1String(kKolumnyMiejsca)
            + QStringLiteral(", 0 AS uzyc FROM place p WHERE p.id = ?"),
        {ParamLiczba(id)}, false);
    if (r.isEmpty())
        return {};
    TMiejsceSlownika m = r.first();
    m.Uzyc = LiczbaUzycMiejsca(db, id);
    return m;
}

// Walks down from korzen through parent_id and looks for id among the places met. The root belongs
// to its own subtree, so equal ids give true. With 7 under 5 and 9 under 7, (5, 9) is true and (9,
// 5) false. UNION drops repeated ids, so the walk ends even if the stored parents already form a
// loop; UNION ALL would not.
bool MiejsceWPoddrzewie(TKroDb& db, qint64 korzen, qint64 id)
{
    return db.LiczbaZ(
               QStringLiteral("WITH RECURSIVE pod(id) AS (SELECT ? UNION SELECT c.id FROM place c "
                              "JOIN pod ON c.parent_id = pod.id) SELECT EXISTS (SELECT 1 FROM pod WHERE id = ?)"),
               {ParamLiczba(korzen), ParamLiczba(id)})
        != 0;
}

// Inserts when Id is below 1, otherwise updates, and returns the id in both cases. The name and
// the parent are checked before the first write, so a refusal leaves the database as it was.
qint64 ZapiszMiejsce(TKroDb& db, const TMiejsceSlownika& miejsce)
{
    const QString nazwa = Przytnij(miejsce.Nazwa);
    if (nazwa.isEmpty())
        throw EKro(rsMiejsceBezNazwy);
    // The place's own row is left out, so saving it under an unchanged name passes. For a new
    // place with Id 0 no stored row is excluded.
    if (db.LiczbaZ(QStringLiteral("SELECT COUNT(*) FROM place WHERE name = ? AND id <> ?"),
            {ParamTekst(nazwa), ParamLiczba(miejsce.Id)})
        > 0)
        throw EKro(Formatuj(rsMiejsceJest, {nazwa}));
    // A place not yet stored has no children and cannot close a loop, so only existing ones are
    // checked. Choosing the place as its own parent is caught too, as the subtree includes its
    // root.
    if (miejsce.Id > 0 && miejsce.NadrzedneId > 0 && MiejsceWPoddrzewie(db, miejsce.Id, miejsce.NadrzedneId))
        throw EKro(rsPetla);

    const QString rodzaj = Pusty(miejsce.Rodzaj) ? QStringLiteral("unknown") : miejsce.Rodzaj;
    // Eight values in the order shared by INSERT and UPDATE: name, type, parent, latitude,
    // longitude, source, country, note. INSERT puts the uuid in front and UPDATE the id at the
    // end, so a new column must go into both statements and this list at the same position.
    TKroParamy p = {ParamTekst(nazwa), ParamTekst(rodzaj), ParamIdLubNull(miejsce.NadrzedneId)};
    // Position and source are written together: without coordinates all three become NULL, so no
    // source stays behind for a position that was cleared.
    if (miejsce.MaWspolrzedne)
        p += {ParamUlamek(miejsce.Lat), ParamUlamek(miejsce.Lon),
            ParamTekst(Pusty(miejsce.ZrodloWspolrzednych) ? QStringLiteral("UI") : miejsce.ZrodloWspolrzednych)};
    else
        p += {ParamNull(), ParamNull(), ParamNull()};
    p += {ParamTekstPola(WielkieAscii(miejsce.KodKraju)), ParamTekstPola(miejsce.Notatka)};

    qint64 id = miejsce.Id;
    if (id < 1) {
        db.WykonajZ(QStringLiteral("INSERT INTO place(uuid, name, place_type, parent_id, lat, lon, coord_src, "
                                   "country_iso, note, src_system) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, 'UI')"),
            PolaczParamy({ParamTekst(NowyId())}, p));
        // Taken straight after the INSERT, since another insert would change the last id.
        id = db.OstatniId();
    } else {
        db.WykonajZ(QStringLiteral("UPDATE place SET name = ?, place_type = ?, parent_id = ?, lat = ?, lon = ?, "
                                   "coord_src = ?, country_iso = ?, note = ?, updated_at = datetime('now') "
                                   "WHERE id = ?"),
            PolaczParamy(p, {ParamLiczba(id)}));
    }
    // Denomination and the outside identifiers are written once the id is known, so new and
    // existing places share these statements.
    db.WykonajZ(QStringLiteral("UPDATE place SET denomination = ? WHERE id = ?"),
        {ParamTekstPola(miejsce.Wyznanie), ParamLiczba(id)});
    // An absent GeoNames number is stored as NULL, not as 0.
    if (miejsce.GeonamesId < 1)
        db.WykonajZ(QStringLiteral("UPDATE place SET teryt = ?, geonames_id = NULL WHERE id = ?"),
            {ParamTekstPola(miejsce.Teryt), ParamLiczba(id)});
    else
        db.WykonajZ(QStringLiteral("UPDATE place SET teryt = ?, geonames_id = ? WHERE id = ?"),
            {ParamTekstPola(miejsce.Teryt), ParamLiczba(miejsce.GeonamesId), ParamLiczba(id)});
    return id;
}

// Reads only the additional names, not the primary one. Unknown years come back as 0, so names
// without a starting year are sorted first.
TNazwyMiejsca WczytajNazwyMiejsca(TKroDb& db, qint64 id)
{
    TNazwyMiejsca wynik;
    auto w = db.Wiersze(QStringLiteral("SELECT name, COALESCE(lang, ''), COALESCE(year_from, 0), "
                                       "COALESCE(year_to, 0), COALESCE(note, '') FROM place_name "
                                       "WHERE place_id = ? AND is_primary = 0 ORDER BY COALESCE(year_from, 0), name"),
        {ParamLiczba(id)});
    for (; !w->KoniecWierszy; w->Dalej())
        wynik.append({w->PoleNr(0).JakoTekst(), w->PoleNr(1).JakoTekst(), w->PoleNr(2).JakoLiczba(),
            w->PoleNr(3).JakoLiczba(), w->PoleNr(4).JakoTekst()});
    return wynik;
}

// Replaces the whole set of additional names: a name left out of the list is deleted, and an empty
// list clears them. Primary rows are not touched. The block keeps delete and inserts together, so
// a failed insert does not lose the old names.
void ZapiszNazwyMiejsca(TKroDb& db, qint64 id, const TNazwyMiejsca& nazwy)
{
    WBloku(db, [&] {
        db.WykonajZ(QStringLiteral("DELETE FROM place_name WHERE place_id = ? AND is_primary = 0"), {ParamLiczba(id)});
        for (const TNazwaMiejsca& n : nazwy) {
            if (Pusty(n.Nazwa))
                continue;
            db.WykonajZ(QStringLiteral("INSERT INTO place_name(place_id, name, lang, year_from, year_to, is_primary, "
                                       "note) VALUES (?, ?, ?, ?, ?, 0, ?)"),
                {ParamLiczba(id), ParamTekst(Przytnij(n.Nazwa)), ParamTekstPola(n.Jezyk), ParamIdLubNull(n.RokOd),
                    ParamIdLubNull(n.RokDo), ParamTekstPola(n.Notatka)});
        }
    });
}

// Returns 0 for a blank or unknown name. A place's own name wins over an additional one: if place
// 8 is called X and place 3 only has X among its other names, the answer is 8. Among several
// matches the lowest id is taken, with primary rows of place_name ahead of the rest.
qint64 IdMiejscaPoNazwie(TKroDb& db, const QString& nazwa)
{
    const QString n = Przytnij(nazwa);
    if (n.isEmpty())
        return 0;
    const qint64 id
        = db.LiczbaZ(QStringLiteral("SELECT COALESCE((SELECT id FROM place WHERE name = ? ORDER BY id LIMIT 1), 0)"),
            {ParamTekst(n)});
    if (id > 0)
        return id;
    return db.LiczbaZ(QStringLiteral("SELECT COALESCE((SELECT place_id FROM place_name WHERE name = ? "
                                     "ORDER BY is_primary DESC, id LIMIT 1), 0)"),
        {ParamTekst(n)});
}

// ---------------------------------------------------------------- deleting and merging

void UsunMiejsce(TKroDb& db, qint64 id)
{
    // Counted afresh from the database, so a number shown earlier in a list does not decide.
    const qint32 n = LiczbaUzycMiejsca(db, id);
    if (n > 0)
        throw EKro(FormatLiczby(n, rsMiejsceUzyte));
    db.WykonajZ(QStringLiteral("DELETE FROM place WHERE id = ?"), {ParamLiczba(id)});
}

// Moves what refers to z over to doId, deletes z and returns the number of rows moved. That number
// equals LiczbaUzycMiejsca of z before the merge; citations, media links and tasks are moved but
// not counted.
qint32 ScalMiejsca(TKroDb& db, qint64 z, qint64 doId)
{
    if (z < 1 || doId < 1 || z == doId)
        throw EKro(rsScalDwa);
    // With target 7 directly under source 5, moving the children of 5 to 7 would set the parent of
    // 7 to 7 itself.
    if (MiejsceWPoddrzewie(db, z, doId))
        throw EKro(rsScalWDol);
    // Read before the block, because the row is gone by the time the name is stored as an
    // additional name of the target.
    const QString nazwa
        = db.TekstZ(QStringLiteral("SELECT COALESCE((SELECT name FROM place WHERE id = ?), '')"), {ParamLiczba(z)});
    const TKroParamy pz = {ParamLiczba(z)};
    // Target first, then source, as in "SET x = ? WHERE x = ?". Swapped values would move the
    // target's rows to the place about to be deleted.
    const TKroParamy pDoZ = {ParamLiczba(doId), ParamLiczba(z)};
    qint64 przepiete = 0;
    // A failing statement rolls the whole block back, so no half-done merge
    // stays in the open transaction for a later commit.
    WBloku(db, [&] {
        for (const QString& t : TabeleZMiejscem(db)) {
            const QString tabela = CytujIdentyfikator(t);
            const qint64 n = db.LiczbaZ(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE place_id = ?").arg(tabela), pz);
            if (n > 0) {
                db.WykonajZ(QStringLiteral("UPDATE %1 SET place_id = ? WHERE place_id = ?").arg(tabela), pDoZ);
                przepiete += n;
            }
        }
        przepiete += db.LiczbaZ(QStringLiteral("SELECT COUNT(*) FROM place WHERE parent_id = ?"), pz);
        db.WykonajZ(QStringLiteral("UPDATE place SET parent_id = ? WHERE parent_id = ?"), pDoZ);
        przepiete += db.LiczbaZ(QStringLiteral("SELECT COUNT(*) FROM parish WHERE seat_place_id = ?"), pz);
        db.WykonajZ(QStringLiteral("UPDATE parish SET seat_place_id = ? WHERE seat_place_id = ?"), pDoZ);
        // These tables point to their subject by target_type and target_id, so the search by
        // place_id does not find these links.
        for (const char* t : {"citation", "media_link", "todo"})
            db.WykonajZ(QStringLiteral("UPDATE %1 SET target_id = ? WHERE target_type = 'place' AND target_id = ?")
                            .arg(CytujIdentyfikator(QLatin1String(t))),
                pDoZ);
        // The target's own complete position wins. Otherwise latitude, longitude and source are
        // copied as one set, so the source always describes the position beside it.
        db.WykonajZ(QStringLiteral("UPDATE place SET lat = f.lat, lon = f.lon, coord_src = f.coord_src "
                                   "FROM (SELECT lat, lon, coord_src FROM place WHERE id = ?) AS f "
                                   "WHERE place.id = ? AND (place.lat IS NULL OR place.lon IS NULL)"),
            {ParamLiczba(z), ParamLiczba(doId)});
        // Names that come over lose the primary mark, so the target does not gain a second primary
        // name.
        db.WykonajZ(QStringLiteral("UPDATE place_name SET place_id = ?, is_primary = 0 WHERE place_id = ?"), pDoZ);
        db.WykonajZ(QStringLiteral("UPDATE place_admin SET place_id = ? WHERE place_id = ?"), pDoZ);
        // The two sets of jurisdictions are not mixed: if the target has rows of its own, those of
        // z are dropped, otherwise they move over whole.
        if (db.LiczbaZ(
                QStringLiteral("SELECT COUNT(*) FROM place_jurisdiction WHERE place_id = ?"), {ParamLiczba(doId)})
            > 0)
            db.WykonajZ(QStringLiteral("DELETE FROM place_jurisdiction WHERE place_id = ?"), pz);
        else
            db.WykonajZ(QStringLiteral("UPDATE place_jurisdiction SET place_id = ? WHERE place_id = ?"), pDoZ);
        // Checked after the names of z have moved, so a name that came with them is not added
        // twice. Keeping it lets IdMiejscaPoNazwie still find the target by the old name.
        if (db.LiczbaZ(QStringLiteral("SELECT COUNT(*) FROM place_name WHERE place_id = ? AND name = ?"),
                {ParamLiczba(doId), ParamTekst(nazwa)})
            == 0)
            db.WykonajZ(QStringLiteral("INSERT INTO place_name(place_id, name, lang, year_from, year_to, is_primary, "
                                       "note) VALUES (?, ?, NULL, NULL, NULL, 0, ?)"),
                {ParamLiczba(doId), ParamTekst(nazwa), ParamTekst(rsZapisScalony)});
        // Last, since the copy of coordinates above still reads this row and the references must
        // have left it first.
        db.WykonajZ(QStringLiteral("DELETE FROM place WHERE id = ?"), pz);
    });
    return qint32(przepiete);
}

// ---------------------------------------------------------------- coordinates

namespace {

// Numbers are read and written with "." and no thousands separator,
// whatever the user's locale.
const QLocale& FormatLiczb()
{
    // The options are set on a copy, once, at the first call. With the separator rejected, "1,234"
    // fails to convert instead of becoming 1234.
    static const QLocale c = [] {
        QLocale l = QLocale::c();
        l.setNumberOptions(QLocale::OmitGroupSeparator | QLocale::RejectGroupSeparator);
        return l;
    }();
    return c;
}

// Always six decimals, about 0.1 m of latitude: 52.2297 gives "52.229700".
QString Liczba6(double x)
{
    return FormatLiczb().toString(x, 'f', 6);
}

// Tells whether degrees or minutes carry a fraction, which is refused when a smaller unit follows.
bool MaUlamek(double x)
{
    return x != std::floor(x);
}

// The index of the first of the letters among s[od..do_); -1 when none.
qsizetype PierwszaLitera(const QString& s, qsizetype od, qsizetype do_, const char* litery)
{
    for (qsizetype i = od; i < do_; ++i) {
        const char16_t c = s.at(i).toUpper().unicode();
        // The ASCII test has to come before the cast: U+0145 cut to one byte would be 0x45 and
        // pass for "E".
        if (c < 128 && std::strchr(litery, char(c)))
            return i;
    }
    return -1;
}

} // namespace

// Reads one half of a pair as degrees, degrees and minutes, or degrees, minutes and seconds, with
// an optional minus or hemisphere letter. 52°13'47"N gives 52 + 13/60 + 47/3600 = 52.229722. On
// failure wartosc stays 0, but polkula may already hold a letter. The range of degrees is left to
// ParsujWspolrzedne.
bool ParsujCzescWspolrzednej(const QString& tekst, double& wartosc, QChar& polkula)
{
    wartosc = 0.0;
    polkula = QLatin1Char(' ');
    QString s = WielkieAscii(Przytnij(tekst));
    // The signs become spaces and only end a number; the unit comes from its position, so 13'
    // alone is read as 13 degrees.
    for (const QString& znak : {QStringLiteral("°"), QStringLiteral("′"), QStringLiteral("″"), QStringLiteral("''"),
             QStringLiteral("'"), QStringLiteral("\"")})
        s.replace(znak, QStringLiteral(" "));

    double liczby[3] = {0, 0, 0};
    int ile = 0;
    QString zbior;
    bool ujemna = false;
    bool blad = false;
    // Ends the number being collected; false when it is a fourth one or does not convert.
    auto zakonczLiczbe = [&] {
        // Nothing collected is no error: it happens at repeated spaces and between a number's
        // closing space and the letter after it.
        if (zbior.isEmpty())
            return true;
        if (ile == 3)
            return false;
        bool ok = false;
        const double x = FormatLiczb().toDouble(zbior, &ok);
        if (!ok)
            return false;
        liczby[ile++] = x;
        zbior.clear();
        return true;
    };
    for (const QChar ch : s) {
        const char16_t c = ch.unicode();
        if ((c >= '0' && c <= '9') || c == '.') {
            zbior += ch;
        } else if (c == ',') {
            // A comma inside one half is a decimal comma, so "52,23" is 52.23. Two of them in one
            // number fail at the conversion.
            zbior += QLatin1Char('.');
        } else if (c == '-') {
            // The minus is accepted once and only before the first number, so "52-13" is refused
            // rather than taken for a range or a separator.
            if (ujemna || ile > 0 || !zbior.isEmpty())
                return false;
            ujemna = true;
        } else if (c == 'E' || c == 'N' || c == 'S' || c == 'W') {
            // One letter per half, before or after the numbers. As E is a hemisphere here, "1E5"
            // is not an exponent but 1 degree 5 minutes east.
            if (polkula != QLatin1Char(' '))
                return false;
            polkula = ch;
            if (!zakonczLiczbe())
                return false;
        } else if (c == ' ' || c == '\t') {
            if (!zakonczLiczbe())
                return false;
        } else {
            blad = true;
            break;
        }
    }
    // The last number has no separator after it, so it is ended here; input without a number is
    // refused.
    if (blad || !zakonczLiczbe() || ile == 0)
        return false;
    double x = liczby[0];
    if (ile >= 2) {
        // Minutes must be below 60, and degrees must be whole when minutes follow: "52.5 13" is
        // refused. The same holds for seconds and minutes below.
        if (liczby[1] >= 60 || MaUlamek(liczby[0]))
            return false;
        x += liczby[1] / 60;
    }
    if (ile == 3) {
        if (liczby[2] >= 60 || MaUlamek(liczby[1]))
            return false;
        x += liczby[2] / 3600;
    }
    // The sign is applied to the finished sum, so "-52 30" is -52.5 and not -51.5. A minus and a
    // letter S or W do not cancel out: "-52 S" is still -52.
    if (ujemna || polkula == QLatin1Char('S') || polkula == QLatin1Char('W'))
        x = -x;
    wartosc = x;
    return true;
}

// Tries the separators from the plainest to the most ambiguous, then parses both halves. The
// results count only when it returns true, as a pair out of range is still written to lat and lon.
bool ParsujWspolrzedne(const QString& tekst, double& lat, double& lon)
{
    lat = 0.0;
    lon = 0.0;
    QString s = Przytnij(tekst);
    if (s.isEmpty())
        return false;

    QString a;
    QString b;
    if (s.contains(QLatin1Char(';')) || s.contains(QLatin1Char('/'))) {
        s.replace(QLatin1Char('/'), QLatin1Char(';'));
        const qsizetype i = s.indexOf(QLatin1Char(';'));
        a = s.left(i);
        b = s.mid(i + 1);
    } else if (s.contains(QStringLiteral(", "))) {
        // A comma followed by a space divides the pair, which leaves other commas free to be
        // decimal: "52,23, 21,01" gives "52,23" and "21,01".
        const qsizetype i = s.indexOf(QStringLiteral(", "));
        a = s.left(i);
        b = s.mid(i + 2);
    } else if (s.count(QLatin1Char(',')) == 1 && s.contains(QLatin1Char('.'))) {
        // A single comma divides only if there is a point somewhere, as in "52.23,21.01". Without
        // a point it may be decimal, so "52,23" alone is not split into 52 and 23.
        const qsizetype i = s.indexOf(QLatin1Char(','));
        a = s.left(i);
        b = s.mid(i + 1);
    } else {
        // The last character is left out of the search, because a closing N or S has no second
        // half after it; "21E 52N" is therefore divided at the space below.
        const qsizetype ns = PierwszaLitera(s, 0, s.size() - 1, "NS");
        if (ns >= 1) {
            a = s.left(ns + 1);
            b = s.mid(ns + 1);
        } else if (ns == 0) {
            // A leading N or S puts the letters before the numbers, so the second half starts at E
            // or W: "N52 13 E21 0" becomes "N52 13" and "E21 0".
            const qsizetype ew = PierwszaLitera(s, 1, s.size(), "EW");
            if (ew < 0)
                return false;
            a = s.left(ew);
            b = s.mid(ew);
        } else {
            // With no letter to divide at, exactly two pieces are needed; "52 13 21 0" is refused
            // since its division would be a guess.
            const QStringList kawalki = s.split(QLatin1Char(' '), Qt::SkipEmptyParts);
            if (kawalki.size() != 2)
                return false;
            a = kawalki.at(0);
            b = kawalki.at(1);
        }
    }
    if (Pusty(a) || Pusty(b))
        return false;

    double x = 0.0;
    double y = 0.0;
    QChar pa;
    QChar pb;
    if (!ParsujCzescWspolrzednej(a, x, pa) || !ParsujCzescWspolrzednej(b, y, pb))
        return false;
    auto wschodZachod = [](QChar c) { return c == QLatin1Char('E') || c == QLatin1Char('W'); };
    auto polnocPoludnie = [](QChar c) { return c == QLatin1Char('N') || c == QLatin1Char('S'); };
    // Two letters of the same axis, as in "52N 13S", cannot make a pair.
    if ((wschodZachod(pa) && wschodZachod(pb)) || (polnocPoludnie(pa) && polnocPoludnie(pb)))
        return false;
    // One letter is enough to show that longitude comes first: "21E 52N" and "21 52N" both give
    // latitude 52. Without letters the first half is the latitude.
    if (wschodZachod(pa) || polnocPoludnie(pb)) {
        lat = y;
        lon = x;
    } else {
        lat = x;
        lon = y;
    }
    return lat >= -90 && lat <= 90 && lon >= -180 && lon <= 180;
}

// The comma and space make the text readable again by ParsujWspolrzedne, which divides at exactly
// that mark.
QString TekstWspolrzednych(double lat, double lon)
{
    return Liczba6(lat) + QStringLiteral(", ") + Liczba6(lon);
}

// The query part places the marker; the part after "#" sets zoom 13 and the centre on the same
// point. Liczba6 keeps the decimal point whatever the locale, as the address needs.
QString LinkDoMapy(double lat, double lon)
{
    const QString a = Liczba6(lat);
    const QString b = Liczba6(lon);
    return QStringLiteral("https://www.openstreetmap.org/?mlat=") + a + QStringLiteral("&mlon=") + b
        + QStringLiteral("#map=13/") + a + QLatin1Char('/') + b;
}

// ---------------------------------------------------------------- upgrade steps

qint32 UzyciaMiejscaPrzedParafiami(TKroDb& db, qint64 id, const QStringList& tabele)
{
    // Queries only place and the tables given, so it works without the parish table, and a caller
    // going through many places can read the list of tables once.
    const TKroParamy p = {ParamLiczba(id)};
    qint64 n = db.LiczbaZ(QStringLiteral("SELECT COUNT(*) FROM place WHERE parent_id = ?"), p);
    for (const QString& t : tabele)
        n += db.LiczbaZ(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE place_id = ?").arg(CytujIdentyfikator(t)), p);
    return qint32(n);
}

// Adds indexes for the columns by which uses are counted and children looked up. It may run
// repeatedly, as existing indexes are kept, and it skips a table or column the database does not
// have.
void ZalozIndeksyMiejsc(TKroDb& db)
{
    // tabela and kolumna must name the same column as sql: the check before creation looks only at
    // them.
    struct TIndeks {
        const char* tabela;
        const char* kolumna;
        const char* sql;
    };
    static const TIndeks kIndeksy[] = {
        {"place", "parent_id", "CREATE INDEX IF NOT EXISTS ix_place_parent ON place(parent_id)"},
        {"parish", "seat_place_id", "CREATE INDEX IF NOT EXISTS ix_parish_seat ON parish(seat_place_id)"},
        {"event", "place_id", "CREATE INDEX IF NOT EXISTS ix_event_place ON event(place_id)"},
        {"person_attr", "place_id", "CREATE INDEX IF NOT EXISTS ix_attr_place ON person_attr(place_id)"},
        {"hist_event", "place_id", "CREATE INDEX IF NOT EXISTS ix_hist_place ON hist_event(place_id)"},
    };
    for (const TIndeks& i : kIndeksy)
        if (db.KolumnaIstnieje(QLatin1String(i.tabela), QLatin1String(i.kolumna)))
            db.Wykonaj(QLatin1String(i.sql));
}
