/*
 * A dialog that gathers the options of a tree page: heading, privacy, colours, language and the
 * choice between HTML and PDF. WybierzOpcjeDrzewa runs it: it builds the window, hands it the
 * exporter and the person, fills in the default heading and, after an accepted close, reads the
 * result. Kolory holds the colours in force; the palette list, the gallery and the single colour
 * buttons change it, and the preview is then repainted from it. DomyslnyTytul and DomyslnyPodtytul
 * keep the last offered heading, by which the code tells whether the user has edited it.
 */
#include "outputs/KroTreeOptForm.h"

#include "app/KroJezyk.h"
#include "app/KroJezykCombo.h"
#include "app/KroNapisy.h"
#include "app/KroOkna.h"
#include "outputs/KroKolory.h"
#include "outputs/KroSkinGalleryForm.h"
#include "persons/KroFormyOsoby.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace {
const TNapis rsTytul("krotreeoptform.rstytul", "Drzewo - opcje");
const TNapis rsTytulStrony("krotreeoptform.rstytulstrony", "Tytuł strony:");
const TNapis rsPodtytul("krotreeoptform.rspodtytul", "Podtytuł:");
const TNapis rsPrywatnosc("krotreeoptform.rsprywatnosc", "Prywatność:");
const TNapis rsUtajnij("krotreeoptform.rsutajnij", "Utajnij dane osób żyjących (zostaje syn, córka, mąż, żona)");
const TNapis rsUtajnijGlowna("krotreeoptform.rsutajnijglowna", "Utajnij także osobę, od której zaczyna się drzewo");
const TNapis rsNazwiskoRodowe("krotreeoptform.rsnazwiskorodowe", "Użyj nazwisko rodowe (dalej I voto, II voto)");
const TNapis rsKolory("krotreeoptform.rskolory", "Kolory:");
const TNapis rsSkorka("krotreeoptform.rsskorka", "Skórka...");
const TNapis rsSkorkaPodpowiedz("krotreeoptform.rsskorkapodpowiedz", "Wybierz wygląd drzewa z galerii skórek");
const TNapis rsPojedyncze("krotreeoptform.rspojedyncze", "Zmiana pojedynczych barw:");
const TNapis rsTlo("krotreeoptform.rstlo", "Tło...");
const TNapis rsNaglowek("krotreeoptform.rsnaglowek", "Nagłówek...");
const TNapis rsTekst("krotreeoptform.rstekst", "Tekst...");
const TNapis rsLinie("krotreeoptform.rslinie", "Linie...");
const TNapis rsPodglad("krotreeoptform.rspodglad", "Podgląd:");
const TNapis rsNazwisko("krotreeoptform.rsnazwisko", "Nazwisko");
const TNapis rsPrzykladOsoba("krotreeoptform.rsprzykladosoba", "Edward Sobczak (ur. 1901 r. - zm. 1974 r.)");
const TNapis rsPrzykladMalzonek("krotreeoptform.rsprzykladmalzonek", "(śl. 1925 r.) Zuzanna Sobczak z d. Wrona");
const TNapis rsJezyk("krotreeoptform.rsjezyk", "Język:");
const TNapis rsJezykPodpowiedz(
    "krotreeoptform.rsjezykpodpowiedz", "Język napisów oraz imion i nazwisk osób w zapisanym drzewie");
const TNapis rsUtworzPdf("krotreeoptform.rsutworzpdf", "Utwórz PDF");
const TNapis rsUtworzHtml("krotreeoptform.rsutworzhtml", "Utwórz HTML");
const TNapis rsAnuluj("krotreeoptform.rsanuluj", "Anuluj");
const TNapis rsTytulDrzewa("krotreeoptform.rstytuldrzewa", "Drzewo");
const TNapis rsUtajniasz(
    "krotreeoptform.rsutajniasz", "Utajniasz osobę, od której zaczyna się drzewo, ale nagłówek nadal niesie jej dane:");
const TNapis rsWyczyscicNaglowek("krotreeoptform.rswyczyscicnaglowek", "Wyczyścić nagłówek?");

// Changes a copy of the label's own palette, so its other colour roles stay as they were.
void KolorNapisu(QLabel* l, const QString& barwa)
{
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, HexNaKolor(barwa));
    l->setPalette(p);
}
} // namespace

// Builds the controls, lays them out, sets the start state and only then connects the signals, so
// that filling the lists does not run the handlers. The exporter and the person are set after
// construction, so nothing here may use them.
TFormOpcjeDrzewa::TFormOpcjeDrzewa(QWidget* wlasciciel)
    : QDialog(wlasciciel)
{
    setObjectName(QStringLiteral("FormOpcjeDrzewa"));
    setWindowTitle(rsTytul);
    // A label with a control becomes its buddy; nullptr is for labels that head a group or the
    // preview.
    auto etykieta = [this](const TNapis& tekst, QWidget* kontrolka) {
        auto* l = new QLabel(tekst, this);
        if (kontrolka)
            l->setBuddy(kontrolka);
        return l;
    };
    auto nazwij = [](QWidget* w, const char* nazwa) { w->setObjectName(QString::fromLatin1(nazwa)); };
    EdtTytul = new QLineEdit(this);
    nazwij(EdtTytul, "EdtTytul");
    LblTytul = etykieta(rsTytulStrony, EdtTytul);
    EdtPodtytul = new QLineEdit(this);
    nazwij(EdtPodtytul, "EdtPodtytul");
    LblPodtytul = etykieta(rsPodtytul, EdtPodtytul);
    LblUtajnianie = etykieta(rsPrywatnosc, nullptr);
    ChkUtajnij = new QCheckBox(rsUtajnij, this);
    nazwij(ChkUtajnij, "ChkUtajnij");
    ChkUtajnijGlowna = new QCheckBox(rsUtajnijGlowna, this);
    nazwij(ChkUtajnijGlowna, "ChkUtajnijGlowna");
    ChkNazwiskoRodowe = new QCheckBox(rsNazwiskoRodowe, this);
    nazwij(ChkNazwiskoRodowe, "ChkNazwiskoRodowe");
    CbPaleta = new QComboBox(this);
    nazwij(CbPaleta, "CbPaleta");
    LblKolory = etykieta(rsKolory, CbPaleta);
    BtnSkorka = Przycisk(rsSkorka, this, 90, 26, QStringLiteral("BtnSkorka"));
    BtnSkorka->setToolTip(rsSkorkaPodpowiedz);
    LblPaleta = etykieta(rsPojedyncze, nullptr);
    BtnTlo = Przycisk(rsTlo, this, 90, 26, QStringLiteral("BtnTlo"));
    BtnNaglowek = Przycisk(rsNaglowek, this, 90, 26, QStringLiteral("BtnNaglowek"));
    BtnTekst = Przycisk(rsTekst, this, 90, 26, QStringLiteral("BtnTekst"));
    BtnLinie = Przycisk(rsLinie, this, 90, 26, QStringLiteral("BtnLinie"));
    LblPodglad = etykieta(rsPodglad, nullptr);
    PanelPodglad = new QFrame(this);
    nazwij(PanelPodglad, "PanelPodglad");
    PanelPodglad->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    PanelPodglad->setFixedSize(450, 130);
    // Without this the panel would not paint the Window colour that OdswiezPodglad gives it.
    PanelPodglad->setAutoFillBackground(true);
    LblPodgladTytul = new QLabel(rsNazwisko, PanelPodglad);
    nazwij(LblPodgladTytul, "LblPodgladTytul");
    QFont f = LblPodgladTytul->font();
    f.setBold(true);
    f.setPointSize(24);
    LblPodgladTytul->setFont(f);
    // The label later shows the page title; as plain text, a title with angle brackets is shown as
    // typed and not read as markup.
    LblPodgladTytul->setTextFormat(Qt::PlainText);
    LblPodgladOsoba = new QLabel(rsPrzykladOsoba, PanelPodglad);
    f = LblPodgladOsoba->font();
    f.setBold(true);
    LblPodgladOsoba->setFont(f);
    LblPodgladMalzonek = new QLabel(rsPrzykladMalzonek, PanelPodglad);
    f = LblPodgladMalzonek->font();
    f.setItalic(true);
    LblPodgladMalzonek->setFont(f);
    auto* podglad = new QVBoxLayout(PanelPodglad);
    podglad->setContentsMargins(12, 8, 12, 8);
    podglad->addWidget(LblPodgladTytul);
    podglad->addWidget(LblPodgladOsoba);
    auto* wciecie = new QHBoxLayout;
    wciecie->addSpacing(24);
    wciecie->addWidget(LblPodgladMalzonek, 1);
    podglad->addLayout(wciecie);
    podglad->addStretch();
    CbJezyk = new QComboBox(this);
    nazwij(CbJezyk, "CbJezyk");
    CbJezyk->setToolTip(rsJezykPodpowiedz);
    LblJezyk = etykieta(rsJezyk, CbJezyk);
    LblJezyk->setToolTip(rsJezykPodpowiedz);
    BtnPdf = Przycisk(rsUtworzPdf, this, 100, 28, QStringLiteral("BtnPdf"));
    BtnZapisz = Przycisk(rsUtworzHtml, this, 100, 28, QStringLiteral("BtnZapisz"));
    // Enter therefore makes the HTML page unless another button has the focus.
    BtnZapisz->setDefault(true);
    BtnAnuluj = Przycisk(rsAnuluj, this, 90, 28, QStringLiteral("BtnAnuluj"));
    ColorDialog1 = new QColorDialog(Qt::black, this);
    ColorDialog1->setObjectName(QStringLiteral("ColorDialog1"));
    ColorDialog1->setOption(QColorDialog::DontUseNativeDialog);
    // Custom colours belong to all QColorDialogs of the program, so opening this window overwrites
    // slots 0 to 3 for the others too. QColor::fromRgb ignores the alpha byte, so these values
    // without one still give solid colours.
    const QRgb wlasne[] = {0x000000, 0x000080, 0x008000, 0x008080};
    for (int i = 0; i < 4; ++i)
        QColorDialog::setCustomColor(i, QColor::fromRgb(wlasne[i]));

    auto* siatka = new QGridLayout;
    siatka->setColumnStretch(1, 1);
    siatka->addWidget(LblTytul, 0, 0);
    siatka->addWidget(EdtTytul, 0, 1);
    siatka->addWidget(LblPodtytul, 1, 0);
    siatka->addWidget(EdtPodtytul, 1, 1);
    siatka->addWidget(LblUtajnianie, 2, 0);
    siatka->addWidget(ChkUtajnij, 2, 1);
    // The indent shows that this box depends on the one above it.
    auto* glowna = new QHBoxLayout;
    glowna->addSpacing(20);
    glowna->addWidget(ChkUtajnijGlowna, 1);
    siatka->addLayout(glowna, 3, 1);
    siatka->addWidget(ChkNazwiskoRodowe, 4, 1);
    auto* kolory = new QHBoxLayout;
    kolory->addWidget(CbPaleta, 1);
    kolory->addWidget(BtnSkorka);
    siatka->addWidget(LblKolory, 5, 0);
    siatka->addLayout(kolory, 5, 1);
    auto* barwy = new QHBoxLayout;
    for (QPushButton* b : {BtnTlo, BtnNaglowek, BtnTekst, BtnLinie})
        barwy->addWidget(b);
    barwy->addStretch();
    siatka->addWidget(LblPaleta, 6, 1);
    siatka->addLayout(barwy, 7, 1);
    siatka->addWidget(LblPodglad, 8, 0, Qt::AlignTop);
    siatka->addWidget(PanelPodglad, 8, 1, Qt::AlignLeft);
    auto* dol = new QHBoxLayout;
    dol->addWidget(LblJezyk);
    dol->addWidget(CbJezyk);
    dol->addStretch();
    dol->addWidget(BtnPdf);
    dol->addWidget(BtnZapisz);
    dol->addWidget(BtnAnuluj);
    auto* uklad = new QVBoxLayout(this);
    uklad->setContentsMargins(16, 14, 16, 12);
    uklad->addLayout(siatka);
    uklad->addStretch();
    uklad->addLayout(dol);
    resize(620, 486);
    setMinimumSize(620, 486);

    // FormCreate.
    {
        const QSignalBlocker cicho(CbPaleta);
        // Position i in the list is the built-in palette number i; CbPaletaChange relies on that
        // when it passes the index on.
        for (int32_t i = 0; i < LiczbaPaletDrzewa(); ++i)
            CbPaleta->addItem(NazwaPaletyDrzewa(i));
        CbPaleta->setCurrentIndex(0);
    }
    // Must match the list position 0 chosen above, because CbPaletaChange has not run yet.
    Kolory = WbudowanaPaletaDrzewa(0);
    Skorka = SkorkaDomyslna(rsDrzewo);
    Akcja = 0;
    // Set by hand, because the privacy box starts clear and has sent no signal.
    ChkUtajnijGlowna->setEnabled(false);
    WypelnijJezykiNapisow(CbJezyk);

    connect(ChkUtajnij, &QCheckBox::toggled, this, &TFormOpcjeDrzewa::ChkUtajnijChange);
    connect(CbPaleta, &QComboBox::currentIndexChanged, this, &TFormOpcjeDrzewa::CbPaletaChange);
    connect(CbJezyk, &QComboBox::currentIndexChanged, this, &TFormOpcjeDrzewa::CbJezykChange);
    connect(BtnSkorka, &QPushButton::clicked, this, &TFormOpcjeDrzewa::BtnSkorkaClick);
    connect(BtnTlo, &QPushButton::clicked, this, &TFormOpcjeDrzewa::BtnTloClick);
    connect(BtnNaglowek, &QPushButton::clicked, this, &TFormOpcjeDrzewa::BtnNaglowekClick);
    connect(BtnTekst, &QPushButton::clicked, this, &TFormOpcjeDrzewa::BtnTekstClick);
    connect(BtnLinie, &QPushButton::clicked, this, &TFormOpcjeDrzewa::BtnLinieClick);
    connect(BtnZapisz, &QPushButton::clicked, this, &TFormOpcjeDrzewa::BtnZapiszClick);
    connect(BtnPdf, &QPushButton::clicked, this, &TFormOpcjeDrzewa::BtnPdfClick);
    connect(BtnAnuluj, &QPushButton::clicked, this, &QDialog::reject);
    OdswiezPodglad();
}

// Hiding the first person makes sense only while hiding is on at all. Turning hiding off also
// clears the second box, so turning it on again starts with that person shown.
void TFormOpcjeDrzewa::ChkUtajnijChange()
{
    ChkUtajnijGlowna->setEnabled(ChkUtajnij->isChecked());
    if (!ChkUtajnij->isChecked())
        ChkUtajnijGlowna->setChecked(false);
}

// Choosing a palette replaces all colours at once, so single colours changed by hand and a skin
// taken from the gallery are both lost.
void TFormOpcjeDrzewa::CbPaletaChange()
{
    // An index of -1 means that nothing is selected and there is no palette to load.
    if (CbPaleta->currentIndex() < 0)
        return;
    Kolory = WbudowanaPaletaDrzewa(CbPaleta->currentIndex());
    Skorka = SkorkaDomyslna(rsDrzewo);
    OdswiezPodglad();
}

// Works out the default heading in the newly chosen language and puts it only into fields the user
// has not touched. With an edited title and an untouched subtitle, the title stays and the
// subtitle changes.
void TFormOpcjeDrzewa::CbJezykChange()
{
    Bezpiecznie(
        this,
        [&] {
            // Eksport is set only after the constructor, and without it there is no heading to ask
            // for.
            if (!Eksport)
                return;
            QString tytul, podtytul;
            // The switch to another language is temporary and must be ended on both paths, hence
            // the catch that ends it and throws on; otherwise a failure would leave the chosen
            // language in force.
            ZacznijJezykNapisow(WybranyJezykNapisow(CbJezyk));
            try {
                tytul = Eksport->DomyslnyTytul(OsobaId);
                podtytul = Eksport->DomyslnyPodtytul(OsobaId, Przodkowie);
            } catch (...) {
                ZakonczJezykNapisow();
                throw;
            }
            ZakonczJezykNapisow();
            // Compared with the previous default, so the stored defaults may be replaced only
            // after both tests.
            if (EdtTytul->text() == DomyslnyTytul) {
                EdtTytul->setText(tytul);
                LblPodgladTytul->setText(tytul);
            }
            if (EdtPodtytul->text() == DomyslnyPodtytul)
                EdtPodtytul->setText(podtytul);
            // Stored even when a field was edited, so later comparisons use the heading of the
            // language now chosen.
            DomyslnyTytul = tytul;
            DomyslnyPodtytul = podtytul;
        },
        windowTitle());
}

void TFormOpcjeDrzewa::BtnSkorkaClick()
{
    Bezpiecznie(
        this,
        [&] {
            // The gallery works on a copy, so leaving it without a choice changes neither the skin
            // nor the colours.
            TSkorka s = Skorka;
            if (!GaleriaSkorek(rsDrzewo, s, this))
                return;
            // Kept so that the gallery is handed this skin the next time; the options themselves
            // take their colours from Kolory.
            Skorka = s;
            Kolory = s.KoloryDrzewa;
            OdswiezPodglad();
        },
        windowTitle());
}

// Asks for one colour, starting from barwa. JednaBarwa passes the same string as both arguments,
// so barwa has to be used before cel is written. After a cancel cel is unchanged.
bool TFormOpcjeDrzewa::WybierzBarwe(const QString& barwa, QString& cel)
{
    ColorDialog1->setCurrentColor(HexNaKolor(barwa));
    if (ColorDialog1->exec() != QDialog::Accepted)
        return false;
    cel = KolorNaHex(ColorDialog1->currentColor());
    return true;
}

// The four colour buttons share this, each naming its palette member. A single change goes into
// Kolory only and leaves Skorka as it was.
void TFormOpcjeDrzewa::JednaBarwa(QString TPaletaDrzewa::*pole)
{
    Bezpiecznie(
        this,
        [&] {
            if (WybierzBarwe(Kolory.*pole, Kolory.*pole))
                OdswiezPodglad();
        },
        windowTitle());
}

void TFormOpcjeDrzewa::BtnTloClick()
{
    JednaBarwa(&TPaletaDrzewa::Tlo);
}

void TFormOpcjeDrzewa::BtnNaglowekClick()
{
    // Changes the title colour alone; the subtitle colour has no button and comes from the palette
    // or the skin.
    JednaBarwa(&TPaletaDrzewa::Tytul);
}

void TFormOpcjeDrzewa::BtnTekstClick()
{
    JednaBarwa(&TPaletaDrzewa::Tekst);
}

void TFormOpcjeDrzewa::BtnLinieClick()
{
    JednaBarwa(&TPaletaDrzewa::Linie);
}

// Must be called after each change of Kolory, since nothing watches it. It sets colours only; the
// preview's title text is set where the default heading is worked out.
void TFormOpcjeDrzewa::OdswiezPodglad()
{
    QPalette p = PanelPodglad->palette();
    p.setColor(QPalette::Window, HexNaKolor(Kolory.Tlo));
    PanelPodglad->setPalette(p);
    KolorNapisu(LblPodgladTytul, Kolory.Tytul);
    KolorNapisu(LblPodgladOsoba, Kolory.Tekst);
    // The spouse line stands in for the subtitle colour.
    KolorNapisu(LblPodgladMalzonek, Kolory.Podtytul);
}

// Returns true when the heading has just been cleared, which tells Zamknij to keep the window open
// so the user can see the new heading. False means closing may go on: nothing to ask about, or the
// user chose to keep the heading.
bool TFormOpcjeDrzewa::SprawdzNaglowek()
{
    if (!ChkUtajnij->isChecked() || !ChkUtajnijGlowna->isChecked())
        return false;
    const QString tytul = EdtTytul->text().trimmed();
    const QString podtytul = EdtPodtytul->text().trimmed();
    // One untouched field is enough for the question: an edited title with the default subtitle
    // still asks, and only when both differ from the defaults is it skipped. Outer blanks do not
    // count as an edit.
    if (tytul != DomyslnyTytul.trimmed() && podtytul != DomyslnyPodtytul.trimmed())
        return false;
    const QString tekst = rsUtajniasz.Tekst() + QStringLiteral("\n\n") + tytul + u'\n' + podtytul
        + QStringLiteral("\n\n") + rsWyczyscicNaglowek.Tekst();
    if (!PytanieTakNie(this, rsTytulDrzewa, tekst))
        return false;
    EdtTytul->setText(rsTytulDrzewa);
    EdtPodtytul->clear();
    return true;
}

// The common end of both output buttons. After a cleared heading it returns without closing, so
// the user has to press the button again.
void TFormOpcjeDrzewa::Zamknij(int32_t akcja)
{
    Bezpiecznie(
        this,
        [&] {
            if (SprawdzNaglowek())
                return;
            // Set before accept, because the caller reads it once the window has closed.
            Akcja = akcja;
            accept();
        },
        windowTitle());
}

void TFormOpcjeDrzewa::BtnZapiszClick()
{
    // 0 asks for the HTML page and 1, in BtnPdfClick, for the PDF; the number reaches the caller
    // as akcja.
    Zamknij(0);
}

void TFormOpcjeDrzewa::BtnPdfClick()
{
    Zamknij(1);
}

// Starts from the default options, so a setting without a control in this window keeps its
// default.
TOpcjeDrzewa TFormOpcjeDrzewa::CzytajOpcje() const
{
    TOpcjeDrzewa o = DomyslneOpcjeDrzewa();
    o.Tytul = EdtTytul->text().trimmed();
    o.Podtytul = EdtPodtytul->text().trimmed();
    o.Utajnij = ChkUtajnij->isChecked();
    // Tied to the first box here as well, so this option cannot come out true while hiding is off.
    o.UtajnijGlowna = ChkUtajnij->isChecked() && ChkUtajnijGlowna->isChecked();
    o.NazwiskoRodowe = ChkNazwiskoRodowe->isChecked();
    o.Kolory = Kolory;
    return o;
}

// On cancel the result is false and opcje stays untouched, while akcja and jezyk already hold
// their starting values, 0 and the program's language.
bool WybierzOpcjeDrzewa(TKroHtmlExport& eksport, qint64 osobaId, bool przodkowie, TOpcjeDrzewa& opcje, int32_t& akcja,
    QString& jezyk, QWidget* wlasciciel)
{
    akcja = 0;
    jezyk = JezykProgramu();
    TFormOpcjeDrzewa okno(wlasciciel);
    // The window only borrows the exporter; it is a local object here and ends before the
    // reference does.
    okno.Eksport = &eksport;
    okno.OsobaId = osobaId;
    okno.Przodkowie = przodkowie;
    okno.DomyslnyTytul = eksport.DomyslnyTytul(osobaId);
    okno.DomyslnyPodtytul = eksport.DomyslnyPodtytul(osobaId, przodkowie);
    // The fields must start equal to the stored defaults, since CbJezykChange and SprawdzNaglowek
    // recognise an unedited heading by that comparison.
    okno.EdtTytul->setText(okno.DomyslnyTytul);
    okno.EdtPodtytul->setText(okno.DomyslnyPodtytul);
    okno.LblPodgladTytul->setText(okno.DomyslnyTytul);
    // Hiding living persons is on whenever the window opens.
    okno.ChkUtajnij->setChecked(true);
    // Called directly so that the second box is enabled whether or not setChecked sent a signal.
    okno.ChkUtajnijChange();
    okno.OdswiezPodglad();
    if (okno.exec() != QDialog::Accepted)
        return false;
    // The window is closed but still exists, so its controls can be read until the function
    // returns.
    akcja = okno.Akcja;
    jezyk = WybranyJezykNapisow(okno.CbJezyk);
    opcje = okno.CzytajOpcje();
    return true;
}
