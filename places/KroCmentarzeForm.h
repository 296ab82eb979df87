// The cemeteries window: the places of type cemetery with their locality,
// denomination, coordinates and burials, searched by name or locality.
// Adding and editing go through the place editor, deleting through the
// place dictionary's own delete, which refuses a cemetery still in use.
//
// Writes: a place through the place editor; the delete in one block, which
// the journal undoes whole. A refusal is shown and the list stays.
#pragma once

#include "places/KroMiejsca.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class QWidget;
class TKroDb;

void PokazCmentarze(TKroDb& db, QWidget* wlasciciel = nullptr);

class TFormCmentarze : public QDialog {
    Q_OBJECT
public:
    explicit TFormCmentarze(TKroDb& db, QWidget* wlasciciel = nullptr);

    TKroDb& Db;
    TMiejscaSlownika Cmentarze;
    QLineEdit* EdtSzukaj;
    QTreeWidget* LvCmentarze;
    QLabel* LblStan;
    QPushButton* BtnDodaj;
    QPushButton* BtnEdytuj;
    QPushButton* BtnUsun;
    QPushButton* BtnZamknij;

    void Wypelnij();
    // The selected cemetery's index in Cmentarze; -1 when none.
    int Wybrany() const;

public slots:
    void BtnDodajClick();
    void BtnEdytujClick();
    void BtnUsunClick();
};
