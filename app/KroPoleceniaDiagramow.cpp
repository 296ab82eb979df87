/*
 * Creates diagrams and keeps the menu of saved ones current. A new diagram (id 0) and a saved one
 * (its id) both go through UtworzDiagram(), which asks for the options and then opens the diagram
 * window, writes a PDF or writes an HTML page, by the action chosen. The menu is rebuilt from the
 * database each time it is about to open and after the options dialog, which can change the stored
 * definitions. Saved entries carry their id in a property, which also tells them from the fixed
 * items.
 */
#include "app/KroPoleceniaDiagramow.h"

#include "app/KroCzekanie.h"
#include "app/KroHelpForm.h"
#include "app/KroJezyk.h"
#include "app/KroMainForm.h"
#include "app/KroNapisy.h"
#include "app/KroOkna.h"
#include "app/KroProgram.h"
#include "diagram/KroDiagramForm.h"
#include "diagram/KroDiagramHtml.h"
#include "diagram/KroDiagramOptForm.h"
#include "diagram/KroDiagramPdf.h"
#include "diagram/KroDiagramStore.h"
#include "persons/KroFormyOsoby.h"

#include <QAction>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMenu>
#include <QUrl>

namespace {
const TNapis rsFiltrHtml("kropoleceniadiagramow.rsfiltrhtml", "Strona HTML (*.html)|*.html|Wszystkie pliki (*.*)|*.*");
const TNapis rsFiltrPdf("kropoleceniadiagramow.rsfiltrpdf", "Dokument PDF (*.pdf)|*.pdf|Wszystkie pliki (*.*)|*.*");
const TNapis rsZapisDiagramuDruk("kropoleceniadiagramow.rszapisdiagramudruk", "Zapis diagramu do druku");
const TNapis rsArkuszyOtworzyc("kropoleceniadiagramow.rsarkuszyotworzyc", "%s%s%sArkuszy: %d.%s%s%s%sOtworzyć?");
const TNapis rsDiagramDoDruku("kropoleceniadiagramow.rsdiagramdodruku", "Diagram do druku");
const TNapis rsZapisDiagramu("kropoleceniadiagramow.rszapisdiagramu", "Zapis diagramu");
const TNapis rsDiagramOtworzyc(
    "kropoleceniadiagramow.rsdiagramotworzyc", "%s%s%sOsób na diagramie: %d.%s%sOtworzyć w przeglądarce?");
const TNapis rsDiagramZapisany("kropoleceniadiagramow.rsdiagramzapisany", "Diagram zapisany");
const TNapis rsDiagramyBrak("kropoleceniadiagramow.rsdiagramybrak", "Zapisane diagramy: brak");
const TNapis rsDiagramyZapisane("kropoleceniadiagramow.rsdiagramyzapisane", "Zapisane diagramy:");

const QString kLinia = QStringLiteral("\n");
const char* const kIdDiagramu = "kroDiagramId";

// Switches the language of the texts for as long as the object lives. The destructor switches it
// back even when writing throws, so the error box is not left in the output's language. Copying is
// barred because a copy would end the language twice.
class TJezykWyjscia {
public:
    explicit TJezykWyjscia(const QString& kod) { ZacznijJezykNapisow(kod); }
    ~TJezykWyjscia() { ZakonczJezykNapisow(); }
    TJezykWyjscia(const TJezykWyjscia&) = delete;
    TJezykWyjscia& operator=(const TJezykWyjscia&) = delete;
};

// The name is appended with no separator, so KatalogProgramu() must end with one.
QString KatalogEksportu()
{
    return KatalogProgramu() + QStringLiteral("export");
}

// The path is made absolute first, because a file URL has no current folder to start from.
void Otworz(const QString& plik)
{
    OtworzAdres(QUrl::fromLocalFile(QFileInfo(plik).absoluteFilePath()));
}
} // namespace

TPoleceniaDiagramow::TPoleceniaDiagramow(TFormGlowne* okno)
    : QObject(okno)
    , okno_(*okno)
{
    setObjectName(QStringLiteral("PoleceniaDiagramow"));
    okno_.PodlaczPolecenia<TPoleceniaDiagramow>(this,
        {
            {"MnuDiagramNowy", &TPoleceniaDiagramow::MnuDiagramNowyClick},
        });
    if (okno_.MnuDiagramy)
        connect(okno_.MnuDiagramy, &QMenu::aboutToShow, this, &TPoleceniaDiagramow::MnuDiagramyClick);
}

void TPoleceniaDiagramow::MnuDiagramNowyClick()
{
    Bezpiecznie(&okno_, [&] { UtworzDiagram(0); });
}

void TPoleceniaDiagramow::MnuDiagramZapisanyClick()
{
    auto* a = qobject_cast<QAction*>(sender());
    if (!a)
        return;
    // An action without the property reads as 0 and is ignored.
    const qint64 id = a->property(kIdDiagramu).toLongLong();
    if (id > 0)
        Bezpiecznie(&okno_, [&] { UtworzDiagram(id); });
}

void TPoleceniaDiagramow::MnuDiagramyClick()
{
    OdswiezMenuDiagramow();
}

// The old saved entries are removed, the header is set, and the entries are added anew at the end
// of the menu. The fixed items stay, since they have no id above 0.
void TPoleceniaDiagramow::OdswiezMenuDiagramow()
{
    QMenu* menu = okno_.MnuDiagramy;
    if (!menu)
        return;
    const QList<QAction*> akcje = menu->actions();
    // The loop runs over a copy of the action list, so removing from the menu does not shift the
    // indexes. The action is taken out of the menu before it is deleted.
    for (int i = akcje.size() - 1; i >= 0; --i)
        if (akcje.at(i)->property(kIdDiagramu).toLongLong() > 0) {
            menu->removeAction(akcje.at(i));
            delete akcje.at(i);
        }
    // With no database open the list stays empty, and the header then says that there are none.
    TDiagramyLista lista;
    if (okno_.Db.Otwarta()) {
        try {
            lista = ListaDiagramow(okno_.Db);
        } catch (const std::exception&) {
            lista.clear(); // a list that cannot be read counts as none
        }
    }
    QAction* naglowek = okno_.Akcja(QStringLiteral("MnuDiagramyZapisane"));
    if (naglowek) {
        naglowek->setEnabled(false);
        naglowek->setText(lista.isEmpty() ? rsDiagramyBrak.Tekst() : rsDiagramyZapisane.Tekst());
    }
    for (const TDiagramWiersz& d : lista) {
        QString nazwa = d.Nazwa;
        // A single "&" in a menu text marks a shortcut letter and is not shown; doubled, it
        // appears as itself, so "A & B" is set as "A && B".
        nazwa.replace(QStringLiteral("&"), QStringLiteral("&&"));
        auto* a = menu->addAction(QStringLiteral("    ") + nazwa + QStringLiteral(" - ")
            + NazwaTrybuDiagramu(static_cast<TTrybDiagramu>(d.Rodzaj)));
        a->setObjectName(QStringLiteral("MnuDiagramZapisany%1").arg(d.Id));
        a->setProperty(kIdDiagramu, d.Id);
        connect(a, &QAction::triggered, this, &TPoleceniaDiagramow::MnuDiagramZapisanyClick);
    }
}

// Returns an empty text when the user cancels, which the callers take as the end of the command.
// The extension comes with its dot: ".pdf" is cut to "pdf" for the dialog's default suffix, but
// added whole to a name that still has none, so "rodzina" becomes "rodzina.pdf".
QString TPoleceniaDiagramow::WybierzPlik(
    const QString& tytul, const QString& nazwa, const QString& filtr, const QString& rozszerzenie)
{
    QFileDialog SaveDialog1(&okno_, tytul, KatalogEksportu());
    SaveDialog1.setObjectName(QStringLiteral("SaveDialog1"));
    SaveDialog1.setNameFilters(FiltryDialogu(filtr));
    SaveDialog1.setAcceptMode(QFileDialog::AcceptSave);
    SaveDialog1.setDefaultSuffix(rozszerzenie.mid(1));
    SaveDialog1.selectFile(nazwa);
    UlozDialogPliku(SaveDialog1);
    if (SaveDialog1.exec() != QDialog::Accepted || SaveDialog1.selectedFiles().isEmpty())
        return QString();
    QString plik = SaveDialog1.selectedFiles().first();
    if (QFileInfo(plik).suffix().isEmpty())
        plik += rozszerzenie;
    return plik;
}

// Action 0 ends the command, 2 opens the diagram window, 3 writes a PDF, and anything else writes
// HTML. Exceptions are left to the callers, which run this inside Bezpiecznie().
void TPoleceniaDiagramow::UtworzDiagram(qint64 definicjaId)
{
    if (!okno_.WymagajBazy())
        return;
    TKroDb& db = okno_.Db;
    QDir().mkpath(KatalogEksportu());
    QString zwiniete;
    if (definicjaId > 0) {
        TDefinicjaDiagramu d;
        if (WczytajDiagram(db, definicjaId, d))
            zwiniete = d.Zwiniete;
    }
    // The layout and the page hold pointers to the model, so it is declared first and destroyed
    // last.
    TKroDiagram model(&db);
    TKroDiagramLayout uklad(&model);
    TKroDiagramHtml strona(&model, &uklad);
    qint64 probant = okno_.FOsobaId;
    TOpcjeDiagramu opcje;
    TOpcjeUkladu opcjeUkladu;
    TOpcjeHtml opcjeHtml;
    TOpcjeDiagramuPdf opcjePdf;
    int32_t akcja = 0;
    try {
        akcja = WybierzOpcjeDiagramu(
            db, model, uklad, strona, probant, opcje, opcjeUkladu, opcjeHtml, opcjePdf, definicjaId, &okno_);
    } catch (...) {
        // The dialog may have stored or deleted definitions before it failed, so the menu is
        // refreshed here too; the error then goes on to the caller.
        OdswiezMenuDiagramow();
        throw;
    }
    OdswiezMenuDiagramow();
    if (akcja == 0)
        return;

    if (akcja == 2) {
        const qint64 wybrana = PokazDiagram(db, opcje, opcjeUkladu, opcjeHtml.Kolory, zwiniete, &okno_);
        if (definicjaId > 0) {
            // Only a definition still stored takes the folded branches: one
            // deleted in the options dialog is not brought back.
            TDefinicjaDiagramu d;
            // The definition is read again rather than kept from before, so that changes saved in
            // the options dialog stay and the folded branches alone are replaced. When they are
            // unchanged, nothing is written.
            if (WczytajDiagram(db, definicjaId, d) && d.Zwiniete != zwiniete) {
                d.Zwiniete = zwiniete;
                ZapiszDiagram(db, d);
            }
        }
        if (wybrana > 0)
            okno_.OdswiezPoZmianie(wybrana);
        return;
    }

    if (akcja == 3) {
        {
            TKursorCzekania czekaj;
            // This first build comes before the output language is switched on; the one after the
            // file is chosen repeats it in that language, so that texts made during the build
            // follow it.
            model.Zbuduj(opcje);
            uklad.Oblicz(opcjeUkladu, nullptr);
        }
        TKroDiagramPdf pdf(&model, &uklad);
        const QString plik = WybierzPlik(rsZapisDiagramuDruk, pdf.DomyslnaNazwaPliku(), rsFiltrPdf, QStringLiteral(".pdf"));
        if (plik.isEmpty())
            return;
        int32_t arkuszy = 0;
        {
            TKursorCzekania czekaj;
            TJezykWyjscia jezyk(opcjeHtml.Jezyk);
            model.Zbuduj(opcje);
            uklad.Oblicz(opcjeUkladu, nullptr);
            // With an output language chosen, a title or subtitle left blank in the options is
            // made again now, while that language is in force. One the user typed is kept.
            if (!opcjeHtml.Jezyk.isEmpty()) {
                if (opcjeHtml.Tytul.trimmed().isEmpty())
                    opcjePdf.Tytul = strona.DomyslnyTytul();
                if (opcjeHtml.Podtytul.trimmed().isEmpty())
                    opcjePdf.Podtytul = model.Opis();
            }
            arkuszy = pdf.Zapisz(plik, opcjePdf);
        }
        // The block above has ended by now, so the wait cursor is gone and the question is asked
        // in the program's own language.
        if (PytanieTakNie(&okno_, rsDiagramDoDruku,
                Formatuj(rsArkuszyOtworzyc,
                    {plik, kLinia, kLinia, arkuszy, kLinia, pdf.OpisWyniku(opcjePdf), kLinia, kLinia})))
            Otworz(plik);
        return;
    }

    const QString plik = WybierzPlik(rsZapisDiagramu, strona.DomyslnaNazwaPliku(), rsFiltrHtml, QStringLiteral(".html"));
    if (plik.isEmpty())
        return;
    int32_t ramek = 0;
    {
        TKursorCzekania czekaj;
        TJezykWyjscia jezyk(opcjeHtml.Jezyk);
        model.Zbuduj(opcje);
        uklad.Oblicz(opcjeUkladu, nullptr);
        // The model and layout are built under the output language, then written; the number
        // returned is shown in the question as the count of persons.
        ramek = strona.Zapisz(plik, opcjeHtml);
    }
    if (PytanieTakNie(&okno_, rsDiagramZapisany,
            Formatuj(rsDiagramOtworzyc, {plik, kLinia, kLinia, ramek, kLinia, kLinia})))
        Otworz(plik);
}
