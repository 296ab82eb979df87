/*
 * Checks that SHA-256 gives one digest by three routes: a text hashed whole, a file on disk, and a
 * running state fed in pieces. Known messages drive a parameterised test through the three routes.
 * The later tests have no fixed digest and compare the text route with the file route instead, and
 * the last one expects EKroPlikObcy for files that cannot be hashed.
 */
#include "sources/KroHash.h"
#include "core/KroPlikObcy.h"
#include "tests/RodzinaTestowa.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

struct TWzorzec {
    const char* nazwa;
    QByteArray dane;
    const char* skrot;
};

// FIPS 180-4 test messages and the padding boundaries (55, 56, 63, 64 and 65 bytes).
const TWzorzec kWzorce[] = {
    {"Pusty", QByteArray(), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
    {"Abc", "abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
    {"DwaBloki", "abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
        "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
    {"Bajtow55", QByteArray(55, 'a'), "9f4390f8d30c2dd92ec9f095b65e2b9ae9b0a925a5258e241c9f1e910f734318"},
    {"Bajtow56", QByteArray(56, 'a'), "b35439a4ac6f0948b6d6f9e3c6af0f5f590ce20f1bde7090ef7970686ec6738a"},
    {"Bajtow63", QByteArray(63, 'a'), "7d3e74a05d7db15bce4ad9ec0658ea98e3f06eeecf16b4c6fff2da457ddc2f34"},
    {"Bajtow64", QByteArray(64, 'a'), "ffe054fe7ae0cb6dc65c3af9b61d5209f439851db43d0ba5997337df154668eb"},
    {"Bajtow65", QByteArray(65, 'a'), "635361c48bb9eab14198e76ea8ab7f1a41685d6ad62aa9146d301d4f17eb0ae0"},
};

class KroHashWzorce : public ::testing::TestWithParam<TWzorzec> { };

// The QFile closes on return, so the caller hashes a file whose bytes are already flushed. A
// failed open is reported, but the test goes on.
QString ZapiszPlik(const QString& sciezka, const QByteArray& dane)
{
    QFile f(sciezka);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(dane);
    return sciezka;
}

} // namespace

TEST_P(KroHashWzorce, TekstPlikIKawalkiDajaSkrotNormy)
{
    const TWzorzec& w = GetParam();
    const QString oczekiwany = QString::fromLatin1(w.skrot);
    EXPECT_EQ(Sha256Tekstu(QString::fromLatin1(w.dane)), oczekiwany);

    TKatalogTestowy katalog;
    EXPECT_EQ(Sha256Pliku(ZapiszPlik(katalog.Sciezka("plik.bin"), w.dane)), oczekiwany);

    // Fed byte by byte in pieces of 1, 2, 3, ... bytes.
    TSha256Stan s;
    Sha256Poczatek(s);
    // The last piece is cut to what is left: 56 bytes go in as 1 to 10 (55 in all), then 1 instead
    // of 11. The empty message skips the loop, so the digest comes from a state that got no data.
    for (qint64 i = 0, k = 1; i < w.dane.size(); i += k, ++k)
        Sha256Dodaj(s, w.dane.constData() + i, qMin(k, w.dane.size() - i));
    TSha256Skrot skrot;
    Sha256Koniec(s, skrot);
    EXPECT_EQ(SkrotHex(skrot), oczekiwany);
}

INSTANTIATE_TEST_SUITE_P(Fips, KroHashWzorce, ::testing::ValuesIn(kWzorce),
    [](const ::testing::TestParamInfo<TWzorzec>& i) { return std::string(i.param.nazwa); });

TEST(KroHash, DuzePlikiJakTekstIchBajtow)
{
    TKatalogTestowy katalog;
    // 0x40000 is not a multiple of 26 (remainder 12), so the letters are out of step from one such
    // block to the next, and a repeated or skipped block would change the digest.
    for (qint64 rozmiar : {qint64(0x40000), qint64(0x40000 * 3 + 17)}) {
        QByteArray dane(rozmiar, Qt::Uninitialized);
        for (qint64 i = 0; i < rozmiar; ++i)
            dane[i] = char('a' + i % 26);
        const QString plik = ZapiszPlik(katalog.Sciezka(QStringLiteral("duzy%1.bin").arg(rozmiar)), dane);
        EXPECT_EQ(Sha256Pliku(plik), Sha256Tekstu(QString::fromLatin1(dane))) << rozmiar;
    }
}

TEST(KroHash, TekstToJegoBajtyUtf8)
{
    const QString tekst = QStringLiteral("Zażółć gęślą jaźń — Ёлка");
    TKatalogTestowy katalog;
    const QString plik = ZapiszPlik(katalog.Sciezka("utf8.txt"), tekst.toUtf8());
    EXPECT_EQ(Sha256Tekstu(tekst), Sha256Pliku(plik));
    EXPECT_EQ(Sha256Tekstu(tekst).size(), 64);
}

TEST(KroHash, BrakujacyPlikIPlikOtwartejRodzinyToBlad)
{
    TKatalogTestowy katalog;
    EXPECT_THROW(Sha256Pliku(katalog.Sciezka("nie-ma.jpg")), EKroPlikObcy);
    TRodzinaTestowa rodzina;
    EXPECT_THROW(Sha256Pliku(rodzina.Plik()), EKroPlikObcy);
}
