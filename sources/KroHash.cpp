/*
 * Computes SHA-256 digests of files and of UTF-8 text by the same three steps: start, feed,
 * finish. The file and text functions each keep their own state and turn the 32 result bytes into
 * hex text. A file passes through one 256 KiB buffer, so memory use does not grow with its size.
 */
#include "sources/KroHash.h"

#include "app/KroNapisy.h"
#include "core/KroPlikObcy.h"

#include <QFile>

#include <cstring>
#include <vector>

namespace {

const TNapis rsBladOdczytu("krohash.rsbladodczytu", "Nie udało się odczytać pliku %s: %s");

// Files of any size are read through one buffer of this size.
constexpr qint64 kBlok = 0x40000;

} // namespace

void Sha256Poczatek(TSha256Stan& s)
{
    s.Hash.reset();
    s.DlugoscBitow = 0;
}

void Sha256Dodaj(TSha256Stan& s, const void* dane, qint64 dlugosc)
{
    if (dlugosc <= 0)
        return;
    s.DlugoscBitow += quint64(dlugosc) * 8;
    s.Hash.addData(QByteArrayView(static_cast<const char*>(dane), dlugosc));
}

// The copy relies on the result being 32 bytes long, as SHA-256 gives.
void Sha256Koniec(TSha256Stan& s, TSha256Skrot& skrot)
{
    const QByteArray wynik = s.Hash.result();
    std::memcpy(skrot.data(), wynik.constData(), skrot.size());
}

// High half of each byte first: 0xA7 gives "a7".
QString SkrotHex(const TSha256Skrot& skrot)
{
    static const char cyfry[] = "0123456789abcdef";
    QString tekst;
    tekst.reserve(64);
    for (quint8 b : skrot) {
        tekst += QLatin1Char(cyfry[b >> 4]);
        tekst += QLatin1Char(cyfry[b & 0x0f]);
    }
    return tekst;
}

QString Sha256Pliku(const QString& sciezka)
{
    QFile f;
    OtworzPlikObcy(f, sciezka);
    TSha256Stan s;
    Sha256Poczatek(s);
    std::vector<char> bufor(kBlok);
    for (;;) {
        // A read may return fewer bytes than asked; only 0 ends the loop.
        const qint64 n = f.read(bufor.data(), kBlok);
        if (n < 0)
            throw EKroHash(Formatuj(rsBladOdczytu, {sciezka, f.errorString()}));
        if (n == 0)
            break;
        Sha256Dodaj(s, bufor.data(), n);
    }
    TSha256Skrot skrot;
    Sha256Koniec(s, skrot);
    return SkrotHex(skrot);
}

QString Sha256Tekstu(const QString& tekst)
{
    TSha256Stan s;
    Sha256Poczatek(s);
    const QByteArray bajty = tekst.toUtf8();
    Sha256Dodaj(s, bajty.constData(), bajty.size());
    TSha256Skrot skrot;
    Sha256Koniec(s, skrot);
    return SkrotHex(skrot);
}
