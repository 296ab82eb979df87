// Missing-information lists on a current family: who each category lists,
// the names and details of its rows, the ordering and the limit.
#include "analysis/KroBraki.h"

#include "tests/RodzinaTestowa.h"

namespace {

// Checks which people and unions ListaBrakow returns for each category, and how it words and
// orders them. A test builds a small family, changing unions and events by direct SQL where a
// special state is needed, then reads the rows through Lista or looks for one through Jest. Lista
// also compares each unlimited result with LiczbaBrakow, so the list and the count cannot drift
// apart unnoticed.
class KroBraki : public TRodzinaTestu {
protected:
    TBrakiLista Lista(TKategoriaBraku k, int limit = 0)
    {
        TBrakiLista l;
        ListaBrakow(l, db_, k, limit);
        // A limit may cut the list below the full count, so the two are compared only when there
        // is none.
        if (limit <= 0) {
            EXPECT_EQ(LiczbaBrakow(db_, k), l.size());
        }
        return l;
    }
    // Both ids must match. A row about a person alone has union id 0, which the default covers; a
    // row tied to a union is found only when its id is passed too. Each call reads the list
    // afresh, so it sees changes made since the last one.
    bool Jest(TKategoriaBraku k, qint64 osoba, qint64 zwiazek = 0)
    {
        for (const TPozycjaBraku& r : Lista(k))
            if (r.OsobaId == osoba && r.ZwiazekId == zwiazek)
                return true;
        return false;
    }
    // Partners are inserted in the order given and their roles are stored as written, so a test
    // can put the wife first or give a role that does not fit the union.
    qint64 Zwiazek(const QString& rodzaj, const QVector<QPair<qint64, QString>>& partnerzy)
    {
        const qint64 u = Wstaw("INSERT INTO union_rec(uuid, union_kind) VALUES (?, ?)",
            {ParamTekst(NowyId()), ParamTekstLubNull(rodzaj)});
        for (const auto& [o, rola] : partnerzy)
            Wstaw("INSERT INTO union_partner(union_id, person_id, role) VALUES (?, ?, ?)",
                {ParamLiczba(u), ParamLiczba(o), ParamTekst(rola)});
        return u;
    }
    void Ustaw(qint64 zdarzenie, const QString& przypisania)
    {
        // The assignments are spliced in as SQL text, so the caller writes the quotes, as in "note
        // = 'tak'"; only the id is bound as a parameter.
        db_.WykonajZ("UPDATE event SET " + przypisania + " WHERE id = ?", {ParamLiczba(zdarzenie)});
    }
};

TEST_F(KroBraki, KazdaKategoriaDziala)
{
    const qint64 a = Osoba("Jan", "Kowal", "M");
    Zdarzenie(a, "birth", 1850);
    // Walking the numbers relies on the categories running from 0 without gaps up to
    // LiczbaKategoriiBraku - 1.
    for (int i = 0; i < LiczbaKategoriiBraku; ++i) {
        const auto k = static_cast<TKategoriaBraku>(i);
        EXPECT_FALSE(NazwaKategoriiBraku(k).isEmpty());
        EXPECT_FALSE(OpisKategoriiBraku(k).isEmpty());
        TBrakiLista l;
        ASSERT_NO_THROW(ListaBrakow(l, db_, k, 0)) << i;
        EXPECT_EQ(LiczbaBrakow(db_, k), l.size()) << i;
        // These numbers pin the order of the enum: inconsistencies start at 13, and 8, 9 and 13
        // concern unions, so 13 is in both groups. A category inserted in the middle shifts them
        // and must be matched here.
        EXPECT_EQ(BrakJestNiespojnoscia(k), i >= 13);
        EXPECT_EQ(BrakDotyczyZwiazku(k), i == 8 || i == 9 || i == 13);
    }
}

TEST_F(KroBraki, OsobyNazwyILata)
{
    // Inserted directly, so this person has no name row at all, while Ewa has a name with an empty
    // surname; both count as lacking one.
    const qint64 bez = Wstaw("INSERT INTO person(uuid, sex) VALUES (?, 'F')", {ParamTekst(NowyId())});
    const qint64 ewa = Osoba("Ewa", "", "F");
    const qint64 jan = Osoba("Jan", "Kowal", "M");
    const qint64 nul = Osoba("Kim", "Nowak", "M");
    db_.Wykonaj("UPDATE person SET sex = NULL WHERE id = " + QString::number(nul));
    Zdarzenie(ewa, "birth", 1850);
    Zdarzenie(ewa, "death", 1910);
    Zdarzenie(jan, "death", 1900);

    TBrakiLista l = Lista(TKategoriaBraku::Nazwisko);
    ASSERT_EQ(l.size(), 2);
    EXPECT_EQ(l[0].OsobaId, bez); // the empty name sorts first
    EXPECT_EQ(l[0].Kogo, "NN");
    EXPECT_EQ(l[1].Kogo, "Ewa");
    EXPECT_EQ(l[1].Szczegol, "ur. 1850 zm. 1910");
    EXPECT_TRUE(Jest(TKategoriaBraku::NazwiskoRodowe, bez));
    EXPECT_TRUE(Jest(TKategoriaBraku::NazwiskoRodowe, ewa));
    EXPECT_FALSE(Jest(TKategoriaBraku::NazwiskoRodowe, jan));
    // A NULL sex is undetermined as well.
    EXPECT_TRUE(Jest(TKategoriaBraku::Plec, nul));
    EXPECT_FALSE(Jest(TKategoriaBraku::Plec, jan));
    l = Lista(TKategoriaBraku::DataUrodzenia);
    for (const auto& r : l) {
        if (r.OsobaId == jan) {
            EXPECT_EQ(r.Szczegol, "zm. 1900");
        }
    }
}

TEST_F(KroBraki, ZdarzeniaDatyMiejscaIStatus)
{
    const qint64 a = Osoba("Adam", "Nowak", "M");
    const qint64 b = Osoba("Bogna", "Nowak", "F");
    const qint64 c = Osoba("Cezary", "Nowak", "M");
    // Year 0 gives an event without a year, as the empty death at the end of this test also needs,
    // so the text is the only date here.
    Ustaw(Zdarzenie(a, "birth", 0), "date_text = 'około 1800'");
    Ustaw(Zdarzenie(b, "birth", 1890), "place_text = '  '");
    // Adam and Cezary are both marked living, but only Adam gets a burial, which makes the
    // contradiction his alone.
    db_.Wykonaj(QString("UPDATE person SET life_status = 'living' WHERE id IN (%1, %2)").arg(a).arg(c));
    db_.Wykonaj(QString("UPDATE person SET life_status = 'unknown' WHERE id = %1").arg(b));
    Zdarzenie(a, "burial", 1860);
    EXPECT_FALSE(Jest(TKategoriaBraku::DataUrodzenia, a)); // a date text is a date
    EXPECT_TRUE(Jest(TKategoriaBraku::MiejsceUrodzenia, b)); // a blank place text is none
    EXPECT_TRUE(Jest(TKategoriaBraku::StatusZycia, a)); // living with a burial
    EXPECT_TRUE(Jest(TKategoriaBraku::StatusZycia, b)); // unknown, whatever the dates
    EXPECT_FALSE(Jest(TKategoriaBraku::StatusZycia, c));
    EXPECT_TRUE(Jest(TKategoriaBraku::DataZgonu, a)); // dead through the burial
    EXPECT_FALSE(Jest(TKategoriaBraku::DataZgonu, c));

    // Of the four periods two have no date_y2, the education and the employment. They are summed
    // in one row for the person, hence one row with a count of 2.
    Zdarzenie(c, "education", 1948);
    Zdarzenie(c, "employment", 1950);
    Ustaw(Zdarzenie(c, "military", 1939), "date_y2 = 1945");
    Ustaw(Zdarzenie(c, "residence", 1950), "date_y2 = 1960");
    TBrakiLista l = Lista(TKategoriaBraku::KoniecOkresu);
    ASSERT_EQ(l.size(), 1);
    EXPECT_EQ(l[0].Szczegol, "wpisów bez zakończenia: 2");
    l = Lista(TKategoriaBraku::MiejsceZamieszkania);
    ASSERT_EQ(l.size(), 1);
    EXPECT_EQ(l[0].Szczegol, "zamieszkań bez miejsca: 1");

    // A death with only a note is not empty.
    Ustaw(Zdarzenie(b, "death", 0), "note = 'tak'");
    EXPECT_FALSE(Jest(TKategoriaBraku::PustyZgon, b));
    // Added last, because the earlier checks need Cezary living with no sign of death.
    Zdarzenie(c, "death", 0);
    EXPECT_TRUE(Jest(TKategoriaBraku::PustyZgon, c));
}

TEST_F(KroBraki, ZwiazkiIPartnerzy)
{
    const qint64 m = Osoba("Jan", "Kowal", "M");
    const qint64 k = Osoba("Anna", "Kowal", "F");
    const qint64 bezNazwy = Wstaw("INSERT INTO person(uuid, sex) VALUES (?, 'M')", {ParamTekst(NowyId())});
    // The wife goes in first on purpose: the husband must lead the row by his role, not by the
    // order of insertion.
    const qint64 u1 = Zwiazek("marriage", {{k, "wife"}, {m, "husband"}});
    const qint64 u2 = Zwiazek("marriage", {{k, "wife"}, {bezNazwy, "husband"}});
    const qint64 u3 = Zwiazek("engagement", {{m, "husband"}, {k, "wife"}});
    // A union with no partners has no roles to conflict, so it must stay off the RolePartnerow
    // list.
    const qint64 pusty = Zwiazek(QString(), {});

    TBrakiLista l = Lista(TKategoriaBraku::NazwiskoPoSlubie);
    // Anna is a wife in three unions, but the engagement does not count, which leaves one row for
    // each marriage.
    ASSERT_EQ(l.size(), 2);
    QStringList sz;
    for (const auto& r : l) {
        EXPECT_EQ(r.OsobaId, k);
        sz << r.Szczegol;
    }
    // Both rows belong to the same person, so their mutual order is left open and the details are
    // sorted before comparing.
    sz.sort();
    EXPECT_EQ(sz, QStringList({"małżeństwo bez drugiej strony", "z: Jan Kowal"}));

    l = Lista(TKategoriaBraku::DataSlubu);
    ASSERT_EQ(l.size(), 2);
    for (const auto& r : l)
        if (r.ZwiazekId == u1) {
            EXPECT_EQ(r.OsobaId, m); // the husband first
            EXPECT_EQ(r.Kogo, "Jan Kowal i Anna Kowal");
            EXPECT_EQ(r.Szczegol, "związek nr " + QString::number(u1));
        } else {
            EXPECT_EQ(r.ZwiazekId, u2);
            // The husband is still the person of the row, although without a name he adds nothing
            // to the caption.
            EXPECT_EQ(r.OsobaId, bezNazwy);
            EXPECT_EQ(r.Kogo, "Anna Kowal"); // only partners with a name row
        }

    l = Lista(TKategoriaBraku::RolePartnerow);
    ASSERT_EQ(l.size(), 1);
    EXPECT_EQ(l[0].ZwiazekId, u3);
    EXPECT_EQ(l[0].Szczegol, "związek poza małżeństwem, a role męża i żony");
    EXPECT_FALSE(Jest(TKategoriaBraku::RolePartnerow, 0, pusty));
}

TEST_F(KroBraki, DataNiepelnaILimit)
{
    const qint64 a = Osoba("Adam", "Nowak", "M");
    const qint64 b = Osoba("Bogna", "Nowak", "F");
    const qint64 u = Zwiazek("marriage", {{a, "husband"}, {b, "wife"}});
    // The year is there, but the 'unknown' qualifier alone makes the date one to be settled.
    Ustaw(Zdarzenie(a, "birth", 1800), "date_qual = 'unknown'");
    // The wedding has the same qualifier but is marked as derived, which keeps it off the list
    // until is_derived is cleared below. It hangs on the union, so its row then carries the first
    // partner and the union id.
    const qint64 slub = Wstaw("INSERT INTO event(uuid, event_type, scope, union_id, date_y, date_qual, is_derived) "
                              "VALUES (?, 'marriage', 'union', ?, 1820, 'unknown', 1)",
        {ParamTekst(NowyId()), ParamLiczba(u)});
    TBrakiLista l = Lista(TKategoriaBraku::DataNiepelna);
    ASSERT_EQ(l.size(), 1);
    EXPECT_EQ(l[0].OsobaId, a);
    EXPECT_EQ(l[0].Szczegol, "zdarzeń do rozstrzygnięcia: 1");
    Ustaw(slub, "is_derived = 0");
    EXPECT_TRUE(Jest(TKategoriaBraku::DataNiepelna, a, u));

    for (int i = 0; i < 8; ++i)
        Wstaw("INSERT INTO person(uuid, sex) VALUES (?, 'U')", {ParamTekst(NowyId())});
    // The list still holds a row of the previous category; exactly 5 rows show that a call
    // replaces the old contents. Adam and Bogna have a known sex, so without a limit the eight new
    // people are the whole result.
    ListaBrakow(l, db_, TKategoriaBraku::Plec, 5);
    EXPECT_EQ(l.size(), 5);
    ListaBrakow(l, db_, TKategoriaBraku::Plec, 0);
    EXPECT_EQ(l.size(), 8);
}

} // namespace
