/*
 * Edits one source record in a modal window. NoweZrodlo and EdytujZrodlo read the record, put it
 * into Zrodlo, call Wczytaj to fill the controls and run the window; on OK the caller gets
 * Zrodlo.Id back. Typed text lives in the controls until OdczytajZrodlo collects it, while the
 * chosen repository is kept in Zrodlo itself. Both Save and the scans button store through
 * ZapiszZrodloZOkna; the move under a book instead hands over two ids and closes the window.
 */
#include "sources/KroSourceForm.h"

#include "app/KroNapisy.h"
#include "app/KroOkna.h"
#include "core/KroDb.h"
#include "core/KroPlans.h"
#include "sources/KroSourceScansForm.h"
#include "sources/KroSourcesForm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const TNapis rsNowe("krosourceform.rsnowe", "Źródło - nowe");
const TNapis rsEdycja("krosourceform.rsedycja", "Źródło - edycja");
const TNapis rsZrodlo("krosourceform.rszrodlo", "Źródło");
const TNapis rsTytul("krosourceform.rstytul", "Tytuł:");
const TNapis rsTytulPodp(
    "krosourceform.rstytulpodp", "np. Księga Urodzeń Parafii MB Loretańskiej w Piotrkowie, 1891");
const TNapis rsRodzaj("krosourceform.rsrodzaj", "Rodzaj:");
const TNapis rsPoziom("krosourceform.rspoziom", "Poziom:");
const TNapis rsPoziomZbior("krosourceform.rspoziomzbior", "księga / zbiór");
const TNapis rsPoziomDokument("krosourceform.rspoziomdokument", "pojedynczy dokument");
const TNapis rsMiejsce("krosourceform.rsmiejsce", "Gdzie jest oryginał:");
const TNapis rsWybierz("krosourceform.rswybierz", "Wybierz");
const TNapis rsWyczysc("krosourceform.rswyczysc", "Wyczyść");
const TNapis rsSygnatura("krosourceform.rssygnatura", "Sygnatura:");
const TNapis rsAutor("krosourceform.rsautor", "Autor:");
const TNapis rsPublikacja("krosourceform.rspublikacja", "Publikacja:");
const TNapis rsWww("krosourceform.rswww", "Strona:");
const TNapis rsWwwPodp("krosourceform.rswwwpodp", "Baza z indeksem, opracowanie albo droga do skanu księgi w sieci.");
const TNapis rsNotatka("krosourceform.rsnotatka", "Notatka:");
const TNapis rsPrzejrzane("krosourceform.rsprzejrzane", "Przejrzane - zdejmij uwagę");
const TNapis rsSkany("krosourceform.rsskany", "Skany źródła...");
const TNapis rsPrzenies("krosourceform.rsprzenies", "Przenieś pod księgę...");
const TNapis rsZapisz("krosourceform.rszapisz", "Zapisz");
const TNapis rsAnuluj("krosourceform.rsanuluj", "Anuluj");
const TNapis rsNieWskazano("krosourceform.rsniewskazano", "(nie wskazano)");
const TNapis rsMiejsceNr("krosourceform.rsmiejscenr", "(miejsce nr %d)");
const TNapis rsDoPrzejrzenia("krosourceform.rsdoprzejrzenia", "Do przejrzenia: %s");
const TNapis rsBezTytulu("krosourceform.rsbeztytulu",
    "Źródło musi mieć tytuł - bez niego nie odnajdziesz go na liście przy następnym akcie.");
const TNapis rsBrak("krosourceform.rsbrak", "Nie ma już takiego źródła w bazie.");
const TNapis rsPrzeniesTytul("krosourceform.rsprzeniestytul", "Przenieś pod księgę");
const TNapis rsPrzeniesInfo("krosourceform.rsprzeniesinfo",
    "Wskaż na liście księgę albo zbiór, z którego pochodzi ten akt. Gdy księgi jeszcze nie ma, dodaj ją na liście "
    "przyciskiem „Dodaj źródło...\".");
// The placeholders are filled by position in BtnPrzeniesClick: the act's title, the book's title,
// then the number of citations. A changed wording has to keep this order.
const TNapis rsPrzeniesPytanie("krosourceform.rsprzeniespytanie",
    "Przenieść „%s\" pod „%s\"?\r\n\r\nWszystkie powołania (%d) przejdą do księgi razem z numerem aktu, "
    "transkrypcją i oceną, pliki zmienią źródło, a dawny tytuł trafi do notatki powołania. To źródło zniknie z listy.");
const TNapis rsPrzeniesione("krosourceform.rsprzeniesione",
    "Przeniesione powołania: %d. Uzupełnij w nich numer aktu i stronę, jeśli dawny tytuł ich nie podawał.");

} // namespace

// Only builds and connects the controls; no record is shown yet. The caller sets Zrodlo and then
// calls Wczytaj.
TFormZrodlo::TFormZrodlo(TKroDb& db, QWidget* rodzic)
    : QDialog(rodzic)
    , Db(db)
{
    setObjectName(QStringLiteral("FormZrodlo"));
    resize(640, 600);
    auto* pion = new QVBoxLayout(this);
    auto* f = new QFormLayout;
    EdtTytul = new QLineEdit(this);
    EdtTytul->setObjectName(QStringLiteral("EdtTytul"));
    f->addRow(rsTytul, EdtTytul);
    f->addRow(QString(), Szary(rsTytulPodp, this));
    auto* rp = new QHBoxLayout;
    CbRodzaj = new QComboBox(this);
    CbRodzaj->setObjectName(QStringLiteral("CbRodzaj"));
    // Rows are added in the order of RodzajeZrodel, so a row number is also an index into that
    // list. Wczytaj, CbRodzajChange and OdczytajZrodlo all rely on it.
    for (const QString& r : RodzajeZrodel)
        CbRodzaj->addItem(EtykietaRodzajuZrodla(r));
    CbPoziom = new QComboBox(this);
    CbPoziom->setObjectName(QStringLiteral("CbPoziom"));
    // Row 0 stands for the level "zbior" and row 1 for "dokument"; the code tests these numbers,
    // not the captions.
    CbPoziom->addItems({rsPoziomZbior, rsPoziomDokument});
    rp->addWidget(CbRodzaj, 1);
    rp->addWidget(new QLabel(rsPoziom, this));
    rp->addWidget(CbPoziom, 1);
    f->addRow(rsRodzaj, rp);
    auto* mp = new QHBoxLayout;
    EdtMiejsce = new QLineEdit(this);
    EdtMiejsce->setObjectName(QStringLiteral("EdtMiejsce"));
    // Read-only because the field shows just a name: what gets saved is Zrodlo.MiejsceId, set by
    // the two buttons beside it.
    EdtMiejsce->setReadOnly(true);
    BtnMiejsce = Przycisk(rsWybierz, this, 80, 26, QStringLiteral("BtnMiejsce"));
    BtnMiejsceUsun = Przycisk(rsWyczysc, this, 80, 26, QStringLiteral("BtnMiejsceUsun"));
    // The repository chooser is a hook that may be unset; the button is then disabled, and
    // BtnMiejsceClick tests the hook once more.
    BtnMiejsce->setEnabled(bool(OknaZrodel().WybierzMiejsce));
    mp->addWidget(EdtMiejsce, 1);
    mp->addWidget(BtnMiejsce);
    mp->addWidget(BtnMiejsceUsun);
    f->addRow(rsMiejsce, mp);
    auto pole = [&](const TNapis& etykieta, const char* nazwa) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QLatin1String(nazwa));
        f->addRow(etykieta, e);
        return e;
    };
    EdtSygnatura = pole(rsSygnatura, "EdtSygnatura");
    EdtAutor = pole(rsAutor, "EdtAutor");
    EdtPublikacja = pole(rsPublikacja, "EdtPublikacja");
    EdtWww = pole(rsWww, "EdtWww");
    f->addRow(QString(), Szary(rsWwwPodp, this));
    MemNotatka = new QPlainTextEdit(this);
    MemNotatka->setObjectName(QStringLiteral("MemNotatka"));
    f->addRow(rsNotatka, MemNotatka);
    pion->addLayout(f, 1);
    LblPrzeglad = new QLabel(this);
    LblPrzeglad->setObjectName(QStringLiteral("LblPrzeglad"));
    LblPrzeglad->setWordWrap(true);
    LblPrzeglad->setStyleSheet(QStringLiteral("color: maroon;"));
    ChkPrzejrzane = new QCheckBox(rsPrzejrzane, this);
    ChkPrzejrzane->setObjectName(QStringLiteral("ChkPrzejrzane"));
    pion->addWidget(LblPrzeglad);
    pion->addWidget(ChkPrzejrzane);
    auto* dol = new QHBoxLayout;
    BtnSkany = Przycisk(rsSkany, this, 130, 28, QStringLiteral("BtnSkany"));
    BtnPrzenies = Przycisk(rsPrzenies, this, 160, 28, QStringLiteral("BtnPrzenies"));
    BtnZapisz = Przycisk(rsZapisz, this, 90, 28, QStringLiteral("BtnZapisz"));
    BtnAnuluj = Przycisk(rsAnuluj, this, 90, 28, QStringLiteral("BtnAnuluj"));
    BtnZapisz->setDefault(true);
    dol->addWidget(BtnSkany);
    dol->addWidget(BtnPrzenies);
    dol->addStretch(1);
    dol->addWidget(BtnZapisz);
    dol->addWidget(BtnAnuluj);
    pion->addLayout(dol);
    // Connected after both lists are filled: the first row added to an empty combo box already
    // changes its index, and the slot would then use CbPoziom before it exists.
    connect(CbRodzaj, &QComboBox::currentIndexChanged, this, &TFormZrodlo::CbRodzajChange);
    connect(BtnMiejsce, &QPushButton::clicked, this, &TFormZrodlo::BtnMiejsceClick);
    connect(BtnMiejsceUsun, &QPushButton::clicked, this, &TFormZrodlo::BtnMiejsceUsunClick);
    connect(BtnSkany, &QPushButton::clicked, this, &TFormZrodlo::BtnSkanyClick);
    connect(BtnPrzenies, &QPushButton::clicked, this, &TFormZrodlo::BtnPrzeniesClick);
    connect(BtnZapisz, &QPushButton::clicked, this, &TFormZrodlo::BtnZapiszClick);
    connect(BtnAnuluj, &QPushButton::clicked, this, &QDialog::reject);
}

// Copies Zrodlo into the controls. Wczytywanie is set meanwhile, so that choosing the type's row
// does not make CbRodzajChange put in the default level; the stored level is set after the type.
void TFormZrodlo::Wczytaj()
{
    Wczytywanie = true;
    EdtTytul->setText(Zrodlo.Tytul);
    EdtAutor->setText(Zrodlo.Autor);
    EdtSygnatura->setText(Zrodlo.Sygnatura);
    EdtPublikacja->setText(Zrodlo.Publikacja);
    EdtWww->setText(Zrodlo.Www);
    MemNotatka->setPlainText(Zrodlo.Notatka);
    const int r = RodzajeZrodel.indexOf(Zrodlo.Rodzaj);
    // A type not in the list gives -1 and shows row 0, so a later save would store the first type
    // of the list.
    CbRodzaj->setCurrentIndex(r < 0 ? 0 : r);
    CbPoziom->setCurrentIndex(Zrodlo.Poziom == QLatin1String("dokument") ? 1 : 0);
    PokazMiejsceZrodla();
    PokazUwagePrzegladu();
    Wczytywanie = false;
}

// Three cases: no repository (id below 1), a repository whose name is empty, and a named one. With
// id 7 and no name the field reads "(miejsce nr 7)".
void TFormZrodlo::PokazMiejsceZrodla()
{
    if (Zrodlo.MiejsceId < 1)
        EdtMiejsce->setText(rsNieWskazano);
    else if (Zrodlo.MiejsceNazwa.isEmpty())
        EdtMiejsce->setText(Formatuj(rsMiejsceNr, {Zrodlo.MiejsceId}));
    else
        EdtMiejsce->setText(Zrodlo.MiejsceNazwa);
    BtnMiejsceUsun->setEnabled(Zrodlo.MiejsceId > 0);
}

// A blank review note hides both the label and the tick box. The box is unticked each time, so one
// tick counts for one save only. The move button is set here too, since only a stored source can
// be moved: a new one gets it after BtnSkanyClick has saved it.
void TFormZrodlo::PokazUwagePrzegladu()
{
    const QString uwaga = Zrodlo.UwagaPrzegladu.trimmed();
    LblPrzeglad->setVisible(!uwaga.isEmpty());
    ChkPrzejrzane->setVisible(!uwaga.isEmpty());
    LblPrzeglad->setText(Formatuj(rsDoPrzejrzenia, {uwaga}));
    ChkPrzejrzane->setChecked(false);
    BtnPrzenies->setEnabled(Zrodlo.Id > 0);
}

// A type picked by the user brings its default level, also over a level chosen by hand before; the
// level can still be changed afterwards.
void TFormZrodlo::CbRodzajChange()
{
    if (Wczytywanie || CbRodzaj->currentIndex() < 0)
        return;
    CbPoziom->setCurrentIndex(
        DomyslnyPoziomZrodla(RodzajeZrodel.value(CbRodzaj->currentIndex())) == QLatin1String("dokument") ? 1 : 0);
}

void TFormZrodlo::BtnMiejsceClick()
{
    Bezpiecznie(this, [&] {
        const auto& wybierz = OknaZrodel().WybierzMiejsce;
        if (!wybierz)
            return;
        // An id of 0 or less means nothing was chosen, and the old repository stays.
        const qint64 id = wybierz(Db, Zrodlo.MiejsceId, this);
        if (id <= 0)
            return;
        // The name is read before Zrodlo is touched, so a failed read leaves the old id and name
        // together. The database learns of the choice only at the next save.
        const TMiejsceInfo m = WczytajMiejscePoszukiwan(Db, id);
        Zrodlo.MiejsceId = id;
        Zrodlo.MiejsceNazwa = m.Nazwa;
        PokazMiejsceZrodla();
    });
}

void TFormZrodlo::BtnMiejsceUsunClick()
{
    Zrodlo.MiejsceId = 0;
    Zrodlo.MiejsceNazwa.clear();
    PokazMiejsceZrodla();
}

TZrodloInfo TFormZrodlo::OdczytajZrodlo()
{
    // Starting from a copy carries over what no control holds as editable text: the id, the
    // repository and the review note.
    TZrodloInfo z = Zrodlo;
    z.Tytul = EdtTytul->text().trimmed();
    z.Autor = EdtAutor->text().trimmed();
    z.Sygnatura = EdtSygnatura->text().trimmed();
    z.Publikacja = EdtPublikacja->text().trimmed();
    z.Www = EdtWww->text().trimmed();
    z.Notatka = MemNotatka->toPlainText().trimmed();
    // The title is already trimmed, so one of spaces only counts as missing. The focus is moved
    // before the throw, which puts the user in the right field after the message.
    if (z.Tytul.isEmpty()) {
        EdtTytul->setFocus();
        throw EKroSources(rsBezTytulu);
    }
    const int r = CbRodzaj->currentIndex();
    z.Rodzaj = r >= 0 && r < RodzajeZrodel.size() ? RodzajeZrodel.at(r) : QStringLiteral("ksiega metrykalna");
    z.Poziom = CbPoziom->currentIndex() == 1 ? QStringLiteral("dokument") : QStringLiteral("zbior");
    // isVisibleTo asks whether the box itself is hidden, without needing the window to be on
    // screen. A tick on a box hidden for lack of a note is ignored.
    if (ChkPrzejrzane->isVisibleTo(this) && ChkPrzejrzane->isChecked())
        z.UwagaPrzegladu.clear();
    return z;
}

// The controls are read before the block is opened, so a missing title stops the save before
// anything is written.
qint64 TFormZrodlo::ZapiszZrodloZOkna()
{
    const TZrodloInfo z = OdczytajZrodlo();
    qint64 id = 0;
    WBloku(Db, [&] { id = ZapiszZrodlo(Db, z); });
    return id;
}

void TFormZrodlo::BtnZapiszClick()
{
    Bezpiecznie(
        this,
        [&] {
            // accept comes after the save inside the same lambda: if saving throws, the window
            // stays open with the typed text.
            Zrodlo.Id = ZapiszZrodloZOkna();
            accept();
        },
        rsZrodlo);
}

// The scans window reads its source from the database by id, so the record is saved first; a new
// source gets its id here. That save stands even if the editor is cancelled afterwards.
void TFormZrodlo::BtnSkanyClick()
{
    Bezpiecznie(
        this,
        [&] {
            const qint64 id = ZapiszZrodloZOkna();
            // What is typed stays in the controls; the record takes the stored counts.
            Zrodlo = CzytajZrodlo(Db, id);
            PokazUwagePrzegladu();
            setWindowTitle(rsEdycja);
            // Citation id 0 opens the scans without the column and button for proving a fact.
            PokazSkanyZrodla(Db, id, 0, QString(), this);
        },
        rsZrodlo);
}

// Moves the citations and files of this source to a chosen book. PrzeniesZrodlo works from the two
// ids alone, so text typed in the controls is not saved on this path, and the question shows the
// title held in Zrodlo.
void TFormZrodlo::BtnPrzeniesClick()
{
    Bezpiecznie(
        this,
        [&] {
            if (Zrodlo.Id <= 0)
                return;
            Informacja(this, rsPrzeniesTytul, Linie(rsPrzeniesInfo));
            const qint64 ksiega = WybierzZrodlo(Db, 0, this);
            // Cancelling the choice, or picking this very source, ends without a change.
            if (ksiega <= 0 || ksiega == Zrodlo.Id)
                return;
            const TZrodloInfo k = CzytajZrodlo(Db, ksiega);
            if (!PytanieTakNie(this, rsPrzeniesTytul,
                    Linie(Formatuj(rsPrzeniesPytanie, {Zrodlo.Tytul, k.Tytul, Zrodlo.Cytowan}))))
                return;
            int n = 0;
            WBloku(Db, [&] { n = PrzeniesZrodlo(Db, Zrodlo.Id, ksiega); });
            Informacja(this, rsPrzeniesTytul, Formatuj(rsPrzeniesione, {n}));
            // The act's own record is gone after the move, so the window gives back the book's id;
            // EdytujZrodlo returns it to its caller.
            Zrodlo.Id = ksiega;
            accept();
        },
        rsPrzeniesTytul);
}

// Id 0 asks CzytajZrodlo for the starting record of a new source. BtnZapiszClick puts the stored
// id into Zrodlo before accept, which is why it can be read after exec.
qint64 NoweZrodlo(TKroDb& db, QWidget* wlasciciel)
{
    TFormZrodlo okno(db, wlasciciel);
    okno.Zrodlo = CzytajZrodlo(db, 0);
    okno.setWindowTitle(rsNowe);
    okno.Wczytaj();
    return okno.exec() == QDialog::Accepted ? okno.Zrodlo.Id : 0;
}

qint64 EdytujZrodlo(TKroDb& db, qint64 id, QWidget* wlasciciel)
{
    TZrodloInfo z = CzytajZrodlo(db, id);
    // A source deleted in the meantime comes back without an id; the user is told and no window is
    // built.
    if (z.Id <= 0) {
        Informacja(wlasciciel, rsZrodlo, rsBrak);
        return 0;
    }
    TFormZrodlo okno(db, wlasciciel);
    okno.Zrodlo = z;
    okno.setWindowTitle(rsEdycja);
    okno.Wczytaj();
    return okno.exec() == QDialog::Accepted ? okno.Zrodlo.Id : 0;
}
