// Country address profiles: how addresses are written in each of the eight
// supported countries, the home country, the country list of the address
// window, country names to codes and the captions of the three division
// levels; the character tests the address parser builds on. No database.
#pragma once

#include <QString>
#include <QStringList>

// How a country writes its addresses; marker lists are lower case, a
// trailing space meaning a whole word.
struct TProfilAdresu {
    // The shape of the postal code (WzorKodu).
    enum : qint32 {
        wkPolski = 0, // NN-NNN
        wkPiecCyfr = 1, // NNNNN (DE, UA, and countries without a profile)
        wkSzescCyfr = 2, // NNNNNN (RU, BY)
        wkAmerykanski = 3, // NNNNN or NNNNN-NNNN
        wkBrytyjski = 4, // outward part, space, digit and two letters
        wkIrlandzki = 5, // letter, digit, letter or digit, space, four letters or digits
    };

    QString Kod; // the supported code; empty for a country without a profile
    bool NumerPrzedUlica = false; // "10 Downing Street"
    qint32 WzorKodu = wkPolski;
    QStringList PrzedrostkiUlic;
    QStringList KoncowkiUlic;
    QStringList ZnacznikiLokalu;
    QStringList ZnacznikiBudynku;
    QStringList ZnacznikiDomu;
    QStringList SlowaRegionu;
    QStringList SlowaPodregionu;
    QStringList SlowaGminy;
    bool WolnaCzescToRegion = false; // a word part left after the locality is the region
    QString PrzedrostekLokalu; // written before the flat number by the formatter
    QString PrzedrostekDomu;
    QString PrzedrostekBudynku;
};

// ---------------------------------------------------------------- interface

// The eight supported codes in their fixed order: PL, GB, IE, US, DE, RU, BY, UA.
const QStringList& KrajeObslugiwane();
// The profile of a code (trimmed, any case): a supported one, the Polish one
// for a blank code, else a neutral profile with an empty Kod.
TProfilAdresu ProfilKraju(const QString& kod);
// Whether the trimmed code is one of the eight (upper case only).
bool KrajObslugiwany(const QString& kod);
// The user's country setting, else PL.
QString KrajDomowy();
// The home country first, then the other supported codes by their names.
QStringList ListaKrajowAdresu();
// The supported code of a country name, code or alias (also "UK" or "RF");
// empty when none.
QString KodKrajuZNazwy(const QString& tekst);
// The caption of the first, second and third division level in the country
// (województwo, powiat, gmina; state, county; ...); empty where it has none.
QString EtykietaRegionu(const QString& kod);
QString EtykietaPodregionu(const QString& kod);
QString EtykietaGminy(const QString& kod);

// ---------------------------------------------------------------- steps (for tests)

// Profile parts shared by several countries (ProfilKraju adds the rest).
void ProfilPolski(TProfilAdresu& p);
void ProfilAngielski(TProfilAdresu& p);
void ProfilNiemiecki(TProfilAdresu& p);
void ProfilCyrylicki(TProfilAdresu& p, const QString& przedrostekDomu);

// Matching used by the parser. Positions are 1-based; a position outside
// the text is neither a digit nor a letter, and is a boundary.

// The length of the first marker of the list that starts the text (ignoring
// case; a marker ending in a space also matches at the end); 0 for none.
int DlugoscPrzedrostka(const QString& s, const QStringList& lista);
// The word is a street suffix of the profile (in German also the end of a word).
bool MaKoncowkeUlicy(const QString& slowo, const TProfilAdresu& profil);
// The position of the first postal code of the profile's shape that starts
// at a boundary, dlugosc its length; 0 for none.
int ZnajdzKodPocztowy(const QString& s, const TProfilAdresu& profil, int& dlugosc);
// At the position: an ASCII digit; an ASCII letter; neither (a boundary).
bool JestCyfraNa(const QString& s, int poz);
bool JestLiteraNa(const QString& s, int poz);
bool JestGranicaNa(const QString& s, int poz);
// The length of a British outward code (letter, letter?, digit, letter or
// digit?) at the position; 0 for none.
int DlugoscCzesciZewnetrznej(const QString& s, int poz);
