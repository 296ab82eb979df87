// The tree outputs on the generated family of 100,000 persons of
// BenchRodzina.h: a descendant tree of about 10,000 rows built and written
// as the HTML page, and built and written as the PDF. The floor, measured in
// the same run, reads the same persons with their names and life dates in
// one recursive statement; each benchmark reports its floor and the ratio.
#include "bench/BenchRodzina.h"
#include "core/KroDb.h"
#include "outputs/KroHtmlExport.h"
#include "outputs/KroPdfExport.h"
#include "persons/KroFormyOsoby.h"

#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <cstdio>

namespace {

constexpr int kWierszy = 10000;

DuzaRodzina::TRodzinaStuTysiecy& Rodzina()
{
    static DuzaRodzina::TRodzinaStuTysiecy r;
    return r;
}

// The root and the depth limit whose descendant tree first reaches 10,000
// rows: the generated family branches fast, so the limit stays low.
struct TWybor {
    qint64 Korzen = 1;
    int Glebokosc = 1;
    int Wierszy = 0;
};

struct TOtwarta {
    TKroDb db;
    TWybor wybor;
    QTemporaryDir katalog;
    TOtwarta()
    {
        db.Otworz(Rodzina().plik);
        TKroHtmlExport e(db);
        for (int g = 1; g <= 40; ++g) {
            e.MaksGlebokosc = g;
            e.ZbudujDrzewo(wybor.Korzen, false);
            wybor.Glebokosc = g;
            wybor.Wierszy = int(e.WierszeDrzewa().size());
            if (wybor.Wierszy >= kWierszy)
                break;
        }
    }
};

TOtwarta& Otwarta()
{
    static TOtwarta o;
    return o;
}

// The floor: the same descendants to the same depth, with each person's
// display name and birth and death years, in one statement.
int Podloga(TKroDb& db, const TWybor& w)
{
    const QString sql
        = QStringLiteral("WITH RECURSIVE d(id, poziom) AS (SELECT ?, 0 UNION ALL "
                         "SELECT cl.person_id, d.poziom + 1 FROM d JOIN union_partner up ON up.person_id = d.id "
                         "JOIN child_link cl ON cl.union_id = up.union_id WHERE d.poziom < ?) "
                         "SELECT d.id, n.given1, n.surname, n.maiden, "
                         "(SELECT e.date_y FROM v_fakt e WHERE e.person_id = d.id AND e.event_type = 'birth'), "
                         "(SELECT e.date_y FROM v_fakt e WHERE e.person_id = d.id AND e.event_type = 'death') "
                         "FROM d LEFT JOIN person_name n ON n.id = ")
        + SqlNazwyDoPokazania(QStringLiteral("d.id"));
    int znakow = 0;
    auto r = db.Wiersze(sql, {ParamLiczba(w.Korzen), ParamLiczba(w.Glebokosc)});
    for (; !r->KoniecWierszy; r->Dalej())
        znakow += int(r->PoleNr(1).JakoTekst().size() + r->PoleNr(2).JakoTekst().size()
            + r->PoleNr(3).JakoTekst().size() + r->PoleNr(4).JakoTekst().size() + r->PoleNr(5).JakoTekst().size());
    return znakow;
}

// Seconds of the floor, the fastest of three runs.
double CzasPodlogi()
{
    static double czas = [] {
        double najlepszy = 1e9;
        for (int i = 0; i < 3; ++i) {
            QElapsedTimer t;
            t.start();
            benchmark::DoNotOptimize(Podloga(Otwarta().db, Otwarta().wybor));
            najlepszy = std::min(najlepszy, t.nsecsElapsed() / 1e9);
        }
        return najlepszy;
    }();
    return czas;
}

void Raport(benchmark::State& stan, double sekund, int iteracji)
{
    const double naIteracje = sekund / std::max(1, iteracji);
    stan.counters["wierszy"] = Otwarta().wybor.Wierszy;
    stan.counters["glebokosc"] = Otwarta().wybor.Glebokosc;
    stan.counters["podloga_ms"] = CzasPodlogi() * 1000;
    stan.counters["stosunek"] = naIteracje / CzasPodlogi();
}

void BM_PodlogaOdczytWierszy(benchmark::State& stan)
{
    TOtwarta& o = Otwarta();
    for (auto _ : stan)
        benchmark::DoNotOptimize(Podloga(o.db, o.wybor));
    stan.counters["wierszy"] = o.wybor.Wierszy;
}

void BM_DrzewoHtml(benchmark::State& stan)
{
    TOtwarta& o = Otwarta();
    const QString plik = o.katalog.filePath(QStringLiteral("drzewo.html"));
    double sekund = 0;
    int iteracji = 0;
    for (auto _ : stan) {
        QElapsedTimer t;
        t.start();
        TKroHtmlExport e(o.db);
        e.MaksGlebokosc = o.wybor.Glebokosc;
        benchmark::DoNotOptimize(e.ZapiszDrzewoHtml(o.wybor.Korzen, false, plik));
        sekund += t.nsecsElapsed() / 1e9;
        ++iteracji;
    }
    Raport(stan, sekund, iteracji);
    // The page kept for a look in the browser (its opening time is measured
    // there, beside an empty page).
    const QString kopia = qEnvironmentVariable("KRO_BENCH_WYNIK_HTML");
    if (!kopia.isEmpty()) {
        QFile::remove(kopia);
        QFile::copy(plik, kopia);
    }
}

void BM_DrzewoPdf(benchmark::State& stan)
{
    TOtwarta& o = Otwarta();
    const QString plik = o.katalog.filePath(QStringLiteral("drzewo.pdf"));
    double sekund = 0;
    int iteracji = 0;
    for (auto _ : stan) {
        QElapsedTimer t;
        t.start();
        TKroHtmlExport e(o.db);
        e.MaksGlebokosc = o.wybor.Glebokosc;
        e.ZbudujDrzewo(o.wybor.Korzen, false);
        TKroPdfExport p(e.WierszeDrzewa());
        p.Tytul = e.DomyslnyTytul(o.wybor.Korzen);
        p.Podtytul = e.DomyslnyPodtytul(o.wybor.Korzen, false);
        benchmark::DoNotOptimize(p.Zapisz(plik, DomyslnyUkladPdf()));
        sekund += t.nsecsElapsed() / 1e9;
        ++iteracji;
    }
    Raport(stan, sekund, iteracji);
}

// The PDF alone, from rows already built: measuring, planning, drawing.
void BM_PdfZWierszy(benchmark::State& stan)
{
    TOtwarta& o = Otwarta();
    TKroHtmlExport e(o.db);
    e.MaksGlebokosc = o.wybor.Glebokosc;
    e.ZbudujDrzewo(o.wybor.Korzen, false);
    const TModelDrzewa wiersze = e.WierszeDrzewa();
    const QString plik = o.katalog.filePath(QStringLiteral("wiersze.pdf"));
    for (auto _ : stan) {
        TKroPdfExport p(wiersze);
        benchmark::DoNotOptimize(p.Zapisz(plik, DomyslnyUkladPdf()));
    }
    stan.counters["wierszy"] = double(wiersze.size());
}

} // namespace

BENCHMARK(BM_PodlogaOdczytWierszy)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrzewoHtml)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrzewoPdf)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PdfZWierszy)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv); // fonts
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
