#include "gedcom/KroGedKodowanie.h"

#include <QStringDecoder>

#include <bit>
#include <cstring>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace {

inline unsigned char B(char c)
{
    return static_cast<unsigned char>(c);
}

void DopiszUtf8(QByteArray& w, char32_t c)
{
    if (c < 0x80) {
        w.append(char(c));
    } else if (c < 0x800) {
        w.append(char(0xC0 | (c >> 6)));
        w.append(char(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        w.append(char(0xE0 | (c >> 12)));
        w.append(char(0x80 | ((c >> 6) & 0x3F)));
        w.append(char(0x80 | (c & 0x3F)));
    } else {
        w.append(char(0xF0 | (c >> 18)));
        w.append(char(0x80 | ((c >> 12) & 0x3F)));
        w.append(char(0x80 | ((c >> 6) & 0x3F)));
        w.append(char(0x80 | (c & 0x3F)));
    }
}

// ---------------------------------------------------------------------------
// UTF-8 checking and repair

// Length of the sequence at s (n > 0 bytes left); false when it is not valid
// UTF-8, and then dl is the length of the maximal invalid part (at least 1).
bool SekwencjaUtf8(const unsigned char* s, qsizetype n, int& dl)
{
    const unsigned c = s[0];
    dl = 1;
    if (c < 0x80)
        return true;
    int potrzeba;
    unsigned lo = 0x80, hi = 0xBF;
    if (c < 0xC2)
        return false;
    if (c < 0xE0) {
        potrzeba = 1;
    } else if (c < 0xF0) {
        potrzeba = 2;
        if (c == 0xE0)
            lo = 0xA0;
        if (c == 0xED)
            hi = 0x9F;
    } else if (c < 0xF5) {
        potrzeba = 3;
        if (c == 0xF0)
            lo = 0x90;
        if (c == 0xF4)
            hi = 0x8F;
    } else {
        return false;
    }
    for (int k = 1; k <= potrzeba; ++k) {
        if (k >= n)
            return false;
        const unsigned d = s[k];
        const unsigned dol = k == 1 ? lo : 0x80;
        const unsigned gora = k == 1 ? hi : 0xBF;
        if (d < dol || d > gora)
            return false;
        dl = k + 1;
    }
    return true;
}

// ---------------------------------------------------------------------------
// Windows-1250, ANSEL and the code pages of ICU

// clang-format off
// Windows-1250, bytes 0x80 to 0xFF; 0 marks the five unassigned bytes.
const char16_t kCp1250[128] = {
    0x20AC, 0,      0x201A, 0,      0x201E, 0x2026, 0x2020, 0x2021, 0,      0x2030, 0x0160, 0x2039, 0x015A,
    0x0164, 0x017D, 0x0179, 0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0,      0x2122,
    0x0161, 0x203A, 0x015B, 0x0165, 0x017E, 0x017A, 0x00A0, 0x02C7, 0x02D8, 0x0141, 0x00A4, 0x0104, 0x00A6,
    0x00A7, 0x00A8, 0x00A9, 0x015E, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x017B, 0x00B0, 0x00B1, 0x02DB, 0x0142,
    0x00B4, 0x00B5, 0x00B6, 0x00B7, 0x00B8, 0x0105, 0x015F, 0x00BB, 0x013D, 0x02DD, 0x013E, 0x017C, 0x0154,
    0x00C1, 0x00C2, 0x0102, 0x00C4, 0x0139, 0x0106, 0x00C7, 0x010C, 0x00C9, 0x0118, 0x00CB, 0x011A, 0x00CD,
    0x00CE, 0x010E, 0x0110, 0x0143, 0x0147, 0x00D3, 0x00D4, 0x0150, 0x00D6, 0x00D7, 0x0158, 0x016E, 0x00DA,
    0x0170, 0x00DC, 0x00DD, 0x0162, 0x00DF, 0x0155, 0x00E1, 0x00E2, 0x0103, 0x00E4, 0x013A, 0x0107, 0x00E7,
    0x010D, 0x00E9, 0x0119, 0x00EB, 0x011B, 0x00ED, 0x00EE, 0x010F, 0x0111, 0x0144, 0x0148, 0x00F3, 0x00F4,
    0x0151, 0x00F6, 0x00F7, 0x0159, 0x016F, 0x00FA, 0x0171, 0x00FC, 0x00FD, 0x0163, 0x02D9,
};
// clang-format on

bool NieprzypisanyCp1250(unsigned char b)
{
    return b == 0x81 || b == 0x83 || b == 0x88 || b == 0x90 || b == 0x98;
}

// clang-format off
// ANSEL special characters 0xA0 to 0xDF (0: no character), with GEDCOM's
// additions 0xBE, 0xBF, 0xCD to 0xCF and the later MARC-8 ones 0xC7, 0xC8.
const char16_t kAnselZnaki[64] = {
    0,      0x0141, 0x00D8, 0x0110, 0x00DE, 0x00C6, 0x0152, 0x02B9, // A0
    0x00B7, 0x266D, 0x00AE, 0x00B1, 0x01A0, 0x01AF, 0x02BC, 0,      // A8
    0x02BB, 0x0142, 0x00F8, 0x0111, 0x00FE, 0x00E6, 0x0153, 0x02BA, // B0
    0x0131, 0x00A3, 0x00F0, 0,      0x01A1, 0x01B0, 0x25A1, 0x25A0, // B8
    0x00B0, 0x2113, 0x2117, 0x00A9, 0x266F, 0x00BF, 0x00A1, 0x00DF, // C0
    0x20AC, 0,      0,      0,      0,      0x0065, 0x006F, 0x00DF, // C8
    0,      0,      0,      0,      0,      0,      0,      0,      // D0
    0,      0,      0,      0,      0,      0,      0,      0,      // D8
};
// clang-format on

// clang-format off
// ANSEL combining marks 0xE0 to 0xFF (0: none).
const char16_t kAnselZnakiLaczace[32] = {
    0x0309, 0x0300, 0x0301, 0x0302, 0x0303, 0x0304, 0x0306, 0x0307, // E0
    0x0308, 0x030C, 0x030A, 0xFE20, 0xFE21, 0x0315, 0x030B, 0x0310, // E8
    0x0327, 0x0328, 0x0323, 0x0324, 0x0325, 0x0333, 0x0332, 0x0326, // F0
    0x031C, 0x032E, 0xFE22, 0xFE23, 0,      0,      0x0313, 0,      // F8
};
// clang-format on

// Decodes with a code page that ICU knows; undecodable bytes become "?".
QByteArray DekodujIcu(QStringDecoder& dekoder, QByteArrayView bajty, qsizetype& bledy)
{
    QString s = dekoder.decode(bajty);
    bledy = 0;
    for (QChar& c : s)
        if (c.unicode() == 0xFFFD) {
            c = QLatin1Char('?');
            ++bledy;
        }
    return s.toUtf8();
}

// A decoder for a declared name that reads ASCII bytes as ASCII; invalid otherwise.
QStringDecoder DekoderDlaNazwy(const QString& nazwa)
{
    QStringDecoder d(nazwa.toLatin1().constData());
    if (!d.isValid())
        return d;
    static const QByteArray kProba("0 HEAD\r\n1 CHAR x @I1@");
    QStringDecoder proba(nazwa.toLatin1().constData());
    if (proba.decode(kProba) != QString::fromLatin1(kProba))
        return QStringDecoder();
    return d;
}

} // namespace

namespace KroGedKodowanie {

qsizetype BledyUtf8(const char* t, qsizetype n, bool* nieAscii, bool* nul)
{
    const auto* s = reinterpret_cast<const unsigned char*>(t);
    qsizetype i = 0, bledy = 0;
    bool inne = false;
    std::uint64_t zero = 0;
    while (i < n) {
#ifdef __SSE2__
        // Sixteen bytes at a time: an ASCII run is stepped over whole, and
        // the ASCII bytes before a letter beyond ASCII are skipped at once.
        if (i + 16 <= n) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
            zero |= unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_setzero_si128())));
            const unsigned wysokie = unsigned(_mm_movemask_epi8(v));
            if (wysokie == 0) {
                i += 16;
                continue;
            }
            i += std::countr_zero(wysokie); // s[i] is now at least 0x80
        }
#endif
        if (i + 8 <= n) {
            std::uint64_t x;
            std::memcpy(&x, s + i, 8);
            if ((x & 0x8080808080808080ull) == 0) {
                zero |= ZeroweBajty(x);
                i += 8;
                continue;
            }
        }
        if (s[i] < 0x80) {
            zero |= s[i] == 0;
            ++i;
            continue;
        }
        // Two-byte letters (Latin, Greek, Cyrillic) are the common case.
        if (s[i] >= 0xC2 && s[i] < 0xE0 && i + 1 < n && (s[i + 1] & 0xC0) == 0x80) {
            i += 2;
            inne = true;
            continue;
        }
        int dl;
        if (SekwencjaUtf8(s + i, n - i, dl))
            inne = true;
        else
            ++bledy;
        i += dl;
    }
    if (nieAscii)
        *nieAscii = inne;
    if (nul)
        *nul = zero != 0;
    return bledy;
}

QByteArray NaprawioneUtf8(const char* t, qsizetype n)
{
    const auto* s = reinterpret_cast<const unsigned char*>(t);
    QByteArray w;
    w.reserve(n);
    qsizetype i = 0;
    while (i < n) {
        int dl;
        if (SekwencjaUtf8(s + i, n - i, dl))
            w.append(t + i, dl);
        else
            w.append('?');
        i += dl;
    }
    return w;
}

qsizetype NaprawUtf8(QByteArray& tekst)
{
    const qsizetype bledy = BledyUtf8(tekst.constData(), tekst.size(), nullptr);
    if (bledy > 0)
        tekst = NaprawioneUtf8(tekst.constData(), tekst.size());
    return bledy;
}

QByteArray DekodujUtf16(QByteArrayView bajty, bool le)
{
    QStringDecoder d(le ? QStringConverter::Utf16LE : QStringConverter::Utf16BE);
    return QString(d.decode(bajty)).toUtf8();
}

QByteArray DekodujAscii(const QByteArray& bajty, qsizetype& bledy)
{
    bledy = 0;
    for (char c : bajty)
        if (B(c) >= 0x80)
            ++bledy;
    if (bledy == 0)
        return bajty;
    QByteArray w = bajty;
    for (char& c : w)
        if (B(c) >= 0x80)
            c = '?';
    return w;
}

QByteArray DekodujCp1250(QByteArrayView bajty)
{
    QStringDecoder d("windows-1250");
    if (d.isValid()) {
        QByteArray kopia(bajty.data(), bajty.size());
        for (char& c : kopia)
            if (NieprzypisanyCp1250(B(c)))
                c = '?';
        qsizetype bledy;
        return DekodujIcu(d, kopia, bledy);
    }
    return DekodujCp1250Tabela(bajty);
}

QByteArray DekodujCp1250Tabela(QByteArrayView bajty)
{
    QByteArray w;
    w.reserve(bajty.size() + bajty.size() / 4);
    for (char c : bajty) {
        const unsigned char b = B(c);
        if (b < 0x80)
            w.append(c);
        else if (kCp1250[b - 0x80])
            DopiszUtf8(w, kCp1250[b - 0x80]);
        else
            w.append('?');
    }
    return w;
}

QByteArray DekodujAnsel(QByteArrayView bajty)
{
    QByteArray w;
    w.reserve(bajty.size() + bajty.size() / 8);
    char16_t znaki[8];
    int ile = 0;
    auto wypiszZnaki = [&] {
        for (int i = 0; i < ile; ++i)
            DopiszUtf8(w, znaki[i]);
        ile = 0;
    };
    // Marks that end a line belong to the first letter of the continuation
    // line's value: they wait past the line end, the level and the tag.
    int przeniesienie = 0; // 0 none; 1 blanks, 2 level, 3 blanks, 4 tag, 5 the space before the value
    for (char c : bajty) {
        const unsigned char b = B(c);
        if ((c == '\r' || c == '\n') && ile > 0 && przeniesienie == 0) {
            przeniesienie = 1;
            w.append(c);
            continue;
        }
        if (przeniesienie > 0 && b < 0x80) {
            const bool odstep = c == ' ' || c == '\t';
            const bool koniecLinii = c == '\r' || c == '\n';
            if (koniecLinii && przeniesienie >= 2) {
                // A line without a value: the marks stay on their own line's end.
                wypiszZnaki();
                przeniesienie = 0;
                w.append(c);
                continue;
            }
            switch (przeniesienie) {
            case 1:
                if (!odstep && !koniecLinii)
                    przeniesienie = 2;
                break;
            case 2:
                if (odstep)
                    przeniesienie = 3;
                break;
            case 3:
                if (!odstep)
                    przeniesienie = 4;
                break;
            case 4:
                if (odstep)
                    przeniesienie = 5;
                break;
            default:
                przeniesienie = 0;
                break;
            }
            w.append(c);
            if (przeniesienie == 0)
                wypiszZnaki();
            continue;
        }
        if (przeniesienie > 0 && !(b >= 0xE0 && kAnselZnakiLaczace[b - 0xE0]))
            przeniesienie = 0;
        if (b < 0x80) {
            w.append(c);
            wypiszZnaki();
        } else if (b >= 0xE0 && kAnselZnakiLaczace[b - 0xE0]) {
            if (ile < 8)
                znaki[ile++] = kAnselZnakiLaczace[b - 0xE0];
        } else if (b >= 0xA0 && b < 0xE0 && kAnselZnaki[b - 0xA0]) {
            // Marks read before a special character go after it, like after any base.
            DopiszUtf8(w, kAnselZnaki[b - 0xA0]);
            wypiszZnaki();
        } else {
            w.append('?');
            wypiszZnaki();
        }
    }
    return w;
}

std::optional<QByteArray> DekodujNazwane(const QString& nazwa, QByteArrayView bajty, qsizetype& bledy)
{
    QStringDecoder d = DekoderDlaNazwy(nazwa);
    if (!d.isValid())
        return std::nullopt;
    return DekodujIcu(d, bajty, bledy);
}

} // namespace KroGedKodowanie
