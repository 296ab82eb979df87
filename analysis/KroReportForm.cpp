/*
 * Shows the research-plan report in a dialog and sends the same rows to a printer, a PDF or a text
 * file. ZbudujRaport fills FWiersze and the preview from the database, and the output buttons read
 * FWiersze without querying again, so it has to run before the first print or save and again after
 * the check box changes. Printing lays the rows out through MalujRaport, which calls back for each
 * new page. The button handlers turn exceptions into message boxes, while the functions below them
 * throw.
 */
#include "analysis/KroReportForm.h"

#include "analysis/KroPlanReport.h"
#include "app/KroNapisy.h"
#include "app/KroOkna.h"
#include "core/KroBladZapisu.h"
#include "core/KroDb.h"

#include <QCheckBox>
#include <QDate>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QSaveFile>
#include <QVBoxLayout>

namespace {

const TNapis rsRaport("kroreportform.rsraport", "Raport");
const TNapis rsRaportPlanow("kroreportform.rsraportplanow", "Raport planów poszukiwań");
const TNapis rsBrakDrukarki("kroreportform.rsbrakdrukarki", "Nie znaleziono żadnej drukarki. Zapisz raport do PDF.");
const TNapis rsWyslano("kroreportform.rswyslano", "Raport wysłany na drukarkę.");
const TNapis rsBladDruku("kroreportform.rsbladdruku", "Nie udało się wydrukować:\r\n%s");
const TNapis rsZapisano("kroreportform.rszapisano", "Zapisano:\r\n%s");
const TNapis rsBladPdf("kroreportform.rsbladpdf", "Nie udało się zapisać PDF:\r\n%s");
const TNapis rsBladPliku("kroreportform.rsbladpliku", "Nie udało się zapisać pliku:\r\n%s");
const TNapis rsTytulWydruku("kroreportform.rstytulwydruku", "Plan poszukiwań genealogicznych");
const TNapis rsStrona("kroreportform.rsstrona", "str. %d");
const TNapis rsZapisPdf("kroreportform.rszapispdf", "Zapis raportu do PDF");
const TNapis rsFiltrPdf("kroreportform.rsfiltrpdf", "Dokument PDF (*.pdf)|*.pdf|Wszystkie pliki (*.*)|*.*");
const TNapis rsZapisTekst("kroreportform.rszapistekst", "Zapis raportu jako tekst");
const TNapis rsFiltrTekst("kroreportform.rsfiltrtekst", "Plik tekstowy (*.txt)|*.txt|Wszystkie pliki (*.*)|*.*");
const TNapis rsZastapic("kroreportform.rszastapic", "Plik %s już istnieje.\r\nZastąpić go?");
const TNapis rsNieRozpoczeto("kroreportform.rsnierozpoczeto", "Drukarka nie przyjęła wydruku.");
const TNapis rsNieStrona("kroreportform.rsniestrona", "Drukarka nie przyjęła kolejnej strony.");
const TNapis rsDrukuj("kroreportform.rsdrukuj", "Drukuj...");
const TNapis rsPdf("kroreportform.rspdf", "Zapisz PDF...");
const TNapis rsTekst("kroreportform.rstekst", "Zapisz tekst...");
const TNapis rsGotowe("kroreportform.rsgotowe", "Pokaż sprawy załatwione");
const TNapis rsZamknij("kroreportform.rszamknij", "Zamknij");

} // namespace

QString ZRozszerzeniem(const QString& sciezka, const QString& rozszerzenie)
{
    // Only a name without a suffix is extended: "plan" with ".pdf" gives "plan.pdf", while
    // "plan.txt" stays as it is. Text after the last dot counts as a suffix, so "plan.v2" is kept
    // too.
    return QFileInfo(sciezka).suffix().isEmpty() ? sciezka + rozszerzenie : sciezka;
}

// Walks the rows with a running y and lets miejsce decide on a page break before a row is drawn.
// The lambdas share y, lh and nr, so their order matters: the font is set first, then room is
// checked, then the text moves y down. An exception from nowaStrona passes through and ends the
// painting.
int MalujRaport(QPainter& p, const QRect& strona, int dpiX, int dpiY, const TWierszeRaportu& wiersze,
    const std::function<void()>& nowaStrona)
{
    // Margins are parts of an inch turned into device pixels. At 600 dpi the left margin is 420
    // pixels and dol lies 480 above the bottom edge; the footer is drawn in that reserve, below
    // the last row.
    const int lewy = qRound(dpiX * 0.7);
    const int gora = qRound(dpiY * 0.7);
    const int dol = strona.height() - qRound(dpiY * 0.8);
    const int i1 = qRound(dpiX * 0.15);
    const int i2 = qRound(dpiX * 0.35);
    int nr = 1;
    int y = gora;
    int lh = 0;
    auto pismo = [&](int punkty, bool gruby) {
        QFont f(QStringLiteral("Arial"));
        f.setStyleHint(QFont::SansSerif);
        f.setPointSizeF(punkty);
        f.setBold(gruby);
        p.setFont(f);
        // The metrics are taken for the paint device, not the screen, so the line height fits the
        // printer's resolution. Every change of font changes lh too, and the later steps rely on
        // that.
        lh = qRound(QFontMetrics(p.font(), p.device()).height() * 1.25);
    };
    auto stopka = [&] {
        pismo(7, false);
        p.drawText(QPoint(strona.width() - lewy - 200, dol + lh), Formatuj(rsStrona, {nr}));
    };
    // Makes room for n lines of the given font, or closes the page and starts another. Headings
    // ask for more lines than they draw (5 for kind 2, 3 for kind 4), so that they do not end a
    // page without the rows that belong to them.
    auto miejsce = [&](int n, int punkty, bool gruby) {
        pismo(punkty, gruby);
        if (y + n * lh > dol) {
            stopka();
            nowaStrona();
            ++nr;
            y = gora;
            // The footer has left its own small font and line height behind, so the row's font
            // must be set again before the text is drawn.
            pismo(punkty, gruby);
        }
    };
    auto tekst = [&](int wciecie, const QString& t) {
        // The rectangle is one line high and there is no word-wrap flag, so a row is drawn as a
        // single line and does not continue past the right margin.
        p.drawText(QRect(lewy + wciecie, y, strona.width() - 2 * lewy - wciecie, lh), Qt::AlignLeft | Qt::AlignTop, t);
        y += lh;
    };
    pismo(9, false);
    for (const TWierszRaportu& w : wiersze) {
        switch (w.Rodzaj) {
        case 0:
            miejsce(2, 17, true);
            tekst(0, w.Tekst);
            y += lh / 3;
            break;
        case 1:
            miejsce(2, 9, false);
            tekst(0, w.Tekst);
            y += lh / 2;
            break;
        case 2: {
            miejsce(5, 13, true);
            tekst(0, w.Tekst);
            // tekst has already moved y below the heading, so the rule is drawn a third of a line
            // above the next row: with lh 60 it lies 20 pixels up.
            const int ly = y - lh / 3;
            p.save();
            p.setPen(QPen(Qt::black, 2));
            p.drawLine(lewy, ly, strona.width() - lewy, ly);
            p.restore();
            break;
        }
        case 3:
            miejsce(1, 9, false);
            tekst(i1, w.Tekst);
            break;
        case 4:
            miejsce(3, 10, true);
            y += lh / 3;
            tekst(i1, QStringLiteral("- ") + w.Tekst);
            break;
        case 5:
            miejsce(1, 9, false);
            tekst(i2, w.Tekst);
            break;
        case 6:
            // A blank row uses the line height of the font set last and checks no page end; the
            // next row with text does that in miejsce.
            y += lh;
            break;
        case 7:
            miejsce(1, 8, false);
            tekst(0, w.Tekst);
            break;
        default:
            break;
        }
    }
    // Page breaks draw the footer of the page they close, so the last page still needs its own
    // here. An empty report therefore gives one page with a footer.
    stopka();
    return nr;
}

// Builds the window only; the preview stays empty until ZbudujRaport is called. The printer steps
// are kept in std::function members, so they can be replaced without changing DrukujRaport.
TFormRaport::TFormRaport(TKroDb& db, const QString& katalogEksportu, QWidget* wlasciciel)
    : QDialog(wlasciciel)
    , Db(db)
    , KatalogEksportu(katalogEksportu)
{
    setObjectName(QStringLiteral("FormRaport"));
    setWindowTitle(rsRaportPlanow);
    MemPodglad = new QPlainTextEdit(this);
    MemPodglad->setObjectName(QStringLiteral("MemPodglad"));
    MemPodglad->setReadOnly(true);
    MemPodglad->setLineWrapMode(QPlainTextEdit::NoWrap);
    QFont f(QStringLiteral("Courier New"));
    f.setStyleHint(QFont::Monospace);
    f.setFixedPitch(true);
    f.setPixelSize(13);
    MemPodglad->setFont(f);
    PanelDol = new QWidget(this);
    PanelDol->setObjectName(QStringLiteral("PanelDol"));
    BtnDrukuj = Przycisk(rsDrukuj, PanelDol, 100, 28, QStringLiteral("BtnDrukuj"));
    BtnPdf = Przycisk(rsPdf, PanelDol, 110, 28, QStringLiteral("BtnPdf"));
    BtnTekst = Przycisk(rsTekst, PanelDol, 110, 28, QStringLiteral("BtnTekst"));
    ChkGotowe = new QCheckBox(rsGotowe, PanelDol);
    ChkGotowe->setObjectName(QStringLiteral("ChkGotowe"));
    BtnZamknij = Przycisk(rsZamknij, PanelDol, 90, 28, QStringLiteral("BtnZamknij"));
    auto* dol = new QHBoxLayout(PanelDol);
    dol->setContentsMargins(8, 4, 8, 8);
    dol->addWidget(BtnDrukuj);
    dol->addWidget(BtnPdf);
    dol->addWidget(BtnTekst);
    dol->addSpacing(16);
    dol->addWidget(ChkGotowe);
    dol->addStretch();
    dol->addWidget(BtnZamknij);
    auto* uklad = new QVBoxLayout(this);
    uklad->setContentsMargins(0, 0, 0, 0);
    uklad->setSpacing(0);
    uklad->addWidget(MemPodglad, 1);
    uklad->addWidget(PanelDol);
    resize(820, 640);

    Drukarka = []() -> std::unique_ptr<QPrinter> {
        if (QPrinterInfo::availablePrinters().isEmpty())
            return nullptr;
        // Made anew for each print, so a change of the default printer while the window is open is
        // taken into account. Without a default printer the first available one is used; the check
        // above guarantees that there is one.
        auto d = std::make_unique<QPrinter>(QPrinterInfo::defaultPrinter().isNull() ? QPrinterInfo::availablePrinters().first()
                                                                                   : QPrinterInfo::defaultPrinter());
        return d;
    };
    NowaStronaWydruku = [](QPrinter& d) { return d.newPage(); };
    PrzerwijWydruk = [](QPrinter& d) { d.abort(); };

    connect(ChkGotowe, &QCheckBox::toggled, this, &TFormRaport::ChkGotoweChange);
    connect(BtnDrukuj, &QPushButton::clicked, this, &TFormRaport::BtnDrukujClick);
    connect(BtnPdf, &QPushButton::clicked, this, &TFormRaport::BtnPdfClick);
    connect(BtnTekst, &QPushButton::clicked, this, &TFormRaport::BtnTekstClick);
    connect(BtnZamknij, &QPushButton::clicked, this, &QDialog::reject);
}

void TFormRaport::ZbudujRaport()
{
    FWiersze = ZbudujRaportPlanow(Db, ChkGotowe->isChecked());
    MemPodglad->setPlainText(RaportJakoTekst(FWiersze));
    QTextCursor k = MemPodglad->textCursor();
    // The cursor goes back to the start so that the preview shows the top of the report after a
    // rebuild.
    k.movePosition(QTextCursor::Start);
    MemPodglad->setTextCursor(k);
}

void TFormRaport::ChkGotoweChange()
{
    // Rebuilding at once keeps FWiersze in step with the check box, so a print or save made next
    // uses the rows now shown.
    Bezpiecznie(this, [&] { ZbudujRaport(); }, rsRaport);
}

void TFormRaport::DrukujRaport()
{
    std::unique_ptr<QPrinter> drukarka = Drukarka ? Drukarka() : nullptr;
    if (!drukarka) {
        Informacja(this, rsRaport, rsBrakDrukarki);
        return;
    }
    drukarka->setDocName(rsTytulWydruku);
    // With full page off, the painter's origin is the corner of the printable area. That is why
    // MalujRaport gets a rectangle starting at 0, 0 with the size of the paint rectangle.
    drukarka->setFullPage(false);
    QPainter p;
    if (!p.begin(drukarka.get()))
        throw EKroReportForm(rsNieRozpoczeto.Tekst());
    try {
        const QRect strona = drukarka->pageLayout().paintRectPixels(drukarka->resolution());
        MalujRaport(p, QRect(0, 0, strona.width(), strona.height()), drukarka->logicalDpiX(), drukarka->logicalDpiY(),
            FWiersze, [&] {
                // MalujRaport has no failure result, so a refused page is reported by throwing;
                // the handler below then aborts the job and passes the error on.
                if (!NowaStronaWydruku || !NowaStronaWydruku(*drukarka))
                    throw EKroReportForm(rsNieStrona.Tekst());
            });
    } catch (...) {
        // A broken job is not finished: no half of the report is sent.
        if (PrzerwijWydruk)
            PrzerwijWydruk(*drukarka);
        p.end();
        throw;
    }
    p.end();
    Informacja(this, rsRaport, rsWyslano);
}

void TFormRaport::BtnDrukujClick()
{
    QString blad;
    try {
        DrukujRaport();
    } catch (...) {
        // The error is kept as text and shown after the handler, so no exception leaves the slot
        // and no message box runs inside the catch block.
        blad = TekstBiezacegoBledu();
    }
    if (!blad.isEmpty())
        Blad(this, rsRaport, Formatuj(rsBladDruku, {blad}));
}

QString TFormRaport::SciezkaZapisu(const QString& tytul, const QString& filtr, const QString& rozszerzenie)
{
    QFileDialog dialog(this, tytul, KatalogEksportu, FiltrDialogu(filtr));
    dialog.setObjectName(QStringLiteral("SaveDialog1"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // The question about a file already there is asked below, of the name
    // with its extension, which is the file replaced.
    dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
    dialog.selectFile(QStringLiteral("plan_poszukiwan_") + QDate::currentDate().toString(QStringLiteral("yyyyMMdd"))
        + rozszerzenie);
    if (QDir(KatalogEksportu).exists())
        UlozDialogPliku(dialog);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    const QString sciezka = ZRozszerzeniem(dialog.selectedFiles().first(), rozszerzenie);
    // The answer offered by default is No, and No returns an empty path just as a cancelled dialog
    // does, so callers need one test for both.
    if (QFileInfo::exists(sciezka)
        && !PytanieTakNie(this, rsRaport, Formatuj(rsZastapic, {QDir::toNativeSeparators(sciezka)}),
            QMessageBox::Question, QMessageBox::No))
        return QString();
    return sciezka;
}

void TFormRaport::BtnPdfClick()
{
    QString blad, sciezka;
    try {
        sciezka = SciezkaZapisu(rsZapisPdf, rsFiltrPdf, QStringLiteral(".pdf"));
        // An empty path means the user withdrew: the method leaves without any message.
        if (sciezka.isEmpty())
            return;
        ZapiszRaportPdf(FWiersze, sciezka, QString());
    } catch (...) {
        blad = TekstBiezacegoBledu();
    }
    if (!blad.isEmpty())
        Blad(this, rsRaport, Formatuj(rsBladPdf, {blad}));
    else
        Informacja(this, rsRaport, Formatuj(rsZapisano, {QDir::toNativeSeparators(sciezka)}));
}

void TFormRaport::BtnTekstClick()
{
    QString blad, sciezka;
    try {
        sciezka = SciezkaZapisu(rsZapisTekst, rsFiltrTekst, QStringLiteral(".txt"));
        if (sciezka.isEmpty())
            return;
        QDir().mkpath(QFileInfo(sciezka).absolutePath());
        // QSaveFile writes to a temporary file and puts it in place of the target at commit. If
        // writing fails, commit is not reached and a file already there keeps its content.
        QSaveFile f(sciezka);
        if (!f.open(QIODevice::WriteOnly))
            throw EKroReportForm(OpisBleduZapisu(f, KodBleduSystemu()));
        // The UTF-8 byte order mark comes first, so that text editors recognise the encoding of
        // the Polish letters.
        QByteArray dane("\xEF\xBB\xBF");
        dane += RaportJakoTekst(FWiersze).toUtf8();
        if (f.write(dane) != dane.size() || !f.commit())
            throw EKroReportForm(OpisBleduZapisu(f, KodBleduSystemu()));
    } catch (...) {
        blad = TekstBiezacegoBledu();
    }
    if (!blad.isEmpty())
        Blad(this, rsRaport, Formatuj(rsBladPliku, {blad}));
    else
        Informacja(this, rsRaport, Formatuj(rsZapisano, {QDir::toNativeSeparators(sciezka)}));
}

void PokazRaportPlanow(TKroDb& db, const QString& katalogEksportu, QWidget* wlasciciel)
{
    TFormRaport okno(db, katalogEksportu, wlasciciel);
    // The rows are built before the window opens; an error here goes to the caller and no window
    // is shown.
    okno.ZbudujRaport();
    okno.exec();
}
