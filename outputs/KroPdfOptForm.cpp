/*
 * Shows a dialog that edits the settings of one tree PDF and previews the page plan they give.
 * WybierzUkladPdf runs it in a fixed order: it hands over the exporter, loads the settings with
 * Pokaz, sets Gotowe and calls Przelicz for the first plan. After that a changed control reaches
 * Przelicz through UstawieniaZmienione, which reads the controls with Odczytaj and has the
 * exporter refill Plan. The two labels and the thumbnails painted by Rysuj are drawn from that
 * shared Plan. The dialog writes no document; it hands back settings when accepted.
 */
#include "outputs/KroPdfOptForm.h"

#include "app/KroJezyk.h"
#include "app/KroNapisy.h"
#include "app/KroOkna.h"
#include "outputs/KroPodgladOkna.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QVBoxLayout>

#include <cmath>

namespace {
const TNapis rsTytul("kropdfoptform.rstytul", "Drzewo w PDF - strona i podział");
const TNapis rsFormat("kropdfoptform.rsformat", "Format strony:");
const TNapis rsUlozenie("kropdfoptform.rsulozenie", "Ułożenie");
const TNapis rsPionowo("kropdfoptform.rspionowo", "pionowo");
const TNapis rsPoziomo("kropdfoptform.rspoziomo", "poziomo");
const TNapis rsGdySzersze("kropdfoptform.rsgdyszersze", "Gdy drzewo jest szersze niż strona");
const TNapis rsZmniejsz("kropdfoptform.rszmniejsz", "zmniejsz do szerokości strony");
const TNapis rsPodziel("kropdfoptform.rspodziel", "podziel na części do sklejenia");
const TNapis rsStopien("kropdfoptform.rsstopien", "Stopień pisma:");
const TNapis rsPt("kropdfoptform.rspt", "pt");
const TNapis rsMargines("kropdfoptform.rsmargines", "Margines:");
const TNapis rsMm("kropdfoptform.rsmm", "mm");
const TNapis rsBarwy("kropdfoptform.rsbarwy", "Barwy jak w drzewie (bez tego czarny druk)");
const TNapis rsUtworzPdf("kropdfoptform.rsutworzpdf", "Utwórz PDF");
const TNapis rsAnuluj("kropdfoptform.rsanuluj", "Anuluj");
const TNapis rsStron("kropdfoptform.rsstron", "Stron: %d");
// Plural forms separated by |, picked by the pages per part. Each form takes its numbers in the
// same order: parts first, then pages per part.
const TNapis rsCzesci("kropdfoptform.rsczesci",
    "(części do sklejenia: %d, każda po %d stronie)|(części do sklejenia: %d, każda po %d strony)|(części do "
    "sklejenia: %d, każda po %d stron)");
// OpisPlanuPdf searches for the exact texts %.0f (the percentage) and %.1f (the points), so both
// must stay spelled this way and in this order.
const TNapis rsZmniejszone("kropdfoptform.rszmniejszone",
    "Drzewo zostało zmniejszone do %.0f%% - pismo w dokumencie będzie miało %.1f pt. Przy bardzo szerokim drzewie "
    "zmniejszanie zatrzymuje się na granicy czytelności i resztę i tak trzeba podzielić.");
const TNapis rsMiesciSie("kropdfoptform.rsmiescisie", "Drzewo mieści się na szerokości strony.");
const TNapis rsKilkaArkuszy("kropdfoptform.rskilkaarkuszy",
    "Drzewo jest szersze niż strona, więc idzie na kilka arkuszy obok siebie. Sklejone w podanej kolejności dają "
    "jedną płachtę.");
const TNapis rsPierwszeStrony("kropdfoptform.rspierwszestrony",
    "(podgląd pokazuje pierwszą %d stronę z %d)|(podgląd pokazuje pierwsze %d strony z %d)|(podgląd pokazuje "
    "pierwszych %d stron z %d)");

// The preview draws at most this many pages; Rysuj adds a note when the plan has more.
constexpr int kStronPodgladu = 24;
// Pixels between neighbouring sheets and between the sheets and the edges of the box.
constexpr int kOdstep = 10;

// A number in the user's form (its decimal separator, never a thousands
// separator) put where the pattern has the fixed-point directive.
QString LiczbaUzytkownika(double x, int miejsc)
{
    QLocale l;
    l.setNumberOptions(QLocale::OmitGroupSeparator);
    return l.toString(x, 'f', miejsc);
}
} // namespace

// The plural form follows the pages per part, while the number of parts is just filled in: 3 parts
// of 4 pages pass 4 as the deciding number and then the values 3 and 4.
QString StronyPlanuPdf(const TUkladPdf& plan)
{
    QString t = Formatuj(rsStron, {int(plan.Strony.size())});
    if (plan.Czesci >= 2)
        t += QStringLiteral("   ") + FormatLiczbyZ(plan.StronNaCzesc, rsCzesci, {plan.Czesci, plan.StronNaCzesc});
    return t;
}

QString OpisPlanuPdf(const TUkladPdf& plan)
{
    // Shrinking is tested before splitting, so a plan that is both shrunk and split gets the
    // shrunk sentence. The limit just under 1 keeps rounding noise from counting as shrinking.
    // With 9 pt asked for and 6 pt used, Skala is 0.667 and the sentence says 67% and 6 pt with
    // one decimal.
    if (plan.Skala < 0.999) {
        QString wzor = rsZmniejszone;
        // The numbers arrive as text already in the user's locale, so the numeric directives in
        // this copy of the pattern become %s.
        wzor.replace(QLatin1String("%.0f"), QLatin1String("%s")).replace(QLatin1String("%.1f"), QLatin1String("%s"));
        return Formatuj(wzor, {LiczbaUzytkownika(plan.Skala * 100, 0), LiczbaUzytkownika(plan.Czcionka, 1)});
    }
    if (plan.Czesci < 2)
        return rsMiesciSie;
    return rsKilkaArkuszy;
}

TFormOpcjePdf::TFormOpcjePdf(QWidget* wlasciciel)
    : QDialog(wlasciciel)
{
    setObjectName(QStringLiteral("FormOpcjePdf"));
    setWindowTitle(rsTytul);
    PanelLewy = new QWidget(this);
    PanelLewy->setObjectName(QStringLiteral("PanelLewy"));
    PanelLewy->setMinimumWidth(300);
    CbFormat = new QComboBox(PanelLewy);
    CbFormat->setObjectName(QStringLiteral("CbFormat"));
    LblFormat = new QLabel(rsFormat, PanelLewy);
    LblFormat->setBuddy(CbFormat);
    RgUlozenie = new QGroupBox(rsUlozenie, PanelLewy);
    RgUlozenie->setObjectName(QStringLiteral("RgUlozenie"));
    RbPionowo = new QRadioButton(rsPionowo, RgUlozenie);
    RbPionowo->setObjectName(QStringLiteral("RbPionowo"));
    RbPoziomo = new QRadioButton(rsPoziomo, RgUlozenie);
    RbPoziomo->setObjectName(QStringLiteral("RbPoziomo"));
    auto* u = new QVBoxLayout(RgUlozenie);
    u->addWidget(RbPionowo);
    u->addWidget(RbPoziomo);
    RgTryb = new QGroupBox(rsGdySzersze, PanelLewy);
    RgTryb->setObjectName(QStringLiteral("RgTryb"));
    RbZmniejsz = new QRadioButton(rsZmniejsz, RgTryb);
    RbZmniejsz->setObjectName(QStringLiteral("RbZmniejsz"));
    RbPodziel = new QRadioButton(rsPodziel, RgTryb);
    RbPodziel->setObjectName(QStringLiteral("RbPodziel"));
    auto* t = new QVBoxLayout(RgTryb);
    t->addWidget(RbZmniejsz);
    t->addWidget(RbPodziel);
    // The button ids are the values stored in TOpcjePdf::Ulozenie and, below, in Tryb; Pokaz and
    // Odczytaj pass them through without translation.
    ulozenie_ = new QButtonGroup(this);
    ulozenie_->addButton(RbPionowo, 0);
    ulozenie_->addButton(RbPoziomo, 1);
    tryb_ = new QButtonGroup(this);
    tryb_->addButton(RbZmniejsz, 0);
    tryb_->addButton(RbPodziel, 1);
    SeCzcionka = new QSpinBox(PanelLewy);
    SeCzcionka->setObjectName(QStringLiteral("SeCzcionka"));
    // Limits the size asked for; the plan may still use a smaller one, which OpisPlanuPdf then
    // reports.
    SeCzcionka->setRange(5, 16);
    SeCzcionka->setValue(9);
    LblCzcionka = new QLabel(rsStopien, PanelLewy);
    LblCzcionka->setBuddy(SeCzcionka);
    LblCzcionkaJedn = new QLabel(rsPt, PanelLewy);
    SeMargines = new QSpinBox(PanelLewy);
    SeMargines->setObjectName(QStringLiteral("SeMargines"));
    SeMargines->setRange(5, 40);
    SeMargines->setValue(15);
    LblMargines = new QLabel(rsMargines, PanelLewy);
    LblMargines->setBuddy(SeMargines);
    LblMarginesJedn = new QLabel(rsMm, PanelLewy);
    ChkKolory = new QCheckBox(rsBarwy, PanelLewy);
    ChkKolory->setObjectName(QStringLiteral("ChkKolory"));
    ChkKolory->setChecked(true);
    LblOpis = Szary(QString(), PanelLewy, QStringLiteral("LblOpis"));
    LblOpis->setWordWrap(true);
    LblOpis->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    auto* liczby = new QGridLayout;
    liczby->addWidget(LblCzcionka, 0, 0);
    liczby->addWidget(SeCzcionka, 0, 1);
    liczby->addWidget(LblCzcionkaJedn, 0, 2);
    liczby->addWidget(LblMargines, 1, 0);
    liczby->addWidget(SeMargines, 1, 1);
    liczby->addWidget(LblMarginesJedn, 1, 2);
    liczby->setColumnStretch(3, 1);
    auto* lewy = new QVBoxLayout(PanelLewy);
    lewy->setContentsMargins(12, 12, 8, 8);
    lewy->addWidget(LblFormat);
    lewy->addWidget(CbFormat);
    lewy->addWidget(RgUlozenie);
    lewy->addWidget(RgTryb);
    lewy->addLayout(liczby);
    lewy->addWidget(ChkKolory);
    lewy->addSpacing(6);
    lewy->addWidget(LblOpis, 1);

    PanelPodglad = new QWidget(this);
    PanelPodglad->setObjectName(QStringLiteral("PanelPodglad"));
    PbPodglad = new TPolePodgladu(PanelPodglad);
    PbPodglad->setObjectName(QStringLiteral("PbPodglad"));
    // The box has no drawing of its own and calls back into this dialog, which is also its
    // ancestor in the widget tree.
    PbPodglad->Rysuj = [this](QPainter& p, const QRect& r) { Rysuj(p, r); };
    auto* podglad = new QVBoxLayout(PanelPodglad);
    podglad->setContentsMargins(0, 0, 0, 0);
    podglad->addWidget(PbPodglad);

    PanelDol = new QWidget(this);
    PanelDol->setObjectName(QStringLiteral("PanelDol"));
    LblStron = new QLabel(PanelDol);
    LblStron->setObjectName(QStringLiteral("LblStron"));
    BtnZapisz = Przycisk(rsUtworzPdf, PanelDol, 100, 28, QStringLiteral("BtnZapisz"));
    BtnZapisz->setDefault(true);
    BtnAnuluj = Przycisk(rsAnuluj, PanelDol, 90, 28, QStringLiteral("BtnAnuluj"));
    auto* dol = new QHBoxLayout(PanelDol);
    dol->setContentsMargins(12, 8, 12, 10);
    dol->addWidget(LblStron, 1);
    dol->addWidget(BtnZapisz);
    dol->addWidget(BtnAnuluj);

    auto* gora = new QHBoxLayout;
    gora->setContentsMargins(0, 0, 0, 0);
    gora->setSpacing(0);
    gora->addWidget(PanelLewy);
    gora->addWidget(PanelPodglad, 1);
    auto* uklad = new QVBoxLayout(this);
    uklad->setContentsMargins(0, 0, 0, 0);
    uklad->setSpacing(0);
    uklad->addLayout(gora, 1);
    uklad->addWidget(PanelDol);
    resize(820, 560);
    setMinimumSize(820, 560);

    // FormCreate.
    Gotowe = false;
    // The formats go in by ascending enum value, because Pokaz and Odczytaj use the list index as
    // the TFormatStrony value. A new format has to keep the two in step.
    for (TFormatStrony f : {fsA5, fsA4, fsA3, fsLetter, fsLegal})
        CbFormat->addItem(NazwaFormatuStrony(f));
    CbFormat->setCurrentIndex(fsA4);
    RbPionowo->setChecked(true);
    RbZmniejsz->setChecked(true);

    // Connected after the controls have their starting values, so filling them above does not
    // reach the slot.
    connect(CbFormat, &QComboBox::currentIndexChanged, this, &TFormOpcjePdf::UstawieniaZmienione);
    // A switch between two radio buttons emits twice, once for the button going off and once for
    // the one going on. Reacting to the second alone gives one new plan per change.
    connect(ulozenie_, &QButtonGroup::idToggled, this, [this](int, bool wlaczony) {
        if (wlaczony)
            UstawieniaZmienione();
    });
    connect(tryb_, &QButtonGroup::idToggled, this, [this](int, bool wlaczony) {
        if (wlaczony)
            UstawieniaZmienione();
    });
    connect(SeCzcionka, &QSpinBox::valueChanged, this, &TFormOpcjePdf::UstawieniaZmienione);
    connect(SeMargines, &QSpinBox::valueChanged, this, &TFormOpcjePdf::UstawieniaZmienione);
    connect(ChkKolory, &QCheckBox::toggled, this, &TFormOpcjePdf::UstawieniaZmienione);
    connect(BtnZapisz, &QPushButton::clicked, this, &QDialog::accept);
    connect(BtnAnuluj, &QPushButton::clicked, this, &QDialog::reject);
}

void TFormOpcjePdf::Pokaz(const TOpcjePdf& o)
{
    // A format outside the list clears the selection, and Odczytaj then falls back to the default
    // format.
    CbFormat->setCurrentIndex(int(o.Format) >= 0 && int(o.Format) < CbFormat->count() ? int(o.Format) : -1);
    // An unknown id finds no button, so the earlier choice stays.
    if (QAbstractButton* b = ulozenie_->button(o.Ulozenie))
        b->setChecked(true);
    if (QAbstractButton* b = tryb_->button(o.Tryb))
        b->setChecked(true);
    // The spin edits hold them within their ranges.
    SeCzcionka->setValue(int(std::lround(o.Czcionka)));
    // The box holds whole millimetres, so a margin of 12.5 shows as 13 and is read back as 13.
    SeMargines->setValue(int(std::lround(o.Margines)));
    ChkKolory->setChecked(o.Kolory);
}

TOpcjePdf TFormOpcjePdf::Odczytaj() const
{
    // Starting from the defaults gives a value to a setting whose control has nothing selected.
    TOpcjePdf o = DomyslnyUkladPdf();
    if (CbFormat->currentIndex() >= 0)
        o.Format = TFormatStrony(CbFormat->currentIndex());
    if (ulozenie_->checkedId() >= 0)
        o.Ulozenie = ulozenie_->checkedId();
    if (tryb_->checkedId() >= 0)
        o.Tryb = tryb_->checkedId();
    o.Czcionka = SeCzcionka->value();
    o.Margines = SeMargines->value();
    o.Kolory = ChkKolory->isChecked();
    return o;
}

void TFormOpcjePdf::Przelicz()
{
    // While Pokaz is still setting controls, Gotowe is false and their signals end here without a
    // plan.
    if (!Gotowe || !Eksport)
        return;
    // Planning starts from an empty plan, so no page or row width of the previous one can linger
    // in its lists.
    Plan = TUkladPdf();
    Eksport->PlanujStrony(Plan, Odczytaj());
    LblStron->setText(StronyPlanuPdf(Plan));
    LblOpis->setText(OpisPlanuPdf(Plan));
    PbPodglad->update();
}

void TFormOpcjePdf::UstawieniaZmienione()
{
    Bezpiecznie(
        this, [&] { Przelicz(); }, windowTitle());
}

// Draws the plan as a grid, one column per part and one line of sheets per page height, with a bar
// for each row of the tree. Lengths in the plan are millimetres; s turns them into pixels.
void TFormOpcjePdf::Rysuj(QPainter& p, const QRect& r)
{
    p.fillRect(r, palette().color(QPalette::Mid));
    // Besides the missing plan, this keeps zero page sizes out of the divisions below.
    if (!Gotowe || Plan.Strony.isEmpty() || Plan.SzerokoscStrony <= 0 || Plan.WysokoscStrony <= 0)
        return;
    const int w = r.width();
    const int h = r.height();
    const int n = int(qMin<qsizetype>(Plan.Strony.size(), kStronPodgladu));
    const int kolumny = qMax(1, Plan.Czesci);
    const int wiersze = qMax(1, (n + kolumny - 1) / kolumny);
    // The scale is the smaller of what the width and the height allow once the gaps are taken off.
    // For two A4 portrait pages in one part and a box of 520 by 480, the width gives 500 / 210 =
    // 2.38 and the height 450 / 594 = 0.76, so 0.76 is used.
    const double s = qMin((w - (kolumny + 1) * kOdstep) / (kolumny * Plan.SzerokoscStrony),
        (h - (wiersze + 1) * kOdstep) / (wiersze * Plan.WysokoscStrony));
    // Reached when the box is too small even for the gaps.
    if (s <= 0)
        return;
    // Rounded once, so the sheets share one pixel size and line up.
    const int pw = int(std::lround(Plan.SzerokoscStrony * s));
    const int ph = int(std::lround(Plan.WysokoscStrony * s));
    const double m = Plan.Margines;
    const double szerPola = Plan.SzerokoscStrony - 2 * m;
    const int naStronie = qMax(1, Plan.WierszyNaStronie);
    for (int i = 0; i < n; ++i) {
        const TStronaPdf& strona = Plan.Strony.at(i);
        const int c = strona.Czesc;
        // The page's place in its column follows from its first row: with 50 rows a page, a page
        // starting at row 100 is third from the top.
        const int wiersz = strona.Pierwszy / naStronie;
        const int x = kOdstep + (kOdstep + pw) * c;
        const int y = kOdstep + (kOdstep + ph) * wiersz;
        // A sheet that would reach past the bottom edge is left out instead of being cut.
        if (y + ph > h)
            continue;
        auto px = [&](double a) { return x + int(std::lround(a * s)); };
        auto py = [&](double b) { return y + int(std::lround(b * s)); };
        p.setPen(QColor(0x80, 0x80, 0x80));
        p.setBrush(Qt::white);
        p.drawRect(x, y, pw, ph);
        // A short black line stands for the title on a sheet that begins with row 0, whichever
        // part it belongs to.
        if (strona.Pierwszy == 0) {
            p.setPen(Qt::black);
            const int g = py(m + 0.4 * Plan.WysokoscNaglowka);
            p.drawLine(px(m), g, px(m + 0.35 * Plan.SzerokoscStrony), g);
        }
        p.setPen(QColor(0x80, 0x80, 0x80));
        // The title band is skipped on later pages too, so bars start at the same depth on each
        // sheet.
        double glebokosc = m + Plan.WysokoscNaglowka;
        for (int k = strona.Pierwszy; k <= strona.Ostatni; ++k) {
            glebokosc += Plan.WysokoscWiersza;
            // Part c shows the tree moved left by c printable widths, then clipped to the margins.
            // On A4 portrait with 15 mm margins the printable width is 180, so a row 250 mm wide
            // from the left edge runs from 15 to 195 on part 0 and from 15 to 85 on part 1.
            double lewo = m + Plan.Wciecia.value(k) - c * szerPola;
            double prawo = m + Plan.Szerokosci.value(k) - c * szerPola;
            lewo = qMax(lewo, m);
            prawo = qMin(prawo, Plan.SzerokoscStrony - m);
            // Nothing of this row falls on this part.
            if (prawo <= lewo)
                continue;
            p.drawLine(px(lewo), py(glebokosc), px(prawo), py(glebokosc));
        }
    }
    if (Plan.Strony.size() > kStronPodgladu) {
        p.setPen(Qt::white);
        p.setBackgroundMode(Qt::TransparentMode);
        // drawText takes the baseline, so adding the ascent puts the top of the note 20 pixels
        // above the bottom edge.
        p.drawText(QPoint(10, h - 20 + p.fontMetrics().ascent()),
            FormatLiczbyZ(kStronPodgladu, rsPierwszeStrony, {kStronPodgladu, int(Plan.Strony.size())}));
    }
}

bool WybierzUkladPdf(TKroPdfExport& eksport, TOpcjePdf& opcje, QWidget* wlasciciel)
{
    TFormOpcjePdf okno(wlasciciel);
    okno.Eksport = &eksport;
    // The order matters: Pokaz changes several controls, and with Gotowe still false they cause no
    // planning. The single call to Przelicz then plans once for the whole set.
    okno.Pokaz(opcje);
    okno.Gotowe = true;
    // Called directly, so an exception from the first plan goes to the caller, with opcje
    // unchanged and no dialog shown.
    okno.Przelicz();
    if (okno.exec() != QDialog::Accepted)
        return false;
    opcje = okno.Odczytaj();
    return true;
}
