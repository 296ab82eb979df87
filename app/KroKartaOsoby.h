// What the person card of the main window shows, built from the card
// queries: the subtitle under the name, the rows of the events grid with
// their evidence columns and styles, the rows of the details grid, and the
// family tree of parents and unions with partner and children. The main
// window holds the controls and runs these when it fills the card.
#pragma once

#include "core/KroQuery.h"

#include <QList>
#include <QString>

class QTableWidget;
class QTreeWidget;
class QTreeWidgetItem;
class TKroDb;

// The item data role that keeps the person id of a family tree node.
constexpr int kRolaOsobyWezla = Qt::UserRole + 1;

// "Sex,  life state,  rekord #id", then the maiden name, then the Lintar
// identifier for a person that came from the Lintar export.
QString PodtytulOsoby(const TOsobaKarta& karta);

// The events grid: one row per entry of wiersze (header rows bold on the
// button face, rejected facts grey and italic) with the scans, citations
// and evidence strength of each event. The number of events (header rows
// not counted).
int WypelnijSiatkeZdarzen(QTableWidget* siatka, TKroDb& db, const TZdarzeniaLista& wiersze);

// One row of the details grid.
enum class TStylSzczegolu { Zwykly = 0, Naglowek = 1, Szary = 2 };
struct TWierszSzczegolow {
    TStylSzczegolu Styl = TStylSzczegolu::Zwykly;
    QString Pole;
    QString Wartosc;
};
using TWierszeSzczegolow = QList<TWierszSzczegolow>;

// Residences and the attributes of the address and other categories, each
// section behind its header; the life-status attribute is left out for a
// person marked dead, whose contact data are greyed.
TWierszeSzczegolow WierszeSzczegolow(
    const TZdarzeniaLista& atrybuty, const TOsobaKarta& karta, const TZdarzeniaLista& zdarzenia);
void WypelnijSiatkeSzczegolow(QTableWidget* siatka, const TWierszeSzczegolow& wiersze);

// The texts of a union's dates and places: ", marriage - divorce" with the
// places where they differ.
QString DataZMiejscem(const QString& data, const QString& miejsce);
QString OpisDatZwiazku(const TZwiazekInfo& z);
// "ojciec: Jan Kowal (1900)", with the relation in brackets unless it is a
// birth relation.
QString TekstRodzica(const TKrewnyWiersz& rodzic);

// The family tree: the parents node first, then one node per union with
// its partner and its children, all expanded. Nodes of persons keep the
// id under kRolaOsobyWezla.
struct TDrzewoRodziny {
    QTreeWidgetItem* NieznaniRodzice = nullptr; // the "unknown parents" node, when there are no parents
    int Dzieci = 0;
};
TDrzewoRodziny WypelnijDrzewoRodziny(QTreeWidget* drzewo, const TKrewniLista& rodzice, const TZwiazkiLista& zwiazki);
// The person id of a node; 0 for a node without a person.
qint64 OsobaWezla(const QTreeWidgetItem* wezel);
