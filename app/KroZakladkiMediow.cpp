/*
 * Fills two tabs of the main window with tiles for the files of the person on the card and carries
 * out the commands given on them. The fill methods load a list through MediaOsoby and hand it to
 * BudujKafelki, which makes one tile per entry and stores the entry's position on the tile's
 * widgets. The event filter turns a click back into that position, so a list and its tiles have to
 * change together. A right click on a photo records the position for the menu slots, which change
 * the database and then fill the tabs again.
 */
#include "app/KroZakladkiMediow.h"

#include "app/KroMainForm.h"
#include "app/KroNapisy.h"
#include "app/KroOkna.h"
#include "app/KroProgram.h"
#include "core/KroAscii.h"
#include "core/KroDb.h"
#include "persons/KroPersonPickForm.h"
#include "sources/KroMediaViewForm.h"
#include "sources/KroMiniatury.h"
#include "sources/KroSources.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QFrame>
#include <QFutureWatcher>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QTabWidget>

#include <memory>

namespace {

// The first argument is the text's key and the second its Polish wording. The %d and %s marks are
// filled in by Formatuj, so a changed wording has to keep them.
const TNapis rsTabDokumentyIle("kromainform.rstabdokumentyile", "Dokumenty (%d)");
const TNapis rsBrakDokumentow("kromainform.rsbrakdokumentow", "Przy tej osobie nie ma jeszcze dokumentów.");
const TNapis rsKliknijDokument(
    "kromainform.rskliknijdokument", "Kliknij miniaturę, żeby otworzyć dokument na pełnym ekranie.");
const TNapis rsTabZdjeciaIle("kromainform.rstabzdjeciaile", "Zdjęcia (%d)");
const TNapis rsBrakZdjec(
    "kromainform.rsbrakzdjec", "Przy tej osobie nie ma jeszcze zdjęć - dodaj je przyciskiem obok.");
const TNapis rsKliknijZdjecie("kromainform.rskliknijzdjecie",
    "Kliknij miniaturę, żeby obejrzeć. Prawy przycisk myszy: portret, kadr twarzy, oznaczanie osób.");
const TNapis rsBrakPliku("kromainform.rsbrakpliku", "brak pliku");
const TNapis rsPochOsobisty("kromainform.rspochosobisty", "dokument osobisty");
const TNapis rsPochWydarzenie("kromainform.rspochwydarzenie", "wydarzenie");
const TNapis rsPochZwiazek("kromainform.rspochzwiazek", "związek");
const TNapis rsPochAkt("kromainform.rspochakt", "akt");
const TNapis rsWskazOsobe("kromainform.rswskazosobe", "Najpierw wskaż osobę na liście.");
const TNapis rsKogoNaZdjeciu("kromainform.rskogonazdjeciu", "Kogo jeszcze widać na tym zdjęciu?");
const TNapis rsZaznaczTwarz("kromainform.rszaznacztwarz", "Zaznacz twarz tej osoby");
const TNapis rsOdepnijZdjecie("kromainform.rsodepnijzdjecie",
    "Odpiąć to zdjęcie od tej osoby?\r\n\r\nPlik zostaje w magazynie, a pozostałe oznaczone osoby - nietknięte.");
const TNapis rsZdjecieCudze("kromainform.rszdjeciecudze",
    "To zdjęcie nie jest podpięte wprost pod tę osobę, tylko pod: %s.\r\n\r\nOdpięte tutaj zniknęłoby też u "
    "innych osób - odepnij je tam, gdzie jest podpięte.");

// Dynamic property holding a tile's position in its list. The event filter also uses its absence
// to tell the scroll areas' viewports from tiles.
const char kIndeks[] = "indeks";

} // namespace

// A column takes 212 pixels, the 200 of a tile and a gap of 12, and the 12 taken off first is the
// left margin. A width of 660 gives 648 / 212 = 3 columns. The floor of 1 matters because
// UlozKafelki divides by the result, and a box not yet laid out can be narrower than one tile.
int KolumnyKafelkow(int szerokosc)
{
    return qMax(1, (szerokosc - 12) / 212);
}

// The window becomes the QObject parent and so owns this object. Its buttons, scroll areas and
// actions must exist by now, because they are connected here.
TZakladkiMediow::TZakladkiMediow(TFormGlowne* okno)
    : QObject(okno)
    , okno_(*okno)
{
    setObjectName(QStringLiteral("ZakladkiMediow"));
    connect(okno_.BtnDokOsoby, &QPushButton::clicked, this, &TZakladkiMediow::BtnDokOsobyClick);
    connect(okno_.BtnZdjeciaOpisy, &QPushButton::clicked, this, &TZakladkiMediow::BtnZdjeciaOpisyClick);
    // The caption command shares its slot with the button beside the photos, so both open the same
    // window. An action the window does not have is skipped in the loop below.
    const std::pair<const char*, void (TZakladkiMediow::*)()> menu[] = {
        {"MnuZdjProfilowe", &TZakladkiMediow::MnuZdjProfiloweClick},
        {"MnuZdjZdejmijProfil", &TZakladkiMediow::MnuZdjZdejmijProfilClick},
        {"MnuZdjKadr", &TZakladkiMediow::MnuZdjKadrClick},
        {"MnuZdjOznacz", &TZakladkiMediow::MnuZdjOznaczClick},
        {"MnuZdjOpis", &TZakladkiMediow::BtnZdjeciaOpisyClick},
        {"MnuZdjOdepnij", &TZakladkiMediow::MnuZdjOdepnijClick},
    };
    for (const auto& [nazwa, slot] : menu)
        if (QAction* a = okno_.Akcja(QString::fromLatin1(nazwa)))
            connect(a, &QAction::triggered, this, slot);
    // The viewports are watched rather than the scroll areas, because the number of columns is
    // worked out from the viewport's width.
    okno_.SbDokumenty->viewport()->installEventFilter(this);
    okno_.SbZdjecia->viewport()->installEventFilter(this);
    UstawPolecenia();
}

// Enables commands by two conditions: a person on the card with an open database, and, for those
// that open another window, an entry point set in OknaGlowne. It has to run again whenever either
// changes, which is why each fill ends with it.
void TZakladkiMediow::UstawPolecenia()
{
    const TOknaGlowne& okna = OknaGlowne();
    const bool osoba = okno_.FOsobaId > 0 && okno_.Db.Otwarta();
    // The buttons open the documents window of an object, which comes with
    // the sources windows.
    okno_.BtnDokOsoby->setEnabled(osoba && bool(okna.DokumentyObiektu));
    okno_.BtnZdjeciaOpisy->setEnabled(osoba && bool(okna.DokumentyObiektu));
    for (const char* nazwa : {"MnuZdjProfilowe", "MnuZdjZdejmijProfil", "MnuZdjKadr", "MnuZdjOdepnij"})
        if (QAction* a = okno_.Akcja(QString::fromLatin1(nazwa)))
            a->setEnabled(osoba);
    if (QAction* a = okno_.Akcja(QStringLiteral("MnuZdjOznacz")))
        a->setEnabled(osoba && bool(okna.WybierzOsobe));
    if (QAction* a = okno_.Akcja(QStringLiteral("MnuZdjOpis")))
        a->setEnabled(osoba && bool(okna.DokumentyObiektu));
}

// The lists are emptied before the rebuild, so BudujKafelki just removes the old tiles and makes
// none.
void TZakladkiMediow::Wyczysc()
{
    FDokumenty.clear();
    FZdjecia.clear();
    BudujKafelki(okno_.SbDokumenty, FDokumenty, false);
    BudujKafelki(okno_.SbZdjecia, FZdjecia, true);
    UstawPolecenia();
}

void TZakladkiMediow::WypelnijDokumenty(qint64 id)
{
    // The list and its tiles go before the query runs. If MediaOsoby throws, the tab is left empty
    // instead of showing the previous person's tiles.
    FDokumenty.clear();
    BudujKafelki(okno_.SbDokumenty, FDokumenty, false);
    // The last argument picks the kind of file: 2 fills the documents list here and 1 the photos
    // list below. BtnDokOsobyClick and BtnZdjeciaOpisyClick pass the same numbers to the documents
    // window.
    FDokumenty = MediaOsoby(okno_.Db, KatalogProgramu(), id, 2);
    BudujKafelki(okno_.SbDokumenty, FDokumenty, false);
    okno_.PcKarta->setTabText(
        okno_.PcKarta->indexOf(okno_.TabDokumenty), Formatuj(rsTabDokumentyIle, {int(FDokumenty.size())}));
    okno_.LblDokPodpis->setText(FDokumenty.isEmpty() ? QString(rsBrakDokumentow) : QString(rsKliknijDokument));
    UstawPolecenia();
}

void TZakladkiMediow::WypelnijZdjecia(qint64 id)
{
    FZdjecia.clear();
    BudujKafelki(okno_.SbZdjecia, FZdjecia, true);
    FZdjecia = MediaOsoby(okno_.Db, KatalogProgramu(), id, 1);
    BudujKafelki(okno_.SbZdjecia, FZdjecia, true);
    okno_.PcKarta->setTabText(
        okno_.PcKarta->indexOf(okno_.TabZdjecia), Formatuj(rsTabZdjeciaIle, {int(FZdjecia.size())}));
    okno_.LblZdjPodpis->setText(FZdjecia.isEmpty() ? QString(rsBrakZdjec) : QString(rsKliknijZdjecie));
    UstawPolecenia();
}

// Takes the title, then the stored name, then the last part of the storage path, whichever is
// first not empty. Backslashes are turned first, so "a\b\c.jpg" gives "c.jpg"; with no separator
// lastIndexOf returns -1 and the whole path is used.
QString TZakladkiMediow::NazwaMedium(const TMediumOsoby& m) const
{
    QString n = Przytnij(m.Medium.Tytul);
    if (n.isEmpty())
        n = Przytnij(m.Medium.Nazwa);
    if (n.isEmpty()) {
        QString s = m.Medium.SciezkaMagazynu;
        s.replace(QLatin1Char('\\'), QLatin1Char('/'));
        n = s.mid(s.lastIndexOf(QLatin1Char('/')) + 1);
    }
    return n;
}

// Tells how the file reached the person, by the type of its link. Events and unions are looked up
// in the window's own lists, so those must be loaded for the same person before tiles are built;
// otherwise the general word is shown. An unknown link type gives an empty text.
QString TZakladkiMediow::PochodzenieMedium(const TMediumOsoby& m) const
{
    auto zdarzenie = [this](qint64 id, QString& tekst) {
        for (const TZdarzenieWiersz& z : okno_.FZdarzenia)
            if (z.Id == id && id > 0) {
                tekst = Przytnij(z.Nazwa + QLatin1Char(' ') + z.Data);
                return true;
            }
        return false;
    };
    if (m.LinkTyp == QLatin1String("person"))
        return rsPochOsobisty;
    if (m.LinkTyp == QLatin1String("event")) {
        for (const TZdarzenieWiersz& z : okno_.FZdarzenia)
            if (z.Id == m.LinkCel) {
                // Name and date, then the place if there is one: "Chrzest", "1890" and "Kraków"
                // give "Chrzest 1890, Kraków".
                QString t = Przytnij(z.Nazwa + QLatin1Char(' ') + z.Data);
                if (!z.Miejsce.isEmpty())
                    t += QStringLiteral(", ") + z.Miejsce;
                return t;
            }
        return rsPochWydarzenie;
    }
    if (m.LinkTyp == QLatin1String("union")) {
        for (const TZwiazekInfo& z : okno_.FZwiazki)
            if (z.Id == m.LinkCel)
                return z.RodzajNazwa + QStringLiteral(": ") + z.PartnerNazwa;
        return rsPochZwiazek;
    }
    if (m.LinkTyp == QLatin1String("citation")) {
        QString t = TekstCytowania(okno_.Db, m.LinkCel);
        if (t.isEmpty())
            t = rsPochAkt;
        // A citation may itself point at an event. The event is added after the arrow only if it
        // is on the card, so a citation of anything else shows just its own text.
        const TCytowanieInfo c = CzytajCytowanie(okno_.Db, m.LinkCel);
        QString z;
        if (c.Id > 0 && c.CelTyp == QLatin1String("event") && zdarzenie(c.CelId, z))
            t += QStringLiteral("  →  ") + z;
        return t;
    }
    return QString();
}

// The caption of this person's link comes before the note of the file, which other links may
// share. The origin follows after a dash, or stands alone when there is neither caption nor note.
QString TZakladkiMediow::PodpisMedium(const TMediumOsoby& m) const
{
    QString podpis = Przytnij(m.Podpis);
    if (podpis.isEmpty())
        podpis = Przytnij(m.Medium.Notatka);
    const QString skad = PochodzenieMedium(m);
    if (!podpis.isEmpty() && !skad.isEmpty())
        return podpis + QStringLiteral("  -  ") + skad;
    return podpis.isEmpty() ? skad : podpis;
}

// Picks one of four pictures: an icon saying the file is missing, an icon of its kind when it is
// not a raster image, a thumbnail already in memory, or a white sheet replaced once the background
// work ends.
void TZakladkiMediow::UstawObraz(QLabel* obraz, const TMediumOsoby& m)
{
    const QString sciezka = SciezkaPliku(KatalogProgramu(), m.Medium);
    const QString rozszerzenie = m.Medium.Rozszerzenie;
    const QString rodzaj = m.Medium.RodzajOpis;
    if (!m.Medium.PlikIstnieje || sciezka.isEmpty()) {
        obraz->setPixmap(QPixmap::fromImage(IkonaDokumentu(rozszerzenie, rsBrakPliku, kObrazKafelkaW, kObrazKafelkaH)));
        return;
    }
    if (!CzyObrazRastrowy(RozszerzeniePliku(sciezka))) {
        obraz->setPixmap(QPixmap::fromImage(IkonaDokumentu(rozszerzenie, rodzaj, kObrazKafelkaW, kObrazKafelkaH)));
        return;
    }
    const QImage gotowa = MiniaturaZPamieci(sciezka, m.Kadr, kObrazKafelkaW, kObrazKafelkaH, TTrybMiniatury::Pole);
    if (!gotowa.isNull()) {
        obraz->setPixmap(QPixmap::fromImage(gotowa));
        return;
    }
    // Made on the thread pool; the watcher goes with the tile, so a result
    // for a tile rebuilt meanwhile goes nowhere.
    QImage biala(kObrazKafelkaW, kObrazKafelkaH, QImage::Format_RGB32);
    // A new QImage of a given size has undefined pixels, so it has to be filled before it is
    // shown.
    biala.fill(Qt::white);
    obraz->setPixmap(QPixmap::fromImage(biala));
    auto* czekanie = new QFutureWatcher<QImage>(obraz);
    ++FOczekujace;
    // Shared by both handlers below, because the watcher is destroyed after a finished thumbnail
    // too. With one pending, finishing takes the counter from 1 to 0 and the flag stops the later
    // destruction from taking it to -1.
    auto gotowe = std::make_shared<bool>(false);
    connect(czekanie, &QFutureWatcher<QImage>::finished, obraz, [this, czekanie, obraz, rozszerzenie, rodzaj, gotowe] {
        *gotowe = true;
        --FOczekujace;
        const QImage wynik = czekanie->result();
        // A null result means no thumbnail could be made, and the tile then gets the icon of its
        // kind.
        obraz->setPixmap(QPixmap::fromImage(
            wynik.isNull() ? IkonaDokumentu(rozszerzenie, rodzaj, kObrazKafelkaW, kObrazKafelkaH) : wynik));
    });
    // A tile freed before its thumbnail came waits no more.
    connect(czekanie, &QObject::destroyed, this, [this, gotowe] {
        if (!*gotowe)
            --FOczekujace;
    });
    // Set last, once both handlers are connected, so that a future that is already done still
    // reaches them.
    czekanie->setFuture(MiniaturaWTle(sciezka, m.Kadr, kObrazKafelkaW, kObrazKafelkaH, TTrybMiniatury::Pole));
}

// Replaces all tiles in the box with one for each entry of the list. The positions written on the
// tiles are valid until that list changes, so every change of a list is followed by a call here.
void TZakladkiMediow::BudujKafelki(QScrollArea* pole, const TMediaOsobyLista& lista, bool zdjecia)
{
    QWidget* plotno = pole->widget();
    plotno->setUpdatesEnabled(false);
    // The old tiles go later: a command of a tile's own menu rebuilds them
    // while the tile is still handling its event.
    for (QWidget* w : plotno->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        w->hide();
        // Detached at once, because deleteLater leaves the tile alive until control returns to the
        // event loop. As a child of the canvas it would still be found by UlozKafelki and laid
        // over the new tiles.
        w->setParent(nullptr);
        w->deleteLater();
    }
    for (int i = 0; i < lista.size(); ++i) {
        const TMediumOsoby& m = lista.at(i);
        auto* kafelek = new QFrame(plotno);
        kafelek->setObjectName(QStringLiteral("Kafelek%1").arg(i));
        kafelek->setFrameShape(QFrame::NoFrame);
        kafelek->setAutoFillBackground(true);
        kafelek->setBackgroundRole(QPalette::Base);
        kafelek->setCursor(Qt::PointingHandCursor);
        kafelek->setToolTip(
            NazwaMedium(m) + QLatin1Char('\n') + PodpisMedium(m) + QLatin1Char('\n') + m.Medium.SciezkaMagazynu);
        kafelek->resize(kKafelekW, kKafelekH);
        auto* obraz = new QLabel(kafelek);
        obraz->setObjectName(QStringLiteral("ImgKafelek"));
        obraz->setGeometry(8, 8, kObrazKafelkaW, kObrazKafelkaH);
        obraz->setAlignment(Qt::AlignCenter);
        UstawObraz(obraz, m);
        auto* nazwa = new QLabel(kafelek);
        nazwa->setObjectName(QStringLiteral("LblNazwa"));
        nazwa->setGeometry(8, 160, 184, 32);
        nazwa->setWordWrap(true);
        QFont gruba = nazwa->font();
        gruba.setBold(true);
        nazwa->setFont(gruba);
        nazwa->setText((m.Glowne ? QStringLiteral("\u2605 ") : QString()) + NazwaMedium(m));
        auto* podpis = Szary(PodpisMedium(m), kafelek, QStringLiteral("LblPodpis"));
        podpis->setGeometry(8, 194, 184, 30);
        podpis->setWordWrap(true);
        // The labels cover much of the frame and receive the mouse events first, so each of them
        // carries the position and the filter as the frame does.
        for (QWidget* w : {static_cast<QWidget*>(kafelek), static_cast<QWidget*>(obraz), static_cast<QWidget*>(nazwa),
                 static_cast<QWidget*>(podpis)}) {
            w->setProperty(kIndeks, i);
            w->setProperty("zdjecia", zdjecia);
            w->installEventFilter(this);
        }
        // A child added to a parent that is already visible stays hidden until shown.
        kafelek->show();
    }
    plotno->setUpdatesEnabled(true);
    UlozKafelki(pole);
}

void TZakladkiMediow::UlozKafelki(QScrollArea* pole)
{
    QWidget* plotno = pole->widget();
    const int kolumny = KolumnyKafelkow(pole->viewport()->width());
    int ile = 0;
    // QLabel is a QFrame as well. Searching direct children only keeps the labels inside the tiles
    // from being placed as tiles.
    for (QWidget* w : plotno->findChildren<QFrame*>(QString(), Qt::FindDirectChildrenOnly)) {
        const int i = w->property(kIndeks).toInt();
        // A row takes 244 pixels, 232 of tile and 12 of gap. With 3 columns, position 4 falls in
        // column 1 of row 1, at x = 12 + 212 = 224 and y = 12 + 244 = 256.
        w->setGeometry(12 + (i % kolumny) * 212, 12 + (i / kolumny) * 244, kKafelekW, kKafelekH);
        ile = qMax(ile, i + 1);
    }
    // Rounds up, so a part-filled last row counts: 7 tiles in 3 columns give (7 + 2) / 3 = 3 rows
    // and a height of 12 + 3 * 244 = 744.
    const int rzedy = (ile + kolumny - 1) / kolumny;
    plotno->setMinimumHeight(ile == 0 ? 0 : 12 + rzedy * 244);
}

// Serves the viewports and the tiles together. A resize is laid out and still passed on, since a
// viewport carries no position; a left click or a photo's context menu is consumed.
bool TZakladkiMediow::eventFilter(QObject* obiekt, QEvent* e)
{
    if (obiekt == okno_.SbDokumenty->viewport() && e->type() == QEvent::Resize)
        UlozKafelki(okno_.SbDokumenty);
    else if (obiekt == okno_.SbZdjecia->viewport() && e->type() == QEvent::Resize)
        UlozKafelki(okno_.SbZdjecia);
    const QVariant indeks = obiekt->property(kIndeks);
    if (!indeks.isValid())
        return QObject::eventFilter(obiekt, e);
    const bool zdjecia = obiekt->property("zdjecia").toBool();
    if (e->type() == QEvent::MouseButtonRelease && static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton) {
        const int i = indeks.toInt();
        Bezpiecznie(&okno_, [&] { PokazKafelekWGalerii(zdjecia ? FZdjecia : FDokumenty, i); });
        return true;
    }
    if (e->type() == QEvent::ContextMenu && zdjecia) {
        // exec returns after the menu closes, and the chosen command's slot runs inside it. The
        // position is therefore set before and withdrawn after, so that a slot called at another
        // time finds no tile.
        FKafelekMenu = indeks.toInt();
        okno_.PopupZdjecia->exec(static_cast<QContextMenuEvent*>(e)->globalPos());
        FKafelekMenu = -1;
        return true;
    }
    return QObject::eventFilter(obiekt, e);
}

// Every entry is passed on, even one whose file is missing, so a tile's position is also its
// position in the gallery.
void TZakladkiMediow::PokazKafelekWGalerii(const TMediaOsobyLista& lista, int start)
{
    TGaleriaLista galeria;
    galeria.reserve(lista.size());
    for (const TMediumOsoby& m : lista)
        galeria.append({SciezkaPliku(KatalogProgramu(), m.Medium), m.Kadr, NazwaMedium(m), PodpisMedium(m)});
    PokazGalerie(galeria, start, &okno_);
}

// False when no photo menu is open or the position lies outside the list. The argument is
// overwritten either way, so callers must check the result before using it.
bool TZakladkiMediow::WybraneZdjecie(int& indeks) const
{
    indeks = FKafelekMenu;
    return indeks >= 0 && indeks < FZdjecia.size();
}

// Gives the id of the person's own link to the photo. If the photo came through an event, a union
// or a citation, a link is first created with the same crop and caption, so that a profile photo
// or crop can be set on it. The index must be valid, as WybraneZdjecie checks.
qint64 TZakladkiMediow::PowiazanieOsobyNaZdjeciu(int indeks)
{
    const TMediumOsoby& m = FZdjecia.at(indeks);
    if (m.LinkTyp == QLatin1String("person"))
        return m.LinkId;
    qint64 link = 0;
    WBloku(okno_.Db, [&] { link = OznaczOsobe(okno_.Db, m.Medium.Id, okno_.FOsobaId, m.Kadr, m.Podpis); });
    return link;
}

void TZakladkiMediow::BtnDokOsobyClick()
{
    Bezpiecznie(&okno_, [&] {
        if (okno_.FOsobaId <= 0) {
            Informacja(&okno_, rsProgram, rsWskazOsobe);
            return;
        }
        const auto& okno = OknaGlowne().DokumentyObiektu;
        if (!okno)
            return;
        if (okno(okno_.Db, KatalogProgramu(), QStringLiteral("person"), okno_.FOsobaId, okno_.LblOsoba->text(), 2,
                &okno_)) {
            // UstawObraz looks in memory first, so thumbnails are dropped before the refill;
            // otherwise the tiles could show pictures from before the change.
            WyczyscMiniatury();
            WypelnijDokumenty(okno_.FOsobaId);
        }
    });
}

void TZakladkiMediow::BtnZdjeciaOpisyClick()
{
    Bezpiecznie(&okno_, [&] {
        if (okno_.FOsobaId <= 0) {
            Informacja(&okno_, Napis(QStringLiteral("kromainform.rstabzdjecia")), rsWskazOsobe);
            return;
        }
        const auto& okno = OknaGlowne().DokumentyObiektu;
        if (!okno)
            return;
        if (okno(okno_.Db, KatalogProgramu(), QStringLiteral("person"), okno_.FOsobaId, okno_.LblOsoba->text(), 1,
                &okno_)) {
            WyczyscMiniatury();
            WypelnijZdjecia(okno_.FOsobaId);
            WypelnijDokumenty(okno_.FOsobaId);
        }
    });
}

void TZakladkiMediow::MnuZdjProfiloweClick()
{
    Bezpiecznie(&okno_, [&] {
        int i = -1;
        if (!WybraneZdjecie(i))
            return;
        const qint64 link = PowiazanieOsobyNaZdjeciu(i);
        WBloku(okno_.Db, [&] { UstawZdjecieProfilowe(okno_.Db, okno_.FOsobaId, link); });
        WypelnijZdjecia(okno_.FOsobaId);
    });
}

// Works on the person and not on a tile, so it needs no chosen photo and can be used from any
// tile's menu.
void TZakladkiMediow::MnuZdjZdejmijProfilClick()
{
    Bezpiecznie(&okno_, [&] {
        if (okno_.FOsobaId <= 0)
            return;
        WBloku(okno_.Db, [&] { UsunZdjecieProfilowe(okno_.Db, okno_.FOsobaId); });
        WypelnijZdjecia(okno_.FOsobaId);
    });
}

void TZakladkiMediow::MnuZdjKadrClick()
{
    Bezpiecznie(&okno_, [&] {
        int i = -1;
        if (!WybraneZdjecie(i))
            return;
        const qint64 plik = FZdjecia.at(i).Medium.Id;
        // This may already add a link to the database, which is why the tab is filled again below
        // whatever happens in the scan window.
        const qint64 link = PowiazanieOsobyNaZdjeciu(i);
        PokazSkan(okno_.Db, KatalogProgramu(), plik, link, okno_.LblOsoba->text(), &okno_);
        WyczyscMiniatury();
        WypelnijZdjecia(okno_.FOsobaId);
    });
}

void TZakladkiMediow::MnuZdjOznaczClick()
{
    Bezpiecznie(&okno_, [&] {
        int i = -1;
        const auto& wybor = OknaGlowne().WybierzOsobe;
        if (!WybraneZdjecie(i) || !wybor)
            return;
        const qint64 plik = FZdjecia.at(i).Medium.Id;
        const qint64 osoba = wybor(okno_.Db, rsKogoNaZdjeciu, okno_.FOsobaId, QString(), 0, &okno_);
        // No person was chosen, so nothing has been written and the tiles stay as they are.
        if (osoba <= 0)
            return;
        qint64 link = 0;
        // The new link starts without a crop or caption. Its id goes to the scan window, where the
        // face is marked for the chosen person and not for the one on the card.
        WBloku(okno_.Db, [&] { link = OznaczOsobe(okno_.Db, plik, osoba, QString(), QString()); });
        PokazSkan(okno_.Db, KatalogProgramu(), plik, link, rsZaznaczTwarz, &okno_);
        WyczyscMiniatury();
        WypelnijZdjecia(okno_.FOsobaId);
    });
}

void TZakladkiMediow::MnuZdjOdepnijClick()
{
    Bezpiecznie(&okno_, [&] {
        int i = -1;
        if (!WybraneZdjecie(i))
            return;
        // A copy, so the entry does not depend on the list while the messages are open or when the
        // tabs are filled again.
        const TMediumOsoby m = FZdjecia.at(i);
        // Only the person's own link goes: a photo that reached the person
        // through an event, a union or a citation is theirs as well.
        if (m.LinkTyp != QLatin1String("person") || m.LinkCel != okno_.FOsobaId) {
            Informacja(&okno_, Napis(QStringLiteral("kromainform.rstabzdjecia")),
                Linie(Formatuj(rsZdjecieCudze, {PochodzenieMedium(m)})));
            return;
        }
        if (!PytanieTakNie(&okno_, Napis(QStringLiteral("kromainform.rstabzdjecia")), Linie(rsOdepnijZdjecie)))
            return;
        WBloku(okno_.Db, [&] { UsunOznaczenie(okno_.Db, m.LinkId); });
        WypelnijZdjecia(okno_.FOsobaId);
        WypelnijDokumenty(okno_.FOsobaId);
    });
}
