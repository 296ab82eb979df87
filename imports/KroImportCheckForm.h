// The check of a GEDCOM file against the family: which persons of the file
// the family already holds (by a shared identifier or by the score of the
// best candidate), which are worth a look and which are new, in a filtered,
// coloured list with the feature-by-feature details of the chosen person
// and a text report. It changes nothing in the family. Shown on its own
// (SprawdzPlikWobecRodziny) or as the last step before a whole-file import
// (SprawdzPrzedImportem), where the user goes on or withdraws.
#pragma once

#include "imports/KroMatch.h"

#include <QDialog>
#include <QList>
#include <QString>

class QComboBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QTreeWidget;
class QShowEvent;
class TKroDb;

// One file person and what the check made of it.
struct TWierszImportu {
    TCechyOsoby Cechy;
    QString Xref;
    QString Uid;
    qint32 Los = 3; // the class, below
    bool MaKandydata = false; // Dopasowanie holds a comparison
    TDopasowanie Dopasowanie;
};
using TWierszeImportu = QList<TWierszImportu>;

// The classes of a file person.
enum : qint32 {
    klIdentyfikator = 0, // a family person has its identifier
    klOcena = 1, // the best candidate, without a veto, has 70 points or more
    klDoObejrzenia = 2, // ... 35 points or more
    klNowa = 3, // anything else
};
// The label of a class; empty outside 0..3.
QString EtykietaLosu(qint32 los);

class TFormSprawdzImport : public QDialog {
    Q_OBJECT
public:
    TFormSprawdzImport(TKroDb& db, const QString& plikGed, const QString& folderRaportu, bool przedImportem,
        QWidget* wlasciciel = nullptr);

    QLabel* LblPlik;
    QLabel* LblPokaz;
    QComboBox* CbFiltr;
    QTreeWidget* LvOsoby;
    QLabel* LblSzczegoly;
    QTreeWidget* LvCechy;
    QLabel* LblPodsumowanie;
    QLabel* LblOstrzezenie;
    QProgressBar* PbPostep;
    QPushButton* BtnPrzerwij;
    QPushButton* BtnRaport;
    QPushButton* BtnImportuj;
    QPushButton* BtnZamknij;

    const TWierszeImportu& Wiersze() const { return wiersze_; }
    // The classing has run (once, after the first showing).
    bool Zestawione() const { return zestawione_; }
    bool Przerwane() const { return przerwane_; }
    // The report of all rows, lines ended by CR LF.
    QString TekstRaportu() const;
    // The file name the report is proposed under.
    QString NazwaRaportu() const;
    // Writes the report (BOM and text) to the file; false with the reason.
    bool ZapiszRaport(const QString& plik, QString& powod) const;

public slots:
    void BtnPrzerwijClick();
    void BtnRaportClick();
    void CbFiltrChange();
    void LvOsobySelectItem();

protected:
    void showEvent(QShowEvent* e) override;
    void reject() override;

private:
    void FormShow();
    void Zestawiaj();
    bool PasujeDoFiltra(const TWierszImportu& w) const;
    void WypelnijListe();
    void PokazSzczegoly(int indeks);
    void Podsumowanie();
    void Zajety(bool zajety);

    TKroDb& db_;
    QString plik_;
    QString folder_;
    QString kodowanie_;
    QString program_;
    TWierszeImportu wiersze_;
    bool zestawione_ = false;
    bool pokazane_ = false;
    bool przerwij_ = false;
    bool przerwane_ = false;
    bool zajety_ = false;
};

// The check on its own, with the close button only. folderRaportu: where
// the report is proposed (made when missing); empty: the dialog's own.
void SprawdzPlikWobecRodziny(TKroDb& db, const QString& plikGed, const QString& folderRaportu, QWidget* wlasciciel);
// The check before an import: true when the user chose to import anyway.
bool SprawdzPrzedImportem(TKroDb& db, const QString& plikGed, const QString& folderRaportu, QWidget* wlasciciel);
