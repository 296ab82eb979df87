// The program's "like" against SQLite's built-in LIKE, and parameterised
// inserts through the wrapper against a plain prepare/bind/step loop.
#include "core/KroDb.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QTemporaryDir>

#include <sqlite3.h>

namespace {

constexpr int kWierszy = 1000000;

// Both name arrays need eight entries, since rows pick from them with i % 8; row 1001 gets
// "Nowak1" in the ASCII column.
const char* kNazwyAscii[] = {"Kowalski", "Nowak", "Wisniewski", "Smith", "Johnson", "Miller", "Schmidt", "Lewandowski"};
const char* kNazwyInne[] = {"Łukasiewicz", "Żółkiewski", "Иванов", "Ёлкин", "Ґонта", "Σωκράτης", "Wiśniewska", "Kowal"};

// A file with one table of names: ASCII rows and mixed Polish/Cyrillic/Greek rows.
struct TBaza {
    // Has to stay declared before plik, whose initialiser asks it for the path.
    QTemporaryDir katalog;
    QString plik = katalog.path() + QStringLiteral("/like.db");
    TBaza()
    {
        TKroDb db;
        db.Otworz(plik);
        db.Wykonaj(QStringLiteral("CREATE TABLE n (ascii TEXT, inne TEXT)"));
        WBloku(db, [&] {
            for (int i = 0; i < kWierszy; ++i)
                db.WykonajZ(QStringLiteral("INSERT INTO n VALUES (?, ?)"),
                            {ParamTekst(QString::fromUtf8(kNazwyAscii[i % 8]) + QString::number(i % 1000)),
                             ParamTekst(QString::fromUtf8(kNazwyInne[i % 8]) + QString::number(i % 1000))});
        });
    }
};

TBaza& Baza()
{
    // Built on the first call, which Policz makes before its timed loop, then shared by the LIKE
    // benchmarks; the folder goes when the program ends.
    static TBaza b;
    return b;
}

// Times one COUNT(*) query on the wrapper's connection or, with wlasnyLike false, on a plain
// second connection to the same file. SQLite keeps function overrides per connection, so the plain
// one still has the built-in LIKE.
void Policz(benchmark::State& stan, const QString& sql, bool wlasnyLike)
{
    TKroDb db;
    db.Otworz(Baza().plik);
    sqlite3* h = db.Uchwyt();
    sqlite3* wbudowany = nullptr;
    if (!wlasnyLike) {
        sqlite3_open_v2(Baza().plik.toUtf8().constData(), &wbudowany, SQLITE_OPEN_READONLY, nullptr);
        h = wbudowany;
    }
    const QByteArray u = sql.toUtf8();
    for (auto _ : stan) {
        // Prepared anew in each iteration, so compiling the query is part of the time. The count
        // must be read before the finalize, which frees the row.
        sqlite3_stmt* s = nullptr;
        sqlite3_prepare_v2(h, u.constData(), -1, &s, nullptr);
        sqlite3_step(s);
        benchmark::DoNotOptimize(sqlite3_column_int64(s, 0));
        sqlite3_finalize(s);
    }
    stan.counters["rows/s"] = benchmark::Counter(double(kWierszy) * stan.iterations(), benchmark::Counter::kIsRate);
    // Set only for the plain connection; the wrapper's handle is not closed here.
    if (wbudowany)
        sqlite3_close(wbudowany);
}

void BM_LikeWbudowanyAscii(benchmark::State& s)
{
    // Matches 28,000 rows: Wisniewski and Lewandowski with a number starting with 1.
    Policz(s, QStringLiteral("SELECT COUNT(*) FROM n WHERE ascii LIKE '%wski1%'"), false);
}
void BM_LikeProgramuAscii(benchmark::State& s)
{
    Policz(s, QStringLiteral("SELECT COUNT(*) FROM n WHERE ascii LIKE '%wski1%'"), true);
}
void BM_LikeProgramuPelny(benchmark::State& s)
{
    // The built-in LIKE folds case for ASCII only by default, so this upper-case pattern would not
    // find "Ёлкин" there and has no built-in counterpart here.
    Policz(s, QStringLiteral("SELECT COUNT(*) FROM n WHERE inne LIKE '%ЁЛК%'"), true);
}

void BM_WstawianieWykonajZ(benchmark::State& stan)
{
    QTemporaryDir k;
    int nr = 0;
    for (auto _ : stan) {
        TKroDb db;
        // Each iteration fills a new file (w1.db, w2.db), so CREATE TABLE never meets an existing
        // table; opening and creating are timed too.
        db.Otworz(k.path() + QStringLiteral("/w%1.db").arg(++nr));
        db.Wykonaj(QStringLiteral("CREATE TABLE t (a INTEGER, b TEXT)"));
        const QString sql = QStringLiteral("INSERT INTO t VALUES (?, ?)");
        const QString tekst = QStringLiteral("Kowalski");
        WBloku(db, [&] {
            for (int i = 0; i < kWierszy; ++i)
                db.WykonajZ(sql, {ParamLiczba(i), ParamTekst(tekst)});
        });
    }
    stan.counters["rows/s"] = benchmark::Counter(double(kWierszy) * stan.iterations(), benchmark::Counter::kIsRate);
}

void BM_WstawianieSqlite(benchmark::State& stan)
{
    QTemporaryDir k;
    int nr = 0;
    for (auto _ : stan) {
        sqlite3* db = nullptr;
        sqlite3_open(QString(k.path() + QStringLiteral("/s%1.db").arg(++nr)).toUtf8().constData(), &db);
        // The journal mode comes before BEGIN because it cannot change inside a transaction. One
        // transaction holds all the rows, without which each insert would commit by itself.
        sqlite3_exec(db, "PRAGMA journal_mode = PERSIST; CREATE TABLE t (a INTEGER, b TEXT); BEGIN", nullptr, nullptr,
                     nullptr);
        sqlite3_stmt* s = nullptr;
        sqlite3_prepare_v2(db, "INSERT INTO t VALUES (?, ?)", -1, &s, nullptr);
        const QString tekst = QStringLiteral("Kowalski");
        for (int i = 0; i < kWierszy; ++i) {
            // Converted again for every row, so the plain loop also pays for going from QString to
            // UTF-8.
            const QByteArray u = tekst.toUtf8();
            sqlite3_bind_int64(s, 1, i);
            sqlite3_bind_text(s, 2, u.constData(), int(u.size()), SQLITE_TRANSIENT);
            sqlite3_step(s);
            // A stepped statement must be reset before it takes new values; the reset alone would
            // keep the old bindings.
            sqlite3_reset(s);
            sqlite3_clear_bindings(s);
        }
        // Finalized before the close, as sqlite3_close refuses a connection with open statements.
        sqlite3_finalize(s);
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_close(db);
    }
    stan.counters["rows/s"] = benchmark::Counter(double(kWierszy) * stan.iterations(), benchmark::Counter::kIsRate);
}

} // namespace

BENCHMARK(BM_LikeWbudowanyAscii)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LikeProgramuAscii)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LikeProgramuPelny)->Unit(benchmark::kMillisecond);
// A fixed count, as each iteration writes a million rows to a file that stays until the benchmark
// returns.
BENCHMARK(BM_WstawianieSqlite)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_WstawianieWykonajZ)->Unit(benchmark::kMillisecond)->Iterations(2);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
