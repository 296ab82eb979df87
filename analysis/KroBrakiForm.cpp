/*
 * Shows one category of gaps in a modal window and lets the user open the record behind each line.
 * The constructor sets the widgets and the texts that depend on the category, and Wypelnij then
 * loads the rows, keeping in each line its index into Braki. Button, double click and Enter all
 * end in BtnPoprawClick, which turns the selected line back into a row, runs the matching editor
 * and reloads the list after a save.
 */
#include "analysis/KroBrakiForm.h"

#include "app/KroCzekanie.h"
#include "app/KroNapisy.h"
#include "app/KroOkna.h"
#include "persons/KroPersonForm.h"
#include "persons/KroUnionForm.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
const TNapis rsBrakujaceDomyslnie("krogapsform.rsbrakujacedomyslnie", "Brakujące informacje");
// The %s takes the category's caption; in rsSprawDoRozstrz and rsDoUzupelnienia %d takes the
// number of rows.
const TNapis rsNiespojnosci("krogapsform.rsniespojnosci", "Niespójności - %s");
const TNapis rsDoDecyzji("krogapsform.rsdodecyzji", "Do decyzji: %s");
const TNapis rsBrakujace("krogapsform.rsbrakujace", "Brakujące informacje - %s");
const TNapis rsBrak("krogapsform.rsbrak", "Brak: %s");
const TNapis rsKolPara("krogapsform.rskolpara", "Para");
const TNapis rsKolOsoba("krogapsform.rskolosoba", "Osoba");
const TNapis rsKolSzczegoly("krogapsform.rskolszczegoly", "Szczegóły");
const TNapis rsSprawDoRozstrz("krogapsform.rssprawdorozstrz", "Spraw do rozstrzygnięcia: %d");
const TNapis rsNicDoRozstrz("krogapsform.rsnicdorozstrz", "Nic do rozstrzygnięcia.");
const TNapis rsDoUzupelnienia("krogapsform.rsdouzupelnienia", "Rekordów do uzupełnienia: %d");
const TNapis rsKomplet("krogapsform.rskomplet", "Nic nie brakuje - tu jest komplet.");
const TNapis rsBrakujaceInf("krogapsform.rsbrakujaceinf", "Brakujące informacje");
const TNapis rsWskazPozycje("krogapsform.rswskazpozycje", "Wskaż pozycję na liście.");
const TNapis rsPopraw("krogapsform.rspopraw", "Popraw...");
const TNapis rsZamknij("krogapsform.rszamknij", "Zamknij");
} // namespace

// Wypelnij has to be called before exec, as the constructor leaves the list empty. The result
// speaks of saves made in the editors, not of how the window was closed.
bool PokazBraki(TKroDb& db, TKategoriaBraku kategoria, QWidget* wlasciciel)
{
    TFormBraki okno(db, kategoria, wlasciciel);
    okno.Wypelnij();
    okno.exec();
    return okno.Zmieniono;
}

// The widgets are owned by the dialog through their Qt parents, so the raw pointers need no
// delete.
TFormBraki::TFormBraki(TKroDb& db, TKategoriaBraku kategoria, QWidget* wlasciciel)
    : QDialog(wlasciciel)
    , Db(db)
    , Kategoria(kategoria)
{
    setObjectName(QStringLiteral("FormBraki"));
    setWindowTitle(rsBrakujaceDomyslnie);
    resize(760, 560);
    auto* uklad = new QVBoxLayout(this);
    auto* gora = new QWidget(this);
    gora->setObjectName(QStringLiteral("PanelGora"));
    gora->setMinimumHeight(86);
    auto* ug = new QVBoxLayout(gora);
    ug->setContentsMargins(4, 4, 4, 4);
    LblRodzaj = new QLabel(gora);
    LblRodzaj->setObjectName(QStringLiteral("LblRodzaj"));
    QFont f = LblRodzaj->font();
    f.setBold(true);
    LblRodzaj->setFont(f);
    LblOpis = Szary(QString(), gora, QStringLiteral("LblOpis"));
    LblOpis->setWordWrap(true);
    LblOpis->setMinimumHeight(48);
    LblOpis->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    ug->addWidget(LblRodzaj);
    ug->addWidget(LblOpis, 1);
    uklad->addWidget(gora);

    LvBraki = new QTreeWidget(this);
    LvBraki->setObjectName(QStringLiteral("LvBraki"));
    LvBraki->setRootIsDecorated(false);
    LvBraki->setSelectionBehavior(QAbstractItemView::SelectRows);
    LvBraki->setSelectionMode(QAbstractItemView::SingleSelection);
    LvBraki->setEditTriggers(QAbstractItemView::NoEditTriggers);
    LvBraki->setUniformRowHeights(true);
    // The filter sees Enter before the list does; see eventFilter for why the key must not travel
    // further.
    LvBraki->installEventFilter(this);
    uklad->addWidget(LvBraki, 1);

    auto* dol = new QHBoxLayout();
    LblIle = new QLabel(this);
    LblIle->setObjectName(QStringLiteral("LblIle"));
    BtnPopraw = Przycisk(rsPopraw, this, 110, 28, QStringLiteral("BtnPopraw"));
    BtnPopraw->setDefault(true);
    BtnZamknij = Przycisk(rsZamknij, this, 90, 28, QStringLiteral("BtnZamknij"));
    dol->addWidget(LblIle, 1);
    dol->addWidget(BtnPopraw);
    dol->addWidget(BtnZamknij);
    uklad->addLayout(dol);

    connect(BtnPopraw, &QPushButton::clicked, this, [this] { Bezpiecznie(this, [this] { BtnPoprawClick(); }); });
    connect(BtnZamknij, &QPushButton::clicked, this, &QDialog::reject);
    connect(LvBraki, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* w) {
        if (w)
            Bezpiecznie(this, [this] { BtnPoprawClick(); });
    });

    const QString nazwa = NazwaKategoriiBraku(Kategoria);
    const bool niespojnosc = BrakJestNiespojnoscia(Kategoria);
    setWindowTitle(Formatuj(niespojnosc ? rsNiespojnosci : rsBrakujace, {nazwa}));
    LblRodzaj->setText(Formatuj(niespojnosc ? rsDoDecyzji : rsBrak, {nazwa}));
    LblOpis->setText(OpisKategoriiBraku(Kategoria));
    LvBraki->setColumnCount(2);
    LvBraki->setHeaderLabels(
        {BrakDotyczyZwiazku(Kategoria) ? rsKolPara.Tekst() : rsKolOsoba.Tekst(), rsKolSzczegoly.Tekst()});
    LvBraki->setColumnWidth(0, 440);
    LvBraki->setColumnWidth(1, 280);
}

// Also serves as the reload after a save, so it replaces everything: rows, lines, counter and the
// button's state.
void TFormBraki::Wypelnij()
{
    // Read into a local list first: if the query throws, Braki and the lines on screen still
    // belong together. The inner block ends the wait cursor before the lines are built.
    TBrakiLista l;
    {
        TKursorCzekania czekanie;
        ListaBrakow(l, Db, Kategoria, 0);
    }
    Braki = l;
    LvBraki->setUpdatesEnabled(false);
    LvBraki->clear();
    QList<QTreeWidgetItem*> linie;
    linie.reserve(Braki.size());
    for (int i = 0; i < Braki.size(); ++i) {
        auto* w = new QTreeWidgetItem({Braki[i].Kogo, Braki[i].Szczegol});
        // Ties the line to its row by index, which is valid only as long as Braki and the lines
        // are replaced together.
        w->setData(0, Qt::UserRole, i);
        linie << w;
    }
    LvBraki->addTopLevelItems(linie);
    LvBraki->setUpdatesEnabled(true);
    const int n = Braki.size();
    if (BrakJestNiespojnoscia(Kategoria))
        LblIle->setText(n > 0 ? Formatuj(rsSprawDoRozstrz, {n}) : rsNicDoRozstrz.Tekst());
    else
        LblIle->setText(n > 0 ? Formatuj(rsDoUzupelnienia, {n}) : rsKomplet.Tekst());
    BtnPopraw->setEnabled(n > 0);
    // Selects the first line, so the button works at once; after a reload the selection goes back
    // to the top.
    if (n > 0)
        LvBraki->setCurrentItem(LvBraki->topLevelItem(0));
}

// A current line that is not selected gives -1, because the user sees nothing marked there. The
// index is checked against Braki before it is used.
int TFormBraki::WybranyWiersz() const
{
    const QTreeWidgetItem* w = LvBraki->currentItem();
    if (!w || !w->isSelected())
        return -1;
    bool ok = false;
    const int i = w->data(0, Qt::UserRole).toInt(&ok);
    return ok && i >= 0 && i < Braki.size() ? i : -1;
}

void TFormBraki::BtnPoprawClick()
{
    const int i = WybranyWiersz();
    if (i < 0) {
        Informacja(this, rsBrakujaceInf, rsWskazPozycje);
        return;
    }
    // A copy, so the row does not depend on Braki while the editor is open.
    const TPozycjaBraku r = Braki[i];
    // An editor set in OknaOsoby takes precedence; an empty entry falls back to the built-in
    // function.
    const TOknaOsoby& okna = OknaOsoby();
    qint64 zapisane = 0;
    // A union id decides for the union editor even when a person is given too. A category 3 row
    // carries both, so the marriage opens with the woman's id passed along.
    if (r.ZwiazekId < 1)
        zapisane = okna.EdytujOsobe ? okna.EdytujOsobe(Db, r.OsobaId, QString(), QString(), QString(), this)
                                    : EdytujOsobe(Db, r.OsobaId, QString(), QString(), QString(), this);
    else
        zapisane = okna.EdytujZwiazek ? okna.EdytujZwiazek(Db, r.ZwiazekId, r.OsobaId, this)
                                      : EdytujZwiazek(Db, r.ZwiazekId, r.OsobaId, this);
    // Zero or less leaves the list, the selection and Zmieniono as they are.
    if (zapisane > 0) {
        Zmieniono = true;
        Wypelnij();
    }
}

// Returning true ends the key press here. Passed on, it would reach the dialog, where Enter
// presses the default button BtnPopraw, and the same press could open the editor again. Without a
// current line the key takes its normal way.
bool TFormBraki::eventFilter(QObject* obiekt, QEvent* zdarzenie)
{
    if (obiekt == LvBraki && zdarzenie->type() == QEvent::KeyPress) {
        const auto* k = static_cast<QKeyEvent*>(zdarzenie);
        if ((k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) && LvBraki->currentItem()) {
            Bezpiecznie(this, [this] { BtnPoprawClick(); });
            return true;
        }
    }
    return QDialog::eventFilter(obiekt, zdarzenie);
}
