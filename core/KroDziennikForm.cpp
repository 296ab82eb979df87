/*
 * Turns undo_batch rows into a list that a modal window shows, searches, exports and acts on.
 * WpisyDziennika queries and describes the batches, WczytajWpisy keeps the result in Wpisy and
 * rebuilds the tree from it row for row, and Wybrany relies on that match to map the selected row
 * back to its entry. The handlers that change the journal ask first, act on the database and then
 * call WczytajWpisy, which replaces Wpisy and makes earlier entry pointers invalid. PokazDziennik
 * must fill in the person fields before exec, because the first show event reads them.
 * ZapytajOPowodZmiany stands apart and uses none of the window's state.
 */
#include "core/KroDziennikForm.h"

#include "app/KroCzekanie.h"
#include "app/KroJezyk.h"
#include "app/KroNapisy.h"
#include "app/KroOkna.h"
#include "core/KroDb.h"
#include "core/KroDziennik.h"
#include "core/KroUndo.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSaveFile>
#include <QScrollBar>
#include <QSplitter>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

const TNapis rsBezTresci("krodziennik.rsbeztresci", "zmiana bez treści do pokazania");
// Takes the number of changes beyond the one already shown, so a batch of 4 changes gets 3 here.
// The leading blank belongs to the text, as it is appended straight after the first change.
const TNapis rsIJeszczeNawias("krodziennik.rsijeszczenawias", " (i jeszcze %d)");

const TNapis rsTytul("krodziennikform.rstytul", "Dziennik zmian");
const TNapis rsOpisOkna("krodziennikform.rsopisokna",
    "Każdy zapis w rodzinie zostawia tu wpis. Wpis da się cofnąć, dopóki późniejsza praca nie zmieniła tych samych "
    "danych.");
const TNapis rsSzukaj("krodziennikform.rsszukaj", "Szukaj:");
const TNapis rsTylkoBiezaca("krodziennikform.rstylkobiezaca", "tylko bieżąca osoba");
const TNapis rsTylkoOsoba("krodziennikform.rstylkoosoba", "tylko: %s");
const TNapis rsEksport("krodziennikform.rseksport", "Eksport...");
const TNapis rsBtnCofnij("krodziennikform.rsbtncofnij", "Cofnij wpis...");
const TNapis rsBtnPowod("krodziennikform.rsbtnpowod", "Powód...");
const TNapis rsBtnWyczysc("krodziennikform.rsbtnwyczysc", "Wyczyść starsze...");
const TNapis rsBtnAuto("krodziennikform.rsbtnauto", "Czyszczenie automatyczne...");
const TNapis rsBtnZamknij("krodziennikform.rsbtnzamknij", "Zamknij");

const TNapis rsRodzajEdycja("krodziennikform.rsrodzajedycja", "edycja");
const TNapis rsRodzajGedcom("krodziennikform.rsrodzajgedcom", "import GEDCOM");
const TNapis rsRodzajLt("krodziennikform.rsrodzajlt", "import LT");
const TNapis rsRodzajOsoba("krodziennikform.rsrodzajosoba", "import osoby");
const TNapis rsRodzajPlik("krodziennikform.rsrodzajplik", "import pliku");
const TNapis rsStanCofniety("krodziennikform.rsstancofniety", "cofnięty");
const TNapis rsStanBezZmian("krodziennikform.rsstanbezzmian", "bez zmian");
const TNapis rsStanBezTresci("krodziennikform.rsstanbeztresci", "bez treści");

const TNapis rsKolKiedy("krodziennikform.rskolkiedy", "Kiedy");
const TNapis rsKolRodzaj("krodziennikform.rskolrodzaj", "Rodzaj");
const TNapis rsKolCoSieZmienilo("krodziennikform.rskolcosiezmienilo", "Co się zmieniło");
const TNapis rsKolPowod("krodziennikform.rskolpowod", "Powód");
const TNapis rsKolStan("krodziennikform.rskolstan", "Stan");

const TNapis rsWpisow("krodziennikform.rswpisow", "Wpisów: %d");
// Three plural forms parted by "|", for FormatLiczby to choose from by the count; the forms must
// stay in this order: wpis, wpisy, wpisów.
const TNapis rsPokazanoNajnowsze("krodziennikform.rspokazanonajnowsze",
    "Pokazano %d najnowszy wpis.|Pokazano %d najnowsze wpisy.|Pokazano %d najnowszych wpisów.");
const TNapis rsCzyszczenieReczne("krodziennikform.rsczyszczeniereczne", "     Czyszczenie: tylko ręczne.");
// The leading blanks set this apart from the count of entries, since both go into one label.
const TNapis rsCzyszczenieAuto("krodziennikform.rsczyszczenieauto",
    "     Czyszczenie automatyczne: wpisy starsze niż %d dzień.|     Czyszczenie automatyczne: wpisy starsze niż %d "
    "dni.|     Czyszczenie automatyczne: wpisy starsze niż %d dni.");

const TNapis rsWpisNr("krodziennikform.rswpisnr", "Wpis nr %d, %s - %s");
const TNapis rsPlik("krodziennikform.rsplik", "Plik: %s");
const TNapis rsPodsumowanie("krodziennikform.rspodsumowanie", "Podsumowanie: %s");
const TNapis rsPowod("krodziennikform.rspowod", "Powód: %s");
const TNapis rsCofniety("krodziennikform.rscofniety", "Cofnięty: %s");
const TNapis rsIJeszcze("krodziennikform.rsijeszcze", "... i jeszcze %d");
const TNapis rsBrakTresci("krodziennikform.rsbraktresci", "(brak zapisanej treści zmian)");

const TNapis rsCofnijWpis("krodziennikform.rscofnijwpis", "Cofnij wpis");
const TNapis rsCofnacWpis("krodziennikform.rscofnacwpis", "Cofnąć ten wpis? Rodzina wróci do stanu sprzed niego:");
const TNapis rsPracaZostaje(
    "krodziennikform.rspracazostaje", "Praca zapisana później zostaje. Pliki skanów skopiowane na dysk nie znikają.");
// The first %s takes a line break and the second the error message, so the message starts on its
// own line.
const TNapis rsCofniecieBlad("krodziennikform.rscofniecieblad", "Nie udało się cofnąć wpisu:%s%s");

const TNapis rsPowodZmiany("krodziennikform.rspowodzmiany", "Powód zmiany");
const TNapis rsDlaczegoZmiana(
    "krodziennikform.rsdlaczegozmiana", "Dlaczego ta zmiana? Powód zostaje w dzienniku przy tym wpisie.");

const TNapis rsWyczyscDziennik("krodziennikform.rswyczyscdziennik", "Wyczyść dziennik");
const TNapis rsIleDniWyczysc(
    "krodziennikform.rsiledniwyczysc", "Usunąć wpisy starsze niż ile dni? (0 = wszystkie wpisy)");
const TNapis rsPodajDni("krodziennikform.rspodajdni", "Podaj liczbę dni (0 albo więcej).");
const TNapis rsUsunacStarsze("krodziennikform.rsusunacstarsze",
    "Usunąć wpisy starsze niż %d dzień? Tych zmian nie będzie się już dało cofnąć ani sprawdzić, skąd się "
    "wzięły.|Usunąć wpisy starsze niż %d dni? Tych zmian nie będzie się już dało cofnąć ani sprawdzić, skąd się "
    "wzięły.|Usunąć wpisy starsze niż %d dni? Tych zmian nie będzie się już dało cofnąć ani sprawdzić, skąd się "
    "wzięły.");
const TNapis rsUsunacCaly("krodziennikform.rsusunaccaly",
    "Usunąć CAŁY dziennik? Żadnej dotychczasowej zmiany nie będzie się już dało cofnąć ani sprawdzić, skąd się "
    "wzięła.");
const TNapis rsUsunieto("krodziennikform.rsusunieto", "Usunięto wpisów: %d.");

const TNapis rsCzyszczenieAutoTytul("krodziennikform.rsczyszczenieautotytul", "Czyszczenie automatyczne");
const TNapis rsIleDniAuto("krodziennikform.rsiledniauto",
    "Przy otwarciu rodziny usuwać wpisy starsze niż ile dni?\r\n0 = czyszczenie tylko ręczne (tak jest domyślnie).");

const TNapis rsEksportTytul("krodziennikform.rseksporttytul", "Eksport dziennika zmian");
const TNapis rsFiltrTxt("krodziennikform.rsfiltrtxt", "Plik tekstowy (*.txt)|*.txt");
const TNapis rsEksportNaglowek("krodziennikform.rseksportnaglowek", "Kronikarium - dziennik zmian");
// The last %s is the state label, which is empty for a batch with no special state; the line then
// ends in a blank.
const TNapis rsWpisNrStan("krodziennikform.rswpisnrstan", "Wpis nr %d, %s - %s %s");
const TNapis rsEksportDziennika("krodziennikform.rseksportdziennika", "Eksport dziennika");
const TNapis rsZapisano("krodziennikform.rszapisano", "Zapisano: %s");
const TNapis rsNieZapisano("krodziennikform.rsniezapisano", "Nie udało się zapisać pliku %s.");

const TNapis rsZmieniaszFakt("krodziennikform.rszmieniaszfakt",
    "Zmieniasz fakt poparty źródłem:\r\n\r\n%s\r\n\r\nPodaj powód zmiany, np. „odnaleziony akt chrztu z 1851 r. "
    "podaje inną datę”. Bez powodu zmiana nie zostanie zapisana.");
const TNapis rsPowodPusty(
    "krodziennikform.rspowodpusty", "Powód nie może być pusty. Wpisz go albo zrezygnuj ze zmiany przyciskiem Anuluj.");

const QString kCrLf = QStringLiteral("\r\n");

// The trimmed answer as a day count; -1 when it is not a number.
int Dni(const QString& tekst)
{
    // toInt accepts the text only as a whole: " 90 " gives 90, while "9.5", an empty text or a
    // number too large for int gives -1. A typed "-5" comes back as -5, so callers test for below
    // zero and not just for -1.
    bool ok = false;
    const int n = tekst.trimmed().toInt(&ok);
    return ok ? n : -1;
}

// The five tables whose rows belong to a person by their person_id.
const char* const kTabeleOsoby[] = {"event", "person_name", "person_attr", "union_partner", "child_link"};

} // namespace

// Maps the kind code stored in undo_batch to its display text. The codes are data in the database
// and must match it exactly; the labels can change freely.
QString EtykietaRodzajuWpisu(const QString& rodzaj)
{
    if (rodzaj == QLatin1String("edycja"))
        return rsRodzajEdycja;
    if (rodzaj == QLatin1String("gedcom"))
        return rsRodzajGedcom;
    if (rodzaj == QLatin1String("lintar"))
        return rsRodzajLt;
    if (rodzaj == QLatin1String("osoba"))
        return rsRodzajOsoba;
    if (rodzaj == QLatin1String("plik_caly"))
        return rsRodzajPlik;
    // An unknown kind is shown by its raw code, so the row still tells what it is.
    return rodzaj;
}

// Gives a label just to the three states worth pointing out. Any other status yields an empty
// text, which leaves the state column blank for an ordinary entry.
QString EtykietaStanuWpisu(const QString& stan)
{
    if (stan == QLatin1String(kStatusCofniety))
        return rsStanCofniety;
    if (stan == QLatin1String(kStatusPusty))
        return rsStanBezZmian;
    if (stan == QLatin1String(kStatusPrzedawniony))
        return rsStanBezTresci;
    return QString();
}

// Works in two passes: the SQL query picks the batches by status, person and limit, then each one
// is described through OpiszWpis and matched against the search text. The text can't be matched in
// SQL because the description may be built from the change lines.
TWpisyDziennika WpisyDziennika(TKroDb& db, qint64 osobaId, const QString& filtr, int limit)
{
    TWpisyDziennika wynik;
    // Without this table there is no journal to read, so the caller gets an empty list and not an
    // SQL error.
    if (!db.Otwarta() || !db.TabelaIstnieje(QStringLiteral("undo_batch")))
        return wynik;
    // Folded once here and compared with folded text below, which makes the search ignore letter
    // case for Polish letters too.
    const QString f = filtr.toCaseFolded();

    // The column order is fixed by the PoleNr(0) to PoleNr(8) reads below; a new column belongs at
    // the end or those numbers must move. Batches still in progress are left out by the status
    // condition.
    QString sql = QStringLiteral(
        "SELECT b.id, b.kind, b.label, b.reason, b.status, datetime(b.started_at, 'localtime'), "
        "datetime(b.undone_at, 'localtime'), b.src_file, b.summary FROM undo_batch b WHERE b.status <> ?");
    // Parameters are bound by position, so each one must be appended in the same order as its
    // question mark enters the SQL. With a person there are 9: the status, the person id seven
    // times, then the limit.
    TKroParamy parametry {ParamTekst(QString::fromLatin1(kStatusWToku))};
    if (osobaId >= 1) {
        // EXISTS keeps a batch to one result row however many of its rows concern the person. A
        // row counts when it is the person's own record, when its stored snapshot carries the
        // person_id, or when one of the tables below links it to the person. The snapshot test can
        // still match after the row itself has gone from its table.
        sql += QStringLiteral(" AND EXISTS (SELECT 1 FROM undo_row r WHERE r.batch_id = b.id AND ("
                              "(r.tab = 'person' AND r.row_id = ?) OR (json_extract(r.snapshot, '$.person_id') = ?)");
        parametry << ParamLiczba(osobaId) << ParamLiczba(osobaId);
        for (const char* tabela : kTabeleOsoby) {
            // The table names are this unit's own constants.
            sql += QStringLiteral(" OR (r.tab = '%1' AND r.row_id IN (SELECT id FROM main.\"%1\" WHERE person_id = ?))")
                       .arg(QString::fromLatin1(tabela));
            // One id for the one question mark that this pass added to the SQL.
            parametry << ParamLiczba(osobaId);
        }
        // Closes the two brackets left open above: the group of OR conditions and the EXISTS
        // subquery.
        sql += QStringLiteral("))");
    }
    // The highest id comes first, so the limit cuts off the oldest batches. It takes effect before
    // the text filter: with a limit of 1000, a match in the 1001st newest batch is not found.
    sql += QStringLiteral(" ORDER BY b.id DESC LIMIT ?");
    parametry << ParamLiczba(limit);

    for (auto z = db.Zapytanie(sql, parametry); !z->KoniecWierszy; z->Dalej()) {
        TWpisDziennika w;
        w.Id = z->PoleNr(0).JakoLiczba64();
        w.Rodzaj = z->PoleNr(1).JakoTekst();
        w.Etykieta = z->PoleNr(2).JakoTekst();
        w.Powod = z->PoleNr(3).JakoTekst();
        w.Stan = z->PoleNr(4).JakoTekst();
        w.Rozpoczeto = z->PoleNr(5).JakoTekst();
        w.Cofniecie = z->PoleNr(6).JakoTekst();
        w.PlikZrodlowy = z->PoleNr(7).JakoTekst();
        w.Podsumowanie = z->PoleNr(8).JakoTekst();
        wynik.append(w);
    }
    TWpisyDziennika przefiltrowane;
    for (TWpisDziennika& w : wynik) {
        int ile = 0;
        // One line is enough for the list, but ile receives the number of changes in the whole
        // batch, which the suffix below and IleZmian need.
        const QStringList linie = OpiszWpis(db, w.Id, 1, ile);
        w.IleZmian = ile;
        // The description is the stored label if there is one, else the first change line, else a
        // fixed text for a batch with nothing to show.
        if (!w.Etykieta.isEmpty())
            w.Opis = w.Etykieta;
        else if (linie.isEmpty())
            w.Opis = rsBezTresci;
        else {
            w.Opis = linie.first();
            // The first change is already in the text, so the suffix counts the rest: 4 changes
            // give "(i jeszcze 3)", and a single change gives no suffix.
            if (ile >= 2)
                w.Opis += Formatuj(rsIJeszczeNawias, {ile - 1});
        }
        // Searches the description, the reason and the source file name. The blanks between them
        // keep the end of one field from running into the start of the next. Changes after the
        // first are not searched, nor is the first one when a label stands in for it.
        if (!f.isEmpty()) {
            const QString tekst
                = (w.Opis + QLatin1Char(' ') + w.Powod + QLatin1Char(' ') + w.PlikZrodlowy).toCaseFolded();
            if (!tekst.contains(f))
                continue;
        }
        przefiltrowane.append(w);
    }
    return przefiltrowane;
}

// Builds the widgets and connects them, but reads nothing from the database: OsobaId and OsobaOpis
// are set after construction, so loading waits for the first show. Qt parents own the widgets and
// delete them with the dialog.
TFormDziennik::TFormDziennik(TKroDb& db, QWidget* wlasciciel)
    : QDialog(wlasciciel)
    , Db(db)
{
    setWindowTitle(rsTytul);
    resize(920, 640);
    setMinimumSize(640, 400);

    PanelGora = new QWidget(this);
    LblOpis = new QLabel(rsOpisOkna, PanelGora);
    LblOpis->setWordWrap(true);
    Szary(LblOpis);
    LblFiltr = new QLabel(rsSzukaj, PanelGora);
    EdtFiltr = new QLineEdit(PanelGora);
    EdtFiltr->setFixedWidth(260);
    LblFiltr->setBuddy(EdtFiltr);
    ChkOsoba = new QCheckBox(rsTylkoBiezaca, PanelGora);
    BtnEksport = new QPushButton(rsEksport, PanelGora);
    BtnEksport->setMinimumSize(120, 28);
    auto* gora = new QVBoxLayout(PanelGora);
    gora->setContentsMargins(12, 8, 12, 4);
    gora->addWidget(LblOpis);
    auto* rzad = new QHBoxLayout;
    rzad->addWidget(LblFiltr);
    rzad->addWidget(EdtFiltr);
    rzad->addSpacing(12);
    rzad->addWidget(ChkOsoba);
    rzad->addStretch(1);
    rzad->addWidget(BtnEksport);
    gora->addLayout(rzad);

    Rozdzielacz = new QSplitter(Qt::Vertical, this);
    Rozdzielacz->setHandleWidth(5);
    // Neither pane can be dragged down to nothing, so the list and the details both stay visible.
    Rozdzielacz->setChildrenCollapsible(false);
    LvWpisy = new QTreeWidget(Rozdzielacz);
    LvWpisy->setRootIsDecorated(false);
    LvWpisy->setUniformRowHeights(true);
    LvWpisy->setSelectionMode(QAbstractItemView::SingleSelection);
    LvWpisy->setSelectionBehavior(QAbstractItemView::SelectRows);
    LvWpisy->setEditTriggers(QAbstractItemView::NoEditTriggers);
    LvWpisy->setAllColumnsShowFocus(true);
    MemoSzczegoly = new QPlainTextEdit(Rozdzielacz);
    MemoSzczegoly->setReadOnly(true);
    MemoSzczegoly->setLineWrapMode(QPlainTextEdit::NoWrap);
    Rozdzielacz->addWidget(LvWpisy);
    Rozdzielacz->addWidget(MemoSzczegoly);
    // With stretch 1 against 0, extra height from enlarging the window goes to the list while the
    // details keep their size.
    Rozdzielacz->setStretchFactor(0, 1);
    Rozdzielacz->setStretchFactor(1, 0);
    // The list starts with what is left of the 640 pixel window height: 640 - 78 - 61 - 180 - 5 =
    // 316. Here 180 is the details pane and 5 the splitter handle, so changing either means
    // changing it in this sum too.
    Rozdzielacz->setSizes({640 - 78 - 61 - 180 - 5, 180});

    PanelDol = new QWidget(this);
    BtnCofnij = new QPushButton(rsBtnCofnij, PanelDol);
    BtnPowod = new QPushButton(rsBtnPowod, PanelDol);
    BtnWyczysc = new QPushButton(rsBtnWyczysc, PanelDol);
    BtnAuto = new QPushButton(rsBtnAuto, PanelDol);
    BtnZamknij = new QPushButton(rsBtnZamknij, PanelDol);
    BtnCofnij->setMinimumSize(130, 28);
    BtnPowod->setMinimumSize(130, 28);
    BtnWyczysc->setMinimumSize(150, 28);
    BtnAuto->setMinimumSize(200, 28);
    BtnZamknij->setMinimumSize(100, 28);
    // Buttons in a QDialog are auto-default unless told otherwise, and Enter in the search field
    // would then press one of them.
    for (QPushButton* b : {BtnEksport, BtnCofnij, BtnPowod, BtnWyczysc, BtnAuto, BtnZamknij})
        b->setAutoDefault(false);
    LblIle = new QLabel(PanelDol);
    Szary(LblIle);
    auto* dol = new QVBoxLayout(PanelDol);
    dol->setContentsMargins(12, 8, 12, 4);
    auto* przyciski = new QHBoxLayout;
    przyciski->addWidget(BtnCofnij);
    przyciski->addWidget(BtnPowod);
    przyciski->addWidget(BtnWyczysc);
    przyciski->addWidget(BtnAuto);
    przyciski->addStretch(1);
    przyciski->addWidget(BtnZamknij);
    dol->addLayout(przyciski);
    dol->addWidget(LblIle);

    auto* uklad = new QVBoxLayout(this);
    uklad->setContentsMargins(0, 0, 0, 0);
    uklad->setSpacing(0);
    uklad->addWidget(PanelGora);
    uklad->addWidget(Rozdzielacz, 1);
    uklad->addWidget(PanelDol);

    // Connected before any rows exist; WczytajWpisy blocks the list's signals while it fills the
    // tree, so this slot answers to selection changes made outside a reload.
    connect(LvWpisy, &QTreeWidget::itemSelectionChanged, this, &TFormDziennik::LvWpisySelectItem);
    connect(EdtFiltr, &QLineEdit::textChanged, this, &TFormDziennik::EdtFiltrChange);
    // The clicked signal comes from the user's action and not from setChecked, so code that ticks
    // the box must call WczytajWpisy itself.
    connect(ChkOsoba, &QCheckBox::clicked, this, &TFormDziennik::ChkOsobaClick);
    connect(BtnCofnij, &QPushButton::clicked, this, &TFormDziennik::BtnCofnijClick);
    connect(BtnPowod, &QPushButton::clicked, this, &TFormDziennik::BtnPowodClick);
    connect(BtnWyczysc, &QPushButton::clicked, this, &TFormDziennik::BtnWyczyscClick);
    connect(BtnAuto, &QPushButton::clicked, this, &TFormDziennik::BtnAutoClick);
    connect(BtnEksport, &QPushButton::clicked, this, &TFormDziennik::BtnEksportClick);
    connect(BtnZamknij, &QPushButton::clicked, this, &QDialog::reject);
}

// A dialog can receive this event more than once, for example when it is hidden and shown again.
// The flag limits the loading to the first time and is set before FormShow runs, so a failed load
// isn't repeated by the next show.
void TFormDziennik::showEvent(QShowEvent* zdarzenie)
{
    QDialog::showEvent(zdarzenie);
    if (!pokazany_) {
        pokazany_ = true;
        Bezpiecznie(
            this, [this] { FormShow(); }, windowTitle());
    }
}

void TFormDziennik::FormShow()
{
    // Without a person the box is disabled and stays unticked, and the list covers all persons.
    // With one, the box names that person.
    if (OsobaId < 1)
        ChkOsoba->setEnabled(false);
    else
        ChkOsoba->setText(Formatuj(rsTylkoOsoba, {OsobaOpis}));
    // The widths must be set before the entries load: WczytajWpisy widens the first two columns to
    // fit their text, and setting them afterwards would undo that.
    UstawKolumny();
    WczytajWpisy();
}

// The order of these columns must match the texts given to each tree item in WczytajWpisy.
void TFormDziennik::UstawKolumny()
{
    LvWpisy->setColumnCount(5);
    LvWpisy->setHeaderLabels({rsKolKiedy, rsKolRodzaj, rsKolCoSieZmienilo, rsKolPowod, rsKolStan});
    const int szerokosci[] = {130, 80, 400, 190, 90};
    for (int i = 0; i < 5; ++i)
        LvWpisy->setColumnWidth(i, szerokosci[i]);
}

// Finds the entry through the row number, which holds because the tree has one top-level item per
// element of Wpisy, in the same order, and is not sorted. The pointer leads into Wpisy and is
// valid only until the next WczytajWpisy.
const TWpisDziennika* TFormDziennik::Wybrany() const
{
    const QTreeWidgetItem* element = LvWpisy->currentItem();
    // An item can remain current after it is deselected; such an item doesn't count as chosen.
    if (!element || !element->isSelected())
        return nullptr;
    const int nr = LvWpisy->indexOfTopLevelItem(const_cast<QTreeWidgetItem*>(element));
    // The range check turns a mismatch between the tree and the list into "nothing selected"
    // instead of a read outside the list.
    return nr >= 0 && nr < Wpisy.size() ? &Wpisy.at(nr) : nullptr;
}

void TFormDziennik::WczytajWpisy()
{
    // Keeps the selected batch's id, not the pointer or row number, since the assignment to Wpisy
    // below replaces the entries and rows may shift. Zero stands for no selection.
    const TWpisDziennika* wybrany = Wybrany();
    const qint64 bylWybrany = wybrany ? wybrany->Id : 0;
    // Zero switches the person condition in WpisyDziennika off.
    const qint64 osoba = ChkOsoba->isChecked() ? OsobaId : 0;
    {
        // The inner block ends the life of this object as soon as the query is done.
        TKursorCzekania kursor;
        Wpisy = WpisyDziennika(Db, osoba, EdtFiltr->text(), 1000);
    }
    {
        // Clearing and refilling would emit selection signals while the old rows no longer match
        // the new Wpisy. They are blocked here, and PokazSzczegoly is called once at the end
        // instead.
        const QSignalBlocker blokada(LvWpisy);
        LvWpisy->setUpdatesEnabled(false);
        LvWpisy->clear();
        QTreeWidgetItem* doWyboru = nullptr;
        for (const TWpisDziennika& w : Wpisy) {
            auto* element = new QTreeWidgetItem(
                LvWpisy, {w.Rozpoczeto, EtykietaRodzajuWpisu(w.Rodzaj), w.Opis, w.Powod, EtykietaStanuWpisu(w.Stan)});
            if (w.Id == bylWybrany)
                doWyboru = element;
        }
        // If the earlier entry is gone, filtered out or there was none, the newest one is
        // selected, so a non-empty list has a selection after loading.
        if (!doWyboru && LvWpisy->topLevelItemCount() > 0)
            doWyboru = LvWpisy->topLevelItem(0);
        if (doWyboru) {
            LvWpisy->setCurrentItem(doWyboru);
            doWyboru->setSelected(true);
            LvWpisy->scrollToItem(doWyboru);
        }
        // The time and the kind keep their full text in the fonts here,
        // which may be wider than the designed widths.
        for (int k = 0; k < 2; ++k) {
            // Starts from the present width, so a column only grows: text 150 pixels wide makes a
            // 130 pixel column 162 wide, with 12 as padding, while text 100 pixels wide leaves it
            // at 130.
            int szerokosc = LvWpisy->columnWidth(k);
            for (int i = 0; i < LvWpisy->topLevelItemCount(); ++i)
                szerokosc = std::max(
                    szerokosc, LvWpisy->fontMetrics().horizontalAdvance(LvWpisy->topLevelItem(i)->text(k)) + 12);
            LvWpisy->setColumnWidth(k, szerokosc);
        }
        LvWpisy->setUpdatesEnabled(true);
    }
    // A list of 999 is reported as a plain count. At 1000 the limit has been reached and older
    // batches may exist, so the text speaks of the newest ones shown.
    QString ile = Wpisy.size() < 1000 ? Formatuj(rsWpisow, {qint64(Wpisy.size())})
                                      : FormatLiczby(Wpisy.size(), rsPokazanoNajnowsze);
    const qint32 dni = CzytajDniAuto(Db);
    // A day count below 1 means automatic clearing is off.
    ile += dni < 1 ? QString(rsCzyszczenieReczne) : FormatLiczby(dni, rsCzyszczenieAuto);
    LblIle->setText(ile);
    PokazSzczegoly();
}

void TFormDziennik::LvWpisySelectItem()
{
    Bezpiecznie(
        this, [&] { PokazSzczegoly(); }, windowTitle());
}
// Runs on each change of the text, so every typed letter queries the journal again.
void TFormDziennik::EdtFiltrChange()
{
    Bezpiecznie(
        this, [&] { WczytajWpisy(); }, windowTitle());
}
void TFormDziennik::ChkOsobaClick()
{
    Bezpiecznie(
        this, [&] { WczytajWpisy(); }, windowTitle());
}

// Rebuilds the details and the two entry-bound buttons from the present selection. Called after
// each reload and on a selection change, it leaves an empty pane and both buttons disabled when
// nothing is selected.
void TFormDziennik::PokazSzczegoly()
{
    MemoSzczegoly->clear();
    const TWpisDziennika* w = Wybrany();
    // An entry undone already has nothing left to undo.
    BtnCofnij->setEnabled(w != nullptr && w->Stan != QLatin1String(kStatusCofniety));
    BtnPowod->setEnabled(w != nullptr);
    if (!w)
        return;
    QStringList linie {Formatuj(rsWpisNr, {w->Id, w->Rozpoczeto, EtykietaRodzajuWpisu(w->Rodzaj)})};
    if (!w->Etykieta.isEmpty())
        linie.append(w->Etykieta);
    if (!w->PlikZrodlowy.isEmpty())
        linie.append(Formatuj(rsPlik, {w->PlikZrodlowy}));
    if (!w->Podsumowanie.isEmpty())
        linie.append(Formatuj(rsPodsumowanie, {w->Podsumowanie}));
    if (!w->Powod.isEmpty())
        linie.append(Formatuj(rsPowod, {w->Powod}));
    if (!w->Cofniecie.isEmpty())
        linie.append(Formatuj(rsCofniety, {w->Cofniecie}));
    // The empty line parts the facts about the batch from its changes.
    linie.append(QString());
    int ile = 0;
    // At most 300 lines are shown, while ile holds the full count: for 340 changes the pane gets
    // 300 lines and then "... i jeszcze 40".
    const QStringList zmiany = OpiszWpis(Db, w->Id, 300, ile);
    linie += zmiany;
    if (zmiany.size() < ile)
        linie.append(Formatuj(rsIJeszcze, {qint64(ile - zmiany.size())}));
    if (ile == 0)
        linie.append(rsBrakTresci);
    MemoSzczegoly->setPlainText(linie.join(QLatin1Char('\n')));
    // Brings the view back to the first line, so a new entry doesn't open part way down.
    MemoSzczegoly->moveCursor(QTextCursor::Start);
    MemoSzczegoly->verticalScrollBar()->setValue(0);
}

// Checks that the batch can be undone, shows what would change, asks, undoes and reloads. The list
// is reloaded after a failed undo as well, but PoCofnieciu runs only after a successful one.
void TFormDziennik::BtnCofnijClick()
{
    Bezpiecznie(
        this,
        [&] {
            const TWpisDziennika* w = Wybrany();
            if (!w)
                return;
            // Copied because the entry w points to is replaced by WczytajWpisy.
            const qint64 id = w->Id;
            QString powod;
            // The button is enabled for anything not yet undone, so the real decision falls here;
            // on refusal powod holds the explanation shown to the user.
            if (!MoznaCofnac(Db, id, powod)) {
                Informacja(this, rsCofnijWpis, powod);
                return;
            }
            int ile = 0;
            // Twelve lines keep the question to a readable height; the remainder is given as a
            // number, so 20 changes show 12 lines and "... i jeszcze 8".
            const QStringList linie = OpiszWpis(Db, id, 12, ile);
            QString pytanie = QString(rsCofnacWpis) + kCrLf + kCrLf;
            for (const QString& l : linie)
                pytanie += l + kCrLf;
            if (linie.size() < ile)
                pytanie += Formatuj(rsIJeszcze, {qint64(ile - linie.size())}) + kCrLf;
            pytanie += kCrLf + rsPracaZostaje;
            // No is the default button, so pressing Enter out of habit doesn't undo anything.
            if (Ostrzezenie(this, rsCofnijWpis, pytanie, QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
                != QMessageBox::Yes)
                return;
            // Stays null on success; the tests below use that to tell a finished undo from a
            // failed one.
            QString blad;
            try {
                TKursorCzekania kursor;
                CofnijWpis(Db, id);
                // Reached only when CofnijWpis did not throw. It is never reset while the window
                // is open, so one successful undo is enough for PokazDziennik to return true.
                Cofnieto = true;
            } catch (const EKro& e) {
                blad = e.Komunikat();
            }
            if (!blad.isNull())
                Blad(this, rsCofnijWpis, Formatuj(rsCofniecieBlad, {kCrLf, blad}));
            WczytajWpisy();
            // The owner shows the family as the undo left it.
            if (blad.isNull() && PoCofnieciu)
                PoCofnieciu();
        },
        windowTitle());
}

// The present reason is offered for editing. OK on an empty field passes an empty text on to
// UstawPowod, unlike ZapytajOPowodZmiany, which insists on a reason.
void TFormDziennik::BtnPowodClick()
{
    Bezpiecznie(
        this,
        [&] {
            const TWpisDziennika* w = Wybrany();
            if (!w)
                return;
            const qint64 id = w->Id;
            bool ok = false;
            const QString tekst
                = QInputDialog::getText(this, rsPowodZmiany, Linie(rsDlaczegoZmiana), QLineEdit::Normal, w->Powod, &ok);
            if (!ok)
                return;
            UstawPowod(Db, id, tekst);
            WczytajWpisy();
        },
        windowTitle());
}

// Two steps guard this deletion: the day count, with 90 offered, and a confirmation whose default
// is No.
void TFormDziennik::BtnWyczyscClick()
{
    Bezpiecznie(
        this,
        [&] {
            bool ok = false;
            const QString odp = QInputDialog::getText(
                this, rsWyczyscDziennik, Linie(rsIleDniWyczysc), QLineEdit::Normal, QStringLiteral("90"), &ok);
            if (!ok)
                return;
            const int n = Dni(odp);
            if (n < 0) {
                Informacja(this, rsWyczyscDziennik, rsPodajDni);
                return;
            }
            // Zero means the whole journal, so it gets its own, stronger question; 30 would ask
            // about entries older than 30 days.
            const QString pytanie = n > 0 ? FormatLiczby(n, rsUsunacStarsze) : QString(rsUsunacCaly);
            if (Ostrzezenie(this, rsWyczyscDziennik, pytanie, QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
                != QMessageBox::Yes)
                return;
            const qint32 ile = WyczyscDziennik(Db, n);
            Informacja(this, rsWyczyscDziennik, Formatuj(rsUsunieto, {ile}));
            WczytajWpisy();
        },
        windowTitle());
}

// Stores the number of days for automatic clearing; nothing is deleted by this handler itself.
// Zero is a valid answer and leaves clearing to the user.
void TFormDziennik::BtnAutoClick()
{
    Bezpiecznie(
        this,
        [&] {
            bool ok = false;
            const QString odp = QInputDialog::getText(this, rsCzyszczenieAutoTytul, Linie(rsIleDniAuto),
                QLineEdit::Normal, QString::number(CzytajDniAuto(Db)), &ok);
            if (!ok)
                return;
            const int n = Dni(odp);
            if (n < 0) {
                Informacja(this, rsCzyszczenieAutoTytul, rsPodajDni);
                return;
            }
            ZapiszDniAuto(Db, n);
            // Reloading also rebuilds the label under the buttons, which states the automatic
            // clearing setting.
            WczytajWpisy();
        },
        windowTitle());
}

// Works on Wpisy as it stands, so the person and text filters and the limit of 1000 entries apply
// to the export too. The changes themselves are read again from the database for each entry.
QStringList TFormDziennik::TekstEksportu()
{
    QStringList linie {rsEksportNaglowek, Formatuj(rsWpisow, {qint64(Wpisy.size())})};
    const QString wciecie = QStringLiteral("  ");
    for (const TWpisDziennika& w : Wpisy) {
        linie.append(QString());
        linie.append(
            Formatuj(rsWpisNrStan, {w.Id, w.Rozpoczeto, EtykietaRodzajuWpisu(w.Rodzaj), EtykietaStanuWpisu(w.Stan)}));
        if (!w.Etykieta.isEmpty())
            linie.append(wciecie + w.Etykieta);
        if (!w.Powod.isEmpty())
            linie.append(wciecie + Formatuj(rsPowod, {w.Powod}));
        int ile = 0;
        QString blok;
        // Takes up to 1000 lines per batch, against 300 in the details pane.
        const QStringList zmiany = OpiszWpis(Db, w.Id, 1000, ile);
        for (int i = 0; i < zmiany.size(); ++i)
            blok += (i ? kCrLf : QString()) + wciecie + zmiany.at(i);
        // Trailing blanks of the block go; a batch without lines keeps its
        // two spaces.
        while (blok.size() > 2 && blok.back().isSpace())
            blok.chop(1);
        // The loop above stops at two characters and never touches an empty block, so the indent
        // for a batch without lines is put in here.
        if (zmiany.isEmpty())
            blok = wciecie;
        linie.append(blok);
    }
    return linie;
}

// QSaveFile writes to a temporary file and puts it in place on commit, so a failed export leaves
// an existing file as it was. A write error makes commit return false, which is why the result of
// write isn't checked.
bool TFormDziennik::ZapiszEksport(const QString& plik)
{
    QSaveFile f(plik);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    QByteArray dane;
    // The file is opened without the Text flag, so these line ends are written as they are on all
    // platforms, matching the CRLF already inside the blocks of changes. The text is UTF-8 without
    // a byte order mark.
    for (const QString& l : TekstEksportu())
        dane += l.toUtf8() + "\r\n";
    f.write(dane);
    return f.commit();
}

void TFormDziennik::BtnEksportClick()
{
    Bezpiecznie(
        this,
        [&] {
            QFileDialog dialog(this, rsEksportTytul, QString(), FiltrDialogu(rsFiltrTxt));
            dialog.setAcceptMode(QFileDialog::AcceptSave);
            // Added when the typed name has no extension: "lista" is saved as "lista.txt".
            dialog.setDefaultSuffix(QStringLiteral("txt"));
            dialog.selectFile(QStringLiteral("dziennik_zmian.txt"));
            UlozDialogPliku(dialog);
            if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
                return;
            const QString plik = dialog.selectedFiles().first();
            if (!ZapiszEksport(plik)) {
                Blad(this, rsEksportDziennika, Formatuj(rsNieZapisano, {plik}));
                return;
            }
            Informacja(this, rsEksportDziennika, Formatuj(rsZapisano, {plik}));
        },
        windowTitle());
}

bool PokazDziennik(
    TKroDb& db, qint64 osobaId, const QString& osobaOpis, QWidget* wlasciciel, const std::function<void()>& poCofnieciu)
{
    TFormDziennik okno(db, wlasciciel);
    // These fields must be set before exec, whose first show event uses them to set up the person
    // box and load the list.
    okno.OsobaId = osobaId;
    okno.OsobaOpis = osobaOpis;
    okno.PoCofnieciu = poCofnieciu;
    okno.Cofnieto = false;
    okno.exec();
    return okno.Cofnieto;
}

// Repeats the question until there is a reason or the user cancels. On Cancel powod keeps the
// value it came with.
bool ZapytajOPowodZmiany(const QString& opis, QString& powod)
{
    // The text offered at the start and again after a blank answer is the caller's own value.
    QString wartosc = powod;
    for (;;) {
        bool ok = false;
        const QString odp = QInputDialog::getText(QApplication::activeWindow(), rsPowodZmiany,
            Linie(Formatuj(rsZmieniaszFakt, {opis})), QLineEdit::Normal, wartosc, &ok);
        if (!ok)
            return false;
        // An answer of blanks alone counts as empty, so "   " leads to the message below and
        // another round.
        if (!odp.trimmed().isEmpty()) {
            powod = odp.trimmed();
            return true;
        }
        Informacja(QApplication::activeWindow(), rsPowodZmiany, rsPowodPusty);
    }
}
