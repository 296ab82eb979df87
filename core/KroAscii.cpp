#include "core/KroAscii.h"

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
        if (c.unicode() >= 'A' && c.unicode() <= 'Z')
            c = QChar(c.unicode() + 32);
    return w;
}
