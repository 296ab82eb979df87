/*
 * Builds and runs a frameless, fixed-size welcome dialog. The constructor places the labels and
 * the check box at fixed heights and loads the logo. showEvent then finishes what depends on text
 * widths and on the stored setting, and paintEvent draws the ground, with the product name on it
 * when no logo was loaded. A left click, Enter or Escape ends the modal loop, after which
 * PokazPowitanie writes the check box state back to the settings.
 */
#include "app/KroSplashForm.h"

#include "app/KroNapisy.h"
#include "app/KroProgram.h"
#include "app/KroTypografia.h"
#include "app/KroTypografiaOkien.h"
#include "app/KroUstawienia.h"

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImageReader>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>

namespace {

const TNapis rsWiersz1("krosplashform.rswiersz1", "Zapraszamy");
const TNapis rsWiersz2("krosplashform.rswiersz2", "do korzystania z programu genealogicznego");
const TNapis rsWiersz3("krosplashform.rswiersz3", "Osoby, zdarzenia, dokumenty i fotografie");
const TNapis rsWiersz4("krosplashform.rswiersz4", "Twojej rodziny w jednym miejscu");
const TNapis rsPomin("krosplashform.rspomin", "Pomiń ekran powitalny");
const TNapis rsKliknij("krosplashform.rskliknij", "kliknij aby rozpocząć");

// Shared by the logo label and RysujNazwe, so the drawn name takes the height and vertical place
// of the missing logo.
const QRect ObszarLogo(110, 65, 396, 200);

constexpr int kGoraLblData = 396;
constexpr int kOdstep = 12;

QFont Czcionka(int wysokosc)
{
    QFont f(CzcionkaTekstu());
    f.setPixelSize(wysokosc);
    return f;
}

// Makes a label that belongs to its parent and sits at the left edge; only the height is final
// here, because showEvent measures the text and sets the horizontal place.
QLabel* Etykieta(QWidget* rodzic, const QString& nazwa, const QString& tekst, int wysokosc, int gora)
{
    auto* l = new QLabel(tekst, rodzic);
    l->setObjectName(nazwa);
    l->setFont(Czcionka(wysokosc));
    l->setAttribute(Qt::WA_TranslucentBackground);
    l->setStyleSheet(QStringLiteral("color: black; background: transparent;"));
    l->adjustSize();
    l->move(0, gora);
    return l;
}

} // namespace

QString SciezkaLogo()
{
    const QString wzgledna = QStringLiteral("logo/kronikarium_logo.png");
    const QString wProgramie = SciezkaProgramu(wzgledna);
    if (QFileInfo(wProgramie).isFile())
        return wProgramie;
    return QDir::current().filePath(wzgledna);
}

TFormPowitanie::TFormPowitanie(QWidget* rodzic)
    : QDialog(rodzic, Qt::Dialog | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("FormPowitanie"));
    setFixedSize(615, 448);
    setAttribute(Qt::WA_TranslucentBackground);
    setCursor(Qt::PointingHandCursor);

    ImgLogo = new QLabel(this);
    ImgLogo->setObjectName(QStringLiteral("ImgLogo"));
    ImgLogo->setGeometry(ObszarLogo);
    ImgLogo->setAlignment(Qt::AlignCenter);
    ImgLogo->setAttribute(Qt::WA_TranslucentBackground);

    LblWiersz1 = Etykieta(this, QStringLiteral("LblWiersz1"), rsWiersz1, 17, 286);
    LblWiersz2 = Etykieta(this, QStringLiteral("LblWiersz2"), rsWiersz2, 17, 309);
    LblWiersz3 = Etykieta(this, QStringLiteral("LblWiersz3"), rsWiersz3, 17, 332);
    LblWiersz4 = Etykieta(this, QStringLiteral("LblWiersz4"), rsWiersz4, 17, 356);

    ChkPomin = new QCheckBox(rsPomin, this);
    ChkPomin->setObjectName(QStringLiteral("ChkPomin"));
    ChkPomin->setFont(Czcionka(15));
    ChkPomin->setCursor(Qt::ArrowCursor);
    ChkPomin->move(110, 393);
    // 210 pixels is the least width; a longer translated caption widens the box, and showEvent
    // then checks whether LblData still fits beside it.
    ChkPomin->resize(std::max(210, ChkPomin->sizeHint().width()), 21);

    LblData = Etykieta(this, QStringLiteral("LblData"), rsKliknij, 15, kGoraLblData);

    // The logo scaled to its rectangle, keeping its proportions.
    QImageReader czytnik(SciezkaLogo());
    // A missing file and one that cannot be decoded both give a null image, so MaLogo is false in
    // either case and paintEvent draws the name instead.
    const QImage obraz = QFileInfo(SciezkaLogo()).isFile() ? czytnik.read() : QImage();
    MaLogo = !obraz.isNull();
    if (MaLogo) {
        // The picture is scaled in device pixels and then tagged with the ratio: at 1.5 it is
        // fitted into 594 x 300 real pixels but still takes up at most 396 x 200 in the layout,
        // which keeps it sharp.
        const qreal dpr = devicePixelRatioF();
        QPixmap p
            = QPixmap::fromImage(obraz.scaled(ObszarLogo.size() * dpr, Qt::KeepAspectRatio, Qt::SmoothTransformation));
        p.setDevicePixelRatio(dpr);
        ImgLogo->setPixmap(p);
    } else {
        ImgLogo->hide();
    }

    if (QScreen* ekran = QGuiApplication::primaryScreen())
        move(ekran->availableGeometry().center() - rect().center());
}

void TFormPowitanie::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    ChkPomin->setChecked(!PokazywacPowitanie());
    for (QLabel* l : {LblWiersz1, LblWiersz2, LblWiersz3, LblWiersz4}) {
        l->adjustSize();
        // Centres the line in the window and keeps its height: a label 215 pixels wide in the 615
        // pixel window goes to x = 200.
        l->move((width() - l->width()) / 2, l->y());
    }
    LblData->adjustSize();
    // The right edge stays at 556 whatever the length. With the check box at its least width
    // (right edge 319), a caption of up to 225 pixels stays on this line; a wider one moves down
    // to y = 414.
    LblData->move(556 - LblData->width(), kGoraLblData);
    // A translated caption too long to share the line with the check box
    // goes under it instead of over it.
    if (ChkPomin->geometry().right() + kOdstep > LblData->x())
        LblData->move(LblData->x(), ChkPomin->geometry().bottom() + 1);
    ZaokraglijOkno(*this);
}

void TFormPowitanie::paintEvent(QPaintEvent*)
{
    QPainter malarz(this);
    RysujTloPowitania(malarz, *this);
    if (!MaLogo)
        RysujNazwe(malarz);
}

// Draws the name in two colours as one centred word: both parts are measured first, and the second
// starts where the first one's advance ends.
void TFormPowitanie::RysujNazwe(QPainter& malarz)
{
    const QString nazwa = QStringLiteral("Kronikarium");
    const QString pierwszy = nazwa.left(5);
    const QString drugi = nazwa.mid(5);
    QFont f(CzcionkaTekstu());
    f.setPixelSize(ObszarLogo.height() / 2);
    f.setWeight(QFont::Normal);
    const QFontMetrics miara(f);
    const int w1 = miara.horizontalAdvance(pierwszy);
    const int w2 = miara.horizontalAdvance(drugi);
    const int x = (width() - w1 - w2) / 2;
    // drawText takes the baseline, not the top, so the ascent is added to the top of the
    // vertically centred line.
    const int y = ObszarLogo.top() + (ObszarLogo.height() - miara.height()) / 2 + miara.ascent();
    malarz.save();
    malarz.setRenderHint(QPainter::TextAntialiasing);
    malarz.setFont(f);
    malarz.setPen(QColor(100, 100, 100));
    malarz.drawText(x, y, pierwszy);
    malarz.setPen(QColor(175, 151, 120));
    malarz.drawText(x + w1, y, drugi);
    malarz.restore();
}

void TFormPowitanie::mouseReleaseEvent(QMouseEvent* e)
{
    // Clicks on the labels and the logo come here too: they ignore them. So
    // does the check box beside its caption, but its rectangle is its own.
    if (e->button() == Qt::LeftButton && !ChkPomin->geometry().contains(e->position().toPoint()))
        accept();
}

void TFormPowitanie::keyPressEvent(QKeyEvent* e)
{
    switch (e->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
        // This accept marks the key as handled; the next one closes the dialog.
        e->accept();
        accept();
        return;
    default:
        QDialog::keyPressEvent(e);
    }
}

void PokazPowitanie()
{
    TFormPowitanie okno;
    okno.exec();
    // The result of exec is not looked at: the choice is stored however the window was closed.
    ZapiszPominPowitanie(okno.ChkPomin->isChecked());
}
