/*
 * Checks a family database for contradictions, gaps and likely duplicates, and stores the user's
 * confirmations of findings. Waliduj drives a run: it loads dates and parent links, passes them to
 * the rules of the chosen groups, and sorts what they reported. The rules write through a shared
 * TZbieracz, which counts findings per rule, caps how many are stored and notes which confirmed
 * ones turned up again. The date map and the links must be sorted by person and by child, because
 * the lookups are binary searches and the graph groups neighbouring rows. A finding's fingerprint
 * joins the rule code with ids and data, so a confirmation lapses when those data change; a full
 * run then deletes it.
 */
#include "analysis/KroWalidator.h"

#include "analysis/KroBraki.h"

#include "app/KroJezyk.h"
#include "app/KroNapisy.h"
#include "core/KroDb.h"
#include "core/KroLitery.h"
#include "core/KroQuery.h"
#include "imports/KroMatch.h"

#include <QHash>

#include <algorithm>
#include <cstdlib>
#include <numeric>
#include <tuple>
#include <utility>

namespace {

const TNapis rsPoziomBlad("krowalidator.rspoziomblad", "błąd");
const TNapis rsPoziomOstrzezenie("krowalidator.rspoziomostrzezenie", "ostrzeżenie");
const TNapis rsPoziomUwaga("krowalidator.rspoziomuwaga", "uwaga");
// The bars separate the Polish plural forms that FormatLiczby chooses from by the number: 1 rok, 3
// lata, 5 lat. A translation has to keep %d in each form.
const TNapis rsLat("krowalidator.rslat", "%d rok|%d lata|%d lat");
const TNapis rsDni("krowalidator.rsdni", "%d dzień|%d dni|%d dni");

// PodsumowanieWalidacji fills the four numbers by position: errors, warnings, notes, then the rows
// on the list. A changed order here needs the same change in that call.
const TNapis rsWRodzinie(
    "krovalidatorrodzinyform.rswrodzinie", "W rodzinie: %d błędów, %d ostrzeżeń, %d uwag. Na liście: %d.");
const TNapis rsSpojna("krovalidatorrodzinyform.rsspojna", "Nic do zgłoszenia - rodzina jest spójna.");

// Rule names.
const TNapis rsRegChr001("krowalidator.rsregchr001", "Zgon przed urodzeniem");
const TNapis rsRegChr002("krowalidator.rsregchr002", "Chrzest przed urodzeniem");
const TNapis rsRegChr003("krowalidator.rsregchr003", "Chrzest ponad rok po urodzeniu");
const TNapis rsRegChr004("krowalidator.rsregchr004", "Pogrzeb przed zgonem");
const TNapis rsRegChr005("krowalidator.rsregchr005", "Pogrzeb długo po zgonie");
const TNapis rsRegChr006("krowalidator.rsregchr006", "Ślub po zgonie");
const TNapis rsRegChr007("krowalidator.rsregchr007", "Ślub przed urodzeniem");
const TNapis rsRegChr008("krowalidator.rsregchr008", "Bardzo młody wiek przy ślubie");
const TNapis rsRegChr009("krowalidator.rsregchr009", "Bardzo długie życie");
const TNapis rsRegChr010("krowalidator.rsregchr010", "Zdarzenie po zgonie");
const TNapis rsRegChr011("krowalidator.rsregchr011", "Zakres daty zapisany na odwrót");
const TNapis rsRegChr012("krowalidator.rsregchr012", "Dzień, którego w tym kalendarzu nie było");
const TNapis rsRegRod001("krowalidator.rsregrod001", "Bardzo młoda matka");
const TNapis rsRegRod002("krowalidator.rsregrod002", "Matka w wieku późnym");
const TNapis rsRegRod003("krowalidator.rsregrod003", "Bardzo młody ojciec");
const TNapis rsRegRod004("krowalidator.rsregrod004", "Ojciec w wieku późnym");
const TNapis rsRegRod005("krowalidator.rsregrod005", "Dziecko urodzone po śmierci matki");
const TNapis rsRegRod006("krowalidator.rsregrod006", "Dziecko urodzone długo po śmierci ojca");
const TNapis rsRegRod007("krowalidator.rsregrod007", "Odstęp urodzeń krótszy niż dziewięć miesięcy");
const TNapis rsRegRod008("krowalidator.rsregrod008", "Dziecko urodzone przed ślubem rodziców");
const TNapis rsRegRod009("krowalidator.rsregrod009", "Rodzic urodzony po dziecku");
const TNapis rsRegStr001("krowalidator.rsregstr001", "Osoba jest swoim własnym przodkiem");
const TNapis rsRegStr002("krowalidator.rsregstr002", "Osoba jest dzieckiem we własnym związku");
const TNapis rsRegStr003("krowalidator.rsregstr003", "Związek z więcej niż dwoma partnerami");
const TNapis rsRegStr004("krowalidator.rsregstr004", "Więcej niż dwoje rodziców biologicznych");
const TNapis rsRegStr005("krowalidator.rsregstr005", "Ta sama para w dwóch związkach");
const TNapis rsRegFak001("krowalidator.rsregfak001", "Dwa zapisy urodzenia");
const TNapis rsRegFak002("krowalidator.rsregfak002", "Dwa zapisy zgonu");
const TNapis rsRegFak003("krowalidator.rsregfak003", "Osoba oznaczona jako żyjąca ma zdarzenie zgonu");
const TNapis rsRegZrd001("krowalidator.rsregzrd001", "Zdarzenie bez żadnego cytowania");
const TNapis rsRegZrd002("krowalidator.rsregzrd002", "Cytowanie bez numeru aktu i bez transkrypcji");
const TNapis rsRegZrd003("krowalidator.rsregzrd003", "Cytowanie o nieokreślonej wiarygodności");
const TNapis rsRegZrd004("krowalidator.rsregzrd004", "Źródło przy osobie, ale nie przy jej faktach");
const TNapis rsRegZrd005("krowalidator.rsregzrd005", "Skan dokumentu wisi poza aktem");
const TNapis rsRegDup001("krowalidator.rsregdup001", "Dwie karty mogą być tą samą osobą");
const TNapis rsRegStr006("krowalidator.rsregstr006", "Role partnerów nie zgadzają się z rodzajem związku");
const TNapis rsRegFak004("krowalidator.rsregfak004", "Zgon bez żadnej treści");
const TNapis rsRegChr013("krowalidator.rsregchr013", "Data niepełna oznaczona jako nieznana");

// Messages.
const TNapis rsMsgChr001("krowalidator.rsmsgchr001", "Zgon (%s) wypada przed urodzeniem (%s).");
const TNapis rsMsgChr002("krowalidator.rsmsgchr002", "Chrzest wypada przed urodzeniem (%s).");
// The wording "co najmniej" matches the value passed in, which is the lower bound of the gap
// between two possibly vague dates, not an exact distance. The messages that say "najwyżej" get
// the upper bound in the same way.
const TNapis rsMsgChr003("krowalidator.rsmsgchr003",
    "Chrzest (%s) co najmniej %s po urodzeniu (%s). Zwykle znaczy to pomyłkę w roku jednej z dat.");
const TNapis rsMsgChr004("krowalidator.rsmsgchr004", "Pogrzeb wypada przed zgonem (%s).");
const TNapis rsMsgChr005("krowalidator.rsmsgchr005", "Pogrzeb (%s) co najmniej %s po zgonie (%s).");
const TNapis rsMsgChr006("krowalidator.rsmsgchr006", "Ślub (%s) wypada po zgonie (%s).");
const TNapis rsMsgChr007("krowalidator.rsmsgchr007", "Ślub (%s) wypada przed urodzeniem (%s).");
const TNapis rsMsgChr008("krowalidator.rsmsgchr008", "Wiek przy ślubie najwyżej %s (urodzenie %s, ślub %s).");
const TNapis rsMsgChr009("krowalidator.rsmsgchr009", "Wiek przy zgonie co najmniej %s (urodzenie %s, zgon %s).");
const TNapis rsMsgChr010("krowalidator.rsmsgchr010", "Zdarzenie „%s” (%s) wypada po zgonie (%s).");
const TNapis rsMsgChr011(
    "krowalidator.rsmsgchr011", "Zakres daty zapisany na odwrót: %s. Koniec zakresu wypada przed jego początkiem.");
const TNapis rsMsgChr012("krowalidator.rsmsgchr012", "Data %s: w roku %d %s nie było 29 lutego.");
const TNapis rsWKalGreg("krowalidator.rswkalendarzugregorianskim", "w kalendarzu gregoriańskim");
const TNapis rsWKalJul("krowalidator.rswkalendarzujulianskim", "w kalendarzu juliańskim");
const TNapis rsWKalHebr("krowalidator.rswkalendarzuhebrajskim", "w kalendarzu hebrajskim");
const TNapis rsWKalRep("krowalidator.rswkalendarzurepublikanskim", "w kalendarzu republikańskim");
const TNapis rsWKalNiezn("krowalidator.rswkalendarzunieznanym", "w kalendarzu nieznanym");

const TNapis rsMsgMatkaNajwyzej("krowalidator.rsmsgmatkanajwyzej",
    "Matka miała najwyżej %s przy urodzeniu dziecka (osoba %d, urodzenie %s). Zapisane jako pochodzenie "
    "biologiczne.");
const TNapis rsMsgMatkaCoNajmniej("krowalidator.rsmsgmatkaconajmniej",
    "Matka miała co najmniej %s przy urodzeniu dziecka (osoba %d, urodzenie %s). Zapisane jako pochodzenie "
    "biologiczne.");
const TNapis rsMsgOjciecNajwyzej("krowalidator.rsmsgojciecnajwyzej",
    "Ojciec miał najwyżej %s przy urodzeniu dziecka (osoba %d, urodzenie %s). Zapisane jako pochodzenie "
    "biologiczne.");
const TNapis rsMsgOjciecCoNajmniej("krowalidator.rsmsgojciecconajmniej",
    "Ojciec miał co najmniej %s przy urodzeniu dziecka (osoba %d, urodzenie %s). Zapisane jako pochodzenie "
    "biologiczne.");
const TNapis rsMsgRod005("krowalidator.rsmsgrod005", "Dziecko urodzone (%s) po śmierci matki (osoba %d, zgon %s).");
const TNapis rsMsgRod006(
    "krowalidator.rsmsgrod006", "Dziecko urodzone (%s) co najmniej %s po śmierci ojca (osoba %d, zgon %s).");
const TNapis rsMsgRod007("krowalidator.rsmsgrod007",
    "Dwoje dzieci tej samej matki (osoby %d i %d) urodzone w odstępie co najmniej %s, a krótszym niż dziewięć "
    "miesięcy. Zwykle znaczy to pomyłkę w dacie albo to samo dziecko zapisane dwa razy.");
const TNapis rsMsgRod008("krowalidator.rsmsgrod008", "Dziecko urodzone (%s) przed ślubem rodziców (%s).");
const TNapis rsMsgRod009(
    "krowalidator.rsmsgrod009", "Rodzic (osoba %d, urodzenie %s) urodził się po dziecku (urodzenie %s).");

const TNapis rsMsgStr001("krowalidator.rsmsgstr001",
    "Osoba jest swoim własnym przodkiem - łańcuch rodziców wraca do niej samej. Prawie zawsze znaczy to, że przy "
    "imporcie połączono dwie karty tej samej osoby w złą stronę.");
const TNapis rsMsgStr002("krowalidator.rsmsgstr002",
    "Osoba jest jednocześnie partnerem i dzieckiem w tym samym związku - jest więc własnym rodzicem.");
const TNapis rsMsgStr003("krowalidator.rsmsgstr003", "Związek ma %d partnerów, a opisuje parę.");
const TNapis rsMsgStr004("krowalidator.rsmsgstr004", "Osoba ma %d rodziców zapisanych jako biologiczni.");
const TNapis rsMsgStr005("krowalidator.rsmsgstr005",
    "Ta sama para (osoby %d i %d) stoi w %d związkach. Zwykle znaczy to tę samą rodzinę zapisaną dwa razy.");
const TNapis rsMsgFak001("krowalidator.rsmsgfak001",
    "Osoba ma %d zapis urodzenia. Wskaż preferowany albo odrzuć zbędny - do tego czasu program liczy się z każdym "
    "z nich.|Osoba ma %d zapisy urodzenia. Wskaż preferowany albo odrzuć zbędny - do tego czasu program liczy się "
    "z każdym z nich.|Osoba ma %d zapisów urodzenia. Wskaż preferowany albo odrzuć zbędny - do tego czasu program "
    "liczy się z każdym z nich.");
const TNapis rsMsgFak002("krowalidator.rsmsgfak002",
    "Osoba ma %d zapis zgonu. Wskaż preferowany albo odrzuć zbędny.|Osoba ma %d zapisy zgonu. Wskaż preferowany "
    "albo odrzuć zbędny.|Osoba ma %d zapisów zgonu. Wskaż preferowany albo odrzuć zbędny.");
const TNapis rsMsgFak003(
    "krowalidator.rsmsgfak003", "Osoba jest oznaczona jako żyjąca, a ma zapisane zdarzenie zgonu.");
const TNapis rsMsgZrd001("krowalidator.rsmsgzrd001", "Zdarzenie „%s” nie ma żadnego cytowania.");
const TNapis rsMsgZrd002("krowalidator.rsmsgzrd002",
    "Cytowanie nie ma numeru aktu, strony ani transkrypcji - nie da się po nim wrócić do dokumentu.");
const TNapis rsMsgZrd003("krowalidator.rsmsgzrd003",
    "Cytowanie ma nieokreśloną wiarygodność. Przy porównywaniu sprzecznych faktów nie wiadomo, któremu dać "
    "pierwszeństwo.");
const TNapis rsMsgZrd004("krowalidator.rsmsgzrd004",
    "Osoba ma źródło przypięte do siebie, ale żaden jej fakt nie ma cytowania. Dowód jest, tylko nie przy tym, co "
    "ma potwierdzać.");
const TNapis rsMsgZrd005("krowalidator.rsmsgzrd005",
    "Skan „%s” wisi %s, a nie przy akcie - nie wiadomo, z której księgi pochodzi ani pod jakim numerem. Przypisz "
    "go w oknie Dokumenty przyciskiem „Przypisz...”: wtedy stanie się dowodem faktu, a nie samym obrazkiem.");
const TNapis rsSkanPrzyOsobie("krowalidator.rsskanprzyosobie", "wprost przy osobie");
const TNapis rsSkanPrzyWydarzeniu("krowalidator.rsskanprzywydarzeniu", "przy wydarzeniu");
const TNapis rsSkanPrzyZwiazku("krowalidator.rsskanprzyzwiazku", "przy związku");
const TNapis rsSkanPozaAktem("krowalidator.rsskanpozaaktem", "poza aktem");
const TNapis rsSkan("krowalidator.rsskan", "skan");

const TNapis rsMsgDup001("krowalidator.rsmsgdup001",
    "Osoby %d i %d mogą być tą samą osobą: zgodność %d%% na %d porównanych cechach. %s / %s. %s.");
const TNapis rsCechyZgodne("krowalidator.rscechyzgodne", "zgodne: %s");
const TNapis rsCechyNic("krowalidator.rscechynic", "nic");
const TNapis rsCechyRozbiezne("krowalidator.rscechyrozbiezne", "; rozbieżne: %s");

const TNapis rsMsgStr006("krowalidator.rsmsgstr006", "Role partnerów nie zgadzają się z rodzajem związku:");
const TNapis rsMsgFak004("krowalidator.rsmsgfak004",
    "Zdarzenie zgonu bez daty, miejsca i opisu - nie wiadomo, co właściwie wiemy.");
const TNapis rsMsgChr013(
    "krowalidator.rsmsgchr013", "Data niepełna oznaczona jako nieznana - czeka na Twoją decyzję:");

// One row of the static rule table. The name is kept as a pointer to its TNapis and turned into
// text at each lookup, so the table itself holds nothing but constants and addresses and does not
// depend on the texts having been constructed first.
struct TWierszReguly {
    const char* Kod;
    qint32 Grupa;
    qint32 Poziom;
    const TNapis* Nazwa;
};

// The one source of a rule's group, level and name; the rules themselves repeat the code as a
// literal, which has to match a row here. The codes are also stored in validator_decision: after
// renaming one, old confirmations match no finding, and Waliduj leaves them in place because
// ZnanaRegula no longer knows them.
const TWierszReguly kReguly[] = {
    {"KRO-CHR-001", kgChr, 0, &rsRegChr001},
    {"KRO-CHR-002", kgChr, 0, &rsRegChr002},
    {"KRO-CHR-003", kgChr, 1, &rsRegChr003},
    {"KRO-CHR-004", kgChr, 0, &rsRegChr004},
    {"KRO-CHR-005", kgChr, 1, &rsRegChr005},
    {"KRO-CHR-006", kgChr, 0, &rsRegChr006},
    {"KRO-CHR-007", kgChr, 0, &rsRegChr007},
    {"KRO-CHR-008", kgChr, 1, &rsRegChr008},
    {"KRO-CHR-009", kgChr, 1, &rsRegChr009},
    {"KRO-CHR-010", kgChr, 1, &rsRegChr010},
    {"KRO-CHR-011", kgChr, 0, &rsRegChr011},
    {"KRO-CHR-012", kgChr, 0, &rsRegChr012},
    {"KRO-ROD-001", kgRod, 1, &rsRegRod001},
    {"KRO-ROD-002", kgRod, 1, &rsRegRod002},
    {"KRO-ROD-003", kgRod, 1, &rsRegRod003},
    {"KRO-ROD-004", kgRod, 1, &rsRegRod004},
    {"KRO-ROD-005", kgRod, 0, &rsRegRod005},
    {"KRO-ROD-006", kgRod, 1, &rsRegRod006},
    {"KRO-ROD-007", kgRod, 1, &rsRegRod007},
    {"KRO-ROD-008", kgRod, 2, &rsRegRod008},
    {"KRO-ROD-009", kgRod, 0, &rsRegRod009},
    {"KRO-STR-001", kgStr, 0, &rsRegStr001},
    {"KRO-STR-002", kgStr, 0, &rsRegStr002},
    {"KRO-STR-003", kgStr, 1, &rsRegStr003},
    {"KRO-STR-004", kgStr, 1, &rsRegStr004},
    {"KRO-STR-005", kgStr, 1, &rsRegStr005},
    {"KRO-FAK-001", kgFak, 1, &rsRegFak001},
    {"KRO-FAK-002", kgFak, 1, &rsRegFak002},
    {"KRO-FAK-003", kgFak, 0, &rsRegFak003},
    {"KRO-ZRD-001", kgZrd, 2, &rsRegZrd001},
    {"KRO-ZRD-002", kgZrd, 2, &rsRegZrd002},
    {"KRO-ZRD-003", kgZrd, 2, &rsRegZrd003},
    {"KRO-ZRD-004", kgZrd, 2, &rsRegZrd004},
    {"KRO-ZRD-005", kgZrd, 2, &rsRegZrd005},
    {"KRO-DUP-001", kgDup, 2, &rsRegDup001},
    {"KRO-STR-006", kgStr, 1, &rsRegStr006},
    {"KRO-FAK-004", kgFak, 1, &rsRegFak004},
    {"KRO-CHR-013", kgChr, 2, &rsRegChr013},
};

QString Nr(qint64 n)
{
    return QString::number(n);
}

// grupa is a bit number, not a mask: grupa 2 tests the value 4 in grupy. The kg constants are
// therefore usable both as the group column of the table and as positions in the options.
bool MaBit(qint32 grupy, qint32 grupa)
{
    return (grupy & (1 << grupa)) != 0;
}

// The missing-information lists of this library, unless a caller set others.
TBrakiDlaWalidatora BrakiZList(TKroDb& db, qint32 kategoria)
{
    // The leading :: in the call below picks the global function. The ListaBrakow of this unnamed
    // namespace is a different thing: it holds the replaceable source of the lists.
    TBrakiLista lista;
    ::ListaBrakow(lista, db, TKategoriaBraku(kategoria), 0);
    TBrakiDlaWalidatora wynik;
    wynik.reserve(lista.size());
    // Just the person, the union and the detail text are carried over, so the rules depend on a
    // small type of their own and another source can be plugged in without building library
    // entries.
    for (const TPozycjaBraku& p : lista)
        wynik.append({p.OsobaId, p.ZwiazekId, p.Szczegol});
    return wynik;
}

// Holds the current source of the missing-information lists for the whole process. Being a local
// static it is created on first use, already pointing at BrakiZList, and it is returned by
// reference so that UstawListeBrakowWalidatora can replace it.
TListaBrakowWal& ListaBrakow()
{
    static TListaBrakowWal lista = &BrakiZList;
    return lista;
}

} // namespace

// ---------------------------------------------------------------- rule table

TRegulyWal RegulyWalidatora()
{
    TRegulyWal wynik;
    for (const TWierszReguly& w : kReguly)
        wynik.append({QString::fromLatin1(w.Kod), w.Grupa, w.Poziom, w.Nazwa->Tekst()});
    return wynik;
}

// An unknown code is not an error here: it comes back with group 0, the note level and an empty
// name. Dodaj and SumyPoziomow rely on always getting a usable level; a caller that must tell
// unknown codes apart uses ZnanaRegula.
TRegulaWal ZnajdzRegule(const QString& kod)
{
    for (const TWierszReguly& w : kReguly)
        if (kod == QLatin1String(w.Kod))
            return {kod, w.Grupa, w.Poziom, w.Nazwa->Tekst()};
    return {kod, 0, kpUwaga, QString()};
}

// Needed because ZnajdzRegule answers for unknown codes too. Waliduj asks this before it takes a
// stored confirmation into its clean-up, so decisions on rules that the table does not list are
// never deleted as stale.
static bool ZnanaRegula(const QString& kod)
{
    for (const TWierszReguly& w : kReguly)
        if (kod == QLatin1String(w.Kod))
            return true;
    return false;
}

QString NazwaReguly(const QString& kod)
{
    return ZnajdzRegule(kod).Nazwa;
}

// A value other than the error and warning levels is named a note, the same fallback that
// SumyPoziomow uses when it adds up counts.
QString NazwaPoziomu(qint32 poziom)
{
    return poziom == kpBlad ? rsPoziomBlad.Tekst()
        : poziom == kpOstrzezenie ? rsPoziomOstrzezenie.Tekst()
                                  : rsPoziomUwaga.Tekst();
}

TOpcjeWalidacji DomyslneOpcjeWalidacji()
{
    // 63 sets the six lowest group bits, the exact pattern Waliduj tests for before it treats a
    // run as full and cleans up confirmations. 100 is the number of findings stored per rule;
    // further ones are still counted.
    return TOpcjeWalidacji{63, 100};
}

// ---------------------------------------------------------------- collector

TZbieracz::TZbieracz(const TOpcjeWalidacji& opcje)
    : opcje_(opcje)
{
}

// Entry point for the rules. It first notes whether a stored confirmation was met again, then
// counts the finding, and last stores it if the rule is still under its cap. With a limit of 100
// and 130 findings the counter ends at Ile 130 and Zapisane 100, and the list gets 100 entries.
void TZbieracz::Dodaj(const QString& regula, qint32 punkty, qint64 osoba, qint64 zwiazek, const QString& tresc,
    const QString& odcisk)
{
    // This has to come before the early return at the limit. Otherwise a confirmed finding beyond
    // the cap would look as if it had not been reported, and a full run would delete its
    // confirmation. The rule test comes first so that no key is built for rules without
    // confirmations.
    if (regulyDecyzji_.contains(regula)) {
        const QString klucz = KluczDecyzji(regula, osoba, zwiazek, odcisk);
        if (decyzje_.contains(klucz))
            widziane_.insert(klucz);
    }
    auto it = std::find_if(
        liczniki_.begin(), liczniki_.end(), [&](const TLicznikWal& l) { return l.Regula == regula; });
    if (it == liczniki_.end()) {
        liczniki_.append({regula, 0, 0});
        // append may move the list's memory, so the iterator from the search is no longer valid
        // and is taken again from the new last element.
        it = liczniki_.end() - 1;
    }
    ++it->Ile;
    // A limit below 1 switches the cap off. Ile was raised above, so the totals stay right for
    // findings that are dropped here.
    if (opcje_.Limit >= 1 && it->Zapisane >= opcje_.Limit)
        return;
    ++it->Zapisane;
    // The level is read from the rule table rather than passed in, so a rule cannot report at a
    // level that differs from the one in its row.
    znaleziska_.append({regula, ZnajdzRegule(regula).Poziom, punkty, osoba, zwiazek, tresc, odcisk});
}

// Lets a rule skip building texts that Dodaj would throw away. It still answers true past the cap
// when the rule has confirmations under watch, because Dodaj then needs the real ids and
// fingerprint to recognise them. A rule with no counter yet has stored nothing, so it gets true as
// well.
bool TZbieracz::Zapisze(const QString& regula) const
{
    if (opcje_.Limit < 1 || regulyDecyzji_.contains(regula))
        return true;
    for (const TLicznikWal& l : liczniki_)
        if (l.Regula == regula)
            return l.Zapisane < opcje_.Limit;
    return true;
}

// Must be called before the first rule reports, since earlier findings would not be matched. The
// rule code is cut from the front of each key up to the first 0x1f, so the keys have to be in the
// layout KluczDecyzji builds. The set of codes makes the test in Dodaj cheap.
void TZbieracz::ObserwujDecyzje(const QSet<QString>& klucze)
{
    decyzje_ = klucze;
    regulyDecyzji_.clear();
    for (const QString& k : klucze)
        regulyDecyzji_.insert(k.section(QChar(0x1f), 0, 0));
}

// ---------------------------------------------------------------- helpers

QString PolaczTeksty(const QStringList& teksty)
{
    QString wynik;
    for (const QString& t : teksty) {
        // The bar goes in only once there is text before it, so leading empty parts vanish while
        // inner ones leave a gap: {"", "a"} gives "a", {"a", "", "b"} gives "a||b". Fingerprints
        // start with a rule code or an id, so their parts keep their places.
        if (!wynik.isEmpty())
            wynik += QLatin1Char('|');
        wynik += t;
    }
    return wynik;
}

// Gives a date a fixed text form for fingerprints. A plain March 1850 starts with 1850-3-0,
// followed by the qualifier code and three zeros for the absent second date. The result is stored
// with confirmations, so a change of format makes the stored ones with dates stop matching.
QString OdciskDaty(const TKroDate& d)
{
    return QStringLiteral("%1-%2-%3-%4-%5-%6-%7")
        .arg(d.Rok)
        .arg(d.Miesiac)
        .arg(d.Dzien)
        .arg(KodKwalifikatora(d.Kwalifikator))
        .arg(d.Rok2)
        .arg(d.Miesiac2)
        .arg(d.Dzien2);
}

// Turns the size of a breach into a score of 50 to 100: a gap of 3 gives 50 + 5 * 3 = 65, and from
// 10 upwards it stays at 100. The sign is ignored. The inner limit of 100 keeps the multiplication
// small even for a huge gap.
qint32 PunktyOdstepu(qint64 n)
{
    const qint64 m = n < 0 ? -n : n;
    return qint32(std::min<qint64>(100, 50 + 5 * std::min<qint64>(m, 100)));
}

QString TekstLat(qint64 n)
{
    return FormatLiczby(n, rsLat);
}

QString TekstDni(qint64 n)
{
    return FormatLiczby(n, rsDni);
}

// Adds up Ile, not Zapisane, so the totals include findings that the per-rule cap kept off the
// list. The conditional expression below yields the counter itself, which is why it can stand on
// the left of +=.
TSumyPoziomow SumyPoziomow(const TLicznikiWal& liczniki)
{
    TSumyPoziomow s;
    for (const TLicznikWal& l : liczniki) {
        const qint32 poziom = ZnajdzRegule(l.Regula).Poziom;
        (poziom == kpBlad ? s.Bledy : poziom == kpOstrzezenie ? s.Ostrzezenia : s.Uwagi) += l.Ile;
    }
    return s;
}

// The counts by level come from the whole run, while naLiscie is supplied by the caller and may be
// smaller because of the cap or the window's filters. The text for a consistent family depends on
// the run's total, so an empty filtered list does not trigger it.
QString PodsumowanieWalidacji(const TLicznikiWal& liczniki, qint32 naLiscie)
{
    const TSumyPoziomow s = SumyPoziomow(liczniki);
    if (s.Razem() <= 0)
        return rsSpojna;
    return Formatuj(rsWRodzinie, {s.Bledy, s.Ostrzezenia, s.Uwagi, naLiscie});
}

// ---------------------------------------------------------------- chronology

int ZnajdzDaty(const TMapaDat& mapa, qint64 id)
{
    // Binary search, valid only while the map is in ascending order of Osoba; ZbudujMapeDat and
    // WczytajSluby get that order from their queries. The result is an index, or -1 when the id
    // has no dated entry. In the map of weddings the field Osoba holds a union id.
    auto it = std::lower_bound(
        mapa.begin(), mapa.end(), id, [](const TDatyOsoby& d, qint64 v) { return d.Osoba < v; });
    return it != mapa.end() && it->Osoba == id ? int(it - mapa.begin()) : -1;
}

// A calendar without a case of its own is described as Gregorian. The unknown calendar has its own
// text, so the message does not claim a calendar that was not recorded.
QString TekstKalendarza(qint32 kalendarz)
{
    switch (kalendarz) {
    case kKalJulianski:
        return rsWKalJul;
    case kKalHebrajski:
        return rsWKalHebr;
    case kKalRepublikanski:
        return rsWKalRep;
    case kKalNieznany:
        return rsWKalNiezn;
    default:
        return rsWKalGreg;
    }
}

namespace {

// Kinds of event that may properly be dated after the death. SprawdzChronologieOsoby leaves them
// out of KRO-CHR-010; a burial is compared with the death by rules of its own.
bool ZdarzenieKoncaZycia(const QString& rodzaj)
{
    return rodzaj == QLatin1String("death") || rodzaj == QLatin1String("burial")
        || rodzaj == QLatin1String("cremation") || rodzaj == QLatin1String("probate")
        || rodzaj == QLatin1String("will");
}

// The date of one row: year, month, day, qualifier, calendar, year2, month2, day2 from column od.
TKroDate DataZWiersza(const TKroWiersze& w, int od)
{
    TKroDate d;
    // The date is cleared before the columns are read, so fields without a column do not hold
    // stray values. The offset od is 4 in ZbudujMapeDat, after person, kind, event and union, and
    // 1 in WczytajSluby, after the union id.
    WyczyscDate(d);
    d.Rok = w.PoleNr(od).JakoLiczba();
    d.Miesiac = w.PoleNr(od + 1).JakoLiczba();
    d.Dzien = w.PoleNr(od + 2).JakoLiczba();
    d.Kwalifikator = KwalifikatorZKodu(w.PoleNr(od + 3).JakoTekst());
    d.Kalendarz = KalendarzZKodu(w.PoleNr(od + 4).JakoTekst());
    d.Rok2 = w.PoleNr(od + 5).JakoLiczba();
    d.Miesiac2 = w.PoleNr(od + 6).JakoLiczba();
    d.Dzien2 = w.PoleNr(od + 7).JakoLiczba();
    return d;
}

// The eight columns in the order DataZWiersza reads them. The year has no default because the
// queries using this list admit only rows with a year; a missing month or day becomes 0. Each
// column name must begin with date_, since ZbudujMapeDat puts the table alias in by replacing that
// prefix.
const char* const kKolumnyDaty = "date_y, COALESCE(date_m, 0), COALESCE(date_d, 0), COALESCE(date_qual, 'exact'), "
                                 "COALESCE(date_cal, 'gregorian'), COALESCE(date_y2, 0), COALESCE(date_m2, 0), "
                                 "COALESCE(date_d2, 0)";

} // namespace

// Looks at one event on its own, without the person's other dates. Both rules put the event id and
// the date into the fingerprint, so correcting the date ends a confirmation, and the same mistake
// in another event is a separate finding.
void SprawdzDateZdarzenia(TZbieracz& zb, qint64 osoba, const TZdarzenieOsoby& z)
{
    const TKroDate& d = z.Data;
    // Both ends are turned into one number, year * 10000 + month * 100 + day, and compared: from
    // 10 May 1870 to 3 April 1868 gives 18680403 < 18700510, so the range is reversed. Without a
    // second year there is no end to compare, hence the test for Rok2.
    if ((d.Kwalifikator == gdqBetween || d.Kwalifikator == gdqPeriod) && d.Rok2 >= 1
        && qint64(d.Rok2) * 10000 + d.Miesiac2 * 100 + d.Dzien2 < qint64(d.Rok) * 10000 + d.Miesiac * 100 + d.Dzien) {
        const QString kod = QStringLiteral("KRO-CHR-011");
        zb.Dodaj(kod, 100, osoba, z.Zwiazek, Formatuj(rsMsgChr011, {TekstDatySlownie(d)}),
            PolaczTeksty({kod, Nr(z.Zdarzenie), OdciskDaty(d)}));
    }
    // Whether the day existed depends on the calendar: 1900 was a leap year in the Julian calendar
    // but not in the Gregorian, so 29 February 1900 is reported only under the latter of the two.
    // The test reads the first date of a range.
    if (d.Miesiac == 2 && d.Dzien == 29 && !RokPrzestepny(d.Rok, d.Kalendarz)) {
        const QString kod = QStringLiteral("KRO-CHR-012");
        zb.Dodaj(kod, 100, osoba, z.Zwiazek,
            Formatuj(rsMsgChr012, {TekstDatySlownie(d), d.Rok, TekstKalendarza(d.Kalendarz)}),
            PolaczTeksty({kod, Nr(z.Zdarzenie), OdciskDaty(d)}));
    }
}

// Expects the events of one person and fills daty, which ZbudujMapeDat keeps for the parent rules.
// It works in passes: single dates first, then the birth, death, baptism and burial gathered from
// all events, and finally the remaining events against those. The last pass cannot be merged into
// the gathering, because a death may come later in the list than a wedding.
void SprawdzChronologieOsoby(TZbieracz& zb, qint64 osoba, const TZdarzeniaOsoby& zdarzenia, TDatyOsoby& daty)
{
    daty = TDatyOsoby();
    daty.Osoba = osoba;
    WyczyscDate(daty.DataUrodzenia);
    WyczyscDate(daty.DataZgonu);
    for (const TZdarzenieOsoby& z : zdarzenia)
        SprawdzDateZdarzenia(zb, osoba, z);

    TZakresDni chrzest, pogrzeb;
    TKroDate dataChrztu, dataPogrzebu;
    WyczyscDate(dataChrztu);
    WyczyscDate(dataPogrzebu);
    // Several records of the same kind are joined into one range, so the rules allow for each of
    // them. For messages and fingerprints the first non-empty date is kept; with the order from
    // ZbudujMapeDat that is the one with the lowest event id.
    auto dolacz = [](const TZdarzenieOsoby& z, TZakresDni& zakres, TKroDate& data) {
        zakres = PolaczZakresy(zakres, z.Zakres);
        if (DataPusta(data) && !DataPusta(z.Data))
            data = z.Data;
    };
    for (const TZdarzenieOsoby& z : zdarzenia) {
        if (z.Rodzaj == QLatin1String("birth"))
            dolacz(z, daty.Urodzenie, daty.DataUrodzenia);
        else if (z.Rodzaj == QLatin1String("death"))
            dolacz(z, daty.Zgon, daty.DataZgonu);
        else if (z.Rodzaj == QLatin1String("baptism"))
            dolacz(z, chrzest, dataChrztu);
        else if (z.Rodzaj == QLatin1String("burial"))
            dolacz(z, pogrzeb, dataPogrzebu);
    }
    const QString ur = TekstDatySlownie(daty.DataUrodzenia);
    const QString zg = TekstDatySlownie(daty.DataZgonu);
    const QString odUr = OdciskDaty(daty.DataUrodzenia);
    const QString odZg = OdciskDaty(daty.DataZgonu);
    const QString nrOsoby = Nr(osoba);

    // The fingerprint carries both dates, so a correction to either the birth or the death
    // withdraws an earlier confirmation. Such impossible orders get the full 100 points, while
    // rules about unusual gaps mostly grade by size.
    if (ZakresWczesniejszy(daty.Zgon, daty.Urodzenie)) {
        const QString kod = QStringLiteral("KRO-CHR-001");
        zb.Dodaj(kod, 100, osoba, 0, Formatuj(rsMsgChr001, {zg, ur}), PolaczTeksty({kod, nrOsoby, odUr, odZg}));
    }
    int64_t mn = 0, mx = 0;
    if (ZakresWczesniejszy(chrzest, daty.Urodzenie)) {
        const QString kod = QStringLiteral("KRO-CHR-002");
        zb.Dodaj(kod, 100, osoba, 0, Formatuj(rsMsgChr002, {ur}), PolaczTeksty({kod, nrOsoby, odUr}));
    } else if (OdstepDniZakresow(daty.Urodzenie, chrzest, mn, mx) && mn > 365) {
        // Compares the smallest possible gap, so vague dates are not reported merely because they
        // could be far apart. For mn = 800 days n is 800 / 365 = 2 whole years, which gives 60
        // points. Being the else of the earlier check, it never reports one baptism as both too
        // early and too late.
        const QString kod = QStringLiteral("KRO-CHR-003");
        const qint64 n = mn / 365;
        zb.Dodaj(kod, PunktyOdstepu(n), osoba, 0,
            Formatuj(rsMsgChr003, {TekstDatySlownie(dataChrztu), TekstLat(n), ur}),
            PolaczTeksty({kod, nrOsoby, odUr, OdciskDaty(dataChrztu)}));
    }
    if (ZakresWczesniejszy(pogrzeb, daty.Zgon)) {
        const QString kod = QStringLiteral("KRO-CHR-004");
        zb.Dodaj(kod, 100, osoba, 0, Formatuj(rsMsgChr004, {zg}), PolaczTeksty({kod, nrOsoby, odZg}));
    } else if (OdstepDniZakresow(daty.Zgon, pogrzeb, mn, mx) && mn > 30) {
        // Burial is allowed 30 days after the death, counted on the smallest possible gap, so 31
        // is the first value reported. The score is a flat 50 and does not grow with the delay;
        // the message shows the days themselves.
        const QString kod = QStringLiteral("KRO-CHR-005");
        zb.Dodaj(kod, 50, osoba, 0, Formatuj(rsMsgChr005, {TekstDatySlownie(dataPogrzebu), TekstDni(mn), zg}),
            PolaczTeksty({kod, nrOsoby, odZg, OdciskDaty(dataPogrzebu)}));
    }
    int32_t la = 0, lb = 0;
    // la is the lowest age the two ranges allow, so only a life that must have lasted more than
    // 100 years counts. An age of exactly 100 passes, while 101 gives PunktyOdstepu(1) = 55
    // points.
    if (OdstepLatZakresow(daty.Urodzenie, daty.Zgon, la, lb) && la > 100) {
        const QString kod = QStringLiteral("KRO-CHR-009");
        zb.Dodaj(kod, PunktyOdstepu(la - 100), osoba, 0, Formatuj(rsMsgChr009, {TekstLat(la), ur, zg}),
            PolaczTeksty({kod, nrOsoby, odUr, odZg}));
    }
    for (const TZdarzenieOsoby& z : zdarzenia) {
        const QString dz = TekstDatySlownie(z.Data);
        const QString odDz = OdciskDaty(z.Data);
        const QString nrZd = Nr(z.Zdarzenie);
        // Weddings have their own rules, so they never reach KRO-CHR-010 below. Their findings
        // carry the union as well as the person, and since the query lists a union's event for
        // each partner, both partners are checked against the same wedding.
        if (z.Rodzaj == QLatin1String("marriage")) {
            if (ZakresWczesniejszy(daty.Zgon, z.Zakres)) {
                const QString kod = QStringLiteral("KRO-CHR-006");
                zb.Dodaj(kod, 100, osoba, z.Zwiazek, Formatuj(rsMsgChr006, {dz, zg}),
                    PolaczTeksty({kod, nrOsoby, nrZd, odDz, odZg}));
            }
            if (ZakresWczesniejszy(z.Zakres, daty.Urodzenie)) {
                const QString kod = QStringLiteral("KRO-CHR-007");
                zb.Dodaj(kod, 100, osoba, z.Zwiazek, Formatuj(rsMsgChr007, {dz, ur}),
                    PolaczTeksty({kod, nrOsoby, nrZd, odDz, odUr}));
            } else if (OdstepLatZakresow(daty.Urodzenie, z.Zakres, la, lb) && lb < 16) {
                // lb is the highest age the dates allow, so the finding means the person was under
                // 16 on any reading of them. With lb = 14 the score is PunktyOdstepu(2) = 60. The
                // else leaves a wedding dated before the birth to KRO-CHR-007 alone.
                const QString kod = QStringLiteral("KRO-CHR-008");
                zb.Dodaj(kod, PunktyOdstepu(16 - lb), osoba, z.Zwiazek, Formatuj(rsMsgChr008, {TekstLat(lb), ur, dz}),
                    PolaczTeksty({kod, nrOsoby, nrZd, odUr, odDz}));
            }
        } else if (!ZdarzenieKoncaZycia(z.Rodzaj) && ZakresWczesniejszy(daty.Zgon, z.Zakres)) {
            // The event id is part of the fingerprint, so two events of one person on the same
            // late date are confirmed separately.
            const QString kod = QStringLiteral("KRO-CHR-010");
            zb.Dodaj(kod, 60, osoba, z.Zwiazek, Formatuj(rsMsgChr010, {z.Rodzaj, dz, zg}),
                PolaczTeksty({kod, nrOsoby, nrZd, odDz, odZg}));
        }
    }
}

// Fills the map of birth and death dates that the parent rules search, and runs the chronology
// rules on the way because they need the same rows. A person without any dated event gets no
// entry. uzyjZbieracza says whether the chronology findings are to be reported.
void ZbudujMapeDat(TKroDb& db, TZbieracz& zbieracz, bool uzyjZbieracza, TMapaDat& mapa)
{
    mapa.clear();
    // Receives the chronology findings when the caller wants the map but not the group, as in a
    // run of the parent rules alone. It is dropped on return, so nothing from it reaches the
    // counters.
    TZbieracz wlasny(DomyslneOpcjeWalidacji());
    TZbieracz& zb = uzyjZbieracza ? zbieracz : wlasny;
    const QString kol = QString::fromLatin1(kKolumnyDaty);
    QString kolE = kol;
    kolE.replace(QLatin1String("date_"), QLatin1String("e.date_"));
    // The first half reads a person's own events with 0 as the union, the second repeats a union's
    // event for each partner. Sorting by person and event id serves two purposes: rows of one
    // person stand together for the loop below, and the map comes out in the order ZnajdzDaty
    // needs.
    auto w = db.Zapytanie(QStringLiteral("SELECT person_id, event_type, id, 0, ") + kol
        + QStringLiteral(" FROM v_zdarzenie WHERE date_y IS NOT NULL AND person_id IS NOT NULL "
                         "UNION ALL SELECT up.person_id, e.event_type, e.id, e.union_id, ")
        + kolE
        + QStringLiteral(" FROM v_zdarzenie e JOIN union_partner up ON up.union_id = e.union_id "
                         "WHERE e.date_y IS NOT NULL AND e.union_id IS NOT NULL AND up.person_id IS NOT NULL "
                         "ORDER BY 1, 3"));
    TZdarzeniaOsoby zdarzenia;
    qint64 biezaca = 0;
    // Closes the batch of the person read so far: runs the rules, appends the dates and empties
    // the list. The check for an empty list covers the first row, when no person has been
    // collected yet, and a query without rows.
    auto zamknij = [&]() {
        if (zdarzenia.isEmpty())
            return;
        TDatyOsoby daty;
        SprawdzChronologieOsoby(zb, biezaca, zdarzenia, daty);
        mapa.append(daty);
        zdarzenia.clear();
    };
    for (; !w->KoniecWierszy; w->Dalej()) {
        const qint64 osoba = w->PoleNr(0).JakoLiczba64();
        // The batch must be closed while biezaca still holds the previous person; assigning the
        // new id first would file the old events under the next one.
        if (osoba != biezaca)
            zamknij();
        biezaca = osoba;
        TZdarzenieOsoby z;
        z.Rodzaj = w->PoleNr(1).JakoTekst();
        z.Zdarzenie = w->PoleNr(2).JakoLiczba64();
        z.Zwiazek = w->PoleNr(3).JakoLiczba64();
        z.Data = DataZWiersza(*w, 4);
        z.Zakres = ZakresDniDaty(z.Data);
        zdarzenia.append(z);
    }
    // The loop closes a batch only when the person changes, so the last person has to be closed
    // here.
    zamknij();
}

// ---------------------------------------------------------------- parents and children

void WczytajWiezi(TWiezyRodzinne& wiezi, TKroDb& db)
{
    wiezi.clear();
    // Gives one row for each child and partner of the union the child belongs to. A person who is
    // partner and child in the same union is left out, as KRO-STR-002 reports that case. The order
    // by child is required: ZbudujGrafPrzodkow groups neighbouring rows, and the sibling rule gets
    // its order of children from it.
    auto w = db.Zapytanie(QStringLiteral(
        "SELECT cl.person_id, up.person_id, cl.union_id, COALESCE(up.role, ''), COALESCE(p.sex, 'U'), "
        "COALESCE(cl.rel_mother, 'birth'), COALESCE(cl.rel_father, 'birth') "
        "FROM child_link cl JOIN union_partner up ON up.union_id = cl.union_id "
        "JOIN person p ON p.id = up.person_id "
        "WHERE cl.person_id IS NOT NULL AND up.person_id <> cl.person_id "
        "ORDER BY cl.person_id, up.person_id"));
    for (; !w->KoniecWierszy; w->Dalej()) {
        TWiezRodzinna t;
        t.Dziecko = w->PoleNr(0).JakoLiczba64();
        t.Rodzic = w->PoleNr(1).JakoLiczba64();
        t.Zwiazek = w->PoleNr(2).JakoLiczba64();
        const QString rola = w->PoleNr(3).JakoTekst();
        const QString plec = w->PoleNr(4).JakoTekst();
        const QString relMatka = w->PoleNr(5).JakoTekst();
        const QString relOjciec = w->PoleNr(6).JakoTekst();
        // The role decides before the recorded sex: a wife is the mother whatever the sex says,
        // and a plain partner only with F. For a partner of unknown sex both Matka and PlecZnana
        // are false, so the age and death rules, which differ for mothers and fathers, skip the
        // link.
        t.Matka = rola == QLatin1String("wife") || (rola == QLatin1String("partner") && plec == QLatin1String("F"));
        t.PlecZnana = rola == QLatin1String("wife") || rola == QLatin1String("husband") || plec == QLatin1String("M")
            || plec == QLatin1String("F");
        // A child link stores one relation to the mother and one to the father, so the side found
        // above selects which applies. An unknown relation is treated as biological, like a
        // missing one, which the query turns into birth; adoption or another kind switches the
        // biological rules off for that side.
        const QString& rel = t.Matka ? relMatka : relOjciec;
        t.Biologiczna = rel == QLatin1String("birth") || rel == QLatin1String("unknown");
        wiezi.append(t);
    }
}

void WczytajSluby(TMapaDat& sluby, TKroDb& db)
{
    sluby.clear();
    auto w = db.Zapytanie(QStringLiteral(
        "SELECT union_id, MIN(date_y), MIN(COALESCE(date_m, 0)), MIN(COALESCE(date_d, 0)), "
        "MIN(COALESCE(date_qual, 'exact')), MIN(COALESCE(date_cal, 'gregorian')), MIN(COALESCE(date_y2, 0)), "
        "MIN(COALESCE(date_m2, 0)), MIN(COALESCE(date_d2, 0)) FROM v_zdarzenie "
        "WHERE event_type = 'marriage' AND union_id IS NOT NULL AND date_y IS NOT NULL "
        "GROUP BY union_id ORDER BY union_id"));
    for (; !w->KoniecWierszy; w->Dalej()) {
        TDatyOsoby s;
        // The type for a person's dates is reused with another meaning: Osoba holds the union id,
        // and the birth fields hold the wedding. That lets ZnajdzDaty search this list too, thanks
        // to ORDER BY union_id.
        s.Osoba = w->PoleNr(0).JakoLiczba64();
        WyczyscDate(s.DataZgonu);
        s.DataUrodzenia = DataZWiersza(*w, 1);
        s.Urodzenie = ZakresDniDaty(s.DataUrodzenia);
        sluby.append(s);
    }
}

namespace {

// Compares the births of children of the same biological mother, also across her different unions.
// It works on indices into wiezi: sorted by mother to form the pairs, then the pairs are put back
// in the order of the links, so findings do not come out grouped by mother.
void RegulaRodzenstwa(TZbieracz& zb, const TMapaDat& mapa, const TWiezyRodzinne& wiezi)
{
    QVector<int> matki;
    for (int i = 0; i < wiezi.size(); ++i)
        if (wiezi[i].Matka && wiezi[i].Biologiczna)
            matki.append(i);
    std::stable_sort(
        matki.begin(), matki.end(), [&](int a, int b) { return wiezi[a].Rodzic < wiezi[b].Rodzic; });
    QVector<std::pair<int, int>> pary;
    for (int od = 0; od < matki.size();) {
        int koniec = od;
        while (koniec < matki.size() && wiezi[matki[koniec]].Rodzic == wiezi[matki[od]].Rodzic)
            ++koniec;
        for (int i = od; i < koniec; ++i)
            for (int j = i + 1; j < koniec; ++j)
                if (wiezi[matki[i]].Dziecko != wiezi[matki[j]].Dziecko)
                    pary.append({std::min(matki[i], matki[j]), std::max(matki[i], matki[j])});
        od = koniec;
    }
    std::sort(pary.begin(), pary.end());
    for (const auto& [a, b] : pary) {
        const TWiezRodzinna& p = wiezi[a];
        const TWiezRodzinna& q = wiezi[b];
        const int ia = ZnajdzDaty(mapa, p.Dziecko);
        const int ib = ZnajdzDaty(mapa, q.Dziecko);
        if (ia < 0 || ib < 0)
            continue;
        int64_t mn = 0, mx = 0;
        if (!OdstepDniZakresow(mapa[ia].Urodzenie, mapa[ib].Urodzenie, mn, mx))
            continue;
        // The gap may have either sign, so the smallest possible distance is taken: for bounds
        // -200 and -170 it is 170. When the bounds lie on both sides of zero the children could
        // share a birthday, and the result is 0.
        const int64_t n = mn >= 0 ? mn : mx <= 0 ? -mx : 0;
        // Gaps of 0 to 2 days are left alone, which covers twins born around midnight as well as
        // dates too vague to tell. From 270 days on a second birth is ordinary. In between the
        // score grows by the missing months: 120 days gives (270 - 120) / 30 = 5, so 75 points.
        if (n < 3 || n >= 270)
            continue;
        const QString kod = QStringLiteral("KRO-ROD-007");
        zb.Dodaj(kod, PunktyOdstepu((270 - n) / 30), p.Rodzic, 0,
            Formatuj(rsMsgRod007, {p.Dziecko, q.Dziecko, TekstDni(n)}),
            PolaczTeksty({kod, Nr(p.Rodzic), Nr(p.Dziecko), Nr(q.Dziecko), OdciskDaty(mapa[ia].DataUrodzenia),
                OdciskDaty(mapa[ib].DataUrodzenia)}));
    }
}

} // namespace

// Checks each parent link against the date map, then hands over to the sibling rule. The findings
// on a parent's age belong to the parent, the others in the loop to the child, which decides whose
// card opens from the list.
void RegulyRodzicow(TKroDb& db, TZbieracz& zb, const TMapaDat& mapa, const TWiezyRodzinne& wiezi)
{
    TMapaDat sluby;
    WczytajSluby(sluby, db);
    for (const TWiezRodzinna& t : wiezi) {
        const int ic = ZnajdzDaty(mapa, t.Dziecko);
        const int ip = ZnajdzDaty(mapa, t.Rodzic);
        // The map holds only people with some dated event, so a link is skipped when either side
        // has none. The sibling rule does its own lookups and is not affected by this.
        if (ic < 0 || ip < 0)
            continue;
        const TDatyOsoby& dz = mapa[ic];
        const TDatyOsoby& rd = mapa[ip];
        const QString urDz = TekstDatySlownie(dz.DataUrodzenia);
        if (t.Biologiczna && ZakresWczesniejszy(dz.Urodzenie, rd.Urodzenie)) {
            const QString kod = QStringLiteral("KRO-ROD-009");
            zb.Dodaj(kod, 100, t.Dziecko, t.Zwiazek,
                Formatuj(rsMsgRod009, {t.Rodzic, TekstDatySlownie(rd.DataUrodzenia), urDz}),
                PolaczTeksty({kod, Nr(t.Dziecko), Nr(t.Rodzic), OdciskDaty(dz.DataUrodzenia),
                    OdciskDaty(rd.DataUrodzenia)}));
        }
        if (t.Biologiczna && t.PlecZnana) {
            // The limits themselves are still accepted: a mother of 15 or 48 and a father of 16 or
            // 70 raise nothing.
            const int mlody = t.Matka ? 15 : 16;
            const int stary = t.Matka ? 48 : 70;
            int32_t a = 0, b = 0;
            if (OdstepLatZakresow(rd.Urodzenie, dz.Urodzenie, a, b)) {
                QString kod;
                const TNapis* tekst = nullptr;
                qint32 n = 0, punkty = 0;
                // a and b are the lowest and highest age the dates allow, and a breach must hold
                // at the mild end: b for too young, a for too old. A mother of at most 13 scores
                // PunktyOdstepu(2) = 60. A negative b means the parent was born after the child,
                // which KRO-ROD-009 has already reported.
                if (b < mlody && b >= 0) {
                    kod = t.Matka ? QStringLiteral("KRO-ROD-001") : QStringLiteral("KRO-ROD-003");
                    tekst = t.Matka ? &rsMsgMatkaNajwyzej : &rsMsgOjciecNajwyzej;
                    n = b;
                    punkty = PunktyOdstepu(mlody - b);
                } else if (a > stary) {
                    kod = t.Matka ? QStringLiteral("KRO-ROD-002") : QStringLiteral("KRO-ROD-004");
                    tekst = t.Matka ? &rsMsgMatkaCoNajmniej : &rsMsgOjciecCoNajmniej;
                    n = a;
                    punkty = PunktyOdstepu(a - stary);
                }
                if (tekst)
                    zb.Dodaj(kod, punkty, t.Rodzic, t.Zwiazek, Formatuj(*tekst, {TekstLat(n), t.Dziecko, urDz}),
                        PolaczTeksty({kod, Nr(t.Rodzic), Nr(t.Dziecko), OdciskDaty(rd.DataUrodzenia),
                            OdciskDaty(dz.DataUrodzenia)}));
            }
            // The part of the fingerprint that the two rules on a parent's death share. Each puts
            // its own code in front, so confirming one does not confirm the other.
            const QString odcZ
                = PolaczTeksty({Nr(t.Dziecko), Nr(t.Rodzic), OdciskDaty(dz.DataUrodzenia), OdciskDaty(rd.DataZgonu)});
            if (t.Matka) {
                // For a mother, a birth after her death is impossible at any distance, so the
                // order of the ranges is enough. For a father a pregnancy has to be allowed for,
                // which is why the other branch counts days.
                if (ZakresWczesniejszy(rd.Zgon, dz.Urodzenie)) {
                    const QString kod = QStringLiteral("KRO-ROD-005");
                    zb.Dodaj(kod, 100, t.Dziecko, t.Zwiazek,
                        Formatuj(rsMsgRod005, {urDz, t.Rodzic, TekstDatySlownie(rd.DataZgonu)}),
                        PolaczTeksty({kod, odcZ}));
                }
            } else {
                int64_t mn = 0, mx = 0;
                // The first 310 days after the father's death are accepted. Beyond them the score
                // rises with each full 30 days: 400 days gives (400 - 310) / 30 = 3 and so 65
                // points, while 311 gives 50.
                if (OdstepDniZakresow(rd.Zgon, dz.Urodzenie, mn, mx) && mn >= 311) {
                    const QString kod = QStringLiteral("KRO-ROD-006");
                    zb.Dodaj(kod, PunktyOdstepu((mn - 310) / 30), t.Dziecko, t.Zwiazek,
                        Formatuj(rsMsgRod006, {urDz, TekstDni(mn), t.Rodzic, TekstDatySlownie(rd.DataZgonu)}),
                        PolaczTeksty({kod, odcZ}));
                }
            }
        }
        // The wedding belongs to the union, not to one parent, so it is checked only on the
        // mother's link; doing it for both partners would report the child twice. The low score
        // and the note level fit a fact that is unusual rather than wrong.
        if (t.Matka) {
            const int is = ZnajdzDaty(sluby, t.Zwiazek);
            if (is >= 0 && ZakresWczesniejszy(dz.Urodzenie, sluby[is].Urodzenie)) {
                const QString kod = QStringLiteral("KRO-ROD-008");
                zb.Dodaj(kod, 20, t.Dziecko, t.Zwiazek,
                    Formatuj(rsMsgRod008, {urDz, TekstDatySlownie(sluby[is].DataUrodzenia)}),
                    PolaczTeksty({kod, Nr(t.Dziecko), Nr(t.Zwiazek), OdciskDaty(dz.DataUrodzenia),
                        OdciskDaty(sluby[is].DataUrodzenia)}));
            }
        }
    }
    RegulaRodzenstwa(zb, mapa, wiezi);
}

// ---------------------------------------------------------------- structure

TGrafPrzodkow ZbudujGrafPrzodkow(const TWiezyRodzinne& wiezi)
{
    TGrafPrzodkow graf;
    for (const TWiezRodzinna& t : wiezi) {
        // A new node starts when the child changes, so the links have to arrive sorted by child.
        // With unsorted links one person would get several nodes, and the binary search in
        // ZnajdzWezel could miss some of them. Links of any kind count here, not just biological
        // ones.
        if (graf.isEmpty() || graf.back().Osoba != t.Dziecko)
            graf.append({t.Dziecko, {}, 0});
        graf.back().Rodzice.append(t.Rodzic);
    }
    return graf;
}

// Gives -1 for someone who is not recorded as a child. Such a person has no parents to follow, so
// for SzukajPetli the line simply ends there.
int ZnajdzWezel(const TGrafPrzodkow& graf, qint64 id)
{
    auto it = std::lower_bound(
        graf.begin(), graf.end(), id, [](const TKrawedzie& k, qint64 v) { return k.Osoba < v; });
    return it != graf.end() && it->Osoba == id ? int(it - graf.begin()) : -1;
}

// Depth-first walk from a person up through the parents, returning the person at whom a loop
// closes, or 0. Stan is 0 for not visited, 1 for on the current path and 2 for finished; meeting a
// 1 means the path has come back to itself. An explicit stack replaces recursion, so a long line
// of ancestors cannot exhaust the call stack.
qint64 SzukajPetli(TGrafPrzodkow& graf, int start)
{
    if (start < 0 || start >= graf.size())
        return 0;
    if (graf[start].Stan == 1)
        return graf[start].Osoba;
    if (graf[start].Stan == 2)
        return 0;
    // One frame per entry on the path: the entry and its next parent to try.
    struct TRamka {
        int Wezel;
        int Nastepny;
    };
    std::vector<TRamka> stos;
    graf[start].Stan = 1;
    stos.push_back({start, 0});
    qint64 wynik = 0;
    bool powrot = false; // a search from a parent has just ended with wynik
    while (!stos.empty()) {
        // The node number is copied out rather than kept as a reference to the frame, because
        // push_back below may move the frames in memory.
        const int wezel = stos.back().Wezel;
        if (powrot) {
            powrot = false;
            // Once a loop is found the remaining parents are not tried: the whole path is taken
            // off the stack and marked finished. Leaving a 1 behind would make a later search
            // mistake an old path for a loop.
            if (wynik != 0) {
                graf[wezel].Stan = 2;
                stos.pop_back();
                powrot = true;
                continue;
            }
        }
        bool dalej = false;
        while (stos.back().Nastepny < graf[wezel].Rodzice.size()) {
            // Nastepny moves on before the descent, so when the walk returns to this frame it
            // continues with the next parent instead of repeating the same one.
            const int p = ZnajdzWezel(graf, graf[wezel].Rodzice[stos.back().Nastepny++]);
            if (p < 0 || graf[p].Stan == 2)
                continue;
            // Example: 10 has parent 20 and 20 has parent 10. Starting at 10, both get state 1,
            // and from 20 the walk meets 10 again, so 10 is returned as the person who is their
            // own ancestor.
            if (graf[p].Stan == 1) {
                wynik = graf[p].Osoba;
                powrot = true;
                break;
            }
            graf[p].Stan = 1;
            stos.push_back({p, 0});
            dalej = true;
            break;
        }
        if (dalej || powrot)
            continue;
        // Reached when no parent is left to try and none led to a loop. The finished mark saves
        // other children of the same ancestor from walking this line again.
        graf[wezel].Stan = 2;
        stos.pop_back();
        wynik = 0;
        powrot = true;
    }
    return wynik;
}

// Starts a search from each person not yet visited. The states stay in the graph between searches,
// so a loop already found is not reported again from another of its members; which member gets the
// finding depends on where the walk entered the loop.
void RegulaPrzodka(TZbieracz& zb, TGrafPrzodkow& graf)
{
    const QString kod = QStringLiteral("KRO-STR-001");
    for (int i = 0; i < graf.size(); ++i) {
        if (graf[i].Stan != 0)
            continue;
        const qint64 osoba = SzukajPetli(graf, i);
        if (osoba != 0)
            zb.Dodaj(kod, 100, osoba, 0, rsMsgStr001, PolaczTeksty({kod, Nr(osoba)}));
        graf[i].Stan = 2;
    }
}

void RegulyStruktury(TKroDb& db, TZbieracz& zb, const TWiezyRodzinne& wiezi)
{
    TGrafPrzodkow graf = ZbudujGrafPrzodkow(wiezi);
    RegulaPrzodka(zb, graf);
    {
        // Covers exactly the links that WczytajWiezi leaves out, a person being child and partner
        // in one union. The ancestor search cannot see them, because they never become part of its
        // graph.
        const QString kod = QStringLiteral("KRO-STR-002");
        auto w = db.Zapytanie(QStringLiteral(
            "SELECT cl.person_id, cl.union_id FROM child_link cl WHERE cl.person_id IS NOT NULL AND EXISTS "
            "(SELECT 1 FROM union_partner up WHERE up.union_id = cl.union_id AND up.person_id = cl.person_id) "
            "ORDER BY cl.person_id, cl.union_id"));
        for (; !w->KoniecWierszy; w->Dalej()) {
            const qint64 o = w->PoleNr(0).JakoLiczba64(), u = w->PoleNr(1).JakoLiczba64();
            zb.Dodaj(kod, 100, o, u, rsMsgStr002, PolaczTeksty({kod, Nr(o), Nr(u)}));
        }
    }
    {
        // The finding belongs to the union alone, so the person is 0. The count is part of the
        // fingerprint: a confirmation given for three partners no longer holds once a fourth is
        // added.
        const QString kod = QStringLiteral("KRO-STR-003");
        auto w = db.Zapytanie(QStringLiteral(
            "SELECT union_id, COUNT(*) FROM union_partner WHERE union_id IS NOT NULL GROUP BY union_id "
            "HAVING COUNT(*) > 2 ORDER BY union_id"));
        for (; !w->KoniecWierszy; w->Dalej()) {
            const qint64 u = w->PoleNr(0).JakoLiczba64(), n = w->PoleNr(1).JakoLiczba64();
            zb.Dodaj(kod, 70, 0, u, Formatuj(rsMsgStr003, {n}), PolaczTeksty({kod, Nr(u), Nr(n)}));
        }
    }
    {
        // Counts partners over all unions in which the person is a child with both relations given
        // as birth, so a child placed in the unions of two couples has four. IS NOT, unlike <>,
        // also stays true for a partner row without a person.
        const QString kod = QStringLiteral("KRO-STR-004");
        auto w = db.Zapytanie(QStringLiteral(
            "SELECT cl.person_id, COUNT(*) FROM child_link cl JOIN union_partner up ON up.union_id = cl.union_id "
            "AND up.person_id IS NOT cl.person_id WHERE cl.person_id IS NOT NULL "
            "AND COALESCE(cl.rel_father, 'birth') = 'birth' AND COALESCE(cl.rel_mother, 'birth') = 'birth' "
            "GROUP BY cl.person_id HAVING COUNT(*) > 2 ORDER BY cl.person_id"));
        for (; !w->KoniecWierszy; w->Dalej()) {
            const qint64 o = w->PoleNr(0).JakoLiczba64(), n = w->PoleNr(1).JakoLiczba64();
            zb.Dodaj(kod, 70, o, 0, Formatuj(rsMsgStr004, {n}), PolaczTeksty({kod, Nr(o), Nr(n)}));
        }
    }
    {
        // Asking for b to be greater than a lists each pair once and never pairs a person with
        // themselves. The finding is attached to the lower id, and the number of shared unions
        // goes into the fingerprint.
        const QString kod = QStringLiteral("KRO-STR-005");
        auto w = db.Zapytanie(QStringLiteral(
            "SELECT a.person_id, b.person_id, COUNT(DISTINCT a.union_id) FROM union_partner a "
            "JOIN union_partner b ON b.union_id = a.union_id AND b.person_id > a.person_id "
            "GROUP BY a.person_id, b.person_id HAVING COUNT(DISTINCT a.union_id) > 1 ORDER BY 1, 2"));
        for (; !w->KoniecWierszy; w->Dalej()) {
            const qint64 a = w->PoleNr(0).JakoLiczba64(), b = w->PoleNr(1).JakoLiczba64(),
                         n = w->PoleNr(2).JakoLiczba64();
            zb.Dodaj(kod, 60, a, 0, Formatuj(rsMsgStr005, {a, b, n}), PolaczTeksty({kod, Nr(a), Nr(b), Nr(n)}));
        }
    }
}

// ---------------------------------------------------------------- facts

namespace {

// Reports people with more than one dated record of the given kind. As soon as one of the records
// is marked as preferred the user has chosen, and the MAX over the group is no longer 0, so the
// finding goes away. Undated records are not counted.
void PodwojneFakty(TKroDb& db, TZbieracz& zb, const QString& kod, const QString& rodzaj, const TNapis& tekst)
{
    auto w = db.Zapytanie(QStringLiteral("SELECT person_id, COUNT(*) FROM v_zdarzenie WHERE event_type = ? "
                                         "AND person_id IS NOT NULL AND date_y IS NOT NULL GROUP BY person_id "
                                         "HAVING COUNT(*) > 1 AND MAX(COALESCE(is_preferred, 0)) = 0 "
                                         "ORDER BY person_id"),
        {ParamTekst(rodzaj)});
    for (; !w->KoniecWierszy; w->Dalej()) {
        const qint64 o = w->PoleNr(0).JakoLiczba64(), n = w->PoleNr(1).JakoLiczba64();
        zb.Dodaj(kod, 40, o, 0, FormatLiczby(n, tekst), PolaczTeksty({kod, Nr(o), Nr(n)}));
    }
}

} // namespace

void RegulyFaktow(TKroDb& db, TZbieracz& zb)
{
    PodwojneFakty(db, zb, QStringLiteral("KRO-FAK-001"), QStringLiteral("birth"), rsMsgFak001);
    PodwojneFakty(db, zb, QStringLiteral("KRO-FAK-002"), QStringLiteral("death"), rsMsgFak002);
    // A database without the life_status column cannot be asked the last rule, and the query would
    // fail. This is an early return, so a new rule that does not need the column has to go above
    // it.
    if (!db.KolumnaIstnieje(QStringLiteral("person"), QStringLiteral("life_status")))
        return;
    const QString kod = QStringLiteral("KRO-FAK-003");
    // Unlike the rule on double records, this one takes a death without a date too, since the mere
    // event contradicts the living status.
    auto w = db.Zapytanie(QStringLiteral("SELECT p.id FROM person p WHERE p.life_status = 'living' AND EXISTS "
                                         "(SELECT 1 FROM v_zdarzenie e WHERE e.person_id = p.id "
                                         "AND e.event_type = 'death') ORDER BY p.id"));
    for (; !w->KoniecWierszy; w->Dalej()) {
        const qint64 o = w->PoleNr(0).JakoLiczba64();
        zb.Dodaj(kod, 100, o, 0, rsMsgFak003, PolaczTeksty({kod, Nr(o)}));
    }
}

// ---------------------------------------------------------------- sources

QString MiejsceSkanu(const QString& rodzaj)
{
    if (rodzaj == QLatin1String("person"))
        return rsSkanPrzyOsobie;
    if (rodzaj == QLatin1String("event"))
        return rsSkanPrzyWydarzeniu;
    if (rodzaj == QLatin1String("union"))
        return rsSkanPrzyZwiazku;
    return rsSkanPozaAktem;
}

void RegulyZrodel(TKroDb& db, TZbieracz& zb)
{
    {
        const QString kod = QStringLiteral("KRO-ZRD-001");
        auto w = db.Zapytanie(QStringLiteral(
            "SELECT e.id, COALESCE(e.person_id, 0), COALESCE(e.union_id, 0), COALESCE(e.event_type, '') "
            "FROM event e WHERE NOT EXISTS (SELECT 1 FROM citation c WHERE c.target_type = 'event' "
            "AND c.target_id = e.id) ORDER BY e.person_id, e.id"));
        for (; !w->KoniecWierszy; w->Dalej()) {
            const qint64 e = w->PoleNr(0).JakoLiczba64();
            // Past the cap the label and fingerprint would be thrown away, so just the counter is
            // raised. Empty ids and texts are allowed here because Zapisze answers false only when
            // no confirmation of this rule is being watched.
            if (!zb.Zapisze(kod)) {
                zb.Dodaj(kod, 10, 0, 0, QString(), QString()); // counted only
                continue;
            }
            zb.Dodaj(kod, 10, w->PoleNr(1).JakoLiczba64(), w->PoleNr(2).JakoLiczba64(),
                Formatuj(rsMsgZrd001, {EtykietaZdarzenia(w->PoleNr(3).JakoTekst())}), PolaczTeksty({kod, Nr(e)}));
        }
    }
    // Finds whom a citation concerns: the target itself for a person or union, the event's person
    // or union when it cites an event, and 0 where neither applies. The text ends in WHERE, so it
    // needs a condition after it.
    const QString cytowania = QStringLiteral(
        "SELECT c.id, COALESCE(CASE c.target_type WHEN 'person' THEN c.target_id WHEN 'event' THEN e.person_id "
        "END, 0), COALESCE(CASE c.target_type WHEN 'union' THEN c.target_id WHEN 'event' THEN e.union_id END, 0) "
        "FROM citation c LEFT JOIN event e ON c.target_type = 'event' AND e.id = c.target_id WHERE ");
    // Runs one rule on citations. warunek is pasted into the query as it stands, so it has to be a
    // whole SQL condition, and it may use the aliases c and e. The citation id makes the
    // fingerprint, so a confirmation stays valid while the citation still meets the condition.
    auto cytuj = [&](const QString& kod, const QString& warunek, qint32 punkty, const TNapis& tekst) {
        auto w = db.Zapytanie(cytowania + warunek + QStringLiteral(" ORDER BY c.id"));
        for (; !w->KoniecWierszy; w->Dalej()) {
            const qint64 c = w->PoleNr(0).JakoLiczba64();
            zb.Dodaj(kod, punkty, w->PoleNr(1).JakoLiczba64(), w->PoleNr(2).JakoLiczba64(), tekst,
                PolaczTeksty({kod, Nr(c)}));
        }
    };
    // The act number, page and transcription must all be blank, with spaces counted as blank. Any
    // one of them is enough of a trail back to the document.
    cytuj(QStringLiteral("KRO-ZRD-002"),
        QStringLiteral("TRIM(COALESCE(c.act_no, '')) = '' AND TRIM(COALESCE(c.transcription, '')) = '' "
                       "AND TRIM(COALESCE(c.page, '')) = ''"),
        15, rsMsgZrd002);
    cytuj(QStringLiteral("KRO-ZRD-003"), QStringLiteral("COALESCE(c.confidence, 0) = 0"), 10, rsMsgZrd003);
    {
        // Needs three things at once: a source on the person, at least one event, and no event
        // with a citation. Someone without events is left out because there is no fact to which
        // the source could be moved, and a single cited event is enough to silence the rule.
        const QString kod = QStringLiteral("KRO-ZRD-004");
        auto w = db.Zapytanie(QStringLiteral(
            "SELECT p.id FROM person p WHERE EXISTS (SELECT 1 FROM citation c WHERE c.target_type = 'person' "
            "AND c.target_id = p.id) AND EXISTS (SELECT 1 FROM event e WHERE e.person_id = p.id) "
            "AND NOT EXISTS (SELECT 1 FROM event e JOIN citation c ON c.target_type = 'event' "
            "AND c.target_id = e.id WHERE e.person_id = p.id) ORDER BY p.id"));
        for (; !w->KoniecWierszy; w->Dalej()) {
            const qint64 o = w->PoleNr(0).JakoLiczba64();
            zb.Dodaj(kod, 25, o, 0, rsMsgZrd004, PolaczTeksty({kod, Nr(o)}));
        }
    }
    {
        const QString kod = QStringLiteral("KRO-ZRD-005");
        auto w = db.Zapytanie(QStringLiteral(
            "SELECT ml.id, ml.target_type, COALESCE(ml.target_id, 0), TRIM(COALESCE(m.display_name, '')), "
            "COALESCE(e.person_id, 0), COALESCE(e.union_id, 0) FROM media_link ml JOIN media m ON m.id = ml.media_id "
            "LEFT JOIN event e ON ml.target_type = 'event' AND e.id = ml.target_id "
            "WHERE m.media_kind = 'scan' AND ml.target_type IN ('person', 'event', 'union') ORDER BY ml.id"));
        for (; !w->KoniecWierszy; w->Dalej()) {
            const qint64 l = w->PoleNr(0).JakoLiczba64();
            const QString typ = w->PoleNr(1).JakoTekst();
            const qint64 cel = w->PoleNr(2).JakoLiczba64();
            QString nazwa = w->PoleNr(3).JakoTekst();
            if (nazwa.isEmpty())
                nazwa = rsSkan;
            // For an event cel is the event's id, so it must not be used as a person or union;
            // those come from the joined event row. For a link straight to a person or union cel
            // is the id itself, and the other of the two stays 0.
            const qint64 o = typ == QLatin1String("person") ? cel
                : typ == QLatin1String("event")            ? w->PoleNr(4).JakoLiczba64()
                                                           : 0;
            const qint64 u = typ == QLatin1String("union") ? cel
                : typ == QLatin1String("event")           ? w->PoleNr(5).JakoLiczba64()
                                                          : 0;
            zb.Dodaj(kod, 20, o, u, Formatuj(rsMsgZrd005, {nazwa, MiejsceSkanu(typ)}), PolaczTeksty({kod, Nr(l)}));
        }
    }
}

// ---------------------------------------------------------------- decisions from the lists

void UstawListeBrakowWalidatora(TListaBrakowWal lista)
{
    // An empty function restores the library's own lists, so the holder is not left without a
    // source. The choice lasts for later runs as well, until it is set again.
    ListaBrakow() = lista ? std::move(lista) : TListaBrakowWal(&BrakiZList);
}

namespace {

// Turns the entries of one missing-information list into findings of one rule. The detail text is
// shown after the lead and is also part of the fingerprint, so a confirmation ends when the
// entry's detail changes.
void RegulaZBrakow(TKroDb& db, TZbieracz& zb, qint32 kategoria, const QString& kod, qint32 punkty, const TNapis& lead)
{
    if (!ListaBrakow())
        return;
    const TBrakiDlaWalidatora braki = ListaBrakow()(db, kategoria);
    const QString wstep = lead;
    for (const TBrakDlaWalidatora& b : braki)
        zb.Dodaj(kod, punkty, b.OsobaId, b.ZwiazekId, Formatuj(QStringLiteral("%s %s"), {wstep, b.Szczegol}),
            PolaczTeksty({kod, Nr(b.OsobaId), Nr(b.ZwiazekId), b.Szczegol}));
}

} // namespace

// The three rules belong to different groups, so each tests its own bit, and Waliduj can call this
// function without a condition. They share one function because their findings come from lists
// rather than from queries here.
void RegulyDecyzji(TKroDb& db, TZbieracz& zb, qint32 grupy)
{
    if (MaBit(grupy, kgStr))
        RegulaZBrakow(db, zb, 13, QStringLiteral("KRO-STR-006"), 60, rsMsgStr006);
    if (MaBit(grupy, kgFak))
        RegulaZBrakow(db, zb, 14, QStringLiteral("KRO-FAK-004"), 50, rsMsgFak004);
    if (MaBit(grupy, kgChr))
        RegulaZBrakow(db, zb, 15, QStringLiteral("KRO-CHR-013"), 20, rsMsgChr013);
}

// ---------------------------------------------------------------- duplicates

namespace {

// What the duplicate search needs to form pairs before any full comparison. The normalised surname
// is kept twice: as bytes for exact grouping, as text for ordering the groups. Rok is 0 when no
// birth year is known.
struct TKandydatDup {
    qint64 Osoba = 0;
    QString Nazwisko;
    QByteArray NazwiskoUtf8;
    qint32 Rok = 0;
    QString Plec;
    TKluczeImienia Imie;
};

// Name keys of a person's parents and spouses, worked out once per person. The same person may
// take part in many pairs, and MaWspolnaCeche would otherwise derive them again for each.
struct TKluczeKrewnych {
    TKluczeImienia Ojciec;
    TKluczeImienia Matka;
    QList<QByteArray> Malzonkowie;
};

QVector<TKandydatDup> WczytajKandydatowDup(TKroDb& db)
{
    QVector<TKandydatDup> wynik;
    // The surname falls back to the maiden name when blank, and the birth year is the earliest one
    // among the facts. The join brings a row for each name marked as primary, so one person can
    // appear more than once; RegulaDuplikatow allows for that.
    auto w = db.Zapytanie(QStringLiteral(
        "SELECT p.id, COALESCE(NULLIF(TRIM(COALESCE(n.surname, '')), ''), TRIM(COALESCE(n.maiden, ''))), "
        "(SELECT MIN(f.date_y) FROM v_fakt f WHERE f.person_id = p.id AND f.event_type = 'birth' "
        "AND f.date_y IS NOT NULL), COALESCE(p.sex, ''), "
        "(SELECT TRIM(COALESCE(d.given1, '')) FROM person_name d WHERE d.person_id = p.id "
        "ORDER BY d.is_primary DESC, d.sort_order, d.id LIMIT 1) "
        "FROM person p LEFT JOIN person_name n ON n.person_id = p.id AND n.is_primary = 1 ORDER BY p.id"));
    for (; !w->KoniecWierszy; w->Dalej()) {
        const QString nazwisko = w->PoleNr(1).JakoTekst().trimmed();
        // Candidates are compared only within one surname, so a person without any would have no
        // group, or would form one with all the other nameless cards.
        if (nazwisko.isEmpty())
            continue;
        TKandydatDup k;
        k.Osoba = w->PoleNr(0).JakoLiczba64();
        k.Nazwisko = NormalizujNazwe(nazwisko);
        k.NazwiskoUtf8 = k.Nazwisko.toUtf8();
        bool ok = false;
        // A missing year arrives as text that does not convert, which ends as 0, the mark for
        // unknown that the year tests respect.
        k.Rok = w->PoleNr(2).JakoTekst().toInt(&ok);
        if (!ok)
            k.Rok = 0;
        k.Plec = w->PoleNr(3).JakoTekst();
        k.Imie = KluczeImienia(w->PoleNr(4).JakoTekst());
        wynik.append(k);
    }
    return wynik;
}

// Returns positions of candidates with equal surnames side by side, the groups in case-insensitive
// order. Sorting happens in two stages because two surnames may differ in bytes yet compare equal
// without case; moving whole groups keeps each in one piece, which the grouping loop in
// RegulaDuplikatow depends on.
QVector<int> UlozWedlugNazwisk(const QVector<TKandydatDup>& k)
{
    QVector<int> poz(k.size());
    std::iota(poz.begin(), poz.end(), 0);
    std::stable_sort(poz.begin(), poz.end(), [&](int a, int b) { return k[a].NazwiskoUtf8 < k[b].NazwiskoUtf8; });
    QVector<std::pair<int, int>> grupy; // start, end in poz
    for (int i = 0; i < poz.size();) {
        int j = i;
        while (j < poz.size() && k[poz[j]].NazwiskoUtf8 == k[poz[i]].NazwiskoUtf8)
            ++j;
        grupy.append({i, j});
        i = j;
    }
    std::stable_sort(grupy.begin(), grupy.end(), [&](const auto& a, const auto& b) {
        return QString::compare(k[poz[a.first]].Nazwisko, k[poz[b.first]].Nazwisko, Qt::CaseInsensitive) < 0;
    });
    QVector<int> wynik;
    wynik.reserve(poz.size());
    for (const auto& [od, doo] : grupy)
        for (int i = od; i < doo; ++i)
            wynik.append(poz[i]);
    return wynik;
}

// Sorts cards into blocks by the first byte of the given name's key. -1 marks a card without a
// given name, which must be compared with everyone of the surname. The cast through quint8 keeps
// bytes above 127 positive, so none can be mistaken for -1.
qint32 KluczBlokuImienia(const TKluczeImienia& k)
{
    if (k.Pusty)
        return -1;
    if (k.KluczPierwszego.isEmpty())
        return 0;
    return qint32(quint8(k.KluczPierwszego.at(0)));
}

// A date without a year confirms nothing, so two empty dates never pass as agreeing.
bool ZgodnaDataPotw(const TKroDate& a, const TKroDate& b)
{
    if (a.Rok <= 0 || b.Rok <= 0)
        return false;
    const qint32 s = PorownajDaty(a, b);
    return s == 1 || s == 2;
}

// A quick filter before the full comparison: some parent, spouse, birth date or death date has to
// match. Two cards alike in name alone are dropped here, which matters for common surnames, where
// the pairs are many.
bool MaWspolnaCeche(const TCechyOsoby& a, const TCechyOsoby& b, const TKluczeKrewnych& ka, const TKluczeKrewnych& kb)
{
    const qint32 o = PorownajImiona(ka.Ojciec, kb.Ojciec);
    if (o == 1 || o == 2)
        return true;
    const qint32 m = PorownajImiona(ka.Matka, kb.Matka);
    if (m == 1 || m == 2)
        return true;
    for (const QByteArray& x : ka.Malzonkowie)
        if (kb.Malzonkowie.contains(x))
            return true;
    return ZgodnaDataPotw(a.Urodzenie, b.Urodzenie) || ZgodnaDataPotw(a.Zgon, b.Zgon);
}

// Checks the scored result once more, since a high percentage can come from names and sex alone.
// At least one relative must agree or be similar, or else a birth or death for which both cards
// have a year.
bool MaCechePotwierdzajaca(const TDopasowanie& d, const TCechyOsoby& a, const TCechyOsoby& b)
{
    for (const TOcenaCechy& o : d.Oceny) {
        if (o.Stan != ksZgodne && o.Stan != ksPodobne)
            continue;
        if (o.Cecha == kcOjciec || o.Cecha == kcMatka || o.Cecha == kcMalzonek)
            return true;
        if (o.Cecha == kcUrodzenie && a.Urodzenie.Rok > 0 && b.Urodzenie.Rok > 0)
            return true;
        if (o.Cecha == kcZgon && a.Zgon.Rok > 0 && b.Zgon.Rok > 0)
            return true;
    }
    return false;
}

// Two cards without a death year have no death date to agree on: the
// comparison still counts their life status as a feature, which says
// nothing of whether they are one person, so here it counts as no data.
void PominZgonBezDat(TDopasowanie& d, const TCechyOsoby& a, const TCechyOsoby& b)
{
    if (a.Zgon.Rok != 0 || b.Zgon.Rok != 0)
        return;
    for (TOcenaCechy& o : d.Oceny) {
        if (o.Cecha != kcZgon || o.Stan == ksBrakDanych)
            continue;
        // Takes back everything the feature added to the sums, as if it had never been compared:
        // 80 points of a weight of 100, less a feature worth 10 of 10, leave 70 of 90. The state
        // is tested for agreement before it is overwritten, because only then is it known whether
        // Zgodnych had counted it.
        --d.Porownanych;
        d.SumaWag -= o.Waga;
        d.Punkty -= o.Punkty;
        if (o.Stan != ksRozne)
            --d.Zgodnych;
        o.Stan = ksBrakDanych;
        o.Punkty = 0;
    }
    // The percentage has to follow the reduced sums, because RegulaDuplikatow compares it with its
    // threshold right after this call and prints it in the message.
    d.Procent = ProcentPunktow(d.Punkty, d.SumaWag);
}

// Similar features are listed among the agreeing ones, and those without data are not named at
// all. The part on differences is added only when there are some, while the agreeing part is
// always there and says "nic" if empty.
QString OpisCechDup(const TDopasowanie& d)
{
    QStringList zgodne, rozne;
    for (const TOcenaCechy& o : d.Oceny) {
        if (o.Stan == ksZgodne || o.Stan == ksPodobne)
            zgodne << NazwaCechy(o.Cecha);
        else if (o.Stan == ksRozne)
            rozne << NazwaCechy(o.Cecha);
    }
    QString t = Formatuj(rsCechyZgodne, {zgodne.isEmpty() ? rsCechyNic.Tekst() : zgodne.join(QStringLiteral(", "))});
    if (!rozne.isEmpty())
        t += Formatuj(rsCechyRozbiezne, {rozne.join(QStringLiteral(", "))});
    return t;
}

} // namespace

// Looks for pairs of cards that may be one person. Comparing everyone with everyone would grow too
// fast, so cards are grouped by surname, then by the given name's key and birth year. Pairs that
// survive the quick tests go to the full comparison, and the findings carry its percentage as
// their score.
void RegulaDuplikatow(TKroDb& db, TZbieracz& zb)
{
    const QVector<TKandydatDup> kand = WczytajKandydatowDup(db);
    if (kand.size() < 2)
        return;
    QVector<qint64> ids;
    QVector<int> indeksId(kand.size());
    for (int i = 0; i < kand.size(); ++i) {
        // Candidates come ordered by person id, so repeats of a person stand together and share
        // one entry in ids. indeksId leads from a candidate to that entry, and therefore also into
        // cechy and krewni, which have to follow the order of ids.
        if (ids.isEmpty() || ids.back() != kand[i].Osoba)
            ids.append(kand[i].Osoba);
        indeksId[i] = int(ids.size()) - 1;
    }
    const TCechyOsobLista cechy = CechyWieluOsob(db, ids);
    QVector<TKluczeKrewnych> krewni(cechy.size());
    for (int i = 0; i < cechy.size(); ++i) {
        krewni[i].Ojciec = KluczeImienia(cechy[i].ImieOjca);
        krewni[i].Matka = KluczeImienia(cechy[i].ImieMatki);
        for (const QString& m : cechy[i].Malzonkowie)
            krewni[i].Malzonkowie.append(KluczPierwszegoImienia(m));
    }
    const QVector<int> kolejnosc = UlozWedlugNazwisk(kand);
    const QString kod = QStringLiteral("KRO-DUP-001");

    struct TCzlonek {
        int Poz;
        qint32 Klucz;
        qint32 Rok;
    };
    for (int od = 0; od < kolejnosc.size();) {
        int doo = od;
        while (doo < kolejnosc.size() && kand[kolejnosc[doo]].NazwiskoUtf8 == kand[kolejnosc[od]].NazwiskoUtf8)
            ++doo;
        if (doo - od >= 2) {
            QVector<TCzlonek> blok;
            for (int i = od; i < doo; ++i) {
                const TKandydatDup& k = kand[kolejnosc[i]];
                blok.append({kolejnosc[i], KluczBlokuImienia(k.Imie), k.Rok >= 1 ? k.Rok : 0});
            }
            // Puts cards without a given name first, and within one key those without a year
            // before the rest in rising order. Both loops below depend on this order.
            std::sort(blok.begin(), blok.end(), [](const TCzlonek& a, const TCzlonek& b) {
                return std::tie(a.Klucz, a.Rok, a.Poz) < std::tie(b.Klucz, b.Rok, b.Poz);
            });
            QVector<std::pair<int, int>> pary;
            // Puts a pair in one fixed order and drops the hopeless ones: the same person under
            // two names, birth years 6 or more apart, or clearly different given names. An unknown
            // year rules nothing out.
            auto dodajPare = [&](int x, int y) {
                const int lo = std::min(x, y), hi = std::max(x, y);
                const TKandydatDup& a = kand[lo];
                const TKandydatDup& b = kand[hi];
                if (a.Osoba == b.Osoba)
                    return;
                if (a.Rok >= 1 && b.Rok >= 1 && std::abs(a.Rok - b.Rok) >= 6)
                    return;
                if (WyraznieRozne(a.Plec, a.Imie, b.Plec, b.Imie))
                    return;
                pary.append({lo, hi});
            };
            int i = 0;
            // Cards without a given name are paired with everything after them, the named blocks
            // included. As they stand first, each such pair is formed once, and i is left at the
            // first named card for the next loop.
            for (; i < blok.size() && blok[i].Klucz == -1; ++i)
                for (int j = i + 1; j < blok.size(); ++j)
                    dodajPare(blok[i].Poz, blok[j].Poz);
            while (i < blok.size()) {
                int koniec = i;
                while (koniec < blok.size() && blok[koniec].Klucz == blok[i].Klucz)
                    ++koniec;
                for (int x = i; x < koniec; ++x)
                    for (int y = x + 1; y < koniec; ++y) {
                        // Years rise within the block, so after the first card that is too far
                        // away the rest are further still. For 1850 the card of 1855 is still
                        // paired and 1856 ends the loop. A card without a year must go through the
                        // whole block.
                        if (blok[x].Rok != 0 && blok[y].Rok - blok[x].Rok > 5)
                            break;
                        dodajPare(blok[x].Poz, blok[y].Poz);
                    }
                i = koniec;
            }
            // Pairs were formed in block order; sorting them makes the findings follow the
            // candidates' own order, so which ones fit under the cap does not depend on name keys.
            std::sort(pary.begin(), pary.end());
            for (const auto& [lo, hi] : pary) {
                const int ia = indeksId[lo], ib = indeksId[hi];
                const TCechyOsoby& a = cechy[ia];
                const TCechyOsoby& b = cechy[ib];
                if (!MaWspolnaCeche(a, b, krewni[ia], krewni[ib]))
                    continue;
                TDopasowanie d = Porownaj(db, a, b);
                // Has to come before the thresholds below, since it lowers the number of compared
                // features and changes the percentage that they test.
                PominZgonBezDat(d, a, b);
                // A pair is reported when nothing vetoes it, at least three features could be
                // compared, they reach 70 percent, and one of them is more than a matching name.
                if (d.Weto || d.Procent < 70 || d.Porownanych < 3 || !MaCechePotwierdzajaca(d, a, b))
                    continue;
                const qint64 x = kand[lo].Osoba, y = kand[hi].Osoba;
                // The finding is attached to the first card, with the second named in the message.
                // The percentage is in the fingerprint, so when new data change the likeness the
                // pair returns for a fresh decision.
                zb.Dodaj(kod, d.Procent, x, 0,
                    Formatuj(rsMsgDup001, {x, y, d.Procent, d.Porownanych, OpisOsoby(a), OpisOsoby(b), OpisCechDup(d)}),
                    PolaczTeksty({kod, Nr(x), Nr(y), Nr(d.Procent)}));
            }
        }
        od = doo;
    }
}

// ---------------------------------------------------------------- the run

void Waliduj(TZnaleziska& znaleziska, TKroDb& db, const TOpcjeWalidacji& opcje, TLicznikiWal& liczniki)
{
    znaleziska.clear();
    liczniki.clear();
    TZbieracz zb(opcje);
    const qint32 g = opcje.Grupy;
    // Stored confirmations may be cleaned up only after a run of every group. In a partial run the
    // findings of the groups left out do not appear, and their confirmations would wrongly look
    // outdated.
    const bool calosc = (g & 63) == 63;
    QHash<QString, qint64> decyzje; // key -> row of the confirmations a full run may remove
    if (calosc && db.TabelaIstnieje(QStringLiteral("validator_decision"))) {
        auto w = db.Zapytanie(QStringLiteral(
            "SELECT id, rule_id, COALESCE(person_id, 0), COALESCE(union_id, 0), fingerprint FROM validator_decision "
            "WHERE decision = 'confirmed' AND rule_ver = 1"));
        for (; !w->KoniecWierszy; w->Dalej()) {
            const QString kod = w->PoleNr(1).JakoTekst();
            // Confirmations of rules missing from the table cannot be met again by any finding
            // here, so they are kept out of the map and thus out of the deletion below.
            if (ZnanaRegula(kod))
                decyzje.insert(KluczDecyzji(kod, w->PoleNr(2).JakoLiczba64(), w->PoleNr(3).JakoLiczba64(),
                                   w->PoleNr(4).JakoTekst()),
                    w->PoleNr(0).JakoLiczba64());
        }
        QSet<QString> klucze;
        for (auto it = decyzje.cbegin(); it != decyzje.cend(); ++it)
            klucze.insert(it.key());
        // Has to precede the rules: the collector marks confirmations as seen only while findings
        // come in.
        zb.ObserwujDecyzje(klucze);
    }
    TMapaDat mapa;
    // The parent rules need the dates even when the chronology group is off. The map is then built
    // all the same, and the third argument keeps the chronology findings out of the result.
    if (MaBit(g, kgChr) || MaBit(g, kgRod))
        ZbudujMapeDat(db, zb, MaBit(g, kgChr), mapa);
    TWiezyRodzinne wiezi;
    // The links are loaded once for two groups: the parent rules read ages and sibling gaps from
    // them, the structure rules the ancestor graph.
    if (MaBit(g, kgRod) || MaBit(g, kgStr))
        WczytajWiezi(wiezi, db);
    if (MaBit(g, kgRod))
        RegulyRodzicow(db, zb, mapa, wiezi);
    if (MaBit(g, kgStr))
        RegulyStruktury(db, zb, wiezi);
    if (MaBit(g, kgFak))
        RegulyFaktow(db, zb);
    if (MaBit(g, kgZrd))
        RegulyZrodel(db, zb);
    if (MaBit(g, kgDup))
        RegulaDuplikatow(db, zb);
    RegulyDecyzji(db, zb, g);

    // Every rule has run to its end: a confirmation whose finding was not
    // reported belongs to data that are gone.
    QVector<qint64> nieaktualne;
    // Findings beyond the cap count as seen too, because Dodaj marks them before it applies the
    // limit. What is left over has no finding behind it in the present data.
    for (auto it = decyzje.cbegin(); it != decyzje.cend(); ++it)
        if (!zb.Widziane().contains(it.key()))
            nieaktualne.append(it.value());
    // The ids were gathered first so that the deletions go in one block, and no block is opened
    // when there is nothing to remove.
    if (!nieaktualne.isEmpty())
        WBloku(db, [&] {
            for (const qint64 id : nieaktualne)
                db.WykonajZ(QStringLiteral("DELETE FROM validator_decision WHERE id = ?"), {ParamLiczba(id)});
        });

    znaleziska = zb.Wyniki();
    liczniki = zb.Liczniki();
    UporzadkujZnaleziska(znaleziska);
}

// Orders the findings by level, falling score, rule, person and union through one text key each.
// An error of 100 points for person 12 gets "0|000|KRO-CHR-001|000000000012|000000000000". The
// numbers are padded with zeros because text comparison would otherwise put 10 before 9.
void UporzadkujZnaleziska(TZnaleziska& znaleziska)
{
    QVector<std::pair<QString, int>> klucze;
    klucze.reserve(znaleziska.size());
    for (int i = 0; i < znaleziska.size(); ++i) {
        const TZnalezisko& z = znaleziska[i];
        // The score is held within 0 to 100 so that 100 - p always fits three digits: 65 becomes
        // 035 and sorts before 040, which stands for 60.
        const qint32 p = std::clamp(z.Punkty, 0, 100);
        klucze.append({QString::asprintf("%d|%03d|", z.Poziom, 100 - p) + z.Regula
                + QString::asprintf("|%012lld|%012lld", static_cast<long long>(z.Osoba),
                    static_cast<long long>(z.Zwiazek)),
            i});
    }
    std::sort(klucze.begin(), klucze.end(), [](const auto& a, const auto& b) {
        const int c = QString::compare(a.first, b.first, Qt::CaseInsensitive);
        // Findings with equal keys keep the order in which the rules reported them; std::sort
        // alone does not promise that.
        return c != 0 ? c < 0 : a.second < b.second;
    });
    TZnaleziska wynik;
    wynik.reserve(znaleziska.size());
    for (const auto& k : klucze)
        wynik.append(znaleziska[k.second]);
    znaleziska = std::move(wynik);
}

// ---------------------------------------------------------------- decisions

void PotwierdzZnalezisko(TKroDb& db, const TZnalezisko& z, const QString& powod)
{
    WBloku(db, [&] {
        // A finding without a person or union goes in through ParamIdLubNull, and the readers turn
        // NULL back into 0, so both sides agree on the key. The rule version is fixed at 1 here
        // and in the queries of Waliduj, PotwierdzoneDecyzje and CzyPotwierdzone; it has to change
        // in all of them together.
        db.WykonajZ(QStringLiteral("INSERT OR REPLACE INTO validator_decision(rule_id, person_id, union_id, "
                                   "fingerprint, rule_ver, decision, reason) VALUES (?, ?, ?, ?, 1, 'confirmed', ?)"),
            {ParamTekst(z.Regula), ParamIdLubNull(z.Osoba), ParamIdLubNull(z.Zwiazek), ParamTekst(z.Odcisk),
                ParamTekstLubNull(powod)});
    });
}

// Finds the confirmation by the same four parts that make up its key. COALESCE is needed because a
// comparison of NULL with 0 is never true, and findings about a union alone or a person alone
// would not be matched. The rule version is not asked, so entries of any version go.
void PrzywrocZnalezisko(TKroDb& db, const TZnalezisko& z)
{
    WBloku(db, [&] {
        db.WykonajZ(QStringLiteral("DELETE FROM validator_decision WHERE rule_id = ? AND COALESCE(person_id, 0) = ? "
                                   "AND COALESCE(union_id, 0) = ? AND fingerprint = ?"),
            {ParamTekst(z.Regula), ParamLiczba(z.Osoba), ParamLiczba(z.Zwiazek), ParamTekst(z.Odcisk)});
    });
}

// Builds the one form in which findings and stored rows are compared. The parts are split by the
// control character 0x1f, since fingerprints contain bars themselves, and ObserwujDecyzje reads
// the rule code from the front. An id below 1 becomes 0, the same value the queries give for NULL.
QString KluczDecyzji(const QString& regula, qint64 osoba, qint64 zwiazek, const QString& odcisk)
{
    const QChar sep(0x1f);
    return regula + sep + Nr(osoba > 0 ? osoba : 0) + sep + Nr(zwiazek > 0 ? zwiazek : 0) + sep + odcisk;
}

QString KluczDecyzji(const TZnalezisko& z)
{
    return KluczDecyzji(z.Regula, z.Osoba, z.Zwiazek, z.Odcisk);
}

// Reads the confirmations in one query, so a caller with many findings can look each one up by
// KluczDecyzji without going back to the database. A database without the table gives an empty
// set.
QSet<QString> PotwierdzoneDecyzje(TKroDb& db)
{
    QSet<QString> wynik;
    if (!db.TabelaIstnieje(QStringLiteral("validator_decision")))
        return wynik;
    auto w = db.Zapytanie(QStringLiteral("SELECT rule_id, COALESCE(person_id, 0), COALESCE(union_id, 0), fingerprint "
                                         "FROM validator_decision WHERE decision = 'confirmed' AND rule_ver = 1"));
    for (; !w->KoniecWierszy; w->Dalej())
        wynik.insert(KluczDecyzji(w->PoleNr(0).JakoTekst(), w->PoleNr(1).JakoLiczba64(), w->PoleNr(2).JakoLiczba64(),
            w->PoleNr(3).JakoTekst()));
    return wynik;
}

// Picks one person to stand for a union: the partner with the lowest seq, then the lowest row id,
// with a missing seq treated as 0. The outer COALESCE makes the answer 0 when the union has no
// partner with a person.
qint64 OsobaZwiazku(TKroDb& db, qint64 zwiazek)
{
    return db.LiczbaZ(QStringLiteral("SELECT COALESCE((SELECT person_id FROM union_partner WHERE union_id = ? "
                                     "AND person_id IS NOT NULL ORDER BY COALESCE(seq, 0), id LIMIT 1), 0)"),
        {ParamLiczba(zwiazek)});
}

// Asks the database about a single finding, with the same conditions that PotwierdzoneDecyzje
// applies to the whole table. The two have to stay alike, or a finding could count as confirmed in
// one place and open in another.
bool CzyPotwierdzone(TKroDb& db, const TZnalezisko& z)
{
    if (!db.TabelaIstnieje(QStringLiteral("validator_decision")))
        return false;
    return db.LiczbaZ(QStringLiteral("SELECT COUNT(*) FROM validator_decision WHERE rule_id = ? "
                                     "AND COALESCE(person_id, 0) = ? AND COALESCE(union_id, 0) = ? "
                                     "AND fingerprint = ? AND rule_ver = 1 AND decision = 'confirmed'"),
               {ParamTekst(z.Regula), ParamLiczba(z.Osoba), ParamLiczba(z.Zwiazek), ParamTekst(z.Odcisk)})
        > 0;
}
