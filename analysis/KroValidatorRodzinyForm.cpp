/*
 * Shows the findings of the family validator in a modal window, where the user filters them, opens
 * the person or union concerned and marks a finding as checked or puts it back. Przelicz runs the
 * validation and keeps its results, OdswiezListe filters them into Widoczne and rebuilds the rows,
 * and PokazSzczegoly fills the lower panel and sets the buttons for the selected row. Rows carry
 * an index into Widoczne, so the two have to be rebuilt together. A changed filter or decision
 * needs just OdswiezListe, while a saved edit needs Przelicz.
 */
#include "analysis/KroValidatorRodzinyForm.h"

#include "app/KroCzekanie.h"
#include "app/KroJezyk.h"
#include "app/KroNapisy.h"
#include "app/KroOkna.h"
#include "persons/KroFormyOsoby.h"
#include "persons/KroPersonForm.h"
#include "persons/KroUnionForm.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
const TNapis rsWalidator("krovalidatorrodzinyform.rswalidator", "Walidator rodziny");
const TNapis rsOpis("krovalidatorrodzinyform.rsopis", "Walidator ocenia sens danych. Nic w rodzinie nie zmienia.");
const TNapis rsBledy("krovalidatorrodzinyform.rsbledy", "Błędy");
const TNapis rsOstrzezenia("krovalidatorrodzinyform.rsostrzezenia", "Ostrzeżenia");
const TNapis rsUwagi("krovalidatorrodzinyform.rsuwagi", "Uwagi");
const TNapis rsPokazPotwierdzone("krovalidatorrodzinyform.rspokazpotwierdzone", "Pokaż sprawdzone i odłożone");
const TNapis rsOtworz("krovalidatorrodzinyform.rsotworz", "Otwórz osobę");
const TNapis rsSprawdzoneTak("krovalidatorrodzinyform.rssprawdzonetak", "Sprawdzone, tak jest");
const TNapis rsPrzywroc("krovalidatorrodzinyform.rsprzywroc", "Przywróć na listę");
const TNapis rsPrzelicz("krovalidatorrodzinyform.rsprzelicz", "Przelicz od nowa");
const TNapis rsZamknij("krovalidatorrodzinyform.rszamknij", "Zamknij");
const TNapis rsKolWaga("krovalidatorrodzinyform.rskolwaga", "Waga");
const TNapis rsKolRegula("krovalidatorrodzinyform.rskolregula", "Reguła");
const TNapis rsKolCoNie("krovalidatorrodzinyform.rskolconie", "Co nie pasuje");
const TNapis rsKolOsoba("krovalidatorrodzinyform.rskolosoba", "Osoba");
const TNapis rsKolUzasadn("krovalidatorrodzinyform.rskoluzasadn", "Uzasadnienie");
const TNapis rsSprawdzone("krovalidatorrodzinyform.rssprawdzone", "%s (sprawdzone)");
const TNapis rsOsobaNr("krovalidatorrodzinyform.rsosobanr", "osoba %d");
const TNapis rsSzczegol("krovalidatorrodzinyform.rsszczegol", "[%s] %s - %s\r\n%s");
// Three plural forms split by a bar. Polish says "raz" for 1 and "razy" for other numbers, so the
// second and third texts are the same.
const TNapis rsOdezwalaSie("krovalidatorrodzinyform.rsodezwalasie",
    "Ta reguła odezwała się w rodzinie %d raz.|Ta reguła odezwała się w rodzinie %d razy.|Ta reguła odezwała się "
    "w rodzinie %d razy.");
const TNapis rsWskazPozycje("krovalidatorrodzinyform.rswskazpozycje", "Wskaż pozycję na liście.");
const TNapis rsDlaczego("krovalidatorrodzinyform.rsdlaczego", "Dlaczego to jest w porządku? (nieobowiązkowe)");
} // namespace

// The result is Zmieniono and not the dialog's exit code. OtworzWybrana sets it after a saved
// edit; marking or restoring a finding leaves it as it was.
bool PokazWalidator(TKroDb& db, QWidget* wlasciciel)
{
    TFormWalidator okno(db, wlasciciel);
    okno.exec();
    return okno.Zmieniono;
}

// Builds the widgets and connections without validating; the columns and rows come with the first
// show event.
TFormWalidator::TFormWalidator(TKroDb& db, QWidget* wlasciciel)
    : QDialog(wlasciciel)
    , Db(db)
{
    setObjectName(QStringLiteral("FormWalidator"));
    setWindowTitle(rsWalidator);
    resize(1000, 620);
    auto* uklad = new QVBoxLayout(this);

    PanelGora = new QWidget(this);
    PanelGora->setObjectName(QStringLiteral("PanelGora"));
    PanelGora->setMinimumHeight(96);
    auto* ug = new QVBoxLayout(PanelGora);
    ug->setContentsMargins(4, 4, 4, 4);
    LblPodsumowanie = new QLabel(PanelGora);
    LblPodsumowanie->setObjectName(QStringLiteral("LblPodsumowanie"));
    QFont f = LblPodsumowanie->font();
    f.setBold(true);
    LblPodsumowanie->setFont(f);
    LblOpis = Szary(rsOpis, PanelGora, QStringLiteral("LblOpis"));
    ug->addWidget(LblPodsumowanie);
    ug->addWidget(LblOpis);
    auto* filtry = new QHBoxLayout();
    // The box is set before the signal is connected. Otherwise a box ticked at the start would
    // call FiltrChange while LvWyniki, created further down, does not exist yet.
    auto pole = [&](const QString& tekst, const char* nazwa, bool zaznaczone) {
        auto* c = new QCheckBox(tekst, PanelGora);
        c->setObjectName(QString::fromLatin1(nazwa));
        c->setChecked(zaznaczone);
        filtry->addWidget(c);
        connect(c, &QCheckBox::toggled, this, &TFormWalidator::FiltrChange);
        return c;
    };
    ChkBledy = pole(rsBledy, "ChkBledy", true);
    ChkOstrzezenia = pole(rsOstrzezenia, "ChkOstrzezenia", true);
    ChkUwagi = pole(rsUwagi, "ChkUwagi", false);
    ChkPotwierdzone = pole(rsPokazPotwierdzone, "ChkPotwierdzone", false);
    filtry->addStretch(1);
    ug->addLayout(filtry);
    uklad->addWidget(PanelGora);

    LvWyniki = new QTreeWidget(this);
    LvWyniki->setObjectName(QStringLiteral("LvWyniki"));
    LvWyniki->setRootIsDecorated(false);
    LvWyniki->setSelectionBehavior(QAbstractItemView::SelectRows);
    LvWyniki->setSelectionMode(QAbstractItemView::SingleSelection);
    LvWyniki->setEditTriggers(QAbstractItemView::NoEditTriggers);
    LvWyniki->setUniformRowHeights(true);
    LvWyniki->setAllColumnsShowFocus(true);
    LvWyniki->installEventFilter(this);
    uklad->addWidget(LvWyniki, 1);

    PanelDol = new QWidget(this);
    PanelDol->setObjectName(QStringLiteral("PanelDol"));
    PanelDol->setFixedHeight(120);
    auto* ud = new QVBoxLayout(PanelDol);
    ud->setContentsMargins(0, 4, 0, 0);
    MemoSzczegol = new QPlainTextEdit(PanelDol);
    MemoSzczegol->setObjectName(QStringLiteral("MemoSzczegol"));
    MemoSzczegol->setReadOnly(true);
    MemoSzczegol->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    MemoSzczegol->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // The read-only memo takes the button colour as its background, so that it doesn't look like a
    // field to type in.
    QPalette paleta = MemoSzczegol->palette();
    paleta.setColor(QPalette::Base, paleta.color(QPalette::Button));
    MemoSzczegol->setPalette(paleta);
    ud->addWidget(MemoSzczegol, 1);
    auto* przyciski = new QHBoxLayout();
    BtnOtworz = Przycisk(rsOtworz, PanelDol, 120, 28, QStringLiteral("BtnOtworz"));
    BtnSprawdzone = Przycisk(rsSprawdzoneTak, PanelDol, 150, 28, QStringLiteral("BtnSprawdzone"));
    BtnPrzywroc = Przycisk(rsPrzywroc, PanelDol, 140, 28, QStringLiteral("BtnPrzywroc"));
    BtnPrzelicz = Przycisk(rsPrzelicz, PanelDol, 130, 28, QStringLiteral("BtnPrzelicz"));
    BtnZamknij = Przycisk(rsZamknij, PanelDol, 90, 28, QStringLiteral("BtnZamknij"));
    przyciski->addWidget(BtnOtworz);
    przyciski->addWidget(BtnSprawdzone);
    przyciski->addWidget(BtnPrzywroc);
    przyciski->addStretch(1);
    przyciski->addWidget(BtnPrzelicz);
    przyciski->addWidget(BtnZamknij);
    ud->addLayout(przyciski);
    uklad->addWidget(PanelDol);

    // No row is selected at the start; PokazSzczegoly sets these three buttons from then on.
    BtnOtworz->setEnabled(false);
    BtnSprawdzone->setEnabled(false);
    BtnPrzywroc->setEnabled(false);

    connect(BtnOtworz, &QPushButton::clicked, this, &TFormWalidator::BtnOtworzClick);
    connect(BtnSprawdzone, &QPushButton::clicked, this, &TFormWalidator::BtnSprawdzoneClick);
    connect(BtnPrzywroc, &QPushButton::clicked, this, &TFormWalidator::BtnPrzywrocClick);
    connect(BtnPrzelicz, &QPushButton::clicked, this, &TFormWalidator::BtnPrzeliczClick);
    connect(BtnZamknij, &QPushButton::clicked, this, &QDialog::accept);
    connect(LvWyniki, &QTreeWidget::itemSelectionChanged, this, &TFormWalidator::LvWynikiSelectItem);
    connect(LvWyniki, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* w) {
        if (w)
            LvWynikiDblClick();
    });
}

// A dialog can get more than one show event, so pokazane_ lets the first one through alone. It is
// set before FormShow runs, so a show event arriving meanwhile doesn't start a second validation.
void TFormWalidator::showEvent(QShowEvent* zdarzenie)
{
    QDialog::showEvent(zdarzenie);
    if (pokazane_)
        return;
    pokazane_ = true;
    Bezpiecznie(
        this, [this] { FormShow(); }, rsWalidator);
}

// The columns come first, because UstawKolumny clears the tree and would wipe rows that Przelicz
// had added.
void TFormWalidator::FormShow()
{
    UstawKolumny();
    Przelicz();
}

// The order of the five columns must match the texts OdswiezListe gives each row, and its tooltip
// for column 4.
void TFormWalidator::UstawKolumny()
{
    LvWyniki->clear();
    LvWyniki->setColumnCount(5);
    LvWyniki->setHeaderLabels(
        {rsKolWaga.Tekst(), rsKolRegula.Tekst(), rsKolCoNie.Tekst(), rsKolOsoba.Tekst(), rsKolUzasadn.Tekst()});
    const int szerokosci[] = {90, 110, 230, 190, 350};
    for (int i = 0; i < 5; ++i)
        LvWyniki->setColumnWidth(i, szerokosci[i]);
}

// Full run: validates the family again, then rebuilds the list. Needed whenever the data may have
// changed.
void TFormWalidator::Przelicz()
{
    {
        TKursorCzekania czekanie;
        // The run fills local variables first. If Waliduj throws, Znaleziska and Liczniki still
        // hold the previous run and agree with each other.
        TZnaleziska z;
        TLicznikiWal l;
        Waliduj(z, Db, DomyslneOpcjeWalidacji(), l);
        Znaleziska = z;
        Liczniki = l;
    }
    // An edit may have changed a name, so the cached names are dropped and read again.
    osoby_.clear();
    OdswiezListe();
}

void TFormWalidator::OdswiezListe()
{
    // One bit for each level: 1 errors, 2 warnings, 4 notes. With the starting boxes the mask is 1
    // + 2 = 3, and a note is skipped because 3 & 4 is 0.
    const int maska
        = (ChkBledy->isChecked() ? 1 : 0) | (ChkOstrzezenia->isChecked() ? 2 : 0) | (ChkUwagi->isChecked() ? 4 : 0);
    // Read again on every refresh, so a decision just stored or withdrawn shows without a new
    // validation. PokazSzczegoly uses the same set.
    potwierdzone_ = PotwierdzoneDecyzje(Db);
    Widoczne.clear();
    // Runs parallel to Widoczne: the same index in both means the same finding, so they are
    // appended to together.
    QVector<bool> sprawdzone;
    for (const TZnalezisko& z : Znaleziska) {
        // A level that is neither an error nor a warning is treated as a note.
        const int bit = z.Poziom == kpBlad ? 1 : z.Poziom == kpOstrzezenie ? 2 : 4;
        if (!(maska & bit))
            continue;
        const bool potw = potwierdzone_.contains(KluczDecyzji(z));
        if (potw && !ChkPotwierdzone->isChecked())
            continue;
        Widoczne.append(z);
        sprawdzone.append(potw);
    }
    LvWyniki->setUpdatesEnabled(false);
    {
        // Clearing the tree can emit a selection change, which would run PokazSzczegoly halfway
        // through the rebuild. The signals stay blocked until the new rows are in.
        const QSignalBlocker cisza(LvWyniki);
        LvWyniki->clear();
        QList<QTreeWidgetItem*> linie;
        linie.reserve(Widoczne.size());
        for (int i = 0; i < Widoczne.size(); ++i) {
            const TZnalezisko& z = Widoczne[i];
            const QString waga
                = sprawdzone[i] ? Formatuj(rsSprawdzone, {NazwaPoziomu(z.Poziom)}) : NazwaPoziomu(z.Poziom);
            auto* w = new QTreeWidgetItem({waga, z.Regula, NazwaReguly(z.Regula), TekstOsoby(z.Osoba), z.Tresc});
            // The row's position in Widoczne, which WybranaPozycja reads back.
            w->setData(0, Qt::UserRole, i);
            w->setToolTip(4, z.Tresc);
            linie << w;
        }
        LvWyniki->addTopLevelItems(linie);
    }
    LvWyniki->setUpdatesEnabled(true);
    // The real counts of the run, not only the findings stored of each rule.
    LblPodsumowanie->setText(PodsumowanieWalidacji(Liczniki, qint32(Widoczne.size())));
    // The rebuild drops the selection and its signal was blocked, so the panel is brought up to
    // date by hand: empty memo, row buttons off.
    PokazSzczegoly();
}

// Index into Widoczne of the selected row, or -1 with no selection or with an index outside the
// list. Callers must test for -1 before using it.
int TFormWalidator::WybranaPozycja() const
{
    const QList<QTreeWidgetItem*> wybrane = LvWyniki->selectedItems();
    if (wybrane.isEmpty())
        return -1;
    bool ok = false;
    const int i = wybrane.first()->data(0, Qt::UserRole).toInt(&ok);
    return ok && i >= 0 && i < Widoczne.size() ? i : -1;
}

void TFormWalidator::PokazSzczegoly()
{
    const int i = WybranaPozycja();
    if (i < 0) {
        MemoSzczegol->clear();
        BtnOtworz->setEnabled(false);
        BtnSprawdzone->setEnabled(false);
        BtnPrzywroc->setEnabled(false);
        return;
    }
    const TZnalezisko& z = Widoczne[i];
    // Taken from the counters of the whole run, so it doesn't depend on the filters. It stays 0
    // when the rule has no counter.
    qint64 ile = 0;
    for (const TLicznikWal& l : Liczniki)
        if (l.Regula == z.Regula)
            ile = l.Ile;
    MemoSzczegol->setPlainText(
        Linie(Formatuj(rsSzczegol, {NazwaPoziomu(z.Poziom), z.Regula, NazwaReguly(z.Regula), z.Tresc})) + u'\n'
        + FormatLiczby(ile, rsOdezwalaSie));
    // A finding with neither a person nor a union has nothing to open; OtworzWybrana returns at
    // once for the same case.
    BtnOtworz->setEnabled(z.Osoba > 0 || z.Zwiazek > 0);
    // Exactly one of the two buttons is on for a selected row: mark an open finding, or restore a
    // confirmed one.
    const bool potw = potwierdzone_.contains(KluczDecyzji(z));
    BtnSprawdzone->setEnabled(!potw);
    BtnPrzywroc->setEnabled(potw);
}

// Gives the name for the person column, read from the database once per person and then kept in
// osoby_ until the next Przelicz. An id of 0 or less gives an empty cell; person 57 with no name
// gives "osoba 57", which is cached too.
QString TFormWalidator::TekstOsoby(qint64 osoba)
{
    if (osoba <= 0)
        return QString();
    auto it = osoby_.constFind(osoba);
    if (it != osoby_.constEnd())
        return *it;
    QString t = NazwiskoImiona(Db, osoba);
    if (t.isEmpty())
        t = Formatuj(rsOsobaNr, {osoba});
    osoby_.insert(osoba, t);
    return t;
}

void TFormWalidator::OtworzWybrana()
{
    const int i = WybranaPozycja();
    if (i < 0) {
        Informacja(this, rsWalidator, rsWskazPozycje);
        return;
    }
    // A copy, so the finding stays valid even if Widoczne is rebuilt while the editor is open.
    const TZnalezisko z = Widoczne[i];
    // A window function set in OknaOsoby takes precedence; where it is empty, the ordinary editor
    // is called.
    const TOknaOsoby& okna = OknaOsoby();
    qint64 zapisane = 0;
    // The person goes before the union. With person 12 and union 5 the editor of person 12 opens;
    // with person 0 and union 5 the union opens, together with the partner found by OsobaZwiazku.
    if (z.Osoba < 1) {
        if (z.Zwiazek < 1)
            return;
        const qint64 partner = OsobaZwiazku(Db, z.Zwiazek);
        zapisane = okna.EdytujZwiazek ? okna.EdytujZwiazek(Db, z.Zwiazek, partner, this)
                                      : EdytujZwiazek(Db, z.Zwiazek, partner, this);
    } else
        zapisane = okna.EdytujOsobe ? okna.EdytujOsobe(Db, z.Osoba, QString(), QString(), QString(), this)
                                    : EdytujOsobe(Db, z.Osoba, QString(), QString(), QString(), this);
    // A result above 0 counts as a save. The whole family is validated again, since one edit can
    // add or remove findings at other people.
    if (zapisane > 0) {
        Zmieniono = true;
        Przelicz();
    }
}

// Filters the stored findings again without a new validation.
void TFormWalidator::FiltrChange()
{
    Bezpiecznie(
        this, [this] { OdswiezListe(); }, rsWalidator);
}

void TFormWalidator::BtnPrzeliczClick()
{
    Bezpiecznie(
        this, [this] { Przelicz(); }, rsWalidator);
}

void TFormWalidator::LvWynikiSelectItem()
{
    Bezpiecznie(
        this, [this] { PokazSzczegoly(); }, rsWalidator);
}

void TFormWalidator::BtnOtworzClick()
{
    Bezpiecznie(
        this, [this] { OtworzWybrana(); }, rsWalidator);
}

// The test keeps a double click with no selected row from bringing up the message in
// OtworzWybrana.
void TFormWalidator::LvWynikiDblClick()
{
    if (WybranaPozycja() >= 0)
        BtnOtworzClick();
}

// Cancelling the question stores nothing, while an empty reason is accepted. After the refresh the
// row disappears, or stays with "(sprawdzone)" when the box for confirmed findings is ticked.
void TFormWalidator::BtnSprawdzoneClick()
{
    Bezpiecznie(
        this,
        [this] {
            const int i = WybranaPozycja();
            if (i < 0)
                return;
            // Copied before the question opens its own event loop, so it doesn't depend on
            // Widoczne staying unchanged.
            const TZnalezisko z = Widoczne[i];
            QInputDialog d(this);
            d.setWindowTitle(rsSprawdzoneTak);
            d.setLabelText(rsDlaczego);
            d.setTextValue(QString());
            if (d.exec() != QDialog::Accepted)
                return;
            PotwierdzZnalezisko(Db, z, d.textValue());
            OdswiezListe();
        },
        rsWalidator);
}

// Withdraws the decision; the finding itself is still in Znaleziska, so refreshing the list is
// enough to show it as open again.
void TFormWalidator::BtnPrzywrocClick()
{
    Bezpiecznie(
        this,
        [this] {
            const int i = WybranaPozycja();
            if (i < 0)
                return;
            PrzywrocZnalezisko(Db, Widoczne[i]);
            OdswiezListe();
        },
        rsWalidator);
}

// Sees the tree's keys before the tree does. Return and keypad Enter open the selected row and are
// consumed even with no selection, so they reach neither the tree nor the dialog's default button;
// other events pass on.
bool TFormWalidator::eventFilter(QObject* obiekt, QEvent* zdarzenie)
{
    if (obiekt == LvWyniki && zdarzenie->type() == QEvent::KeyPress) {
        const auto* k = static_cast<QKeyEvent*>(zdarzenie);
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            // With no row selected Enter does nothing.
            if (WybranaPozycja() >= 0)
                BtnOtworzClick();
            return true;
        }
    }
    return QDialog::eventFilter(obiekt, zdarzenie);
}
