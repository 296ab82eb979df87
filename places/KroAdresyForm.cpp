/*
 * Lets the user check and correct postal addresses in two modal dialogs: an editor for one address
 * and a list from which addresses are picked for it. The list reads its rows into a vector and
 * ties each tree row to it by index; the chosen row goes to the editor, which keeps its own copy.
 * While the user types, the editor builds a new address from its fields for the preview, and
 * saving uses that same path. A successful save closes the editor with Accepted, upon which the
 * list reads everything again. Both dialogs must be filled before they are executed, as the
 * constructors only build the widgets.
 */
#include "places/KroAdresyForm.h"

#include "app/KroJezyk.h"
#include "app/KroNapisy.h"
#include "app/KroOkna.h"
#include "core/KroAscii.h"
#include "core/KroDb.h"
#include "core/KroStore.h"
#include "places/KroKatalogiHistorii.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCompleter>
#include <QFont>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

const TNapis rsAdres("kroadresyform.rsadres", "Adres");
// The first %s takes the person and the second the kind of entry, in the order Wypelnij passes
// them.
const TNapis rsAdresOsoby("kroadresyform.rsadresosoby", "Adres - %s (%s)");
const TNapis rsUlica("kroadresyform.rsulica", "Ulica:");
const TNapis rsUlicaPodp("kroadresyform.rsulicapodp", "ul. Nazwa ulicy");
const TNapis rsNrDomu("kroadresyform.rsnrdomu", "nr");
const TNapis rsNrDomuPodp("kroadresyform.rsnrdomupodp", "domu");
const TNapis rsNrMieszkania("kroadresyform.rsnrmieszkania", "m.");
const TNapis rsNrMieszkaniaPodp("kroadresyform.rsnrmieszkaniapodp", "mieszk.");
const TNapis rsBudynek("kroadresyform.rsbudynek", "Blok, budynek:");
const TNapis rsBudynekPodp("kroadresyform.rsbudynekpodp", "bl. 00");
const TNapis rsKod("kroadresyform.rskod", "Kod:");
const TNapis rsKodPodp("kroadresyform.rskodpodp", "00-000");
const TNapis rsMiejscowosc("kroadresyform.rsmiejscowosc", "Miejscowość:");
const TNapis rsKraj("kroadresyform.rskraj", "Kraj:");
const TNapis rsKrajPodp("kroadresyform.rskrajpodp", "gdy inny");
const TNapis rsAdresWOpisie("kroadresyform.rsadreswopisie", "Adres w opisie:");
const TNapis rsPrzedRozkladem("kroadresyform.rsprzedrozkladem", "Zapis przed rozkładem: „%s\"");
const TNapis rsBezPrzydzialu("kroadresyform.rsbezprzydzialu", "Bez przydziału zostało: „%s\"");
const TNapis rsZapiszSprawdzony("kroadresyform.rszapiszsprawdzony", "&Zapisz jako sprawdzony");
const TNapis rsAnuluj("kroadresyform.rsanuluj", "&Anuluj");

const TNapis rsArchiwumAdresy("kroadresyform.rsarchiwumadresy", "Archiwum - adresy");
const TNapis rsTylkoDoPrzejrz("kroadresyform.rstylkodoprzejrz", "tylko do przejrzenia (rozłożone automatycznie)");
const TNapis rsKolOsoba("kroadresyform.rskolosoba", "Osoba");
const TNapis rsKolRodzaj("kroadresyform.rskolrodzaj", "Rodzaj");
const TNapis rsKolAdres("kroadresyform.rskoladres", "Adres");
const TNapis rsKolStan("kroadresyform.rskolstan", "Stan");
const TNapis rsKolPrzedRozkl("kroadresyform.rskolprzedrozkl", "Zapis przed rozkładem");
const TNapis rsPopraw("kroadresyform.rspopraw", "&Popraw...");
const TNapis rsRozkladDobry("kroadresyform.rsrozkladdobry", "&Rozkład jest dobry");
const TNapis rsZamknij("kroadresyform.rszamknij", "&Zamknij");
// The three Polish plural forms, parted by "|": 1 adres, 2 adresy, 5 adresów.
const TNapis rsNaLiscie(
    "kroadresyform.rsnaliscie", "Na liście: %d adres.|Na liście: %d adresy.|Na liście: %d adresów.");
const TNapis rsAdresy("kroadresyform.rsadresy", "Adresy");
const TNapis rsWskazAdres("kroadresyform.rswskazadres", "Wskaż adres na liście.");
const TNapis rsStanAutomatyczny("kroadresyform.rsstanautomatyczny", "rozłożony automatycznie");
const TNapis rsStanNiepewny("kroadresyform.rsstanniepewny", "NIEPEWNY - do poprawy");
const TNapis rsStanSprawdzony("kroadresyform.rsstansprawdzony", "sprawdzony");

// A width of 0 leaves the field to the layout, so it can stretch; a positive one fixes it.
QLineEdit* Pole(const QString& podpowiedz, QWidget* rodzic, int szerokosc = 0)
{
    auto* e = new QLineEdit(rodzic);
    e->setPlaceholderText(podpowiedz);
    if (szerokosc > 0)
        e->setFixedWidth(szerokosc);
    return e;
}

QComboBox* PoleZListy(QWidget* rodzic)
{
    auto* c = new QComboBox(rodzic);
    // Must come before completer() below: a combo box that is not editable has no line edit and
    // returns a null completer.
    c->setEditable(true);
    // Without this, pressing Enter would add the typed text to the list as a new entry.
    c->setInsertPolicy(QComboBox::NoInsert);
    c->setMaxVisibleItems(20);
    c->completer()->setCaseSensitivity(Qt::CaseInsensitive);
    return c;
}

} // namespace

// Any value other than the two parsed states reads as checked, so a new state needs its own branch
// here.
QString OpisStanuAdresu(qint32 stan)
{
    if (stan == TAdres::arRozlozony)
        return rsStanAutomatyczny;
    if (stan == TAdres::arDoPrzejrzenia)
        return rsStanNiepewny;
    return rsStanSprawdzony;
}

// ---------------------------------------------------------------- the editor

TFormAdres::TFormAdres(TKroDb& db, QWidget* wlasciciel)
    : QDialog(wlasciciel)
    , Db(db)
{
    setWindowTitle(rsAdres);
    EdtUlica = Pole(rsUlicaPodp, this);
    EdtNrDomu = Pole(rsNrDomuPodp, this, 70);
    EdtNrLokalu = Pole(rsNrMieszkaniaPodp, this, 70);
    EdtBudynek = Pole(rsBudynekPodp, this);
    EdtKod = Pole(rsKodPodp, this, 90);
    CbMiejscowosc = PoleZListy(this);
    CbKraj = PoleZListy(this);
    CbKraj->lineEdit()->setPlaceholderText(rsKrajPodp);
    // The three level labels start empty because their wording depends on the country; Zmiana sets
    // it.
    LblPoziom1 = new QLabel(this);
    EdtPoziom1 = new QLineEdit(this);
    LblPoziom2 = new QLabel(this);
    EdtPoziom2 = new QLineEdit(this);
    LblPoziom3 = new QLabel(this);
    EdtPoziom3 = new QLineEdit(this);
    LblPodglad = new QLabel(this);
    QFont gruby = LblPodglad->font();
    gruby.setBold(true);
    LblPodglad->setFont(gruby);
    LblPodglad->setWordWrap(true);
    LblPodglad->setTextInteractionFlags(Qt::TextSelectableByMouse);
    LblUwaga = Szary(QString(), this);
    LblUwaga->setWordWrap(true);
    BtnZapisz = Przycisk(rsZapiszSprawdzony, this, 180);
    BtnZapisz->setDefault(true);
    BtnAnuluj = Przycisk(rsAnuluj, this);

    auto* siatka = new QGridLayout;
    siatka->setColumnMinimumWidth(1, 440);
    // w is the current grid row. The label goes in first with plain w and the field second with
    // w++, so the pair shares a row: street 0, building 1, locality 2, country 3, levels 4 to 6,
    // preview 7.
    int w = 0;
    auto* ulica = new QHBoxLayout;
    ulica->addWidget(EdtUlica, 1);
    ulica->addWidget(new QLabel(rsNrDomu, this));
    ulica->addWidget(EdtNrDomu);
    ulica->addWidget(new QLabel(rsNrMieszkania, this));
    ulica->addWidget(EdtNrLokalu);
    siatka->addWidget(new QLabel(rsUlica, this), w, 0);
    siatka->addLayout(ulica, w++, 1);
    auto* budynek = new QHBoxLayout;
    budynek->addWidget(EdtBudynek, 1);
    budynek->addWidget(new QLabel(rsKod, this));
    budynek->addWidget(EdtKod);
    siatka->addWidget(new QLabel(rsBudynek, this), w, 0);
    siatka->addLayout(budynek, w++, 1);
    siatka->addWidget(new QLabel(rsMiejscowosc, this), w, 0);
    siatka->addWidget(CbMiejscowosc, w++, 1);
    siatka->addWidget(new QLabel(rsKraj, this), w, 0);
    siatka->addWidget(CbKraj, w++, 1);
    siatka->addWidget(LblPoziom1, w, 0);
    siatka->addWidget(EdtPoziom1, w++, 1);
    siatka->addWidget(LblPoziom2, w, 0);
    siatka->addWidget(EdtPoziom2, w++, 1);
    siatka->addWidget(LblPoziom3, w, 0);
    siatka->addWidget(EdtPoziom3, w++, 1);
    siatka->addWidget(new QLabel(rsAdresWOpisie, this), w, 0, Qt::AlignTop);
    siatka->addWidget(LblPodglad, w++, 1);
    auto* dol = new QHBoxLayout;
    dol->addStretch();
    dol->addWidget(BtnZapisz);
    dol->addWidget(BtnAnuluj);
    auto* uklad = new QVBoxLayout(this);
    uklad->setContentsMargins(12, 12, 12, 12);
    uklad->addLayout(siatka);
    uklad->addWidget(LblUwaga);
    uklad->addSpacing(8);
    uklad->addLayout(dol);
    // Ties the window to the layout's size hint, so it shrinks and grows by itself when Zmiana
    // hides or shows a level or the grey note disappears. The user cannot resize it.
    uklad->setSizeConstraint(QLayout::SetFixedSize);

    // textChanged also fires on setText from code, not just on typing, which is why Wypelnij has
    // to switch Zmiana off while it fills the fields.
    for (QLineEdit* e : {EdtUlica, EdtNrDomu, EdtNrLokalu, EdtBudynek, EdtKod, EdtPoziom1, EdtPoziom2, EdtPoziom3})
        connect(e, &QLineEdit::textChanged, this, &TFormAdres::Zmiana);
    connect(CbMiejscowosc, &QComboBox::editTextChanged, this, &TFormAdres::Zmiana);
    connect(CbKraj, &QComboBox::editTextChanged, this, &TFormAdres::Zmiana);
    connect(BtnZapisz, &QPushButton::clicked, this, &TFormAdres::BtnZapiszClick);
    connect(BtnAnuluj, &QPushButton::clicked, this, &QDialog::reject);
}

void TFormAdres::Wypelnij(const TAdresNaLiscie& pozycja)
{
    // Each clear, addItems and setText below emits a change signal. With the flag down Zmiana
    // returns at once, rather than working on half-filled fields and the KodDomyslny of an earlier
    // address.
    zbudowane_ = false;
    Pozycja = pozycja;
    const TAdres& a = Pozycja.Adres;
    setWindowTitle(Formatuj(rsAdresOsoby, {Pozycja.Osoba, Pozycja.Rodzaj}));
    QStringList miejsca;
    NazwyMiejsc(Db, miejsca);
    CbMiejscowosc->clear();
    CbMiejscowosc->addItems(miejsca);
    EdtUlica->setText(a.Ulica);
    EdtNrDomu->setText(a.NrDomu);
    EdtNrLokalu->setText(a.NrLokalu);
    EdtBudynek->setText(a.Budynek);
    EdtKod->setText(a.KodPocztowy);
    // Has to follow addItems: filling an empty combo box selects its first entry, and without this
    // line that place would be shown and saved as the address's locality. The country box below
    // follows the same order.
    CbMiejscowosc->setEditText(a.Miejscowosc);
    CbKraj->clear();
    for (const QString& kod : ListaKrajowAdresu())
        CbKraj->addItem(NazwaKraju(kod));
    CbKraj->setEditText(a.Kraj);
    EdtPoziom1->setText(a.Region);
    EdtPoziom2->setText(a.Podregion);
    EdtPoziom3->setText(a.Gmina);
    // The code that applies while the country field is blank. The record's own code counts only if
    // no country name came with it; otherwise the place decides. With name "Niemcy", code DE and a
    // place in Poland the default is PL, so clearing the field gives PL and not the DE of the
    // deleted name. With a blank name and code DE it stays DE.
    KodDomyslny = Pusty(a.Kraj) ? a.KodKraju : QString();
    if (Pusty(KodDomyslny))
        KodDomyslny = KodKrajuMiejsca(Db, a.MiejsceId);
    QString uwaga;
    // The leftover note is shown only along with the original text; an address without that text
    // gets no grey label at all.
    if (!Pusty(a.TekstOryginalny)) {
        uwaga = Formatuj(rsPrzedRozkladem, {a.TekstOryginalny});
        if (!Pusty(a.Notatka))
            uwaga += QLatin1Char('\n') + Formatuj(rsBezPrzydzialu, {a.Notatka});
    }
    LblUwaga->setText(uwaga);
    LblUwaga->setVisible(!uwaga.isEmpty());
    zbudowane_ = true;
    // The signals were ignored during filling, so labels, visibility and preview are brought up to
    // date once here.
    Zmiana();
}

TAdres TFormAdres::AdresZOkna() const
{
    // Starts from the stored record so that what has no field here, such as Id, the original text
    // and the parse state, survives the edit. MiejsceId is still the old one even if the locality
    // was changed; BtnZapiszClick replaces it.
    TAdres a = Pozycja.Adres;
    a.Ulica = Przytnij(EdtUlica->text());
    a.NrDomu = Przytnij(EdtNrDomu->text());
    a.NrLokalu = Przytnij(EdtNrLokalu->text());
    a.Budynek = Przytnij(EdtBudynek->text());
    a.KodPocztowy = Przytnij(EdtKod->text());
    a.Miejscowosc = Przytnij(CbMiejscowosc->currentText());
    a.Kraj = Przytnij(CbKraj->currentText());
    a.Region = Przytnij(EdtPoziom1->text());
    a.Podregion = Przytnij(EdtPoziom2->text());
    a.Gmina = Przytnij(EdtPoziom3->text());
    // The code is worked out anew from the name, so the one stored with the record does not
    // outlive a change of country. Zmiana applies the same rule for its labels; keep the two in
    // step.
    a.KodKraju = a.Kraj.isEmpty() ? KodDomyslny : KodKrajuZNazwy(a.Kraj);
    return a;
}

// Runs on every change of a field: words the levels for the country now entered, hides unneeded
// ones and renews the preview.
void TFormAdres::Zmiana()
{
    if (!zbudowane_)
        return;
    const QString kraj = Przytnij(CbKraj->currentText());
    const QString kod = kraj.isEmpty() ? KodDomyslny : KodKrajuZNazwy(kraj);
    LblPoziom1->setText(EtykietaRegionu(kod));
    // A level the country does not use stays visible while it holds a value.
    auto poziom = [](QLabel* etykieta, QLineEdit* pole, const QString& tekst) {
        // AdresZOkna reads hidden fields too, so a leftover value has to stay in sight or it would
        // be saved unnoticed. In that case the label is hidden and the field remains; once it is
        // emptied, the field goes as well.
        const bool uzywany = !Pusty(tekst);
        etykieta->setText(tekst);
        etykieta->setVisible(uzywany);
        pole->setVisible(uzywany || !Pusty(pole->text()));
    };
    poziom(LblPoziom2, EdtPoziom2, EtykietaPodregionu(kod));
    poziom(LblPoziom3, EdtPoziom3, EtykietaGminy(kod));
    LblPodglad->setText(FormatujAdres(AdresZOkna(), true));
}

void TFormAdres::BtnZapiszClick()
{
    // Work on a copy: if the save fails, Pozycja is unchanged and the dialog stays open with
    // everything the user typed.
    TAdresNaLiscie p = Pozycja;
    p.Adres = AdresZOkna();
    // The leftover of the parse goes once the user has checked the address.
    p.Adres.Notatka.clear();
    if (!Bezpiecznie(
            this,
            [&] {
                // One block around both steps, so that a newly added place and the address using
                // it are written together. The place comes first because the address is saved with
                // its id.
                WBloku(Db, [&] {
                    p.Adres.MiejsceId = ZnajdzLubDodajMiejsce(Db, p.Adres.Miejscowosc);
                    ZapiszAdresZListy(Db, p);
                });
            },
            rsAdres, QMessageBox::Warning))
        return;
    Pozycja = p;
    accept();
}

// True means the address was saved, since the dialog accepts only after a successful save;
// cancelling gives false. Errors while filling the form pass to the caller.
bool EdytujAdres(TKroDb& db, const TAdresNaLiscie& pozycja, QWidget* wlasciciel)
{
    TFormAdres okno(db, wlasciciel);
    okno.Wypelnij(pozycja);
    return okno.exec() == QDialog::Accepted;
}

// ---------------------------------------------------------------- the review list

TFormAdresy::TFormAdresy(TKroDb& db, QWidget* wlasciciel)
    : QDialog(wlasciciel)
    , Db(db)
{
    setWindowTitle(rsArchiwumAdresy);
    CbTylkoDoPrzejrzenia = new QCheckBox(rsTylkoDoPrzejrz, this);
    // Set before the first Wczytaj, so the list opens with just the addresses parsed by the
    // program.
    CbTylkoDoPrzejrzenia->setChecked(true);
    LvAdresy = new QTreeWidget(this);
    LvAdresy->setRootIsDecorated(false);
    LvAdresy->setSelectionBehavior(QAbstractItemView::SelectRows);
    LvAdresy->setSelectionMode(QAbstractItemView::SingleSelection);
    LvAdresy->setEditTriggers(QAbstractItemView::NoEditTriggers);
    LvAdresy->setUniformRowHeights(true);
    LvAdresy->setHeaderLabels({rsKolOsoba, rsKolRodzaj, rsKolAdres, rsKolStan, rsKolPrzedRozkl});
    // Four widths for five columns: the last one, the original text, takes the remaining space.
    const int szer[] = {170, 110, 330, 170};
    for (int i = 0; i < 4; ++i)
        LvAdresy->setColumnWidth(i, szer[i]);
    LblStan = new QLabel(this);
    BtnPopraw = Przycisk(rsPopraw, this);
    BtnRozkladDobry = Przycisk(rsRozkladDobry, this, 150);
    BtnZamknij = Przycisk(rsZamknij, this);

    auto* dol = new QHBoxLayout;
    dol->addWidget(LblStan, 1);
    dol->addWidget(BtnPopraw);
    dol->addWidget(BtnRozkladDobry);
    dol->addSpacing(12);
    dol->addWidget(BtnZamknij);
    auto* uklad = new QVBoxLayout(this);
    uklad->setContentsMargins(10, 10, 10, 10);
    uklad->addWidget(CbTylkoDoPrzejrzenia);
    uklad->addWidget(LvAdresy, 1);
    uklad->addLayout(dol);
    resize(1000, 560);
    setMinimumSize(700, 360);

    // clicked answers to the user and not to setChecked, so setting the box from code starts no
    // reading.
    connect(CbTylkoDoPrzejrzenia, &QCheckBox::clicked, this, [this] {
        Bezpiecznie(
            this, [this] { Wczytaj(); }, windowTitle());
    });
    connect(BtnPopraw, &QPushButton::clicked, this, &TFormAdresy::BtnPoprawClick);
    connect(BtnRozkladDobry, &QPushButton::clicked, this, &TFormAdresy::BtnRozkladDobryClick);
    connect(BtnZamknij, &QPushButton::clicked, this, &QDialog::reject);
    connect(LvAdresy, &QTreeWidget::itemDoubleClicked, this, &TFormAdresy::BtnPoprawClick);
}

// Replaces the vector and the tree rows together, as the rows hold indexes into the vector. If the
// query throws, neither has been touched yet and the old list stays usable.
void TFormAdresy::Wczytaj()
{
    Adresy = AdresyDoPrzegladu(Db, CbTylkoDoPrzejrzenia->isChecked());
    LvAdresy->setUpdatesEnabled(false);
    LvAdresy->clear();
    for (int i = 0; i < Adresy.size(); ++i) {
        const TAdresNaLiscie& p = Adresy.at(i);
        auto* e = new QTreeWidgetItem(LvAdresy);
        // Wybrany reads this index back to find the record behind the row.
        e->setData(0, Qt::UserRole, i);
        e->setText(0, p.Osoba);
        e->setText(1, p.Rodzaj);
        e->setText(2, FormatujAdres(p.Adres, true));
        e->setText(3, OpisStanuAdresu(p.Adres.AutoRozbior));
        e->setText(4, p.Adres.TekstOryginalny);
    }
    LvAdresy->setUpdatesEnabled(true);
    LblStan->setText(FormatLiczby(LvAdresy->topLevelItemCount(), rsNaLiscie));
}

// Returns an index into Adresy, or -1 when nothing is selected.
int TFormAdresy::Wybrany() const
{
    const QTreeWidgetItem* e = LvAdresy->currentItem();
    // The current item may be unselected, for instance when it merely has the keyboard focus; such
    // a row does not count as the user's choice.
    if (!e || !e->isSelected())
        return -1;
    const int i = e->data(0, Qt::UserRole).toInt();
    return i >= 0 && i < Adresy.size() ? i : -1;
}

void TFormAdresy::BtnPoprawClick()
{
    Bezpiecznie(
        this,
        [&] {
            const int i = Wybrany();
            if (i < 0) {
                Informacja(this, rsAdresy, rsWskazAdres);
                return;
            }
            // The list is read again only after a save. The address is then stored as checked, so
            // with the filter on it drops out of the list.
            if (EdytujAdres(Db, Adresy.at(i), this))
                Wczytaj();
        },
        rsAdresy);
}

void TFormAdresy::BtnRozkladDobryClick()
{
    Bezpiecznie(
        this,
        [&] {
            const int i = Wybrany();
            if (i < 0)
                return;
            // The save has its own guard, apart from the outer one that covers the reload: after a
            // failed save the list is left as it is, with the selection kept. The record goes in
            // unedited, and ZapiszAdresZListy marks it as checked.
            if (!Bezpiecznie(
                    this, [&] { ZapiszAdresZListy(Db, Adresy.at(i)); }, rsAdresy, QMessageBox::Warning))
                return;
            Wczytaj();
        },
        rsAdresy);
}

void PokazAdresy(TKroDb& db, QWidget* wlasciciel)
{
    TFormAdresy okno(db, wlasciciel);
    // Not guarded here, so an error in the first reading reaches the caller and the window does
    // not open.
    okno.Wczytaj();
    okno.exec();
}
