/*
 * Runs the menu commands that bring a GEDCOM or .lt file into the open family, check such a file,
 * take back the last import or write an export. Each slot wraps its body in Bezpiecznie, leaves
 * early when a precondition fails or a dialog is cancelled, and hands the real work, along with
 * okno_.Db, to a function of the gedcom, imports or core modules. The two whole-file imports also
 * pass callbacks in TPytaniaImportuGed, so the questions, the wait cursor and the reopening of the
 * family happen inside the import, when the importer asks for them. Once data may have changed,
 * OdswiezPoImporcie brings the main window up to date before a message reports the outcome.
 */
#include "app/KroPoleceniaImportu.h"

#include "app/KroCzekanie.h"
#include "app/KroJezyk.h"
#include "app/KroMainForm.h"
#include "app/KroNapisy.h"
#include "app/KroOkna.h"
#include "app/KroPodsumowanieImportu.h"
#include "app/KroPoleceniaRodziny.h"
#include "app/KroProgram.h"
#include "app/KroUstawienia.h"
#include "core/KroDb.h"
#include "core/KroUndo.h"
#include "gedcom/KroGedDoRodziny.h"
#include "gedcom/KroGedExportForm.h"
#include "gedcom/KroGedImport.h"
#include "gedcom/KroGedValidate.h"
#include "gedcom/KroValidateForm.h"
#include "imports/KroImportCheckForm.h"
#include "imports/KroImportOsobyForm.h"
#include "imports/KroKolejkaImportu.h"
#include "imports/KroKolejkaImportuForm.h"
#include "imports/KroLtImport.h"

#include <QAction>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>

namespace {
const TNapis rsOtworzBaze("kropoleceniaimportu.rsotworzbaze", "Najpierw otwórz bazę.");
const TNapis rsOtworzRodzine("kropoleceniaimportu.rsotworzrodzine", "Najpierw otwórz rodzinę.");
const TNapis rsCofnijImport("kropoleceniaimportu.rscofnijimport", "Cofnij import");
const TNapis rsEksportGed("kropoleceniaimportu.rseksportged", "Eksport GEDCOM");
// Pairs of label and pattern divided by |. FiltryDialogu turns the text into the list that
// setNameFilters takes, so a translation must keep the dividers and the patterns.
const TNapis rsFiltrGed("kropoleceniaimportu.rsfiltrged", "Plik GEDCOM (*.ged)|*.ged|Wszystkie pliki (*.*)|*.*");
const TNapis rsImport("kropoleceniaimportu.rsimport", "Import");
// Three Polish plural forms divided by |, for counts such as 1, 3 and 5. FormatLiczby gets the
// count together with the whole text, so all three forms must stay, in this order.
const TNapis rsBazaZawiera("kropoleceniaimportu.rsbazazawiera",
    "Baza zawiera już %d osobę.|Baza zawiera już %d osoby.|Baza zawiera już %d osób.");
const TNapis rsImportWybor("kropoleceniaimportu.rsimportwybor",
    "Rekordy z pliku można dopisać obok istniejących albo najpierw wyczyścić rodzinę (jej kopia zostanie odłożona).");
const TNapis rsDopiszDoRodziny("kropoleceniaimportu.rsdopiszdorodziny", "&Dopisz do rodziny");
const TNapis rsWyczyscIImportuj("kropoleceniaimportu.rswyczysciimportuj", "&Wyczyść rodzinę i importuj");
const TNapis rsAnulujImport("kropoleceniaimportu.rsanulujimport", "Anuluj");
// The first %s receives a line break and the second the error text. The other error texts with two
// %s in this file are filled the same way, so the order of the placeholders matters.
const TNapis rsKopiaPrzedImportemBlad("kropoleceniaimportu.rskopiaprzedimportemblad",
    "Nie udało się odłożyć kopii rodziny, więc jej nie wyczyszczono i nic nie zaimportowano:%s%s");
const TNapis rsWskazGed("kropoleceniaimportu.rswskazged", "Wskaż plik GEDCOM");
const TNapis rsWskazLt("kropoleceniaimportu.rswskazlt", "Wskaż plik bazy Lintar");
const TNapis rsFiltrLt("kropoleceniaimportu.rsfiltrlt", "Baza Lintar (*.lt)|*.lt|Wszystkie pliki (*.*)|*.*");
const TNapis rsImportZakonczony("kropoleceniaimportu.rsimportzakonczony", "Import zakończony");
const TNapis rsUwagiImportu("kropoleceniaimportu.rsuwagiimportu", "Uwagi importu:");
const TNapis rsDalszeUwagi(
    "kropoleceniaimportu.rsdalszeuwagi", "... oraz %d dalsza uwaga|... oraz %d dalsze uwagi|... oraz %d dalszych uwag");
const TNapis rsImportBlad("kropoleceniaimportu.rsimportblad", "Nie udało się zaimportować pliku:%s%s");
const TNapis rsRodzinaNietknieta(
    "kropoleceniaimportu.rsrodzinanietknieta", "Rodzina została taka, jaka była przed importem.");
const TNapis rsNowaNieOtwarta(
    "kropoleceniaimportu.rsnowanieotwarta", "Rodzinę zastąpiono zaimportowaną, ale nie udało się jej otworzyć:%s%s");
const TNapis rsZgodnoscGed("kropoleceniaimportu.rszgodnoscged", "Zgodność pliku GEDCOM");
// The first number is the count of tags and the second the count of lines, in the order
// MnuImportGedClick passes them.
const TNapis rsNieWeszlo("kropoleceniaimportu.rsnieweszlo",
    "Znaczniki w tym pliku, których treści program nie umie nigdzie włożyć: %d (wierszy: %d). Te dane NIE weszły do "
    "bazy.\r\n\r\nPokazać raport zgodności?");
const TNapis rsPlikiPozaFolderem("kropoleceniaimportu.rsplikipozafolderem",
    "Plik GEDCOM wskazuje dokumenty poza swoim folderem (plików: %d).%sCzy program ma je odczytać, by zapisać ich "
    "rozmiar i skrót? Odpowiedz Nie, jeśli nie znasz pochodzenia pliku GEDCOM - zapisane zostaną same odnośniki.");
const TNapis rsPlikWobecRodziny("kropoleceniaimportu.rsplikwobecrodziny", "Plik wobec rodziny");
const TNapis rsRodzinaPustaZestaw("kropoleceniaimportu.rsrodzinapustazestaw",
    "Rodzina jest pusta - nie ma z czym zestawiać pliku.\r\nKażda osoba z pliku weszłaby do niej jako nowa.");
const TNapis rsWskazGedZestaw("kropoleceniaimportu.rswskazgedzestaw", "Wskaż plik GEDCOM do zestawienia z rodziną");
const TNapis rsWskazGedOsobowy("kropoleceniaimportu.rswskazgedosobowy", "Wskaż plik GEDCOM do importu osobowego");
const TNapis rsWskazGedSprawdzenie("kropoleceniaimportu.rswskazgedsprawdzenie", "Wskaż plik GEDCOM do sprawdzenia");
const TNapis rsWczytanieBlad("kropoleceniaimportu.rswczytanieblad", "Nie udało się wczytać pliku:%s%s");
const TNapis rsNieMaCzegoCofac("kropoleceniaimportu.rsniemaczegocofac",
    "Nie ma czego cofać - od otwarcia tej rodziny nie było importu, albo ostatni został już cofnięty.");
const TNapis rsCofnacImport("kropoleceniaimportu.rscofnacimport", "Cofnąć ten import?");
const TNapis rsKiedy("kropoleceniaimportu.rskiedy", "Kiedy: %s");
const TNapis rsZniknieOsob("kropoleceniaimportu.rszniknieosob", "Zniknie osób: %d");
const TNapis rsZniknieWydarzen("kropoleceniaimportu.rsznikniewydarzen", "Zniknie wydarzeń: %d");
const TNapis rsZniknieZwiazkow("kropoleceniaimportu.rsznikniezwiazkow", "Zniknie związków: %d");
const TNapis rsWrociTresc("kropoleceniaimportu.rswrocitresc", "Wróci dawna treść zapisów: %d");
const TNapis rsCofniecieZakres("kropoleceniaimportu.rscofnieciezakres",
    "Praca zrobiona PO tym imporcie zostaje - cofnięcie zdejmuje tylko to, co import wniósł.\r\nNie cofnie się "
    "kopiowanie plików skanów na dysk.");
const TNapis rsCalaRodzinaImportem("kropoleceniaimportu.rscalarodzinaimportem",
    "UWAGA: tym importem weszła CAŁA rodzina - po cofnięciu baza zostanie pusta. Jeżeli przed importem były w niej "
    "inne osoby, wrócą tylko z kopii zapasowej.");
const TNapis rsCofnietyPusta("kropoleceniaimportu.rscofnietypusta", "Import cofnięty - baza jest znów pusta.");
const TNapis rsCofnietyStan(
    "kropoleceniaimportu.rscofnietystan", "Import cofnięty - rodzina wróciła do stanu sprzed niego.");
const TNapis rsKolejkaImportu("kropoleceniaimportu.rskolejkaimportu", "Kolejka importu");
const TNapis rsBrakKolejki("kropoleceniaimportu.rsbrakkolejki",
    "Ta rodzina nie ma jeszcze kolejki importu - otwórz ją ponownie, żeby program podniósł jej wersję.");
const TNapis rsCofniecieBlad("kropoleceniaimportu.rscofniecieblad", "Nie udało się cofnąć importu:%s%s");

const QString kNowaLinia = QStringLiteral("\r\n");
// The warning lines the final message of an import lists.
constexpr int kUwagWKomunikacie = 20;

// Counts the rows of person. Zero is how the commands here recognise an empty family, and
// MnuCofnijImportClick compares the count with the number of persons an import brought in.
qint64 LiczbaOsob(TKroDb& db)
{
    return db.Liczba(QStringLiteral("SELECT COUNT(*) FROM person"));
}
} // namespace

// An empty list gives an empty string, so a caller can append the result to its report without a
// check. Otherwise the text starts with a line break that sets it apart from what comes before.
QString UwagiDoKomunikatu(const QStringList& uwagi)
{
    if (uwagi.isEmpty())
        return QString();
    QString tekst = kNowaLinia + rsUwagiImportu + kNowaLinia;
    for (qsizetype i = 0; i < uwagi.size() && i < kUwagWKomunikacie; ++i)
        tekst += uwagi.at(i) + kNowaLinia;
    // With 23 warnings the loop above writes 20 lines and this adds one line for the remaining 3.
    // With exactly 20 nothing is left over and no such line appears.
    if (uwagi.size() > kUwagWKomunikacie)
        tekst += FormatLiczby(uwagi.size() - kUwagWKomunikacie, rsDalszeUwagi);
    return tekst;
}

// The window becomes the QObject parent and so deletes this object with itself. The pointer is
// dereferenced at once and must not be null.
TPoleceniaImportu::TPoleceniaImportu(TFormGlowne* okno)
    : QObject(okno)
    , okno_(*okno)
{
    setObjectName(QStringLiteral("PoleceniaImportu"));
    // Each pair ties the name of a menu item to the slot that serves it. A new command needs both
    // its slot in the header and its pair here.
    okno_.PodlaczPolecenia<TPoleceniaImportu>(this,
        {
            {"MnuImport", &TPoleceniaImportu::MnuImportClick},
            {"MnuImportGed", &TPoleceniaImportu::MnuImportGedClick},
            {"MnuSprawdzGed", &TPoleceniaImportu::MnuSprawdzGedClick},
            {"MnuZgodnosc", &TPoleceniaImportu::MnuZgodnoscClick},
            {"MnuZestawImport", &TPoleceniaImportu::MnuZestawImportClick},
            {"MnuImportOsoby", &TPoleceniaImportu::MnuImportOsobyClick},
            {"MnuCofnijImport", &TPoleceniaImportu::MnuCofnijImportClick},
            {"MnuKolejkaImportu", &TPoleceniaImportu::MnuKolejkaImportuClick},
            {"MnuEksportGed", &TPoleceniaImportu::MnuEksportGedClick},
        });
}

// A failed whole-file import: what failed and what became of the family,
// after the main window has caught up with a family that was swapped.
void TPoleceniaImportu::PokazBladImportu(const EKroGedDoRodziny& e)
{
    QString tekst;
    // The phase in which the import stopped decides what may be said about the family. After
    // fiKopia it was not emptied because the backup failed, after fiOtwarcie it is already
    // replaced but could not be opened, and in other phases it is reported as unchanged.
    if (e.Faza() == fiKopia) {
        tekst = Formatuj(rsKopiaPrzedImportemBlad, {kNowaLinia, e.Komunikat()});
    } else if (e.Faza() == fiOtwarcie) {
        tekst = Formatuj(rsNowaNieOtwarta, {kNowaLinia, e.Komunikat()});
    } else {
        tekst = Formatuj(rsImportBlad, {kNowaLinia, e.Komunikat()}) + kNowaLinia + kNowaLinia + rsRodzinaNietknieta;
    }
    // A failure while reading the file or making the backup comes before any change to the family,
    // so the window still shows the right data. In the other phases the family may have been
    // reopened or swapped, and the window is refreshed before the message appears.
    if (e.Faza() != fiWczytanie && e.Faza() != fiKopia)
        okno_.OdswiezPoImporcie();
    Komunikat(&okno_, QMessageBox::Critical, rsProgram, tekst);
}

// The name is joined without a separator, so KatalogProgramu must return a path that ends with
// one.
QString TPoleceniaImportu::FolderRaportow() const
{
    return KatalogProgramu() + QStringLiteral("export");
}

QString TPoleceniaImportu::WybierzPlikGed(const QString& tytul)
{
    return WybierzPlik(tytul, rsFiltrGed);
}

// Returns the absolute path of one existing file, or an empty string when the user cancels, which
// the callers take as the signal to stop quietly. The remembered folder is shared by the GEDCOM
// and .lt dialogs, since both use the same setting.
QString TPoleceniaImportu::WybierzPlik(const QString& tytul, const QString& filtr)
{
    // GEDCOM files come from elsewhere: the folder used last time, else the
    // user's home, never the program's own folders.
    QString folder = CzytajUstawienie(QString::fromLatin1(UstFolderGedcom));
    // The remembered folder may have been deleted or sit on a drive that is no longer there, so it
    // is tested before use.
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        folder = QDir::homePath();
    QFileDialog d(&okno_, tytul, folder);
    d.setObjectName(QStringLiteral("OpenDialog1"));
    d.setNameFilters(FiltryDialogu(filtr));
    d.setAcceptMode(QFileDialog::AcceptOpen);
    d.setFileMode(QFileDialog::ExistingFile);
    UlozDialogPliku(d);
    if (d.exec() != QDialog::Accepted || d.selectedFiles().isEmpty())
        return QString();
    const QFileInfo wybrany(d.selectedFiles().first());
    // Saved only after a file was accepted, so a cancelled dialog leaves the remembered folder as
    // it was.
    ZapiszUstawienie(QString::fromLatin1(UstFolderGedcom), wybrany.absolutePath());
    return wybrany.absoluteFilePath();
}

// Shows the number of persons already in the family and waits for one of three answers. The
// importer calls this through the Wybor callback, so it runs in the middle of the import and its
// result decides whether the family is emptied.
TWyborImportu TPoleceniaImportu::WyborImportu(qint64 osob)
{
    // Each button says what it does; the one that empties the family is
    // never the default, and Esc cancels.
    QMessageBox pytanie(QMessageBox::Question, rsImport,
        Linie(FormatLiczby(osob, rsBazaZawiera) + kNowaLinia + kNowaLinia + rsImportWybor), QMessageBox::NoButton,
        &okno_);
    pytanie.setObjectName(QStringLiteral("PytanieImportu"));
    QPushButton* dopisz = pytanie.addButton(rsDopiszDoRodziny, QMessageBox::AcceptRole);
    dopisz->setObjectName(QStringLiteral("BtnDopisz"));
    QPushButton* wyczysc = pytanie.addButton(rsWyczyscIImportuj, QMessageBox::DestructiveRole);
    wyczysc->setObjectName(QStringLiteral("BtnWyczysc"));
    QPushButton* anuluj = pytanie.addButton(rsAnulujImport, QMessageBox::RejectRole);
    anuluj->setObjectName(QStringLiteral("BtnAnuluj"));
    pytanie.setDefaultButton(dopisz);
    pytanie.setEscapeButton(anuluj);
    pytanie.exec();
    // The clicked button is compared by pointer, not by role or text, so translated labels cannot
    // change the result. Whatever is neither of the two import buttons, Esc included, counts as
    // wiAnuluj.
    if (pytanie.clickedButton() == dopisz)
        return wiDopisz;
    return pytanie.clickedButton() == wyczysc ? wiWyczysc : wiAnuluj;
}

// Imports a whole .lt file with the same set of callbacks as the GEDCOM import, but without the
// preliminary comparison of persons and without the question about documents outside the folder.
void TPoleceniaImportu::MnuImportClick()
{
    Bezpiecznie(&okno_, [&] {
        if (!okno_.WymagajRodziny())
            return;
        const QString plik = WybierzPlik(rsWskazLt, rsFiltrLt);
        if (plik.isEmpty())
            return;

        TPytaniaImportuGed pytania;
        pytania.KatalogKopii = okno_.KatalogKopii();
        pytania.Skrypt = SciezkaProgramu(QStringLiteral("db/schema.sql"));
        // Hands the importer the question about an unsaved biography, so that it can be put to the
        // user before the family changes. The answer goes back to the importer.
        pytania.PrzedZmiana = [this] { return okno_.ZapytajOZapisBiografii(); };
        pytania.Wybor = [this](qint64 osob) { return WyborImportu(osob); };
        // The cursor object lives just as long as praca() runs. It is therefore gone again when
        // the importer asks its next question, and also when praca() throws.
        pytania.WCzekaniu = [](const std::function<void()>& praca) {
            TKursorCzekania kursor;
            praca();
        };
        pytania.OtworzRodzine = [this](const QString& sciezka) {
            // The selected id belongs to the database that is being replaced. It is cleared before
            // the new one opens, because in the new family the same number could mean another
            // person or nobody.
            okno_.FOsobaId = 0;
            okno_.OtworzRodzine(sciezka);
        };
        TWynikImportuLt wynik;
        try {
            // Only EKroGedDoRodziny is handled here, since it carries the phase that
            // PokazBladImportu needs. Another exception leaves the lambda and reaches Bezpiecznie.
            wynik = ImportujLtDoRodziny(okno_.Db, plik, pytania);
        } catch (const EKroGedDoRodziny& e) {
            PokazBladImportu(e);
            return;
        }
        // No exception and nothing imported means the import ended without a change, for example
        // after Anuluj, so neither a refresh nor a message follows.
        if (!wynik.Zaimportowano)
            return;
        okno_.OdswiezPoImporcie();
        // The Lintar import shows its whole log: beyond the lines the box
        // holds, in its details, which scroll.
        QMessageBox m(QMessageBox::Information, rsImportZakonczony, QString(), QMessageBox::Ok, &okno_);
        m.setObjectName(QStringLiteral("KomunikatImportuLt"));
        m.setText(Linie(wynik.Raport + UwagiDoKomunikatu(wynik.Uwagi)));
        // The details repeat the full list from the first warning, not just the rest. With 25
        // warnings the box shows 20 and a count of 5, while the details hold all 25.
        if (wynik.Uwagi.size() > kUwagWKomunikacie)
            m.setDetailedText(rsUwagiImportu + QLatin1Char('\n') + wynik.Uwagi.join(QLatin1Char('\n')));
        m.setStyleSheet(QStringLiteral("QLabel { font-family: monospace; }"));
        m.exec();
    });
}

// Imports a whole GEDCOM file in three stages: a comparison with the persons already present, the
// import itself with its callbacks, and then the summary with an offer of the compatibility
// report. The user can withdraw before the family is changed.
void TPoleceniaImportu::MnuImportGedClick()
{
    Bezpiecznie(&okno_, [&] {
        if (!okno_.WymagajRodziny())
            return;
        const QString plik = WybierzPlikGed(rsWskazGed);
        if (plik.isEmpty())
            return;
        // A family with persons first sees which of the file's it already
        // holds; the user may withdraw there.
        if (LiczbaOsob(okno_.Db) > 0 && !SprawdzPrzedImportem(okno_.Db, plik, FolderRaportow(), &okno_))
            return;

        TPytaniaImportuGed pytania;
        pytania.KatalogKopii = okno_.KatalogKopii();
        pytania.Skrypt = SciezkaProgramu(QStringLiteral("db/schema.sql"));
        pytania.PrzedZmiana = [this] { return okno_.ZapytajOZapisBiografii(); };
        pytania.Wybor = [this](qint64 osob) { return WyborImportu(osob); };
        pytania.WCzekaniu = [](const std::function<void()>& praca) {
            TKursorCzekania kursor;
            praca();
        };
        pytania.OtworzRodzine = [this](const QString& sciezka) {
            okno_.FOsobaId = 0;
            okno_.OtworzRodzine(sciezka);
        };
        // Asked when the file points to documents outside its own folder, with their number. No is
        // the default, so pressing Enter by reflex does not let the program read those files.
        pytania.PlikiPozaFolderem = [this](int ile) {
            return Komunikat(&okno_, QMessageBox::Question, rsProgram,
                       Formatuj(rsPlikiPozaFolderem, {ile, kNowaLinia + kNowaLinia}), QMessageBox::Yes | QMessageBox::No,
                       QMessageBox::No)
                == QMessageBox::Yes;
        };
        TWynikImportuGed wynik;
        try {
            wynik = ImportujGedDoRodziny(okno_.Db, plik, pytania);
        } catch (const EKroGedDoRodziny& e) {
            PokazBladImportu(e);
            return;
        } catch (const std::exception& e) {
            // This error carries no phase, so it is not known how far the import got. The window
            // is refreshed in case the data changed, and the message makes no promise that the
            // family is untouched.
            okno_.OdswiezPoImporcie();
            Komunikat(&okno_, QMessageBox::Critical, rsProgram, Formatuj(rsImportBlad, {kNowaLinia, TekstBledu(e)}));
            return;
        }
        if (!wynik.Zaimportowano)
            return;

        okno_.OdswiezPoImporcie();
        PokazPodsumowanieImportu(wynik, &okno_);
        // Asked only when some tags found no place in the database. The report is built from the
        // Spis that this very import returned, so it describes the same run as the summary.
        if (wynik.Podsumowanie.DoDecyzji > 0
            && Komunikat(&okno_, QMessageBox::Warning, rsZgodnoscGed,
                   Formatuj(rsNieWeszlo, {wynik.Podsumowanie.DoDecyzji, wynik.Podsumowanie.WierszyDoDecyzji}),
                   QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes)
                == QMessageBox::Yes)
            PokazZgodnosc(okno_.Db, wynik.Spis, plik, FolderRaportow(), &okno_);
    });
}

// Checks a chosen file without importing it. Errors are caught here, not left to Bezpiecznie, so
// that the message can say the file could not be read and carry the title of the compatibility
// check.
void TPoleceniaImportu::MnuSprawdzGedClick()
{
    Bezpiecznie(&okno_, [&] {
        if (!okno_.WymagajRodziny())
            return;
        const QString plik = WybierzPlikGed(rsWskazGedSprawdzenie);
        if (plik.isEmpty())
            return;
        try {
            SprawdzPlikGed(okno_.Db, plik, FolderRaportow(), &okno_);
        } catch (const std::exception& e) {
            Komunikat(
                &okno_, QMessageBox::Critical, rsZgodnoscGed, Formatuj(rsWczytanieBlad, {kNowaLinia, TekstBledu(e)}));
        }
    });
}

void TPoleceniaImportu::MnuZestawImportClick()
{
    Bezpiecznie(&okno_, [&] {
        if (!okno_.WymagajRodziny())
            return;
        // An empty family has nothing to compare with, so the user is told before having to pick a
        // file.
        if (LiczbaOsob(okno_.Db) == 0) {
            Komunikat(&okno_, QMessageBox::Information, rsPlikWobecRodziny, rsRodzinaPustaZestaw);
            return;
        }
        const QString plik = WybierzPlikGed(rsWskazGedZestaw);
        if (plik.isEmpty())
            return;
        SprawdzPlikWobecRodziny(okno_.Db, plik, FolderRaportow(), &okno_);
    });
}

// Imports chosen persons in a window of its own. The main window is refreshed only when
// PokazImportOsoby returns true.
void TPoleceniaImportu::MnuImportOsobyClick()
{
    Bezpiecznie(&okno_, [&] {
        if (!okno_.WymagajBazy())
            return;
        const QString plik = WybierzPlikGed(rsWskazGedOsobowy);
        if (plik.isEmpty())
            return;
        if (PokazImportOsoby(okno_.Db, plik, KatalogProgramu() + QStringLiteral("temp"),
                SciezkaProgramu(QStringLiteral("db/schema.sql")), &okno_))
            okno_.OdswiezPoImporcie();
    });
}

// Asks for no file, since it shows the most recent compatibility result for the open family.
void TPoleceniaImportu::MnuZgodnoscClick()
{
    Bezpiecznie(&okno_, [&] {
        if (!okno_.WymagajRodziny())
            return;
        PokazOstatniaZgodnosc(okno_.Db, FolderRaportow(), &okno_);
    });
}

// Takes back the last import in a fixed order: find its journal entry, settle an unsaved
// biography, describe what will go, ask, undo, and only then refresh and report.
void TPoleceniaImportu::MnuCofnijImportClick()
{
    Bezpiecznie(&okno_, [&] {
        if (!okno_.Db.Otwarta()) {
            Komunikat(&okno_, QMessageBox::Information, rsCofnijImport, rsOtworzRodzine);
            return;
        }
        try {
            // Zero stands for no import left to undo. Any other value identifies the entry that
            // both OpiszImport and CofnijImport work on, so the user confirms exactly what is
            // undone.
            const qint64 wpis = OstatniImportDoCofniecia(okno_.Db);
            if (wpis == 0) {
                Komunikat(&okno_, QMessageBox::Information, rsCofnijImport, rsNieMaCzegoCofac);
                return;
            }
            // Comes before the description is read, so a biography saved at this point is already
            // in the database when the figures are gathered. Declining ends the command with
            // nothing undone.
            if (!okno_.ZapytajOZapisBiografii())
                return;
            const TOpisImportu opis = OpiszImport(okno_.Db, wpis);
            QString tekst = rsCofnacImport + kNowaLinia + kNowaLinia + opis.Etykieta + kNowaLinia
                + Formatuj(rsKiedy, {opis.Rozpoczeto}) + kNowaLinia + kNowaLinia;
            // Pairs each count with the text that announces it, and zero counts are skipped below.
            // An import with 12 new persons, 0 events, 3 relationships and 0 changed records gives
            // two lines, for 12 and 3.
            const QList<std::pair<qint64, const TNapis*>> liczby
                = {{opis.NoweOsoby, &rsZniknieOsob}, {opis.NoweZdarzenia, &rsZniknieWydarzen},
                    {opis.NoweZwiazki, &rsZniknieZwiazkow}, {opis.Zmienione, &rsWrociTresc}};
            for (const auto& [ile, napis] : liczby)
                if (ile > 0)
                    tekst += Formatuj(*napis, {ile}) + kNowaLinia;
            tekst += kNowaLinia + rsCofniecieZakres;
            // True when every person now in the family came with this import: 40 imported and 40
            // present gives the extra warning, 40 imported and 41 present does not. It must be
            // worked out before the undo, because the closing message needs it when those persons
            // are gone.
            const bool calaRodzina = opis.NoweOsoby > 0 && LiczbaOsob(okno_.Db) == opis.NoweOsoby;
            if (calaRodzina)
                tekst += kNowaLinia + kNowaLinia + rsCalaRodzinaImportem;
            if (Komunikat(&okno_, QMessageBox::Warning, rsCofnijImport, tekst, QMessageBox::Yes | QMessageBox::No,
                    QMessageBox::No)
                != QMessageBox::Yes)
                return;
            {
                // The inner block ends the wait cursor before the window is refreshed and the
                // closing message waits for a click.
                TKursorCzekania kursor;
                QStringList log;
                CofnijImport(okno_.Db, wpis, &log);
            }
            okno_.OdswiezPoImporcie();
            Komunikat(&okno_, QMessageBox::Information, rsCofnijImport, calaRodzina ? rsCofnietyPusta : rsCofnietyStan);
        } catch (const std::exception& e) {
            // The window is read again even after a failure, so that it shows what the database
            // really holds when the error appears.
            okno_.OdswiezPoImporcie();
            Komunikat(
                &okno_, QMessageBox::Critical, rsCofnijImport, Formatuj(rsCofniecieBlad, {kNowaLinia, TekstBledu(e)}));
        }
    });
}

// Opens the import queue of the family. A family database of an older version may lack the queue,
// and then the user is asked to reopen it so that its version is raised.
void TPoleceniaImportu::MnuKolejkaImportuClick()
{
    Bezpiecznie(&okno_, [&] {
        if (!okno_.Db.Otwarta()) {
            Informacja(&okno_, rsKolejkaImportu, rsOtworzRodzine);
            return;
        }
        if (!MaKolejkeImportu(&okno_.Db)) {
            Informacja(&okno_, rsKolejkaImportu, rsBrakKolejki);
            return;
        }
        if (!okno_.ZapytajOZapisBiografii())
            return;
        // True from the queue window is the sign that the main window has to be refreshed.
        if (PokazKolejkeImportu(okno_.Db, SciezkaProgramu(QStringLiteral("temp")),
                SciezkaProgramu(QStringLiteral("db/schema.sql")), &okno_))
            okno_.OdswiezPoImporcie();
    });
}

// Needs only an open database, not a selected person. The choices and the writing of the file
// belong to the export window, which receives the program folder.
void TPoleceniaImportu::MnuEksportGedClick()
{
    Bezpiecznie(&okno_, [&] {
        if (!okno_.Db.Otwarta()) {
            Komunikat(&okno_, QMessageBox::Information, rsEksportGed, rsOtworzBaze);
            return;
        }
        PokazEksportGed(okno_.Db, KatalogProgramu(), &okno_);
    });
}
