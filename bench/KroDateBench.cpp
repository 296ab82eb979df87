// Reading GEDCOM date texts: a million texts of mixed forms per run,
// reported as dates per second.
#include "core/KroDate.h"

#include <benchmark/benchmark.h>

#include <QString>

#include <vector>

namespace {

constexpr int kDat = 1000000;

const char* const kMiesiace[12] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN", "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};

// Mixed forms as they occur in files: full dates, months, years, qualifiers,
// ranges, calendars, lower case, and some that are not understood.
std::vector<QString> Teksty()
{
    std::vector<QString> t;
    t.reserve(kDat);
    for (int i = 0; i < kDat; ++i) {
        // Days stop at 28, so the day exists in every month. The remainders give the same input on
        // every run: i = 17 yields 1617, JUN and 18, and its case 1 writes "18 JUN 1617". The
        // whole pattern repeats after 8,400 texts.
        const int rok = 1600 + i % 400, mies = i % 12, dzien = 1 + i % 28;
        const QString m = QLatin1String(kMiesiace[mies]);
        // The case numbers set the weights: of a million texts 250,000 are plain full dates,
        // 125,000 bare years and 62,500 each of the other ten forms.
        switch (i % 16) {
        case 0:
        case 1:
        case 2:
        case 3:
            t.push_back(QStringLiteral("%1 %2 %3").arg(dzien).arg(m).arg(rok));
            break;
        case 4:
        case 5:
            t.push_back(QString::number(rok));
            break;
        case 6:
            t.push_back(QStringLiteral("%1 %2").arg(m).arg(rok));
            break;
        case 7:
            t.push_back(QStringLiteral("ABT %1").arg(rok));
            break;
        case 8:
            t.push_back(QStringLiteral("BEF %1 %2 %3").arg(dzien).arg(m).arg(rok));
            break;
        case 9:
            t.push_back(QStringLiteral("BET %1 AND %2").arg(rok).arg(rok + 5));
            break;
        case 10:
            t.push_back(QStringLiteral("FROM %1 %2 TO %3").arg(m).arg(rok).arg(rok + 3));
            break;
        case 11:
            t.push_back(QStringLiteral("@#DJULIAN@ %1 %2 %3").arg(dzien).arg(m).arg(rok));
            break;
        case 12:
            t.push_back(QStringLiteral("abt %1 %2 %3").arg(dzien).arg(m.toLower()).arg(rok));
            break;
        case 13:
            t.push_back(QStringLiteral("EST %1").arg(rok));
            break;
        case 14:
            t.push_back(QStringLiteral("INT %1 (about then)").arg(rok));
            break;
        default:
            t.push_back(QStringLiteral("HEBREW %1").arg(rok + 4000));
            break;
        }
    }
    return t;
}

void BM_CzytajDateGedcom(benchmark::State& stan)
{
    // Static because the library may call the function several times while it settles the number
    // of iterations; the texts are made once, outside the timed loop.
    static const std::vector<QString> teksty = Teksty();
    // One TKroDate takes the results in turn, so no construction per text is timed.
    TKroDate d;
    for (auto _ : stan) {
        int64_t suma = 0;
        for (const QString& t : teksty) {
            CzytajDateGedcom(t, d);
            suma += d.Rok;
        }
        benchmark::DoNotOptimize(suma);
    }
    stan.SetItemsProcessed(stan.iterations() * int64_t(teksty.size()));
}
BENCHMARK(BM_CzytajDateGedcom)->Unit(benchmark::kMillisecond);

// The way back, from a TKroDate to text. The texts are parsed before the timed loop, so only
// DataGedcom and the strings it returns are measured.
void BM_DataGedcom(benchmark::State& stan)
{
    static const std::vector<QString> teksty = Teksty();
    std::vector<TKroDate> daty(teksty.size());
    for (size_t i = 0; i < teksty.size(); ++i)
        CzytajDateGedcom(teksty[i], daty[i]);
    for (auto _ : stan) {
        // Adding up the lengths and handing the sum to DoNotOptimize keeps the calls from being
        // dropped as unused.
        int64_t suma = 0;
        for (const TKroDate& d : daty)
            suma += DataGedcom(d, false).size();
        benchmark::DoNotOptimize(suma);
    }
    stan.SetItemsProcessed(stan.iterations() * int64_t(daty.size()));
}
BENCHMARK(BM_DataGedcom)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
