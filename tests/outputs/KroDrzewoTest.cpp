// The tree rows: the walk to ancestors and descendants, the wording of
// persons, spouses and parents, hiding the living, and the default names.
#include "outputs/KroHtmlExport.h"

#include "app/KroJezyk.h"
#include "app/KroNapisy.h"
#include "persons/KroFormyOsoby.h"
#include "tests/outputs/RodzinaDrzewa.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

using TDrzewo = TRodzinaDrzewa;

// Turns each row into "level/kind text", where kind 0 is a person of the tree and 1 a spouse, so
// that a whole tree can be compared at once. The text is the last arg, so a "%1" inside it would
// not be replaced.
QStringList Teksty(const TModelDrzewa& m)
{
    QStringList t;
    for (const TWierszDrzewa& w : m)
        t.append(QStringLiteral("%1/%2 %3").arg(w.Poziom).arg(w.Rodzaj).arg(w.Tekst));
    return t;
}

TEST_F(TDrzewo, PotomkowieZMalzonkamiIRodzicamiMalzonkow)
{
    TKroHtmlExport e(db_);
    // The result counts the persons of the line, Jan, Anna and Ola, and not their three spouses.
    EXPECT_EQ(e.ZbudujDrzewo(jan, false), 3);
    // Tomek's row stands on level 3, but a spouse's row does not raise MaksPoziom, so the deepest
    // level is Ola's.
    EXPECT_EQ(e.MaksPoziom, 2);
    EXPECT_EQ(e.LiczbaUtajnionych, 0);
    // A spouse's row comes right after the person's, one level deeper, and is followed by the
    // children of that union on the same level. The parents are named only for a spouse, because
    // those of a person in the line are already in the tree; Tomek has none recorded, so his row
    // ends after the name.
    const QStringList oczekiwane = {
        QStringLiteral("0/0 <b>Jan Pietras</b> (ur. 12.03.1888 r. Nowa Wieś - zm. 1950 r.)"),
        QStringLiteral(
            "1/1 (śl. 05.1920 r. Nowa Wieś) <b>Zuzanna Pietras z d. Wrona, 1v. Sobczak</b> (ur. ok. 1891 r.) "
            "c. Feliksa i Leokadii z d. Bąk"),
        QStringLiteral("1/0 <b>Anna Pietras</b> (ur. 1921 r.)"),
        QStringLiteral("2/1 (śl. 1945 r.) <b>Piotr Kowal</b> (ur. 1919 r.) s. Adama i Marii z d. Kowal"),
        QStringLiteral("2/0 <b>Ola Kowal</b> (ur. 2005 r.)"),
        QStringLiteral("3/1 (śl. 2025 r.) <b>Tomek Nowak</b>"),
    };
    EXPECT_EQ(Teksty(e.WierszeDrzewa()), oczekiwane);
    // The body lines: each union one list with the spouse item and the
    // children's items; the root item begins with two tabs.
    const QStringList l = e.LinieDrzewa();
    // The size is asserted first because the indexes below would run past the end of a shorter
    // list.
    ASSERT_GE(l.size(), 4);
    EXPECT_TRUE(l[0].startsWith(QStringLiteral("\t\t<li><b>Jan Pietras</b>")));
    EXPECT_EQ(l[1], QStringLiteral("\t\t\t<ul>"));
    EXPECT_TRUE(l[2].startsWith(QStringLiteral("\t\t\t\t<li class=\"malzenstwo\">(śl. 05.1920")));
    EXPECT_TRUE(l[3].startsWith(QStringLiteral("\t\t\t\t<li><b>Anna Pietras</b>")));
    EXPECT_EQ(l.last(), QStringLiteral("\t\t</li>"));
}

TEST_F(TDrzewo, PrzodkowieMezczyzniPrzedKobietami)
{
    TKroHtmlExport e(db_);
    // Ancestors have no spouse rows, so here the number of persons equals the number of rows.
    EXPECT_EQ(e.ZbudujDrzewo(ola, true), 9);
    EXPECT_EQ(e.MaksPoziom, 3);
    // The walk goes depth first: Piotr's whole branch comes before Anna's, and in each pair the
    // father stands before the mother. Marriages and the names of parents are left out, as both
    // parents have rows of their own.
    const QStringList oczekiwane = {
        QStringLiteral("0/0 <b>Ola Kowal</b> (ur. 2005 r.)"),
        QStringLiteral("1/0 <b>Piotr Kowal</b> (ur. 1919 r.)"),
        QStringLiteral("2/0 <b>Adam Kowal</b>"),
        QStringLiteral("2/0 <b>Maria Kowal</b> (ur. 1895 r.)"),
        QStringLiteral("1/0 <b>Anna Pietras</b> (ur. 1921 r.)"),
        QStringLiteral("2/0 <b>Jan Pietras</b> (ur. 12.03.1888 r. Nowa Wieś - zm. 1950 r.)"),
        QStringLiteral("2/0 <b>Zuzanna Pietras z d. Wrona, 1v. Sobczak</b> (ur. ok. 1891 r.)"),
        QStringLiteral("3/0 <b>Feliks Wrona</b> (ur. 1860 r.)"),
        QStringLiteral("3/0 <b>Leokadia Wrona z d. Bąk</b> (ur. 1865 r.)"),
    };
    EXPECT_EQ(Teksty(e.WierszeDrzewa()), oczekiwane);
    EXPECT_EQ(e.DomyslnyTytul(ola), QStringLiteral("Kowal"));
    EXPECT_EQ(e.DomyslnyPodtytul(ola, true), QStringLiteral("Ola Kowal - przodkowie"));
}

TEST_F(TDrzewo, NazwiskaPoKolejnychSlubach)
{
    TKroHtmlExport e(db_);
    e.ZbudujDrzewo(zuzanna, false);
    TModelDrzewa w = e.WierszeDrzewa();
    ASSERT_GE(w.size(), 3);
    // Zuzanna was born Wrona and married Sobczak in 1912 and Pietras in 1920. The latest surname
    // leads, the maiden name follows after "z d.", and only the earlier marriage is numbered.
    EXPECT_EQ(w[0].Tekst, QStringLiteral("<b>Zuzanna Pietras z d. Wrona, 1v. Sobczak</b> (ur. ok. 1891 r.)"));
    EXPECT_EQ(w[1].Tekst, QStringLiteral("(śl. 1912 r.) <b>Karol Sobczak</b> (ur. 1885 r.)"));
    EXPECT_TRUE(w[2].Tekst.startsWith(QStringLiteral("(śl. 05.1920 r. Nowa Wieś) <b>Jan Pietras</b>")));

    // With this option the maiden name leads and each marriage is numbered, the last one too,
    // which gives "2v. Pietras".
    e.Opcje.NazwiskoRodowe = true;
    e.ZbudujDrzewo(zuzanna, false);
    EXPECT_EQ(
        e.WierszeDrzewa()[0].Tekst, QStringLiteral("<b>Zuzanna Wrona, 1v. Sobczak, 2v. Pietras</b> (ur. ok. 1891 r.)"));
    e.ZbudujDrzewo(jan, false);
    // As Jan's spouse she loses the "2v. Pietras", since that is the very union the row describes.
    // The closing tag in the expected text proves that nothing follows Sobczak.
    EXPECT_TRUE(e.WierszeDrzewa()[1].Tekst.contains(QStringLiteral("<b>Zuzanna Wrona, 1v. Sobczak</b>")));

    // Without any union, a surname other than the maiden name.
    const qint64 sama = Osoba(QStringLiteral("Zofia"), QStringLiteral("Pietras"), QStringLiteral("F"));
    // The maiden name is written straight into the name record. With no union to take surnames
    // from, the recorded surname Pietras counts as the one from a first marriage.
    Wykonaj("UPDATE person_name SET maiden = 'Wrona' WHERE person_id = ?", sama);
    e.Opcje.NazwiskoRodowe = false;
    e.ZbudujDrzewo(sama, true);
    EXPECT_EQ(e.WierszeDrzewa()[0].Tekst, QStringLiteral("<b>Zofia Pietras z d. Wrona</b>"));
    e.Opcje.NazwiskoRodowe = true;
    e.ZbudujDrzewo(sama, true);
    EXPECT_EQ(e.WierszeDrzewa()[0].Tekst, QStringLiteral("<b>Zofia Wrona, 1v. Pietras</b>"));
}

TEST_F(TDrzewo, UtajnieniZyjacychWPotomkach)
{
    TKroHtmlExport e(db_);
    e.Opcje.Utajnij = true;
    // Hidden persons still count: the number is 3, as without hiding, although Ola's name is gone.
    EXPECT_EQ(e.ZbudujDrzewo(jan, false), 3);
    const TModelDrzewa w = e.WierszeDrzewa();
    ASSERT_EQ(w.size(), 6);
    // The spouse's living father is not named in the parents' text.
    EXPECT_EQ(w[3].Tekst, QStringLiteral("(śl. 1945 r.) <b>Piotr Kowal</b> (ur. 1919 r.) s. Marii z d. Kowal"));
    // A hidden person is replaced by the word for the relation, in the right gender: Ola is
    // "córka" as a child and Tomek "mąż" as a spouse.
    EXPECT_EQ(w[4].Tekst, QStringLiteral("<span class=\"utajniony\">córka</span>"));
    // Two living partners: the marriage keeps no date.
    EXPECT_EQ(w[5].Tekst, QStringLiteral("(śl.) <span class=\"utajniony\">mąż</span>"));
    // Only Ola and Tomek are counted. Piotr's living father is left out of the parents' text but
    // has no row here, so he adds nothing.
    EXPECT_EQ(e.LiczbaUtajnionych, 2);
}

TEST_F(TDrzewo, UtajnionaOsobaLiczonaRaz)
{
    // Ola shown as Tomek's daughter-in-law would be shown twice: as a child
    // and as a spouse. Tomek's own descendants show her as his wife.
    Dziecko(zwiazekD, ola); // a data fault: Ola recorded as her own child
    TKroHtmlExport e(db_);
    e.Opcje.Utajnij = true;
    e.ZbudujDrzewo(tomek, false);
    // Tomek is the root and is shown; Ola is his wife and, below, his "child".
    const TModelDrzewa w = e.WierszeDrzewa();
    ASSERT_GE(w.size(), 3);
    EXPECT_EQ(w[1].Tekst, QStringLiteral("(śl.) <span class=\"utajniony\">żona</span>"));
    EXPECT_EQ(w[2].Tekst, QStringLiteral("<span class=\"utajniony\">córka</span>"));
    // Two rows are hidden but both are Ola, so the counter has to go by person and not by row.
    EXPECT_EQ(e.LiczbaUtajnionych, 1);
}

TEST_F(TDrzewo, UtajnionyKorzen)
{
    TKroHtmlExport e(db_);
    e.Opcje.Utajnij = true;
    e.ZbudujDrzewo(ola, true);
    // Without UtajnijGlowna the living root is shown and names the tree.
    EXPECT_EQ(e.WierszeDrzewa()[0].Tekst, QStringLiteral("<b>Ola Kowal</b> (ur. 2005 r.)"));
    // Row 2 is Adam, Piotr's father, who is living and so appears only as "ojciec". Piotr in row 1
    // is not hidden.
    EXPECT_EQ(e.WierszeDrzewa()[2].Tekst, QStringLiteral("<span class=\"utajniony\">ojciec</span>"));
    EXPECT_EQ(e.DomyslnyTytul(ola), QStringLiteral("Kowal"));
    // The file name is made of the surname, the given name and the direction of the tree, in lower
    // case.
    EXPECT_EQ(e.NazwaPlikuDrzewa(ola, true), QStringLiteral("kowal_ola_przodkowie.html"));

    e.Opcje.UtajnijGlowna = true;
    // The rows belong to the last build, so a changed option shows in them only after another one.
    e.ZbudujDrzewo(ola, true);
    EXPECT_EQ(e.WierszeDrzewa()[0].Tekst, QStringLiteral("<span class=\"utajniony\">osoba</span>"));
    // The root now counts as hidden too: Ola and Adam.
    EXPECT_EQ(e.LiczbaUtajnionych, 2);
    EXPECT_EQ(e.DomyslnyTytul(ola), QStringLiteral("Drzewo"));
    // The subtitle keeps only the direction, because the usual "Ola Kowal - przodkowie" would give
    // away the hidden name.
    EXPECT_EQ(e.DomyslnyPodtytul(ola, true), QStringLiteral("przodkowie"));
    // The proposed file name does not carry the hidden root's name either,
    // also before any build.
    TKroHtmlExport nowy(db_);
    nowy.Opcje.Utajnij = true;
    nowy.Opcje.UtajnijGlowna = true;
    EXPECT_EQ(nowy.NazwaPlikuDrzewa(ola, false), QStringLiteral("drzewo_potomkowie.html"));
    // Jan is dead, so the same options leave his name in the file name. UtajnijGlowna hides a root
    // only when that person is living.
    EXPECT_EQ(nowy.NazwaPlikuDrzewa(jan, false), QStringLiteral("pietras_jan_potomkowie.html"));
}

TEST_F(TDrzewo, ZyjacyZeZmarlymZachowujeSlub)
{
    // Ola (living) married to a dead man keeps the marriage's date.
    const qint64 zmarly = Zmarly(QStringLiteral("Marek"), QStringLiteral("Lis"), "M", 1990);
    // Ola now has two unions, this one with a dead man and the earlier one with the living Tomek,
    // so a single tree shows both rules.
    Zwiazek(zmarly, ola, 2024, QString(), QString());
    TKroHtmlExport e(db_);
    e.Opcje.Utajnij = true;
    e.ZbudujDrzewo(ola, false);
    const QStringList t = Teksty(e.WierszeDrzewa());
    // The rows are looked up by their whole text and not by index, so the order of the two unions
    // is not tested here.
    EXPECT_TRUE(t.contains(QStringLiteral("1/1 (śl. 2024 r.) <b>Marek Lis</b> (ur. 1990 r.)")))
        << t.join("\n").toStdString();
    // With Tomek both partners are living, and the date is dropped while the mark "(śl.)" stays.
    EXPECT_TRUE(t.contains(QStringLiteral("1/1 (śl.) <span class=\"utajniony\">mąż</span>")))
        << t.join("\n").toStdString();
}

TEST_F(TDrzewo, BezPotomkowIBezPrzodkow)
{
    TKroHtmlExport e(db_);
    EXPECT_EQ(e.ZbudujDrzewo(feliks, true), 1);
    // The second build on the same exporter below replaces these rows instead of adding to them,
    // or its count would be three.
    EXPECT_EQ(e.WierszeDrzewa().size(), 1);
    // A spouse without children: two rows, one person.
    EXPECT_EQ(e.ZbudujDrzewo(karol, false), 1);
    EXPECT_EQ(e.WierszeDrzewa().size(), 2);
    // The only other row is the wife's, and a spouse does not deepen the tree.
    EXPECT_EQ(e.MaksPoziom, 0);
}

TEST_F(TDrzewo, MalzonekNieznanyIPartnerka)
{
    const qint64 sam = Zmarly(QStringLiteral("Wit"), QStringLiteral("Sam"), "M", 1900);
    // A 0 in place of the second partner records a union with an unknown person; a year of 0, as
    // in the next union, means no date.
    Zwiazek(sam, 0, 1930, QString(), QString());
    const qint64 partnerka = Zmarly(QStringLiteral("Ewa"), QStringLiteral("Bór"), "F", 1905);
    Zwiazek(sam, partnerka, 0, QString(), QString(), QStringLiteral("partnership"));
    TKroHtmlExport e(db_);
    // Hiding is fully switched on to show that an unknown spouse is not taken for a living one:
    // the 1930 date stays and no relation word replaces the text.
    e.Opcje.Utajnij = true;
    e.Opcje.UtajnijGlowna = true;
    e.ZbudujDrzewo(sam, false);
    const TModelDrzewa w = e.WierszeDrzewa();
    ASSERT_EQ(w.size(), 3);
    EXPECT_EQ(w[1].Tekst, QStringLiteral("(śl. 1930 r.) małżonek nieznany"));
    // A partnership gets the same "(śl.)" mark as a marriage, and with no date nothing follows it.
    EXPECT_EQ(w[2].Tekst, QStringLiteral("(śl.) <b>Ewa Bór</b> (ur. 1905 r.)"));
}

TEST_F(TDrzewo, PetlaIGranicaGlebokosci)
{
    // A man recorded as his own father is shown once more, then cut.
    const qint64 x = Zmarly(QStringLiteral("Iks"), QStringLiteral("Pętla"), "M", 1800);
    // The link between parent and child runs through a union, so even a lone father needs one with
    // no partner.
    const qint64 u = Zwiazek(x, 0, 0, QString(), QString());
    Dziecko(u, x);
    TKroHtmlExport e(db_);
    // The count of 2 is the man himself on level 0 and once more on level 1, where the walk stops.
    // Without this cut it would go round until the depth limit.
    EXPECT_EQ(e.ZbudujDrzewo(x, true), 2);
    EXPECT_EQ(e.ZbudujDrzewo(x, false), 2);

    // A chain of 45 generations stops at level 40.
    qint64 dziecko = Zmarly(QStringLiteral("Ostatni"), QStringLiteral("Ród"), "M", 1900);
    const qint64 najmlodszy = dziecko;
    // Each turn adds a father to the last person and moves up to him, so the chain ends with 46
    // persons. The birth years fall from 1800 to 1756, which keeps each father older than his
    // child.
    for (int i = 0; i < 45; ++i) {
        const qint64 ojciec = Zmarly(QStringLiteral("Przodek"), QStringLiteral("Ród"), "M", 1800 - i);
        Dziecko(Zwiazek(ojciec, 0, 0, QString(), QString()), dziecko);
        dziecko = ojciec;
    }
    // Levels 0 to 40 hold 41 persons, and the five oldest of the 46 are cut off.
    EXPECT_EQ(e.ZbudujDrzewo(najmlodszy, true), 41);
    EXPECT_EQ(e.MaksPoziom, 40);
    // After the loop dziecko is the oldest ancestor, so the same chain is now walked downwards,
    // and the limit must hold in that direction too.
    EXPECT_EQ(e.ZbudujDrzewo(dziecko, false), 41);
    EXPECT_EQ(e.MaksPoziom, 40);
}

TEST_F(TDrzewo, OgromnyNumerOsobyNieZajmujePamieci)
{
    // The living are kept as a set: a person numbered in the billions costs
    // one entry, not an array of that length.
    db_.WykonajZ(
        QStringLiteral("INSERT INTO person(id, uuid, sex) VALUES (5000000000, ?, 'F')"), {ParamTekst(NowyId())});
    // The number does not fit in 32 bits, where the unsigned maximum is 4294967295, so it also
    // shows that person numbers are carried as 64-bit values along the whole way.
    Nazwa(5000000000LL, QStringLiteral("Duża"), QStringLiteral("Liczba"), true);
    TKroHtmlExport e(db_);
    e.Opcje.Utajnij = true;
    e.Opcje.UtajnijGlowna = true;
    EXPECT_EQ(e.ZbudujDrzewo(5000000000LL, true), 1);
    // She has no life status and no death recorded, and that is enough for her to be treated as
    // living and hidden.
    EXPECT_EQ(e.WierszeDrzewa()[0].Tekst, QStringLiteral("<span class=\"utajniony\">osoba</span>"));
}

TEST_F(TDrzewo, BrakOsobyToBlad)
{
    TKroHtmlExport e(db_);
    // The message is part of what is tested: it has to name the person number that was asked for,
    // so the exception is caught and read.
    try {
        e.ZbudujDrzewo(999999, true);
        FAIL() << "no exception";
    } catch (const EKroHtmlExport& b) {
        EXPECT_EQ(b.Komunikat(), QStringLiteral("Nie ma osoby o numerze 999999"));
    }
}

TEST_F(TDrzewo, ZnakiSpecjalneINN)
{
    const qint64 znaki = Zmarly(QStringLiteral("Jan & <Syn>"), QStringLiteral("Kot"), "M", 1900);
    // This person gets no name record at all, which is what leads to "NN" below; the birth is
    // added to show that the dates are still written.
    const qint64 bezNazwy
        = Wstaw(QStringLiteral("INSERT INTO person(uuid, sex, life_status) VALUES (?, 'M', 'deceased')"),
            {ParamTekst(NowyId())});
    Zdarzenie(bezNazwy, QStringLiteral("birth"), 1901);
    // A birth with a place but no year is not mentioned.
    const qint64 bezRoku = Zmarly(QStringLiteral("Ala"), QStringLiteral("Rok"), "F", 0);
    // Changes each event of this person. Her birth year was given as 0, so only a place is known.
    Wykonaj("UPDATE event SET place_id = ? WHERE person_id = ?", nowaWies, bezRoku);
    TKroHtmlExport e(db_);
    e.ZbudujDrzewo(znaki, true);
    EXPECT_EQ(e.WierszeDrzewa()[0].Tekst, QStringLiteral("<b>Jan &amp; &lt;Syn&gt; Kot</b> (ur. 1900 r.)"));
    // Turning a row back into plain text has to remove the tags before the entities are decoded.
    // In the other order "&lt;Syn&gt;" would become "<Syn>" and be removed as a tag.
    EXPECT_EQ(TekstBezZnacznikow(e.WierszeDrzewa()[0].Tekst), QStringLiteral("Jan & <Syn> Kot (ur. 1900 r.)"));
    e.ZbudujDrzewo(bezNazwy, true);
    EXPECT_EQ(e.WierszeDrzewa()[0].Tekst, QStringLiteral("<b>NN</b> (ur. 1901 r.)"));
    e.ZbudujDrzewo(bezRoku, true);
    EXPECT_EQ(e.WierszeDrzewa()[0].Tekst, QStringLiteral("<b>Ala Rok</b>"));
}

TEST_F(TDrzewo, NazwyPlikow)
{
    TKroHtmlExport e(db_);
    EXPECT_EQ(e.NazwaPlikuDrzewa(jan, false), QStringLiteral("pietras_jan_potomkowie.html"));
    const qint64 l = Osoba(QStringLiteral("Łukasz"), QStringLiteral("Żółć-Nowy"), QStringLiteral("M"));
    // Polish letters are reduced to plain ones, with "Ł" becoming "l" and "Żółć" becoming "zolc",
    // and the hyphen inside the surname stays.
    EXPECT_EQ(e.NazwaPlikuDrzewa(l, true), QStringLiteral("zolc-nowy_lukasz_przodkowie.html"));
    const qint64 c = Osoba(QStringLiteral("Иван"), QStringLiteral("Петров"), QStringLiteral("M"));
    // Cyrillic letters are not transcribed, so nothing usable is left of the name and the person
    // number takes its place, which still keeps the names of different persons apart.
    EXPECT_EQ(e.NazwaPlikuDrzewa(c, true), QStringLiteral("osoba_%1_przodkowie.html").arg(c));
    const qint64 n = Wstaw(QStringLiteral("INSERT INTO person(uuid, sex) VALUES (?, 'U')"), {ParamTekst(NowyId())});
    EXPECT_EQ(e.NazwaPlikuDrzewa(n, false), QStringLiteral("osoba_%1_potomkowie.html").arg(n));
    EXPECT_EQ(e.DomyslnyTytul(n), QStringLiteral("Drzewo"));
    // A person without a name gets "Drzewo" in the subtitle, unlike a hidden root, whose subtitle
    // holds the direction alone.
    EXPECT_EQ(e.DomyslnyPodtytul(n, false), QStringLiteral("Drzewo - potomkowie"));
}

TEST_F(TDrzewo, ImionaRodzicowOdmienianeTylkoPoPolsku)
{
    // Cyrillic given names stay as written, also in Polish.
    const qint64 ojciec = Zmarly(QStringLiteral("Иван"), QStringLiteral("Петров"), "M", 1900);
    const qint64 syn = Zmarly(QStringLiteral("Piotr"), QStringLiteral("Pietrow"), "M", 1930);
    Dziecko(Zwiazek(ojciec, 0, 0, QString(), QString()), syn);
    const qint64 zona = Zmarly(QStringLiteral("Ewa"), QStringLiteral("Lis"), "F", 1932);
    Zwiazek(syn, zona, 1955, QString(), QString());
    TKroHtmlExport e(db_);
    e.ZbudujDrzewo(zona, false);
    // Only the father is recorded, so the text has neither the joining "i" nor a second name.
    EXPECT_EQ(e.WierszeDrzewa()[1].Tekst, QStringLiteral("(śl. 1955 r.) <b>Piotr Pietrow</b> (ur. 1930 r.) s. Иван"));

    // In another output language the names stay as recorded.
    QDir().mkpath(katalog_.Sciezka(QStringLiteral("jezyki")));
    // A small translation file with just the two captions this test needs: the one joining the two
    // parents' names and the one before a maiden name.
    QFile f(katalog_.Sciezka(QStringLiteral("jezyki/Kronikarium.en.po")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("#: krohtmlexport.rssynrodzicow\nmsgid \"s. %s i %s\"\nmsgstr \"son of %s and %s\"\n\n"
            "#: krohtmlexport.rszdomu\nmsgid \"z d. %s\"\nmsgstr \"née %s\"\n");
    f.close();
    ZacznijJezykNapisow(QStringLiteral("en"), katalog_.Sciezka(QStringLiteral("jezyki")));
    // Makes sure that the language was really switched; otherwise the row below would be built in
    // Polish and fail for a misleading reason.
    ASSERT_EQ(JezykNapisow(), QStringLiteral("en"));
    e.ZbudujDrzewo(anna, false);
    // The text is copied out first, so that the shared language and captions can be put back
    // before the check.
    const QString wiersz = e.WierszeDrzewa()[1].Tekst;
    ZakonczJezykNapisow();
    PrzywrocDomyslneNapisy();
    // The names stay in their basic form, Adam and Maria, where the Polish text has "Adama i
    // Marii".
    EXPECT_TRUE(wiersz.endsWith(QStringLiteral("son of Adam and Maria née Kowal"))) << wiersz.toStdString();
}

TEST(KroDrzewoTeksty, Dopelniacz)
{
    // The cases follow the ending and the gender. Among women's names "Julia" gives "Julii",
    // "Zoja" loses its j, "Olga" takes an i after the g, and a name ending in a consonant, as
    // "Ruth", stays. Among men's names "Franciszek", "Paweł" and "Kacper" drop the e of the last
    // syllable, while "Kuba" is declined like a woman's name. "Al" and the Cyrillic name come back
    // unchanged, and spaces around a name are trimmed.
    struct {
        const char* imie;
        bool zenskie;
        const char* wynik;
    } const przypadki[] = {
        {"Julia", true, "Julii"},
        {"Zoja", true, "Zoi"},
        {"Olga", true, "Olgi"},
        {"Zuzanna", true, "Zuzanny"},
        {"Ewa", true, "Ewy"},
        {"Ruth", true, "Ruth"},
        {"Antoni", false, "Antoniego"},
        {"Franciszek", false, "Franciszka"},
        {"Paweł", false, "Pawła"},
        {"Kacper", false, "Kacpra"},
        {"Aleksander", false, "Aleksandra"},
        {"Kuba", false, "Kuby"},
        {"Bruno", false, "Bruna"},
        {"Edward", false, "Edwarda"},
        {"Иван", false, "Иван"},
        {"Al", false, "Al"},
        {" Jan ", false, "Jana"},
    };
    // The table holds UTF-8 bytes, so both texts go through fromUtf8 before they are compared; the
    // name is printed to show which case failed.
    for (const auto& p : przypadki)
        EXPECT_EQ(DopelniaczImienia(QString::fromUtf8(p.imie), p.zenskie), QString::fromUtf8(p.wynik)) << p.imie;
}

TEST(KroDrzewoTeksty, Zdarzenia)
{
    // The event is packed as year, month, day, precision, date in words and place, split by "|". A
    // day of 0 leaves month and year, written as "03.1890".
    EXPECT_EQ(
        TekstZdarzeniaDrzewa(QStringLiteral("1890|3|0|about||Nowa Wieś")), QStringLiteral("ok. 03.1890 r. Nowa Wieś"));
    EXPECT_EQ(TekstZdarzeniaDrzewa(QStringLiteral("1890|0|0|about||")), QStringLiteral("ok. 1890 r."));
    EXPECT_EQ(TekstZdarzeniaDrzewa(QStringLiteral("1890|3|12|before||")), QStringLiteral("przed 12.03.1890 r."));
    // An estimated date gets no prefix, unlike "about" with "ok." and "before" with "przed".
    EXPECT_EQ(TekstZdarzeniaDrzewa(QStringLiteral("1890|0|0|estimated||")), QStringLiteral("1890 r."));
    // With a year of 0 the date in words is used instead, and it gets the same "r." at the end.
    EXPECT_EQ(TekstZdarzeniaDrzewa(QStringLiteral("0|0|0|exact|zima 1890|")), QStringLiteral("zima 1890 r."));
    // The place is escaped here already, so the result is HTML and must not be escaped again. With
    // no date it stands alone, without a leading space.
    EXPECT_EQ(TekstZdarzeniaDrzewa(QStringLiteral("0|0|0|exact||A & B")), QStringLiteral("A &amp; B"));
    EXPECT_EQ(TekstZdarzeniaDrzewa(QString()), QString());
}

} // namespace
