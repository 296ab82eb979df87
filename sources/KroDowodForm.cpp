/*
 * Shows the evidence of one event as a scrolled column of blocks placed by hand, one per citation.
 * PokazDowod sets the event and title, has ZbudujDowod build the view and runs the dialog; a
 * change of citations or of the viewport width builds it anew. SzerokoscWidoku links these paths:
 * it holds the width of the last build, and showEvent, resizeEvent and the timer compare it with
 * the present one to skip needless work. Zmieniono carries the outcome back to the caller.
 */
#include "sources/KroDowodForm.h"

#include "app/KroNapisy.h"
#include "app/KroOkna.h"
#include "core/KroDb.h"
#include "sources/KroCitationsForm.h"
#include "sources/KroDowod.h"
#include "sources/KroMediaViewForm.h"
#include "sources/KroMiniatury.h"
#include "sources/KroSourcesForm.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

namespace {

const TNapis rsDowod("krodowodform.rsdowod", "Dowód");
const TNapis rsTytulOkna("krodowodform.rstytulokna", "Dowód - %s");
const TNapis rsZrodla("krodowodform.rszrodla", "Dowody zdarzenia...");
const TNapis rsZrodlaPodp("krodowodform.rszrodlapodp",
    "Dodaj, popraw albo usuń powołanie na akt - także jego klasyfikację i transkrypcję.");
const TNapis rsPodpowiedz("krodowodform.rspodpowiedz", "Kliknij miniaturę, żeby otworzyć skan na pełnym ekranie.");
const TNapis rsZamknij("krodowodform.rszamknij", "Zamknij");
const TNapis rsOcena("krodowodform.rsocena", "Ocena: %s");
const TNapis rsPreferowany("krodowodform.rspreferowany", ", zapis preferowany");
const TNapis rsSila("krodowodform.rssila", "     Dowód: %s     Powołań na źródła: %d");
const TNapis rsUzasadnienie("krodowodform.rsuzasadnienie", "Uzasadnienie: %s");
const TNapis rsBezUzasadnienia("krodowodform.rsbezuzasadnienia",
    "Bez uzasadnienia - wpisuje się je w oknie wydarzenia, zwłaszcza gdy źródła mówią co innego.");
const TNapis rsBezZrodel("krodowodform.rsbezzrodel",
    "Ten fakt nie ma jeszcze żadnego powołania na źródło - nie wiadomo, skąd pochodzi. Dodaj je przyciskiem "
    "„Dowody zdarzenia...\".");
const TNapis rsBlok("krodowodform.rsblok", " Źródło %d: %s ");
const TNapis rsMiejsce("krodowodform.rsmiejsce", "Miejsce w źródle");
const TNapis rsMiejsceStrona("krodowodform.rsmiejscestrona", "Miejsce w źródle: %s");
const TNapis rsSporzadzony("krodowodform.rssporzadzony", "%s, sporządzony %s");
const TNapis rsPrzechowuje("krodowodform.rsprzechowuje", "%s     przechowuje: %s");
const TNapis rsKlasyfikacja("krodowodform.rsklasyfikacja", "Klasyfikacja: %s     Wiarygodność: %s     Siła: %s");
const TNapis rsSkanyDokumentu("krodowodform.rsskanydokumentu", "Skany całego dokumentu źródła.");
const TNapis rsBrakSkanu("krodowodform.rsbrakskanu",
    "Brak skanu - dodasz go w oknie dowodów zdarzenia przyciskiem „Skany źródła...\".");
const TNapis rsTranskrypcjaJezyk("krodowodform.rstranskrypcjajezyk", "Transkrypcja %s:");
const TNapis rsTranskrypcja("krodowodform.rstranskrypcja", "Transkrypcja:");
const TNapis rsTlumaczenie("krodowodform.rstlumaczenie", "Tłumaczenie:");
const TNapis rsNotatka("krodowodform.rsnotatka", "Notatka:");

// Size of a thumbnail in pixels. The row step of 158 in ZbudujDowod is this height plus a gap of
// 10, so the two have to change together.
constexpr int kSzerMin = 184, kWysMin = 148;

// A thumbnail that remembers its file and reports a click.
class TMiniaturaDowodu : public QLabel {
public:
    // The window pointer is not owned. It stays valid because the thumbnail sits inside the
    // window's own scroll area and is destroyed with it or earlier.
    TMiniaturaDowodu(qint64 id, TFormDowod* okno, QWidget* rodzic)
        : QLabel(rodzic)
        , id_(id)
        , okno_(okno)
    {
        setCursor(Qt::PointingHandCursor);
        setAlignment(Qt::AlignCenter);
        setProperty("idMedium", id);
    }

protected:
    void mouseReleaseEvent(QMouseEvent* e) override
    {
        // Other buttons are ignored; the left one hands the remembered id to the window, which
        // opens the viewer.
        if (e->button() == Qt::LeftButton)
            okno_->MiniaturaClick(id_);
    }

private:
    qint64 id_;
    TFormDowod* okno_;
};

} // namespace

// Creates the empty frame of the window and reads nothing from the database. IdZdarzenia and Tytul
// have to be set before ZbudujDowod is called.
TFormDowod::TFormDowod(TKroDb& db, const QString& katalogMagazynu, QWidget* rodzic)
    : QDialog(rodzic)
    , Db(db)
    , KatalogMagazynu(katalogMagazynu)
{
    setObjectName(QStringLiteral("FormDowod"));
    setWindowTitle(rsDowod);
    resize(1060, 720);
    auto* pion = new QVBoxLayout(this);
    LblFakt = new QLabel(this);
    LblFakt->setObjectName(QStringLiteral("LblFakt"));
    QFont gruba = LblFakt->font();
    gruba.setBold(true);
    LblFakt->setFont(gruba);
    LblOcena = new QLabel(this);
    LblOcena->setObjectName(QStringLiteral("LblOcena"));
    LblUzasadnienie = Szary(QString(), this, QStringLiteral("LblUzasadnienie"));
    LblUzasadnienie->setWordWrap(true);
    pion->addWidget(LblFakt);
    pion->addWidget(LblOcena);
    pion->addWidget(LblUzasadnienie);
    ScrollAkty = new QScrollArea(this);
    ScrollAkty->setObjectName(QStringLiteral("ScrollAkty"));
    ScrollAkty->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // A scroll bar that is always present keeps the viewport width independent of the height of
    // the content. If it came and went, a build could change the very width it was laid out for.
    ScrollAkty->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    ScrollAkty->verticalScrollBar()->setSingleStep(40);
    ScrollAkty->verticalScrollBar()->setTracking(true);
    // The content has no layout of its own, so the scroll area must leave it at the size
    // ZbudujDowod gives it.
    ScrollAkty->setWidgetResizable(false);
    pion->addWidget(ScrollAkty, 1);
    auto* dol = new QHBoxLayout;
    BtnZrodla = Przycisk(rsZrodla, this, 160, 28, QStringLiteral("BtnZrodla"));
    BtnZrodla->setToolTip(rsZrodlaPodp);
    LblPodpowiedz = Szary(rsPodpowiedz, this, QStringLiteral("LblPodpowiedz"));
    BtnZamknij = Przycisk(rsZamknij, this, 90, 28, QStringLiteral("BtnZamknij"));
    BtnZamknij->setDefault(true);
    dol->addWidget(BtnZrodla);
    dol->addWidget(LblPodpowiedz, 1);
    dol->addWidget(BtnZamknij);
    pion->addLayout(dol);
    connect(BtnZrodla, &QPushButton::clicked, this, &TFormDowod::BtnZrodlaClick);
    // The dialog's result code carries no meaning here; PokazDowod returns Zmieniono instead.
    connect(BtnZamknij, &QPushButton::clicked, this, &QDialog::reject);
    ponowneUlozenie_ = new QTimer(this);
    // Each start() during a drag begins the 150 ms again, so the costly rebuild with its
    // thumbnails runs once the resizing has paused.
    ponowneUlozenie_->setSingleShot(true);
    ponowneUlozenie_->setInterval(150);
    connect(ponowneUlozenie_, &QTimer::timeout, this, [this] {
        // The width may have returned to the built one while the timer ran, and then the present
        // view still fits.
        if (ScrollAkty->viewport()->width() == SzerokoscWidoku)
            return;
        // The rebuild replaces the content widget and with it the scroll position, so the value is
        // read before and put back after a successful build. Qt clamps it if the new content is
        // shorter.
        const int przewiniecie = ScrollAkty->verticalScrollBar()->value();
        if (Bezpiecznie(this, [&] { ZbudujDowod(); }, rsDowod))
            ScrollAkty->verticalScrollBar()->setValue(przewiniecie);
    });
}

// Reads the evidence afresh, fills the header labels and lays out the blocks from top to bottom.
// Two running positions drive the layout: y within the whole content and yy within the current
// block. Needs the viewport to have its real width, as line heights and thumbnail rows follow from
// it.
void TFormDowod::ZbudujDowod()
{
    const TDowodFaktu d = CzytajDowodFaktu(Db, KatalogMagazynu, IdZdarzenia);
    setWindowTitle(Formatuj(rsTytulOkna, {Tytul}));
    LblFakt->setText(Tytul);
    QString ocena = Formatuj(rsOcena, {EtykietaStatusuFaktu(d.Ocena.Status)});
    if (d.Ocena.Preferowany)
        ocena += rsPreferowany.Tekst();
    ocena += Formatuj(rsSila, {OpisSilyDowodu(d.NajwyzszaSila), int(d.Akty.size())});
    LblOcena->setText(ocena);
    const QString uz = d.Ocena.Uzasadnienie.trimmed();
    LblUzasadnienie->setText(uz.isEmpty() ? QString(rsBezUzasadnienia) : Formatuj(rsUzasadnienie, {uz}));

    // The old view goes with its widget.
    delete ScrollAkty->takeWidget();
    // Without a parent until setWidget at the end hands it to the scroll area.
    auto* tresc = new QWidget;
    tresc->setObjectName(QStringLiteral("TrescAktow"));
    // The layout never goes below 400 pixels, but SzerokoscWidoku records the true viewport width.
    // Were W stored instead, a narrower viewport would differ from it at every check and be
    // rebuilt each time.
    const int W = qMax(400, ScrollAkty->viewport()->width());
    SzerokoscWidoku = ScrollAkty->viewport()->width();
    // Leaves a margin of 12 on both sides of the block and again inside it: a viewport of 1000
    // gives blocks of 976 and lines of 952.
    const int szerBloku = W - 24, szerTresci = W - 48;
    int y = 12;
    // Adds one line of text at yy, moves yy below it and returns the label so that the caller can
    // name it. Wrapping and the bold font are set before heightForWidth, since the measured height
    // depends on both.
    auto linia = [&](QWidget* rodzic, const QString& tekst, int& yy, bool szary, bool gruby) {
        auto* l = szary ? Szary(tekst, rodzic) : new QLabel(tekst, rodzic);
        l->setWordWrap(true);
        if (gruby) {
            QFont f = l->font();
            f.setBold(true);
            l->setFont(f);
        }
        const int h = qMax(16, l->heightForWidth(szerTresci));
        l->setGeometry(12, yy, szerTresci, h);
        yy += h;
        return l;
    };
    // Without citations the loop below does nothing, and this message is the whole content.
    if (d.Akty.isEmpty()) {
        auto* l = Szary(rsBezZrodel, tresc, QStringLiteral("LblBezZrodel"));
        l->setWordWrap(true);
        l->setGeometry(12, 12, szerBloku, qMax(16, l->heightForWidth(szerBloku)));
        y = 12 + l->height() + 10;
    }
    int nr = 0;
    for (const TAktDowodu& a : d.Akty) {
        const TCytowanieInfo& c = a.Cytowanie;
        // The number is raised here, before the object name uses it, so the heading and the name
        // both count from 1.
        auto* box = new QGroupBox(Formatuj(rsBlok, {++nr, OpisCytowania(c)}), tresc);
        box->setObjectName(QStringLiteral("GrpAkt%1").arg(nr));
        // The heading stands above the frame: the first line starts clear of its top edge.
        int yy = 4 + box->fontMetrics().height() + 6;
        // The kind of act takes precedence over the page, and the bare heading is left when both
        // are empty. Date and holding place then wrap the text built so far, so page 12 dated 1850
        // reads "Miejsce w źródle: 12, sporządzony 1850".
        QString gdzie;
        if (!c.RodzajAktu.isEmpty())
            gdzie = EtykietaRodzajuAktu(c.RodzajAktu);
        else if (!c.Strona.isEmpty())
            gdzie = Formatuj(rsMiejsceStrona, {c.Strona});
        else
            gdzie = rsMiejsce;
        if (!c.DataAktu.isEmpty())
            gdzie = Formatuj(rsSporzadzony, {gdzie, c.DataAktu});
        if (!c.MiejsceNazwa.isEmpty())
            gdzie = Formatuj(rsPrzechowuje, {gdzie, c.MiejsceNazwa});
        linia(box, gdzie, yy, false, false)->setObjectName(QStringLiteral("LblAkt"));
        yy += 2;
        linia(box,
            Formatuj(rsKlasyfikacja, {OpisMillsa(c), EtykietaPewnosci(c.Pewnosc), OpisSilyDowodu(a.Sila)}), yy,
            false, true)
            ->setObjectName(QStringLiteral("LblKlasyfikacja"));
        yy += 10;
        if (!a.Skany.isEmpty()) {
            int x = 12, wiersze = 1;
            const int y0 = yy;
            for (const TMediaInfo& m : a.Skany) {
                // Starts a new row when the next thumbnail would pass the right edge. With lines
                // of 952 the edge is at 964: thumbnails start at 12, 206, 400 and 594, and a fifth
                // at 788 would end at 972, so four fit. The test on x keeps a row from being left
                // empty.
                if (x != 12 && x + kSzerMin > 12 + szerTresci) {
                    x = 12;
                    ++wiersze;
                }
                auto* obraz = new TMiniaturaDowodu(m.Id, this, box);
                obraz->setObjectName(QStringLiteral("ImgSkan"));
                obraz->setGeometry(x, y0 + (wiersze - 1) * 158, kSzerMin, kWysMin);
                obraz->setToolTip((m.Tytul + QLatin1Char(' ') + m.Nazwa).trimmed());
                QImage img;
                const QString sciezka = SciezkaPliku(KatalogMagazynu, m);
                // Only a raster image that is present on disk is read. The icon covers the other
                // files and also an image for which no thumbnail came back, so each scan keeps a
                // clickable place.
                if (m.PlikIstnieje && CzyObrazRastrowy(m.Rozszerzenie))
                    img = MiniaturaWPolu(sciezka, QString(), kSzerMin, kWysMin);
                if (img.isNull())
                    img = IkonaDokumentu(m.Rozszerzenie, m.Nazwa, kSzerMin, kWysMin);
                obraz->setPixmap(QPixmap::fromImage(img));
                x += kSzerMin + 10;
            }
            // Moves below the last row: two rows starting at 80 end at 80 + 158 + 148, and the gap
            // of 10 makes it 396.
            yy = y0 + (wiersze - 1) * 158 + kWysMin + 10;
        }
        // Scans linked to the citation itself get no remark; borrowed document scans and missing
        // ones do.
        if (!a.Skany.isEmpty() && a.SkanyDokumentu) {
            linia(box, rsSkanyDokumentu, yy, true, false);
            yy += 10;
        } else if (a.Skany.isEmpty()) {
            linia(box, rsBrakSkanu, yy, true, false)->setObjectName(QStringLiteral("LblBrakSkanu"));
            yy += 10;
        }
        // Adds a heading and a read-only box for a longer text. Blank text adds nothing and leaves
        // yy alone, so no gap appears. The box has a fixed height of 84 and scrolls inside.
        auto blok = [&](const QString& naglowek, const QString& tekst, const char* nazwa) {
            const QString t = tekst.trimmed();
            if (t.isEmpty())
                return;
            linia(box, naglowek, yy, true, false)->setObjectName(QLatin1String(nazwa) + QStringLiteral("Naglowek"));
            yy += 2;
            auto* memo = new QPlainTextEdit(t, box);
            memo->setObjectName(QLatin1String(nazwa));
            memo->setReadOnly(true);
            memo->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
            memo->setGeometry(12, yy, szerTresci, 84);
            yy += 84 + 10;
        };
        blok(c.JezykOryginalu.isEmpty() ? QString(rsTranskrypcja)
                                        : Formatuj(rsTranskrypcjaJezyk, {EtykietaJezykaOryginalu(c.JezykOryginalu)}),
            c.Transkrypcja, "MemTranskrypcja");
        blok(rsTlumaczenie, c.Tlumaczenie, "MemTlumaczenie");
        blok(rsNotatka, c.Notatka, "MemNotatka");
        // The frame gets its size last, because its height is known only after the contents have
        // moved yy.
        box->setGeometry(12, y, szerBloku, yy + 28);
        y += yy + 28 + 10;
    }
    // The size has to be set by hand, since the scroll range follows from it; y is by now the full
    // height of the content.
    tresc->resize(W, y);
    ScrollAkty->setWidget(tresc);
}

void TFormDowod::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // PokazDowod has already built the view, so this repeats the work only when the shown window
    // came out with a different width.
    if (ScrollAkty->viewport()->width() != SzerokoscWidoku && IdZdarzenia > 0)
        WypelnijPrzyPokazaniu(this, [&] { ZbudujDowod(); });
}

void TFormDowod::resizeEvent(QResizeEvent* e)
{
    QDialog::resizeEvent(e);
    // Resizes before the window is visible are left to showEvent. A change of height alone needs
    // no rebuild, as the layout depends on the width.
    if (isVisible() && IdZdarzenia > 0 && ScrollAkty->viewport()->width() != SzerokoscWidoku)
        ponowneUlozenie_->start();
}

void TFormDowod::BtnZrodlaClick()
{
    Bezpiecznie(this, [&] {
        if (PokazCytowaniaObiektu(Db, KatalogMagazynu, QStringLiteral("event"), IdZdarzenia, Tytul, this)) {
            // Set before the rebuild, so the change is still reported if ZbudujDowod throws.
            // Nothing in the window clears it again, so a later visit without changes does not
            // hide an earlier one.
            Zmieniono = true;
            ZbudujDowod();
        }
    });
}

void TFormDowod::MiniaturaClick(qint64 idMedium)
{
    Bezpiecznie(this, [&] { PokazSkan(Db, KatalogMagazynu, idMedium, 0, Tytul, this); });
}

bool PokazDowod(
    TKroDb& db, const QString& katalogMagazynu, qint64 idZdarzenia, const QString& tytul, QWidget* wlasciciel)
{
    TFormDowod okno(db, katalogMagazynu, wlasciciel);
    okno.IdZdarzenia = idZdarzenia;
    okno.Tytul = tytul;
    okno.Zmieniono = false;
    // Activating the layout gives the scroll area its geometry before the window is shown. Without
    // it ZbudujDowod would measure a provisional width and showEvent would have to build again.
    okno.layout()->activate();
    // Runs outside Bezpiecznie, so an exception from this first build reaches the caller and the
    // window does not open.
    okno.ZbudujDowod();
    okno.exec();
    return okno.Zmieniono;
}
