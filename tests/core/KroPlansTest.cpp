// The store of research plans and research places on a current family.
#include "core/KroPlans.h"
#include "tests/RodzinaTestowa.h"

#include <QRegularExpression>

namespace {

// Tests share one family database, db_, and write plans and places through the store's own
// functions. Inside the tests the bare name KroPlans means this fixture, so the label functions
// are reached with a leading ::, as in ::KroPlans::EtykietaWaznosci.
class KroPlans : public TRodzinaTestu {
protected:
    // Builds a plan in memory only; nothing reaches the database until a test passes it to
    // ZapiszPlan. The target type follows from the person id: above 0 gives "person", 0 gives
    // "general".
    TPlanInfo Plan(const QString& tytul, qint64 osoba = 0, int priorytet = 0, qint64 miejsce = 0, bool zrobione = false)
    {
        TPlanInfo p;
        p.CelTyp = osoba > 0 ? "person" : "general";
        p.CelId = osoba;
        p.Tytul = tytul;
        p.Priorytet = priorytet;
        p.MiejsceId = miejsce;
        p.Zrobione = zrobione;
        return p;
    }
    // Unlike Plan, this saves at once and returns the new row's id, ready to be used as a plan's
    // place.
    qint64 Miejsce(const QString& nazwa, const QString& rodzaj = "archiwum")
    {
        TMiejsceInfo m;
        m.Nazwa = nazwa;
        m.Rodzaj = rodzaj;
        return ZapiszMiejscePoszukiwan(db_, m);
    }
    // Keeps the order of the list, so one comparison checks both which plans were chosen and how
    // they were sorted.
    static QStringList Tytuly(const TPlanyLista& l)
    {
        QStringList t;
        for (const TPlanInfo& p : l)
            t << p.Tytul;
        return t;
    }
};

// Kind codes match exactly, letter case included: "Archiwum" is not "archiwum" and falls to
// "inne", as do empty and unknown codes.
TEST_F(KroPlans, Etykiety)
{
    const struct {
        const char* kod;
        const char* etykieta;
    } rodzaje[] = {{"archiwum", "archiwum"}, {"osoba", "osoba prywatna"}, {"strona www", "strona internetowa"},
        {"Archiwum", "inne"}, {"", "inne"}, {"xyz", "inne"}};
    for (const auto& r : rodzaje)
        EXPECT_EQ(::KroPlans::EtykietaRodzajuMiejsca(r.kod), QString(r.etykieta)) << r.kod;
    EXPECT_EQ(::KroPlans::EtykietaWaznosci(1), "ważny");
    EXPECT_EQ(::KroPlans::EtykietaWaznosci(2), "pilny");
    // Values on either side of the known range, such as 3 and -1, read as ordinary instead of
    // failing.
    for (int p : {0, 3, -1})
        EXPECT_EQ(::KroPlans::EtykietaWaznosci(p), "zwykły") << p;
    // Pins the size of the code list, so adding or removing a kind has to change this number too.
    EXPECT_EQ(::KroPlans::KodyRodzajowMiejsc.size(), 8);
}

TEST_F(KroPlans, PlanZapisanyIOdczytany)
{
    const qint64 jan = Osoba("Jan", "Kowal", "M");
    const qint64 arch = Miejsce("AP Kraków");
    TPlanInfo p = Plan("  Akt urodzenia  ", jan, 2, arch);
    // A body of blanks only is stored as NULL but read back as an empty text. The loaded plan
    // cannot show that difference, so the column itself is queried below.
    p.Tresc = "   ";
    p.Termin = " 2027 ";
    const qint64 id = ZapiszPlan(db_, p);
    const TPlanInfo w = WczytajPlan(db_, id);
    EXPECT_EQ(w.Id, id);
    EXPECT_EQ(w.Tytul, "Akt urodzenia");
    EXPECT_EQ(w.Osoba, "Jan Kowal");
    EXPECT_EQ(w.Miejsce, "AP Kraków");
    EXPECT_EQ(w.Priorytet, 2);
    EXPECT_EQ(w.Tresc, "");
    EXPECT_EQ(w.Termin, "2027");
    EXPECT_FALSE(w.Utworzono.isEmpty());
    EXPECT_EQ(Licz("SELECT COUNT(*) FROM todo WHERE id = ? AND body IS NULL", {ParamLiczba(id)}), 1);

    // A plan of nobody's, and a "person" plan without a person.
    TPlanInfo bez = Plan("Ogólny");
    // Plan chose "general" because no person was given. Forcing "person" while the id stays 0
    // shows that the type is kept and the id is written as NULL, not 0. COALESCE is needed because
    // joining a NULL with || would make the whole text NULL.
    bez.CelTyp = "person";
    const qint64 idBez = ZapiszPlan(db_, bez);
    EXPECT_EQ(Tekst("SELECT target_type || '/' || COALESCE(target_id, 'NULL') FROM todo WHERE id = ?",
                  {ParamLiczba(idBez)}),
        "person/NULL");

    // An unknown id does not throw; it gives a default plan, which the caller recognizes by Id 0.
    EXPECT_EQ(WczytajPlan(db_, 9999).Id, 0);
    EXPECT_EQ(WczytajPlan(db_, 9999).CelTyp, "general");
}

TEST_F(KroPlans, OdmowyNiczegoNieZapisuja)
{
    // Blanks count as an empty title, and the same holds for a place name. The counts below prove
    // that the refusal comes without leaving a row.
    EXPECT_THROW(ZapiszPlan(db_, Plan("   ")), EKroPlans);
    TMiejsceInfo m;
    m.Nazwa = " ";
    EXPECT_THROW(ZapiszMiejscePoszukiwan(db_, m), EKroPlans);
    EXPECT_EQ(Licz("SELECT COUNT(*) FROM todo"), 0);
    EXPECT_EQ(Licz("SELECT COUNT(*) FROM repository"), 0);
}

TEST_F(KroPlans, PlanyOsobyIPorzadki)
{
    const qint64 jan = Osoba("Jan", "Kowal", "M");
    const qint64 ewa = Osoba("Ewa", "Kowal", "F");
    ZapiszPlan(db_, Plan("j-zwykly", jan));
    ZapiszPlan(db_, Plan("j-pilny", jan, 2));
    ZapiszPlan(db_, Plan("j-zrobiony", jan, 2, 0, true));
    ZapiszPlan(db_, Plan("ewa", ewa));
    ZapiszPlan(db_, Plan("ogolny"));
    // Urgent comes before ordinary among open plans. With finished ones included, "j-zrobiony"
    // still goes last although its priority 2 equals that of "j-pilny".
    EXPECT_EQ(Tytuly(PlanyOsoby(db_, jan, false)), QStringList({"j-pilny", "j-zwykly"}));
    EXPECT_EQ(Tytuly(PlanyOsoby(db_, jan, true)), QStringList({"j-pilny", "j-zwykly", "j-zrobiony"}));
    // An id of 0 or below selects the general plans, not the plans of everybody.
    for (qint64 nikt : {0, -5})
        EXPECT_EQ(Tytuly(PlanyOsoby(db_, nikt, true)), QStringList({"ogolny"})) << nikt;
}

TEST_F(KroPlans, WszystkiePlanyMiejscaONazwieJednejNieMieszajaSie)
{
    // These two names differ only in letter case, so they tie when sorted by name. Sorting by name
    // and then priority alone would let "b-pilny" in before "a-zwykly"; the place itself has to
    // break the tie.
    const qint64 a = Miejsce("Parafia");
    const qint64 b = Miejsce("PARAFIA");
    const qint64 c = Miejsce("Archiwum");
    ZapiszPlan(db_, Plan("bez miejsca pilny", 0, 2));
    ZapiszPlan(db_, Plan("a-zwykly", 0, 0, a));
    ZapiszPlan(db_, Plan("b-pilny", 0, 2, b));
    ZapiszPlan(db_, Plan("a-pilny", 0, 2, a));
    ZapiszPlan(db_, Plan("c", 0, 0, c));
    // Places by name; two of one name each in one run, never interleaved by
    // priority; plans without a place last whatever their priority.
    EXPECT_EQ(Tytuly(WszystkiePlany(db_, false)),
        QStringList({"c", "a-pilny", "a-zwykly", "b-pilny", "bez miejsca pilny"}));
}

TEST_F(KroPlans, DataZrobieniaZostajePierwsza)
{
    const qint64 id = ZapiszPlan(db_, Plan("x", 0, 0, 0, true));
    // A fixed old date makes any overwriting with the current time visible. Saving the finished
    // plan again and marking it done again must both keep it.
    db_.Wykonaj("UPDATE todo SET done_at = '2001-01-01 10:00:00'");
    TPlanInfo p = WczytajPlan(db_, id);
    p.Wynik = "znaleziony";
    ZapiszPlan(db_, p);
    UstawPlanZrobiony(db_, id, true);
    EXPECT_EQ(Tekst("SELECT done_at FROM todo"), "2001-01-01 10:00:00");
    // Reopening clears the date, so the next marking sets a new one.
    p.Zrobione = false;
    ZapiszPlan(db_, p);
    EXPECT_EQ(Licz("SELECT COUNT(*) FROM todo WHERE done_at IS NULL AND is_done = 0"), 1);
    UstawPlanZrobiony(db_, id, true);
    EXPECT_EQ(Licz("SELECT COUNT(*) FROM todo WHERE done_at IS NOT NULL AND is_done = 1"), 1);
    UsunPlan(db_, id);
    EXPECT_EQ(Licz("SELECT COUNT(*) FROM todo"), 0);
}

TEST_F(KroPlans, MiejscaSzukaneIOdczytane)
{
    TMiejsceInfo m;
    m.Nazwa = "Archiwum Państwowe";
    m.Rodzaj = "archiwum";
    m.Adres = " ul. Sienna 16 ";
    m.Notatka = "sygn. 100%_a";
    const qint64 id = ZapiszMiejscePoszukiwan(db_, m);
    Miejsce("Biblioteka", "biblioteka");
    // The place was saved without a uuid, so the store made this one.
    const QString uuid = Tekst("SELECT uuid FROM repository WHERE id = ?", {ParamLiczba(id)});
    EXPECT_TRUE(QRegularExpression("^rep-\\d{17}-\\d+$").match(uuid).hasMatch()) << uuid.toStdString();
    // The search ignores case, trims blanks and also looks in the address and the note. The
    // characters % and _ are literal: "0%_" is found in "100%_a", while "1_0" and "s%a" would
    // match "100" and "Sienna" if they worked as wildcards.
    const struct {
        const char* szukaj;
        int ile;
    } wiersze[] = {{"ARCH", 1}, {"   ", 2}, {"sienna", 1}, {"0%_", 1}, {"1_0", 0}, {"s%a", 0}, {"nic", 0}};
    for (const auto& w : wiersze)
        EXPECT_EQ(ListaMiejscPoszukiwan(db_, w.szukaj).size(), w.ile) << w.szukaj;
    const TMiejsceInfo w = WczytajMiejscePoszukiwan(db_, id);
    EXPECT_EQ(w.Adres, "ul. Sienna 16");
    EXPECT_EQ(w.RodzajOpis, "archiwum");
    // A missing place has Id 0 but still carries the default kind with its label.
    const TMiejsceInfo brak = WczytajMiejscePoszukiwan(db_, 999);
    EXPECT_EQ(brak.Id, 0);
    EXPECT_EQ(brak.Rodzaj, "archiwum");
    EXPECT_EQ(brak.RodzajOpis, "archiwum");
}

TEST_F(KroPlans, UsuniecieMiejscaZostawiaPlanyParafieIZrodla)
{
    const qint64 a = Miejsce("AP Lublin", "archiwum");
    const qint64 b = Miejsce("Inne");
    ZapiszPlan(db_, Plan("1", 0, 0, a));
    ZapiszPlan(db_, Plan("2", 0, 0, a));
    // The finished plan separates two counts: Planow covers all 3 plans linked to the place, Zadan
    // only the 2 open ones.
    ZapiszPlan(db_, Plan("3", 0, 0, a, true));
    ZapiszPlan(db_, Plan("b", 0, 0, b));
    Wstaw("INSERT INTO parish(uuid, name, repository_id) VALUES ('par-1', 'Św. Jana', ?)", {ParamLiczba(a)});
    Wstaw("INSERT INTO parish(uuid, name, repository_id) VALUES ('par-2', 'Bazylika', ?)", {ParamLiczba(a)});
    Wstaw("INSERT INTO source(uuid, title, repository_id) VALUES ('src-1', 'Księga', ?)", {ParamLiczba(a)});

    const TOdwolaniaMiejsca o = OdwolaniaMiejscaPoszukiwan(db_, a);
    EXPECT_EQ(o.Planow, 3);
    EXPECT_EQ(o.Zrodel, 1);
    EXPECT_EQ(o.Parafie, QStringList({"Bazylika", "Św. Jana"}));
    EXPECT_EQ(ListaMiejscPoszukiwan(db_, "lublin").value(0).Zadan, 2);

    // Removing a place clears the links to it and keeps the linked rows. The plan of the other
    // place must stay linked, or the count of NULL links would be 4 instead of 3.
    UsunMiejscePoszukiwan(db_, a);
    EXPECT_EQ(Licz("SELECT COUNT(*) FROM repository"), 1);
    EXPECT_EQ(Licz("SELECT COUNT(*) FROM todo WHERE repository_id IS NULL"), 3);
    EXPECT_EQ(Licz("SELECT COUNT(*) FROM parish WHERE repository_id IS NULL"), 2);
    EXPECT_EQ(Licz("SELECT COUNT(*) FROM source WHERE repository_id IS NULL"), 1);
    EXPECT_EQ(ListaMiejscPoszukiwan(db_, "").value(0).Zadan, 1);
}

TEST_F(KroPlans, NieudaneUsuniecieMiejscaNiczegoNieZmienia)
{
    const qint64 a = Miejsce("AP Lublin");
    ZapiszPlan(db_, Plan("1", 0, 0, a));
    Wstaw("INSERT INTO source(uuid, title, repository_id) VALUES ('src-1', 'Księga', ?)", {ParamLiczba(a)});
    // The last statement fails: the links cleared before it come back.
    Skrypt("CREATE TRIGGER test_stop BEFORE DELETE ON repository BEGIN SELECT RAISE(ABORT, 'stop'); END");
    EXPECT_THROW(UsunMiejscePoszukiwan(db_, a), EKro);
    // Comparing with the old id, not just with non-NULL, shows that the links are back on the same
    // place.
    EXPECT_EQ(Licz("SELECT COUNT(*) FROM todo WHERE repository_id = ?", {ParamLiczba(a)}), 1);
    EXPECT_EQ(Licz("SELECT COUNT(*) FROM source WHERE repository_id = ?", {ParamLiczba(a)}), 1);
    EXPECT_EQ(Licz("SELECT COUNT(*) FROM repository"), 1);
}

TEST_F(KroPlans, PlanyOsobyZnikajaZOsoba)
{
    const qint64 jan = Osoba("Jan", "Kowal", "M");
    ZapiszPlan(db_, Plan("p", jan));
    ZapiszPlan(db_, Plan("ogolny"));
    // The person is deleted with plain SQL and no call to the plan store, so the database itself
    // has to remove the person's plans. The list includes finished plans, so none can be left
    // unnoticed.
    db_.WykonajZ("DELETE FROM person WHERE id = ?", {ParamLiczba(jan)});
    EXPECT_EQ(Tytuly(WszystkiePlany(db_, true)), QStringList({"ogolny"}));
}

} // namespace
