// The person store: loading, saving with names, forms and entries, deleting.
#include "core/KroStore.h"
#include "core/KroUstawieniaRodziny.h"
#include "tests/RodzinaTestowa.h"

namespace {

class KroStoreOsoby : public TRodzinaTestu {
protected:
    // Makes an ongoing marriage with the given partners and returns its id. An empty list is
    // allowed and gives a union without partner rows, which the deletion test uses for unknown
    // parents.
    qint64 Zwiazek(const QVector<qint64>& partnerzy)
    {
        const qint64 u
            = Wstaw("INSERT INTO union_rec(uuid, union_kind, union_status) VALUES (?, 'marriage', 'ongoing')",
                {ParamTekst(NowyId())});
        for (qint64 p : partnerzy)
            Wstaw("INSERT INTO union_partner(union_id, person_id, role, seq) VALUES (?, ?, 'partner', 1)",
                {ParamLiczba(u), ParamLiczba(p)});
        return u;
    }
};

TEST_F(KroStoreOsoby, NowaOsobaZapisanaZDomyslnymi)
{
    TOsobaEdycja o;
    // Loading id 0 prepares a new person with defaults instead of failing, in contrast to an id
    // that does not exist, which throws further down.
    WczytajOsobe(o, db_, 0);
    EXPECT_EQ(o.Plec, "U");
    EXPECT_TRUE(o.Wczytana);
    o.Imie1 = "Jan";
    o.Notatka = "   ";
    const qint64 id = ZapiszOsobe(db_, o);
    // Joining with NULL makes the whole SQL result NULL, so the note goes through quote(), which
    // turns it into the text NULL. The note of three spaces was stored as NULL, not as blanks, and
    // 36 is the length of a UUID with hyphens and without braces.
    EXPECT_EQ(
        Tekst("SELECT sex || '/' || life_status || '/' || src_system || '/' || quote(note) || '/' || length(uuid) "
              "FROM person WHERE id = ?",
            {ParamLiczba(id)}),
        "U/unknown/UI/NULL/36");
    EXPECT_EQ(Tekst("SELECT name_type || '/' || given1 || '/' || quote(given2) FROM person_name WHERE person_id = ? "
                    "AND is_primary = 1",
                  {ParamLiczba(id)}),
        "birth/Jan/NULL");
    EXPECT_EQ(Licz("SELECT COUNT(*) FROM person_name WHERE person_id = ?", {ParamLiczba(id)}), 1);
}

TEST_F(KroStoreOsoby, PlecIStanZycia)
{
    // The sex is matched exactly, so a small 'm' and a foreign 'X' both become 'U'. For the life
    // status the Zmarly flag wins over the text: 'deceased' without the flag is saved as
    // 'unknown', and 'living' with the flag as 'deceased'.
    const struct {
        const char* nazwa;
        const char* plec;
        const char* stan;
        bool zmarly;
        const char* zapis;
    } przypadki[] = {{"MalaLitera", "m", "living", false, "U/living"}, {"Obca", "X", "", false, "U/unknown"},
        {"ZmarlySkasowany", "F", "deceased", false, "F/unknown"}, {"ZyjacyZmarly", "M", "living", true, "M/deceased"}};
    for (const auto& p : przypadki) {
        TOsobaEdycja o;
        o.Plec = p.plec;
        o.StanZycia = p.stan;
        o.Zmarly = p.zmarly;
        const qint64 id = ZapiszOsobe(db_, o);
        EXPECT_EQ(Tekst("SELECT sex || '/' || life_status FROM person WHERE id = ?", {ParamLiczba(id)}), p.zapis)
            << p.nazwa;
    }
}

TEST_F(KroStoreOsoby, WczytanieIZapisIstniejacej)
{
    const qint64 id = Osoba("Anna", "Nowak", "F");
    TOsobaEdycja o;
    WczytajOsobe(o, db_, id);
    EXPECT_EQ(o.Imie1, "Anna");
    EXPECT_EQ(o.Nazwisko, "Nowak");
    o.Nazwisko = "Kowalska";
    o.Zmarly = true;
    const qint64 drugi = Osoba("Piotr", "Kowalski", "M");
    // The union is made after the person was loaded, so the save must find it in the database, not
    // in the edited data. Marking the person dead moves it from 'ongoing' to 'ended_death'.
    const qint64 u = Zwiazek({id, drugi});
    EXPECT_EQ(ZapiszOsobe(db_, o), id);
    EXPECT_EQ(
        Tekst("SELECT surname FROM person_name WHERE person_id = ? AND is_primary = 1", {ParamLiczba(id)}), "Kowalska");
    EXPECT_EQ(Tekst("SELECT union_status FROM union_rec WHERE id = ?", {ParamLiczba(u)}), "ended_death");
    EXPECT_THROW(WczytajOsobe(o, db_, 99999), EKroStore);

    // Without a primary name row the save inserts one.
    db_.WykonajZ("DELETE FROM person_name WHERE person_id = ?", {ParamLiczba(drugi)});
    // The same object is reused on purpose. The empty given name shows that loading clears what
    // the previous person left in it, otherwise "Anna" would be saved under Piotr.
    WczytajOsobe(o, db_, drugi);
    EXPECT_EQ(o.Imie1, "");
    o.Imie1 = "Paweł";
    ZapiszOsobe(db_, o);
    EXPECT_EQ(Licz("SELECT COUNT(*) FROM person_name WHERE person_id = ? AND is_primary = 1 AND given1 = 'Paweł'",
                  {ParamLiczba(drugi)}),
        1);
}

TEST_F(KroStoreOsoby, UsuniecieZabieraTylkoWlasneZwiazkiBezPartnerow)
{
    const qint64 jan = Osoba("Jan", "Kowal", "M");
    const qint64 anna = Osoba("Anna", "Kowal", "F");
    // Three outcomes are set apart: the union with Jan alone goes with him, the one with Anna
    // stays because she is still a partner, and the one that had no partners before must stay too.
    // A clean-up that removed every union without partners would destroy that last one.
    const qint64 sam = Zwiazek({jan});
    const qint64 para = Zwiazek({jan, anna});
    // A family of unknown parents elsewhere: it has children but no partner.
    const qint64 obcy = Zwiazek({});
    UsunOsobe(db_, jan);
    EXPECT_EQ(Licz("SELECT COUNT(*) FROM person WHERE id = ?", {ParamLiczba(jan)}), 0);
    EXPECT_EQ(Licz("SELECT COUNT(*) FROM union_rec WHERE id = ?", {ParamLiczba(sam)}), 0);
    EXPECT_EQ(Licz("SELECT COUNT(*) FROM union_rec WHERE id = ?", {ParamLiczba(para)}), 1);
    EXPECT_EQ(Licz("SELECT COUNT(*) FROM union_rec WHERE id = ?", {ParamLiczba(obcy)}), 1);
    // Deleting id 0, a person not yet saved, must do nothing and throw nothing.
    UsunOsobe(db_, 0);
}

TEST_F(KroStoreOsoby, UsuniecieZdejmujeZnakTojaZUsunietejOsoby)
{
    const qint64 jan = Osoba("Jan", "Kowal", "M");
    const qint64 anna = Osoba("Anna", "Kowal", "F");
    ZapiszUstawienieRodziny(&db_, KluczeRodziny::RodzinaJa, QString::number(anna));
    UsunOsobe(db_, jan);
    // Deleting somebody else leaves the mark alone; it is cleared when the marked person goes.
    // Left behind, the stored number could point at a new person, since SQLite may give a freed
    // highest id out again.
    EXPECT_EQ(CzytajUstawienieRodziny(&db_, KluczeRodziny::RodzinaJa, "0"), QString::number(anna));
    UsunOsobe(db_, anna);
    EXPECT_EQ(CzytajUstawienieRodziny(&db_, KluczeRodziny::RodzinaJa, "0"), "0");
    // The next person may get the same id: it is not marked.
    const qint64 nowa = Osoba("Ewa", "Nowak", "F");
    EXPECT_NE(CzytajUstawienieRodziny(&db_, KluczeRodziny::RodzinaJa, "0"), QString::number(nowa));
}

TEST_F(KroStoreOsoby, BladWpisuZostawiaWszystkoJakBylo)
{
    const qint64 id = Osoba("Jan", "Kowal", "M");
    const qint64 liczba = Licz("SELECT COUNT(*) FROM person_attr");
    TOsobaEdycja o;
    WczytajOsobe(o, db_, id);
    o.Nazwisko = "Zmienione";
    TWpisEdycja zly;
    zly.Atrybut = true;
    zly.Typ = "occupation";
    // The entry is an attribute with neither value nor note, which the store refuses. The changed
    // surname belongs to the same save, so it must be rolled back together with the entry and the
    // old "Kowal" must remain.
    EXPECT_THROW(ZapiszOsobeZWpisami(db_, o, {zly}, {}), EKroStore);
    EXPECT_EQ(Tekst("SELECT surname FROM person_name WHERE person_id = ?", {ParamLiczba(id)}), "Kowal");
    EXPECT_EQ(Licz("SELECT COUNT(*) FROM person_attr"), liczba);

    TWpisEdycja dobry;
    dobry.Typ = "birth";
    dobry.Data.Rok = 1850;
    // The same edited person can be saved again after the failure. The birth entry has a type and
    // a year, so this time the whole save goes through under the same id.
    EXPECT_EQ(ZapiszOsobeZWpisami(db_, o, {dobry}, {}), id);
    EXPECT_EQ(Licz("SELECT COUNT(*) FROM event WHERE person_id = ? AND event_type = 'birth' AND date_y = 1850",
                  {ParamLiczba(id)}),
        1);
}

TEST_F(KroStoreOsoby, OsobaPoIdentyfikatorze)
{
    const qint64 id = Osoba("Jan", "Kowal", "M");
    const QString uuid = Tekst("SELECT uuid FROM person WHERE id = ?", {ParamLiczba(id)});
    // Outer spaces and letter case are ignored, so a pasted identifier still finds its person. An
    // empty text and a null database both give 0, the value for nobody found.
    EXPECT_EQ(OsobaPoIdentyfikatorze(&db_, "  " + uuid.toUpper() + " "), id);
    EXPECT_EQ(OsobaPoIdentyfikatorze(&db_, ""), 0);
    EXPECT_EQ(OsobaPoIdentyfikatorze(nullptr, uuid), 0);
}

TEST_F(KroStoreOsoby, PrzedluzenieOkresowRazNaDzien)
{
    const qint64 id = Osoba("Jan", "Kowal", "M");
    const qint64 e = Zdarzenie(id, "residence", 1900);
    db_.WykonajZ("UPDATE event SET date_to_death = 1 WHERE id = ?", {ParamLiczba(e)});
    PrzedluzOkresyDoDzis(&db_);
    const QDate dzis = QDate::currentDate();
    // The three end columns are packed into one number to compare them in a single query: 5 March
    // 2024 would read 20240305. The person has no death, so the open period ends today.
    EXPECT_EQ(Licz("SELECT date_y2 * 10000 + date_m2 * 100 + date_d2 FROM event WHERE id = ?", {ParamLiczba(e)}),
        dzis.year() * 10000 + dzis.month() * 100 + dzis.day());
    db_.WykonajZ("UPDATE event SET date_y2 = 1950 WHERE id = ?", {ParamLiczba(e)});
    PrzedluzOkresyDoDzis(&db_);
    // The year was changed by hand after the first run. Staying at 1950 proves that the second run
    // on the same day did no work; a real recalculation would have put today's year back.
    EXPECT_EQ(Licz("SELECT date_y2 FROM event WHERE id = ?", {ParamLiczba(e)}), 1950) << "once a day per family";
}

} // namespace
