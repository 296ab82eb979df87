/*
 * Checks TCzytnikGed, which reads a file record by record, against TGedFile, which builds the
 * whole tree. PorownajZDrzewem gives both the same bytes, writes their nodes out as text and
 * compares errors, header facts, warnings and records. The tests feed it shared sample files with
 * changed line ends and cut short, then small damaged files, and last check failed reads. The tree
 * reader is the measure here: the tests ask whether both agree, not whether the tree itself is
 * right.
 */
#include "gedcom/KroGedRead.h"

#include "tests/TestUtil.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QStringEncoder>
#include <QTemporaryDir>

namespace {

// A node with everything under it, one line per node.
void Zrzut(const TGedNode* w, QString& cel)
{
    // The level is part of each line, so two trees with the same tags and values but a different
    // nesting give different texts.
    cel += QString::number(w->Poziom()) + u'|' + w->Xref() + u'|' + w->Tag() + u'|' + w->Wartosc() + u'\n';
    for (const TGedNode* d : w->Podwezly())
        Zrzut(d, cel);
}

// The record reader gives what the tree reader gives: the facts, the
// warnings in their order, the records in file order (read in the first
// pass and again afterwards, in any order).
void PorownajZDrzewem(const QByteArray& bajty, const std::string& nazwa)
{
    TGedFile plik;
    TCzytnikGed czytnik;
    QString bladDrzewa, bladCzytnika;
    // Each reader has its own try block and its message is kept, so a file that both refuse is a
    // valid case: the messages must then be equal and the comparison ends there.
    try {
        plik.WczytajBajty(bajty, QStringLiteral("plik.ged"));
    } catch (const EKroGedRead& e) {
        bladDrzewa = e.Komunikat();
    }
    QStringList wPierwszymPrzejsciu, tagi;
    try {
        czytnik.WczytajBajty(bajty, QStringLiteral("plik.ged"), [&](const TGedNode* r) {
            QString z;
            // The record is turned into text inside the callback, so no node pointer is kept after
            // the call.
            Zrzut(r, z);
            wPierwszymPrzejsciu << z;
        });
    } catch (const EKroGedRead& e) {
        bladCzytnika = e.Komunikat();
    }
    ASSERT_EQ(bladCzytnika, bladDrzewa) << nazwa;
    if (!bladDrzewa.isEmpty())
        return;
    EXPECT_EQ(czytnik.Kodowanie(), plik.Kodowanie()) << nazwa;
    EXPECT_EQ(czytnik.Wersja(), plik.Wersja()) << nazwa;
    EXPECT_EQ(czytnik.SystemZrodlowy(), plik.SystemZrodlowy()) << nazwa;
    EXPECT_EQ(czytnik.Ostrzezenia(), plik.Ostrzezenia()) << nazwa;
    const TPodwezlyGed rekordy = plik.Korzen()->Podwezly();
    ASSERT_EQ(czytnik.LiczbaRekordow(), rekordy.Liczba()) << nazwa;
    ASSERT_EQ(wPierwszymPrzejsciu.size(), rekordy.Liczba()) << nazwa;
    QStringList oczekiwane;
    for (const TGedNode* r : rekordy) {
        QString z;
        Zrzut(r, z);
        oczekiwane << z;
    }
    EXPECT_EQ(wPierwszymPrzejsciu, oczekiwane) << nazwa;
    // Parsed again, from the last record to the first.
    for (int i = czytnik.LiczbaRekordow() - 1; i >= 0; --i) {
        EXPECT_EQ(czytnik.Tag(i), rekordy[i]->Tag()) << nazwa << " record " << i;
        EXPECT_EQ(czytnik.Xref(i), rekordy[i]->Xref()) << nazwa << " record " << i;
        const TGedNode* r = czytnik.Rekord(i);
        ASSERT_NE(r, nullptr) << nazwa << " record " << i;
        QString z;
        Zrzut(r, z);
        EXPECT_EQ(z, oczekiwane[i]) << nazwa << " record " << i;
    }
    // Reading again leaves the warnings as they were.
    EXPECT_EQ(czytnik.Ostrzezenia(), plik.Ostrzezenia()) << nazwa;
    // An index on either side of the range gives nullptr and does not throw.
    EXPECT_EQ(czytnik.Rekord(-1), nullptr);
    EXPECT_EQ(czytnik.Rekord(czytnik.LiczbaRekordow()), nullptr);
}

TEST(KroCzytnikGed, JakDrzewoNaPlikachWspolnych)
{
    const QString katalog = SciezkaDanychTestowych(QStringLiteral("gedcom"));
    if (katalog.isEmpty())
        GTEST_SKIP() << BrakDanychTestowych(QStringLiteral("gedcom"));
    int plikow = 0;
    for (QDirIterator it(katalog, {QStringLiteral("*.ged")}, QDir::Files, QDirIterator::Subdirectories); it.hasNext();) {
        const QString sciezka = it.next();
        QFile f(sciezka);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << sciezka.toStdString();
        const QByteArray bajty = f.readAll();
        PorownajZDrzewem(bajty, sciezka.toStdString());
        // The same file with CR line ends, and cut off in the middle.
        QByteArray cr = bajty;
        // CR LF is shortened to LF first. Turning each LF into CR directly would make CR CR out of
        // CR LF, an extra empty line that shifts the line numbers in the warnings.
        cr.replace("\r\n", "\n").replace('\n', '\r');
        PorownajZDrzewem(cr, sciezka.toStdString() + " (CR)");
        // The cut may fall inside a line or inside a multi-byte character.
        PorownajZDrzewem(bajty.left(bajty.size() * 2 / 3), sciezka.toStdString() + " (cut)");
        ++plikow;
    }
    // Without this count a folder with no .ged file would pass with nothing compared.
    EXPECT_GT(plikow, 0);
}

TEST(KroCzytnikGed, JakDrzewoNaPlikachUszkodzonych)
{
    const QByteArray naglowek = "0 HEAD\n1 SOUR PROG\n2 NAME Program\n2 VERS 2.1\n1 GEDC\n2 VERS 5.5.1\n1 CHAR UTF-8\n";
    // A literal is split after a hex escape when the next letter is itself a hex digit, as in
    // "\xE2" "a", because the escape would take that letter in.
    const struct {
        const char* nazwa;
        QByteArray bajty;
    } przypadki[] = {
        {"lines before the first record", "1 NAME bez rekordu\n2 CONC dalej\n" + naglowek + "0 TRLR\n"},
        {"continuations in wrong places",
            naglowek
                + "0 @I1@ INDI\n1 NAME Jan /Nowak/\n2 GIVN Jan\n2 CONC za gleboko\n1 NOTE tekst \n2 CONC dalej\n"
                  "1 CONT na poziomie rekordu\n3 CONC bez rodzica\n0 CONC na zerowym\n0 @N1@ NOTE notatka @@ z malpa \n"
                  "1 CONC ciag \n1 CONT druga\n0 TRLR\n"},
        {"levels missing and out of range",
            naglowek + "0 @I1@ INDI\nx NAME bez poziomu\n1 NAME Anna\n3 DATE za gleboko\n120 TAG zly\n-1 TAG ujemny\n"
                       "1\n0\n0 @X@\n0 @I2@ INDI\n1 @zly TAG\n0 TRLR\n"},
        {"HEAD not first, blanks around", "  0 @I1@ INDI  \r\n\t1 NAME Ewa\r\n\r\n" + naglowek + "0 TRLR"},
        {"no HEAD", "0 @I1@ INDI\n1 NAME Jan\n0 TRLR\n"},
        {"empty", QByteArray()},
        {"no declaration, ANSEL", "0 HEAD\n1 GEDC\n2 VERS 5.5.1\n0 @I1@ INDI\n1 NAME \xE2" "a /Nowak/\n0 TRLR\n"},
        {"GEDCOM 7 @@", "0 HEAD\n1 GEDC\n2 VERS 7.0\n0 @N1@ SNOTE @@ poczatek i @@ srodek\n1 CONT @@ dalej\n0 TRLR\n"},
        {"broken UTF-8", naglowek + "0 @I1@ INDI\n1 NAME J\xC3 /N\xFF/\n0 TRLR\n"},
        {"one record only", naglowek},
        {"mixed line ends", naglowek + "0 @I1@ INDI\r\n1 NAME Jan\r2 GIVN Jan\n0 @I2@ INDI\r1 NOTE a\r\n2 CONT b\n\r"
                                       "0 @I3@ INDI\n\n\r\r1 SEX M\r\n0 TRLR\r"},
    };
    for (const auto& p : przypadki)
        PorownajZDrzewem(p.bajty, p.nazwa);
    // UTF-16 with its mark.
    QStringEncoder kod(QStringEncoder::Utf16LE, QStringEncoder::Flag::WriteBom);
    // The header still declares UTF-8 while the bytes are UTF-16 with a mark, so both readers must
    // settle this conflict alike.
    const QByteArray utf16 = kod(QString::fromUtf8(naglowek + "0 @I1@ INDI\n1 NAME Łucja /Żak/\n2 CONC x\n0 TRLR\n"));
    PorownajZDrzewem(utf16, "UTF-16");
}

TEST(KroCzytnikGed, BledyPlikuJakDrzewa)
{
    // The folder is real but the file in it is not created, so both readers fail on opening.
    QTemporaryDir katalog;
    const QString brak = katalog.filePath(QStringLiteral("brak.ged"));
    QString bladDrzewa, bladCzytnika;
    try {
        TGedFile().Wczytaj(brak);
    } catch (const EKroGedRead& e) {
        bladDrzewa = e.Komunikat();
    }
    try {
        TCzytnikGed().Wczytaj(brak);
    } catch (const EKroGedRead& e) {
        bladCzytnika = e.Komunikat();
    }
    // Two empty messages would be equal as well, so the tree reader must first have failed.
    EXPECT_FALSE(bladDrzewa.isEmpty());
    EXPECT_EQ(bladCzytnika, bladDrzewa);
    // After a failure the reader holds no records of the file before.
    TCzytnikGed czytnik;
    czytnik.WczytajBajty("0 HEAD\n1 CHAR UTF-8\n0 TRLR\n", QStringLiteral("a.ged"));
    // The two records are HEAD and TRLR. The failed read that follows must bring the count to 0,
    // not leave it at 2 or at the one INDI of the new file.
    EXPECT_EQ(czytnik.LiczbaRekordow(), 2);
    EXPECT_THROW(czytnik.WczytajBajty("0 @I1@ INDI\n", QStringLiteral("b.ged")), EKroGedRead);
    EXPECT_EQ(czytnik.LiczbaRekordow(), 0);
    EXPECT_EQ(czytnik.Rekord(0), nullptr);
}

} // namespace
