/*
 * Asks which source a person's file belongs to and which fact it confirms, then turns the answer
 * into the id of a citation. The static entry point builds the dialog on the stack, fills the
 * event and source lists and runs it modally; the OK handler leaves its result in two members,
 * which the entry point copies out after the dialog closes. Event and source rows carry database
 * ids as item data, while for the act kind and the confidence the row number itself is the value.
 * The person's id has to be set before the dialog runs, because the OK handler uses it when no
 * event is chosen.
 */
#include "sources/KroMediaAssignForm.h"

#include "app/KroNapisy.h"
#include "app/KroOkna.h"
#include "core/KroDb.h"
#include "sources/KroSourceForm.h"
#include "sources/KroSources.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

const TNapis rsTytul("kromediaassignform.rstytul", "Przypisz do źródła");
const TNapis rsPlik("kromediaassignform.rsplik", "Plik:");
const TNapis rsOsoba("kromediaassignform.rsosoba", "Osoba:");
const TNapis rsRbAkt("kromediaassignform.rsrbakt", "to &akt z księgi - metryka, wyrok sądu, akt notarialny");
const TNapis rsRbOsoba("kromediaassignform.rsrbosoba", "dokument &osobisty - zdjęcie, list, legitymacja, nagrobek");
const TNapis rsRbZdarzenie("kromediaassignform.rsrbzdarzenie", "dokument przy &wydarzeniu, bez księgi");
const TNapis rsZasada("kromediaassignform.rszasada",
    "Każdy plik należy do źródła: skan metryki do księgi, skan świadectwa do świadectwa, nagrobek do źródła "
    "„nagrobek”, list do zbioru rodzinnego. Wskaż źródło i miejsce w nim, a poniżej fakt, który plik potwierdza.");
const TNapis rsPotwierdza("kromediaassignform.rspotwierdza", "Potwierdza fakt:");
const TNapis rsGrpAkt("kromediaassignform.rsgrpakt", "Źródło i miejsce w nim");
const TNapis rsZrodlo("kromediaassignform.rszrodlo", "Źródło:");
const TNapis rsNoweZrodlo("kromediaassignform.rsnowezrodlo", "Nowe źró&dło...");
const TNapis rsNumer("kromediaassignform.rsnumer", "Numer aktu:");
const TNapis rsTypAktu("kromediaassignform.rstypaktu", "Rodzaj aktu:");
const TNapis rsDataAktu("kromediaassignform.rsdataaktu", "Data aktu:");
const TNapis rsWiarygodnosc("kromediaassignform.rswiarygodnosc", "Wiarygodność:");
const TNapis rsPrzypisz("kromediaassignform.rsprzypisz", "&Przypisz");
const TNapis rsAnuluj("kromediaassignform.rsanuluj", "&Anuluj");
const TNapis rsPozycjaPewnosci("kromediaassignform.rspozycjapewnosci", "%d - %s");
const TNapis rsPrzypisanie("kromediaassignform.rsprzypisanie", "Przypisanie do źródła");
const TNapis rsWskazZrodlo("kromediaassignform.rswskazzrodlo",
    "Wskaż źródło, z którego pochodzi ten plik.\r\nGdy go jeszcze nie ma w bazie (świadectwo, nagrobek, księga), "
    "założysz je przyciskiem „Nowe źródło...\".");
const TNapis rsBezPowolania("kromediaassignform.rsbezpowolania", "Nie udało się założyć powołania na to źródło.");
const TNapis rsBezWydarzenia("kromediaassignform.rsbezwydarzenia", "(bez wskazania wydarzenia - przy osobie)");

} // namespace

TFormPrzypiszDokument::TFormPrzypiszDokument(TKroDb& db, QWidget* rodzic)
    : QDialog(rodzic)
    , Db(db)
{
    setObjectName(QStringLiteral("FormPrzypiszDokument"));
    setWindowTitle(rsTytul);
    resize(640, 440);
    auto* pion = new QVBoxLayout(this);
    auto* f = new QFormLayout;
    LblDokument = new QLabel(this);
    LblDokument->setObjectName(QStringLiteral("LblDokument"));
    QFont gruba = LblDokument->font();
    gruba.setBold(true);
    LblDokument->setFont(gruba);
    LblOsoba = new QLabel(this);
    LblOsoba->setObjectName(QStringLiteral("LblOsoba"));
    f->addRow(rsPlik, LblDokument);
    f->addRow(rsOsoba, LblOsoba);
    pion->addLayout(f);
    RbAkt = new QRadioButton(rsRbAkt, this);
    RbOsoba = new QRadioButton(rsRbOsoba, this);
    RbZdarzenie = new QRadioButton(rsRbZdarzenie, this);
    // The three radio buttons belong to the dialog but to no layout, so they are hidden
    // explicitly; otherwise they would appear over the other widgets in its corner.
    for (QRadioButton* r : {RbAkt, RbOsoba, RbZdarzenie}) {
        r->hide();
        connect(r, &QRadioButton::clicked, this, &TFormPrzypiszDokument::RodzajClick);
    }
    LblZasada = Szary(rsZasada, this, QStringLiteral("LblZasada"));
    LblZasada->setWordWrap(true);
    pion->addWidget(LblZasada);
    auto* fz = new QFormLayout;
    LblZdarzenie = new QLabel(rsPotwierdza, this);
    CbZdarzenie = new QComboBox(this);
    CbZdarzenie->setObjectName(QStringLiteral("CbZdarzenie"));
    fz->addRow(LblZdarzenie, CbZdarzenie);
    pion->addLayout(fz);
    GrpAkt = new QGroupBox(rsGrpAkt, this);
    GrpAkt->setObjectName(QStringLiteral("GrpAkt"));
    auto* fa = new QFormLayout(GrpAkt);
    auto* rz = new QHBoxLayout;
    CbZrodlo = new QComboBox(GrpAkt);
    CbZrodlo->setObjectName(QStringLiteral("CbZrodlo"));
    BtnNoweZrodlo = Przycisk(rsNoweZrodlo, GrpAkt, 120, 26, QStringLiteral("BtnNoweZrodlo"));
    rz->addWidget(CbZrodlo, 1);
    rz->addWidget(BtnNoweZrodlo);
    fa->addRow(rsZrodlo, rz);
    EdtNumer = new QLineEdit(GrpAkt);
    EdtNumer->setObjectName(QStringLiteral("EdtNumer"));
    fa->addRow(rsNumer, EdtNumer);
    CbTypAktu = new QComboBox(GrpAkt);
    CbTypAktu->setObjectName(QStringLiteral("CbTypAktu"));
    // Rows keep the order of RodzajeAktow, and BtnOkClick uses the row number to look the code up
    // again. Sorting or filtering the combo alone would store the wrong kind.
    for (const QString& r : RodzajeAktow)
        CbTypAktu->addItem(EtykietaRodzajuAktu(r));
    // Counted from 0, so the default is the eighth entry of RodzajeAktow. Reordering that list
    // changes the default without any error here.
    CbTypAktu->setCurrentIndex(7);
    fa->addRow(rsTypAktu, CbTypAktu);
    EdtDataAktu = new QLineEdit(GrpAkt);
    EdtDataAktu->setObjectName(QStringLiteral("EdtDataAktu"));
    fa->addRow(rsDataAktu, EdtDataAktu);
    CbWiarygodnosc = new QComboBox(GrpAkt);
    CbWiarygodnosc->setObjectName(QStringLiteral("CbWiarygodnosc"));
    // Row i stands for confidence i, from 0 to 4, and the row number is what gets stored. The
    // dialog starts at 4, the top of the range.
    for (int i = 0; i <= 4; ++i)
        CbWiarygodnosc->addItem(Formatuj(rsPozycjaPewnosci, {i, EtykietaPewnosci(i)}));
    CbWiarygodnosc->setCurrentIndex(4);
    fa->addRow(rsWiarygodnosc, CbWiarygodnosc);
    pion->addWidget(GrpAkt);
    pion->addStretch(1);
    auto* dol = new QHBoxLayout;
    BtnOk = Przycisk(rsPrzypisz, this, 100, 28, QStringLiteral("BtnOk"));
    BtnAnuluj = Przycisk(rsAnuluj, this, 90, 28, QStringLiteral("BtnAnuluj"));
    BtnOk->setDefault(true);
    dol->addStretch(1);
    dol->addWidget(BtnOk);
    dol->addWidget(BtnAnuluj);
    pion->addLayout(dol);
    // setChecked() does not emit clicked(), so RodzajClick does not run during construction.
    RbAkt->setChecked(true);
    connect(BtnNoweZrodlo, &QPushButton::clicked, this, &TFormPrzypiszDokument::BtnNoweZrodloClick);
    connect(BtnOk, &QPushButton::clicked, this, &TFormPrzypiszDokument::BtnOkClick);
    connect(BtnAnuluj, &QPushButton::clicked, this, &QDialog::reject);
}

// Rebuilds the source list from the database. A positive wybrane selects that source; 0 means no
// wish, and then a source is preselected just when it is the only one.
void TFormPrzypiszDokument::WypelnijZrodla(qint64 wybrane)
{
    const TZrodlaLista lista = ListaZrodel(Db, QString());
    CbZrodlo->clear();
    for (const TZrodloInfo& z : lista) {
        QString s = z.Tytul.trimmed();
        if (!z.MiejsceNazwa.trimmed().isEmpty())
            s += QStringLiteral("  (") + z.MiejsceNazwa.trimmed() + QLatin1Char(')');
        CbZrodlo->addItem(s, z.Id);
    }
    // A combo box selects its first row by itself when items are added to an empty list. Resetting
    // to -1 makes the user choose, so a file is not tied to the first source by accident.
    CbZrodlo->setCurrentIndex(-1);
    // findData() gives -1 for an id that is not in the list, which leaves nothing selected, and
    // BtnOkClick then asks for a source.
    if (wybrane > 0)
        CbZrodlo->setCurrentIndex(CbZrodlo->findData(wybrane));
    else if (CbZrodlo->count() == 1)
        CbZrodlo->setCurrentIndex(0);
}

void TFormPrzypiszDokument::UstawFormeAktu()
{
    RbAkt->setChecked(true);
    GrpAkt->setEnabled(true);
    CbZdarzenie->setEnabled(true);
    LblZdarzenie->setEnabled(true);
}

// Any click on a radio button ends with RbAkt checked again, so the form has one working state
// whichever button was used.
void TFormPrzypiszDokument::RodzajClick()
{
    UstawFormeAktu();
}

// Only a positive id refills the list and selects the new source. Otherwise the list and the
// current choice stay as they were, and the act number, kind and date are untouched in both cases.
void TFormPrzypiszDokument::BtnNoweZrodloClick()
{
    Bezpiecznie(this, [&] {
        const qint64 id = NoweZrodlo(Db, this);
        if (id > 0)
            WypelnijZrodla(id);
    });
}

// Checks the source, gets the citation and closes the dialog. Each early return skips accept(), so
// the dialog stays open with the user's entries.
void TFormPrzypiszDokument::BtnOkClick()
{
    Bezpiecznie(this, [&] {
        const qint64 zrodlo = CbZrodlo->currentIndex() >= 0 ? CbZrodlo->currentData().toLongLong() : 0;
        if (zrodlo <= 0) {
            Informacja(this, rsPrzypisanie, Linie(rsWskazZrodlo));
            return;
        }
        // Row 0 carries the id 0, meaning no event. With event 57 chosen the citation is sought
        // for "event" and 57; with row 0 it is sought for "person" and IdOsoby.
        const qint64 zdarzenie = CbZdarzenie->currentIndex() >= 0 ? CbZdarzenie->currentData().toLongLong() : 0;
        const QString typ = zdarzenie > 0 ? QStringLiteral("event") : QStringLiteral("person");
        const qint64 cel = zdarzenie > 0 ? zdarzenie : IdOsoby;
        const int t = CbTypAktu->currentIndex();
        // An index outside the list gives an empty kind instead of reading past the end of
        // RodzajeAktow.
        const QString rodzaj = t >= 0 && t < RodzajeAktow.size() ? RodzajeAktow.at(t) : QString();
        const int pewnosc = qMax(0, CbWiarygodnosc->currentIndex());
        qint64 cytowanie = 0;
        // The id is captured by reference, so it is read only after the block has finished.
        WBloku(Db, [&] {
            cytowanie = ZnajdzLubDodajCytowanie(
                Db, zrodlo, typ, cel, EdtNumer->text(), rodzaj, EdtDataAktu->text(), pewnosc);
        });
        if (cytowanie <= 0) {
            Blad(this, rsPrzypisanie, rsBezPowolania);
            return;
        }
        // The result names the citation, not the event or person it points at. Both members are
        // set before accept(), since the caller reads them as soon as exec() returns.
        TypCelu = QStringLiteral("citation");
        IdCelu = cytowanie;
        accept();
    });
}

// Clears both outputs first, so a cancelled dialog leaves an empty type and id 0 rather than
// values from an earlier call.
bool TFormPrzypiszDokument::PrzypiszDokument(TKroDb& db, qint64 idOsoby, const QString& opisPliku,
    const QString& opisOsoby, QString& typCelu, qint64& idCelu, QWidget* wlasciciel)
{
    typCelu.clear();
    idCelu = 0;
    TFormPrzypiszDokument okno(db, wlasciciel);
    okno.IdOsoby = idOsoby;
    okno.LblDokument->setText(opisPliku);
    okno.LblOsoba->setText(opisOsoby);
    okno.Zdarzenia = ZdarzeniaOsoby(db, idOsoby);
    // The row for no event comes first, so event number n of the list sits in row n + 1.
    okno.CbZdarzenie->addItem(rsBezWydarzenia, qint64(0));
    for (const TZdarzenieWiersz& z : okno.Zdarzenia) {
        // An event without its own name shows the label of its type. The final trimmed() removes
        // the blank left over when the date is empty.
        QString s = ((z.Nazwa.isEmpty() ? EtykietaZdarzenia(z.Typ) : z.Nazwa) + QLatin1Char(' ') + z.Data).trimmed();
        if (!z.Miejsce.trimmed().isEmpty())
            s += QStringLiteral(", ") + z.Miejsce.trimmed();
        okno.CbZdarzenie->addItem(s, z.Id);
    }
    // A single event is taken as the likely fact and sits in row 1, after the row for no event.
    // With none or several, row 0 is chosen and the user decides.
    okno.CbZdarzenie->setCurrentIndex(okno.Zdarzenia.size() == 1 ? 1 : 0);
    okno.RbZdarzenie->setEnabled(!okno.Zdarzenia.isEmpty());
    okno.WypelnijZrodla(0);
    okno.UstawFormeAktu();
    if (okno.exec() != QDialog::Accepted)
        return false;
    typCelu = okno.TypCelu;
    idCelu = okno.IdCelu;
    return !typCelu.isEmpty() && idCelu > 0;
}
