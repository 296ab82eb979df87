// The event and attribute store and the person editor's entry list on a
// family at the current version, with its integrity triggers in place.
#include "core/KroStore.h"
#include "core/KroSluby.h"
#include "places/KroAdresy.h"
#include "tests/RodzinaTestowa.h"

#include <QDate>

namespace {

class KroStore : public TRodzinaTestu {
protected:
    // The counter table and its trigger are temporary, so they vanish with the connection. The
    // trigger fires on UPDATE alone and also when the new values equal the old ones, which lets
    // tests detect needless writes that a comparison of columns would miss.
    void SetUp() override
    {
        osoba = Osoba("Jan", "Kowal", "M");
        // Every row change of event, counted by a trigger of this connection.
        Skrypt("CREATE TEMP TABLE zmiany(id INTEGER); CREATE TEMP TRIGGER licz_zmiany AFTER UPDATE ON event "
               "BEGIN INSERT INTO zmiany VALUES (NEW.id); END");
    }
    // Marks the person dead without a death event, so the date of death stays unknown until a test
    // adds one. The id is returned so that the call can be wrapped around the one that creates the
    // person.
    qint64 Zmarly(qint64 id)
    {
        db_.WykonajZ("UPDATE person SET life_status = 'deceased' WHERE id = ?", {ParamLiczba(id)});
        return id;
    }
    qint64 Zwiazek(qint64 a, qint64 b)
    {
        db_.WykonajZ("INSERT INTO union_rec(uuid, union_kind, union_status) VALUES (?, 'marriage', 'ongoing')",
            {ParamTekst(NowyId())});
        const qint64 u = db_.OstatniId();
        for (qint64 p : {a, b})
            db_.WykonajZ("INSERT INTO union_partner(union_id, person_id, role, seq) VALUES (?, ?, 'partner', 1)",
                {ParamLiczba(u), ParamLiczba(p)});
        return u;
    }
    // Builds an event in memory and saves nothing; a 0 stands for a missing month or day. It hides
    // the inherited helper of the same name, which writes a row and returns its id.
    TZdarzenieEdycja Zdarzenie(const QString& typ, qint32 rok, qint32 miesiac = 0, qint32 dzien = 0)
    {
        TZdarzenieEdycja z;
        z.Typ = typ;
        z.Data.Rok = rok;
        z.Data.Miesiac = miesiac;
        z.Data.Dzien = dzien;
        return z;
    }
    // Goes through the editor's own loading of the person's events, so it sees what the card would
    // show. Derived marriages are left out of that list and cannot be fetched this way.
    TZdarzenieEdycja Wczytane(qint64 id)
    {
        TZdarzeniaEdycja lista;
        ZdarzeniaOsobyDoEdycji(lista, db_, osoba);
        for (const TZdarzenieEdycja& z : lista)
            if (z.Id == id)
                return z;
        ADD_FAILURE() << "event " << id << " not loaded";
        return {};
    }
    // quote() gives the value as an SQL literal: text in apostrophes, numbers bare, and a missing
    // value as NULL. That is why expected texts carry apostrophes and why NULL differs from an
    // empty text. The column is pasted into the query, so an expression such as length(uuid) works
    // too.
    QString Pole(const QString& kolumna, qint64 id, const QString& tabela = "event")
    {
        return db_.TekstZ("SELECT quote(" + kolumna + ") FROM " + tabela + " WHERE id = ?", {ParamLiczba(id)});
    }
    qint64 Zmiany() { return Licz("SELECT COUNT(*) FROM zmiany"); }

    // The person store's loop over an edited entry list.
    void ZapiszWpisy(TWpisyEdycji& wpisy)
    {
        // The entry's own row is saved first because the address and the dictionary links need its
        // id, and a new entry has none before that. Orphaned addresses are removed after the loop,
        // once the links of all entries are written; done inside it, the clean-up could take an
        // address that a later entry still needs.
        WBloku(db_, [&] {
            for (TWpisEdycja& w : wpisy) {
                w.Id = w.Atrybut ? ZapiszAtrybut(db_, osoba, AtrybutZWpisu(w))
                                 : ZapiszZdarzenieOsoby(db_, osoba, ZdarzenieZWpisu(w));
                ZapiszAdresWpisu(db_, w, w.Id);
                ZapiszSlownikiWpisu(db_, w, w.Id);
            }
            UsunOsieroconeAdresy(db_);
        });
    }

    qint64 osoba = 0;
};

} // namespace

TEST_F(KroStore, NoweZdarzenieIWczytanie)
{
    // The spaces around the type and the place name are deliberate: both are expected back
    // trimmed.
    TZdarzenieEdycja z = Zdarzenie("  birth ", 1850, 3, 12);
    z.Data.Kalendarz = kKalJulianski;
    z.Data.Podwojna = true;
    z.Data.Kwalifikator = gdqAbout;
    z.Miejsce = " Wola ";
    z.Opis = "w domu";
    z.Ocena = {"confirmed", true, "akt 5", true};
    const qint64 id = ZapiszZdarzenieOsoby(db_, osoba, z);

    EXPECT_EQ(Pole("event_type", id), "'birth'");
    EXPECT_EQ(Pole("scope", id), "'person'");
    EXPECT_EQ(Pole("src_system", id), "'UI'");
    EXPECT_EQ(Pole("length(uuid)", id), "36");
    EXPECT_EQ(Pole("date_qual", id), "'about'");
    EXPECT_EQ(Pole("date_cal", id), "'julian'");
    EXPECT_EQ(Pole("date_dual", id), "1");
    EXPECT_EQ(Pole("date_text", id), "NULL");
    // The typed place became a row of its own, linked by place_id, so the text column stays empty.
    // updated_at is NULL as well, because a first save is not a change.
    EXPECT_EQ(Pole("place_text", id), "NULL");
    EXPECT_EQ(Pole("fact_status", id), "'confirmed'");
    EXPECT_EQ(Pole("is_preferred", id), "1");
    EXPECT_EQ(Pole("updated_at", id), "NULL");
    const qint64 wola = db_.LiczbaZ("SELECT place_id FROM event WHERE id = ?", {ParamLiczba(id)});
    EXPECT_EQ(Pole("name", wola, "place"), "'Wola'");
    EXPECT_EQ(Pole("src_system", wola, "place"), "'UI'");

    const TZdarzenieEdycja w = Wczytane(id);
    EXPECT_EQ(w.Typ, "birth");
    EXPECT_EQ(w.Miejsce, "Wola");
    EXPECT_EQ(w.Data.Rok, 1850);
    EXPECT_EQ(w.Data.Dzien, 12);
    EXPECT_EQ(w.Data.Kwalifikator, gdqAbout);
    EXPECT_EQ(w.Data.Kalendarz, kKalJulianski);
    EXPECT_TRUE(w.Data.Podwojna);
    EXPECT_EQ(w.Ocena.Status, "confirmed");
    EXPECT_TRUE(w.Ocena.Preferowany);
    EXPECT_EQ(w.Ocena.Uzasadnienie, "akt 5");
    EXPECT_TRUE(w.Ocena.Wczytana);
    EXPECT_EQ(w.ZwiazekId, 0);

    // Saved back unchanged: no row change at all.
    Skrypt("DELETE FROM zmiany");
    // This is the contract between loading and saving: an untouched event must come back with the
    // same values, so the save finds no difference and issues no UPDATE. A field that is lost or
    // normalised on the way would show up here as a counted change.
    EXPECT_EQ(ZapiszZdarzenieOsoby(db_, osoba, w), id);
    EXPECT_EQ(Zmiany(), 0);
    EXPECT_EQ(Pole("updated_at", id), "NULL");
}

TEST_F(KroStore, UpdatedAtTylkoPrzyWidocznejZmianie)
{
    const qint64 id = ZapiszZdarzenieOsoby(db_, osoba, Zdarzenie("residence", 1900));

    // Only the fact status: written by the evaluation, and updated_at follows.
    TZdarzenieEdycja w = Wczytane(id);
    // The evaluation of the fact is stored apart from the event's other columns, so a change
    // limited to it has to set updated_at on its own account.
    w.Ocena.Status = "probable";
    ZapiszZdarzenieOsoby(db_, osoba, w);
    EXPECT_EQ(Pole("fact_status", id), "'probable'");
    EXPECT_NE(Pole("updated_at", id), "NULL");

    // Flagged from birth and to death: the derived dates alone are no change.
    db_.WykonajZ("UPDATE event SET date_from_birth = 1, date_to_death = 1, date_qual = 'period', updated_at = NULL "
                 "WHERE id = ?",
        {ParamLiczba(id)});
    // Loaded again so that the edited copy carries both flags. They tell the store that its dates
    // follow the birth and the death.
    w = Wczytane(id);
    w.Data.Rok = 1901;
    w.Data.Rok2 = 1950;
    // The new year 1901 does reach the column, yet updated_at stays NULL, since a date that
    // follows from another event is not an edit of this one. The description changed next is a
    // real edit and sets it.
    ZapiszZdarzenieOsoby(db_, osoba, w);
    EXPECT_EQ(Pole("date_y", id), "1901");
    EXPECT_EQ(Pole("updated_at", id), "NULL");
    w.Opis = "u brata";
    ZapiszZdarzenieOsoby(db_, osoba, w);
    EXPECT_NE(Pole("updated_at", id), "NULL");
}

TEST_F(KroStore, KolumnyDaty)
{
    struct TPrzypadek {
        const char* nazwa;
        TKroDate data;
        // Expected column values in the form Pole returns them, hence the inner apostrophes around
        // qualifiers and the word NULL for an empty column.
        const char *y, *m, *d, *kw, *sort, *dual;
    };
    auto data = [](qint32 r, qint32 m, qint32 d, TKroDateQual q, qint32 kal, bool podw) {
        TKroDate t;
        t.Rok = r;
        t.Miesiac = m;
        t.Dzien = d;
        t.Kwalifikator = q;
        t.Kalendarz = kal;
        t.Podwojna = podw;
        return t;
    };
    // A full date without a qualifier is stored as 'exact', while a year alone stays 'unknown',
    // and an empty date drops its 'about'. The sort key is year, month and day in eight digits:
    // 1850-03-12 gives 18500312. The dual-style Julian date keeps 12 March in its columns but
    // sorts by the Gregorian day, 12 days later, as 18500324. Without a day that conversion is
    // impossible, so the key is 18500300 and the dual mark is dropped.
    const TPrzypadek przypadki[] = {
        {"pelna bez kwalifikatora", data(1850, 3, 12, gdqUnknown, 0, false), "1850", "3", "12", "'exact'", "18500312",
            "0"},
        {"sam rok", data(1850, 0, 0, gdqUnknown, 0, false), "1850", "NULL", "NULL", "'unknown'", "18500000", "0"},
        {"pusta", data(0, 0, 0, gdqAbout, 0, false), "NULL", "NULL", "NULL", "'unknown'", "NULL", "0"},
        {"dwustylowa julianska", data(1850, 3, 12, gdqExact, kKalJulianski, true), "1850", "3", "12", "'exact'",
            "18500324", "1"},
        {"dwustylowa bez dnia", data(1850, 3, 0, gdqExact, kKalJulianski, true), "1850", "3", "NULL", "'exact'",
            "18500300", "0"},
    };
    for (const TPrzypadek& p : przypadki) {
        SCOPED_TRACE(p.nazwa);
        TZdarzenieEdycja z;
        z.Typ = "death";
        z.Data = p.data;
        const qint64 e = ZapiszZdarzenieOsoby(db_, osoba, z);
        EXPECT_EQ(Pole("date_y", e), p.y);
        EXPECT_EQ(Pole("date_m", e), p.m);
        EXPECT_EQ(Pole("date_d", e), p.d);
        EXPECT_EQ(Pole("date_qual", e), p.kw);
        EXPECT_EQ(Pole("date_sort", e), p.sort);
        EXPECT_EQ(Pole("date_dual", e), p.dual);
        TAtrybutEdycja a;
        a.Klucz = "religion";
        a.Wartosc = "rzymskokatolickie";
        a.Data = p.data;
        // The same date goes through the attribute store, because both tables must follow one set
        // of rules for qualifier, sort key and dual mark.
        const qint64 at = ZapiszAtrybut(db_, osoba, a);
        EXPECT_EQ(Pole("date_qual", at, "person_attr"), p.kw);
        EXPECT_EQ(Pole("date_sort", at, "person_attr"), p.sort);
        EXPECT_EQ(Pole("date_dual", at, "person_attr"), p.dual);
    }
}

TEST_F(KroStore, OdmowyPrzedZapisem)
{
    const qint64 u = Zwiazek(osoba, Osoba("Anna", "Nowak", "F"));
    TZdarzenieEdycja wspolne = Zdarzenie("marriage", 1900);
    wspolne.ZwiazekId = u;
    TAtrybutEdycja bezWartosci;
    bezWartosci.Klucz = "religion";
    bezWartosci.Wartosc = "  ";
    // The refused attribute and the refused event name a place that does not exist yet. If the
    // place were created before the checks, it would remain as a stray row, and the count of
    // places at the end would reveal it.
    bezWartosci.Miejsce = "Nowe Miasto";
    TAtrybutEdycja bezKlucza;
    bezKlucza.Klucz = " ";
    bezKlucza.Wartosc = "x";
    TZdarzenieEdycja spacje = Zdarzenie("   ", 1900);
    spacje.Miejsce = "Nowe Miasto";

    struct TOdmowa {
        const char* nazwa;
        std::function<void()> zapis;
        QString komunikat;
    };
    // The order of the checks matters as well: the case without a person also lacks a field name,
    // and the complaint about the person must come first. A new event that carries a union id is
    // refused on the person's card, while a stored one may be edited there, as
    // ZdarzeniaParyNaKarcie shows.
    const TOdmowa odmowy[] = {
        {"rodzaj ze spacji", [&] { ZapiszZdarzenieOsoby(db_, osoba, spacje); }, "Zdarzenie musi mieć rodzaj"},
        {"bez wlasciciela", [&] { ZapiszZdarzenie(db_, "person", 0, Zdarzenie("birth", 1)); },
            "Zdarzenie musi mieć właściciela"},
        {"bez osoby", [&] { ZapiszZdarzenieOsoby(db_, 0, Zdarzenie("birth", 1)); }, "Zdarzenie musi należeć do osoby"},
        {"nowe wspolne na karcie", [&] { ZapiszZdarzenieOsoby(db_, osoba, wspolne); },
            "Nowe zdarzenie wspólne zakłada się przy związku, nie na karcie osoby"},
        {"para bez zwiazku", [&] { ZapiszZdarzeniePary(db_, 0, Zdarzenie("marriage", 1)); },
            "Zdarzenie pary musi należeć do związku"},
        {"pole bez osoby", [&] { ZapiszAtrybut(db_, 0, bezKlucza); }, "Pole opisowe musi należeć do osoby"},
        {"pole bez nazwy", [&] { ZapiszAtrybut(db_, osoba, bezKlucza); }, "Pole opisowe musi mieć nazwę"},
        {"pole bez wartosci", [&] { ZapiszAtrybut(db_, osoba, bezWartosci); },
            "Pole opisowe musi mieć wartość albo notatkę"},
    };
    for (const TOdmowa& o : odmowy) {
        SCOPED_TRACE(o.nazwa);
        try {
            o.zapis();
            ADD_FAILURE() << "saved";
        } catch (const EKroStore& e) {
            // The text is compared whole, so a refusal for another reason does not pass for the
            // expected one.
            EXPECT_EQ(e.Komunikat(), o.komunikat);
        }
    }
    EXPECT_EQ(Licz("SELECT COUNT(*) FROM event"), 0);
    EXPECT_EQ(Licz("SELECT COUNT(*) FROM person_attr"), 0);
    EXPECT_EQ(Licz("SELECT COUNT(*) FROM place"), 0);

    // An attribute with a note only is accepted; its value is NULL.
    bezWartosci.Notatka = "wg spisu";
    const qint64 a = ZapiszAtrybut(db_, osoba, bezWartosci);
    EXPECT_EQ(Pole("attr_value", a, "person_attr"), "NULL");
}

TEST_F(KroStore, MiejscaPoNazwie)
{
    const qint64 krakow = Miejsce("Kraków");
    db_.WykonajZ("INSERT INTO place_name(place_id, name, is_primary) VALUES (?, 'Cracovia', 0)", {ParamLiczba(krakow)});
    // A place is found by a secondary name from place_name too, after trimming, so no second
    // Kraków appears. A blank name gives 0 and creates nothing.
    EXPECT_EQ(ZnajdzLubDodajMiejsce(db_, " Cracovia "), krakow);
    EXPECT_EQ(ZnajdzLubDodajMiejsce(db_, "  "), 0);
    const qint64 nowe = ZnajdzLubDodajMiejsce(db_, "Zabierzów");
    EXPECT_GT(nowe, krakow);
    // The second call must return the row made by the first, otherwise each save of the same name
    // would add another place.
    EXPECT_EQ(ZnajdzLubDodajMiejsce(db_, "Zabierzów"), nowe);

    // A place kept as text becomes a place row; a blank name stores NULL.
    db_.WykonajZ("INSERT INTO event(uuid, event_type, scope, person_id, place_text) "
                 "VALUES ('e1', 'birth', 'person', ?, 'Kraków')",
        {ParamLiczba(osoba)});
    const qint64 e = db_.OstatniId();
    TZdarzenieEdycja z = Wczytane(e);
    EXPECT_EQ(z.Miejsce, "Kraków");
    // An unchanged name is still saved here: it moves from place_text to the existing Kraków row
    // and the text column is emptied, so the place is held in one column, not in both.
    ZapiszZdarzenieOsoby(db_, osoba, z);
    EXPECT_EQ(Pole("place_text", e), "NULL");
    EXPECT_EQ(Pole("place_id", e), QString::number(krakow));
    z.Miejsce.clear();
    ZapiszZdarzenieOsoby(db_, osoba, z);
    EXPECT_EQ(Pole("place_id", e), "NULL");

    // The leftover "stara" checks that the list is replaced, not extended. The result holds main
    // names, so the secondary name "Cracovia" is absent.
    QStringList nazwy = {"stara"};
    NazwyMiejsc(db_, nazwy);
    EXPECT_EQ(nazwy, QStringList({"Kraków", "Zabierzów"}));
}

// Two places share a name: saving an event that points at the second one
// keeps it there, and a name typed anew picks the lowest id.
TEST_F(KroStore, ImiennikMiejscaNiePrzenosiZdarzenia)
{
    const qint64 pierwsza = Miejsce("Wola");
    const qint64 druga = Miejsce("Wola");
    db_.WykonajZ("INSERT INTO event(uuid, event_type, scope, person_id, place_id, date_y) "
                 "VALUES ('e1', 'birth', 'person', ?, ?, 1900)",
        {ParamLiczba(osoba), ParamLiczba(druga)});
    const qint64 e = db_.OstatniId();
    TAtrybutEdycja a;
    a.Klucz = "religion";
    a.Wartosc = "luterańskie";
    a.Miejsce = "Wola";
    const qint64 at = ZapiszAtrybut(db_, osoba, a);
    EXPECT_EQ(Pole("place_id", at, "person_attr"), QString::number(pierwsza));
    // Moves the attribute to the second Wola behind the store's back, which sets up the same
    // situation the event already has.
    db_.WykonajZ("UPDATE person_attr SET place_id = ? WHERE id = ?", {ParamLiczba(druga), ParamLiczba(at)});

    TZdarzenieEdycja z = Wczytane(e);
    z.Opis = "zmieniony opis";
    ZapiszZdarzenieOsoby(db_, osoba, z);
    // The name alone would lead to the first Wola. Since it was not changed, the link to the
    // second one must survive an edit of the description; a lookup by name on each save would
    // silently move the event.
    EXPECT_EQ(Pole("place_id", e), QString::number(druga));
    TAtrybutyEdycji atrybuty;
    AtrybutyOsobyDoEdycji(atrybuty, db_, osoba);
    ASSERT_EQ(atrybuty.size(), 1);
    ZapiszAtrybut(db_, osoba, atrybuty[0]);
    EXPECT_EQ(Pole("place_id", at, "person_attr"), QString::number(druga));

    z.Miejsce = "Kraków";
    ZapiszZdarzenieOsoby(db_, osoba, z);
    z.Miejsce = "Wola";
    ZapiszZdarzenieOsoby(db_, osoba, z);
    // z is not loaded again between the saves, so the choice depends on the place the row holds at
    // that moment. It was Kraków, which makes "Wola" a new name, and the lowest id wins.
    EXPECT_EQ(Pole("place_id", e), QString::number(pierwsza));
}

TEST_F(KroStore, DatyDoSmierciIOdUrodzenia)
{
    const qint64 zmarly = Zmarly(Osoba("Piotr", "Kowal", "M"));
    db_.WykonajZ("INSERT INTO event(uuid, event_type, scope, person_id, date_y, date_to_death) "
                 "VALUES ('z1', 'residence', 'person', ?, 1900, 1)",
        {ParamLiczba(zmarly)});
    db_.WykonajZ("INSERT INTO event(uuid, event_type, scope, person_id, date_y, date_to_death) "
                 "VALUES ('z2', 'residence', 'person', ?, 1990, 1)",
        {ParamLiczba(osoba)});
    TZdarzeniaEdycja lista;
    ZdarzeniaOsobyDoEdycji(lista, db_, zmarly);
    ASSERT_EQ(lista.size(), 1);
    // This person is dead but the date of death is unknown, so the period has no end date and
    // keeps its 'period' qualifier. Using today's date here would make the dead live on.
    EXPECT_EQ(lista[0].Data.Rok2, 0);
    EXPECT_EQ(lista[0].Data.Kwalifikator, gdqPeriod);
    ZdarzeniaOsobyDoEdycji(lista, db_, osoba);
    ASSERT_EQ(lista.size(), 1);
    const QDate dzis = QDate::currentDate();
    // For a living person the open period ends today, computed while the list is loaded.
    EXPECT_EQ(lista[0].Data.Rok2, dzis.year());
    EXPECT_EQ(lista[0].Data.Miesiac2, dzis.month());
    EXPECT_EQ(lista[0].Data.Dzien2, dzis.day());

    // A dated death of the dead person ends his periods.
    db_.WykonajZ("INSERT INTO event(uuid, event_type, scope, person_id, date_y, date_m, date_d) "
                 "VALUES ('z3', 'death', 'person', ?, 1931, 5, 6)",
        {ParamLiczba(zmarly)});
    TKroDate koniec;
    DataSmierciLubDzis(koniec, db_, zmarly);
    EXPECT_EQ(koniec.Rok, 1931);
    EXPECT_EQ(koniec.Dzien, 6);

    // The birth lost its date: the first date of an event from birth goes
    // with it, and the qualifier follows the remaining second date.
    db_.WykonajZ(
        "INSERT INTO event(uuid, event_type, scope, person_id, date_y) VALUES ('u', 'birth', 'person', ?, 1870)",
        {ParamLiczba(zmarly)});
    const qint64 urodzenie = db_.OstatniId();
    db_.WykonajZ("INSERT INTO event(uuid, event_type, scope, person_id, date_y, date_qual, date_from_birth) "
                 "VALUES ('o', 'occupation', 'person', ?, 1870, 'period', 1)",
        {ParamLiczba(zmarly)});
    const qint64 odUr = db_.OstatniId();
    db_.WykonajZ("UPDATE event SET date_y = NULL WHERE id = ?", {ParamLiczba(urodzenie)});
    // Recalculates the stored dates that depend on the birth and the death. The occupation took
    // 1870 from a birth that has no date any more and has no second date either, so its year and
    // sort key become NULL and its qualifier 'unknown'.
    PrzeliczDatyWzgledne(db_, zmarly);
    EXPECT_EQ(Pole("date_y", odUr), "NULL");
    EXPECT_EQ(Pole("date_qual", odUr), "'unknown'");
    EXPECT_EQ(Pole("date_sort", odUr), "NULL");
    EXPECT_NE(Pole("updated_at", odUr), "NULL");
    const qint64 doSm = db_.LiczbaZ("SELECT id FROM event WHERE uuid = 'z1'", {});
    // The three end columns are joined as text: 1931, 5 and 6 give "193156". The residence thus
    // ends on the day of death, and because it has both ends its qualifier is 'period'.
    EXPECT_EQ(Pole("date_y2", doSm) + Pole("date_m2", doSm) + Pole("date_d2", doSm), "193156");
    EXPECT_EQ(Pole("date_qual", doSm), "'period'");
}

TEST_F(KroStore, ZdarzeniaParyNaKarcie)
{
    const qint64 zona = Osoba("Anna", "Nowak", "F");
    const qint64 u = Zwiazek(osoba, zona);
    TZdarzenieEdycja slub = Zdarzenie("marriage_rel", 1900, 5, 1);
    const qint64 s = ZapiszZdarzeniePary(db_, u, slub);
    UporzadkujSluby(db_, u);
    // The rest of the test needs two rows, the entered church marriage and its derived general
    // one, so it stops here if the second is missing.
    ASSERT_EQ(Licz("SELECT COUNT(*) FROM event WHERE is_derived = 1"), 1);

    // The derived general marriage is not listed; the partner is named.
    TZdarzeniaEdycja lista;
    ZdarzeniaOsobyDoEdycji(lista, db_, osoba);
    ASSERT_EQ(lista.size(), 1);
    EXPECT_EQ(lista[0].Id, s);
    EXPECT_EQ(lista[0].ZwiazekId, u);
    EXPECT_EQ(lista[0].Partner, "Anna Nowak");

    // Edited on the card, it stays the union's.
    lista[0].Opis = "w kościele";
    // Saving through the person's card is allowed because the event already has an id. The row
    // must keep union_id and leave person_id NULL, or the marriage would disappear from the wife's
    // card.
    ZapiszZdarzenieOsoby(db_, osoba, lista[0]);
    EXPECT_EQ(Pole("union_id", s), QString::number(u));
    EXPECT_EQ(Pole("person_id", s), "NULL");

    // Deleting it takes the derived marriage along; a failure on the way
    // leaves both in place.
    Skrypt("CREATE TEMP TRIGGER blokuj BEFORE DELETE ON event WHEN OLD.is_derived = 1 "
           "BEGIN SELECT RAISE(ABORT, 'zablokowane'); END");
    // The temporary trigger makes the removal of the derived row fail. Both rows must still be
    // there afterwards, which shows that the two deletions form one transaction.
    EXPECT_THROW(UsunZdarzenie(db_, s), EKro);
    EXPECT_EQ(Licz("SELECT COUNT(*) FROM event"), 2);
    Skrypt("DROP TRIGGER IF EXISTS blokuj"); // the rollback may have taken it already
    UsunZdarzenie(db_, s);
    EXPECT_EQ(Licz("SELECT COUNT(*) FROM event"), 0);
}

TEST_F(KroStore, ListaWpisow)
{
    // The year is pasted into the SQL text and not bound, so "NULL" can be passed as well. NULL
    // times 10000 is NULL again, which gives an undated event without a sort key.
    const auto zdarzenie = [&](const char* typ, const char* rok) {
        db_.WykonajZ(QString("INSERT INTO event(uuid, event_type, scope, person_id, date_y, date_sort, date_qual, "
                             "date_cal) VALUES (?, ?, 'person', ?, %1, %1 * 10000, 'unknown', 'gregorian')")
                         .arg(rok),
            {ParamTekst(NowyId()), ParamTekst(typ), ParamLiczba(osoba)});
    };
    zdarzenie("death", "1930");
    zdarzenie("birth", "1850");
    zdarzenie("residence", "NULL");
    const auto atrybut = [&](const char* klucz, int kolejnosc) {
        db_.WykonajZ("INSERT INTO person_attr(person_id, attr_key, attr_value, sort_order) VALUES (?, ?, 'x', ?)",
            {ParamLiczba(osoba), ParamTekst(klucz), ParamLiczba(kolejnosc)});
    };
    atrybut("religion", 2);
    atrybut("nationality", 1);

    TWpisyEdycji wpisy;
    WpisyOsoby(wpisy, db_, osoba);
    QStringList typy;
    for (const TWpisEdycja& w : wpisy)
        typy.append(w.Typ);
    // Events come first, by date, with the undated residence after the dated ones. The attributes
    // follow by sort_order, not by id: nationality has 1 and religion 2, although religion was
    // inserted first.
    EXPECT_EQ(typy, QStringList({"birth", "death", "residence", "nationality", "religion"}));

    // Saved through the entry list, the attributes keep their stored order.
    ZapiszWpisy(wpisy);
    // The list was saved as loaded, so no event row may be touched.
    EXPECT_EQ(Zmiany(), 0);
    EXPECT_EQ(Tekst("SELECT group_concat(sort_order) FROM (SELECT sort_order FROM person_attr ORDER BY id)"), "2,1");

    // Removing an entry added and dropped in one editing deletes nothing.
    UsunWpisOsoby(db_, TWpisEdycja {});
    // Index 4 is the religion attribute and index 0 the birth, following the order checked above.
    // The Atrybut flag decides which table is deleted from, so mixing it up would remove a row
    // with the same id from the other table.
    UsunWpisOsoby(db_, wpisy[4]);
    EXPECT_EQ(Licz("SELECT COUNT(*) FROM person_attr"), 1);
    UsunWpisOsoby(db_, wpisy[0]);
    EXPECT_EQ(Licz("SELECT COUNT(*) FROM event"), 2);
}

TEST_F(KroStore, AdresyWpisow)
{
    TWpisEdycja dom;
    dom.Typ = "residence";
    dom.Miejsce = "Kraków";
    dom.Adres.Ulica = "Floriańska";
    dom.Adres.NrDomu = "5";
    TWpisEdycja poczta;
    poczta.Atrybut = true;
    poczta.Typ = "address_mail";
    poczta.Opis = "korespondencja";
    poczta.Miejsce = "Kraków";
    TWpisyEdycji wpisy = {dom, poczta};
    ZapiszWpisy(wpisy);
    const qint64 adres = db_.LiczbaZ("SELECT address_id FROM event WHERE id = ?", {ParamLiczba(wpisy[0].Id)});
    ASSERT_GT(adres, 0);
    EXPECT_EQ(Pole("street", adres, "address"), "'Floriańska'");
    // The address takes its place from the entry it belongs to. The second entry has the same town
    // but no street or number, and a place alone does not create an address.
    EXPECT_EQ(Pole("place_id", adres, "address"), Pole("place_id", wpisy[0].Id));
    EXPECT_EQ(Pole("address_id", wpisy[1].Id, "person_attr"), "NULL");

    // Loaded and saved unchanged: neither the address nor the link is written.
    Skrypt("DELETE FROM zmiany");
    // Addresses need a counter of their own, because the one from SetUp watches the event table.
    Skrypt("CREATE TEMP TABLE zmiany_adresow(id INTEGER); CREATE TEMP TRIGGER licz_adresy AFTER UPDATE ON address "
           "BEGIN INSERT INTO zmiany_adresow VALUES (NEW.id); END");
    WpisyOsoby(wpisy, db_, osoba);
    ASSERT_EQ(wpisy.size(), 2);
    EXPECT_EQ(wpisy[0].Adres.Id, adres);
    EXPECT_EQ(wpisy[0].Adres.Ulica, "Floriańska");
    ZapiszWpisy(wpisy);
    EXPECT_EQ(Zmiany(), 0);
    EXPECT_EQ(Licz("SELECT COUNT(*) FROM zmiany_adresow"), 0);

    // Two entries share one address row: a new street shows in both.
    wpisy[1].Adres = wpisy[0].Adres;
    // Copying the address copies its id too, and that id is what makes both entries point at one
    // row.
    ZapiszWpisy(wpisy);
    WpisyOsoby(wpisy, db_, osoba);
    wpisy[1].Adres.Ulica = "Grodzka";
    // The first entry is saved first and still holds the old street under the same address id; the
    // second then writes "Grodzka" to that row. After reloading, both show the new street and
    // there is still one address.
    ZapiszWpisy(wpisy);
    WpisyOsoby(wpisy, db_, osoba);
    EXPECT_EQ(wpisy[0].Adres.Ulica, "Grodzka");
    EXPECT_EQ(Licz("SELECT COUNT(*) FROM address"), 1);

    // Blank address fields clear the links, and the clean-up removes the row.
    for (TWpisEdycja& w : wpisy)
        w.Adres = TAdres {};
    // Emptying both entries matters: as long as one of them is linked to the address, the row is
    // not an orphan and has to stay.
    ZapiszWpisy(wpisy);
    EXPECT_EQ(Pole("address_id", wpisy[0].Id), "NULL");
    EXPECT_EQ(Licz("SELECT COUNT(*) FROM address"), 0);
}

TEST_F(KroStore, SlownikiWpisow)
{
    TWpisEdycja praca;
    praca.Typ = "employment";
    praca.Zawod = "ślusarz";
    praca.Instytucja = "Huta Bankowa";
    TWpisEdycja zawod;
    zawod.Typ = "occupation";
    zawod.Opis = "kowal";
    TWpisEdycja dlugi;
    dlugi.Atrybut = true;
    dlugi.Typ = "occupation";
    // The limit is counted in UTF-8 bytes, not characters. The letter takes two bytes, so 60 of
    // them make 120 and the extra x makes 121, just past the limit, while the text has only 61
    // characters.
    dlugi.Opis = QString(60, QChar(0x0105)) + "x"; // 121 bytes of UTF-8
    TWpisEdycja graniczny = dlugi;
    graniczny.Typ = "occupation_trained";
    graniczny.Opis = QString(60, QChar(0x0105)); // 120 bytes: still linked
    TWpisyEdycji wpisy = {praca, zawod, dlugi, graniczny};
    ZapiszWpisy(wpisy);
    EXPECT_NE(Pole("item_id", wpisy[3].Id, "person_attr"), "NULL");
    // The entry at the limit has been checked and is removed from both the list and the database,
    // which leaves one attribute for the slots below.
    UsunAtrybut(db_, wpisy.takeLast().Id);

    WpisyOsoby(wpisy, db_, osoba);
    ASSERT_EQ(wpisy.size(), 3);
    const TWpisEdycja* w[3] = {};
    // Sorts the entries into fixed slots, so the checks do not depend on the loading order: 0 for
    // the employment, 1 for the occupation event, 2 for the attribute. The pointers refer to
    // elements of wpisy, so the list must not change while they are in use.
    for (const TWpisEdycja& x : wpisy)
        w[x.Atrybut ? 2 : x.Typ == "employment" ? 0 : 1] = &x;
    EXPECT_EQ(w[0]->Zawod, "ślusarz");
    EXPECT_EQ(w[0]->Instytucja, "Huta Bankowa");
    // This entry was saved with its text in Opis and Zawod empty. For an occupation the
    // description is what gets linked to the dictionary, so it comes back as Zawod.
    EXPECT_EQ(w[1]->Zawod, "kowal");
    EXPECT_EQ(w[2]->Zawod, "");
    // Too long for the dictionary, the text loses nothing: it stays whole in attr_value, with no
    // link and an empty Zawod.
    EXPECT_EQ(Pole("attr_value", w[2]->Id, "person_attr"), "'" + dlugi.Opis + "'");
    EXPECT_EQ(Pole("item_id", w[2]->Id, "person_attr"), "NULL");
}
