// The research plan report of 2,000 tasks over 50 research places (about
// 60 pages) written as a PDF, against building its rows alone; and the full
// biography of a person with 200 facts, against reading those facts. Each
// pair is timed in the same iteration and the ratio printed as a counter.
#include "analysis/KroPlanReport.h"
#include "bench/BenchRodzina.h"
#include "core/KroPlans.h"
#include "core/KroQuery.h"
#include "outputs/KroRaportPdf.h"
#include "persons/KroBio.h"

#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

// Two benchmarks share one family database, filled on first use in a temporary directory and kept
// until the process ends. One builds the rows of the plan report and passes those same rows to the
// PDF writer; the other reads a person's events and attributes, then asks for the whole biography.
// Each stage is timed separately inside the loop, and the sums become averages and a ratio. Both
// reach the data through the accessor, which fills the tables and sets the person's id before
// handing the object out.
struct TRodzinaPlanow {
    QTemporaryDir katalog;
    TKroDb db;
    qint64 osoba = 0;
};

TRodzinaPlanow& Rodzina()
{
    static TRodzinaPlanow r;
    static bool gotowa = false;
    // The static object starts out empty, so this flag lets the filling run once, on whichever
    // benchmark calls first.
    if (gotowa)
        return r;
    gotowa = true;
    UstawKatalogProgramu(QStringLiteral(KRO_ZRODLA "/data"));
    ZalozRodzineBench(r.db, r.katalog.filePath(QStringLiteral("plany.kro")));
    WBloku(r.db, [&] {
        QVector<qint64> miejsca;
        for (int i = 0; i < 50; ++i) {
            TMiejsceInfo m;
            m.Nazwa = QStringLiteral("Archiwum Państwowe nr %1").arg(i);
            m.Adres = QStringLiteral("ul. Długa %1, Kraków").arg(i);
            m.Kontakt = QStringLiteral("tel. 12 000 %1").arg(i);
            miejsca << ZapiszMiejscePoszukiwan(r.db, m);
        }
        for (int i = 0; i < 2000; ++i) {
            TPlanInfo p;
            p.Tytul = QStringLiteral("Akt chrztu nr %1 w księdze urodzeń").arg(i);
            p.Tresc = QStringLiteral("Sprawdzić imiona rodziców, chrzestnych i miejsce zamieszkania.");
            // Task i goes to place i % 50, so each place gets 40 tasks; task 73 goes to
            // miejsca.at(23).
            p.MiejsceId = miejsca.at(i % 50);
            // As 3 does not divide 50, each place gets all three priorities: tasks 0, 50 and 100
            // of the first place have 0, 2 and 1.
            p.Priorytet = i % 3;
            ZapiszPlan(r.db, p);
        }
        r.db.WykonajZ(QStringLiteral("INSERT INTO person(uuid, sex) VALUES ('bio-1', 'M')"), {});
        // Read before the inserts below, which bind it as person_id.
        r.osoba = r.db.OstatniId();
        r.db.WykonajZ(QStringLiteral("INSERT INTO person_name(person_id, given1, surname, is_primary) "
                                     "VALUES (?, 'Jan', 'Kowalski', 1)"),
            {ParamLiczba(r.osoba)});
        // Birth, baptism and death, and 197 attributes (occupations,
        // residences, schools, titles): 200 facts the biography tells.
        const char* zdarzenia[] = {"birth", "baptism", "death"};
        // The years come out as 1850 for the birth, 1880 for the baptism and 1910 for the death.
        for (int i = 0; i < 3; ++i)
            r.db.WykonajZ(QStringLiteral("INSERT INTO event(uuid, event_type, scope, person_id, date_y) "
                                         "VALUES (?, ?, 'person', ?, ?)"),
                {ParamTekst(QStringLiteral("ev-%1").arg(i)), ParamTekst(QString::fromLatin1(zdarzenia[i])),
                    ParamLiczba(r.osoba), ParamLiczba(1850 + 30 * i)});
        const char* klucze[] = {"occupation", "residence", "education", "title", "religion"};
        // The five keys take turns; 197 is 39 * 5 + 2, so the first two get 40 rows and the others
        // 39.
        for (int i = 0; i < 197; ++i)
            r.db.WykonajZ(QStringLiteral("INSERT INTO person_attr(person_id, attr_key, attr_value) VALUES (?, ?, ?)"),
                {ParamLiczba(r.osoba), ParamTekst(QString::fromLatin1(klucze[i % 5])),
                    ParamTekst(QStringLiteral("wartość %1").arg(i))});
    });
    return r;
}

void RaportPlanowPdf(benchmark::State& stan)
{
    TRodzinaPlanow& r = Rodzina();
    const QString plik = r.katalog.filePath(QStringLiteral("raport.pdf"));
    double wiersze = 0, pdf = 0;
    int n = 0;
    for (auto _ : stan) {
        QElapsedTimer t;
        t.start();
        const TWierszeRaportu w = ZbudujRaportPlanow(r.db, false);
        wiersze += t.nsecsElapsed() / 1e6;
        t.restart();
        ZapiszRaportPdf(w, plik, QString());
        pdf += t.nsecsElapsed() / 1e6;
        ++n;
        stan.counters["wierszy"] = double(w.size());
    }
    // KRO_BENCH_PDF keeps a copy of the report for a look.
    if (qEnvironmentVariableIsSet("KRO_BENCH_PDF")) {
        // QFile::copy does not overwrite, so an older copy has to go first.
        QFile::remove(qEnvironmentVariable("KRO_BENCH_PDF"));
        QFile::copy(plik, qEnvironmentVariable("KRO_BENCH_PDF"));
    }
    stan.counters["wiersze_ms"] = wiersze / n;
    stan.counters["pdf_ms"] = pdf / n;
    // Total over rows: 20 ms of rows and 180 ms of PDF would give 10. Both are sums over the same
    // passes, so n cancels out.
    stan.counters["calosc_do_wierszy"] = (wiersze + pdf) / wiersze;
}
BENCHMARK(RaportPlanowPdf)->Unit(benchmark::kMillisecond)->Iterations(3);

void BiografiaZ200Faktow(benchmark::State& stan)
{
    TRodzinaPlanow& r = Rodzina();
    double fakty = 0, bio = 0;
    int n = 0;
    for (auto _ : stan) {
        QElapsedTimer t;
        t.start();
        benchmark::DoNotOptimize(ZdarzeniaOsoby(r.db, r.osoba));
        benchmark::DoNotOptimize(AtrybutyOsoby(r.db, r.osoba));
        fakty += t.nsecsElapsed() / 1e6;
        t.restart();
        const QString tekst = BiografiaPelna(r.db, r.osoba);
        bio += t.nsecsElapsed() / 1e6;
        ++n;
        stan.counters["znakow"] = double(tekst.size());
    }
    stan.counters["fakty_ms"] = fakty / n;
    stan.counters["biografia_ms"] = bio / n;
    // Here the biography alone is divided by the reading, unlike the report's ratio, which counts
    // both stages.
    stan.counters["biografia_do_faktow"] = bio / fakty;
}
BENCHMARK(BiografiaZ200Faktow)->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace

int main(int argc, char** argv)
{
    // Qt picks its platform plugin when the application object is constructed, so this must come
    // first; a value already set is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
