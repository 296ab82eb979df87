// The files of one source (scans, photos, documents): add a stored file to
// the source, show it, describe it, switch it between photo and scan,
// replace it by a new version, move it to another source. Opened for a
// citation of the source it also marks which files are the evidence of the
// cited fact.
#pragma once

#include "sources/KroMedia.h"
#include "sources/KroSources.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QPushButton;
class QTreeWidget;
class TKroDb;

class TFormSkanyZrodla : public QDialog {
    Q_OBJECT
public:
    TFormSkanyZrodla(TKroDb& db, const QString& katalogMagazynu, QWidget* rodzic = nullptr);

    TKroDb& Db;
    QString KatalogMagazynu;
    TZrodloInfo Zrodlo;
    qint64 IdCytowania = 0; // above 0: fact mode
    QString OpisCytowania;
    TMediaLista Pliki; // in the order of the rows
    bool Zmieniono = false;

    QLabel* LblZrodlo;
    QLabel* LblPodpowiedz;
    QComboBox* CbWybor;
    QTreeWidget* LvPliki;
    QPushButton* BtnDodaj;
    QPushButton* BtnPokaz;
    QPushButton* BtnOpis;
    QPushButton* BtnRodzaj;
    QPushButton* BtnZamien;
    QPushButton* BtnPrzenies;
    QPushButton* BtnDowod;
    QPushButton* BtnZamknij;

    void WypelnijPliki();
    void ZaznaczPlik(qint64 id);
    const TMediaInfo* Wybrany() const;
    void UstawPrzyciski();
    // The file's link to the citation (its evidence mark), 0 when none or in plain mode.
    qint64 LinkDowodu(qint64 idMedium);
    // The open dialog for the new version; tests answer it through TOknaModalne.
    QString WybierzNowaWersje();

public slots:
    void CbWyborChange();
    void BtnDodajClick();
    void BtnPokazClick();
    void BtnOpisClick();
    void BtnRodzajClick();
    void BtnZamienClick();
    void BtnPrzeniesClick();
    void BtnDowodClick();

protected:
    void showEvent(QShowEvent* e) override;

private:
    bool pokazane_ = false;
};

// The dialog of the file's description, date and note; true on OK.
bool EdytujOpisPliku(TMediaInfo& m, QWidget* wlasciciel);

// True when anything changed. idCytowania 0 opens the plain mode. The store
// folder is the program's own.
bool PokazSkanyZrodla(
    TKroDb& db, qint64 idZrodla, qint64 idCytowania, const QString& opis, QWidget* wlasciciel = nullptr);
