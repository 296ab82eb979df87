#include "sources/KroMedia.h"
#include "app/KroProgram.h"
#include "sources/KroHash.h"
#include "tests/RodzinaTestowa.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

QString Zapisz(const QString& sciezka, const QByteArray& dane)
{
    QDir().mkpath(QFileInfo(sciezka).absolutePath());
    QFile f(sciezka);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly)) << sciezka.toStdString();
    f.write(dane);
    return sciezka;
}

// A family with its program folder as the store and an outside folder.
class KroMediaMagazyn : public TRodzinaTestu {
protected:
    QString Magazyn() const { return KatalogProgramu(); }
    QString Obcy(const QString& nazwa) const { return obcy_.path() + QLatin1Char('/') + nazwa; }
    QString WMagazynie(const QString& wzgledna) const { return Magazyn() + wzgledna; }
    qint64 Dodaj(const QString& plik, const QString& podkatalog, bool* juz = nullptr)
    {
        bool j = false;
        const qint64 id = DodajPlik(db_, Magazyn(), plik, podkatalog, j);
        if (juz)
            *juz = j;
        return id;
    }
    QString Kolumna(qint64 id, const QString& kolumna)
    {
        return Tekst(
            QStringLiteral("SELECT COALESCE(%1, '<NULL>') FROM media WHERE id = ?").arg(kolumna), {ParamLiczba(id)});
    }
    QStringList PlikiMediow() const
    {
        QStringList l;
        ZbierzPliki(WMagazynie("media"), true, l);
        l.sort();
        for (QString& s : l)
            s = s.mid(Magazyn().size());
        return l;
    }

    QTemporaryDir obcy_;
};

} // namespace

TEST(KroMediaRodzaje, RozszerzeniaRodzajeIMime)
{
    struct {
        const char* nazwa;
        QString sciezka, rozszerzenie, rodzaj, mime;
    } const przypadki[] = {
        {"JpgWielkimi", "/a/AKT.JPG", "jpg", "scan", "image/jpeg"},
        {"Tiff", "x.tiff", "tiff", "scan", "image/tiff"},
        {"PngToZdjecie", "foto.png", "png", "photo", "image/png"},
        {"Docx", "c:\\x\\list.DocX", "docx", "document",
            "application/vnd.openxmlformats-officedocument.wordprocessingml.document"},
        {"Mp3", "a.mp3", "mp3", "audio", "audio/mpeg"},
        {"Mkv", "film.mkv", "mkv", "video", "video/x-matroska"},
        {"BezRozszerzenia", "/a.b/notatki", "", "other", ""},
        {"Nieznane", "prog.exe", "exe", "other", ""},
        {"DwieKropki", "arch.tar.gz", "gz", "other", ""},
    };
    for (const auto& p : przypadki) {
        SCOPED_TRACE(p.nazwa);
        EXPECT_EQ(RozszerzeniePliku(p.sciezka), p.rozszerzenie);
        EXPECT_EQ(RodzajPliku(p.rozszerzenie), p.rodzaj);
        EXPECT_EQ(TypMime(p.rozszerzenie), p.mime);
    }
    // With its dot an extension is not recognised.
    EXPECT_EQ(RodzajPliku(".jpg"), QStringLiteral("other"));
    EXPECT_EQ(TypMime(".jpg"), QString());
    EXPECT_EQ(RodzajPliku("JPEG"), QStringLiteral("scan"));
    EXPECT_EQ(RodzajePlikow.size(), 6);
    EXPECT_EQ(EtykietaRodzajuPliku("photo"), QStringLiteral("zdjęcie"));
    EXPECT_EQ(EtykietaRodzajuPliku("Photo"), QStringLiteral("inne"));
    EXPECT_TRUE(ObslugiwaneRozszerzenie("mov"));
    EXPECT_FALSE(ObslugiwaneRozszerzenie(""));
    EXPECT_FALSE(ObslugiwaneRozszerzenie("exe"));
    EXPECT_FALSE(ObslugiwaneRozszerzenie("jpg.png"));
}

TEST(KroMediaNazwy, BezpiecznaNazwa)
{
    struct {
        const char* nazwa;
        QString wejscie, wynik;
    } const przypadki[] = {
        {"ZnakiZakazane", "wesele: 1920?.jpg", "wesele_ 1920_.jpg"},
        {"KropkiIOdstepyNaKoncu", "akt.jpg. .", "akt.jpg"},
        {"SameKropki", "...", "bez_nazwy"},
        {"KropkaMiedzyOdstepami", " . ", "bez_nazwy"},
        {"Pusta", "", "bez_nazwy"},
        {"DwieKropkiWyjscia", "..", "bez_nazwy"},
        {"Ukosniki", "a/b\\c|d*e<f>\"g", "a_b_c_d_e_f__g"},
        {"ZnakSterujacy", QStringLiteral("a\tb"), "a_b"},
        {"Polskie", "Zdjęcia ślubne.png", "Zdjęcia ślubne.png"},
    };
    for (const auto& p : przypadki)
        EXPECT_EQ(BezpiecznaNazwaPliku(p.wejscie), p.wynik) << p.nazwa;
}

TEST(KroMediaNazwy, WolnaNazwaIWnetrzeKatalogu)
{
    QTemporaryDir k;
    EXPECT_EQ(WolnaNazwaPliku(k.path(), "akt.jpg"), QStringLiteral("akt.jpg"));
    Zapisz(k.path() + "/akt.jpg", "1");
    EXPECT_EQ(WolnaNazwaPliku(k.path(), "akt.jpg"), QStringLiteral("akt-2.jpg"));
    Zapisz(k.path() + "/akt-2.jpg", "2");
    EXPECT_EQ(WolnaNazwaPliku(k.path(), "akt.jpg"), QStringLiteral("akt-3.jpg"));
    Zapisz(k.path() + "/notatki", "3");
    EXPECT_EQ(WolnaNazwaPliku(k.path(), "notatki"), QStringLiteral("notatki-2"));

    EXPECT_TRUE(WKatalogu("/prog/", "/prog/media/a.jpg"));
    EXPECT_TRUE(WKatalogu("/prog", "/prog/a.jpg"));
    EXPECT_FALSE(WKatalogu("/prog", "/prog"));
    EXPECT_FALSE(WKatalogu("/prog", "/prog/"));
    EXPECT_FALSE(WKatalogu("/prog", "/program/a.jpg"));
    EXPECT_FALSE(WKatalogu("/prog", "/prog/../etc/passwd"));
    // Letter case tells folders apart on this file system.
    EXPECT_FALSE(WKatalogu("/prog", "/Prog/a.jpg"));
    EXPECT_EQ(SciezkaWzgledna("/prog/", "/prog/media/Akt.JPG"), QStringLiteral("media/Akt.JPG"));
}

TEST(KroMediaNazwy, SciezkaNaDyskuTylkoWewnatrzMagazynu)
{
    struct {
        const char* nazwa;
        QString zapisana, naDysku;
    } const przypadki[] = {
        {"Ukosniki", "media\\skany\\akt.jpg", "/prog/media/skany/akt.jpg"},
        {"UkosnikiZwykle", "media/foto/a.png", "/prog/media/foto/a.png"},
        {"Pusta", "", ""},
        {"Odstepy", "  ", ""},
        {"WyjscieWGore", "media\\..\\..\\etc\\passwd", ""},
        {"Bezwzgledna", "/etc/passwd", ""},
        {"BezwzglednaZUkosnikiem", "\\\\serwer\\udzial\\a.jpg", ""},
        {"LiteraDysku", "C:\\Zdjecia\\a.jpg", ""},
        {"LiteraDyskuWzgledna", "C:a.jpg", ""},
    };
    for (const auto& p : przypadki)
        EXPECT_EQ(SciezkaNaDysku("/prog/", p.zapisana), p.naDysku) << p.nazwa;
    TMediaInfo m;
    m.SciezkaMagazynu = QStringLiteral("media\\a.jpg");
    EXPECT_EQ(SciezkaPliku("/prog", m), QStringLiteral("/prog/media/a.jpg"));
    EXPECT_EQ(SciezkaMagazynuZWzglednej("media/skany/a.jpg"), QStringLiteral("media\\skany\\a.jpg"));
}

TEST_F(KroMediaMagazyn, TenSamPlikDwaRazyToJedenWiersz)
{
    const QString plik = Zapisz(Obcy("akt.JPG"), "tresc aktu");
    bool juz = true;
    const qint64 id = Dodaj(plik, "skany", &juz);
    EXPECT_FALSE(juz);
    EXPECT_EQ(Kolumna(id, "rel_path"), QStringLiteral("media\\skany\\akt.JPG"));
    EXPECT_EQ(Kolumna(id, "ext"), QStringLiteral("jpg"));
    EXPECT_EQ(Kolumna(id, "mime"), QStringLiteral("image/jpeg"));
    EXPECT_EQ(Kolumna(id, "media_kind"), QStringLiteral("scan"));
    EXPECT_EQ(Kolumna(id, "display_name"), QStringLiteral("akt.JPG"));
    EXPECT_EQ(Kolumna(id, "src_path"), plik);
    EXPECT_EQ(Kolumna(id, "bytes"), QStringLiteral("10"));
    EXPECT_EQ(Kolumna(id, "sha256"), Sha256Tekstu("tresc aktu"));
    EXPECT_TRUE(Kolumna(id, "uuid").startsWith("med-"));

    EXPECT_EQ(Dodaj(plik, "inny", &juz), id);
    EXPECT_TRUE(juz);
    // The same bytes under another name are the stored row too.
    EXPECT_EQ(Dodaj(Zapisz(Obcy("kopia.png"), "tresc aktu"), "", &juz), id);
    EXPECT_TRUE(juz);
    EXPECT_EQ(Kolumna(id, "display_name"), QStringLiteral("akt.JPG"));
    EXPECT_EQ(PlikiMediow(), QStringList {"media/skany/akt.JPG"});
    EXPECT_EQ(Licz("SELECT COUNT(*) FROM media"), 1);
}

TEST_F(KroMediaMagazyn, ZajetaNazwaDostajeNumer)
{
    Zapisz(WMagazynie("media/skany/akt.jpg"), "inny plik, bez wiersza");
    const QString plik = Zapisz(Obcy("akt.jpg"), "akt");
    const qint64 id = Dodaj(plik, "skany");
    EXPECT_EQ(Kolumna(id, "rel_path"), QStringLiteral("media\\skany\\akt-2.jpg"));
    EXPECT_EQ(Kolumna(id, "display_name"), QStringLiteral("akt.jpg"));
    EXPECT_EQ(Kolumna(id, "src_path"), plik);
    // No sub-folder: straight into media/; an unsafe name is made safe.
    const qint64 bez = Dodaj(Zapisz(Obcy("wesele: 1920?"), "wesele"), "  ");
    EXPECT_EQ(Kolumna(bez, "rel_path"), QStringLiteral("media\\wesele_ 1920_"));
    EXPECT_EQ(Kolumna(bez, "ext"), QString());
    EXPECT_EQ(Kolumna(bez, "mime"), QStringLiteral("<NULL>"));
    EXPECT_EQ(Kolumna(bez, "media_kind"), QStringLiteral("other"));
    // Several levels of sub-folder, in either separator.
    EXPECT_EQ(Kolumna(Dodaj(Zapisz(Obcy("c.txt"), "c"), "foto\\Kowalski/1920"), "rel_path"),
        QStringLiteral("media\\foto\\Kowalski\\1920\\c.txt"));
}

TEST_F(KroMediaMagazyn, PlikWKataloguProgramuZostajeNaMiejscu)
{
    const QString plik = Zapisz(WMagazynie("archiwum/Skan 1.tif"), "skan");
    const qint64 id = Dodaj(plik, "skany");
    EXPECT_EQ(Kolumna(id, "rel_path"), QStringLiteral("archiwum\\Skan 1.tif"));
    EXPECT_TRUE(PlikiMediow().isEmpty());
    TMediaInfo m;
    m.SciezkaMagazynu = Kolumna(id, "rel_path");
    EXPECT_EQ(QFileInfo(SciezkaPliku(Magazyn(), m)).canonicalFilePath(), QFileInfo(plik).canonicalFilePath());
}

TEST_F(KroMediaMagazyn, PodkatalogPozaMagazynemOdrzucony)
{
    const QString plik = Zapisz(Obcy("a.jpg"), "a");
    for (const QString& zly : {QStringLiteral("../../poza"), QStringLiteral("skany\\..\\..\\poza"),
             QStringLiteral("/tmp/poza"), QStringLiteral("C:\\poza"), QStringLiteral("\\poza")}) {
        SCOPED_TRACE(zly.toStdString());
        EXPECT_THROW(Dodaj(plik, zly), EKro);
    }
    EXPECT_EQ(Licz("SELECT COUNT(*) FROM media"), 0);
    EXPECT_FALSE(QFileInfo::exists(WMagazynie("../poza")));
    EXPECT_FALSE(QFileInfo::exists("/tmp/poza/a.jpg"));
}

TEST_F(KroMediaMagazyn, NieudanyZapisWierszaUsuwaKopie)
{
    Skrypt("CREATE TRIGGER test_odmowa BEFORE INSERT ON media BEGIN SELECT RAISE(ABORT, 'odmowa'); END");
    EXPECT_THROW(Dodaj(Zapisz(Obcy("a.jpg"), "a"), "skany"), EKro);
    EXPECT_TRUE(PlikiMediow().isEmpty());
}

TEST_F(KroMediaMagazyn, BrakPlikuIPlikRodziny)
{
    try {
        Dodaj(Obcy("nie-ma.jpg"), "");
        FAIL();
    } catch (const EKro& e) {
        EXPECT_EQ(e.Komunikat(), "Nie znaleziono pliku: " + Obcy("nie-ma.jpg"));
    }
    // The open family's own file is never read through an outside open.
    EXPECT_THROW(Dodaj(Plik(), ""), EKro);
    EXPECT_EQ(Licz("SELECT COUNT(*) FROM media"), 0);
}

TEST_F(KroMediaMagazyn, DodanieKataloguLiczyIOdtwarzaPodkatalogi)
{
    const QString korzen = Obcy("Parafia");
    Zapisz(korzen + "/1890/akt 1.jpg", "akt 1");
    Zapisz(korzen + "/opis.txt", "opis");
    Zapisz(korzen + "/b.jpg", "juz jest");
    Zapisz(korzen + "/c.JPG", "c");
    Zapisz(korzen + "/prog.exe", "exe");
    Dodaj(Zapisz(Obcy("wczesniej.jpg"), "juz jest"), "");

    QStringList log;
    const TWynikKatalogu plaski = DodajKatalog(db_, Magazyn(), korzen, false, &log);
    EXPECT_EQ(plaski.Dodane, 2); // c.JPG, opis.txt
    EXPECT_EQ(plaski.JuzByly, 1);
    EXPECT_EQ(plaski.Pominiete, 1);
    EXPECT_EQ(plaski.Bledy, 0);
    EXPECT_EQ(log, QStringList {"  już w magazynie: b.jpg"});

    const TWynikKatalogu wglab = DodajKatalog(db_, Magazyn(), korzen + "/", true, nullptr);
    EXPECT_EQ(wglab.Dodane, 1);
    EXPECT_EQ(wglab.JuzByly, 3);
    EXPECT_EQ(wglab.Pominiete, 1);
    EXPECT_EQ(PlikiMediow(),
        (QStringList {
            "media/Parafia/1890/akt 1.jpg", "media/Parafia/c.JPG", "media/Parafia/opis.txt", "media/wczesniej.jpg"}));
    EXPECT_THROW(DodajKatalog(db_, Magazyn(), Obcy("nie-ma"), true, nullptr), EKro);
}

TEST_F(KroMediaMagazyn, BladJednegoPlikuNieZatrzymujeKatalogu)
{
    const QString korzen = Obcy("Skany");
    Zapisz(korzen + "/a.jpg", "a");
    // A file that cannot be read: a link to the open family's own file.
    ASSERT_TRUE(QFile::link(Plik(), korzen + "/b.jpg"));
    Zapisz(korzen + "/c.jpg", "c");
    QStringList log;
    const TWynikKatalogu w = DodajKatalog(db_, Magazyn(), korzen, false, &log);
    EXPECT_EQ(w.Dodane, 2);
    EXPECT_EQ(w.Bledy, 1);
    ASSERT_EQ(log.size(), 1);
    EXPECT_TRUE(log.at(0).startsWith("  BŁĄD b.jpg: ")) << log.at(0).toStdString();
}

TEST_F(KroMediaMagazyn, KatalogWMagazynieRejestrowanyNaMiejscu)
{
    Zapisz(WMagazynie("skany/Parafia/1890/akt.jpg"), "akt");
    Zapisz(WMagazynie("skany/Parafia/.ukryty.png"), "ukryty");
    const TWynikKatalogu w = DodajKatalog(db_, Magazyn(), WMagazynie("skany/Parafia"), true, nullptr);
    EXPECT_EQ(w.Dodane, 2);
    EXPECT_EQ(Tekst("SELECT group_concat(rel_path, '|') FROM (SELECT rel_path FROM media ORDER BY rel_path)"),
        QStringLiteral("skany\\Parafia\\.ukryty.png|skany\\Parafia\\1890\\akt.jpg"));
    EXPECT_TRUE(PlikiMediow().isEmpty());
}
