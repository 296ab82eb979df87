/*
 * Checks that TekstJs escapes a text for a string literal in a script within an HTML page: JSON
 * escapes, and angle brackets as codes, so that "</script>" cannot end the script.
 */
#include "app/KroTekstStrony.h"

#include <gtest/gtest.h>

namespace {

TEST(KroTekstStrony, TekstJsJakJson)
{
    // U+2028 and U+2029 ended a line inside JavaScript string literals before ES2019.
    struct {
        const char* nazwa;
        QString tekst;
        QString wynik;
    } const przypadki[] = {
        {"zwykly", QStringLiteral("zwiń gałąź"), QStringLiteral("zwiń gałąź")},
        {"cudzyslow i ukosnik", QStringLiteral("a\"b\\c"), QStringLiteral("a\\\"b\\\\c")},
        {"koniec skryptu", QStringLiteral("</script>"), QStringLiteral("\\u003c/script\\u003e")},
        {"komentarz", QStringLiteral("<!--<script>"), QStringLiteral("\\u003c!--\\u003cscript\\u003e")},
        {"wiersze", QStringLiteral("a\r\nb"), QStringLiteral("a\\nb")},
        {"separatory", QString(QChar(0x2028)) + QChar(0x2029), QStringLiteral("\\u2028\\u2029")},
    };
    for (const auto& p : przypadki)
        EXPECT_EQ(TekstJs(p.tekst), p.wynik) << p.nazwa;
}

} // namespace
