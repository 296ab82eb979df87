// The family's identity in schema_meta: made with a new family and by the
// upgrade, kept from then on, and never taken from a stored value that is
// no uuid (it becomes part of a path).
#include "core/KroIdRodziny.h"

#include "app/KroProgram.h"
#include "core/KroMigrate.h"
#include "tests/RodzinaTestowa.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QUuid>

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

class KroIdRodziny : public TRodzinaTestu {
protected:
    KroIdRodziny()
        : TRodzinaTestu(TWersja::Zadna)
    {
    }
};

TEST_F(KroIdRodziny, NowaIPodniesionaRodzinaMajaTozsamosc)
{
    QTemporaryDir folder;
    const QString plik = folder.filePath("Nowa.db");
    UtworzRodzine(plik, SciezkaProgramu("db/schema.sql"));
    TKroDb nowa;
    nowa.Otworz(plik);
    const QString id = IdRodziny(nowa);
    EXPECT_FALSE(QUuid::fromString(id).isNull()) << id.toStdString();
    EXPECT_EQ(ZapewnijIdRodziny(nowa), id) << "kept";

    NowaStara();
    EXPECT_EQ(IdRodziny(db_), QString()) << "the schema script alone has none";
    Aktualizuj();
    EXPECT_FALSE(IdRodziny(db_).isEmpty());
    EXPECT_NE(IdRodziny(db_), id);
}

TEST_F(KroIdRodziny, ObcaWartoscNieJestTozsamoscia)
{
    NowaAktualna();
    for (const char* wartosc : {"../../media", "", "{00000000-0000-0000-0000-000000000000}", "x/y",
             "12345678-1234-1234-1234-1234567890ab/.."}) {
        SCOPED_TRACE(wartosc);
        db_.WykonajZ("UPDATE schema_meta SET value = ? WHERE key = 'family_uuid'", {ParamTekst(wartosc)});
        EXPECT_EQ(IdRodziny(db_), QString());
        const QString nowe = ZapewnijIdRodziny(db_);
        EXPECT_FALSE(QUuid::fromString(nowe).isNull());
        EXPECT_EQ(IdRodziny(db_), nowe);
    }
    db_.Wykonaj("UPDATE schema_meta SET value = '{ABCDEF01-2345-6789-ABCD-EF0123456789}' WHERE key = 'family_uuid'");
    EXPECT_EQ(IdRodziny(db_), QString()) << "only the form the program writes";
}

// The path recorded at each opening tells a copy (the original still where
// the family was opened from) from a renamed or moved family.
TEST_F(KroIdRodziny, KopiaDostajeWlasnaTozsamoscPrzeniesionaZachowuje)
{
    QTemporaryDir dysk, pendrive;
    const QString plik = dysk.filePath("Moja.db");
    UtworzRodzine(plik, SciezkaProgramu("db/schema.sql"));
    const auto otworz = [](const QString& sciezka) {
        TKroDb db;
        db.Otworz(sciezka);
        return UstalIdRodzinyPrzyOtwarciu(db);
    };
    const QString id = otworz(plik);
    EXPECT_EQ(otworz(plik), id) << "the same file again";

    const QString kopia = pendrive.filePath("Moja.db");
    ASSERT_TRUE(QFile::copy(plik, kopia));
    const QString idKopii = otworz(kopia);
    EXPECT_NE(idKopii, id) << "a copy beside its original";
    EXPECT_EQ(otworz(kopia), idKopii) << "kept from then on";
    EXPECT_EQ(otworz(plik), id) << "the original keeps its own";

    const QString przeniesiona = dysk.filePath("Stara nazwa/Nowa.db");
    ASSERT_TRUE(QDir().mkpath(dysk.filePath("Stara nazwa")));
    ASSERT_TRUE(QFile::rename(plik, przeniesiona));
    EXPECT_EQ(otworz(przeniesiona), id) << "renamed and moved: the same family";

    // A hard link is the same file by another path, no copy.
    const QString link = dysk.filePath("link.db");
    ASSERT_EQ(::link(QFile::encodeName(przeniesiona).constData(), QFile::encodeName(link).constData()), 0);
    EXPECT_EQ(otworz(link), id);
    EXPECT_EQ(otworz(przeniesiona), id);

    // The recorded file is another family by now (its own identity): no copy.
    ASSERT_TRUE(QFile::remove(link));
    ASSERT_TRUE(QFile::rename(przeniesiona, plik));
    EXPECT_EQ(otworz(plik), id);
    ASSERT_TRUE(QFile::remove(plik));
    UtworzRodzine(plik, SciezkaProgramu("db/schema.sql"));
    EXPECT_EQ(otworz(kopia), idKopii) << "recorded at the stick";
}

} // namespace
