// Reads over statements the wrapper keeps prepared (KursorPowtarzany,
// WierszePowtarzane) and the read snapshot TKroOdczyt.
#include "core/KroDb.h"

#include "tests/TestUtil.h"

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <limits>

namespace {

const QString kPoId = QStringLiteral("SELECT a FROM t WHERE b = ? ORDER BY id");
const QString kPetla
    = QStringLiteral("WITH RECURSIVE r(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM r) SELECT count(*) FROM r");

class KroDbPowtarzaneTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        db.Otworz(katalog.Sciezka(QStringLiteral("rodzina.db")));
        db.Wykonaj(QStringLiteral("CREATE TABLE t (id INTEGER PRIMARY KEY, a TEXT, b INTEGER)"));
        WBloku(db, [&] {
            for (int i = 1; i <= 6; ++i)
                db.WykonajZ(QStringLiteral("INSERT INTO t (a, b) VALUES (?, ?)"),
                    {ParamTekst(QStringLiteral("w%1").arg(i)), ParamLiczba(i % 2)});
        });
    }

    QStringList Teksty(qint64 b)
    {
        QStringList w;
        for (auto r = db.WierszePowtarzane(kPoId, {ParamLiczba(b)}); !r->KoniecWierszy; r->Dalej())
            w.append(r->Pole(QStringLiteral("a")).JakoTekst());
        return w;
    }

    // The kept statement of the text as SQLite shows it with its bindings,
    // or "(brak)"; null bindings show as NULL.
    QString PokazPolecenie(const QString& sql)
    {
        for (sqlite3_stmt* s = sqlite3_next_stmt(db.Uchwyt(), nullptr); s; s = sqlite3_next_stmt(db.Uchwyt(), s))
            if (QString::fromUtf8(sqlite3_sql(s)) == sql) {
                EXPECT_FALSE(sqlite3_stmt_busy(s));
                char* t = sqlite3_expanded_sql(s);
                const QString w = QString::fromUtf8(t);
                sqlite3_free(t);
                return w;
            }
        return QStringLiteral("(brak)");
    }

    TKatalogTestowy katalog;
    TKroDb db;
};

// Lowers the statement budget for one test.
class TBudzet {
public:
    explicit TBudzet(qint64 budzet)
        : przed_(TKroLimitKrokow::Budzet)
    {
        TKroLimitKrokow::Budzet = budzet;
    }
    ~TBudzet() { TKroLimitKrokow::Budzet = przed_; }

private:
    qint64 przed_;
};

} // namespace

TEST_F(KroDbPowtarzaneTest, PolecenieUzyteZnowuZWyczyszczonymiParametrami)
{
    EXPECT_EQ(db.LiczbaPrzygotowanychOdczytow(), 0);
    EXPECT_EQ(Teksty(1), QStringList({"w1", "w3", "w5"}));
    EXPECT_EQ(db.LiczbaPrzygotowanychOdczytow(), 1);
    EXPECT_EQ(Teksty(0), QStringList({"w2", "w4", "w6"}));
    EXPECT_EQ(Teksty(7), QStringList());
    EXPECT_EQ(db.LiczbaPrzygotowanychOdczytow(), 1);
    // Given back reset, with no value of the last reader bound.
    EXPECT_EQ(PokazPolecenie(kPoId), QStringLiteral("SELECT a FROM t WHERE b = NULL ORDER BY id"));

    // A reader left before its last row gives the statement back too.
    {
        auto k = db.KursorPowtarzany(kPoId, {ParamLiczba(1)});
        ASSERT_TRUE(k->Krok());
        EXPECT_EQ(k->KolumnaTekst(0), QStringLiteral("w1"));
    }
    EXPECT_EQ(PokazPolecenie(kPoId), QStringLiteral("SELECT a FROM t WHERE b = NULL ORDER BY id"));
    EXPECT_EQ(db.LiczbaPrzygotowanychOdczytow(), 1);

    // Another text gets its own statement; a text without one an empty reader.
    EXPECT_EQ(db.WierszePowtarzane(QStringLiteral("SELECT COUNT(*) FROM t"))->PoleNr(0).JakoLiczba(), 6);
    EXPECT_EQ(db.LiczbaPrzygotowanychOdczytow(), 2);
    EXPECT_TRUE(db.WierszePowtarzane(QStringLiteral("  -- nic"))->KoniecWierszy);
    EXPECT_FALSE(db.KursorPowtarzany(QStringLiteral("/* nic */"))->Krok());
}

TEST_F(KroDbPowtarzaneTest, OtwartyCzytnikTegoSamegoTekstuDostajeWlasnePolecenie)
{
    // As a recursive walk: the outer reader is still on its rows while the
    // inner one reads the same text with other values.
    QStringList kolejnosc;
    auto zewn = db.WierszePowtarzane(kPoId, {ParamLiczba(1)});
    for (; !zewn->KoniecWierszy; zewn->Dalej()) {
        kolejnosc.append(zewn->PoleNr(0).JakoTekst());
        auto wewn = db.WierszePowtarzane(kPoId, {ParamLiczba(0)});
        kolejnosc.append(wewn->PoleNr(0).JakoTekst());
        EXPECT_EQ(Teksty(0).size(), 3); // a third at once
    }
    EXPECT_EQ(kolejnosc, QStringList({"w1", "w2", "w3", "w2", "w5", "w2"}));
    zewn.reset();
    EXPECT_EQ(db.LiczbaPrzygotowanychOdczytow(), 3);
    // All three are kept and used again, none prepared anew.
    EXPECT_EQ(Teksty(1), QStringList({"w1", "w3", "w5"}));
    EXPECT_EQ(db.LiczbaPrzygotowanychOdczytow(), 3);
}

TEST_F(KroDbPowtarzaneTest, PolecenieZostajePoZmianieSchematu)
{
    const QString sql = QStringLiteral("SELECT * FROM t WHERE id = ?");
    EXPECT_EQ(db.WierszePowtarzane(sql, {ParamLiczba(1)})->LiczbaPol(), 3);
    db.Wykonaj(QStringLiteral("ALTER TABLE t ADD COLUMN d TEXT DEFAULT 'x'"));
    auto r = db.WierszePowtarzane(sql, {ParamLiczba(1)});
    EXPECT_EQ(r->LiczbaPol(), 4);
    EXPECT_EQ(r->Pole(QStringLiteral("D")).JakoTekst(), QStringLiteral("x"));
    EXPECT_EQ(db.LiczbaPrzygotowanychOdczytow(), 1);
}

TEST_F(KroDbPowtarzaneTest, ZamkniecieZPrzygotowanymiIPozyczonymiPoleceniami)
{
    EXPECT_EQ(Teksty(1).size(), 3);
    auto zostaje = db.KursorPowtarzany(kPoId, {ParamLiczba(0)});
    ASSERT_TRUE(zostaje->Krok());
    db.Zamknij();
    EXPECT_FALSE(db.Otwarta());
    EXPECT_EQ(db.LiczbaPrzygotowanychOdczytow(), 0);
    EXPECT_THROW(db.KursorPowtarzany(kPoId, {ParamLiczba(0)}), EKroDb);
    // The reader that outlived the file finalises its own statement.
    zostaje.reset();

    // Opened again: a new pool, and the file is whole.
    db.Otworz(katalog.Sciezka(QStringLiteral("rodzina.db")));
    EXPECT_EQ(Teksty(0), QStringList({"w2", "w4", "w6"}));
    EXPECT_EQ(db.LiczbaPrzygotowanychOdczytow(), 1);

    // A wrapper destroyed under an open reader.
    auto inna = std::make_unique<TKroDb>();
    inna->Otworz(katalog.Sciezka(QStringLiteral("rodzina.db")));
    auto czytnik = inna->WierszePowtarzane(kPoId, {ParamLiczba(1)});
    EXPECT_FALSE(czytnik->KoniecWierszy);
    inna.reset();
    czytnik.reset();
}

TEST_F(KroDbPowtarzaneTest, BledyOdczytuNazywajaPolecenieTylkoDlaKodu)
{
    try {
        db.KursorPowtarzany(kPoId, {});
        ADD_FAILURE() << "no error";
    } catch (const EKroDb& e) {
        EXPECT_EQ(e.Komunikat(), QStringLiteral("Zapytanie ma 1 znaków zapytania, a podano 0 parametrów."));
        EXPECT_EQ(e.Polecenie(), kPoId);
    }
    // The refused reader gave its statement back: it is used again.
    EXPECT_EQ(Teksty(1).size(), 3);
    EXPECT_EQ(db.LiczbaPrzygotowanychOdczytow(), 1);

    const QString zle = QStringLiteral("SELECT a FROM brak WHERE b = ?");
    try {
        db.WierszePowtarzane(zle, {ParamLiczba(1)});
        ADD_FAILURE() << "no error";
    } catch (const EKroDb& e) {
        EXPECT_TRUE(e.Komunikat().startsWith(QStringLiteral("Błąd zapytania (kod 1): no such table: brak")))
            << e.what();
        EXPECT_FALSE(e.Komunikat().contains(QStringLiteral("SELECT")));
        EXPECT_EQ(e.Polecenie(), zle);
    }
    EXPECT_EQ(db.LiczbaPrzygotowanychOdczytow(), 1);

    // An error while stepping (the absolute value of the lowest integer).
    const QString zleKroki = QStringLiteral("SELECT abs(?)");
    EXPECT_EQ(db.WierszePowtarzane(zleKroki, {ParamLiczba(-5)})->PoleNr(0).JakoLiczba(), 5);
    try {
        db.WierszePowtarzane(zleKroki, {ParamLiczba(std::numeric_limits<qint64>::min())});
        ADD_FAILURE() << "no error";
    } catch (const EKroDb& e) {
        EXPECT_EQ(e.Polecenie(), zleKroki);
        EXPECT_FALSE(e.Komunikat().contains(QStringLiteral("SELECT")));
    }
    EXPECT_EQ(db.WierszePowtarzane(zleKroki, {ParamLiczba(-7)})->PoleNr(0).JakoLiczba(), 7);
    EXPECT_EQ(db.LiczbaPrzygotowanychOdczytow(), 2);
}

TEST_F(KroDbPowtarzaneTest, KazdyOdczytMaCalyBudzetKrokow)
{
    const QString dlugie = QStringLiteral(
        "WITH RECURSIVE r(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM r WHERE n < ?) SELECT count(*) FROM r");
    const TBudzet budzet(2'000'000);
    TKroLimitKrokow limit(db);
    const TKroOdczyt odczyt(db);
    // Each read starts with the whole budget.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(db.WierszePowtarzane(dlugie, {ParamLiczba(20000)})->PoleNr(0).JakoLiczba(), 20000);
    EXPECT_THROW(db.WierszePowtarzane(kPetla), EKroDbPrzerwana);
    EXPECT_TRUE(limit.Przerwany());
    EXPECT_EQ(db.WierszePowtarzane(dlugie, {ParamLiczba(5)})->PoleNr(0).JakoLiczba(), 5);
}

TEST_F(KroDbPowtarzaneTest, OdczytPozaBlokiemZaczynaIKonczyTransakcje)
{
    int zatwierdzen = 0;
    db.PrzedZatwierdzeniem = [&](TKroDb&) { ++zatwierdzen; };
    ASSERT_FALSE(db.WTransakcji());
    {
        const TKroOdczyt odczyt(db);
        EXPECT_TRUE(odczyt.Wlasny());
        EXPECT_TRUE(db.WTransakcji());
        EXPECT_EQ(db.Glebokosc(), 0);
        EXPECT_EQ(Teksty(1).size(), 3);
        // The reads of every kind stay in it.
        EXPECT_EQ(db.Liczba(QStringLiteral("SELECT COUNT(*) FROM t")), 6);
        EXPECT_TRUE(db.WTransakcji());
        {
            const TKroOdczyt wewnetrzny(db);
            EXPECT_FALSE(wewnetrzny.Wlasny());
        }
        EXPECT_TRUE(db.WTransakcji());
    }
    EXPECT_FALSE(db.WTransakcji());
    // It wrote nothing: no commit through the hook.
    EXPECT_EQ(zatwierdzen, 0);

    // A block inside it takes its transaction over and commits it.
    {
        const TKroOdczyt odczyt(db);
        WBloku(db, [&] { db.WykonajZ(QStringLiteral("INSERT INTO t (a, b) VALUES ('w7', 1)"), {}); });
        EXPECT_FALSE(db.WTransakcji());
    }
    EXPECT_EQ(zatwierdzen, 1);
    EXPECT_EQ(Teksty(1).size(), 4);

    // An error while reading leaves no transaction behind.
    try {
        const TKroOdczyt odczyt(db);
        db.WierszePowtarzane(QStringLiteral("SELECT * FROM brak"));
        ADD_FAILURE() << "no error";
    } catch (const EKroDb&) {
    }
    EXPECT_FALSE(db.WTransakcji());

    // A transaction already open (held by a dataset still on its rows) is
    // not its own.
    auto zbior = db.Zapytanie(QStringLiteral("SELECT a FROM t"));
    ASSERT_TRUE(db.WTransakcji());
    {
        const TKroOdczyt odczyt(db);
        EXPECT_FALSE(odczyt.Wlasny());
    }
    EXPECT_TRUE(db.WTransakcji());
    zbior.reset();
    EXPECT_FALSE(db.WTransakcji());

    db.Zamknij();
    const TKroOdczyt zamknieta(db);
    EXPECT_FALSE(zamknieta.Wlasny());
}

TEST_F(KroDbPowtarzaneTest, OdczytWBlokuNicNieRobi)
{
    db.ZacznijBlok();
    db.WykonajZ(QStringLiteral("INSERT INTO t (a, b) VALUES ('w7', 1)"), {});
    {
        const TKroOdczyt odczyt(db);
        EXPECT_FALSE(odczyt.Wlasny());
        // It sees the block's change.
        EXPECT_EQ(Teksty(1).size(), 4);
    }
    // Nothing ended or committed: the block still decides.
    EXPECT_TRUE(db.WTransakcji());
    EXPECT_EQ(db.Glebokosc(), 1);
    db.WycofajBlok();
    EXPECT_EQ(Teksty(1).size(), 3);

    // A block begun inside the snapshot and still open when it ends is left
    // to its owner.
    {
        const TKroOdczyt odczyt(db);
        db.ZacznijBlok();
        db.WykonajZ(QStringLiteral("INSERT INTO t (a, b) VALUES ('w8', 1)"), {});
    }
    EXPECT_TRUE(db.WTransakcji());
    EXPECT_EQ(db.Glebokosc(), 1);
    db.ZakonczBlok();
    EXPECT_FALSE(db.WTransakcji());
    EXPECT_EQ(Teksty(1).size(), 4);
}
