// Writing ticked rows into the family: a whole pair with new relatives in one
// journalled transfer that can be undone; the parts of one file event and of
// a marriage written into one event; rows of a person made in the same
// transfer not written twice; a uid already taken kept off a new person;
// skipped items counted; a failed transfer rolled back whole, with the
// blocks' family persons left as they were.
#include "imports/KroImportApply.h"

#include "core/KroDb.h"
#include "core/KroAscii.h"
#include "core/KroUndo.h"
#include "tests/imports/KroImportPlik.h"

#include <gtest/gtest.h>

namespace {
class KroImportApplyTest : public TImportPlikuTestu {
protected:
    static TPolaImportu Zaznacz(TPolaImportu pola)
    {
        for (auto& p : pola)
            p.Zaznaczone = p.Stan != 0;
        return pola;
    }
    qint64 IleOsob() { return Licz(QStringLiteral("SELECT COUNT(*) FROM person")); }
    qint64 IleZdarzen(qint64 osoba, const char* typ)
    {
        return Licz(QStringLiteral("SELECT COUNT(*) FROM event WHERE person_id = ? AND event_type = ?"),
            {ParamLiczba(osoba), ParamTekst(QString::fromLatin1(typ))});
    }
};
} // namespace

TEST_F(KroImportApplyTest, APairWithNewRelativesInOneUndoableTransfer)
{
    Rodzina();
    const qint64 przed = IleOsob();
    const qint64 urodzenieJana = Licz(QStringLiteral("SELECT id FROM event WHERE person_id = ?"), {ParamLiczba(jan_)});
    TBlokiImportu bloki {{PlikOsoba("I1"), jan_, Zaznacz(PolaImportu(db_, Scratch(), jan_, PlikOsoba("I1")))}};
    QStringList komunikaty;
    const TLicznikiImportu l = ZastosujBloki(db_, Scratch(), bloki, plik_, &komunikaty);
    EXPECT_TRUE(komunikaty.isEmpty()) << komunikaty.join(u'\n').toStdString();
    EXPECT_EQ(l.NoweOsoby, 3) << "Józef, Anna, Piotr";
    EXPECT_EQ(l.Pominiete, 0);
    EXPECT_EQ(IleOsob(), przed + 3);
    EXPECT_EQ(bloki[0].OsobaRodziny, jan_);

    // The paired birth got the file's date and place; one death was added.
    EXPECT_EQ(IleZdarzen(jan_, "birth"), 1);
    EXPECT_EQ(Licz(QStringLiteral("SELECT date_y FROM event WHERE id = ?"), {ParamLiczba(urodzenieJana)}), 1850);
    EXPECT_EQ(Tekst(QStringLiteral("SELECT COALESCE(place_text, '') || '|' || COALESCE((SELECT name FROM place "
                                   "WHERE id = e.place_id), '') FROM event e WHERE id = ?"),
                  {ParamLiczba(urodzenieJana)})
                  .contains(QStringLiteral("Kraków")),
        true);
    EXPECT_EQ(IleZdarzen(jan_, "death"), 1);
    // Józef is a child of Jan's parents; Anna Jan's wife with one marriage
    // holding date, place and description; Piotr their child.
    EXPECT_EQ(Licz(QStringLiteral("SELECT COUNT(*) FROM child_link WHERE union_id = ?"), {ParamLiczba(rodzice_)}), 2);
    const qint64 anna
        = Licz(QStringLiteral("SELECT person_id FROM person_name WHERE given1 = 'Anna' AND is_primary = 1"));
    const qint64 para = ZwiazekPary(db_, jan_, anna);
    ASSERT_GT(para, 0);
    EXPECT_EQ(
        Licz(QStringLiteral("SELECT COUNT(*) FROM event WHERE union_id = ? AND is_derived = 0"), {ParamLiczba(para)}),
        1);
    EXPECT_EQ(Tekst(QStringLiteral("SELECT date_y || '|' || description FROM event WHERE union_id = ? "
                                   "AND is_derived = 0"),
                  {ParamLiczba(para)}),
        QStringLiteral("1875|świadkowie Adam i Jerzy"));
    EXPECT_EQ(Licz(QStringLiteral("SELECT COUNT(*) FROM event WHERE person_id = ? AND event_type = 'marriage'"),
                  {ParamLiczba(jan_)}),
        0)
        << "the marriage description stays in the union";
    EXPECT_EQ(Licz(QStringLiteral("SELECT COUNT(*) FROM child_link WHERE union_id = ?"), {ParamLiczba(para)}), 1);
    EXPECT_EQ(Tekst(QStringLiteral("SELECT uuid FROM person WHERE id = ?"), {ParamLiczba(anna)}),
        QStringLiteral("uid-anna"));

    // One journal batch, undone whole.
    const qint64 wpis = OstatniImportDoCofniecia(db_);
    ASSERT_GT(wpis, 0);
    EXPECT_EQ(OpiszImport(db_, wpis).Etykieta, QStringLiteral("Import osoby z pliku kowalscy.ged"));
    const TOpisImportu opis = OpiszImport(db_, wpis);
    EXPECT_EQ(opis.NoweOsoby, 3);
    QStringList log;
    CofnijImport(db_, wpis, &log);
    EXPECT_EQ(IleOsob(), przed) << log.join(u'\n').toStdString();
    EXPECT_EQ(Licz(QStringLiteral("SELECT date_y FROM event WHERE id = ?"), {ParamLiczba(urodzenieJana)}), 1851);
}

// Ticking the date and the place of a file event the family lacks gives one
// event holding both.
TEST_F(KroImportApplyTest, PartsOfOneFileEventMakeOneEvent)
{
    Rodzina();
    const qint64 anna = Osoba(QStringLiteral("Anna"), QStringLiteral("Nowak"), QStringLiteral("F"));
    TPolaImportu pola = PolaImportu(db_, Scratch(), anna, PlikOsoba("I2"));
    for (auto& p : pola)
        p.Zaznaczone = p.Rodzaj == kpData || p.Rodzaj == kpMiejsce || p.Rodzaj == kpImiona;
    TLicznikiImportu l;
    ZastosujImport(db_, Scratch(), anna, PlikOsoba("I2"), pola, nullptr, l, true);
    EXPECT_EQ(IleZdarzen(anna, "birth"), 1);
    EXPECT_EQ(Licz(QStringLiteral("SELECT date_y FROM event WHERE person_id = ?"), {ParamLiczba(anna)}), 1855);
    EXPECT_EQ(l.Zdarzenia, 2);
    // The file's spelling goes in as an alias, also when it is the same.
    EXPECT_EQ(Licz(QStringLiteral("SELECT COUNT(*) FROM person_name WHERE person_id = ? AND name_type = 'alias'"),
                  {ParamLiczba(anna)}),
        1);
}

// A person the family lacks is made from the file with its events; its own
// rows are not written a second time.
TEST_F(KroImportApplyTest, RowsOfAPersonMadeInTheTransferAreNotWrittenAgain)
{
    Rodzina();
    const qint64 jozef = PlikOsoba("I7");
    TBlokiImportu bloki {{jozef, 0, Zaznacz(PolaImportu(db_, Scratch(), 0, jozef))}};
    const TLicznikiImportu l = ZastosujBloki(db_, Scratch(), bloki, plik_, nullptr);
    const qint64 nowy = bloki[0].OsobaRodziny;
    ASSERT_GT(nowy, 0);
    EXPECT_EQ(l.NoweOsoby, 1);
    EXPECT_EQ(IleZdarzen(nowy, "birth"), 1);
    EXPECT_EQ(Licz(QStringLiteral("SELECT COUNT(*) FROM person_name WHERE person_id = ?"), {ParamLiczba(nowy)}), 1);
    // His ticked father row links him to the known parents.
    EXPECT_EQ(Licz(QStringLiteral("SELECT COUNT(*) FROM child_link WHERE union_id = ? AND person_id = ?"),
                  {ParamLiczba(rodzice_), ParamLiczba(nowy)}),
        1);
}

// A file uid that another family person has already stays off a new person.
TEST_F(KroImportApplyTest, ATakenUidIsNotGivenToANewPerson)
{
    Rodzina();
    const qint64 inna = Osoba(QStringLiteral("Zofia"), QStringLiteral("Wrona"));
    Wstaw(QStringLiteral("UPDATE person SET uuid = 'UID-ANNA' WHERE id = ?"), {ParamLiczba(inna)});
    qint64 nowa = 0;
    WBloku(db_, [&] { nowa = ZalozOsobeZPliku(db_, Scratch(), PlikOsoba("I2")); });
    ASSERT_GT(nowa, 0);
    EXPECT_NE(MaleAscii(Tekst(QStringLiteral("SELECT uuid FROM person WHERE id = ?"), {ParamLiczba(nowa)})),
        QStringLiteral("uid-anna"));
    EXPECT_EQ(Licz(QStringLiteral("SELECT COUNT(*) FROM person WHERE lower(uuid) = 'uid-anna'")), 1);
    EXPECT_EQ(ZalozOsobeZPliku(db_, Scratch(), 0), 0);
    EXPECT_EQ(ZalozOsobeZPliku(db_, Scratch(), 9999), 0);
}

TEST_F(KroImportApplyTest, SkippedItemsAreCountedAndReported)
{
    Rodzina();
    // A lone family person: a sibling needs the parents first, a marriage
    // part its spouse, an event part a type, an attribute a key.
    const qint64 sam = Osoba(QStringLiteral("Jan"), QStringLiteral("Kowalski"), QStringLiteral("M"));
    TPolaImportu pola = PolaImportu(db_, Scratch(), sam, PlikOsoba("I1"));
    for (auto& p : pola)
        p.Zaznaczone = p.Rodzaj == kpRodzenstwo || p.Rodzaj == kpDataSlubu;
    TPoleImportu bezTypu;
    bezTypu.Rodzaj = kpData;
    bezTypu.Etykieta = QStringLiteral("Coś - data");
    bezTypu.Zaznaczone = true;
    TPoleImportu bezKlucza;
    bezKlucza.Rodzaj = kpAtrybut;
    bezKlucza.Etykieta = QStringLiteral("Cecha");
    bezKlucza.Zaznaczone = true;
    pola << bezTypu << bezKlucza;
    QStringList komunikaty;
    TLicznikiImportu l;
    ZastosujImport(db_, Scratch(), sam, PlikOsoba("I1"), pola, &komunikaty, l, true);
    EXPECT_EQ(l.Pominiete, 4);
    ASSERT_EQ(komunikaty.size(), 4);
    EXPECT_TRUE(komunikaty.join(u'\n').contains(QStringLiteral("najpierw trzeba dopisać rodziców")));
    EXPECT_TRUE(komunikaty.join(u'\n').contains(QStringLiteral("najpierw trzeba przenieść małżonka")));
    EXPECT_TRUE(komunikaty.contains(QStringLiteral("Pominięto \"Coś - data\" - nieznany rodzaj zdarzenia.")));
    // Without a list they are still counted.
    ZastosujImport(db_, Scratch(), sam, PlikOsoba("I1"), pola, nullptr, l, true);
    EXPECT_EQ(l.Pominiete, 4);
}

// A transfer that fails half-way leaves the family and the blocks as they
// were, so that trying again does not aim at persons rolled back.
TEST_F(KroImportApplyTest, AFailedTransferLeavesFamilyAndBlocksAsTheyWere)
{
    Rodzina();
    const qint64 przed = IleOsob();
    const qint64 jozef = PlikOsoba("I7");
    TPoleImportu cos;
    cos.Rodzaj = kpUwagi;
    cos.Zaznaczone = true;
    cos.Wartosc = QStringLiteral("x");
    TBlokiImportu bloki {{jozef, 0, Zaznacz(PolaImportu(db_, Scratch(), 0, jozef))}, {9999, 0, {cos}}};
    EXPECT_THROW(ZastosujBloki(db_, Scratch(), bloki, plik_, nullptr), EKroImportApply);
    EXPECT_EQ(IleOsob(), przed);
    EXPECT_EQ(bloki[0].OsobaRodziny, 0);
    EXPECT_EQ(OstatniImportDoCofniecia(db_), 0);
    // Trying again without the broken block works.
    bloki.removeLast();
    ZastosujBloki(db_, Scratch(), bloki, plik_, nullptr);
    EXPECT_EQ(IleOsob(), przed + 1);
}
