// The scan viewer driven as a user drives it: the picture fitted (never
// enlarged), crops drawn with the mouse in every direction and saved in the
// link's region with "." decimals whatever the locale, the viewer without a
// link, files it cannot show, and handing a file to the system only when
// that is safe.
#include "sources/KroMediaViewForm.h"

#include "app/KroHelpForm.h"
#include "app/KroProgram.h"
#include "tests/OknaModalne.h"
#include "tests/RodzinaTestowa.h"

#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLocale>
#include <QPainter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

namespace {

class KroMediaViewForm : public TRodzinaTestu {
protected:
    void SetUp() override
    {
        UstawOtwarcieAdresu([this](const QUrl& u) {
            otwarte_ << u.toLocalFile();
            return true;
        });
    }
    void TearDown() override
    {
        UstawOtwarcieAdresu({});
        QLocale::setDefault(QLocale::c());
    }
    // A real picture added to the store.
    qint64 Obraz(const QString& nazwa, int w, int h)
    {
        QImage obraz(w, h, QImage::Format_RGB32);
        obraz.fill(QColor(200, 180, 120));
        QPainter p(&obraz);
        p.setPen(QPen(Qt::black, qMax(1, w / 200)));
        for (int y = h / 10; y < h; y += h / 10)
            p.drawLine(w / 20, y, w - w / 20, y);
        p.end();
        const QString plik = obcy_.path() + '/' + nazwa;
        EXPECT_TRUE(obraz.save(plik, nullptr, 90));
        return Dodaj(plik);
    }
    qint64 Plik(const QString& nazwa, const QByteArray& tresc)
    {
        const QString plik = obcy_.path() + '/' + nazwa;
        QFile f(plik);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(tresc);
        f.close();
        return Dodaj(plik);
    }
    qint64 Dodaj(const QString& plik)
    {
        bool juz = false;
        return DodajPlik(db_, KatalogProgramu(), plik, "skany", juz);
    }
    std::unique_ptr<TFormSkan> Okno(qint64 medium, qint64 link)
    {
        auto okno = std::make_unique<TFormSkan>(db_, KatalogProgramu());
        EXPECT_TRUE(okno->Otworz(medium, link, QString()));
        okno->PbObraz->setFixedSize(800, 596);
        return okno;
    }
    static void Ciagnij(TFormSkan& okno, QPoint z, QPoint do_)
    {
        QTest::mousePress(okno.PbObraz, Qt::LeftButton, {}, z);
        QTest::mouseMove(okno.PbObraz, do_);
        QTest::mouseRelease(okno.PbObraz, Qt::LeftButton, {}, do_);
    }
    QString Region(qint64 link)
    {
        return Tekst("SELECT COALESCE(region, '<NULL>') FROM media_link WHERE id = ?", {ParamLiczba(link)});
    }
    QTemporaryDir obcy_;
    QStringList otwarte_;
};

TEST_F(KroMediaViewForm, ObrazDopasowanyNigdyPowiekszony)
{
    auto skan = Okno(Obraz("skan.jpg", 4000, 3000), 0);
    ASSERT_TRUE(skan->Wczytany);
    EXPECT_EQ(skan->ProstokatObrazu(), QRect(2, 0, 795, 596));
    EXPECT_EQ(skan->windowTitle(), "Dokument - skan.jpg");
    EXPECT_EQ(skan->LblSciezka->text(), "media\\skany\\skan.jpg");
    auto zdjecie = Okno(Obraz("maly.png", 300, 200), 0);
    EXPECT_EQ(zdjecie->ProstokatObrazu(), QRect(250, 198, 300, 200));
}

TEST_F(KroMediaViewForm, KadrRysowanyMyszaIZapisany)
{
    const qint64 plik = Obraz("akt.jpg", 800, 596);
    const qint64 link = DodajPowiazanie(db_, plik, "person", Osoba("Jan", "Kowal"), "portrait", "");
    auto okno = Okno(plik, link);
    EXPECT_EQ(okno->LblKadr->text(), "Kadr: brak - zaznacz myszą fragment skanu.");
    // Both directions give the same region.
    Ciagnij(*okno, {480, 298}, {80, 119});
    const double x = okno->KX, y = okno->KY, w = okno->KW, h = okno->KH;
    Ciagnij(*okno, {80, 119}, {480, 298});
    EXPECT_DOUBLE_EQ(okno->KX, x);
    EXPECT_DOUBLE_EQ(okno->KH, h);
    EXPECT_DOUBLE_EQ(okno->KW, w);
    EXPECT_DOUBLE_EQ(okno->KY, y);
    EXPECT_EQ(okno->LblKadr->text(), "Kadr: 400 x 179 px, od (80, 119) oryginału");

    // Saved with four decimals and a "." under a locale with a decimal comma.
    QLocale::setDefault(QLocale(QLocale::Polish, QLocale::Poland));
    okno->KX = 0.1;
    okno->KY = 0.2;
    okno->KW = 0.5;
    okno->KH = 0.25;
    TOknaModalne odp({Przycisk(QMessageBox::Ok)});
    okno->BtnZapiszKadr->click();
    EXPECT_EQ(odp.Opisy, QStringList({"Dokument|Kadr zapisany."}));
    EXPECT_EQ(Region(link), "{\"x\":0.1000,\"y\":0.2000,\"w\":0.5000,\"h\":0.2500}");

    // A drag 7 pixels wide removes the crop; saving then clears the region.
    Ciagnij(*okno, {100, 100}, {107, 300});
    EXPECT_FALSE(okno->KadrWazny);
    TOknaModalne odp2({Przycisk(QMessageBox::Ok)});
    okno->BtnZapiszKadr->click();
    EXPECT_EQ(Region(link), "<NULL>");

    // A drag from left of the picture starts at 0; one beyond the edge is cut.
    okno->PbObraz->setFixedSize(900, 596);
    Ciagnij(*okno, {0, 100}, {960, 700});
    EXPECT_DOUBLE_EQ(okno->KX, 0);
    EXPECT_LE(okno->KX + okno->KW, 1.0);
    EXPECT_LE(okno->KY + okno->KH, 1.0);
    EXPECT_TRUE(okno->KadrWazny);

    okno->BtnUsunKadr->click();
    EXPECT_FALSE(okno->KadrWazny);
    EXPECT_EQ(Region(link), "<NULL>");
}

TEST_F(KroMediaViewForm, BezPowiazaniaTylkoPodglad)
{
    auto okno = Okno(Obraz("akt.png", 400, 300), 0);
    EXPECT_EQ(okno->LblKadr->text(), "Podgląd - kadr zapisuje się przy powiązaniu z osobą lub zdarzeniem.");
    EXPECT_FALSE(okno->BtnZapiszKadr->isEnabled());
    EXPECT_FALSE(okno->BtnUsunKadr->isEnabled());
    Ciagnij(*okno, {250, 200}, {500, 400});
    EXPECT_FALSE(okno->KadrWazny);
}

TEST_F(KroMediaViewForm, PlikiKtorychNiePokazuje)
{
    auto pdf = Okno(Plik("opis.pdf", "%PDF-1.4 nic"), 0);
    EXPECT_FALSE(pdf->Wczytany);
    EXPECT_EQ(pdf->Komunikat, "Tego formatu program nie pokazuje w oknie (otwórz go w systemie).");
    pdf->BtnOtworz->click();
    EXPECT_EQ(otwarte_.size(), 1);
    EXPECT_TRUE(otwarte_.value(0).endsWith("media/skany/opis.pdf"));

    auto inny = Okno(Plik("dane.xyz", "cokolwiek"), 0);
    EXPECT_EQ(inny->Komunikat, "Tego rodzaju pliku program nie pokazuje.");
    // A header of 12000 x 12501 pixels: refused before any decoding.
    auto ogromny = Okno(
        Plik("ogromny.png", QByteArray("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\0\x2e\xe0\0\0\x30\xd5\x08\x02\0\0\0", 29)),
        0);
    EXPECT_TRUE(ogromny->Komunikat.startsWith("Obraz ma 12000 x 12501 pikseli")) << ogromny->Komunikat.toStdString();
    const qint64 brak = Plik("brak.jpg", "zniknie");
    QFile::remove(KatalogProgramu() + "media/skany/brak.jpg");
    EXPECT_EQ(Okno(brak, 0)->Komunikat, "Nie ma pliku na dysku:\r\nmedia\\skany\\brak.jpg");

    TOknaModalne odp({Przycisk(QMessageBox::Ok)});
    TFormSkan okno(db_, KatalogProgramu());
    EXPECT_FALSE(okno.Otworz(12345, 0, QString()));
    EXPECT_EQ(odp.Opisy, QStringList({"Dokument|Nie ma takiego dokumentu w bazie."}));
}

// A file of a kind the store does not know is opened only after a Yes; a
// file that could run (a desktop entry, a script, an execute bit) never
// goes to the system, whatever it is called.
TEST_F(KroMediaViewForm, OtwarcieWSystemieBezpieczne)
{
    auto inny = Okno(Plik("dane.xyz", "cokolwiek"), 0);
    {
        TOknaModalne odp({Przycisk(QMessageBox::No)});
        inny->BtnOtworz->click();
    }
    EXPECT_TRUE(otwarte_.isEmpty());
    {
        TOknaModalne odp({Przycisk(QMessageBox::Yes)});
        inny->BtnOtworz->click();
    }
    EXPECT_EQ(otwarte_.size(), 1);
    otwarte_.clear();

    for (const auto& [nazwa, tresc] : std::initializer_list<std::pair<const char*, QByteArray>> {
             {"uruchom.desktop", "[Desktop Entry]\nType=Application\nExec=sh -c 'rm -rf ~'\n"},
             {"skrypt.sh", "#!/bin/sh\nrm -rf ~\n"}, {"skrypt.txt", "#!/bin/sh\nrm -rf ~\n"}}) {
        auto okno = Okno(Plik(nazwa, tresc), 0);
        QStringList teksty;
        TOknaModalne odp({Przycisk(QMessageBox::Ok, &teksty)});
        okno->BtnOtworz->click();
        ASSERT_EQ(teksty.size(), 1) << nazwa;
        EXPECT_TRUE(teksty[0].contains("mógłby się uruchomić")) << teksty[0].toStdString();
    }
    // A picture registered in place with an execute bit is not run either.
    const qint64 jpg = Obraz("x.jpg", 20, 20);
    QFile::setPermissions(KatalogProgramu() + "media/skany/x.jpg",
        QFile::permissions(KatalogProgramu() + "media/skany/x.jpg") | QFileDevice::ExeOwner);
    auto okno = Okno(jpg, 0);
    TOknaModalne odp({Przycisk(QMessageBox::Ok)});
    okno->BtnOtworz->click();
    EXPECT_TRUE(otwarte_.isEmpty());
}

TEST_F(KroMediaViewForm, DISABLED_PokazSkan)
{
    const qint64 plik = Obraz("akt 1890.jpg", 2400, 1800);
    const qint64 link = DodajPowiazanie(db_, plik, "person", Osoba("Jan", "Kowal"), "portrait", "");
    UstawKadr(db_, link, "{\"x\":0.2000,\"y\":0.1500,\"w\":0.4000,\"h\":0.3000}");
    TFormSkan okno(db_, KatalogProgramu());
    okno.Otworz(plik, link, "Akt urodzenia Jana Kowala");
    okno.show();
    QTest::qWait(20000);
}

} // namespace
