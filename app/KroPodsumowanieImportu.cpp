/*
 * Shows the result of a GEDCOM import in a modal window and lets the user save it as a text file.
 * The constructor fills the two tables, the list of warnings and the note on those left out from
 * the result it is given, and keeps its own copies of the report, the warnings and the count left
 * out. Saving works from these copies: the button's slot asks for a name, ZapiszUwagi() turns
 * Tekst() into bytes and writes them, and the slot shows the outcome. The controls are not read
 * back for the file.
 */
#include "app/KroPodsumowanieImportu.h"

#include "app/KroJezyk.h"
#include "app/KroNapisy.h"
#include "app/KroOkna.h"
#include "core/KroBladZapisu.h"
#include "gedcom/KroGedImport.h"

#include <QFileDialog>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSaveFile>
#include <QScreen>
#include <QSplitter>
#include <QTableWidget>
#include <QVBoxLayout>

#include <cerrno>

namespace {
const TNapis rsTytul("kropodsumowanieimportu.rstytul", "Import zakończony");
const TNapis rsKolRekordy("kropodsumowanieimportu.rskolrekordy", "rekordy");
const TNapis rsKolWPliku("kropodsumowanieimportu.rskolwpliku", "w pliku");
const TNapis rsKolWBazie("kropodsumowanieimportu.rskolwbazie", "w bazie");
const TNapis rsKolOcena("kropodsumowanieimportu.rskolocena", "ocena");
const TNapis rsKolCo("kropodsumowanieimportu.rskolco", "zapisano");
const TNapis rsKolIle("kropodsumowanieimportu.rskolile", "ile");
const TNapis rsUwagi("kropodsumowanieimportu.rsuwagi", "Uwagi importu: %d");
const TNapis rsUwagiNaglowek("kropodsumowanieimportu.rsuwaginaglowek", "Uwagi importu:");
// Three Polish plural forms split by "|", for one, a few and many; the number of warnings kept
// chooses the form, as in 1 uwagę, 3 uwagi, 5 uwag. A translation has to keep both %d in this
// order: first the kept, then the left out.
const TNapis rsPominiete(
    "kropodsumowanieimportu.rspominiete", "Program zachował pierwszą %d uwagę; kolejne (%d) tylko policzył.|Program "
    "zachował pierwsze %d uwagi; kolejne (%d) tylko policzył.|Program zachował pierwsze %d uwag; kolejne (%d) tylko "
    "policzył.");
const TNapis rsZapiszUwagi("kropodsumowanieimportu.rszapiszuwagi", "&Zapisz uwagi do pliku...");
const TNapis rsOk("kropodsumowanieimportu.rsok", "OK");
const TNapis rsZapisTytul("kropodsumowanieimportu.rszapistytul", "Zapisz uwagi importu");
const TNapis rsFiltrTxt("kropodsumowanieimportu.rsfiltrtxt", "Plik tekstowy (*.txt)|*.txt|Wszystkie pliki (*.*)|*.*");
const TNapis rsNazwaPliku("kropodsumowanieimportu.rsnazwapliku", "uwagi_importu.txt");
const TNapis rsZapisano("kropodsumowanieimportu.rszapisano", "Zapisano: %s");
const TNapis rsNieZapisano("kropodsumowanieimportu.rsniezapisano", "Nie udało się zapisać pliku %s:%s%s");

const QString kCrLf = QStringLiteral("\r\n");

// The flags leave out ItemIsEditable, so a cell can be selected but not typed in. Numbers are
// aligned right so that their digits line up. The item has no parent here: the table owns it once
// setItem() takes it.
QTableWidgetItem* Komorka(const QString& tekst, bool liczba = false)
{
    auto* k = new QTableWidgetItem(tekst);
    k->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    if (liczba)
        k->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return k;
}

// The table starts with no rows, and the callers add them one at a time. With word wrap off a long
// text does not break into more lines, which keeps the rows low.
QTableWidget* Tabela(const QStringList& kolumny, QWidget* rodzic, const QString& nazwa)
{
    auto* t = new QTableWidget(0, int(kolumny.size()), rodzic);
    t->setObjectName(nazwa);
    t->setHorizontalHeaderLabels(kolumny);
    t->verticalHeader()->hide();
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    t->setSelectionBehavior(QAbstractItemView::SelectRows);
    t->setAlternatingRowColors(true);
    t->setWordWrap(false);
    return t;
}
} // namespace

// The window is built from top to bottom: counts, then details beside warnings, then buttons. The
// size comes last, once the screen is known. The result is needed only while the constructor runs,
// because what saving uses is copied into the members.
TFormPodsumowanieImportu::TFormPodsumowanieImportu(const TWynikImportuGed& wynik, QWidget* wlasciciel)
    : QDialog(wlasciciel)
    , raport_(wynik.Raport)
    , uwagi_(wynik.Uwagi)
    , pominiete_(wynik.UwagiPominiete)
{
    setObjectName(QStringLiteral("TFormPodsumowanieImportu"));
    setWindowTitle(rsTytul);
    setSizeGripEnabled(true);

    // The counts of the file against the family.
    TabLiczby = Tabela({rsKolRekordy, rsKolWPliku, rsKolWBazie, rsKolOcena}, this, QStringLiteral("TabLiczby"));
    for (const TWierszRaportuImportu& w : TabelaRaportuImportu(wynik.Liczniki)) {
        const int r = TabLiczby->rowCount();
        TabLiczby->insertRow(r);
        TabLiczby->setItem(r, 0, Komorka(w.Etykieta));
        TabLiczby->setItem(r, 1, Komorka(QString::number(w.WPliku), true));
        TabLiczby->setItem(r, 2, Komorka(QString::number(w.WBazie), true));
        TabLiczby->setItem(r, 3, Komorka(w.Ocena));
    }
    TabLiczby->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    TabLiczby->horizontalHeader()->setStretchLastSection(true);
    TabLiczby->resizeRowsToContents();
    // The table is made exactly as high as its contents, so it needs no vertical scroll bar: a
    // header of 24, a frame of 1 on both sides and 10 rows of 22 give 24 + 2 + 220 = 246. The rows
    // must have their final heights before this sum, so it follows resizeRowsToContents(); a row
    // added later would be cut off.
    int wysokosc = TabLiczby->horizontalHeader()->sizeHint().height() + 2 * TabLiczby->frameWidth();
    for (int r = 0; r < TabLiczby->rowCount(); ++r)
        wysokosc += TabLiczby->rowHeight(r);
    TabLiczby->setFixedHeight(wysokosc);
    TabLiczby->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    // The detail counters: "label: number" lines as two columns.
    TabSzczegoly = Tabela({rsKolCo, rsKolIle}, this, QStringLiteral("TabSzczegoly"));
    for (const QString& linia : SzczegolyRaportuImportu(wynik.Liczniki)) {
        if (linia.trimmed().isEmpty())
            continue;
        // The last colon splits the line, so a label may hold colons of its own: "a: b: 12" gives
        // "a: b" and "12". A line without a colon becomes a label with an empty number.
        const qsizetype p = linia.lastIndexOf(u':');
        const int r = TabSzczegoly->rowCount();
        TabSzczegoly->insertRow(r);
        TabSzczegoly->setItem(r, 0, Komorka(p < 0 ? linia.trimmed() : linia.left(p).trimmed()));
        TabSzczegoly->setItem(r, 1, Komorka(p < 0 ? QString() : linia.mid(p + 1).trimmed(), true));
    }
    TabSzczegoly->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    TabSzczegoly->horizontalHeader()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    TabSzczegoly->resizeRowsToContents();

    // Every warning kept, in a list that scrolls.
    auto* panelUwag = new QWidget(this);
    // The heading counts the warnings kept and those left out together: 500 kept and 20 left out
    // show 520, while the list below holds 500.
    LblUwagi = new QLabel(Formatuj(rsUwagi, {qint64(uwagi_.size()) + pominiete_}), panelUwag);
    LstUwagi = new QListWidget(panelUwag);
    LstUwagi->setObjectName(QStringLiteral("LstUwagi"));
    // With equal row sizes the view need not measure each item, which matters when an import
    // leaves a long list.
    LstUwagi->setUniformItemSizes(true);
    LstUwagi->addItems(uwagi_);
    LblUwagi->setBuddy(LstUwagi);
    LblPominiete = Szary(pominiete_ > 0 ? FormatLiczbyZ(uwagi_.size(), rsPominiete, {qint64(uwagi_.size()), pominiete_}) : QString(),
        panelUwag, QStringLiteral("LblPominiete"));
    LblPominiete->setWordWrap(true);
    // The note takes no room in the layout when nothing was left out.
    LblPominiete->setVisible(pominiete_ > 0);
    auto* uwagi = new QVBoxLayout(panelUwag);
    uwagi->setContentsMargins(0, 0, 0, 0);
    uwagi->addWidget(LblUwagi);
    uwagi->addWidget(LstUwagi, 1);
    uwagi->addWidget(LblPominiete);

    auto* rozdzielacz = new QSplitter(Qt::Horizontal, this);
    rozdzielacz->setChildrenCollapsible(false);
    rozdzielacz->addWidget(TabSzczegoly);
    rozdzielacz->addWidget(panelUwag);
    rozdzielacz->setStretchFactor(0, 0);
    // When the window widens, the extra width goes to the warnings; the details keep the width
    // they have.
    rozdzielacz->setStretchFactor(1, 1);
    rozdzielacz->setSizes({260, 600});

    BtnZapiszUwagi = Przycisk(rsZapiszUwagi, this, 90, 28, QStringLiteral("BtnZapiszUwagi"));
    BtnOk = Przycisk(rsOk, this, 90, 28, QStringLiteral("BtnOk"));
    // Przycisk() makes buttons that are no dialog's default on their own, so OK is made the one
    // that Enter presses.
    BtnOk->setDefault(true);
    auto* dol = new QHBoxLayout;
    dol->addWidget(BtnZapiszUwagi);
    dol->addStretch();
    dol->addWidget(BtnOk);

    auto* uklad = new QVBoxLayout(this);
    uklad->addWidget(TabLiczby);
    uklad->addWidget(rozdzielacz, 1);
    uklad->addLayout(dol);

    // No taller or wider than the screen it opens on, whatever the number
    // of warnings: the list scrolls instead.
    const QScreen* ekran = wlasciciel && wlasciciel->screen() ? wlasciciel->screen() : QGuiApplication::primaryScreen();
    // Without an owner the primary screen counts, and without any screen a size of 1024 x 768 is
    // assumed. On a free area of 800 x 600 the window opens at 720 x 510, as 90% and 85% are below
    // the limits of 900 and 620; on 1024 x 768 the limits win.
    const QRect wolne = ekran ? ekran->availableGeometry() : QRect(0, 0, 1024, 768);
    setMinimumSize(qMin(560, wolne.width()), qMin(420, wolne.height()));
    resize(qMin(900, wolne.width() * 9 / 10), qMin(620, wolne.height() * 85 / 100));

    connect(BtnZapiszUwagi, &QPushButton::clicked, this, &TFormPodsumowanieImportu::BtnZapiszUwagiClick);
    connect(BtnOk, &QPushButton::clicked, this, &QDialog::accept);
}

// The report may come with CR LF breaks, so Linie() brings it to LF first. It then gets a closing
// line break if it lacks one, which makes the "\n" before the heading an empty line between the
// two parts.
QString TFormPodsumowanieImportu::Tekst() const
{
    QString tekst = Linie(raport_);
    if (!tekst.endsWith(u'\n'))
        tekst += u'\n';
    tekst += u'\n' + rsUwagiNaglowek.Tekst() + u'\n';
    for (const QString& u : uwagi_)
        tekst += u + u'\n';
    if (pominiete_ > 0)
        tekst += FormatLiczbyZ(uwagi_.size(), rsPominiete, {qint64(uwagi_.size()), pominiete_}) + u'\n';
    return tekst;
}

// QSaveFile writes to a temporary file and puts it in place of the target only in commit(). A
// failure before that leaves an older file of the same name as it was.
bool TFormPodsumowanieImportu::ZapiszUwagi(const QString& plik, QString& powod) const
{
    QSaveFile f(plik);
    // Cleared so that a code left by some earlier call is not taken for the reason of this
    // failure.
    errno = 0;
    if (!f.open(QIODevice::WriteOnly)) {
        powod = OpisBleduZapisu(f, KodBleduSystemu());
        return false;
    }
    // Lines end with CR LF, as in the journal's export.
    const QByteArray dane = QString(Tekst()).replace(QStringLiteral("\n"), kCrLf).toUtf8();
    // A short write counts as a failure too, and then commit() is not reached. The code is read
    // right after the failing call, before other calls can change it.
    if (f.write(dane) != dane.size() || !f.commit()) {
        powod = OpisBleduZapisu(f, KodBleduSystemu());
        return false;
    }
    return true;
}

void TFormPodsumowanieImportu::BtnZapiszUwagiClick()
{
    Bezpiecznie(
        this,
        [&] {
            QFileDialog dialog(this, rsZapisTytul, QString(), FiltrDialogu(rsFiltrTxt));
            dialog.setObjectName(QStringLiteral("SaveDialog1"));
            dialog.setAcceptMode(QFileDialog::AcceptSave);
            dialog.setDefaultSuffix(QStringLiteral("txt"));
            dialog.selectFile(rsNazwaPliku);
            // Cancelling ends the slot with no message.
            if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
                return;
            const QString plik = dialog.selectedFiles().first();
            QString powod;
            if (!ZapiszUwagi(plik, powod)) {
                // A failed write comes back as false with a reason and is shown here; an exception
                // goes to the box of Bezpiecznie() instead.
                Blad(this, rsZapisTytul, Formatuj(rsNieZapisano, {plik, kCrLf, powod}));
                return;
            }
            Informacja(this, rsZapisTytul, Formatuj(rsZapisano, {plik}));
        },
        windowTitle());
}

void PokazPodsumowanieImportu(const TWynikImportuGed& wynik, QWidget* wlasciciel)
{
    // The window lives on the stack and exec() returns when it is closed, so the result has to
    // last no longer than this call.
    TFormPodsumowanieImportu okno(wynik, wlasciciel);
    okno.exec();
}
