/*
 * Shows the plain-text manual beside a list of its chapters and opens the full HTML manual outside
 * the dialog. Each time the program shows the dialog, WczytajInstrukcje reads the file for the
 * current language, turns its chapter lines into list entries and underlined headings, and records
 * the line where each heading begins. A list row and an index into PoczatkiRozdzialow are the same
 * number, which LbRozdzialyClick relies on to find the place. The list, the starts and the text
 * therefore have to be rebuilt together, with the list's signals silenced meanwhile.
 */
#include "app/KroHelpForm.h"

#include "app/KroJezyk.h"
#include "app/KroNapisy.h"
#include "app/KroOkna.h"
#include "app/KroProgram.h"
#include "core/KroLitery.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QShowEvent>
#include <QSplitter>
#include <QTextBlock>
#include <QUrl>
#include <QVBoxLayout>

namespace {
const TNapis rsTytul("krohelpform.rstytul", "Instrukcja programu Kronikarium");
const TNapis rsRozdzialy("krohelpform.rsrozdzialy", "Rozdziały");
const TNapis rsPelna("krohelpform.rspelna", "Pełna instrukcja");
const TNapis rsZamknij("krohelpform.rszamknij", "Zamknij");
const TNapis rsBrakInstrukcji("krohelpform.rsbrakinstrukcji", "Nie znaleziono pliku instrukcji.");
const TNapis rsSzukalTutaj("krohelpform.rsszukaltutaj", "Program szukał go tutaj:");
const TNapis rsGdzieInstrukcja("krohelpform.rsgdzieinstrukcja",
    "Instrukcja jest zwykłym plikiem tekstowym i leży w katalogu docs obok programu. Jeśli została przeniesiona "
    "albo usunięta, wystarczy przywrócić ją w to miejsce - program nie wymaga wtedy żadnych zmian.");
const TNapis rsBrakPliku("krohelpform.rsbrakpliku", "brak pliku: %s");
const TNapis rsBrakPelnej("krohelpform.rsbrakpelnej", "Nie znaleziono pełnej instrukcji:");

const QString kInstrukcja = QStringLiteral("docs/instrukcja.txt");
const QString kPelnaInstrukcja = QStringLiteral("instrukcja.html");

// While this is empty, OtworzAdres goes to the desktop; a function set here takes over and its
// result is returned instead.
TOtwarcieAdresu& Otwarcie()
{
    static TOtwarcieAdresu otwarcie;
    return otwarcie;
}

// The file in the program folder when it is there, else under the working
// folder; each in its language variant.
QString WProgramieLubRoboczym(const QString& wzgledna)
{
    const QString wProgramie = SciezkaProgramu(wzgledna);
    // The base name decides which folder is used; a language variant is then looked for only in
    // that folder.
    if (QFileInfo::exists(wProgramie))
        return WariantJezykowyPliku(wProgramie);
    return WariantJezykowyPliku(QDir::current().absoluteFilePath(wzgledna));
}

// The manual's lines: UTF-8 without its byte order mark, broken at LF,
// CR LF or a lone CR. A paragraph separator inside a line would start a new
// line of the text and move every chapter after it, so it becomes a blank.
QStringList LinieInstrukcji(const QString& sciezka)
{
    QFile f(sciezka);
    // An unreadable file gives no lines, so the dialog shows an empty text and no chapters.
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QString tekst = QString::fromUtf8(f.readAll());
    if (tekst.startsWith(QChar(0xFEFF)))
        tekst.remove(0, 1);
    // The pairs go first: replacing single CRs before them would turn each CR LF into two line
    // breaks.
    tekst.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    tekst.replace(u'\r', u'\n');
    tekst.replace(QChar(0x2029), u' ');
    tekst.replace(QChar(0x2028), u' ');
    QStringList linie = tekst.split(u'\n');
    // A file that ends with a line break yields one empty piece after it, which is not a line of
    // the manual.
    if (!linie.isEmpty() && linie.last().isEmpty())
        linie.removeLast();
    return linie;
}

// Counts code points rather than UTF-16 units, so a character stored as a surrogate pair adds one
// dash to the underline, not two.
qsizetype DlugoscWZnakach(const QString& s)
{
    return s.toUcs4().size();
}
} // namespace

QString WariantJezykowyPliku(const QString& sciezka)
{
    const QString jezyk = JezykNapisow();
    // The file without a language code is the Polish one, so Polish and an unset language use it
    // directly.
    if (jezyk.isEmpty() || jezyk == u"pl")
        return sciezka;
    const QFileInfo plik(sciezka);
    const QString rozszerzenie = plik.suffix();
    // The code goes before the extension: with "en", instrukcja.txt becomes instrukcja.en.txt. If
    // no such file exists, the base file is returned.
    QString nazwa = plik.completeBaseName() + u'.' + jezyk;
    if (!rozszerzenie.isEmpty())
        nazwa += u'.' + rozszerzenie;
    const QString wariant = plik.dir().filePath(nazwa);
    return QFileInfo::exists(wariant) ? wariant : sciezka;
}

QString SciezkaInstrukcji()
{
    return WProgramieLubRoboczym(kInstrukcja);
}

QString SciezkaPelnejInstrukcji()
{
    return WProgramieLubRoboczym(kPelnaInstrukcja);
}

bool NaglowekRozdzialu(const QString& linia, QString* tytul)
{
    const QString t = linia.trimmed();
    // More than four characters are required, so a bare "====" is no heading. "== Start ==" has
    // 11, of which the middle 7 are trimmed to "Start".
    if (t.size() <= 4 || !t.startsWith(QStringLiteral("==")) || !t.endsWith(QStringLiteral("==")))
        return false;
    if (tytul)
        *tytul = t.mid(2, t.size() - 4).trimmed();
    return true;
}

void UstawOtwarcieAdresu(const TOtwarcieAdresu& otwarcie)
{
    Otwarcie() = otwarcie;
}

bool OtworzAdres(const QUrl& adres)
{
    if (Otwarcie())
        return Otwarcie()(adres);
    return QDesktopServices::openUrl(adres);
}

// Only builds the widgets; the text is loaded when the dialog is shown, so a new object has an
// empty list and an empty view.
TFormPomoc::TFormPomoc(QWidget* rodzic)
    : QDialog(rodzic)
{
    setObjectName(QStringLiteral("FormPomoc"));
    setWindowTitle(rsTytul);
    setSizeGripEnabled(true);
    resize(1000, 680);
    setMinimumSize(600, 400);

    auto* pion = new QVBoxLayout(this);
    pion->setContentsMargins(0, 0, 0, 0);
    pion->setSpacing(0);

    SplitPion = new QSplitter(Qt::Horizontal, this);
    SplitPion->setObjectName(QStringLiteral("SplitPion"));
    SplitPion->setHandleWidth(6);
    SplitPion->setChildrenCollapsible(false);
    pion->addWidget(SplitPion, 1);

    PanelLewy = new QWidget(SplitPion);
    PanelLewy->setObjectName(QStringLiteral("PanelLewy"));
    auto* lewy = new QVBoxLayout(PanelLewy);
    lewy->setContentsMargins(8, 8, 0, 8);
    LblSpis = new QLabel(rsRozdzialy, PanelLewy);
    LblSpis->setObjectName(QStringLiteral("LblSpis"));
    QFont gruba = LblSpis->font();
    gruba.setBold(true);
    LblSpis->setFont(gruba);
    LbRozdzialy = new QListWidget(PanelLewy);
    LbRozdzialy->setObjectName(QStringLiteral("LbRozdzialy"));
    LblSpis->setBuddy(LbRozdzialy);
    lewy->addWidget(LblSpis);
    lewy->addWidget(LbRozdzialy, 1);

    MemoTresc = new QPlainTextEdit(SplitPion);
    MemoTresc->setObjectName(QStringLiteral("MemoTresc"));
    MemoTresc->setReadOnly(true);
    MemoTresc->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    MemoTresc->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    MemoTresc->setBackgroundRole(QPalette::Window);
    QPalette paleta = MemoTresc->palette();
    // The text area takes the window's background colour, so it does not look like a field to type
    // in.
    paleta.setColor(QPalette::Base, paleta.color(QPalette::Window));
    MemoTresc->setPalette(paleta);
    QFont pismo(QStringLiteral("Segoe UI"));
    pismo.setPixelSize(14);
    MemoTresc->setFont(pismo);

    SplitPion->addWidget(PanelLewy);
    SplitPion->addWidget(MemoTresc);
    SplitPion->setStretchFactor(0, 0);
    SplitPion->setStretchFactor(1, 1);
    // The two widths and the handle of 6 add up to the dialog's initial width of 1000.
    SplitPion->setSizes({280, 714});

    PanelDol = new QWidget(this);
    PanelDol->setObjectName(QStringLiteral("PanelDol"));
    PanelDol->setFixedHeight(64);
    auto* dol = new QHBoxLayout(PanelDol);
    dol->setContentsMargins(12, 8, 12, 8);
    LblSkad = new QLabel(QStringLiteral("docs\\instrukcja.txt"), PanelDol);
    LblSkad->setObjectName(QStringLiteral("LblSkad"));
    LblSkad->setTextInteractionFlags(Qt::TextSelectableByMouse);
    BtnPelna = new QPushButton(rsPelna, PanelDol);
    BtnPelna->setObjectName(QStringLiteral("BtnPelna"));
    BtnPelna->setMinimumSize(140, 30);
    // Push buttons in a dialog are auto-default unless told otherwise, and Enter could then press
    // one while the user is in the list.
    BtnPelna->setAutoDefault(false);
    BtnZamknij = new QPushButton(rsZamknij, PanelDol);
    BtnZamknij->setObjectName(QStringLiteral("BtnZamknij"));
    BtnZamknij->setMinimumSize(100, 30);
    BtnZamknij->setAutoDefault(false);
    dol->addWidget(LblSkad, 1);
    dol->addWidget(BtnPelna, 0, Qt::AlignTop);
    dol->addWidget(BtnZamknij, 0, Qt::AlignTop);
    pion->addWidget(PanelDol);

    connect(LbRozdzialy, &QListWidget::currentRowChanged, this, &TFormPomoc::LbRozdzialyClick);
    // Clicking the chapter that is already current changes no row, so this second connection is
    // what brings the text back to its heading. Clicking another row runs the slot twice, with the
    // same result.
    connect(LbRozdzialy, &QListWidget::itemClicked, this, &TFormPomoc::LbRozdzialyClick);
    connect(BtnPelna, &QPushButton::clicked, this, &TFormPomoc::BtnPelnaClick);
    connect(BtnZamknij, &QPushButton::clicked, this, &QDialog::reject);
}

void TFormPomoc::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // A spontaneous event comes from the window system, as when a minimised window is restored;
    // reloading then would lose the reader's place.
    if (e->spontaneous())
        return;
    WczytajInstrukcje();
    // Checked at each showing, so a file added or removed in the meantime is noticed the next
    // time.
    BtnPelna->setEnabled(QFileInfo::exists(SciezkaPelnejInstrukcji()));
}

void TFormPomoc::WczytajInstrukcje()
{
    const QString sciezka = SciezkaInstrukcji();
    if (!QFileInfo::exists(sciezka)) {
        BrakInstrukcji(sciezka);
        return;
    }
    const QStringList linie = LinieInstrukcji(sciezka);
    QStringList tekst;
    {
        // Filling the list and choosing its first row change the current row. Without the blocker
        // the slot would run while the starts and the text do not match yet.
        const QSignalBlocker ciszaListy(LbRozdzialy);
        LbRozdzialy->clear();
        PoczatkiRozdzialow.clear();
        for (const QString& linia : linie) {
            QString tytul;
            if (NaglowekRozdzialu(linia, &tytul)) {
                LbRozdzialy->addItem(tytul);
                PoczatkiRozdzialow.append(int(tekst.size()));
                tekst << WielkieLitery(tytul) << QString(DlugoscWZnakach(tytul), u'-');
            } else {
                tekst << linia;
            }
        }
        // Each joined line becomes one text block, so the recorded line numbers serve directly as
        // block numbers.
        MemoTresc->setPlainText(tekst.join(u'\n'));
        if (LbRozdzialy->count() > 0)
            LbRozdzialy->setCurrentRow(0);
    }
    // Shown relative to the program folder; the tooltip carries the full path.
    LblSkad->setText(QDir::toNativeSeparators(QDir(KatalogProgramu()).relativeFilePath(sciezka)));
    LblSkad->setToolTip(QDir::toNativeSeparators(QFileInfo(sciezka).absoluteFilePath()));
    QTextCursor kursor = MemoTresc->textCursor();
    kursor.movePosition(QTextCursor::Start);
    MemoTresc->setTextCursor(kursor);
}

void TFormPomoc::BrakInstrukcji(const QString& sciezka)
{
    {
        const QSignalBlocker ciszaListy(LbRozdzialy);
        LbRozdzialy->clear();
    }
    // With no starts left, the range check in LbRozdzialyClick turns any call into a no-op while
    // the notice is on display.
    PoczatkiRozdzialow.clear();
    const QString sama = QDir::toNativeSeparators(sciezka);
    MemoTresc->setPlainText(QStringList {QString(rsBrakInstrukcji), QString(), QString(rsSzukalTutaj),
        QStringLiteral("  ") + sama, QString(), QString(rsGdzieInstrukcja)}
                                .join(u'\n'));
    LblSkad->setText(Formatuj(rsBrakPliku, {sama}));
    LblSkad->setToolTip(sama);
}

void TFormPomoc::LbRozdzialyClick()
{
    Bezpiecznie(
        this,
        [&] {
            const int wiersz = LbRozdzialy->currentRow();
            // The row is -1 when nothing is selected.
            if (wiersz < 0 || wiersz >= PoczatkiRozdzialow.size())
                return;
            const QTextBlock naglowek = MemoTresc->document()->findBlockByNumber(PoczatkiRozdzialow.at(wiersz));
            if (!naglowek.isValid())
                return;
            // Through the end of the text first: coming from below, the text
            // scrolls until the heading is the top line of the view.
            QTextCursor kursor = MemoTresc->textCursor();
            kursor.movePosition(QTextCursor::End);
            MemoTresc->setTextCursor(kursor);
            MemoTresc->ensureCursorVisible();
            // Moving the cursor upwards from the end scrolls only as far as needed, which is why
            // the heading ends up at the top edge. Near the end of the text there may be nothing
            // to scroll, and it then stays lower.
            kursor.setPosition(naglowek.position());
            MemoTresc->setTextCursor(kursor);
            MemoTresc->ensureCursorVisible();
            if (MemoTresc->isVisible() && MemoTresc->isEnabled())
                MemoTresc->setFocus();
        },
        windowTitle());
}

void TFormPomoc::BtnPelnaClick()
{
    Bezpiecznie(
        this,
        [&] {
            const QString sciezka = SciezkaPelnejInstrukcji();
            // The button's state dates from when the dialog was shown. The file may have gone
            // since, so it is looked for again and its expected path is reported.
            if (QFileInfo::exists(sciezka)) {
                OtworzAdres(QUrl::fromLocalFile(QFileInfo(sciezka).absoluteFilePath()));
                return;
            }
            Informacja(
                this, rsProgram, QString(rsBrakPelnej) + u'\n' + QDir::toNativeSeparators(sciezka), QMessageBox::Ok);
        },
        windowTitle());
}

void PokazInstrukcje()
{
    TFormPomoc okno;
    // Without an owner, but centred on the window it was opened from.
    if (const QWidget* nad = QApplication::activeWindow()) {
        const QRect ramka = nad->frameGeometry();
        // Uses the size set in the constructor, since the dialog is not shown yet. Over a frame
        // centred at (800, 500), a dialog of 1000 x 680 goes to (300, 160).
        okno.move(ramka.center() - QPoint(okno.width() / 2, okno.height() / 2));
    }
    // Returns only when the dialog is closed, so the local object lives as long as it is needed.
    okno.exec();
}
