// The GEDCOM export of a generated family of 100,000 persons (names, 3 to 5
// events each with places and notes, 50,000 unions with children, 5,000
// sources with citations) in each dialect, each run beside its floor: SQLite
// alone stepping the very statements the export ran (caught by a trace of
// the connection, with their bound values) and reading every column of
// every row, then the same number of bytes written to a file the same way.
// The counters give the export's and the floor's wall and CPU times in
// milliseconds ("ms", "cpu_ms", "podloga_ms", "podloga_cpu_ms"), their
// ratios ("krotnosc", "krotnosc_cpu"), the size of the file and the peak
// memory of the process. With KRO_BENCH_PODLOGA_SQL set, the floor's time of
// each statement goes to the standard error, the costliest first. The
// header moment is fixed, so runs of two builds can be compared byte for
// byte: with KRO_BENCH_WYNIK_GED set to a folder, each dialect's file is
// kept there.
#include "app/KroProgram.h"
#include "bench/BenchRodzina.h"
#include "core/KroDb.h"
#include "core/KroMigrate.h"
#include "gedcom/KroGedExport.h"

#include <benchmark/benchmark.h>

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QSaveFile>
#include <QTemporaryDir>

#include <sqlite3.h>
#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <stdexcept>
#include <vector>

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

// The CPU time of the process in milliseconds.
double CzasCpu()
{
    timespec t {};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// The statements a connection runs, with their bound values, in order.
int Slad(unsigned rodzaj, void* kontekst, void* polecenie, void* tekst)
{
    const char* sql = static_cast<const char*>(tekst);
    // Statements of triggers come as comments; a read runs none.
    if (rodzaj != SQLITE_TRACE_STMT || (sql && std::strncmp(sql, "--", 2) == 0))
        return 0;
    char* pelny = sqlite3_expanded_sql(static_cast<sqlite3_stmt*>(polecenie));
    static_cast<std::vector<QByteArray>*>(kontekst)->emplace_back(pelny ? pelny : sql);
    sqlite3_free(pelny);
    return 0;
}

// The floor: every statement stepped to its end with each column of each row
// read as SQLite holds it, then as many bytes written out in chunks of 1 MiB
// through a temporary file that replaces the target. Gives a sum of what was
// read, so that nothing is left out.
qint64 Podloga(sqlite3* db, const std::vector<QByteArray>& polecenia, qint64 bajtow, const QString& plik)
{
    qint64 suma = 0;
    const bool wypisz = !qEnvironmentVariableIsEmpty("KRO_BENCH_PODLOGA_SQL");
    std::vector<std::pair<double, QByteArray>> czasy;
    for (const QByteArray& sql : polecenia) {
        QElapsedTimer t;
        t.start();
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, sql.constData(), int(sql.size()), &st, nullptr) != SQLITE_OK)
            throw std::runtime_error(sqlite3_errmsg(db));
        while (sqlite3_step(st) == SQLITE_ROW)
            for (int k = 0, n = sqlite3_column_count(st); k < n; ++k)
                switch (sqlite3_column_type(st, k)) {
                case SQLITE_INTEGER:
                    suma += sqlite3_column_int64(st, k);
                    break;
                case SQLITE_FLOAT:
                    suma += qint64(sqlite3_column_double(st, k));
                    break;
                case SQLITE_NULL:
                    break;
                default:
                    suma += uchar(*sqlite3_column_text(st, k)) + sqlite3_column_bytes(st, k);
                }
        sqlite3_finalize(st);
        if (wypisz)
            czasy.emplace_back(double(t.nsecsElapsed()) / 1e6, sql);
    }
    if (wypisz) {
        std::sort(czasy.begin(), czasy.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
        for (const auto& [ms, sql] : czasy)
            std::fprintf(stderr, "%9.1f ms  %s\n", ms, sql.left(300).constData());
    }
    QSaveFile f(plik);
    if (!f.open(QIODevice::WriteOnly))
        throw std::runtime_error("floor file");
    const QByteArray porcja(1 << 20, 'x');
    for (qint64 zostalo = bajtow; zostalo > 0; zostalo -= porcja.size())
        f.write(porcja.constData(), std::min<qint64>(zostalo, porcja.size()));
    if (!f.commit())
        throw std::runtime_error("floor file");
    return suma;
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
    double ms = 0, cpu = 0, dnoMs = 0, dnoCpu = 0;
    qint64 n = 0;
    for (auto _ : stan) {
        std::vector<QByteArray> polecenia;
        sqlite3_trace_v2(db.Uchwyt(), SQLITE_TRACE_STMT, Slad, &polecenia);
        QElapsedTimer t;
        t.start();
        const double c0 = CzasCpu();
        TGedExporter e(db, o);
        e.Chwila = QDateTime(QDate(2026, 12, 19), QTime(12, 0));
        e.Eksportuj(plik);
        benchmark::DoNotOptimize(e.Wierszy);
        ms += double(t.nsecsElapsed()) / 1e6;
        cpu += CzasCpu() - c0;
        stan.PauseTiming();
        sqlite3_trace_v2(db.Uchwyt(), 0, nullptr, nullptr);
        t.restart();
        const double c1 = CzasCpu();
        benchmark::DoNotOptimize(
            Podloga(db.Uchwyt(), polecenia, QFileInfo(plik).size(), katalog + QStringLiteral("/podloga.ged")));
        dnoMs += double(t.nsecsElapsed()) / 1e6;
        dnoCpu += CzasCpu() - c1;
        stan.ResumeTiming();
        ++n;
    }
    stan.SetLabel(NazwaStandardu(o.Standard).toStdString());
    stan.counters["ms"] = ms / double(n);
    stan.counters["cpu_ms"] = cpu / double(n);
    stan.counters["podloga_ms"] = dnoMs / double(n);
    stan.counters["podloga_cpu_ms"] = dnoCpu / double(n);
    stan.counters["krotnosc"] = dnoMs > 0 ? ms / dnoMs : 0;
    stan.counters["krotnosc_cpu"] = dnoCpu > 0 ? cpu / dnoCpu : 0;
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
