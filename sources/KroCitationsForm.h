// The citations of one object (in practice an event): add, edit and remove
// them and reach the scans of their sources; reports whether anything
// changed so that the caller reloads.
#pragma once

#include "sources/KroSources.h"

#include <QDialog>

class QLabel;
class QPushButton;
class QTreeWidget;
class TKroDb;

class TFormCytowaniaObiektu : public QDialog {
    Q_OBJECT
public:
    TFormCytowaniaObiektu(TKroDb& db, const QString& katalogMagazynu, QWidget* rodzic = nullptr);

    TKroDb& Db;
    QString KatalogMagazynu;
    QString TypCelu;
    qint64 IdCelu = 0;
    QString Opis;
    bool Zmieniono = false;
    TCytowaniaLista Cytowania; // in the order of the rows

    QLabel* LblObiekt;
    QTreeWidget* LvCytowania;
    QPushButton* BtnDodaj;
    QPushButton* BtnEdytuj;
    QPushButton* BtnUsun;
    QPushButton* BtnSkany;
    QPushButton* BtnZamknij;

    void WypelnijCytowania();
    void ZaznaczCytowanie(qint64 id);
    // The citation of the selected row; null without one.
    const TCytowanieInfo* Wybrane() const;

public slots:
    void BtnDodajClick();
    void BtnEdytujClick();
    void BtnUsunClick();
    void BtnSkanyClick();

protected:
    void showEvent(QShowEvent* e) override;
};

// "Miejsce w źródle" of a citation: "nr <act>", else "s. <page>" for a page
// beginning with a digit, else the page as it stands.
QString MiejsceWZrodle(const TCytowanieInfo& c);

bool PokazCytowaniaObiektu(TKroDb& db, const QString& katalogMagazynu, const QString& typCelu, qint64 idCelu,
    const QString& opis, QWidget* wlasciciel = nullptr);
