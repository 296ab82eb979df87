// The transfer of one file person with 20 facts (birth, death and 18
// residences with dates and places, besides the names and sex) into the
// generated family of 100,000 persons of BenchRodzina.h, as the
// person-by-person import does it: the field rows built against the family
// (the person is new to it), every row ticked, and the rows written in one
// block inside one journal import batch. Goal: under 50 ms. The floor,
// measured in the same run, writes the same person and 20 events straight
// through the store in one block inside one import batch; the benchmark
// reports it and the ratio.
#include "bench/BenchRodzina.h"
#include "core/KroDb.h"
#include "core/KroStore.h"
#include "core/KroUndo.h"
#include "imports/KroImportApply.h"
#include "imports/KroImportFields.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

namespace {

constexpr int kFaktow = 20;

struct TOtwarta {
    DuzaRodzina::TRodzinaStuTysiecy rodzina;
    QTemporaryDir katalog;
    TKroDb db;
    TKroDb brudnopis;
    qint64 osoba = 0;
    TOtwarta()
    {
        db.Otworz(rodzina.plik);
        ZalozRodzineBench(brudnopis, katalog.path() + QStringLiteral("/brudnopis.db"));
        WBloku(brudnopis, [&] {
            TOsobaEdycja o;
            o.Imie1 = QStringLiteral("Bonifacy");
            o.Nazwisko = QStringLiteral("Przybylski");
            o.Plec = QStringLiteral("M");
            osoba = ZapiszOsobe(brudnopis, o);
            for (int i = 0; i < kFaktow; ++i) {
                TZdarzenieEdycja z;
                z.Typ = i == 0 ? QStringLiteral("birth") : i == 1 ? QStringLiteral("death") : QStringLiteral("residence");
                z.Data.Rok = 1850 + i;
                z.Data.Kwalifikator = gdqExact;
                z.Miejsce = QStringLiteral("Miejscowość %1").arg(i);
                ZapiszZdarzenieOsoby(brudnopis, osoba, z);
            }
        });
    }
};

TOtwarta& Otwarta()
{
    static TOtwarta o;
    return o;
}

double& CzasPodlogi()
{
    static double s = 0;
    return s;
}

void BM_PodlogaZapisOsoby(benchmark::State& stan)
{
    TOtwarta& o = Otwarta();
    double sekund = 0;
    int iteracji = 0;
    for (auto _ : stan) {
        QElapsedTimer t;
        t.start();
        TPartiaImportu partia(o.db, riOsoba, QStringLiteral("podłoga"), QString());
        WBloku(o.db, [&] {
            TOsobaEdycja os;
            WczytajOsobe(os, o.brudnopis, o.osoba);
            os.Id = 0;
            const qint64 id = ZapiszOsobe(o.db, os);
            TZdarzeniaEdycja lista;
            ZdarzeniaOsobyDoEdycji(lista, o.brudnopis, o.osoba);
            for (auto z : lista) {
                z.Id = 0;
                ZapiszZdarzenieOsoby(o.db, id, z);
            }
        });
        partia.Zakoncz(QStringLiteral("podłoga"));
        sekund += t.nsecsElapsed() / 1e9;
        ++iteracji;
    }
    CzasPodlogi() = sekund / std::max(1, iteracji);
    stan.counters["faktow"] = kFaktow;
}

void BM_PrzeniesienieOsoby(benchmark::State& stan)
{
    TOtwarta& o = Otwarta();
    double sekund = 0;
    int iteracji = 0;
    qint32 nowych = 0;
    for (auto _ : stan) {
        QElapsedTimer t;
        t.start();
        TBlokiImportu bloki {{o.osoba, 0, PolaImportu(o.db, o.brudnopis, 0, o.osoba)}};
        for (auto& p : bloki[0].Pola)
            p.Zaznaczone = p.Stan != 0;
        nowych += ZastosujBloki(o.db, o.brudnopis, bloki, QStringLiteral("plik.ged"), nullptr).NoweOsoby;
        sekund += t.nsecsElapsed() / 1e9;
        ++iteracji;
    }
    const double naIteracje = sekund / std::max(1, iteracji);
    stan.counters["ms"] = naIteracje * 1000;
    stan.counters["podloga_ms"] = CzasPodlogi() * 1000;
    stan.counters["stosunek"] = CzasPodlogi() > 0 ? naIteracje / CzasPodlogi() : 0;
    stan.counters["nowe_osoby"] = nowych;
}

} // namespace

BENCHMARK(BM_PodlogaZapisOsoby)->Unit(benchmark::kMillisecond)->Iterations(20)->UseRealTime();
BENCHMARK(BM_PrzeniesienieOsoby)->Unit(benchmark::kMillisecond)->Iterations(20)->UseRealTime();

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
