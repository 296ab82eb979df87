/*
 * Turns three menu clicks into a chart file on disk. Each slot runs its work inside Bezpiecznie,
 * and both writers follow one path: check that a person is selected, ask the options, ask for the
 * file, build and write, then report and offer to open the result. Leaving a dialog ends the
 * command before the chosen file is written. The output language is switched on here only in short
 * blocks that open no dialog of their own, so the questions between them are asked in the
 * interface language.
 */
#include "app/KroPoleceniaWykresow.h"

#include "app/KroCzekanie.h"
#include "app/KroHelpForm.h"
#include "app/KroJezyk.h"
#include "app/KroMainForm.h"
#include "app/KroNapisy.h"
#include "app/KroOkna.h"
#include "app/KroProgram.h"
#include "outputs/KroFanExport.h"
#include "outputs/KroFanOptForm.h"
#include "outputs/KroHtmlExport.h"
#include "outputs/KroPdfExport.h"
#include "outputs/KroPdfOptForm.h"
#include "outputs/KroTreeOptForm.h"
#include "persons/KroFormyOsoby.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QUrl>

#include <memory>
#include <optional>

namespace {
const TNapis rsZaznaczOsobe("kropoleceniawykresow.rszaznaczosobe", "Zaznacz osobę na liście.");
const TNapis rsFiltrHtml("kropoleceniawykresow.rsfiltrhtml", "Strona HTML (*.html)|*.html|Wszystkie pliki (*.*)|*.*");
const TNapis rsFiltrPdf("kropoleceniawykresow.rsfiltrpdf", "Dokument PDF (*.pdf)|*.pdf|Wszystkie pliki (*.*)|*.*");
const TNapis rsZapisDrzewaPotomkow("kropoleceniawykresow.rszapisdrzewapotomkow", "Zapis drzewa potomków");
const TNapis rsZapisDrzewaPrzodkow("kropoleceniawykresow.rszapisdrzewaprzodkow", "Zapis drzewa przodków");
// The three places take two line breaks and the file path, so the path stands below an empty line.
const TNapis rsBrakPotomkow(
    "kropoleceniawykresow.rsbrakpotomkow", "Zapisano drzewo, ale ta osoba nie ma zapisanych potomków.%s%s%s");
const TNapis rsBrakPrzodkow(
    "kropoleceniawykresow.rsbrakprzodkow", "Zapisano drzewo, ale ta osoba nie ma zapisanych przodków.%s%s%s");
const TNapis rsOsobPokolen("kropoleceniawykresow.rsosobpokolen", "Osób: %d, pokoleń: %d.");
const TNapis rsStronWDokumencie("kropoleceniawykresow.rsstronwdokumencie", "Stron w dokumencie: %d.");
// The singular and plural forms are parted by bars and go to FormatLiczby together with the
// number, not to Formatuj.
const TNapis rsUtajniono("kropoleceniawykresow.rsutajniono",
    "Utajniono dane %d osoby żyjącej.|Utajniono dane %d osób żyjących.|Utajniono dane %d osób żyjących.");
// The six places take path, break, break, summary, break, break. The summary is put together
// first, because its page and hidden-person lines are optional.
const TNapis rsZapisanoOtworzyc("kropoleceniawykresow.rszapisanootworzyc", "%s%s%s%s%s%sOtworzyć?");
const TNapis rsDrzewoZapisane("kropoleceniawykresow.rsdrzewozapisane", "Drzewo zapisane");
const TNapis rsZapisWachlarza("kropoleceniawykresow.rszapiswachlarza", "Zapis wachlarza przodków");
const TNapis rsWachlarzBezPrzodkow(
    "kropoleceniawykresow.rswachlarzbezprzodkow", "Zapisano wachlarz, ale ta osoba nie ma zapisanych przodków.%s%s%s");
const TNapis rsWachlarzOtworzyc("kropoleceniawykresow.rswachlarzotworzyc", "%s%s%sOsób: %d, pokoleń: %d.%s%sOtworzyć?");
const TNapis rsWachlarzZapisany("kropoleceniawykresow.rswachlarzzapisany", "Wachlarz zapisany");

const QString kLinia = QStringLiteral("\n");

// The output language in force for one build and write; the interface
// language is back when it goes, also after a failure.
class TJezykWyjscia {
public:
    explicit TJezykWyjscia(const QString& kod) { ZacznijJezykNapisow(kod); }
    ~TJezykWyjscia() { ZakonczJezykNapisow(); }
    // A copy would run the destructor a second time and end the output language twice for one
    // start.
    TJezykWyjscia(const TJezykWyjscia&) = delete;
    TJezykWyjscia& operator=(const TJezykWyjscia&) = delete;
};

// No separator is added here, so KatalogProgramu has to end with one; otherwise "export" would be
// glued to the folder's name.
QString KatalogEksportu()
{
    return KatalogProgramu() + QStringLiteral("export");
}

// Drops a folder part and only the last suffix: "drzewo.1.html" with ".pdf" gives "drzewo.1.pdf".
// The extension is passed with its dot.
QString ZRozszerzeniem(const QString& nazwa, const QString& rozszerzenie)
{
    const QFileInfo info(nazwa);
    return info.completeBaseName() + rozszerzenie;
}

// The path is made absolute first, because a file URL built from a relative path would not say
// which folder it starts from.
void Otworz(const QString& plik)
{
    OtworzAdres(QUrl::fromLocalFile(QFileInfo(plik).absoluteFilePath()));
}
} // namespace

// The window becomes the QObject parent and so deletes this object with itself, which is why a
// plain reference to it is enough. It is dereferenced at once and must not be null.
TPoleceniaWykresow::TPoleceniaWykresow(TFormGlowne* okno)
    : QObject(okno)
    , okno_(*okno)
{
    setObjectName(QStringLiteral("PoleceniaWykresow"));
    okno_.PodlaczPolecenia<TPoleceniaWykresow>(this,
        {
            {"MnuDrzewoPotomkow", &TPoleceniaWykresow::MnuDrzewoPotomkowClick},
            {"MnuDrzewoPrzodkow", &TPoleceniaWykresow::MnuDrzewoPrzodkowClick},
            {"MnuWachlarz", &TPoleceniaWykresow::MnuWachlarzClick},
        });
}

void TPoleceniaWykresow::MnuDrzewoPotomkowClick()
{
    Bezpiecznie(&okno_, [&] { ZapiszDrzewo(false); });
}

void TPoleceniaWykresow::MnuDrzewoPrzodkowClick()
{
    Bezpiecznie(&okno_, [&] { ZapiszDrzewo(true); });
}

void TPoleceniaWykresow::MnuWachlarzClick()
{
    Bezpiecznie(&okno_, [&] { ZapiszWachlarz(); });
}

// The family is checked before the person, so without one the command stops there and never asks
// for a selection. An id of 0 or less counts as no person.
bool TPoleceniaWykresow::WymagajOsoby()
{
    if (!okno_.WymagajRodziny())
        return false;
    if (okno_.FOsobaId > 0)
        return true;
    Informacja(&okno_, rsProgram, rsZaznaczOsobe);
    return false;
}

QString TPoleceniaWykresow::WybierzPlik(
    const QString& tytul, const QString& nazwa, const QString& filtr, const QString& rozszerzenie)
{
    QFileDialog SaveDialog1(&okno_, tytul, KatalogEksportu());
    SaveDialog1.setObjectName(QStringLiteral("SaveDialog1"));
    SaveDialog1.setNameFilters(FiltryDialogu(filtr));
    SaveDialog1.setAcceptMode(QFileDialog::AcceptSave);
    // Qt wants the suffix without its dot, so ".pdf" is passed as "pdf".
    SaveDialog1.setDefaultSuffix(rozszerzenie.mid(1));
    SaveDialog1.selectFile(nazwa);
    UlozDialogPliku(SaveDialog1);
    if (SaveDialog1.exec() != QDialog::Accepted || SaveDialog1.selectedFiles().isEmpty())
        return QString();
    QString plik = SaveDialog1.selectedFiles().first();
    // Only a name with no suffix at all is extended; one typed with a different suffix is kept as
    // it is.
    if (QFileInfo(plik).suffix().isEmpty())
        plik += rozszerzenie;
    return plik;
}

// For a PDF the tree is built before the file is asked for, because the layout dialog works on a
// finished document; for HTML, building and writing happen together at the end. One TKroHtmlExport
// serves both ways and supplies the file name and the counts for the report.
void TPoleceniaWykresow::ZapiszDrzewo(bool przodkowie)
{
    if (!WymagajOsoby())
        return;
    // Read once, so that the options, the tree and the file name all concern the same person.
    const qint64 osoba = okno_.FOsobaId;
    const QString tytulOkna = przodkowie ? rsZapisDrzewaPrzodkow.Tekst() : rsZapisDrzewaPotomkow.Tekst();
    const QString pustyWynik = przodkowie ? rsBrakPrzodkow.Tekst() : rsBrakPotomkow.Tekst();
    // The save dialog starts in this folder, so it has to exist by then; a folder already there is
    // left alone.
    QDir().mkpath(KatalogEksportu());

    TKroHtmlExport eksport(okno_.Db);
    TOpcjeDrzewa opcje = DomyslneOpcjeDrzewa();
    // The options dialog receives the exporter too, so it must hold the same defaults as opcje
    // before the dialog opens.
    eksport.Opcje = opcje;
    int32_t akcja = 0;
    QString jezyk;
    if (!WybierzOpcjeDrzewa(eksport, osoba, przodkowie, opcje, akcja, jezyk, &okno_))
        return;
    // With the chosen options: a root to be hidden names neither the file
    // nor the document.
    eksport.Opcje = opcje;
    // Action 1 means PDF; every other accepted action is written as HTML.
    const bool pdf = akcja == 1;

    std::unique_ptr<TKroPdfExport> dokument;
    TOpcjePdf uklad = DomyslnyUkladPdf();
    if (pdf) {
        QString tytul, podtytul;
        {
            // The block ends the wait cursor and the output language before the layout dialog
            // opens. The default titles are read inside it because they become part of the
            // document.
            TKursorCzekania kursor;
            TJezykWyjscia wJezyku(jezyk);
            eksport.ZbudujDrzewo(osoba, przodkowie);
            tytul = eksport.DomyslnyTytul(osoba);
            podtytul = eksport.DomyslnyPodtytul(osoba, przodkowie);
        }
        dokument = std::make_unique<TKroPdfExport>(eksport.WierszeDrzewa());
        // A title of spaces only counts as empty and gives way to the default; any other is used
        // exactly as typed, without trimming. The subtitle follows the same rule.
        dokument->Tytul = opcje.Tytul.trimmed().isEmpty() ? tytul : opcje.Tytul;
        dokument->Podtytul = opcje.Podtytul.trimmed().isEmpty() ? podtytul : opcje.Podtytul;
        dokument->Paleta = opcje.Kolory;
        if (!WybierzUkladPdf(*dokument, uklad, &okno_))
            return;
    }

    QString nazwa = eksport.NazwaPlikuDrzewa(osoba, przodkowie);
    if (pdf)
        nazwa = ZRozszerzeniem(nazwa, QStringLiteral(".pdf"));
    const QString plik = WybierzPlik(tytulOkna, nazwa, pdf ? rsFiltrPdf.Tekst() : rsFiltrHtml.Tekst(),
        pdf ? QStringLiteral(".pdf") : QStringLiteral(".html"));
    if (plik.isEmpty())
        return;

    // Filled only for a PDF, so its presence later decides whether the report has a page line.
    std::optional<int32_t> stron;
    {
        TKursorCzekania kursor;
        TJezykWyjscia wJezyku(jezyk);
        if (pdf)
            stron = dokument->Zapisz(plik, uklad);
        else
            eksport.ZapiszDrzewoHtml(osoba, przodkowie, plik);
    }
    // The counts are read after the write, since in the HTML branch nothing earlier in this method
    // builds the tree.
    const int32_t osob = eksport.LiczbaOsob;
    // Levels count from 0: a deepest level of 2 is reported as 3 generations.
    const int32_t pokolen = eksport.MaksPoziom + 1;
    const int32_t utajnionych = eksport.LiczbaUtajnionych;
    const QString sciezka = QDir::toNativeSeparators(plik);

    // The chosen person is counted too, so 1 means no relatives were found. The file has been
    // written all the same; the message gives its path but does not offer to open it.
    if (osob <= 1) {
        Informacja(&okno_, rsProgram, Formatuj(pustyWynik, {kLinia, kLinia, sciezka}));
        return;
    }
    QString podsumowanie = Formatuj(rsOsobPokolen, {osob, pokolen});
    if (stron)
        podsumowanie += kLinia + Formatuj(rsStronWDokumencie, {*stron});
    if (utajnionych > 0)
        podsumowanie += kLinia + FormatLiczby(utajnionych, rsUtajniono);
    if (PytanieTakNie(&okno_, rsDrzewoZapisane,
            Formatuj(rsZapisanoOtworzyc, {sciezka, kLinia, kLinia, podsumowanie, kLinia, kLinia})))
        Otworz(plik);
}

// Unlike the tree, the fan is built only once the file is chosen, for PDF and HTML alike, so a
// cancelled dialog costs no build.
void TPoleceniaWykresow::ZapiszWachlarz()
{
    if (!WymagajOsoby())
        return;
    const qint64 osoba = okno_.FOsobaId;
    QDir().mkpath(KatalogEksportu());

    TKroFanExport wachlarz(&okno_.Db);
    TOpcjeWachlarza opcje = DomyslneOpcjeWachlarza();
    const QString podtytul = wachlarz.DomyslnyPodtytul(osoba);
    const QString tytul = wachlarz.DomyslnyTytul(osoba);
    int32_t akcja = 0;
    QString jezyk;
    if (!WybierzOpcjeWachlarza(wachlarz, osoba, tytul, podtytul, opcje, akcja, jezyk, &okno_))
        return;
    const bool pdf = akcja == 1;

    QString nazwa = wachlarz.DomyslnaNazwaPliku(osoba);
    if (pdf)
        nazwa = ZRozszerzeniem(nazwa, QStringLiteral(".pdf"));
    const QString plik = WybierzPlik(rsZapisWachlarza, nazwa, pdf ? rsFiltrPdf.Tekst() : rsFiltrHtml.Tekst(),
        pdf ? QStringLiteral(".pdf") : QStringLiteral(".html"));
    if (plik.isEmpty())
        return;

    int32_t znalezionych = 0;
    {
        TKursorCzekania kursor;
        TJezykWyjscia wJezyku(jezyk);
        // Building and writing share one language block, so the texts made in either step come out
        // in the same language.
        znalezionych = wachlarz.Zbuduj(osoba, opcje);
        if (pdf)
            wachlarz.ZapiszPdf(plik, 297);
        else
            wachlarz.ZapiszHtml(plik);
    }
    const QString sciezka = QDir::toNativeSeparators(plik);
    // The count includes the person at the centre, so 1 means no ancestors.
    if (znalezionych <= 1) {
        Informacja(&okno_, rsProgram, Formatuj(rsWachlarzBezPrzodkow, {kLinia, kLinia, sciezka}));
        return;
    }
    // The generation number is taken from the options, whereas the tree report works it out from
    // the deepest level.
    if (PytanieTakNie(&okno_, rsWachlarzZapisany,
            Formatuj(rsWachlarzOtworzyc, {sciezka, kLinia, kLinia, znalezionych, opcje.Pokolen, kLinia, kLinia})))
        Otworz(plik);
}
