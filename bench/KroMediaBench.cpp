// The media store on a folder of generated photos (JPEG and PNG of 2 to 12
// megapixels, made here in a temporary folder, on every core): the first
// thumbnails of the whole store (decoded on every core, as the card and the
// store window make them), a page of 40 tiles shown from cached thumbnails,
// and verifying the store against the floor of digesting the same files.
//   kro_bench_media [number of photos, 2000 unless given]
#include "app/KroProgram.h"
#include "bench/BenchRodzina.h"
#include "core/KroDb.h"
#include "sources/KroHash.h"
#include "sources/KroMedia.h"
#include "sources/KroMiniatury.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentMap>

#include <cstdio>

namespace {

// A photo-like picture: gradients, shapes and noise, so that it compresses
// as photos do rather than to nothing.
void Zrob(const QString& plik, int w, int h, quint32 ziarno)
{
    QImage obraz(w, h, QImage::Format_RGB32);
    QRandomGenerator los(ziarno);
    QLinearGradient tlo(0, 0, w, h);
    tlo.setColorAt(0, QColor::fromHsv(int(los.bounded(360)), 120, 200));
    tlo.setColorAt(1, QColor::fromHsv(int(los.bounded(360)), 160, 90));
    QPainter p(&obraz);
    p.fillRect(obraz.rect(), tlo);
    for (int i = 0; i < 40; ++i) {
        p.setBrush(QColor::fromHsv(int(los.bounded(360)), int(los.bounded(255)), int(los.bounded(255))));
        p.drawEllipse(
            int(los.bounded(w)), int(los.bounded(h)), int(los.bounded(w / 3 + 1)), int(los.bounded(h / 3 + 1)));
    }
    p.end();
    for (int y = 0; y < h; y += 3) {
        auto* wiersz = reinterpret_cast<QRgb*>(obraz.scanLine(y));
        for (int x = int(los.bounded(7)); x < w; x += 7)
            wiersz[x] ^= 0x00070707;
    }
    obraz.save(plik, nullptr, 85);
}

double Sekundy(const QElapsedTimer& t)
{
    return t.nsecsElapsed() / 1e9;
}

} // namespace

int main(int argc, char* argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    UstawKatalogProgramu(QStringLiteral(KRO_ZRODLA "/data"));
    const int ile = argc > 1 ? qMax(10, atoi(argv[1])) : 2000;
    std::printf("photos: %d, cores: %d\n", ile, QThread::idealThreadCount());

    QTemporaryDir magazyn;
    const QString katalog = magazyn.path() + QStringLiteral("/");
    const QString zdjecia = katalog + QStringLiteral("media/foto");
    QDir().mkpath(zdjecia);
    QElapsedTimer t;
    t.start();
    QVector<int> numery(ile);
    for (int i = 0; i < ile; ++i)
        numery[i] = i;
    QtConcurrent::blockingMap(numery, [&](int i) {
        // 2 to 12 megapixels at 4:3, every other one a PNG.
        const double mp = 2.0 + 10.0 * ((i * 37) % 101) / 100.0;
        const int w = int(std::sqrt(mp * 1e6 * 4 / 3)), h = w * 3 / 4;
        Zrob(zdjecia + QStringLiteral("/zdjecie%1.%2").arg(i, 5, 10, QLatin1Char('0')).arg(i % 2 ? "png" : "jpg"), w, h,
            quint32(i));
    });
    std::printf("generating the photos: %.1f s\n", Sekundy(t));

    TKroDb db;
    const QString bazaPlik = katalog + QStringLiteral("rodzina.db");
    {
        // The schema script lies in the source tree, the store in the temporary folder.
        ZalozRodzineBench(db, bazaPlik);
    }
    t.restart();
    WBloku(db, [&] { DodajKatalog(db, katalog, zdjecia, true, nullptr); });
    const TMediaLista lista = ListaMediow(db, katalog, QString(), QString());
    std::printf("registering (digests, rows): %.2f s, %d rows\n", Sekundy(t), int(lista.size()));

    QVector<TZamowienieMiniatury> zamowienia;
    for (const TMediaInfo& m : lista)
        zamowienia.append({SciezkaPliku(katalog, m), QString(), 184, 148, TTrybMiniatury::Pole});
    WyczyscMiniatury();
    t.restart();
    const QVector<QImage> obrazy = PrzygotujMiniatury(zamowienia);
    const double pierwsze = Sekundy(t);
    int zrobione = 0;
    for (const QImage& o : obrazy)
        zrobione += o.isNull() ? 0 : 1;
    std::printf("first thumbnails of the whole store: %.2f s for %d (goal: under 20 s at 2000 photos; %.1f ms each "
                "on %d cores)\n",
        pierwsze, zrobione, 1000.0 * pierwsze / qMax(1, zrobione), QThread::idealThreadCount());

    // A page of 40 tiles from the cache: the thumbnail copied and turned into the tile's pixmap.
    WyczyscMiniatury();
    const int strona = qMin(40, int(zamowienia.size()));
    PrzygotujMiniatury(zamowienia.mid(0, strona));
    t.restart();
    int piksmapy = 0;
    for (int powtorka = 0; powtorka < 10; ++powtorka)
        for (int i = 0; i < strona; ++i) {
            const QImage o = MiniaturaWPolu(zamowienia[i].Sciezka, QString(), 184, 148);
            piksmapy += QPixmap::fromImage(o).isNull() ? 0 : 1;
        }
    std::printf("a page of %d cached tiles: %.2f ms (goal: under 200 ms)\n", strona, 1000.0 * Sekundy(t) / 10);

    // Verifying against the floor: the same digests alone, on every core.
    QStringList sciezki;
    for (const TZamowienieMiniatury& z : zamowienia)
        sciezki << z.Sciezka;
    t.restart();
    QtConcurrent::blockingMap(sciezki, [](const QString& s) { Sha256Pliku(s); });
    const double skroty = Sekundy(t);
    t.restart();
    QStringList log;
    const int problemy = SprawdzMagazyn(db, katalog, &log);
    const double sprawdzenie = Sekundy(t);
    std::printf("verifying the store: %.2f s, %d problems; the digests alone: %.2f s; ratio %.2f; beyond the digests "
                "%.2f s (goal: under 2 s)\n",
        sprawdzenie, problemy, skroty, sprawdzenie / qMax(1e-9, skroty), sprawdzenie - skroty);
    db.Zamknij();
    return 0;
}
