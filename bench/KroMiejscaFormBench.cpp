// The place windows at size, headless: opening the places dictionary with
// its usage counts and jurisdictions, one keystroke in its search (the
// reload after the pause), the inhabitants of a town with 5,000 of them,
// and the birth map page of the whole family. The family: 20,000 places
// (2,000 towns with 9 villages each, the towns with coordinates and a
// jurisdiction period their villages inherit), 100,000 persons with names
// and 500,000 events, the first 5,000 persons born in the first town or its
// villages. Goals: the dictionary under 1 s, a keystroke under 0.15 s, the
// inhabitants under 0.3 s, the birth map under 2 s. Each is measured beside
// its floor, the bare SQL behind it, and the ratio is printed as "krotnosc".
//
// The family is generated into a temporary folder, or kept in the file named
// by KRO_BENCH_MIEJSCA_OKNA (made there when missing).
#include "app/KroProgram.h"
#include "bench/BenchPodloga.h"
#include "bench/BenchRodzina.h"
#include "core/KroDb.h"
#include "places/KroMapy.h"
#include "places/KroMiejsca.h"
#include "places/KroMiejscaForm.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTimer>

namespace {

constexpr int kMiast = 2000;
constexpr int kWsiNaMiasto = 9;
constexpr int kMiejsc = kMiast * (1 + kWsiNaMiasto);
constexpr int kOsob = 100000;
constexpr int kZdarzenNaOsobe = 5;
constexpr int kMieszkancow = 5000;

const char* kImiona[] = {"Jan", "Anna", "Józef", "Maria", "Piotr", "Zofia", "Stanisław", "Helena"};
const char* kNazwiska[] = {"Kowalski", "Nowak", "Wiśniewski", "Wójcik", "Kamińska", "Lewandowska", "Zieliński",
    "Szymańska", "Woźniak", "Dąbrowski"};
const char* kZdarzenia[] = {"baptism", "marriage", "death", "burial", "residence", "census"};

struct TDane {
    QTemporaryDir katalog;
    QString plik = qEnvironmentVariableIsEmpty("KRO_BENCH_MIEJSCA_OKNA")
        ? katalog.path() + QStringLiteral("/MiejscaOkna.db")
        : qEnvironmentVariable("KRO_BENCH_MIEJSCA_OKNA");
    TKroDb db;

    TDane()
    {
        UstawKatalogProgramu(QStringLiteral(KRO_ZRODLA "/data"));
        if (!QFile::exists(plik))
            Zaloz();
        db.Wylaczny = true;
        db.Otworz(plik);
        // The pages are written into a program folder of their own, which
        // holds what the program ships for them: the built-in states and,
        // when Debian's libjs-leaflet is installed, the map library.
        const QString program = katalog.path() + QStringLiteral("/program");
        QDir().mkpath(program + QStringLiteral("/slowniki"));
        QDir().mkpath(program + QStringLiteral("/modules/mapy/leaflet"));
        QFile::copy(
            QStringLiteral(KRO_ZRODLA "/data/slowniki/panstwa.txt"), program + QStringLiteral("/slowniki/panstwa.txt"));
        for (const char* plik : {"leaflet.js", "leaflet.css"})
            QFile::copy(QStringLiteral("/usr/share/javascript/leaflet/") + QLatin1String(plik),
                program + QStringLiteral("/modules/mapy/leaflet/") + QLatin1String(plik));
        UstawKatalogProgramu(program);
    }

    void Zaloz()
    {
        TKroDb r;
        ZalozRodzineBench(r, plik);
        QRandomGenerator los(20261227);
        WBloku(r, [&] {
            int id = 0;
            for (int m = 0; m < kMiast; ++m) {
                const int miasto = ++id;
                r.WykonajZ(QStringLiteral("INSERT INTO place(id, uuid, name, place_type, lat, lon) "
                                          "VALUES (?, ?, ?, 'town', ?, ?)"),
                    {ParamLiczba(miasto), ParamTekst(NowyId()), ParamTekst(QStringLiteral("Miasto %1").arg(m)),
                        ParamUlamek(49.0 + los.generateDouble() * 5), ParamUlamek(14.0 + los.generateDouble() * 10)});
                r.WykonajZ(QStringLiteral("INSERT INTO place_jurisdiction(place_id, year_from, year_to, state_code, "
                                          "unit1, unit2) VALUES (?, 1999, 0, 'PL', 'mazowieckie', ?)"),
                    {ParamLiczba(miasto), ParamTekst(QStringLiteral("powiat %1").arg(m / 10))});
                for (int w = 0; w < kWsiNaMiasto; ++w)
                    r.WykonajZ(QStringLiteral("INSERT INTO place(id, uuid, name, place_type, parent_id) "
                                              "VALUES (?, ?, ?, 'village', ?)"),
                        {ParamLiczba(++id), ParamTekst(NowyId()),
                            ParamTekst(QStringLiteral("Wieś %1-%2").arg(m).arg(w)), ParamLiczba(miasto)});
            }
            for (int o = 1; o <= kOsob; ++o) {
                r.WykonajZ(QStringLiteral("INSERT INTO person(id, uuid, sex) VALUES (?, ?, 'U')"),
                    {ParamLiczba(o), ParamTekst(NowyId())});
                r.WykonajZ(QStringLiteral("INSERT INTO person_name(person_id, name_type, given1, surname, "
                                          "is_primary, sort_order) VALUES (?, 'birth', ?, ?, 1, 0)"),
                    {ParamLiczba(o), ParamTekst(QString::fromUtf8(kImiona[los.bounded(8)])),
                        ParamTekst(QString::fromUtf8(kNazwiska[los.bounded(10)]))});
                // The first persons are born in the first town or its villages.
                const int urodzenie = o <= kMieszkancow ? 1 + los.bounded(1 + kWsiNaMiasto) : 1 + los.bounded(kMiejsc);
                const int rok = 1800 + los.bounded(200);
                r.WykonajZ(QStringLiteral("INSERT INTO event(uuid, event_type, scope, person_id, date_y, date_sort, "
                                          "place_id) VALUES (?, 'birth', 'person', ?, ?, ?, ?)"),
                    {ParamTekst(NowyId()), ParamLiczba(o), ParamLiczba(rok), ParamLiczba(rok * 10000),
                        ParamLiczba(urodzenie)});
                for (int z = 1; z < kZdarzenNaOsobe; ++z) {
                    const int r2 = rok + 5 * z;
                    r.WykonajZ(QStringLiteral("INSERT INTO event(uuid, event_type, scope, person_id, date_y, "
                                              "date_sort, place_id) VALUES (?, ?, 'person', ?, ?, ?, ?)"),
                        {ParamTekst(NowyId()), ParamTekst(QLatin1String(kZdarzenia[los.bounded(6)])), ParamLiczba(o),
                            ParamLiczba(r2), ParamLiczba(r2 * 10000), ParamLiczba(1 + los.bounded(kMiejsc))});
                }
            }
        });
        r.Wykonaj(QStringLiteral("ANALYZE"));
    }
};

TDane& Dane()
{
    static TDane d;
    return d;
}

// The bare usage counts of every place, as the list's query computes them.
void PodlogaUzyc(TKroDb& db)
{
    auto w = db.Wiersze(QStringLiteral("SELECT p.id, ") + WyrazenieUzyc(db) + QStringLiteral(" FROM place p"));
    qint64 s = 0;
    for (; !w->KoniecWierszy; w->Dalej())
        s += w->PoleNr(1).JakoLiczba64();
    benchmark::DoNotOptimize(s);
}

void BM_OtwarcieSlownika(benchmark::State& stan)
{
    TKroDb& db = Dane().db;
    ZPodloga(
        stan,
        [&] {
            TFormSlownikMiejsc okno(db, false, 0);
            okno.WypelnijListeMiejsc();
            okno.show();
            QApplication::processEvents();
            if (okno.Model->rowCount() != kMiejsc)
                stan.SkipWithError("not every place listed");
        },
        [&] { PodlogaUzyc(db); });
}

// One keystroke: the text grows by a letter and the list is read again
// after the pause (the pause itself, 300 ms of waiting, is not counted).
void BM_KlawiszWSzukaniu(benchmark::State& stan)
{
    TKroDb& db = Dane().db;
    TFormSlownikMiejsc okno(db, false, 0);
    okno.WypelnijListeMiejsc();
    okno.show();
    QApplication::processEvents();
    const QString teksty[] = {QStringLiteral("W"), QStringLiteral("Wi"), QStringLiteral("Wieś 1"),
        QStringLiteral("Wieś 12"), QStringLiteral("M"), QStringLiteral("Mia")};
    int i = 0;
    ZPodloga(
        stan,
        [&] {
            okno.EdtSzukaj->setText(teksty[i++ % 6]);
            okno.TmrSzukaj->stop();
            okno.WypelnijListeMiejsc();
            QApplication::processEvents();
        },
        [&] { PodlogaUzyc(db); });
}

void BM_Mieszkancy5000(benchmark::State& stan)
{
    TKroDb& db = Dane().db;
    qint64 wierszy = 0;
    ZPodloga(
        stan,
        [&] {
            TFormMieszkancy okno(db, 1, QStringLiteral("Miasto 0"));
            okno.WypelnijMieszkancow();
            okno.show();
            QApplication::processEvents();
            wierszy = okno.Wiersze.size();
        },
        [&] {
            benchmark::DoNotOptimize(db.Liczba(
                QStringLiteral("SELECT COUNT(DISTINCT e.person_id) FROM event e JOIN place p ON p.id = e.place_id "
                               "WHERE p.id = 1 OR p.parent_id = 1")));
        });
    stan.counters["osob"] = double(wierszy);
    if (wierszy < kMieszkancow)
        stan.SkipWithError("fewer inhabitants than generated");
}

void BM_MapaUrodzen(benchmark::State& stan)
{
    TKroDb& db = Dane().db;
    qint64 punktow = 0;
    ZPodloga(
        stan,
        [&] {
            const TMapa m = MapaUrodzen(db, QString(), true);
            ZapiszMape(m, KatalogProgramu(), QStringLiteral("mapa_urodzen"), false);
            punktow = m.Punkty.size();
        },
        [&] {
            auto w = db.Wiersze(QStringLiteral(
                "SELECT e.person_id, p.id, p.name, p.lat, p.lon FROM event e JOIN place p ON p.id = e.place_id "
                "WHERE e.event_type = 'birth'"));
            qint64 s = 0;
            for (; !w->KoniecWierszy; w->Dalej())
                s += w->PoleNr(1).JakoLiczba64();
            benchmark::DoNotOptimize(s);
        });
    stan.counters["punktow"] = double(punktow);
}

} // namespace

BENCHMARK(BM_OtwarcieSlownika)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_KlawiszWSzukaniu)->Unit(benchmark::kMillisecond)->Iterations(12);
BENCHMARK(BM_Mieszkancy5000)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_MapaUrodzen)->Unit(benchmark::kMillisecond)->Iterations(3);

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
