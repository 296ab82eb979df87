/*
 * Pages a full-screen black window through a list of pictures. A move by key, button or wheel sets
 * the index and reloads: the loader leaves either a decoded picture or a message, fills the
 * caption labels and asks for a repaint. The picture widget draws nothing itself and hands
 * painting and wheel turns back to the window. A scaled copy is kept between repaints and dropped
 * at each load, so smooth scaling runs only for a new picture or a new size.
 */
#include "sources/KroGaleriaForm.h"

#include "app/KroNapisy.h"
#include "app/KroOkna.h"
#include "sources/KroMedia.h"
#include "sources/KroMediaViewForm.h"
#include "sources/KroMiniatury.h"

#include <QApplication>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QImageReader>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>

namespace {

const TNapis rsGaleria("krogaleriaform.rsgaleria", "Galeria");
const TNapis rsHintWstecz("krogaleriaform.rshintwstecz", "Poprzedni dokument (strzałka w lewo)");
const TNapis rsHintDalej("krogaleriaform.rshintdalej", "Następny dokument (strzałka w prawo)");
const TNapis rsHintOtworz("krogaleriaform.rshintotworz", "Otwórz plik w programie systemowym");
const TNapis rsHintZamknij("krogaleriaform.rshintzamknij", "Zamknij widok (Esc)");
const TNapis rsNicDoPokazania("krogaleriaform.rsnicdopokazania", "Nie ma czego pokazać.");
const TNapis rsBrakNaDysku("krogaleriaform.rsbraknadysku", "Nie ma pliku na dysku:\r\n%s");
const TNapis rsNieRysuje("krogaleriaform.rsnierysuje",
    "Tego formatu program nie rysuje w oknie.\r\nOtwórz plik w programie systemowym - ikona po prawej.");
const TNapis rsNieWczytany("krogaleriaform.rsniewczytany", "Nie udało się wczytać pliku:\r\n%s");
const TNapis rsLicznik("krogaleriaform.rslicznik", "%d z %d");

enum class TIkona { Wstecz, Dalej, Zamknij, Otworz };

// A 28 x 28 glyph drawn in white on a transparent ground.
QIcon Glif(TIkona ikona)
{
    QPixmap obraz(28, 28);
    obraz.fill(Qt::transparent);
    QPainter p(&obraz);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::white, 1));
    p.setBrush(Qt::white);
    // Fills with the painter's current pen and brush, so both must be set before the call.
    auto trojkat = [&](QPointF a, QPointF b, QPointF c) {
        QPainterPath s;
        s.moveTo(a);
        s.lineTo(b);
        s.lineTo(c);
        s.closeSubpath();
        p.drawPath(s);
    };
    switch (ikona) {
    case TIkona::Wstecz:
        trojkat({19, 4}, {7, 14}, {19, 24});
        break;
    case TIkona::Dalej:
        trojkat({9, 4}, {21, 14}, {9, 24});
        break;
    case TIkona::Zamknij:
        p.setPen(QPen(Qt::white, 3));
        p.drawLine(7, 7, 21, 21);
        p.drawLine(21, 7, 7, 21);
        break;
    case TIkona::Otworz:
        p.setPen(QPen(Qt::white, 2));
        p.setBrush(Qt::NoBrush);
        p.drawRect(5, 7, 13, 16);
        p.drawLine(13, 14, 23, 5);
        p.setPen(QPen(Qt::white, 1));
        p.setBrush(Qt::white);
        trojkat({23, 5}, {23, 13}, {16, 5});
        break;
    }
    // Painting has to end before the pixmap is copied into the icon.
    p.end();
    return QIcon(obraz);
}

} // namespace

// okno is dereferenced at once, so it must not be null, and it has to outlive the widget, which
// paints through it.
TObrazGalerii::TObrazGalerii(TFormGaleria* okno, QWidget* rodzic)
    : QWidget(rodzic)
    , okno_(*okno)
{
    setObjectName(QStringLiteral("PbObraz"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

void TObrazGalerii::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    okno_.PbObrazPaint(p);
}

void TObrazGalerii::mouseDoubleClickEvent(QMouseEvent*)
{
    okno_.close();
}

// Accepting the event stops it from going on to the window, whose own wheelEvent would page a
// second time.
void TObrazGalerii::wheelEvent(QWheelEvent* e)
{
    okno_.KolkoMyszy(e->angleDelta().y());
    e->accept();
}

// Builds the widgets but loads no picture; showEvent does that. Lista is a reference to the
// caller's list, which must therefore outlive the window.
TFormGaleria::TFormGaleria(const TGaleriaLista& lista, QWidget* rodzic)
    : QDialog(rodzic, Qt::FramelessWindowHint | Qt::Dialog)
    , Lista(lista)
{
    setObjectName(QStringLiteral("FormGaleria"));
    setWindowTitle(rsGaleria);
    QPalette czarna = palette();
    czarna.setColor(QPalette::Window, Qt::black);
    czarna.setColor(QPalette::WindowText, Qt::white);
    setPalette(czarna);
    setAutoFillBackground(true);
    auto* pion = new QVBoxLayout(this);
    pion->setContentsMargins(0, 0, 0, 0);
    pion->setSpacing(0);
    PbObraz = new TObrazGalerii(this, this);
    pion->addWidget(PbObraz, 1);
    PanelDol = new QWidget(this);
    PanelDol->setObjectName(QStringLiteral("PanelDol"));
    PanelDol->setFixedHeight(64);
    auto* dol = new QHBoxLayout(PanelDol);
    dol->setContentsMargins(16, 6, 16, 6);
    auto* teksty = new QVBoxLayout;
    LblTytul = new QLabel(PanelDol);
    LblTytul->setObjectName(QStringLiteral("LblTytul"));
    QFont gruba = LblTytul->font();
    gruba.setBold(true);
    LblTytul->setFont(gruba);
    LblOpis = new QLabel(PanelDol);
    LblOpis->setObjectName(QStringLiteral("LblOpis"));
    LblLicznik = new QLabel(PanelDol);
    LblLicznik->setObjectName(QStringLiteral("LblLicznik"));
    LblLicznik->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QPalette srebrna = czarna;
    srebrna.setColor(QPalette::WindowText, QColor(0xC0, 0xC0, 0xC0));
    LblOpis->setPalette(srebrna);
    LblLicznik->setPalette(srebrna);
    // Without a minimum width of 1 a long title would force the row wider than the screen; now it
    // is cut.
    for (QLabel* l : {LblTytul, LblOpis})
        l->setMinimumWidth(1);
    teksty->addWidget(LblTytul);
    teksty->addWidget(LblOpis);
    dol->addLayout(teksty, 1);
    dol->addWidget(LblLicznik);
    auto przycisk = [&](const char* nazwa, TIkona ikona, const TNapis& hint) {
        auto* b = new QToolButton(PanelDol);
        b->setObjectName(QString::fromLatin1(nazwa));
        b->setIcon(Glif(ikona));
        b->setIconSize(QSize(28, 28));
        b->setAutoRaise(true);
        b->setToolTip(hint);
        // The window takes every key itself.
        b->setFocusPolicy(Qt::NoFocus);
        dol->addWidget(b);
        return b;
    };
    BtnWstecz = przycisk("BtnWstecz", TIkona::Wstecz, rsHintWstecz);
    BtnDalej = przycisk("BtnDalej", TIkona::Dalej, rsHintDalej);
    BtnOtworz = przycisk("BtnOtworz", TIkona::Otworz, rsHintOtworz);
    BtnZamknij = przycisk("BtnZamknij", TIkona::Zamknij, rsHintZamknij);
    pion->addWidget(PanelDol);
    connect(BtnWstecz, &QToolButton::clicked, this, [this] { Przesun(-1); });
    connect(BtnDalej, &QToolButton::clicked, this, [this] { Przesun(1); });
    connect(BtnOtworz, &QToolButton::clicked, this, &TFormGaleria::BtnOtworzClick);
    connect(BtnZamknij, &QToolButton::clicked, this, &QDialog::reject);
    setFocusPolicy(Qt::StrongFocus);
    if (const QScreen* ekran = QGuiApplication::primaryScreen())
        setGeometry(ekran->geometry());
    setWindowState(Qt::WindowFullScreen);
}

// Leaves either Wczytany true with a picture or Wczytany false with a message. The order of the
// tests matters: the header test needs an existing file, and decoding starts only once the size
// limit is passed.
void TFormGaleria::WczytajBiezacy()
{
    Wczytany = false;
    Komunikat.clear();
    Obraz = QImage();
    // The paint method compares sizes only, so a kept copy would show the previous picture
    // whenever the next one fits to the same size.
    skalowany_ = QPixmap();
    if (Indeks < 0 || Indeks >= Lista.size()) {
        Komunikat = rsNicDoPokazania;
    } else {
        const TPozycjaGalerii& p = Lista.at(Indeks);
        if (p.Sciezka.isEmpty() || !QFileInfo(p.Sciezka).isFile()) {
            Komunikat = Formatuj(rsBrakNaDysku, {p.Sciezka});
        } else if (!CzyObrazRastrowy(RozszerzeniePliku(p.Sciezka))) {
            Komunikat = rsNieRysuje;
        } else if (ObrazZaDuzy(p.Sciezka, Komunikat)) {
            // the message is the header test's
        } else {
            // Cut to the region and shrunk to the screen on the way: a large
            // scan is never decoded whole at full size only to be scaled down.
            bool obracany = false;
            const QSize pelny = RozmiarDoDekodowania(p.Sciezka, obracany);
            QRect wycinek;
            QSize skala;
            // Region and scale go to the decoder only when the size is known and obracany is
            // false; otherwise the picture is read whole and cut afterwards.
            if (!obracany && pelny.isValid() && pelny.width() > 0 && pelny.height() > 0) {
                const QRect zrodlo = ProstokatKadru(p.Kadr, pelny.width(), pelny.height());
                if (zrodlo != QRect(QPoint(0, 0), pelny))
                    wycinek = zrodlo;
                // Until the layout has given the picture widget a size, the window's own size is
                // used.
                const QSize obszar = PbObraz->size().isEmpty() ? size() : PbObraz->size();
                const QRect cel = ProstokatDopasowany(zrodlo.width(), zrodlo.height(), obszar.width(), obszar.height());
                // Scales only downwards. If a 6000 x 4000 region fits the area as 1524 x 1016, it
                // is decoded at that size; an 800 x 600 one that would be enlarged is decoded as
                // it is and enlarged when painted.
                if (cel.width() < zrodlo.width() && cel.height() < zrodlo.height())
                    skala = cel.size();
            }
            QString blad;
            if (!WczytajObrazMedium(p.Sciezka, Obraz, &blad, wycinek, skala)) {
                Komunikat = Formatuj(rsNieWczytany, {blad});
            } else {
                // The exact opposite of the condition above, so the region is never cut twice.
                if (obracany || !pelny.isValid() || pelny.width() <= 0 || pelny.height() <= 0) {
                    const QRect zrodlo = ProstokatKadru(p.Kadr, Obraz.width(), Obraz.height());
                    if (zrodlo != Obraz.rect())
                        Obraz = Obraz.copy(zrodlo);
                }
                Wczytany = true;
            }
        }
    }
    // Guards each Lista.at below, as the index may lie outside the list.
    const bool w = Indeks >= 0 && Indeks < Lista.size();
    LblTytul->setText(w ? Lista.at(Indeks).Tytul : QStringLiteral(" "));
    LblOpis->setText(w ? Lista.at(Indeks).Opis : QStringLiteral(" "));
    LblLicznik->setText(w ? Formatuj(rsLicznik, {Indeks + 1, int(Lista.size())}) : QStringLiteral(" "));
    BtnWstecz->setEnabled(Lista.size() > 1);
    BtnDalej->setEnabled(Lista.size() > 1);
    // Depends on the file alone, not on Wczytany: a format the window cannot draw can still be
    // opened in the system's program.
    BtnOtworz->setEnabled(w && !Lista.at(Indeks).Sciezka.isEmpty() && QFileInfo(Lista.at(Indeks).Sciezka).isFile());
    PbObraz->update();
}

void TFormGaleria::Przesun(int krok)
{
    const int n = int(Lista.size());
    if (n < 2)
        return;
    // Wraps in both directions. In C++ the remainder keeps the sign of the dividend, hence the
    // added n: with 5 items, a step of -1 from 0 gives -1, then 4, the last item.
    Indeks = ((Indeks + krok) % n + n) % n;
    WczytajBiezacy();
}

// Does not check the index: a value outside the list makes the loader show its message instead of
// a picture.
void TFormGaleria::IdzDo(int indeks)
{
    if (Lista.isEmpty())
        return;
    Indeks = indeks;
    WczytajBiezacy();
}

void TFormGaleria::PbObrazPaint(QPainter& p)
{
    const QRect obszar = PbObraz->rect();
    p.fillRect(obszar, Qt::black);
    if (Wczytany) {
        const QRect cel = ProstokatDopasowany(Obraz.width(), Obraz.height(), obszar.width(), obszar.height());
        // Scales again only when the fitted size has changed, such as after a resize, or when a
        // load has emptied the copy.
        if (skalowany_.size() != cel.size())
            skalowany_ = QPixmap::fromImage(Obraz.scaled(cel.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
        p.drawPixmap(cel.topLeft(), skalowany_);
        return;
    }
    p.setPen(QColor(0xC0, 0xC0, 0xC0));
    const int srodek = obszar.height() / 2;
    // The text box is 80 pixels high around the middle: in an area 1016 high it runs from 468 to
    // 548. qMax keeps its width positive in a very narrow window.
    p.drawText(QRect(40, srodek - 40, qMax(1, obszar.width() - 80), 80),
        Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, Linie(Komunikat));
}

// Tests the file again, as it may have gone since the button was enabled; the click then does
// nothing.
void TFormGaleria::BtnOtworzClick()
{
    Bezpiecznie(
        this,
        [&] {
            if (Indeks >= 0 && Indeks < Lista.size() && QFileInfo(Lista.at(Indeks).Sciezka).isFile())
                OtworzPlikWSystemie(this, rsGaleria, Lista.at(Indeks).Sciezka);
        },
        rsGaleria);
}

// Loads at each showing. The window takes the focus itself so that the keys reach keyPressEvent.
void TFormGaleria::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    WczytajBiezacy();
    setFocus();
}

void TFormGaleria::keyPressEvent(QKeyEvent* e)
{
    switch (e->key()) {
    case Qt::Key_Left:
    case Qt::Key_Up:
    case Qt::Key_PageUp:
    case Qt::Key_Backspace:
        Przesun(-1);
        break;
    case Qt::Key_Right:
    case Qt::Key_Down:
    case Qt::Key_PageDown:
    case Qt::Key_Space:
        Przesun(1);
        break;
    case Qt::Key_Home:
        IdzDo(0);
        break;
    case Qt::Key_End:
        IdzDo(int(Lista.size()) - 1);
        break;
    case Qt::Key_Escape:
        reject();
        break;
    // Returns without accepting, so QDialog's own decision about the event stands.
    default:
        QDialog::keyPressEvent(e);
        return;
    }
    e->accept();
}

// Only the sign of the angle counts: one event moves one item however far the wheel turned, and 0,
// as in a purely sideways turn, moves nothing.
void TFormGaleria::KolkoMyszy(int kat)
{
    if (kat > 0)
        Przesun(-1);
    else if (kat < 0)
        Przesun(1);
}

// Serves turns over the bottom panel; those over the picture are taken by its own widget.
void TFormGaleria::wheelEvent(QWheelEvent* e)
{
    KolkoMyszy(e->angleDelta().y());
    e->accept();
}

// exec returns only when the window is closed, so the window's reference to lista stays valid all
// its life.
void PokazGalerie(const TGaleriaLista& lista, int start, QWidget* wlasciciel)
{
    if (lista.isEmpty())
        return;
    TFormGaleria okno(lista, wlasciciel);
    okno.Indeks = start >= 0 && start < lista.size() ? start : 0;
    okno.exec();
}
