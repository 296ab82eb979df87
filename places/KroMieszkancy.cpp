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

// The smallest year above 0 of the person's events of the two types.
qint32 RokZdarzen(TKroDb& db, qint64 osoba, const char* typ1, const char* typ2)
{
    auto w = db.Wiersze(QStringLiteral("SELECT COALESCE(MIN(date_y), 0) FROM event WHERE person_id = ? "
                                       "AND event_type IN (?, ?) AND date_y > 0"),
        {ParamLiczba(osoba), ParamTekst(QLatin1String(typ1)), ParamTekst(QLatin1String(typ2))});
    return w->KoniecWierszy ? 0 : w->PoleNr(0).JakoLiczba();
}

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
    // an event is there by its place or by an address of one of them.
    QString przyMiejscu = QStringLiteral("e.place_id IN (SELECT id FROM pod)");
    if (db.KolumnaIstnieje(QStringLiteral("event"), QStringLiteral("address_id"))
        && db.TabelaIstnieje(QStringLiteral("address")))
        przyMiejscu = QStringLiteral("(") + przyMiejscu
            + QStringLiteral(
                " OR e.address_id IN (SELECT a.id FROM address a WHERE a.place_id IN (SELECT id FROM pod)))");
    const QString sql = QStringLiteral(
        "WITH RECURSIVE pod(id) AS (SELECT ? UNION SELECT c.id FROM place c JOIN pod ON c.parent_id = pod.id), "
        "zd(osoba, typ, rok, klucz, nr) AS ("
        "SELECT e.person_id, e.event_type, e.date_y, e.date_sort, e.id FROM event e "
        "WHERE e.person_id IS NOT NULL AND %1 "
        "UNION ALL SELECT u.person_id, e.event_type, e.date_y, e.date_sort, e.id FROM event e "
        "JOIN union_partner u ON u.union_id = e.union_id WHERE e.union_id IS NOT NULL AND %1) "
        "SELECT osoba, COALESCE(typ, ''), COALESCE(rok, 0) FROM zd "
        "ORDER BY osoba, klucz IS NULL, klucz, nr")
                            .arg(przyMiejscu);
    // The items of the person being folded: the same item (label and year)
    // appears once.
    QStringList pozycje;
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
        if (!pozycje.contains(pozycja))
            pozycje.append(pozycja);
    }
    zamknij();
    for (TMieszkaniec& m : wynik) {
        m.Osoba = NazwiskoImiona(db, m.OsobaId);
        m.Lata = Lata(RokZdarzen(db, m.OsobaId, "birth", "baptism"), RokZdarzen(db, m.OsobaId, "death", "burial"));
    }
    std::stable_sort(wynik.begin(), wynik.end(),
        [](const TMieszkaniec& a, const TMieszkaniec& b) { return a.Osoba.compare(b.Osoba, Qt::CaseInsensitive) < 0; });
    return wynik;
}
