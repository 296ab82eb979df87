/*
 * Lists the citations of one object and lets the user add, edit or delete them and open the scans
 * of their sources. PokazCytowaniaObiektu sets the target and the heading, and the show event
 * fills the table through WypelnijCytowania. Cytowania and the table rows are kept in the same
 * order, because Wybrane finds the record by row number. After a change the handlers set
 * Zmieniono, refill the table and, except after a deletion, select the same citation again by id.
 * Zmieniono is what the caller gets back.
 */
#include "sources/KroCitationsForm.h"

#include "app/KroNapisy.h"
#include "app/KroOkna.h"
#include "core/KroDb.h"
#include "sources/KroCitationForm.h"
#include "sources/KroSourcesForm.h"
#include "sources/KroMedia.h"
#include "sources/KroSourceScansForm.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

const TNapis rsDowody("krocitationsform.rsdowody", "Dowody");
const TNapis rsDodaj("krocitationsform.rsdodaj", "Dodaj dowód...");
const TNapis rsEdytuj("krocitationsform.rsedytuj", "Edytuj...");
const TNapis rsUsun("krocitationsform.rsusun", "Usuń");
const TNapis rsSkany("krocitationsform.rsskany", "Skany źródła...");
const TNapis rsZamknij("krocitationsform.rszamknij", "Zamknij");
const TNapis rsKolZrodlo("krocitationsform.rskolzrodlo", "Źródło");
const TNapis rsKolMiejsce("krocitationsform.rskolmiejsce", "Miejsce w źródle");
const TNapis rsKolRodzaj("krocitationsform.rskolrodzaj", "Rodzaj");
const TNapis rsKolData("krocitationsform.rskoldata", "Data aktu");
const TNapis rsKolPewnosc("krocitationsform.rskolpewnosc", "Wiarygodność");
const TNapis rsKolTresc("krocitationsform.rskoltresc", "Treść");
const TNapis rsKolSkany("krocitationsform.rskolskany", "Skany");
const TNapis rsNr("krocitationsform.rsnr", "nr %s");
const TNapis rsStr("krocitationsform.rsstr", "s. %s");
const TNapis rsPrzepisana("krocitationsform.rsprzepisana", "przepisana");
const TNapis rsBezSkanu("krocitationsform.rsbezskanu",
    "Źródło „%s\" nie ma jeszcze żadnego skanu ani fotografii.\r\nDodać go teraz?");
const TNapis rsUsunac("krocitationsform.rsusunac", "Usunąć powołanie na „%s\"?");
const TNapis rsUsunacTresc("krocitationsform.rsusunactresc",
    "Razem z nim przepadnie przepisana treść aktu. Skany zostaną w magazynie, ale stracą powiązanie z tym zdarzeniem.");
const TNapis rsUsunacBezTresci("krocitationsform.rsusunacbeztresci", "Skany zostaną w magazynie - znika tylko powiązanie.");

} // namespace

// A short text for where in the source the act stands. The act number wins over the page: " 45 "
// gives "nr 45" whatever the page says. Without a number, a page that starts with a digit gets the
// prefix, so "12" gives "s. 12", while "k. 5" already carries its own and stays as written. Both
// blank gives an empty string.
QString MiejsceWZrodle(const TCytowanieInfo& c)
{
    const QString nr = c.NrAktu.trimmed();
    if (!nr.isEmpty())
        return Formatuj(rsNr, {nr});
    const QString s = c.Strona.trimmed();
    if (s.isEmpty())
        return QString();
    // Reading the first character relies on the empty case having returned above.
    return s.at(0) >= u'0' && s.at(0) <= u'9' ? Formatuj(rsStr, {s}) : s;
}

TFormCytowaniaObiektu::TFormCytowaniaObiektu(TKroDb& db, const QString& katalogMagazynu, QWidget* rodzic)
    : QDialog(rodzic)
    , Db(db)
    , KatalogMagazynu(katalogMagazynu)
{
    setObjectName(QStringLiteral("FormCytowaniaObiektu"));
    setWindowTitle(rsDowody);
    resize(960, 420);
    auto* pion = new QVBoxLayout(this);
    LblObiekt = new QLabel(this);
    LblObiekt->setObjectName(QStringLiteral("LblObiekt"));
    QFont gruba = LblObiekt->font();
    gruba.setBold(true);
    LblObiekt->setFont(gruba);
    pion->addWidget(LblObiekt);
    LvCytowania = new QTreeWidget(this);
    LvCytowania->setObjectName(QStringLiteral("LvCytowania"));
    LvCytowania->setRootIsDecorated(false);
    LvCytowania->setSelectionBehavior(QAbstractItemView::SelectRows);
    LvCytowania->setEditTriggers(QAbstractItemView::NoEditTriggers);
    pion->addWidget(LvCytowania, 1);
    auto* dol = new QHBoxLayout;
    BtnDodaj = Przycisk(rsDodaj, this, 120, 28, QStringLiteral("BtnDodaj"));
    BtnEdytuj = Przycisk(rsEdytuj, this, 90, 28, QStringLiteral("BtnEdytuj"));
    BtnUsun = Przycisk(rsUsun, this, 90, 28, QStringLiteral("BtnUsun"));
    BtnSkany = Przycisk(rsSkany, this, 120, 28, QStringLiteral("BtnSkany"));
    BtnZamknij = Przycisk(rsZamknij, this, 90, 28, QStringLiteral("BtnZamknij"));
    // Enter opens the selected citation, the same action as a double click on its row.
    BtnEdytuj->setDefault(true);
    dol->addWidget(BtnDodaj);
    dol->addWidget(BtnEdytuj);
    dol->addWidget(BtnUsun);
    dol->addWidget(BtnSkany);
    dol->addStretch(1);
    dol->addWidget(BtnZamknij);
    pion->addLayout(dol);
    connect(BtnDodaj, &QPushButton::clicked, this, &TFormCytowaniaObiektu::BtnDodajClick);
    connect(BtnEdytuj, &QPushButton::clicked, this, &TFormCytowaniaObiektu::BtnEdytujClick);
    connect(BtnUsun, &QPushButton::clicked, this, &TFormCytowaniaObiektu::BtnUsunClick);
    connect(BtnSkany, &QPushButton::clicked, this, &TFormCytowaniaObiektu::BtnSkanyClick);
    connect(BtnZamknij, &QPushButton::clicked, this, &QDialog::reject);
    // The handler takes neither the item nor the column from the signal; it asks Wybrane, like the
    // button does.
    connect(LvCytowania, &QTreeWidget::itemDoubleClicked, this, [this] { BtnEdytujClick(); });
}

// The heading and the rows are set here and not in the constructor, because Opis, TypCelu and
// IdCelu are assigned after construction. The event can come more than once, so the rows are read
// again each time.
void TFormCytowaniaObiektu::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // A new QTreeWidget has one column, so this holds on the first show only; later shows keep the
    // widths the user has dragged.
    if (LvCytowania->columnCount() < 7) {
        LvCytowania->setHeaderLabels(
            {rsKolZrodlo, rsKolMiejsce, rsKolRodzaj, rsKolData, rsKolPewnosc, rsKolTresc, rsKolSkany});
        // One width per header above, in the same order. A new column needs a label, a width, a
        // cell in WypelnijCytowania and a higher 7 in both the test and the loop.
        const int szer[] = {300, 120, 120, 110, 110, 80, 60};
        for (int i = 0; i < 7; ++i)
            LvCytowania->setColumnWidth(i, szer[i]);
    }
    LblObiekt->setText(Opis);
    WypelnijPrzyPokazaniu(this, [&] { WypelnijCytowania(); });
}

// Reads the citations again and rebuilds the table from them, one row per record in the same
// order. This replaces Cytowania, so a pointer obtained earlier from Wybrane must not be used
// afterwards. The selection goes to the first row; callers that want another one call
// ZaznaczCytowanie next.
void TFormCytowaniaObiektu::WypelnijCytowania()
{
    Cytowania = CytowaniaObiektu(Db, TypCelu, IdCelu);
    LvCytowania->clear();
    for (const TCytowanieInfo& c : Cytowania) {
        qint64 skany = c.Mediow;
        // A citation without media of its own shows the media count of its source instead, but
        // only when that source is at the 'dokument' level. With 0 of its own and 3 at such a
        // source the cell shows 3; at a source of another level it stays blank. This costs one
        // extra query for each citation with a zero count.
        if (skany == 0)
            skany = Db.LiczbaZ(QStringLiteral("SELECT COUNT(*) FROM media m JOIN source s ON s.id = m.source_id "
                                              "WHERE s.id = ? AND s.source_level = 'dokument'"),
                {ParamLiczba(c.ZrodloId)});
        auto* w = new QTreeWidgetItem(QStringList{c.ZrodloTytul, MiejsceWZrodle(c), EtykietaRodzajuAktu(c.RodzajAktu),
            c.DataAktu, EtykietaPewnosci(c.Pewnosc),
            c.Transkrypcja.trimmed().isEmpty() ? QString() : QString(rsPrzepisana),
            skany > 0 ? QString::number(skany) : QString()});
        // The id on the row is what ZaznaczCytowanie searches for, since row numbers may shift
        // after a refill.
        w->setData(0, Qt::UserRole, c.Id);
        LvCytowania->addTopLevelItem(w);
    }
    if (LvCytowania->topLevelItemCount() > 0) {
        LvCytowania->setCurrentItem(LvCytowania->topLevelItem(0));
        LvCytowania->topLevelItem(0)->setSelected(true);
    }
    const bool sa = !Cytowania.isEmpty();
    // With no rows there is nothing to act on, so only adding and closing stay available.
    BtnEdytuj->setEnabled(sa);
    BtnUsun->setEnabled(sa);
    BtnSkany->setEnabled(sa);
}

// Selects the row with the given id and scrolls to it. If the id is not in the table, the
// selection made by the refill stays.
void TFormCytowaniaObiektu::ZaznaczCytowanie(qint64 id)
{
    for (int i = 0; i < LvCytowania->topLevelItemCount(); ++i) {
        QTreeWidgetItem* w = LvCytowania->topLevelItem(i);
        if (w->data(0, Qt::UserRole).toLongLong() == id) {
            LvCytowania->setCurrentItem(w);
            w->setSelected(true);
            LvCytowania->scrollToItem(w);
            return;
        }
    }
}

// The record behind the selected row, or null when there is none. It points into Cytowania, so it
// is valid only until the next WypelnijCytowania; callers copy what they need later.
const TCytowanieInfo* TFormCytowaniaObiektu::Wybrane() const
{
    QTreeWidgetItem* w = LvCytowania->currentItem();
    // A row can remain current after it has been deselected, so being current is not enough.
    if (!w || !w->isSelected())
        return nullptr;
    const int i = LvCytowania->indexOfTopLevelItem(w);
    return i >= 0 && i < Cytowania.size() ? &Cytowania.at(i) : nullptr;
}

void TFormCytowaniaObiektu::BtnDodajClick()
{
    Bezpiecznie(this, [&] {
        const qint64 id = NoweCytowanie(Db, TypCelu, IdCelu, Opis, this);
        if (id <= 0)
            return;
        Zmieniono = true;
        WypelnijCytowania();
        ZaznaczCytowanie(id);
        // NoweCytowanie returns only an id, so the record is read back to learn which source the
        // user picked.
        const TCytowanieInfo c = CzytajCytowanie(Db, id);
        const TZrodloInfo z = CzytajZrodlo(Db, c.ZrodloId);
        // Scans are offered only when the source has none yet. The citation is already saved at
        // this point, so answering no loses nothing.
        if (!MediaZrodla(Db, KatalogMagazynu, z.Id, 0).isEmpty())
            return;
        if (!PytanieTakNie(this, rsDowody, Linie(Formatuj(rsBezSkanu, {z.Tytul}))))
            return;
        PokazSkanyZrodla(Db, z.Id, id, OpisCytowania(c), this);
        // The second refill picks up scans added in the window just closed. Zmieniono was set when
        // the citation was saved, so the result of that window is not needed here.
        WypelnijCytowania();
        ZaznaczCytowanie(id);
    });
}

void TFormCytowaniaObiektu::BtnEdytujClick()
{
    Bezpiecznie(this, [&] {
        const TCytowanieInfo* c = Wybrane();
        if (!c)
            return;
        const qint64 id = EdytujCytowanie(Db, c->Id, Opis, this);
        if (id <= 0)
            return;
        Zmieniono = true;
        WypelnijCytowania();
        ZaznaczCytowanie(id);
    });
}

void TFormCytowaniaObiektu::BtnUsunClick()
{
    Bezpiecznie(this, [&] {
        const TCytowanieInfo* c = Wybrane();
        if (!c)
            return;
        // Copied before the question is asked, so the deletion does not depend on the pointer into
        // the list.
        const qint64 id = c->Id;
        // The warning depends on the record: the text about losing the transcribed act appears
        // only when there is a transcription that is not blank.
        const QString pytanie = Formatuj(rsUsunac, {OpisCytowania(*c)}) + QStringLiteral("\r\n\r\n")
            + (c->Transkrypcja.trimmed().isEmpty() ? QString(rsUsunacBezTresci) : QString(rsUsunacTresc));
        if (!PytanieTakNie(this, rsDowody, Linie(pytanie)))
            return;
        WBloku(Db, [&] { UsunCytowanie(Db, id); });
        // Set only after the block has ended without an exception; a failed deletion is not
        // reported as a change and leaves the table as it was.
        Zmieniono = true;
        WypelnijCytowania();
    });
}

void TFormCytowaniaObiektu::BtnSkanyClick()
{
    Bezpiecznie(this, [&] {
        const TCytowanieInfo* c = Wybrane();
        if (!c)
            return;
        // A full copy is needed because the refill below replaces the list, and the id is used
        // after it.
        const TCytowanieInfo kopia = *c;
        if (PokazSkanyZrodla(Db, kopia.ZrodloId, kopia.Id, OpisCytowania(kopia), this))
            Zmieniono = true;
        // The table is refilled whether or not the scans window reported a change; only the flag
        // for the caller depends on its answer.
        WypelnijCytowania();
        ZaznaczCytowanie(kopia.Id);
    });
}

bool PokazCytowaniaObiektu(TKroDb& db, const QString& katalogMagazynu, const QString& typCelu, qint64 idCelu,
    const QString& opis, QWidget* wlasciciel)
{
    TFormCytowaniaObiektu okno(db, katalogMagazynu, wlasciciel);
    okno.TypCelu = typCelu;
    okno.IdCelu = idCelu;
    okno.Opis = opis;
    // The result of exec is ignored: the Close button ends the dialog by reject even after
    // successful edits, so only Zmieniono tells whether the caller has to refresh.
    okno.exec();
    return okno.Zmieniono;
}
