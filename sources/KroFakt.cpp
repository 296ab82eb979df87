/*
 * Keeps the codes of a fact's evaluation and of the evidence classes, turns them into labels, list
 * indexes and SQL, and reads and writes the evaluation of a row. The code tables are the single
 * base: the public lists are built from them, and the label and index functions work on the same
 * codes. An evaluation travels as TOcenaFaktu, filled from GEDCOM values or from the database and
 * stored by ZapiszOceneFaktu, which acts only when Wczytana is set.
 */
#include "sources/KroFakt.h"

#include "app/KroNapisy.h"
#include "core/KroDb.h"

namespace {

const TNapis rsFaktPotwierdzony("krofakt.rsfaktpotwierdzony", "potwierdzony");
const TNapis rsFaktPrawdopodobny("krofakt.rsfaktprawdopodobny", "prawdopodobny");
const TNapis rsFaktDoSprawdzenia("krofakt.rsfaktdosprawdzenia", "do sprawdzenia");
const TNapis rsFaktOdrzucony("krofakt.rsfaktodrzucony", "odrzucony");
const TNapis rsFaktNieoceniony("krofakt.rsfaktnieoceniony", "nieoceniony");
const TNapis rsZrodloOryginalne("krofakt.rszrodlooryginalne", "oryginalne");
const TNapis rsZrodloPochodne("krofakt.rszrodlopochodne", "pochodne");
const TNapis rsZrodloAutorskie("krofakt.rszrodloautorskie", "autorskie");
const TNapis rsInfoPierwotna("krofakt.rsinfopierwotna", "pierwotna");
const TNapis rsInfoWtorna("krofakt.rsinfowtorna", "wtórna");
const TNapis rsInfoNieustalona("krofakt.rsinfonieustalona", "nieustalona");
const TNapis rsDowodBezposredni("krofakt.rsdowodbezposredni", "bezpośredni");
const TNapis rsDowodPosredni("krofakt.rsdowodposredni", "pośredni");
const TNapis rsDowodNegatywny("krofakt.rsdowodnegatywny", "negatywny");
const TNapis rsNieOceniono("krofakt.rsnieoceniono", "nie oceniono");
const TNapis rsTabelaBezOceny("krofakt.rstabelabezoceny", "Tabela %s nie ma oceny faktu");

const QString kEvent = QStringLiteral("event");
const QString kPersonAttr = QStringLiteral("person_attr");
const QString kRejected = QStringLiteral("rejected");

// Throws for any table other than the two with an evaluation. CzytajOceneFaktu puts the name into
// the SQL text, where a bound parameter cannot stand, so this check has to come first.
void SprawdzTabele(const QString& tabela)
{
    if (tabela != kEvent && tabela != kPersonAttr)
        throw EKroFakt(Formatuj(rsTabelaBezOceny, {tabela}));
}

// The order of the rows fixes the indexes in StatusyFaktu, where the empty code takes 0 and
// "confirmed" 1. Reordering them shifts what an index means to IndeksStatusuFaktu and
// KodWgIndeksu.
const TKodNapisu kStatusy[] = {
    {"confirmed", &rsFaktPotwierdzony},
    {"probable", &rsFaktPrawdopodobny},
    {"to_check", &rsFaktDoSprawdzenia},
    {"rejected", &rsFaktOdrzucony},
};
const TKodNapisu kKlasyZrodla[] = {
    {"original", &rsZrodloOryginalne},
    {"derivative", &rsZrodloPochodne},
    {"authored", &rsZrodloAutorskie},
};
const TKodNapisu kKlasyInformacji[] = {
    {"primary", &rsInfoPierwotna},
    {"secondary", &rsInfoWtorna},
    {"indeterminate", &rsInfoNieustalona},
};
const TKodNapisu kKlasyDowodu[] = {
    {"direct", &rsDowodBezposredni},
    {"indirect", &rsDowodPosredni},
    {"negative", &rsDowodNegatywny},
};

} // namespace

// The empty code (not evaluated) first among the statuses, last among the classes.
const QStringList StatusyFaktu = QStringList {QString("")} + KodyTabeli(kStatusy);
// With the empty code last, "original" has index 0 and "not evaluated" 3. These lists are filled
// during static initialisation, so a static object in another source file must not rely on them
// while it is being initialised.
const QStringList KlasyZrodla = KodyTabeli(kKlasyZrodla) << QString("");
const QStringList KlasyInformacji = KodyTabeli(kKlasyInformacji) << QString("");
const QStringList KlasyDowodu = KodyTabeli(kKlasyDowodu) << QString("");

QString EtykietaStatusuFaktu(const QString& status)
{
    return EtykietaKodu(kStatusy, status, rsFaktNieoceniony);
}

int IndeksStatusuFaktu(const QString& status)
{
    const int i = int(StatusyFaktu.indexOf(status));
    // An unknown status maps to 0, the empty code; ZapiszOceneFaktu relies on this to get a valid
    // index.
    return i < 0 ? 0 : i;
}

QString EtykietaKlasyZrodla(const QString& kod)
{
    return EtykietaKodu(kKlasyZrodla, kod, rsNieOceniono);
}

QString EtykietaKlasyInformacji(const QString& kod)
{
    return EtykietaKodu(kKlasyInformacji, kod, rsNieOceniono);
}

QString EtykietaKlasyDowodu(const QString& kod)
{
    return EtykietaKodu(kKlasyDowodu, kod, rsNieOceniono);
}

// An unknown code gets the place of the empty one, wherever the list has it: in KlasyZrodla that
// is 3, in StatusyFaktu 0. A list without an empty code gives 0.
int IndeksKodu(const QStringList& kody, const QString& kod)
{
    for (int i = 0; i < kody.size(); ++i)
        if (kody.at(i) == kod)
            return i;
    for (int i = 0; i < kody.size(); ++i)
        if (kody.at(i).isEmpty())
            return i;
    return 0;
}

QString KodWgIndeksu(const QStringList& kody, int indeks)
{
    // An index of -1, as Qt gives for no selection, ends here too and means not evaluated.
    if (indeks < 0 || indeks >= kody.size())
        return QString("");
    return kody.at(indeks);
}

// The text must equal a code of the list once Przytnij and MaleAscii have been applied; anything
// else becomes the empty code and raises no error.
QString NormalizujKod(const QStringList& kody, const QString& tekst)
{
    const QString t = MaleAscii(Przytnij(tekst));
    for (const QString& k : kody)
        if (k == t)
            return t;
    return QString("");
}

// The empty code is quoted like the others, so the result also admits rows stored with an empty
// string. An empty list gives an empty text.
QString ListaKodowSql(const QStringList& kody)
{
    QStringList literaly;
    for (const QString& k : kody)
        literaly << CytujSql(k);
    return literaly.join(QStringLiteral(", "));
}

TOcenaFaktu OcenaFaktuZGedcom(const QString& status, const QString& preferowany, const QString& uzasadnienie)
{
    TOcenaFaktu o;
    // One non-empty value is enough, even a status that is not recognised; such an evaluation is
    // then stored with an empty status. With all three empty the flag stays false and
    // ZapiszOceneFaktu leaves the row as it is.
    o.Wczytana = !Przytnij(status).isEmpty() || !Przytnij(preferowany).isEmpty() || !Przytnij(uzasadnienie).isEmpty();
    o.Status = NormalizujKod(StatusyFaktu, status);
    o.Preferowany = WielkieAscii(Przytnij(preferowany)) == QLatin1String("Y");
    o.Uzasadnienie = Przytnij(uzasadnienie);
    return o;
}

// Wczytana tells a row that was found from one that was not: for an id of 0 or less, or a missing
// row, it is left unset and the evaluation has its default values.
TOcenaFaktu CzytajOceneFaktu(TKroDb& db, const QString& tabela, qint64 id)
{
    SprawdzTabele(tabela);
    TOcenaFaktu o;
    if (id <= 0)
        return o;
    // The preference is read for events only; for person_attr a constant 0 keeps the same column
    // in the result.
    const QString pref = tabela == kEvent ? QStringLiteral("COALESCE(is_preferred, 0)") : QStringLiteral("0");
    auto w = db.Wiersze(QStringLiteral("SELECT COALESCE(fact_status, '') AS status, %1 AS pref, "
                                       "COALESCE(proof_note, '') AS uzas FROM %2 WHERE id = ?")
                            .arg(pref, CytujIdentyfikator(tabela)),
        {ParamLiczba(id)});
    if (!w->KoniecWierszy) {
        o.Status = w->Pole(QStringLiteral("status")).JakoTekst();
        o.Preferowany = w->Pole(QStringLiteral("pref")).JakoLiczba64() != 0;
        o.Uzasadnienie = w->Pole(QStringLiteral("uzas")).JakoTekst();
        o.Wczytana = true;
    }
    return o;
}

void ZapiszOceneFaktu(TKroDb& db, const QString& tabela, qint64 id, const TOcenaFaktu& ocena)
{
    SprawdzTabele(tabela);
    if (id <= 0 || !ocena.Wczytana)
        return;
    const QString status = StatusyFaktu.at(IndeksStatusuFaktu(ocena.Status));
    // A rejected fact cannot be the preferred one, whatever the caller passes.
    const bool pref = ocena.Preferowany && status != kRejected;
    const TKroParam notatka = ParamTekstPola(ocena.Uzasadnienie);
    if (tabela == kEvent) {
        // A newly preferred event takes the mark from the others of the same type, person and
        // union. IS is used because person_id or union_id may be NULL, and NULL = NULL would not
        // match.
        if (pref)
            db.WykonajZ(
                QStringLiteral("UPDATE event SET is_preferred = 0 WHERE is_preferred = 1 AND id <> ? AND EXISTS "
                               "(SELECT 1 FROM event t WHERE t.id = ? AND t.event_type = event.event_type AND "
                               "t.person_id IS event.person_id AND t.union_id IS event.union_id)"),
                {ParamLiczba(id), ParamLiczba(id)});
        // The closing condition skips a row that already holds these values. IS NOT compares NULL
        // as a value, so a note going from NULL to text is seen as a change, where <> would miss
        // it.
        db.WykonajZ(QStringLiteral("UPDATE event SET fact_status = ?, is_preferred = ?, proof_note = ? WHERE id = ? "
                                   "AND (fact_status IS NOT ? OR is_preferred IS NOT ? OR proof_note IS NOT ?)"),
            {ParamTekst(status), ParamLiczba(pref ? 1 : 0), notatka, ParamLiczba(id), ParamTekst(status),
                ParamLiczba(pref ? 1 : 0), notatka});
    } else {
        db.WykonajZ(QStringLiteral("UPDATE person_attr SET fact_status = ?, proof_note = ? WHERE id = ? "
                                   "AND (fact_status IS NOT ? OR proof_note IS NOT ?)"),
            {ParamTekst(status), notatka, ParamLiczba(id), ParamTekst(status), notatka});
    }
}
