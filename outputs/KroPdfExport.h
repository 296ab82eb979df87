// The tree PDF: the rows of an ancestor or descendant tree printed as
// indented text with connector lines on sheets of a chosen paper size. A
// tree taller than a page runs over several pages; a tree wider than the
// page is shrunk to its width (down to 4 pt) or split into parts, columns of
// sheets to glue side by side. The fonts are TrueType files embedded in the
// document. Needs a QGuiApplication.
#pragma once

#include "core/KroBlad.h"
#include "outputs/KroCzcionkiPdf.h"
#include "outputs/KroHtmlExport.h"
#include "outputs/KroKolory.h" // HexNaRgb

#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>

KRO_WYJATEK(EKroPdfExport, EKro);

enum TFormatStrony : int { fsA5 = 0, fsA4, fsA3, fsLetter, fsLegal };

// The settings of one tree PDF.
struct TOpcjePdf {
    TFormatStrony Format = fsA4;
    int32_t Ulozenie = 0; // 0 portrait, 1 landscape
    int32_t Tryb = 0; // 0 shrink a wide tree to the page width, 1 split it into parts
    double Czcionka = 9; // points asked for
    double Margines = 15; // millimetres on every side
    bool Kolory = true; // fill each sheet with the palette's background
};

// One page of the plan: its part (column of sheets) and its rows, both included.
struct TStronaPdf {
    int32_t Czesc = 0;
    int32_t Pierwszy = 0;
    int32_t Ostatni = -1;
};

// The page plan. Lengths in millimetres.
struct TUkladPdf {
    QList<TStronaPdf> Strony;
    QList<double> Szerokosci; // per row: indentation plus text width at the font used
    QList<double> Wciecia; // per row: its indentation
    double SzerokoscStrony = 0;
    double WysokoscStrony = 0;
    double Margines = 0;
    double Skala = 1; // font used / font asked for
    double Czcionka = 0; // points, a whole number
    double WysokoscWiersza = 0;
    double Wciecie = 0; // per level
    double SzerokoscMax = 0;
    double WysokoscNaglowka = 0; // the band under the top margin with the title and subtitle
    int32_t Czesci = 1;
    int32_t StronNaCzesc = 1;
    int32_t WierszyNaStronie = 1;
};

TOpcjePdf DomyslnyUkladPdf();
// "A5", "A4", "A3", "Letter", "Legal".
QString NazwaFormatuStrony(TFormatStrony format);
// Portrait width and height of the format in millimetres.
void RozmiarFormatuStrony(TFormatStrony format, double& szerokosc, double& wysokosc);

// The plan from the rows' levels and their widths at 10 pt (the steps of
// PlanujStrony without measuring).
void PlanujUklad(
    TUkladPdf& plan, const TModelDrzewa& wiersze, const QList<double>& szerokosci10, const TOpcjePdf& ustawienia);

class TKroPdfExport {
public:
    // Keeps the rows and finds the fonts (Arial, Calibri, Segoe UI, DejaVu
    // Sans) in the folders (empty: the program's fonts folder and the
    // system's); EKroPdfExport when there is none.
    explicit TKroPdfExport(const TModelDrzewa& wiersze, const QStringList& katalogiCzcionek = QStringList());
    ~TKroPdfExport();
    TKroPdfExport(const TKroPdfExport&) = delete;
    TKroPdfExport& operator=(const TKroPdfExport&) = delete;

    // The page plan for the settings; writes nothing.
    void PlanujStrony(TUkladPdf& plan, const TOpcjePdf& ustawienia);
    // Plans and writes the document, making the missing folders; the number
    // of pages. The file is replaced only when the whole document was written.
    int32_t Zapisz(const QString& plik, const TOpcjePdf& ustawienia);

    // The width in mm of a text in a style (TStylPisma) at a size in points.
    double SzerokoscTekstu(const QString& tekst, int styl, double pt) const;
    const TKrojPdf& Kroj() const { return kroj_; }

    TModelDrzewa Wiersze;
    QString Tytul;
    QString Podtytul;
    TPaletaDrzewa Paleta;

private:
    void ZmierzWiersze();

    TKrojPdf kroj_;
    std::unique_ptr<TPismoPdf> pismo_;
    QList<double> szerokosci10_; // row widths at 10 pt
    bool zmierzone_ = false;
};
