/*
 * Tests the media store of a family: how files are typed, named, copied or registered in place,
 * linked to people, events and sources, and finally moved to the trash. The plain tests at the
 * start call pure functions on paths and names, with no database. The fixture tests add files from
 * a temporary outside folder and then check both sides of the result, the row in `media` and the
 * files on disk, because the two must agree even after a refusal or a failed insert. A second
 * fixture builds on the first with people, a union, a source and citations, so that a file can be
 * reached by several routes at once.
 */
#include "sources/KroMedia.h"
#include "app/KroProgram.h"
#include "core/KroIdRodziny.h"
#include "sources/KroHash.h"
#include "tests/RodzinaTestowa.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Returns the path it was given, so a call can stand directly as the argument of an add. The QFile
// closes when the function returns, so the bytes are on disk before the caller uses the path.
// Parent folders are made first, since opening for writing does not create them.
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
    // Adds a file through the fixture's own store. `juz` is optional and is written only after
    // DodajPlik returns, so when the add throws, the caller's flag keeps its old value.
    qint64 Dodaj(const QString& plik, const QString& podkatalog, bool* juz = nullptr)
    {
        bool j = false;
        const qint64 id = DodajPlik(db_, Magazyn(), plik, podkatalog, j);
        if (juz)
            *juz = j;
        return id;
    }
    // The column name is spliced into the SQL because a name cannot be bound as a parameter; pass
    // only literals from the tests. COALESCE turns a NULL into the text '<NULL>', so a test can
    // tell it from an empty string.
    QString Kolumna(qint64 id, const QString& kolumna)
    {
        return Tekst(
            QStringLiteral("SELECT COALESCE(%1, '<NULL>') FROM media WHERE id = ?").arg(kolumna), {ParamLiczba(id)});
    }
    // Lists the files under media/ at any depth, as paths relative to the store. Sorting makes the
    // result independent of directory order. Cutting by the length of Magazyn() relies on that
    // path ending in a separator, as WMagazynie does too; then a hit reads "media/skany/akt.JPG".
    QStringList PlikiMediow() const
    {
        QStringList l;
        ZbierzPliki(WMagazynie("media"), true, l);
        l.sort();
        for (QString& s : l)
            s = s.mid(Magazyn().size());
        return l;
    }

    // Lives as long as the fixture object, so each test starts with an empty outside folder that
    // is deleted afterwards.
    QTemporaryDir obcy_;
};

} // namespace

TEST(KroMediaRodzaje, RozszerzeniaRodzajeIMime)
{
    // The extension comes back in lower case and without its dot, taken after the last dot of the
    // file name: "arch.tar.gz" gives "gz", while the dot in the folder of "/a.b/notatki" does not
    // count. An unknown extension still gets a kind, "other", but its MIME type is empty.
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
        // The kind and the MIME type are asked for with the expected extension, not the computed
        // one, so an error in splitting the path does not spread to these two checks.
        EXPECT_EQ(RodzajPliku(p.rozszerzenie), p.rodzaj);
        EXPECT_EQ(TypMime(p.rozszerzenie), p.mime);
    }
    // With its dot an extension is not recognised.
    EXPECT_EQ(RodzajPliku(".jpg"), QStringLiteral("other"));
    EXPECT_EQ(TypMime(".jpg"), QString());
    // Letter case is ignored when an extension is looked up, but the label lookup below is exact:
    // "Photo" is not the key "photo" and falls back to the label for other files.
    EXPECT_EQ(RodzajPliku("JPEG"), QStringLiteral("scan"));
    EXPECT_EQ(RodzajePlikow.size(), 6);
    EXPECT_EQ(EtykietaRodzajuPliku("photo"), QStringLiteral("zdjęcie"));
    EXPECT_EQ(EtykietaRodzajuPliku("Photo"), QStringLiteral("inne"));
    EXPECT_TRUE(ObslugiwaneRozszerzenie("mov"));
    EXPECT_FALSE(ObslugiwaneRozszerzenie(""));
    EXPECT_FALSE(ObslugiwaneRozszerzenie("exe"));
    // The argument is compared whole as an extension and is not split again, so a supported ending
    // does not help.
    EXPECT_FALSE(ObslugiwaneRozszerzenie("jpg.png"));
}

TEST(KroMediaNazwy, BezpiecznaNazwa)
{
    // Each forbidden character becomes its own underscore, which is why the adjacent > and " in
    // one case give two. Dots and spaces at the end are stripped as one run, so "akt.jpg. ."
    // becomes "akt.jpg". When nothing is left, the fixed name "bez_nazwy" stands in, so the result
    // can be used as a file name.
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
    // Numbering starts at 2, goes before the extension and climbs to the first name not on disk:
    // with akt.jpg and akt-2.jpg present the answer is akt-3.jpg. A name without an extension gets
    // the number at its end.
    EXPECT_EQ(WolnaNazwaPliku(k.path(), "akt.jpg"), QStringLiteral("akt-2.jpg"));
    Zapisz(k.path() + "/akt-2.jpg", "2");
    EXPECT_EQ(WolnaNazwaPliku(k.path(), "akt.jpg"), QStringLiteral("akt-3.jpg"));
    Zapisz(k.path() + "/notatki", "3");
    EXPECT_EQ(WolnaNazwaPliku(k.path(), "notatki"), QStringLiteral("notatki-2"));

    // The folder may be given with or without its final slash.
    EXPECT_TRUE(WKatalogu("/prog/", "/prog/media/a.jpg"));
    EXPECT_TRUE(WKatalogu("/prog", "/prog/a.jpg"));
    // A folder does not lie inside itself, with or without the final slash.
    EXPECT_FALSE(WKatalogu("/prog", "/prog"));
    EXPECT_FALSE(WKatalogu("/prog", "/prog/"));
    // A shared text prefix is not enough; the match must end at a folder boundary, otherwise
    // /program would pass as part of /prog.
    EXPECT_FALSE(WKatalogu("/prog", "/program/a.jpg"));
    // The ".." is resolved before comparing, so this path counts as /etc/passwd although its text
    // begins with /prog/.
    EXPECT_FALSE(WKatalogu("/prog", "/prog/../etc/passwd"));
    // Letter case tells folders apart on this file system.
    EXPECT_FALSE(WKatalogu("/prog", "/Prog/a.jpg"));
    EXPECT_EQ(SciezkaWzgledna("/prog/", "/prog/media/Akt.JPG"), QStringLiteral("media/Akt.JPG"));
}

TEST(KroMediaNazwy, SciezkaNaDyskuTylkoWewnatrzMagazynu)
{
    // Stored paths use backslashes and are turned into slashes here. An empty result means the
    // path names no place in the store: "media\..\..\etc\passwd" climbs from media to /prog and
    // then to the root. A drive letter is refused even without a slash after it, as in "C:a.jpg".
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
    // The opposite direction, from a relative path to the form kept in rel_path.
    EXPECT_EQ(SciezkaMagazynuZWzglednej("media/skany/a.jpg"), QStringLiteral("media\\skany\\a.jpg"));
}

TEST_F(KroMediaMagazyn, TenSamPlikDwaRazyToJedenWiersz)
{
    const QString plik = Zapisz(Obcy("akt.JPG"), "tresc aktu");
    // Starts as true so that the check for false proves the call really wrote the flag.
    bool juz = true;
    const qint64 id = Dodaj(plik, "skany", &juz);
    EXPECT_FALSE(juz);
    EXPECT_EQ(Kolumna(id, "rel_path"), QStringLiteral("media\\skany\\akt.JPG"));
    EXPECT_EQ(Kolumna(id, "ext"), QStringLiteral("jpg"));
    EXPECT_EQ(Kolumna(id, "mime"), QStringLiteral("image/jpeg"));
    EXPECT_EQ(Kolumna(id, "media_kind"), QStringLiteral("scan"));
    EXPECT_EQ(Kolumna(id, "display_name"), QStringLiteral("akt.JPG"));
    EXPECT_EQ(Kolumna(id, "src_path"), plik);
    // "tresc aktu" is ten bytes long.
    EXPECT_EQ(Kolumna(id, "bytes"), QStringLiteral("10"));
    EXPECT_EQ(Kolumna(id, "sha256"), Sha256Tekstu("tresc aktu"));
    EXPECT_TRUE(Kolumna(id, "uuid").startsWith("med-"));

    // The file is recognised by its content, so the new sub-folder "inny" has no effect: the old
    // id comes back and nothing is copied there.
    EXPECT_EQ(Dodaj(plik, "inny", &juz), id);
    EXPECT_TRUE(juz);
    // The same bytes under another name are the stored row too.
    EXPECT_EQ(Dodaj(Zapisz(Obcy("kopia.png"), "tresc aktu"), "", &juz), id);
    EXPECT_TRUE(juz);
    // The first name stays; adding the same bytes as kopia.png does not rename the row.
    EXPECT_EQ(Kolumna(id, "display_name"), QStringLiteral("akt.JPG"));
    EXPECT_EQ(PlikiMediow(), QStringList {"media/skany/akt.JPG"});
    EXPECT_EQ(Licz("SELECT COUNT(*) FROM media"), 1);
}

TEST_F(KroMediaMagazyn, ZajetaNazwaDostajeNumer)
{
    // This file takes the name on disk but has no row and different content. The free name must
    // therefore be found by looking at the folder, not at the table.
    Zapisz(WMagazynie("media/skany/akt.jpg"), "inny plik, bez wiersza");
    const QString plik = Zapisz(Obcy("akt.jpg"), "akt");
    const qint64 id = Dodaj(plik, "skany");
    EXPECT_EQ(Kolumna(id, "rel_path"), QStringLiteral("media\\skany\\akt-2.jpg"));
    // Only the stored path gets the number; the display name and source path still describe the
    // file as the user had it.
    EXPECT_EQ(Kolumna(id, "display_name"), QStringLiteral("akt.jpg"));
    EXPECT_EQ(Kolumna(id, "src_path"), plik);
    // No sub-folder: straight into media/; an unsafe name is made safe.
    const qint64 bez = Dodaj(Zapisz(Obcy("wesele: 1920?"), "wesele"), "  ");
    EXPECT_EQ(Kolumna(bez, "rel_path"), QStringLiteral("media\\wesele_ 1920_"));
    // A missing extension is stored as an empty string, while the missing MIME type is stored as
    // NULL.
    EXPECT_EQ(Kolumna(bez, "ext"), QString());
    EXPECT_EQ(Kolumna(bez, "mime"), QStringLiteral("<NULL>"));
    EXPECT_EQ(Kolumna(bez, "media_kind"), QStringLiteral("other"));
    // Several levels of sub-folder, in either separator.
    EXPECT_EQ(Kolumna(Dodaj(Zapisz(Obcy("c.txt"), "c"), "foto\\Kowalski/1920"), "rel_path"),
        QStringLiteral("media\\foto\\Kowalski\\1920\\c.txt"));
}

// A file already in the store but outside media/ is registered where it lies. The sub-folder
// argument is then ignored and no copy is made.
TEST_F(KroMediaMagazyn, PlikWKataloguProgramuZostajeNaMiejscu)
{
    const QString plik = Zapisz(WMagazynie("archiwum/Skan 1.tif"), "skan");
    const qint64 id = Dodaj(plik, "skany");
    EXPECT_EQ(Kolumna(id, "rel_path"), QStringLiteral("archiwum\\Skan 1.tif"));
    EXPECT_TRUE(PlikiMediow().isEmpty());
    TMediaInfo m;
    m.SciezkaMagazynu = Kolumna(id, "rel_path");
    // Canonical paths are compared so that symbolic links in the temporary path do not matter.
    // They are empty for a file that does not exist, so equality with the path of an existing file
    // also proves that the stored path leads to it.
    EXPECT_EQ(QFileInfo(SciezkaPliku(Magazyn(), m)).canonicalFilePath(), QFileInfo(plik).canonicalFilePath());
}

TEST_F(KroMediaMagazyn, PodkatalogPozaMagazynemOdrzucony)
{
    const QString plik = Zapisz(Obcy("a.jpg"), "a");
    // The forms cover climbing with either separator, an absolute path, a drive letter and a
    // leading backslash. An error is expected instead of a fallback to some other folder.
    for (const QString& zly : {QStringLiteral("../../poza"), QStringLiteral("skany\\..\\..\\poza"),
             QStringLiteral("/tmp/poza"), QStringLiteral("C:\\poza"), QStringLiteral("\\poza")}) {
        SCOPED_TRACE(zly.toStdString());
        EXPECT_THROW(Dodaj(plik, zly), EKro);
    }
    EXPECT_EQ(Licz("SELECT COUNT(*) FROM media"), 0);
    // Taken from media/, "../../poza" lands beside the store, which is the same place as "../poza"
    // taken from the store itself.
    EXPECT_FALSE(QFileInfo::exists(WMagazynie("../poza")));
    EXPECT_FALSE(QFileInfo::exists("/tmp/poza/a.jpg"));
}

TEST_F(KroMediaMagazyn, NicNieWchodziDoKoszaAniPrzezDowiazanie)
{
    const QString plik = Zapisz(Obcy("a.jpg"), "a");
    // The last form shows that the sub-folder is normalised before it is compared with the trash:
    // "./kosz\x" is the same as "kosz/x".
    for (const QString& kosz : {QStringLiteral("kosz"), QStringLiteral("kosz/Test/3"), QStringLiteral("./kosz\\x")}) {
        SCOPED_TRACE(kosz.toStdString());
        EXPECT_THROW(Dodaj(plik, kosz), EKro);
    }
    // A file lying in the trash is copied out, not registered where it lies.
    const QString wKoszu = Zapisz(WMagazynie("media/kosz/Test/7/b.jpg"), "b");
    const qint64 id = Dodaj(wKoszu, "skany");
    EXPECT_EQ(Kolumna(id, "rel_path"), QStringLiteral("media\\skany\\b.jpg"));
    // A symbolic link inside media/ that leads out of the store.
    QDir().mkpath(WMagazynie("media"));
    // By its text "wyjscie/skany" stays under media/, so the refusal has to follow the link to
    // where it really leads.
    ASSERT_TRUE(QFile::link(obcy_.path(), WMagazynie("media/wyjscie")));
    EXPECT_THROW(Dodaj(plik, "wyjscie/skany"), EKro);
    // The check must come before the folders are created, or the refused add would leave an empty
    // "skany" outside.
    EXPECT_FALSE(QFileInfo::exists(Obcy("skany"))) << "no folder is made outside the store";
    // The one row is b.jpg, copied out of the trash; the refused adds left none.
    EXPECT_EQ(Licz("SELECT COUNT(*) FROM media"), 1);
}

TEST_F(KroMediaMagazyn, NieudanyZapisWierszaUsuwaKopie)
{
    // Makes each insert into `media` fail, so the add breaks at the row rather than at the file. A
    // copy left under media/ would then be a file no row knows about.
    Skrypt("CREATE TRIGGER test_odmowa BEFORE INSERT ON media BEGIN SELECT RAISE(ABORT, 'odmowa'); END");
    EXPECT_THROW(Dodaj(Zapisz(Obcy("a.jpg"), "a"), "skany"), EKro);
    EXPECT_TRUE(PlikiMediow().isEmpty());
}

TEST_F(KroMediaMagazyn, BrakPlikuIPlikRodziny)
{
    try {
        Dodaj(Obcy("nie-ma.jpg"), "");
        // Without this, an add that did not throw would pass the test silently, since the message
        // is checked only in the handler.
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
    // Same bytes as Parafia/b.jpg, so that file must be counted as already stored although its
    // name is different.
    Dodaj(Zapisz(Obcy("wczesniej.jpg"), "juz jest"), "");

    QStringList log;
    // Without recursion only the four files at the top are visited: c.JPG and opis.txt are added,
    // b.jpg is already stored and prog.exe is skipped as an unsupported type. The log names the
    // known file but not the skipped one.
    const TWynikKatalogu plaski = DodajKatalog(db_, Magazyn(), korzen, false, &log);
    EXPECT_EQ(plaski.Dodane, 2); // c.JPG, opis.txt
    EXPECT_EQ(plaski.JuzByly, 1);
    EXPECT_EQ(plaski.Pominiete, 1);
    EXPECT_EQ(plaski.Bledy, 0);
    EXPECT_EQ(log, QStringList {"  już w magazynie: b.jpg"});

    // The deeper run adds only 1890/akt 1.jpg; the three known files are b.jpg and the two from
    // the first run. The final slash must not lose the folder name, and the log may be null.
    const TWynikKatalogu wglab = DodajKatalog(db_, Magazyn(), korzen + "/", true, nullptr);
    EXPECT_EQ(wglab.Dodane, 1);
    EXPECT_EQ(wglab.JuzByly, 3);
    EXPECT_EQ(wglab.Pominiete, 1);
    // Copies go under media/ plus the name of the added folder, with its sub-folders kept. There
    // is no Parafia/b.jpg, because its content was already stored as wczesniej.jpg.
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
    // One failing file is counted and logged, and both a.jpg and c.jpg are still added. A missing
    // root folder, by contrast, throws.
    EXPECT_EQ(w.Dodane, 2);
    EXPECT_EQ(w.Bledy, 1);
    ASSERT_EQ(log.size(), 1);
    EXPECT_TRUE(log.at(0).startsWith("  BŁĄD b.jpg: ")) << log.at(0).toStdString();
}

// The in-place rule holds for whole folders too: both rows keep their path under skany/ and
// nothing appears in media/. Hidden files are gathered as well; ".ukryty" comes first because a
// dot sorts before the digit 1.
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

namespace {

// Files and links around one person: Jan with a birth event, a union with
// Anna and its marriage event, citations on the birth and on the union.
class KroMediaPowiazania : public KroMediaMagazyn {
protected:
    // Rows are inserted parents first, since later ones need the earlier ids. Piotr has no tie to
    // the others and serves as the counterexample. Only the birth's citation names the source; the
    // union's citation has none.
    void SetUp() override
    {
        jan_ = Osoba("Jan", "Kowal", "M");
        anna_ = Osoba("Anna", "Nowak", "F");
        piotr_ = Osoba("Piotr", "Obcy", "M");
        urodzenie_ = Zdarzenie(jan_, "birth", 1890);
        zwiazek_ = Wstaw("INSERT INTO union_rec(uuid, union_kind) VALUES ('u1', 'marriage')");
        Wstaw("INSERT INTO union_partner(union_id, person_id, role, seq) VALUES (?, ?, 'husband', 1)",
            {ParamLiczba(zwiazek_), ParamLiczba(jan_)});
        Wstaw("INSERT INTO union_partner(union_id, person_id, role, seq) VALUES (?, ?, 'wife', 1)",
            {ParamLiczba(zwiazek_), ParamLiczba(anna_)});
        slub_ = Wstaw("INSERT INTO event(uuid, event_type, union_id, date_y) VALUES ('e-slub', 'marriage', ?, 1915)",
            {ParamLiczba(zwiazek_)});
        zrodlo_ = Wstaw("INSERT INTO source(uuid, title) VALUES ('src-1', 'Księga chrztów')");
        cytUrodzenia_ = Wstaw("INSERT INTO citation(uuid, source_id, target_type, target_id) VALUES ('c1', ?, "
                              "'event', ?)",
            {ParamLiczba(zrodlo_), ParamLiczba(urodzenie_)});
        cytZwiazku_ = Wstaw(
            "INSERT INTO citation(uuid, target_type, target_id) VALUES ('c2', 'union', ?)", {ParamLiczba(zwiazek_)});
    }
    // The content defaults to the file name because identical bytes would return an existing row:
    // two names with the same content would share one id, and tests that expect separate files
    // would break.
    qint64 NowyPlik(const QString& nazwa, const QByteArray& tresc = QByteArray())
    {
        return Dodaj(Zapisz(Obcy(nazwa), tresc.isEmpty() ? nazwa.toUtf8() : tresc), "skany");
    }
    // Joins the names in list order, so a single comparison checks membership, order and
    // duplicates. The overload for a person's files also adds the type of the link through which
    // each file was reached.
    QString Nazwy(const TMediaLista& l)
    {
        QStringList n;
        for (const TMediaInfo& m : l)
            n << m.Nazwa;
        return n.join(',');
    }
    QString Nazwy(const TMediaOsobyLista& l)
    {
        QStringList n;
        for (const TMediumOsoby& m : l)
            n << m.Medium.Nazwa + ":" + m.LinkTyp;
        return n.join(',');
    }

    qint64 jan_ = 0, anna_ = 0, piotr_ = 0, urodzenie_ = 0, zwiazek_ = 0, slub_ = 0;
    qint64 zrodlo_ = 0, cytUrodzenia_ = 0, cytZwiazku_ = 0;
};

} // namespace

TEST_F(KroMediaPowiazania, PlikiOsobyKazdyRazPrzezWiazaniePierwszejWagi)
{
    const qint64 foto = NowyPlik("portret.png");
    const qint64 linkOsoby = DodajPowiazanie(db_, foto, "person", jan_, "portrait", "  Jan w mundurze ");
    UstawKadr(db_, linkOsoby, R"({"x":0.1000,"y":0.2000,"w":0.3000,"h":0.4000})");
    // The portrait is now tied to Jan in three ways: directly, through his birth and through the
    // citation on that birth. It must still be listed once, with the id, caption and crop of the
    // direct link.
    DodajPowiazanie(db_, foto, "event", urodzenie_, "scan", "chrzest");
    DodajPowiazanie(db_, foto, "citation", cytUrodzenia_, "scan", "");
    DodajPowiazanie(db_, NowyPlik("slub.jpg"), "event", slub_, "scan", "");
    DodajPowiazanie(db_, NowyPlik("akt.pdf"), "citation", cytZwiazku_, "scan", "");
    // Belongs to Piotr, so it must not show up in Jan's list.
    DodajPowiazanie(db_, NowyPlik("cudzy.jpg"), "person", piotr_, "", "");

    const TMediaOsobyLista wszystkie = MediaOsoby(db_, Magazyn(), jan_, 0);
    EXPECT_EQ(Nazwy(wszystkie), QStringLiteral("portret.png:person,akt.pdf:citation,slub.jpg:event"));
    ASSERT_FALSE(wszystkie.isEmpty());
    EXPECT_EQ(wszystkie[0].LinkId, linkOsoby);
    EXPECT_EQ(wszystkie[0].Podpis, QStringLiteral("Jan w mundurze"));
    EXPECT_EQ(wszystkie[0].Kadr, QStringLiteral(R"({"x":0.1000,"y":0.2000,"w":0.3000,"h":0.4000})"));
    // Counts the file's links in the database, including the two not shown in the list.
    EXPECT_EQ(wszystkie[0].Medium.Powiazan, 3);
    EXPECT_TRUE(wszystkie[0].Medium.PlikIstnieje);
    // The last argument narrows the list: 1 leaves the png, 2 leaves the pdf and the jpg, and an
    // unknown value such as 7 gives as many files as 0.
    EXPECT_EQ(Nazwy(MediaOsoby(db_, Magazyn(), jan_, 1)), QStringLiteral("portret.png:person"));
    EXPECT_EQ(Nazwy(MediaOsoby(db_, Magazyn(), jan_, 2)), QStringLiteral("akt.pdf:citation,slub.jpg:event"));
    EXPECT_EQ(MediaOsoby(db_, Magazyn(), jan_, 7).size(), 3);
    // Anna sees the union's files but not Jan's own.
    EXPECT_EQ(Nazwy(MediaOsoby(db_, Magazyn(), anna_, 0)), QStringLiteral("akt.pdf:citation,slub.jpg:event"));
    EXPECT_TRUE(MediaOsoby(db_, Magazyn(), 0, 0).isEmpty());
}

TEST_F(KroMediaPowiazania, ListaCelZrodloIOdczyt)
{
    const qint64 a = NowyPlik("Kowalscy.png");
    const qint64 b = NowyPlik("akt.jpg");
    const qint64 c = NowyPlik("list.txt");
    TMediaInfo m = CzytajMedium(db_, Magazyn(), c);
    m.Tytul = "List od KOWALA";
    m.Notatka = "  ";
    // Saves the changed fields of a record that was read first. A note made only of spaces is
    // stored as NULL.
    ZapiszMedium(db_, m);
    EXPECT_EQ(Kolumna(c, "note"), QStringLiteral("<NULL>"));

    // The search text is trimmed and ignores letter case: " kowal " finds Kowalscy.png by name and
    // list.txt by its title "List od KOWALA". Paths are matched in their stored form, with
    // backslashes. A leading "!" excludes a kind, and a blank kind means no filter.
    struct {
        const char* nazwa;
        QString szukaj, rodzaj, wynik;
    } const przypadki[] = {
        {"Wszystko", "", "", "Kowalscy.png,akt.jpg,list.txt"},
        {"TekstWNazwieITytule", " kowal ", "", "Kowalscy.png,list.txt"},
        {"TekstWSciezce", "SKANY\\akt", "", "akt.jpg"},
        {"BezZdjec", "", "!photo", "akt.jpg,list.txt"},
        {"Rodzaj", "", " photo ", "Kowalscy.png"},
        {"TekstIRodzaj", "kowal", "document", "list.txt"},
        {"PustyRodzaj", "", "   ", "Kowalscy.png,akt.jpg,list.txt"},
    };
    for (const auto& p : przypadki)
        EXPECT_EQ(Nazwy(ListaMediow(db_, Magazyn(), p.szukaj, p.rodzaj)), p.wynik) << p.nazwa;

    // The two files reach the source differently: a is assigned to it directly, b through a
    // citation of it. MediaZrodla finds both, MediaWlasneZrodla only the direct one.
    UstawZrodloMedium(db_, a, zrodlo_);
    DodajPowiazanie(db_, b, "citation", cytUrodzenia_, "scan", "");
    DodajPowiazanie(db_, b, "event", urodzenie_, "scan", "");
    EXPECT_EQ(Nazwy(MediaZrodla(db_, Magazyn(), zrodlo_, 0)), QStringLiteral("Kowalscy.png,akt.jpg"));
    EXPECT_EQ(Nazwy(MediaZrodla(db_, Magazyn(), zrodlo_, 2)), QStringLiteral("akt.jpg"));
    EXPECT_EQ(Nazwy(MediaWlasneZrodla(db_, Magazyn(), zrodlo_)), QStringLiteral("Kowalscy.png"));
    EXPECT_TRUE(MediaZrodla(db_, Magazyn(), 0, 0).isEmpty());
    EXPECT_EQ(CzytajMedium(db_, Magazyn(), a).ZrodloTytul, QStringLiteral("Księga chrztów"));
    EXPECT_EQ(CzytajMedium(db_, Magazyn(), a).ZrodloId, zrodlo_);
    // Zero clears the assignment.
    UstawZrodloMedium(db_, a, 0);
    EXPECT_EQ(CzytajMedium(db_, Magazyn(), a).ZrodloId, 0);
    // The file is already linked to this event, so despite the new role and caption it is listed
    // once.
    DodajPowiazanie(db_, b, "event", urodzenie_, "inna", "inny");
    EXPECT_EQ(Nazwy(MediaObiektu(db_, Magazyn(), "event", urodzenie_, 0)), QStringLiteral("akt.jpg"));
    EXPECT_TRUE(MediaObiektu(db_, Magazyn(), "event", urodzenie_, 1).isEmpty());

    // Replaces the kind that was derived from the extension when the file was added.
    UstawRodzajMedium(db_, b, "photo");
    EXPECT_EQ(CzytajMedium(db_, Magazyn(), b).RodzajOpis, QStringLiteral("zdjęcie"));
    // A row whose stored path would leave the store names no file.
    Skrypt("UPDATE media SET rel_path = '..\\..\\etc\\passwd' WHERE id = " + QByteArray::number(b));
    EXPECT_FALSE(CzytajMedium(db_, Magazyn(), b).PlikIstnieje);
    EXPECT_TRUE(CzytajMedium(db_, Magazyn(), a).PlikIstnieje);

    // An unknown id does not throw; it gives a default record with Id 0 and the kind "scan".
    // Callers must test the Id, because saving a record without one throws.
    const TMediaInfo pusty = CzytajMedium(db_, Magazyn(), 999);
    EXPECT_EQ(pusty.Id, 0);
    EXPECT_EQ(pusty.Rodzaj, QStringLiteral("scan"));
    EXPECT_EQ(pusty.RodzajOpis, QStringLiteral("skan"));
    TMediaInfo bezId;
    EXPECT_THROW(ZapiszMedium(db_, bezId), EKro);
}

TEST_F(KroMediaPowiazania, PowiazaniaDodawaneRazIPrzepinane)
{
    const qint64 f = NowyPlik("a.png");
    const qint64 l1 = DodajPowiazanie(db_, f, "event", urodzenie_, "scan", " pierwszy ");
    // Adding a link that exists returns its id and changes nothing, so the role and caption stay
    // "scan|pierwszy".
    EXPECT_EQ(DodajPowiazanie(db_, f, "event", urodzenie_, "portrait", "drugi"), l1);
    EXPECT_EQ(Tekst("SELECT role || '|' || caption FROM media_link WHERE id = ?", {ParamLiczba(l1)}),
        QStringLiteral("scan|pierwszy"));
    EXPECT_EQ(ZnajdzPowiazanie(db_, f, "event", urodzenie_), l1);
    EXPECT_EQ(ZnajdzPowiazanie(db_, 0, "event", urodzenie_), 0);
    // The next id in sequence shows that the repeated add above inserted no row.
    EXPECT_EQ(DodajPowiazanie(db_, f, "person", anna_, "", ""), l1 + 1);
    // quote() makes the difference visible: an empty role is stored as an empty string, an empty
    // caption as NULL.
    EXPECT_EQ(Tekst("SELECT quote(role) || quote(caption) FROM media_link WHERE id = ?", {ParamLiczba(l1 + 1)}),
        QStringLiteral("''NULL"));

    // Onto a target the file is already linked to: the other link takes only what it lacks.
    const qint64 doAnny = l1 + 1;
    UstawKadr(db_, l1, R"({"x":0.5000,"y":0.5000,"w":0.1000,"h":0.1000})");
    // The file may have one link per target, so l1 is merged into Anna's link and deleted. Her
    // link had no caption or crop and takes both. Use the returned id from here on, since l1 no
    // longer exists.
    EXPECT_EQ(PrzepnijPowiazanie(db_, l1, "person", anna_), doAnny);
    EXPECT_EQ(Licz("SELECT COUNT(*) FROM media_link WHERE id = ?", {ParamLiczba(l1)}), 0);
    EXPECT_EQ(Tekst("SELECT caption || '|' || region FROM media_link WHERE id = ?", {ParamLiczba(doAnny)}),
        QStringLiteral(R"(pierwszy|{"x":0.5000,"y":0.5000,"w":0.1000,"h":0.1000})"));
    // Moving a link to the target it already has must not treat it as its own duplicate and delete
    // it. An unknown link or a blank target type gives 0 and leaves the data alone.
    EXPECT_EQ(PrzepnijPowiazanie(db_, doAnny, "person", anna_), doAnny);
    EXPECT_EQ(PrzepnijPowiazanie(db_, 999, "person", anna_), 0);
    EXPECT_EQ(PrzepnijPowiazanie(db_, doAnny, " ", anna_), 0);

    // The profile flag: kept on a move to another person, dropped on a move to an event.
    UstawZdjecieProfilowe(db_, anna_, doAnny);
    // With no link to merge into, the row itself is changed and keeps its id.
    EXPECT_EQ(PrzepnijPowiazanie(db_, doAnny, "person", jan_), doAnny);
    EXPECT_EQ(ZdjecieProfilowe(db_, Magazyn(), jan_).LinkId, doAnny);
    EXPECT_EQ(PrzepnijPowiazanie(db_, doAnny, "event", slub_), doAnny);
    EXPECT_EQ(Licz("SELECT is_primary FROM media_link WHERE id = ?", {ParamLiczba(doAnny)}), 0);
    EXPECT_EQ(ZdjecieProfilowe(db_, Magazyn(), jan_).Medium.Id, 0);
}

TEST_F(KroMediaPowiazania, PrzepiecieNaOsobeZeZdjeciemProfilowymNieLamieJedynosci)
{
    const qint64 f1 = NowyPlik("a.png");
    const qint64 f2 = NowyPlik("b.png");
    const qint64 jego = OznaczOsobe(db_, f1, jan_, "", "");
    const qint64 jej = OznaczOsobe(db_, f2, anna_, "", "");
    UstawZdjecieProfilowe(db_, jan_, jego);
    UstawZdjecieProfilowe(db_, anna_, jej);
    // Both links are profile photos before the move. Jan may have only one, so the arriving link
    // loses its flag and his own photo stays.
    EXPECT_EQ(PrzepnijPowiazanie(db_, jej, "person", jan_), jej);
    EXPECT_EQ(ZdjecieProfilowe(db_, Magazyn(), jan_).LinkId, jego);
    EXPECT_EQ(Licz("SELECT is_primary FROM media_link WHERE id = ?", {ParamLiczba(jej)}), 0);
}

TEST_F(KroMediaPowiazania, OznaczeniaIZdjecieProfilowe)
{
    const qint64 f = NowyPlik("grupa.png");
    EXPECT_THROW(OznaczOsobe(db_, 0, jan_, "", ""), EKro);
    const qint64 link = OznaczOsobe(db_, f, jan_, R"({"x":0.1,"y":0.1,"w":0.2,"h":0.2})", " Jan ");
    // Unlike DodajPowiazanie, tagging a person again overwrites: the caption is replaced and the
    // empty crop clears the old one to NULL.
    EXPECT_EQ(OznaczOsobe(db_, f, jan_, "", "Jan Kowal"), link);
    EXPECT_EQ(Tekst("SELECT role || '|' || caption || '|' || quote(region) FROM media_link WHERE id = ?",
                  {ParamLiczba(link)}),
        QStringLiteral("portrait|Jan Kowal|NULL"));
    const qint64 zwiazkowe = DodajPowiazanie(db_, f, "union", zwiazek_, "", "");
    const qint64 anny = OznaczOsobe(db_, f, anna_, "", "");
    // One link belongs to a union and the other to Anna. Both point at the right file, but neither
    // is Jan's own, and the query after the loop checks that a refusal leaves no flag behind.
    for (qint64 zly : {zwiazkowe, anny}) {
        try {
            UstawZdjecieProfilowe(db_, jan_, zly);
            ADD_FAILURE() << zly;
        } catch (const EKro& e) {
            EXPECT_EQ(e.Komunikat(),
                QStringLiteral("Zdjęciem profilowym może być tylko zdjęcie oznaczone przy tej "
                               "osobie."));
        }
    }
    EXPECT_EQ(Licz("SELECT COUNT(*) FROM media_link WHERE is_primary = 1"), 0);
    UstawZdjecieProfilowe(db_, jan_, link);
    const TMediumOsoby profil = ZdjecieProfilowe(db_, Magazyn(), jan_);
    EXPECT_EQ(profil.Medium.Id, f);
    EXPECT_TRUE(profil.Glowne);
    // Jan, the union and Anna.
    EXPECT_EQ(profil.Medium.Powiazan, 3);
    UsunZdjecieProfilowe(db_, jan_);
    EXPECT_EQ(ZdjecieProfilowe(db_, Magazyn(), jan_).Medium.Id, 0);
    UsunOznaczenie(db_, anny);
    EXPECT_EQ(ZnajdzOznaczenie(db_, f, anna_), 0);

    const TPowiazaniaLista p = PowiazaniaMedium(db_, f);
    ASSERT_EQ(p.size(), 2);
    // The target description depends on its type: a person gives the full name, an event its type
    // and year, and this union just the word "union".
    EXPECT_EQ(p[0].CelOpis, QStringLiteral("Jan Kowal"));
    EXPECT_EQ(p[0].Rola, QStringLiteral("portrait"));
    EXPECT_EQ(p[1].CelOpis, QStringLiteral("union"));
    DodajPowiazanie(db_, f, "event", urodzenie_, "", "");
    EXPECT_EQ(PowiazaniaMedium(db_, f).last().CelOpis, QStringLiteral("birth 1890"));
}

TEST(KroMediaKadr, OdczytKadru)
{
    // The result says whether the crop has a usable size, yet the numbers are filled in either
    // way: a width of 0 gives false with the other values still read. A missing or unreadable
    // number counts as 0, and values outside 0 to 1 are passed on without clamping.
    struct {
        const char* nazwa;
        QString tekst;
        bool wynik;
        double x, y, w, h;
    } const przypadki[] = {
        {"Pelny", R"({"x":0.1000,"y":0.2000,"w":0.3000,"h":0.4000})", true, 0.1, 0.2, 0.3, 0.4},
        {"ZerowaSzerokosc", R"({"x":0.1,"y":0.2,"w":0,"h":0.4})", false, 0.1, 0.2, 0, 0.4},
        {"Pusty", "  ", false, 0, 0, 0, 0},
        {"OdstepyPoDwukropkach", R"({"x": 0.5, "y" : 0.25, "w":  0.5, "h": 0.5})", true, 0.5, 0.25, 0.5, 0.5},
        {"BrakKlucza", R"({"x":0.5,"w":0.5,"h":0.5})", true, 0.5, 0, 0.5, 0.5},
        {"Wykladnik", R"({"x":1e-1,"y":0,"w":5E-1,"h":1})", true, 0.1, 0, 0.5, 1},
        {"Nieliczba", R"({"x":"a","y":-.-,"w":0.5,"h":0.5})", true, 0, 0, 0.5, 0.5},
        {"PozaSkala", R"({"x":-0.2,"y":0,"w":1.5,"h":1})", true, -0.2, 0, 1.5, 1},
    };
    for (const auto& p : przypadki) {
        SCOPED_TRACE(p.nazwa);
        // A fresh object per case, so values from the previous one cannot hide a field that was
        // not set.
        TKadr k;
        EXPECT_EQ(CzytajKadr(p.tekst, k), p.wynik);
        EXPECT_DOUBLE_EQ(k.X, p.x);
        EXPECT_DOUBLE_EQ(k.Y, p.y);
        EXPECT_DOUBLE_EQ(k.W, p.w);
        EXPECT_DOUBLE_EQ(k.H, p.h);
    }
    // A missing key gives the caller's default.
    EXPECT_DOUBLE_EQ(WartoscKadru("{}", "x", 7.5), 7.5);
}

TEST_F(KroMediaPowiazania, UsuniecieZPlikiemPrzenosiDoKosza)
{
    const qint64 skan = NowyPlik("akt.jpg");
    DodajPowiazanie(db_, skan, "person", jan_, "", "");
    // Without a journal batch the file waits in the family's trash 0.
    const QString kosz = "media/kosz/" + IdRodziny(db_);
    // "media/kosz/" is 11 characters, which leaves 36 for the family id. Stopping here keeps an
    // empty id from quietly turning the paths below into a trash shared by families.
    ASSERT_EQ(kosz.size(), 11 + 36);
    EXPECT_EQ(KoszWpisu(db_, Magazyn(), 0), Magazyn() + kosz + "/0");
    // Takes the name in the trash beforehand, so the deleted file must be numbered instead of
    // overwriting an earlier one.
    Zapisz(KoszWpisu(db_, Magazyn(), 0) + "/skany/akt.jpg", "wcześniej usunięty");
    UsunMedium(db_, Magazyn(), skan, true);
    EXPECT_EQ(Licz("SELECT COUNT(*) FROM media"), 0);
    EXPECT_EQ(Licz("SELECT COUNT(*) FROM media_link"), 0);
    // The place below media/ is kept inside the trash, here "skany". The numbered file is first
    // because "-" sorts before ".".
    EXPECT_EQ(PlikiMediow(), (QStringList {kosz + "/0/skany/akt-2.jpg", kosz + "/0/skany/akt.jpg"}));

    // Kept on disk without usunPlik; never touched when registered in place outside media/.
    const qint64 zostaje = NowyPlik("b.jpg");
    UsunMedium(db_, Magazyn(), zostaje, false);
    EXPECT_TRUE(QFileInfo::exists(WMagazynie("media/skany/b.jpg")));
    const QString naMiejscu = Zapisz(WMagazynie("archiwum/c.jpg"), "c");
    UsunMedium(db_, Magazyn(), Dodaj(naMiejscu, ""), true);
    EXPECT_TRUE(QFileInfo::exists(naMiejscu));
    // A stored path that leaves the store is never followed.
    const QString poza = Zapisz(Obcy("poza.jpg"), "poza");
    const qint64 zly = Dodaj(Zapisz(Obcy("d.jpg"), "d"), "");
    db_.WykonajZ("UPDATE media SET rel_path = ? WHERE id = ?",
        {ParamTekst("media\\..\\..\\" + QDir(Magazyn()).relativeFilePath(poza)), ParamLiczba(zly)});
    UsunMedium(db_, Magazyn(), zly, true);
    EXPECT_TRUE(QFileInfo::exists(poza));
    // Deleting an unknown id is not an error.
    UsunMedium(db_, Magazyn(), 999, true);
}
