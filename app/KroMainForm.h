// The main window: the one window that lives for the whole run. It owns the
// run's database wrapper, opens (and first makes) the family, checks and
// upgrades its schema, warns about cloud folders and shows the family in
// the status bar and the anniversary bar. On the left the person list with
// its search and the person commands, on the right the card of the chosen
// person with its header, events, family tree and details.
#pragma once

#include "analysis/KroStats.h"
#include "app/KroKartaOsoby.h"
#include "core/KroBlad.h"
#include "core/KroDb.h"
#include "core/KroQuery.h"
#include "core/KroRodzina.h"
#include "persons/KroPersonForm.h"
#include "persons/KroPersonPickForm.h"

#include <QMainWindow>

#include <QAction>
#include <QTimer>

#include <functional>
#include <initializer_list>
#include <memory>
#include <utility>

class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QMouseEvent;
class QPlainTextEdit;
class QPushButton;
class QScrollArea;
class QSplitter;
class QTabWidget;
class QTableWidget;
class QTreeWidget;
class QTreeWidgetItem;
class QTreeView;
class QWidget;
class TModelOsob;
class TPoleceniaKroku;
class TZakladkiMediow;

KRO_WYJATEK(EKroMainForm, EKro);

class TFormGlowne;

// Where the anniversary bar takes its entries from.
struct TZrodloRocznic {
    std::function<TRoczniceLista(TKroDb&)> Dzis;
    std::function<TRoczniceLista(TKroDb&, qint32 dni, qint32 limit)> Nadchodzace;
};

// The evidence windows of one event (its citations, and what the fact rests
// on): true when something changed there.
using TOknoZdarzenia = std::function<bool(TKroDb& db, qint64 zdarzenieId, const QString& opis, QWidget* wlasciciel)>;

// The window that saves a part of the family around a starting person (0:
// none proposed) into a new family file, made from the schema script.
using TZapisRodziny = std::function<void(
    TKroDb& db, const QString& katalogProgramu, const QString& skrypt, qint64 osobaId, QWidget* wlasciciel)>;

// The windows and services the main window opens from the libraries below
// it, some of them built later. Set once at start by PolaczOkna; tests may
// set their own before they make the window. A command whose entry point is
// not set is disabled when the window is made: New and Edit without the
// person editor, the card's family buttons without the union editor and the
// person picker, the evidence buttons without their windows, "Zapisz
// rodzinę..." without its window; the anniversary bar stays hidden without
// its source, and without the biography's question nothing is asked.
struct TOknaGlowne {
    // The person editor (New, Edit and the card's Edit button).
    TEdytujOsobe EdytujOsobe;
    // The family windows of the card, 0 on cancel: the parents editor of a
    // person (the union now holding the person), the union editor seen from
    // a person (union 0: a new one; the union saved) and the person picker
    // (the chosen person).
    std::function<qint64(TKroDb& db, qint64 osobaId, QWidget* wlasciciel)> Rodzice;
    std::function<qint64(TKroDb& db, qint64 zwiazekId, qint64 osobaId, QWidget* wlasciciel)> Zwiazek;
    std::function<qint64(
        TKroDb& db, const QString& tytul, qint64 wykluczona, const QString& nazwisko, int rola, QWidget* wlasciciel)>
        WybierzOsobe;
    // The event's citations and its evidence (the sources windows).
    TOknoZdarzenia Cytowania;
    TOknoZdarzenia Dowod;
    // The anniversary bar's entries (the analysis library).
    TZrodloRocznic Rocznice;
    // Saving a part of the family (the imports windows).
    TZapisRodziny ZapisRodziny;
    // The documents window of an object (tryb 1 photos, 2 every other
    // kind): true when it changed links (the sources windows).
    std::function<bool(TKroDb& db, const QString& katalogMagazynu, const QString& typCelu, qint64 idCelu,
        const QString& opis, int tryb, QWidget* wlasciciel)>
        DokumentyObiektu;
    // Before a command clears the card or replaces the family, the card's
    // biography offers to save what the window holds unsaved: false when
    // the user chose to stay (the biography tab).
    std::function<bool(TFormGlowne& okno)> PytanieOBiografie;
};
void UstawOknaGlowne(const TOknaGlowne& okna);
const TOknaGlowne& OknaGlowne();

// Sets the entry points of every library with the program's windows: the
// journal's reason question (TOknaRdzenia), the person windows for one
// another (TOknaOsoby), the place windows' person editor (TOknaMiejsc) and
// the main window's (TOknaGlowne). The program
// calls it once at start, before the main window is made.
void PolaczOkna();

class TFormGlowne : public QMainWindow {
    Q_OBJECT
public:
    explicit TFormGlowne(QWidget* rodzic = nullptr);
    ~TFormGlowne() override;

    // The run's wrapper, exclusive.
    TKroDb Db;
    TOsobyLista FOsoby;
    // What the whole list was read from: the family's opening, this
    // connection's changes, the file's version and the language of the names.
    struct TStanCalejListy {
        qint64 Otwarcie = -1;
        qint64 Zmiany = -1;
        qint64 Wersja = -1;
        QString Jezyk;
        bool operator==(const TStanCalejListy&) const = default;
    };
    // The whole list set aside when a search replaced it, with its state: the
    // search cleared again shows it without reading it anew, as long as the
    // family has not changed since it was read.
    TOsobyLista FCalaLista;
    TStanCalejListy FStanCalejListy;
    // The index the list and the search read (built when the family opens,
    // read again once a person or name changed).
    TIndeksOsob FIndeks;
    // A family file of at least this many bytes is shown and browsed while
    // its check still reads the file, its writes waiting for the check; a
    // smaller one is checked before it is shown.
    static qint64 ProgPrzegladaniaPodczasKontroli;
    // The family is shown while its file check runs.
    bool KontrolaTrwa() const { return bool(FOtwieranie); }
    // Finishes the opening whose check runs: waits for the check and runs
    // the remaining steps of opening. A failed check closes the family (and
    // nothing of it was written); the message is shown, or raised when a
    // write asked (zZapisu), which it then refuses.
    void DokonczOtwarcie(bool zZapisu);
    // The rows of the events grid, one per grid row.
    TZdarzeniaLista FZdarzenia;
    // The rows of the details grid with their styles, one per grid row.
    TWierszeSzczegolow FSzczegoly;
    // The unions of the person on the card; union k is top-level node k + 1.
    TZwiazkiLista FZwiazki;
    QTreeWidgetItem* FWezelNieznaniRodzice = nullptr;
    QTreeWidgetItem* FKliknietyWezel = nullptr;
    // Lines of the card's tabs that failed for the person shown.
    QString FAwarieZakladek;
    qint64 FOsobaId = 0;
    bool FPierwszePokazanie = true;
    TModelOsob* FModelOsob;

    // Anniversary bar.
    QWidget* PanelRocznice;
    QLabel* LblRocznice;
    QPushButton* BtnRocznice;
    // Left half: search and the person list.
    QWidget* PanelLewy;
    QWidget* PanelFiltr;
    QLabel* LblSzukaj;
    QLineEdit* EdtSzukaj;
    QTreeView* LvOsoby;
    QSplitter* SplitterGlowny;
    // Right half: the card.
    QWidget* PanelPrawy;
    QWidget* PanelNaglowek;
    QLabel* LblOsoba;
    QLabel* LblPodtytul;
    QPushButton* BtnEdytujOsobe;
    QPushButton* BtnDna;
    QTabWidget* PcKarta;
    QWidget* TabRodzina;
    QTreeWidget* TvRodzina;
    QPushButton* BtnZwiazekDodaj;
    QPushButton* BtnZwiazekZmien;
    QPushButton* BtnZwiazekUsun;
    QPushButton* BtnRodzinaDziecko;
    QPushButton* BtnRodzinaOdlacz;
    QWidget* TabZdarzenia;
    QTableWidget* SgZdarzenia;
    QPushButton* BtnZrodlaZdarzenia;
    QPushButton* BtnDowodZdarzenia;
    QPushButton* BtnDokZdarzenia;
    QLabel* LblUdokumentowanie;
    QLabel* LblDokPodpowiedz;
    QWidget* TabDokumenty;
    QScrollArea* SbDokumenty;
    QPushButton* BtnDokOsoby;
    QLabel* LblDokPodpis;
    QWidget* TabZdjecia;
    QScrollArea* SbZdjecia;
    QPushButton* BtnZdjeciaOpisy;
    QLabel* LblZdjPodpis;
    QWidget* TabSzczegoly;
    QTableWidget* SgAtrybuty;
    QPlainTextEdit* MemNotatka;
    QWidget* TabBiografia;
    QLabel* LblBioPelna;
    QPlainTextEdit* MemBioPelna;
    QLabel* LblBioSkrocona;
    QPlainTextEdit* MemBioSkrocona;
    QPushButton* BtnBioGeneruj;
    QPushButton* BtnBioZapisz;
    QPushButton* BtnBioKopiuj;
    QPushButton* BtnBioPdf;
    QLabel* LblBioStan;
    QWidget* TabPlany;
    QTreeWidget* LvPlanyOsoby;
    QPushButton* BtnPlanDodaj;
    QPushButton* BtnPlanEdytuj;
    QPushButton* BtnPlanUsun;
    QPushButton* BtnPlanGotowe;
    QMenu* PopupZdjecia;
    // The documents and photos tabs with their tiles and the photo menu.
    TZakladkiMediow* FMedia = nullptr;
    // The text of the status bar, its hint the family file's path.
    QLabel* LblPasekStanu;
    // The next-step panel under the person list with its commands.
    TPoleceniaKroku* FKroki = nullptr;

    // The menus, by the names their items keep.
    QMenu* MnuPlik;
    QMenu* MnuOsoba;
    QMenu* MnuDiagramy;
    QMenu* MnuMapy;
    QMenu* MnuArchiwum;
    QMenu* MnuPomoc;
    // The interface languages, one radio item each, keeping its code.
    QMenu* FMnuJezyk = nullptr;
    QAction* Akcja(const QString& nazwa) const;
    // Enables the named menu commands and connects each to its handler on
    // cel (a command object of the window).
    template <class T>
    void PodlaczPolecenia(T* cel, std::initializer_list<std::pair<const char*, void (T::*)()>> polecenia)
    {
        for (const auto& [nazwa, slot] : polecenia)
            if (QAction* a = Akcja(QString::fromLatin1(nazwa))) {
                a->setEnabled(true);
                QObject::connect(a, &QAction::triggered, cel, slot);
            }
    }

    QString KatalogKopii() const;
    QString SciezkaRodziny(bool zapisz);
    void ZalozRodzine(const QString& sciezka);
    // Opens the family through OtworzRodzineDoPracy, asking through this
    // window, and shows it; raises what the steps raise, with the window
    // left without a family.
    void OtworzRodzine(const QString& sciezka);
    // Told after every step of opening (a progress line, a benchmark).
    std::function<void(TEtapOtwarcia etap, double sekundy)> PoEtapieOtwarcia;
    void PokazPasekStanu();
    void PokazRocznice();
    bool WymagajRodziny();
    // The same guard in the words of the commands that need the database.
    bool WymagajBazy();
    // After a command that changed persons: the search emptied, the list
    // reloaded and the card cleared.
    void OdswiezPoImporcie();

    // The person list: reloaded from the search text; the person's row
    // selected (the search emptied when it hides the person), which shows
    // the card; the refresh after a command that changed persons.
    void OdswiezListe();
    void PrzejdzDoOsoby(qint64 id);
    // The next-step panel's hints built anew (or the panel hidden).
    void OdswiezPanelKroku();
    void OdswiezPoZmianie(qint64 id);

    // The card.
    void PokazOsobe(qint64 id);
    // The DNA button shown exactly when the person has DNA data.
    void UstawPrzyciskDna(qint64 id);
    void WyczyscKarte();
    // Runs one tab's loader; a failure is noted in FAwarieZakladek.
    void WczytajZakladke(const QString& zakladka, void (TFormGlowne::*wczytaj)(qint64), qint64 id);
    void WypelnijZdarzenia(qint64 id);
    void WypelnijRodzine(qint64 id);
    void WypelnijSzczegoly(qint64 id);
    void WypelnijDokumenty(qint64 id);
    void WypelnijZdjecia(qint64 id);
    // The event on the events grid's current row, with its description for
    // the evidence windows; false (after telling why) when there is none.
    bool WybraneZdarzenie(int& indeks, QString& opis);

    // Enables the commands on the chosen person (edit, delete, the union
    // and child buttons) while a person is on the card.
    void UstawPoleceniaOsoby();

    // The family tree's selection: the index in FZwiazki of the union whose
    // branch is selected (-1: none), its id (0: none), and the child selected
    // under a union's children (0: none).
    int WybranyZwiazekIndeks() const;
    qint64 WybranyZwiazekId() const;
    qint64 WybraneDzieckoId() const;

    // The biography's question (TOknaGlowne): false when the user chose to
    // stay, and the command ends there; true without a question.
    bool ZapytajOZapisBiografii();

    // The biography tab: the person whose biography the memos hold (0:
    // none) and whether they were changed since it was loaded or saved.
    qint64 FBioOsobaId = 0;
    bool FBioZmieniona = false;
    // Loads the stored biography (another person's asks about the unsaved
    // one first; the same person's is reloaded without asking).
    void WypelnijBiografie(qint64 id);
    void PokazStanBiografii();
    // The tab's offer to save an unsaved biography (the question of
    // TOknaGlowne): true, saved or not.
    bool ZaproponujZapisBiografii();
    void ZapiszBiografie();
    // The plans tab: the person's plans, open first.
    void WypelnijPlany(qint64 id);
    qint64 WybranyPlanId() const;

public slots:
    void FormShow();
    void EdtSzukajChange();
    void LvOsobySelectItem();
    void LvOsobyDblClick();
    void MnuNowaClick();
    void MnuEdytujClick();
    // The DNA window of the person shown; the card read again when it
    // refreshed the links.
    void BtnDnaClick();
    void MnuUsunClick();
    void BtnZrodlaZdarzeniaClick();
    void BtnDowodZdarzeniaClick();
    void SgZdarzeniaDblClick(int wiersz, int kolumna);
    void TvRodzinaClick();
    void TvRodzinaDblClick();
    void BtnZwiazekDodajClick();
    void BtnZwiazekZmienClick();
    void BtnZwiazekUsunClick();
    void BtnRodzinaDzieckoClick();
    void BtnRodzinaOdlaczClick();
    void MnuKoniecClick();
    void MnuEkranPowitalnyClick();
    void MnuDziennikClick();
    void MnuKlawiaturyClick();
    void MnuJezykClick(QAction* pozycja);
    void BioZmieniona();
    void BtnBioZapiszClick();
    void BtnBioGenerujClick();
    void BtnBioKopiujClick();
    void BtnBioPdfClick();
    void BtnPlanDodajClick();
    void BtnPlanEdytujClick();
    void BtnPlanUsunClick();
    void BtnPlanGotoweClick();

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* obiekt, QEvent* e) override;

private:
    // The state the whole list is read from now.
    TStanCalejListy StanCalejListy();
    // FOsoby is the whole list read in that state (Otwarcie -1: a search's rows).
    TStanCalejListy FStanOsob;
    // Openings and closings of a family so far.
    qint64 FOtwarcia = 0;
    // The opening whose check still runs, and the timer that looks at it.
    std::unique_ptr<TOtwieranieRodziny> FOtwieranie;
    quint64 FPolaczenieOtwierane = 0;
    QTimer* FZegarKontroli = nullptr;
    // The rows of an opening shown on the list.
    void PrzyjmijListe(TOtwarcieRodziny& wynik);
    // The opening given up (the family closed or another one opened).
    void PorzucOtwieranie();
    void UstawKolumnyListy();
    void ZbudujMenuJezykow();
    // The question about a restart after choosing the language kod, in the
    // language of the texts now and, below it, in the chosen one.
    void ZapytajORestart(const QString& kod, const QString& zWiersza);
    void ZbudujKarte(QWidget* rodzic);
    void ZbudujMenu();
    void PolaczListeIKarte();
    void PolaczZakladkiBiografiiIPlanow();
    // Before the card is cleared or the family closed: the offer to save
    // an unsaved biography while it can still be saved.
    void ZachowajBiografie();
    // A mouse press on the family tree: a second press on a selected
    // relative goes to the relative's card.
    bool TvRodzinaMouseDown(QMouseEvent* e);
    // What an upgrade on opening did, in a message box.
    void PokazPodniesienie(const TAktualizacja& wynik);
    // The cloud-folder warning; true for "no reminder for this family".
    bool OstrzezenieChmury(const QString& usluga, const QString& pelna);
    void ZamknijRodzine();

    // What one filling of the card has read, for the tabs after the first.
    struct TWczytaneKarty {
        TOsobaKarta Karta;
        bool KartaWczytana = false;
        TZdarzeniaLista Zdarzenia; // ungrouped, as the query gives them
        bool ZdarzeniaWczytane = false;
    };
    TWczytaneKarty FWczytane;
};

// The family-name rule of the setting "rodzina".
bool PoprawnaNazwaRodziny(const QString& nazwa);
// The caption by which a second instance finds this window.
QString TytulGlowny();
