// The documents store window: every stored file of the family with its
// kind, size, source, links and whether it is still on disk; searching and
// filtering, the description of a file, adding files and folders,
// replacing a file by a new version, showing it in the scan viewer,
// deleting it (its file waits in the journal's trash, so an undo brings it
// back) and verifying the store. Also a picker of a file and, given a
// person, a photo picker that copies new photos into the person's photo
// folder inside the store.
#pragma once

#include "sources/KroMedia.h"

#include <QDialog>
#include <QFutureWatcher>
#include <QImage>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTreeWidget;
class TKroDb;

// The size of a file for people: "%d B", "%d kB", "%.1f MB".
QString TekstRozmiaru(qint64 bajty);

class TFormDokumenty : public QDialog {
    Q_OBJECT
public:
    TFormDokumenty(TKroDb& db, const QString& katalogMagazynu, QWidget* rodzic = nullptr);

    TKroDb& Db;
    QString KatalogMagazynu;
    TMediaLista Media; // in the order of the list's rows
    bool Wybor = false; // picker mode
    qint64 WybraneId = 0;
    qint64 IdOsoby = 0; // photo mode with a person
    QString NazwaOsoby;
    // The kind preselected on the first show (an index of the filter).
    int FiltrPoczatkowy = 0;

    QLabel* LblSzukaj;
    QLineEdit* EdtSzukaj;
    QLabel* LblRodzaj;
    QComboBox* CbRodzaj;
    QLabel* LblPodsumowanie;
    QTreeWidget* LvMedia;
    QLabel* ImgPodglad;
    QLabel* LblSzczegoly;
    QLineEdit* EdtNazwa;
    QLineEdit* EdtTytul;
    QLineEdit* EdtData;
    QComboBox* CbRodzajPliku;
    QPlainTextEdit* MemNotatka;
    QPushButton* BtnZapiszOpis;
    QLabel* LblKatalog;
    QPushButton* BtnDodajPliki;
    QPushButton* BtnDodajKatalog;
    QPushButton* BtnZamien;
    QPushButton* BtnPokaz;
    QPushButton* BtnUsun;
    QPushButton* BtnSprawdz;
    QPushButton* BtnUstawKatalog;
    QPushButton* BtnDodajZdjecie;
    QPushButton* BtnWybierz;
    QPushButton* BtnZamknij;

    // Builds the picker's or the photo mode's layout; call before exec.
    void UstawTryb();
    void Wypelnij();
    // The list's row of the file, -1 when it is not listed.
    int WierszPliku(qint64 id) const;
    void ZaznaczPlik(qint64 id);
    const TMediaInfo* Wybrany() const;
    void PokazSzczegoly();
    // The person's photo folder below media\ (the family setting, trimmed; empty: not set).
    QString KatalogOsoby() const;
    void UstawEtykieteKatalogu();

public slots:
    void EdtSzukajChange();
    void CbRodzajChange();
    void LvMediaSelectItem();
    void BtnZapiszOpisClick();
    void BtnDodajPlikiClick();
    void BtnDodajKatalogClick();
    void BtnZamienClick();
    void BtnPokazClick();
    void BtnUsunClick();
    void BtnSprawdzClick();
    void BtnWybierzClick();
    void BtnUstawKatalogClick();
    void BtnDodajZdjecieClick();

protected:
    void showEvent(QShowEvent* e) override;

private:
    bool pokazane_ = false;
    // The preview is made on the thread pool; a result for a file no longer
    // selected is dropped.
    QFutureWatcher<QImage> podglad_;
    qint64 podgladId_ = 0;
};

// Browse mode over the whole store; filtr "!photo" preselects the documents,
// a kind code that kind. Afterwards files without a source are placed into
// collections.
void PokazDokumenty(TKroDb& db, const QString& katalogMagazynu, const QString& filtr, const QString& tytul,
    QWidget* wlasciciel = nullptr);
// Picker mode: the chosen file's id, 0 on cancel. A kind code preselects
// that kind; idOsoby above 0 turns on the photo mode for that person.
qint64 WybierzDokument(TKroDb& db, const QString& katalogMagazynu, const QString& rodzaj, qint64 idOsoby,
    const QString& nazwaOsoby, QWidget* wlasciciel = nullptr);
