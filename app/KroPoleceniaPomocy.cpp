/*
 * Composes the About text and connects the two Help items to their windows. The addresses are
 * fixed when the program is built; TekstOProgramie and the About box test them for being empty and
 * so decide which lines and which button appear. Neither command asks for an open family, so their
 * items are enabled at once.
 */
#include "app/KroPoleceniaPomocy.h"

#include "app/KroHelpForm.h"
#include "app/KroMainForm.h"
#include "app/KroNapisy.h"
#include "app/KroOkna.h"

#include <QAction>
#include <QMessageBox>
#include <QPushButton>
#include <QUrl>

namespace {
const TNapis rsOProgramie("kropoleceniapomocy.rsoprogramie", "O programie");
const TNapis rsOProgramieOpis("kropoleceniapomocy.rsoprogramieopis",
    "Program do prowadzenia bazy genealogicznej.\r\nUłatwia uporządkowanie oraz archiwizację "
    "posiadanych\r\ninformacji, dokumentów oraz fotografii.\r\nBrak instalacji pozwala na pracę z pomocą "
    "dowolnego\r\nkomputera PC.");
const TNapis rsStronaKontakt("kropoleceniapomocy.rsstronakontakt", "Strona programu: %s\r\nKontakt: %s");
const TNapis rsStrona("kropoleceniapomocy.rsstrona", "Strona programu: %s");
const TNapis rsKontakt("kropoleceniapomocy.rskontakt", "Kontakt: %s");
const TNapis rsKawa("kropoleceniapomocy.rskawa", "Postaw autorowi kawę");

#ifndef KRO_STRONA_PROGRAMU
#define KRO_STRONA_PROGRAMU ""
#endif
#ifndef KRO_KONTAKT
#define KRO_KONTAKT ""
#endif
#ifndef KRO_STRONA_WSPARCIA
#define KRO_STRONA_WSPARCIA ""
#endif
// QStringLiteral takes only a string literal, so a build that sets one of these macros must
// include the quotes in its value.
const QString kStrona = QStringLiteral(KRO_STRONA_PROGRAMU);
const QString kKontakt = QStringLiteral(KRO_KONTAKT);
const QString kWsparcie = QStringLiteral(KRO_STRONA_WSPARCIA);
} // namespace

// Joins up to three blocks with an empty line between them: the heading, the description and the
// addresses. With both addresses set the last block has two lines, with one it has that line
// alone, and with none the text ends after the description.
QString TekstOProgramie()
{
    QString tekst = rsProgram.Tekst() + QStringLiteral(" 2027\n\n") + Linie(rsOProgramieOpis);
    QString adresy;
    if (!kStrona.isEmpty() && !kKontakt.isEmpty())
        adresy = Formatuj(rsStronaKontakt, {kStrona, kKontakt});
    else if (!kStrona.isEmpty())
        adresy = Formatuj(rsStrona, {kStrona});
    else if (!kKontakt.isEmpty())
        adresy = Formatuj(rsKontakt, {kKontakt});
    if (!adresy.isEmpty())
        tekst += QStringLiteral("\n\n") + Linie(adresy);
    return tekst;
}

TPoleceniaPomocy::TPoleceniaPomocy(TFormGlowne* okno)
    : QObject(okno)
    , okno_(*okno)
{
    setObjectName(QStringLiteral("PoleceniaPomocy"));
    // An item that the window doesn't have is passed over.
    if (QAction* a = okno_.Akcja(QStringLiteral("MnuInstrukcja"))) {
        a->setEnabled(true);
        // F1 anywhere in the main window, also over the person list.
        a->setShortcutContext(Qt::WindowShortcut);
        connect(a, &QAction::triggered, this, &TPoleceniaPomocy::MnuInstrukcjaClick);
    }
    if (QAction* a = okno_.Akcja(QStringLiteral("MnuOProgramie"))) {
        a->setEnabled(true);
        connect(a, &QAction::triggered, this, &TPoleceniaPomocy::MnuOProgramieClick);
    }
}

void TPoleceniaPomocy::MnuInstrukcjaClick()
{
    Bezpiecznie(&okno_, [&] { PokazInstrukcje(); });
}

void TPoleceniaPomocy::MnuOProgramieClick()
{
    // Here okno is the message box and okno_ the main window, its parent.
    QMessageBox okno(QMessageBox::Information, rsOProgramie, TekstOProgramie(), QMessageBox::NoButton, &okno_);
    okno.setObjectName(QStringLiteral("OProgramie"));
    // Stays null when the button isn't made; the test after exec relies on that.
    QPushButton* kawa = nullptr;
    // Without a support page there is nothing for the button to open.
    if (!kWsparcie.isEmpty()) {
        kawa = okno.addButton(rsKawa, QMessageBox::ActionRole);
        kawa->setObjectName(QStringLiteral("BtnKawa"));
    }
    QPushButton* ok = okno.addButton(QMessageBox::Ok);
    ok->setObjectName(QStringLiteral("BtnOk"));
    // Enter and Escape both mean Ok, so only the button itself leads to the browser.
    okno.setDefaultButton(ok);
    okno.setEscapeButton(ok);
    okno.exec();
    if (kawa && okno.clickedButton() == kawa)
        OtworzAdres(QUrl(kWsparcie));
}
