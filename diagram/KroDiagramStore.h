// Saved diagram definitions: the choices of the diagram options (mode,
// proband, generations, look, titles, fonts, colours, collapsed branches)
// kept by name in the family's table "diagram", one row per definition,
// all settings in one text of key=value lines.
//
// Writes: diagram (ZapiszDiagram inserts or updates one row, UsunDiagram
// deletes one), each in one block. Refusals: none; a definition whose row
// has gone meanwhile is saved as a new row. Database errors pass on.
#pragma once

#include "diagram/KroDiagram.h"
#include "diagram/KroDiagramPalety.h"

#include <QList>
#include <QString>

#include <cstdint>

class TKroDb;

struct TDefinicjaDiagramu {
    qint64 Id = 0; // 0: not yet saved
    QString Nazwa;
    TOpcjeDiagramu Opcje = DomyslneOpcjeDiagramu();
    double SzerokoscRamki = 40;
    int32_t Paleta = 0;
    bool KoloryWlasne = false;
    TPaletaDiagramu Kolory = WbudowanaPaletaDiagramu(0);
    double CzcionkaPt = 9;
    double ZaokraglenieMm = 1.2;
    double GruboscKreskiMm = 0.35;
    QString Skorka;
    QString Tytul;
    QString Podtytul;
    QString TytulKroj;
    double TytulPt = 16;
    QString PodtytulKroj;
    double PodtytulPt = 10;
    QString Jezyk;
    QString Zwiniete; // the collapsed branches (TStanGalezi::DoTekstu)
    QString Zmieniono; // time of the last change as stored; filled by loading, never saved
};

struct TDiagramWiersz {
    qint64 Id = 0;
    QString Nazwa;
    int32_t Rodzaj = tdOsoba;
    QString Zmieniono;
};
using TDiagramyLista = QList<TDiagramWiersz>;

TDefinicjaDiagramu DomyslnaDefinicjaDiagramu();

// The kind words 'osoba', 'zwiazek', 'pelny' (exact; anything else: tdOsoba).
TTrybDiagramu RodzajDiagramuZTekstu(const QString& tekst);
QString TekstRodzajuDiagramu(TTrybDiagramu tryb);
// The line words 'wszyscy', 'meska', 'zenska' (exact; anything else: lrWszyscy).
TLiniaRodu LiniaRoduZTekstu(const QString& tekst);
QString TekstLiniiRodu(TLiniaRodu linia);

// The settings keys of the fifteen colours, in palette order.
QStringList KluczeKolorowDiagramu();

// The settings text: one key=value line per setting, CR LF after each.
// Backslash, CR and LF inside a text value are written as \\, \r and \n,
// so a value never runs into a line of its own. A colour that is not
// "#rrggbb" is written as the built-in palette's colour.
QString TekstUstawienDiagramu(const TDefinicjaDiagramu& definicja);
// Applies a settings text to a definition holding the defaults; unknown
// keys, missing keys and unreadable values leave the fields as they were,
// a colour that is not "#rrggbb" keeps the built-in one.
void CzytajUstawieniaDiagramu(const QString& tekst, TDefinicjaDiagramu& definicja);

// The saved definitions sorted by name (letter case ignored).
TDiagramyLista ListaDiagramow(TKroDb& db);
// True when the row exists; the definition holds the defaults otherwise.
bool WczytajDiagram(TKroDb& db, qint64 id, TDefinicjaDiagramu& definicja);
// The row id: a new row for Id below 1 and for an Id whose row has gone,
// else the row of Id updated. The definition's Id is not changed.
qint64 ZapiszDiagram(TKroDb& db, const TDefinicjaDiagramu& definicja);
void UsunDiagram(TKroDb& db, qint64 id);
// The largest id of a definition of that name (trimmed, letter case
// ignored); 0 when none.
qint64 IdDiagramuONazwie(TKroDb& db, const QString& nazwa);
