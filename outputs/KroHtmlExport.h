// The tree outputs: the palette of a tree or a fan chart with the six
// built-in palettes, the options of one tree output, and the tree exporter
// that walks the family from a chosen person to its ancestors or its
// descendants, giving the rows of the tree (read back by the tree PDF) and
// the lines of the HTML tree page, which it also writes.
#pragma once

#include "core/KroBlad.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>

class TKroDb;
class TMapaNazwisk;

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

KRO_WYJATEK(EKroHtmlExport, EKro);

// One row of a tree. Tekst is a small markup: plain text with "&", "<" and
// ">" as entities, <b>...</b> around a shown person's name, and
// <span class="utajniony">...</span> around the word that stands for a
// hidden person.
struct TWierszDrzewa {
    int32_t Poziom = 0; // 0 the root; parents, or spouse rows and children, one deeper
    int32_t Rodzaj = 0; // 0 a person, 1 a spouse row (descendant trees)
    QString Tekst;
};
// The rows in document order: a person's row, then everything under it.
using TModelDrzewa = QList<TWierszDrzewa>;

// A person's surname after one of its unions.
struct TNazwiskoPoSlubie {
    qint64 Zwiazek = 0; // 0: the person has no union, the entry is the surname itself
    QString Nazwisko; // report form, may be empty
    int32_t Numer = 0; // 1-based position among the person's unions
};
using TListaNazwisk = QList<TNazwiskoPoSlubie>;

class TKroHtmlExport {
public:
    explicit TKroHtmlExport(TKroDb& db);
    ~TKroHtmlExport();
    TKroHtmlExport(const TKroHtmlExport&) = delete;
    TKroHtmlExport& operator=(const TKroHtmlExport&) = delete;

    // Builds the ancestor (przodkowie) or the descendant tree of the person;
    // LiczbaOsob. EKroHtmlExport when there is no such person.
    int32_t ZbudujDrzewo(qint64 osobaId, bool przodkowie);
    // A copy of the rows of the last build.
    TModelDrzewa WierszeDrzewa() const;
    // The HTML body lines of the last build.
    const QStringList& LinieDrzewa() const { return linie_; }

    // The surname of the root ("Drzewo" for a hidden root or no surname).
    QString DomyslnyTytul(qint64 osobaId);
    // "Edward Sobczak - potomkowie"; the word alone for a hidden root.
    QString DomyslnyPodtytul(qint64 osobaId, bool przodkowie);
    // "sobczak_edward_potomkowie.html"; a root to be hidden with the current
    // options gives "drzewo_potomkowie.html". Needs no build.
    QString NazwaPlikuDrzewa(qint64 osobaId, bool przodkowie);

    // Builds the tree and writes it as one HTML page (UTF-8, CR LF), making
    // the missing folders; LiczbaOsob. The file is replaced only when the
    // whole page was written.
    int32_t ZapiszDrzewoHtml(qint64 osobaId, bool przodkowie, const QString& plik);
    // The page of the last build as text.
    QString StronaDrzewa(qint64 osobaId, bool przodkowie);

    TOpcjeDrzewa Opcje;
    int32_t LiczbaOsob = 0;
    int32_t MaksPoziom = 0;
    int32_t LiczbaUtajnionych = 0;
    int32_t MaksGlebokosc = 40;

private:
    void OznaczZyjacych();
    bool Ukryta(qint64 id) const;
    bool Zyjaca(qint64 id) const { return zyjacy_.contains(id); }
    void DodajWiersz(int32_t poziom, int32_t rodzaj, const QString& tekst);
    void ZbudujPrzodkow(qint64 id, int32_t poziom, const QString& rola, qint64 zwiazek);
    void ZbudujPotomkow(qint64 id, int32_t poziom, const QString& plec);
    QString TekstOsobyDrzewa(qint64 id, const QString& etykieta, qint64 zwiazek);
    QString TekstWierszaMalzonka(qint64 partner, const QString& slub, const QString& slowo, qint64 zwiazek);
    QString TekstRodzicow(qint64 id);
    TListaNazwisk NazwiskaPoSlubie(qint64 id, const QString& nazwisko, const QString& rodowe);
    bool NaSciezce(qint64 id) const;

    TKroDb& db_;
    std::unique_ptr<TMapaNazwisk> mapa_;
    QStringList linie_;
    QList<qint64> sciezka_;
    QSet<qint64> zyjacy_; // persons the life-status rule does not show as dead (with Utajnij)
    QSet<qint64> pokazaniUtajnieni_;
    qint64 korzen_ = 0;
    bool przodkowie_ = true;
    TModelDrzewa wiersze_;
};

// Steps of the tree texts (for tests).

// "&", "<", ">" as entities; quotes stay.
QString TekstDoDrzewa(const QString& s);
// The words of a packed event value "year|month|day|qualifier|date text|place":
// "ok. 03.1890 r. Nowa Wieś".
QString TekstZdarzeniaDrzewa(const QString& spakowane);
// The Polish genitive of a given name by the male or female rules.
QString DopelniaczImienia(const QString& imie, bool zenskie);
// The row markup without tags, entities turned back into characters.
QString TekstBezZnacznikow(const QString& znaczniki);
