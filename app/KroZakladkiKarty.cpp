// The card's biography and plans tabs: the stored biography of the person
// shown, edited in two memos, saved, generated, copied and written as a PDF;
// the person's research plans, added, edited, deleted and ticked off.
#include "analysis/KroPlanForm.h"
#include "app/KroMainForm.h"
#include "app/KroNapisy.h"
#include "app/KroOkna.h"
#include "app/KroProgram.h"
#include "core/KroPlans.h"
#include "core/KroQuery.h"
#include "core/KroUnions.h"
#include "persons/KroBio.h"

#include <QClipboard>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>

namespace {

const TNapis rsTabBiografiaZm("kromainform.rstabbiografiazm", "Biografia *");
const TNapis rsBioNiezapisana("kromainform.rsbioniezapisana", "Zmiany niezapisane");
const TNapis rsBioZapisana("kromainform.rsbiozapisana", "Zapisana");
const TNapis rsBioBezSkrotu("kromainform.rsbiobezskrotu", "Brak wersji skróconej - rocznice jej nie pokażą");
const TNapis rsBioZapisacTeraz("kromainform.rsbiozapisacteraz",
    "Biografia osoby %s została zmieniona i nie jest zapisana.\r\nZapisać teraz?");
const TNapis rsWybierzOsobe("kromainform.rswybierzosobe", "Najpierw wybierz osobę.");
const TNapis rsBioZastapic("kromainform.rsbiozastapic",
    "Zastąpić obecny tekst wersją złożoną z danych z bazy?\r\nTego, co tu stoi, nie da się odzyskać.");
const TNapis rsBioPusta("kromainform.rsbiopusta",
    "Nie ma czego zapisać - biografia jest pusta. Napisz ją albo naciśnij „Generuj z danych”.");
const TNapis rsBioPdfTytul("kromainform.rsbiopdftytul", "Zapis biografii do pliku PDF");
const TNapis rsFiltrPdf("kromainform.rsfiltrpdf", "Dokument PDF (*.pdf)|*.pdf|Wszystkie pliki (*.*)|*.*");
const TNapis rsBioPdfNaglowek("kromainform.rsbiopdfnaglowek", "Biografia - Kronikarium");
const TNapis rsPdfBlad("kromainform.rspdfblad", "Nie udało się zapisać pliku PDF:%s%s");
const TNapis rsZapisanoPlik("kromainform.rszapisanoplik", "Zapisano plik:%s%s");
const TNapis rsPlikIstnieje("kromainform.rsplikistnieje", "Plik %s już istnieje.\r\nZastąpić go?");
const TNapis rsTabPlanyIle("kromainform.rstabplanyile", "Plany (%d)");
const TNapis rsPlanZalatwiony("kromainform.rsplanzalatwiony", "załatwione");
const TNapis rsPlanDoZrobienia("kromainform.rsplandozrobienia", "do zrobienia");
const TNapis rsPlanyPoszukiwan("kromainform.rsplanyposzukiwan", "Plany poszukiwań");
const TNapis rsUsunacPlan("kromainform.rsusunacplan", "Usunąć plan „%s”?");

const QString kLinia = QStringLiteral("\n");

// The texts the main window's own unit defines.
QString TekstZakladkiBiografii()
{
    return Napis(QStringLiteral("kromainform.rstabbiografia"));
}
QString TekstZakladkiPlanow()
{
    return Napis(QStringLiteral("kromainform.rstabplany"));
}
QString TekstZaznaczOsobe()
{
    return Napis(QStringLiteral("kromainform.rszaznaczosobe"));
}

// White space alone counts as empty, so a memo holding just line breaks is not taken for a
// biography.
bool PustyTekst(const QString& s)
{
    return s.trimmed().isEmpty();
}

} // namespace

// Needs the card's widgets to exist already, and is meant to run once: a second call would connect
// each signal twice and run each slot twice per click. Both memos share one slot because
// FBioZmieniona covers the pair, not each text.
void TFormGlowne::PolaczZakladkiBiografiiIPlanow()
{
    connect(MemBioPelna, &QPlainTextEdit::textChanged, this, &TFormGlowne::BioZmieniona);
    connect(MemBioSkrocona, &QPlainTextEdit::textChanged, this, &TFormGlowne::BioZmieniona);
    connect(BtnBioZapisz, &QPushButton::clicked, this, &TFormGlowne::BtnBioZapiszClick);
    connect(BtnBioGeneruj, &QPushButton::clicked, this, &TFormGlowne::BtnBioGenerujClick);
    connect(BtnBioKopiuj, &QPushButton::clicked, this, &TFormGlowne::BtnBioKopiujClick);
    connect(BtnBioPdf, &QPushButton::clicked, this, &TFormGlowne::BtnBioPdfClick);
    connect(BtnPlanDodaj, &QPushButton::clicked, this, &TFormGlowne::BtnPlanDodajClick);
    connect(BtnPlanEdytuj, &QPushButton::clicked, this, &TFormGlowne::BtnPlanEdytujClick);
    // The slot takes no item: it works from the selection, which the double click has already set,
    // so the button and the double click share one path.
    connect(LvPlanyOsoby, &QTreeWidget::itemDoubleClicked, this, &TFormGlowne::BtnPlanEdytujClick);
    connect(BtnPlanUsun, &QPushButton::clicked, this, &TFormGlowne::BtnPlanUsunClick);
    connect(BtnPlanGotowe, &QPushButton::clicked, this, &TFormGlowne::BtnPlanGotoweClick);
    for (QPushButton* b : {BtnBioGeneruj, BtnBioZapisz, BtnBioKopiuj, BtnBioPdf, BtnPlanDodaj, BtnPlanEdytuj,
             BtnPlanUsun, BtnPlanGotowe})
        b->setEnabled(true);
    LvPlanyOsoby->setSelectionBehavior(QAbstractItemView::SelectRows);
    // WybranyPlanId takes the first selected row, so the plan actions rely on there being at most
    // one.
    LvPlanyOsoby->setSelectionMode(QAbstractItemView::SingleSelection);
}

// --- Biography ---

void TFormGlowne::ZachowajBiografie()
{
    // A save that fails is shown; the card is cleared all the same.
    if (FBioZmieniona && FBioOsobaId > 0 && Db.Otwarta())
        Bezpiecznie(this, [&] { ZapytajOZapisBiografii(); });
    // Lowered whatever the answer or the outcome of the save, so that the text of the card being
    // cleared is not offered for saving again.
    FBioZmieniona = false;
}

// Moves the biography tab to a person. The question about unsaved changes comes first, while the
// memos and FBioOsobaId still belong to the previous person; asked later, the old text would
// already be overwritten. For the same id no question is asked and the memos are loaded afresh.
void TFormGlowne::WypelnijBiografie(qint64 id)
{
    if (id != FBioOsobaId)
        ZapytajOZapisBiografii();
    // Read before the memos are touched: if reading throws, they keep their text and FBioOsobaId
    // still names its owner.
    const TBiografia bio = WczytajBiografieOsoby(Db, id);
    {
        // Without the blockers, each setPlainText would run BioZmieniona and treat loaded text as
        // the user's typing, while FBioOsobaId still names the previous person.
        const QSignalBlocker c1(MemBioPelna), c2(MemBioSkrocona);
        MemBioPelna->setPlainText(bio.TekstPelny);
        MemBioSkrocona->setPlainText(bio.TekstKrotki);
    }
    FBioOsobaId = id;
    FBioZmieniona = false;
    PokazStanBiografii();
}

void TFormGlowne::BioZmieniona()
{
    // Text typed while no person is loaded has nobody to be saved for, so it is not marked as
    // changed.
    if (FBioOsobaId <= 0)
        return;
    FBioZmieniona = true;
    PokazStanBiografii();
}

// Shows FBioZmieniona on the tab caption and the state label, so it has to be called after each
// change of the mark. An unsaved change outranks the other states.
void TFormGlowne::PokazStanBiografii()
{
    const int zakladka = PcKarta->indexOf(TabBiografia);
    if (FBioZmieniona) {
        PcKarta->setTabText(zakladka, rsTabBiografiaZm);
        LblBioStan->setText(rsBioNiezapisana);
        return;
    }
    PcKarta->setTabText(zakladka, TekstZakladkiBiografii());
    const bool skrot = !PustyTekst(MemBioSkrocona->toPlainText());
    // With a short version the state is "saved", even if the full text is blank; with just the
    // full text the label says the short version is missing; with neither it is blank.
    if (!PustyTekst(MemBioPelna->toPlainText()) || skrot)
        LblBioStan->setText(skrot ? rsBioZapisana : rsBioBezSkrotu);
    else
        LblBioStan->setText(QStringLiteral(" "));
}

// Asks whether to save pending changes, and returns true at once when there are none. The result
// is true for Yes and No alike; a save that fails leaves as an exception, not as false.
bool TFormGlowne::ZaproponujZapisBiografii()
{
    if (!FBioZmieniona || FBioOsobaId <= 0)
        return true;
    QString kto;
    try {
        kto = EtykietaOsoby(Db, FBioOsobaId);
    } catch (...) {
        // A failing name lookup must not suppress the question, so the name already shown on the
        // card stands in.
        kto = LblOsoba->text();
    }
    const bool zapisz = PytanieTakNie(this, rsProgram, Formatuj(rsBioZapisacTeraz, {kto}));
    FBioZmieniona = false;
    if (zapisz) {
        // A save that fails keeps the mark, so that the text is still
        // seen as unsaved.
        FBioZmieniona = true;
        // ZapiszBiografie lowers the mark itself, but only after the write; if it throws or finds
        // the database closed, the mark raised above stays.
        ZapiszBiografie();
    }
    PokazStanBiografii();
    return true;
}

// Writes both texts together under FBioOsobaId, the person the memos were filled for. The mark is
// lowered after the write, so an exception leaves the text marked as unsaved and goes on to the
// caller.
void TFormGlowne::ZapiszBiografie()
{
    if (!Db.Otwarta() || FBioOsobaId <= 0)
        return;
    ZapiszBiografieOsoby(Db, FBioOsobaId, MemBioPelna->toPlainText(), MemBioSkrocona->toPlainText());
    FBioZmieniona = false;
    PokazStanBiografii();
}

void TFormGlowne::BtnBioZapiszClick()
{
    Bezpiecznie(this, [&] {
        if (FBioOsobaId > 0)
            ZapiszBiografie();
        else
            Informacja(this, rsProgram, rsWybierzOsobe);
    });
}

// Puts texts composed from the database into the memos but does not store them: the user can still
// edit them and has to save. Replacing is confirmed when either memo holds text, since the memos'
// content is lost.
void TFormGlowne::BtnBioGenerujClick()
{
    Bezpiecznie(this, [&] {
        if (FOsobaId <= 0 || !Db.Otwarta()) {
            Informacja(this, rsProgram, rsWybierzOsobe);
            return;
        }
        if ((!PustyTekst(MemBioPelna->toPlainText()) || !PustyTekst(MemBioSkrocona->toPlainText()))
            && !PytanieTakNie(this, rsProgram, rsBioZastapic))
            return;
        // Both texts are built in locals first, so a failure in the second leaves both memos as
        // they were.
        QString pelny, krotki;
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        try {
            pelny = BiografiaPelna(Db, FOsobaId);
            krotki = BiografiaKrotka(Db, FOsobaId);
        } catch (...) {
            // Override cursors are stacked, so each set needs its own restore; without this one
            // the wait cursor would remain after an error.
            QGuiApplication::restoreOverrideCursor();
            throw;
        }
        QGuiApplication::restoreOverrideCursor();
        {
            const QSignalBlocker c1(MemBioPelna), c2(MemBioSkrocona);
            MemBioPelna->setPlainText(pelny);
            MemBioSkrocona->setPlainText(krotki);
        }
        // The blocked signals kept BioZmieniona from running, so the mark is raised by hand;
        // without it the new text would count as saved.
        FBioZmieniona = true;
        PokazStanBiografii();
    });
}

void TFormGlowne::BtnBioKopiujClick()
{
    Bezpiecznie(this, [&] {
        const QString pelny = MemBioPelna->toPlainText();
        const QString krotki = MemBioSkrocona->toPlainText();
        // With both memos blank the clipboard keeps what it holds.
        if (PustyTekst(pelny) && PustyTekst(krotki))
            return;
        // An empty warning means there is nothing to confirm; otherwise nothing is copied unless
        // the user answers Yes.
        const QString ostrzezenie = OstrzezenieRodo(Db, FOsobaId, 0);
        if (!ostrzezenie.isEmpty()
            && !PytanieTakNie(this, rsProgram, ostrzezenie, QMessageBox::Warning, QMessageBox::No))
            return;
        // The full text is preferred and the short one is used only when the full one is blank;
        // the two are never joined.
        QGuiApplication::clipboard()->setText(!PustyTekst(pelny) ? pelny : krotki);
    });
}

// Writes the text now in the memos, saved or not, to a PDF. Each question comes before the file is
// touched, so backing out at any of them writes nothing.
void TFormGlowne::BtnBioPdfClick()
{
    Bezpiecznie(this, [&] {
        if (FOsobaId <= 0 || !Db.Otwarta()) {
            Informacja(this, rsProgram, rsWybierzOsobe);
            return;
        }
        QString tekst = MemBioPelna->toPlainText().trimmed();
        // The short version stands in for a blank full one, as when copying.
        if (tekst.isEmpty())
            tekst = MemBioSkrocona->toPlainText().trimmed();
        if (tekst.isEmpty()) {
            Informacja(this, rsProgram, rsBioPusta);
            return;
        }
        const QString ostrzezenie = OstrzezenieRodo(Db, FOsobaId, 0);
        if (!ostrzezenie.isEmpty()
            && !PytanieTakNie(this, rsProgram, ostrzezenie, QMessageBox::Warning, QMessageBox::No))
            return;
        const TOsobaKarta karta = KartaOsoby(Db, FOsobaId);
        QString baza = karta.Nazwa;
        // White space and characters that Windows forbids in file names become "_", one for one:
        // "A B/C" gives "A_B_C".
        for (QChar& z : baza)
            if (z.isSpace() || QStringLiteral("\"*/:<>?\\|").contains(z))
                z = u'_';
        baza = baza.trimmed();
        // A person without a name still gets a distinct file name: id 12 gives
        // "biografia_osoba_12.pdf".
        if (baza.isEmpty())
            baza = QStringLiteral("osoba_") + QString::number(FOsobaId);
        const QString folder = QDir(KatalogProgramu()).filePath(QStringLiteral("export"));
        // Creates the folder with any missing parents and does nothing when it exists. The result
        // is not checked, as this is just where the dialog opens.
        QDir().mkpath(folder);
        QFileDialog dialog(this, rsBioPdfTytul, folder, FiltrDialogu(rsFiltrPdf));
        dialog.setObjectName(QStringLiteral("SaveDialog1"));
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        // The question about a file already there is asked of the name with
        // its extension, below.
        dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
        dialog.selectFile(QStringLiteral("biografia_") + baza + QStringLiteral(".pdf"));
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return;
        QString sciezka = dialog.selectedFiles().first();
        // The extension is added, not swapped: "tekst.txt" becomes "tekst.txt.pdf", while
        // "tekst.PDF" stays as it is.
        if (QFileInfo(sciezka).suffix().toLower() != u"pdf")
            sciezka += QStringLiteral(".pdf");
        if (QFileInfo::exists(sciezka)
            && !PytanieTakNie(this, rsProgram, Formatuj(rsPlikIstnieje, {QDir::toNativeSeparators(sciezka)}),
                QMessageBox::Question, QMessageBox::No))
            return;
        // The error is kept as text instead of being shown in the catch, so that the wait cursor
        // is gone before a message box opens. An empty text means success.
        QString blad;
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        try {
            ZapiszBiografiePdf(sciezka, karta.Nazwa, rsBioPdfNaglowek, tekst);
        } catch (...) {
            blad = TekstBiezacegoBledu();
        }
        QGuiApplication::restoreOverrideCursor();
        if (!blad.isEmpty()) {
            Blad(this, rsProgram, Formatuj(rsPdfBlad, {kLinia, blad}));
            return;
        }
        Informacja(this, rsProgram, Formatuj(rsZapisanoPlik, {kLinia, QDir::toNativeSeparators(sciezka)}));
    });
}

// --- Plans ---

void TFormGlowne::WypelnijPlany(qint64 id)
{
    // The plans are read before the list is cleared, so a failed read leaves the old rows in
    // place.
    const TPlanyLista plany = PlanyOsoby(Db, id, true);
    // Painting is held back while the rows are replaced, so the list does not flicker through its
    // empty state.
    LvPlanyOsoby->setUpdatesEnabled(false);
    LvPlanyOsoby->clear();
    int otwarte = 0;
    for (const TPlanInfo& p : plany) {
        auto* w = new QTreeWidgetItem(QStringList{p.Tytul, p.Miejsce.isEmpty() ? QStringLiteral("-") : p.Miejsce,
            p.Priorytet >= 1 ? KroPlans::EtykietaWaznosci(p.Priorytet) : QString(),
            p.Zrobione ? QString(rsPlanZalatwiony) : QString(rsPlanDoZrobienia)});
        // The plan's id travels hidden in the first column; WybranyPlanId reads it back from
        // there, so column and role must match in both places.
        w->setData(0, Qt::UserRole, p.Id);
        // The tree takes ownership of the item, and the clear() of the next refill deletes it.
        LvPlanyOsoby->addTopLevelItem(w);
        if (!p.Zrobione)
            ++otwarte;
    }
    LvPlanyOsoby->setUpdatesEnabled(true);
    // Only open plans are counted: three plans with one done show 2, and when all are done the
    // caption carries no number.
    PcKarta->setTabText(
        PcKarta->indexOf(TabPlany), otwarte == 0 ? TekstZakladkiPlanow() : Formatuj(rsTabPlanyIle, {otwarte}));
}

// Returns 0 when no row is selected, which the plan actions below treat as nothing to do.
qint64 TFormGlowne::WybranyPlanId() const
{
    const QList<QTreeWidgetItem*> wybrane = LvPlanyOsoby->selectedItems();
    return wybrane.isEmpty() ? 0 : wybrane.first()->data(0, Qt::UserRole).toLongLong();
}

void TFormGlowne::BtnPlanDodajClick()
{
    Bezpiecznie(this, [&] {
        if (FOsobaId <= 0 || !Db.Otwarta()) {
            Informacja(this, rsProgram, TekstZaznaczOsobe());
            return;
        }
        // The list is read again only when a plan was really added; otherwise the rows and the
        // selection stay as they are.
        if (NowyPlan(Db, FOsobaId, this) > 0)
            WypelnijPlany(FOsobaId);
    });
}

void TFormGlowne::BtnPlanEdytujClick()
{
    Bezpiecznie(this, [&] {
        const qint64 id = WybranyPlanId();
        if (id <= 0 || FOsobaId <= 0)
            return;
        // Below 1 nothing is refilled, which also keeps the selection on the row.
        if (EdytujPlan(Db, id, this) >= 1)
            WypelnijPlany(FOsobaId);
    });
}

void TFormGlowne::BtnPlanUsunClick()
{
    Bezpiecznie(this, [&] {
        const qint64 id = WybranyPlanId();
        if (id <= 0 || FOsobaId <= 0)
            return;
        // A positive id means a row is selected, so first() has an item to return.
        const QString tytul = LvPlanyOsoby->selectedItems().first()->text(0);
        if (!PytanieTakNie(this, rsPlanyPoszukiwan, Formatuj(rsUsunacPlan, {tytul})))
            return;
        UsunPlan(Db, id);
        // Reading everything again also brings the open-plan count on the tab up to date; the
        // selection is lost with the old rows.
        WypelnijPlany(FOsobaId);
    });
}

void TFormGlowne::BtnPlanGotoweClick()
{
    Bezpiecznie(this, [&] {
        const qint64 id = WybranyPlanId();
        if (id <= 0 || FOsobaId <= 0)
            return;
        // The state is read from the database, not from the row's translated text, so the click
        // flips the stored value even if the list has grown stale.
        const TPlanInfo plan = WczytajPlan(Db, id);
        UstawPlanZrobiony(Db, id, !plan.Zrobione);
        WypelnijPlany(FOsobaId);
    });
}
