/*
 * Shows a person's results from a separate DNA database and can refresh the links between that
 * database and the family. WypelnijOknoDna is the centre: it looks up the program and the
 * database, stores both paths in the window and sets the texts and buttons to match. The two click
 * handlers rely on those stored paths, so it has to run before them, and a refresh runs it again.
 * A database path that comes from the family rather than from this computer's settings needs the
 * user's consent first.
 */
#include "analysis/KroDnaForm.h"

#include "analysis/KroDnaLink.h"
#include "app/KroCzekanie.h"
#include "app/KroNapisy.h"
#include "app/KroOkna.h"
#include "app/KroUstawienia.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
const TNapis rsDnaTejOsoby("krodnaform.rsdnatejosoby", "DNA tej osoby");
const TNapis rsBazaDna("krodnaform.rsbazadna", "Baza DNA: %s");
const TNapis rsBrakBazyDna("krodnaform.rsbrakbazydna", "Bazy programu DNA nie znalazłem.");
const TNapis rsOProgramieDna("krodnaform.rsoprogramiedna",
    "Program DNA to osobny program z własną bazą. Kronikarium działa bez niego normalnie.\r\n\r\nJeżeli go masz, "
    "wczytaj w nim drzewo z tej bazy - wtedy obie strony będą wiedziały, kto jest kim, i to okno pokaże wyniki testów "
    "przy osobach.");
const TNapis rsBladBazyDna("krodnaform.rsbladbazydna", "Nie udało się odczytać bazy DNA:%s%s");
const TNapis rsBladPowiazan("krodnaform.rsbladpowiazan", "Nie udało się odświeżyć powiązań:%s%s");
const TNapis rsProgramDna("krodnaform.rsprogramdna", "Program DNA: %s");
const TNapis rsBrakProgramuDna("krodnaform.rsbrakprogramudna",
    "Program DNA nie jest wskazany - jego plik wpisuje się w ustawieniach programu (program_dna).");
const TNapis rsZlyProgramDna(
    "krodnaform.rszlyprogramdna", "Program DNA z ustawień nie jest plikiem, który da się uruchomić: %s");
const TNapis rsSciezkaZRodziny("krodnaform.rssciezkazrodziny",
    "Ta rodzina wskazuje bazę DNA:\r\n%s\r\n\r\nŚcieżka przyszła razem z plikiem rodziny i mogła powstać na innym "
    "komputerze. Czy otworzyć tę bazę (tylko do odczytu)?");
const TNapis rsOdswiez("krodnaform.rsodswiez", "Odśwież powiązania");
const TNapis rsOtworzProgram("krodnaform.rsotworzprogram", "Otwórz program DNA");
const TNapis rsZamknij("krodnaform.rszamknij", "Zamknij");

// A static inside a function is created on first use, so the launcher can be set early, even while
// other globals are still being built.
TUruchomProgramDna& Uruchomienie()
{
    static TUruchomProgramDna u;
    return u;
}

// The raw setting, unchecked; the window needs it beside ProgramDna to tell a wrong entry from an
// absent one.
QString ProgramZUstawien()
{
    return CzytajUstawienie(QString::fromLatin1(UstProgramDna)).trimmed();
}
} // namespace

// Replaces the way the DNA program is started; an empty function brings back QProcess.
void UstawUruchomienieProgramuDna(TUruchomProgramDna uruchom)
{
    Uruchomienie() = std::move(uruchom);
}

// Gives a path only if the setting names an existing executable file, and an empty string
// otherwise. The path is made absolute, so a later comparison or start does not depend on how the
// setting was written.
QString ProgramDna()
{
    const QString p = ProgramZUstawien();
    if (p.isEmpty())
        return QString();
    const QFileInfo f(p);
    return f.isFile() && f.isExecutable() ? f.absoluteFilePath() : QString();
}

// Returns true if links were refreshed at least once, even if the window was then simply closed.
bool PokazDna(TKroDb& db, qint64 osobaId, const QString& opis, QWidget* wlasciciel)
{
    TFormDna okno(db, osobaId, wlasciciel);
    okno.LblOsoba->setText(opis);
    okno.WypelnijOknoDna();
    okno.exec();
    return okno.Odswiezono;
}

TFormDna::TFormDna(TKroDb& db, qint64 osobaId, QWidget* wlasciciel)
    : QDialog(wlasciciel)
    , Db(db)
    , OsobaId(osobaId)
{
    setObjectName(QStringLiteral("FormDna"));
    setWindowTitle(rsDnaTejOsoby);
    resize(720, 480);
    auto* uklad = new QVBoxLayout(this);
    LblOsoba = new QLabel(this);
    LblOsoba->setObjectName(QStringLiteral("LblOsoba"));
    QFont f = LblOsoba->font();
    f.setBold(true);
    f.setPixelSize(19);
    LblOsoba->setFont(f);
    LblSciezka = new QLabel(this);
    LblSciezka->setObjectName(QStringLiteral("LblSciezka"));
    LblSciezka->setTextInteractionFlags(Qt::TextSelectableByMouse);
    LblProgram = Szary(QString(), this, QStringLiteral("LblProgram"));
    LblProgram->setWordWrap(true);
    uklad->addWidget(LblOsoba);
    uklad->addWidget(LblSciezka);
    uklad->addWidget(LblProgram);
    MemoOpis = new QPlainTextEdit(this);
    MemoOpis->setObjectName(QStringLiteral("MemoOpis"));
    MemoOpis->setReadOnly(true);
    MemoOpis->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    uklad->addWidget(MemoOpis, 1);
    auto* dol = new QHBoxLayout();
    BtnOdswiez = Przycisk(rsOdswiez, this, 210, 28, QStringLiteral("BtnOdswiez"));
    BtnProgram = Przycisk(rsOtworzProgram, this, 210, 28, QStringLiteral("BtnProgram"));
    // Stays hidden until WypelnijOknoDna has found both the database and a usable program.
    BtnProgram->hide();
    BtnZamknij = Przycisk(rsZamknij, this, 90, 28, QStringLiteral("BtnZamknij"));
    dol->addWidget(BtnOdswiez);
    dol->addWidget(BtnProgram);
    dol->addStretch(1);
    dol->addWidget(BtnZamknij);
    uklad->addLayout(dol);
    connect(BtnOdswiez, &QPushButton::clicked, this, [this] { Bezpiecznie(this, [this] { BtnOdswiezClick(); }); });
    connect(BtnProgram, &QPushButton::clicked, this, [this] { Bezpiecznie(this, [this] { BtnProgramClick(); }); });
    connect(BtnZamknij, &QPushButton::clicked, this, &QDialog::reject);
}

// Decides whether a database path carried by the family may be opened. The path already in the
// settings passes without a question, and one refused earlier in this window is refused again
// without asking. A new one is put to the user with No as the default answer; Yes stores it in the
// settings, so the first test accepts it next time.
bool TFormDna::UzycSciezkiRodziny(const QString& sciezka)
{
    if (sciezka == CzytajUstawienie(QString::fromLatin1(UstBazaDna)).trimmed())
        return true;
    if (sciezka == odmowiona_)
        return false;
    if (PytanieTakNie(this, rsProgram, Formatuj(rsSciezkaZRodziny, {sciezka}), QMessageBox::Warning,
            QMessageBox::No)) {
        ZapiszUstawienie(QString::fromLatin1(UstBazaDna), sciezka);
        return true;
    }
    // Kept in the window object, so the question returns when the window is opened anew.
    odmowiona_ = sciezka;
    return false;
}

// Clears the earlier state first, because it also runs after a refresh. From here on an empty
// SciezkaBazy means that no database is available.
void TFormDna::WypelnijOknoDna()
{
    MemoOpis->clear();
    BtnProgram->hide();
    SciezkaBazy.clear();
    SciezkaProgramu = ProgramDna();
    const QString zUstawien = ProgramZUstawien();
    // Three outcomes: a usable program, a setting that does not lead to one, and no setting at
    // all. The middle one shows the text as entered, so the user can see what to correct.
    if (!SciezkaProgramu.isEmpty())
        LblProgram->setText(Formatuj(rsProgramDna, {SciezkaProgramu}));
    else if (!zUstawien.isEmpty())
        LblProgram->setText(Formatuj(rsZlyProgramDna, {zUstawien}));
    else
        LblProgram->setText(rsBrakProgramuDna);
    QString sciezka;
    if (ZnajdzBazeDna(Db, sciezka, [this](const QString& s) { return UzycSciezkiRodziny(s); })) {
        SciezkaBazy = sciezka;
        LblSciezka->setText(Formatuj(rsBazaDna, {SciezkaBazy}));
        BtnOdswiez->setEnabled(true);
        BtnProgram->setVisible(!SciezkaProgramu.isEmpty());
        TKursorCzekania czekanie;
        // A failed read is shown in the text field instead of ending the window. The path and the
        // refresh button remain, so the user can still try to refresh.
        try {
            auto dna = OtworzBazeDna(SciezkaBazy);
            MemoOpis->setPlainText(Linie(TekstDna(DaneDnaOsoby(Db, *dna, OsobaId))));
        } catch (const std::exception& e) {
            MemoOpis->setPlainText(Linie(Formatuj(rsBladBazyDna, {QStringLiteral("\r\n"), TekstBledu(e)})));
        }
    } else {
        LblSciezka->setText(rsBrakBazyDna);
        MemoOpis->setPlainText(Linie(rsOProgramieDna));
        BtnOdswiez->setEnabled(false);
    }
}

// Opens the database anew for each refresh and does nothing while none has been found.
void TFormDna::BtnOdswiezClick()
{
    if (SciezkaBazy.isEmpty())
        return;
    TWynikDna w;
    try {
        // Declared inside the try block, so the wait cursor is gone before the error or result
        // message appears.
        TKursorCzekania czekanie;
        auto dna = OtworzBazeDna(SciezkaBazy);
        w = OdswiezPowiazaniaDna(Db, *dna, SciezkaBazy);
    } catch (const std::exception& e) {
        Blad(this, rsProgram, Formatuj(rsBladPowiazan, {QStringLiteral("\r\n"), TekstBledu(e)}));
        return;
    }
    // Set as soon as the links are written, so the caller learns of the change even if a later
    // step fails.
    Odswiezono = true;
    // The path now stored in the family is the one used on this computer.
    ZapiszUstawienie(QString::fromLatin1(UstBazaDna), SciezkaBazy);
    Informacja(this, rsProgram, w.Komunikat);
    // Runs after the setting is saved, so UzycSciezkiRodziny recognises the same path without
    // asking, and the text shows the new links.
    WypelnijOknoDna();
}

void TFormDna::BtnProgramClick()
{
    // Checked again: the file may have changed since the window was filled.
    const QString program = ProgramDna();
    // Starts just the program named in the window: if the setting now leads elsewhere or to
    // nothing, the click has no effect.
    if (program.isEmpty() || program != SciezkaProgramu)
        return;
    const QString folder = QFileInfo(program).absolutePath();
    // The program gets no arguments and its own folder as the working directory. Started detached,
    // it keeps running after this application ends.
    if (Uruchomienie())
        Uruchomienie()(program, folder);
    else
        QProcess::startDetached(program, {}, folder);
}
