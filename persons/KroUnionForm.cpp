/*
 * Runs the modal window in which one union of two people is created or changed, with its surnames,
 * kind, status, note, shared events and children. EdytujZwiazek loads the data into the form's
 * fields, Wypelnij shows them, and the return value tells the caller which union was saved. While
 * the window is open, changes gather in Zdarzenia, Dzieci and two lists of removed ids, and the
 * Odswiez methods redraw the widgets from that state. Text fields and combo boxes are read back
 * only in BtnZapiszClick, which hands everything to one transactional save. Button handlers wrap
 * their work in Bezpiecznie, with the window title as caption.
 */
#include "persons/KroUnionForm.h"

#include "app/KroNapisy.h"
#include "app/KroOkna.h"
#include "core/KroDb.h"
#include "core/KroQuery.h"
#include "persons/KroChildForm.h"
#include "persons/KroEventForm.h"
#include "persons/KroPersonForm.h"
#include "persons/KroPersonPickForm.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// In these texts %s and %d are placeholders filled through Formatuj, so a changed text must keep
// their number, kind and order. A single & in a button text marks its keyboard shortcut in Qt, so
// two buttons of this window should not share a letter.
const TNapis rsNowy("krounionform.rsnowy", "Związek - nowy");
const TNapis rsZmiana("krounionform.rszmiana", "Związek - zmiana (rekord #%d)");
const TNapis rsOsoba("krounionform.rsosoba", "Osoba:");
const TNapis rsPrzed("krounionform.rsprzed", "Nazwisko przed ślubem:");
const TNapis rsPo("krounionform.rspo", "Nazwisko po ślubie:");
const TNapis rsNieznany("krounionform.rsnieznany", "nieznany");
const TNapis rsNieznana("krounionform.rsnieznana", "nieznana");
const TNapis rsRodzaj("krounionform.rsrodzaj", "Rodzaj:");
const TNapis rsStatus("krounionform.rsstatus", "Status:");
const TNapis rsNotatka("krounionform.rsnotatka", "Notatka:");
const TNapis rsZdarzeniaPary("krounionform.rszdarzeniapary", "Zdarzenia pary (%d)");
const TNapis rsDzieciIle("krounionform.rsdzieciile", "Dzieci (%d)");
const TNapis rsDodaj("krounionform.rsdodaj", "&Dodaj...");
const TNapis rsZmien("krounionform.rszmien", "Z&mień...");
const TNapis rsUsun("krounionform.rsusun", "&Usuń");
const TNapis rsDodajDziecko("krounionform.rsdodajdziecko", "Dodaj dzi&ecko...");
const TNapis rsZmienDziecko("krounionform.rszmiendziecko", "Zmień...");
const TNapis rsOdlacz("krounionform.rsodlacz", "Odłącz");
const TNapis rsWGore("krounionform.rswgore", "W górę");
const TNapis rsWDol("krounionform.rswdol", "W dół");
const TNapis rsOpisZwiazkuPrzycisk("krounionform.rsopiszwiazkuprzycisk", "&Opis związku...");
const TNapis rsZapisz("krounionform.rszapisz", "&Zapisz");
const TNapis rsAnuluj("krounionform.rsanuluj", "&Anuluj");
const TNapis rsKolZdarzenie("krounionform.rskolzdarzenie", "Zdarzenie pary");
const TNapis rsKolData("krounionform.rskoldata", "Data");
const TNapis rsKolMiejsce("krounionform.rskolmiejsce", "Miejsce");
const TNapis rsKolOpis("krounionform.rskolopis", "Opis");
const TNapis rsKolKto("krounionform.rskolkto", "Kto");
const TNapis rsKolOsoba("krounionform.rskolosoba", "Osoba");
const TNapis rsKolPoOjcu("krounionform.rskolpoojcu", "Po ojcu");
const TNapis rsKolPoMatce("krounionform.rskolpomatce", "Po matce");
const TNapis rsKolEdycja("krounionform.rskoledycja", "Edycja");
const TNapis rsEdytuj("krounionform.rsedytuj", "Edytuj...");
const TNapis rsPodpowiedzSmierci("krounionform.rspodpowiedzsmierci",
    "W tym związku jedna z osób jest oznaczona jako zmarła, więc związek nie może trwać.");
const TNapis rsZwiazek("krounionform.rszwiazek", "Związek");
const TNapis rsSamaOsoba("krounionform.rssamaosoba", "Sama osoba zostaje w bazie.");
const TNapis rsZdarzeniaTytul("krounionform.rszdarzeniatytul", "Zdarzenia pary");
const TNapis rsZaznaczZmiana("krounionform.rszaznaczzmiana", "Zaznacz zdarzenie do zmiany.");
const TNapis rsZaznaczUsun("krounionform.rszaznaczusun", "Zaznacz zdarzenie do usunięcia.");
const TNapis rsUsunacZdarzenie(
    "krounionform.rsusunaczdarzenie", "Zdarzenie „%s\" dotyczy obojga - zniknie z kart obu osób. Usunąć?");
const TNapis rsDzieci("krounionform.rsdzieci", "Dzieci");
const TNapis rsWlasneDziecko("krounionform.rswlasnedziecko", "Osoba nie może być dzieckiem własnego związku.");
const TNapis rsPartnerDziecko("krounionform.rspartnerdziecko", "Partner nie może być dzieckiem tego samego związku.");
const TNapis rsJuzDzieckiem("krounionform.rsjuzdzieckiem", "Ta osoba jest już dzieckiem tej rodziny.");
const TNapis rsZaznaczDziecko("krounionform.rszaznaczdziecko", "Zaznacz dziecko.");
const TNapis rsZaznaczOdlacz("krounionform.rszaznaczodlacz", "Zaznacz dziecko do odłączenia.");
const TNapis rsOdlaczyc("krounionform.rsodlaczyc",
    "Odłączyć %s od tej rodziny?\r\nSama osoba zostaje w bazie razem ze swoimi zdarzeniami.");
const TNapis rsOpisZwiazku("krounionform.rsopiszwiazku", "Opis związku");
const TNapis rsPara("krounionform.rspara", "%s i %s");
const TNapis rsPustyZwiazek(
    "krounionform.rspustyzwiazek", "Związek nie ma ani partnera, ani zdarzeń, ani dzieci.\r\nZapisać mimo to?");
const TNapis rsBezEdytora("krounionform.rsbezedytora", "Tego okna nie da się otworzyć stąd w tej wersji programu.");

// Captions by partner role 0..5: husband, wife, fiancé, fiancée, partner, female partner.
const TNapis rsRola[6] = {
    {"krounionform.rsrola0", "Mąż:"},
    {"krounionform.rsrola1", "Żona:"},
    {"krounionform.rsrola2", "Narzeczony:"},
    {"krounionform.rsrola3", "Narzeczona:"},
    {"krounionform.rsrola4", "Partner:"},
    {"krounionform.rsrola5", "Partnerka:"},
};
// The four arrays below follow the index order of rsRola, because one role number picks from all
// of them. Role 1, for example, gives "Żona:", "W&skaż żonę...", "Żona nieznana" and the matching
// window title and question.
const TNapis rsWskaz[6] = {
    {"krounionform.rswskaz0", "W&skaż męża..."},
    {"krounionform.rswskaz1", "W&skaż żonę..."},
    {"krounionform.rswskaz2", "W&skaż narzeczonego..."},
    {"krounionform.rswskaz3", "W&skaż narzeczoną..."},
    {"krounionform.rswskaz4", "W&skaż partnera..."},
    {"krounionform.rswskaz5", "W&skaż partnerkę..."},
};
const TNapis rsCzysc[6] = {
    {"krounionform.rsczysc0", "Mąż nieznany"},
    {"krounionform.rsczysc1", "Żona nieznana"},
    {"krounionform.rsczysc2", "Narzeczony nieznany"},
    {"krounionform.rsczysc3", "Narzeczona nieznana"},
    {"krounionform.rsczysc4", "Partner nieznany"},
    {"krounionform.rsczysc5", "Partnerka nieznana"},
};
const TNapis rsTytulWyboru[6] = {
    {"krounionform.rstytulwyboru0", "Związek - wskaż męża"},
    {"krounionform.rstytulwyboru1", "Związek - wskaż żonę"},
    {"krounionform.rstytulwyboru2", "Związek - wskaż narzeczonego"},
    {"krounionform.rstytulwyboru3", "Związek - wskaż narzeczoną"},
    {"krounionform.rstytulwyboru4", "Związek - wskaż partnera"},
    {"krounionform.rstytulwyboru5", "Związek - wskaż partnerkę"},
};
const TNapis rsOdpiac[6] = {
    {"krounionform.rsodpiac0", "Odpiąć męża od tego związku?"},
    {"krounionform.rsodpiac1", "Odpiąć żonę od tego związku?"},
    {"krounionform.rsodpiac2", "Odpiąć narzeczonego od tego związku?"},
    {"krounionform.rsodpiac3", "Odpiąć narzeczoną od tego związku?"},
    {"krounionform.rsodpiac4", "Odpiąć partnera od tego związku?"},
    {"krounionform.rsodpiac5", "Odpiąć partnerkę od tego związku?"},
};

// The description counts as available only when all three callbacks are set. Each is called at a
// different moment: Wczytaj before the window opens, Edytuj from its button and Zapisz after the
// union is stored. A partial set would therefore fail halfway through.
bool OpisDostepny()
{
    const auto& o = OknaOsoby().OpisZwiazku;
    return o.Wczytaj && o.Edytuj && o.Zapisz;
}

// A role outside 0..5 takes the captions of 4.
int Rola(int r)
{
    // The result indexes the six-element caption arrays without another check, so this range test
    // is what keeps the index in bounds. A role of 1 stays 1, while -1 or 7 becomes 4, "Partner:".
    return r >= 0 && r <= 5 ? r : 4;
}

// Asks the database on each call, so a changed life status is seen at once. An id below 1, as with
// a union that has no partner, gives false without a query.
bool Zmarly(TKroDb& db, qint64 osobaId)
{
    return osobaId > 0
        && db.LiczbaZ(QStringLiteral("SELECT COUNT(*) FROM person WHERE life_status = 'deceased' AND id = ?"),
               {ParamLiczba(osobaId)})
        > 0;
}

// Builds an empty read-only grid from pairs of title and starting width. The parent widget owns
// it.
QTableWidget* Siatka(const QList<std::pair<QString, int>>& kolumny, QWidget* rodzic)
{
    auto* s = new QTableWidget(0, int(kolumny.size()), rodzic);
    QStringList naglowki;
    for (const auto& [tytul, szerokosc] : kolumny)
        naglowki << tytul;
    s->setHorizontalHeaderLabels(naglowki);
    for (int i = 0; i < kolumny.size(); ++i)
        s->setColumnWidth(i, kolumny[i].second);
    // The last column takes up the remaining width, so the width given for it in the list does not
    // decide its size.
    s->horizontalHeader()->setStretchLastSection(true);
    s->verticalHeader()->hide();
    // Selecting whole rows, one at a time, lets WybraneZdarzenie and WybraneDziecko take the first
    // selected range as the answer.
    s->setSelectionBehavior(QAbstractItemView::SelectRows);
    s->setSelectionMode(QAbstractItemView::SingleSelection);
    // Cells are not edited in place. The lists Zdarzenia and Dzieci stay the source of the data,
    // and the grids only mirror them.
    s->setEditTriggers(QAbstractItemView::NoEditTriggers);
    s->setWordWrap(false);
    return s;
}

// The new item has no owner until setItem passes it to the table, which then deletes the item it
// replaces.
QTableWidgetItem* Komorka(const QString& tekst)
{
    return new QTableWidgetItem(tekst);
}

} // namespace

// Builds the widgets, fills the two combo boxes and connects the signals, but shows nothing of a
// union yet. The caller has to load the data fields and then call Wypelnij before exec.
TFormZwiazek::TFormZwiazek(TKroDb& db, QWidget* wlasciciel)
    : QDialog(wlasciciel)
    , Db(db)
{
    const auto etykieta = [this](const QString& tekst) { return new QLabel(tekst, this); };
    const auto przycisk = [this](const QString& tekst) {
        auto* b = new QPushButton(tekst, this);
        // In a dialog an auto-default button takes over the Enter key when it has the focus.
        // Switching that off leaves BtnZapisz as the default button.
        b->setAutoDefault(false);
        b->setMinimumSize(110, 28);
        return b;
    };
    LblOsobaPodpis = etykieta(rsOsoba);
    LblOsoba = etykieta(QStringLiteral("-"));
    LblOsobaPrzedPodpis = etykieta(rsPrzed);
    LblOsobaPrzed = etykieta(QStringLiteral("-"));
    LblOsobaPoPodpis = etykieta(rsPo);
    EdtOsobaPo = new QLineEdit(this);
    LblOsobaPoPodpis->setBuddy(EdtOsobaPo);
    // The captions of role 4 are only a starting state. OdswiezPodpisy replaces them once the kind
    // of union and the sexes are known.
    LblPartnerPodpis = etykieta(rsRola[4]);
    LblPartner = etykieta(rsNieznany);
    BtnPartner = przycisk(rsWskaz[4]);
    BtnPartnerCzysc = przycisk(rsCzysc[4]);
    LblPartnerPrzedPodpis = etykieta(rsPrzed);
    LblPartnerPrzed = etykieta(QStringLiteral("-"));
    LblPartnerPoPodpis = etykieta(rsPo);
    EdtPartnerPo = new QLineEdit(this);
    LblPartnerPoPodpis->setBuddy(EdtPartnerPo);
    QFont gruba = LblOsoba->font();
    gruba.setBold(true);
    LblOsoba->setFont(gruba);
    LblPartner->setFont(gruba);
    CbRodzaj = new QComboBox(this);
    LblRodzaj = etykieta(rsRodzaj);
    LblRodzaj->setBuddy(CbRodzaj);
    CbStatus = new QComboBox(this);
    LblStatus = etykieta(rsStatus);
    LblStatus->setBuddy(CbStatus);
    MemNotatka = new QPlainTextEdit(this);
    // Tab moves on to the next field instead of putting a tab character into the note.
    MemNotatka->setTabChangesFocus(true);
    MemNotatka->setMaximumHeight(70);
    LblNotatka = etykieta(rsNotatka);
    LblNotatka->setBuddy(MemNotatka);
    LblZdarzenia = etykieta(Formatuj(rsZdarzeniaPary, {0}));
    SgZdarzenia = Siatka({{rsKolZdarzenie, 150}, {rsKolData, 130}, {rsKolMiejsce, 170}, {rsKolOpis, 220}}, this);
    BtnZdarzenieDodaj = przycisk(rsDodaj);
    BtnZdarzenieZmien = przycisk(rsZmien);
    BtnZdarzenieUsun = przycisk(rsUsun);
    LblDzieci = etykieta(Formatuj(rsDzieciIle, {0}));
    SgDzieci = Siatka(
        {{rsKolKto, 80}, {rsKolOsoba, 300}, {rsKolPoOjcu, 130}, {rsKolPoMatce, 130}, {rsKolEdycja, 100}}, this);
    BtnDzieckoDodaj = przycisk(rsDodajDziecko);
    BtnDzieckoZmien = przycisk(rsZmienDziecko);
    BtnDzieckoOdlacz = przycisk(rsOdlacz);
    BtnDzieckoGora = przycisk(rsWGore);
    BtnDzieckoDol = przycisk(rsWDol);
    BtnOpis = przycisk(rsOpisZwiazkuPrzycisk);
    BtnZapisz = new QPushButton(rsZapisz, this);
    BtnZapisz->setDefault(true);
    BtnZapisz->setMinimumSize(90, 28);
    BtnAnuluj = przycisk(rsAnuluj);
    BtnAnuluj->setMinimumSize(90, 28);

    auto* osoby = new QGridLayout;
    osoby->setColumnStretch(1, 1);
    osoby->addWidget(LblOsobaPodpis, 0, 0);
    osoby->addWidget(LblOsoba, 0, 1, 1, 3);
    osoby->addWidget(LblOsobaPrzedPodpis, 1, 0);
    osoby->addWidget(LblOsobaPrzed, 1, 1);
    osoby->addWidget(LblOsobaPoPodpis, 1, 2);
    osoby->addWidget(EdtOsobaPo, 1, 3);
    osoby->addWidget(LblPartnerPodpis, 2, 0);
    osoby->addWidget(LblPartner, 2, 1);
    auto* partner = new QHBoxLayout;
    partner->addWidget(BtnPartner);
    partner->addWidget(BtnPartnerCzysc);
    // Both partner buttons share one cell that spans columns 2 and 3, above the label and the
    // field for the surname after the wedding.
    osoby->addLayout(partner, 2, 2, 1, 2, Qt::AlignRight);
    osoby->addWidget(LblPartnerPrzedPodpis, 3, 0);
    osoby->addWidget(LblPartnerPrzed, 3, 1);
    osoby->addWidget(LblPartnerPoPodpis, 3, 2);
    osoby->addWidget(EdtPartnerPo, 3, 3);
    osoby->setColumnMinimumWidth(3, 220);
    auto* rodzaj = new QHBoxLayout;
    rodzaj->addWidget(LblRodzaj);
    rodzaj->addWidget(CbRodzaj);
    rodzaj->addSpacing(16);
    rodzaj->addWidget(LblStatus);
    rodzaj->addWidget(CbStatus);
    rodzaj->addStretch();
    // Puts a grid beside a column of its buttons. The grid takes the spare width, and the stretch
    // under the buttons keeps them at the top.
    const auto zPrzyciskami = [this](QTableWidget* siatka, const QList<QPushButton*>& przyciski) {
        auto* wiersz = new QHBoxLayout;
        wiersz->addWidget(siatka, 1);
        auto* kolumna = new QVBoxLayout;
        for (QPushButton* b : przyciski)
            kolumna->addWidget(b);
        kolumna->addStretch();
        wiersz->addLayout(kolumna);
        return wiersz;
    };
    auto* dol = new QHBoxLayout;
    dol->addWidget(BtnOpis);
    dol->addStretch();
    dol->addWidget(BtnZapisz);
    dol->addWidget(BtnAnuluj);
    auto* uklad = new QVBoxLayout(this);
    uklad->setContentsMargins(12, 12, 12, 12);
    uklad->addLayout(osoby);
    uklad->addLayout(rodzaj);
    uklad->addWidget(LblNotatka);
    uklad->addWidget(MemNotatka);
    uklad->addWidget(LblZdarzenia);
    // The stretch factors 2 here and 3 for the children divide spare height between the two grids,
    // so of 100 extra pixels about 40 go to events and 60 to children.
    uklad->addLayout(zPrzyciskami(SgZdarzenia, {BtnZdarzenieDodaj, BtnZdarzenieZmien, BtnZdarzenieUsun}), 2);
    uklad->addWidget(LblDzieci);
    uklad->addLayout(
        zPrzyciskami(SgDzieci, {BtnDzieckoDodaj, BtnDzieckoZmien, BtnDzieckoOdlacz, BtnDzieckoGora, BtnDzieckoDol}), 3);
    uklad->addLayout(dol);
    resize(940, 760);
    setMinimumSize(760, 600);

    // FormCreate: the kinds and statuses.
    for (int i = 0; i < KodyRodzajowZwiazku().size(); ++i)
        CbRodzaj->addItem(EtykietaRodzajuZwiazkuNr(i));
    // As with the kinds above, the position in the combo box equals the position in the list of
    // codes. Wypelnij, BiezacyRodzaj and the save translate between the two by index, so the
    // entries must not be sorted or filtered on their own.
    for (int i = 0; i < KodyStatusowZwiazku().size(); ++i)
        CbStatus->addItem(EtykietaStatusuZwiazkuNr(i));
    BtnOpis->setEnabled(OpisDostepny());
    if (!OpisDostepny())
        BtnOpis->setToolTip(rsBezEdytora);

    // The signals are connected after the combo boxes are filled. The first addItem moves the
    // current index from -1 to 0, which would otherwise run CbRodzajChange before any union is
    // loaded.
    connect(CbRodzaj, &QComboBox::currentIndexChanged, this, &TFormZwiazek::CbRodzajChange);
    connect(BtnPartner, &QPushButton::clicked, this, &TFormZwiazek::BtnPartnerClick);
    connect(BtnPartnerCzysc, &QPushButton::clicked, this, &TFormZwiazek::BtnPartnerCzyscClick);
    connect(BtnZdarzenieDodaj, &QPushButton::clicked, this, &TFormZwiazek::BtnZdarzenieDodajClick);
    connect(BtnZdarzenieZmien, &QPushButton::clicked, this, &TFormZwiazek::BtnZdarzenieZmienClick);
    connect(BtnZdarzenieUsun, &QPushButton::clicked, this, &TFormZwiazek::BtnZdarzenieUsunClick);
    // The cell position carried by the signal is dropped, and the handler reads the selected row
    // instead.
    connect(SgZdarzenia, &QTableWidget::cellDoubleClicked, this, &TFormZwiazek::SgZdarzeniaDblClick);
    connect(BtnDzieckoDodaj, &QPushButton::clicked, this, &TFormZwiazek::BtnDzieckoDodajClick);
    connect(BtnDzieckoZmien, &QPushButton::clicked, this, &TFormZwiazek::BtnDzieckoZmienClick);
    connect(BtnDzieckoOdlacz, &QPushButton::clicked, this, &TFormZwiazek::BtnDzieckoOdlaczClick);
    connect(BtnDzieckoGora, &QPushButton::clicked, this, &TFormZwiazek::BtnDzieckoGoraClick);
    connect(BtnDzieckoDol, &QPushButton::clicked, this, &TFormZwiazek::BtnDzieckoDolClick);
    connect(SgDzieci, &QTableWidget::cellDoubleClicked, this, &TFormZwiazek::SgDzieciDblClick);
    connect(BtnOpis, &QPushButton::clicked, this, &TFormZwiazek::BtnOpisClick);
    connect(BtnZapisz, &QPushButton::clicked, this, &TFormZwiazek::BtnZapiszClick);
    connect(BtnAnuluj, &QPushButton::clicked, this, &QDialog::reject);
}

// Shows the loaded union. Zwiazek, Zdarzenia and Dzieci must be filled before the call. PlecOsoby
// is set early because the captions, and the assumed sex of a partner, depend on it.
void TFormZwiazek::Wypelnij()
{
    setWindowTitle(Zwiazek.Id < 1 ? rsNowy.Tekst() : Formatuj(rsZmiana, {Zwiazek.Id}));
    PlecOsoby = KartaOsoby(Db, Zwiazek.OsobaId).Plec;
    LblOsoba->setText(EtykietaOsoby(Db, Zwiazek.OsobaId));
    LblOsobaPrzed->setText(Zwiazek.NazwiskoPrzed.trimmed().isEmpty() ? QStringLiteral("-") : Zwiazek.NazwiskoPrzed);
    EdtOsobaPo->setText(Zwiazek.NazwiskoPo);
    // Without the block, setting the index would run CbRodzajChange in the middle of filling. The
    // captions are refreshed once further down, and the earlier blocking state is put back
    // afterwards.
    const bool blokada = CbRodzaj->blockSignals(true);
    // The first entry stays selected when the stored kind is not among the known codes. Since the
    // save reads the combo box, the code of that entry is then what gets written.
    CbRodzaj->setCurrentIndex(0);
    const int rodzaj = int(KodyRodzajowZwiazku().indexOf(Zwiazek.Rodzaj));
    if (rodzaj >= 0)
        CbRodzaj->setCurrentIndex(rodzaj);
    CbRodzaj->blockSignals(blokada);
    // Index 5 is the fallback for a status that is missing from the list of codes; a known status
    // replaces it just below.
    CbStatus->setCurrentIndex(5);
    const int status = int(KodyStatusowZwiazku().indexOf(Zwiazek.Status));
    if (status >= 0)
        CbStatus->setCurrentIndex(status);
    MemNotatka->setPlainText(Zwiazek.Notatka);
    // The death rule comes after the status is set, because it reads and may change the current
    // entry of CbStatus.
    RegulaSmierci();
    OdswiezPodpisy();
    OdswiezPartnera();
    OdswiezZdarzenia();
    OdswiezDzieci();
}

// Reads the combo box and not Zwiazek.Rodzaj, which keeps the loaded value until the save. An
// index outside the list, such as -1 for no choice, gives "unknown".
QString TFormZwiazek::BiezacyRodzaj() const
{
    return KodyRodzajowZwiazku().value(CbRodzaj->currentIndex(), QStringLiteral("unknown"));
}

// Finds the sex used for the wording and for the choice of a partner. A linked partner recorded as
// "M" or "F" decides. Otherwise the opposite of PlecOsoby is assumed, so a person with "M" and no
// partner gives "F". If that is unknown too, the result is empty.
QString TFormZwiazek::PlecPartnera() const
{
    if (Zwiazek.PartnerId > 0) {
        const QString plec = KartaOsoby(Db, Zwiazek.PartnerId).Plec;
        if (plec == QLatin1String("M") || plec == QLatin1String("F"))
            return plec;
    }
    if (PlecOsoby == QLatin1String("M"))
        return QStringLiteral("F");
    if (PlecOsoby == QLatin1String("F"))
        return QStringLiteral("M");
    return QString();
}

// Keeps a union from being shown as lasting when one of the two is dead. With the status "ongoing"
// and a partner marked "deceased", the combo box moves to "ended_death" and its tooltip says why;
// other statuses stay as they are. Only the widget changes here, and Zwiazek.Status follows at the
// save.
void TFormZwiazek::RegulaSmierci()
{
    // Cleared first, so that an explanation from an earlier call does not stay when the rule no
    // longer applies.
    CbStatus->setToolTip(QString());
    const bool trwa = KodyStatusowZwiazku().value(CbStatus->currentIndex()) == QLatin1String("ongoing");
    if (trwa && (Zmarly(Db, Zwiazek.OsobaId) || Zmarly(Db, Zwiazek.PartnerId))) {
        CbStatus->setCurrentIndex(int(KodyStatusowZwiazku().indexOf(QStringLiteral("ended_death"))));
        CbStatus->setToolTip(rsPodpowiedzSmierci);
    }
}

// Sets the wording that depends on the kind of union and on sex. It leaves the input fields alone,
// so it can run on each change of kind without losing typed text.
void TFormZwiazek::OdswiezPodpisy()
{
    const QString rodzaj = BiezacyRodzaj();
    // The person gets a caption by role only for an engagement; for other kinds the neutral
    // "Osoba:" is used.
    LblOsobaPodpis->setText(rodzaj == QLatin1String("engagement")
            ? rsRola[Rola(RolaPartnera(rodzaj, QString(), PlecOsoby))].Tekst()
            : rsOsoba.Tekst());
    const QString plec = PlecPartnera();
    // One role number picks the caption and both button texts, so the three cannot disagree about
    // who is meant.
    const int r = Rola(RolaPartnera(rodzaj, QString(), plec));
    LblPartnerPodpis->setText(rsRola[r]);
    BtnPartner->setText(rsWskaz[r]);
    BtnPartnerCzysc->setText(rsCzysc[r]);
    if (Zwiazek.PartnerId > 0)
        LblPartner->setText(Zwiazek.PartnerNazwa);
    else
        LblPartner->setText(plec == QLatin1String("F") ? rsNieznana.Tekst() : rsNieznany.Tekst());
}

// Enables the partner's surname fields only when a partner is linked and refills them from
// Zwiazek. This overwrites what was typed into EdtPartnerPo, because that text reaches Zwiazek
// only at the save. Call it when the partner changes, not for a mere refresh of captions.
void TFormZwiazek::OdswiezPartnera()
{
    const bool jest = Zwiazek.PartnerId > 0;
    for (QWidget* w : {static_cast<QWidget*>(LblPartnerPrzedPodpis), static_cast<QWidget*>(LblPartnerPoPodpis),
             static_cast<QWidget*>(LblPartnerPrzed), static_cast<QWidget*>(EdtPartnerPo)})
        w->setEnabled(jest);
    LblPartnerPrzed->setText(
        jest && !Zwiazek.PartnerNazwiskoPrzed.trimmed().isEmpty() ? Zwiazek.PartnerNazwiskoPrzed : QStringLiteral("-"));
    EdtPartnerPo->setText(jest ? Zwiazek.PartnerNazwiskoPo : QString());
}

// Rebuilds the grid so that row i shows Zdarzenia[i]; the selection methods rely on that match.
// The given row is selected afterwards, and an index outside the list, such as -1 or 3 with three
// events, clears the selection.
void TFormZwiazek::OdswiezZdarzenia(int wybrany)
{
    SgZdarzenia->setRowCount(int(Zdarzenia.size()));
    for (int i = 0; i < Zdarzenia.size(); ++i) {
        const TZdarzenieEdycja& z = Zdarzenia[i];
        SgZdarzenia->setItem(i, 0, Komorka(EtykietaZdarzenia(z.Typ)));
        SgZdarzenia->setItem(i, 1, Komorka(TekstDatyCyfrowo(z.Data)));
        SgZdarzenia->setItem(i, 2, Komorka(z.Miejsce));
        SgZdarzenia->setItem(i, 3, Komorka(z.Opis));
    }
    LblZdarzenia->setText(Formatuj(rsZdarzeniaPary, {Zdarzenia.size()}));
    if (wybrany >= 0 && wybrany < Zdarzenia.size())
        SgZdarzenia->selectRow(wybrany);
    else
        SgZdarzenia->clearSelection();
}

// Rebuilds the grid so that row i shows Dzieci[i], and treats the row to select as
// OdswiezZdarzenia does. The last column holds a real button in each row in place of a text cell.
void TFormZwiazek::OdswiezDzieci(int wybrany)
{
    SgDzieci->setRowCount(int(Dzieci.size()));
    const bool edytor = static_cast<bool>(OknaOsoby().EdytujOsobe);
    for (int i = 0; i < Dzieci.size(); ++i) {
        const TDzieckoEdycja& d = Dzieci[i];
        SgDzieci->setItem(i, 0, Komorka(EtykietaDziecka(d.Plec)));
        SgDzieci->setItem(i, 1, Komorka(d.Nazwa));
        SgDzieci->setItem(i, 2, Komorka(EtykietaPochodzenia(d.Ojciec)));
        SgDzieci->setItem(i, 3, Komorka(EtykietaPochodzenia(d.Matka)));
        // A row that already has a button keeps it. This matters because SgDzieciButtonClick ends
        // in this method, so the button whose click is still being handled is not replaced.
        auto* b = qobject_cast<QPushButton*>(SgDzieci->cellWidget(i, 4));
        if (!b) {
            b = new QPushButton(rsEdytuj, SgDzieci);
            b->setAutoDefault(false);
            SgDzieci->setCellWidget(i, 4, b);
            connect(b, &QPushButton::clicked, this, [this, b] {
                // The row is looked up from the button's place at the time of the click, so the
                // handler does not rely on a row number remembered when the button was made.
                for (int w = 0; w < SgDzieci->rowCount(); ++w)
                    if (SgDzieci->cellWidget(w, 4) == b)
                        SgDzieciButtonClick(w);
            });
        }
        // Set on each refresh because a kept button may now stand beside another child after a
        // move or a removal.
        b->setEnabled(edytor && d.OsobaId > 0);
        if (!edytor)
            b->setToolTip(rsBezEdytora);
    }
    LblDzieci->setText(Formatuj(rsDzieciIle, {Dzieci.size()}));
    if (wybrany >= 0 && wybrany < Dzieci.size())
        SgDzieci->selectRow(wybrany);
    else
        SgDzieci->clearSelection();
}

// Returns the selected row as an index into Zdarzenia, or -1 when nothing is selected or the row
// lies outside the list. Callers may index the list after checking for a negative value.
int TFormZwiazek::WybraneZdarzenie() const
{
    const QList<QTableWidgetSelectionRange> z = SgZdarzenia->selectedRanges();
    const int w = z.isEmpty() ? -1 : z.first().topRow();
    return w >= 0 && w < Zdarzenia.size() ? w : -1;
}

// Does the same for the children: a valid index into Dzieci, or -1.
int TFormZwiazek::WybraneDziecko() const
{
    const QList<QTableWidgetSelectionRange> z = SgDzieci->selectedRanges();
    const int w = z.isEmpty() ? -1 : z.first().topRow();
    return w >= 0 && w < Dzieci.size() ? w : -1;
}

// Only the wording follows the new kind at once. The kind itself is taken from the combo box at
// the save.
void TFormZwiazek::CbRodzajChange()
{
    Bezpiecznie(
        this, [&] { OdswiezPodpisy(); }, windowTitle());
}

// Lets the user pick or replace the partner. The link and the names are kept in Zwiazek until the
// save.
void TFormZwiazek::BtnPartnerClick()
{
    Bezpiecznie(
        this,
        [&] {
            const QString plec = PlecPartnera();
            const int r = Rola(RolaPartnera(BiezacyRodzaj(), QString(), plec));
            // The expected sex sets the mode of the pick window: "M" gives rwPartner, "F" gives
            // rwPartnerka and an unknown sex gives rwZwykla.
            const int rolaWyboru
                = plec == QLatin1String("M") ? rwPartner : (plec == QLatin1String("F") ? rwPartnerka : rwZwykla);
            const qint64 id = WybierzOsobe(Db, rsTytulWyboru[r], Zwiazek.OsobaId, QString(), rolaWyboru, this);
            // Without a picked person, or when the same partner is picked again, nothing is
            // touched, so a surname already typed for that partner stays.
            if (id <= 0 || id == Zwiazek.PartnerId)
                return;
            Zwiazek.PartnerId = id;
            Zwiazek.PartnerNazwa = EtykietaOsoby(Db, id);
            Zwiazek.PartnerNazwiskoPrzed = NazwiskoPrzedZwiazkiem(Db, id, Zwiazek.Id);
            // The surname after the wedding belonged to the previous partner and must not pass to
            // the new one.
            Zwiazek.PartnerNazwiskoPo.clear();
            // The refreshes need the new PartnerId: the captions look up that person's sex, and
            // the death rule looks up the life status.
            OdswiezPodpisy();
            OdswiezPartnera();
            RegulaSmierci();
        },
        windowTitle());
}

void TFormZwiazek::BtnPartnerCzyscClick()
{
    Bezpiecznie(
        this,
        [&] {
            if (Zwiazek.PartnerId < 1)
                return;
            // The role is worked out while the partner is still linked, so that the question names
            // the right one. After the reset PlecPartnera would go by the person's sex alone.
            const int r = Rola(RolaPartnera(BiezacyRodzaj(), QString(), PlecPartnera()));
            if (Pytanie(this, rsZwiazek, rsOdpiac[r].Tekst() + QStringLiteral("\r\n") + rsSamaOsoba.Tekst())
                != QMessageBox::Yes)
                return;
            // All four partner fields are reset together, since BtnOpisClick looks at the name
            // alone to decide whether to mention a partner.
            Zwiazek.PartnerId = 0;
            Zwiazek.PartnerNazwa.clear();
            Zwiazek.PartnerNazwiskoPrzed.clear();
            Zwiazek.PartnerNazwiskoPo.clear();
            OdswiezPodpisy();
            OdswiezPartnera();
        },
        windowTitle());
}

void TFormZwiazek::BtnZdarzenieDodajClick()
{
    Bezpiecznie(
        this,
        [&] {
            // The new event starts as a marriage with a cleared date. It joins the list only if
            // its editor is accepted, and is then selected as the last row. For a new union
            // Zwiazek.Id is still below 1 here.
            TZdarzenieEdycja z;
            z.Typ = QStringLiteral("marriage");
            WyczyscDate(z.Data);
            z.ZwiazekId = Zwiazek.Id;
            if (!EdytujZdarzenie(Db, z, this))
                return;
            Zdarzenia.append(z);
            OdswiezZdarzenia(int(Zdarzenia.size()) - 1);
        },
        windowTitle());
}

void TFormZwiazek::BtnZdarzenieZmienClick()
{
    Bezpiecznie(
        this,
        [&] {
            const int i = WybraneZdarzenie();
            if (i < 0) {
                Informacja(this, rsZdarzeniaTytul, rsZaznaczZmiana);
                return;
            }
            // The editor works on a copy, so a cancelled edit leaves the entry in the list as it
            // was.
            TZdarzenieEdycja z = Zdarzenia[i];
            if (EdytujZdarzenie(Db, z, this))
                Zdarzenia[i] = z;
            OdswiezZdarzenia(i);
        },
        windowTitle());
}

void TFormZwiazek::SgZdarzeniaDblClick()
{
    Bezpiecznie(
        this,
        [&] {
            // Without a selected row a double click does nothing, whereas the button would show a
            // message.
            if (WybraneZdarzenie() >= 0)
                BtnZdarzenieZmienClick();
        },
        windowTitle());
}

void TFormZwiazek::BtnZdarzenieUsunClick()
{
    Bezpiecznie(
        this,
        [&] {
            const int i = WybraneZdarzenie();
            if (i < 0) {
                Informacja(this, rsZdarzeniaTytul, rsZaznaczUsun);
                return;
            }
            QMessageBox pytanie(QMessageBox::Warning, rsZdarzeniaTytul,
                Linie(Formatuj(rsUsunacZdarzenie, {EtykietaZdarzenia(Zdarzenia[i].Typ)})),
                QMessageBox::Yes | QMessageBox::No, this);
            if (pytanie.exec() != QMessageBox::Yes)
                return;
            // Only an event with a positive Id is noted for removal at the save. One without such
            // an Id has nothing to be removed by, and just leaves the list.
            if (Zdarzenia[i].Id > 0)
                UsunieteZdarzenia.append(Zdarzenia[i].Id);
            Zdarzenia.removeAt(i);
            OdswiezZdarzenia();
        },
        windowTitle());
}

void TFormZwiazek::BtnDzieckoDodajClick()
{
    Bezpiecznie(
        this,
        [&] {
            TDzieckoEdycja d;
            // Descent from both the father and the mother starts as "birth", which the child
            // editor can change before the entry is added.
            d.Ojciec = d.Matka = QStringLiteral("birth");
            const QString nazwisko = NazwiskoDlaDziecka(Db, Zwiazek.OsobaId, Zwiazek.PartnerId);
            // Neither partner nor an ancestor of one is offered as the child.
            if (!EdytujDziecko(
                    Db, d, nazwisko, this, NieMogaBycDziecmi(Db, {Zwiazek.OsobaId, Zwiazek.PartnerId})))
                return;
            // The chosen person is checked again after the editor closes: neither the person nor
            // the partner of this union may enter the list as its child.
            if (d.OsobaId == Zwiazek.OsobaId) {
                Blad(this, rsDzieci, rsWlasneDziecko);
                return;
            }
            // The test for a linked partner matters because PartnerId is 0 without one, and a
            // child with OsobaId 0 would then be taken for the partner.
            if (Zwiazek.PartnerId > 0 && d.OsobaId == Zwiazek.PartnerId) {
                Blad(this, rsDzieci, rsPartnerDziecko);
                return;
            }
            // A person may stand only once among the children of a union, so a repeated choice is
            // reported and dropped.
            for (const TDzieckoEdycja& inne : Dzieci)
                if (inne.OsobaId == d.OsobaId) {
                    Informacja(this, rsDzieci, rsJuzDzieckiem);
                    return;
                }
            Dzieci.append(d);
            OdswiezDzieci(int(Dzieci.size()) - 1);
        },
        windowTitle());
}

void TFormZwiazek::BtnDzieckoZmienClick()
{
    Bezpiecznie(
        this,
        [&] {
            const int i = WybraneDziecko();
            if (i < 0) {
                Informacja(this, rsDzieci, rsZaznaczDziecko);
                return;
            }
            // Edits a copy, as with events. No surname is suggested here, because the child is
            // already chosen.
            TDzieckoEdycja d = Dzieci[i];
            if (EdytujDziecko(Db, d, QString(), this))
                Dzieci[i] = d;
            OdswiezDzieci(i);
        },
        windowTitle());
}

void TFormZwiazek::SgDzieciDblClick()
{
    Bezpiecznie(
        this,
        [&] {
            if (WybraneDziecko() >= 0)
                BtnDzieckoZmienClick();
        },
        windowTitle());
}

// Opens the full person editor for the child in the given row, unlike BtnDzieckoZmienClick, which
// edits the child's entry in this union.
void TFormZwiazek::SgDzieciButtonClick(int wiersz)
{
    Bezpiecznie(
        this,
        [&] {
            if (wiersz < 0 || wiersz >= Dzieci.size())
                return;
            SgDzieci->selectRow(wiersz);
            // A reference, so that the new name and sex go straight into Dzieci. The list must not
            // be resized while d is in use.
            TDzieckoEdycja& d = Dzieci[wiersz];
            if (d.OsobaId > 0 && OknaOsoby().EdytujOsobe) {
                const qint64 id = OknaOsoby().EdytujOsobe(Db, d.OsobaId, QString(), QString(), QString(), this);
                // Name and sex are read again from the database, since they may have been changed
                // in the person editor. An id that is not positive leaves the entry as it was.
                if (id > 0) {
                    d.Nazwa = EtykietaOsoby(Db, id);
                    d.Plec = KartaOsoby(Db, id).Plec;
                }
            }
            OdswiezDzieci(wiersz);
        },
        windowTitle());
}

void TFormZwiazek::BtnDzieckoOdlaczClick()
{
    Bezpiecznie(
        this,
        [&] {
            const int i = WybraneDziecko();
            if (i < 0) {
                Informacja(this, rsDzieci, rsZaznaczOdlacz);
                return;
            }
            if (Pytanie(this, rsDzieci, Formatuj(rsOdlaczyc, {Dzieci[i].Nazwa})) != QMessageBox::Yes)
                return;
            // What is noted is LinkId, the tie between child and union, and not OsobaId, in line
            // with the promise in the question that the person stays in the database.
            if (Dzieci[i].LinkId > 0)
                UsunieteDzieci.append(Dzieci[i].LinkId);
            Dzieci.removeAt(i);
            OdswiezDzieci();
        },
        windowTitle());
}

// Moves the selected child by o places by swapping two entries; the order of Dzieci is the order
// handed to the save. With three children, row 1 and o = 1, entries 1 and 2 change places and the
// selection moves to row 2, so repeated clicks carry the same child on.
void TFormZwiazek::Przesun(int o)
{
    const int i = WybraneDziecko();
    if (i < 0)
        return;
    const int j = i + o;
    // At either end nothing is swapped: row 0 with o = -1 gives j = -1, and the refresh only
    // selects row 0 again.
    if (j < 0 || j >= Dzieci.size()) {
        OdswiezDzieci(i);
        return;
    }
    Dzieci.swapItemsAt(i, j);
    OdswiezDzieci(j);
}

void TFormZwiazek::BtnDzieckoGoraClick()
{
    Bezpiecznie(
        this, [&] { Przesun(-1); }, windowTitle());
}

void TFormZwiazek::BtnDzieckoDolClick()
{
    Bezpiecznie(
        this, [&] { Przesun(1); }, windowTitle());
}

void TFormZwiazek::BtnOpisClick()
{
    Bezpiecznie(
        this,
        [&] {
            if (!OpisDostepny())
                return;
            // The heading names the person alone, or both joined by "%s i %s" when the partner's
            // name is not blank.
            QString para = EtykietaOsoby(Db, Zwiazek.OsobaId);
            if (!Zwiazek.PartnerNazwa.trimmed().isEmpty())
                para = Formatuj(rsPara, {para, Zwiazek.PartnerNazwa});
            // The editor works on OpisPelny and OpisKrotki of this form. The flag marks them for
            // BtnZapiszClick, so closing the window with Anuluj leaves this form's description
            // unsaved.
            if (OknaOsoby().OpisZwiazku.Edytuj(Db, rsOpisZwiazku, para, Zwiazek.Id, OpisPelny, OpisKrotki, this))
                OpisZmieniony = true;
        },
        windowTitle());
}

void TFormZwiazek::BtnZapiszClick()
{
    Bezpiecznie(
        this,
        [&] {
            // The input is gathered in a copy. If the user declines the question below or the save
            // fails, Zwiazek still holds what it held before.
            TZwiazekEdycja z = Zwiazek;
            z.Rodzaj = BiezacyRodzaj();
            z.Status = KodyStatusowZwiazku().value(CbStatus->currentIndex(), QStringLiteral("unknown"));
            z.Notatka = MemNotatka->toPlainText();
            z.NazwiskoPo = EdtOsobaPo->text().trimmed();
            // Without a partner the field's text is ignored, and an empty surname is stored.
            z.PartnerNazwiskoPo = z.PartnerId > 0 ? EdtPartnerPo->text().trimmed() : QString();
            // Asks before storing a union that has no partner, no events and no children. A note,
            // kind or status alone does not prevent the question.
            if (z.PartnerId < 1 && Zdarzenia.isEmpty() && Dzieci.isEmpty()) {
                QMessageBox pytanie(
                    QMessageBox::Warning, rsZwiazek, Linie(rsPustyZwiazek), QMessageBox::Yes | QMessageBox::No, this);
                if (pytanie.exec() != QMessageBox::Yes)
                    return;
            }
            // Saved here, not after the window closed: a refusal or a failure of
            // the store keeps the window with everything the user entered.
            qint64 id = 0;
            // The inner Bezpiecznie reports the failure and returns false, and the early return
            // then skips accept, so the window stays open. The outer wrapper alone would not tell
            // this method to stop.
            if (!Bezpiecznie(
                    this,
                    [&] { id = ZapiszZwiazekWTransakcji(Db, z, Zdarzenia, UsunieteZdarzenia, Dzieci, UsunieteDzieci); },
                    rsZwiazek))
                return;
            // Reached only after a successful save. ZapisanyId is what EdytujZwiazek returns to
            // its caller.
            Zwiazek = z;
            Zwiazek.Id = id;
            ZapisanyId = id;
            // The union is stored: a failing description is reported, and the
            // window closes all the same, so that the union is not written twice.
            if (OpisZmieniony && id > 0 && OpisDostepny()) {
                // The description is written under the id returned by the save, which a new union
                // did not have before. That is why this step cannot come earlier. The result of
                // Bezpiecznie is ignored on purpose.
                Bezpiecznie(
                    this, [&] { OknaOsoby().OpisZwiazku.Zapisz(Db, id, OpisPelny, OpisKrotki); }, rsZwiazek);
            }
            accept();
        },
        windowTitle());
}

// Opens the window for an existing union or, with zwiazekId below 1, for a new one of osobaId. It
// blocks until the window closes and returns the id of the saved union, or 0 when the user
// cancelled.
qint64 EdytujZwiazek(TKroDb& db, qint64 zwiazekId, qint64 osobaId, QWidget* wlasciciel)
{
    TFormZwiazek okno(db, wlasciciel);
    WczytajZwiazek(okno.Zwiazek, db, zwiazekId, osobaId);
    ZdarzeniaZwiazku(okno.Zdarzenia, db, zwiazekId);
    DzieciZwiazkuDoEdycji(okno.Dzieci, db, zwiazekId);
    // A description is loaded only for a stored union and only when the whole set of callbacks is
    // there; otherwise both texts keep their initial state.
    if (zwiazekId > 0 && OpisDostepny())
        OknaOsoby().OpisZwiazku.Wczytaj(db, zwiazekId, okno.OpisPelny, okno.OpisKrotki);
    // Has to follow the loading above, because it copies the loaded fields into the widgets.
    okno.Wypelnij();
    return okno.exec() == QDialog::Accepted ? okno.ZapisanyId : 0;
}
