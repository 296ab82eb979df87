// The main window on the generated family of BenchRodzina.h (100,000
// persons, or KRO_BENCH_OSOB), driven headless (offscreen unless
// QT_QPA_PLATFORM says otherwise): opening the family until the list is
// drawn, the whole list read anew (as after a change), a surname search, one
// keystroke in the search edit until the list is refreshed and drawn
// (narrowing by a letter, and a backspace that widens it to the whole
// family), and a click on a row until the card is filled; after a change,
// the whole list shown anew and a search. Each beside its
// floor or rival in the same iteration (BenchPodloga.h): for opening and
// the whole list SQLite stepping through every person and name row (what
// any list in the surname order must read once), for the
// search and the keystrokes the list's query of the same text, for the card
// its queries alone. Goals at 1,000,000 persons: the list shown, the whole
// list, under 1 s; a search and a keystroke under 0.3 s; at 100,000 a
// keystroke under 0.15 s and a card under 2 ms. KRO_BENCH_POWTORZEN sets the
// iterations (5). "--podniesienie" times the upgrade of a version-39 copy.
#include "app/KroMainForm.h"
#include "app/KroUstawienia.h"
#include "bench/BenchPodloga.h"
#include "bench/BenchRodzina.h"
#include "core/KroDziennik.h"
#include "core/KroMigrate.h"
#include "core/KroQuery.h"
#include "core/KroRodzina.h"
#include "core/KroStore.h"
#include "persons/KroImiona.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTest>
#include <QTreeView>

#include <sqlite3.h>

#include <cstdio>
#include <memory>
#include <thread>

namespace {

struct TOkno {
    TFormGlowne okno;
    TOkno()
    {
        DuzaRodzina::TRodzinaStuTysiecy& r = Rodzina();
        okno.FPierwszePokazanie = false;
        okno.show();
        QApplication::processEvents();
        okno.OtworzRodzine(r.plik);
        Narysuj();
    }
    static DuzaRodzina::TRodzinaStuTysiecy& Rodzina()
    {
        static DuzaRodzina::TRodzinaStuTysiecy r;
        return r;
    }
    // The list drawn now, as the screen shows it: the visible rows ask for
    // their texts and dates.
    void Narysuj() { okno.LvOsoby->viewport()->repaint(); }
};

// Made on first use and freed before the application ends.
std::unique_ptr<TOkno> gOkno;
TOkno& Okno()
{
    if (!gOkno)
        gOkno = std::make_unique<TOkno>();
    return *gOkno;
}

// SQLite alone stepping through every person and every name row, with the
// columns a list in the surname order must read once (ids and marks as
// numbers, the texts as UTF-8).
void PodlogaListy(TKroDb& db)
{
    qint64 suma = 0;
    for (const char* sql : {"SELECT id, sex FROM person",
             "SELECT person_id, id, is_primary, is_forced, lang, surname, maiden, given1, given2 FROM person_name"}) {
        sqlite3_stmt* s = nullptr;
        sqlite3_prepare_v2(db.Uchwyt(), sql, -1, &s, nullptr);
        const int kolumn = sqlite3_column_count(s);
        while (sqlite3_step(s) == SQLITE_ROW)
            for (int k = 0; k < kolumn; ++k) {
                if (sqlite3_column_type(s, k) == SQLITE_INTEGER) {
                    suma += sqlite3_column_int64(s, k);
                } else {
                    sqlite3_column_text(s, k);
                    suma += sqlite3_column_bytes(s, k);
                }
            }
        sqlite3_finalize(s);
    }
    benchmark::DoNotOptimize(suma);
}

// The opening's check finished, as the window's timer finishes it.
void CzekajNaKontrole(TFormGlowne& okno)
{
    while (okno.KontrolaTrwa()) {
        QApplication::processEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

void BM_OtwarcieRodzinyDoListy(benchmark::State& stan)
{
    TOkno& o = Okno();
    CzekajNaKontrole(o.okno);
    ZPodloga(
        stan,
        [&] {
            o.okno.OtworzRodzine(TOkno::Rodzina().plik);
            o.Narysuj();
            benchmark::DoNotOptimize(o.okno.FOsoby.size());
        },
        [&] { PodlogaListy(o.okno.Db); }, [&] { CzekajNaKontrole(o.okno); });
    stan.counters["osob"] = double(o.okno.FOsoby.size());
}

// The whole list read anew as the window reads it after a change: a large
// family's off the stored order, with the texts of the rows on the screen
// (below the threshold, through the index in memory).
TOsobyLista CalaListaOkna(TKroDb& db)
{
    TOsobyLista lista;
    if (TIndeksOsob::CzytajPorzadek(db, lista)) {
        TIndeksOsob::UzupelnijNazwyOsob(db, lista, 0, 49);
        return lista;
    }
    TIndeksOsob indeks;
    indeks.Zbuduj(db);
    return indeks.Cala();
}

void BM_CalaListaOdNowa(benchmark::State& stan)
{
    TOkno& o = Okno();
    CzekajNaKontrole(o.okno);
    ZPodloga(
        stan, [&] { benchmark::DoNotOptimize(CalaListaOkna(o.okno.Db).size()); },
        [&] { PodlogaListy(o.okno.Db); });
}

// The index in memory that the search uses, built anew (after a change the
// next search builds it; after opening, the end of the check).
void BM_IndeksSzukaniaOdNowa(benchmark::State& stan)
{
    TOkno& o = Okno();
    CzekajNaKontrole(o.okno);
    ZPodloga(
        stan,
        [&] {
            TIndeksOsob indeks;
            indeks.Zbuduj(o.okno.Db);
            benchmark::DoNotOptimize(indeks.Osob());
        },
        [&] { PodlogaListy(o.okno.Db); });
}

// One person's given names changed and changed back, as an edit does.
void ZmienJednaOsobe(TKroDb& db)
{
    static bool tam = false;
    tam = !tam;
    db.WykonajZ(QStringLiteral("UPDATE person_name SET given2 = ? WHERE id = (SELECT MIN(id) FROM person_name "
                               "WHERE is_primary = 1)"),
        {tam ? ParamTekst(QStringLiteral("Zmienione")) : ParamNull()});
}

// After a change: the whole list shown anew as the window shows it.
void BM_ZmianaICalaLista(benchmark::State& stan)
{
    TOkno& o = Okno();
    CzekajNaKontrole(o.okno);
    o.okno.EdtSzukaj->clear();
    ZPodloga(
        stan,
        [&] {
            ZmienJednaOsobe(o.okno.Db);
            o.okno.OdswiezListe();
            o.Narysuj();
            benchmark::DoNotOptimize(o.okno.FOsoby.size());
        },
        [&] { PodlogaListy(o.okno.Db); });
}

// After a change: a search, the index brought up to date first (in place).
void BM_ZmianaISzukanie(benchmark::State& stan)
{
    TOkno& o = Okno();
    CzekajNaKontrole(o.okno);
    o.okno.FIndeks.Odswiez(o.okno.Db);
    const QString tekst = QStringLiteral("Kowal");
    ZPodloga(
        stan,
        [&] {
            ZmienJednaOsobe(o.okno.Db);
            o.okno.FIndeks.Odswiez(o.okno.Db);
            benchmark::DoNotOptimize(o.okno.FIndeks.Szukaj(o.okno.Db, tekst).size());
        },
        [&] { benchmark::DoNotOptimize(SzukajOsobBezDat(o.okno.Db, tekst).size()); });
    stan.counters["w_miejscu"] = o.okno.FIndeks.PoprawionyWMiejscu() ? 1 : 0;
}

void BM_SzukajNazwiska(benchmark::State& stan)
{
    TOkno& o = Okno();
    CzekajNaKontrole(o.okno);
    const QString tekst = QStringLiteral("Kowal");
    qsizetype wierszy = 0;
    ZPodloga(
        stan, [&] { wierszy = o.okno.FIndeks.Szukaj(o.okno.Db, tekst).size(); },
        [&] { benchmark::DoNotOptimize(SzukajOsobBezDat(o.okno.Db, tekst).size()); });
    stan.counters["wierszy"] = double(wierszy);
}

// The search text is "Kowa" before each keystroke: "l" narrows it. From
// "K", a backspace widens it to the whole family.
void BM_KlawiszWSzukaniu(benchmark::State& stan)
{
    TOkno& o = Okno();
    CzekajNaKontrole(o.okno);
    const bool cofnij = stan.range(0) == 1;
    const QString przed = cofnij ? QStringLiteral("K") : QStringLiteral("Kowa");
    const QString po = cofnij ? QString() : QStringLiteral("Kowal");
    o.okno.EdtSzukaj->setText(przed);
    o.okno.EdtSzukaj->setFocus();
    o.okno.EdtSzukaj->end(false);
    ZPodloga(
        stan,
        [&] {
            QTest::keyClick(o.okno.EdtSzukaj, cofnij ? Qt::Key_Backspace : Qt::Key_L);
            o.Narysuj();
            benchmark::DoNotOptimize(o.okno.FOsoby.size());
        },
        [&] { benchmark::DoNotOptimize(SzukajOsobBezDat(o.okno.Db, po).size()); },
        [&] {
            stan.counters["wierszy"] = double(o.okno.FOsoby.size());
            o.okno.EdtSzukaj->setText(przed);
            o.okno.EdtSzukaj->setFocus();
            o.okno.EdtSzukaj->end(false);
        });
    o.okno.EdtSzukaj->clear();
}

void BM_KlikWierszDoKarty(benchmark::State& stan)
{
    TOkno& o = Okno();
    CzekajNaKontrole(o.okno);
    o.okno.EdtSzukaj->clear();
    QTreeView* lista = o.okno.LvOsoby;
    int wiersz = 0;
    QPoint punkt;
    const auto nastepny = [&] {
        // Another of the first rows on the screen each time.
        wiersz = (wiersz + 7) % 20;
        lista->scrollToTop();
        punkt = lista->visualRect(lista->model()->index(wiersz, 0)).center();
    };
    nastepny();
    ZPodloga(
        stan,
        [&] {
            QTest::mouseClick(lista->viewport(), Qt::LeftButton, {}, punkt);
            o.okno.PanelPrawy->repaint();
            benchmark::DoNotOptimize(o.okno.FOsobaId);
        },
        [&] {
            const qint64 id = o.okno.FOsobaId;
            KartaOsoby(o.okno.Db, id);
            GrupujWgZakladek(ZdarzeniaOsoby(o.okno.Db, id));
            AtrybutyOsoby(o.okno.Db, id);
            RodziceOsoby(o.okno.Db, id);
            ZwiazkiOsoby(o.okno.Db, id);
        },
        nastepny);
}

// The steps of opening one by one, for the notes: where the time of
// "opening until the list is drawn" goes. The window's own opening runs
// OtworzRodzineDoPracy, whose step callback gives each step's time here, on a
// connection of its own. The file check reads the list meanwhile; the check
// is also timed alone and as SQLite's quick check on the family's own
// connection, and the queries behind the list and the card after it.
void PokazEtapyOtwarcia()
{
    const QString plik = TOkno::Rodzina().plik;
    TKroDb db;
    db.Wylaczny = true;
    QElapsedTimer zegar;
    std::printf("Opening the family, step by step:\n");
    TPytaniaOtwarcia pytania;
    pytania.PoEtapie = [](TEtapOtwarcia etap, double sekundy) {
        std::printf("  %-50s %8.1f ms\n", NazwaEtapuOtwarcia(etap).toUtf8().constData(), sekundy * 1e3);
    };
    zegar.start();
    TOsobyLista osoby = OtworzRodzineDoPracy(db, plik, pytania).Osoby;
    std::printf("  %-50s %8.1f ms\n", "the whole opening", zegar.nsecsElapsed() / 1e6);

    auto etap = [&](const char* nazwa, const auto& krok) {
        zegar.start();
        krok();
        std::printf("  %-50s %8.1f ms\n", nazwa, zegar.nsecsElapsed() / 1e6);
    };
    std::printf("The check alone, and the list and card queries:\n");
    etap("quick_check on the family's connection", [&] { KontrolaSpojnosci(db, false); });
    etap("file check (on a connection of its own)", [&] { SprawdzPlikRodziny(db); });
    etap("person list query (no filter)", [&] { osoby = SzukajOsobBezDat(db, QString()); });
    TIndeksOsob indeks;
    etap("the list off its stored order (ids only)", [&] { TIndeksOsob::CzytajPorzadek(db, osoby); });
    etap("the texts of the first 50 rows", [&] { TIndeksOsob::UzupelnijNazwyOsob(db, osoby, 0, 49); });
    etap("the list's index read", [&] { indeks.Zbuduj(db); });
    etap("SQLite alone: persons and name rows", [&] { PodlogaListy(db); });
    etap("the whole list from the index", [&] { osoby = indeks.Cala(); });
    etap("index search \"Kowal\"", [&] { indeks.Szukaj(db, QStringLiteral("Kowal")); });
    etap("dates of one block", [&] { UzupelnijDatyOsob(db, osoby, 0, 49); });
    etap("search query \"Kowal\"", [&] { SzukajOsobBezDat(db, QStringLiteral("Kowal")); });
    etap("card queries of one person", [&] {
        KartaOsoby(db, 20000);
        GrupujWgZakladek(ZdarzeniaOsoby(db, 20000));
        AtrybutyOsoby(db, 20000);
        RodziceOsoby(db, 20000);
        ZwiazkiOsoby(db, 20000);
    });
    db.Zamknij();
}

// The upgrade of a version-39 copy of the family (the list's stored indexes
// dropped) by the step that makes the index again: the step alone, and the
// whole upgrade an opening runs (a trial on a copy, the verified copy, the
// steps, the check).
void PokazPodniesienie()
{
    const QString plik = TOkno::Rodzina().plik;
    const QString kopia = plik + QStringLiteral(".39.db");
    const QString katalog = plik + QStringLiteral(".kopie");
    const auto przygotuj = [&] {
        QFile::remove(kopia);
        QFile::remove(kopia + QStringLiteral("-journal"));
        if (!QFile::copy(plik, kopia))
            qFatal("cannot copy %s", qPrintable(plik));
        TKroDb db;
        db.Otworz(kopia);
        db.Wykonaj(QStringLiteral("DROP INDEX ix_pname_porzadek"));
        db.Wykonaj(QStringLiteral("DROP INDEX ix_pname_wymuszone"));
        db.Wykonaj(QStringLiteral("UPDATE schema_meta SET value = '39' WHERE key = 'schema_version'"));
        db.Zamknij();
    };
    QElapsedTimer zegar;
    przygotuj();
    {
        TKroDb db;
        db.Otworz(kopia);
        QList<TCzasKroku> czasy;
        zegar.start();
        Migruj(db, nullptr, &czasy);
        std::printf("The upgrade from 39 (Migruj): %.1f ms\n", zegar.nsecsElapsed() / 1e6);
        for (const TCzasKroku& c : czasy)
            std::printf("  step %d: %.1f ms\n", c.Wersja, c.Sek * 1e3);
        db.Zamknij();
    }
    przygotuj();
    {
        TKroDb db;
        db.Otworz(kopia);
        QDir().mkpath(katalog);
        zegar.start();
        AktualizujRodzine(db, katalog);
        std::printf("The whole upgrade of an opening (AktualizujRodzine): %.1f ms\n", zegar.nsecsElapsed() / 1e6);
        db.Zamknij();
    }
    QFile::remove(kopia);
    QFile::remove(kopia + QStringLiteral("-journal"));
    QDir(katalog).removeRecursively();
}

int Powtorzen()
{
    const int n = qEnvironmentVariableIntValue("KRO_BENCH_POWTORZEN");
    return n > 0 ? n : 5;
}

} // namespace

BENCHMARK(BM_OtwarcieRodzinyDoListy)->Unit(benchmark::kMillisecond)->Iterations(Powtorzen());
BENCHMARK(BM_CalaListaOdNowa)->Unit(benchmark::kMillisecond)->Iterations(Powtorzen());
BENCHMARK(BM_IndeksSzukaniaOdNowa)->Unit(benchmark::kMillisecond)->Iterations(Powtorzen());
BENCHMARK(BM_ZmianaICalaLista)->Unit(benchmark::kMillisecond)->Iterations(Powtorzen());
BENCHMARK(BM_ZmianaISzukanie)->Unit(benchmark::kMillisecond)->Iterations(Powtorzen());
BENCHMARK(BM_SzukajNazwiska)->Unit(benchmark::kMillisecond)->Iterations(Powtorzen());
BENCHMARK(BM_KlawiszWSzukaniu)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(Powtorzen());
BENCHMARK(BM_KlikWierszDoKarty)->Unit(benchmark::kMillisecond)->Iterations(20 * Powtorzen());

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // "--etapy" prints the time of each step of opening and of the queries
    // behind the list and the card.
    // "--rodzina" only makes the family file (kept by KRO_BENCH_RODZINA).
    for (int i = 1; i < argc; ++i) {
        if (QByteArray(argv[i]) == "--etapy") {
            PokazEtapyOtwarcia();
            return 0;
        }
        if (QByteArray(argv[i]) == "--podniesienie") {
            PokazPodniesienie();
            return 0;
        }
        if (QByteArray(argv[i]) == "--rodzina") {
            std::printf("%d persons in %s\n", TOkno::Rodzina().Osob, qPrintable(TOkno::Rodzina().plik));
            return 0;
        }
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    gOkno.reset();
    return 0;
}
