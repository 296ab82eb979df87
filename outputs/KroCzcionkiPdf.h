// TrueType fonts for the PDF writers (trees, fan charts, reports): where
// the font files are looked for, which family of a list is taken, and the
// fonts that QPainter draws on a QPdfWriter with, so that the file's glyphs
// are embedded. The folders are the program's "fonts" folder first, then the
// system font folders. Needs a QGuiApplication.
#pragma once

#include <QFont>
#include <QList>
#include <QString>
#include <QStringList>

// The four styles of a family, in this order.
enum TStylPisma : int { spZwykly = 0, spGruby = 1, spPochyly = 2, spGrubyPochyly = 3 };

// One family as four file names (regular, bold, italic, bold italic).
struct TPlikiKroju {
    QString Pliki[4];
};

// The folders searched for font files, in order: the program's "fonts"
// folder, the folders of QStandardPaths::FontsLocation, /usr/share/fonts.
QStringList KatalogiCzcionekPdf();
// The folders of the list that exist.
QStringList IstniejaceKatalogi(const QStringList& katalogi);
// The full path of the file of that name (compared without regard to case)
// in the first folder of the list that holds it, subfolders included; empty
// when no folder does.
QString ZnajdzPlikCzcionki(const QString& nazwaPliku, const QStringList& katalogi);

// Arial, Calibri, Segoe UI, DejaVu Sans: the families the tree and fan PDFs
// try, in this order.
QList<TPlikiKroju> ZnaneKrojePdf();

// A family found on disk.
struct TKrojPdf {
    QString Nazwa; // the regular file's name without its extension (arial, DejaVuSans)
    QString Pliki[4]; // full paths; a style without its own file takes the regular one
    bool Znaleziony() const { return !Pliki[spZwykly].isEmpty(); }
};

// The first family of the list whose regular file is found in the folders
// (empty list: KatalogiCzcionekPdf). Each other style takes its own file
// from the regular file's folder, else from the folders, else the regular
// file. Not found: an empty record.
TKrojPdf ZnajdzKrojPdf(const QList<TPlikiKroju>& kandydaci, const QStringList& katalogi = QStringList());

// The four styles of a family made ready for drawing into a PDF: each file
// is added once per process to the application's fonts, and the QFont of a
// style picks exactly that face. Widths are measured from the same faces,
// so what is measured is what is drawn.
class TPismoPdf {
public:
    explicit TPismoPdf(const TKrojPdf& kroj);

    // The style's file could be read.
    bool Wczytany(int styl) const;
    // The font that draws the style at the size in points; a style whose file
    // could not be read draws with the regular face, or the default font.
    QFont Czcionka(int styl, double pt) const;
    // The advance width in millimetres of the text in the style at the size;
    // 0 for an empty text. An unreadable style is estimated as half the size
    // per UTF-16 code unit.
    double Szerokosc(const QString& tekst, int styl, double pt) const;

    const TKrojPdf& Kroj() const { return kroj_; }

private:
    struct TStyl {
        bool Wczytany = false;
        QString Rodzina;
        bool Gruby = false;
        bool Pochyly = false;
        QFont Miara; // the face at a large pixel size, without hinting
    };
    TKrojPdf kroj_;
    TStyl style_[4];
};
