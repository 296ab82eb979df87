#include "gedcom/KroGedRead.h"

#include "app/KroNapisy.h"
#include "core/KroAscii.h"
#include "core/KroPlikObcy.h"
#include "gedcom/KroGedKodowanie.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <cstring>
#include <new>
#include <optional>

#ifdef __linux__
#include <sys/mman.h>
#endif
#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace {

const TNapis rsPlikPusty("krogedread.rsplikpusty", "Plik jest pusty: %s");
const TNapis rsIbmPc("krogedread.rsibmpc", "Plik deklaruje kodowanie IBMPC - odczytano je jako stronę kodową %s");
const TNapis rsAnselDomyslne("krogedread.rsanseldomyslne", "ANSEL (domyślne)");
const TNapis rsBrakKodowania(
    "krogedread.rsbrakkodowania", "Plik nie deklaruje kodowania - przyjęto ANSEL zgodnie z GEDCOM 5.5.1");
const TNapis rsWierszBezPoziomu("krogedread.rswierszbezpoziomu", "Wiersz %d pominięty - brak poziomu: %s");
const TNapis rsWierszZlyPoziom("krogedread.rswierszzlypoziom", "Wiersz %d pominięty - poziom poza zakresem: %d");
const TNapis rsWierszBezRodzica("krogedread.rswierszbezrodzica", "Wiersz %d pominięty - brak rekordu nadrzędnego");
const TNapis rsNieparzystyUtf16("krogedread.rsnieparzystyutf16",
    "Plik UTF-16 ma nieparzystą liczbę bajtów - ostatni bajt nie tworzy znaku i został "
    "pominięty (plik może być ucięty)");
const TNapis rsKontynuacjaInnyWezel("krogedread.rskontynuacjainnywezel",
    "Wiersz %d: ciąg dalszy %s (poziom %d) dołączony do %s, a nie do poprzedniego "
    "wiersza %s - sprawdź ten tekst");
const TNapis rsKontynuacjaTenSamPoziom("krogedread.rskontynuacjatensampoziom",
    "Wiersz %d: ciąg dalszy %s stoi na poziomie poprzedniego wiersza %s (powinien "
    "o jeden głębiej) - dołączony do niego");
const TNapis rsBrakPlikuGed("krogedread.rsbrakplikuged", "Nie znaleziono pliku: %s");
const TNapis rsBrakHead("krogedread.rsbrakhead", "Plik nie zaczyna się rekordem HEAD - to nie jest GEDCOM");
const TNapis rsUtf8BezDeklaracji("krogedread.rsutf8bezdeklaracji",
    "Plik nie deklaruje kodowania, ale jego bajty są poprawnym UTF-8 ze znakami spoza "
    "ASCII - odczytano go jako UTF-8");
const TNapis rsUtf8Wykryte("krogedread.rsutf8wykryte", "UTF-8 (wykryte)");
const TNapis rsNieznaneKodowanie(
    "krogedread.rsnieznanekodowanie", "Plik deklaruje kodowanie %s, którego program nie zna - przyjęto ANSEL");
const TNapis rsNieznaneKodowanieUtf8("krogedread.rsnieznanekodowanieutf8",
    "Plik deklaruje kodowanie %s, którego program nie zna, ale jego bajty są "
    "poprawnym UTF-8 - odczytano go jako UTF-8");
const TNapis rsBledneBajty(
    "krogedread.rsbledneznaki", "Bajty niepoprawne w kodowaniu %s zastąpiono znakiem \"?\" (miejsc: %d)");
const TNapis rsZlyIdentyfikator("krogedread.rszlyidentyfikator",
    "Wiersz %d: znacznik %s wygląda na uszkodzony identyfikator rekordu (brak "
    "zamykającego @)");
const TNapis rsPlikZaDuzy("krogedread.rsplikzaduzy", "Plik jest za duży, by go wczytać: %s");

// Offsets and lengths of the compact tree are 32-bit; one flag bit is kept.
constexpr qsizetype kNajwiekszyTekst = 0x7FFF0000;
constexpr std::uint32_t kFlagaDodatki = 0x80000000u;
constexpr std::uint32_t kBrak = 0xFFFFFFFFu;

inline unsigned char B(char c)
{
    return static_cast<unsigned char>(c);
}

// UTF-8 to text keeping a leading U+FEFF, which QString::fromUtf8 would drop.
QString ZUtf8(QByteArrayView v)
{
    qsizetype znaczniki = 0;
    while (v.size() >= 3 * (znaczniki + 1) && B(v[3 * znaczniki]) == 0xEF && B(v[3 * znaczniki + 1]) == 0xBB
        && B(v[3 * znaczniki + 2]) == 0xBF)
        ++znaczniki;
    if (znaczniki == 0)
        return QString::fromUtf8(v);
    return QString(znaczniki, QChar(0xFEFF)) + QString::fromUtf8(v.sliced(3 * znaczniki));
}

// Asks for huge pages over a large buffer that is about to be filled: far
// fewer page faults while a big file is read. Only a hint.
void DuzeStrony(const void* p, std::size_t n)
{
#ifdef __linux__
    constexpr std::uintptr_t kStrona = std::uintptr_t(2) << 20;
    if (n < 4 * kStrona)
        return;
    const std::uintptr_t b = (reinterpret_cast<std::uintptr_t>(p) + kStrona - 1) & ~(kStrona - 1);
    const std::uintptr_t e = (reinterpret_cast<std::uintptr_t>(p) + n) & ~(kStrona - 1);
    if (e > b)
        madvise(reinterpret_cast<void*>(b), e - b, MADV_HUGEPAGE);
#else
    (void)p;
    (void)n;
#endif
}

using KroGedKodowanie::ZeroweBajty;
constexpr std::uint64_t k01 = 0x0101010101010101ull;

// ---------------------------------------------------------------------------
// Tokens of one line

// The first position from p below e holding c, or e. Reads sixteen (or
// eight) bytes at a time while they lie inside the buffer (up to `koniec`).
inline qsizetype SzukajBajtu(const char* t, qsizetype p, qsizetype e, const char* koniec, char c)
{
#ifdef __SSE2__
    const __m128i wzor16 = _mm_set1_epi8(c);
    while (p < e && koniec - (t + p) >= 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(t + p));
        const unsigned z = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(v, wzor16)));
        if (z) {
            const qsizetype i = p + std::countr_zero(z);
            return i < e ? i : e;
        }
        p += 16;
    }
#endif
    if constexpr (std::endian::native == std::endian::little) {
        const std::uint64_t wzor = k01 * static_cast<unsigned char>(c);
        while (p < e && koniec - (t + p) >= 8) {
            std::uint64_t v;
            std::memcpy(&v, t + p, 8);
            const std::uint64_t z = ZeroweBajty(v ^ wzor);
            if (z) {
                const qsizetype i = p + (std::countr_zero(z) >> 3);
                return i < e ? i : e;
            }
            p += 8;
        }
    }
    while (p < e && t[p] != c)
        ++p;
    return std::min(p, e);
}

inline bool Token(const char* t, qsizetype& p, qsizetype e, qsizetype& tb, qsizetype& te, const char* koniec = nullptr)
{
    while (p < e && B(t[p]) < 33)
        ++p;
    if (p >= e)
        return false;
    tb = p;
    // Tokens are short: no library search, eight bytes at a time at most.
    p = SzukajBajtu(t, p, e, koniec ? koniec : t + e, ' ');
    te = p;
    if (p < e)
        ++p;
    return true;
}

// A whole decimal number with an optional sign, within 32 bits.
inline bool Liczba(const char* t, qsizetype b, qsizetype e, qint64& w)
{
    bool minus = false;
    if (b < e && (t[b] == '-' || t[b] == '+')) {
        minus = t[b] == '-';
        ++b;
    }
    if (b >= e || e - b > 10)
        return false;
    qint64 v = 0;
    for (qsizetype i = b; i < e; ++i) {
        const unsigned d = B(t[i]) - '0';
        if (d > 9)
            return false;
        v = v * 10 + d;
    }
    if (minus)
        v = -v;
    if (v > 2147483647LL || v < -2147483648LL)
        return false;
    w = v;
    return true;
}

bool RownyAscii(const char* t, qsizetype b, qsizetype e, const char* wzor)
{
    const qsizetype n = qsizetype(std::strlen(wzor));
    if (e - b != n)
        return false;
    for (qsizetype i = 0; i < n; ++i) {
        char c = t[b + i];
        if (c >= 'a' && c <= 'z')
            c = char(c - 32);
        if (c != wzor[i])
            return false;
    }
    return true;
}

// Finds physical lines one by one: CR LF, a lone LF and a lone CR end a line.
// The next LF and CR are remembered, so a file of one kind of ending is not
// searched again for the other on every line.
class TWiersze {
public:
    TWiersze(const char* t, qsizetype od, qsizetype n)
        : t_(t)
        , p_(od)
        , n_(n)
    {
    }
    bool Nastepny(qsizetype& b, qsizetype& e)
    {
        if (p_ >= n_)
            return false;
        if (lf_ < p_) {
            lf_ = Szukaj('\n');
            lfOd_ = p_;
        }
        if (cr_ < p_) {
            cr_ = Szukaj('\r');
            crOd_ = p_;
        }
        b = p_;
        if (lf_ < cr_) {
            e = lf_;
            p_ = lf_ + 1;
        } else if (cr_ < n_) {
            e = cr_;
            p_ = (cr_ + 1 < n_ && t_[cr_ + 1] == '\n') ? cr_ + 2 : cr_ + 1;
        } else {
            e = n_;
            p_ = n_;
        }
        return true;
    }

    // Back to the line just read, whose line ends are still the ones remembered.
    void Cofnij(qsizetype b) { p_ = b; }
    // To any line. A remembered line end stays when no other lies between
    // the line and it (it was searched for from before the line); otherwise
    // it is searched again.
    void Skocz(qsizetype b)
    {
        p_ = b;
        if (b < lfOd_ || b > lf_)
            lf_ = -1;
        if (b < crOd_ || b > cr_)
            cr_ = -1;
    }

private:
    qsizetype Szukaj(char c) const { return SzukajBajtu(t_, p_, n_, t_ + n_, c); }
    const char* t_;
    qsizetype p_, n_;
    qsizetype lf_ = -1, cr_ = -1;
    qsizetype lfOd_ = 0, crOd_ = 0; // where the remembered ones were searched from
};

qsizetype PoliczWiersze(const char* t, qsizetype od, qsizetype n)
{
    // Line feeds counted eight bytes at a time: a byte equal to LF becomes a
    // zero byte, and each zero byte sets exactly one high bit.
    // The per-byte counts gather in the bytes of one word, summed every 255 words.
    qsizetype lf = 0, cr = 0;
    qsizetype i = od;
    // CR and LF are both counted, so a CR LF pair counts twice: only an upper bound.
    const std::uint64_t kLf = k01 * '\n', kCr = k01 * '\r';
    auto zsumuj = [](std::uint64_t suma) {
        const std::uint64_t pary = (suma & 0x00FF00FF00FF00FFull) + ((suma >> 8) & 0x00FF00FF00FF00FFull);
        return qsizetype((pary * 0x0001000100010001ull) >> 48);
    };
#ifdef __SSE2__
    // Sixteen bytes at a time: a matching byte is -1, subtracted per lane at
    // most 255 times, then the lanes are summed.
    const __m128i lf16 = _mm_set1_epi8('\n'), cr16 = _mm_set1_epi8('\r');
    while (i + 16 <= n) {
        __m128i sumaLf = _mm_setzero_si128(), sumaCr = _mm_setzero_si128();
        for (int k = 0; k < 255 && i + 16 <= n; ++k, i += 16) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(t + i));
            sumaLf = _mm_sub_epi8(sumaLf, _mm_cmpeq_epi8(v, lf16));
            sumaCr = _mm_sub_epi8(sumaCr, _mm_cmpeq_epi8(v, cr16));
        }
        const __m128i sLf = _mm_sad_epu8(sumaLf, _mm_setzero_si128());
        const __m128i sCr = _mm_sad_epu8(sumaCr, _mm_setzero_si128());
        lf += qsizetype(_mm_cvtsi128_si32(sLf)) + qsizetype(_mm_extract_epi16(sLf, 4));
        cr += qsizetype(_mm_cvtsi128_si32(sCr)) + qsizetype(_mm_extract_epi16(sCr, 4));
    }
#endif
    while (i + 8 <= n) {
        std::uint64_t sumaLf = 0, sumaCr = 0;
        for (int k = 0; k < 255 && i + 8 <= n; ++k, i += 8) {
            std::uint64_t v;
            std::memcpy(&v, t + i, 8);
            sumaLf += ZeroweBajty(v ^ kLf) >> 7;
            sumaCr += ZeroweBajty(v ^ kCr) >> 7;
        }
        lf += zsumuj(sumaLf);
        cr += zsumuj(sumaCr);
    }
    for (; i < n; ++i) {
        lf += t[i] == '\n';
        cr += t[i] == '\r';
    }
    return lf + cr + 1;
}

// Does the first HEAD record say GEDC / VERS 7...? Read on the raw bytes,
// before any decoding, within the first megabyte.
bool WersjaSiedem(const char* t, qsizetype od, qsizetype n)
{
    n = std::min(n, od + qsizetype(1 << 20));
    TWiersze w(t, od, n);
    qsizetype b, e;
    bool wHead = false, wGedc = false, byloGedc = false;
    while (w.Nastepny(b, e)) {
        while (e > b && B(t[e - 1]) < 33)
            --e;
        qsizetype p = b, tb, te;
        qint64 poziom;
        if (!Token(t, p, e, tb, te) || !Liczba(t, tb, te, poziom))
            continue;
        if (!Token(t, p, e, tb, te))
            continue;
        if (te - tb >= 2 && t[tb] == '@' && t[te - 1] == '@' && !Token(t, p, e, tb, te))
            continue;
        if (poziom == 0) {
            if (wHead)
                return false;
            wHead = RownyAscii(t, tb, te, "HEAD");
            continue;
        }
        if (!wHead)
            continue;
        if (poziom == 1) {
            wGedc = !byloGedc && RownyAscii(t, tb, te, "GEDC");
            byloGedc = byloGedc || wGedc;
        } else if (poziom == 2 && wGedc && RownyAscii(t, tb, te, "VERS")) {
            while (p < e && B(t[p]) < 33)
                ++p;
            return p < e && t[p] == '7';
        }
    }
    return false;
}

// Where the header record ends: the first line of level 0 after the first
// line (the whole text when there is none).
qsizetype KoniecNaglowka(const QByteArray& bajty)
{
    for (qsizetype i = bajty.indexOf('\n'); i >= 0 && i + 1 < bajty.size(); i = bajty.indexOf('\n', i + 1)) {
        qsizetype k = i + 1;
        while (k < bajty.size() && (bajty[k] == ' ' || bajty[k] == '\t' || bajty[k] == '\r'))
            ++k;
        if (k + 1 < bajty.size() && bajty[k] == '0' && (bajty[k + 1] == ' ' || bajty[k + 1] == '\t'))
            return k;
    }
    // Files with CR alone as the line end.
    for (qsizetype i = bajty.indexOf('\r'); i >= 0 && i + 2 < bajty.size(); i = bajty.indexOf('\r', i + 1))
        if (bajty[i + 1] == '0' && bajty[i + 2] == ' ')
            return i + 1;
    return bajty.size();
}

// A value of the header: "1 <tag> " anywhere in the header record.
QString WartoscNaglowka(const QByteArray& bajty, const char* wzor)
{
    const qsizetype okno = KoniecNaglowka(bajty);
    const QByteArrayView v(bajty.constData(), okno);
    const qsizetype i = v.indexOf(QByteArrayView(wzor));
    if (i < 0)
        return QString();
    qsizetype b = i + qsizetype(std::strlen(wzor)), e = b;
    while (e < okno && bajty[e] != '\r' && bajty[e] != '\n')
        ++e;
    while (b < e && B(bajty[b]) < 33)
        ++b;
    while (e > b && B(bajty[e - 1]) < 33)
        --e;
    return QString::fromLatin1(bajty.mid(b, e - b));
}

// The declared character set: "1 CHAR " in the header record, which may be
// long (many programs put their notes and settings before it).
QString Deklaracja(const QByteArray& bajty)
{
    const qsizetype okno = KoniecNaglowka(bajty);
    const QByteArrayView v(bajty.constData(), okno);
    const qsizetype i = v.indexOf(QByteArrayView("1 CHAR "));
    if (i < 0)
        return QString();
    qsizetype b = i + 7, e = b;
    while (e < okno && bajty[e] != '\r' && bajty[e] != '\n')
        ++e;
    while (b < e && B(bajty[b]) < 33)
        ++b;
    while (e > b && B(bajty[e - 1]) < 33)
        --e;
    QByteArray nazwa = bajty.mid(b, e - b);
    for (char& c : nazwa)
        if (c >= 'a' && c <= 'z')
            c = char(c - 32);
    return QString::fromLatin1(nazwa);
}

} // namespace

// ---------------------------------------------------------------------------
// Storage of one file's tree

struct TMagazynGed {
    QByteArray tekst; // the decoded UTF-8 text; values point into it
    QByteArray dodatki; // values that had to be rewritten
    std::vector<QString> tagi;
    TGedNode* wezly = nullptr; // raw storage: untouched capacity costs no memory
    std::size_t liczba = 0, pojemnosc = 0;
    std::vector<std::uint32_t> dzieci;
    const TGedNode* samodzielny = nullptr; // the node that owns this storage, if any

    TMagazynGed() = default;
    TMagazynGed(const TMagazynGed&) = delete;
    TMagazynGed& operator=(const TMagazynGed&) = delete;
    ~TMagazynGed() { std::free(wezly); }
    // Storage of an empty file: only the root.
    static std::unique_ptr<TMagazynGed> Pusty();

    void Rezerwuj(std::size_t n)
    {
        std::free(wezly);
        wezly = static_cast<TGedNode*>(std::malloc(n * sizeof(TGedNode)));
        if (!wezly)
            throw std::bad_alloc();
        DuzeStrony(wezly, n * sizeof(TGedNode));
        pojemnosc = n;
        liczba = 0;
    }
    std::uint32_t Nowy()
    {
        if (liczba == pojemnosc) { // never expected: the capacity is an upper bound
            const std::size_t nowa = pojemnosc * 2 + 16;
            auto* w = static_cast<TGedNode*>(std::realloc(static_cast<void*>(wezly), nowa * sizeof(TGedNode)));
            if (!w)
                throw std::bad_alloc();
            wezly = w;
            pojemnosc = nowa;
        }
        new (wezly + liczba) TGedNode();
        wezly[liczba].mag_ = this;
        return std::uint32_t(liczba++);
    }
    const char* Dane(std::uint32_t dl) const { return (dl & kFlagaDodatki) ? dodatki.constData() : tekst.constData(); }
};

// ---------------------------------------------------------------------------
// TPodwezlyGed, TGedNode, TListaWezlowGed

static_assert(sizeof(void*) != 8 || sizeof(TGedNode) == 32, "a node of the tree is kept in 32 bytes");

const TGedNode* TPodwezlyGed::Wezel(int indeks) const
{
    if (indeks < 0 || std::uint32_t(indeks) >= liczba_)
        return nullptr;
    return mag_->wezly + indeksy_[indeks];
}

TGedNode::TGedNode(int poziom, const QString& xref, const QString& tag, const QString& wartosc)
{
    auto* m = new TMagazynGed;
    const QByteArray x = xref.toUtf8();
    const QByteArray w = wartosc.toUtf8();
    m->tekst = x + w;
    m->tagi.push_back(tag);
    m->samodzielny = this;
    mag_ = m;
    xrefOd_ = 0;
    xrefDl_ = std::uint32_t(x.size());
    wartOd_ = std::uint32_t(x.size());
    wartDl_ = std::uint32_t(w.size()) & ~kFlagaDodatki;
    Ustaw(std::clamp(poziom, -1, 254), 0);
    m->dzieci.push_back(0);
}

TGedNode::~TGedNode()
{
    if (mag_ && mag_->samodzielny == this)
        delete mag_;
}

const QString& TGedNode::Tag() const
{
    return mag_->tagi[TagIndeks()];
}

QByteArrayView TGedNode::WartoscUtf8() const
{
    return QByteArrayView(mag_->Dane(wartDl_) + wartOd_, qsizetype(wartDl_ & ~kFlagaDodatki));
}

QByteArrayView TGedNode::XrefUtf8() const
{
    return QByteArrayView(mag_->tekst.constData() + xrefOd_, qsizetype(xrefDl_));
}

QString TGedNode::Wartosc() const
{
    return ZUtf8(WartoscUtf8());
}

QString TGedNode::Xref() const
{
    return ZUtf8(XrefUtf8());
}

TPodwezlyGed TGedNode::Podwezly() const
{
    TPodwezlyGed p;
    p.mag_ = mag_;
    p.indeksy_ = mag_->dzieci.data() + dzieciOd_ + 1;
    p.liczba_ = mag_->dzieci[dzieciOd_];
    return p;
}

const TGedNode* TGedNode::Podwezel(int indeks) const
{
    return Podwezly().Wezel(indeks);
}

const TGedNode* TGedNode::ZnajdzPodwezel(const QString& tag) const
{
    for (const TGedNode* w : Podwezly())
        if (w->Tag() == tag)
            return w;
    return nullptr;
}

QString TGedNode::WartoscPodwezla(const QString& tag) const
{
    const TGedNode* w = ZnajdzPodwezel(tag);
    return w ? w->Wartosc() : QString();
}

int TGedNode::LiczbaPodwezlow(const QString& tag) const
{
    int n = 0;
    for (const TGedNode* w : Podwezly())
        if (w->Tag() == tag)
            ++n;
    return n;
}

TListaWezlowGed::~TListaWezlowGed()
{
    if (wlasnosc_)
        for (const TGedNode* w : wezly_)
            delete w;
}

TListaWezlowGed::TListaWezlowGed(TListaWezlowGed&& inna) noexcept
    : wezly_(std::move(inna.wezly_))
    , wlasnosc_(inna.wlasnosc_)
{
    inna.wezly_.clear();
}

TListaWezlowGed& TListaWezlowGed::operator=(TListaWezlowGed&& inna) noexcept
{
    if (this != &inna) {
        if (wlasnosc_)
            for (const TGedNode* w : wezly_)
                delete w;
        wezly_ = std::move(inna.wezly_);
        wlasnosc_ = inna.wlasnosc_;
        inna.wezly_.clear();
    }
    return *this;
}

const TGedNode* TListaWezlowGed::Wezel(int indeks) const
{
    if (indeks < 0 || indeks >= int(wezly_.size()))
        return nullptr;
    return wezly_[std::size_t(indeks)];
}

// ---------------------------------------------------------------------------
// Which character set a file is in; the decoders are KroGedKodowanie's.

namespace KroGedRead {

using namespace KroGedKodowanie;

// The decoded text begins at `poczatek` (after a byte-order mark kept in place).
struct TTekst {
    QByteArray tekst;
    qsizetype poczatek = 0;
    bool bezNul = false; // known to hold no NUL byte
};

static TTekst Dekoduj(const QByteArray& bajty, const QString& nazwaPliku, QString& kodowanie, QStringList& ostrz)
{
    if (bajty.isEmpty())
        throw EKroGedRead(Formatuj(rsPlikPusty, {nazwaPliku}));
    const auto* u = reinterpret_cast<const unsigned char*>(bajty.constData());
    const qsizetype n = bajty.size();
    TTekst w;

    auto jakoUtf8 = [&](qsizetype od, const QString& kod) {
        kodowanie = kod;
        bool nul = true;
        const qsizetype bledy = BledyUtf8(bajty.constData() + od, n - od, nullptr, &nul);
        if (bledy == 0) {
            w.tekst = bajty; // shared, not copied
            w.poczatek = od;
            w.bezNul = !nul;
        } else {
            w.tekst = NaprawioneUtf8(bajty.constData() + od, n - od);
            ostrz << Formatuj(rsBledneBajty, {QStringLiteral("UTF-8"), qint64(bledy)});
        }
    };
    auto jakoAnsel = [&](qsizetype od) { w.tekst = DekodujAnsel(QByteArrayView(bajty).sliced(od)); };

    if (n >= 3 && u[0] == 0xEF && u[1] == 0xBB && u[2] == 0xBF) {
        jakoUtf8(3, QStringLiteral("UTF-8 (BOM)"));
        return w;
    }
    if (n >= 2 && ((u[0] == 0xFF && u[1] == 0xFE) || (u[0] == 0xFE && u[1] == 0xFF))) {
        const bool le = u[0] == 0xFF;
        kodowanie = le ? QStringLiteral("UTF-16 LE") : QStringLiteral("UTF-16 BE");
        if (n < 4)
            throw EKroGedRead(Formatuj(rsPlikPusty, {nazwaPliku}));
        if ((n - 2) % 2 != 0)
            ostrz << QString(rsNieparzystyUtf16);
        w.tekst = DekodujUtf16(QByteArrayView(bajty).sliced(2, ((n - 2) / 2) * 2), le);
        return w;
    }
    // UTF-16 without a mark: a GEDCOM file begins with the digit 0.
    if (n >= 2 && ((u[0] == '0' && u[1] == 0) || (u[0] == 0 && u[1] == '0'))) {
        const bool le = u[0] == '0';
        kodowanie = le ? QStringLiteral("UTF-16 LE") : QStringLiteral("UTF-16 BE");
        if (n % 2 != 0)
            ostrz << QString(rsNieparzystyUtf16);
        w.tekst = DekodujUtf16(QByteArrayView(bajty).first((n / 2) * 2), le);
        return w;
    }
    // A GEDCOM 7 file is UTF-8 whatever else it says; its mark is optional.
    if (WersjaSiedem(bajty.constData(), 0, n)) {
        jakoUtf8(0, QStringLiteral("UTF-8"));
        return w;
    }
    const QString deklaracja = Deklaracja(bajty);
    if (deklaracja.isEmpty()) {
        bool nieAscii = false;
        if (BledyUtf8(bajty.constData(), n, &nieAscii) == 0 && nieAscii) {
            kodowanie = rsUtf8Wykryte;
            w.tekst = bajty;
            ostrz << QString(rsUtf8BezDeklaracji);
        } else {
            kodowanie = rsAnselDomyslne;
            ostrz << QString(rsBrakKodowania);
            jakoAnsel(0);
        }
        return w;
    }
    if (deklaracja == QLatin1String("UTF-8") || deklaracja == QLatin1String("UTF8")) {
        jakoUtf8(0, QStringLiteral("UTF-8"));
        return w;
    }
    // "IBM WINDOWS" is the Windows ANSI code page, read like "ANSI".
    if (deklaracja == QLatin1String("ANSI") || deklaracja == QLatin1String("WINDOWS-1250")
        || deklaracja == QLatin1String("CP1250") || deklaracja == QLatin1String("IBM WINDOWS")) {
        kodowanie = QStringLiteral("CP1250");
        w.tekst = DekodujCp1250(bajty);
        return w;
    }
    if (deklaracja == QLatin1String("IBMPC")) {
        // A DOS code page in practice: 852 for the languages of Central
        // Europe, else 437.
        const QString jezyk = WartoscNaglowka(bajty, "1 LANG ").toLower();
        const bool srodkowa = jezyk == u"polish" || jezyk == u"czech" || jezyk == u"slovak" || jezyk == u"hungarian"
            || jezyk == u"pl" || jezyk == u"cs" || jezyk == u"sk" || jezyk == u"hu";
        const QString strona = srodkowa ? QStringLiteral("IBM852") : QStringLiteral("IBM437");
        qsizetype bledy = 0;
        if (std::optional<QByteArray> zdekodowany = DekodujNazwane(strona, bajty, bledy)) {
            kodowanie = QStringLiteral("IBMPC (%1)").arg(strona);
            w.tekst = std::move(*zdekodowany);
            ostrz << Formatuj(rsIbmPc, {strona});
            if (bledy > 0)
                ostrz << Formatuj(rsBledneBajty, {kodowanie, qint64(bledy)});
            return w;
        }
    }
    if (deklaracja == QLatin1String("ASCII") || deklaracja == QLatin1String("IBMPC")) {
        kodowanie = QStringLiteral("ASCII");
        qsizetype bledy = 0;
        w.tekst = DekodujAscii(bajty, bledy);
        if (bledy > 0)
            ostrz << Formatuj(rsBledneBajty, {kodowanie, qint64(bledy)});
        return w;
    }
    kodowanie = deklaracja;
    if (deklaracja != QLatin1String("ANSEL")) {
        qsizetype bledy = 0;
        if (std::optional<QByteArray> zdekodowany = DekodujNazwane(deklaracja, bajty, bledy)) {
            w.tekst = std::move(*zdekodowany);
            if (bledy > 0)
                ostrz << Formatuj(rsBledneBajty, {kodowanie, qint64(bledy)});
            return w;
        }
        bool nieAscii = false;
        if (BledyUtf8(bajty.constData(), n, &nieAscii) == 0 && nieAscii) {
            kodowanie = rsUtf8Wykryte;
            w.tekst = bajty;
            ostrz << Formatuj(rsNieznaneKodowanieUtf8, {deklaracja});
            return w;
        }
        ostrz << Formatuj(rsNieznaneKodowanie, {deklaracja});
    }
    jakoAnsel(0);
    return w;
}

// Decoded text in composed form (NFC), so that a name read from an ANSEL
// file (letter and combining mark) equals the same name read from UTF-8.
// Only a text holding a combining mark of U+0300 to U+036F (lead bytes CC
// and CD) can change, so every other text is left untouched.
static void Skomponuj(TTekst& t)
{
    const char* p = t.tekst.constData() + t.poczatek;
    const std::size_t n = std::size_t(t.tekst.size() - t.poczatek);
    if (!std::memchr(p, '\xCC', n) && !std::memchr(p, '\xCD', n))
        return;
    const QString s = QString::fromUtf8(p, qsizetype(n));
    const QString z = s.normalized(QString::NormalizationForm_C);
    if (z == s)
        return;
    t.tekst = z.toUtf8();
    t.poczatek = 0;
}

static void UsunNul(TTekst& t)
{
    const qsizetype n = t.tekst.size();
    if (t.bezNul || !std::memchr(t.tekst.constData() + t.poczatek, 0, size_t(n - t.poczatek)))
        return;
    QByteArray w;
    w.reserve(n - t.poczatek);
    for (qsizetype i = t.poczatek; i < n; ++i)
        if (t.tekst[i] != '\0')
            w.append(t.tekst[i]);
    t.tekst = w;
    t.poczatek = 0;
}

} // namespace KroGedRead

// ---------------------------------------------------------------------------
// Parsing lines into the tree

struct TParserGed {
    TMagazynGed& m;
    QStringList& ostrz;
    const char* t = nullptr;
    const char* koniec = nullptr;

    // Texts of the warnings, read once per file.
    const QString tBezPoziomu = rsWierszBezPoziomu;
    const QString tZlyPoziom = rsWierszZlyPoziom;
    const QString tBezRodzica = rsWierszBezRodzica;
    const QString tInnyWezel = rsKontynuacjaInnyWezel;
    const QString tTenSam = rsKontynuacjaTenSamPoziom;
    const QString tZlyId = rsZlyIdentyfikator;

    // Interned tags: open addressing over (hash, index).
    std::vector<std::uint32_t> kosze = std::vector<std::uint32_t>(1024, kBrak);
    std::vector<QByteArray> tagiBajty;
    QByteArray bufor;

    // Continuation text waiting to be joined: target node and a slice of the text.
    struct TKawalek {
        std::uint32_t wezel;
        std::uint32_t od;
        std::uint32_t dl;
        bool cont;
    };
    std::vector<TKawalek> kawalki;
    // A GEDCOM 7.0 file: its own rule for "@@".
    bool siedem = false;

    TParserGed(TMagazynGed& mag, QStringList& o)
        : m(mag)
        , ostrz(o)
    {
    }

    static std::uint32_t Skrot(const char* s, qsizetype n)
    {
        std::uint32_t h = 2166136261u;
        for (qsizetype i = 0; i < n; ++i)
            h = (h ^ B(s[i])) * 16777619u;
        return h;
    }

    // Short tags (most of them) are found first in a small direct-mapped
    // cache keyed by their bytes as one number.
    struct TSzybki {
        std::uint64_t klucz = 0;
        std::uint32_t indeks = kBrak;
    };
    TSzybki szybkie[256];

    // A tag token of the text (s points into it).
    std::uint32_t Tag(const char* s, qsizetype n)
    {
        if (n <= 8) {
            // Tags hold no NUL bytes, so the zero-padded bytes alone tell tags apart.
            std::uint64_t klucz = 0;
            if (std::endian::native == std::endian::little && koniec - s >= 8) {
                std::memcpy(&klucz, s, 8); // one load, then keep the tag's own bytes
                if (n < 8)
                    klucz &= (std::uint64_t(1) << (8 * n)) - 1;
            } else {
                std::memcpy(&klucz, s, size_t(n));
            }
            TSzybki& w = szybkie[(klucz * 0x9E3779B97F4A7C15ull) >> 56];
            if (w.indeks != kBrak && w.klucz == klucz)
                return w.indeks;
            const std::uint32_t i = TagPelny(s, n);
            w.klucz = klucz;
            w.indeks = i;
            return i;
        }
        return TagPelny(s, n);
    }

    std::uint32_t TagPelny(const char* s, qsizetype n)
    {
        // Upper-case a to z only.
        const char* z = s;
        for (qsizetype i = 0; i < n; ++i)
            if (s[i] >= 'a' && s[i] <= 'z') {
                bufor = QByteArray(s, n);
                for (char& c : bufor)
                    if (c >= 'a' && c <= 'z')
                        c = char(c - 32);
                z = bufor.constData();
                break;
            }
        const std::uint32_t h = Skrot(z, n);
        std::size_t maska = kosze.size() - 1;
        for (std::size_t k = h & maska;; k = (k + 1) & maska) {
            const std::uint32_t i = kosze[k];
            if (i == kBrak) {
                if (m.tagi.size() >= 0xFFFFFFu) // the node keeps a tag's index in 24 bits
                    throw std::bad_alloc();
                const std::uint32_t nowy = std::uint32_t(m.tagi.size());
                tagiBajty.emplace_back(z, n);
                m.tagi.push_back(ZUtf8(QByteArrayView(z, n)));
                kosze[k] = nowy;
                if (m.tagi.size() * 2 > kosze.size())
                    Powieksz();
                return nowy;
            }
            const QByteArray& b = tagiBajty[i];
            if (b.size() == n && std::memcmp(b.constData(), z, size_t(n)) == 0)
                return i;
        }
    }

    void Powieksz()
    {
        std::vector<std::uint32_t> nowe(kosze.size() * 2, kBrak);
        const std::size_t maska = nowe.size() - 1;
        for (std::uint32_t i = 0; i < tagiBajty.size(); ++i) {
            std::size_t k = Skrot(tagiBajty[i].constData(), tagiBajty[i].size()) & maska;
            while (nowe[k] != kBrak)
                k = (k + 1) & maska;
            nowe[k] = i;
        }
        kosze.swap(nowe);
    }

    // The first 60 bytes of a line, not cutting a character in two.
    QString Poczatek(qsizetype b, qsizetype e) const
    {
        qsizetype k = std::min(e, b + 60);
        if (k < e)
            while (k > b && (B(t[k]) & 0xC0) == 0x80)
                --k;
        return ZUtf8(QByteArrayView(t + b, k - b));
    }

    // Sets a node's value: a pointer loses its @ signs, otherwise @@ becomes @.
    void UstawWartosc(TGedNode& w, qsizetype vb, qsizetype ve)
    {
        const qsizetype dl = ve - vb;
        if (dl >= 3 && t[vb] == '@' && t[vb + 1] != '@' && t[ve - 1] == '@') {
            w.wartOd_ = std::uint32_t(vb + 1);
            w.wartDl_ = std::uint32_t(dl - 2);
            return;
        }
        if (siedem) {
            // GEDCOM 7.0: only a leading "@@" is an escape; "@@" inside stays.
            const qsizetype od = dl >= 2 && t[vb] == '@' && t[vb + 1] == '@' ? vb + 1 : vb;
            w.wartOd_ = std::uint32_t(od);
            w.wartDl_ = std::uint32_t(ve - od);
            return;
        }
        // Values are short: a plain loop looks for "@@".
        qsizetype a = SzukajBajtu(t, vb, ve, koniec, '@');
        while (a + 1 < ve && t[a + 1] != '@')
            a = SzukajBajtu(t, a + 1, ve, koniec, '@');
        if (a + 1 >= ve) {
            w.wartOd_ = std::uint32_t(vb);
            w.wartDl_ = std::uint32_t(dl);
            return;
        }
        const qsizetype od = m.dodatki.size();
        DopiszBezMalp(m.dodatki, vb, ve);
        w.wartOd_ = std::uint32_t(od);
        w.wartDl_ = std::uint32_t(m.dodatki.size() - od) | kFlagaDodatki;
    }

    void DopiszBezMalp(QByteArray& cel, qsizetype b, qsizetype e) const
    {
        qsizetype i = b;
        while (i < e) {
            const void* z = std::memchr(t + i, '@', size_t(e - i));
            if (!z) {
                cel.append(t + i, e - i);
                return;
            }
            const qsizetype a = static_cast<const char*>(z) - t;
            cel.append(t + i, a - i + 1);
            i = (a + 1 < e && t[a + 1] == '@') ? a + 2 : a + 1;
        }
    }

    // Writes the bytes b..e with @@ reduced at cel; returns the end written.
    char* WpiszBezMalp(char* cel, qsizetype b, qsizetype e) const
    {
        qsizetype i = b;
        while (i < e) {
            const qsizetype a = SzukajBajtu(t, i, e, koniec, '@');
            const qsizetype ile = a < e ? a - i + 1 : e - i;
            std::memcpy(cel, t + i, size_t(ile));
            cel += ile;
            i = (a + 1 < e && t[a + 1] == '@') ? a + 2 : a + 1;
        }
        return cel;
    }

    // The walk through the lines, kept between the records of a reader.
    std::optional<TWiersze> wiersze;
    qint64 nr = 0;
    std::uint32_t korzen = 0, tagConc = 0, tagCont = 0;
    std::uint32_t sloty[100];
    int szczyt = -1;
    std::uint32_t ostatni = 0;
    // The value that ended the last line, with the end it had before its
    // trailing blanks were cut: a CONC after it gets them back, since
    // programs split a value after a space.
    std::uint32_t konczacy = kBrak; // node, or kBrak
    bool konczacyKawalek = false;
    qsizetype koniecSurowy = 0, koniecWartosci = 0;
    // Where the level-0 line of the record last read begins, and the
    // number of lines before it.
    qsizetype poczatekRekordu = 0;
    qint64 nrRekordu = 0;

    void Przygotuj(const QByteArray& tekst, qsizetype poczatek)
    {
        t = tekst.constData();
        koniec = t + tekst.size();
        wiersze.emplace(t, poczatek, tekst.size());
        nr = 0;
        TagPelny("ROOT", 4);
        tagConc = TagPelny("CONC", 4);
        tagCont = TagPelny("CONT", 4);
    }

    // An empty tree of only the root, and the path cleared.
    void ZacznijDrzewo()
    {
        korzen = m.Nowy();
        m.wezly[korzen].Ustaw(-1, 0);
        std::fill(std::begin(sloty), std::end(sloty), kBrak);
        szczyt = -1;
        ostatni = korzen;
        konczacy = kBrak;
        konczacyKawalek = false;
        koniecSurowy = koniecWartosci = 0;
    }

    void DomknijDrzewo()
    {
        Zamknij(sloty, 0, szczyt);
        szczyt = -1;
        ZamknijWezel(korzen);
        Dolacz();
    }

    void Parsuj(const QByteArray& tekst, qsizetype poczatek)
    {
        Przygotuj(tekst, poczatek);
        const qsizetype n = tekst.size();
        // A line that makes a node holds at least "0 X" and a line end.
        const std::size_t wierszy = std::size_t(std::min(PoliczWiersze(t, poczatek, n), (n - poczatek + 1) / 4 + 1));
        m.Rezerwuj(wierszy + 1);
        // Every node's index once, and a count for each node with sub-lines.
        m.dzieci.reserve(2 * wierszy + 2); // untouched capacity costs no memory
        DuzeStrony(m.dzieci.data(), (2 * wierszy + 2) * sizeof(std::uint32_t));
        m.dzieci.push_back(0); // the shared count of nodes without sub-lines
        ZacznijDrzewo();
        CzytajWiersze(false);
        DomknijDrzewo();
        std::vector<std::uint32_t>().swap(oczekujace);
    }

    // One record into the (emptied) store, from the current line on: false
    // at the end of the text with no record read.
    bool ParsujRekord()
    {
        m.liczba = 0;
        m.dzieci.clear();
        m.dzieci.push_back(0);
        m.dodatki.clear();
        oczekujace.clear();
        ZacznijDrzewo();
        CzytajWiersze(true);
        DomknijDrzewo();
        return m.wezly[korzen].dzieciOd_ != 0;
    }

    // Parses record by record from the line at `od`, with nrPrzed lines before it.
    void Ustaw(qsizetype od, qint64 nrPrzed)
    {
        wiersze->Skocz(od);
        nr = nrPrzed;
    }

    // Reads lines into the tree; one record only stops before the level-0
    // line that follows a record read.
    void CzytajWiersze(bool jedenRekord)
    {
        qsizetype b, e;
        while (wiersze->Nastepny(b, e)) {
            ++nr;
            const qsizetype poczatekWiersza = b;
            while (e > b && (t[e - 1] == '\r' || t[e - 1] == '\n' || t[e - 1] == '\0'))
                --e;
            const qsizetype eSurowy = e;
            while (e > b && B(t[e - 1]) < 33)
                --e;
            qsizetype p = b, tb, te;
            if (!Token(t, p, e, tb, te, koniec))
                continue;
            qint64 poziom;
            if (!Liczba(t, tb, te, poziom)) {
                ostrz << Formatuj(tBezPoziomu, {nr, Poczatek(b, e)});
                continue;
            }
            if (poziom < 0 || poziom > 99) {
                ostrz << Formatuj(tZlyPoziom, {nr, poziom});
                continue;
            }
            if (!Token(t, p, e, tb, te, koniec))
                continue;
            qsizetype xb = 0, xe = 0;
            if (te - tb >= 2 && t[tb] == '@' && t[te - 1] == '@') {
                xb = tb + 1;
                xe = te - 1;
                if (!Token(t, p, e, tb, te, koniec))
                    continue;
            }
            const std::uint32_t tag = Tag(t + tb, te - tb);
            const qsizetype vb = p, ve = std::max(p, e);
            const int lv = int(poziom);

            if (tag == tagConc || tag == tagCont) {
                std::uint32_t cel = lv > 0 ? sloty[lv - 1] : kBrak;
                const char* nazwa = tag == tagConc ? "CONC" : "CONT";
                if (cel != kBrak && cel != ostatni) {
                    if (m.wezly[ostatni].Poziom() != lv) {
                        ostrz << Formatuj(tInnyWezel,
                            {nr, QString::fromLatin1(nazwa), lv, m.wezly[cel].Tag(), m.wezly[ostatni].Tag()});
                    } else {
                        ostrz << Formatuj(tTenSam, {nr, QString::fromLatin1(nazwa), m.wezly[ostatni].Tag()});
                        cel = ostatni;
                    }
                }
                if (cel == kBrak || cel == korzen) {
                    ostrz << Formatuj(tBezRodzica, {nr});
                    konczacy = kBrak;
                    continue;
                }
                if (tag == tagConc && konczacy == cel && koniecSurowy > koniecWartosci)
                    OddajKoncoweSpacje(cel, konczacyKawalek, koniecWartosci, koniecSurowy);
                kawalki.push_back({cel, std::uint32_t(vb), std::uint32_t(ve - vb), tag == tagCont});
                konczacy = ve > vb ? cel : kBrak;
                konczacyKawalek = true;
                koniecWartosci = ve;
                koniecSurowy = Spacje(ve, eSurowy);
                continue;
            }

            const std::uint32_t rodzic = lv == 0 ? korzen : sloty[lv - 1];
            if (rodzic == kBrak) {
                ostrz << Formatuj(tBezRodzica, {nr});
                continue;
            }
            if (lv == 0 && jedenRekord) {
                if (m.wezly[korzen].dzieciOd_ != 0) {
                    // The next record's line: read again on the next call.
                    wiersze->Cofnij(poczatekWiersza);
                    --nr;
                    return;
                }
                poczatekRekordu = poczatekWiersza;
                nrRekordu = nr - 1;
            }
            if (t[tb] == '@')
                ostrz << Formatuj(tZlyId, {nr, m.tagi[tag]});
            Zamknij(sloty, lv, szczyt);
            const std::uint32_t i = m.Nowy();
            TGedNode& w = m.wezly[i];
            w.Ustaw(lv, tag);
            w.xrefOd_ = std::uint32_t(xb);
            w.xrefDl_ = std::uint32_t(xe - xb);
            UstawWartosc(w, vb, ve);
            konczacy = ve > vb ? i : kBrak;
            konczacyKawalek = false;
            koniecWartosci = ve;
            koniecSurowy = Spacje(ve, eSurowy);
            ++m.wezly[rodzic].dzieciOd_; // counts sub-lines until the node is closed
            oczekujace.push_back(i);
            sloty[lv] = i;
            szczyt = lv;
            ostatni = i;
        }
    }

    // The end of the spaces and TABs that follow a value's end, up to the
    // line's end.
    qsizetype Spacje(qsizetype ve, qsizetype eSurowy) const
    {
        qsizetype k = ve;
        while (k < eSurowy && (t[k] == ' ' || t[k] == '\t'))
            ++k;
        return k;
    }

    // Gives the value that ended the last line the blanks it ended with.
    void OddajKoncoweSpacje(std::uint32_t wezel, bool kawalek, qsizetype ve, qsizetype eSurowy)
    {
        const std::uint32_t ile = std::uint32_t(eSurowy - ve);
        if (kawalek) {
            TKawalek& k = kawalki.back();
            if (k.wezel == wezel && qsizetype(k.od) + k.dl == ve)
                k.dl += ile;
            return;
        }
        TGedNode& w = m.wezly[wezel];
        if (w.wartDl_ & kFlagaDodatki) {
            // A value rewritten for its "@@": its blanks go after it there.
            if (qsizetype(w.wartOd_ + (w.wartDl_ & ~kFlagaDodatki)) == m.dodatki.size()) {
                m.dodatki.append(t + ve, ile);
                w.wartDl_ += ile;
            }
            return;
        }
        if (qsizetype(w.wartOd_) + w.wartDl_ == ve)
            w.wartDl_ += ile;
    }

    // Sub-line lists: a node's sub-lines wait on a stack until the node is
    // closed (a line at its level or above follows); by then every deeper
    // node has been closed and taken its own sub-lines off the stack, so the
    // top of the stack holds exactly this node's sub-lines, in file order.
    std::vector<std::uint32_t> oczekujace;

    void ZamknijWezel(std::uint32_t i)
    {
        TGedNode& w = m.wezly[i];
        const std::uint32_t ile = w.dzieciOd_;
        if (ile == 0)
            return; // 0: the shared zero count
        w.dzieciOd_ = std::uint32_t(m.dzieci.size());
        m.dzieci.push_back(ile);
        const std::size_t od = oczekujace.size() - ile;
        m.dzieci.insert(m.dzieci.end(), oczekujace.begin() + std::ptrdiff_t(od), oczekujace.end());
        oczekujace.resize(od);
    }

    // Closes the nodes of the current path at levels od..szczyt, deepest first.
    void Zamknij(std::uint32_t* sloty, int od, int szczyt)
    {
        for (int k = szczyt; k >= od; --k)
            if (sloty[k] != kBrak) {
                ZamknijWezel(sloty[k]);
                sloty[k] = kBrak;
            }
    }

    // Joins continuation text into its nodes: each value is written once.
    void Dolacz()
    {
        if (kawalki.empty())
            return;
        std::stable_sort(
            kawalki.begin(), kawalki.end(), [](const TKawalek& a, const TKawalek& b) { return a.wezel < b.wezel; });
        qsizetype razem = 0;
        for (std::size_t i = 0; i < kawalki.size();) {
            const TGedNode& w = m.wezly[kawalki[i].wezel];
            razem += qsizetype(w.wartDl_ & ~kFlagaDodatki);
            const std::uint32_t cel = kawalki[i].wezel;
            for (; i < kawalki.size() && kawalki[i].wezel == cel; ++i)
                razem += kawalki[i].dl + (kawalki[i].cont ? 2 : 0);
        }
        if (m.dodatki.size() + razem > kNajwiekszyTekst)
            throw std::bad_alloc();
        const qsizetype poczatek = m.dodatki.size();
        m.dodatki.resize(poczatek + razem);
        DuzeStrony(m.dodatki.constData(), std::size_t(m.dodatki.size()));
        char* const baza = m.dodatki.data();
        char* cel = baza + poczatek;
        for (std::size_t i = 0; i < kawalki.size();) {
            TGedNode& w = m.wezly[kawalki[i].wezel];
            const qsizetype od = cel - baza;
            const QByteArrayView stara = w.WartoscUtf8(); // maybe earlier in this same buffer
            std::memcpy(cel, stara.data(), size_t(stara.size()));
            cel += stara.size();
            const std::uint32_t wezel = kawalki[i].wezel;
            for (; i < kawalki.size() && kawalki[i].wezel == wezel; ++i) {
                if (kawalki[i].cont) {
                    *cel++ = '\r';
                    *cel++ = '\n';
                }
                if (siedem) {
                    qsizetype od = kawalki[i].od;
                    const qsizetype doK = od + kawalki[i].dl;
                    if (doK - od >= 2 && t[od] == '@' && t[od + 1] == '@')
                        ++od;
                    std::memcpy(cel, t + od, size_t(doK - od));
                    cel += doK - od;
                } else {
                    cel = WpiszBezMalp(cel, kawalki[i].od, qsizetype(kawalki[i].od) + kawalki[i].dl);
                }
            }
            w.wartOd_ = std::uint32_t(od);
            w.wartDl_ = std::uint32_t((cel - baza) - od) | kFlagaDodatki;
        }
        m.dodatki.resize(cel - baza);
        std::vector<TKawalek>().swap(kawalki);
    }
};

// ---------------------------------------------------------------------------
// TGedFile

namespace {

// The facts of the header record.
void FaktyNaglowka(const TGedNode* head, QString& wersja, QString& systemZrodlowy)
{
    if (const TGedNode* gedc = head->ZnajdzPodwezel(QStringLiteral("GEDC")))
        wersja = gedc->WartoscPodwezla(QStringLiteral("VERS"));
    if (const TGedNode* sour = head->ZnajdzPodwezel(QStringLiteral("SOUR"))) {
        // The program's name once (its NAME, else the system id, which
        // NAME usually repeats), then its version.
        const QString nazwa = Przytnij(sour->WartoscPodwezla(QStringLiteral("NAME")));
        const QString wersjaProgramu = Przytnij(sour->WartoscPodwezla(QStringLiteral("VERS")));
        systemZrodlowy = Przytnij((nazwa.isEmpty() ? Przytnij(sour->Wartosc()) : nazwa) + QLatin1Char(' ') + wersjaProgramu);
    }
}

// The bytes of a file, read whole, with TGedFile's checks.
QByteArray BajtyPliku(const QString& nazwaPliku)
{
    QFileInfo info(nazwaPliku);
    if (nazwaPliku.isEmpty() || !info.exists() || info.isDir())
        throw EKroGedRead(Formatuj(rsBrakPlikuGed, {nazwaPliku}));
    QFile f;
    try {
        OtworzPlikObcy(f, nazwaPliku);
    } catch (const EKroPlikObcy& e) {
        throw EKroGedRead(e.Komunikat());
    }
    if (f.size() > kNajwiekszyTekst)
        throw EKroGedRead(Formatuj(rsPlikZaDuzy, {nazwaPliku}));
    QByteArray bajty(qsizetype(f.size()), Qt::Uninitialized);
    DuzeStrony(bajty.constData(), std::size_t(bajty.size()));
    qsizetype przeczytane = 0;
    while (przeczytane < bajty.size()) {
        const qint64 r = f.read(bajty.data() + przeczytane, bajty.size() - przeczytane);
        if (r < 0)
            throw EKroGedRead(f.errorString());
        if (r == 0)
            break;
        przeczytane += qsizetype(r);
    }
    bajty.truncate(przeczytane);
    // A file that grew while being read (or reports no size) is read to its end.
    if (!f.atEnd())
        bajty += f.readAll();
    if (f.error() != QFileDevice::NoError)
        throw EKroGedRead(f.errorString());
    if (bajty.size() > kNajwiekszyTekst)
        throw EKroGedRead(Formatuj(rsPlikZaDuzy, {nazwaPliku}));
    f.close();
    return bajty;
}

// The decoded text of the bytes, as TGedFile reads it.
KroGedRead::TTekst TekstPliku(const QByteArray& bajty, const QString& nazwaPliku, QString& kodowanie, QStringList& ostrz)
{
    if (bajty.size() > kNajwiekszyTekst)
        throw EKroGedRead(Formatuj(rsPlikZaDuzy, {nazwaPliku}));
    KroGedRead::TTekst t = KroGedRead::Dekoduj(bajty, nazwaPliku, kodowanie, ostrz);
    KroGedRead::UsunNul(t);
    KroGedRead::Skomponuj(t);
    if (t.tekst.size() > kNajwiekszyTekst)
        throw EKroGedRead(Formatuj(rsPlikZaDuzy, {nazwaPliku}));
    return t;
}

} // namespace

std::unique_ptr<TMagazynGed> TMagazynGed::Pusty()
{
    auto m = std::make_unique<TMagazynGed>();
    m->Rezerwuj(1);
    m->tagi.push_back(QStringLiteral("ROOT"));
    const std::uint32_t k = m->Nowy();
    m->wezly[k].Ustaw(-1, 0);
    m->dzieci.push_back(0);
    return m;
}

TGedFile::TGedFile()
    : mag_(TMagazynGed::Pusty())
{
}

TGedFile::~TGedFile() = default;

const TGedNode* TGedFile::Korzen() const
{
    return mag_->wezly;
}

void TGedFile::Wczytaj(const QString& nazwaPliku)
{
    WczytajBajty(BajtyPliku(nazwaPliku), nazwaPliku);
}

void TGedFile::Zwolnij()
{
    mag_ = TMagazynGed::Pusty();
}

void TGedFile::WczytajBajty(const QByteArray& bajty, const QString& nazwaPliku)
{
    ostrzezenia_.clear();
    mag_ = TMagazynGed::Pusty();
    kodowanie_.clear();
    wersja_.clear();
    systemZrodlowy_.clear();
    KroGedRead::TTekst t = TekstPliku(bajty, nazwaPliku, kodowanie_, ostrzezenia_);

    auto m = std::make_unique<TMagazynGed>();
    m->tekst = t.tekst;
    t.tekst = QByteArray();
    try {
        TParserGed parser(*m, ostrzezenia_);
        parser.siedem = WersjaSiedem(m->tekst.constData(), t.poczatek, m->tekst.size());
        parser.Parsuj(m->tekst, t.poczatek);
    } catch (const std::bad_alloc&) {
        throw EKroGedRead(Formatuj(rsPlikZaDuzy, {nazwaPliku}));
    }
    mag_ = std::move(m);

    const TGedNode* head = Korzen()->ZnajdzPodwezel(QStringLiteral("HEAD"));
    if (!head)
        throw EKroGedRead(rsBrakHead);
    FaktyNaglowka(head, wersja_, systemZrodlowy_);
}

TListaWezlowGed TGedFile::Rekordy(const QString& tag) const
{
    TListaWezlowGed lista(false);
    for (const TGedNode* w : Korzen()->Podwezly())
        if (w->Tag() == tag)
            lista.Dodaj(w);
    return lista;
}

// ---------------------------------------------------------------------------
// TCzytnikGed

TCzytnikGed::TCzytnikGed()
    : mag_(TMagazynGed::Pusty())
{
}

TCzytnikGed::~TCzytnikGed() = default;

void TCzytnikGed::Zwolnij()
{
    parser_.reset();
    mag_ = TMagazynGed::Pusty();
    std::vector<TRekord>().swap(rekordy_);
}

void TCzytnikGed::Wczytaj(const QString& nazwaPliku, const std::function<void(const TGedNode*)>& kazdy)
{
    Czytaj(BajtyPliku(nazwaPliku), nazwaPliku, kazdy);
}

void TCzytnikGed::WczytajBajty(
    const QByteArray& bajty, const QString& nazwaPliku, const std::function<void(const TGedNode*)>& kazdy)
{
    Czytaj(bajty, nazwaPliku, kazdy);
}

void TCzytnikGed::Czytaj(
    const QByteArray& bajty, const QString& nazwaPliku, const std::function<void(const TGedNode*)>& kazdy)
{
    Zwolnij();
    ostrzezenia_.clear();
    kodowanie_.clear();
    wersja_.clear();
    systemZrodlowy_.clear();

    KroGedRead::TTekst t = TekstPliku(bajty, nazwaPliku, kodowanie_, ostrzezenia_);
    auto m = std::make_unique<TMagazynGed>();
    m->tekst = t.tekst;
    t.tekst = QByteArray();
    bool head = false;
    try {
        m->Rezerwuj(256);
        auto parser = std::make_unique<TParserGed>(*m, ostrzezenia_);
        parser->siedem = WersjaSiedem(m->tekst.constData(), t.poczatek, m->tekst.size());
        parser->Przygotuj(m->tekst, t.poczatek);
        while (parser->ParsujRekord()) {
            const TGedNode* r = m->wezly + m->dzieci[m->wezly[parser->korzen].dzieciOd_ + 1];
            rekordy_.push_back({std::uint32_t(parser->poczatekRekordu), std::uint32_t(parser->nrRekordu),
                r->TagIndeks(), r->xrefOd_, r->xrefDl_});
            if (!head && r->Tag() == u"HEAD") {
                head = true;
                FaktyNaglowka(r, wersja_, systemZrodlowy_);
            }
            if (kazdy)
                kazdy(r);
        }
        rekordy_.shrink_to_fit();
        parser_ = std::move(parser);
    } catch (const std::bad_alloc&) {
        rekordy_.clear();
        throw EKroGedRead(Formatuj(rsPlikZaDuzy, {nazwaPliku}));
    }
    mag_ = std::move(m);
    if (!head) {
        Zwolnij();
        wersja_.clear();
        systemZrodlowy_.clear();
        throw EKroGedRead(rsBrakHead);
    }
}

const QString& TCzytnikGed::Tag(int rekord) const
{
    static const QString kPusty;
    if (rekord < 0 || rekord >= LiczbaRekordow())
        return kPusty;
    return mag_->tagi[rekordy_[std::size_t(rekord)].Tag];
}

QByteArrayView TCzytnikGed::XrefUtf8(int rekord) const
{
    if (rekord < 0 || rekord >= LiczbaRekordow())
        return {};
    const TRekord& r = rekordy_[std::size_t(rekord)];
    return QByteArrayView(mag_->tekst.constData() + r.XrefOd, qsizetype(r.XrefDl));
}

QString TCzytnikGed::Xref(int rekord) const
{
    return ZUtf8(XrefUtf8(rekord));
}

const TGedNode* TCzytnikGed::Rekord(int rekord)
{
    if (rekord < 0 || rekord >= LiczbaRekordow() || !parser_)
        return nullptr;
    const TRekord& r = rekordy_[std::size_t(rekord)];
    // The record's warnings were told in the first pass.
    const qsizetype ostrzezen = ostrzezenia_.size();
    parser_->Ustaw(qsizetype(r.Od), qint64(r.Wiersz));
    const bool jest = parser_->ParsujRekord();
    while (ostrzezenia_.size() > ostrzezen)
        ostrzezenia_.removeLast();
    if (!jest)
        return nullptr;
    return mag_->wezly + mag_->dzieci[mag_->wezly[parser_->korzen].dzieciOd_ + 1];
}
