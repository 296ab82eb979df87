#include "outputs/KroHtmlExport.h"

#include "app/KroNapisy.h"

namespace {

const TNapis rsPaletaOliwkowa("krohtmlexport.rspaletaoliwkowa", "Oliwkowa (jak drzewa na stronie)");
const TNapis rsPaletaPergamin("krohtmlexport.rspaletapergamin", "Pergamin");
const TNapis rsPaletaBlekit("krohtmlexport.rspaletablekit", "Chłodny błękit");
const TNapis rsPaletaZielen("krohtmlexport.rspaletazielen", "Zieleń butelkowa");
const TNapis rsPaletaCiemna("krohtmlexport.rspaletaciemna", "Ciemna");
const TNapis rsPaletaDoDruku("krohtmlexport.rspaletadodruku", "Czarno-biała (do druku)");

const char* const kPalety[6][9] = {
    {"#eff2d9", "#97946b", "#6b6b45", "#000000", "#97946b", "#fcffe7", "#747246", "#464529", "#97946b"},
    {"#f5efe1", "#8a7350", "#6f5b3e", "#2b2119", "#b9a582", "#fffaf0", "#8a7350", "#574530", "#b9a582"},
    {"#eaf0f6", "#4a6d8c", "#456079", "#10202c", "#9db8cd", "#f7fbff", "#4a6d8c", "#2b4459", "#7fa2bf"},
    {"#edf3ec", "#4a6b52", "#43604a", "#101c13", "#9dbaa4", "#f6fbf6", "#4a6b52", "#2c4433", "#84a88d"},
    {"#22262c", "#d3c9a7", "#aaa48d", "#e8e6df", "#565d67", "#2f353d", "#767d88", "#e8e6df", "#454c56"},
    {"#ffffff", "#333333", "#555555", "#000000", "#999999", "#f2f2f2", "#777777", "#333333", "#dddddd"},
};

} // namespace

int32_t LiczbaPaletDrzewa()
{
    return 6;
}

QString NazwaPaletyDrzewa(int32_t indeks)
{
    switch (indeks) {
    case 0:
        return rsPaletaOliwkowa;
    case 1:
        return rsPaletaPergamin;
    case 2:
        return rsPaletaBlekit;
    case 3:
        return rsPaletaZielen;
    case 4:
        return rsPaletaCiemna;
    case 5:
        return rsPaletaDoDruku;
    default:
        return QString();
    }
}

TPaletaDrzewa WbudowanaPaletaDrzewa(int32_t indeks)
{
    const char* const(&k)[9] = kPalety[indeks >= 0 && indeks < 6 ? indeks : 0];
    TPaletaDrzewa p;
    QString* pola[9] = {&p.Tlo, &p.Tytul, &p.Podtytul, &p.Tekst, &p.Linie, &p.PrzyciskTlo, &p.PrzyciskRamka,
        &p.PrzyciskTekst, &p.PrzyciskNajazd};
    for (int i = 0; i < 9; ++i)
        *pola[i] = QString::fromLatin1(k[i]);
    return p;
}

TOpcjeDrzewa DomyslneOpcjeDrzewa()
{
    return TOpcjeDrzewa();
}
