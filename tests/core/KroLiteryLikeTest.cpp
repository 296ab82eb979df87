// The program's like against SQLite's own where both should agree: the
// pattern-length guard, an ESCAPE outside the BMP, an escape letter that is
// not folded, and lone surrogates.
#include "core/KroDb.h"
#include "core/KroLitery.h"

#include "tests/TestUtil.h"

#include <gtest/gtest.h>

#include <sqlite3.h>

namespace {

// The first column of the first row as text, "NULL", or "error: " and the message.
QString Wynik(sqlite3* h, const QByteArray& sql)
{
    sqlite3_stmt* s = nullptr;
    QString w;
    if (sqlite3_prepare_v2(h, sql.constData(), int(sql.size()), &s, nullptr) != SQLITE_OK) {
        w = QStringLiteral("error: ") + QString::fromUtf8(sqlite3_errmsg(h));
    } else if (sqlite3_step(s) != SQLITE_ROW) {
        w = QStringLiteral("error: ") + QString::fromUtf8(sqlite3_errmsg(h));
    } else if (sqlite3_column_type(s, 0) == SQLITE_NULL) {
        w = QStringLiteral("NULL");
    } else {
        w = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)));
    }
    sqlite3_finalize(s);
    return w;
}

TEST(KroLiteryLike, ZgodnyZLikeSqlite)
{
    TKatalogTestowy katalog;
    TKroDb db;
    db.Otworz(katalog.Sciezka(QStringLiteral("l.db")));
    sqlite3* sqlite = nullptr;
    ASSERT_EQ(sqlite3_open(":memory:", &sqlite), SQLITE_OK);
    const char* przypadki[] = {
        // The escape character is taken as written, never folded.
        "SELECT 'Abc' LIKE 'A%' ESCAPE 'a'",
        "SELECT 'abc' LIKE 'a%' ESCAPE 'A'",
        "SELECT 'a%' LIKE 'aA%' ESCAPE 'A'",
        "SELECT 'ab' LIKE 'aA%' ESCAPE 'A'",
        "SELECT 'a_' LIKE 'aa_' ESCAPE 'a'",
        "SELECT 'AB' LIKE 'aab' ESCAPE 'A'",
        // One character outside the BMP is one character.
        "SELECT 'a%' LIKE 'a😀%' ESCAPE '😀'",
        "SELECT 'ab' LIKE 'a😀%' ESCAPE '😀'",
        "SELECT 'a😀' LIKE 'a😀😀' ESCAPE '😀'",
        "SELECT 'x' LIKE 'x' ESCAPE '😀😀'",
        "SELECT 'x' LIKE 'x' ESCAPE ''",
        // A lone surrogate (as SQLite's char() writes it) is one character
        // and does not swallow the next one.
        "SELECT char(55296) || 'a' LIKE '_a'",
        "SELECT char(55296) || 'a' LIKE '__'",
        "SELECT char(55296) || 'a' LIKE '_'",
        "SELECT 'x' || char(56320) || 'a' LIKE 'x_a'",
        "SELECT char(55296) || char(56320) LIKE '__'",
        "SELECT char(128512) LIKE '_'",
        "SELECT 'a' || char(55296) LIKE 'a%'",
        "SELECT 'ab' LIKE char(55296) || 'b'",
        "SELECT 'x' LIKE 'x%' ESCAPE char(55296)",
        // Invalid UTF-8 bytes as SQLite reads them.
        "SELECT CAST(X'C328' AS TEXT) LIKE '__'",
        "SELECT CAST(X'80' AS TEXT) || 'a' LIKE '_a'",
        "SELECT CAST(X'F4908080' AS TEXT) LIKE '_'",
    };
    for (const char* sql : przypadki) {
        const QByteArray u(sql);
        EXPECT_EQ(Wynik(db.Uchwyt(), u).toStdString(), Wynik(sqlite, u).toStdString()) << sql;
    }
    sqlite3_close(sqlite);
}

TEST(KroLiteryLike, WzorzecPonadGraniceOdrzuconyOdRazu)
{
    TKatalogTestowy katalog;
    TKroDb db;
    db.Otworz(katalog.Sciezka(QStringLiteral("l.db")));
    const int granica = sqlite3_limit(db.Uchwyt(), SQLITE_LIMIT_LIKE_PATTERN_LENGTH, -1);
    // At the limit it matches; one byte more, or 200 kB of percent signs, is refused.
    EXPECT_EQ(db.LiczbaZ(QStringLiteral("SELECT ? LIKE ?"),
                  {ParamTekst(QString(granica, QLatin1Char('a'))), ParamTekst(QString(granica, QLatin1Char('A')))}),
        1);
    for (const QString& wzorzec : {QString(granica + 1, QLatin1Char('a')), QString(200000, QLatin1Char('%')) + "b",
             QStringLiteral("%a").repeated(100000)}) {
        for (const char* sql : {"SELECT ? LIKE ?", "SELECT ? LIKE ? ESCAPE '!'"}) {
            try {
                db.LiczbaZ(
                    QString::fromLatin1(sql), {ParamTekst(QString(5000, QLatin1Char('a'))), ParamTekst(wzorzec)});
                ADD_FAILURE() << sql << ": matched a pattern of " << wzorzec.size();
            } catch (const EKroDb& e) {
                EXPECT_TRUE(e.Komunikat().contains(QStringLiteral("LIKE or GLOB pattern too complex"))) << e.what();
            }
        }
    }
    // The limit follows the connection's setting.
    sqlite3_limit(db.Uchwyt(), SQLITE_LIMIT_LIKE_PATTERN_LENGTH, 3);
    EXPECT_EQ(db.Liczba(QStringLiteral("SELECT 'abc' LIKE 'a%c'")), 1);
    EXPECT_THROW(db.Liczba(QStringLiteral("SELECT 'abcd' LIKE 'a%cd'")), EKroDb);
}

TEST(KroLiteryLike, SamotnySurogatToJedenZnak)
{
    const QString wysoki(QChar(0xD800));
    const QString niski(QChar(0xDC00));
    struct {
        QString tekst;
        QString wzorzec;
        QString ucieczka;
        bool wynik;
    } przypadki[] = {
        {wysoki + "a", "_a", {}, true},
        {wysoki + "a", "__", {}, true},
        {wysoki + "a", "_", {}, false},
        {"a" + wysoki, "a_", {}, true},
        {niski + wysoki + "b", "__b", {}, true},
        {QString::fromUtf8("\U0001F600") + "a", "_a", {}, true},
        {"a%", QString::fromUtf8("a\U0001F600%"), QString::fromUtf8("\U0001F600"), true},
        {"ab", QString::fromUtf8("a\U0001F600%"), QString::fromUtf8("\U0001F600"), false},
        {"Abc", "A%", "a", true},
        {"a%", "aA%", "A", true},
    };
    for (const auto& p : przypadki)
        EXPECT_EQ(PasujeLike(p.tekst, p.wzorzec, p.ucieczka), p.wynik)
            << p.tekst.toStdString() << " LIKE " << p.wzorzec.toStdString();
}

} // namespace
