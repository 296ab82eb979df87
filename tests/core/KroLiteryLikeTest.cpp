// The program's like against SQLite's own where both should agree: the
// pattern-length guard, an ESCAPE outside the BMP, an escape letter that is
// not folded, and lone surrogates; and, over many generated texts and
// patterns, against SQLite's own (letters of ASCII only) and against
// PasujeLike (letters of every folded alphabet).
#include "core/KroDb.h"
#include "core/KroLitery.h"

#include "tests/TestUtil.h"

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <random>
#include <string>
#include <vector>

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
        "SELECT CAST(X'F09F988080' AS TEXT) LIKE '_'",
        "SELECT CAST(X'EDA08080' AS TEXT) || 'a' LIKE '_a'",
        // After a mismatch the last percent sign takes one more whole
        // character, never goes back before itself.
        "SELECT '€xab' LIKE '%___ab'",
        "SELECT 'abc' LIKE 'ab%bc'",
        "SELECT 'ABCBC' LIKE 'a%b%c'",
        "SELECT 'aXbXbXc' LIKE '%b_c'",
        // A fragment between percent signs: at both ends, among characters
        // of several bytes, longer than what is left.
        "SELECT 'Walczak' LIKE '%WAL%'",
        "SELECT 'Walczak' LIKE '%czak%'",
        "SELECT '€Walczak😀' LIKE '%lcz%'",
        "SELECT 'Walcza' LIKE '%walczak%'",
        "SELECT 'a%b' LIKE '%!%%' ESCAPE '!'",
        "SELECT 'ab' LIKE '%!%%' ESCAPE '!'",
        // One pattern with and without an escape in one statement, and an
        // escape that changes from row to row.
        "SELECT like('a!%', 'a%') || like('a!%', 'a%', '!') || like('a!%', 'a!x') || like('a!%', 'a!x', '!')",
        "SELECT group_concat(like('a!%', t, e), '') FROM (VALUES ('a%', '!'), ('a%', '#'), ('a!x', '#'), ('a!x', "
        "'!'))",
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

// A generated like case: text, pattern and escape (empty for none).
struct TLosowy {
    std::string tekst, wzorzec, ucieczka;
};

std::vector<std::string> Losowy(std::mt19937& los, const std::vector<std::string>& alfabet, int najwyzej)
{
    std::vector<std::string> s;
    for (int n = int(los() % (najwyzej + 1)); n > 0; --n)
        s.push_back(alfabet[los() % alfabet.size()]);
    return s;
}

std::string Razem(std::vector<std::string>::const_iterator od, std::vector<std::string>::const_iterator doo)
{
    std::string w;
    for (; od != doo; ++od)
        w += *od;
    return w;
}

// Texts from the letters, patterns from the letters, both wildcards and the
// escape characters; a pattern of a case with an escape never ends in it
// when zakonczUcieczka is false. Short texts over few letters so that
// matches, near misses and backtracking all come often.
std::vector<TLosowy> Losowe(unsigned ziarno, int ile, const std::vector<std::string>& litery,
    const std::vector<std::string>& ucieczki, bool zakonczUcieczka)
{
    std::mt19937 los(ziarno);
    std::vector<std::string> znakiWzorca = litery;
    for (const char* z : {"%", "_", "%", "_"})
        znakiWzorca.emplace_back(z);
    for (const std::string& u : ucieczki)
        znakiWzorca.push_back(u);
    std::vector<TLosowy> w;
    for (int i = 0; i < ile; ++i) {
        const std::vector<std::string> tekst = Losowy(los, litery, 7);
        std::vector<std::string> wzorzec = Losowy(los, znakiWzorca, 6);
        // Half the cases: the pattern is a run of the text's letters, some
        // of them turned into wildcards, some dropped, percent signs put
        // between, so that matches, near misses and backtracking over
        // several percent signs all come often.
        if (los() % 2 && !tekst.empty()) {
            const size_t od = los() % tekst.size();
            wzorzec.clear();
            if (los() % 2)
                wzorzec.push_back("%");
            for (size_t k = od; k < tekst.size(); ++k) {
                const unsigned r = los() % 16;
                if (r < 2)
                    wzorzec.push_back("%");
                if (r == 2)
                    continue;
                wzorzec.push_back(r == 3 ? "_" : r == 4 ? "%" : tekst[k]);
            }
            if (los() % 2)
                wzorzec.push_back(los() % 2 ? "%" : "_");
        }
        TLosowy p {Razem(tekst.begin(), tekst.end()), Razem(wzorzec.begin(), wzorzec.end()), {}};
        if (los() % 2) {
            p.ucieczka = ucieczki[los() % ucieczki.size()];
            if (!zakonczUcieczka && !wzorzec.empty() && wzorzec.back() == p.ucieczka)
                p.wzorzec += "b";
        }
        w.push_back(p);
    }
    return w;
}

std::string Opis(const TLosowy& p)
{
    std::string w;
    for (const std::string* s : {&p.tekst, &p.wzorzec, &p.ucieczka}) {
        w += " '";
        for (unsigned char c : *s) {
            if (c >= 0x20 && c < 0x80) {
                w += char(c);
            } else {
                char h[8];
                std::snprintf(h, sizeof h, "\\x%02X", c);
                w += h;
            }
        }
        w += "'";
    }
    return w;
}

void Wiaz(sqlite3_stmt* s, int nr, const std::string& t)
{
    sqlite3_bind_text(s, nr, t.data(), int(t.size()), SQLITE_TRANSIENT);
}

// The cases as the table przypadki(t, p, e) of the connection (e NULL for
// no escape).
void Wstaw(sqlite3* h, const std::vector<TLosowy>& przypadki)
{
    sqlite3_exec(h, "CREATE TABLE przypadki(t TEXT, p TEXT, e TEXT); BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(h, "INSERT INTO przypadki VALUES (?, ?, ?)", -1, &s, nullptr);
    for (const TLosowy& p : przypadki) {
        Wiaz(s, 1, p.tekst);
        Wiaz(s, 2, p.wzorzec);
        if (p.ucieczka.empty())
            sqlite3_bind_null(s, 3);
        else
            Wiaz(s, 3, p.ucieczka);
        sqlite3_step(s);
        sqlite3_reset(s);
    }
    sqlite3_finalize(s);
    sqlite3_exec(h, "COMMIT", nullptr, nullptr, nullptr);
}

// Every column of every row of the statement, as integers (-1 for NULL).
std::vector<int> Kolumny(sqlite3* h, const char* sql, const std::vector<std::string>& parametry = {})
{
    sqlite3_stmt* s = nullptr;
    std::vector<int> w;
    if (sqlite3_prepare_v2(h, sql, -1, &s, nullptr) != SQLITE_OK) {
        ADD_FAILURE() << sql << ": " << sqlite3_errmsg(h);
        return w;
    }
    for (size_t i = 0; i < parametry.size(); ++i)
        Wiaz(s, int(i + 1), parametry[i]);
    int rc;
    while ((rc = sqlite3_step(s)) == SQLITE_ROW)
        for (int k = 0; k < sqlite3_column_count(s); ++k)
            w.push_back(sqlite3_column_type(s, k) == SQLITE_NULL ? -1 : sqlite3_column_int(s, k));
    if (rc != SQLITE_DONE)
        ADD_FAILURE() << sql << ": " << sqlite3_errmsg(h);
    sqlite3_finalize(s);
    return w;
}

// The like of both connections over the table of cases: each row with its
// own pattern (read anew per row), and a few patterns bound for the whole
// table, two in one statement (kept by the statement, taking turns).
void PorownajPrzypadki(sqlite3* nasz, sqlite3* wzor, const std::vector<TLosowy>& przypadki)
{
    const char* zWierszy
        = "SELECT CASE WHEN e IS NULL THEN t LIKE p ELSE like(p, t, e) END FROM przypadki ORDER BY rowid";
    const std::vector<int> a = Kolumny(nasz, zWierszy);
    const std::vector<int> b = Kolumny(wzor, zWierszy);
    ASSERT_EQ(a.size(), przypadki.size());
    ASSERT_EQ(b.size(), przypadki.size());
    for (size_t i = 0; i < przypadki.size(); ++i)
        EXPECT_EQ(a[i], b[i]) << Opis(przypadki[i]);
    for (size_t i = 0; i + 1 < przypadki.size() && i < 20; i += 2) {
        std::vector<std::string> wzorce {przypadki[i].wzorzec, przypadki[i + 1].wzorzec};
        // The first also with ESCAPE '!', which must not end it.
        if (!wzorce[0].empty() && wzorce[0].back() == '!')
            wzorce[0] += 'b';
        const char* sql = "SELECT t LIKE ?1, t LIKE ?2, t LIKE ?1 ESCAPE '!' FROM przypadki ORDER BY rowid";
        const std::vector<int> c = Kolumny(nasz, sql, wzorce);
        const std::vector<int> d = Kolumny(wzor, sql, wzorce);
        ASSERT_EQ(c.size(), d.size());
        for (size_t k = 0; k < c.size(); ++k)
            EXPECT_EQ(c[k], d[k]) << "pattern" << (k % 3 == 1 ? 2 : 1) << (k % 3 == 2 ? " with ESCAPE '!'" : "")
                                  << " on" << Opis(przypadki[k / 3]) << " patterns" << Opis({"", wzorce[0], wzorce[1]});
    }
}

} // namespace

// Letters without case beyond ASCII, so that SQLite's own like, which folds
// ASCII only, must give the same answers: characters of two to four bytes
// (also beside the folded ranges of Latin-1), a stray continuation byte, a
// lead byte without its continuation, a surrogate and U+FFFD itself. The
// stray byte never follows a whole character, which it would lengthen past
// U+10FFFF: SQLite keeps such a code, the program reads it as U+FFFD.
TEST(KroLiteryLike, GenerowaneJakLikeSqlite)
{
    const std::vector<std::string> litery {"a", "A", "b", "B", "!", "\u00D7", "\u00F7", "\u00DF", "\u20AC",
        "\U0001F600", "b\x80", "\xC3", "\xED\xA0\x80", "\xEF\xBF\xBD"};
    const std::vector<std::string> ucieczki {"!", "a", "%", "_", "\U0001F600", "\u00D7"};
    const std::vector<TLosowy> przypadki = Losowe(20260101, 3000, litery, ucieczki, false);
    TKatalogTestowy katalog;
    TKroDb db;
    db.Otworz(katalog.Sciezka(QStringLiteral("l.db")));
    sqlite3* sqlite = nullptr;
    ASSERT_EQ(sqlite3_open(":memory:", &sqlite), SQLITE_OK);
    Wstaw(db.Uchwyt(), przypadki);
    Wstaw(sqlite, przypadki);
    PorownajPrzypadki(db.Uchwyt(), sqlite, przypadki);
    sqlite3_close(sqlite);
}

// Letters of every folded alphabet (final and plain sigma, dotless and
// dotted i, long s, y with diaeresis, palochka) against PasujeLike, the
// same match over UTF-16 text; escapes that are letters with case too, and
// patterns that end in their escape.
TEST(KroLiteryLike, GenerowaneJakPasujeLike)
{
    const std::vector<std::string> litery {"a", "A", "s", "S", "i", "I", "\u0142", "\u0141", "\u015B", "\u015A",
        "\u03C3", "\u03C2", "\u03A3", "\u03AC", "\u0386", "\u0451", "\u0401", "\u0491", "\u0490", "\u04CF", "\u04C0",
        "\u00FF", "\u0178", "\u0131", "\u0130", "\u017F", "\u00B5", "\u00DF", "\U0001F600", "!"};
    const std::vector<std::string> ucieczki {"!", "\u0142", "\u0141", "%", "_", "\u03C2", "\U0001F600"};
    const std::vector<TLosowy> przypadki = Losowe(20260102, 3000, litery, ucieczki, true);
    TKatalogTestowy katalog;
    TKroDb db;
    db.Otworz(katalog.Sciezka(QStringLiteral("l.db")));
    Wstaw(db.Uchwyt(), przypadki);
    const std::vector<int> a = Kolumny(
        db.Uchwyt(), "SELECT CASE WHEN e IS NULL THEN t LIKE p ELSE like(p, t, e) END FROM przypadki ORDER BY rowid");
    ASSERT_EQ(a.size(), przypadki.size());
    for (size_t i = 0; i < przypadki.size(); ++i) {
        const TLosowy& p = przypadki[i];
        const bool wzor = PasujeLike(
            QString::fromStdString(p.tekst), QString::fromStdString(p.wzorzec), QString::fromStdString(p.ucieczka));
        EXPECT_EQ(a[i], wzor ? 1 : 0) << Opis(p);
    }
}
