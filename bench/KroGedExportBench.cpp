// The GEDCOM export of a generated family of 100,000 persons (names, 3 to 5
// events each with places and notes, 50,000 unions with children, 5,000
// sources with citations) in each dialect. Reports the size of the file and
// the peak memory of the process as counters. The header moment is fixed,
// so runs of two builds can be compared byte for byte: with
// KRO_BENCH_WYNIK_GED set to a folder, each dialect's file is kept there.
#include "app/KroProgram.h"
#include "bench/BenchRodzina.h"
#include "core/KroDb.h"
#include "core/KroMigrate.h"
#include "gedcom/KroGedExport.h"

#include <benchmark/benchmark.h>

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <sqlite3.h>
#include <sys/resource.h>

namespace {

constexpr int kOsob = 100000;
constexpr int kZwiazkow = 50000;
constexpr int kZrodel = 5000;
constexpr int kMiejsc = 2000;

const char* kNazwiska[] = {"Kowalski", "Nowak", "Wiśniewska", "Wójcik", "Kamiński", "Lewandowska", "Zieliński",
    "Szymańska", "Woźniak", "Dąbrowski", "Kozłowska", "Jankowski", "Mazur", "Krawczyk", "Piotrowska", "Grabowski"};
const char* kImiona[] = {"Jan", "Józef", "Maria", "Anna", "Zofia", "Stanisław", "Katarzyna", "Helena", "Piotr",
    "Franciszek", "Jadwiga", "Michał"};
const char* kZdarzenia[] = {"baptism", "occupation", "residence", "census", "education"};

struct TRodzina {
    QTemporaryDir katalog;
    QString plik = qEnvironmentVariableIsEmpty("KRO_BENCH_RODZINA_GED") ? katalog.path() + QStringLiteral("/Eksport.db")
                                                                        : qEnvironmentVariable("KRO_BENCH_RODZINA_GED");
    TRodzina()
    {
        UstawKatalogProgramu(QStringLiteral(KRO_ZRODLA "/data"));
        if (QFile::exists(plik))
            return;
        TKroDb db;
        ZalozRodzineBench(db, plik);
        QRandomGenerator los(20261219);
        WBloku(db, [&] {
            for (int m = 1; m <= kMiejsc; ++m)
                db.WykonajZ(QStringLiteral("INSERT INTO place(id, uuid, name, lat, lon) VALUES (?, ?, ?, ?, ?)"),
                    {ParamLiczba(m), ParamTekst(NowyId()), ParamTekst(QStringLiteral("Miejscowość %1").arg(m)),
                        ParamUlamek(49 + m % 500 / 100.0), ParamUlamek(14 + m % 900 / 100.0)});
            for (int z = 1; z <= kZrodel; ++z)
                db.WykonajZ(QStringLiteral("INSERT INTO source(id, uuid, title, author) VALUES (?, ?, ?, ?)"),
                    {ParamLiczba(z), ParamTekst(NowyId()), ParamTekst(QStringLiteral("Księga metrykalna %1").arg(z)),
                        ParamTekst(QStringLiteral("Parafia %1").arg(z % 300))});
            for (int i = 1; i <= kOsob; ++i) {
                db.WykonajZ(QStringLiteral("INSERT INTO person(id, uuid, sex, life_status) VALUES (?, ?, ?, ?)"),
                    {ParamLiczba(i), ParamTekst(NowyId()),
                        ParamTekst(i % 2 ? QStringLiteral("M") : QStringLiteral("F")),
                        ParamTekst(i > 90000 ? QStringLiteral("living") : QStringLiteral("deceased"))});
                db.WykonajZ(QStringLiteral("INSERT INTO person_name(person_id, name_type, given1, surname, is_primary, "
                                           "sort_order) VALUES (?, 'birth', ?, ?, 1, 0)"),
                    {ParamLiczba(i), ParamTekst(QString::fromUtf8(kImiona[los.bounded(12)])),
                        ParamTekst(QString::fromUtf8(kNazwiska[los.bounded(16)]))});
                const int rok = 1750 + los.bounded(250);
                const int zdarzen = 3 + los.bounded(3);
                for (int k = 0; k < zdarzen; ++k) {
                    const QString typ = k == 0 ? QStringLiteral("birth")
                        : k == 1 && rok < 1930 ? QStringLiteral("death")
                                               : QString::fromLatin1(kZdarzenia[los.bounded(5)]);
                    const int r = rok + (k ? 5 + 10 * k : 0);
                    db.WykonajZ(
                        QStringLiteral("INSERT INTO event(id, uuid, event_type, scope, person_id, date_y, date_m, "
                                       "date_d, date_qual, date_sort, place_id, note) VALUES (NULL, ?, ?, "
                                       "'person', ?, ?, ?, ?, 'exact', ?, ?, ?)"),
                        {ParamTekst(NowyId()), ParamTekst(typ), ParamLiczba(i), ParamLiczba(r), ParamLiczba(1 + k),
                            ParamLiczba(1 + k * 3), ParamLiczba(r * 10000 + (1 + k) * 100 + 1 + k * 3),
                            ParamLiczba(1 + los.bounded(kMiejsc)),
                            ParamTekst(QStringLiteral("Zapis w księdze, strona %1, świadkowie obecni przy akcie.")
                                           .arg(los.bounded(400)))});
                    if (k == 0)
                        db.WykonajZ(QStringLiteral("INSERT INTO citation(uuid, source_id, target_type, target_id, "
                                                   "page, confidence) VALUES (?, ?, 'event', ?, ?, 3)"),
                            {ParamTekst(NowyId()), ParamLiczba(1 + los.bounded(kZrodel)), ParamLiczba(db.OstatniId()),
                                ParamTekst(QStringLiteral("k. %1").arg(los.bounded(300)))});
                }
            }
            for (int u = 1; u <= kZwiazkow; ++u) {
                db.WykonajZ(QStringLiteral("INSERT INTO union_rec(id, uuid, union_kind) VALUES (?, ?, 'marriage')"),
                    {ParamLiczba(u), ParamTekst(NowyId())});
                const int maz = 2 * ((u - 1) % (kOsob / 2)) + 1;
                db.WykonajZ(QStringLiteral("INSERT INTO union_partner(union_id, person_id, role, seq) VALUES (?, ?, "
                                           "'husband', 1), (?, ?, 'wife', 1)"),
                    {ParamLiczba(u), ParamLiczba(maz), ParamLiczba(u), ParamLiczba(maz + 1)});
                db.WykonajZ(QStringLiteral("INSERT INTO event(uuid, event_type, scope, union_id, date_y, date_sort, "
                                           "place_id) VALUES (?, 'marriage_rel', 'union', ?, 1850, 18500000, ?)"),
                    {ParamTekst(NowyId()), ParamLiczba(u), ParamLiczba(1 + u % kMiejsc)});
            }
            for (int dziecko = 10001; dziecko <= kOsob; ++dziecko)
                db.WykonajZ(QStringLiteral("INSERT INTO child_link(union_id, person_id, rel_father, rel_mother, "
                                           "sort_order, is_primary) VALUES (?, ?, 'birth', 'birth', 0, 1)"),
                    {ParamLiczba(1 + (qint64(dziecko) * 7919) % kZwiazkow), ParamLiczba(dziecko)});
        });
        db.Wykonaj(QStringLiteral("ANALYZE"));
        db.Zamknij();
    }
};

TRodzina& Rodzina()
{
    static TRodzina r;
    return r;
}

void BM_Eksport(benchmark::State& stan)
{
    TKroDb db;
    db.Otworz(Rodzina().plik);
    TOpcjeEksportu o;
    o.Standard = TStandardGed(stan.range(0));
    o.ChronZyjacych = true;
    const QString katalog = qEnvironmentVariableIsEmpty("KRO_BENCH_WYNIK_GED")
        ? Rodzina().katalog.path()
        : qEnvironmentVariable("KRO_BENCH_WYNIK_GED");
    const QString plik = katalog + QStringLiteral("/wynik%1.ged").arg(stan.range(0));
    for (auto _ : stan) {
        TGedExporter e(db, o);
        e.Chwila = QDateTime(QDate(2026, 12, 19), QTime(12, 0));
        e.Eksportuj(plik);
        benchmark::DoNotOptimize(e.Wierszy);
    }
    stan.SetLabel(NazwaStandardu(o.Standard).toStdString());
    stan.counters["MB_pliku"] = double(QFileInfo(plik).size()) / 1e6;
    rusage r {};
    getrusage(RUSAGE_SELF, &r);
    stan.counters["MB_szczyt"] = double(r.ru_maxrss) / 1e3;
}

} // namespace

BENCHMARK(BM_Eksport)
    ->Arg(sgGed551)
    ->Arg(sgGed7)
    ->Arg(sgMyHeritage)
    ->Arg(sgAncestry)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

BENCHMARK_MAIN();
