// Store maintenance (replacing a file, verifying the store), image sizes
// read from file headers with the pixel limit, and which stored files may be
// handed to the system's program.
#include "app/KroProgram.h"
#include "sources/KroHash.h"
#include "sources/KroMedia.h"
#include "tests/RodzinaTestowa.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

namespace {

// Makes missing folders first, so a name such as "nowy/akt.jpg" works. WriteOnly truncates, so
// writing to an existing path replaces its content; SprawdzenieMagazynu uses that to alter a
// stored file.
QString Zapisz(const QString& sciezka, const QByteArray& dane)
{
    QDir().mkpath(QFileInfo(sciezka).absolutePath());
    QFile f(sciezka);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly)) << sciezka.toStdString();
    f.write(dane);
    return sciezka;
}

// The store is the program's folder, while the files to be added lie in a temporary folder of
// their own. Adding one therefore has to copy it in, and the temporary folder goes away with the
// fixture.
class KroMagazynTest : public TRodzinaTestu {
protected:
    // The path ends with a separator, so tests append "media/..." to it directly.
    QString Magazyn() const { return KatalogProgramu(); }
    QString Obcy(const QString& nazwa) const { return obcy_.path() + QLatin1Char('/') + nazwa; }
    // Whether the file was already stored is dropped here, so callers that need separate rows must
    // pass different contents.
    qint64 Dodaj(const QString& nazwa, const QByteArray& tresc, const QString& podkatalog = "skany")
    {
        bool juz = false;
        return DodajPlik(db_, Magazyn(), Zapisz(Obcy(nazwa), tresc), podkatalog, juz);
    }
    // A column name cannot be bound as a parameter, so it goes into the SQL text, while the id is
    // bound. NULL comes back as "<NULL>", which keeps it apart from an empty string.
    QString Kolumna(qint64 id, const QString& kolumna)
    {
        return Tekst(
            QStringLiteral("SELECT COALESCE(%1, '<NULL>') FROM media WHERE id = ?").arg(kolumna), {ParamLiczba(id)});
    }
    // Sorted, because the order of a folder listing is not fixed and tests compare whole lists
    // taken before and after a call.
    QStringList Pliki(const QString& katalog) const
    {
        QStringList l;
        ZbierzPliki(katalog, true, l);
        l.sort();
        return l;
    }
    QTemporaryDir obcy_;
};

TEST_F(KroMagazynTest, ZamianaZostawiaWierszPowiazaniaIKadr)
{
    const qint64 akt = Dodaj("akt.jpg", "stary skan");
    // A new file carries the moment it was added.
    EXPECT_FALSE(Kolumna(akt, "added_at").isEmpty());
    const qint64 osoba = Osoba("Jan", "Kowal");
    const qint64 link = DodajPowiazanie(db_, akt, "person", osoba, "scan", "akt urodzenia");
    UstawKadr(db_, link, "{\"x\":0.1000,\"y\":0.2000,\"w\":0.5000,\"h\":0.2500}");
    // Fills the fields that describe the old bytes, so that their reset to NULL can be seen after
    // the replacement. The title describes the document, not the file, and has to survive.
    db_.WykonajZ("UPDATE media SET title = 'Akt', width = 10, height = 20, dpi = 300, verified_at = "
                 "datetime('now') WHERE id = ?",
        {ParamLiczba(akt)});
    // Read before the replacement, since afterwards the old hash is left only in the note.
    const QString staryHash = Kolumna(akt, "sha256");

    Zapisz(Obcy("nowy/akt.jpg"), "lepszy skan");
    ZamienPlik(db_, Magazyn(), akt, Obcy("nowy/akt.jpg"));
    // The sub-folder "skany" is carried over. The old akt.jpg stays on disk, so the new file of
    // the same name gets the suffix "-2".
    EXPECT_EQ(Kolumna(akt, "rel_path"), "media\\skany\\akt-2.jpg");
    EXPECT_EQ(Kolumna(akt, "sha256"), Sha256Tekstu("lepszy skan"));
    EXPECT_EQ(Kolumna(akt, "title"), "Akt");
    for (const char* k : {"width", "height", "dpi", "verified_at"})
        EXPECT_EQ(Kolumna(akt, k), "<NULL>") << k;
    EXPECT_EQ(Licz("SELECT COUNT(*) FROM media"), 1) << "the temporary row is gone";
    EXPECT_EQ(Licz("SELECT COUNT(*) FROM media_link WHERE id = ? AND media_id = ? AND region LIKE '%0.2500%'",
                  {ParamLiczba(link), ParamLiczba(akt)}),
        1);
    const QString notatka = Kolumna(akt, "note");
    EXPECT_TRUE(notatka.startsWith("Plik zamieniony ")) << notatka.toStdString();
    EXPECT_TRUE(notatka.endsWith(". Poprzedni: media\\skany\\akt.jpg (SHA-256 " + staryHash + ")."))
        << notatka.toStdString();
    EXPECT_TRUE(QFileInfo::exists(Magazyn() + "media/skany/akt.jpg")) << "the old file stays";

    // A second replacement adds a second line.
    Zapisz(Obcy("trzeci.png"), "trzecia wersja");
    ZamienPlik(db_, Magazyn(), akt, Obcy("trzeci.png"));
    EXPECT_EQ(Kolumna(akt, "note").count('\n'), 1);
    // The content is plain text, so the extension and the MIME type here follow the new file's
    // name, not its bytes.
    EXPECT_EQ(Kolumna(akt, "ext"), "png");
    EXPECT_EQ(Kolumna(akt, "mime"), "image/png");
}

TEST_F(KroMagazynTest, ZamianaOdmawiaBezZapisu)
{
    const qint64 akt = Dodaj("akt.jpg", "skan");
    Dodaj("inny.jpg", "inny skan");
    // Gives the other document a display name that differs from its file name, so the refusal
    // below must quote that name.
    db_.WykonajZ(
        "UPDATE media SET display_name = 'Inny akt' WHERE sha256 = ?", {ParamTekst(Sha256Tekstu("inny skan"))});
    const QStringList przed = Pliki(Magazyn() + "media");
    struct {
        const char* Nazwa;
        QByteArray Tresc;
        const char* Komunikat;
    } przypadki[] = {
        {"kopia.jpg", "skan", "To jest ten sam plik - nie ma czego zamieniać."},
        {"kopia2.jpg", "inny skan",
            "Ten plik jest już w magazynie jako „Inny akt\". Dwa wpisy nie mogą wskazywać tego samego pliku."},
    };
    for (const auto& p : przypadki) {
        // A call that does not throw reaches ADD_FAILURE. One that throws must carry the exact
        // message, so a refusal for some other reason fails too.
        try {
            ZamienPlik(db_, Magazyn(), akt, Zapisz(Obcy(p.Nazwa), p.Tresc));
            ADD_FAILURE() << p.Nazwa;
        } catch (const EKro& e) {
            EXPECT_EQ(e.Komunikat(), QString(p.Komunikat));
        }
    }
    EXPECT_THROW(ZamienPlik(db_, Magazyn(), akt, Obcy("nie-ma.jpg")), EKro);
    // No row has the id 999, while kopia.jpg does exist from the loop above, so it is the missing
    // row that is refused.
    EXPECT_THROW(ZamienPlik(db_, Magazyn(), 999, Obcy("kopia.jpg")), EKro);
    // Checked after all four refusals: same files on disk, same two rows, and no note added to the
    // row.
    EXPECT_EQ(Pliki(Magazyn() + "media"), przed);
    EXPECT_EQ(Licz("SELECT COUNT(*) FROM media"), 2);
    EXPECT_EQ(Kolumna(akt, "note"), "<NULL>");
}

// A stored path that climbs out of the store (a tampered family file) gives
// no sub-folder outside media/: the replacement is refused before anything
// is made or copied, and the row stays as it was.
TEST_F(KroMagazynTest, ZamianaNieWychodziZMagazynuPoStarejSciezce)
{
    const qint64 akt = Dodaj("akt.jpg", "skan");
    for (const char* zla : {"media\\..\\..\\poza\\akt.jpg", "media\\/tmp\\akt.jpg", "media\\C:\\x\\akt.jpg"}) {
        // Written straight into the table, because adding a file would not produce such a path.
        // The three values climb with "..", hold an absolute folder and name a drive.
        db_.WykonajZ("UPDATE media SET rel_path = ? WHERE id = ?", {ParamTekst(zla), ParamLiczba(akt)});
        EXPECT_THROW(ZamienPlik(db_, Magazyn(), akt, Zapisz(Obcy("nowy.jpg"), "nowy")), EKro) << zla;
        EXPECT_EQ(Kolumna(akt, "rel_path"), zla);
    }
    // The first path would lead here: "media\.." is the store itself and the second ".." is the
    // folder above it, where "poza" would be made.
    EXPECT_FALSE(QFileInfo::exists(Magazyn() + "../poza"));
    EXPECT_EQ(Pliki(Magazyn() + "media"), QStringList({Magazyn() + "media/skany/akt.jpg"}));
}

TEST_F(KroMagazynTest, ZamianaPlikuSpozaMediowTrafiaDoMediow)
{
    // This file already lies under the program's folder but outside media/, so it is recorded
    // where it is and no copy is made.
    const QString wMiejscu = Zapisz(Magazyn() + "archiwum/akt.jpg", "w miejscu");
    bool juz = false;
    const qint64 akt = DodajPlik(db_, Magazyn(), wMiejscu, "skany", juz);
    ASSERT_EQ(Kolumna(akt, "rel_path"), "archiwum\\akt.jpg");
    ZamienPlik(db_, Magazyn(), akt, Zapisz(Obcy("akt.jpg"), "nowa wersja"));
    // The old path has no sub-folder of media/ to carry over, so the new file lands in media/
    // itself.
    EXPECT_EQ(Kolumna(akt, "rel_path"), "media\\akt.jpg");
}

TEST_F(KroMagazynTest, SprawdzenieMagazynu)
{
    const qint64 brak = Dodaj("brak.jpg", "zniknie");
    const qint64 zmieniony = Dodaj("zmieniony.jpg", "przed");
    const qint64 caly = Dodaj("caly.jpg", "nietkniety");
    // The rows stay while the files change on disk: one is gone and, below, one has other content
    // than its stored hash.
    QFile::remove(Magazyn() + "media/skany/brak.jpg");
    Zapisz(Magazyn() + "media/skany/zmieniony.jpg", "po zmianie");
    // Put in behind the program's back; the trash belongs to the journal.
    Zapisz(Magazyn() + "media/skany/obcy.jpg", "obcy");
    Zapisz(Magazyn() + "media/kosz/x/1/stary.jpg", "w koszu");

    QStringList log;
    EXPECT_EQ(SprawdzMagazyn(db_, Magazyn(), &log), 3);
    EXPECT_EQ(log,
        QStringList({"BRAK PLIKU: media\\skany\\brak.jpg", "PLIK ZMIENIONY: media\\skany\\zmieniony.jpg",
            "PLIK SPOZA BAZY: media\\skany\\obcy.jpg"}));
    // Of the three rows, only the one whose file matches gets the verification time. The other two
    // stay NULL, so a failed check does not look like a passed one.
    EXPECT_EQ(Kolumna(brak, "verified_at"), "<NULL>");
    EXPECT_EQ(Kolumna(zmieniony, "verified_at"), "<NULL>");
    EXPECT_NE(Kolumna(caly, "verified_at"), "<NULL>");
    // The log is optional. The count is again 3, so a verification reports trouble without
    // repairing it.
    EXPECT_EQ(SprawdzMagazyn(db_, Magazyn(), nullptr), 3);
}

// --- Image sizes from headers ---

QByteArray Png(quint32 w, quint32 h)
{
    // The length 16 is given because the literal holds zero bytes that would end a C string: 8 of
    // signature, 4 of chunk length and 4 of "IHDR". Width and height follow in big-endian order.
    // There is no checksum and no pixel data, so a reader under test must manage with the header
    // alone.
    QByteArray b("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16);
    char d[8];
    qToBigEndian(w, d);
    qToBigEndian(h, d + 4);
    return b + QByteArray(d, 8) + QByteArray("\x08\x02\0\0\0", 5);
}

QByteArray Segment(quint8 znacznik, const QByteArray& tresc)
{
    QByteArray s;
    s.append(char(0xFF)).append(char(znacznik));
    // A JPEG segment length counts its own two bytes but not the marker: "JFIF" gives 4 + 2 = 6.
    // The field has 16 bits, so the content may have at most 65533 bytes.
    const quint16 dl = quint16(tresc.size() + 2);
    s.append(char(dl >> 8)).append(char(dl & 0xFF));
    return s + tresc;
}

// The frame header stores height before width, so a reader that swaps them fails on 4000 x 3000.
// The six closing bytes are filler for the component data.
QByteArray Sof(quint16 w, quint16 h)
{
    QByteArray t;
    t.append(char(8)).append(char(h >> 8)).append(char(h & 0xFF)).append(char(w >> 8)).append(char(w & 0xFF));
    return t + QByteArray(6, '\1');
}

QByteArray Jpeg(const QByteArray& segmenty)
{
    return QByteArray("\xFF\xD8", 2) + segmenty;
}

// Low byte first: 320 in two bytes is 40 01. Bits above the requested bytes are dropped.
QByteArray Le(quint32 v, int bajty)
{
    QByteArray b;
    for (int i = 0; i < bajty; ++i)
        b.append(char((v >> (8 * i)) & 0xFF));
    return b;
}

// High byte first: 320 in two bytes is 01 40.
QByteArray Be(quint32 v, int bajty)
{
    QByteArray b;
    for (int i = bajty - 1; i >= 0; --i)
        b.append(char((v >> (8 * i)) & 0xFF));
    return b;
}

QByteArray Bmp(int naglowek, qint32 w, qint32 h)
{
    // The 14-byte file header is "BM" and 12 zeros, then comes the size of the next header. Size
    // 12 means 16-bit dimensions, the other size used here 32-bit ones. A negative height, which
    // marks rows stored top down, keeps its bits through the cast: -600 becomes FFFFFDA8.
    QByteArray b = "BM" + QByteArray(12, '\0') + Le(quint32(naglowek), 4);
    if (naglowek == 12)
        b += Le(quint32(w), 2) + Le(quint32(h), 2) + QByteArray(8, '\0');
    else
        b += Le(quint32(w), 4) + Le(quint32(h), 4) + QByteArray(8, '\0');
    return b;
}

// A big-endian TIFF whose first directory holds the entries (tag, type, value).
QByteArray TiffBe(const QList<std::array<quint32, 3>>& wpisy, int liczba = -1)
{
    QByteArray b = QByteArray("MM\0\x2A", 4) + Be(8, 4);
    // A given count overrides the real one, so a directory can claim 5000 entries while holding
    // two.
    b += Be(quint32(liczba < 0 ? wpisy.size() : liczba), 2);
    for (const auto& w : wpisy) {
        b += Be(w[0], 2) + Be(w[1], 2) + Be(1, 4);
        // A 16-bit value (type 3) sits at the start of the four-byte field and is padded after it:
        // 2500 becomes 09 C4 00 00. Writing it as four bytes would put zeros where the reader
        // looks.
        b += w[1] == 3 ? Be(w[2], 2) + Be(0, 2) : Be(w[2], 4);
    }
    return b + Be(0, 4);
}

TEST_F(KroMagazynTest, RozmiarZNaglowka)
{
    // Over 5000 bytes before the frame, so the reader must skip segments by their length to reach
    // it. Cut to 100 bytes below, the same segment promises more than the file holds.
    const QByteArray app1 = Segment(0xE1, QByteArray("Exif\0\0", 6) + QByteArray(5000, 'x'));
    struct {
        const char* Nazwa;
        QByteArray Dane;
        bool Wynik;
        qint64 W, H;
    } przypadki[] = {
        {"png.png", Png(12000, 12500), true, 12000, 12500},
        {"jpeg-sof0.jpg",
            Jpeg(Segment(0xE0, "JFIF") + app1 + Segment(0xDB, QByteArray(64, '\2')) + Segment(0xC0, Sof(4000, 3000))),
            true, 4000, 3000},
        {"jpeg-sof2.jpg", Jpeg(Segment(0xE0, "JFIF") + Segment(0xC4, "huff") + Segment(0xC2, Sof(640, 480))), true, 640,
            480},
        {"jpeg-wypelnienie.jpg", Jpeg(QByteArray("\xFF\xFF", 2) + Segment(0xC0, Sof(10, 20)).mid(1)), true, 10, 20},
        {"jpeg-bez-ramki.jpg", Jpeg(Segment(0xE0, "JFIF") + Segment(0xDA, "scan")), false, 0, 0},
        {"jpeg-uciety.jpg", Jpeg(Segment(0xE0, "JFIF") + app1.left(100)), false, 0, 0},
        {"gif.gif", QByteArray("GIF89a") + Le(320, 2) + Le(200, 2), true, 320, 200},
        {"bmp-odwrotny.bmp", Bmp(40, 800, -600), true, 800, 600},
        {"bmp-os2.bmp", Bmp(12, 64, 32), true, 64, 32},
        {"tiff-short-long.tif", TiffBe({{256, 3, 2500}, {257, 4, 3500}}), true, 2500, 3500},
        {"tiff-pozniejszy-wygrywa.tif", TiffBe({{256, 4, 1}, {257, 4, 2}, {256, 4, 3}}), true, 3, 2},
        {"tiff-5000-wpisow.tif", TiffBe({{256, 3, 1}, {257, 3, 1}}, 5000), false, 0, 0},
        {"tiff-bez-257.tif", TiffBe({{256, 3, 100}}), false, 0, 0},
        {"png-jako.jpg", Png(30, 40), true, 30, 40},
        {"dokument.pdf", "%PDF-1.4 a document", false, 0, 0},
        {"krotki.png", QByteArray("\x89PNG", 4), false, 0, 0},
    };
    for (const auto& p : przypadki) {
        // Starts from -1, so the rows that expect false also prove that both sizes are set to 0
        // and not left untouched.
        qint64 w = -1, h = -1;
        EXPECT_EQ(RozmiarObrazu(Zapisz(Obcy(p.Nazwa), p.Dane), w, h), p.Wynik) << p.Nazwa;
        EXPECT_EQ(w, p.W) << p.Nazwa;
        EXPECT_EQ(h, p.H) << p.Nazwa;
    }
    qint64 w = -1, h = -1;
    EXPECT_FALSE(RozmiarObrazu(Obcy("nie-ma.png"), w, h));
    EXPECT_EQ(w, 0);
}

TEST_F(KroMagazynTest, GranicaPikseli)
{
    QString komunikat = "x";
    // 12000 x 12500 is exactly 150,000,000 and still allowed; one more row of pixels gives
    // 150,012,000 and is refused. The message starts as "x" to show that an accepted image clears
    // it.
    EXPECT_FALSE(ObrazZaDuzy(Zapisz(Obcy("rowno.png"), Png(12000, 12500)), komunikat));
    EXPECT_EQ(komunikat, "");
    EXPECT_TRUE(ObrazZaDuzy(Zapisz(Obcy("piksel-wiecej.png"), Png(12000, 12501)), komunikat));
    EXPECT_EQ(komunikat,
        "Obraz ma 12000 x 12501 pikseli - to więcej, niż program wczytuje (granica: 150 mln "
        "pikseli). Otwórz go w systemie.");
    EXPECT_FALSE(ObrazZaDuzy(Zapisz(Obcy("tekst.txt"), "zwykły tekst"), komunikat));
    // A damaged header: the 64-bit product of 2^32 - 1 by itself overflows
    // and must not wrap round to a small number.
    EXPECT_TRUE(ObrazZaDuzy(Zapisz(Obcy("uszkodzony.png"), Png(0xFFFFFFFFu, 0xFFFFFFFFu)), komunikat));
    EXPECT_TRUE(komunikat.startsWith("Obraz ma 4294967295 x 4294967295 pikseli")) << komunikat.toStdString();
    // Here the product is just above 2^63, so in signed 64-bit arithmetic it would turn negative
    // and seem to be under the limit.
    EXPECT_TRUE(
        ObrazZaDuzy(Zapisz(Obcy("uszkodzony.tif"), TiffBe({{256, 4, 0xFFFFFFFFu}, {257, 4, 0x80000001u}})), komunikat));
}

// Only the kinds of the store's table go to the system at once; another
// kind is asked about; anything that could run is never handed over,
// whatever its name.
TEST_F(KroMagazynTest, CoWolnoOtworzycWSystemie)
{
    // Both name and content count: a desktop entry is refused as .txt even after an empty line,
    // and so are a script and an ELF file under harmless extensions. The ELF literal is split
    // because "\x7fE" would be read as one longer hex escape.
    struct {
        const char* Nazwa;
        QByteArray Tresc;
        bool Wykonywalny;
        TOtwarciePliku Wynik;
    } przypadki[] = {
        {"akt.jpg", Png(1, 1), false, TOtwarciePliku::Otworz},
        {"opis.pdf", "%PDF-1.4", false, TOtwarciePliku::Otworz},
        {"dane.xyz", "cokolwiek", false, TOtwarciePliku::Zapytaj},
        {"bez-rozszerzenia", "cokolwiek", false, TOtwarciePliku::Zapytaj},
        {"skrot.desktop", "[Desktop Entry]\nExec=rm -rf ~\n", false, TOtwarciePliku::Odmow},
        {"skrot.txt", "\n[Desktop Entry]\nType=Application\n", false, TOtwarciePliku::Odmow},
        {"skrypt.txt", "#!/bin/sh\necho\n", false, TOtwarciePliku::Odmow},
        {"program.pdf",
            "\x7f"
            "ELF\2\1\1",
            false, TOtwarciePliku::Odmow},
        {"wykonywalny.jpg", Png(1, 1), true, TOtwarciePliku::Odmow},
    };
    for (const auto& p : przypadki) {
        const QString plik = Zapisz(Obcy(p.Nazwa), p.Tresc);
        if (p.Wykonywalny)
            QFile::setPermissions(plik, QFile::permissions(plik) | QFileDevice::ExeOwner);
        EXPECT_EQ(int(JakOtworzycPlik(plik)), int(p.Wynik)) << p.Nazwa;
    }
    // A missing file is refused, not asked about.
    EXPECT_EQ(int(JakOtworzycPlik(Obcy("nie-ma.jpg"))), int(TOtwarciePliku::Odmow));
}

// The store never gives a copy an execute bit, whatever the file had.
TEST_F(KroMagazynTest, KopiaBezBituWykonania)
{
    const QString plik = Zapisz(Obcy("skrypt.sh"), "#!/bin/sh\n");
    QFile::setPermissions(plik, QFile::permissions(plik) | QFileDevice::ExeOwner | QFileDevice::ExeGroup);
    bool juz = false;
    const qint64 id = DodajPlik(db_, Magazyn(), plik, "skany", juz);
    const QString kopia = Magazyn() + "media/skany/skrypt.sh";
    // Must stop the test here: a missing copy has no permission bits at all and would pass the
    // next check.
    ASSERT_TRUE(QFileInfo::exists(kopia));
    EXPECT_FALSE(QFile::permissions(kopia) & (QFileDevice::ExeOwner | QFileDevice::ExeGroup | QFileDevice::ExeOther));
    EXPECT_EQ(Kolumna(id, "media_kind"), "other");
}

} // namespace
