/*
 * Checks the assessment attached to a fact: a status code, a preferred flag and a justification.
 * Plain tests cover the code lists, their labels and indexes, the SQL list built from them and the
 * parsing of GEDCOM text. The fixture tests write assessments to event and person_attr rows with
 * ZapiszOceneFaktu and read them back with CzytajOceneFaktu or straight from the columns. Triggers
 * log the updates, so a test can also show that a write left a row alone.
 */
#include "sources/KroFakt.h"

#include "tests/RodzinaTestowa.h"

#include <gtest/gtest.h>

namespace {

// Holds the label function itself, so one table can drive all four functions through the same
// loop.
struct TEtykieta {
    QString (*funkcja)(const QString&);
    const char* kod;
    const char* etykieta;
};

// A family with two persons and a union; counts the UPDATEs each table takes.
class KroFaktBaza : public ::testing::Test {
protected:
    void SetUp() override
    {
        r.db_.Wykonaj(QStringLiteral("CREATE TABLE zmiany (tabela TEXT, id INTEGER)"));
        // The trigger fires for a row an UPDATE touches even when its values stay the same, so the
        // log tells a skipped write from a rewrite with equal data. Inserts are not logged, which
        // keeps the setup of a test out of the counts.
        r.db_.Wykonaj(QStringLiteral("CREATE TRIGGER t_ev AFTER UPDATE ON event BEGIN INSERT INTO zmiany VALUES "
                                     "('event', NEW.id); END"));
        r.db_.Wykonaj(QStringLiteral("CREATE TRIGGER t_at AFTER UPDATE ON person_attr BEGIN INSERT INTO zmiany "
                                     "VALUES ('person_attr', NEW.id); END"));
        osoba1 = r.Wstaw(QStringLiteral("INSERT INTO person(uuid, sex) VALUES ('a', 'M')"));
        osoba2 = r.Wstaw(QStringLiteral("INSERT INTO person(uuid, sex) VALUES ('b', 'F')"));
        zwiazek = r.Wstaw(QStringLiteral("INSERT INTO union_rec(uuid, union_kind) VALUES ('u', 'marriage')"));
    }

    // The preferred flag goes in with the INSERT, past the rules of ZapiszOceneFaktu, so a test
    // can start from a preferred row with no change logged.
    qint64 Zdarzenie(qint64 osoba, qint64 zwiazekId, const QString& typ, int pref = 0)
    {
        return r.Wstaw(QStringLiteral("INSERT INTO event(event_type, person_id, union_id, is_preferred) "
                                      "VALUES (?, ?, ?, ?)"),
            {ParamTekst(typ), ParamIdLubNull(osoba), ParamIdLubNull(zwiazekId), ParamLiczba(pref)});
    }
    qint64 Pref(qint64 id)
    {
        return r.Licz(QStringLiteral("SELECT is_preferred FROM event WHERE id = ?"), {ParamLiczba(id)});
    }
    qint64 Zmian(const QString& tabela, qint64 id)
    {
        return r.Licz(QStringLiteral("SELECT COUNT(*) FROM zmiany WHERE tabela = ? AND id = ?"),
            {ParamTekst(tabela), ParamLiczba(id)});
    }
    // Wczytana must be true here, because ZapiszOceneFaktu ignores an assessment without it.
    static TOcenaFaktu Ocena(const QString& status, bool pref = false, const QString& uzas = QString())
    {
        TOcenaFaktu o;
        o.Status = status;
        o.Preferowany = pref;
        o.Uzasadnienie = uzas;
        o.Wczytana = true;
        return o;
    }

    TRodzinaTestowa r;
    qint64 osoba1 = 0, osoba2 = 0, zwiazek = 0;
};

} // namespace

TEST(KroFakt, ListyKodow)
{
    // Order is part of the contract, since IndeksKodu and KodWgIndeksu work by position. The empty
    // code comes first among the statuses and last in the three class lists, so "not assessed" is
    // index 0 in one and 3 in the others.
    EXPECT_EQ(StatusyFaktu, QStringList({"", "confirmed", "probable", "to_check", "rejected"}));
    EXPECT_EQ(KlasyZrodla, QStringList({"original", "derivative", "authored", ""}));
    EXPECT_EQ(KlasyInformacji, QStringList({"primary", "secondary", "indeterminate", ""}));
    EXPECT_EQ(KlasyDowodu, QStringList({"direct", "indirect", "negative", ""}));
}

TEST(KroFakt, Etykiety)
{
    // Labels need an exact match: a different case, or a code from another list such as direct
    // among the information classes, gives the "not assessed" label instead of an error.
    const TEtykieta przypadki[] = {
        {EtykietaStatusuFaktu, "confirmed", "potwierdzony"},
        {EtykietaStatusuFaktu, "probable", "prawdopodobny"},
        {EtykietaStatusuFaktu, "to_check", "do sprawdzenia"},
        {EtykietaStatusuFaktu, "rejected", "odrzucony"},
        {EtykietaStatusuFaktu, "", "nieoceniony"},
        {EtykietaStatusuFaktu, "Confirmed", "nieoceniony"},
        {EtykietaKlasyZrodla, "original", "oryginalne"},
        {EtykietaKlasyZrodla, "derivative", "pochodne"},
        {EtykietaKlasyZrodla, "authored", "autorskie"},
        {EtykietaKlasyZrodla, "", "nie oceniono"},
        {EtykietaKlasyZrodla, "ORIGINAL", "nie oceniono"},
        {EtykietaKlasyInformacji, "primary", "pierwotna"},
        {EtykietaKlasyInformacji, "secondary", "wtórna"},
        {EtykietaKlasyInformacji, "indeterminate", "nieustalona"},
        {EtykietaKlasyInformacji, "direct", "nie oceniono"},
        {EtykietaKlasyDowodu, "direct", "bezpośredni"},
        {EtykietaKlasyDowodu, "indirect", "pośredni"},
        {EtykietaKlasyDowodu, "negative", "negatywny"},
        {EtykietaKlasyDowodu, "", "nie oceniono"},
    };
    for (const TEtykieta& p : przypadki)
        EXPECT_EQ(p.funkcja(QString::fromUtf8(p.kod)), QString::fromUtf8(p.etykieta)) << p.kod;
}

TEST(KroFakt, IndeksyIKody)
{
    EXPECT_EQ(IndeksStatusuFaktu(QStringLiteral("to_check")), 3);
    EXPECT_EQ(IndeksStatusuFaktu(QStringLiteral("Confirmed")), 0);
    // An unknown code maps to the position of the empty code, 0 for statuses and 3 for source
    // classes, so it reads as not assessed. A list without an empty code falls back to 0.
    EXPECT_EQ(IndeksKodu(StatusyFaktu, QStringLiteral("rejected")), 4);
    EXPECT_EQ(IndeksKodu(StatusyFaktu, QStringLiteral("xyz")), 0);
    EXPECT_EQ(IndeksKodu(KlasyZrodla, QStringLiteral("xyz")), 3);
    EXPECT_EQ(IndeksKodu(KlasyDowodu, QStringLiteral("negative")), 2);
    EXPECT_EQ(IndeksKodu(QStringList({"a", "b"}), QStringLiteral("c")), 0);
    // Both ends are guarded: -1 and 5, one past the last status, give an empty code.
    EXPECT_EQ(KodWgIndeksu(StatusyFaktu, -1), QString());
    EXPECT_EQ(KodWgIndeksu(StatusyFaktu, 5), QString());
    EXPECT_EQ(KodWgIndeksu(StatusyFaktu, 2), QStringLiteral("probable"));
    EXPECT_EQ(KodWgIndeksu(KlasyInformacji, 3), QString());
}

TEST(KroFakt, NormalizujKod)
{
    // Surrounding spaces and tabs go and case is folded, but then the whole code must match; the
    // prefix origin gives an empty result.
    EXPECT_EQ(NormalizujKod(KlasyZrodla, QStringLiteral("  ORIGINAL\t")), QStringLiteral("original"));
    EXPECT_EQ(NormalizujKod(KlasyZrodla, QStringLiteral("origin")), QString());
    EXPECT_EQ(NormalizujKod(KlasyZrodla, QStringLiteral("   ")), QString());
    EXPECT_EQ(NormalizujKod(StatusyFaktu, QStringLiteral("To_Check")), QStringLiteral("to_check"));
    // Only ASCII letters change case.
    EXPECT_EQ(NormalizujKod(QStringList({"źródło"}), QStringLiteral("ŹRÓDŁO")), QString());
}

TEST(KroFakt, ListaKodowSql)
{
    // The list keeps its order and includes the empty code as ''. An apostrophe inside a code is
    // doubled, so o'k cannot end its SQL literal early.
    EXPECT_EQ(ListaKodowSql(StatusyFaktu), QStringLiteral("'', 'confirmed', 'probable', 'to_check', 'rejected'"));
    EXPECT_EQ(ListaKodowSql(KlasyDowodu), QStringLiteral("'direct', 'indirect', 'negative', ''"));
    EXPECT_EQ(ListaKodowSql(QStringList({"o'k"})), QStringLiteral("'o''k'"));
}

TEST(KroFakt, OcenaFaktuZGedcom)
{
    // Wczytana turns true when any of the three texts is non-blank, even if it carries no known
    // value: YES counts as present but does not set the flag. Just the letter Y does that, in
    // either case and with spaces around it. An unknown status becomes empty while the rest of the
    // record is kept.
    struct {
        const char *status, *pref, *uzas;
        bool wczytana;
        const char* wynikStatus;
        bool wynikPref;
        const char* wynikUzas;
    } przypadki[] = {
        {"", "", "", false, "", false, ""},
        {" ", "\t", "  ", false, "", false, ""},
        {"Confirmed", "", "", true, "confirmed", false, ""},
        {"nonsense", "Y", "", true, "", true, ""},
        {"", "y", "", true, "", true, ""},
        {"", " y ", "", true, "", true, ""},
        {"", "YES", "", true, "", false, ""},
        {"", "1", "", true, "", false, ""},
        {"rejected", "", "  bo tak  ", true, "rejected", false, "bo tak"},
    };
    for (const auto& p : przypadki) {
        const TOcenaFaktu o
            = OcenaFaktuZGedcom(QString::fromUtf8(p.status), QString::fromUtf8(p.pref), QString::fromUtf8(p.uzas));
        EXPECT_EQ(o.Wczytana, p.wczytana) << p.status << "|" << p.pref;
        EXPECT_EQ(o.Status, QString::fromUtf8(p.wynikStatus)) << p.status;
        EXPECT_EQ(o.Preferowany, p.wynikPref) << p.pref;
        EXPECT_EQ(o.Uzasadnienie, QString::fromUtf8(p.wynikUzas));
    }
}

TEST_F(KroFaktBaza, ZlaTabela)
{
    // The table name is checked on reading and on writing alike. FAIL ends the test if the read
    // returns without throwing.
    try {
        CzytajOceneFaktu(r.db_, QStringLiteral("union_rec"), 1);
        FAIL();
    } catch (const EKroFakt& e) {
        EXPECT_EQ(e.Komunikat(), QStringLiteral("Tabela union_rec nie ma oceny faktu"));
    }
    EXPECT_THROW(ZapiszOceneFaktu(r.db_, QStringLiteral("source"), 1, Ocena(QStringLiteral("confirmed"))), EKroFakt);
}

TEST_F(KroFaktBaza, StatusWielkaLiteraZapisanyJakoPusty)
{
    const qint64 e = Zdarzenie(osoba1, 0, QStringLiteral("birth"));
    r.db_.WykonajZ(QStringLiteral("UPDATE event SET fact_status = 'probable' WHERE id = ?"), {ParamLiczba(e)});
    // Writing does not normalise: a status outside the list, here one with a capital letter,
    // replaces probable with an empty string. Text from outside has to pass through
    // OcenaFaktuZGedcom first, which turns the same word into confirmed.
    ZapiszOceneFaktu(r.db_, QStringLiteral("event"), e, Ocena(QStringLiteral("Confirmed")));
    EXPECT_EQ(r.Tekst(QStringLiteral("SELECT fact_status FROM event WHERE id = ?"), {ParamLiczba(e)}), QString());
    // The comparison above cannot tell NULL from an empty string, because QString() equals both,
    // so the column is asked directly.
    EXPECT_EQ(r.Licz(QStringLiteral("SELECT fact_status IS NULL FROM event WHERE id = ?"), {ParamLiczba(e)}), 0);
    ZapiszOceneFaktu(
        r.db_, QStringLiteral("event"), e, OcenaFaktuZGedcom(QStringLiteral("Confirmed"), QString(), QString()));
    EXPECT_EQ(CzytajOceneFaktu(r.db_, QStringLiteral("event"), e).Status, QStringLiteral("confirmed"));
}

TEST_F(KroFaktBaza, OdrzuconyNigdyPreferowany)
{
    const qint64 e1 = Zdarzenie(osoba1, 0, QStringLiteral("birth"), 1);
    const qint64 e2 = Zdarzenie(osoba1, 0, QStringLiteral("birth"));
    // The rejected status wins over the flag passed with it. The flag must be dropped before other
    // rows are cleared, or e1 would lose its preference to a fact that cannot hold it.
    ZapiszOceneFaktu(r.db_, QStringLiteral("event"), e2, Ocena(QStringLiteral("rejected"), true));
    EXPECT_EQ(Pref(e2), 0);
    EXPECT_EQ(Pref(e1), 1);
    EXPECT_EQ(CzytajOceneFaktu(r.db_, QStringLiteral("event"), e2).Status, QStringLiteral("rejected"));
}

TEST_F(KroFaktBaza, JedenPreferowanyNaWlascicielaIRodzaj)
{
    const qint64 e1 = Zdarzenie(osoba1, 0, QStringLiteral("birth"), 1);
    const qint64 e2 = Zdarzenie(osoba1, 0, QStringLiteral("birth"));
    const qint64 inny = Zdarzenie(osoba2, 0, QStringLiteral("birth"), 1);
    const qint64 innyRodzaj = Zdarzenie(osoba1, 0, QStringLiteral("death"), 1);
    // Same type as e2 but owned by the union, so it must survive when the person's other birth is
    // cleared.
    const qint64 pary = Zdarzenie(0, zwiazek, QStringLiteral("birth"), 1);
    ZapiszOceneFaktu(r.db_, QStringLiteral("event"), e2, Ocena(QStringLiteral("confirmed"), true));
    EXPECT_EQ(Pref(e2), 1);
    EXPECT_EQ(Pref(e1), 0);
    EXPECT_EQ(Pref(inny), 1);
    EXPECT_EQ(Pref(innyRodzaj), 1);
    EXPECT_EQ(Pref(pary), 1);
}

TEST_F(KroFaktBaza, DwaZdarzeniaZwiazkuToTenSamWlasciciel)
{
    // Neither event has a person, so the match has to go by the union. The new assessment has an
    // empty status, which does not stop it from being preferred.
    const qint64 e1 = Zdarzenie(0, zwiazek, QStringLiteral("marriage"), 1);
    const qint64 e2 = Zdarzenie(0, zwiazek, QStringLiteral("marriage"));
    ZapiszOceneFaktu(r.db_, QStringLiteral("event"), e2, Ocena(QString(), true));
    EXPECT_EQ(Pref(e1), 0);
    EXPECT_EQ(Pref(e2), 1);
}

TEST_F(KroFaktBaza, TaSamaOcenaDwaRazyZmieniaWierszRaz)
{
    const qint64 e = Zdarzenie(osoba1, 0, QStringLiteral("birth"));
    const TOcenaFaktu o = Ocena(QStringLiteral("probable"), true, QStringLiteral("z aktu"));
    ZapiszOceneFaktu(r.db_, QStringLiteral("event"), e, o);
    ZapiszOceneFaktu(r.db_, QStringLiteral("event"), e, o);
    EXPECT_EQ(Zmian(QStringLiteral("event"), e), 1);
    const qint64 a = r.Wstaw(
        QStringLiteral("INSERT INTO person_attr(person_id, attr_key) VALUES (?, 'religion')"), {ParamLiczba(osoba1)});
    // The flag in this assessment is true, yet an attribute reads back false. If the flag took
    // part in the comparison with the stored row, the second write would look like a change and
    // the count would be 2.
    ZapiszOceneFaktu(r.db_, QStringLiteral("person_attr"), a, o);
    ZapiszOceneFaktu(r.db_, QStringLiteral("person_attr"), a, o);
    EXPECT_EQ(Zmian(QStringLiteral("person_attr"), a), 1);
}

TEST_F(KroFaktBaza, UzasadnienieZOdstepowToNull)
{
    const qint64 e = Zdarzenie(osoba1, 0, QStringLiteral("birth"));
    ZapiszOceneFaktu(
        r.db_, QStringLiteral("event"), e, Ocena(QStringLiteral("confirmed"), false, QStringLiteral(" \t ")));
    // A justification of blanks is stored as NULL, unlike an empty status, which is stored as an
    // empty string.
    EXPECT_EQ(r.Licz(QStringLiteral("SELECT proof_note IS NULL FROM event WHERE id = ?"), {ParamLiczba(e)}), 1);
    const TOcenaFaktu o = CzytajOceneFaktu(r.db_, QStringLiteral("event"), e);
    EXPECT_TRUE(o.Wczytana);
    EXPECT_EQ(o.Uzasadnienie, QString());
    ZapiszOceneFaktu(
        r.db_, QStringLiteral("event"), e, Ocena(QStringLiteral("confirmed"), false, QStringLiteral("  dwa akty ")));
    EXPECT_EQ(CzytajOceneFaktu(r.db_, QStringLiteral("event"), e).Uzasadnienie, QStringLiteral("dwa akty"));
}

TEST_F(KroFaktBaza, AtrybutBezPreferowanego)
{
    const qint64 a = r.Wstaw(
        QStringLiteral("INSERT INTO person_attr(person_id, attr_key) VALUES (?, 'religion')"), {ParamLiczba(osoba1)});
    // Attributes have no preferred flag: asking for one is ignored without an error, and the
    // status and justification are still saved.
    ZapiszOceneFaktu(
        r.db_, QStringLiteral("person_attr"), a, Ocena(QStringLiteral("to_check"), true, QStringLiteral("x")));
    const TOcenaFaktu o = CzytajOceneFaktu(r.db_, QStringLiteral("person_attr"), a);
    EXPECT_TRUE(o.Wczytana);
    EXPECT_FALSE(o.Preferowany);
    EXPECT_EQ(o.Status, QStringLiteral("to_check"));
    EXPECT_EQ(o.Uzasadnienie, QStringLiteral("x"));
}

TEST_F(KroFaktBaza, BrakWierszaLubOcenyNicNieZmienia)
{
    const qint64 e = Zdarzenie(osoba1, 0, QStringLiteral("birth"));
    EXPECT_FALSE(CzytajOceneFaktu(r.db_, QStringLiteral("event"), e + 100).Wczytana);
    EXPECT_FALSE(CzytajOceneFaktu(r.db_, QStringLiteral("event"), 0).Wczytana);
    ZapiszOceneFaktu(r.db_, QStringLiteral("event"), e + 100, Ocena(QStringLiteral("confirmed")));
    // Status and flag are both valid here, so Wczytana alone keeps this write out. A missing row
    // and id 0 are also passed over without an exception, and the empty log at the end covers all
    // three calls.
    TOcenaFaktu bez = Ocena(QStringLiteral("confirmed"), true);
    bez.Wczytana = false;
    ZapiszOceneFaktu(r.db_, QStringLiteral("event"), e, bez);
    ZapiszOceneFaktu(r.db_, QStringLiteral("event"), 0, Ocena(QStringLiteral("confirmed")));
    EXPECT_EQ(r.Licz(QStringLiteral("SELECT COUNT(*) FROM zmiany")), 0);
    EXPECT_EQ(OcenaFaktuZGedcom(QString(), QString(), QString()).Wczytana, false);
}
