// The missing-information window: the persons or unions of one category of
// research gaps, each opened in the person or union editor with a button, a
// double click or Enter; after a save the list is read again, so fixed rows
// drop out.
#pragma once

#include "analysis/KroBraki.h"

#include <QDialog>

class QLabel;
class QPushButton;
class QTreeWidget;
class TKroDb;

// True when an editor saved a person or union from the window.
bool PokazBraki(TKroDb& db, TKategoriaBraku kategoria, QWidget* wlasciciel = nullptr);

class TFormBraki : public QDialog {
    Q_OBJECT
public:
    TFormBraki(TKroDb& db, TKategoriaBraku kategoria, QWidget* wlasciciel = nullptr);

    TKroDb& Db;
    TKategoriaBraku Kategoria;
    TBrakiLista Braki;
    bool Zmieniono = false;

    QLabel* LblRodzaj;
    QLabel* LblOpis;
    QTreeWidget* LvBraki;
    QLabel* LblIle;
    QPushButton* BtnPopraw;
    QPushButton* BtnZamknij;

    void Wypelnij();
    // The row of the selected line, -1 when none.
    int WybranyWiersz() const;

public slots:
    void BtnPoprawClick();

protected:
    bool eventFilter(QObject* obiekt, QEvent* zdarzenie) override;
};
