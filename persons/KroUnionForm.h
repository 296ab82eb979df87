// The union editor: one union of a person with its other partner (chosen,
// replaced or left open), kind, status and note, both partners' surnames
// before and after it, its couple events and its children with their
// relations in their order, and the couple's description. Everything is
// edited in memory and written by "Zapisz" in one transaction of the union
// store, inside the button's handler: when the store refuses or fails, the
// window stays open with everything the user entered.
#pragma once

#include "core/KroUnions.h"

#include <QDialog>

#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTableWidget;
class TKroDb;

// The union (0: a new one) of the person; the saved union's id, 0 when
// cancelled. A missing union raises EKroUnions before the window opens.
qint64 EdytujZwiazek(TKroDb& db, qint64 zwiazekId, qint64 osobaId, QWidget* wlasciciel = nullptr);

class TFormZwiazek : public QDialog {
    Q_OBJECT
public:
    TFormZwiazek(TKroDb& db, QWidget* wlasciciel = nullptr);

    TKroDb& Db;
    TZwiazekEdycja Zwiazek;
    TZdarzeniaEdycja Zdarzenia;
    QVector<qint64> UsunieteZdarzenia;
    TDzieciEdycja Dzieci;
    QVector<qint64> UsunieteDzieci;
    QString OpisPelny;
    QString OpisKrotki;
    bool OpisZmieniony = false;
    QString PlecOsoby; // of the own person
    qint64 ZapisanyId = 0; // the union id after a successful save

    QLabel* LblOsobaPodpis;
    QLabel* LblOsoba;
    QLabel* LblOsobaPrzedPodpis;
    QLabel* LblOsobaPrzed;
    QLabel* LblOsobaPoPodpis;
    QLineEdit* EdtOsobaPo;
    QLabel* LblPartnerPodpis;
    QLabel* LblPartner;
    QPushButton* BtnPartner;
    QPushButton* BtnPartnerCzysc;
    QLabel* LblPartnerPrzedPodpis;
    QLabel* LblPartnerPrzed;
    QLabel* LblPartnerPoPodpis;
    QLineEdit* EdtPartnerPo;
    QLabel* LblRodzaj;
    QComboBox* CbRodzaj;
    QLabel* LblStatus;
    QComboBox* CbStatus;
    QLabel* LblNotatka;
    QPlainTextEdit* MemNotatka;
    QLabel* LblZdarzenia;
    QTableWidget* SgZdarzenia;
    QPushButton* BtnZdarzenieDodaj;
    QPushButton* BtnZdarzenieZmien;
    QPushButton* BtnZdarzenieUsun;
    QLabel* LblDzieci;
    QTableWidget* SgDzieci;
    QPushButton* BtnDzieckoDodaj;
    QPushButton* BtnDzieckoZmien;
    QPushButton* BtnDzieckoOdlacz;
    QPushButton* BtnDzieckoGora;
    QPushButton* BtnDzieckoDol;
    QPushButton* BtnOpis;
    QPushButton* BtnZapisz;
    QPushButton* BtnAnuluj;

    void Wypelnij();
    QString BiezacyRodzaj() const;
    // The partner's sex, else the opposite of the own person's; empty when neither is known.
    QString PlecPartnera() const;
    void RegulaSmierci();
    void OdswiezPodpisy();
    void OdswiezPartnera();
    void OdswiezZdarzenia(int wybrany = -1);
    void OdswiezDzieci(int wybrany = -1);
    // The selected event or child; -1 when none.
    int WybraneZdarzenie() const;
    int WybraneDziecko() const;

public slots:
    void CbRodzajChange();
    void BtnPartnerClick();
    void BtnPartnerCzyscClick();
    void BtnZdarzenieDodajClick();
    void BtnZdarzenieZmienClick();
    void BtnZdarzenieUsunClick();
    void SgZdarzeniaDblClick();
    void BtnDzieckoDodajClick();
    void BtnDzieckoZmienClick();
    void BtnDzieckoOdlaczClick();
    void BtnDzieckoGoraClick();
    void BtnDzieckoDolClick();
    void SgDzieciDblClick();
    void SgDzieciButtonClick(int wiersz);
    void BtnOpisClick();
    void BtnZapiszClick();

private:
    void Przesun(int o);
};
