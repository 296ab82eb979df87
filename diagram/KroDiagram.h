// The family diagram model: the family read as a graph of persons and
// unions (the whole family for a full diagram, else only what the diagram's
// walk reaches, read as it goes), and from it, for a mode and a set of options, the
// persons (nodes) and unions (families) that one diagram shows, with a
// generation and a role per person and the text lines of every frame.
// Nodes and families are addressed by their index (creation order); -1
// means none. The model writes nothing to the database.
#pragma once

#include "core/KroBlad.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>
#include <utility>

class TKroDb;
class TMapaNazwisk;

KRO_WYJATEK(EKroDiagram, EKro);

enum TTrybDiagramu : int32_t { tdOsoba = 0, tdZwiazek = 1, tdPelny = 2 };
enum TLiniaRodu : int32_t { lrWszyscy = 0, lrMeska = 1, lrZenska = 2 };

using TIndeksy = QList<int32_t>;
using TWierszeRamki = QStringList;

struct TOpcjeDiagramu {
    TTrybDiagramu Tryb = tdOsoba;
    qint64 Probant = 0;
    qint64 Partner = 0;
    TLiniaRodu LiniaProbanta = lrWszyscy;
    TLiniaRodu LiniaPartnera = lrWszyscy;
    int32_t PokolenPrzodkow = 99;
    int32_t PokolenPotomkow = 99;
    bool RodzinyWspolmalzonkow = false;
    int32_t PokolenRodzinPrzodkow = 2;
    int32_t PokolenRodzinPotomkow = 1;
    bool Daty = false;
    bool TylkoLata = false;
    bool Miejsca = false;
    bool Utajnij = false;
    int32_t MaksOsob = 3000;
    bool AnalizaBrakow = false;
};

TOpcjeDiagramu DomyslneOpcjeDiagramu();
QString NazwaTrybuDiagramu(TTrybDiagramu tryb);
QString NazwaLiniiRodu(TLiniaRodu linia);

// The fact text: year|month|day|qualifier|date as written|place.
QStringList CzesciFaktu(const QString& fakt);
QString RokFaktu(const QString& fakt);
QString DataFaktu(const QString& fakt);
QString MiejsceFaktu(const QString& fakt);

struct TGrafOsoba {
    qint64 OsobaId = 0;
    QString Plec = QStringLiteral("U");
    bool Zyje = false; // read only for the persons of a diagram that hides the living
    int32_t ZwiazekRodzicow = -1;
    TIndeksy Zwiazki;
};

struct TGrafZwiazek {
    qint64 ZwiazekId = 0;
    QString Rodzaj = QStringLiteral("unknown");
    QString Slub;
    int32_t PartnerA = -1;
    int32_t PartnerB = -1; // the slot of the partner whose role is 'wife'
    TIndeksy Dzieci;
};

struct TWezelDiagramu {
    qint64 OsobaId = 0;
    QString Plec;
    int32_t Pokolenie = 0;
    int32_t Rola = 0; // 0 proband, 1 ancestor, 2 descendant, 3 partner, 4 other
    bool Ukryta = false;
    TWierszeRamki Wiersze;
    QString Nazwisko;
    int32_t RokUrodzenia = 0;
    int32_t RodzinaRodzicow = -1;
    TIndeksy Rodziny;
    int32_t Braki = 0;
};
using TWezlyDiagramu = QList<TWezelDiagramu>;

struct TRodzinaDiagramu {
    qint64 ZwiazekId = 0;
    QString Rodzaj;
    QString Slub;
    int32_t Pokolenie = 0;
    int32_t PartnerA = -1;
    int32_t PartnerB = -1;
    TIndeksy Dzieci;
};
using TRodzinyDiagramu = QList<TRodzinaDiagramu>;

class TKroDiagram {
public:
    explicit TKroDiagram(TKroDb* db);
    virtual ~TKroDiagram();
    TKroDiagram(const TKroDiagram&) = delete;
    TKroDiagram& operator=(const TKroDiagram&) = delete;

    void Zbuduj(const TOpcjeDiagramu& opcje);
    int32_t Korzen() const;
    QString Opis() const;
    int32_t WezelOsoby(qint64 osobaId) const;

    // Fills one node's frame (exposed for the tests of the frame rules).
    void WypelnijRamke(int32_t wezel, const QString& imie, const QString& nazwisko, const QString& rodowe,
        const QString& ur, const QString& zm, bool zrodla);

    TKroDb* Db;
    TOpcjeDiagramu Opcje;
    std::unique_ptr<TMapaNazwisk> MapaNazwisk;
    QList<TGrafOsoba> Osoby;
    QList<TGrafZwiazek> Zwiazki;
    TIndeksy IndeksOsoby;
    QList<bool> ZyjeZnane; // per graph person: Zyje has been read
    QList<bool> Rozwinieta; // per graph person: its unions and parents have been read
    TIndeksy IndeksZwiazku; // graph union by union id
    bool GrafWczytany = false; // the whole family
    bool GrafCzesciowy = false; // read as the walks go
    TWezlyDiagramu Wezly;
    int32_t LiczbaWezlow = 0;
    TRodzinyDiagramu Rodziny;
    int32_t LiczbaRodzin = 0;
    TIndeksy WezelOsobyGrafu;
    TIndeksy RodzinaZwiazku;
    QStringList Komunikaty;
    bool Przyciety = false;
    int32_t MinPokolenie = 0;
    int32_t MaxPokolenie = 0;
    QString NajdluzszyWiersz;
    int32_t MaksWierszy = 0;

private:
    struct TTekstyRamki;
    void WczytajGraf();
    void WczytajZwiazki(qint64 maksZwiazku, QList<std::pair<QByteArray, QString>>& wspolne);
    void WczytajZwiazkiWSql();
    static void PrzydzielMiejsce(TGrafZwiazek& zw, int32_t o, bool zona);
    void ZacznijGrafCzesciowy();
    int32_t NowaOsoba(qint64 id, const QString& plec);
    int32_t OsobaGrafu(qint64 id);
    int32_t ZwiazekGrafu(qint64 id);
    void RozwinOsobe(int32_t osoba);
    void WypelnijRamke(int32_t wezel, const QString& imie, const QString& nazwisko, const QString& rodowe,
        const QString& ur, const QString& zm, bool zrodla, const TTekstyRamki& teksty);
    void Wyczysc();
    int32_t DodajWezel(int32_t osoba, int32_t pokolenie, int32_t rola);
    int32_t DodajRodzine(int32_t zwiazek, int32_t pokolenie);
    void PrzypiszPartnera(int32_t rodzina, int32_t wezel, int32_t zwiazek, int32_t osoba);
    int32_t OsobaWezla(int32_t wezel) const;
    void DodajPrzodkow(int32_t wezel, int32_t pokolen, TLiniaRodu linia, int32_t rola);
    void DodajPotomkow(int32_t wezel, int32_t pokolen, TLiniaRodu linia, int32_t jedynyZwiazek, int32_t rola);
    void DodajRodzinyWspolmalzonkow();
    void ZbudujOsobe();
    void ZbudujZwiazek();
    void ZbudujPelny();
    void RozwinWezel(int32_t wezel);
    void UstalUkryte();
    void WypelnijRamki();
    void ZmierzWiersze();
};

// Sex code passes the line filter.
bool WLiniiRodu(const QString& plec, TLiniaRodu linia);
