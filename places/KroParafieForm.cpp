/*
 * Two modal dialogs work on the parish cards: a list with a search box, and an editor for one card
 * and its extent rows. The list keeps the cards it read in Parafie, and its tree rows carry
 * indexes into that vector, so both are refilled together after a saved edit or a deletion. The
 * editor has to be filled by Wypelnij before it is shown; it keeps place and repository ids in
 * lists that run beside its combo boxes. Saving first turns the grid into extent rows, then writes
 * the card and those rows in one database block. Id tells a new card (0) from a stored one
 * throughout.
 */
#include "places/KroParafieForm.h"

#include "app/KroHelpForm.h"
#include "app/KroJezyk.h"
#include "app/KroNapisy.h"
#include "app/KroOkna.h"
#include "app/KroProgram.h"
#include "core/KroAscii.h"
#include "core/KroDb.h"
#include "places/KroMapy.h"
#include "places/KroMiejscaForm.h"
#include "places/KroMiejsca.h"

#include <QApplication>
#include <QComboBox>
#include <QCompleter>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QTreeWidget>
#include <QUrl>
#include <QVBoxLayout>

namespace {

const TNapis rsNowaParafia("kroparafieform.rsnowaparafia", "Nowa parafia");
const TNapis rsParafiaNazwa("kroparafieform.rsparafianazwa", "Parafia - %s");
const TNapis rsParafia("kroparafieform.rsparafia", "Parafia");
const TNapis rsNazwa("kroparafieform.rsnazwa", "Nazwa:");
const TNapis rsRodzaj("kroparafieform.rsrodzaj", "Rodzaj:");
const TNapis rsWyznanie("kroparafieform.rswyznanie", "Wyznanie:");
const TNapis rsSiedziba("kroparafieform.rssiedziba", "Siedziba:");
const TNapis rsKsiegiW("kroparafieform.rsksiegiw", "Księgi w:");
const TNapis rsDekanat("kroparafieform.rsdekanat", "Dekanat:");
const TNapis rsDiecezja("kroparafieform.rsdiecezja", "Diecezja:");
const TNapis rsNotatka("kroparafieform.rsnotatka", "Notatka:");
const TNapis rsBrakSiedziby("kroparafieform.rsbraksiedziby", "(nie wybrano)");
const TNapis rsBrakArchiwum("kroparafieform.rsbrakarchiwum", "(nie wiadomo)");
const TNapis rsZasieg(
    "kroparafieform.rszasieg", "Zasięg - miejscowości należące do parafii (wiersz bez roku końca = do dziś):");
const TNapis rsKolOd("kroparafieform.rskolod", "Od roku");
const TNapis rsKolDo("kroparafieform.rskoldo", "Do roku");
const TNapis rsKolMiejscowosc("kroparafieform.rskolmiejscowosc", "Miejscowość");
const TNapis rsKolNotatka("kroparafieform.rskolnotatka", "Notatka");
const TNapis rsDodajWiersz("kroparafieform.rsdodajwiersz", "Dodaj wiersz");
const TNapis rsUsunWiersz("kroparafieform.rsusunwiersz", "Usuń wiersz");
const TNapis rsMapa("kroparafieform.rsmapa", "Pokaż zasięg na mapie");
const TNapis rsRokMapy("kroparafieform.rsrokmapy", "w roku:");
const TNapis rsRokMapyPodp("kroparafieform.rsrokmapypodp", "puste - wszystkie lata");
const TNapis rsZapisz("kroparafieform.rszapisz", "&Zapisz");
const TNapis rsAnuluj("kroparafieform.rsanuluj", "&Anuluj");
const TNapis rsNieZnamMiejsca("kroparafieform.rsnieznammiejsca",
    "Nie znam miejscowości „%s\". Wybierz ją z listy albo dopisz w Archiwum -> Miejsca...");
// The start year goes in first, then the end year, as in 1850-1820.
const TNapis rsZleLata(
    "kroparafieform.rszlelata", "W wierszu zasięgu rok początku jest późniejszy niż rok końca (%d-%d).");
const TNapis rsBrakMiejscowosci("kroparafieform.rsbrakmiejscowosci",
    "W wierszu zasięgu są lata albo notatka, ale nie ma miejscowości. Wpisz miejscowość albo usuń wiersz.");
const TNapis rsNajpierwZapisz(
    "kroparafieform.rsnajpierwzapisz", "Mapa pokazuje zapisany zasięg - najpierw zapisz parafię.");
const TNapis rsMapaPusta("kroparafieform.rsmapapusta",
    "Żadna miejscowość tej parafii nie ma współrzędnych - mapa będzie pusta. Współrzędne uzupełnisz w Archiwum -> "
    "Miejsca.");

const TNapis rsArchiwumParafie("kroparafieform.rsarchiwumparafie", "Archiwum - parafie i urzędy stanu cywilnego");
const TNapis rsSzukaj("kroparafieform.rsszukaj", "Szukaj:");
const TNapis rsDodaj("kroparafieform.rsdodaj", "&Dodaj...");
const TNapis rsEdytuj("kroparafieform.rsedytuj", "&Edytuj...");
const TNapis rsUsun("kroparafieform.rsusun", "&Usuń");
const TNapis rsZamknij("kroparafieform.rszamknij", "&Zamknij");
const TNapis rsKolNazwa("kroparafieform.rskolnazwa", "Nazwa");
const TNapis rsKolRodzaj("kroparafieform.rskolrodzaj", "Rodzaj");
const TNapis rsKolWyznanie("kroparafieform.rskolwyznanie", "Wyznanie");
const TNapis rsKolSiedziba("kroparafieform.rskolsiedziba", "Siedziba");
const TNapis rsKolMiejscowosci("kroparafieform.rskolmiejscowosci", "Miejscowości");
// Three Polish plural forms parted by bars, as in 1 parafia, 2 parafie, 5 parafii; FormatLiczby
// gets the whole text along with the count.
const TNapis rsNaLiscie(
    "kroparafieform.rsnaliscie", "Na liście: %d parafia.|Na liście: %d parafie.|Na liście: %d parafii.");
const TNapis rsWskazParafie("kroparafieform.rswskazparafie", "Wskaż parafię na liście.");
// The number is LiczbaMiejsc, which counts distinct places: a place with two extent rows for
// different years counts once.
const TNapis rsUsunacParafie("kroparafieform.rsusunacparafie",
    "Usunąć „%s\" ze spisu razem z jej zasięgiem (%d miejscowości)? Miejscowości zostają w archiwum.");

// The map page of a parish's extent, replaced by each new one.
const char* const kPlikMapy = "mapa_zasiegu_parafii";

// The place cells are edited in a box that lists the family's places and
// takes any typed text too.
class TEdytorMiejsca : public QStyledItemDelegate {
public:
    // The names are held by reference, not copied. The delegate is made while NazwyMiejsc is still
    // empty, and editors opened after Wypelnij offer the names loaded there. The list passed in
    // must therefore outlive the delegate's use; a temporary would not do.
    TEdytorMiejsca(const QStringList& nazwy, QObject* rodzic)
        : QStyledItemDelegate(rodzic)
        , nazwy_(nazwy)
    {
    }
    // A new box is built for each edit. It has to be made editable before the completer is
    // touched, since a QComboBox that is not editable has none. NoInsert keeps typed names out of
    // the box's own list; whether a name is known is decided later, in ZbierzZasieg.
    QWidget* createEditor(QWidget* rodzic, const QStyleOptionViewItem&, const QModelIndex&) const override
    {
        auto* c = new QComboBox(rodzic);
        c->setEditable(true);
        c->setInsertPolicy(QComboBox::NoInsert);
        c->setMaxVisibleItems(20);
        c->addItems(nazwy_);
        c->completer()->setCaseSensitivity(Qt::CaseInsensitive);
        return c;
    }
    // The cell's text is set as text, not looked up in the list, so an unknown name is shown as
    // typed. It also clears the first name, which a box selects by itself when filled; otherwise
    // opening and leaving an empty cell would enter that place. The cast holds because
    // createEditor makes nothing but a QComboBox.
    void setEditorData(QWidget* edytor, const QModelIndex& indeks) const override
    {
        static_cast<QComboBox*>(edytor)->setEditText(indeks.data(Qt::EditRole).toString());
    }
    // Only the name goes into the cell. Its id is not kept in the grid and is looked up again on
    // saving.
    void setModelData(QWidget* edytor, QAbstractItemModel* model, const QModelIndex& indeks) const override
    {
        model->setData(indeks, static_cast<QComboBox*>(edytor)->currentText(), Qt::EditRole);
    }

private:
    const QStringList& nazwy_;
};

// A cell that was never filled has no item, as in a row just added by BtnDodajWierszClick; it
// reads as empty text.
QString Komorka(const QTableWidget* siatka, int w, int k)
{
    const QTableWidgetItem* e = siatka->item(w, k);
    return e ? e->text() : QString();
}

// Year 0 means an open end in TZasieg and is shown as a blank cell, while 1784 is shown as "1784".
QString RokDoKomorki(qint32 rok)
{
    return rok > 0 ? QString::number(rok) : QString();
}

} // namespace

// ---------------------------------------------------------------- the editor

TFormParafia::TFormParafia(TKroDb& db, QWidget* wlasciciel)
    : QDialog(wlasciciel)
    , Db(db)
{
    setWindowTitle(rsNowaParafia);
    EdtNazwa = new QLineEdit(this);
    CbRodzaj = new QComboBox(this);
    // The caption is what the user sees, the code is the item's data. Wypelnij finds the entry by
    // code and BtnZapiszClick reads the code back, so captions can change freely.
    for (const QString& kod : KodyRodzajowParafii())
        CbRodzaj->addItem(EtykietaRodzajuParafii(kod), kod);
    CbWyznanie = new QComboBox(this);
    // The blank entry with blank data stands for no denomination. It has to stay first, because
    // Wypelnij falls back to index 0.
    CbWyznanie->addItem(QString(), QString());
    for (const QString& kod : KodyWyznan())
        CbWyznanie->addItem(EtykietaWyznania(kod), kod);
    // The seat and repository boxes stay empty here; Wypelnij fills them together with their id
    // lists.
    CbSiedziba = new QComboBox(this);
    CbSiedziba->setMaxVisibleItems(20);
    CbKsiegi = new QComboBox(this);
    CbKsiegi->setMaxVisibleItems(20);
    EdtDekanat = new QLineEdit(this);
    EdtDiecezja = new QLineEdit(this);
    MemNotatka = new QPlainTextEdit(this);
    MemNotatka->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    MemNotatka->setFixedHeight(60);
    SgZasieg = new QTableWidget(0, 4, this);
    SgZasieg->setHorizontalHeaderLabels({rsKolOd, rsKolDo, rsKolMiejscowosc, rsKolNotatka});
    SgZasieg->verticalHeader()->hide();
    SgZasieg->setSelectionMode(QAbstractItemView::SingleSelection);
    SgZasieg->setColumnWidth(kOd, 70);
    SgZasieg->setColumnWidth(kDo, 70);
    SgZasieg->setColumnWidth(kMiejscowosc, 230);
    SgZasieg->horizontalHeader()->setStretchLastSection(true);
    // A view does not take ownership of its delegate, so SgZasieg is given as the parent that
    // frees it.
    SgZasieg->setItemDelegateForColumn(kMiejscowosc, new TEdytorMiejsca(NazwyMiejsc, SgZasieg));
    BtnDodajWiersz = Przycisk(rsDodajWiersz, this, 110);
    BtnUsunWiersz = Przycisk(rsUsunWiersz, this, 110);
    BtnMapa = Przycisk(rsMapa, this, 170);
    EdtRokMapy = new QLineEdit(this);
    EdtRokMapy->setFixedWidth(60);
    EdtRokMapy->setToolTip(rsRokMapyPodp);
    BtnZapisz = Przycisk(rsZapisz, this);
    // Enter pressed in one of the text fields saves the card.
    BtnZapisz->setDefault(true);
    BtnAnuluj = Przycisk(rsAnuluj, this);

    auto* pola = new QGridLayout;
    pola->setColumnStretch(1, 1);
    pola->setColumnStretch(3, 1);
    // w is the current grid row; w++ stands in the last widget of each row, so a field added to a
    // row must keep it there.
    int w = 0;
    pola->addWidget(new QLabel(rsNazwa, this), w, 0);
    pola->addWidget(EdtNazwa, w++, 1, 1, 3);
    pola->addWidget(new QLabel(rsRodzaj, this), w, 0);
    pola->addWidget(CbRodzaj, w, 1);
    pola->addWidget(new QLabel(rsWyznanie, this), w, 2);
    pola->addWidget(CbWyznanie, w++, 3);
    pola->addWidget(new QLabel(rsSiedziba, this), w, 0);
    pola->addWidget(CbSiedziba, w, 1);
    pola->addWidget(new QLabel(rsKsiegiW, this), w, 2);
    pola->addWidget(CbKsiegi, w++, 3);
    pola->addWidget(new QLabel(rsDekanat, this), w, 0);
    pola->addWidget(EdtDekanat, w, 1);
    pola->addWidget(new QLabel(rsDiecezja, this), w, 2);
    pola->addWidget(EdtDiecezja, w++, 3);
    pola->addWidget(new QLabel(rsNotatka, this), w, 0, Qt::AlignTop);
    pola->addWidget(MemNotatka, w++, 1, 1, 3);

    auto* przyciskiSiatki = new QVBoxLayout;
    przyciskiSiatki->addWidget(BtnDodajWiersz);
    przyciskiSiatki->addWidget(BtnUsunWiersz);
    przyciskiSiatki->addStretch();
    auto* zasieg = new QHBoxLayout;
    zasieg->addWidget(SgZasieg, 1);
    zasieg->addLayout(przyciskiSiatki);

    auto* dol = new QHBoxLayout;
    dol->addWidget(BtnMapa);
    dol->addWidget(new QLabel(rsRokMapy, this));
    dol->addWidget(EdtRokMapy);
    dol->addWidget(Szary(rsRokMapyPodp, this));
    dol->addStretch();
    dol->addWidget(BtnZapisz);
    dol->addWidget(BtnAnuluj);

    auto* uklad = new QVBoxLayout(this);
    uklad->setContentsMargins(12, 12, 12, 12);
    uklad->addLayout(pola);
    uklad->addWidget(new QLabel(rsZasieg, this));
    uklad->addLayout(zasieg, 1);
    uklad->addLayout(dol);
    resize(760, 600);
    setMinimumSize(640, 480);

    connect(BtnDodajWiersz, &QPushButton::clicked, this, &TFormParafia::BtnDodajWierszClick);
    connect(BtnUsunWiersz, &QPushButton::clicked, this, &TFormParafia::BtnUsunWierszClick);
    connect(BtnMapa, &QPushButton::clicked, this, &TFormParafia::BtnMapaClick);
    connect(BtnZapisz, &QPushButton::clicked, this, &TFormParafia::BtnZapiszClick);
    // The card and its extent are written only in BtnZapiszClick, so cancelling has nothing to
    // undo.
    connect(BtnAnuluj, &QPushButton::clicked, this, &QDialog::reject);
}

// Loads the card and every choice list. Id is taken from the record read, not from the parameter:
// for 0, or an id without a card, CzytajParafie gives an empty record and the dialog works as for
// a new card.
void TFormParafia::Wypelnij(qint64 id)
{
    const TParafia p = CzytajParafie(Db, id);
    Id = p.Id;
    setWindowTitle(Id > 0 ? Formatuj(rsParafiaNazwa, {p.Nazwa}) : rsNowaParafia.Tekst());
    EdtNazwa->setText(p.Nazwa);
    EdtDekanat->setText(p.Dekanat);
    EdtDiecezja->setText(p.Diecezja);
    MemNotatka->setPlainText(p.Notatka);
    // findData gives -1 for a code that is not in the list; qMax turns that into the first entry,
    // which for the denomination is the blank one.
    CbRodzaj->setCurrentIndex(qMax(0, CbRodzaj->findData(p.Rodzaj)));
    CbWyznanie->setCurrentIndex(qMax(0, CbWyznanie->findData(p.Wyznanie)));

    // NazwyMiejsc and IdMiejsc match index by index. IdSiedzib matches CbSiedziba, whose first
    // entry is "no seat" with id 0, so it runs one ahead: the place at index 4 of IdMiejsc is at
    // index 5 of IdSiedzib and of the box. The loop must add to all of them together.
    NazwyMiejsc.clear();
    IdMiejsc.clear();
    IdSiedzib = {0};
    CbSiedziba->clear();
    CbSiedziba->addItem(rsBrakSiedziby);
    for (const TMiejsceSlownika& m : ListaMiejsc(Db, QString(), false, false)) {
        NazwyMiejsc << m.Nazwa;
        IdMiejsc << m.Id;
        IdSiedzib << m.Id;
        CbSiedziba->addItem(m.Nazwa);
    }
    // A card without a seat has id 0 and finds index 0; a seat missing from the list gives -1,
    // which also becomes 0.
    CbSiedziba->setCurrentIndex(qMax(0, int(IdSiedzib.indexOf(p.IdSiedziby))));

    // The same pairing as for the seats: id 0 belongs to the "not known" entry, and each
    // repository adds one id and one caption in query order.
    IdRepozytoriow = {0};
    CbKsiegi->clear();
    CbKsiegi->addItem(rsBrakArchiwum);
    for (auto r = Db.Wiersze(QStringLiteral("SELECT id, name FROM repository ORDER BY name COLLATE NOCASE"));
         !r->KoniecWierszy; r->Dalej()) {
        IdRepozytoriow << r->PoleNr(0).JakoLiczba64();
        CbKsiegi->addItem(r->PoleNr(1).JakoTekst());
    }
    CbKsiegi->setCurrentIndex(qMax(0, int(IdRepozytoriow.indexOf(p.IdRepozytorium))));

    // Rows of an earlier filling are dropped first. A new card has no extent to read, so its grid
    // stays empty.
    SgZasieg->setRowCount(0);
    if (Id <= 0)
        return;
    const TZasiegi zasiegi = ZasiegiParafii(Db, Id);
    SgZasieg->setRowCount(zasiegi.size());
    for (int i = 0; i < zasiegi.size(); ++i) {
        const TZasieg& z = zasiegi.at(i);
        SgZasieg->setItem(i, kOd, new QTableWidgetItem(RokDoKomorki(z.RokOd)));
        SgZasieg->setItem(i, kDo, new QTableWidgetItem(RokDoKomorki(z.RokDo)));
        SgZasieg->setItem(i, kMiejscowosc, new QTableWidgetItem(z.NazwaMiejsca));
        SgZasieg->setItem(i, kNotatka, new QTableWidgetItem(z.Notatka));
    }
}

// Turns the grid into extent rows, stopping at the first bad one with a warning and the cursor on
// the cell to correct. After false the list may hold the rows before it, so the caller must not
// save it. Id and IdParafii stay 0: the save replaces the card's whole extent and is given the
// card's id separately.
bool TFormParafia::ZbierzZasieg(TZasiegi& zasieg)
{
    zasieg.clear();
    // Gives false itself, so that a check can warn, move the cursor and leave the method in one
    // return.
    auto wskaz = [this](int w, int k, const QString& tekst) {
        Ostrzezenie(this, rsParafia, tekst);
        SgZasieg->setCurrentCell(w, k);
        SgZasieg->setFocus();
        return false;
    };
    for (int w = 0; w < SgZasieg->rowCount(); ++w) {
        const QString nazwa = Przytnij(Komorka(SgZasieg, w, kMiejscowosc));
        const QString notatka = Przytnij(Komorka(SgZasieg, w, kNotatka));
        const QString od = Przytnij(Komorka(SgZasieg, w, kOd));
        const QString do_ = Przytnij(Komorka(SgZasieg, w, kDo));
        if (nazwa.isEmpty()) {
            // An empty row is nothing to save; a row with years or a note
            // but no place would be lost, so it is refused.
            if (od.isEmpty() && do_.isEmpty() && notatka.isEmpty())
                continue;
            return wskaz(w, kMiejscowosc, rsBrakMiejscowosci);
        }
        // The typed name is compared with the loaded names without regard to case, Polish letters
        // included: "łódź" finds "Łódź". If several places share the name, the first in the list
        // is taken.
        qint64 idMiejsca = 0;
        for (int i = 0; i < NazwyMiejsc.size(); ++i)
            if (NazwyMiejsc.at(i).compare(nazwa, Qt::CaseInsensitive) == 0) {
                idMiejsca = IdMiejsc.at(i);
                break;
            }
        // The names were loaded when the dialog was filled, so the database is asked about one
        // they lack before it is refused.
        if (idMiejsca <= 0)
            idMiejsca = IdMiejscaPoNazwie(Db, nazwa);
        if (idMiejsca <= 0)
            return wskaz(w, kMiejscowosc, Formatuj(rsNieZnamMiejsca, {nazwa}));
        TZasieg z;
        z.IdMiejsca = idMiejsca;
        z.NazwaMiejsca = nazwa;
        z.RokOd = RokZTekstu(od);
        z.RokDo = RokZTekstu(do_);
        z.Notatka = notatka;
        // The years are compared only when both are given. An open end is 0, so without that test
        // 1850 with a blank end would be refused. 1850-1850 passes, 1850-1820 does not.
        if (z.RokOd > 0 && z.RokDo > 0 && z.RokDo < z.RokOd)
            return wskaz(w, kOd, Formatuj(rsZleLata, {z.RokOd, z.RokDo}));
        zasieg << z;
    }
    return true;
}

// The new row gets no items. If it is left blank, ZbierzZasieg skips it, so it does no harm to a
// save.
void TFormParafia::BtnDodajWierszClick()
{
    const int w = SgZasieg->rowCount();
    SgZasieg->insertRow(w);
    SgZasieg->setCurrentCell(w, kOd);
    SgZasieg->setFocus();
}

// The row leaves only the grid; the stored one goes when a save replaces the extent. With no
// current cell the row is -1 and nothing happens.
void TFormParafia::BtnUsunWierszClick()
{
    const int w = SgZasieg->currentRow();
    if (w >= 0 && w < SgZasieg->rowCount())
        SgZasieg->removeRow(w);
}

// Each return inside the lambda ends only the lambda, which here is the whole work of the button.
void TFormParafia::BtnMapaClick()
{
    Bezpiecznie(
        this,
        [&] {
            if (Id <= 0) {
                Informacja(this, rsParafia, rsNajpierwZapisz);
                return;
            }
            // The map is built from the card's id, not from the grid, so changes not yet saved do
            // not appear on it.
            const TMapa mapa = MapaZasieguParafii(Db, Id, RokZTekstu(EdtRokMapy->text()));
            // The question is put only when the map has no points. OK goes on and opens the map
            // without them; another answer stops before a page is written.
            if (mapa.Punkty.isEmpty()
                && Informacja(this, rsParafia, rsMapaPusta, QMessageBox::Ok | QMessageBox::Cancel) != QMessageBox::Ok)
                return;
            QString sciezka;
            {
                // The override cursor is a stack, so each set needs one restore. The local
                // object's destructor does it at the end of this block, also when ZapiszMape or
                // MapaKonturowa throws, and before the page is opened.
                QApplication::setOverrideCursor(Qt::WaitCursor);
                struct TKursor {
                    ~TKursor() { QApplication::restoreOverrideCursor(); }
                } kursor;
                sciezka = ZapiszMape(mapa, KatalogProgramu(), QString::fromLatin1(kPlikMapy), MapaKonturowa(Db));
            }
            // Only the page just written is opened, as a local file.
            OtworzAdres(QUrl::fromLocalFile(QFileInfo(sciezka).absoluteFilePath()));
        },
        rsParafia);
}

// The grid is checked first, so a bad row stops the save before the card is written. The dialog
// closes only after a successful write; after a refusal or a database error it stays open with
// what was typed.
void TFormParafia::BtnZapiszClick()
{
    TZasiegi zasieg;
    if (!ZbierzZasieg(zasieg))
        return;
    TParafia p;
    p.Id = Id;
    p.Nazwa = Przytnij(EdtNazwa->text());
    p.Rodzaj = CbRodzaj->currentData().toString();
    p.Wyznanie = CbWyznanie->currentData().toString();
    // Box index and list index are the same, and index 0 holds id 0. With nothing chosen the index
    // is -1, for which value() gives 0 too, meaning no seat.
    p.IdSiedziby = IdSiedzib.value(CbSiedziba->currentIndex(), 0);
    p.Dekanat = EdtDekanat->text();
    p.Diecezja = EdtDiecezja->text();
    p.IdRepozytorium = IdRepozytoriow.value(CbKsiegi->currentIndex(), 0);
    p.Notatka = MemNotatka->toPlainText();
    // ZapiszParafie changes Id inside the block, because the extent rows of a new card need the id
    // it just got. The former value is kept for the case where the block fails.
    const qint64 przed = Id;
    if (!Bezpiecznie(
            this,
            [&] {
                // The card and its extent belong in one block: if the rows cannot be written, the
                // card's changes are undone with them. The functions called open no block
                // themselves.
                WBloku(Db, [&] {
                    Id = ZapiszParafie(Db, p);
                    ZapiszZasiegiParafii(Db, Id, zasieg);
                });
            },
            rsParafia, QMessageBox::Warning)) {
        // Rolled back: a new card is still new, and a later save inserts it.
        Id = przed;
        return;
    }
    accept();
}

// Gives the id of the saved card, or 0 when the dialog was cancelled, so callers can test for > 0
// to know whether to reload. An id of 0 passed in opens a new card.
qint64 EdytujParafie(TKroDb& db, qint64 id, QWidget* wlasciciel)
{
    TFormParafia okno(db, wlasciciel);
    okno.Wypelnij(id);
    return okno.exec() == QDialog::Accepted ? okno.Id : 0;
}

// ---------------------------------------------------------------- the list

TFormParafie::TFormParafie(TKroDb& db, QWidget* wlasciciel)
    : QDialog(wlasciciel)
    , Db(db)
{
    setWindowTitle(rsArchiwumParafie);
    EdtSzukaj = new QLineEdit(this);
    EdtSzukaj->setClearButtonEnabled(true);
    LvParafie = new QTreeWidget(this);
    LvParafie->setRootIsDecorated(false);
    LvParafie->setSelectionBehavior(QAbstractItemView::SelectRows);
    LvParafie->setSelectionMode(QAbstractItemView::SingleSelection);
    // Cells are not edited in place, which leaves the double click free to open the editor.
    LvParafie->setEditTriggers(QAbstractItemView::NoEditTriggers);
    LvParafie->setUniformRowHeights(true);
    LvParafie->setHeaderLabels({rsKolNazwa, rsKolRodzaj, rsKolWyznanie, rsKolSiedziba, rsKolMiejscowosci});
    // One width for each of the five header labels; the loop's limit has to follow if a column is
    // added.
    const int szer[] = {280, 150, 170, 170, 90};
    for (int i = 0; i < 5; ++i)
        LvParafie->setColumnWidth(i, szer[i]);
    LvParafie->headerItem()->setTextAlignment(4, Qt::AlignRight | Qt::AlignVCenter);
    LblStan = new QLabel(this);
    BtnDodaj = Przycisk(rsDodaj, this);
    BtnEdytuj = Przycisk(rsEdytuj, this);
    BtnUsun = Przycisk(rsUsun, this);
    BtnZamknij = Przycisk(rsZamknij, this);

    auto* gora = new QHBoxLayout;
    auto* lblSzukaj = new QLabel(rsSzukaj, this);
    lblSzukaj->setBuddy(EdtSzukaj);
    gora->addWidget(lblSzukaj);
    gora->addWidget(EdtSzukaj, 1);
    auto* dol = new QHBoxLayout;
    dol->addWidget(LblStan, 1);
    dol->addWidget(BtnDodaj);
    dol->addWidget(BtnEdytuj);
    dol->addWidget(BtnUsun);
    dol->addSpacing(12);
    dol->addWidget(BtnZamknij);
    auto* uklad = new QVBoxLayout(this);
    uklad->setContentsMargins(10, 10, 10, 10);
    uklad->addLayout(gora);
    uklad->addWidget(LvParafie, 1);
    uklad->addLayout(dol);
    resize(900, 500);
    setMinimumSize(620, 320);

    // The list is read again at each change of the text, clearing included. The constructor itself
    // loads nothing, so whoever creates the dialog calls Wczytaj once.
    connect(EdtSzukaj, &QLineEdit::textChanged, this, [this] {
        Bezpiecznie(
            this, [this] { Wczytaj(); }, windowTitle());
    });
    connect(BtnDodaj, &QPushButton::clicked, this, &TFormParafie::BtnDodajClick);
    connect(BtnEdytuj, &QPushButton::clicked, this, &TFormParafie::BtnEdytujClick);
    connect(BtnUsun, &QPushButton::clicked, this, &TFormParafie::BtnUsunClick);
    connect(BtnZamknij, &QPushButton::clicked, this, &QDialog::reject);
    // The handler takes no arguments, so the item and column sent by the signal are dropped; it
    // works on the selected row, as the button does.
    connect(LvParafie, &QTreeWidget::itemDoubleClicked, this, &TFormParafie::BtnEdytujClick);
}

// Refills Parafie and the tree from the same query, using the present search text. Indexes
// obtained from Wybrana before this call are no longer valid after it, and the old selection is
// gone.
void TFormParafie::Wczytaj()
{
    Parafie = ListaParafii(Db, EdtSzukaj->text());
    // Repainting is held back while the rows are replaced, so the list does not flicker or redraw
    // for each card.
    LvParafie->setUpdatesEnabled(false);
    LvParafie->clear();
    for (int i = 0; i < Parafie.size(); ++i) {
        const TParafia& p = Parafie.at(i);
        // Creating the item with the tree as parent appends it and hands it over to the tree,
        // which frees it in clear().
        auto* e = new QTreeWidgetItem(LvParafie);
        // The row's index in Parafie, by which Wybrana gets from the tree back to the card.
        e->setData(0, Qt::UserRole, i);
        e->setText(0, p.Nazwa);
        e->setText(1, EtykietaRodzajuParafii(p.Rodzaj));
        e->setText(2, p.Wyznanie.isEmpty() ? QString() : EtykietaWyznania(p.Wyznanie));
        e->setText(3, p.NazwaSiedziby);
        e->setText(4, QString::number(p.LiczbaMiejsc));
        e->setTextAlignment(4, Qt::AlignRight | Qt::AlignVCenter);
    }
    LvParafie->setUpdatesEnabled(true);
    LblStan->setText(FormatLiczby(LvParafie->topLevelItemCount(), rsNaLiscie));
}

// Gives an index into Parafie, or -1. The current item need not be selected, for instance when it
// only holds the keyboard focus; such a row does not count as chosen. The range test guards
// against an index that does not fit the vector.
int TFormParafie::Wybrana() const
{
    const QTreeWidgetItem* e = LvParafie->currentItem();
    if (!e || !e->isSelected())
        return -1;
    const int i = e->data(0, Qt::UserRole).toInt();
    return i >= 0 && i < Parafie.size() ? i : -1;
}

// Id 0 asks the editor for a new card. The list is read again only after a save; a cancelled
// dialog leaves it and its selection alone.
void TFormParafie::BtnDodajClick()
{
    Bezpiecznie(
        this,
        [&] {
            if (EdytujParafie(Db, 0, this) > 0)
                Wczytaj();
        },
        windowTitle());
}

// Serves both the button and the double click. The card is passed by id, so the editor reads its
// current state from the database rather than the copy in the list.
void TFormParafie::BtnEdytujClick()
{
    Bezpiecznie(
        this,
        [&] {
            const int i = Wybrana();
            if (i < 0) {
                Informacja(this, windowTitle(), rsWskazParafie);
                return;
            }
            if (EdytujParafie(Db, Parafie.at(i).Id, this) > 0)
                Wczytaj();
        },
        windowTitle());
}

void TFormParafie::BtnUsunClick()
{
    Bezpiecznie(
        this,
        [&] {
            const int i = Wybrana();
            if (i < 0) {
                Informacja(this, windowTitle(), rsWskazParafie);
                return;
            }
            // A copy, so the card deleted is the one named in the question, whatever happens to
            // Parafie meanwhile.
            const TParafia p = Parafie.at(i);
            if (Pytanie(this, windowTitle(), Formatuj(rsUsunacParafie, {p.Nazwa, p.LiczbaMiejsc}),
                    QMessageBox::Yes | QMessageBox::No)
                != QMessageBox::Yes)
                return;
            // UsunParafie removes the card and its extent rows but opens no block, so the caller's
            // block makes the two deletions one.
            WBloku(Db, [&] { UsunParafie(Db, p.Id); });
            Wczytaj();
        },
        windowTitle());
}

// The list is loaded before the dialog is shown. This first load is not wrapped in Bezpiecznie, so
// an error in it passes to the caller and the dialog does not open.
void PokazParafie(TKroDb& db, QWidget* wlasciciel)
{
    TFormParafie okno(db, wlasciciel);
    okno.Wczytaj();
    okno.exec();
}
