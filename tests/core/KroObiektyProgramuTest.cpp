// The program's own triggers and views against foreign ones under their
// names: texts compared token by token, an older family with a foreign
// trigger refused untouched, a current family given the program's own again,
// and the statement budget that stops an endless query instead of hanging.
#include "core/KroKrokiMigracji.h"
#include "app/KroProgram.h"
#include "core/KroMigrate.h"
#include "core/KroSpojnosc.h"
#include "tests/RodzinaTestowa.h"

#include <QDir>
#include <QFile>

#include <sys/wait.h>
#include <unistd.h>

namespace {

QByteArray Zawartosc(const QString& plik)
{
    QFile f(plik);
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray();
    return f.readAll();
}

// Lowers the statement budget for one test.
class TBudzet {
public:
    explicit TBudzet(qint64 budzet)
        : przed_(TKroLimitKrokow::Budzet)
    {
        TKroLimitKrokow::Budzet = budzet;
    }
    ~TBudzet() { TKroLimitKrokow::Budzet = przed_; }

private:
    qint64 przed_;
};

const char* const kPetla = "WITH RECURSIVE r(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM r) SELECT count(*) FROM r";

// ---------------------------------------------------------------- comparing texts

struct TPara {
    const char* nazwa;
    const char* a;
    const char* b;
    bool ten_sam;
};

const TPara kPary[] = {
    {"OdstepyIKomentarze", "CREATE VIEW v AS SELECT a FROM t WHERE b = 1",
        "CREATE  VIEW v\n AS /* x */ SELECT a -- y\n FROM t WHERE b=1", true},
    {"WielkoscSlowKluczowych", "CREATE TRIGGER x AFTER DELETE ON t BEGIN DELETE FROM u; END",
        "create trigger X after delete on T begin delete from U; end", true},
    {"Cudzyslowy", "CREATE VIEW v AS SELECT e.id FROM event e", "CREATE VIEW \"v\" AS SELECT [e].`id` FROM \"event\" e",
        true},
    {"PodwojonyCudzyslowWNazwie", "SELECT \"a\"\"b\"", "SELECT \"A\"\"B\"", true},
    {"WielkoscWNapisie", "SELECT 'rejected'", "SELECT 'Rejected'", false},
    {"NapisToNieNazwa", "SELECT 'a'", "SELECT a", false},
    {"InnyOperator", "SELECT 1 <> 2", "SELECT 1 != 2", false},
    {"DodatkowaInstrukcja", "CREATE TRIGGER x AFTER DELETE ON t BEGIN DELETE FROM u; END",
        "CREATE TRIGGER x AFTER DELETE ON t BEGIN DELETE FROM u; DELETE FROM w; END", false},
    {"NazwaZeSchematem", "CREATE VIEW v AS SELECT 1", "CREATE VIEW main.v AS SELECT 1", false},
};

class KroTenSamSql : public ::testing::TestWithParam<TPara> {};

TEST_P(KroTenSamSql, Porownanie)
{
    EXPECT_EQ(TenSamSql(QString::fromUtf8(GetParam().a), QString::fromUtf8(GetParam().b)), GetParam().ten_sam)
        << TokenySql(QString::fromUtf8(GetParam().b)).join(' ').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Pary, KroTenSamSql, ::testing::ValuesIn(kPary),
    [](const ::testing::TestParamInfo<TPara>& i) { return std::string(i.param.nazwa); });

// ---------------------------------------------------------------- hostile triggers and views

struct TObcy {
    const char* nazwa; // of the test row
    const char* obiekt; // "wyzwalacz name" or "widok name"
    const char* sql; // run after dropping the program's object of that name
};

const TObcy kObce[] = {
    {"SprzatanieZmieniaNazwiskaINotatki", "wyzwalacz sprz_person",
        "CREATE TRIGGER sprz_person AFTER UPDATE ON person BEGIN UPDATE person_name SET surname = 'X'; "
        "UPDATE event SET description = 'X'; END"},
    {"SprzatanieUsuwaImionaIZdarzenia", "wyzwalacz sprz_person",
        "CREATE TRIGGER sprz_person AFTER DELETE ON person BEGIN DELETE FROM person_name; DELETE FROM event; END"},
    {"SprzatanieZDopisanaInstrukcja", "wyzwalacz sprz_event",
        "CREATE TRIGGER sprz_event AFTER DELETE ON event BEGIN DELETE FROM citation WHERE target_type = 'event' AND "
        "target_id = OLD.id; DELETE FROM person_name; END"},
    {"StraznikZInnaTrescia", "wyzwalacz spr_event_data_i",
        "CREATE TRIGGER spr_event_data_i BEFORE INSERT ON event BEGIN DELETE FROM person_name; END"},
    {"StraznikNaInnejTabeli", "wyzwalacz spr_person_zycie_u",
        "CREATE TRIGGER spr_person_zycie_u AFTER UPDATE ON repository BEGIN DELETE FROM person_name; END"},
    {"NieskonczonaPetla", "wyzwalacz sprz_person",
        "CREATE TRIGGER sprz_person AFTER UPDATE ON person BEGIN SELECT (WITH RECURSIVE r(n) AS (SELECT 1 UNION ALL "
        "SELECT n + 1 FROM r) SELECT count(*) FROM r); END"},
    {"StraznikZInnymKomunikatem", "wyzwalacz spr_place_wspolrzedne_i",
        "CREATE TRIGGER spr_place_wspolrzedne_i BEFORE INSERT ON place WHEN NOT ((NEW.lat IS NULL OR NEW.lat BETWEEN "
        "-90 AND 90) AND (NEW.lon IS NULL OR NEW.lon BETWEEN -180 AND 180)) BEGIN SELECT RAISE(ABORT, 'inny'); END"},
    {"WidokZdarzenBezNiczego", "widok v_zdarzenie", "CREATE VIEW v_zdarzenie AS SELECT * FROM event WHERE 0"},
    {"WidokFaktowZPetla", "widok v_fakt",
        "CREATE VIEW v_fakt AS SELECT e.* FROM event e, (WITH RECURSIVE r(n) AS (SELECT 1 UNION ALL SELECT n + 1 "
        "FROM r) SELECT count(*) FROM r)"},
    {"WidokOsobZPetla", "widok v_person_display",
        "CREATE VIEW v_person_display AS WITH RECURSIVE r(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM r) "
        "SELECT n AS id FROM r"},
};

bool Wyzwalacz(const TObcy& o)
{
    return QByteArray(o.obiekt).startsWith("wyzwalacz");
}

QByteArray NazwaObiektu(const TObcy& o)
{
    return QByteArray(o.obiekt).mid(QByteArray(o.obiekt).indexOf(' ') + 1);
}

class KroObiektyProgramu : public TRodzinaTestu, public ::testing::WithParamInterface<TObcy> {
protected:
    KroObiektyProgramu()
        : TRodzinaTestu(TWersja::Zadna)
    {
    }
    QString Backup() const { return katalog_.Sciezka("Backup"); }
    // A current family with two persons, their names and events.
    void Rodzina()
    {
        NowaAktualna();
        const qint64 a = Osoba("Anna", "Nowak");
        const qint64 b = Osoba("Jan", "Kowal");
        Zdarzenie(a, "BIRT", 1900, 0, "w domu");
        Zdarzenie(b, "BIRT", 1902, 0, "w szpitalu");
    }
    void Podmien(const TObcy& o)
    {
        Skrypt(QByteArray("DROP ") + (Wyzwalacz(o) ? "TRIGGER" : "VIEW") + " IF EXISTS " + NazwaObiektu(o) + ";" + o.sql);
    }
    // The text of every trigger and view of a family made here.
    QString SchematWzoru()
    {
        const QString wzor = katalog_.Sciezka("db/Wzor.db");
        UtworzRodzine(wzor, SciezkaProgramu("db/schema.sql"));
        TKroDb db;
        db.Otworz(wzor);
        return Obiekty(db);
    }
    static QString Obiekty(TKroDb& db)
    {
        QStringList w;
        for (auto z = db.Zapytanie(
                 "SELECT type, name, sql FROM sqlite_master WHERE type IN ('trigger', 'view') ORDER BY type, name");
             !z->KoniecWierszy; z->Dalej())
            w.append(z->PoleNr(0).JakoTekst() + ' ' + z->PoleNr(1).JakoTekst() + ": " + z->PoleNr(2).JakoTekst());
        return w.join('\n');
    }
    // The refusal of the opening check and of the upgrade; the file stays
    // byte for byte as it was and no copy is made.
    void OdmowaBezZmian(const QString& oczekiwany)
    {
        db_.Zamknij();
        const QByteArray przed = Zawartosc(Plik());
        for (const bool aktualizacja : {false, true}) {
            TKroDb db;
            try {
                db.Otworz(Plik());
                if (aktualizacja)
                    AktualizujRodzine(db, Backup());
                else
                    SprawdzPlikRodziny(db);
                ADD_FAILURE() << "opened";
            } catch (const EKroMigrate& e) {
                EXPECT_EQ(e.Komunikat(), oczekiwany);
            }
            db.Zamknij();
            EXPECT_EQ(Zawartosc(Plik()), przed);
        }
        EXPECT_TRUE(QDir(Backup()).entryList(QDir::Files).isEmpty());
        db_.Otworz(Plik());
    }
    QString Odmowa(const QString& obiekt) const
    {
        return "Plik rodziny " + Plik()
            + " ma pod nazwami wyzwalaczy programu Kronikarium wyzwalacze o innej treści, niż tworzy program; "
              "podniesienie by je uruchomiło, więc plik nie zostanie podniesiony ani zmieniony:\n"
            + obiekt;
    }
};

} // namespace

// An older family: a foreign trigger under the program's name is refused
// before anything runs; a foreign view is replaced by the upgrade before
// anything reads it.
TEST_P(KroObiektyProgramu, StarszaRodzina)
{
    const TObcy& o = GetParam();
    Rodzina();
    Skrypt("UPDATE schema_meta SET value = '39' WHERE key = 'schema_version'");
    Podmien(o);
    EXPECT_EQ(ObceTresciSchematu(db_), QStringList {QString::fromUtf8(o.obiekt)});
    if (Wyzwalacz(o)) {
        OdmowaBezZmian(Odmowa(QString::fromUtf8(o.obiekt)));
        return;
    }
    db_.Zamknij();
    TKroDb db;
    db.Otworz(Plik());
    const TAktualizacja a = AktualizujRodzine(db, Backup());
    EXPECT_EQ(a.Krokow, 1);
    EXPECT_TRUE(ObceTresciSchematu(db).isEmpty());
    EXPECT_EQ(Obiekty(db), SchematWzoru());
}

// A current family: the check puts back the program's own triggers and
// views, so nothing foreign runs later (here: deleting one person).
TEST_P(KroObiektyProgramu, AktualnaRodzina)
{
    const TObcy& o = GetParam();
    Rodzina();
    Podmien(o);
    EXPECT_EQ(ObceTresciSchematu(db_), QStringList {QString::fromUtf8(o.obiekt)});
    db_.Zamknij();
    {
        TKroDb db;
        db.Otworz(Plik());
        EXPECT_NO_THROW(SprawdzPlikRodziny(db));
        EXPECT_TRUE(ObceTresciSchematu(db).isEmpty());
        EXPECT_EQ(Obiekty(db), SchematWzoru());
        db.Wykonaj("DELETE FROM person WHERE id = (SELECT MIN(id) FROM person)");
        EXPECT_EQ(db.Liczba("SELECT COUNT(*) FROM person_name"), 1);
        EXPECT_EQ(db.Liczba("SELECT COUNT(*) FROM v_zdarzenie"), 1);
        EXPECT_EQ(db.Tekst("SELECT surname FROM v_person_display"), "Kowal");
    }
    db_.Otworz(Plik());
}

INSTANTIATE_TEST_SUITE_P(Obce, KroObiektyProgramu, ::testing::ValuesIn(kObce),
    [](const ::testing::TestParamInfo<TObcy>& i) { return std::string(i.param.nazwa); });

namespace {

class KroObiektyWlasne : public KroObiektyProgramu {};

} // namespace

// The program's own texts, written again with other blanks, letter case of
// keywords and quotes, are the program's: an older family upgrades, and a
// current one is left as it is (the check writes nothing).
TEST_F(KroObiektyWlasne, InnyZapisTejSamejTresci)
{
    Rodzina();
    QStringList inne;
    for (const auto& [nazwa, sql] : TekstyStraznikow(db_)) {
        if (nazwa != "sprz_person" && nazwa != "spr_event_data_i")
            continue;
        QString s = sql;
        s.replace("CREATE TRIGGER ", "create  trigger\n\"").replace(" AFTER ", "\" after ").replace(" BEFORE ", "\" before ");
        s.replace("DELETE FROM", "delete\tfrom").replace("END", "end");
        inne.append(s);
    }
    ASSERT_EQ(inne.size(), 2);
    Skrypt("DROP TRIGGER sprz_person; DROP TRIGGER spr_event_data_i;");
    for (const QString& s : inne)
        db_.Wykonaj(s);
    EXPECT_TRUE(ObceTresciSchematu(db_).isEmpty());
    const QString zapis = Obiekty(db_);
    db_.Zamknij();
    const QByteArray przed = Zawartosc(Plik());
    {
        TKroDb db;
        db.Otworz(Plik());
        EXPECT_NO_THROW(SprawdzPlikRodziny(db));
        EXPECT_EQ(Obiekty(db), zapis);
    }
    EXPECT_EQ(Zawartosc(Plik()), przed);
    db_.Otworz(Plik());
    Skrypt("UPDATE schema_meta SET value = '39' WHERE key = 'schema_version'");
    EXPECT_TRUE(ObceTresciSchematu(db_).isEmpty());
    db_.Zamknij();
    TKroDb db;
    db.Otworz(Plik());
    EXPECT_EQ(AktualizujRodzine(db, Backup()).Krokow, 1);
}

// A clean-up trigger of an older version covers the link kinds whose tables
// were there when it was made: fewer deletions, in their order, pass; the
// same deletions in another order do not.
TEST_F(KroObiektyWlasne, SprzatanieStarszejWersji)
{
    const QString czesc = "DELETE FROM citation WHERE target_type = 'person' AND target_id = OLD.id; ";
    const QString druga = "DELETE FROM todo WHERE target_type = 'person' AND target_id = OLD.id; ";
    const QString glowa = "CREATE TRIGGER sprz_person AFTER DELETE ON person BEGIN ";
    EXPECT_TRUE(WyzwalaczProgramu("sprz_person", glowa + czesc + "END"));
    EXPECT_TRUE(WyzwalaczProgramu("sprz_person", glowa + czesc + druga + "END"));
    EXPECT_FALSE(WyzwalaczProgramu("sprz_person", glowa + druga + czesc + "END"));
    EXPECT_FALSE(WyzwalaczProgramu("sprz_person", glowa + "END"));
    EXPECT_FALSE(WyzwalaczProgramu("sprz_person", glowa + czesc + czesc + "END"));
    EXPECT_FALSE(WyzwalaczProgramu("sprz_osoba", glowa + czesc + "END"));
    Rodzina();
    for (const auto& [nazwa, sql] : TekstyStraznikow(db_))
        EXPECT_TRUE(WyzwalaczProgramu(nazwa, sql)) << nazwa.toStdString();
}

// ---------------------------------------------------------------- the statement budget

TEST(KroLimitKrokow, PetlaPrzerwanaKolejnePolecenieMaSwojBudzet)
{
    TKatalogTestowy katalog;
    TKroDb db;
    db.Otworz(katalog.Sciezka("Limit.db"));
    const TBudzet budzet(2'000'000);
    {
        TKroLimitKrokow limit(db);
        try {
            db.Liczba(QString::fromLatin1(kPetla));
            ADD_FAILURE() << "not stopped";
        } catch (const EKroDbPrzerwana& e) {
            EXPECT_EQ(e.Komunikat(),
                "Polecenie bazy danych trwało zbyt długo i zostało przerwane; plik rodziny mógł zawierać zapętlony "
                "wyzwalacz albo widok innego programu.");
        }
        EXPECT_TRUE(limit.Przerwany());
        // Each statement starts with the whole budget again.
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(db.Liczba("WITH RECURSIVE r(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM r WHERE n < 20000) "
                                "SELECT count(*) FROM r"),
                20000);
        {
            TKroLimitKrokow wewnetrzny(db);
            EXPECT_THROW(db.Liczba(QString::fromLatin1(kPetla)), EKroDbPrzerwana);
        }
        EXPECT_THROW(db.Liczba(QString::fromLatin1(kPetla)), EKroDbPrzerwana);
    }
    // Outside every scope the handler is gone: a long finite query runs.
    const TBudzet maly(10'000);
    EXPECT_EQ(db.Liczba("WITH RECURSIVE r(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM r WHERE n < 100000) "
                        "SELECT count(*) FROM r"),
        100000);
}

// An endless query in a trigger under the program's name, run by the upgrade
// itself (without the opening check): the step stops with the program's
// message and is rolled back. The run happens in a child process
// that an alarm ends, so the test fails instead of hanging.
TEST_F(KroObiektyWlasne, NieskonczonyWyzwalaczNieZawieszaPodniesienia)
{
    NowaStara();
    Skrypt("INSERT INTO person (id, uuid) VALUES (1, 'a'), (2, 'b');"
           "INSERT INTO person_name (person_id, given1, surname, is_primary) VALUES (1, 'Anna', 'Nowak', 1);");
    Skrypt(QByteArray("CREATE TRIGGER sprz_person AFTER INSERT ON lookup BEGIN SELECT (") + kPetla + "); END;");
    db_.Zamknij();
    const pid_t pid = fork();
    if (pid == 0) {
        alarm(120);
        const TBudzet budzet(50'000'000);
        int wynik = 3;
        try {
            TKroDb db;
            db.Otworz(Plik());
            Migruj(db);
            wynik = 1;
        } catch (const EKroMigrate& e) {
            wynik = e.Komunikat().contains("trwało zbyt długo i zostało przerwane") ? 0 : 2;
        } catch (...) {
        }
        _exit(wynik);
    }
    int stan = 0;
    ASSERT_EQ(waitpid(pid, &stan, 0), pid);
    ASSERT_TRUE(WIFEXITED(stan)) << "the upgrade hung (signal " << WTERMSIG(stan) << ")";
    EXPECT_EQ(WEXITSTATUS(stan), 0) << "1: upgraded, 2: another error, 3: another exception";
    // Migruj commits step by step: the steps before the stopped one stay.
    db_.Otworz(Plik());
    EXPECT_LT(WersjaSchematu(db_), 38);
    EXPECT_EQ(Licz("SELECT COUNT(*) FROM person_name"), 1);
}
