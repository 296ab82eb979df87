/*
 * Shows the tag inventory of one GEDCOM file as a list and lets the user settle the tags that
 * still need a decision. The free functions at the end open the window with an inventory handed
 * over by the caller, loaded from the database, or taken from a file read on the spot. The dialog
 * works on its own copy, Spis, and each row carries only an index into it, so filtering and
 * sorting never touch the data. After a mapping is saved or removed, the copy is brought up to
 * date from the database and the rows are rebuilt, which also renews the summary. The report is
 * made from the whole copy, whatever the filter hides.
 */
#include "gedcom/KroValidateForm.h"

#include "app/KroCzekanie.h"
#include "app/KroJezyk.h"
#include "app/KroNapisy.h"
#include "app/KroOkna.h"
#include "gedcom/KroGedRead.h"
#include "gedcom/KroTagMapForm.h"

#include <QCheckBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QSaveFile>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

namespace {

const TNapis rsZgodnoscGedcom("krovalidateform.rszgodnoscgedcom", "Zgodność pliku GEDCOM");
const TNapis rsKolZnacznik("krovalidateform.rskolznacznik", "Znacznik");
const TNapis rsKolGdzie("krovalidateform.rskolgdzie", "Gdzie stoi");
const TNapis rsKolIle("krovalidateform.rskolile", "Ile razy");
const TNapis rsKolPochodzenie("krovalidateform.rskolpochodzenie", "Pochodzenie");
const TNapis rsKolCoRobi("krovalidateform.rskolcorobi", "Co program z tym robi");
const TNapis rsKolZnaczenie("krovalidateform.rskolznaczenie", "Znaczenie");
const TNapis rsKolPrzyklad("krovalidateform.rskolprzyklad", "Przykład z pliku");
const TNapis rsTylkoDecyzje("krovalidateform.rstylkodecyzje", "Pokaż tylko wymagające decyzji");
const TNapis rsMapuj("krovalidateform.rsmapuj", "Zmapuj znacznik...");
const TNapis rsUsunMapowanie("krovalidateform.rsusunmapowanie", "Usuń mapowanie");
const TNapis rsZapiszRaport("krovalidateform.rszapiszraport", "Zapisz raport...");
const TNapis rsZamknij("krovalidateform.rszamknij", "Zamknij");
const TNapis rsPlik("krovalidateform.rsplik", "Plik: %s");
const TNapis rsOstatniPlik("krovalidateform.rsostatniplik", "Ostatni sprawdzony plik");
const TNapis rsRekord("krovalidateform.rsrekord", "rekord");
const TNapis rsTwojaDecyzja("krovalidateform.rstwojadecyzja", "Twoja decyzja: %s");
const TNapis rsWchodzi("krovalidateform.rswchodzi", "wchodzi do bazy");
const TNapis rsStruktura("krovalidateform.rsstruktura", "buduje strukturę pliku");
const TNapis rsPomijany("krovalidateform.rspomijany", "pomijany - nic nie tracisz");
const TNapis rsWymagaDecyzji("krovalidateform.rswymagadecyzji", "WYMAGA DECYZJI");
const TNapis rsPodsumowanie("krovalidateform.rspodsumowanie",
    "Wierszy: %d   znaczników różnych: %d   z tego: wchodzi do bazy %d, struktura %d, pomijanych %d, wymaga "
    "decyzji %d");
// Three plural forms split by bars, for counts such as 1, 2 and 5. Each form takes the number
// first and the phrase with the line count second, the order in which Podsumuj passes them.
const TNapis rsUwaga("krovalidateform.rsuwaga",
    "UWAGA: %d znacznik (%s) niesie treść, której program nie wie, gdzie włożyć. Zmapuj go albo świadomie "
    "pomiń.|UWAGA: %d znaczniki (%s) niosą treść, której program nie wie, gdzie włożyć. Zmapuj je albo "
    "świadomie pomiń.|UWAGA: %d znaczników (%s) niesie treść, której program nie wie, gdzie włożyć. Zmapuj je "
    "albo świadomie pomiń.");
const TNapis rsWierszyPliku("krovalidateform.rswierszypliku", "%d wiersz pliku|%d wiersze pliku|%d wierszy pliku");
const TNapis rsPowtorzenWiecej("krovalidateform.rspowtorzenwiecej", "… i %d dalszych powtórzeń (w raporcie)");
const TNapis rsNicNieGinie("krovalidateform.rsnicnieginie", "Nic z tego pliku nie ginie bez Twojej wiedzy.");
const TNapis rsZaznacz("krovalidateform.rszaznacz", "Zaznacz znacznik na liście.");
const TNapis rsNieWymaga("krovalidateform.rsniewymaga", "Znacznik %s nie wymaga decyzji - %s.");
const TNapis rsNieDoMapowania("krovalidateform.rsniedomapowania",
    "Znacznik %s (w kontekście %s) nie daje się zmapować: import stosuje mapowania tylko do znaczników stojących "
    "wprost pod osobą (INDI), poza tymi, które czyta sam.");
const TNapis rsBrakMapowania("krovalidateform.rsbrakmapowania", "Ten znacznik nie ma jeszcze żadnego mapowania.");
const TNapis rsUsunacMapowanie("krovalidateform.rsusunacmapowanie",
    "Usunąć mapowanie znacznika %s?\r\nWróci on na listę oczekujących na decyzję.");
const TNapis rsRegulaOgolna("krovalidateform.rsregulaogolna",
    "Znacznik %s ma jeszcze regułę ogólną - obowiązującą wszędzie (%s).\r\nUsunąć także ją?");
const TNapis rsNieMaRaportu("krovalidateform.rsniemaraportu",
    "Nie ma jeszcze żadnego raportu.\r\nZaimportuj plik GEDCOM albo sprawdź plik bez importowania (Plik > Sprawdź "
    "plik GEDCOM...).");
const TNapis rsZapisRaportu("krovalidateform.rszapisraportu", "Zapis raportu zgodności");
const TNapis rsFiltrTxt("krovalidateform.rsfiltrtxt", "Plik tekstowy (*.txt)|*.txt");
const TNapis rsRaportZapisany("krovalidateform.rsraportzapisany", "Raport zapisany:");
const TNapis rsBladRaportu("krovalidateform.rsbladraportu", "Nie udało się zapisać raportu:");

const QString kLinia = QStringLiteral("\r\n");

// The single test for an entry that is still open. The filter and the sort in Wypelnij both use
// it, so an entry leaves the filtered list as soon as it is marked as mapped and the rows are
// rebuilt.
bool DoDecyzji(const TZnacznikPliku& z)
{
    return z.Opis.Obsluga == obWymagaDecyzji && !z.Zmapowany;
}

QString BezKatalogu(const QString& nazwa)
{
    // Backslashes become slashes first, so a Windows path is cut correctly on every platform. With
    // no slash at all lastIndexOf gives -1 and mid(0) returns the whole name; a path ending in a
    // slash gives an empty string.
    QString s = nazwa;
    s.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return s.mid(s.lastIndexOf(QLatin1Char('/')) + 1);
}

} // namespace

QString NazwaRaportuZgodnosci(const QString& nazwaPliku)
{
    QString baza = BezKatalogu(nazwaPliku);
    if (baza.isEmpty())
        baza = QStringLiteral("zgodnosc_gedcom");
    const int kropka = int(baza.lastIndexOf(QLatin1Char('.')));
    // Only the last extension is cut: "C:\dane\rod.ged" becomes "zgodnosc_rod.txt" and "rod.2.ged"
    // becomes "zgodnosc_rod.2.txt". A dot at position 0 is left alone, because cutting there would
    // leave ".ged" with no name.
    if (kropka > 0)
        baza = baza.left(kropka);
    return QStringLiteral("zgodnosc_") + baza + QStringLiteral(".txt");
}

TFormZgodnosc::TFormZgodnosc(TKroDb& db, const TZnacznikiPliku& spis, const QString& nazwaPliku,
    const QString& folderRaportu, QWidget* wlasciciel)
    : QDialog(wlasciciel)
    , Db(db)
    , Spis(spis)
    , NazwaPliku(nazwaPliku)
    , FolderRaportu(folderRaportu)
{
    setWindowTitle(rsZgodnoscGedcom);
    LblPlik = new QLabel(this);
    QFont duza = LblPlik->font();
    duza.setBold(true);
    duza.setPointSizeF(duza.pointSizeF() * 1.25);
    LblPlik->setFont(duza);
    LblPodsumowanie = new QLabel(this);
    LblOstrzezenie = new QLabel(this);
    QFont gruba = LblOstrzezenie->font();
    gruba.setBold(true);
    LblOstrzezenie->setFont(gruba);
    LblOstrzezenie->setWordWrap(true);
    ChkTylkoDecyzje = new QCheckBox(rsTylkoDecyzje, this);
    // Checked before the signals are connected further down, so this does not start Wypelnij while
    // the list does not exist yet.
    ChkTylkoDecyzje->setChecked(true);
    LvZnaczniki = new QTreeWidget(this);
    LvZnaczniki->setRootIsDecorated(false);
    LvZnaczniki->setSelectionBehavior(QAbstractItemView::SelectRows);
    LvZnaczniki->setSelectionMode(QAbstractItemView::SingleSelection);
    LvZnaczniki->setEditTriggers(QAbstractItemView::NoEditTriggers);
    LvZnaczniki->setUniformRowHeights(true);
    LvZnaczniki->setHeaderLabels(
        {rsKolZnacznik, rsKolGdzie, rsKolIle, rsKolPochodzenie, rsKolCoRobi, rsKolZnaczenie, rsKolPrzyklad});
    const int szerokosci[] = {130, 90, 70, 100, 200, 220, 220};
    // A column is never narrower than its heading in the language in use.
    const QFontMetrics miara(LvZnaczniki->header()->font());
    // The 24 pixels are room beside the heading text. A heading 100 pixels wide needs 124, so the
    // count column grows from 70 to 124 while the first column stays at 130. The 7 has to match
    // both the widths above and the number of header labels.
    for (int i = 0; i < 7; ++i)
        LvZnaczniki->setColumnWidth(
            i, std::max(szerokosci[i], miara.horizontalAdvance(LvZnaczniki->headerItem()->text(i)) + 24));
    BtnMapuj = new QPushButton(rsMapuj, this);
    BtnUsun = new QPushButton(rsUsunMapowanie, this);
    BtnRaport = new QPushButton(rsZapiszRaport, this);
    BtnZamknij = new QPushButton(rsZamknij, this);
    // Push buttons in a QDialog are auto-default, so without this the Enter key would press one of
    // them.
    for (QPushButton* b : {BtnMapuj, BtnUsun, BtnRaport, BtnZamknij})
        b->setAutoDefault(false);

    auto* uklad = new QVBoxLayout(this);
    uklad->addWidget(LblPlik);
    uklad->addWidget(LblPodsumowanie);
    uklad->addWidget(LblOstrzezenie);
    uklad->addWidget(ChkTylkoDecyzje);
    uklad->addWidget(LvZnaczniki, 1);
    auto* dol = new QHBoxLayout;
    dol->addWidget(BtnMapuj);
    dol->addWidget(BtnUsun);
    dol->addWidget(BtnRaport);
    dol->addStretch();
    dol->addWidget(BtnZamknij);
    uklad->addLayout(dol);
    resize(1040, 580);
    setMinimumSize(640, 360);

    LblPlik->setText(NazwaPliku.isEmpty() ? rsOstatniPlik.Tekst() : Formatuj(rsPlik, {BezKatalogu(NazwaPliku)}));
    // The stored mappings are merged into the copy before the first fill, because the rows, the
    // filter and the counts all depend on Zmapowany. Powtorzenia is still empty here;
    // PokazZgodnosc sets it after construction.
    UzupelnijMapowania(Db, Spis);
    Wypelnij();

    connect(ChkTylkoDecyzje, &QCheckBox::toggled, this, &TFormZgodnosc::Wypelnij);
    // A double click does the same as the button: the click has already selected the row, and the
    // handler asks Wybrany for it instead of using the signal's item.
    connect(LvZnaczniki, &QTreeWidget::itemDoubleClicked, this, &TFormZgodnosc::BtnMapujClick);
    connect(BtnMapuj, &QPushButton::clicked, this, &TFormZgodnosc::BtnMapujClick);
    connect(BtnUsun, &QPushButton::clicked, this, &TFormZgodnosc::BtnUsunClick);
    connect(BtnRaport, &QPushButton::clicked, this, &TFormZgodnosc::BtnRaportClick);
    connect(BtnZamknij, &QPushButton::clicked, this, &QDialog::reject);
}

// The user's own mapping comes before the built-in handling, so a mapped tag shows the decision
// and, when there is one, its target after an arrow.
QString TFormZgodnosc::CoRobi(const TZnacznikPliku& z) const
{
    if (z.Zmapowany) {
        QString s = Formatuj(rsTwojaDecyzja, {EtykietaDecyzji(z.Decyzja)});
        if (!z.Cel.isEmpty())
            s += QStringLiteral(" -> ") + z.Cel;
        return s;
    }
    switch (z.Opis.Obsluga) {
    case obWchodzi:
        return rsWchodzi;
    case obStruktura:
        return rsStruktura;
    case obPomijany:
        return rsPomijany;
    // Takes obWymagaDecyzji and any value without a case of its own. A new kind of handling would
    // therefore read here as needing a decision, while DoDecyzji would not count it as open.
    default:
        return rsWymagaDecyzji;
    }
}

// Rebuilds the list from Spis: pick the indices, sort them, create the rows, then refresh the
// summary. Clearing the list also drops the selection, so after a mapping the user has to select a
// row again.
void TFormZgodnosc::Wypelnij()
{
    Bezpiecznie(
        this,
        [&] {
            QVector<int> indeksy;
            for (int i = 0; i < Spis.size(); ++i)
                if (!ChkTylkoDecyzje->isChecked() || DoDecyzji(Spis.at(i)))
                    indeksy.append(i);
            // Open entries come first, then the more frequent ones: an open tag seen 2 times
            // stands above a settled one seen 500 times. The sort is stable, so entries with equal
            // counts keep their order from Spis.
            std::stable_sort(indeksy.begin(), indeksy.end(), [this](int a, int b) {
                const bool da = DoDecyzji(Spis.at(a)), db = DoDecyzji(Spis.at(b));
                if (da != db)
                    return da;
                return Spis.at(a).Ile > Spis.at(b).Ile;
            });
            // Painting is held back until all rows are in place, so a long list does not flicker
            // or redraw while it is emptied and filled.
            LvZnaczniki->setUpdatesEnabled(false);
            LvZnaczniki->clear();
            QList<QTreeWidgetItem*> wiersze;
            wiersze.reserve(indeksy.size());
            for (int i : indeksy) {
                const TZnacznikPliku& z = Spis.at(i);
                auto* w = new QTreeWidgetItem;
                w->setText(0, z.Tag);
                // The context "*" is shown as the word for a record, since the bare sign would
                // tell the user nothing. The entry itself keeps "*", and the mapping calls use
                // that value.
                w->setText(1, z.Kontekst == QLatin1String("*") ? rsRekord.Tekst() : z.Kontekst);
                w->setText(2, QString::number(z.Ile));
                w->setTextAlignment(2, Qt::AlignRight | Qt::AlignVCenter);
                w->setText(3, EtykietaRodowodu(z.Opis.Rodowod));
                w->setText(4, CoRobi(z));
                QString znaczenie = z.Opis.Znaczenie;
                // The program names only add to a meaning; without a meaning the cell stays empty
                // even when programs are known.
                if (!znaczenie.isEmpty() && !z.Opis.Programy.isEmpty())
                    znaczenie += QStringLiteral(" [") + z.Opis.Programy + QLatin1Char(']');
                w->setText(5, znaczenie);
                QString probka = z.Probka;
                // The pair goes first so that "a\r\nb" gives one space, not two; the next two
                // lines catch lone line ends. The sample has to be a single line because the list
                // was told that all rows have the same height.
                probka.replace(kLinia, QStringLiteral(" "));
                probka.replace(QLatin1Char('\n'), QLatin1Char(' '));
                probka.replace(QLatin1Char('\r'), QLatin1Char(' '));
                w->setText(6, probka);
                // The index into Spis, which Wybrany reads back. The row's position would not do,
                // as rows are filtered and sorted.
                w->setData(0, Qt::UserRole, i);
                wiersze.append(w);
            }
            LvZnaczniki->addTopLevelItems(wiersze);
            LvZnaczniki->setUpdatesEnabled(true);
            Podsumuj();
        },
        windowTitle());
}

// Writes the counts and the warning for the whole inventory, not only for the rows the filter lets
// through. It can be called again at any time, because each label is set anew before anything is
// added to it.
void TFormZgodnosc::Podsumuj()
{
    const TPodsumowanieZnacznikow p = PodsumujZnaczniki(Spis, 0);
    LblPodsumowanie->setText(
        Formatuj(rsPodsumowanie, {p.Wierszy, p.Roznych, p.DoBazy, p.Struktura, p.Pomijane, p.DoDecyzji}));
    if (p.DoDecyzji != 0) {
        LblOstrzezenie->setStyleSheet(QStringLiteral("color: #800000"));
        // The number of tags goes in twice, once to choose the plural form and once to be printed.
        // The line count is turned into its own phrase first, because its plural can differ: 1 tag
        // may stand in 5 lines.
        LblOstrzezenie->setText(
            FormatLiczbyZ(p.DoDecyzji, rsUwaga, {p.DoDecyzji, FormatLiczby(p.WierszyDoDecyzji, rsWierszyPliku)}));
    } else {
        LblOstrzezenie->setStyleSheet(QStringLiteral("color: #008000"));
        LblOstrzezenie->setText(rsNicNieGinie);
    }
    // Repetitions are added under whichever text was just set and turn it dark red even when no
    // tag awaits a decision. With 8 repetitions the label shows five and a line telling of 3 more.
    if (!Powtorzenia.isEmpty()) {
        // The first few, the rest in the report.
        QStringList linie = Powtorzenia.mid(0, 5);
        if (Powtorzenia.size() > 5)
            linie << Formatuj(rsPowtorzenWiecej, {int(Powtorzenia.size() - 5)});
        LblOstrzezenie->setStyleSheet(QStringLiteral("color: #800000"));
        LblOstrzezenie->setText(LblOstrzezenie->text() + u'\n' + linie.join(u'\n'));
    }
}

int TFormZgodnosc::Wybrany() const
{
    const QList<QTreeWidgetItem*> wybrane = LvZnaczniki->selectedItems();
    if (wybrane.isEmpty())
        return -1;
    const int i = wybrane.first()->data(0, Qt::UserRole).toInt();
    // The range check keeps the handlers from reaching past the end of Spis; they treat -1 as
    // nothing selected.
    return i >= 0 && i < Spis.size() ? i : -1;
}

// Checks in turn that a row is selected, that its tag needs a decision and that the importer would
// honour a mapping. Each refusal has its own message, and the mapping dialog opens only when all
// three hold.
void TFormZgodnosc::BtnMapujClick()
{
    Bezpiecznie(
        this,
        [&] {
            const int i = Wybrany();
            if (i < 0) {
                Informacja(this, rsZgodnoscGedcom, rsZaznacz);
                return;
            }
            const TZnacznikPliku z = Spis.at(i);
            // Tests the handling alone and not DoDecyzji, so a tag that is already mapped can be
            // opened again to change the decision.
            if (z.Opis.Obsluga != obWymagaDecyzji) {
                Informacja(this, rsZgodnoscGedcom, Formatuj(rsNieWymaga, {z.Tag, CoRobi(z)}));
                return;
            }
            // A mapping the importer would never carry out is not offered.
            if (!MapowanieHonorowane(z.Tag, z.Kontekst)) {
                Informacja(this, rsZgodnoscGedcom, Formatuj(rsNieDoMapowania, {z.Tag, z.Kontekst}));
                return;
            }
            // After a cancel nothing was stored, so the list and its selection stay as they are.
            if (!MapujZnacznik(Db, z.Tag, z.Kontekst, z.Opis, z.Probka, this))
                return;
            // Every entry is refreshed, not just the selected one, because a mapping saved for
            // every context can also settle the same tag in other rows.
            UzupelnijMapowania(Db, Spis);
            Wypelnij();
        },
        windowTitle());
}

void TFormZgodnosc::BtnUsunClick()
{
    Bezpiecznie(
        this,
        [&] {
            const int i = Wybrany();
            if (i < 0) {
                Informacja(this, rsZgodnoscGedcom, rsZaznacz);
                return;
            }
            // A copy, so the entry stays as it was chosen while the questions are open and until
            // the refresh at the end.
            const TZnacznikPliku z = Spis.at(i);
            if (!z.Zmapowany) {
                Informacja(this, rsZgodnoscGedcom, rsBrakMapowania);
                return;
            }
            if (Pytanie(
                    this, rsZgodnoscGedcom, Formatuj(rsUsunacMapowanie, {z.Tag}), QMessageBox::Yes | QMessageBox::No)
                != QMessageBox::Yes)
                return;
            // The rule for this exact context goes first. Only then can the lookup below tell
            // whether another rule still applies; before that it could find the one being removed.
            UsunMapowanie(Db, z.Tag, z.Kontekst);
            TDecyzjaTagu d;
            QString cel, etykieta;
            // A mapping still found now is taken as the general one, stored under "*". It gets its
            // own question because removing it affects the tag in every context. After a refusal
            // it stays, and the tag goes on counting as mapped.
            if (MapowanieZnacznika(Db, z.Tag, z.Kontekst, d, cel, etykieta)
                && Pytanie(this, rsZgodnoscGedcom, Formatuj(rsRegulaOgolna, {z.Tag, EtykietaDecyzji(d)}),
                       QMessageBox::Yes | QMessageBox::No)
                    == QMessageBox::Yes)
                UsunMapowanie(Db, z.Tag, QStringLiteral("*"));
            // Runs whatever the second answer was, since the first removal has already been
            // written.
            UzupelnijMapowania(Db, Spis);
            Wypelnij();
        },
        windowTitle());
}

bool TFormZgodnosc::ZapiszRaport(const QString& plik, QString& blad) const
{
    const QString raport = RaportZgodnosci(Spis, PodsumujZnaczniki(Spis, 0), NazwaPliku, Powtorzenia);
    // A temporary file replaces the old report only once the new one is whole.
    QSaveFile f(plik);
    if (!f.open(QIODevice::WriteOnly)) {
        blad = f.errorString();
        return false;
    }
    const QByteArray dane = QByteArrayLiteral("\xEF\xBB\xBF") + raport.toUtf8();
    // A short write counts as a failure, and commit is reached only when all bytes, the mark
    // included, were written. Until commit succeeds the file under the target name is untouched.
    if (f.write(dane) != dane.size() || !f.commit()) {
        // The reason is taken before the write is cancelled, so that it describes the error that
        // occurred.
        blad = f.errorString();
        f.cancelWriting();
        return false;
    }
    return true;
}

void TFormZgodnosc::BtnRaportClick()
{
    Bezpiecznie(
        this,
        [&] {
            QFileDialog SaveDialog1(this, rsZapisRaportu, QString(), FiltrDialogu(rsFiltrTxt));
            SaveDialog1.setAcceptMode(QFileDialog::AcceptSave);
            // A name typed without an extension gets one: "raport" is saved as "raport.txt".
            SaveDialog1.setDefaultSuffix(QStringLiteral("txt"));
            if (!FolderRaportu.isEmpty()) {
                // The folder may not exist yet, so it is created before the dialog is pointed at
                // it. The proposed name is set after the folder, so that it applies there.
                QDir().mkpath(FolderRaportu);
                SaveDialog1.setDirectory(FolderRaportu);
            }
            SaveDialog1.selectFile(NazwaRaportuZgodnosci(NazwaPliku));
            UlozDialogPliku(SaveDialog1);
            if (SaveDialog1.exec() != QDialog::Accepted || SaveDialog1.selectedFiles().isEmpty())
                return;
            // The absolute path is used for writing and for the message, so the user sees exactly
            // where the report went.
            const QString plik = QFileInfo(SaveDialog1.selectedFiles().first()).absoluteFilePath();
            QString blad;
            if (!ZapiszRaport(plik, blad)) {
                Blad(this, rsZgodnoscGedcom, rsBladRaportu.Tekst() + kLinia + blad);
                return;
            }
            Informacja(this, rsZgodnoscGedcom, rsRaportZapisany.Tekst() + kLinia + plik);
        },
        windowTitle());
}

void PokazZgodnosc(TKroDb& db, const TZnacznikiPliku& spis, const QString& nazwaPliku, const QString& folderRaportu,
    QWidget* wlasciciel, const QStringList& powtorzenia)
{
    TFormZgodnosc okno(db, spis, nazwaPliku, folderRaportu, wlasciciel);
    okno.Powtorzenia = powtorzenia;
    // The constructor has already filled the summary, but with no repetitions. Without this second
    // call they would stay hidden until the list was next rebuilt.
    okno.Podsumuj();
    okno.exec();
}

void PokazOstatniaZgodnosc(TKroDb& db, const QString& folderRaportu, QWidget* wlasciciel)
{
    const TZnacznikiPliku spis = WczytajSpisZnacznikow(db);
    if (spis.isEmpty()) {
        Informacja(wlasciciel, rsZgodnoscGedcom, rsNieMaRaportu);
        return;
    }
    // No repetitions are passed here, so neither the window nor a report saved from it mentions
    // them.
    PokazZgodnosc(db, spis, PlikSpisuZnacznikow(db), folderRaportu, wlasciciel);
}

void SprawdzPlikGed(TKroDb& db, const QString& nazwaPliku, const QString& folderRaportu, QWidget* wlasciciel)
{
    TZnacznikiPliku spis;
    QStringList powtorzenia;
    {
        // The inner block ends the wait cursor and frees the parsed file before the window opens,
        // which may then stay open for long. Only the inventory and the repetitions, declared
        // outside, outlive it.
        TKursorCzekania kursor;
        const auto plik = std::make_unique<TGedFile>();
        plik->Wczytaj(nazwaPliku);
        spis = SpisZnacznikow(plik.get());
        powtorzenia = PowtorzeniaWPliku(plik.get());
    }
    // Stored only after the file was read and counted, so an error on the way leaves the previous
    // inventory in place.
    ZapiszSpisZnacznikow(db, spis, nazwaPliku);
    PokazZgodnosc(db, spis, nazwaPliku, folderRaportu, wlasciciel, powtorzenia);
}
