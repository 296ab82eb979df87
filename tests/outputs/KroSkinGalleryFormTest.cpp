// The skin gallery: the built-in skin and the folder's skins of one kind,
// skins read from files (added, refused, of another kind, with remarks),
// the template skin saved, and what OK and Cancel give back.
#include "outputs/KroSkinGalleryForm.h"

#include "outputs/KroSkins.h"
#include "tests/OknaModalne.h"
#include "tests/TestUtil.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <zip.h>

namespace {

// An archive with skorka.txt holding the text and, when given, the picture bytes.
bool ZrobSkorke(const QString& plik, const QByteArray& tekst, const QByteArray& miniatura = QByteArray())
{
    int blad = 0;
    zip_t* z = zip_open(QFile::encodeName(plik).constData(), ZIP_CREATE | ZIP_TRUNCATE, &blad);
    if (!z)
        return false;
    // Adds one entry and frees the source if that fails, but leaves the archive to the caller. The
    // bytes are not copied, so tekst and miniatura have to last until zip_close.
    auto dodaj = [z](const char* nazwa, const QByteArray& b) {
        zip_source_t* s = zip_source_buffer(z, b.constData(), zip_uint64_t(b.size()), 0);
        if (zip_file_add(z, nazwa, s, ZIP_FL_ENC_UTF_8) < 0) {
            zip_source_free(s);
            return false;
        }
        return true;
    };
    // An empty miniatura means no picture entry at all, not an empty one. After any failure the
    // discard leaves nothing written.
    if (!dodaj("skorka.txt", tekst) || (!miniatura.isEmpty() && !dodaj("miniatura.png", miniatura))) {
        zip_discard(z);
        return false;
    }
    return zip_close(z) == 0;
}

// Makes a one-byte file whose only use is to stand where a folder would be needed.
void Zapisz(const QString& plik)
{
    QFile f(plik);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("x");
}

QStringList Wiersze(const QListWidget* l)
{
    QStringList w;
    for (int i = 0; i < l->count(); ++i)
        w << l->item(i)->text();
    return w;
}

// program_ stands for the program's folder with its skins, which the gallery lists; obce_ holds
// files from elsewhere, which reach the gallery only through the file dialog or as the skin passed
// in.
class KroSkinGalleryFormTest : public ::testing::Test {
protected:
    TKatalogTestowy program_ {{QStringLiteral("skins")}};
    QTemporaryDir obce_;
    QString Obcy(const char* nazwa) const { return obce_.filePath(QString::fromLatin1(nazwa)); }
};

TEST_F(KroSkinGalleryFormTest, PustyKatalogDajeSkorkeWbudowana)
{
    // Without the folder the gallery still has to open and offer the skin that needs no file.
    QDir(program_.Sciezka("skins")).removeRecursively();
    // A built-in skin of another name still selects line 0, adding nothing.
    TSkorka s = SkorkaDomyslna(rsDrzewo);
    s.Nazwa = QStringLiteral("Coś innego");
    QStringList wiersze;
    QString tytul;
    // The handler works on the open gallery and has to close it with a click, as GaleriaSkorek
    // returns only then. Texts are copied out because the form is not at hand afterwards.
    TOknaModalne okna({Okno<TFormGaleriaSkorek>([&](TFormGaleriaSkorek* g) {
        wiersze = Wiersze(g->LbSkorki);
        tytul = g->windowTitle();
        EXPECT_TRUE(g->LblMetryczka->text().contains(QStringLiteral("Skąd: zaszyta w programie")));
        QTest::mouseClick(g->BtnZatwierdz, Qt::LeftButton);
    })});
    ASSERT_TRUE(GaleriaSkorek(rsDrzewo, s));
    EXPECT_EQ(wiersze, QStringList {QStringLiteral("Domyślna  (w programie)")});
    EXPECT_EQ(tytul, QStringLiteral("Galeria skórek - ") + NazwaRodzajuSkorki(rsDrzewo));
    EXPECT_TRUE(s.Wbudowana);
    EXPECT_EQ(s.Rodzaj, rsDrzewo);
}

TEST_F(KroSkinGalleryFormTest, SkorkiRodzajuZKatalogu)
{
    TSkorka s;
    // Only the name is set, in capitals, so the selection can come from nothing but the name.
    s.Nazwa = QStringLiteral("MORSKA BRYZA");
    QStringList wiersze;
    int wybrany = -1;
    QString katalog;
    TOknaModalne okna({Okno<TFormGaleriaSkorek>([&](TFormGaleriaSkorek* g) {
        wiersze = Wiersze(g->LbSkorki);
        wybrany = g->LbSkorki->currentRow();
        katalog = g->LblKatalog->text();
        QTest::mouseClick(g->BtnZatwierdz, Qt::LeftButton);
    })});
    ASSERT_TRUE(GaleriaSkorek(rsDrzewo, s));
    EXPECT_EQ(wiersze,
        QStringList(
            {QStringLiteral("Domyślna  (w programie)"), QStringLiteral("Jesień"), QStringLiteral("Morska bryza")}));
    EXPECT_EQ(wybrany, 2) << "the name is matched without regard to letter case";
    EXPECT_EQ(s.Nazwa, QStringLiteral("Morska bryza"));
    // The colour was never in the skin passed in, so the whole skin from the file came back and
    // not just its name.
    EXPECT_EQ(s.KoloryDrzewa.Tlo, QStringLiteral("#eef6f7"));
    EXPECT_EQ(katalog, QStringLiteral("Skórki użytkownika: ") + QDir::toNativeSeparators(KatalogSkorek()));
}

// A skin read earlier from a file outside the folder stays selectable until
// the list is read again; a colour that is no "#rrggbb" never comes back.
TEST_F(KroSkinGalleryFormTest, SkorkaZPlikuSpozaKatalogu)
{
    TSkorka z = SkorkaDomyslna(rsWachlarz);
    z.Wbudowana = false;
    z.Nazwa = QStringLiteral("Moja");
    // No such file is written: the row has to come from the skin passed in, not from reading it
    // again.
    z.Plik = Obcy("moja.kskin");
    z.KoloryDrzewa.Tlo = QStringLiteral("url(javascript:alert(1))");
    TSkorka s = z;
    QStringList przed, po;
    int wybranyPrzed = -1, wybranyPo = -1;
    TOknaModalne okna({Okno<TFormGaleriaSkorek>([&](TFormGaleriaSkorek* g) {
        przed = Wiersze(g->LbSkorki);
        wybranyPrzed = g->LbSkorki->currentRow();
        // The unusable colour is replaced by the default of the same kind as soon as the skin is
        // in the gallery.
        EXPECT_EQ(g->Wybrana().KoloryDrzewa.Tlo, SkorkaDomyslna(rsWachlarz).KoloryDrzewa.Tlo);
        // Reading the folder again drops the skin from outside, and with its name gone the
        // selection falls back to row 0.
        QTest::mouseClick(g->BtnOdswiez, Qt::LeftButton);
        po = Wiersze(g->LbSkorki);
        wybranyPo = g->LbSkorki->currentRow();
        // Another row is chosen before the cancel, so a gallery that copied its selection back
        // regardless would be noticed.
        g->LbSkorki->setCurrentRow(2);
        QTest::mouseClick(g->BtnAnuluj, Qt::LeftButton);
    })});
    EXPECT_FALSE(GaleriaSkorek(rsWachlarz, s));
    EXPECT_EQ(przed.last(), QStringLiteral("Moja  (z pliku)"));
    EXPECT_EQ(wybranyPrzed, przed.size() - 1);
    EXPECT_EQ(po,
        QStringList({QStringLiteral("Domyślna  (w programie)"), QStringLiteral("Jesienny wachlarz"),
            QStringLiteral("Nocny granat")}));
    EXPECT_EQ(wybranyPo, 0);
    EXPECT_EQ(s.Nazwa, z.Nazwa) << "cancel leaves the skin as passed";
    // Even the unusable colour stays as it was: the clean-up applies to the gallery's copy.
    EXPECT_EQ(s.KoloryDrzewa.Tlo, z.KoloryDrzewa.Tlo);
}

TEST_F(KroSkinGalleryFormTest, WczytanieZPliku)
{
    // Three lines the reader objects to (a colour by name, the size 7, a colour that is too short)
    // in a skin that is still accepted.
    ASSERT_TRUE(ZrobSkorke(Obcy("uwagi.kskin"),
        "rodzaj=drzewo\r\nnazwa=Z uwagami\r\nkolor_tlo=czerwony\r\nrozmiar=7\r\nkolor_linie=#12\r\n"));
    ASSERT_TRUE(ZrobSkorke(Obcy("drzewo.kskin"), "rodzaj=drzewo\r\nnazwa=Drzewko\r\n"));
    ASSERT_TRUE(ZrobSkorke(Obcy("zla.kskin"), "to nie skórka"));
    ASSERT_TRUE(ZrobSkorke(Obcy("miniatura.kskin"), "rodzaj=drzewo\r\nnazwa=Zepsuta miniatura\r\n", "nie obraz"));
    TSkorka s = SkorkaDomyslna(rsDrzewo);
    QString uwagi, wybrana;
    QStringList komunikaty;
    // Starts as true, so the false expected later must have been read from the form.
    bool miniatura = true;
    // The answers are listed in the order the windows open: the gallery, then for its four clicks
    // a file dialog and a message, a file dialog and a message, and twice a file dialog alone, as
    // the last two files are accepted.
    TOknaModalne okna(
        {Okno<TFormGaleriaSkorek>([&](TFormGaleriaSkorek* g) {
             // The number of rows before loading is also the index of the first row added later.
             const qsizetype wierszy = g->LbSkorki->count();
             // A file of another kind is explained and not added.
             QTest::mouseClick(g->BtnWczytaj, Qt::LeftButton);
             EXPECT_EQ(g->LbSkorki->count(), wierszy);
             // One that is no skin is refused with the reader's reason.
             QTest::mouseClick(g->BtnWczytaj, Qt::LeftButton);
             EXPECT_EQ(g->LbSkorki->count(), wierszy);
             // Three remarks on one line.
             QTest::mouseClick(g->BtnWczytaj, Qt::LeftButton);
             uwagi = g->LblUwagi->text();
             QTest::mouseClick(g->BtnWczytaj, Qt::LeftButton);
             miniatura = g->MaMiniature;
             EXPECT_EQ(g->LblUwagi->text(),
                 QStringLiteral(
                     "Skórka wczytana. Żeby została na stałe, skopiuj plik do katalogu skins obok programu."));
             // Goes back to the skin with remarks: it was added first, at index wierszy, and the
             // one with the broken miniature came after it.
             g->LbSkorki->setCurrentRow(int(wierszy));
             wybrana = g->LbSkorki->currentItem()->text();
             QTest::mouseClick(g->BtnZatwierdz, Qt::LeftButton);
         }),
            WybierzPlik(SciezkaZrodel(QStringLiteral("data/skins/blekit_archiwum.kskin"))),
            Przycisk(QMessageBox::Ok, &komunikaty), WybierzPlik(Obcy("zla.kskin")),
            Przycisk(QMessageBox::Ok, &komunikaty), WybierzPlik(Obcy("uwagi.kskin")),
            WybierzPlik(Obcy("miniatura.kskin"))});
    ASSERT_TRUE(GaleriaSkorek(rsDrzewo, s));
    ASSERT_EQ(komunikaty.size(), 2);
    EXPECT_EQ(komunikaty.at(0),
        QStringLiteral("To skórka na %1, a wybierasz wygląd dla %2.\nSkórki nie są wymienne - paleta drzewa nie ma "
                       "czego powiedzieć diagramowi.")
            .arg(NazwaRodzajuSkorki(rsDiagram), NazwaRodzajuSkorki(rsDrzewo)));
    EXPECT_TRUE(komunikaty.at(1).startsWith(QStringLiteral("Tego pliku nie da się wczytać jako skórki.\n\n")))
        << komunikaty.at(1).toStdString();
    // Longer than the fixed opening, so a reason from the reader does follow it.
    EXPECT_GT(komunikaty.at(1).size(), QStringLiteral("Tego pliku nie da się wczytać jako skórki.\n\n").size());
    // Tytuly holds the windows in the order they opened: 0 the gallery, 1 the file dialog, 2 the
    // first message. mid gives an empty list, not a crash, if there were fewer.
    EXPECT_EQ(okna.Tytuly.mid(2, 1), QStringList {QStringLiteral("Skórka")});
    EXPECT_TRUE(uwagi.startsWith(QStringLiteral("Uwagi do skórki: "))) << uwagi.toStdString();
    // Three remarks joined by "; " have two separators between them.
    EXPECT_EQ(uwagi.count(QStringLiteral("; ")), 2) << uwagi.toStdString();
    EXPECT_FALSE(uwagi.contains(u'\n'));
    EXPECT_FALSE(miniatura) << "a miniature that is no picture falls back to the painted sample";
    EXPECT_EQ(wybrana, QStringLiteral("Z uwagami  (z pliku)"));
    EXPECT_EQ(s.Nazwa, QStringLiteral("Z uwagami"));
    EXPECT_EQ(QDir::cleanPath(s.Plik), QDir::cleanPath(Obcy("uwagi.kskin")));
}

TEST_F(KroSkinGalleryFormTest, ZapisWzorcowej)
{
    TSkorka s = SkorkaDomyslna(rsWachlarz);
    QString folder, nazwa, uwagi;
    QStringList teksty;
    QStringList przed, po;
    const QString plik = program_.Sciezka("skins/wzorcowa_wachlarz.kskin");
    // The click on BtnWzorcowa comes back only after the file dialog and the message are answered,
    // so the label and the rows read next show the finished save.
    TOknaModalne okna({Okno<TFormGaleriaSkorek>([&](TFormGaleriaSkorek* g) {
                           przed = Wiersze(g->LbSkorki);
                           QTest::mouseClick(g->BtnWzorcowa, Qt::LeftButton);
                           uwagi = g->LblUwagi->text();
                           po = Wiersze(g->LbSkorki);
                           QTest::mouseClick(g->BtnAnuluj, Qt::LeftButton);
                       }),
        WybierzPlik(plik, &folder, &nazwa), Przycisk(QMessageBox::Ok, &teksty)});
    // Cancel applies to the choice of a skin; the template already saved stays on disk and is read
    // back below.
    EXPECT_FALSE(GaleriaSkorek(rsWachlarz, s));
    // folder and nazwa hold what the file dialog proposed before the test chose a path: the skins
    // folder and a name made from the kind.
    EXPECT_EQ(QDir::cleanPath(folder), QDir::cleanPath(program_.Sciezka("skins")));
    EXPECT_EQ(QFileInfo(nazwa).fileName(), QStringLiteral("wzorcowa_wachlarz.kskin"));
    ASSERT_EQ(teksty.size(), 1);
    EXPECT_TRUE(teksty.at(0).startsWith(QStringLiteral("Zapisane: ") + plik + QStringLiteral("\n\nW środku")))
        << teksty.at(0).toStdString();
    EXPECT_EQ(uwagi, QStringLiteral("Skórka wzorcowa zapisana: ") + plik);
    TSkorka w;
    QString u;
    ASSERT_TRUE(WczytajSkorke(plik, w, u));
    EXPECT_EQ(w.Rodzaj, rsWachlarz);
    // The new row is there without a click on BtnOdswiez, so saving reads the folder again by
    // itself.
    EXPECT_EQ(po.size(), przed.size() + 1) << "a template saved into the folder is listed";
}

TEST_F(KroSkinGalleryFormTest, TaSamaNazwaWybieraPozniejsza)
{
    // Two skins alike in kind and name; only the description tells them apart, and the file names
    // put a_zima before b_zima.
    ASSERT_TRUE(ZrobSkorke(program_.Sciezka("skins/a_zima.kskin"), "rodzaj=drzewo\r\nnazwa=Zima\r\nopis=pierwsza\r\n"));
    ASSERT_TRUE(ZrobSkorke(program_.Sciezka("skins/b_zima.kskin"), "rodzaj=drzewo\r\nnazwa=Zima\r\nopis=druga\r\n"));
    TSkorka s = SkorkaDomyslna(rsDrzewo);
    s.Nazwa = QStringLiteral("zima");
    TOknaModalne okna(
        {Okno<TFormGaleriaSkorek>([&](TFormGaleriaSkorek* g) { QTest::mouseClick(g->BtnZatwierdz, Qt::LeftButton); })});
    ASSERT_TRUE(GaleriaSkorek(rsDrzewo, s));
    // When several rows match the name, the last one wins.
    EXPECT_EQ(s.Opis, QStringLiteral("druga"));
}

TEST_F(KroSkinGalleryFormTest, WzorcowaNieZapisana)
{
    // A plain file is used as the template's folder, so the save has to fail.
    Zapisz(Obcy("plik"));
    const QString plik = Obcy("plik") + QStringLiteral("/wzorcowa.kskin");
    TSkorka s = SkorkaDomyslna(rsDiagram);
    QStringList teksty;
    QString uwagi;
    TOknaModalne okna({Okno<TFormGaleriaSkorek>([&](TFormGaleriaSkorek* g) {
                           QTest::mouseClick(g->BtnWzorcowa, Qt::LeftButton);
                           uwagi = g->LblUwagi->text();
                           QTest::mouseClick(g->BtnAnuluj, Qt::LeftButton);
                       }),
        WybierzPlik(plik), Przycisk(QMessageBox::Ok, &teksty)});
    EXPECT_FALSE(GaleriaSkorek(rsDiagram, s));
    // The failure is the only message, with no "Zapisane" besides it, and it names the path that
    // was refused.
    EXPECT_EQ(teksty, QStringList {QStringLiteral("Nie udało się zapisać pliku:\n") + plik});
    // The third window, after the gallery and the file dialog; value gives an empty title if it
    // never opened.
    EXPECT_EQ(okna.Tytuly.value(2), QStringLiteral("Skórka wzorcowa"));
    // The label tells of a saved template only when there is one.
    EXPECT_TRUE(uwagi.isEmpty());
}

TEST_F(KroSkinGalleryFormTest, DISABLED_PokazGalerie)
{
    // Builds the form without GaleriaSkorek, so the kind, the title, the folder's text and the
    // list have to be set by hand.
    TFormGaleriaSkorek okno;
    okno.Rodzaj = rsDrzewo;
    okno.setWindowTitle(QStringLiteral("Galeria skórek - drzewo"));
    okno.LblKatalog->setText(QStringLiteral("Skórki użytkownika: ") + KatalogSkorek());
    okno.Wypelnij(QStringLiteral("Jesień"));
    okno.show();
    // The window is not modal, so the wait keeps it painted and usable for six seconds before it
    // goes out of scope.
    QTest::qWait(6000);
}

} // namespace
