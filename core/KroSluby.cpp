/*
 * Keeps the marriage events of a union consistent with each other: a general 'marriage' event,
 * events of a detailed kind such as 'marriage_civ', and a derived general one (is_derived = 1)
 * that mirrors the earliest detailed one. UporzadkujSluby runs three passes inside one WBloku
 * call: kinds named in descriptions become event types, each union with detailed events is then
 * settled, and derived rows left without a detailed event are deleted. The order counts, since the
 * first pass can create the detailed events that the second one looks for. The table in
 * RodzajeSlubow feeds both the SQL lists and the recognition of descriptions.
 */
#include "core/KroSluby.h"

#include "core/KroAscii.h"
#include "core/KroDb.h"
#include "core/KroLitery.h"

#include <QStringList>

namespace {

// The date and place columns a derived marriage copies from its detailed one.
const QStringList kKolumnyKopii = {
    QStringLiteral("date_y"),
    QStringLiteral("date_m"),
    QStringLiteral("date_d"),
    QStringLiteral("date_qual"),
    QStringLiteral("date_y2"),
    QStringLiteral("date_m2"),
    QStringLiteral("date_d2"),
    QStringLiteral("date_cal"),
    QStringLiteral("date_dual"),
    QStringLiteral("date_sort"),
    QStringLiteral("date_text"),
    QStringLiteral("place_id"),
    QStringLiteral("place_text"),
};

// Reads the first column of the whole result into a list, so the callers can update or delete rows
// of the same table while they walk the ids, with no query still open on it.
QList<qint64> Identyfikatory(TKroDb& db, const QString& sql, const TKroParamy& p = {})
{
    QList<qint64> wynik;
    for (auto z = db.Zapytanie(sql, p); !z->KoniecWierszy; z->Dalej())
        wynik.append(z->PoleNr(0).JakoLiczba64());
    return wynik;
}

// Merges the general marriage g into the detailed marriage k of the same union.
void ScalSlub(TKroDb& db, qint64 g, qint64 k)
{
    // Whatever points at g must move to k before g is deleted at the end. The target_type
    // condition is needed because the same target_id under another type means a different record.
    for (const char* tabela : {"citation", "media_link", "todo"})
        if (db.TabelaIstnieje(QLatin1String(tabela)))
            db.WykonajZ(QStringLiteral("UPDATE %1 SET target_id = ? WHERE target_type = 'event' AND target_id = ?")
                            .arg(QLatin1String(tabela)),
                {ParamLiczba(k), ParamLiczba(g)});
    db.WykonajZ(
        QStringLiteral("UPDATE event_role SET event_id = ? WHERE event_id = ?"), {ParamLiczba(k), ParamLiczba(g)});

    auto kz = db.Zapytanie(
        QStringLiteral("SELECT place_id, place_text, description, note, age_text FROM event WHERE id = ?"),
        {ParamLiczba(k)});
    auto gz = db.Zapytanie(
        QStringLiteral("SELECT place_id, place_text, description, note, age_text FROM event WHERE id = ?"),
        {ParamLiczba(g)});
    if (!kz->KoniecWierszy && !gz->KoniecWierszy) {
        // The place counts as missing only when k has neither an id nor a text. Both columns are
        // then taken from g together, so k never ends up with the id of one place and the text of
        // another.
        const bool bezMiejsca = kz->PoleNr(0).CzyNull() && Pusty(kz->PoleNr(1).JakoTekst());
        const bool opis = Pusty(kz->PoleNr(2).JakoTekst());
        const bool notatka = Pusty(kz->PoleNr(3).JakoTekst());
        const bool wiek = Pusty(kz->PoleNr(4).JakoTekst());
        // The flags hold all that is needed from the two rows, so both queries are released before
        // the updates write to the table they read.
        kz.reset();
        gz.reset();
        if (bezMiejsca)
            db.WykonajZ(QStringLiteral("UPDATE event SET place_id = (SELECT g.place_id FROM event g WHERE g.id = ?), "
                                       "place_text = (SELECT g.place_text FROM event g WHERE g.id = ?) WHERE id = ?"),
                {ParamLiczba(g), ParamLiczba(g), ParamLiczba(k)});
        // Only the fields empty in k are filled from g; a text k already has wins.
        const QList<QPair<bool, QString>> pola = {{opis, QStringLiteral("description")},
            {notatka, QStringLiteral("note")}, {wiek, QStringLiteral("age_text")}};
        for (const auto& p : pola)
            if (p.first)
                db.WykonajZ(
                    QStringLiteral("UPDATE event SET %1 = (SELECT g.%1 FROM event g WHERE g.id = ?) WHERE id = ?")
                        .arg(p.second),
                    {ParamLiczba(g), ParamLiczba(k)});
    }
    // Last, because the subselects above still read the row of g.
    db.WykonajZ(QStringLiteral("DELETE FROM event WHERE id = ?"), {ParamLiczba(g)});
}

// The pass over one union that has detailed marriage events.
qint32 UporzadkujZwiazek(TKroDb& db, qint64 u)
{
    // Counts the corrections made, not the rows: a DELETE below that removes several derived rows
    // adds one.
    qint32 zmiany = 0;
    const QString szczegolowe = ListaKodowSlubowSzczegolowych();

    // 1. A general marriage on the date of a detailed one is the same wedding.
    const QList<qint64> ogolne = Identyfikatory(db,
        QStringLiteral(
            "SELECT id FROM event WHERE union_id = ? AND event_type = 'marriage' AND is_derived = 0 ORDER BY id"),
        {ParamLiczba(u)});
    for (qint64 g : ogolne) {
        // IS also matches NULL with NULL, so an undated general marriage merges into an undated
        // detailed one. With several detailed events on the same date the lowest id takes the
        // merge.
        const qint64 k = db.LiczbaZ(
            QStringLiteral(
                "SELECT k.id FROM event k, event g WHERE g.id = ? AND k.union_id = ? AND k.event_type IN (%1) "
                "AND k.date_sort IS g.date_sort ORDER BY k.id LIMIT 1")
                .arg(szczegolowe),
            {ParamLiczba(g), ParamLiczba(u)});
        if (k > 0) {
            ScalSlub(db, g, k);
            ++zmiany;
        }
    }

    // 2. A general marriage of the user's own: no derived one beside it.
    if (db.LiczbaZ(QStringLiteral(
                       "SELECT COUNT(*) FROM event WHERE union_id = ? AND event_type = 'marriage' AND is_derived = 0"),
            {ParamLiczba(u)})
        > 0) {
        // Reached when a general marriage matched no detailed date, for example sort values 300
        // against 200. It stands for the union itself, so derived rows go, and the return below
        // keeps step 3 from making a new one.
        if (db.LiczbaZ(
                QStringLiteral("SELECT COUNT(*) FROM event WHERE union_id = ? AND is_derived = 1"), {ParamLiczba(u)})
            > 0) {
            db.WykonajZ(QStringLiteral("DELETE FROM event WHERE union_id = ? AND is_derived = 1"), {ParamLiczba(u)});
            ++zmiany;
        }
        return zmiany;
    }

    // 3. The derived marriage follows the earliest detailed one.
    const qint64 k = db.LiczbaZ(QStringLiteral("SELECT id FROM event WHERE union_id = ? AND event_type IN (%1) "
                                               "ORDER BY date_sort IS NULL, date_sort, id LIMIT 1")
                                    .arg(szczegolowe),
        {ParamLiczba(u)});
    // The sort puts undated events behind dated ones, and the id settles ties: sort values NULL,
    // 300 and 200 give the event with 200. An undated event is followed only when the union has no
    // dated one.
    if (k <= 0)
        return zmiany;
    const QString kolumny = kKolumnyKopii.join(QStringLiteral(", "));
    const QList<qint64> pochodne = Identyfikatory(
        db, QStringLiteral("SELECT id FROM event WHERE union_id = ? AND is_derived = 1 ORDER BY id"), {ParamLiczba(u)});
    if (pochodne.isEmpty()) {
        // The same column list serves the INSERT and the SELECT, so the values line up. The new
        // row gets its own uuid and takes its union from k.
        db.WykonajZ(QStringLiteral("INSERT INTO event (uuid, event_type, scope, union_id, is_derived, %1) "
                                   "SELECT ?, 'marriage', 'union', union_id, 1, %1 FROM event WHERE id = ?")
                        .arg(kolumny),
            {ParamTekst(NowyId()), ParamLiczba(k)});
        return zmiany + 1;
    }
    // The lowest id survives as the derived marriage; surplus ones are removed.
    const qint64 d = pochodne.first();
    if (pochodne.size() > 1) {
        db.WykonajZ(QStringLiteral("DELETE FROM event WHERE union_id = ? AND is_derived = 1 AND id <> ?"),
            {ParamLiczba(u), ParamLiczba(d)});
        ++zmiany;
    }
    // IS NOT treats two NULLs as equal and NULL against a value as different; with <> the latter
    // would give NULL and the change would be missed.
    QStringList rozne, przypisania;
    for (const QString& c : kKolumnyKopii) {
        rozne.append(QStringLiteral("d.%1 IS NOT k.%1").arg(c));
        przypisania.append(QStringLiteral("%1 = (SELECT k.%1 FROM event k WHERE k.id = ?)").arg(c));
    }
    // Comparing first means that a repeated run over settled data writes nothing, leaves
    // updated_at alone and adds nothing to the count.
    const bool inny = db.LiczbaZ(QStringLiteral("SELECT COUNT(*) FROM event d, event k WHERE d.id = ? AND k.id = ? "
                                                "AND (d.event_type IS NOT 'marriage' OR %1)")
                                     .arg(rozne.join(QStringLiteral(" OR "))),
                          {ParamLiczba(d), ParamLiczba(k)})
        > 0;
    if (inny) {
        // One k for each copied column, then d for the WHERE: 13 columns make 14 parameters, in
        // the order of the placeholders.
        TKroParamy p;
        for (int i = 0; i < kKolumnyKopii.size(); ++i)
            p.append(ParamLiczba(k));
        p.append(ParamLiczba(d));
        db.WykonajZ(
            QStringLiteral("UPDATE event SET event_type = 'marriage', %1, updated_at = datetime('now') WHERE id = ?")
                .arg(przypisania.join(QStringLiteral(", "))),
            p);
        ++zmiany;
    }
    return zmiany;
}

} // namespace

// Each entry holds the event type and its synonyms, separated by '|'. The codes are put between
// apostrophes in SQL without escaping, so they must not contain one. A synonym has to be written
// in the form that RodzajSlubuZOpisu compares: lower case, without a closing dot or a leading
// "ślub ".
const QVector<TRodzajSlubu>& RodzajeSlubow()
{
    static const QVector<TRodzajSlubu> rodzaje = {
        {QStringLiteral("marriage_civ"), QStringLiteral("cywilny|civil|civil marriage")},
        {QStringLiteral("marriage_rel"),
            QStringLiteral("kościelny|koscielny|wyznaniowy|religious|church|religious marriage|church marriage")},
        {QStringLiteral("marriage_concordat"), QStringLiteral("konkordatowy|concordat|concordat marriage")},
        {QStringLiteral("marriage_ecumenical"), QStringLiteral("ekumeniczny|ecumenical|ecumenical marriage")},
        {QStringLiteral("marriage_unilateral"), QStringLiteral("jednostronny|unilateral|unilateral marriage")},
        {QStringLiteral("marriage_humanist"), QStringLiteral("humanistyczny|humanist|humanist marriage")},
        {QStringLiteral("marriage_symbolic"), QStringLiteral("symboliczny|symbolic|symbolic marriage")},
    };
    return rodzaje;
}

bool CzySlubSzczegolowy(const QString& kod)
{
    for (const TRodzajSlubu& r : RodzajeSlubow())
        if (r.Kod == kod)
            return true;
    return false;
}

bool CzySlub(const QString& kod)
{
    return kod == QLatin1String("marriage") || CzySlubSzczegolowy(kod);
}

// Gives the codes quoted for an SQL IN (...), as in 'marriage_civ', 'marriage_rel' and so on; the
// general 'marriage' is left out.
QString ListaKodowSlubowSzczegolowych()
{
    QStringList kody;
    for (const TRodzajSlubu& r : RodzajeSlubow())
        kody.append(QLatin1Char('\'') + r.Kod + QLatin1Char('\''));
    return kody.join(QStringLiteral(", "));
}

QString ListaKodowSlubow()
{
    return QStringLiteral("'marriage', ") + ListaKodowSlubowSzczegolowych();
}

// Recognises a kind only when the whole description names it. "ślub kościelny." loses the dot,
// then the first five characters, and "kościelny" gives marriage_rel. "ślub cywilny w kościele"
// matches no synonym and gives an empty string, so further details in a description are not
// mistaken for a bare kind.
QString RodzajSlubuZOpisu(const QString& opis)
{
    QString t = MaleLitery(opis.trimmed()).trimmed();
    while (t.endsWith(QLatin1Char('.')))
        t.chop(1);
    t = t.trimmed();
    // Both spellings are five characters long with the space. The word alone has no space after
    // trimming, so it stays and matches no synonym.
    if (t.startsWith(QStringLiteral("ślub ")) || t.startsWith(QLatin1String("slub ")))
        t = t.mid(5).trimmed();
    if (t.isEmpty())
        return QString();
    for (const TRodzajSlubu& r : RodzajeSlubow())
        for (const QString& s : r.Synonimy.split(QLatin1Char('|')))
            if (s == t)
                return r.Kod;
    return QString();
}

// Settles one union, or every union when zwiazekId is 0 or less, and returns the number of
// changes.
qint32 UporzadkujSluby(TKroDb& db, qint64 zwiazekId)
{
    // Every pass below relies on this column; a database without it is left untouched.
    if (!db.KolumnaIstnieje(QStringLiteral("event"), QStringLiteral("is_derived")))
        return 0;
    const QString warunek = zwiazekId > 0 ? QStringLiteral(" AND union_id = %1").arg(zwiazekId) : QString();
    qint32 zmiany = 0;
    WBloku(db, [&] {
        // 1. Kinds named in descriptions.
        QList<QPair<qint64, QString>> doZmiany;
        for (auto z = db.Zapytanie(QStringLiteral("SELECT id, event_type, description FROM event WHERE is_derived = 0 "
                                                  "AND union_id > 0 AND event_type IN (%1) "
                                                  "AND TRIM(COALESCE(description, '')) <> ''%2")
                                       .arg(ListaKodowSlubow(), warunek));
             !z->KoniecWierszy; z->Dalej()) {
            const QString typ = z->PoleNr(1).JakoTekst();
            const QString rodzaj = RodzajSlubuZOpisu(z->PoleNr(2).JakoTekst());
            // A general marriage takes the kind named. A detailed one only loses a description
            // that repeats its own type: marriage_civ described as "kościelny" keeps both.
            if (!rodzaj.isEmpty() && (typ == QLatin1String("marriage") || typ == rodzaj))
                doZmiany.append({z->PoleNr(0).JakoLiczba64(), rodzaj});
        }
        // The updates wait until the query above has ended, as they change the columns it filters
        // on. Clearing the description loses nothing, since the type now says the same.
        for (const auto& r : doZmiany) {
            db.WykonajZ(
                QStringLiteral("UPDATE event SET event_type = ?, description = NULL, updated_at = datetime('now') "
                               "WHERE id = ?"),
                {ParamTekst(r.second), ParamLiczba(r.first)});
            ++zmiany;
        }

        // 2. Every union with detailed events.
        const QList<qint64> zwiazki = Identyfikatory(db,
            QStringLiteral("SELECT DISTINCT union_id FROM event WHERE union_id IS NOT NULL AND event_type IN (%1)%2 "
                           "ORDER BY union_id")
                .arg(ListaKodowSlubowSzczegolowych(), warunek));
        for (qint64 u : zwiazki)
            zmiany += UporzadkujZwiazek(db, u);

        // 3. Derived events whose detailed events are gone.
        const QString sieroty
            = QStringLiteral("union_id > 0 AND is_derived = 1%1 AND NOT EXISTS (SELECT 1 FROM event s "
                             "WHERE s.union_id = event.union_id AND s.event_type IN (%2))")
                  .arg(warunek, ListaKodowSlubowSzczegolowych());
        // A derived row has the type 'marriage', which is not in the detailed list, so it cannot
        // count as its own source. Here each deleted row counts as a change.
        const qint64 ile = db.Liczba(QStringLiteral("SELECT COUNT(*) FROM event WHERE ") + sieroty);
        if (ile > 0) {
            db.Wykonaj(QStringLiteral("DELETE FROM event WHERE ") + sieroty);
            zmiany += qint32(ile);
        }
    });
    return zmiany;
}

// Settles the unions in which the person is a partner, each by its own UporzadkujSluby call, and
// adds up their changes.
qint32 UporzadkujSlubyOsoby(TKroDb& db, qint64 osobaId)
{
    if (osobaId < 1)
        return 0;
    const QList<qint64> zwiazki = Identyfikatory(
        db, QStringLiteral("SELECT DISTINCT union_id FROM union_partner WHERE person_id = ?"), {ParamLiczba(osobaId)});
    qint32 suma = 0;
    // A partner row without a union reads as 0, which would mean every union.
    for (qint64 u : zwiazki)
        if (u > 0)
            suma += UporzadkujSluby(db, u);
    return suma;
}
