// Text measurement of the family diagram in millimetres: the width of a
// string and the height of a text line at a point size, from the metrics
// of one TrueType font found once (arial, calibri, segoeui, DejaVuSans, in
// the program's fonts folder and then the system font folders). Without
// any of them widths are estimated from the number of characters. Qt Gui
// (a QGuiApplication) is needed to read the font.
#pragma once

#include <QHash>
#include <QRawFont>
#include <QString>
#include <QStringList>

class TMiaraPisma {
public:
    // The folders searched for the candidate files; empty: the program's
    // fonts folder and the system font folders.
    explicit TMiaraPisma(const QStringList& katalogi = QStringList());

    double Szerokosc(const QString& tekst, double pt);
    static double WysokoscWiersza(double pt);
    QString KrojPisma();
    void ListaKrojow(QStringList& cel);
    QString PlikKroju(const QString& rodzina);

    QStringList Katalogi;
    QString Plik; // full path of the chosen font file, empty when none
    bool Gotowa = false;

private:
    void Przygotuj();
    QRawFont czcionka_;
    QHash<char16_t, double> szerokosci_; // advance per UTF-16 unit, in em
};

// Folders searched by default.
QStringList DomyslneKatalogiCzcionek();
