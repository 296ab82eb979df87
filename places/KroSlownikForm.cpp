/*
 * Builds two modal dialogs over the archive items of one kind (occupation, employer, school or the
 * remaining military kind): a card that edits one item and a list that manages or picks items. The
 * kind, passed as a string at construction, decides which fields and columns appear. A caller
 * creates a dialog, fills it with Wypelnij or Wczytaj, runs it and reads the resulting id, where 0
 * means nothing was saved or picked. The list opens the card to add and edit, and opens a second
 * copy of itself in picking mode to merge. Rows carry only the item id, so each action reads the
 * item afresh from the database.
 */
#include "places/KroSlownikForm.h"

#include "app/KroJezyk.h"
#include "app/KroNapisy.h"
#include "app/KroOkna.h"
#include "core/KroAscii.h"
#include "core/KroDb.h"
#include "core/KroStore.h"
#include "places/KroAdresy.h"

#include <QComboBox>
#include <QCompleter>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Each caption pairs a key with its Polish text. Where a text holds %s or %d, the values given to
// Formatuj must match the placeholders in number, order and type, so a change here has to be made
// at the place of use too.
const TNapis rsNazwa("kroslownikform.rsnazwa", "Nazwa:");
const TNapis rsInneFormy("kroslownikform.rsinneformy", "Inne formy:");
const TNapis rsInneFormyPodp("kroslownikform.rsinneformypodp", "np. forma żeńska, dawna nazwa (po jednej w wierszu)");
const TNapis rsInneNazwy("kroslownikform.rsinnenazwy", "Inne nazwy:");
const TNapis rsInneNazwyPodp("kroslownikform.rsinnenazwypodp", "dawne nazwy, skróty (po jednej w wierszu)");
const TNapis rsGrupaZawodow("kroslownikform.rsgrupazawodow", "Grupa zawodów:");
const TNapis rsBranza("kroslownikform.rsbranza", "Branża:");
const TNapis rsRodzajSzkoly("kroslownikform.rsrodzajszkoly", "Rodzaj szkoły:");
const TNapis rsRodzajWojsk("kroslownikform.rsrodzajwojsk", "Rodzaj wojsk:");
const TNapis rsDzialal("kroslownikform.rsdzialal", "Działał w latach:");
const TNapis rsOd("kroslownikform.rsod", "od");
const TNapis rsDo("kroslownikform.rsdo", "do");
const TNapis rsUlica("kroslownikform.rsulica", "Ulica:");
const TNapis rsNrDomu("kroslownikform.rsnrdomu", "nr");
const TNapis rsLokal("kroslownikform.rslokal", "lok.");
const TNapis rsBudynek("kroslownikform.rsbudynek", "Budynek:");
const TNapis rsKod("kroslownikform.rskod", "Kod:");
const TNapis rsKraj("kroslownikform.rskraj", "Kraj:");
const TNapis rsMiejscowosc("kroslownikform.rsmiejscowosc", "Miejscowość:");
const TNapis rsUlicaPodp("kroslownikform.rsulicapodp", "np. ul. Piotrkowska");
const TNapis rsKodPodp("kroslownikform.rskodpodp", "00-000");
const TNapis rsKrajPodp("kroslownikform.rskrajpodp", "gdy inny");
const TNapis rsNotatka("kroslownikform.rsnotatka", "Notatka:");
const TNapis rsZapisz("kroslownikform.rszapisz", "&Zapisz");
const TNapis rsAnuluj("kroslownikform.rsanuluj", "&Anuluj");
const TNapis rsNowaPozycja("kroslownikform.rsnowapozycja", "%s - nowa pozycja");
const TNapis rsTytulPozycji("kroslownikform.rstytulpozycji", "%s - %s");
const TNapis rsPodajNazwe("kroslownikform.rspodajnazwe", "Podaj nazwę.");

const TNapis rsArchiwum("kroslownikform.rsarchiwum", "Archiwum - %s");
const TNapis rsSzukaj("kroslownikform.rsszukaj", "Szukaj:");
const TNapis rsDodaj("kroslownikform.rsdodaj", "&Dodaj...");
const TNapis rsEdytuj("kroslownikform.rsedytuj", "&Edytuj...");
const TNapis rsScal("kroslownikform.rsscal", "&Scal z...");
const TNapis rsUsun("kroslownikform.rsusun", "&Usuń");
const TNapis rsZamknij("kroslownikform.rszamknij", "&Zamknij");
const TNapis rsWybierz("kroslownikform.rswybierz", "&Wybierz");
const TNapis rsKolNazwa("kroslownikform.rskolnazwa", "Nazwa");
const TNapis rsKolGrupa("kroslownikform.rskolgrupa", "Grupa");
const TNapis rsKolInneFormy("kroslownikform.rskolinneformy", "Inne formy");
const TNapis rsKolOsob("kroslownikform.rskolosob", "Osób");
const TNapis rsKolKategoria("kroslownikform.rskolkategoria", "Kategoria");
const TNapis rsKolAdres("kroslownikform.rskoladres", "Adres");
const TNapis rsKolLata("kroslownikform.rskollata", "Lata");
// The first number is the count of rows shown, the second the sum of their person counts.
const TNapis rsNaLiscie("kroslownikform.rsnaliscie", "Na liście: %d, powiązań z osobami: %d.");
const TNapis rsOdRoku("kroslownikform.rsodroku", "od %s");
const TNapis rsWskazPozycje("kroslownikform.rswskazpozycje", "Wskaż pozycję na liście.");
const TNapis rsScalanie("kroslownikform.rsscalanie", "Scalanie");
const TNapis rsWskazDuplikat(
    "kroslownikform.rswskazduplikat", "Wskaż na liście pozycję, która jest duplikatem - to ona zniknie.");
const TNapis rsZCzymScalic("kroslownikform.rszczymscalic", "Z czym scalić „%s\"?");
// The three names are, in order, the duplicate, the item that stays and the duplicate again.
const TNapis rsScalicPytanie("kroslownikform.rsscalicpytanie",
    "„%s\" zniknie ze słownika, a osoby przejdą do „%s\". Nazwa „%s\" zostanie jego inną formą, a teksty we wpisach "
    "osób zostaną takie, jakie są.\r\n\r\nScalić?");
const TNapis rsScalone("kroslownikform.rsscalone", "Scalone. Przepiętych powiązań: %d.");
const TNapis rsUsunacPozycje("kroslownikform.rsusunacpozycje", "Usunąć „%s\" ze słownika?");
// Three plural forms parted by bars, as Polish needs them: 1 osoba, 2 osoby, 5 osób. The sentence
// before the dash changes with the number as well, so each form is a whole text and not just a
// noun.
const TNapis rsWskazujeOsob("kroslownikform.rswskazujeosob",
    "Wskazuje na nią %d osoba - wpis zostanie, ale straci powiązanie ze słownikiem. Jeśli to duplikat, lepiej go "
    "scalić.|Wskazują na nią %d osoby - wpisy zostaną, ale stracą powiązanie ze słownikiem. Jeśli to duplikat, "
    "lepiej go scalić.|Wskazuje na nią %d osób - wpisy zostaną, ale stracą powiązanie ze słownikiem. Jeśli to "
    "duplikat, lepiej go scalić.");

// The caption of the category field. There is no check of the kind: whatever is not an occupation,
// employer or school gets the military caption, so a new kind needs its own branch here.
QString EtykietaKategorii(const QString& rodzaj)
{
    if (rodzaj == QLatin1String("occupation"))
        return rsGrupaZawodow;
    if (rodzaj == QLatin1String("employer"))
        return rsBranza;
    if (rodzaj == QLatin1String("school"))
        return rsRodzajSzkoly;
    return rsRodzajWojsk;
}

// A year field: a whole number up to 3000, anything else 0.
qint32 RokZPola(const QLineEdit* pole)
{
    // toInt refuses text with anything besides the number, so "1890" gives 1890, while "ok. 1890",
    // "-5", "3001" and a blank field give 0, the value for an unknown year. The user gets no
    // message about a dropped entry.
    bool ok = false;
    const int rok = pole->text().trimmed().toInt(&ok);
    return ok && rok > 0 && rok <= 3000 ? rok : 0;
}

// The reverse of RokZPola: an unknown year (0) shows as a blank field instead of "0", and a blank
// field is read back as 0.
QString RokDoPola(qint32 rok)
{
    return rok > 0 ? QString::number(rok) : QString();
}

} // namespace

// Text of the years for the list column. With 1890 and 1939 it gives "1890-1939", with only a
// start "od 1890", with only an end "-1939", and with neither an empty text.
QString LataDzialania(const TPozycjaArchiwum& p)
{
    QString s;
    if (p.RokOd > 0)
        s = QString::number(p.RokOd);
    if (p.RokDo > 0)
        s += QLatin1Char('-') + QString::number(p.RokDo);
    else if (p.RokOd > 0)
        s = Formatuj(rsOdRoku, {s});
    return s;
}

// ---------------------------------------------------------------- the item card

TFormPozycjaSlownika::TFormPozycjaSlownika(TKroDb& db, const QString& rodzaj, QWidget* wlasciciel)
    : QDialog(wlasciciel)
    , Db(db)
    , Rodzaj(rodzaj)
    , ZAdresem(rodzaj != QLatin1String("occupation"))
{
    // The constructor only builds the widgets; the values come from Wypelnij. Both variants of the
    // card create the same set of fields and occupations merely hide some, so the code that fills
    // the card can set each field without asking about the kind.
    Pozycja.Rodzaj = rodzaj;
    const bool zawody = !ZAdresem;
    EdtNazwa = new QLineEdit(this);
    LblWarianty = new QLabel(zawody ? rsInneFormy : rsInneNazwy, this);
    MemWarianty = new QPlainTextEdit(this);
    MemWarianty->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // One variant goes on each line, so long lines must not wrap and look like two variants.
    MemWarianty->setLineWrapMode(QPlainTextEdit::NoWrap);
    MemWarianty->setFixedHeight(70);
    LblWariantyPodp = Szary(zawody ? rsInneFormyPodp : rsInneNazwyPodp, this);
    LblKategoria = new QLabel(EtykietaKategorii(rodzaj), this);
    CbKategoria = new QComboBox(this);
    CbKategoria->setEditable(true);
    // A category typed by hand is saved with the item but does not join the drop-down list.
    CbKategoria->setInsertPolicy(QComboBox::NoInsert);
    QStringList kategorie;
    KategorieDomyslne(rodzaj, kategorie);
    CbKategoria->addItems(kategorie);
    // Adding entries to an empty combo box selects the first one. Without clearing the index and
    // the text a new card would open with a category nobody chose.
    CbKategoria->setCurrentIndex(-1);
    CbKategoria->setEditText(QString());

    PanelLata = new QWidget(this);
    EdtRokOd = new QLineEdit(PanelLata);
    EdtRokOd->setPlaceholderText(rsOd);
    EdtRokOd->setFixedWidth(60);
    EdtRokDo = new QLineEdit(PanelLata);
    EdtRokDo->setPlaceholderText(rsDo);
    EdtRokDo->setFixedWidth(60);
    auto* lata = new QHBoxLayout(PanelLata);
    lata->setContentsMargins(0, 0, 0, 0);
    lata->addWidget(EdtRokOd);
    lata->addWidget(new QLabel(QStringLiteral("-"), PanelLata));
    lata->addWidget(EdtRokDo);
    lata->addStretch();

    PanelAdres = new QWidget(this);
    EdtUlica = new QLineEdit(PanelAdres);
    EdtUlica->setPlaceholderText(rsUlicaPodp);
    EdtNrDomu = new QLineEdit(PanelAdres);
    EdtNrDomu->setFixedWidth(60);
    EdtLokal = new QLineEdit(PanelAdres);
    EdtLokal->setFixedWidth(60);
    EdtBudynek = new QLineEdit(PanelAdres);
    EdtKod = new QLineEdit(PanelAdres);
    EdtKod->setPlaceholderText(rsKodPodp);
    EdtKod->setFixedWidth(80);
    EdtKraj = new QLineEdit(PanelAdres);
    EdtKraj->setPlaceholderText(rsKrajPodp);
    CbMiejscowosc = new QComboBox(PanelAdres);
    CbMiejscowosc->setEditable(true);
    CbMiejscowosc->setInsertPolicy(QComboBox::NoInsert);
    CbMiejscowosc->setMaxVisibleItems(20);
    auto* adres = new QGridLayout(PanelAdres);
    adres->setContentsMargins(0, 0, 0, 0);
    auto* ulica = new QHBoxLayout;
    ulica->addWidget(EdtUlica, 1);
    ulica->addWidget(new QLabel(rsNrDomu, PanelAdres));
    ulica->addWidget(EdtNrDomu);
    ulica->addWidget(new QLabel(rsLokal, PanelAdres));
    ulica->addWidget(EdtLokal);
    adres->addWidget(new QLabel(rsUlica, PanelAdres), 0, 0);
    adres->addLayout(ulica, 0, 1);
    auto* budynek = new QHBoxLayout;
    budynek->addWidget(EdtBudynek, 1);
    budynek->addWidget(new QLabel(rsKod, PanelAdres));
    budynek->addWidget(EdtKod);
    budynek->addWidget(new QLabel(rsKraj, PanelAdres));
    budynek->addWidget(EdtKraj, 1);
    adres->addWidget(new QLabel(rsBudynek, PanelAdres), 1, 0);
    adres->addLayout(budynek, 1, 1);
    adres->addWidget(new QLabel(rsMiejscowosc, PanelAdres), 2, 0);
    adres->addWidget(CbMiejscowosc, 2, 1);
    adres->setColumnMinimumWidth(0, 120);

    MemNotatka = new QPlainTextEdit(this);
    MemNotatka->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    MemNotatka->setFixedHeight(70);
    BtnZapisz = Przycisk(rsZapisz, this);
    // Enter in a single-line field saves the card; in the two multi-line fields it still starts a
    // new line.
    BtnZapisz->setDefault(true);
    BtnAnuluj = Przycisk(rsAnuluj, this);

    auto* siatka = new QGridLayout;
    siatka->setColumnMinimumWidth(0, 120);
    siatka->setColumnMinimumWidth(1, 420);
    // The current grid row. The label is placed with w and its field with w++, so the field closes
    // the row; a row added in between must keep that pattern or later widgets will overlap.
    int w = 0;
    siatka->addWidget(new QLabel(rsNazwa, this), w, 0);
    siatka->addWidget(EdtNazwa, w++, 1);
    siatka->addWidget(LblWarianty, w, 0, Qt::AlignTop);
    siatka->addWidget(MemWarianty, w++, 1);
    siatka->addWidget(LblWariantyPodp, w++, 1);
    siatka->addWidget(LblKategoria, w, 0);
    siatka->addWidget(CbKategoria, w++, 1);
    auto* lblLata = new QLabel(rsDzialal, this);
    siatka->addWidget(lblLata, w, 0);
    siatka->addWidget(PanelLata, w++, 1);
    // The address panel spans both columns because it brings its own labels.
    siatka->addWidget(PanelAdres, w++, 0, 1, 2);
    siatka->addWidget(new QLabel(rsNotatka, this), w, 0, Qt::AlignTop);
    siatka->addWidget(MemNotatka, w++, 1);
    // Hidden widgets take no room in the layout, so the card for occupations closes up over the
    // missing rows. The label is hidden separately because it lies outside PanelLata.
    lblLata->setVisible(ZAdresem);
    PanelLata->setVisible(ZAdresem);
    PanelAdres->setVisible(ZAdresem);
    // The address grid has its own first column; keep it as wide as ours.
    adres->setColumnMinimumWidth(0, 120 - siatka->horizontalSpacing());

    auto* dol = new QHBoxLayout;
    dol->addStretch();
    dol->addWidget(BtnZapisz);
    dol->addWidget(BtnAnuluj);
    auto* uklad = new QVBoxLayout(this);
    uklad->setContentsMargins(12, 12, 12, 12);
    uklad->addLayout(siatka);
    uklad->addStretch();
    uklad->addLayout(dol);
    // The window follows the size its contents ask for and the user cannot resize it, which also
    // fits it to the shorter card for occupations.
    uklad->setSizeConstraint(QLayout::SetFixedSize);

    connect(BtnZapisz, &QPushButton::clicked, this, &TFormPozycjaSlownika::BtnZapiszClick);
    connect(BtnAnuluj, &QPushButton::clicked, this, &QDialog::reject);
}

// Loads the item into the card, or starts a blank one when id is 0 or less. Call it before exec:
// it sets the title, the place list and the Pozycja record that saving starts from. The name
// argument counts only for a new item.
void TFormPozycjaSlownika::Wypelnij(qint64 id, const QString& nazwa)
{
    if (id > 0) {
        Pozycja = CzytajPozycjeArchiwum(Db, id);
        // The card's own kind wins over the one read, so that saving keeps to the dictionary the
        // card was opened for.
        Pozycja.Rodzaj = Rodzaj;
        setWindowTitle(Formatuj(rsTytulPozycji, {NazwaSlownika(Rodzaj), Pozycja.Nazwa}));
    } else {
        Pozycja = TPozycjaArchiwum();
        Pozycja.Rodzaj = Rodzaj;
        setWindowTitle(Formatuj(rsNowaPozycja, {NazwaSlownika(Rodzaj)}));
    }
    QStringList miejsca;
    NazwyMiejsc(Db, miejsca);
    // The list is filled before the locality is set further down, because filling a combo box puts
    // its first entry in the edit field. In the other order a stored blank locality could show up
    // as the first place of the list.
    CbMiejscowosc->clear();
    CbMiejscowosc->addItems(miejsca);
    CbMiejscowosc->completer()->setCaseSensitivity(Qt::CaseInsensitive);
    EdtNazwa->setText(Pozycja.Nazwa);
    MemWarianty->setPlainText(Pozycja.Warianty);
    CbKategoria->setEditText(Pozycja.Kategoria);
    EdtRokOd->setText(RokDoPola(Pozycja.RokOd));
    EdtRokDo->setText(RokDoPola(Pozycja.RokDo));
    const TAdres& a = Pozycja.Adres;
    EdtUlica->setText(a.Ulica);
    EdtNrDomu->setText(a.NrDomu);
    EdtLokal->setText(a.NrLokalu);
    EdtBudynek->setText(a.Budynek);
    EdtKod->setText(a.KodPocztowy);
    CbMiejscowosc->setEditText(a.Miejscowosc);
    EdtKraj->setText(a.Kraj);
    MemNotatka->setPlainText(Pozycja.Notatka);
    // The suggested name replaces the blank one from the new record. It is put in as given, since
    // saving trims it.
    if (id <= 0 && !nazwa.trimmed().isEmpty())
        EdtNazwa->setText(nazwa);
}

// Checks the name, gathers the fields into a copy and saves the copy in one block. The outer
// Bezpiecznie covers the whole action, the inner one just the database work, whose result decides
// whether the card closes.
void TFormPozycjaSlownika::BtnZapiszClick()
{
    Bezpiecznie(
        this,
        [&] {
            const QString nazwa = EdtNazwa->text().trimmed();
            if (nazwa.isEmpty()) {
                Ostrzezenie(this, windowTitle(), rsPodajNazwe);
                EdtNazwa->setFocus();
                return;
            }
            // Working on a copy that starts from the loaded record keeps its id and whatever the
            // card does not show. Pozycja itself changes only after a successful save, so a
            // refused attempt leaves no half-set id or place behind for the next one.
            TPozycjaArchiwum p = Pozycja;
            p.Nazwa = nazwa;
            p.Warianty = MemWarianty->toPlainText().trimmed();
            p.Kategoria = CbKategoria->currentText().trimmed();
            // For occupations these fields are hidden, so the years and address stay as they were
            // loaded.
            if (ZAdresem) {
                p.RokOd = RokZPola(EdtRokOd);
                p.RokDo = RokZPola(EdtRokDo);
                p.Adres.Ulica = EdtUlica->text().trimmed();
                p.Adres.NrDomu = EdtNrDomu->text().trimmed();
                p.Adres.NrLokalu = EdtLokal->text().trimmed();
                p.Adres.Budynek = EdtBudynek->text().trimmed();
                p.Adres.KodPocztowy = EdtKod->text().trimmed();
                p.Adres.Kraj = EdtKraj->text().trimmed();
                p.Adres.Miejscowosc = CbMiejscowosc->currentText().trimmed();
            }
            // Unlike the other texts the note is not trimmed, so its blank lines and indents
            // survive.
            p.Notatka = MemNotatka->toPlainText();
            // The block is rolled back on a refusal; the card stays open with
            // the user's input.
            if (!Bezpiecznie(
                    this,
                    [&] {
                        WBloku(Db, [&] {
                            // The place must have its id before the item is written, as the
                            // address carries it. Looking it up inside the block means that a
                            // place added here goes away again if saving the item fails.
                            if (ZAdresem)
                                p.Adres.MiejsceId = ZnajdzLubDodajMiejsce(Db, p.Adres.Miejscowosc);
                            p.Id = ZapiszPozycjeArchiwum(Db, p);
                            // Covers an address that counts as empty although its locality is
                            // known, such as "Łódź" with no street or building. Such an item is
                            // given an address made for the locality, linked by a direct update.
                            // This has to follow the save, because a new item has no id before it.
                            if (ZAdresem && AdresPusty(p.Adres) && p.Adres.MiejsceId > 0) {
                                const qint64 idAdresu = DodajAdresMiejscowosci(Db, p.Adres);
                                Db.WykonajZ(QStringLiteral("UPDATE archive_item SET address_id = ? WHERE id = ?"),
                                    {ParamLiczba(idAdresu), ParamLiczba(p.Id)});
                            }
                        });
                    },
                    windowTitle(), QMessageBox::Warning))
                return;
            // EdytujPozycjeSlownika reads the id from this member once the dialog is accepted, so
            // it must be set before accept.
            Pozycja = p;
            accept();
        },
        windowTitle());
}

// Runs the card and returns the id of the saved item, new or existing, or 0 when the user
// cancelled. Callers use the 0 to skip reloading their list.
qint64 EdytujPozycjeSlownika(TKroDb& db, const QString& rodzaj, qint64 id, const QString& nazwa, QWidget* wlasciciel)
{
    TFormPozycjaSlownika okno(db, rodzaj, wlasciciel);
    okno.Wypelnij(id, nazwa);
    return okno.exec() == QDialog::Accepted ? okno.Pozycja.Id : 0;
}

// ---------------------------------------------------------------- the dictionary

TFormSlownik::TFormSlownik(TKroDb& db, const QString& rodzaj, bool wybor, qint64 pominiete, QWidget* wlasciciel)
    : QDialog(wlasciciel)
    , Db(db)
    , Rodzaj(rodzaj)
    , Wybor(wybor)
    , Pominiete(pominiete)
{
    // A default title; WybierzPozycjeSlownika replaces it with its own question.
    setWindowTitle(Formatuj(rsArchiwum, {MaleAscii(NazwaSlownika(rodzaj))}));
    EdtSzukaj = new QLineEdit(this);
    EdtSzukaj->setClearButtonEnabled(true);
    LvPozycje = new QTreeWidget(this);
    LvPozycje->setRootIsDecorated(false);
    LvPozycje->setSelectionBehavior(QAbstractItemView::SelectRows);
    LvPozycje->setSelectionMode(QAbstractItemView::SingleSelection);
    LvPozycje->setEditTriggers(QAbstractItemView::NoEditTriggers);
    LvPozycje->setUniformRowHeights(true);
    // The columns here, their widths and the cells filled in Wczytaj depend on each other by
    // position: four for occupations, five for the other kinds. The person count must stay last,
    // since the header alignment below takes the last column.
    if (rodzaj == QLatin1String("occupation")) {
        LvPozycje->setHeaderLabels({rsKolNazwa, rsKolGrupa, rsKolInneFormy, rsKolOsob});
        const int szer[] = {220, 160, 260, 60};
        for (int i = 0; i < 4; ++i)
            LvPozycje->setColumnWidth(i, szer[i]);
    } else {
        LvPozycje->setHeaderLabels({rsKolNazwa, rsKolKategoria, rsKolAdres, rsKolLata, rsKolOsob});
        const int szer[] = {220, 140, 220, 90, 60};
        for (int i = 0; i < 5; ++i)
            LvPozycje->setColumnWidth(i, szer[i]);
    }
    LvPozycje->headerItem()->setTextAlignment(LvPozycje->columnCount() - 1, Qt::AlignRight | Qt::AlignVCenter);
    LblStan = new QLabel(this);
    // The counts come after the window is laid out: a longer translation
    // wraps instead of being cut off between the buttons.
    LblStan->setWordWrap(true);

    auto* gora = new QHBoxLayout;
    auto* lblSzukaj = new QLabel(rsSzukaj, this);
    lblSzukaj->setBuddy(EdtSzukaj);
    gora->addWidget(lblSzukaj);
    gora->addWidget(EdtSzukaj, 1);
    auto* dol = new QHBoxLayout;
    // Only the buttons of the current mode are created, so code that runs in both modes must not
    // touch them. A double click does what the mode is for: it picks the item here and edits it in
    // the other branch.
    if (wybor) {
        dol->addWidget(LblStan, 1);
        BtnWybierz = Przycisk(rsWybierz, this);
        BtnWybierz->setDefault(true);
        BtnAnuluj = Przycisk(rsAnuluj, this);
        dol->addWidget(BtnWybierz);
        dol->addWidget(BtnAnuluj);
        connect(BtnWybierz, &QPushButton::clicked, this, &TFormSlownik::BtnWybierzClick);
        connect(BtnAnuluj, &QPushButton::clicked, this, &QDialog::reject);
        connect(LvPozycje, &QTreeWidget::itemDoubleClicked, this, &TFormSlownik::BtnWybierzClick);
    } else {
        BtnDodaj = Przycisk(rsDodaj, this);
        BtnEdytuj = Przycisk(rsEdytuj, this);
        BtnScal = Przycisk(rsScal, this);
        BtnUsun = Przycisk(rsUsun, this);
        BtnZamknij = Przycisk(rsZamknij, this);
        dol->addWidget(BtnDodaj);
        dol->addWidget(BtnEdytuj);
        dol->addWidget(BtnScal);
        dol->addWidget(BtnUsun);
        dol->addWidget(LblStan, 1);
        dol->addWidget(BtnZamknij);
        connect(BtnDodaj, &QPushButton::clicked, this, &TFormSlownik::BtnDodajClick);
        connect(BtnEdytuj, &QPushButton::clicked, this, &TFormSlownik::BtnEdytujClick);
        connect(BtnScal, &QPushButton::clicked, this, &TFormSlownik::BtnScalClick);
        connect(BtnUsun, &QPushButton::clicked, this, &TFormSlownik::BtnUsunClick);
        connect(BtnZamknij, &QPushButton::clicked, this, &QDialog::reject);
        connect(LvPozycje, &QTreeWidget::itemDoubleClicked, this, &TFormSlownik::BtnEdytujClick);
    }
    auto* uklad = new QVBoxLayout(this);
    uklad->setContentsMargins(10, 10, 10, 10);
    uklad->addLayout(gora);
    uklad->addWidget(LvPozycje, 1);
    uklad->addLayout(dol);
    resize(800, 480);
    setMinimumSize(560, 300);

    // Each change of the search text reads the list from the database again. The constructor
    // itself loads nothing; the caller does so with Wczytaj, after the window is built.
    connect(EdtSzukaj, &QLineEdit::textChanged, this, [this] {
        Bezpiecznie(
            this, [this] { Wczytaj(); }, windowTitle());
    });
}

// The id of the selected row, or 0 for none. In Qt the current item need not be selected, so both
// are checked; otherwise an action could hit a row that is not highlighted.
qint64 TFormSlownik::WybranyId() const
{
    const QTreeWidgetItem* e = LvPozycje->currentItem();
    return e && e->isSelected() ? e->data(0, Qt::UserRole).toLongLong() : 0;
}

// Reads the items matching the search text and rebuilds the rows. It then selects the item with
// the given id or, without one, the item selected before. If that item is no longer in the list,
// because of the filter or a deletion, nothing is selected.
void TFormSlownik::Wczytaj(qint64 zaznacz)
{
    // This must come before clear, which destroys the rows and the selection with them.
    if (zaznacz <= 0)
        zaznacz = WybranyId();
    Pozycje = ListaPozycjiArchiwum(Db, Rodzaj, EdtSzukaj->text());
    const bool zawody = Rodzaj == QLatin1String("occupation");
    LvPozycje->setUpdatesEnabled(false);
    LvPozycje->clear();
    qint64 osob = 0;
    QTreeWidgetItem* doZaznaczenia = nullptr;
    for (const TPozycjaArchiwum& p : Pozycje) {
        // Leaves out the item being merged, so that it cannot be picked as its own target. In the
        // managing mode Pominiete is 0, which matches no stored item.
        if (p.Id == Pominiete)
            continue;
        auto* e = new QTreeWidgetItem(LvPozycje);
        e->setData(0, Qt::UserRole, p.Id);
        e->setText(0, p.Nazwa);
        e->setText(1, p.Kategoria);
        // The first two columns are common to all kinds; k walks through the rest and ends on the
        // person count, column 3 for occupations and 4 for the others.
        int k = 2;
        if (zawody) {
            QString formy = p.Warianty.trimmed();
            // Variants are stored one per line and shown in a single row. The pair \r\n goes
            // first: if \n were replaced before it, "a\r\nb" would end up as "a, , b" instead of
            // "a, b".
            formy.replace(QLatin1String("\r\n"), QLatin1String(", "));
            formy.replace(QLatin1Char('\n'), QLatin1String(", "));
            formy.replace(QLatin1Char('\r'), QLatin1String(", "));
            e->setText(k++, formy);
        } else {
            e->setText(k++, FormatujAdres(p.Adres, true));
            e->setText(k++, LataDzialania(p));
        }
        e->setText(k, QString::number(p.Osob));
        e->setTextAlignment(k, Qt::AlignRight | Qt::AlignVCenter);
        // A sum of links, not of different people: someone counted under two listed items adds 2.
        osob += p.Osob;
        if (p.Id == zaznacz)
            doZaznaczenia = e;
    }
    LvPozycje->setUpdatesEnabled(true);
    // Counts the rows and not Pozycje, which still holds the left-out item.
    LblStan->setText(Formatuj(rsNaLiscie, {LvPozycje->topLevelItemCount(), osob}));
    if (doZaznaczenia) {
        LvPozycje->setCurrentItem(doZaznaczenia);
        LvPozycje->scrollToItem(doZaznaczenia);
    }
}

// The search text becomes the suggested name, so a name that was searched for in vain need not be
// typed again. The new item is selected afterwards if it matches the search text, which stays in
// force.
void TFormSlownik::BtnDodajClick()
{
    Bezpiecznie(
        this,
        [&] {
            const qint64 id = EdytujPozycjeSlownika(Db, Rodzaj, 0, EdtSzukaj->text().trimmed(), this);
            if (id > 0)
                Wczytaj(id);
        },
        windowTitle());
}

void TFormSlownik::BtnEdytujClick()
{
    Bezpiecznie(
        this,
        [&] {
            const qint64 id = WybranyId();
            if (id <= 0) {
                Informacja(this, windowTitle(), rsWskazPozycje);
                return;
            }
            if (EdytujPozycjeSlownika(Db, Rodzaj, id, QString(), this) > 0)
                Wczytaj(id);
        },
        windowTitle());
}

// Merges the selected item into another one. The selected item is the duplicate that disappears
// and the item picked in the second window stays: with 12 selected and 7 picked, 12 is merged into
// 7 and row 7 is selected at the end. Cancelling the picker or answering no changes nothing.
void TFormSlownik::BtnScalClick()
{
    Bezpiecznie(
        this,
        [&] {
            const qint64 duplikat = WybranyId();
            if (duplikat <= 0) {
                Informacja(this, rsScalanie, rsWskazDuplikat);
                return;
            }
            const TPozycjaArchiwum d = CzytajPozycjeArchiwum(Db, duplikat);
            const qint64 cel = WybierzPozycjeSlownika(Db, Rodzaj, duplikat, Formatuj(rsZCzymScalic, {d.Nazwa}), this);
            if (cel <= 0)
                return;
            const TPozycjaArchiwum t = CzytajPozycjeArchiwum(Db, cel);
            if (Pytanie(this, rsScalanie, Formatuj(rsScalicPytanie, {d.Nazwa, t.Nazwa, d.Nazwa}),
                    QMessageBox::Yes | QMessageBox::No)
                != QMessageBox::Yes)
                return;
            // Set inside the guarded action and read only after it succeeded.
            qint32 przepiete = 0;
            if (!Bezpiecznie(
                    this, [&] { przepiete = ScalPozycjeArchiwum(Db, duplikat, cel); }, rsScalanie,
                    QMessageBox::Warning))
                return;
            // The list is reloaded before the message, so it already shows the result behind it.
            // The selected row was the duplicate, so the target's id has to be passed explicitly.
            Wczytaj(cel);
            Informacja(this, rsScalanie, Formatuj(rsScalone, {przepiete}));
        },
        windowTitle());
}

// Asks before deleting, and warns when people are linked to the item. Without a selection it does
// nothing and shows no message, unlike editing and merging.
void TFormSlownik::BtnUsunClick()
{
    Bezpiecznie(
        this,
        [&] {
            const qint64 id = WybranyId();
            if (id <= 0)
                return;
            const TPozycjaArchiwum p = CzytajPozycjeArchiwum(Db, id);
            QString pytanie = Formatuj(rsUsunacPozycje, {p.Nazwa});
            // Counted now and not taken from the row, which may be older than the latest links.
            const qint32 osob = LiczbaOsobPozycji(Db, id);
            if (osob > 0)
                pytanie += QLatin1String("\r\n") + FormatLiczby(osob, rsWskazujeOsob);
            if (Pytanie(this, windowTitle(), pytanie, QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
                return;
            if (!Bezpiecznie(
                    this, [&] { UsunPozycjeArchiwum(Db, id); }, windowTitle()))
                return;
            // The deleted row is still selected at this point, but its id is not found among the
            // new rows, so the list ends with no selection.
            Wczytaj();
        },
        windowTitle());
}

void TFormSlownik::BtnWybierzClick()
{
    Bezpiecznie(
        this,
        [&] {
            const qint64 id = WybranyId();
            if (id <= 0) {
                Informacja(this, windowTitle(), rsWskazPozycje);
                return;
            }
            // Stored before accept, as WybierzPozycjeSlownika reads it once exec returns. Without
            // a selection the window stays open.
            Wybrana = id;
            accept();
        },
        windowTitle());
}

// Opens the list for managing and returns when it is closed. The first load is made here, because
// the constructor leaves the list empty.
void PokazSlownik(TKroDb& db, const QString& rodzaj, QWidget* wlasciciel)
{
    TFormSlownik okno(db, rodzaj, false, 0, wlasciciel);
    okno.Wczytaj();
    okno.exec();
}

// Opens the list for picking and returns the chosen id, or 0 when cancelled. The item pominiete is
// not offered; 0 leaves nothing out.
qint64 WybierzPozycjeSlownika(
    TKroDb& db, const QString& rodzaj, qint64 pominiete, const QString& tytul, QWidget* wlasciciel)
{
    TFormSlownik okno(db, rodzaj, true, pominiete, wlasciciel);
    okno.setWindowTitle(tytul);
    okno.Wczytaj();
    return okno.exec() == QDialog::Accepted ? okno.Wybrana : 0;
}
