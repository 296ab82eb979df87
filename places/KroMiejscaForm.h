// The place windows: the editor of one place of the dictionary (names in
// other languages, the jurisdiction periods, the parishes that covered it,
// coordinates and what the place index knows of it), the places dictionary
// with search, add, edit, merge, delete, the bulk fill from the place index
// and the inhabitants, which also serves as a picker, and the list of the
// persons whose events point to a place.
//
// Writes: the place with its alternate names, periods and parish rows
// (KroMiejsca, KroPrzynaleznosc, KroParafie) in one block inside the
// editor's Save handler; the delete, the merge and the bulk fill of the
// dictionary, each in one block. A refusal is shown and the window stays as
// it was; a block that fails is rolled back whole.
#pragma once

#include "places/KroMiejsca.h"
#include "places/KroMieszkancy.h"
#include "places/KroParafie.h"
#include "places/KroPrzynaleznosc.h"
#include "places/KroSpisyMiejsc.h"

#include <QAbstractTableModel>
#include <QDialog>
#include <QStringList>
#include <QVector>

#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTableWidget;
class QTimer;
class QTreeView;
class QTreeWidget;
class QWidget;
class TKroDb;

// The windows of higher libraries that the place windows open: the person
// editor behind the inhabitants list (the saved person's id, 0 when
// cancelled). Set once at start by the program (PolaczOkna in
// app/KroMainForm.h); tests may set their own. Unset, a double click on an
// inhabitant does nothing.
struct TOknaMiejsc {
    std::function<qint64(TKroDb& db, qint64 osobaId, QWidget* wlasciciel)> EdytujOsobe;
};
void UstawOknaMiejsc(const TOknaMiejsc& okna);
const TOknaMiejsc& OknaMiejsc();

// Opens a web map page with the system's browser: only an https address.
bool OtworzMapeWWW(const QString& adres);

// The place editor for place id (0: a new one, with nazwa in its name field
// and rodzaj preselected when given); the saved place's id, 0 when cancelled.
qint64 EdytujMiejsceSlownika(TKroDb& db, qint64 id, const QString& nazwa = QString(), const QString& rodzaj = QString(),
    QWidget* wlasciciel = nullptr);
// The places dictionary; with tylkoBezWspolrzednych the places without
// coordinates only, under a caption of their own.
void PokazSlownikMiejsc(TKroDb& db, bool tylkoBezWspolrzednych, QWidget* wlasciciel = nullptr);
// The dictionary as a picker without place pominId, under the caption; the
// chosen id, 0 when cancelled.
qint64 WybierzMiejsceSlownika(TKroDb& db, qint64 pominId, const QString& tytul, QWidget* wlasciciel = nullptr);
// The persons whose events point to the place or to a place inside it.
void PokazMieszkancow(TKroDb& db, qint64 idMiejsca, const QString& nazwaMiejsca, QWidget* wlasciciel = nullptr);

// A year typed into a field or a cell: a whole number 1..3000, else 0.
qint32 RokZTekstu(const QString& tekst);
// The partition box matters for the period: one of the partitioning states
// within 1772-1918 (an open side overlaps).
bool ZaborMaZnaczenie(const TOkresPrzynaleznosci& okres);

// ---------------------------------------------------------------- the place editor

class TFormMiejsceSlownika : public QDialog {
    Q_OBJECT
public:
    explicit TFormMiejsceSlownika(TKroDb& db, QWidget* wlasciciel = nullptr);

    TKroDb& Db;
    qint64 Id = 0;
    QStringList KodyRodzajow; // behind the type box's items
    QVector<qint64> IdNadrzednych; // behind the part-of box's items; [0] = 0
    // Kept from loading unless an action replaced them.
    QString KodKraju;
    QString ZrodloWsp;
    QString TekstWspZaladowany;
    QString Teryt;
    qint64 GeonamesId = 0;
    QString Wyznanie;
    TParafie Parafie;
    // The periods panel.
    TOkresyPrzynaleznosci Okresy;
    QStringList TekstyPanstw; // one per period: the state as shown or typed
    bool Wyciszone = false;

    QLineEdit* EdtNazwa;
    QPushButton* BtnZeSpisu;
    QComboBox* CbRodzaj;
    QLabel* LblDzis;
    QLabel* LblLezyW;
    QComboBox* CbLezyW;
    QLineEdit* EdtWspolrzedne;
    QPushButton* BtnMapa;
    QLabel* LblWyznanie;
    QComboBox* CbWyznanie;
    QLabel* LblStanWsp;
    QTableWidget* SgNazwy;
    QPushButton* BtnNazwaDodaj;
    QPushButton* BtnNazwaUsun;
    QTableWidget* SgOkresy;
    QPushButton* BtnOkresDodaj;
    QPushButton* BtnOkresUsun;
    QLineEdit* EdtOkresOd;
    QLineEdit* EdtOkresDo;
    QComboBox* CbOkresPanstwo;
    QLabel* LblOkresZabor;
    QComboBox* CbOkresZabor;
    QLabel* LblJednostka[3];
    QLineEdit* EdtJednostka[3];
    QLineEdit* EdtOkresNotatka;
    QTableWidget* SgParafie;
    QPushButton* BtnParafiaDodaj;
    QPushButton* BtnParafiaUsun;
    QPlainTextEdit* MemNotatka;
    QPushButton* BtnKlawiatura;
    QPushButton* BtnZapisz;
    QPushButton* BtnAnuluj;

    // Loads place id (0: a new one) into the controls.
    void WczytajMiejsceDoOkna(qint64 id);
    // The type code behind the type box, "unknown" when none.
    QString BiezacyRodzaj() const;
    void PokazPolaRodzaju();
    void PokazStanWspolrzednych();
    // Copies an entry of the place index into the controls (nothing saved).
    void ZastosujPozycjeSpisuWOknie(const TPozycjaSpisu& pozycja);
    // The periods panel.
    void OdswiezOkresy(int indeks);
    int BiezacyOkres() const;
    void PokazOkres();
    void PokazEtykietyJednostek();
    void ZmianaOkresu();
    void PokazDzis();
    void DolaczOkresZeSpisu(const TOkresPrzynaleznosci& okres);
    // The parish id of a parish cell's text; 0 when none matches.
    qint64 IdParafiiZTekstu(const QString& tekst);

public slots:
    void BtnZapiszClick();
    void BtnZeSpisuClick();
    void BtnMapaClick();
    void BtnKlawiaturaClick();
    void BtnOkresDodajClick();
    void BtnOkresUsunClick();

private:
    // The grid row's state text and the three columns.
    void WierszOkresu(int i);
    // One validation failure: the message, then the control focused.
    void Odmowa(const QString& tekst, QWidget* pole);
};

// ---------------------------------------------------------------- the dictionary

// The rows of the places list, read on demand by the list view.
class TModelMiejsc : public QAbstractTableModel {
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;
    void Ustaw(TMiejscaSlownika miejsca);
    const TMiejscaSlownika& Miejsca() const { return miejsca_; }
    int rowCount(const QModelIndex& rodzic = QModelIndex()) const override;
    int columnCount(const QModelIndex& rodzic = QModelIndex()) const override;
    QVariant data(const QModelIndex& indeks, int rola = Qt::DisplayRole) const override;
    QVariant headerData(int sekcja, Qt::Orientation kierunek, int rola = Qt::DisplayRole) const override;

private:
    TMiejscaSlownika miejsca_;
};

class TFormSlownikMiejsc : public QDialog {
    Q_OBJECT
public:
    TFormSlownikMiejsc(TKroDb& db, bool wybor, qint64 pominId, QWidget* wlasciciel = nullptr);

    TKroDb& Db;
    bool Wybor;
    qint64 PominId;
    qint64 WybraneId = 0;

    QLineEdit* EdtSzukaj;
    QCheckBox* CbBezWsp;
    QCheckBox* CbJednostki;
    QTreeView* LvMiejsca;
    TModelMiejsc* Model;
    QLabel* LblStan;
    // The search waits for a pause in typing.
    QTimer* TmrSzukaj;
    QPushButton* BtnDodaj = nullptr;
    QPushButton* BtnEdytuj = nullptr;
    QPushButton* BtnScal = nullptr;
    QPushButton* BtnUsun = nullptr;
    QPushButton* BtnMapa = nullptr;
    QPushButton* BtnUzupelnij = nullptr;
    QPushButton* BtnMieszkancy = nullptr;
    QPushButton* BtnZamknij = nullptr;
    QPushButton* BtnWybierz = nullptr;
    QPushButton* BtnAnuluj = nullptr;

    // Reads the list again; selects place zaznacz, or the place selected
    // before when zaznacz is 0.
    void WypelnijListeMiejsc(qint64 zaznacz = 0);
    void ZaznaczMiejsce(qint64 id);
    // The id of the selected row; 0 when none.
    qint64 WybraneMiejsce() const;

public slots:
    void BtnDodajClick();
    void BtnEdytujClick();
    void BtnScalClick();
    void BtnUsunClick();
    void BtnMapaClick();
    void UzupelnijZeSpisuClick();
    void BtnMieszkancyClick();
    void BtnWybierzClick();
};

// ---------------------------------------------------------------- the inhabitants

class TFormMieszkancy : public QDialog {
    Q_OBJECT
public:
    TFormMieszkancy(TKroDb& db, qint64 idMiejsca, const QString& nazwa, QWidget* wlasciciel = nullptr);

    TKroDb& Db;
    qint64 IdMiejsca;
    TMieszkancy Wiersze;
    QTreeWidget* LvOsoby;
    QLabel* LblStan;
    QPushButton* BtnZamknij;

    void WypelnijMieszkancow();

public slots:
    void LvOsobyDblClick();
};
