/*
 * Lets the user recolour a diagram in a modal window with fifteen swatches and a live preview.
 * KoloryDiagramu gives the window a cleaned copy of the palette, and the caller's values change
 * only when the window is accepted. One index links a swatch, its palette field, its label and its
 * object name, so the tables must stay in the same order. Every edit goes into Kolory first, and
 * Odswiez then brings the swatches, the note and the preview into line with it.
 */
#include "outputs/KroDiagramColorForm.h"

#include "app/KroNapisy.h"
#include "app/KroOkna.h"
#include "outputs/KroKolory.h"
#include "outputs/KroPodgladOkna.h"
#include "outputs/KroSkinPreview.h"

#include <QColorDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
const TNapis rsTytul("krodiagramcolorform.rstytul", "Kolory diagramu");
const TNapis rsWstep("krodiagramcolorform.rswstep",
    "Kliknij próbkę, aby zmienić barwę. Podgląd pod spodem składa się z tych samych elementów, z których powstaje "
    "rysunek - te barwy wyjdą na ekran, na stronę HTML i na wydruk.");
const TNapis rsStrona("krodiagramcolorform.rsstrona", "Strona");
const TNapis rsNapisyIKreski("krodiagramcolorform.rsnapisyikreski", "Napisy i kreski");
const TNapis rsRamkiOsob("krodiagramcolorform.rsramkiosob", "Ramki osób");
const TNapis rsPrzyciskiNaPasku("krodiagramcolorform.rsprzyciskinapasku", "Przyciski na pasku");
const TNapis rsTlo("krodiagramcolorform.rstlo", "Tło");
const TNapis rsPasek("krodiagramcolorform.rspasek", "Pasek narzędzi");
const TNapis rsTytulStrony("krodiagramcolorform.rstytulstrony", "Tytuł");
const TNapis rsPodtytul("krodiagramcolorform.rspodtytul", "Podtytuł");
const TNapis rsTekst("krodiagramcolorform.rstekst", "Tekst w ramce");
const TNapis rsLinie("krodiagramcolorform.rslinie", "Kreski relacji");
const TNapis rsZnak("krodiagramcolorform.rsznak", "Kółko zwijania");
const TNapis rsMezczyzna("krodiagramcolorform.rsmezczyzna", "Mężczyzna");
const TNapis rsKobieta("krodiagramcolorform.rskobieta", "Kobieta");
const TNapis rsNieznana("krodiagramcolorform.rsnieznana", "Płeć nieznana");
const TNapis rsKresa("krodiagramcolorform.rskresa", "Obrys ramki");
const TNapis rsProbant("krodiagramcolorform.rsprobant", "Obrys probanta");
const TNapis rsPrzTlo("krodiagramcolorform.rsprztlo", "Tło przycisku");
const TNapis rsPrzTekst("krodiagramcolorform.rsprztekst", "Tekst przycisku");
const TNapis rsPrzRamka("krodiagramcolorform.rsprzramka", "Ramka przycisku");
const TNapis rsPodglad("krodiagramcolorform.rspodglad", "Podgląd");
const TNapis rsPrzywroc("krodiagramcolorform.rsprzywroc", "Przywróć barwy zestawu");
const TNapis rsZatwierdz("krodiagramcolorform.rszatwierdz", "Zatwierdź");
const TNapis rsAnuluj("krodiagramcolorform.rsanuluj", "Anuluj");
const TNapis rsBarwyReczne(
    "krodiagramcolorform.rsbarwyreczne", "Barwy zmienione ręcznie - zapiszą się razem z diagramem.");
// Odswiez puts the name of the set in place of %s.
const TNapis rsBarwyZestawu("krodiagramcolorform.rsbarwyzestawu", "Barwy gotowego zestawu: %s.");

// The palette's fields in swatch order: the frame outline after the three
// fills, the collapse knob among the texts and lines.
QString TPaletaDiagramu::*const kPola[] = {&TPaletaDiagramu::Tlo, &TPaletaDiagramu::Pasek, &TPaletaDiagramu::Tytul,
    &TPaletaDiagramu::Podtytul, &TPaletaDiagramu::Tekst, &TPaletaDiagramu::Linie, &TPaletaDiagramu::Znak,
    &TPaletaDiagramu::RamkaMezczyzna, &TPaletaDiagramu::RamkaKobieta, &TPaletaDiagramu::RamkaNieznana,
    &TPaletaDiagramu::RamkaKresa, &TPaletaDiagramu::RamkaProbant, &TPaletaDiagramu::PrzyciskTlo,
    &TPaletaDiagramu::PrzyciskTekst, &TPaletaDiagramu::PrzyciskRamka};
// Must equal the number of entries in kPola, which takes its size from its own list. A new colour
// needs an entry in kPola, kEtykiety, nazwane and nazwy, and a place in kGrupy; a forgotten
// pointer in a table sized by this constant would be null and then dereferenced.
constexpr int kProbek = 15;

// Same order as kPola. Each text serves twice, as the label beside the swatch and as its tooltip.
const TNapis* const kEtykiety[kProbek] = {&rsTlo, &rsPasek, &rsTytulStrony, &rsPodtytul, &rsTekst, &rsLinie, &rsZnak,
    &rsMezczyzna, &rsKobieta, &rsNieznana, &rsKresa, &rsProbant, &rsPrzTlo, &rsPrzTekst, &rsPrzRamka};

// Every colour a "#rrggbb" text (lower case); any other text takes the
// colour of the set.
TPaletaDiagramu PewneBarwy(const TPaletaDiagramu& kolory, const TPaletaDiagramu& zestaw)
{
    TPaletaDiagramu k = kolory;
    // Each field is judged alone, so one unusable colour is replaced and the other fourteen stay
    // as they were.
    for (auto pole : kPola)
        k.*pole = BarwaLubZastepcza(k.*pole, zestaw.*pole);
    return k;
}
} // namespace

// Builds the widgets only. Paleta, Kolory and Wlasne are filled in by the caller afterwards, and
// Odswiez must follow before the window is shown, or the swatches and the note do not reflect
// them.
TFormKoloryDiagramu::TFormKoloryDiagramu(QWidget* wlasciciel)
    : QDialog(wlasciciel)
{
    setObjectName(QStringLiteral("FormKoloryDiagramu"));
    setWindowTitle(rsTytul);
    LblWstep = new QLabel(rsWstep, this);
    LblWstep->setObjectName(QStringLiteral("LblWstep"));
    LblWstep->setWordWrap(true);

    // Two groups side by side, two rows of them.
    auto* grupy = new QGridLayout;
    grupy->setHorizontalSpacing(24);
    grupy->setVerticalSpacing(10);
    QFont gruba = font();
    gruba.setBold(true);
    // Group, first swatch, number of swatches.
    const struct {
        const TNapis* Nazwa;
        int Od;
        int Ile;
    } kGrupy[] = {{&rsStrona, 0, 4}, {&rsNapisyIKreski, 4, 3}, {&rsRamkiOsob, 7, 5}, {&rsPrzyciskiNaPasku, 12, 3}};
    int nr = 0;
    for (const auto& g : kGrupy) {
        auto* grupa = new QGridLayout;
        grupa->setHorizontalSpacing(8);
        grupa->setVerticalSpacing(5);
        auto* naglowek = new QLabel(*g.Nazwa, this);
        naglowek->setFont(gruba);
        grupa->addWidget(naglowek, 0, 0, 1, 2);
        for (int i = 0; i < g.Ile; ++i) {
            auto* p = new TProbkaBarwy(g.Od + i, this);
            // All swatches share one handler, which tells them apart by Tag.
            p->Klik = [this](TProbkaBarwy* probka) { ProbkaClick(probka); };
            auto* l = new QLabel(*kEtykiety[g.Od + i], this);
            grupa->addWidget(p, i + 1, 0);
            grupa->addWidget(l, i + 1, 1);
            probki_ << p;
        }
        grupa->setColumnStretch(1, 1);
        // The empty row below the last swatch takes the spare height, so a group of three beside a
        // group of four keeps its rows at the top.
        grupa->setRowStretch(g.Ile + 1, 1);
        // Groups fill the grid row by row: group 2 lands in row 1, column 0, and group 3 in row 1,
        // column 1.
        grupy->addLayout(grupa, nr / 2, nr % 2);
        ++nr;
    }
    // After this, position i in probki_ holds the swatch of field i, even if the groups above are
    // listed in another order. The naming loop below, PanelProbki and Odswiez depend on it.
    std::sort(probki_.begin(), probki_.end(), [](TProbkaBarwy* a, TProbkaBarwy* b) { return a->Tag < b->Tag; });
    // Addresses of the named members, in the order of kPola, so that the loop below can point each
    // one at its swatch.
    TProbkaBarwy** nazwane[kProbek] = {&PnTlo, &PnPasek, &PnTytul, &PnPodtytul, &PnTekst, &PnLinie, &PnZnak,
        &PnMezczyzna, &PnKobieta, &PnNieznana, &PnKresa, &PnProbant, &PnPrzTlo, &PnPrzTekst, &PnPrzRamka};
    const char* const nazwy[kProbek] = {"PnTlo", "PnPasek", "PnTytul", "PnPodtytul", "PnTekst", "PnLinie", "PnZnak",
        "PnMezczyzna", "PnKobieta", "PnNieznana", "PnKresa", "PnProbant", "PnPrzTlo", "PnPrzTekst", "PnPrzRamka"};
    for (int i = 0; i < kProbek; ++i) {
        *nazwane[i] = probki_.at(i);
        probki_.at(i)->setObjectName(QString::fromLatin1(nazwy[i]));
        probki_.at(i)->setToolTip(*kEtykiety[i]);
    }
    grupy->setColumnStretch(0, 1);
    grupy->setColumnStretch(1, 1);

    LblPodglad = new QLabel(rsPodglad, this);
    LblPodglad->setFont(gruba);
    PbPodglad = new TPolePodgladu(this);
    PbPodglad->setObjectName(QStringLiteral("PbPodglad"));
    // The sample's own logical size: drawn at scale 1.
    PbPodglad->setFixedSize(628, 160);
    // The colours are read from Kolory at each repaint, so a change needs only an update of this
    // widget.
    PbPodglad->Rysuj = [this](QPainter& p, const QRect& r) { RysujProbkeDiagramu(p, r, Kolory); };

    LblUwaga = new QLabel(this);
    LblUwaga->setObjectName(QStringLiteral("LblUwaga"));
    LblUwaga->setWordWrap(true);
    BtnPrzywroc = Przycisk(rsPrzywroc, this, 90, 28, QStringLiteral("BtnPrzywroc"));
    BtnZatwierdz = Przycisk(rsZatwierdz, this, 90, 28, QStringLiteral("BtnZatwierdz"));
    BtnZatwierdz->setDefault(true);
    BtnAnuluj = Przycisk(rsAnuluj, this, 90, 28, QStringLiteral("BtnAnuluj"));
    // One colour dialog serves every click; ProbkaClick sets its starting colour each time before
    // opening it.
    ColorDialog1 = new QColorDialog(Qt::black, this);
    ColorDialog1->setObjectName(QStringLiteral("ColorDialog1"));
    ColorDialog1->setOption(QColorDialog::DontUseNativeDialog);

    auto* dol = new QHBoxLayout;
    dol->addWidget(LblUwaga, 1);
    dol->addWidget(BtnPrzywroc);
    dol->addWidget(BtnZatwierdz);
    dol->addWidget(BtnAnuluj);
    auto* uklad = new QVBoxLayout(this);
    uklad->setContentsMargins(16, 12, 16, 12);
    uklad->addWidget(LblWstep);
    uklad->addSpacing(6);
    uklad->addLayout(grupy);
    uklad->addSpacing(8);
    uklad->addWidget(LblPodglad);
    uklad->addWidget(PbPodglad, 0, Qt::AlignHCenter);
    uklad->addStretch();
    uklad->addLayout(dol);
    resize(660, 604);
    setMinimumSize(660, 520);

    connect(BtnPrzywroc, &QPushButton::clicked, this, &TFormKoloryDiagramu::BtnPrzywrocClick);
    // Accepting or rejecting only ends the window with a result; KoloryDiagramu does the copying
    // back.
    connect(BtnZatwierdz, &QPushButton::clicked, this, &QDialog::accept);
    connect(BtnAnuluj, &QPushButton::clicked, this, &QDialog::reject);
}

QString TFormKoloryDiagramu::BarwaProbki(int indeks) const
{
    // An index outside 0 to 14 gives an empty text instead of reading past the table.
    if (indeks < 0 || indeks >= kProbek)
        return QString();
    return Kolory.*kPola[indeks];
}

// Writes the palette field and nothing else: the caller sets Wlasne and calls Odswiez. An index
// out of range is ignored.
void TFormKoloryDiagramu::UstawBarweProbki(int indeks, const QString& barwa)
{
    if (indeks >= 0 && indeks < kProbek)
        Kolory.*kPola[indeks] = barwa;
}

TProbkaBarwy* TFormKoloryDiagramu::PanelProbki(int indeks) const
{
    // A negative or too large index gives a null pointer, which the caller has to expect.
    return probki_.value(indeks, nullptr);
}

// To be called after any change to Kolory, Paleta or Wlasne, since the swatches keep the colour
// they were last given.
void TFormKoloryDiagramu::Odswiez()
{
    for (int i = 0; i < kProbek; ++i)
        probki_.at(i)->UstawBarwe(HexNaKolor(BarwaProbki(i)));
    LblUwaga->setText(Wlasne ? rsBarwyReczne.Tekst() : Formatuj(rsBarwyZestawu, {NazwaPaletyDiagramu(Paleta)}));
    PbPodglad->update();
}

void TFormKoloryDiagramu::ProbkaClick(TProbkaBarwy* probka)
{
    Bezpiecznie(
        this,
        [&] {
            // A null swatch becomes index -1 and is turned away by the range check. The returns in
            // here leave only the lambda, not the whole method.
            const int indeks = probka ? probka->Tag : -1;
            if (indeks < 0 || indeks >= kProbek)
                return;
            ColorDialog1->setCurrentColor(HexNaKolor(BarwaProbki(indeks)));
            if (ColorDialog1->exec() != QDialog::Accepted)
                return;
            // The comparison below is between texts, so it relies on Kolory holding colours in the
            // form that KolorNaHex writes.
            const QString barwa = KolorNaHex(ColorDialog1->currentColor());
            // The colour the swatch already has changes nothing.
            if (barwa == BarwaProbki(indeks))
                return;
            UstawBarweProbki(indeks, barwa);
            // Picking the set's own colour again by hand does not clear this flag; only
            // BtnPrzywrocClick does.
            Wlasne = true;
            Odswiez();
        },
        windowTitle());
}

void TFormKoloryDiagramu::BtnPrzywrocClick()
{
    // Replaces all colours at once, but only in the window's copy: cancelling afterwards still
    // leaves the caller with the colours it came with.
    Kolory = WbudowanaPaletaDiagramu(Paleta);
    Wlasne = false;
    Odswiez();
}

bool KoloryDiagramu(int paleta, TPaletaDiagramu& kolory, bool& wlasne, QWidget* wlasciciel)
{
    TFormKoloryDiagramu okno(wlasciciel);
    okno.Paleta = paleta;
    // Cleaning comes before the first Odswiez, so the swatches and the preview start from usable
    // colours.
    okno.Kolory = PewneBarwy(kolory, WbudowanaPaletaDiagramu(paleta));
    okno.Wlasne = wlasne;
    okno.Odswiez();
    // On cancel both references keep their old values, whatever was changed in the window.
    if (okno.exec() != QDialog::Accepted)
        return false;
    // The cleaned palette is handed back even when no swatch was touched, so a replaced colour
    // reaches the caller while wlasne stays as it was.
    kolory = okno.Kolory;
    wlasne = okno.Wlasne;
    return true;
}
