// The card's documents and photos tabs on a real family: tiles with their
// names, origins and thumbnails (made on the thread pool), the columns of
// the tile grid, a click opening the gallery at the tile, and the photo
// menu: the profile photo (marking the person first when the photo came
// through an event), the face crop, marking another person, and detaching,
// which removes only the person's own link.
#include "app/KroZakladkiMediow.h"

#include "app/KroMainForm.h"
#include "app/KroProgram.h"
#include "app/KroUstawienia.h"
#include "sources/KroGaleriaForm.h"
#include "sources/KroMediaViewForm.h"
#include "tests/OknaModalne.h"
#include "tests/RodzinaTestowa.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Jan's card gets its media by three routes: a portrait linked to him, a wedding photo linked to
// the marriage event, and a PDF linked to a citation of his birth. The tests then see which links
// each menu command adds, changes or removes.
class KroZakladkiMediowTest : public TRodzinaTestu {
protected:
    // The inserts run in this order because the later rows use the ids of the earlier ones.
    void SetUp() override
    {
        ZapiszUstawienie(QString::fromLatin1(UstPominPowitanie), QStringLiteral("1"));
        // The window's first show opens this family, not the default one.
        ZapiszUstawienie(QString::fromLatin1(UstRodzina), QFileInfo(TRodzinaTestowa::Plik()).completeBaseName());
        jan_ = Osoba("Jan", "Kowal", "M");
        anna_ = Osoba("Anna", "Nowak", "F");
        ur_ = Zdarzenie(jan_, "birth", 1890);
        zwiazek_ = Wstaw("INSERT INTO union_rec(uuid, union_kind) VALUES ('z1', 'marriage')");
        Wstaw("INSERT INTO union_partner(union_id, person_id, role, seq) VALUES (?, ?, 'husband', 1)",
            {ParamLiczba(zwiazek_), ParamLiczba(jan_)});
        Wstaw("INSERT INTO union_partner(union_id, person_id, role, seq) VALUES (?, ?, 'wife', 1)",
            {ParamLiczba(zwiazek_), ParamLiczba(anna_)});
        // The event belongs to the union and not to a person, so its photo reaches both spouses'
        // cards.
        slub_ = Wstaw("INSERT INTO event(uuid, event_type, scope, union_id, date_y) VALUES ('e-slub', 'marriage', "
                      "'union', ?, 1915)",
            {ParamLiczba(zwiazek_)});
        portret_ = Zdjecie("portret.png");
        wesele_ = Zdjecie("wesele.jpg");
        akt_ = Plik("akt urodzenia.pdf", "%PDF-1.4");
        linkPortret_ = DodajPowiazanie(db_, portret_, "person", jan_, "portrait", "Jan w mundurze");
        // This link has no caption, so the tile can show only where the photo comes from.
        linkWesele_ = DodajPowiazanie(db_, wesele_, "event", slub_, "", "");
        const qint64 cyt = Wstaw("INSERT INTO citation(uuid, target_type, target_id, act_no) VALUES ('c1', 'event', "
                                 "?, '12')",
            {ParamLiczba(ur_)});
        DodajPowiazanie(db_, akt_, "citation", cyt, "scan", "");
        // The profile photo is set by the id of the link, not of the photo, so the link has to
        // exist first.
        UstawZdjecieProfilowe(db_, jan_, linkPortret_);
        // The window opens the same file through a database object of its own, so the fixture's is
        // closed first.
        db_.Zamknij();
    }
    // The handlers outlive a test, and one of them captures the fixture. They are cleared so that
    // no later call reaches a destroyed object.
    void TearDown() override { UstawOknaGlowne({}); }

    // Draws a picture in the outside folder, adds it to the family and returns its media id, which
    // is not the id of a link.
    qint64 Zdjecie(const QString& nazwa)
    {
        QImage obraz(480, 360, QImage::Format_RGB32);
        obraz.fill(QColor(120, 160, 90));
        QPainter p(&obraz);
        p.setBrush(QColor(230, 210, 170));
        p.drawEllipse(160, 60, 160, 220);
        // Painting has to be finished before the image is saved.
        p.end();
        const QString plik = obcy_.path() + '/' + nazwa;
        EXPECT_TRUE(obraz.save(plik));
        bool juz = false;
        const qint64 id = DodajPlik(db_, KatalogProgramu(), plik, "foto", juz);
        UstawRodzajMedium(db_, id, "photo");
        return id;
    }
    qint64 Plik(const QString& nazwa, const QByteArray& tresc)
    {
        const QString plik = obcy_.path() + '/' + nazwa;
        QFile f(plik);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(tresc);
        // Closing writes out the buffered bytes, so DodajPlik finds the whole content on the disk.
        f.close();
        bool juz = false;
        return DodajPlik(db_, KatalogProgramu(), plik, "skany", juz);
    }
    // Returns a window with the family open and Jan's card filled. The window itself is not shown;
    // tests that click in it call show() themselves.
    std::unique_ptr<TFormGlowne> Okno(const TOknaGlowne& okna = {})
    {
        UstawOknaGlowne(okna);
        auto okno = std::make_unique<TFormGlowne>();
        okno->OtworzRodzine(TRodzinaTestowa::Plik());
        okno->resize(1180, 720);
        okno->PokazOsobe(jan_);
        // Thumbnails are made on other threads, and qWait keeps the event loop running so that
        // their results can arrive. The wait ends after about 500 times 10 ms, five seconds, and
        // the check below then fails if some are still pending.
        for (int i = 0; i < 500 && okno->FMedia->FOczekujace > 0; ++i)
            QTest::qWait(10);
        EXPECT_EQ(okno->FMedia->FOczekujace, 0);
        return okno;
    }
    // Runs a menu command as if the menu had been opened over the given tile, without showing the
    // menu. -1 means no tile. The action runs before trigger() returns, so the answers to modal
    // windows must be queued before this is called.
    static void Menu(TFormGlowne& okno, int kafelek, const char* polecenie)
    {
        okno.FMedia->FKafelekMenu = kafelek;
        okno.Akcja(QString::fromLatin1(polecenie))->trigger();
        okno.FMedia->FKafelekMenu = -1;
    }
    // Finds the tile by media id. Its place is looked up anew each time, because a command can
    // change the list.
    int Kafelek(TFormGlowne& okno, qint64 plik)
    {
        for (int i = 0; i < okno.FMedia->FZdjecia.size(); ++i)
            if (okno.FMedia->FZdjecia[i].Medium.Id == plik)
                return i;
        return -1;
    }

    // Holds the source files before they are added to the family.
    QTemporaryDir obcy_;
    qint64 jan_ = 0, anna_ = 0, ur_ = 0, zwiazek_ = 0, slub_ = 0, portret_ = 0, wesele_ = 0, akt_ = 0;
    qint64 linkPortret_ = 0, linkWesele_ = 0;
};

TEST_F(KroZakladkiMediowTest, KafelkiZNazwamiPochodzeniemIMiniaturami)
{
    auto okno = Okno();
    EXPECT_EQ(okno->PcKarta->tabText(okno->PcKarta->indexOf(okno->TabZdjecia)), "Zdjęcia (2)");
    EXPECT_EQ(okno->PcKarta->tabText(okno->PcKarta->indexOf(okno->TabDokumenty)), "Dokumenty (1)");
    const auto& z = okno->FMedia->FZdjecia;
    ASSERT_EQ(z.size(), 2);
    // The portrait hangs on Jan himself, so it comes before the photo that came through the event.
    EXPECT_EQ(z[0].Medium.Id, portret_) << "person links first";
    EXPECT_EQ(okno->FMedia->PodpisMedium(z[0]), "Jan w mundurze  -  dokument osobisty");
    EXPECT_EQ(okno->FMedia->PodpisMedium(z[1]), "ślub 1915") << "the marriage row of the events grid";
    // value(0) gives an empty item if the list is empty, so the checks below fail instead of
    // reading outside it.
    const QString dok = okno->FMedia->PodpisMedium(okno->FMedia->FDokumenty.value(0));
    EXPECT_TRUE(dok.contains("  →  ")) << dok.toStdString();
    EXPECT_TRUE(dok.contains("1890")) << dok.toStdString();

    QWidget* plotno = okno->SbZdjecia->widget();
    const auto nazwy = plotno->findChildren<QLabel*>("LblNazwa");
    ASSERT_EQ(nazwy.size(), 2);
    // The texts are collected first, so the check does not depend on the order in which
    // findChildren returns the labels. The star marks the profile photo.
    QStringList teksty;
    for (const QLabel* l : nazwy)
        teksty << l->text();
    EXPECT_TRUE(teksty.contains(QString::fromUtf8("\u2605 portret.png"))) << teksty.join("; ").toStdString();
    // Scaled in proportion, 480 by 360 would come to 184 by 138. The expected size is that of the
    // tile's picture area, the same for each tile.
    for (const QLabel* obraz : plotno->findChildren<QLabel*>("ImgKafelek"))
        EXPECT_EQ(obraz->pixmap().size(), QSize(184, 148));
    EXPECT_EQ(okno->LblZdjPodpis->text(),
        "Kliknij miniaturę, żeby obejrzeć. Prawy przycisk myszy: portret, kadr twarzy, oznaczanie osób.");
    // Two pictures take 2 * 184 = 368 pixels, yet 400 still gives one column, because the space
    // around them counts too.
    EXPECT_EQ(KolumnyKafelkow(400), 1);
    EXPECT_EQ(KolumnyKafelkow(436), 2);
}

TEST_F(KroZakladkiMediowTest, KlikniecieOtwieraGalerieNaKafelku)
{
    auto okno = Okno();
    okno->show();
    okno->PcKarta->setCurrentWidget(okno->TabZdjecia);
    // Tiles are named by their index from zero, so "Kafelek1" is the second one and the gallery
    // should open at index 1.
    QWidget* drugi = okno->SbZdjecia->widget()->findChild<QWidget*>("Kafelek1");
    ASSERT_NE(drugi, nullptr);
    TOknaModalne odp({Dowolne([](QWidget* w) {
        auto* g = qobject_cast<TFormGaleria*>(w);
        ASSERT_NE(g, nullptr);
        EXPECT_EQ(g->Indeks, 1);
        EXPECT_EQ(g->Lista.size(), 2);
        EXPECT_TRUE(g->Wczytany);
        // The gallery is modal, so the click below returns only after it has been closed here.
        g->reject();
    })});
    QTest::mouseClick(drugi, Qt::LeftButton, {}, QPoint(100, 50));
    // Without this check, a click that opened no window would pass the test.
    EXPECT_TRUE(odp.Wszystkie());
}

TEST_F(KroZakladkiMediowTest, ProfiloweZeZdjeciaWydarzeniaOznaczaOsobe)
{
    auto okno = Okno();
    // The wedding photo has no link to Jan himself, so the command has to add one before it can
    // mark it as the profile photo.
    Menu(*okno, Kafelek(*okno, wesele_), "MnuZdjProfilowe");
    EXPECT_EQ(okno->Db.Liczba("SELECT COUNT(*) FROM media_link WHERE media_id = " + QString::number(wesele_)
                  + " AND target_type = 'person' AND is_primary = 1"),
        1);
    EXPECT_EQ(okno->Db.Liczba("SELECT COUNT(*) FROM media_link WHERE id = " + QString::number(linkWesele_)), 1)
        << "the event's link stays";
    EXPECT_TRUE(okno->FMedia->FZdjecia[Kafelek(*okno, wesele_)].Glowne);
    // Taking the profile photo away concerns the person, so the command works without a tile.
    Menu(*okno, -1, "MnuZdjZdejmijProfil");
    // The count covers the whole table. It is zero only if the portrait, marked in SetUp, lost its
    // mark when the wedding photo got it.
    EXPECT_EQ(okno->Db.Liczba("SELECT COUNT(*) FROM media_link WHERE is_primary = 1"), 0);
}

// Detaching removes the person's own link only: a photo that came through
// the marriage event is the wife's too, so the user is told where it hangs.
TEST_F(KroZakladkiMediowTest, OdpiecieTylkoWlasnegoPowiazania)
{
    auto okno = Okno();
    // Both windows add their text to this list, so the question asked second is at index 1.
    QStringList teksty;
    {
        TOknaModalne odp({Przycisk(QMessageBox::Ok, &teksty)});
        Menu(*okno, Kafelek(*okno, wesele_), "MnuZdjOdepnij");
    }
    ASSERT_EQ(teksty.size(), 1);
    EXPECT_TRUE(teksty[0].startsWith("To zdjęcie nie jest podpięte wprost pod tę osobę, tylko pod: "))
        << teksty[0].toStdString();
    // The message changes nothing: the event's link is still there.
    EXPECT_EQ(okno->Db.Liczba("SELECT COUNT(*) FROM media_link WHERE id = " + QString::number(linkWesele_)), 1);
    {
        TOknaModalne odp({Przycisk(QMessageBox::Yes, &teksty)});
        Menu(*okno, Kafelek(*okno, portret_), "MnuZdjOdepnij");
    }
    EXPECT_EQ(teksty.value(1),
        "Odpiąć to zdjęcie od tej osoby?\n\nPlik zostaje w magazynie, a pozostałe oznaczone "
        "osoby - nietknięte.");
    EXPECT_EQ(okno->Db.Liczba("SELECT COUNT(*) FROM media_link WHERE id = " + QString::number(linkPortret_)), 0);
    // Only the link has gone. The photo's own row stays, as the question promised.
    EXPECT_EQ(okno->Db.Liczba("SELECT COUNT(*) FROM media WHERE id = " + QString::number(portret_)), 1);
    EXPECT_EQ(okno->FMedia->FZdjecia.size(), 1);
    // Anna still has the wedding photo.
    okno->PokazOsobe(anna_);
    EXPECT_EQ(okno->FMedia->FZdjecia.size(), 1);
}

TEST_F(KroZakladkiMediowTest, KadrTwarzyIOznaczenieKolejnejOsoby)
{
    TOknaGlowne okna;
    // Stands in for the window that picks a person. It checks that Jan, whose card is open, is
    // left out of the choice, and answers with Anna.
    okna.WybierzOsobe = [this](TKroDb&, const QString& tytul, qint64 wykluczona, const QString&, int, QWidget*) {
        EXPECT_EQ(tytul, "Kogo jeszcze widać na tym zdjęciu?");
        EXPECT_EQ(wykluczona, jan_);
        return anna_;
    };
    auto okno = Okno(okna);
    // Outside the tiles nothing happens.
    TOknaModalne nic(std::deque<TOknaModalne::TOkno> {});
    Menu(*okno, -1, "MnuZdjKadr");
    {
        // The fixture's own Okno method hides the free function of that name, hence the leading
        // "::".
        TOknaModalne odp({::Okno<TFormSkan>([&](TFormSkan* s) {
            // The crop belongs to the link between person and photo, so the form has to get the
            // link's id.
            EXPECT_EQ(s->IdPowiazania, linkPortret_);
            EXPECT_TRUE(s->BtnZapiszKadr->isEnabled());
            s->reject();
        })});
        Menu(*okno, Kafelek(*okno, portret_), "MnuZdjKadr");
        EXPECT_TRUE(odp.Wszystkie());
    }
    {
        // After the person is picked, the form for marking the face opens. It is closed without a
        // crop, and the link to Anna must still be there afterwards.
        TOknaModalne odp({::Okno<TFormSkan>([&](TFormSkan* s) {
            EXPECT_EQ(s->LblTytul->text(), "Zaznacz twarz tej osoby");
            s->reject();
        })});
        Menu(*okno, Kafelek(*okno, wesele_), "MnuZdjOznacz");
        EXPECT_TRUE(odp.Wszystkie());
    }
    EXPECT_EQ(okno->Db.Liczba("SELECT COUNT(*) FROM media_link WHERE media_id = " + QString::number(wesele_)
                  + " AND target_type = 'person' AND target_id = " + QString::number(anna_) + " AND role = 'portrait'"),
        1);
}

// googletest skips tests whose names start with DISABLED_ unless told to run them. This one keeps
// the window open for 20 seconds to be looked at.
TEST_F(KroZakladkiMediowTest, DISABLED_PokazZakladkeZdjec)
{
    auto okno = Okno();
    okno->show();
    QTest::qWait(200);
    // The window's first show opens the family from the settings, so Jan is chosen again before
    // the tab is shown.
    okno->PokazOsobe(jan_);
    okno->PcKarta->setCurrentWidget(okno->TabZdjecia);
    QTest::qWait(20000);
}

TEST_F(KroZakladkiMediowTest, DISABLED_PokazZakladkeDokumentow)
{
    auto okno = Okno();
    okno->show();
    QTest::qWait(200);
    okno->PokazOsobe(jan_);
    okno->PcKarta->setCurrentWidget(okno->TabDokumenty);
    // qWait keeps the event loop running, so the window can be used during the 20 seconds.
    QTest::qWait(20000);
}

} // namespace
