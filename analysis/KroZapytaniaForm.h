// The query window: the user's own questions to the family. A wizard tab
// composes a statement from a subject, one condition with its value and a
// sort column; the SQL tab holds a free editor and the ready-made
// statements; both show their result in one grid, which can be copied. The
// statements run read-only (WykonajZapytanie); a long one can be stopped
// with the Cancel button while the window stays responsive.
#pragma once

#include "core/KroDb.h"

#include <QDialog>

#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QTableWidget;
struct TWynikZapytania;

void PokazZapytania(TKroDb& db, QWidget* wlasciciel = nullptr);

class TFormZapytania : public QDialog {
    Q_OBJECT
public:
    explicit TFormZapytania(TKroDb& db, QWidget* wlasciciel = nullptr);

    // The row cap of a result.
    static constexpr int LimitWierszy = 5000;

    TKroDb& Db;
    QTabWidget* PcTryb;
    QWidget* TabKreator;
    QWidget* TabSql;
    QComboBox* CbKogo;
    QComboBox* CbWarunek;
    QLineEdit* EdtWartosc;
    QLabel* LblWartoscOpis;
    QComboBox* CbSortowanie;
    QPushButton* BtnKreatorSzukaj;
    QPushButton* BtnDoSql;
    QLabel* LblKreatorOpis;
    QPlainTextEdit* MemSql;
    QListWidget* LbGotowce;
    QPushButton* BtnSqlWykonaj;
    QLabel* LblSqlOpis;
    QTableWidget* SgWynik;
    QLabel* LblWynikOpis;
    QPushButton* BtnPrzerwij;
    QPushButton* BtnKopiuj;
    QPushButton* BtnZamknij;

    // True while a statement runs.
    bool Trwa() const { return trwa_; }
    // Called while a statement runs, after the window took its events; tests
    // press Cancel from here.
    std::function<void()> PodczasZapytania;

    void KreatorZmieniony();
    // Runs the statement with its parameters and shows the result.
    void Wykonaj(const QString& sql, const TKroParamy& parametry);
    void PokazWynik(const TWynikZapytania& w);

public slots:
    void BtnKreatorSzukajClick();
    void BtnDoSqlClick();
    void BtnSqlWykonajClick();
    void LbGotowceDblClick();
    void BtnKopiujClick();
    void BtnPrzerwijClick();

protected:
    void reject() override;

private:
    QString Zloz(TKroParamy& parametry);
    int tematKreatora_ = -1;
    bool trwa_ = false;
    bool przerwano_ = false;
};
