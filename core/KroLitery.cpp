#include "core/KroLitery.h"

#include <sqlite3.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

namespace {

struct TZakres {
    char16_t od, doo;
};

// Even code capital, next odd code small.
constexpr TZakres kZakresyA[]
    = {{0x0100, 0x0137}, {0x014A, 0x0177}, {0x03D8, 0x03EF}, {0x0460, 0x0481}, {0x048A, 0x04BF}, {0x04D0, 0x052F}};
// Odd code capital, next even code small.
constexpr TZakres kZakresyB[] = {{0x0139, 0x0148}, {0x0179, 0x017E}, {0x04C1, 0x04CE}};
// Greek capitals with tonos and their small letters.
constexpr char16_t kTonos[][2] = {{0x0386, 0x03AC}, {0x0388, 0x03AD}, {0x0389, 0x03AE}, {0x038A, 0x03AF},
    {0x038C, 0x03CC}, {0x038E, 0x03CD}, {0x038F, 0x03CE}};

bool W(char16_t k, char16_t od, char16_t doo)
{
    return k >= od && k <= doo;
}

bool WZakresieA(char16_t k)
{
    for (const auto& z : kZakresyA)
        if (W(k, z.od, z.doo))
            return true;
    return false;
}

bool WZakresieB(char16_t k)
{
    for (const auto& z : kZakresyB)
        if (W(k, z.od, z.doo))
            return true;
    return false;
}

} // namespace

char16_t WielkaLitera(char16_t k)
{
    if (W(k, 0x61, 0x7A) || W(k, 0xE0, 0xF6) || W(k, 0xF8, 0xFE) || W(k, 0x3B1, 0x3C1) || W(k, 0x3C3, 0x3CB)
        || W(k, 0x430, 0x44F))
        return k - 32;
    if (k == 0xFF)
        return 0x178;
    if (k == 0x3C2)
        return 0x3A3;
    if (W(k, 0x450, 0x45F))
        return k - 80;
    for (const auto& p : kTonos)
        if (p[1] == k)
            return p[0];
    if (k == 0x4CF)
        return 0x4C0;
    if (k == 0x131)
        return 0x49;
    if ((k % 2 == 1 && WZakresieA(k)) || (k % 2 == 0 && WZakresieB(k)))
        return k - 1;
    if (k == 0x17F)
        return 0x53;
    return k;
}

char16_t MalaLitera(char16_t k)
{
    if (W(k, 0x41, 0x5A) || W(k, 0xC0, 0xD6) || W(k, 0xD8, 0xDE) || W(k, 0x391, 0x3A1) || W(k, 0x3A3, 0x3AB)
        || W(k, 0x410, 0x42F))
        return k + 32;
    if (k == 0x178)
        return 0xFF;
    if (W(k, 0x400, 0x40F))
        return k + 80;
    for (const auto& p : kTonos)
        if (p[0] == k)
            return p[1];
    if (k == 0x4C0)
        return 0x4CF;
    if ((k % 2 == 0 && WZakresieA(k)) || (k % 2 == 1 && WZakresieB(k)))
        return k + 1;
    return k;
}

bool MaWielkoscLiter(char16_t k)
{
    return WielkaLitera(k) != k || MalaLitera(k) != k;
}

char16_t LiteraPorownawcza(char16_t k)
{
    const char16_t m = MalaLitera(k);
    return m == 0x3C2 ? char16_t(0x3C3) : m;
}

namespace {

// Maps every code that UTF-8 writes in one or two bytes; longer characters
// pass unchanged. In title mode only the first letter that has a case changes.
QString Przeksztalc(const QString& s, char16_t (*mapa)(char16_t), bool tytul)
{
    QString wynik = s;
    bool litera = false;
    char16_t* d = reinterpret_cast<char16_t*>(wynik.data());
    const qsizetype n = wynik.size();
    for (qsizetype i = 0; i < n && !litera; ++i) {
        const char16_t k = d[i];
        if (k >= 0x800)
            continue;
        if (tytul && MaWielkoscLiter(k))
            litera = true;
        d[i] = mapa(k);
    }
    return wynik;
}

// LiteraPorownawcza of every code below kBezZmian; the codes from there on
// are their own folded form, and no code outside ASCII folds into it.
constexpr char32_t kBezZmian = 0x530;

const char16_t* TablicaSkladania()
{
    static const std::array<char16_t, kBezZmian> t = [] {
        std::array<char16_t, kBezZmian> a {};
        for (char32_t k = 0; k < kBezZmian; ++k)
            a[k] = LiteraPorownawcza(char16_t(k));
        return a;
    }();
    return t.data();
}

inline char32_t Zloz(char32_t k, const char16_t* tablica)
{
    return k < kBezZmian ? tablica[k] : k;
}

} // namespace

QString WielkieLitery(const QString& s)
{
    return Przeksztalc(s, WielkaLitera, false);
}

QString MaleLitery(const QString& s)
{
    return Przeksztalc(s, MalaLitera, false);
}

QString WielkieInicjaly(const QString& s)
{
    return Przeksztalc(s, WielkaLitera, true);
}

QString KluczPorownawczy(const QString& s)
{
    QString wynik = s;
    char16_t* d = reinterpret_cast<char16_t*>(wynik.data());
    for (qsizetype i = 0, n = wynik.size(); i < n; ++i)
        d[i] = LiteraPorownawcza(d[i]);
    return wynik;
}

namespace {

constexpr unsigned char kPierwszy[64]
    = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30,
        31, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 0, 1, 2, 3, 4, 5, 6, 7, 0, 1, 2, 3, 0, 1, 0, 0};

// One character of UTF-8 as SQLite reads it in like, from s[i] (i < n); i
// moves past it. A byte sequence gives one character, a surrogate or a
// non-character U+FFFD, a stray continuation byte itself; codes past
// U+10FFFF become U+FFFD too. Every ASCII byte is a character of its own.
inline char32_t CzytajZnak(const unsigned char* s, int n, int& i)
{
    char32_t c = s[i++];
    if (c < 0xC0)
        return c;
    c = kPierwszy[c - 0xC0];
    while (i < n && (s[i] & 0xC0) == 0x80)
        c = (c << 6) + (0x3F & s[i++]);
    if (c < 0x80 || (c & 0xFFFFF800) == 0xD800 || (c & 0xFFFFFFFE) == 0xFFFE || c > 0x10FFFF)
        c = 0xFFFD;
    return c;
}

} // namespace

int DlugoscZnaku(const QString& t, int i)
{
    // Two units only for a whole surrogate pair: a lone surrogate is one
    // character and leaves the next unit alone.
    if (QChar::isHighSurrogate(t.at(i - 1).unicode()) && i < t.size() && QChar::isLowSurrogate(t.at(i).unicode()))
        return 2;
    return 1;
}

namespace {

// The full match over folded texts; positions from 1 as the algorithm states
// it. The escape character (one or two units) is found in the pattern as
// written (surowy, unit for unit beside p), never folded, as SQLite does.
bool Dopasuj(const QString& t, const QString& p, const QString& surowy, QStringView e)
{
    const int nt = t.size();
    const int np = p.size();
    const bool maUcieczke = !e.isEmpty();
    const auto ucieczkaNa = [&](int poz) {
        return maUcieczke && poz + int(e.size()) - 1 <= np && QStringView(surowy).mid(poz - 1, e.size()) == e;
    };
    int pp = 1, pt = 1;
    int wznowP = 0, wznowT = 0;
    bool wznow = false;
    for (;;) {
        if (pt > nt) {
            while (pp <= np && p.at(pp - 1) == u'%' && !ucieczkaNa(pp))
                ++pp;
            return pp > np;
        }
        if (pp <= np) {
            const char16_t c = p.at(pp - 1).unicode();
            const bool jestUcieczka = ucieczkaNa(pp);
            if (c == u'%' && !jestUcieczka) {
                ++pp;
                wznowP = pp;
                wznowT = pt;
                wznow = true;
                continue;
            }
            if (c == u'_' && !jestUcieczka) {
                ++pp;
                pt += DlugoscZnaku(t, pt);
                continue;
            }
            int lit = pp;
            if (jestUcieczka && pp + int(e.size()) <= np)
                lit = pp + int(e.size());
            const int dl = DlugoscZnaku(p, lit);
            if (dl == DlugoscZnaku(t, pt) && pt + dl - 1 <= nt
                && QStringView(p).mid(lit - 1, dl) == QStringView(t).mid(pt - 1, dl)) {
                pp = lit + dl;
                pt += dl;
                continue;
            }
        }
        if (!wznow)
            return false;
        wznowT += DlugoscZnaku(t, wznowT);
        pt = wznowT;
        pp = wznowP;
    }
}

} // namespace

bool PasujeLike(const QString& tekst, const QString& wzorzec, const QString& ucieczka)
{
    const QString t = KluczPorownawczy(tekst);
    const QString p = KluczPorownawczy(wzorzec);
    const QStringView e = ucieczka.isEmpty() ? QStringView() : QStringView(ucieczka).left(DlugoscZnaku(ucieczka, 1));
    return Dopasuj(t, p, wzorzec, e);
}

bool PasujeLikeKlucze(const QString& kluczTekstu, const QString& kluczWzorca, const QString& wzorzec)
{
    return Dopasuj(kluczTekstu, kluczWzorca, wzorzec, QStringView());
}

namespace {

// The two wildcards among the folded characters of a compiled pattern
// (characters read by CzytajZnak never exceed U+10FFFF).
constexpr char32_t kProcent = 0xFFFFFFFF;
constexpr char32_t kJeden = 0xFFFFFFFE;
constexpr char32_t kBezUcieczki = 0xFFFFFFFD;

// A like pattern read once per statement (or per thread while the statement
// does not keep it): its folded characters and wildcards, the escape
// character resolved. A pattern of literals between percent signs is also
// kept as the folded bytes of its literals when they are all ASCII.
struct TWzorzecLike {
    std::string bajty;
    char32_t ucieczka = kBezUcieczki;
    bool wazny = false;
    std::vector<char32_t> znaki;
    std::string iglaAscii;

    bool Ten(const unsigned char* s, int n, char32_t e) const
    {
        return wazny && e == ucieczka && bajty.size() == size_t(n) && std::memcmp(bajty.data(), s, n) == 0;
    }

    void Skompiluj(const unsigned char* s, int n, char32_t e)
    {
        const char16_t* f = TablicaSkladania();
        bajty.assign(reinterpret_cast<const char*>(s), n);
        ucieczka = e;
        wazny = true;
        znaki.clear();
        iglaAscii.clear();
        for (int i = 0; i < n;) {
            char32_t c = CzytajZnak(s, n, i);
            // The escape is compared as written; the character after it is
            // a literal, and an escape that ends the pattern stands for
            // itself.
            if (c == e) {
                if (i < n)
                    c = CzytajZnak(s, n, i);
                znaki.push_back(Zloz(c, f));
            } else if (c == u'%') {
                znaki.push_back(kProcent);
            } else if (c == u'_') {
                znaki.push_back(kJeden);
            } else {
                znaki.push_back(Zloz(c, f));
            }
        }
        size_t od = 0, doo = znaki.size();
        while (od < doo && znaki[od] == kProcent)
            ++od;
        while (doo > od && znaki[doo - 1] == kProcent)
            --doo;
        if (od == 0 || doo == znaki.size() || od == doo)
            return;
        for (size_t i = od; i < doo; ++i)
            if (znaki[i] >= 0x80)
                return;
        for (size_t i = od; i < doo; ++i)
            iglaAscii += char(znaki[i]);
    }
};

// ASCII bytes folded, every other byte unchanged.
const unsigned char* TablicaBajtow()
{
    static const std::array<unsigned char, 256> t = [] {
        std::array<unsigned char, 256> a {};
        for (int b = 0; b < 256; ++b)
            a[b] = b < 0x80 ? (unsigned char)(TablicaSkladania()[b]) : (unsigned char)(b);
        return a;
    }();
    return t.data();
}

// '%literals%' with ASCII literals: these can meet only ASCII bytes of the
// text, each a character of its own, so the search goes over the bytes.
bool ZawieraAscii(const std::string& igla, const unsigned char* t, int n)
{
    const unsigned char* f = TablicaBajtow();
    const auto* g = reinterpret_cast<const unsigned char*>(igla.data());
    const int m = int(igla.size());
    for (int i = 0; i + m <= n; ++i) {
        if (f[t[i]] != g[0])
            continue;
        int k = 1;
        while (k < m && f[t[i + k]] == g[k])
            ++k;
        if (k == m)
            return true;
    }
    return false;
}

// The match of Dopasuj over the UTF-8 text read character by character, the
// pattern compiled: after a mismatch the last percent sign takes one more
// character.
bool DopasujUtf8(const std::vector<char32_t>& wzorzec, const unsigned char* t, int nt)
{
    const char16_t* f = TablicaSkladania();
    const char32_t* p = wzorzec.data();
    const int np = int(wzorzec.size());
    int ip = 0, it = 0;
    int wznowP = -1, wznowT = 0;
    for (;;) {
        if (it >= nt) {
            while (ip < np && p[ip] == kProcent)
                ++ip;
            return ip == np;
        }
        if (ip < np) {
            const char32_t z = p[ip];
            if (z == kProcent) {
                wznowP = ++ip;
                wznowT = it;
                continue;
            }
            int dalej = it;
            const char32_t c = CzytajZnak(t, nt, dalej);
            if (z == kJeden || z == Zloz(c, f)) {
                ++ip;
                it = dalej;
                continue;
            }
        }
        if (wznowP < 0)
            return false;
        CzytajZnak(t, nt, wznowT);
        it = wznowT;
        ip = wznowP;
    }
}

bool Pasuje(const TWzorzecLike& w, const unsigned char* t, int n)
{
    return w.iglaAscii.empty() ? DopasujUtf8(w.znaki, t, n) : ZawieraAscii(w.iglaAscii, t, n);
}

void UsunWzorzec(void* w)
{
    delete static_cast<TWzorzecLike*>(w);
}

} // namespace

void FunkcjaLike(sqlite3_context* kontekst, int argc, sqlite3_value** argv)
{
    for (int i = 0; i < argc; ++i)
        if (sqlite3_value_type(argv[i]) == SQLITE_NULL) {
            sqlite3_result_null(kontekst);
            return;
        }
    const auto* wz = sqlite3_value_text(argv[0]);
    const int wzN = sqlite3_value_bytes(argv[0]);
    const auto* tk = sqlite3_value_text(argv[1]);
    const int tkN = sqlite3_value_bytes(argv[1]);
    if (!wz || !tk) {
        sqlite3_result_null(kontekst);
        return;
    }
    // SQLite's own guard against patterns that take ages to match.
    if (wzN > sqlite3_limit(sqlite3_context_db_handle(kontekst), SQLITE_LIMIT_LIKE_PATTERN_LENGTH, -1)) {
        sqlite3_result_error(kontekst, "LIKE or GLOB pattern too complex", -1);
        return;
    }
    char32_t ucieczka = kBezUcieczki;
    if (argc == 3) {
        // One character, also one outside the BMP.
        const auto* uc = sqlite3_value_text(argv[2]);
        const int ucN = sqlite3_value_bytes(argv[2]);
        int i = 0;
        if (uc && ucN > 0)
            ucieczka = CzytajZnak(uc, ucN, i);
        if (!uc || ucN == 0 || i != ucN) {
            sqlite3_result_error(kontekst, "ESCAPE expression must be a single character", -1);
            return;
        }
    }
    // The statement keeps the compiled pattern while its argument stays the
    // same; otherwise the thread's last pattern serves.
    const auto* zapisany = static_cast<const TWzorzecLike*>(sqlite3_get_auxdata(kontekst, 0));
    if (zapisany && zapisany->Ten(wz, wzN, ucieczka)) {
        sqlite3_result_int(kontekst, Pasuje(*zapisany, tk, tkN) ? 1 : 0);
        return;
    }
    thread_local TWzorzecLike pamiec;
    const bool nowy = !pamiec.Ten(wz, wzN, ucieczka);
    if (nowy)
        pamiec.Skompiluj(wz, wzN, ucieczka);
    sqlite3_result_int(kontekst, Pasuje(pamiec, tk, tkN) ? 1 : 0);
    // A pattern met anew is handed to the statement (which may drop it at
    // once), so several patterns of one statement do not take turns here.
    if (nowy)
        sqlite3_set_auxdata(kontekst, 0, new TWzorzecLike(pamiec), UsunWzorzec);
}

QByteArray NormalizujNazweUtf8(const QString& nazwa)
{
    qsizetype od = 0, doo = nazwa.size();
    while (od < doo && nazwa.at(od).unicode() < 33)
        ++od;
    while (doo > od && nazwa.at(doo - 1).unicode() < 33)
        --doo;
    const QByteArray u = nazwa.mid(od, doo - od).toUtf8();
    QByteArray w;
    w.reserve(u.size());
    for (qsizetype i = 0; i < u.size(); ++i) {
        const auto b = static_cast<unsigned char>(u.at(i));
        if (b >= 'A' && b <= 'Z') {
            w.append(char(b + ('a' - 'A')));
            continue;
        }
        if ((b == 0xC3 || b == 0xC4 || b == 0xC5) && i + 1 < u.size()) {
            const auto c = static_cast<unsigned char>(u.at(i + 1));
            char z = 0;
            if (b == 0xC3 && (c == 0xB3 || c == 0x93))
                z = 'o';
            else if (b == 0xC4 && (c == 0x84 || c == 0x85))
                z = 'a';
            else if (b == 0xC4 && (c == 0x86 || c == 0x87))
                z = 'c';
            else if (b == 0xC4 && (c == 0x98 || c == 0x99))
                z = 'e';
            else if (b == 0xC5 && (c == 0x81 || c == 0x82))
                z = 'l';
            else if (b == 0xC5 && (c == 0x83 || c == 0x84))
                z = 'n';
            else if (b == 0xC5 && (c == 0x9A || c == 0x9B))
                z = 's';
            else if (b == 0xC5 && (c == 0xB9 || c == 0xBA || c == 0xBB || c == 0xBC))
                z = 'z';
            if (z) {
                w.append(z);
                ++i;
                continue;
            }
        }
        w.append(char(b));
    }
    return w;
}

QString NormalizujNazwe(const QString& nazwa)
{
    return QString::fromUtf8(NormalizujNazweUtf8(nazwa));
}
