/*
 * Folds letter case, compares, trims and looks up short texts such as stored codes, and words
 * spans of years. Both comparisons and MaleAscii fold through MalaAscii, so they agree on which
 * letters count as equal; the trimming functions and Pusty share the blank test BialyZnak in the
 * same way. The arguments are left unchanged, and results come back as new values.
 */
#include "core/KroAscii.h"

#include "app/KroNapisy.h"

namespace {

const TNapis rsOdRoku("kroascii.rsodroku", "od %d");
const TNapis rsDoRoku("kroascii.rsdoroku", "do %d");

inline char16_t MalaAscii(char16_t c)
{
    return (c >= 'A' && c <= 'Z') ? char16_t(c + 32) : c;
}

} // namespace

QString WielkieAscii(const QString& s)
{
    QString w = s;
    for (QChar& c : w)
        if (c.unicode() >= 'a' && c.unicode() <= 'z')
            c = QChar(c.unicode() - 32);
    return w;
}

QString MaleAscii(const QString& s)
{
    QString w = s;
    for (QChar& c : w)
        c = QChar(MalaAscii(c.unicode()));
    return w;
}

bool RowneAscii(QStringView a, QStringView b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i)
        if (MalaAscii(a[i].unicode()) != MalaAscii(b[i].unicode()))
            return false;
    return true;
}

bool RowneAscii(QStringView a, const char* b)
{
    qsizetype i = 0;
    // The test for the ending NUL comes first, so a text longer than the code stops there and b is
    // not read past its end.
    for (; i < a.size(); ++i)
        if (!b[i] || MalaAscii(a[i].unicode()) != MalaAscii(char16_t(uchar(b[i]))))
            return false;
    // A code longer than the text fails here: "ab" against "ABC" leaves b[2] at 'C'.
    return b[i] == 0;
}

QString Przytnij(const QString& s)
{
    qsizetype a = 0, b = s.size();
    while (a < b && BialyZnak(s[a]))
        ++a;
    while (b > a && BialyZnak(s[b - 1]))
        --b;
    return a == 0 && b == s.size() ? s : s.mid(a, b - a);
}

QString PrzytnijKoniec(const QString& s)
{
    qsizetype b = s.size();
    while (b > 0 && BialyZnak(s[b - 1]))
        --b;
    return s.left(b);
}

bool Pusty(const QString& s)
{
    for (QChar c : s)
        if (!BialyZnak(c))
            return false;
    return true;
}

QString OpisLat(qint64 od, qint64 do_)
{
    // The closed span is tested first, or 1815 with 1914 would come out as "od 1815".
    if (od > 0 && do_ > 0)
        return QStringLiteral("%1-%2").arg(od).arg(do_);
    if (od > 0)
        return Formatuj(rsOdRoku, {od});
    if (do_ > 0)
        return Formatuj(rsDoRoku, {do_});
    return QString();
}

QString EtykietaKodu(std::span<const TKodNapisu> tabela, QStringView kod, const QString& inaczej)
{
    for (const TKodNapisu& w : tabela)
        if (QAnyStringView::equal(kod, w.kod))
            return w.napis->Tekst();
    return inaczej;
}

QStringList KodyTabeli(std::span<const TKodNapisu> tabela)
{
    QStringList l;
    l.reserve(qsizetype(tabela.size()));
    for (const TKodNapisu& w : tabela)
        l.append(QString::fromUtf8(w.kod));
    return l;
}
