// The main window on the generated family of 100,000 persons of
// BenchRodzina.h, driven headless (offscreen unless QT_QPA_PLATFORM says
// otherwise): opening the family until the list is drawn, one keystroke in
// the search edit until the list is refreshed and drawn (narrowing by a
// letter, and a backspace that widens it to the whole family), and a click
// on a row until the card is filled. Goals: under 0.5 s, under 0.15 s and
// under 50 ms.
#include "app/KroMainForm.h"
#include "app/KroUstawienia.h"
#include "bench/BenchRodzina.h"
#include "core/KroDziennik.h"
#include "core/KroMigrate.h"
#include "core/KroQuery.h"
#include "core/KroRodzina.h"
#include "core/KroStore.h"
#include "persons/KroImiona.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTest>
#include <QTreeView>

#include <cstdio>
#include <memory>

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

void BM_OtwarcieRodzinyDoListy(benchmark::State& stan)
{
    TOkno& o = Okno();
    for (auto _ : stan) {
        o.okno.OtworzRodzine(TOkno::Rodzina().plik);
        o.Narysuj();
        benchmark::DoNotOptimize(o.okno.FOsoby.size());
    }
}

// The search text is "Kowa" before each keystroke: "l" narrows it, a
// backspace widens it.
void BM_KlawiszWSzukaniu(benchmark::State& stan)
{
    TOkno& o = Okno();
    const bool cofnij = stan.range(0) == 1;
    for (auto _ : stan) {
        stan.PauseTiming();
        o.okno.EdtSzukaj->setText(cofnij ? QStringLiteral("K") : QStringLiteral("Kowa"));
        o.okno.EdtSzukaj->setFocus();
        o.okno.EdtSzukaj->end(false);
        stan.ResumeTiming();
        QTest::keyClick(o.okno.EdtSzukaj, cofnij ? Qt::Key_Backspace : Qt::Key_L);
        o.Narysuj();
        benchmark::DoNotOptimize(o.okno.FOsoby.size());
    }
    stan.counters["wierszy"] = double(o.okno.FOsoby.size());
    o.okno.EdtSzukaj->clear();
}

void BM_KlikWierszDoKarty(benchmark::State& stan)
{
    TOkno& o = Okno();
    o.okno.EdtSzukaj->clear();
    QTreeView* lista = o.okno.LvOsoby;
    int wiersz = 0;
    for (auto _ : stan) {
        stan.PauseTiming();
        // Another of the first rows on the screen each time.
        wiersz = (wiersz + 7) % 20;
        lista->scrollToTop();
        const QPoint punkt = lista->visualRect(lista->model()->index(wiersz, 0)).center();
        stan.ResumeTiming();
        QTest::mouseClick(lista->viewport(), Qt::LeftButton, {}, punkt);
        o.okno.PanelPrawy->repaint();
        benchmark::DoNotOptimize(o.okno.FOsobaId);
    }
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

} // namespace

BENCHMARK(BM_OtwarcieRodzinyDoListy)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_KlawiszWSzukaniu)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_KlikWierszDoKarty)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // "--etapy" prints the time of each step of opening and of the queries
    // behind the list and the card.
    for (int i = 1; i < argc; ++i)
        if (QByteArray(argv[i]) == "--etapy") {
            PokazEtapyOtwarcia();
            return 0;
        }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    gOkno.reset();
    return 0;
}
