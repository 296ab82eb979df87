// The decoders on their own, beside the reader that picks one per file: what
// the writer will lean on when it shares them.
#include "gedcom/KroGedKodowanie.h"

#include <gtest/gtest.h>

#include <QString>

namespace {

using namespace KroGedKodowanie;

TEST(KroGedKodowanie, AsciiZostajeBezKopii)
{
    const QByteArray czysty("0 HEAD\r\n1 CHAR ASCII\r\n");
    qsizetype bledy = -1;
    const QByteArray wynik = DekodujAscii(czysty, bledy);
    EXPECT_EQ(bledy, 0);
    EXPECT_EQ(wynik.constData(), czysty.constData()); // shared, not copied

    const QByteArray zly("a\xE9"
                         "b\x80\xFF");
    EXPECT_EQ(DekodujAscii(zly, bledy), QByteArray("a?b??"));
    EXPECT_EQ(bledy, 3);
}

TEST(KroGedKodowanie, Utf16WObuKolejnosciach)
{
    const QString tekst = QStringLiteral("0 HEAD żółw 𝄞");
    QByteArray le, be;
    for (QChar c : tekst) {
        const char16_t u = c.unicode();
        le.append(char(u & 0xFF)).append(char(u >> 8));
        be.append(char(u >> 8)).append(char(u & 0xFF));
    }
    EXPECT_EQ(DekodujUtf16(le, true), tekst.toUtf8());
    EXPECT_EQ(DekodujUtf16(be, false), tekst.toUtf8());
}

TEST(KroGedKodowanie, KodowanieZNazwy)
{
    struct {
        const char* nazwa;
        QByteArray bajty;
        bool znane;
        const char* wynik;
        qsizetype bledy;
    } przypadki[] = {
        {"ISO-8859-2", "\xA1\xB3od\xBC", true, "Ąłodź", 0},
        {"IBM852", "\xA5\x88\xA2", true, "ąłó", 0},
        {"windows-1252", "caf\xE9", true, "café", 0},
        // A code page that does not read ASCII as ASCII is refused.
        {"UTF-16LE", "0 HEAD", false, "", 0},
        {"NIE-MA-TAKIEGO", "0 HEAD", false, "", 0},
    };
    for (const auto& p : przypadki) {
        qsizetype bledy = -1;
        const std::optional<QByteArray> wynik = DekodujNazwane(QString::fromLatin1(p.nazwa), p.bajty, bledy);
        ASSERT_EQ(wynik.has_value(), p.znane) << p.nazwa;
        if (!p.znane)
            continue;
        EXPECT_EQ(QString::fromUtf8(*wynik), QString::fromUtf8(p.wynik)) << p.nazwa;
        EXPECT_EQ(bledy, p.bledy) << p.nazwa;
    }
}

TEST(KroGedKodowanie, NaprawaUtf8)
{
    struct {
        QByteArray bajty;
        const char* wynik;
        qsizetype bledy;
    } przypadki[] = {
        {"zażółć", "zażółć", 0},
        // A cut sequence, an overlong form and a lone continuation byte.
        {"a\xC5", "a?", 1},
        {"\xC0\xAF"
         "b",
            "??b", 2},
        {"\x80"
         "c",
            "?c", 1},
        // A surrogate written in UTF-8 is not a character.
        {"\xED\xA0\x80", "???", 3},
    };
    for (const auto& p : przypadki) {
        QByteArray t = p.bajty;
        bool nieAscii = false;
        EXPECT_EQ(BledyUtf8(p.bajty.constData(), p.bajty.size(), &nieAscii), p.bledy) << p.wynik;
        EXPECT_EQ(NaprawUtf8(t), p.bledy) << p.wynik;
        EXPECT_EQ(t, QByteArray(p.wynik));
    }
}

} // namespace
