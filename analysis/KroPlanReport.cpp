/*
 * Turns the stored research plans into a flat list of typed rows that the report output can
 * render. ZbudujRaportPlanow loads the plans and walks them once, writing title and subtitle, then
 * a heading from NaglowekMiejsca whenever the place changes, and under it the line from LiniaPlanu
 * with the plan's text. Grouping depends on the order in which WszystkiePlany returns the plans,
 * since nothing is sorted here.
 */
#include "analysis/KroPlanReport.h"

#include "app/KroNapisy.h"
#include "core/KroPlans.h"

#include <QDate>

namespace {

const TNapis rsPodtytulPlanu("kroplanreport.rspodtytulplanu", "Sporządzono %s   -   pozycji: %d");
const TNapis rsBrakPlanow("kroplanreport.rsbrakplanow", "Brak zapisanych planów poszukiwań.");
const TNapis rsAdresMiejsca("kroplanreport.rsadresmiejsca", "adres: %s");
const TNapis rsKontaktMiejsca("kroplanreport.rskontaktmiejsca", "kontakt: %s");
const TNapis rsBezMiejsca("kroplanreport.rsbezmiejsca", "Bez wskazanego miejsca");
const TNapis rsTerminPlanu("kroplanreport.rsterminplanu", "   termin: %s");
const TNapis rsPlanZrobiony("kroplanreport.rsplanzrobiony", "[zrobione] %s");
const TNapis rsUstalono("kroplanreport.rsustalono", "Ustalono: %s");

const QString kTrzySpacje = QStringLiteral("   ");

void NaglowekMiejsca(TKroDb& db, TWierszeRaportu& w, qint64 miejsceId)
{
    // An id below 1 means that no place was chosen; such plans share one plain heading and nothing
    // is loaded for them.
    if (miejsceId < 1) {
        DodajWiersz(w, 2, rsBezMiejsca);
        return;
    }
    const TMiejsceInfo m = WczytajMiejscePoszukiwan(db, miejsceId);
    DodajWiersz(w, 2, m.Nazwa + kTrzySpacje + QLatin1Char('(') + m.RodzajOpis + QLatin1Char(')'));
    if (!m.Adres.trimmed().isEmpty())
        DodajWiersz(w, 3, Formatuj(rsAdresMiejsca, {m.Adres}));
    // Contact and web address share one row. With both present it reads "kontakt: X", three
    // spaces, then the address; with the web address alone it stands without the "kontakt:" label,
    // and with neither no row is added.
    QString kontakt;
    if (!m.Kontakt.trimmed().isEmpty())
        kontakt = Formatuj(rsKontaktMiejsca, {m.Kontakt});
    if (!m.Www.trimmed().isEmpty())
        kontakt += (kontakt.isEmpty() ? QString() : kTrzySpacje) + m.Www;
    if (!kontakt.isEmpty())
        DodajWiersz(w, 3, kontakt);
    DodajZawiniete(w, 3, m.Notatka, 92);
}

QString LiniaPlanu(const TPlanInfo& p)
{
    QString t = p.Tytul;
    if (!p.Osoba.isEmpty())
        t += kTrzySpacje + QLatin1Char('[') + p.Osoba + QLatin1Char(']');
    // Priority 0 is left out of the line, so only plans with a raised priority carry the bracketed
    // label.
    if (p.Priorytet > 0)
        t += kTrzySpacje + QLatin1Char('(') + KroPlans::EtykietaWaznosci(p.Priorytet) + QLatin1Char(')');
    if (!p.Termin.isEmpty())
        t += Formatuj(rsTerminPlanu, {p.Termin});
    // The done mark goes around the finished line, ahead of the title: "[zrobione] Title
    // [person]   (priority)   termin: date", with the parts that are empty left out.
    return p.Zrobione ? Formatuj(rsPlanZrobiony, {t}) : t;
}

} // namespace

TWierszeRaportu ZbudujRaportPlanow(TKroDb& db, bool zZrobionymi)
{
    const TPlanyLista plany = WszystkiePlany(db, zZrobionymi);
    // Row kinds as used here: 0 title, 1 subtitle, 2 place heading, 3 place details, 4 plan line,
    // 5 text under a plan or the "no plans" notice, 6 blank row.
    TWierszeRaportu w;
    DodajWiersz(w, 0, DomyslnyTytulRaportu());
    DodajWiersz(w, 1,
        Formatuj(rsPodtytulPlanu, {QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy")), plany.size()}));
    if (plany.isEmpty()) {
        DodajWiersz(w, 6, QString());
        DodajWiersz(w, 5, rsBrakPlanow);
        return w;
    }
    for (qsizetype i = 0; i < plany.size(); ++i) {
        const TPlanInfo& p = plany.at(i);
        // Only neighbours are compared. For place ids 4, 4, 7 headings come before the first and
        // third plan, and a blank row before the third alone. If plans of one place were not
        // adjacent, its heading would be repeated.
        if (i == 0 || p.MiejsceId != plany.at(i - 1).MiejsceId) {
            if (i > 0)
                DodajWiersz(w, 6, QString());
            NaglowekMiejsca(db, w, p.MiejsceId);
        }
        DodajWiersz(w, 4, LiniaPlanu(p));
        DodajZawiniete(w, 5, p.Tresc, 86);
        // The findings are printed for done plans only; in an open plan the same field holds
        // working notes, which the report leaves out.
        if (p.Zrobione && !p.Wynik.trimmed().isEmpty())
            DodajZawiniete(w, 5, Formatuj(rsUstalono, {p.Wynik}), 86);
    }
    return w;
}
