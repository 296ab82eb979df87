// Faults found by importing real GEDCOM files, one fixture each in
// tests/fixtures/gedcom/import/ named after its fault: what the file breaks,
// what the import keeps and what it tells.
#include "gedcom/KroGedImport.h"
#include "gedcom/KroGedTags.h"

#include "tests/RodzinaTestowa.h"
#include "tests/TestUtil.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

QString Fixture(const char* nazwa)
{
    return SciezkaZrodel(QStringLiteral("tests/fixtures/gedcom/import/") + QLatin1String(nazwa));
}

class KroGedImportNaprawy : public TRodzinaTestu {
protected:
    // Imports a fixture read from its place (or from the folder given); the warning lines.
    QStringList Importuj(const QString& sciezka, std::function<bool(int)> pytanie = {})
    {
        TGedImporter imp(db_);
        imp.Wczytaj(sciezka);
        imp.PlikiPozaFolderem = std::move(pytanie);
        imp.Importuj();
        raport_ = imp.RaportImportu();
        return imp.Uwagi();
    }
    static int Ile(const QStringList& uwagi, const QString& fragment)
    {
        int n = 0;
        for (const QString& u : uwagi)
            n += u.contains(fragment) ? 1 : 0;
        return n;
    }
    QString raport_;
};

// A family that names the same child (or partner) twice, and a person who
// links one file twice: one link each and one warning, not an import rolled
// back by the family's unique rule.
TEST_F(KroGedImportNaprawy, DzieckoDwaRazy)
{
    QStringList uwagi;
    ASSERT_NO_THROW(uwagi = Importuj(Fixture("dziecko-dwa-razy.ged")));
    EXPECT_EQ(Licz("SELECT COUNT(*) FROM child_link"), 1);
    EXPECT_EQ(Licz("SELECT COUNT(*) FROM union_partner"), 2);
    EXPECT_EQ(Licz("SELECT COUNT(*) FROM media_link WHERE target_type = 'person'"), 1);
    EXPECT_EQ(Ile(uwagi, "wymienia dziecko I3 więcej niż raz"), 1);
    EXPECT_EQ(Ile(uwagi, "wymienia osobę I2 jako partnera więcej niż raz"), 1);
    EXPECT_EQ(Ile(uwagi, "ten sam dokument O1 więcej niż raz"), 1);
}

// "1 DIV N" (and any event line "N" with nothing under it) says there was
// no such event; "Y" says there was.
TEST_F(KroGedImportNaprawy, RozwodN)
{
    Importuj(Fixture("rozwod-n.ged"));
    EXPECT_EQ(Tekst("SELECT union_kind || '/' || union_status FROM union_rec WHERE src_id = 'F1'"), "marriage/unknown");
    EXPECT_EQ(Licz("SELECT COUNT(*) FROM event WHERE description = 'N'"), 0);
    EXPECT_EQ(Tekst("SELECT union_status FROM union_rec WHERE src_id = 'F2'"), "ended_divorce");
    EXPECT_EQ(Licz("SELECT COUNT(*) FROM event WHERE event_type = 'death'"), 0);
    EXPECT_EQ(Tekst("SELECT life_status FROM person WHERE src_id = 'I1'"), "unknown");
}

// Three records of one identifier: three persons, one warning naming it, and
// the family's pointer goes to the first.
TEST_F(KroGedImportNaprawy, PowtorzoneIdentyfikatory)
{
    const QStringList uwagi = Importuj(Fixture("powtorzone-identyfikatory.ged"));
    EXPECT_EQ(Licz("SELECT COUNT(*) FROM person WHERE src_id = 'I1'"), 3);
    EXPECT_EQ(Ile(uwagi, "identyfikator @I1@ ma w pliku 3 rekordy INDI"), 1);
    EXPECT_EQ(Tekst("SELECT n.surname FROM union_partner p JOIN person_name n ON n.person_id = p.person_id "
                    "WHERE p.role = 'husband'"),
        "Pierwszy");
}

// Several repeated identifiers: one warning each, in the order their second
// record comes in the file, with the count; the same identifier on records
// of different tags (or differing in letter case) is no repetition. The
// same from the tree and from the record reader.
TEST_F(KroGedImportNaprawy, PowtorzeniaWKolejnosciDrugiegoRekordu)
{
    const QByteArray plik = "0 HEAD\n1 CHAR UTF-8\n0 @A@ INDI\n0 @B@ INDI\n0 @A@ FAM\n0 @b@ INDI\n0 @B@ INDI\n"
                            "0 @C@ SOUR\n0 @A@ INDI\n0 @C@ SOUR\n0 @B@ INDI\n0 @A@ INDI\n0 @D@ NOTE x\n0 TRLR\n";
    for (const bool strumieniowo : {false, true}) {
        TRodzinaTestowa r;
        TGedImporter imp(r.db_);
        imp.Strumieniowo = strumieniowo;
        imp.WczytajBajty(plik, QStringLiteral("p.ged"), QString());
        imp.Importuj();
        const QStringList uwagi = imp.Uwagi().filter(QStringLiteral("ma w pliku"));
        EXPECT_EQ(uwagi,
            QStringList({QStringLiteral("UWAGA: identyfikator @B@ ma w pliku 3 rekordy INDI - każdy zapisano osobno, "
                                        "odnośniki wskazują pierwszy"),
                QStringLiteral("UWAGA: identyfikator @A@ ma w pliku 3 rekordy INDI - każdy zapisano osobno, "
                               "odnośniki wskazują pierwszy"),
                QStringLiteral("UWAGA: identyfikator @C@ ma w pliku 2 rekordy SOUR - każdy zapisano osobno, "
                               "odnośniki wskazują pierwszy")}))
            << strumieniowo;
    }
}

// A database error of the import names the record in the program's words,
// and no SQL text.
TEST_F(KroGedImportNaprawy, BladBazyNazywaRekord)
{
    Skrypt("CREATE TEMP TRIGGER psuj BEFORE INSERT ON child_link BEGIN SELECT RAISE(ABORT, 'psuj'); END;");
    try {
        Importuj(Fixture("dziecko-dwa-razy.ged"));
        FAIL() << "the import should stop";
    } catch (const EKroGedImport& e) {
        EXPECT_TRUE(e.Komunikat().startsWith(QStringLiteral("Import zatrzymał się na rekordzie @F1@: ")))
            << e.Komunikat().toStdString();
        EXPECT_FALSE(e.Komunikat().contains(QStringLiteral("psuj")));
        EXPECT_FALSE(e.Komunikat().contains(QStringLiteral("child_link")));
    }
    EXPECT_EQ(Licz("SELECT COUNT(*) FROM person"), 0);

    // A stage over the whole family is named by its stage.
    Skrypt("DROP TRIGGER psuj; CREATE TEMP TRIGGER psuj BEFORE UPDATE ON union_partner BEGIN "
           "SELECT RAISE(ABORT, 'psuj'); END;");
    TGedImporter imp(db_);
    imp.WczytajBajty("0 HEAD\n1 GEDC\n2 VERS 5.5.1\n1 CHAR UTF-8\n0 @I1@ INDI\n1 NAME Jan /Nowak/\n0 @F1@ FAM\n"
                     "1 HUSB @I1@\n1 MARR\n2 DATE 1920\n0 @F2@ FAM\n1 HUSB @I1@\n1 MARR\n2 DATE 1910\n0 TRLR\n",
        QStringLiteral("a.ged"), QString());
    try {
        imp.Importuj();
        FAIL() << "the import should stop";
    } catch (const EKroGedImport& e) {
        EXPECT_EQ(e.Komunikat(),
            QStringLiteral("Import zatrzymał się na etapie „kolejność związków”: baza rodziny nie przyjęła zapisu."));
    }
    EXPECT_EQ(Licz("SELECT COUNT(*) FROM person"), 0);
}

// The stages that put the family's marriages in order and fill the
// occupation dictionary: a database error names the stage in the program's
// words, no SQL text, and the import goes back whole.
TEST_F(KroGedImportNaprawy, BladBazyWEtapachRodziny)
{
    // A union of the family with the user's own marriage and a derived one
    // beside it, which the marriage stage deletes; a person with an
    // occupation not yet in the dictionary, which that stage adds.
    const qint64 u = Wstaw("INSERT INTO union_rec(uuid) VALUES ('zwiazek-1')");
    Wstaw("INSERT INTO event(uuid, event_type, scope, union_id, is_derived) VALUES ('slub-1', 'marriage', 'union', ?, "
          "0), ('slub-2', 'marriage', 'union', ?, 1)",
        {ParamLiczba(u), ParamLiczba(u)});
    Atrybut(Osoba("Jan", "Kowal"), "occupation", "kowal");
    const qint64 wierszy = Licz("SELECT (SELECT COUNT(*) FROM person) + (SELECT COUNT(*) FROM event) + "
                                "(SELECT COUNT(*) FROM archive_item)");
    struct {
        const char* nazwa;
        const char* wyzwalacz;
        const char* etap;
    } const przypadki[] = {
        {"Sluby", "BEFORE DELETE ON event WHEN OLD.is_derived = 1", "uzgodnienie ślubów"},
        {"Zawody", "BEFORE INSERT ON archive_item", "słownik zawodów"},
    };
    for (const auto& p : przypadki) {
        SCOPED_TRACE(p.nazwa);
        Skrypt(QByteArray("CREATE TEMP TRIGGER psuj ") + p.wyzwalacz + " BEGIN SELECT RAISE(ABORT, 'psuj'); END;");
        TGedImporter imp(db_);
        imp.WczytajBajty("0 HEAD\n1 GEDC\n2 VERS 5.5.1\n1 CHAR UTF-8\n0 @I1@ INDI\n1 NAME Anna /Nowak/\n0 TRLR\n",
            QStringLiteral("a.ged"), QString());
        try {
            imp.Importuj();
            ADD_FAILURE() << "the import should stop";
        } catch (const EKroGedImport& e) {
            EXPECT_EQ(e.Komunikat(),
                QStringLiteral("Import zatrzymał się na etapie „%1”: baza rodziny nie przyjęła zapisu.")
                    .arg(QString::fromUtf8(p.etap)));
            for (const char* sql : {"psuj", "event", "archive_item", "SQL", "constraint"})
                EXPECT_FALSE(e.Komunikat().contains(QLatin1String(sql), Qt::CaseInsensitive)) << sql;
        }
        EXPECT_EQ(Licz("SELECT COUNT(*) FROM person WHERE src_id = 'I1'"), 0);
        EXPECT_EQ(Licz("SELECT (SELECT COUNT(*) FROM person) + (SELECT COUNT(*) FROM event) + "
                       "(SELECT COUNT(*) FROM archive_item)"),
            wierszy);
        Skrypt("DROP TRIGGER psuj;");
    }
}

// Media FILE lines that lead out of the GEDCOM file's folder: a file
// elsewhere only with the user's consent (asked once, with how many), a
// link out of the folder, a device tree's file or a pipe never.
TEST_F(KroGedImportNaprawy, PlikiPozaFolderem)
{
    TKatalogTestowy kat;
    QDir().mkpath(kat.Sciezka("ged"));
    const QString ged = kat.Sciezka("ged/pliki.ged");
    ASSERT_TRUE(QFile::copy(Fixture("pliki-poza-folderem.ged"), ged));
    auto zapisz = [](const QString& p, const QByteArray& b) {
        QFile f(p);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(b);
    };
    zapisz(kat.Sciezka("poza.jpg"), "tajne");
    zapisz(kat.Sciezka("ged/w-folderze.jpg"), "obraz");
    ASSERT_TRUE(QFile::link(kat.Sciezka("poza.jpg"), kat.Sciezka("ged/dowiazanie.jpg")));
    ASSERT_EQ(mkfifo(kat.Sciezka("ged/kolejka").toLocal8Bit().constData(), 0600), 0);

    struct {
        const char* nazwa;
        bool zgoda;
        int bajtyPoza;
    } const kPrzypadki[] = {{"bez zgody", false, 0}, {"za zgodą", true, 5}};
    for (const auto& p : kPrzypadki) {
        SCOPED_TRACE(p.nazwa);
        Skrypt("DELETE FROM media_link; DELETE FROM media; DELETE FROM person_name; DELETE FROM person;");
        int pytan = 0, ile = 0;
        const QStringList uwagi = Importuj(ged, [&](int n) {
            ++pytan;
            ile = n;
            return p.zgoda;
        });
        EXPECT_EQ(pytan, 1);
        EXPECT_EQ(ile, 1);
        EXPECT_EQ(Licz("SELECT bytes FROM media WHERE src_id = 'O1'"), p.bajtyPoza);
        EXPECT_EQ(Licz("SELECT bytes FROM media WHERE src_id = 'O4'"), 5);
        for (const char* x : {"O2", "O3", "O5"}) {
            EXPECT_EQ(Licz(QStringLiteral("SELECT bytes FROM media WHERE src_id = '%1'").arg(QLatin1String(x))), 0)
                << x;
            EXPECT_TRUE(Tekst(QStringLiteral("SELECT sha256 FROM media WHERE src_id = '%1'").arg(QLatin1String(x)))
                            .startsWith(QStringLiteral("ged-brak:")))
                << x;
        }
        EXPECT_EQ(Ile(uwagi, "nie jest zwykłym plikiem"), 3);
        EXPECT_EQ(Ile(uwagi, "poza folderem pliku GEDCOM"), p.zgoda ? 0 : 1);
    }
    // Without anyone to ask nothing outside is read.
    Skrypt("DELETE FROM media_link; DELETE FROM media; DELETE FROM person_name; DELETE FROM person;");
    Importuj(ged);
    EXPECT_EQ(Licz("SELECT bytes FROM media WHERE src_id = 'O1'"), 0);
}

} // namespace

namespace {

// A dual year: the later year is the date's; with a day and month (and no
// other calendar named) a Julian date in both styles; a second year that
// is not the next one is no dual year.
TEST(KroGedDataRokuPodwojnego, Przypadki)
{
    struct {
        const char* tekst;
        bool czyta;
        int rok, miesiac, dzien;
        int32_t kalendarz;
        bool podwojna;
        TKroDateQual kw;
    } const kPrzypadki[] = {
        {"8 JAN 1699/00", true, 1700, 1, 8, kKalJulianski, true, gdqExact},
        {"1815/1816", true, 1816, 0, 0, kKalGregorianski, false, gdqExact},
        {"1751/2", true, 1752, 0, 0, kKalGregorianski, false, gdqExact},
        {"ABT 1751/52", true, 1752, 0, 0, kKalGregorianski, false, gdqAbout},
        {"@#DGREGORIAN@ 8 JAN 1699/00", true, 1700, 1, 8, kKalGregorianski, false, gdqExact},
        {"1701/03", false, 0, 0, 0, kKalGregorianski, false, gdqUnknown},
        {"8 JAN 1699", false, 0, 0, 0, kKalGregorianski, false, gdqUnknown},
        {"w roku 1699/00", false, 0, 0, 0, kKalGregorianski, false, gdqUnknown},
    };
    for (const auto& p : kPrzypadki) {
        SCOPED_TRACE(p.tekst);
        TKroDate d;
        WyczyscDate(d);
        ASSERT_EQ(CzytajDateRokuPodwojnego(QString::fromUtf8(p.tekst), d), p.czyta);
        if (!p.czyta)
            continue;
        EXPECT_EQ(d.Rok, p.rok);
        EXPECT_EQ(d.Miesiac, p.miesiac);
        EXPECT_EQ(d.Dzien, p.dzien);
        EXPECT_EQ(d.Kalendarz, p.kalendarz);
        EXPECT_EQ(d.Podwojna, p.podwojna);
        EXPECT_EQ(d.Kwalifikator, p.kw);
        EXPECT_EQ(d.Tekst, QString::fromUtf8(p.tekst));
    }
}

} // namespace

namespace {

// GEDCOM 7: a FILE is a URI whose special characters are percent-encoded,
// and @VOID@ points at nothing on purpose: no unknown record is told.
TEST_F(KroGedImportNaprawy, Gedcom7UriIVoid)
{
    TKatalogTestowy kat;
    QDir().mkpath(kat.Sciezka("media"));
    const QString ged = kat.Sciezka("bronte.ged");
    ASSERT_TRUE(QFile::copy(Fixture("gedcom7-uri-i-void.ged"), ged));
    QFile f(kat.Sciezka(QStringLiteral("media/CharlotteBrontë.jpg")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("obraz");
    f.close();
    const QStringList uwagi = Importuj(ged);
    EXPECT_EQ(Tekst("SELECT bytes || '|' || display_name FROM media"), QStringLiteral("5|CharlotteBrontë.jpg"));
    EXPECT_EQ(Ile(uwagi, "VOID"), 0) << uwagi.join(u'\n').toStdString();
    EXPECT_EQ(Licz("SELECT COUNT(*) FROM union_partner"), 1);
    EXPECT_EQ(Licz("SELECT COUNT(*) FROM child_link"), 0);
    EXPECT_EQ(Tekst("SELECT person_text || '|' || role FROM event_role"), "Patrick|witness");
}

} // namespace

namespace {

// An object with two FILE lines is two documents, both linked to its owners.
TEST_F(KroGedImportNaprawy, DokumentDwaPliki)
{
    const QStringList uwagi = Importuj(Fixture("dokument-dwa-pliki.ged"));
    EXPECT_EQ(Tekst("SELECT group_concat(display_name || ':' || COALESCE(title, ''), ',') FROM (SELECT * FROM media "
                    "ORDER BY id)"),
        QStringLiteral("portret.jpg:Portret,glos.mp3:Nagranie,list.pdf:,koperta.jpg:"));
    EXPECT_EQ(Licz("SELECT COUNT(*) FROM media_link WHERE target_type = 'person'"), 4);
    EXPECT_EQ(Ile(uwagi, "ma 2 pliki - każdy zapisuję jako osobny dokument"), 2);
}

} // namespace
