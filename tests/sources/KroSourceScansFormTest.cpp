// The source scans window, the documents of an object and the assignment
// of a file to a source, driven as a user drives them: a file added in fact
// mode becomes the evidence of a book's citation (not of a document's), the
// evidence button, the kind button, a file of another source asked about
// first, showing a file only through the scan viewer, and a person's
// document assigned to a source through a citation found or created.
#include "sources/KroMediaAssignForm.h"
#include "sources/KroMediaLinkForm.h"
#include "sources/KroSourceScansForm.h"

#include "app/KroHelpForm.h"
#include "app/KroProgram.h"
#include "core/KroDb.h"
#include "sources/KroMediaForm.h"
#include "sources/KroMediaViewForm.h"
#include "sources/KroSources.h"
#include "tests/OknaModalne.h"
#include "tests/RodzinaTestowa.h"
#include "tests/sources/StronaRejestru.h"

#include <QComboBox>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>
#include <QUrl>

namespace {

// Each test builds its data through the program's own functions and then clicks the real windows;
// db_, Osoba, Zdarzenie and Licz come from the base class. What would be opened outside the
// program ends up in otwarte_.
class KroSourceScansForm : public TRodzinaTestu {
protected:
    void SetUp() override
    {
        // Replaces the opening of an address with recording it. Returning true reports success to
        // the caller, so a test sees an attempt only through otwarte_.
        UstawOtwarcieAdresu([this](const QUrl& u) {
            otwarte_ << u.toLocalFile();
            return true;
        });
    }
    // The handler set in SetUp captured this, so it has to be dropped before the fixture is
    // destroyed; otherwise a later opening would call into a dead object.
    void TearDown() override { UstawOtwarcieAdresu({}); }
    qint64 Zrodlo(const QString& tytul, const QString& poziom = QStringLiteral("zbior"))
    {
        // Reading id 0 gives a blank record to fill in, and the value returned by the save serves
        // the tests as the new source's id. The level defaults to "zbior"; "dokument" makes the
        // whole source count as evidence.
        TZrodloInfo z = CzytajZrodlo(db_, 0);
        z.Tytul = tytul;
        z.Poziom = poziom;
        return ZapiszZrodlo(db_, z);
    }
    // cel is the id of a row of the kind named by typ, here an event, so the two must be given as
    // a pair. An act number left out is stored from an empty QString.
    qint64 Cytuj(qint64 zrodlo, const QString& typ, qint64 cel, const QString& nr = QString())
    {
        TCytowanieInfo c = CzytajCytowanie(db_, 0);
        c.ZrodloId = zrodlo;
        c.CelTyp = typ;
        c.CelId = cel;
        c.NrAktu = nr;
        return ZapiszCytowanie(db_, c);
    }
    // Without content a picture is drawn, otherwise the bytes are written as they stand, which is
    // how the script and the PDF are made. The result is the id of the stored file.
    qint64 Plik(const QString& nazwa, const QByteArray& tresc = QByteArray())
    {
        const QString plik = obcy_.path() + '/' + nazwa;
        if (tresc.isEmpty()) {
            QImage obraz(300, 200, QImage::Format_RGB32);
            // The shade follows the length of the name so that different files differ in content:
            // "strona12.png" has 12 characters and gets red 240, "zdjecie.png" has 11 and gets
            // 220. Names of equal length give the same picture.
            obraz.fill(QColor(nazwa.size() * 20 % 255, 120, 90));
            EXPECT_TRUE(obraz.save(plik));
        } else {
            QFile f(plik);
            EXPECT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(tresc);
        }
        bool juz = false;
        return DodajPlik(db_, KatalogProgramu(), plik, "skany", juz);
    }
    // A register page stored as a scan, for a look on screen.
    qint64 Strona(const QString& nazwa, int szer, int wys)
    {
        const QImage obraz = StronaRejestru(nazwa, szer, wys);
        const QString plik = obcy_.path() + '/' + nazwa;
        EXPECT_TRUE(obraz.save(plik));
        bool juz = false;
        return DodajPlik(db_, KatalogProgramu(), plik, "skany", juz);
    }
    // The store picker answered with the file.
    static TOknaModalne::TOkno Wybierz(qint64 plik)
    {
        // The step runs only when the picker opens, long after this function has returned, so the
        // id is captured by value. The search box is cleared first so that no filter can keep the
        // file's row out of the list.
        return Okno<TFormDokumenty>([plik](TFormDokumenty* d) {
            d->EdtSzukaj->clear();
            d->ZaznaczPlik(plik);
            d->BtnWybierzClick();
        });
    }
    // Reads the column from top to bottom. Comparing the result with a one-element list therefore
    // also checks that there is exactly one row.
    QStringList Kolumna(QTreeWidget* lv, int k)
    {
        QStringList t;
        for (int i = 0; i < lv->topLevelItemCount(); ++i)
            t << lv->topLevelItem(i)->text(k);
        return t;
    }
    // The files are created here first, apart from the program's own directory, as a user's files
    // would be. The directory is removed together with the fixture.
    QTemporaryDir obcy_;
    // One entry is added per call of the handler, even for an address that is not a local file,
    // which gives an empty path. An empty list thus proves that nothing was opened.
    QStringList otwarte_;
};

} // namespace

TEST_F(KroSourceScansForm, TrybFaktuDowodyIRodzaj)
{
    const qint64 e = Zdarzenie(Osoba("Jan", "Kowal"), "birth", 1890);
    const qint64 ksiega = Zrodlo("Księga urodzeń 1890");
    const qint64 cyt = Cytuj(ksiega, "event", e, "45");
    const qint64 inne = Zrodlo("Album rodzinny");
    const qint64 plik = Plik("strona12.png");
    const qint64 obcy = Plik("zdjecie.png");
    // This file gets its owner before the window opens, which later makes adding it to the book a
    // move that has to be confirmed.
    UstawZrodloMedium(db_, obcy, inne);
    TFormSkanyZrodla o(db_, KatalogProgramu());
    // The source, the citation and its description are set before show(). The citation id puts the
    // window in fact mode, and the description becomes the start of the hint checked below.
    o.Zrodlo = CzytajZrodlo(db_, ksiega);
    o.IdCytowania = cyt;
    o.OpisCytowania = "akt nr 45";
    o.show();
    EXPECT_EQ(o.windowTitle(), "Skany źródła - Księga urodzeń 1890");
    EXPECT_EQ(o.LblPodpowiedz->text(),
        "akt nr 45 - wskaż stronę księgi, która potwierdza ten fakt („Dowód tego faktu\").");
    EXPECT_TRUE(o.BtnDowod->isVisible());
    EXPECT_FALSE(o.BtnPokaz->isEnabled());
    {
        // The answers must be in place before the click, because the click opens a modal picker
        // and returns only after it has closed.
        TOknaModalne m({Wybierz(plik)});
        o.BtnDodaj->click();
    }
    // Added to a book in fact mode: the file is the fact's evidence.
    EXPECT_EQ(CzytajMedium(db_, KatalogProgramu(), plik).ZrodloId, ksiega);
    // A link that exists has an id above 0; 0 means there is none.
    EXPECT_GT(ZnajdzPowiazanie(db_, plik, "citation", cyt), 0);
    EXPECT_EQ(Kolumna(o.LvPliki, 4), QStringList("tak"));
    // The test selects no row itself, so the button's new text also shows that the file just added
    // is the current one.
    EXPECT_EQ(o.BtnDowod->text(), "Nie jest dowodem");
    // The same button works both ways: this click takes away the link made when the file was
    // added, and the text returns to the offer of making it evidence.
    o.BtnDowod->click();
    EXPECT_EQ(ZnajdzPowiazanie(db_, plik, "citation", cyt), 0);
    EXPECT_EQ(o.BtnDowod->text(), "Dowód tego faktu");
    // A picture comes in as a photo; the kind button makes it a scan and back.
    EXPECT_EQ(o.BtnRodzaj->text(), "To jest dokument");
    o.BtnRodzaj->click();
    EXPECT_EQ(CzytajMedium(db_, KatalogProgramu(), plik).Rodzaj, "scan");
    EXPECT_EQ(o.BtnRodzaj->text(), "To jest fotografia");
    EXPECT_EQ(Kolumna(o.LvPliki, 1), QStringList("dokument"));
    // A file of another source: asked first, No changes nothing.
    {
        // Two steps are expected, the picker and then the question. Teksty holds the texts of
        // message boxes only, so the question is at index 0 although the picker came first.
        TOknaModalne m({Wybierz(obcy), Przycisk(QMessageBox::No)});
        o.BtnDodaj->click();
        EXPECT_EQ(m.Teksty.value(0), "Plik „zdjecie.png\" należy do źródła „Album rodzinny\".\n\nPrzenieść go do "
                                     "źródła „Księga urodzeń 1890\"? Jego powiązania z faktami zostają.");
    }
    EXPECT_EQ(CzytajMedium(db_, KatalogProgramu(), obcy).ZrodloId, inne);
    // The flag tells of the earlier changes to the first file; the refused move does not reset it.
    EXPECT_TRUE(o.Zmieniono);
}

TEST_F(KroSourceScansForm, DokumentBezPowiazaniaIPokazPrzezPrzegladarke)
{
    const qint64 e = Zdarzenie(Osoba("Jan", "Kowal"), "birth", 1890);
    const qint64 swiadectwo = Zrodlo("Świadectwo", "dokument");
    const qint64 cyt = Cytuj(swiadectwo, "event", e);
    const qint64 skan = Plik("swiadectwo.png");
    // The content is given, so the file is a real shell script and not a picture, the kind of file
    // that must not be started from this window.
    const qint64 skrypt = Plik("uruchom.sh", "#!/bin/sh\necho\n");
    TFormSkanyZrodla o(db_, KatalogProgramu());
    o.Zrodlo = CzytajZrodlo(db_, swiadectwo);
    o.IdCytowania = cyt;
    o.OpisCytowania = "świadectwo";
    o.show();
    EXPECT_EQ(o.LblPodpowiedz->text(),
        "świadectwo - cały dokument jest dowodem; wskazywać plik trzeba tylko przy kadrze.");
    // A citation is set here as well, yet neither file is linked to it, unlike with a book: at the
    // "dokument" level the whole source is already the evidence.
    for (qint64 p : {skan, skrypt}) {
        TOknaModalne m({Wybierz(p)});
        o.BtnDodaj->click();
        EXPECT_EQ(ZnajdzPowiazanie(db_, p, "citation", cyt), 0);
    }
    // Stops the test here, since the loop below uses both rows and would follow a null pointer if
    // one were missing.
    ASSERT_EQ(o.LvPliki->topLevelItemCount(), 2);
    // Showing goes through the scan viewer; the script is never handed to the system.
    for (int i = 0; i < 2; ++i) {
        o.LvPliki->setCurrentItem(o.LvPliki->topLevelItem(i));
        // The id is read from the selected row, so the test does not depend on the order in which
        // the two files are listed.
        const qint64 id = o.Wybrany()->Id;
        // The picture's viewer is simply closed. For the script the viewer's open button is
        // pressed, which brings a message instead of opening, and the viewer has to be closed
        // afterwards.
        std::deque<TOknaModalne::TOkno> kroki{Okno<TFormSkan>([&](TFormSkan* s) {
            EXPECT_EQ(s->Medium.Id, id);
            if (id == skrypt)
                s->BtnOtworz->click();
            else
                s->reject();
        })};
        // Only the script adds these steps: the message is confirmed, then the same viewer comes
        // back to the front and is cancelled. Without the second step it would stay open and the
        // click on BtnPokaz would not return.
        if (id == skrypt) {
            kroki.push_back(Przycisk(QMessageBox::Ok));
            kroki.push_back(Znowu(Anuluj()));
        }
        TOknaModalne m(std::move(kroki));
        o.BtnPokaz->click();
    }
    // Holds after both rows, including the script, whose open button really was clicked.
    EXPECT_TRUE(otwarte_.isEmpty());
}

TEST_F(KroSourceScansForm, DokumentOsobyPrzypisanyDoZrodla)
{
    const qint64 jan = Osoba("Jan", "Kowal");
    const qint64 e = Zdarzenie(jan, "birth", 1890);
    const qint64 ksiega = Zrodlo("Księga urodzeń 1890");
    Zrodlo("Inna księga");
    const qint64 plik = Plik("akt.pdf", "%PDF-1.4\n%%EOF\n");
    // Several sources: none preselected, "Przypisz" without one explains.
    TOknaModalne m({Okno<TFormDokumentyObiektu>([&](TFormDokumentyObiektu* o) {
                        EXPECT_EQ(o->windowTitle(), "Dokumenty");
                        EXPECT_TRUE(o->BtnPrzypisz->isVisible());
                        // The click does not return until the picker and the assignment have been
                        // answered, so the following steps run nested inside this window.
                        o->BtnPodepnij->click();
                    }),
        Wybierz(plik), Okno<TFormPrzypiszDokument>([&](TFormPrzypiszDokument* p) {
            EXPECT_EQ(p->CbZrodlo->currentIndex(), -1);
            // One event: preselected.
            EXPECT_EQ(p->CbZdarzenie->currentData().toLongLong(), e);
            p->BtnOk->click();
        }),
        Przycisk(QMessageBox::Ok), Znowu(Okno<TFormPrzypiszDokument>([&](TFormPrzypiszDokument* p) {
            p->CbZrodlo->setCurrentIndex(p->CbZrodlo->findData(ksiega));
            // The spaces are typed on purpose; the citation is expected to hold "45" without them.
            p->EdtNumer->setText(" 45 ");
            p->BtnOk->click();
        })),
        Znowu(Okno<TFormDokumentyObiektu>([&](TFormDokumentyObiektu* o) {
            ASSERT_EQ(o->LvPliki->topLevelItemCount(), 1);
            EXPECT_EQ(o->LvPliki->topLevelItem(0)->text(0), "akt.pdf");
            EXPECT_EQ(o->LvPliki->topLevelItem(0)->text(3), "cały");
            o->BtnZamknij->click();
        }))});
    EXPECT_TRUE(PokazDokumentyObiektu(db_, KatalogProgramu(), "person", jan, "Jan Kowal", 2));
    // Opisy has an entry for each window, not only for messages: the documents are 0, the picker
    // 1, the assignment 2 and this message 3. An entry is the title and the text joined by a bar.
    EXPECT_EQ(m.Opisy.value(3), "Przypisanie do źródła|Wskaż źródło, z którego pochodzi ten plik.\nGdy go jeszcze nie "
                                "ma w bazie (świadectwo, nagrobek, księga), założysz je przyciskiem „Nowe źródło...\".");
    // Licz serves here to fetch an id, not a count. The assertion after it ends the test if the
    // citation was not created, before its fields are read.
    const qint64 cyt = Licz("SELECT id FROM citation WHERE source_id = ? AND target_type = 'event' AND target_id = ?",
        {ParamLiczba(ksiega), ParamLiczba(e)});
    ASSERT_GT(cyt, 0);
    EXPECT_EQ(CzytajCytowanie(db_, cyt).NrAktu, "45");
    // Nothing in the test sets the certainty; 4 is what the assignment gives to a citation it
    // creates.
    EXPECT_EQ(CzytajCytowanie(db_, cyt).Pewnosc, 4);
    EXPECT_GT(ZnajdzPowiazanie(db_, plik, "citation", cyt), 0);
    EXPECT_EQ(CzytajMedium(db_, KatalogProgramu(), plik).ZrodloId, ksiega);
    // The same act again finds the same citation.
    QString typ;
    qint64 id = 0;
    TOknaModalne m2({Okno<TFormPrzypiszDokument>([&](TFormPrzypiszDokument* p) {
        p->CbZrodlo->setCurrentIndex(p->CbZrodlo->findData(ksiega));
        p->EdtNumer->setText("45");
        p->BtnOk->click();
    })});
    // Only the choice of source, event and number is made here, with the file given by name alone.
    // The kind and the id of the target come back in typ and id, and the same source, event and
    // "45" must lead to cyt, not to a second citation.
    EXPECT_TRUE(TFormPrzypiszDokument::PrzypiszDokument(db_, jan, "akt.png", "Jan", typ, id));
    EXPECT_EQ(typ, "citation");
    EXPECT_EQ(id, cyt);
}

TEST_F(KroSourceScansForm, DokumentyZdarzeniaNieDopinajaPliku)
{
    const qint64 e = Zdarzenie(Osoba("Jan", "Kowal"), "birth", 1890);
    const qint64 plik = Plik("akt.png");
    TOknaModalne m({Okno<TFormDokumentyObiektu>([](TFormDokumentyObiektu* o) {
                        EXPECT_FALSE(o->BtnPrzypisz->isVisible());
                        // The button can be pressed for an event too, and the picker still opens.
                        // The refusal comes only after a file has been chosen, and the window then
                        // returns.
                        o->BtnPodepnij->click();
                    }),
        Wybierz(plik), Przycisk(QMessageBox::Ok), Znowu(Anuluj())});
    // False, because nothing was linked, in contrast to the person's documents above.
    EXPECT_FALSE(PokazDokumentyObiektu(db_, KatalogProgramu(), "event", e, "urodzenie", 2));
    EXPECT_EQ(m.Teksty.value(0), "Pliki faktu dodaje się w oknie „Dowody zdarzenia...\", przyciskiem „Skany "
                                 "źródła...\".");
    EXPECT_EQ(Licz("SELECT COUNT(*) FROM media_link"), 0);
}

// Looked at on screen: the scans of a book, the documents of a person and the assignment.
TEST_F(KroSourceScansForm, DISABLED_PokazSkanyIDokumenty)
{
    // The DISABLED_ prefix keeps GoogleTest from running this unless disabled tests are asked for.
    const qint64 jan = Osoba("Jan", "Kowal");
    const qint64 e = Zdarzenie(jan, "birth", 1890);
    const qint64 ksiega = Zrodlo("Księga Urodzeń Parafii MB Loretańskiej w Piotrkowie, 1891");
    const qint64 cyt = Cytuj(ksiega, "event", e, "45");
    // Each page belongs to the book and is also linked to the person, so that it has a place in
    // both windows shown below.
    for (const char* n : {"strona11.jpg", "strona12.png", "strona13.jpeg"}) {
        const qint64 p = Strona(n, 900, 1300);
        UstawZrodloMedium(db_, p, ksiega);
        DodajPowiazanie(db_, p, "person", jan, "scan", "Akt urodzenia");
    }
    const qint64 zdjecie = Strona("rodzina1905.jpg", 1200, 800);
    UstawRodzajMedium(db_, zdjecie, "photo");
    UstawZrodloMedium(db_, zdjecie, ksiega);
    // Linked to the citation, the photo is the one file that is evidence of the fact when the
    // scans open for cyt.
    DodajPowiazanie(db_, zdjecie, "citation", cyt, "scan", "");
    TOknaModalne m({Okno<TFormSkanyZrodla>([](TFormSkanyZrodla* o) {
                        QTest::qWait(2500);
                        o->reject();
                    }),
                       Okno<TFormDokumentyObiektu>([](TFormDokumentyObiektu* o) {
                           QTest::qWait(2500);
                           o->BtnPrzypisz->click();
                       }),
                       Okno<TFormPrzypiszDokument>([](TFormPrzypiszDokument* p) {
                           QTest::qWait(2500);
                           p->reject();
                       }),
                       Znowu(Anuluj())},
        TOknaModalne::Blad, 30000);
    // The first scripted step answers this call, and the other three answer the next one.
    PokazSkanyZrodla(db_, ksiega, cyt, "akt nr 45");
    PokazDokumentyObiektu(db_, KatalogProgramu(), "person", jan, "Jan Kowal", 2);
}
