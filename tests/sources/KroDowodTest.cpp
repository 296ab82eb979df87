/*
 * Checks how strong the proof behind a recorded fact is and how that strength is worded. Plain
 * tests grade citations built in memory and check the labels and the Mills description. The
 * fixture tests fill a database with sources, events, citations and files, then read results back
 * by event or person id. An event takes the highest grade among its citations, a person's summary
 * counts events with and without citations, and the last test reads the graded citations together
 * with their scans.
 */
#include "sources/KroDowod.h"

#include "sources/KroPorzadekZrodel.h"
#include "sources/KroSources.h"

#include "tests/RodzinaTestowa.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

TCytowanieInfo Klasy(const char* zrodlo, const char* informacja, const char* dowod, int pewnosc = 0)
{
    TCytowanieInfo c;
    c.KlasaZrodla = QString::fromUtf8(zrodlo);
    c.KlasaInformacji = QString::fromUtf8(informacja);
    c.KlasaDowodu = QString::fromUtf8(dowod);
    c.Pewnosc = pewnosc;
    return c;
}

class KroDowodBaza : public ::testing::Test {
protected:
    // The two levels matter to the scan tests: files of a cited source at level dokument count for
    // the event, files of a zbior do not.
    void SetUp() override
    {
        osoba = r.Wstaw(QStringLiteral("INSERT INTO person(uuid, sex) VALUES ('a', 'M')"));
        ksiega = Zrodlo(QStringLiteral("Księga"), QStringLiteral("zbior"));
        dokument = Zrodlo(QStringLiteral("Świadectwo"), QStringLiteral("dokument"));
    }

    qint64 Zrodlo(const QString& tytul, const QString& poziom)
    {
        return r.Wstaw(QStringLiteral("INSERT INTO source(title, source_level) VALUES (?, ?)"),
            {ParamTekst(tytul), ParamTekst(poziom)});
    }
    // Pass 0 for the side that does not own the event, person or union. The type is fixed as
    // birth, so events differ in owner, status and the derived flag.
    qint64 Zdarzenie(qint64 osobaId, qint64 zwiazek, const QString& status = QString(), int pochodne = 0)
    {
        return r.Wstaw(QStringLiteral("INSERT INTO event(event_type, person_id, union_id, fact_status, is_derived) "
                                      "VALUES ('birth', ?, ?, ?, ?)"),
            {ParamIdLubNull(osobaId), ParamIdLubNull(zwiazek), ParamTekst(status), ParamLiczba(pochodne)});
    }
    // Leaves the information and evidence classes at the column defaults, so a citation marked
    // original here grades 3; grade 4 also needs primary and direct.
    qint64 Cytowanie(qint64 zrodlo, qint64 zdarzenie, int pewnosc, const QString& klasa = QString())
    {
        return r.Wstaw(QStringLiteral("INSERT INTO citation(source_id, target_type, target_id, confidence, "
                                      "src_class) VALUES (?, 'event', ?, ?, ?)"),
            {ParamLiczba(zrodlo), ParamLiczba(zdarzenie), ParamLiczba(pewnosc), ParamTekst(klasa)});
    }
    // A file can belong to a source through source_id, to a citation through a row from Link, or
    // to both.
    qint64 Plik(qint64 zrodlo = 0)
    {
        return r.Wstaw(
            QStringLiteral("INSERT INTO media(media_kind, source_id) VALUES ('scan', ?)"), {ParamIdLubNull(zrodlo)});
    }
    void Link(qint64 plik, qint64 cytowanie)
    {
        r.db_.WykonajZ(QStringLiteral("INSERT INTO media_link(media_id, target_type, target_id) VALUES (?, "
                                      "'citation', ?)"),
            {ParamLiczba(plik), ParamLiczba(cytowanie)});
    }

    TRodzinaTestowa r;
    qint64 osoba = 0, ksiega = 0, dokument = 0;
};

} // namespace

// A recognised source class decides the grade and confidence is ignored: a derivative with
// confidence 4 still gives 2. An empty or unrecognised class falls back to confidence, where 4
// gives 3, 3 gives 2 and the other values tried, including 7, give 1. Matching is case-sensitive,
// so Original with confidence 3 gives 2, not 4.
TEST(KroDowod, SilaDowodu)
{
    struct {
        TCytowanieInfo c;
        int sila;
    } przypadki[] = {
        {Klasy("original", "primary", "direct", 0), 4},
        {Klasy("original", "primary", "indirect", 4), 3},
        {Klasy("original", "", "direct", 4), 3},
        {Klasy("derivative", "primary", "direct", 4), 2},
        {Klasy("authored", "", "", 4), 1},
        {Klasy("", "primary", "direct", 4), 3},
        {Klasy("", "", "", 3), 2},
        {Klasy("", "", "", 2), 1},
        {Klasy("", "", "", 1), 1},
        {Klasy("", "", "", 0), 1},
        {Klasy("", "", "", 7), 1},
        {Klasy("Original", "primary", "direct", 3), 2},
    };
    for (const auto& p : przypadki)
        EXPECT_EQ(SilaDowodu(p.c), p.sila) << p.c.KlasaZrodla.toStdString() << " " << p.c.Pewnosc;
    // The array position is the grade; a number past the end, such as 9, gets the label of grade
    // 0.
    const char* opisy[] = {"brak źródła", "słaby", "odpis", "oryginał", "oryginał, wprost"};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(OpisSilyDowodu(i), QString::fromUtf8(opisy[i]));
    EXPECT_EQ(OpisSilyDowodu(9), QStringLiteral("brak źródła"));
}

// One assessed class is enough for the full three-part text; the short text needs all three empty.
TEST(KroDowod, OpisMillsa)
{
    EXPECT_EQ(OpisMillsa(Klasy("", "", "negative")),
        QStringLiteral("źródło nie oceniono, informacja nie oceniono, "
                       "dowód negatywny"));
    EXPECT_EQ(OpisMillsa(Klasy("original", "primary", "direct")),
        QStringLiteral("źródło oryginalne, informacja pierwotna, dowód bezpośredni"));
    EXPECT_EQ(OpisMillsa(Klasy("", "", "")), QStringLiteral("bez klasyfikacji Millsa"));
}

TEST_F(KroDowodBaza, SilaISkanyZdarzenia)
{
    const qint64 e = Zdarzenie(osoba, 0);
    EXPECT_EQ(SilaDowoduFaktu(r.db_, e), 0);
    EXPECT_EQ(LiczbaSkanowFaktu(r.db_, e), 0);
    const qint64 c1 = Cytowanie(ksiega, e, 3);
    const qint64 c2 = Cytowanie(dokument, e, 0, QStringLiteral("original"));
    // The first citation grades 2 from its confidence, the second 3 from its class despite
    // confidence 0; the event takes the maximum, not the sum.
    EXPECT_EQ(SilaDowoduFaktu(r.db_, e), 3);
    // One file linked to both citations counts once; the document's own files count; the book's do not.
    const qint64 wspolny = Plik();
    Link(wspolny, c1);
    Link(wspolny, c2);
    Plik(dokument);
    Plik(ksiega);
    // Reached both through its document and through the link to c1, yet counted once: the shared
    // file, the document's other file and this one make 3.
    const qint64 wDokumencie = Plik(dokument);
    Link(wDokumencie, c1);
    EXPECT_EQ(LiczbaSkanowFaktu(r.db_, e), 3);
    EXPECT_EQ(LiczbaSkanowFaktu(r.db_, e + 1), 0);
}

TEST_F(KroDowodBaza, Udokumentowanie)
{
    // A person without facts gets an empty text, not a line of zeros.
    EXPECT_EQ(OpisUdokumentowania(PoliczUdokumentowanie(r.db_, osoba)), QString());
    EXPECT_EQ(PoliczUdokumentowanie(r.db_, 0).Faktow, 0);
    const qint64 zwiazek = r.Wstaw(QStringLiteral("INSERT INTO union_rec(union_kind) VALUES ('marriage')"));
    r.db_.WykonajZ(QStringLiteral("INSERT INTO union_partner(union_id, person_id, role) VALUES (?, ?, 'husband')"),
        {ParamLiczba(zwiazek), ParamLiczba(osoba)});
    const qint64 oryginal = Zdarzenie(osoba, 0);
    Cytowanie(dokument, oryginal, 4);
    const qint64 odpis = Zdarzenie(osoba, 0, QString(), 1); // the person's own derived events count
    Cytowanie(ksiega, odpis, 3);
    Zdarzenie(osoba, 0);
    Cytowanie(ksiega, Zdarzenie(osoba, 0, QStringLiteral("rejected")), 4);
    Zdarzenie(0, zwiazek);
    Zdarzenie(0, zwiazek, QString(), 1); // a derived union event does not
    // Counted are oryginal, odpis, the uncited birth and the plain union event, which makes 4. The
    // rejected event drops out despite its citation. Two have a source, and the one cited with
    // confidence 4 counts as from an original even though its source class is empty.
    const TUdokumentowanie u = PoliczUdokumentowanie(r.db_, osoba);
    EXPECT_EQ(u.Faktow, 4);
    EXPECT_EQ(u.ZeZrodlem, 2);
    EXPECT_EQ(u.ZOryginalu, 1);
    EXPECT_EQ(OpisUdokumentowania(u),
        QStringLiteral("Udokumentowanie: 4 fakty - ze źródłem 2 (z oryginału 1), bez "
                       "źródła 2"));
    // The fields are facts, facts with a source and facts from an original; those without a source
    // come from subtraction. Counts 1, 4 and 5 cover the three Polish plural forms.
    TUdokumentowanie jeden {1, 1, 0};
    EXPECT_EQ(OpisUdokumentowania(jeden),
        QStringLiteral("Udokumentowanie: 1 fakt - ze źródłem 1 (z oryginału 0), bez "
                       "źródła 0"));
    TUdokumentowanie piec {5, 0, 0};
    EXPECT_EQ(OpisUdokumentowania(piec),
        QStringLiteral("Udokumentowanie: 5 faktów - ze źródłem 0 (z oryginału 0), "
                       "bez źródła 5"));
}

TEST_F(KroDowodBaza, DowodFaktuZeSkanami)
{
    const auto plik = [&](const QString& nazwa, const QString& sciezka, qint64 zrodlo) {
        return r.Wstaw(QStringLiteral("INSERT INTO media(media_kind, display_name, rel_path, source_id) VALUES "
                                      "('scan', ?, ?, ?)"),
            {ParamTekst(nazwa), ParamTekst(sciezka), ParamIdLubNull(zrodlo)});
    };
    // Joins names in list order and adds + where the file exists on disk, so one comparison checks
    // selection, order and existence.
    const auto nazwy = [](const TMediaLista& l) {
        QStringList n;
        for (const TMediaInfo& m : l)
            n << m.Nazwa + (m.PlikIstnieje ? "+" : "");
        return n.join(',');
    };
    const qint64 pusty = Zdarzenie(osoba, 0, QStringLiteral("probable"));
    TDowodFaktu d = CzytajDowodFaktu(r.db_, r.katalog_.Sciezka(), pusty);
    EXPECT_EQ(d.IdZdarzenia, pusty);
    EXPECT_EQ(d.Ocena.Status, QStringLiteral("probable"));
    EXPECT_TRUE(d.Akty.isEmpty());
    EXPECT_EQ(d.NajwyzszaSila, 0);
    EXPECT_TRUE(CzytajDowodFaktu(r.db_, r.katalog_.Sciezka(), 0).Akty.isEmpty());

    const qint64 e = Zdarzenie(osoba, 0);
    const qint64 drugiDokument = Zrodlo(QStringLiteral("Akt zgonu"), QStringLiteral("dokument"));
    const qint64 zWlasnymi = Cytowanie(ksiega, e, 2, QStringLiteral("original"));
    const qint64 zDokumentu = Cytowanie(dokument, e, 4);
    const qint64 zKsiegi = Cytowanie(ksiega, e, 1);
    Cytowanie(drugiDokument, e, 0);
    // Own files by display name; the cited document's files by stored path;
    // the book's files never stand in for a citation without its own.
    Link(plik(QStringLiteral("b.jpg"), QStringLiteral("media\\b.jpg"), 0), zWlasnymi);
    // Name and path sort differently here: by path this file would come after b.jpg, by name it
    // comes first.
    Link(plik(QStringLiteral("a.jpg"), QStringLiteral("media\\z.jpg"), 0), zWlasnymi);
    plik(QStringLiteral("strona 2"), QStringLiteral("media\\dok\\2.jpg"), dokument);
    plik(QStringLiteral("strona 1"), QStringLiteral("media\\dok\\1.jpg"), dokument);
    plik(QStringLiteral("okładka"), QStringLiteral("media\\ksiega.jpg"), ksiega);
    QDir().mkpath(r.katalog_.Sciezka("media"));
    // The stored path has a backslash, the real one a forward slash; the file must still be found.
    QFile f(r.katalog_.Sciezka("media/b.jpg"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();

    d = CzytajDowodFaktu(r.db_, r.katalog_.Sciezka(), e);
    ASSERT_EQ(d.Akty.size(), 4);
    // Strongest come first. Two records share grade 3, and the one with confidence 4 precedes the
    // one with confidence 2 although it was inserted later. A zero id skips the id check in the
    // loop; that record is identified by its source afterwards.
    struct {
        qint64 cytowanie;
        QString skany;
        bool dokumentu;
        int sila;
    } const oczekiwane[] = {
        {zDokumentu, QStringLiteral("strona 1,strona 2"), true, 3},
        {zWlasnymi, QStringLiteral("a.jpg,b.jpg+"), false, 3}, {zKsiegi, QString(), false, 1},
        {0, QString(), false, 1}, // a document without files
    };
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        if (oczekiwane[i].cytowanie) {
            EXPECT_EQ(d.Akty[i].Cytowanie.Id, oczekiwane[i].cytowanie);
        }
        EXPECT_EQ(nazwy(d.Akty[i].Skany), oczekiwane[i].skany);
        EXPECT_EQ(d.Akty[i].SkanyDokumentu, oczekiwane[i].dokumentu);
        EXPECT_EQ(d.Akty[i].Sila, oczekiwane[i].sila);
    }
    EXPECT_EQ(d.Akty[3].Cytowanie.ZrodloId, drugiDokument);
    EXPECT_EQ(d.NajwyzszaSila, 3);
}
