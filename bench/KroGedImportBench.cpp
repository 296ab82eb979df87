// The whole-file GEDCOM import of a generated UTF-8 file of 100,000
// individuals (names, SEX, BIRT with DATE and PLAC, DEAT for half, 3 to 5
// RESI, OCCU or EVEN, a NOTE with CONC and CONT, two citations; about
// 20,000 distinct place texts) in 50,000 families, with 5,000 SOUR records,
// into an empty family with the journal's triggers installed, inside one
// import batch as the program runs it. A plain timing program (the run is
// too long for repeated runs): prints the time of reading the file, of each
// stage of the import and of closing the batch, the end of the bulk span
// taken apart by statement, the whole, and the peak memory of the process,
// and in the same run the floor: the rows the import added written again by
// raw SQLite into a new family of the same schema, with the ratio of the
// import to it. Goals: the import's writing at most
// 1.5 times the floor, at 1,000,000 persons under 90 s and under 2 GB.
// With KRO_BENCH_WYNIK_GED set to a file name the generated file is kept;
// with KRO_BENCH_COFNIJ set the import is undone afterwards and timed (goal
// at 1,000,000 persons: under 30 s). With KRO_BENCH_PODLOGA_BEZ_INDEKSOW
// set a second floor is measured and its ratios printed: the same raw rows
// with the indexes the importer sets aside dropped first and made again
// after the rows.
#include "app/KroProgram.h"
#include "core/KroDb.h"
#include "core/KroDziennik.h"
#include "core/KroMigrate.h"
#include "core/KroUndo.h"
#include "gedcom/KroGedDoRodziny.h"
#include "gedcom/KroGedImport.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <sqlite3.h>
#include <sys/resource.h>

#include <cstdio>
#include <cstring>
#include <ctime>
#include <functional>

namespace {

// KRO_BENCH_OSOB changes the size (persons; half as many families).
const int kOsob
    = qEnvironmentVariableIsEmpty("KRO_BENCH_OSOB") ? 100000 : qEnvironmentVariableIntValue("KRO_BENCH_OSOB");
const int kRodzin = kOsob / 2;
constexpr int kZrodel = 5000;
constexpr int kMiejsc = 20000;

const char* const kNazwiska[] = {"Kowalski", "Nowak", "Wiśniewska", "Wójcik", "Kamiński", "Lewandowska", "Zieliński",
    "Szymańska", "Woźniak", "Dąbrowski", "Kozłowska", "Jankowski", "Mazur", "Krawczyk", "Piotrowska", "Grabowski"};
const char* const kImiona[] = {"Jan", "Józef", "Maria", "Anna", "Zofia", "Stanisław", "Katarzyna", "Helena", "Piotr",
    "Franciszek", "Jadwiga", "Michał"};
const char* const kMiesiace[] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN", "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};

// A small, fixed pseudo-random sequence, so every run reads the same file.
struct TLos {
    quint64 s = 0x9E3779B97F4A7C15ull;
    quint32 operator()(quint32 zakres)
    {
        s ^= s << 13;
        s ^= s >> 7;
        s ^= s << 17;
        return quint32(s % zakres);
    }
};

void Generuj(const QString& plik)
{
    QFile f(plik);
    if (!f.open(QIODevice::WriteOnly))
        std::abort();
    TLos los;
    QByteArray b;
    b.reserve(1 << 20);
    auto splucz = [&] {
        if (b.size() > (1 << 20) - 4096) {
            f.write(b);
            b.clear();
        }
    };
    auto miejsce = [&] { return QByteArray("Miejscowość ") + QByteArray::number(los(kMiejsc) + 1); };
    auto data = [&](int rok) {
        return QByteArray::number(los(28) + 1) + ' ' + kMiesiace[los(12)] + ' ' + QByteArray::number(rok);
    };
    b += "0 HEAD\n1 SOUR GENERATOR\n1 GEDC\n2 VERS 5.5.1\n2 FORM LINEAGE-LINKED\n1 CHAR UTF-8\n";
    for (int s = 1; s <= kZrodel; ++s) {
        b += "0 @S" + QByteArray::number(s) + "@ SOUR\n1 TITL Księga metrykalna nr " + QByteArray::number(s)
            + "\n1 AUTH Parafia " + QByteArray::number(s % 700) + "\n";
        splucz();
    }
    for (int i = 1; i <= kOsob; ++i) {
        const bool kobieta = i % 2 == 0;
        const int rok = 1750 + int(los(200));
        b += "0 @I" + QByteArray::number(i) + "@ INDI\n1 NAME " + kImiona[los(12)] + " /" + kNazwiska[los(16)]
            + "/\n1 SEX " + (kobieta ? "F" : "M") + "\n1 BIRT\n2 DATE " + data(rok) + "\n2 PLAC " + miejsce() + "\n";
        if (i % 2 == 1)
            b += "1 DEAT\n2 DATE " + data(rok + 40 + int(los(40))) + "\n2 PLAC " + miejsce() + "\n";
        const int zdarzen = 3 + int(los(3));
        for (int z = 0; z < zdarzen; ++z) {
            switch (los(3)) {
            case 0:
                b += "1 RESI\n2 DATE " + QByteArray::number(rok + 20 + z) + "\n2 PLAC " + miejsce() + "\n";
                break;
            case 1:
                b += "1 OCCU rolnik\n2 DATE ABT " + QByteArray::number(rok + 25 + z) + "\n";
                break;
            default:
                b += "1 EVEN\n2 TYPE Spis ludności\n2 DATE " + QByteArray::number(rok + 30 + z) + "\n2 PLAC "
                    + miejsce() + "\n";
            }
        }
        b += "1 NOTE Notatka o osobie numer " + QByteArray::number(i)
            + ", zapisana z księgi parafialnej i uzupełniona \n2 CONC relacją rodziny.\n2 CONT Druga linia "
              "notatki.\n";
        for (int c = 0; c < 2; ++c)
            b += "1 SOUR @S" + QByteArray::number(los(kZrodel) + 1) + "@\n2 PAGE k. " + QByteArray::number(los(400))
                + "\n2 QUAY " + QByteArray::number(los(4)) + "\n";
        if (i <= 2 * kRodzin)
            b += "1 FAMS @F" + QByteArray::number((i + 1) / 2) + "@\n";
        splucz();
    }
    for (int r = 1; r <= kRodzin; ++r) {
        b += "0 @F" + QByteArray::number(r) + "@ FAM\n1 HUSB @I" + QByteArray::number(2 * r - 1) + "@\n1 WIFE @I"
            + QByteArray::number(2 * r) + "@\n1 MARR\n2 DATE " + data(1770 + int(los(200))) + "\n2 PLAC " + miejsce()
            + "\n";
        // Two children from further down the family tree.
        for (int d = 0; d < 2; ++d) {
            const int dziecko = 2 * r + 100 + d;
            if (dziecko <= kOsob)
                b += "1 CHIL @I" + QByteArray::number(dziecko) + "@\n";
        }
        splucz();
    }
    b += "0 TRLR\n";
    f.write(b);
}

// The processor time of this thread, in seconds: on a shared machine it
// tells the work apart from the waiting.
double CzasProcesora()
{
    timespec t {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

// The floor: the rows the import added, written again by raw SQLite into a
// new family made the same way (the same tables and indexes, without the
// triggers), one prepared INSERT per row with the values bound as read,
// table by table (referenced tables first) in one transaction, with the page
// cache the import had.
// Gives the time; wierszy the rows, procesor the processor time.
// With bezIndeksow the second floor: the non-unique indexes of the tables the
// importer sets aside dropped before the rows go in and made again after
// them, in the same transaction and sorted with the importer's settings
// (what SQLite itself needs when it builds those indexes once instead of
// keeping them up to date).
double Podloga(
    const QString& zaimportowana, const QString& plik, qint64& wierszy, double& procesor, bool bezIndeksow = false)
{
    UtworzRodzine(plik, SciezkaProgramu(QStringLiteral("db/schema.sql")));
    TKroDb cel;
    cel.Wylaczny = true;
    cel.Otworz(plik);
    sqlite3* h = cel.Uchwyt();
    auto wykonaj = [&](const QByteArray& sql) {
        if (sqlite3_exec(h, sql.constData(), nullptr, nullptr, nullptr) != SQLITE_OK) {
            std::fprintf(stderr, "%s: %s\n", sql.constData(), sqlite3_errmsg(h));
            std::abort();
        }
    };
    if (cel.WTransakcji())
        wykonaj("COMMIT");
    // The importer's page cache for a file of this size.
    const qint64 pamiecKiB = qMin<qint64>(512 * 1024, 2 * qint64(kOsob));
    if (pamiecKiB > 65536)
        wykonaj("PRAGMA cache_size = -" + QByteArray::number(pamiecKiB));
    QStringList wyzwalacze, tabele;
    for (auto w = cel.Wiersze(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'trigger'"));
         !w->KoniecWierszy; w->Dalej())
        wyzwalacze << w->PoleNr(0).JakoTekst();
    for (const QString& n : wyzwalacze)
        wykonaj("DROP TRIGGER " + CytujIdentyfikator(n).toUtf8());
    for (auto w = cel.Wiersze(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE "
                                             "'sqlite\\_%' ESCAPE '\\' AND name NOT LIKE 'undo\\_%' ESCAPE '\\' "
                                             "ORDER BY rowid"));
         !w->KoniecWierszy; w->Dalej())
        tabele << w->PoleNr(0).JakoTekst();
    // Referenced tables before the tables that point at them, as the
    // importer writes them: a row written before its parent leaves a deferred
    // violation open, and while one is open SQLite looks for the children of
    // every parent row inserted (at 1,000,000 persons the events before
    // their places kept the floor busy for over a quarter of an hour).
    {
        QHash<QString, QStringList> rodzice;
        for (const QString& tab : std::as_const(tabele))
            for (auto w
                 = cel.Wiersze(QStringLiteral("SELECT DISTINCT \"table\" FROM pragma_foreign_key_list(?, 'main')"),
                     {ParamTekst(tab)});
                 !w->KoniecWierszy; w->Dalej())
                if (w->PoleNr(0).JakoTekst() != tab)
                    rodzice[tab] << w->PoleNr(0).JakoTekst();
        QStringList poKolei;
        QSet<QString> odwiedzone;
        std::function<void(const QString&)> dodaj = [&](const QString& tab) {
            if (odwiedzone.contains(tab))
                return;
            odwiedzone.insert(tab);
            for (const QString& r : rodzice.value(tab))
                if (tabele.contains(r))
                    dodaj(r);
            poKolei << tab;
        };
        for (const QString& tab : std::as_const(tabele))
            dodaj(tab);
        tabele = poKolei;
    }
    wykonaj("ATTACH " + CytujSql(zaimportowana).toUtf8() + " AS z");
    wierszy = 0;
    QElapsedTimer t;
    t.start();
    const double procesorPrzed = CzasProcesora();
    wykonaj("BEGIN");
    wykonaj("PRAGMA defer_foreign_keys = ON");
    QList<QByteArray> indeksy; // the dropped indexes' texts, in order
    if (bezIndeksow) {
        QList<QPair<QString, QString>> odlozone;
        for (auto w = cel.Wiersze(QStringLiteral("SELECT name, sql FROM sqlite_master WHERE type = 'index' AND sql IS "
                                                 "NOT NULL AND tbl_name IN ('person', 'person_name', 'person_attr', "
                                                 "'event', 'citation', 'place', 'union_partner', 'child_link') ORDER "
                                                 "BY rowid"));
             !w->KoniecWierszy; w->Dalej())
            if (w->PoleNr(1).JakoTekst().simplified().startsWith(QStringLiteral("CREATE INDEX "), Qt::CaseInsensitive))
                odlozone.append({w->PoleNr(0).JakoTekst(), w->PoleNr(1).JakoTekst()});
        for (const auto& i : std::as_const(odlozone)) {
            wykonaj("DROP INDEX " + CytujIdentyfikator(i.first).toUtf8());
            indeksy << i.second.toUtf8();
        }
    }
    for (const QString& tab : tabele) {
        QStringList kolumny;
        for (auto w = cel.Wiersze(QStringLiteral("SELECT name FROM pragma_table_info(?, 'main')"), {ParamTekst(tab)});
             !w->KoniecWierszy; w->Dalej())
            kolumny << CytujIdentyfikator(w->PoleNr(0).JakoTekst());
        const QByteArray t8 = CytujIdentyfikator(tab).toUtf8();
        const QByteArray lista = kolumny.join(QStringLiteral(", ")).toUtf8();
        const QByteArray zapis = "INSERT INTO main." + t8 + "(" + lista + ") VALUES ("
            + ZnakiZapytania(int(kolumny.size())).toUtf8() + ")";
        const QByteArray odczyt = "SELECT " + lista + " FROM z." + t8
            + " WHERE rowid > (SELECT COALESCE(MAX(rowid), 0) "
              "FROM main."
            + t8 + ") ORDER BY rowid";
        sqlite3_stmt* w = nullptr;
        sqlite3_stmt* c = nullptr;
        if (sqlite3_prepare_v2(h, zapis.constData(), -1, &w, nullptr) != SQLITE_OK
            || sqlite3_prepare_v2(h, odczyt.constData(), -1, &c, nullptr) != SQLITE_OK) {
            std::fprintf(stderr, "%s\n", sqlite3_errmsg(h));
            std::abort();
        }
        while (sqlite3_step(c) == SQLITE_ROW) {
            for (int i = 0; i < kolumny.size(); ++i)
                sqlite3_bind_value(w, i + 1, sqlite3_column_value(c, i));
            if (sqlite3_step(w) != SQLITE_DONE) {
                std::fprintf(stderr, "%s: %s\n", t8.constData(), sqlite3_errmsg(h));
                std::abort();
            }
            sqlite3_reset(w);
            ++wierszy;
        }
        sqlite3_finalize(c);
        sqlite3_finalize(w);
    }
    // The indexes sorted as the importer sorts them (worker threads and
    // runs of 8 MiB when the connection sorts in files).
    if (!indeksy.isEmpty() && cel.Liczba(QStringLiteral("PRAGMA temp_store")) != 2) {
        wykonaj("PRAGMA threads = 4");
        wykonaj("PRAGMA cache_size = -8192");
    }
    for (const QByteArray& i : std::as_const(indeksy))
        wykonaj(i);
    wykonaj("COMMIT");
    const double czas = double(t.nsecsElapsed()) / 1e9;
    procesor = CzasProcesora() - procesorPrzed;
    wykonaj("DETACH z");
    cel.Zamknij();
    return czas;
}

// The end of the bulk span taken apart by the statements the connection
// runs (SQLite's own timing of each): the deferred indexes made again (each
// by name), the journal's rows of the inserted rows, the guards' checks and
// their triggers made again, and the commit.
struct TCzesciKonca {
    QList<QPair<QByteArray, qint64>> Indeksy; // CREATE INDEX, by name
    qint64 Dziennik = 0; // the journal's rows written set-wise
    qint64 Straznicy = 0; // the guards' checks over the inserted rows
    qint64 Wyzwalacze = 0; // triggers made again
    qint64 Zatwierdzenie = 0; // COMMIT
};

int SladCzesci(unsigned rodzaj, void* kontekst, void* p, void* x)
{
    if (rodzaj != SQLITE_TRACE_PROFILE)
        return 0;
    auto* c = static_cast<TCzesciKonca*>(kontekst);
    const char* sql = sqlite3_sql(static_cast<sqlite3_stmt*>(p));
    const qint64 ns = *static_cast<const qint64*>(x);
    if (!sql)
        return 0;
    auto zaczyna = [&](const char* poczatek) { return std::strncmp(sql, poczatek, std::strlen(poczatek)) == 0; };
    if (zaczyna("CREATE INDEX ")) {
        const QByteArray s(sql);
        qsizetype od = qstrlen("CREATE INDEX ");
        if (s.mid(od).startsWith("IF NOT EXISTS "))
            od += qstrlen("IF NOT EXISTS ");
        c->Indeksy.append({s.mid(od, s.indexOf(' ', od) - od), ns});
    } else if (zaczyna("INSERT INTO main.undo_row") || zaczyna("INSERT INTO temp.dz_faza")
        || zaczyna("DELETE FROM main.undo_row"))
        c->Dziennik += ns;
    else if (zaczyna("SELECT EXISTS (SELECT 1 FROM main.") && std::strstr(sql, " x WHERE x.id > "))
        c->Straznicy += ns;
    else if (zaczyna("CREATE TRIGGER ") || zaczyna("CREATE TEMP TRIGGER "))
        c->Wyzwalacze += ns;
    else if (zaczyna("COMMIT"))
        c->Zatwierdzenie += ns;
    return 0;
}

double Sekundy(const QElapsedTimer& t)
{
    return double(t.nsecsElapsed()) / 1e9;
}

double SzczytPamieciMiB()
{
    rusage r {};
    getrusage(RUSAGE_SELF, &r);
    return double(r.ru_maxrss) / 1024.0;
}

} // namespace

// The undo of the import, measured by ZmierzCofniecie (at the end).
struct TPomiarCofniecia {
    double Cofniecie = 0.0; // the undo as the journal window runs it
    double Plan = 0.0; // of it: whether the batch goes set-wise
    double Opis = 0.0; // the counts the undo command shows before it asks
    bool Zakresami = false;
    double Podloga = 0.0; // raw range deletes of the same rows
    qint64 Wierszy = 0;
    qint64 OsobPotem = -1;
    double SzczytPamieci = 0.0;
};
TPomiarCofniecia ZmierzCofniecie(const QString& rodzina, const QString& katalog);
void WypiszCofniecie(const TPomiarCofniecia& p);

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    UstawKatalogProgramu(QStringLiteral(KRO_ZRODLA "/data"));
    QTemporaryDir katalog;
    const QString zachowaj = qEnvironmentVariable("KRO_BENCH_WYNIK_GED");
    const QString ged = zachowaj.isEmpty() ? katalog.path() + QStringLiteral("/bench.ged") : zachowaj;
    // With KRO_BENCH_WYNIK_DB set to a file name the family is kept there.
    const QString zachowajRodzine = qEnvironmentVariable("KRO_BENCH_WYNIK_DB");
    const QString rodzina = zachowajRodzine.isEmpty() ? katalog.path() + QStringLiteral("/Import.db") : zachowajRodzine;

    QElapsedTimer t;
    t.start();
    Generuj(ged);
    const double czasGenerowania = Sekundy(t);
    const double pamiecPoGenerowaniu = SzczytPamieciMiB();
    UtworzRodzine(rodzina, SciezkaProgramu(QStringLiteral("db/schema.sql")));

    TKroDb db;
    db.Wylaczny = true;
    db.Otworz(rodzina);
    // For telling the costs apart: KRO_BENCH_BEZ_STRAZNIKOW drops the
    // family's guard triggers, KRO_BENCH_BEZ_DZIENNIKA switches the
    // journal's recording off.
    if (!qEnvironmentVariableIsEmpty("KRO_BENCH_BEZ_STRAZNIKOW")) {
        QStringList straznicy;
        for (auto w = db.Wiersze(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'trigger' AND name LIKE "
                                                "'spr\\_%' ESCAPE '\\'"));
             !w->KoniecWierszy; w->Dalej())
            straznicy << w->PoleNr(0).JakoTekst();
        for (const QString& s : straznicy)
            db.Wykonaj(QStringLiteral("DROP TRIGGER ") + CytujIdentyfikator(s));
    }
    ZalozDziennik(db);

    // The switch leaves the journal installed, its recording off for the run.
    if (!qEnvironmentVariableIsEmpty("KRO_BENCH_BEZ_DZIENNIKA"))
        WylaczDziennik(db, true);

    // The import as the File menu runs it, into an empty family (nothing
    // asked); its steps and the importer's stages give the times.
    QElapsedTimer calosc;
    calosc.start();
    double czasOdczytu = 0.0, czasZamkniecia = 0.0;
    QList<QPair<QString, double>> etapy;
    TPytaniaImportuGed pytania;
    double procesorPoOdczycie = 0.0;
    pytania.PoEtapie = [&](TEtapImportuGed etap) {
        if (etap == egWczytany) {
            czasOdczytu = Sekundy(t);
            procesorPoOdczycie = CzasProcesora();
        } else if (etap == egPartia)
            czasZamkniecia = Sekundy(t);
        t.restart();
    };
    pytania.PoEtapieImportera = [&](const QString& etap) {
        etapy.append({etap, Sekundy(t)});
        t.restart();
    };
    TCzesciKonca czesci;
    sqlite3_trace_v2(db.Uchwyt(), SQLITE_TRACE_PROFILE, SladCzesci, &czesci);
    t.restart();
    const TWynikImportuGed wynik = ImportujGedDoRodziny(db, ged, pytania);
    if (db.Otwarta())
        sqlite3_trace_v2(db.Uchwyt(), 0, nullptr, nullptr);
    const double czasCaly = Sekundy(calosc);
    const double procesorKonca = CzasProcesora();
    const qint64 osob = db.Liczba(QStringLiteral("SELECT COUNT(*) FROM person"));
    const double pamiecImportu = SzczytPamieciMiB();
    db.Zamknij();

    // The import's own figures first (the floors of a large run take long).
    std::printf("plik GEDCOM:                  %8.1f MiB (wygenerowany w %.3f s)\n", QFileInfo(ged).size() / 1048576.0,
        czasGenerowania);
    std::printf("odczyt pliku:                 %8.3f s\n", czasOdczytu);
    for (const auto& e : etapy)
        std::printf("  %-27s%8.3f s\n", qPrintable(e.first + u':'), e.second);
    std::printf("zamkniecie partii dziennika:  %8.3f s\n", czasZamkniecia);
    {
        qint64 indeksy = 0;
        for (const auto& i : std::as_const(czesci.Indeksy))
            indeksy += i.second;
        std::printf("koniec wstawiania zbiorczego (czasy polecen SQLite):\n");
        std::printf("  odbudowa indeksow:          %8.3f s (%lld)\n", indeksy / 1e9,
            static_cast<long long>(czesci.Indeksy.size()));
        for (const auto& i : std::as_const(czesci.Indeksy))
            std::printf("    %-26s%8.3f s\n", i.first.constData(), i.second / 1e9);
        std::printf("  wiersze dziennika:          %8.3f s\n", czesci.Dziennik / 1e9);
        std::printf("  sprawdzenie straznikow:     %8.3f s\n", czesci.Straznicy / 1e9);
        std::printf("  wyzwalacze na nowo:         %8.3f s\n", czesci.Wyzwalacze / 1e9);
        std::printf("  zatwierdzenie (COMMIT):     %8.3f s\n", czesci.Zatwierdzenie / 1e9);
    }
    std::printf("calosc (cel < 6 s):           %8.3f s\n", czasCaly);
    std::printf(
        "szczyt pamieci (cel < 600):   %8.1f MiB (po generowaniu %.1f MiB)\n", SzczytPamieciMiB(), pamiecPoGenerowaniu);
    std::printf("szczyt pamieci importu:       %8.1f MiB (cel przy 1 000 000 osob < 2048)\n", pamiecImportu);
    std::printf("osob w rodzinie:              %8lld\n", static_cast<long long>(osob));
    std::fflush(stdout);

    // The floor in the same run, beside the imported family.
    qint64 wierszyPodlogi = 0;
    double procesorPodlogi = 0.0;
    // KRO_BENCH_BEZ_PODLOGI leaves the floor out (a run at 1,000,000
    // persons, whose goals are times of their own).
    const bool podloga = qEnvironmentVariableIsEmpty("KRO_BENCH_BEZ_PODLOGI");
    const double czasPodlogi = podloga
        ? Podloga(rodzina, katalog.path() + QStringLiteral("/Podloga.db"), wierszyPodlogi, procesorPodlogi)
        : 0.0;
    QFile::remove(katalog.path() + QStringLiteral("/Podloga.db"));
    // KRO_BENCH_PODLOGA_BEZ_INDEKSOW adds the second floor (the set-aside
    // indexes dropped and made again after the rows).
    qint64 wierszyPodlogi2 = 0;
    double procesorPodlogi2 = 0.0;
    const bool podloga2 = podloga && !qEnvironmentVariableIsEmpty("KRO_BENCH_PODLOGA_BEZ_INDEKSOW");
    const double czasPodlogi2 = podloga2
        ? Podloga(rodzina, katalog.path() + QStringLiteral("/Podloga.db"), wierszyPodlogi2, procesorPodlogi2, true)
        : 0.0;
    QFile::remove(katalog.path() + QStringLiteral("/Podloga.db"));
    // With KRO_BENCH_COFNIJ set the import is undone afterwards as the
    // journal window does it.
    const bool cofnij = !qEnvironmentVariableIsEmpty("KRO_BENCH_COFNIJ");
    const TPomiarCofniecia cofniecie = cofnij ? ZmierzCofniecie(rodzina, katalog.path()) : TPomiarCofniecia();
    const double czasZapisu = czasCaly - czasOdczytu;
    const double procesorZapisu = procesorKonca - procesorPoOdczycie;

    if (cofnij)
        WypiszCofniecie(cofniecie);
    std::printf("podloga (surowy SQLite):      %8.3f s (%lld wierszy tych samych tabel i indeksow)\n", czasPodlogi,
        static_cast<long long>(wierszyPodlogi));
    std::printf("import bez odczytu / podloga: %8.2f x (cel <= 1,5)\n", czasZapisu / czasPodlogi);
    std::printf("caly import / podloga:        %8.2f x\n", czasCaly / czasPodlogi);
    if (podloga2) {
        std::printf("podloga 2 (indeksy po wierszach): %8.3f s (%lld wierszy; indeksy odlozone przez importer "
                    "usuniete przed wierszami i zalozone po nich)\n",
            czasPodlogi2, static_cast<long long>(wierszyPodlogi2));
        std::printf("import bez odczytu / podloga 2: %6.2f x\n", czasZapisu / czasPodlogi2);
        std::printf("caly import / podloga 2:      %8.2f x\n", czasCaly / czasPodlogi2);
        std::printf("czas procesora podlogi 2: %.3f s\n", procesorPodlogi2);
    }
    std::printf("czas procesora: zapis importu %.3f s, podloga %.3f s: %.2f x\n", procesorZapisu, procesorPodlogi,
        procesorZapisu / procesorPodlogi);
    std::printf("%s", qPrintable(wynik.Raport));
    return 0;
}

// ---------------------------------------------------------------- the undo of the import
//
// The undo is timed against its floor in the same run, and the ratio
// printed; KRO_BENCH_WIERSZAMI takes it back row by row instead.

namespace {

// The floor of the undo: the rows of the import batch deleted again by raw
// SQLite from a byte copy of the imported family, with its foreign keys and
// every trigger off, one DELETE per table over the batch's key range of it,
// in one transaction, with the journal mode and page cache of the program's
// connection. Gives the time; wierszy the rows.
double PodlogaCofniecia(const QString& kopia, qint64& wierszy)
{
    sqlite3* h = nullptr;
    if (sqlite3_open_v2(kopia.toUtf8().constData(), &h, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
        std::abort();
    auto wykonaj = [&](const QByteArray& sql) {
        if (sqlite3_exec(h, sql.constData(), nullptr, nullptr, nullptr) != SQLITE_OK) {
            std::fprintf(stderr, "%s: %s\n", sql.constData(), sqlite3_errmsg(h));
            std::abort();
        }
    };
    auto wiersze = [&](const QByteArray& sql) {
        QList<QList<QByteArray>> wynik;
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v2(h, sql.constData(), -1, &s, nullptr) != SQLITE_OK)
            std::abort();
        while (sqlite3_step(s) == SQLITE_ROW) {
            QList<QByteArray> w;
            for (int i = 0; i < sqlite3_column_count(s); ++i)
                w << QByteArray(reinterpret_cast<const char*>(sqlite3_column_text(s, i)));
            wynik << w;
        }
        sqlite3_finalize(s);
        return wynik;
    };
    const QByteArray tryb = TKroDb::TrybDziennika.compare(QLatin1String("delete"), Qt::CaseInsensitive) == 0
        ? QByteArray("DELETE")
        : QByteArray("PERSIST");
    wykonaj("PRAGMA journal_mode = " + tryb);
    wykonaj("PRAGMA cache_size = -65536");
    wykonaj("PRAGMA foreign_keys = OFF");
    for (const auto& w : wiersze("SELECT name FROM sqlite_master WHERE type = 'trigger'"))
        wykonaj("DROP TRIGGER " + CytujIdentyfikator(QString::fromUtf8(w.at(0))).toUtf8());
    const qint64 wpis = wiersze("SELECT MAX(id) FROM undo_batch").value(0).value(0).toLongLong();
    QList<QList<QByteArray>> zakresy; // table, lowest and highest key
    for (const auto& t : wiersze("SELECT DISTINCT tab FROM undo_row WHERE batch_id = " + QByteArray::number(wpis)))
        zakresy << wiersze("SELECT " + CytujSql(QString::fromUtf8(t.at(0))).toUtf8()
            + ", MIN(row_id), MAX(row_id), COUNT(*) FROM undo_row WHERE batch_id = " + QByteArray::number(wpis)
            + " AND tab = " + CytujSql(QString::fromUtf8(t.at(0))).toUtf8() + " AND kind = 'I'");
    wierszy = 0;
    QElapsedTimer t;
    t.start();
    wykonaj("BEGIN");
    for (const auto& z : zakresy) {
        wykonaj("DELETE FROM main." + CytujIdentyfikator(QString::fromUtf8(z.at(0))).toUtf8() + " WHERE id BETWEEN "
            + z.at(1) + " AND " + z.at(2));
        wierszy += sqlite3_changes(h);
    }
    wykonaj("COMMIT");
    const double czas = double(t.nsecsElapsed()) / 1e9;
    sqlite3_close(h);
    return czas;
}

} // namespace

TPomiarCofniecia ZmierzCofniecie(const QString& rodzina, const QString& katalog)
{
    TPomiarCofniecia p;
    // The floor of the undo also with KRO_BENCH_BEZ_PODLOGI when
    // KRO_BENCH_PODLOGA_COFNIECIA is set.
    const bool podloga = qEnvironmentVariableIsEmpty("KRO_BENCH_BEZ_PODLOGI")
        || !qEnvironmentVariableIsEmpty("KRO_BENCH_PODLOGA_COFNIECIA");
    const QString kopia = katalog + QStringLiteral("/PodlogaCofniecia.db");
    if (podloga) {
        QFile::remove(kopia);
        if (!QFile::copy(rodzina, kopia))
            std::abort();
    }
    TKroDb db;
    db.Wylaczny = true;
    db.Otworz(rodzina);
    ZalozDziennik(db);
    const qint64 wpis = OstatniImportDoCofniecia(db);
    // KRO_BENCH_WIERSZAMI takes the import back row by row, for comparing.
    const TSposobCofniecia sposob = qEnvironmentVariableIsEmpty("KRO_BENCH_WIERSZAMI")
        ? TSposobCofniecia::Sam
        : TSposobCofniecia::WierszPoWierszu;
    QElapsedTimer c;
    c.start();
    OpiszImport(db, wpis);
    p.Opis = Sekundy(c);
    c.restart();
    p.Zakresami = sposob == TSposobCofniecia::Sam && CofniecieZakresami(db, wpis);
    p.Plan = Sekundy(c);
    c.restart();
    if (sposob == TSposobCofniecia::Sam)
        CofnijImport(db, wpis);
    else
        CofnijWpis(db, wpis, nullptr, sposob);
    p.Cofniecie = Sekundy(c);
    p.OsobPotem = db.Liczba(QStringLiteral("SELECT COUNT(*) FROM person"));
    db.Zamknij();
    p.SzczytPamieci = SzczytPamieciMiB();
    if (podloga) {
        p.Podloga = PodlogaCofniecia(kopia, p.Wierszy);
        QFile::remove(kopia);
        QFile::remove(kopia + QStringLiteral("-journal"));
    }
    return p;
}

void WypiszCofniecie(const TPomiarCofniecia& p)
{
    std::printf("cofniecie importu (cel < 30 s przy 1 000 000 osob): %.3f s (%s), osob potem %lld\n", p.Cofniecie,
        p.Zakresami ? "zakresami" : "wiersz po wierszu", static_cast<long long>(p.OsobPotem));
    std::printf("  opis importu przed pytaniem: %8.3f s\n", p.Opis);
    std::printf("  sprawdzenie, czy zakresami:  %8.3f s (osobno; cofniecie robi je raz jeszcze)\n", p.Plan);
    std::printf("  podloga (surowe DELETE):     %8.3f s (%lld wierszy, klucze obce i wyzwalacze wylaczone)\n",
        p.Podloga, static_cast<long long>(p.Wierszy));
    std::printf("  cofniecie / podloga:         %8.2f x\n", p.Podloga > 0 ? p.Cofniecie / p.Podloga : 0.0);
    std::printf("  szczyt pamieci po cofnieciu: %8.1f MiB\n", p.SzczytPamieci);
}
