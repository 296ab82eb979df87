/*
 * Supplies the four built-in palettes and turns a diagram node into a fill colour and a diagram
 * into the legend that explains those fills. The option AnalizaBrakow switches the frame fill, the
 * text colour and the legend together: frames are then coloured by the level in Braki instead of
 * by sex. The legend walks the same nodes that KolorRamki colours, so a change to the fill rules
 * must be made in both. Nothing here keeps state between calls.
 */
#include "diagram/KroDiagramPalety.h"

#include "app/KroNapisy.h"
#include "diagram/KroDiagram.h"

#include <QSet>

namespace {

const TNapis rsPaletaPergamin("krodiagrampalety.rspaletapergamin", "Pergamin");
const TNapis rsPaletaBlekit("krodiagrampalety.rspaletablekit", "Chłodny błękit");
const TNapis rsPaletaCiemna("krodiagrampalety.rspaletaciemna", "Ciemna");
const TNapis rsPaletaCzarnoBiala("krodiagrampalety.rspaletaczarnobiala", "Czarno-biała");
const TNapis rsLegendaKompletna("krodiagrampalety.rslegendakompletna", "data i miejsce urodzenia oraz źródło");
const TNapis rsLegendaBrakMiejsca("krodiagrampalety.rslegendabrakmiejsca", "brak miejsca urodzenia albo źródła");
const TNapis rsLegendaBrakDaty("krodiagrampalety.rslegendabrakdaty", "brak daty urodzenia");
const TNapis rsLegendaNieoceniana("krodiagrampalety.rslegendanieoceniana", "osoba żyjąca - nieoceniana");
const TNapis rsLegendaMezczyzna("krodiagrampalety.rslegendamezczyzna", "mężczyzna");
const TNapis rsLegendaKobieta("krodiagrampalety.rslegendakobieta", "kobieta");
const TNapis rsLegendaNieznana("krodiagrampalety.rslegendanieznana", "płeć nieznana");
const TNapis rsLegendaProbant("krodiagrampalety.rslegendaprobant", "osoba, od której zaczyna się diagram");

// Indexed by Braki. Level 0 has no colour of its own, so the null entry must not be read:
// KolorRamki uses the table for levels 1 to 3 and takes RamkaNieznana from the palette otherwise.
const char* const kBraki[4] = {nullptr, "#cfe8c4", "#ffe39a", "#f2a7a0"};

TPaletaDiagramu Paleta(const char* const (&k)[15])
{
    TPaletaDiagramu p;
    // The pointers stand in the same order as the columns of kPalety. Moving one without the other
    // would silently swap colours, for example the third column, #3d405b in the first row, must
    // reach Tytul.
    QString* pola[15] = {&p.Tlo, &p.Pasek, &p.Tytul, &p.Podtytul, &p.Tekst, &p.Linie, &p.RamkaKresa, &p.RamkaMezczyzna,
        &p.RamkaKobieta, &p.RamkaNieznana, &p.RamkaProbant, &p.PrzyciskTlo, &p.PrzyciskTekst, &p.PrzyciskRamka,
        &p.Znak};
    for (int i = 0; i < 15; ++i)
        *pola[i] = QString::fromLatin1(k[i]);
    return p;
}

const char* const kPalety[4][15] = {
    {"#f6f4ec", "#e8e4d6", "#3d405b", "#6b705c", "#22223b", "#6b705c", "#3d405b", "#eef2f7", "#fbf0f0", "#fffdf7",
        "#9c6644", "#fffdf7", "#3d405b", "#c9c2ad", "#6b705c"},
    {"#eef3f7", "#dae4ee", "#1d3557", "#457b9d", "#1d3557", "#457b9d", "#1d3557", "#e3edf7", "#f7eef1", "#ffffff",
        "#e63946", "#ffffff", "#1d3557", "#a8c0d6", "#457b9d"},
    {"#22252a", "#2d3138", "#f2e9e4", "#c9ada7", "#f2e9e4", "#9a8c98", "#c9ada7", "#2f3640", "#3a3038", "#2d3138",
        "#e8c547", "#3a3f47", "#f2e9e4", "#585f68", "#c9ada7"},
    {"#ffffff", "#f0f0f0", "#000000", "#444444", "#000000", "#000000", "#000000", "#ffffff", "#ffffff", "#ffffff",
        "#000000", "#ffffff", "#000000", "#888888", "#000000"},
};

} // namespace

// A new palette needs this count, the bound in WbudowanaPaletaDiagramu, a row in kPalety and a
// case in NazwaPaletyDiagramu changed together.
int32_t LiczbaPaletDiagramu()
{
    return 4;
}

QString NazwaPaletyDiagramu(int32_t indeks)
{
    switch (indeks) {
    case 1:
        return rsPaletaBlekit;
    case 2:
        return rsPaletaCiemna;
    case 3:
        return rsPaletaCzarnoBiala;
    default:
        return rsPaletaPergamin;
    }
}

// An index outside 0 to 3 gives row 0, just as NazwaPaletyDiagramu names it Pergamin, so the name
// and the colours agree for a bad index such as 7.
TPaletaDiagramu WbudowanaPaletaDiagramu(int32_t indeks)
{
    return Paleta(kPalety[indeks >= 0 && indeks < 4 ? indeks : 0]);
}

TOpcjeHtml DomyslneOpcjeHtml()
{
    return TOpcjeHtml();
}

// The model must not be null and wezel must be a valid index into Wezly, which the caller checks
// first.
QString KolorRamki(const TKroDiagram* model, int32_t wezel, const TPaletaDiagramu& paleta)
{
    const TWezelDiagramu& w = model->Wezly.at(wezel);
    if (model->Opcje.AnalizaBrakow)
        return w.Braki >= 1 && w.Braki <= 3 ? QString::fromLatin1(kBraki[w.Braki]) : paleta.RamkaNieznana;
    if (w.Plec == QLatin1String("M"))
        return paleta.RamkaMezczyzna;
    if (w.Plec == QLatin1String("F"))
        return paleta.RamkaKobieta;
    return paleta.RamkaNieznana;
}

// Accepts a null model, which gets the palette's text colour.
QString KolorTekstuRamki(const TKroDiagram* model, const TPaletaDiagramu& paleta)
{
    return model && model->Opcje.AnalizaBrakow ? QStringLiteral("#1a1a1a") : paleta.Tekst;
}

TLegendaDiagramu LegendaDiagramu(const TKroDiagram* model, const TPaletaDiagramu& paleta)
{
    TLegendaDiagramu wynik;
    if (!model)
        return wynik;
    const bool analiza = model->Opcje.AnalizaBrakow;
    auto dodaj = [&wynik](const QString& t, const QString& tlo, const QString& ramka, bool gruba) {
        wynik.append({t, tlo, ramka, gruba});
    };
    if (analiza) {
        // Only levels that occur among the nodes get an entry, and the entries follow a fixed
        // order with level 0 last, whatever the order of the nodes.
        bool poziomy[4] = {false, false, false, false};
        for (const TWezelDiagramu& w : model->Wezly)
            if (w.Braki >= 0 && w.Braki <= 3)
                poziomy[w.Braki] = true;
        if (poziomy[1])
            dodaj(rsLegendaKompletna, QString::fromLatin1(kBraki[1]), paleta.RamkaKresa, false);
        if (poziomy[2])
            dodaj(rsLegendaBrakMiejsca, QString::fromLatin1(kBraki[2]), paleta.RamkaKresa, false);
        if (poziomy[3])
            dodaj(rsLegendaBrakDaty, QString::fromLatin1(kBraki[3]), paleta.RamkaKresa, false);
        if (poziomy[0])
            dodaj(rsLegendaNieoceniana, paleta.RamkaNieznana, paleta.RamkaKresa, false);
    }
    bool m = false, k = false, n = false, probant = false;
    for (const TWezelDiagramu& w : model->Wezly) {
        if (w.Plec == QLatin1String("M"))
            m = true;
        else if (w.Plec == QLatin1String("F"))
            k = true;
        else
            n = true;
        if (w.Rola == 0)
            probant = true;
    }
    // Counts the different fills among the sexes present, ignoring letter case. In the
    // black-and-white palette all three fills are #ffffff, so the set has one element and the sex
    // entries are left out, as they would explain nothing. Men #eef2f7 and women #fbf0f0 make two,
    // so both are listed.
    QSet<QString> kolory;
    if (m)
        kolory.insert(paleta.RamkaMezczyzna.toLower());
    if (k)
        kolory.insert(paleta.RamkaKobieta.toLower());
    if (n)
        kolory.insert(paleta.RamkaNieznana.toLower());
    if (kolory.size() >= 2 && !analiza) {
        if (m)
            dodaj(rsLegendaMezczyzna, paleta.RamkaMezczyzna, paleta.RamkaKresa, false);
        if (k)
            dodaj(rsLegendaKobieta, paleta.RamkaKobieta, paleta.RamkaKresa, false);
        if (n)
            dodaj(rsLegendaNieznana, paleta.RamkaNieznana, paleta.RamkaKresa, false);
    }
    // The starting person is told apart by the outline, not the fill, so this entry also appears
    // in the analysis. Its thick flag is what LegendaPdf looks for in a print without colours.
    if (probant && model->Opcje.Tryb != tdPelny)
        dodaj(rsLegendaProbant, paleta.RamkaNieznana, paleta.RamkaProbant, true);
    return wynik;
}
