/*
 * Lists the persons tied to a place or to places below it, each with a joined text of their events
 * there, a display name and life years. One query finds the events and is folded into one row per
 * person; a second, built on the same event search, adds the names and years. Both return rows in
 * ascending person id, and the fold and the later merge depend on that order. Only at the end is
 * the list put in name order for display.
 */
#include "places/KroMieszkancy.h"

#include "app/KroNapisy.h"
#include "core/KroDb.h"
#include "core/KroQuery.h"
#include "persons/KroFormyOsoby.h"

#include <QStringList>

#include <algorithm>

namespace {

const TNapis rsLataUr("kromieszkancy.rslataur", "ur. %d");
const TNapis rsLataZm("kromieszkancy.rslatazm", "zm. %d");

// A year of 0 or less counts as unknown: 1850 and 1901 give "1850-1901", 1850 and 0 give "ur.
// 1850", and two unknowns give an empty text.
QString Lata(qint32 ur, qint32 zm)
{
    if (ur > 0 && zm > 0)
        return QStringLiteral("%1-%2").arg(ur).arg(zm);
    if (ur > 0)
        return Formatuj(rsLataUr, {ur});
    if (zm > 0)
        return Formatuj(rsLataZm, {zm});
    return QString();
}

} // namespace

TMieszkancy Mieszkancy(TKroDb& db, qint64 idMiejsca)
{
    TMieszkancy wynik;
    if (idMiejsca < 1)
        return wynik;
    // The place and every place below it (UNION: a loop in the data ends it);
    // an event is there by its place or by an address of one of them. The
    // two ways are read apart, each by its index, and joined. A family
    // file of the first version has no addresses.
    const bool adresy = db.KolumnaIstnieje(QStringLiteral("event"), QStringLiteral("address_id"))
        && db.TabelaIstnieje(QStringLiteral("address"));
    // UNION in tu keeps an event once even when both its place and its address match. In zd an
    // event with a person gives that person a row, and a family event gives one to each partner of
    // the union.
    const QString zdarzenia = QStringLiteral(
        "WITH RECURSIVE pod(id) AS (SELECT ? UNION SELECT c.id FROM place c JOIN pod ON c.parent_id = pod.id), "
        "tu(id) AS (SELECT e.id FROM event e WHERE e.place_id IN (SELECT id FROM pod)%1), "
        "zd(osoba, typ, rok, klucz, nr) AS ("
        "SELECT e.person_id, e.event_type, e.date_y, e.date_sort, e.id FROM tu JOIN event e ON e.id = tu.id "
        "WHERE e.person_id IS NOT NULL "
        "UNION ALL SELECT u.person_id, e.event_type, e.date_y, e.date_sort, e.id FROM tu JOIN event e ON e.id = tu.id "
        "JOIN union_partner u ON u.union_id = e.union_id WHERE e.union_id IS NOT NULL) ")
                                  .arg(adresy ? QStringLiteral(" UNION SELECT e.id FROM address a JOIN event e ON "
                                                               "e.address_id = a.id WHERE a.place_id IN "
                                                               "(SELECT id FROM pod)")
                                              : QString());
    // Sorting by person first keeps each person's rows together for the fold. Within a person,
    // events without a sort key come last and equal keys follow the event id.
    const QString sql = zdarzenia
        + QStringLiteral("SELECT osoba, COALESCE(typ, ''), COALESCE(rok, 0) FROM zd "
                         "ORDER BY osoba, klucz IS NULL, klucz, nr");
    // The items of the person being folded: the same item (label and year)
    // appears once.
    QStringList pozycje;
    // Writes the gathered items into the last person, so it must run before the next one is
    // appended and once more after the loop. On the first row the list is still empty and nothing
    // is written.
    auto zamknij = [&] {
        if (!wynik.isEmpty())
            wynik.last().Zdarzenia = pozycje.join(QStringLiteral(", "));
        pozycje.clear();
    };
    for (auto w = db.Wiersze(sql, {ParamLiczba(idMiejsca)}); !w->KoniecWierszy; w->Dalej()) {
        const qint64 osoba = w->PoleNr(0).JakoLiczba64();
        if (wynik.isEmpty() || wynik.last().OsobaId != osoba) {
            zamknij();
            TMieszkaniec m;
            m.OsobaId = osoba;
            wynik.append(m);
        }
        QString pozycja = EtykietaZdarzenia(w->PoleNr(1).JakoTekst());
        const qint32 rok = w->PoleNr(2).JakoLiczba();
        if (rok > 0)
            pozycja += QLatin1Char(' ') + QString::number(rok);
        // Two baptism rows of 1850 leave one item, while the same label with another year stays
        // separate.
        if (!pozycje.contains(pozycja))
            pozycje.append(pozycja);
    }
    zamknij();
    // Names and life years of all of them in one query, in person order
    // like the rows.
    const QString osoby = zdarzenia
        + QStringLiteral(", os(id) AS (SELECT DISTINCT osoba FROM zd) "
                         "SELECT os.id, COALESCE(n.surname, ''), COALESCE(n.given1, ''), COALESCE(n.given2, ''), "
                         "COALESCE(n.maiden, ''), "
                         "(SELECT COALESCE(MIN(date_y), 0) FROM event WHERE person_id = os.id "
                         "AND event_type IN ('birth', 'baptism') AND date_y > 0), "
                         "(SELECT COALESCE(MIN(date_y), 0) FROM event WHERE person_id = os.id "
                         "AND event_type IN ('death', 'burial') AND date_y > 0) "
                         "FROM os LEFT JOIN person_name n ON n.id = ")
        + SqlNazwyDoPokazania(QStringLiteral("os.id")) + QStringLiteral(" ORDER BY os.id");
    int i = 0;
    for (auto w = db.Wiersze(osoby, {ParamLiczba(idMiejsca)}); !w->KoniecWierszy; w->Dalej()) {
        const qint64 osoba = w->PoleNr(0).JakoLiczba64();
        // Merge step: i only moves forward, so one pass pairs both lists. An id found in just one
        // of them is passed over.
        while (i < wynik.size() && wynik[i].OsobaId < osoba)
            ++i;
        if (i >= wynik.size())
            break;
        if (wynik[i].OsobaId != osoba)
            continue;
        TMieszkaniec& m = wynik[i];
        m.Osoba = NazwiskoImionaZCzesci(
            w->PoleNr(1).JakoTekst(), w->PoleNr(2).JakoTekst(), w->PoleNr(3).JakoTekst(), w->PoleNr(4).JakoTekst());
        // These are the person's earliest known years from events at any place, not just this one.
        m.Lata = Lata(w->PoleNr(5).JakoLiczba(), w->PoleNr(6).JakoLiczba());
    }
    // Must follow the merge, which needs id order; equal names keep that order.
    std::stable_sort(wynik.begin(), wynik.end(),
        [](const TMieszkaniec& a, const TMieszkaniec& b) { return a.Osoba.compare(b.Osoba, Qt::CaseInsensitive) < 0; });
    return wynik;
}
