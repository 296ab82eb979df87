// The statistics window: the database summary, the completeness of the
// data and the statistics tables with a chart beside each, and the
// calendar of anniversaries with a short biography note and the portrait
// of the person concerned. It only reads the family.
#pragma once

#include "analysis/KroStats.h"

#include <QDialog>
#include <QPieSeries>
#include <QVector>

#include <functional>

class QChart;
class QChartView;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSplitter;
class QTableWidget;
class QTreeWidget;
class QTreeWidgetItem;
class TKroDb;

// The missing-information lists the window counts and opens: categories 0
// to 15, of which those that are inconsistencies have no node here: those of
// analysis/KroBraki and its window by default (a test may set others);
// while Nazwa is empty the window has no missing-information branch.
struct TBrakiStatystyk {
    std::function<QString(int kategoria)> Nazwa;
    std::function<QString(int kategoria)> Opis;
    std::function<bool(int kategoria)> Niespojnosc;
    std::function<qint32(TKroDb& db, int kategoria)> Liczba;
    // The list's window; true when something was saved there.
    std::function<bool(TKroDb& db, int kategoria)> Pokaz;
};
TBrakiStatystyk& BrakiStatystyk();

// Opens the window modally on the family; katalogProgramu ends with a path
// delimiter (the media paths of the portraits are relative to it).
void PokazStatystyki(TKroDb& db, const QString& katalogProgramu, QWidget* wlasciciel = nullptr);

// "Edward Feliks Sobczak" -> "E. F. Sobczak"; a one-word text unchanged.
QString InicjalyImion(const QString& tekst);
// Both sides of " i " shortened by InicjalyImion.
QString InicjalyPary(const QString& tekst);

// A pie series whose legend shows one square of the slice's colour per slice.
class TKoloweZKwadratami : public QPieSeries {
    Q_OBJECT
public:
    explicit TKoloweZKwadratami(QObject* rodzic = nullptr);
};

class TFormStatystyki : public QDialog {
    Q_OBJECT
public:
    TFormStatystyki(TKroDb& db, const QString& katalogProgramu, QWidget* wlasciciel = nullptr);

    TKroDb& Db;
    QString KatalogProgramu;
    bool Wypelnianie = false;
    QTreeWidgetItem* WezelBrakow = nullptr;
    QTreeWidgetItem* KliknietyWezel = nullptr;
    QVector<bool> SzareWiersze;
    TRoczniceLista RoczniceWierszy;

    QWidget* PanelGora;
    QLabel* LblPlec;
    QComboBox* CbPlec;
    QLabel* LblStulecie;
    QComboBox* CbStulecie;
    QLabel* LblNazwisko;
    QLineEdit* EdtNazwisko;
    QPushButton* BtnOdswiez;
    QSplitter* SplitterLewy;
    QTreeWidget* TvZestawienia;
    QTableWidget* SgWynik;
    QChartView* ChartWynik;
    QWidget* PanelNotka;
    QLabel* LblNotkaTytul;
    QWidget* PanelPortret;
    QLabel* ImgPortret;
    QLabel* LblNotkaTresc;
    QLabel* LblOpis;
    QPushButton* BtnKopiuj;
    QPushButton* BtnZamknij;

    // The chart's own state, read by the tests.
    QChart* Wykres() const;

    void ZbudujDrzewoWpisow();
    void PokazZestawienie();
    void WypelnijTabele(const TStatLista& lista, const QStringList& naglowki, bool ulamki, bool udzial);
    void WyczyscWykres();
    void WykresKolowy(const TStatLista& lista, const QString& tytul);
    void WykresSlupkowy(const TStatLista& lista, const QString& tytul, bool ulamki, bool obrocone, bool inicjaly,
        bool wartoscWEtykiecie);
    void PokazRocznice();
    void PokazNotke(int wiersz);
    void PokazPortret(qint64 osobaId);
    void PokazSumyBrakow();
    void OdswiezLicznikiBrakow(QTreeWidgetItem* korzen);
    void OtworzListeBrakow(int kategoria);
    // The table as tab-separated lines, each ending with CR LF.
    QString TekstTabeli() const;

public slots:
    void FiltrZmieniony();
    void BtnKopiujClick();

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* obiekt, QEvent* e) override;

private:
    void PokazPodsumowanie();
    void PokazWpis(int rodzaj);
    void UstawFiltry(int rodzaj);
    void PokazWykres();
    void PokazNotkePanel();
    void DodajWierszRocznicy(const QString& kiedy, const TRocznica& r, bool pusta);
};
