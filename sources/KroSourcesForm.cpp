/*
 * Lets the user browse, filter, add, edit and delete sources, or pick one for a caller, in a
 * single modal dialog whose mode is fixed when it is constructed. Each show and each change of the
 * search text reads the list from the database again and rebuilds the rows; the handlers then work
 * from the source id kept in the selected row. A pick travels back through IdWybrane, which also
 * carries the row to preselect on the way in. The same code holds the process-wide set of window
 * callbacks and the helper that puts off an error message until a window being shown is up.
 */
#include "sources/KroSourcesForm.h"

#include "app/KroJezyk.h"
#include "app/KroNapisy.h"
#include "app/KroOkna.h"
#include "core/KroDb.h"
#include "sources/KroSourceForm.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {

const TNapis rsZrodla("krosourcesform.rszrodla", "Źródła");
const TNapis rsWybierzZrodlo("krosourcesform.rswybierzzrodlo", "Wybierz źródło");
const TNapis rsSzukaj("krosourcesform.rsszukaj", "Szukaj:");
const TNapis rsDodaj("krosourcesform.rsdodaj", "Dodaj źródło...");
const TNapis rsEdytuj("krosourcesform.rsedytuj", "Edytuj...");
const TNapis rsUsun("krosourcesform.rsusun", "Usuń");
const TNapis rsWybierz("krosourcesform.rswybierz", "Wybierz");
const TNapis rsZamknij("krosourcesform.rszamknij", "Zamknij");
const TNapis rsAnuluj("krosourcesform.rsanuluj", "Anuluj");
const TNapis rsKolTytul("krosourcesform.rskoltytul", "Tytuł");
const TNapis rsKolRodzaj("krosourcesform.rskolrodzaj", "Rodzaj");
const TNapis rsKolPoziom("krosourcesform.rskolpoziom", "Poziom");
const TNapis rsKolMiejsce("krosourcesform.rskolmiejsce", "Gdzie oryginał");
const TNapis rsKolSygnatura("krosourcesform.rskolsygnatura", "Sygnatura");
const TNapis rsKolCytowan("krosourcesform.rskolcytowan", "Cytowań");
const TNapis rsKolPlikow("krosourcesform.rskolplikow", "Plików");
const TNapis rsKolUwaga("krosourcesform.rskoluwaga", "Uwaga");
const TNapis rsDoPrzejrzenia("krosourcesform.rsdoprzejrzenia", "do przejrzenia");
const TNapis rsBrakZrodel("krosourcesform.rsbrakzrodel", "Brak źródeł - dodaj pierwszą księgę.");
const TNapis rsPodsumowanie("krosourcesform.rspodsumowanie", "Źródeł: %d, w tym %d powołanych w drzewie.");
const TNapis rsPrzeglad("krosourcesform.rsprzeglad", "Do przejrzenia: %d.");
const TNapis rsUsunac("krosourcesform.rsusunac", "Usunąć źródło „%s\"?");
// The three variants, split by a bar, are the Polish plural forms: 1 cytowanie, 3 cytowania, 5
// cytowań.
const TNapis rsUsunacCytowania("krosourcesform.rsusunaccytowania",
    "Powołuje się na nie %d cytowanie - zniknie razem z transkrypcją i tłumaczeniem. Skany zostaną w magazynie.|"
    "Powołują się na nie %d cytowania - znikną razem z transkrypcjami i tłumaczeniami. Skany zostaną w magazynie.|"
    "Powołuje się na nie %d cytowań - znikną razem z transkrypcjami i tłumaczeniami. Skany zostaną w magazynie.");

TOknaZrodel& Okna()
{
    // Built on first use, so it does not depend on the order in which statics of different files
    // are initialised. Until UstawOknaZrodel is called its callbacks are empty.
    static TOknaZrodel okna;
    return okna;
}

} // namespace

void UstawOknaZrodel(const TOknaZrodel& okna)
{
    // Replaces the whole set: a callback left empty in the argument becomes empty here too.
    Okna() = okna;
}

const TOknaZrodel& OknaZrodel()
{
    return Okna();
}

void WypelnijPrzyPokazaniu(QWidget* okno, const std::function<void()>& praca, const QString& tytul)
{
    try {
        praca();
    } catch (...) {
        // The text is taken inside the handler, while the exception is still current; by the time
        // the timer fires it is gone. The window is the timer's context object, so if it is
        // destroyed first the message is dropped instead of using a dead parent.
        const QString tekst = TekstBiezacegoBledu();
        QTimer::singleShot(0, okno, [okno, tekst, tytul] { Blad(okno, tytul, tekst); });
    }
}

// Only builds and connects the widgets. The columns and rows wait for showEvent, so a database
// error while filling cannot escape from the constructor.
TFormZrodla::TFormZrodla(TKroDb& db, bool trybWyboru, QWidget* rodzic)
    : QDialog(rodzic)
    , Db(db)
    , TrybWyboru(trybWyboru)
{
    setObjectName(QStringLiteral("FormZrodla"));
    setWindowTitle(trybWyboru ? QString(rsWybierzZrodlo) : QString(rsZrodla));
    resize(1140, 560);
    auto* pion = new QVBoxLayout(this);
    auto* gora = new QHBoxLayout;
    gora->addWidget(new QLabel(rsSzukaj, this));
    EdtSzukaj = new QLineEdit(this);
    EdtSzukaj->setObjectName(QStringLiteral("EdtSzukaj"));
    gora->addWidget(EdtSzukaj, 1);
    LblPodsumowanie = Szary(QString(), this, QStringLiteral("LblPodsumowanie"));
    gora->addWidget(LblPodsumowanie, 1);
    pion->addLayout(gora);
    LvZrodla = new QTreeWidget(this);
    LvZrodla->setObjectName(QStringLiteral("LvZrodla"));
    LvZrodla->setRootIsDecorated(false);
    LvZrodla->setSelectionBehavior(QAbstractItemView::SelectRows);
    LvZrodla->setEditTriggers(QAbstractItemView::NoEditTriggers);
    LvZrodla->setUniformRowHeights(true);
    pion->addWidget(LvZrodla, 1);
    auto* dol = new QHBoxLayout;
    BtnDodaj = Przycisk(rsDodaj, this, 130, 28, QStringLiteral("BtnDodaj"));
    BtnEdytuj = Przycisk(rsEdytuj, this, 90, 28, QStringLiteral("BtnEdytuj"));
    BtnUsun = Przycisk(rsUsun, this, 90, 28, QStringLiteral("BtnUsun"));
    BtnWybierz = Przycisk(rsWybierz, this, 90, 28, QStringLiteral("BtnWybierz"));
    BtnZamknij = Przycisk(trybWyboru ? QString(rsAnuluj) : QString(rsZamknij), this, 90, 28,
        QStringLiteral("BtnZamknij"));
    dol->addWidget(BtnDodaj);
    dol->addWidget(BtnEdytuj);
    dol->addWidget(BtnUsun);
    dol->addStretch(1);
    dol->addWidget(BtnWybierz);
    dol->addWidget(BtnZamknij);
    pion->addLayout(dol);
    BtnWybierz->setVisible(trybWyboru);
    BtnUsun->setVisible(!trybWyboru);
    connect(EdtSzukaj, &QLineEdit::textChanged, this, &TFormZrodla::EdtSzukajChange);
    connect(BtnDodaj, &QPushButton::clicked, this, &TFormZrodla::BtnDodajClick);
    connect(BtnEdytuj, &QPushButton::clicked, this, &TFormZrodla::BtnEdytujClick);
    connect(BtnUsun, &QPushButton::clicked, this, &TFormZrodla::BtnUsunClick);
    connect(BtnWybierz, &QPushButton::clicked, this, &TFormZrodla::BtnWybierzClick);
    connect(BtnZamknij, &QPushButton::clicked, this, &QDialog::reject);
    // A double click shares the handler of the edit button, which in pick mode accepts the row
    // instead of opening the editor.
    connect(LvZrodla, &QTreeWidget::itemDoubleClicked, this, [this] { BtnEdytujClick(); });
}

void TFormZrodla::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // A new tree widget has one column, so headers and widths are set on the first show only; a
    // later show finds 8 and keeps widths the user has changed.
    if (LvZrodla->columnCount() < 8) {
        LvZrodla->setHeaderLabels({rsKolTytul, rsKolRodzaj, rsKolPoziom, rsKolMiejsce, rsKolSygnatura, rsKolCytowan,
            rsKolPlikow, rsKolUwaga});
        const int szer[] = {320, 120, 130, 190, 120, 65, 60, 110};
        for (int i = 0; i < 8; ++i)
            LvZrodla->setColumnWidth(i, szer[i]);
    }
    WypelnijPrzyPokazaniu(this, [&] {
        WypelnijZrodla();
        if (IdWybrane > 0)
            ZaznaczZrodlo(IdWybrane);
    });
}

void TFormZrodla::WypelnijZrodla()
{
    // Read before the rows are cleared: if the query throws, the old rows and the old Zrodla both
    // stay and still match.
    Zrodla = ListaZrodel(Db, EdtSzukaj->text());
    LvZrodla->clear();
    // Both counts cover the listed rows only, so they follow the filter. Three listed sources with
    // 0, 2 and 5 citations give 3 sources, 2 of them cited.
    int cytowane = 0, doPrzejrzenia = 0;
    QList<QTreeWidgetItem*> wiersze;
    wiersze.reserve(Zrodla.size());
    for (const TZrodloInfo& z : Zrodla) {
        const bool uwaga = !z.UwagaPrzegladu.trimmed().isEmpty();
        auto* w = new QTreeWidgetItem(QStringList{z.Tytul, z.RodzajOpis, EtykietaPoziomuZrodla(z.Poziom),
            z.MiejsceNazwa, z.Sygnatura, z.Cytowan > 0 ? QString::number(z.Cytowan) : QString(),
            z.Plikow > 0 ? QString::number(z.Plikow) : QString(), uwaga ? QString(rsDoPrzejrzenia) : QString()});
        // The id travels with the row; Zaznaczone and ZaznaczZrodlo read it from this same column
        // and role.
        w->setData(0, Qt::UserRole, z.Id);
        wiersze.append(w);
        if (z.Cytowan > 0)
            ++cytowane;
        if (uwaga)
            ++doPrzejrzenia;
    }
    LvZrodla->addTopLevelItems(wiersze);
    if (Zrodla.isEmpty())
        LblPodsumowanie->setText(rsBrakZrodel);
    else {
        QString s = Formatuj(rsPodsumowanie, {int(Zrodla.size()), cytowane});
        if (doPrzejrzenia > 0)
            s += QStringLiteral("  ") + Formatuj(rsPrzeglad, {doPrzejrzenia});
        LblPodsumowanie->setText(s);
    }
}

// Searches the rows for the id. When the filter hides that source, nothing matches and the
// selection is left as it was.
void TFormZrodla::ZaznaczZrodlo(qint64 id)
{
    for (int i = 0; i < LvZrodla->topLevelItemCount(); ++i) {
        QTreeWidgetItem* w = LvZrodla->topLevelItem(i);
        if (w->data(0, Qt::UserRole).toLongLong() == id) {
            LvZrodla->setCurrentItem(w);
            w->setSelected(true);
            LvZrodla->scrollToItem(w);
            return;
        }
    }
}

qint64 TFormZrodla::Zaznaczone() const
{
    // The current item may be unselected, so both are checked. The 0 returned otherwise is what
    // the handlers take as nothing to do.
    QTreeWidgetItem* w = LvZrodla->currentItem();
    return w && w->isSelected() ? w->data(0, Qt::UserRole).toLongLong() : 0;
}

void TFormZrodla::EdtSzukajChange()
{
    // Rebuilding the rows drops the selection, so after typing a row must be selected again.
    Bezpiecznie(this, [&] { WypelnijZrodla(); });
}

void TFormZrodla::BtnDodajClick()
{
    Bezpiecznie(this, [&] {
        const qint64 id = NoweZrodlo(Db, this);
        if (id > 0) {
            WypelnijZrodla();
            ZaznaczZrodlo(id);
        }
    });
}

void TFormZrodla::BtnEdytujClick()
{
    Bezpiecznie(this, [&] {
        const qint64 id = Zaznaczone();
        if (id <= 0)
            return;
        if (TrybWyboru) {
            IdWybrane = id;
            accept();
            return;
        }
        const qint64 wynik = EdytujZrodlo(Db, id, this);
        if (wynik > 0) {
            // The rows are rebuilt first, since that discards the old items; only then can the
            // edited source be selected again.
            WypelnijZrodla();
            ZaznaczZrodlo(wynik);
        }
    });
}

void TFormZrodla::BtnWybierzClick()
{
    const qint64 id = Zaznaczone();
    if (id <= 0)
        return;
    IdWybrane = id;
    accept();
}

void TFormZrodla::BtnUsunClick()
{
    Bezpiecznie(this, [&] {
        const qint64 id = Zaznaczone();
        if (id <= 0)
            return;
        // Counted now rather than taken from the list, whose figure dates from the last fill, so
        // the question states the current number of citations to be lost.
        const qint64 n
            = Db.LiczbaZ(QStringLiteral("SELECT COUNT(*) FROM citation WHERE source_id = ?"), {ParamLiczba(id)});
        // The current item is not null here, since Zaznaczone returned an id above 0.
        QString pytanie = Formatuj(rsUsunac, {LvZrodla->currentItem()->text(0)});
        if (n > 0)
            pytanie += QStringLiteral("\r\n\r\n") + FormatLiczby(n, rsUsunacCytowania);
        if (!PytanieTakNie(this, rsZrodla, Linie(pytanie)))
            return;
        // UsunZrodlo opens no block itself, so the caller wraps it, keeping the removal of the
        // source and of its citations together. The list is read again only after the block has
        // ended.
        WBloku(Db, [&] { UsunZrodlo(Db, id); });
        WypelnijZrodla();
    });
}

void PokazZrodla(TKroDb& db, QWidget* wlasciciel)
{
    TFormZrodla okno(db, false, wlasciciel);
    okno.exec();
}

qint64 WybierzZrodlo(TKroDb& db, qint64 biezace, QWidget* wlasciciel)
{
    TFormZrodla okno(db, true, wlasciciel);
    // Set before exec, because showEvent reads it to select the row.
    okno.IdWybrane = biezace;
    // The result has to be checked: after a cancel IdWybrane still holds biezace, which would look
    // like a choice.
    if (okno.exec() != QDialog::Accepted)
        return 0;
    return okno.IdWybrane;
}
