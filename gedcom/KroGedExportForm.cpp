/*
 * Runs the modal dialog that writes the open family to a GEDCOM file. PokazEksportGed builds it,
 * fills in a proposed path and runs it; a change of standard then rebuilds the description and the
 * path, and an export gathers the widgets into an options record for TGedExporter. The position in
 * the combo box is cast straight to TStandardGed, so the item order, the descriptions and the name
 * parts all hang on the values of that enum. Typed paths pass through PlikDocelowy first, so
 * browsing and exporting agree on the target.
 */
#include "gedcom/KroGedExportForm.h"

#include "app/KroCzekanie.h"
#include "app/KroNapisy.h"
#include "app/KroOkna.h"
#include "core/KroBlad.h"
#include "gedcom/KroGedExport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFont>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <exception>

namespace {

const TNapis rsEksportGedcom("krogedexportform.rseksportgedcom", "Eksport GEDCOM");
const TNapis rsStandard("krogedexportform.rsstandard", "Standard:");
const TNapis rsChron("krogedexportform.rschron", "Chroń dane osób żyjących (bez dat, miejsc i notatek)");
const TNapis rsZrodla("krogedexportform.rszrodla", "Zapisz źródła i przypisy do aktów");
const TNapis rsDokumenty("krogedexportform.rsdokumenty", "Zapisz odnośniki do dokumentów i skanów");
const TNapis rsAutor("krogedexportform.rsautor", "Zgłaszający:");
const TNapis rsPlik("krogedexportform.rsplik", "Plik:");
const TNapis rsPrzegladaj("krogedexportform.rsprzegladaj", "Prze&glądaj...");
const TNapis rsWynik("krogedexportform.rswynik", "Wynik eksportu");
const TNapis rsEksportuj("krogedexportform.rseksportuj", "&Eksportuj");
const TNapis rsZamknij("krogedexportform.rszamknij", "&Zamknij");
const TNapis rsOpisGed551("krogedexportform.rsopisged551",
    "Najbezpieczniejszy wybór - przyjmie go każdy program genealogiczny. Bez rozszerzeń, więc nazwisko po mężu "
    "wychodzi jako druga struktura nazwiska, a chrzestni jako notatka przy chrzcie.");
const TNapis rsOpisGed7("krogedexportform.rsopisged7",
    "Nowy standard. Czytelny i porządny, ale na razie obsługuje go niewiele programów - do wysyłki na popularne "
    "serwisy wybierz 5.5.1.");
const TNapis rsOpisMyHeritage("krogedexportform.rsopismyheritage",
    "Plik pod MyHeritage: 5.5.1 razem z rozszerzeniami, których serwis używa u siebie - nazwisko po mężu, "
    "chrzestni, identyfikator osoby i pochodzenie dziecka osobno wobec ojca i matki.");
const TNapis rsOpisAncestry(
    "krogedexportform.rsopisancestry", "Plik pod Ancestry: 5.5.1 z rozszerzeniami, które ten serwis rozumie.");
// Descriptions and masks alternate between the bars; FiltrDialogu takes this text before
// QFileDialog sees it, so a translation has to keep the bars and the masks.
const TNapis rsFiltrGed("krogedexportform.rsfiltrged", "Pliki GEDCOM (*.ged)|*.ged|Wszystkie pliki (*.*)|*.*");
// The first place takes the part from CzescNazwyStandardu, the second the day as eight digits, so
// standard 7 gives kronikarium_7_, the day and .ged.
const TNapis rsNazwaDomyslna("krogedexportform.rsnazwadomyslna", "kronikarium_%s_%s.ged");
const TNapis rsPodajNazwe("krogedexportform.rspodajnazwe", "Podaj nazwę pliku.");
const TNapis rsBladKatalogu("krogedexportform.rsbladkatalogu", "Nie udało się utworzyć katalogu:");
const TNapis rsNadpisac("krogedexportform.rsnadpisac", "Plik już istnieje:\r\n%s\r\n\r\nNadpisać?");
const TNapis rsZapisano("krogedexportform.rszapisano", "Zapisano: %s");
const TNapis rsPlikZapisany("krogedexportform.rsplikzapisany", "Plik zapisany:");
const TNapis rsBladEksportu("krogedexportform.rsbladeksportu", "Eksport się nie powiódł:");

const QString kLinia = QStringLiteral("\r\n");

// An empty folder stays empty, so a name appended to it remains relative instead of becoming a
// path at the root; "a" gives "a/", and "a/" is left alone.
QString ZUkosnikiem(const QString& katalog)
{
    return katalog.isEmpty() || katalog.endsWith(QLatin1Char('/')) ? katalog : katalog + QLatin1Char('/');
}

} // namespace

QString OpisStandardu(int indeks)
{
    switch (indeks) {
    case sgGed551:
        return rsOpisGed551;
    case sgGed7:
        return rsOpisGed7;
    case sgMyHeritage:
        return rsOpisMyHeritage;
    default:
        return rsOpisAncestry;
    }
}

QString CzescNazwyStandardu(int indeks)
{
    switch (indeks) {
    case sgGed7:
        return QStringLiteral("7");
    case sgMyHeritage:
        return QStringLiteral("myheritage");
    case sgAncestry:
        return QStringLiteral("ancestry");
    // The fallback is not the one of OpisStandardu: an index out of range gets the name part of
    // 5.5.1 here and the description of Ancestry there.
    default:
        return QStringLiteral("551");
    }
}

// Folder gets its slash here once, because KatalogDomyslny appends "export" to it directly. The
// file field is left empty: the caller has to call UstawDomyslnyPlik, which leaves room to set
// Dzis in between.
TFormEksportGed::TFormEksportGed(TKroDb& db, const QString& folder, QWidget* wlasciciel)
    : QDialog(wlasciciel)
    , Db(db)
    , Folder(ZUkosnikiem(folder))
{
    setWindowTitle(rsEksportGedcom);

    LblStandard = new QLabel(rsStandard, this);
    CbStandard = new QComboBox(this);
    CbStandard->setEditable(false);
    LblStandard->setBuddy(CbStandard);
    LblOpis = new QLabel(this);
    LblOpis->setWordWrap(true);
    // Height for three lines is kept whatever the description, so a shorter one does not pull the
    // widgets below it upwards.
    LblOpis->setMinimumHeight(LblOpis->fontMetrics().lineSpacing() * 3);
    LblOpis->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    ChkChron = new QCheckBox(rsChron, this);
    ChkZrodla = new QCheckBox(rsZrodla, this);
    ChkDokumenty = new QCheckBox(rsDokumenty, this);
    LblAutor = new QLabel(rsAutor, this);
    EdtAutor = new QLineEdit(this);
    LblAutor->setBuddy(EdtAutor);
    LblPlik = new QLabel(rsPlik, this);
    EdtPlik = new QLineEdit(this);
    LblPlik->setBuddy(EdtPlik);
    BtnPrzegladaj = new QPushButton(rsPrzegladaj, this);
    LblRaport = new QLabel(rsWynik, this);
    MemRaport = new QPlainTextEdit(this);
    MemRaport->setReadOnly(true);
    MemRaport->setLineWrapMode(QPlainTextEdit::NoWrap);
    LblRaport->setBuddy(MemRaport);
    BtnEksportuj = new QPushButton(rsEksportuj, this);
    BtnZamknij = new QPushButton(rsZamknij, this);
    // Enter starts the export. The other two buttons give up auto-default, which push buttons in a
    // dialog have by default and which would let them take over Enter when focused.
    BtnEksportuj->setDefault(true);
    BtnZamknij->setAutoDefault(false);
    BtnPrzegladaj->setAutoDefault(false);

    auto* gora = new QGridLayout;
    gora->addWidget(LblStandard, 0, 0);
    gora->addWidget(CbStandard, 0, 1, 1, 2, Qt::AlignLeft);
    gora->addWidget(LblOpis, 1, 1, 1, 2);
    gora->addWidget(ChkChron, 2, 1, 1, 2);
    gora->addWidget(ChkZrodla, 3, 1, 1, 2);
    gora->addWidget(ChkDokumenty, 4, 1, 1, 2);
    gora->addWidget(LblAutor, 5, 0);
    gora->addWidget(EdtAutor, 5, 1, 1, 2);
    gora->addWidget(LblPlik, 6, 0);
    gora->addWidget(EdtPlik, 6, 1);
    gora->addWidget(BtnPrzegladaj, 6, 2);
    gora->setColumnStretch(1, 1);
    auto* dol = new QHBoxLayout;
    dol->addStretch();
    dol->addWidget(BtnEksportuj);
    dol->addWidget(BtnZamknij);
    auto* uklad = new QVBoxLayout(this);
    uklad->addLayout(gora);
    uklad->addSpacing(6);
    uklad->addWidget(LblRaport);
    uklad->addWidget(MemRaport, 1);
    uklad->addLayout(dol);
    resize(640, 540);
    setMinimumSize(520, 420);

    // FormCreate
    ChkChron->setChecked(true);
    ChkZrodla->setChecked(true);
    ChkDokumenty->setChecked(true);
    // Items go in by enum value without gaps. WybranyStandard hands the position back for a cast
    // to TStandardGed, which holds only while sgGed551 is 0.
    for (int i = sgGed551; i <= sgAncestry; ++i)
        CbStandard->addItem(NazwaStandardu(TStandardGed(i)));
    CbStandard->setCurrentIndex(0);
    LblOpis->setText(OpisStandardu(0));
    MemRaport->clear();

    // Connected after the box is filled: the first item added to an empty combo box already
    // changes its current index, and the handler would write a default path during construction.
    connect(CbStandard, &QComboBox::currentIndexChanged, this, &TFormEksportGed::CbStandardChange);
    connect(BtnPrzegladaj, &QPushButton::clicked, this, &TFormEksportGed::BtnPrzegladajClick);
    connect(BtnEksportuj, &QPushButton::clicked, this, &TFormEksportGed::BtnEksportujClick);
    connect(BtnZamknij, &QPushButton::clicked, this, &QDialog::reject);
}

int TFormEksportGed::WybranyStandard() const
{
    const int i = CbStandard->currentIndex();
    // An empty choice is reported as -1 and becomes 0, the first standard, so the result can be
    // cast to TStandardGed.
    return i < 0 ? 0 : i;
}

QString TFormEksportGed::KatalogDomyslny() const
{
    const QString eksport = Folder + QStringLiteral("export");
    return QFileInfo(eksport).isDir() ? eksport : Folder;
}

// Replaces whatever the file field holds, a path typed by the user included; it runs at opening
// and again at each change of the standard.
void TFormEksportGed::UstawDomyslnyPlik()
{
    const QDate dzien = Dzis.isValid() ? Dzis : QDate::currentDate();
    const QString nazwa = Formatuj(
        rsNazwaDomyslna, {CzescNazwyStandardu(WybranyStandard()), dzien.toString(QStringLiteral("yyyyMMdd"))});
    EdtPlik->setText(ZUkosnikiem(KatalogDomyslny()) + nazwa);
}

QString TFormEksportGed::PlikDocelowy() const
{
    const QString tekst = EdtPlik->text().trimmed();
    if (tekst.isEmpty())
        return tekst;
    // A name without a folder (or with a relative one) would depend on the
    // process's current folder; it goes where the default file goes.
    if (QFileInfo(tekst).isRelative())
        return QDir::cleanPath(ZUkosnikiem(KatalogDomyslny()) + tekst);
    // cleanPath folds "." and ".." as well; in the relative case above, "../a.ged" with the
    // default folder /p/export becomes /p/a.ged.
    return QDir::cleanPath(tekst);
}

void TFormEksportGed::CbStandardChange()
{
    LblOpis->setText(OpisStandardu(WybranyStandard()));
    // The summary shown belongs to the file of the dialect before.
    MemRaport->clear();
    UstawDomyslnyPlik();
}

void TFormEksportGed::BtnPrzegladajClick()
{
    Bezpiecznie(
        this,
        [&] {
            QFileDialog SaveDialog1(this, rsEksportGedcom, QString(), FiltrDialogu(rsFiltrGed));
            SaveDialog1.setAcceptMode(QFileDialog::AcceptSave);
            SaveDialog1.setDefaultSuffix(QStringLiteral("ged"));
            const QString tekst = PlikDocelowy();
            if (!tekst.isEmpty()) {
                const QFileInfo info(tekst);
                // The start folder is set only when it exists already; the file name is proposed
                // in either case, so a folder not yet made does not lose it.
                if (info.absoluteDir().exists())
                    SaveDialog1.setDirectory(info.absolutePath());
                SaveDialog1.selectFile(info.fileName());
            }
            UlozDialogPliku(SaveDialog1);
            if (SaveDialog1.exec() != QDialog::Accepted || SaveDialog1.selectedFiles().isEmpty())
                return;
            EdtPlik->setText(SaveDialog1.selectedFiles().first());
        },
        windowTitle());
}

void TFormEksportGed::BtnEksportujClick()
{
    Bezpiecznie(
        this,
        [&] {
            const QString plik = PlikDocelowy();
            if (plik.isEmpty()) {
                Informacja(this, rsEksportGedcom, rsPodajNazwe);
                EdtPlik->setFocus();
                return;
            }
            const QString katalog = QFileInfo(plik).absolutePath();
            // mkpath makes the missing parents too. The folder is looked at once more afterwards,
            // so the export goes on only when a folder really stands there.
            if (!QFileInfo(katalog).isDir() && (!QDir().mkpath(katalog) || !QFileInfo(katalog).isDir())) {
                Blad(this, rsEksportGedcom, rsBladKatalogu.Tekst() + kLinia + katalog);
                return;
            }
            // Asked before anything is written; an answer other than Yes ends the handler with the
            // old file untouched.
            if (QFileInfo::exists(plik)
                && Pytanie(this, rsEksportGedcom, Formatuj(rsNadpisac, {plik}), QMessageBox::Yes | QMessageBox::No)
                    != QMessageBox::Yes)
                return;

            // Starting from the defaults keeps a sensible value in each option that has no widget
            // here.
            TOpcjeEksportu opcje = DomyslneOpcjeEksportu();
            opcje.Standard = TStandardGed(WybranyStandard());
            opcje.ChronZyjacych = ChkChron->isChecked();
            opcje.Zrodla = ChkZrodla->isChecked();
            opcje.Dokumenty = ChkDokumenty->isChecked();
            opcje.Zglaszajacy = EdtAutor->text().trimmed();
            opcje.KatalogMediow = Folder;
            QString blad;
            {
                // The wait cursor lives only in this block and is gone before a message box opens.
                // That is why a failure is carried out in blad instead of being shown in the
                // catch.
                TKursorCzekania kursor;
                try {
                    TGedExporter eksporter(Db, opcje);
                    eksporter.Eksportuj(plik);
                    // Reached only when Eksportuj did not throw, so after a failure the report
                    // still shows the earlier export.
                    MemRaport->setPlainText(
                        eksporter.Podsumowanie() + QLatin1Char('\n') + Formatuj(rsZapisano, {plik}));
                } catch (...) {
                    blad = TekstBiezacegoBledu();
                }
            }
            if (!blad.isEmpty()) {
                Blad(this, rsEksportGedcom, rsBladEksportu.Tekst() + kLinia + blad);
                return;
            }
            Informacja(this, rsEksportGedcom, rsPlikZapisany.Tekst() + kLinia + plik);
        },
        windowTitle());
}

void PokazEksportGed(TKroDb& db, const QString& folder, QWidget* wlasciciel)
{
    // exec returns when the dialog closes, so db is used only for the length of this call.
    TFormEksportGed okno(db, folder, wlasciciel);
    okno.UstawDomyslnyPlik();
    okno.exec();
}
