/*
 * Shows the dictionary window and the small dialog that edits one entry in it. The window fills
 * two tables from the lists Imiona and Formy, row for row, so a selected row number is also an
 * index into the list behind it. A click copies the selected entry, hands it to the dialog, which
 * writes to the database, and then calls Przeladuj. That reloads the dictionary in memory, refills
 * the names and, through them, the forms. Handlers run inside Bezpiecznie, because an exception
 * must not escape into Qt's event loop.
 */
#include "persons/KroImionaForm.h"

#include "app/KroJezyk.h"
#include "app/KroKlawiaturaForm.h"
#include "app/KroNapisy.h"
#include "app/KroOkna.h"
#include "core/KroDb.h"
#include "persons/KroJezykiZapisu.h"
#include "persons/KroTranslit.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>

namespace {

const TNapis rsSlownikImion("kroimionaform.rsslownikimion", "Słownik imion");
const TNapis rsSzukaj("kroimionaform.rsszukaj", "Szukaj:");
const TNapis rsKolImie("kroimionaform.rskolimie", "Imię");
const TNapis rsKolPlec("kroimionaform.rskolplec", "Płeć");
const TNapis rsKolForm("kroimionaform.rskolform", "Form");
const TNapis rsKolSkad("kroimionaform.rskolskad", "Skąd");
const TNapis rsKolForma("kroimionaform.rskolforma", "Forma");
const TNapis rsKolJezyk("kroimionaform.rskoljezyk", "Język");
const TNapis rsKolNotatka("kroimionaform.rskolnotatka", "Notatka");
const TNapis rsNoweImie("kroimionaform.rsnoweimie", "Nowe imię...");
const TNapis rsNowaForma("kroimionaform.rsnowaforma", "Dodaj formę...");
const TNapis rsEdytuj("kroimionaform.rsedytuj", "Edytuj...");
const TNapis rsUsun("kroimionaform.rsusun", "Usuń");
const TNapis rsZamknij("kroimionaform.rszamknij", "Zamknij");
const TNapis rsMezczyzna("kroimionaform.rsmezczyzna", "mężczyzna");
const TNapis rsKobieta("kroimionaform.rskobieta", "kobieta");
const TNapis rsSkadWlasne("kroimionaform.rsskadwlasne", "dopisane");
const TNapis rsSkadBazowy("kroimionaform.rsskadbazowy", "słownik programu");
// The three variants, parted by a bar, are the Polish plural forms; FormatLiczby gets the whole
// text together with the count.
const TNapis rsImion("kroimionaform.rsimion", "%d imię w słowniku.|%d imiona w słowniku.|%d imion w słowniku.");
// The leading space is needed: this text is joined straight onto the sentence with the count in
// LblInfo.
const TNapis rsPodpowiedz("kroimionaform.rspodpowiedz",
    " Formy ze słownika programu są tylko do odczytu; własne formy i imiona trafiają do pliku rodziny.");
const TNapis rsWybierzImie("kroimionaform.rswybierzimie", "Zaznacz najpierw imię na liście po lewej.");
const TNapis rsWybierzForme("kroimionaform.rswybierzforme", "Zaznacz formę na liście po prawej.");
const TNapis rsFormaBazowa("kroimionaform.rsformabazowa",
    "Ta forma pochodzi ze słownika programu i nie da się jej zmienić ani usunąć. Możesz dopisać własną formę.");
const TNapis rsUsunacForme("kroimionaform.rsusunacforme", "Usunąć formę „%s” imienia %s?");
const TNapis rsImieBazowe("kroimionaform.rsimiebazowe",
    "To imię pochodzi ze słownika programu i nie da się go usunąć. Usunąć można tylko formy i imiona dopisane w tej "
    "rodzinie.");
const TNapis rsUsunacImie("kroimionaform.rsusunacimie",
    "Usunąć imię %s razem z jego dopisanymi formami? Osoby w rodzinie zostają nietknięte.");

const TNapis rsFormaImienia("kroimionaform.rsformaimienia", "Forma imienia");
const TNapis rsImieNowe("kroimionaform.rsimienowe", "Nowe imię");
const TNapis rsImieGlowne("kroimionaform.rsimieglowne", "Imię główne:");
const TNapis rsPlec("kroimionaform.rsplec", "Płeć:");
const TNapis rsPlecNieznana("kroimionaform.rsplecnieznana", "(nie podano)");
const TNapis rsForma("kroimionaform.rsforma", "Forma:");
const TNapis rsLacinka("kroimionaform.rslacinka", "Łacinką: %s");
const TNapis rsJezyk("kroimionaform.rsjezyk", "Język:");
const TNapis rsNotatka("kroimionaform.rsnotatka", "Notatka:");
const TNapis rsKlawiatura("kroimionaform.rsklawiatura", "Klawiatura...");
const TNapis rsKlawiaturaOpis("kroimionaform.rsklawiaturaopis", "Litery języka formy do wpisania myszą (Ctrl+Shift+K)");
const TNapis rsZapisz("kroimionaform.rszapisz", "Zapisz");
const TNapis rsAnuluj("kroimionaform.rsanuluj", "Anuluj");
const TNapis rsImieJest("kroimionaform.rsimiejest", "Imię „%s” jest już w słowniku (jako %s).");
const TNapis rsNieznanyJezyk("kroimionaform.rsnieznanyjezyk",
    "Nie rozpoznaję języka „%s”. Wybierz go z listy albo wpisz dwu- lub trzyliterowy kod ISO, np. cs.");
// The three places are filled in this order: the form, the name it already belongs to, the name it
// is being added to.
const TNapis rsFormaInnego(
    "kroimionaform.rsformainnego", "Forma „%s” należy już do imienia %s. Dopisać ją także do imienia %s?");

// Builds a read-only table with single-row selection. Sorting is not turned on, so rows keep the
// order in which they are added; WybraneImie and WybranaForma depend on that when they use a row
// number as a list index.
QTreeWidget* Lista(QWidget* rodzic, const QStringList& naglowki, const QList<int>& szerokosci)
{
    auto* l = new QTreeWidget(rodzic);
    l->setRootIsDecorated(false);
    l->setSelectionBehavior(QAbstractItemView::SelectRows);
    l->setSelectionMode(QAbstractItemView::SingleSelection);
    l->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The labels create the columns, so they have to be set before the widths; a width given to a
    // column that does not exist yet has no effect.
    l->setHeaderLabels(naglowki);
    for (int i = 0; i < szerokosci.size(); ++i)
        l->setColumnWidth(i, szerokosci.at(i));
    return l;
}

// The text shown for a sex code. A code other than M or F leaves the cell empty.
QString Plec(const QString& kod)
{
    if (kod == QLatin1String("M"))
        return rsMezczyzna;
    if (kod == QLatin1String("F"))
        return rsKobieta;
    return QString();
}

} // namespace

// Builds the controls and connects them but loads no data: both tables stay empty until Przeladuj
// is called, as PokazSlownikImion does before showing the window.
TFormSlownikImion::TFormSlownikImion(TKroDb& db, QWidget* wlasciciel)
    : QDialog(wlasciciel)
    , Db(db)
{
    setWindowTitle(rsSlownikImion);
    auto* lblSzukaj = new QLabel(rsSzukaj, this);
    EdtSzukaj = new QLineEdit(this);
    EdtSzukaj->setFixedWidth(260);
    lblSzukaj->setBuddy(EdtSzukaj);
    // The "from" columns are as wide as their longest text in the current
    // language, and the names list grows with them, so no text is cut.
    const int skad = std::max({70, fontMetrics().horizontalAdvance(rsSkadBazowy.Tekst()),
                         fontMetrics().horizontalAdvance(rsSkadWlasne.Tekst())})
        + 16;
    LvImiona = Lista(this, {rsKolImie, rsKolPlec, rsKolForm, rsKolSkad}, {130, 80, 45, skad});
    // 330 is the width that goes with a last column of 70, so the difference is added. With skad
    // at 86 the table is 346 wide and its columns take 130 + 80 + 45 + 86 = 341; the 5 pixels left
    // over stay the same for any skad.
    LvImiona->setFixedWidth(330 - 70 + skad);
    LvFormy = Lista(this, {rsKolForma, rsKolJezyk, rsKolSkad, rsKolNotatka}, {160, 110, std::max(110, skad), 100});
    LblInfo = new QLabel(this);
    Szary(LblInfo);
    LblInfo->setWordWrap(true);
    BtnNoweImie = Przycisk(rsNoweImie, this, 120);
    BtnDodajForme = Przycisk(rsNowaForma, this, 120);
    BtnEdytuj = Przycisk(rsEdytuj, this, 100);
    BtnUsun = Przycisk(rsUsun, this, 100);
    BtnZamknij = Przycisk(rsZamknij, this, 100);

    auto* gora = new QHBoxLayout;
    gora->addWidget(lblSzukaj);
    gora->addWidget(EdtSzukaj);
    gora->addStretch();
    auto* listy = new QHBoxLayout;
    listy->addWidget(LvImiona);
    listy->addWidget(LvFormy, 1);
    auto* dol = new QHBoxLayout;
    dol->addWidget(BtnNoweImie);
    dol->addWidget(BtnDodajForme);
    dol->addWidget(BtnEdytuj);
    dol->addWidget(BtnUsun);
    dol->addStretch();
    dol->addWidget(BtnZamknij);
    auto* uklad = new QVBoxLayout(this);
    uklad->setContentsMargins(10, 10, 10, 10);
    uklad->addLayout(gora);
    uklad->addLayout(listy, 1);
    uklad->addWidget(LblInfo);
    uklad->addLayout(dol);
    resize(860, 560);
    setMinimumSize(700, 400);

    // The lambda drops the signal's argument on purpose. Connected directly, the typed text would
    // arrive as the parameter of OdswiezImiona, which is the name to select, not the filter. It
    // also adds the Bezpiecznie that OdswiezImiona lacks.
    connect(EdtSzukaj, &QLineEdit::textChanged, this, [this] {
        Bezpiecznie(
            this, [this] { OdswiezImiona(); }, windowTitle());
    });
    connect(LvImiona, &QTreeWidget::itemSelectionChanged, this, &TFormSlownikImion::OdswiezFormy);
    connect(LvFormy, &QTreeWidget::itemDoubleClicked, this, &TFormSlownikImion::BtnEdytujClick);
    connect(BtnNoweImie, &QPushButton::clicked, this, &TFormSlownikImion::BtnNoweImieClick);
    connect(BtnDodajForme, &QPushButton::clicked, this, &TFormSlownikImion::BtnDodajFormeClick);
    connect(BtnEdytuj, &QPushButton::clicked, this, &TFormSlownikImion::BtnEdytujClick);
    connect(BtnUsun, &QPushButton::clicked, this, &TFormSlownikImion::BtnUsunClick);
    connect(BtnZamknij, &QPushButton::clicked, this, &QDialog::reject);
}

// The pointer leads into Imiona and dies when OdswiezImiona replaces that list, so callers copy
// what they need before reloading. Without a selection the index is -1 and the result null.
const TImieSlownika* TFormSlownikImion::WybraneImie() const
{
    const QList<QTreeWidgetItem*> w = LvImiona->selectedItems();
    const int nr = w.isEmpty() ? -1 : LvImiona->indexOfTopLevelItem(w.first());
    return nr >= 0 && nr < Imiona.size() ? &Imiona.at(nr) : nullptr;
}

// The same for Formy, which OdswiezFormy replaces whenever another name is selected as well as
// after a reload.
const TFormaImienia* TFormSlownikImion::WybranaForma() const
{
    const QList<QTreeWidgetItem*> w = LvFormy->selectedItems();
    const int nr = w.isEmpty() ? -1 : LvFormy->indexOfTopLevelItem(w.first());
    return nr >= 0 && nr < Formy.size() ? &Formy.at(nr) : nullptr;
}

// Refills the names by the current filter and selects one of them: the name given, or with an
// empty argument the one selected so far, or the first row when that name is not among the
// results. The parameter is a copy, so it outlives the replacement of Imiona.
void TFormSlownikImion::OdswiezImiona(QString imie)
{
    // Has to come before Imiona is replaced: the old row number would otherwise be looked up in
    // the new list.
    if (imie.isEmpty() && WybraneImie())
        imie = WybraneImie()->Imie;
    Imiona = ListaImionSlownika(EdtSzukaj->text());
    {
        // Clearing the table and setting the current row would each signal a selection change and
        // run OdswiezFormy on a half-filled table. The signals are held back here, and the forms
        // are refreshed once at the end.
        const QSignalBlocker blokada(LvImiona);
        LvImiona->clear();
        QTreeWidgetItem* wybrany = nullptr;
        for (const TImieSlownika& i : Imiona) {
            auto* e = new QTreeWidgetItem(LvImiona);
            e->setText(0, i.Imie);
            e->setText(1, Plec(i.Plec));
            e->setText(2, QString::number(i.LiczbaForm));
            e->setText(3, i.Dopisane ? QString(rsSkadWlasne) : QString(rsSkadBazowy));
            // When a name stands in more than one row, the first of them is taken.
            if (!wybrany && i.Imie == imie)
                wybrany = e;
        }
        // With no rows at all this is null; nothing is selected then, and OdswiezFormy empties the
        // right table.
        if (!wybrany)
            wybrany = LvImiona->topLevelItem(0);
        if (wybrany) {
            LvImiona->setCurrentItem(wybrany);
            LvImiona->scrollToItem(wybrany);
        }
    }
    LblInfo->setText(FormatLiczby(Imiona.size(), rsImion) + rsPodpowiedz.Tekst());
    OdswiezFormy();
}

// Shows the forms of the selected name, or none without a selection. It is connected directly to a
// signal, so it carries its own Bezpiecznie.
void TFormSlownikImion::OdswiezFormy()
{
    Bezpiecznie(
        this,
        [&] {
            const TImieSlownika* imie = WybraneImie();
            Formy = imie ? FormyImienia(imie->Imie) : TFormyImienia();
            // No form is selected after the refill, so until the user picks one, BtnUsunClick acts
            // on the name.
            LvFormy->clear();
            for (const TFormaImienia& f : Formy) {
                auto* e = new QTreeWidgetItem(LvFormy);
                e->setText(0, f.Forma);
                e->setText(1, NazwaJezykaZapisu(f.Jezyk));
                e->setText(2, f.Bazowa ? QString(rsSkadBazowy) : QString(rsSkadWlasne));
                e->setText(3, f.Notatka);
            }
        },
        windowTitle());
}

// To be called after every write. The dictionary is loaded first because ListaImionSlownika and
// FormyImienia read what is in memory, not the database. An empty name keeps the current
// selection.
void TFormSlownikImion::Przeladuj(const QString& imie)
{
    WczytajSlownikImion(&Db);
    OdswiezImiona(imie);
}

// This member hides the global function of the same name, hence the leading :: in its call.
void TFormSlownikImion::Informacja(const QString& tekst)
{
    ::Informacja(this, windowTitle(), tekst);
}

void TFormSlownikImion::BtnNoweImieClick()
{
    Bezpiecznie(
        this,
        [&] {
            TFormaImienia f;
            // What was typed in the search box is offered as the new name, so a name searched for
            // in vain need not be typed again.
            f.Imie = EdtSzukaj->text().trimmed();
            if (!EdytujFormeImienia(Db, f, true, this))
                return;
            {
                // Clearing the box with signals on would refill the tables from the dictionary not
                // yet reloaded, only for Przeladuj to do it again.
                const QSignalBlocker blokada(EdtSzukaj);
                EdtSzukaj->clear();
            }
            LvImiona->clearSelection();
            Przeladuj(QString());
        },
        windowTitle());
}

void TFormSlownikImion::BtnDodajFormeClick()
{
    Bezpiecznie(
        this,
        [&] {
            const TImieSlownika* imie = WybraneImie();
            if (!imie) {
                Informacja(rsWybierzImie);
                return;
            }
            // Id stays 0, which makes ZapiszFormeImienia insert a row instead of updating one.
            TFormaImienia f;
            f.Imie = imie->Imie;
            f.Plec = imie->Plec;
            // The name can be changed in the dialog, so the one that came back in f is selected,
            // not the one the form was started from.
            if (EdytujFormeImienia(Db, f, false, this))
                Przeladuj(f.Imie);
        },
        windowTitle());
}

void TFormSlownikImion::BtnEdytujClick()
{
    Bezpiecznie(
        this,
        [&] {
            const TFormaImienia* wybrana = WybranaForma();
            if (!wybrana) {
                Informacja(rsWybierzForme);
                return;
            }
            // Entries of the program's file have Id 0, so saving one would add a family row rather
            // than change the entry. They are stopped here, before the dialog opens.
            if (wybrana->Bazowa) {
                Informacja(rsFormaBazowa);
                return;
            }
            // A copy, because Przeladuj replaces Formy and the pointer with it. It carries the
            // row's Id, so saving updates that row.
            TFormaImienia f = *wybrana;
            if (EdytujFormeImienia(Db, f, false, this))
                Przeladuj(f.Imie);
        },
        windowTitle());
}

void TFormSlownikImion::BtnUsunClick()
{
    Bezpiecznie(
        this,
        [&] {
            // A selected form goes before the name: the name on the left is considered only when
            // no form is selected on the right.
            if (const TFormaImienia* wybrana = WybranaForma()) {
                if (wybrana->Bazowa) {
                    Informacja(rsFormaBazowa);
                    return;
                }
                const TFormaImienia f = *wybrana;
                if (::Pytanie(this, windowTitle(), Formatuj(rsUsunacForme, {f.Forma, f.Imie}),
                        QMessageBox::Yes | QMessageBox::No)
                    != QMessageBox::Yes)
                    return;
                UsunFormeImienia(Db, f.Id);
                // Stays on the same name; if it left the dictionary together with its last form,
                // OdswiezImiona falls back to the first row.
                Przeladuj(f.Imie);
                return;
            }
            const TImieSlownika* imie = WybraneImie();
            if (!imie) {
                Informacja(rsWybierzImie);
                return;
            }
            // A canonical name of the program's file cannot be removed, even when the family has
            // added forms to it; those are deleted one at a time through the branch above.
            if (!imie->Dopisane) {
                Informacja(rsImieBazowe);
                return;
            }
            const QString nazwa = imie->Imie;
            if (::Pytanie(this, windowTitle(), Formatuj(rsUsunacImie, {nazwa}), QMessageBox::Yes | QMessageBox::No)
                != QMessageBox::Yes)
                return;
            UsunImie(Db, nazwa);
            // With the selection cleared and an empty name passed on, the refill does not look for
            // the deleted name and starts at the first row.
            LvImiona->clearSelection();
            Przeladuj(QString());
        },
        windowTitle());
}

// One dialog for two tasks: with noweImie it asks for a name, sex and note, otherwise for a form
// as well. Wypelnij must be called before it is shown.
TFormFormaImienia::TFormFormaImienia(TKroDb& db, bool noweImie, QWidget* wlasciciel)
    : QDialog(wlasciciel)
    , Db(db)
    , NoweImie(noweImie)
{
    setWindowTitle(noweImie ? rsImieNowe : rsFormaImienia);
    CbImie = new QComboBox(this);
    CbImie->setEditable(true);
    // Typed text is accepted as it stands but not added to the list, so a form can also be filed
    // under a name the list does not have.
    CbImie->setInsertPolicy(QComboBox::NoInsert);
    // The known names are offered for a form; a new name has to differ from them, so its list
    // stays empty.
    if (!noweImie)
        for (const TImieSlownika& i : ListaImionSlownika(QString()))
            CbImie->addItem(i.Imie);
    CbPlec = new QComboBox(this);
    // The order matters: Wypelnij and BtnZapiszClick treat index 0 as not given, 1 as M and 2 as
    // F.
    CbPlec->addItems({rsPlecNieznana, rsMezczyzna, rsKobieta});
    CbPlec->setMinimumWidth(160);
    EdtForma = new QLineEdit(this);
    LblLacinka = new QLabel(this);
    Szary(LblLacinka);
    CbJezyk = new QComboBox(this);
    CbJezyk->setEditable(true);
    CbJezyk->setInsertPolicy(QComboBox::NoInsert);
    for (const QString& kod : KodyJezykowZapisu())
        CbJezyk->addItem(EtykietaJezykaZapisu(kod));
    CbJezyk->setMinimumWidth(200);
    EdtNotatka = new QLineEdit(this);
    BtnKlawiatura = Przycisk(rsKlawiatura, this, 120);
    BtnKlawiatura->setToolTip(rsKlawiaturaOpis);
    BtnZapisz = Przycisk(rsZapisz, this, 90);
    BtnZapisz->setDefault(true);
    BtnAnuluj = Przycisk(rsAnuluj, this, 90);

    auto* siatka = new QGridLayout;
    siatka->setColumnMinimumWidth(1, 330);
    // Returns the label so that those of the form and the language can be kept and hidden with
    // their fields.
    auto etykieta = [this, siatka](const QString& tekst, QWidget* pole, int wiersz) {
        auto* l = new QLabel(tekst, this);
        l->setBuddy(pole);
        siatka->addWidget(l, wiersz, 0);
        return l;
    };
    etykieta(rsImieGlowne, CbImie, 0);
    siatka->addWidget(CbImie, 0, 1);
    etykieta(rsPlec, CbPlec, 1);
    siatka->addWidget(CbPlec, 1, 1, Qt::AlignLeft);
    LblForma = etykieta(rsForma, EdtForma, 2);
    siatka->addWidget(EdtForma, 2, 1);
    siatka->addWidget(LblLacinka, 3, 1);
    LblJezyk = etykieta(rsJezyk, CbJezyk, 4);
    siatka->addWidget(CbJezyk, 4, 1, Qt::AlignLeft);
    etykieta(rsNotatka, EdtNotatka, 5);
    siatka->addWidget(EdtNotatka, 5, 1);
    auto* dol = new QHBoxLayout;
    dol->addWidget(BtnKlawiatura);
    dol->addStretch();
    dol->addWidget(BtnZapisz);
    dol->addWidget(BtnAnuluj);
    auto* uklad = new QVBoxLayout(this);
    uklad->setContentsMargins(10, 12, 20, 12);
    uklad->addLayout(siatka);
    uklad->addStretch();
    uklad->addLayout(dol);
    resize(480, 250);
    setMinimumSize(480, 250);
    // The fields are hidden, not left out, so Wypelnij and OdswiezLacinke can use them in both
    // modes.
    if (noweImie)
        for (QWidget* w : std::initializer_list<QWidget*> {LblForma, EdtForma, LblLacinka, LblJezyk, CbJezyk})
            w->hide();

    connect(EdtForma, &QLineEdit::textChanged, this, &TFormFormaImienia::OdswiezLacinke);
    connect(CbJezyk, &QComboBox::currentTextChanged, this, &TFormFormaImienia::OdswiezLacinke);
    connect(BtnKlawiatura, &QPushButton::clicked, this, &TFormFormaImienia::BtnKlawiaturaClick);
    connect(BtnZapisz, &QPushButton::clicked, this, &TFormFormaImienia::BtnZapiszClick);
    connect(BtnAnuluj, &QPushButton::clicked, this, &QDialog::reject);
}

// Keeps the whole entry in Forma, including the Id that has no field of its own; BtnZapiszClick
// starts from it.
void TFormFormaImienia::Wypelnij(const TFormaImienia& forma)
{
    Forma = forma;
    CbImie->setEditText(forma.Imie);
    CbPlec->setCurrentIndex(forma.Plec == QLatin1String("M") ? 1 : forma.Plec == QLatin1String("F") ? 2 : 0);
    EdtForma->setText(forma.Forma);
    // Set even when empty: a QComboBox selects its first item once it gets one, so a form without
    // a language would otherwise show the first on the list.
    CbJezyk->setEditText(forma.Jezyk.isEmpty() ? QString() : EtykietaJezykaZapisu(forma.Jezyk));
    EdtNotatka->setText(forma.Notatka);
    // Setting a text equal to the old one sends no signal, so the preview is refreshed explicitly.
    OdswiezLacinke();
}

// Runs at each change of the form or the language. A language half typed is no error here: the
// code is emptied and the preview made without it. With no renderings the label is blank.
void TFormFormaImienia::OdswiezLacinke()
{
    Bezpiecznie(
        this,
        [&] {
            bool ok = false;
            QString kod = KodJezykaZapisu(CbJezyk->currentText(), &ok);
            if (!ok)
                kod.clear();
            const QStringList zapisy = WszystkieTransliteracje(EdtForma->text().trimmed(), kod);
            LblLacinka->setText(
                zapisy.isEmpty() ? QString() : Formatuj(rsLacinka, {zapisy.join(QStringLiteral(", "))}));
        },
        windowTitle());
}

void TFormFormaImienia::BtnKlawiaturaClick()
{
    Bezpiecznie(
        this, [&] { PokazKlawiature(this, KodJezykaZapisu(CbJezyk->currentText())); }, windowTitle());
}

// Checks and writes the entry, and closes the dialog only once the write has gone through; a
// refusal or a No leaves it open with the fields as typed.
void TFormFormaImienia::BtnZapiszClick()
{
    Bezpiecznie(
        this,
        [&] {
            // Works on a copy, so Forma keeps its old content if anything below stops the save.
            TFormaImienia f = Forma;
            f.Imie = CbImie->currentText().trimmed();
            f.Plec = CbPlec->currentIndex() == 1 ? QStringLiteral("M")
                : CbPlec->currentIndex() == 2    ? QStringLiteral("F")
                                                 : QString();
            f.Notatka = EdtNotatka->text().trimmed();
            // A refusal by the dictionary is shown at once and can be corrected in the open
            // dialog; other exceptions pass on to Bezpiecznie.
            try {
                if (NoweImie) {
                    // An empty sex means the name is looked for in both. Any known form counts:
                    // Johann entered as a new name is turned down with the message that it is
                    // already there as Jan.
                    const QString znane = ImieGlowne(f.Imie, QString());
                    if (!znane.isEmpty()) {
                        ::Informacja(this, windowTitle(), Formatuj(rsImieJest, {f.Imie, znane}));
                        return;
                    }
                    DopiszImie(Db, f.Imie, f.Plec, f.Notatka);
                    Forma = f;
                    accept();
                    return;
                }
                f.Forma = EdtForma->text().trimmed();
                bool ok = false;
                f.Jezyk = KodJezykaZapisu(CbJezyk->currentText(), &ok);
                // An unrecognised language stops the save before anything is written, and the
                // cursor goes back to that field.
                if (!ok) {
                    ::Ostrzezenie(this, windowTitle(), Formatuj(rsNieznanyJezyk, {CbJezyk->currentText().trimmed()}));
                    CbJezyk->setFocus();
                    return;
                }
                // Asked for new forms only, and a question rather than a refusal, since one form
                // may belong to several names. Adding Johann to Janusz finds Jan and asks; adding
                // it to Jan skips the question, and ZapiszFormeImienia refuses the duplicate.
                if (f.Id == 0) {
                    const QString inne = ImieGlowne(f.Forma, f.Plec);
                    if (!inne.isEmpty() && inne != f.Imie
                        && ::Pytanie(this, windowTitle(), Formatuj(rsFormaInnego, {f.Forma, inne, f.Imie}),
                               QMessageBox::Yes | QMessageBox::No)
                            != QMessageBox::Yes)
                        return;
                }
                f.Id = ZapiszFormeImienia(Db, f);
            } catch (const EKroImiona& e) {
                ::Blad(this, windowTitle(), e.Komunikat());
                return;
            }
            Forma = f;
            accept();
        },
        windowTitle());
}

// Runs the dialog and copies its entry back only when it was accepted; after a cancel, forma is as
// the caller passed it.
bool EdytujFormeImienia(TKroDb& db, TFormaImienia& forma, bool noweImie, QWidget* wlasciciel)
{
    TFormFormaImienia okno(db, noweImie, wlasciciel);
    okno.Wypelnij(forma);
    if (okno.exec() != QDialog::Accepted)
        return false;
    forma = okno.Forma;
    return true;
}

void PokazSlownikImion(TKroDb& db, QWidget* wlasciciel)
{
    TFormSlownikImion okno(db, wlasciciel);
    // Loads before the window appears. This call is outside Bezpiecznie, so an error while loading
    // goes to the caller and the window does not open.
    okno.Przeladuj(QString());
    okno.exec();
}
