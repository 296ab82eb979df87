/*
 * Runs a modal dialog over one research place. Wypelnij copies the stored record into the fields,
 * and saving copies the fields into a second record, writes it and keeps it in Miejsce once the
 * write has succeeded. The two free functions wrap this: they create the dialog, fill it, run it
 * and hand back the id found in Miejsce, or 0 when it was not accepted.
 */
#include "sources/KroPlaceForm.h"

#include "app/KroKlawiaturaForm.h"
#include "app/KroNapisy.h"
#include "app/KroOkna.h"
#include "core/KroDb.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const TNapis rsMiejsceNowe("kroplaceform.rsmiejscenowe", "Miejsce poszukiwań - nowe");
const TNapis rsMiejsceEdycja("kroplaceform.rsmiejsceedycja", "Miejsce poszukiwań - edycja");
const TNapis rsPodajNazwe("kroplaceform.rspodajnazwe", "Podaj nazwę miejsca.");
const TNapis rsMiejscePoszuk("kroplaceform.rsmiejsceposzuk", "Miejsce poszukiwań");
const TNapis rsBladZapisu("kroplaceform.rsbladzapisu", "Nie udało się zapisać:\r\n%s");
const TNapis rsNazwa("kroplaceform.rsnazwa", "Nazwa:");
const TNapis rsRodzaj("kroplaceform.rsrodzaj", "Rodzaj:");
const TNapis rsAdres("kroplaceform.rsadres", "Adres:");
const TNapis rsWww("kroplaceform.rswww", "Strona:");
const TNapis rsKontakt("kroplaceform.rskontakt", "Kontakt:");
const TNapis rsNotatka("kroplaceform.rsnotatka", "Notatka:");
const TNapis rsKlawiatura("kroplaceform.rsklawiatura", "Klawiatura...");
const TNapis rsKlawiaturaPodp("kroplaceform.rsklawiaturapodp",
    "Litery innych alfabetów do wpisania myszą w pole z kursorem (Ctrl+Shift+K)");
const TNapis rsZapisz("kroplaceform.rszapisz", "Zapisz");
const TNapis rsAnuluj("kroplaceform.rsanuluj", "Anuluj");

QLineEdit* Pole(QWidget* rodzic, const char* nazwa)
{
    auto* e = new QLineEdit(rodzic);
    e->setObjectName(QString::fromLatin1(nazwa));
    return e;
}

} // namespace

TFormMiejsce::TFormMiejsce(TKroDb& db, QWidget* wlasciciel)
    : QDialog(wlasciciel)
    , Db(db)
{
    setObjectName(QStringLiteral("FormMiejsce"));
    EdtNazwa = Pole(this, "EdtNazwa");
    CbRodzaj = new QComboBox(this);
    CbRodzaj->setObjectName(QStringLiteral("CbRodzaj"));
    CbRodzaj->setEditable(false);
    EdtAdres = Pole(this, "EdtAdres");
    EdtWww = Pole(this, "EdtWww");
    EdtKontakt = Pole(this, "EdtKontakt");
    MemNotatka = new QPlainTextEdit(this);
    MemNotatka->setObjectName(QStringLiteral("MemNotatka"));
    MemNotatka->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    auto etykieta = [this](const QString& tekst, QWidget* pole) {
        auto* l = new QLabel(tekst, this);
        l->setBuddy(pole);
        return l;
    };
    LblNazwa = etykieta(rsNazwa, EdtNazwa);
    LblRodzaj = etykieta(rsRodzaj, CbRodzaj);
    LblAdres = etykieta(rsAdres, EdtAdres);
    LblWww = etykieta(rsWww, EdtWww);
    LblKontakt = etykieta(rsKontakt, EdtKontakt);
    LblNotatka = etykieta(rsNotatka, MemNotatka);
    BtnKlawiatura = Przycisk(rsKlawiatura, this, 110, 28, QStringLiteral("BtnKlawiatura"));
    // The button must not take the focus, or the field with the cursor, into which the letters are
    // to go, would lose it on the click.
    BtnKlawiatura->setFocusPolicy(Qt::NoFocus);
    BtnKlawiatura->setToolTip(rsKlawiaturaPodp);
    BtnZapisz = new QPushButton(rsZapisz, this);
    BtnZapisz->setObjectName(QStringLiteral("BtnZapisz"));
    // Enter in a single-line field presses this button; in the note it starts a new line.
    BtnZapisz->setDefault(true);
    BtnZapisz->setMinimumSize(90, 28);
    BtnAnuluj = Przycisk(rsAnuluj, this, 90, 28, QStringLiteral("BtnAnuluj"));

    auto* siatka = new QGridLayout;
    siatka->setColumnStretch(1, 1);
    int w = 0;
    // The row number rises only with the second addWidget, so a label and its field share a row.
    // After the five pairs w is 5, which becomes the row of the note and the one that stretches.
    for (auto [l, p] : {std::pair<QLabel*, QWidget*>{LblNazwa, EdtNazwa}, {LblRodzaj, CbRodzaj}, {LblAdres, EdtAdres},
             {LblWww, EdtWww}, {LblKontakt, EdtKontakt}}) {
        siatka->addWidget(l, w, 0);
        siatka->addWidget(p, w++, 1);
    }
    siatka->addWidget(LblNotatka, w, 0, Qt::AlignTop);
    siatka->addWidget(MemNotatka, w, 1);
    siatka->setRowStretch(w, 1);
    auto* dol = new QHBoxLayout;
    dol->addWidget(BtnKlawiatura);
    dol->addStretch();
    dol->addWidget(BtnZapisz);
    dol->addWidget(BtnAnuluj);
    auto* uklad = new QVBoxLayout(this);
    uklad->setContentsMargins(12, 12, 12, 12);
    uklad->addLayout(siatka, 1);
    uklad->addLayout(dol);
    setFixedSize(560, 380);

    // An item's position equals its position in KodyRodzajowMiejsc; Wypelnij and BtnZapiszClick
    // translate between index and code on that basis.
    for (const QString& kod : KroPlans::KodyRodzajowMiejsc)
        CbRodzaj->addItem(KroPlans::EtykietaRodzajuMiejsca(kod));
    CbRodzaj->setCurrentIndex(0);

    connect(BtnKlawiatura, &QPushButton::clicked, this, &TFormMiejsce::BtnKlawiaturaClick);
    connect(BtnZapisz, &QPushButton::clicked, this, &TFormMiejsce::BtnZapiszClick);
    connect(BtnAnuluj, &QPushButton::clicked, this, &QDialog::reject);
}

// To be called before exec: the constructor leaves the title unset and the fields empty.
void TFormMiejsce::Wypelnij(qint64 id)
{
    setWindowTitle(id < 1 ? rsMiejsceNowe : rsMiejsceEdycja);
    // Ids below 1 are passed on as 0, so -5 and 0 both start a new place.
    Miejsce = WczytajMiejscePoszukiwan(Db, id < 1 ? 0 : id);
    EdtNazwa->setText(Miejsce.Nazwa);
    EdtAdres->setText(Miejsce.Adres);
    EdtWww->setText(Miejsce.Www);
    EdtKontakt->setText(Miejsce.Kontakt);
    MemNotatka->setPlainText(Miejsce.Notatka);
    // indexOf gives -1 for a code not in the list; qMax turns that into 0, so the first kind is
    // shown instead of an empty box.
    CbRodzaj->setCurrentIndex(qMax(0, int(KroPlans::KodyRodzajowMiejsc.indexOf(Miejsce.Rodzaj))));
}

void TFormMiejsce::BtnKlawiaturaClick()
{
    Bezpiecznie(this, [&] { PokazKlawiature(this); }, rsMiejscePoszuk);
}

// Checks the name, saves, and closes the dialog on success. A name of spaces alone counts as
// missing, and after a missing name or a failed write the dialog stays open with the user's text
// untouched.
void TFormMiejsce::BtnZapiszClick()
{
    if (EdtNazwa->text().trimmed().isEmpty()) {
        Informacja(this, rsMiejscePoszuk, rsPodajNazwe);
        EdtNazwa->setFocus();
        return;
    }
    // Starting from a copy carries over the id and the members that have no field here, and leaves
    // Miejsce as it was if the write fails.
    TMiejsceInfo m = Miejsce;
    m.Nazwa = EdtNazwa->text().trimmed();
    m.Adres = EdtAdres->text().trimmed();
    m.Www = EdtWww->text().trimmed();
    m.Kontakt = EdtKontakt->text().trimmed();
    m.Notatka = MemNotatka->toPlainText().trimmed();
    const int i = CbRodzaj->currentIndex();
    // The index is -1 when nothing is selected, and at() must not be called outside the list,
    // hence the range test with a fallback code.
    m.Rodzaj = i >= 0 && i < KroPlans::KodyRodzajowMiejsc.size() ? KroPlans::KodyRodzajowMiejsc.at(i)
                                                                   : QStringLiteral("archiwum");
    QString blad;
    try {
        m.Id = ZapiszMiejscePoszukiwan(Db, m);
    } catch (...) {
        // The error text is fetched inside the handler, while the exception is still current; the
        // message box opens after the handler has ended.
        blad = TekstBiezacegoBledu();
    }
    if (!blad.isEmpty()) {
        Blad(this, rsMiejscePoszuk, Formatuj(rsBladZapisu, {blad}));
        return;
    }
    // From here Miejsce holds the id returned by the save, which is what EdytujMiejscePoszukiwan
    // passes to its caller.
    Miejsce = m;
    accept();
}

qint64 EdytujMiejscePoszukiwan(TKroDb& db, qint64 id, QWidget* wlasciciel)
{
    TFormMiejsce okno(db, wlasciciel);
    okno.Wypelnij(id);
    // The dialog lives on the stack, so the id is read out before it is destroyed.
    return okno.exec() == QDialog::Accepted ? okno.Miejsce.Id : 0;
}

qint64 NoweMiejscePoszukiwan(TKroDb& db, QWidget* wlasciciel)
{
    // Id 0 makes Wypelnij open the dialog as a new place.
    return EdytujMiejscePoszukiwan(db, 0, wlasciciel);
}
