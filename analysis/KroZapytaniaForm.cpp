/*
 * Lets the user query the family database from a dialog with two tabs, a wizard built from lists
 * and a free SQL editor, and shows the rows in one table. Both tabs end in Wykonaj: the wizard
 * hands over a statement with its parameters, the editor plain text with none. Wykonaj runs the
 * statement on the calling thread and keeps the window alive by processing events from the
 * callback it gives the runner. The flags trwa_ and przerwano_ link that callback with the Cancel
 * button and with closing. PokazWynik then fills the table, and copying reads the table back.
 */
#include "analysis/KroZapytaniaForm.h"

#include "analysis/KroStats.h"
#include "app/KroNapisy.h"
#include "app/KroOkna.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFontDatabase>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {
// Each text is a key with its Polish wording. The "%d" in the two row-count texts is filled by
// Formatuj in PokazWynik, so a changed wording has to keep it.
const TNapis rsWlasneZapytania("kroqueryform.rswlasnezapytania", "Własne zapytania");
const TNapis rsKreator("kroqueryform.rskreator", "Kreator");
const TNapis rsSql("kroqueryform.rssql", "SQL");
const TNapis rsSzukaj("kroqueryform.rsszukaj", "Szukaj:");
const TNapis rsWarunek("kroqueryform.rswarunek", "Warunek:");
const TNapis rsUstawWg("kroqueryform.rsustawwg", "Ustaw wg:");
const TNapis rsPokazWynik("kroqueryform.rspokazwynik", "Pokaż wynik");
const TNapis rsDoSql("kroqueryform.rsdosql", "Przenieś do okna SQL");
const TNapis rsKreatorOpis("kroqueryform.rskreatoropis",
    "Kreator układa zapytanie za Ciebie. Gdy wynik jest blisko tego, czego szukasz, ale nie dokładnie - przenieś go "
    "do okna SQL i dopisz resztę.");
const TNapis rsGotowe("kroqueryform.rsgotowe", "Gotowe zapytania:");
const TNapis rsWykonaj("kroqueryform.rswykonaj", "Wykonaj");
const TNapis rsSqlOpis("kroqueryform.rssqlopis",
    "Baza jest na czas zapytania przełączona w tryb tylko do odczytu - zapytanie nie ma jak niczego zmienić.");
const TNapis rsNieWykonalo("kroqueryform.rsniewykonalo", "Zapytanie się nie wykonało.");
const TNapis rsWierszy("kroqueryform.rswierszy", "Wierszy: %d");
const TNapis rsWierszyObciete("kroqueryform.rswierszyobciete",
    "Wierszy: %d - to tylko początek, zapytanie zwróciło więcej. Zawęź warunek albo dopisz LIMIT.");
const TNapis rsTrwa("kroqueryform.rstrwa", "Zapytanie trwa... \"Przerwij\" je zatrzyma.");
const TNapis rsPrzerwij("kroqueryform.rsprzerwij", "Przerwij");
const TNapis rsKopiuj("kroqueryform.rskopiuj", "Kopiuj");
const TNapis rsZamknij("kroqueryform.rszamknij", "Zamknij");

// The statement with each placeholder outside quotes replaced by its value as
// an SQL literal, for the user's own editor.
QString ZWartosciami(const QString& sql, const TKroParamy& parametry)
{
    // Walks the text once, copying characters. With the single value 5, "x = ? AND y = '?'"
    // becomes "x = 5 AND y = '?'", because the second mark stands inside quotes.
    QString w;
    int nr = 0;
    // The quote character that opened the current literal, null outside one. A doubled quote needs
    // no case of its own: in 'it''s ?' the second quote closes, the third opens again, and the
    // question mark still counts as quoted.
    QChar cudzyslow;
    for (QChar c : sql) {
        if (!cudzyslow.isNull()) {
            if (c == cudzyslow)
                cudzyslow = QChar();
        } else if (c == QLatin1Char('\'') || c == QLatin1Char('"'))
            cudzyslow = c;
        else if (c == QLatin1Char('?') && nr < parametry.size()) {
            // Values are taken in the order of the placeholders. Once they run out, the condition
            // above fails and further question marks are copied as they are.
            const TKroParam& p = parametry[nr++];
            if (p.Rodzaj == TKroParam::rpLiczba)
                w += QString::number(p.Liczba);
            else if (p.Rodzaj == TKroParam::rpTekst)
                w += CytujSql(p.Tekst);
            else
                w += QStringLiteral("NULL");
            // Skips the append below, which would otherwise put the question mark after its value.
            continue;
        }
        w += c;
    }
    return w;
}
} // namespace

// Blocks until the dialog closes. The window lives on the stack and works on the caller's
// connection, so db must stay valid for the whole call.
void PokazZapytania(TKroDb& db, QWidget* wlasciciel)
{
    TFormZapytania okno(db, wlasciciel);
    okno.exec();
}

TFormZapytania::TFormZapytania(TKroDb& db, QWidget* wlasciciel)
    : QDialog(wlasciciel)
    , Db(db)
{
    setObjectName(QStringLiteral("FormZapytania"));
    setWindowTitle(rsWlasneZapytania);
    resize(860, 640);
    auto* uklad = new QVBoxLayout(this);

    PcTryb = new QTabWidget(this);
    PcTryb->setObjectName(QStringLiteral("PcTryb"));
    PcTryb->setFixedHeight(250);
    TabKreator = new QWidget(PcTryb);
    TabKreator->setObjectName(QStringLiteral("TabKreator"));
    TabSql = new QWidget(PcTryb);
    TabSql->setObjectName(QStringLiteral("TabSql"));
    PcTryb->addTab(TabKreator, rsKreator);
    PcTryb->addTab(TabSql, rsSql);

    auto* uk = new QGridLayout(TabKreator);
    CbKogo = new QComboBox(TabKreator);
    CbKogo->setObjectName(QStringLiteral("CbKogo"));
    CbWarunek = new QComboBox(TabKreator);
    CbWarunek->setObjectName(QStringLiteral("CbWarunek"));
    EdtWartosc = new QLineEdit(TabKreator);
    EdtWartosc->setObjectName(QStringLiteral("EdtWartosc"));
    LblWartoscOpis = Szary(QString(), TabKreator, QStringLiteral("LblWartoscOpis"));
    CbSortowanie = new QComboBox(TabKreator);
    CbSortowanie->setObjectName(QStringLiteral("CbSortowanie"));
    BtnKreatorSzukaj = Przycisk(rsPokazWynik, TabKreator, 130, 28, QStringLiteral("BtnKreatorSzukaj"));
    // Enter pressed in the value field triggers this button.
    BtnKreatorSzukaj->setDefault(true);
    BtnDoSql = Przycisk(rsDoSql, TabKreator, 170, 28, QStringLiteral("BtnDoSql"));
    LblKreatorOpis = Szary(rsKreatorOpis, TabKreator, QStringLiteral("LblKreatorOpis"));
    LblKreatorOpis->setWordWrap(true);
    uk->addWidget(new QLabel(rsSzukaj, TabKreator), 0, 0);
    uk->addWidget(CbKogo, 0, 1, 1, 2);
    uk->addWidget(new QLabel(rsWarunek, TabKreator), 1, 0);
    uk->addWidget(CbWarunek, 1, 1);
    uk->addWidget(EdtWartosc, 1, 2);
    uk->addWidget(LblWartoscOpis, 1, 3);
    uk->addWidget(new QLabel(rsUstawWg, TabKreator), 2, 0);
    uk->addWidget(CbSortowanie, 2, 1);
    auto* przyciski = new QHBoxLayout();
    przyciski->addWidget(BtnKreatorSzukaj);
    przyciski->addWidget(BtnDoSql);
    przyciski->addStretch(1);
    uk->addLayout(przyciski, 3, 0, 1, 4);
    uk->addWidget(LblKreatorOpis, 4, 0, 1, 4);
    uk->setColumnStretch(1, 2);
    uk->setColumnStretch(2, 2);
    uk->setColumnStretch(3, 1);
    uk->setRowStretch(5, 1);

    auto* us = new QGridLayout(TabSql);
    MemSql = new QPlainTextEdit(TabSql);
    MemSql->setObjectName(QStringLiteral("MemSql"));
    MemSql->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    MemSql->setLineWrapMode(QPlainTextEdit::NoWrap);
    LbGotowce = new QListWidget(TabSql);
    LbGotowce->setObjectName(QStringLiteral("LbGotowce"));
    BtnSqlWykonaj = Przycisk(rsWykonaj, TabSql, 100, 28, QStringLiteral("BtnSqlWykonaj"));
    LblSqlOpis = Szary(rsSqlOpis, TabSql, QStringLiteral("LblSqlOpis"));
    LblSqlOpis->setWordWrap(true);
    us->addWidget(MemSql, 0, 0, 2, 1);
    us->addWidget(new QLabel(rsGotowe, TabSql), 0, 1);
    us->addWidget(LbGotowce, 1, 1);
    auto* ps = new QHBoxLayout();
    ps->addWidget(BtnSqlWykonaj);
    ps->addWidget(LblSqlOpis, 1);
    us->addLayout(ps, 2, 0, 1, 2);
    us->setColumnStretch(0, 3);
    us->setColumnStretch(1, 2);
    uklad->addWidget(PcTryb);

    SgWynik = new QTableWidget(0, 1, this);
    SgWynik->setObjectName(QStringLiteral("SgWynik"));
    SgWynik->setSelectionBehavior(QAbstractItemView::SelectRows);
    SgWynik->setEditTriggers(QAbstractItemView::NoEditTriggers);
    SgWynik->verticalHeader()->hide();
    SgWynik->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    // An empty label for the one starting column, which would otherwise show its number as a
    // header.
    SgWynik->setHorizontalHeaderLabels({QString()});
    uklad->addWidget(SgWynik, 1);

    auto* dol = new QHBoxLayout();
    LblWynikOpis = new QLabel(this);
    LblWynikOpis->setObjectName(QStringLiteral("LblWynikOpis"));
    BtnPrzerwij = Przycisk(rsPrzerwij, this, 90, 28, QStringLiteral("BtnPrzerwij"));
    BtnPrzerwij->setEnabled(false);
    BtnKopiuj = Przycisk(rsKopiuj, this, 90, 28, QStringLiteral("BtnKopiuj"));
    BtnZamknij = Przycisk(rsZamknij, this, 90, 28, QStringLiteral("BtnZamknij"));
    dol->addWidget(LblWynikOpis, 1);
    dol->addWidget(BtnPrzerwij);
    dol->addWidget(BtnKopiuj);
    dol->addWidget(BtnZamknij);
    uklad->addLayout(dol);

    // The lists, filled once.
    CbKogo->addItems(TematyKreatora());
    // The lists are filled before any signal is connected, so filling them runs no handler. The
    // direct call of KreatorZmieniony below therefore has to set up the conditions, the sort
    // orders and the value field for the first topic.
    CbKogo->setCurrentIndex(0);
    LbGotowce->addItems(GotoweZapytania());
    MemSql->setPlainText(GotoweZapytanie(0));
    KreatorZmieniony();

    // Wraps a member function so that it runs through Bezpiecznie under this window's title. The
    // lambda takes no arguments, so signals that carry an index, a checked state or an item can
    // all be connected to it.
    const auto slot = [this](void (TFormZapytania::*f)()) {
        return [this, f] { Bezpiecznie(this, [this, f] { (this->*f)(); }, rsWlasneZapytania); };
    };
    connect(CbKogo, &QComboBox::currentIndexChanged, this, slot(&TFormZapytania::KreatorZmieniony));
    connect(CbWarunek, &QComboBox::currentIndexChanged, this, slot(&TFormZapytania::KreatorZmieniony));
    connect(BtnKreatorSzukaj, &QPushButton::clicked, this, slot(&TFormZapytania::BtnKreatorSzukajClick));
    connect(BtnDoSql, &QPushButton::clicked, this, slot(&TFormZapytania::BtnDoSqlClick));
    connect(BtnSqlWykonaj, &QPushButton::clicked, this, slot(&TFormZapytania::BtnSqlWykonajClick));
    connect(LbGotowce, &QListWidget::itemDoubleClicked, this, slot(&TFormZapytania::LbGotowceDblClick));
    connect(BtnKopiuj, &QPushButton::clicked, this, slot(&TFormZapytania::BtnKopiujClick));
    connect(BtnPrzerwij, &QPushButton::clicked, this, &TFormZapytania::BtnPrzerwijClick);
    connect(BtnZamknij, &QPushButton::clicked, this, &TFormZapytania::reject);
}

// Serves changes of both the topic and the condition. A new topic refills the condition and sort
// lists; the same topic keeps them, so picking a condition does not reset the chosen order. Both
// paths end by adjusting the value field to the current condition.
void TFormZapytania::KreatorZmieniony()
{
    // An empty combo box reports index -1, which is taken as the first topic.
    const int temat = std::max(0, CbKogo->currentIndex());
    const QString byl = CbWarunek->currentText();
    const QVector<TWarunekKreatora> warunki = WarunkiKreatora();
    if (tematKreatora_ == temat && CbWarunek->count() > 0) {
        const QSignalBlocker b(CbWarunek);
        const int i = CbWarunek->findText(byl);
        CbWarunek->setCurrentIndex(i >= 0 ? i : 0);
    } else {
        // Clearing and filling would emit currentIndexChanged and re-enter this method halfway
        // through. CbSortowanie needs no blocker, since nothing is connected to it.
        const QSignalBlocker b(CbWarunek);
        CbWarunek->clear();
        // The item data hold the position in the whole list of conditions, not the row in the
        // combo box. If positions 0 to 3 belonged to topic 0 and 4 to 6 to topic 1, row 1 of topic
        // 1 would carry 5.
        for (int i = 0; i < warunki.size(); ++i)
            if (warunki[i].Temat == temat)
                CbWarunek->addItem(warunki[i].Napis, i);
        tematKreatora_ = temat;
        CbWarunek->setCurrentIndex(0);
        CbSortowanie->clear();
        CbSortowanie->addItems(SortowaniaKreatora(temat));
        CbSortowanie->setCurrentIndex(0);
    }
    // Without a current item the data are invalid and the number becomes -1, which the range check
    // below turns into "no value needed".
    const int nr = CbWarunek->currentData().isValid() ? CbWarunek->currentData().toInt() : -1;
    const bool wartosc = nr >= 0 && nr < warunki.size() && warunki[nr].WymagaWartosci;
    // Disabling the field does not clear it: its text is still there when a condition that needs a
    // value is chosen again, and Zloz passes it on in either case.
    EdtWartosc->setEnabled(wartosc);
    LblWartoscOpis->setText(wartosc ? warunki[nr].Podpowiedz : QString());
    LblKreatorOpis->setText(rsKreatorOpis);
}

// Returns the statement and puts its values into parametry. Both callers catch exceptions from
// here and show them as a message, before anything has run or the editor has changed.
QString TFormZapytania::Zloz(TKroParamy& parametry)
{
    const int nr = CbWarunek->currentData().isValid() ? CbWarunek->currentData().toInt() : -1;
    return ZapytanieKreatora(std::max(0, CbKogo->currentIndex()), nr, EdtWartosc->text(),
        std::max(0, CbSortowanie->currentIndex()), parametry);
}

void TFormZapytania::BtnKreatorSzukajClick()
{
    TKroParamy p;
    QString sql;
    try {
        sql = Zloz(p);
    } catch (const std::exception& e) {
        Informacja(this, rsWlasneZapytania, TekstBledu(e));
        return;
    }
    Wykonaj(sql, p);
}

void TFormZapytania::BtnDoSqlClick()
{
    TKroParamy p;
    QString sql;
    try {
        sql = Zloz(p);
    } catch (const std::exception& e) {
        Informacja(this, rsWlasneZapytania, TekstBledu(e));
        return;
    }
    // The values are written into the text because the editor's statement is run with an empty
    // parameter list, where a remaining placeholder would have no value.
    MemSql->setPlainText(ZWartosciami(sql, p));
    PcTryb->setCurrentWidget(TabSql);
}

void TFormZapytania::BtnSqlWykonajClick()
{
    Wykonaj(MemSql->toPlainText(), {});
}

void TFormZapytania::LbGotowceDblClick()
{
    // LbGotowce was filled from GotoweZapytania in the same order, so its row is also the number
    // of the ready query. The check covers -1, no current row.
    const int i = LbGotowce->currentRow();
    if (i < 0 || i >= GotoweZapytania().size())
        return;
    MemSql->setPlainText(GotoweZapytanie(i));
    Wykonaj(MemSql->toPlainText(), {});
}

// Runs one statement from start to finish: locks the controls, lets the runner poll przerwij,
// unlocks, then shows either the error or the rows. After a failure the table keeps the previous
// result.
void TFormZapytania::Wykonaj(const QString& sql, const TKroParamy& parametry)
{
    // The events processed during a run can lead back here, so a second call returns before it
    // touches the flags or the connection.
    if (trwa_)
        return;
    trwa_ = true;
    // Cleared for each run, otherwise an earlier Cancel would stop this statement at its first
    // poll.
    przerwano_ = false;
    // While the statement runs the window takes its events, so only Cancel
    // may start anything.
    PcTryb->setEnabled(false);
    BtnKopiuj->setEnabled(false);
    BtnPrzerwij->setEnabled(true);
    LblWynikOpis->setText(rsTrwa);
    // Override cursors are stacked, so this needs exactly one matching restore. Both catch blocks
    // fall through to it.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QElapsedTimer zegar;
    zegar.start();
    const auto przerwij = [this, &zegar] {
        // The runner may poll very often, so events are processed at most once in about 25 ms: a
        // poll after 10 ms just returns the flag, one after 30 ms processes events first.
        if (zegar.elapsed() >= 25) {
            QApplication::processEvents();
            if (PodczasZapytania)
                PodczasZapytania();
            // Restarted after the events and the hook, so the time they took does not count
            // towards the next interval.
            zegar.restart();
        }
        // Read after the events, so a click on Cancel handled in this very poll already counts.
        return przerwano_;
    };
    TWynikZapytania w;
    QString blad;
    try {
        WykonajZapytanie(w, Db, sql, LimitWierszy, parametry, przerwij);
    } catch (const std::exception& e) {
        blad = TekstBledu(e);
    } catch (...) {
        // For exceptions not derived from std::exception, which would otherwise skip the unlocking
        // below and leave trwa_ set.
        blad = TekstBiezacegoBledu();
    }
    QApplication::restoreOverrideCursor();
    PcTryb->setEnabled(true);
    BtnKopiuj->setEnabled(true);
    BtnPrzerwij->setEnabled(false);
    // Cleared before the message or the result is shown, so the window can be closed and a new
    // statement started from then on.
    trwa_ = false;
    if (!blad.isEmpty()) {
        LblWynikOpis->setText(rsNieWykonalo);
        Informacja(this, rsWlasneZapytania, blad);
        return;
    }
    PokazWynik(w);
}

// Replaces the whole content of the table; the column count follows the result.
void TFormZapytania::PokazWynik(const TWynikZapytania& w)
{
    SgWynik->setUpdatesEnabled(false);
    // Removes the old rows with their items first, so cells that the new result does not fill
    // cannot show old text.
    SgWynik->setRowCount(0);
    // At least one column stays even when the result has none; the loop below then pads the
    // headers with an empty one.
    const int kolumn = std::max<int>(1, w.Kolumny.size());
    SgWynik->setColumnCount(kolumn);
    QStringList naglowki = w.Kolumny;
    while (naglowki.size() < kolumn)
        naglowki << QString();
    SgWynik->setHorizontalHeaderLabels(naglowki);
    for (int k = 0; k < kolumn; ++k)
        SgWynik->setColumnWidth(k, 140);
    SgWynik->setRowCount(w.Wiersze.size());
    // A row shorter than the header leaves cells without an item, which BtnKopiujClick allows for.
    // The table takes ownership of the items.
    for (int r = 0; r < w.Wiersze.size(); ++r)
        for (int k = 0; k < w.Wiersze[r].size() && k < kolumn; ++k)
            SgWynik->setItem(r, k, new QTableWidgetItem(w.Wiersze[r][k]));
    SgWynik->setUpdatesEnabled(true);
    const int n = static_cast<int>(w.Wiersze.size());
    // The number counts the rows in the table. For a result that was cut off, the other text says
    // that the query returned more.
    LblWynikOpis->setText(Formatuj(w.Obciete ? rsWierszyObciete : rsWierszy, {n}));
}

// Copies the whole table, whatever is selected, as tab-separated lines with the headers first.
// Columns A and B with one row 1, 2 give "A", tab, "B", CR LF, "1", tab, "2", CR LF; the last line
// gets its line end too.
void TFormZapytania::BtnKopiujClick()
{
    const QString nl = QStringLiteral("\r\n");
    QString t;
    QStringList l;
    for (int k = 0; k < SgWynik->columnCount(); ++k) {
        // Header and cell items may be null, and an empty text then holds the place so that later
        // columns stay aligned.
        const QTableWidgetItem* h = SgWynik->horizontalHeaderItem(k);
        l << (h ? h->text() : QString());
    }
    t += l.join(QLatin1Char('\t')) + nl;
    for (int r = 0; r < SgWynik->rowCount(); ++r) {
        l.clear();
        for (int k = 0; k < SgWynik->columnCount(); ++k) {
            const QTableWidgetItem* i = SgWynik->item(r, k);
            l << (i ? i->text() : QString());
        }
        t += l.join(QLatin1Char('\t')) + nl;
    }
    QApplication::clipboard()->setText(t);
}

// Sets a flag and leaves the stopping to the runner, which learns of it from przerwij. The click
// arrives through the processEvents call there, while Wykonaj is still on the stack.
void TFormZapytania::BtnPrzerwijClick()
{
    if (trwa_)
        przerwano_ = true;
}

// Esc and the window's own close button come here as well as BtnZamknij. During a run the call
// sets the same flag as Cancel and returns with the dialog still open.
void TFormZapytania::reject()
{
    // Closing while a statement runs stops it first; the window closes
    // after the runner has given the connection back.
    if (trwa_) {
        przerwano_ = true;
        return;
    }
    QDialog::reject();
}
