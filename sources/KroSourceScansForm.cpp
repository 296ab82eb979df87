/*
 * Lists the files of one source and, when opened for a citation, lets the user mark which of them
 * prove its fact. PokazSkanyZrodla sets the source, the citation id and its description before
 * exec; showEvent then builds the columns and texts from them, and WypelnijPliki loads Pliki and
 * one row per entry. The buttons take their file from Wybrany. A handler that changes something
 * writes to the database, sets Zmieniono and refills the list, and Zmieniono is what the caller
 * gets back.
 */
#include "sources/KroSourceScansForm.h"

#include "app/KroNapisy.h"
#include "app/KroOkna.h"
#include "app/KroProgram.h"
#include "core/KroDb.h"
#include "sources/KroMediaForm.h"
#include "sources/KroMediaViewForm.h"
#include "sources/KroSourcesForm.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

const TNapis rsSkanyZrodla("krosourcescansform.rsskanyzrodla", "Skany źródła");
const TNapis rsBrakZrodla("krosourcescansform.rsbrakzrodla", "Nie ma już takiego źródła w bazie.");
const TNapis rsTytulOkna("krosourcescansform.rstytulokna", "Skany źródła - %s");
const TNapis rsEtykieta("krosourcescansform.rsetykieta", "%s  (%s, %s)");
// This hint and the next are chosen by the source's level but filled by one shared call, so both
// must keep exactly one placeholder, for the citation's description.
const TNapis rsFaktDokument("krosourcescansform.rsfaktdokument",
    "%s - cały dokument jest dowodem; wskazywać plik trzeba tylko przy kadrze.");
const TNapis rsFaktKsiega("krosourcescansform.rsfaktksiega",
    "%s - wskaż stronę księgi, która potwierdza ten fakt („Dowód tego faktu\").");
const TNapis rsZwykly("krosourcescansform.rszwykly",
    "Pliki należą do źródła. Fotografie mają źródło (album, zbiór), ale nie są dokumentami.");
// Captions and patterns alternate between bars; FiltryDialogu turns the text into the name filters
// of the Qt file dialog.
const TNapis rsFiltr("krosourcescansform.rsfiltr",
    "Obrazy i dokumenty|*.jpg;*.jpeg;*.png;*.tif;*.tiff;*.bmp;*.gif;*.pdf|Wszystkie pliki|*.*");
const TNapis rsNowaWersja("krosourcescansform.rsnowawersja", "Nowa wersja pliku");
const TNapis rsPokazFiltr("krosourcescansform.rspokazfiltr", "Pokaż:");
const TNapis rsWszystkie("krosourcescansform.rswszystkie", "wszystkie pliki");
const TNapis rsDokumenty("krosourcescansform.rsdokumenty", "dokumenty");
const TNapis rsFotografie("krosourcescansform.rsfotografie", "fotografie");
const TNapis rsKolPlik("krosourcescansform.rskolplik", "Plik");
const TNapis rsKolRodzaj("krosourcescansform.rskolrodzaj", "Rodzaj");
const TNapis rsKolOpis("krosourcescansform.rskolopis", "Opis");
const TNapis rsKolNalezy("krosourcescansform.rskolnalezy", "Należy do");
const TNapis rsKolDowod("krosourcescansform.rskoldowod", "Dowód tego faktu");
const TNapis rsKolPowiazan("krosourcescansform.rskolpowiazan", "Powiązań");
const TNapis rsKolDysk("krosourcescansform.rskoldysk", "Na dysku");
const TNapis rsFotografia("krosourcescansform.rsfotografia", "fotografia");
const TNapis rsDokument("krosourcescansform.rsdokument", "dokument");
const TNapis rsToZrodlo("krosourcescansform.rstozrodlo", "to źródło");
const TNapis rsBezZrodla("krosourcescansform.rsbezzrodla", "(bez źródła)");
const TNapis rsTak("krosourcescansform.rstak", "tak");
const TNapis rsJest("krosourcescansform.rsjest", "jest");
const TNapis rsBrak("krosourcescansform.rsbrak", "BRAK");
const TNapis rsDodaj("krosourcescansform.rsdodaj", "Dodaj plik...");
const TNapis rsPokaz("krosourcescansform.rspokaz", "Pokaż");
const TNapis rsOpis("krosourcescansform.rsopis", "Opis...");
const TNapis rsToDokument("krosourcescansform.rstodokument", "To jest dokument");
const TNapis rsToFotografia("krosourcescansform.rstofotografia", "To jest fotografia");
const TNapis rsZamien("krosourcescansform.rszamien", "Zamień plik...");
const TNapis rsPrzenies("krosourcescansform.rsprzenies", "Do innego źródła...");
const TNapis rsDowodFaktu("krosourcescansform.rsdowodfaktu", "Dowód tego faktu");
const TNapis rsNieDowod("krosourcescansform.rsniedowod", "Nie jest dowodem");
const TNapis rsZamknij("krosourcescansform.rszamknij", "Zamknij");
const TNapis rsNalezyDo("krosourcescansform.rsnalezydo", "Plik „%s\" należy do źródła „%s\".");
const TNapis rsPrzeniescGo(
    "krosourcescansform.rsprzeniescgo", "Przenieść go do źródła „%s\"? Jego powiązania z faktami zostają.");
const TNapis rsZamienic("krosourcescansform.rszamienic", "Zamienić plik „%s\" na „%s\"?");
const TNapis rsZamienicInfo("krosourcescansform.rszamienicinfo",
    "Opis, źródło, powiązania z faktami i kadry zostają. Stary plik nie jest kasowany - jego położenie zostaje "
    "zapisane w notatce.");
const TNapis rsOpisPliku("krosourcescansform.rsopispliku", "Opis pliku - %s");
const TNapis rsOpisCo("krosourcescansform.rsopisco", "Opis (co jest na pliku):");
const TNapis rsDataPowstania("krosourcescansform.rsdatapowstania", "Data powstania:");
const TNapis rsNotatka("krosourcescansform.rsnotatka", "Notatka:");

// The media store's filter of the drop-down rows: every kind, all but photos, photos.
int FiltrWiersza(int wiersz)
{
    // The numbers cross over: row 1 (documents) gives 2 and row 2 (photos) gives 1. Row 0, and
    // also -1 for no row, gives 0. The rows added in showEvent must keep this order.
    return wiersz == 1 ? 2 : wiersz == 2 ? 1 : 0;
}

} // namespace

// Builds the controls only. The column headings and the rows of the drop-down list wait for
// showEvent, because whether there is a proof column depends on IdCytowania, which is set after
// construction.
TFormSkanyZrodla::TFormSkanyZrodla(TKroDb& db, const QString& katalogMagazynu, QWidget* rodzic)
    : QDialog(rodzic)
    , Db(db)
    , KatalogMagazynu(katalogMagazynu)
{
    setObjectName(QStringLiteral("FormSkanyZrodla"));
    resize(1040, 480);
    auto* pion = new QVBoxLayout(this);
    auto* gora = new QHBoxLayout;
    auto* etykiety = new QVBoxLayout;
    LblZrodlo = new QLabel(this);
    LblZrodlo->setObjectName(QStringLiteral("LblZrodlo"));
    QFont gruba = LblZrodlo->font();
    gruba.setBold(true);
    LblZrodlo->setFont(gruba);
    LblPodpowiedz = Szary(QString(), this, QStringLiteral("LblPodpowiedz"));
    LblPodpowiedz->setWordWrap(true);
    etykiety->addWidget(LblZrodlo);
    etykiety->addWidget(LblPodpowiedz);
    gora->addLayout(etykiety, 1);
    gora->addWidget(new QLabel(rsPokazFiltr, this));
    CbWybor = new QComboBox(this);
    CbWybor->setObjectName(QStringLiteral("CbWybor"));
    gora->addWidget(CbWybor);
    pion->addLayout(gora);
    LvPliki = new QTreeWidget(this);
    LvPliki->setObjectName(QStringLiteral("LvPliki"));
    LvPliki->setRootIsDecorated(false);
    LvPliki->setSelectionBehavior(QAbstractItemView::SelectRows);
    LvPliki->setEditTriggers(QAbstractItemView::NoEditTriggers);
    pion->addWidget(LvPliki, 1);
    auto* dol = new QHBoxLayout;
    BtnDodaj = Przycisk(rsDodaj, this, 100, 28, QStringLiteral("BtnDodaj"));
    BtnPokaz = Przycisk(rsPokaz, this, 80, 28, QStringLiteral("BtnPokaz"));
    BtnOpis = Przycisk(rsOpis, this, 80, 28, QStringLiteral("BtnOpis"));
    // The caption is provisional: UstawPrzyciski changes this one and that of BtnDowod to suit the
    // current file.
    BtnRodzaj = Przycisk(rsToFotografia, this, 130, 28, QStringLiteral("BtnRodzaj"));
    BtnZamien = Przycisk(rsZamien, this, 110, 28, QStringLiteral("BtnZamien"));
    BtnPrzenies = Przycisk(rsPrzenies, this, 140, 28, QStringLiteral("BtnPrzenies"));
    BtnDowod = Przycisk(rsDowodFaktu, this, 130, 28, QStringLiteral("BtnDowod"));
    BtnZamknij = Przycisk(rsZamknij, this, 80, 28, QStringLiteral("BtnZamknij"));
    BtnPokaz->setDefault(true);
    for (QPushButton* b : {BtnDodaj, BtnPokaz, BtnOpis, BtnRodzaj, BtnZamien, BtnPrzenies, BtnDowod})
        dol->addWidget(b);
    dol->addStretch(1);
    dol->addWidget(BtnZamknij);
    pion->addLayout(dol);
    connect(CbWybor, &QComboBox::currentIndexChanged, this, &TFormSkanyZrodla::CbWyborChange);
    // The captions and enabled state of the buttons depend on the current row, so they are renewed
    // whenever it changes, by mouse, keyboard or code.
    connect(LvPliki, &QTreeWidget::currentItemChanged, this, [this] { UstawPrzyciski(); });
    connect(LvPliki, &QTreeWidget::itemDoubleClicked, this, [this] { BtnPokazClick(); });
    connect(BtnDodaj, &QPushButton::clicked, this, &TFormSkanyZrodla::BtnDodajClick);
    connect(BtnPokaz, &QPushButton::clicked, this, &TFormSkanyZrodla::BtnPokazClick);
    connect(BtnOpis, &QPushButton::clicked, this, &TFormSkanyZrodla::BtnOpisClick);
    connect(BtnRodzaj, &QPushButton::clicked, this, &TFormSkanyZrodla::BtnRodzajClick);
    connect(BtnZamien, &QPushButton::clicked, this, &TFormSkanyZrodla::BtnZamienClick);
    connect(BtnPrzenies, &QPushButton::clicked, this, &TFormSkanyZrodla::BtnPrzeniesClick);
    connect(BtnDowod, &QPushButton::clicked, this, &TFormSkanyZrodla::BtnDowodClick);
    // Closing always rejects the dialog; whether anything changed is told by Zmieniono, not by the
    // dialog's result.
    connect(BtnZamknij, &QPushButton::clicked, this, &QDialog::reject);
}

// Show events can come more than once for one window. The lists and headings are set up the first
// time only, otherwise the drop-down rows would double; the title, labels and files are renewed on
// each.
void TFormSkanyZrodla::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    if (!pokazane_) {
        pokazane_ = true;
        // Adding the first row moves the index from -1 to 0, which would run CbWyborChange and
        // load the files before the headings exist. The load comes at the end of this method.
        CbWybor->blockSignals(true);
        CbWybor->addItems({rsWszystkie, rsDokumenty, rsFotografie});
        CbWybor->setCurrentIndex(0);
        CbWybor->blockSignals(false);
        QStringList kolumny{rsKolPlik, rsKolRodzaj, rsKolOpis, rsKolNalezy};
        // The proof column is there only for a citation, which makes seven columns instead of six.
        // WypelnijPliki adds its cell under the same condition; the two must agree, or the last
        // cells fall under wrong headings.
        if (IdCytowania > 0)
            kolumny.append(rsKolDowod);
        kolumny.append({rsKolPowiazan, rsKolDysk});
        LvPliki->setHeaderLabels(kolumny);
        // The name, description and owner get room of their own, the kind
        // room for its words; the other columns are as wide as their
        // headings, so that all fit the window.
        const QFontMetrics miara = LvPliki->header()->fontMetrics();
        // The larger of a minimum and the heading's width plus 24 wins. A heading 50 pixels wide
        // in column 4 gives 74; one of 30 gives 54, so the minimum of 60 holds.
        for (int i = 0; i < kolumny.size(); ++i)
            LvPliki->setColumnWidth(i, qMax(i == 0 || i == 2 ? 200 : i == 3 ? 170 : i == 1 ? 90 : 60,
                                           miara.horizontalAdvance(kolumny.at(i)) + 24));
    }
    setWindowTitle(Formatuj(rsTytulOkna, {Zrodlo.Tytul}));
    LblZrodlo->setText(Formatuj(rsEtykieta, {Zrodlo.Tytul, EtykietaPoziomuZrodla(Zrodlo.Poziom), Zrodlo.RodzajOpis}));
    // With a citation the hint depends on the level: for a single document the whole of it is the
    // proof, for any other level the user is asked to point out the page.
    if (IdCytowania > 0)
        LblPodpowiedz->setText(Formatuj(
            Zrodlo.Poziom == QLatin1String("dokument") ? rsFaktDokument : rsFaktKsiega, {OpisCytowania}));
    else
        LblPodpowiedz->setText(rsZwykly);
    // Without a citation there is nothing to prove, so the button is hidden, not just disabled.
    BtnDowod->setVisible(IdCytowania > 0);
    WypelnijPrzyPokazaniu(this, [&] { WypelnijPliki(); });
}

// The id of the link between a file and the open citation. Callers test for a value above 0, and
// without a citation it is 0 with no query made. The link is looked up anew on each call, so the
// answer follows changes made a moment before.
qint64 TFormSkanyZrodla::LinkDowodu(qint64 idMedium)
{
    if (IdCytowania <= 0)
        return 0;
    return ZnajdzPowiazanie(Db, idMedium, QStringLiteral("citation"), IdCytowania);
}

// Reloads Pliki and rebuilds the rows in the same order. Row i must stay entry i of Pliki, since
// Wybrany goes from one to the other by position; sorting the widget alone would break that.
// Pointers obtained from Wybrany earlier are invalid once this has run.
void TFormSkanyZrodla::WypelnijPliki()
{
    Pliki = MediaZrodla(Db, KatalogMagazynu, Zrodlo.Id, FiltrWiersza(CbWybor->currentIndex()));
    LvPliki->clear();
    for (const TMediaInfo& m : Pliki) {
        QString opis = m.Tytul.trimmed();
        if (!m.DataWykonania.trimmed().isEmpty())
            opis = (opis + QStringLiteral(", ") + m.DataWykonania.trimmed()).trimmed();
        // The owner is shown as "this source", "no source" or the other source's title; the test
        // against the open source comes first.
        const QString nalezy = m.ZrodloId == Zrodlo.Id ? QString(rsToZrodlo)
            : m.ZrodloId <= 0                          ? QString(rsBezZrodla)
                                                       : m.ZrodloTytul;
        QStringList kolumny{m.Nazwa, m.Rodzaj == QLatin1String("photo") ? QString(rsFotografia) : QString(rsDokument),
            opis, nalezy};
        // This costs one link query per listed file, made only when the window serves a citation.
        if (IdCytowania > 0)
            kolumny.append(LinkDowodu(m.Id) > 0 ? QString(rsTak) : QString());
        kolumny.append({QString::number(m.Powiazan), m.PlikIstnieje ? QString(rsJest) : QString(rsBrak)});
        auto* w = new QTreeWidgetItem(kolumny);
        // The id is kept in the first column so that ZaznaczPlik can find the file after a refill,
        // whatever its new position.
        w->setData(0, Qt::UserRole, m.Id);
        LvPliki->addTopLevelItem(w);
    }
    // The first row becomes current so that the buttons have a file to work on. Handlers that want
    // another row call ZaznaczPlik afterwards.
    if (LvPliki->topLevelItemCount() > 0) {
        LvPliki->setCurrentItem(LvPliki->topLevelItem(0));
        LvPliki->topLevelItem(0)->setSelected(true);
    }
    // Needed for an empty list too: with no current row it disables the buttons that work on a
    // file.
    UstawPrzyciski();
}

// Finds the row by file id, as positions may shift with a refill. If the file is no longer listed,
// for example because its kind was changed while a filter is on, the first row chosen by
// WypelnijPliki stays current.
void TFormSkanyZrodla::ZaznaczPlik(qint64 id)
{
    for (int i = 0; i < LvPliki->topLevelItemCount(); ++i) {
        QTreeWidgetItem* w = LvPliki->topLevelItem(i);
        if (w->data(0, Qt::UserRole).toLongLong() == id) {
            LvPliki->setCurrentItem(w);
            w->setSelected(true);
            LvPliki->scrollToItem(w);
            break;
        }
    }
    UstawPrzyciski();
}

// Returns a pointer into Pliki, null when there is no current row or its position lies outside the
// list. It holds only until the next WypelnijPliki, so handlers copy the id and whatever else they
// need before they refill.
const TMediaInfo* TFormSkanyZrodla::Wybrany() const
{
    QTreeWidgetItem* w = LvPliki->currentItem();
    if (!w)
        return nullptr;
    const int i = LvPliki->indexOfTopLevelItem(w);
    return i >= 0 && i < Pliki.size() ? &Pliki.at(i) : nullptr;
}

void TFormSkanyZrodla::UstawPrzyciski()
{
    const TMediaInfo* m = Wybrany();
    for (QPushButton* b : {BtnPokaz, BtnOpis, BtnRodzaj, BtnZamien, BtnPrzenies, BtnDowod})
        b->setEnabled(m != nullptr);
    // The caption names what a click will make of the file, not what the file is now.
    BtnRodzaj->setText(m && m->Rodzaj == QLatin1String("photo") ? QString(rsToDokument) : QString(rsToFotografia));
    bool dowod = false;
    if (m && IdCytowania > 0) {
        // This also runs straight from the list's signal, outside Bezpiecznie, and an exception
        // must not pass through Qt's event handling. If the lookup fails, the button just shows
        // the caption for a file not linked.
        try {
            dowod = LinkDowodu(m->Id) > 0;
        } catch (...) {
        }
    }
    BtnDowod->setText(dowod ? QString(rsNieDowod) : QString(rsDowodFaktu));
}

// After a change of filter the first row is current again; the former choice is not looked for.
void TFormSkanyZrodla::CbWyborChange()
{
    Bezpiecznie(this, [&] { WypelnijPliki(); });
}

// Takes a file from the chooser, gives it to this source and, where a page has to be pointed out,
// links it to the citation as well.
void TFormSkanyZrodla::BtnDodajClick()
{
    Bezpiecznie(this, [&] {
        // With the photos row chosen the chooser is given the kind "photo", otherwise an empty
        // kind.
        const qint64 id = WybierzDokument(Db, KatalogMagazynu,
            CbWybor->currentIndex() == 2 ? QStringLiteral("photo") : QString(), 0, QString(), this);
        if (id <= 0)
            return;
        const TMediaInfo m = CzytajMedium(Db, KatalogMagazynu, id);
        // The question is asked only when the file would be taken from another source. One without
        // a source, or already in this one, goes on directly.
        if (m.ZrodloId > 0 && m.ZrodloId != Zrodlo.Id) {
            const QString pytanie = Formatuj(rsNalezyDo, {m.Nazwa, m.ZrodloTytul}) + QStringLiteral("\r\n\r\n")
                + Formatuj(rsPrzeniescGo, {Zrodlo.Tytul});
            if (!PytanieTakNie(this, windowTitle(), Linie(pytanie)))
                return;
        }
        // The new owner and the proof link are written in one block, as they belong to one action
        // of the user.
        WBloku(Db, [&] {
            UstawZrodloMedium(Db, id, Zrodlo.Id);
            // Only a collection gets the link by itself; a single document proves the fact as a
            // whole. The lookup keeps a file that is already linked from getting a second link to
            // the same citation.
            if (IdCytowania > 0 && Zrodlo.Poziom == QLatin1String("zbior") && LinkDowodu(id) <= 0)
                DodajPowiazanie(Db, id, QStringLiteral("citation"), IdCytowania, QStringLiteral("scan"), QString());
        });
        Zmieniono = true;
        WypelnijPliki();
        ZaznaczPlik(id);
    });
}

void TFormSkanyZrodla::BtnPokazClick()
{
    Bezpiecznie(this, [&] {
        const TMediaInfo* m = Wybrany();
        if (!m)
            return;
        const qint64 id = m->Id;
        // The viewer also gets the id of the proof link, 0 without a citation, and as its caption
        // the citation's description or else the source's title.
        PokazSkan(Db, KatalogMagazynu, id, LinkDowodu(id), IdCytowania > 0 ? OpisCytowania : Zrodlo.Tytul, this);
    });
}

// Asks for a file's description, date and note in a small window built on the spot. The record
// changes only on OK, with the texts trimmed; Cancel leaves it as it was and returns false. The
// date is taken as typed, with no check. Saving is left to the caller.
bool EdytujOpisPliku(TMediaInfo& m, QWidget* wlasciciel)
{
    QDialog d(wlasciciel);
    d.setObjectName(QStringLiteral("FormOpisPliku"));
    d.setWindowTitle(Formatuj(rsOpisPliku, {m.Nazwa}));
    d.resize(480, 160);
    auto* f = new QFormLayout(&d);
    auto* tytul = new QLineEdit(m.Tytul, &d);
    tytul->setObjectName(QStringLiteral("EdtTytul"));
    auto* data = new QLineEdit(m.DataWykonania, &d);
    data->setObjectName(QStringLiteral("EdtData"));
    auto* notatka = new QLineEdit(m.Notatka, &d);
    notatka->setObjectName(QStringLiteral("EdtNotatka"));
    f->addRow(rsOpisCo, tytul);
    f->addRow(rsDataPowstania, data);
    f->addRow(rsNotatka, notatka);
    auto* przyciski = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &d);
    f->addRow(przyciski);
    QObject::connect(przyciski, &QDialogButtonBox::accepted, &d, &QDialog::accept);
    QObject::connect(przyciski, &QDialogButtonBox::rejected, &d, &QDialog::reject);
    if (d.exec() != QDialog::Accepted)
        return false;
    m.Tytul = tytul->text().trimmed();
    m.DataWykonania = data->text().trimmed();
    m.Notatka = notatka->text().trimmed();
    return true;
}

void TFormSkanyZrodla::BtnOpisClick()
{
    Bezpiecznie(this, [&] {
        const TMediaInfo* w = Wybrany();
        if (!w)
            return;
        // The record is read afresh by id instead of taken from the list, so the edit starts from
        // what is stored now and works on a copy that Cancel simply drops.
        TMediaInfo m = CzytajMedium(Db, KatalogMagazynu, w->Id);
        if (!EdytujOpisPliku(m, this))
            return;
        WBloku(Db, [&] { ZapiszMedium(Db, m); });
        Zmieniono = true;
        WypelnijPliki();
        ZaznaczPlik(m.Id);
    });
}

void TFormSkanyZrodla::BtnRodzajClick()
{
    Bezpiecznie(this, [&] {
        const TMediaInfo* m = Wybrany();
        if (!m)
            return;
        const qint64 id = m->Id;
        // "photo" becomes "scan" and every other kind becomes "photo". The switch is therefore no
        // exact undo: a kind other than these two, switched twice, ends as "scan".
        const QString rodzaj = m->Rodzaj == QLatin1String("photo") ? QStringLiteral("scan") : QStringLiteral("photo");
        WBloku(Db, [&] { UstawRodzajMedium(Db, id, rodzaj); });
        Zmieniono = true;
        WypelnijPliki();
        ZaznaczPlik(id);
    });
}

// Lets the user pick one existing file; an empty string means cancelled, and BtnZamienClick then
// stops.
QString TFormSkanyZrodla::WybierzNowaWersje()
{
    QFileDialog d(this, rsNowaWersja);
    d.setNameFilters(FiltryDialogu(rsFiltr));
    d.setFileMode(QFileDialog::ExistingFile);
    d.setAcceptMode(QFileDialog::AcceptOpen);
    UlozDialogPliku(d);
    if (d.exec() != QDialog::Accepted || d.selectedFiles().isEmpty())
        return QString();
    return d.selectedFiles().constFirst();
}

// Puts another file in place of the chosen one under the same id, after a question that names
// both. The id and name are copied first, so nothing depends on the list entry while the dialogs
// are open.
void TFormSkanyZrodla::BtnZamienClick()
{
    Bezpiecznie(this, [&] {
        const TMediaInfo* m = Wybrany();
        if (!m)
            return;
        const qint64 id = m->Id;
        const QString nazwa = m->Nazwa;
        const QString plik = WybierzNowaWersje();
        if (plik.isEmpty())
            return;
        const QString pytanie = Formatuj(rsZamienic, {nazwa, QFileInfo(plik).fileName()}) + QStringLiteral("\r\n\r\n")
            + rsZamienicInfo.Tekst();
        if (!PytanieTakNie(this, windowTitle(), Linie(pytanie)))
            return;
        // Unlike the other changes here, this call is not wrapped in WBloku. An error is reported
        // under the window's title and ends the handler before Zmieniono is set or the list
        // refilled.
        try {
            ZamienPlik(Db, KatalogMagazynu, id, plik);
        } catch (const std::exception& e) {
            Blad(this, windowTitle(), TekstBledu(e));
            return;
        }
        Zmieniono = true;
        WypelnijPliki();
        ZaznaczPlik(id);
    });
}

// Gives the file to another source; its links are not touched by this handler.
void TFormSkanyZrodla::BtnPrzeniesClick()
{
    Bezpiecznie(this, [&] {
        const TMediaInfo* m = Wybrany();
        if (!m)
            return;
        const qint64 id = m->Id;
        const qint64 obecne = m->ZrodloId;
        const qint64 nowe = WybierzZrodlo(Db, Zrodlo.Id, this);
        // The choice is compared with the file's own source, not with the one open here, so a
        // listed file that belongs elsewhere can also be brought into this source.
        if (nowe <= 0 || nowe == obecne)
            return;
        WBloku(Db, [&] { UstawZrodloMedium(Db, id, nowe); });
        Zmieniono = true;
        // No ZaznaczPlik here: the file now has another owner and may have left the list, so the
        // first row is simply made current.
        WypelnijPliki();
    });
}

// Switches the link between the file and the citation on or off. Unlike BtnDodajClick it does not
// look at the level, so a file of a single document can be linked by hand too.
void TFormSkanyZrodla::BtnDowodClick()
{
    Bezpiecznie(this, [&] {
        const TMediaInfo* m = Wybrany();
        if (!m || IdCytowania <= 0)
            return;
        const qint64 id = m->Id;
        WBloku(Db, [&] {
            // The direction is decided by a new lookup inside the block, not by the button's
            // caption, which may be out of date or come from a failed lookup.
            const qint64 link = LinkDowodu(id);
            if (link > 0)
                UsunPowiazanie(Db, link);
            else
                DodajPowiazanie(Db, id, QStringLiteral("citation"), IdCytowania, QStringLiteral("scan"), QString());
        });
        Zmieniono = true;
        WypelnijPliki();
        ZaznaczPlik(id);
    });
}

// Opens the window for a source; a citation id of 0 means just its files, without proofs. True
// tells the caller that something was changed here and its own view needs reading again.
bool PokazSkanyZrodla(TKroDb& db, qint64 idZrodla, qint64 idCytowania, const QString& opis, QWidget* wlasciciel)
{
    const TZrodloInfo z = CzytajZrodlo(db, idZrodla);
    // A source no longer in the database is reported and counts as no change.
    if (z.Id < 1) {
        Informacja(wlasciciel, rsSkanyZrodla, rsBrakZrodla);
        return false;
    }
    TFormSkanyZrodla okno(db, KatalogProgramu(), wlasciciel);
    // These three must be set before exec, since showEvent reads them to build the columns, texts
    // and list.
    okno.Zrodlo = z;
    okno.IdCytowania = idCytowania;
    okno.OpisCytowania = opis;
    okno.exec();
    return okno.Zmieniono;
}
