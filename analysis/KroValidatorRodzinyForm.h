// The family validator window: runs every rule over the open family and
// lists the findings, filtered by severity; shows the details of one, opens
// its person or union in the editor (and runs the rules again when the
// editor saved), marks a finding as verified with an optional reason and
// takes the mark back. The family itself is never changed here; only the
// decisions are written (analysis/KroWalidator).
#pragma once

#include "analysis/KroWalidator.h"

#include <QDialog>
#include <QHash>
#include <QSet>

class QCheckBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTreeWidget;
class TKroDb;

// Shows the window over the family; true when an editor opened from it
// saved a person or union.
bool PokazWalidator(TKroDb& db, QWidget* wlasciciel = nullptr);

class TFormWalidator : public QDialog {
    Q_OBJECT
public:
    explicit TFormWalidator(TKroDb& db, QWidget* wlasciciel = nullptr);

    TKroDb& Db;
    TZnaleziska Znaleziska; // the last run, in its order
    TLicznikiWal Liczniki;
    TZnaleziska Widoczne; // one per list row
    bool Zmieniono = false;

    QWidget* PanelGora;
    QLabel* LblPodsumowanie;
    QLabel* LblOpis;
    QCheckBox* ChkBledy;
    QCheckBox* ChkOstrzezenia;
    QCheckBox* ChkUwagi;
    QCheckBox* ChkPotwierdzone;
    QTreeWidget* LvWyniki;
    QWidget* PanelDol;
    QPlainTextEdit* MemoSzczegol;
    QPushButton* BtnOtworz;
    QPushButton* BtnSprawdzone;
    QPushButton* BtnPrzywroc;
    QPushButton* BtnPrzelicz;
    QPushButton* BtnZamknij;

    // Columns, then the first run (once, when the window is first shown).
    void FormShow();
    void UstawKolumny();
    // Runs the rules again and refills the list.
    void Przelicz();
    // Refills the list from the findings held, after the filters; the
    // selection is lost.
    void OdswiezListe();
    // The selected row's index in Widoczne, -1 when none.
    int WybranaPozycja() const;
    void PokazSzczegoly();
    void OtworzWybrana();
    QString TekstOsoby(qint64 osoba);

public slots:
    void FiltrChange();
    void BtnPrzeliczClick();
    void LvWynikiSelectItem();
    void BtnOtworzClick();
    void LvWynikiDblClick();
    void BtnSprawdzoneClick();
    void BtnPrzywrocClick();

protected:
    void showEvent(QShowEvent* zdarzenie) override;
    bool eventFilter(QObject* obiekt, QEvent* zdarzenie) override;

private:
    bool pokazane_ = false;
    QSet<QString> potwierdzone_; // the confirmations as read by the last refill
    QHash<qint64, QString> osoby_; // person texts of the last run
};
