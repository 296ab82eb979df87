/*
 * Builds an inventory of the tags used in a GEDCOM file, one entry per tag and parent context,
 * with a count, a sample value and what the importer does with it. TBudowaSpisu walks record trees
 * and fills the entries. It is fed from a parsed file, from a reader, or record by record through
 * TSpisZnacznikowPrzejscia. The classification comes from OpiszTagWKontekscie, and
 * UzupelnijMapowania then overlays the user's decisions stored in ged_tag_map. PodsumujZnaczniki
 * reduces the entries to counts, and RaportZgodnosci prints them as text. Mappings must be applied
 * before the summary and the report, because both read Zmapowany and Obsluga from the entries.
 */
#include "gedcom/KroGedValidate.h"

#include "app/KroJezyk.h"
#include "app/KroNapisy.h"
#include "core/KroAscii.h"
#include "core/KroBlad.h"
#include "core/KroDb.h"
#include "gedcom/KroGedImport.h"
#include "gedcom/KroGedRead.h"

#include <QSet>

#include <algorithm>
#include <memory>
#include <vector>

#include <unordered_map>

#include <functional>

namespace {

const TNapis rsDecPomin("krogedvalidate.rsdecpomin", "pomiń");
const TNapis rsDecZdarzenie("krogedvalidate.rsdeczdarzenie", "zdarzenie osoby");
const TNapis rsDecAtrybut("krogedvalidate.rsdecatrybut", "atrybut osoby");
const TNapis rsDecNotatka("krogedvalidate.rsdecnotatka", "dopisz do notatki");
const TNapis rsDecNazwisko("krogedvalidate.rsdecnazwisko", "dodatkowa forma nazwiska");
const TNapis rsPustyZnacznik("krogedvalidate.rspustyznacznik", "Pusty znacznik - nie ma czego mapować.");
const TNapis rsPodajCel("krogedvalidate.rspodajcel", "Wybrałeś „%s\", więc podaj jeszcze nazwę docelową.");
const TNapis rsRapTytul("krogedvalidate.rsraptytul", "ZGODNOŚĆ PLIKU GEDCOM");
const TNapis rsRapPlik("krogedvalidate.rsrapplik", "Plik: %s");
const TNapis rsRapWierszy("krogedvalidate.rsrapwierszy", "Wierszy: %d, różnych znaczników: %d");
const TNapis rsRapRozszerzen("krogedvalidate.rsraprozszerzen", "Rozszerzeń poza standardem: %d, nierozpoznanych: %d");
// Three plural variants separated by bars, as Polish needs for counts such as 1, 3 and 5. Each
// must keep %d before %s, because RaportZgodnosci passes the tag count first and then the ready
// phrase built from rsRapWierszyPliku.
const TNapis rsRapUwaga("krogedvalidate.rsrapuwaga",
    "UWAGA: %d znacznik (%s) niesie treść, której program nie wie, gdzie włożyć.|"
    "UWAGA: %d znaczniki (%s) niosą treść, której program nie wie, gdzie włożyć.|"
    "UWAGA: %d znaczników (%s) niesie treść, której program nie wie, gdzie włożyć.");
const TNapis rsRapWierszyPliku("krogedvalidate.rsrapwierszypliku", "%d wiersz pliku|%d wiersze pliku|%d wierszy pliku");
const TNapis rsRapNicNieGinie(
    "krogedvalidate.rsrapnicnieginie", "Nic nie ginie - każdy znacznik pliku jest rozpoznany.");
const TNapis rsRapDoDecyzji("krogedvalidate.rsrapdodecyzji", "WYMAGAJĄ DECYZJI");
const TNapis rsRapImportowane("krogedvalidate.rsrapimportowane", "ROZPOZNANE, WCHODZĄ DO BAZY");
const TNapis rsRapPomijane("krogedvalidate.rsrappomijane", "POMIJANE ŚWIADOMIE");
const TNapis rsRapStruktura("krogedvalidate.rsrapstruktura", "STRUKTURA PLIKU");
const TNapis rsRapMapowania("krogedvalidate.rsrapmapowania", "TWOJE MAPOWANIA");
const TNapis rsRapProblemy("krogedvalidate.rsrapproblemy", "POWTÓRZENIA W PLIKU");
const TNapis rsPowtorzonyRekord("krogedvalidate.rspowtorzonyrekord",
    "Identyfikator @%s@ ma w pliku %d rekordy %s - każdy wejdzie osobno, odnośniki wskażą pierwszy");
const TNapis rsPowtorzoneDziecko("krogedvalidate.rspowtorzonedziecko",
    "Rodzina @%s@ wymienia dziecko @%s@ więcej niż raz - wejdzie jedno powiązanie");
const TNapis rsPowtorzonyPartner("krogedvalidate.rspowtorzonypartner",
    "Rodzina @%s@ wymienia osobę @%s@ jako partnera więcej niż raz - wejdzie jedno powiązanie");
const TNapis rsPowtorzonyDokument("krogedvalidate.rspowtorzonydokument",
    "Rekord @%s@ wskazuje dokument @%s@ więcej niż raz - wejdzie jeden odnośnik");
const TNapis rsRapProbka("krogedvalidate.rsrapprobka", "np. \"%s\"");

// The words kept in the action column of ged_tag_map. A word's position is the numeric value of
// its TDecyzjaTagu, so the order must follow the enum. Renaming a word makes DecyzjaZKodu read
// rows already stored with the old one as dtPomin.
const char* const kKody[] = {"ignore", "event", "attr", "note", "name"};

} // namespace

QString KodDecyzji(TDecyzjaTagu decyzja)
{
    const int i = int(decyzja);
    // A value outside 0..4 is written as "ignore" instead of indexing past the table.
    return QString::fromLatin1(kKody[i >= 0 && i < 5 ? i : 0]);
}

// The inverse of KodDecyzji. The comparison is exact and case-sensitive, and a word not in the
// table, an empty one included, gives dtPomin.
TDecyzjaTagu DecyzjaZKodu(const QString& kod)
{
    for (int i = 0; i < 5; ++i)
        if (kod == QLatin1String(kKody[i]))
            return TDecyzjaTagu(i);
    return dtPomin;
}

QString EtykietaDecyzji(int decyzja)
{
    switch (decyzja) {
    case dtZdarzenie:
        return rsDecZdarzenie;
    case dtAtrybut:
        return rsDecAtrybut;
    case dtNotatka:
        return rsDecNotatka;
    case dtNazwisko:
        return rsDecNazwisko;
    default:
        return rsDecPomin;
    }
}

// Cuts the text to at most the given number of UTF-8 bytes without splitting a character. Text
// that already fits is returned unchanged.
QString UtnijUtf8(const QString& tekst, int bajty)
{
    const QByteArray b = tekst.toUtf8();
    if (b.size() <= bajty)
        return tekst;
    // b[n] is the first byte to be dropped. While it is a continuation byte (10xxxxxx) the cut
    // would fall inside a character, so it moves back to that character's lead byte. For "ażb",
    // bytes 61 C5 BC 62, and a limit of 2, b[2] is BC, so n becomes 1 and the result is "a".
    int n = bajty;
    while (n > 0 && (uchar(b[n]) & 0xC0) == 0x80)
        --n;
    return QString::fromUtf8(b.left(n));
}

namespace {

// The inventory built from records given one at a time (Dodaj with the
// record's number in the file, 0-based), in any order: an entry's place and
// its sample are those of its first line in file order, whatever order the
// records came in. zrodla are the cross-references of the file's SOUR
// records (all of those a given record's citations can name).
class TBudowaSpisu {
public:
    // The context of level-0 records gets number 0, and Dodaj starts each walk from it.
    TBudowaSpisu()
    {
        poczatek_ = Numer(QStringLiteral("*"));
    }

    void Dodaj(const TGedNode* rekord, int numer, const QSet<QString>& zrodla)
    {
        zrodla_ = &zrodla;
        // The record number fills the upper 32 bits and Odwiedz counts lines in the lower ones, so
        // comparing two keys compares places in the file. The fourth line of record 2 has the key
        // 2 * 2^32 + 3, which is below every key of record 3 even if record 3 was added earlier.
        klucz_ = quint64(quint32(numer)) << 32;
        Odwiedz(rekord, poczatek_);
    }

    // Hands out the finished inventory by moving the entries away, so it is to be called once,
    // after the last Dodaj.
    TZnacznikiPliku Wynik()
    {
        // Entries are created as they are met, so records given in file order leave them sorted
        // already. Only records added late can put an entry out of place. The keys are distinct,
        // since a line belongs to at most one entry, so the sort has no ties to settle.
        if (std::is_sorted(pierwszy_.begin(), pierwszy_.end()))
            return std::move(spis_);
        std::vector<int> kolejnosc(spis_.size());
        for (int i = 0; i < int(kolejnosc.size()); ++i)
            kolejnosc[std::size_t(i)] = i;
        std::sort(kolejnosc.begin(), kolejnosc.end(),
            [&](int x, int y) { return pierwszy_[std::size_t(x)] < pierwszy_[std::size_t(y)]; });
        TZnacznikiPliku wynik;
        wynik.reserve(spis_.size());
        for (int i : kolejnosc)
            wynik.append(std::move(spis_[i]));
        return wynik;
    }

private:
    // Compares the tag by the address of its characters, not by its text, so the characters must
    // stay in place while the builder is in use. Equal text at two addresses only costs a second
    // TMiejsce: Policz looks the entry up by text in indeksy_ and both lead to the same one.
    struct TKlucz {
        const QChar* tag;
        qsizetype dlugosc;
        int kontekst;
        bool tekstowe;
        bool operator==(const TKlucz& k) const
        {
            return tag == k.tag && dlugosc == k.dlugosc && kontekst == k.kontekst && tekstowe == k.tekstowe;
        }
    };
    struct TSkrotKlucza {
        std::size_t operator()(const TKlucz& k) const
        {
            // Mixing the fields may give equal hashes for different keys. That costs time only,
            // because operator== compares all four fields.
            return std::hash<const void*>()(k.tag) ^ (std::size_t(k.dlugosc) << 40) ^ (std::size_t(k.kontekst) << 1)
                ^ std::size_t(k.tekstowe);
        }
    };
    struct TKrok {
        int wpis = -1; // -1: a line without a tag counts nowhere
        int dalej = 0;
    };
    // What a tag does under a context, found with one lookup per line:
    // whether a SOUR line's value decides its context there (asked before
    // its entry is made, an entry being made when first met), and its step
    // for either answer, each worked out when first needed.
    struct TMiejsce {
        bool zrodlowy = false;
        bool policzony[2] = {false, false};
        TKrok krok[2];
    };

    // Contexts by number.
    int Numer(const QString& k)
    {
        // Numbers are handed out in order of first use and never change, so a context can be held
        // as an int in TKlucz and TKrok.
        auto it = numeryKontekstow_.constFind(k);
        if (it != numeryKontekstow_.constEnd())
            return *it;
        const int i = int(konteksty_.size());
        konteksty_.append(k);
        numeryKontekstow_.insert(k, i);
        return i;
    }

    // The step of a tag in the context; tekstowe: a SOUR line whose value
    // names no source record of the file (a source written as text).
    TKrok Policz(const QString& tag, int numerRodzica, bool tekstowe)
    {
        TKrok krok;
        // Taken as a copy, because Numer may append to konteksty_ and move its elements.
        const QString kontekstRodzica = konteksty_[numerRodzica];
        const QString t = WielkieAscii(Przytnij(tag));
        QString dalej = t;
        QString kontekst = kontekstRodzica;
        if (tekstowe) {
            kontekst += QLatin1String(kPrzyrostekTekstu);
            dalej = t + QLatin1String(kPrzyrostekTekstu);
        }
        if (!t.isEmpty()) {
            const QString klucz = t + u'\n' + kontekst;
            auto it = indeksy_.constFind(klucz);
            if (it == indeksy_.constEnd()) {
                TZnacznikPliku z;
                z.Tag = t;
                z.Kontekst = kontekst;
                z.Opis = OpiszTagWKontekscie(t, kontekst);
                krok.wpis = int(spis_.size());
                spis_.append(z);
                // The three containers grow together, so an index into spis_ is also valid in
                // pierwszy_ and probki_. At this point klucz_ has already moved past the current
                // line. Odwiedz lowers the stored value to the line's own key right after this
                // call.
                pierwszy_.push_back(klucz_);
                probki_.push_back(0);
                indeksy_.insert(klucz, krok.wpis);
            } else {
                krok.wpis = *it;
            }
            if (t == u"TRAN" && (kontekst == u"PLAC" || kontekst == u"NAME"))
                dalej = kontekst + QStringLiteral(".TRAN");
            if (kontekstRodzica.endsWith(QLatin1String(kPrzyrostekTekstu)))
                dalej = kontekstRodzica; // everything inside a source written as text
            // Everything inside an association of a person or a family.
            if (t == u"ASSO" && (kontekst == u"INDI" || kontekst == u"FAM"))
                dalej = kontekst + QLatin1String(kPrzyrostekPowiazania);
            // Everything inside a citation the importer does not take.
            if (t == u"SOUR" && !kontekst.contains(u'.') && kontekst != u"*" && kontekst != u"HEAD"
                && !CytowaniaCzytanePod(kontekst))
                dalej = kontekst + QLatin1String(kPrzyrostekCytowania);
            if ((kontekstRodzica.endsWith(QLatin1String(kPrzyrostekPowiazania))
                    || kontekstRodzica.endsWith(QLatin1String(kPrzyrostekCytowania)))
                && kontekstRodzica.contains(u'.'))
                dalej = kontekstRodzica;
        }
        krok.dalej = Numer(dalej);
        return krok;
    }

    // Counts the line and then its sub-lines, depth first, which is the order they have in the
    // file. The key is taken before going down, so a parent's key is lower than those of its
    // children.
    void Odwiedz(const TGedNode* w, int numerRodzica)
    {
        const quint64 klucz = klucz_++;
        const QString& tag = w->Tag();
        const TKlucz k {tag.constData(), tag.size(), numerRodzica, false};
        auto it = miejsca_.find(k);
        if (it == miejsca_.end()) {
            TMiejsce m;
            const QString& kontekst = konteksty_[numerRodzica];
            // A SOUR line at level 0 is a source record and one under HEAD names the producing
            // system, so neither is a citation. Inside a textual source the context is already
            // fixed and the value no longer matters.
            m.zrodlowy = WielkieAscii(Przytnij(tag)) == u"SOUR" && kontekst != u"*" && kontekst != u"HEAD"
                && !kontekst.endsWith(QLatin1String(kPrzyrostekTekstu));
            it = miejsca_.emplace(k, m).first;
        }
        bool tekstowe = false;
        if (it->second.zrodlowy) {
            const QString v = Przytnij(w->Wartosc());
            // An empty value does not make a textual source. Such a SOUR line is counted in its
            // plain parent context, like one that names a known record.
            tekstowe = !v.isEmpty() && !zrodla_->contains(v);
        }
        // The map's elements stay where they are as it grows.
        TMiejsce& m = it->second;
        if (!m.policzony[tekstowe]) {
            // The answer is kept separately for both values of tekstowe, since the same tag in the
            // same context can cite a record on one line and hold plain text on the next.
            m.krok[tekstowe] = Policz(tag, numerRodzica, tekstowe);
            m.policzony[tekstowe] = true;
        }
        const TKrok krok = m.krok[tekstowe];
        if (krok.wpis >= 0) {
            const std::size_t e = std::size_t(krok.wpis);
            TZnacznikPliku& z = spis_[krok.wpis];
            ++z.Ile;
            pierwszy_[e] = std::min(pierwszy_[e], klucz);
            // The sample is the earliest value that is not blank. The isEmpty test admits the
            // first one, as probki_ starts at 0 and no key is below that. Later calls replace it
            // only if their line stands earlier in the file, which happens when records come out
            // of order.
            if ((z.Probka.isEmpty() || klucz < probki_[e]) && !w->WartoscUtf8().isEmpty()) {
                const QString v = Przytnij(w->Wartosc());
                if (!v.isEmpty()) {
                    z.Probka = UtnijUtf8(v, 120);
                    probki_[e] = klucz;
                }
            }
        }
        // The recursion can add entries and move those in spis_, so z must not be used from here
        // on. krok is a copy and stays valid.
        for (const TGedNode* d : w->Podwezly())
            Odwiedz(d, krok.dalej);
    }

    TZnacznikiPliku spis_;
    std::vector<quint64> pierwszy_, probki_; // each entry's first line and its sample's line
    QHash<QString, int> indeksy_; // "tag\ncontext"
    // Contexts by number, and what a tag (by its text, which a file keeps
    // once) does in a context, worked out once: its entry and the context
    // of its sub-lines.
    QVector<QString> konteksty_;
    QHash<QString, int> numeryKontekstow_;
    std::unordered_map<TKlucz, TMiejsce, TSkrotKlucza> miejsca_;
    int poczatek_ = 0;
    const QSet<QString>* zrodla_ = nullptr;
    quint64 klucz_ = 0; // the record's number and the line's place in it
};

// The inventory of the records given one by one (n of them, rekord(i) the
// i-th); zrodla are the cross-references of the file's SOUR records.
TZnacznikiPliku SpisRekordow(
    const QSet<QString>& zrodla, int n, const std::function<const TGedNode*(int)>& rekord)
{
    TBudowaSpisu b;
    for (int i = 0; i < n; ++i)
        b.Dodaj(rekord(i), i, zrodla);
    return b.Wynik();
}

// The cross-references of the reader's SOUR records.
QSet<QString> ZrodlaCzytnika(TCzytnikGed& czytnik)
{
    QSet<QString> zrodla;
    // Records without a cross-reference are left out, because no citation can name them.
    for (int i = 0, n = czytnik.LiczbaRekordow(); i < n; ++i)
        if (czytnik.Tag(i) == u"SOUR" && !czytnik.XrefUtf8(i).isEmpty())
            zrodla.insert(czytnik.Xref(i));
    return zrodla;
}

// Whether a line under the record may be a citation naming a record not
// known yet (a value the reading has not met as a SOUR record): such a
// record waits for the whole file. Tags that only look like SOUR count too.
bool CytujeNieznane(const TGedNode* w, const QSet<QString>& znane)
{
    for (const TGedNode* d : w->Podwezly()) {
        const QString& t = d->Tag();
        // A four-letter tag needs only a comparison without regard to case. A longer one can still
        // be SOUR with blanks around it, so it is trimmed first, and a shorter one cannot match.
        const bool sour = t.size() == 4 ? t.compare(u"SOUR", Qt::CaseInsensitive) == 0
                                        : t.size() > 4 && WielkieAscii(Przytnij(t)) == u"SOUR";
        if (sour && !d->WartoscUtf8().isEmpty()) {
            const QString v = Przytnij(d->Wartosc());
            if (!v.isEmpty() && !znane.contains(v))
                return true;
        }
        if (!d->Podwezly().Pusty() && CytujeNieznane(d, znane))
            return true;
    }
    return false;
}

} // namespace

// Holds the state of one pass: the inventory so far, the source cross-references met, the numbers
// of records put aside and the count of records received.
struct TSpisZnacznikowPrzejscia::TDane {
    TBudowaSpisu budowa;
    QSet<QString> znane;
    std::vector<int> odlozone;
    int rekordow = 0;
};

TSpisZnacznikowPrzejscia::TSpisZnacznikowPrzejscia()
    : d_(std::make_unique<TDane>())
{
}

// Defined here, where TDane is complete, because the unique_ptr must be able to delete it.
TSpisZnacznikowPrzejscia::~TSpisZnacznikowPrzejscia() = default;

// Records must be given in file order, one call per record, since the running count serves as the
// record number. A record whose citations are all known can be counted at once: the set only
// grows, so the full file would give the same answer. If record 1 cites S1 and S1 is record 5,
// record 1 is put aside. A record with a textual source is put aside too, as its value is not in
// the set.
void TSpisZnacznikowPrzejscia::Rekord(const TGedNode* rekord)
{
    const int numer = d_->rekordow++;
    if (rekord->Tag() == u"SOUR" && !rekord->XrefUtf8().isEmpty())
        d_->znane.insert(rekord->Xref());
    if (CytujeNieznane(rekord, d_->znane))
        d_->odlozone.push_back(numer);
    else
        d_->budowa.Dodaj(rekord, numer, d_->znane);
}

// Finishes the pass by fetching the postponed records from the reader by number and counting them
// against the full set of sources. The builder's entries are moved out, so this is to be called
// once.
TZnacznikiPliku TSpisZnacznikowPrzejscia::Wynik(TCzytnikGed& czytnik)
{
    // A different number of records means the pass did not cover the same file as the reader, so
    // the partial result is dropped and the inventory is built anew from the reader.
    if (d_->rekordow != czytnik.LiczbaRekordow())
        return SpisZnacznikow(czytnik);
    const QSet<QString> zrodla = ZrodlaCzytnika(czytnik);
    for (int i : d_->odlozone)
        d_->budowa.Dodaj(czytnik.Rekord(i), i, zrodla);
    return d_->budowa.Wynik();
}

// A null file or one without a root gives an empty inventory.
TZnacznikiPliku SpisZnacznikow(const TGedFile* plik)
{
    if (!plik || !plik->Korzen())
        return {};
    // A SOUR line naming no SOUR record of the file is a source written as
    // text: it and its lines have a context of their own.
    QSet<QString> zrodla;
    for (const TGedNode* r : plik->Korzen()->Podwezly())
        if (r->Tag() == u"SOUR" && !r->Xref().isEmpty())
            zrodla.insert(r->Xref());
    const TPodwezlyGed rekordy = plik->Korzen()->Podwezly();
    return SpisRekordow(zrodla, rekordy.Liczba(), [&](int i) { return rekordy[i]; });
}

TZnacznikiPliku SpisZnacznikow(TCzytnikGed& czytnik)
{
    const QSet<QString> zrodla = ZrodlaCzytnika(czytnik);
    return SpisRekordow(zrodla, czytnik.LiczbaRekordow(), [&](int i) { return czytnik.Rekord(i); });
}

// Looks up the stored decision for a tag. When there is none it returns false with dtPomin and
// empty texts. The tag is compared as given, so it must already be trimmed and upper-cased, the
// form in which ZapiszMapowanie stores it.
bool MapowanieZnacznika(
    TKroDb& db, const QString& tag, const QString& kontekst, TDecyzjaTagu& decyzja, QString& cel, QString& etykieta)
{
    decyzja = dtPomin;
    cel.clear();
    etykieta.clear();
    // A row for the exact context sorts before the "*" row. With rows for both INDI and "*", a
    // query for INDI returns the INDI decision, and any other context falls back to "*".
    auto w = db.Wiersze(QStringLiteral("SELECT action, COALESCE(target, ''), COALESCE(label, '') FROM ged_tag_map "
                                       "WHERE tag = ? AND (context = ? OR context = '*') "
                                       "ORDER BY CASE WHEN context = '*' THEN 1 ELSE 0 END LIMIT 1"),
        {ParamTekst(tag), ParamTekst(kontekst)});
    if (w->KoniecWierszy)
        return false;
    decyzja = DecyzjaZKodu(w->PoleNr(0).JakoTekst());
    cel = w->PoleNr(1).JakoTekst();
    etykieta = w->PoleNr(2).JakoTekst();
    return true;
}

// A mapping takes effect only for a tag directly under a person which the importer does not read
// there itself. A mapping stored for "*" therefore acts only through this case.
bool MapowanieHonorowane(const QString& tag, const QString& kontekst)
{
    const QString t = tag.trimmed().toUpper();
    return kontekst.trimmed() == QLatin1String("INDI") && !t.isEmpty() && !TagCzytanyWOsobie(t);
}

// Works in two passes, because the entry of a mapped tag may stand after those of its sub-lines,
// for example in a list ordered by count.
void UzupelnijMapowania(TKroDb& db, TZnacznikiPliku& spis)
{
    for (TZnacznikPliku& z : spis) {
        TDecyzjaTagu d;
        QString cel, etykieta;
        z.Zmapowany
            = MapowanieHonorowane(z.Tag, z.Kontekst) && MapowanieZnacznika(db, z.Tag, z.Kontekst, d, cel, etykieta);
        if (z.Zmapowany) {
            z.Decyzja = d;
            z.Cel = cel;
            z.Etykieta = etykieta;
        }
    }
    // The lines under a tag mapped to an event or an attribute go in with
    // it, as they would under an event (an attribute takes its date, place
    // and notes only).
    QHash<QString, TDecyzjaTagu> doZdarzen;
    for (const TZnacznikPliku& z : spis)
        if (z.Zmapowany && z.Kontekst == u"INDI" && (z.Decyzja == dtZdarzenie || z.Decyzja == dtAtrybut))
            doZdarzen.insert(z.Tag, z.Decyzja);
    for (TZnacznikPliku& z : spis) {
        if (!z.Kontekst.startsWith(u'_'))
            continue;
        // The handling is worked out again from the tables, so calling this on the same list after
        // a mapping was removed does not leave an old obWchodzi in place.
        z.Opis.Obsluga = OpiszTagWKontekscie(z.Tag, z.Kontekst).Obsluga;
        const auto it = doZdarzen.constFind(z.Kontekst);
        if (it == doZdarzen.constEnd() || z.Opis.Obsluga != obWymagaDecyzji)
            continue;
        const bool atrybut = *it == dtAtrybut;
        if (atrybut && z.Tag != u"DATE" && z.Tag != u"PLAC" && z.Tag != u"NOTE")
            continue;
        // The line is judged as if it stood under EVEN. With a tag mapped to an attribute, a TYPE
        // line below it was already passed over and still needs a decision.
        if (OpiszTagWKontekscie(z.Tag, QStringLiteral("EVEN")).Obsluga == obWchodzi)
            z.Opis.Obsluga = obWchodzi;
    }
}

// Inserts the decision or replaces the one stored for the same tag and context. A blank tag, or an
// event or attribute without a target name, throws EKroGedValidate before anything is written. A
// blank context is stored as "*".
void ZapiszMapowanie(TKroDb& db, const QString& tag, const QString& kontekst, TDecyzjaTagu decyzja, const QString& cel,
    const QString& etykieta)
{
    const QString t = Przytnij(tag);
    if (t.isEmpty())
        throw EKroGedValidate(rsPustyZnacznik);
    QString k = Przytnij(kontekst);
    if (k.isEmpty())
        k = QStringLiteral("*");
    if ((decyzja == dtZdarzenie || decyzja == dtAtrybut) && Przytnij(cel).isEmpty())
        throw EKroGedValidate(Formatuj(rsPodajCel, {EtykietaDecyzji(decyzja)}));
    db.WykonajZ(QStringLiteral("INSERT INTO ged_tag_map(tag, context, action, target, label) VALUES (?, ?, ?, ?, ?) "
                               "ON CONFLICT(tag, context) DO UPDATE SET action = excluded.action, "
                               "target = excluded.target, label = excluded.label"),
        {ParamTekst(WielkieAscii(t)), ParamTekst(k), ParamTekst(KodDecyzji(decyzja)), ParamTekst(Przytnij(cel)),
            ParamTekst(Przytnij(etykieta))});
}

// Removes the row of exactly this context. After the INDI row is gone, a "*" row for the same tag
// still applies to persons.
void UsunMapowanie(TKroDb& db, const QString& tag, const QString& kontekst)
{
    db.WykonajZ(QStringLiteral("DELETE FROM ged_tag_map WHERE tag = ? AND context = ?"),
        {ParamTekst(WielkieAscii(Przytnij(tag))), ParamTekst(Przytnij(kontekst))});
}

// The old rows are deleted first, so the table describes one file at a time.
void ZapiszSpisZnacznikow(TKroDb& db, const TZnacznikiPliku& spis, const QString& nazwaPliku)
{
    WBloku(db, [&] {
        db.WykonajZ(QStringLiteral("DELETE FROM ged_tag_seen"), {});
        for (const TZnacznikPliku& z : spis)
            db.WykonajZ(
                QStringLiteral("INSERT INTO ged_tag_seen(tag, context, ile, probka, plik) VALUES (?, ?, ?, ?, ?)"),
                {ParamTekst(z.Tag), ParamTekst(z.Kontekst), ParamLiczba(z.Ile), ParamTekst(z.Probka),
                    ParamTekst(nazwaPliku)});
    });
}

// Only the tag, context, count and sample are stored. Descriptions and mappings are worked out
// afresh, so they follow the current tables and decisions. The order is by falling count, not by
// place in the file.
TZnacznikiPliku WczytajSpisZnacznikow(TKroDb& db)
{
    TZnacznikiPliku spis;
    for (auto w = db.Wiersze(
             QStringLiteral("SELECT tag, context, ile, COALESCE(probka, '') FROM ged_tag_seen ORDER BY ile DESC, tag"));
         !w->KoniecWierszy; w->Dalej()) {
        TZnacznikPliku z;
        z.Tag = w->PoleNr(0).JakoTekst();
        z.Kontekst = w->PoleNr(1).JakoTekst();
        z.Ile = w->PoleNr(2).JakoLiczba();
        z.Probka = w->PoleNr(3).JakoTekst();
        z.Opis = OpiszTagWKontekscie(z.Tag, z.Kontekst);
        spis.append(z);
    }
    UzupelnijMapowania(db, spis);
    return spis;
}

QString PlikSpisuZnacznikow(TKroDb& db)
{
    // Any row will do, because ZapiszSpisZnacznikow writes the same file name into each.
    return db.Tekst(QStringLiteral("SELECT COALESCE(plik, '') FROM ged_tag_seen LIMIT 1"));
}

// Lists repeated record identifiers first, then repeated links record by record. Only lines
// directly under a record are checked, so a document named twice under an event is not reported.
QStringList PowtorzeniaWPliku(const TGedFile* plik)
{
    QStringList wynik;
    if (!plik || !plik->Korzen())
        return wynik;
    QHash<QString, int> rekordy;
    QStringList kolejnosc;
    for (const TGedNode* r : plik->Korzen()->Podwezly()) {
        if (r->Xref().isEmpty())
            continue;
        // The tag is part of the key, so an INDI and a FAM with the same identifier do not count
        // as a repetition.
        const QString klucz = r->Tag() + u'\n' + r->Xref();
        // The key is listed when its second record appears, so three records give one message. The
        // count is read after the loop and shows 3.
        if (++rekordy[klucz] == 2)
            kolejnosc << klucz;
    }
    for (const QString& k : std::as_const(kolejnosc)) {
        const int n = k.indexOf(u'\n');
        wynik << Formatuj(rsPowtorzonyRekord, {k.mid(n + 1), rekordy.value(k), k.left(n)});
    }
    for (const TGedNode* r : plik->Korzen()->Podwezly()) {
        QSet<QString> partnerzy, dzieci, dokumenty;
        for (const TGedNode* d : r->Podwezly()) {
            const QString v = Przytnij(d->Wartosc());
            // VOID is the GEDCOM 7 pointer to nothing, so two of them do not name the same record.
            if (v.isEmpty() || v == u"VOID")
                continue;
            // HUSB and WIFE share one set, so a person entered once in each role is reported as a
            // repeated partner.
            if (r->Tag() == u"FAM" && (d->Tag() == u"HUSB" || d->Tag() == u"WIFE")) {
                if (partnerzy.contains(v))
                    wynik << Formatuj(rsPowtorzonyPartner, {r->Xref(), v});
                partnerzy.insert(v);
            } else if (r->Tag() == u"FAM" && d->Tag() == u"CHIL") {
                if (dzieci.contains(v))
                    wynik << Formatuj(rsPowtorzoneDziecko, {r->Xref(), v});
                dzieci.insert(v);
            } else if (d->Tag() == u"OBJE") {
                if (dokumenty.contains(v))
                    wynik << Formatuj(rsPowtorzonyDokument, {r->Xref(), v});
                dokumenty.insert(v);
            }
        }
    }
    return wynik;
}

// The counters count entries, not lines, except WierszyDoDecyzji and Wierszy. An unmapped tag
// found on 5 lines that needs a decision adds 1 to DoDecyzji and 5 to WierszyDoDecyzji.
TPodsumowanieZnacznikow PodsumujZnaczniki(const TZnacznikiPliku& spis, int wierszy)
{
    TPodsumowanieZnacznikow p;
    p.Roznych = int(spis.size());
    int suma = 0;
    for (const TZnacznikPliku& z : spis) {
        suma += z.Ile;
        if (z.Opis.Rodowod == rdNieznany)
            ++p.Nieznane;
        else if (z.Opis.Rodowod == rdRozszerzenie)
            ++p.Rozszerzenia;
        switch (z.Opis.Obsluga) {
        case obWchodzi:
            ++p.DoBazy;
            break;
        case obStruktura:
            ++p.Struktura;
            break;
        case obPomijany:
            ++p.Pomijane;
            break;
        case obWymagaDecyzji:
            // A mapped entry has its decision, so it adds to none of the four handling counters,
            // though Roznych still includes it.
            if (!z.Zmapowany) {
                ++p.DoDecyzji;
                p.WierszyDoDecyzji += z.Ile;
            }
            break;
        }
    }
    // Zero means the caller does not know the number of lines. The sum of the entries then stands
    // in, which leaves out lines without a tag.
    p.Wierszy = wierszy != 0 ? wierszy : suma;
    return p;
}

// Prints what it is given and computes no totals, so the summary must come from the same list in
// the same state.
QString RaportZgodnosci(const TZnacznikiPliku& spis, const TPodsumowanieZnacznikow& podsumowanie,
    const QString& nazwaPliku, const QStringList& powtorzenia)
{
    QStringList l;
    auto podkreslony = [&l](const QString& tytul, QChar znak) { l << tytul << QString(tytul.size(), znak); };
    podkreslony(rsRapTytul, u'=');
    l << QString();
    l << Formatuj(rsRapPlik, {nazwaPliku});
    l << Formatuj(rsRapWierszy, {podsumowanie.Wierszy, podsumowanie.Roznych});
    l << Formatuj(rsRapRozszerzen, {podsumowanie.Rozszerzenia, podsumowanie.Nieznane});
    l << QString();
    // The plural form follows the number of tags, while the number of lines is put into words
    // separately, because the two may need different forms.
    if (podsumowanie.DoDecyzji >= 1)
        l << FormatLiczbyZ(podsumowanie.DoDecyzji, rsRapUwaga,
            {podsumowanie.DoDecyzji, FormatLiczby(podsumowanie.WierszyDoDecyzji, rsRapWierszyPliku)});
    else
        l << rsRapNicNieGinie.Tekst();
    if (!powtorzenia.isEmpty()) {
        l << QString();
        podkreslony(rsRapProblemy, u'-');
        for (const QString& p : powtorzenia)
            l << QStringLiteral("  ") + p;
    }
    const QString wciecie(27, u' ');
    // The heading is written when the first matching entry is found, so a section without entries
    // leaves no trace in the report.
    auto sekcja = [&](const QString& tytul, TObslugaTagu obsluga, bool tylkoBezMapowania) {
        bool jest = false;
        for (const TZnacznikPliku& z : spis) {
            if (z.Opis.Obsluga != obsluga || (tylkoBezMapowania && z.Zmapowany))
                continue;
            if (!jest) {
                l << QString();
                podkreslony(tytul, u'-');
                jest = true;
            }
            QString linia = Formatuj(QStringLiteral("  %-22s %6d x   %s"),
                {z.Tag + QStringLiteral(" (") + z.Kontekst + u')', z.Ile, z.Opis.Znaczenie});
            if (!z.Opis.Programy.isEmpty())
                linia += QStringLiteral("  [") + z.Opis.Programy + u']';
            l << linia;
            if (!z.Probka.isEmpty())
                l << wciecie + Formatuj(rsRapProbka, {z.Probka});
            if (z.Zmapowany)
                l << wciecie + QStringLiteral("-> ") + EtykietaDecyzji(z.Decyzja) + u' ' + z.Cel;
        }
    };
    // Mapped entries are left out here and listed at the end under the user's mappings, so the
    // section shows only what is still open.
    sekcja(rsRapDoDecyzji, obWymagaDecyzji, true);
    sekcja(rsRapImportowane, obWchodzi, false);
    sekcja(rsRapPomijane, obPomijany, false);
    sekcja(rsRapStruktura, obStruktura, false);
    bool mapowania = false;
    for (const TZnacznikPliku& z : spis) {
        if (z.Opis.Obsluga != obWymagaDecyzji || !z.Zmapowany)
            continue;
        if (!mapowania) {
            l << QString();
            podkreslony(rsRapMapowania, u'-');
            mapowania = true;
        }
        l << Formatuj(QStringLiteral("  %-22s -> %s %s"), {z.Tag, EtykietaDecyzji(z.Decyzja), z.Cel});
    }
    // Lines are joined with CR LF and the last one is ended the same way.
    return l.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
}
