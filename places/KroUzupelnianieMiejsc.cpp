/*
 * Fills gaps in the family's places from hits of the index files. For each place,
 * UzupelnijZeSpisow asks KandydaciDlaMiejsca for hits, takes the first one when it is marked
 * certain or lets a callback choose, and hands the choice to ZastosujPozycje. The search splits
 * the place's name into variants and narrows the hits by country and by the units of the period
 * found for year 0. Applying a hit writes straight to the database and reports in flags what
 * changed. The index side is reached through ListaSpisow, SzukajDokladnie and NazwyPozycji, the
 * family side through the TKroDb passed in.
 */
#include "places/KroUzupelnianieMiejsc.h"

#include "app/KroNapisy.h"
#include "core/KroAscii.h"
#include "core/KroDb.h"
#include "places/KroPanstwa.h"
#include "places/KroSpisMiejsc.h"

#include <QSet>

namespace {

const TNapis rsOkresZeSpisu("krouzupelnianiemiejsc.rsokreszespisu", "podział dzisiejszy ze spisu %s, stan na %s");
const TNapis rsWikidane("krouzupelnianiemiejsc.rswikidane", "Wikidane");

const QString kKodObozow = QStringLiteral("OBOZY");

// These codes double as coord_src values, so the batch can tell coordinates taken from an index
// from those that came from elsewhere.
bool ZrodloSpisu(const QString& zrodlo)
{
    return zrodlo == QLatin1String("prng") || zrodlo == QLatin1String("geonames")
        || zrodlo == QLatin1String("wikidata");
}

// The same three types that RangaRodzaju ranks below 3.
bool Osada(const QString& rodzaj)
{
    return rodzaj == QLatin1String("city") || rodzaj == QLatin1String("town") || rodzaj == QLatin1String("village");
}

// The comparison is exact, so the caller must pass the code in upper case.
bool SpisOtwarty(const QString& kod)
{
    for (const TSpis& s : ListaSpisow())
        if (s.Kraj == kod)
            return true;
    return false;
}

// The family place that becomes the parent: the first other place of
// exactly that name that is a locality and does not lie below the place
// (which would close a loop in the parent chain); 0 when none.
qint64 NadrzedneZNazwy(TKroDb& db, qint64 idMiejsca, const QString& nazwa)
{
    // The ids are read out first and checked afterwards; ORDER BY makes the lowest suitable id win
    // when several places share the name.
    QVector<qint64> kandydaci;
    for (auto w = db.Wiersze(QStringLiteral("SELECT id FROM place WHERE name = ? AND id <> ? "
                                            "AND place_type IN ('city', 'town', 'village') ORDER BY id"),
             {ParamTekst(nazwa), ParamLiczba(idMiejsca)});
         !w->KoniecWierszy; w->Dalej())
        kandydaci.append(w->PoleNr(0).JakoLiczba64());
    for (const qint64 id : kandydaci)
        if (!MiejsceWPoddrzewie(db, idMiejsca, id))
            return id;
    return 0;
}

} // namespace

// ---------------------------------------------------------------- one place

qint32 RokPodzialuDzis(TKroDb& db, const QString& kraj)
{
    // Poland has a fixed year; any other country gets the start year of the last period in its
    // ListaPanstw entry, so that list must run from oldest to newest. An unknown country, or one
    // without periods, gives 0.
    const QString kod = WielkieAscii(Przytnij(kraj));
    if (kod == QLatin1String("PL"))
        return 1999;
    for (const TPanstwo& p : ListaPanstw(&db))
        if (WielkieAscii(p.Kod) == kod && !p.Okresy.isEmpty())
            return p.Okresy.last().RokOd;
    return 0;
}

// Only builds the period from the hit and writes nothing; ZastosujPozycje decides whether it is
// stored.
TOkresPrzynaleznosci OkresZPozycji(TKroDb& db, const TPozycjaSpisu& pozycja)
{
    TOkresPrzynaleznosci o;
    o.RokOd = RokPodzialuDzis(db, pozycja.Kraj);
    o.RokDo = 0;
    o.KodPanstwa = WielkieAscii(pozycja.Kraj);
    o.Jednostka1 = pozycja.Jednostka1;
    o.Jednostka2 = pozycja.Jednostka2;
    o.Jednostka3 = pozycja.Jednostka3;
    QString zrodlo = QStringLiteral("GeoNames");
    if (pozycja.Zrodlo == QLatin1String("prng"))
        zrodlo = QStringLiteral("PRNG");
    else if (pozycja.Zrodlo == QLatin1String("wikidata"))
        zrodlo = rsWikidane;
    QString data;
    // The date is looked up by index code and not by Kraj: a camp hit may carry PL as its country
    // while its date belongs to the OBOZY index. When that index is not open, the date in the note
    // stays empty.
    const QString kod = KrajPozycji(pozycja);
    for (const TSpis& s : ListaSpisow())
        if (s.Kraj == kod)
            data = s.DataZrodla;
    o.Notatka = Formatuj(rsOkresZeSpisu, {zrodlo, data});
    return o;
}

// Completes one place from one hit. Each step has its own condition that the place still lacks the
// value, so applying the same hit again adds no second copy of a name and does not replace
// coordinates already there. An unknown place id returns a result with no flag set. Country code
// and external ids are written without setting a flag.
TWynikZastosowania ZastosujPozycje(TKroDb& db, qint64 idMiejsca, const TPozycjaSpisu& pozycja)
{
    TWynikZastosowania wynik;
    const TMiejsceSlownika m = WczytajMiejsce(db, idMiejsca);
    if (m.Id == 0)
        return wynik;
    const TKroParamy pId = {ParamLiczba(m.Id)};

    if (!m.MaWspolrzedne && pozycja.MaWspolrzedne) {
        // A source the program does not know counts as GeoNames, as everywhere else.
        const QString zrodlo = ZrodloSpisu(pozycja.Zrodlo) ? pozycja.Zrodlo : QStringLiteral("geonames");
        db.WykonajZ(QStringLiteral("UPDATE place SET lat = ?, lon = ?, coord_src = ?, updated_at = datetime('now') "
                                   "WHERE id = ?"),
            {ParamUlamek(pozycja.Lat), ParamUlamek(pozycja.Lon), ParamTekst(zrodlo), ParamLiczba(m.Id)});
        wynik.ZmienioneWspolrzedne = true;
    }
    if ((m.Rodzaj == QLatin1String("unknown") || Pusty(m.Rodzaj)) && !Pusty(pozycja.Rodzaj)) {
        db.WykonajZ(QStringLiteral("UPDATE place SET place_type = ? WHERE id = ?"),
            {ParamTekst(Przytnij(pozycja.Rodzaj)), ParamLiczba(m.Id)});
        wynik.ZmienionyRodzaj = true;
    }
    // The condition sits in the SQL, so a country already stored stays as it is.
    if (!Pusty(pozycja.Kraj))
        db.WykonajZ(QStringLiteral("UPDATE place SET country_iso = ? WHERE id = ? AND COALESCE(country_iso, '') = ''"),
            {ParamTekst(WielkieAscii(Przytnij(pozycja.Kraj))), ParamLiczba(m.Id)});
    // The source decides the column: a PRNG identifier goes into teryt as text, any other only
    // into geonames_id and only as a positive number. A text such as Q123 fails toLongLong and is
    // skipped.
    if (pozycja.Zrodlo == QLatin1String("prng")) {
        if (!Pusty(pozycja.IdZewnetrzne))
            db.WykonajZ(QStringLiteral("UPDATE place SET teryt = ? WHERE id = ? AND COALESCE(TRIM(teryt), '') = ''"),
                {ParamTekst(Przytnij(pozycja.IdZewnetrzne)), ParamLiczba(m.Id)});
    } else {
        bool ok = false;
        const qint64 geonames = Przytnij(pozycja.IdZewnetrzne).toLongLong(&ok);
        if (ok && geonames > 0)
            db.WykonajZ(QStringLiteral("UPDATE place SET geonames_id = ? WHERE id = ? AND geonames_id IS NULL"),
                {ParamLiczba(geonames), ParamLiczba(m.Id)});
    }

    const TOkresPrzynaleznosci okres = OkresZPozycji(db, pozycja);
    wynik.ZmienionyPodzial = ZapewnijOkresBiezacy(db, m.Id, okres);
    // When ZapewnijOkresBiezacy reports no change, the period found for year 0 may still have
    // blank fields that the hit can fill.
    if (!wynik.ZmienionyPodzial) {
        const TOkresPrzynaleznosci biezacy = PrzynaleznoscWRoku(db, m.Id, 0);
        // Only the place's own period is completed, never one it inherits.
        const bool wlasny = biezacy.Id > 0
            && db.LiczbaZ(QStringLiteral("SELECT COUNT(*) FROM place_jurisdiction WHERE id = ? AND place_id = ?"),
                   {ParamLiczba(biezacy.Id), ParamLiczba(m.Id)})
                > 0;
        auto braknie = [](const QString& nasze, const QString& ze) { return Pusty(nasze) && !Pusty(ze); };
        const bool jestCoUzupelnic = braknie(biezacy.KodPanstwa, okres.KodPanstwa)
            || braknie(biezacy.Jednostka1, okres.Jednostka1) || braknie(biezacy.Jednostka2, okres.Jednostka2)
            || braknie(biezacy.Jednostka3, okres.Jednostka3);
        // Units of two countries must not mix in one period. If the period says PL with a blank
        // unit3, a PL hit may fill unit3, while a hit from DE leaves the whole period alone.
        const bool tenSamKraj
            = Pusty(biezacy.KodPanstwa) || RowneAscii(Przytnij(biezacy.KodPanstwa), Przytnij(okres.KodPanstwa));
        if (wlasny && jestCoUzupelnic && tenSamKraj) {
            // NULLIF turns a blank column into NULL, so COALESCE takes the index value only there;
            // a filled column keeps its trimmed text. Where both sides are blank the column
            // becomes NULL.
            db.WykonajZ(QStringLiteral("UPDATE place_jurisdiction SET "
                                       "state_code = COALESCE(NULLIF(TRIM(state_code), ''), ?), "
                                       "unit1 = COALESCE(NULLIF(TRIM(unit1), ''), ?), "
                                       "unit2 = COALESCE(NULLIF(TRIM(unit2), ''), ?), "
                                       "unit3 = COALESCE(NULLIF(TRIM(unit3), ''), ?) WHERE id = ?"),
                {ParamTekstPola(okres.KodPanstwa), ParamTekstPola(okres.Jednostka1),
                    ParamTekstPola(okres.Jednostka2), ParamTekstPola(okres.Jednostka3), ParamLiczba(biezacy.Id)});
            wynik.ZmienionyPodzial = true;
        }
    }

    // Holds the names already stored and grows with each insert, so a name the index lists twice,
    // for example in two languages, is added once. The comparison is exact, including case.
    QSet<QString> sa;
    for (auto w = db.Wiersze(QStringLiteral("SELECT name FROM place_name WHERE place_id = ?"), pId); !w->KoniecWierszy;
         w->Dalej())
        sa.insert(w->PoleNr(0).JakoTekst());
    for (const TNazwaSpisu& n : NazwyPozycji(pozycja)) {
        if (Pusty(n.Nazwa) || n.Nazwa == m.Nazwa || sa.contains(n.Nazwa))
            continue;
        db.WykonajZ(
            QStringLiteral("INSERT INTO place_name(place_id, name, lang, is_primary, note) VALUES (?, ?, ?, 0, ?)"),
            {ParamLiczba(m.Id), ParamTekst(n.Nazwa), ParamTekstLubNull(n.Jezyk),
                ParamTekst(UwagaNazwySpisu(n.Rodzaj))});
        sa.insert(n.Nazwa);
        ++wynik.DodaneNazwy;
    }

    // A parent already set is kept; otherwise the link is made only to a place the family already
    // has, and no new place is created for it.
    if (m.NadrzedneId == 0 && !Pusty(pozycja.Nadrzedne)) {
        const qint64 rodzic = NadrzedneZNazwy(db, m.Id, pozycja.Nadrzedne);
        if (rodzic > 0) {
            db.WykonajZ(QStringLiteral("UPDATE place SET parent_id = ? WHERE id = ?"),
                {ParamLiczba(rodzic), ParamLiczba(m.Id)});
            wynik.ZmienioneNadrzedne = true;
        }
    }
    return wynik;
}

// ---------------------------------------------------------------- candidates and the batch

QStringList RozbierzNazweMiejsca(const QString& nazwa, QString& wNawiasie)
{
    wNawiasie.clear();
    QString reszta = nazwa;
    const qsizetype nawias = reszta.indexOf(QLatin1Char('('));
    if (nawias >= 0) {
        const qsizetype koniec = reszta.indexOf(QLatin1Char(')'), nawias + 1);
        if (koniec > nawias)
            wNawiasie = Przytnij(reszta.mid(nawias + 1, koniec - nawias - 1));
        reszta = reszta.left(nawias);
    }
    const qsizetype przecinek = reszta.indexOf(QLatin1Char(','));
    if (przecinek >= 0)
        reszta = reszta.left(przecinek);
    QStringList warianty;
    for (const QString& w : reszta.split(QLatin1Char('/'))) {
        const QString t = Przytnij(w);
        if (!t.isEmpty())
            warianty.append(t);
    }
    return warianty;
}

// All three levels must pass JednostkaZgodna, which gets the place's unit first and the index's
// unit second.
bool PodzialZgodny(const TPozycjaSpisu& pozycja, const TOkresPrzynaleznosci& okres)
{
    return JednostkaZgodna(okres.Jednostka1, pozycja.Jednostka1)
        && JednostkaZgodna(okres.Jednostka2, pozycja.Jednostka2)
        && JednostkaZgodna(okres.Jednostka3, pozycja.Jednostka3);
}

// An entry id is unique only within its index, so the key pairs it with the index code. Hits
// already in the list keep their positions, and new ones follow in their given order.
void DodajBezPowtorzen(TPozycjeSpisu& lista, const TPozycjeSpisu& wiecej)
{
    QSet<QPair<QString, qint64>> sa;
    for (const TPozycjaSpisu& p : std::as_const(lista))
        sa.insert({KrajPozycji(p), p.Id});
    for (const TPozycjaSpisu& p : wiecej) {
        const QPair<QString, qint64> klucz = {KrajPozycji(p), p.Id};
        if (sa.contains(klucz))
            continue;
        sa.insert(klucz);
        lista.append(p);
    }
}

// Tests the index code, because Kraj of a camp hit may be an ordinary country.
TPozycjeSpisu BezObozow(const TPozycjeSpisu& pozycje)
{
    TPozycjeSpisu wynik;
    for (const TPozycjaSpisu& p : pozycje)
        if (KrajPozycji(p) != kKodObozow)
            wynik.append(p);
    return wynik;
}

// Returns the hits for a place and sets pewny only when one of them can be taken without asking;
// that hit is then first in the list, which UzupelnijZeSpisow relies on.
TPozycjeSpisu KandydaciDlaMiejsca(TKroDb& db, qint64 idMiejsca, bool& pewny)
{
    pewny = false;
    const TMiejsceSlownika m = WczytajMiejsce(db, idMiejsca);
    if (m.Id == 0)
        return {};
    QString wNawiasie;
    const QStringList warianty = RozbierzNazweMiejsca(m.Nazwa, wNawiasie);

    QString kraj = WielkieAscii(Przytnij(m.KodKraju));
    // A country named in the brackets outranks the stored code, but only if it resolves to a
    // two-letter code.
    if (!wNawiasie.isEmpty()) {
        const QString kod = KodPanstwaZNazwy(&db, wNawiasie);
        if (kod.size() == 2)
            kraj = WielkieAscii(kod);
    }
    // With no index open for that country the code is dropped, so the search covers all open
    // indexes instead of finding nothing.
    if (!kraj.isEmpty() && !SpisOtwarty(kraj))
        kraj.clear();

    bool oboz = false;
    // Without the camps index even a place of type camp goes through the ordinary search below.
    if (SpisOtwarty(kKodObozow)) {
        oboz = m.Rodzaj == QLatin1String("camp");
        for (const QString& w : warianty)
            oboz = oboz || !KluczObozu(w).isEmpty() || ZaczynaSieOdObozu(w);
    }

    TPozycjeSpisu trafienia;
    if (oboz) {
        for (const QString& w : warianty) {
            DodajBezPowtorzen(trafienia, SzukajDokladnie(w, kKodObozow));
            // Searching also by the key from KluczObozu can find the same camp twice, which
            // DodajBezPowtorzen removes.
            const QString rdzen = KluczObozu(w);
            if (!rdzen.isEmpty())
                DodajBezPowtorzen(trafienia, SzukajDokladnie(rdzen, kKodObozow));
        }
    } else {
        for (const QString& w : warianty)
            DodajBezPowtorzen(trafienia, BezObozow(SzukajDokladnie(w, kraj)));
        // The place may lie in another country than the one recorded, so an empty result is
        // retried over every index.
        if (trafienia.isEmpty() && !kraj.isEmpty())
            for (const QString& w : warianty)
                DodajBezPowtorzen(trafienia, BezObozow(SzukajDokladnie(w, QString())));
    }

    TPozycjeSpisu zgodne = trafienia;
    const TOkresPrzynaleznosci okres = PrzynaleznoscWRoku(db, m.Id, 0);
    // A place without such a period has nothing to compare, so all hits count as agreeing.
    if (okres.Id != 0) {
        zgodne.clear();
        for (const TPozycjaSpisu& p : std::as_const(trafienia))
            if ((Pusty(okres.KodPanstwa) || RowneAscii(Przytnij(okres.KodPanstwa), Przytnij(p.Kraj)))
                && PodzialZgodny(p, okres))
                zgodne.append(p);
    }
    // When no hit agrees with the period, all of them are returned with pewny still false, so the
    // choice is left to the caller.
    if (zgodne.isEmpty())
        return trafienia;
    if (zgodne.size() == 1) {
        pewny = true;
        return zgodne;
    }
    // Among several agreeing hits, a single city, town or village beats the lesser kinds, provided
    // the place has no parent and is itself unknown or a settlement. With ranks 3, 2, 3, osad is 1
    // and the hit at index 1 moves to the front; with 2, 2, 3 the result stays uncertain.
    if (m.NadrzedneId == 0 && (m.Rodzaj == QLatin1String("unknown") || Osada(m.Rodzaj))) {
        qsizetype jedyna = -1;
        int osad = 0;
        for (qsizetype i = 0; i < zgodne.size(); ++i)
            if (RangaRodzaju(zgodne.at(i).Rodzaj) < 3) {
                ++osad;
                jedyna = i;
            }
        if (osad == 1) {
            zgodne.move(jedyna, 0);
            pewny = true;
        }
    }
    return zgodne;
}

// Runs over the places one by one and counts the outcomes. Without a callback, uncertain places
// are counted as skipped and only certain hits are applied.
TUzupelnienieArchiwum UzupelnijZeSpisow(TKroDb& db, const TWyborZeSpisu& wybor)
{
    TUzupelnienieArchiwum wynik;
    // The places not yet matched with the index: without coordinates, or
    // with coordinates of their own and neither a TERYT code nor a GeoNames id.
    TMiejscaSlownika doSprawdzenia;
    for (const TMiejsceSlownika& m : ListaMiejsc(db, QString(), false, false)) {
        if (m.Rodzaj == QLatin1String("address") || m.Rodzaj == QLatin1String("building")
            || m.Rodzaj == QLatin1String("cemetery") || m.Rodzaj == QLatin1String("parish"))
            continue;
        // Coordinates applied from a hit store an index source in coord_src, so such a place is
        // not picked again on the next run.
        if (!m.MaWspolrzedne || (!ZrodloSpisu(m.ZrodloWspolrzednych) && Pusty(m.Teryt) && m.GeonamesId == 0))
            doSprawdzenia.append(m);
    }
    for (qsizetype i = 0; i < doSprawdzenia.size(); ++i) {
        const TMiejsceSlownika& m = doSprawdzenia.at(i);
        ++wynik.Sprawdzone;
        bool pewny = false;
        const TPozycjeSpisu kandydaci = KandydaciDlaMiejsca(db, m.Id, pewny);
        TPozycjaSpisu wybrana;
        if (kandydaci.isEmpty()) {
            ++wynik.BezTrafienia;
            wynik.Nieznalezione.append(m.Nazwa);
            continue;
        }
        if (pewny) {
            wybrana = kandydaci.first();
            ++wynik.Samodzielnie;
        } else if (!wybor) {
            ++wynik.Pominiete;
            continue;
        } else {
            // The third argument is the number of places still to come: with 5 places and i = 1 it
            // is 3. The callback returns 0 after filling wybrana, 2 to stop the batch, and
            // anything else to skip the place.
            const qint32 decyzja = wybor(m, kandydaci, qint32(doSprawdzenia.size() - i - 1), wybrana);
            if (decyzja == 2) {
                // Places applied before the stop keep their changes, and the current one is
                // already counted in Sprawdzone.
                wynik.Przerwane = true;
                break;
            }
            if (decyzja != 0) {
                ++wynik.Pominiete;
                continue;
            }
            ++wynik.Wskazane;
        }
        // A chosen hit may bring nothing new, so Uzupelnione can be lower than Samodzielnie and
        // Wskazane together.
        if (ZastosujPozycje(db, m.Id, wybrana).Zmienione())
            ++wynik.Uzupelnione;
    }
    return wynik;
}
