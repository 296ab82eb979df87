// The parish step of the upgrade on an old family whose parish rows lack
// names: the upgrade goes through and its log lists the rows left out.
#include "core/KroMigrate.h"
#include "tests/RodzinaTestowa.h"

namespace {

class KroMigrateParafie : public TRodzinaTestu {
protected:
    KroMigrateParafie()
        : TRodzinaTestu(TWersja::Stara)
    {
    }
};

} // namespace

TEST_F(KroMigrateParafie, ParafieBezNazwyPomijaneIZapisaneWDzienniku)
{
    Skrypt("INSERT INTO place(id, uuid, name, place_type) VALUES (1, 'a', 'Łuków', 'town');"
           "INSERT INTO place(id, uuid, name, place_type, parent_id) VALUES (2, 'b', '  ', 'parish', 1);"
           "INSERT INTO place(id, uuid, name, place_type, parent_id) VALUES (3, 'c', 'Łuków św. Anny', 'parish', 1);"
           "INSERT INTO place_admin(place_id, kind, name) VALUES (1, 'parafia', '');");
    QStringList dziennik;
    Migruj(db_, &dziennik);
    EXPECT_EQ(Licz("SELECT COUNT(*) FROM parish"), 1);
    EXPECT_EQ(Licz("SELECT COUNT(*) FROM place_admin"), 0);
    int pominiete = 0;
    for (const QString& l : dziennik)
        if (l.contains(QStringLiteral("Pominięto")))
            ++pominiete;
    EXPECT_EQ(pominiete, 2);
}
