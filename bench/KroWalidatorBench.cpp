// The family validator on the generated family of 100,000 persons of
// BenchRodzina.h (KRO_BENCH_OSOB gives a smaller count on a busy machine):
// every rule group but the duplicates (goal: under 10 s), the duplicate
// candidates alone (goal: under 30 s). The floor, measured in the same run,
// is the reading the rules cannot avoid: the dated events by person and the
// parent ties, front to back, without any rule; the benchmark reports it and
// the ratio of each run to it.
#include "analysis/KroWalidator.h"
#include "bench/BenchRodzina.h"
#include "core/KroDb.h"
#include "persons/KroImiona.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>

namespace {

DuzaRodzina::TRodzinaStuTysiecy& Rodzina()
{
    static DuzaRodzina::TRodzinaStuTysiecy r(
        qEnvironmentVariableIsEmpty("KRO_BENCH_OSOB") ? DuzaRodzina::kOsob : qEnvironmentVariableIntValue("KRO_BENCH_OSOB"));
    return r;
}

TKroDb& Db()
{
    static TKroDb* db = [] {
        auto* d = new TKroDb;
        d->Otworz(Rodzina().plik);
        WczytajSlownikImion(d);
        return d;
    }();
    return *db;
}

qint64 Odczyt()
{
    qint64 n = 0;
    for (auto w = Db().Zapytanie(QStringLiteral("SELECT person_id, id, date_y, date_m, date_d, date_qual FROM v_zdarzenie "
                                                "WHERE date_y IS NOT NULL ORDER BY person_id, id"));
         !w->KoniecWierszy; w->Dalej())
        n += w->PoleNr(2).JakoLiczba();
    TWiezyRodzinne wiezi;
    WczytajWiezi(wiezi, Db());
    return n + wiezi.size();
}

double CzasPodlogi()
{
    static double czas = [] {
        double najlepszy = 1e9;
        for (int i = 0; i < 2; ++i) {
            QElapsedTimer t;
            t.start();
            benchmark::DoNotOptimize(Odczyt());
            najlepszy = std::min(najlepszy, t.nsecsElapsed() / 1e9);
        }
        return najlepszy;
    }();
    return czas;
}

void Przebieg(benchmark::State& stan, qint32 grupy, double cel)
{
    double sekund = 0;
    int iteracji = 0;
    qint64 znalezisk = 0, zapisanych = 0;
    for (auto _ : stan) {
        TZnaleziska z;
        TLicznikiWal l;
        QElapsedTimer t;
        t.start();
        Waliduj(z, Db(), TOpcjeWalidacji{grupy, 100}, l);
        sekund += t.nsecsElapsed() / 1e9;
        ++iteracji;
        zapisanych = z.size();
        znalezisk = SumyPoziomow(l).Razem();
    }
    const double naIteracje = sekund / std::max(1, iteracji);
    stan.counters["osob"] = Rodzina().Osob;
    stan.counters["znalezisk"] = double(znalezisk);
    stan.counters["zapisanych"] = double(zapisanych);
    stan.counters["podloga_s"] = CzasPodlogi();
    stan.counters["stosunek"] = naIteracje / CzasPodlogi();
    stan.counters["cel_s"] = cel;
}

void BM_PodlogaOdczyt(benchmark::State& stan)
{
    for (auto _ : stan)
        benchmark::DoNotOptimize(Odczyt());
}

void BM_WszystkieBezDuplikatow(benchmark::State& stan)
{
    Przebieg(stan, 63 & ~(1 << kgDup), 10);
}

void BM_Duplikaty(benchmark::State& stan)
{
    Przebieg(stan, 1 << kgDup, 30);
}

} // namespace

BENCHMARK(BM_PodlogaOdczyt)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_WszystkieBezDuplikatow)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_Duplikaty)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
