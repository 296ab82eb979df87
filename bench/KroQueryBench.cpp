// The person list and card queries on a generated family of 100,000
// persons: names (a few with Cyrillic name forms), 3 to 5 events each and
// 50,000 unions with children. Loading the whole list, a search for a
// common surname fragment, a search that goes through transliteration,
// filling the dates of one screen of the list, and one card with relatives
// and events. "--plany" prints the query plan of every statement these run.
#include "app/KroProgram.h"
#include "bench/BenchRodzina.h"
#include "core/KroDb.h"
#include "core/KroMigrate.h"
#include "core/KroQuery.h"
#include "persons/KroImiona.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <cstdio>

namespace {

constexpr int kOsob = 100000;
constexpr int kZwiazkow = 50000;

const char* kRdzenie[] = {"Kowal", "Nowak", "Wiśniew", "Wójcik", "Kamiń", "Lewandow", "Zieliń", "Szymań", "Woźniak",
    "Dąbrow", "Kozłow", "Jankow", "Mazur", "Krawczyk", "Piotrow", "Grabow", "Nowakow", "Pawłow", "Michalak", "Król",
    "Wieczor", "Jabłoń", "Wróbel", "Majew", "Olszew", "Stępień", "Malinow", "Jaworsk", "Adamczyk", "Dudek", "Nowic",
    "Pawlak", "Górsk", "Witkow", "Walczak", "Sikor", "Baran", "Rutkow", "Michalsk", "Szewczyk"};
const char* kKonce[] = {"ski", "ska", "", "ek", "iak", "czyk", "owicz", "enko"};
const char* kCyrylica[] = {"Коваленко", "Шевченко", "Бондаренко", "Ткаченко", "Кравченко", "Иванов", "Смирнов",
    "Кузнецов", "Попов", "Соколов", "Лебедев", "Козлов", "Новиков", "Морозов", "Петренко", "Григоренко"};
const char* kCyrImiona[] = {"Иван", "Пётр", "Мария", "Анна", "Ольга", "Михаил", "Олена", "Тарас"};
const char* kImionaM[] = {"Jan", "Józef", "Stanisław", "Andrzej", "Piotr", "Franciszek", "Antoni", "Władysław",
    "Kazimierz", "Tadeusz", "Marian", "Henryk", "Michał", "Paweł", "Wojciech", "Jakub", "Adam", "Karol"};
const char* kImionaF[] = {"Maria", "Anna", "Zofia", "Katarzyna", "Helena", "Janina", "Stanisława", "Barbara", "Jadwiga",
    "Agnieszka", "Marianna", "Józefa", "Elżbieta", "Teresa", "Aniela", "Julia", "Ewa", "Krystyna"};
const char* kZdarzenia[] = {"baptism", "occupation", "residence", "census", "education"};

// The family is generated into a temporary folder, or kept in the file named
// by KRO_BENCH_RODZINA (made there when missing) to spare the generation
// between runs.
struct TRodzina {
    QTemporaryDir katalog;
    QString plik = qEnvironmentVariableIsEmpty("KRO_BENCH_RODZINA") ? katalog.path() + QStringLiteral("/Duza.db")
                                                                    : qEnvironmentVariable("KRO_BENCH_RODZINA");
    TRodzina()
    {
        UstawKatalogProgramu(QStringLiteral(KRO_ZRODLA "/data"));
        if (QFile::exists(plik))
            return;
        TKroDb db;
        ZalozRodzineBench(db, plik);
        QRandomGenerator los(20261219);
        WBloku(db, [&] {
            for (int i = 1; i <= kOsob; ++i) {
                const bool kobieta = i % 2 == 0;
                db.WykonajZ(QStringLiteral("INSERT INTO person(id, uuid, sex) VALUES (?, ?, ?)"),
                    {ParamLiczba(i), ParamTekst(NowyId()),
                        ParamTekst(kobieta ? QStringLiteral("F") : QStringLiteral("M"))});
                const QString nazwisko
                    = QString::fromUtf8(kRdzenie[los.bounded(40)]) + QString::fromUtf8(kKonce[los.bounded(8)]);
                const QString imie = QString::fromUtf8(kobieta ? kImionaF[los.bounded(18)] : kImionaM[los.bounded(18)]);
                const QString rodowe = kobieta && los.bounded(2)
                    ? QString::fromUtf8(kRdzenie[los.bounded(40)]) + QStringLiteral("ówna")
                    : QString();
                db.WykonajZ(QStringLiteral("INSERT INTO person_name(person_id, name_type, given1, surname, maiden, "
                                           "is_primary, sort_order) VALUES (?, 'birth', ?, ?, ?, 1, 0)"),
                    {ParamLiczba(i), ParamTekst(imie), ParamTekst(nazwisko), ParamTekstLubNull(rodowe)});
                // Every fiftieth person has a Cyrillic name form.
                if (i % 50 == 0)
                    db.WykonajZ(QStringLiteral("INSERT INTO person_name(person_id, name_type, given1, surname, "
                                               "is_primary, sort_order, lang) VALUES (?, 'other', ?, ?, 0, 100, ?)"),
                        {ParamLiczba(i), ParamTekst(QString::fromUtf8(kCyrImiona[los.bounded(8)])),
                            ParamTekst(QString::fromUtf8(kCyrylica[los.bounded(16)])),
                            ParamTekst(i % 100 == 0 ? QStringLiteral("ua") : QStringLiteral("ru"))});
                const int rok = 1800 + los.bounded(200);
                auto zdarzenie = [&](const QString& typ, int r, int m, int d) {
                    db.WykonajZ(QStringLiteral("INSERT INTO event(uuid, event_type, person_id, date_y, date_m, date_d, "
                                               "date_sort, place_text) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
                        {ParamTekst(NowyId()), ParamTekst(typ), ParamLiczba(i), ParamLiczba(r),
                            m ? ParamLiczba(m) : ParamNull(), d ? ParamLiczba(d) : ParamNull(),
                            ParamLiczba(r * 10000 + m * 100 + d), ParamTekst(QStringLiteral("Kraków"))});
                };
                zdarzenie(QStringLiteral("birth"), rok, 1 + los.bounded(12), 1 + los.bounded(28));
                const int dalszych = 2 + los.bounded(3);
                for (int k = 0; k < dalszych; ++k) {
                    if (k == 0 && rok < 1930)
                        zdarzenie(QStringLiteral("death"), rok + 20 + los.bounded(70), 1 + los.bounded(12), 0);
                    else
                        zdarzenie(QString::fromLatin1(kZdarzenia[los.bounded(5)]), rok + 5 + k, 0, 0);
                }
            }
            // Unions of a man and a woman; every person after the first
            // 10,000 is a child of one of them.
            for (int u = 1; u <= kZwiazkow; ++u) {
                db.WykonajZ(QStringLiteral("INSERT INTO union_rec(id, uuid, union_kind) VALUES (?, ?, 'marriage')"),
                    {ParamLiczba(u), ParamTekst(NowyId())});
                const int maz = 2 * ((u - 1) % (kOsob / 2)) + 1;
                db.WykonajZ(QStringLiteral("INSERT INTO union_partner(union_id, person_id, role, seq) VALUES (?, ?, "
                                           "'husband', 1), (?, ?, 'wife', 1)"),
                    {ParamLiczba(u), ParamLiczba(maz), ParamLiczba(u), ParamLiczba(maz + 1)});
                db.WykonajZ(QStringLiteral("INSERT INTO event(uuid, event_type, union_id, date_y, date_sort) VALUES "
                                           "(?, 'marriage_rel', ?, ?, ?)"),
                    {ParamTekst(NowyId()), ParamLiczba(u), ParamLiczba(1850), ParamLiczba(18500000)});
            }
            for (int dziecko = 10001; dziecko <= kOsob; ++dziecko)
                db.WykonajZ(QStringLiteral("INSERT INTO child_link(union_id, person_id, rel_father, rel_mother, "
                                           "sort_order, is_primary) VALUES (?, ?, 'birth', 'birth', 0, 1)"),
                    {ParamLiczba(1 + (dziecko * 7919) % kZwiazkow), ParamLiczba(dziecko)});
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

struct TOtwarta {
    TKroDb db;
    TOtwarta()
    {
        db.Otworz(Rodzina().plik);
        WczytajSlownikImion(&db);
    }
};

void BM_ListaOsob(benchmark::State& stan)
{
    TOtwarta r;
    for (auto _ : stan) {
        const TOsobyLista l = SzukajOsobBezDat(r.db, QString());
        benchmark::DoNotOptimize(l.size());
    }
}

void BM_SzukajFragmentuNazwiska(benchmark::State& stan)
{
    TOtwarta r;
    for (auto _ : stan) {
        const TOsobyLista l = SzukajOsobBezDat(r.db, QStringLiteral("walczak"));
        benchmark::DoNotOptimize(l.size());
    }
}

void BM_SzukajPrzezTransliteracje(benchmark::State& stan)
{
    TOtwarta r;
    for (auto _ : stan) {
        const TOsobyLista l = SzukajOsobBezDat(r.db, QStringLiteral("Kowalenko"));
        benchmark::DoNotOptimize(l.size());
    }
}

void BM_DatyEkranuListy(benchmark::State& stan)
{
    TOtwarta r;
    const TOsobyLista wzor = SzukajOsobBezDat(r.db, QString());
    qsizetype od = 0;
    for (auto _ : stan) {
        stan.PauseTiming();
        TOsobyLista l = wzor;
        od = (od + 997) % (l.size() - 50);
        stan.ResumeTiming();
        UzupelnijDatyOsob(r.db, l, od, od + 49);
        benchmark::DoNotOptimize(l.at(od).DataUrodzenia.size());
    }
}

void BM_KartaOsoby(benchmark::State& stan)
{
    TOtwarta r;
    qint64 id = 20000;
    for (auto _ : stan) {
        id = 10001 + (id * 31) % 80000;
        const TOsobaKarta k = KartaOsoby(r.db, id);
        const TZdarzeniaLista z = GrupujWgZakladek(ZdarzeniaOsoby(r.db, id));
        const TZdarzeniaLista a = AtrybutyOsoby(r.db, id);
        const TKrewniLista p = RodziceOsoby(r.db, id);
        const TZwiazkiLista u = ZwiazkiOsoby(r.db, id);
        benchmark::DoNotOptimize(k.Nazwa.size() + z.size() + a.size() + p.size() + u.size());
    }
}

// Every statement a call runs, with its bound values.
int Zapisz(unsigned, void* kontekst, void* p, void*)
{
    char* sql = sqlite3_expanded_sql(static_cast<sqlite3_stmt*>(p));
    if (sql) {
        static_cast<QStringList*>(kontekst)->append(QString::fromUtf8(sql));
        sqlite3_free(sql);
    }
    return 0;
}

void PokazPlany()
{
    TOtwarta r;
    QStringList zdania;
    sqlite3_trace_v2(r.db.Uchwyt(), SQLITE_TRACE_STMT, Zapisz, &zdania);
    TOsobyLista l = SzukajOsobBezDat(r.db, QString());
    SzukajOsobBezDat(r.db, QStringLiteral("walczak"));
    SzukajOsobBezDat(r.db, QStringLiteral("Kowalenko"));
    UzupelnijDatyOsob(r.db, l, 0, 49);
    KartaOsoby(r.db, 20000);
    ZdarzeniaOsoby(r.db, 20000);
    AtrybutyOsoby(r.db, 20000);
    RodziceOsoby(r.db, 20000);
    ZwiazkiOsoby(r.db, 20001);
    sqlite3_trace_v2(r.db.Uchwyt(), 0, nullptr, nullptr);
    zdania.removeDuplicates();
    for (const QString& sql : std::as_const(zdania)) {
        std::printf("\n%s\n", sql.left(600).toUtf8().constData());
        auto w = r.db.Zapytanie(QStringLiteral("EXPLAIN QUERY PLAN ") + sql);
        for (; !w->KoniecWierszy; w->Dalej())
            std::printf("  %s\n", w->PoleNr(3).JakoTekst().toUtf8().constData());
    }
}

} // namespace

BENCHMARK(BM_ListaOsob)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SzukajFragmentuNazwiska)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SzukajPrzezTransliteracje)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DatyEkranuListy)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_KartaOsoby)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    for (int i = 1; i < argc; ++i)
        if (QByteArray(argv[i]) == "--plany") {
            PokazPlany();
            return 0;
        }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
