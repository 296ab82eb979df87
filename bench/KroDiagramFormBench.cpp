// The on-screen diagram viewer on the generated family of BenchRodzina.h
// (50,000 persons, or KRO_BENCH_WIDOK_OSOB): a 3,000-person full diagram
// opened in the viewer (model, layout and first paint), a repaint while
// scrolling, a branch collapsed with its new layout, a person search; then
// the full diagram of the whole family opened and scrolled. Each time is
// printed beside its goal and beside the floor of the same run, the layout
// alone (Oblicz) of that diagram. A plain timing program, headless.
#include "bench/BenchRodzina.h"
#include "core/KroDb.h"
#include "diagram/KroDiagramForm.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <functional>
#include <cstdio>

namespace {

double Sekundy(const std::function<void()>& praca)
{
    QElapsedTimer t;
    t.start();
    praca();
    return t.nsecsElapsed() / 1e9;
}

void Wiersz(const char* etap, double s, double cel, double podloga)
{
    std::printf("%-44s %9.4f s  goal %7.3f s  %s  floor ratio %.2f\n", etap, s, cel, s <= cel ? "ok  " : "SLOW",
        podloga > 0 ? s / podloga : 0.0);
}

// One paint of the drawing as the surface paints it.
void Maluj(TFormDiagram& w, QImage& obraz)
{
    QPainter p(&obraz);
    w.RysujRysunek(p, obraz.size());
}

void Przebieg(TKroDb& db, int osob, bool pelna)
{
    TOpcjeDiagramu o = DomyslneOpcjeDiagramu();
    o.Tryb = tdPelny;
    o.MaksOsob = osob;
    TFormDiagram w;
    w.resize(1200, 800);
    QImage obraz(1200, 640, QImage::Format_RGB32);
    const double otwarcie = Sekundy([&] {
        w.UstawWidok(db, o, DomyslneOpcjeUkladu(), WbudowanaPaletaDiagramu(0), QString());
        w.show();
        Maluj(w, obraz);
    });
    const double podloga = Sekundy([&] { w.Uklad->Oblicz(w.OpcjeUkladu, w.Zwiniecia.get()); });
    std::printf("%d frames, sheet %s\n", int(w.Uklad->Ramki.size()), qPrintable(w.Uklad->OpisArkusza()));
    Wiersz(pelna ? "open the whole family (layout, paint)" : "open 3,000 persons (build, layout, paint)", otwarcie,
        pelna ? 6.0 : 0.5, podloga);
    Wiersz("  floor: the layout alone", podloga, pelna ? 6.0 : 0.5, podloga);
    // Scrolling at the readable scale and zoomed far out: the worst repaint,
    // and the first paint after zooming far out.
    double najdluzej = 0;
    for (const double skala : {3.0, 0.05}) {
        w.SkalaWidoku = skala;
        Maluj(w, obraz); // the zoom itself; scrolling follows at that scale
        for (int i = 0; i < 20; ++i) {
            w.PoczatekX += 40;
            najdluzej = std::max(najdluzej, Sekundy([&] { Maluj(w, obraz); }));
        }
    }
    Wiersz("worst repaint while scrolling", najdluzej, pelna ? 0.05 : 0.016, podloga);
    w.SkalaWidoku = 0.04;
    Wiersz("first paint after zooming far out", Sekundy([&] { Maluj(w, obraz); }), pelna ? 0.5 : 0.1, podloga);
    if (pelna)
        return;
    // A collapse of the root's descendants and its new layout.
    qint64 osoba = 0;
    for (const TRamkaUkladu& r : w.Uklad->Ramki)
        if (r.ZnakWDol) {
            osoba = w.Model->Wezly.at(r.Wezel).OsobaId;
            break;
        }
    w.SkalaWidoku = 3;
    const double zwiniecie = Sekundy([&] { w.PrzelaczZnak(osoba, true); });
    Wiersz("collapse with its new layout", zwiniecie, 0.3, podloga);
    const double szukanie = Sekundy([&] { w.UstawSzukanie(QStringLiteral("kowal")); });
    Wiersz("person search (keys built)", szukanie, 0.05, podloga);
    const double drugie = Sekundy([&] { w.UstawSzukanie(QStringLiteral("nowak 18")); });
    Wiersz("person search (keys kept)", drugie, 0.05, podloga);
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int osob = qEnvironmentVariableIsEmpty("KRO_BENCH_WIDOK_OSOB") ? 50000
                                                                          : qEnvironmentVariableIntValue("KRO_BENCH_WIDOK_OSOB");
    DuzaRodzina::TRodzinaStuTysiecy rodzina(osob);
    TKroDb db;
    db.Otworz(rodzina.plik);
    Przebieg(db, 3000, false);
    Przebieg(db, 50000, true);
    return 0;
}
