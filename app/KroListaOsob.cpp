#include "app/KroListaOsob.h"

#include "app/KroOkna.h"
#include "core/KroDb.h"
#include "persons/KroIndeksOsob.h"

#include <QPointer>
#include <QTimer>
#include <QWidget>

TModelOsob::TModelOsob(TOsobyLista& osoby, TKroDb& db, QObject* rodzic)
    : QAbstractTableModel(rodzic)
    , osoby_(osoby)
    , db_(db)
{
}

int TModelOsob::rowCount(const QModelIndex& rodzic) const
{
    return rodzic.isValid() ? 0 : int(osoby_.size());
}

int TModelOsob::columnCount(const QModelIndex& rodzic) const
{
    return rodzic.isValid() ? 0 : 4;
}

void TModelOsob::UzupelnijBlok(qsizetype i) const
{
    if (i < 0 || i >= osoby_.size() || (osoby_.at(i).DatyWczytane && osoby_.at(i).NazwyWczytane) || !db_.Otwarta())
        return;
    const qsizetype od = (i / kBlokDatOsob) * kBlokDatOsob;
    const qsizetype doWiersza = qMin(od + kBlokDatOsob, osoby_.size()) - 1;
    // The query clamps the last block to the rows there are.
    try {
        // A large family's whole list comes without its texts: they are
        // read with the dates.
        if (!osoby_.at(i).NazwyWczytane)
            TIndeksOsob::UzupelnijNazwyOsob(db_, osoby_, od, doWiersza);
        UzupelnijDatyOsob(db_, osoby_, od, doWiersza);
    } catch (...) {
        // The view asks while it paints: the block stays without dates (and
        // is not asked for again), and the error is shown once the painting
        // is over.
        for (qsizetype w = od; w <= doWiersza; ++w)
            osoby_[w].DatyWczytane = osoby_[w].NazwyWczytane = true;
        const QString tekst = TekstBiezacegoBledu();
        QPointer<QWidget> okno = qobject_cast<QWidget*>(QObject::parent());
        if (!bladWidoczny_) {
            bladWidoczny_ = true;
            QTimer::singleShot(0, this, [this, okno, tekst] {
                Blad(okno, QString(), tekst);
                bladWidoczny_ = false;
            });
        }
    }
    ++zapytaniaDat_;
}

QVariant TModelOsob::data(const QModelIndex& indeks, int rola) const
{
    const int i = indeks.row();
    if (rola != Qt::DisplayRole || !indeks.isValid() || i < 0 || i >= osoby_.size())
        return {};
    // The surname and the given names come with the search (in a large
    // family's whole list, with the block); the date columns need the block
    // read.
    if (indeks.column() >= 2 || !osoby_.at(i).NazwyWczytane)
        UzupelnijBlok(i);
    const TOsobaWiersz& w = osoby_.at(i);
    switch (indeks.column()) {
    case 0:
        return w.Nazwisko;
    case 1:
        return w.Imiona;
    case 2:
        return w.DataUrodzenia;
    case 3:
        return w.DataZgonu;
    default:
        return {};
    }
}

QVariant TModelOsob::headerData(int sekcja, Qt::Orientation kierunek, int rola) const
{
    if (kierunek != Qt::Horizontal || rola != Qt::DisplayRole || sekcja < 0 || sekcja >= tytuly_.size())
        return {};
    return tytuly_.at(sekcja);
}

void TModelOsob::UstawTytuly(const QStringList& tytuly)
{
    tytuly_ = tytuly;
    emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
}

void TModelOsob::Przeladuj()
{
    beginResetModel();
    endResetModel();
}
