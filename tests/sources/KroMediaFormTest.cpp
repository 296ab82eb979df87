// The documents store window driven as a user drives it: the list with its
// filters, search and summary, the details saved, files and folders added,
// a file replaced, a file deleted into the journal's trash and brought back
// by undoing that batch, the store verified, the picker, and the photo mode
// with the person's folder, which never leads out of the store.
#include "sources/KroMediaForm.h"

#include "app/KroProgram.h"
#include "core/KroDziennik.h"
#include "core/KroUstawieniaRodziny.h"
#include "sources/KroMediaViewForm.h"
#include "tests/OknaModalne.h"
#include "tests/RodzinaTestowa.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

namespace {

// Sets up the journal for the family's database before each test and takes it down afterwards; the
// test that undoes a deletion depends on it. Source files are made in a temporary folder outside
// the store.
class KroMediaForm : public TRodzinaTestu {
protected:
    void SetUp() override
    {
        UstawOknaRdzenia({});
        ZalozDziennik(db_);
    }
    void TearDown() override { ZdejmijDziennik(db_); }
    QString Magazyn() const { return KatalogProgramu(); }
    // The store recognises a file by its content, so tests that want several rows must not rely on
    // the default text.
    QString Obcy(const QString& nazwa, const QByteArray& tresc = "tresc")
    {
        const QString plik = obcy_.path() + '/' + nazwa;
        QDir().mkpath(QFileInfo(plik).absolutePath());
        QFile f(plik);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(tresc);
        return plik;
    }
    // Draws and saves a real picture, because the preview needs an image that can be decoded,
    // unlike the plain text that Obcy writes under any extension.
    QString Zdjecie(const QString& nazwa, int w = 320, int h = 240)
    {
        QImage obraz(w, h, QImage::Format_RGB32);
        obraz.fill(QColor(90, 140, 200));
        QPainter p(&obraz);
        p.setBrush(QColor(240, 200, 80));
        p.drawEllipse(w / 4, h / 4, w / 2, h / 2);
        // The painter must let go of the image before it is saved.
        p.end();
        const QString plik = obcy_.path() + '/' + nazwa;
        QDir().mkpath(QFileInfo(plik).absolutePath());
        EXPECT_TRUE(obraz.save(plik));
        return plik;
    }
    qint64 Dodaj(const QString& plik, const QString& podkatalog = "skany")
    {
        bool juz = false;
        qint64 id = 0;
        // The id comes out through the captured reference, since the adding itself runs inside the
        // block.
        WBloku(db_, [&] { id = DodajPlik(db_, Magazyn(), plik, podkatalog, juz); });
        return id;
    }
    std::unique_ptr<TFormDokumenty> Okno(int filtr = 0)
    {
        auto okno = std::make_unique<TFormDokumenty>(db_, Magazyn());
        // Set before show(), so the filter is in place when the window first appears.
        okno->FiltrPoczatkowy = filtr;
        okno->show();
        return okno;
    }
    // Gives the names in the order shown, so comparing this list checks the sorting as well as the
    // filter.
    static QStringList Nazwy(const TFormDokumenty& okno)
    {
        QStringList l;
        for (int i = 0; i < okno.LvMedia->topLevelItemCount(); ++i)
            l << okno.LvMedia->topLevelItem(i)->text(0);
        return l;
    }
    QTemporaryDir obcy_;
};

TEST(KroMediaFormRozmiar, TekstRozmiaru)
{
    // The default locale belongs to the whole process. It is set at the start so the result does
    // not depend on the system, and put back at the end because later tests expect texts in the C
    // locale.
    QLocale::setDefault(QLocale::c());
    EXPECT_EQ(TekstRozmiaru(1023), "1023 B");
    // Kilobytes are cut to a whole number: 1536 / 1024 = 1.5 gives "1 kB". Megabytes keep one
    // decimal, with the locale's separator: 1572864 / 1048576 = 1.5.
    EXPECT_EQ(TekstRozmiaru(1536), "1 kB");
    EXPECT_EQ(TekstRozmiaru(1572864), "1.5 MB");
    QLocale::setDefault(QLocale(QLocale::Polish, QLocale::Poland));
    EXPECT_EQ(TekstRozmiaru(1572864), "1,5 MB");
    QLocale::setDefault(QLocale::c());
}

TEST_F(KroMediaForm, ListaFiltryISzukanie)
{
    const qint64 akt = Dodaj(Obcy("akt.jpg", "akt"));
    Dodaj(Obcy("list.txt", "list"));
    const qint64 foto = Dodaj(Zdjecie("rodzina.png"), "foto");
    DodajPowiazanie(db_, akt, "person", Osoba("Jan", "Kowal"), "scan", "");
    // Removed behind the program's back, so its row must stay in the list, marked "BRAK", and be
    // counted in the summary.
    QFile::remove(Magazyn() + "media/skany/list.txt");

    auto okno = Okno();
    EXPECT_EQ(Nazwy(*okno), QStringList({"rodzina.png", "akt.jpg", "list.txt"}));
    // The first 26 characters end just after "1 kB ". The two text files take 7 bytes, so the
    // total rests on the size of the saved PNG, and a different drawing in Zdjecie may change it.
    EXPECT_EQ(okno->LblPodsumowanie->text().left(26), "Dokumentów: 3, razem 1 kB ");
    EXPECT_TRUE(okno->LblPodsumowanie->text().endsWith("   -   brakuje plików: 1"));
    const QTreeWidgetItem* w = okno->LvMedia->topLevelItem(1);
    EXPECT_EQ(w->text(1), "skan");
    EXPECT_EQ(w->text(4), "1");
    EXPECT_EQ(w->text(5), "jest");
    EXPECT_EQ(w->text(6), "media\\skany\\");
    EXPECT_EQ(okno->LvMedia->topLevelItem(2)->text(5), "BRAK");
    // A document with no links shows an empty cell, not "0".
    EXPECT_EQ(okno->LvMedia->topLevelItem(2)->text(4), "");

    // Neither file name contains "skany", so the match comes from the folder. The field is cleared
    // afterwards, or the search would go on narrowing the results of the kind filter.
    QTest::keyClicks(okno->EdtSzukaj, "skany");
    EXPECT_EQ(Nazwy(*okno), QStringList({"akt.jpg", "list.txt"}));
    okno->EdtSzukaj->clear();
    // Entries are chosen by position, so a change in the order of the kinds has to be followed
    // here.
    okno->CbRodzaj->setCurrentIndex(1);
    EXPECT_EQ(Nazwy(*okno), QStringList({"akt.jpg", "list.txt"}));
    okno->CbRodzaj->setCurrentIndex(3); // photo
    EXPECT_EQ(Nazwy(*okno), QStringList({"rodzina.png"}));

    // The preview comes from the thread pool.
    okno->ZaznaczPlik(foto);
    EXPECT_TRUE(okno->LblSzczegoly->text().startsWith("media\\foto\\rodzina.png\ndodany: "));
    // Keeps the event loop running until the picture arrives or the wait times out; a plain check
    // right after the selection could come too early.
    QTRY_VERIFY(!okno->ImgPodglad->pixmap().isNull());
}

TEST_F(KroMediaForm, FiltrPrzyOtwarciu)
{
    Dodaj(Obcy("akt.jpg", "akt"));
    Dodaj(Zdjecie("rodzina.png"), "foto");
    // The answers are prepared first, because PokazDokumenty does not return until its window is
    // closed. They are used in order, and each handler has to close its window. The leading "::"
    // is needed, as the fixture's own Okno would hide the helper of that name.
    TOknaModalne odp({::Okno<TFormDokumenty>([](TFormDokumenty* o) {
                          EXPECT_EQ(o->windowTitle(), "Archiwum - fotografie");
                          EXPECT_EQ(o->CbRodzaj->currentText(), "zdjęcie");
                          EXPECT_EQ(Nazwy(*o), QStringList({"rodzina.png"}));
                          EXPECT_FALSE(o->BtnWybierz->isVisible());
                          o->reject();
                      }),
        ::Okno<TFormDokumenty>([](TFormDokumenty* o) {
            EXPECT_EQ(o->CbRodzaj->currentText(), "dokumenty (bez fotografii)");
            EXPECT_EQ(Nazwy(*o), QStringList({"akt.jpg"}));
            o->reject();
        })});
    // "photo" shows that kind alone, and "!photo" shows everything else.
    PokazDokumenty(db_, Magazyn(), "photo", "Archiwum - fotografie");
    PokazDokumenty(db_, Magazyn(), "!photo", QString());
    // The expectations above sit inside the handlers, so a window that never opened would
    // otherwise let the test pass without checking anything.
    EXPECT_TRUE(odp.Wszystkie());
}

TEST_F(KroMediaForm, ZapisOpisu)
{
    const qint64 akt = Dodaj(Obcy("akt.jpg", "akt"));
    auto okno = Okno();
    okno->ZaznaczPlik(akt);
    // The spaces at both ends must not reach the database: the query below expects the bare title.
    okno->EdtTytul->setText("  Akt urodzenia  ");
    okno->EdtData->setText("1890");
    okno->MemNotatka->setPlainText("parafia");
    okno->CbRodzajPliku->setCurrentIndex(2);
    okno->BtnZapiszOpis->click();
    EXPECT_EQ(Tekst("SELECT title || '|' || taken_at || '|' || note || '|' || media_kind FROM media"),
        "Akt urodzenia|1890|parafia|document");
    // Saving must leave the same document selected, or the next edit would go to another row or to
    // none.
    EXPECT_EQ(okno->Wybrany()->Id, akt);
}

TEST_F(KroMediaForm, DodaniePlikowIKatalogu)
{
    const QString akt = Obcy("akt.jpg", "akt");
    auto okno = Okno();
    QStringList teksty;
    {
        TOknaModalne odp({WybierzPlik(akt), Przycisk(QMessageBox::Ok, &teksty)});
        okno->BtnDodajPlikiClick();
    }
    {
        // The same file again: it is counted as already stored and no second row is made. The
        // braces end one set of prepared answers before the next one begins.
        TOknaModalne odp({WybierzPlik(akt), Przycisk(QMessageBox::Ok, &teksty)});
        okno->BtnDodajPlikiClick();
    }
    EXPECT_EQ(teksty,
        QStringList({"Dodane: 1\nJuż były w magazynie: 0\nBłędy: 0", "Dodane: 0\nJuż były w magazynie: 1\nBłędy: 0"}));
    EXPECT_TRUE(QFileInfo::exists(Magazyn() + "media/skany/akt.jpg"));
    EXPECT_EQ(okno->Wybrany()->Nazwa, "akt.jpg");

    // Each of the four files has its part in the count below: two are new, program.exe is skipped
    // for its format, and kopia.jpg has the content of akt.jpg stored above, so it counts as
    // already there despite its new name.
    Obcy("Parafia/1890/akt 1.jpg", "akt 1");
    Obcy("Parafia/opis.txt", "opis");
    Obcy("Parafia/program.exe", "MZ");
    Obcy("Parafia/kopia.jpg", "akt");
    teksty.clear();
    TOknaModalne odp({WybierzPlik(obcy_.path() + "/Parafia"), Przycisk(QMessageBox::Ok, &teksty)});
    okno->BtnDodajKatalogClick();
    EXPECT_EQ(teksty,
        QStringList({"Dodane: 2\nJuż były w magazynie: 1\nPominięte (nieobsługiwany format): 1\nBłędy: "
                     "0"}));
    // The chosen folder gives its name to a folder under media/, and the tree below it is kept.
    EXPECT_TRUE(QFileInfo::exists(Magazyn() + "media/Parafia/1890/akt 1.jpg"));
    EXPECT_EQ(okno->LvMedia->topLevelItemCount(), 3);
}

TEST_F(KroMediaForm, ZamianaPliku)
{
    const qint64 akt = Dodaj(Obcy("akt.jpg", "stary"));
    auto okno = Okno();
    okno->ZaznaczPlik(akt);
    // Placed in a sub-folder so that it has the same name as the stored file, which forces the new
    // name akt-2.jpg.
    const QString nowy = Obcy("nowy/akt.jpg", "nowy");
    QStringList teksty;
    TOknaModalne odp({WybierzPlik(nowy), Przycisk(QMessageBox::Ok, &teksty)});
    okno->BtnZamien->click();
    EXPECT_EQ(teksty, QStringList({"Plik zamieniony. Poprzednia wersja została na dysku:\nmedia\\skany\\akt.jpg"}));
    EXPECT_EQ(Tekst("SELECT rel_path FROM media WHERE id = ?", {ParamLiczba(akt)}), "media\\skany\\akt-2.jpg");
    // The row keeps its id through the replacement, so the selection can be found again in the
    // reloaded list.
    EXPECT_EQ(okno->Wybrany()->Id, akt);
}

// "Usuń" deletes the row in one batch and moves the file into that batch's
// trash: undoing the batch in the journal brings row and file back.
TEST_F(KroMediaForm, UsuniecieCofnietePrzywracaPlik)
{
    const qint64 akt = Dodaj(Obcy("akt.jpg", "akt"));
    const qint64 osoba = Osoba("Jan", "Kowal");
    // Two links of different kinds, one to a person and one to an event. The question must count
    // both, and the undo must bring both back.
    DodajPowiazanie(db_, akt, "person", osoba, "scan", "");
    DodajPowiazanie(db_, akt, "event", Zdarzenie(osoba, "birth", 1890), "scan", "");
    auto okno = Okno();
    okno->ZaznaczPlik(akt);
    QStringList teksty;
    TOknaModalne odp({Przycisk(QMessageBox::Yes, &teksty)});
    okno->BtnUsun->click();
    // Stops the test if no question was asked, since the next line reads the first element.
    ASSERT_EQ(teksty.size(), 1);
    EXPECT_EQ(teksty[0],
        "Usunąć dokument „akt.jpg” z bazy?\n\nJest podpięty w 2 miejscach - te powiązania też "
        "znikną.\n\nPlik leży w magazynie programu i zostanie skasowany z dysku.");
    EXPECT_EQ(Licz("SELECT COUNT(*) FROM media"), 0);
    EXPECT_FALSE(QFileInfo::exists(Magazyn() + "media/skany/akt.jpg"));
    EXPECT_EQ(okno->LvMedia->topLevelItemCount(), 0);

    // The newest batch is the deletion just made. The row has to come back under its old id, or
    // the restored links would point to nothing.
    CofnijWpis(db_, Licz("SELECT MAX(id) FROM undo_batch"));
    EXPECT_EQ(Licz("SELECT COUNT(*) FROM media_link WHERE media_id = ?", {ParamLiczba(akt)}), 2);
    QFile f(Magazyn() + "media/skany/akt.jpg");
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), "akt");
}

TEST_F(KroMediaForm, UsuniecieZapisanegoWMiejscuZostawiaPlik)
{
    // QFile::copy does not make folders, so the target folder must exist first.
    QDir().mkpath(Magazyn() + "archiwum");
    QFile::copy(Obcy("stary.jpg", "stary"), Magazyn() + "archiwum/stary.jpg");
    // The file is already under the program's folder but outside media/, so it is recorded in
    // place. Deleting such a document removes the row alone, and the question says so; with no
    // links it also leaves out the sentence about them.
    const qint64 id = Dodaj(Magazyn() + "archiwum/stary.jpg");
    auto okno = Okno();
    okno->ZaznaczPlik(id);
    QStringList teksty;
    TOknaModalne odp({Przycisk(QMessageBox::Yes, &teksty)});
    okno->BtnUsun->click();
    EXPECT_EQ(teksty,
        QStringList({"Usunąć dokument „stary.jpg” z bazy?\n\nSam plik zostaje na dysku nietknięty - "
                     "leży poza magazynem programu."}));
    EXPECT_TRUE(QFileInfo::exists(Magazyn() + "archiwum/stary.jpg"));
}

TEST_F(KroMediaForm, SprawdzenieMagazynu)
{
    Dodaj(Obcy("a.jpg", "a"));
    Dodaj(Obcy("b.jpg", "b"));
    auto okno = Okno();
    QStringList teksty;
    {
        TOknaModalne odp({Przycisk(QMessageBox::Ok, &teksty)});
        okno->BtnSprawdz->click();
    }
    // Removed between the two runs, so one list collects both the clean report and the one with a
    // problem.
    QFile::remove(Magazyn() + "media/skany/b.jpg");
    {
        TOknaModalne odp({Przycisk(QMessageBox::Ok, &teksty)});
        okno->BtnSprawdz->click();
    }
    EXPECT_EQ(teksty,
        QStringList({"Sprawdzono 2 dokumenty - wszystkie pliki są na miejscu i nietknięte.",
            "Kłopotów: 1\n\nBRAK PLIKU: media\\skany\\b.jpg"}));
}

TEST_F(KroMediaForm, WybieraczZwracaPlikAlboZero)
{
    const qint64 akt = Dodaj(Obcy("akt.jpg", "akt"));
    TOknaModalne odp({::Okno<TFormDokumenty>([](TFormDokumenty* o) {
                          EXPECT_EQ(o->windowTitle(), "Wybierz dokument do podpięcia");
                          EXPECT_EQ(o->BtnZamknij->text(), "Anuluj");
                          o->BtnZamknij->click();
                      }),
        ::Okno<TFormDokumenty>([&](TFormDokumenty* o) {
            EXPECT_EQ(o->windowTitle(), "Wybierz do podpięcia: skan");
            o->ZaznaczPlik(akt);
            o->BtnWybierz->click();
        })});
    // Cancelling gives 0, which stands for "nothing chosen". An empty kind gives the general
    // title, while "scan" puts its display name into the title.
    EXPECT_EQ(WybierzDokument(db_, Magazyn(), QString(), 0, QString()), 0);
    EXPECT_EQ(WybierzDokument(db_, Magazyn(), "scan", 0, QString()), akt);
}

TEST_F(KroMediaForm, KatalogZdjecOsobyWewnatrzMagazynu)
{
    const qint64 jan = Osoba("Jan", "Kowal");
    QDir().mkpath(Magazyn() + "media/foto/rodzina");
    TFormDokumenty okno(db_, Magazyn());
    // The person's fields must be set before UstawTryb, which switches the window to photo mode,
    // and both steps come before show(). That is why the window is not made with Okno() here.
    okno.Wybor = true;
    okno.IdOsoby = jan;
    okno.NazwaOsoby = "Jan Kowal";
    okno.UstawTryb();
    okno.show();
    EXPECT_EQ(okno.LblKatalog->text(), "Katalog nieustawiony - zdjęcia pójdą do media\\foto");
    EXPECT_FALSE(okno.BtnDodajPliki->isVisible());
    EXPECT_EQ(okno.BtnWybierz->text(), "Podepnij zdjęcie");
    QStringList teksty;
    // Two refusals: a folder outside the store, and media/ itself. The folder must lie below
    // media/, and after either refusal the setting stays empty.
    for (const QString& katalog : {obcy_.path(), Magazyn() + "media"}) {
        TOknaModalne odp({WybierzPlik(katalog), Przycisk(QMessageBox::Ok, &teksty)});
        okno.BtnUstawKatalog->click();
    }
    EXPECT_EQ(teksty.size(), 2);
    EXPECT_TRUE(teksty.value(0).startsWith("Katalog musi leżeć wewnątrz magazynu:"));
    EXPECT_EQ(CzytajUstawienieRodziny(&db_, KluczKataloguZdjec(jan)), "");
    {
        TOknaModalne odp({WybierzPlik(Magazyn() + "media/foto/rodzina"), Przycisk(QMessageBox::Ok)});
        okno.BtnUstawKatalog->click();
    }
    // Saved relative to media/ and with backslashes, so the setting does not depend on where the
    // store lies on this disk.
    EXPECT_EQ(CzytajUstawienieRodziny(&db_, KluczKataloguZdjec(jan)), "foto\\rodzina");
    EXPECT_EQ(okno.LblKatalog->text(), "Katalog zdjęć: media\\foto\\rodzina");

    // No message box is prepared: a successful add links the photo at once and closes the window
    // as accepted. The picture must go to the folder set above, not to the default media/foto.
    TOknaModalne odp({WybierzPlik(Zdjecie("jan.png"))});
    okno.BtnDodajZdjecie->click();
    EXPECT_EQ(okno.result(), QDialog::Accepted);
    EXPECT_TRUE(QFileInfo::exists(Magazyn() + "media/foto/rodzina/jan.png"));
    EXPECT_EQ(Tekst("SELECT media_kind FROM media WHERE id = ?", {ParamLiczba(okno.WybraneId)}), "photo");
}

// A person's photo folder read from the family (say, from a tampered
// file) that is absolute, names a drive or climbs out of the store is
// refused before any folder is made or any file copied.
TEST_F(KroMediaForm, KatalogZdjecSpozaMagazynuOdrzucony)
{
    const qint64 jan = Osoba("Jan", "Kowal");
    for (const char* zly : {"..\\..\\poza", "/tmp/poza", "C:\\poza", "foto\\..\\..\\poza"}) {
        // Written directly, which goes round the check made by the folder button. The value must
        // therefore be checked again when a photo is added.
        ZapiszUstawienieRodziny(&db_, KluczKataloguZdjec(jan), zly);
        // A new window for each value, so that nothing read for the previous one is carried over.
        TFormDokumenty okno(db_, Magazyn());
        okno.Wybor = true;
        okno.IdOsoby = jan;
        okno.NazwaOsoby = "Jan Kowal";
        okno.UstawTryb();
        okno.show();
        QStringList teksty;
        TOknaModalne odp({WybierzPlik(Zdjecie("jan.png")), Przycisk(QMessageBox::Ok, &teksty)});
        okno.BtnDodajZdjecie->click();
        ASSERT_EQ(teksty.size(), 1) << zly;
        EXPECT_TRUE(teksty[0].startsWith("Nie udało się wziąć pliku:")) << teksty[0].toStdString();
        EXPECT_NE(okno.result(), QDialog::Accepted);
    }
    EXPECT_EQ(Licz("SELECT COUNT(*) FROM media"), 0);
    // The places where these paths would lead: "..\..\poza" from media/ ends beside the store,
    // while "foto\..\..\poza" climbs only two of its three levels and ends in the store's own
    // folder, outside media/.
    EXPECT_FALSE(QFileInfo::exists(Magazyn() + "../poza"));
    EXPECT_FALSE(QFileInfo::exists(Magazyn() + "poza"));

    // A folder inside media/ that is a symbolic link out of the store is not
    // taken as the person's folder.
    ZapiszUstawienieRodziny(&db_, KluczKataloguZdjec(jan), QString());
    QDir().mkpath(Magazyn() + "media/foto");
    // Without the link the refusal would prove nothing, so the test stops if it cannot be made.
    // The link's own path looks correct, under media/foto; only following it to its target shows
    // that it leads out.
    ASSERT_TRUE(QFile::link(obcy_.path(), Magazyn() + "media/foto/dowiazanie"));
    TFormDokumenty okno(db_, Magazyn());
    okno.Wybor = true;
    okno.IdOsoby = jan;
    okno.NazwaOsoby = "Jan Kowal";
    okno.UstawTryb();
    okno.show();
    QStringList teksty;
    TOknaModalne odp({WybierzPlik(Magazyn() + "media/foto/dowiazanie"), Przycisk(QMessageBox::Ok, &teksty)});
    okno.BtnUstawKatalog->click();
    ASSERT_EQ(teksty.size(), 1);
    EXPECT_TRUE(teksty[0].startsWith("Katalog musi leżeć wewnątrz magazynu:"));
    EXPECT_EQ(CzytajUstawienieRodziny(&db_, KluczKataloguZdjec(jan)), "");
}

// The DISABLED_ prefix keeps this out of a normal run. It checks nothing itself: it fills the
// store with sample documents and keeps the window open for 20 seconds so that it can be looked
// at.
TEST_F(KroMediaForm, DISABLED_PokazDokumenty)
{
    for (int i = 0; i < 6; ++i)
        Dodaj(Zdjecie(QString("zdjęcie rodzinne %1.png").arg(i), 640 + 40 * i, 480), "foto");
    const qint64 akt = Dodaj(Obcy("akt urodzenia 1890.pdf", "%PDF-1.4"));
    DodajPowiazanie(db_, akt, "person", Osoba("Jan", "Kowal"), "scan", "");
    Dodaj(Obcy("list z Ameryki.txt", "Drodzy rodzice"));
    TFormDokumenty okno(db_, Magazyn());
    okno.show();
    // Relies on a fresh table, where the first picture added gets the id 1.
    okno.ZaznaczPlik(1);
    QTest::qWait(20000);
}

} // namespace
