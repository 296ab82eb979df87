// The suggested name form in a target language.
#include "persons/KroFormyOsoby.h"
#include "persons/KroImiona.h"

#include "RodzinaOsob.h"

#include <QFile>

namespace {

// First names are looked up in a small dictionary file written for each test, surnames in rows of
// surname_variant that a test adds with Wariant. What neither source knows falls back to
// transliteration or stays as it is, and the tests below walk through these paths.
class KroPodpowiedzFormyTest : public RodzinaOsob {
protected:
    void SetUp() override
    {
        QFile f(katalog_.Sciezka(QStringLiteral("slowniki/imiona.txt")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // Tabs separate the base name, the sex and one field per language; commas separate several
        // forms of one language. The tests expect the first of them, Johann and not Hans.
        f.write("Jan\tM\tru=Иван\tde=Johann,Hans\n"
                "Maria\tF\tru=Мария\tde=Marie\n");
        // QFile buffers its writes, so the file is closed before the loader reads it.
        f.close();
        WczytajSlownikImion(&db);
    }
    // A null jezyk stores NULL as the language, and doRaportow = 1 marks the row as the displayed
    // variant.
    void Wariant(const char* kanoniczne, const char* wariant, const char* jezyk, int doRaportow = 0)
    {
        db.WykonajZ(
            QStringLiteral("INSERT INTO surname_variant(canonical, variant, lang, is_display) VALUES (?, ?, ?, ?)"),
            {ParamTekst(QString::fromUtf8(kanoniczne)), ParamTekst(QString::fromUtf8(wariant)),
                jezyk ? ParamTekst(QString::fromLatin1(jezyk)) : ParamNull(), ParamLiczba(doRaportow)});
    }
};

TEST(KroPodpowiedzFormySystemLacinkiTest, SystemJezykaDocelowego)
{
    // The languages written in Cyrillic return false, and system keeps the -1 it started with. An
    // empty or unknown code gets the same system as "cs".
    const struct {
        const char* jezyk;
        bool ma;
        int system;
    } przypadki[] = {{"pl", true, 0}, {"de", true, 2}, {"en", true, 3}, {"fr", true, 3}, {"la", true, 3},
        {"ru", false, -1}, {"ua", false, -1}, {"be", false, -1}, {"cs", true, 4}, {"", true, 4}, {"xx", true, 4}};
    for (const auto& p : przypadki) {
        // Set anew for each row, so a number left by the previous language can't pass for this
        // one's result.
        int system = -1;
        EXPECT_EQ(SystemLacinkiDlaJezyka(QString::fromLatin1(p.jezyk), system), p.ma) << p.jezyk;
        EXPECT_EQ(system, p.system) << p.jezyk;
    }
}

TEST_F(KroPodpowiedzFormyTest, ImionaPrzezSlownik)
{
    const QString ivan = QStringLiteral("Иван");
    // The Cyrillic form leads back to its dictionary line, and Polish takes the base name of that
    // line.
    EXPECT_EQ(ImieWJezyku(ivan, QStringLiteral("pl"), QStringLiteral("M")), QStringLiteral("Jan"));
    EXPECT_EQ(ImieWJezyku(ivan, QStringLiteral("de"), QStringLiteral("M")), QStringLiteral("Johann"));
    EXPECT_EQ(ImieWJezyku(ivan, QStringLiteral("ru"), QStringLiteral("M")), ivan);
    // The line has no Czech form, so the name is transliterated with the system for "cs".
    EXPECT_EQ(ImieWJezyku(ivan, QStringLiteral("cs"), QStringLiteral("M")), QStringLiteral("Ivan"));
    EXPECT_EQ(ImieWJezyku(QStringLiteral("Jan"), QStringLiteral("ru"), QString()), ivan);
    EXPECT_EQ(ImieWJezyku(QStringLiteral("Jan"), QStringLiteral("en"), QString()), QStringLiteral("Jan"));
    // Unknown Cyrillic names are transliterated; towards Cyrillic nothing is.
    EXPECT_EQ(ImieWJezyku(QStringLiteral("Всеволод"), QStringLiteral("de"), QString()), QStringLiteral("Wsewolod"));
    EXPECT_EQ(ImieWJezyku(QStringLiteral("Bożydar"), QStringLiteral("ua"), QString()), QStringLiteral("Bożydar"));
    // Each name is looked up on its own, and the outer and doubled spaces disappear from the
    // result.
    EXPECT_EQ(ImionaWJezyku(QStringLiteral(" Иван  Мария "), QStringLiteral("de"), QString()),
        QStringLiteral("Johann Marie"));
    EXPECT_EQ(ImionaWJezyku(QStringLiteral("  "), QStringLiteral("de"), QString()), QString());
}

TEST_F(KroPodpowiedzFormyTest, NazwiskaPrzezWariantyRodziny)
{
    // This row ties the Cyrillic spelling to the family Kowalenko. A German form is then found in
    // two steps: from Коваленко to Kowalenko, and from there to the family's "de" rows.
    Wariant("Kowalenko", "Коваленко", "ru");
    Wariant("Kowalenko", "Kowalenko-de-1", "de");
    // Added after the other German row, so it can win only through its display mark, not by order.
    Wariant("Kowalenko", "Kovalenko", "de", 1);
    // The displayed variant of the language first.
    EXPECT_EQ(NazwiskoWJezyku(&db, QStringLiteral(" Коваленко "), QStringLiteral("de")), QStringLiteral("Kovalenko"));
    EXPECT_EQ(NazwiskoWJezyku(&db, QStringLiteral("Kowalenko"), QStringLiteral("ru")), QStringLiteral("Коваленко"));
    // Without a variant of the language: transliteration, or the name itself.
    EXPECT_EQ(NazwiskoWJezyku(&db, QStringLiteral("Шевченко"), QStringLiteral("de")), QStringLiteral("Schewtschenko"));
    EXPECT_EQ(NazwiskoWJezyku(&db, QStringLiteral("Nowak"), QStringLiteral("ua")), QStringLiteral("Nowak"));
    EXPECT_EQ(NazwiskoWJezyku(&db, QStringLiteral("  "), QStringLiteral("de")), QString());
    // A family without the table: surnames are only transliterated.
    db.Wykonaj(QStringLiteral("DROP TABLE surname_variant"));
    // The table would have given Kovalenko; the w shows that the German transliteration was used
    // instead.
    EXPECT_EQ(NazwiskoWJezyku(&db, QStringLiteral("Коваленко"), QStringLiteral("de")), QStringLiteral("Kowalenko"));
    // A null database is accepted too and leaves only transliteration, here with the English v.
    EXPECT_EQ(NazwiskoWJezyku(nullptr, QStringLiteral("Коваленко"), QStringLiteral("en")), QStringLiteral("Kovalenko"));
}

TEST_F(KroPodpowiedzFormyTest, CalaForma)
{
    Wariant("Kowalenko", "Коваленко", "ru");
    Wariant("Kowalenko", "Kovalenko", "de");
    TFormaOsoby glowna;
    // The id, the forced flag and the note are set only to prove that the suggestion doesn't take
    // them over.
    glowna.Id = 7;
    glowna.Jezyk = QStringLiteral("pl");
    glowna.Imie1 = QStringLiteral("Иван");
    glowna.Imie2 = QStringLiteral("Мария");
    glowna.Nazwisko = QStringLiteral("Коваленко");
    glowna.Rodowe = QStringLiteral("Шевченко");
    glowna.Wymuszona = true;
    glowna.Notatka = QStringLiteral("x");
    // The language comes as a list label, and the result must carry the bare code "de".
    const TFormaOsoby f = PodpowiedzFormyOsoby(&db, glowna, QStringLiteral("niemiecki (de)"), QStringLiteral("U"));
    EXPECT_EQ(f.Id, 0);
    EXPECT_EQ(f.Jezyk, QStringLiteral("de"));
    EXPECT_EQ(f.Imie1, QStringLiteral("Johann"));
    EXPECT_EQ(f.Imie2, QStringLiteral("Marie"));
    EXPECT_EQ(f.Nazwisko, QStringLiteral("Kovalenko"));
    // No variant row covers this surname, so it is transliterated, while Nazwisko above comes from
    // the table.
    EXPECT_EQ(f.Rodowe, QStringLiteral("Schewtschenko"));
    EXPECT_FALSE(f.Wymuszona);
    EXPECT_EQ(f.Notatka, QString());
}

} // namespace
