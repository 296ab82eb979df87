/*
 * Holds the code tables of events, descriptive fields, unions, origins, roles and sexes,
 * translates between codes and labels, and reads persons, their events and their relatives from
 * the database into rows for display. The person list is read either whole, by merging two ordered
 * statements in memory, or through one composed query when there is a filter or dates are wanted;
 * both ways end in the same in-memory sorting. Dates leave SQL as a pair of columns, a ready text
 * and a style, which TekstDatyKolumn turns into the final text. The shared SQL fragments rely on
 * fixed table aliases (e, p, u, pl), and result columns are read by number, so a query and the
 * code that reads it must change together.
 */
#include "core/KroQuery.h"

#include "app/KroJezyk.h"
#include "app/KroNapisy.h"
#include "core/KroDate.h"
#include "core/KroDb.h"
#include "core/KroLitery.h"
#include "persons/KroFormyOsoby.h"
#include "persons/KroImiona.h"
#include "persons/KroJezykiZapisu.h"
#include "persons/KroSurnames.h"

#include <QHash>

#include <algorithm>

#include <vector>

namespace {

// One kind of event: the code compared with event_type, the key and the Polish source text of its
// label, the tab number understood by EtykietaZakladki, and whether the event lasts for a period.
// The rows are filled by position, so the order of the fields matters.
struct TWierszZdarzenia {
    const char* kod;
    const char* napis;
    const char* polska;
    int32_t zakladka;
    bool okresowe;
};

// The row order is the order of RodzajeZdarzen and also decides KodZdarzenia, which takes the
// first row whose label matches. A row may be inserted anywhere, because the labels in
// kNapisyZdarzen are built from this same table and keep the same index.
constexpr TWierszZdarzenia kZdarzenia[] = {
    {"birth", "kroquery.rszdnarodziny", "narodziny", 0, false},
    {"baptism", "kroquery.rszdchrzest", "chrzest", 0, false},
    {"death", "kroquery.rszdzgon", "zgon", 0, false},
    {"burial", "kroquery.rszdpogrzeb", "pogrzeb", 0, false},
    {"cremation", "kroquery.rszdkremacja", "kremacja", 0, false},
    {"engagement", "kroquery.rszdzareczyny", "zaręczyny", 0, false},
    {"marriage_banns", "kroquery.rszdzapowiedzi", "zapowiedzi", 0, false},
    {"marriage", "kroquery.rszdslub", "ślub", 0, false},
    {"marriage_rel", "kroquery.rszdslubkoscielny", "ślub kościelny", 0, false},
    {"marriage_civ", "kroquery.rszdslubcywilny", "ślub cywilny", 0, false},
    {"marriage_concordat", "kroquery.rszdslubkonkordatowy", "ślub konkordatowy", 0, false},
    {"marriage_ecumenical", "kroquery.rszdslubekumeniczny", "ślub ekumeniczny", 0, false},
    {"marriage_unilateral", "kroquery.rszdslubjednostronny", "ślub jednostronny", 0, false},
    {"marriage_humanist", "kroquery.rszdslubhumanistyczny", "ślub humanistyczny", 0, false},
    {"marriage_symbolic", "kroquery.rszdslubsymboliczny", "ślub symboliczny", 0, false},
    {"divorce", "kroquery.rszdrozwod", "rozwód", 0, false},
    {"annulment", "kroquery.rszduniewaznienie", "unieważnienie małżeństwa", 0, false},
    {"emigration", "kroquery.rszdemigracja", "emigracja", 0, false},
    {"immigration", "kroquery.rszdimigracja", "imigracja", 0, false},
    {"naturalization", "kroquery.rszdobywatelstwo", "nadanie obywatelstwa", 0, false},
    {"census", "kroquery.rszdspis", "spis ludności", 0, false},
    {"sealing", "kroquery.rszdzapieczetowanie", "obrzęd zapieczętowania", 0, false},
    {"other", "kroquery.rszdinne", "inne zdarzenie", 0, false},
    {"education", "kroquery.rszdszkola", "szkoła lub kurs", 1, true},
    {"graduation", "kroquery.rszdukonczenieszkoly", "ukończenie szkoły", 1, false},
    {"employment", "kroquery.rszdpraca", "praca", 2, true},
    {"business", "kroquery.rszddzialalnosc", "działalność lub spółka", 2, true},
    {"occupation", "kroquery.rszdzawod", "zawód", 2, false},
    {"retirement", "kroquery.rszdemerytura", "przejście na emeryturę", 2, false},
    {"military", "kroquery.rszdsluzba", "służba wojskowa", 3, true},
    {"military_unit", "kroquery.rszdprzydzial", "przydział do jednostki", 3, true},
    {"military_course", "kroquery.rszdkurswojskowy", "kurs wojskowy", 3, true},
    {"battle", "kroquery.rszdbitwa", "udział w bitwie", 3, true},
    {"wound", "kroquery.rszdrana", "rana", 3, false},
    {"hospital", "kroquery.rszdszpital", "pobyt w szpitalu", 3, true},
    {"pow_camp", "kroquery.rszdobozjeniecki", "obóz jeniecki", 3, true},
    {"captivity", "kroquery.rszdniewola", "niewola", 3, true},
    {"underground", "kroquery.rszdkonspiracja", "działalność konspiracyjna", 3, true},
    {"decoration", "kroquery.rszdodznaczeniewojsk", "odznaczenie wojskowe", 3, false},
    {"promotion", "kroquery.rszdawans", "awans", 3, false},
    {"rank", "kroquery.rszdstopien", "stopień wojskowy", 3, false},
    {"residence", "kroquery.rszdzamieszkanie", "zamieszkanie", 4, true},
};

// Like TWierszZdarzenia, but for descriptive attributes, which have no period flag.
struct TWierszPola {
    const char* kod;
    const char* napis;
    const char* polska;
    int32_t zakladka;
};

// Some codes occur in both tables with different meanings: "occupation" is "zawód" as an event and
// "zawód wykonywany" as a field. A code therefore has to be looked up in the table of its own
// kind, with WierszPola here and WierszZdarzenia for events.
constexpr TWierszPola kPola[] = {
    {"education", "kroquery.rspolewyksztalcenie", "wykształcenie", 1},
    {"degree", "kroquery.rspoletytulnaukowy", "tytuł naukowy", 1},
    {"award", "kroquery.rspolenagroda", "nagroda", 1},
    {"occupation", "kroquery.rspolezawodwykonywany", "zawód wykonywany", 2},
    {"occupation_trained", "kroquery.rspolezawodwyuczony", "zawód wyuczony", 2},
    {"address_mail", "kroquery.rspoleadreskoresp", "adres korespondencyjny", 4},
    {"email", "kroquery.rspoleemail", "e-mail", 4},
    {"phone", "kroquery.rspoletelefon", "telefon", 4},
    {"www", "kroquery.rspolewww", "strona internetowa", 4},
    {"nameday", "kroquery.rspoleimieniny", "imieniny", 5},
    {"religion", "kroquery.rspolewyznanie", "wyznanie", 5},
    {"nationality", "kroquery.rspolenarodowosc", "narodowość", 5},
    {"status", "kroquery.rspolestancywilny", "stan cywilny", 5},
    {"award_civil", "kroquery.rspoleodznaczenie", "odznaczenie", 5},
    {"title", "kroquery.rspoletytul", "tytuł", 5},
    {"caste", "kroquery.rspolestan", "stan", 5},
    {"property", "kroquery.rspolemajatek", "majątek", 5},
    {"interests", "kroquery.rspolezainteresowania", "zainteresowania", 5},
    {"blood_group", "kroquery.rspolegrupakrwi", "grupa krwi", 5},
    {"id_number", "kroquery.rspolenumerdokumentu", "numer dokumentu", 5},
    {"ssn", "kroquery.rspolenumerewid", "numer ewidencyjny", 5},
    {"description", "kroquery.rspoleopis", "opis", 5},
};

// The labels of the two tables, registered before main() like every other
// resource string.
template <typename W, size_t N> std::vector<TNapis> Napisy(const W (&wiersze)[N])
{
    // Element i of the result belongs to row i of the table; the label functions use one index for
    // both.
    std::vector<TNapis> v;
    v.reserve(N);
    for (const W& w : wiersze)
        v.emplace_back(w.napis, w.polska);
    return v;
}

// The tables are constexpr, so they are complete before these vectors are built during program
// start.
const std::vector<TNapis> kNapisyZdarzen = Napisy(kZdarzenia);
const std::vector<TNapis> kNapisyPol = Napisy(kPola);

const TNapis rsZakOgolne("kroquery.rszakogolne", "Ogólne");
const TNapis rsZakNauka("kroquery.rszaknauka", "Nauka");
const TNapis rsZakPraca("kroquery.rszakpraca", "Praca");
const TNapis rsZakWojsko("kroquery.rszakwojsko", "Wojsko");
const TNapis rsZakAdresy("kroquery.rszakadresy", "Adresy");
const TNapis rsZakInne("kroquery.rszakinne", "Inne");

const TNapis rsPochBiologiczne("kroquery.rspochbiologiczne", "biologiczne");
const TNapis rsPochAdopcja("kroquery.rspochadopcja", "adopcja");
const TNapis rsPochWychowanie("kroquery.rspochwychowanie", "wychowanie");
const TNapis rsPochPrzybrane("kroquery.rspochprzybrane", "przybrane");
const TNapis rsPochOpieka("kroquery.rspochopieka", "opieka");
const TNapis rsPochBrak("kroquery.rspochbrak", "brak");
const TNapis rsPochNieznane("kroquery.rspochnieznane", "nieznane");

const TNapis rsZwMalzenstwo("kroquery.rszwmalzenstwo", "małżeństwo");
const TNapis rsZwNieformalny("kroquery.rszwnieformalny", "związek nieformalny");
const TNapis rsZwZareczyny("kroquery.rszwzareczyny", "zaręczyny");
const TNapis rsZwZwiazek("kroquery.rszwzwiazek", "związek");

const TNapis rsOpisZwiazku("kroquery.rsopiszwiazku", "Związek");
const TNapis rsSeparacja("kroquery.rsseparacja", "separacja");

const TNapis rsRolaMaz("kroquery.rsrolamaz", "mąż");
const TNapis rsRolaZona("kroquery.rsrolazona", "żona");
const TNapis rsRolaNarzeczony("kroquery.rsrolanarzeczony", "narzeczony");
const TNapis rsRolaNarzeczona("kroquery.rsrolanarzeczona", "narzeczona");
const TNapis rsRolaPartner("kroquery.rsrolapartner", "partner");
const TNapis rsRolaPartnerka("kroquery.rsrolapartnerka", "partnerka");

const TNapis rsPlecMezczyzna("kroquery.rsplecmezczyzna", "mężczyzna");
const TNapis rsPlecKobieta("kroquery.rspleckobieta", "kobieta");
const TNapis rsPlecNieznana("kroquery.rsplecnieznana", "płeć nieznana");

const TNapis rsKrewOjciec("kroquery.rskrewojciec", "ojciec");
const TNapis rsKrewMatka("kroquery.rskrewmatka", "matka");
const TNapis rsKrewDziecko("kroquery.rskrewdziecko", "dziecko");
const TNapis rsKrewRodzenstwo("kroquery.rskrewrodzenstwo", "rodzeństwo");

// Keeps a pointer to the label rather than its text, so the translation is taken at the moment of
// the lookup. The separate Polish text does not follow the language and serves the fixed label and
// the reverse lookup.
struct TKodEtykieta {
    const char* kod;
    const TNapis* napis;
    const char* polska; // fixed Polish label
};

const TKodEtykieta kPochodzenie[] = {
    {"birth", &rsPochBiologiczne, "biologiczne"},
    {"adopted", &rsPochAdopcja, "adopcja"},
    {"foster", &rsPochWychowanie, "wychowanie"},
    {"step", &rsPochPrzybrane, "przybrane"},
    {"guardian", &rsPochOpieka, "opieka"},
    {"none", &rsPochBrak, "brak"},
    {"unknown", &rsPochNieznane, "nieznane"},
};

// In the order the reverse lookup walks them.
const TKodEtykieta kRodzajeZwiazku[] = {
    {"informal", &rsZwNieformalny, "związek nieformalny"},
    {"engagement", &rsZwZareczyny, "zaręczyny"},
    {"marriage", &rsZwMalzenstwo, "małżeństwo"},
    {"unknown", &rsZwZwiazek, "związek"},
};

// These lists are the accepted codes for the Normalizuj functions and, in this order, what the
// Kody functions return. The fallback "unknown" is itself on the lists for union kinds, union
// statuses and origins, so normalizing a value twice gives the same result as once.
const char* const kKodyRodzajow[] = {"marriage", "informal", "engagement", "unknown"};
const char* const kKodyStatusowZwiazku[]
    = {"ongoing", "ended_divorce", "ended_death", "separated", "annulled", "unknown"};
const char* const kKodyPochodzenia[] = {"birth", "adopted", "foster", "step", "guardian", "unknown", "none"};
const char* const kKodyRol[] = {"husband", "wife", "partner"};
const char* const kKodyPlci[] = {"M", "F", "U"};
const char* const kKodyStatusowFaktu[] = {"", "confirmed", "probable", "to_check", "rejected"};

// The comparison is exact and case-sensitive: "M" is on the list of sexes, "m" is not. The codes
// are read as Latin-1, so a new code should stay within ASCII.
template <size_t N> bool NaLiscie(const QString& kod, const char* const (&lista)[N])
{
    for (const char* k : lista)
        if (kod == QLatin1String(k))
            return true;
    return false;
}

template <size_t N> QStringList Lista(const char* const (&lista)[N])
{
    QStringList l;
    for (const char* k : lista)
        l << QString::fromLatin1(k);
    return l;
}

// Polish source texts whose translation in an installed catalogue is the text.
QStringList OryginalyEtykiety(const QString& tekst)
{
    return OryginalyTlumaczenia(tekst);
}

// One label lookup: the trimmed text, its folded form and what the catalogues
// know of it.
struct TSzukana {
    // The order of the members matters: they are initialized as declared, and klucz is computed
    // from the already trimmed tekst.
    QString tekst;
    QString klucz;
    QStringList oryginaly;
    explicit TSzukana(const QString& t)
        : tekst(t.trimmed())
        , klucz(KluczPorownawczy(tekst))
    {
        // A blank text skips the catalogues. Users of this type test tekst for being empty before
        // they call Pasuje.
        if (!tekst.isEmpty())
            oryginaly = OryginalyEtykiety(tekst);
    }
    // A label matches in three ways: its folded form equals that of the Polish source, or that of
    // the label in the current language, or a catalogue knows the text as a translation of that
    // Polish source. The last way lets a label written under another interface language still find
    // its code. The folded key is ready for the searched text and is computed anew for each
    // candidate.
    bool Pasuje(const QString& polska, const QString& biezaca) const
    {
        return KluczPorownawczy(polska) == klucz || KluczPorownawczy(biezaca) == klucz || oryginaly.contains(polska);
    }
};

// Returns the row or nullptr. The index is written to nr only when the code is found, so a caller
// must test the pointer before using nr.
const TWierszZdarzenia* WierszZdarzenia(const QString& kod, int* nr = nullptr)
{
    for (size_t i = 0; i < std::size(kZdarzenia); ++i)
        if (kod == QLatin1String(kZdarzenia[i].kod)) {
            if (nr)
                *nr = int(i);
            return &kZdarzenia[i];
        }
    return nullptr;
}

const TWierszPola* WierszPola(const QString& kod, int* nr = nullptr)
{
    for (size_t i = 0; i < std::size(kPola); ++i)
        if (kod == QLatin1String(kPola[i].kod)) {
            if (nr)
                *nr = int(i);
            return &kPola[i];
        }
    return nullptr;
}

// Tells whether the text is the given word in Polish, in the current language or in an installed
// catalogue; a blank text is no match.
bool JestSlowem(const QString& tekst, const TNapis& napis, const char* polska)
{
    const TSzukana s(tekst);
    if (s.tekst.isEmpty())
        return false;
    return s.Pasuje(QString::fromUtf8(polska), napis.Tekst());
}

} // namespace

// Built once on the first call and then shared, so callers get a reference to the same list. The
// names in it are the Polish source texts and do not change with the language; for the translated
// name use EtykietaZdarzenia.
const QList<TRodzajZdarzenia>& RodzajeZdarzen()
{
    static const QList<TRodzajZdarzenia> lista = [] {
        QList<TRodzajZdarzenia> l;
        for (const auto& w : kZdarzenia)
            l.append({QString::fromLatin1(w.kod), QString::fromUtf8(w.polska), w.zakladka, w.okresowe});
        return l;
    }();
    return lista;
}

// Same scheme as RodzajeZdarzen: one shared list with Polish names, while EtykietaPola gives the
// translated ones.
const QList<TPoleOpisowe>& PolaOpisowe()
{
    static const QList<TPoleOpisowe> lista = [] {
        QList<TPoleOpisowe> l;
        for (const auto& w : kPola)
            l.append({QString::fromLatin1(w.kod), QString::fromUtf8(w.polska), w.zakladka});
        return l;
    }();
    return lista;
}

// A code outside the table is returned unchanged, so an event kind typed by the user is shown in
// its own words. The variable nr is read only on the branch where the lookup has set it.
QString EtykietaZdarzenia(const QString& kod)
{
    int nr;
    return WierszZdarzenia(kod, &nr) ? kNapisyZdarzen[nr].Tekst() : kod;
}

// The reverse of EtykietaZdarzenia. " chrzest " is trimmed and gives "baptism"; a text that
// matches no row comes back trimmed and becomes the code itself, which EtykietaZdarzenia later
// shows as it stands. Thus the result need not be one of the codes in the table.
QString KodZdarzenia(const QString& etykieta)
{
    const TSzukana s(etykieta);
    if (s.tekst.isEmpty())
        return QString();
    for (size_t i = 0; i < std::size(kZdarzenia); ++i)
        if (s.Pasuje(QString::fromUtf8(kZdarzenia[i].polska), kNapisyZdarzen[i].Tekst()))
            return QString::fromLatin1(kZdarzenia[i].kod);
    return s.tekst;
}

// A kind outside the table counts as a single moment, not a period.
bool ZdarzenieOkresowe(const QString& kod)
{
    const TWierszZdarzenia* w = WierszZdarzenia(kod);
    return w && w->okresowe;
}

// Kinds outside the table go to tab 0, the general one, whereas ZakladkaPola sends unknown fields
// to tab 5.
int32_t ZakladkaZdarzenia(const QString& kod)
{
    const TWierszZdarzenia* w = WierszZdarzenia(kod);
    return w ? w->zakladka : 0;
}

// Gives the quoted codes joined by commas, starting with education, employment and business,
// without the surrounding brackets, for use inside an SQL list. It is built from the table, so
// setting okresowe on a row is enough to include it.
QString ListaZdarzenOkresowych()
{
    QStringList l;
    for (const auto& w : kZdarzenia)
        if (w.okresowe)
            l << CytujSql(QString::fromLatin1(w.kod));
    return l.join(QStringLiteral(", "));
}

QString EtykietaPola(const QString& klucz)
{
    int nr;
    return WierszPola(klucz, &nr) ? kNapisyPol[nr].Tekst() : klucz;
}

// Works as KodZdarzenia does, on the field table: an unmatched label is returned trimmed and
// serves as its own key.
QString KodPola(const QString& etykieta)
{
    const TSzukana s(etykieta);
    if (s.tekst.isEmpty())
        return QString();
    for (size_t i = 0; i < std::size(kPola); ++i)
        if (s.Pasuje(QString::fromUtf8(kPola[i].polska), kNapisyPol[i].Tekst()))
            return QString::fromLatin1(kPola[i].kod);
    return s.tekst;
}

int32_t ZakladkaPola(const QString& klucz)
{
    const TWierszPola* w = WierszPola(klucz);
    return w ? w->zakladka : 5;
}

// True for just three keys and only when the person is dead. The field "www" shares their tab but
// is not counted among them.
bool PoleKontaktoweZmarlego(const QString& klucz, bool zmarly)
{
    return zmarly
        && (klucz == QLatin1String("address_mail") || klucz == QLatin1String("email")
            || klucz == QLatin1String("phone"));
}

// The numbers are those in the zakladka column of the two tables. Number 5 and any number outside
// 0 to 4 fall to the last label.
QString EtykietaZakladki(int32_t zakladka)
{
    switch (zakladka) {
    case 0:
        return rsZakOgolne;
    case 1:
        return rsZakNauka;
    case 2:
        return rsZakPraca;
    case 3:
        return rsZakWojsko;
    case 4:
        return rsZakAdresy;
    default:
        return rsZakInne;
    }
}

// A code outside the table is shown as it is, unlike EtykietaRodzajuZwiazku, which falls back to
// the general word for a union.
QString EtykietaPochodzenia(const QString& kod)
{
    for (const auto& p : kPochodzenie)
        if (kod == QLatin1String(p.kod))
            return p.napis->Tekst();
    return kod;
}

QString NormalizujPochodzenie(const QString& kod)
{
    return NaLiscie(kod, kKodyPochodzenia) ? kod : QStringLiteral("unknown");
}

QString EtykietaRodzajuZwiazku(const QString& kod)
{
    for (const auto& r : kRodzajeZwiazku)
        if (kod == QLatin1String(r.kod))
            return r.napis->Tekst();
    return rsZwZwiazek;
}

// The same choice as EtykietaRodzajuZwiazku, but from the fixed Polish texts, so the result does
// not depend on the interface language.
QString StalaEtykietaRodzajuZwiazku(const QString& kod)
{
    for (const auto& r : kRodzajeZwiazku)
        if (kod == QLatin1String(r.kod))
            return QString::fromUtf8(r.polska);
    return QStringLiteral("związek");
}

// Unlike KodZdarzenia, an unmatched label gives an empty result and not the text itself: union
// kinds are a closed list, so the caller can recognize a label that stands for none of them.
QString KodRodzajuZwiazku(const QString& etykieta)
{
    const TSzukana s(etykieta);
    if (s.tekst.isEmpty())
        return QString();
    for (const auto& r : kRodzajeZwiazku)
        if (s.Pasuje(QString::fromUtf8(r.polska), r.napis->Tekst()))
            return QString::fromLatin1(r.kod);
    return QString();
}

QString NormalizujRodzajZwiazku(const QString& kod)
{
    return NaLiscie(kod, kKodyRodzajow) ? kod : QStringLiteral("unknown");
}

QString NormalizujStatusZwiazku(const QString& kod)
{
    return NaLiscie(kod, kKodyStatusowZwiazku) ? kod : QStringLiteral("unknown");
}

QString EtykietaOpisuZwiazku()
{
    return rsOpisZwiazku;
}

// Looks only at the part before the first colon. "Związek: 1920" is cut to "Związek" and matches,
// while a text without a colon (-1) or starting with one (0) is refused at once. The word may also
// be written in the current language or that of an installed catalogue.
bool JestOpisemZwiazku(const QString& tekst)
{
    const qsizetype dwukropek = tekst.indexOf(u':');
    if (dwukropek < 1)
        return false;
    return JestSlowem(tekst.left(dwukropek), rsOpisZwiazku, "Związek");
}

QString EtykietaSeparacji()
{
    return rsSeparacja;
}

// Here the whole text has to be the word, apart from blanks around it.
bool JestSeparacja(const QString& tekst)
{
    return JestSlowem(tekst, rsSeparacja, "separacja");
}

// Returns the number of the role: 0 husband, 1 wife, 2 and 3 an engaged man and woman, 4 and 5 a
// male and female partner. The stored role goes first and the sex is asked only when the role is
// neither "husband" nor "wife". So in a marriage the role "wife" gives 1 even with sex "M", and
// the role "partner" with sex "F" gives 1 too.
int32_t RolaPartnera(const QString& rodzaj, const QString& rola, const QString& plec)
{
    bool mezczyzna = false, kobieta = false;
    if (rola == QLatin1String("husband"))
        mezczyzna = true;
    else if (rola == QLatin1String("wife"))
        kobieta = true;
    else if (plec == QLatin1String("M"))
        mezczyzna = true;
    else if (plec == QLatin1String("F"))
        kobieta = true;
    const bool zareczyny = rodzaj == QLatin1String("engagement");
    // When neither role nor sex decides, the masculine form is used: 2 for an engagement,
    // otherwise 4. A marriage partner of unknown sex is therefore shown as a partner, not as a
    // husband.
    if (!mezczyzna && !kobieta)
        return zareczyny ? 2 : 4;
    if (rodzaj == QLatin1String("marriage"))
        return mezczyzna ? 0 : 1;
    if (zareczyny)
        return mezczyzna ? 2 : 3;
    return mezczyzna ? 4 : 5;
}

// Number 4 has no case of its own and is served by the default.
QString EtykietaRoliPartnera(const QString& rodzaj, const QString& rola, const QString& plec)
{
    switch (RolaPartnera(rodzaj, rola, plec)) {
    case 0:
        return rsRolaMaz;
    case 1:
        return rsRolaZona;
    case 2:
        return rsRolaNarzeczony;
    case 3:
        return rsRolaNarzeczona;
    case 5:
        return rsRolaPartnerka;
    default:
        return rsRolaPartner;
    }
}

// The fallback "partner" leaves the decision to the sex when RolaPartnera later reads the role.
QString NormalizujRolePartnera(const QString& rola)
{
    return NaLiscie(rola, kKodyRol) ? rola : QStringLiteral("partner");
}

QString EtykietaPlci(const QString& plec)
{
    if (plec == QLatin1String("M"))
        return rsPlecMezczyzna;
    if (plec == QLatin1String("F"))
        return rsPlecKobieta;
    return rsPlecNieznana;
}

QString NormalizujPlec(const QString& plec)
{
    return (plec == QLatin1String("M") || plec == QLatin1String("F")) ? plec : QStringLiteral("U");
}

// Translates the fixed Polish words that RodziceOsoby and DzieciZwiazku put into Rola. A word
// without a label here, such as "rodzic", is returned unchanged.
QString EtykietaPokrewienstwa(const QString& slowo)
{
    if (slowo == QLatin1String("ojciec"))
        return rsKrewOjciec;
    if (slowo == QLatin1String("matka"))
        return rsKrewMatka;
    if (slowo == QLatin1String("dziecko"))
        return rsKrewDziecko;
    // A UTF-16 literal is needed here because "ń" does not exist in Latin-1, which the comparisons
    // above use.
    if (slowo == QStringLiteral("rodzeństwo"))
        return rsKrewRodzenstwo;
    return slowo;
}

QString NormalizujStatusFaktu(const QString& kod)
{
    return NaLiscie(kod, kKodyStatusowFaktu) ? kod : QString();
}

QStringList KodyPochodzenia()
{
    return Lista(kKodyPochodzenia);
}

QStringList KodyRodzajowZwiazku()
{
    return Lista(kKodyRodzajow);
}

QStringList KodyStatusowZwiazku()
{
    return Lista(kKodyStatusowZwiazku);
}

QStringList KodyRolPartnera()
{
    return Lista(kKodyRol);
}

QStringList KodyPlci()
{
    return Lista(kKodyPlci);
}

QStringList KodyStatusowFaktu()
{
    return Lista(kKodyStatusowFaktu);
}

// ---------------------------------------------------------------- person list and card

namespace {

const TNapis rsUrodzonyRok("kroquery.rsurodzonyrok", " (ur. %s)");
const TNapis rsZDopiskiemPartnerem("kroquery.rszdopiszpartnerem", "%s  (z: %s)");
const TNapis rsZPartnerem("kroquery.rszdzpartnerem", "z: %s");
const TNapis rsPochodzenieDziecka("kroquery.rspochodzeniedziecka", "po ojcu: %s, po matce: %s");
const TNapis rsOsobaBezNazwy("kroquery.rsosobabeznazwy", "osoba bez imienia i nazwiska");
const TNapis rsPartnerNieznany("kroquery.rspartnernieznany", "nieznany");

// The display date of an event-like row aliased e, and its style column.
const QString kDataWyswietlana = QStringLiteral(
    "(CASE e.date_qual WHEN 'about' THEN '~' WHEN 'before' THEN '<' WHEN 'after' THEN '>' ELSE '' END || "
    "CASE WHEN e.date_d IS NOT NULL AND e.date_m IS NOT NULL THEN printf('%02d.%02d.%d', e.date_d, e.date_m, "
    "e.date_y) WHEN e.date_m IS NOT NULL THEN printf('%02d.%d', e.date_m, e.date_y) WHEN e.date_y IS NOT NULL "
    "THEN printf('%d', e.date_y) ELSE COALESCE(e.date_text, '') END)");
// Five fields joined with "|": the dual-date flag, calendar, year, month and day, for example
// "1|gregorian|1750|2|5". TekstDatyKolumn takes them apart by position. Each part has its COALESCE
// because in SQL one NULL operand of || would make the whole text NULL.
const QString kStylDaty = QStringLiteral(
    "(COALESCE(e.date_dual, 0) || '|' || COALESCE(e.date_cal, 'gregorian') || '|' || COALESCE(e.date_y, 0) || '|' "
    "|| COALESCE(e.date_m, 0) || '|' || COALESCE(e.date_d, 0))");

QString FaktOsoby(const QString& wyrazenie, const char* rodzaj)
{
    // A scalar subquery for the outer person row, which must be aliased p. It gives NULL when the
    // person has no such event. The kind is pasted straight into the SQL, so rodzaj has to be a
    // plain code constant, as the callers in this file pass.
    return QStringLiteral("(SELECT ") + wyrazenie
        + QStringLiteral(" FROM v_fakt e WHERE e.person_id = p.id AND "
                         "e.event_type = '")
        + QLatin1String(rodzaj) + QStringLiteral("')");
}

QString FaktZwiazku(const QString& wyrazenie, const char* rodzaj)
{
    // The counterpart for a union: the outer row must be aliased u. The place is joined as pl so
    // that the expression may also ask for the place name, as ZwiazkiOsoby does.
    return QStringLiteral("(SELECT ") + wyrazenie
        + QStringLiteral(" FROM v_fakt e LEFT JOIN place pl ON pl.id = e.place_id WHERE e.union_id = u.id AND "
                         "e.event_type = '")
        + QLatin1String(rodzaj) + QStringLiteral("' LIMIT 1)");
}

// A display name with the birth year.
QString ZRokiem(const QString& nazwa, const QString& rok)
{
    // " Jan " with the year "1901" gives "Jan (ur. 1901)" with the Polish label; without a year
    // only the trimmed name is left.
    const QString n = nazwa.trimmed();
    return rok.isEmpty() ? n : n + Formatuj(rsUrodzonyRok, {rok});
}

// Texts in the order of SQLite's BINARY collation (UTF-8 bytes, that is code
// points): UTF-16 code units compare alike except that surrogates, which
// stand for code points above U+FFFF, must come after U+E000..U+FFFF.
int PorownajBinarnie(const QString& a, const QString& b)
{
    const qsizetype n = qMin(a.size(), b.size());
    const QChar* pa = a.constData();
    const QChar* pb = b.constData();
    for (qsizetype i = 0; i < n; ++i) {
        char16_t x = pa[i].unicode();
        char16_t y = pb[i].unicode();
        if (x == y)
            continue;
        // Swaps the two ranges so that surrogates come last: D800..DFFF moves up to F800..FFFF,
        // and E000..FFFF moves down to D800..F7FF. For example U+1F600 starts with the unit D83D,
        // which becomes F83D, and so sorts after U+FFFD, which becomes F7FD.
        auto klucz = [](char16_t c) -> int {
            if (c >= 0xD800 && c <= 0xDFFF)
                return c + 0x2000;
            return c >= 0xE000 ? c - 0x800 : c;
        };
        return klucz(x) < klucz(y) ? -1 : 1;
    }
    // One text is a prefix of the other or they are equal; the shorter comes first.
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

bool MaZastepcze(const QString& t)
{
    for (QChar c : t)
        if (c.isSurrogate())
            return true;
    return false;
}

// The distinct texts of one column of a list, each kept once: rows that
// share a text share its data, and ordering compares each distinct text
// once rather than at every comparison of two rows.
class TTeksty {
public:
    // The number of the text, the same for equal texts; w gets the copy.
    qint32 Wspolny(const QString& t, QString& w)
    {
        // The number is the position the text gets in teksty_, so numbers run from 0 without gaps:
        // "Adam", "Ewa", "Adam" give 0, 1, 0. The row receives the key stored in the hash, and
        // since QString shares its data between copies, equal names in many rows hold one buffer.
        auto it = numery_.constFind(t);
        if (it == numery_.cend()) {
            it = numery_.insert(t, qint32(teksty_.size()));
            teksty_.append(t);
            zastepcze_ = zastepcze_ || MaZastepcze(t);
        }
        w = it.key();
        return it.value();
    }
    // The rank of each text by its number, in the order of SQLite's BINARY
    // collation (the order of UTF-16 code units, unless some text holds a
    // surrogate).
    std::vector<qint32> Rangi(bool zastepcze) const
    {
        // Sorts the numbers by their texts and then inverts the result. For "Zofia", "Adam", "Ewa"
        // (0, 1, 2) the sorted numbers are 1, 2, 0, which gives the ranks 2, 0, 1. The texts are
        // distinct, so two numbers never share a rank, and comparing ranks is the same as
        // comparing texts.
        std::vector<qint32> porzadek(size_t(teksty_.size()));
        for (size_t i = 0; i < porzadek.size(); ++i)
            porzadek[i] = qint32(i);
        // The lambda captures nothing and converts to a function pointer, which lets both branches
        // of the choice have one type.
        auto porownaj
            = zastepcze ? PorownajBinarnie : [](const QString& a, const QString& b) { return QString::compare(a, b); };
        std::sort(porzadek.begin(), porzadek.end(),
            [&](qint32 a, qint32 b) { return porownaj(teksty_.at(a), teksty_.at(b)) < 0; });
        std::vector<qint32> rangi(porzadek.size());
        for (size_t r = 0; r < porzadek.size(); ++r)
            rangi[size_t(porzadek[r])] = qint32(r);
        return rangi;
    }
    bool Zastepcze() const { return zastepcze_; }

private:
    // The hash leads from a text to its number and the list from the number back to the text; both
    // grow together in Wspolny. The flag, once set by a text with a surrogate, stays set.
    QHash<QString, qint32> numery_;
    QList<QString> teksty_;
    bool zastepcze_ = false;
};

// The rows of a list with the numbers of their surname and given-names
// texts.
struct TTekstyListy {
    // Element k of both number vectors describes row k of the list. Dodaj must therefore be called
    // exactly once for every row, in the order in which the rows are appended; a missed call would
    // give later rows the names of others when sorting.
    TTeksty nazwiska, imiona;
    std::vector<qint32> numerNazwiska, numerImion;

    void Dodaj(TOsobaWiersz& w, const QString& nazwisko, const QString& tekstImion)
    {
        numerNazwiska.push_back(nazwiska.Wspolny(nazwisko, w.Nazwisko));
        numerImion.push_back(imiona.Wspolny(tekstImion, w.Imiona));
    }
};

// Ordered by surname, given names and id as SQLite's BINARY collation
// orders texts, here rather than by the SQL sorter, which costs several
// times more for the whole list: the distinct texts are ranked once and the
// rows then ordered by their ranks.
void Uporzadkuj(TOsobyLista& wynik, const TTekstyListy& t)
{
    // Plain comparison by code units is enough only when no text in either column holds a
    // surrogate.
    const bool zastepcze = t.nazwiska.Zastepcze() || t.imiona.Zastepcze();
    const std::vector<qint32> rn = t.nazwiska.Rangi(zastepcze);
    const std::vector<qint32> ri = t.imiona.Rangi(zastepcze);
    // A small key sorted in place of the row: the two ranks, the id, and in nr the place of the
    // row before sorting.
    struct TKlucz {
        qint32 n, i;
        qint64 id;
        qsizetype nr;
    };
    std::vector<TKlucz> klucze;
    klucze.reserve(size_t(wynik.size()));
    for (qsizetype k = 0; k < wynik.size(); ++k)
        klucze.push_back(
            {rn[size_t(t.numerNazwiska[size_t(k)])], ri[size_t(t.numerImion[size_t(k)])], wynik.at(k).Id, k});
    // The id settles equal names, so persons who share a name keep a fixed order although
    // std::sort is not stable.
    std::sort(klucze.begin(), klucze.end(), [](const TKlucz& a, const TKlucz& b) {
        if (a.n != b.n)
            return a.n < b.n;
        if (a.i != b.i)
            return a.i < b.i;
        return a.id < b.id;
    });
    // Every position occurs once in klucze, so each row can be moved out of the old list instead
    // of copied. Afterwards the numbers in t no longer match the rows, which is why sorting has to
    // be the last step.
    TOsobyLista poKolei;
    poKolei.reserve(wynik.size());
    for (const TKlucz& k : klucze)
        poKolei.append(std::move(wynik[k.nr]));
    wynik = std::move(poKolei);
}

// The whole list (no filter, no dates) read in one pass over the persons
// and one over the primary name rows (the covering index), merged here by
// person id, rather than by a join that seeks the name rows of every
// person. The display-name rule is asked only for the persons that have a
// forced row or a row in the language: every other person is shown by the
// primary row (at most one per person, a unique index keeps it so). All
// statements read one state of the file: the persons' statement stays open
// while the others run.
TOsobyLista CalaLista(TKroDb& db)
{
    struct TNazwa {
        qint64 osoba;
        QString nazwisko, imiona;
    };
    // The surname falls back to the maiden name and then to "?"; empty texts are treated like
    // NULL. The given names are joined with a blank and trimmed, so a missing one leaves no stray
    // blank. SzukajOsob builds its columns by the same rule, which keeps both lists alike.
    const QString kolumny = QStringLiteral(
        "COALESCE(NULLIF(n.surname, ''), NULLIF(n.maiden, ''), '?'), TRIM(COALESCE(n.given1, '') || ' ' || "
        "COALESCE(n.given2, ''))");
    TOsobyLista wynik;
    // The order by id is needed by the merge below, which walks the persons and the primary names
    // side by side. The first step is taken here already, so the loop that reads the rows tests at
    // its end.
    auto osoby = db.Kursor(QStringLiteral("SELECT id, sex FROM person ORDER BY id"), {});
    if (!osoby->Krok())
        return wynik;
    std::vector<TNazwa> glowne;
    glowne.reserve(1024);
    {
        // Read in the same id order as the persons. The typeof condition leaves out rows whose
        // person_id is not stored as an integer: SQLite sorts such values by other rules, and they
        // would break the numeric comparison in the merge.
        auto k = db.Kursor(QStringLiteral("SELECT n.person_id, ") + kolumny
                + QStringLiteral(" FROM person_name n WHERE n.is_primary = 1 AND typeof(n.person_id) = 'integer' "
                                 "ORDER BY n.person_id"),
            {});
        while (k->Krok())
            glowne.push_back({k->KolumnaInt64(0), k->KolumnaTekst(1), k->KolumnaTekst(2)});
    }
    // Stays empty when SaFormyWJezykach finds no such forms; then every person is shown by the
    // primary row.
    QHash<qint64, TNazwa> wybrane;
    if (SaFormyWJezykach(&db)) {
        QString kod = KodJezykaZapisu(JezykNazwOsob());
        if (!PoprawnyKodJezyka(kod))
            kod.clear();
        // One pass over the rows, which no index of the name rows serves.
        auto k = db.Kursor(QStringLiteral("SELECT s.person_id, ") + kolumny
                + QStringLiteral(" FROM (SELECT DISTINCT person_id FROM person_name NOT INDEXED WHERE (is_forced = 1 "
                                 "OR lang = ?) AND typeof(person_id) = 'integer') s LEFT JOIN person_name n ON n.id = ")
                + SqlNazwyDoPokazania(QStringLiteral("s.person_id")),
            {ParamTekst(kod)});
        // Thanks to the LEFT JOIN a person for whom the rule finds no name row is still returned,
        // with "?" as the surname.
        while (k->Krok()) {
            const qint64 id = k->KolumnaInt64(0);
            wybrane.insert(id, {id, k->KolumnaTekst(1), k->KolumnaTekst(2)});
        }
    }
    const QString bezNazwiska = QStringLiteral("?");
    TTekstyListy teksty;
    teksty.numerNazwiska.reserve(glowne.size());
    teksty.numerImion.reserve(glowne.size());
    wynik.reserve(qMax<qsizetype>(256, qsizetype(glowne.size())));
    size_t j = 0;
    do {
        TOsobaWiersz w;
        w.Id = osoby->KolumnaInt64(0);
        w.Plec = osoby->KolumnaTekst(1);
        // Skips name rows that belong to no listed person. The index j only moves forward, so the
        // whole merge takes one pass. With persons 1, 2, 4 and names for 1 and 4, person 2 moves j
        // to the row of 4, finds no match and gets "?"; person 4 then takes that row.
        while (j < glowne.size() && glowne[j].osoba < w.Id)
            ++j;
        // A name chosen by the display rule goes before the primary one.
        const auto wybrana = wybrane.constFind(w.Id);
        if (wybrana != wybrane.cend())
            teksty.Dodaj(w, wybrana->nazwisko, wybrana->imiona);
        else if (j < glowne.size() && glowne[j].osoba == w.Id)
            teksty.Dodaj(w, glowne[j].nazwisko, glowne[j].imiona);
        else
            teksty.Dodaj(w, bezNazwiska, QString());
        // The capacity is at least 256 from the reserve above, so doubling it always makes room.
        if (wynik.size() == wynik.capacity())
            wynik.reserve(wynik.capacity() * 2);
        wynik.append(std::move(w));
    } while (osoby->Krok());
    wynik.squeeze();
    Uporzadkuj(wynik, teksty);
    return wynik;
}

// The texts of a person_name row aliased x in which every search pattern of
// the list looks (each pattern bound three times): surname, maiden name and
// given names. Asked one by one rather than joined into one text, they
// spare every row of the scan the joining, once per pattern.
const QString kWarunekNazwy = QStringLiteral(
    "x.surname LIKE ? OR x.maiden LIKE ? OR (COALESCE(x.given1, '') || ' ' || COALESCE(x.given2, '')) LIKE ?");
// The same for a pattern of literals between two percent signs that holds
// no blank and no wildcard (bound four times): such a text lies within one
// given name whenever it lies within the joined given names, so the two are
// asked apart and no row is joined.
const QString kWarunekNazwyBezSpacji
    = QStringLiteral("x.surname LIKE ? OR x.maiden LIKE ? OR x.given1 LIKE ? OR x.given2 LIKE ?");

// The pattern is '%' + literals + '%', the literals holding no blank, '%'
// or '_'.
bool WzorzecJednegoSlowa(const QString& w)
{
    // At least three characters means at least one literal between the percent signs. "%Jan%"
    // qualifies, "%Jan Maria%" does not because of the blank, and "%%" is too short. For a pattern
    // refused here the given names must be joined before the comparison.
    if (w.size() < 3 || !w.startsWith(QLatin1Char('%')) || !w.endsWith(QLatin1Char('%')))
        return false;
    for (qsizetype i = 1; i + 1 < w.size(); ++i) {
        const QChar c = w.at(i);
        if (c == QLatin1Char(' ') || c == QLatin1Char('%') || c == QLatin1Char('_'))
            return false;
    }
    return true;
}

// Builds an inner query that computes the displayed columns and an outer one that filters them by
// name, so the conditions can use the column names nazwisko, rodowe and imiona. The inner query is
// additionally narrowed to persons who can match at all. An empty filter without dates goes to
// CalaLista; an empty filter with dates is read here without any condition.
TOsobyLista SzukajOsob(TKroDb& db, const QString& filtr, bool zDatami)
{
    const QString t = filtr.trimmed();
    if (t.isEmpty() && !zDatami)
        return CalaLista(db);
    const QString wzor = QLatin1Char('%') + t + QLatin1Char('%');
    const bool formy = SaFormyWJezykach(&db);

    // The maiden name and the primary-row columns serve the search only.
    QString wewnetrzne = QStringLiteral("SELECT p.id AS id, COALESCE(NULLIF(n.surname, ''), NULLIF(n.maiden, ''), '?') "
                                        "AS nazwisko, ")
        + (t.isEmpty() ? QStringLiteral("'' AS rodowe, ") : QStringLiteral("COALESCE(n.maiden, '') AS rodowe, "))
        + QStringLiteral("TRIM(COALESCE(n.given1, '') || ' ' || COALESCE(n.given2, '')) AS imiona, p.sex AS plec");
    // The date columns are added before the g_ columns, so they keep the numbers 5 to 8 whether or
    // not language forms are in use.
    if (zDatami)
        wewnetrzne += QStringLiteral(", ") + SqlDatUrodzeniaIZgonu();
    // Parameters are bound by position, and the inner query stands before the outer condition in
    // the final text. Its values are collected apart and put in front at the end, although the two
    // parts are built alternately.
    TKroParamy parametryWewnetrzne;
    if (formy) {
        if (!t.isEmpty())
            wewnetrzne += QStringLiteral(
                ", COALESCE(NULLIF(g.surname, ''), NULLIF(g.maiden, ''), '?') AS g_nazwisko, COALESCE(g.maiden, '') AS "
                "g_rodowe, TRIM(COALESCE(g.given1, '') || ' ' || COALESCE(g.given2, '')) AS g_imiona");
        // The display-name rule, asked only for the persons that have a
        // forced row or a row in the language: every other person is shown
        // by the primary row (at most one per person, a unique index keeps
        // it so), which is also the row g.
        QString kod = KodJezykaZapisu(JezykNazwOsob());
        if (!PoprawnyKodJezyka(kod))
            kod.clear();
        // Row g is the primary name and row n the one to show. The language code is the first
        // parameter of the inner query because this placeholder comes before those of the
        // narrowing condition.
        wewnetrzne
            += QStringLiteral(" FROM person p LEFT JOIN person_name g ON g.person_id = p.id AND g.is_primary = 1 "
                              "LEFT JOIN person_name n ON n.id = CASE WHEN p.id IN (SELECT person_id FROM "
                              "person_name WHERE is_forced = 1 OR lang = ?) THEN ")
            + SqlNazwyDoPokazania(QStringLiteral("p.id")) + QStringLiteral(" ELSE g.id END");
        parametryWewnetrzne += ParamTekst(kod);
    } else {
        wewnetrzne += QStringLiteral(" FROM person p LEFT JOIN person_name n ON ")
            + WarunekNazwyDoPokazania(&db, QStringLiteral("n"), QStringLiteral("p.id"));
    }

    QString warunek;
    TKroParamy parametry;
    if (!t.isEmpty()) {
        // Every pattern of the condition looks into one name row of the
        // person, so the persons that have a row whose name text holds one
        // of them are a superset of the result: only they are read. A
        // pattern that a person without any name row (shown as "?") could
        // satisfy turns that narrowing off.
        QStringList wzorce {wzor};
        // A person without a name row has the surname "?" in the inner query but nothing in
        // person_name. A filter such as "?" must find that person, so the narrowing by name rows
        // cannot be used then.
        bool bezNazwy = PasujeLike(QStringLiteral("?"), wzor);
        // The column names are written with a blank on each side, which the replacement for the
        // primary row below depends on. The last test lets the number of a person be typed as the
        // filter: "12" finds the person with id 12.
        warunek = QStringLiteral(" nazwisko LIKE ? OR rodowe LIKE ? OR imiona LIKE ? OR CAST(id AS TEXT) = ?");
        parametry = {ParamTekst(wzor), ParamTekst(wzor), ParamTekst(wzor), ParamTekst(t)};
        const QStringList warianty = WariantyNazwiska(&db, t) + RozwinNazwisko(&db, t);
        // Each variant is compared as the whole surname and as the first or last part of a
        // hyphenated one: "Lis" gives the patterns "Lis-%" and "%-Lis". The maiden name is tested
        // in the same way.
        if (!warianty.isEmpty()) {
            const QString lista = ZnakiZapytania(int(warianty.size()));
            warunek += QStringLiteral(" OR nazwisko IN (") + lista + QStringLiteral(") OR rodowe IN (") + lista
                + QLatin1Char(')');
            // Added twice because the list of placeholders stands in the condition twice, for
            // nazwisko and for rodowe.
            parametry += ParamyTekstow(warianty);
            parametry += ParamyTekstow(warianty);
            for (const QString& v : warianty) {
                warunek += QStringLiteral(" OR nazwisko LIKE ? OR nazwisko LIKE ? OR rodowe LIKE ? OR rodowe LIKE ?");
                const QString poczatek = v + QStringLiteral("-%");
                const QString koniec = QStringLiteral("%-") + v;
                parametry += {ParamTekst(poczatek), ParamTekst(koniec), ParamTekst(poczatek), ParamTekst(koniec)};
                // A wider pattern than the tests above, so the narrowing does not lose a person
                // whom one of them would find.
                wzorce << QLatin1Char('%') + v + QLatin1Char('%');
                bezNazwy = bezNazwy || v.isEmpty() || v == QLatin1String("?");
            }
        }
        // Blanks are put around both the names and the variant so that only a whole name matches:
        // " Jan Maria " contains " Jan ", while " Janina " does not.
        for (const QString& g : WariantyImienia(t, QString())) {
            warunek += QStringLiteral(" OR (' ' || imiona || ' ') LIKE ?");
            const QString slowo = QStringLiteral("% ") + g + QStringLiteral(" %");
            parametry += ParamTekst(slowo);
            wzorce << QLatin1Char('%') + g + QLatin1Char('%');
            // For a person without given names the compared text is just the two added blanks, so
            // that is the text tested here.
            bezNazwy = bezNazwy || PasujeLike(QStringLiteral("  "), slowo);
        }
        if (formy) {
            // Repeats the condition for the primary name, so that a person shown in another
            // language is also found under the main name. Only column names change; the searched
            // texts are placeholders and cannot be hit by the replacement.
            QString w2 = warunek;
            w2.replace(QStringLiteral(" nazwisko "), QStringLiteral(" g_nazwisko "));
            w2.replace(QStringLiteral(" rodowe "), QStringLiteral(" g_rodowe "));
            w2.replace(QStringLiteral(" imiona "), QStringLiteral(" g_imiona "));
            warunek = QStringLiteral(" WHERE (") + warunek + QStringLiteral(") OR (") + w2
                + QStringLiteral(") OR EXISTS (SELECT 1 FROM person_name f WHERE f.person_id = o.id AND f.lang IS "
                                 "NOT NULL AND (f.surname LIKE ? OR f.maiden LIKE ? OR f.given1 LIKE ? OR f.given2 "
                                 "LIKE ?))");
            // The second copy serves the condition on the g_ columns, which has the same
            // placeholders in the same order. The four values added after it belong to the EXISTS
            // part at the end, which looks through the language forms with the plain pattern only.
            parametry = parametry + parametry;
            for (int i = 0; i < 4; ++i)
                parametry += ParamTekst(wzor);
        } else {
            warunek = QStringLiteral(" WHERE") + warunek;
        }
        if (!bezNazwy) {
            QStringList czesci;
            for (const QString& w : std::as_const(wzorce)) {
                // The two conditions have different numbers of placeholders, four and three, and
                // the loop must add exactly as many values, or all later parameters would shift.
                const bool slowo = WzorzecJednegoSlowa(w);
                czesci << (slowo ? kWarunekNazwyBezSpacji : kWarunekNazwy);
                for (int i = 0; i < (slowo ? 4 : 3); ++i)
                    parametryWewnetrzne += ParamTekst(w);
            }
            wewnetrzne += QStringLiteral(" WHERE p.id IN (SELECT x.person_id FROM person_name x WHERE ")
                + czesci.join(QStringLiteral(" OR "));
            bool liczba = false;
            const qint64 id = t.toLongLong(&liczba);
            // Adds the person with the typed id, who need not have a matching name. The text must
            // read back the same, because the outer condition compares it with the id as text:
            // "12" passes, "012" does not.
            if (liczba && QString::number(id) == t) {
                wewnetrzne += QStringLiteral(" UNION ALL SELECT ?");
                parametryWewnetrzne += ParamLiczba(id);
            }
            wewnetrzne += QLatin1Char(')');
        }
    }
    parametry = PolaczParamy(parametryWewnetrzne, parametry);

    TOsobyLista wynik;
    wynik.reserve(256);
    TTekstyListy teksty;
    // Selects everything from the inner query, so the numbers read below follow its column order:
    // id 0, nazwisko 1, rodowe 2, imiona 3, plec 4, then the dates.
    auto k = db.Kursor(QStringLiteral("SELECT * FROM (") + wewnetrzne + QStringLiteral(") o") + warunek, parametry);
    while (k->Krok()) {
        if (wynik.size() == wynik.capacity())
            wynik.reserve(wynik.capacity() * 2);
        TOsobaWiersz w;
        w.Id = k->KolumnaInt64(0);
        teksty.Dodaj(w, k->KolumnaTekst(1), k->KolumnaTekst(3));
        w.Plec = k->KolumnaTekst(4);
        if (zDatami) {
            w.DataUrodzenia = TekstDatyKolumn(k->KolumnaTekst(5), k->KolumnaTekst(6));
            w.DataZgonu = TekstDatyKolumn(k->KolumnaTekst(7), k->KolumnaTekst(8));
        }
        // Rows read without dates are marked so that UzupelnijDatyOsob can fill them in later.
        w.DatyWczytane = zDatami;
        wynik.append(w);
    }
    wynik.squeeze();
    Uporzadkuj(wynik, teksty);
    return wynik;
}

} // namespace

QString TekstDatyKolumn(const QString& data, const QString& styl)
{
    // Only a dual date, whose style starts with something other than 0, has to be formatted again;
    // other dates are already finished by SQL. The style is also empty when the event does not
    // exist.
    if (styl.isEmpty() || styl.at(0) == QLatin1Char('0'))
        return data;
    const QStringList pola = styl.split(QLatin1Char('|'));
    if (pola.size() < 5)
        return data;
    TKroDate d;
    WyczyscDate(d);
    // The date is formatted as an exact one because the sign for about, before or after is taken
    // over from data below.
    d.Kwalifikator = gdqExact;
    d.Podwojna = true;
    d.Kalendarz = KalendarzZKodu(pola.at(1));
    d.Rok = pola.at(2).toInt();
    d.Miesiac = pola.at(3).toInt();
    d.Dzien = pola.at(4).toInt();
    const QString cyfrowo = TekstDatyCyfrowo(d);
    if (cyfrowo.isEmpty())
        return data;
    // With "~05.02.1750" the sign "~" is kept and the rest is replaced by the newly formatted
    // date.
    if (data.startsWith(QLatin1Char('~')) || data.startsWith(QLatin1Char('<')) || data.startsWith(QLatin1Char('>')))
        return data.left(1) + cyfrowo;
    return cyfrowo;
}

QString SqlDatUrodzeniaIZgonu()
{
    // Four columns in a fixed order: birth date and its style, death date and its style. Callers
    // read them by number and must alias the person row as p.
    return FaktOsoby(kDataWyswietlana, "birth") + QStringLiteral(" AS ur, ") + FaktOsoby(kStylDaty, "birth")
        + QStringLiteral(" AS styl_ur, ") + FaktOsoby(kDataWyswietlana, "death") + QStringLiteral(" AS zg, ")
        + FaktOsoby(kStylDaty, "death") + QStringLiteral(" AS styl_zg");
}

QString PodzapytanieNazwyDoPokazania(const QString& wyrazenieOsoby)
{
    // The expression is pasted into the SQL, so it has to be a column or a subquery and not a text
    // from the user. Only the first given name is used.
    return QStringLiteral("(SELECT TRIM(COALESCE(nn.given1, '') || ' ' || COALESCE(nn.surname, nn.maiden, '')) FROM "
                          "person_name nn WHERE nn.id = ")
        + SqlNazwyDoPokazania(wyrazenieOsoby) + QLatin1Char(')');
}

QString PodzapytanieNazwyOsoby(const QString& wyrazenieOsoby)
{
    // Takes the primary row regardless of the language of names, unlike
    // PodzapytanieNazwyDoPokazania.
    return QStringLiteral("(SELECT TRIM(COALESCE(nn.given1, '') || ' ' || COALESCE(nn.surname, nn.maiden, '')) FROM "
                          "person_name nn WHERE nn.person_id = ")
        + wyrazenieOsoby + QStringLiteral(" AND nn.is_primary = 1)");
}

QString PodzapytanieRokuUrodzenia(const QString& wyrazenieOsoby)
{
    // An aggregate without GROUP BY returns one row even when nothing matches, so COALESCE turns
    // the missing year into an empty text and ZRokiem then adds nothing.
    return QStringLiteral("(SELECT COALESCE(CAST(MIN(ev.date_y) AS TEXT), '') FROM v_fakt ev WHERE ev.person_id = ")
        + wyrazenieOsoby + QStringLiteral(" AND ev.event_type = 'birth' AND ev.date_y IS NOT NULL)");
}

int PorownajTekstyBinarnie(const QString& a, const QString& b)
{
    return PorownajBinarnie(a, b);
}

TOsobyLista SzukajOsobBezDat(TKroDb& db, const QString& filtr)
{
    return SzukajOsob(db, filtr, false);
}

TOsobyLista SzukajOsobZDatami(TKroDb& db, const QString& filtr)
{
    return SzukajOsob(db, filtr, true);
}

void UzupelnijDatyOsob(TKroDb& db, TOsobyLista& osoby, qsizetype pierwszy, qsizetype ostatni)
{
    // Both ends belong to the range and are cut to the list. For an empty list ostatni becomes -1
    // and the loop does not run.
    pierwszy = qMax<qsizetype>(pierwszy, 0);
    ostatni = qMin(ostatni, osoby.size() - 1);
    QHash<QString, qsizetype> wiersze;
    TKroParamy ids;
    for (qsizetype i = pierwszy; i <= ostatni; ++i)
        if (!osoby.at(i).DatyWczytane) {
            // The query may return the persons in any order, so the hash leads from the id back to
            // the row. Rows already loaded are left out, and calling again for the same range
            // costs no query.
            wiersze.insert(QString::number(osoby.at(i).Id), i);
            ids += ParamLiczba(osoby.at(i).Id);
        }
    if (ids.isEmpty())
        return;
    auto w = db.WierszePowtarzane(QStringLiteral("SELECT p.id AS id, ") + SqlDatUrodzeniaIZgonu()
            + QStringLiteral(" FROM person p WHERE p.id IN (") + ZnakiZapytania(int(ids.size())) + QLatin1Char(')'),
        ids);
    for (; !w->KoniecWierszy; w->Dalej()) {
        const auto it = wiersze.constFind(w->PoleNr(0).JakoTekst());
        if (it == wiersze.constEnd())
            continue;
        TOsobaWiersz& o = osoby[*it];
        o.DataUrodzenia = TekstDatyKolumn(w->PoleNr(1).JakoTekst(), w->PoleNr(2).JakoTekst());
        o.DataZgonu = TekstDatyKolumn(w->PoleNr(3).JakoTekst(), w->PoleNr(4).JakoTekst());
    }
    // Marks every row that was asked about, also one for which the query returned nothing, so that
    // it is not asked for again.
    for (qsizetype i : std::as_const(wiersze))
        osoby[i].DatyWczytane = true;
}

TOsobaKarta KartaOsoby(TKroDb& db, qint64 osobaId)
{
    TOsobaKarta karta;
    karta.Id = osobaId;
    {
        // Row n is the name to show and row g the primary one; both are joined from the left, so a
        // person without names still gets a card. The result object ends with this block, before
        // db is used again for the state of life.
        auto w = db.WierszePowtarzane(
            QStringLiteral(
                "SELECT p.sex, p.life_status, COALESCE(p.note, '') AS note, COALESCE(p.src_id, '') AS src_id, "
                "COALESCE(p.src_system, '') AS src_system, COALESCE(n.given1, '') AS given1, COALESCE(n.given2, '') AS "
                "given2, "
                "COALESCE(n.surname, '') AS surname, COALESCE(n.maiden, '') AS maiden, "
                "COALESCE(g.surname, '') AS g_surname, COALESCE(g.maiden, '') AS g_maiden "
                "FROM person p LEFT JOIN person_name n ON n.id = ")
                + SqlNazwyDoPokazania(QStringLiteral("p.id"))
                + QStringLiteral(" LEFT JOIN person_name g ON g.person_id = p.id AND g.is_primary = 1 WHERE p.id = ?"),
            {ParamLiczba(osobaId)});
        // For an id that does not exist the card comes back with only Id filled in.
        if (w->KoniecWierszy)
            return karta;
        karta.Plec = w->PoleNr(0).JakoTekst();
        karta.Zmarly = w->PoleNr(1).JakoTekst() == QLatin1String("deceased");
        karta.Notatka = w->PoleNr(2).JakoTekst();
        karta.ZrodloId = w->PoleNr(3).JakoTekst();
        karta.ZrodloSystem = w->PoleNr(4).JakoTekst();
        QStringList czesci;
        // Columns 5 to 7 are the two given names and the surname. Blank parts are skipped so that
        // the name holds no double blanks. If nothing remains, the maiden name is used, and after
        // that a fixed label, so Nazwa has something to show.
        for (int i : {5, 6, 7}) {
            const QString c = w->PoleNr(i).JakoTekst().trimmed();
            if (!c.isEmpty())
                czesci << c;
        }
        karta.Nazwa = czesci.join(QLatin1Char(' '));
        if (karta.Nazwa.isEmpty())
            karta.Nazwa = w->PoleNr(8).JakoTekst().trimmed();
        if (karta.Nazwa.isEmpty())
            karta.Nazwa = rsOsobaBezNazwy.Tekst();
        karta.Nazwisko = w->PoleNr(7).JakoTekst();
        karta.Rodowe = w->PoleNr(8).JakoTekst();
        // These come from the primary row and can differ from Nazwisko and Rodowe when the person
        // is shown in another form.
        karta.NazwiskoGlowne = w->PoleNr(9).JakoTekst();
        karta.RodoweGlowne = w->PoleNr(10).JakoTekst();
    }
    karta.Zycie = CzytajStanZycia(db, osobaId);
    return karta;
}

TZdarzeniaLista ZdarzeniaOsoby(TKroDb& db, qint64 osobaId)
{
    // Both halves of the UNION ALL use these columns and the ones in reszta, which keeps their
    // number and order equal; only the partner expression between them differs.
    const QString kolumny = QStringLiteral("e.event_type AS typ, ") + kDataWyswietlana + QStringLiteral(" AS data, ")
        + kStylDaty + QStringLiteral(" AS styl, COALESCE(pl.name, e.place_text, '') AS miejsce, ")
        + QStringLiteral("COALESCE(e.description, '') AS opis, ");
    // An event without a sorting date gets the key 99999999, which places it after events with
    // smaller keys; the id then settles equal keys.
    const QString reszta = QStringLiteral(
        " AS partner, COALESCE(e.date_sort, 99999999) AS klucz, e.id AS nr, COALESCE(e.fact_status, '') AS status ");
    const QString wlasne = QStringLiteral("SELECT ") + kolumny + QStringLiteral("''") + reszta
        + QStringLiteral("FROM event e LEFT JOIN place pl ON pl.id = e.place_id WHERE e.person_id = ?");
    // Events recorded for the unions of the person, with the name of the other partner. Rows
    // marked as derived are left out, and a NULL mark counts as not derived.
    const QString zwiazkow = QStringLiteral("SELECT ") + kolumny + QStringLiteral("COALESCE(")
        + PodzapytanieNazwyDoPokazania(QStringLiteral("(SELECT up2.person_id FROM union_partner up2 WHERE "
                                                      "up2.union_id = e.union_id AND up2.person_id <> ? LIMIT 1)"))
        + QStringLiteral(", '')") + reszta
        + QStringLiteral("FROM event e JOIN union_partner up ON up.union_id = e.union_id AND up.person_id = ? "
                         "LEFT JOIN place pl ON pl.id = e.place_id WHERE NOT (COALESCE(e.is_derived, 0) = 1)");
    TZdarzeniaLista wynik;
    wynik.reserve(16);
    // The same id is bound three times: for the person's own events, for excluding the person when
    // the partner is looked up, and for finding the unions.
    auto w = db.WierszePowtarzane(QStringLiteral("SELECT typ, data, styl, miejsce, opis, partner, nr, status FROM (")
            + wlasne + QStringLiteral(" UNION ALL ") + zwiazkow + QStringLiteral(") ORDER BY klucz, nr"),
        {ParamLiczba(osobaId), ParamLiczba(osobaId), ParamLiczba(osobaId)});
    for (; !w->KoniecWierszy; w->Dalej()) {
        TZdarzenieWiersz z;
        z.Id = w->PoleNr(6).JakoLiczba64();
        z.Typ = w->PoleNr(0).JakoTekst();
        z.Nazwa = EtykietaZdarzenia(z.Typ);
        z.Data = TekstDatyKolumn(w->PoleNr(1).JakoTekst(), w->PoleNr(2).JakoTekst());
        z.Miejsce = w->PoleNr(3).JakoTekst();
        z.Opis = w->PoleNr(4).JakoTekst();
        z.Status = w->PoleNr(7).JakoTekst();
        const QString partner = w->PoleNr(5).JakoTekst().trimmed();
        // The partner is added to the description, or stands alone when there is none: with the
        // Polish labels an event described as "kościół" gets "kościół  (z: Ewa)".
        if (!partner.isEmpty())
            z.Opis = z.Opis.isEmpty() ? Formatuj(rsZPartnerem, {partner})
                                      : Formatuj(rsZDopiskiemPartnerem, {z.Opis, partner});
        wynik.append(z);
    }
    return wynik;
}

TZdarzeniaLista AtrybutyOsoby(TKroDb& db, qint64 osobaId)
{
    TZdarzeniaLista wynik;
    wynik.reserve(8);
    // The shared date and place expressions name date_text and place_text, so the inner SELECT
    // supplies both as NULL and the expressions can be used here unchanged.
    auto w = db.WierszePowtarzane(
        QStringLiteral("SELECT e.id AS nr, e.attr_key AS klucz, COALESCE(e.attr_value, '') AS "
                       "wartosc, ")
            + kDataWyswietlana + QStringLiteral(" AS data, ") + kStylDaty
            + QStringLiteral(" AS styl, COALESCE(pl.name, e.place_text, '') AS miejsce, COALESCE(e.fact_status, '') "
                             "AS status FROM (SELECT *, NULL AS date_text, NULL AS place_text FROM person_attr) e "
                             "LEFT JOIN place pl ON pl.id = e.place_id WHERE e.person_id = ? ORDER BY e.sort_order, "
                             "e.id"),
        {ParamLiczba(osobaId)});
    for (; !w->KoniecWierszy; w->Dalej()) {
        TZdarzenieWiersz z;
        z.Id = w->PoleNr(0).JakoLiczba64();
        z.Typ = w->PoleNr(1).JakoTekst();
        // The name is the raw key, not a label; EtykietaPola can translate it.
        z.Nazwa = z.Typ;
        z.Opis = w->PoleNr(2).JakoTekst();
        z.Data = TekstDatyKolumn(w->PoleNr(3).JakoTekst(), w->PoleNr(4).JakoTekst());
        z.Miejsce = w->PoleNr(5).JakoTekst();
        z.Status = w->PoleNr(6).JakoTekst();
        wynik.append(z);
    }
    return wynik;
}

TZdarzeniaLista GrupujWgZakladek(const TZdarzeniaLista& wiersze)
{
    TZdarzeniaLista wynik;
    // Goes through the list once for each tab from 0 to 3 and keeps the given order within a tab.
    // Events of tab 4, such as "residence", are not carried over. Kinds outside the table count as
    // tab 0.
    for (int32_t zakladka = 0; zakladka <= 3; ++zakladka) {
        bool naglowek = false;
        for (const TZdarzenieWiersz& w : wiersze) {
            if (ZakladkaZdarzenia(w.Typ) != zakladka)
                continue;
            // The heading is added only with the first event of its tab, so empty tabs leave no
            // heading. It is recognized by the type "#". Marriage, employment, birth become:
            // heading, marriage, birth, heading, employment.
            if (!naglowek) {
                TZdarzenieWiersz n;
                n.Typ = QStringLiteral("#");
                n.Nazwa = EtykietaZakladki(zakladka);
                wynik.append(n);
                naglowek = true;
            }
            wynik.append(w);
        }
    }
    return wynik;
}

TKrewniLista RodziceOsoby(TKroDb& db, qint64 osobaId)
{
    TKrewniLista wynik;
    wynik.reserve(4);
    // The parents are the partners of the union the child is linked to. The origin is taken from
    // rel_mother for the role "wife" and from rel_father for any other role. The husband comes
    // first, then the wife, then others.
    auto w = db.WierszePowtarzane(QStringLiteral("SELECT up.person_id AS id, up.role AS rola, ")
            + PodzapytanieNazwyDoPokazania(QStringLiteral("up.person_id")) + QStringLiteral(" AS opis, ")
            + PodzapytanieRokuUrodzenia(QStringLiteral("up.person_id"))
            + QStringLiteral(" AS rok, CASE up.role WHEN 'wife' THEN cl.rel_mother ELSE cl.rel_father END AS "
                             "pochodzenie FROM child_link cl JOIN union_partner up ON up.union_id = cl.union_id "
                             "WHERE cl.person_id = ? ORDER BY CASE up.role WHEN 'husband' THEN 0 WHEN 'wife' THEN 1 "
                             "ELSE 2 END"),
        {ParamLiczba(osobaId)});
    for (; !w->KoniecWierszy; w->Dalej()) {
        TKrewnyWiersz k;
        k.Id = w->PoleNr(0).JakoLiczba64();
        k.Opis = ZRokiem(w->PoleNr(2).JakoTekst(), w->PoleNr(3).JakoTekst());
        const QString rola = w->PoleNr(1).JakoTekst();
        // Fixed Polish words, not labels; EtykietaPokrewienstwa translates "ojciec" and "matka"
        // for display.
        k.Rola = rola == QLatin1String("husband") ? QStringLiteral("ojciec")
            : rola == QLatin1String("wife")       ? QStringLiteral("matka")
                                                  : QStringLiteral("rodzic");
        k.KodPochodzenia = w->PoleNr(4).JakoTekst();
        k.Pochodzenie = EtykietaPochodzenia(k.KodPochodzenia);
        wynik.append(k);
    }
    return wynik;
}

TKrewniLista DzieciZwiazku(TKroDb& db, qint64 zwiazekId)
{
    TKrewniLista wynik;
    wynik.reserve(8);
    auto w = db.WierszePowtarzane(QStringLiteral("SELECT cl.person_id AS id, ")
            + PodzapytanieNazwyDoPokazania(QStringLiteral("cl.person_id")) + QStringLiteral(" AS opis, ")
            + PodzapytanieRokuUrodzenia(QStringLiteral("cl.person_id"))
            + QStringLiteral(" AS rok, cl.rel_father AS ojciec, cl.rel_mother AS matka FROM child_link cl WHERE "
                             "cl.union_id = ? ORDER BY cl.sort_order, cl.id"),
        {ParamLiczba(zwiazekId)});
    for (; !w->KoniecWierszy; w->Dalej()) {
        TKrewnyWiersz k;
        k.Id = w->PoleNr(0).JakoLiczba64();
        k.Opis = ZRokiem(w->PoleNr(1).JakoTekst(), w->PoleNr(2).JakoTekst());
        k.Rola = QStringLiteral("dziecko");
        const QString ojciec = w->PoleNr(3).JakoTekst();
        const QString matka = w->PoleNr(4).JakoTekst();
        // When the child is by birth of both parents, Pochodzenie stays empty. Otherwise both
        // sides are given: "birth" and "adopted" read "po ojcu: biologiczne, po matce: adopcja"
        // with the Polish labels.
        if (!(ojciec == QLatin1String("birth") && matka == QLatin1String("birth"))) {
            auto etykieta = [](const QString& kod) { return kod.isEmpty() ? QString() : EtykietaPochodzenia(kod); };
            k.Pochodzenie = Formatuj(rsPochodzenieDziecka, {etykieta(ojciec), etykieta(matka)});
        }
        wynik.append(k);
    }
    return wynik;
}

TZwiazkiLista ZwiazkiOsoby(TKroDb& db, qint64 osobaId)
{
    TZwiazkiLista wynik;
    wynik.reserve(4);
    // Element i is the stored role of the partner in union i; it is kept until the partner's sex
    // is known in the second pass.
    QStringList role;
    {
        // Relies on the aliases e and pl that FaktZwiazku sets up inside its subquery.
        const QString miejsce = QStringLiteral("COALESCE(pl.name, e.place_text, '')");
        // A union without another partner gives 0 as the partner's id. The three parameters are
        // all the person's id: two exclude the person from the partner lookups and the third finds
        // the unions.
        auto w = db.WierszePowtarzane(QStringLiteral("SELECT u.id, COALESCE(up.seq, 0) AS nr, u.union_kind, ")
                + FaktZwiazku(kDataWyswietlana, "marriage") + QStringLiteral(" AS slub, ")
                + FaktZwiazku(kStylDaty, "marriage") + QStringLiteral(" AS styl_slubu, ")
                + FaktZwiazku(kDataWyswietlana, "divorce") + QStringLiteral(" AS rozwod, ")
                + FaktZwiazku(kStylDaty, "divorce") + QStringLiteral(" AS styl_rozwodu, ")
                + FaktZwiazku(miejsce, "marriage") + QStringLiteral(" AS miejsce_slubu, ")
                + FaktZwiazku(miejsce, "divorce")
                + QStringLiteral(" AS miejsce_rozwodu, COALESCE((SELECT up2.person_id FROM union_partner up2 WHERE "
                                 "up2.union_id = u.id AND up2.person_id <> ? LIMIT 1), 0) AS partner, "
                                 "COALESCE((SELECT up3.role FROM union_partner up3 WHERE up3.union_id = u.id AND "
                                 "up3.person_id <> ? LIMIT 1), '') AS rola FROM union_rec u JOIN union_partner up ON "
                                 "up.union_id = u.id WHERE up.person_id = ? ORDER BY COALESCE(up.seq, 0), u.id"),
            {ParamLiczba(osobaId), ParamLiczba(osobaId), ParamLiczba(osobaId)});
        for (; !w->KoniecWierszy; w->Dalej()) {
            TZwiazekInfo z;
            z.Id = w->PoleNr(0).JakoLiczba64();
            z.Numer = w->PoleNr(1).JakoLiczba();
            z.Rodzaj = w->PoleNr(2).JakoTekst();
            z.RodzajNazwa = EtykietaRodzajuZwiazku(z.Rodzaj);
            z.DataSlubu = TekstDatyKolumn(w->PoleNr(3).JakoTekst(), w->PoleNr(4).JakoTekst());
            z.DataRozwodu = TekstDatyKolumn(w->PoleNr(5).JakoTekst(), w->PoleNr(6).JakoTekst());
            z.MiejsceSlubu = w->PoleNr(7).JakoTekst();
            z.MiejsceRozwodu = w->PoleNr(8).JakoTekst();
            z.PartnerId = w->PoleNr(9).JakoLiczba64();
            role.append(w->PoleNr(10).JakoTekst());
            wynik.append(z);
        }
    }
    // The second pass starts after the result above has gone out of scope, because KartaOsoby and
    // DzieciZwiazku run their own queries for each union.
    for (qsizetype i = 0; i < wynik.size(); ++i) {
        TZwiazekInfo& z = wynik[i];
        QString plec;
        if (z.PartnerId < 1) {
            z.PartnerNazwa = rsPartnerNieznany.Tekst();
        } else {
            const TOsobaKarta partner = KartaOsoby(db, z.PartnerId);
            z.PartnerNazwa = partner.Nazwa;
            plec = partner.Plec;
        }
        // For an unknown partner plec is empty, so the stored role alone decides. The number and
        // the label come from the same three values and therefore agree.
        z.RolaNr = RolaPartnera(z.Rodzaj, role.at(i), plec);
        z.PartnerRola = EtykietaRoliPartnera(z.Rodzaj, role.at(i), plec);
        z.Dzieci = DzieciZwiazku(db, z.Id);
    }
    return wynik;
}
