// The person-by-person import window on a GEDCOM file of 100,000 persons
// (the generated family of BenchRodzina.h exported) against that family,
// driven headless (offscreen unless QT_QPA_PLATFORM says otherwise):
// - opening the window until the first pair is shown (the file read into
//   the scratch database, the list of its persons, the search among the 25
//   heaviest candidates). Goal: under 2 s. Floor: reading the same file into
//   a scratch database alone, which the opening cannot skip; the counters
//   also give the opening without that read ("bez_wczytania_ms");
// - "Wybierz kolejną osobę" until the next pair with its rows is shown.
//   Goal: under 0.1 s. Floor: the anchor search and the field rows of the
//   same candidate through the logic, without the window.
// The transfer of one person with 20 facts is kro_bench_importapply's.
#include "app/KroProgram.h"
#include "bench/BenchPodloga.h"
#include "bench/BenchRodzina.h"
#include "core/KroDb.h"
#include "gedcom/KroGedExport.h"
#include "imports/KroImportFields.h"
#include "imports/KroImportOsobyForm.h"
#include "imports/KroImportScratch.h"
#include "imports/KroKolejkaImportu.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <memory>
#include <vector>

namespace {

struct TSrodowisko {
    DuzaRodzina::TRodzinaStuTysiecy rodzina;
    QTemporaryDir katalog;
    TKroDb db;
    QString ged;
    QString schemat = SciezkaProgramu(QStringLiteral("db/schema.sql"));
    QString temp;
    TSrodowisko()
    {
        db.Otworz(rodzina.plik);
        temp = katalog.path() + QStringLiteral("/temp");
        ged = katalog.path() + QStringLiteral("/rodzina.ged");
        TOpcjeEksportu o = DomyslneOpcjeEksportu();
        TGedExporter e(db, o);
        e.Chwila = QDateTime(QDate(2026, 12, 27), QTime(12, 0));
        e.Eksportuj(ged);
    }
};

TSrodowisko& Srodowisko()
{
    static TSrodowisko s;
    return s;
}

std::unique_ptr<TFormImportOsoby> Otworz(TSrodowisko& s)
{
    auto f = std::make_unique<TFormImportOsoby>(s.db, s.ged, s.temp, s.schemat);
    f->show();
    if (!QTest::qWaitFor([&] { return f->Otwarte(); }, 600000))
        std::fprintf(stderr, "the window did not open\n");
    return f;
}

void BM_OtwarcieOkna(benchmark::State& stan)
{
    TSrodowisko& s = Srodowisko();
    bool para = true;
    // The windows go after the run: closing one is not part of opening it.
    std::vector<std::unique_ptr<TFormImportOsoby>> okna;
    ZPodloga(
        stan,
        [&] {
            okna.push_back(Otworz(s));
            para = para && okna.back()->Gotowe() && !okna.back()->Bloki().isEmpty();
            okna.back()->hide();
        },
        [&] {
            TBrudnopisImportu b(s.schemat, s.temp);
            b.WczytajGedcom(s.ged);
        });
    stan.counters["bez_wczytania_ms"] = stan.counters["ms"] - stan.counters["podloga_ms"];
    stan.counters["para"] = para ? 1 : 0;
}

void BM_KolejnaPara(benchmark::State& stan)
{
    TSrodowisko& s = Srodowisko();
    auto f = Otworz(s);
    TKroDb& brudnopis = *f->Brudnopis();
    bool zmiana = true;
    ZPodloga(
        stan,
        [&] {
            const qint64 przed = f->Bloki().value(0).OsobaPliku;
            f->BtnKolejna->click();
            zmiana = zmiana && f->Bloki().value(0).OsobaPliku != przed;
        },
        [&] {
            // The same work for the pair now shown, without the window.
            const qint64 osoba = f->Bloki().value(0).OsobaPliku;
            const TZaczepienie z = ZnajdzZaczepienie(s.db, brudnopis, osoba);
            benchmark::DoNotOptimize(PolaImportu(s.db, brudnopis, z.OsobaId, osoba));
        });
    stan.counters["nowa_para"] = zmiana ? 1 : 0;
    stan.counters["kandydat"] = f->IndeksKandydata();
    f->hide();
}

} // namespace

BENCHMARK(BM_OtwarcieOkna)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_KolejnaPara)->Unit(benchmark::kMillisecond)->Iterations(20)->UseRealTime();

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
