// The evidence window of an event: the evaluation line, the hint without
// citations, the first line of an act, the transcription's heading, the
// thumbnails in rows, a thumbnail opening the scan viewer, the blocks as wide
// as the window, and the change reported after a visit to the citations
// window.
#include "sources/KroDowodForm.h"

#include "app/KroProgram.h"
#include "core/KroDb.h"
#include "sources/KroCitationForm.h"
#include "sources/KroCitationsForm.h"
#include "sources/KroMedia.h"
#include "sources/KroMediaViewForm.h"
#include "sources/KroSources.h"
#include "tests/OknaModalne.h"
#include "tests/RodzinaTestowa.h"
#include "tests/sources/StronaRejestru.h"

#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Pictures are first saved in a folder of their own and then added through DodajPlik, the way a
// user's files from elsewhere would come in.
class KroDowodForm : public TRodzinaTestu {
protected:
    qint64 Zrodlo(const QString& tytul, const QString& repozytorium = QString())
    {
        TZrodloInfo z = CzytajZrodlo(db_, 0);
        z.Tytul = tytul;
        if (!repozytorium.isEmpty())
            z.MiejsceId = Wstaw("INSERT INTO repository(name) VALUES (?)", {ParamTekst(repozytorium)});
        return ZapiszZrodlo(db_, z);
    }
    qint64 Obraz(const QString& nazwa)
    {
        QImage obraz(400, 300, QImage::Format_RGB32);
        // The blue part depends on the length of the name and its fifth character, so skan0.png to
        // skan6.png get 177 to 183 and no two files have the same content. The name needs at least
        // five characters.
        obraz.fill(QColor(200, 180, 120 + nazwa.size() + nazwa.at(4).unicode() % 100));
        const QString plik = obcy_.path() + '/' + nazwa;
        EXPECT_TRUE(obraz.save(plik));
        bool juz = false;
        return DodajPlik(db_, KatalogProgramu(), plik, "skany", juz);
    }
    // A register page stored as a scan, for a look on screen.
    qint64 Strona(const QString& nazwa, int szer, int wys)
    {
        const QImage obraz = StronaRejestru(nazwa, szer, wys);
        const QString plik = obcy_.path() + '/' + nazwa;
        // Qt picks the image format from the file extension, so the name decides between JPEG and
        // PNG.
        EXPECT_TRUE(obraz.save(plik));
        bool juz = false;
        return DodajPlik(db_, KatalogProgramu(), plik, "skany", juz);
    }
    QStringList Teksty(QWidget* w)
    {
        QStringList t;
        // The search goes through nested widgets too: given a block it yields that block's labels,
        // given the scroll area's content those of every block.
        for (QLabel* l : w->findChildren<QLabel*>())
            t << l->text();
        return t;
    }
    QTemporaryDir obcy_;
};

} // namespace

TEST_F(KroDowodForm, BezCytowan)
{
    const qint64 e = Zdarzenie(Osoba("Jan", "Kowal"), "birth", 1890);
    // No WHERE is needed, as this event is the only one in the test's family.
    Skrypt("UPDATE event SET fact_status = 'confirmed', is_preferred = 1");
    TFormDowod o(db_, KatalogProgramu());
    // The id and the title must be set before ZbudujDowod, which makes the caption and the blocks
    // from them. The window is never shown here; its labels can be read without that.
    o.IdZdarzenia = e;
    o.Tytul = "Jan Kowal - urodzenie 1890";
    o.ZbudujDowod();
    EXPECT_EQ(o.windowTitle(), "Dowód - Jan Kowal - urodzenie 1890");
    EXPECT_EQ(o.LblOcena->text(),
        "Ocena: potwierdzony, zapis preferowany     Dowód: brak źródła     Powołań na źródła: 0");
    EXPECT_EQ(o.LblUzasadnienie->text(),
        "Bez uzasadnienia - wpisuje się je w oknie wydarzenia, zwłaszcza gdy źródła mówią co innego.");
    EXPECT_TRUE(Teksty(o.ScrollAkty->widget())
                    .contains("Ten fakt nie ma jeszcze żadnego powołania na źródło - nie wiadomo, skąd pochodzi. "
                              "Dodaj je przyciskiem „Dowody zdarzenia...\"."));
    TOknaModalne m({Anuluj()});
    // Closing the window without a visit to the citations reports no change.
    EXPECT_FALSE(PokazDowod(db_, KatalogProgramu(), e, "opis"));
}

TEST_F(KroDowodForm, AktyTranskrypcjeIMiniatury)
{
    const qint64 e = Zdarzenie(Osoba("Jan", "Kowal"), "birth", 1890);
    TCytowanieInfo c = CzytajCytowanie(db_, 0);
    c.ZrodloId = Zrodlo("Księga chrztów", "AP Piotrków");
    c.CelTyp = "event";
    c.CelId = e;
    c.RodzajAktu = "chrztu";
    c.DataAktu = "12 maja 1890";
    c.JezykOryginalu = "la";
    // The blanks around the text are there on purpose: the window has to show it without them.
    c.Transkrypcja = "  Anno Domini...  ";
    const qint64 c1 = ZapiszCytowanie(db_, c);
    TCytowanieInfo d = CzytajCytowanie(db_, 0);
    // The second citation has a page but no files and no transcription, so its block must show the
    // hint about scans and no text box.
    d.ZrodloId = Zrodlo("Spis");
    d.CelTyp = "event";
    d.CelId = e;
    d.Strona = "12";
    d.Pewnosc = 2;
    ZapiszCytowanie(db_, d);
    QVector<qint64> pliki;
    for (int i = 0; i < 7; ++i) {
        pliki << Obraz(QStringLiteral("skan%1.png").arg(i));
        DodajPowiazanie(db_, pliki.last(), "citation", c1, "scan", "");
    }
    TFormDowod o(db_, KatalogProgramu());
    o.IdZdarzenia = e;
    o.Tytul = "urodzenie";
    o.resize(1100, 700);
    o.show();
    // Fixes the width before the blocks are built, so the thumbnail rows do not depend on the
    // style or on a scroll bar. A block is 24 pixels narrower than the viewport, here 1024, and
    // margins of 12 on both sides leave 1000.
    o.ScrollAkty->viewport()->setFixedWidth(1048);
    o.ZbudujDowod();
    // Direct children are the blocks themselves; a deeper search could also pick up group boxes
    // inside them.
    const auto bloki = o.ScrollAkty->widget()->findChildren<QGroupBox*>(Qt::FindDirectChildrenOnly);
    ASSERT_EQ(bloki.size(), 2);
    EXPECT_TRUE(bloki[0]->title().startsWith(" Źródło 1: "));
    const QStringList t1 = Teksty(bloki[0]);
    EXPECT_TRUE(t1.contains("akt chrztu, sporządzony 12 maja 1890     przechowuje: AP Piotrków")) << t1.join('|').toStdString();
    EXPECT_TRUE(t1.contains("Transkrypcja " + EtykietaJezykaOryginalu("la") + ":"));
    const auto memo = bloki[0]->findChildren<QPlainTextEdit*>();
    // A single text box, for the transcription: this citation has no translation.
    ASSERT_EQ(memo.size(), 1);
    EXPECT_EQ(memo[0]->toPlainText(), "Anno Domini...");
    // Content 1000 pixels wide: five thumbnails in the first row, two below.
    QVector<QRect> miejsca;
    for (QLabel* l : bloki[0]->findChildren<QLabel*>("ImgSkan"))
        miejsca << l->geometry();
    ASSERT_EQ(miejsca.size(), 7);
    // Thumbnails start 194 pixels apart, so the fifth is at 12 + 776 = 788. The sixth would start
    // at 982 and not fit, so it goes back to 12, one row of 158 pixels lower.
    EXPECT_EQ(miejsca[4].x(), 12 + 4 * 194);
    EXPECT_EQ(miejsca[5].x(), 12);
    EXPECT_EQ(miejsca[5].y(), miejsca[0].y() + 158);
    const QStringList t2 = Teksty(bloki[1]);
    EXPECT_TRUE(t2.contains("Miejsce w źródle: 12"));
    EXPECT_TRUE(t2.contains("Brak skanu - dodasz go w oknie dowodów zdarzenia przyciskiem „Skany źródła...\"."));
    EXPECT_TRUE(bloki[1]->findChildren<QPlainTextEdit*>().isEmpty());

    // A thumbnail opens the scan viewer with that file.
    qint64 pokazany = 0;
    // The click below does not return until the viewer is closed, so this step runs inside it and
    // pokazany is set by the time it is compared.
    TOknaModalne m({Okno<TFormSkan>([&](TFormSkan* s) {
        pokazany = s->Medium.Id;
        s->reject();
    })});
    // Takes the third thumbnail, not the first, so a viewer that opened at the first scan
    // regardless of the click would fail.
    QLabel* pierwszy = bloki[0]->findChildren<QLabel*>("ImgSkan").value(2);
    QTest::mouseClick(pierwszy, Qt::LeftButton);
    EXPECT_EQ(pokazany, pierwszy->property("idMedium").toLongLong());
}

// The blocks follow the window's width once the user has resized it.
TEST_F(KroDowodForm, BlokiRosnaZOknem)
{
    const qint64 e = Zdarzenie(Osoba("Jan", "Kowal"), "birth", 1890);
    TCytowanieInfo c = CzytajCytowanie(db_, 0);
    c.ZrodloId = Zrodlo("Księga");
    c.CelTyp = "event";
    c.CelId = e;
    ZapiszCytowanie(db_, c);
    TFormDowod o(db_, KatalogProgramu());
    o.IdZdarzenia = e;
    o.resize(800, 600);
    // Built before the window is shown, when the viewport does not have its final width yet; the
    // blocks must adapt once it does.
    o.ZbudujDowod();
    o.show();
    QTest::qWait(50);
    // Looks the blocks up anew on each call, so it holds no pointer to a block that a rebuild may
    // have replaced. Without blocks it gives 0, which fails the comparison instead of crashing.
    auto szerokosc = [&] {
        const auto bloki = o.ScrollAkty->widget()->findChildren<QGroupBox*>(Qt::FindDirectChildrenOnly);
        return bloki.isEmpty() ? 0 : bloki.first()->width();
    };
    EXPECT_EQ(szerokosc(), o.ScrollAkty->viewport()->width() - 24);
    o.resize(1200, 600);
    // The new width arrives through the event loop, so the check is repeated until it holds or the
    // wait runs out.
    EXPECT_TRUE(QTest::qWaitFor([&] { return szerokosc() == o.ScrollAkty->viewport()->width() - 24; }));
    // Rules out a match at the old size: in a window 800 wide a block could not be wider than
    // 1000.
    EXPECT_GT(szerokosc(), 1000);
}

// The steps go down from the evidence window to the citations and the editor, refuse the offer of
// scans, close the citations and come back to the evidence window, which must show the new
// citation without being reopened.
TEST_F(KroDowodForm, ZmianaWOknieCytowanOdswieza)
{
    const qint64 e = Zdarzenie(Osoba("Jan", "Kowal"), "birth", 1890);
    const qint64 z = Zrodlo("Księga");
    TOknaModalne m({Okno<TFormDowod>([](TFormDowod* o) { o->BtnZrodla->click(); }),
        Okno<TFormCytowaniaObiektu>([](TFormCytowaniaObiektu* o) { o->BtnDodaj->click(); }),
        Okno<TFormCytowanie>([&](TFormCytowanie* c) {
            c->Cyt.ZrodloId = z;
            // The first entry of each of the three class lists; the evaluation line below shows
            // them as "oryginał, wprost".
            c->CbKlasaZrodla->setCurrentIndex(0);
            c->CbKlasaInformacji->setCurrentIndex(0);
            c->CbKlasaDowodu->setCurrentIndex(0);
            c->BtnZapisz->click();
        }),
        Przycisk(QMessageBox::No), Znowu(Anuluj()), Znowu(Okno<TFormDowod>([](TFormDowod* o) {
            EXPECT_TRUE(o->LblOcena->text().contains("Powołań na źródła: 1"));
            EXPECT_TRUE(o->LblOcena->text().contains("Dowód: oryginał, wprost"));
            o->BtnZamknij->click();
        }))});
    // The result is true because of the visit to the citations, even though the window itself is
    // left with its close button.
    EXPECT_TRUE(PokazDowod(db_, KatalogProgramu(), e, "urodzenie"));
}

// Looked at on screen: an event with two citations, one with scans.
TEST_F(KroDowodForm, DISABLED_PokazDowod)
{
    const qint64 e = Zdarzenie(Osoba("Jan", "Kowal"), "birth", 1890);
    TCytowanieInfo c = CzytajCytowanie(db_, 0);
    c.ZrodloId = Zrodlo("Księga Urodzeń Parafii MB Loretańskiej w Piotrkowie, 1891", "AP Piotrków");
    c.CelTyp = "event";
    c.CelId = e;
    c.RodzajAktu = "chrztu";
    c.NrAktu = "45";
    c.DataAktu = "12 maja 1890";
    c.JezykOryginalu = "la";
    c.Transkrypcja = "Anno Domini millesimo octingentesimo nonagesimo...";
    c.Tlumaczenie = "Roku Pańskiego tysiąc osiemset dziewięćdziesiątego...";
    c.KlasaZrodla = "original";
    const qint64 c1 = ZapiszCytowanie(db_, c);
    // Portrait, landscape and very narrow pages, in files with three different extensions, show
    // how thumbnails of unequal shape sit side by side.
    DodajPowiazanie(db_, Strona(QStringLiteral("akt45.jpg"), 900, 1300), "citation", c1, "scan", "");
    DodajPowiazanie(db_, Strona(QStringLiteral("rozkladowka.png"), 1600, 1000), "citation", c1, "scan", "");
    DodajPowiazanie(db_, Strona(QStringLiteral("margines.jpeg"), 400, 1400), "citation", c1, "scan", "");
    const QString pdf = obcy_.path() + "/odpis.pdf";
    {
        // The inner block closes the file, so its bytes are on disk before DodajPlik reads it. It
        // holds just a PDF header and an end mark, enough for a scan that is not a picture.
        QFile f(pdf);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("%PDF-1.4\n%%EOF\n");
    }
    bool juz = false;
    DodajPowiazanie(db_, DodajPlik(db_, KatalogProgramu(), pdf, "skany", juz), "citation", c1, "scan", "");
    TCytowanieInfo d = CzytajCytowanie(db_, 0);
    d.ZrodloId = Zrodlo("Spis ludności 1897");
    d.CelTyp = "event";
    d.CelId = e;
    d.Strona = "12";
    ZapiszCytowanie(db_, d);
    TOknaModalne m({Okno<TFormDowod>([](TFormDowod* o) {
        // Leaves four seconds to look at the window, then closes it without a click.
        QTest::qWait(4000);
        o->reject();
    })},
        TOknaModalne::Blad, 20000);
    PokazDowod(db_, KatalogProgramu(), e, "Jan Kowal - urodzenie 1890, Piotrków");
}
