// The tree outputs: the palette of a tree or a fan chart with the six
// built-in palettes, and the options of one tree output.
#pragma once

#include <QString>

#include <cstdint>

// Nine "#rrggbb" colours of a tree page, a tree PDF or a fan chart.
struct TPaletaDrzewa {
    QString Tlo;
    QString Tytul;
    QString Podtytul;
    QString Tekst;
    QString Linie;
    QString PrzyciskTlo;
    QString PrzyciskRamka;
    QString PrzyciskTekst;
    QString PrzyciskNajazd;
};

// 6: the dialogs list the palettes 0 to LiczbaPaletDrzewa() - 1.
int32_t LiczbaPaletDrzewa();
// The translated name of a built-in palette; empty for any other index.
QString NazwaPaletyDrzewa(int32_t indeks);
// A copy of a built-in palette; palette 0 for an index outside 0..5.
TPaletaDrzewa WbudowanaPaletaDrzewa(int32_t indeks);

struct TOpcjeDrzewa {
    QString Tytul;
    QString Podtytul;
    bool Utajnij = false;
    bool UtajnijGlowna = false;
    bool NazwiskoRodowe = false;
    TPaletaDrzewa Kolory = WbudowanaPaletaDrzewa(0);
};

TOpcjeDrzewa DomyslneOpcjeDrzewa();
