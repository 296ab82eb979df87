// Writes the skins the program ships (data/skins/*.kskin): each archive
// holds skorka.txt from the program's own writer and miniatura.png painted
// by the preview painter. Run it again after changing a skin here:
//   kro_skorki_programu data/skins
#include "outputs/KroSkinPreview.h"
#include "outputs/KroSkins.h"

#include <QBuffer>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <cstdio>

namespace {

// The parameter is a reference to an array of nine, so an array of another size does not compile.
TPaletaDrzewa Paleta(const char* const (&k)[9])
{
    TPaletaDrzewa p;
    // Colours are matched by position alone: k[0] goes to Tlo and k[8] to PrzyciskNajazd. In
    // jesien, "#c98b55" at index 4 becomes Linie. Reordering these pointers would change the
    // colours of all four palettes in main.
    QString* pola[9] = {&p.Tlo, &p.Tytul, &p.Podtytul, &p.Tekst, &p.Linie, &p.PrzyciskTlo, &p.PrzyciskRamka,
        &p.PrzyciskTekst, &p.PrzyciskNajazd};
    for (int i = 0; i < 9; ++i)
        *pola[i] = QString::fromLatin1(k[i]);
    return p;
}

// Starts from the default skin of the kind, so main sets only what differs. The texts contain
// Polish letters and are read as UTF-8.
TSkorka Skorka(TRodzajSkorki rodzaj, const char* nazwa, const char* opis)
{
    TSkorka s = SkorkaDomyslna(rodzaj);
    s.Wbudowana = false;
    s.Nazwa = QString::fromUtf8(nazwa);
    s.Opis = QString::fromUtf8(opis);
    s.Autor = QStringLiteral("Kronikarium");
    s.Wersja = QStringLiteral("1.0");
    s.Licencja = QStringLiteral("CC0 1.0");
    return s;
}

QByteArray Miniatura(const TSkorka& s)
{
    const QSize rozmiar = s.Rodzaj == rsDiagram ? QSize(628, 160) : QSize(408, 200);
    QImage obraz(rozmiar, QImage::Format_RGB32);
    // A new QImage has undefined pixels, so it is filled before the painter adds to it.
    obraz.fill(Qt::white);
    QPainter p(&obraz);
    if (s.Rodzaj == rsDiagram)
        RysujProbkeDiagramu(p, obraz.rect(), s.KoloryDiagramu);
    else if (s.Rodzaj == rsDrzewo)
        RysujProbkeDrzewa(p, obraz.rect(), s.KoloryDrzewa);
    else
        RysujProbkeWachlarza(p, obraz.rect(), s.KoloryDrzewa);
    // Painting has to be finished before the image is encoded.
    p.end();
    QByteArray png;
    QBuffer b(&png);
    b.open(QIODevice::WriteOnly);
    obraz.save(&b, "PNG");
    return png;
}

} // namespace

// Gives 0 when all skins were written, 1 when at least one failed and 2 for a wrong call.
int main(int argc, char** argv)
{
    // Created before the arguments are counted, because Qt removes its own options, such as
    // -platform, from argc. Drawing text needs this object as well.
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: kro_skorki_programu FOLDER\n");
        return 2;
    }
    const QDir cel(QString::fromLocal8Bit(argv[1]));

    QList<QPair<QString, TSkorka>> skorki;

    TSkorka d1 = Skorka(
        rsDiagram, "Błękit archiwum", "Chłodne błękity na jasnym tle, pismo 10 pt i szersze ramki na długie nazwiska.");
    d1.KoloryDiagramu = WbudowanaPaletaDiagramu(1);
    d1.CzcionkaPt = 10;
    d1.SzerokoscRamkiMm = 45;
    skorki.append({QStringLiteral("blekit_archiwum.kskin"), d1});

    TSkorka d2
        = Skorka(rsDiagram, "Szkic ołówkiem", "Czerń i szarości do wydruku: ostre narożniki ramek i cienkie kreski.");
    d2.KoloryDiagramu = WbudowanaPaletaDiagramu(3);
    d2.ZaokraglenieMm = 0;
    d2.GruboscKreskiMm = 0.25;
    skorki.append({QStringLiteral("szkic_olowkiem.kskin"), d2});

    const char* const jesien[9]
        = {"#fbf3e4", "#8c3b12", "#a0522d", "#3b2414", "#c98b55", "#fff8ee", "#a0522d", "#5a2e12", "#f1d3b0"};
    const char* const morze[9]
        = {"#eef6f7", "#1f5f73", "#3d7d8f", "#0f2a33", "#87b6c2", "#f8fdfe", "#3d7d8f", "#174756", "#cfe6ec"};
    // Same as jesien except for Linie, PrzyciskTlo and PrzyciskNajazd, which are darker here. Fan
    // skins keep their colours in KoloryDrzewa, like tree skins.
    const char* const jesiennyWachlarz[9]
        = {"#fbf3e4", "#8c3b12", "#a0522d", "#3b2414", "#a0522d", "#f6d9b8", "#a0522d", "#5a2e12", "#e9b98a"};
    const char* const granat[9]
        = {"#1d2433", "#e6c77a", "#b8a774", "#f0ead8", "#6b7a99", "#2e3a52", "#6b7a99", "#f0ead8", "#4a5a7c"};

    TSkorka t1 = Skorka(rsDrzewo, "Jesień", "Rdzawe i brązowe barwy na kremowym tle.");
    t1.KoloryDrzewa = Paleta(jesien);
    skorki.append({QStringLiteral("jesien_drzewo.kskin"), t1});
    TSkorka t2 = Skorka(rsDrzewo, "Morska bryza", "Morskie błękity, spokojne do czytania na ekranie.");
    t2.KoloryDrzewa = Paleta(morze);
    skorki.append({QStringLiteral("morska_bryza.kskin"), t2});

    TSkorka w1 = Skorka(rsWachlarz, "Jesienny wachlarz", "Ciepłe barwy jesieni, napisy wygięte wzdłuż łuku.");
    w1.KoloryDrzewa = Paleta(jesiennyWachlarz);
    // Only this fan sets PoLuku; the next one keeps the value of the default skin.
    w1.PoLuku = true;
    skorki.append({QStringLiteral("jesienny_wachlarz.kskin"), w1});
    TSkorka w2 = Skorka(rsWachlarz, "Nocny granat", "Jasne napisy na granatowych polach, napisy w poziomie.");
    w2.KoloryDrzewa = Paleta(granat);
    skorki.append({QStringLiteral("nocny_granat.kskin"), w2});

    int wynik = 0;
    for (const auto& [plik, s] : skorki) {
        // A failed file is reported and the loop goes on, so one bad write does not hold back the
        // other skins.
        if (!ZapiszSkorke(cel.filePath(plik), s, Miniatura(s))) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(cel.filePath(plik)));
            wynik = 1;
        }
    }
    return wynik;
}
