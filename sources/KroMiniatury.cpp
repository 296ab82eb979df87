/*
 * Makes thumbnails of stored pictures and keeps them in a cache shared by the whole process. A
 * request passes the file checks, then looks in the cache, and only on a miss is the picture
 * decoded, cut, shrunk and painted on white. The mutex is held for the lookup and for the insert
 * but not for the decoding, so several threads can work at once. A generation counter, raised with
 * each emptying, tells a finished thumbnail whether it may still be stored. The drawn placeholder
 * page stands apart and uses neither the cache nor a file.
 */
#include "sources/KroMiniatury.h"

#include "app/KroNapisy.h"
#include "core/KroAscii.h"
#include "sources/KroMedia.h"

#include <QFileInfo>
#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QHash>
#include <QImageReader>
#include <QMutex>
#include <QMutexLocker>
#include <QPainter>
#include <QPalette>
#include <QtConcurrent/QtConcurrentMap>
#include <QtConcurrent/QtConcurrentRun>

#include <cmath>

namespace {

const TNapis rsNieczytelnyObraz(
    "krominiatury.rsnieczytelnyobraz", "Tego formatu program nie pokazuje w oknie (otwórz go w systemie).");
const TNapis rsPustyObraz("krominiatury.rspustyobraz", "Plik nie zawiera obrazu do pokazania.");

// The raster extensions, each between dots. WebP is read by the image
// formats plugin, as TIFF is.
const char kRastrowe[] = ".jpg.jpeg.png.bmp.gif.tif.tiff.ico.xpm.webp.";

// Blokada guards both other fields; they are read and changed only while it is held. The pictures
// are stored under the text from KluczMiniatury.
struct TPamiec {
    QMutex Blokada;
    QHash<QString, QImage> Obrazy;
    quint64 Pokolenie = 0; // grows with every emptying
};

TPamiec& Pamiec()
{
    // A local static is built on first use, and the language guarantees that this happens once
    // even when several threads arrive together.
    static TPamiec p;
    return p;
}

// Round half to even, as the thumbnails and the viewers share it.
int Zaokraglij(double v)
{
    return int(std::nearbyint(v));
}

// Goes into the cache key, so the boxed and the bare thumbnail of one picture and size do not
// replace each other.
QString TekstTrybu(TTrybMiniatury tryb)
{
    return tryb == TTrybMiniatury::Pole ? QStringLiteral("pole") : QStringLiteral("kadr");
}

} // namespace

bool CzyObrazRastrowy(const QString& rozszerzenie)
{
    QString r = MaleAscii(Przytnij(rozszerzenie));
    if (r.isEmpty())
        return false;
    if (!r.startsWith(QLatin1Char('.')))
        r.prepend(QLatin1Char('.'));
    // The dots on both sides force a whole-word match: "JPG" becomes ".jpg." and is found, while
    // "jp" becomes ".jp." and is not. A lone dot becomes "..", which is not in the list.
    return QString::fromLatin1(kRastrowe).contains(r + QLatin1Char('.'));
}

QRect ProstokatKadru(const QString& kadr, int w, int h)
{
    const QRect calosc(0, 0, w, h);
    TKadr k;
    if (!CzytajKadr(kadr, k) || k.W <= 0 || k.H <= 0)
        return calosc;
    // Here prawo and dol are the first pixels outside the region. In a picture 1000 wide, x 0.25
    // and w 0.5 give 250 and 750; QRect takes its last corner as inside, hence 749 and a width of
    // 500.
    const int lewo = qMax(0, Zaokraglij(w * k.X));
    const int gora = qMax(0, Zaokraglij(h * k.Y));
    const int prawo = qMin(w, Zaokraglij(w * (k.X + k.W)));
    const int dol = qMin(h, Zaokraglij(h * (k.Y + k.H)));
    if (lewo < prawo && gora < dol)
        return QRect(QPoint(lewo, gora), QPoint(prawo - 1, dol - 1));
    return calosc;
}

QRect ProstokatDopasowany(int srcW, int srcH, int boxW, int boxH)
{
    // An empty source would divide by zero below, so it gets the whole box.
    if (srcW <= 0 || srcH <= 0)
        return QRect(0, 0, qMax(1, boxW), qMax(1, boxH));
    // The smaller ratio makes both sides fit: 400 x 200 in a 100 x 100 box has the scale 0.25 and
    // lands as 100 x 50 at (0, 25). The minimum of 1 keeps a very thin picture from vanishing.
    const double skala = qMin(double(boxW) / srcW, double(boxH) / srcH);
    const int w = qMax(1, Zaokraglij(srcW * skala));
    const int h = qMax(1, Zaokraglij(srcH * skala));
    return QRect((boxW - w) / 2, (boxH - h) / 2, w, h);
}

// The key holds nothing about the file's content or time, so a file replaced under the same path
// keeps its old thumbnail until WyczyscMiniatury is called. A 120 x 90 box in mode Pole ends the
// key with "|120x90|pole".
QString KluczMiniatury(const QString& sciezka, const QString& kadr, int w, int h, TTrybMiniatury tryb)
{
    return QStringLiteral("%1|%2|%3x%4|%5").arg(MaleAscii(sciezka), Przytnij(kadr)).arg(w).arg(h).arg(TekstTrybu(tryb));
}

bool WczytajObrazMedium(const QString& sciezka, QImage& obraz, QString* blad, const QRect& wycinek, const QSize& skala)
{
    // Cleared first and again on failure, so the caller gets a null image with each false result.
    obraz = QImage();
    QString komunikat;
    if (ObrazZaDuzy(sciezka, komunikat)) {
        if (blad)
            *blad = komunikat;
        return false;
    }
    QImageReader czytnik(sciezka);
    // What the header says is checked above; the decoder's own limit stops a
    // picture whose header lies (or that the header test cannot read).
    czytnik.setAllocationLimit(kLimitDekodowaniaMiB);
    // This and the clip and size below must be set before read(), which does the decoding.
    czytnik.setAutoTransform(true);
    // The reader cuts first and scales the cut piece afterwards, so the size given is that of the
    // finished region, not of the whole picture.
    if (wycinek.isValid())
        czytnik.setClipRect(wycinek);
    if (skala.isValid())
        czytnik.setScaledSize(skala);
    if (!czytnik.read(&obraz)) {
        obraz = QImage();
        if (blad)
            *blad = rsNieczytelnyObraz;
        return false;
    }
    if (obraz.width() < 1 || obraz.height() < 1) {
        obraz = QImage();
        if (blad)
            *blad = rsPustyObraz;
        return false;
    }
    return true;
}

// Only the header is needed. For a 4000 x 3000 photo marked as turned by 90 degrees the size is
// still 4000 x 3000, though it is shown as 3000 x 4000.
QSize RozmiarDoDekodowania(const QString& sciezka, bool& obracany)
{
    QImageReader czytnik(sciezka);
    czytnik.setAutoTransform(true);
    obracany = czytnik.transformation() != QImageIOHandler::TransformationNone;
    return czytnik.size();
}

namespace {

// Makes a thumbnail without the cache.
QImage ZrobMiniature(const QString& sciezka, const QString& kadr, int w, int h, TTrybMiniatury tryb)
{
    if (w < 1 || h < 1)
        return QImage();
    // The size from the header lets the decoder cut and shrink on the way.
    bool obracany = false;
    const QSize pelny = RozmiarDoDekodowania(sciezka, obracany);
    QImage obraz;
    QRect zrodlo, cel;
    // A picture turned upright is cut after decoding: its region is of the
    // upright picture, the decoder's clip of the stored one.
    if (!obracany && pelny.isValid() && pelny.width() > 0 && pelny.height() > 0) {
        zrodlo = ProstokatKadru(kadr, pelny.width(), pelny.height());
        cel = ProstokatDopasowany(zrodlo.width(), zrodlo.height(), w, h);
        // For the whole picture no clip is passed on, and the reader decodes without one.
        const bool calosc = zrodlo == QRect(QPoint(0, 0), pelny);
        // Only ever shrunk by the decoder; an enlargement is drawn below.
        QSize skala;
        // Both sides have to shrink. A 4000 x 3000 picture for a 200 x 200 box is decoded straight
        // to 200 x 150, and the scaling step further down has nothing left to do.
        if (cel.width() < zrodlo.width() && cel.height() < zrodlo.height())
            skala = cel.size();
        if (!WczytajObrazMedium(sciezka, obraz, nullptr, calosc ? QRect() : zrodlo, skala))
            return QImage();
    } else {
        // Also the way for a picture whose header gives no size: it is decoded in full, and the
        // region is worked out from the real upright dimensions.
        if (!WczytajObrazMedium(sciezka, obraz))
            return QImage();
        zrodlo = ProstokatKadru(kadr, obraz.width(), obraz.height());
        cel = ProstokatDopasowany(zrodlo.width(), zrodlo.height(), w, h);
        if (zrodlo != obraz.rect())
            obraz = obraz.copy(zrodlo);
    }
    if (obraz.isNull())
        return QImage();
    if (obraz.size() != cel.size())
        obraz = obraz.scaled(cel.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    // Pole fills the whole box and Kadr is only as large as the fitted picture. The white fill
    // shows in the margins and through transparent parts.
    QImage wynik(tryb == TTrybMiniatury::Pole ? QSize(w, h) : cel.size(), QImage::Format_RGB32);
    if (wynik.isNull())
        return QImage();
    wynik.fill(Qt::white);
    // The target was centred in the box, but in this mode the image has no margins. A square
    // picture in a 200 x 100 box sits at x 50; kept there, half of it would fall outside the 100
    // pixel wide result.
    if (tryb == TTrybMiniatury::Kadr)
        cel.moveTo(0, 0);
    QPainter p(&wynik);
    p.drawImage(cel.topLeft(), obraz);
    p.end();
    return wynik;
}

// The cheap tests come first; the file's header is looked at only for an existing file with a
// raster extension. The message is dropped because a thumbnail reports failure as a null image.
bool MoznaMiniature(const QString& sciezka)
{
    if (sciezka.isEmpty() || !QFileInfo(sciezka).isFile() || !CzyObrazRastrowy(RozszerzeniePliku(sciezka)))
        return false;
    QString komunikat;
    return !ObrazZaDuzy(sciezka, komunikat);
}

} // namespace

// Does not look at the file, so a cached picture is returned even when its file has gone since.
QImage MiniaturaZPamieci(const QString& sciezka, const QString& kadr, int w, int h, TTrybMiniatury tryb)
{
    TPamiec& p = Pamiec();
    QMutexLocker blokada(&p.Blokada);
    return p.Obrazy.value(KluczMiniatury(sciezka, kadr, w, h, tryb));
}

// Two threads that miss the same key both make the picture, and the later insert simply replaces
// the earlier one.
QImage Miniatura(const QString& sciezka, const QString& kadr, int w, int h, TTrybMiniatury tryb)
{
    if (!MoznaMiniature(sciezka))
        return QImage();
    const QString klucz = KluczMiniatury(sciezka, kadr, w, h, tryb);
    TPamiec& p = Pamiec();
    quint64 pokolenie;
    {
        QMutexLocker blokada(&p.Blokada);
        const auto jest = p.Obrazy.constFind(klucz);
        if (jest != p.Obrazy.constEnd())
            return jest->copy();
        // Remembered under the same lock as the lookup, so an emptying during the decoding below
        // is noticed.
        pokolenie = p.Pokolenie;
    }
    QImage obraz;
    try {
        obraz = ZrobMiniature(sciezka, kadr, w, h, tryb);
    } catch (...) {
        // An exception while decoding or painting becomes a null image, like any other failure.
        // Failures are not cached, so the next call tries again.
        return QImage();
    }
    if (obraz.isNull())
        return QImage();
    QMutexLocker blokada(&p.Blokada);
    // Made from files that may have changed since the cache was emptied:
    // handed out, not kept.
    if (pokolenie == p.Pokolenie) {
        // Emptied before the insert, so the bound holds: with 200 pictures kept, the next one
        // clears them and stays alone. Raising the counter also keeps out thumbnails that other
        // threads began earlier.
        if (p.Obrazy.size() >= kMiniaturWPamieci) {
            p.Obrazy.clear();
            ++p.Pokolenie;
        }
        p.Obrazy.insert(klucz, obraz);
    }
    return obraz.copy();
}

QImage MiniaturaWPolu(const QString& sciezka, const QString& kadr, int w, int h)
{
    return Miniatura(sciezka, kadr, w, h, TTrybMiniatury::Pole);
}

QImage MiniaturaDopasowana(const QString& sciezka, const QString& kadr, int w, int h)
{
    return Miniatura(sciezka, kadr, w, h, TTrybMiniatury::Kadr);
}

QFuture<QImage> MiniaturaWTle(const QString& sciezka, const QString& kadr, int w, int h, TTrybMiniatury tryb)
{
    // Captures by value, because the job may run after the caller's strings are gone.
    return QtConcurrent::run([=] { return Miniatura(sciezka, kadr, w, h, tryb); });
}

// The calling thread waits for the whole batch, so a long list called from the GUI thread stops
// the window meanwhile. An order that fails leaves a null image at its own place.
QVector<QImage> PrzygotujMiniatury(const QVector<TZamowienieMiniatury>& zamowienia)
{
    return QtConcurrent::blockingMapped<QVector<QImage>>(
        zamowienia, [](const TZamowienieMiniatury& z) { return Miniatura(z.Sciezka, z.Kadr, z.W, z.H, z.Tryb); });
}

QImage IkonaDokumentu(const QString& rozszerzenie, const QString& podpis, int w, int h)
{
    QImage obraz(qMax(1, w), qMax(1, h), QImage::Format_RGB32);
    const QPalette paleta = QGuiApplication::palette();
    obraz.fill(paleta.color(QPalette::Button));
    QPainter p(&obraz);
    // The page has a fixed size of 64 x 80 and sits 6 pixels above the centre to leave room for
    // the caption. In a 120 x 120 image it starts at (28, 14) and ends at y 94.
    const int lewo = (w - 64) / 2, gora = (h - 80) / 2 - 6;
    const int prawo = lewo + 64, dol = gora + 80;
    p.setPen(QColor(0x80, 0x80, 0x80));
    p.setBrush(Qt::white);
    p.drawRect(lewo, gora, 64, 80);
    p.setPen(QColor(0xC0, 0xC0, 0xC0));
    // These three lines draw the folded corner, 18 pixels on each side.
    p.drawLine(prawo - 18, gora, prawo, gora + 18);
    p.drawLine(prawo - 18, gora, prawo - 18, gora + 18);
    p.drawLine(prawo - 18, gora + 18, prawo, gora + 18);
    QString etykieta = WielkieAscii(Przytnij(rozszerzenie));
    // Removes inner dots as well, so ".tar.gz" is shown as "TARGZ".
    etykieta.remove(QLatin1Char('.'));
    if (etykieta.isEmpty())
        etykieta = QStringLiteral("?");
    p.setBrush(Qt::NoBrush);
    p.setPen(paleta.color(QPalette::Disabled, QPalette::WindowText));
    QFont gruba = p.font();
    gruba.setBold(true);
    p.setFont(gruba);
    const QFontMetrics mg(gruba);
    // drawText takes the baseline, so the ascent is added to place the top of the letters at the
    // wanted height. A text wider than the page stays centred and runs over both its edges.
    p.drawText(lewo + (64 - mg.horizontalAdvance(etykieta)) / 2, gora + 44 + mg.ascent(), etykieta);
    if (!Przytnij(podpis).isEmpty()) {
        QFont zwykla = gruba;
        zwykla.setBold(false);
        p.setFont(zwykla);
        const QFontMetrics mz(zwykla);
        p.drawText((w - mz.horizontalAdvance(podpis)) / 2, dol + 8 + mz.ascent(), podpis);
    }
    p.end();
    return obraz;
}

void WyczyscMiniatury()
{
    TPamiec& p = Pamiec();
    QMutexLocker blokada(&p.Blokada);
    p.Obrazy.clear();
    // Raised even when the cache was already empty; this is what makes Miniatura discard work
    // begun before the call.
    ++p.Pokolenie;
}

int LiczbaMiniatur()
{
    TPamiec& p = Pamiec();
    // Locked even for reading the count, as another thread may be inserting at the time.
    QMutexLocker blokada(&p.Blokada);
    return int(p.Obrazy.size());
}
