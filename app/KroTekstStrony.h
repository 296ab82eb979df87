// Texts put into generated pages: a text inside a JavaScript string literal
// of an inline script.
#pragma once

#include <QString>

// The text for a JavaScript string in double quotes, escaped as JSON
// escapes for inline scripts: backslash and quote escaped, CR dropped, LF as
// \n, "<" and ">" as \u003c and \u003e (so neither "</script>" nor "<!--"
// can end or swallow the script element), and U+2028 and U+2029, which older
// engines take for line ends, as \u2028 and \u2029.
QString TekstJs(const QString& s);
