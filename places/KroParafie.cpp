/*
 * Keeps the parish cards and their extents, the periods in which a place belonged to a parish.
 * Reading builds on two shared SELECT texts whose columns are taken by position, and writing on
 * shared parameter lists, so SQL and code must change together. Names are compared by a folded
 * key: ZapiszParafie refuses a second card with the same name, while ParafiaZNazwy and
 * TKartyWgNazwy reuse the card found. PrzeniesParafie fills the tables from older data. No block
 * is opened here, so functions with several statements rely on the caller for one.
 */
#include "places/KroParafie.h"

#include "app/KroNapisy.h"
#include "core/KroAscii.h"
#include "core/KroDb.h"
#include "core/KroLitery.h"

#include <QHash>

namespace {

const TNapis rsRodzajParafia("kroparafie.rsrodzajparafia", "parafia");
const TNapis rsRodzajUsc("kroparafie.rsrodzajusc", "urząd stanu cywilnego");
const TNapis rsRodzajGminaZyd("kroparafie.rsrodzajgminazyd", "gmina wyznaniowa żydowska");
const TNapis rsWyzRzymskokatolickie("kroparafie.rswyzrzymskokatolickie", "rzymskokatolickie");
const TNapis rsWyzGreckokatolickie("kroparafie.rswyzgreckokatolickie", "greckokatolickie");
const TNapis rsWyzPrawoslawne("kroparafie.rswyzprawoslawne", "prawosławne");
const TNapis rsWyzEwAugsburskie("kroparafie.rswyzewaugsburskie", "ewangelicko-augsburskie");
const TNapis rsWyzEwReformowane("kroparafie.rswyzewreformowane", "ewangelicko-reformowane");
const TNapis rsWyzMariawickie("kroparafie.rswyzmariawickie", "mariawickie");
const TNapis rsWyzMojzeszowe("kroparafie.rswyzmojzeszowe", "mojżeszowe");
const TNapis rsWyzInne("kroparafie.rswyzinne", "inne");

// The left side is the code kept in the database, the right side the label shown. Codes must stay
// as they are once rows use them; labels may change.
const TKodNapisu kRodzajeParafii[] = {
    {"parafia", &rsRodzajParafia},
    {"usc", &rsRodzajUsc},
    {"gmina_zyd", &rsRodzajGminaZyd},
};

// Denomination codes and labels, held apart for the same reason: the codes have no Polish letters
// where the labels do.
const TKodNapisu kWyznania[] = {
    {"rzymskokatolickie", &rsWyzRzymskokatolickie},
    {"greckokatolickie", &rsWyzGreckokatolickie},
    {"prawoslawne", &rsWyzPrawoslawne},
    {"ewangelicko-augsburskie", &rsWyzEwAugsburskie},
    {"ewangelicko-reformowane", &rsWyzEwReformowane},
    {"mariawickie", &rsWyzMariawickie},
    {"mojzeszowe", &rsWyzMojzeszowe},
    {"inne", &rsWyzInne},
};
const TNapis rsBrakNazwy("kroparafie.rsbraknazwy", "Parafia musi mieć nazwę.");
const TNapis rsNazwaJest("kroparafie.rsnazwajest", "Parafia o nazwie „%s\" już jest w spisie.");
const TNapis rsWyborParafii("kroparafie.rswyborparafii", "%s (%s)");
const TNapis rsPrzynaleznosc("kroparafie.rsprzynaleznosc", "Przynależność (%s): %s");
const TNapis rsPominietoRepozytorium(
    "kroparafie.rspominietorepozytorium", "Pominięto archiwum parafii bez nazwy (repozytorium nr %d).");
const TNapis rsPominietoMiejsce(
    "kroparafie.rspominietomiejsce", "Pominięto miejsce typu parafia bez nazwy (miejsce nr %d).");
const TNapis rsPominietoWiersz(
    "kroparafie.rspominietowiersz", "Pominięto dawną przynależność do parafii bez nazwy (miejsce nr %d).");

// KartaZWiersza reads these columns by number, 0 to 11, so a new one belongs at the end or the
// numbers must move. Names of seat and repository come from subqueries, so a card without them is
// still listed. DISTINCT counts a place with two periods once. The text ends in a space because
// the callers append their WHERE to it.
const char* const kSqlKarty
    = "SELECT p.id, p.name, COALESCE(p.kind, 'parafia') AS kind, COALESCE(p.denomination, '') AS denomination, "
      "COALESCE(p.seat_place_id, 0) AS seat, "
      "COALESCE((SELECT s.name FROM place s WHERE s.id = p.seat_place_id), '') AS seat_name, "
      "COALESCE(p.deanery, '') AS deanery, COALESCE(p.diocese, '') AS diocese, "
      "COALESCE(p.repository_id, 0) AS repo, "
      "COALESCE((SELECT r.name FROM repository r WHERE r.id = p.repository_id), '') AS repo_name, "
      "COALESCE(p.note, '') AS note, "
      "(SELECT COUNT(DISTINCT e.place_id) FROM parish_extent e WHERE e.parish_id = p.id) AS ile FROM parish p ";

// Read by number, 0 to 8, in CzytajZasiegi. Open years arrive as 0 and a missing note as empty
// text. The joins supply both names, so one query serves the view from the parish and the view
// from the place.
const char* const kSqlZasiegi
    = "SELECT e.id, e.parish_id, p.name AS parafia, COALESCE(p.denomination, '') AS wyznanie, e.place_id, "
      "m.name AS miejsce, COALESCE(e.year_from, 0) AS od, COALESCE(e.year_to, 0) AS do_, "
      "COALESCE(e.note, '') AS note FROM parish_extent e JOIN parish p ON p.id = e.parish_id "
      "JOIN place m ON m.id = e.place_id ";

// Takes the current row and does not move the cursor; the caller must make sure there is one.
TParafia KartaZWiersza(const TKroWiersze& w)
{
    TParafia p;
    p.Id = w.PoleNr(0).JakoLiczba64();
    p.Nazwa = w.PoleNr(1).JakoTekst();
    p.Rodzaj = w.PoleNr(2).JakoTekst();
    p.Wyznanie = w.PoleNr(3).JakoTekst();
    p.IdSiedziby = w.PoleNr(4).JakoLiczba64();
    p.NazwaSiedziby = w.PoleNr(5).JakoTekst();
    p.Dekanat = w.PoleNr(6).JakoTekst();
    p.Diecezja = w.PoleNr(7).JakoTekst();
    p.IdRepozytorium = w.PoleNr(8).JakoLiczba64();
    p.NazwaRepozytorium = w.PoleNr(9).JakoTekst();
    p.Notatka = w.PoleNr(10).JakoTekst();
    p.LiczbaMiejsc = w.PoleNr(11).JakoLiczba();
    return p;
}

// koniec supplies the WHERE and the ORDER BY and must hold exactly one "?", to which id is bound.
TZasiegi CzytajZasiegi(TKroDb& db, const QString& koniec, qint64 id)
{
    TZasiegi wynik;
    for (auto w = db.Wiersze(QString::fromUtf8(kSqlZasiegi) + koniec, {ParamLiczba(id)}); !w->KoniecWierszy;
         w->Dalej()) {
        TZasieg z;
        z.Id = w->PoleNr(0).JakoLiczba64();
        z.IdParafii = w->PoleNr(1).JakoLiczba64();
        z.NazwaParafii = w->PoleNr(2).JakoTekst();
        z.Wyznanie = w->PoleNr(3).JakoTekst();
        z.IdMiejsca = w->PoleNr(4).JakoLiczba64();
        z.NazwaMiejsca = w->PoleNr(5).JakoTekst();
        z.RokOd = w->PoleNr(6).JakoLiczba();
        z.RokDo = w->PoleNr(7).JakoLiczba();
        z.Notatka = w->PoleNr(8).JakoTekst();
        wynik.append(z);
    }
    return wynik;
}

// The id of the first card (other than the excluded one) whose name equals
// the trimmed text through the program's case folding; 0 when none.
qint64 KartaONazwie(TKroDb& db, const QString& nazwa, qint64 pomin)
{
    // The comparison is made here and not in SQL because SQLite's LOWER folds ASCII letters only.
    // Ids start at 1, so 0 for pomin leaves no card out.
    const QString klucz = KluczPorownawczy(Przytnij(nazwa));
    for (auto w = db.Wiersze(QStringLiteral("SELECT id, COALESCE(name, '') FROM parish ORDER BY id"));
         !w->KoniecWierszy; w->Dalej()) {
        const qint64 id = w->PoleNr(0).JakoLiczba64();
        if (id != pomin && KluczPorownawczy(w->PoleNr(1).JakoTekst()) == klucz)
            return id;
    }
    return 0;
}

// The same default as the column has. The INSERT names the column, so the table's own default
// would not step in.
QString RodzajKarty(const TParafia& p)
{
    return Pusty(p.Rodzaj) ? QStringLiteral("parafia") : Przytnij(p.Rodzaj);
}

// Six values in the column order from denomination to note; the INSERT of WstawKarte and the
// UPDATE of ZapiszParafie both depend on it. Seat and repository are foreign keys, where 0 would
// name no row, so they go through ParamIdLubNull.
TKroParamy PolaKarty(const TParafia& p)
{
    return {ParamTekstPola(p.Wyznanie), ParamIdLubNull(p.IdSiedziby), ParamTekstPola(p.Dekanat),
        ParamTekstPola(p.Diecezja), ParamIdLubNull(p.IdRepozytorium), ParamTekstPola(p.Notatka)};
}

// A new card under the given (trimmed, checked) name.
qint64 WstawKarte(TKroDb& db, const TParafia& p, const QString& nazwa)
{
    // Three values here and six from PolaKarty fill the nine placeholders. Nothing checks for a
    // duplicate name, so callers look for the card first.
    db.WykonajZ(QStringLiteral("INSERT INTO parish(uuid, name, kind, denomination, seat_place_id, deanery, "
                               "diocese, repository_id, note) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
        PolaczParamy({ParamTekst(NowyId()), ParamTekst(nazwa), ParamTekst(RodzajKarty(p))}, PolaKarty(p)));
    // Has to follow the INSERT directly, before another insert changes the last id.
    return db.OstatniId();
}

// The cards by name for the move of step 36: the table read once, so that
// finding a card is a look-up and not a pass over every card. Holds for
// each name key the first card (the lowest id), as KartaONazwie finds it.
class TKartyWgNazwy {
public:
    explicit TKartyWgNazwy(TKroDb& db)
        : db_(db)
    {
        for (auto w = db.Wiersze(QStringLiteral("SELECT id, COALESCE(name, '') FROM parish ORDER BY id"));
             !w->KoniecWierszy; w->Dalej()) {
            const QString klucz = KluczPorownawczy(w->PoleNr(1).JakoTekst());
            // Rows come by rising id, so keeping the first entry for a key keeps the lowest id.
            if (!karty_.contains(klucz))
                karty_.insert(klucz, w->PoleNr(0).JakoLiczba64());
        }
    }
    qint64 Znajdz(const QString& nazwa) const
    {
        // Blank text is answered before the look-up, so it cannot hit a card whose own key is
        // empty.
        return Pusty(nazwa) ? 0 : karty_.value(KluczPorownawczy(Przytnij(nazwa)), 0);
    }
    // ParafiaZNazwy over the read cards.
    qint64 ZNazwy(const QString& nazwa, qint64 idSiedziby, qint64 idRepozytorium, qint32& licznik)
    {
        // The name must not be blank: Znajdz would give 0 and a card with an empty name would be
        // inserted. PrzeniesParafie filters such rows out beforehand.
        const qint64 id = Znajdz(nazwa);
        if (id != 0)
            return id;
        TParafia p;
        p.Nazwa = Przytnij(nazwa);
        p.IdSiedziby = idSiedziby;
        p.IdRepozytorium = idRepozytorium;
        // Inserts directly and not through ZapiszParafie, whose duplicate check would read the
        // table again for each new card.
        const qint64 nowy = WstawKarte(db_, p, p.Nazwa);
        // Keeps the map in step with the table, so a later source row of the same name finds this
        // card and does not make a second one.
        karty_.insert(KluczPorownawczy(p.Nazwa), nowy);
        ++licznik;
        return nowy;
    }

private:
    // A reference, so the database must outlive this object. Cards inserted past this object are
    // not seen by the map.
    TKroDb& db_;
    QHash<QString, qint64> karty_;
};

} // namespace

const QStringList& KodyRodzajowParafii()
{
    // Built on the first call and shared afterwards, so the returned reference stays valid.
    static const QStringList k = KodyTabeli(kRodzajeParafii);
    return k;
}

const QStringList& KodyWyznan()
{
    static const QStringList k = KodyTabeli(kWyznania);
    return k;
}

// Can run again on a database that already has the tables, and PrzeniesParafie relies on that.
void ZalozTabeleParafii(TKroDb& db)
{
    // Deleting the seat or the repository is meant to empty the field and keep the card, hence SET
    // NULL.
    db.Wykonaj(QStringLiteral("CREATE TABLE IF NOT EXISTS parish (id INTEGER PRIMARY KEY, uuid TEXT NOT NULL UNIQUE, "
                              "name TEXT NOT NULL, kind TEXT NOT NULL DEFAULT 'parafia', denomination TEXT, "
                              "seat_place_id INTEGER REFERENCES place(id) ON DELETE SET NULL, deanery TEXT, "
                              "diocese TEXT, repository_id INTEGER REFERENCES repository(id) ON DELETE SET NULL, "
                              "note TEXT, created_at TEXT NOT NULL DEFAULT (datetime('now')), "
                              "updated_at TEXT NOT NULL DEFAULT (datetime('now')))"));
    // An extent means nothing without its parish or its place, hence CASCADE on both. The pair is
    // not unique, since a place may belong to the same parish in several periods.
    db.Wykonaj(QStringLiteral("CREATE TABLE IF NOT EXISTS parish_extent (id INTEGER PRIMARY KEY, "
                              "parish_id INTEGER NOT NULL REFERENCES parish(id) ON DELETE CASCADE, "
                              "place_id INTEGER NOT NULL REFERENCES place(id) ON DELETE CASCADE, "
                              "year_from INTEGER, year_to INTEGER, note TEXT)"));
    db.Wykonaj(QStringLiteral("CREATE INDEX IF NOT EXISTS ix_parish_name ON parish(name)"));
    db.Wykonaj(QStringLiteral("CREATE INDEX IF NOT EXISTS ix_parext_parish ON parish_extent(parish_id)"));
    db.Wykonaj(QStringLiteral("CREATE INDEX IF NOT EXISTS ix_parext_place ON parish_extent(place_id)"));
}

TParafie ListaParafii(TKroDb& db, const QString& filtr)
{
    TParafie wynik;
    // " Jan " becomes "%jan%", and a blank filter becomes "%%", which the first condition of the
    // WHERE takes as "show everything".
    const QString wzor = QLatin1Char('%') + MaleAscii(Przytnij(filtr)) + QLatin1Char('%');
    // The same pattern is bound three times: for the blank test, the parish name and the seat's
    // name. A card without a seat compares as empty text there, not as NULL.
    for (auto w = db.Wiersze(QString::fromUtf8(kSqlKarty)
                 + QStringLiteral("WHERE ? = '%%' OR LOWER(p.name) LIKE ? OR "
                                  "LOWER(COALESCE((SELECT s.name FROM place s WHERE "
                                  "s.id = p.seat_place_id), '')) LIKE ? "
                                  "ORDER BY p.name COLLATE NOCASE"),
             {ParamTekst(wzor), ParamTekst(wzor), ParamTekst(wzor)});
         !w->KoniecWierszy; w->Dalej())
        wynik.append(KartaZWiersza(*w));
    return wynik;
}

TParafia CzytajParafie(TKroDb& db, qint64 id)
{
    // An id below 1 and an id without a row give the same result, an empty card.
    if (id <= 0)
        return TParafia();
    auto w = db.Wiersze(QString::fromUtf8(kSqlKarty) + QStringLiteral("WHERE p.id = ?"), {ParamLiczba(id)});
    return w->KoniecWierszy ? TParafia() : KartaZWiersza(*w);
}

qint64 IdParafiiPoNazwie(TKroDb& db, const QString& nazwa)
{
    // Without this test a blank text would be compared with the cards like a real name.
    if (Pusty(nazwa))
        return 0;
    return KartaONazwie(db, nazwa, 0);
}

// Both checks throw before the first write, so a refused card leaves the table as it was. An id
// below 1 inserts, otherwise the row is updated.
qint64 ZapiszParafie(TKroDb& db, const TParafia& p)
{
    const QString nazwa = Przytnij(p.Nazwa);
    if (nazwa.isEmpty())
        throw EKroParafie(rsBrakNazwy);
    // The card's own id is left out, so it can be saved under the name it already has, or with a
    // change of letter case.
    if (KartaONazwie(db, nazwa, p.Id) != 0)
        throw EKroParafie(Formatuj(rsNazwaJest, {nazwa}));
    if (p.Id < 1)
        return WstawKarte(db, p, nazwa);
    const QString rodzaj = RodzajKarty(p);
    const TKroParamy pola = PolaKarty(p);
    // The order is name, kind, the six values of PolaKarty, then the id for the WHERE: nine in
    // all. uuid and created_at are not touched.
    db.WykonajZ(QStringLiteral("UPDATE parish SET name = ?, kind = ?, denomination = ?, seat_place_id = ?, "
                               "deanery = ?, diocese = ?, repository_id = ?, note = ?, "
                               "updated_at = datetime('now') WHERE id = ?"),
        PolaczParamy(PolaczParamy({ParamTekst(nazwa), ParamTekst(rodzaj)}, pola), {ParamLiczba(p.Id)}));
    return p.Id;
}

void UsunParafie(TKroDb& db, qint64 id)
{
    // Extents go first, so the deletion does not depend on foreign keys being enforced and leaves
    // no extent without a card.
    db.WykonajZ(QStringLiteral("DELETE FROM parish_extent WHERE parish_id = ?"), {ParamLiczba(id)});
    db.WykonajZ(QStringLiteral("DELETE FROM parish WHERE id = ?"), {ParamLiczba(id)});
}

// Sorted by place, then by start year, so the periods of one place stand together.
TZasiegi ZasiegiParafii(TKroDb& db, qint64 idParafii)
{
    return CzytajZasiegi(db,
        QStringLiteral("WHERE e.parish_id = ? ORDER BY m.name COLLATE NOCASE, "
                       "COALESCE(e.year_from, 0)"),
        idParafii);
}

// Sorted by start year first, so the parishes of a place read as its history; an open start counts
// as 0 and comes before the dated ones.
TZasiegi ZasiegiMiejsca(TKroDb& db, qint64 idMiejsca)
{
    return CzytajZasiegi(db,
        QStringLiteral("WHERE e.place_id = ? ORDER BY COALESCE(e.year_from, 0), "
                       "p.name COLLATE NOCASE"),
        idMiejsca);
}

// Replaces the parish's whole set, so an empty list removes all its extents and the rows get new
// ids. Deleting and inserting need one block around them, or a failure halfway loses the old rows.
void ZapiszZasiegiParafii(TKroDb& db, qint64 idParafii, const TZasiegi& zasiegi)
{
    db.WykonajZ(QStringLiteral("DELETE FROM parish_extent WHERE parish_id = ?"), {ParamLiczba(idParafii)});
    for (const TZasieg& z : zasiegi)
        if (z.IdMiejsca > 0)
            DodajZasieg(db, idParafii, z.IdMiejsca, z);
}

// The mirror of ZapiszZasiegiParafii: replaces what the place has with every parish, so the list
// must hold them all and not just the changed one.
void ZapiszZasiegiMiejsca(TKroDb& db, qint64 idMiejsca, const TZasiegi& zasiegi)
{
    db.WykonajZ(QStringLiteral("DELETE FROM parish_extent WHERE place_id = ?"), {ParamLiczba(idMiejsca)});
    for (const TZasieg& z : zasiegi)
        if (z.IdParafii > 0)
            DodajZasieg(db, z.IdParafii, idMiejsca, z);
}

// Takes only the years and the note from z; the ids come from the arguments, so one z can be used
// for different pairs. The year order is not checked here. A year of 0 means an open side, which
// the readers get back from NULL through COALESCE.
void DodajZasieg(TKroDb& db, qint64 idParafii, qint64 idMiejsca, const TZasieg& z)
{
    db.WykonajZ(QStringLiteral("INSERT INTO parish_extent(parish_id, place_id, year_from, year_to, note) "
                               "VALUES (?, ?, ?, ?, ?)"),
        {ParamLiczba(idParafii), ParamLiczba(idMiejsca), ParamIdLubNull(z.RokOd), ParamIdLubNull(z.RokDo),
            ParamTekstPola(z.Notatka)});
}

QString OpisLatZasiegu(const TZasieg& z)
{
    return OpisLat(z.RokOd, z.RokDo);
}

QString EtykietaRodzajuParafii(const QString& kod)
{
    return EtykietaKodu(kRodzajeParafii, kod, kod);
}

QString EtykietaWyznania(const QString& kod)
{
    return EtykietaKodu(kWyznania, kod, kod);
}

QString OpisParafiiDoWyboru(const TParafia& p)
{
    // The denomination tells parishes of one town apart better than the kind, which serves when it
    // is blank: "Lipno" with the code prawoslawne reads "Lipno (prawosławne)", without a
    // denomination "Lipno (parafia)".
    const QString dopisek = Pusty(p.Wyznanie) ? EtykietaRodzajuParafii(p.Rodzaj) : EtykietaWyznania(p.Wyznanie);
    return Formatuj(rsWyborParafii, {p.Nazwa, dopisek});
}

// A card found by name is returned as it is: the seat and repository given here are not written to
// it, and licznik does not grow. A blank name finds nothing and ends in the exception of
// ZapiszParafie.
qint64 ParafiaZNazwy(TKroDb& db, const QString& nazwa, qint64 idSiedziby, qint64 idRepozytorium, qint32& licznik)
{
    const qint64 id = IdParafiiPoNazwie(db, nazwa);
    if (id != 0)
        return id;
    TParafia p;
    p.Nazwa = Przytnij(nazwa);
    p.IdSiedziby = idSiedziby;
    p.IdRepozytorium = idRepozytorium;
    const qint64 nowy = ZapiszParafie(db, p);
    ++licznik;
    return nowy;
}

// Takes repositories first, then places of type parish, then the old place_admin rows. The order
// matters: the first source to name a parish makes its card, so a repository link is kept and a
// later place of the same name adds no seat. A block around the whole call is needed, or a failure
// before the last DELETE would let a second run append the same notes and extents again.
TPrzeniesienieParafii PrzeniesParafie(TKroDb& db)
{
    // A source row without a name cannot make a card; it is left out and
    // listed instead of stopping the whole step.
    TPrzeniesienieParafii l;
    ZalozTabeleParafii(db);
    // Has to come after the tables exist, since the constructor reads parish.
    TKartyWgNazwy karty(db);
    if (db.TabelaIstnieje(QStringLiteral("repository"))
        && db.KolumnaIstnieje(QStringLiteral("repository"), QStringLiteral("kind"))) {
        // The rows are collected first and written afterwards, so no query is open while cards are
        // inserted; the two sources below are handled the same way.
        QVector<QPair<qint64, QString>> repozytoria;
        for (auto w = db.Wiersze(QStringLiteral("SELECT id, name, 0 FROM repository WHERE kind = 'parafia' "
                                                "ORDER BY id"));
             !w->KoniecWierszy; w->Dalej())
            repozytoria.append({w->PoleNr(0).JakoLiczba64(), w->PoleNr(1).JakoTekst()});
        for (const auto& r : repozytoria) {
            if (Pusty(r.second)) {
                l.Pominiete.append(Formatuj(rsPominietoRepozytorium, {r.first}));
                continue;
            }
            if (karty.Znajdz(r.second) == 0)
                karty.ZNazwy(r.second, 0, r.first, l.ZRepozytoriow);
        }
    }
    struct TMiejsceParafii {
        qint64 Id;
        QString Nazwa;
        qint64 Rodzic;
    };
    QVector<TMiejsceParafii> miejsca;
    for (auto w = db.Wiersze(QStringLiteral("SELECT id, name, COALESCE(parent_id, 0) FROM place "
                                            "WHERE place_type = 'parish' ORDER BY id"));
         !w->KoniecWierszy; w->Dalej())
        miejsca.append({w->PoleNr(0).JakoLiczba64(), w->PoleNr(1).JakoTekst(), w->PoleNr(2).JakoLiczba64()});
    for (const TMiejsceParafii& m : miejsca) {
        if (Pusty(m.Nazwa)) {
            l.Pominiete.append(Formatuj(rsPominietoMiejsce, {m.Id}));
            continue;
        }
        const QString typ = db.TekstZ(
            QStringLiteral("SELECT COALESCE(place_type, '') FROM place WHERE id = ?"), {ParamLiczba(m.Rodzic)});
        // The parent becomes the seat only when it is a settlement: a parish under village 12 gets
        // seat 12, one under another type of place gets none.
        const qint64 siedziba
            = (typ == QLatin1String("city") || typ == QLatin1String("town") || typ == QLatin1String("village"))
            ? m.Rodzic
            : 0;
        if (karty.Znajdz(m.Nazwa) == 0)
            karty.ZNazwy(m.Nazwa, siedziba, 0, l.ZMiejsc);
    }
    if (db.TabelaIstnieje(QStringLiteral("place_admin"))) {
        struct TStary {
            qint64 Id;
            QString Nazwa;
            qint64 Miejsce;
            qint32 Od;
            qint32 Do;
            QString Rodzaj;
        };
        QVector<TStary> stare;
        for (auto w = db.Wiersze(QStringLiteral("SELECT id, name, place_id, COALESCE(year_from, 0), "
                                                "COALESCE(year_to, 0), kind FROM place_admin ORDER BY place_id, id"));
             !w->KoniecWierszy; w->Dalej())
            stare.append({w->PoleNr(0).JakoLiczba64(), w->PoleNr(1).JakoTekst(), w->PoleNr(2).JakoLiczba64(),
                w->PoleNr(3).JakoLiczba(), w->PoleNr(4).JakoLiczba(), w->PoleNr(5).JakoTekst()});
        // A row of kind "parafia" becomes an extent of a card, made now if need be; other kinds
        // have no table here and are kept as text in the place's note.
        for (const TStary& s : stare) {
            if (s.Rodzaj == QLatin1String("parafia")) {
                if (Pusty(s.Nazwa)) {
                    l.Pominiete.append(Formatuj(rsPominietoWiersz, {s.Miejsce}));
                    continue;
                }
                const qint64 karta = karty.ZNazwy(s.Nazwa, 0, 0, l.ZRepozytoriow);
                TZasieg z;
                z.RokOd = s.Od;
                z.RokDo = s.Do;
                DodajZasieg(db, karta, s.Miejsce, z);
                ++l.Zasiegi;
            } else {
                QString tekst = Formatuj(rsPrzynaleznosc, {s.Rodzaj, s.Nazwa});
                // Brackets are added when at least one year is known, so a row without years does
                // not end in empty ones.
                if (s.Od >= 1 || s.Do >= 1) {
                    TZasieg z;
                    z.RokOd = s.Od;
                    z.RokDo = s.Do;
                    tekst += QStringLiteral(" (") + OpisLatZasiegu(z) + QLatin1Char(')');
                }
                // A blank note is replaced by the text, and a filled one gets it on a new line.
                // The text is bound twice because each branch of the CASE has its own placeholder.
                db.WykonajZ(QStringLiteral("UPDATE place SET note = CASE WHEN TRIM(COALESCE(note, '')) = '' THEN ? "
                                           "ELSE note || char(13) || char(10) || ? END WHERE id = ?"),
                    {ParamTekst(tekst), ParamTekst(tekst), ParamLiczba(s.Miejsce)});
                ++l.DoNotatek;
            }
        }
        // Emptied only after each row has become an extent, a note or an entry in Pominiete, so a
        // further run finds nothing to add twice. The nameless parish rows go too; the list with
        // their place numbers is what remains of them.
        db.Wykonaj(QStringLiteral("DELETE FROM place_admin"));
    }
    return l;
}
