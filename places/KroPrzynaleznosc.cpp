/*
 * Keeps the administrative history of places as periods of years in place_jurisdiction and answers
 * which state, partition and units a place belonged to in a given year. Periods are read in one
 * fixed order, and the look-up climbs the parent links, so both the order and place.parent_id
 * decide its answer. A year of 0 in memory stands for an open bound. PrzeniesPrzynaleznosci fills
 * the table from place_admin rows and from administrative places used as parents, then deletes
 * those places that nothing uses; its three passes build on one another and share one set of
 * counters. The remaining functions turn codes, names and periods into labels and back.
 */
#include "places/KroPrzynaleznosc.h"

#include "app/KroNapisy.h"
#include "core/KroAscii.h"
#include "core/KroDb.h"
#include "places/KroMiejsca.h"
#include "places/KroPanstwa.h"

#include <QHash>

#include <utility>

namespace {

const TNapis rsZaborRosyjski("kroprzynaleznosc.rszaborrosyjski", "zabór rosyjski");
const TNapis rsZaborAustriacki("kroprzynaleznosc.rszaboraustriacki", "zabór austriacki");
const TNapis rsZaborPruski("kroprzynaleznosc.rszaborpruski", "zabór pruski");

// The codes on the left are what partition_code holds and what PanstwoZaboru compares, so they
// have to stay as they are; only the labels on the right are meant for display.
const TKodNapisu kZabory[] = {
    {"rosyjski", &rsZaborRosyjski},
    {"austriacki", &rsZaborAustriacki},
    {"pruski", &rsZaborPruski},
};
// The %s is filled in by OpisPrzynaleznosci, which trims the unit's name first.
const TNapis rsPowiatSkrot("kroprzynaleznosc.rspowiatskrot", "pow. %s");
const TNapis rsGminaSkrot("kroprzynaleznosc.rsgminaskrot", "gm. %s");
// From here on come the names of the unit levels, which NazwyJednostek picks by state code.
const TNapis rsWojewodztwo("kroprzynaleznosc.rswojewodztwo", "województwo");
const TNapis rsGubernia("kroprzynaleznosc.rsgubernia", "gubernia");
const TNapis rsKrajKoronny("kroprzynaleznosc.rskrajkoronny", "kraj koronny");
const TNapis rsProwincja("kroprzynaleznosc.rsprowincja", "prowincja");
const TNapis rsKrajZwiazkowy("kroprzynaleznosc.rskrajzwiazkowy", "kraj związkowy");
const TNapis rsOkreg("kroprzynaleznosc.rsokreg", "okręg");
const TNapis rsObwod("kroprzynaleznosc.rsobwod", "obwód");
const TNapis rsStan("kroprzynaleznosc.rsstan", "stan");
const TNapis rsHrabstwo("kroprzynaleznosc.rshrabstwo", "hrabstwo");
const TNapis rsKraj("kroprzynaleznosc.rskraj", "kraj");
const TNapis rsRegion("kroprzynaleznosc.rsregion", "region");
const TNapis rsPowiat("kroprzynaleznosc.rspowiat", "powiat");
const TNapis rsRejon("kroprzynaleznosc.rsrejon", "rejon");
const TNapis rsDystrykt("kroprzynaleznosc.rsdystrykt", "dystrykt");
const TNapis rsGmina("kroprzynaleznosc.rsgmina", "gmina");
const TNapis rsHromada("kroprzynaleznosc.rshromada", "hromada");

// Ready-made SQL list, Polish and English spellings together. The same text selects the rows to
// convert and later deletes them, so no row is deleted that was not read. A kind added here
// without a branch of its own in PrzejscieStarychWierszy would land in Jednostka3.
const char* const kRodzajeAdministracyjne = "('państwo', 'state', 'zabór', 'gubernia', 'governorate', 'województwo', "
                                            "'voivodeship', 'powiat', 'county', 'gmina', 'commune')";

// Joins a name to a field with " / "; a blank name changes nothing.
void Dopisz(QString& pole, const QString& nazwa)
{
    if (Pusty(nazwa))
        return;
    // Two units of the same level and years are both kept this way: "A" followed by "B" gives "A /
    // B".
    pole = pole.isEmpty() ? nazwa : pole + QStringLiteral(" / ") + nazwa;
}

// A period being assembled from several old rows, together with the place it belongs to.
struct TOkresRoboczy {
    qint64 Miejsce = 0;
    TOkresPrzynaleznosci Okres;
    // Set when the state was worked out from the partition instead of being named by a row. Only
    // such periods are recalculated for other years or split at the year the state changed.
    bool ZZaboru = false;
};

// Whether the years of q enclose those of p.
bool Obejmuje(const TOkresPrzynaleznosci& q, const TOkresPrzynaleznosci& p)
{
    // An open start of q encloses any start, but an open start of p fits only into an open start
    // of q. The end works the same way: 1867-1915 encloses 1870-1900, but not 1870 with no end.
    if (q.RokOd != 0 && (p.RokOd == 0 || p.RokOd < q.RokOd))
        return false;
    if (q.RokDo != 0 && (p.RokDo == 0 || p.RokDo > q.RokDo))
        return false;
    return true;
}

// Turns the old one-row-per-unit records into periods in three steps: merge the rows of equal
// place and years, fill a missing state or partition from a wider period of the same place, then
// write the periods. The old rows are deleted last, once everything has been taken from them.
void PrzejscieStarychWierszy(TKroDb& db, TPrzeniesieniePrzynaleznosci& l)
{
    QVector<TOkresRoboczy> lista;
    // The periods of one place and years, and the periods of each place in
    // list order: found by look-up, not by a pass over the whole list.
    QHash<std::pair<qint64, std::pair<qint32, qint32>>, int> wgOkresu;
    // Values are positions in lista, not pointers, because lista still grows while the rows are
    // read.
    QHash<qint64, QVector<int>> wgMiejsca;
    for (auto w = db.Wiersze(QStringLiteral("SELECT place_id, COALESCE(year_from, 0), COALESCE(year_to, 0), kind, "
                                            "name FROM place_admin WHERE kind IN %1 ORDER BY place_id, 2, 3, id")
                                 .arg(QString::fromUtf8(kRodzajeAdministracyjne)));
         !w->KoniecWierszy; w->Dalej()) {
        const qint64 miejsce = w->PoleNr(0).JakoLiczba64();
        const qint32 od = w->PoleNr(1).JakoLiczba();
        const qint32 do_ = w->PoleNr(2).JakoLiczba();
        const QString rodzaj = w->PoleNr(3).JakoTekst();
        const QString nazwa = Przytnij(w->PoleNr(4).JakoTekst());
        // Rows merge only when place and both years are equal. A state, a gubernia and a powiat
        // row of one place for 1867-1915 thus become one period with three fields filled.
        const std::pair<qint64, std::pair<qint32, qint32>> klucz = {miejsce, {od, do_}};
        int i = wgOkresu.value(klucz, -1);
        if (i < 0) {
            TOkresRoboczy r;
            r.Miejsce = miejsce;
            r.Okres.RokOd = od;
            r.Okres.RokDo = do_;
            i = int(lista.size());
            lista.append(r);
            wgOkresu.insert(klucz, i);
            wgMiejsca[miejsce].append(i);
        }
        // Taken only after the append above, since growing the vector may move its elements and
        // leave an earlier reference dangling.
        TOkresPrzynaleznosci& o = lista[i].Okres;
        if (rodzaj == QStringLiteral("państwo") || rodzaj == QLatin1String("state")) {
            // A second state row for the same years replaces the first, whereas units are joined
            // by Dopisz.
            o.KodPanstwa = KodPanstwaLubNowy(db, nazwa, l);
        } else if (rodzaj == QStringLiteral("zabór")) {
            // A partition name that KodZaboru does not recognise gives an empty code, so its text
            // is kept in the note.
            o.Zabor = KodZaboru(nazwa);
            if (o.Zabor.isEmpty())
                Dopisz(o.Notatka, nazwa);
        } else if (rodzaj == QLatin1String("gubernia") || rodzaj == QLatin1String("governorate")
            || rodzaj == QStringLiteral("województwo") || rodzaj == QLatin1String("voivodeship")) {
            Dopisz(o.Jednostka1, nazwa);
        } else if (rodzaj == QLatin1String("powiat") || rodzaj == QLatin1String("county")) {
            Dopisz(o.Jednostka2, nazwa);
        } else {
            // The query lets through only the listed kinds, so what reaches this branch is gmina
            // or commune.
            Dopisz(o.Jednostka3, nazwa);
        }
    }
    // Fills the gaps in list order. What an earlier period has gained here, including its ZZaboru
    // mark, is visible to the later ones.
    for (int i = 0; i < lista.size(); ++i) {
        TOkresRoboczy& p = lista[i];
        const QVector<int> tegoMiejsca = wgMiejsca.value(p.Miejsce);
        if (p.Okres.KodPanstwa.isEmpty()) {
            for (const int j : tegoMiejsca) {
                const TOkresRoboczy& q = lista[j];
                if (j == i || q.Miejsce != p.Miejsce || q.Okres.KodPanstwa.isEmpty() || !Obejmuje(q.Okres, p.Okres))
                    continue;
                // The first enclosing period with a state wins. Its partition comes along only if
                // this period has none of its own.
                p.Okres.KodPanstwa = q.Okres.KodPanstwa;
                if (p.Okres.Zabor.isEmpty())
                    p.Okres.Zabor = q.Okres.Zabor;
                if (q.ZZaboru) {
                    // The borrowed state was worked out for the start of the wider period, so it
                    // is worked out again for this one. With austriacki, a wider period from 1800
                    // has X-ATC, but one inside it starting in 1880 must get X-ATH.
                    p.Okres.KodPanstwa = PanstwoZaboru(p.Okres.Zabor, p.Okres.RokOd);
                    p.ZZaboru = true;
                }
                break;
            }
        }
        // Looked up separately, because the period may have had its own state, or the one that
        // lent the state may have had no partition.
        if (p.Okres.Zabor.isEmpty()) {
            for (const int j : tegoMiejsca) {
                const TOkresRoboczy& q = lista[j];
                if (j == i || q.Miejsce != p.Miejsce || q.Okres.Zabor.isEmpty() || !Obejmuje(q.Okres, p.Okres))
                    continue;
                p.Okres.Zabor = q.Okres.Zabor;
                break;
            }
        }
        // Last resort, after borrowing has failed: only the partition is known, so the state
        // follows from it and from the start year.
        if (p.Okres.KodPanstwa.isEmpty() && !p.Okres.Zabor.isEmpty()) {
            p.Okres.KodPanstwa = PanstwoZaboru(p.Okres.Zabor, p.Okres.RokOd);
            p.ZZaboru = true;
        }
    }
    for (const TOkresRoboczy& p : lista) {
        qint32 zmiana = 0;
        // The first year of the later state; it must agree with the limits 1866 and 1870 in
        // PanstwoZaboru. The rosyjski partition has one state for all years, so it stays 0 and is
        // not split.
        if (p.ZZaboru && p.Okres.Zabor == QLatin1String("austriacki"))
            zmiana = 1867;
        else if (p.ZZaboru && p.Okres.Zabor == QLatin1String("pruski"))
            zmiana = 1871;
        // Splits only a period that has years on both sides of the change. Austriacki 1850-1900
        // becomes 1850-1866 with X-ATC and 1867-1900 with X-ATH, while one starting in 1867 stays
        // whole. Both halves keep the units and the note.
        if (zmiana != 0 && (p.Okres.RokOd == 0 || p.Okres.RokOd < zmiana)
            && (p.Okres.RokDo == 0 || p.Okres.RokDo >= zmiana)) {
            TOkresPrzynaleznosci a = p.Okres;
            a.RokDo = zmiana - 1;
            a.KodPanstwa = PanstwoZaboru(a.Zabor, zmiana - 1);
            TOkresPrzynaleznosci b = p.Okres;
            b.RokOd = zmiana;
            b.KodPanstwa = PanstwoZaboru(b.Zabor, zmiana);
            DodajOkres(db, p.Miejsce, a);
            DodajOkres(db, p.Miejsce, b);
            l.Okresy += 2;
        } else {
            DodajOkres(db, p.Miejsce, p.Okres);
            l.Okresy += 1;
        }
    }
    db.Wykonaj(
        QStringLiteral("DELETE FROM place_admin WHERE kind IN %1").arg(QString::fromUtf8(kRodzajeAdministracyjne)));
}

// Moves what a place's administrative ancestors say into its own period, then links the place to
// its nearest ancestor that is not such a unit. Afterwards no ordinary place has a country,
// region, county or commune as its parent, unless the climb was cut short.
void PrzejscieMiejscNadrzednych(TKroDb& db, TPrzeniesieniePrzynaleznosci& l)
{
    QVector<qint64> miejsca;
    // The COALESCE matters: NULL NOT IN (...) is not true in SQL, so places without a type would
    // be left out. The ids are gathered first because the loop below changes the table being read.
    for (auto w = db.Wiersze(QStringLiteral("SELECT id FROM place WHERE COALESCE(place_type, 'unknown') NOT IN "
                                            "('country', 'region', 'county', 'commune') ORDER BY id"));
         !w->KoniecWierszy; w->Dalej())
        miejsca.append(w->PoleNr(0).JakoLiczba64());
    for (const qint64 id : miejsca) {
        TOkresPrzynaleznosci okres;
        qint64 nowyRodzic = 0;
        qint64 przodek
            = db.LiczbaZ(QStringLiteral("SELECT COALESCE(parent_id, 0) FROM place WHERE id = ?"), {ParamLiczba(id)});
        // The limit of 50 steps ends the climb when parent links form a circle.
        for (int krok = 0; krok < 50 && przodek > 0; ++krok) {
            QString typ, nazwa, iso;
            qint64 rodzic = 0;
            auto w = db.Wiersze(QStringLiteral("SELECT COALESCE(place_type, ''), COALESCE(name, ''), "
                                               "COALESCE(country_iso, ''), COALESCE(parent_id, 0) FROM place "
                                               "WHERE id = ?"),
                {ParamLiczba(przodek)});
            if (w->KoniecWierszy)
                break;
            typ = w->PoleNr(0).JakoTekst();
            nazwa = w->PoleNr(1).JakoTekst();
            iso = w->PoleNr(2).JakoTekst();
            rodzic = w->PoleNr(3).JakoLiczba64();
            // The values are copied out and the query is closed before the code below, which may
            // write a new state.
            w.reset();
            if (typ == QLatin1String("country")) {
                if (okres.KodPanstwa.isEmpty()) {
                    // A code is accepted only if NazwaPanstwa returns something other than the
                    // code itself; otherwise the state is found, or created, by the name of the
                    // country place.
                    if (!iso.isEmpty() && NazwaPanstwa(&db, iso) != iso)
                        okres.KodPanstwa = iso.toUpper();
                    else
                        okres.KodPanstwa = KodPanstwaLubNowy(db, nazwa, l);
                }
            } else if (typ == QLatin1String("region")) {
                // The climb goes upwards, so the region nearest to the place wins and a higher one
                // does not replace it. The same holds for county and commune.
                if (okres.Jednostka1.isEmpty())
                    okres.Jednostka1 = Przytnij(nazwa);
            } else if (typ == QLatin1String("county")) {
                if (okres.Jednostka2.isEmpty())
                    okres.Jednostka2 = Przytnij(nazwa);
            } else if (typ == QLatin1String("commune")) {
                if (okres.Jednostka3.isEmpty())
                    okres.Jednostka3 = Przytnij(nazwa);
            } else if (nowyRodzic == 0) {
                // The climb goes on past the new parent, since the administrative units may stand
                // above it.
                nowyRodzic = przodek;
            }
            przodek = rodzic;
        }
        // No country among the ancestors gave a state, so the place's own country_iso is tried. An
        // unknown code is ignored here and no new state is created.
        if (okres.KodPanstwa.isEmpty()) {
            const QString iso = db.TekstZ(QStringLiteral("SELECT COALESCE(country_iso, '') FROM place WHERE id = ?"),
                                      {ParamLiczba(id)})
                                    .toUpper();
            if (!iso.isEmpty() && NazwaPanstwa(&db, iso) != iso)
                okres.KodPanstwa = iso;
        }
        if (!OkresPusty(okres)) {
            qint64 otwarty = 0;
            // No break, so with several open periods the last in reading order is taken.
            for (const TOkresPrzynaleznosci& o : WczytajPrzynaleznosc(db, id))
                if (o.RokDo == 0)
                    otwarty = o.Id;
            // COALESCE fills only the columns that are NULL, so what PrzejscieStarychWierszy wrote
            // from the place's own rows outranks what is inherited. An open period with unit1 set
            // and unit2 NULL keeps the first and gains the second.
            if (otwarty > 0)
                db.WykonajZ(QStringLiteral("UPDATE place_jurisdiction SET state_code = COALESCE(state_code, ?), "
                                           "unit1 = COALESCE(unit1, ?), unit2 = COALESCE(unit2, ?), "
                                           "unit3 = COALESCE(unit3, ?) WHERE id = ?"),
                    {ParamTekstPola(okres.KodPanstwa), ParamTekstPola(okres.Jednostka1),
                        ParamTekstPola(okres.Jednostka2), ParamTekstPola(okres.Jednostka3), ParamLiczba(otwarty)});
            else
                DodajOkres(db, id, okres);
            ++l.Dziedziczone;
        }
        if (nowyRodzic > 0)
            db.WykonajZ(QStringLiteral("UPDATE place SET parent_id = ? WHERE id = ? AND COALESCE(parent_id, 0) <> ?"),
                {ParamLiczba(nowyRodzic), ParamLiczba(id), ParamLiczba(nowyRodzic)});
        else
            db.WykonajZ(QStringLiteral("UPDATE place SET parent_id = NULL WHERE id = ?"), {ParamLiczba(id)});
    }
}

// Indexes for the deletion pass only (name, table, columns): the use counts,
// the foreign keys and the clean-up triggers look rows up by place, and
// without them every unit taken out would read these tables whole.
const char* const kIndeksyUsuwania[][3] = {
    {"ix_krok35_event_place", "event", "place_id"},
    {"ix_krok35_attr_place", "person_attr", "place_id"},
    {"ix_krok35_place_parent", "place", "parent_id"},
    {"ix_krok35_pname_place", "place_name", "place_id"},
    {"ix_krok35_padmin_place", "place_admin", "place_id"},
    {"ix_krok35_citation_cel", "citation", "target_type, target_id"},
    {"ix_krok35_mlink_cel", "media_link", "target_type, target_id"},
};

// Makes those of the indexes whose table and first column exist and that
// the file does not have yet; returns the names made.
QStringList ZalozIndeksyUsuwania(TKroDb& db)
{
    QStringList zalozone;
    for (const auto& ix : kIndeksyUsuwania) {
        const QString nazwa = QLatin1String(ix[0]);
        const QString tabela = QLatin1String(ix[1]);
        const QString kolumny = QLatin1String(ix[2]);
        // For a list such as "target_type, target_id" only the part before the comma is checked.
        if (!db.TabelaIstnieje(tabela) || !db.KolumnaIstnieje(tabela, kolumny.section(QLatin1Char(','), 0, 0)))
            continue;
        // An index already in the file is left out of the result, so the caller will not drop it
        // at the end.
        if (db.LiczbaZ(QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE name = ?"), {ParamTekst(nazwa)}) > 0)
            continue;
        db.Wykonaj(QStringLiteral("CREATE INDEX %1 ON %2(%3)")
                       .arg(CytujIdentyfikator(nazwa), CytujIdentyfikator(tabela), kolumny));
        zalozone.append(nazwa);
    }
    return zalozone;
}

// Deletes the administrative places that nothing refers to any more and counts those that must
// stay. It relies on PrzejscieMiejscNadrzednych having moved the ordinary places off them.
void PrzejscieUsuwania(TKroDb& db, TPrzeniesieniePrzynaleznosci& l)
{
    QVector<qint64> miejsca;
    for (auto w = db.Wiersze(QStringLiteral("SELECT id FROM place WHERE place_type IN "
                                            "('country', 'region', 'county', 'commune') ORDER BY id DESC"));
         !w->KoniecWierszy; w->Dalej())
        miejsca.append(w->PoleNr(0).JakoLiczba64());
    // Units are detached from one another first; otherwise a commune would still point to its
    // county and the links between them would stand in the way of deletion.
    db.Wykonaj(QStringLiteral("UPDATE place SET parent_id = NULL WHERE place_type IN "
                              "('country', 'region', 'county', 'commune')"));
    // Leaves before any index is built when there is nothing to delete.
    if (miejsca.isEmpty())
        return;
    const QStringList indeksy = ZalozIndeksyUsuwania(db);
    // These tables may be absent. Their presence and the list of tables are found once, not again
    // for each place.
    const bool cytaty = db.TabelaIstnieje(QStringLiteral("citation"));
    const bool media = db.TabelaIstnieje(QStringLiteral("media_link"));
    const QStringList tabele = TabeleZMiejscem(db);
    for (const qint64 id : miejsca) {
        const TKroParamy p = {ParamLiczba(id)};
        // A place is free only if all three counts are zero. The count of a missing table is
        // skipped, as querying it would fail.
        const bool wolne = UzyciaMiejscaPrzedParafiami(db, id, tabele) == 0
            && (!cytaty
                || db.LiczbaZ(QStringLiteral("SELECT COUNT(*) FROM citation WHERE target_type = 'place' AND "
                                             "target_id = ?"),
                       p)
                    == 0)
            && (!media
                || db.LiczbaZ(QStringLiteral("SELECT COUNT(*) FROM media_link WHERE target_type = 'place' AND "
                                             "target_id = ?"),
                       p)
                    == 0);
        if (wolne) {
            db.WykonajZ(QStringLiteral("DELETE FROM place WHERE id = ?"), p);
            ++l.Usuniete;
        } else {
            ++l.Zachowane;
        }
    }
    // Drops just the indexes made by this run.
    for (const QString& ix : indeksy)
        db.Wykonaj(QStringLiteral("DROP INDEX %1").arg(CytujIdentyfikator(ix)));
}

// The columns of a period row and the order of a place's periods.
const char* const kKolumnyOkresu = "id, COALESCE(year_from, 0), COALESCE(year_to, 0), COALESCE(state_code, ''), "
                                   "COALESCE(partition_code, ''), COALESCE(unit1, ''), COALESCE(unit2, ''), "
                                   "COALESCE(unit3, ''), COALESCE(note, '')";
// An open start sorts first and an open end last, with id settling ties. Since the last match wins
// in Przynaleznosc, of 1900-1920 and 1900 with no end the open one answers for 1910.
const char* const kPorzadekOkresow = "COALESCE(year_from, 0), COALESCE(year_to, 99999), id";

// A period from the columns of kKolumnyOkresu, starting at column od.
TOkresPrzynaleznosci CzytajOkres(const TKroWiersze& w, int od)
{
    // The offsets follow the order of kKolumnyOkresu and must change with it. Column od is 0 when
    // the period is read alone and 1 when place_id stands before it.
    TOkresPrzynaleznosci o;
    o.Id = w.PoleNr(od).JakoLiczba64();
    o.RokOd = w.PoleNr(od + 1).JakoLiczba();
    o.RokDo = w.PoleNr(od + 2).JakoLiczba();
    o.KodPanstwa = w.PoleNr(od + 3).JakoTekst();
    o.Zabor = w.PoleNr(od + 4).JakoTekst();
    o.Jednostka1 = w.PoleNr(od + 5).JakoTekst();
    o.Jednostka2 = w.PoleNr(od + 6).JakoTekst();
    o.Jednostka3 = w.PoleNr(od + 7).JakoTekst();
    o.Notatka = w.PoleNr(od + 8).JakoTekst();
    return o;
}

// The rule of a place's jurisdiction in a year: climbing from the place
// through its parents (at most 20 places), the first place that has any
// periods decides, with the last of them that holds the year.
template <class FOkresy, class FRodzic>
TOkresPrzynaleznosci Przynaleznosc(qint64 idMiejsca, qint32 rok, FOkresy&& okresyMiejsca, FRodzic&& rodzic)
{
    TOkresPrzynaleznosci wynik;
    qint64 id = idMiejsca;
    for (int krok = 0; krok < 20; ++krok) {
        if (id <= 0)
            break;
        const TOkresyPrzynaleznosci okresy = okresyMiejsca(id);
        // Runs through to the end on purpose: where periods overlap, a later one replaces an
        // earlier match.
        for (const TOkresPrzynaleznosci& o : okresy)
            if (OkresObejmuje(o, rok))
                wynik = o;
        // Having any periods ends the climb, even if none holds the year. A place with only
        // 1919-1939 gives an empty result for 1950 and does not take its parent's.
        if (wynik.Id >= 1 || !okresy.isEmpty())
            break;
        id = rodzic(id);
    }
    return wynik;
}

} // namespace

TOkresyPrzynaleznosci WczytajPrzynaleznosc(TKroDb& db, qint64 idMiejsca)
{
    TOkresyPrzynaleznosci wynik;
    for (auto w = db.Wiersze(QStringLiteral("SELECT ") + QLatin1String(kKolumnyOkresu)
                 + QStringLiteral(" FROM place_jurisdiction WHERE place_id = ? ORDER BY ")
                 + QLatin1String(kPorzadekOkresow),
             {ParamLiczba(idMiejsca)});
         !w->KoniecWierszy; w->Dalej())
        wynik.append(CzytajOkres(*w, 0));
    return wynik;
}

// Replaces the whole history of the place. Rows are inserted afresh, so the Id values in okresy
// are not kept, and periods that OkresPusty calls empty are dropped.
void ZapiszPrzynaleznosc(TKroDb& db, qint64 idMiejsca, const TOkresyPrzynaleznosci& okresy)
{
    db.WykonajZ(QStringLiteral("DELETE FROM place_jurisdiction WHERE place_id = ?"), {ParamLiczba(idMiejsca)});
    for (const TOkresPrzynaleznosci& o : okresy)
        if (!OkresPusty(o))
            DodajOkres(db, idMiejsca, o);
}

// Writes one row without checking it; callers that must not store empty periods test with
// OkresPusty first. An open year goes in as 0 in the structure and comes back as 0 through the
// COALESCE in kKolumnyOkresu.
void DodajOkres(TKroDb& db, qint64 idMiejsca, const TOkresPrzynaleznosci& o)
{
    db.WykonajZ(QStringLiteral("INSERT INTO place_jurisdiction(place_id, year_from, year_to, state_code, "
                               "partition_code, unit1, unit2, unit3, note) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
        {ParamLiczba(idMiejsca), ParamIdLubNull(o.RokOd), ParamIdLubNull(o.RokDo), ParamTekstPola(o.KodPanstwa),
            ParamTekstPola(o.Zabor), ParamTekstPola(o.Jednostka1), ParamTekstPola(o.Jednostka2),
            ParamTekstPola(o.Jednostka3), ParamTekstPola(o.Notatka)});
}

// Years and note do not count: a period with only 1900-1910 and a note is empty by this rule.
bool OkresPusty(const TOkresPrzynaleznosci& o)
{
    return Pusty(o.KodPanstwa) && Pusty(o.Zabor) && Pusty(o.Jednostka1) && Pusty(o.Jednostka2) && Pusty(o.Jednostka3);
}

bool OkresObejmuje(const TOkresPrzynaleznosci& o, qint32 rok)
{
    // Year 0 asks for the present state, which only a period without an end can give. For other
    // years both bounds are inclusive: 1919-1939 holds 1939 but not 1940.
    if (rok == 0)
        return o.RokDo == 0;
    return (o.RokOd == 0 || o.RokOd <= rok) && (o.RokDo == 0 || o.RokDo >= rok);
}

// Reads the database at each step of the climb, which suits a single place; PrzynaleznosciWRoku is
// the way for many.
TOkresPrzynaleznosci PrzynaleznoscWRoku(TKroDb& db, qint64 idMiejsca, qint32 rok)
{
    return Przynaleznosc(
        idMiejsca, rok, [&db](qint64 id) { return WczytajPrzynaleznosc(db, id); },
        [&db](qint64 id) {
            return db.LiczbaZ(
                QStringLiteral("SELECT COALESCE(parent_id, 0) FROM place WHERE id = ?"), {ParamLiczba(id)});
        });
}

// Gives the same answers as PrzynaleznoscWRoku for a list of places, but reads both tables once
// and climbs in memory. Both go through Przynaleznosc and the same period order, so the rule stays
// in one place.
QHash<qint64, TOkresPrzynaleznosci> PrzynaleznosciWRoku(TKroDb& db, const QVector<qint64>& idMiejsc, qint32 rok)
{
    QHash<qint64, qint64> rodzice;
    for (auto w = db.Wiersze(QStringLiteral("SELECT id, COALESCE(parent_id, 0) FROM place")); !w->KoniecWierszy;
         w->Dalej())
        rodzice.insert(w->PoleNr(0).JakoLiczba64(), w->PoleNr(1).JakoLiczba64());
    QHash<qint64, TOkresyPrzynaleznosci> okresy;
    for (auto w = db.Wiersze(QStringLiteral("SELECT place_id, ") + QLatin1String(kKolumnyOkresu)
             + QStringLiteral(" FROM place_jurisdiction ORDER BY place_id, ") + QLatin1String(kPorzadekOkresow));
         !w->KoniecWierszy; w->Dalej())
        okresy[w->PoleNr(0).JakoLiczba64()].append(CzytajOkres(*w, 1));
    QHash<qint64, TOkresPrzynaleznosci> wynik;
    // A place without periods yields an empty list and one without a known parent yields 0, which
    // ends the climb. Each requested id gets an entry, empty if nothing was found.
    for (const qint64 id : idMiejsc)
        wynik.insert(id,
            Przynaleznosc(
                id, rok, [&okresy](qint64 i) { return okresy.value(i); },
                [&rodzice](qint64 i) { return rodzice.value(i, 0); }));
    return wynik;
}

// Adds the period only to a place that has no open one, and returns true only when a row was
// written. The end year of the given period is ignored, its start year is kept.
bool ZapewnijOkresBiezacy(TKroDb& db, qint64 idMiejsca, const TOkresPrzynaleznosci& okres)
{
    if (idMiejsca <= 0 || OkresPusty(okres))
        return false;
    for (const TOkresPrzynaleznosci& o : WczytajPrzynaleznosc(db, idMiejsca))
        if (o.RokDo == 0)
            return false;
    TOkresPrzynaleznosci kopia = okres;
    kopia.RokDo = 0;
    DodajOkres(db, idMiejsca, kopia);
    return true;
}

// Joins the known parts from the state down, skipping blank ones. Units lubelskie, puławski and
// Kurów end the text as "lubelskie, pow. puławski, gm. Kurów" with the built-in wording. Years and
// note are not included.
QString OpisPrzynaleznosci(TKroDb& db, const TOkresPrzynaleznosci& o)
{
    QString wynik = NazwaPanstwa(&db, o.KodPanstwa);
    auto dodaj = [&wynik](const QString& s) {
        const QString t = Przytnij(s);
        if (t.isEmpty())
            return;
        wynik = wynik.isEmpty() ? t : wynik + QStringLiteral(", ") + t;
    };
    if (!o.Zabor.isEmpty())
        dodaj(EtykietaZaboru(o.Zabor));
    dodaj(o.Jednostka1);
    if (!Pusty(o.Jednostka2))
        dodaj(Formatuj(rsPowiatSkrot, {Przytnij(o.Jednostka2)}));
    if (!Pusty(o.Jednostka3))
        dodaj(Formatuj(rsGminaSkrot, {Przytnij(o.Jednostka3)}));
    return wynik;
}

QString OpisLatOkresu(const TOkresPrzynaleznosci& o)
{
    return OpisLat(o.RokOd, o.RokDo);
}

QString EtykietaZaboru(const QString& kod)
{
    return EtykietaKodu(kZabory, kod, kod);
}

// Recognises a partition by a fragment of its name or by its full displayed label, so a translated
// label works too. "Zabór rosyjski" contains "ros" and gives rosyjski; "niem" leads to pruski like
// "prus". The tests run in order and the first match wins; blank or unknown text gives an empty
// code.
QString KodZaboru(const QString& tekst)
{
    const QString t = MaleAscii(Przytnij(tekst));
    if (t.isEmpty())
        return QString();
    if (t.contains(QLatin1String("ros")) || t == MaleAscii(EtykietaZaboru(QStringLiteral("rosyjski"))))
        return QStringLiteral("rosyjski");
    if (t.contains(QLatin1String("austr")) || t == MaleAscii(EtykietaZaboru(QStringLiteral("austriacki"))))
        return QStringLiteral("austriacki");
    if (t.contains(QLatin1String("prus")) || t.contains(QLatin1String("niem"))
        || t == MaleAscii(EtykietaZaboru(QStringLiteral("pruski"))))
        return QStringLiteral("pruski");
    return QString();
}

void NazwyJednostek(const QString& kodPanstwa, QString& poziom1, QString& poziom2, QString& poziom3)
{
    const QString k = WielkieAscii(kodPanstwa);
    auto jest = [&k](std::initializer_list<const char*> kody) {
        for (const char* c : kody)
            if (k == QLatin1String(c))
                return true;
        return false;
    };
    // The usual names of the lower levels are set first and a branch replaces them only where they
    // differ. Code UA gives obwód, rejon and hromada, while an unknown or empty code gives region,
    // powiat and gmina.
    poziom2 = rsPowiat;
    poziom3 = rsGmina;
    if (jest({"PL", "X-RON", "X-KSW"})) {
        poziom1 = rsWojewodztwo;
    } else if (jest({"X-RUI", "X-RUR"})) {
        poziom1 = rsGubernia;
    } else if (jest({"X-ATC", "X-ATH"})) {
        poziom1 = rsKrajKoronny;
    } else if (jest({"X-DER", "X-DEO", "X-PRU"})) {
        poziom1 = rsProwincja;
    } else if (jest({"DE", "AT"})) {
        poziom1 = rsKrajZwiazkowy;
    } else if (jest({"DDDE"})) {
        poziom1 = rsOkreg;
    } else if (jest({"BY", "SUHH", "RU"})) {
        poziom1 = rsObwod;
        poziom2 = rsRejon;
    } else if (jest({"UA"})) {
        poziom1 = rsObwod;
        poziom2 = rsRejon;
        poziom3 = rsHromada;
    } else if (jest({"US"})) {
        poziom1 = rsStan;
        poziom2 = rsHrabstwo;
    } else if (jest({"GB", "IE"})) {
        poziom1 = rsHrabstwo;
        poziom2 = rsDystrykt;
    } else if (jest({"CSHH", "CZ", "SK"})) {
        poziom1 = rsKraj;
    } else {
        poziom1 = rsRegion;
    }
}

// The same four types are written out in the SQL of PrzejscieMiejscNadrzednych and
// PrzejscieUsuwania, so a change here has to be made there as well.
bool CzyTypAdministracyjny(const QString& typ)
{
    return typ == QLatin1String("country") || typ == QLatin1String("region") || typ == QLatin1String("county")
        || typ == QLatin1String("commune");
}

QString PanstwoZaboru(const QString& zabor, qint32 rok)
{
    if (zabor == QLatin1String("rosyjski"))
        return QStringLiteral("X-RUI");
    // An unknown year, 0, falls outside the range and gives the later state: 1850 gives X-ATC,
    // while 1867 and 0 give X-ATH. The pruski branch works the same way with 1870 as its last
    // early year.
    if (zabor == QLatin1String("austriacki"))
        return (rok >= 1 && rok <= 1866) ? QStringLiteral("X-ATC") : QStringLiteral("X-ATH");
    if (zabor == QLatin1String("pruski"))
        return (rok >= 1 && rok <= 1870) ? QStringLiteral("X-PRU") : QStringLiteral("X-DER");
    return QString();
}

// Can be run repeatedly, as existing tables and indexes are left alone. Deleting a place takes its
// periods along, which SQLite does only while foreign keys are switched on for the connection.
void ZalozTabelePrzynaleznosci(TKroDb& db)
{
    db.Wykonaj(QStringLiteral("CREATE TABLE IF NOT EXISTS place_jurisdiction (id INTEGER PRIMARY KEY, "
                              "place_id INTEGER NOT NULL REFERENCES place(id) ON DELETE CASCADE, "
                              "year_from INTEGER, year_to INTEGER, state_code TEXT, partition_code TEXT, "
                              "unit1 TEXT, unit2 TEXT, unit3 TEXT, note TEXT)"));
    db.Wykonaj(QStringLiteral("CREATE INDEX IF NOT EXISTS ix_jurisdiction_place ON place_jurisdiction(place_id, "
                              "year_from)"));
    db.Wykonaj(QStringLiteral("CREATE INDEX IF NOT EXISTS ix_jurisdiction_state ON place_jurisdiction(state_code)"));
}

// Finds a state's code by name, or saves a new state under that name and counts it. A blank name
// gives an empty code and creates nothing.
QString KodPanstwaLubNowy(TKroDb& db, const QString& nazwa, TPrzeniesieniePrzynaleznosci& liczniki)
{
    if (Pusty(nazwa))
        return QString();
    const QString kod = KodPanstwaZNazwy(&db, nazwa);
    if (!kod.isEmpty())
        return kod;
    ++liczniki.NowePanstwa;
    return ZapiszPanstwo(db, QString(), nazwa, QString(), QString());
}

// The tables must exist before the passes write to them. Old rows go first, so that the second
// pass can complete their open periods; deletion goes last, when places no longer hang on
// administrative units. Returns the counters gathered on the way.
TPrzeniesieniePrzynaleznosci PrzeniesPrzynaleznosci(TKroDb& db)
{
    TPrzeniesieniePrzynaleznosci l;
    ZalozTabelePrzynaleznosci(db);
    ZalozTabelePanstw(db);
    if (db.TabelaIstnieje(QStringLiteral("place_admin")))
        PrzejscieStarychWierszy(db, l);
    PrzejscieMiejscNadrzednych(db, l);
    PrzejscieUsuwania(db, l);
    return l;
}
