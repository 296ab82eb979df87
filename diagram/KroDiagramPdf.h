// The family diagram as a PDF: one sheet of the drawing's own size (for a
// large-format printer), A4 or A3 pages that overlap to be glued together,
// or the whole drawing reduced to one page. The plan says which window of
// the drawing goes on which page at what scale; the writer draws each page
// with the diagram's TrueType font embedded. Needs a QGuiApplication.
#pragma once

#include "core/KroBlad.h"
#include "diagram/KroDiagram.h"
#include "diagram/KroDiagramLayout.h"
#include "diagram/KroDiagramPalety.h"

#include <QList>
#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

class TKroDb;
class TPismoPdf;

KRO_WYJATEK(EKroDiagramPdf, EKro);

struct TOpcjeDiagramuPdf {
    QString Tytul; // blank: no title and no title band
    QString Podtytul; // printed only with a title
    QString TytulKroj;
    double TytulPt = 16;
    QString PodtytulKroj;
    double PodtytulPt = 10;
    TPaletaDiagramu Kolory = WbudowanaPaletaDiagramu(0);
    int32_t TrybArkuszy = 1; // 0 one sheet of the drawing's size, 1 glued pages, 2 reduced to one page
    int32_t Format = 0; // 1 A3, anything else A4
    bool Poziomo = true;
    double MarginesMm = 10;
    bool Kolorowy = true;
    bool StopkaArkusza = true;
    double GruboscKreskiMm = 0.35;
    double ZaokraglenieMm = 1.2;
};

struct TArkuszPdf {
    int32_t Kolumna = 0;
    int32_t Rzad = 0;
    double X = 0; // top-left corner of the page's window, in drawing millimetres
    double Y = 0;
};
using TArkuszePdf = QList<TArkuszPdf>;

struct TUkladArkuszy {
    TArkuszePdf Arkusze; // row by row, each row left to right
    double SzerokoscStrony = 0;
    double WysokoscStrony = 0;
    double MarginesStrony = 0;
    double PasTytulu = 0;
    double Stopka = 0;
    double Skala = 1; // page millimetres per drawing millimetre
    double ObszarSzer = 0;
    double ObszarWys = 0;
    double ZakladkaX = 0;
    double ZakladkaY = 0;
    int32_t Kolumny = 1;
    int32_t Rzedy = 1;
    bool Czytelne = true; // frame text stays at 5 pt or more
};

// The largest page side in PDF units (200 inches, about 5.08 m); a larger
// sheet needs a user unit.
inline constexpr double kNajwiekszaStronaPdfPt = 14400;

TOpcjeDiagramuPdf DomyslneOpcjeDiagramuPdf();
void RozmiarPapieru(int32_t format, bool poziomo, double& szerokosc, double& wysokosc);
QString NazwaPapieru(int32_t format);
double PtNaMm(double pt);
double DodatniaLub(double wartosc, double domyslna);
// Distances from the top margin of the title and subtitle baselines, and the band's height.
void PasTytulu(const TOpcjeDiagramuPdf& opcje, double& liniaTytulu, double& liniaPodtytulu, double& pas);

class TKroDiagramPdf {
public:
    TKroDiagramPdf(TKroDiagram* model, TKroDiagramLayout* uklad);
    ~TKroDiagramPdf();
    TKroDiagramPdf(const TKroDiagramPdf&) = delete;
    TKroDiagramPdf& operator=(const TKroDiagramPdf&) = delete;

    // The legend items printed; without colour only the proband's item.
    TLegendaDiagramu LegendaPdf(const TOpcjeDiagramuPdf& opcje) const;
    TUkladArkuszy PlanArkuszy(const TOpcjeDiagramuPdf& opcje) const;
    // One sentence on what Zapisz will produce.
    QString OpisWyniku(const TOpcjeDiagramuPdf& opcje) const;
    // "kowalczyk_diagram.pdf" from the root's surname; "diagram_diagram.pdf"
    // when the root is hidden as living or has no surname.
    QString DomyslnaNazwaPliku() const;
    // Writes the document (the file replaced only when it was written
    // whole, missing folders made); the number of pages. A sheet beyond the
    // PDF page limit is written smaller with a user unit that viewers
    // enlarge it by. EKroDiagramPdf, with nothing written, when there is no
    // font file.
    int32_t Zapisz(const QString& plik, const TOpcjeDiagramuPdf& opcje);

    TKroDiagram* Model;
    TKroDiagramLayout* Uklad;
    int32_t KrojTekstu = 0;
    int32_t KrojTytulu = 0;
    int32_t KrojPodtytulu = 0;

private:
    int32_t DodajKroj(const QString& rodzina, int32_t zastepczy);
    std::vector<std::unique_ptr<TPismoPdf>> kroje_;
    QString plikTekstu_;
};

// The diagram PDF in one call: builds the model, lays it out with the
// folded branches (may be null) and writes the document; the number of
// pages, and in opis (when given) OpisWyniku. Errors of every step pass on.
int32_t ZapiszPdfDiagramu(TKroDb& db, const TOpcjeDiagramu& opcje, const TOpcjeUkladu& uklad,
    const TStanGalezi* zwiniete, const TOpcjeDiagramuPdf& opcjePdf, const QString& plik, QString* opis = nullptr);
