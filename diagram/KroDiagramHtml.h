// The family diagram as one self-contained HTML page: a header with title,
// subtitle and legend, a toolbar, the laid-out drawing as inline SVG in
// millimetres, a data script with the family graph and a viewer script of
// our own that zooms, pans and folds branches in the browser. The page
// refers to no other file and needs no network.
#pragma once

#include "core/KroBlad.h"
#include "diagram/KroDiagram.h"
#include "diagram/KroDiagramLayout.h"
#include "diagram/KroDiagramPalety.h"

#include <QByteArray>
#include <QString>

#include <cstdint>

class TKroDb;

KRO_WYJATEK(EKroDiagramHtml, EKro);

class TKroDiagramHtml {
public:
    // EKroDiagramHtml when the model or the layout is missing.
    TKroDiagramHtml(TKroDiagram* model, TKroDiagramLayout* uklad);
    virtual ~TKroDiagramHtml();
    TKroDiagramHtml(const TKroDiagramHtml&) = delete;
    TKroDiagramHtml& operator=(const TKroDiagramHtml&) = delete;

    // "Pełny diagram", the proband's first frame line, or "Diagram" (also
    // for a proband hidden as living, whose name must not show).
    QString DomyslnyTytul() const;
    // "Diagram Osoby - osób: 12"; needs the layout.
    QString DomyslnyPodtytul() const;
    // "jan_kowalczyk_diagram.html" from the default title.
    QString DomyslnaNazwaPliku() const;
    // The page as text (lines ended by CR LF) for the options, corrected as
    // Zapisz corrects them; EKroDiagramHtml for a layout without frames.
    QString Strona(const TOpcjeHtml& opcje);
    // Writes the page (UTF-8, no byte-order mark), making the missing
    // folders; the number of frames. The file is replaced only when the
    // whole page was written.
    int32_t Zapisz(const QString& plik, const TOpcjeHtml& opcje);

    QString SkryptDanych() const;
    QString SkryptPrzegladarki() const;

    // "&", "<", ">" and the double quote as entities; apostrophes stay.
    static QString TekstHtml(const QString& s);

    TKroDiagram* Model;
    TKroDiagramLayout* Uklad;
    TOpcjeHtml Opcje; // of the last page, corrected
    QByteArray Strumien; // the last page written

private:
    QString Glowa(const TPaletaDiagramu& k) const;
    QString Pasek() const;
    QString Rysunek(const TPaletaDiagramu& k) const;
};

// The size with at most one decimal and "pt"; the default for 0 or less.
QString RozmiarPisma(double pt, double domyslny);
// " font-family: "Name", "Segoe UI", Arial, sans-serif;" with the name
// stripped of quotes, semicolons, angle brackets, backslash and braces;
// empty when nothing is left.
QString KrojCss(const QString& nazwa);
// Every colour of the palette as "#rrggbb" (lower case); one that is not
// takes the colour of the built-in palette 0.
TPaletaDiagramu PewnaPaleta(const TPaletaDiagramu& paleta);

// The diagram page in one call: builds the model with the options, lays
// it out with the folded branches (may be null) and writes the page;
// the number of persons shown. Errors of every step pass on.
int32_t ZapiszStroneDiagramu(TKroDb& db, const TOpcjeDiagramu& opcje, const TOpcjeUkladu& uklad,
    const TStanGalezi* zwiniete, const TOpcjeHtml& opcjeHtml, const QString& plik);
