/*
 * Builds a report as a list of rows, each a kind and a text, and renders it as plain text or as an
 * A4 PDF. DodajWiersz and DodajZawiniete append the rows; RaportJakoTekst and ZapiszRaportPdf each
 * walk the finished list. The kind number ties them together: it selects the case in the text
 * version and the entry of kUklady in the PDF. For the PDF, Podziel cuts a text to the printable
 * width, and TStronyRaportu carries the current height and page number from row to row.
 */
#include "outputs/KroRaportPdf.h"

#include "app/KroNapisy.h"
#include "core/KroBladZapisu.h"
#include "outputs/KroCzcionkiPdf.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QSaveFile>

#include <memory>

namespace {

const TNapis rsTytulPlanu("kroplanreport.rstytulplanu", "Plan poszukiwań genealogicznych");
const TNapis rsBrakCzcionki("kroplanreport.rsbrakczcionkiplanu",
    "Nie znaleziono czcionki TrueType potrzebnej do zapisu PDF. Wgraj plik .ttf do katalogu \"fonts\" obok "
    "programu.");
const TNapis rsStrona("kroplanreport.rsstrona", "str. %d");
const TNapis rsNieZapisano("kroplanreport.rsniezapisano", "Nie udało się zapisać pliku %s: %s");

const QString kKoniecLinii = QStringLiteral("\r\n");
const char* const kPlikiCzcionek[]
    = {"DejaVuSans.ttf", "arial.ttf", "calibri.ttf", "verdana.ttf", "segoeui.ttf", "tahoma.ttf"};

// The layout of a kind on the page, in millimetres and points.
struct TUkladWiersza {
    double Miejsce; // room needed below y before the row is written
    double Przed; // y advance before the text
    double Pt;
    double X;
    double Po; // y advance after the text
};

// Indexed by the row's kind. A kind 2 row at 260 needs 24 mm, and 284 is past the lower limit of
// 281, so it opens a new page. The writer takes the 7 mm after kind 2 as 2 before the rule and 5
// after it.
const TUkladWiersza kUklady[8] = {
    {12, 0, 16, 18, 9},
    {8, 0, 9, 18, 8},
    {24, 3, 12, 18, 7}, // and a rule 2 mm below the text
    {6, 0, 9, 22, 5},
    {10, 2, 10, 22, 5},
    {6, 0, 9, 28, 4.5},
    {0, 0, 0, 0, 4},
    {6, 0, 8, 18, 5},
};

constexpr double kPrawyBrzeg = 192; // the rule's end and the end of the printable width
constexpr double kDolnaGranica = 281;
constexpr double kGornyBrzeg = 18;
// A point is 1/72 inch, about 0.353 mm.
constexpr double kMmNaPunkt = 25.4 / 72;

int BajtyUtf8(const QString& s)
{
    return int(s.toUtf8().size());
}

// The text cut into pieces that each fit the width in millimetres, at
// blanks where it can, inside a word where a word alone is too wide.
QStringList Podziel(const TPismoPdf& pismo, const QString& tekst, double pt, double szerokosc)
{
    // A text that fits is returned untouched, with its runs of blanks; one that is cut has them
    // reduced to single blanks.
    if (pismo.Szerokosc(tekst, spZwykly, pt) <= szerokosc)
        return {tekst};
    QStringList wynik;
    QString linia;
    const auto zamknij = [&] {
        if (!linia.isEmpty())
            wynik << linia;
        linia.clear();
    };
    for (const QString& slowo : tekst.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const QString proba = linia.isEmpty() ? slowo : linia + QLatin1Char(' ') + slowo;
        if (pismo.Szerokosc(proba, spZwykly, pt) <= szerokosc) {
            linia = proba;
            continue;
        }
        zamknij();
        // A word wider than the line is cut where it reaches the edge.
        QString reszta = slowo;
        while (pismo.Szerokosc(reszta, spZwykly, pt) > szerokosc && reszta.size() > 1) {
            qsizetype n = 1;
            // Starting from one unit, the piece grows while one more still fits. At least one unit
            // is taken each time, so the loop ends even if the width is too small for a single
            // letter.
            while (n < reszta.size() && pismo.Szerokosc(reszta.left(n + 1), spZwykly, pt) <= szerokosc)
                ++n;
            // A low surrogate after the cut belongs to the character before it, so the cut moves
            // back by one.
            if (n < reszta.size() && reszta.at(n).isLowSurrogate())
                --n;
            wynik << reszta.left(std::max<qsizetype>(n, 1));
            reszta = reszta.mid(std::max<qsizetype>(n, 1));
        }
        // The tail of a cut word opens the next line, and following words may join it.
        linia = reszta;
    }
    zamknij();
    // Blanks alone leave no pieces; the caller still gets one line.
    return wynik.isEmpty() ? QStringList {QString()} : wynik;
}

class TStronyRaportu {
public:
    TStronyRaportu(QPdfWriter& pdf, QPainter& p, const TPismoPdf& pismo)
        : pdf_(pdf)
        , p_(p)
        , pismo_(pismo)
        , k_(pdf.resolution() / 25.4)
    {
    }

    void NowaStrona()
    {
        // The painter's start already opened the first page, so a page is added from the second
        // on.
        if (numer_ > 0)
            pdf_.newPage();
        ++numer_;
        y = kGornyBrzeg;
        // The page number sits at 289, below the limit for rows, so the two never meet.
        Tekst(172, 289, Formatuj(rsStrona, {numer_}), 8);
    }

    void Tekst(double x, double yy, const QString& t, double pt)
    {
        if (t.isEmpty())
            return;
        p_.setFont(pismo_.Czcionka(spZwykly, pt));
        p_.drawText(QPointF(x * k_, yy * k_), t);
    }

    void Linia(double x1, double x2, double yy)
    {
        QPen pioro(Qt::black);
        // 0.3 pt, which is 5 dots at 1200 dpi. The pen stays set and text is drawn with it too, so
        // another colour here would carry over to later rows.
        pioro.setWidthF(0.3 * kMmNaPunkt * k_);
        p_.setPen(pioro);
        p_.drawLine(QPointF(x1 * k_, yy * k_), QPointF(x2 * k_, yy * k_));
    }

    // Baseline of the next text, in millimetres from the top of the sheet; ZapiszRaportPdf moves
    // it.
    double y = kGornyBrzeg;

private:
    QPdfWriter& pdf_;
    QPainter& p_;
    const TPismoPdf& pismo_;
    // Dots per millimetre, 1200 / 25.4 = 47.24 here. It is read once, so the writer's resolution
    // must be set before this object is made.
    double k_;
    int numer_ = 0;
};

} // namespace

// The kind is not checked; both renderers pass over kinds outside 0 to 7.
void DodajWiersz(TWierszeRaportu& wiersze, int rodzaj, const QString& tekst)
{
    wiersze.append(TWierszRaportu {rodzaj, tekst});
}

// Wraps at blanks, with the width counted in UTF-8 bytes, so a letter such as ł counts as two. At
// width 10, "aaaa bbbb cc" gives "aaaa bbbb" (9) and "cc". A longer word gets a row of its own,
// uncut.
void DodajZawiniete(TWierszeRaportu& wiersze, int rodzaj, const QString& tekst, int szerokosc)
{
    if (tekst.trimmed().isEmpty())
        return;
    static const QRegularExpression kLinie(QStringLiteral("\r\n|\r|\n"));
    for (const QString& linia : tekst.split(kLinie)) {
        if (linia.trimmed().isEmpty())
            continue;
        QString biezaca;
        for (const QString& slowo : linia.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            if (!biezaca.isEmpty() && BajtyUtf8(biezaca) + 1 + BajtyUtf8(slowo) > szerokosc) {
                DodajWiersz(wiersze, rodzaj, biezaca);
                biezaca.clear();
            }
            biezaca = biezaca.isEmpty() ? slowo : biezaca + QLatin1Char(' ') + slowo;
        }
        if (!biezaca.isEmpty())
            DodajWiersz(wiersze, rodzaj, biezaca);
    }
}

QString RaportJakoTekst(const TWierszeRaportu& wiersze)
{
    const QString rownosci(60, QLatin1Char('='));
    const QString kreski(60, QLatin1Char('-'));
    QString t;
    const auto linia = [&](const QString& s) { t += s + kKoniecLinii; };
    for (const TWierszRaportu& w : wiersze) {
        switch (w.Rodzaj) {
        case 0:
            linia(w.Tekst);
            linia(rownosci);
            break;
        case 1:
        case 7:
            linia(w.Tekst);
            break;
        case 2:
            linia(kreski);
            linia(w.Tekst);
            linia(kreski);
            break;
        case 3:
            linia(QStringLiteral("   ") + w.Tekst);
            break;
        case 4:
            linia(QStringLiteral("  * ") + w.Tekst);
            break;
        case 5:
            linia(QStringLiteral("      ") + w.Tekst);
            break;
        case 6:
            linia(QString());
            break;
        default:
            break;
        }
    }
    return t;
}

bool ZnajdzCzcionkeTtf(QString& katalog, QString& plik)
{
    katalog.clear();
    plik.clear();
    // The folder order outweighs the file order: any listed font in an earlier folder wins over
    // the first-listed one in a later folder.
    for (const QString& k : IstniejaceKatalogi(KatalogiCzcionekPdf()))
        for (const char* nazwa : kPlikiCzcionek) {
            const QString sciezka = ZnajdzPlikCzcionki(QString::fromLatin1(nazwa), {k});
            if (sciezka.isEmpty())
                continue;
            const QFileInfo fi(sciezka);
            katalog = fi.absolutePath();
            plik = fi.fileName();
            return true;
        }
    return false;
}

QString DomyslnyTytulRaportu()
{
    return rsTytulPlanu;
}

QString ZapiszRaportPdf(const TWierszeRaportu& wiersze, const QString& sciezka, const QString& tytul)
{
    QString katalog, plikCzcionki;
    if (!ZnajdzCzcionkeTtf(katalog, plikCzcionki))
        throw EKroRaportPdf(rsBrakCzcionki.Tekst());
    TKrojPdf kroj;
    kroj.Nazwa = QFileInfo(plikCzcionki).completeBaseName();
    // The same file serves for the other styles, as the report is written in spZwykly throughout.
    for (QString& p : kroj.Pliki)
        p = katalog + QLatin1Char('/') + plikCzcionki;
    const TPismoPdf pismo(kroj);

    const auto blad = [&](const QString& powod) {
        return EKroRaportPdf(Formatuj(rsNieZapisano, {QDir::toNativeSeparators(sciezka), powod}));
    };
    const QString folder = QFileInfo(sciezka).absolutePath();
    if (!QDir().mkpath(folder))
        throw blad(OpisBleduSystemu(KodBleduSystemu()));
    // Writes to a temporary file that takes the target's place at commit; a throw before that
    // leaves an existing report as it was.
    QSaveFile f(sciezka);
    if (!f.open(QIODevice::WriteOnly))
        throw blad(OpisBleduZapisu(f, KodBleduSystemu()));
    {
        // The block destroys the painter and the writer before the flush and commit below, when
        // the document must be complete.
        QPdfWriter pdf(&f);
        pdf.setTitle(tytul.trimmed().isEmpty() ? rsTytulPlanu.Tekst() : tytul);
        pdf.setCreator(QStringLiteral("Kronikarium"));
        pdf.setResolution(1200);
        // With no margins, coordinates count from the edge of the paper.
        pdf.setPageLayout(QPageLayout(
            QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter));
        QPainter p;
        if (!p.begin(&pdf))
            throw blad(OpisBleduZapisu(f, KodBleduSystemu()));
        TStronyRaportu strony(pdf, p, pismo);
        strony.NowaStrona();
        for (const TWierszRaportu& w : wiersze) {
            // Also keeps the index into kUklady in range.
            if (w.Rodzaj < 0 || w.Rodzaj > 7)
                continue;
            const TUkladWiersza& u = kUklady[w.Rodzaj];
            if (w.Rodzaj == 6) {
                strony.y += u.Po;
                continue;
            }
            const QString przedrostek = w.Rodzaj == 4 ? QStringLiteral("- ") : QString();
            // Later lines of a kind 4 row are indented by the width of the dash, so they align
            // with the first line's text.
            const double wciecie = pismo.Szerokosc(przedrostek, spZwykly, u.Pt);
            const QStringList czesci = Podziel(pismo, w.Tekst, u.Pt, kPrawyBrzeg - u.X - wciecie);
            // The lines of one row are kept together on a page where they fit.
            const double krok = u.Pt * kMmNaPunkt * 1.25;
            // At 9 pt a further line takes 3.97 mm, so a kind 3 row of three lines at 270 needs
            // 270 + 6 + 7.94 = 283.94 and moves to a new page.
            if (strony.y + u.Miejsce + (czesci.size() - 1) * krok > kDolnaGranica)
                strony.NowaStrona();
            strony.y += u.Przed;
            for (qsizetype i = 0; i < czesci.size(); ++i) {
                if (i > 0) {
                    strony.y += krok;
                    // A row too long for what is left even of a fresh page breaks between its
                    // lines.
                    if (strony.y > kDolnaGranica)
                        strony.NowaStrona();
                }
                if (i == 0 && !przedrostek.isEmpty())
                    strony.Tekst(u.X, strony.y, przedrostek + czesci.at(i), u.Pt);
                else
                    strony.Tekst(u.X + wciecie, strony.y, czesci.at(i), u.Pt);
            }
            if (w.Rodzaj == 2) {
                strony.y += 2;
                strony.Linia(u.X, kPrawyBrzeg, strony.y);
                strony.y += 5;
            } else {
                strony.y += u.Po;
            }
        }
        if (!p.end())
            throw blad(OpisBleduZapisu(f, KodBleduSystemu()));
    }
    // Flushed before the commit, which may miss a buffered tail lost to a full disk.
    if (!f.flush() || !f.commit())
        throw blad(OpisBleduZapisu(f, KodBleduSystemu()));
    return sciezka;
}
