// The whole-file import as one bulk insertion against the same file imported
// row by row through every trigger, into families that already hold rows:
// the journal of the import is the same row by row (each row's changes in
// their order), the family is the same, and the undo of either import gives
// the same family back.
#include "gedcom/KroGedImport.h"

#include "core/KroDziennik.h"
#include "core/KroUndo.h"
#include "tests/RodzinaTestowa.h"
#include "tests/TestUtil.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

const char* const kPlik
    = "0 HEAD\n1 GEDC\n2 VERS 5.5.1\n1 CHAR UTF-8\n"
      "0 @N1@ NOTE Notatka wspólna\n"
      "0 @R1@ REPO\n1 NAME Archiwum Państwowe\n"
      "0 @S1@ SOUR\n1 TITL Księga chrztów\n1 AUTH Parafia\n1 REPO @R1@\n"
      "0 @S2@ SOUR\n1 TITL Spis ludności\n"
      "0 @O1@ OBJE\n1 FILE skan.jpg\n2 FORM jpg\n"
      "0 @I1@ INDI\n1 NAME Jan /Kowalski/\n1 SEX M\n1 BIRT\n2 DATE 12 MAR 1850\n2 PLAC Kraków\n3 MAP\n4 LATI N50.06\n"
      "4 LONG E19.94\n2 SOUR @S1@\n3 PAGE k. 12\n3 QUAY 3\n1 OCCU rolnik\n1 RESI\n2 ADDR ul. Długa 5\n3 CITY Kraków\n"
      "1 NOTE @N1@\n1 NOTE Druga notatka\n1 OBJE @O1@\n1 FAMS @F1@\n1 FAMS @F2@\n1 DEAT\n2 DATE 1910\n"
      "0 @I2@ INDI\n1 NAME Anna /Nowak/\n2 _MARNM Kowalska\n1 SEX F\n1 BIRT\n2 DATE ABT 1855\n2 PLAC Lwów\n"
      "1 OCCU rolnik\n1 FAMS @F1@\n1 ASSO @I1@\n2 RELA świadek\n"
      "0 @I3@ INDI\n1 NAME Piotr /Kowalski/\n1 SEX M\n1 BIRT\n2 DATE 1880\n2 PLAC Wieś Nowa\n1 FAMC @F1@\n"
      "1 EDUC szkoła\n1 SOUR @S2@\n"
      "0 @I4@ INDI\n1 NAME Maria /Lis/\n1 SEX F\n1 FAMS @F2@\n1 RELI katolik\n"
      "0 @I5@ INDI\n1 NAME Ewa /Kowalska/\n1 SEX F\n1 FAMC @F2@\n1 FAMC @F1@\n2 PEDI adopted\n"
      "0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n1 MARR\n2 DATE 1878\n2 PLAC Kraków\n1 CHIL @I3@\n1 CHIL @I5@\n"
      "0 @F2@ FAM\n1 HUSB @I1@\n1 WIFE @I4@\n1 MARR\n2 DATE 1870\n1 CHIL @I5@\n"
      "0 TRLR\n";

// Rows the families hold before the import; the file's Kraków meets the
// place already there.
void PrzedImportem(TRodzinaTestowa& r)
{
    ZalozDziennik(r.db_);
    const qint64 osoba = r.Osoba("Stefan", "Kowalski", "M");
    r.Zdarzenie(osoba, "birth", 1820, r.Miejsce("Kraków"));
    r.Miejsce("Lwów");
}

// A value that one import draws anew (a row's uuid, a time stamp) as what it
// stands for: the uuid of a row of the family by that row.
QString Ujednolic(TRodzinaTestowa& r, const QString& tabela, const QString& snapshot)
{
    if (snapshot.isEmpty())
        return snapshot;
    QJsonObject o = QJsonDocument::fromJson(snapshot.toUtf8()).object();
    o.remove(QStringLiteral("created_at"));
    o.remove(QStringLiteral("updated_at"));
    if (o.contains(QStringLiteral("uuid"))) {
        const QString uuid = o.value(QStringLiteral("uuid")).toString();
        const qint64 id = r.Licz(
            QStringLiteral("SELECT COALESCE(MAX(id), 0) FROM %1 WHERE uuid = ?").arg(tabela), {ParamTekst(uuid)});
        o.insert(QStringLiteral("uuid"), id ? QStringLiteral("wiersz %1").arg(id) : QStringLiteral("inny"));
    }
    return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact));
}

QStringList Dziennik(TRodzinaTestowa& r, qint64 wpis)
{
    QStringList wynik;
    struct TWiersz {
        QString Tab, Wiersz, Rodzaj, Zdjecie;
    };
    QVector<TWiersz> wiersze;
    for (auto w = r.db_.Wiersze(QStringLiteral("SELECT tab, row_id, kind, COALESCE(snapshot, '') FROM undo_row "
                                               "WHERE batch_id = ? ORDER BY tab, row_id, id"),
             {ParamLiczba(wpis)});
         !w->KoniecWierszy; w->Dalej())
        wiersze.append(
            {w->PoleNr(0).JakoTekst(), w->PoleNr(1).JakoTekst(), w->PoleNr(2).JakoTekst(), w->PoleNr(3).JakoTekst()});
    for (const TWiersz& w : wiersze)
        wynik.append(w.Tab + u' ' + w.Wiersz + u' ' + w.Rodzaj + u' ' + Ujednolic(r, w.Tab, w.Zdjecie));
    return wynik;
}

// The family's rows that the import writes, without what it draws anew.
QString Rodzina(TRodzinaTestowa& r)
{
    QStringList czesci;
    for (const char* sql : {"SELECT group_concat(x, ';') FROM (SELECT id || sex || COALESCE(note, '') || "
                            "COALESCE(life_status, '') AS x FROM person ORDER BY id)",
             "SELECT group_concat(x, ';') FROM (SELECT id || ':' || person_id || COALESCE(given1, '') || "
             "COALESCE(surname, '') || name_type || is_primary AS x FROM person_name ORDER BY id)",
             "SELECT group_concat(x, ';') FROM (SELECT id || ':' || event_type || COALESCE(person_id, '') || '/' || "
             "COALESCE(union_id, '') || COALESCE(date_y, '') || COALESCE(place_id, '') || COALESCE(address_id, '') "
             "|| COALESCE(description, '') AS x FROM event ORDER BY id)",
             "SELECT group_concat(x, ';') FROM (SELECT id || name || COALESCE(lat, '') AS x FROM place ORDER BY id)",
             "SELECT group_concat(x, ';') FROM (SELECT id || ':' || union_id || person_id || role || seq AS x FROM "
             "union_partner ORDER BY id)",
             "SELECT group_concat(x, ';') FROM (SELECT id || ':' || union_id || person_id || rel_father || rel_mother "
             "AS x FROM child_link ORDER BY id)",
             "SELECT COUNT(*) || '/' || (SELECT COUNT(*) FROM source) || '/' || (SELECT COUNT(*) FROM media) || '/' "
             "|| (SELECT COUNT(*) FROM event_role) || '/' || (SELECT COUNT(*) FROM person_attr) FROM citation"})
        czesci.append(r.Tekst(QString::fromUtf8(sql)));
    return czesci.join(u'\n');
}

struct TWynik {
    qint64 Wpis = 0;
    QStringList Uwagi;
    QString Raport;
};

TWynik Importuj(TRodzinaTestowa& r, bool zbiorczo, const QByteArray& plik = QByteArray(kPlik),
    bool strumieniowo = false, const QString& folder = QString())
{
    TPartiaImportu partia(r.db_, riGedcom, QStringLiteral("Import z pliku test.ged"), QString());
    TGedImporter imp(r.db_);
    imp.Zbiorczo = zbiorczo;
    imp.Strumieniowo = strumieniowo;
    imp.WczytajBajty(plik, QStringLiteral("test.ged"), folder);
    imp.Importuj();
    TWynik w;
    w.Wpis = partia.Id();
    w.Uwagi = imp.Uwagi();
    w.Raport = imp.RaportImportu();
    partia.Zakoncz(w.Raport);
    return w;
}

// Every row of the family but what an import draws anew.
QString CalaRodzina(TRodzinaTestowa& r)
{
    QStringList tabele;
    for (auto w = r.db_.Wiersze(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT "
                                               "LIKE 'sqlite%' AND name NOT LIKE 'undo%' AND name <> 'schema_meta' ORDER BY name"));
         !w->KoniecWierszy; w->Dalej())
        tabele << w->PoleNr(0).JakoTekst();
    QString wynik;
    for (const QString& t : tabele) {
        QStringList kolumny;
        for (auto w = r.db_.Wiersze(QStringLiteral("SELECT name FROM pragma_table_info(?)"), {ParamTekst(t)});
             !w->KoniecWierszy; w->Dalej()) {
            const QString k = w->PoleNr(0).JakoTekst();
            if (k != u"uuid" && k != u"created_at" && k != u"updated_at" && k != u"imported_at")
                kolumny << QStringLiteral("quote(\"%1\")").arg(k);
        }
        wynik += t + u'\n'
            + r.Tekst(QStringLiteral("SELECT group_concat(x, char(10)) FROM (SELECT %1 AS x FROM \"%2\" ORDER BY rowid)")
                          .arg(kolumny.join(QStringLiteral(" || ',' || ")), t))
            + u'\n';
    }
    return wynik;
}

TEST(KroGedImportZbiorczoTest, DziennikIRodzinaJakWierszPoWierszu)
{
    TRodzinaTestowa wierszami;
    PrzedImportem(wierszami);
    const QString przed = Rodzina(wierszami);
    const qint64 wpisA = Importuj(wierszami, false).Wpis;
    TRodzinaTestowa zbiorczo;
    PrzedImportem(zbiorczo);
    const qint64 wpisB = Importuj(zbiorczo, true).Wpis;

    EXPECT_EQ(Rodzina(zbiorczo), Rodzina(wierszami));
    const QStringList oczekiwany = Dziennik(wierszami, wpisA);
    // The file's rows, and changes of rows it wrote and of a row from before.
    ASSERT_GT(oczekiwany.size(), 40);
    ASSERT_TRUE(oczekiwany.filter(QRegularExpression(QStringLiteral(" U "))).size() > 0);
    EXPECT_EQ(Dziennik(zbiorczo, wpisB), oczekiwany);

    CofnijImport(wierszami.db_, wpisA);
    CofnijImport(zbiorczo.db_, wpisB);
    EXPECT_EQ(Rodzina(wierszami), przed);
    EXPECT_EQ(Rodzina(zbiorczo), przed);
}

// The file read record by record gives the family, the journal, the
// warnings and the report the tree gives: for the file above and for every
// shared sample file.
TEST(KroGedImportZbiorczoTest, RekordPoRekordzieJakZDrzewa)
{
    QList<QPair<std::string, QByteArray>> pliki = {{"test.ged", QByteArray(kPlik)}};
    QString folder;
    const QString katalog = SciezkaDanychTestowych(QStringLiteral("gedcom"));
    if (katalog.isEmpty())
        std::printf("%s\n", BrakDanychTestowych(QStringLiteral("gedcom")).c_str());
    else
        for (QDirIterator it(katalog, {QStringLiteral("*.ged")}, QDir::Files, QDirIterator::Subdirectories);
             it.hasNext();) {
            const QString sciezka = it.next();
            QFile f(sciezka);
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            pliki.append({sciezka.toStdString(), f.readAll()});
        }
    for (const auto& p : pliki) {
        TRodzinaTestowa zDrzewa, strumien;
        PrzedImportem(zDrzewa);
        PrzedImportem(strumien);
        TWynik a, b;
        try {
            a = Importuj(zDrzewa, true, p.second, false);
        } catch (const EKro& e) {
            a.Raport = e.Komunikat();
        }
        try {
            b = Importuj(strumien, true, p.second, true);
        } catch (const EKro& e) {
            b.Raport = e.Komunikat();
        }
        EXPECT_EQ(b.Raport, a.Raport) << p.first;
        EXPECT_EQ(b.Uwagi, a.Uwagi) << p.first;
        EXPECT_EQ(CalaRodzina(strumien), CalaRodzina(zDrzewa)) << p.first;
        EXPECT_EQ(Dziennik(strumien, b.Wpis), Dziennik(zDrzewa, a.Wpis)) << p.first;
        // The tag inventory the same from both.
        TGedFile plik;
        TCzytnikGed czytnik;
        try {
            plik.WczytajBajty(p.second, QStringLiteral("test.ged"));
            czytnik.WczytajBajty(p.second, QStringLiteral("test.ged"));
        } catch (const EKroGedRead&) {
            continue;
        }
        auto opis = [](const TZnacznikiPliku& spis) {
            QStringList w;
            for (const TZnacznikPliku& z : spis)
                w << z.Tag + u'|' + z.Kontekst + u'|' + QString::number(z.Ile) + u'|' + z.Probka + u'|'
                        + QString::number(int(z.Opis.Obsluga));
            return w;
        };
        const QStringList zDrzewaSpis = opis(SpisZnacznikow(&plik));
        EXPECT_FALSE(zDrzewaSpis.isEmpty()) << p.first;
        EXPECT_EQ(opis(SpisZnacznikow(czytnik)), zDrzewaSpis) << p.first;
    }
}

// A file large enough for the import to set the family's indexes aside
// and make them again at the end.
QByteArray DuzyPlik()
{
    QByteArray b = "0 HEAD\n1 GEDC\n2 VERS 5.5.1\n1 CHAR UTF-8\n0 @S1@ SOUR\n1 TITL Księga\n";
    for (int i = 1; i <= 1200; ++i) {
        const QByteArray n = QByteArray::number(i);
        b += "0 @I" + n + "@ INDI\n1 NAME Jan" + n + " /Nowak" + QByteArray::number(i % 37) + "/\n1 SEX "
            + (i % 2 ? "M" : "F") + "\n1 BIRT\n2 DATE " + QByteArray::number(1 + i % 28) + " MAR "
            + QByteArray::number(1800 + i % 150) + "\n2 PLAC Wieś " + QByteArray::number(i % 90)
            + "\n2 SOUR @S1@\n3 PAGE k. " + n + "\n1 RESI\n2 DATE " + QByteArray::number(1830 + i % 120)
            + "\n2 PLAC Miasto " + QByteArray::number(i % 40) + "\n1 OCCU rolnik\n";
        if (i % 2 == 0)
            b += "1 FAMS @F" + QByteArray::number(i / 2) + "@\n";
    }
    for (int r = 1; r <= 600; ++r)
        b += "0 @F" + QByteArray::number(r) + "@ FAM\n1 WIFE @I" + QByteArray::number(2 * r) + "@\n1 MARR\n2 DATE "
            + QByteArray::number(1820 + r % 150) + "\n";
    return b + "0 TRLR\n";
}

QString Indeksy(TRodzinaTestowa& r)
{
    return r.Tekst("SELECT group_concat(name || ':' || sql, char(10)) FROM (SELECT name, sql FROM sqlite_master "
                   "WHERE type = 'index' AND sql IS NOT NULL ORDER BY rowid)");
}

// With the connection's temporary storage in files the indexes set aside are
// made again with worker threads and a smaller page cache: the same family,
// indexes (in their order) and journal as with the storage in memory, and
// the connection's settings as they were.
TEST(KroGedImportZbiorczoTest, IndeksyOdkladaneTakSamoZSortowaniemWPlikach)
{
    TRodzinaTestowa pamiec, pliki;
    pliki.db_.WykonajPozaBlokiem(QStringLiteral("PRAGMA temp_store = FILE"), {});
    ASSERT_EQ(pliki.Licz("PRAGMA temp_store"), 1);
    // A cache larger than the rebuild's, as a large import sets it.
    pliki.db_.WykonajPozaBlokiem(QStringLiteral("PRAGMA cache_size = -100000"), {});
    ZalozDziennik(pamiec.db_);
    ZalozDziennik(pliki.db_);
    const qint64 wpisA = Importuj(pamiec, true, DuzyPlik()).Wpis;
    const qint64 pamiecPrzed = pliki.Licz("PRAGMA cache_size"), watkiPrzed = pliki.Licz("PRAGMA threads");
    const qint64 wpisB = Importuj(pliki, true, DuzyPlik()).Wpis;

    ASSERT_EQ(pliki.Licz("SELECT COUNT(*) FROM person"), 1200);
    EXPECT_EQ(CalaRodzina(pliki), CalaRodzina(pamiec));
    EXPECT_EQ(Indeksy(pliki), Indeksy(pamiec));
    EXPECT_TRUE(Indeksy(pliki).contains("ix_event_rocznica"));
    EXPECT_EQ(Dziennik(pliki, wpisB), Dziennik(pamiec, wpisA));
    EXPECT_EQ(pliki.Licz("PRAGMA cache_size"), pamiecPrzed);
    EXPECT_EQ(pliki.Licz("PRAGMA threads"), watkiPrzed);
}

// A file of more rows than the queue of the insert thread holds (persons
// with names, births, citations and two kinds of role, families with
// partners, children and marriages), with lines whose statements wait for
// the queue (a new occupation item, a place's name in another language, a
// name form) and lines that raise warnings in between.
QByteArray PlikPonadKolejke(int osob)
{
    QByteArray b = "0 HEAD\n1 GEDC\n2 VERS 5.5.1\n1 CHAR UTF-8\n0 @S1@ SOUR\n1 TITL Księga\n";
    for (int i = 1; i <= osob; ++i) {
        const QByteArray n = QByteArray::number(i);
        b += "0 @I" + n + "@ INDI\n1 NAME Jan" + n + " /Nowak" + QByteArray::number(i % 37) + "/\n";
        if (i % 900 == 5)
            b += "2 TRAN Ян" + n + " /Новак/\n3 LANG Russian\n";
        b += QByteArray("1 SEX ") + (i % 2 ? "M" : "F") + "\n1 BIRT\n2 DATE " + QByteArray::number(1 + i % 28)
            + " MAR " + QByteArray::number(1800 + i % 150) + "\n2 PLAC Wieś " + QByteArray::number(i % 90) + "\n";
        if (i % 1000 == 11)
            b += "3 TRAN Village " + n + "\n4 LANG English\n";
        if (i == 1)
            b += "2 ASSO @I" + QByteArray::number(osob - 1) + "@\n3 ROLE WITN\n";
        if (i == 2)
            b += "2 ASSO @I1@\n3 ROLE WITN\n";
        b += "2 SOUR @S1@\n3 PAGE k. " + n + "\n";
        if (i % 700 == 3)
            b += "1 DEAT\n2 DATE nieznana " + n + "\n";
        if (i % 800 == 9)
            b += "1 OCCU zawód " + n + "\n";
        if (i % 2 == 0)
            b += "1 FAMS @F" + QByteArray::number(i / 2) + "@\n";
    }
    for (int r = 1; r <= osob / 2; ++r) {
        b += "0 @F" + QByteArray::number(r) + "@ FAM\n1 HUSB @I" + QByteArray::number(2 * r - 1) + "@\n1 WIFE @I"
            + QByteArray::number(2 * r) + "@\n1 MARR\n2 DATE " + QByteArray::number(1820 + r % 150) + "\n";
        if (2 * r + 1 <= osob)
            b += "1 CHIL @I" + QByteArray::number(2 * r + 1) + "@\n";
        if (r % 1500 == 2)
            b += "1 CHIL @X" + QByteArray::number(r) + "@\n";
    }
    return b + "0 TRLR\n";
}

// The threads of this process.
int Watki()
{
    return int(QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size());
}

constexpr int kOsobPonadKolejke = 3000;

// The bulk import hands its frequent inserts to a thread of their own: for a
// file of more rows than its queue holds, the family, the journal, the
// warnings (in their order) and the report are those of the import row by
// row, from the tree and from the record reader, and no thread is left.
TEST(KroGedImportZbiorczoWTle, PlikPonadKolejkeJakWierszPoWierszu)
{
    const QByteArray plik = PlikPonadKolejke(kOsobPonadKolejke);
    TRodzinaTestowa wierszami;
    PrzedImportem(wierszami);
    const TWynik a = Importuj(wierszami, false, plik);
    ASSERT_EQ(wierszami.Licz("SELECT COUNT(*) FROM person"), kOsobPonadKolejke + 1);
    ASSERT_GT(wierszami.Licz("SELECT (SELECT COUNT(*) FROM person) + (SELECT COUNT(*) FROM person_name) + (SELECT "
                             "COUNT(*) FROM event) + (SELECT COUNT(*) FROM citation)"),
        16 * 512); // packets in the queue, rows in a packet
    ASSERT_EQ(wierszami.Licz("SELECT COUNT(*) FROM event_role"), 2);
    ASSERT_GT(wierszami.Licz("SELECT COUNT(*) FROM place_name"), 0);
    ASSERT_GT(a.Uwagi.filter(QStringLiteral("X2")).size(), 0) << a.Uwagi.join(u'\n').toStdString();
    for (const bool strumieniowo : {false, true}) {
        SCOPED_TRACE(strumieniowo);
        const int watki = Watki();
        TRodzinaTestowa zbiorczo;
        PrzedImportem(zbiorczo);
        const TWynik b = Importuj(zbiorczo, true, plik, strumieniowo);
        EXPECT_EQ(Watki(), watki);
        EXPECT_EQ(b.Raport, a.Raport);
        EXPECT_EQ(b.Uwagi, a.Uwagi);
        EXPECT_EQ(CalaRodzina(zbiorczo), CalaRodzina(wierszami));
        EXPECT_EQ(Dziennik(zbiorczo, b.Wpis), Dziennik(wierszami, a.Wpis));
    }
}

// A row refused in the middle of the file, at its last person, in the
// families and among the associations written after all persons: the
// import stops with the message of the import row by row, naming the
// record, the family is as before, and the thread is gone.
TEST(KroGedImportZbiorczoWTle, BladWSrodkuNazywaRekord)
{
    const QByteArray plik = PlikPonadKolejke(kOsobPonadKolejke);
    const QString ostatni = QString::number(kOsobPonadKolejke), przedostatni = QString::number(kOsobPonadKolejke - 1);
    struct {
        QString wyzwalacz, xref;
    } const przypadki[] = {
        {QStringLiteral("BEFORE INSERT ON event WHEN NEW.src_id = 'I2345'"), QStringLiteral("I2345")},
        {QStringLiteral("BEFORE INSERT ON citation WHEN NEW.page = 'k. 2001'"), QStringLiteral("I2001")},
        {QStringLiteral("BEFORE INSERT ON person WHEN NEW.src_id = 'I%1'").arg(ostatni), QStringLiteral("I") + ostatni},
        {QStringLiteral("BEFORE INSERT ON union_partner WHEN NEW.seq = 1 AND NEW.union_id >= 1400 AND NEW.role = "
                        "'wife'"),
            QStringLiteral("F1400")},
        {QStringLiteral("BEFORE INSERT ON child_link WHEN NEW.person_id = (SELECT id FROM person WHERE src_id = "
                        "'I%1')")
                .arg(przedostatni),
            QStringLiteral("F%1").arg(kOsobPonadKolejke / 2 - 1)},
        {QStringLiteral("BEFORE INSERT ON event_role WHEN NEW.person_id = (SELECT id FROM person WHERE src_id = "
                        "'I%1')")
                .arg(przedostatni),
            QStringLiteral("I") + przedostatni},
    };
    for (const auto& p : przypadki) {
        SCOPED_TRACE(p.wyzwalacz.toStdString());
        const QString wyzwalacz
            = QStringLiteral("CREATE TEMP TRIGGER psuj %1 BEGIN SELECT RAISE(ABORT, 'psuj'); END").arg(p.wyzwalacz);
        QString oczekiwany;
        {
            TRodzinaTestowa r;
            PrzedImportem(r);
            r.db_.WykonajPozaBlokiem(wyzwalacz, {});
            try {
                Importuj(r, false, plik);
                ADD_FAILURE() << "the import row by row should stop";
            } catch (const EKroGedImport& e) {
                oczekiwany = e.Komunikat();
            }
        }
        EXPECT_TRUE(oczekiwany.startsWith(QStringLiteral("Import zatrzymał się na rekordzie @%1@: ").arg(p.xref)))
            << oczekiwany.toStdString();
        for (const bool strumieniowo : {false, true}) {
            SCOPED_TRACE(strumieniowo);
            const int watki = Watki();
            TRodzinaTestowa r;
            PrzedImportem(r);
            const QString przed = CalaRodzina(r);
            r.db_.WykonajPozaBlokiem(wyzwalacz, {});
            try {
                Importuj(r, true, plik, strumieniowo);
                ADD_FAILURE() << "the import should stop";
            } catch (const EKroGedImport& e) {
                EXPECT_EQ(e.Komunikat(), oczekiwany);
            }
            EXPECT_EQ(Watki(), watki);
            EXPECT_EQ(CalaRodzina(r), przed);
        }
    }
}

} // namespace
