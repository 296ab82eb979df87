// The scratch database of an import and its whole-file copy into an empty
// family: files made and cleared, counts and statistics, the refusal of a
// family with data, a copy that fails rolled back whole, the copy undone
// with its import batch, and the names and path that go into its SQL.
#include "imports/KroImportScratch.h"

#include "core/KroDb.h"
#include "core/KroUndo.h"
#include "tests/RodzinaTestowa.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>
#include <sqlite3.h>

namespace {
// The tests' expected values come from this text: four persons, one union with one child, one
// source. The years 1850 and 1910 give the range "1850-1910". I1 and I3 share a surname and I4 has
// none, so the surname list reads Kowalski (2), (bez nazwiska) (1), Kowalska (1). A change here
// has to be carried into those checks.
const QByteArray kGed
    = QByteArrayLiteral("0 HEAD\n1 CHAR UTF-8\n1 GEDC\n2 VERS 5.5.1\n"
                        "0 @I1@ INDI\n1 NAME Jan /Kowalski/\n1 SEX M\n1 BIRT\n2 DATE 1850\n1 SOUR @S1@\n"
                        "0 @I2@ INDI\n1 NAME Anna /Kowalska/\n1 SEX F\n1 DEAT\n2 DATE 1910\n"
                        "0 @I3@ INDI\n1 NAME Piotr /Kowalski/\n1 SEX M\n"
                        "0 @I4@ INDI\n1 NAME Ewa\n1 SEX F\n"
                        "0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n1 CHIL @I3@\n"
                        "0 @S1@ SOUR\n1 TITL Księga chrztów\n"
                        "0 TRLR\n");

class KroImportScratchTest : public TRodzinaTestu {
protected:
    QString Schemat() const { return katalog_.Sciezka(QStringLiteral("db/schema.sql")); }
    // Each call writes the same bytes again, so a second call gives an unchanged file. The QFile
    // closes as the method returns, which puts the content on disk before the caller reads it.
    QString Ged(const QString& nazwa = QStringLiteral("plik.ged"))
    {
        const QString plik = katalog_.Sciezka(nazwa);
        QFile f(plik);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(kGed);
        return plik;
    }
    // Gives bare file names without the folder, and an empty list for a folder that does not
    // exist. Databases named otherwise, such as inny.db, do not show here.
    static QStringList Brudnopisy(const QString& folder)
    {
        return QDir(folder).entryList({QStringLiteral("brudnopis_importu_*.db")}, QDir::Files);
    }
};
} // namespace

TEST_F(KroImportScratchTest, ScratchFilesCountsAndStatistics)
{
    const QString folder = katalog_.Sciezka(QStringLiteral("temp"));
    QDir().mkpath(folder);
    // One name fits the scratch pattern and the other does not: the constructor has to delete the
    // first and leave the second.
    for (const char* nazwa : {"brudnopis_importu_20250101_000000000.db", "inny.db"}) {
        QFile f(folder + u'/' + QString::fromLatin1(nazwa));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    {
        TBrudnopisImportu b(Schemat(), folder);
        EXPECT_TRUE(Brudnopisy(folder).isEmpty()) << "left by an earlier run";
        EXPECT_TRUE(QFileInfo::exists(folder + QStringLiteral("/inny.db")));
        EXPECT_FALSE(b.Otwarta());
        EXPECT_EQ(b.LiczbaOsob(), 0);
        EXPECT_EQ(b.ZakresLat(), QString());
        EXPECT_EQ(b.NazwiskaCzeste(4), QString());

        b.WczytajGedcom(Ged());
        const QString pierwszy = b.Plik();
        // Reading again moves the object to a new scratch file; the list below then holds that one
        // name, so the first file is already gone.
        b.WczytajGedcom(Ged());
        EXPECT_NE(b.Plik(), pierwszy);
        EXPECT_EQ(Brudnopisy(folder), QStringList {QFileInfo(b.Plik()).fileName()});
        EXPECT_TRUE(b.Otwarta());
        EXPECT_EQ(b.LiczbaOsob(), 4);
        EXPECT_EQ(b.LiczbaZwiazkow(), 1);
        EXPECT_EQ(b.LiczbaZrodel(), 1);
        // The birth and the death in the text make two; the check is a lower bound, so further
        // events made by the reader do not break it.
        EXPECT_GE(b.LiczbaZdarzen(), 2);
        EXPECT_EQ(b.ZakresLat(), QStringLiteral("1850-1910"));
        EXPECT_EQ(b.NazwiskaCzeste(4), QStringLiteral("Kowalski (2), (bez nazwiska) (1), Kowalska (1)"));
        EXPECT_EQ(b.Kodowanie().isEmpty(), false);
    }
    EXPECT_TRUE(Brudnopisy(folder).isEmpty()) << "deleted with the object";

    // A missing schema already stops the constructor, while a missing GEDCOM file shows up at
    // reading, on an object that was built without trouble.
    EXPECT_THROW(TBrudnopisImportu(katalog_.Sciezka(QStringLiteral("brak.sql")), folder), EKroImportScratch);
    TBrudnopisImportu b(Schemat(), folder);
    EXPECT_THROW(b.WczytajGedcom(katalog_.Sciezka(QStringLiteral("brak.ged"))), EKroImportScratch);
}

// The scratch folder's path goes to ATTACH as a bound parameter: a quote
// and a space in it change nothing.
TEST_F(KroImportScratchTest, WholeFileIntoEmptyFamilyWithQuoteInPath)
{
    // Pasted into SQL text, the apostrophe would end a string literal, the double quote an
    // identifier, and the words after the semicolon would run as a statement of their own.
    const QString folder = katalog_.Sciezka(QStringLiteral("te'mp dir\"; DETACH x"));
    TBrudnopisImportu b(Schemat(), folder);
    b.WczytajGedcom(Ged());
    QStringList log;
    qint64 osob = 0;
    {
        // The batch object lives in its own block, so it is finished and gone before the checks
        // and before the undo looks for the last import.
        TPartiaImportu partia(db_, riPlikCaly, QStringLiteral("Wpuszczenie całego pliku plik.ged"), Ged());
        osob = b.WpuscCalyPlik(db_, &log);
        partia.Zakoncz(QStringLiteral("osób: 4"));
    }
    EXPECT_EQ(osob, 4);
    EXPECT_EQ(osob, b.LiczbaOsob());
    EXPECT_TRUE(log.isEmpty()) << log.join(u'\n').toStdString();
    // Rows and identifiers unchanged.
    EXPECT_EQ(Tekst(QStringLiteral("SELECT group_concat(uuid, ',') FROM (SELECT uuid FROM person ORDER BY id)")),
        b.Db()->Tekst(QStringLiteral("SELECT group_concat(uuid, ',') FROM (SELECT uuid FROM person ORDER BY id)")));
    EXPECT_EQ(Licz(QStringLiteral("SELECT COUNT(*) FROM source")), 1);
    EXPECT_EQ(Licz(QStringLiteral("SELECT COUNT(*) FROM child_link")), 1);
    EXPECT_EQ(Tekst(QStringLiteral("PRAGMA foreign_key_check")), QString());
    EXPECT_EQ(Licz(QStringLiteral("SELECT COUNT(*) FROM pragma_database_list WHERE name = 'zrodlo'")), 0) << "detached";
    // The copy is one import batch, undone whole.
    const qint64 wpis = OstatniImportDoCofniecia(db_);
    // Stops the test here when no batch was recorded, so that the undo is not called with an id
    // that means nothing.
    ASSERT_GT(wpis, 0);
    CofnijImport(db_, wpis);
    EXPECT_EQ(Licz(QStringLiteral("SELECT COUNT(*) FROM person")), 0);
    EXPECT_EQ(Licz(QStringLiteral("SELECT COUNT(*) FROM source")), 0);
}

// The refusals are tried in turn: no scratch database read yet, a family that was never opened,
// and an open family that already holds a row.
TEST_F(KroImportScratchTest, FamilyWithDataRefused)
{
    TBrudnopisImportu b(Schemat(), katalog_.Sciezka(QStringLiteral("temp")));
    QStringList log;
    EXPECT_THROW(b.WpuscCalyPlik(db_, &log), EKroImportScratch) << "no scratch database yet";
    b.WczytajGedcom(Ged());
    TKroDb zamknieta;
    EXPECT_THROW(b.WpuscCalyPlik(zamknieta, &log), EKroImportScratch);

    // No persons, but a source: the copy names the table and changes nothing.
    Wstaw(QStringLiteral("INSERT INTO source(title) VALUES ('Spis')"));
    // Written out instead of EXPECT_THROW because the message itself is checked: it has to name
    // the table that holds data.
    try {
        b.WpuscCalyPlik(db_, &log);
        FAIL() << "no refusal";
    } catch (const EKroImportScratch& e) {
        EXPECT_TRUE(e.Komunikat().contains(QStringLiteral("(tabela source)"))) << e.Komunikat().toStdString();
    }
    EXPECT_EQ(Licz(QStringLiteral("SELECT COUNT(*) FROM person")), 0);
    EXPECT_EQ(Licz(QStringLiteral("SELECT COUNT(*) FROM source")), 1);
    EXPECT_TRUE(log.isEmpty());
}

TEST_F(KroImportScratchTest, FailedCopyRolledBackWhole)
{
    TBrudnopisImportu b(Schemat(), katalog_.Sciezka(QStringLiteral("temp")));
    b.WczytajGedcom(Ged());
    // A child link to a person that is not there, written past the keys.
    b.Db()->ZakonczBlok();
    ASSERT_EQ(sqlite3_exec(b.Db()->Uchwyt(),
                  "PRAGMA foreign_keys = OFF; INSERT INTO child_link(union_id, person_id) VALUES (1, 999);", nullptr,
                  nullptr, nullptr),
        SQLITE_OK);
    QStringList log;
    // The family still enforces its keys, so the link to person 999 makes the copy fail after the
    // scratch database was attached. The checks below look for what could be left behind: rows,
    // the attached database, an open block.
    EXPECT_THROW(b.WpuscCalyPlik(db_, &log), EKroDb);
    EXPECT_EQ(Licz(QStringLiteral("SELECT COUNT(*) FROM person")), 0);
    EXPECT_EQ(Licz(QStringLiteral("SELECT COUNT(*) FROM pragma_database_list WHERE name = 'zrodlo'")), 0);
    EXPECT_EQ(db_.Glebokosc(), 0);
}

// Names from the scratch schema go into the copy's SQL only quoted and only
// in the plain form; the others are noted and left out, and the rest is
// copied.
TEST_F(KroImportScratchTest, NamesCheckedBeforeTheyReachSql)
{
    // Letters, digits and underscores of plain ASCII pass, but not with a digit first. An empty
    // name, a space, a quote, a semicolon or a Polish letter is enough to refuse the name.
    struct {
        const char* nazwa;
        bool dobra;
    } nazwy[] = {{"person", true}, {"_x1", true}, {"Union_Rec", true}, {"1abc", false}, {"", false}, {"a b", false},
        {"a\"b", false}, {"zażółć", false}, {"x;DROP", false}};
    for (const auto& n : nazwy)
        EXPECT_EQ(NazwaDoKopii(QString::fromUtf8(n.nazwa)), n.dobra) << n.nazwa;

    TBrudnopisImportu b(Schemat(), katalog_.Sciezka(QStringLiteral("temp")));
    b.WczytajGedcom(Ged());
    b.Db()->Wykonaj(QStringLiteral("ALTER TABLE person ADD COLUMN dodatkowa TEXT"));
    // The doubled quote is how SQL writes one quote inside a quoted name, so the column is really
    // called x"); DROP TABLE person; -- and would break out of a statement that did not escape it.
    b.Db()->Wykonaj(QStringLiteral("ALTER TABLE person ADD COLUMN \"x\"\"); DROP TABLE person; --\" TEXT"));
    b.Db()->Wykonaj(QStringLiteral("CREATE TABLE obca(x)"));
    b.Db()->Wykonaj(QStringLiteral("CREATE TABLE \"zła nazwa\"(x)"));
    QStringList log;
    EXPECT_EQ(b.WpuscCalyPlik(db_, &log), 4);
    EXPECT_TRUE(log.contains(QStringLiteral("kolumna person.dodatkowa nie ma odpowiednika w rodzinie")))
        << log.join(u'\n').toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("pominięto tabelę spoza schematu rodziny: obca")));
    EXPECT_EQ(log.filter(QStringLiteral("o nazwie, której program nie kopiuje")).size(), 2);
    // Four notes: the extra column with a plain name, the foreign table with a plain name, and two
    // for the refused names, one a column and one a table.
    EXPECT_EQ(log.size(), 4);
    EXPECT_TRUE(db_.TabelaIstnieje(QStringLiteral("person")));
}
