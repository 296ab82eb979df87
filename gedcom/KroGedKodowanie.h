// Character sets of GEDCOM files, byte for byte: UTF-8 checking and repair,
// UTF-16, ASCII, Windows-1250 (through ICU or our own table), ANSEL with
// GEDCOM's additions, and any other code page ICU knows by its declared
// name. Every decoder gives UTF-8 and marks what it cannot read with "?".
// Which character set a file is in is the reader's decision (KroGedRead);
// the writer will share the tables from here.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <cstdint>
#include <optional>

namespace KroGedKodowanie {

// Counts the invalid UTF-8 sequences of n bytes; tells whether any character
// beyond ASCII was seen and whether any byte is NUL.
qsizetype BledyUtf8(const char* t, qsizetype n, bool* nieAscii, bool* nul = nullptr);
// A copy of n bytes with every invalid UTF-8 sequence replaced by "?".
QByteArray NaprawioneUtf8(const char* t, qsizetype n);
// Replaces every invalid UTF-8 sequence by "?"; returns how many were replaced.
qsizetype NaprawUtf8(QByteArray& tekst);

// UTF-16 (little or big endian, without a byte-order mark) to UTF-8; an odd
// last byte is the caller's to drop.
QByteArray DekodujUtf16(QByteArrayView bajty, bool le);
// ASCII: the bytes stay (shared, not copied, when all are ASCII); each byte
// above 0x7F becomes "?" and is counted in bledy.
QByteArray DekodujAscii(const QByteArray& bajty, qsizetype& bledy);
// Windows-1250 to UTF-8; the five unassigned bytes become "?".
QByteArray DekodujCp1250(QByteArrayView bajty);
// The same through the program's own table (used where ICU lacks the code page).
QByteArray DekodujCp1250Tabela(QByteArrayView bajty);
// ANSEL (with GEDCOM's additions) to UTF-8, combining marks after their base.
QByteArray DekodujAnsel(QByteArrayView bajty);
// A code page ICU knows by that name and that reads ASCII bytes as ASCII;
// nothing when there is none. Undecodable bytes become "?", counted in bledy.
std::optional<QByteArray> DekodujNazwane(const QString& nazwa, QByteArrayView bajty, qsizetype& bledy);

// High bit set in exactly the bytes of v that are zero: eight bytes tested at
// once, here for UTF-8 checking and in the reader for finding line ends.
inline std::uint64_t ZeroweBajty(std::uint64_t v)
{
    constexpr std::uint64_t k7F = 0x7F7F7F7F7F7F7F7Full;
    return ~(((v & k7F) + k7F) | v | k7F);
}

} // namespace KroGedKodowanie
