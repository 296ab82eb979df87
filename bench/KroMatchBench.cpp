// Finding candidates for the persons of a GEDCOM file of 10,000 individuals
// in the generated family of 100,000 persons of BenchRodzina.h, as the check
// of a file against the family does it: the family read once into the
// candidate index, then the best candidate of every file person. The file
// is written from every tenth person of the family (names, sex, birth
// dates, the couples as families), so most file persons have a counterpart.
// The floor, measured in the same run, reads the family into the index
// (the features of every person and their keys) without comparing anyone;
// the benchmark reports it and the ratio.
#include "bench/BenchRodzina.h"
#include "core/KroDb.h"
#include "imports/KroImportBuf.h"
#include "imports/KroMatch.h"
#include "persons/KroImiona.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

namespace {

constexpr int kOsobWPliku = 10000;

DuzaRodzina::TRodzinaStuTysiecy& Rodzina()
{
    static DuzaRodzina::TRodzinaStuTysiecy r;
    return r;
}

struct TOtwarta {
    TKroDb db;
    QTemporaryDir katalog;
    TBuforImportu bufor;
    double CzasBufora = 0;
    TOtwarta()
    {
        db.Otworz(Rodzina().plik);
        WczytajSlownikImion(&db);
        // Every tenth person of the family as an individual of the file.
        QVector<qint64> ids;
        for (int i = 1; i <= kOsobWPliku; ++i)
            ids.append(qint64(i) * (Rodzina().Osob / kOsobWPliku));
        const TCechyOsobLista cechy = CechyWieluOsob(db, ids);
        QByteArray ged = "0 HEAD\n1 SOUR BENCH\n1 CHAR UTF-8\n1 GEDC\n2 VERS 5.5.1\n";
        for (const TCechyOsoby& c : cechy) {
            ged += "0 @I" + QByteArray::number(c.Id) + "@ INDI\n1 NAME " + c.Imie1.toUtf8() + " /" + c.Nazwisko.toUtf8()
                + "/\n1 SEX " + c.Plec.toUtf8() + '\n';
            if (c.Urodzenie.Rok > 0)
                ged += "1 BIRT\n2 DATE " + QByteArray::number(c.Urodzenie.Rok) + '\n';
        }
        for (int i = 0; i + 1 < cechy.size(); i += 2)
            ged += "0 @F" + QByteArray::number(i) + "@ FAM\n1 HUSB @I" + QByteArray::number(cechy.at(i).Id)
                + "@\n1 WIFE @I" + QByteArray::number(cechy.at(i + 1).Id) + "@\n";
        ged += "0 TRLR\n";
        const QString plik = katalog.filePath(QStringLiteral("plik.ged"));
        QFile f(plik);
        if (!f.open(QIODevice::WriteOnly) || f.write(ged) != ged.size())
            qFatal("cannot write the file");
        f.close();
        QElapsedTimer t;
        t.start();
        bufor.WczytajPlik(plik);
        CzasBufora = t.nsecsElapsed() / 1e9;
    }
};

TOtwarta& Otwarta()
{
    static TOtwarta o;
    return o;
}

// Seconds of the floor: the family read into the index, the fastest of two.
double CzasPodlogi()
{
    static double czas = [] {
        double najlepszy = 1e9;
        for (int i = 0; i < 2; ++i) {
            QElapsedTimer t;
            t.start();
            TIndeksKandydatow indeks(Otwarta().db);
            benchmark::DoNotOptimize(indeks.LiczbaOsob());
            najlepszy = std::min(najlepszy, t.nsecsElapsed() / 1e9);
        }
        return najlepszy;
    }();
    return czas;
}

void BM_PodlogaOdczytRodziny(benchmark::State& stan)
{
    for (auto _ : stan) {
        TIndeksKandydatow indeks(Otwarta().db);
        benchmark::DoNotOptimize(indeks.LiczbaOsob());
    }
    stan.counters["osob_rodziny"] = Rodzina().Osob;
}

void BM_KandydaciPliku(benchmark::State& stan)
{
    TOtwarta& o = Otwarta();
    double sekund = 0;
    int iteracji = 0;
    qint64 ocenionych = 0, taSama = 0, doObejrzenia = 0;
    for (auto _ : stan) {
        QElapsedTimer t;
        t.start();
        TIndeksKandydatow indeks(o.db);
        ocenionych = taSama = doObejrzenia = 0;
        for (const TOsobaZPliku& osoba : std::as_const(o.bufor.Osoby)) {
            const TDopasowania d = indeks.ZnajdzKandydatow(osoba, 1);
            if (d.isEmpty() || d.first().Weto)
                continue;
            ++ocenionych;
            if (d.first().Punkty >= kPunktyTaSama)
                ++taSama;
            else if (d.first().Punkty >= kPunktyDoObejrzenia)
                ++doObejrzenia;
        }
        sekund += t.nsecsElapsed() / 1e9;
        ++iteracji;
    }
    const double naIteracje = sekund / std::max(1, iteracji);
    stan.counters["osob_pliku"] = o.bufor.Liczba();
    stan.counters["z_kandydatem"] = double(ocenionych);
    stan.counters["ta_sama"] = double(taSama);
    stan.counters["do_obejrzenia"] = double(doObejrzenia);
    stan.counters["bufor_s"] = o.CzasBufora;
    stan.counters["podloga_s"] = CzasPodlogi();
    stan.counters["stosunek"] = naIteracje / CzasPodlogi();
}

} // namespace

BENCHMARK(BM_PodlogaOdczytRodziny)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_KandydaciPliku)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
