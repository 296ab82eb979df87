/*
 * Runs two modal dialogs, one over the list of a person's name forms and one over a single form.
 * EdytujFormyOsoby copies the caller's array into the list dialog, where adding and changing go
 * through Edytuj, which opens the single-form dialog by way of EdytujFormeOsoby. Zastosuj then
 * tries the result on a copy of the array and Odswiez rebuilds the rows. A row's number is also
 * the index into Formy, so the two must stay in the same order. The caller's data is written only
 * after a dialog was accepted.
 */
#include "persons/KroFormyOsobyForm.h"

#include "app/KroKlawiaturaForm.h"
#include "app/KroNapisy.h"
#include "app/KroOkna.h"
#include "persons/KroJezykiZapisu.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

const TNapis rsFormyOsoby("kroformyosobyform.rsformyosoby", "Imię i nazwisko w innych językach");
const TNapis rsObjasnienie("kroformyosobyform.rsobjasnienie",
    "Program w danym języku pokazuje formę w tym języku, a bez niej - imię i nazwisko z karty osoby. Forma "
    "oznaczona „zawsze” pokazuje się w każdym języku programu, np. u krewnego urodzonego w innym kraju albo u "
    "postaci historycznej.");
const TNapis rsKolJezyk("kroformyosobyform.rskoljezyk", "Język");
const TNapis rsKolImiona("kroformyosobyform.rskolimiona", "Imiona");
const TNapis rsKolNazwisko("kroformyosobyform.rskolnazwisko", "Nazwisko");
const TNapis rsKolRodowe("kroformyosobyform.rskolrodowe", "Rodowe");
const TNapis rsKolZawsze("kroformyosobyform.rskolzawsze", "Zawsze");
const TNapis rsDodaj("kroformyosobyform.rsdodaj", "Dodaj...");
const TNapis rsZmien("kroformyosobyform.rszmien", "Zmień...");
const TNapis rsUsun("kroformyosobyform.rsusun", "Usuń");
const TNapis rsOk("kroformyosobyform.rsok", "OK");
const TNapis rsAnuluj("kroformyosobyform.rsanuluj", "Anuluj");
const TNapis rsTak("kroformyosobyform.rstak", "tak");
const TNapis rsZaznaczForme("kroformyosobyform.rszaznaczforme", "Zaznacz formę na liście.");
// Takes one argument, the name text put together in BtnUsunClick.
const TNapis rsUsunacForme("kroformyosobyform.rsusunacforme", "Usunąć formę „%s”?");

const TNapis rsFormaOsoby("kroformyosobyform.rsformaosoby", "Imię i nazwisko w języku");
const TNapis rsJezyk("kroformyosobyform.rsjezyk", "Język:");
const TNapis rsPodpowiedz("kroformyosobyform.rspodpowiedz", "Podpowiedz");
const TNapis rsPodpowiedzOpis("kroformyosobyform.rspodpowiedzopis",
    "Ułóż formę ze słownika imion, wariantów nazwiska i zapisu łacinką. Sprawdź ją przed zatwierdzeniem.");
const TNapis rsImie1("kroformyosobyform.rsimie1", "Imię pierwsze:");
const TNapis rsImie2("kroformyosobyform.rsimie2", "Imię drugie:");
const TNapis rsNazwisko("kroformyosobyform.rsnazwisko", "Nazwisko:");
const TNapis rsRodowe("kroformyosobyform.rsrodowe", "Rodowe:");
const TNapis rsZawsze("kroformyosobyform.rszawsze", "Pokazuj tę formę zawsze, w każdym języku programu");
const TNapis rsNotatka("kroformyosobyform.rsnotatka", "Notatka:");
const TNapis rsKlawiatura("kroformyosobyform.rsklawiatura", "Klawiatura...");
const TNapis rsKlawiaturaOpis(
    "kroformyosobyform.rsklawiaturaopis", "Litery języka formy do wpisania myszą (Ctrl+Shift+K)");
const TNapis rsZapisz("kroformyosobyform.rszapisz", "Zatwierdź");
const TNapis rsWybierzJezyk("kroformyosobyform.rswybierzjezyk", "Wybierz najpierw język formy.");
const TNapis rsNieznanyJezyk("kroformyosobyform.rsnieznanyjezyk",
    "Nie rozpoznaję języka „%s”. Wybierz go z listy albo wpisz dwu- lub trzyliterowy kod ISO, np. cs.");

// Joins both given names for display. The outer trim removes the joining space when one of them is
// empty, so "" and "Maria" give "Maria", and two empty names give an empty string.
QString Imiona(const TFormaOsoby& f)
{
    return (f.Imie1.trimmed() + QLatin1Char(' ') + f.Imie2.trimmed()).trimmed();
}

} // namespace

// Builds the widgets and connections only. The list stays empty until the caller has set Formy and
// called Odswiez.
TFormFormyOsoby::TFormFormyOsoby(TKroDb* db, const TFormaOsoby& glowna, const QString& plec, QWidget* wlasciciel)
    : QDialog(wlasciciel)
    , Db(db)
    , Glowna(glowna)
    , Plec(plec)
{
    setWindowTitle(rsFormyOsoby);
    LblObjasnienie = new QLabel(rsObjasnienie, this);
    LblObjasnienie->setWordWrap(true);
    LblObjasnienie->setMinimumHeight(48);
    LblObjasnienie->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    LvFormy = new QTreeWidget(this);
    LvFormy->setRootIsDecorated(false);
    LvFormy->setSelectionBehavior(QAbstractItemView::SelectRows);
    LvFormy->setSelectionMode(QAbstractItemView::SingleSelection);
    LvFormy->setEditTriggers(QAbstractItemView::NoEditTriggers);
    LvFormy->setHeaderLabels({rsKolJezyk, rsKolImiona, rsKolNazwisko, rsKolRodowe, rsKolZawsze});
    // Widths in the order of the header labels. They add up to 550, which fits the minimum list
    // width of 560, so a new column needs a width here, a higher loop limit and more room.
    const int szer[] = {110, 150, 130, 100, 60};
    for (int i = 0; i < 5; ++i)
        LvFormy->setColumnWidth(i, szer[i]);
    LvFormy->setMinimumSize(560, 250);

    BtnDodaj = Przycisk(rsDodaj, this);
    BtnZmien = Przycisk(rsZmien, this);
    BtnUsun = Przycisk(rsUsun, this);
    BtnOk = Przycisk(rsOk, this);
    BtnOk->setDefault(true);
    BtnAnuluj = Przycisk(rsAnuluj, this);

    auto* boczne = new QVBoxLayout;
    boczne->addWidget(BtnDodaj);
    boczne->addWidget(BtnZmien);
    boczne->addWidget(BtnUsun);
    boczne->addStretch();
    auto* srodek = new QHBoxLayout;
    srodek->addWidget(LvFormy, 1);
    srodek->addLayout(boczne);
    auto* dol = new QHBoxLayout;
    dol->addStretch();
    dol->addWidget(BtnOk);
    dol->addWidget(BtnAnuluj);
    auto* uklad = new QVBoxLayout(this);
    uklad->setContentsMargins(10, 10, 10, 10);
    uklad->addWidget(LblObjasnienie);
    uklad->addLayout(srodek, 1);
    uklad->addLayout(dol);
    resize(680, 360);
    setMinimumSize(680, 360);

    connect(BtnDodaj, &QPushButton::clicked, this, &TFormFormyOsoby::BtnDodajClick);
    connect(BtnZmien, &QPushButton::clicked, this, &TFormFormyOsoby::BtnZmienClick);
    connect(BtnUsun, &QPushButton::clicked, this, &TFormFormyOsoby::BtnUsunClick);
    // The signal carries an item and a column, which Qt drops because the slot takes no arguments.
    // The slot reads the selected row instead, and the double click has already selected it.
    connect(LvFormy, &QTreeWidget::itemDoubleClicked, this, &TFormFormyOsoby::BtnZmienClick);
    // OK runs no check of its own, because each added or changed form passed through Zastosuj
    // before it entered Formy.
    connect(BtnOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(BtnAnuluj, &QPushButton::clicked, this, &QDialog::reject);
}

void TFormFormyOsoby::Odswiez(int wybrany)
{
    LvFormy->clear();
    // One row per form, in array order. Wybrany's result is used directly as an index into Formy,
    // so sorting or filtering the rows would make Change and Delete act on the wrong form.
    for (const TFormaOsoby& f : Formy) {
        // Passing the tree as parent appends the row and gives the tree ownership, so the clear
        // above also frees the old rows.
        auto* e = new QTreeWidgetItem(LvFormy);
        e->setText(0, EtykietaJezykaZapisu(f.Jezyk));
        e->setText(1, Imiona(f));
        e->setText(2, f.Nazwisko);
        e->setText(3, f.Rodowe);
        e->setText(4, f.Wymuszona ? QString(rsTak) : QString());
    }
    if (wybrany >= 0 && wybrany < LvFormy->topLevelItemCount()) {
        LvFormy->setCurrentItem(LvFormy->topLevelItem(wybrany));
        LvFormy->scrollToItem(LvFormy->topLevelItem(wybrany));
    } else
        LvFormy->setCurrentItem(nullptr);
}

int TFormFormyOsoby::Wybrany() const
{
    // Reads the selection and not the current item, so a row that merely has the focus does not
    // count as chosen.
    const QList<QTreeWidgetItem*> wybrane = LvFormy->selectedItems();
    return wybrane.isEmpty() ? -1 : LvFormy->indexOfTopLevelItem(wybrane.first());
}

QString TFormFormyOsoby::Zastosuj(const TFormaOsoby& forma, int pozycja)
{
    // All changes go to a copy, so a failed check leaves Formy as it was.
    TFormyOsoby kopia = Formy;
    // A position outside the array means a new form. With three forms, -1 appends an empty fourth
    // one and the position becomes 3, after which adding and changing share the same code.
    if (pozycja < 0 || pozycja >= kopia.size()) {
        kopia.append(TFormaOsoby());
        pozycja = kopia.size() - 1;
    }
    kopia[pozycja] = forma;
    // At most one form keeps the mark, and the one being saved wins: saving form 2 with the mark
    // clears it on forms 0 and 1. Saving a form without the mark leaves the others alone.
    if (forma.Wymuszona)
        for (int i = 0; i < kopia.size(); ++i)
            if (i != pozycja)
                kopia[i].Wymuszona = false;
    int indeks = -1;
    QString komunikat;
    // The check runs after the marks were cleared, so it judges the array exactly as it would be
    // stored.
    if (!SprawdzFormyOsoby(kopia, indeks, komunikat))
        return komunikat;
    Formy = kopia;
    return QString();
}

// Takes the form by value, since it serves as the working copy between rounds and Zastosuj
// replaces Formy while it is in use.
void TFormFormyOsoby::Edytuj(TFormaOsoby forma, int pozycja)
{
    // An accepted dialog writes its values back to forma, so after a refused check it reopens with
    // what the user typed. Cancelling ends the loop with Formy unchanged.
    while (EdytujFormeOsoby(Db, Glowna, Plec, forma, this)) {
        const QString komunikat = Zastosuj(forma, pozycja);
        if (komunikat.isEmpty()) {
            // A new form was appended, so its row is the last one. A changed form keeps its place.
            Odswiez(pozycja < 0 ? Formy.size() - 1 : pozycja);
            return;
        }
        Informacja(this, windowTitle(), komunikat);
    }
}

void TFormFormyOsoby::BtnDodajClick()
{
    Bezpiecznie(
        this, [&] { Edytuj(TFormaOsoby(), -1); }, windowTitle());
}

void TFormFormyOsoby::BtnZmienClick()
{
    Bezpiecznie(
        this,
        [&] {
            const int nr = Wybrany();
            if (nr < 0) {
                Informacja(this, windowTitle(), rsZaznaczForme);
                return;
            }
            Edytuj(Formy.at(nr), nr);
        },
        windowTitle());
}

void TFormFormyOsoby::BtnUsunClick()
{
    Bezpiecznie(
        this,
        [&] {
            const int nr = Wybrany();
            if (nr < 0) {
                Informacja(this, windowTitle(), rsZaznaczForme);
                return;
            }
            // A reference into Formy, good only until removeAt below. The question's text is
            // therefore built as a separate string beforehand.
            const TFormaOsoby& f = Formy.at(nr);
            const QString opis = (Imiona(f) + QLatin1Char(' ') + f.Nazwisko).trimmed();
            if (Pytanie(this, windowTitle(), Formatuj(rsUsunacForme, {opis}), QMessageBox::Yes | QMessageBox::No)
                != QMessageBox::Yes)
                return;
            Formy.removeAt(nr);
            // Selects the row above the deleted one: deleting row 2 selects row 1. Deleting row 0
            // passes -1, which leaves nothing selected.
            Odswiez(nr - 1);
        },
        windowTitle());
}

// Fills the language list and lays out the fields. Their values come later from Wypelnij, which
// has to run before the dialog is shown.
TFormFormaOsoby::TFormFormaOsoby(TKroDb* db, const TFormaOsoby& glowna, const QString& plec, QWidget* wlasciciel)
    : QDialog(wlasciciel)
    , Db(db)
    , Glowna(glowna)
    , Plec(plec)
{
    setWindowTitle(rsFormaOsoby);
    CbJezyk = new QComboBox(this);
    // The user may pick a label or type into the box, so the handlers resolve the current text
    // through KodJezykaZapisu and not the chosen index. NoInsert keeps typed text from becoming a
    // list entry.
    CbJezyk->setEditable(true);
    CbJezyk->setInsertPolicy(QComboBox::NoInsert);
    for (const QString& kod : KodyJezykowZapisu())
        CbJezyk->addItem(EtykietaJezykaZapisu(kod));
    CbJezyk->setMinimumWidth(200);
    BtnPodpowiedz = new QPushButton(rsPodpowiedz, this);
    // Buttons in a QDialog are auto-default and would take over Enter when focused. Turning that
    // off here and on the keyboard button leaves Enter to BtnZapisz.
    BtnPodpowiedz->setAutoDefault(false);
    BtnPodpowiedz->setToolTip(rsPodpowiedzOpis);
    BtnPodpowiedz->setMinimumSize(140, 28);
    EdtImie1 = new QLineEdit(this);
    EdtImie2 = new QLineEdit(this);
    EdtNazwisko = new QLineEdit(this);
    EdtRodowe = new QLineEdit(this);
    ChkZawsze = new QCheckBox(rsZawsze, this);
    EdtNotatka = new QLineEdit(this);
    BtnKlawiatura = new QPushButton(rsKlawiatura, this);
    BtnKlawiatura->setAutoDefault(false);
    BtnKlawiatura->setToolTip(rsKlawiaturaOpis);
    BtnKlawiatura->setMinimumSize(120, 28);
    BtnZapisz = Przycisk(rsZapisz, this);
    BtnZapisz->setDefault(true);
    BtnAnuluj = Przycisk(rsAnuluj, this);

    auto* siatka = new QGridLayout;
    siatka->setColumnMinimumWidth(1, 350);
    siatka->setVerticalSpacing(10);
    // Adds only the label, in column 0, and ties it to its field. The caller puts the field itself
    // into column 1 of the same row.
    auto etykieta = [this, siatka](const QString& tekst, QWidget* pole, int wiersz) {
        auto* l = new QLabel(tekst, this);
        l->setBuddy(pole);
        siatka->addWidget(l, wiersz, 0);
    };
    auto* jezyk = new QHBoxLayout;
    jezyk->addWidget(CbJezyk);
    jezyk->addStretch();
    jezyk->addWidget(BtnPodpowiedz);
    etykieta(rsJezyk, CbJezyk, 0);
    siatka->addLayout(jezyk, 0, 1);
    etykieta(rsImie1, EdtImie1, 1);
    siatka->addWidget(EdtImie1, 1, 1);
    etykieta(rsImie2, EdtImie2, 2);
    siatka->addWidget(EdtImie2, 2, 1);
    etykieta(rsNazwisko, EdtNazwisko, 3);
    siatka->addWidget(EdtNazwisko, 3, 1);
    etykieta(rsRodowe, EdtRodowe, 4);
    siatka->addWidget(EdtRodowe, 4, 1);
    // The check box carries its own text, so row 5 has no label.
    siatka->addWidget(ChkZawsze, 5, 1);
    etykieta(rsNotatka, EdtNotatka, 6);
    siatka->addWidget(EdtNotatka, 6, 1);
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
    resize(500, 330);
    setMinimumSize(500, 330);

    connect(BtnPodpowiedz, &QPushButton::clicked, this, &TFormFormaOsoby::BtnPodpowiedzClick);
    connect(BtnKlawiatura, &QPushButton::clicked, this, &TFormFormaOsoby::BtnKlawiaturaClick);
    connect(BtnZapisz, &QPushButton::clicked, this, &TFormFormaOsoby::BtnZapiszClick);
    connect(BtnAnuluj, &QPushButton::clicked, this, &QDialog::reject);
}

void TFormFormaOsoby::Wypelnij(const TFormaOsoby& forma)
{
    // Keeps the whole form, so that anything in it without a field in this dialog survives the
    // save, which overwrites only the members shown.
    Forma = forma;
    // An editable combo box shows its first entry once items are added. Setting the text, even to
    // an empty one, stops a new form from starting with a language nobody chose.
    CbJezyk->setEditText(forma.Jezyk.isEmpty() ? QString() : EtykietaJezykaZapisu(forma.Jezyk));
    EdtImie1->setText(forma.Imie1);
    EdtImie2->setText(forma.Imie2);
    EdtNazwisko->setText(forma.Nazwisko);
    EdtRodowe->setText(forma.Rodowe);
    ChkZawsze->setChecked(forma.Wymuszona);
    EdtNotatka->setText(forma.Notatka);
}

// Fills the four name fields from the suggestion for the chosen language. Language, mark and note
// stay as they are, and Forma changes only on BtnZapisz.
void TFormFormaOsoby::BtnPodpowiedzClick()
{
    Bezpiecznie(
        this,
        [&] {
            bool ok = false;
            const QString kod = KodJezykaZapisu(CbJezyk->currentText(), &ok);
            // Unrecognised and empty text get the same prompt here, while saving tells them apart.
            if (!ok || kod.isEmpty()) {
                Informacja(this, windowTitle(), rsWybierzJezyk);
                CbJezyk->setFocus();
                return;
            }
            const TFormaOsoby p = PodpowiedzFormyOsoby(Db, Glowna, kod, Plec);
            // Replaces whatever was typed, also with empty values when the suggestion has none.
            EdtImie1->setText(p.Imie1);
            EdtImie2->setText(p.Imie2);
            EdtNazwisko->setText(p.Nazwisko);
            EdtRodowe->setText(p.Rodowe);
        },
        windowTitle());
}

void TFormFormaOsoby::BtnKlawiaturaClick()
{
    // Leaves out the success flag, so an unrecognised language brings no message here and the
    // returned code is passed on as it is.
    Bezpiecznie(
        this, [&] { PokazKlawiature(this, KodJezykaZapisu(CbJezyk->currentText())); }, windowTitle());
}

// Checks the language first and touches Forma only when it is usable. Either refusal keeps the
// dialog open with the focus on the language box.
void TFormFormaOsoby::BtnZapiszClick()
{
    Bezpiecznie(
        this,
        [&] {
            bool ok = false;
            const QString kod = KodJezykaZapisu(CbJezyk->currentText(), &ok);
            if (!ok) {
                Ostrzezenie(this, windowTitle(), Formatuj(rsNieznanyJezyk, {CbJezyk->currentText().trimmed()}));
                CbJezyk->setFocus();
                return;
            }
            if (kod.isEmpty()) {
                Informacja(this, windowTitle(), rsWybierzJezyk);
                CbJezyk->setFocus();
                return;
            }
            // Stores the resolved code, not the label shown in the box.
            Forma.Jezyk = kod;
            Forma.Imie1 = EdtImie1->text().trimmed();
            Forma.Imie2 = EdtImie2->text().trimmed();
            Forma.Nazwisko = EdtNazwisko->text().trimmed();
            Forma.Rodowe = EdtRodowe->text().trimmed();
            Forma.Wymuszona = ChkZawsze->isChecked();
            // Only the language is checked in this dialog. The form as a whole is judged together
            // with the others when the list dialog calls Zastosuj.
            Forma.Notatka = EdtNotatka->text().trimmed();
            accept();
        },
        windowTitle());
}

bool EdytujFormyOsoby(
    TKroDb* db, const TFormaOsoby& glowna, const QString& plec, TFormyOsoby& formy, QWidget* wlasciciel)
{
    TFormFormyOsoby okno(db, glowna, plec, wlasciciel);
    okno.Formy = formy;
    // Must follow the assignment of Formy, because the rows are built from it. It selects the
    // first form, or nothing when the array is empty.
    okno.Odswiez(0);
    // Cancelling the list drops every change made in it, including forms already confirmed in the
    // single-form dialog.
    if (okno.exec() != QDialog::Accepted)
        return false;
    formy = okno.Formy;
    return true;
}

bool EdytujFormeOsoby(
    TKroDb* db, const TFormaOsoby& glowna, const QString& plec, TFormaOsoby& forma, QWidget* wlasciciel)
{
    TFormFormaOsoby okno(db, glowna, plec, wlasciciel);
    // Loads the caller's values before the dialog opens. On cancel forma is left untouched, which
    // Edytuj relies on to end its loop.
    okno.Wypelnij(forma);
    if (okno.exec() != QDialog::Accepted)
        return false;
    forma = okno.Forma;
    return true;
}
