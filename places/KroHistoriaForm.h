// The historical events windows: the editor of one event (name, start and
// end date, scope, place, description) and the events window, which lists
// the family's events, shows who of the family lived during the selected
// one and adds a country's built-in catalogue.
//
// Writes: hist_event through KroHistoria and KroKatalogiHistorii, and a
// place typed in the editor (ZnajdzLubDodajMiejsce), in one block per save,
// deletion or catalogue; a refusal is shown and the editor stays open.
#pragma once

#include "places/KroHistoria.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QSplitter;
class QTreeWidget;
class QWidget;
class TKroDb;

// The editor of event id (0: a new one); the saved id, 0 when cancelled.
qint64 EdytujWydarzenieHist(TKroDb& db, qint64 id, QWidget* wlasciciel = nullptr);
// The events window of the family.
void PokazHistorie(TKroDb& db, QWidget* wlasciciel = nullptr);

// The years of life of a row of the persons pane: "1850-1920", or "1850-".
QString LataZyciaWHistorii(const TOsobaWHistorii& o);

class TFormWydarzenieHist : public QDialog {
    Q_OBJECT
public:
    explicit TFormWydarzenieHist(TKroDb& db, QWidget* wlasciciel = nullptr);

    TKroDb& Db;
    TWydarzenieHist Wydarzenie; // Id becomes the saved id

    QLineEdit* EdtNazwa;
    QLineEdit* EdtDzien;
    QLineEdit* EdtMiesiac;
    QLineEdit* EdtRok;
    QLineEdit* EdtDzienDo;
    QLineEdit* EdtMiesiacDo;
    QLineEdit* EdtRokDo;
    QComboBox* CbZasieg;
    QComboBox* CbMiejsce;
    QPlainTextEdit* MemOpis;
    QPushButton* BtnZapisz;
    QPushButton* BtnAnuluj;

    // Loads event id (0: a new one).
    void Wypelnij(qint64 id);

public slots:
    void BtnZapiszClick();
};

class TFormHistoria : public QDialog {
    Q_OBJECT
public:
    explicit TFormHistoria(TKroDb& db, QWidget* wlasciciel = nullptr);

    TKroDb& Db;
    TWydarzeniaHist Wydarzenia; // as last read

    QSplitter* Podzial;
    QTreeWidget* LvWydarzenia;
    QLabel* LblKtoZyl;
    QTreeWidget* LvOsoby;
    QLabel* LblStan;
    QPushButton* BtnDodaj;
    QPushButton* BtnEdytuj;
    QPushButton* BtnUsun;
    QPushButton* BtnPodstawowe;
    QPushButton* BtnZamknij;
    QMenu* PopupKatalogi; // one entry per catalogue, keeping its code

    // Reads the events again, keeping the selected one selected, and
    // refreshes the persons pane.
    void Wczytaj();
    // The persons who lived during the selected event.
    void WczytajOsoby();
    // The id of the selected event; 0 when none.
    qint64 WybraneId() const;

public slots:
    void BtnDodajClick();
    void BtnEdytujClick();
    void BtnUsunClick();
    void BtnPodstawoweClick();
    // Adds the catalogue of the code.
    void DodajKatalog(const QString& kod);
};
