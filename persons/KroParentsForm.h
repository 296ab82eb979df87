// The parents editor: gives a person a father, a mother or both, each with
// the child's relation to that parent, and hands the couple to the union
// store, which joins the child to the couple's union or makes one. It opens
// with no parent chosen, whatever parents the person has already.
#pragma once

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class TKroDb;

// The union that now holds the child; 0 when cancelled, and at once,
// without a window, for a person id of 0 or less.
qint64 EdytujRodzicow(TKroDb& db, qint64 osobaId, QWidget* wlasciciel = nullptr);

class TFormRodzice : public QDialog {
    Q_OBJECT
public:
    TFormRodzice(TKroDb& db, qint64 dzieckoId, QWidget* wlasciciel = nullptr);

    TKroDb& Db;
    qint64 DzieckoId;
    qint64 OjciecId = 0;
    qint64 MatkaId = 0;
    qint64 ZwiazekId = 0; // set by a successful save

    QLabel* LblDziecko;
    QLineEdit* EdtOjciec;
    QPushButton* BtnOjciec;
    QPushButton* BtnOjciecCzysc;
    QLineEdit* EdtMatka;
    QPushButton* BtnMatka;
    QPushButton* BtnMatkaCzysc;
    QComboBox* CbPochOjciec;
    QComboBox* CbPochMatka;
    QLabel* LblPodpis;
    QPushButton* BtnOk;
    QPushButton* BtnAnuluj;

    void Pokaz();

public slots:
    void BtnOjciecClick();
    void BtnMatkaClick();
    void BtnOjciecCzyscClick();
    void BtnMatkaCzyscClick();
    void BtnOkClick();

protected:
    void showEvent(QShowEvent* zdarzenie) override;

private:
    // The picker for one parent; the id chosen, or the present one.
    qint64 Wskaz(const QString& tytul, int rola, qint64 obecny, qint64 drugi);
};
