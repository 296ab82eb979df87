/*
 * Runs the database wrapper TKroDb and its parameter helpers against real SQLite files. The TEST
 * cases check pure functions that build parameters, rewrite question marks and quote text. The
 * TEST_F cases open a fresh database with one table t and follow values through binding, execution
 * and the row reader. Later tests cover nested blocks with the commit hook, schema queries,
 * deferred foreign keys, journal modes and locking between connections and processes. The journal
 * mode is a static setting, so the test that changes it has to set it back.
 */
#include "core/KroDb.h"

#include "tests/TestUtil.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>

#include <sqlite3.h>

namespace {

// Members are destroyed in reverse order of declaration, so db goes before katalog, whose path it
// has open. Keep that order when adding members.
class KroDbTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        plik = katalog.Sciezka(QStringLiteral("rodzina.db"));
        db.Otworz(plik);
        // An INTEGER PRIMARY KEY is SQLite's rowid, so rows inserted without an id get 1, 2, 3 in
        // order. Several tests look rows up by those numbers.
        db.Wykonaj(QStringLiteral("CREATE TABLE t (id INTEGER PRIMARY KEY, a TEXT, b INTEGER, c REAL)"));
    }
    qint64 Wierszy() { return db.Liczba(QStringLiteral("SELECT COUNT(*) FROM t")); }

    TKatalogTestowy katalog;
    QString plik;
    TKroDb db;
};

} // namespace

TEST(KroDbParam, Budowanie)
{
    // Rodzaj tells how a value will be bound: here 0 stands for NULL, 1 for text and 3 for a
    // fraction. Text made of white space alone becomes NULL.
    EXPECT_EQ(ParamTekstLubNull(QStringLiteral(" \t\r\n")).Rodzaj, 0);
    // The blank check does not trim what it lets through: both leading spaces and the trailing one
    // stay in Tekst.
    const TKroParam p = ParamTekstLubNull(QStringLiteral("  x "));
    EXPECT_EQ(p.Rodzaj, 1);
    EXPECT_EQ(p.Tekst, QStringLiteral("  x "));
    // A null QString given to ParamTekst still counts as text, unlike with ParamTekstLubNull. The
    // caller chooses between empty text and NULL by choosing the function.
    EXPECT_EQ(ParamTekst(QString()).Rodzaj, 1);
    // Zero and negative ids become NULL, so a field holding 0 for no record is not written as a
    // reference to row 0.
    EXPECT_EQ(ParamIdLubNull(0).Rodzaj, 0);
    EXPECT_EQ(ParamIdLubNull(-5).Rodzaj, 0);
    EXPECT_EQ(ParamIdLubNull(1).Liczba, 1);
    EXPECT_EQ(ParamUlamek(2.5).Rodzaj, 3);
    EXPECT_EQ(PolaczParamy({ParamLiczba(1)}, {ParamNull(), ParamLiczba(3)}).size(), 3);
    EXPECT_EQ(ParamyTekstow({QStringLiteral("a"), QStringLiteral("b")}).at(1).Tekst, QStringLiteral("b"));
    EXPECT_EQ(ZnakiZapytania(0), QString());
    EXPECT_EQ(ZnakiZapytania(1), QStringLiteral("?"));
    EXPECT_EQ(ZnakiZapytania(3), QStringLiteral("?, ?, ?"));
    EXPECT_EQ(CytujSql(QString()), QStringLiteral("''"));
    // Quotes are escaped by doubling: the apostrophe in O'Brien becomes two, and an identifier's
    // double quote is doubled in the same way.
    EXPECT_EQ(CytujSql(QStringLiteral("O'Brien")), QStringLiteral("'O''Brien'"));
    EXPECT_EQ(CytujIdentyfikator(QStringLiteral("a\"b")), QStringLiteral("\"a\"\"b\""));
}

TEST(KroDbParam, ZnakiZapytaniaPozaCudzyslowamiIKomentarzami)
{
    // A mark counts only outside quotes, brackets and comments. In the first case just the first
    // and the last of seven marks qualify, giving :p1 and :p2. A doubled apostrophe does not end a
    // literal, and an unterminated literal or comment runs to the end of the text.
    struct {
        const char* sql;
        int ile;
        const char* zamienione;
    } przypadki[] = {
        {"SELECT ? -- ?\n, '?', \"?\", [?], `?` /* ? */ , ?", 2,
         "SELECT :p1 -- ?\n, '?', \"?\", [?], `?` /* ? */ , :p2"},
        {"SELECT 'it''s ?', ?", 1, "SELECT 'it''s ?', :p1"},
        {"SELECT '?", 0, "SELECT '?"},
        {"SELECT ? /* unterminated ?", 1, "SELECT :p1 /* unterminated ?"},
        {"", 0, ""},
    };
    for (const auto& p : przypadki) {
        // Starting from -1 proves that the function sets the count itself, also when the count is
        // 0.
        int ile = -1;
        EXPECT_EQ(ZamienZnakiZapytania(QString::fromUtf8(p.sql), ile), QString::fromUtf8(p.zamienione)) << p.sql;
        EXPECT_EQ(ile, p.ile) << p.sql;
        EXPECT_EQ(LiczbaZnakowZapytania(QString::fromUtf8(p.sql)), p.ile) << p.sql;
    }
}

TEST(KroDbParam, NowyIdToGuidMalymiLiterami)
{
    const QString a = NowyId(), b = NowyId();
    EXPECT_NE(a, b);
    // The fixed 4 opening the third group marks a version 4 (random) GUID. The pattern has no
    // upper-case letters or braces, so either would fail it.
    const QRegularExpression wzor(QStringLiteral("^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[0-9a-f]{4}-[0-9a-f]{12}$"));
    EXPECT_TRUE(wzor.match(a).hasMatch()) << a.toStdString();
}

TEST_F(KroDbTest, ParametryWiazanePoRodzaju)
{
    // The value 1 shifted left by 40 needs more than 32 bits, so it shows whether binding and
    // reading keep the full 64. JakoLiczba cuts it to the low half, which is all zeros.
    db.WykonajZ(QStringLiteral("INSERT INTO t (a, b, c) VALUES (?, ?, ?)"),
                {ParamTekst(QStringLiteral("Łukasz")), ParamLiczba(Q_INT64_C(1) << 40), ParamUlamek(1.5)});
    db.WykonajZ(QStringLiteral("INSERT INTO t (a, b, c) VALUES (?, ?, ?)"), {ParamTekst(QString()), ParamNull(), ParamNull()});
    auto w = db.Wiersze(QStringLiteral("SELECT a, b, c FROM t ORDER BY id"));
    ASSERT_FALSE(w->KoniecWierszy);
    // The column was selected as a and is asked for as A: lookup by name ignores the case of ASCII
    // letters.
    EXPECT_EQ(w->Pole(QStringLiteral("A")).JakoTekst(), QStringLiteral("Łukasz"));
    EXPECT_EQ(w->Pole(QStringLiteral("b")).JakoLiczba64(), Q_INT64_C(1) << 40);
    EXPECT_EQ(w->Pole(QStringLiteral("b")).JakoLiczba(), 0); // low 32 bits
    EXPECT_DOUBLE_EQ(w->PoleNr(2).JakoUlamek(), 1.5);
    w->Dalej();
    ASSERT_FALSE(w->KoniecWierszy);
    EXPECT_FALSE(w->Pole(QStringLiteral("a")).CzyNull()); // empty text is not NULL
    EXPECT_EQ(w->Pole(QStringLiteral("a")).JakoTekst(), QString());
    EXPECT_TRUE(w->Pole(QStringLiteral("b")).CzyNull());
    // NULL read as text gives an empty string, just as stored empty text does, so code that must
    // tell them apart has to ask CzyNull.
    EXPECT_EQ(w->Pole(QStringLiteral("b")).JakoTekst(), QString());
    w->Dalej();
    EXPECT_TRUE(w->KoniecWierszy);
    // Stepping past the end is allowed and leaves the reader at the end.
    w->Dalej();
    EXPECT_TRUE(w->KoniecWierszy);
}

// A statement kept for reuse binds a NULL where its last run had a value: the
// value must not stay behind, whichever way the statement is reused.
TEST_F(KroDbTest, PonownieUzytePolecenieNieZostawiaWartosciPoprzednika)
{
    const QString wstaw = QStringLiteral("INSERT INTO t (a, b, c) VALUES (?, ?, ?)");
    // The same text runs three times in one block, with the NULLs moving between columns. Row 2
    // would keep 'x' and 7 from row 1 if old bindings stayed, and row 3 would keep the 1 in c.
    WBloku(db, [&] {
        db.WykonajZ(wstaw, {ParamTekst(QStringLiteral("x")), ParamLiczba(7), ParamUlamek(2.5)});
        db.WykonajZ(wstaw, {ParamNull(), ParamNull(), ParamLiczba(1)});
        db.WykonajZ(wstaw, {ParamTekst(QStringLiteral("y")), ParamNull(), ParamNull()});
    });
    // A NULL as the first parameter selects the whole table, otherwise the second picks one row.
    // In the last case a 2 left over in the first parameter would select row 3 alone and give 1,
    // 1, 0, 0 instead of 3, 2, 1, 2.
    const QString czytaj = QStringLiteral("SELECT COUNT(*), COUNT(a), COUNT(b), COUNT(c) FROM t WHERE ? IS NULL OR id = ?");
    const struct {
        TKroParamy Parametry;
        QList<qint64> Liczby;
    } przypadki[] = {
        {{ParamLiczba(1), ParamLiczba(1)}, {1, 1, 1, 1}},
        {{ParamNull(), ParamNull()}, {3, 2, 1, 2}},
        {{ParamLiczba(2), ParamLiczba(2)}, {1, 0, 0, 1}},
        {{ParamNull(), ParamLiczba(3)}, {3, 2, 1, 2}},
    };
    for (const auto& p : przypadki) {
        // Both ways of reading run for each case, so a value could be left behind by the previous
        // case or by the other way.
        for (const bool powtarzany : {true, false}) {
            auto w = powtarzany ? db.WierszePowtarzane(czytaj, p.Parametry) : db.Wiersze(czytaj, p.Parametry);
            ASSERT_FALSE(w->KoniecWierszy);
            QList<qint64> liczby;
            for (int i = 0; i < 4; ++i)
                liczby << w->PoleNr(i).JakoLiczba64();
            EXPECT_EQ(liczby, p.Liczby) << powtarzany << " " << p.Parametry.first().Rodzaj;
        }
    }
    EXPECT_EQ(db.Liczba(QStringLiteral("SELECT COUNT(*) FROM t WHERE a IS NULL AND b IS NULL AND c = 1")), 1);
    EXPECT_EQ(db.Liczba(QStringLiteral("SELECT COUNT(*) FROM t WHERE a = 'y' AND b IS NULL AND c IS NULL")), 1);
}

TEST_F(KroDbTest, NazwyKolumnCzytnikaIPustyWynik)
{
    // WHERE 0 yields no rows, yet the column names are known from the statement, so a misspelt
    // name is reported even when the result is empty.
    auto w = db.Wiersze(QStringLiteral("SELECT 1 AS Żona, 2 AS Abc WHERE 0"));
    EXPECT_TRUE(w->KoniecWierszy);
    EXPECT_NO_THROW(w->Pole(QStringLiteral("aBC")));
    EXPECT_NO_THROW(w->Pole(QStringLiteral("Żona")));
    try {
        w->Pole(QStringLiteral("żona")); // folding of the column name is ASCII only
        FAIL();
    } catch (const EKroDb& e) {
        EXPECT_EQ(e.Komunikat(), QStringLiteral("Zapytanie nie ma kolumny „żona”"));
    }
    // A query that finds no row gives 0 or empty text instead of throwing, so the caller cannot
    // tell that from a stored 0 or an empty string.
    EXPECT_EQ(db.LiczbaZ(QStringLiteral("SELECT b FROM t WHERE id = ?"), {ParamLiczba(99)}), 0);
    EXPECT_EQ(db.TekstZ(QStringLiteral("SELECT a FROM t WHERE id = ?"), {ParamLiczba(99)}), QString());
}

TEST_F(KroDbTest, ZnakZapytaniaWCudzyslowieNieJestParametrem)
{
    const QString sql = QStringLiteral("INSERT INTO t (a, b) VALUES ('?', ?)");
    // The statement runs once outside a block and once inside, with b as 1 and then 2. The sum of
    // 3 shows that both runs stored the quoted mark as plain text and bound the single real
    // parameter.
    db.WykonajZ(sql, {ParamLiczba(1)});
    WBloku(db, [&] { db.WykonajZ(sql, {ParamLiczba(2)}); });
    EXPECT_EQ(db.Liczba(QStringLiteral("SELECT SUM(b) FROM t WHERE a = '?'")), 3);
}

TEST_F(KroDbTest, ZlaLiczbaParametrowOdrzucanaPolaczenieDzialaDalej)
{
    const QString sql = QStringLiteral("INSERT INTO t (a) VALUES (?)");
    // The same mistake is made without a block and within one. The exception does not close a
    // block opened by hand, so the test rolls it back itself.
    for (bool wBloku : {false, true}) {
        if (wBloku)
            db.ZacznijBlok();
        try {
            db.WykonajZ(sql, {});
            FAIL();
        } catch (const EKroDb& e) {
            EXPECT_EQ(e.Komunikat(), QStringLiteral("Zapytanie ma 1 znaków zapytania, a podano 0 parametrów."));
            EXPECT_EQ(e.Polecenie(), sql);
        }
        if (wBloku)
            db.WycofajBlok();
    }
    // Further refusals follow: a missing parameter, too few of them, an unknown table, text
    // holding just a comment, and a syntax error. The insert at the end shows that none of them
    // spoils the connection.
    EXPECT_THROW(db.LiczbaZ(QStringLiteral("SELECT ?"), {}), EKroDb);
    EXPECT_THROW(db.Wiersze(QStringLiteral("SELECT ?, ?"), {ParamLiczba(1)}), EKroDb);
    EXPECT_THROW(db.Wykonaj(QStringLiteral("INSERT INTO brak VALUES (1)")), EKroDb);
    EXPECT_THROW(db.Wykonaj(QStringLiteral("  -- nothing ")), EKroDb);
    EXPECT_THROW(db.Wiersze(QStringLiteral("SELEC 1")), EKroDb);
    WBloku(db, [&] {
        try {
            db.WykonajZ(QStringLiteral("INSERT INTO brak VALUES (?)"), {ParamLiczba(1)});
            FAIL();
        } catch (const EKroDb& e) {
            // Code 1 is SQLite's general SQLITE_ERROR. The exception is caught inside the lambda,
            // so WBloku sees no failure and ends the block normally.
            EXPECT_TRUE(e.Komunikat().startsWith(QStringLiteral("Błąd polecenia (kod 1): no such table: brak")))
                << e.what();
        }
    });
    db.WykonajZ(sql, {ParamTekst(QStringLiteral("ok"))});
    EXPECT_EQ(Wierszy(), 1);
}

TEST_F(KroDbTest, ZagniezdzoneBlokiZatwierdzajaNaKoncuZewnetrznegoPrzezHak)
{
    int wywolan = 0;
    // The hook runs when the outermost block ends, while the depth is still 1. Its own insert
    // therefore belongs to the transaction about to be committed, which makes two rows in the end:
    // x and hak.
    db.PrzedZatwierdzeniem = [&](TKroDb& d) {
        ++wywolan;
        EXPECT_EQ(d.Glebokosc(), 1);
        d.WykonajZ(QStringLiteral("INSERT INTO t (a) VALUES (?)"), {ParamTekst(QStringLiteral("hak"))});
    };
    db.ZacznijBlok();
    db.ZacznijBlok();
    db.WykonajZ(QStringLiteral("INSERT INTO t (a) VALUES (?)"), {ParamTekst(QStringLiteral("x"))});
    db.ZakonczBlok();
    EXPECT_EQ(wywolan, 0);
    EXPECT_TRUE(db.WTransakcji());
    db.ZakonczBlok();
    EXPECT_EQ(wywolan, 1);
    EXPECT_FALSE(db.WTransakcji());
    EXPECT_EQ(db.Glebokosc(), 0);
    EXPECT_EQ(Wierszy(), 2);

    // A read leaves no transaction of its own behind; ending a block that
    // was never begun commits an open one.
    db.PrzedZatwierdzeniem = nullptr;
    Wierszy();
    EXPECT_FALSE(db.WTransakcji());
    // BEGIN on the raw handle bypasses the depth counter, so SQLite is in a transaction while
    // Glebokosc is 0. ZakonczBlok commits it and the counter must not drop below zero.
    ASSERT_EQ(sqlite3_exec(db.Uchwyt(), "BEGIN", nullptr, nullptr, nullptr), SQLITE_OK);
    db.ZakonczBlok();
    EXPECT_EQ(db.Glebokosc(), 0);
    EXPECT_FALSE(db.WTransakcji());
}

TEST_F(KroDbTest, HakZWyjatkiemOdrzucaCalaTransakcje)
{
    db.PrzedZatwierdzeniem = [](TKroDb&) { throw EKro(QStringLiteral("bez powodu")); };
    db.ZacznijBlok();
    db.WykonajZ(QStringLiteral("INSERT INTO t (a) VALUES (?)"), {ParamTekst(QStringLiteral("x"))});
    db.ZacznijBlok();
    db.WykonajZ(QStringLiteral("INSERT INTO t (a) VALUES (?)"), {ParamTekst(QStringLiteral("y"))});
    // Ending the inner block does not call the hook, so nothing is thrown yet. The exception comes
    // from the outer end below and reaches the caller unchanged.
    db.ZakonczBlok();
    try {
        db.ZakonczBlok();
        FAIL();
    } catch (const EKro& e) {
        EXPECT_EQ(e.Komunikat(), QStringLiteral("bez powodu"));
    }
    // The failed end has already rolled back and reset the depth, so the caller must not roll back
    // again. Row y is lost too, though its own block ended without error.
    EXPECT_EQ(db.Glebokosc(), 0);
    EXPECT_FALSE(db.WTransakcji());
    db.PrzedZatwierdzeniem = nullptr;
    EXPECT_EQ(Wierszy(), 0);
}

TEST_F(KroDbTest, BladWZagniezdzonychBlokachWycofujeKazdyBlok)
{
    // This row is written outside any block and so is already committed when the nested blocks
    // fail. It is the one row left.
    db.WykonajZ(QStringLiteral("INSERT INTO t (a) VALUES (?)"), {ParamTekst(QStringLiteral("kept"))});
    EXPECT_THROW(WBloku(db,
                        [&] {
                            db.WykonajZ(QStringLiteral("INSERT INTO t (a) VALUES (?)"), {ParamTekst(QStringLiteral("x"))});
                            WBloku(db, [&] { db.WykonajZ(QStringLiteral("INSERT INTO brak VALUES (?)"), {ParamNull()}); });
                        }),
                 EKroDb);
    // The exception passes through two WBloku calls, and each has to undo its own level. A depth
    // above 0 here would mean that one of them was skipped.
    EXPECT_EQ(db.Glebokosc(), 0);
    EXPECT_EQ(Wierszy(), 1);
}

TEST_F(KroDbTest, OgladanieSchematu)
{
    db.Wykonaj(QStringLiteral("CREATE VIEW Widok AS SELECT * FROM t"));
    db.Wykonaj(QStringLiteral("CREATE TEMP TABLE tymczasowa (x)"));
    db.Wykonaj(QStringLiteral("CREATE VIRTUAL TABLE fts USING fts4(x)"));
    db.Wykonaj(QStringLiteral("CREATE TABLE ftsowa (x)"));
    // TabelaIstnieje also finds views, compares names with case and does not see temporary tables.
    EXPECT_TRUE(db.TabelaIstnieje(QStringLiteral("Widok")));
    EXPECT_FALSE(db.TabelaIstnieje(QStringLiteral("widok")));
    EXPECT_FALSE(db.TabelaIstnieje(QStringLiteral("tymczasowa")));
    EXPECT_TRUE(db.KolumnaIstnieje(QStringLiteral("t"), QStringLiteral("b")));
    EXPECT_FALSE(db.KolumnaIstnieje(QStringLiteral("t"), QStringLiteral("B")));
    // Tabele is narrower: it leaves out the view, the temporary table, and the virtual table fts
    // with the helper tables SQLite makes for it. The table ftsowa stays, so sharing the first
    // letters with fts is not enough to be left out.
    EXPECT_EQ(db.Tabele(), (QStringList{QStringLiteral("ftsowa"), QStringLiteral("t")}));
    EXPECT_EQ(db.Kolumny(QString(), QStringLiteral("t")),
              (QStringList{QStringLiteral("id"), QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}));
    EXPECT_FALSE(db.SaOdroczoneNaruszenia());
}

TEST_F(KroDbTest, KolumnySpreparowanejTabeliNieZmieniajaPolecenia)
{
    // This name closes a quoted identifier and carries a statement of its own. If Kolumny put it
    // into its SQL without doubling the quote, the text would break apart; the name must come
    // through whole and t must survive.
    const QString nazwa = QStringLiteral("x\"); DROP TABLE t; --");
    db.WykonajZ(QStringLiteral("CREATE TABLE %1 (k INTEGER)").arg(CytujIdentyfikator(nazwa)), {});
    EXPECT_EQ(db.Kolumny(QStringLiteral("main"), nazwa), QStringList{QStringLiteral("k")});
    EXPECT_TRUE(db.TabelaIstnieje(QStringLiteral("t")));
}

TEST_F(KroDbTest, OdroczoneNaruszeniaKluczyObcychWidoczne)
{
    db.Wykonaj(QStringLiteral("CREATE TABLE r (id INTEGER PRIMARY KEY, t_id INTEGER REFERENCES t(id) "
                              "DEFERRABLE INITIALLY DEFERRED)"));
    db.ZacznijBlok();
    // No row 42 exists in t, but the deferred constraint lets the insert pass and checks it at
    // commit. Until then the violation is pending, and rolling back removes it together with the
    // row.
    db.WykonajZ(QStringLiteral("INSERT INTO r (t_id) VALUES (?)"), {ParamLiczba(42)});
    EXPECT_TRUE(db.SaOdroczoneNaruszenia());
    db.WycofajBlok();
    EXPECT_FALSE(db.SaOdroczoneNaruszenia());
}

TEST_F(KroDbTest, OstatniIdIDwaZamkniecia)
{
    db.WykonajZ(QStringLiteral("INSERT INTO t (a) VALUES (?)"), {ParamTekst(QStringLiteral("x"))});
    EXPECT_EQ(db.OstatniId(), 1);
    db.Zamknij();
    EXPECT_FALSE(db.Otwarta());
    // Closing twice is allowed, while a query on a closed wrapper throws EKroDb.
    db.Zamknij();
    EXPECT_FALSE(db.Otwarta());
    EXPECT_THROW(db.Liczba(QStringLiteral("SELECT 1")), EKroDb);
}

TEST_F(KroDbTest, TrybDziennikaWedlugUstawienia)
{
    struct {
        const char* tryb;
        const char* oczekiwany;
    } przypadki[] = {{"delete", "delete"}, {"DELETE", "delete"}, {"WAL", "persist"}, {"PERSIST", "persist"}};
    for (const auto& p : przypadki) {
        // TrybDziennika is shared by all wrappers and takes effect on opening, so it is set before
        // Otworz. Of the values tried, delete is honoured in either case of letters, and WAL ends
        // up as persist.
        TKroDb::TrybDziennika = QString::fromLatin1(p.tryb);
        db.Otworz(plik);
        EXPECT_EQ(db.Tekst(QStringLiteral("PRAGMA journal_mode")), QString::fromLatin1(p.oczekiwany)) << p.tryb;
    }
    TKroDb::TrybDziennika = QStringLiteral("PERSIST");
}

TEST_F(KroDbTest, WylacznaRodzinaZajetaDlaInnegoPolaczenia)
{
    db.Zamknij();
    TKroDb pierwszy;
    pierwszy.Wylaczny = true;
    pierwszy.Otworz(plik);
    EXPECT_EQ(pierwszy.Tekst(QStringLiteral("PRAGMA locking_mode")), QStringLiteral("exclusive"));

    // Another program's connection cannot even read the family.
    sqlite3* obcy = nullptr;
    ASSERT_EQ(sqlite3_open(plik.toUtf8().constData(), &obcy), SQLITE_OK);
    // The mask keeps the primary result code, so an extended variant of SQLITE_BUSY passes as
    // well.
    EXPECT_EQ(sqlite3_exec(obcy, "SELECT COUNT(*) FROM t", nullptr, nullptr, nullptr) & 0xFF, SQLITE_BUSY);
    sqlite3_close(obcy);

    TKroDb drugi;
    drugi.Wylaczny = true;
    QElapsedTimer zegar;
    zegar.start();
    try {
        drugi.Otworz(plik);
        FAIL() << "the second wrapper opened a locked family";
    } catch (const EKroDbZajeta& e) {
        // One wait takes at least 4 seconds, so two in a row would need 8 or more and break the
        // upper limit.
        EXPECT_GE(zegar.elapsed(), 4000); // it waited for the lock first
        EXPECT_LT(zegar.elapsed(), 7500); // once, not once per statement
        EXPECT_TRUE(e.Komunikat().contains(QStringLiteral("\r\n") + plik + QStringLiteral("\r\n"))) << e.what();
        EXPECT_TRUE(e.Komunikat().startsWith(QStringLiteral("Ta rodzina jest otwarta w innym programie Kronikarium")));
    }
    EXPECT_FALSE(drugi.Otwarta());

    // Once the first closes, the family opens and the failed wrapper left no lock behind.
    pierwszy.Zamknij();
    // The same object is used again after its failed opening, so Otworz must have left it in a
    // state from which it can start afresh.
    drugi.Otworz(plik);
    EXPECT_TRUE(drugi.Otwarta());
    drugi.Zamknij();
    TKroDb trzeci;
    trzeci.Otworz(plik);
    EXPECT_EQ(trzeci.Tekst(QStringLiteral("PRAGMA locking_mode")), QStringLiteral("normal"));
    EXPECT_EQ(trzeci.Liczba(QStringLiteral("SELECT COUNT(*) FROM t")), 0);
}

TEST_F(KroDbTest, RodzinaZablokowanaPrzezInnyProcesJestZajeta)
{
    db.Zamknij();
    // A second process holding the family open in exclusive mode.
    const QByteArray p = plik.toUtf8();
    int potok[2];
    ASSERT_EQ(pipe(potok), 0);
    // The child uses plain SQLite calls and leaves through _exit, so it never runs the destructors
    // or the test framework's exit code copied from the parent.
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        sqlite3* h = nullptr;
        sqlite3_open(p.constData(), &h);
        // In exclusive locking mode SQLite keeps the file lock after COMMIT, so the child holds it
        // until the process ends.
        sqlite3_exec(h, "PRAGMA locking_mode = EXCLUSIVE; BEGIN EXCLUSIVE; COMMIT;", nullptr, nullptr, nullptr);
        char c = 1;
        (void)!write(potok[1], &c, 1);
        sleep(30);
        _exit(0);
    }
    char c = 0;
    // The child writes its byte after taking the lock, so this blocking read keeps the parent from
    // trying too early.
    ASSERT_EQ(read(potok[0], &c, 1), 1);
    TKroDb drugi;
    drugi.Wylaczny = true;
    EXPECT_THROW(drugi.Otworz(plik), EKroDbZajeta);
    EXPECT_FALSE(drugi.Otwarta());
    // The system drops a process's file locks when it dies. Waiting for the child makes sure this
    // has happened before the file is opened again.
    kill(pid, SIGKILL);
    int stan = 0;
    waitpid(pid, &stan, 0);
    close(potok[0]);
    close(potok[1]);
    drugi.Otworz(plik);
    EXPECT_TRUE(drugi.Otwarta());
}
