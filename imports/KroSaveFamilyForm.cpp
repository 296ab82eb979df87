/*
 * Runs the dialog that saves part of a family, gathered around one proband, into a new file. The
 * controls hold the choices; Opcje turns them into a TOpcjePodzbioru, which goes to PoliczPodzbior
 * for the preview and to ZapiszRodzineJako for the save, so both work from the same reading of the
 * window. A change of proband or of a choice leads to Przelicz, which refreshes the counts and
 * alone decides whether saving is enabled. BezPrzeliczania is the shared flag that holds back
 * recounting while it is set. PokazZapisRodziny builds the window, sets the proband and makes the
 * first count before showing it.
 */
#include "imports/KroSaveFamilyForm.h"

#include "app/KroCzekanie.h"
#include "app/KroJezyk.h"
#include "app/KroNapisy.h"
#include "app/KroOkna.h"
#include "core/KroAscii.h"
#include "core/KroDb.h"
#include "persons/KroFormyOsoby.h"
#include "persons/KroPersonPickForm.h"

#include <QCheckBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

const TNapis rsTytul("krosavefamilyform.rstytul", "Zapisz rodzinę");
const TNapis rsProbantOpis("krosavefamilyform.rsprobantopis", "Probant:");
const TNapis rsNieWskazano("krosavefamilyform.rsniewskazano", "nie wskazano");
const TNapis rsWskaz("krosavefamilyform.rswskaz", "&Wskaż osobę...");
const TNapis rsZakres("krosavefamilyform.rszakres", "Zakres");
const TNapis rsPelna("krosavefamilyform.rspelna", "Pełna rodzina");
const TNapis rsOjca("krosavefamilyform.rsojca", "Rodzina ojca");
const TNapis rsMatki("krosavefamilyform.rsmatki", "Rodzina matki");
const TNapis rsOpisPelna("krosavefamilyform.opis_pelna",
    "Wszyscy, do których da się dojść od probanta rodzicami, dziećmi i związkami - czyli całe drzewo, jakie o nim "
    "wiesz.");
const TNapis rsOpisOjca("krosavefamilyform.opis_ojca",
    "Strona ojca: jego przodkowie i wszyscy ich potomkowie - rodzeństwo probanta, kuzyni, stryjowie i ciotki. "
    "Dodatkowo probant ze swoimi potomkami. Matka i żony wchodzą same, bez swoich rodzin.");
const TNapis rsOpisMatki("krosavefamilyform.opis_matki",
    "Strona matki: jej przodkowie i wszyscy ich potomkowie. Dodatkowo probant ze swoimi potomkami. Ojciec i mężowie "
    "wchodzą sami, bez swoich rodzin.");
const TNapis rsTylkoZmarli("krosavefamilyform.rstylkozmarli", "Tylko osoby zmarłe");
const TNapis rsBezRodzin("krosavefamilyform.rsbezrodzin", "Nie uwzględniaj rodzin współmałżonków rodzeństwa");
const TNapis rsZeSkanami("krosavefamilyform.rszeskanami", "Zabierz skany i zdjęcia (pliki jadą razem z rodziną)");
const TNapis rsWejdzieNic("krosavefamilyform.rswejdzienic", "Wejdzie: -");
const TNapis rsDziennik("krosavefamilyform.rsdziennik", "Przebieg zapisu");
const TNapis rsZapisz("krosavefamilyform.rszapisz", "&Zapisz jako...");
const TNapis rsZamknij("krosavefamilyform.rszamknij", "Za&mknij");
const TNapis rsOsoba("krosavefamilyform.rsosoba", "osoba %d");
const TNapis rsUrodzony("krosavefamilyform.rsurodzony", "%s, ur. %s");
const TNapis rsWskazTytul("krosavefamilyform.rswskaztytul", "Probant zapisywanej rodziny");
const TNapis rsNajpierwProbant("krosavefamilyform.rsnajpierwprobant", "Wejdzie: najpierw wskaż probanta");
// The five numbers are filled by position in Przelicz: persons, relationships, events, sources,
// documents. A reworded text has to keep that order.
const TNapis rsWejdzie(
    "krosavefamilyform.rswejdzie", "Wejdzie: osób %d, rodzin %d, zdarzeń %d, źródeł %d, dokumentów %d");
const TNapis rsRozmiar("krosavefamilyform.rsrozmiar", "Plik: około %d kB");
const TNapis rsNikt("krosavefamilyform.rsnikt", "Wejdzie: nikt - przy tym zakresie nie ma czego zapisać");
const TNapis rsNiePoliczono("krosavefamilyform.rsniepoliczono", "Wejdzie: nie dało się policzyć");
const TNapis rsWskazProbanta("krosavefamilyform.rswskazprobanta", "Najpierw wskaż probanta.");
// Pairs of label and mask separated by "|", here two of them; FiltryDialogu turns them into the
// name filters of the file dialog.
const TNapis rsFiltr("krosavefamilyform.rsfiltr", "Rodzina Kronikarium (*.db)|*.db|Wszystkie pliki (*.*)|*.*");
// Three Polish plural forms separated by "|", as in 1 osobę, 3 osoby, 5 osób; FormatLiczbyZ gets
// the count to choose by. Each form takes the same five arguments in the same order: the count, a
// line break, the path and two more line breaks.
const TNapis rsZapisano("krosavefamilyform.rszapisano",
    "Zapisano %d osobę do pliku:%s%s%s%sPracujesz dalej w swojej rodzinie - program nie przeszedł na zapisany plik.|"
    "Zapisano %d osoby do pliku:%s%s%s%sPracujesz dalej w swojej rodzinie - program nie przeszedł na zapisany plik.|"
    "Zapisano %d osób do pliku:%s%s%s%sPracujesz dalej w swojej rodzinie - program nie przeszedł na zapisany plik.");
const TNapis rsBladLog("krosavefamilyform.rsbladlog", "BŁĄD: %s");
const TNapis rsNieZapisano("krosavefamilyform.rsniezapisano", "Nie udało się zapisać rodziny:%s%s");

const QString kNl = QStringLiteral("\r\n");

} // namespace

// Builds the window with its default choices but no count. The signals are connected last, so
// setting the defaults starts no recount, and the caller has to run Przelicz once to fill the
// preview and set the state of the save button.
TFormZapisRodziny::TFormZapisRodziny(
    TKroDb& db, const QString& katalogProgramu, const QString& schemat, QWidget* wlasciciel)
    : QDialog(wlasciciel)
    , Db(db)
    , KatalogProgramu(katalogProgramu)
    , Schemat(schemat)
{
    setObjectName(QStringLiteral("FormZapisRodziny"));
    setWindowTitle(rsTytul);
    LblProbantOpis = new QLabel(rsProbantOpis, this);
    LblProbant = new QLabel(rsNieWskazano, this);
    LblProbant->setObjectName(QStringLiteral("LblProbant"));
    LblProbant->setWordWrap(true);
    QFont gruba = LblProbant->font();
    gruba.setBold(true);
    LblProbant->setFont(gruba);
    BtnWskaz = Przycisk(rsWskaz, this, 120, 28, QStringLiteral("BtnWskaz"));

    GrpZakres = new QGroupBox(rsZakres, this);
    RbPelna = new QRadioButton(rsPelna, GrpZakres);
    RbPelna->setObjectName(QStringLiteral("RbPelna"));
    RbOjca = new QRadioButton(rsOjca, GrpZakres);
    RbOjca->setObjectName(QStringLiteral("RbOjca"));
    RbMatki = new QRadioButton(rsMatki, GrpZakres);
    RbMatki->setObjectName(QStringLiteral("RbMatki"));
    // No handler is connected yet, so the description and the state of ChkBezRodzin that belong to
    // this choice are set by hand further down.
    RbPelna->setChecked(true);
    LblZakresOpis = new QLabel(GrpZakres);
    LblZakresOpis->setObjectName(QStringLiteral("LblZakresOpis"));
    LblZakresOpis->setWordWrap(true);
    // Room for three lines is kept from the start, as the descriptions differ in length and the
    // controls below would otherwise shift when the range changes.
    LblZakresOpis->setMinimumHeight(LblZakresOpis->fontMetrics().lineSpacing() * 3);
    LblZakresOpis->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    auto* zakres = new QVBoxLayout(GrpZakres);
    auto* przyciski = new QHBoxLayout;
    przyciski->addWidget(RbPelna);
    przyciski->addWidget(RbOjca);
    przyciski->addWidget(RbMatki);
    przyciski->addStretch();
    zakres->addLayout(przyciski);
    zakres->addWidget(LblZakresOpis);

    ChkTylkoZmarli = new QCheckBox(rsTylkoZmarli, this);
    ChkTylkoZmarli->setObjectName(QStringLiteral("ChkTylkoZmarli"));
    ChkBezRodzin = new QCheckBox(rsBezRodzin, this);
    ChkBezRodzin->setObjectName(QStringLiteral("ChkBezRodzin"));
    ChkZeSkanami = new QCheckBox(rsZeSkanami, this);
    ChkZeSkanami->setObjectName(QStringLiteral("ChkZeSkanami"));
    LblWejdzie = new QLabel(rsWejdzieNic, this);
    LblWejdzie->setObjectName(QStringLiteral("LblWejdzie"));
    LblWejdzie->setWordWrap(true);
    LblRozmiar = new QLabel(this);
    LblRozmiar->setObjectName(QStringLiteral("LblRozmiar"));
    LblDziennik = new QLabel(rsDziennik, this);
    MemDziennik = new QPlainTextEdit(this);
    MemDziennik->setObjectName(QStringLiteral("MemDziennik"));
    MemDziennik->setReadOnly(true);
    LblDziennik->setBuddy(MemDziennik);
    BtnZapisz = Przycisk(rsZapisz, this, 120, 28, QStringLiteral("BtnZapisz"));
    BtnZamknij = Przycisk(rsZamknij, this, 90, 28, QStringLiteral("BtnZamknij"));

    auto* gora = new QHBoxLayout;
    gora->addWidget(LblProbantOpis);
    gora->addWidget(LblProbant, 1);
    gora->addWidget(BtnWskaz);
    auto* dol = new QHBoxLayout;
    dol->addStretch();
    dol->addWidget(BtnZapisz);
    dol->addWidget(BtnZamknij);
    auto* uklad = new QVBoxLayout(this);
    uklad->setContentsMargins(12, 12, 12, 12);
    uklad->addLayout(gora);
    uklad->addWidget(GrpZakres);
    uklad->addWidget(ChkTylkoZmarli);
    uklad->addWidget(ChkBezRodzin);
    uklad->addWidget(ChkZeSkanami);
    uklad->addSpacing(6);
    uklad->addWidget(LblWejdzie);
    uklad->addWidget(LblRozmiar);
    uklad->addSpacing(6);
    uklad->addWidget(LblDziennik);
    uklad->addWidget(MemDziennik, 1);
    uklad->addLayout(dol);
    resize(620, 560);
    setMinimumSize(560, 480);

    // FormCreate.
    LblZakresOpis->setText(rsOpisPelna);
    MemDziennik->clear();
    // Matches the full family chosen above; ZakresZmieniony enables the box for the father's or
    // the mother's range.
    ChkBezRodzin->setEnabled(false);

    connect(BtnWskaz, &QPushButton::clicked, this, &TFormZapisRodziny::BtnWskazClick);
    for (QRadioButton* r : {RbPelna, RbOjca, RbMatki})
        connect(r, &QRadioButton::toggled, this, [this](bool wlaczony) {
            // Moving from one radio button to another emits toggled twice, once for the button
            // going off and once for the one going on. Only the second is taken, so a change of
            // range is counted once.
            if (wlaczony)
                ZakresZmieniony();
        });
    // Unlike the radio buttons, a check box matters in both directions, so ticking and clearing
    // both recount.
    for (QCheckBox* c : {ChkTylkoZmarli, ChkBezRodzin, ChkZeSkanami})
        connect(c, &QCheckBox::toggled, this, &TFormZapisRodziny::ZakresZmieniony);
    connect(BtnZapisz, &QPushButton::clicked, this, &TFormZapisRodziny::BtnZapiszClick);
    connect(BtnZamknij, &QPushButton::clicked, this, &QDialog::accept);
}

// Reads the controls afresh on each call and keeps nothing, so a save uses what the window shows
// at that moment.
TOpcjePodzbioru TFormZapisRodziny::Opcje() const
{
    TOpcjePodzbioru o = OpcjePodzbioru(Probant);
    // 1 is the father's range, 2 the mother's; with neither checked the result is 0, the full
    // family.
    o.Zakres = RbOjca->isChecked() ? 1 : RbMatki->isChecked() ? 2 : 0;
    o.TylkoZmarli = ChkTylkoZmarli->isChecked();
    // Disabling the box does not clear it: a tick made under the father's range is still passed on
    // after a return to the full family, together with Zakres 0.
    o.BezRodzinRodzenstwa = ChkBezRodzin->isChecked();
    o.ZeSkanami = ChkZeSkanami->isChecked();
    return o;
}

// Builds the label in steps: the name, or "osoba 17" for a person with id 17 and a blank name,
// then the birth year if one is known, as in "osoba 17, ur. 1873".
void TFormZapisRodziny::PokazProbanta()
{
    if (Probant <= 0) {
        LblProbant->setText(rsNieWskazano);
        return;
    }
    QString opis;
    try {
        opis = NazwiskoImiona(Db, Probant);
        if (Przytnij(opis).isEmpty())
            opis = Formatuj(rsOsoba, {Probant});
        // MIN without GROUP BY gives one row even when no fact matches, and COALESCE turns its
        // NULL into an empty text, so a missing year is no error. With several birth facts the
        // earliest year wins: 1873 and 1875 give 1873.
        const QString rok = Db.TekstZ(
            QStringLiteral("SELECT COALESCE(CAST(MIN(date_y) AS TEXT), '') FROM v_fakt WHERE scope = 'person' AND "
                           "person_id = ?   AND event_type = 'birth' AND date_y IS NOT NULL"),
            {ParamLiczba(Probant)});
        if (!Przytnij(rok).isEmpty())
            opis = Formatuj(rsUrodzony, {opis, rok});
    } catch (const std::exception&) {
        // A family that cannot be read shows the bare number; the preview
        // says that nothing could be counted.
        opis = Formatuj(rsOsoba, {Probant});
    }
    LblProbant->setText(opis);
}

// Counts the selection for the current proband and options and shows the result. It has to run
// after each change of either, since the save button follows the last count.
void TFormZapisRodziny::Przelicz()
{
    // While the flag is set nothing is touched, neither the labels nor the button; whoever set it
    // must clear it and call again if a fresh count is needed.
    if (BezPrzeliczania)
        return;
    // Off until proved otherwise: only a count that succeeds and finds at least one person turns
    // it on again.
    BtnZapisz->setEnabled(false);
    if (Probant <= 0) {
        LblWejdzie->setText(rsNajpierwProbant);
        LblRozmiar->clear();
        return;
    }
    // Blocks a nested count while this one runs. The catch below does not leave the method, so a
    // failed count also reaches the line that clears the flag.
    BezPrzeliczania = true;
    try {
        TKursorCzekania kursor;
        const TLicznikiPodzbioru l = PoliczPodzbior(Db, Opcje());
        if (l.Osoby > 0) {
            LblWejdzie->setText(Formatuj(rsWejdzie, {l.Osoby, l.Zwiazki, l.Zdarzenia, l.Zrodla, l.Dokumenty}));
            BtnZapisz->setEnabled(true);
        } else {
            LblWejdzie->setText(rsNikt);
        }
        // Rounds up to whole kilobytes: 1025 bytes give (1025 + 1023) / 1024 = 2, 1024 give 1, and
        // 0 stays 0.
        LblRozmiar->setText(Formatuj(rsRozmiar, {(l.Rozmiar + 1023) / 1024}));
    } catch (const std::exception&) {
        // A failed count clears the size as well, so no figures from an earlier selection stay
        // beside the message. The next change of an option tries again.
        LblWejdzie->setText(rsNiePoliczono);
        LblRozmiar->clear();
        BtnZapisz->setEnabled(false);
    }
    BezPrzeliczania = false;
}

void TFormZapisRodziny::BtnWskazClick()
{
    Bezpiecznie(
        this,
        [&] {
            // An id of 0 or less means no choice was made; the previous proband and its counts
            // then stay as they are.
            const qint64 id = WybierzOsobe(Db, rsWskazTytul, qint64(0), QString(), rwZwykla, this);
            if (id <= 0)
                return;
            // Set before the two calls below, as both read the field.
            Probant = id;
            PokazProbanta();
            Przelicz();
        },
        windowTitle());
}

// Shared by the radio buttons and the check boxes, so it brings the description and the dependent
// box into line with the range even when only a check box changed.
void TFormZapisRodziny::ZakresZmieniony()
{
    // Lets PokazZapisRodziny preset a box without starting a count.
    if (BezPrzeliczania)
        return;
    LblZakresOpis->setText(RbOjca->isChecked() ? QString(rsOpisOjca)
            : RbMatki->isChecked()             ? QString(rsOpisMatki)
                                               : QString(rsOpisPelna));
    // Leaving out the families of siblings' spouses can be chosen only within one parent's side.
    ChkBezRodzin->setEnabled(RbOjca->isChecked() || RbMatki->isChecked());
    Przelicz();
}

// Asks for the target, saves with the options now in the window, and shows the log whether the
// save succeeds or fails. The open family stays the same: Db is not switched to the new file.
void TFormZapisRodziny::BtnZapiszClick()
{
    Bezpiecznie(
        this,
        [&] {
            // Przelicz already keeps the button off without a proband; this check makes the method
            // hold by itself.
            if (Probant <= 0) {
                Ostrzezenie(this, rsTytul, rsWskazProbanta);
                return;
            }
            // Starts in the folder of the family that is open.
            QFileDialog d(this, rsTytul, QFileInfo(Db.NazwaPliku()).absolutePath());
            d.setObjectName(QStringLiteral("SaveDialog1"));
            d.setAcceptMode(QFileDialog::AcceptSave);
            d.setFileMode(QFileDialog::AnyFile);
            d.setNameFilters(FiltryDialogu(rsFiltr));
            d.setDefaultSuffix(QStringLiteral("db"));
            UlozDialogPliku(d);
            if (d.exec() != QDialog::Accepted || d.selectedFiles().isEmpty())
                return;
            QString plik = d.selectedFiles().first();
            // Applies the default suffix to a name that came back without one: "rodzina" becomes
            // "rodzina.db", while "rodzina.v2" counts as having a suffix and stays.
            if (QFileInfo(plik).suffix().isEmpty())
                plik += QStringLiteral(".db");

            MemDziennik->clear();
            // Declared outside the try so that the lines appended before a failure are still there
            // for the catch to show.
            QStringList log;
            try {
                qint64 osob = 0;
                {
                    // The inner block ends this object's life before the message box below opens;
                    // on an exception it is gone before the catch runs.
                    TKursorCzekania kursor;
                    // The dialog asked before an existing file is replaced;
                    // it goes only once the new one is complete.
                    osob = ZapiszRodzineJako(Db, Opcje(), Schemat, KatalogProgramu, plik, true, &log);
                }
                MemDziennik->setPlainText(log.join(QLatin1Char('\n')));
                Informacja(this, rsTytul,
                    FormatLiczbyZ(osob, rsZapisano, {osob, kNl, QDir::toNativeSeparators(plik), kNl, kNl}));
            } catch (const std::exception& e) {
                // The error becomes the last line of the log, after the steps that were reached,
                // and is also shown in its own box.
                log.append(Formatuj(rsBladLog, {TekstBledu(e)}));
                MemDziennik->setPlainText(log.join(QLatin1Char('\n')));
                Blad(this, rsTytul, Formatuj(rsNieZapisano, {kNl, TekstBledu(e)}));
            }
        },
        windowTitle());
}

// Opens the window modally and returns once it is closed. The exec result is not used, as the
// saving happens inside the window.
void PokazZapisRodziny(
    TKroDb& db, const QString& katalogProgramu, const QString& schemat, qint64 osobaId, QWidget* wlasciciel)
{
    TFormZapisRodziny okno(db, katalogProgramu, schemat, wlasciciel);
    // An id of 0 or less opens the window with no proband; the user then has to pick one before
    // anything can be counted.
    okno.Probant = osobaId > 0 ? osobaId : 0;
    // Ticking the box emits toggled, which would run a count of its own before the one below; the
    // flag keeps it to a single count.
    okno.BezPrzeliczania = true;
    okno.ChkTylkoZmarli->setChecked(true);
    okno.BezPrzeliczania = false;
    okno.PokazProbanta();
    // Needed even without a proband: it puts up the prompt to choose one and turns the save button
    // off.
    okno.Przelicz();
    okno.exec();
}
