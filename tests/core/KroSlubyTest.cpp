// Marriage kinds and the derived general marriage of a union.
#include "core/KroSluby.h"
#include "tests/RodzinaTestowa.h"

namespace {

// Two sets are checked: CzySlubSzczegolowy takes the seven detailed codes, CzySlub takes those and
// the general 'marriage'. The general code must stay outside the first set, because a derived
// general marriage is built from the detailed ones. Matching is case-sensitive, so 'Marriage_civ'
// is refused.
TEST(KroSlubyKody, ZnaSiedemRodzajow)
{
    EXPECT_TRUE(CzySlubSzczegolowy("marriage_civ"));
    EXPECT_TRUE(CzySlubSzczegolowy("marriage_symbolic"));
    EXPECT_FALSE(CzySlubSzczegolowy("marriage"));
    EXPECT_FALSE(CzySlubSzczegolowy("Marriage_civ"));
    EXPECT_TRUE(CzySlub("marriage"));
    EXPECT_TRUE(CzySlub("marriage_rel"));
    EXPECT_FALSE(CzySlub("engagement"));
    // The codes come back quoted and comma-separated, in the form an SQL IN list needs. The
    // comparison covers the order too, so a new or moved kind has to be entered here as well.
    EXPECT_EQ(ListaKodowSlubowSzczegolowych(),
        "'marriage_civ', 'marriage_rel', 'marriage_concordat', 'marriage_ecumenical', 'marriage_unilateral', "
        "'marriage_humanist', 'marriage_symbolic'");
    EXPECT_EQ(ListaKodowSlubow(), "'marriage', " + ListaKodowSlubowSzczegolowych());
}

TEST(KroSlubyKody, RozpoznajeRodzajWOpisie)
{
    // A description counts as a kind when the whole text names it, in Polish or English. Letter
    // case, Polish diacritics, outer spaces and closing dots make no difference: "  slub
    // koscielny..." and "KOŚCIELNY" both give 'marriage_rel'. "ślub w kościele" says more than the
    // kind, so it gives an empty result, as do a bare "ślub", dots alone and an empty text.
    const QList<QPair<QString, QString>> przypadki = {
        {"Ślub cywilny.", "marriage_civ"},
        {"  slub koscielny...", "marriage_rel"},
        {"KOŚCIELNY", "marriage_rel"},
        {"church marriage", "marriage_rel"},
        {"ślub konkordatowy", "marriage_concordat"},
        {"Ecumenical", "marriage_ecumenical"},
        {"jednostronny", "marriage_unilateral"},
        {"humanist marriage", "marriage_humanist"},
        {"symboliczny.", "marriage_symbolic"},
        {"ślub w kościele", ""},
        {"ślub", ""},
        {"...", ""},
        {"", ""},
    };
    for (const auto& p : przypadki)
        EXPECT_EQ(RodzajSlubuZOpisu(p.first), p.second) << p.first.toStdString();
}

class KroSluby : public TRodzinaTestu {
protected:
    void SetUp() override
    {
        // The tests share this one union. Its id has to be read straight after the insert, since
        // OstatniId reports the latest inserted row.
        db_.Wykonaj("INSERT INTO union_rec (uuid, union_kind) VALUES ('u1', 'marriage')");
        u_ = db_.OstatniId();
    }
    // Inserts a marriage past the store, so nothing is derived until a test calls UporzadkujSluby.
    // A year of 0 leaves both date columns NULL; otherwise date_sort is the year times 10000, so
    // 1920 becomes 19200000. is_derived is left to its default, which marks the row as entered
    // rather than derived.
    qint64 Slub(const QString& typ, int rok, const QString& opis = QString())
    {
        db_.WykonajZ("INSERT INTO event (uuid, event_type, scope, union_id, date_y, date_sort, description) "
                     "VALUES (?, ?, 'union', ?, ?, ?, ?)",
            {ParamTekst(NowyId()), ParamTekst(typ), ParamLiczba(u_), rok ? ParamLiczba(rok) : ParamNull(),
                rok ? ParamLiczba(rok * 10000) : ParamNull(), ParamTekstLubNull(opis)});
        return db_.OstatniId();
    }
    qint64 Pochodne()
    {
        return Licz(QString("SELECT COUNT(*) FROM event WHERE is_derived = 1 AND union_id = %1").arg(u_));
    }
    qint64 RokPochodnego()
    {
        return Licz(
            QString("SELECT date_y FROM event WHERE is_derived = 1 AND event_type = 'marriage' AND union_id = %1")
                .arg(u_));
    }
    qint64 u_ = 0;
};

TEST_F(KroSluby, PochodnySlubZaNajwczesniejszymSzczegolowym)
{
    const qint64 civ = Slub("marriage_civ", 1920);
    const qint64 rel = Slub("marriage_rel", 1921);
    // The return value counts the changes made. Here it is the one derived 'marriage', dated by
    // the earlier of the two detailed marriages, 1920 and not 1921.
    EXPECT_EQ(UporzadkujSluby(db_, u_), 1);
    EXPECT_EQ(Pochodne(), 1);
    EXPECT_EQ(RokPochodnego(), 1920);
    EXPECT_EQ(Tekst(QString("SELECT scope FROM event WHERE is_derived = 1")), "union");
    // A second pass over settled data must report 0. The other tests end with the same check,
    // which catches a pass that rewrites rows without need.
    EXPECT_EQ(UporzadkujSluby(db_, u_), 0);

    db_.Wykonaj(QString("DELETE FROM event WHERE id = %1").arg(civ));
    // Passing 0 instead of a union id still reaches this union. Plain SQL removed the 1920
    // marriage, so the derived row is out of date until this pass moves it to 1921, which counts
    // as one change.
    EXPECT_EQ(UporzadkujSluby(db_, 0), 1);
    EXPECT_EQ(RokPochodnego(), 1921);

    db_.Wykonaj(QString("DELETE FROM event WHERE id = %1").arg(rel));
    // With the last detailed marriage gone there is nothing to derive from, so the derived row is
    // removed and that removal is the one change.
    EXPECT_EQ(UporzadkujSluby(db_, 0), 1);
    EXPECT_EQ(Pochodne(), 0);
    EXPECT_EQ(UporzadkujSluby(db_, 0), 0);
}

TEST_F(KroSluby, OgolnySlubWTejSamejDacieScalonyZeSzczegolowym)
{
    // Both marriages have the same date, year 1930 alone, which is the condition for merging. The
    // general one carries the description, place and note, while the detailed one has none of
    // them, so nothing has to be overwritten when they move to it.
    const qint64 g = Slub("marriage", 1930, "w kościele parafialnym");
    db_.Wykonaj(QString("UPDATE event SET place_text = 'Kraków', note = 'notatka' WHERE id = %1").arg(g));
    const qint64 k = Slub("marriage_rel", 1930);
    db_.Wykonaj(
        QString("INSERT INTO citation (uuid, target_type, target_id, confidence) VALUES ('c', 'event', %1, 2)").arg(g));
    db_.Wykonaj(QString("INSERT INTO media (uuid) VALUES ('m')"));
    db_.Wykonaj(QString("INSERT INTO media_link (media_id, target_type, target_id) VALUES (1, 'event', %1)").arg(g));
    db_.Wykonaj(QString("INSERT INTO todo (target_type, target_id, title) VALUES ('event', %1, 'szukać')").arg(g));
    db_.Wykonaj(QString("INSERT INTO event_role (event_id, person_text, role) VALUES (%1, 'Jan', 'witness')").arg(g));

    // The merge and the derived general marriage that now follows the detailed one.
    EXPECT_EQ(UporzadkujSluby(db_, u_), 2);
    // One entered marriage is left. The citation, the media link, the task and the witness role
    // pointed at g before the pass and must now point at k, or they would be lost or orphaned when
    // g goes.
    EXPECT_EQ(Licz(QString("SELECT COUNT(*) FROM event WHERE union_id = %1 AND is_derived = 0").arg(u_)), 1);
    EXPECT_EQ(Pochodne(), 1);
    EXPECT_EQ(Licz(QString("SELECT target_id FROM citation")), k);
    EXPECT_EQ(Licz(QString("SELECT target_id FROM media_link")), k);
    EXPECT_EQ(Licz(QString("SELECT target_id FROM todo")), k);
    EXPECT_EQ(Licz(QString("SELECT event_id FROM event_role")), k);
    EXPECT_EQ(Tekst(QString("SELECT place_text || '|' || description || '|' || note FROM event WHERE id = %1").arg(k)),
        "Kraków|w kościele parafialnym|notatka");
    EXPECT_EQ(UporzadkujSluby(db_, u_), 0);
}

TEST_F(KroSluby, OgolnySlubWInnejDacieZostajeBezPochodnego)
{
    Slub("marriage_civ", 1920);
    EXPECT_EQ(UporzadkujSluby(db_, u_), 1);
    EXPECT_EQ(Pochodne(), 1);
    Slub("marriage", 1925);
    // An entered general marriage with another date is not merged, and it makes the derived one
    // redundant. The single change is the removal of the derived row, which leaves the two entered
    // events of 1920 and 1925.
    EXPECT_EQ(UporzadkujSluby(db_, u_), 1);
    EXPECT_EQ(Pochodne(), 0);
    EXPECT_EQ(Licz("SELECT COUNT(*) FROM event"), 2);
    EXPECT_EQ(UporzadkujSluby(db_, u_), 0);
}

TEST_F(KroSluby, OpisNazywaRodzaj)
{
    const qint64 g = Slub("marriage", 1920, "Ślub cywilny.");
    const qint64 k = Slub("marriage_rel", 1921, "kościelny");
    const qint64 inny = Slub("marriage_rel", 1922, "cywilny");
    // The three changes are: g becomes 'marriage_civ' and loses its description, which the kind
    // now expresses; k loses "kościelny", which repeats its own kind; and a derived marriage is
    // added for 1920. The row 'inny' says "cywilny" but is 'marriage_rel', so its text is kept
    // because it disagrees with the kind.
    EXPECT_EQ(UporzadkujSluby(db_, 0), 3);
    EXPECT_EQ(Tekst(QString("SELECT event_type || '|' || COALESCE(description, '-') FROM event WHERE id = %1").arg(g)),
        "marriage_civ|-");
    EXPECT_EQ(Tekst(QString("SELECT COALESCE(description, '-') FROM event WHERE id = %1").arg(k)), "-");
    EXPECT_EQ(Tekst(QString("SELECT description FROM event WHERE id = %1").arg(inny)), "cywilny");
    EXPECT_EQ(RokPochodnego(), 1920);
    EXPECT_EQ(UporzadkujSluby(db_, 0), 0);
}

TEST_F(KroSluby, PochodneNaprawioneADuplikatyUsuniete)
{
    Slub("marriage_civ", 1920);
    db_.Wykonaj(QString("INSERT INTO event (uuid, event_type, scope, union_id, is_derived, date_y) "
                        "VALUES ('d1', 'marriage', 'union', %1, 1, 1800), ('d2', 'marriage', 'union', %1, 1, 1900)")
                    .arg(u_));
    // Two derived rows with wrong years are planted. The first, d1, is kept and its year corrected
    // from 1800 to 1920, and d2 is deleted, which makes two changes.
    EXPECT_EQ(UporzadkujSluby(db_, u_), 2);
    EXPECT_EQ(Pochodne(), 1);
    EXPECT_EQ(Tekst("SELECT uuid FROM event WHERE is_derived = 1"), "d1");
    EXPECT_EQ(RokPochodnego(), 1920);
}

TEST_F(KroSluby, PrzebiegOsobyObejmujeJejZwiazki)
{
    db_.Wykonaj("INSERT INTO person (uuid) VALUES ('p')");
    db_.Wykonaj(QString("INSERT INTO union_partner (union_id, person_id, role) VALUES (%1, 1, 'husband')").arg(u_));
    Slub("marriage_civ", 1920);
    // Person 0 changes nothing, unlike union 0 in UporzadkujSluby, which reaches unions without
    // being given their id. The person inserted above is the first row of the table and so has id
    // 1.
    EXPECT_EQ(UporzadkujSlubyOsoby(db_, 0), 0);
    EXPECT_EQ(UporzadkujSlubyOsoby(db_, 1), 1);
    EXPECT_EQ(Pochodne(), 1);
}

TEST_F(KroSluby, PrzebiegOsobyNieRuszaInnychZwiazkowGdyPartnerNieMaZwiazku)
{
    db_.Wykonaj("INSERT INTO person (uuid) VALUES ('p')");
    db_.Wykonaj("INSERT INTO person (uuid) VALUES ('q')");
    // A partner row of person 2 that points at no union, and a union of person 1 only.
    db_.Wykonaj("INSERT INTO union_partner (union_id, person_id, role) VALUES (NULL, 2, 'wife')");
    db_.Wykonaj(QString("INSERT INTO union_partner (union_id, person_id, role) VALUES (%1, 1, 'husband')").arg(u_));
    Slub("marriage_civ", 1920);
    // A NULL union id read as a number gives 0, and 0 handed on to UporzadkujSluby would reach the
    // union of person 1 as well. The 1920 marriage is there to show that: it would gain a derived
    // row.
    EXPECT_EQ(UporzadkujSlubyOsoby(db_, 2), 0);
    EXPECT_EQ(Pochodne(), 0);
}

class KroSlubyStara : public TRodzinaTestu {
protected:
    KroSlubyStara()
        : TRodzinaTestu(TWersja::Stara)
    {
    }
};

TEST_F(KroSlubyStara, PlikBezKolumnyPochodnejNieRuszany)
{
    db_.Wykonaj("INSERT INTO union_rec (uuid) VALUES ('u')");
    db_.Wykonaj("INSERT INTO event (uuid, event_type, scope, union_id, description) VALUES ('e', 'marriage', 'union', "
                "1, 'cywilny')");
    // On a current family the description "cywilny" would turn this row into 'marriage_civ', as
    // OpisNazywaRodzaj shows. With the older schema the pass has to return 0 and leave the type as
    // it was.
    EXPECT_EQ(UporzadkujSluby(db_, 0), 0);
    EXPECT_EQ(Tekst("SELECT event_type FROM event"), "marriage");
}

} // namespace
