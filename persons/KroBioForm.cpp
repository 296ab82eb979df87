/*
 * Runs a modal window around two text editors and returns their contents through the reference
 * parameters of OpisBiografii. That function fills the editors, waits for the dialog and reads
 * them back only after Zapisz, while a change in either editor rebuilds the status line.
 * Generating replaces both texts with ones built from the database; copying and the PDF take the
 * text as it stands in the editors, once ZgodaNaPublikacje has agreed. The person and union ids
 * given to the constructor stay the same for the life of the window and decide whose data is read
 * and whose privacy is checked.
 */
#include "persons/KroBioForm.h"

#include "app/KroNapisy.h"
#include "app/KroOkna.h"
#include "core/KroDb.h"
#include "persons/KroBio.h"

#include <QApplication>
#include <QClipboard>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QVBoxLayout>

namespace {

const TNapis rsPelna("krobioform.rspelna", "Wersja pełna - cała opowieść, do czytania i druku:");
const TNapis rsSkrocona("krobioform.rsskrocona", "Wersja skrócona - dwa, trzy zdania pokazywane przy rocznicach:");
const TNapis rsGeneruj("krobioform.rsgeneruj", "&Generuj z danych");
const TNapis rsKopiuj("krobioform.rskopiuj", "&Kopiuj");
const TNapis rsPdf("krobioform.rspdf", "&PDF...");
const TNapis rsZapisz("krobioform.rszapisz", "&Zapisz");
const TNapis rsAnuluj("krobioform.rsanuluj", "&Anuluj");
const TNapis rsPelnaJest("krobioform.rspelnajest", "Pełna wersja napisana.");
const TNapis rsPelnaPusta("krobioform.rspelnapusta", "Pełna wersja jest pusta.");
const TNapis rsSkrotJest("krobioform.rsskrotjest", "Skrócona wersja trafi do okna rocznic.");
const TNapis rsSkrotBrak("krobioform.rsskrotbrak", "Skróconej brak - przy rocznicy nie będzie czego pokazać.");
const TNapis rsZastapic("krobioform.rszastapic",
    "Zastąpić obecny tekst wersją złożoną z danych z bazy?\r\nTego, co tu stoi, nie da się odzyskać.");
const TNapis rsPuste("krobioform.rspuste", "Nie ma czego zapisać - oba pola są puste.");
// Label and pattern are split by a bar; FiltrDialogu gets the text before QFileDialog does.
const TNapis rsFiltr("krobioform.rsfiltr", "Plik PDF|*.pdf");
const TNapis rsBladPdf("krobioform.rsbladpdf", "Nie udało się zapisać pliku PDF:\r\n%s");
const TNapis rsZapisano("krobioform.rszapisano", "Zapisano plik:\r\n%s");
const TNapis rsZapisPdf("krobioform.rszapispdf", "Zapis biografii do pliku PDF");
const TNapis rsZastapicPlik("krobioform.rszastapicplik", "Plik %s już istnieje.\r\nZastąpić go?");

// Text made of spaces and line breaks alone counts as blank, so an editor holding only a few empty
// lines neither triggers a question nor is preferred for copying.
bool Pusty(const QString& s)
{
    return s.trimmed().isEmpty();
}

} // namespace

// Each text picks its own sentence and the two are joined by two spaces. A blank full text with a
// written short one gives "Pełna wersja jest pusta.  Skrócona wersja trafi do okna rocznic."
QString StanBiografii(const QString& pelny, const QString& krotki)
{
    return (Pusty(pelny) ? rsPelnaPusta.Tekst() : rsPelnaJest.Tekst()) + QStringLiteral("  ")
        + (Pusty(krotki) ? rsSkrotBrak.Tekst() : rsSkrotJest.Tekst());
}

// The window keeps a reference to db, so the database object must outlive it. Neither id is
// checked here: with both below 1 the window still opens and the texts can be typed by hand.
TFormOpisBio::TFormOpisBio(TKroDb& db, qint64 osobaId, qint64 zwiazekId, const QString& kto, QWidget* wlasciciel)
    : QDialog(wlasciciel)
    , Db(db)
    , OsobaId(osobaId)
    , ZwiazekId(zwiazekId)
    , Kto(kto)
{
    setObjectName(QStringLiteral("FormOpisBio"));
    auto* gora = new QWidget(this);
    LblKto = new QLabel(kto, gora);
    LblKto->setObjectName(QStringLiteral("LblKto"));
    QFont gruba = LblKto->font();
    gruba.setBold(true);
    LblKto->setFont(gruba);
    LblStan = Szary(QString(), gora, QStringLiteral("LblStan"));
    auto* ug = new QVBoxLayout(gora);
    ug->setContentsMargins(12, 10, 12, 4);
    ug->addWidget(LblKto);
    ug->addWidget(LblStan);

    SplitterBio = new QSplitter(Qt::Vertical, this);
    SplitterBio->setObjectName(QStringLiteral("SplitterBio"));
    auto* gornaCzesc = new QWidget(SplitterBio);
    LblPelna = new QLabel(rsPelna, gornaCzesc);
    MemPelna = new QPlainTextEdit(gornaCzesc);
    MemPelna->setObjectName(QStringLiteral("MemPelna"));
    MemPelna->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    auto* u1 = new QVBoxLayout(gornaCzesc);
    u1->setContentsMargins(12, 0, 12, 0);
    u1->addWidget(LblPelna);
    u1->addWidget(MemPelna, 1);
    auto* dolnaCzesc = new QWidget(SplitterBio);
    LblSkrocona = new QLabel(rsSkrocona, dolnaCzesc);
    MemSkrocona = new QPlainTextEdit(dolnaCzesc);
    MemSkrocona->setObjectName(QStringLiteral("MemSkrocona"));
    MemSkrocona->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    auto* u2 = new QVBoxLayout(dolnaCzesc);
    u2->setContentsMargins(12, 0, 12, 0);
    u2->addWidget(LblSkrocona);
    u2->addWidget(MemSkrocona, 1);
    SplitterBio->addWidget(gornaCzesc);
    SplitterBio->addWidget(dolnaCzesc);
    // Only the upper pane has a stretch factor, so extra height goes to the full text and the
    // short one keeps its size.
    SplitterBio->setStretchFactor(0, 1);
    // The label's height is added to the lower share because the label sits inside that pane;
    // without it the label would eat into the 190 pixels meant for the editor.
    SplitterBio->setSizes({400, 190 + LblSkrocona->sizeHint().height()});

    auto* dol = new QWidget(this);
    BtnGeneruj = Przycisk(rsGeneruj, dol, 140, 28, QStringLiteral("BtnGeneruj"));
    BtnKopiuj = Przycisk(rsKopiuj, dol, 90, 28, QStringLiteral("BtnKopiuj"));
    BtnPdf = Przycisk(rsPdf, dol, 90, 28, QStringLiteral("BtnPdf"));
    BtnZapisz = new QPushButton(rsZapisz, dol);
    BtnZapisz->setObjectName(QStringLiteral("BtnZapisz"));
    BtnZapisz->setDefault(true);
    BtnZapisz->setMinimumSize(90, 28);
    BtnAnuluj = Przycisk(rsAnuluj, dol, 90, 28, QStringLiteral("BtnAnuluj"));
    auto* ud = new QHBoxLayout(dol);
    ud->setContentsMargins(12, 6, 12, 10);
    ud->addWidget(BtnGeneruj);
    ud->addWidget(BtnKopiuj);
    ud->addWidget(BtnPdf);
    ud->addStretch();
    ud->addWidget(BtnZapisz);
    ud->addWidget(BtnAnuluj);

    auto* uklad = new QVBoxLayout(this);
    uklad->setContentsMargins(0, 0, 0, 0);
    uklad->setSpacing(0);
    uklad->addWidget(gora);
    uklad->addWidget(SplitterBio, 1);
    uklad->addWidget(dol);
    resize(860, 640);

    // With neither a person nor a union there is no data to build a text from.
    BtnGeneruj->setEnabled(osobaId >= 1 || zwiazekId >= 1);
    connect(MemPelna, &QPlainTextEdit::textChanged, this, &TFormOpisBio::TekstZmieniony);
    connect(MemSkrocona, &QPlainTextEdit::textChanged, this, &TFormOpisBio::TekstZmieniony);
    connect(BtnGeneruj, &QPushButton::clicked, this, &TFormOpisBio::BtnGenerujClick);
    connect(BtnKopiuj, &QPushButton::clicked, this, &TFormOpisBio::BtnKopiujClick);
    connect(BtnPdf, &QPushButton::clicked, this, &TFormOpisBio::BtnPdfClick);
    // Zapisz closes the window without testing for blank texts. Clearing both must stay possible,
    // since the store functions of KroBio.h treat two empty texts as a deletion.
    connect(BtnZapisz, &QPushButton::clicked, this, &QDialog::accept);
    connect(BtnAnuluj, &QPushButton::clicked, this, &QDialog::reject);
    // No textChanged has come yet at this point, so the status line gets its first text by a
    // direct call.
    TekstZmieniony();
}

void TFormOpisBio::TekstZmieniony()
{
    LblStan->setText(StanBiografii(MemPelna->toPlainText(), MemSkrocona->toPlainText()));
}

// Both texts are built into local strings before either editor is touched. If the generator throws
// halfway, the user's own text is still in place.
void TFormOpisBio::BtnGenerujClick()
{
    Bezpiecznie(this, [&] {
        if (!Db.Otwarta())
            return;
        // The question comes only when there is something to lose; two blank editors are filled at
        // once.
        if ((!Pusty(MemPelna->toPlainText()) || !Pusty(MemSkrocona->toPlainText()))
            && !PytanieTakNie(this, rsProgram, rsZastapic))
            return;
        QString pelny, krotki;
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        try {
            // The union wins when both ids are set: person 5 with union 7 gives the texts of union
            // 7, and person 5 with union 0 those of the person.
            if (ZwiazekId < 1) {
                pelny = BiografiaPelna(Db, OsobaId);
                krotki = BiografiaKrotka(Db, OsobaId);
            } else {
                pelny = BiografiaZwiazku(Db, ZwiazekId);
                krotki = BiografiaZwiazkuKrotka(Db, ZwiazekId);
            }
        } catch (...) {
            // Override cursors form a stack in Qt, so each set needs its restore on the error path
            // too, or the wait cursor would stay on after the exception has left this block.
            QGuiApplication::restoreOverrideCursor();
            throw;
        }
        QGuiApplication::restoreOverrideCursor();
        MemPelna->setPlainText(pelny);
        MemSkrocona->setPlainText(krotki);
        TekstZmieniony();
    });
}

// True means go on. An empty warning answers yes without asking. The warning is worked out from
// the ids and not from the editors, so deleting a name from the text does not silence it.
bool TFormOpisBio::ZgodaNaPublikacje()
{
    const QString ostrzezenie = OstrzezenieRodo(Db, OsobaId, ZwiazekId);
    return ostrzezenie.isEmpty()
        || PytanieTakNie(this, rsProgram, ostrzezenie, QMessageBox::Warning, QMessageBox::No);
}

void TFormOpisBio::BtnKopiujClick()
{
    Bezpiecznie(this, [&] {
        const QString pelny = MemPelna->toPlainText();
        const QString krotki = MemSkrocona->toPlainText();
        // Two blank texts name nobody, so they skip the privacy question.
        if ((!Pusty(pelny) || !Pusty(krotki)) && !ZgodaNaPublikacje())
            return;
        // One text is copied, never both: the full one if it has content, else the short one. It
        // goes out untrimmed, unlike the text for the PDF.
        QGuiApplication::clipboard()->setText(!Pusty(pelny) ? pelny : krotki);
    });
}

// The checks run from cheap to final: is there any text, may it leave the program, where to, may
// an existing file be replaced. Nothing is written until all have passed, and a refusal at any of
// them ends quietly.
void TFormOpisBio::BtnPdfClick()
{
    Bezpiecznie(this, [&] {
        QString tekst = MemPelna->toPlainText().trimmed();
        if (tekst.isEmpty())
            tekst = MemSkrocona->toPlainText().trimmed();
        if (tekst.isEmpty()) {
            Informacja(this, rsProgram, rsPuste);
            return;
        }
        if (!ZgodaNaPublikacje())
            return;
        QFileDialog dialog(this, rsZapisPdf, QFileInfo(FPlikPdf).absolutePath(), FiltrDialogu(rsFiltr));
        dialog.setObjectName(QStringLiteral("SaveDialogPdf"));
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        // The question about a file already there is asked of the name with
        // its extension, below.
        dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
        dialog.selectFile(FPlikPdf.isEmpty() ? QStringLiteral("biografia.pdf") : FPlikPdf);
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return;
        QString sciezka = dialog.selectedFiles().first();
        // Remembered before the extension is added and before the overwrite question, so after a
        // refusal the next dialog still offers the name just chosen.
        FPlikPdf = sciezka;
        // The test ignores case: "babcia.PDF" stays as it is, while "babcia" becomes "babcia.pdf"
        // and "babcia.txt" becomes "babcia.txt.pdf".
        if (QFileInfo(sciezka).suffix().toLower() != u"pdf")
            sciezka += QStringLiteral(".pdf");
        if (QFileInfo::exists(sciezka)
            && !PytanieTakNie(this, rsProgram, Formatuj(rsZastapicPlik, {sciezka}), QMessageBox::Question,
                QMessageBox::No))
            return;
        // The error is kept as text and shown after the cursor is restored, so that the message
        // box does not open under the wait cursor.
        QString blad;
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        try {
            ZapiszBiografiePdf(sciezka, Kto, QString(), tekst);
        } catch (...) {
            blad = TekstBiezacegoBledu();
        }
        QGuiApplication::restoreOverrideCursor();
        if (!blad.isEmpty())
            Blad(this, rsProgram, Formatuj(rsBladPdf, {blad}));
        else
            Informacja(this, rsProgram, Formatuj(rsZapisano, {sciezka}));
    });
}

// After Anuluj the caller's strings are untouched. After Zapisz both are overwritten, whatever the
// return value.
bool OpisBiografii(TKroDb& db, const QString& tytul, const QString& kto, qint64 osobaId, qint64 zwiazekId,
    QString& pelny, QString& krotki, QWidget* wlasciciel)
{
    TFormOpisBio okno(db, osobaId, zwiazekId, kto, wlasciciel);
    okno.setWindowTitle(tytul);
    okno.MemPelna->setPlainText(pelny);
    okno.MemSkrocona->setPlainText(krotki);
    okno.TekstZmieniony();
    if (okno.exec() != QDialog::Accepted)
        return false;
    const QString p = okno.MemPelna->toPlainText();
    const QString k = okno.MemSkrocona->toPlainText();
    // The comparison has to come before the assignments below; after them the strings would be
    // equal and the result false.
    const bool zmiana = p != pelny || k != krotki;
    pelny = p;
    krotki = k;
    return zmiana;
}
