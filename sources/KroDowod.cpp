/*
 * Grades citations on a scale from 0 to 4 and derives the figures and texts about evidence from
 * that grade. SilaDowodu grades one citation, CzytajDowodFaktu and SilaDowoduFaktu take the
 * highest grade over an event, and PoliczUdokumentowanie sorts a person's events by it. Nothing is
 * kept between calls, so a caller that has changed citations has to ask again.
 */
#include "sources/KroDowod.h"

#include "app/KroJezyk.h"
#include "app/KroNapisy.h"
#include "core/KroDb.h"
#include "sources/KroFakt.h"
#include "sources/KroSources.h"

#include <QVector>

namespace {

const TNapis rsSilaWzorcowa("krodowod.rssilawzorcowa", "oryginał, wprost");
const TNapis rsSilaOryginal("krodowod.rssilaoryginal", "oryginał");
const TNapis rsSilaPochodna("krodowod.rssilapochodna", "odpis");
const TNapis rsSilaSlaba("krodowod.rssilaslaba", "słaby");
const TNapis rsSilaBrak("krodowod.rssilabrak", "brak źródła");
// By the strength 0 to 4 of the evidence.
const TNapis* const kSily[] = {&rsSilaBrak, &rsSilaSlaba, &rsSilaPochodna, &rsSilaOryginal, &rsSilaWzorcowa};
const TNapis rsOpisMillsa("krodowod.rsopismillsa", "źródło %s, informacja %s, dowód %s");
const TNapis rsBezMillsa("krodowod.rsbezmillsa", "bez klasyfikacji Millsa");
// Plural forms parted by "|", with the same four numbers in the same order in each, because
// OpisUdokumentowania passes one argument list whichever form is used.
const TNapis rsUdokumentowanie("krodowod.rsudokumentowanie",
    "Udokumentowanie: %d fakt - ze źródłem %d (z oryginału %d), bez źródła %d|Udokumentowanie: %d fakty - ze źródłem "
    "%d (z oryginału %d), bez źródła %d|Udokumentowanie: %d faktów - ze źródłem %d (z oryginału %d), bez źródła %d");

} // namespace

// The source class decides first and the confidence counts just when that class is none of the
// three known ones. Original with primary and direct gives 4, original with secondary gives 3, and
// no class with confidence 4 gives 3. The result is never 0, so a fact with any citation counts as
// having a source.
int SilaDowodu(const TCytowanieInfo& c)
{
    if (c.KlasaZrodla == QLatin1String("original"))
        return c.KlasaInformacji == QLatin1String("primary") && c.KlasaDowodu == QLatin1String("direct") ? 4 : 3;
    if (c.KlasaZrodla == QLatin1String("derivative"))
        return 2;
    if (c.KlasaZrodla == QLatin1String("authored"))
        return 1;
    if (c.Pewnosc == 4)
        return 3;
    if (c.Pewnosc == 3)
        return 2;
    return 1;
}

QString OpisSilyDowodu(int sila)
{
    // A strength outside 1 to 4 falls back to entry 0, which keeps the index within the table.
    return (sila >= 1 && sila <= 4 ? kSily[sila] : kSily[0])->Tekst();
}

QString OpisMillsa(const TCytowanieInfo& c)
{
    // One filled class is enough for the full sentence; the empty ones then go through their own
    // label functions.
    if (c.KlasaZrodla.isEmpty() && c.KlasaInformacji.isEmpty() && c.KlasaDowodu.isEmpty())
        return rsBezMillsa.Tekst();
    return Formatuj(rsOpisMillsa,
        {EtykietaKlasyZrodla(c.KlasaZrodla), EtykietaKlasyInformacji(c.KlasaInformacji),
            EtykietaKlasyDowodu(c.KlasaDowodu)});
}

TDowodFaktu CzytajDowodFaktu(TKroDb& db, const QString& katalogMagazynu, qint64 idZdarzenia)
{
    TDowodFaktu d;
    d.IdZdarzenia = idZdarzenia;
    d.Ocena = CzytajOceneFaktu(db, QStringLiteral("event"), idZdarzenia);
    if (idZdarzenia <= 0)
        return d;
    for (const TCytowanieInfo& c : CytowaniaObiektu(db, QStringLiteral("event"), idZdarzenia)) {
        TAktDowodu a;
        a.Cytowanie = c;
        a.Skany = MediaObiektu(db, katalogMagazynu, QStringLiteral("citation"), c.Id, 0);
        // The document's files stand in just when the citation has none of its own, and
        // SkanyDokumentu is set only if some were found, so the window can tell the two cases
        // apart.
        if (a.Skany.isEmpty() && c.ZrodloId > 0 && CzytajZrodlo(db, c.ZrodloId).Poziom == QLatin1String("dokument")) {
            a.Skany = MediaWlasneZrodla(db, katalogMagazynu, c.ZrodloId);
            a.SkanyDokumentu = !a.Skany.isEmpty();
        }
        a.Sila = SilaDowodu(c);
        d.NajwyzszaSila = qMax(d.NajwyzszaSila, a.Sila);
        d.Akty.append(a);
    }
    return d;
}

int LiczbaSkanowFaktu(TKroDb& db, qint64 idZdarzenia)
{
    // Both placeholders take the same event id. DISTINCT and the OR count a file once even if it
    // is linked to a citation and also belongs to the cited document. Document files count here
    // even where the citation has its own scans.
    return int(db.LiczbaZ(QStringLiteral("SELECT COUNT(DISTINCT m.id) FROM media m WHERE m.id IN ("
                                         "SELECT ml.media_id FROM media_link ml WHERE ml.target_type = 'citation' "
                                         "AND ml.target_id IN (SELECT c.id FROM citation c WHERE "
                                         "c.target_type = 'event' AND c.target_id = ?)) OR m.source_id IN ("
                                         "SELECT c.source_id FROM citation c JOIN source s ON s.id = c.source_id "
                                         "WHERE c.target_type = 'event' AND c.target_id = ? "
                                         "AND s.source_level = 'dokument')"),
        {ParamLiczba(idZdarzenia), ParamLiczba(idZdarzenia)}));
}

int SilaDowoduFaktu(TKroDb& db, qint64 idZdarzenia)
{
    int najwyzsza = 0;
    for (const TCytowanieInfo& c : CytowaniaObiektu(db, QStringLiteral("event"), idZdarzenia))
        najwyzsza = qMax(najwyzsza, SilaDowodu(c));
    return najwyzsza;
}

TUdokumentowanie PoliczUdokumentowanie(TKroDb& db, qint64 idOsoby)
{
    TUdokumentowanie u;
    if (idOsoby <= 0)
        return u;
    QVector<qint64> zdarzenia;
    // UNION drops repeated ids, so an event reached by both branches is one fact. The is_derived
    // condition belongs to the second branch alone.
    for (auto w = db.Wiersze(QStringLiteral("SELECT e.id AS id FROM v_zdarzenie e WHERE e.person_id = ? UNION "
                                            "SELECT e.id FROM v_zdarzenie e JOIN union_partner up ON "
                                            "up.union_id = e.union_id AND up.person_id = ? "
                                            "WHERE COALESCE(e.is_derived, 0) = 0"),
             {ParamLiczba(idOsoby), ParamLiczba(idOsoby)});
         !w->KoniecWierszy; w->Dalej())
        zdarzenia.append(w->PoleNr(0).JakoLiczba64());
    for (qint64 id : zdarzenia) {
        ++u.Faktow;
        const int s = SilaDowoduFaktu(db, id);
        // Strengths 4, 2 and 0 over three events give Faktow 3, ZeZrodlem 2 and ZOryginalu 1, and
        // the summary then shows 1 without a source.
        if (s > 0)
            ++u.ZeZrodlem;
        if (s > 2)
            ++u.ZOryginalu;
    }
    return u;
}

QString OpisUdokumentowania(const TUdokumentowanie& u)
{
    if (u.Faktow == 0)
        return QString();
    return FormatLiczbyZ(u.Faktow, rsUdokumentowanie, {u.Faktow, u.ZeZrodlem, u.ZOryginalu, u.Faktow - u.ZeZrodlem});
}
