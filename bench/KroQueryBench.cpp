// The person list and card queries on the generated family of 100,000
// persons of BenchRodzina.h. Loading the whole list, a search for a
// common surname fragment, a search that goes through transliteration,
// filling the dates of one screen of the list, and one card with relatives
// and events. "--plany" prints the query plan of every statement these run.
#include "bench/BenchRodzina.h"
#include "core/KroDb.h"
#include "core/KroQuery.h"
#include "persons/KroImiona.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include <sqlite3.h>

#include <cstdio>

namespace {

// Times the list search, the date filling and the card queries against one generated database
// file. The family is a static object made on first use, and only its file path is taken from it.
// Each benchmark opens its own connection and loads the name dictionary before its loop, so
// neither is timed. The plan printer repeats the same calls under a statement trace, then explains
// what it collected; the command line chooses between the two.
DuzaRodzina::TRodzinaStuTysiecy& Rodzina()
{
    static DuzaRodzina::TRodzinaStuTysiecy r;
    return r;
}

struct TOtwarta {
    TKroDb db;
    TOtwarta()
    {
        db.Otworz(Rodzina().plik);
        WczytajSlownikImion(&db);
    }
};

void BM_ListaOsob(benchmark::State& stan)
{
    TOtwarta r;
    for (auto _ : stan) {
        const TOsobyLista l = SzukajOsobBezDat(r.db, QString());
        benchmark::DoNotOptimize(l.size());
    }
}

void BM_SzukajFragmentuNazwiska(benchmark::State& stan)
{
    TOtwarta r;
    for (auto _ : stan) {
        const TOsobyLista l = SzukajOsobBezDat(r.db, QStringLiteral("walczak"));
        benchmark::DoNotOptimize(l.size());
    }
}

void BM_SzukajPrzezTransliteracje(benchmark::State& stan)
{
    TOtwarta r;
    for (auto _ : stan) {
        const TOsobyLista l = SzukajOsobBezDat(r.db, QStringLiteral("Kowalenko"));
        benchmark::DoNotOptimize(l.size());
    }
}

void BM_DatyEkranuListy(benchmark::State& stan)
{
    TOtwarta r;
    const TOsobyLista wzor = SzukajOsobBezDat(r.db, QString());
    qsizetype od = 0;
    for (auto _ : stan) {
        stan.PauseTiming();
        // Each pass starts again from the list without dates, so rows filled by one pass are not
        // handed to the next.
        TOsobyLista l = wzor;
        // Keeps od + 49 inside the list, which must hold more than 50 persons. With 100,000 the
        // start moves by 997 up to 99700, then wraps to 747.
        od = (od + 997) % (l.size() - 50);
        stan.ResumeTiming();
        UzupelnijDatyOsob(r.db, l, od, od + 49);
        benchmark::DoNotOptimize(l.at(od).DataUrodzenia.size());
    }
}

void BM_KartaOsoby(benchmark::State& stan)
{
    TOtwarta r;
    qint64 id = 20000;
    for (auto _ : stan) {
        // Spreads the cards over ids 10001 to 90000 in the same order on each run: 20000 leads to
        // 70001, then 20032.
        id = 10001 + (id * 31) % 80000;
        const TOsobaKarta k = KartaOsoby(r.db, id);
        const TZdarzeniaLista z = GrupujWgZakladek(ZdarzeniaOsoby(r.db, id));
        const TZdarzeniaLista a = AtrybutyOsoby(r.db, id);
        const TKrewniLista p = RodziceOsoby(r.db, id);
        const TZwiazkiLista u = ZwiazkiOsoby(r.db, id);
        benchmark::DoNotOptimize(k.Nazwa.size() + z.size() + a.size() + p.size() + u.size());
    }
}

// Every statement a call runs, with its bound values.
int Zapisz(unsigned, void* kontekst, void* p, void*)
{
    // For this trace event p is the prepared statement. The returned text belongs to the caller,
    // hence sqlite3_free, and is null when memory runs out.
    char* sql = sqlite3_expanded_sql(static_cast<sqlite3_stmt*>(p));
    if (sql) {
        static_cast<QStringList*>(kontekst)->append(QString::fromUtf8(sql));
        sqlite3_free(sql);
    }
    return 0;
}

void PokazPlany()
{
    TOtwarta r;
    QStringList zdania;
    sqlite3_trace_v2(r.db.Uchwyt(), SQLITE_TRACE_STMT, Zapisz, &zdania);
    TOsobyLista l = SzukajOsobBezDat(r.db, QString());
    SzukajOsobBezDat(r.db, QStringLiteral("walczak"));
    SzukajOsobBezDat(r.db, QStringLiteral("Kowalenko"));
    UzupelnijDatyOsob(r.db, l, 0, 49);
    KartaOsoby(r.db, 20000);
    ZdarzeniaOsoby(r.db, 20000);
    AtrybutyOsoby(r.db, 20000);
    RodziceOsoby(r.db, 20000);
    ZwiazkiOsoby(r.db, 20001);
    // Tracing must stop before the loop below, or its own EXPLAIN statements would be appended to
    // the list being walked.
    sqlite3_trace_v2(r.db.Uchwyt(), 0, nullptr, nullptr);
    // The texts include bound values, so the same statement with other values stays as a separate
    // entry.
    zdania.removeDuplicates();
    for (const QString& sql : std::as_const(zdania)) {
        std::printf("\n%s\n", sql.left(600).toUtf8().constData());
        auto w = r.db.Zapytanie(QStringLiteral("EXPLAIN QUERY PLAN ") + sql);
        // Column 3 of EXPLAIN QUERY PLAN holds the readable description of the step.
        for (; !w->KoniecWierszy; w->Dalej())
            std::printf("  %s\n", w->PoleNr(3).JakoTekst().toUtf8().constData());
    }
}

} // namespace

BENCHMARK(BM_ListaOsob)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SzukajFragmentuNazwiska)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SzukajPrzezTransliteracje)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DatyEkranuListy)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_KartaOsoby)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // Looked for before the benchmark library sees the arguments; when found, the plans are
    // printed and nothing is timed.
    for (int i = 1; i < argc; ++i)
        if (QByteArray(argv[i]) == "--plany") {
            PokazPlany();
            return 0;
        }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
