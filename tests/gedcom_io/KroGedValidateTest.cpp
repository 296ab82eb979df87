// The tag inventory of a file, the user's tag mappings, the stored inventory
// and the compatibility report.
#include "gedcom/KroGedValidate.h"
#include "gedcom/KroGedRead.h"
#include "tests/RodzinaTestowa.h"
#include "tests/TestUtil.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

// Checks how GEDCOM lines are counted by tag and context, how user mappings change what happens to
// an entry, and how the result is stored and reported. A reader is filled from a fixture or from
// bytes, SpisZnacznikow turns it into a list, and UzupelnijMapowania marks that list from the
// mappings in the database. Order matters there: a mapping must be stored before the list is
// marked, and the list marked before it is saved. Lookups match tag and context exactly, and Wpis
// returns a pointer into the caller's list, or null, so the list must outlive it.
const TZnacznikPliku* Wpis(const TZnacznikiPliku& spis, const char* tag, const char* kontekst)
{
    for (const TZnacznikPliku& z : spis)
        if (z.Tag == QLatin1String(tag) && z.Kontekst == QLatin1String(kontekst))
            return &z;
    return nullptr;
}

// The reader is local and gone once the list is returned, so the entries have to stay usable
// without it.
TZnacznikiPliku SpisFixtury()
{
    TGedFile plik;
    plik.Wczytaj(SciezkaZrodel(QStringLiteral("tests/fixtures/gedcom/spis/spis-znacznikow.ged")));
    return SpisZnacznikow(&plik);
}

TEST(KroGedValidate, SpisLiczyZnacznikiWKontekstach)
{
    const TZnacznikiPliku spis = SpisFixtury();
    // The context is the tag of the line above, or "*" for a record itself. A dotted pair is used
    // where one tag would be ambiguous: LANG under TRAN is counted apart for PLAC.TRAN and
    // NAME.TRAN.
    struct {
        const char* nazwa;
        const char* tag;
        const char* kontekst;
        int ile;
        TObslugaTagu obsluga;
    } const kPrzypadki[] = {
        {"RekordyOsob", "INDI", "*", 2, obStruktura},
        {"UrodzeniaOsob", "BIRT", "INDI", 2, obWchodzi},
        {"TranMiejsca", "TRAN", "PLAC", 1, obWchodzi},
        {"LangTranMiejsca", "LANG", "PLAC.TRAN", 1, obWchodzi},
        {"LangTranNazwy", "LANG", "NAME.TRAN", 1, obWchodzi},
        {"PrzezwiskoWchodzi", "NICK", "NAME", 1, obWchodzi},
        {"ZamieszkanieRodzinyGinie", "RESI", "FAM", 1, obWymagaDecyzji},
        {"FrelCzytanyPrzyDziecku", "_FREL", "CHIL", 1, obWchodzi},
        {"SchematNaglowka", "SCHMA", "HEAD", 1, obStruktura},
        {"TagSchematu", "TAG", "SCHMA", 1, obStruktura},
        {"CelNaglowka", "DEST", "HEAD", 1, obStruktura},
        {"SluzbaWojskowa", "_MILT", "INDI", 2, obWymagaDecyzji},
    };
    for (const auto& p : kPrzypadki) {
        SCOPED_TRACE(p.nazwa);
        const TZnacznikPliku* z = Wpis(spis, p.tag, p.kontekst);
        // Fatal on purpose, because the next lines read through the pointer.
        ASSERT_NE(z, nullptr);
        EXPECT_EQ(z->Ile, p.ile);
        EXPECT_EQ(z->Opis.Obsluga, p.obsluga);
    }
    EXPECT_TRUE(Wpis(spis, "BIRT", "INDI")->Probka.isEmpty());
    // A long sample of Polish text ends at a whole character within 120 bytes.
    const QString probka = Wpis(spis, "_MILT", "INDI")->Probka;
    // The limit is in bytes, not characters. Letters such as "ł" take two bytes in UTF-8, so a cut
    // at 120 may fall inside one and has to step back to 119; the lower bound of 118 catches a cut
    // that drops more than that.
    EXPECT_LE(probka.toUtf8().size(), 120);
    EXPECT_GE(probka.toUtf8().size(), 118);
    EXPECT_FALSE(probka.contains(QChar::ReplacementCharacter));
    // startsWith also accepts an empty string, so this check proves something only together with
    // the lower bound above.
    EXPECT_TRUE(QStringLiteral("służba w 1. pułku ułanów krechowieckich im. płk. Bolesława Mościckiego, szwadron "
                               "karabinów maszynowych, ranny pod Komarowem")
                    .startsWith(probka));
}

// Adds nothing to its base but a suite name. GoogleTest does not allow TEST and TEST_F in one
// suite, so the tests that use db_ stand apart from those that need only a reader.
class KroGedValidateMapowania : public TRodzinaTestu { };

TEST_F(KroGedValidateMapowania, KontekstSzczegolnyPrzedOgolnym)
{
    // Stored in lower case here and found below as "_MILT", so the case of the tag must not
    // matter. A note is accepted without a target.
    ZapiszMapowanie(db_, "_milt", "*", dtNotatka, QString(), QString());
    ZapiszMapowanie(db_, "_MILT", "INDI", dtZdarzenie, " military ", "Wojsko");
    TDecyzjaTagu d;
    QString cel, etykieta;
    ASSERT_TRUE(MapowanieZnacznika(db_, "_MILT", "INDI", d, cel, etykieta));
    EXPECT_EQ(d, dtZdarzenie);
    EXPECT_EQ(cel, QStringLiteral("military"));
    // FAM has no rule of its own, so the answer comes from "*"; the INDI rule must not leak into
    // it.
    ASSERT_TRUE(MapowanieZnacznika(db_, "_MILT", "FAM", d, cel, etykieta));
    EXPECT_EQ(d, dtNotatka);
    // The same tag and context again: the new rule replaces the old one, so the count below stays
    // 1 instead of becoming 2.
    ZapiszMapowanie(db_, "_MILT", "INDI", dtAtrybut, "status", QString());
    EXPECT_EQ(Licz("SELECT COUNT(*) FROM ged_tag_map WHERE tag = '_MILT' AND context = 'INDI'"), 1);
    // A try block instead of EXPECT_THROW, because the message of the exception is checked too.
    try {
        // A target of one space counts as no target, and an attribute cannot do without one.
        ZapiszMapowanie(db_, "_DEG", "INDI", dtAtrybut, " ", QString());
        FAIL() << "an attribute without a target was stored";
    } catch (const EKroGedValidate& e) {
        EXPECT_TRUE(e.Komunikat().contains(QStringLiteral("atrybut osoby")));
    }
    EXPECT_THROW(ZapiszMapowanie(db_, " ", "INDI", dtNotatka, QString(), QString()), EKroGedValidate);
    // Removal ignores case as well. With the general rule gone nothing covers FAM, although the
    // INDI rule is still stored.
    UsunMapowanie(db_, "_milt", "*");
    EXPECT_FALSE(MapowanieZnacznika(db_, "_MILT", "FAM", d, cel, etykieta));
}

TEST_F(KroGedValidateMapowania, SpisZapisanyWczytanyIRaport)
{
    // Not const, since UzupelnijMapowania changes the entries in place.
    TZnacznikiPliku spis = SpisFixtury();
    ZapiszMapowanie(db_, "_MILT", "*", dtZdarzenie, "military", QString());
    UzupelnijMapowania(db_, spis);
    ZapiszSpisZnacznikow(db_, spis, QStringLiteral("spis-znacznikow.ged"));
    EXPECT_EQ(PlikSpisuZnacznikow(db_), QStringLiteral("spis-znacznikow.ged"));
    const TZnacznikiPliku wczytany = WczytajSpisZnacznikow(db_);
    // Fatal, because first() must not be called on an empty list.
    ASSERT_EQ(wczytany.size(), spis.size());
    EXPECT_EQ(wczytany.first().Ile, 2);
    const TPodsumowanieZnacznikow p = PodsumujZnaczniki(wczytany, 0);
    EXPECT_EQ(p.Roznych, int(spis.size()));
    const QString raport = RaportZgodnosci(wczytany, p, QStringLiteral("spis-znacznikow.ged"));
    // The whole report is compared with a stored text, so a change of wording or layout needs that
    // fixture changed with it.
    EXPECT_TRUE(ZgodnyZWzorcem(QStringLiteral("tests/fixtures/gedcom/spis/spis-znacznikow.raport.txt"), raport));
    const int mapowania = int(raport.indexOf(QStringLiteral("TWOJE MAPOWANIA")));
    ASSERT_GE(mapowania, 0);
    // The search starts at the mappings heading, so a mention of the tag higher up does not count,
    // and a missing one gives -1 and fails.
    EXPECT_GT(raport.indexOf(QStringLiteral("_MILT"), mapowania), mapowania);
    // Takes the part before the "ROZPOZNANE" heading, where a mapped tag must no longer appear.
    // Were the heading missing, indexOf would give -1 and mid(0, -1) the whole report, in which
    // _MILT stands under the mappings, so the check would still fail.
    const QString doDecyzji = raport.mid(0, raport.indexOf(QStringLiteral("ROZPOZNANE")));
    EXPECT_FALSE(doDecyzji.contains(QStringLiteral("_MILT")));
}

} // namespace

namespace {

TEST_F(KroGedValidateMapowania, MapowanieTylkoTamGdzieImportJeStosuje)
{
    // Of these rows only an extension under INDI can be mapped, with case and outer spaces
    // ignored. NAME and _UID are refused even there, and so are other contexts, whole records and
    // a blank tag.
    struct {
        const char* nazwa;
        QString tag, kontekst;
        bool honorowane;
    } const przypadki[] = {
        {"PodOsoba", "_MILT", "INDI", true},
        {"MaleLitery", "_milt", " INDI ", true},
        {"CzytanyZawsze", "NAME", "INDI", false},
        {"IdentyfikatorOsoby", "_UID", "INDI", false},
        {"PodRodzina", "_MILT", "FAM", false},
        {"PodDzieckiem", "_FREL", "CHIL", false},
        {"PodNazwa", "NICK", "NAME", false},
        {"Rekord", "_PLAC", "*", false},
        {"PustyTag", " ", "INDI", false},
    };
    for (const auto& p : przypadki)
        EXPECT_EQ(MapowanieHonorowane(p.tag, p.kontekst), p.honorowane) << p.nazwa;

    // A general rule maps the entry under INDI, never the one under FAM.
    ZapiszMapowanie(db_, "_MILT", "*", dtNotatka, QString(), QString());
    TZnacznikPliku indi, fam;
    indi.Tag = fam.Tag = QStringLiteral("_MILT");
    indi.Kontekst = QStringLiteral("INDI");
    fam.Kontekst = QStringLiteral("FAM");
    // The braces copy both entries, so the results have to be read from the list and not from indi
    // and fam.
    TZnacznikiPliku spis = {indi, fam};
    UzupelnijMapowania(db_, spis);
    EXPECT_TRUE(spis[0].Zmapowany);
    EXPECT_FALSE(spis[1].Zmapowany);
}

// The lines under an unmapped extension need a decision; once it is mapped
// to an event they go in with it.
TEST_F(KroGedValidateMapowania, LinieRozszerzeniaIdaZaNim)
{
    TGedFile f;
    // The bytes are parsed directly and "a.ged" is just a name, so no such file has to exist. PLAC
    // and DATE stand one level below _MILT and so get the context "_MILT".
    f.WczytajBajty("0 HEAD\n1 GEDC\n2 VERS 5.5.1\n1 CHAR UTF-8\n0 @I1@ INDI\n1 _MILT\n2 PLAC Verdun\n"
                   "2 DATE 1916\n0 TRLR\n",
        QStringLiteral("a.ged"));
    TZnacznikiPliku spis = SpisZnacznikow(&f);
    UzupelnijMapowania(db_, spis);
    const auto obsluga = [&](const char* tag) {
        for (const TZnacznikPliku& z : spis)
            if (z.Tag == QLatin1String(tag) && z.Kontekst == u"_MILT")
                return z.Opis.Obsluga;
        // Differs from both values expected below, so a missing entry fails the checks instead of
        // passing them.
        return obStruktura;
    };
    EXPECT_EQ(obsluga("PLAC"), obWymagaDecyzji);
    ZapiszMapowanie(db_, "_MILT", "INDI", dtZdarzenie, "military", QString());
    // Run a second time over the same list: the handling set by the first run must be worked out
    // anew, not kept.
    UzupelnijMapowania(db_, spis);
    EXPECT_EQ(obsluga("PLAC"), obWchodzi);
    EXPECT_EQ(obsluga("DATE"), obWchodzi);
}

// The lines of a person's association (not of an event's) have a context
// of their own, which needs a decision; those of an event's are taken in.
TEST(KroGedValidatePowtorzenia, PowiazanieOsobyMaWlasnyKontekst)
{
    TGedFile f;
    f.WczytajBajty("0 HEAD\n1 GEDC\n2 VERS 7.0\n0 @I1@ INDI\n1 ASSO @I2@\n2 ROLE OTHER\n3 PHRASE sąsiad\n"
                   "1 BIRT\n2 ASSO @I2@\n3 ROLE OTHER\n4 PHRASE akuszerka\n0 @I2@ INDI\n0 TRLR\n",
        QStringLiteral("a.ged"));
    const TZnacznikiPliku spis = SpisZnacznikow(&f);
    const auto obsluga = [&](const char* tag, const char* kontekst) {
        // Cast to int so that both returns of the lambda have one type and -1 can stand for a
        // missing entry.
        for (const TZnacznikPliku& z : spis)
            if (z.Tag == QLatin1String(tag) && z.Kontekst == QLatin1String(kontekst))
                return int(z.Opis.Obsluga);
        return -1;
    };
    EXPECT_EQ(obsluga("ASSO", "INDI"), obWymagaDecyzji);
    EXPECT_EQ(obsluga("ROLE", "INDI.ASSO"), obWymagaDecyzji);
    // The direct parent of this PHRASE is ROLE, yet its context is INDI.ASSO: everything below a
    // person's association shares that context, however deep it lies.
    EXPECT_EQ(obsluga("PHRASE", "INDI.ASSO"), obWymagaDecyzji);
    EXPECT_EQ(obsluga("ASSO", "BIRT"), obWchodzi);
    // The ROLE under the birth's association keeps the plain context ASSO. Without the dotted form
    // both ROLE lines would fall into one entry, and one handling would have to serve for both.
    EXPECT_EQ(obsluga("ROLE", "ASSO"), obWchodzi);
    // A citation under a family link writes nothing, nor do its lines.
    TGedFile g;
    // The two citations differ only in their parent: page 7 hangs under FAMC and page 8 under
    // BIRT, so PAGE must appear once as FAMC.SOUR and once as SOUR.
    g.WczytajBajty("0 HEAD\n1 GEDC\n2 VERS 5.5.1\n1 CHAR UTF-8\n0 @S1@ SOUR\n1 TITL K\n0 @I1@ INDI\n"
                   "1 FAMC @F1@\n2 SOUR @S1@\n3 PAGE k. 7\n1 BIRT\n2 SOUR @S1@\n3 PAGE k. 8\n0 TRLR\n",
        QStringLiteral("b.ged"));
    const TZnacznikiPliku spis2 = SpisZnacznikow(&g);
    const auto obsluga2 = [&](const char* tag, const char* kontekst) {
        for (const TZnacznikPliku& z : spis2)
            if (z.Tag == QLatin1String(tag) && z.Kontekst == QLatin1String(kontekst))
                return int(z.Opis.Obsluga);
        return -1;
    };
    EXPECT_EQ(obsluga2("SOUR", "FAMC"), obWymagaDecyzji);
    EXPECT_EQ(obsluga2("PAGE", "FAMC.SOUR"), obWymagaDecyzji);
    EXPECT_EQ(obsluga2("SOUR", "BIRT"), obStruktura);
    EXPECT_EQ(obsluga2("PAGE", "SOUR"), obWchodzi);
    // Uses the first lookup and so the first file: PHRASE under the ROLE of the birth's
    // association, the counterpart of the INDI.ASSO line checked earlier.
    EXPECT_EQ(obsluga("PHRASE", "ROLE"), obWchodzi);
}

// What the family takes once though the file repeats it, told by the file
// check as the import tells it, and in the report.
TEST(KroGedValidatePowtorzenia, PowtorzeniaWPliku)
{
    const auto powtorzenia = [](const char* plik) {
        TGedFile f;
        f.Wczytaj(SciezkaZrodel(QStringLiteral("tests/fixtures/gedcom/import/") + QLatin1String(plik)));
        return PowtorzeniaWPliku(&f);
    };
    // List equality also checks the order: the record's message comes first, then the family's
    // partner, then its child.
    EXPECT_EQ(powtorzenia("dziecko-dwa-razy.ged"),
        QStringList({QStringLiteral("Rekord @I1@ wskazuje dokument @O1@ więcej niż raz - wejdzie jeden odnośnik"),
            QStringLiteral("Rodzina @F1@ wymienia osobę @I2@ jako partnera więcej niż raz - wejdzie jedno powiązanie"),
            QStringLiteral("Rodzina @F1@ wymienia dziecko @I3@ więcej niż raz - wejdzie jedno powiązanie")}));
    // Three records with one identifier give a single message with their number, not one message
    // for each extra record.
    const QStringList rekordy = powtorzenia("powtorzone-identyfikatory.ged");
    EXPECT_EQ(rekordy,
        QStringList(QStringLiteral(
            "Identyfikator @I1@ ma w pliku 3 rekordy INDI - każdy wejdzie osobno, odnośniki wskażą pierwszy")));
    // The inventory and the summary are empty, which shows that the section depends on the
    // repetitions alone. The heading is underlined to its own length, 19 characters, and the lines
    // end in CR LF.
    const QString raport = RaportZgodnosci({}, {}, QStringLiteral("a.ged"), rekordy);
    EXPECT_TRUE(raport.contains(QStringLiteral("POWTÓRZENIA W PLIKU\r\n-------------------\r\n  Identyfikator @I1@")));
    EXPECT_TRUE(powtorzenia("rozwod-n.ged").isEmpty());
}

// The inventory counted in the reader's first pass is the one counted over
// the records read again: the same entries in the same order with the same
// counts and samples, also where a citation names a source record further
// down the file (its record waits for the whole file), a source is written
// as text, or a tag only looks like SOUR.
TEST(KroGedValidatePierwszePrzejscie, TenSamSpisCoPoPonownymOdczycie)
{
    // In the first sample @S1@ is defined only at the end and @S9@ nowhere, so a record citing it
    // cannot be settled before the file ends. The others put the source first, write it as plain
    // text, and vary the tag as "Sour", "sOuR" and "SOURX". The list is not const because the
    // files found below are appended.
    QList<QPair<QString, QByteArray>> pliki = {
        {QStringLiteral("zrodla na koncu"),
            "0 HEAD\n1 CHAR UTF-8\n0 @I1@ INDI\n1 NOTE pierwsza\n1 SOUR @S1@\n2 PAGE 5\n2 _WLASNY x\n"
            "0 @I2@ INDI\n1 NOTE druga\n1 _INNY y\n0 @I3@ INDI\n1 BIRT\n2 SOUR @S9@\n3 TEXT tekst\n"
            "0 @S1@ SOUR\n1 TITL Księga\n0 TRLR\n"},
        {QStringLiteral("zrodla na poczatku"),
            "0 HEAD\n1 CHAR UTF-8\n0 @S1@ SOUR\n1 TITL Księga\n0 @I1@ INDI\n1 SOUR @S1@\n2 PAGE 5\n"
            "1 SOUR Kronika parafii\n2 _WLASNY z\n0 @F1@ FAM\n1 MARR\n2 Sour @S1@\n3 PAGE 7\n0 TRLR\n"},
        {QStringLiteral("znaczniki podobne"),
            "0 HEAD\n1 CHAR UTF-8\n0 @I1@ INDI\n1 sour @S2@\n2 NOTE n\n1 SOURX @S2@\n1 EVEN\n2 sOuR tekstem\n"
            "3 _X a\n0 @S2@ SOUR\n0 @I2@ INDI\n1 SOUR @S2@\n2 NOTE m\n0 TRLR\n"},
    };
    const QString katalog = SciezkaDanychTestowych(QStringLiteral("gedcom"));
    QStringList nazwy;
    // With no path for the test data the first two folders would become "/5" and "/7" in the root.
    // The condition below skips them then, while the fixture folder still passes because its path
    // contains "fixtures".
    for (const QString& d : {katalog + QStringLiteral("/5"), katalog + QStringLiteral("/7"),
             SciezkaZrodel(QStringLiteral("tests/fixtures/gedcom/spis"))})
        if (!katalog.isEmpty() || d.contains(QLatin1String("fixtures")))
            for (const QString& n : QDir(d).entryList({QStringLiteral("*.ged")}, QDir::Files, QDir::Name))
                nazwy << d + u'/' + n;
    for (const QString& n : std::as_const(nazwy)) {
        QFile f(n);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << n.toStdString();
        pliki.append({n, f.readAll()});
    }
    for (const auto& [nazwa, bajty] : std::as_const(pliki)) {
        TSpisZnacznikowPrzejscia przejscie;
        TCzytnikGed czytnik;
        // The collector gets each record through the callback during this single read.
        czytnik.WczytajBajty(bajty, QStringLiteral("a.ged"), [&](const TGedNode* r) { przejscie.Rekord(r); });
        // Asked for only after the read has ended, since the records that wait for a source can be
        // finished only then, with the reader at hand.
        const TZnacznikiPliku spis = przejscie.Wynik(czytnik);
        // A separate reader without a callback gives the reference, so nothing collected in the
        // first pass can affect it.
        TCzytnikGed drugi;
        drugi.WczytajBajty(bajty, QStringLiteral("a.ged"));
        const TZnacznikiPliku wzor = SpisZnacznikow(drugi);
        // Fatal, because the loop uses one index for both lists.
        ASSERT_EQ(spis.size(), wzor.size()) << nazwa.toStdString();
        for (qsizetype i = 0; i < spis.size(); ++i) {
            EXPECT_EQ(spis[i].Tag, wzor[i].Tag) << nazwa.toStdString() << " " << i;
            EXPECT_EQ(spis[i].Kontekst, wzor[i].Kontekst) << nazwa.toStdString() << " " << i;
            EXPECT_EQ(spis[i].Ile, wzor[i].Ile) << nazwa.toStdString() << " " << wzor[i].Tag.toStdString();
            EXPECT_EQ(spis[i].Probka, wzor[i].Probka) << nazwa.toStdString() << " " << wzor[i].Tag.toStdString();
        }
    }
    // The sample of a note is the first in the file, from the record that waited.
    TSpisZnacznikowPrzejscia przejscie;
    TCzytnikGed czytnik;
    // Relies on "zrodla na koncu" staying first in the list. There @I1@ waits for @S1@ while @I2@
    // passes at once, so a plain running count would meet the note "druga" before "pierwsza".
    czytnik.WczytajBajty(pliki[0].second, QStringLiteral("a.ged"), [&](const TGedNode* r) { przejscie.Rekord(r); });
    const TZnacznikiPliku spis = przejscie.Wynik(czytnik);
    const TZnacznikPliku* notatka = Wpis(spis, "NOTE", "INDI");
    ASSERT_TRUE(notatka);
    EXPECT_EQ(notatka->Probka, QStringLiteral("pierwsza"));
    EXPECT_EQ(notatka->Ile, 2);
    // Its entries stand before those first met in the records after it.
    const auto miejsce = [&](const char* tag) {
        for (qsizetype i = 0; i < spis.size(); ++i)
            if (spis[i].Tag == QLatin1String(tag))
                return i;
        return qsizetype(-1);
    };
    EXPECT_LT(miejsce("_WLASNY"), miejsce("_INNY"));
    // Needed beside the comparison above: a missing _WLASNY gives -1, which is less than the place
    // of _INNY and would pass there.
    EXPECT_GE(miejsce("_WLASNY"), 0);
}

} // namespace
