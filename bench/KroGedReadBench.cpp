// Reading a 100 MB UTF-8 GEDCOM file into a TGedFile, beside a baseline that
// only reads the file's lines into memory. Reports MB/s and the peak memory
// each one needed (the high-water mark of the resident set, reset before
// every run).
#include "gedcom/KroGedRead.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QFile>
#include <QList>
#include <QTemporaryDir>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <malloc.h>
#include <string>

namespace {

constexpr int kOsob = 400000;

const char* kImiona[] = {"Jan", "Józef", "Anna", "Maria", "Stanisław", "Zofia", "Władysław", "Jadwiga"};
const char* kNazwiska[]
    = {"Kowalski", "Nowak", "Wiśniewski", "Wójcik", "Kamiński", "Lewandowski", "Zieliński", "Szymański"};
const char* kMiejsca[] = {"Kraków, małopolskie, Polska", "Warszawa, mazowieckie, Polska", "Łódź, łódzkie, Polska",
    "Poznań, wielkopolskie, Polska"};
const char* kMiesiace[] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN", "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};

// About 100 MB: 400,000 individuals with names, birth, death, a note and
// family links, and their families.
struct TPlik {
    QTemporaryDir katalog;
    QString sciezka = katalog.path() + QStringLiteral("/duzy.ged");
    qint64 rozmiar = 0;
    TPlik()
    {
        std::string s;
        s.reserve(110u << 20);
        s += "\xEF\xBB\xBF"
             "0 HEAD\n1 SOUR KRONIKARIUM\n2 NAME Kronikarium\n1 GEDC\n2 VERS 5.5.1\n1 CHAR UTF-8\n";
        char b[512];
        for (int i = 1; i <= kOsob; ++i) {
            const char* imie = kImiona[i % 8];
            const char* nazwisko = kNazwiska[(i / 8) % 8];
            std::snprintf(b, sizeof b,
                "0 @I%d@ INDI\n1 NAME %s /%s/\n1 SEX %c\n1 BIRT\n2 DATE %d %s %d\n2 PLAC %s\n"
                "1 DEAT\n2 DATE %d %s %d\n1 NOTE Osoba %d z rodu %s, zapisana w księdze parafii\n"
                "2 CONT po raz drugi @@ w aktach.\n1 FAMC @F%d@\n",
                i, imie, nazwisko, i % 2 ? 'M' : 'F', 1 + i % 28, kMiesiace[i % 12], 1800 + i % 150, kMiejsca[i % 4],
                1 + i % 27, kMiesiace[(i + 5) % 12], 1860 + i % 150, i, nazwisko, 1 + i / 3);
            s += b;
        }
        for (int f = 1; f <= kOsob / 3; ++f) {
            std::snprintf(b, sizeof b, "0 @F%d@ FAM\n1 HUSB @I%d@\n1 WIFE @I%d@\n1 MARR\n2 DATE %d\n", f, 3 * f - 2,
                3 * f - 1, 1820 + f % 150);
            s += b;
        }
        s += "0 TRLR\n";
        std::ofstream(sciezka.toStdString(), std::ios::binary).write(s.data(), std::streamsize(s.size()));
        rozmiar = qint64(s.size());
    }
};

TPlik& Plik()
{
    static TPlik p;
    return p;
}

// Resident set in kB from /proc/self/status ("VmRSS" or "VmHWM").
long Pamiec(const char* pole)
{
    std::FILE* f = std::fopen("/proc/self/status", "r");
    if (!f)
        return 0;
    char linia[256];
    long kb = 0;
    const std::size_t n = std::strlen(pole);
    while (std::fgets(linia, sizeof linia, f))
        if (std::strncmp(linia, pole, n) == 0 && linia[n] == ':')
            kb = std::atol(linia + n + 1);
    std::fclose(f);
    return kb;
}

// Resets the high-water mark of the resident set.
void ZerujSzczyt()
{
    if (std::FILE* f = std::fopen("/proc/self/clear_refs", "w")) {
        std::fputs("5", f);
        std::fclose(f);
    }
}

template <typename F> void Mierz(benchmark::State& stan, F&& praca)
{
    const qint64 rozmiar = Plik().rozmiar;
    double szczytMb = 0;
    for (auto _ : stan) {
        stan.PauseTiming();
        malloc_trim(0); // memory freed by earlier runs must not hide this run's needs
        ZerujSzczyt();
        const long przed = Pamiec("VmRSS");
        stan.ResumeTiming();
        praca();
        stan.PauseTiming();
        szczytMb = std::max(szczytMb, double(Pamiec("VmHWM") - przed) / 1024.0);
        stan.ResumeTiming();
    }
    stan.SetBytesProcessed(stan.iterations() * rozmiar);
    stan.counters["file_MB"] = double(rozmiar) / (1 << 20);
    stan.counters["peak_MB"] = szczytMb;
    stan.counters["peak/file"] = szczytMb / (double(rozmiar) / (1 << 20));
}

// Baseline: the file's lines read into a list in memory.
void BM_WierszeDoPamieci(benchmark::State& stan)
{
    Mierz(stan, [] {
        QFile f(Plik().sciezka);
        f.open(QIODevice::ReadOnly);
        QList<QByteArray> wiersze;
        while (!f.atEnd())
            wiersze.append(f.readLine());
        benchmark::DoNotOptimize(wiersze.size());
    });
}

void BM_WczytajGed(benchmark::State& stan)
{
    Mierz(stan, [] {
        TGedFile g;
        g.Wczytaj(Plik().sciezka);
        benchmark::DoNotOptimize(g.Korzen()->Podwezly().Liczba());
    });
}

// The whole file in memory only, for scale.
void BM_CalyPlikDoPamieci(benchmark::State& stan)
{
    Mierz(stan, [] {
        QFile f(Plik().sciezka);
        f.open(QIODevice::ReadOnly);
        const QByteArray b = f.readAll();
        benchmark::DoNotOptimize(b.size());
    });
}

} // namespace

BENCHMARK(BM_CalyPlikDoPamieci)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_WierszeDoPamieci)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_WczytajGed)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    Plik();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
