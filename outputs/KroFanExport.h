// The ancestor fan chart: the root as a disc at the centre and its
// ancestors in rings around it, each in the sector of its Ahnentafel number
// (the root 1, the father of n 2n, the mother 2n + 1); empty sectors stay so
// that the chart shows what is still to be found. The exporter builds the
// slot model, fits the texts per generation and writes the fan as an HTML
// page with SVG or as a one-page PDF with embedded TrueType fonts.
#pragma once

#include "core/KroBlad.h"
#include "outputs/KroCzcionkiPdf.h"
#include "outputs/KroHtmlExport.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>

class TKroDb;
class TMapaNazwisk;
class QPainter;

class EKroFanExport : public EKro {
public:
    using EKro::EKro;
};

struct TOpcjeWachlarza {
    QString Tytul; // empty: the default title
    QString Podtytul; // empty: the default subtitle
    int32_t Pokolen = 5; // generations with the root, used clamped to 3..9
    bool Daty = true;
    bool TylkoRok = false; // one line of years (1800-1878)
    bool Miejsca = false; // the place after a full date
    bool PoLuku = false; // text bent along the arc where it runs along the arc
    bool Utajnij = false; // living persons other than the root shown by their role
    TPaletaDrzewa Kolory = WbudowanaPaletaDrzewa(0);
};

TOpcjeWachlarza DomyslneOpcjeWachlarza();

// One slot of the chart.
struct TOsobaWachlarza {
    int32_t Numer = 0; // Ahnentafel number, 1 for the root
    int32_t Pokolenie = 0; // integer part of log2(Numer)
    bool Jest = false;
    qint64 IdOsoby = 0;
    QString Imie; // or the role word of a hidden person
    QString Nazwisko;
    QString Plec;
    QString Urodzenie; // packed fact: year|month|day|qualifier|text|place
    QString Zgon;
};

// 2^Pokolen - 1 slots; number n at index n - 1.
using TModelWachlarza = QList<TOsobaWachlarza>;

// The sector of a slot: angles in degrees (0 straight up, clockwise), radii
// as fractions of the drawing scale.
struct TGeometriaPola {
    double Poczatek = 0;
    double Koniec = 0;
    double Wewnetrzny = 0;
    double Zewnetrzny = 0;
};

struct TPunkt {
    double X = 0;
    double Y = 0;
};

class TKroFanExport {
public:
    // Finds the fonts; EKroFanExport when none of the known families is found.
    explicit TKroFanExport(TKroDb* db);
    ~TKroFanExport();
    TKroFanExport(const TKroFanExport&) = delete;
    TKroFanExport& operator=(const TKroFanExport&) = delete;

    // Builds the model afresh; the number of persons found. An unknown root
    // raises EKroFanExport and leaves the previous model and options.
    int32_t Zbuduj(qint64 idOsoby, const TOpcjeWachlarza& opcje);
    // Generations the family shows from the person upward, 3 to 9.
    int32_t GlebokoscWBazie(qint64 idOsoby);
    QString DomyslnyTytul(qint64 idOsoby);
    QString DomyslnyPodtytul(qint64 idOsoby);
    QString DomyslnaNazwaPliku(qint64 idOsoby);
    // The text lines of a slot: given name, surname, then dates or years.
    void WierszePola(int32_t numer, QStringList& wiersze) const;

    // Geometry and fitting.
    double KatWachlarza() const;
    TGeometriaPola GeometriaPola(int32_t numer) const;
    QString KolorPola(int32_t numer) const;
    double RozmiarPokolenia(int32_t pokolenie, double skala);
    bool PoLukuPokolenia(int32_t pokolenie, double skala);
    // The rotation of a slot's straight text; odwrocony when turned over.
    double KatObrotu(int32_t numer, double katSrodka, double skala, bool& odwrocony);
    TPunkt PozycjaWiersza(int32_t numer, int32_t wiersz, int32_t wierszy, double katSrodka, double promienSrodka,
        double rozmiar, double obrot, double skala);

    // The page (UTF-8, CR LF) and the one-page PDF of the page width in
    // millimetres; both through a save file, missing folders made. The
    // number of persons of the last build; EKroFanExport when nothing was
    // built or the file cannot be written.
    int32_t ZapiszHtml(const QString& plik);
    int32_t ZapiszPdf(const QString& plik, double szerokoscMm);
    // The page's text, as ZapiszHtml writes it.
    QString TekstHtml();

    const TModelWachlarza& Model() const { return Model_; }
    const TOpcjeWachlarza& Opcje() const { return Opcje_; }
    int32_t Znalezionych() const { return Znalezionych_; }
    qint64 IdOsobyGlownej() const { return IdOsobyGlownej_; }
    const TKrojPdf& Kroj() const { return Kroj_; }
    QString NazwaCzcionki() const { return Kroj_.Nazwa; }

private:
    void WczytajPole(int32_t numer, qint64 idOsoby);
    QString RolaUtajnionej(int32_t numer) const;
    void Rodzice(qint64 idOsoby, qint64& ojciec, qint64& matka);
    QList<qint64> Partnerzy(qint64 idDziecka);
    // Title and subtitle of the options, or their defaults.
    QString Tytul();
    QString Podtytul();

    QString SektorSvg(int32_t numer);
    QString NapisyPolaSvg(int32_t numer);
    QString NapisyPoLukuSvg(int32_t numer, const QStringList& wiersze, double katSrodka, double promienSrodka,
        double rozmiar, const QString& kolor, const QString& nazwisko);

    void SektorPdf(QPainter& p, int32_t numer, double cx, double cy, double r, double mm);
    void NapisyPolaPdf(QPainter& p, int32_t numer, double cx, double cy, double r, double mm);
    double SzerokoscTekstuMm(const QString& tekst, bool pogrubiony, double pt) const;

    TKroDb* Db_;
    std::unique_ptr<TMapaNazwisk> Mapa_;
    TModelWachlarza Model_;
    TOpcjeWachlarza Opcje_;
    int32_t Znalezionych_ = 0;
    qint64 IdOsobyGlownej_ = 0;
    TKrojPdf Kroj_;
    std::unique_ptr<TPismoPdf> Pismo_; // made when the first width is needed
    QList<double> RozmiaryPokolen_;
    QList<bool> PoLukuPokolen_;
    double SkalaRozmiarow_ = 0;
};

// Plain routines of the fan.
TPunkt PunktNaOkregu(double cx, double cy, double promien, double kat);
QString PrzyciemnijKolor(const QString& kolor, double ulamek);
double RozmiarCzcionki(double wPoprzek, double wzdluz, int32_t wierszy, int32_t najdluzszy, double najwiekszy);
void OdwrocWiersze(QStringList& wiersze);
// "&", "<", ">" and the quotation mark as entities, for HTML and SVG.
QString TekstXml(const QString& tekst);
QString AtrybutPogrubienia(bool pogrubiony);
// The date line of a packed fact with its mark ("*", "+").
QString TekstDatyWachlarza(const QString& fakt, const QString& znak, bool miejsca);
QString RokZDaty(const QString& fakt);
