/*
 * Keeps the dictionaries of occupations, employers, schools and military units in one table,
 * archive_item, told apart by kind, and links events and person attributes to its rows. Names are
 * matched through normalised keys stored beside them, so code that writes a name or its variants
 * has to write the matching key too. An entry being saved passes through PowiazWpisZeSlownikami,
 * which finds or adds the items and stores their ids. Saving, deleting and merging an item each
 * run in one block that ends by clearing orphaned addresses. ZalozTabeleArchiwum must have run
 * first, since the queries rely on its table and columns.
 */
#include "places/KroArchiwum.h"

#include "app/KroNapisy.h"
#include "core/KroAscii.h"
#include "core/KroDb.h"

#include <QRegularExpression>

namespace {

const TNapis rsSlZawody("kroarchiwum.rsslzawody", "Zawody");
const TNapis rsSlZaklady("kroarchiwum.rsslzaklady", "Zakłady pracy");
const TNapis rsSlSzkoly("kroarchiwum.rsslszkoly", "Szkoły i uczelnie");
const TNapis rsSlJednostki("kroarchiwum.rssljednostki", "Jednostki wojskowe");
// The category texts are comma text read by KategorieDomyslne, so a replacement under the same key
// must keep the quotes and commas. A category containing a comma stays whole only inside quotes.
const TNapis rsKatZawody("kroarchiwum.rskatzawody",
    "\"rolnictwo\",\"rzemiosło\",\"przemysł\",\"budownictwo\",\"handel i usługi\","
    "\"transport\",\"administracja i urzędy\",\"oświata i nauka\",\"zdrowie\","
    "\"kultura i sztuka\",\"duchowieństwo\",\"wojsko i służby mundurowe\",\"wolny zawód\","
    "\"prace domowe\"");
const TNapis rsKatZaklady("kroarchiwum.rskatzaklady",
    "\"przemysł włókienniczy\",\"przemysł ciężki\",\"przemysł spożywczy\",\"kolej\","
    "\"poczta\",\"handel\",\"rolnictwo\",\"budownictwo\",\"urząd\",\"szkoła\",\"szpital\","
    "\"wojsko\",\"kościół\",\"spółdzielnia\",\"rzemiosło\"");
const TNapis rsKatSzkoly("kroarchiwum.rskatszkoly",
    "\"szkoła powszechna / podstawowa\",\"gimnazjum\",\"liceum\",\"technikum\","
    "\"szkoła zawodowa\",\"szkoła rzemieślnicza\",\"seminarium\",\"uczelnia wyższa\","
    "\"kurs\",\"szkoła wojskowa\"");
const TNapis rsKatJednostki("kroarchiwum.rskatjednostki",
    "\"piechota\",\"kawaleria\",\"artyleria\",\"marynarka\",\"lotnictwo\",\"saperzy\","
    "\"łączność\",\"żandarmeria\",\"partyzantka\",\"armia carska\",\"armia pruska\","
    "\"armia austriacka\",\"Legiony\",\"Wojsko Polskie\",\"Armia Krajowa\","
    "\"Polskie Siły Zbrojne na Zachodzie\"");
const TNapis rsPozycjaBezNazwy("kroarchiwum.rspozycjabeznazwy", "Pozycja słownika musi mieć nazwę.");
const TNapis rsPozycjaJest("kroarchiwum.rspozycjajest",
    "„%s\" już jest w słowniku. Jeśli to ta sama pozycja, scal oba wpisy przyciskiem "
    "„Scal z...\"");
const TNapis rsScalDwie("kroarchiwum.rsscaldwie", "Wskaż dwie różne pozycje do scalenia.");
const TNapis rsScalTenSam("kroarchiwum.rsscaltensam", "Scalać można tylko pozycje tego samego słownika.");

// The person count of the item whose id is the expression.
QString WyrazenieOsob(const QString& id)
{
    // UNION drops repeats, so a person linked by two events and an attribute counts once. Rows
    // without a person are filtered out because COUNT(*) would count a null as one more. The id
    // expression is inserted three times, so passing "?" creates three parameters.
    return QStringLiteral("(SELECT COUNT(*) FROM (SELECT e.person_id FROM event e WHERE (e.item_id = %1 OR "
                          "e.occupation_id = %1) AND e.person_id IS NOT NULL UNION SELECT pa.person_id FROM "
                          "person_attr pa WHERE pa.item_id = %1 AND pa.person_id IS NOT NULL))")
        .arg(id);
}

QString SqlPozycji()
{
    // The column order is a contract: PozycjaZWiersza reads 0 to 9 by number and the filter of
    // ListaPozycjiArchiwum reads 10 to 12, so a new column belongs at the end. NULL comes back as
    // an empty text or 0. The closing space lets callers append their WHERE directly.
    return QStringLiteral("SELECT a.id, a.kind, a.name, COALESCE(a.variants, ''), COALESCE(a.category, ''), "
                          "COALESCE(a.address_id, 0), COALESCE(a.year_from, 0), COALESCE(a.year_to, 0), "
                          "COALESCE(a.note, ''), ")
        + WyrazenieOsob(QStringLiteral("a.id"))
        + QStringLiteral(", a.name_key, COALESCE(a.variants_key, ''), COALESCE(a.category, '') FROM archive_item a ");
}

TPozycjaArchiwum PozycjaZWiersza(const TKroWiersze& w)
{
    TPozycjaArchiwum p;
    p.Id = w.PoleNr(0).JakoLiczba64();
    p.Rodzaj = w.PoleNr(1).JakoTekst();
    p.Nazwa = w.PoleNr(2).JakoTekst();
    p.Warianty = w.PoleNr(3).JakoTekst();
    p.Kategoria = w.PoleNr(4).JakoTekst();
    // Only the id of the address is known here; callers load the rest with CzytajAdres once the
    // query is finished.
    p.Adres.Id = w.PoleNr(5).JakoLiczba64();
    p.RokOd = w.PoleNr(6).JakoLiczba();
    p.RokDo = w.PoleNr(7).JakoLiczba();
    p.Notatka = w.PoleNr(8).JakoTekst();
    p.Osob = w.PoleNr(9).JakoLiczba();
    return p;
}

QStringList Linie(const QString& tekst)
{
    // "\r\n" stands first so that a Windows line end splits once instead of leaving an empty line
    // between. An empty text still gives one empty line, so callers skip blank ones.
    return tekst.split(QRegularExpression(QStringLiteral("\r\n|\n|\r")));
}

} // namespace

QString NazwaSlownika(const QString& rodzaj)
{
    if (rodzaj == QLatin1String("occupation"))
        return rsSlZawody;
    if (rodzaj == QLatin1String("employer"))
        return rsSlZaklady;
    if (rodzaj == QLatin1String("school"))
        return rsSlSzkoly;
    if (rodzaj == QLatin1String("military_unit"))
        return rsSlJednostki;
    // An unknown kind is shown under its own code.
    return rodzaj;
}

void KategorieDomyslne(const QString& rodzaj, QStringList& lista)
{
    // Cleared before the kind is examined, so an unknown kind leaves an empty list and not the
    // previous content.
    lista.clear();
    QString tekst;
    if (rodzaj == QLatin1String("occupation"))
        tekst = rsKatZawody;
    else if (rodzaj == QLatin1String("employer"))
        tekst = rsKatZaklady;
    else if (rodzaj == QLatin1String("school"))
        tekst = rsKatSzkoly;
    else if (rodzaj == QLatin1String("military_unit"))
        tekst = rsKatJednostki;
    else
        return;
    // Comma text: items separated by commas, each between double quotes (a
    // doubled quote inside stands for one); an unquoted item ends at a comma.
    int i = 0;
    const int n = int(tekst.size());
    while (i < n) {
        while (i < n && BialyZnak(tekst[i]))
            ++i;
        if (i >= n)
            break;
        QString pozycja;
        if (tekst[i] == QLatin1Char('"')) {
            ++i;
            while (i < n) {
                if (tekst[i] == QLatin1Char('"')) {
                    // A doubled quote has to be tested before the closing one. In "a""b",c the
                    // first inner quote is followed by another, so one quote is added and i moves
                    // by 2; the quote after b is followed by a comma and closes the item. The
                    // result is a"b and c.
                    if (i + 1 < n && tekst[i + 1] == QLatin1Char('"')) {
                        pozycja += QLatin1Char('"');
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                pozycja += tekst[i++];
            }
            // Whatever stands between the closing quote and the comma is dropped.
            while (i < n && tekst[i] != QLatin1Char(','))
                ++i;
        } else {
            while (i < n && tekst[i] != QLatin1Char(','))
                pozycja += tekst[i++];
            pozycja = Przytnij(pozycja);
        }
        lista.append(pozycja);
        // Steps over the comma. A comma at the very end adds no item because the loop stops there,
        // but two commas in a row give an empty one.
        ++i;
    }
}

// The form in which names are compared: trimmed, lower case, runs of spaces reduced to one. It is
// computed here because SQLite's lower() handles only ASCII by default and would leave "Ł" as it
// is. Stored keys come from this function, so changing it means recomputing name_key and
// variants_key.
QString KluczNazwy(const QString& tekst)
{
    QString k = Przytnij(tekst).toLower();
    // One pass only shortens a run, three spaces to two for example, so it repeats until no pair
    // is left.
    while (k.contains(QLatin1String("  ")))
        k.replace(QLatin1String("  "), QLatin1String(" "));
    return k;
}

// Puts a line break before and after each key: "Kowal" and "Kowal wiejski" give "\nkowal\nkowal
// wiejski\n". A search for a key with its line breaks then finds whole variants only, so "wiejski"
// alone does not match.
QString KluczWariantow(const QString& tekst)
{
    QString k = QStringLiteral("\n");
    for (const QString& l : Linie(tekst))
        if (!Pusty(l))
            k += KluczNazwy(l) + QLatin1Char('\n');
    return k;
}

qint64 ZnajdzPozycjeArchiwum(TKroDb& db, const QString& rodzaj, const QString& nazwa)
{
    const QString klucz = KluczNazwy(nazwa);
    if (klucz.isEmpty())
        return 0;
    // An item's own name takes precedence over a variant of another item. A NULL variants_key
    // makes instr return NULL, so that row does not match. The parameters are positional, which is
    // why the kind is passed twice.
    return db.LiczbaZ(QStringLiteral("SELECT COALESCE((SELECT id FROM archive_item WHERE kind = ? AND name_key = ? "
                                     "LIMIT 1), (SELECT id FROM archive_item WHERE kind = ? AND "
                                     "instr(variants_key, ?) > 0 LIMIT 1), 0)"),
        {ParamTekst(rodzaj), ParamTekst(klucz), ParamTekst(rodzaj),
            ParamTekst(QLatin1Char('\n') + klucz + QLatin1Char('\n'))});
}

// Inserts without looking for an existing item or a blank name; ZnajdzLubDodajPozycje checks both
// first. The variants and their key stay NULL.
qint64 DodajPozycjeArchiwum(TKroDb& db, const QString& rodzaj, const QString& nazwa)
{
    db.WykonajZ(QStringLiteral("INSERT INTO archive_item(uuid, kind, name, name_key) VALUES (?, ?, ?, ?)"),
        {ParamTekst(NowyId()), ParamTekst(rodzaj), ParamTekst(Przytnij(nazwa)), ParamTekst(KluczNazwy(nazwa))});
    return db.OstatniId();
}

// A text matching a variant returns the item that owns the variant, so no second item arises for
// it. A blank text gives 0, meaning no item.
qint64 ZnajdzLubDodajPozycje(TKroDb& db, const QString& rodzaj, const QString& nazwa)
{
    if (Pusty(nazwa))
        return 0;
    const qint64 id = ZnajdzPozycjeArchiwum(db, rodzaj, nazwa);
    return id != 0 ? id : DodajPozycjeArchiwum(db, rodzaj, nazwa);
}

TPozycjeArchiwum ListaPozycjiArchiwum(TKroDb& db, const QString& rodzaj, const QString& filtr)
{
    TPozycjeArchiwum wynik;
    const QString klucz = KluczNazwy(filtr);
    for (auto w
         = db.Wiersze(SqlPozycji() + QStringLiteral("WHERE a.kind = ? ORDER BY a.name_key"), {ParamTekst(rodzaj)});
         !w->KoniecWierszy; w->Dalej()) {
        // The filter is normalised like the stored keys and may match anywhere in the name, the
        // variants or the category. The category has no stored key, so its key is computed for
        // each row.
        if (!klucz.isEmpty() && !w->PoleNr(10).JakoTekst().contains(klucz) && !w->PoleNr(11).JakoTekst().contains(klucz)
            && !KluczNazwy(w->PoleNr(12).JakoTekst()).contains(klucz))
            continue;
        wynik.append(PozycjaZWiersza(*w));
    }
    // A second pass, so that the addresses are read after the item query has ended.
    for (TPozycjaArchiwum& p : wynik)
        if (p.Adres.Id > 0)
            p.Adres = CzytajAdres(db, p.Adres.Id);
    return wynik;
}

TPozycjaArchiwum CzytajPozycjeArchiwum(TKroDb& db, qint64 id)
{
    TPozycjaArchiwum p;
    {
        // The inner block ends the query before the address is read. An id that is not found
        // returns a default-built item.
        auto w = db.Wiersze(SqlPozycji() + QStringLiteral("WHERE a.id = ?"), {ParamLiczba(id)});
        if (w->KoniecWierszy)
            return p;
        p = PozycjaZWiersza(*w);
    }
    if (p.Adres.Id > 0)
        p.Adres = CzytajAdres(db, p.Adres.Id);
    return p;
}

void NazwyPozycjiArchiwum(TKroDb& db, const QString& rodzaj, QStringList& lista)
{
    lista.clear();
    for (auto w = db.Wiersze(
             QStringLiteral("SELECT name FROM archive_item WHERE kind = ? ORDER BY name_key"), {ParamTekst(rodzaj)});
         !w->KoniecWierszy; w->Dalej())
        lista.append(w->PoleNr(0).JakoTekst());
}

qint64 ZapiszPozycjeArchiwum(TKroDb& db, const TPozycjaArchiwum& p)
{
    const QString nazwa = Przytnij(p.Nazwa);
    if (nazwa.isEmpty())
        throw EKroArchiwum(rsPozycjaBezNazwy);
    const QString klucz = KluczNazwy(nazwa);
    // The item's own row is excluded, so saving it under an unchanged name passes. Only names are
    // compared here, not the variants of other items. Both errors are thrown before the block
    // opens, so nothing has been written by then.
    if (db.LiczbaZ(QStringLiteral("SELECT COUNT(*) FROM archive_item WHERE kind = ? AND name_key = ? AND id <> ?"),
            {ParamTekst(p.Rodzaj), ParamTekst(klucz), ParamLiczba(p.Id)})
        > 0)
        throw EKroArchiwum(Formatuj(rsPozycjaJest, {nazwa}));
    qint64 wynik = p.Id;
    WBloku(db, [&] {
        // The address is saved before the item because its id goes into the item's row; an empty
        // address gives 0 and so no link.
        const qint64 adres = AdresPusty(p.Adres) ? 0 : ZapiszAdres(db, p.Adres);
        // These nine values follow the column order of both statements below: in the INSERT they
        // come after uuid and kind, in the UPDATE before the id. A column added to one place must
        // be added to all three. A year of 0 means not given.
        const TKroParamy pola = {ParamTekst(nazwa), ParamTekst(klucz), ParamTekstPola(p.Warianty),
            ParamTekst(KluczWariantow(p.Warianty)), ParamTekstPola(p.Kategoria), ParamIdLubNull(adres),
            ParamIdLubNull(p.RokOd), ParamIdLubNull(p.RokDo), ParamTekstPola(p.Notatka)};
        if (p.Id < 1) {
            db.WykonajZ(QStringLiteral("INSERT INTO archive_item(uuid, kind, name, name_key, variants, variants_key, "
                                       "category, address_id, year_from, year_to, note) "
                                       "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                PolaczParamy({ParamTekst(NowyId()), ParamTekst(p.Rodzaj)}, pola));
            wynik = db.OstatniId();
        } else {
            // The old name has to be read before the UPDATE replaces it; the renaming below
            // compares with it.
            const QString stara
                = db.TekstZ(QStringLiteral("SELECT name FROM archive_item WHERE id = ?"), {ParamLiczba(p.Id)});
            // The kind is not among the updated columns: an existing item stays in its dictionary
            // even if p.Rodzaj differs.
            db.WykonajZ(QStringLiteral("UPDATE archive_item SET name = ?, name_key = ?, variants = ?, "
                                       "variants_key = ?, category = ?, address_id = ?, year_from = ?, "
                                       "year_to = ?, note = ?, updated_at = datetime('now') WHERE id = ?"),
                PolaczParamy(pola, {ParamLiczba(p.Id)}));
            // A new name is carried into linked entries whose text is exactly the old one. When
            // "Kowal" becomes "Kowal wiejski", an attribute reading "Kowal" follows, while "Kowal
            // w Łodzi" keeps its wording and only its link.
            if (!stara.isEmpty() && stara != nazwa) {
                db.WykonajZ(QStringLiteral("UPDATE person_attr SET attr_value = ? WHERE item_id = ? AND "
                                           "attr_value = ?"),
                    {ParamTekst(nazwa), ParamLiczba(p.Id), ParamTekst(stara)});
                // Limited to occupation events, because their description holds the occupation
                // itself; an employment event linked through occupation_id keeps its description.
                db.WykonajZ(QStringLiteral("UPDATE event SET description = ? WHERE occupation_id = ? AND "
                                           "event_type = 'occupation' AND description = ?"),
                    {ParamTekst(nazwa), ParamLiczba(p.Id), ParamTekst(stara)});
            }
        }
        // Comes last, when the row no longer points to an address that was replaced or emptied.
        UsunOsieroconeAdresy(db);
    });
    return wynik;
}

// Entries that used the item keep their text and lose only the link. The links are cleared
// explicitly, so the result does not depend on foreign key enforcement, which SQLite leaves off by
// default for a connection.
void UsunPozycjeArchiwum(TKroDb& db, qint64 id)
{
    const TKroParamy p = {ParamLiczba(id)};
    WBloku(db, [&] {
        db.WykonajZ(QStringLiteral("UPDATE event SET item_id = NULL WHERE item_id = ?"), p);
        db.WykonajZ(QStringLiteral("UPDATE event SET occupation_id = NULL WHERE occupation_id = ?"), p);
        db.WykonajZ(QStringLiteral("UPDATE person_attr SET item_id = NULL WHERE item_id = ?"), p);
        db.WykonajZ(QStringLiteral("DELETE FROM archive_item WHERE id = ?"), p);
        UsunOsieroconeAdresy(db);
    });
}

// Moves the links of duplikat to cel, keeps its names as variants of cel and deletes it. Returns
// the number of links moved, not of persons. The texts of the entries stay as written, and the
// note and years of the duplicate are not copied.
qint32 ScalPozycjeArchiwum(TKroDb& db, qint64 duplikat, qint64 cel)
{
    if (duplikat < 1 || cel < 1 || duplikat == cel)
        throw EKroArchiwum(rsScalDwie);
    const TPozycjaArchiwum d = CzytajPozycjeArchiwum(db, duplikat);
    const TPozycjaArchiwum t = CzytajPozycjeArchiwum(db, cel);
    if (d.Rodzaj != t.Rodzaj)
        throw EKroArchiwum(rsScalTenSam);
    // The target's variants go first and so keep their order; the duplicate's name and then its
    // variants follow.
    QStringList linie = Linie(t.Warianty);
    linie.append(d.Nazwa);
    linie.append(Linie(d.Warianty));
    const QString kluczCelu = KluczNazwy(t.Nazwa);
    QString warianty;
    for (const QString& l : linie) {
        if (Pusty(l))
            continue;
        const QString k = KluczNazwy(l);
        // Skips the target's own name and whatever has been collected already. For target "Kowal"
        // with variant "Schmied" and duplicate "Kowal wiejski" with variants "Schmied" and
        // "KOWAL", what remains is "Schmied" and "Kowal wiejski".
        if (k == kluczCelu || KluczWariantow(warianty).contains(QLatin1Char('\n') + k + QLatin1Char('\n')))
            continue;
        if (!warianty.isEmpty())
            warianty += QStringLiteral("\r\n");
        warianty += Przytnij(l);
    }
    qint32 ile = 0;
    WBloku(db, [&] {
        const TKroParamy pd = {ParamLiczba(duplikat)};
        // Counted before the updates, after which nothing points to the duplicate any more.
        ile = qint32(db.LiczbaZ(QStringLiteral("SELECT COUNT(*) FROM event WHERE item_id = ?"), pd)
            + db.LiczbaZ(QStringLiteral("SELECT COUNT(*) FROM event WHERE occupation_id = ?"), pd)
            + db.LiczbaZ(QStringLiteral("SELECT COUNT(*) FROM person_attr WHERE item_id = ?"), pd));
        const TKroParamy pp = {ParamLiczba(cel), ParamLiczba(duplikat)};
        db.WykonajZ(QStringLiteral("UPDATE event SET item_id = ? WHERE item_id = ?"), pp);
        db.WykonajZ(QStringLiteral("UPDATE event SET occupation_id = ? WHERE occupation_id = ?"), pp);
        db.WykonajZ(QStringLiteral("UPDATE person_attr SET item_id = ? WHERE item_id = ?"), pp);
        // The duplicate's address and category only fill gaps: COALESCE keeps what the target
        // already has.
        db.WykonajZ(QStringLiteral("UPDATE archive_item SET variants = ?, variants_key = ?, "
                                   "address_id = COALESCE(address_id, ?), category = COALESCE(category, ?), "
                                   "updated_at = datetime('now') WHERE id = ?"),
            {ParamTekstPola(warianty), ParamTekst(KluczWariantow(warianty)), ParamIdLubNull(d.Adres.Id),
                ParamTekstPola(d.Kategoria), ParamLiczba(cel)});
        // The address may belong to the target by now, so the duplicate lets go of it before its
        // row is deleted. If the target had its own, the duplicate's address loses this link and
        // the clearing below can find it.
        db.WykonajZ(QStringLiteral("UPDATE archive_item SET address_id = NULL WHERE id = ?"), pd);
        db.WykonajZ(QStringLiteral("DELETE FROM archive_item WHERE id = ?"), pd);
        UsunOsieroconeAdresy(db);
    });
    return ile;
}

qint32 LiczbaOsobPozycji(TKroDb& db, qint64 id)
{
    // The same id three times, once for each place where WyrazenieOsob inserts the question mark.
    return qint32(db.LiczbaZ(QStringLiteral("SELECT ") + WyrazenieOsob(QStringLiteral("?")),
        {ParamLiczba(id), ParamLiczba(id), ParamLiczba(id)}));
}

// Brings the links of a saved entry in line with its texts, adding dictionary items for names not
// found. A blank text, or a kind that has no such dictionary, clears the link, so calling this
// after a change of kind also removes the old one. For an attribute instytucja is not used.
void PowiazWpisZeSlownikami(
    TKroDb& db, bool atrybut, const QString& rodzaj, qint64 idWpisu, const QString& zawod, const QString& instytucja)
{
    // Without an id the entry has no row to link, and returning here also avoids adding items for
    // it.
    if (idWpisu <= 0)
        return;
    const bool zawodowy = DotyczyZawodu(atrybut, rodzaj);
    const qint64 pozycjaZawodu = zawodowy ? ZnajdzLubDodajPozycje(db, QStringLiteral("occupation"), zawod) : 0;
    if (atrybut) {
        // IS NOT treats NULL as a value: with <> a row whose item_id is NULL would not be updated.
        // It also leaves a row alone when its link is already right.
        if (zawodowy)
            db.WykonajZ(QStringLiteral("UPDATE person_attr SET item_id = ? WHERE id = ? AND item_id IS NOT ?"),
                {ParamIdLubNull(pozycjaZawodu), ParamLiczba(idWpisu), ParamIdLubNull(pozycjaZawodu)});
        else
            db.WykonajZ(QStringLiteral("UPDATE person_attr SET item_id = NULL WHERE id = ? AND item_id IS NOT NULL"),
                {ParamLiczba(idWpisu)});
        return;
    }
    const QString slownik = SlownikDlaZdarzenia(rodzaj);
    // An event can carry two links: for an employment the occupation goes to occupation_id and the
    // employer to item_id. An occupation event has no institution, so its item_id becomes NULL.
    const qint64 pozycja = slownik.isEmpty() ? 0 : ZnajdzLubDodajPozycje(db, slownik, instytucja);
    db.WykonajZ(QStringLiteral("UPDATE event SET occupation_id = ?, item_id = ? WHERE id = ? AND "
                               "(occupation_id IS NOT ? OR item_id IS NOT ?)"),
        {ParamIdLubNull(pozycjaZawodu), ParamIdLubNull(pozycja), ParamLiczba(idWpisu), ParamIdLubNull(pozycjaZawodu),
            ParamIdLubNull(pozycja)});
}

// Reads back the names behind the links, not the texts of the entry. In person_attr item_id points
// to the occupation, while in event it points to the institution and occupation_id to the
// occupation.
void PozycjeSlownikoweWpisu(TKroDb& db, bool atrybut, qint64 idWpisu, QString& zawod, QString& instytucja)
{
    zawod.clear();
    instytucja.clear();
    if (idWpisu <= 0)
        return;
    const TKroParamy p = {ParamLiczba(idWpisu)};
    if (atrybut) {
        zawod = db.TekstZ(QStringLiteral("SELECT i.name FROM person_attr pa JOIN archive_item i ON i.id = pa.item_id "
                                         "WHERE pa.id = ?"),
            p);
        return;
    }
    zawod = db.TekstZ(QStringLiteral("SELECT i.name FROM event e JOIN archive_item i ON i.id = e.occupation_id "
                                     "WHERE e.id = ?"),
        p);
    instytucja = db.TekstZ(QStringLiteral("SELECT i.name FROM event e JOIN archive_item i ON i.id = e.item_id "
                                          "WHERE e.id = ?"),
        p);
}

// Can be run again on a database that has all this. The order matters: the table comes before the
// columns that refer to it, and the columns before their indexes. The tables event and person_attr
// must already exist, as ALTER TABLE fails otherwise.
void ZalozTabeleArchiwum(TKroDb& db)
{
    // The CHECK lists the permitted kinds. CREATE TABLE IF NOT EXISTS leaves an existing table as
    // it is, so a kind added here would still be refused by databases created earlier.
    db.Wykonaj(QStringLiteral("CREATE TABLE IF NOT EXISTS archive_item (id INTEGER PRIMARY KEY, "
                              "uuid TEXT NOT NULL UNIQUE, kind TEXT NOT NULL CHECK (kind IN ('occupation', "
                              "'employer', 'school', 'military_unit')), name TEXT NOT NULL, name_key TEXT NOT NULL, "
                              "variants TEXT, variants_key TEXT, category TEXT, "
                              "address_id INTEGER REFERENCES address(id) ON DELETE SET NULL, year_from INTEGER, "
                              "year_to INTEGER, note TEXT, created_at TEXT NOT NULL DEFAULT (datetime('now')), "
                              "updated_at TEXT NOT NULL DEFAULT (datetime('now')))"));
    db.Wykonaj(QStringLiteral("CREATE INDEX IF NOT EXISTS ix_archive_kind ON archive_item(kind, name_key)"));
    const char* kolumny[][2] = {{"event", "item_id"}, {"event", "occupation_id"}, {"person_attr", "item_id"}};
    // SQLite has no IF NOT EXISTS for ADD COLUMN, hence the test. The new columns have no default
    // and start as NULL, which SQLite requires of a column with REFERENCES while foreign keys are
    // enforced.
    for (const auto& k : kolumny)
        if (!db.KolumnaIstnieje(QString::fromLatin1(k[0]), QString::fromLatin1(k[1])))
            db.Wykonaj(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 INTEGER REFERENCES archive_item(id) "
                                      "ON DELETE SET NULL")
                           .arg(QString::fromLatin1(k[0]), QString::fromLatin1(k[1])));
    db.Wykonaj(QStringLiteral("CREATE INDEX IF NOT EXISTS ix_event_item ON event(item_id)"));
    db.Wykonaj(QStringLiteral("CREATE INDEX IF NOT EXISTS ix_event_occupation ON event(occupation_id)"));
    db.Wykonaj(QStringLiteral("CREATE INDEX IF NOT EXISTS ix_attr_item ON person_attr(item_id)"));
}

namespace {

// Links entries that have an occupation text but no item yet, adding items as needed. Returns the
// number of items added, while powiazane counts the entries linked. A null doId takes in all
// events; otherwise those up to that id and those listed in pozniejsze. Attributes are not limited
// by either.
qint32 PrzeniesZawody(TKroDb& db, qint32& powiazane, const qint64* doId, const QVector<qint64>& pozniejsze)
{
    powiazane = 0;
    const qint64 przed = db.Liczba(QStringLiteral("SELECT COUNT(*) FROM archive_item"));
    struct TKandydat {
        qint64 Id;
        QString Tekst;
        bool Atrybut;
    };
    // Candidates are collected first and updated afterwards, so no row is changed while a query is
    // still reading the same table.
    QVector<TKandydat> kandydaci;
    for (auto w = db.Wiersze(QStringLiteral("SELECT id, attr_value FROM person_attr WHERE attr_key IN "
                                            "('occupation', 'occupation_trained') AND item_id IS NULL "
                                            "AND TRIM(COALESCE(attr_value, '')) <> '' ORDER BY id"));
         !w->KoniecWierszy; w->Dalej())
        kandydaci.append({w->PoleNr(0).JakoLiczba64(), w->PoleNr(1).JakoTekst(), true});
    // Entries already linked are left out, so a second run does not touch them or count them
    // again.
    const QString warunek = QStringLiteral("event_type = 'occupation' AND occupation_id IS NULL AND "
                                           "TRIM(COALESCE(description, '')) <> ''");
    if (!doId) {
        for (auto w = db.Wiersze(QStringLiteral("SELECT id, description FROM event WHERE %1 ORDER BY id").arg(warunek));
             !w->KoniecWierszy; w->Dalej())
            kandydaci.append({w->PoleNr(0).JakoLiczba64(), w->PoleNr(1).JakoTekst(), false});
    } else {
        for (auto w = db.Wiersze(
                 QStringLiteral("SELECT id, description FROM event WHERE id <= ? AND %1 ORDER BY id").arg(warunek),
                 {ParamLiczba(*doId)});
             !w->KoniecWierszy; w->Dalej())
            kandydaci.append({w->PoleNr(0).JakoLiczba64(), w->PoleNr(1).JakoTekst(), false});
        const QString jeden = QStringLiteral("SELECT id, description FROM event WHERE id = ? AND %1").arg(warunek);
        // The ids should lie above doId and not repeat, because an event collected twice is
        // counted twice in powiazane.
        for (qint64 id : pozniejsze)
            for (auto w = db.Wiersze(jeden, {ParamLiczba(id)}); !w->KoniecWierszy; w->Dalej())
                kandydaci.append({w->PoleNr(0).JakoLiczba64(), w->PoleNr(1).JakoTekst(), false});
    }
    for (const TKandydat& k : kandydaci) {
        const QString t = Przytnij(k.Tekst);
        // Longer texts stay unlinked. The length is in code points, not UTF-16 units: 60 pass, 61
        // do not.
        if (t.toUcs4().size() > 60)
            continue;
        // Equal keys share an item: "Kowal" and then "kowal " add one item, spelled as the first,
        // and link two entries. Attributes are collected before events, so their spelling comes
        // first.
        const qint64 pozycja = ZnajdzLubDodajPozycje(db, QStringLiteral("occupation"), t);
        db.WykonajZ(k.Atrybut ? QStringLiteral("UPDATE person_attr SET item_id = ? WHERE id = ?")
                              : QStringLiteral("UPDATE event SET occupation_id = ? WHERE id = ?"),
            {ParamLiczba(pozycja), ParamLiczba(k.Id)});
        ++powiazane;
    }
    return qint32(db.Liczba(QStringLiteral("SELECT COUNT(*) FROM archive_item")) - przed);
}

} // namespace

qint32 PrzeniesZawodyDoSlownika(TKroDb& db, qint32& powiazane)
{
    return PrzeniesZawody(db, powiazane, nullptr, {});
}

qint32 PrzeniesZawodyDoSlownika(TKroDb& db, qint32& powiazane, qint64 doId, const QVector<qint64>& pozniejsze)
{
    // The address of the parameter serves as "limit given"; it stays valid for the whole call.
    return PrzeniesZawody(db, powiazane, &doId, pozniejsze);
}

// Gives the dictionary of the institution an event refers to; empty for other types, which
// PowiazWpisZeSlownikami takes as no item. The values must be kinds permitted by the CHECK of
// archive_item.
QString SlownikDlaZdarzenia(const QString& typ)
{
    if (typ == QLatin1String("employment") || typ == QLatin1String("business") || typ == QLatin1String("retirement"))
        return QStringLiteral("employer");
    if (typ == QLatin1String("education") || typ == QLatin1String("graduation"))
        return QStringLiteral("school");
    if (typ == QLatin1String("military") || typ == QLatin1String("military_unit")
        || typ == QLatin1String("military_course"))
        return QStringLiteral("military_unit");
    return QString();
}

// Attributes and events have separate lists: "occupation_trained" counts only as an attribute,
// "employment" and "business" only as events. A retirement has an employer in SlownikDlaZdarzenia
// but no occupation here.
bool DotyczyZawodu(bool atrybut, const QString& rodzaj)
{
    if (atrybut)
        return rodzaj == QLatin1String("occupation") || rodzaj == QLatin1String("occupation_trained");
    return rodzaj == QLatin1String("occupation") || rodzaj == QLatin1String("employment")
        || rodzaj == QLatin1String("business");
}
