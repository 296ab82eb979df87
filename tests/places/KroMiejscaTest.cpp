#include "places/KroMiejsca.h"
#include "places/KroParafie.h"
#include "tests/RodzinaTestowa.h"

namespace {

class MiejscaTest : public TRodzinaTestu { };

} // namespace

TEST_F(MiejscaTest, UzyciaMiejsca)
{
    const qint64 m = Miejsce("Łuków", "town");
    EXPECT_EQ(UzyciaMiejsca(db_, m), 0);
    Miejsce("Dzielnica", "settlement", m);
    const qint64 osoba = Osoba("Jan", "Nowak");
    Zdarzenie(osoba, "birth", 1900, m);
    Atrybut(osoba, "religion", "x", m);
    db_.WykonajZ("INSERT INTO parish(uuid, name, seat_place_id) VALUES ('p', 'Parafia', ?)", {ParamLiczba(m)});
    // Other names and old jurisdiction rows are not uses.
    db_.WykonajZ("INSERT INTO place_name(place_id, name) VALUES (?, 'Lukow')", {ParamLiczba(m)});
    db_.WykonajZ("INSERT INTO place_admin(place_id, kind, name) VALUES (?, 'powiat', 'łukowski')", {ParamLiczba(m)});
    EXPECT_EQ(UzyciaMiejsca(db_, m), 4);
    EXPECT_FALSE(TabeleZMiejscem(db_).contains("place_name"));
    EXPECT_TRUE(TabeleZMiejscem(db_).contains("event"));
}
