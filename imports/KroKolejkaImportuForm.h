// The window "Kolejka importu": the file persons the person-by-person
// import set aside for checking and the decisions it remembers for good.
// From it the user reopens the comparison of a set-aside person (coping with
// a file that moved or changed since), edits the note of an entry, points
// the entries of a moved file to its new place, removes entries and lifts
// decisions. Every change goes to the queue store at once; there is nothing
// to save on closing.
#pragma once

#include "imports/KroKolejkaImportu.h"

#include <QDialog>
#include <QMap>
#include <QString>

#include <functional>

class QCheckBox;
class QLabel;
class QPushButton;
class QTabWidget;
class QTreeWidget;
class QWidget;
class TKroDb;

// Opens the person-by-person import straight on a set-aside person (its
// file, cross-reference and uid); true when that ended with a transfer.
using TOtworzPorownanie = std::function<bool(TKroDb& db, const QString& katalogRoboczy, const QString& plikSchematu,
    const TPozycjaKolejki& pozycja, QWidget* wlasciciel)>;
// Set once at start; while unset, "Otwórz porównanie..." only says that the
// comparison cannot be opened.
void UstawOtwarciePorownania(TOtworzPorownanie otworz);

// Shows the queue window modally with the scratch folder and the schema
// script the import window needs; true when a comparison opened from it
// ended with a transfer (the caller then reloads what it shows).
bool PokazKolejkeImportu(
    TKroDb& db, const QString& katalogRoboczy, const QString& plikSchematu, QWidget* wlasciciel = nullptr);

class TFormKolejkaImportu : public QDialog {
    Q_OBJECT
public:
    TFormKolejkaImportu(
        TKroDb& db, const QString& katalogRoboczy, const QString& plikSchematu, QWidget* wlasciciel = nullptr);

    TKroDb& Db;
    QString KatalogRoboczy;
    QString PlikSchematu;
    // A comparison opened from here ended with a transfer.
    bool Wynik = false;
    TPozycjeKolejki Pozycje;
    TDecyzjeZapisane Decyzje;
    // The file states of the last filling, by lower-case path and digest
    // joined with "|": each file is read once per filling.
    QMap<QString, qint32> StanyPlikow;

    QLabel* LblOpis;
    QCheckBox* ChkZalatwione;
    QTabWidget* Strony;
    QWidget* TabKolejka;
    QWidget* TabDecyzje;
    QTreeWidget* LvKolejka;
    QTreeWidget* LvDecyzje;
    QPushButton* BtnOtworz;
    QPushButton* BtnNotatka;
    QPushButton* BtnPlik;
    QPushButton* BtnUsun;
    QPushButton* BtnZdejmij;
    QPushButton* BtnZamknij;
    QLabel* LblIle;

    // Refills both lists, the count and the buttons.
    void OdswiezKolejke();
    void UstawPrzyciski();
    // The selected entry or decision; null when none.
    const TPozycjaKolejki* WybranaPozycja() const;
    const TDecyzjaZapisana* WybranaDecyzja() const;
    // Points the entries of the given one's file to a file the user
    // chooses; the chosen full path, empty when cancelled.
    QString WskazPlik(const TPozycjaKolejki& pozycja);

public slots:
    void FormShow();
    void StronyChange();
    void LvKolejkaSelectItem();
    void LvDecyzjeSelectItem();
    void ChkZalatwioneClick();
    void BtnOtworzClick();
    void LvKolejkaDblClick();
    void BtnNotatkaClick();
    void BtnPlikClick();
    void BtnUsunClick();
    void BtnZdejmijClick();

protected:
    void showEvent(QShowEvent* zdarzenie) override;

private:
    void UstawKolumny();
    qint32 StanDlaWypelnienia(const TPozycjaKolejki& pozycja);
    void Wybierz(QTreeWidget* lista, qint64 id);
};
