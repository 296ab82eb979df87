/*
 * Edits one person: names, sex, life status, note, forms in other languages, and the list of
 * events and attributes spread over six tabs. Wczytaj reads the person and entries into memory,
 * Wypelnij shows them and records the starting state, and the slots then change the copies in
 * Osoba, Wpisy and Usuniete. The store gets these in one call from BtnZapiszClick. The union
 * window is the exception: it saves by itself, so its couple events are merged back into the lists
 * afterwards. EdytujOsobe keeps the required order of construction, Wczytaj, Wypelnij and exec.
 */
#include "persons/KroPersonForm.h"

#include "app/KroKlawiaturaForm.h"
#include "app/KroNapisy.h"
#include "app/KroOkna.h"
#include "app/KroProgram.h"
#include "core/KroDb.h"
#include "core/KroQuery.h"
#include "core/KroZycie.h"
#include "persons/KroFormyOsobyForm.h"
#include "persons/KroImiona.h"
#include "persons/KroJezykiZapisu.h"
#include "persons/KroPersonPickForm.h"
#include "persons/KroTranslit.h"
#include "persons/KroUnionForm.h"
#include "persons/KroWpisForm.h"
#include "sources/KroMedia.h"
#include "sources/KroMiniatury.h"

#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QImage>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

const TNapis rsOsobaNowa("kropersonform.rsosobanowa", "Osoba - nowa");
const TNapis rsOsobaZmiana("kropersonform.rsosobazmiana", "Osoba - zmiana (rekord #%d)");
const TNapis rsOsoba("kropersonform.rsosoba", "Osoba");
const TNapis rsNazwisko("kropersonform.rsnazwisko", "Nazwisko:");
const TNapis rsRodowe("kropersonform.rsrodowe", "Rodowe:");
const TNapis rsImie1("kropersonform.rsimie1", "Imię pierwsze:");
const TNapis rsImie2("kropersonform.rsimie2", "Imię drugie:");
const TNapis rsPlec("kropersonform.rsplec", "Płeć:");
const TNapis rsMezczyzna("kropersonform.rsmezczyzna", "mężczyzna");
const TNapis rsKobieta("kropersonform.rskobieta", "kobieta");
const TNapis rsNieznana("kropersonform.rsnieznana", "nieznana");
const TNapis rsZycie("kropersonform.rszycie", "Czy żyje:");
const TNapis rsZycieNowa("kropersonform.rszycienowa",
    "Wpisz to, co wiesz. Gdy nie wiesz, program sam oceni to po datach urodzenia, ślubu i dzieci.");
const TNapis rsZycieProgram("kropersonform.rszycieprogram", "Program: %s");
const TNapis rsNotatka("kropersonform.rsnotatka", "Notatka:");
const TNapis rsJezyki("kropersonform.rsjezyki", "Języki...");
const TNapis rsJezykiLiczba("kropersonform.rsjezykiliczba", "Języki (%d)...");
const TNapis rsJezykiPodp("kropersonform.rsjezykipodp", "Imię i nazwisko w innych językach");
const TNapis rsJezykiZawsze(
    "kropersonform.rsjezykizawsze", "Imię i nazwisko w innych językach. Zawsze pokazywana forma: %s");
const TNapis rsKlawiatura("kropersonform.rsklawiatura", "Klawiatura...");
const TNapis rsKlawiaturaPodp(
    "kropersonform.rsklawiaturapodp", "Litery innych alfabetów do wpisania myszą w pole z kursorem (Ctrl+Shift+K)");
const TNapis rsBezZdjecia("kropersonform.rsbezzdjecia", "bez zdjęcia profilowego");
const TNapis rsLacinka("kropersonform.rslacinka", "Łacinką: %s");
const TNapis rsPoPolsku("kropersonform.rspopolsku", "po polsku");
const TNapis rsLiniaLacinki("kropersonform.rslinialacinki", "%s: %s");
const TNapis rsZakladka("kropersonform.rszakladka", "%s (%d)");
const TNapis rsDodaj("kropersonform.rsdodaj", "&Dodaj...");
const TNapis rsZmien("kropersonform.rszmien", "Z&mień...");
const TNapis rsUsun("kropersonform.rsusun", "&Usuń");
const TNapis rsEdytujZwiazek("kropersonform.rsedytujzwiazek", "Edytuj zwią&zek...");
const TNapis rsZapisz("kropersonform.rszapisz", "&Zapisz");
const TNapis rsAnuluj("kropersonform.rsanuluj", "&Anuluj");
const TNapis rsKolRodzaj("kropersonform.rskolrodzaj", "Rodzaj");
const TNapis rsKolData("kropersonform.rskoldata", "Data");
const TNapis rsKolMiejsce("kropersonform.rskolmiejsce", "Miejsce");
const TNapis rsKolTresc("kropersonform.rskoltresc", "Treść");
const TNapis rsKolCzyje("kropersonform.rskolczyje", "Czyje");
const TNapis rsTylkoTejOsoby("kropersonform.rstylkotejosoby", "tylko tej osoby");
const TNapis rsWspolneZ("kropersonform.rswspolnez", "wspólne z: %s");
const TNapis rsWspolnePara("kropersonform.rswspolnepara", "wspólne (para)");
const TNapis rsWpisy("kropersonform.rswpisy", "Wpisy");
const TNapis rsZaznaczDoZmiany("kropersonform.rszaznaczdozmiany", "Zaznacz wpis do zmiany.");
const TNapis rsZaznaczDoUsuniecia("kropersonform.rszaznaczdousuniecia", "Zaznacz wpis do usunięcia.");
const TNapis rsUsunacWspolne("kropersonform.rsusunacwspolne",
    "Zdarzenie „%s\" jest wspólne dla obojga - %s.\r\n\r\nUsunięcie skasuje je także z karty drugiej osoby. Usunąć?");
const TNapis rsUsunacWpis("kropersonform.rsusunacwpis", "Usunąć wpis „%s\"?");
const TNapis rsZwiazki("kropersonform.rszwiazki", "Związki");
const TNapis rsNajpierwZapisz("kropersonform.rsnajpierwzapisz",
    "Tę osobę trzeba najpierw zapisać - związek przypisuje się do osoby, która jest już w bazie.");
const TNapis rsBrakZwiazku("kropersonform.rsbrakzwiazku",
    "Ta osoba nie ma zapisanego żadnego związku.\r\nNowy zakłada się w oknie głównym, w zakładce Rodzina - tylko "
    "stamtąd widać, kogo jeszcze związek dotyczy.");
const TNapis rsZwiazkiOsoby("kropersonform.rszwiazkiosoby", "Związki osoby");
const TNapis rsKtoryZwiazek("kropersonform.rsktoryzwiazek", "Który związek otworzyć?");
const TNapis rsLiniaZwiazku("kropersonform.rsliniazwiazku", "%d. %s");
const TNapis rsLiniaPartnera("kropersonform.rsliniapartnera", "%s - %s: %s");
const TNapis rsLiniaSlubu("kropersonform.rsliniaslubu", "%s, ślub %s");
const TNapis rsBezImienia("kropersonform.rsbezimienia", "Osoba nie ma ani imienia, ani nazwiska.\r\nZapisać mimo to?");

// The order matches the items of CbPlec (man, woman, unknown): Wypelnij turns a code into an index
// with it and KodPlci an index into a code. Reordering one side alone would store the wrong sex.
const char* const kPlcie[] = {"M", "F", "U"};

// What of an entry the user can change, to tell an edited entry from one
// as loaded.
QString Podpis(const TWpisEdycja& w)
{
    const TKroDate& d = w.Data;
    const TAdres& a = w.Adres;
    // Joined with the control character 0x1f, so that neighbouring fields "ab", "c" and "a", "bc"
    // give different texts. Id, ZwiazekId and Partner are left out, as they are not the user's
    // edit. An editable field missing here would make an edit of it alone look like no change, and
    // OdswiezWpisyZwiazkow would then replace it with the stored entry.
    return QStringList(
        {QString::number(w.Atrybut), w.Typ, w.Opis, QString::number(d.Rok), QString::number(d.Miesiac),
            QString::number(d.Dzien), QString::number(d.Rok2), QString::number(d.Miesiac2), QString::number(d.Dzien2),
            QString::number(d.Kwalifikator), QString::number(d.Kalendarz), QString::number(d.Podwojna), d.Tekst,
            d.Znacznik, w.Miejsce, w.OpisAtrybutu, QString::number(w.OdUrodzenia), QString::number(w.DoSmierci),
            w.Ocena.Status, QString::number(w.Ocena.Preferowany), w.Ocena.Uzasadnienie, a.Ulica, a.NrDomu, a.NrLokalu,
            a.Budynek, a.KodPocztowy, a.Miejscowosc, a.Kraj, a.KodKraju, a.Region, a.Podregion, a.Gmina, w.Zawod,
            w.Instytucja})
        .join(QChar(0x1f));
}

// The pointer leads into lista itself, so it holds only while that list lives and is not changed.
// Entries not yet stored have no id of their own, so callers look up ids above 0.
const TWpisEdycja* Znajdz(const TWpisyEdycji& lista, qint64 id)
{
    for (const TWpisEdycja& w : lista)
        if (w.Id == id)
            return &w;
    return nullptr;
}

} // namespace

namespace {
TOknaOsoby& Okna()
{
    // Made on the first call and shared by the setter and the getter, so it does not depend on the
    // order in which globals are initialised.
    static TOknaOsoby okna;
    return okna;
}
} // namespace

// Call it before a TFormOsoba is constructed: the constructor looks once at EdytujZwiazek to
// enable or disable the union button.
void UstawOknaOsoby(const TOknaOsoby& okna)
{
    Okna() = okna;
}

const TOknaOsoby& OknaOsoby()
{
    return Okna();
}

int ZakladkaWpisu(const TWpisEdycja& w)
{
    const int k = w.Atrybut ? ZakladkaPola(w.Typ) : ZakladkaZdarzenia(w.Typ);
    // Whatever falls outside 0..5 goes to the first tab, so no entry disappears from view.
    // OdswiezListe also relies on the range when it uses the result as an index into its six
    // counters.
    return k >= 0 && k <= 5 ? k : 0;
}

// Merges the couple events, as stored now, into the edited list. For each one it weighs three
// states: the edited (wpisy), the one last loaded (zaladowane) and the stored (swieze). If the
// user changed a description from "a" to "b" and the store still has "a", "b" stays; if the store
// now has "c", "c" wins. Attributes, the person's own events and entries not yet stored pass
// through untouched.
void OdswiezWpisyZwiazkow(
    TWpisyEdycji& wpisy, TWpisyEdycji& zaladowane, const TWpisyEdycji& usuniete, const TWpisyEdycji& swieze)
{
    // True for a couple event that is already stored: not an attribute, tied to a union and with
    // an id. A new one with id 0 has no stored counterpart to compare with.
    const auto pary = [](const TWpisEdycja& w) { return !w.Atrybut && w.ZwiazekId > 0 && w.Id > 0; };
    TWpisyEdycji wynik;
    QList<qint64> obecne;
    for (const TWpisEdycja& w : wpisy) {
        if (!pary(w)) {
            wynik.append(w);
            continue;
        }
        const TWpisEdycja* s = Znajdz(swieze, w.Id);
        if (!s)
            continue; // deleted in the union's window
        obecne.append(w.Id);
        const TWpisEdycja* z = Znajdz(zaladowane, w.Id);
        // The user's change survives when the union's window left the
        // stored event as it was loaded.
        if (z && Podpis(w) != Podpis(*z) && Podpis(*s) == Podpis(*z)) {
            TWpisEdycja zachowany = w;
            // The partner's name is not part of the user's edit and may have changed in the
            // union's window, so it comes from the fresh entry.
            zachowany.Partner = s->Partner;
            wynik.append(zachowany);
        } else
            wynik.append(*s);
    }
    // Finds the place just after the last event, so that new couple events join the events and not
    // the attributes. With events at 0 and 1 and attributes from 2 on, the first new one goes in
    // at 2 and the next at 3; with no events at all they start at 0.
    int poZdarzeniach = 0;
    for (int i = 0; i < wynik.size(); ++i)
        if (!wynik.at(i).Atrybut)
            poZdarzeniach = i + 1;
    // Adds the couple events first seen now. One the user deleted in this window is still in the
    // database until the person is saved, so without the look into usuniete it would come back to
    // the list.
    for (const TWpisEdycja& s : swieze)
        if (pary(s) && !obecne.contains(s.Id) && !Znajdz(usuniete, s.Id))
            wynik.insert(poZdarzeniach++, s);
    wpisy = wynik;

    // The comparison base moves on as well: its old couple events are dropped and the fresh ones
    // put in. An edit kept above will thus be measured against the present stored form when the
    // union's window is opened again.
    TWpisyEdycji baza;
    for (const TWpisEdycja& z : zaladowane)
        if (!pary(z))
            baza.append(z);
    for (const TWpisEdycja& s : swieze)
        if (pary(s))
            baza.append(s);
    zaladowane = baza;
}

// Builds and connects the widgets but shows no person yet. The signals are connected at the end,
// so that filling the lists and adding the tabs here does not run slots on a half-built form.
TFormOsoba::TFormOsoba(TKroDb& db, QWidget* wlasciciel)
    : QDialog(wlasciciel)
    , Db(db)
{
    EdtNazwisko = new QLineEdit(this);
    EdtRodowe = new QLineEdit(this);
    EdtImie1 = new QLineEdit(this);
    EdtImie2 = new QLineEdit(this);
    CbPlec = new QComboBox(this);
    CbPlec->addItems({rsMezczyzna, rsKobieta, rsNieznana});
    CbZycie = new QComboBox(this);
    // The sex is not known yet, so the labels start in the form for "U"; OdswiezStanZycia rewrites
    // them once a person is shown.
    for (int i = 0; i < 3; ++i)
        CbZycie->addItem(EtykietaStanuZycia(i, QStringLiteral("U")));
    MemNotatka = new QPlainTextEdit(this);
    MemNotatka->setFixedHeight(52);
    BtnFormy = Przycisk(rsJezyki, this);
    BtnKlawiatura = Przycisk(rsKlawiatura, this);
    // Without this a click would take the focus from the name field, and the on-screen keyboard
    // types into the field that holds the cursor.
    BtnKlawiatura->setFocusPolicy(Qt::NoFocus);
    BtnKlawiatura->setToolTip(rsKlawiaturaPodp);

    PanelZdjecie = new QFrame(this);
    PanelZdjecie->setFrameShape(QFrame::StyledPanel);
    PanelZdjecie->setFixedSize(120, 150);
    // The picture and its placeholder are in no layout: their places in the fixed 120 by 150 panel
    // are set by hand, here and in OdswiezZdjecie.
    ImgZdjecie = new QLabel(PanelZdjecie);
    ImgZdjecie->hide();
    LblBrakZdjecia = new QLabel(rsBezZdjecia, PanelZdjecie);
    Szary(LblBrakZdjecia);
    LblBrakZdjecia->setAlignment(Qt::AlignCenter);
    LblBrakZdjecia->setWordWrap(true);
    LblBrakZdjecia->setGeometry(4, 4, 112, 142);

    LblLacinka = new QLabel(this);
    LblLacinka->hide();

    auto* nazwy = new QGridLayout;
    nazwy->setColumnMinimumWidth(1, 220);
    nazwy->setColumnMinimumWidth(3, 220);
    const auto etykieta = [this, nazwy](const QString& tekst, QWidget* pole, int w, int k) {
        auto* l = new QLabel(tekst, this);
        l->setBuddy(pole);
        nazwy->addWidget(l, w, k);
        nazwy->addWidget(pole, w, k + 1);
    };
    etykieta(rsNazwisko, EdtNazwisko, 0, 0);
    etykieta(rsRodowe, EdtRodowe, 0, 2);
    etykieta(rsImie1, EdtImie1, 1, 0);
    etykieta(rsImie2, EdtImie2, 1, 2);
    etykieta(rsPlec, CbPlec, 2, 0);
    etykieta(rsZycie, CbZycie, 2, 2);
    auto* lblNotatka = new QLabel(rsNotatka, this);
    nazwy->addWidget(lblNotatka, 3, 0, Qt::AlignTop);
    nazwy->addWidget(MemNotatka, 3, 1, 1, 3);
    auto* przyciskiNazw = new QHBoxLayout;
    przyciskiNazw->addWidget(BtnFormy);
    przyciskiNazw->addWidget(BtnKlawiatura);
    przyciskiNazw->addStretch();
    nazwy->addLayout(przyciskiNazw, 4, 1, 1, 3);
    auto* gora = new QHBoxLayout;
    gora->addLayout(nazwy, 1);
    gora->addSpacing(12);
    gora->addWidget(PanelZdjecie, 0, Qt::AlignTop);

    PageZakladki = new QTabWidget(this);
    // The page numbers 0..5 are the categories ZakladkaWpisu returns, so the count here, its range
    // and the counters in OdswiezListe must change together.
    for (int i = 0; i < 6; ++i) {
        auto* strona = new QWidget(PageZakladki);
        auto* u = new QVBoxLayout(strona);
        u->setContentsMargins(6, 6, 6, 6);
        PageZakladki->addTab(strona, EtykietaZakladki(i));
    }
    // A single panel with the table and its buttons serves the six tabs. It starts on the first
    // page and PageZakladkiChange moves it to the page being shown.
    PanelLista = new QWidget(PageZakladki->widget(0));
    SgWpisy = new QTableWidget(PanelLista);
    SgWpisy->setSelectionBehavior(QAbstractItemView::SelectRows);
    SgWpisy->setSelectionMode(QAbstractItemView::SingleSelection);
    SgWpisy->setEditTriggers(QAbstractItemView::NoEditTriggers);
    SgWpisy->verticalHeader()->hide();
    SgWpisy->horizontalHeader()->setStretchLastSection(true);
    SgWpisy->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    BtnDodaj = Przycisk(rsDodaj, PanelLista);
    BtnZmien = Przycisk(rsZmien, PanelLista);
    BtnUsun = Przycisk(rsUsun, PanelLista);
    auto* lista = new QHBoxLayout(PanelLista);
    lista->setContentsMargins(0, 0, 0, 0);
    lista->addWidget(SgWpisy, 1);
    auto* boczne = new QVBoxLayout;
    boczne->addWidget(BtnDodaj);
    boczne->addWidget(BtnZmien);
    boczne->addWidget(BtnUsun);
    boczne->addStretch();
    lista->addLayout(boczne);
    PageZakladki->widget(0)->layout()->addWidget(PanelLista);

    BtnZwiazek = Przycisk(rsEdytujZwiazek, this);
    BtnZwiazek->setEnabled(bool(OknaOsoby().EdytujZwiazek));
    BtnZapisz = Przycisk(rsZapisz, this);
    BtnZapisz->setDefault(true);
    BtnAnuluj = Przycisk(rsAnuluj, this);
    auto* dol = new QHBoxLayout;
    dol->addWidget(BtnZwiazek);
    dol->addStretch();
    dol->addWidget(BtnZapisz);
    dol->addWidget(BtnAnuluj);

    auto* uklad = new QVBoxLayout(this);
    uklad->setContentsMargins(10, 10, 10, 10);
    uklad->addLayout(gora);
    uklad->addWidget(LblLacinka);
    uklad->addWidget(PageZakladki, 1);
    uklad->addLayout(dol);
    resize(900, 560);
    setMinimumSize(760, 480);

    for (QLineEdit* e : {EdtNazwisko, EdtRodowe, EdtImie1, EdtImie2})
        connect(e, &QLineEdit::textChanged, this, &TFormOsoba::NazwyChange);
    connect(CbPlec, &QComboBox::currentIndexChanged, this, &TFormOsoba::NazwyChange);
    // A second slot on the same signal: the sex affects both the Latin spellings and the wording
    // of the life-status items.
    connect(CbPlec, &QComboBox::currentIndexChanged, this, &TFormOsoba::OdswiezStanZycia);
    connect(BtnFormy, &QPushButton::clicked, this, &TFormOsoba::BtnFormyClick);
    connect(BtnKlawiatura, &QPushButton::clicked, this, &TFormOsoba::BtnKlawiaturaClick);
    connect(PageZakladki, &QTabWidget::currentChanged, this, &TFormOsoba::PageZakladkiChange);
    connect(BtnDodaj, &QPushButton::clicked, this, &TFormOsoba::BtnDodajClick);
    connect(BtnZmien, &QPushButton::clicked, this, &TFormOsoba::BtnZmienClick);
    connect(BtnUsun, &QPushButton::clicked, this, &TFormOsoba::BtnUsunClick);
    // A double click with no selected entry does nothing here, while the button would answer with
    // a message.
    connect(SgWpisy, &QTableWidget::cellDoubleClicked, this, [this] {
        if (WybranyWpis() >= 0)
            BtnZmienClick();
    });
    connect(BtnZwiazek, &QPushButton::clicked, this, &TFormOsoba::BtnZwiazekClick);
    connect(BtnZapisz, &QPushButton::clicked, this, &TFormOsoba::BtnZapiszClick);
    connect(BtnAnuluj, &QPushButton::clicked, this, &QDialog::reject);
}

// For an id below 1 the entry list stays empty. Zaladowane is a copy of the entries as read and
// serves as the base that tells the user's edits apart later; Usuniete starts empty, since
// deletions belong to one editing session.
void TFormOsoba::Wczytaj(qint64 id)
{
    WczytajOsobe(Osoba, Db, id);
    Wpisy.clear();
    if (id > 0)
        WpisyOsoby(Wpisy, Db, id);
    Zaladowane = Wpisy;
    Usuniete.clear();
}

// Copies Osoba into the widgets, so Osoba must be complete before the call. What is derived from
// the fields (Latin spellings, form count, photo, list) is refreshed after they are set, and the
// state for Zmieniona is taken at the very end.
void TFormOsoba::Wypelnij()
{
    setWindowTitle(Osoba.Id < 1 ? QString(rsOsobaNowa) : Formatuj(rsOsobaZmiana, {Osoba.Id}));
    {
        // Blocks the change signals while the fields are set one by one; otherwise NazwyChange
        // would run on a mix of old and new names. The refreshes those signals would have caused
        // are called by hand below.
        const QSignalBlocker b1(EdtNazwisko), b2(EdtImie1), b3(EdtImie2), b4(EdtRodowe), b5(CbPlec);
        EdtNazwisko->setText(Osoba.Nazwisko);
        EdtImie1->setText(Osoba.Imie1);
        EdtImie2->setText(Osoba.Imie2);
        EdtRodowe->setText(Osoba.Rodowe);
        // Unknown is the starting value, so a sex that is empty or matches none of the three codes
        // is shown as unknown.
        CbPlec->setCurrentIndex(2);
        for (int i = 0; i < 3; ++i)
            if (Osoba.Plec == QLatin1String(kPlcie[i]))
                CbPlec->setCurrentIndex(i);
    }
    // The deceased flag outranks the stored status: a person with Zmarly set is shown as deceased
    // whatever StanZycia says.
    CbZycie->setCurrentIndex(IndeksStanuZycia(Osoba.Zmarly ? QStringLiteral("deceased") : Osoba.StanZycia));
    // Has to come before OdswiezStanZycia, which puts this assessment in the tooltip. A new person
    // has nothing stored to read.
    StanZyciaOsoby = Osoba.Id < 1 ? TStanZycia() : CzytajStanZycia(Db, Osoba.Id);
    OdswiezStanZycia();
    MemNotatka->setPlainText(Osoba.Notatka);
    OdswiezLacinke();
    OdswiezFormy();
    OdswiezZdjecie();
    PageZakladki->setCurrentIndex(0);
    // Called explicitly because selecting tab 0 emits no signal when it is the current tab
    // already, as in a new window.
    OdswiezListe();
    // Taken after the fields are filled, so that the loaded values and any preset names do not
    // count as the user's changes.
    stanPol_ = StanPol(this);
    zmienioneWpisy_ = false;
}

bool TFormOsoba::Zmieniona() const
{
    // The widgets are compared with their starting state, so typing a letter and deleting it again
    // is no change. Entries and language forms are not held in the fields; a flag marks those, and
    // it stays set even if the edit is undone by hand.
    return zmienioneWpisy_ || StanPol(this) != stanPol_;
}

void TFormOsoba::reject()
{
    // Cancel, Escape and the window's close button all end up in reject, so the question about
    // unsaved changes is asked in one place. Refusing to discard them leaves the window open.
    if (result() != QDialog::Accepted && Zmieniona() && !OdrzucicZmiany(this))
        return;
    QDialog::reject();
}

// The life-status items and hint in the form of the sex now chosen.
void TFormOsoba::OdswiezStanZycia()
{
    const QString plec = KodPlci();
    // Changing an item's text leaves the selected index alone, so the chosen status survives the
    // new wording.
    for (int i = 0; i < CbZycie->count(); ++i)
        CbZycie->setItemText(i, EtykietaStanuZycia(i, plec));
    CbZycie->setToolTip(
        Osoba.Id < 1 ? QString(rsZycieNowa) : Formatuj(rsZycieProgram, {OpisStanuZycia(StanZyciaOsoby, plec)}));
}

QString TFormOsoba::KodPlci() const
{
    const int i = CbPlec->currentIndex();
    // Gives an empty text when nothing is selected; BtnZapiszClick puts "U" in its place.
    return i >= 0 && i < 3 ? QString::fromLatin1(kPlcie[i]) : QString();
}

void TFormOsoba::NazwyChange()
{
    Bezpiecznie(
        this, [&] { OdswiezLacinke(); }, windowTitle());
}

// Works on the fields as typed, not on Osoba, so the line follows each keystroke. When there are
// no spellings to show, the label is hidden and its old text and tooltip cleared.
void TFormOsoba::OdswiezLacinke()
{
    const TZapisyOsobyLacinka zapisy
        = ZapisyOsobyLacinka(EdtImie1->text(), EdtImie2->text(), EdtNazwisko->text(), EdtRodowe->text(), KodPlci());
    if (zapisy.isEmpty()) {
        LblLacinka->hide();
        LblLacinka->clear();
        LblLacinka->setToolTip(QString());
        return;
    }
    QStringList teksty, linie;
    for (const TZapisOsobyLacinka& z : zapisy) {
        const QString nazwa = z.System == 0 ? QString(rsPoPolsku) : NazwaSystemuLacinki(z.System);
        linie << Formatuj(rsLiniaLacinki, {nazwa, z.Tekst});
        // The label shows each distinct spelling once, while the tooltip has a line for every
        // system. If three systems give "Iwan", "Iwan" and "Ivan", the label reads "Iwan; Ivan"
        // and the tooltip has three lines.
        if (!teksty.contains(z.Tekst))
            teksty << z.Tekst;
    }
    LblLacinka->setText(Formatuj(rsLacinka, {teksty.join(QStringLiteral("; "))}));
    LblLacinka->setToolTip(linie.join(QLatin1Char('\n')));
    LblLacinka->show();
}

void TFormOsoba::OdswiezFormy()
{
    const int n = Osoba.Formy.size();
    BtnFormy->setText(n > 0 ? Formatuj(rsJezykiLiczba, {n}) : QString(rsJezyki));
    QString zawsze;
    // Should more than one form be marked as forced, the last one in the list is named in the
    // tooltip.
    for (const TFormaOsoby& f : Osoba.Formy)
        if (f.Wymuszona)
            zawsze = f.Jezyk;
    BtnFormy->setToolTip(zawsze.isEmpty() ? QString(rsJezykiPodp)
                                          : Formatuj(rsJezykiZawsze, {NazwaJezykaZapisu(KodJezykaZapisu(zawsze))}));
}

void TFormOsoba::OdswiezZdjecie()
{
    // Starts from the state without a photo, so that each early return below leaves the
    // placeholder showing and no picture of an earlier call.
    ImgZdjecie->hide();
    ImgZdjecie->clear();
    LblBrakZdjecia->show();
    if (Osoba.Id <= 0 || !Db.Otwarta())
        return;
    const QString katalog = KatalogProgramu();
    const TMediumOsoby m = ZdjecieProfilowe(Db, katalog, Osoba.Id);
    if (m.Medium.Id <= 0 || !m.Medium.PlikIstnieje)
        return;
    // The store's fitted thumbnail of the photo's region: decoded once for
    // all windows, with the header test and the decoder's limit.
    const int szer = PanelZdjecie->width(), wys = PanelZdjecie->height() - 4;
    const QImage obraz = MiniaturaDopasowana(SciezkaPliku(katalog, m.Medium), m.Kadr, szer, wys);
    if (obraz.isNull())
        return;
    const QPixmap p = QPixmap::fromImage(obraz);
    ImgZdjecie->setPixmap(p);
    // The picture sits at the left edge and is centred in height: in the 150 high panel one of 100
    // starts at 25, and one of the full 146 at 2.
    ImgZdjecie->setGeometry(0, (PanelZdjecie->height() - p.height()) / 2, p.width(), p.height());
    LblBrakZdjecia->hide();
    ImgZdjecie->show();
}

QString TFormOsoba::Czyje(const TWpisEdycja& w) const
{
    // An attribute belongs to this person alone even if it carries a union id; only an event with
    // a union is shared.
    if (w.Atrybut || w.ZwiazekId < 1)
        return rsTylkoTejOsoby;
    return w.Partner.isEmpty() ? QString(rsWspolnePara) : Formatuj(rsWspolneZ, {w.Partner});
}

void TFormOsoba::OdswiezListe()
{
    const int kategoria = PageZakladki->currentIndex() >= 0 ? PageZakladki->currentIndex() : 0;
    const bool ogolne = kategoria == 0;
    // clear also drops the header texts, so the headers are set again below. The column count
    // differs between tabs as well: the first has a fifth column that says whose the entry is.
    SgWpisy->clear();
    SgWpisy->setRowCount(0);
    if (ogolne) {
        SgWpisy->setColumnCount(5);
        SgWpisy->setHorizontalHeaderLabels({rsKolRodzaj, rsKolData, rsKolMiejsce, rsKolTresc, rsKolCzyje});
        const int szer[] = {150, 130, 120, 180, 175};
        for (int i = 0; i < 5; ++i)
            SgWpisy->setColumnWidth(i, szer[i]);
    } else {
        SgWpisy->setColumnCount(4);
        SgWpisy->setHorizontalHeaderLabels({rsKolRodzaj, rsKolData, rsKolMiejsce, rsKolTresc});
        const int szer[] = {170, 150, 140, 295};
        for (int i = 0; i < 4; ++i)
            SgWpisy->setColumnWidth(i, szer[i]);
    }
    // Wiersze gives for each table row the index of its entry in Wpisy. Both are filled in the
    // same pass, and removing or inserting an entry makes the old indexes wrong, so this method
    // must run after such a change and before WybranyWpis is used.
    Wiersze.clear();
    int liczby[6] = {0, 0, 0, 0, 0, 0};
    for (int i = 0; i < Wpisy.size(); ++i) {
        const TWpisEdycja& w = Wpisy.at(i);
        const int k = ZakladkaWpisu(w);
        // Counted before the filter by tab, so that the titles of the tabs not shown get their
        // numbers too.
        ++liczby[k];
        if (k != kategoria)
            continue;
        const int r = SgWpisy->rowCount();
        SgWpisy->insertRow(r);
        Wiersze.append(i);
        // Five texts are prepared in the order of the widest table; the loop stops at the column
        // count, so the four-column tabs leave out the last one.
        const QStringList komorki = {w.Atrybut ? EtykietaPola(w.Typ) : EtykietaZdarzenia(w.Typ),
            TekstDatyCyfrowo(w.Data), w.Miejsce, w.Opis, Czyje(w)};
        for (int c = 0; c < SgWpisy->columnCount(); ++c)
            SgWpisy->setItem(r, c, new QTableWidgetItem(komorki.at(c)));
    }
    for (int k = 0; k < 6; ++k)
        PageZakladki->setTabText(
            k, liczby[k] > 0 ? Formatuj(rsZakladka, {EtykietaZakladki(k), liczby[k]}) : EtykietaZakladki(k));
}

// Returns an index into Wpisy, not a table row: with Wiersze holding 0, 3, 4 the second row gives
// 3. The current row can remain set without being selected, so the selection is checked as well;
// otherwise a change or deletion could hit an entry that is not highlighted.
int TFormOsoba::WybranyWpis() const
{
    const int r = SgWpisy->currentRow();
    if (r < 0 || r >= Wiersze.size() || !SgWpisy->item(r, 0) || !SgWpisy->item(r, 0)->isSelected())
        return -1;
    return Wiersze.at(r);
}

void TFormOsoba::ZaznaczWpis(int indeks)
{
    // The entry may belong to another tab, for example after its type was changed; it then has no
    // row here and nothing is selected.
    const int r = Wiersze.indexOf(indeks);
    if (r >= 0)
        SgWpisy->selectRow(r);
}

void TFormOsoba::PageZakladkiChange()
{
    Bezpiecznie(
        this,
        [&] {
            QWidget* strona = PageZakladki->currentWidget();
            if (strona && PanelLista->parentWidget() != strona) {
                // Qt hides a widget when its parent changes, hence the show after it is placed in
                // the new page's layout.
                PanelLista->setParent(strona);
                strona->layout()->addWidget(PanelLista);
                PanelLista->show();
            }
            OdswiezListe();
        },
        windowTitle());
}

// Looks in the edited entries, so a date typed in this window counts before it is saved. The first
// event of that type with a year wins; an event without a year is passed over, and with none found
// the result is an empty date.
TKroDate TFormOsoba::DataZdarzenia(const QString& typ) const
{
    for (const TWpisEdycja& w : Wpisy)
        if (!w.Atrybut && w.Typ == typ && w.Data.Rok > 0)
            return w.Data;
    return TKroDate();
}

void TFormOsoba::BtnFormyClick()
{
    Bezpiecznie(
        this,
        [&] {
            // The main form is built from the fields as they stand now, so names typed but not yet
            // saved are what the forms window receives.
            TFormaOsoby glowna;
            glowna.Imie1 = EdtImie1->text().trimmed();
            glowna.Imie2 = EdtImie2->text().trimmed();
            glowna.Nazwisko = EdtNazwisko->text().trimmed();
            glowna.Rodowe = EdtRodowe->text().trimmed();
            // The window edits a copy; a cancel leaves Osoba.Formy as it was.
            TFormyOsoby kopia = Osoba.Formy;
            if (EdytujFormyOsoby(&Db, glowna, KodPlci(), kopia, this)) {
                Osoba.Formy = kopia;
                zmienioneWpisy_ = true;
                OdswiezFormy();
            }
        },
        windowTitle());
}

void TFormOsoba::BtnKlawiaturaClick()
{
    Bezpiecznie(
        this, [&] { PokazKlawiature(this); }, windowTitle());
}

void TFormOsoba::Edytuj(int indeks, int kategoria)
{
    // An index of -1 means a new entry. The editing is done on a copy, so a cancel leaves Wpisy
    // unchanged and adds nothing.
    TWpisEdycja w = indeks >= 0 ? Wpisy.at(indeks) : TWpisEdycja();
    // The entry window gets the birth and death dates and the deceased status as currently set in
    // this form, not as stored.
    if (!EdytujWpis(&Db, kategoria, DataZdarzenia(QStringLiteral("birth")), DataZdarzenia(QStringLiteral("death")),
            CbZycie->currentIndex() == IndeksStanuZycia(QStringLiteral("deceased")), w, this))
        return;
    if (indeks < 0) {
        Wpisy.append(w);
        indeks = Wpisy.size() - 1;
    } else
        Wpisy[indeks] = w;
    zmienioneWpisy_ = true;
    OdswiezListe();
    // The table has just been rebuilt and its selection lost, so the entry is found again by its
    // index in Wpisy.
    ZaznaczWpis(indeks);
}

void TFormOsoba::BtnDodajClick()
{
    Bezpiecznie(
        this, [&] { Edytuj(-1, PageZakladki->currentIndex()); }, windowTitle());
}

void TFormOsoba::BtnZmienClick()
{
    Bezpiecznie(
        this,
        [&] {
            const int i = WybranyWpis();
            if (i < 0) {
                Informacja(this, rsWpisy, rsZaznaczDoZmiany);
                return;
            }
            Edytuj(i, ZakladkaWpisu(Wpisy.at(i)));
        },
        windowTitle());
}

void TFormOsoba::BtnUsunClick()
{
    Bezpiecznie(
        this,
        [&] {
            const int i = WybranyWpis();
            if (i < 0) {
                Informacja(this, rsWpisy, rsZaznaczDoUsuniecia);
                return;
            }
            const TWpisEdycja w = Wpisy.at(i);
            const QString rodzaj = w.Atrybut ? EtykietaPola(w.Typ) : EtykietaZdarzenia(w.Typ);
            QMessageBox::StandardButton odp;
            // An event of a union appears on the partner's card as well, so the question is a
            // warning that says with whom it is shared.
            if (!w.Atrybut && w.ZwiazekId >= 1)
                odp = Ostrzezenie(
                    this, rsWpisy, Formatuj(rsUsunacWspolne, {rodzaj, Czyje(w)}), QMessageBox::Yes | QMessageBox::No);
            else
                odp = Pytanie(this, rsWpisy, Formatuj(rsUsunacWpis, {rodzaj}), QMessageBox::Yes | QMessageBox::No);
            if (odp != QMessageBox::Yes)
                return;
            // Nothing leaves the database here. A stored entry is remembered in Usuniete for the
            // save and for OdswiezWpisyZwiazkow; one that was never stored has nothing to delete
            // and is simply dropped from the list.
            if (w.Id >= 1)
                Usuniete.append(w);
            Wpisy.removeAt(i);
            zmienioneWpisy_ = true;
            OdswiezListe();
        },
        windowTitle());
}

void TFormOsoba::BtnZwiazekClick()
{
    Bezpiecznie(
        this,
        [&] {
            if (!OknaOsoby().EdytujZwiazek)
                return;
            // A new person has no id yet, so no union can refer to it.
            if (Osoba.Id < 1) {
                Informacja(this, rsZwiazki, rsNajpierwZapisz);
                return;
            }
            const TZwiazkiLista zwiazki = ZwiazkiOsoby(Db, Osoba.Id);
            if (zwiazki.isEmpty()) {
                Informacja(this, rsZwiazki, rsBrakZwiazku);
                return;
            }
            // A single union opens at once; the choice list appears only for two or more.
            qint64 zwiazek = zwiazki.first().Id;
            if (zwiazki.size() > 1) {
                QStringList linie;
                for (const TZwiazekInfo& z : zwiazki) {
                    // The line grows in steps and skips what is unknown: number and kind, then the
                    // partner's role and name, then the wedding date, as in "2. kind - role: name,
                    // ślub date".
                    QString linia = Formatuj(rsLiniaZwiazku, {z.Numer, z.RodzajNazwa});
                    if (!z.PartnerNazwa.isEmpty())
                        linia = Formatuj(rsLiniaPartnera, {linia, z.PartnerRola, z.PartnerNazwa});
                    if (!z.DataSlubu.isEmpty())
                        linia = Formatuj(rsLiniaSlubu, {linia, z.DataSlubu});
                    linie << linia;
                }
                bool ok = false;
                const QString wybrany
                    = QInputDialog::getItem(this, rsZwiazkiOsoby, rsKtoryZwiazek, linie, 0, false, &ok);
                // The dialog returns the chosen text, not its position. linie was filled in the
                // order of zwiazki, so the place of the text in one is the place of the union in
                // the other.
                const int nr = linie.indexOf(wybrany);
                if (!ok || nr < 0)
                    return;
                zwiazek = zwiazki.at(nr).Id;
            }
            // The union's window rolled its own save back on an error; what it
            // saved before still counts, so the entries are read again below.
            Bezpiecznie(
                this, [&] { OknaOsoby().EdytujZwiazek(Db, zwiazek, Osoba.Id, this); }, rsZwiazki, QMessageBox::Warning);
            // The union's window saves on its own: its couple events are read
            // again, so that saving the person never writes back their old form.
            TWpisyEdycji swieze;
            WpisyOsoby(swieze, Db, Osoba.Id);
            // swieze holds the person's other entries too, but only the couple events are taken
            // from it, so unsaved edits of the person's own entries remain.
            OdswiezWpisyZwiazkow(Wpisy, Zaladowane, Usuniete, swieze);
            OdswiezListe();
        },
        windowTitle());
}

void TFormOsoba::BtnZapiszClick()
{
    Bezpiecznie(
        this,
        [&] {
            // Asks before saving a person with no surname, first given name or maiden name; a
            // second given name alone does not prevent the question. Any answer but Yes returns to
            // the surname field.
            if (EdtNazwisko->text().trimmed().isEmpty() && EdtImie1->text().trimmed().isEmpty()
                && EdtRodowe->text().trimmed().isEmpty()
                && Ostrzezenie(this, rsOsoba, rsBezImienia, QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes) {
                EdtNazwisko->setFocus();
                return;
            }
            // The values are gathered in a copy. Osoba takes them over only after the save
            // succeeded, so a failed save does not alter what the form was loaded with.
            TOsobaEdycja o = Osoba;
            o.Nazwisko = EdtNazwisko->text().trimmed();
            o.Imie1 = EdtImie1->text().trimmed();
            o.Imie2 = EdtImie2->text().trimmed();
            o.Rodowe = EdtRodowe->text().trimmed();
            o.StanZycia = KodStanuZycia(CbZycie->currentIndex());
            // The flag is derived from the chosen status, so the two are stored in agreement. This
            // matters because Wypelnij lets the flag decide when the person is opened again.
            o.Zmarly = o.StanZycia == QLatin1String("deceased");
            o.Notatka = MemNotatka->toPlainText();
            o.Plec = CbPlec->currentIndex() >= 0 ? KodPlci() : QStringLiteral("U");
            // Saved here, not after the window closed: a refusal of the store
            // leaves everything the user typed in place to be mended.
            if (!Bezpiecznie(
                    this, [&] { Zapisana = ZapiszOsobeZWpisami(Db, o, Wpisy, Usuniete); }, windowTitle(),
                    QMessageBox::Warning))
                return;
            Osoba = o;
            // Reached only when the store raised no error, with Zapisana already set for
            // EdytujOsobe to return.
            accept();
        },
        windowTitle());
}

// Runs the editor for a stored person or, with an id below 1, for a new one. The surname, maiden
// name and sex passed in are suggestions for a new person and are ignored for a stored one. A
// cancel gives 0.
qint64 EdytujOsobe(
    TKroDb& db, qint64 id, const QString& nazwisko, const QString& rodowe, const QString& plec, QWidget* wlasciciel)
{
    PrzedluzOkresyDoDzis(&db);
    TFormOsoba okno(db, wlasciciel);
    okno.Wczytaj(id);
    if (id < 1) {
        if (okno.Osoba.Nazwisko.isEmpty())
            okno.Osoba.Nazwisko = nazwisko;
        if (okno.Osoba.Rodowe.isEmpty())
            okno.Osoba.Rodowe = rodowe;
        // The suggested sex fills in only an empty or unknown one, and a blank suggestion is not
        // used.
        if (!plec.trimmed().isEmpty() && (okno.Osoba.Plec.isEmpty() || okno.Osoba.Plec == QLatin1String("U")))
            okno.Osoba.Plec = plec.trimmed();
    }
    // Must follow the presets: it copies Osoba into the fields and takes the starting state, so a
    // new person closed without typing raises no question about lost changes.
    okno.Wypelnij();
    return okno.exec() == QDialog::Accepted ? okno.Zapisana : 0;
}
