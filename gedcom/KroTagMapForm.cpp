/*
 * Lets the user decide what an import does with one GEDCOM tag in one context, and stores that
 * decision. MapujZnacznik runs the dialog modally. The constructor shows the tag, its description
 * and a sample, and loads a mapping that already exists. Each change of decision rebuilds the list
 * of targets and the hint. Saving reads the controls back through Decyzja and Cel, writes the
 * mapping through ZapiszMapowanie, and closes the dialog only once the write has succeeded.
 */
#include "gedcom/KroTagMapForm.h"

#include "app/KroNapisy.h"
#include "app/KroOkna.h"
#include "core/KroQuery.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const TNapis rsMapowanieZnacznika("krotagmapform.rsmapowanieznacznika", "Mapowanie znacznika");
// The values are passed to Formatuj as tag, then context, so the two placeholders have to stay in
// that order.
const TNapis rsWKontekscie("krotagmapform.rswkontekscie", "%s   (w kontekście %s)");
const TNapis rsNieznany("krotagmapform.rsnieznany",
    "znacznik nieznany temu programowi - o jego znaczeniu wie tylko program, który zapisał plik");
const TNapis rsOpis("krotagmapform.rsopis", "%s: %s");
const TNapis rsWPliku("krotagmapform.rswpliku", "W pliku:");
const TNapis rsBezWartosci(
    "krotagmapform.rsbezwartosci", "(znacznik bez własnej wartości - treść niosą jego znaczniki podrzędne)");
const TNapis rsCoZrobic("krotagmapform.rscozrobic", "Co z tym zrobić:");
const TNapis rsCel("krotagmapform.rscel", "Cel:");
const TNapis rsEtykieta("krotagmapform.rsetykieta", "Etykieta:");
const TNapis rsOgolna("krotagmapform.rsogolna", "Stosuj wszędzie, nie tylko w tym kontekście");
const TNapis rsMaDecyzje("krotagmapform.rsmadecyzje", "Ten znacznik ma już decyzję - zapis ją nadpisze.");
const TNapis rsZapisz("krotagmapform.rszapisz", "Zapisz");
const TNapis rsAnuluj("krotagmapform.rsanuluj", "Anuluj");
const TNapis rsPodpPomin(
    "krotagmapform.rspodppomin", "Znacznik zniknie przy imporcie - ale świadomie, i nie będzie już wracał w raporcie.");
const TNapis rsPodpZdarzenie("krotagmapform.rspodpzdarzenie",
    "Powstanie osobne zdarzenie osoby. Wybierz jego rodzaj z listy - to te same rodzaje, które widzisz na "
    "zakładkach karty osoby.");
const TNapis rsPodpAtrybut("krotagmapform.rspodpatrybut",
    "Wartość wejdzie jako pole opisowe osoby. Wybierz pole z listy albo wpisz własną nazwę - pole własne wchodzi "
    "bez pytania.");
const TNapis rsPodpNotatka("krotagmapform.rspodpnotatka",
    "Treść zostanie dopisana do notatki - nic nie zginie, ale nie da się po tym szukać jak po polu.");
const TNapis rsPodpNazwisko("krotagmapform.rspodpnazwisko",
    "Wartość wejdzie jako dodatkowa forma nazwiska osoby. Etykieta opisze, skąd ta forma pochodzi.");
const TNapis rsRodzajNieznany("krotagmapform.rsrodzajnieznany",
    "Rodzaj „%s\" nie jest znany programowi. Takie zdarzenie pokaże się w zakładce Ogólne pod surowym kodem i nie "
    "wyjdzie do GEDCOM-a pod polską nazwą.\r\n\r\nZapisać mimo to?");

// Joins code and label in the target list, and Cel cuts at the same text to get the code back.
// Both sides must use this constant, and a code or key containing it would come back shortened.
const QString kSeparator = QStringLiteral(" - ");

// The comparison is exact, so a code that differs from a known one only in letter case counts as
// unknown and leads to the question in BtnZapiszClick.
bool ZnanyRodzajZdarzenia(const QString& kod)
{
    for (const TRodzajZdarzenia& r : RodzajeZdarzen())
        if (r.Kod == kod)
            return true;
    return false;
}

} // namespace

// Builds the controls first, then fills them, and connects the signals last. The widgets have the
// dialog as parent, so Qt deletes them with it.
TFormMapowanieTagu::TFormMapowanieTagu(TKroDb& db, const QString& tag, const QString& kontekst, const TOpisTagu& opis,
    const QString& probka, QWidget* wlasciciel)
    : QDialog(wlasciciel)
    , Db(db)
    , Tag(tag)
    , Kontekst(kontekst)
{
    setWindowTitle(rsMapowanieZnacznika);
    LblTag = new QLabel(this);
    QFont duza = LblTag->font();
    duza.setBold(true);
    duza.setPointSizeF(duza.pointSizeF() * 1.25);
    LblTag->setFont(duza);
    LblOpis = new QLabel(this);
    LblOpis->setWordWrap(true);
    LblProbkaTytul = Szary(new QLabel(rsWPliku, this));
    MemProbka = new QPlainTextEdit(this);
    MemProbka->setReadOnly(true);
    MemProbka->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    LblProbkaTytul->setBuddy(MemProbka);
    LblDecyzja = new QLabel(rsCoZrobic, this);
    CbDecyzja = new QComboBox(this);
    LblDecyzja->setBuddy(CbDecyzja);
    LblPodpowiedz = Szary(new QLabel(this));
    LblPodpowiedz->setWordWrap(true);
    // Reserves two lines, so that the controls below move less when a shorter or longer hint
    // replaces the current one.
    LblPodpowiedz->setMinimumHeight(LblPodpowiedz->fontMetrics().lineSpacing() * 2);
    LblPodpowiedz->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    LblCel = new QLabel(rsCel, this);
    EdtCel = new QComboBox(this);
    EdtCel->setEditable(true);
    // Text typed by hand stays in the edit field only; with the default policy, pressing Enter
    // would add it to the list as an item.
    EdtCel->setInsertPolicy(QComboBox::NoInsert);
    LblCel->setBuddy(EdtCel);
    LblEtykieta = new QLabel(rsEtykieta, this);
    EdtEtykieta = new QLineEdit(this);
    LblEtykieta->setBuddy(EdtEtykieta);
    ChkOgolna = new QCheckBox(rsOgolna, this);
    LblUwaga = Szary(new QLabel(this));
    LblUwaga->setWordWrap(true);
    BtnZapisz = new QPushButton(rsZapisz, this);
    BtnAnuluj = new QPushButton(rsAnuluj, this);
    BtnZapisz->setDefault(true);
    // Buttons in a dialog are auto-default unless told otherwise, so focus on this one would take
    // the default role away from BtnZapisz.
    BtnAnuluj->setAutoDefault(false);

    auto* pola = new QGridLayout;
    pola->addWidget(LblDecyzja, 0, 0);
    pola->addWidget(CbDecyzja, 0, 1);
    pola->addWidget(LblPodpowiedz, 1, 1);
    pola->addWidget(LblCel, 2, 0);
    pola->addWidget(EdtCel, 2, 1);
    pola->addWidget(LblEtykieta, 3, 0);
    pola->addWidget(EdtEtykieta, 3, 1);
    pola->addWidget(ChkOgolna, 4, 1);
    pola->setColumnStretch(1, 1);
    auto* przyciski = new QHBoxLayout;
    przyciski->addStretch();
    przyciski->addWidget(BtnZapisz);
    przyciski->addWidget(BtnAnuluj);
    auto* uklad = new QVBoxLayout(this);
    uklad->addWidget(LblTag);
    uklad->addWidget(LblOpis);
    uklad->addWidget(LblProbkaTytul);
    uklad->addWidget(MemProbka, 1);
    uklad->addLayout(pola);
    uklad->addWidget(LblUwaga);
    uklad->addLayout(przyciski);
    resize(600, 420);
    setMinimumSize(600, 420);

    // Opening.
    for (int d = dtPomin; d <= dtNazwisko; ++d)
        CbDecyzja->addItem(EtykietaDecyzji(d));
    CbDecyzja->setCurrentIndex(dtPomin);
    // The context "*" stands for every context, so the tag is then shown alone.
    LblTag->setText(kontekst == QLatin1String("*") ? tag : Formatuj(rsWKontekscie, {tag, kontekst}));
    QString znaczenie = opis.Znaczenie.isEmpty() ? rsNieznany.Tekst() : opis.Znaczenie;
    if (!opis.Programy.isEmpty())
        znaczenie += QStringLiteral("   [") + opis.Programy + QLatin1Char(']');
    LblOpis->setText(Formatuj(rsOpis, {EtykietaRodowodu(opis.Rodowod), znaczenie}));
    // A sample of nothing but white space is replaced by an explanation, while any other sample is
    // shown untrimmed.
    MemProbka->setPlainText(probka.trimmed().isEmpty() ? rsBezWartosci.Tekst() : probka);
    // Has no value until MapowanieZnacznika returns true, so it may be read only inside the branch
    // below.
    TDecyzjaTagu decyzja;
    QString cel, etykieta;
    if (MapowanieZnacznika(db, tag, kontekst, decyzja, cel, etykieta)) {
        CbDecyzja->setCurrentIndex(decyzja);
        EdtCel->setEditText(cel);
        EdtEtykieta->setText(etykieta);
        LblUwaga->setText(rsMaDecyzje);
    }
    // The box starts unticked even when a mapping was found, so widening the rule to all contexts
    // takes a deliberate tick on each opening.
    ChkOgolna->setChecked(false);
    // Called by hand because no signal is connected yet. It fills the target list for the starting
    // decision and keeps the target text loaded above.
    CbDecyzjaChange();

    connect(CbDecyzja, &QComboBox::currentIndexChanged, this, &TFormMapowanieTagu::CbDecyzjaChange);
    connect(BtnZapisz, &QPushButton::clicked, this, &TFormMapowanieTagu::BtnZapiszClick);
    connect(BtnAnuluj, &QPushButton::clicked, this, &QDialog::reject);
}

// An index outside the enum, such as -1 for no selection, falls back to dtPomin.
TDecyzjaTagu TFormMapowanieTagu::Decyzja() const
{
    const int i = CbDecyzja->currentIndex();
    return i >= dtPomin && i <= dtNazwisko ? TDecyzjaTagu(i) : dtPomin;
}

// Reduces a list entry to its code: "ABC - label" has the separator at position 3 and gives "ABC".
// Text without the separator is returned whole, only trimmed.
QString TFormMapowanieTagu::Cel() const
{
    QString cel = EdtCel->currentText().trimmed();
    const int separator = int(cel.indexOf(kSeparator));
    if (separator >= 0)
        cel = cel.left(separator).trimmed();
    return cel;
}

void TFormMapowanieTagu::CbDecyzjaChange()
{
    Bezpiecznie(
        this,
        [&] {
            const TDecyzjaTagu d = Decyzja();
            // Taken before clear(), which empties the edit field too. This is how a typed or
            // loaded target survives the rebuilding of the list.
            const QString tekst = EdtCel->currentText();
            {
                const QSignalBlocker blokada(EdtCel);
                EdtCel->clear();
                if (d == dtZdarzenie)
                    for (const TRodzajZdarzenia& r : RodzajeZdarzen())
                        EdtCel->addItem(r.Kod + kSeparator + EtykietaZdarzenia(r.Kod));
                else if (d == dtAtrybut)
                    for (const TPoleOpisowe& p : PolaOpisowe())
                        EdtCel->addItem(p.Klucz + kSeparator + EtykietaPola(p.Klucz));
                // Qt selects the first item added to an empty combo box. Dropping that selection
                // keeps the first entry from looking like the user's choice when there was no
                // text.
                EdtCel->setCurrentIndex(-1);
                EdtCel->setEditText(tekst);
            }
            switch (d) {
            case dtZdarzenie:
                LblPodpowiedz->setText(rsPodpZdarzenie);
                break;
            case dtAtrybut:
                LblPodpowiedz->setText(rsPodpAtrybut);
                break;
            case dtNotatka:
                LblPodpowiedz->setText(rsPodpNotatka);
                break;
            case dtNazwisko:
                LblPodpowiedz->setText(rsPodpNazwisko);
                break;
            default:
                LblPodpowiedz->setText(rsPodpPomin);
                break;
            }
            // Only an event or an attribute has a target. Switching between these two keeps the
            // text, but passing through any other decision clears it, so no stale target is saved
            // with a note or a name.
            const bool zCelem = d == dtZdarzenie || d == dtAtrybut;
            LblCel->setEnabled(zCelem);
            EdtCel->setEnabled(zCelem);
            if (!zCelem)
                EdtCel->setEditText(QString());
        },
        windowTitle());
}

void TFormMapowanieTagu::BtnZapiszClick()
{
    Bezpiecznie(
        this,
        [&] {
            const bool ogolna = ChkOgolna->isChecked();
            const QString kontekst = ogolna ? QStringLiteral("*") : Kontekst;
            const TDecyzjaTagu d = Decyzja();
            const QString cel = Cel();
            // Only a non-empty, unknown event code needs confirmation; attribute names of the
            // user's own pass without a question. Any answer but Yes returns before anything is
            // written and leaves the dialog open.
            if (d == dtZdarzenie && !cel.isEmpty() && !ZnanyRodzajZdarzenia(cel)
                && Pytanie(this, rsMapowanieZnacznika, Formatuj(rsRodzajNieznany, {cel}),
                       QMessageBox::Yes | QMessageBox::No)
                    != QMessageBox::Yes) {
                if (EdtCel->isEnabled())
                    EdtCel->setFocus();
                return;
            }
            // A refusal from ZapiszMapowanie is shown and the dialog stays open with its contents,
            // so the user can correct them. Other exceptions leave this block and reach
            // Bezpiecznie.
            try {
                ZapiszMapowanie(Db, Tag, kontekst, d, cel, EdtEtykieta->text().trimmed());
                // After a rule for all contexts is stored, the entry for this one context is
                // removed, so that the two do not stand side by side. If the dialog was opened for
                // "*" itself, the removal would delete the rule just written, hence the test.
                if (ogolna && Kontekst.trimmed() != QLatin1String("*"))
                    UsunMapowanie(Db, Tag, Kontekst);
            } catch (const EKroGedValidate& e) {
                Informacja(this, rsMapowanieZnacznika, e.Komunikat());
                if (EdtCel->isEnabled())
                    EdtCel->setFocus();
                return;
            }
            accept();
        },
        windowTitle());
}

// Returns true only when the mapping has been written, since accept() comes after the save.
// Cancelling or closing the window gives false and leaves the stored mappings as they were.
bool MapujZnacznik(TKroDb& db, const QString& tag, const QString& kontekst, const TOpisTagu& opis,
    const QString& probka, QWidget* wlasciciel)
{
    TFormMapowanieTagu okno(db, tag, kontekst, opis, probka, wlasciciel);
    return okno.exec() == QDialog::Accepted;
}
