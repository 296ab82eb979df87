// Country address profiles: how addresses are written in each of the eight
// supported countries, the home country, the country list of the address
// window, country names to codes and the captions of the three levels.
#pragma once

#include <QString>
#include <QStringList>

struct TProfilAdresu {
    QString Kod;
    bool NumerPrzedUlica = false;
    qint32 WzorKodu = 0;
    QStringList PrzedrostkiUlic;
    QStringList KoncowkiUlic;
    QStringList ZnacznikiLokalu;
    QStringList ZnacznikiBudynku;
    QStringList ZnacznikiDomu;
    QStringList SlowaRegionu;
    QStringList SlowaPodregionu;
    QStringList SlowaGminy;
    bool WolnaCzescToRegion = false;
    QString PrzedrostekLokalu;
    QString PrzedrostekDomu;
    QString PrzedrostekBudynku;
};

// The eight supported codes in their fixed order.
const QStringList& KrajeObslugiwane();

void ProfilPolski(TProfilAdresu& p);
void ProfilAngielski(TProfilAdresu& p);
void ProfilNiemiecki(TProfilAdresu& p);
void ProfilCyrylicki(TProfilAdresu& p, const QString& przedrostekDomu);

TProfilAdresu ProfilKraju(const QString& kod);
bool KrajObslugiwany(const QString& kod);
QString KrajDomowy();
QStringList ListaKrajowAdresu();
QString KodKrajuZNazwy(const QString& tekst);
QString EtykietaRegionu(const QString& kod);
QString EtykietaPodregionu(const QString& kod);
QString EtykietaGminy(const QString& kod);

// Matching used by the parser. Positions are 1-based; a position outside
// the text is neither a digit nor a letter, and is a boundary.
int DlugoscPrzedrostka(const QString& s, const QStringList& lista);
bool MaKoncowkeUlicy(const QString& slowo, const TProfilAdresu& profil);
int ZnajdzKodPocztowy(const QString& s, const TProfilAdresu& profil, int& dlugosc);
bool JestCyfraNa(const QString& s, int poz);
bool JestLiteraNa(const QString& s, int poz);
bool JestGranicaNa(const QString& s, int poz);
int DlugoscCzesciZewnetrznej(const QString& s, int poz);
