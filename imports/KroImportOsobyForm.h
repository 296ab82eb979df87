// The person-by-person import of a GEDCOM file: the file is read whole into
// a scratch database, and its persons are brought into the family one at a
// time. The window pairs a file person with its counterpart in the family
// (or with the relatives the family already has), lays the two side by side
// in comparison rows, and writes what the user ticks in one journalled
// transfer; ticking a relation to a file person adds that person below, so
// that new relatives come in together. Instead of a transfer the user may
// set the file person aside in the import queue, declare it the same as a
// family person, or never import it; those decisions are stored at once.
// A family without persons gets a preview of the file instead, and the
// whole file goes in at one stroke. After a transfer the given names the
// dictionary does not know are offered for it.
//
// Writes: through the import store (one journal batch per transfer, the
// queue and decisions at once), and the given-names dictionary on request.
// Errors of the logic are shown in the window's boxes; nothing leaves a slot.
#pragma once

#include "imports/KroImportFields.h"
#include "imports/KroKolejkaImportu.h"

#include <QDialog>
#include <QHash>
#include <QString>
#include <QVector>

#include <memory>

class QComboBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QScrollArea;
class QShowEvent;
class QStringListModel;
class QTreeWidget;
class QWidget;
class TBrudnopisImportu;
class TKroDb;
struct TLicznikiImportu;

// One comparison block: a file person and the family person compared with it.
struct TBlokOsoby {
    qint64 OsobaRodziny = 0; // 0 when the family does not have the person
    qint64 OsobaPliku = 0;
    QString NazwaRodziny;
    QString NazwaPliku;
    TPolaImportu Pola;
    QString EtykietaRelacji; // the relation row the block came from; empty for the first
    qint32 BlokNadrzedny = -1;
    qint32 PoleNadrzedne = -1;
};
using TBlokiOsob = QVector<TBlokOsoby>;

// One row on the screen: a block's header (Pole -1) or one of its rows.
struct TWierszEkranu {
    qint32 Blok = 0;
    qint32 Pole = -1;
    QWidget* Panel = nullptr;
    QLabel* EtykietaRodziny = nullptr;
    QLabel* EtykietaPliku = nullptr;
    QPushButton* Przycisk = nullptr; // the arrow, or "<<" on a header
    QPushButton* Przycisk2 = nullptr; // ">>" on a header
};
using TWierszeEkranu = QVector<TWierszEkranu>;

class TFormImportOsoby : public QDialog {
    Q_OBJECT
public:
    TFormImportOsoby(TKroDb& db, const QString& plikGed, const QString& katalogRoboczy, const QString& plikSchematu,
        QWidget* wlasciciel = nullptr);
    ~TFormImportOsoby() override;

    // The window opens on this queued file person.
    void UstawOsobeZKolejki(const QString& xref, const QString& uid);

    QLabel* LblPlik;
    QLabel* LblOsoba;
    QComboBox* CbOsobaPliku;
    QPushButton* BtnKolejna;
    QPushButton* BtnDiagram;
    QProgressBar* PbPostep;
    QLabel* LblStan;
    QWidget* PanelNaglowki;
    QScrollArea* SbTresc;
    QTreeWidget* LvZawartosc;
    QLabel* LblZaznaczone;
    QPushButton* BtnOdloz;
    QPushButton* BtnTaSama;
    QPushButton* BtnNieImportuj;
    QPushButton* BtnImportuj;
    QPushButton* BtnWyjdz;

    // The opening has run (successfully or not) and its ready state.
    bool Otwarte() const { return otwarte_; }
    bool Gotowe() const { return gotowe_; }
    bool PustaRodzina() const { return pustaRodzina_; }
    const TBlokiOsob& Bloki() const { return bloki_; }
    const TWierszeEkranu& WierszeEkranu() const { return wiersze_; }
    const QVector<qint64>& Kandydaci() const { return kandydaci_; }
    qint32 IndeksKandydata() const { return indeks_; }
    TKroDb* Brudnopis() const;
    // The screen row of a block's row (-1: its header); -1 when not shown.
    int WierszEkranu(int blok, int pole) const;
    // The list item of a scratch person; -1 when not listed.
    int PozycjaNaLiscie(qint64 osobaPliku) const;

    bool CosZaznaczone() const;
    qint32 LiczbaZaznaczonych() const;
    qint32 LiczbaNowychOsob() const;
    QString StanOsobyPliku(qint64 osobaPliku);
    QString NazwaOsobyPliku(qint64 osobaPliku);

public slots:
    void BtnKolejnaClick();
    void CbOsobaPlikuChange(int indeks);
    void BtnDiagramClick();
    void BtnImportujClick();
    void BtnOdlozClick();
    void BtnTaSamaClick();
    void BtnNieImportujClick();

protected:
    void showEvent(QShowEvent* e) override;

private:
    void FormShow();
    void WczytajPlikDoBrudnopisu();
    void PokazStan(const QString& tekst);
    void WypelnijListeOsob();
    void ZaznaczNaLiscie(qint64 osobaPliku);
    void SzukajPary();
    bool PominacWPropozycjach(qint64 osobaPliku);
    bool NastepnaPara();
    void WybierzOsobePliku(qint64 osobaPliku);
    void PorownajOsobe(qint64 osobaPliku);

    // Blocks and their rows.
    bool ZbudujBlok(qint64 osobaPliku, bool wymaganyOdpowiednik);
    TBlokOsoby NowyBlok(qint64 osobaRodziny, qint64 osobaPliku);
    void DodajBlokRelacji(int blok, int pole);
    void UsunBlokRelacji(int blok, int pole);
    int BlokRelacji(int blok, int pole) const;
    bool BlokMaZaznaczenia(int blok) const;
    bool PotomkowieMajaZaznaczenia(int blok) const;
    bool BlokZaczepiony(int blok) const;
    QString NiezaczepioneOsoby() const;
    void PokazBloki();
    void DodajWiersz(int blok, int pole);
    void OdswiezPole(int wiersz);
    void ZaznaczPole(int blok, int pole, bool wartosc);
    void OdswiezLicznik();
    void PrzyciskPolaClick(int wiersz);
    void PrzeniesWszystkoClick(int blok);
    void CofnijWszystkoClick(int blok);
    bool Przenies(TLicznikiImportu& liczniki, QStringList& pominiete, QString& blad);
    void ZaproponujNoweImiona(qint64 najwyzszyPrzed);

    // Decisions.
    void OdlozOsobe(const QString& notatka);
    void ZapamietajTaSama(qint64 osobaRodziny);
    void ZapamietajPomin();
    void PoDecyzji(const QString& komunikat);

    // The whole file into an empty family.
    void PokazZawartoscPliku();
    void WpuscCaloscClick();
    bool WpuscCalosc(TLicznikiImportu& liczniki, QStringList& uwagi, QString& blad);

    TKroDb& db_;
    QString plik_;
    QString katalog_;
    QString schemat_;
    std::unique_ptr<TBrudnopisImportu> brudnopis_;
    TBlokiOsob bloki_;
    TWierszeEkranu wiersze_;
    QVector<qint64> kandydaci_;
    qint32 indeks_ = -1;
    bool pokazane_ = false;
    bool otwarte_ = false;
    bool gotowe_ = false;
    bool pustaRodzina_ = false;
    int cel_ = -1; // the block to scroll to at the next rebuild
    QString zaczepienie_; // the anchor line of the current pair
    QString xrefKolejki_;
    QString uidKolejki_;
    QHash<qint64, QString> etykiety_; // file person -> list label without its mark
    QHash<qint64, int> pozycje_; // file person -> list item
    QVector<qint64> osobyListy_; // list item -> file person
    QStringListModel* model_ = nullptr;
};

// The import of single persons of a GEDCOM file into the family; true when
// the window closed after a transfer (the caller reloads what it shows).
// katalogRoboczy holds the scratch database, plikSchematu is the schema
// script of a new family.
bool PokazImportOsoby(TKroDb& db, const QString& plikGed, const QString& katalogRoboczy, const QString& plikSchematu,
    QWidget* wlasciciel = nullptr);
// The same opened straight on a queued file person: the entry's file, its
// cross-reference and identifier.
bool PokazImportOsobyZKolejki(TKroDb& db, const QString& katalogRoboczy, const QString& plikSchematu,
    const TPozycjaKolejki& pozycja, QWidget* wlasciciel = nullptr);
