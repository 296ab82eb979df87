// The colours of the family diagram: the fifteen-colour palette with its
// four built-in variants, the HTML page options, and the rules shared by
// every output for the fill of a frame, the colour of frame text and the
// legend that explains the fills.
#pragma once

#include <QList>
#include <QString>

#include <cstdint>

class TKroDiagram;

struct TPaletaDiagramu {
    QString Tlo;
    QString Pasek;
    QString Tytul;
    QString Podtytul;
    QString Tekst;
    QString Linie;
    QString RamkaKresa;
    QString RamkaMezczyzna;
    QString RamkaKobieta;
    QString RamkaNieznana;
    QString RamkaProbant;
    QString PrzyciskTlo;
    QString PrzyciskTekst;
    QString PrzyciskRamka;
    QString Znak;
};

struct TOpcjeHtml;
TPaletaDiagramu WbudowanaPaletaDiagramu(int32_t indeks);

struct TOpcjeHtml {
    QString Tytul;
    QString Podtytul;
    QString TytulKroj;
    double TytulPt = 16;
    QString PodtytulKroj;
    double PodtytulPt = 10;
    TPaletaDiagramu Kolory = WbudowanaPaletaDiagramu(0);
    bool Interaktywna = true;
    double ZaokraglenieMm = 1.2;
    double GruboscKreskiMm = 0.35;
    QString Jezyk;
};

struct TPozycjaLegendy {
    QString Tekst;
    QString Tlo;
    QString Ramka;
    bool Gruba = false;
};
using TLegendaDiagramu = QList<TPozycjaLegendy>;

int32_t LiczbaPaletDiagramu();
QString NazwaPaletyDiagramu(int32_t indeks);
TOpcjeHtml DomyslneOpcjeHtml();
QString KolorRamki(const TKroDiagram* model, int32_t wezel, const TPaletaDiagramu& paleta);
QString KolorTekstuRamki(const TKroDiagram* model, const TPaletaDiagramu& paleta);
TLegendaDiagramu LegendaDiagramu(const TKroDiagram* model, const TPaletaDiagramu& paleta);
