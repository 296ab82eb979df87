// The family's identity in schema_meta: made with a new family and by the
// upgrade, kept from then on, and never taken from a stored value that is
// no uuid (it becomes part of a path).
#include "core/KroIdRodziny.h"

#include "app/KroProgram.h"
#include "core/KroMigrate.h"
#include "tests/RodzinaTestowa.h"

#include <QTemporaryDir>
#include <QUuid>

#include <gtest/gtest.h>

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

} // namespace
