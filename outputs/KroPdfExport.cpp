/*
 * Lays the rows of a built tree out on pages and paints them into a PDF. The constructor finds a
 * typeface, the rows are measured once at 10 pt, PlanujUklad turns those widths and the settings
 * into a font size and a list of pages, and Zapisz paints that list. A tree wider than the sheet
 * is shrunk or cut into side-by-side parts, every part using the same row numbering. Lengths are
 * in millimetres and font sizes in points; the drawing helper converts to device units only at the
 * last step.
 */
#include "outputs/KroPdfExport.h"

#include "app/KroNapisy.h"

#include <QDir>
#include <QFileInfo>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>

#include <algorithm>
#include <cmath>

namespace {

const TNapis rsBrakKataloguCzcionek("kropdfexport.rsbrakkataloguczcionek", "Nie znalazłem katalogu czcionek systemu.");
const TNapis rsBrakZnanejCzcionki("kropdfexport.rsbrakznanejczcionki",
    "W katalogu czcionek systemu nie ma żadnego ze znanych krojów pisma (Arial, Calibri, Segoe UI, DejaVu Sans).");
const TNapis rsStopkaStrony("kropdfexport.rsstopkastrony", "strona %d z %d");
const TNapis rsStopkaCzesci("kropdfexport.rsstopkaczesci", "część %d z %d, ");
const TNapis rsNieMoznaKatalogu("kropdfexport.rsniemoznakatalogu", "Nie można utworzyć katalogu %s.");
const TNapis rsNieMoznaZapisac("kropdfexport.rsniemoznazapisac", "Nie można zapisać pliku %s.");

// Millimetres in one point, so a 10 pt size is about 3.53 mm high.
constexpr double kPunkt = 25.4 / 72.0;

// Rounds to the nearest whole number, halves to the even one.
double ZaokraglijParzyscie(double x)
{
    return std::nearbyint(x);
}

} // namespace

TOpcjePdf DomyslnyUkladPdf()
{
    return TOpcjePdf();
}

QString NazwaFormatuStrony(TFormatStrony format)
{
    switch (format) {
    case fsA5:
        return QStringLiteral("A5");
    case fsA3:
        return QStringLiteral("A3");
    case fsLetter:
        return QStringLiteral("Letter");
    case fsLegal:
        return QStringLiteral("Legal");
    case fsA4:
    default:
        return QStringLiteral("A4");
    }
}

// Gives the upright sheet in millimetres; the planner swaps the sides for landscape. An unlisted
// value falls back to A4, in step with NazwaFormatuStrony.
void RozmiarFormatuStrony(TFormatStrony format, double& szerokosc, double& wysokosc)
{
    switch (format) {
    case fsA5:
        szerokosc = 148;
        wysokosc = 210;
        break;
    case fsA3:
        szerokosc = 297;
        wysokosc = 420;
        break;
    case fsLetter:
        szerokosc = 215.9;
        wysokosc = 279.4;
        break;
    case fsLegal:
        szerokosc = 215.9;
        wysokosc = 355.6;
        break;
    case fsA4:
    default:
        szerokosc = 210;
        wysokosc = 297;
        break;
    }
}

// Works on numbers alone, without fonts or files. The order matters: the font size must be final
// before row height, indents and widths are derived from it, and those before the parts and pages
// are counted.
void PlanujUklad(
    TUkladPdf& plan, const TModelDrzewa& wiersze, const QList<double>& szerokosci10, const TOpcjePdf& ustawienia)
{
    plan = TUkladPdf();
    const int n = int(wiersze.size());
    double w = 0, h = 0;
    RozmiarFormatuStrony(ustawienia.Format, w, h);
    if (ustawienia.Ulozenie == 1)
        std::swap(w, h);
    plan.SzerokoscStrony = w;
    plan.WysokoscStrony = h;
    plan.Margines = ustawienia.Margines;
    plan.Skala = 1;
    // A size below one point would plan no page at all.
    const double zadana = std::max(1.0, ustawienia.Czcionka);
    // Whole sizes only, halves going to the even neighbour: 10.5 becomes 10 and 11.5 becomes 12.
    plan.Czcionka = std::max(1.0, ZaokraglijParzyscie(zadana));
    const double uzyteczna = std::max(10.0, w - 2 * plan.Margines);
    auto szerokosc = [&](int i, double pt) {
        const double s10 = i < szerokosci10.size() ? szerokosci10[i] : 0;
        // Widths grow linearly with the size, so one measurement at 10 pt serves any size. A level
        // adds 6 mm at 10 pt: a row at level 3 with 50 mm of text takes 68 mm, and 54.4 mm at 8
        // pt. A row without a measured width counts as its indent alone.
        return (wiersze[i].Poziom * 6 + s10) * pt / 10;
    };
    double najszerszy = 0;
    for (int i = 0; i < n; ++i)
        najszerszy = std::max(najszerszy, szerokosc(i, plan.Czcionka));
    if (ustawienia.Tryb == 0 && najszerszy > uzyteczna && najszerszy > 0) {
        // Shrinks in proportion and rounds down so the widest row fits: 250 mm at 10 pt on 190
        // usable gives 7.6, hence 7. The small addition keeps a quotient that should be whole from
        // losing a point to floating-point error. When the limit of 4 pt leaves rows too wide, the
        // split into parts below takes over.
        plan.Czcionka = std::floor(uzyteczna / najszerszy * plan.Czcionka + 1e-9);
        if (plan.Czcionka < 4)
            plan.Czcionka = 4;
    }
    // Relative to the requested size, so the rounding above counts too: 10.4 asked and 10 used
    // gives about 0.96.
    plan.Skala = plan.Czcionka / zadana;
    plan.WysokoscNaglowka = plan.Czcionka * kPunkt * 4;
    plan.Szerokosci.reserve(n);
    plan.Wciecia.reserve(n);
    plan.Wciecie = plan.Czcionka * 6 / 10;
    plan.WysokoscWiersza = plan.Czcionka * kPunkt * 1.45;
    for (int i = 0; i < n; ++i) {
        const double s = szerokosc(i, plan.Czcionka);
        plan.Szerokosci.append(s);
        plan.SzerokoscMax = std::max(plan.SzerokoscMax, s);
        plan.Wciecia.append(wiersze[i].Poziom * plan.Wciecie);
    }
    plan.Czesci = 1;
    // 450 mm on 190 usable needs 3 parts. The small subtraction keeps an exact multiple from
    // gaining an empty extra part.
    if (plan.SzerokoscMax > uzyteczna)
        plan.Czesci = std::max(1, int(std::ceil(plan.SzerokoscMax / uzyteczna - 1e-9)));
    // The header height is taken off on every page, not only the first. A4 upright with 10 mm
    // margins at 10 pt leaves 262.9 mm for rows of 5.1 mm, so 51 rows. At least one row is
    // planned, which also keeps the division below from meeting zero.
    plan.WierszyNaStronie
        = std::max(1, int(std::floor((h - 2 * plan.Margines - plan.WysokoscNaglowka) / plan.WysokoscWiersza + 1e-9)));
    // Rounds up: 120 rows at 51 a page take 3 pages. An empty tree still gets one page, whose last
    // row is -1, so the row loops skip it and only header and footer are drawn.
    plan.StronNaCzesc = std::max(1, (n + plan.WierszyNaStronie - 1) / plan.WierszyNaStronie);
    for (int c = 0; c < plan.Czesci; ++c)
        for (int p = 0; p < plan.StronNaCzesc; ++p) {
            TStronaPdf s;
            s.Czesc = c;
            s.Pierwszy = p * plan.WierszyNaStronie;
            s.Ostatni = std::min(s.Pierwszy + plan.WierszyNaStronie - 1, n - 1);
            // Pages run part by part, top to bottom. Those of the first part are kept
            // unconditionally; a page further right is kept only if one of its rows reaches past
            // that part's left edge, so the list can be shorter than parts times pages.
            bool potrzebna = c == 0;
            for (int i = s.Pierwszy; !potrzebna && i <= s.Ostatni; ++i)
                potrzebna = plan.Szerokosci[i] > c * uzyteczna;
            if (potrzebna)
                plan.Strony.append(s);
        }
}

TKroPdfExport::TKroPdfExport(const TModelDrzewa& wiersze, const QStringList& katalogiCzcionek)
    : Wiersze(wiersze)
    , Paleta(WbudowanaPaletaDrzewa(0))
{
    const QStringList katalogi = katalogiCzcionek.isEmpty() ? KatalogiCzcionekPdf() : katalogiCzcionek;
    // Checked before the search so that missing folders and folders without a known typeface give
    // different messages.
    if (IstniejaceKatalogi(katalogi).isEmpty())
        throw EKroPdfExport(rsBrakKataloguCzcionek);
    kroj_ = ZnajdzKrojPdf(ZnaneKrojePdf(), katalogi);
    if (!kroj_.Znaleziony())
        throw EKroPdfExport(rsBrakZnanejCzcionki);
    pismo_ = std::make_unique<TPismoPdf>(kroj_);
}

TKroPdfExport::~TKroPdfExport() = default;

double TKroPdfExport::SzerokoscTekstu(const QString& tekst, int styl, double pt) const
{
    return pismo_->Szerokosc(tekst, styl, pt);
}

void TKroPdfExport::ZmierzWiersze()
{
    // The widths do not depend on the settings, so planning again with another format or size
    // reuses them.
    if (zmierzone_)
        return;
    szerokosci10_.clear();
    szerokosci10_.reserve(Wiersze.size());
    // A row is measured as if all of it were in its boldest style (bold, or
    // bold italic for a spouse row, whose name is bold italic): the width
    // errs wide, so no drawn row reaches past the width it was planned for.
    for (const TWierszDrzewa& w : std::as_const(Wiersze))
        szerokosci10_.append(
            SzerokoscTekstu(TekstBezZnacznikow(w.Tekst), w.Rodzaj == 1 ? spGrubyPochyly : spGruby, 10));
    zmierzone_ = true;
}

void TKroPdfExport::PlanujStrony(TUkladPdf& plan, const TOpcjePdf& ustawienia)
{
    ZmierzWiersze();
    PlanujUklad(plan, Wiersze, szerokosci10_, ustawienia);
}

namespace {

// Draws on the PDF writer in millimetres: the device has its own resolution.
class TRysownikPdf {
public:
    // Factor from millimetres to device dots; at 1200 dpi it is about 47.24.
    TRysownikPdf(QPainter& p, const TPismoPdf& pismo, double dpi)
        : p_(p)
        , pismo_(pismo)
        , k_(dpi / 25.4)
    {
    }

    double D(double mm) const { return mm * k_; }

    void Prostokat(double x, double y, double w, double h, uint32_t rgb)
    {
        // fromRgb ignores the alpha byte, so a plain 0xRRGGBB value paints opaque.
        p_.fillRect(QRectF(D(x), D(y), D(w), D(h)), QColor::fromRgb(QRgb(rgb)));
    }

    void Linia(double x1, double y1, double x2, double y2, double grubosc, uint32_t rgb)
    {
        QPen pioro(QColor::fromRgb(QRgb(rgb)));
        pioro.setWidthF(D(grubosc));
        // Flat ends stop exactly at the given points; Qt's default square cap would lengthen the
        // line by half its width at both ends.
        pioro.setCapStyle(Qt::FlatCap);
        p_.setPen(pioro);
        p_.drawLine(QPointF(D(x1), D(y1)), QPointF(D(x2), D(y2)));
    }

    void Tekst(double x, double y, const QString& t, int styl, double pt, uint32_t rgb)
    {
        if (t.isEmpty())
            return;
        p_.setFont(pismo_.Czcionka(styl, pt));
        p_.setPen(QColor::fromRgb(QRgb(rgb)));
        // With a point, drawText takes y as the baseline, not the top of the letters.
        p_.drawText(QPointF(D(x), D(y)), t);
    }

private:
    QPainter& p_;
    const TPismoPdf& pismo_;
    double k_;
};

// The size of a header line: the asked size, made smaller when the text
// would run past the usable width.
double RozmiarMieszczacy(const TPismoPdf& pismo, const QString& t, int styl, double pt, double szerokosc)
{
    const double w = pismo.Szerokosc(t, styl, pt);
    if (w <= szerokosc || w <= 0)
        return pt;
    // Rounds down to a tenth of a point: 24 pt text 250 mm wide on 190 mm gives 18.24, hence 18.2.
    // The early return above also keeps a zero width out of the division.
    return std::max(1.0, std::floor(pt * szerokosc / w * 10) / 10);
}

} // namespace

int32_t TKroPdfExport::Zapisz(const QString& plik, const TOpcjePdf& ustawienia)
{
    TUkladPdf plan;
    PlanujStrony(plan, ustawienia);

    const QString katalog = QFileInfo(plik).absolutePath();
    if (!QDir().mkpath(katalog))
        throw EKroPdfExport(Formatuj(rsNieMoznaKatalogu, {QDir::toNativeSeparators(katalog)}));
    // Written aside and put in place only when whole.
    QSaveFile f(plik);
    if (!f.open(QIODevice::WriteOnly))
        throw EKroPdfExport(Formatuj(rsNieMoznaZapisac, {QDir::toNativeSeparators(plik)}));
    const int liczbaStron = int(plan.Strony.size());
    {
        // The inner block ends the painter and the writer before the commit, since both still use
        // the file. An exception thrown in here skips the commit, and QSaveFile then discards what
        // was written and leaves an existing target as it was.
        QPdfWriter pdf(&f);
        pdf.setTitle(Tytul);
        pdf.setCreator(QStringLiteral("Kronikarium"));
        pdf.setResolution(1200);
        // The sheet in whole points, A4 being 595 by 842. A landscape plan already has its sides
        // swapped, so the orientation stays Portrait; the margins are zero because the plan
        // includes them in its own coordinates.
        const QSize punkty(qRound(plan.SzerokoscStrony / 25.4 * 72), qRound(plan.WysokoscStrony / 25.4 * 72));
        pdf.setPageLayout(QPageLayout(QPageSize(punkty, QString(), QPageSize::ExactMatch), QPageLayout::Portrait,
            QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter));
        QPainter p;
        if (!p.begin(&pdf))
            throw EKroPdfExport(Formatuj(rsNieMoznaZapisac, {QDir::toNativeSeparators(plik)}));
        p.setRenderHint(QPainter::Antialiasing);
        TRysownikPdf r(p, *pismo_, pdf.resolution());
        const double W = plan.SzerokoscStrony, H = plan.WysokoscStrony, M = plan.Margines;
        const double uzyteczna = W - 2 * M;
        const double cz = plan.Czcionka;
        const uint32_t kTlo = HexNaRgb(Paleta.Tlo), kTytul = HexNaRgb(Paleta.Tytul),
                       kPodtytul = HexNaRgb(Paleta.Podtytul), kTekst = HexNaRgb(Paleta.Tekst),
                       kLinie = HexNaRgb(Paleta.Linie);
        const double odstep = 0.3 * plan.WysokoscWiersza;

        for (int s = 0; s < liczbaStron; ++s) {
            const TStronaPdf& strona = plan.Strony[s];
            // Starting the painter already opens the first page, so a new one is asked for only
            // from the second on.
            if (s > 0)
                pdf.newPage();
            if (ustawienia.Kolory)
                r.Prostokat(0, 0, W, H, kTlo);
            // True for the first page of every part, so the title is repeated across the width.
            // Other pages leave the header space blank.
            if (strona.Pierwszy == 0) {
                const double ptTytulu
                    = RozmiarMieszczacy(*pismo_, Tytul, spGruby, double(qRound(1.8 * cz)), std::max(10.0, uzyteczna));
                r.Tekst(M, M + cz * 1.8 * kPunkt, Tytul, spGruby, ptTytulu, kTytul);
                const double ptPodtytulu
                    = RozmiarMieszczacy(*pismo_, Podtytul, spZwykly, cz, std::max(10.0, uzyteczna));
                r.Tekst(M, M + plan.WysokoscNaglowka - odstep, Podtytul, spZwykly, ptPodtytulu, kPodtytul);
            }

            // The rows, with the connectors of the tree.
            QList<double> kotwice;
            double y = M + plan.WysokoscNaglowka;
            double poprzedni = y;
            for (int i = strona.Pierwszy; i <= strona.Ostatni; ++i) {
                const TWierszDrzewa& w = Wiersze[i];
                y += plan.WysokoscWiersza;
                while (kotwice.size() < w.Poziom + 1)
                    kotwice.append(poprzedni);
                // Every part draws the same rows, moved left by one usable width per part: with
                // 190 mm usable, a point 195 mm into the row lands 5 mm from the margin on the
                // second part.
                double x = w.Poziom * plan.Wciecie + M - uzyteczna * strona.Czesc;
                if (w.Poziom > 0) {
                    const double xl = x - plan.Wciecie / 2;
                    if (xl > M / 2 && xl < W) {
                        r.Linia(xl, kotwice[w.Poziom], xl, y - odstep, 0.2, kLinie);
                        r.Linia(xl, y - odstep, x - 0.5, y - odstep, 0.2, kLinie);
                    }
                    // Updated even when the connector lies outside this part.
                    kotwice[w.Poziom] = y - odstep;
                }
                // Drops deeper levels, so that the next subtree hangs from its own parent and not
                // from an earlier branch.
                while (kotwice.size() > w.Poziom + 1)
                    kotwice.removeLast();
                // The markup: <b>, </b>, the hidden person's span.
                const bool malzonek = w.Rodzaj == 1;
                bool gruby = false, pochyly = malzonek, wyciszony = false;
                QString czekajacy;
                // Draws the collected text in the style now in force and moves x past it. It must
                // therefore run before a tag changes the style, and once more after the last
                // character.
                auto rysuj = [&] {
                    if (czekajacy.isEmpty())
                        return;
                    QString t = czekajacy;
                    czekajacy.clear();
                    t.replace(QLatin1String("&lt;"), QLatin1String("<"));
                    t.replace(QLatin1String("&gt;"), QLatin1String(">"));
                    // The ampersand comes last: replaced first, "&amp;lt;" would end as "<"
                    // instead of the literal "&lt;".
                    t.replace(QLatin1String("&amp;"), QLatin1String("&"));
                    int przed = 0, po = 0;
                    while (przed < t.size() && t[przed] == QLatin1Char(' '))
                        ++przed;
                    // Bounded by what the first loop left, so a run of spaces alone is not counted
                    // twice.
                    while (po < t.size() - przed && t[t.size() - 1 - po] == QLatin1Char(' '))
                        ++po;
                    const int styl = gruby && pochyly ? spGrubyPochyly
                        : gruby                       ? spGruby
                        : pochyly                     ? spPochyly
                                                      : spZwykly;
                    const double spacja = SzerokoscTekstu(QStringLiteral(" "), styl, cz);
                    const QString srodek = t.mid(przed, t.size() - przed - po);
                    if (srodek.isEmpty()) {
                        x += (przed + po) * spacja;
                        return;
                    }
                    x += przed * spacja;
                    r.Tekst(x, y, srodek, styl, cz, wyciszony || malzonek ? kPodtytul : kTekst);
                    x += SzerokoscTekstu(srodek, styl, cz) + po * spacja;
                };
                const QString& m = w.Tekst;
                for (int j = 0; j < m.size(); ++j) {
                    if (m[j] != QLatin1Char('<')) {
                        czekajacy.append(m[j]);
                        continue;
                    }
                    rysuj();
                    int koniec = m.indexOf(QLatin1Char('>'), j + 1);
                    // An unclosed tag swallows the rest of the row, which is then not drawn.
                    if (koniec < 0)
                        koniec = int(m.size());
                    const QString znacznik = m.mid(j + 1, koniec - j - 1).toLower();
                    if (znacznik == QLatin1String("b"))
                        gruby = true;
                    else if (znacznik == QLatin1String("/b"))
                        gruby = false;
                    else if (znacznik.contains(QLatin1String("class=\"utajniony\""))) {
                        wyciszony = true;
                        pochyly = true;
                    } else if (znacznik == QLatin1String("/span")) {
                        wyciszony = false;
                        // Back to the slant of the row itself: a spouse row stays italic after a
                        // hidden person's word.
                        pochyly = malzonek;
                    }
                    j = koniec;
                }
                rysuj();
                poprzedni = y;
            }

            // The footer.
            QString stopka = Formatuj(rsStopkaStrony, {s + 1, liczbaStron});
            if (plan.Czesci > 1)
                stopka = Formatuj(rsStopkaCzesci, {strona.Czesc + 1, plan.Czesci}) + stopka;
            // 9 pt for rows of 10 pt, and never under 6 pt, so it stays readable when the tree is
            // shrunk to 4.
            const double ptStopki = std::max(6, qRound(0.9 * cz));
            r.Tekst(M, H - 0.4 * M, stopka, spZwykly, ptStopki, kPodtytul);
        }
        if (!p.end())
            throw EKroPdfExport(Formatuj(rsNieMoznaZapisac, {QDir::toNativeSeparators(plik)}));
    }
    // Only here does the new file take the target's name; a failure up to this point leaves the
    // old one in place.
    if (!f.commit())
        throw EKroPdfExport(Formatuj(rsNieMoznaZapisac, {QDir::toNativeSeparators(plik)}));
    return liczbaStron;
}
