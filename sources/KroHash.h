// SHA-256 digests of files and texts. The media store names every stored
// file by the digest of its content; the GEDCOM importer and the import queue
// use the same digests. A digest's text form is 64 lower-case hex digits,
// the form stored in media.sha256 and compared everywhere.
#pragma once

#include "core/KroBlad.h"

#include <QCryptographicHash>
#include <QString>

#include <array>
#include <cstdint>

KRO_WYJATEK(EKroHash, EKro);

// The 32 bytes of a digest.
using TSha256Skrot = std::array<quint8, 32>;

// The running state of one digest fed in pieces.
struct TSha256Stan {
    QCryptographicHash Hash {QCryptographicHash::Sha256};
    quint64 DlugoscBitow = 0; // the length fed so far, in bits
};

// Digest of a file's content. A file that cannot be opened (missing, no
// rights, the open family's own file) or read raises its error; no partial
// digest is ever given.
QString Sha256Pliku(const QString& sciezka);
// Digest of a text's UTF-8 bytes (no terminator, no byte-order mark).
QString Sha256Tekstu(const QString& tekst);

// Feeding in pieces: start, feed any number of times, finish.
void Sha256Poczatek(TSha256Stan& s);
void Sha256Dodaj(TSha256Stan& s, const void* dane, qint64 dlugosc);
void Sha256Koniec(TSha256Stan& s, TSha256Skrot& skrot);
// The text form of a digest.
QString SkrotHex(const TSha256Skrot& skrot);
