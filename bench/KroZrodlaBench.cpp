// The sources windows on the generated family of 100,000 persons of
// BenchRodzina.h with 20,000 sources and 300,000 citations added (a copy of
// the family; the shared file stays as it is), headless: the sources window
// opened until its list is filled, the citations of one source counted and
// listed (the question before its deletion and the citations window of an
// event), and the card's events grid of a person with 50 cited events.
// Each beside its floor, the store query alone, with the ratio printed.
// Goals: under 0.5 s, under 0.1 s and under 20 ms.
#include "app/KroMainForm.h"
#include "app/KroUstawienia.h"
#include "bench/BenchRodzina.h"
#include "core/KroQuery.h"
#include "sources/KroCitationsForm.h"
#include "sources/KroDowod.h"
#include "sources/KroSources.h"
#include "sources/KroSourcesForm.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTreeWidget>

#include <cstdio>
#include <map>
#include <memory>

namespace {

// KRO_BENCH_DZIELNIK=n runs the same on a family n times smaller (a busy machine).
int Dzielnik()
{
    return qMax(1, qEnvironmentVariableIntValue("KRO_BENCH_DZIELNIK"));
}
const int kZrodel = 20000 / Dzielnik();
const int kCytowan = 300000 / Dzielnik();
constexpr qint64 kOsobaKarty = 77;

struct TDane {
    QTemporaryDir katalog;
    QString plik;
    TKroDb db;
    qint64 zdarzenie = 0; // an event with citations, for the citations window
    qint64 zrodlo = 0;
    TDane()
    {
        DuzaRodzina::TRodzinaStuTysiecy& r = Rodzina();
        plik = katalog.path() + QStringLiteral("/Zrodla.db");
        QFile::copy(r.plik, plik);
        db.Otworz(plik);
        sqlite3_exec(db.Uchwyt(), "PRAGMA synchronous = OFF", nullptr, nullptr, nullptr);
        QRandomGenerator los(20261227);
        QVector<qint64> zdarzenia;
        for (auto z = db.Zapytanie(QStringLiteral("SELECT id FROM event ORDER BY id"), {}); !z->KoniecWierszy;
             z->Dalej())
            zdarzenia << z->PoleNr(0).JakoLiczba64();
        QVector<qint64> karty;
        for (auto z = db.Zapytanie(QStringLiteral("SELECT id FROM event WHERE person_id = ?"),
                 {ParamLiczba(kOsobaKarty)});
             !z->KoniecWierszy; z->Dalej())
            karty << z->PoleNr(0).JakoLiczba64();
        // The person of the card gets events enough for 50 cited ones.
        WBloku(db, [&] {
            for (int i = karty.size(); i < 50; ++i) {
                db.WykonajZ(QStringLiteral("INSERT INTO event(uuid, event_type, person_id, date_y) VALUES "
                                           "(?, 'residence', ?, ?)"),
                    {ParamTekst(QStringLiteral("bz%1").arg(i)), ParamLiczba(kOsobaKarty), ParamLiczba(1900 + i)});
                karty << db.OstatniId();
            }
            for (int i = 1; i <= kZrodel; ++i)
                db.WykonajZ(QStringLiteral("INSERT INTO source(id, title, source_type, source_level, call_number, "
                                           "review_note) VALUES (?, ?, 'ksiega metrykalna', ?, ?, ?)"),
                    {ParamLiczba(i), ParamTekst(QStringLiteral("Księga parafii nr %1, rocznik %2").arg(i).arg(1800 + i % 150)),
                        ParamTekst(i % 5 == 0 ? QStringLiteral("dokument") : QStringLiteral("zbior")),
                        ParamTekst(QStringLiteral("AP %1/%2").arg(i % 300).arg(i)),
                        ParamTekst(i % 40 == 0 ? QStringLiteral("sprawdzić") : QString())});
            for (int i = 0; i < kCytowan; ++i) {
                const qint64 cel = i < 50 ? karty.at(i) : zdarzenia.at(los.bounded(int(zdarzenia.size())));
                db.WykonajZ(QStringLiteral("INSERT INTO citation(source_id, target_type, target_id, act_no, page, "
                                           "confidence, transcription) VALUES (?, 'event', ?, ?, ?, ?, ?)"),
                    {ParamLiczba(1 + los.bounded(kZrodel)), ParamLiczba(cel), ParamTekst(QString::number(i % 900)),
                        ParamTekst(QString::number(i % 300)), ParamLiczba(i % 5),
                        ParamTekst(i % 3 == 0 ? QStringLiteral("Działo się...") : QString())});
            }
        });
        db.Wykonaj(QStringLiteral("ANALYZE"));
        zdarzenie = karty.first();
        zrodlo = db.LiczbaZ(QStringLiteral("SELECT source_id FROM citation GROUP BY source_id ORDER BY COUNT(*) DESC "
                                           "LIMIT 1"),
            {});
    }
    static DuzaRodzina::TRodzinaStuTysiecy& Rodzina()
    {
        static DuzaRodzina::TRodzinaStuTysiecy r(DuzaRodzina::kOsob / Dzielnik());
        return r;
    }
};

std::unique_ptr<TDane> gDane;
TDane& Dane()
{
    if (!gDane)
        gDane = std::make_unique<TDane>();
    return *gDane;
}

void BM_OknoZrodel(benchmark::State& stan)
{
    TDane& d = Dane();
    for (auto _ : stan) {
        TFormZrodla okno(d.db, false);
        okno.show();
        QApplication::processEvents();
        benchmark::DoNotOptimize(okno.LvZrodla->topLevelItemCount());
    }
}

void BM_OknoZrodelPodloga(benchmark::State& stan)
{
    TDane& d = Dane();
    for (auto _ : stan)
        benchmark::DoNotOptimize(ListaZrodel(d.db, QString()).size());
}

// The count in the question before a source's deletion, and the
// citations window of an event filled.
void BM_CytowaniaZrodla(benchmark::State& stan)
{
    TDane& d = Dane();
    for (auto _ : stan)
        benchmark::DoNotOptimize(d.db.LiczbaZ(
            QStringLiteral("SELECT COUNT(*) FROM citation WHERE source_id = ?"), {ParamLiczba(d.zrodlo)}));
}

void BM_OknoCytowan(benchmark::State& stan)
{
    TDane& d = Dane();
    for (auto _ : stan) {
        TFormCytowaniaObiektu okno(d.db, KatalogProgramu());
        okno.TypCelu = QStringLiteral("event");
        okno.IdCelu = d.zdarzenie;
        okno.show();
        QApplication::processEvents();
        benchmark::DoNotOptimize(okno.LvCytowania->topLevelItemCount());
    }
}

void BM_OknoCytowanPodloga(benchmark::State& stan)
{
    TDane& d = Dane();
    for (auto _ : stan)
        benchmark::DoNotOptimize(CytowaniaObiektu(d.db, QStringLiteral("event"), d.zdarzenie).size());
}

struct TOkno {
    TFormGlowne okno;
    TOkno()
    {
        okno.FPierwszePokazanie = false;
        okno.OtworzRodzine(Dane().plik);
        okno.PrzejdzDoOsoby(kOsobaKarty);
    }
};
std::unique_ptr<TOkno> gOkno;

void BM_SiatkaZdarzenKarty(benchmark::State& stan)
{
    Dane();
    if (!gOkno)
        gOkno = std::make_unique<TOkno>();
    for (auto _ : stan) {
        gOkno->okno.WypelnijZdarzenia(kOsobaKarty);
        benchmark::DoNotOptimize(gOkno->okno.FZdarzenia.size());
    }
}

// The events and each one's strength of evidence, read without the grid.
void BM_SiatkaZdarzenKartyPodloga(benchmark::State& stan)
{
    // Through the window's own connection: the window holds the file.
    Dane();
    if (!gOkno)
        gOkno = std::make_unique<TOkno>();
    TKroDb& db = gOkno->okno.Db;
    for (auto _ : stan) {
        int suma = 0;
        for (const TZdarzenieWiersz& z : ZdarzeniaOsoby(db, kOsobaKarty))
            suma += SilaDowoduFaktu(db, z.Id);
        benchmark::DoNotOptimize(suma);
    }
}

BENCHMARK(BM_OknoZrodel)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OknoZrodelPodloga)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CytowaniaZrodla)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OknoCytowan)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OknoCytowanPodloga)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SiatkaZdarzenKarty)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SiatkaZdarzenKartyPodloga)->Unit(benchmark::kMillisecond);

// Prints each measure beside its floor with the ratio.
class TRaport : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& biegi) override
    {
        ConsoleReporter::ReportRuns(biegi);
        for (const Run& b : biegi)
            czasy_[b.benchmark_name()] = b.GetAdjustedRealTime();
    }
    void Finalize() override
    {
        ConsoleReporter::Finalize();
        for (const char* n : {"BM_OknoZrodel", "BM_OknoCytowan", "BM_SiatkaZdarzenKarty"}) {
            const std::string p = std::string(n) + "Podloga";
            if (czasy_.count(n) && czasy_.count(p) && czasy_[p] > 0)
                std::printf("%s: %.2f ms, floor %.2f ms, ratio %.2f\n", n, czasy_[n], czasy_[p], czasy_[n] / czasy_[p]);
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
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    TRaport raport;
    benchmark::RunSpecifiedBenchmarks(&raport);
    benchmark::Shutdown();
    gOkno.reset();
    gDane.reset();
    return 0;
}
