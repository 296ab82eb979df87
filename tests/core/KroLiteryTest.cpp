/*
 * Checks letter case and LIKE matching beyond ASCII, first through direct calls and then through
 * SQL on a database. The case maps and the comparison fold are tested separately, because the fold
 * has stricter limits than the maps. The SQL test opens its own database in a test directory and
 * expects matching there to ignore the case of Polish letters too.
 */
#include "core/KroLitery.h"
#include "core/KroDb.h"

#include "tests/TestUtil.h"

#include <gtest/gtest.h>

namespace {

QString U(const char* s)
{
    return QString::fromUtf8(s);
}

} // namespace

TEST(KroLitery, MapyWielkosciLiter)
{
    EXPECT_EQ(WielkieLitery(U("łódź żółw ścieżka")), U("ŁÓDŹ ŻÓŁW ŚCIEŻKA"));
    EXPECT_EQ(MaleLitery(U("ŁÓDŹ ΣΟΦΊΑ ЁЛКА ҐОНТА")), U("łódź σοφία ёлка ґонта"));
    // Sharp s has no one-letter capital here; U+1E9E lies above the maps.
    EXPECT_EQ(WielkieLitery(U("ß\u1E9E")), U("ß\u1E9E"));
    // U+0131 and U+017F have ASCII capitals, so this map may cross into ASCII although the
    // comparison fold may not.
    EXPECT_EQ(WielkieLitery(U("\u0131\u017F\u00FF")), U("IS\u0178"));
    // Capital sigma becomes U+03C3 even at the end of the text, never the final form U+03C2.
    EXPECT_EQ(MaleLitery(U("\u0130\u03A3")), U("\u0131\u03C3"));
    EXPECT_EQ(WielkieInicjaly(U("12  łukasz łęcki")), U("12  Łukasz łęcki"));
    EXPECT_EQ(WielkieLitery(U("ӏ")), U("Ӏ"));
    EXPECT_TRUE(MaWielkoscLiter(u'ł'));
    EXPECT_FALSE(MaWielkoscLiter(u'7'));
    // Final sigma folds to the ordinary one, so a word ending in U+03C2 matches its all-capital
    // spelling.
    EXPECT_EQ(LiteraPorownawcza(0x3C2), 0x3C3);
}

// The SQL like folds through a table below U+0530 and searches ASCII
// fragments over the bytes of the text: it takes ASCII to fold into ASCII,
// nothing else into ASCII, and every code from U+0530 on to stay itself.
TEST(KroLitery, SkladanieZostajeWZakresie)
{
    QStringList zle;
    // The counter is an int because a char16_t would wrap from 0xFFFF to 0 and the loop would not
    // end.
    for (int k = 0; k <= 0xFFFF; ++k) {
        const int z = LiteraPorownawcza(char16_t(k));
        if ((k < 0x80) != (z < 0x80) || (k >= 0x530 && z != k))
            zle << QString::number(k, 16) + QStringLiteral(" -> ") + QString::number(z, 16);
    }
    EXPECT_TRUE(zle.isEmpty()) << zle.join(QStringLiteral(", ")).toStdString();
}

TEST(KroLitery, DopasowanieLike)
{
    struct {
        const char* tekst;
        const char* wzorzec;
        // Empty means no escape character. With a backslash, the pattern \% matches only the text
        // %, and a backslash that ends the pattern stands for itself.
        const char* ucieczka;
        bool wynik;
    } przypadki[] = {
        {"łódź żółw źdźbło", "ŁÓDŹ ŻÓŁW ŹDŹBŁO", "", true},
        {"ŁÓDŹ ŻÓŁW ŹDŹBŁO", "łódź%", "", true},
        {"ΟΔΥΣΣΕΥΣ", "οδυσσευς", "", true},
        {"Οδυσσεύς", "ΟΔΥΣΣΕΎΣ", "", true},
        {"οδυσσευς", "ΟΔΥΣΣΕΥΣ", "", true},
        {"Ёлка", "ёлка", "", true},
        {"Ґонта", "ґонта", "", true},
        {"Ӏ", "ӏ", "", true},
        {"", "%", "", true},
        {"", "", "", true},
        {"a", "", "", false},
        {"\U0001F600", "_", "", true},
        {"x", "_", "", true},
        {"xy", "_", "", false},
        {"%", "\\%", "\\", true},
        {"a%", "\\%", "\\", false},
        {"a\\", "a\\", "\\", true},
        {"Kowalski", "%LSK%", "", true},
        {"Kowalski", "%lsk", "", false},
        {"Kowalska", "k_w%a", "", true},
        {"Wiśniewski", "%śnie%", "", true},
    };
    for (const auto& p : przypadki)
        EXPECT_EQ(PasujeLike(U(p.tekst), U(p.wzorzec), U(p.ucieczka)), p.wynik) << p.tekst << " LIKE " << p.wzorzec;
}

TEST(KroLitery, SqlLikeNaKazdymPolaczeniu)
{
    // Declared before db, so the connection is destroyed first.
    TKatalogTestowy katalog;
    TKroDb db;
    db.Otworz(katalog.Sciezka(QStringLiteral("l.db")));
    struct {
        const char* sql;
        const char* wynik; // "" for NULL
    } przypadki[] = {
        {"SELECT 'ŁUKÓW' LIKE 'łuków'", "1"},
        {"SELECT 'abc' LIKE 'A_C'", "1"},
        {"SELECT 'abc' LIKE 'A%D'", "0"},
        {"SELECT NULL LIKE 'a'", ""},
        {"SELECT 'a' LIKE NULL", ""},
        {"SELECT '10%' LIKE '10!%' ESCAPE '!'", "1"},
        {"SELECT '100' LIKE '10!%' ESCAPE '!'", "0"},
        {"SELECT 'x' LIKE 'x' ESCAPE NULL", ""},
    };
    for (const auto& p : przypadki) {
        auto w = db.Wiersze(U(p.sql));
        ASSERT_FALSE(w->KoniecWierszy);
        // An expected 0 is the text "0", not empty, so a failed match stays distinct from NULL.
        const bool pusty = *p.wynik == 0;
        EXPECT_EQ(w->PoleNr(0).CzyNull(), pusty) << p.sql;
        if (!pusty) {
            EXPECT_EQ(w->PoleNr(0).JakoTekst(), U(p.wynik)) << p.sql;
        }
    }
    try {
        db.Wiersze(U("SELECT 'a' LIKE 'a' ESCAPE 'ab'"));
        FAIL();
    } catch (const EKroDb& e) {
        EXPECT_TRUE(e.Komunikat().contains(U("ESCAPE expression must be a single character"))) << e.what();
    }
}
