// The entry editor: one event or descriptive attribute of a person, with
// its kind, description or value, one date or a date range with qualifier,
// calendar and double dating, place, note, assessment, the postal address of
// residences and mailing addresses (with the division filled from the
// place's jurisdiction) and the dictionary items of employment, school and
// military events. It edits a copy of the entry and writes nothing: the
// person editor keeps the result and the person store saves it.
#pragma once

#include "core/KroStore.h"
#include "places/KroAdresy.h"

#include <QDialog>
#include <QStringList>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QWidget;
class TKroDb;
class TPanelOceny;

// The editor for an entry of category kategoria (the person editor's tab):
// true with the edited entry on "Zapisz". db may be null (no lists then).
bool EdytujWpis(TKroDb* db, int kategoria, const TKroDate& dataUrodzenia, const TKroDate& dataSmierci, bool zmarly,
    TWpisEdycja& wpis, QWidget* wlasciciel = nullptr);

class TFormWpis : public QDialog {
    Q_OBJECT
public:
    TFormWpis(TKroDb* db, int kategoria, const TKroDate& dataUrodzenia, const TKroDate& dataSmierci, bool zmarly,
        QWidget* wlasciciel = nullptr);

    TKroDb* Db;
    int Kategoria;
    TWpisEdycja Wpis;
    TKroDate DataUrodzenia;
    TKroDate DataSmierci;
    bool Zmarly;
    QStringList Kody; // beside the kind box: "Z" + event type or "P" + attribute key

    QLabel* LblRodzaj;
    QComboBox* CbRodzaj;
    QLabel* LblTresc;
    QLineEdit* EdtTresc;
    QLabel* LblOd;
    QLineEdit* EdtDzien1;
    QLineEdit* EdtMiesiac1;
    QLineEdit* EdtRok1;
    QLabel* LblKwalifikator;
    QComboBox* CbKwalifikator;
    QCheckBox* ChkOdUrodzenia;
    QLabel* LblDo;
    QLineEdit* EdtDzien2;
    QLineEdit* EdtMiesiac2;
    QLineEdit* EdtRok2;
    QCheckBox* ChkDoSmierci;
    QLabel* LblKalendarz;
    QComboBox* CbKalendarz;
    QCheckBox* ChkPodwojna;
    QLabel* LblPodglad;
    QLabel* LblMiejsce;
    QComboBox* CbMiejsce;
    QLabel* LblNotatka;
    QPlainTextEdit* MemNotatka;
    // The assessment; the five controls below are its own.
    TPanelOceny* PanelOceny;
    QLabel* LblStatus;
    QComboBox* CbStatus;
    QCheckBox* ChkPreferowany;
    QLabel* LblUzasadnienie;
    QPlainTextEdit* MemUzasadnienie;
    QPushButton* BtnOk;
    QPushButton* BtnAnuluj;

    // The address panel.
    QWidget* PanelAdres;
    QComboBox* CbAdresy;
    QLineEdit* EdtUlica;
    QLineEdit* EdtNrDomu;
    QLineEdit* EdtNrLokalu;
    QLineEdit* EdtBudynek;
    QLineEdit* EdtKodPocztowy;
    QComboBox* CbKraj;
    QLabel* LblRegion;
    QLineEdit* EdtRegion;
    QLabel* LblPodregion;
    QLineEdit* EdtPodregion;
    QLabel* LblGmina;
    QLineEdit* EdtGmina;
    QLabel* LblRozbior;

    // The dictionary panel.
    QWidget* PanelSlownik;
    QLabel* LblInstytucja;
    QComboBox* CbInstytucja;
    QPushButton* BtnKarta;
    QLabel* LblZawod;
    QComboBox* CbZawod;

    // Loads the entry into the fields (the kind list is built first).
    void Wczytaj(const TWpisEdycja& wpis);
    // The current kind: code and whether it is an attribute.
    QString BiezacyKod(bool& atrybut) const;
    bool ZdarzenieOkresowe() const;
    bool ZAdresem() const;
    // The date of the fields, without range checks (blank and not-a-number read as 0).
    TKroDate DataZPol() const;
    // The message of the first date field that holds no possible date (a
    // number out of range, a day its month lacks, a day without a month, a
    // month without a year), with pole the field to mend; empty when both
    // dates are possible.
    QString SprawdzDaty(QWidget** pole) const;
    // The address of the panel.
    TAdres AdresZPanelu() const;
    // The addresses offered by "Adres z listy:", read on first use.
    void WczytajListeAdresow();
    void WybierzAdres(int indeks);

    // Something typed or chosen since the entry was shown, and not saved.
    bool Zmieniony() const;
    // Cancel, Esc and the close button: asks before changes are thrown away.
    void reject() override;

public slots:
    void CbRodzajChange();
    void DataZmieniona();
    void ZnacznikZmieniony();
    void BtnKartaClick();
    void BtnOkClick();

protected:
    void showEvent(QShowEvent* zdarzenie) override;

private:
    QString stanPol_; // the fields as they were first shown
    bool pokazany_ = false;
    bool ZUkladem = false; // the layout is running
    bool Wypelnianie = false; // fields are being filled by code
    QString KodKrajuWpisu;
    TAdresyNaLiscie Adresy;
    bool AdresyWczytane = false;
    QString OstatniePoziomy; // the division the auto-fill wrote last
    QString OstatniKraj; // the country the auto-fill wrote last
    QString RodzajListy; // the dictionary whose names fill the item box
    int WysokoscNaglowka = 0;

    void BudujRodzaje();
    void Uklad();
    void Podglad();
    void OdswiezSlownik();
    void UstawEtykietyPoziomow();
    void AktualizujAdres(bool zMiejsca);
    void UzupelnijPrzynaleznosc();
    bool Stop(QWidget* pole, const QString& komunikat);
    QString KodKrajuPola() const;
    bool RodzinaOtwarta() const;
};
