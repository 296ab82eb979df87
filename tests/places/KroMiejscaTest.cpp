/*
 * Exercises the place dictionary functions through GoogleTest: saving, listing, name lookup, usage
 * counts, deletion and merging. Each test fills the fixture's database, partly with raw SQL, calls
 * the function with db_, and then checks both the returned value and the rows left behind. The
 * usage count links several of these operations: lists and loaded places report it, deletion is
 * refused because of it, and a merge returns how many such references it moved. Refusals arrive as
 * EKro exceptions, so many tests also confirm that a refused or failed call left the tables as
 * they were.
 */
#include "places/KroMiejsca.h"
#include "app/KroNapisy.h"
#include "core/KroDb.h"
#include "places/KroParafie.h"
#include "places/KroPrzynaleznosc.h"
#include "tests/RodzinaTestowa.h"

namespace {

class KroMiejscaTest : public TRodzinaTestu {
protected:
    // Builds an entry in memory without saving it. Its id stays at the default, so ZapiszMiejsce
    // inserts a new row. A rodzic of 0 means no parent and is stored as a NULL parent_id.
    TMiejsceSlownika Nowe(const QString& nazwa, const QString& rodzaj = QString(), qint64 rodzic = 0)
    {
        TMiejsceSlownika m;
        m.Nazwa = nazwa;
        m.Rodzaj = rodzaj;
        m.NadrzedneId = rodzic;
        return m;
    }
    QStringList Nazwy(const TMiejscaSlownika& lista)
    {
        QStringList w;
        for (const TMiejsceSlownika& m : lista)
            w.append(m.Nazwa);
        return w;
    }
    // Turns a refusal into a comparable string. Only EKro is caught, so an exception of an
    // unrelated type still fails the test by itself.
    QString Komunikat(const std::function<void()>& praca)
    {
        try {
            praca();
        } catch (const EKro& e) {
            return e.Komunikat();
        }
        // Reached when praca did not throw. This text differs from the expected messages, so a
        // missing refusal shows up as a failed comparison.
        return QStringLiteral("(nie było błędu)");
    }
    // Adds a jurisdiction period with just a country and a first-level unit, leaving the other
    // fields at their defaults. The unit ends up in place_jurisdiction.unit1, which the merge
    // tests read back.
    void Okres(qint64 miejsce, const QString& jednostka)
    {
        TOkresPrzynaleznosci o;
        o.KodPanstwa = QStringLiteral("PL");
        o.Jednostka1 = jednostka;
        DodajOkres(db_, miejsce, o);
    }
};

} // namespace

TEST_F(KroMiejscaTest, UzyciaMiejsca)
{
    const qint64 m = Miejsce("Łuków", "town");
    EXPECT_EQ(UzyciaMiejsca(db_, m), 0);
    // Four kinds of reference follow, one of each: a child place, an event, an attribute and a
    // parish seat. They add up to the 4 expected below.
    Miejsce("Dzielnica", "settlement", m);
    const qint64 osoba = Osoba("Jan", "Nowak");
    Zdarzenie(osoba, "birth", 1900, m);
    Atrybut(osoba, "religion", "x", m);
    db_.WykonajZ("INSERT INTO parish(uuid, name, seat_place_id) VALUES ('p', 'Parafia', ?)", {ParamLiczba(m)});
    // Other names and old jurisdiction rows are not uses.
    db_.WykonajZ("INSERT INTO place_name(place_id, name) VALUES (?, 'Lukow')", {ParamLiczba(m)});
    db_.WykonajZ("INSERT INTO place_admin(place_id, kind, name) VALUES (?, 'powiat', 'łukowski')", {ParamLiczba(m)});
    EXPECT_EQ(UzyciaMiejsca(db_, m), 4);
    // place_name has a place_id column too, yet it must stay out of the table list. Otherwise a
    // place would count as used merely for having alternate names.
    EXPECT_FALSE(TabeleZMiejscem(db_).contains("place_name"));
    EXPECT_TRUE(TabeleZMiejscem(db_).contains("event"));
}

TEST_F(KroMiejscaTest, NowaTabelaZMiejscemLiczySieBezZmianyKodu)
{
    const qint64 m = Miejsce("Łuków", "town");
    // The table name contains a space and a double quote, which SQL writes as two quotes inside a
    // quoted identifier. Counting works here only if tables are discovered from the schema and
    // their names are quoted properly.
    db_.Wykonaj("CREATE TABLE \"nowa \"\"tabela\" (id INTEGER PRIMARY KEY, place_id INTEGER)");
    db_.WykonajZ("INSERT INTO \"nowa \"\"tabela\"(place_id) VALUES (?)", {ParamLiczba(m)});
    db_.WykonajZ("INSERT INTO \"nowa \"\"tabela\"(place_id) VALUES (?)", {ParamLiczba(m)});
    // The same 2 must come from three routes: the direct count, the list and the single load. A
    // change to how uses are counted has to keep them in agreement.
    EXPECT_EQ(LiczbaUzycMiejsca(db_, m), 2);
    const TMiejscaSlownika lista = ListaMiejsc(db_, "", false, true);
    ASSERT_EQ(lista.size(), 1);
    EXPECT_EQ(lista[0].Uzyc, 2);
    EXPECT_EQ(WczytajMiejsce(db_, m).Uzyc, 2);
}

TEST_F(KroMiejscaTest, EtykietyRodzajow)
{
    EXPECT_EQ(EtykietaRodzajuMiejsca("village"), "wieś");
    EXPECT_EQ(EtykietaRodzajuMiejsca("unknown"), "(nieokreślony)");
    EXPECT_EQ(EtykietaRodzajuMiejsca("camp"), "obóz");
    // A kind without a label is returned unchanged, so unfamiliar codes remain visible to the
    // user. The empty string likewise stays empty and does not turn into the label for "unknown".
    EXPECT_EQ(EtykietaRodzajuMiejsca("planeta"), "planeta");
    EXPECT_EQ(EtykietaRodzajuMiejsca(""), "");
    const qint64 m = Miejsce("Bez typu");
    EXPECT_EQ(WczytajMiejsce(db_, m).Rodzaj, "unknown");
}

TEST_F(KroMiejscaTest, ListaMiejscFiltryIAdministracyjne)
{
    // The country and the five places in the loop are of kinds the list hides by default;
    // cemeteries are among them. The three ordinary places come after, giving nine rows in total.
    const qint64 kraj = Miejsce("Polska", "country");
    for (const char* typ : {"region", "county", "commune", "parish", "cemetery"})
        Miejsce(QString("adm ") + typ, typ, kraj);
    const qint64 wies = Miejsce("Zabłocie", "village", kraj);
    Miejsce("bez typu");
    const qint64 stare = Miejsce("Gdańsk", "city");
    db_.WykonajZ("INSERT INTO place_name(place_id, name) VALUES (?, 'Danzig')", {ParamLiczba(stare)});
    db_.WykonajZ("INSERT INTO place_name(place_id, name) VALUES (?, 'Dantzig')", {ParamLiczba(stare)});
    // Gives Zabłocie coordinates so that the filter for places lacking them has something to leave
    // out.
    db_.WykonajZ("UPDATE place SET lat = 50, lon = 20 WHERE id = ?", {ParamLiczba(wies)});

    // "bez typu" comes before "Gdańsk", so sorting is not by raw character codes, where a capital
    // G would precede a small b.
    EXPECT_EQ(Nazwy(ListaMiejsc(db_, "", false, false)), QStringList({"bez typu", "Gdańsk", "Zabłocie"}));
    // A filter made of spaces counts as no filter. With the last argument true the hidden kinds
    // are included: 6 + 3 = 9.
    EXPECT_EQ(ListaMiejsc(db_, "   ", false, true).size(), 9);
    // Found by two alternate names, listed once.
    EXPECT_EQ(Nazwy(ListaMiejsc(db_, "DANZ", false, false)), QStringList({"Gdańsk"}));
    // The search text is trimmed and compared without regard to letter case.
    EXPECT_EQ(Nazwy(ListaMiejsc(db_, " zab", false, false)), QStringList({"Zabłocie"}));
    // The third argument restricts the list to places without coordinates, so Zabłocie drops out.
    EXPECT_EQ(Nazwy(ListaMiejsc(db_, "", true, false)), QStringList({"bez typu", "Gdańsk"}));
    const TMiejscaSlownika z = ListaMiejsc(db_, "zab", false, false);
    ASSERT_EQ(z.size(), 1);
    EXPECT_EQ(z[0].Nadrzedne, "Polska");
    EXPECT_TRUE(z[0].MaWspolrzedne);
    EXPECT_DOUBLE_EQ(z[0].Lat, 50);
}

TEST_F(KroMiejscaTest, ListaMiejscPodajePrzynaleznoscPrzodka)
{
    const qint64 gmina = Miejsce("Gmina", "town");
    const qint64 wies = Miejsce("Wieś", "village", gmina);
    // The period belongs to the parent alone. The village has none of its own, so the list has to
    // climb the parent chain to fill Przynaleznosc.
    Okres(gmina, "lubelskie");
    const TMiejscaSlownika lista = ListaMiejsc(db_, "wie", false, false);
    ASSERT_EQ(lista.size(), 1);
    EXPECT_EQ(lista[0].Id, wies);
    EXPECT_TRUE(lista[0].Przynaleznosc.contains("lubelskie")) << lista[0].Przynaleznosc.toStdString();
}

TEST_F(KroMiejscaTest, ListaCmentarzyZPochowkami)
{
    const qint64 miasto = Miejsce("Kraków", "city");
    const qint64 rakowice = Miejsce("Rakowicki", "cemetery", miasto);
    const qint64 salwator = Miejsce("Salwatorski", "cemetery");
    db_.WykonajZ("UPDATE place SET denomination = 'rzymskokatolickie' WHERE id = ?", {ParamLiczba(salwator)});
    const qint64 o = Osoba("Jan", "Nowak");
    // Burial and cremation both count towards Pochowkow, while a death at the same place does not:
    // three events give 2.
    Zdarzenie(o, "burial", 1950, rakowice);
    Zdarzenie(o, "cremation", 1950, rakowice);
    Zdarzenie(o, "death", 1950, rakowice);
    const TMiejscaSlownika wszystkie = ListaCmentarzy(db_, "");
    // Sorting by the cemetery's own name would put Rakowicki first. The locality is compared
    // first, and Salwatorski has no parent place, so it leads.
    ASSERT_EQ(Nazwy(wszystkie), QStringList({"Salwatorski", "Rakowicki"})) << "by locality: none first";
    EXPECT_EQ(wszystkie[1].Pochowkow, 2);
    EXPECT_EQ(wszystkie[0].Wyznanie, "rzymskokatolickie");
    // "krak" does not occur in "Rakowicki"; the match comes from the parent's name, Kraków.
    EXPECT_EQ(Nazwy(ListaCmentarzy(db_, "krak")), QStringList({"Rakowicki"}));
}

TEST_F(KroMiejscaTest, ZapiszMiejsceSprawdzaNazweIPetle)
{
    EXPECT_EQ(Komunikat([&] { ZapiszMiejsce(db_, Nowe("  ")); }), "Miejsce musi mieć nazwę.");
    // Names are trimmed before they are stored, so the later attempt to save "Dziad" meets an
    // identical name and is refused.
    const qint64 a = ZapiszMiejsce(db_, Nowe(" Dziad "));
    EXPECT_EQ(Tekst("SELECT name FROM place WHERE id = ?", {ParamLiczba(a)}), "Dziad");
    EXPECT_EQ(Komunikat([&] { ZapiszMiejsce(db_, Nowe("Dziad")); }),
        "Miejsce o nazwie „Dziad\" już jest w słowniku. Jeśli to ta sama miejscowość, scal oba wpisy przyciskiem "
        "„Scal z...\"");
    EXPECT_GT(ZapiszMiejsce(db_, Nowe("dziad")), 0); // other letter case is another name
    const qint64 b = ZapiszMiejsce(db_, Nowe("Ojciec", "", a));
    const qint64 c = ZapiszMiejsce(db_, Nowe("Syn", "", b));
    TMiejsceSlownika dziad = WczytajMiejsce(db_, a);
    // Builds Dziad > Ojciec > Syn and then tries to hang Dziad under Syn. The ban must look beyond
    // direct children, because Syn is two levels down.
    dziad.NadrzedneId = c;
    const QString petla = "Miejsce nadrzędne nie może leżeć w tym miejscu (ani nim być) - powstałaby pętla.";
    EXPECT_EQ(Komunikat([&] { ZapiszMiejsce(db_, dziad); }), petla);
    // A place as its own parent is the shortest loop and gets the same message.
    dziad.NadrzedneId = a;
    EXPECT_EQ(Komunikat([&] { ZapiszMiejsce(db_, dziad); }), petla);
    // The two roots are "Dziad" and "dziad". Had a refused save been written, "Dziad" would have
    // gained a parent and the count would be 1.
    EXPECT_EQ(Licz("SELECT COUNT(*) FROM place WHERE parent_id IS NULL"), 2);
    // A new place takes any parent; a rename keeps the same id.
    EXPECT_GT(ZapiszMiejsce(db_, Nowe("Wnuk", "", c)), c);
    // Load, change, save is the way to edit: the loaded entry carries its id and parent, so both
    // survive the rename.
    TMiejsceSlownika syn = WczytajMiejsce(db_, c);
    syn.Nazwa = "Syn młodszy";
    EXPECT_EQ(ZapiszMiejsce(db_, syn), c);
    EXPECT_EQ(WczytajMiejsce(db_, c).Nadrzedne, "Ojciec");
}

TEST_F(KroMiejscaTest, ZapiszMiejscePolaZapisu)
{
    TMiejsceSlownika m = Nowe("Lwów", "city");
    // This flag decides whether Lat and Lon are stored; the numbers alone do not.
    m.MaWspolrzedne = true;
    m.Lat = 49.84;
    m.Lon = 24.03;
    m.KodKraju = " ua ";
    m.Notatka = "  ";
    m.Teryt = " 123 ";
    m.GeonamesId = 702550;
    m.Wyznanie = " greckokatolickie ";
    const qint64 id = ZapiszMiejsce(db_, m);
    TMiejsceSlownika w = WczytajMiejsce(db_, id);
    EXPECT_TRUE(w.MaWspolrzedne);
    EXPECT_DOUBLE_EQ(w.Lat, 49.84);
    // The entry was saved without naming a coordinate source, so "UI" was filled in by the save.
    EXPECT_EQ(w.ZrodloWspolrzednych, "UI");
    EXPECT_EQ(w.KodKraju, "UA");
    EXPECT_EQ(w.Teryt, "123");
    EXPECT_EQ(w.GeonamesId, 702550);
    EXPECT_EQ(w.Wyznanie, "greckokatolickie");
    // A blank note becomes NULL instead of an empty string. A fresh row also gets a 36-character
    // uuid and leaves updated_at NULL until the first edit.
    EXPECT_EQ(Licz("SELECT COUNT(*) FROM place WHERE id = ? AND note IS NULL AND src_system = 'UI' "
                   "AND length(uuid) = 36 AND updated_at IS NULL",
                  {ParamLiczba(id)}),
        1);

    // Lat and Lon still hold the old numbers here, but clearing the flag makes the save write NULL
    // to both and to coord_src. A zero GeonamesId and an empty Teryt also become NULL, while an
    // empty kind falls back to 'unknown'.
    w.MaWspolrzedne = false;
    w.GeonamesId = 0;
    w.Teryt.clear();
    w.Rodzaj.clear();
    ZapiszMiejsce(db_, w);
    EXPECT_EQ(Licz("SELECT COUNT(*) FROM place WHERE id = ? AND lat IS NULL AND lon IS NULL AND coord_src IS NULL "
                   "AND geonames_id IS NULL AND teryt IS NULL AND place_type = 'unknown' AND updated_at IS NOT NULL",
                  {ParamLiczba(id)}),
        1);
}

TEST_F(KroMiejscaTest, NazwyAlternatywne)
{
    const qint64 m = Miejsce("Gdańsk", "city");
    // This primary row repeats the place's own name. It must be neither returned with the
    // alternate names nor removed when they are saved.
    db_.WykonajZ("INSERT INTO place_name(place_id, name, is_primary) VALUES (?, 'Gdańsk', 1)", {ParamLiczba(m)});
    // The fields are name, language, first year, last year and note. Texts are trimmed, the entry
    // with a blank name is dropped, and a year of 0 means unknown and is stored as NULL, so three
    // inputs leave two rows.
    ZapiszNazwyMiejsca(db_, m,
        {{" Danzig ", " de ", 1308, 1945, " niemiecka "}, {"   ", "pl", 0, 0, ""}, {"Gyddanyzc", "", 0, 997, ""}});
    const TNazwyMiejsca n = WczytajNazwyMiejsca(db_, m);
    ASSERT_EQ(n.size(), 2);
    // Gyddanyzc was given last but is read first, because an entry without a first year precedes
    // the one starting in 1308.
    EXPECT_EQ(n[0].Nazwa, "Gyddanyzc");
    EXPECT_EQ(n[0].RokOd, 0);
    EXPECT_EQ(n[0].RokDo, 997);
    EXPECT_EQ(n[1].Nazwa, "Danzig");
    EXPECT_EQ(n[1].Jezyk, "de");
    EXPECT_EQ(n[1].Notatka, "niemiecka");
    EXPECT_EQ(Licz("SELECT COUNT(*) FROM place_name WHERE is_primary = 0 AND year_from IS NULL AND lang IS NULL"), 1);
    // Saving replaces the whole set of alternate names, so an empty list clears them. The primary
    // row remains.
    ZapiszNazwyMiejsca(db_, m, {});
    EXPECT_TRUE(WczytajNazwyMiejsca(db_, m).isEmpty());
    EXPECT_EQ(Licz("SELECT COUNT(*) FROM place_name WHERE is_primary = 1"), 1);
}

TEST_F(KroMiejscaTest, IdMiejscaPoNazwieWolaWlasnaNazwe)
{
    const qint64 stare = Miejsce("Gdańsk", "city");
    const qint64 inne = Miejsce("Danzig", "village");
    db_.WykonajZ("INSERT INTO place_name(place_id, name) VALUES (?, 'Danzig')", {ParamLiczba(stare)});
    db_.WykonajZ("INSERT INTO place_name(place_id, name) VALUES (?, 'Dantzig')", {ParamLiczba(stare)});
    // "Danzig" is both the own name of one place and an alternate of another. The own name wins,
    // even though the other place was created earlier.
    EXPECT_EQ(IdMiejscaPoNazwie(db_, " Danzig "), inne);
    EXPECT_EQ(IdMiejscaPoNazwie(db_, "Dantzig"), stare);
    // Unlike the list search, this lookup respects letter case. Zero stands for no match and is
    // also the answer to a blank name.
    EXPECT_EQ(IdMiejscaPoNazwie(db_, "dantzig"), 0);
    EXPECT_EQ(IdMiejscaPoNazwie(db_, "  "), 0);
}

TEST_F(KroMiejscaTest, WyrazenieUzycCytujeTabele)
{
    db_.Wykonaj("CREATE TABLE \"x\"\"y\" (place_id INTEGER)");
    // The result is SQL text, not a number. Its subqueries refer to p.id, so a query embedding it
    // must give the place table the alias p.
    const QString w = WyrazenieUzyc(db_);
    EXPECT_TRUE(w.startsWith("(SELECT COUNT(*) FROM place d WHERE d.parent_id = p.id) + "));
    EXPECT_TRUE(w.contains("FROM \"x\"\"y\" u WHERE u.place_id = p.id")) << w.toStdString();
    EXPECT_TRUE(w.contains("seat_place_id = p.id"));
}

// ---------------------------------------------------------------- deleting

TEST_F(KroMiejscaTest, UsunMiejsceUzyteLiczyWFormieMnogiej)
{
    // Each row says how many children, parish seats and events to create, and how the refusal must
    // begin. The sum picks the Polish form: 1 gives "raz", while 2 and 1 + 1 + 3 = 5 give "razy".
    struct {
        const char* nazwa;
        int dzieci;
        int parafie;
        int zdarzenia;
        const char* komunikat;
    } const przypadki[] = {
        {"Dziecko", 1, 0, 0, "To miejsce jest użyte 1 raz."},
        {"SiedzibyParafii", 0, 2, 0, "To miejsce jest użyte 2 razy."},
        {"Mieszane", 1, 1, 3, "To miejsce jest użyte 5 razy."},
    };
    const qint64 osoba = Osoba("Jan", "Nowak");
    for (const auto& c : przypadki) {
        SCOPED_TRACE(c.nazwa);
        const qint64 m = Miejsce(c.nazwa);
        for (int i = 0; i < c.dzieci; ++i)
            Miejsce(QString("%1 dziecko %2").arg(c.nazwa).arg(i), "", m);
        for (int i = 0; i < c.parafie; ++i)
            db_.WykonajZ("INSERT INTO parish(uuid, name, seat_place_id) VALUES (?, ?, ?)",
                {ParamTekst(NowyId()), ParamTekst(QString("%1 parafia %2").arg(c.nazwa).arg(i)), ParamLiczba(m)});
        for (int i = 0; i < c.zdarzenia; ++i)
            Zdarzenie(osoba, "birth", 1900, m);
        const QString k = Komunikat([&] { UsunMiejsce(db_, m); });
        EXPECT_TRUE(k.startsWith(c.komunikat)) << k.toStdString();
        EXPECT_TRUE(k.endsWith("scal je z właściwym miejscem - odwołania przejdą razem z nim."));
        // The refusal must come before any deletion, so the place is still there.
        EXPECT_EQ(Licz("SELECT COUNT(*) FROM place WHERE id = ?", {ParamLiczba(m)}), 1);
    }
}

TEST_F(KroMiejscaTest, UsunMiejsceZNazwamiIOkresami)
{
    // An alternate name and a jurisdiction period are not uses, so they do not block deletion. The
    // period has to disappear together with its place.
    const qint64 m = Miejsce("Stare");
    db_.WykonajZ("INSERT INTO place_name(place_id, name) VALUES (?, 'Alt')", {ParamLiczba(m)});
    Okres(m, "lubelskie");
    UsunMiejsce(db_, m);
    EXPECT_EQ(Licz("SELECT COUNT(*) FROM place"), 0);
    EXPECT_EQ(Licz("SELECT COUNT(*) FROM place_jurisdiction"), 0);
}

// ---------------------------------------------------------------- merging

TEST_F(KroMiejscaTest, ScalMiejscaOdmowy)
{
    // C lies in B and B lies in A. Merging A into C would hang B under C while C is still under B,
    // so the check has to climb more than one level from the target.
    const qint64 a = Miejsce("A");
    const qint64 b = Miejsce("B", "", a);
    const qint64 c = Miejsce("C", "", b);
    const QString dwa = "Wskaż dwa różne miejsca do scalenia.";
    // An id of 0 on either side is refused with the same message as merging a place with itself.
    EXPECT_EQ(Komunikat([&] { ScalMiejsca(db_, a, a); }), dwa);
    EXPECT_EQ(Komunikat([&] { ScalMiejsca(db_, a, 0); }), dwa);
    EXPECT_EQ(Komunikat([&] { ScalMiejsca(db_, 0, a); }), dwa);
    EXPECT_EQ(Komunikat([&] { ScalMiejsca(db_, a, c); }),
        "Miejsce docelowe leży w scalanym miejscu - najpierw przepnij je wyżej.");
    EXPECT_EQ(Licz("SELECT COUNT(*) FROM place"), 3);
    EXPECT_EQ(Licz("SELECT COUNT(*) FROM place_name"), 0);
}

TEST_F(KroMiejscaTest, ScalMiejscaPrzepinaOdwolania)
{
    const qint64 t = Miejsce("Rodzic", "city");
    // The merged place is a child of its target. This direction is allowed; the reverse, a target
    // inside the merged place, is refused.
    const qint64 f = Miejsce("Dziecko", "settlement", t);
    const qint64 wnuk1 = Miejsce("Wnuk 1", "", f);
    Miejsce("Wnuk 2", "", f);
    const qint64 osoba = Osoba("Jan", "Nowak");
    Zdarzenie(osoba, "birth", 1900, f);
    Atrybut(osoba, "religion", "x", f);
    db_.WykonajZ("INSERT INTO parish(uuid, name, seat_place_id) VALUES ('p', 'Parafia', ?)", {ParamLiczba(f)});
    db_.Wykonaj("CREATE TABLE dodatkowa (place_id INTEGER)");
    db_.WykonajZ("INSERT INTO dodatkowa(place_id) VALUES (?)", {ParamLiczba(f)});
    db_.WykonajZ("INSERT INTO citation(uuid, target_type, target_id) VALUES ('c', 'place', ?)", {ParamLiczba(f)});
    // Same target_id but a different target_type. This row refers to a person whose number happens
    // to match, so the merge must leave it alone.
    db_.WykonajZ("INSERT INTO citation(uuid, target_type, target_id) VALUES ('d', 'person', ?)", {ParamLiczba(f)});
    db_.WykonajZ("INSERT INTO todo(target_type, target_id) VALUES ('place', ?)", {ParamLiczba(f)});
    db_.WykonajZ("INSERT INTO place_admin(place_id, kind, name) VALUES (?, 'powiat', 'x')", {ParamLiczba(f)});
    db_.WykonajZ("INSERT INTO place_name(place_id, name, is_primary) VALUES (?, 'Dziecko dawne', 1)", {ParamLiczba(f)});
    db_.WykonajZ("INSERT INTO place_name(place_id, name) VALUES (?, 'Kind')", {ParamLiczba(f)});

    // The event, the attribute, the extra table, two children and the parish seat.
    EXPECT_EQ(ScalMiejsca(db_, f, t), 6);
    EXPECT_EQ(Licz("SELECT COUNT(*) FROM place WHERE id = ?", {ParamLiczba(f)}), 0);
    EXPECT_EQ(Licz("SELECT COUNT(*) FROM place WHERE parent_id = ?", {ParamLiczba(t)}), 2);
    EXPECT_EQ(WczytajMiejsce(db_, wnuk1).NadrzedneId, t);
    EXPECT_EQ(Licz("SELECT COUNT(*) FROM event WHERE place_id = ?", {ParamLiczba(t)}), 1);
    EXPECT_EQ(Licz("SELECT COUNT(*) FROM dodatkowa WHERE place_id = ?", {ParamLiczba(t)}), 1);
    EXPECT_EQ(Licz("SELECT COUNT(*) FROM parish WHERE seat_place_id = ?", {ParamLiczba(t)}), 1);
    // Citations, tasks and administrative rows move as well, though they are not part of the 6
    // returned above. A count of 1 also shows that the person citation stayed behind.
    EXPECT_EQ(Licz("SELECT COUNT(*) FROM citation WHERE target_id = ?", {ParamLiczba(t)}), 1);
    EXPECT_EQ(Licz("SELECT COUNT(*) FROM todo WHERE target_id = ?", {ParamLiczba(t)}), 1);
    EXPECT_EQ(Licz("SELECT COUNT(*) FROM place_admin WHERE place_id = ?", {ParamLiczba(t)}), 1);
    QStringList nazwy;
    for (const TNazwaMiejsca& n : WczytajNazwyMiejsca(db_, t))
        nazwy.append(n.Nazwa + "|" + n.Notatka);
    // Sorting makes the comparison independent of the order in which names are read.
    nazwy.sort();
    // The merged place's own name becomes an alternate of the target with an explanatory note.
    // Names it already had move over without one.
    EXPECT_EQ(nazwy, QStringList({"Dziecko dawne|", "Dziecko|zapis scalony z innym wpisem słownika", "Kind|"}));
    // Looking up the old name now leads to the target, through the alternate added by the merge.
    EXPECT_EQ(IdMiejscaPoNazwie(db_, "Dziecko"), t);
    // The target keeps its own fields.
    const TMiejsceSlownika w = WczytajMiejsce(db_, t);
    EXPECT_EQ(w.Nazwa, "Rodzic");
    EXPECT_EQ(w.Rodzaj, "city");
    EXPECT_FALSE(w.MaWspolrzedne);
}

TEST_F(KroMiejscaTest, ScalMiejscaNazwaJuzJestRazem)
{
    const qint64 t = Miejsce("Gdańsk");
    const qint64 f = Miejsce("Danzig");
    // The target already has the merged place's name as an alternate, so the merge must not add it
    // a second time. Nothing refers to the merged place, hence the result of 0.
    db_.WykonajZ("INSERT INTO place_name(place_id, name) VALUES (?, 'Danzig')", {ParamLiczba(t)});
    EXPECT_EQ(ScalMiejsca(db_, f, t), 0);
    EXPECT_EQ(Licz("SELECT COUNT(*) FROM place_name WHERE name = 'Danzig'"), 1);
}

TEST_F(KroMiejscaTest, ScalMiejscaWspolrzedne)
{
    // Coordinates are treated as a pair together with their source. A target with latitude 1 and
    // no longitude takes 50, 20 and "F" as a whole; mixing the two into 1, 20 would describe a
    // point neither entry meant.
    struct {
        const char* nazwa;
        const char* celu; // SET of the target's coordinates
        double lat;
        double lon;
        const char* zrodlo;
    } const przypadki[] = {
        {"CelMaOba", "lat = 1, lon = 2, coord_src = 'T'", 1, 2, "T"},
        {"CelMaTylkoSzerokosc", "lat = 1, lon = NULL, coord_src = 'T'", 50, 20, "F"},
        {"CelBezWspolrzednych", "lat = NULL, lon = NULL, coord_src = NULL", 50, 20, "F"},
    };
    for (const auto& c : przypadki) {
        SCOPED_TRACE(c.nazwa);
        const qint64 t = Miejsce(QString("T ") + c.nazwa);
        const qint64 f = Miejsce(QString("F ") + c.nazwa);
        db_.WykonajZ("UPDATE place SET lat = 50, lon = 20, coord_src = 'F' WHERE id = ?", {ParamLiczba(f)});
        // The fragment holds column assignments, which cannot be bound as parameters, so it is
        // pasted into the statement. The id is still bound.
        db_.WykonajZ(QString("UPDATE place SET %1 WHERE id = ?").arg(c.celu), {ParamLiczba(t)});
        ScalMiejsca(db_, f, t);
        const TMiejsceSlownika w = WczytajMiejsce(db_, t);
        EXPECT_TRUE(w.MaWspolrzedne);
        EXPECT_DOUBLE_EQ(w.Lat, c.lat);
        EXPECT_DOUBLE_EQ(w.Lon, c.lon);
        EXPECT_EQ(w.ZrodloWspolrzednych, c.zrodlo);
    }
}

TEST_F(KroMiejscaTest, ScalMiejscaOkresyPrzynaleznosci)
{
    const qint64 t1 = Miejsce("T1");
    const qint64 f1 = Miejsce("F1");
    // Both places have periods here, so the target's stay and the merged place's are dropped; the
    // two sets are not combined.
    Okres(t1, "celu");
    Okres(f1, "scalanego");
    ScalMiejsca(db_, f1, t1);
    EXPECT_EQ(Licz("SELECT COUNT(*) FROM place_jurisdiction"), 1);
    EXPECT_EQ(Tekst("SELECT unit1 FROM place_jurisdiction WHERE place_id = ?", {ParamLiczba(t1)}), "celu");

    const qint64 t2 = Miejsce("T2");
    const qint64 f2 = Miejsce("F2");
    // Here the target has no periods, so it takes over those of the merged place.
    Okres(f2, "scalanego");
    ScalMiejsca(db_, f2, t2);
    EXPECT_EQ(Tekst("SELECT unit1 FROM place_jurisdiction WHERE place_id = ?", {ParamLiczba(t2)}), "scalanego");
}

TEST_F(KroMiejscaTest, ScalMiejscaBladWycofujeCalyBlok)
{
    const qint64 t = Miejsce("Cel");
    const qint64 f = Miejsce("Scalane");
    const qint64 osoba = Osoba("Jan", "Nowak");
    Zdarzenie(osoba, "birth", 1900, f);
    Miejsce("Dziecko", "", f);
    // The last statement of the merge fails: nothing of it may stay.
    db_.Wykonaj("CREATE TRIGGER nie_usuwaj BEFORE DELETE ON place BEGIN SELECT RAISE(ABORT, 'zakaz'); END");
    EXPECT_THROW(ScalMiejsca(db_, f, t), EKro);
    // The rollback must be complete by the time the exception reaches the caller. A transaction
    // left open would draw the next write into it.
    EXPECT_EQ(db_.Glebokosc(), 0);
    EXPECT_FALSE(db_.WTransakcji());
    // A later write commits only itself.
    db_.Wykonaj("DROP TRIGGER nie_usuwaj");
    db_.WykonajZ("UPDATE place SET note = 'potem' WHERE id = ?", {ParamLiczba(t)});
    // Closing and reopening the file makes the checks below read what was really committed, not
    // the state of the old connection.
    db_.Zamknij();
    db_.Otworz(Plik());
    EXPECT_EQ(Licz("SELECT COUNT(*) FROM event WHERE place_id = ?", {ParamLiczba(f)}), 1);
    EXPECT_EQ(Licz("SELECT COUNT(*) FROM place WHERE parent_id = ?", {ParamLiczba(f)}), 1);
    EXPECT_EQ(Licz("SELECT COUNT(*) FROM place_name"), 0);
    EXPECT_EQ(Tekst("SELECT note FROM place WHERE id = ?", {ParamLiczba(t)}), "potem");
}

TEST_F(KroMiejscaTest, ScalMiejscaBladWSrodkuWycofujeIPrzekazuje)
{
    // Each case breaks a different step of the merge, so the rollback is checked with varying
    // amounts of work already done.
    struct Przypadek {
        const char* nazwa;
        const char* wyzwalacz; // the statement of the merge that fails
    };
    const Przypadek przypadki[] = {
        {"PrzepiecieZdarzen",
            "CREATE TRIGGER zakaz BEFORE UPDATE OF place_id ON event BEGIN SELECT RAISE(ABORT, 'x'); END"},
        {"PrzepiecieDzieci",
            "CREATE TRIGGER zakaz BEFORE UPDATE OF parent_id ON place BEGIN SELECT RAISE(ABORT, 'x'); END"},
        {"DopisanieNazwy", "CREATE TRIGGER zakaz BEFORE INSERT ON place_name BEGIN SELECT RAISE(ABORT, 'x'); END"},
    };
    for (const Przypadek& c : przypadki) {
        const qint64 t = Miejsce(QStringLiteral("Cel ") + c.nazwa);
        const qint64 f = Miejsce(QStringLiteral("Scalane ") + c.nazwa);
        // SQLite triggers fire per affected row, so the merged place needs an event and a child;
        // without them the first two triggers would have nothing to stop.
        Zdarzenie(Osoba("Jan", c.nazwa), "birth", 1900, f);
        Miejsce(QStringLiteral("Dziecko ") + c.nazwa, "", f);
        db_.Wykonaj(c.wyzwalacz);
        EXPECT_THROW(ScalMiejsca(db_, f, t), EKro) << c.nazwa;
        EXPECT_EQ(db_.Glebokosc(), 0) << c.nazwa;
        EXPECT_FALSE(db_.WTransakcji()) << c.nazwa;
        // The next pass creates its trigger under the same name, so this one has to go first.
        db_.Wykonaj("DROP TRIGGER zakaz");
        // Rows from earlier passes remain in the database, so these counts are tied to the ids of
        // this pass.
        EXPECT_EQ(Licz("SELECT COUNT(*) FROM place WHERE id = ?", {ParamLiczba(f)}), 1) << c.nazwa;
        EXPECT_EQ(Licz("SELECT COUNT(*) FROM event WHERE place_id = ?", {ParamLiczba(f)}), 1) << c.nazwa;
        EXPECT_EQ(Licz("SELECT COUNT(*) FROM place WHERE parent_id = ?", {ParamLiczba(f)}), 1) << c.nazwa;
        EXPECT_EQ(Licz("SELECT COUNT(*) FROM place_name WHERE place_id = ?", {ParamLiczba(t)}), 0) << c.nazwa;
    }
}
