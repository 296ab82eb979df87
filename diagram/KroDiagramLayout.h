// The layout engine of the family diagram: a built model (TKroDiagram)
// turned into geometry on one sheet in millimetres: a frame with its
// wrapped text for every visible person, orthogonal connectors on tracks
// between the generation rows, and the sheet size. One call, Oblicz, runs
// the stages in order; each leaves its results in the fields below for the
// next one. Also the layout options, the collapsed-branches state and the
// length text of the messages.
#pragma once

#include "core/KroBlad.h"
#include "diagram/KroDiagram.h"
#include "diagram/KroMiaraPisma.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>

KRO_WYJATEK(EKroDiagramLayout, EKro);

struct TOpcjeUkladu {
    double CzcionkaPt = 9.0;
    double SzerokoscRamki = 40.0;
    bool WierszZapasowy = true;
    double Wciecie = 2.0;
    double OdstepRodzenstwa = 8.0;
    double OdstepRodzin = 20.0;
    double KrokToru = 3.0;
    double OdstepPartnerow = 4.0;
    double OdstepPokolen = 18.0;
    double Margines = 10.0;
    double RolkaSzerokosc = 5000.0;
    double RolkaDlugosc = 50000.0;
};

TOpcjeUkladu DomyslneOpcjeUkladu();
int32_t LiczbaSzerokosciRamek();
double SzerokoscRamkiNr(int32_t indeks);
QString OpisSzerokosciRamki(int32_t indeks);
int32_t NajblizszaSzerokoscRamki(double szerokosc);
QString TekstMm(double dlugosc);

// The branches folded in the viewer: persons (by id) whose descendants
// (down list) or ancestors (up list) are hidden.
class TStanGalezi {
public:
    void Zwin(qint64 osobaId, bool wDol);
    void Rozwin(qint64 osobaId, bool wDol);
    void Przelacz(qint64 osobaId, bool wDol);
    bool CzyZwiniety(qint64 osobaId, bool wDol) const;
    void Wyczysc();
    int32_t Liczba() const;
    QString DoTekstu() const;
    void ZTekstu(const QString& tekst);

private:
    QStringList& Lista(bool wDol) { return wDol ? dol_ : gora_; }
    const QStringList& Lista(bool wDol) const { return wDol ? dol_ : gora_; }
    QStringList dol_; // sorted by text
    QStringList gora_;
};

using TFlagi = QList<bool>;

struct TRamkaUkladu {
    int32_t Wezel = -1;
    double X = 0;
    double Y = 0;
    TWierszeRamki Wiersze;
    bool MaPrzodkow = false;
    bool MaPotomkow = false;
    bool ZwinietyWGore = false;
    bool ZwinietyWDol = false;
    bool ZnakWGore = false;
    bool ZnakWDol = false;
};
using TRamkiUkladu = QList<TRamkaUkladu>;

struct TBlokUkladu {
    int32_t Pokolenie = 0;
    TIndeksy Wezly;
    double Szerokosc = 0;
    double X = 0;
    int32_t Kolejnosc = 0;
};
using TBlokiUkladu = QList<TBlokUkladu>;

struct TPunktUkladu {
    double X = 0;
    double Y = 0;
};
using TPunktyUkladu = QList<TPunktUkladu>;

struct TLiniaUkladu {
    int32_t Typ = 0; // 0 partner line, 1 descent line
    int32_t Rodzina = -1;
    int32_t Dziecko = -1;
    TPunktyUkladu Punkty;
};
using TLinieUkladu = QList<TLiniaUkladu>;

class TKroDiagramLayout {
public:
    explicit TKroDiagramLayout(TKroDiagram* model, const QStringList& katalogiCzcionek = QStringList());
    virtual ~TKroDiagramLayout();
    TKroDiagramLayout(const TKroDiagramLayout&) = delete;
    TKroDiagramLayout& operator=(const TKroDiagramLayout&) = delete;

    void Oblicz(const TOpcjeUkladu& opcje, const TStanGalezi* stan = nullptr);
    int32_t RamkaW(double x, double y) const;
    QString OpisRamki() const;
    QString OpisArkusza() const;
    bool MiesciSieNaRolce() const;
    qint64 RozmiarPdf() const;

    int32_t WierszPokolenia(int32_t pokolenie) const;
    double XWezla(int32_t wezel) const;
    double YPokolenia(int32_t pokolenie) const;
    double SrodekWezla(int32_t wezel) const;
    double YToruPary(int32_t rodzina) const;
    double YSzynyDzieci(int32_t rodzina) const;
    void ZejsciaRodziny(int32_t rodzina, double& lewe, double& prawe) const;
    bool PunktRodziny(int32_t rodzina, double& x, double& y) const;
    bool Partnerzy(int32_t a, int32_t b) const;
    double OdstepMiedzyBlokami(int32_t a, int32_t b) const;

    // Stages, in the order Oblicz runs them (public for the tests).
    int32_t ObliczWidocznosc(
        const TStanGalezi* stan, int32_t wezelZwiniety, bool wDol, TFlagi& osoby, TFlagi& rodziny) const;
    void UstalWidocznosc(const TStanGalezi* stan);
    void ObliczRamki();
    double NajszerszyNapis(const QString& tekst);
    void ZawinWiersz(TWierszeRamki& linie, const QString& tekst, double szerokosc);
    void UstalKolejnosc();
    void ZbudujBloki();
    bool RozmiescZwiazek();
    void RozmiescBloki();
    void WyrownajGrupy();
    void ZwezPrzerwy();
    void RozprowadzLinie();
    void ZbudujLinie();

    TKroDiagram* Model;
    std::unique_ptr<TMiaraPisma> Miara;
    TOpcjeUkladu Opcje;
    TFlagi Widoczny;
    TFlagi WidocznaRodzina;
    TIndeksy TorDzieci;
    TIndeksy TorowDzieci;
    TIndeksy TorPary;
    TIndeksy TorowPary;
    QList<double> ZejscieA;
    QList<double> ZejscieB;
    QList<double> Przesuniecie;
    QList<double> WysokoscPrzerwy;
    QList<double> WierszY;
    TIndeksy BlokWezla;
    TIndeksy Kolejnosc;
    QList<double> PozycjaWBloku;
    TBlokiUkladu Bloki;
    int32_t LiczbaBlokow = 0;
    QList<TIndeksy> Pokolenia;
    TRamkiUkladu Ramki;
    TLinieUkladu Linie;
    int32_t LiczbaLinii = 0;
    double SzerokoscRamkiMm = 40;
    double WysokoscRamki = 0;
    double WysokoscLinii = 0;
    double WciecieMm = 0;
    double SzerokoscBezZawijania = 0;
    int32_t LiczbaZawinietych = 0;
    QList<TWierszeRamki> Teksty;
    double SzerokoscArkusza = 297;
    double WysokoscArkusza = 210;
    QStringList Komunikaty;
    // For the tests: every push cascade of the placement walked along its
    // row rather than estimated from the row's sums (the same layout, only
    // slower), and how many cascades the last Oblicz estimated.
    bool KaskadyPrzejsciem = false;
    qint64 LiczbaOszacowanychKaskad = 0;
    // For the tests: every search of the slide to a free place done by
    // bisection rather than by stepping from the row's last answer (the
    // same layout), and how many of the last Oblicz's searches the steps
    // decided and how many went on to the bisection.
    bool PrzesuniecieBisekcja = false;
    qint64 LiczbaPrzesuniecKrokami = 0;
    qint64 LiczbaPrzesuniecDalekich = 0;
    // For the tests: every slide to a free place taken to its end rather
    // than given up once it is certain to be turned away for its distance
    // (the same layout, only slower); every slide given up also taken to
    // its end, and both checked to be turned away; how many slides the last
    // Oblicz gave up, and how many of those came out otherwise.
    bool PrzesuniecieDoKonca = false;
    bool SprawdzajPrzesuniecia = false;
    qint64 LiczbaPrzerwanychPrzesuniec = 0;
    qint64 LiczbaNiezgodnychPrzesuniec = 0;
    // For the tests: each tree's shift chosen again with the two slides
    // from the preferred place run one after the other, each bounded only
    // by what came before it, and compared; how many times in
    // the last Oblicz the left slide ended first, how many right slides
    // its cost gave up, for how many trees the gaps nearest the preferred
    // place were scored ahead with a cost, and how many shifts came out
    // otherwise.
    bool SprawdzajWybor = false;
    qint64 LiczbaPrzesuniecRazem = 0;
    qint64 LiczbaPrzesuniecZaLewym = 0;
    qint64 LiczbaPrzerwPrzedPrzesunieciem = 0;
    qint64 LiczbaNiezgodnychWyborow = 0;
    // For the tests: the gap scan without turning away whole stretches of
    // a row's positions at once (the same layout, only slower), and how many
    // positions the last Oblicz turned away that way.
    bool PozycjePojedynczo = false;
    qint64 LiczbaOdrzuconychPozycji = 0;
    // For the tests: every read of the rows' summaries of gaps checked
    // against the gaps read one by one, and how many differed.
    bool SprawdzajPrzerwy = false;
    qint64 LiczbaNiezgodnychPrzerw = 0;
    // For the tests: the exact costs of two close candidates both walked to
    // the end, the best candidate scored again when it comes back (the same
    // layout, only slower), and how many exact walks the last Oblicz gave
    // up or left out because the other one's cost already decided.
    bool KosztyDoKonca = false;
    qint64 LiczbaPrzerwanychKosztow = 0;
    // For the tests: every estimated cascade walked as well, and how many
    // walks the last Oblicz found farther from the estimate than its bound.
    bool SprawdzajSzacunki = false;
    qint64 LiczbaZlychSzacunkow = 0;
    // For the tests: every read of the rows' sums of spare room checked
    // against the sums made again from the front of the row, how many reads
    // were checked and how many differed.
    bool SprawdzajLuz = false;
    qint64 LiczbaSprawdzonychLuzow = 0;
    qint64 LiczbaNiezgodnychLuzow = 0;
    // For the tests: the rows' gaps for a tree's blocks opened at the
    // row's front or end (by turns) and one wider than needed, so that they
    // move along the row and close with room left, and after each block,
    // each removal and each closing of a gap the row compared with a plain
    // copy of it as it was, changed the plain way; how many comparisons the
    // last Oblicz made and how many differed, how many of them followed a
    // removal, and how many changes lay in the front half of their row
    // (where the row's head moves into or out of its room at the front).
    bool SprawdzajWiersze = false;
    qint64 LiczbaSprawdzonychWierszy = 0;
    qint64 LiczbaNiezgodnychWierszy = 0;
    qint64 LiczbaSprawdzonychUsuniec = 0;
    qint64 LiczbaZmianOdCzola = 0;
    // For the tests: every end of a push cascade searched from the row's
    // end and the row's last far end checked against a plain bisection, how
    // many were checked, how many lay at an end of their range and how many
    // differed.
    bool SprawdzajKonce = false;
    qint64 LiczbaSprawdzonychKoncow = 0;
    qint64 LiczbaKoncowNaKrancu = 0;
    qint64 LiczbaZlychKoncow = 0;
    // For the tests: every position of a span in an ordered row, searched
    // from a guess or handed over by the caller, checked against a plain
    // bisection of the row; how many were checked and how many differed,
    // and how many positions the last Oblicz's gap scan took over from the
    // search before (the same candidate's, or where a passed stretch ends).
    bool SprawdzajPozycje = false;
    qint64 LiczbaSprawdzonychPozycji = 0;
    qint64 LiczbaZlychPozycji = 0;
    qint64 LiczbaPodanychPozycji = 0;
    // For the tests: every position searched even where the same centre was
    // asked about in the same row since it last changed (the same layout),
    // and how many positions the last Oblicz took over that way.
    bool PozycjeSzukane = false;
    qint64 LiczbaPowtorzonychPozycji = 0;

private:
    struct TPraca; // the working data of one general placement
    void NormalizujArkusz();
    void ZbudujRamki(const TStanGalezi* stan);
    void ZnakiZwijania(const TStanGalezi* stan);
    int32_t BlokRodziny(int32_t rodzina) const;
    double OsRodzinyWBloku(int32_t rodzina) const;
    double XRodziny(int32_t rodzina) const;
    int32_t WidoczneDzieci(int32_t rodzina, int32_t& ostatnie) const;
    bool PrzesuniecieGrupy(const TIndeksy& wiersz, int pierwszy, int ostatni, double& przesuniecie) const;
    bool PozycjaDlaJedynakow(int32_t blok, double& x) const;
    void SortujWiersze();
    void UstawPare(int32_t blok);
    void UlozPozycje(int32_t blok);
};
