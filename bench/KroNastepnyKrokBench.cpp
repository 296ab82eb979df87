// The next-step panel refreshed on the generated family of 100,000 persons
// of BenchRodzina.h (KRO_BENCH_OSOB gives a smaller count on a busy
// machine), as the main window refreshes it after every change: the
// skipped count, the hints built and handed to the panel (goal: under
// 50 ms). The family gets what makes the hints work hardest: an own person
// whose line is fully cited, so that the citation search goes on through
// the family's first births and deaths, all of them cited as well, one
// source per hundred persons, files on events, places without coordinates,
// and enough persons for the reminders. The floor, in the same run, is the
// reading that search cannot avoid: the family's first 5000 births and
// deaths with a look-up of their citations. Both look citations up by
// their target, through the family file's index of citations; without one
// each look-up reads the whole table.
#include "analysis/KroNastepnyKrok.h"
#include "analysis/KroNastepnyKrokPanel.h"
#include "bench/BenchPodloga.h"
#include "bench/BenchRodzina.h"
#include "core/KroDb.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDate>
#include <QFile>

namespace {

DuzaRodzina::TRodzinaStuTysiecy& Rodzina()
{
    static DuzaRodzina::TRodzinaStuTysiecy r(qEnvironmentVariableIsEmpty("KRO_BENCH_OSOB")
            ? DuzaRodzina::kOsob
            : qEnvironmentVariableIntValue("KRO_BENCH_OSOB"));
    return r;
}

// A copy of the generated family with the hints' material added, so the
// shared file stays as the other benchmarks expect it.
struct TDane {
    QTemporaryDir katalog;
    TKroDb db;
    TDane()
    {
        const QString plik = katalog.path() + QStringLiteral("/Kroki.db");
        QFile::copy(Rodzina().plik, plik);
        db.Otworz(plik);
        const int osob = Rodzina().Osob;
        WBloku(db, [&] {
            for (int i = 1; i <= osob / 100; ++i)
                db.WykonajZ(QStringLiteral("INSERT INTO source(uuid, title) VALUES (?, ?)"),
                    {ParamTekst(NowyId()), ParamTekst(QStringLiteral("Księga %1").arg(i))});
            // Every birth and death cited: the line and the family-wide
            // search find nothing and read as far as they may.
            db.Wykonaj(QStringLiteral(
                "INSERT INTO citation(uuid, source_id, target_type, target_id) SELECT lower(hex(randomblob(16))), 1 + "
                "id % (SELECT COUNT(*) FROM source), 'event', id FROM event WHERE event_type IN ('birth', 'death')"));
            for (int i = 1; i <= 2000; ++i)
                db.WykonajZ(QStringLiteral("INSERT INTO place(uuid, name) VALUES (?, ?)"),
                    {ParamTekst(NowyId()), ParamTekst(QStringLiteral("Wieś %1").arg(i))});
            db.Wykonaj(QStringLiteral("INSERT INTO media(uuid, media_kind) VALUES ('m1', 'document')"));
            db.Wykonaj(QStringLiteral("INSERT INTO media_link(media_id, target_type, target_id) SELECT 1, 'event', id "
                                      "FROM event WHERE event_type = 'census' LIMIT 500"));
        });
        // A person of the last generation, whose parents and grandparents
        // are in the family.
        UstawOsobeJa(db, osob);
        db.Wykonaj(QStringLiteral("ANALYZE"));
    }
};

TDane& Dane()
{
    static TDane d;
    return d;
}

qint64 Podloga(TKroDb& db)
{
    return db.Liczba(QStringLiteral(
        "SELECT COUNT(*) FROM (SELECT id FROM event WHERE event_type IN ('birth', 'death') AND +person_id IS NOT NULL "
        "ORDER BY id LIMIT 5000) e WHERE EXISTS (SELECT 1 FROM citation c WHERE c.target_type = 'event' AND "
        "c.target_id = e.id)"));
}

void BM_OdswiezeniePanelu(benchmark::State& stan)
{
    TKroDb& db = Dane().db;
    TPanelNastepnyKrok panel;
    panel.resize(420, 200);
    panel.show();
    int krokow = 0;
    ZPodloga(
        stan,
        [&] {
            const qint32 pominiete = IlePominietych(db);
            const TKroki kroki = ZbudujPodpowiedzi(db, QDate::currentDate());
            panel.UstawKroki(kroki, pominiete);
            krokow = int(kroki.size());
        },
        [&] { benchmark::DoNotOptimize(Podloga(db)); });
    stan.counters["podpowiedzi"] = krokow;
}

} // namespace

BENCHMARK(BM_OdswiezeniePanelu)->Unit(benchmark::kMillisecond)->Iterations(10);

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
