// The place dictionary and the place index at size: the usage count of one
// place and the whole dictionary list with every place's count on a family
// of 20,000 places (2,000 towns with 9 villages each) and 500,000 events
// of 100,000 persons, every town with today's jurisdiction period that its
// villages inherit; the prefix and exact searches over a generated place
// index of 1,000,000 places with about 1,430,000 names. Goals: one count under
// 5 ms, the whole dictionary under 1 s, a search under 50 ms.
//
// The family and the index are generated into a temporary folder, or kept
// in the files named by KRO_BENCH_MIEJSCA and KRO_BENCH_SPIS (made there
// when missing) to spare the generation between runs.
#include "app/KroProgram.h"
#include "bench/BenchRodzina.h"
#include "core/KroDb.h"
#include "places/KroMiejsca.h"
#include "places/KroSpisMiejsc.h"
#include "places/KroSpisyMiejsc.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <sqlite3.h>

namespace {

// Generator and benchmarks share these numbers: kMiejsc, 2000 * (1 + 9) = 20000, bounds the random
// place ids of the events and is the list size BM_SlownikZUzyciami demands. A family file kept
// from earlier values has to be deleted after a change here, since an existing file is reused as
// it is.
constexpr int kMiast = 2000;
constexpr int kWsiNaMiasto = 9;
constexpr int kMiejsc = kMiast * (1 + kWsiNaMiasto);
constexpr int kOsob = 100000;
constexpr int kZdarzenNaOsobe = 5;
constexpr int kWpisowSpisu = 1000000;

// Several entries hold Polish letters, so they are read with fromUtf8. The searched texts depend
// on this table: "ka" is one syllable, "kowa" is "ko" followed by "wa".
const char* kSylaby[] = {"ka", "ko", "ma", "no", "wa", "la", "ro", "sze", "bie", "dą", "gó", "łu", "pi", "ra", "so",
    "ta", "wi", "za", "cho", "mi", "ry", "ste", "kro", "bo", "du", "je", "li", "po", "tu", "żu", "wo", "ni", "ce",
    "gro", "pra", "sła", "brze", "dzi", "chra", "le"};
const char* kKonce[] = {"ów", "owo", "ice", "in", "ek", "a", "", "no", "ska", "sko", "owa", "any"};
// The repeated entries are weights: a uniform draw gives "village" four times in seven. The draw
// in ZalozSpis uses the literal 7, which has to follow the length of this array.
const char* kRodzaje[] = {"village", "village", "village", "village", "town", "city", "settlement"};
const char* kZdarzenia[] = {"birth", "baptism", "marriage", "death", "burial", "residence"};

// Joins two to four random syllables and an ending, then capitalises the first letter: "ko", "wa"
// and "ice" give "Kowaice". There are always at least two syllables, so n[0] exists.
QString NazwaMiejscowosci(QRandomGenerator& los)
{
    QString n;
    const int sylab = 2 + int(los.bounded(3));
    for (int i = 0; i < sylab; ++i)
        n += QString::fromUtf8(kSylaby[los.bounded(int(std::size(kSylaby)))]);
    n += QString::fromUtf8(kKonce[los.bounded(int(std::size(kKonce)))]);
    n[0] = n[0].toUpper();
    return n;
}

// The member order matters: the default paths of rodzina and spis call katalog.path(), so katalog
// must be constructed first. Destruction runs in reverse, so db goes before the temporary folder
// is removed.
struct TDane {
    QTemporaryDir katalog;
    QString rodzina = qEnvironmentVariableIsEmpty("KRO_BENCH_MIEJSCA") ? katalog.path() + QStringLiteral("/Miejsca.db")
                                                                       : qEnvironmentVariable("KRO_BENCH_MIEJSCA");
    QString spis = qEnvironmentVariableIsEmpty("KRO_BENCH_SPIS") ? katalog.path() + QStringLiteral("/Spis.db")
                                                                 : qEnvironmentVariable("KRO_BENCH_SPIS");
    TKroDb db;

    // The program folder is set twice. The source data must be current while ZalozRodzine runs,
    // because the schema script is read from there; only afterwards does the folder change to the
    // one holding the generated index.
    TDane()
    {
        UstawKatalogProgramu(QStringLiteral(KRO_ZRODLA "/data"));
        if (!QFile::exists(rodzina))
            ZalozRodzine();
        if (!QFile::exists(spis))
            ZalozSpis();
        // As the program holds a family: in exclusive mode.
        db.Wylaczny = true;
        db.Otworz(rodzina);
        // The index folder of a program folder of its own, holding only the
        // generated index (the family's schema script was read from the sources).
        const QString program = katalog.path() + QStringLiteral("/program");
        QDir().mkpath(program + QStringLiteral("/slowniki/miejscowosci"));
        // QFile::link does not replace an existing name, hence the removal first. A link spares
        // copying a file of a million places and leaves an index named by KRO_BENCH_SPIS where it
        // is.
        QFile::remove(program + QStringLiteral("/slowniki/miejscowosci/pl.db"));
        QFile::link(spis, program + QStringLiteral("/slowniki/miejscowosci/pl.db"));
        UstawKatalogProgramu(program);
    }

    void ZalozRodzine()
    {
        TKroDb r;
        ZalozRodzineBench(r, rodzina);
        // The fixed seed repeats the same event types, years and places in every generated family,
        // so that timings from separate generations can be compared.
        QRandomGenerator los(20261219);
        WBloku(r, [&] {
            // One counter numbers towns and villages together without gaps: town m gets m * 10 + 1
            // and its villages the next nine, so town 3 is 31 and its villages 32 to 40. The
            // events below rely on this when they draw a place id from 1 to kMiejsc.
            int id = 0;
            for (int m = 0; m < kMiast; ++m) {
                const int miasto = ++id;
                r.WykonajZ(QStringLiteral("INSERT INTO place(id, uuid, name, place_type) VALUES (?, ?, ?, 'town')"),
                    {ParamLiczba(miasto), ParamTekst(NowyId()), ParamTekst(QStringLiteral("Miasto %1").arg(m))});
                // Only the town gets a period; its villages reach it through parent_id. The
                // integer division puts ten towns in each unit, so towns 10 to 19 share "powiat
                // 1".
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
                // Places are drawn evenly, so 500,000 events over 20,000 places make about 25 uses
                // each. The literal 6 is the length of kZdarzenia, and the years fall between 1800
                // and 1999.
                for (int z = 0; z < kZdarzenNaOsobe; ++z)
                    r.WykonajZ(QStringLiteral("INSERT INTO event(uuid, event_type, scope, person_id, date_y, place_id) "
                                              "VALUES (?, ?, 'person', ?, ?, ?)"),
                        {ParamTekst(NowyId()), ParamTekst(QLatin1String(kZdarzenia[los.bounded(6)])), ParamLiczba(o),
                            ParamLiczba(1800 + los.bounded(200)), ParamLiczba(1 + los.bounded(kMiejsc))});
            }
        });
    }

    // Creates the index tables directly instead of using the family schema, fills them, and only
    // then adds the SQL indexes.
    void ZalozSpis()
    {
        TKroDb s;
        s.Otworz(spis);
        // SQLite then no longer waits for the disk on each write. A power cut could damage the
        // file, but it can be generated again.
        sqlite3_exec(s.Uchwyt(), "PRAGMA synchronous = OFF", nullptr, nullptr, nullptr);
        s.Wykonaj(QStringLiteral("CREATE TABLE place (id INTEGER PRIMARY KEY, name TEXT, kind TEXT, kind_src TEXT, "
                                 "parent_name TEXT, parent_ext TEXT, lat REAL, lon REAL, unit1 TEXT, unit2 TEXT, "
                                 "unit3 TEXT, ext_id TEXT, population INTEGER)"));
        s.Wykonaj(QStringLiteral("CREATE TABLE name (place_id INTEGER, name TEXT, key TEXT, lang TEXT, kind TEXT)"));
        s.Wykonaj(QStringLiteral("CREATE TABLE meta (key TEXT PRIMARY KEY, value TEXT)"));
        // Names, kinds, coordinates and units all come from this one sequence, so adding or
        // removing a single draw changes every entry after it.
        QRandomGenerator los(1000000);
        WBloku(s, [&] {
            s.WykonajZ(QStringLiteral("INSERT INTO meta(key, value) VALUES ('country', 'PL'), ('source', 'prng'), "
                                      "('places', ?)"),
                {ParamLiczba(kWpisowSpisu)});
            for (int i = 1; i <= kWpisowSpisu; ++i) {
                const QString nazwa = NazwaMiejscowosci(los);
                // Coordinates fall within latitude 49 to 54 and longitude 14 to 24. The ext_id is
                // padded to seven digits, so 42 becomes "0000042", and the last entry, 1000000,
                // just fits.
                s.WykonajZ(QStringLiteral("INSERT INTO place(id, name, kind, lat, lon, unit1, unit2, unit3, ext_id, "
                                          "population) VALUES (?, ?, ?, ?, ?, 'mazowieckie', ?, ?, ?, ?)"),
                    {ParamLiczba(i), ParamTekst(nazwa), ParamTekst(QLatin1String(kRodzaje[los.bounded(7)])),
                        ParamUlamek(49.0 + los.generateDouble() * 5), ParamUlamek(14.0 + los.generateDouble() * 10),
                        ParamTekst(QStringLiteral("powiat %1").arg(los.bounded(300))),
                        ParamTekst(QStringLiteral("gmina %1").arg(los.bounded(2500))),
                        ParamTekst(QStringLiteral("%1").arg(i, 7, 10, QLatin1Char('0'))),
                        ParamLiczba(los.bounded(5000))});
                // The key is made by the program's own KluczSzukania, so the generated rows follow
                // its rules without repeating them here.
                const TKroParamy glowna = {ParamLiczba(i), ParamTekst(nazwa), ParamTekst(KluczSzukania(nazwa))};
                s.WykonajZ(
                    QStringLiteral("INSERT INTO name(place_id, name, key, lang, kind) VALUES (?, ?, ?, NULL, 'main')"),
                    glowna);
                // Every third entry has a historical name, every tenth a transliteration.
                if (i % 3 == 0) {
                    const QString dawna = NazwaMiejscowosci(los);
                    s.WykonajZ(QStringLiteral(
                                   "INSERT INTO name(place_id, name, key, lang, kind) VALUES (?, ?, ?, 'de', 'hist')"),
                        {ParamLiczba(i), ParamTekst(dawna), ParamTekst(KluczSzukania(dawna))});
                }
                // The appended "x" keeps this key apart from the main one while sharing its
                // beginning: a prefix search can meet the same place through both rows, an exact
                // one only through the main row. Entry 30 has all three kinds of name; in total
                // there are 1,000,000 + 333,333 + 100,000 rows.
                if (i % 10 == 0)
                    s.WykonajZ(QStringLiteral("INSERT INTO name(place_id, name, key, lang, kind) "
                                              "VALUES (?, ?, ?, NULL, 'translit')"),
                        {ParamLiczba(i), ParamTekst(nazwa), ParamTekst(KluczSzukania(nazwa) + QStringLiteral("x"))});
            }
        });
        // The indexes every index file carries.
        s.Wykonaj(QStringLiteral("CREATE INDEX ix_name_key ON name(key)"));
        s.Wykonaj(QStringLiteral("CREATE INDEX ix_name_place ON name(place_id)"));
        s.Wykonaj(QStringLiteral("ANALYZE"));
        // With this mode the finished index needs no separate write-ahead log beside it, which
        // matters because only the main file is linked into the program folder.
        s.Wykonaj(QStringLiteral("PRAGMA journal_mode = DELETE"));
    }
};

// The data is built on the first call, within main and before any timed loop, and then shared by
// every benchmark until the program exits.
TDane& Dane()
{
    static TDane d;
    return d;
}

void BM_UzyciaJednegoMiejsca(benchmark::State& stan)
{
    TKroDb& db = Dane().db;
    qint64 id = 1;
    for (auto _ : stan) {
        benchmark::DoNotOptimize(LiczbaUzycMiejsca(db, id));
        id = id % kMiejsc + 997;
    }
}

void BM_SlownikZUzyciami(benchmark::State& stan)
{
    TKroDb& db = Dane().db;
    for (auto _ : stan) {
        const TMiejscaSlownika lista = ListaMiejsc(db, QString(), false, true);
        // A list of any other length would give a time for different work, so the run is reported
        // as an error.
        if (lista.size() != kMiejsc)
            stan.SkipWithError("not every place listed");
        benchmark::DoNotOptimize(lista.data());
    }
}

void BM_SzukajWSpisie(benchmark::State& stan, const char* nazwa, bool dokladnie)
{
    // Called for its effect alone: it makes the index and sets the program folder. Like
    // ListaSpisow below, it stands before the loop so that its work is not timed.
    Dane();
    ListaSpisow();
    std::size_t trafien = 0;
    for (auto _ : stan) {
        const TPozycjeSpisu p = SzukajWSpisach(QString::fromUtf8(nazwa), QString(), dokladnie ? 500 : 300, dokladnie);
        trafien = std::size_t(p.size());
        benchmark::DoNotOptimize(p.data());
    }
    // Shows the size of the last result beside the time, so that a fast search that found nothing
    // is not mistaken for a good one.
    stan.counters["trafien"] = double(trafien);
}

} // namespace

BENCHMARK(BM_UzyciaJednegoMiejsca)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SlownikZUzyciami)->Unit(benchmark::kMillisecond);
// About one generated name in 40 begins with "ka", some 25,000 main names, but only one in 1,600
// with "kowa", some 625. The pair thus compares a broad prefix with a narrow one.
BENCHMARK_CAPTURE(BM_SzukajWSpisie, DwieLitery, "ka", false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SzukajWSpisie, CzteryLitery, "kowa", false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SzukajWSpisie, Dokladnie, "Kowa", true)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The indexes are closed before main returns, because the static TDane removes the temporary
    // folder with the linked index only after that.
    ZamknijSpisy();
    return 0;
}
