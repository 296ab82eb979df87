// The rows of the main window's person list as a model over the rows of
// the search. The list holds no items of its own: the view asks for the
// rows it draws, and the dates of a row are read with the whole block of
// 50 rows that holds it, in one query, the first time one of them is drawn.
#pragma once

#include "core/KroQuery.h"

#include <QAbstractTableModel>
#include <QStringList>

class TKroDb;

// The rows whose dates one query fills.
constexpr qsizetype kBlokDatOsob = 50;

class TModelOsob : public QAbstractTableModel {
    Q_OBJECT
public:
    // The rows and the wrapper stay the window's; the model only reads the
    // rows and fills their dates.
    TModelOsob(TOsobyLista& osoby, TKroDb& db, QObject* rodzic = nullptr);

    int rowCount(const QModelIndex& rodzic = {}) const override;
    int columnCount(const QModelIndex& rodzic = {}) const override;
    QVariant data(const QModelIndex& indeks, int rola = Qt::DisplayRole) const override;
    QVariant headerData(int sekcja, Qt::Orientation kierunek, int rola = Qt::DisplayRole) const override;

    // The column titles: surname, given names, birth, death.
    void UstawTytuly(const QStringList& tytuly);
    // The rows were replaced: the view forgets every row it drew.
    void Przeladuj();
    // The dates of the block that holds row i, when not read yet and a
    // family is open.
    void UzupelnijBlok(qsizetype i) const;
    // How many date queries ran (for the look at the lazy filling).
    int ZapytaniaDat() const { return zapytaniaDat_; }

private:
    TOsobyLista& osoby_;
    TKroDb& db_;
    QStringList tytuly_;
    mutable int zapytaniaDat_ = 0;
    // An error box about the dates is waiting or shown.
    mutable bool bladWidoczny_ = false;
};
