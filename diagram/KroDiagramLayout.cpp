#include "diagram/KroDiagramLayout.h"

#include "app/KroJezyk.h"
#include "app/KroNapisy.h"

#include <QLocale>

#include <algorithm>
#include <cmath>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <functional>
#include <limits>
#include <memory>
#include <ranges>
#include <set>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

namespace {

template <bool DoKranca = false, class TWarunek>
qsizetype Podzial(qsizetype od, qsizetype do_, qsizetype zgadniete, TWarunek prawda, qsizetype* daleki = nullptr);

// The end of a push cascade searched from g along a row, to the right
// (wPrawo) or left, in [od, do_), q the row's sums: the row's end and the
// row's last far end on that side are tried (Podzial<true>), to the right
// only where the sums at the row's end are up to date, since reading them
// there would otherwise make them again as far as the row's end, further
// than a search for an end short of it reads.
template <class TQ, class TWarunek>
qsizetype KoniecKaskady(const TQ& q, bool wPrawo, qsizetype od, qsizetype do_, qsizetype g, TWarunek prawda)
{
    const qsizetype wynik = !wPrawo || q.Aktualne(do_ - 1) ? Podzial<true>(od, do_, g, prawda, q.DalekiKoniec(wPrawo))
                                                           : Podzial(od, do_, g, prawda);
    q.SprawdzKoniec(od, do_, wynik, wPrawo ? do_ : od, prawda);
    return wynik;
}

// The sums of the push cascades on each side of position k of a row, the
// first pushes being lewa and prawa: each push is the one before it less the
// spare room of the gap between, so with the spare room summed along the row
// (q, and its sums qq) the cascade's length and the sum of its pushes follow
// by bisection, searched outwards from k: cascades are mostly short, and
// one that runs on past its first steps is tried at the row's end and the
// row's last far end (KoniecKaskady). A cascade of more than one block is
// searched from where the row's last
// cascade on that side ended (koniecL, koniecP, when given: the ends of
// neighbouring places' cascades in a packed row mostly coincide), the same
// end as searched from k, and the end found is left there.
// q(j) and qq(j) read the sums, n is the row's length.
template <class TQ, class TQQ>
void SumyKaskad(const TQ& q, const TQQ& qq, qsizetype n, qsizetype k, double lewa, double prawa, double& sumaL,
    double& sumaP, qsizetype* koniecL = nullptr, qsizetype* koniecP = nullptr)
{
    if (lewa > 0) {
        const double prog = q(k - 1) - lewa;
        auto przed = [&](qsizetype j) __attribute__((always_inline)) { return !(prog < q(j)); };
        qsizetype j0;
        if (koniecL && k >= 2 && !przed(k - 2)) {
            // The end lies in [0, k - 2].
            j0 = Podzial(0, k - 2, std::clamp<qsizetype>(*koniecL, 0, k - 2), przed);
            *koniecL = j0;
        } else
            j0 = KoniecKaskady(q, false, 0, k - 1, k - 2, przed);
        const double m = double(k - j0);
        sumaL = m * lewa - m * q(k - 1) + (qq(k) - qq(j0));
    }
    if (prawa > 0) {
        const double prog = q(k) + prawa;
        auto przed = [&](qsizetype j) __attribute__((always_inline)) { return q(j) < prog; };
        qsizetype j1;
        if (koniecP && k + 1 < n && przed(k) && przed(k + 1)) {
            // The end lies in [k + 2, n].
            j1 = Podzial(k + 2, n, std::clamp<qsizetype>(*koniecP, k + 2, n), przed);
            *koniecP = j1;
        } else
            j1 = KoniecKaskady(q, true, k, n, k, przed);
        const double m = double(j1 - k);
        sumaP = m * prawa + m * q(k) - (qq(j1) - qq(k));
    }
}

const TNapis rsUkladBezModelu("krodiagramlayout.rsukladbezmodelu", "Układ bez modelu diagramu.");
const TNapis rsRamkiPoszerzone("krodiagramlayout.rsramkiposzerzone",
    "Ramki poszerzone do %s - inaczej nie zmieściłby się najdłuższy nierozdzielny napis.");
const TNapis rsNieMiesciSieNaRolce("krodiagramlayout.rsniemiescisienarolce",
    "Arkusz %s x %s nie zmieści się na rolce drukarki wielkoformatowej (%s x %s). Zmniejsz stopień pisma, "
    "zawęź liczbę pokoleń albo zwiń część gałęzi.");
const TNapis rsOpisRamki("krodiagramlayout.rsopisramki", "ramka %s x %s");
const TNapis rsRamkiBezZawijania("krodiagramlayout.rsramkibezzawijania", " - każdy wpis mieści się w swoim wierszu");
const TNapis rsRamkiZawiniete("krodiagramlayout.rsramkizawiniete",
    ", tekst przeniesiony niżej w %d ramce; bez przenoszenia ramka musiałaby mieć %s|, tekst przeniesiony niżej w "
    "%d ramkach; bez przenoszenia ramka musiałaby mieć %s|, tekst przeniesiony niżej w %d ramkach; bez "
    "przenoszenia ramka musiałaby mieć %s");
const TNapis rsOpisArkusza("krodiagramlayout.rsopisarkusza", "arkusz %s x %s, ramek %d, plik PDF około %.1f MB");

constexpr double kPusty = 1e15;

// The unit of the whole-number spare room of a row: 2^-32 mm, so a power
// of two (lengths in mm scale to units exactly) and far below any length
// that matters, while a row of a million sheet metres still fits.
constexpr double kJednostekNaMm = 4294967296.0;
constexpr double kJednostkaLuzu = 1.0 / kJednostekNaMm;
constexpr double kNajwiekszaDlugosc = 1e8; // mm; beyond it the units are not used
// The sums of units stop growing here (one more gap's units added to it
// still fit): a sum that reached it is not used.
constexpr int64_t kNasycenie = int64_t(1) << 62;

int64_t WJednostkach(double mm)
{
    // Truncated: less than a unit off, as the error bounds allow.
    return static_cast<int64_t>(std::clamp(mm, -kNajwiekszaDlugosc, kNajwiekszaDlugosc) * kJednostekNaMm);
}

// std::max(0.0, x) and std::min(x, y) without a branch (the compiler
// otherwise tests the sign of each gap, and the signs of a row's gaps
// follow no pattern a branch predictor can learn): the same value in
// every case, NaN and signed zeros included (maxsd and minsd return their
// second operand unless the first is strictly greater or smaller).
[[gnu::always_inline]] inline double NieUjemne(double x)
{
#if defined(__SSE2__)
    return _mm_cvtsd_f64(_mm_max_sd(_mm_set_sd(x), _mm_setzero_pd()));
#else
    return std::max(0.0, x);
#endif
}
[[gnu::always_inline]] inline double Mniejsza(double x, double y)
{
#if defined(__SSE2__)
    return _mm_cvtsd_f64(_mm_min_sd(_mm_set_sd(y), _mm_set_sd(x)));
#else
    return std::min(x, y);
#endif
}

// WJednostkach(mm) for mm >= 0 (or NaN, taken as 0), without a branch.
[[gnu::always_inline]] inline int64_t WJednostkachNieujemnych(double mm)
{
    return static_cast<int64_t>(Mniejsza(NieUjemne(mm), kNajwiekszaDlugosc) * kJednostekNaMm);
}
const double kSzerokosci[4] = {40.0, 50.0, 60.0, 80.0};

// Inserts into a sorted text list, without duplicates.
void WstawPosortowane(QStringList& lista, const QString& s)
{
    auto it = std::lower_bound(lista.begin(), lista.end(), s);
    if (it == lista.end() || *it != s)
        lista.insert(it, s);
}

// Words split after every hyphen, the hyphen staying with the piece before it.
QStringList KawalkiSlowa(const QString& slowo)
{
    QStringList wynik;
    QString biezacy;
    for (QChar c : slowo) {
        biezacy.append(c);
        if (c == QLatin1Char('-')) {
            wynik.append(biezacy);
            biezacy.clear();
        }
    }
    if (!biezacy.isEmpty())
        wynik.append(biezacy);
    return wynik;
}

// The first index in [od, do_) where the monotone predicate turns false
// (true before it, false from it on), searched outwards from a guess and
// then by bisection: the same index as a plain bisection, found in a few
// steps when the guess is near, as it is for the neighbouring places that
// the placement asks about one after another. DoKranca: once the answer
// lies a few steps beyond the guess, the end of the range it heads for is
// tried before searching on (the end of a push cascade that does not stop
// near its start is mostly the row's end: packed stretches have no spare
// room to stop it), so such a search reads two places instead of a gallop
// along the row. Where it is not that end either, the search goes on from
// daleki (when given), the answer of the last such search, and leaves its
// own answer there: a cascade stopped short of the row's end mostly stops
// at the same wide gap as the one before it.
template <bool DoKranca, class TWarunek>
qsizetype Podzial(qsizetype od, qsizetype do_, qsizetype zgadniete, TWarunek prawda, qsizetype* daleki)
{
    constexpr qsizetype kKrokDoKranca = 8;
    qsizetype lo = od, hi = do_;
    const qsizetype g = std::clamp(zgadniete, od, do_);
    if (g < do_ && prawda(g)) {
        lo = g + 1;
        qsizetype krok = 1;
        while (lo < hi) {
            if (DoKranca && krok == kKrokDoKranca) {
                if (prawda(hi - 1))
                    return hi;
                if (--hi <= lo)
                    break;
                if (daleki)
                    return *daleki = Podzial(lo, hi, *daleki, prawda);
            }
            const qsizetype m = std::min(hi - 1, lo + krok - 1);
            if (!prawda(m)) {
                hi = m;
                break;
            }
            lo = m + 1;
            krok *= 2;
        }
    } else {
        hi = g;
        qsizetype krok = 1;
        while (hi > lo) {
            if (DoKranca && krok == kKrokDoKranca) {
                if (!prawda(lo))
                    return lo;
                if (++lo >= hi)
                    break;
                if (daleki)
                    return *daleki = Podzial(lo, hi, *daleki, prawda);
            }
            const qsizetype m = std::max(lo, hi - krok);
            if (prawda(m)) {
                lo = m + 1;
                break;
            }
            hi = m;
            krok *= 2;
        }
    }
    while (lo < hi) {
        const qsizetype m = lo + (hi - lo) / 2;
        if (prawda(m))
            lo = m + 1;
        else
            hi = m;
    }
    return lo;
}

// One list of a row of placed blocks (their left edges, right edges, gaps,
// blocks, sibling counts): contiguous and read like a QList (constData,
// at, size, a plain stretch of memory), but with spare room kept at both
// ends, so that making room or closing it up moves the shorter side of the
// list: the head into the spare room at the front where the place lies in
// the front half, the tail otherwise. Long rows take their blocks mostly at
// one end or the other, where either side of a QList would move nearly all
// of it. For plain values only (copied as bytes).
template <class T>
class TWiersz {
    static_assert(std::is_trivially_copyable_v<T>);

public:
    TWiersz() = default;
    TWiersz(const TWiersz& w) { *this = w; }
    TWiersz& operator=(const TWiersz& w)
    {
        if (this != &w) {
            Bufor.reset(w.Pojemnosc > 0 ? new T[size_t(w.Pojemnosc)] : nullptr);
            Pojemnosc = w.Pojemnosc;
            Dane = Bufor.get() + (w.Dane - w.Bufor.get());
            Dlugosc = w.Dlugosc;
            if (Dlugosc > 0)
                std::memcpy(Dane, w.Dane, size_t(Dlugosc) * sizeof(T));
        }
        return *this;
    }
    TWiersz(TWiersz&& w) noexcept { *this = std::move(w); }
    TWiersz& operator=(TWiersz&& w) noexcept
    {
        Bufor = std::move(w.Bufor);
        Pojemnosc = std::exchange(w.Pojemnosc, 0);
        Dane = std::exchange(w.Dane, nullptr);
        Dlugosc = std::exchange(w.Dlugosc, 0);
        return *this;
    }

    qsizetype size() const { return Dlugosc; }
    bool isEmpty() const { return Dlugosc == 0; }
    const T* constData() const { return Dane; }
    const T* data() const { return Dane; }
    T* data() { return Dane; }
    const T* begin() const { return Dane; }
    const T* end() const { return Dane + Dlugosc; }
    const T& at(qsizetype i) const
    {
        Q_ASSERT(i >= 0 && i < Dlugosc);
        return Dane[i];
    }
    const T& operator[](qsizetype i) const { return at(i); }
    T& operator[](qsizetype i)
    {
        Q_ASSERT(i >= 0 && i < Dlugosc);
        return Dane[i];
    }
    const T& last() const { return at(Dlugosc - 1); }
    qsizetype indexOf(const T& v) const
    {
        const T* const p = std::find(begin(), end(), v);
        return p == end() ? -1 : p - begin();
    }

    // ile copies of v at position i, the shorter side moved. Where that
    // side has no room left the list is spread out afresh with its room
    // split between both ends: in place while the room is at least half
    // the list (it then lasts a while), otherwise in a buffer twice as
    // large. True where the head moved.
    bool insert(qsizetype i, qsizetype ile, T v) // v by value: it may lie in the list
    {
        Q_ASSERT(i >= 0 && i <= Dlugosc && ile >= 0);
        if (ile == 0)
            return false;
        bool czolo = false;
        const qsizetype zPrzodu = Dane - Bufor.get(), zTylu = Pojemnosc - zPrzodu - Dlugosc;
        const bool glowa = 2 * i < Dlugosc;
        const qsizetype wolne = Pojemnosc - Dlugosc - ile;
        if (glowa && zPrzodu >= ile) {
            if (i > 0)
                std::memmove(Dane - ile, Dane, size_t(i) * sizeof(T));
            Dane -= ile;
            czolo = true;
        } else if (!glowa && zTylu >= ile) {
            if (Dlugosc > i)
                std::memmove(Dane + i + ile, Dane + i, size_t(Dlugosc - i) * sizeof(T));
        } else if (2 * wolne >= Dlugosc + ile) {
            T* const cel = Bufor.get() + wolne / 2;
            czolo = i > 0 && cel != Dane;
            const auto przenies = [&](qsizetype od, qsizetype dl, T* dokad) {
                if (dl > 0 && dokad != Dane + od)
                    std::memmove(dokad, Dane + od, size_t(dl) * sizeof(T));
            };
            // Moving down the head goes first, moving up the tail: neither
            // then overwrites what the other has still to move.
            if (cel < Dane) {
                przenies(0, i, cel);
                przenies(i, Dlugosc - i, cel + i + ile);
            } else {
                przenies(i, Dlugosc - i, cel + i + ile);
                przenies(0, i, cel);
            }
            Dane = cel;
        } else {
            const qsizetype pojemnosc = std::max<qsizetype>(16, 2 * (Dlugosc + ile));
            T* const nowy = new T[size_t(pojemnosc)];
            T* const dane = nowy + (pojemnosc - Dlugosc - ile) / 2;
            if (Dlugosc > 0) {
                std::memcpy(dane, Dane, size_t(i) * sizeof(T));
                std::memcpy(dane + i + ile, Dane + i, size_t(Dlugosc - i) * sizeof(T));
            }
            Bufor.reset(nowy);
            Pojemnosc = pojemnosc;
            Dane = dane;
        }
        Dlugosc += ile;
        std::fill_n(Dane + i, ile, v);
        return czolo;
    }
    bool insert(qsizetype i, T v) { return insert(i, 1, v); }

    // Positions i .. i + ile - 1 taken out, the shorter side moved. True
    // where the head moved.
    bool remove(qsizetype i, qsizetype ile)
    {
        Q_ASSERT(i >= 0 && ile >= 0 && i + ile <= Dlugosc);
        if (ile == 0)
            return false;
        const bool czolo = i < Dlugosc - i - ile;
        if (czolo) {
            if (i > 0)
                std::memmove(Dane + ile, Dane, size_t(i) * sizeof(T));
            Dane += ile;
        } else if (Dlugosc > i + ile)
            std::memmove(Dane + i, Dane + i + ile, size_t(Dlugosc - i - ile) * sizeof(T));
        Dlugosc -= ile;
        return czolo;
    }
    bool removeAt(qsizetype i) { return remove(i, 1); }

    // ile copies of v and nothing else, the room at the front kept.
    void assign(qsizetype ile, T v)
    {
        Dlugosc = 0;
        if (Pojemnosc - (Dane - Bufor.get()) < ile) {
            Dane = Bufor.get();
            if (Pojemnosc < ile) {
                Bufor.reset();
                Pojemnosc = 0;
                Dane = nullptr;
            }
        }
        insert(0, ile, v);
    }

private:
    std::unique_ptr<T[]> Bufor;
    qsizetype Pojemnosc = 0;
    T* Dane = nullptr; // position 0
    qsizetype Dlugosc = 0;
};

} // namespace

// --- Options and helpers ---

TOpcjeUkladu DomyslneOpcjeUkladu()
{
    return TOpcjeUkladu();
}

int32_t LiczbaSzerokosciRamek()
{
    return 4;
}

double SzerokoscRamkiNr(int32_t indeks)
{
    return indeks >= 0 && indeks < 4 ? kSzerokosci[indeks] : 40.0;
}

QString OpisSzerokosciRamki(int32_t indeks)
{
    return QString::number(SzerokoscRamkiNr(indeks), 'f', 0) + QStringLiteral(" mm");
}

int32_t NajblizszaSzerokoscRamki(double szerokosc)
{
    int32_t najlepszy = 0;
    for (int32_t i = 1; i < 4; ++i)
        if (std::abs(kSzerokosci[i] - szerokosc) < std::abs(kSzerokosci[najlepszy] - szerokosc))
            najlepszy = i;
    return najlepszy;
}

QString TekstMm(double dlugosc)
{
    // The regional decimal separator, but never a thousands separator ("1000 mm", not "1,000 mm").
    QLocale l;
    l.setNumberOptions(l.numberOptions() | QLocale::OmitGroupSeparator);
    if (dlugosc >= 1000)
        return l.toString(dlugosc / 1000, 'f', 2) + QStringLiteral(" m");
    if (dlugosc >= 10)
        return l.toString(dlugosc, 'f', 0) + QStringLiteral(" mm");
    return l.toString(dlugosc, 'f', 1) + QStringLiteral(" mm");
}

// --- Collapsed branches ---

void TStanGalezi::Zwin(qint64 osobaId, bool wDol)
{
    WstawPosortowane(Lista(wDol), QString::number(osobaId));
}

void TStanGalezi::Rozwin(qint64 osobaId, bool wDol)
{
    Lista(wDol).removeAll(QString::number(osobaId));
}

void TStanGalezi::Przelacz(qint64 osobaId, bool wDol)
{
    if (CzyZwiniety(osobaId, wDol))
        Rozwin(osobaId, wDol);
    else
        Zwin(osobaId, wDol);
}

bool TStanGalezi::CzyZwiniety(qint64 osobaId, bool wDol) const
{
    const QStringList& l = Lista(wDol);
    return std::binary_search(l.begin(), l.end(), QString::number(osobaId));
}

void TStanGalezi::Wyczysc()
{
    dol_.clear();
    gora_.clear();
}

int32_t TStanGalezi::Liczba() const
{
    return int32_t(dol_.size() + gora_.size());
}

QString TStanGalezi::DoTekstu() const
{
    return dol_.join(QLatin1Char(',')) + QLatin1Char('|') + gora_.join(QLatin1Char(','));
}

void TStanGalezi::ZTekstu(const QString& tekst)
{
    Wyczysc();
    const qsizetype kreska = tekst.indexOf(QLatin1Char('|'));
    if (kreska < 0)
        return;
    // Empty pieces (two commas in a row, a comma at an end) are dropped.
    for (const QString& s : tekst.left(kreska).split(QLatin1Char(','), Qt::SkipEmptyParts))
        WstawPosortowane(dol_, s);
    for (const QString& s : tekst.mid(kreska + 1).split(QLatin1Char(','), Qt::SkipEmptyParts))
        WstawPosortowane(gora_, s);
}

// --- The layout object and its coordinates ---

TKroDiagramLayout::TKroDiagramLayout(TKroDiagram* model, const QStringList& katalogiCzcionek)
    : Model(model)
{
    if (!model)
        throw EKroDiagramLayout(rsUkladBezModelu);
    Miara = std::make_unique<TMiaraPisma>(katalogiCzcionek);
    Opcje = DomyslneOpcjeUkladu();
}

TKroDiagramLayout::~TKroDiagramLayout() = default;

int32_t TKroDiagramLayout::WierszPokolenia(int32_t pokolenie) const
{
    return pokolenie - Model->MinPokolenie;
}

double TKroDiagramLayout::XWezla(int32_t wezel) const
{
    if (wezel < 0 || wezel >= BlokWezla.size() || BlokWezla.at(wezel) < 0)
        return 0;
    return Bloki.at(BlokWezla.at(wezel)).X + PozycjaWBloku.at(wezel);
}

double TKroDiagramLayout::YPokolenia(int32_t pokolenie) const
{
    const int32_t r = WierszPokolenia(pokolenie);
    if (r >= 0 && r < WierszY.size())
        return WierszY.at(r);
    return r * (WysokoscRamki + Opcje.OdstepPokolen) + Opcje.Margines;
}

// --- Visibility ---

int32_t TKroDiagramLayout::ObliczWidocznosc(
    const TStanGalezi* stan, int32_t wezelZwiniety, bool wDol, TFlagi& osoby, TFlagi& rodziny) const
{
    const int32_t n = Model->LiczbaWezlow;
    const int32_t nr = Model->LiczbaRodzin;
    osoby = TFlagi(n, false);
    rodziny = TFlagi(nr, false);
    if (n == 0)
        return 0;
    const TWezlyDiagramu& W = Model->Wezly;
    const TRodzinyDiagramu& R = Model->Rodziny;
    auto zwiniety = [&](int32_t w, bool dol) {
        if (w < 0)
            return false;
        if (w == wezelZwiniety && wDol == dol)
            return true;
        return stan && stan->CzyZwiniety(W.at(w).OsobaId, dol);
    };
    if (Model->Opcje.Tryb != tdPelny) {
        int32_t start = Model->WezelOsoby(Model->Opcje.Probant);
        if (start < 0)
            start = 0;
        TIndeksy kolejka;
        kolejka.reserve(n);
        auto dodaj = [&](int32_t w) {
            if (w >= 0 && w < n && !osoby.at(w)) {
                osoby[w] = true;
                kolejka.append(w);
            }
        };
        dodaj(start);
        for (qsizetype i = 0; i < kolejka.size(); ++i) {
            const int32_t w = kolejka.at(i);
            const int32_t rr = W.at(w).RodzinaRodzicow;
            if (rr >= 0 && !zwiniety(w, false)) {
                rodziny[rr] = true;
                dodaj(R.at(rr).PartnerA);
                dodaj(R.at(rr).PartnerB);
            }
            for (int32_t f : W.at(w).Rodziny) {
                rodziny[f] = true;
                dodaj(R.at(f).PartnerA);
                dodaj(R.at(f).PartnerB);
                if (!zwiniety(R.at(f).PartnerA, true) && !zwiniety(R.at(f).PartnerB, true))
                    for (int32_t c : R.at(f).Dzieci)
                        dodaj(c);
            }
        }
        return int32_t(kolejka.size());
    }
    for (int32_t i = 0; i < n; ++i)
        osoby[i] = true;
    // Descendants of every downward collapse point, each node handled once.
    {
        TFlagi zrobiony(n, false);
        TIndeksy stos;
        for (int32_t p = 0; p < n; ++p) {
            if (!zwiniety(p, true))
                continue;
            for (int32_t f : W.at(p).Rodziny)
                for (int32_t c : R.at(f).Dzieci)
                    stos.append(c);
            while (!stos.isEmpty()) {
                const int32_t c = stos.takeLast();
                if (c < 0 || zrobiony.at(c))
                    continue;
                zrobiony[c] = true;
                osoby[c] = false;
                for (int32_t f : W.at(c).Rodziny)
                    for (int32_t d : R.at(f).Dzieci)
                        stos.append(d);
            }
        }
    }
    // Ancestors of every upward collapse point.
    {
        TFlagi zrobiony(n, false);
        TIndeksy stos;
        auto rodzice = [&](int32_t w) {
            const int32_t rr = W.at(w).RodzinaRodzicow;
            if (rr >= 0) {
                stos.append(R.at(rr).PartnerA);
                stos.append(R.at(rr).PartnerB);
            }
        };
        for (int32_t p = 0; p < n; ++p) {
            if (!zwiniety(p, false))
                continue;
            rodzice(p);
            while (!stos.isEmpty()) {
                const int32_t a = stos.takeLast();
                if (a < 0 || zrobiony.at(a))
                    continue;
                zrobiony[a] = true;
                osoby[a] = false;
                rodzice(a);
            }
        }
    }
    // Pruning of persons left without any visible relative.
    bool zmiana = true;
    while (zmiana) {
        zmiana = false;
        for (int32_t w = 0; w < n; ++w) {
            if (!osoby.at(w) || zwiniety(w, true) || zwiniety(w, false))
                continue;
            bool krewny = false;
            bool widocznyKrewny = false;
            auto sprawdz = [&](int32_t k) {
                if (k < 0 || k == w)
                    return;
                krewny = true;
                widocznyKrewny = widocznyKrewny || osoby.at(k);
            };
            const int32_t rr = W.at(w).RodzinaRodzicow;
            if (rr >= 0) {
                sprawdz(R.at(rr).PartnerA);
                sprawdz(R.at(rr).PartnerB);
            }
            for (int32_t f : W.at(w).Rodziny) {
                sprawdz(R.at(f).PartnerA == w ? R.at(f).PartnerB : R.at(f).PartnerA);
                for (int32_t c : R.at(f).Dzieci)
                    sprawdz(c);
                if (widocznyKrewny)
                    break;
            }
            if (krewny && !widocznyKrewny) {
                osoby[w] = false;
                zmiana = true;
            }
        }
    }
    int32_t ile = 0;
    for (int32_t i = 0; i < n; ++i)
        ile += osoby.at(i) ? 1 : 0;
    for (int32_t f = 0; f < nr; ++f) {
        const int32_t a = R.at(f).PartnerA;
        const int32_t b = R.at(f).PartnerB;
        rodziny[f] = (a >= 0 && osoby.at(a)) || (b >= 0 && osoby.at(b));
    }
    return ile;
}

void TKroDiagramLayout::UstalWidocznosc(const TStanGalezi* stan)
{
    ObliczWidocznosc(stan, -1, false, Widoczny, WidocznaRodzina);
}

// --- Frame metrics and word wrap ---

double TKroDiagramLayout::NajszerszyNapis(const QString& tekst)
{
    double wynik = 0;
    for (const QString& slowo : tekst.trimmed().split(QLatin1Char(' '), Qt::SkipEmptyParts))
        for (const QString& k : KawalkiSlowa(slowo))
            wynik = std::max(wynik, Miara->Szerokosc(k, Opcje.CzcionkaPt));
    return wynik;
}

void TKroDiagramLayout::ZawinWiersz(TWierszeRamki& linie, const QString& tekst, double szerokosc)
{
    linie.clear();
    const QString t = tekst.trimmed();
    if (t.isEmpty())
        return;
    const QStringList slowa = t.split(QLatin1Char(' '));
    const double pt = Opcje.CzcionkaPt;
    QString biezacy;
    auto zamknij = [&]() {
        if (!biezacy.isEmpty())
            linie.append(biezacy);
        biezacy.clear();
    };
    for (qsizetype i = 0; i < slowa.size(); ++i) {
        QString slowo = slowa.at(i);
        if (slowo.isEmpty())
            continue;
        if ((slowo.compare(QLatin1String("vel"), Qt::CaseInsensitive) == 0
                || slowo.compare(QLatin1String("v."), Qt::CaseInsensitive) == 0)
            && i + 1 < slowa.size() && !slowa.at(i + 1).isEmpty()) {
            const QString para = slowo + QLatin1Char(' ') + slowa.at(i + 1);
            if (Miara->Szerokosc(para, pt) <= szerokosc) {
                slowo = para;
                ++i;
            }
        }
        if (Miara->Szerokosc(slowo, pt) <= szerokosc) {
            if (biezacy.isEmpty())
                biezacy = slowo;
            else if (Miara->Szerokosc(biezacy + QLatin1Char(' ') + slowo, pt) <= szerokosc)
                biezacy += QLatin1Char(' ') + slowo;
            else {
                zamknij();
                biezacy = slowo;
            }
        } else {
            for (const QString& k : KawalkiSlowa(slowo)) {
                zamknij();
                biezacy = k;
            }
        }
    }
    zamknij();
}

void TKroDiagramLayout::ObliczRamki()
{
    const double pt = Opcje.CzcionkaPt;
    WysokoscLinii = TMiaraPisma::WysokoscWiersza(pt);
    WciecieMm = std::max(Miara->Szerokosc(QStringLiteral("n"), pt), Opcje.Wciecie);
    double kawalek = 0;
    double wiersz = 0;
    const int32_t n = Model->LiczbaWezlow;
    for (int32_t i = 0; i < n; ++i) {
        if (!Widoczny.at(i))
            continue;
        for (const QString& l : Model->Wezly.at(i).Wiersze) {
            kawalek = std::max(kawalek, NajszerszyNapis(l));
            wiersz = std::max(wiersz, Miara->Szerokosc(l, pt));
        }
    }
    SzerokoscBezZawijania = 2 * WciecieMm + wiersz;
    SzerokoscRamkiMm = std::max(Opcje.SzerokoscRamki, 20.0);
    if (2 * WciecieMm + kawalek > SzerokoscRamkiMm) {
        SzerokoscRamkiMm = 2 * WciecieMm + kawalek;
        Komunikaty.append(Formatuj(rsRamkiPoszerzone, {TekstMm(SzerokoscRamkiMm)}));
    }
    const double wewnatrz = SzerokoscRamkiMm - 2 * WciecieMm;
    LiczbaZawinietych = 0;
    Teksty = QList<TWierszeRamki>(n);
    int32_t linii = 1;
    TWierszeRamki czesc;
    for (int32_t i = 0; i < n; ++i) {
        if (!Widoczny.at(i))
            continue;
        const TWierszeRamki& logiczne = Model->Wezly.at(i).Wiersze;
        for (const QString& l : logiczne) {
            ZawinWiersz(czesc, l, wewnatrz);
            Teksty[i].append(czesc);
        }
        if (Teksty.at(i).size() > logiczne.size())
            ++LiczbaZawinietych;
        linii = std::max(linii, int32_t(Teksty.at(i).size()));
    }
    if (Opcje.WierszZapasowy)
        ++linii;
    WysokoscRamki = linii * WysokoscLinii + 2 * WciecieMm;
}

// --- Visit order and partner blocks ---

void TKroDiagramLayout::UstalKolejnosc()
{
    const int32_t n = Model->LiczbaWezlow;
    Kolejnosc = TIndeksy(n, -1);
    int32_t licznik = 0;
    const TWezlyDiagramu& W = Model->Wezly;
    const TRodzinyDiagramu& R = Model->Rodziny;
    // Depth first with an explicit stack of nodes to visit, pushed in reverse.
    TIndeksy stos;
    auto odwiedz = [&](int32_t start) {
        stos.append(start);
        while (!stos.isEmpty()) {
            const int32_t w = stos.takeLast();
            if (w < 0 || w >= n || !Widoczny.at(w) || Kolejnosc.at(w) >= 0)
                continue;
            Kolejnosc[w] = licznik++;
            TIndeksy dalej;
            const int32_t rr = W.at(w).RodzinaRodzicow;
            if (rr >= 0 && WidocznaRodzina.at(rr)) {
                dalej.append(R.at(rr).PartnerA);
                dalej.append(R.at(rr).PartnerB);
            }
            for (int32_t f : W.at(w).Rodziny) {
                if (!WidocznaRodzina.at(f))
                    continue;
                dalej.append(R.at(f).PartnerA);
                dalej.append(R.at(f).PartnerB);
                dalej.append(R.at(f).Dzieci);
            }
            for (qsizetype i = dalej.size() - 1; i >= 0; --i)
                stos.append(dalej.at(i));
        }
    };
    const int32_t korzen = Model->Korzen();
    odwiedz(korzen < 0 ? 0 : korzen);
    for (int32_t i = 0; i < n; ++i)
        if (Widoczny.at(i) && Kolejnosc.at(i) < 0)
            Kolejnosc[i] = licznik++;
}

bool TKroDiagramLayout::Partnerzy(int32_t a, int32_t b) const
{
    const int32_t n = Model->LiczbaWezlow;
    if (a < 0 || b < 0 || a >= n || b >= n)
        return false;
    if (Model->Wezly.at(a).Pokolenie != Model->Wezly.at(b).Pokolenie)
        return false;
    for (int32_t f : Model->Wezly.at(a).Rodziny)
        if (WidocznaRodzina.at(f) && (Model->Rodziny.at(f).PartnerA == b || Model->Rodziny.at(f).PartnerB == b))
            return true;
    return false;
}

double TKroDiagramLayout::OdstepMiedzyBlokami(int32_t a, int32_t b) const
{
    for (int32_t ma : Bloki.at(a).Wezly) {
        const int32_t f = Model->Wezly.at(ma).RodzinaRodzicow;
        if (f < 0 || !WidocznaRodzina.at(f))
            continue;
        for (int32_t mb : Bloki.at(b).Wezly)
            if (Model->Wezly.at(mb).RodzinaRodzicow == f)
                return Opcje.OdstepRodzenstwa;
    }
    return Opcje.OdstepRodzin;
}

void TKroDiagramLayout::UlozPozycje(int32_t blok)
{
    const TIndeksy& w = Bloki.at(blok).Wezly;
    for (qsizetype k = 0; k < w.size(); ++k)
        PozycjaWBloku[w.at(k)] = double(k) * (SzerokoscRamkiMm + Opcje.OdstepPartnerow);
}

void TKroDiagramLayout::ZbudujBloki()
{
    const int32_t n = Model->LiczbaWezlow;
    const TWezlyDiagramu& W = Model->Wezly;
    const TRodzinyDiagramu& R = Model->Rodziny;
    BlokWezla = TIndeksy(n, -1);
    PozycjaWBloku = QList<double>(n, 0.0);
    Bloki.clear();
    for (int32_t s = 0; s < n; ++s) {
        if (!Widoczny.at(s) || BlokWezla.at(s) >= 0)
            continue;
        const int32_t nr = int32_t(Bloki.size());
        TIndeksy czlonkowie {s};
        BlokWezla[s] = nr;
        for (qsizetype i = 0; i < czlonkowie.size(); ++i) {
            const int32_t m = czlonkowie.at(i);
            for (int32_t f : W.at(m).Rodziny) {
                if (!WidocznaRodzina.at(f))
                    continue;
                for (int32_t p : {R.at(f).PartnerA, R.at(f).PartnerB})
                    if (p >= 0 && Widoczny.at(p) && BlokWezla.at(p) < 0 && W.at(p).Pokolenie == W.at(m).Pokolenie) {
                        BlokWezla[p] = nr;
                        czlonkowie.append(p);
                    }
            }
        }
        TIndeksy lancuch;
        TFlagi uzyty(czlonkowie.size(), false);
        while (lancuch.size() < czlonkowie.size()) {
            qsizetype wybor = -1;
            if (!lancuch.isEmpty())
                for (qsizetype i = 0; i < czlonkowie.size() && wybor < 0; ++i)
                    if (!uzyty.at(i) && Partnerzy(lancuch.last(), czlonkowie.at(i)))
                        wybor = i;
            if (wybor < 0)
                for (qsizetype i = 0; i < czlonkowie.size(); ++i)
                    if (!uzyty.at(i)
                        && (wybor < 0 || Kolejnosc.at(czlonkowie.at(i)) < Kolejnosc.at(czlonkowie.at(wybor))))
                        wybor = i;
            uzyty[wybor] = true;
            lancuch.append(czlonkowie.at(wybor));
        }
        if (lancuch.size() >= 3) {
            int32_t hub = -1;
            int najwiecej = 0;
            for (int32_t a : lancuch) {
                int ile = 0;
                for (int32_t b : lancuch)
                    ile += a != b && Partnerzy(a, b) ? 1 : 0;
                if (ile > najwiecej) {
                    najwiecej = ile;
                    hub = a;
                }
            }
            if (hub >= 0 && najwiecej == lancuch.size() - 1) {
                TIndeksy zebrani;
                for (int32_t f : W.at(hub).Rodziny) {
                    const int32_t p = R.at(f).PartnerA != hub ? R.at(f).PartnerA : R.at(f).PartnerB;
                    if (p >= 0 && p != hub && lancuch.contains(p) && !zebrani.contains(p))
                        zebrani.append(p);
                }
                if (zebrani.size() == lancuch.size() - 1) {
                    TIndeksy nowy {zebrani.first(), hub};
                    nowy.append(zebrani.mid(1));
                    lancuch = nowy;
                }
            }
        }
        TBlokUkladu b;
        b.Pokolenie = W.at(s).Pokolenie;
        b.Wezly = lancuch;
        b.Szerokosc = lancuch.size() * SzerokoscRamkiMm + (lancuch.size() - 1) * Opcje.OdstepPartnerow;
        b.X = 0;
        b.Kolejnosc = Kolejnosc.at(lancuch.first());
        for (int32_t m : lancuch)
            b.Kolejnosc = std::min(b.Kolejnosc, Kolejnosc.at(m));
        Bloki.append(b);
        UlozPozycje(nr);
    }
    LiczbaBlokow = int32_t(Bloki.size());
    Pokolenia = QList<TIndeksy>(Model->MaxPokolenie - Model->MinPokolenie + 1);
    // Blocks in index order, then a stable sort: a block goes after those
    // with an equal visit number.
    for (int32_t b = 0; b < LiczbaBlokow; ++b) {
        const int32_t r = WierszPokolenia(Bloki.at(b).Pokolenie);
        if (r >= 0 && r < Pokolenia.size())
            Pokolenia[r].append(b);
    }
    for (TIndeksy& wiersz : Pokolenia)
        std::stable_sort(wiersz.begin(), wiersz.end(),
            [this](int32_t a, int32_t b) { return Bloki.at(a).Kolejnosc < Bloki.at(b).Kolejnosc; });
}

// --- Family point and family axes ---

int32_t TKroDiagramLayout::BlokRodziny(int32_t rodzina) const
{
    const TRodzinaDiagramu& r = Model->Rodziny.at(rodzina);
    if (r.PartnerA >= 0 && Widoczny.at(r.PartnerA))
        return BlokWezla.at(r.PartnerA);
    if (r.PartnerB >= 0 && Widoczny.at(r.PartnerB))
        return BlokWezla.at(r.PartnerB);
    return -1;
}

double TKroDiagramLayout::OsRodzinyWBloku(int32_t rodzina) const
{
    const TRodzinaDiagramu& r = Model->Rodziny.at(rodzina);
    double s = 0;
    int n = 0;
    for (int32_t p : {r.PartnerA, r.PartnerB})
        if (p >= 0 && Widoczny.at(p)) {
            s += PozycjaWBloku.at(p) + SzerokoscRamkiMm / 2;
            ++n;
        }
    return n ? s / n : 0;
}

double TKroDiagramLayout::XRodziny(int32_t rodzina) const
{
    const TRodzinaDiagramu& r = Model->Rodziny.at(rodzina);
    double s = 0;
    int n = 0;
    for (int32_t p : {r.PartnerA, r.PartnerB})
        if (p >= 0 && Widoczny.at(p)) {
            s += XWezla(p) + SzerokoscRamkiMm / 2;
            ++n;
        }
    return n ? s / n : 0;
}

int32_t TKroDiagramLayout::WidoczneDzieci(int32_t rodzina, int32_t& ostatnie) const
{
    int32_t n = 0;
    ostatnie = -1;
    for (int32_t c : Model->Rodziny.at(rodzina).Dzieci)
        if (c >= 0 && Widoczny.at(c)) {
            ++n;
            ostatnie = c;
        }
    return n;
}

bool TKroDiagramLayout::PunktRodziny(int32_t rodzina, double& x, double& y) const
{
    const TRodzinaDiagramu& r = Model->Rodziny.at(rodzina);
    int32_t p[2];
    int n = 0;
    for (int32_t q : {r.PartnerA, r.PartnerB})
        if (q >= 0 && Widoczny.at(q))
            p[n++] = q;
    if (n == 0)
        return false;
    const double y0 = YPokolenia(Model->Wezly.at(p[0]).Pokolenie);
    if (n == 1) {
        x = XWezla(p[0]) + SzerokoscRamkiMm / 2;
        y = y0 + WysokoscRamki;
        return true;
    }
    double x1 = XWezla(p[0]);
    double x2 = XWezla(p[1]);
    if (x1 > x2)
        std::swap(x1, x2);
    if (x2 - x1 <= 1.6 * Opcje.OdstepPartnerow + SzerokoscRamkiMm) {
        x = (x1 + SzerokoscRamkiMm + x2) / 2;
        y = y0 + WysokoscRamki / 2;
        return true;
    }
    double a = 0, b = 0;
    ZejsciaRodziny(rodzina, a, b);
    x = (x1 + a + x2 + b + SzerokoscRamkiMm) / 2;
    y = YToruPary(rodzina);
    return true;
}

// --- General placement and tree insertion ---

struct TKroDiagramLayout::TPraca {
    TKroDiagramLayout& L;
    int32_t nb;
    int32_t wierszy;
    TIndeksy rodzinaZawieszenia, kotwica, rodzic;
    QList<TIndeksy> dzieci;
    TFlagi umieszczony;
    // Row occupancy: left edges, right edges, blocks, sorted by left edge,
    // and the required gap between each block and the one before it.
    QList<TWiersz<double>> lewe, prawe, odstepy;
    QList<TWiersz<int32_t>> bloki;
    // While a tree's blocks go into the rows (WstawDrzewo's ZajmijBlok),
    // each row's lists (and its sibling counts, while those are current)
    // hold one gap, opened at the first of the tree's blocks in that row as
    // wide as the tree has blocks there and filled block by block: a row's
    // tail is moved once per tree and row rather than once per block (the
    // blocks of a tree mostly land side by side, each where the one before
    // it ends; elsewhere the gap moves there first). Position i of a row
    // is stored at i before the gap and at i + its width from it on. Every
    // gap is closed before anything else reads the rows.
    std::vector<qsizetype> lukaOd, lukaDl;
    std::vector<char> lukaZasiegu; // the sibling counts hold the row's gap
    std::vector<int32_t> doWstawienia; // the tree's blocks still to go into each row
    std::vector<int32_t> wierszeZLuka; // the rows whose gap may be open
    qint64 otwarteLuki = 0; // for the checks
    bool uporzadkowanyPrzed = false; // for the checks
    // Rows whose left and right edges both strictly grow along the list (as
    // the insertion keeps them): there the block at a position, the
    // conflicting blocks and the insertion point are found by bisection.
    // A row that ever loses the order is scanned whole from then on.
    std::vector<char> uporzadkowany;
    // Per row, for the sibling-split test: for each gap k (before position
    // k) the number of hanging families with blocks on both sides of it;
    // kept up to date as blocks come and go in an ordered row, built anew
    // for a row that lost the order. The placed blocks of each hanging
    // family, for finding its ends in a row.
    std::vector<TWiersz<int32_t>> zasieg;
    std::vector<char> zasiegAktualny;
    // Per row, for turning away stretches of positions at once: over the
    // positions k (1 <= k < n) outside sibling groups, the widest gap
    // lw[k] - pw[k - 1], and the least pw[k - 1] + family gap - block k's
    // centre and block k - 1's centre + family gap - lw[k]; kept for each
    // kKawalekPrzerw positions and made again, as far as read, from
    // przerwyOd (the first position whose gaps or sibling counts may have
    // changed) on.
    struct TPrzerwy {
        double Najszersza = -kPusty;
        double Alfa = kPusty;
        double Beta = kPusty;
        void Dodaj(const TPrzerwy& p)
        {
            Najszersza = std::max(Najszersza, p.Najszersza);
            Alfa = std::min(Alfa, p.Alfa);
            Beta = std::min(Beta, p.Beta);
        }
    };
    static constexpr qsizetype kKawalekPrzerw = 64;
    std::vector<std::vector<TPrzerwy>> przerwy;
    std::vector<qsizetype> przerwyOd;
    TIndeksy ostatniaPozycja;
    std::vector<TIndeksy> blokiRodziny;
    // Per row, for the lower bound of a push cascade: q(j) the sum of the
    // spare room (the gap beyond the required one, never below 0) of the
    // gaps before blocks 1 .. j, qq(j) the sum of q(0 .. j - 1), and the
    // largest magnitude of the row's numbers (never below the magnitudes of
    // the row's present numbers); made again from the first position that
    // changed, the sums before it standing as they were. The two kept side
    // by side, luz[2j] = q(j - 1) and luz[2j + 1] = qq(j) (j = 0 .. n), so
    // that the reads a cascade makes at its start and at its end, q(k - 1)
    // with qq(k) and q(j0 - 1) with qq(j0), load one cache line each.
    std::vector<std::vector<double>> luz;
    // The same spare room in whole units of kJednostkaLuzu (so its sums are
    // exact and a cascade's sum follows without the rounding of a long
    // row): luzC[j] the units of the gaps before blocks 1 .. j, luzyC[j]
    // the sum of luzC[0 .. j - 1], ujemneC[j] the units by which the gaps
    // before blocks 1 .. j fall short of their required width.
    std::vector<std::vector<int64_t>> luzC, ujemneC;
    std::vector<std::vector<__int128>> luzyC;
    std::vector<double> skalaWiersza;
    std::vector<qsizetype> luzOd; // the first position whose sums are stale
    std::vector<qsizetype> luzCOd; // the same for the whole-unit sums
    // For the checks: per row, its changes counted, and its sums made again
    // from the front at some count.
    struct TWzorLuzu {
        qint64 Wersja = 0;
        qint64 WersjaWzorca = -1;
        std::vector<double> Q, QQ;
        std::vector<int64_t> QC, UC;
        std::vector<__int128> QQC;
    };
    std::vector<TWzorLuzu> wzorLuzu;
    // Per row, the last answers of the searches in an ordered row, where
    // the next search starts: the places asked about come along the row.
    mutable std::vector<qsizetype> ostatniaKolizjaOd, ostatniaKolizjaDo;
    // Per row, the three guesses of Pozycja (its own and one for each end
    // of the interval bounds' range): the centre asked about last with
    // each, its answer and the row's change count then. A search starts
    // from the answer for the nearest of the three centres; the same
    // centre asked again before the row changed has the same position,
    // taken over without a search.
    struct TZgadniete {
        double Srodek[3] = {kPusty, kPusty, kPusty};
        qsizetype Pozycja[3] = {0, 0, 0};
        qint64 Wersja[3] = {-1, -1, -1};
    };
    enum TZgadywanie { kzWlasne, kzOd, kzDo };
    mutable std::vector<TZgadniete> zgadniete;
    // Per row, its changes counted: every change of its edges (or of its
    // sibling counts) marks its gap summaries stale.
    std::vector<qint64> wersjaWiersza;
    std::vector<qsizetype> koniecKaskadyL, koniecKaskadyP; // for SumyKaskad in DolnaKaraWiersza
    std::vector<qsizetype> koniecDalekiL, koniecDalekiP; // for the cascades searched from their start
    double najwezszyBlok = kPusty; // the smallest width of a block
    // The current insertion.
    QList<double> TL, TR;
    std::vector<double> dolneWierszy; // per row, the lower bound of the candidate being scored
    int32_t wierszProby = -1; // the row tried first on the next candidate
    int czekajRozdzielonych = 0, zwlokaRozdzielonych = 1; // for the gap scan's same-position bound
    int32_t wierszPrzedzialu = -1; // the same for the next run of candidates
    // The best candidate so far: S, its cost within najlepszyBlad of
    // najlepszySzacunek (exact when the error is 0), and najlepszyKoszt, the
    // upper end, against which every bound turns candidates away.
    double najlepszyKoszt = kPusty;
    double najlepszySzacunek = kPusty;
    double najlepszyBlad = 0;
    double S = 0;
    double P = 0;

    explicit TPraca(TKroDiagramLayout& l)
        : L(l)
        , nb(l.LiczbaBlokow)
        , wierszy(int32_t(l.Pokolenia.size()))
    {
        rodzinaZawieszenia = TIndeksy(nb, -1);
        kotwica = TIndeksy(nb, -1);
        rodzic = TIndeksy(nb, -1);
        dzieci = QList<TIndeksy>(nb);
        umieszczony = TFlagi(nb, false);
        lewe = QList<TWiersz<double>>(wierszy);
        prawe = QList<TWiersz<double>>(wierszy);
        odstepy = QList<TWiersz<double>>(wierszy);
        bloki = QList<TWiersz<int32_t>>(wierszy);
        lukaOd = std::vector<qsizetype>(size_t(wierszy), 0);
        lukaDl = std::vector<qsizetype>(size_t(wierszy), 0);
        lukaZasiegu = std::vector<char>(size_t(wierszy), 0);
        doWstawienia = std::vector<int32_t>(size_t(wierszy), 0);
        uporzadkowany = std::vector<char>(size_t(wierszy), 1);
        zasieg = std::vector<TWiersz<int32_t>>(size_t(wierszy));
        zasiegAktualny = std::vector<char>(size_t(wierszy), 0);
        przerwy = std::vector<std::vector<TPrzerwy>>(size_t(wierszy));
        przerwyOd = std::vector<qsizetype>(size_t(wierszy), 0);
        luz = std::vector<std::vector<double>>(size_t(wierszy));
        luzC = std::vector<std::vector<int64_t>>(size_t(wierszy));
        ujemneC = std::vector<std::vector<int64_t>>(size_t(wierszy));
        luzyC = std::vector<std::vector<__int128>>(size_t(wierszy));
        skalaWiersza = std::vector<double>(size_t(wierszy), 0.0);
        luzOd = std::vector<qsizetype>(size_t(wierszy), 0);
        luzCOd = std::vector<qsizetype>(size_t(wierszy), 0);
        if (l.SprawdzajLuz)
            wzorLuzu = std::vector<TWzorLuzu>(size_t(wierszy));
        dolneWierszy = std::vector<double>(size_t(wierszy), 0.0);
        for (auto* w : {&ostatniaKolizjaOd, &ostatniaKolizjaDo})
            *w = std::vector<qsizetype>(size_t(wierszy), 0);
        koniecKaskadyL = std::vector<qsizetype>(size_t(wierszy), 0);
        koniecKaskadyP = std::vector<qsizetype>(size_t(wierszy), 0);
        koniecDalekiL = std::vector<qsizetype>(size_t(wierszy), 0);
        koniecDalekiP = std::vector<qsizetype>(size_t(wierszy), 0);
        zgadniete = std::vector<TZgadniete>(size_t(wierszy));
        wersjaWiersza = std::vector<qint64>(size_t(wierszy), 0);
        ostatniaPozycja = TIndeksy(l.Model->LiczbaRodzin, -1);
        blokiRodziny = std::vector<TIndeksy>(size_t(l.Model->LiczbaRodzin));
        for (int32_t b = 0; b < nb; ++b) {
            kotwica[b] = l.Bloki.at(b).Wezly.first();
            najwezszyBlok = std::min(najwezszyBlok, l.Bloki.at(b).Szerokosc);
        }
    }

    int32_t Wiersz(int32_t b) const { return L.WierszPokolenia(L.Bloki.at(b).Pokolenie); }

    void Przesun(int32_t b, double dx)
    {
        TIndeksy stos {b};
        while (!stos.isEmpty()) {
            const int32_t x = stos.takeLast();
            L.Bloki[x].X += dx;
            stos.append(dzieci.at(x));
        }
    }

    TIndeksy BlokiDrzewa(int32_t b) const
    {
        TIndeksy wynik;
        TIndeksy stos {b};
        while (!stos.isEmpty()) {
            const int32_t x = stos.takeLast();
            wynik.append(x);
            for (qsizetype i = dzieci.at(x).size() - 1; i >= 0; --i)
                stos.append(dzieci.at(x).at(i));
        }
        return wynik;
    }

    double SrodekKotwicy(int32_t b) const
    {
        return L.Bloki.at(b).X + L.PozycjaWBloku.at(kotwica.at(b)) + L.SzerokoscRamkiMm / 2;
    }

    void Uloz(int32_t b, QList<double>& Lc, QList<double>& Rc)
    {
        Lc = QList<double>(wierszy, kPusty);
        Rc = QList<double>(wierszy, -kPusty);
        L.Bloki[b].X = 0;
        if (!dzieci.at(b).isEmpty()) {
            QList<double> Ld, Rd;
            for (qsizetype i = 0; i < dzieci.at(b).size(); ++i) {
                const int32_t c = dzieci.at(b).at(i);
                Uloz(c, Ld, Rd);
                double shift = 0;
                if (i > 0) {
                    const int32_t poprzedni = dzieci.at(b).at(i - 1);
                    bool jest = false;
                    for (int32_t r = 0; r < wierszy; ++r) {
                        if (!(Rc.at(r) > -kPusty && Ld.at(r) < kPusty))
                            continue;
                        const double g = r == Wiersz(c) && rodzinaZawieszenia.at(c) == rodzinaZawieszenia.at(poprzedni)
                            ? L.Opcje.OdstepRodzenstwa
                            : L.Opcje.OdstepRodzin;
                        const double v = Rc.at(r) + g - Ld.at(r);
                        shift = jest ? std::max(shift, v) : v;
                        jest = true;
                    }
                    if (!jest)
                        shift = 0;
                }
                Przesun(c, shift);
                for (int32_t r = 0; r < wierszy; ++r)
                    if (Ld.at(r) < kPusty) {
                        Lc[r] = std::min(Lc.at(r), Ld.at(r) + shift);
                        Rc[r] = std::max(Rc.at(r), Rd.at(r) + shift);
                    }
            }
            double lo = kPusty, hi = -kPusty, s = 0;
            TIndeksy rodziny;
            for (int32_t c : dzieci.at(b)) {
                lo = std::min(lo, SrodekKotwicy(c));
                hi = std::max(hi, SrodekKotwicy(c));
                const int32_t f = rodzinaZawieszenia.at(c);
                if (f >= 0 && !rodziny.contains(f)) {
                    rodziny.append(f);
                    s += L.OsRodzinyWBloku(f);
                }
            }
            L.Bloki[b].X = (lo + hi) / 2 - s / std::max<qsizetype>(rodziny.size(), 1);
        }
        const int32_t r = Wiersz(b);
        Lc[r] = std::min(Lc.at(r), L.Bloki.at(b).X);
        Rc[r] = std::max(Rc.at(r), L.Bloki.at(b).X + L.Bloki.at(b).Szerokosc);
    }

    // The connection terms of a tree: parents placed elsewhere and children
    // placed elsewhere. With odniesienia given, the blocks that the terms
    // would refer to once placed are only collected instead (placed or
    // not), for the bookkeeping of which trees are connected.
    bool CelDrzewa(const TIndeksy& drzewo, double& cel, TIndeksy* odniesienia = nullptr) const
    {
        double suma = 0;
        int ile = 0;
        const TWezlyDiagramu& W = L.Model->Wezly;
        const TRodzinyDiagramu& R = L.Model->Rodziny;
        for (int32_t B : drzewo) {
            const double xb = L.Bloki.at(B).X;
            for (int32_t m : L.Bloki.at(B).Wezly) {
                const int32_t f = W.at(m).RodzinaRodzicow;
                if (f >= 0 && L.WidocznaRodzina.at(f) && f != rodzinaZawieszenia.at(B)) {
                    const int32_t pb = L.BlokRodziny(f);
                    double x, y;
                    if (odniesienia) {
                        if (pb >= 0 && L.PunktRodziny(f, x, y))
                            odniesienia->append(pb);
                    } else if (pb >= 0 && umieszczony.at(pb) && L.PunktRodziny(f, x, y)) {
                        suma += x - (xb + L.PozycjaWBloku.at(m) + L.SzerokoscRamkiMm / 2);
                        ++ile;
                    }
                }
                for (int32_t g : W.at(m).Rodziny) {
                    if (!L.WidocznaRodzina.at(g))
                        continue;
                    for (int32_t c : R.at(g).Dzieci) {
                        if (c < 0 || !L.Widoczny.at(c))
                            continue;
                        const int32_t cb = L.BlokWezla.at(c);
                        if (cb < 0 || rodzinaZawieszenia.at(cb) == g)
                            continue;
                        if (odniesienia) {
                            odniesienia->append(cb);
                            continue;
                        }
                        if (!umieszczony.at(cb))
                            continue;
                        suma += (L.Bloki.at(cb).X + L.PozycjaWBloku.at(c) + L.SzerokoscRamkiMm / 2)
                            - (L.OsRodzinyWBloku(g) + xb);
                        ++ile;
                    }
                }
            }
        }
        cel = ile ? suma / ile : 0;
        return ile > 0;
    }

    void ObliczZasieg(const TIndeksy& drzewo)
    {
        TL = QList<double>(wierszy, kPusty);
        TR = QList<double>(wierszy, -kPusty);
        for (int32_t b : drzewo) {
            const int32_t r = Wiersz(b);
            TL[r] = std::min(TL.at(r), L.Bloki.at(b).X);
            TR[r] = std::max(TR.at(r), L.Bloki.at(b).X + L.Bloki.at(b).Szerokosc);
        }
    }

    // Checks the order of the edges between positions od - 1 and do_ + 1
    // (through the row's gap, where it is open).
    void SprawdzPorzadek(int32_t r, qsizetype od, qsizetype do_)
    {
        const TWiersz<double>& lw = lewe.at(r);
        const TWiersz<double>& pw = prawe.at(r);
        const qsizetype n = DlugoscWiersza(r);
        for (qsizetype i = std::max<qsizetype>(od, 1); i <= do_ + 1 && i < n; ++i) {
            const qsizetype m0 = Miejsce(r, i - 1), m1 = Miejsce(r, i);
            if (!(lw.at(m0) < lw.at(m1) && pw.at(m0) < pw.at(m1))) {
                uporzadkowany[size_t(r)] = 0;
                return;
            }
        }
    }

    // The position of placed block b in row r, found by bisection on its
    // left edge in an ordered row; -1 where that fails.
    qsizetype PozycjaBloku(int32_t r, int32_t b) const
    {
        if (!uporzadkowany.at(size_t(r)))
            return -1;
        const qsizetype k = DolnaGranica(r, L.Bloki.at(b).X);
        return k < DlugoscWiersza(r) && bloki.at(r).at(Miejsce(r, k)) == b ? k : -1;
    }

    // The first and last position in row r of the placed blocks of family
    // f other than block pomin; false when one cannot be found.
    bool KonceRodziny(int32_t r, int32_t f, int32_t pomin, qsizetype& pierwsza, qsizetype& ostatnia) const
    {
        pierwsza = -1;
        ostatnia = -1;
        for (int32_t c : blokiRodziny.at(size_t(f))) {
            if (c == pomin || Wiersz(c) != r)
                continue;
            const qsizetype k = PozycjaBloku(r, c);
            if (k < 0)
                return false;
            pierwsza = pierwsza < 0 ? k : std::min(pierwsza, k);
            ostatnia = std::max(ostatnia, k);
        }
        return true;
    }

    void ZmienionePrzerwy(int32_t r, qsizetype od)
    {
        przerwyOd[size_t(r)] = std::min(przerwyOd.at(size_t(r)), od);
        ++wersjaWiersza[size_t(r)];
    }

    void DodajDoZasiegu(int32_t r, qsizetype od, qsizetype do_, int32_t ile)
    {
        ZmienionePrzerwy(r, od);
        if (L.SprawdzajWiersze)
            dodaneDoZasiegu.emplace_back(od, do_, ile);
        TWiersz<int32_t>& z = zasieg[size_t(r)];
        if (lukaZasiegu.at(size_t(r))) {
            for (qsizetype g = od; g <= do_; ++g)
                z[size_t(Miejsce(r, g))] += ile;
            return;
        }
        for (qsizetype g = od; g <= do_; ++g)
            z[size_t(g)] += ile;
    }

    // Block b has just been inserted at position k of row r: every family
    // around the old gap k now has blocks around both new gaps, and b's own
    // family reaches k.
    void ZasiegPoWstawieniu(int32_t r, qsizetype k, int32_t b)
    {
        if (!zasiegAktualny.at(size_t(r)))
            return;
        TWiersz<int32_t>& z = zasieg[size_t(r)];
        const int32_t f = rodzinaZawieszenia.at(b);
        qsizetype pierwsza = -1, ostatnia = -1;
        if (f >= 0 && !KonceRodziny(r, f, b, pierwsza, ostatnia)) {
            zasiegAktualny[size_t(r)] = 0;
            lukaZasiegu[size_t(r)] = 0; // made again whole when next read
            return;
        }
        if (lukaZasiegu.at(size_t(r))) {
            // The block has just filled the row's gap at k, which now
            // begins at k + 1; the counts still hold it at k, one wider:
            // gap k's count, stored after it, is copied before it.
            const qsizetype g = lukaOd.at(size_t(r));
            z[size_t(g - 1)] = z.at(size_t(g + lukaDl.at(size_t(r))));
        } else
            z.insert(k, z.at(k));
        if (pierwsza < 0)
            return;
        if (k < pierwsza)
            DodajDoZasiegu(r, k + 1, pierwsza, 1);
        else if (k > ostatnia)
            DodajDoZasiegu(r, ostatnia + 1, k, 1);
    }

    // Block b at position i of row r is about to be removed: its family's
    // reach shrinks to its other blocks, and the two gaps around b, alike
    // for every other family, become one.
    void ZasiegPrzedUsunieciem(int32_t r, qsizetype i, int32_t b)
    {
        if (!zasiegAktualny.at(size_t(r)))
            return;
        const int32_t f = rodzinaZawieszenia.at(b);
        if (f >= 0) {
            qsizetype pierwsza = -1, ostatnia = -1;
            if (!KonceRodziny(r, f, b, pierwsza, ostatnia)) {
                zasiegAktualny[size_t(r)] = 0;
                return;
            }
            if (pierwsza >= 0) {
                DodajDoZasiegu(r, std::min(pierwsza, i) + 1, std::max(ostatnia, i), -1);
                DodajDoZasiegu(r, pierwsza + 1, ostatnia, 1);
            }
        }
        TWiersz<int32_t>& z = zasieg[size_t(r)];
        z.removeAt(i + 1);
    }

    void ZmienionyLuz(int32_t r, qsizetype od)
    {
        luzOd[size_t(r)] = std::min(luzOd.at(size_t(r)), od);
        luzCOd[size_t(r)] = std::min(luzCOd.at(size_t(r)), od);
        ZmienionePrzerwy(r, od);
        if (L.SprawdzajLuz)
            ++wzorLuzu[size_t(r)].Wersja;
    }

    // The sums of row r brought up to date as far as position j at least
    // (a stretch more, so that the searches along the row rarely come back
    // for more), computed in the same order as from the front, so the same
    // numbers: a change near the front of a long row costs only what the
    // searches after it read.
    static constexpr qsizetype kKawalekLuzu = 512;

    // The sums of row r sized to the row (their values still stale from
    // luzOd on), so that pointers to them hold until the row changes.
    void RozmiarLuzu(int32_t r)
    {
        const size_t n = size_t(lewe.at(r).size());
        if (luz[size_t(r)].size() != 2 * (n + 1))
            luz[size_t(r)].resize(2 * (n + 1), 0.0);
    }

    void Luz(int32_t r, qsizetype j)
    {
        const qsizetype n = lewe.at(r).size();
        RozmiarLuzu(r);
        const qsizetype od = std::min(luzOd.at(size_t(r)), n);
        const qsizetype doPoz = std::min(n, std::max(j + 1, od + kKawalekLuzu));
        if (od >= doPoz)
            return;
        const double* lw = lewe.at(r).constData();
        const double* pw = prawe.at(r).constData();
        const double* ow = odstepy.at(r).constData();
        // e[2i] = q(i - 1), e[2i + 1] = qq(i).
        double* e = luz[size_t(r)].data();
        if (od == 0)
            e[0] = e[1] = 0;
        // q(i) = q(i - 1) + the spare room before block i (q(0) = 0), and
        // qq(i + 1) = qq(i) + q(i), the running values kept at hand.
        double suma = od > 0 ? e[2 * od] : 0.0;
        double sumaSum = e[2 * od + 1];
        for (qsizetype i = od; i < doPoz; ++i) {
            if (i > 0)
                suma = suma + NieUjemne(lw[i] - pw[i - 1] - ow[i]);
            sumaSum = sumaSum + suma;
            e[2 * i + 2] = suma;
            e[2 * i + 3] = sumaSum;
        }
        luzOd[size_t(r)] = doPoz;
    }

    // The sums of a row read one at a time: in mm q and qq, in whole
    // units qc, uc and qqc.
    enum TRodzajSumy { ksLuz, ksLuzy, ksLuzC, ksUjemneC, ksLuzyC };

    // Readers of the sums of row r that bring them up to date as needed:
    // q, qc and uc at positions 0 .. n - 1, qq and qqc at 0 .. n, position j
    // stored at Sumy[Krok * j]. Valid while the row stays as it is.
    template <TRodzajSumy Rodzaj, class T, qsizetype Krok = 1>
    struct TCzytnikSum {
        TPraca* Praca;
        int32_t r;
        const T* Sumy;
        const qsizetype* Od;
        bool Sprawdzaj;
        [[gnu::always_inline]] T operator()(qsizetype j) const
        {
            constexpr bool sumySum = Rodzaj == ksLuzy || Rodzaj == ksLuzyC;
            if (j >= *Od + sumySum) [[unlikely]] {
                if constexpr (Rodzaj == ksLuz || Rodzaj == ksLuzy)
                    Praca->Luz(r, j - sumySum);
                else
                    Praca->LuzC(r, j - sumySum);
            }
            if (Sprawdzaj) [[unlikely]]
                Praca->SprawdzSume(r, j, Rodzaj, Sumy[Krok * j]);
            return Sumy[Krok * j];
        }
        // Whether position j is up to date, so read without making the
        // sums again.
        bool Aktualne(qsizetype j) const { return j < *Od + (Rodzaj == ksLuzy || Rodzaj == ksLuzyC); }
        // Where the row's last cascade to the right (prawy) or left that
        // stopped far from its start and short of the row's end stopped.
        qsizetype* DalekiKoniec(bool prawy) const
        {
            return &(prawy ? Praca->koniecDalekiP : Praca->koniecDalekiL)[size_t(r)];
        }
        // For the checks: the end wynik of a cascade, the first position
        // of [od, do_) where prawda turns false, against a plain bisection;
        // kraniec is the end of the range the cascade heads for.
        template <class TWarunek>
        void SprawdzKoniec(qsizetype od, qsizetype do_, qsizetype wynik, qsizetype kraniec, TWarunek prawda) const
        {
            TKroDiagramLayout& l = Praca->L;
            if (!l.SprawdzajKonce) [[likely]]
                return;
            // The plain bisection over the whole range, for comparison.
            const auto pozycje = std::views::iota(od, do_);
            const qsizetype lo = od + (std::ranges::partition_point(pozycje, prawda) - pozycje.begin());
            ++l.LiczbaSprawdzonychKoncow;
            if (wynik == kraniec)
                ++l.LiczbaKoncowNaKrancu;
            if (lo != wynik)
                ++l.LiczbaZlychKoncow;
        }
    };
    auto LuzWiersza(int32_t r)
    {
        RozmiarLuzu(r);
        return TCzytnikSum<ksLuz, double, 2> {this, r, luz[size_t(r)].data() + 2, &luzOd[size_t(r)], L.SprawdzajLuz};
    }
    auto LuzyWiersza(int32_t r)
    {
        RozmiarLuzu(r);
        return TCzytnikSum<ksLuzy, double, 2> {this, r, luz[size_t(r)].data() + 1, &luzOd[size_t(r)], L.SprawdzajLuz};
    }
    template <TRodzajSumy Rodzaj>
    auto LuzCWiersza(int32_t r)
    {
        RozmiarLuzuC(r);
        if constexpr (Rodzaj == ksLuzyC)
            return TCzytnikSum<Rodzaj, __int128> {this, r, luzyC[size_t(r)].data(), &luzCOd[size_t(r)], L.SprawdzajLuz};
        else
            return TCzytnikSum<Rodzaj, int64_t> {this, r,
                (Rodzaj == ksLuzC ? luzC : ujemneC)[size_t(r)].data(), &luzCOd[size_t(r)], L.SprawdzajLuz};
    }

    // For the checks: a read of row r's sum of the given kind at position j
    // against the sums made again from the front of the row, in the same
    // order, so the same numbers.
    template <class T>
    [[gnu::noinline]] void SprawdzSume(int32_t r, qsizetype j, TRodzajSumy rodzaj, T v)
    {
        TWzorLuzu& w = wzorLuzu[size_t(r)];
        const qsizetype n = lewe.at(r).size();
        if (w.WersjaWzorca != w.Wersja || qsizetype(w.Q.size()) != n) {
            const double* lw = lewe.at(r).constData();
            const double* pw = prawe.at(r).constData();
            const double* ow = odstepy.at(r).constData();
            w.Q.assign(size_t(n), 0.0);
            w.QQ.assign(size_t(n + 1), 0.0);
            w.QC.assign(size_t(n), 0);
            w.UC.assign(size_t(n), 0);
            w.QQC.assign(size_t(n + 1), 0);
            double q = 0, qq = 0;
            int64_t qc = 0, uc = 0;
            __int128 qqc = 0;
            for (qsizetype i = 0; i < n; ++i) {
                if (i > 0) {
                    const double wolne = lw[i] - pw[i - 1] - ow[i];
                    q = q + std::max(0.0, wolne);
                    qc = std::min(kNasycenie, qc + WJednostkach(std::max(0.0, wolne)));
                    uc = std::min(kNasycenie, uc + WJednostkach(std::max(0.0, -wolne)));
                }
                w.Q[size_t(i)] = q;
                w.QC[size_t(i)] = qc;
                w.UC[size_t(i)] = uc;
                qq = qq + q;
                qqc += qc;
                w.QQ[size_t(i) + 1] = qq;
                w.QQC[size_t(i) + 1] = qqc;
            }
            w.WersjaWzorca = w.Wersja;
        }
        ++L.LiczbaSprawdzonychLuzow;
        bool zgodna;
        if constexpr (std::is_same_v<T, double>)
            zgodna = v == (rodzaj == ksLuz ? w.Q : w.QQ).at(size_t(j));
        else if constexpr (std::is_same_v<T, int64_t>)
            zgodna = v == (rodzaj == ksLuzC ? w.QC : w.UC).at(size_t(j));
        else
            zgodna = v == w.QQC.at(size_t(j));
        if (!zgodna)
            ++L.LiczbaNiezgodnychLuzow;
    }

    // The largest magnitude of row r's numbers kept up as they change (it
    // only grows, so the margins built on it only widen); the edges and
    // gaps change only in ZajmijBlok, UsunDrzewo and KaraWiersza's push.
    void Skala(int32_t r, double v)
    {
        skalaWiersza[size_t(r)] = std::max(skalaWiersza.at(size_t(r)), std::abs(v));
    }

    // The whole-unit sums of row r, the same way apart from the others
    // since only the full scoring asks for them.
    void RozmiarLuzuC(int32_t r)
    {
        const size_t n = size_t(lewe.at(r).size());
        if (luzC[size_t(r)].size() != n) {
            luzC[size_t(r)].resize(n, 0);
            ujemneC[size_t(r)].resize(n, 0);
            luzyC[size_t(r)].resize(n + 1, 0);
        }
    }

    void LuzC(int32_t r, qsizetype j)
    {
        const qsizetype n = lewe.at(r).size();
        RozmiarLuzuC(r);
        const qsizetype od = std::min(luzCOd.at(size_t(r)), n);
        const qsizetype doPoz = std::min(n, std::max(j + 1, od + kKawalekLuzu));
        if (od >= doPoz)
            return;
        const double* lw = lewe.at(r).constData();
        const double* pw = prawe.at(r).constData();
        const double* ow = odstepy.at(r).constData();
        int64_t* qc = luzC[size_t(r)].data();
        int64_t* uc = ujemneC[size_t(r)].data();
        __int128* qqc = luzyC[size_t(r)].data();
        if (od == 0)
            qqc[0] = 0;
        int64_t suma = od > 0 ? qc[od - 1] : 0;
        int64_t ujemne = od > 0 ? uc[od - 1] : 0;
        __int128 sumaSum = qqc[od];
        for (qsizetype i = od; i < doPoz; ++i) {
            if (i > 0) {
                const double wolne = lw[i] - pw[i - 1] - ow[i];
                suma = std::min(kNasycenie, suma + WJednostkachNieujemnych(wolne));
                ujemne = std::min(kNasycenie, ujemne + WJednostkachNieujemnych(-wolne));
            }
            qc[i] = suma;
            uc[i] = ujemne;
            sumaSum += suma;
            qqc[i + 1] = sumaSum;
        }
        luzCOd[size_t(r)] = doPoz;
    }

    bool RozdzielaRodzenstwo(int32_t r, qsizetype k)
    {
        const TWiersz<int32_t>& bw = bloki.at(r);
        const qsizetype n = bw.size();
        if (k <= 0 || k >= n)
            return false;
        TWiersz<int32_t>& z = zasieg[size_t(r)];
        if (!zasiegAktualny.at(size_t(r))) {
            // Each family counted on the gaps between its first and last
            // block: +1 after the first, -1 after the last, then summed.
            for (qsizetype i = 0; i < n; ++i) {
                const int32_t f = rodzinaZawieszenia.at(bw.at(i));
                if (f >= 0)
                    ostatniaPozycja[f] = int32_t(i);
            }
            z.assign(size_t(n) + 1, 0);
            for (qsizetype i = 0; i < n; ++i) {
                const int32_t f = rodzinaZawieszenia.at(bw.at(i));
                if (f < 0 || ostatniaPozycja.at(f) < 0)
                    continue;
                if (ostatniaPozycja.at(f) > i) {
                    ++z[size_t(i) + 1];
                    --z[size_t(ostatniaPozycja.at(f)) + 1];
                }
                ostatniaPozycja[f] = -1;
            }
            for (qsizetype g = 1; g <= n; ++g)
                z[size_t(g)] += z.at(size_t(g) - 1);
            zasiegAktualny[size_t(r)] = 1;
            ZmienionePrzerwy(r, 0);
        }
        return z.at(size_t(k)) > 0;
    }

    // The gaps of row r at positions od .. do_ (1 <= od, do_ < n), read one
    // by one; the sibling counts must be current.
    TPrzerwy PrzerwyPozycji(int32_t r, qsizetype od, qsizetype do_) const
    {
        const double* lw = lewe.at(r).constData();
        const double* pw = prawe.at(r).constData();
        const int32_t* z = zasieg[size_t(r)].data();
        const double odstep = L.Opcje.OdstepRodzin;
        TPrzerwy p;
        for (qsizetype k = od; k <= do_; ++k) {
            if (z[k] > 0)
                continue;
            p.Najszersza = std::max(p.Najszersza, lw[k] - pw[k - 1]);
            p.Alfa = std::min(p.Alfa, pw[k - 1] + odstep - (lw[k] + pw[k]) / 2);
            p.Beta = std::min(p.Beta, (lw[k - 1] + pw[k - 1]) / 2 + odstep - lw[k]);
        }
        return p;
    }

    // The same for positions c1 .. c2 (1 <= c1 <= c2 < n) of an ordered
    // row: the whole stretches from their summaries, made again as far as
    // needed, the ends position by position (the same numbers either way).
    TPrzerwy PrzerwyStrefy(int32_t r, qsizetype c1, qsizetype c2)
    {
        if (!zasiegAktualny[size_t(r)])
            RozdzielaRodzenstwo(r, c1); // brings the sibling counts up to date
        const qsizetype n = lewe.at(r).size();
        const qsizetype f = (c1 + kKawalekPrzerw - 1) / kKawalekPrzerw; // the first whole stretch
        const qsizetype e = (c2 + 1) / kKawalekPrzerw; // one past the last whole stretch
        if (f >= e)
            return PrzerwyPozycji(r, c1, c2);
        std::vector<TPrzerwy>& m = przerwy[size_t(r)];
        const size_t kawalkow = size_t((n + kKawalekPrzerw - 1) / kKawalekPrzerw);
        if (m.size() != kawalkow)
            m.resize(kawalkow);
        qsizetype& od = przerwyOd[size_t(r)];
        for (qsizetype c = od / kKawalekPrzerw; c < e; ++c)
            m[size_t(c)] = PrzerwyPozycji(
                r, std::max<qsizetype>(1, c * kKawalekPrzerw), std::min(n - 1, (c + 1) * kKawalekPrzerw - 1));
        od = std::max(od, e * kKawalekPrzerw);
        TPrzerwy p = PrzerwyPozycji(r, c1, f * kKawalekPrzerw - 1);
        for (qsizetype c = f; c < e; ++c)
            p.Dodaj(m[size_t(c)]);
        p.Dodaj(PrzerwyPozycji(r, e * kKawalekPrzerw, c2));
        if (L.SprawdzajPrzerwy) {
            const TPrzerwy wprost = PrzerwyPozycji(r, c1, c2);
            if (!(wprost.Najszersza == p.Najszersza && wprost.Alfa == p.Alfa && wprost.Beta == p.Beta))
                ++L.LiczbaNiezgodnychPrzerw;
        }
        return p;
    }

    // The row penalty; while scoring (no push) it gives up with kPusty as
    // soon as the candidate's cost so far plus the part of the penalty
    // already certain exceeds the best cost, with a margin far above the
    // rounding of the sums, so that the decision stays that of the full sum:
    // the pushes are non-negative, so the sums of the walk only grow, and
    // they round by less than a millionth of the margin in a row of under a
    // million blocks (longer rows are walked to the end).
    double KaraWiersza(int32_t r, double a, double b, bool pchaj, double dotad = 0, double najlepszy = kPusty)
    {
        const qsizetype n = bloki.at(r).size();
        const double odstep = L.Opcje.OdstepRodzin;
        const qsizetype k = Pozycja(r, a, b);
        if (Zakazana(r, k, a, b))
            return kPusty;
        // The row read and, pushing, written in place: the edges, the
        // blocks' X and the row's magnitude, kept at hand and stored once.
        double* lwz = pchaj ? lewe[r].data() : nullptr;
        double* pwz = pchaj ? prawe[r].data() : nullptr;
        TBlokUkladu* blokiZ = pchaj ? L.Bloki.data() : nullptr;
        const double* lw = pchaj ? lwz : lewe.at(r).constData();
        const double* pw = pchaj ? pwz : prawe.at(r).constData();
        const double* ow = odstepy.at(r).constData();
        const int32_t* bw = bloki.at(r).constData();
        double skala = skalaWiersza.at(size_t(r));
        const bool przerywaj = !pchaj && najlepszy < kPusty && n < 1000000;
        const double prog = najlepszy + 1e-9 * (std::abs(najlepszy) + std::abs(dotad) + 1.0);
        // The blocks' X lie scattered over all the blocks: while pushing,
        // the one a few steps ahead along the cascade is fetched early.
        constexpr qsizetype kWyprzedzenie = 16;
        double maxL = 0, sumL = 0, maxR = 0, sumR = 0;
        double granica = a - odstep;
        qsizetype zmienioneOd = k, zmienioneDo = k - 1;
        for (qsizetype j = k - 1; j >= 0; --j) {
            if (pw[j] <= granica)
                break;
            const double push = pw[j] - granica;
            maxL = std::max(maxL, push);
            sumL += push;
            const double nowaLewa = lw[j] - push;
            if (pchaj) {
                if (j >= kWyprzedzenie)
                    __builtin_prefetch(&blokiZ[bw[j - kWyprzedzenie]].X, 1);
                lwz[j] = nowaLewa;
                pwz[j] = pw[j] - push;
                blokiZ[bw[j]].X = nowaLewa;
                zmienioneOd = j;
            } else if (przerywaj && dotad + (maxL + 0.15 * (sumL - maxL)) > prog)
                return kPusty;
            if (j > 0)
                granica = nowaLewa - ow[j];
        }
        const double karaL = maxL + 0.15 * (sumL - maxL);
        granica = b + odstep;
        for (qsizetype j = k; j < n; ++j) {
            if (lw[j] >= granica)
                break;
            const double push = granica - lw[j];
            maxR = std::max(maxR, push);
            sumR += push;
            const double prawa = pw[j] + push;
            if (pchaj) {
                if (j + kWyprzedzenie < n)
                    __builtin_prefetch(&blokiZ[bw[j + kWyprzedzenie]].X, 1);
                lwz[j] = lw[j] + push;
                pwz[j] = prawa;
                blokiZ[bw[j]].X = lw[j];
                zmienioneDo = j;
            } else if (przerywaj && dotad + (karaL + maxR + 0.15 * (sumR - maxR)) > prog)
                return kPusty;
            if (j < n - 1)
                granica = prawa + ow[j + 1];
        }
        if (pchaj && zmienioneOd <= zmienioneDo) {
            SprawdzPorzadek(r, zmienioneOd, zmienioneDo);
            // The magnitude over the moved edges: in a row still ordered
            // both edges grow along it, so the largest lies at an end of
            // the moved stretch; otherwise the stretch is read whole.
            if (uporzadkowany.at(size_t(r)))
                skala = std::max({skala, std::abs(lw[zmienioneOd]), std::abs(pw[zmienioneOd]),
                    std::abs(lw[zmienioneDo]), std::abs(pw[zmienioneDo])});
            else
                for (qsizetype j = zmienioneOd; j <= zmienioneDo; ++j) {
                    skala = std::max(skala, std::abs(lw[j]));
                    skala = std::max(skala, std::abs(pw[j]));
                }
            skalaWiersza[size_t(r)] = skala;
            ZmienionyLuz(r, zmienioneOd);
        }
        return maxL + 0.15 * (sumL - maxL) + maxR + 0.15 * (sumR - maxR);
    }

    // Position k of the row penalty: the number of leading blocks whose
    // centre lies left of the centre of [a, b]. od > 0: the caller knows
    // that block od - 1's centre lies left of it (computed the same way),
    // so the search starts at od and never looks before it.
    qsizetype Pozycja(int32_t r, double a, double b, TZgadywanie wlasne = kzWlasne, qsizetype od = 0) const
    {
        const TWiersz<double>& lw = lewe.at(r);
        const TWiersz<double>& pw = prawe.at(r);
        const qsizetype n = lw.size();
        const double srodek = (a + b) / 2;
        if (uporzadkowany.at(size_t(r))) {
            TZgadniete& z = zgadniete[size_t(r)];
            const qint64 wersja = wersjaWiersza[size_t(r)];
            qsizetype start = od;
            if (od <= 0) {
                // The nearest centre, the own one on a tie, else the first.
                int najblizszy = wlasne;
                double najblizej = std::abs(srodek - z.Srodek[wlasne]);
                if (const double d = std::abs(srodek - z.Srodek[0]); d < najblizej) {
                    najblizej = d;
                    najblizszy = 0;
                }
                if (const double d = std::abs(srodek - z.Srodek[1]); d < najblizej) {
                    najblizej = d;
                    najblizszy = 1;
                }
                if (const double d = std::abs(srodek - z.Srodek[2]); d < najblizej) {
                    najblizej = d;
                    najblizszy = 2;
                }
                start = z.Pozycja[najblizszy];
                if (najblizej == 0 && z.Wersja[najblizszy] == wersja && !L.PozycjeSzukane) {
                    z.Srodek[wlasne] = srodek;
                    z.Pozycja[wlasne] = start;
                    z.Wersja[wlasne] = wersja;
                    ++L.LiczbaPowtorzonychPozycji;
                    SprawdzPozycje(r, a, b, start);
                    return start;
                }
            }
            const qsizetype k = Podzial(std::min(std::max<qsizetype>(od, 0), n), n, start,
                [&](qsizetype m) { return (lw.at(m) + pw.at(m)) / 2 < srodek; });
            z.Srodek[wlasne] = srodek;
            z.Pozycja[wlasne] = k;
            z.Wersja[wlasne] = wersja;
            SprawdzPozycje(r, a, b, k);
            return k;
        }
        qsizetype k = 0;
        while (k < n && (lw.at(k) + pw.at(k)) / 2 < srodek)
            ++k;
        return k;
    }

    // For the checks: position k of an ordered row r for the span [a, b],
    // however it was found, against a plain bisection of the row.
    void SprawdzPozycje(int32_t r, double a, double b, qsizetype k) const
    {
        if (L.SprawdzajPozycje) [[unlikely]]
            SprawdzPozycjeWprost(r, a, b, k);
    }
    [[gnu::noinline]] void SprawdzPozycjeWprost(int32_t r, double a, double b, qsizetype k) const
    {
        const double srodek = (a + b) / 2;
        const TWiersz<double>& lw = lewe.at(r);
        const TWiersz<double>& pw = prawe.at(r);
        const auto pozycje = std::views::iota(qsizetype(0), lw.size());
        const qsizetype wzor = std::ranges::partition_point(pozycje, [&](qsizetype m) {
            return (lw.at(m) + pw.at(m)) / 2 < srodek;
        }) - pozycje.begin();
        ++L.LiczbaSprawdzonychPozycji;
        if (wzor != k)
            ++L.LiczbaZlychPozycji;
    }

    // The squeeze between siblings and the sibling split: forbidden places.
    bool Zakazana(int32_t r, qsizetype k, double a, double b)
    {
        const TWiersz<double>& lw = lewe.at(r);
        const TWiersz<double>& pw = prawe.at(r);
        const qsizetype n = lw.size();
        const double odstep = L.Opcje.OdstepRodzin;
        if (k > 0 && k < n && odstepy.at(r).at(k) < odstep && pw.at(k - 1) > a - odstep && lw.at(k) < b + odstep)
            return true;
        return RozdzielaRodzenstwo(r, k);
    }

    // How many steps of a walk along row r can round at all, where its
    // cascade reaches no blocks but those at positions j1 .. j2 (their edges
    // between od = the left edge of j1 and do_ = the right edge of j2), with
    // no push and no spare room of a gap passed above pchniecie, moving left
    // (wLewo) or right; -1 where that is not known. niecalkowite: how many
    // of the gaps between those blocks may have a spare room that is not
    // whole units (the others' are exact in the estimate's sums); bladKroku:
    // the most such a step can round by, the walk's three operations and the
    // spare room's two each by half an ulp of a value below najwieksza + 2c.
    // A sum or difference of two doubles that are multiples of 2^q is exact
    // when it is below 2^(q + 53), and a double v is a multiple of
    // 2^(ilogb(v) - 52). The values of the walk (the edges, the bounds, the
    // new edges) lie within c = pchniecie + the widest required gap of od ..
    // do_, and the required gaps are multiples of 2^(ilogb(largest
    // magnitude) - 52) (checked). In a step whose values all have one sign
    // and magnitudes of 2c + 1 and more, the push (a bound less an edge, at
    // most half either) and the spare room of the gap (the edges' gap less
    // the required one, both small) are exact, and so is every new edge and
    // bound whose magnitude is no larger than those it comes from: all of
    // them where the magnitudes fall along the walk (to the left of 0 moving
    // right, to the right of it moving left). Where they grow, such a step
    // can round only if a power of two lies between its smallest magnitude
    // (the block's old near edge, the bound less the push) and its largest
    // (the next bound). The bounds move by at least the block's width each
    // step, less the rounding of its edges by at most an ulp (of the row's
    // largest magnitude) in each of the no more than 3 nb pushes and
    // insertions a block sees and of the new edges by an ulp, so each power
    // of two is met by at most 2 pchniecie / (the narrowest block's width)
    // + 2 steps, and the steps with a value within 2c + 1 of 0 are at most
    // (6c + 2) / that width + 2. The spare room is whole units once both
    // edges of its gap are multiples of 2^-32, at magnitudes of 2^20 and
    // more, on one side of 0 (the required gaps then are too): in the
    // ordered row the edges of the gap before block i lie right of block
    // i - 1's left edge and left of block i's right edge.
    double KrokiZaokraglone(
        int32_t r, qsizetype j1, qsizetype j2, double pchniecie, bool wLewo, double& niecalkowite, double& bladKroku) const
    {
        const double* lw = lewe.at(r).constData();
        const double* pw = prawe.at(r).constData();
        niecalkowite = double(j2 - j1);
        const double rodzin = L.Opcje.OdstepRodzin, rodzenstwa = L.Opcje.OdstepRodzenstwa;
        if (!uporzadkowany.at(size_t(r)) || !(rodzin >= 0) || !(rodzenstwa >= 0) || !(pchniecie >= 0))
            return -1;
        const double c = pchniecie + std::max(rodzin, rodzenstwa);
        const double lo = lw[j1] - c, hi = pw[j2] + c;
        const double najwieksza = std::max(std::abs(lo), std::abs(hi));
        if (!(najwieksza < kNajwiekszaDlugosc) || !(c < kNajwiekszaDlugosc))
            return -1;
        const int emax = std::ilogb(najwieksza);
        for (const double o : {rodzin, rodzenstwa})
            if (const double w = std::ldexp(o, 52 - emax); w != std::trunc(w))
                return -1;
        constexpr double eps = std::numeric_limits<double>::epsilon();
        bladKroku = 3 * eps * (najwieksza + 2 * c);
        const double szerokosc
            = najwezszyBlok - (3 * double(nb) + 4) * eps * std::max(najwieksza, skalaWiersza.at(size_t(r)));
        if (!(szerokosc > 0))
            return -1;
        constexpr double kCale = 1048576.0; // 2^20
        const qsizetype dodatnieOd = std::lower_bound(lw + j1, lw + j2, kCale) - lw; // gaps after it whole
        const qsizetype ujemneDo = std::upper_bound(pw + j1 + 1, pw + j2 + 1, -kCale) - pw; // gaps before it whole
        niecalkowite = double(std::max<qsizetype>(0, std::min(j2, dodatnieOd) - std::max(j1 + 1, ujemneDo) + 1));
        const double zero = 2 * c + 1.0;
        const double naPotege = 2 * pchniecie / szerokosc + 2;
        double kroki = lo < zero && hi > -zero ? (6 * c + 2) / szerokosc + 2 : 0.0;
        if (hi >= zero && !wLewo) // positive magnitudes growing to the right
            kroki += double(emax - std::ilogb(std::max(lo, zero))) * naPotege;
        if (lo <= -zero && wLewo) // negative magnitudes growing to the left
            kroki += double(emax - std::ilogb(std::max(-hi, zero))) * naPotege;
        return kroki;
    }

    // The row penalty of KaraWiersza while scoring (no push), without the
    // walk along the row: each push of a cascade is the first one less the
    // spare room passed, so with the spare room in whole units (exact sums)
    // the cascade's length and the sum of its pushes follow by bisection.
    // blad bounds the distance from what the walk returns: the walk and the
    // spare room each round by at most a few ulps of the row's magnitude per
    // block passed, the units by one each, the pushes the walk adds over
    // gaps narrower than required by their sum; blocks whose push is within
    // that of zero may be in one cascade and not the other, so the length is
    // taken up to that drift, and the drift counts once per block for each
    // push (the square of the length). A short cascade, one over gaps much
    // narrower than required, or a row of unusual magnitude is walked
    // (blad 0, the walk's own number). False for a forbidden place. Where
    // KrokiZaokraglone tells how many of the walk's steps can round at all,
    // the drift grows only at those steps and at the gaps whose spare room is
    // not whole units, so it counts once per push for each of them instead.
    bool SzacunekKary(int32_t r, double a, double b, double& wartosc, double& blad)
    {
        const TWiersz<double>& lw = lewe.at(r);
        const TWiersz<double>& pw = prawe.at(r);
        const qsizetype n = lw.size();
        const double odstep = L.Opcje.OdstepRodzin;
        const qsizetype k = Pozycja(r, a, b);
        if (Zakazana(r, k, a, b))
            return false;
        blad = 0;
        wartosc = 0;
        double lewa = 0, prawa = 0;
        const double granicaL = a - odstep;
        if (k > 0 && pw.at(k - 1) > granicaL)
            lewa = pw.at(k - 1) - granicaL;
        const double granicaP = b + odstep;
        if (k < n && lw.at(k) < granicaP)
            prawa = granicaP - lw.at(k);
        if (!(lewa > 0) && !(prawa > 0))
            return true; // both walks stop at once: 0
        const double skala
            = skalaWiersza.at(size_t(r)) + std::abs(a) + std::abs(b) + std::abs(odstep) + lewa + prawa + 1.0;
        auto walk = [&] {
            wartosc = KaraWiersza(r, a, b, false);
            blad = 0;
            return wartosc < kPusty;
        };
        if (!(skala < kNajwiekszaDlugosc) || L.KaskadyPrzejsciem)
            return walk();
        // Readers of the whole-unit sums (qc and uc at 0 .. n - 1, qqc at
        // 0 .. n), brought up to date as far as read.
        const auto qc = LuzCWiersza<ksLuzC>(r);
        const auto uc = LuzCWiersza<ksUjemneC>(r);
        const auto qqc = LuzCWiersza<ksLuzyC>(r);
        constexpr double eps = std::numeric_limits<double>::epsilon();
        const double krok = 8 * eps * skala + 2 * kJednostkaLuzu; // the drift per block passed
        const int64_t dryf = WJednostkach(double(n + 2) * krok) + 2;
        constexpr int64_t kNiedobor = int64_t(1) << 12; // units of narrower gaps still estimated
        // Left: blocks k - 1 down to j0 (j0g with the drift).
        qsizetype mL = 0, mLg = 0;
        double sumaL = 0;
        int64_t ujL = 0;
        qsizetype skrajL = 0, skrajP = 0; // the far blocks the cascades may reach
        if (lewa > 0) {
            const int64_t t = int64_t(std::floor(lewa * kJednostekNaMm));
            const int64_t baza = qc(k - 1);
            if (baza >= kNasycenie || uc(k - 1) >= kNasycenie)
                return walk(); // the sums up to k - 1 (all that is read) are not exact
            const qsizetype j0 = Podzial(0, k, k - 1, [&](qsizetype j) { return qc(j) <= baza - t; });
            const int64_t tg = t + dryf + kNiedobor;
            const qsizetype j0g = Podzial(0, k, j0, [&](qsizetype j) { return qc(j) <= baza - tg; });
            mL = k - j0;
            mLg = k - j0g;
            skrajL = j0g;
            ujL = j0g < k ? uc(k - 1) - uc(j0g) : 0;
            const __int128 suma = __int128(mL) * (t - baza) + (qqc(k) - qqc(j0));
            sumaL = double(suma) * kJednostkaLuzu;
        }
        qsizetype mP = 0, mPg = 0;
        double sumaP = 0;
        int64_t ujP = 0;
        if (prawa > 0) {
            const int64_t t = int64_t(std::floor(prawa * kJednostekNaMm));
            const int64_t baza = qc(k);
            if (baza + t + dryf + kNiedobor >= kNasycenie)
                return walk();
            const qsizetype j1 = Podzial(k, n, k, [&](qsizetype j) { return qc(j) < baza + t; });
            const int64_t tg = t + dryf + kNiedobor;
            const qsizetype j1g = Podzial(k, n, j1, [&](qsizetype j) { return qc(j) < baza + tg; });
            // Exact below j1g, and the sum at j1g (if any) reaches the bound
            // even where it stopped growing.
            if (qc(j1g - 1) >= kNasycenie || uc(j1g - 1) >= kNasycenie)
                return walk();
            mP = j1 - k;
            mPg = j1g - k;
            skrajP = j1g - 1;
            ujP = j1g > k + 1 ? uc(j1g - 1) - uc(k) : 0;
            const __int128 suma = __int128(mP) * (t + baza) - (qqc(j1) - qqc(k));
            sumaP = double(suma) * kJednostkaLuzu;
        }
        if (mLg + mPg <= 24 || ujL > kNiedobor || ujP > kNiedobor)
            return walk();
        ++L.LiczbaOszacowanychKaskad;
        auto bladStrony = [&](qsizetype mg, int64_t uj, double pierwsza, double suma, qsizetype j1, qsizetype j2,
                              bool wLewo) {
            const double m = double(mg) + 2;
            const double niedobor = double(uj + 1) * kJednostkaLuzu;
            const double najwiekszy = niedobor + m * krok; // the walk's largest push over the first
            double sumy = m * niedobor + m * m * krok; // its sum of pushes over the estimate's
            // No push of the walk, and no spare room of a gap it passes, is
            // larger (the cascades end within the drift dryf of the estimate).
            const double pchniecie = pierwsza + najwiekszy + double(dryf + 2 * kNiedobor) * kJednostkaLuzu;
            double niecalkowite = 0, bladKroku = 0;
            const double zaokraglone = KrokiZaokraglone(r, j1, j2, pchniecie, wLewo, niecalkowite, bladKroku);
            if (zaokraglone >= 0)
                sumy = std::min(sumy,
                    m * niedobor + m * (zaokraglone + 1) * bladKroku + m * (niecalkowite + 1) * kJednostkaLuzu);
            return najwiekszy + sumy + (m + 4) * 4 * eps * (suma + pierwsza + 1.0);
        };
        const double karaL = lewa > 0 ? lewa + 0.15 * (sumaL - lewa) : 0.0;
        const double karaP = prawa > 0 ? prawa + 0.15 * (sumaP - prawa) : 0.0;
        wartosc = karaL + karaP;
        blad = (lewa > 0 ? bladStrony(mLg, ujL, lewa, sumaL, skrajL, k - 1, true) : 0.0)
            + (prawa > 0 ? bladStrony(mPg, ujP, prawa, sumaP, k, skrajP, false) : 0.0) + 8 * eps * (wartosc + 1.0);
        if (L.SprawdzajSzacunki && !(std::abs(KaraWiersza(r, a, b, false) - wartosc) <= blad))
            ++L.LiczbaZlychSzacunkow;
        blad *= 2;
        return true;
    }

    // A lower bound of the row penalty that needs no walk along the row, or
    // kPusty for a forbidden place. The plain bound is the first push on
    // each side: each is the largest of its side, and the penalty only adds
    // non-negative terms to the two, so even with rounding it is never
    // above the penalty; the cascade bound below is usually much closer.
    // Summed in the order of the full scoring the bounds never exceed the
    // full sum, so a candidate they turn away the full scoring would turn
    // away too.
    double DolnaKaraWiersza(int32_t r, double a, double b)
    {
        const TWiersz<double>& lw = lewe.at(r);
        const TWiersz<double>& pw = prawe.at(r);
        const qsizetype n = lw.size();
        const double odstep = L.Opcje.OdstepRodzin;
        const qsizetype k = Pozycja(r, a, b);
        if (Zakazana(r, k, a, b))
            return kPusty;
        double lewa = 0, prawa = 0;
        if (k > 0 && pw.at(k - 1) > a - odstep)
            lewa = pw.at(k - 1) - (a - odstep);
        if (k < n && lw.at(k) < b + odstep)
            prawa = (b + odstep) - lw.at(k);
        const double pierwsze = lewa + prawa;
        if (pierwsze <= 0)
            return pierwsze;
        // The whole cascade: each push is the one before it less the spare
        // room of the gap between them, so with the spare room summed along
        // the row the cascade's length and the sum of its pushes follow by
        // bisection. Spare room counted no lower than 0 only shortens the
        // pushes. The margin covers the rounding of the walk and of these
        // sums many times over.
        double sumaL = 0, sumaP = 0;
        SumyKaskad(LuzWiersza(r), LuzyWiersza(r), n, k, lewa, prawa, sumaL, sumaP, &koniecKaskadyL[size_t(r)],
            &koniecKaskadyP[size_t(r)]);
        const double skala = std::max({skalaWiersza.at(size_t(r)), std::abs(a), std::abs(b), std::abs(odstep)}) + 1.0;
        const double zapas = 1e-14 * skala * double(n + 2) * double(n + 2) + 1e-9;
        const double kaskada = 0.85 * (lewa + prawa) + 0.15 * (sumaL + sumaP) - zapas;
        return std::max(pierwsze, kaskada);
    }

    // A lower bound of DolnaKaraWiersza for row r that holds for every
    // candidate shift between x1 and x2 (x1 <= x2) at once, 0 where none is
    // known. The tree's span lands at the positions k1 .. k2 of the shifts
    // x1 and x2 (a bisection on the block centres, so every shift between
    // lands between them), and the spare room of the gaps before blocks
    // k1 .. k2 sums to Q. A gap there is at most the largest required gap
    // plus Q wide, so the first pushes on the two sides sum to at least
    // D = width + 2 * family gap - largest required gap - Q, and one of them
    // is at least D / 2; that one, less the spare room Q passed on the way
    // out of the span, pushes on from block k1 - 1 leftwards or from block
    // k2 rightwards at least as the cascade started there by D / 2 - Q.
    // When all land at one position, its left push is no smaller than at
    // x2 and its right push than at x1, and both cascades count. The margin
    // is four times that of the row bound: its own subtraction, its rounding
    // and the rounding here, each covered by one.
    double lw(int32_t r, qsizetype i) const { return lewe.at(r).at(i); }
    double pw(int32_t r, qsizetype i) const { return prawe.at(r).at(i); }

    double DolnaKaraPrzedzialu(int32_t r, double x1, double x2)
    {
        if (!uporzadkowany.at(size_t(r)))
            return 0;
        const qsizetype n = lewe.at(r).size();
        if (n < 2)
            return 0;
        const double a1 = TL.at(r) + x1, b1 = TR.at(r) + x1;
        const double a2 = TL.at(r) + x2, b2 = TR.at(r) + x2;
        const qsizetype k1 = Pozycja(r, a1, b1, kzOd);
        const qsizetype k2 = Pozycja(r, a2, b2, kzDo);
        if (k1 > k2 || (k1 != k2 && (k1 < 1 || k2 > n - 1)))
            return 0;
        const auto q = LuzWiersza(r);
        const auto qq = LuzyWiersza(r);
        const double odstep = L.Opcje.OdstepRodzin;
        const double najwiekszyOdstep = std::max({L.Opcje.OdstepRodzin, L.Opcje.OdstepRodzenstwa, 0.0});
        const double skala = std::max({skalaWiersza.at(size_t(r)), std::abs(a1), std::abs(b1), std::abs(a2),
                                 std::abs(b2), std::abs(odstep), najwiekszyOdstep})
            + 1.0;
        const double zapas = 1e-14 * skala * double(n + 2) * double(n + 2) + 1e-9;
        if (k1 == k2) {
            // All at one position k: the left push is smallest at x2, the
            // right one at x1, and the cascades grow with their pushes.
            const qsizetype k = k1;
            double lewa = 0, prawa = 0;
            if (k > 0 && pw(r, k - 1) > a2 - odstep)
                lewa = pw(r, k - 1) - (a2 - odstep);
            if (k < n && lw(r, k) < b1 + odstep)
                prawa = (b1 + odstep) - lw(r, k);
            const double pierwsze = lewa + prawa;
            if (!(pierwsze > 0))
                return 0;
            double sumaL = 0, sumaP = 0;
            SumyKaskad(q, qq, n, k, lewa, prawa, sumaL, sumaP);
            const double wynik = std::max(pierwsze, 0.85 * pierwsze + 0.15 * (sumaL + sumaP));
            return std::max(0.0, wynik - 4 * zapas - 1e-12 * wynik);
        }
        const double Q = q(k2) - q(k1 - 1);
        const double D = (TR.at(r) - TL.at(r)) + 2 * odstep - najwiekszyOdstep - Q;
        if (!(D > 0))
            return 0;
        const double t = D / 2 - Q;
        double M = 0;
        if (t > 0) {
            const qsizetype s = k1 - 1;
            const double progL = q(s) - t;
            const qsizetype j0 = KoniecKaskady(q, false, 0, s, s - 1, [&](qsizetype j) { return !(progL < q(j)); });
            const double mL = double(s + 1 - j0);
            const double lewa = mL * t - mL * q(s) + (qq(s + 1) - qq(j0));
            const double progP = q(k2) + t;
            const qsizetype j1 = KoniecKaskady(q, true, k2, n, k2, [&](qsizetype j) { return q(j) < progP; });
            const double mP = double(j1 - k2);
            const double prawa = mP * t + mP * q(k2) - (qq(j1) - qq(k2));
            M = std::max(0.0, std::min(lewa, prawa));
        }
        const double wynik = std::max(D, 0.85 * D + 0.15 * M);
        return std::max(0.0, wynik - 4 * zapas - 1e-12 * wynik);
    }

    // The same bound for the gap candidates i1 .. i2 of row r itself, whose
    // shifts centre the tree's span there in gap i (between blocks i and
    // i + 1): when each of them lands at position i + 1 (checked the way
    // Pozycja decides), both first pushes of candidate i are at least
    // (width + 2 * family gap - the widest of these gaps) / 2, so both
    // cascades count, started from blocks i1 and i2 + 1 with that push less
    // the spare room Q between them. Falls back to the general bound.
    double DolnaKaraPrzerw(int32_t r, qsizetype i1, qsizetype i2, double polowa)
    {
        const TWiersz<double>& lw = lewe.at(r);
        const TWiersz<double>& pw = prawe.at(r);
        const qsizetype n = lw.size();
        const double x1 = (pw.at(i1) + lw.at(i1 + 1)) / 2 - polowa;
        const double x2 = (pw.at(i2) + lw.at(i2 + 1)) / 2 - polowa;
        double najszersza = -kPusty;
        for (qsizetype i = i1; i <= i2; ++i) {
            const double x = (pw.at(i) + lw.at(i + 1)) / 2 - polowa;
            const double srodek = ((TL.at(r) + x) + (TR.at(r) + x)) / 2;
            if (!((lw.at(i) + pw.at(i)) / 2 < srodek) || (lw.at(i + 1) + pw.at(i + 1)) / 2 < srodek)
                return DolnaKaraPrzedzialu(r, x1, x2);
            najszersza = std::max(najszersza, lw.at(i + 1) - pw.at(i));
        }
        const auto q = LuzWiersza(r);
        const auto qq = LuzyWiersza(r);
        const double odstep = L.Opcje.OdstepRodzin;
        const double skala = std::max({skalaWiersza.at(size_t(r)), std::abs(TL.at(r) + x1), std::abs(TR.at(r) + x1),
                                 std::abs(TL.at(r) + x2), std::abs(TR.at(r) + x2), std::abs(odstep)})
            + 1.0;
        const double zapas = 1e-14 * skala * double(n + 2) * double(n + 2) + 1e-9;
        const double H = ((TR.at(r) - TL.at(r)) + 2 * odstep - najszersza) / 2;
        if (!(H > 0))
            return 0;
        const double Q = q(i2 + 1) - q(i1);
        const double t = H - Q;
        double M = 0;
        if (t > 0) {
            const qsizetype s = i1;
            const double progL = q(s) - t;
            const qsizetype j0 = KoniecKaskady(q, false, 0, s, s - 1, [&](qsizetype j) { return !(progL < q(j)); });
            const double mL = double(s + 1 - j0);
            const double lewa = mL * t - mL * q(s) + (qq(s + 1) - qq(j0));
            const qsizetype e = i2 + 1;
            const double progP = q(e) + t;
            const qsizetype j1 = KoniecKaskady(q, true, e, n, e, [&](qsizetype j) { return q(j) < progP; });
            const double mP = double(j1 - e);
            const double prawa = mP * t + mP * q(e) - (qq(j1) - qq(e));
            M = std::max(0.0, lewa) + std::max(0.0, prawa);
        }
        const double wynik = std::max(2 * H, 0.85 * (2 * H) + 0.15 * M);
        return std::max(0.0, wynik - 4 * zapas - 1e-12 * wynik);
    }

    // Whether no candidate shift between x1 and x2 can beat the best cost:
    // the distance from P and the rows' interval bounds, summed in the order
    // of OcenKandydata, already reach it. Each term is at most its
    // counterpart there (the distances of the shifts between are no smaller,
    // the row bounds no larger than DolnaKaraWiersza), and a rounded sum of
    // non-negative terms never falls when a term grows, so OcenKandydata
    // would turn every such candidate away by its lower bound.
    // With wiersz >= 0 they are the gap candidates i1 .. i2 of that row.
    bool OdrzuconyPrzedzial(double x1, double x2, int32_t wiersz = -1, qsizetype i1 = 0, qsizetype i2 = 0)
    {
        if (najlepszyKoszt >= kPusty)
            return false;
        double dolny = x2 < P ? std::abs(x2 - P) : x1 > P ? std::abs(x1 - P) : 0.0;
        if (dolny >= najlepszyKoszt)
            return true;
        auto dolnaWiersza = [&](int32_t r) {
            return r == wiersz ? DolnaKaraPrzerw(r, i1, i2, (TL.at(r) + TR.at(r)) / 2) : DolnaKaraPrzedzialu(r, x1, x2);
        };
        // First the row whose bound was the largest in the run before,
        // alone with the margin of the row tried first in OcenKandydata.
        const int32_t w = wierszPrzedzialu;
        double proba = -1;
        if (w >= 0 && TL.at(w) < kPusty) {
            proba = dolnaWiersza(w);
            if (dolny + proba >= najlepszyKoszt * (1 + 1e-12) + 1e-12)
                return true;
        }
        double najwiekszy = -1;
        for (int32_t r = 0; r < wierszy; ++r) {
            if (TL.at(r) >= kPusty)
                continue;
            const double d = r == w ? proba : dolnaWiersza(r);
            if (d > najwiekszy) {
                najwiekszy = d;
                wierszPrzedzialu = r;
            }
            dolny += d;
            if (dolny >= najlepszyKoszt)
                return true;
        }
        return false;
    }

    void OcenKandydata(double x)
    {
        // The best candidate itself again: the same cost, never below it.
        if (najlepszyKoszt < kPusty && x == S && std::signbit(x) == std::signbit(S) && !L.KosztyDoKonca)
            return;
        double koszt = std::abs(x - P);
        if (koszt >= najlepszyKoszt)
            return;
        // The rows' lower bounds, kept for the full scoring: a row's walk
        // gives up once the cost so far, its own part and the bounds of the
        // rows after it exceed the best cost (within its margin), and after
        // each row the cost so far with the later bounds, summed in order,
        // turns the candidate away as the bound phase would.
        std::fill(dolneWierszy.begin(), dolneWierszy.end(), 0.0);
        if (najlepszyKoszt < kPusty) {
            // First the row whose bound was the largest when the candidate
            // before was turned away: neighbouring candidates mostly fail on
            // the same row. Alone, out of the order of the sum, it turns the
            // candidate away only with a margin far above the rounding of
            // the full sum, which is then certain to reach the best cost.
            double proba = -1;
            const int32_t w = wierszProby;
            if (w >= 0 && TL.at(w) < kPusty) {
                proba = DolnaKaraWiersza(w, TL.at(w) + x, TR.at(w) + x);
                if (koszt + proba >= najlepszyKoszt * (1 + 1e-12) + 1e-12)
                    return;
            }
            double dolny = koszt;
            double najwiekszy = -1;
            for (int32_t r = 0; r < wierszy; ++r) {
                if (TL.at(r) >= kPusty)
                    continue;
                const double d = r == w ? proba : DolnaKaraWiersza(r, TL.at(r) + x, TR.at(r) + x);
                dolneWierszy[size_t(r)] = d;
                if (d > najwiekszy) {
                    najwiekszy = d;
                    wierszProby = r;
                }
                dolny += d;
                if (dolny >= najlepszyKoszt)
                    return;
            }
        }
        // The full scoring, each row's penalty estimated within its error
        // (exact where walked); the candidate is turned away once its cost
        // is certain to reach the best one's, taken on where it is certain
        // to fall below, and otherwise both are scored exactly by the walk.
        double szacunek = koszt;
        double blad = 0;
        for (int32_t r = 0; r < wierszy; ++r) {
            if (TL.at(r) >= kPusty)
                continue;
            double wartosc = 0, bladWiersza = 0;
            if (!SzacunekKary(r, TL.at(r) + x, TR.at(r) + x, wartosc, bladWiersza))
                return; // forbidden: never below any cost
            szacunek += wartosc;
            blad += bladWiersza;
            const double dolny = blad > 0 ? szacunek - 2 * blad : szacunek;
            if (dolny >= najlepszyKoszt * (1 + 1e-12) + (blad > 0 ? 1e-12 : 0.0))
                return;
            double zDolnymi = dolny;
            for (int32_t s = r + 1; s < wierszy; ++s)
                if (TL.at(s) < kPusty)
                    zDolnymi += dolneWierszy.at(size_t(s));
            if (zDolnymi >= najlepszyKoszt * (1 + 1e-12) + 1e-12)
                return;
        }
        if (blad > 0)
            blad = 2 * blad + 64 * std::numeric_limits<double>::epsilon() * (std::abs(szacunek) + 1.0);
        if (najlepszyKoszt < kPusty) {
            if (szacunek - blad >= najlepszySzacunek + najlepszyBlad)
                return;
            if (!(szacunek + blad < najlepszySzacunek - najlepszyBlad)) {
                // The exact costs decide: the candidate wins only below the
                // best's. Its walk is given up once its cost is certain to
                // exceed the best's upper end, and the best's walk once its
                // cost is certain to exceed the candidate's (KaraWiersza's
                // margin), and neither is needed where the other's exact
                // cost already lies outside its range; then the one walked
                // in full is compared as before.
                const bool doKonca = L.KosztyDoKonca;
                if (blad > 0) {
                    szacunek = KosztDokladny(x, doKonca ? kPusty : najlepszySzacunek + najlepszyBlad);
                    blad = 0;
                    if (szacunek >= kPusty) {
                        ++L.LiczbaPrzerwanychKosztow;
                        return;
                    }
                }
                const bool ponizej = !doKonca && szacunek < najlepszySzacunek - najlepszyBlad;
                if (najlepszyBlad > 0 && !ponizej) {
                    const double s = KosztDokladny(S, doKonca ? kPusty : szacunek);
                    if (s >= kPusty)
                        ++L.LiczbaPrzerwanychKosztow; // above the candidate's
                    else {
                        najlepszySzacunek = s;
                        najlepszyBlad = 0;
                        najlepszyKoszt = najlepszySzacunek;
                        if (!(szacunek < najlepszySzacunek))
                            return;
                    }
                } else if (!ponizej && !(szacunek < najlepszySzacunek))
                    return;
            }
        } else if (!(szacunek + blad < kPusty))
            return;
        najlepszySzacunek = szacunek;
        najlepszyBlad = blad;
        najlepszyKoszt = szacunek + blad;
        S = x;
    }

    // The cost of candidate x as the full scoring sums it, row by row, or
    // kPusty once it is certain to exceed najlepszy (each row's walk given
    // up by KaraWiersza with the cost of the rows before it).
    double KosztDokladny(double x, double najlepszy = kPusty)
    {
        double koszt = std::abs(x - P);
        for (int32_t r = 0; r < wierszy; ++r)
            if (TL.at(r) < kPusty) {
                const double kara = KaraWiersza(r, TL.at(r) + x, TR.at(r) + x, false, koszt, najlepszy);
                if (kara >= kPusty)
                    return kPusty;
                koszt += kara;
                if (koszt > najlepszy)
                    return kPusty; // the later rows only add to it
            }
        return koszt;
    }

    // The conflicting block of row r for the slide where KolizjaPrzesuwania
    // does not apply (a row out of order, or a family gap not above 0).
    qsizetype KolizjaWWierszu(int32_t r, double a, double b, bool wPrawo) const
    {
        const double odstep = L.Opcje.OdstepRodzin;
        const TWiersz<double>& lw = lewe.at(r);
        const TWiersz<double>& pw = prawe.at(r);
        if (uporzadkowany.at(size_t(r))) {
            // The conflicting blocks are a run: right edges beyond a, left
            // edges before b; the smallest right edge is the run's first,
            // the largest left edge its last.
            const double przed = b + odstep;
            const double za = a - odstep;
            qsizetype& gOd = ostatniaKolizjaOd[size_t(r)];
            qsizetype& gDo = ostatniaKolizjaDo[size_t(r)];
            gOd = Podzial(0, pw.size(), gOd, [&](qsizetype i) { return !(za < pw.at(i)); });
            gDo = Podzial(0, lw.size(), gDo, [&](qsizetype i) { return lw.at(i) < przed; });
            const qsizetype od = gOd;
            const qsizetype do_ = gDo;
            if (od >= do_)
                return -1;
            return wPrawo ? od : do_ - 1;
        }
        qsizetype wynik = -1;
        for (qsizetype i = 0; i < bloki.at(r).size(); ++i) {
            if (!(lw.at(i) < b + odstep && pw.at(i) > a - odstep))
                continue;
            if (wynik < 0 || (wPrawo ? pw.at(i) < pw.at(wynik) : lw.at(i) > lw.at(wynik)))
                wynik = i;
        }
        return wynik;
    }

    // The conflict of KolizjaWWierszu in an ordered row with a positive
    // family gap, for the slide: the same block, found by stepping from
    // where the row's last search ended (the slide moves a few blocks per
    // visit), eight places at a time, with the bisection only for a longer
    // way. With a positive gap no block lies wholly between the two ends of
    // the conflicting run (its left edge beyond b + gap, its right edge
    // before a - gap), so the run is empty exactly when its one end blocks
    // nothing. Sliding right that end is the first block whose right edge
    // lies beyond a - gap, sliding left the last whose left edge lies
    // before b + gap, each a conflict when its other edge overlaps too; -1
    // for a free row, whose first block beyond the span (the search's end)
    // is left in the row's wolny.
    // The counts of the searches the steps decided (kroki) and of those
    // that went on to the bisection (dalekie) are kept by the caller.
    template <class TWarunek>
    qsizetype Krokami(qsizetype g, qsizetype n, const TWarunek& prawda, bool bisekcja, qint64& kroki,
        qint64& dalekie) const
    {
        // The first index where the monotone predicate turns false, as
        // Podzial finds it, from g: each group of eight counts how many of
        // its places are still before it.
        constexpr int kGrup = 2;
        if (bisekcja)
            return Podzial(0, n, g, prawda);
        g = std::clamp<qsizetype>(g, 0, n);
        if (g > 0 && !prawda(g - 1)) {
            for (int k = 0; k < kGrup && g >= 8; ++k) {
                int c = 0;
                for (int j = 1; j <= 8; ++j)
                    c += int(!prawda(g - j));
                g -= c;
                if (c < 8) {
                    ++kroki;
                    return g;
                }
            }
            ++dalekie;
            return Podzial(0, n, g, prawda);
        }
        for (int k = 0; k < kGrup && g + 8 <= n; ++k) {
            int c = 0;
            for (int j = 0; j < 8; ++j)
                c += int(prawda(g + j));
            g += c;
            if (c < 8) {
                ++kroki;
                return g;
            }
        }
        ++dalekie;
        return Podzial(0, n, g, prawda);
    }

    // A row the tree's span lies in, as the slide reads it.
    struct TWierszPrzesuwania {
        int32_t r;
        double tl, tr; // the span's edges in the row before the shift
        const double* lw;
        const double* pw;
        qsizetype n;
        bool krokami; // ordered, with a positive family gap: searched by KolizjaPrzesuwania
        qsizetype wolny; // see Przesun
        // KolizjaPrzesuwania's end of the row's last search in the slide's
        // direction, kept here during the slide and left in
        // ostatniaKolizjaOd/Do after it.
        qsizetype g;
    };
    // The most sweeps over the rows Przesun makes.
    static constexpr int kGranicaObiegow = 100000;

    template <bool kWPrawo>
    qsizetype KolizjaPrzesuwania(TWierszPrzesuwania& w, double a, double b, bool bisekcja, qint64& kroki,
        qint64& dalekie) const
    {
        const double odstep = L.Opcje.OdstepRodzin;
        const double* lw = w.lw;
        const double* pw = w.pw;
        const qsizetype n = w.n;
        if (kWPrawo) {
            const double za = a - odstep;
            const qsizetype g = w.g
                = Krokami(w.g, n, [&](qsizetype i) { return !(za < pw[i]); }, bisekcja, kroki, dalekie);
            if (g < n && lw[g] < b + odstep)
                return g;
            w.wolny = g;
            return -1;
        }
        const double przed = b + odstep;
        const qsizetype g = w.g
            = Krokami(w.g, n, [&](qsizetype i) { return lw[i] < przed; }, bisekcja, kroki, dalekie);
        if (g > 0 && a - odstep < pw[g - 1])
            return g - 1;
        w.wolny = g;
        return -1;
    }

    // A slide from P in one direction, run a number of sweeps at a time.
    struct TSlizg {
        std::vector<TWierszPrzesuwania> wiersze;
        bool wPrawo = true;
        double x = 0;
        int przebieg = 0; // sweeps made
        bool ruch = true; // the last sweep moved
        bool koniec = false;
        bool porzucone = false; // given up, see Przesun
        double d = 0; // the drift bound D of Przesun
    };
    TSlizg slizgi[2];

    // Slide s set up from P: the rows the span lies in, each search
    // started where the row's last one in that direction ended.
    void ZacznijSlizg(TSlizg& s, bool wPrawo)
    {
        s.wiersze.clear();
        for (int32_t r = 0; r < wierszy; ++r)
            if (TL.at(r) < kPusty)
                s.wiersze.push_back({r, TL.at(r), TR.at(r), lewe.at(r).constData(), prawe.at(r).constData(),
                    lewe.at(r).size(), L.Opcje.OdstepRodzin > 0 && uporzadkowany.at(size_t(r)), -1,
                    wPrawo ? ostatniaKolizjaOd.at(size_t(r)) : ostatniaKolizjaDo.at(size_t(r))});
        s.wPrawo = wPrawo;
        s.x = P;
        s.przebieg = 0;
        s.ruch = true;
        s.koniec = false;
        s.porzucone = false;
        double b = std::abs(P) + std::abs(L.Opcje.OdstepRodzin) + 1;
        double skala = 0;
        for (const TWierszPrzesuwania& w : s.wiersze)
            skala = std::max({skala, skalaWiersza.at(size_t(w.r)) + std::abs(w.tl) + std::abs(w.tr)});
        b += skala;
        s.d = double(kGranicaObiegow + 1) * double(s.wiersze.size()) * 8 * std::numeric_limits<double>::epsilon() * b;
    }

    // Where slide s is given up: 2 D beyond the best cost, and 3 D beyond
    // drugi, the upper end of the cost of a candidate scored after it
    // (kPusty for none); never where every slide is taken to its end.
    double GranicaSlizgu(const TSlizg& s, double drugi) const
    {
        if (L.PrzesuniecieDoKonca)
            return kPusty;
        double g = najlepszyKoszt < kPusty ? najlepszyKoszt + 2 * s.d : kPusty;
        if (drugi < kPusty)
            g = std::min(g, drugi + 3 * s.d);
        return g;
    }

    // Slide s run on to its end, given up at dalej (see GranicaSlizgu and
    // Przesun); where the slides are checked, one given up is also taken to
    // its end, and both places must be turned away: by the best cost, or
    // lie beyond drugi. Then each row's last search is left for the next
    // slide. Its place, or kPusty where it was given up (certain to be
    // turned away, it is not to be scored).
    double DokonczSlizg(TSlizg& s, double drugi)
    {
        const double dalej = GranicaSlizgu(s, drugi);
        if (s.wPrawo)
            Przesun<true>(s, kGranicaObiegow + 2, dalej);
        else
            Przesun<false>(s, kGranicaObiegow + 2, dalej);
        if (L.SprawdzajPrzesuniecia && s.porzucone) {
            TSlizg doKonca;
            ZacznijSlizg(doKonca, s.wPrawo);
            if (s.wPrawo)
                Przesun<true>(doKonca, kGranicaObiegow + 2, kPusty);
            else
                Przesun<false>(doKonca, kGranicaObiegow + 2, kPusty);
            const double dK = std::abs(doKonca.x - P), dW = std::abs(s.x - P);
            if (!(dK >= najlepszyKoszt && dW >= najlepszyKoszt) && !(dK > drugi && dW > drugi))
                ++L.LiczbaNiezgodnychPrzesuniec;
        }
        for (const TWierszPrzesuwania& w : s.wiersze)
            if (w.krokami)
                (s.wPrawo ? ostatniaKolizjaOd : ostatniaKolizjaDo)[size_t(w.r)] = w.g;
        return s.porzucone ? kPusty : s.x;
    }

    // The slide from P to the first place free in every row, or, given up
    // at dalej, to a place as far from P as dalej or farther, when the
    // place it would come to is farther than dalej less 2 D: made up to
    // sweep doPrzebiegu, paused before that once it gets farther from P
    // than pauza (sliding left, as far), and resumed from there the same.
    // The slide's end lies beyond where it is given up: a jump lands short
    // of the shift it leaves (beyond it, going left) only by the rounding of
    // its sums, less than 8 eps B with B bounding P, the family gap, the
    // edges of every block in the rows (skalaWiersza) and of the span, and
    // it makes at most one jump per row in each sweep, within the sweep
    // limit; so the slide never comes back by as much as D = (limit + 1)
    // rows 8 eps B, and, given up 2 D beyond a cost, it comes to an end at
    // least as far from P as that (the second D for the rounding of the
    // comparison itself), and given up 3 D beyond it, strictly farther.
    template <bool kWPrawo>
    void Przesun(TSlizg& s, int doPrzebiegu, double dalej, double pauza = kPusty)
    {
        const double odstep = L.Opcje.OdstepRodzin;
        const bool bisekcja = L.PrzesuniecieBisekcja;
        qint64 kroki = 0, dalekie = 0;
        double x = s.x;
        // An ordered row found free stays free while the shift moves on
        // until the span comes within the gap of the block beyond it (the
        // first block not before the span's end, or the last one not after
        // its start, sliding left): then the conflicting run found by
        // KolizjaWWierszu would be as empty as before, so only that block
        // is looked at (wolny); -1 where the row must be searched.
        for (; !s.koniec && s.przebieg < doPrzebiegu; ++s.przebieg) {
            if (!s.ruch || s.przebieg > kGranicaObiegow) {
                s.koniec = true;
                break;
            }
            const double od = kWPrawo ? x - P : P - x;
            if (od >= dalej) {
                ++L.LiczbaPrzerwanychPrzesuniec;
                s.koniec = s.porzucone = true;
                break;
            }
            if (kWPrawo ? od > pauza : od >= pauza)
                break;
            bool ruch = false;
            const double naPoczatku = x;
            for (TWierszPrzesuwania& w : s.wiersze) {
                const double tl = w.tl;
                const double tr = w.tr;
                if (const qsizetype g = w.wolny; g >= 0) {
                    if (kWPrawo ? g >= w.n || !(w.lw[g] < (tr + x) + odstep)
                                : g == 0 || !((tl + x) - odstep < w.pw[g - 1]))
                        continue;
                }
                w.wolny = -1;
                qsizetype i;
                if (w.krokami) {
                    i = KolizjaPrzesuwania<kWPrawo>(w, tl + x, tr + x, bisekcja, kroki, dalekie);
                    if (i < 0)
                        continue;
                } else {
                    i = KolizjaWWierszu(w.r, tl + x, tr + x, kWPrawo);
                    if (i < 0) {
                        if (uporzadkowany.at(size_t(w.r)))
                            w.wolny = kWPrawo ? ostatniaKolizjaDo.at(size_t(w.r)) : ostatniaKolizjaOd.at(size_t(w.r));
                        continue;
                    }
                }
                x = kWPrawo ? w.pw[i] + odstep - tl : w.lw[i] - odstep - tr;
                ruch = true;
            }
            s.ruch = ruch;
            // A sweep that ends where it began (a jump that rounding lands
            // on the same conflict again) repeats itself unchanged up to the
            // sweep limit, which would give this same x.
            if (ruch && x == naPoczatku)
                s.koniec = true;
        }
        s.x = x;
        L.LiczbaPrzesuniecKrokami += kroki;
        L.LiczbaPrzesuniecDalekich += dalekie;
    }

    // The required gap before position i of the row, 0 at the front.
    double OdstepPrzed(int32_t r, qsizetype i) const
    {
        return i > 0 ? L.OdstepMiedzyBlokami(bloki.at(r).at(Miejsce(r, i - 1)), bloki.at(r).at(Miejsce(r, i))) : 0.0;
    }

    // Where position i of row r is stored, and the row's length, while its
    // gap may be open.
    qsizetype Miejsce(int32_t r, qsizetype i) const
    {
        return i < lukaOd[size_t(r)] ? i : i + lukaDl[size_t(r)];
    }
    qsizetype DlugoscWiersza(int32_t r) const { return bloki.at(r).size() - lukaDl[size_t(r)]; }

    // std::lower_bound and std::upper_bound of x over the left edges of
    // row r, step for step as the standard library takes them (so the same
    // answer even in a row out of order), the gap stepped over: the first
    // position whose left edge does not go before x (naPrawo: the edge
    // sends the search further right).
    template <class TNaPrawo>
    qsizetype GranicaWiersza(int32_t r, TNaPrawo naPrawo) const
    {
        const double* lw = lewe.at(r).constData();
        qsizetype od = 0, ile = DlugoscWiersza(r);
        while (ile > 0) {
            const qsizetype pol = ile >> 1;
            if (naPrawo(lw[Miejsce(r, od + pol)])) {
                od += pol + 1;
                ile -= pol + 1;
            } else
                ile = pol;
        }
        return od;
    }
    qsizetype DolnaGranica(int32_t r, double x) const
    {
        const qsizetype od = GranicaWiersza(r, [x](double l) { return l < x; });
        if (L.SprawdzajWiersze) {
            const QList<double> w = WierszPrzezLuke(r).lw;
            ++L.LiczbaSprawdzonychWierszy;
            if (od != std::lower_bound(w.begin(), w.end(), x) - w.begin())
                ++L.LiczbaNiezgodnychWierszy;
        }
        return od;
    }
    qsizetype GornaGranica(int32_t r, double x) const
    {
        return GranicaWiersza(r, [x](double l) { return !(x < l); });
    }

    // Row r's gap brought to position k, opened first (as wide as the tree
    // has blocks still to go into the row) where it is closed; for the
    // checks opened at the row's front or end (by turns), one wider, and
    // moved.
    void LukaDo(int32_t r, qsizetype k)
    {
        qsizetype& od = lukaOd[size_t(r)];
        qsizetype& dl = lukaDl[size_t(r)];
        TWiersz<int32_t>& z = zasieg[size_t(r)];
        if (dl == 0) {
            const bool sprawdzaj = L.SprawdzajWiersze;
            const qsizetype szer = std::max<qsizetype>(1, doWstawienia.at(size_t(r))) + (sprawdzaj ? 1 : 0);
            const qsizetype gdzie = !sprawdzaj ? k : ++otwarteLuki % 2 ? DlugoscWiersza(r) : 0;
            if (lewe[r].insert(gdzie, szer, 0.0) && sprawdzaj)
                ++L.LiczbaZmianOdCzola;
            prawe[r].insert(gdzie, szer, 0.0);
            odstepy[r].insert(gdzie, szer, 0.0);
            bloki[r].insert(gdzie, szer, -1);
            lukaZasiegu[size_t(r)] = zasiegAktualny.at(size_t(r));
            if (lukaZasiegu.at(size_t(r)))
                z.insert(gdzie, szer, 0);
            od = gdzie;
            dl = szer;
            wierszeZLuka.push_back(r);
        }
        if (k == od)
            return;
        auto przenies = [&](auto* d) {
            if (k < od)
                std::copy_backward(d + k, d + od, d + od + dl);
            else
                std::copy(d + od + dl, d + k + dl, d + od);
        };
        przenies(lewe[r].data());
        przenies(prawe[r].data());
        przenies(odstepy[r].data());
        przenies(bloki[r].data());
        if (lukaZasiegu.at(size_t(r)))
            przenies(z.data());
        od = k;
    }

    // Every open gap closed: the shorter side of each row moved over what
    // is left of it.
    void ZamknijLuki()
    {
        for (const int32_t r : wierszeZLuka) {
            qsizetype& od = lukaOd[size_t(r)];
            qsizetype& dl = lukaDl[size_t(r)];
            const bool sprawdzaj = L.SprawdzajWiersze && dl > 0;
            TWierszWzorca przed;
            if (sprawdzaj)
                przed = WierszPrzezLuke(r);
            if (dl > 0) {
                if (lewe[r].remove(od, dl) && sprawdzaj)
                    ++L.LiczbaZmianOdCzola;
                prawe[r].remove(od, dl);
                odstepy[r].remove(od, dl);
                bloki[r].remove(od, dl);
                if (lukaZasiegu.at(size_t(r)))
                    zasieg[size_t(r)].remove(od, dl);
            }
            od = 0;
            dl = 0;
            lukaZasiegu[size_t(r)] = 0;
            if (sprawdzaj)
                SprawdzZmiane(przed, WierszPrzezLuke(r));
            doWstawienia[size_t(r)] = 0;
        }
        wierszeZLuka.clear();
    }

    // For the checks: a row as its positions read, through its gap; the
    // sibling counts too where they are current and held in step with it.
    struct TWierszWzorca {
        QList<double> lw, pw, ow;
        TIndeksy bw;
        std::vector<int32_t> z;
        bool zZasiegiem = false;
    };
    TWierszWzorca WierszPrzezLuke(int32_t r) const
    {
        TWierszWzorca w;
        const qsizetype n = DlugoscWiersza(r);
        for (qsizetype i = 0; i < n; ++i) {
            const qsizetype m = Miejsce(r, i);
            w.lw.append(lewe.at(r).at(m));
            w.pw.append(prawe.at(r).at(m));
            w.ow.append(odstepy.at(r).at(m));
            w.bw.append(bloki.at(r).at(m));
        }
        w.zZasiegiem = zasiegAktualny.at(size_t(r)) && (lukaDl.at(size_t(r)) == 0 || lukaZasiegu.at(size_t(r)));
        if (w.zZasiegiem)
            for (qsizetype i = 0; i <= n; ++i)
                w.z.push_back(zasieg[size_t(r)].at(size_t(lukaZasiegu.at(size_t(r)) ? Miejsce(r, i) : i)));
        return w;
    }
    std::vector<std::tuple<qsizetype, qsizetype, int32_t>> dodaneDoZasiegu; // for the checks

    // For the checks: block b goes into row r as read before it went in
    // (przed), the plain way the rows took their blocks before the gaps
    // (the same search, the same list operations, the sibling counts
    // changed as ZasiegPoWstawieniu changed them), and the row read through
    // its gap must be that.
    void SprawdzWiersz(int32_t r, int32_t b, TWierszWzorca przed)
    {
        const double x = L.Bloki.at(b).X;
        QList<double>& lw = przed.lw;
        qsizetype k = lw.size();
        if (uporzadkowanyPrzed)
            k = std::upper_bound(lw.begin(), lw.end(), x) - lw.begin();
        else
            while (k > 0 && lw.at(k - 1) > x)
                --k;
        lw.insert(k, x);
        przed.pw.insert(k, x + L.Bloki.at(b).Szerokosc);
        przed.bw.insert(k, b);
        const auto odstep = [&](qsizetype i) {
            return i > 0 ? L.OdstepMiedzyBlokami(przed.bw.at(i - 1), przed.bw.at(i)) : 0.0;
        };
        przed.ow.insert(k, odstep(k));
        if (k + 1 < przed.ow.size())
            przed.ow[k + 1] = odstep(k + 1);
        if (przed.zZasiegiem) {
            std::vector<int32_t>& z = przed.z;
            z.insert(z.begin() + k, z.at(size_t(k)));
            for (const auto& [od, do_, ile] : dodaneDoZasiegu)
                for (qsizetype g = od; g <= do_; ++g)
                    z[size_t(g)] += ile;
        }
        SprawdzZmiane(przed, WierszPrzezLuke(r));
    }

    // For the checks: a row as it reads after a change (po) against the
    // plain copy changed the plain way (oczekiwany); the sibling counts
    // where both hold them.
    void SprawdzZmiane(const TWierszWzorca& oczekiwany, const TWierszWzorca& po)
    {
        bool zgodny = po.lw == oczekiwany.lw && po.pw == oczekiwany.pw && po.ow == oczekiwany.ow
            && po.bw == oczekiwany.bw;
        if (oczekiwany.zZasiegiem && po.zZasiegiem)
            zgodny = zgodny && oczekiwany.z == po.z;
        ++L.LiczbaSprawdzonychWierszy;
        if (!zgodny)
            ++L.LiczbaNiezgodnychWierszy;
    }

    // For the checks: block b taken out of position i of row r, which read
    // przed before (its sibling counts before ZasiegPrzedUsunieciem), the
    // plain way.
    void SprawdzUsuniecie(int32_t r, qsizetype i, int32_t b, TWierszWzorca przed)
    {
        Q_ASSERT(przed.bw.at(i) == b);
        przed.lw.removeAt(i);
        przed.pw.removeAt(i);
        przed.bw.removeAt(i);
        przed.ow.removeAt(i);
        if (i < przed.ow.size())
            przed.ow[i] = i > 0 ? L.OdstepMiedzyBlokami(przed.bw.at(i - 1), przed.bw.at(i)) : 0.0;
        if (przed.zZasiegiem) {
            std::vector<int32_t>& z = przed.z;
            for (const auto& [od, do_, ile] : dodaneDoZasiegu)
                for (qsizetype g = od; g <= do_; ++g)
                    z[size_t(g)] += ile;
            z.erase(z.begin() + i + 1);
        }
        ++L.LiczbaSprawdzonychUsuniec;
        SprawdzZmiane(przed, WierszPrzezLuke(r));
    }

    void ZajmijBlok(int32_t b)
    {
        umieszczony[b] = true;
        const int32_t r = Wiersz(b);
        const double x = L.Bloki.at(b).X;
        TWierszWzorca przed;
        if (L.SprawdzajWiersze) {
            przed = WierszPrzezLuke(r);
            uporzadkowanyPrzed = uporzadkowany.at(size_t(r));
            dodaneDoZasiegu.clear();
        }
        qsizetype n = DlugoscWiersza(r);
        qsizetype k = n;
        if (uporzadkowany.at(size_t(r)))
            k = GornaGranica(r, x);
        else
            while (k > 0 && lewe.at(r).at(Miejsce(r, k - 1)) > x)
                --k;
        // Into the gap brought to k: position k is stored at k.
        LukaDo(r, k);
        lewe[r][k] = x;
        prawe[r][k] = x + L.Bloki.at(b).Szerokosc;
        bloki[r][k] = b;
        ++lukaOd[size_t(r)];
        --lukaDl[size_t(r)];
        --doWstawienia[size_t(r)];
        ++n;
        odstepy[r][k] = OdstepPrzed(r, k);
        if (k + 1 < n)
            odstepy[r][Miejsce(r, k + 1)] = OdstepPrzed(r, k + 1);
        ZmienionyLuz(r, k);
        for (qsizetype i = k; i <= k + 1 && i < n; ++i) {
            const qsizetype m = Miejsce(r, i);
            Skala(r, lewe.at(r).at(m));
            Skala(r, prawe.at(r).at(m));
            Skala(r, odstepy.at(r).at(m));
        }
        if (uporzadkowany.at(size_t(r)))
            SprawdzPorzadek(r, k, k);
        if (rodzinaZawieszenia.at(b) >= 0)
            blokiRodziny[size_t(rodzinaZawieszenia.at(b))].append(b);
        ZasiegPoWstawieniu(r, k, b);
        if (L.SprawdzajWiersze)
            SprawdzWiersz(r, b, std::move(przed));
    }

    void UsunDrzewo(const TIndeksy& drzewo)
    {
        for (int32_t b : drzewo) {
            umieszczony[b] = false;
            const int32_t r = Wiersz(b);
            qsizetype i = -1;
            if (uporzadkowany.at(size_t(r))) {
                const qsizetype k
                    = std::lower_bound(lewe.at(r).begin(), lewe.at(r).end(), L.Bloki.at(b).X) - lewe.at(r).begin();
                if (k < bloki.at(r).size() && bloki.at(r).at(k) == b)
                    i = k;
            }
            if (i < 0)
                i = bloki.at(r).indexOf(b);
            TWierszWzorca przed;
            if (L.SprawdzajWiersze && i >= 0) {
                przed = WierszPrzezLuke(r);
                dodaneDoZasiegu.clear();
            }
            if (i >= 0)
                ZasiegPrzedUsunieciem(r, i, b);
            if (rodzinaZawieszenia.at(b) >= 0)
                blokiRodziny[size_t(rodzinaZawieszenia.at(b))].removeOne(b);
            if (i >= 0) {
                if (lewe[r].removeAt(i) && L.SprawdzajWiersze)
                    ++L.LiczbaZmianOdCzola;
                prawe[r].removeAt(i);
                bloki[r].removeAt(i);
                odstepy[r].removeAt(i);
                if (i < odstepy.at(r).size()) {
                    odstepy[r][i] = OdstepPrzed(r, i);
                    Skala(r, odstepy.at(r).at(i));
                }
                ZmienionyLuz(r, i);
                if (L.SprawdzajWiersze)
                    SprawdzUsuniecie(r, i, b, std::move(przed));
            }
        }
    }

    // Whether every shift whose span lands at one of the positions c1 .. c2
    // of an ordered row r (1 <= c1 <= c2 < n) is turned away by the row's
    // lower bound with its distance from P, out of the order of the sum,
    // with the margin of the row tried first in OcenKandydata. Landing at k
    // (Pozycja) puts the span's centre beyond block k - 1's centre and not
    // beyond block k's, so its left first push is at least half its width
    // plus pw[k - 1] + family gap - block k's centre, its right one at
    // least half its width plus block k - 1's centre + family gap - lw[k],
    // and the two sum to at least the width plus two family gaps less the
    // gap before block k; over the stretch the smallest of these, among the
    // positions outside sibling groups (every place inside one is
    // forbidden). The left cascade reaches block c1 - 1 with at least its
    // least first push less the spare room of the gaps before blocks
    // c1 .. c2 - 1 and goes on from there as a cascade started at c1 with
    // that push (its blocks from c1 to k - 1 counted as nothing), the right
    // one the same from block c2. Each term is thus no larger than in
    // DolnaKaraWiersza at any such shift; the shifts lie between the
    // centres of blocks c1 - 1 and c2 less the span's half, widened far
    // beyond the rounding of the centre, which gives the least distance.
    // The margin is that of DolnaKaraPrzedzialu.
    bool OdrzuconePozycje(int32_t r, qsizetype c1, qsizetype c2)
    {
        const qsizetype n = lewe.at(r).size();
        const double odstep = L.Opcje.OdstepRodzin;
        const double szerokosc = TR.at(r) - TL.at(r);
        const TPrzerwy przerwyStrefy = PrzerwyStrefy(r, c1, c2);
        const double najszersza = przerwyStrefy.Najszersza;
        const double alfa = przerwyStrefy.Alfa;
        const double beta = przerwyStrefy.Beta;
        if (najszersza <= -kPusty)
            return true; // all inside sibling groups
        const double polowa = (TL.at(r) + TR.at(r)) / 2;
        const double c0 = (lw(r, c1 - 1) + pw(r, c1 - 1)) / 2;
        const double cn = (lw(r, c2) + pw(r, c2)) / 2;
        const double rozmycie
            = 1e-9 + 1e-12 * (std::abs(c0) + std::abs(cn) + std::abs(TL.at(r)) + std::abs(TR.at(r)) + 1.0);
        const double x1 = (c0 - polowa) - rozmycie;
        const double x2 = (cn - polowa) + rozmycie;
        const double odleglosc = x2 < P ? std::abs(x2 - P) : x1 > P ? std::abs(x1 - P) : 0.0;
        const double lewa = szerokosc / 2 + alfa;
        const double prawa = szerokosc / 2 + beta;
        const double pierwsze
            = std::max({szerokosc + 2 * odstep - najszersza, std::max(0.0, lewa) + std::max(0.0, prawa), 0.0});
        const auto q = LuzWiersza(r);
        const auto qq = LuzyWiersza(r);
        const double tL = lewa - (q(c2 - 1) - q(c1 - 1));
        const double tP = prawa - (q(c2) - q(c1));
        double sumaL = 0, sumaP = 0, nic = 0;
        if (tL > 0)
            SumyKaskad(q, qq, n, c1, tL, 0.0, sumaL, nic);
        if (tP > 0)
            SumyKaskad(q, qq, n, c2, 0.0, tP, nic, sumaP);
        const double a1 = TL.at(r) + x1, b1 = TR.at(r) + x1;
        const double a2 = TL.at(r) + x2, b2 = TR.at(r) + x2;
        const double najwiekszyOdstep = std::max({L.Opcje.OdstepRodzin, L.Opcje.OdstepRodzenstwa, 0.0});
        const double skala = std::max({skalaWiersza.at(size_t(r)), std::abs(a1), std::abs(b1), std::abs(a2),
                                 std::abs(b2), std::abs(odstep), najwiekszyOdstep})
            + 1.0;
        const double zapas = 1e-14 * skala * double(n + 2) * double(n + 2) + 1e-9;
        const double wynik = std::max(pierwsze, 0.85 * pierwsze + 0.15 * (sumaL + sumaP));
        const double dolna = std::max(0.0, wynik - 4 * zapas - 1e-12 * wynik);
        return odleglosc + dolna >= najlepszyKoszt * (1 + 1e-12) + 1e-12;
    }

    // The candidates from i on (kandydat(j) for j < n - 1, growing with j)
    // whose span in the row tried first lands in stretches of positions
    // turned away as a whole by OdrzuconePozycje: passed stretch by
    // stretch, each one starting at the position of the first candidate
    // not yet passed and dlugosc positions long (twice as long after each
    // success, a quarter as long after a failure), up to a candidate for
    // which even its own position alone is not turned away: that one (i
    // itself when none is passed), or one beyond the candidates looked at.
    template <class TKandydat>
    qsizetype ZaOdrzuconymiPozycjami(qsizetype i, qsizetype n, const TKandydat& kandydat, qsizetype& dlugosc)
    {
        const int32_t w = wierszProby;
        if (L.PozycjePojedynczo || w < 0 || TL.at(w) >= kPusty || !uporzadkowany.at(size_t(w))
            || najlepszyKoszt >= kPusty)
            return i;
        const TWiersz<double>& lw = lewe.at(w);
        const TWiersz<double>& pw = prawe.at(w);
        const qsizetype nw = lw.size();
        // The position of candidate i, kept while a shorter stretch is
        // tried for the same candidate (the row does not change meanwhile),
        // and after a stretch passed the position the next one's search
        // starts from: the candidate found beyond it lands there or further.
        qsizetype k = -1;
        qsizetype od = 0;
        while (i + 1 < n) {
            const double x = kandydat(i);
            if (x > P && std::abs(x - P) >= najlepszyKoszt)
                break;
            if (k < 0) {
                k = Pozycja(w, TL.at(w) + x, TR.at(w) + x, kzWlasne, od);
                L.LiczbaPodanychPozycji += od > 0;
            } else {
                ++L.LiczbaPodanychPozycji;
                SprawdzPozycje(w, TL.at(w) + x, TR.at(w) + x, k);
            }
            if (k < 1 || k >= nw)
                break;
            const qsizetype c2 = std::min(nw - 1, k + dlugosc - 1);
            if (!OdrzuconePozycje(w, k, c2)) {
                if (dlugosc == 1)
                    break;
                dlugosc = std::max<qsizetype>(1, dlugosc / 4);
                continue;
            }
            L.LiczbaOdrzuconychPozycji += c2 - k + 1;
            dlugosc = std::min<qsizetype>(2 * dlugosc, 4096);
            // Position c2 + 1 or beyond once block c2's centre lies left of
            // the span's centre.
            i = PoSrodkuBloku(w, (lw.at(c2) + pw.at(c2)) / 2, i, n, kandydat);
            k = -1;
            od = c2 + 1;
        }
        return i;
    }

    // The first candidate from i + 1 on (kandydat(j) for j < n - 1, growing
    // with j) whose span in row w lands beyond the block whose centre is
    // srodekBloku, its centre computed as Pozycja computes it.
    template <class TKandydat>
    qsizetype PoSrodkuBloku(int32_t w, double srodekBloku, qsizetype i, qsizetype n, const TKandydat& kandydat) const
    {
        return Podzial(i + 1, n - 1, i + 1, [&](qsizetype j) {
            const double xj = kandydat(j);
            return !(srodekBloku < ((TL.at(w) + xj) + (TR.at(w) + xj)) / 2);
        });
    }

    // Where the tree's span in the row tried first lands inside a sibling
    // group (a place forbidden whatever the shift), every candidate up to
    // the one that takes it past the group's last gap is forbidden there
    // too (the position only grows with the shift): the first gap candidate
    // from i on that is not, found by bisection among the candidates of an
    // ordered row (kandydat(j) for j < n - 1, growing with j); i itself
    // when its place is not such a one.
    template <class TKandydat>
    qsizetype ZaRozdzielonymi(qsizetype i, qsizetype n, const TKandydat& kandydat)
    {
        const int32_t w = wierszProby;
        if (w < 0 || TL.at(w) >= kPusty || !uporzadkowany.at(size_t(w)))
            return i;
        const TWiersz<double>& lw = lewe.at(w);
        const TWiersz<double>& pw = prawe.at(w);
        const qsizetype nw = lw.size();
        const double x = kandydat(i);
        const qsizetype k = Pozycja(w, TL.at(w) + x, TR.at(w) + x);
        if (!RozdzielaRodzenstwo(w, k)) {
            // The candidates whose span lands at the same position k of
            // that row: together they have that row's interval bound, which
            // with the distance from P, out of the order of the sum, turns
            // them away with the margin of the single row tried first.
            if (najlepszyKoszt >= kPusty || k >= nw)
                return i;
            // Where that bound fails, it is left out for a while that
            // doubles with each failure in a row (the candidates are scored
            // as before, which turns away whatever it would).
            if (czekajRozdzielonych > 0) {
                --czekajRozdzielonych;
                return i;
            }
            const qsizetype koniec = PoSrodkuBloku(w, (lw.at(k) + pw.at(k)) / 2, i, n, kandydat);
            if (koniec <= i + 1)
                return i;
            const double x2 = kandydat(koniec - 1);
            const double odleglosc = x2 < P ? std::abs(x2 - P) : x > P ? std::abs(x - P) : 0.0;
            if (odleglosc + DolnaKaraPrzedzialu(w, x, x2) >= najlepszyKoszt * (1 + 1e-12) + 1e-12) {
                zwlokaRozdzielonych = 1;
                return koniec;
            }
            czekajRozdzielonych = zwlokaRozdzielonych;
            zwlokaRozdzielonych = std::min(2 * zwlokaRozdzielonych, 64);
            return i;
        }
        qsizetype wolna = k + 1;
        while (wolna < nw && RozdzielaRodzenstwo(w, wolna))
            ++wolna;
        // Position wolna or beyond once block wolna - 1's centre lies left
        // of the span's centre, computed as Pozycja computes them.
        return PoSrodkuBloku(w, (lw.at(wolna - 1) + pw.at(wolna - 1)) / 2, i, n, kandydat);
    }

    // The gap candidates of one row: the tree's span in the row centred in
    // each gap between placed blocks. In an ordered row these shifts grow
    // along the row, so those whose distance from P already reaches the best
    // cost (and would be turned away at once) are skipped by bisection.
    void OcenPrzerwy(int32_t r)
    {
        const TWiersz<double>& lw = lewe.at(r);
        const TWiersz<double>& pw = prawe.at(r);
        const qsizetype n = lw.size();
        const double polowa = (TL.at(r) + TR.at(r)) / 2;
        auto kandydat = [&](qsizetype i) { return (pw.at(i) + lw.at(i + 1)) / 2 - polowa; };
        qsizetype i = 0;
        if (uporzadkowany.at(size_t(r))) {
            qsizetype lo = 0, hi = n - 1;
            while (lo < hi) {
                const qsizetype m = (lo + hi) / 2;
                const double x = kandydat(m);
                if (x < P && std::abs(x - P) >= najlepszyKoszt)
                    lo = m + 1;
                else
                    hi = m;
            }
            i = lo;
        }
        // Runs of candidates are turned away together while their interval
        // bound allows: a run twice as long after each success, a quarter as
        // long after a failure; where even a run of two fails, single
        // candidates are scored as before, for a while that doubles with
        // each such failure.
        qsizetype przebieg = 2;
        qsizetype pozycji = 16; // the stretch of positions tried next in the row tried first
        czekajRozdzielonych = 0;
        zwlokaRozdzielonych = 1;
        int czekaj = 0;
        int zwloka = 1;
        // Set where a shorter run is tried for the same candidate: the
        // stretches of positions, turned down for it just before with
        // nothing changed since, are not tried again. Where even a
        // candidate's own position alone is not turned away, the stretches
        // are left out for a while that doubles with each such failure in a
        // row (the candidates then meet the scan's other bounds, which turn
        // away whatever the stretches would).
        bool ponownie = false;
        int czekajPozycji = 0;
        int zwlokaPozycji = 1;
        while (i + 1 < n) {
            const double x = kandydat(i);
            if (uporzadkowany.at(size_t(r)) && x > P && std::abs(x - P) >= najlepszyKoszt)
                break;
            if (uporzadkowany.at(size_t(r)) && !std::exchange(ponownie, false)) {
                if (czekajPozycji > 0)
                    --czekajPozycji;
                else {
                    const qsizetype bylo = pozycji;
                    if (const qsizetype dalej = ZaOdrzuconymiPozycjami(i, n, kandydat, pozycji); dalej > i) {
                        i = dalej;
                        zwlokaPozycji = 1;
                        if (czekaj > 0)
                            --czekaj;
                        continue;
                    }
                    if (bylo == 1) {
                        czekajPozycji = zwlokaPozycji;
                        zwlokaPozycji = std::min(2 * zwlokaPozycji, 64);
                    }
                }
            }
            if (uporzadkowany.at(size_t(r)) && czekaj == 0) {
                const qsizetype j = std::min(i + przebieg - 1, n - 2);
                if (OdrzuconyPrzedzial(x, kandydat(j), r, i, j)) {
                    i = j + 1;
                    przebieg = std::min<qsizetype>(2 * przebieg, qsizetype(1) << 20);
                    zwloka = 1;
                    continue;
                }
                if (przebieg > 2) {
                    przebieg = std::max<qsizetype>(2, przebieg / 4);
                    ponownie = true;
                    continue;
                }
                czekaj = zwloka;
                zwloka = std::min(2 * zwloka, 1024);
            }
            if (uporzadkowany.at(size_t(r))) {
                const qsizetype dalej = ZaRozdzielonymi(i, n, kandydat);
                if (dalej > i) {
                    i = dalej;
                    if (czekaj > 0)
                        --czekaj;
                    continue;
                }
            }
            OcenKandydata(x);
            ++i;
            if (czekaj > 0)
                --czekaj;
        }
    }

    // The upper end of the cost candidate x gets from the full scoring's
    // estimate (its exact cost when the error is 0), kPusty for a forbidden
    // place: the same sums in the same order as OcenKandydata, so the exact
    // cost of x never exceeds it.
    double GornyKoszt(double x)
    {
        double szacunek = std::abs(x - P);
        double blad = 0;
        for (int32_t r = 0; r < wierszy; ++r) {
            if (TL.at(r) >= kPusty)
                continue;
            double wartosc = 0, bladWiersza = 0;
            if (!SzacunekKary(r, TL.at(r) + x, TR.at(r) + x, wartosc, bladWiersza))
                return kPusty;
            szacunek += wartosc;
            blad += bladWiersza;
        }
        if (blad > 0)
            blad = 2 * blad + 64 * std::numeric_limits<double>::epsilon() * (std::abs(szacunek) + 1.0);
        return szacunek + blad;
    }

    // The upper end of the cost of the gap candidates nearest P in each
    // ordered row (one on each side), the least of them, kPusty for none:
    // OcenPrzerwy scores them after the slides (or turns them away for a
    // cost no lower than a best one's, or as forbidden).
    double KosztPrzerwBlisko()
    {
        double koszt = kPusty;
        for (int32_t r = 0; r < wierszy; ++r) {
            const TWiersz<double>& lw = lewe.at(r);
            const TWiersz<double>& pw = prawe.at(r);
            const qsizetype n = lw.size();
            if (TL.at(r) >= kPusty || n < 2 || !uporzadkowany.at(size_t(r)))
                continue;
            const double polowa = (TL.at(r) + TR.at(r)) / 2;
            auto kandydat = [&](qsizetype i) { return (pw.at(i) + lw.at(i + 1)) / 2 - polowa; };
            qsizetype lo = 0, hi = n - 1;
            while (lo < hi) {
                const qsizetype m = (lo + hi) / 2;
                if (kandydat(m) < P)
                    lo = m + 1;
                else
                    hi = m;
            }
            for (qsizetype i = std::max<qsizetype>(0, lo - 1); i <= std::min(lo, n - 2); ++i)
                koszt = std::min(koszt, GornyKoszt(kandydat(i)));
        }
        return koszt;
    }

    // The sweeps both slides make side by side before the gap candidates
    // nearest P are scored ahead, and the most one runs at a time then.
    static constexpr int kPrzebiegowPrzedPrzerwami = 64;

    // The tree's shift: every candidate scored in turn, the first of the
    // least cost kept. The two slides from P, right then left, run side by
    // side (razem), the one nearer P (the right one on a tie) until it gets
    // farther than the other: the one that ends first is the nearer free
    // place. When the left one ends first, its cost (the upper end of its
    // estimate, known before the right one is scored) gives the right one
    // up once it gets strictly farther from P than that, where its cost,
    // at least its distance, is above that of a candidate scored after it:
    // it can never be the first of the least cost, and is left out. Once
    // both have run long, the gap candidates nearest P, scored after both,
    // are scored ahead as well (for their cost only) and bound both the
    // same way. Each slide runs the same sweeps from P whether paused or
    // not, so each ends where it ends alone; without razem they run one
    // after the other.
    double WybierzPrzesuniecie(bool razem)
    {
        wierszProby = -1;
        wierszPrzedzialu = -1;
        najlepszyKoszt = kPusty;
        najlepszySzacunek = kPusty;
        najlepszyBlad = 0;
        bool jest = false;
        double awaryjne = 0;
        for (int32_t r = 0; r < wierszy; ++r) {
            if (TL.at(r) >= kPusty || bloki.at(r).isEmpty())
                continue;
            const double v = prawe.at(r).last() + L.Opcje.OdstepRodzin - TL.at(r);
            awaryjne = jest ? std::max(awaryjne, v) : v;
            jest = true;
        }
        S = jest ? awaryjne : P;
        const double fallback = S;
        OcenKandydata(P);
        OcenKandydata(0);
        TSlizg& prawy = slizgi[0];
        TSlizg& lewy = slizgi[1];
        ZacznijSlizg(prawy, true);
        ZacznijSlizg(lewy, false);
        double kosztLewego = kPusty, kosztPrzerw = kPusty;
        if (razem && !L.PrzesuniecieDoKonca) {
            bool przerwy = false;
            while (!prawy.koniec && !lewy.koniec) {
                const double dP = prawy.x - P, dL = P - lewy.x;
                constexpr int k = kPrzebiegowPrzedPrzerwami;
                if (dP <= dL)
                    Przesun<true>(prawy, prawy.przebieg + k, GranicaSlizgu(prawy, kosztPrzerw), dL);
                else
                    Przesun<false>(lewy, lewy.przebieg + k, GranicaSlizgu(lewy, kosztPrzerw), dP);
                if (!przerwy && prawy.przebieg + lewy.przebieg >= kPrzebiegowPrzedPrzerwami) {
                    przerwy = true;
                    kosztPrzerw = KosztPrzerwBlisko();
                    if (kosztPrzerw < kPusty)
                        ++L.LiczbaPrzerwPrzedPrzesunieciem;
                }
            }
            if (lewy.koniec && !lewy.porzucone) {
                kosztLewego = GornyKoszt(lewy.x);
                if (!prawy.koniec)
                    ++L.LiczbaPrzesuniecRazem;
            }
        }
        const qint64 przerwanych = L.LiczbaPrzerwanychPrzesuniec;
        if (const double x = DokonczSlizg(prawy, std::min(kosztLewego, kosztPrzerw)); x < kPusty)
            OcenKandydata(x);
        if (kosztLewego < kPusty && L.LiczbaPrzerwanychPrzesuniec > przerwanych)
            ++L.LiczbaPrzesuniecZaLewym;
        if (const double x = DokonczSlizg(lewy, kosztPrzerw); x < kPusty)
            OcenKandydata(x);
        for (int32_t r = 0; r < wierszy; ++r) {
            const qsizetype n = bloki.at(r).size();
            if (TL.at(r) >= kPusty || n == 0)
                continue;
            OcenKandydata(lewe.at(r).at(0) - L.Opcje.OdstepRodzin - TR.at(r));
            OcenPrzerwy(r);
            OcenKandydata(prawe.at(r).at(n - 1) + L.Opcje.OdstepRodzin - TL.at(r));
        }
        if (najlepszyKoszt >= kPusty)
            S = fallback;
        return S;
    }

    void WstawDrzewo(int32_t korzen, double preferowane)
    {
        const TIndeksy drzewo = BlokiDrzewa(korzen);
        ObliczZasieg(drzewo);
        P = preferowane;
        const double przesuniecie = WybierzPrzesuniecie(true);
        if (L.SprawdzajWybor) {
            const double poKolei = WybierzPrzesuniecie(false);
            if (!(poKolei == przesuniecie && std::signbit(poKolei) == std::signbit(przesuniecie)))
                ++L.LiczbaNiezgodnychWyborow;
        }
        Przesun(korzen, przesuniecie);
        for (int32_t r = 0; r < wierszy; ++r)
            if (TL.at(r) < kPusty)
                KaraWiersza(r, TL.at(r) + przesuniecie, TR.at(r) + przesuniecie, true);
        for (int32_t b : drzewo)
            ++doWstawienia[size_t(Wiersz(b))];
        for (int32_t b : drzewo)
            ZajmijBlok(b);
        ZamknijLuki();
    }

    // The largest right edge of all placed blocks.
    double NajdalszaPrawa() const
    {
        double prawa = -kPusty;
        for (int32_t r = 0; r < wierszy; ++r) {
            if (prawe.at(r).isEmpty())
                continue;
            if (uporzadkowany.at(size_t(r)))
                prawa = std::max(prawa, prawe.at(r).last());
            else
                for (double x : prawe.at(r))
                    prawa = std::max(prawa, x);
        }
        return prawa;
    }
};

void TKroDiagramLayout::SortujWiersze()
{
    // A stable sort: a block moves left only past blocks with a strictly
    // larger X, as in an insertion sort.
    for (TIndeksy& wiersz : Pokolenia)
        std::stable_sort(
            wiersz.begin(), wiersz.end(), [this](int32_t a, int32_t b) { return Bloki.at(a).X < Bloki.at(b).X; });
}

void TKroDiagramLayout::RozmiescBloki()
{
    if (LiczbaBlokow == 0)
        return;
    TPraca p(*this);
    const TWezlyDiagramu& W = Model->Wezly;
    const TRodzinyDiagramu& R = Model->Rodziny;
    // 1. Anchors and parent blocks.
    for (int32_t b = 0; b < LiczbaBlokow; ++b)
        for (int32_t m : Bloki.at(b).Wezly) {
            const int32_t f = W.at(m).RodzinaRodzicow;
            if (f < 0 || !WidocznaRodzina.at(f))
                continue;
            const int32_t pb = BlokRodziny(f);
            if (pb < 0 || Bloki.at(pb).Pokolenie >= Bloki.at(b).Pokolenie)
                continue;
            if (p.rodzinaZawieszenia.at(b) >= 0
                && !(W.at(m).Plec == QLatin1String("M") && W.at(p.kotwica.at(b)).Plec != QLatin1String("M")))
                continue;
            p.rodzinaZawieszenia[b] = f;
            p.kotwica[b] = m;
            p.rodzic[b] = pb;
        }
    // 2. Children lists.
    TFlagi dodany(LiczbaBlokow, false);
    for (int32_t b = 0; b < LiczbaBlokow; ++b)
        for (int32_t m : Bloki.at(b).Wezly)
            for (int32_t f : W.at(m).Rodziny) {
                if (!WidocznaRodzina.at(f))
                    continue;
                for (int32_t c : R.at(f).Dzieci) {
                    if (c < 0 || !Widoczny.at(c))
                        continue;
                    const int32_t cb = BlokWezla.at(c);
                    if (cb >= 0 && p.rodzic.at(cb) == b && p.rodzinaZawieszenia.at(cb) == f && !dodany.at(cb)) {
                        p.dzieci[b].append(cb);
                        dodany[cb] = true;
                    }
                }
            }
    // 3. Reversal towards the middle of the sibling group.
    for (int32_t b = 0; b < LiczbaBlokow; ++b) {
        if (p.rodzic.at(b) < 0 || Bloki.at(b).Wezly.size() < 2)
            continue;
        const TIndeksy& rodzenstwo = p.dzieci.at(p.rodzic.at(b));
        const qsizetype przed = rodzenstwo.indexOf(b);
        const qsizetype po = rodzenstwo.size() - 1 - przed;
        const qsizetype k = Bloki.at(b).Wezly.indexOf(p.kotwica.at(b));
        const qsizetype reszta = Bloki.at(b).Wezly.size() - 1 - k;
        if ((po > przed && reszta > k) || (przed > po && k > reszta)) {
            std::reverse(Bloki[b].Wezly.begin(), Bloki[b].Wezly.end());
            UlozPozycje(b);
        }
    }
    // 4. Trees.
    TIndeksy korzenDrzewa(LiczbaBlokow, -1);
    TIndeksy korzenie;
    QList<int32_t> rozmiar;
    for (int32_t b = 0; b < LiczbaBlokow; ++b) {
        int32_t k = b;
        while (p.rodzic.at(k) >= 0)
            k = p.rodzic.at(k);
        korzenDrzewa[b] = k;
    }
    for (int32_t b = 0; b < LiczbaBlokow; ++b)
        if (korzenDrzewa.at(b) == b)
            korzenie.append(b);
    {
        TIndeksy ile(LiczbaBlokow, 0);
        for (int32_t b = 0; b < LiczbaBlokow; ++b)
            ++ile[korzenDrzewa.at(b)];
        for (int32_t k : korzenie)
            rozmiar.append(ile.at(k));
    }
    // 5. Local layout.
    {
        QList<double> Lc, Rc;
        for (int32_t k : korzenie)
            p.Uloz(k, Lc, Rc);
    }
    // 6. Start tree.
    const int32_t wezelKorzenia = Model->Korzen();
    int32_t start = korzenie.first();
    if (wezelKorzenia >= 0 && wezelKorzenia < Widoczny.size() && Widoczny.at(wezelKorzenia)
        && BlokWezla.at(wezelKorzenia) >= 0)
        start = korzenDrzewa.at(BlokWezla.at(wezelKorzenia));
    p.WstawDrzewo(start, 0);
    // 7. Remaining trees. Whether a tree has a connection target depends
    // only on which of the blocks its terms refer to are placed, so each
    // tree keeps that flag, raised when such a block gets placed, and the
    // trees wait in one order: connected first, then the larger, then the
    // earlier one.
    std::vector<TIndeksy> zalezne(static_cast<size_t>(LiczbaBlokow)); // trees whose terms refer to a block
    for (qsizetype i = 0; i < korzenie.size(); ++i) {
        TIndeksy odniesienia;
        double nic = 0;
        p.CelDrzewa(p.BlokiDrzewa(korzenie.at(i)), nic, &odniesienia);
        for (int32_t b : odniesienia)
            if (zalezne.at(size_t(b)).isEmpty() || zalezne.at(size_t(b)).last() != int32_t(i))
                zalezne[size_t(b)].append(int32_t(i));
    }
    std::vector<char> polaczone(static_cast<size_t>(korzenie.size()), 0);
    auto klucz
        = [&](qsizetype i) { return std::make_tuple(polaczone.at(size_t(i)) ? 0 : 1, -rozmiar.at(i), int32_t(i)); };
    std::set<std::tuple<int, int32_t, int32_t>> czekajace;
    for (qsizetype i = 0; i < korzenie.size(); ++i)
        if (!p.umieszczony.at(korzenie.at(i)))
            czekajace.insert(klucz(i));
    auto umieszczone = [&](int32_t korzen) {
        for (int32_t b : p.BlokiDrzewa(korzen))
            for (int32_t i : zalezne.at(size_t(b)))
                if (!polaczone.at(size_t(i)) && !p.umieszczony.at(korzenie.at(i))) {
                    czekajace.erase(klucz(i));
                    polaczone[size_t(i)] = 1;
                    czekajace.insert(klucz(i));
                }
    };
    umieszczone(start);
    while (!czekajace.empty()) {
        const int32_t wybor = std::get<2>(*czekajace.begin());
        czekajace.erase(czekajace.begin());
        const int32_t k = korzenie.at(wybor);
        const TIndeksy drzewo = p.BlokiDrzewa(k);
        double preferowane = 0;
        if (!p.CelDrzewa(drzewo, preferowane)) {
            double lewa = kPusty;
            for (int32_t b : drzewo)
                lewa = std::min(lewa, Bloki.at(b).X);
            preferowane = p.NajdalszaPrawa() + Opcje.OdstepRodzin - lewa;
        }
        p.WstawDrzewo(k, preferowane);
        umieszczone(k);
    }
    // 8. Small trees once more, twice.
    for (int przebieg = 0; przebieg < 2; ++przebieg)
        for (qsizetype i = 0; i < korzenie.size(); ++i) {
            const int32_t k = korzenie.at(i);
            if (k == start || rozmiar.at(i) > 3)
                continue;
            const TIndeksy drzewo = p.BlokiDrzewa(k);
            double cel = 0;
            if (!p.CelDrzewa(drzewo, cel))
                continue;
            p.UsunDrzewo(drzewo);
            if (!p.CelDrzewa(drzewo, cel))
                cel = 0;
            p.WstawDrzewo(k, cel);
        }
    // 9. Rows sorted by X; 10. compaction.
    SortujWiersze();
    WyrownajGrupy();
}

// --- Union-mode placement ---

void TKroDiagramLayout::UstawPare(int32_t blok)
{
    TBlokUkladu& b = Bloki[blok];
    if (b.Wezly.size() != 2 || Model->Wezly.at(b.Wezly.at(0)).Plec != QLatin1String("F")
        || Model->Wezly.at(b.Wezly.at(1)).Plec != QLatin1String("M"))
        return;
    std::swap(b.Wezly[0], b.Wezly[1]);
    UlozPozycje(blok);
}

bool TKroDiagramLayout::RozmiescZwiazek()
{
    const int32_t korzen = Model->Korzen();
    if (LiczbaBlokow == 0 || korzen < 0 || !Widoczny.at(korzen))
        return false;
    const TWezlyDiagramu& W = Model->Wezly;
    const TRodzinyDiagramu& R = Model->Rodziny;
    const int32_t wierszy = int32_t(Pokolenia.size());
    TFlagi osiagniety(LiczbaBlokow, false);
    QList<TIndeksy> wGore(LiczbaBlokow), wDol(LiczbaBlokow);
    TIndeksy przezWezel(LiczbaBlokow, -1), przezRodzine(LiczbaBlokow, -1);
    const int32_t K = BlokWezla.at(korzen);
    osiagniety[K] = true;
    UstawPare(K);
    std::function<void(int32_t)> przodkowie = [&](int32_t b) {
        const TIndeksy czlonkowie = Bloki.at(b).Wezly;
        for (int32_t d : czlonkowie) {
            const int32_t f = W.at(d).RodzinaRodzicow;
            if (f < 0 || !WidocznaRodzina.at(f))
                continue;
            const int32_t pb = BlokRodziny(f);
            if (pb < 0 || osiagniety.at(pb) || Bloki.at(pb).Pokolenie >= Bloki.at(b).Pokolenie)
                continue;
            osiagniety[pb] = true;
            przezWezel[pb] = d;
            UstawPare(pb);
            wGore[b].append(pb);
            przodkowie(pb);
        }
    };
    std::function<void(int32_t)> potomkowie = [&](int32_t b) {
        const TIndeksy czlonkowie = Bloki.at(b).Wezly;
        for (int32_t m : czlonkowie)
            for (int32_t f : W.at(m).Rodziny) {
                if (!WidocznaRodzina.at(f))
                    continue;
                for (int32_t c : R.at(f).Dzieci) {
                    if (c < 0 || !Widoczny.at(c))
                        continue;
                    const int32_t cb = BlokWezla.at(c);
                    if (cb < 0 || osiagniety.at(cb) || Bloki.at(b).Pokolenie >= Bloki.at(cb).Pokolenie)
                        continue;
                    osiagniety[cb] = true;
                    przezWezel[cb] = c;
                    przezRodzine[cb] = f;
                    wDol[b].append(cb);
                    potomkowie(cb);
                }
            }
    };
    przodkowie(K);
    potomkowie(K);
    for (int32_t b = 0; b < LiczbaBlokow; ++b)
        if (!osiagniety.at(b))
            return false;
    auto przesun = [&](int32_t b, double dx, const QList<TIndeksy>& lista) {
        TIndeksy stos {b};
        while (!stos.isEmpty()) {
            const int32_t x = stos.takeLast();
            Bloki[x].X += dx;
            stos.append(lista.at(x));
        }
    };
    auto scal = [&](QList<double>& Lc, QList<double>& Rc, const QList<double>& Ld, const QList<double>& Rd, double s) {
        for (int32_t r = 0; r < wierszy; ++r)
            if (Ld.at(r) < kPusty) {
                Lc[r] = std::min(Lc.at(r), Ld.at(r) + s);
                Rc[r] = std::max(Rc.at(r), Rd.at(r) + s);
            }
    };
    auto wlasnyWiersz = [&](int32_t b, QList<double>& Lc, QList<double>& Rc) {
        const int32_t r = WierszPokolenia(Bloki.at(b).Pokolenie);
        Lc[r] = std::min(Lc.at(r), Bloki.at(b).X);
        Rc[r] = std::max(Rc.at(r), Bloki.at(b).X + Bloki.at(b).Szerokosc);
    };
    std::function<void(int32_t, QList<double>&, QList<double>&)> ulozPrzodkow
        = [&](int32_t b, QList<double>& Lc, QList<double>& Rc) {
              Lc = QList<double>(wierszy, kPusty);
              Rc = QList<double>(wierszy, -kPusty);
              Bloki[b].X = 0;
              if (!wGore.at(b).isEmpty()) {
                  QList<double> Ld, Rd;
                  for (qsizetype i = 0; i < wGore.at(b).size(); ++i) {
                      const int32_t pb = wGore.at(b).at(i);
                      ulozPrzodkow(pb, Ld, Rd);
                      double shift = 0;
                      if (i > 0 && b == K) {
                          double maxR = -kPusty, minL = kPusty;
                          for (int32_t r = 0; r < wierszy; ++r) {
                              maxR = std::max(maxR, Rc.at(r));
                              minL = std::min(minL, Ld.at(r));
                          }
                          shift = maxR > -kPusty && minL < kPusty ? maxR + Opcje.OdstepRodzin - minL : 0;
                      } else if (i > 0) {
                          bool jest = false;
                          for (int32_t r = 0; r < wierszy; ++r)
                              if (Rc.at(r) > -kPusty && Ld.at(r) < kPusty) {
                                  const double v = Rc.at(r) + Opcje.OdstepRodzin - Ld.at(r);
                                  shift = jest ? std::max(shift, v) : v;
                                  jest = true;
                              }
                      }
                      przesun(pb, shift, wGore);
                      scal(Lc, Rc, Ld, Rd, shift);
                  }
                  double s = 0;
                  for (int32_t pb : wGore.at(b)) {
                      const int32_t d = przezWezel.at(pb);
                      const int32_t f = W.at(d).RodzinaRodzicow;
                      s += OsRodzinyWBloku(f) + Bloki.at(pb).X - PozycjaWBloku.at(d) - SzerokoscRamkiMm / 2;
                  }
                  Bloki[b].X = s / double(wGore.at(b).size());
              }
              wlasnyWiersz(b, Lc, Rc);
          };
    std::function<void(int32_t, QList<double>&, QList<double>&)> ulozPotomkow
        = [&](int32_t b, QList<double>& Lc, QList<double>& Rc) {
              Lc = QList<double>(wierszy, kPusty);
              Rc = QList<double>(wierszy, -kPusty);
              Bloki[b].X = 0;
              if (!wDol.at(b).isEmpty()) {
                  QList<double> Ld, Rd;
                  for (qsizetype i = 0; i < wDol.at(b).size(); ++i) {
                      const int32_t cb = wDol.at(b).at(i);
                      ulozPotomkow(cb, Ld, Rd);
                      double shift = 0;
                      if (i > 0) {
                          const double g = przezRodzine.at(cb) == przezRodzine.at(wDol.at(b).at(i - 1))
                              ? Opcje.OdstepRodzenstwa
                              : Opcje.OdstepRodzin;
                          const int32_t rc = WierszPokolenia(Bloki.at(cb).Pokolenie);
                          bool jest = false;
                          for (int32_t r = 0; r < wierszy; ++r)
                              if (Rc.at(r) > -kPusty && Ld.at(r) < kPusty) {
                                  const double v = Rc.at(r) + (r == rc ? g : Opcje.OdstepRodzin) - Ld.at(r);
                                  shift = jest ? std::max(shift, v) : v;
                                  jest = true;
                              }
                      }
                      przesun(cb, shift, wDol);
                      scal(Lc, Rc, Ld, Rd, shift);
                  }
                  double lo = kPusty, hi = -kPusty, s = 0;
                  TIndeksy rodziny;
                  for (int32_t cb : wDol.at(b)) {
                      const int32_t v = przezWezel.at(cb);
                      const double srodek = Bloki.at(cb).X + PozycjaWBloku.at(v) + SzerokoscRamkiMm / 2;
                      lo = std::min(lo, srodek);
                      hi = std::max(hi, srodek);
                      const int32_t f = przezRodzine.at(cb);
                      if (!rodziny.contains(f)) {
                          rodziny.append(f);
                          s += OsRodzinyWBloku(f);
                      }
                  }
                  Bloki[b].X = (lo + hi) / 2 - s / std::max<qsizetype>(rodziny.size(), 1);
              }
              wlasnyWiersz(b, Lc, Rc);
          };
    QList<double> Lc, Rc;
    ulozPrzodkow(K, Lc, Rc);
    const double x0 = Bloki.at(K).X;
    ulozPotomkow(K, Lc, Rc);
    przesun(K, x0 - Bloki.at(K).X, wDol);
    SortujWiersze();
    return true;
}

// --- Compaction ---

bool TKroDiagramLayout::PozycjaDlaJedynakow(int32_t blok, double& x) const
{
    const TBlokUkladu& B = Bloki.at(blok);
    double suma = 0;
    int ile = 0;
    for (int32_t m : B.Wezly) {
        const int32_t f = Model->Wezly.at(m).RodzinaRodzicow;
        int32_t c = -1;
        if (f >= 0 && WidocznaRodzina.at(f) && WidoczneDzieci(f, c) == 1) {
            suma += XRodziny(f) - PozycjaWBloku.at(m) - SzerokoscRamkiMm / 2;
            ++ile;
        }
        for (int32_t g : Model->Wezly.at(m).Rodziny) {
            if (!WidocznaRodzina.at(g))
                continue;
            const int32_t a = Model->Rodziny.at(g).PartnerA;
            if (a != m && a >= 0 && Widoczny.at(a) && BlokWezla.at(a) == blok)
                continue;
            if (WidoczneDzieci(g, c) == 1) {
                suma += B.X + (XWezla(c) + SzerokoscRamkiMm / 2) - XRodziny(g);
                ++ile;
            }
        }
    }
    x = ile ? suma / ile : B.X;
    return ile > 0;
}

bool TKroDiagramLayout::PrzesuniecieGrupy(const TIndeksy& wiersz, int pierwszy, int ostatni, double& przesuniecie) const
{
    double suma = 0;
    int ile = 0;
    TIndeksy uzyte;
    for (int i = pierwszy; i <= ostatni; ++i) {
        const int32_t b = wiersz.at(i);
        double x;
        if (PozycjaDlaJedynakow(b, x)) {
            suma += x - Bloki.at(b).X;
            ++ile;
        }
        for (int32_t m : Bloki.at(b).Wezly) {
            const int32_t f = Model->Wezly.at(m).RodzinaRodzicow;
            int32_t c;
            if (f < 0 || !WidocznaRodzina.at(f) || WidoczneDzieci(f, c) < 2 || uzyte.contains(f))
                continue;
            uzyte.append(f);
            double lo = kPusty, hi = -kPusty;
            for (int j = pierwszy; j <= ostatni; ++j)
                for (int32_t v : Bloki.at(wiersz.at(j)).Wezly)
                    if (Model->Wezly.at(v).RodzinaRodzicow == f) {
                        const double s = XWezla(v) + SzerokoscRamkiMm / 2;
                        lo = std::min(lo, s);
                        hi = std::max(hi, s);
                    }
            suma += XRodziny(f) - (lo + hi) / 2;
            ++ile;
        }
    }
    przesuniecie = ile ? suma / ile : 0;
    return ile > 0;
}

void TKroDiagramLayout::WyrownajGrupy()
{
    const int32_t wierszy = int32_t(Pokolenia.size());
    // The rows and their blocks' members stay as they are through the
    // passes (only X moves), so the gap each pair of neighbours needs is
    // worked out once: odstepy[k][i] is the gap between blocks i and i + 1.
    std::vector<std::vector<double>> odstepy(static_cast<size_t>(wierszy));
    for (int32_t k = 0; k < wierszy; ++k) {
        const TIndeksy& wiersz = Pokolenia.at(k);
        auto& o = odstepy[size_t(k)];
        o.reserve(size_t(std::max<qsizetype>(wiersz.size() - 1, 0)));
        for (qsizetype i = 0; i + 1 < wiersz.size(); ++i)
            o.push_back(OdstepMiedzyBlokami(wiersz.at(i), wiersz.at(i + 1)));
    }
    for (int przebieg = 1; przebieg <= 6; ++przebieg)
        for (int32_t k = 0; k < wierszy; ++k) {
            const int32_t nr = przebieg % 2 == 1 ? k : wierszy - 1 - k;
            const TIndeksy& wiersz = Pokolenia.at(nr);
            const std::vector<double>& odstep = odstepy[size_t(nr)];
            const int n = int(wiersz.size());
            int i = 0;
            while (i < n) {
                int j = i;
                while (j + 1 < n && odstep[size_t(j)] < Opcje.OdstepRodzin)
                    ++j;
                double chce;
                if (PrzesuniecieGrupy(wiersz, i, j, chce)) {
                    const TBlokUkladu& pierwszy = Bloki.at(wiersz.at(i));
                    const TBlokUkladu& ostatni = Bloki.at(wiersz.at(j));
                    double lo = -kPusty, hi = kPusty;
                    if (i > 0) {
                        const TBlokUkladu& s = Bloki.at(wiersz.at(i - 1));
                        lo = odstep[size_t(i - 1)] + s.X + s.Szerokosc - pierwszy.X;
                    }
                    if (j < n - 1)
                        hi = Bloki.at(wiersz.at(j + 1)).X - odstep[size_t(j)]
                            - (ostatni.X + ostatni.Szerokosc);
                    if (hi >= lo) {
                        const double s = std::max(lo, std::min(hi, chce));
                        for (int q = i; q <= j; ++q)
                            Bloki[wiersz.at(q)].X += s;
                    }
                }
                i = j + 1;
            }
        }
}

void TKroDiagramLayout::ZwezPrzerwy()
{
    if (LiczbaBlokow < 2)
        return;
    TIndeksy porzadek(LiczbaBlokow);
    for (int32_t i = 0; i < LiczbaBlokow; ++i)
        porzadek[i] = i;
    std::stable_sort(
        porzadek.begin(), porzadek.end(), [this](int32_t a, int32_t b) { return Bloki.at(a).X < Bloki.at(b).X; });
    QList<double> przesuniecia(LiczbaBlokow, 0.0);
    double krawedz = Bloki.at(porzadek.first()).X + Bloki.at(porzadek.first()).Szerokosc;
    double razem = 0;
    for (int32_t i = 1; i < LiczbaBlokow; ++i) {
        const TBlokUkladu& b = Bloki.at(porzadek.at(i));
        if (b.X - krawedz > Opcje.OdstepRodzin)
            razem += b.X - krawedz - Opcje.OdstepRodzin;
        przesuniecia[porzadek.at(i)] = razem;
        krawedz = std::max(krawedz, b.X + b.Szerokosc);
    }
    for (int32_t i = 0; i < LiczbaBlokow; ++i)
        Bloki[i].X -= przesuniecia.at(i);
}

// --- Connector routing ---

double TKroDiagramLayout::SrodekWezla(int32_t wezel) const
{
    return XWezla(wezel) + SzerokoscRamkiMm / 2 + (wezel < Przesuniecie.size() ? Przesuniecie.at(wezel) : 0);
}

void TKroDiagramLayout::ZejsciaRodziny(int32_t rodzina, double& lewe, double& prawe) const
{
    lewe = rodzina >= 0 && rodzina < ZejscieA.size() ? ZejscieA.at(rodzina) : 0;
    prawe = rodzina >= 0 && rodzina < ZejscieB.size() ? ZejscieB.at(rodzina) : 0;
}

double TKroDiagramLayout::YToruPary(int32_t rodzina) const
{
    const TRodzinaDiagramu& r = Model->Rodziny.at(rodzina);
    const int32_t p = r.PartnerA >= 0 ? r.PartnerA : r.PartnerB;
    const int32_t g = p >= 0 ? Model->Wezly.at(p).Pokolenie : r.Pokolenie;
    const double dol = YPokolenia(g) + WysokoscRamki;
    const int32_t przerwa = WierszPokolenia(g) + 1;
    if (rodzina >= TorPary.size() || TorPary.at(rodzina) < 0 || przerwa >= WysokoscPrzerwy.size())
        return dol + Opcje.OdstepPokolen * 0.25;
    const double h = WysokoscPrzerwy.at(przerwa);
    const int P = TorowPary.at(przerwa);
    const int D = TorowDzieci.at(przerwa);
    return dol + (TorPary.at(rodzina) + 1) * h / (P + D + 1);
}

double TKroDiagramLayout::YSzynyDzieci(int32_t rodzina) const
{
    const TRodzinaDiagramu& r = Model->Rodziny.at(rodzina);
    int32_t pierwsze = -1;
    for (int32_t c : r.Dzieci)
        if (c >= 0 && Widoczny.at(c)) {
            pierwsze = c;
            break;
        }
    const int32_t p = r.PartnerA >= 0 ? r.PartnerA : r.PartnerB;
    const int32_t g = p >= 0 ? Model->Wezly.at(p).Pokolenie : r.Pokolenie;
    const int32_t przerwa = pierwsze >= 0 ? WierszPokolenia(Model->Wezly.at(pierwsze).Pokolenie) : -1;
    if (pierwsze < 0 || rodzina >= TorDzieci.size() || TorDzieci.at(rodzina) < 0 || przerwa < 0
        || przerwa >= WysokoscPrzerwy.size() || przerwa >= WierszY.size())
        return YPokolenia(g + 1) - Opcje.OdstepPokolen * 0.5;
    const double h = WysokoscPrzerwy.at(przerwa);
    const int P = TorowPary.at(przerwa);
    const int D = TorowDzieci.at(przerwa);
    const double y0 = WierszY.at(przerwa) - h;
    return y0 + (P + TorDzieci.at(rodzina) + 1) * h / (P + D + 1);
}

namespace {

struct TOdcinek {
    double Lewy;
    double Prawy;
    int32_t Rodzina;
};

// Greedy tracks for the runs of one gap; the track of each run into tory.
int PrzydzielTory(QList<TOdcinek> odcinki, TIndeksy& tory, double luz)
{
    std::stable_sort(odcinki.begin(), odcinki.end(), [](const TOdcinek& a, const TOdcinek& b) {
        return a.Lewy < b.Lewy || (a.Lewy == b.Lewy && a.Rodzina < b.Rodzina);
    });
    QList<double> koniec;
    for (const TOdcinek& o : odcinki) {
        int t = -1;
        for (int i = 0; i < koniec.size() && t < 0; ++i)
            if (o.Lewy > koniec.at(i) + luz)
                t = i;
        if (t < 0) {
            t = int(koniec.size());
            koniec.append(o.Prawy);
        } else
            koniec[t] = o.Prawy;
        tory[o.Rodzina] = t;
    }
    return int(koniec.size());
}

} // namespace

void TKroDiagramLayout::RozprowadzLinie()
{
    const int32_t nr = Model->LiczbaRodzin;
    const int32_t nw = Model->LiczbaWezlow;
    const int32_t R = int32_t(Pokolenia.size());
    const TRodzinyDiagramu& F = Model->Rodziny;
    TorDzieci = TIndeksy(nr, -1);
    TorPary = TIndeksy(nr, -1);
    ZejscieA = QList<double>(nr, 0.0);
    ZejscieB = QList<double>(nr, 0.0);
    Przesuniecie = QList<double>(nw, 0.0);
    TorowDzieci = TIndeksy(R + 1, 0);
    TorowPary = TIndeksy(R + 1, 0);
    const double luz = Opcje.OdstepRodzenstwa * 0.5;
    auto potrzebujeU = [&](int32_t f) {
        const int32_t a = F.at(f).PartnerA, b = F.at(f).PartnerB;
        return WidocznaRodzina.at(f) && a >= 0 && b >= 0 && Widoczny.at(a) && Widoczny.at(b)
            && std::abs(XWezla(a) - XWezla(b)) > SzerokoscRamkiMm + 1.6 * Opcje.OdstepPartnerow;
    };
    // U-lines: drop offsets per partner, spread around the frame centre.
    QList<TIndeksy> uWezla(nw);
    TFlagi u(nr, false);
    for (int32_t f = 0; f < nr; ++f)
        if (potrzebujeU(f)) {
            u[f] = true;
            uWezla[F.at(f).PartnerA].append(f);
            uWezla[F.at(f).PartnerB].append(f);
        }
    auto drugi = [&](int32_t f, int32_t v) { return F.at(f).PartnerA == v ? F.at(f).PartnerB : F.at(f).PartnerA; };
    auto zejscie = [&](int32_t v, int32_t f) {
        const TIndeksy& lista = uWezla.at(v);
        const double xo = XWezla(drugi(f, v));
        int k = 0;
        for (int32_t g : lista) {
            if (g == f)
                continue;
            const double x = XWezla(drugi(g, v));
            if (x < xo || (x == xo && g < f))
                ++k;
        }
        return (k - (double(lista.size()) - 1) * 0.5) * Opcje.KrokToru;
    };
    QList<QList<TOdcinek>> biegi(R + 1);
    for (int32_t f = 0; f < nr; ++f) {
        if (!u.at(f))
            continue;
        int32_t l = F.at(f).PartnerA, p = F.at(f).PartnerB;
        if (XWezla(p) < XWezla(l))
            std::swap(l, p);
        ZejscieA[f] = zejscie(l, f);
        ZejscieB[f] = zejscie(p, f);
        const double x1 = XWezla(l) + SzerokoscRamkiMm / 2 + ZejscieA.at(f);
        const double x2 = XWezla(p) + SzerokoscRamkiMm / 2 + ZejscieB.at(f);
        const int32_t g = WierszPokolenia(Model->Wezly.at(F.at(f).PartnerA).Pokolenie) + 1;
        biegi[g].append({std::min(x1, x2), std::max(x1, x2), f});
    }
    for (int32_t g = 1; g <= R; ++g)
        TorowPary[g] = PrzydzielTory(biegi.at(g), TorPary, luz);
    // Descent points and sideways shifts of the child verticals.
    struct TZejscie {
        double X;
        int32_t Rodzina;
        int32_t Wiersz;
    };
    QList<TZejscie> punkty;
    QList<double> punktX(nr, 0.0);
    TFlagi maPunkt(nr, false);
    TIndeksy wierszDzieci(nr, -1);
    for (int32_t f = 0; f < nr; ++f) {
        if (!WidocznaRodzina.at(f))
            continue;
        int32_t pierwsze = -1;
        for (int32_t c : F.at(f).Dzieci)
            if (c >= 0 && Widoczny.at(c)) {
                pierwsze = c;
                break;
            }
        double x, y;
        if (pierwsze < 0 || !PunktRodziny(f, x, y))
            continue;
        maPunkt[f] = true;
        punktX[f] = x;
        wierszDzieci[f] = WierszPokolenia(Model->Wezly.at(pierwsze).Pokolenie);
        punkty.append({x, f, wierszDzieci.at(f)});
    }
    // The noted points of each row sorted by x: a test looks only at those
    // within a step (widened by far more than the rounding) and applies the
    // exact rule to them.
    std::vector<std::vector<TZejscie>> punktyWiersza(static_cast<size_t>(R + 1));
    for (const TZejscie& z : punkty)
        if (z.Wiersz >= 0 && z.Wiersz <= R)
            punktyWiersza[size_t(z.Wiersz)].push_back(z);
    for (std::vector<TZejscie>& w : punktyWiersza)
        std::stable_sort(w.begin(), w.end(), [](const TZejscie& a, const TZejscie& b) { return a.X < b.X; });
    for (int32_t v = 0; v < nw; ++v) {
        const int32_t rr = Model->Wezly.at(v).RodzinaRodzicow;
        if (!Widoczny.at(v) || rr < 0 || !WidocznaRodzina.at(rr))
            continue;
        const double x = XWezla(v) + SzerokoscRamkiMm / 2;
        const int32_t wiersz = WierszPokolenia(Model->Wezly.at(v).Pokolenie);
        if (wiersz < 0 || wiersz > R)
            continue;
        const std::vector<TZejscie>& wp = punktyWiersza.at(size_t(wiersz));
        auto konflikt = [&](double xx) {
            const double krok = Opcje.KrokToru;
            const double zapas = 1e-9 * (std::abs(xx) + std::abs(krok) + 1.0);
            auto it = std::lower_bound(
                wp.begin(), wp.end(), xx - krok - zapas, [](const TZejscie& z, double g) { return z.X < g; });
            for (; it != wp.end() && it->X <= xx + krok + zapas; ++it)
                if (it->Rodzina != rr && std::abs(it->X - xx) < krok)
                    return true;
            return false;
        };
        const double kroki[4] = {1, -1, 2, -2};
        for (int proba = 0; proba < 4 && konflikt(x + Przesuniecie.at(v)); ++proba)
            Przesuniecie[v] = kroki[proba] * Opcje.KrokToru;
    }
    // Descent bars and their tracks.
    QList<QList<TOdcinek>> szyny(R + 1);
    QList<double> szynaL(nr, 0.0), szynaP(nr, 0.0);
    for (int32_t f = 0; f < nr; ++f) {
        if (!maPunkt.at(f))
            continue;
        double lo = punktX.at(f), hi = punktX.at(f);
        for (int32_t c : F.at(f).Dzieci)
            if (c >= 0 && Widoczny.at(c)) {
                lo = std::min(lo, SrodekWezla(c));
                hi = std::max(hi, SrodekWezla(c));
            }
        szynaL[f] = lo;
        szynaP[f] = hi;
        szyny[wierszDzieci.at(f)].append({lo, hi, f});
    }
    // The families in which each person is a partner, in index order.
    std::vector<TIndeksy> rodzinyOsoby(static_cast<size_t>(nw));
    for (int32_t f = 0; f < nr; ++f) {
        const int32_t a = F.at(f).PartnerA, b = F.at(f).PartnerB;
        if (a >= 0 && a < nw)
            rodzinyOsoby[size_t(a)].append(f);
        if (b >= 0 && b < nw && b != a)
            rodzinyOsoby[size_t(b)].append(f);
    }
    TIndeksy wGrupie(nr, 0); // stamp: the family is one of the person's families being untangled
    TIndeksy barRodziny(nr, -1); // the family's bar in the gap being untangled
    int32_t stempel = 0;
    for (int32_t g = 1; g <= R; ++g) {
        TorowDzieci[g] = PrzydzielTory(szyny.at(g), TorDzieci, luz);
        // The gap's bars on each track, by left edge (the edges never change
        // below, only the tracks). On a track whose right edges do not fall
        // along that order, the bars that can reach a span are the last ones
        // starting before its end, walked back until one ends before its
        // start; another track is searched whole.
        const QList<TOdcinek>& bary = szyny.at(g);
        // A span's end with the clearance, for the search of the first bar
        // that starts beyond it.
        struct TKoniec {
            double Prawa;
            double Luz;
        };
        struct TPoLewej {
            using is_transparent = void;
            const QList<TOdcinek>* Bary;
            bool operator()(int32_t a, int32_t b) const
            {
                const double la = Bary->at(a).Lewy, lb = Bary->at(b).Lewy;
                return la < lb || (la == lb && a < b);
            }
            bool operator()(const TKoniec& k, int32_t b) const { return !(Bary->at(b).Lewy - k.Luz <= k.Prawa); }
            bool operator()(int32_t b, const TKoniec& k) const { return Bary->at(b).Lewy - k.Luz <= k.Prawa; }
        };
        using TTor = std::set<int32_t, TPoLewej>;
        std::vector<TTor> tory;
        std::vector<char> rosnacy;
        auto tor = [&](int t) -> TTor& {
            while (int(tory.size()) <= t) {
                tory.emplace_back(TPoLewej {&bary});
                rosnacy.push_back(1);
            }
            return tory[size_t(t)];
        };
        auto dodaj = [&](int32_t b, int t) {
            TTor& z = tor(t);
            const auto it = z.insert(b).first;
            if (it != z.begin() && bary.at(*std::prev(it)).Prawy > bary.at(b).Prawy)
                rosnacy[size_t(t)] = 0;
            if (std::next(it) != z.end() && bary.at(b).Prawy > bary.at(*std::next(it)).Prawy)
                rosnacy[size_t(t)] = 0;
        };
        for (qsizetype b = 0; b < bary.size(); ++b)
            if (TorDzieci.at(bary.at(b).Rodzina) >= 0)
                dodaj(int32_t(b), TorDzieci.at(bary.at(b).Rodzina));
        for (qsizetype b = 0; b < bary.size(); ++b)
            barRodziny[bary.at(b).Rodzina] = int32_t(b);
        // Whether a bar outside the group on track t meets the span of f.
        auto zajety = [&](int32_t f, int t) {
            if (t < 0 || t >= int(tory.size()))
                return false;
            const double prawa = szynaP.at(f);
            const double lewa = szynaL.at(f);
            const TTor& z = tory[size_t(t)];
            auto spotyka = [&](const TOdcinek& o) { return o.Lewy - luz <= prawa && lewa <= o.Prawy + luz; };
            if (!rosnacy[size_t(t)]) {
                for (int32_t b : z)
                    if (wGrupie.at(bary.at(b).Rodzina) != stempel && spotyka(bary.at(b)))
                        return true;
                return false;
            }
            auto it = z.upper_bound(TKoniec {prawa, luz});
            while (it != z.begin()) {
                const TOdcinek& o = bary.at(*--it);
                if (!(lewa <= o.Prawy + luz))
                    break;
                if (wGrupie.at(o.Rodzina) != stempel && spotyka(o))
                    return true;
            }
            return false;
        };
        // Untangling: the bars of one person's families in that gap on
        // strictly decreasing tracks. Only partners of families with a bar
        // in the gap can have two of them.
        TIndeksy osoby;
        for (const TOdcinek& o : szyny.at(g))
            for (int32_t p : {F.at(o.Rodzina).PartnerA, F.at(o.Rodzina).PartnerB})
                if (p >= 0 && p < nw)
                    osoby.append(p);
        std::sort(osoby.begin(), osoby.end());
        osoby.erase(std::unique(osoby.begin(), osoby.end()), osoby.end());
        for (int32_t v : osoby) {
            if (!Widoczny.at(v))
                continue;
            TIndeksy rodz;
            for (int32_t f : rodzinyOsoby.at(size_t(v)))
                if (maPunkt.at(f) && wierszDzieci.at(f) == g && TorDzieci.at(f) >= 0)
                    rodz.append(f);
            const int m = int(rodz.size());
            if (m < 2)
                continue;
            ++stempel;
            for (int32_t f : rodz)
                wGrupie[f] = stempel;
            bool malejace = true;
            for (int i = 1; i < m; ++i)
                malejace = malejace && TorDzieci.at(rodz.at(i)) < TorDzieci.at(rodz.at(i - 1));
            if (malejace)
                continue;
            for (int s = 0; s <= TorowDzieci.at(g); ++s) {
                bool dobre = true;
                for (int i = 0; i < m && dobre; ++i)
                    dobre = !zajety(rodz.at(i), s + m - 1 - i);
                if (dobre) {
                    for (int i = 0; i < m; ++i) {
                        const int32_t b = barRodziny.at(rodz.at(i));
                        tor(TorDzieci.at(rodz.at(i))).erase(b);
                        TorDzieci[rodz.at(i)] = s + m - 1 - i;
                        dodaj(b, s + m - 1 - i);
                    }
                    TorowDzieci[g] = std::max(s + m, TorowDzieci.at(g));
                    break;
                }
            }
        }
    }
    // Gap heights, row tops and the sheet height.
    WysokoscPrzerwy = QList<double>(R + 1, 0.0);
    for (int32_t g = 0; g <= R; ++g)
        WysokoscPrzerwy[g] = std::max((TorowPary.at(g) + TorowDzieci.at(g) + 1) * Opcje.KrokToru, Opcje.OdstepPokolen);
    WierszY = QList<double>(R, 0.0);
    for (int32_t r = 0; r < R; ++r)
        WierszY[r] = r == 0 ? Opcje.Margines : WierszY.at(r - 1) + WysokoscRamki + WysokoscPrzerwy.at(r);
    int32_t ostatni = 0;
    for (int32_t r = 0; r < R; ++r)
        if (!Pokolenia.at(r).isEmpty())
            ostatni = r;
    double h = (R > 0 ? WierszY.at(ostatni) : Opcje.Margines) + WysokoscRamki + Opcje.Margines;
    if (ostatni + 1 <= R && TorowPary.at(ostatni + 1) > 0)
        h += WysokoscPrzerwy.at(ostatni + 1);
    WysokoscArkusza = std::max(h, 210.0);
}

void TKroDiagramLayout::ZbudujLinie()
{
    Linie.clear();
    const TRodzinyDiagramu& F = Model->Rodziny;
    for (int32_t f = 0; f < Model->LiczbaRodzin; ++f) {
        if (!WidocznaRodzina.at(f))
            continue;
        const int32_t a = F.at(f).PartnerA, b = F.at(f).PartnerB;
        if (a >= 0 && b >= 0 && Widoczny.at(a) && Widoczny.at(b)) {
            int32_t l = a, p = b;
            if (XWezla(b) < XWezla(a))
                std::swap(l, p);
            const double y = YPokolenia(Model->Wezly.at(a).Pokolenie);
            TLiniaUkladu linia;
            linia.Typ = 0;
            linia.Rodzina = f;
            if (std::abs(XWezla(p) - XWezla(l)) <= SzerokoscRamkiMm + 1.6 * Opcje.OdstepPartnerow)
                linia.Punkty
                    = {{XWezla(l) + SzerokoscRamkiMm, y + WysokoscRamki / 2}, {XWezla(p), y + WysokoscRamki / 2}};
            else {
                const double xl = XWezla(l) + SzerokoscRamkiMm / 2 + ZejscieA.at(f);
                const double xp = XWezla(p) + SzerokoscRamkiMm / 2 + ZejscieB.at(f);
                const double yt = YToruPary(f);
                linia.Punkty = {{xl, y + WysokoscRamki}, {xl, yt}, {xp, yt}, {xp, y + WysokoscRamki}};
            }
            Linie.append(linia);
        }
        double x0, y0;
        bool dzieci = false;
        for (int32_t c : F.at(f).Dzieci)
            dzieci = dzieci || (c >= 0 && Widoczny.at(c));
        if (!dzieci || !PunktRodziny(f, x0, y0))
            continue;
        const double yb = YSzynyDzieci(f);
        Linie.append({1, f, -1, {{x0, y0}, {x0, yb}}});
        double lo = x0, hi = x0;
        for (int32_t c : F.at(f).Dzieci)
            if (c >= 0 && Widoczny.at(c)) {
                lo = std::min(lo, SrodekWezla(c));
                hi = std::max(hi, SrodekWezla(c));
            }
        if (hi - lo > 0.01)
            Linie.append({1, f, -1, {{lo, yb}, {hi, yb}}});
        for (int32_t c : F.at(f).Dzieci)
            if (c >= 0 && Widoczny.at(c))
                Linie.append(
                    {1, f, c, {{SrodekWezla(c), yb}, {SrodekWezla(c), YPokolenia(Model->Wezly.at(c).Pokolenie)}}});
    }
    LiczbaLinii = int32_t(Linie.size());
}

// --- The run ---

void TKroDiagramLayout::NormalizujArkusz()
{
    if (LiczbaBlokow == 0) {
        SzerokoscArkusza = 297;
        WysokoscArkusza = 210;
        return;
    }
    ZwezPrzerwy();
    double l = kPusty, r = -kPusty;
    for (const TBlokUkladu& b : Bloki) {
        l = std::min(l, b.X);
        r = std::max(r, b.X + b.Szerokosc);
    }
    for (TBlokUkladu& b : Bloki)
        b.X += Opcje.Margines - l;
    SzerokoscArkusza = 2 * Opcje.Margines + (r - l);
    int32_t n = 1;
    for (int32_t i = 0; i < Pokolenia.size(); ++i)
        if (!Pokolenia.at(i).isEmpty())
            n = i + 1;
    WysokoscArkusza = 2 * Opcje.Margines + n * WysokoscRamki + (n - 1) * Opcje.OdstepPokolen;
    SzerokoscArkusza = std::max(SzerokoscArkusza, 297.0);
    WysokoscArkusza = std::max(WysokoscArkusza, 210.0);
}

void TKroDiagramLayout::ZbudujRamki(const TStanGalezi* stan)
{
    Ramki.clear();
    for (int32_t i = 0; i < Model->LiczbaWezlow; ++i) {
        if (!Widoczny.at(i))
            continue;
        const TWezelDiagramu& w = Model->Wezly.at(i);
        TRamkaUkladu r;
        r.Wezel = i;
        r.X = XWezla(i);
        r.Y = YPokolenia(w.Pokolenie);
        r.Wiersze = Teksty.at(i);
        r.MaPrzodkow = w.RodzinaRodzicow >= 0;
        for (int32_t f : w.Rodziny)
            r.MaPotomkow = r.MaPotomkow || !Model->Rodziny.at(f).Dzieci.isEmpty();
        r.ZwinietyWGore = stan && stan->CzyZwiniety(w.OsobaId, false);
        r.ZwinietyWDol = stan && stan->CzyZwiniety(w.OsobaId, true);
        Ramki.append(r);
    }
}

// Whether an imagined collapse of a frame would hide anybody, for all frames
// at once. Full diagram: the imagined collapse adds only the ancestors (or
// descendants) of the node to what the collapse points hide, and the pruning
// keeps the greatest set of visible persons that support each other, so the
// count drops exactly when the node has a visible ancestor (descendant).
// Person and union diagrams: the walk is a reachability from the start node;
// an upward collapse cuts the node's step to its parents and a downward one
// the steps into the children of its families. With each such step routed
// through a hub of its own, a cut hides somebody exactly when the hub
// dominates a person in the walk's dominator tree. A downward collapse of a
// person with two or more open families cuts several hubs at once; for those
// (rare) persons the walk is run again.
void TKroDiagramLayout::ZnakiZwijania(const TStanGalezi* stan)
{
    const int32_t n = Model->LiczbaWezlow;
    const int32_t nr = Model->LiczbaRodzin;
    const TWezlyDiagramu& W = Model->Wezly;
    const TRodzinyDiagramu& R = Model->Rodziny;
    TFlagi gora(n, false), dol(n, false);
    if (stan && stan->Liczba() > 0)
        for (int32_t w = 0; w < n; ++w) {
            gora[w] = stan->CzyZwiniety(W.at(w).OsobaId, false);
            dol[w] = stan->CzyZwiniety(W.at(w).OsobaId, true);
        }
    TFlagi ukrywaWGore(n, false), ukrywaWDol(n, false);
    if (Model->Opcje.Tryb == tdPelny) {
        // Persons with a visible ancestor (descendant): spread from every
        // visible person to its children (parents).
        std::vector<TIndeksy> dzieci(static_cast<size_t>(n)), rodzice(static_cast<size_t>(n));
        for (int32_t c = 0; c < n; ++c) {
            const int32_t rr = W.at(c).RodzinaRodzicow;
            if (rr >= 0)
                for (int32_t a : {R.at(rr).PartnerA, R.at(rr).PartnerB})
                    if (a >= 0)
                        dzieci[size_t(a)].append(c);
            for (int32_t f : W.at(c).Rodziny)
                for (int32_t d : R.at(f).Dzieci)
                    if (d >= 0)
                        rodzice[size_t(d)].append(c);
        }
        auto rozlej = [&](const std::vector<TIndeksy>& krok, TFlagi& wynik) {
            TFlagi zrobiony = Widoczny;
            TIndeksy kolejka;
            kolejka.reserve(n);
            for (int32_t w = 0; w < n; ++w)
                if (Widoczny.at(w))
                    kolejka.append(w);
            for (qsizetype i = 0; i < kolejka.size(); ++i)
                for (int32_t k : krok.at(size_t(kolejka.at(i)))) {
                    wynik[k] = true;
                    if (!zrobiony.at(k)) {
                        zrobiony[k] = true;
                        kolejka.append(k);
                    }
                }
        };
        rozlej(dzieci, ukrywaWGore);
        rozlej(rodzice, ukrywaWDol);
    } else if (n > 0) {
        // The walk's graph: persons 0..n-1, the parent hub of person w at
        // n + w, the children hub of family f at 2n + f.
        const int32_t m = 2 * n + nr;
        std::vector<TIndeksy> nast(static_cast<size_t>(m)), poprz(static_cast<size_t>(m));
        auto krawedz = [&](int32_t a, int32_t b) {
            if (b < 0 || b >= m)
                return;
            nast[size_t(a)].append(b);
            poprz[size_t(b)].append(a);
        };
        auto osoba = [&](int32_t a, int32_t w) {
            if (w >= 0 && w < n)
                krawedz(a, w);
        };
        TFlagi otwarta(nr, false);
        std::vector<TIndeksy> rodzinyPartnera(
            static_cast<size_t>(n)); // the families a person's downward collapse closes
        for (int32_t f = 0; f < nr; ++f) {
            const int32_t a = R.at(f).PartnerA;
            const int32_t b = R.at(f).PartnerB;
            if (a >= 0 && a < n)
                rodzinyPartnera[size_t(a)].append(f);
            if (b >= 0 && b < n && b != a)
                rodzinyPartnera[size_t(b)].append(f);
            otwarta[f] = !(a >= 0 && dol.at(a)) && !(b >= 0 && dol.at(b));
            if (otwarta.at(f))
                for (int32_t c : R.at(f).Dzieci)
                    osoba(2 * n + f, c);
        }
        for (int32_t w = 0; w < n; ++w) {
            const int32_t rr = W.at(w).RodzinaRodzicow;
            if (rr >= 0 && !gora.at(w)) {
                krawedz(w, n + w);
                osoba(n + w, R.at(rr).PartnerA);
                osoba(n + w, R.at(rr).PartnerB);
            }
            for (int32_t f : W.at(w).Rodziny) {
                osoba(w, R.at(f).PartnerA);
                osoba(w, R.at(f).PartnerB);
                if (otwarta.at(f))
                    krawedz(w, 2 * n + f);
            }
        }
        int32_t start = Model->WezelOsoby(Model->Opcje.Probant);
        if (start < 0)
            start = 0;
        // Reverse postorder of a depth-first walk from the start.
        TIndeksy porzadek; // postorder
        TIndeksy numer(m, -1);
        {
            TIndeksy stos, dalej;
            TFlagi byl(m, false);
            stos.append(start);
            dalej.append(0);
            byl[start] = true;
            while (!stos.isEmpty()) {
                const int32_t v = stos.last();
                const TIndeksy& lista = nast.at(size_t(v));
                if (dalej.last() < lista.size()) {
                    const int32_t u = lista.at(dalej.last()++);
                    if (!byl.at(u)) {
                        byl[u] = true;
                        stos.append(u);
                        dalej.append(0);
                    }
                } else {
                    numer[v] = int32_t(porzadek.size());
                    porzadek.append(v);
                    stos.removeLast();
                    dalej.removeLast();
                }
            }
        }
        // Immediate dominators (Cooper, Harvey and Kennedy), by postorder numbers.
        TIndeksy idom(m, -1);
        idom[start] = start;
        auto przetnij = [&](int32_t a, int32_t b) {
            while (a != b) {
                while (numer.at(a) < numer.at(b))
                    a = idom.at(a);
                while (numer.at(b) < numer.at(a))
                    b = idom.at(b);
            }
            return a;
        };
        for (bool zmiana = true; zmiana;) {
            zmiana = false;
            for (qsizetype i = porzadek.size() - 1; i >= 0; --i) {
                const int32_t v = porzadek.at(i);
                if (v == start)
                    continue;
                int32_t nowy = -1;
                for (int32_t u : poprz.at(size_t(v))) {
                    if (numer.at(u) < 0 || idom.at(u) < 0)
                        continue;
                    nowy = nowy < 0 ? u : przetnij(u, nowy);
                }
                if (nowy != idom.at(v)) {
                    idom[v] = nowy;
                    zmiana = true;
                }
            }
        }
        // Persons under each hub of the dominator tree: children come
        // before their dominators in postorder.
        TIndeksy podDrzewem(m, 0);
        for (int32_t v : porzadek) {
            if (v == start)
                continue;
            podDrzewem[idom.at(v)] += podDrzewem.at(v) + (v < n ? 1 : 0);
        }
        TFlagi osoby, rodziny;
        const int32_t V = int32_t(std::count(Widoczny.cbegin(), Widoczny.cend(), true));
        for (int32_t w = 0; w < n; ++w) {
            if (!Widoczny.at(w))
                continue;
            ukrywaWGore[w] = W.at(w).RodzinaRodzicow >= 0 && !gora.at(w) && podDrzewem.at(n + w) > 0;
            if (dol.at(w))
                continue;
            int32_t otwarte = 0, hub = -1;
            for (int32_t f : rodzinyPartnera.at(size_t(w)))
                if (otwarta.at(f)) {
                    ++otwarte;
                    hub = 2 * n + f;
                }
            if (otwarte == 1)
                ukrywaWDol[w] = podDrzewem.at(hub) > 0;
            else if (otwarte > 1)
                ukrywaWDol[w] = ObliczWidocznosc(stan, w, true, osoby, rodziny) < V;
        }
    }
    for (TRamkaUkladu& r : Ramki) {
        r.ZnakWGore = r.ZwinietyWGore || (r.MaPrzodkow && ukrywaWGore.at(r.Wezel));
        r.ZnakWDol = r.ZwinietyWDol || (r.MaPotomkow && ukrywaWDol.at(r.Wezel));
    }
}

void TKroDiagramLayout::Oblicz(const TOpcjeUkladu& opcje, const TStanGalezi* stan)
{
    Opcje = opcje;
    Komunikaty.clear();
    LiczbaOszacowanychKaskad = 0;
    LiczbaPrzesuniecKrokami = 0;
    LiczbaPrzesuniecDalekich = 0;
    LiczbaPrzerwanychPrzesuniec = 0;
    LiczbaNiezgodnychPrzesuniec = 0;
    LiczbaPrzesuniecRazem = 0;
    LiczbaPrzesuniecZaLewym = 0;
    LiczbaPrzerwPrzedPrzesunieciem = 0;
    LiczbaNiezgodnychWyborow = 0;
    LiczbaOdrzuconychPozycji = 0;
    LiczbaNiezgodnychPrzerw = 0;
    LiczbaPrzerwanychKosztow = 0;
    LiczbaZlychSzacunkow = 0;
    LiczbaSprawdzonychLuzow = 0;
    LiczbaNiezgodnychLuzow = 0;
    LiczbaSprawdzonychWierszy = 0;
    LiczbaNiezgodnychWierszy = 0;
    LiczbaSprawdzonychUsuniec = 0;
    LiczbaZmianOdCzola = 0;
    LiczbaSprawdzonychKoncow = 0;
    LiczbaKoncowNaKrancu = 0;
    LiczbaZlychKoncow = 0;
    LiczbaSprawdzonychPozycji = 0;
    LiczbaZlychPozycji = 0;
    LiczbaPodanychPozycji = 0;
    LiczbaPowtorzonychPozycji = 0;
    if (Opcje.CzcionkaPt < 4.0)
        Opcje.CzcionkaPt = 4.0;
    UstalWidocznosc(stan);
    ObliczRamki();
    UstalKolejnosc();
    ZbudujBloki();
    WysokoscPrzerwy.clear();
    WierszY.clear();
    TorPary.clear();
    TorDzieci.clear();
    ZejscieA.clear();
    ZejscieB.clear();
    Przesuniecie.clear();
    if (Model->Opcje.Tryb != tdZwiazek || !RozmiescZwiazek())
        RozmiescBloki();
    NormalizujArkusz();
    if (LiczbaBlokow > 0)
        RozprowadzLinie();
    ZbudujRamki(stan);
    ZnakiZwijania(stan);
    if (LiczbaBlokow > 0)
        ZbudujLinie();
    else {
        Linie.clear();
        LiczbaLinii = 0;
    }
    if (!MiesciSieNaRolce())
        Komunikaty.append(Formatuj(rsNieMiesciSieNaRolce,
            {TekstMm(SzerokoscArkusza), TekstMm(WysokoscArkusza), TekstMm(Opcje.RolkaSzerokosc),
                TekstMm(Opcje.RolkaDlugosc)}));
}

int32_t TKroDiagramLayout::RamkaW(double x, double y) const
{
    for (int32_t i = 0; i < Ramki.size(); ++i) {
        const TRamkaUkladu& r = Ramki.at(i);
        if (x >= r.X && x <= r.X + SzerokoscRamkiMm && y >= r.Y && y <= r.Y + WysokoscRamki)
            return i;
    }
    return -1;
}

bool TKroDiagramLayout::MiesciSieNaRolce() const
{
    const double krotszy = std::min(SzerokoscArkusza, WysokoscArkusza);
    const double dluzszy = std::max(SzerokoscArkusza, WysokoscArkusza);
    return krotszy <= Opcje.RolkaSzerokosc && dluzszy <= Opcje.RolkaDlugosc;
}

qint64 TKroDiagramLayout::RozmiarPdf() const
{
    qint64 bajty = 0;
    for (const TRamkaUkladu& r : Ramki)
        for (const QString& l : r.Wiersze)
            bajty += l.toUtf8().size();
    return 280000 + 120 * qint64(Ramki.size()) + 3 * bajty + 45 * qint64(LiczbaLinii);
}

QString TKroDiagramLayout::OpisRamki() const
{
    QString s = Formatuj(rsOpisRamki, {TekstMm(SzerokoscRamkiMm), TekstMm(WysokoscRamki)});
    if (LiczbaZawinietych == 0)
        return s + rsRamkiBezZawijania.Tekst();
    return s + FormatLiczbyZ(LiczbaZawinietych, rsRamkiZawiniete, {LiczbaZawinietych, TekstMm(SzerokoscBezZawijania)});
}

QString TKroDiagramLayout::OpisArkusza() const
{
    return Formatuj(rsOpisArkusza,
        {TekstMm(SzerokoscArkusza), TekstMm(WysokoscArkusza), int32_t(Ramki.size()), double(RozmiarPdf()) / 1048576.0});
}
