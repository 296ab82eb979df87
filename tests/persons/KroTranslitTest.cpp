#include "persons/KroTranslit.h"

#include <gtest/gtest.h>

namespace {

struct TPrzypadekZapisu {
    const char* nazwa;
    const char* tekst;
    const char* odmiana;
    const char* systemy[5];
};

// Renderings of made-up names in systems 0 to 4.
const TPrzypadekZapisu kZapisy[] = {
    {"Lesovskij", "Лесовский", "", {"Lesowski", "Lesowskij", "Lessowski", "Lesovskiy", "Lesovskij"}},
    {"Belaja", "Белая", "", {"Beła", "Biełaja", "Belaja", "Belaya", "Belaja"}},
    {"Julija", "Юлия", "", {"Julija", "Julija", "Julija", "Yuliya", "Julija"}},
    {"JULIJA_wielkimi", "ЮЛИЯ", "", {"JULIJA", "JULIJA", "JULIJA", "YULIYA", "JULIJA"}},
    {"Sherenko", "Шеренко", "", {"Szerenko", "Szerienko", "Scherenko", "Sherenko", "Šerenko"}},
    {"Jevhenija_ua", "Євгенія", "ua", {"Jewhenija", "Jewhienija", "Jewhenija", "Yevheniya", "Evhenija"}},
    // г as h, и as y in Ukrainian; the Russian -ій ending is no ending there.
    {"Hryhorij_ua", "Григорій", "ua", {"Hryhorij", "Hryhorij", "Hryhorii", "Hryhoriy", "Hryhorij"}},
    {"Grigorij_ru", "Григорий", "", {"Grigori", "Grigorij", "Grigori", "Grigoriy", "Grigorij"}},
    // ы before й: -y; и after ж, ш, ц is y in the Polish systems.
    {"Tolstyj", "Толстый", "", {"Tołsty", "Tołstyj", "Tolsty", "Tolstyy", "Tolstyj"}},
    {"Zhilin", "Жилин", "", {"Żylin", "Żylin", "Shilin", "Zhilin", "Žilin"}},
    // ё after a hushing letter and at the start; щ, ч, х, ц.
    {"Shchors", "Щёрс", "", {"Szczors", "Szczors", "Schtschjors", "Shchyors", "Ščërs"}},
    {"Jolkin", "Ёлкин", "", {"Jołkin", "Jołkin", "Jolkin", "Yolkin", "Ëlkin"}},
    {"Chekhov", "Чехов", "", {"Czechow", "Czechow", "Tschechow", "Chekhov", "Čechov"}},
    {"Tsoj", "Цой", "", {"Coj", "Coj", "Zoi", "Tsoy", "Coj"}},
    // Soft sign: nothing, but the next vowel counts as at the start.
    {"Gorkij", "Горький", "", {"Gorki", "Gorkij", "Gorki", "Gorkiy", "Gorkij"}},
    {"Ilja", "Илья", "", {"Ilja", "Ilja", "Ilja", "Ilya", "Ilja"}},
    // э and ю after a consonant.
    {"Erdman", "Эрдман", "", {"Erdman", "Erdman", "Erdman", "Erdman", "Èrdman"}},
    {"Lyudmila", "Людмила", "", {"Ludmiła", "Ludmiła", "Ljudmila", "Lyudmila", "Ljudmila"}},
    {"Kiu", "Кюри", "", {"Kiuri", "Kiuri", "Kjuri", "Kyuri", "Kjuri"}},
    // Belarusian ў.
    {"Ushakou_be", "Ушакоў", "be", {"Uszakou", "Uszakou", "Uschakou", "Ushakou", "Ušakoŭ"}},
    // ї and the capital of an initial: only the first letter upper-cased.
    {"Jizhak_ua", "Їжак", "ua", {"Jiżak", "Jiżak", "Jishak", "Yizhak", "Ïžak"}},
    // A mixed text keeps its Latin letters and punctuation.
    {"mieszany", "Anna-Мария (1890)", "",
        {"Anna-Marija (1890)", "Anna-Marija (1890)", "Anna-Marija (1890)", "Anna-Mariya (1890)", "Anna-Marija (1890)"}},
    // Serbian and Macedonian letters, and letters beyond ѵ, give nothing.
    {"litery_serbskie", "ђјљњћџѓќѕ", "", {"", "", "", "", ""}},
    {"poza_ijica", "аҗб", "", {"ab", "ab", "ab", "ab", "ab"}},
    // Two words: the feminine ending and the start rule per word.
    {"dwa_slowa", "Анна Белая", "", {"Anna Beła", "Anna Biełaja", "Anna Belaja", "Anna Belaya", "Anna Belaja"}},
};

class KroTranslitTransliterujTest : public ::testing::TestWithParam<TPrzypadekZapisu> { };

TEST_P(KroTranslitTransliterujTest, Systemy)
{
    const TPrzypadekZapisu& p = GetParam();
    for (int s = 0; s < 5; ++s)
        EXPECT_EQ(Transliteruj(QString::fromUtf8(p.tekst), s, QString::fromLatin1(p.odmiana)),
            QString::fromUtf8(p.systemy[s]))
            << "system " << s;
}

INSTANTIATE_TEST_SUITE_P(Nazwy, KroTranslitTransliterujTest, ::testing::ValuesIn(kZapisy),
    [](const ::testing::TestParamInfo<TPrzypadekZapisu>& i) { return std::string(i.param.nazwa); });

TEST(KroTranslitTest, CyrylicaIOdmiana)
{
    EXPECT_TRUE(JestCyrylica(0x400));
    EXPECT_TRUE(JestCyrylica(0x4FF));
    EXPECT_FALSE(JestCyrylica(0x500));
    EXPECT_FALSE(JestCyrylica(U'z'));
    EXPECT_TRUE(MaCyrylice(QStringLiteral("Anna Ж")));
    EXPECT_FALSE(MaCyrylice(QStringLiteral("Żółć")));
    EXPECT_EQ(OdmianaCyrylicy(QStringLiteral("Євгенія")), QStringLiteral("ua"));
    EXPECT_EQ(OdmianaCyrylicy(QStringLiteral("ҐАНДЗЯ")), QStringLiteral("ua"));
    EXPECT_EQ(OdmianaCyrylicy(QStringLiteral("Їжак Ўлас")), QStringLiteral("be"));
    EXPECT_EQ(OdmianaCyrylicy(QStringLiteral("Іван")), QString()); // і alone tells nothing
    EXPECT_EQ(OdmianaCyrylicy(QStringLiteral("Jan")), QString());
}

TEST(KroTranslitTest, WszystkieZapisyPoRazie)
{
    EXPECT_EQ(WszystkieTransliteracje(QStringLiteral("Юлия"), QString()), (QStringList {"Julija", "Yuliya"}));
    EXPECT_EQ(WszystkieTransliteracje(QStringLiteral("Лесовский"), QString()),
        (QStringList {"Lesowski", "Lesowskij", "Lessowski", "Lesovskiy", "Lesovskij"}));
    EXPECT_TRUE(WszystkieTransliteracje(QStringLiteral("Kowalski"), QString()).isEmpty());
    EXPECT_TRUE(WszystkieTransliteracje(QString(), QString()).isEmpty());
}

TEST(KroTranslitTest, KluczLacinki)
{
    EXPECT_EQ(KluczLacinki(QStringLiteral(" Łężyński ")), QStringLiteral("lezynski"));
    EXPECT_EQ(KluczLacinki(QStringLiteral("Łężyński")), KluczLacinki(QStringLiteral("Lezynski")));
    EXPECT_EQ(KluczLacinki(QStringLiteral("O'Neill")), KluczLacinki(QStringLiteral("ONeill")));
    EXPECT_EQ(KluczLacinki(QStringLiteral("Šč ŽČ Ëè ïŭ ÄÖÜ ß")), QStringLiteral("sc zc ee iu aou ss"));
    EXPECT_EQ(KluczLacinki(QString::fromUtf8("Ilʹja\u02BA")), QStringLiteral("ilja"));
    // Only ASCII letters change case; other letters stay as written.
    EXPECT_EQ(KluczLacinki(QStringLiteral("ÉMILE")), QStringLiteral("Émile"));
}

TEST(KroTranslitTest, LacinkaPasujeDoCyrylicy)
{
    EXPECT_TRUE(PasujeDoCyrylicy(QStringLiteral("Kowalenko"), QStringLiteral("Коваленко"), false));
    EXPECT_TRUE(PasujeDoCyrylicy(QStringLiteral("KOVALENKO"), QStringLiteral("Коваленко"), false));
    EXPECT_TRUE(PasujeDoCyrylicy(QStringLiteral("Łesowski"), QStringLiteral("Лесовский"), false));
    // Read as Ukrainian: Hryhorenko from Григоренко.
    EXPECT_TRUE(PasujeDoCyrylicy(QStringLiteral("Hryhorenko"), QStringLiteral("Григоренко"), false));
    EXPECT_TRUE(PasujeDoCyrylicy(QStringLiteral("Grigorenko"), QStringLiteral("Григоренко"), false));
    // A part of a rendering only with partial matching.
    EXPECT_FALSE(PasujeDoCyrylicy(QStringLiteral("walen"), QStringLiteral("Коваленко"), false));
    EXPECT_TRUE(PasujeDoCyrylicy(QStringLiteral("walen"), QStringLiteral("Коваленко"), true));
    EXPECT_FALSE(PasujeDoCyrylicy(QStringLiteral("Коваленко"), QStringLiteral("Коваленко"), true));
    EXPECT_FALSE(PasujeDoCyrylicy(QStringLiteral("  "), QStringLiteral("Коваленко"), true));
    EXPECT_FALSE(PasujeDoCyrylicy(QStringLiteral("Nowak"), QStringLiteral("Коваленко"), true));
}

TEST(KroTranslitTest, NazwySystemow)
{
    EXPECT_EQ(NazwaSystemuLacinki(0), QStringLiteral("polskie nazwisko"));
    EXPECT_EQ(NazwaSystemuLacinki(1), QStringLiteral("polski"));
    EXPECT_EQ(NazwaSystemuLacinki(2), QStringLiteral("niemiecki"));
    EXPECT_EQ(NazwaSystemuLacinki(3), QStringLiteral("angielski"));
    EXPECT_EQ(NazwaSystemuLacinki(4), QStringLiteral("naukowy"));
    EXPECT_EQ(NazwaSystemuLacinki(-1), QStringLiteral("naukowy"));
    EXPECT_EQ(NazwaSystemuLacinki(7), QStringLiteral("naukowy"));
}

} // namespace
