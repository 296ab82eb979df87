/*
 * Checks the settings store against real files in a fresh test folder. Reading asks the settings
 * file first, then the default file, then the default given by the caller; writing changes the
 * settings file alone. The tests put exact bytes in place, call the functions and compare either
 * the value read back or the whole file, so line ends and encoding count as well. The last test
 * stands outside the fixture's class, as it moves the program folder itself.
 */
#include "app/KroUstawienia.h"

#include "app/KroProgram.h"

#include "tests/TestUtil.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

namespace {

// googletest builds the fixture anew for each test, so program gives each one a folder of its own,
// with neither settings file in it.
class KroUstawieniaTest : public ::testing::Test {
protected:
    TKatalogTestowy program;

    // Replaces the whole file with exactly these bytes. A failed ASSERT marks the test as failed
    // but returns from this method only.
    void Zapisz(const char* plik, const QByteArray& tresc)
    {
        QFile f(program.Sciezka(QString::fromLatin1(plik)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(tresc);
    }
    // Gives an empty array for a file that is missing or cannot be opened, so a comparison with
    // some expected text still fails.
    QByteArray Tresc(const char* plik) const
    {
        QFile f(program.Sciezka(QString::fromLatin1(plik)));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    bool Istnieje(const char* plik) const { return QFile::exists(program.Sciezka(QString::fromLatin1(plik))); }
};

TEST_F(KroUstawieniaTest, CzytaPrzezPlikDomyslny)
{
    // The byte order mark must not become part of the first key. If it did, "rodzina" would not be
    // found here and the default file would answer "Startowa".
    Zapisz(PlikUstawien, "\xEF\xBB\xBFrodzina=\r\njezyk =ru\r\nJEZYK= en \r\nkraj =DE\r\njezyk=de\r\n# komentarz\r\n");
    // Plain LF line ends are read too, and the spaces around WAL are dropped.
    Zapisz(PlikUstawienStartowych, "rodzina=Startowa\ntryb_dziennika= WAL \nkraj=PL\n");
    struct {
        const char* klucz;
        const char* domyslna;
        const char* wynik;
    } przypadki[] = {
        {"rodzina", "Moja", ""}, // an empty value hides the default file and the default
        {"jezyk", "pl", "en"}, // "jezyk " is another key; capitals match; the first line wins
        {"kraj", "", "PL"}, // "kraj " is another key: the default file answers
        {"tryb_dziennika", "X", "WAL"}, // only in the default file
        {"klawiatury", "*", "*"}, // in neither file
        {"# komentarz", "-", "-"}, // a line without "=" has no key
    };
    for (const auto& p : przypadki)
        EXPECT_EQ(
            CzytajUstawienie(QString::fromUtf8(p.klucz), QString::fromUtf8(p.domyslna)), QString::fromUtf8(p.wynik))
            << p.klucz;
}

TEST_F(KroUstawieniaTest, WierszMozeKonczycSamZnakCR)
{
    // If a lone CR did not end a line, the value of "jezyk" would be read as "en", CR, "kraj=DE".
    Zapisz(PlikUstawien, "jezyk=en\rkraj=DE\r\nrodzina=Nowak\r");
    EXPECT_EQ(CzytajUstawienie(QStringLiteral("jezyk")), QStringLiteral("en"));
    EXPECT_EQ(CzytajUstawienie(QStringLiteral("kraj")), QStringLiteral("DE"));
    EXPECT_EQ(CzytajUstawienie(QStringLiteral("rodzina")), QStringLiteral("Nowak"));
    ZapiszUstawienie(QStringLiteral("kraj"), QStringLiteral("CH"));
    // A write gives the lines CR LF ends, whatever they had before.
    EXPECT_EQ(Tresc(PlikUstawien), QByteArray("jezyk=en\r\nkraj=CH\r\nrodzina=Nowak\r\n"));
}

TEST_F(KroUstawieniaTest, BrakPlikowDajeWartoscDomyslna)
{
    EXPECT_EQ(CzytajUstawienie(QStringLiteral("rodzina"), QStringLiteral("Moja")), QStringLiteral("Moja"));
    EXPECT_TRUE(PokazywacPowitanie());
}

TEST_F(KroUstawieniaTest, ZapisKluczaTylkoZPlikuDomyslnegoTworzyPlikZKluczem)
{
    Zapisz(PlikUstawienStartowych, "rodzina=Startowa\r\njezyk=de\r\n");
    EXPECT_EQ(CzytajUstawienie(QStringLiteral("rodzina")), QStringLiteral("Startowa"));
    ZapiszUstawienie(QStringLiteral("rodzina"), QStringLiteral("Kowalscy"));
    // Only the written key goes into the new file. The others are not copied, so "jezyk" is still
    // answered by the default file.
    EXPECT_EQ(Tresc(PlikUstawien), QByteArray("rodzina=Kowalscy\r\n"));
    EXPECT_EQ(CzytajUstawienie(QStringLiteral("rodzina")), QStringLiteral("Kowalscy"));
    EXPECT_EQ(CzytajUstawienie(QStringLiteral("jezyk")), QStringLiteral("de"));
}

TEST_F(KroUstawieniaTest, ZapisZachowujeInneWierszeIZastepujePierwszyPasujacy)
{
    Zapisz(PlikUstawien, "# moje ustawienia\nJezyk=en\nnieznany=1\njezyk=ru\n");
    // "Jezyk" matches regardless of capitals, and its line is rewritten with the key as the caller
    // spelled it. The later "jezyk=ru" stays, but has no effect, because reading takes the first
    // match.
    ZapiszUstawienie(QStringLiteral("jezyk"), QStringLiteral("Deutsch ß"));
    // No line has this key yet, so it is added at the end.
    ZapiszUstawienie(QStringLiteral("klawiatury"), QStringLiteral("ru,el"));
    EXPECT_EQ(Tresc(PlikUstawien),
        QByteArray("# moje ustawienia\r\njezyk=Deutsch \xC3\x9F\r\nnieznany=1\r\njezyk=ru\r\nklawiatury=ru,el\r\n"));
}

// The literals are cut before "d" because a C++ hex escape takes in the hex digits that follow it:
// "\xF3d" would be read as one escape.
TEST_F(KroUstawieniaTest, NiezmienioneLinieZachowujaBajty)
{
    // A comment in windows-1250, a value in ISO-8859-2, broken UTF-8 and a
    // key that is not valid UTF-8: none of them is rewritten.
    const QByteArray obce[] = {
        QByteArray("# \xB3\xF3") + "d\xBC i Krak\xF3w",
        QByteArray("rodzina=\xA3\xF3") + "d\xBC",
        "notatka=\xC3\x28\xE2\x82",
        "\xFF\xFEklucz=1",
    };
    QByteArray tresc = "\xEF\xBB\xBF";
    for (const QByteArray& l : obce)
        tresc += l + "\r\n";
    tresc += "jezyk=en\r\n";
    Zapisz(PlikUstawien, tresc);
    // This replaces a line and the next call adds one, so both ways of writing have to leave the
    // foreign bytes alone. Decoding the file and encoding it again would change them.
    ZapiszUstawienie(QStringLiteral("jezyk"), QStringLiteral("pl"));
    ZapiszUstawienie(QStringLiteral("kraj"), QStringLiteral("PL"));
    QByteArray oczekiwana = "\xEF\xBB\xBF";
    for (const QByteArray& l : obce)
        oczekiwana += l + "\r\n";
    oczekiwana += "jezyk=pl\r\nkraj=PL\r\n";
    EXPECT_EQ(Tresc(PlikUstawien), oczekiwana);
    EXPECT_EQ(CzytajUstawienie(QStringLiteral("jezyk")), QStringLiteral("pl"));
}

TEST_F(KroUstawieniaTest, WartoscNieMozeZepsucPliku)
{
    // Each CR and LF becomes a space, which leaves two spaces after the "A". Written as it is, the
    // value would add a line that sets the language.
    ZapiszUstawienie(QStringLiteral("rodzina"), QStringLiteral("A\r\njezyk=en\nB"));
    // The first "=" ends the key, so a value may hold more of them.
    ZapiszUstawienie(QStringLiteral("tryb_dziennika"), QStringLiteral("a=b"));
    // A key that is empty or holds "=" or a line break is refused and nothing is written. This one
    // would otherwise come back as the key "klucz" with the value "zly=x".
    ZapiszUstawienie(QStringLiteral("klucz=zly"), QStringLiteral("x"));
    ZapiszUstawienie(QStringLiteral("zly\nklucz"), QStringLiteral("x"));
    ZapiszUstawienie(QString(), QStringLiteral("x"));
    EXPECT_EQ(CzytajUstawienie(QStringLiteral("rodzina")), QStringLiteral("A  jezyk=en B"));
    EXPECT_EQ(CzytajUstawienie(QStringLiteral("jezyk"), QStringLiteral("pl")), QStringLiteral("pl"));
    EXPECT_EQ(CzytajUstawienie(QStringLiteral("tryb_dziennika")), QStringLiteral("a=b"));
    EXPECT_EQ(CzytajUstawienie(QStringLiteral("klucz"), QStringLiteral("-")), QStringLiteral("-"));
    EXPECT_EQ(Tresc(PlikUstawien), QByteArray("rodzina=A  jezyk=en B\r\ntryb_dziennika=a=b\r\n"));
}

TEST_F(KroUstawieniaTest, NieczytelnyPlikNieJestCzytanyAniNadpisywany)
{
    // A folder in the place of the file: it cannot be read as a file and
    // cannot be replaced, as a locked file on a read-only folder.
    ASSERT_TRUE(QDir().mkpath(program.Sciezka(QString::fromLatin1(PlikUstawien))));
    Zapisz(PlikUstawienStartowych, "jezyk=de\r\n");
    // The default file answers, as it does when there is no settings file; "pl" would mean it had
    // not been asked.
    EXPECT_EQ(CzytajUstawienie(QStringLiteral("jezyk"), QStringLiteral("pl")), QStringLiteral("de"));
    // Neither write can succeed. The calls come back, the folder stays and the values read below
    // are unchanged.
    ZapiszUstawienie(QStringLiteral("jezyk"), QStringLiteral("en"));
    ZapiszPominPowitanie(true);
    EXPECT_TRUE(QFileInfo(program.Sciezka(QString::fromLatin1(PlikUstawien))).isDir());
    EXPECT_EQ(CzytajUstawienie(QStringLiteral("jezyk"), QStringLiteral("pl")), QStringLiteral("de"));
    EXPECT_TRUE(PokazywacPowitanie());
}

TEST_F(KroUstawieniaTest, ZapisaneUstawienieTylkoZPlikuUstawien)
{
    // What a write left in ustawienia.cfg, never the default file's value.
    Zapisz(PlikUstawienStartowych, "jezyk=en\r\nkraj=DE\r\n");
    // QString compares null and empty as equal, so this does not tell one from the other.
    EXPECT_EQ(CzytajZapisaneUstawienie(QStringLiteral("jezyk")), QString());
    ZapiszUstawienie(QStringLiteral("jezyk"), QStringLiteral("en"));
    EXPECT_EQ(CzytajZapisaneUstawienie(QStringLiteral("JEZYK")), QStringLiteral("en"));
    EXPECT_EQ(CzytajZapisaneUstawienie(QStringLiteral("kraj")), QString());
    // A file that cannot be read holds nothing.
    QFile::remove(program.Sciezka(QString::fromLatin1(PlikUstawien)));
    ASSERT_TRUE(QDir().mkpath(program.Sciezka(QString::fromLatin1(PlikUstawien))));
    EXPECT_EQ(CzytajZapisaneUstawienie(QStringLiteral("jezyk")), QString());
}

TEST_F(KroUstawieniaTest, WyborEkranuPowitalnego)
{
    Zapisz(PlikUstawienStartowych, "pomin_ekran_powitalny=1\r\n");
    EXPECT_TRUE(PokazywacPowitanie()); // the default file does not skip the splash
    ZapiszPominPowitanie(true);
    EXPECT_FALSE(PokazywacPowitanie());
    EXPECT_EQ(Tresc(PlikUstawien), QByteArray("pomin_ekran_powitalny=1\r\n"));
    ZapiszPominPowitanie(false);
    EXPECT_TRUE(PokazywacPowitanie());
    // The key in capitals and the spaces around the value are accepted, as in the other settings.
    Zapisz(PlikUstawien, "POMIN_EKRAN_POWITALNY= 1 \r\n");
    EXPECT_FALSE(PokazywacPowitanie());
    // The value "tak" does not count as a yes, so the splash is shown.
    Zapisz(PlikUstawien, "pomin_ekran_powitalny=tak\r\n");
    EXPECT_TRUE(PokazywacPowitanie());
}

TEST_F(KroUstawieniaTest, DostarczonyPlikDomyslnyMaKlucze)
{
    // QFile::copy does not overwrite, so it relies on the fixture's folder having no such file
    // yet.
    ASSERT_TRUE(QFile::copy(SciezkaZrodel(QStringLiteral("data/ustawienia_startowe.cfg")),
        program.Sciezka(QString::fromLatin1(PlikUstawienStartowych))));
    // The values shipped in the default file have to agree with the defaults built into the
    // program; change one and the other must follow.
    for (const TKluczUstawienia& k : KluczeUstawien()) {
        EXPECT_EQ(CzytajUstawienie(QString::fromLatin1(k.Klucz), QString::fromLatin1(k.Domyslna)),
            QString::fromLatin1(k.Domyslna))
            << k.Klucz;
    }
}

} // namespace

namespace {

TEST(KroUstawieniaZapisTest, FolderProgramuBezZapisuNicNieZmienia)
{
    TKatalogTestowy program;
    // The program folder is a plain file: nothing can be written beneath it.
    const QString plik = program.Sciezka(QStringLiteral("plik"));
    {
        // The block closes the file before its path is used as a folder.
        QFile f(plik);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("x");
    }
    UstawKatalogProgramu(plik);
    ZapiszUstawienie(QStringLiteral("jezyk"), QStringLiteral("en"));
    ZapiszPominPowitanie(true);
    EXPECT_EQ(CzytajUstawienie(QStringLiteral("jezyk"), QStringLiteral("pl")), QStringLiteral("pl"));
    EXPECT_TRUE(PokazywacPowitanie());
    // The program folder is shared state, so it is pointed back at the test folder.
    UstawKatalogProgramu(program.Sciezka());
    // The plain file must be the only entry: the failed writes left no settings file or temporary
    // file beside it.
    EXPECT_EQ(QDir(program.Sciezka()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList {"plik"});
}

} // namespace
