// The GEDCOM person buffer: names with married surnames, sex, death, dates,
// identifiers, parents and spouses from the families, repeated
// cross-references, and the refusal of a missing file.
#include "imports/KroImportBuf.h"

#include "tests/TestUtil.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {
// The header and trailer are glued straight onto the records, so tresc has to start with a level 0
// line and end with a newline, or the trailer would join the last record. QFile closes and flushes
// in its destructor, so the returned path names a complete file.
QString ZapiszGed(const TKatalogTestowy& k, const QByteArray& tresc)
{
    const QString plik = k.Sciezka(QStringLiteral("plik.ged"));
    QFile f(plik);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("0 HEAD\n1 CHAR UTF-8\n1 GEDC\n2 VERS 5.5.1\n" + tresc + "0 TRLR\n");
    return plik;
}
} // namespace

TEST(KroImportBufTest, PersonsFromIndividualsAndFamilies)
{
    TKatalogTestowy k;
    // I4 has no NAME, I5 stands twice and I99 is named as a child in F2 without a record of its
    // own. The checks below rest on these gaps, and they address persons by position, so the order
    // of the records matters.
    const QString plik = ZapiszGed(k,
        QByteArrayLiteral("0 @I1@ INDI\n1 NAME Anna Maria /Sowa/\n1 NAME Anna /Wrona/\n2 TYPE Married\n1 SEX f\n"
                          "1 BIRT\n2 DATE ABT 1850\n1 DEAT\n1 _UID 0A1B2C3D4E5F60718293A4B5C6D7E8F9\n"
                          "0 @I2@ INDI\n1 NAME Jan /Sowa/\n2 _MARNM Wrona\n1 SEX X\n1 REFN 12345\n"
                          "0 @I3@ INDI\n1 NAME Piotr /Wrona/\n2 TYPE married\n1 SEX M\n1 BIRT\n2 DATE 3 MAR 1875\n"
                          "1 REFN 0a1b2c3d-4e5f-6071-8293-a4b5c6d7e8f0\n"
                          "0 @I4@ INDI\n1 SEX M\n"
                          "0 @I5@ INDI\n1 NAME Adam /Wrona/\n1 SEX M\n"
                          "0 @I5@ INDI\n1 NAME Ewa /Wrona/\n1 SEX F\n"
                          "0 @F1@ FAM\n1 HUSB @I4@\n1 WIFE @I1@\n1 CHIL @I3@\n"
                          "0 @F2@ FAM\n1 HUSB @I2@\n1 WIFE @I1@\n1 CHIL @I3@\n1 CHIL @I99@\n"
                          "0 @F3@ FAM\n1 HUSB @I2@\n1 WIFE @I1@\n"));
    TBuforImportu b;
    b.WczytajPlik(plik);
    // One entry for each INDI record: I1 to I4 and both I5 make six, so a repeated cross-reference
    // is not merged. The assertion stops the test before the fixed indexes below could run past
    // the end.
    ASSERT_EQ(b.Liczba(), 6);
    const TOsobaZPliku& anna = b.Osoby.at(0);
    EXPECT_EQ(anna.Xref, QStringLiteral("I1"));
    EXPECT_EQ(anna.Skad, QStringLiteral("I1"));
    EXPECT_EQ(anna.Id, 0);
    EXPECT_EQ(anna.Imie1, QStringLiteral("Anna"));
    EXPECT_EQ(anna.Imie2, QStringLiteral("Maria"));
    // The second NAME has TYPE Married and gives the current surname, which moves Sowa from the
    // first NAME to Rodowe.
    EXPECT_EQ(anna.Nazwisko, QStringLiteral("Wrona"));
    EXPECT_EQ(anna.Rodowe, QStringLiteral("Sowa"));
    // The file has a lower-case f.
    EXPECT_EQ(anna.Plec, QStringLiteral("F"));
    EXPECT_TRUE(anna.Zmarly);
    EXPECT_EQ(anna.Zgon.Rok, 0) << "a death without a date";
    EXPECT_EQ(anna.Urodzenie.Rok, 1850);
    EXPECT_EQ(anna.Urodzenie.Kwalifikator, gdqAbout);
    // Letters are lowered but no hyphens are put in, so the 32 digits stay in one run.
    EXPECT_EQ(anna.Uid, QStringLiteral("0a1b2c3d4e5f60718293a4b5c6d7e8f9"));
    EXPECT_EQ(anna.Opis, QStringLiteral("Anna Maria Wrona z d. Sowa"));
    EXPECT_EQ(anna.Wezel->Xref(), QStringLiteral("I1"));
    // Two families of the same couple name the husband once; the empty
    // first husband adds nothing.
    EXPECT_EQ(anna.Malzonkowie, QStringList {QStringLiteral("Jan")});

    const TOsobaZPliku& jan = b.Osoby.at(1);
    EXPECT_EQ(jan.Nazwisko, QStringLiteral("Wrona")) << "_MARNM on the first NAME";
    EXPECT_EQ(jan.Rodowe, QStringLiteral("Sowa"));
    // X is neither M nor F and is kept as U.
    EXPECT_EQ(jan.Plec, QStringLiteral("U"));
    EXPECT_TRUE(jan.Uid.isEmpty()) << "a REFN that is no UUID";

    const TOsobaZPliku& piotr = b.Osoby.at(2);
    EXPECT_EQ(piotr.Nazwisko, QStringLiteral("Wrona")) << "a first NAME of TYPE married is the main name";
    EXPECT_TRUE(piotr.Rodowe.isEmpty());
    EXPECT_EQ(piotr.Urodzenie.Miesiac, 3);
    // A REFN in the form of a UUID serves as the identifier, here with its hyphens kept; 12345
    // above does not qualify.
    EXPECT_EQ(piotr.Uid, QStringLiteral("0a1b2c3d-4e5f-6071-8293-a4b5c6d7e8f0"));
    // The first family's husband has no given name: the father comes from
    // the second family, the mother from the first.
    EXPECT_EQ(piotr.ImieOjca, QStringLiteral("Jan"));
    EXPECT_EQ(piotr.ImieMatki, QStringLiteral("Anna"));
    EXPECT_FALSE(piotr.Zmarly);

    EXPECT_TRUE(b.Osoby.at(3).Opis.isEmpty()) << "no NAME";
    // The repeated cross-reference: both listed, the later one found.
    EXPECT_EQ(b.IndeksXref(QStringLiteral("I5")), 5);
    EXPECT_EQ(b.ImiePoXref(QStringLiteral("I5")), QStringLiteral("Ewa"));
    // Cross-references are compared with regard to case, unlike the TYPE values and the sex.
    EXPECT_EQ(b.IndeksXref(QStringLiteral("i5")), -1);
    EXPECT_EQ(b.IndeksXref(QStringLiteral("I99")), -1);
    EXPECT_EQ(b.Ged->Kodowanie().isEmpty(), false);

    // Position 3 is I4, who already has Anna from F1. The index -1, the blank name and the second
    // Ola must all pass without a trace, which leaves Anna and Ola in the order they were added.
    b.DodajMalzonka(-1, QStringLiteral("X"));
    b.DodajMalzonka(3, QStringLiteral("  "));
    b.DodajMalzonka(3, QStringLiteral("Ola"));
    b.DodajMalzonka(3, QStringLiteral("Ola"));
    EXPECT_EQ(b.Osoby.at(3).Malzonkowie, (QStringList {QStringLiteral("Anna"), QStringLiteral("Ola")}));
}

TEST(KroImportBufTest, MissingFileAndNotGedcom)
{
    TKatalogTestowy k;
    TBuforImportu b;
    try {
        b.WczytajPlik(k.Sciezka(QStringLiteral("brak.ged")));
        // Reached only when the load did not throw.
        FAIL() << "no error";
    } catch (const EKroImportBuf& e) {
        EXPECT_TRUE(e.Komunikat().startsWith(QStringLiteral("Nie ma pliku: "))) << e.Komunikat().toStdString();
    }
    QFile f(k.Sciezka(QStringLiteral("tekst.ged")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("to nie jest GEDCOM\n");
    // Closing flushes the buffered text, so the parser reads the line and not an empty file.
    f.close();
    // The same buffer is used again after the failed load above. EKro is caught by reference, so a
    // class derived from it passes too.
    EXPECT_THROW(b.WczytajPlik(f.fileName()), EKro);
}
