// Small text rules every unit shares: the letter case of stored codes,
// blanks, spans of years in words and code tables. One rule, one function.
#pragma once

#include <QAnyStringView>
#include <QString>
#include <QStringList>

#include <cstddef>
#include <span>

class TNapis;

// Letter case of the ASCII letters A to Z only, for stored codes; every
// other character stays as it is.
QString WielkieAscii(const QString& s);
QString MaleAscii(const QString& s);
// Texts equal ignoring the case of the ASCII letters A to Z only.
bool RowneAscii(QStringView a, QStringView b);
// The same against an ASCII code written in the program.
bool RowneAscii(QStringView a, const char* b);

// A blank: a character of code 0 to 32 (the control characters and the
// space); other spaces of Unicode are text.
inline bool BialyZnak(QChar c)
{
    return c.unicode() <= 32;
}
// The text without blanks at either end.
QString Przytnij(const QString& s);
// The text without blanks at its end.
QString PrzytnijKoniec(const QString& s);
// True when the text holds nothing but blanks (or nothing at all).
bool Pusty(const QString& s);

// A span of years in words: "1815-1914", "od 1815", "do 1914", or empty; a
// year of 0 or below is open.
QString OpisLat(qint64 od, qint64 do_);

// One row of a code -> label table.
struct TKodNapisu {
    const char* kod; // ASCII or UTF-8
    const TNapis* napis;
};
// The label of kod in the table; inaczej when the table has no such code.
QString EtykietaKodu(std::span<const TKodNapisu> tabela, QStringView kod, const QString& inaczej);
// The codes of the table in its order.
QStringList KodyTabeli(std::span<const TKodNapisu> tabela);

// The row of a code table (an array of rows with a member "kod", ASCII or
// UTF-8) whose code equals kod; nullptr when none does.
template <class W, std::size_t N> const W* WierszKodu(const W (&tabela)[N], QStringView kod)
{
    for (const W& w : tabela)
        if (QAnyStringView::equal(kod, w.kod))
            return &w;
    return nullptr;
}
