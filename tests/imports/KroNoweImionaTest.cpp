// Given names new to the dictionary after an import: only unknown first
// given names of the persons the import made or wrote to, each once; the
// question's list cut at 20; the names added with the file's note.
#include "imports/KroNoweImiona.h"

#include "core/KroDb.h"
#include "persons/KroImiona.h"
#include "tests/RodzinaTestowa.h"

#include <gtest/gtest.h>

namespace {
class KroNoweImionaTest : public TRodzinaTestu {
protected:
    KroNoweImionaTest() { WczytajSlownikImion(&db_); }
    ~KroNoweImionaTest() override { WczytajSlownikImion(nullptr); }
};
} // namespace

TEST_F(KroNoweImionaTest, OnlyUnknownNamesOfThePersonsLookedAt)
{
    const qint64 stary = Osoba(QStringLiteral("Bolgiaszek"), QStringLiteral("Dawny"), QStringLiteral("M"));
    const qint64 zapisany = Osoba(QStringLiteral("Quarzyn"), QStringLiteral("Nowak"), QStringLiteral("M"));
    const qint64 granica = zapisany;
    Osoba(QStringLiteral("Jan"), QStringLiteral("Nowak"), QStringLiteral("M"));
    Osoba(QStringLiteral("Zbyrwit"), QStringLiteral("Nowak"), QStringLiteral("M"));
    Osoba(QStringLiteral("zbyrwit"), QStringLiteral("Lis"), QStringLiteral("F"));
    const TNoweImiona n = NoweImionaPoImporcie(db_, granica, {zapisany});
    ASSERT_EQ(n.size(), 2);
    QStringList imiona {n[0].Imie, n[1].Imie};
    imiona.sort();
    EXPECT_EQ(imiona, (QStringList {QStringLiteral("Quarzyn"), QStringLiteral("Zbyrwit")}))
        << "a known name, an older person and a second spelling left out";
    (void)stary;

    EXPECT_EQ(DopiszNoweImiona(db_, n, QStringLiteral("/tmp/dane/rodzina.ged")), 2);
    EXPECT_FALSE(ImieGlowne(QStringLiteral("Zbyrwit"), QStringLiteral("M")).isEmpty()) << "dictionary reloaded";
    EXPECT_EQ(Licz(QStringLiteral("SELECT COUNT(*) FROM given_name_variant WHERE note = 'z importu pliku rodzina.ged'")),
        Licz(QStringLiteral("SELECT COUNT(*) FROM given_name_variant")));
    EXPECT_TRUE(NoweImionaPoImporcie(db_, granica, {zapisany}).isEmpty()) << "nothing left to ask";
    // After a whole file into an empty family every person is looked at.
    EXPECT_EQ(NoweImionaPoImporcie(db_, 0, {}).size(), 1);
}

TEST_F(KroNoweImionaTest, TheQuestionListsAtMostTwenty)
{
    TNoweImiona n;
    for (int i = 1; i <= 25; ++i)
        n.append({QStringLiteral("Imie%1").arg(i), QStringLiteral("M")});
    const QString tekst = TekstNowychImion(n);
    EXPECT_TRUE(tekst.startsWith(QStringLiteral("Imie1, Imie2, ")));
    EXPECT_TRUE(tekst.endsWith(QStringLiteral("Imie20 i 5 innych"))) << tekst.toStdString();
    n.resize(3);
    EXPECT_EQ(TekstNowychImion(n), QStringLiteral("Imie1, Imie2, Imie3"));
    EXPECT_TRUE(PytanieONoweImiona(n).contains(QStringLiteral("Imie1, Imie2, Imie3\r\n\r\nDopisać")));
    EXPECT_EQ(TytulNowychImion(), QStringLiteral("Import osoby z pliku"));
}
