/*
 * Writes a laid-out family diagram to a PDF as one sheet of its own size, one reduced page, or
 * many pages to be glued together. PlanArkuszy turns the options and the computed layout into a
 * page size, a scale and a window onto the diagram for each page; OpisWyniku words that plan and
 * Zapisz draws it, so the description and the output agree. The drawing is done in millimetres,
 * finished in memory, patched by PoprawPdf and only then put in place of the target. The model
 * must be built and the layout computed before any of this, as ZapiszPdfDiagramu does.
 */
#include "diagram/KroDiagramPdf.h"

#include "app/KroJezyk.h"
#include "app/KroNapisy.h"
#include "core/KroAscii.h"
#include "core/KroBladZapisu.h"
#include "outputs/KroCzcionkiPdf.h"
#include "outputs/KroKolory.h"

#include <QBuffer>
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

const TNapis rsJedenArkusz("krodiagrampdf.rsjedenarkusz", "Jeden arkusz %s x %s.");
const TNapis rsZmniejszony("krodiagrampdf.rszmniejszony", "Jedna kartka %s, rysunek zmniejszony %d razy.");
const TNapis rsNieczytelne(
    "krodiagrampdf.rsnieczytelne", " Pismo zejdzie poniżej %s punktu - z takiej kartki nie da się już nic odczytać.");
// Three plural forms separated by a vertical bar, chosen by the page count. Each form must take
// the same arguments in the same order.
const TNapis rsKartki("krodiagrampdf.rskartki",
    "%d kartka %s (%d w poziomie na %d w pionie), zakładka na sklejenie %s mm.|"
    "%d kartki %s (%d w poziomie na %d w pionie), zakładka na sklejenie %s mm.|"
    "%d kartek %s (%d w poziomie na %d w pionie), zakładka na sklejenie %s mm.");
const TNapis rsStopka("krodiagrampdf.rsstopka", "Arkusz %d z %d   -   kolumna %d, rząd %d");
const TNapis rsBrakCzcionki("krodiagrampdf.rsbrakczcionki",
    "Nie znalazłem pliku czcionki w katalogu czcionek systemu - bez niego w PDF-ie nie byłoby polskich liter.");
const TNapis rsZaDuzy("krodiagrampdf.rszaduzy",
    "Arkusz %s x %s jest większy, niż pozwala plik PDF (najwyżej %s x %s) - przeglądarki PDF-ów by go nie otworzyły. "
    "Wybierz kartki do sklejenia albo całość zmniejszoną do jednej kartki.");
const TNapis rsNieMoznaKatalogu("krodiagrampdf.rsniemoznakatalogu", "Nie można utworzyć katalogu %s.");
const TNapis rsNieZapisano("krodiagrampdf.rsniezapisano", "Nie można zapisać pliku %s: %s");

constexpr double kRozdzielczosc = 1200; // device dots per inch of the writer

bool MaTresc(const QString& s)
{
    return !s.trimmed().isEmpty();
}

// The page size is handed to Qt in whole points, so it is rounded here: 210 mm is 595.28 points
// and becomes 595, 297 mm becomes 842.
int Punkty(double mm)
{
    return int(std::lround(mm / 25.4 * 72));
}

// One page being drawn: millimetres from the page's top-left corner.
class TRysownik {
public:
    explicit TRysownik(QPainter& p)
        : p_(p)
    {
    }
    // Converts millimetres to device dots: 25.4 mm is 1200 dots, 1 mm about 47.
    static double D(double mm) { return mm * kRozdzielczosc / 25.4; }
    // A null fill or outline means that part is not painted. The pen runs along the middle of the
    // edge, so half of gr falls outside the given rectangle.
    void Prostokat(double x, double y, double w, double h, const QColor* wypelnienie, const QColor* kreska, double gr,
        double promien = 0)
    {
        if (kreska) {
            QPen pioro(*kreska);
            pioro.setWidthF(D(gr));
            pioro.setJoinStyle(Qt::MiterJoin);
            p_.setPen(pioro);
        } else
            p_.setPen(Qt::NoPen);
        p_.setBrush(wypelnienie ? QBrush(*wypelnienie) : QBrush(Qt::NoBrush));
        const QRectF r(D(x), D(y), D(w), D(h));
        if (promien > 0)
            p_.drawRoundedRect(r, D(promien), D(promien));
        else
            p_.drawRect(r);
    }
    void Linia(double x1, double y1, double x2, double y2, const QColor& kolor, double gr)
    {
        QPen pioro(kolor);
        pioro.setWidthF(D(gr));
        // Flat ends stop exactly at the given points. Qt's default square cap would add half the
        // line width and push clipped connectors past the edge of the page window.
        pioro.setCapStyle(Qt::FlatCap);
        p_.setPen(pioro);
        p_.drawLine(QPointF(D(x1), D(y1)), QPointF(D(x2), D(y2)));
    }
    // The y coordinate is the baseline of the text, not its top.
    void Tekst(double x, double y, const QString& t, const TPismoPdf& pismo, int pt, const QColor& kolor)
    {
        if (t.isEmpty())
            return;
        // No shaping: "fi" stays two letters (no ligature), so the names can be searched and copied.
        QFont f = pismo.Czcionka(spZwykly, pt);
        f.setStyleStrategy(QFont::PreferNoShaping);
        p_.setFont(f);
        p_.setPen(kolor);
        p_.drawText(QPointF(D(x), D(y)), t);
    }

private:
    QPainter& p_;
};

// The user unit of a sheet larger than the PDF page limit: the page is
// written that many times smaller and viewers enlarge it back; 1 otherwise.
double JednostkaStrony(double ptSzer, double ptWys)
{
    const double naj = std::max(ptSzer, ptWys);
    // Rounded up to hundredths, so the divided page does not exceed the limit: a ratio of 1.234
    // gives 1.24, while 1.23 would leave the page slightly too long.
    return naj <= kNajwiekszaStronaPdfPt ? 1 : std::ceil(naj / kNajwiekszaStronaPdfPt * 100) / 100;
}

// QPdfWriter writes PDF 1.4 with a plain cross-reference table and no
// object streams. Names the program as the document's producer and, for a
// user unit above 1, gives every page that unit (a PDF 1.6 key); the table
// and its start are written anew. False, with the bytes unchanged, for a
// file of any other shape.
bool PoprawPdf(QByteArray& d, double jednostka)
{
    const qsizetype sx = d.lastIndexOf("startxref");
    if (sx < 0 || !d.startsWith("%PDF-1."))
        return false;
    bool ok = false;
    // The number after the last "startxref" is the offset of the table, and the bytes found there
    // must really read "xref". This check keeps the code from rewriting bytes in a file laid out
    // differently.
    const qsizetype xref = d.mid(sx + 9, 24).trimmed().split('\n').value(0).trimmed().toLongLong(&ok);
    if (!ok || xref <= 0 || xref >= sx || d.mid(xref, 5) != "xref\n")
        return false;
    // "xref", "0 N", then N entries of 20 bytes.
    const qsizetype koniecNaglowka = d.indexOf('\n', xref + 5);
    const QList<QByteArray> naglowek = d.mid(xref + 5, koniecNaglowka - xref - 5).trimmed().split(' ');
    // Only a single section starting at object 0 is accepted. Any other header gives -1 and is
    // refused below, as is a count whose entries would run past "startxref".
    const qsizetype wpisow = naglowek.size() == 2 && naglowek.at(0) == "0" ? naglowek.at(1).toLongLong(&ok) : -1;
    const qsizetype wpisy = koniecNaglowka + 1;
    if (!ok || wpisow < 1 || wpisy + wpisow * 20 > sx)
        return false;
    // One edit, with Poz measured in the unchanged bytes: Usun bytes are dropped there and Wstaw
    // is put in their place.
    struct TZmiana {
        qsizetype Poz;
        qsizetype Usun;
        QByteArray Wstaw;
    };
    QList<TZmiana> zmiany;
    const qsizetype producent = d.indexOf("/Producer (");
    const qsizetype koniecProducenta = producent < 0 ? -1 : d.indexOf(")\n", producent);
    if (producent < 0 || koniecProducenta < 0 || koniecProducenta > xref)
        return false;
    // The 11 skipped characters are "/Producer (", so only the text between the parentheses is
    // replaced.
    zmiany.append({producent + 11, koniecProducenta - producent - 11, QByteArrayLiteral("Kronikarium")});
    if (jednostka > 1) {
        const QByteArray klucz = "/UserUnit " + QByteArray::number(jednostka, 'g', 6) + '\n';
        // The line break in the pattern keeps the page tree's "/Type /Pages" from matching. The
        // key goes in right after those 12 characters, inside the page's dictionary.
        for (qsizetype i = d.indexOf("/Type /Page\n"); i >= 0 && i < xref; i = d.indexOf("/Type /Page\n", i + 1))
            zmiany.append({i + 12, 0, klucz});
        // The producer edit is already in the list, so fewer than two edits means no page was
        // found and the unit could not be applied.
        if (zmiany.size() < 2)
            return false;
    }
    // The copy below runs once from front to back, so the edits must be in order of position,
    // wherever the producer entry lies relative to the pages.
    std::sort(zmiany.begin(), zmiany.end(), [](const TZmiana& a, const TZmiana& b) { return a.Poz < b.Poz; });
    // Tells how far an old offset moves: the sum of the length changes of the edits before it. If
    // a 9-byte producer at 120 becomes the 11 bytes of "Kronikarium", an object at 500 moves by 2
    // to 502.
    auto przesuniecie = [&zmiany](qsizetype poz) {
        qsizetype p = 0;
        for (const TZmiana& z : zmiany)
            if (z.Poz < poz)
                p += z.Wstaw.size() - z.Usun;
        return p;
    };
    QByteArray w;
    w.reserve(d.size() + 256);
    qsizetype od = 0;
    for (const TZmiana& z : zmiany) {
        w += d.mid(od, z.Poz - od);
        w += z.Wstaw;
        od = z.Poz + z.Usun;
    }
    // Copies the rest, with the table and trailer, but stops before "startxref", which is written
    // again at the end with the new offset.
    w += d.mid(od, sx - od);
    const qsizetype nowyXref = xref + przesuniecie(xref);
    for (qsizetype i = 0; i < wpisow; ++i) {
        // An entry is 10 digits of offset, a space, 5 digits of generation, a space and a type
        // letter at position 17. All edits lie before the table, so its inner layout is unchanged
        // and the new offset must again fill exactly 10 digits. Free entries, not marked n, hold
        // no offset and are left alone.
        const qsizetype poz = nowyXref + (wpisy - xref) + i * 20;
        if (w.at(poz + 17) != 'n')
            continue;
        const qsizetype stary = w.mid(poz, 10).toLongLong(&ok);
        if (!ok)
            return false;
        w.replace(poz, 10, QByteArray::number(stary + przesuniecie(stary)).rightJustified(10, '0'));
    }
    // Position 7 of "%PDF-1.4" is the minor version digit.
    if (jednostka > 1 && w.at(7) < '6')
        w[7] = '6';
    w += "startxref\n" + QByteArray::number(nowyXref) + "\n%%EOF\n";
    // The caller's bytes are replaced only here, so each earlier return leaves them as they were.
    d = w;
    return true;
}

// Without colours the text is ignored: foreground becomes black and background white. In colour
// the result is always opaque, because fromRgb disregards the alpha byte.
QColor Kolor(const QString& tekst, const TOpcjeDiagramuPdf& o, bool pierwszyPlan)
{
    if (!o.Kolorowy)
        return pierwszyPlan ? QColor(0, 0, 0) : QColor(255, 255, 255);
    return QColor::fromRgb(QRgb(HexNaRgb(tekst)));
}

} // namespace

TOpcjeDiagramuPdf DomyslneOpcjeDiagramuPdf()
{
    return TOpcjeDiagramuPdf();
}

// Format 1 is A3 and any other value is A4, the same rule as in NazwaPapieru. Sizes are in
// millimetres, upright unless poziomo swaps them.
void RozmiarPapieru(int32_t format, bool poziomo, double& szerokosc, double& wysokosc)
{
    szerokosc = format == 1 ? 297 : 210;
    wysokosc = format == 1 ? 420 : 297;
    if (poziomo)
        std::swap(szerokosc, wysokosc);
}

QString NazwaPapieru(int32_t format)
{
    return format == 1 ? QStringLiteral("A3") : QStringLiteral("A4");
}

double PtNaMm(double pt)
{
    return pt * 25.4 / 72;
}

double DodatniaLub(double wartosc, double domyslna)
{
    return wartosc > 0 ? wartosc : domyslna;
}

// Gives the two baselines and the height of the title band, in millimetres below the top margin.
// With the fallback sizes 16 and 10 pt the title sits at about 6 mm, the subtitle at 12 and the
// band is 16. Room for the subtitle is included even when there is none.
void PasTytulu(const TOpcjeDiagramuPdf& o, double& liniaTytulu, double& liniaPodtytulu, double& pas)
{
    liniaTytulu = PtNaMm(DodatniaLub(o.TytulPt, 16)) * 1.063;
    liniaPodtytulu = PtNaMm(DodatniaLub(o.PodtytulPt, 10)) * 1.7 + liniaTytulu;
    pas = liniaPodtytulu + 4;
}

// Keeps plain pointers to objects owned by the caller, which must outlive this one.
TKroDiagramPdf::TKroDiagramPdf(TKroDiagram* model, TKroDiagramLayout* uklad)
    : Model(model)
    , Uklad(uklad)
{
}

TKroDiagramPdf::~TKroDiagramPdf() = default;

// Without colours each fill prints white, so entries that explain fills would be meaningless. Only
// those with a thick outline are kept.
TLegendaDiagramu TKroDiagramPdf::LegendaPdf(const TOpcjeDiagramuPdf& o) const
{
    const TLegendaDiagramu wszystkie = LegendaDiagramu(Model, o.Kolory);
    if (o.Kolorowy)
        return wszystkie;
    TLegendaDiagramu w;
    for (const TPozycjaLegendy& p : wszystkie)
        if (p.Gruba)
            w.append(p);
    return w;
}

// Works out the pages without drawing anything. X and Y of a page are the top-left corner of its
// window in diagram millimetres, and the pages are listed row by row from the left.
TUkladArkuszy TKroDiagramPdf::PlanArkuszy(const TOpcjeDiagramuPdf& o) const
{
    TUkladArkuszy p;
    const double Ws = Uklad->SzerokoscArkusza, Hs = Uklad->WysokoscArkusza;
    const double W = Uklad->SzerokoscRamkiMm, H = Uklad->WysokoscRamki;
    p.MarginesStrony = o.MarginesMm < 0 ? 0 : o.MarginesMm;
    const double m = p.MarginesStrony;
    // The title is drawn on the first page only, but its band is taken from each page, so all
    // windows have the same height and the glued rows line up.
    if (MaTresc(o.Tytul)) {
        double t, s;
        PasTytulu(o, t, s, p.PasTytulu);
    }
    // The legend and the page footer share one 8 mm strip, which is reserved when either is asked
    // for.
    p.Stopka = o.StopkaArkusza ? 8 : 0;
    if (!LegendaPdf(o).isEmpty())
        p.Stopka = std::max(p.Stopka, 8.0);
    double krokX = 0, krokY = 0;
    if (o.TrybArkuszy == 0) {
        p.SzerokoscStrony = Ws + 2 * m;
        p.WysokoscStrony = Hs + 2 * m + p.PasTytulu + p.Stopka;
        p.ObszarSzer = Ws;
        p.ObszarWys = Hs;
    } else if (o.TrybArkuszy == 2) {
        RozmiarPapieru(o.Format, o.Poziomo, p.SzerokoscStrony, p.WysokoscStrony);
        const double szer = p.SzerokoscStrony - 2 * m;
        const double wys = p.WysokoscStrony - 2 * m - p.PasTytulu - p.Stopka;
        // The tighter direction decides, and a small diagram is never enlarged. On upright A4 with
        // 10 mm margins, the strip and no title, the free area is 190 x 269 mm: a 380 x 269 mm
        // diagram gets min(0.5, 1) = 0.5. The lower bound of 1 mm avoids dividing by zero for an
        // empty layout.
        p.Skala = std::min(szer / std::max(Ws, 1.0), wys / std::max(Hs, 1.0));
        if (p.Skala > 1)
            p.Skala = 1;
        p.ObszarSzer = Ws;
        p.ObszarWys = Hs;
        // Text counts as readable from 5 pt after scaling: 9 pt at 0.5 is 4.5 and is not.
        p.Czytelne = Uklad->Opcje.CzcionkaPt * p.Skala >= 5;
    } else {
        RozmiarPapieru(o.Format, o.Poziomo, p.SzerokoscStrony, p.WysokoscStrony);
        p.ObszarSzer = p.SzerokoscStrony - 2 * m;
        p.ObszarWys = p.WysokoscStrony - 2 * m - p.PasTytulu - p.Stopka;
        // Zapisz draws only frames that lie whole in a window, so the overlap is a frame plus 4
        // mm: a frame cut by one page's edge then fits whole on the next. The cap at half the area
        // keeps the step positive for very large frames, but a capped overlap no longer gives that
        // assurance.
        p.ZakladkaX = std::min(W + 4, p.ObszarSzer / 2);
        p.ZakladkaY = std::min(H + 4, p.ObszarWys / 2);
        krokX = std::max(1.0, p.ObszarSzer - p.ZakladkaX);
        krokY = std::max(1.0, p.ObszarWys - p.ZakladkaY);
        // The first page covers the whole area and each further one adds a step. With a 190 mm
        // area and 40 mm frames the overlap is 44 and the step 146, so a 400 mm diagram needs
        // ceil(210 / 146) + 1 = 3 columns, starting at 0, 146 and 292. A diagram narrower than the
        // area still gets one.
        p.Kolumny = std::max(1, int32_t(std::ceil((Ws - p.ObszarSzer) / krokX)) + 1);
        p.Rzedy = std::max(1, int32_t(std::ceil((Hs - p.ObszarWys) / krokY)) + 1);
    }
    for (int32_t r = 0; r < p.Rzedy; ++r)
        for (int32_t k = 0; k < p.Kolumny; ++k) {
            TArkuszPdf a;
            a.Kolumna = k;
            a.Rzad = r;
            // In the two single-sheet modes the steps stay 0, so the window starts at the
            // diagram's origin.
            a.X = k * krokX;
            a.Y = r * krokY;
            p.Arkusze.append(a);
        }
    return p;
}

QString TKroDiagramPdf::OpisWyniku(const TOpcjeDiagramuPdf& o) const
{
    const TUkladArkuszy p = PlanArkuszy(o);
    if (o.TrybArkuszy == 0)
        return Formatuj(rsJedenArkusz, {TekstMm(p.SzerokoscStrony), TekstMm(p.WysokoscStrony)});
    if (o.TrybArkuszy == 2) {
        const double skala = std::max(p.Skala, 0.0001);
        // The scale is told as a whole number of times: 0.3 gives 3.33 and is shown as 3. The
        // floor of 0.0001 avoids dividing by zero.
        const int razy = std::max(1, int(std::nearbyint(1 / skala)));
        QString s = Formatuj(rsZmniejszony, {NazwaPapieru(o.Format), razy});
        if (!p.Czytelne)
            s += Formatuj(rsNieczytelne, {5});
        return s;
    }
    const int32_t n = int32_t(p.Arkusze.size());
    return FormatLiczbyZ(
        n, rsKartki, {n, NazwaPapieru(o.Format), p.Kolumny, p.Rzedy, QString::number(std::lround(p.ZakladkaX))});
}

// Suggests a file name from the root's surname, using node 0 when the root index is out of range.
QString TKroDiagramPdf::DomyslnaNazwaPliku() const
{
    QString zrodlo;
    if (Model->LiczbaWezlow > 0) {
        int32_t k = Model->Korzen();
        if (k < 0 || k >= Model->Wezly.size())
            k = 0;
        const TWezelDiagramu& w = Model->Wezly.at(k);
        // A root hidden as living gives no surname to the file name.
        if (!w.Ukryta)
            zrodlo = w.Nazwisko;
    }
    if (zrodlo.trimmed().isEmpty())
        zrodlo = QStringLiteral("diagram");
    QString wynik;
    // Only ASCII letters and digits stay, in lower case, and spaces after the first kept character
    // become underscores. Each byte of an accented letter is dropped, so "Łąka" gives
    // "ka_diagram.pdf". If nothing remains the name is "diagram_diagram.pdf".
    for (const char c : zrodlo.toUtf8()) {
        if ((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))
            wynik += QLatin1Char(char(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c));
        else if (c == ' ' && !wynik.isEmpty())
            wynik += QLatin1Char('_');
    }
    if (wynik.isEmpty())
        wynik = QStringLiteral("diagram");
    return wynik + QStringLiteral("_diagram.pdf");
}

// Returns an index into kroje_. The fallback index comes back when the family has no file or its
// file name matches that of the text font, so the same font is not added twice. plikTekstu_ must
// be set before the call.
int32_t TKroDiagramPdf::DodajKroj(const QString& rodzina, int32_t zastepczy)
{
    const QString plik = Uklad->Miara->PlikKroju(rodzina);
    if (plik.isEmpty()
        || QFileInfo(plik).fileName().compare(QFileInfo(plikTekstu_).fileName(), Qt::CaseInsensitive) == 0)
        return zastepczy;
    TKrojPdf k;
    k.Nazwa = QStringLiteral("Kroj%1").arg(kroje_.size());
    k.Pliki[spZwykly] = plik;
    kroje_.push_back(std::make_unique<TPismoPdf>(k));
    return int32_t(kroje_.size()) - 1;
}

// Returns the number of pages and throws EKroDiagramPdf on failure. Until the final commit an
// existing target file is untouched, because QSaveFile writes to a temporary file and discards it
// when an exception leaves this method.
int32_t TKroDiagramPdf::Zapisz(const QString& plik, const TOpcjeDiagramuPdf& o)
{
    const TUkladArkuszy plan = PlanArkuszy(o);
    TMiaraPisma& miara = *Uklad->Miara;
    miara.KrojPisma(); // finds the font file
    if (miara.Plik.isEmpty() || !QFileInfo::exists(miara.Plik))
        throw EKroDiagramPdf(rsBrakCzcionki);
    // A page beyond the PDF limit (a sheet for a roll) opens in no viewer:
    // it is written smaller and given a user unit that enlarges it back.
    const double jednostka = JednostkaStrony(plan.SzerokoscStrony / 25.4 * 72, plan.WysokoscStrony / 25.4 * 72);
    const int ptSzer = Punkty(plan.SzerokoscStrony / jednostka), ptWys = Punkty(plan.WysokoscStrony / jednostka);
    auto zaDuzy = [&plan] {
        const double granica = PtNaMm(kNajwiekszaStronaPdfPt);
        return EKroDiagramPdf(Formatuj(rsZaDuzy,
            {TekstMm(plan.SzerokoscStrony), TekstMm(plan.WysokoscStrony), TekstMm(granica), TekstMm(granica)}));
    };
    // Starts the font list afresh, so the object can be used for a second file. The text font must
    // be added first, since frames, legend and footer take it by index 0.
    kroje_.clear();
    plikTekstu_ = miara.Plik;
    TKrojPdf tekst;
    tekst.Nazwa = QStringLiteral("Diagram");
    tekst.Pliki[spZwykly] = miara.Plik;
    kroje_.push_back(std::make_unique<TPismoPdf>(tekst));
    KrojTekstu = KrojTytulu = KrojPodtytulu = 0;
    if (MaTresc(o.Tytul)) {
        KrojTytulu = DodajKroj(o.TytulKroj, KrojTekstu);
        // The subtitle is drawn only under a title, so its font is added only then. When both name
        // the same family they share one entry.
        if (MaTresc(o.Podtytul)) {
            if (RowneAscii(o.TytulKroj.trimmed(), o.PodtytulKroj.trimmed()))
                KrojPodtytulu = KrojTytulu;
            else
                KrojPodtytulu = DodajKroj(o.PodtytulKroj, KrojTekstu);
        }
    }

    const QString katalog = QFileInfo(plik).absolutePath();
    if (!QDir().mkpath(katalog))
        throw EKroDiagramPdf(Formatuj(rsNieMoznaKatalogu, {QDir::toNativeSeparators(katalog)}));
    QSaveFile f(plik);
    // Must be called straight after the failing step: it reads the system's error code first,
    // before other calls can overwrite it.
    auto blad = [&f, &plik] {
        const int kod = KodBleduSystemu();
        return EKroDiagramPdf(Formatuj(rsNieZapisano, {QDir::toNativeSeparators(plik), OpisBleduZapisu(f, kod)}));
    };
    if (!f.open(QIODevice::WriteOnly))
        throw blad();
    const int32_t stron = int32_t(plan.Arkusze.size());
    QBuffer bufor; // the document is finished in memory, then written
    bufor.open(QIODevice::WriteOnly);
    {
        QPdfWriter pdf(&bufor);
        pdf.setTitle(o.Tytul);
        pdf.setCreator(QStringLiteral("Kronikarium"));
        pdf.setResolution(int(kRozdzielczosc));
        // ExactMatch stops Qt from replacing the size with a near standard one. A landscape page
        // already has its sides swapped, so the orientation stays Portrait, and zero margins put
        // the origin in the page corner.
        const QPageLayout strona(QPageSize(QSize(ptSzer, ptWys), QString(), QPageSize::ExactMatch),
            QPageLayout::Portrait, QMarginsF(0, 0, 0, 0), QPageLayout::Point);
        pdf.setPageLayout(strona);
        QPainter p;
        if (!p.begin(&pdf))
            throw blad();
        p.setRenderHint(QPainter::Antialiasing);
        // The page was made smaller by the unit, so the drawing shrinks equally. The code below
        // can keep using the full sheet's millimetres, and the unit restores the size on display.
        p.scale(1 / jednostka, 1 / jednostka);
        TRysownik r(p);
        const double s = plan.Skala, m = plan.MarginesStrony;
        const double W = Uklad->SzerokoscRamkiMm, H = Uklad->WysokoscRamki, L = Uklad->WysokoscLinii;
        // However far the diagram is reduced, lines stay at least 0.1 mm wide.
        const double lw = std::max(0.1, o.GruboscKreskiMm * s);
        const double czcionka = Uklad->Opcje.CzcionkaPt;
        const bool pelny = Model->Opcje.Tryb == tdPelny;
        const QColor tlo = Kolor(o.Kolory.Tlo, o, false);
        const QColor kTytul = Kolor(o.Kolory.Tytul, o, true), kPodtytul = Kolor(o.Kolory.Podtytul, o, true);
        const QColor kLinie = Kolor(o.Kolory.Linie, o, true), kKresa = Kolor(o.Kolory.RamkaKresa, o, true);
        const QColor kProbant = Kolor(o.Kolory.RamkaProbant, o, true);
        const QColor kTekst = Kolor(KolorTekstuRamki(Model, o.Kolory), o, true);
        const TLegendaDiagramu legenda = LegendaPdf(o);

        for (int32_t nr = 0; nr < stron; ++nr) {
            const TArkuszPdf& e = plan.Arkusze.at(nr);
            if (nr > 0)
                pdf.newPage();
            // These map diagram millimetres to page millimetres. With a window starting at 146, a
            // 10 mm margin and scale 1, x = 180 lands 44 mm from the left edge.
            auto nx = [&](double x) { return m + (x - e.X) * s; };
            auto ny = [&](double y) { return m + plan.PasTytulu + (y - e.Y) * s; };
            // The 0.01 mm tolerance keeps rounding errors from dropping a frame that ends exactly
            // on the window's edge.
            auto wOknie = [&](double x, double y) {
                return x >= e.X - 0.01 && x <= e.X + plan.ObszarSzer + 0.01 && y >= e.Y - 0.01
                    && y <= e.Y + plan.ObszarWys + 0.01;
            };
            if (o.Kolorowy)
                r.Prostokat(0, 0, plan.SzerokoscStrony, plan.WysokoscStrony, &tlo, nullptr, 0);
            if (nr == 0 && MaTresc(o.Tytul)) {
                double lt, lp, pas;
                PasTytulu(o, lt, lp, pas);
                r.Tekst(
                    m, m + lt, o.Tytul, *kroje_.at(KrojTytulu), int(std::lround(DodatniaLub(o.TytulPt, 16))), kTytul);
                if (MaTresc(o.Podtytul))
                    r.Tekst(m, m + lp, o.Podtytul, *kroje_.at(KrojPodtytulu),
                        int(std::lround(DodatniaLub(o.PodtytulPt, 10))), kPodtytul);
            }
            // Connectors, clipped to the window.
            const double x0 = e.X, x1 = e.X + plan.ObszarSzer, y0 = e.Y, y1 = e.Y + plan.ObszarWys;
            // Horizontal and vertical pieces are cut to the window, so neighbouring pages each
            // show their share: a line from 100 to 200 is drawn from 100 to 190 in the window 0 to
            // 190, and from 146 to 200 in the next. A slanted piece is drawn only if both ends are
            // inside.
            for (const TLiniaUkladu& l : Uklad->Linie)
                for (int i = 0; i + 1 < l.Punkty.size(); ++i) {
                    const TPunktUkladu a = l.Punkty.at(i), b = l.Punkty.at(i + 1);
                    if (std::abs(a.Y - b.Y) < 0.01) {
                        if (a.Y < y0 || a.Y > y1)
                            continue;
                        const double lewy = std::max(std::min(a.X, b.X), x0);
                        const double prawy = std::min(std::max(a.X, b.X), x1);
                        if (prawy > lewy)
                            r.Linia(nx(lewy), ny(a.Y), nx(prawy), ny(b.Y), kLinie, lw);
                    } else if (std::abs(a.X - b.X) < 0.01) {
                        if (a.X < x0 || a.X > x1)
                            continue;
                        const double gora = std::max(std::min(a.Y, b.Y), y0);
                        const double dol = std::min(std::max(a.Y, b.Y), y1);
                        if (dol > gora)
                            r.Linia(nx(a.X), ny(gora), nx(b.X), ny(dol), kLinie, lw);
                    } else if (wOknie(a.X, a.Y) && wOknie(b.X, b.Y))
                        r.Linia(nx(a.X), ny(a.Y), nx(b.X), ny(b.Y), kLinie, lw);
                }
            // Frames lying whole in the window.
            const bool zTekstem = czcionka * s >= 3;
            const int ptTekstu = std::max(1, int(std::lround(czcionka * s)));
            for (const TRamkaUkladu& f : Uklad->Ramki) {
                if (!wOknie(f.X, f.Y) || !wOknie(f.X + W, f.Y + H))
                    continue;
                // KolorRamki needs a valid node index, so a frame without one skips it.
                const bool jest = f.Wezel >= 0 && f.Wezel < Model->Wezly.size();
                const QColor wyp = Kolor(jest ? KolorRamki(Model, f.Wezel, o.Kolory) : QString(), o, false);
                // The thicker outline follows the same condition as its legend entry, so neither
                // appears in the full diagram.
                const bool probant = jest && Model->Wezly.at(f.Wezel).Rola == 0 && !pelny;
                r.Prostokat(nx(f.X), ny(f.Y), W * s, H * s, &wyp, probant ? &kProbant : &kKresa,
                    probant ? lw * 2.2 : lw, o.ZaokraglenieMm * s);
                if (!zTekstem)
                    continue;
                for (int k = 0; k < f.Wiersze.size(); ++k) {
                    const QString& t = f.Wiersze.at(k);
                    if (t.isEmpty())
                        continue;
                    // The width is measured at the unscaled size, in diagram millimetres, because
                    // nx applies the scale afterwards. The baseline lies 78% of the way down the
                    // text's row.
                    const double w = miara.Szerokosc(t, czcionka);
                    r.Tekst(nx(f.X + W / 2 - w / 2), ny(f.Y + Uklad->WciecieMm + (k + 0.78) * L), t, *kroje_.at(0),
                        ptTekstu, kTekst);
                }
            }
            // The legend on the first page.
            if (nr == 0 && !legenda.isEmpty() && plan.Stopka > 0) {
                double x = m;
                const double y = plan.WysokoscStrony - m - 2.5;
                // Each entry is a 5 x 3 mm swatch, its text 6.5 mm from the swatch's left edge,
                // then a 6 mm gap. A 20 mm text therefore moves the next entry by 32.5 mm.
                for (const TPozycjaLegendy& poz : legenda) {
                    const QColor t = Kolor(poz.Tlo, o, false), k = Kolor(poz.Ramka, o, true);
                    r.Prostokat(x, y - 3, 5, 3, &t, &k, poz.Gruba ? 0.7 : 0.2);
                    x += 6.5;
                    r.Tekst(x, y, poz.Tekst, *kroje_.at(0), 8, kPodtytul);
                    x += miara.Szerokosc(poz.Tekst, 8) + 6;
                }
            }
            // Footer and glue marks when there are several pages.
            if (o.StopkaArkusza && stron >= 2) {
                r.Tekst(m, plan.WysokoscStrony - m / 2, Formatuj(rsStopka, {nr + 1, stron, e.Kolumna + 1, e.Rzad + 1}),
                    *kroje_.at(0), 8, kPodtytul);
                if (e.Kolumna < plan.Kolumny - 1) {
                    // The tick in the top margin shows where the next column's window begins. With
                    // a 190 mm area, a 44 mm overlap and a 10 mm margin it stands at 156 mm. The
                    // last column has no neighbour and gets none; rows are marked the same way in
                    // the left margin.
                    const double x = (plan.ObszarSzer - plan.ZakladkaX) * s + m;
                    r.Linia(x, m / 2, x, m, kPodtytul, 0.2);
                }
                if (e.Rzad < plan.Rzedy - 1) {
                    const double y = (plan.ObszarWys - plan.ZakladkaY) * s + m + plan.PasTytulu;
                    r.Linia(m / 2, y, m, y, kPodtytul, 0.2);
                }
            }
        }
        // Ending the painter completes the document, so this must succeed before the buffer is
        // read.
        if (!p.end())
            throw blad();
    }
    QByteArray tresc = bufor.buffer();
    // A failed patch matters only when the page was shrunk, as it would open too small without its
    // unit. An ordinary page is written as Qt produced it.
    if (!PoprawPdf(tresc, jednostka) && jednostka > 1)
        throw zaDuzy();
    // A short write, a failed flush or a failed commit are all reported; commit is the step that
    // replaces the target.
    if (f.write(tresc) != tresc.size() || !f.flush() || !f.commit())
        throw blad();
    return stron;
}

// Runs the whole chain from the database to the file. The order is fixed, since the layout reads
// the built model and the writer reads both. The description is optional and is set only after the
// file has been written.
int32_t ZapiszPdfDiagramu(TKroDb& db, const TOpcjeDiagramu& opcje, const TOpcjeUkladu& uklad,
    const TStanGalezi* zwiniete, const TOpcjeDiagramuPdf& opcjePdf, const QString& plik, QString* opis)
{
    TKroDiagram model(&db);
    model.Zbuduj(opcje);
    TKroDiagramLayout l(&model);
    l.Oblicz(uklad, zwiniete);
    TKroDiagramPdf pdf(&model, &l);
    const int32_t stron = pdf.Zapisz(plik, opcjePdf);
    if (opis)
        *opis = pdf.OpisWyniku(opcjePdf);
    return stron;
}
