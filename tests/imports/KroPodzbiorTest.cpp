// A part of the family around a proband: the selection by scope and
// options, the preview, and the save into a new family file that opens as
// a family and passes the checks; files copied beside it stay inside its
// folder and never replace one; the window's save replaces an existing
// file only once the new one is complete.
#include "imports/KroPodzbior.h"
#include "app/KroProgram.h"
#include "core/KroDb.h"
#include "core/KroMigrate.h"
#include "core/KroRodzina.h"
#include "tests/RodzinaTestowa.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// A family of 18 persons around the proband P, with both lines of ancestors, a sister with her
// husband's family, an uncle with his, and a wife and son. The constructor keeps the ids in
// fields, so the tests can name the expected persons.
class KroPodzbiorTest : public TRodzinaTestu {
protected:
    KroPodzbiorTest()
    {
        // The status is written in a second step, and every person gets one. The option that takes
        // only the dead reads it, so a changed flag here moves people in or out of the expected
        // lists.
        auto osoba = [&](const char* imie, const char* plec, bool zmarla) {
            const qint64 id = Osoba(QString::fromUtf8(imie), QStringLiteral("Ród"), QString::fromLatin1(plec));
            Wstaw("UPDATE person SET life_status = ? WHERE id = ?",
                {ParamTekst(zmarla ? QStringLiteral("deceased") : QStringLiteral("living")), ParamLiczba(id)});
            return id;
        };
        GF = osoba("Dziadek", "M", true);
        GM = osoba("Babcia", "F", true);
        F = osoba("Ojciec", "M", true);
        UN = osoba("Stryj", "M", false);
        MGF = osoba("DziadekM", "M", true);
        MGM = osoba("BabciaM", "F", true);
        M = osoba("Matka", "F", false);
        P = osoba("Probant", "M", false);
        S = osoba("Siostra", "F", true);
        SH = osoba("Szwagier", "M", true);
        SHF = osoba("TeśćSiostry", "M", true);
        SHM = osoba("TeściowaSiostry", "F", true);
        SHB = osoba("BratSzwagra", "M", true);
        UW = osoba("Stryjenka", "F", true);
        C = osoba("Kuzynka", "F", true);
        PW = osoba("Żona", "F", false);
        PC = osoba("Syn", "M", false);
        // X enters no union, so no scope around P may reach this person. That is why a full save
        // gives 17 persons and not 18.
        X = osoba("Obcy", "U", true);
        // The unions tie the persons together: U0 and UM0 are the two pairs of grandparents, U1
        // the parents, U2 the sister's marriage, U3 her husband's parents, U4 the uncle's family
        // and U5 the proband's own.
        U0 = Rodzina(GF, GM, {F, UN});
        UM0 = Rodzina(MGF, MGM, {M});
        U1 = Rodzina(F, M, {P, S});
        U2 = Rodzina(SH, S, {});
        U3 = Rodzina(SHF, SHM, {SH, SHB});
        U4 = Rodzina(UN, UW, {C});
        U5 = Rodzina(P, PW, {PC});
        // One event with two kinds of roles: a godmother who is a person of the family and a
        // godfather known by a written name alone. When PW is left out of a save, her role has to
        // go and his has to stay.
        const qint64 chrzest = Zdarzenie(P, "baptism", 1960);
        Wstaw("INSERT INTO event_role(event_id, person_id, role) VALUES (?, ?, 'godmother')",
            {ParamLiczba(chrzest), ParamLiczba(PW)});
        Wstaw("INSERT INTO event_role(event_id, person_text, role) VALUES (?, 'Jan Chrzestny', 'godfather')",
            {ParamLiczba(chrzest)});
        Zdarzenie(F, "death", 1990, Miejsce("Kraków"));
        Zdarzenie(PW, "birth", 1962);
        // The first source is cited for F and travels with him; the second is cited by nobody and
        // must stay behind.
        const qint64 zrodlo = Wstaw("INSERT INTO source(uuid, title) VALUES ('z1', 'Księga')");
        Wstaw("INSERT INTO citation(uuid, source_id, target_type, target_id) VALUES ('c1', ?, 'person', ?)",
            {ParamLiczba(zrodlo), ParamLiczba(F)});
        Wstaw("INSERT INTO source(uuid, title) VALUES ('z2', 'Niepotrzebne')");
    }
    // Adds a marriage with both partners and its children. The children get sort_order 1, 2 and so
    // on in the order of the list.
    qint64 Rodzina(qint64 maz, qint64 zona, std::initializer_list<qint64> dzieci)
    {
        const qint64 u
            = Wstaw("INSERT INTO union_rec(uuid, union_kind) VALUES (?, 'marriage')", {ParamTekst(NowyId())});
        Wstaw(
            "INSERT INTO union_partner(union_id, person_id, role, seq) VALUES (?, ?, 'husband', 1), (?, ?, 'wife', 1)",
            {ParamLiczba(u), ParamLiczba(maz), ParamLiczba(u), ParamLiczba(zona)});
        int n = 0;
        for (qint64 d : dzieci)
            Wstaw("INSERT INTO child_link(union_id, person_id, rel_father, rel_mother, sort_order) VALUES (?, ?, "
                  "'birth', 'birth', ?)",
                {ParamLiczba(u), ParamLiczba(d), ParamLiczba(++n)});
        return u;
    }
    // Reads the selection that PoliczPodzbior leaves in a temporary table. Such a table belongs to
    // one connection, so this works only after that call and through the same db_.
    QList<qint64> Wybrani()
    {
        QList<qint64> w;
        for (auto z = db_.Wiersze("SELECT person_id FROM temp.z_wybor ORDER BY person_id"); !z->KoniecWierszy;
             z->Dalej())
            w.append(z->PoleNr(0).JakoLiczba64());
        return w;
    }
    // Wybrani returns ids in rising order, so the expected lists, written by kinship, are sorted
    // before the two are compared.
    static QList<qint64> Posortowane(QList<qint64> l)
    {
        std::sort(l.begin(), l.end());
        return l;
    }
    QString Schemat() const { return SciezkaProgramu(QStringLiteral("db/schema.sql")); }
    // Results go to a folder of their own inside the test's directory. This only builds the path;
    // the tests create the folder.
    QString Wynik(const QString& nazwa) const { return katalog_.Sciezka(QStringLiteral("wyniki/") + nazwa); }

    qint64 GF, GM, F, UN, MGF, MGM, M, P, S, SH, SHF, SHM, SHB, UW, C, PW, PC, X;
    qint64 U0, UM0, U1, U2, U3, U4, U5;
};

TEST_F(KroPodzbiorTest, ZakresyIOpcje)
{
    // Scope 0 takes both lines, 1 the father's and 2 the mother's. The father's scope still holds
    // M, as his wife, but not her parents. The option without the families of siblings' spouses
    // drops SHF, SHM and SHB and keeps the husband SH himself.
    struct TPrzypadek {
        const char* nazwa;
        qint32 zakres;
        bool tylkoZmarli, bezRodzin;
        QList<qint64> osoby;
    } przypadki[] = {
        {"pelna", 0, false, false, {GF, GM, F, UN, MGF, MGM, M, P, S, SH, SHF, SHM, SHB, UW, C, PW, PC}},
        {"ojca", 1, false, false, {GF, GM, F, UN, P, S, C, PC, M, UW, SH, PW, SHF, SHM, SHB}},
        {"ojca bez rodzin", 1, false, true, {GF, GM, F, UN, P, S, C, PC, M, UW, SH, PW}},
        {"matki", 2, false, false, {MGF, MGM, M, P, S, PC, F, PW, SH, SHF, SHM, SHB}},
        // A living uncle goes with his wife and daughter, dead ones too; the
        // living proband and mother stay; the living wife goes with her son.
        {"pelna zmarli", 0, true, false, {GF, GM, F, MGF, MGM, M, P, S, SH, SHF, SHM, SHB}},
    };
    for (const auto& p : przypadki) {
        SCOPED_TRACE(p.nazwa);
        TOpcjePodzbioru o = OpcjePodzbioru(P);
        o.Zakres = p.zakres;
        o.TylkoZmarli = p.tylkoZmarli;
        o.BezRodzinRodzenstwa = p.bezRodzin;
        const TLicznikiPodzbioru l = PoliczPodzbior(db_, o);
        EXPECT_EQ(Wybrani(), Posortowane(p.osoby));
        EXPECT_EQ(l.Osoby, p.osoby.size());
    }
    // The unions of the cut selection: both partners, or a partner and a
    // child; the proband's marriage to the cut wife is not taken.
    TOpcjePodzbioru o = OpcjePodzbioru(P);
    o.TylkoZmarli = true;
    const TLicznikiPodzbioru l = PoliczPodzbior(db_, o);
    // Of the seven unions U0, UM0, U1, U2 and U3 qualify. U4 has lost all its persons, and U5
    // keeps just P, one partner without a child.
    EXPECT_EQ(l.Zwiazki, 5);
    EXPECT_EQ(l.Zrodla, 1);
    EXPECT_EQ(l.Dokumenty, 0);
    EXPECT_GT(l.Rozmiar, 0);
    EXPECT_EQ(OpisZakresu(o), "pełna rodzina, tylko osoby zmarłe, bez skanów");

    // A person without relatives is alone; no proband or an unknown one is refused.
    EXPECT_EQ(PoliczPodzbior(db_, OpcjePodzbioru(X)).Osoby, 1);
    EXPECT_THROW(PoliczPodzbior(db_, OpcjePodzbioru(0)), EKroPodzbior);
    EXPECT_THROW(PoliczPodzbior(db_, OpcjePodzbioru(99999)), EKroPodzbior);
    // The preview leaves its tables behind for further use, so whoever calls it has to clear them.
    // The save below does this by itself.
    UsunTabelePodzbioru(db_);
    EXPECT_FALSE(db_.TabelaIstnieje("z_wybor"));
}

TEST_F(KroPodzbiorTest, NowyPlikJestRodzinaSpojna)
{
    // A column whose name is no plain identifier is never spliced into SQL.
    Skrypt("ALTER TABLE person ADD COLUMN \"zła\"\"kolumna\" TEXT");
    TOpcjePodzbioru o = OpcjePodzbioru(P);
    o.TylkoZmarli = true;
    QStringList log;
    const QString plik = Wynik("zmarli.db");
    QDir().mkpath(QFileInfo(plik).absolutePath());
    // The return value is the number of persons saved, the same 12 that the preview selects for
    // these options.
    EXPECT_EQ(ZapiszRodzine(db_, o, Schemat(), KatalogProgramu(), plik, &log), 12);
    const QString dziennik = log.join('\n');
    // Some tables are left out on purpose and each is named in the log. The table of media is
    // among them here because the scans were not asked for.
    EXPECT_TRUE(log.contains("nie jedzie: undo_batch")) << dziennik.toStdString();
    EXPECT_TRUE(log.contains("nie jedzie: config"));
    EXPECT_TRUE(log.contains("nie jedzie: media"));
    EXPECT_TRUE(log.contains(QString::fromUtf8("nazwa spoza dozwolonych znaków, pomijam: person.zła\"kolumna")));
    EXPECT_TRUE(log.contains(QString::fromUtf8("zapisano osób: 12")));
    EXPECT_FALSE(db_.TabelaIstnieje("z_wybor"));
    // The family itself is untouched and still the one open.
    EXPECT_EQ(Licz("SELECT COUNT(*) FROM person"), 18);
    EXPECT_EQ(db_.NazwaPliku(), Plik());

    TKroDb nowa;
    // Set before the open, so that the connection is exclusive from its start.
    nowa.Wylaczny = true;
    OtworzRodzineDoPracy(nowa, plik, TPytaniaOtwarcia());
    // The consistency check answers with a text of what is wrong; an empty one means that nothing
    // was found.
    EXPECT_EQ(KontrolaSpojnosci(nowa, true), QString());
    EXPECT_EQ(nowa.Liczba("SELECT COUNT(*) FROM person"), 12);
    EXPECT_EQ(nowa.Liczba("SELECT COUNT(*) FROM union_rec"), 5);
    // Looks for the persons by their ids from the old family. This makes sense because persons
    // keep their ids in the new file, as does the proband's id stored in the rule below.
    EXPECT_EQ(nowa.LiczbaZ("SELECT COUNT(*) FROM person WHERE id IN (?, ?, ?)",
                  {ParamLiczba(PW), ParamLiczba(UN), ParamLiczba(X)}),
        0);
    // A role of a person left out goes; one with a written name only stays.
    EXPECT_EQ(nowa.Tekst("SELECT group_concat(role) FROM event_role"), "godfather");
    EXPECT_EQ(nowa.Tekst("SELECT group_concat(title) FROM source"), "Księga");
    EXPECT_EQ(nowa.Liczba("SELECT COUNT(*) FROM place WHERE name = 'Kraków'"), 1);
    // The new family records how it was made: a readable note and a rule with the proband, the
    // scope and the options as 0 or 1. A new option has to show up in this text too.
    EXPECT_EQ(nowa.Tekst("SELECT name || '|' || note || '|' || rule FROM selection"),
        QStringLiteral(
            "Zapis rodziny|pełna rodzina, tylko osoby zmarłe, bez skanów|{\"probant\":%1,\"zakres\":\"pelna\","
            "\"tylko_zmarli\":1,\"bez_rodzin_malzonkow_rodzenstwa\":0,\"ze_skanami\":0}")
            .arg(P));
    EXPECT_EQ(nowa.Liczba("SELECT COUNT(*) FROM undo_batch"), 0);
    // Closed before the refusals, because this file is one of the targets below and should be
    // refused for existing, not for being held open.
    nowa.Zamknij();

    // Refusals before anything is written.
    QStringList przypadki = {Plik(), Plik().toUpper(), QDir::current().relativeFilePath(Plik()), plik};
    for (const QString& cel : przypadki) {
        SCOPED_TRACE(cel.toStdString());
        EXPECT_THROW(ZapiszRodzine(db_, o, Schemat(), KatalogProgramu(), cel, nullptr), EKroPodzbior);
    }
    EXPECT_THROW(ZapiszRodzine(db_, o, Schemat(), KatalogProgramu(), "  ", nullptr), EKroPodzbior);
    // A missing schema script must be noticed before the target is created, so no x.db may be left
    // behind.
    EXPECT_THROW(
        ZapiszRodzine(db_, o, katalog_.Sciezka("brak.sql"), KatalogProgramu(), Wynik("x.db"), nullptr), EKroPodzbior);
    EXPECT_FALSE(QFileInfo::exists(Wynik("x.db")));
}

TEST_F(KroPodzbiorTest, SkanyZostajaWFolderzeINieNadpisuja)
{
    // The assertion inside leaves just this helper, not the test, which is also why the helper
    // returns nothing.
    auto plik = [](const QString& sciezka, const QByteArray& tresc) {
        QDir().mkpath(QFileInfo(sciezka).absolutePath());
        QFile f(sciezka);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(tresc);
    };
    // Records a document and links it to a person without making a file. The path uses
    // backslashes, as the family stores it, so the save has to turn it into a real path.
    auto medium = [&](const char* sciezka, qint64 osoba) {
        const qint64 m = Wstaw("INSERT INTO media(uuid, rel_path, bytes) VALUES (?, ?, 10)",
            {ParamTekst(NowyId()), ParamTekst(QString::fromLatin1(sciezka))});
        Wstaw("INSERT INTO media_link(media_id, target_type, target_id) VALUES (?, 'person', ?)",
            {ParamLiczba(m), ParamLiczba(osoba)});
    };
    plik(SciezkaProgramu("media/skany/a.jpg"), "skan a");
    plik(SciezkaProgramu("media/foto/b.jpg"), "nowe b");
    // Seen from the folder of the new family, ..\poza.txt leads to this very file, so a copy that
    // followed the path would leave its folder.
    plik(katalog_.Sciezka("poza.txt"), "poza");
    medium("media\\skany\\a.jpg", P);
    medium("media\\skany\\brak.jpg", F);
    medium("..\\poza.txt", F);
    medium("media\\foto\\b.jpg", GF);
    medium("media\\skany\\obcy.jpg", X);
    // A file of that name already beside the new family stays as it is.
    plik(Wynik("media/foto/b.jpg"), "stare b");

    TOpcjePodzbioru o = OpcjePodzbioru(P);
    o.ZeSkanami = true;
    // Five documents are recorded, but the one of X lies outside the selection. The preview counts
    // records, so the missing file and the refused path are still among the four.
    EXPECT_EQ(PoliczPodzbior(db_, o).Dokumenty, 4);
    QStringList log;
    ZapiszRodzine(db_, o, Schemat(), KatalogProgramu(), Wynik("ze_skanami.db"), &log);
    const QString dziennik = log.join('\n');
    EXPECT_TRUE(log.contains("brak pliku skanu, pomijam: media\\skany\\brak.jpg")) << dziennik.toStdString();
    EXPECT_TRUE(log.contains(QString::fromUtf8("ścieżka pliku wychodzi poza folder, pomijam: ..\\poza.txt")));
    EXPECT_TRUE(
        log.contains(QString::fromUtf8("plik już jest w folderze nowej rodziny, zostawiam go: media\\foto\\b.jpg")));
    // Of the four documents one is copied: a.jpg. The others are missing on disk, lead out of the
    // folder or already exist at the target; each is logged and skipped, and none stops the save.
    EXPECT_TRUE(log.contains(QString::fromUtf8("skanów skopiowanych: 1")));
    QFile a(Wynik("media/skany/a.jpg")), b(Wynik("media/foto/b.jpg"));
    ASSERT_TRUE(a.open(QIODevice::ReadOnly));
    EXPECT_EQ(a.readAll(), "skan a");
    ASSERT_TRUE(b.open(QIODevice::ReadOnly));
    EXPECT_EQ(b.readAll(), "stare b");
    EXPECT_FALSE(QFileInfo::exists(katalog_.Sciezka("wyniki/../poza.txt.kopia")));
    EXPECT_EQ(QDir(Wynik("")).entryList(QDir::Files).filter("poza").size(), 0);

    TKroDb nowa;
    nowa.Otworz(Wynik("ze_skanami.db"));
    // The records of skipped files are kept, so the new family has four documents though one file
    // was copied for it.
    EXPECT_EQ(nowa.Liczba("SELECT COUNT(*) FROM media"), 4);
    EXPECT_EQ(nowa.Liczba("SELECT COUNT(*) FROM pragma_foreign_key_check"), 0);
}

TEST_F(KroPodzbiorTest, ZapisJakoPodmieniaDopieroGotowyPlik)
{
    const QString cel = Wynik("rodzina.db");
    QDir().mkpath(QFileInfo(cel).absolutePath());
    auto stary = [&] {
        QFile f(cel);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("stary plik");
    };
    // Reads ten bytes, the length of "stary plik", so a database in its place is not read whole. A
    // file that cannot be opened gives an empty result, which differs from the old content.
    auto tresc = [&] {
        QFile f(cel);
        return f.open(QIODevice::ReadOnly) ? f.read(10) : QByteArray();
    };
    // Lists hidden files as well, so a temporary file left by the save would show up beside the
    // target.
    auto czysto = [&] { return QDir(QFileInfo(cel).absolutePath()).entryList(QDir::Files | QDir::Hidden); };
    stary();
    const TOpcjePodzbioru o = OpcjePodzbioru(P);

    // Without leave to replace, or with a file held open elsewhere, the old
    // file stays.
    EXPECT_THROW(ZapiszRodzineJako(db_, o, Schemat(), KatalogProgramu(), cel, false, nullptr), EKroPodzbior);
    {
        TKroDb inny;
        inny.Wylaczny = true;
        UtworzRodzine(Wynik("zajeta.db"), Schemat());
        inny.Otworz(Wynik("zajeta.db"));
        // SQLite may put off touching the file until the first statement, so a query is run to
        // make sure that the file is really in use.
        inny.Liczba("SELECT COUNT(*) FROM person");
        // Written as try and catch because the message is checked too: the user should learn that
        // the old file is busy.
        try {
            ZapiszRodzineJako(db_, o, Schemat(), KatalogProgramu(), Wynik("zajeta.db"), true, nullptr);
            ADD_FAILURE() << "przyjęty";
        } catch (const EKroPodzbior& e) {
            EXPECT_EQ(e.Komunikat(), QString::fromUtf8("Nie udało się usunąć starego pliku - jest zajęty?"));
        }
        // The other connection still reads its own family with no persons, so the refused save has
        // put nothing in its place.
        EXPECT_EQ(inny.Liczba("SELECT COUNT(*) FROM person"), 0);
    }
    // Possible only now that the block has ended and the other connection is gone. Left in place,
    // the file would spoil the folder listings below.
    QFile::remove(Wynik("zajeta.db"));

    // A failure midway (a broken schema script) removes the half-made file.
    const QString zlySkrypt = katalog_.Sciezka("zly.sql");
    {
        QFile f(zlySkrypt);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The first statement is valid and the second is not, so the failure comes when the new
        // file has already been started. The inner block closes the script before it is used.
        f.write("CREATE TABLE person(id INTEGER PRIMARY KEY);\nTO NIE JEST SQL;\n");
    }
    // Any exception will do here, since the error comes from running the script and need not be of
    // the module's own type. The leave to replace is given, yet the old file must survive.
    EXPECT_ANY_THROW(ZapiszRodzineJako(db_, o, zlySkrypt, KatalogProgramu(), cel, true, nullptr));
    EXPECT_EQ(tresc(), "stary plik");
    EXPECT_EQ(czysto(), QStringList {"rodzina.db"});

    // Success: the complete file takes the name.
    QStringList log;
    // The full scope takes everybody except X, hence 17. The folder then holds the target alone,
    // and the old content has given way to a family that can be opened.
    EXPECT_EQ(ZapiszRodzineJako(db_, o, Schemat(), KatalogProgramu(), cel, true, &log), 17);
    EXPECT_EQ(czysto(), QStringList {"rodzina.db"});
    TKroDb nowa;
    nowa.Otworz(cel);
    EXPECT_EQ(nowa.Liczba("SELECT COUNT(*) FROM person"), 17);
    EXPECT_EQ(KontrolaSpojnosci(nowa, true), QString());
}

} // namespace
