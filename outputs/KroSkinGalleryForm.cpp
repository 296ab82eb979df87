/*
 * Lets the user choose one skin of a given kind in a modal dialog and hands the caller a copy of
 * it. GaleriaSkorek sets the kind and has the list filled; from then on Skorki and the lines of
 * LbSkorki run in step, so the current row is the index of the chosen skin. A new selection, a
 * refresh or an added file ends in PokazWybrana, which rewrites the labels and asks the preview
 * box to repaint; the box then calls Rysuj. Code that changes the list blocks its signals and must
 * call PokazWybrana itself.
 */
#include "outputs/KroSkinGalleryForm.h"

#include "app/KroNapisy.h"
#include "app/KroOkna.h"
#include "core/KroAscii.h"
#include "outputs/KroKolory.h"
#include "outputs/KroPodgladOkna.h"
#include "outputs/KroSkinPreview.h"

#include <QDir>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace {
const TNapis rsGaleria("kroskingalleryform.rsgaleria", "Galeria skórek - %s");
const TNapis rsWstep("kroskingalleryform.rswstep",
    "Skórka decyduje o wyglądzie rysunku. Pierwsza pozycja to skórka domyślna, zaszyta w programie - do niej zawsze "
    "można wrócić. Pozostałe to pliki .kskin z katalogu skins.");
const TNapis rsSkorki("kroskingalleryform.rsskorki", "Skórki");
const TNapis rsPodglad("kroskingalleryform.rspodglad", "Podgląd");
const TNapis rsWczytaj("kroskingalleryform.rswczytaj", "Wczytaj z pliku...");
const TNapis rsWzorcowa("kroskingalleryform.rswzorcowa", "Zapisz wzorcową...");
const TNapis rsWzorcowaPodpowiedz(
    "kroskingalleryform.rswzorcowapodpowiedz", "Zapisz skórkę domyślną jako plik .kskin do przeróbki");
const TNapis rsOdswiez("kroskingalleryform.rsodswiez", "Odśwież listę");
const TNapis rsZatwierdz("kroskingalleryform.rszatwierdz", "Zatwierdź");
const TNapis rsAnuluj("kroskingalleryform.rsanuluj", "Anuluj");
const TNapis rsKatalog("kroskingalleryform.rskatalog", "Skórki użytkownika: %s");
const TNapis rsWProgramie("kroskingalleryform.rswprogramie", "%s  (w programie)");
const TNapis rsZPliku("kroskingalleryform.rszpliku", "%s  (z pliku)");
const TNapis rsZaszyta("kroskingalleryform.rszaszyta", "zaszyta w programie");
// PokazWybrana fills the markers by position: author, version, licence, origin. A reworded text
// has to keep that order.
const TNapis rsMetryczka("kroskingalleryform.rsmetryczka", "Autor: %s   Wersja: %s\r\nLicencja: %s\r\nSkąd: %s");
const TNapis rsWczytajSkorke("kroskingalleryform.rswczytajskorke", "Wczytaj skórkę");
// Descriptions and patterns alternate with "|" between them. The marker takes kRozszerzenie with
// its dot, so the first pattern becomes "*.kskin".
const TNapis rsFiltrSkorek("kroskingalleryform.rsfiltrskorek", "Skórki Kronikarium|*%s|Wszystkie pliki|*.*");
const TNapis rsFiltrZapisu("kroskingalleryform.rsfiltrzapisu", "Skórki Kronikarium|*%s");
const TNapis rsSkorka("kroskingalleryform.rsskorka", "Skórka");
const TNapis rsNieDaSie("kroskingalleryform.rsniedasie", "Tego pliku nie da się wczytać jako skórki.");
const TNapis rsUwagiDoSkorki("kroskingalleryform.rsuwagidoskorki", "Uwagi do skórki: %s");
const TNapis rsSkorkaWczytana("kroskingalleryform.rsskorkawczytana",
    "Skórka wczytana. Żeby została na stałe, skopiuj plik do katalogu skins obok programu.");
const TNapis rsInnyRodzaj("kroskingalleryform.rsinnyrodzaj",
    "To skórka na %s, a wybierasz wygląd dla %s.\r\nSkórki nie są wymienne - paleta drzewa nie ma czego powiedzieć "
    "diagramowi.");
const TNapis rsZapiszWzorcowa("kroskingalleryform.rszapiszwzorcowa", "Zapisz skórkę wzorcową");
const TNapis rsSkorkaWzorcowa("kroskingalleryform.rsskorkawzorcowa", "Skórka wzorcowa");
const TNapis rsZapisane("kroskingalleryform.rszapisane",
    "Zapisane: %s\r\n\r\nW środku jest plik skorka.txt z kompletem kluczy. Rozpakuj, zmień wartości, zapakuj z "
    "powrotem - i skórka jest Twoja. Opis wszystkich kluczy stoi w docs/skorki.md.");
const TNapis rsWzorcowaZapisana("kroskingalleryform.rswzorcowazapisana", "Skórka wzorcowa zapisana: %s");
const TNapis rsNieZapisano("kroskingalleryform.rsniezapisano", "Nie udało się zapisać pliku:%s%s");

// Kept with its dot for the filters and the suggested file name; the dialogs' default suffix is
// taken with mid(1), which gives "kskin".
const QString kRozszerzenie = QStringLiteral(".kskin");

// Every colour of the skin a "#rrggbb" text; any other text takes the
// built-in skin's colour, as the skin reader does.
void PewneBarwy(TSkorka& s)
{
    // Taken for the same kind as the skin, so a replaced colour comes from the built-in look the
    // user would otherwise see for that kind.
    const TSkorka w = SkorkaDomyslna(s.Rodzaj);
    // Pointers to members let one loop treat the fields alike. The fields are listed by hand: a
    // colour added to the palette but not to this list would pass through unchecked. Both palettes
    // are gone through whatever the kind of the skin.
    for (auto pole : {&TPaletaDrzewa::Tlo, &TPaletaDrzewa::Tytul, &TPaletaDrzewa::Podtytul, &TPaletaDrzewa::Tekst,
             &TPaletaDrzewa::Linie, &TPaletaDrzewa::PrzyciskTlo, &TPaletaDrzewa::PrzyciskRamka,
             &TPaletaDrzewa::PrzyciskTekst, &TPaletaDrzewa::PrzyciskNajazd})
        s.KoloryDrzewa.*pole = BarwaLubZastepcza(s.KoloryDrzewa.*pole, w.KoloryDrzewa.*pole);
    for (auto pole : {&TPaletaDiagramu::Tlo, &TPaletaDiagramu::Pasek, &TPaletaDiagramu::Tytul,
             &TPaletaDiagramu::Podtytul, &TPaletaDiagramu::Tekst, &TPaletaDiagramu::Linie, &TPaletaDiagramu::RamkaKresa,
             &TPaletaDiagramu::RamkaMezczyzna, &TPaletaDiagramu::RamkaKobieta, &TPaletaDiagramu::RamkaNieznana,
             &TPaletaDiagramu::RamkaProbant, &TPaletaDiagramu::PrzyciskTlo, &TPaletaDiagramu::PrzyciskTekst,
             &TPaletaDiagramu::PrzyciskRamka, &TPaletaDiagramu::Znak})
        s.KoloryDiagramu.*pole = BarwaLubZastepcza(s.KoloryDiagramu.*pole, w.KoloryDiagramu.*pole);
}
} // namespace

// Builds and connects the widgets but leaves the list empty. GaleriaSkorek sets Rodzaj, the window
// title and the folder label afterwards and only then calls Wypelnij.
TFormGaleriaSkorek::TFormGaleriaSkorek(QWidget* wlasciciel)
    : QDialog(wlasciciel)
{
    setObjectName(QStringLiteral("FormGaleriaSkorek"));
    QFont gruba = font();
    gruba.setBold(true);
    LblWstep = new QLabel(rsWstep, this);
    LblWstep->setWordWrap(true);
    LblLista = new QLabel(rsSkorki, this);
    LblLista->setFont(gruba);
    LbSkorki = new QListWidget(this);
    LbSkorki->setObjectName(QStringLiteral("LbSkorki"));
    LblLista->setBuddy(LbSkorki);
    LblPodglad = new QLabel(rsPodglad, this);
    LblPodglad->setFont(gruba);
    PbPodglad = new TPolePodgladu(this);
    PbPodglad->setObjectName(QStringLiteral("PbPodglad"));
    // The same 408 by 200 as the logical size of the tree and fan samples, so in a rectangle of
    // that size they are painted at scale 1. The diagram sample is 628 by 160 and shrinks to about
    // 0.65.
    PbPodglad->setFixedSize(408, 200);
    // The box has no knowledge of skins; it is handed this callback and the form decides what to
    // paint at each repaint.
    PbPodglad->Rysuj = [this](QPainter& p, const QRect& r) { Rysuj(p, r); };
    LblMetryczka = new QLabel(this);
    LblMetryczka->setObjectName(QStringLiteral("LblMetryczka"));
    LblMetryczka->setWordWrap(true);
    // Author, licence, description and remarks can come from a skin file. Plain text shows them
    // literally, while the label's default format would render anything that looks like markup.
    LblMetryczka->setTextFormat(Qt::PlainText);
    LblOpis = new QLabel(this);
    LblOpis->setObjectName(QStringLiteral("LblOpis"));
    LblOpis->setWordWrap(true);
    LblOpis->setTextFormat(Qt::PlainText);
    LblOpis->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    LblUwagi = new QLabel(this);
    LblUwagi->setObjectName(QStringLiteral("LblUwagi"));
    LblUwagi->setWordWrap(true);
    LblUwagi->setTextFormat(Qt::PlainText);
    BtnWczytaj = Przycisk(rsWczytaj, this, 130, 28, QStringLiteral("BtnWczytaj"));
    BtnWzorcowa = Przycisk(rsWzorcowa, this, 130, 28, QStringLiteral("BtnWzorcowa"));
    BtnWzorcowa->setToolTip(rsWzorcowaPodpowiedz);
    BtnOdswiez = Przycisk(rsOdswiez, this, 130, 28, QStringLiteral("BtnOdswiez"));
    LblKatalog = Szary(QString(), this, QStringLiteral("LblKatalog"));
    LblKatalog->setTextFormat(Qt::PlainText);
    LblKatalog->setWordWrap(true);
    BtnZatwierdz = Przycisk(rsZatwierdz, this, 90, 28, QStringLiteral("BtnZatwierdz"));
    BtnZatwierdz->setDefault(true);
    BtnAnuluj = Przycisk(rsAnuluj, this, 90, 28, QStringLiteral("BtnAnuluj"));

    auto* lewa = new QVBoxLayout;
    lewa->addWidget(LblLista);
    lewa->addWidget(LbSkorki, 1);
    auto* prawa = new QVBoxLayout;
    prawa->addWidget(LblPodglad);
    prawa->addWidget(PbPodglad);
    prawa->addWidget(LblMetryczka);
    prawa->addWidget(LblOpis, 1);
    prawa->addWidget(LblUwagi);
    auto* srodek = new QHBoxLayout;
    srodek->addLayout(lewa, 1);
    srodek->addSpacing(8);
    srodek->addLayout(prawa);
    auto* przyciski = new QHBoxLayout;
    przyciski->addWidget(BtnWczytaj);
    przyciski->addWidget(BtnWzorcowa);
    przyciski->addWidget(BtnOdswiez);
    przyciski->addStretch();
    auto* dol = new QHBoxLayout;
    dol->addWidget(LblKatalog, 1);
    dol->addWidget(BtnZatwierdz);
    dol->addWidget(BtnAnuluj);
    auto* uklad = new QVBoxLayout(this);
    uklad->setContentsMargins(12, 12, 12, 12);
    uklad->addWidget(LblWstep);
    uklad->addLayout(srodek, 1);
    uklad->addLayout(przyciski);
    uklad->addLayout(dol);
    resize(700, 560);
    setMinimumSize(700, 560);

    // The signal comes for mouse, keyboard and setCurrentRow alike, which is why Wypelnij and
    // DodajZPliku block it around their own changes.
    connect(LbSkorki, &QListWidget::currentRowChanged, this, &TFormGaleriaSkorek::LbSkorkiSelectionChange);
    connect(BtnWczytaj, &QPushButton::clicked, this, &TFormGaleriaSkorek::BtnWczytajClick);
    connect(BtnWzorcowa, &QPushButton::clicked, this, &TFormGaleriaSkorek::BtnWzorcowaClick);
    connect(BtnOdswiez, &QPushButton::clicked, this, &TFormGaleriaSkorek::BtnOdswiezClick);
    connect(BtnZatwierdz, &QPushButton::clicked, this, &QDialog::accept);
    connect(BtnAnuluj, &QPushButton::clicked, this, &QDialog::reject);
}

// Rebuilds Skorki from the skins folder and selects the skin with the given name. An empty or
// unknown name selects row 0. Skins added by DodajZPliku from elsewhere are not kept, since the
// whole list is replaced.
void TFormGaleriaSkorek::Wypelnij(const QString& nazwa)
{
    ListaSkorek(Skorki, KatalogSkorek(), Rodzaj);
    int wybor = 0;
    {
        // Without the blocker, clearing and selecting would run PokazWybrana while the lines and
        // Skorki do not yet match. The inner block ends the silence before the single call below.
        const QSignalBlocker cicho(LbSkorki);
        LbSkorki->setUpdatesEnabled(false);
        LbSkorki->clear();
        for (int i = 0; i < Skorki.size(); ++i) {
            const TSkorka& s = Skorki.at(i);
            LbSkorki->addItem(s.Wbudowana ? Formatuj(rsWProgramie, {s.Nazwa}) : s.Nazwa);
            // The last of equal names.
            if (!nazwa.isEmpty() && RowneAscii(s.Nazwa, nazwa))
                wybor = i;
        }
        LbSkorki->setUpdatesEnabled(true);
        // If rows 2 and 5 both carry the wanted name, row 5 is selected. Row -1 means no
        // selection, and Wybrana then answers with the built-in skin.
        LbSkorki->setCurrentRow(Skorki.isEmpty() ? -1 : wybor);
    }
    PokazWybrana();
}

// Returns a copy, so the result stays valid when Skorki is rebuilt or the dialog is gone. A row
// outside the list gives the built-in skin of the dialog's kind, so callers need no check for an
// empty list.
TSkorka TFormGaleriaSkorek::Wybrana() const
{
    const int nr = LbSkorki->currentRow();
    if (nr < 0 || nr >= Skorki.size())
        return SkorkaDomyslna(Rodzaj);
    return Skorki.at(nr);
}

// Appends a skin for the life of this list and selects it; nothing is copied to the skins folder.
// The caller's skin is left alone, because the colours are repaired on a local copy.
void TFormGaleriaSkorek::DodajZPliku(const TSkorka& skorka)
{
    TSkorka s = skorka;
    PewneBarwy(s);
    // Appended to Skorki as well as to the list widget, both at the end, so that the row number
    // still finds the right skin.
    Skorki.append(s);
    {
        const QSignalBlocker cicho(LbSkorki);
        LbSkorki->addItem(Formatuj(rsZPliku, {s.Nazwa}));
        LbSkorki->setCurrentRow(LbSkorki->count() - 1);
    }
    PokazWybrana();
}

// Brings labels and preview in line with the selected row. The miniature is loaded here once per
// selection, not in Rysuj, so repaints do not read the file again.
void TFormGaleriaSkorek::PokazWybrana()
{
    const TSkorka s = Wybrana();
    const QString skad = s.Wbudowana ? rsZaszyta.Tekst() : s.Plik;
    LblMetryczka->setText(Linie(Formatuj(rsMetryczka, {s.Autor, s.Wersja, s.Licencja, skad})));
    LblOpis->setText(s.Opis);
    // Cleared before the attempt to load; otherwise the previous skin's picture would stay on view
    // for the built-in skin, which has no file to read.
    MaMiniature = false;
    ObrazMiniatury = QImage();
    // A damaged picture falls back to the painted sample without a word.
    if (!s.Wbudowana && !s.Plik.isEmpty())
        MaMiniature = WczytajMiniature(s.Plik, ObrazMiniatury) && ObrazMiniatury.width() > 0;
    PbPodglad->update();
}

// Paints the loaded miniature if there is one, else the sample for the skin's kind. The tree and
// the fan share the tree palette; the remaining kind uses the diagram palette.
void TFormGaleriaSkorek::Rysuj(QPainter& p, const QRect& r)
{
    if (MaMiniature && ObrazMiniatury.width() > 0) {
        // The picture is stretched to fill the rectangle, whatever its own proportions.
        p.drawImage(r, ObrazMiniatury);
        return;
    }
    const TSkorka s = Wybrana();
    switch (s.Rodzaj) {
    case rsDrzewo:
        RysujProbkeDrzewa(p, r, s.KoloryDrzewa);
        break;
    case rsWachlarz:
        RysujProbkeWachlarza(p, r, s.KoloryDrzewa);
        break;
    default:
        RysujProbkeDiagramu(p, r, s.KoloryDiagramu);
        break;
    }
}

void TFormGaleriaSkorek::LbSkorkiSelectionChange()
{
    Bezpiecznie(
        this, [&] { PokazWybrana(); }, windowTitle());
}

void TFormGaleriaSkorek::BtnOdswiezClick()
{
    Bezpiecznie(
        this,
        [&] {
            // Remarks about an earlier file would no longer fit the rebuilt list.
            LblUwagi->clear();
            // Wybrana returns a copy that lives until the call ends, so the name stays valid while
            // Wypelnij replaces Skorki.
            Wypelnij(Wybrana().Nazwa);
        },
        windowTitle());
}

// Reads a skin from a chosen file and adds it to the list. Cancelling, an unreadable file or a
// skin of another kind leaves the list, the selection and the remarks as they were.
void TFormGaleriaSkorek::BtnWczytajClick()
{
    Bezpiecznie(
        this,
        [&] {
            QFileDialog OpenDialog1(this, rsWczytajSkorke);
            OpenDialog1.setObjectName(QStringLiteral("OpenDialog1"));
            OpenDialog1.setNameFilters(FiltryDialogu(Formatuj(rsFiltrSkorek, {kRozszerzenie})));
            OpenDialog1.setAcceptMode(QFileDialog::AcceptOpen);
            OpenDialog1.setFileMode(QFileDialog::ExistingFile);
            OpenDialog1.setDefaultSuffix(kRozszerzenie.mid(1));
            UlozDialogPliku(OpenDialog1);
            if (OpenDialog1.exec() != QDialog::Accepted || OpenDialog1.selectedFiles().isEmpty())
                return;
            TSkorka s;
            QString uwagi;
            // The remarks serve both outcomes: on failure they are shown under the error message,
            // on success they go to LblUwagi.
            if (!WczytajSkorke(OpenDialog1.selectedFiles().first(), s, uwagi)) {
                Blad(this, rsSkorka, rsNieDaSie.Tekst() + QStringLiteral("\n\n") + uwagi);
                return;
            }
            // The list holds a single kind, and the caller expects a skin of the kind it asked
            // for, so another kind is refused before anything is added.
            if (s.Rodzaj != Rodzaj) {
                Informacja(
                    this, rsSkorka, Formatuj(rsInnyRodzaj, {NazwaRodzajuSkorki(s.Rodzaj), NazwaRodzajuSkorki(Rodzaj)}));
                return;
            }
            DodajZPliku(s);
            if (!uwagi.trimmed().isEmpty()) {
                // Trimmed before the line breaks are replaced, so a trailing break leaves no loose
                // separator: "a", CR LF, "b", CR LF becomes "a; b".
                QString jednaLinia = uwagi.trimmed();
                jednaLinia.replace(QLatin1String("\r\n"), QLatin1String("; "));
                LblUwagi->setText(Formatuj(rsUwagiDoSkorki, {jednaLinia}));
            } else {
                LblUwagi->setText(rsSkorkaWczytana);
            }
        },
        rsSkorka);
}

// Saves the built-in skin of the dialog's kind as a template, whichever skin is selected at the
// time.
void TFormGaleriaSkorek::BtnWzorcowaClick()
{
    Bezpiecznie(
        this,
        [&] {
            QString katalog = KatalogSkorek();
            // Drops one closing slash, so "x/skins/" is given to the dialog as "x/skins".
            if (katalog.endsWith(u'/'))
                katalog.chop(1);
            QFileDialog SaveDialog1(this, rsZapiszWzorcowa, katalog);
            SaveDialog1.setObjectName(QStringLiteral("SaveDialog1"));
            SaveDialog1.setNameFilters(FiltryDialogu(Formatuj(rsFiltrZapisu, {kRozszerzenie})));
            SaveDialog1.setAcceptMode(QFileDialog::AcceptSave);
            SaveDialog1.setDefaultSuffix(kRozszerzenie.mid(1));
            SaveDialog1.selectFile(QStringLiteral("wzorcowa_") + KodRodzajuSkorki(Rodzaj) + kRozszerzenie);
            UlozDialogPliku(SaveDialog1);
            if (SaveDialog1.exec() != QDialog::Accepted || SaveDialog1.selectedFiles().isEmpty())
                return;
            const QString plik = SaveDialog1.selectedFiles().first();
            if (!ZapiszSkorke(plik, SkorkaDomyslna(Rodzaj))) {
                // The message has two markers, the first for a line break and the second for the
                // path, so the path stands on its own line.
                Blad(this, rsSkorkaWzorcowa, Formatuj(rsNieZapisano, {QStringLiteral("\n"), plik}));
                return;
            }
            Informacja(this, rsSkorkaWzorcowa, Formatuj(rsZapisane, {plik}));
            LblUwagi->setText(Formatuj(rsWzorcowaZapisana, {plik}));
            // The file may have been saved into the skins folder, so the list is read again and
            // the selection restored by name. Wypelnij does not touch LblUwagi, so the message set
            // above stays visible.
            Wypelnij(Wybrana().Nazwa);
        },
        rsSkorkaWzorcowa);
}

bool GaleriaSkorek(TRodzajSkorki rodzaj, TSkorka& skorka, QWidget* wlasciciel)
{
    TFormGaleriaSkorek okno(wlasciciel);
    // Must come before Wypelnij, which lists only skins of this kind; otherwise the default kind
    // of the class would be used.
    okno.Rodzaj = rodzaj;
    okno.setWindowTitle(Formatuj(rsGaleria, {NazwaRodzajuSkorki(rodzaj)}));
    okno.LblKatalog->setText(Formatuj(rsKatalog, {QDir::toNativeSeparators(KatalogSkorek())}));
    okno.Wypelnij(skorka.Nazwa);
    // A skin the caller read from a file outside the folder stays selectable.
    if (!skorka.Wbudowana && !skorka.Nazwa.isEmpty() && okno.LbSkorki->currentRow() == 0)
        okno.DodajZPliku(skorka);
    if (okno.exec() != QDialog::Accepted)
        return false;
    // Read while the dialog still exists; exec has only hidden it, and its current row is still
    // there.
    skorka = okno.Wybrana();
    return true;
}
