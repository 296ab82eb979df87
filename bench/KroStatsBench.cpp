// The statistics window on the generated family of 100,000 persons (its
// unions given marriages in known years), headless: every entry of the
// window shown in turn, each table with its chart, beside its floor, the
// statistics engine alone without the window; and the anniversaries of the
// next 30 days beside the bare reading of the facts of those days.
// Goals: every entry of the window, its table and chart, under 1 s (the
// slowest is printed as "najdluzszy_wpis_ms"), the anniversaries under
// 50 ms. The ratio to the floor is printed as "krotnosc".
//
// The family is the shared one of bench/BenchRodzina.h (KRO_BENCH_RODZINA
// keeps it between runs), copied so that the marriages can be dated; a
// smaller one with KRO_BENCH_OSOB.
#include "analysis/KroStats.h"
#include "analysis/KroStatsForm.h"
#include "bench/BenchPodloga.h"
#include "bench/BenchRodzina.h"
#include "core/KroDb.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <algorithm>
#include <functional>
#include <limits>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTreeWidget>

namespace {

struct TDane {
    DuzaRodzina::TRodzinaStuTysiecy rodzina {
        qEnvironmentVariableIsEmpty("KRO_BENCH_OSOB") ? DuzaRodzina::kOsob : qEnvironmentVariableIntValue("KRO_BENCH_OSOB")};
    QTemporaryDir katalog;
    TKroDb db;
    TDane()
    {
        const QString plik = katalog.path() + QStringLiteral("/Statystyki.db");
        QFile::copy(rodzina.plik, plik);
        db.Otworz(plik);
        db.Wykonaj(QStringLiteral("UPDATE event SET event_type = 'marriage', date_y = 1800 + (union_id * 37) % 180 "
                                  "WHERE event_type = 'marriage_rel'"));
        db.Wykonaj(QStringLiteral("ANALYZE"));
    }
};

TDane& Dane()
{
    static TDane d;
    return d;
}

// The tables of the window, straight from the engine, one by one.
const std::function<void(TKroDb&, TStatLista&)> kTabele[] = {
    [](TKroDb& db, TStatLista&) {
        TPodsumowanie p;
        PodsumowanieBazy(p, db);
    },
    [](TKroDb& db, TStatLista& l) { KompletnoscDanych(l, db); },
    [](TKroDb& db, TStatLista& l) { StatImiona(l, db, QString(), 0, 25); },
    [](TKroDb& db, TStatLista& l) { StatNazwiska(l, db, 25); },
    [](TKroDb& db, TStatLista& l) { StatMiejscaUrodzenia(l, db, QString(), 25); },
    [](TKroDb& db, TStatLista& l) { StatWiekSlubu(l, db, QString()); },
    [](TKroDb& db, TStatLista& l) { StatWiekSlubuWiekami(l, db, QString()); },
    [](TKroDb& db, TStatLista& l) { StatNajdluzszeZwiazki(l, db, 25); },
    [](TKroDb& db, TStatLista& l) { StatDzieciWRodzinie(l, db); },
    [](TKroDb& db, TStatLista& l) { StatSmiertelnoscDzieci(l, db); },
    [](TKroDb& db, TStatLista& l) { StatNajstarsi(l, db, 25); },
    [](TKroDb& db, TStatLista& l) { StatDlugoscZyciaWiekami(l, db, QString()); },
    [](TKroDb& db, TStatLista& l) { StatZawody(l, db, QString(), 0, 25); },
    [](TKroDb& db, TStatLista& l) { StatGrupyZawodow(l, db, QString(), 0); },
    [](TKroDb& db, TStatLista& l) { StatPozycjeSlownika(l, db, QStringLiteral("employer"), 25); },
    [](TKroDb& db, TStatLista& l) { StatPozycjeSlownika(l, db, QStringLiteral("school"), 25); },
    [](TKroDb& db, TStatLista&) {
        RoczniceDzis(db);
        RoczniceNadchodzace(db, 60, 40);
    },
};

void Silnik(TKroDb& db)
{
    TStatLista l;
    for (const auto& t : kTabele)
        t(db, l);
    benchmark::DoNotOptimize(l);
}

// One table of the engine, by its kind in the window (16: the calendar).
void BM_Tabela(benchmark::State& stan)
{
    TKroDb& db = Dane().db;
    TStatLista l;
    for (auto _ : stan)
        kTabele[stan.range(0)](db, l);
}

void BM_OknoStatystyk(benchmark::State& stan)
{
    TKroDb& db = Dane().db;
    double najdluzej = 0;
    ZPodloga(
        stan,
        [&] {
            TFormStatystyki okno(db, QString());
            okno.show();
            QApplication::processEvents();
            okno.TvZestawienia->expandAll();
            QTreeWidgetItemIterator it(okno.TvZestawienia);
            for (; *it; ++it) {
                QElapsedTimer t;
                t.start();
                okno.TvZestawienia->setCurrentItem(*it);
                QApplication::processEvents();
                najdluzej = std::max(najdluzej, double(t.nsecsElapsed()) / 1e6);
            }
        },
        [&] { Silnik(db); });
    // The slowest entry, its table and chart drawn: the goal is under 1 s.
    stan.counters["najdluzszy_wpis_ms"] = najdluzej;
}

void BM_Rocznice30Dni(benchmark::State& stan)
{
    TKroDb& db = Dane().db;
    const QDate dzis = QDate::currentDate();
    QVector<QPair<int, int>> okno;
    for (int i = 1; i <= 30; ++i)
        okno.append({dzis.addDays(i).month(), dzis.addDays(i).day()});
    // The floor: the bare reading of the facts of those days, no names.
    ZPodloga(
        stan, [&] { benchmark::DoNotOptimize(RoczniceNadchodzace(db, 30, int(stan.range(0)))); },
        [&] { benchmark::DoNotOptimize(Rocznice(db, dzis, okno, std::numeric_limits<int>::max(), false)); });
}

} // namespace

BENCHMARK(BM_Tabela)->DenseRange(0, 16)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_OknoStatystyk)->Unit(benchmark::kMillisecond)->Iterations(3);
// The calendar's page of 40, and every anniversary of the 30 days with its
// names (about 13,000 on the generated family).
BENCHMARK(BM_Rocznice30Dni)->Arg(40)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(5);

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
