/*
 * Shows one stored picture in a dialog, shrunk to fit, and lets the user drag a crop over it when
 * the file was opened for a link. Otworz has to run before the dialog is shown: it reads the row,
 * decodes the picture and loads the link's region. The paint box hands its painting and mouse
 * events back to the window, and both use ProstokatObrazu to go between box pixels and the
 * picture. The crop lives in KX, KY, KW and KH as fractions and counts only while KadrWazny is
 * true. A drag changes just these fields; the database is written by the save and delete buttons.
 */
#include "sources/KroMediaViewForm.h"

#include "app/KroHelpForm.h"
#include "app/KroNapisy.h"
#include "app/KroOkna.h"
#include "core/KroAscii.h"
#include "core/KroDb.h"
#include "sources/KroMiniatury.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

#include <cmath>

namespace {

const TNapis rsDokument("kromediaviewform.rsdokument", "Dokument");
const TNapis rsBrakWBazie("kromediaviewform.rsbrakwbazie", "Nie ma takiego dokumentu w bazie.");
const TNapis rsBrakNaDysku("kromediaviewform.rsbraknadysku", "Nie ma pliku na dysku:\r\n%s");
const TNapis rsInnyRodzaj("kromediaviewform.rsinnyrodzaj", "Tego rodzaju pliku program nie pokazuje.");
const TNapis rsTytulOkna("kromediaviewform.rstytulokna", "Dokument - %s");
const TNapis rsKadrInfo("kromediaviewform.rskadrinfo", "Kadr: %d x %d px, od (%d, %d) oryginału");
const TNapis rsKadrPodglad(
    "kromediaviewform.rskadrpodglad", "Podgląd - kadr zapisuje się przy powiązaniu z osobą lub zdarzeniem.");
const TNapis rsKadrBrak("kromediaviewform.rskadrbrak", "Kadr: brak - zaznacz myszą fragment skanu.");
const TNapis rsKadrZapisany("kromediaviewform.rskadrzapisany", "Kadr zapisany.");
const TNapis rsBezPowiazania("kromediaviewform.rsbezpowiazania",
    "Ten dokument nie jest w tej chwili podpięty pod żaden obiekt, więc nie ma przy czym zapisać kadru.\r\n\r\n"
    "Podepnij go najpierw do osoby albo zdarzenia.");
const TNapis rsZapiszKadr("kromediaviewform.rszapiszkadr", "Zapisz kadr");
const TNapis rsUsunKadr("kromediaviewform.rsusunkadr", "Skasuj kadr");
const TNapis rsOtworz("kromediaviewform.rsotworz", "Otwórz w systemie");
const TNapis rsZamknij("kromediaviewform.rszamknij", "Zamknij");
const TNapis rsNieznanyRodzaj("kromediaviewform.rsnieznanyrodzaj",
    "Program nie zna rodzaju pliku „%s\".\r\n\r\nOtworzyć go programem, który system przypisał do takich plików?");
const TNapis rsUruchamialny("kromediaviewform.rsuruchamialny",
    "Pliku „%s\" program nie przekaże systemowi: to plik, który mógłby się uruchomić jako program "
    "(skrypt, program albo skrót uruchamiający).\r\n\r\nJeśli wiesz, czym jest, obejrzyj go sam w jego "
    "katalogu:\r\n%s");

// With the default rounding mode a half goes to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
int Zaokraglij(double v)
{
    return int(std::nearbyint(v));
}

} // namespace

// The path is tested before JakOtworzycPlik is asked, so an empty path, a folder or a missing file
// ends in a warning. Past the checks the result is whatever OtworzAdres returns.
bool OtworzPlikWSystemie(QWidget* okno, const QString& tytul, const QString& sciezka)
{
    const QFileInfo info(sciezka);
    if (sciezka.isEmpty() || !info.isFile()) {
        Ostrzezenie(okno, tytul, Linie(Formatuj(rsBrakNaDysku, {sciezka})));
        return false;
    }
    switch (JakOtworzycPlik(sciezka)) {
    case TOtwarciePliku::Odmow:
        Ostrzezenie(okno, tytul, Linie(Formatuj(rsUruchamialny, {info.fileName(), info.absolutePath()})));
        return false;
    case TOtwarciePliku::Zapytaj:
        if (!PytanieTakNie(okno, tytul, Linie(Formatuj(rsNieznanyRodzaj, {info.fileName()})), QMessageBox::Question,
                QMessageBox::No))
            return false;
        break;
    case TOtwarciePliku::Otworz:
        break;
    }
    // The absolute path is needed because fromLocalFile would turn a relative one into a relative
    // URL, which does not say where the file is.
    return OtworzAdres(QUrl::fromLocalFile(info.absoluteFilePath()));
}

QString TekstKadru(double x, double y, double w, double h)
{
    // Written as a negated "greater than" so that NaN is refused too; "w <= 0" would let it
    // through.
    if (!(w > 0) || !(h > 0))
        return QString();
    auto liczba = [](double v) { return QString::number(v, 'f', 4); };
    // For 0.25, 0.1, 0.5 and 1/3 the text is {"x":0.2500,"y":0.1000,"w":0.5000,"h":0.3333}.
    return QStringLiteral("{\"x\":%1,\"y\":%2,\"w\":%3,\"h\":%4}").arg(liczba(x), liczba(y), liczba(w), liczba(h));
}

// The window pointer is dereferenced at once, so it must not be null, and the window must outlive
// the box because the reference is used by each event.
TObrazSkanu::TObrazSkanu(TFormSkan* okno, QWidget* rodzic)
    : QWidget(rodzic)
    , okno_(*okno)
{
    setObjectName(QStringLiteral("PbObraz"));
    setMinimumSize(200, 150);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

void TObrazSkanu::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    okno_.PbObrazPaint(p);
}

void TObrazSkanu::mousePressEvent(QMouseEvent* e)
{
    okno_.PbObrazMouseDown(e);
}

void TObrazSkanu::mouseMoveEvent(QMouseEvent* e)
{
    okno_.PbObrazMouseMove(e);
}

void TObrazSkanu::mouseReleaseEvent(QMouseEvent* e)
{
    okno_.PbObrazMouseUp(e);
}

// Builds the widgets and connects the buttons, but loads nothing; the labels and the picture stay
// empty until Otworz.
TFormSkan::TFormSkan(TKroDb& db, const QString& katalogMagazynu, QWidget* rodzic)
    : QDialog(rodzic)
    , Db(db)
    , KatalogMagazynu(katalogMagazynu)
{
    setObjectName(QStringLiteral("FormSkan"));
    setWindowTitle(rsDokument);
    resize(840, 720);
    setMinimumSize(480, 360);
    auto* pion = new QVBoxLayout(this);
    LblTytul = new QLabel(this);
    LblTytul->setObjectName(QStringLiteral("LblTytul"));
    QFont gruba = LblTytul->font();
    gruba.setBold(true);
    gruba.setPointSizeF(gruba.pointSizeF() * 1.2);
    LblTytul->setFont(gruba);
    LblSciezka = Szary(QString(), this, QStringLiteral("LblSciezka"));
    // A label without word wrap asks for the width of its whole text. The explicit minimum of 1
    // overrides that, so a long title or path is cut off instead of forcing the window wider.
    LblTytul->setMinimumWidth(1);
    LblSciezka->setMinimumWidth(1);
    pion->addWidget(LblTytul);
    pion->addWidget(LblSciezka);
    PbObraz = new TObrazSkanu(this, this);
    // The stretch of 1 gives the spare height to the picture, while the labels and the button row
    // keep their own.
    pion->addWidget(PbObraz, 1);
    auto* dol = new QHBoxLayout;
    LblKadr = Szary(QString(), this, QStringLiteral("LblKadr"));
    LblKadr->setMinimumWidth(1);
    LblKadr->setWordWrap(true);
    BtnZapiszKadr = Przycisk(rsZapiszKadr, this, 110, 28, QStringLiteral("BtnZapiszKadr"));
    BtnUsunKadr = Przycisk(rsUsunKadr, this, 110, 28, QStringLiteral("BtnUsunKadr"));
    BtnOtworz = Przycisk(rsOtworz, this, 140, 28, QStringLiteral("BtnOtworz"));
    BtnZamknij = Przycisk(rsZamknij, this, 90, 28, QStringLiteral("BtnZamknij"));
    dol->addWidget(LblKadr, 1);
    dol->addWidget(BtnZapiszKadr);
    dol->addWidget(BtnUsunKadr);
    dol->addWidget(BtnOtworz);
    dol->addWidget(BtnZamknij);
    pion->addLayout(dol);
    connect(BtnZapiszKadr, &QPushButton::clicked, this, &TFormSkan::BtnZapiszKadrClick);
    connect(BtnUsunKadr, &QPushButton::clicked, this, &TFormSkan::BtnUsunKadrClick);
    connect(BtnOtworz, &QPushButton::clicked, this, &TFormSkan::BtnOtworzClick);
    // Closing does not save: a crop drawn but not stored with the save button is dropped.
    connect(BtnZamknij, &QPushButton::clicked, this, &QDialog::reject);
}

// Only a missing row makes this fail. A file that is gone or cannot be decoded still opens the
// window, with the reason painted where the picture would be.
bool TFormSkan::Otworz(qint64 idMedium, qint64 idPowiazania, const QString& tytul)
{
    Medium = CzytajMedium(Db, KatalogMagazynu, idMedium);
    if (Medium.Id <= 0) {
        Ostrzezenie(this, rsDokument, rsBrakWBazie);
        return false;
    }
    IdPowiazania = idPowiazania;
    // Needs Medium, which has just been read, for the path and the kind.
    WczytajObraz();
    // The caller's title wins, then the row's own title unless it is blank after trimming, then
    // the file name.
    LblTytul->setText(!tytul.isEmpty() ? tytul : !Przytnij(Medium.Tytul).isEmpty() ? Medium.Tytul : Medium.Nazwa);
    LblSciezka->setText(Medium.SciezkaMagazynu);
    setWindowTitle(Formatuj(rsTytulOkna, {Medium.Nazwa}));
    BtnZapiszKadr->setEnabled(IdPowiazania > 0);
    BtnUsunKadr->setEnabled(IdPowiazania > 0);
    // Cleared first, so that opening without a link cannot keep the crop of an earlier call.
    KadrWazny = false;
    KX = KY = KW = KH = 0;
    if (IdPowiazania > 0) {
        // COALESCE turns a NULL region into an empty text, so CzytajKadr gets a string either way.
        const QString region = Db.TekstZ(
            QStringLiteral("SELECT COALESCE(region, '') FROM media_link WHERE id = ?"), {ParamLiczba(IdPowiazania)});
        TKadr k;
        KadrWazny = CzytajKadr(region, k);
        // The numbers are copied even when the region could not be read; they mean nothing unless
        // KadrWazny is true.
        KX = k.X;
        KY = k.Y;
        KW = k.W;
        KH = k.H;
    }
    UstawEtykieteKadru();
    return true;
}

// Wczytany turns true only on the last line, so each early return leaves the window in the
// "message instead of picture" state that painting and the mouse handlers test for.
void TFormSkan::WczytajObraz()
{
    Wczytany = false;
    Komunikat.clear();
    Obraz = QImage();
    // Painting compares only sizes, so the old scaled copy must go here: a new picture fitted to
    // the same size would otherwise be shown as the previous one.
    skalowany_ = QPixmap();
    const QString sciezka = SciezkaPliku(KatalogMagazynu, Medium);
    if (sciezka.isEmpty() || !QFileInfo(sciezka).isFile()) {
        Komunikat = Formatuj(rsBrakNaDysku, {Medium.SciezkaMagazynu});
        return;
    }
    if (Medium.Rodzaj == QLatin1String("other")) {
        Komunikat = rsInnyRodzaj;
        return;
    }
    QString blad;
    // Decoded whole, with no clip or scale, because the crop fractions and the pixel counts in the
    // label refer to the full upright picture.
    if (!WczytajObrazMedium(sciezka, Obraz, &blad)) {
        Komunikat = blad;
        return;
    }
    Wczytany = true;
}

// The cap of 1.0 keeps small pictures at their own size. A 4000 x 3000 picture in an 800 x 500 box
// gets the scale min(0.2, 0.1667), so it is drawn 667 x 500 at (66, 0). The result is an empty
// rectangle when no picture is loaded.
QRect TFormSkan::ProstokatObrazu() const
{
    if (!Wczytany || Obraz.width() < 1 || Obraz.height() < 1)
        return QRect();
    const double skala
        = qMin(1.0, qMin(double(PbObraz->height()) / Obraz.height(), double(PbObraz->width()) / Obraz.width()));
    const int w = Zaokraglij(Obraz.width() * skala), h = Zaokraglij(Obraz.height() * skala);
    return QRect((PbObraz->width() - w) / 2, (PbObraz->height() - h) / 2, w, h);
}

// Turns the fractions back into pixels of the full picture, not of the screen: a KW of 0.25 on a
// picture 4000 wide reads 1000 px. Must be called after each change of KadrWazny or the fractions,
// as nothing else refreshes the label.
void TFormSkan::UstawEtykieteKadru()
{
    if (KadrWazny)
        LblKadr->setText(Formatuj(rsKadrInfo,
            {Zaokraglij(Obraz.width() * KW), Zaokraglij(Obraz.height() * KH), Zaokraglij(Obraz.width() * KX),
                Zaokraglij(Obraz.height() * KY)}));
    else if (IdPowiazania <= 0)
        LblKadr->setText(rsKadrPodglad);
    else
        LblKadr->setText(rsKadrBrak);
}

void TFormSkan::PbObrazPaint(QPainter& p)
{
    p.fillRect(PbObraz->rect(), PbObraz->palette().color(QPalette::Mid));
    if (!Wczytany) {
        p.setPen(PbObraz->palette().color(QPalette::WindowText));
        p.drawText(QRect(20, 20, qMax(1, PbObraz->width() - 40), qMax(1, PbObraz->height() - 40)),
            Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, Linie(Komunikat));
        return;
    }
    const QRect r = ProstokatObrazu();
    // The smooth scaling is costly, so it is redone only when the fitted size changes; the many
    // repaints during a drag reuse the same pixmap.
    if (skalowany_.size() != r.size())
        skalowany_ = QPixmap::fromImage(Obraz.scaled(r.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    p.drawPixmap(r.topLeft(), skalowany_);
    QRect ramka;
    // The frame being dragged hides the stored crop. It is normalized because the user may drag up
    // or to the left, which puts the end point before the start.
    if (Ciagniecie)
        ramka = QRect(Poczatek, Biezacy).normalized();
    else if (KadrWazny)
        ramka = QRect(QPoint(r.left() + Zaokraglij(r.width() * KX), r.top() + Zaokraglij(r.height() * KY)),
            QPoint(r.left() + Zaokraglij(r.width() * (KX + KW)), r.top() + Zaokraglij(r.height() * (KY + KH))));
    if (!ramka.isNull()) {
        p.setPen(QPen(Qt::red, 2));
        p.setBrush(Qt::NoBrush);
        p.drawRect(ramka);
    }
}

// The only place that checks for a loaded picture and a link; the move and release handlers rely
// on Ciagniecie, which is set here alone.
void TFormSkan::PbObrazMouseDown(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton || !Wczytany || IdPowiazania <= 0)
        return;
    Ciagniecie = true;
    Poczatek = Biezacy = e->position().toPoint();
    PbObraz->update();
}

void TFormSkan::PbObrazMouseMove(QMouseEvent* e)
{
    if (!Ciagniecie)
        return;
    Biezacy = e->position().toPoint();
    PbObraz->update();
}

void TFormSkan::PbObrazMouseUp(QMouseEvent* e)
{
    if (!Ciagniecie)
        return;
    Ciagniecie = false;
    Biezacy = e->position().toPoint();
    const int lewo = qMin(Poczatek.x(), Biezacy.x()), prawo = qMax(Poczatek.x(), Biezacy.x());
    const int gora = qMin(Poczatek.y(), Biezacy.y()), dol = qMax(Poczatek.y(), Biezacy.y());
    const int szer = prawo - lewo, wys = dol - gora;
    // A drag under 8 screen pixels on either side counts as a click and removes the crop from the
    // window. The stored region stays until one of the buttons writes it.
    if (szer < 8 || wys < 8) {
        KadrWazny = false;
    } else {
        const QRect r = ProstokatObrazu();
        // Guards the divisions below. A very thin picture can round to nothing: 10000 x 1 in a box
        // 800 wide gets a height of 0.08, which becomes 0.
        if (r.width() <= 0 || r.height() <= 0) {
            KX = KY = KW = KH = 0;
        } else {
            // Box pixels become fractions of the drawn picture. With the picture at left 66 and
            // 667 wide, a drag from 100 to 300 gives KX = 34 / 667 = 0.051 and KW = 200 / 667 =
            // 0.300.
            KX = qBound(0.0, double(lewo - r.left()) / r.width(), 1.0);
            KY = qBound(0.0, double(gora - r.top()) / r.height(), 1.0);
            // Limited to what remains to the right of KX, so the crop cannot pass the edge: at KX
            // 0.8 a drag 0.5 wide keeps 0.2.
            KW = qMax(0.0, qMin(double(szer) / r.width(), 1.0 - KX));
            KH = qMax(0.0, qMin(double(wys) / r.height(), 1.0 - KY));
        }
        // A drag that lies wholly to the right of the picture or below it is clamped to a zero
        // side, and so leaves no crop.
        KadrWazny = KW > 0 && KH > 0;
    }
    UstawEtykieteKadru();
    PbObraz->update();
}

// Without a valid crop the text is empty, so saving then writes the same empty region as the
// delete button does.
QString TFormSkan::TekstRegionu() const
{
    return KadrWazny ? TekstKadru(KX, KY, KW, KH) : QString();
}

void TFormSkan::BtnZapiszKadrClick()
{
    Bezpiecznie(
        this,
        [&] {
            // The button is disabled without a link, but the slot is public and can be called
            // directly.
            if (IdPowiazania <= 0) {
                Informacja(this, rsDokument, Linie(rsBezPowiazania));
                return;
            }
            const QString region = TekstRegionu();
            WBloku(Db, [&] { UstawKadr(Db, IdPowiazania, region); });
            // Reached only when the write has returned normally; an exception skips the message.
            Informacja(this, rsDokument, rsKadrZapisany);
        },
        rsDokument);
}

// Takes effect at once, without a question and without pressing save. Without a link only the
// window's own state is cleared.
void TFormSkan::BtnUsunKadrClick()
{
    Bezpiecznie(
        this,
        [&] {
            KadrWazny = false;
            UstawEtykieteKadru();
            PbObraz->update();
            if (IdPowiazania > 0)
                WBloku(Db, [&] { UstawKadr(Db, IdPowiazania, QString()); });
        },
        rsDokument);
}

void TFormSkan::BtnOtworzClick()
{
    Bezpiecznie(
        this,
        [&] {
            const QString sciezka = SciezkaPliku(KatalogMagazynu, Medium);
            // OtworzPlikWSystemie repeats this test, but could name only the resolved path, which
            // may be empty; here the warning shows the stored path.
            if (sciezka.isEmpty() || !QFileInfo(sciezka).isFile()) {
                Ostrzezenie(this, rsDokument, Linie(Formatuj(rsBrakNaDysku, {Medium.SciezkaMagazynu})));
                return;
            }
            OtworzPlikWSystemie(this, rsDokument, sciezka);
        },
        rsDokument);
}

void TFormSkan::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    UstawEtykieteKadru();
    PbObraz->update();
}

// Blocks until the window is closed. When the row is gone the user sees just the warning from
// Otworz and no window.
void PokazSkan(TKroDb& db, const QString& katalogMagazynu, qint64 idMedium, qint64 idPowiazania, const QString& tytul,
    QWidget* wlasciciel)
{
    TFormSkan okno(db, katalogMagazynu, wlasciciel);
    if (!okno.Otworz(idMedium, idPowiazania, tytul))
        return;
    okno.exec();
}
