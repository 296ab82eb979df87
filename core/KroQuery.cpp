#include "core/KroQuery.h"

#include "app/KroJezyk.h"
#include "app/KroNapisy.h"
#include "core/KroDb.h"
#include "core/KroLitery.h"

#include <vector>

namespace {

struct TWierszZdarzenia {
    const char* kod;
    const char* napis;
    const char* polska;
    int32_t zakladka;
    bool okresowe;
};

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

struct TWierszPola {
    const char* kod;
    const char* napis;
    const char* polska;
    int32_t zakladka;
};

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
    std::vector<TNapis> v;
    v.reserve(N);
    for (const W& w : wiersze)
        v.emplace_back(w.napis, w.polska);
    return v;
}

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

const char* const kKodyRodzajow[] = {"marriage", "informal", "engagement", "unknown"};
const char* const kKodyStatusowZwiazku[]
    = {"ongoing", "ended_divorce", "ended_death", "separated", "annulled", "unknown"};
const char* const kKodyPochodzenia[] = {"birth", "adopted", "foster", "step", "guardian", "unknown", "none"};
const char* const kKodyRol[] = {"husband", "wife", "partner"};
const char* const kKodyPlci[] = {"M", "F", "U"};
const char* const kKodyStatusowFaktu[] = {"", "confirmed", "probable", "to_check", "rejected"};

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
    QString tekst;
    QString klucz;
    QStringList oryginaly;
    explicit TSzukana(const QString& t)
        : tekst(t.trimmed())
        , klucz(KluczPorownawczy(tekst))
    {
        if (!tekst.isEmpty())
            oryginaly = OryginalyEtykiety(tekst);
    }
    bool Pasuje(const QString& polska, const QString& biezaca) const
    {
        return KluczPorownawczy(polska) == klucz || KluczPorownawczy(biezaca) == klucz || oryginaly.contains(polska);
    }
};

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

bool JestSlowem(const QString& tekst, const TNapis& napis, const char* polska)
{
    const TSzukana s(tekst);
    if (s.tekst.isEmpty())
        return false;
    return s.Pasuje(QString::fromUtf8(polska), napis.Tekst());
}

} // namespace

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

QString EtykietaZdarzenia(const QString& kod)
{
    int nr;
    return WierszZdarzenia(kod, &nr) ? kNapisyZdarzen[nr].Tekst() : kod;
}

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

bool ZdarzenieOkresowe(const QString& kod)
{
    const TWierszZdarzenia* w = WierszZdarzenia(kod);
    return w && w->okresowe;
}

int32_t ZakladkaZdarzenia(const QString& kod)
{
    const TWierszZdarzenia* w = WierszZdarzenia(kod);
    return w ? w->zakladka : 0;
}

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

bool PoleKontaktoweZmarlego(const QString& klucz, bool zmarly)
{
    return zmarly
        && (klucz == QLatin1String("address_mail") || klucz == QLatin1String("email")
            || klucz == QLatin1String("phone"));
}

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

QString StalaEtykietaRodzajuZwiazku(const QString& kod)
{
    for (const auto& r : kRodzajeZwiazku)
        if (kod == QLatin1String(r.kod))
            return QString::fromUtf8(r.polska);
    return QStringLiteral("związek");
}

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

bool JestSeparacja(const QString& tekst)
{
    return JestSlowem(tekst, rsSeparacja, "separacja");
}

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
    if (!mezczyzna && !kobieta)
        return zareczyny ? 2 : 4;
    if (rodzaj == QLatin1String("marriage"))
        return mezczyzna ? 0 : 1;
    if (zareczyny)
        return mezczyzna ? 2 : 3;
    return mezczyzna ? 4 : 5;
}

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

QString EtykietaPokrewienstwa(const QString& slowo)
{
    if (slowo == QLatin1String("ojciec"))
        return rsKrewOjciec;
    if (slowo == QLatin1String("matka"))
        return rsKrewMatka;
    if (slowo == QLatin1String("dziecko"))
        return rsKrewDziecko;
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
