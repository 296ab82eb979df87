// The union store and the child links on a family at the current version,
// with its integrity triggers in place.
#include "core/KroUnions.h"
#include "tests/RodzinaTestowa.h"

namespace {

// gtest builds a new fixture for each test. Helpers that write raw SQL stage state behind the
// store's back, while Zapisz goes through the store itself, so a test can set up facts the store
// did not see being written and then check what it makes of them.
class KroUnions : public TRodzinaTestu {
protected:
    // Both people exist before each test body runs, so a test that counts person rows has to
    // include them.
    void SetUp() override
    {
        jan = NowaOsoba("M", "Jan", "Kowal");
        anna = NowaOsoba("F", "Anna", "Nowak", "Wiśniewska");
    }
    // A person with sex, primary name row (blank parts NULL) and life status.
    qint64 NowaOsoba(const QString& plec, const QString& imie, const QString& nazwisko, const QString& rodowe = "",
        const QString& stan = "unknown")
    {
        // The person goes in first because the name row below refers to it by the id returned
        // here.
        const qint64 id = Wstaw("INSERT INTO person(uuid, sex, life_status) VALUES (?, ?, ?)",
            {ParamTekst(NowyId()), ParamTekst(plec), ParamTekst(stan)});
        Wstaw("INSERT INTO person_name(person_id, given1, surname, maiden, is_primary) VALUES (?, ?, ?, ?, 1)",
            {ParamLiczba(id), ParamTekstLubNull(imie), ParamTekstLubNull(nazwisko), ParamTekstLubNull(rodowe)});
        return id;
    }
    // Writes an event without the store, so nothing is renumbered until a later call does it. A
    // zwiazek above 0 makes the event a couple's, and callers then pass 0 as the person. The sort
    // key is the year times 10000: 1900 gives 19000000.
    void Fakt(const QString& typ, qint64 osoba, qint32 rok, qint64 zwiazek = 0)
    {
        db_.WykonajZ("INSERT INTO event(uuid, event_type, scope, person_id, union_id, date_y, date_qual, date_sort) "
                     "VALUES (?, ?, ?, ?, ?, ?, 'unknown', ?)",
            {ParamTekst(NowyId()), ParamTekst(typ), ParamTekst(zwiazek > 0 ? "union" : "person"), ParamIdLubNull(osoba),
                ParamIdLubNull(zwiazek), ParamLiczba(rok), ParamLiczba(rok * 10000)});
    }
    // Sets only the two people and the kind; the rest keeps the defaults of the type. A partner of
    // 0 stands for a union with one known person.
    TZwiazekEdycja Para(qint64 a, qint64 b, const QString& rodzaj = "marriage")
    {
        TZwiazekEdycja z;
        z.OsobaId = a;
        z.PartnerId = b;
        z.Rodzaj = rodzaj;
        return z;
    }
    // Takes the edit by const reference, so the id of a new union comes back only as the result.
    // To change that union later, a test loads it with WczytajZwiazek and saves the loaded edit.
    qint64 Zapisz(const TZwiazekEdycja& z, const TZdarzeniaEdycja& e = {}, const TDzieciEdycja& d = {})
    {
        return ZapiszZwiazekWTransakcji(db_, z, e, {}, d, {});
    }
    // An osoba of 0 makes a blank entry, as a form row nobody filled in.
    TDzieckoEdycja Dziecko(qint64 osoba, const QString& ojciec = "birth", const QString& matka = "birth")
    {
        TDzieckoEdycja d;
        d.OsobaId = osoba;
        d.Ojciec = ojciec;
        d.Matka = matka;
        return d;
    }
    QString Rola(qint64 u, qint64 o)
    {
        return db_.TekstZ(
            "SELECT role FROM union_partner WHERE union_id = ? AND person_id = ?", {ParamLiczba(u), ParamLiczba(o)});
    }
    qint64 Seq(qint64 u, qint64 o)
    {
        return db_.LiczbaZ(
            "SELECT seq FROM union_partner WHERE union_id = ? AND person_id = ?", {ParamLiczba(u), ParamLiczba(o)});
    }
    // Sums four tables, so equal values before and after a refused call show that no row was added
    // or lost on balance. Changed columns do not show here. People and places are left out, so a
    // test may create a person between two readings.
    qint64 Wierszy()
    {
        return Licz("SELECT (SELECT COUNT(*) FROM union_rec) + (SELECT COUNT(*) FROM union_partner) + "
                    "(SELECT COUNT(*) FROM child_link) + (SELECT COUNT(*) FROM event)");
    }
    // The message must match exactly. Only EKroUnions is caught: any other exception leaves the
    // helper and fails the test, so a database error cannot pass for a refusal. A missing refusal
    // is recorded without ending the test.
    void Oczekuj(const std::function<void()>& praca, const QString& komunikat)
    {
        try {
            praca();
            ADD_FAILURE() << "no refusal: " << komunikat.toStdString();
        } catch (const EKroUnions& e) {
            EXPECT_EQ(e.Komunikat(), komunikat);
        }
    }

    // 0 means nobody in the store's calls; SetUp replaces both values with real ids.
    qint64 jan = 0, anna = 0;
};

} // namespace

TEST_F(KroUnions, PartnerzyIRole)
{
    // With no partner given, one partner row is written, and the role still follows from the
    // marriage and her sex.
    const qint64 u = Zapisz(Para(anna, 0));
    EXPECT_EQ(Licz("SELECT COUNT(*) FROM union_partner"), 1);
    EXPECT_EQ(Rola(u, anna), "wife");
    // 36 is the length of a UUID in text form: 32 hex digits and 4 hyphens.
    EXPECT_EQ(Tekst("SELECT src_system || ' ' || length(uuid) FROM union_rec"), "UI 36");

    // A second partner added later; a person of sex U is a partner.
    const qint64 x = NowaOsoba("U", "Alex", "Nowy");
    TZwiazekEdycja z;
    // Loading first makes the next save change union u instead of adding another; the role check
    // below reads the same u.
    WczytajZwiazek(z, db_, u, anna);
    z.PartnerId = x;
    Zapisz(z);
    EXPECT_EQ(Rola(u, x), "partner");

    // A kind differing only in letter case is unknown: both are partners.
    z.Rodzaj = "Marriage";
    Zapisz(z);
    EXPECT_EQ(Tekst("SELECT union_kind FROM union_rec"), "unknown");
    // She was "wife" before this save, so roles are worked out again on each save and not kept
    // from the first one.
    EXPECT_EQ(Rola(u, anna), "partner");

    // Replacing the partner removes the former one's row and renumbers all three.
    const qint64 inny = Zapisz(Para(x, NowaOsoba("F", "Ewa", "Stara")));
    // The date is added after the union was saved, so x's numbering does not reflect it yet. The
    // save of the other union below has to renumber x as well, although x is no longer in it.
    Fakt("marriage", 0, 1950, inny);
    z.PartnerId = jan;
    Zapisz(z);
    EXPECT_EQ(Licz("SELECT COUNT(*) FROM union_partner WHERE union_id = " + QString::number(u)), 2);
    EXPECT_EQ(Seq(u, jan), 1);
    EXPECT_EQ(Seq(inny, x), 1);

    // Refusals come before any write.
    const qint64 przed = Wierszy();
    // Zero is refused for the owner of the edit, though it is accepted for the partner.
    Oczekuj([&] { Zapisz(Para(0, anna)); }, "Związek musi należeć do osoby");
    Oczekuj([&] { Zapisz(Para(anna, anna)); }, "Osoba nie może być partnerem samej siebie");
    Oczekuj([&] { Zapisz(Para(jan, anna), {}, {Dziecko(anna)}); },
        "Partner nie może być jednocześnie dzieckiem tego samego związku");
    Oczekuj([&] { WczytajZwiazek(z, db_, 999, jan); }, "Nie ma związku o numerze 999");
    EXPECT_EQ(Wierszy(), przed);
}

TEST_F(KroUnions, ZapisCalegoZwiazku)
{
    TZdarzenieEdycja slub;
    slub.Typ = "marriage";
    // The date is a range, 1 to 3 May 1900, with calendar and double-date flag set, so that each
    // part of it has to survive the round trip.
    slub.Data.Rok = 1900;
    slub.Data.Miesiac = 5;
    slub.Data.Dzien = 1;
    slub.Data.Rok2 = 1900;
    slub.Data.Miesiac2 = 5;
    slub.Data.Dzien2 = 3;
    slub.Data.Kwalifikator = gdqBetween;
    slub.Data.Kalendarz = kKalJulianski;
    slub.Data.Podwojna = true;
    slub.Miejsce = "Wola";
    // The values are given by position; the status and the justification are the two read back
    // below.
    slub.Ocena = {"confirmed", false, "metryka", true};
    TZwiazekEdycja z = Para(jan, anna);
    z.Status = "ongoing";
    z.NazwiskoPo = "Kowal";
    z.PartnerNazwiskoPo = "Kowalowa";
    const qint64 c1 = NowaOsoba("M", "Piotr", "Kowal"), c3 = NowaOsoba("F", "Maria", "Kowal");
    // The blank second child gets no row but still uses up its position, so Maria is stored with
    // 3, not 2. The unrecognised relation "xyz" is stored as unknown.
    const qint64 u = Zapisz(z, {slub}, {Dziecko(c1), Dziecko(0), Dziecko(c3, "step", "xyz")});

    // The inner query sorts the links first, so that the joined text comes out in child order.
    EXPECT_EQ(Tekst("SELECT group_concat(sort_order || rel_father || rel_mother) FROM "
                    "(SELECT * FROM child_link ORDER BY sort_order)"),
        "1birthbirth,3stepunknown");
    EXPECT_EQ(Tekst("SELECT surname_after FROM union_partner WHERE person_id = " + QString::number(anna)), "Kowalowa");
    EXPECT_EQ(Rola(u, jan), "husband");

    TZwiazekEdycja w;
    // Saved from Jan's side and loaded from Anna's, so the two sides swap: her own surname after
    // is "Kowalowa" and the partner's is "Kowal". Her surname before is the maiden one, not
    // "Nowak".
    WczytajZwiazek(w, db_, u, anna);
    EXPECT_EQ(w.PartnerId, jan);
    EXPECT_EQ(w.PartnerNazwa, "Jan Kowal");
    EXPECT_EQ(w.NazwiskoPo, "Kowalowa");
    EXPECT_EQ(w.NazwiskoPrzed, "Wiśniewska");
    EXPECT_EQ(w.PartnerNazwiskoPo, "Kowal");
    EXPECT_EQ(w.Status, "ongoing");
    TZdarzeniaEdycja e;
    ZdarzeniaZwiazku(e, db_, u);
    // ASSERT stops the test here, since reading e[0] from an empty list would be out of range.
    ASSERT_EQ(e.size(), 1);
    EXPECT_EQ(e[0].Data.Dzien2, 3);
    EXPECT_EQ(e[0].Data.Kwalifikator, gdqBetween);
    EXPECT_EQ(e[0].Data.Kalendarz, kKalJulianski);
    EXPECT_TRUE(e[0].Data.Podwojna);
    EXPECT_EQ(e[0].Ocena.Status, "confirmed");
    EXPECT_EQ(e[0].Ocena.Uzasadnienie, "metryka");
    EXPECT_EQ(e[0].Miejsce, "Wola");
    TDzieciEdycja d;
    DzieciZwiazkuDoEdycji(d, db_, u);
    ASSERT_EQ(d.size(), 2);
    EXPECT_EQ(d[1].Nazwa, "Maria Kowal");
    EXPECT_EQ(d[1].Plec, "F");
    EXPECT_EQ(d[1].Kolejnosc, 3);

    // Saved back untouched, the couple event is not rewritten.
    Skrypt("CREATE TEMP TABLE zmiany(id INTEGER); CREATE TEMP TRIGGER licz AFTER UPDATE ON event "
           "BEGIN INSERT INTO zmiany VALUES (NEW.id); END");
    Zapisz(w, e, d);
    EXPECT_EQ(Licz("SELECT COUNT(*) FROM zmiany"), 0);
    // The loaded list has two children and no blank between them, so saving closes the gap:
    // positions 1 and 3 become 1 and 2.
    EXPECT_EQ(Tekst("SELECT group_concat(sort_order) FROM child_link"), "1,2");
}

// A statement failing midway (a couple event the date guard refuses, after
// the union and its partners were written) leaves nothing behind.
TEST_F(KroUnions, BladWTrakcieZapisuNicNieZostawia)
{
    TZdarzenieEdycja zly;
    zly.Typ = "marriage";
    zly.Data.Rok = 1900;
    // The month is out of range, so the failure comes from the database while the save is already
    // under way, not from a check made beforehand.
    zly.Data.Miesiac = 13;
    const qint64 c = NowaOsoba("M", "Piotr", "Kowal");
    const qint64 przed = Wierszy();
    try {
        Zapisz(Para(jan, anna), {zly}, {Dziecko(c)});
        ADD_FAILURE() << "month 13 stored";
    } catch (const EKro& e) {
        EXPECT_TRUE(e.Komunikat().contains("niepoprawny zapis daty")) << e.Komunikat().toStdString();
    }
    EXPECT_EQ(Wierszy(), przed);
    EXPECT_EQ(Licz("SELECT COUNT(*) FROM place"), 0);
    // No transaction may stay open after the failure, or the saves below would run inside it.
    EXPECT_EQ(db_.Glebokosc(), 0);

    // The same for deleting a union and for setting parents.
    const qint64 u = Zapisz(Para(jan, anna), {}, {Dziecko(c)});
    // RAISE(ABORT) undoes only the statement that failed. Partner or child rows deleted earlier in
    // the same call come back only if the whole transaction is rolled back, which the row count
    // checks.
    Skrypt("CREATE TEMP TRIGGER blokuj BEFORE DELETE ON union_rec BEGIN SELECT RAISE(ABORT, 'zablokowane'); END");
    const qint64 zapisane = Wierszy();
    EXPECT_THROW(UsunZwiazek(db_, u), EKro);
    EXPECT_EQ(Wierszy(), zapisane);
    Skrypt("DROP TRIGGER IF EXISTS blokuj; CREATE TEMP TRIGGER blokuj BEFORE INSERT ON child_link "
           "BEGIN SELECT RAISE(ABORT, 'zablokowane'); END");
    // Zofia is created while the arguments are evaluated, before the call, so she outlives the
    // rollback. The union started for her and Anna must not.
    EXPECT_THROW(UstawRodzicowWTransakcji(db_, NowaOsoba("F", "Zofia", "Kowal"), 0, anna, "", ""), EKro);
    EXPECT_EQ(Wierszy(), zapisane);
    Skrypt("DROP TRIGGER IF EXISTS blokuj");
    UsunZwiazek(db_, u);
    EXPECT_EQ(Wierszy(), 0);
    // Four people remain: Jan, Anna, Piotr and Zofia. Deleting a union never deletes its members.
    EXPECT_EQ(Licz("SELECT COUNT(*) FROM person"), 4);
}

TEST_F(KroUnions, ZmarliIKolejnoscZwiazkow)
{
    const qint64 zmarla = NowaOsoba("F", "Ewa", "Stara", "", "deceased");
    TZwiazekEdycja z = Para(jan, zmarla);
    // The partner is already dead, so the requested "ongoing" is stored as ended_death.
    z.Status = "ongoing";
    const qint64 u1 = Zapisz(z);
    EXPECT_EQ(Tekst("SELECT union_status FROM union_rec WHERE id = " + QString::number(u1)), "ended_death");

    // Set ongoing behind the store's back, the unions are ended on demand.
    db_.Wykonaj("UPDATE union_rec SET union_status = 'ongoing'");
    // The result is the number of unions ended. Anna is in none yet, so 0; Jan's partner is dead,
    // so 1, although he is not marked dead himself.
    EXPECT_EQ(ZakonczZwiazkiZmarlych(db_, anna), 0);
    EXPECT_EQ(ZakonczZwiazkiZmarlych(db_, jan), 1);
    EXPECT_EQ(ZakonczZwiazkiZmarlych(db_, 0), 0);

    // An undated union and one married in 1900: the dated one comes first;
    // undated ones keep the order of their ids.
    const qint64 u2 = Zapisz(Para(jan, anna));
    Fakt("marriage_rel", 0, 1900, u2);
    // Fakt bypasses the store, so the order has to be asked for. The date moves u2 ahead of the
    // older u1, and marriage_rel counts as a wedding date too.
    UporzadkujZwiazkiOsoby(db_, jan);
    EXPECT_EQ(Seq(u2, jan), 1);
    EXPECT_EQ(Seq(u1, jan), 2);
    const qint64 u3 = Zapisz(Para(jan, NowaOsoba("F", "Ola", "Trzecia")));
    EXPECT_EQ(Seq(u1, jan), 2);
    EXPECT_EQ(Seq(u3, jan), 3);
}

TEST_F(KroUnions, NazwiskaPrzedIPoZwiazku)
{
    // Saved in the opposite order to their dates, so the checks below fail if ids or saving order
    // decide which union came earlier.
    const qint64 u1 = Zapisz(Para(anna, jan));
    const qint64 drugi = NowaOsoba("M", "Adam", "Lis");
    const qint64 u2 = Zapisz(Para(anna, drugi));
    Fakt("marriage", 0, 1920, u1);
    Fakt("marriage", 0, 1900, u2);
    // Her union of 1920 follows that of 1900.
    EXPECT_EQ(NazwiskoPrzedZwiazkiem(db_, anna, u1), "Wiśniewska");
    // The spaces around the name must be gone when it is read back. Until this update the union of
    // 1900 records no surname after it, so the search falls back to the maiden name.
    db_.WykonajZ("UPDATE union_partner SET surname_after = ' Lisowa ' WHERE union_id = ? AND person_id = ?",
        {ParamLiczba(u2), ParamLiczba(anna)});
    EXPECT_EQ(NazwiskoPrzedZwiazkiem(db_, anna, u1), "Lisowa");
    EXPECT_EQ(NazwiskoPoZwiazku(db_, anna, u2), "Lisowa");
    EXPECT_EQ(NazwiskoPrzedZwiazkiem(db_, anna, u2), "Wiśniewska");
    // Jan has no maiden name, so his plain surname is used.
    EXPECT_EQ(NazwiskoPrzedZwiazkiem(db_, jan, u1), "Kowal");
    EXPECT_EQ(NazwiskoPrzedZwiazkiem(db_, 0, u1), "");
}

TEST_F(KroUnions, OpisUsuwanegoIEtykiety)
{
    const qint64 u = Zapisz(Para(jan, anna));
    EXPECT_EQ(OpisUsuwanegoZwiazku(db_, u), "sam związek - nie ma przy nim ani zdarzeń, ani dzieci");
    Fakt("divorce", 0, 1920, u);
    DodajDziecko(db_, u, NowaOsoba("M", "Piotr", "Kowal"));
    DodajDziecko(db_, u, NowaOsoba("F", "Maria", "Kowal"));
    EXPECT_EQ(OpisUsuwanegoZwiazku(db_, u), "1 zdarzenie pary (rozwód) i przypisanie 2 dzieci do tej rodziny");
    EXPECT_EQ(OpisUsuwanegoZwiazku(db_, 0), "");

    Fakt("birth", jan, 1870);
    // A birth year alone is shown with "ur."; once a death year exists, both become a range.
    EXPECT_EQ(EtykietaOsoby(db_, jan), "Jan Kowal (ur. 1870)");
    Fakt("death", jan, 1931);
    EXPECT_EQ(EtykietaOsoby(db_, jan), "Jan Kowal (1870-1931)");
    EXPECT_EQ(EtykietaOsoby(db_, anna), "Anna Nowak");
    // An id with no person still gives a readable label, while 0 gives an empty one.
    EXPECT_EQ(EtykietaOsoby(db_, 999), "osoba #999");
    EXPECT_EQ(EtykietaOsoby(db_, 0), "");
    EXPECT_EQ(EtykietaOsoby(db_, NowaOsoba("U", "", "", "Rodowa")), "Rodowa");
    EXPECT_EQ(EtykietaOsoby(db_, NowaOsoba("U", "", "")), "osoba bez imienia i nazwiska");

    const QStringList rodzaje = {"małżeństwo", "związek nieformalny", "zaręczyny", "nieznany", "nieznany"};
    // Runs one past each end of the list's known kinds; -1 is handled apart because at(-1) is out
    // of range.
    for (int i = -1; i < 5; ++i)
        EXPECT_EQ(EtykietaRodzajuZwiazkuNr(i), i < 0 ? "nieznany" : rodzaje.at(i)) << i;
    EXPECT_EQ(EtykietaStatusuZwiazkuNr(4), "unieważniony");
    EXPECT_EQ(EtykietaStatusuZwiazkuNr(5), "nieznany");
    EXPECT_EQ(EtykietaStatusuZwiazku("ended_divorce"), "zakończony rozwodem");
    EXPECT_EQ(EtykietaStatusuZwiazku("Ongoing"), "nieznany");
}

TEST_F(KroUnions, UstawRodzicow)
{
    const qint64 dziecko = NowaOsoba("M", "Piotr", "Kowal");
    // A blank relation is stored as birth, so only the father's link is foster.
    const qint64 u = UstawRodzicowWTransakcji(db_, dziecko, jan, anna, "foster", "");
    EXPECT_EQ(Tekst("SELECT union_kind || ' ' || union_status FROM union_rec"), "marriage unknown");
    EXPECT_EQ(Rola(u, jan), "husband");
    EXPECT_EQ(Rola(u, anna), "wife");
    EXPECT_EQ(Tekst("SELECT rel_father || ' ' || rel_mother || ' ' || sort_order || ' ' || is_primary "
                    "FROM child_link"),
        "foster birth 1 1");

    // The same parents again: the same union, nothing written.
    db_.Wykonaj("UPDATE union_rec SET updated_at = NULL");
    EXPECT_EQ(UstawRodzicowWTransakcji(db_, dziecko, jan, anna, "birth", "birth"), u);
    EXPECT_EQ(Licz("SELECT COUNT(*) FROM union_rec WHERE updated_at IS NULL"), 1);

    // A second child goes last into the parents' union.
    const qint64 drugie = NowaOsoba("F", "Maria", "Kowal");
    EXPECT_EQ(UstawRodzicow(db_, drugie, jan, anna, "", ""), u);
    EXPECT_EQ(Tekst("SELECT group_concat(person_id || ':' || sort_order) FROM child_link"),
        QString("%1:1,%2:2").arg(dziecko).arg(drugie));

    // One parent twice: one one-parent union of kind unknown.
    const qint64 sierota = NowaOsoba("F", "Zofia", "Nowak");
    // With one parent the kind is unknown, so Anna is a partner here and not a wife. The repeated
    // call must find this union again, leaving two in total.
    const qint64 j = UstawRodzicowWTransakcji(db_, sierota, 0, anna, "", "adopted");
    EXPECT_EQ(UstawRodzicowWTransakcji(db_, sierota, 0, anna, "", "adopted"), j);
    EXPECT_EQ(Licz("SELECT COUNT(*) FROM union_rec"), 2);
    EXPECT_EQ(Tekst("SELECT union_kind FROM union_rec WHERE id = " + QString::number(j)), "unknown");
    EXPECT_EQ(Rola(j, anna), "partner");

    const qint64 przed = Wierszy();
    Oczekuj([&] { UstawRodzicow(db_, 0, jan, anna, "", ""); }, "Nie wskazano dziecka.");
    Oczekuj([&] { UstawRodzicow(db_, dziecko, 0, 0, "", ""); }, "Wskaż przynajmniej jedno z rodziców.");
    Oczekuj([&] { UstawRodzicow(db_, anna, jan, anna, "", ""); }, "Nikt nie jest własnym rodzicem.");
    Oczekuj([&] { UstawRodzicow(db_, dziecko, jan, jan, "", ""); }, "Ojciec i matka muszą być dwiema osobami.");
    EXPECT_EQ(Wierszy(), przed);
    // The pair is found whichever way round it is given. With one person missing the answer is 0,
    // even though Anna has a one-parent union.
    EXPECT_EQ(ZwiazekPary(db_, anna, jan), u);
    EXPECT_EQ(ZwiazekPary(db_, anna, 0), 0);
}

TEST_F(KroUnions, DodajIOdlaczDziecko)
{
    const qint64 c1 = NowaOsoba("M", "Piotr", "Kowal"), c2 = NowaOsoba("F", "Maria", "Kowal");
    const qint64 u = Zapisz(Para(jan, anna), {}, {Dziecko(c1, "adopted"), Dziecko(c2)});
    db_.Wykonaj("UPDATE union_rec SET updated_at = NULL");
    const qint64 c3 = NowaOsoba("M", "Adam", "Kowal");
    DodajDzieckoWTransakcji(db_, u, c3);
    // The new child takes position 3, after the two saved ones, with birth relations by default.
    EXPECT_EQ(
        Tekst("SELECT rel_father || rel_mother || sort_order FROM child_link WHERE person_id = " + QString::number(c3)),
        "birthbirth3");
    EXPECT_EQ(Tekst("SELECT rel_father FROM child_link WHERE person_id = " + QString::number(c1)), "adopted");
    // Adding a child leaves the union's own row unstamped, and the adopted link above is not
    // rewritten.
    EXPECT_EQ(Licz("SELECT COUNT(*) FROM union_rec WHERE updated_at IS NULL"), 1);
    Oczekuj(
        [&] { DodajDziecko(db_, u, anna); }, "Ta osoba jest partnerem w tym związku - nie może być własnym dzieckiem");
    Oczekuj([&] { DodajDziecko(db_, u, c3); }, "Ta osoba jest już dzieckiem tej rodziny");

    // Detaching someone who is not a child of the union does nothing and raises no error.
    OdlaczDziecko(db_, u, NowaOsoba("U", "Obcy", "X"));
    EXPECT_EQ(Licz("SELECT COUNT(*) FROM child_link"), 3);
    OdlaczDziecko(db_, u, c1);
    EXPECT_EQ(Licz("SELECT COUNT(*) FROM child_link"), 2);
    // Only the link is removed; the person stays.
    EXPECT_EQ(Licz("SELECT COUNT(*) FROM person WHERE id = " + QString::number(c1)), 1);
}

TEST_F(KroUnions, NazwiskoIWyrazDlaDziecka)
{
    const qint64 bezNazwiska = NowaOsoba("M", "Adam", "");
    const qint64 tylkoRodowe = NowaOsoba("M", "Adam", "", "Zieliński");
    // One row per case; nazwa is printed on failure to tell which one broke.
    struct TPrzypadek {
        const char* nazwa;
        qint64 a, b;
        const char* wynik;
    };
    // The man's surname wins whatever the order of arguments. Without one, the woman's is used,
    // and a maiden name serves when there is nothing else. Two missing parents give an empty text.
    const TPrzypadek przypadki[] = {
        {"ojciec pierwszy", anna, jan, "Kowal"},
        {"kobieta z nazwiskiem, mezczyzna bez", anna, bezNazwiska, "Nowak"},
        {"mezczyzna z samym rodowym", tylkoRodowe, 0, "Zieliński"},
        {"brak obojga", 0, 0, ""},
    };
    for (const TPrzypadek& p : przypadki)
        EXPECT_EQ(NazwiskoDlaDziecka(db_, p.a, p.b), p.wynik) << p.nazwa;
    EXPECT_EQ(EtykietaDziecka("M"), "syn");
    EXPECT_EQ(EtykietaDziecka("F"), "córka");
    EXPECT_EQ(EtykietaDziecka("U"), "dziecko");
    EXPECT_EQ(EtykietaDziecka(""), "dziecko");
}
