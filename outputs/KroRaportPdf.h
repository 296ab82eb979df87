// Reports made of typed rows (a title, a subtitle, headings, detail lines,
// item lines, body lines, blank lines, small print) and their two written
// forms: plain text for a preview or a text file, and an A4 PDF in one
// TrueType font, embedded as a subset, with page numbers. The research plan
// report and the biography print through it. Needs a QGuiApplication for the
// PDF.
//
// Writes: only the PDF file, through a save file (a failed write leaves the
// old file as it was). Refusals and write errors are EKroRaportPdf.
#pragma once

#include "core/KroBlad.h"

#include <QString>
#include <QVector>

KRO_WYJATEK(EKroRaportPdf, EKro);

// One row and its kind:
// 0 title, 1 subtitle, 2 heading of a group, 3 detail of the group, 4 item
// line, 5 body of an item, 6 blank line, 7 small print. Rows of another kind
// are skipped by both renderings.
struct TWierszRaportu {
    qint32 Rodzaj = 0;
    QString Tekst; // one line; empty for a blank line
};
using TWierszeRaportu = QVector<TWierszRaportu>;

void DodajWiersz(TWierszeRaportu& wiersze, int rodzaj, const QString& tekst);
// The text as rows of the kind, word-wrapped at the width counted in UTF-8
// bytes: lines that are blank are dropped, words are separated by single
// blanks, a word longer than the width stands alone on its row. A blank text
// adds nothing.
void DodajZawiniete(TWierszeRaportu& wiersze, int rodzaj, const QString& tekst, int szerokosc);
// The plain-text form: each row gives its lines (a title underlined with "=",
// a heading between two rules of "-", indents by kind), each line followed by
// CR LF.
QString RaportJakoTekst(const TWierszeRaportu& wiersze);

// The TrueType file for report PDFs: the first of DejaVuSans.ttf, arial.ttf,
// calibri.ttf, verdana.ttf, segoeui.ttf, tahoma.ttf found in the program's
// "fonts" folder, else in the system's font folders (folder by folder, each
// with its subfolders). False with both outputs empty when none is found.
bool ZnajdzCzcionkeTtf(QString& katalog, QString& plik);

// "Plan poszukiwań genealogicznych": the title of a report PDF given none.
QString DomyslnyTytulRaportu();

// Writes the rows as an A4 PDF with the document title (blank: the default
// title) and returns the path. A row wider than the printable width goes on
// over more lines. Refused without a TrueType font; nothing is written then.
QString ZapiszRaportPdf(const TWierszeRaportu& wiersze, const QString& sciezka, const QString& tytul);
