/*
 * Checks how skin archives, zip files with a skorka.txt and an optional miniature, are written,
 * read and listed. Well-formed ones come from ZapiszSkorke; the others are built with ZrobZip,
 * which lets a test choose entry names, number and size, and some are then patched byte by byte
 * with UdawajRozmiar or Crc32. The tests read them back through WczytajSkorke, WyjmijWpisZipa or
 * WczytajMiniature and expect a refusal to leave the output empty. The fixture gives each test its
 * own temporary folder, so file names can repeat between tests. The last test reads the skins kept
 * in the source tree instead.
 */
#include "outputs/KroSkinPreview.h"
#include "outputs/KroSkins.h"

#include "tests/TestUtil.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QTemporaryDir>

#include <zip.h>

namespace {

struct TWpis {
    QString nazwa;
    QByteArray bajty;
};

// A zip archive written by libzip, the entries deflated.
bool ZrobZip(const QString& plik, const QList<TWpis>& wpisy)
{
    int blad = 0;
    // Truncating lets a test write a second archive over the first under the same name.
    zip_t* z = zip_open(QFile::encodeName(plik).constData(), ZIP_CREATE | ZIP_TRUNCATE, &blad);
    if (!z)
        return false;
    for (const TWpis& w : wpisy) {
        // The last argument 0 means libzip neither copies nor frees the bytes. It reads them in
        // zip_close, so the list of entries has to live until then; here the caller's list does.
        zip_source_t* s = zip_source_buffer(z, w.bajty.constData(), zip_uint64_t(w.bajty.size()), 0);
        const zip_int64_t i = zip_file_add(z, w.nazwa.toUtf8().constData(), s, ZIP_FL_ENC_UTF_8);
        if (i < 0) {
            // The archive takes over the source only when the entry was added. After a failure it
            // is still ours to free, and the discard then drops the archive without writing it.
            zip_source_free(s);
            zip_discard(z);
            return false;
        }
        zip_set_file_compression(z, zip_uint64_t(i), ZIP_CM_DEFLATE, 9);
    }
    // The compressing and writing happen here, so this is where a full disk or a bad path is
    // reported.
    return zip_close(z) == 0;
}

// A file that cannot be read gives empty bytes, which the signature check in UdawajRozmiar then
// turns into a failure.
QByteArray Czytaj(const QString& plik)
{
    QFile f(plik);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void Zapisz(const QString& plik, const QByteArray& bajty)
{
    QFile f(plik);
    // An ASSERT leaves only this helper, not the test that called it, and it needs a function
    // returning void.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bajty);
}

void Wpisz32(QByteArray& b, qsizetype od, quint32 v)
{
    // Lowest byte first, as zip stores its numbers: 1024 becomes 00 04 00 00.
    for (int i = 0; i < 4; ++i)
        b[od + i] = char((v >> (8 * i)) & 0xff);
}

// Makes the archive's directory and local header of its one entry claim
// the given uncompressed size.
void UdawajRozmiar(const QString& plik, quint32 rozmiar)
{
    QByteArray b = Czytaj(plik);
    ASSERT_TRUE(b.startsWith("PK\x03\x04"));
    // The uncompressed size lies 22 bytes into the local header and 24 bytes into the directory
    // entry. Both are changed so that they agree with each other.
    Wpisz32(b, 22, rozmiar);
    const qsizetype cd = b.indexOf("PK\x01\x02");
    ASSERT_GT(cd, 0);
    Wpisz32(b, cd + 24, rozmiar);
    Zapisz(plik, b);
}

quint32 Crc32(const QByteArray& b)
{
    quint32 c = 0xffffffffu;
    // The CRC-32 that PNG uses, bit by bit: start with all ones, invert at the end.
    for (char z : b) {
        c ^= quint8(z);
        // When the lowest bit is 1, 0 - 1 wraps to all ones and the polynomial is applied; when it
        // is 0 the mask is 0 and only the shift remains.
        for (int k = 0; k < 8; ++k)
            c = (c >> 1) ^ (0xedb88320u & (0u - (c & 1u)));
    }
    return ~c;
}

const QByteArray kTekst = "rodzaj=wachlarz\r\nnazwa=Zima\r\n";

class KroSkinArchiwa : public ::testing::Test {
protected:
    QString Plik(const QString& nazwa) const { return katalog_.filePath(nazwa); }
    QTemporaryDir katalog_;
};

} // namespace

TEST_F(KroSkinArchiwa, ZapisIOdczytArchiwum)
{
    const QString plik = Plik(QStringLiteral("nowy/podkatalog/wbud.kskin"));
    // These bytes start like a PNG but are no picture. They must come back unchanged, as
    // WyjmijMiniature hands out the entry without decoding it.
    ASSERT_TRUE(ZapiszSkorke(plik, SkorkaDomyslna(rsWachlarz), QByteArray("\x89PNG obrazek")));
    TSkorka s;
    QString uwagi;
    ASSERT_TRUE(WczytajSkorke(plik, s, uwagi)) << uwagi.toStdString();
    EXPECT_EQ(s.Rodzaj, rsWachlarz);
    EXPECT_EQ(s.Nazwa, QStringLiteral("Domyślna"));
    // The saved skin was the built-in one, but read from a file it no longer counts as such.
    EXPECT_FALSE(s.Wbudowana);
    EXPECT_EQ(s.Plik, QFileInfo(plik).absoluteFilePath());
    QByteArray m;
    ASSERT_TRUE(WyjmijMiniature(plik, m));
    EXPECT_EQ(m, QByteArray("\x89PNG obrazek"));

    // A relative name is read with its full path.
    const QString biezacy = QDir::currentPath();
    QDir::setCurrent(katalog_.path());
    // The result is kept and checked only after the working directory is put back; an ASSERT in
    // between would leave the whole process in a folder about to be deleted.
    const bool ok = WczytajSkorke(QStringLiteral("nowy/podkatalog/wbud.kskin"), s, uwagi);
    QDir::setCurrent(biezacy);
    ASSERT_TRUE(ok);
    EXPECT_EQ(s.Plik, QFileInfo(plik).absoluteFilePath());
}

TEST_F(KroSkinArchiwa, ZapisDoKataloguNieDoUtworzenia)
{
    // A plain file stands where the path needs a folder, so the folders cannot be made and saving
    // must report false.
    Zapisz(Plik(QStringLiteral("plik")), "x");
    EXPECT_FALSE(ZapiszSkorke(Plik(QStringLiteral("plik/pod/a.kskin")), SkorkaDomyslna(rsDrzewo)));
}

TEST_F(KroSkinArchiwa, NazwaWpisuBezWzgleduNaWielkoscLiter)
{
    for (const char* nazwa : {"SKORKA.TXT", "Skorka.Txt"}) {
        const QString plik = Plik(QStringLiteral("a.kskin"));
        ASSERT_TRUE(ZrobZip(plik, {{QString::fromLatin1(nazwa), kTekst}}));
        TSkorka s;
        QString uwagi;
        EXPECT_TRUE(WczytajSkorke(plik, s, uwagi)) << nazwa;
        EXPECT_EQ(s.Nazwa, QStringLiteral("Zima"));
    }
}

TEST_F(KroSkinArchiwa, ToNieArchiwumSkorki)
{
    const QString uwaga = QStringLiteral("w pliku nie ma wpisu skorka.txt albo to nie jest archiwum skórki");
    Zapisz(Plik(QStringLiteral("tekst.kskin")), kTekst);
    ASSERT_TRUE(ZrobZip(Plik(QStringLiteral("inny.kskin")), {{QStringLiteral("inny.txt"), kTekst}}));
    // Three different causes, one remark: a text that is no zip, a file that does not exist, and a
    // sound zip without the entry.
    for (const char* nazwa : {"tekst.kskin", "brak.kskin", "inny.kskin"}) {
        TSkorka s;
        QString uwagi;
        EXPECT_FALSE(WczytajSkorke(Plik(QString::fromLatin1(nazwa)), s, uwagi)) << nazwa;
        EXPECT_EQ(uwagi, uwaga) << nazwa;
    }
}

TEST_F(KroSkinArchiwa, NajwyzejDwiesciePiecdziesiatSzescWpisow)
{
    QList<TWpis> wpisy {{QStringLiteral("skorka.txt"), kTekst}};
    // 255 entries and skorka.txt make 256, which is still read. Adding inne/256.txt makes 257, and
    // then even the valid skorka.txt at the front is not accepted.
    for (int i = 1; i < 256; ++i)
        wpisy.append({QStringLiteral("inne/%1.txt").arg(i), QByteArray("x")});
    const QString plik = Plik(QStringLiteral("a.kskin"));
    ASSERT_TRUE(ZrobZip(plik, wpisy));
    TSkorka s;
    QString uwagi;
    EXPECT_TRUE(WczytajSkorke(plik, s, uwagi));
    wpisy.append({QStringLiteral("inne/256.txt"), QByteArray("x")});
    ASSERT_TRUE(ZrobZip(plik, wpisy));
    EXPECT_FALSE(WczytajSkorke(plik, s, uwagi));
    EXPECT_TRUE(uwagi.contains(QStringLiteral("skorka.txt")));
}

TEST_F(KroSkinArchiwa, GranicaOsmiuMebibajtow)
{
    const QString plik = Plik(QStringLiteral("duzy.kskin"));
    // Exactly the limit is allowed; one byte more is refused, and wynik, still full from the first
    // read, has to be emptied.
    QByteArray dokladnie(kNajwiekszyWpisSkorki, 'a');
    ASSERT_TRUE(ZrobZip(plik, {{QStringLiteral("dane.bin"), dokladnie}}));
    QByteArray wynik;
    EXPECT_TRUE(WyjmijWpisZipa(plik, QStringLiteral("dane.bin"), wynik));
    EXPECT_EQ(wynik.size(), kNajwiekszyWpisSkorki);

    dokladnie.append('a');
    ASSERT_TRUE(ZrobZip(plik, {{QStringLiteral("dane.bin"), dokladnie}}));
    EXPECT_FALSE(WyjmijWpisZipa(plik, QStringLiteral("dane.bin"), wynik));
    EXPECT_TRUE(wynik.isEmpty());
}

TEST_F(KroSkinArchiwa, BombaZMalymDeklarowanymRozmiarem)
{
    // 64 MiB of one letter that deflates to a few dozen kilobytes, while the
    // directory says 1 KiB: the reader stops once the limit is passed.
    const QString plik = Plik(QStringLiteral("bomba.kskin"));
    // The text at the front is a valid skin. A reader that quietly cut the entry at the limit
    // would accept it, so the test tells refusing from shortening.
    ASSERT_TRUE(ZrobZip(plik, {{QStringLiteral("skorka.txt"), kTekst + QByteArray(64 << 20, ' ')}}));
    ASSERT_LT(QFileInfo(plik).size(), 1 << 20);
    const QByteArray bomba = Czytaj(plik);
    // Neither declared size is above the limit, so a check of the declared size alone would let
    // both through; the bytes really unpacked have to be counted.
    for (quint32 deklarowany : {quint32(1024), quint32(kNajwiekszyWpisSkorki)}) {
        Zapisz(plik, bomba);
        UdawajRozmiar(plik, deklarowany);
        QByteArray wynik;
        EXPECT_FALSE(WyjmijWpisZipa(plik, QStringLiteral("skorka.txt"), wynik)) << deklarowany;
        EXPECT_TRUE(wynik.isEmpty());
        TSkorka s;
        QString uwagi;
        EXPECT_FALSE(WczytajSkorke(plik, s, uwagi));
    }
}

TEST_F(KroSkinArchiwa, NazwyJakSciezkiNiczegoNieZapisuja)
{
    QTemporaryDir obok;
    // A path that climbs out of the archive's folder with ".." and ends in the neighbouring one.
    // Unpacking by name would leave a file in obok.
    const QString ucieczka = QDir(katalog_.path()).relativeFilePath(obok.filePath(QStringLiteral("skorka.txt")));
    const QString plik = Plik(QStringLiteral("sciezki.kskin"));
    ASSERT_TRUE(ZrobZip(plik,
        {{ucieczka, kTekst}, {QStringLiteral("/tmp/skorka.txt"), kTekst}, {QStringLiteral("pod/skorka.txt"), kTekst}}));
    TSkorka s;
    QString uwagi;
    // Only an entry at the archive's root counts, and nothing is unpacked.
    EXPECT_FALSE(WczytajSkorke(plik, s, uwagi));
    EXPECT_TRUE(QDir(obok.path()).isEmpty());
    EXPECT_FALSE(QFile::exists(Plik(QStringLiteral("pod"))));

    // The climbing entry comes first and holds another valid skin, "Obca". Getting "Zima" proves
    // that the root entry was chosen by its full name and not by its last part.
    ASSERT_TRUE(
        ZrobZip(plik, {{ucieczka, QByteArray("rodzaj=drzewo\nnazwa=Obca")}, {QStringLiteral("skorka.txt"), kTekst}}));
    EXPECT_TRUE(WczytajSkorke(plik, s, uwagi));
    EXPECT_EQ(s.Nazwa, QStringLiteral("Zima"));
    EXPECT_TRUE(QDir(obok.path()).isEmpty());
}

TEST_F(KroSkinArchiwa, MiniaturaZGranicaPamieci)
{
    QImage maly(40, 20, QImage::Format_RGB32);
    maly.fill(Qt::red);
    QByteArray png;
    QBuffer b(&png);
    b.open(QIODevice::WriteOnly);
    ASSERT_TRUE(maly.save(&b, "PNG"));
    const QString plik = Plik(QStringLiteral("m.kskin"));
    ASSERT_TRUE(ZapiszSkorke(plik, SkorkaDomyslna(rsDrzewo), png));
    QImage obraz;
    ASSERT_TRUE(WczytajMiniature(plik, obraz));
    EXPECT_EQ(obraz.size(), QSize(40, 20));

    // A PNG whose header claims 30000 x 30000 pixels (3.6 GB decoded) is
    // refused before decoding; the file itself stays small.
    QImage szeroki(30000, 1, QImage::Format_Mono);
    szeroki.fill(0);
    QByteArray duzy;
    QBuffer bd(&duzy);
    bd.open(QIODevice::WriteOnly);
    ASSERT_TRUE(szeroki.save(&bd, "PNG"));
    // After the four letters come the width at +4 and the height at +8, highest byte first: 0x7530
    // is 30000.
    const qsizetype ihdr = duzy.indexOf("IHDR");
    ASSERT_GT(ihdr, 0);
    duzy[ihdr + 8] = 0;
    duzy[ihdr + 9] = 0;
    duzy[ihdr + 10] = char(0x75);
    duzy[ihdr + 11] = char(0x30);
    // The checksum covers the four letters and the 13 bytes of data, 17 in all, and follows them.
    // Left as it was, the picture would be refused as damaged and the size limit would go
    // untested.
    const quint32 crc = Crc32(duzy.mid(ihdr, 17));
    for (int i = 0; i < 4; ++i)
        duzy[ihdr + 17 + i] = char((crc >> (8 * (3 - i))) & 0xff);
    bd.close();
    bd.open(QIODevice::ReadOnly);
    // Makes sure the altered header is still read, so the refusal below is due to the size.
    ASSERT_EQ(QImageReader(&bd).size(), QSize(30000, 30000));
    ASSERT_TRUE(ZapiszSkorke(plik, SkorkaDomyslna(rsDrzewo), duzy));
    EXPECT_FALSE(WczytajMiniature(plik, obraz));
    // obraz still held the 40 x 20 picture, so a refusal also has to clear it.
    EXPECT_TRUE(obraz.isNull());

    ASSERT_TRUE(ZapiszSkorke(plik, SkorkaDomyslna(rsDrzewo), QByteArray("nie obraz")));
    EXPECT_FALSE(WczytajMiniature(plik, obraz));
}

TEST_F(KroSkinArchiwa, ListaSkorekPoNazwach)
{
    TSkorkiLista lista;
    ListaSkorek(lista, QString(), rsWachlarz);
    ASSERT_EQ(lista.size(), 1);
    EXPECT_TRUE(lista.at(0).Wbudowana);
    // A missing folder is no error. The count stays 1 because the list is filled anew and not
    // added to.
    ListaSkorek(lista, Plik(QStringLiteral("brak")), rsWachlarz);
    EXPECT_EQ(lista.size(), 1);

    auto skorka = [](TRodzajSkorki r, const char* nazwa) {
        TSkorka s = SkorkaDomyslna(r);
        s.Nazwa = QString::fromUtf8(nazwa);
        return s;
    };
    const QString k = Plik(QStringLiteral("skins")) + QLatin1Char('/');
    ASSERT_TRUE(ZapiszSkorke(k + QStringLiteral("a.kskin"), skorka(rsWachlarz, "Zima")));
    ASSERT_TRUE(ZapiszSkorke(k + QStringLiteral("b.kskin"), skorka(rsWachlarz, "jesień")));
    ASSERT_TRUE(ZapiszSkorke(k + QStringLiteral("c.kskin"), skorka(rsDrzewo, "Drzewo")));
    ASSERT_TRUE(ZapiszSkorke(k + QStringLiteral("d.kskin"), skorka(rsWachlarz, "zima")));
    ASSERT_TRUE(QDir().mkpath(k + QStringLiteral("folder.kskin")));
    Zapisz(k + QStringLiteral("zly.kskin"), "nie zip");
    ListaSkorek(lista, k, rsWachlarz);
    // The built-in skin and three of the files: the tree skin, the folder with a skin's name and
    // the file that is no zip are passed over.
    ASSERT_EQ(lista.size(), 4);
    EXPECT_TRUE(lista.at(0).Wbudowana);
    // Sorted without regard to case: by character codes "Zima" would come before "jesień".
    EXPECT_EQ(lista.at(1).Nazwa, QStringLiteral("jesień"));
    EXPECT_EQ(lista.at(2).Nazwa, QStringLiteral("Zima"));
    EXPECT_EQ(lista.at(3).Nazwa, QStringLiteral("zima"));
}

TEST_F(KroSkinArchiwa, SkorkiProgramuCzytajaSieBezUwag)
{
    const QDir dane(SciezkaZrodel(QStringLiteral("data/skins")));
    const QStringList pliki = dane.entryList({QStringLiteral("*.kskin")}, QDir::Files);
    ASSERT_GE(pliki.size(), 6);
    // Indexed by the value of the kind, so the array has to be as long as there are kinds.
    int rodzaje[3] = {0, 0, 0};
    for (const QString& p : pliki) {
        TSkorka s;
        QString uwagi;
        ASSERT_TRUE(WczytajSkorke(dane.filePath(p), s, uwagi)) << p.toStdString() << uwagi.toStdString();
        EXPECT_TRUE(uwagi.isEmpty()) << p.toStdString() << uwagi.toStdString();
        QImage m;
        EXPECT_TRUE(WczytajMiniature(dane.filePath(p), m)) << p.toStdString();
        ++rodzaje[s.Rodzaj];
    }
    // Two skins for each of the three kinds, which is where the minimum of six files above comes
    // from.
    for (int r : rodzaje)
        EXPECT_GE(r, 2);
}
