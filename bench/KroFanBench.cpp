// The ancestor fan chart on the generated family of 100,000 persons of
// BenchRodzina.h: the deepest fan the program draws (9 generations, asked
// for 10) of a person with full ancestry, as an HTML page and as a PDF.
// The floor is the model build alone (one query per slot); the page and the
// PDF are printed against it. Goal: under 0.5 s each.
#include "bench/BenchRodzina.h"
#include "core/KroDb.h"
#include "outputs/KroFanExport.h"

#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QTemporaryDir>

#include <cstdio>
#include <map>
#include <string>

namespace {

DuzaRodzina::TRodzinaStuTysiecy& Rodzina()
{
    static DuzaRodzina::TRodzinaStuTysiecy r;
    return r;
}

constexpr qint64 kKorzen = 99999;

TOpcjeWachlarza Opcje(bool utajnij)
{
    TOpcjeWachlarza o = DomyslneOpcjeWachlarza();
    o.Pokolen = 10;
    o.Utajnij = utajnij;
    return o;
}

struct TOtwarta {
    TKroDb db;
    QTemporaryDir katalog;
    TOtwarta() { db.Otworz(Rodzina().plik); }
};

void BM_ModelWachlarza(benchmark::State& stan)
{
    TOtwarta r;
    TKroFanExport f(&r.db);
    for (auto _ : stan)
        benchmark::DoNotOptimize(f.Zbuduj(kKorzen, Opcje(stan.range(0) != 0)));
    stan.counters["osob"] = f.Znalezionych();
}

void BM_WachlarzHtml(benchmark::State& stan)
{
    TOtwarta r;
    const QString plik = r.katalog.filePath(QStringLiteral("wachlarz.html"));
    for (auto _ : stan) {
        TKroFanExport f(&r.db);
        f.Zbuduj(kKorzen, Opcje(false));
        benchmark::DoNotOptimize(f.ZapiszHtml(plik));
    }
}

void BM_WachlarzPdf(benchmark::State& stan)
{
    TOtwarta r;
    const QString plik = r.katalog.filePath(QStringLiteral("wachlarz.pdf"));
    for (auto _ : stan) {
        TKroFanExport f(&r.db);
        f.Zbuduj(kKorzen, Opcje(false));
        benchmark::DoNotOptimize(f.ZapiszPdf(plik, 297));
    }
}

// Argument 1: living persons hidden, each asked from the life-status view.
BENCHMARK(BM_ModelWachlarza)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_WachlarzHtml)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_WachlarzPdf)->Unit(benchmark::kMillisecond)->MinTime(1.0);

// Keeps the times to print each output against the model build.
class TRaport : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& przebiegi) override
    {
        for (const Run& r : przebiegi) {
            std::string nazwa = r.benchmark_name();
            const auto min = nazwa.find("/min_time:");
            if (min != std::string::npos)
                nazwa.erase(min);
            czasy_[nazwa] = r.GetAdjustedRealTime();
        }
        ConsoleReporter::ReportRuns(przebiegi);
    }
    void Stosunki() const
    {
        const auto podloga = czasy_.find("BM_ModelWachlarza/0");
        if (podloga == czasy_.end() || podloga->second <= 0)
            return;
        for (const char* n : {"BM_ModelWachlarza/1", "BM_WachlarzHtml", "BM_WachlarzPdf"}) {
            const auto c = czasy_.find(n);
            if (c != czasy_.end())
                std::printf("%-22s %8.2f ms = %5.2f x the model build (%.2f ms)\n", n, c->second,
                    c->second / podloga->second, podloga->second);
        }
    }

private:
    std::map<std::string, double> czasy_;
};

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    Rodzina();
    TRaport raport;
    benchmark::RunSpecifiedBenchmarks(&raport);
    raport.Stosunki();
    benchmark::Shutdown();
    return 0;
}
