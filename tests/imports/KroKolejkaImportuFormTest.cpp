// The import queue window driven as a user drives it: its two lists with
// their states and the filter of resolved entries, the buttons of each tab,
// the note, removing an entry and lifting a decision with their questions,
// reopening a comparison on a file that is missing, moved or changed, an
// entry written while its file was missing, and a long queue.
#include "imports/KroKolejkaImportuForm.h"

#include "core/KroDb.h"
#include "core/KroQuery.h"
#include "tests/OknaModalne.h"
#include "tests/RodzinaTestowa.h"
#include "tests/TestUtil.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>

#include <memory>

namespace {

// The window runs on a real family database and real files, but the comparison it would open is
// replaced by a function that stores the entry in Otwarte and returns WynikPorownania. A test
// queues entries with Odloz, builds the window with Okno, chooses a row with WybierzWiersz and
// presses a button through Kliknij, which also answers the windows that follow. The outcome is
// then read from the lists, the database and Otwarte.
class KroKolejkaImportuForm : public TRodzinaTestu {
protected:
    KroKolejkaImportuForm()
    {
        // The file is written before any entry is queued: an entry queued while its file is
        // missing gets no digest, and a later change could not be told from it.
        plik_ = katalog_.Sciezka(QStringLiteral("drzewo.ged"));
        Zapisz(plik_, "0 HEAD\n0 TRLR\n");
        UstawOtwarciePorownania(
            [this](TKroDb&, const QString& katalog, const QString& schemat, const TPozycjaKolejki& p, QWidget* w) {
                // Both paths are made up and are not opened here; they show that the window passes
                // on what it was constructed with.
                EXPECT_EQ(katalog, QStringLiteral("/robocze"));
                EXPECT_EQ(schemat, QStringLiteral("/schemat.sql"));
                EXPECT_NE(w, nullptr);
                Otwarte.append(p);
                return WynikPorownania;
            });
    }
    // The registered function holds this fixture's pointer and is kept outside the fixture, so it
    // has to be cleared before the object goes away.
    ~KroKolejkaImportuForm() override { UstawOtwarciePorownania({}); }

    // Opening for writing truncates, so a second call replaces the whole content; tests use that
    // to make a file count as changed. A failed ASSERT leaves this helper but not the test that
    // called it.
    static void Zapisz(const QString& plik, const QByteArray& tresc)
    {
        QFile f(plik);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(tresc);
    }
    // Without a path the entry belongs to plik_. The uid is built from the reference as it was
    // passed, so "I1" gives "uid-I1", and the returned id lets a test read the row again after the
    // window has changed it.
    qint64 Odloz(const QString& xref, const QString& etykieta, const QString& notatka = QString(),
        const QString& plik = QString())
    {
        return DodajDoKolejki(
            db_, plik.isEmpty() ? plik_ : plik, xref, QStringLiteral("uid-") + xref, etykieta, 0, notatka);
    }
    // The window as PokazKolejkeImportu fills it, shown without its own loop.
    std::unique_ptr<TFormKolejkaImportu> Okno()
    {
        // Inside this class the name Okno means this method, which is why the modal window helper
        // of the same name is written ::Okno throughout the tests.
        auto okno
            = std::make_unique<TFormKolejkaImportu>(db_, QStringLiteral("/robocze"), QStringLiteral("/schemat.sql"));
        okno->OdswiezKolejke();
        okno->show();
        // Mouse clicks are aimed by widget geometry, so the window has to be on screen before a
        // test uses it.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(okno.get()));
        return okno;
    }
    // A row that is not there gives an empty list, and at() on that is out of range; check the row
    // count first where it may differ.
    static QStringList Wiersz(const QTreeWidget* lista, int nr)
    {
        QStringList w;
        const QTreeWidgetItem* e = lista->topLevelItem(nr);
        for (int k = 0; e && k < e->columnCount(); ++k)
            w.append(e->text(k));
        return w;
    }
    // The texts come in displayed order, so comparing the whole list checks the number of rows and
    // their sorting as well.
    static QStringList Kolumna(const QTreeWidget* lista, int k)
    {
        QStringList w;
        for (int i = 0; i < lista->topLevelItemCount(); ++i)
            w.append(lista->topLevelItem(i)->text(k));
        return w;
    }
    // A check box reacts on its indicator and label, not on the empty stretch beside them. The
    // default click in the middle could miss when the layout makes the box wide, so the click goes
    // near the left edge.
    static void Klik(QWidget* w) { QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(6, w->height() / 2)); }
    // Rows are painted on the viewport and visualItemRect gives viewport coordinates, so the click
    // is sent there and not to the list itself. A row outside the visible part has to be scrolled
    // into view first.
    static void WybierzWiersz(QTreeWidget* lista, int nr)
    {
        QTreeWidgetItem* e = lista->topLevelItem(nr);
        ASSERT_NE(e, nullptr);
        QTest::mouseClick(lista->viewport(), Qt::LeftButton, {}, lista->visualItemRect(e).center());
    }
    // Clicks the button with the windows it opens; the captions answered.
    static QStringList Kliknij(QPushButton* b, std::deque<TOknaModalne::TOkno> okna, QStringList* teksty = nullptr)
    {
        // The answers must be in place before the click, since a modal window keeps the click from
        // returning until it is closed. An empty list of answers stands for a click that should
        // open nothing.
        TOknaModalne odp(std::move(okna));
        // A disabled button swallows the click without a word; this check names the button instead
        // of leaving only a later mismatch.
        EXPECT_TRUE(b->isEnabled()) << b->objectName().toStdString();
        QTest::mouseClick(b, Qt::LeftButton);
        EXPECT_TRUE(QTest::qWaitFor([&] { return odp.Wszystkie(); }, 5000));
        if (teksty)
            *teksty = odp.Teksty;
        return odp.Tytuly;
    }
    // A file chosen in place of the proposed one, which is there: the
    // proposal unselected first, as typing into the focused name field does.
    static TOknaModalne::TOkno WybierzInny(const QString& sciezka)
    {
        return ::Okno<QFileDialog>([sciezka](QFileDialog* d) {
            // The list and the name field are found by the object names of Qt's own file dialog; a
            // native system dialog has no such children.
            auto* widok = d->findChild<QAbstractItemView*>(QStringLiteral("listView"));
            ASSERT_NE(widok, nullptr);
            widok->selectionModel()->clearSelection();
            auto* pole = d->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            ASSERT_NE(pole, nullptr);
            pole->setText(sciezka);
            // QFileDialog makes done() protected while QDialog has it public, hence the cast. The
            // call is virtual, so the file dialog's own handling still runs.
            static_cast<QDialog*>(d)->done(QDialog::Accepted);
        });
    }
    // Reads the column straight from the table, with NULL turned into an empty text, so isEmpty()
    // is enough to tell that no digest was stored.
    QString Suma(qint64 id)
    {
        return Tekst("SELECT COALESCE(src_sha256, '') FROM import_queue WHERE id = ?", {ParamLiczba(id)});
    }

    // A queue for a look at the window.
    void Wypelnij();

    QString plik_;
    // The entries handed to the comparison, in order and across all clicks of a test, so its size
    // also proves that a refused attempt opened nothing.
    QList<TPozycjaKolejki> Otwarte;
    // What the replaced comparison reports back; the window passes it on through its Wynik.
    bool WynikPorownania = false;
};

TEST_F(KroKolejkaImportuForm, ListyStanyIFiltrZalatwionych)
{
    // The folder is never made, so every entry of this path is shown with its file missing.
    const QString brak = katalog_.Sciezka(QStringLiteral("zniknal/stary.ged"));
    Odloz(QStringLiteral("I1"), QStringLiteral("Jan Nowak"), QStringLiteral("data ślubu"));
    // Queued with the signs around the reference, while I1 above goes without them; the list has
    // to show both in the same form.
    Odloz(QStringLiteral("@I2@"), QStringLiteral("Anna Nowak"));
    Odloz(QStringLiteral("I3"), QStringLiteral("Piotr Nowak"));
    ZalatwWKolejce(db_, plik_, QStringLiteral("I3"));
    Odloz(QStringLiteral("I9"), QStringLiteral("Ewa Lis"), QString(), brak);
    const qint64 osoba = Osoba("Jan", "Kowalski", "M");
    ZapamietajDecyzje(db_, plik_, QStringLiteral("I4"), QString(), kdTaSama, osoba, QStringLiteral("Jan K."));
    // Recorded after the decision on I4, so with the newest first it takes row 0 of the decisions
    // list.
    ZapamietajDecyzje(db_, brak, QStringLiteral("I5"), QString(), kdNieImportowac, 0, QStringLiteral("Obcy"));

    auto okno = Okno();
    EXPECT_EQ(okno->windowTitle(), "Kolejka importu - osoby do ręcznego sprawdzenia");
    EXPECT_EQ(okno->Strony->currentWidget(), okno->TabKolejka);
    const QStringList naglowki {"Osoba z pliku", "Plik", "Odłożona", "Co sprawdzić", "Stan"};
    for (int k = 0; k < naglowki.size(); ++k)
        EXPECT_EQ(okno->LvKolejka->headerItem()->text(k), naglowki.at(k));
    // Waiting entries only, oldest first.
    ASSERT_EQ(okno->LvKolejka->topLevelItemCount(), 3);
    // Column by column: label with reference, file name without its folder, date of deferral,
    // note, state. The date depends on the run, so it is checked only for not being empty.
    const QStringList jan = Wiersz(okno->LvKolejka, 0);
    EXPECT_EQ(jan.at(0), "Jan Nowak   @I1@");
    EXPECT_EQ(jan.at(1), "drzewo.ged");
    EXPECT_FALSE(jan.at(2).isEmpty());
    EXPECT_EQ(jan.at(3), "data ślubu");
    EXPECT_EQ(jan.at(4), "czeka - plik na miejscu");
    EXPECT_EQ(Kolumna(okno->LvKolejka, 0), (QStringList {"Jan Nowak   @I1@", "Anna Nowak   @I2@", "Ewa Lis   @I9@"}));
    EXPECT_EQ(Wiersz(okno->LvKolejka, 2).at(4), "czeka - brak pliku");
    // Two entries of one file, one reading of it.
    EXPECT_EQ(okno->StanyPlikow.size(), 2);
    // Waiting are I1, I2 and I9; I3 is resolved and not counted. The two decisions are those on I4
    // and I5, which have no queue entry.
    EXPECT_EQ(okno->LblIle->text(), "Czeka do sprawdzenia: 3     zapamiętanych decyzji: 2");

    // Nothing chosen: only the queue's buttons show, all off.
    for (QPushButton* b : {okno->BtnOtworz, okno->BtnNotatka, okno->BtnPlik, okno->BtnUsun}) {
        EXPECT_TRUE(b->isVisible());
        EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
    }
    EXPECT_FALSE(okno->BtnZdejmij->isVisible());
    WybierzWiersz(okno->LvKolejka, 0);
    for (QPushButton* b : {okno->BtnOtworz, okno->BtnNotatka, okno->BtnPlik, okno->BtnUsun})
        EXPECT_TRUE(b->isEnabled()) << b->objectName().toStdString();

    // Resolved entries too: after the waiting ones; they cannot be pointed
    // elsewhere; the count stays that of the waiting.
    Klik(okno->ChkZalatwione);
    ASSERT_TRUE(okno->ChkZalatwione->isChecked());
    // The filter adds the resolved I3 at the end, so rows 0 to 2 keep their places.
    ASSERT_EQ(okno->LvKolejka->topLevelItemCount(), 4);
    const QStringList piotr = Wiersz(okno->LvKolejka, 3);
    EXPECT_EQ(piotr.at(0), "Piotr Nowak   @I3@");
    EXPECT_TRUE(piotr.at(4).startsWith("załatwiona 20")) << piotr.at(4).toStdString();
    EXPECT_EQ(okno->LblIle->text(), "Czeka do sprawdzenia: 3     zapamiętanych decyzji: 2");
    // The entry holds the bare reference, though the list displays it as @I1@.
    EXPECT_EQ(okno->WybranaPozycja()->Xref, "I1") << "the choice stays over a refill";
    WybierzWiersz(okno->LvKolejka, 3);
    EXPECT_TRUE(okno->BtnOtworz->isEnabled());
    EXPECT_TRUE(okno->BtnUsun->isEnabled());
    // The other actions stay open for a resolved entry, but its path is not to be moved.
    EXPECT_FALSE(okno->BtnPlik->isEnabled());
    Klik(okno->ChkZalatwione);
    EXPECT_EQ(okno->LvKolejka->topLevelItemCount(), 3);
    // The chosen row left the list with the filter, so nothing is chosen and the buttons go off
    // again.
    EXPECT_FALSE(okno->BtnOtworz->isEnabled());

    // The decisions, newest first, with the family person of "the same".
    okno->Strony->setCurrentWidget(okno->TabDecyzje);
    for (QPushButton* b : {okno->BtnOtworz, okno->BtnNotatka, okno->BtnPlik, okno->BtnUsun})
        EXPECT_FALSE(b->isVisible()) << b->objectName().toStdString();
    EXPECT_TRUE(okno->BtnZdejmij->isVisible());
    EXPECT_FALSE(okno->BtnZdejmij->isEnabled());
    const QStringList kolumny {"Osoba z pliku", "Decyzja", "W rodzinie", "Plik", "Kiedy"};
    for (int k = 0; k < kolumny.size(); ++k)
        EXPECT_EQ(okno->LvDecyzje->headerItem()->text(k), kolumny.at(k));
    ASSERT_EQ(okno->LvDecyzje->topLevelItemCount(), 2);
    const QStringList obcy = Wiersz(okno->LvDecyzje, 0);
    // The fifth column, the time of the decision, is left out as it differs from run to run. The
    // family column is empty because this decision was stored with person 0.
    EXPECT_EQ(obcy.mid(0, 4), (QStringList {"Obcy   @I5@", "nie importować", "", "stary.ged"}));
    const QStringList janK = Wiersz(okno->LvDecyzje, 1);
    EXPECT_EQ(janK.at(1), "to ta sama osoba");
    // Compared with the name from the person's card, so the test does not depend on how that name
    // is put together.
    EXPECT_EQ(janK.at(2), KartaOsoby(db_, osoba).Nazwa);
    EXPECT_TRUE(janK.at(2).contains("Kowalski"));
    WybierzWiersz(okno->LvDecyzje, 1);
    EXPECT_TRUE(okno->BtnZdejmij->isEnabled());
}

TEST_F(KroKolejkaImportuForm, NotatkaUsuniecieIZdjecieDecyzji)
{
    const qint64 jan = Odloz(QStringLiteral("I1"), QStringLiteral("Jan Nowak"), QStringLiteral("data"));
    Odloz(QStringLiteral("I2"), QStringLiteral("Anna Nowak"));
    ZapamietajDecyzje(
        db_, plik_, QStringLiteral("I7"), QStringLiteral("uid-7"), kdNieImportowac, 0, QStringLiteral("Obcy"));
    auto okno = Okno();
    WybierzWiersz(okno->LvKolejka, 0);

    QString poczatek;
    // The blanks around the text check that the note is stored trimmed, and poczatek receives what
    // the field held when it opened.
    TOknaModalne::TOkno notatka = Wpisz(QStringLiteral("  sprawdzić akt chrztu "), &poczatek);
    QStringList opisy;
    {
        // Kliknij hands back captions and texts only, and this check needs the description of the
        // input window, so the answers are set up here directly.
        TOknaModalne odp({notatka});
        QTest::mouseClick(okno->BtnNotatka, Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitFor([&] { return odp.Wszystkie(); }, 5000));
        opisy = odp.Opisy;
    }
    EXPECT_EQ(poczatek, "data");
    EXPECT_TRUE(opisy.value(0).startsWith("Kolejka importu|Co trzeba sprawdzić przy osobie Jan Nowak?|"))
        << opisy.value(0).toStdString();
    EXPECT_EQ(PozycjaKolejki(db_, jan).Notatka, "sprawdzić akt chrztu");
    EXPECT_EQ(Wiersz(okno->LvKolejka, 0).at(3), "sprawdzić akt chrztu");
    // Cancelled: the note stays.
    Kliknij(okno->BtnNotatka, {Anuluj()});
    EXPECT_EQ(PozycjaKolejki(db_, jan).Notatka, "sprawdzić akt chrztu");

    // Removing asks; No keeps the entry, Yes takes it out of the queue.
    QStringList teksty;
    EXPECT_EQ(Kliknij(okno->BtnUsun, {Przycisk(QMessageBox::No)}, &teksty), QStringList {"Kolejka importu"});
    EXPECT_EQ(teksty.value(0),
        "Usunąć z kolejki osobę Jan Nowak?\nRodzina się nie zmieni - znika tylko przypomnienie o sprawdzeniu.");
    EXPECT_EQ(okno->LvKolejka->topLevelItemCount(), 2);
    Kliknij(okno->BtnUsun, {Przycisk(QMessageBox::Yes)});
    // Looking up an id that is no longer in the queue gives an entry with Id 0.
    EXPECT_EQ(PozycjaKolejki(db_, jan).Id, 0);
    EXPECT_EQ(Kolumna(okno->LvKolejka, 0), QStringList {"Anna Nowak   @I2@"});
    EXPECT_EQ(okno->LblIle->text(), "Czeka do sprawdzenia: 1     zapamiętanych decyzji: 1");

    // Lifting a "do not import" decision asks; after Yes the person is
    // proposed again at the next import of that file.
    okno->Strony->setCurrentWidget(okno->TabDecyzje);
    WybierzWiersz(okno->LvDecyzje, 0);
    Kliknij(okno->BtnZdejmij, {Przycisk(QMessageBox::No)}, &teksty);
    EXPECT_EQ(teksty.value(0),
        "Zdjąć decyzję „nie importować\" o osobie Obcy?\nPrzy następnym imporcie tego pliku program znowu sam oceni "
        "tę osobę.");
    // DecyzjaDla writes the family person through this variable; the test looks at the returned
    // decision alone.
    qint64 osoba = 0;
    // Asked without a uid, the decision is still found by the file and the reference; the later
    // query gives the uid as well and finds nothing by either.
    EXPECT_EQ(DecyzjaDla(db_, plik_, QStringLiteral("I7"), QString(), osoba), kdNieImportowac);
    Kliknij(okno->BtnZdejmij, {Przycisk(QMessageBox::Yes)});
    EXPECT_EQ(DecyzjaDla(db_, plik_, QStringLiteral("I7"), QStringLiteral("uid-7"), osoba), kdBrak);
    EXPECT_EQ(okno->LvDecyzje->topLevelItemCount(), 0);
    EXPECT_FALSE(okno->BtnZdejmij->isEnabled());
    EXPECT_EQ(okno->LblIle->text(), "Czeka do sprawdzenia: 1     zapamiętanych decyzji: 0");
}

// The file moved away: the window says so, lets the user point to it, takes
// every waiting entry and the decisions of that file along, and opens the
// comparison from the new place; refusing at either step opens nothing.
TEST_F(KroKolejkaImportuForm, PrzeniesionyPlikPrzypinanyIOtwierany)
{
    const qint64 jan = Odloz(QStringLiteral("I1"), QStringLiteral("Jan Nowak"));
    const qint64 anna = Odloz(QStringLiteral("I2"), QStringLiteral("Anna Nowak"));
    // A decision on another person of the same file, there to show that it moves along with the
    // queue entries.
    ZapamietajDecyzje(db_, plik_, QStringLiteral("I7"), QString(), kdNieImportowac, 0, QStringLiteral("Obcy"));
    const QString nowy = katalog_.Sciezka(QStringLiteral("przeniesione/drzewo.ged"));
    // A rename does not create folders, so the target folder has to exist beforehand.
    ASSERT_TRUE(QDir().mkpath(QFileInfo(nowy).absolutePath()));
    ASSERT_TRUE(QFile::rename(plik_, nowy));
    auto okno = Okno();
    EXPECT_EQ(Wiersz(okno->LvKolejka, 0).at(4), "czeka - brak pliku");
    WybierzWiersz(okno->LvKolejka, 0);

    QStringList teksty;
    Kliknij(okno->BtnOtworz, {Przycisk(QMessageBox::No)}, &teksty);
    EXPECT_EQ(teksty.value(0),
        QString("Pliku nie ma już w miejscu, z którego odłożono tę osobę:\n%1\n\nWskazać, gdzie teraz leży?")
            .arg(plik_));
    // The two places to back out are tried in turn: No at the question above, and here Yes
    // followed by a cancelled file dialog. Both leave the stored path as it was.
    Kliknij(okno->BtnOtworz, {Przycisk(QMessageBox::Yes), Anuluj()});
    EXPECT_TRUE(Otwarte.isEmpty());
    EXPECT_EQ(PozycjaKolejki(db_, jan).Plik, plik_);

    QString folder, nazwa;
    // From here the replaced comparison reports that something was brought over, which the window
    // should keep in Wynik.
    WynikPorownania = true;
    const QStringList tytuly = Kliknij(okno->BtnOtworz,
        {Przycisk(QMessageBox::Yes), WybierzPlik(nowy, &folder, &nazwa), Przycisk(QMessageBox::Ok)}, &teksty);
    EXPECT_EQ(tytuly,
        (QStringList {"Kolejka importu", "Wskaż plik GEDCOM, z którego odłożono: Jan Nowak", "Kolejka importu"}));
    EXPECT_EQ(QFileInfo(nazwa).fileName(), "drzewo.ged") << "the old name proposed";
    EXPECT_EQ(folder, katalog_.Sciezka()) << "its folder, which is still there";
    // Index 1 is the second message box: the file dialog between the two adds a caption to the
    // titles but no text here.
    EXPECT_EQ(teksty.value(1),
        "Pozycji kolejki przypiętych do wskazanego pliku: 2.\nZapamiętane decyzje tego pliku też idą za nim.");
    ASSERT_EQ(Otwarte.size(), 1);
    // The comparison gets the new path, so the entry handed over is the one after the move, not
    // the copy taken at the click.
    EXPECT_EQ(Otwarte[0].Plik, nowy);
    EXPECT_EQ(Otwarte[0].Xref, "I1");
    EXPECT_EQ(Otwarte[0].Uid, "uid-I1");
    EXPECT_TRUE(okno->Wynik);
    // This entry was not the chosen one; it moved because it waits for the same file.
    EXPECT_EQ(PozycjaKolejki(db_, anna).Plik, nowy);
    EXPECT_EQ(ListaDecyzji(db_).value(0).Plik, nowy);
    // A rename leaves the bytes alone, so the stored digests still match and neither row counts as
    // changed.
    EXPECT_EQ(Kolumna(okno->LvKolejka, 4), (QStringList {"czeka - plik na miejscu", "czeka - plik na miejscu"}));
}

// "Wskaż plik..." on its own: the waiting entries and the decisions of the
// file follow the chosen one, resolved entries keep their path; a resolved
// entry whose file is gone opens the comparison on the file chosen for it.
TEST_F(KroKolejkaImportuForm, WskazPlikPrzypinaCzekajaceIDecyzje)
{
    const qint64 jan = Odloz(QStringLiteral("I1"), QStringLiteral("Jan Nowak"));
    const qint64 anna = Odloz(QStringLiteral("I2"), QStringLiteral("Anna Nowak"));
    const qint64 piotr = Odloz(QStringLiteral("I3"), QStringLiteral("Piotr Nowak"));
    ZalatwWKolejce(db_, plik_, QStringLiteral("I3"));
    ZapamietajDecyzje(db_, plik_, QStringLiteral("I7"), QString(), kdNieImportowac, 0, QStringLiteral("Obcy"));
    // Both folder and file name differ from the old ones, so the file column has to change too.
    const QString nowy = katalog_.Sciezka(QStringLiteral("nowe/drzewo2.ged"));
    ASSERT_TRUE(QDir().mkpath(QFileInfo(nowy).absolutePath()));
    ASSERT_TRUE(QFile::rename(plik_, nowy));
    auto okno = Okno();
    WybierzWiersz(okno->LvKolejka, 1);

    Kliknij(okno->BtnPlik, {Anuluj()});
    EXPECT_EQ(PozycjaKolejki(db_, anna).Plik, plik_);
    QStringList teksty;
    EXPECT_EQ(Kliknij(okno->BtnPlik, {WybierzPlik(nowy), Przycisk(QMessageBox::Ok)}, &teksty),
        (QStringList {"Wskaż plik GEDCOM, z którego odłożono: Anna Nowak", "Kolejka importu"}));
    // Index 0 although a file dialog came first, since it adds no text. The two counted are I1 and
    // I2; the resolved I3 is not among them.
    EXPECT_EQ(teksty.value(0),
        "Pozycji kolejki przypiętych do wskazanego pliku: 2.\nZapamiętane decyzje tego pliku też idą za nim.");
    EXPECT_EQ(PozycjaKolejki(db_, jan).Plik, nowy);
    EXPECT_EQ(PozycjaKolejki(db_, anna).Plik, nowy);
    EXPECT_EQ(PozycjaKolejki(db_, piotr).Plik, plik_) << "a resolved entry stays";
    EXPECT_EQ(ListaDecyzji(db_).value(0).Plik, nowy);
    EXPECT_EQ(Kolumna(okno->LvKolejka, 1), (QStringList {"drzewo2.ged", "drzewo2.ged"}));
    EXPECT_EQ(Kolumna(okno->LvKolejka, 4), (QStringList {"czeka - plik na miejscu", "czeka - plik na miejscu"}));
    EXPECT_TRUE(Otwarte.isEmpty()) << "pointing alone opens nothing";

    Klik(okno->ChkZalatwione);
    // Two waiting rows come first, so the resolved entry is row 2; the check on its id guards
    // against picking another one.
    WybierzWiersz(okno->LvKolejka, 2);
    ASSERT_EQ(okno->WybranaPozycja()->Id, piotr);
    // Its stored path still points to the old place, so the same question about a missing file
    // comes first, then the file dialog and the confirmation.
    Kliknij(okno->BtnOtworz, {Przycisk(QMessageBox::Yes), WybierzPlik(nowy), Przycisk(QMessageBox::Ok)});
    ASSERT_EQ(Otwarte.size(), 1);
    EXPECT_EQ(Otwarte[0].Plik, nowy);
    EXPECT_EQ(Otwarte[0].Xref, "I3");
}

TEST_F(KroKolejkaImportuForm, ZmienionyPlikPoOstrzezeniu)
{
    const qint64 jan = Odloz(QStringLiteral("I1"), QStringLiteral("Jan Nowak"));
    // The digest was taken when the entry was queued, so rewriting the file afterwards is what
    // makes it count as changed.
    Zapisz(plik_, "0 HEAD\n0 @I1@ INDI\n0 TRLR\n");
    const QString inny = katalog_.Sciezka(QStringLiteral("inne/inny.ged"));
    ASSERT_TRUE(QDir().mkpath(QFileInfo(inny).absolutePath()));
    // Holds the same bytes that plik_ had when the entry was queued.
    Zapisz(inny, "0 HEAD\n0 TRLR\n");
    auto okno = Okno();
    EXPECT_EQ(Wiersz(okno->LvKolejka, 0).at(4), "czeka - plik zmieniony");
    WybierzWiersz(okno->LvKolejka, 0);

    QStringList teksty;
    QMessageBox::Icon ikona = QMessageBox::NoIcon;
    Kliknij(okno->BtnOtworz, {::Okno<QMessageBox>([&](QMessageBox* m) {
        ikona = m->icon();
        // The warning has buttons of its own instead of the standard ones, so they are found by
        // object name.
        m->findChild<QPushButton*>(QStringLiteral("BtnAnuluj"))->click();
    })},
        &teksty);
    EXPECT_EQ(ikona, QMessageBox::Warning);
    EXPECT_EQ(teksty.value(0),
        QString(
            "Plik zmienił się od chwili odłożenia tej osoby:\n%1\n\nProgram odszuka ją po identyfikatorze, a gdy go "
            "nie ma - po numerze @I1@. W nowej wersji pliku ten numer może należeć do kogoś innego, więc sprawdź, "
            "czy to ta sama osoba.")
            .arg(plik_));
    EXPECT_TRUE(Otwarte.isEmpty());

    // Another file, cancelled, then chosen.
    Kliknij(okno->BtnOtworz, {Przycisk(QStringLiteral("BtnWskazInny")), Anuluj()});
    EXPECT_TRUE(Otwarte.isEmpty());
    // Three windows in all: the warning, the file dialog and the confirmation. Choosing another
    // file does not bring the warning up a second time.
    Kliknij(okno->BtnOtworz, {Przycisk(QStringLiteral("BtnWskazInny")), WybierzInny(inny), Przycisk(QMessageBox::Ok)});
    ASSERT_EQ(Otwarte.size(), 1);
    EXPECT_EQ(Otwarte[0].Plik, inny);
    EXPECT_FALSE(okno->Wynik) << "the comparison brought nothing over";

    // The changed file opened as it is: its entries count as in place.
    Zapisz(inny, "0 HEAD\n0 @I2@ INDI\n0 TRLR\n");
    okno->OdswiezKolejke();
    EXPECT_EQ(Wiersz(okno->LvKolejka, 0).at(4), "czeka - plik zmieniony");
    WybierzWiersz(okno->LvKolejka, 0);
    // One answer is enough: going on with the changed file asks for no path and shows no
    // confirmation.
    Kliknij(okno->BtnOtworz, {Przycisk(QStringLiteral("BtnOtworzZmieniony"))});
    ASSERT_EQ(Otwarte.size(), 2);
    EXPECT_EQ(Otwarte[1].Plik, inny);
    // Opening the changed file stores its present digest with the entry, which is why the state
    // below returns to normal without a new deferral.
    EXPECT_EQ(Suma(jan), SumaPlikuKolejki(inny));
    EXPECT_EQ(Wiersz(okno->LvKolejka, 0).at(4), "czeka - plik na miejscu");
}

// A row written while its file was missing has no digest: that is not taken
// for a change, and the digest is taken once the file is there.
TEST_F(KroKolejkaImportuForm, WpisBezSumyPlikuPoPojawieniuSieNaMiejscu)
{
    const QString pozniejszy = katalog_.Sciezka(QStringLiteral("pozniej.ged"));
    const qint64 id = Odloz(QStringLiteral("I1"), QStringLiteral("Jan Nowak"), QString(), pozniejszy);
    // The rest of the test depends on this row having no digest; with one, the file written later
    // would show as changed.
    ASSERT_TRUE(Suma(id).isEmpty());
    auto okno = Okno();
    EXPECT_EQ(Wiersz(okno->LvKolejka, 0).at(4), "czeka - brak pliku");

    Zapisz(pozniejszy, "0 HEAD\n0 @I1@ INDI\n0 TRLR\n");
    okno->OdswiezKolejke();
    EXPECT_EQ(Wiersz(okno->LvKolejka, 0).at(4), "czeka - plik na miejscu");
    // The refresh alone fills in the missing digest, before anything is opened, so later changes
    // have something to be compared with.
    EXPECT_EQ(Suma(id), SumaPlikuKolejki(pozniejszy));
    // The comparison opens without a warning.
    WybierzWiersz(okno->LvKolejka, 0);
    // No answers are given: a warning here would be a window that the test does not expect.
    Kliknij(okno->BtnOtworz, {});
    EXPECT_EQ(Otwarte.size(), 1);

    // From then on a change of the file shows.
    Zapisz(pozniejszy, "0 HEAD\n0 TRLR\n");
    okno->OdswiezKolejke();
    EXPECT_EQ(Wiersz(okno->LvKolejka, 0).at(4), "czeka - plik zmieniony");
}

TEST_F(KroKolejkaImportuForm, BezOknaImportuAlboRodzinyNicNieOtwiera)
{
    Odloz(QStringLiteral("I1"), QStringLiteral("Jan Nowak"));
    auto okno = Okno();
    WybierzWiersz(okno->LvKolejka, 0);
    // Cleared after the window was built, so the window has to look the function up at the click
    // and not keep a copy from its construction.
    UstawOtwarciePorownania({});
    QStringList teksty;
    Kliknij(okno->BtnOtworz, {Przycisk(QMessageBox::Ok)}, &teksty);
    EXPECT_EQ(teksty.value(0),
        "Porównania osoby z pliku z rodziną nie da się stąd otworzyć - okno importu osobowego nie jest dostępne.");
    // A closed family: nothing at all.
    UstawOtwarciePorownania([this](TKroDb&, const QString&, const QString&, const TPozycjaKolejki& p, QWidget*) {
        // Would record an opening, so the empty list below proves that the closed family stopped
        // the click and not a missing function.
        Otwarte.append(p);
        return true;
    });
    db_.Zamknij();
    Kliknij(okno->BtnOtworz, {});
    EXPECT_TRUE(Otwarte.isEmpty());
    // The window is still alive at this point and is destroyed at the end of the test, so the
    // family is opened again before anything is taken down.
    db_.Otworz(Plik());
}

TEST_F(KroKolejkaImportuForm, DlugaKolejka)
{
    // Together 40 * 25 = 1000 entries.
    constexpr int kPlikow = 40, kNaPlik = 25;
    QStringList pliki;
    for (int f = 0; f < kPlikow; ++f) {
        pliki << katalog_.Sciezka(QStringLiteral("plik%1.ged").arg(f));
        // The number in the note gives each file its own content, and so its own digest.
        Zapisz(pliki.last(), QByteArray("0 HEAD\n1 NOTE ") + QByteArray::number(f) + "\n0 TRLR\n");
    }
    // One block around all the inserts, so that a thousand entries are not written one transaction
    // at a time.
    WBloku(db_, [&] {
        for (int i = 0; i < kPlikow * kNaPlik; ++i)
            Odloz(QStringLiteral("I%1").arg(i), QStringLiteral("Osoba %1").arg(i), QString(), pliki.at(i % kPlikow));
    });
    auto okno = Okno();
    ASSERT_EQ(okno->LvKolejka->topLevelItemCount(), kPlikow * kNaPlik);
    EXPECT_EQ(okno->StanyPlikow.size(), kPlikow) << "each file read once";
    EXPECT_EQ(Kolumna(okno->LvKolejka, 4).count(QStringLiteral("czeka - plik na miejscu")), kPlikow * kNaPlik);
    EXPECT_EQ(
        okno->LblIle->text(), QString("Czeka do sprawdzenia: %1     zapamiętanych decyzji: 0").arg(kPlikow * kNaPlik));
    // The last row reached and removed.
    const int ostatni = kPlikow * kNaPlik - 1;
    // The row lies far below the visible part, where a click at its position would miss the
    // viewport.
    okno->LvKolejka->scrollToItem(okno->LvKolejka->topLevelItem(ostatni));
    WybierzWiersz(okno->LvKolejka, ostatni);
    EXPECT_EQ(okno->WybranaPozycja()->Xref, QString("I%1").arg(ostatni));
    Kliknij(okno->BtnUsun, {Przycisk(QMessageBox::Yes)});
    // The last index is 999, which is also the number of rows left after one of the 1000 is
    // removed.
    EXPECT_EQ(okno->LvKolejka->topLevelItemCount(), ostatni);
}

// PokazKolejkeImportu gives what a comparison opened from it gave.
TEST_F(KroKolejkaImportuForm, WynikOkna)
{
    Odloz(QStringLiteral("I1"), QStringLiteral("Jan Nowak"));
    for (const bool przeniesiono : {false, true}) {
        WynikPorownania = przeniesiono;
        // The answer is prepared before the call below, which does not return until the window is
        // closed. The function has to close it itself.
        TOknaModalne odp({::Okno<TFormKolejkaImportu>([](TFormKolejkaImportu* f) {
            ASSERT_TRUE(QTest::qWaitForWindowExposed(f));
            const QPoint p = f->LvKolejka->visualItemRect(f->LvKolejka->topLevelItem(0)).center();
            QTest::mouseClick(f->LvKolejka->viewport(), Qt::LeftButton, {}, p);
            // A double click on a row does the work of the open button; the single click before it
            // makes the row the chosen one.
            QTest::mouseDClick(f->LvKolejka->viewport(), Qt::LeftButton, {}, p);
            f->BtnZamknij->click();
        })});
        EXPECT_EQ(PokazKolejkeImportu(db_, QStringLiteral("/robocze"), QStringLiteral("/schemat.sql")), przeniesiono);
    }
    // One opening for each turn of the loop; the entry stays in the queue after the first, even
    // though nothing marks it as resolved here.
    EXPECT_EQ(Otwarte.size(), 2);
}

// A look at the window with a queue of persons of a real file, on its
// queue tab and on its decisions tab:
// kro_imports_ui_tests --gtest_also_run_disabled_tests --gtest_filter='*DISABLED_Pokaz*'
TEST_F(KroKolejkaImportuForm, DISABLED_Pokaz)
{
    Wypelnij();
    PokazKolejkeImportu(db_, QStringLiteral("/robocze"), QStringLiteral("/schemat.sql"));
}

TEST_F(KroKolejkaImportuForm, DISABLED_PokazDecyzje)
{
    Wypelnij();
    // The function switches the tab and chooses a row but does not close the window, which is left
    // for the person looking at it.
    TOknaModalne odp({::Okno<TFormKolejkaImportu>([](TFormKolejkaImportu* f) {
        f->Strony->setCurrentWidget(f->TabDecyzje);
        f->LvDecyzje->setCurrentItem(f->LvDecyzje->topLevelItem(0));
    })},
        TOknaModalne::Blad, 600000);
    PokazKolejkeImportu(db_, QStringLiteral("/robocze"), QStringLiteral("/schemat.sql"));
}

// The warning over a file changed since the deferral, left open.
TEST_F(KroKolejkaImportuForm, DISABLED_PokazZmienionyPlik)
{
    Odloz(QStringLiteral("I1"), QStringLiteral("Wiśniewska Zofia Maria   ur. 12 MAR 1819"));
    // Written after the entry was queued, so its digest no longer fits and the warning appears.
    Zapisz(plik_, "0 HEAD\n0 @I1@ INDI\n0 TRLR\n");
    TOknaModalne odp({::Okno<TFormKolejkaImportu>([](TFormKolejkaImportu* f) {
                          f->LvKolejka->setCurrentItem(f->LvKolejka->topLevelItem(0));
                          // This click does not return while the warning is open; the second
                          // answer below receives that warning and does nothing, so it stays on
                          // screen.
                          f->BtnOtworz->click();
                      }),
                         Dowolne([](QWidget*) {})},
        TOknaModalne::Blad, 600000);
    PokazKolejkeImportu(db_, QStringLiteral("/robocze"), QStringLiteral("/schemat.sql"));
}

void KroKolejkaImportuForm::Wypelnij()
{
    const QString prawdziwy = SciezkaDanychTestowych(QStringLiteral("gedcom/5/rela_1.ged"));
    // Without the test data on the machine the small file of the fixture is used, and the window
    // still shows a filled queue.
    const QString plik = QFileInfo::exists(prawdziwy) ? prawdziwy : plik_;
    // Each row gives the reference, the label and the note; I3 has an empty note to show how such
    // a row looks.
    const char* osoby[][3] = {{"I1", "Wiśniewska Zofia Maria   ur. 12 MAR 1819", "data urodzenia różni się o rok"},
        {"I2", "Wiśniewski Józef   ur. 1818", "sprawdzić miejsce ślubu"}, {"I3", "Wiśniewski Jan   ur. 1841", ""},
        {"I4", "Wiśniewska Alicja   ur. 1843", "dwa różne zgony w pliku"}};
    for (const auto& o : osoby)
        DodajDoKolejki(
            db_, plik, QString::fromUtf8(o[0]), QString(), QString::fromUtf8(o[1]), 0, QString::fromUtf8(o[2]));
    // Nothing is written at this path, so the list also has a row whose file is missing.
    DodajDoKolejki(db_, katalog_.Sciezka(QStringLiteral("stare/rodzina.ged")), QStringLiteral("I7"), QString(),
        QStringLiteral("Kowalski Jerzy   ur. 1865"), 0, QStringLiteral("plik przeniesiony"));
    // I3 becomes resolved, so it appears only after the filter of resolved entries is ticked.
    ZalatwWKolejce(db_, plik, QStringLiteral("I3"));
    const qint64 osoba = Osoba("Stanisław", "Wiśniewski", "M");
    // The two decisions cover both kinds, one with a family person to show in its column and one
    // without.
    ZapamietajDecyzje(
        db_, plik, QStringLiteral("I9"), QString(), kdTaSama, osoba, QStringLiteral("Wiśniewski Stanisław   ur. 1790"));
    ZapamietajDecyzje(db_, plik, QStringLiteral("I10"), QString(), kdNieImportowac, 0, QStringLiteral("Obcy"));
}

} // namespace
