/*
 * Escapes a text one UTF-16 unit at a time for the inside of a double-quoted JavaScript string;
 * the surrounding quotes are not added.
 */
#include "app/KroTekstStrony.h"

QString TekstJs(const QString& s)
{
    QString t;
    t.reserve(s.size() + 8);
    for (QChar c : s) {
        switch (c.unicode()) {
        case u'\\':
            t += QLatin1String("\\\\");
            break;
        case u'"':
            t += QLatin1String("\\\"");
            break;
        // Dropping CR makes CR LF a single \n; a lone CR disappears without leaving a line break.
        case u'\r':
            break;
        case u'\n':
            t += QLatin1String("\\n");
            break;
        case u'<':
            t += QLatin1String("\\u003c");
            break;
        case u'>':
            t += QLatin1String("\\u003e");
            break;
        case 0x2028:
            t += QLatin1String("\\u2028");
            break;
        case 0x2029:
            t += QLatin1String("\\u2029");
            break;
        default:
            t += c;
        }
    }
    return t;
}
