/*
 * Carries the ticked rows of file persons from the scratch database into the family database.
 * ZastosujBloki passes each block with a ticked row through ZastosujImport to a TZastosowanie,
 * whose Wykonaj settles which family person is written to and then runs the helpers for its facts
 * and relatives. One TSladImportu shared by the blocks maps scratch ids to family ids, so a person
 * or union met in one block is found again in the next. The order inside Wykonaj matters: siblings
 * need the parents' union, while children and marriage parts look up the unions that the spouse
 * rows record.
 */
#include "imports/KroImportApply.h"

#include "app/KroNapisy.h"
#include "core/KroAscii.h"
#include "core/KroDb.h"
#include "core/KroSluby.h"
#include "core/KroStore.h"
#include "core/KroUndo.h"
#include "core/KroUnions.h"
#include "imports/KroKolejkaImportu.h"

#include <QFileInfo>
#include <QHash>

namespace {
const TNapis rsNieZalozonoOsoby("kroimportapply.rsniezalozonoosoby", "Nie udało się założyć osoby z pliku.");
const TNapis rsWariantZImportu("kroimportapply.rswariantzimportu", "wariant zapisu z importu");
const TNapis rsPominNieznaneZdarzenie(
    "kroimportapply.rspominnieznanezdarzenie", "Pominięto \"%s\" - nieznany rodzaj zdarzenia.");
const TNapis rsPominNieznanaInformacja(
    "kroimportapply.rspominnieznanainformacja", "Pominięto \"%s\" - nieznany rodzaj informacji.");
const TNapis rsBrakRodzicow(
    "kroimportapply.rsbrakrodzicow", "Nie udało się dopisać rodziców - nie powstała żadna osoba.");
const TNapis rsPominRodzenstwoBezRodzicow("kroimportapply.rspominrodzenstwobezrodzicow",
    "Pominięto rodzeństwo \"%s\" - najpierw trzeba dopisać rodziców, bo to oni łączą rodzeństwo.");
const TNapis rsPominRodzenstwo("kroimportapply.rspominrodzenstwo", "Pominięto rodzeństwo \"%s\".");
const TNapis rsPominMalzonka("kroimportapply.rspominmalzonka", "Pominięto małżonka \"%s\".");
const TNapis rsPominDziecko("kroimportapply.rspomindziecko", "Pominięto dziecko \"%s\".");
const TNapis rsPominSlub("kroimportapply.rspominslub",
    "Pominięto \"%s\" - najpierw trzeba przenieść małżonka, bo ślub należy do pary.");
const TNapis rsBrakBazy("kroimportapply.rsbrakbazy", "Import osoby wymaga otwartej rodziny i wczytanego pliku.");
const TNapis rsImportOsoby("kroimportapply.rsimportosoby", "Import osoby z pliku %s");
// Filled in this order from NoweOsoby, Zdarzenia and Powiazania; skipped rows are not part of the
// batch summary.
const TNapis rsPodsumowanie("kroimportapply.rspodsumowanie", "osób: %d, wydarzeń: %d, powiązań: %d");

// The two vectors run in parallel, so a value sits at the position of its key. The first match
// wins, and a later append for the same key changes nothing. With keys 7, 9 and values 101, 102,
// key 9 gives 102 and key 8 gives 0, which callers read as not found.
qint64 Szukaj(const QVector<qint64>& klucze, const QVector<qint64>& wartosci, qint64 klucz)
{
    for (qsizetype i = 0; i < klucze.size(); ++i)
        if (klucze[i] == klucz)
            return wartosci[i];
    return 0;
}

// Both sides of a uid comparison must be in this form, because the queries match it against
// lower(uuid).
QString UidMaly(const QString& uid)
{
    return MaleAscii(Przytnij(uid));
}

// A marriage part: the date, the place, or the description of a union's event.
bool CzescSlubu(const TPoleImportu& p)
{
    // A description row is used for personal and for union events alike, so only its union ids
    // tell them apart: with ZwiazekPlikuId 4 it goes to Slub, with both ids 0 to CzescZdarzenia.
    return p.Rodzaj == kpDataSlubu || p.Rodzaj == kpMiejsceSlubu
        || (p.Rodzaj == kpOpis && (p.ZwiazekPlikuId > 0 || p.ZwiazekRodzinyId > 0));
}

// Works for one ZastosujImport call. It keeps references to both databases, the counters and the
// trace, so these must outlive it, and Wykonaj has to set p_ before any helper that writes to the
// person runs.
class TZastosowanie {
public:
    TZastosowanie(TKroDb& db, TKroDb& brudnopis, QStringList* komunikaty, TLicznikiImportu& l, TSladImportu& s)
        : db_(db)
        , brudnopis_(brudnopis)
        , komunikaty_(komunikaty)
        , l_(l)
        , slad_(s)
    {
    }

    qint64 Wykonaj(qint64 osobaRodzinyId, qint64 osobaPlikuId, const TPolaImportu& pola);

private:
    // The skip is counted even when the caller passed no message list.
    void Pomin(const TNapis& wzor, const QString& tekst)
    {
        if (komunikaty_ != nullptr)
            komunikaty_->append(Formatuj(wzor, {tekst}));
        ++l_.Pominiete;
    }
    qint64 Krewny(const TPoleImportu& p);
    void Imiona(qint64 osobaPlikuId, const TPolaImportu& pola);
    void CzescZdarzenia(const TPoleImportu& p);
    void Atrybut(const TPoleImportu& p);
    void Rodzice(const TPolaImportu& pola);
    void Rodzenstwo(const TPoleImportu& p);
    void Malzonek(const TPoleImportu& p);
    void Dziecko(const TPoleImportu& p);
    void Slub(const TPoleImportu& p);
    void Identyfikator(qint64 osobaPlikuId);

    TKroDb& db_;
    TKroDb& brudnopis_;
    QStringList* komunikaty_;
    TLicznikiImportu& l_;
    TSladImportu& slad_;
    // The family person being written to, settled at the start of Wykonaj.
    qint64 p_ = 0;
    // The family event written for a file event in this call.
    QHash<qint64, qint64> zdarzenia_;
};

// Resolves a relative's row to a family id: the pairing stored in the row comes first, then the
// trace, and only then is a new person created. It returns 0 when the row names nobody or the
// creation gives none, and each caller has to handle that.
qint64 TZastosowanie::Krewny(const TPoleImportu& p)
{
    if (p.OsobaRodzinyId > 0)
        return p.OsobaRodzinyId;
    if (p.OsobaPlikuId <= 0)
        return 0;
    // Without this lookup a file person named in two rows, say as a child in one block and a
    // sibling in another, would be created twice.
    if (const qint64 id = slad_.OsobaWRodzinie(p.OsobaPlikuId); id > 0)
        return id;
    const qint64 id = ZalozOsobeZPliku(db_, brudnopis_, p.OsobaPlikuId);
    if (id > 0) {
        slad_.ZapamietajOsobe(p.OsobaPlikuId, id);
        slad_.ZapamietajUtworzona(id);
        ++l_.NoweOsoby;
    }
    return id;
}

// The alias is built as a complete name: the family's current name is the base and only the ticked
// parts are replaced. With Jan Kowalski in the family, Johann Kowalsky in the file and only the
// surname ticked, the alias reads Jan Kowalsky.
void TZastosowanie::Imiona(qint64 osobaPlikuId, const TPolaImportu& pola)
{
    QString g1, g2, s, m;
    {
        // Takes the primary name, or the one with the lowest id when none is marked primary. With
        // no name row the four parts stay empty and the alias holds just what the file supplies.
        auto w = db_.Wiersze(QStringLiteral("SELECT COALESCE(given1, '') AS g1, COALESCE(given2, '') AS g2, "
                                            "COALESCE(surname, '') AS s, COALESCE(maiden, '') AS m FROM person_name "
                                            "WHERE person_id = ? ORDER BY is_primary DESC, id LIMIT 1"),
            {ParamLiczba(p_)});
        if (!w->KoniecWierszy) {
            g1 = w->PoleNr(0).JakoTekst();
            g2 = w->PoleNr(1).JakoTekst();
            s = w->PoleNr(2).JakoTekst();
            m = w->PoleNr(3).JakoTekst();
        }
    }
    TOsobaEdycja plik;
    WczytajOsobe(plik, brudnopis_, osobaPlikuId);
    for (const auto& p : pola) {
        if (!p.Zaznaczone)
            continue;
        // One ticked row covers both given names, so they are replaced together.
        if (p.Rodzaj == kpImiona) {
            g1 = plik.Imie1;
            g2 = plik.Imie2;
        } else if (p.Rodzaj == kpNazwisko)
            s = plik.Nazwisko;
        else if (p.Rodzaj == kpRodowe)
            m = plik.Rodowe;
        else
            continue;
        ++l_.Informacje;
    }
    // Written with is_primary 0, so the person's existing primary name stays as it is.
    db_.WykonajZ(QStringLiteral("INSERT INTO person_name(person_id, name_type, given1, given2, surname, maiden, "
                                "is_primary, note) VALUES (?, 'alias', ?, ?, ?, ?, 0, ?)"),
        {ParamLiczba(p_), ParamTekst(g1), ParamTekst(g2), ParamTekst(s), ParamTekst(m),
            ParamTekst(rsWariantZImportu.Tekst())});
}

// A file event arrives as separate rows for date, place and description, and each row loads the
// event, changes one part and saves it. If the date row of file event 12 creates family event 40,
// zdarzenia_ holds 12 to 40, and the place row then loads event 40 with its date and adds the
// place.
void TZastosowanie::CzescZdarzenia(const TPoleImportu& p)
{
    if (Przytnij(p.TypZdarzenia).isEmpty()) {
        Pomin(rsPominNieznaneZdarzenie, p.Etykieta);
        return;
    }
    // Read afresh for each part, so that z includes what an earlier part has just saved.
    TZdarzeniaEdycja lista;
    ZdarzeniaOsobyDoEdycji(lista, db_, p_);
    // The family event paired with the file event, else the one an earlier
    // part of the same file event made in this call.
    qint64 cel = p.ZdarzenieRodzinyId;
    if (cel < 1 && p.ZdarzeniePlikuId > 0)
        cel = zdarzenia_.value(p.ZdarzeniePlikuId, 0);
    // Stays a new event carrying only the type unless cel is found in the list; a match replaces
    // it whole, including the id and the family's own type.
    TZdarzenieEdycja z;
    z.Typ = p.TypZdarzenia;
    for (const auto& e : lista)
        if (cel >= 1 && e.Id == cel) {
            z = e;
            break;
        }
    if (p.Rodzaj == kpData)
        z.Data = p.Data;
    else if (p.Rodzaj == kpMiejsce)
        z.Miejsce = p.Miejsce;
    else
        z.Opis = p.Wartosc;
    const qint64 id = ZapiszZdarzenieOsoby(db_, p_, z);
    // Only a real file event id may become a key; otherwise unrelated rows with id 0 would be
    // merged into one event.
    if (p.ZdarzeniePlikuId > 0 && id > 0)
        zdarzenia_.insert(p.ZdarzeniePlikuId, id);
    ++l_.Zdarzenia;
    ++l_.Informacje;
}

void TZastosowanie::Atrybut(const TPoleImportu& p)
{
    const QString klucz = Przytnij(p.KluczAtrybutu);
    if (klucz.isEmpty()) {
        Pomin(rsPominNieznanaInformacja, p.Etykieta);
        return;
    }
    // An existing key is updated and a missing one inserted, so repeating the transfer adds no
    // second row for the same key.
    const TKroParamy pk {ParamLiczba(p_), ParamTekst(klucz)};
    if (db_.LiczbaZ(QStringLiteral("SELECT COUNT(*) FROM person_attr WHERE person_id = ? AND attr_key = ?"), pk) > 0)
        db_.WykonajZ(QStringLiteral("UPDATE person_attr SET attr_value = ? WHERE person_id = ? AND attr_key = ?"),
            {ParamTekst(p.Wartosc), ParamLiczba(p_), ParamTekst(klucz)});
    else
        db_.WykonajZ(QStringLiteral("INSERT INTO person_attr(person_id, attr_key, attr_value) VALUES (?, ?, ?)"),
            {ParamLiczba(p_), ParamTekst(klucz), ParamTekst(p.Wartosc)});
    ++l_.Informacje;
}

// Both parents are set in a single call, so the side that is not ticked has to be filled from the
// family first. If the family has father 5 and no mother, and the ticked mother row resolves to
// 31, UstawRodzicow gets 5 and 31.
void TZastosowanie::Rodzice(const TPolaImportu& pola)
{
    qint64 ojciec = 0;
    qint64 matka = 0;
    bool sa = false;
    for (const auto& p : pola) {
        if (!p.Zaznaczone || (p.Rodzaj != kpOjciec && p.Rodzaj != kpMatka))
            continue;
        sa = true;
        const qint64 id = Krewny(p);
        if (p.Rodzaj == kpOjciec)
            ojciec = id > 0 ? id : ojciec;
        else
            matka = id > 0 ? id : matka;
        ++l_.Informacje;
    }
    // With no parent row ticked the existing parents are left alone, and no skip is reported.
    if (!sa)
        return;
    // Only a side still at 0 is taken from the family; a parent resolved from the file takes
    // precedence over the present one.
    for (const auto& r : RodziceOsoby(db_, p_)) {
        if (ojciec == 0 && r.Rola == QLatin1String("ojciec"))
            ojciec = r.Id;
        if (matka == 0 && r.Rola == QLatin1String("matka"))
            matka = r.Id;
    }
    if (ojciec > 0 || matka > 0) {
        UstawRodzicow(db_, p_, ojciec, matka, QStringLiteral("birth"), QStringLiteral("birth"));
        ++l_.Powiazania;
    } else
        Pomin(rsBrakRodzicow, QString());
}

// A sibling is recorded as another child of the union that p_ descends from, so p_ must already
// have a child_link row.
void TZastosowanie::Rodzenstwo(const TPoleImportu& p)
{
    // MIN over no rows is NULL, which COALESCE turns into 0. When the person is a child of several
    // unions, the lowest id is used.
    const qint64 zwiazek = db_.LiczbaZ(
        QStringLiteral("SELECT COALESCE(MIN(union_id), 0) FROM child_link WHERE person_id = ?"), {ParamLiczba(p_)});
    if (zwiazek < 1) {
        Pomin(rsPominRodzenstwoBezRodzicow, p.WPliku);
        return;
    }
    // Resolved only after the union is known, because Krewny may create a person and a skipped row
    // would leave that person without a link.
    const qint64 s = Krewny(p);
    if (s < 1) {
        Pomin(rsPominRodzenstwo, p.WPliku);
        return;
    }
    // A sibling already in this union is not linked a second time, but the row still counts as
    // carried over.
    if (db_.LiczbaZ(QStringLiteral("SELECT COUNT(*) FROM child_link WHERE union_id = ? AND person_id = ?"),
            {ParamLiczba(zwiazek), ParamLiczba(s)})
        == 0) {
        DodajDziecko(db_, zwiazek, s);
        ++l_.Powiazania;
    }
    ++l_.Informacje;
}

void TZastosowanie::Malzonek(const TPoleImportu& p)
{
    const qint64 partner = Krewny(p);
    if (partner < 1) {
        Pomin(rsPominMalzonka, p.WPliku);
        return;
    }
    // An existing union of the couple is reused, so ticking a spouse the family already has
    // creates no second one.
    qint64 zwiazek = ZwiazekPary(db_, p_, partner);
    if (zwiazek < 1) {
        TZwiazekEdycja z;
        z.OsobaId = p_;
        z.PartnerId = partner;
        z.Status = QStringLiteral("unknown");
        z.Rodzaj = QStringLiteral("marriage");
        // A new union takes its kind from the file's union when the row has one; otherwise it
        // stays a marriage.
        if (p.ZwiazekPlikuId > 0)
            z.Rodzaj = brudnopis_.TekstZ(QStringLiteral("SELECT COALESCE(union_kind, 'marriage') FROM union_rec "
                                                        "WHERE id = ?"),
                {ParamLiczba(p.ZwiazekPlikuId)});
        zwiazek = ZapiszZwiazek(db_, z, {}, {}, {}, {});
        ++l_.Powiazania;
    }
    // Recorded for a reused union as well as for a new one, since Dziecko and Slub find the couple
    // through this entry.
    if (p.ZwiazekPlikuId > 0)
        slad_.ZapamietajZwiazek(p.ZwiazekPlikuId, zwiazek);
    ++l_.Informacje;
}

void TZastosowanie::Dziecko(const TPoleImportu& p)
{
    const qint64 d = Krewny(p);
    if (d < 1) {
        Pomin(rsPominDziecko, p.WPliku);
        return;
    }
    // The union paired in the row comes first, then one recorded by Malzonek for the same file
    // union.
    qint64 zwiazek = p.ZwiazekRodzinyId;
    if (zwiazek < 1)
        zwiazek = slad_.ZwiazekWRodzinie(p.ZwiazekPlikuId);
    // With no known union the child gets p_ as its only parent. Sex F puts p_ on the mother's side
    // and anything else on the father's: person 8 with sex U is passed as father 8, mother 0.
    if (zwiazek < 1) {
        const bool kobieta
            = db_.TekstZ(QStringLiteral("SELECT COALESCE(sex, 'U') FROM person WHERE id = ?"), {ParamLiczba(p_)})
            == QLatin1String("F");
        UstawRodzicow(db_, d, kobieta ? 0 : p_, kobieta ? p_ : 0, QStringLiteral("birth"), QStringLiteral("birth"));
        ++l_.Powiazania;
    } else if (db_.LiczbaZ(QStringLiteral("SELECT COUNT(*) FROM child_link WHERE union_id = ? AND person_id = ?"),
                   {ParamLiczba(zwiazek), ParamLiczba(d)})
        == 0) {
        DodajDziecko(db_, zwiazek, d);
        ++l_.Powiazania;
    }
    ++l_.Informacje;
}

// Date, place and description rows meet in one event, because each call loads the union's events
// again and continues with the first that CzySlub accepts. A new marriage event is started only
// when there is none.
void TZastosowanie::Slub(const TPoleImportu& p)
{
    qint64 zwiazek = p.ZwiazekRodzinyId;
    if (zwiazek < 1)
        zwiazek = slad_.ZwiazekWRodzinie(p.ZwiazekPlikuId);
    if (zwiazek < 1) {
        Pomin(rsPominSlub, p.Etykieta);
        return;
    }
    TZdarzeniaEdycja lista;
    ZdarzeniaZwiazku(lista, db_, zwiazek);
    TZdarzenieEdycja z;
    z.Typ = QStringLiteral("marriage");
    for (const auto& e : lista)
        if (CzySlub(e.Typ)) {
            z = e;
            break;
        }
    if (p.Rodzaj == kpDataSlubu)
        z.Data = p.Data;
    else if (p.Rodzaj == kpMiejsceSlubu)
        z.Miejsce = p.Miejsce;
    else
        z.Opis = p.Wartosc;
    ZapiszZdarzeniePary(db_, zwiazek, z);
    UporzadkujSluby(db_, zwiazek);
    ++l_.Zdarzenia;
    ++l_.Informacje;
}

// Gives p_ the file's uid only if it is usable, differs from the present one and belongs to no
// family person. The last check keeps one uid from naming two people.
void TZastosowanie::Identyfikator(qint64 osobaPlikuId)
{
    const QString plik = UidMaly(
        brudnopis_.TekstZ(QStringLiteral("SELECT COALESCE(uuid, '') FROM person WHERE id = ?"), {ParamLiczba(osobaPlikuId)}));
    const QString rodzina
        = UidMaly(db_.TekstZ(QStringLiteral("SELECT COALESCE(uuid, '') FROM person WHERE id = ?"), {ParamLiczba(p_)}));
    if (!UidUzyteczny(plik) || plik == rodzina)
        return;
    if (db_.LiczbaZ(QStringLiteral("SELECT COUNT(*) FROM person WHERE lower(uuid) = ?"), {ParamTekst(plik)}) > 0)
        return;
    db_.WykonajZ(QStringLiteral("UPDATE person SET uuid = ? WHERE id = ?"), {ParamTekst(plik), ParamLiczba(p_)});
}

qint64 TZastosowanie::Wykonaj(qint64 osobaRodzinyId, qint64 osobaPlikuId, const TPolaImportu& pola)
{
    p_ = osobaRodzinyId;
    // A person not paired in its own block may already have been paired or created as a relative
    // in an earlier one, and is then reused.
    if (p_ == 0)
        p_ = slad_.OsobaWRodzinie(osobaPlikuId);
    if (p_ == 0) {
        p_ = ZalozOsobeZPliku(db_, brudnopis_, osobaPlikuId);
        // The exception leaves the enclosing block, so the whole transfer is undone rather than
        // this person alone.
        if (p_ == 0)
            throw EKroImportApply(rsNieZalozonoOsoby.Tekst());
        slad_.ZapamietajUtworzona(p_);
        ++l_.NoweOsoby;
    }
    // Done for paired persons too, so that a relative's row in a later block pointing to this file
    // person resolves here instead of creating a copy.
    slad_.ZapamietajOsobe(osobaPlikuId, p_);
    // A person made from the file in this transfer has its names, sex, note
    // and personal events already.
    const bool zPliku = slad_.Utworzona(p_);

    bool imiona = false;
    // The range test relies on the name kinds standing next to each other in the enumeration, from
    // kpImiona to kpRodowe.
    for (const auto& p : pola)
        imiona = imiona || (p.Zaznaczone && p.Rodzaj >= kpImiona && p.Rodzaj <= kpRodowe);
    if (imiona && !zPliku)
        Imiona(osobaPlikuId, pola);

    for (const auto& p : pola) {
        // Marriage parts wait until the end, because their union may first be created by a spouse
        // row.
        if (!p.Zaznaczone || CzescSlubu(p))
            continue;
        switch (p.Rodzaj) {
        case kpPlec:
            if (!zPliku) {
                db_.WykonajZ(QStringLiteral("UPDATE person SET sex = ? WHERE id = ?"),
                    {ParamTekst(brudnopis_.TekstZ(QStringLiteral("SELECT COALESCE(sex, 'U') FROM person WHERE id = ?"),
                         {ParamLiczba(osobaPlikuId)})),
                        ParamLiczba(p_)});
                ++l_.Informacje;
            }
            break;
        case kpUwagi:
            if (!zPliku) {
                db_.WykonajZ(QStringLiteral("UPDATE person SET note = ? WHERE id = ?"),
                    {ParamTekst(p.Wartosc), ParamLiczba(p_)});
                ++l_.Informacje;
            }
            break;
        case kpData:
        case kpMiejsce:
        case kpOpis:
            if (!zPliku)
                CzescZdarzenia(p);
            break;
        // Runs for persons created from the file as well, unlike the cases above.
        case kpAtrybut:
            Atrybut(p);
            break;
        default:
            break;
        }
    }
    // Parents come before siblings: Rodzenstwo reads the child_link row that this call may write.
    Rodzice(pola);
    for (const auto& p : pola)
        if (p.Zaznaczone && p.Rodzaj == kpRodzenstwo)
            Rodzenstwo(p);
    // Spouses come before children and marriage parts. If Malzonek records file union 3 as family
    // union 20, a child row with ZwiazekPlikuId 3 is added to union 20.
    for (const auto& p : pola)
        if (p.Zaznaczone && p.Rodzaj == kpMalzonek)
            Malzonek(p);
    for (const auto& p : pola)
        if (p.Zaznaczone && p.Rodzaj == kpDziecko)
            Dziecko(p);
    for (const auto& p : pola)
        if (p.Zaznaczone && CzescSlubu(p))
            Slub(p);
    Identyfikator(osobaPlikuId);
    return p_;
}
} // namespace

qint64 TSladImportu::OsobaWRodzinie(qint64 osobaPliku) const
{
    return Szukaj(osobyPliku_, osobyRodziny_, osobaPliku);
}

void TSladImportu::ZapamietajOsobe(qint64 osobaPliku, qint64 osobaRodziny)
{
    if (osobaPliku < 1 || osobaRodziny < 1)
        return;
    osobyPliku_.append(osobaPliku);
    osobyRodziny_.append(osobaRodziny);
}

qint64 TSladImportu::ZwiazekWRodzinie(qint64 zwiazekPliku) const
{
    return Szukaj(zwiazkiPliku_, zwiazkiRodziny_, zwiazekPliku);
}

void TSladImportu::ZapamietajZwiazek(qint64 zwiazekPliku, qint64 zwiazekRodziny)
{
    // Keeping 0 out of the keys means that a row without a file union, looked up with 0, finds
    // nothing instead of somebody else's union.
    if (zwiazekPliku < 1 || zwiazekRodziny < 1)
        return;
    zwiazkiPliku_.append(zwiazekPliku);
    zwiazkiRodziny_.append(zwiazekRodziny);
}

// Inserts a bare person row first and then lets ZapiszOsobe store the loaded data under the new
// id.
qint64 ZalozOsobeZPliku(TKroDb& db, TKroDb& brudnopis, qint64 osobaPlikuId)
{
    if (osobaPlikuId < 1)
        return 0;
    if (brudnopis.LiczbaZ(QStringLiteral("SELECT COUNT(*) FROM person WHERE id = ?"), {ParamLiczba(osobaPlikuId)}) == 0)
        return 0;
    TOsobaEdycja o;
    WczytajOsobe(o, brudnopis, osobaPlikuId);
    // The file's uid only when no family person has it already. The person
    // row is made with its final uid: the journal knows an inserted row by
    // the uid it was inserted with, so a uid changed afterwards would keep
    // the person from being taken back with the import.
    QString uid = UidMaly(brudnopis.TekstZ(
        QStringLiteral("SELECT COALESCE(uuid, '') FROM person WHERE id = ?"), {ParamLiczba(osobaPlikuId)}));
    if (!UidUzyteczny(uid)
        || db.LiczbaZ(QStringLiteral("SELECT COUNT(*) FROM person WHERE lower(uuid) = ?"), {ParamTekst(uid)}) > 0)
        uid = NowyId();
    db.WykonajZ(QStringLiteral("INSERT INTO person(uuid, sex, life_status, src_system) VALUES (?, 'U', 'unknown', 'UI')"),
        {ParamTekst(uid)});
    // Replaces the scratch id loaded with the person by the id of the row just inserted, so it
    // must be read before any other insert.
    o.Id = db.OstatniId();
    const qint64 id = ZapiszOsobe(db, o);
    if (id < 1)
        return 0;
    TZdarzeniaEdycja lista;
    ZdarzeniaOsobyDoEdycji(lista, brudnopis, osobaPlikuId);
    for (auto z : lista) {
        // Union events belong to a couple, not to this person, and are left to the marriage rows.
        if (z.ZwiazekId > 0)
            continue;
        // The scratch id means nothing in the family database, where the same number may belong to
        // another event.
        z.Id = 0;
        ZapiszZdarzenieOsoby(db, id, z);
    }
    return id;
}

// Without a trace from the caller, a local one still joins rows of this call that name the same
// person, but is lost on return. The counters are reset, not added to, which is why ZastosujBloki
// sums them itself.
qint64 ZastosujImport(TKroDb& db, TKroDb& brudnopis, qint64 osobaRodzinyId, qint64 osobaPlikuId,
    const TPolaImportu& pola, QStringList* komunikaty, TLicznikiImportu& liczniki, bool wlasnaTransakcja,
    TSladImportu* slad)
{
    liczniki = TLicznikiImportu();
    TSladImportu wlasny;
    TZastosowanie z(db, brudnopis, komunikaty, liczniki, slad != nullptr ? *slad : wlasny);
    qint64 wynik = 0;
    if (wlasnaTransakcja)
        WBloku(db, [&] { wynik = z.Wykonaj(osobaRodzinyId, osobaPlikuId, pola); });
    else
        wynik = z.Wykonaj(osobaRodzinyId, osobaPlikuId, pola);
    return wynik;
}

TLicznikiImportu ZastosujBloki(
    TKroDb& db, TKroDb& brudnopis, TBlokiImportu& bloki, const QString& plik, QStringList* komunikaty)
{
    if (!db.Otwarta() || !brudnopis.Otwarta())
        throw EKroImportApply(rsBrakBazy.Tekst());
    TLicznikiImportu suma;
    // Holds the written person for each block position; 0 marks a block that was passed over.
    QVector<qint64> zapisane(bloki.size(), 0);
    // Shared by all blocks: if the first creates file person 12 as a child with family id 50, a
    // later block for person 12 with no pairing writes to 50.
    TSladImportu slad;
    TPartiaImportu partia(db, riOsoba, Formatuj(rsImportOsoby, {QFileInfo(plik).fileName()}),
        NormalizujSciezkePliku(plik));
    WBloku(db, [&] {
        for (qsizetype i = 0; i < bloki.size(); ++i) {
            const auto& b = bloki[i];
            bool zaznaczone = false;
            for (const auto& p : b.Pola)
                zaznaczone = zaznaczone || p.Zaznaczone;
            // Must precede the call, since Wykonaj creates a missing person even when no row is
            // ticked.
            if (!zaznaczone)
                continue;
            TLicznikiImportu l;
            zapisane[i] = ZastosujImport(db, brudnopis, b.OsobaRodziny, b.OsobaPliku, b.Pola, komunikaty, l, false, &slad);
            suma.Informacje += l.Informacje;
            suma.NoweOsoby += l.NoweOsoby;
            suma.Zdarzenia += l.Zdarzenia;
            suma.Powiazania += l.Powiazania;
            suma.Pominiete += l.Pominiete;
        }
    });
    partia.Zakoncz(Formatuj(rsPodsumowanie, {suma.NoweOsoby, suma.Zdarzenia, suma.Powiazania}));
    // Only a committed transfer names its family persons in the blocks: a
    // retry after a rollback must not write to persons that are gone.
    for (qsizetype i = 0; i < bloki.size(); ++i)
        if (zapisane[i] > 0)
            bloki[i].OsobaRodziny = zapisane[i];
    return suma;
}
