// The missing-information lists and a stopped runaway query on the
// generated family of 100,000 persons of BenchRodzina.h. The floor is one
// read of every person with the name the lists show; the lists' ratio to it
// is printed as the counter "x_podlogi". The stop is timed from the moment
// the runner is told to stop to the moment it returns; its floor is the
// runner's own cost for "SELECT 1".
#include "analysis/KroBraki.h"
#include "analysis/KroStats.h"
#include "bench/BenchRodzina.h"
#include "core/KroDb.h"
#include "persons/KroFormyOsoby.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>

#include <chrono>

namespace {

DuzaRodzina::TRodzinaStuTysiecy& Rodzina()
{
    static DuzaRodzina::TRodzinaStuTysiecy r;
    return r;
}

struct TOtwarta {
    TKroDb db;
    TOtwarta() { db.Otworz(Rodzina().plik); }
};

double g_podlogaMs = 0, g_podlogaPrzerwaniaMs = 0;

double Ms(const QElapsedTimer& z)
{
    return double(z.nsecsElapsed()) / 1e6;
}

void BM_PodlogaOsobyZNazwa(benchmark::State& stan)
{
    TOtwarta r;
    const QString sql = QStringLiteral("SELECT p.id, TRIM(COALESCE(n.given1, '') || ' ' || COALESCE(n.surname, "
                                       "n.maiden, '')) FROM person p LEFT JOIN person_name n ON n.id = ")
        + SqlNazwyDoPokazania(QStringLiteral("p.id"));
    double suma = 0;
    for (auto _ : stan) {
        QElapsedTimer z;
        z.start();
        auto k = r.db.Kursor(sql);
        qint64 n = 0;
        while (k->Krok())
            n += k->KolumnaInt64(0) > 0;
        benchmark::DoNotOptimize(n);
        suma += Ms(z);
    }
    g_podlogaMs = suma / double(stan.iterations());
}

// Every category counted, as the statistics window does.
void BM_LiczbyWszystkichKategorii(benchmark::State& stan)
{
    TOtwarta r;
    double suma = 0;
    for (auto _ : stan) {
        QElapsedTimer z;
        z.start();
        qint64 razem = 0;
        for (int i = 0; i < LiczbaKategoriiBraku; ++i)
            razem += LiczbaBrakow(r.db, static_cast<TKategoriaBraku>(i));
        benchmark::DoNotOptimize(razem);
        suma += Ms(z);
    }
    stan.counters["x_podlogi"] = g_podlogaMs > 0 ? suma / double(stan.iterations()) / g_podlogaMs : 0;
}

// One category counted.
void BM_LiczbaKategorii(benchmark::State& stan)
{
    TOtwarta r;
    const auto k = static_cast<TKategoriaBraku>(stan.range(0));
    for (auto _ : stan)
        benchmark::DoNotOptimize(LiczbaBrakow(r.db, k));
}

// The list of one category as the window reads it (all rows).
void BM_ListaKategorii(benchmark::State& stan)
{
    TOtwarta r;
    const auto k = static_cast<TKategoriaBraku>(stan.range(0));
    double suma = 0;
    qint64 wierszy = 0;
    for (auto _ : stan) {
        QElapsedTimer z;
        z.start();
        TBrakiLista l;
        ListaBrakow(l, r.db, k, 0);
        wierszy = l.size();
        suma += Ms(z);
    }
    stan.counters["wierszy"] = double(wierszy);
    stan.counters["x_podlogi"] = g_podlogaMs > 0 ? suma / double(stan.iterations()) / g_podlogaMs : 0;
}

void BM_PodlogaRunnera(benchmark::State& stan)
{
    TOtwarta r;
    double suma = 0;
    for (auto _ : stan) {
        QElapsedTimer z;
        z.start();
        TWynikZapytania w;
        WykonajZapytanie(w, r.db, QStringLiteral("SELECT 1"), 5000);
        suma += Ms(z);
    }
    g_podlogaPrzerwaniaMs = suma / double(stan.iterations());
}

// A recursive statement without an end, told to stop after 50 ms; the time
// from the stop to the runner's return.
void BM_PrzerwanieBezkoncowego(benchmark::State& stan)
{
    TOtwarta r;
    double najdluzej = 0;
    for (auto _ : stan) {
        QElapsedTimer start, odStopu;
        start.start();
        bool stop = false;
        const auto przerwij = [&] {
            if (!stop && start.elapsed() >= 50) {
                stop = true;
                odStopu.start();
            }
            return stop;
        };
        TWynikZapytania w;
        try {
            WykonajZapytanie(w, r.db,
                QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n) SELECT COUNT(*) "
                               "FROM n JOIN person p ON p.id = n.i % 1000"),
                5000, {}, przerwij);
        } catch (const EKroZapytanie&) {
        }
        const double ms = Ms(odStopu);
        najdluzej = std::max(najdluzej, ms);
        stan.SetIterationTime(ms / 1000.0);
    }
    stan.counters["najdluzej_ms"] = najdluzej;
    stan.counters["x_podlogi"] = g_podlogaPrzerwaniaMs > 0 ? najdluzej / g_podlogaPrzerwaniaMs : 0;
}

} // namespace

BENCHMARK(BM_PodlogaOsobyZNazwa)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LiczbyWszystkichKategorii)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LiczbaKategorii)->DenseRange(0, 15)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ListaKategorii)->Arg(4)->Arg(5)->Arg(10)->Arg(8)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PodlogaRunnera)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PrzerwanieBezkoncowego)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
