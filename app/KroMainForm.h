// The main window: the one window that lives for the whole run. It owns the
// run's database wrapper, opens (and first makes) the family, checks and
// upgrades its schema, warns about cloud folders and shows the family in
// the status bar and the anniversary bar. The person list and the card have
// their places here; their content comes with their own units.
#pragma once

#include "analysis/KroStats.h"
#include "core/KroBlad.h"
#include "core/KroDb.h"
#include "core/KroQuery.h"

#include <QMainWindow>

#include <functional>

class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QScrollArea;
class QSplitter;
class QTabWidget;
class QTableWidget;
class QTreeWidget;
class QTreeView;
class QWidget;

KRO_WYJATEK(EKroMainForm, EKro);

// Where the anniversary bar takes its entries from. The analysis library
// sets it when it is built; until then the bar stays hidden.
struct TZrodloRocznic {
    std::function<TRoczniceLista(TKroDb&)> Dzis;
    std::function<TRoczniceLista(TKroDb&, qint32 dni, qint32 limit)> Nadchodzace;
};
void UstawZrodloRocznic(const TZrodloRocznic& zrodlo);

class TFormGlowne : public QMainWindow {
    Q_OBJECT
public:
    explicit TFormGlowne(QWidget* rodzic = nullptr);
    ~TFormGlowne() override;

    // The run's wrapper, exclusive.
    TKroDb Db;
    TOsobyLista FOsoby;
    qint64 FOsobaId = 0;
    bool FPierwszePokazanie = true;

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
    // The text of the status bar, its hint the family file's path.
    QLabel* LblPasekStanu;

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

    QString KatalogKopii() const;
    QString SciezkaRodziny(bool zapisz);
    void ZalozRodzine(const QString& sciezka);
    void OtworzRodzine(const QString& sciezka);
    void PokazPasekStanu();
    void PokazRocznice();
    bool WymagajRodziny();
    // After a command that changed persons: the search emptied, the list
    // reloaded and the card cleared.
    void OdswiezPoImporcie();

public slots:
    void FormShow();
    void MnuKoniecClick();
    void MnuEkranPowitalnyClick();
    void MnuDziennikClick();
    void MnuKlawiaturyClick();
    void MnuJezykClick(QAction* pozycja);

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    void UstawKolumnyListy();
    void ZbudujMenuJezykow();
    void ZapytajORestart(const QString& tekst);
    void ZbudujKarte(QWidget* rodzic);
    void ZbudujMenu();
    void WyczyscKarte();
    void PodniesSchemat();
    void OstrzezenieChmury(const QString& sciezka);
    void ZamknijRodzine();
};

// The family-name rule of the setting "rodzina".
bool PoprawnaNazwaRodziny(const QString& nazwa);
// The caption by which a second instance finds this window.
QString TytulGlowny();
