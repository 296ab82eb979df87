// Surname families and the services built on them.
#include "persons/KroSurnames.h"

#include "RodzinaOsob.h"

namespace {

// Shared base for the database tests below. Rows are put in through ZapiszWariant, the same call
// the tests examine, so a variant set up here passes the same checks and trimming as any other.
// The label test further up needs no database and uses a plain TEST.
class KroSurnamesTest : public RodzinaOsob {
protected:
    // Returns the new row's id, which the report-form test needs later. Names go through fromUtf8
    // because they hold Polish and Cyrillic letters; the kind is a plain ASCII key, so Latin-1 is
    // enough.
    qint64 Wariant(const char* kanoniczne, const char* wariant, const char* rodzaj = "zapis")
    {
        TWariantInfo w;
        w.Kanoniczne = QString::fromUtf8(kanoniczne);
        w.Wariant = QString::fromUtf8(wariant);
        w.Rodzaj = QString::fromLatin1(rodzaj);
        return ZapiszWariant(db, w);
    }
    // Gives the refusal text, or a null string when the save went through. A successful call does
    // leave a row behind, so use it only with records that are expected to be refused.
    QString Blad(const TWariantInfo& w)
    {
        try {
            ZapiszWariant(db, w);
        } catch (const EKroSurnames& e) {
            return e.Komunikat();
        }
        return QString();
    }
};

TEST(KroSurnamesEtykietyTest, EtykietyRodzajow)
{
    // Pins both the keys and their order. The loop below pairs keys with labels by index, so a
    // kind added or moved in the list needs its label at the same position in the array.
    EXPECT_EQ(RodzajeWariantow, (QStringList {"zapis", "corka", "zona", "znieksztalcenie", "obce", "inne"}));
    const char* etykiety[]
        = {"inny zapis", "forma córki (-ówna)", "forma żony (-owa)", "zniekształcenie", "forma obcojęzyczna", "inne"};
    for (int i = 0; i < RodzajeWariantow.size(); ++i)
        EXPECT_EQ(EtykietaRodzajuWariantu(RodzajeWariantow[i]), QString::fromUtf8(etykiety[i]));
    // Keys are compared with letter case: "Zapis" is not "zapis" and falls to the label for other
    // kinds, as an empty key does.
    EXPECT_EQ(EtykietaRodzajuWariantu(QStringLiteral("Zapis")), QStringLiteral("inne"));
    EXPECT_EQ(EtykietaRodzajuWariantu(QString()), QStringLiteral("inne"));
}

TEST_F(KroSurnamesTest, FormyRodowNazwiska)
{
    Wariant("Kowalski", "Kowalska", "zona");
    Wariant("Kowalski", "Kowalskówna", "corka");
    // Puts Kowalska in a second family as well, so that a lookup by that form has two families to
    // join.
    Wariant("Kowalewski", "Kowalska");
    Wariant("Nowak", "Nowakowa", "zona");
    EXPECT_TRUE(WariantyNazwiska(&db, QStringLiteral("Wiśniewski")).isEmpty()); // not even the name itself
    EXPECT_TRUE(WariantyNazwiska(&db, QStringLiteral("  ")).isEmpty());
    // The input is trimmed, and the answer holds the main name next to its variants in text order,
    // not in the order they were saved.
    EXPECT_EQ(
        WariantyNazwiska(&db, QStringLiteral(" Kowalski ")), (QStringList {"Kowalska", "Kowalski", "Kowalskówna"}));
    // A variant of two families gets the forms of both.
    EXPECT_EQ(WariantyNazwiska(&db, QStringLiteral("Kowalska")),
        (QStringList {"Kowalewski", "Kowalska", "Kowalski", "Kowalskówna"}));
    EXPECT_TRUE(WariantyNazwiska(nullptr, QStringLiteral("Kowalski")).isEmpty());
    // From here on the table is gone, so these checks have to stay last in the test. Lookups must
    // answer with empty lists instead of throwing, and Kowalska can now come only from the -ski
    // ending, as no family rows are left to ask.
    db.Wykonaj(QStringLiteral("DROP TABLE surname_variant"));
    EXPECT_FALSE(TabelaWariantowIstnieje(&db));
    EXPECT_TRUE(WariantyNazwiska(&db, QStringLiteral("Kowalski")).isEmpty());
    EXPECT_EQ(FormaZenskaNazwiska(&db, QStringLiteral("Kowalski")), QStringLiteral("Kowalska"));
    EXPECT_TRUE(ListaRodow(&db, QString()).isEmpty());
    // The map is built after the drop on purpose: without a table it must still hand each name
    // back as given.
    TMapaNazwisk mapa(&db);
    EXPECT_EQ(mapa.FormaDoRaportow(QStringLiteral("Kowalski")), QStringLiteral("Kowalski"));
}

TEST_F(KroSurnamesTest, FormaZenska)
{
    // Saved in the reverse of text order. After the common "Lip" the letter i sorts before ó, so
    // Lipianka wins although Lipówna was saved first.
    Wariant("Lipa", "Lipówna", "corka");
    Wariant("Lipa", "Lipianka", "corka");
    const struct {
        const char* nazwisko;
        const char* zenska;
    } przypadki[] = {
        {"Olszewicki", "Olszewicka"},
        {" Długi ", "Długa"},
        {"KOWALSKI", "KOWALSKa"},
        {"Ki", "Ki"}, // not longer than two bytes
        {"Gi", "Gi"},
        {"Nowak", "Nowak"},
        {"  ", ""},
        // The family's daughter's form, the smallest in text order, also without -ki.
        {"Lipa", "Lipianka"},
        {"Lipówna", "Lipianka"},
    };
    for (const auto& p : przypadki)
        EXPECT_EQ(FormaZenskaNazwiska(&db, QString::fromUtf8(p.nazwisko)), QString::fromUtf8(p.zenska)) << p.nazwisko;
}

TEST_F(KroSurnamesTest, ZapisWariantow)
{
    // One record is filled in step by step, so each call gets past the previous check and stops at
    // the next: main name, then variant, then the two compared after trimming.
    TWariantInfo w;
    EXPECT_EQ(Blad(w), QStringLiteral("Podaj nazwisko główne rodu."));
    w.Kanoniczne = QStringLiteral(" Kowalski ");
    EXPECT_EQ(Blad(w), QStringLiteral("Podaj formę nazwiska spotkaną w dokumencie."));
    w.Wariant = QStringLiteral("Kowalski ");
    EXPECT_EQ(Blad(w), QStringLiteral("Forma jest identyczna z nazwiskiem głównym - nie ma czego zapisywać."));
    // Letter case alone makes a different form.
    w.Wariant = QStringLiteral(" KOWALSKI ");
    w.Jezyk = QStringLiteral(" de ");
    w.RokOd = 1850;
    w.Notatka = QStringLiteral("  ");
    const qint64 id = ZapiszWariant(db, w);
    EXPECT_GT(id, 0);
    // COALESCE is needed because joining NULL with || makes the whole text NULL. The expected row
    // shows the names and language trimmed, the blank note and the unset end year stored as NULL,
    // and the kind left at its default.
    EXPECT_EQ(Tekst(QStringLiteral("SELECT canonical || '|' || variant || '|' || variant_kind || '|' || lang || '|' || "
                                   "year_from || '|' || COALESCE(year_to, 'NULL') || '|' || COALESCE(note, 'NULL') || "
                                   "'|' || is_display FROM surname_variant WHERE id = ?"),
                  {ParamLiczba(id)}),
        QStringLiteral("Kowalski|KOWALSKI|zapis|de|1850|NULL|NULL|0"));
    // The Id is still 0 here, so this counts as a second new row and is refused as a duplicate.
    // With the Id set below, the same data becomes a change of the existing row and returns the
    // same id.
    EXPECT_EQ(Blad(w), QStringLiteral("Forma \"KOWALSKI\" jest już zapisana przy nazwisku Kowalski."));
    w.Id = id;
    w.Rodzaj = QStringLiteral("znieksztalcenie");
    w.RokDo = 1900;
    EXPECT_EQ(ZapiszWariant(db, w), id);

    // Jan bears the form as his surname, Anna only in the extra surname argument; both count,
    // hence the 2 below.
    Osoba(QStringLiteral("Jan"), QStringLiteral("KOWALSKI"));
    Osoba(QStringLiteral("Anna"), QStringLiteral("Nowak"), QStringLiteral("F"), QStringLiteral("KOWALSKI"));
    const TWariantInfo v = WczytajWariant(&db, id);
    EXPECT_EQ(v.Kanoniczne, QStringLiteral("Kowalski"));
    EXPECT_EQ(v.Rodzaj, QStringLiteral("znieksztalcenie"));
    EXPECT_EQ(v.RodzajOpis, QStringLiteral("zniekształcenie"));
    EXPECT_EQ(v.RokOd, 1850);
    EXPECT_EQ(v.RokDo, 1900);
    EXPECT_EQ(v.Jezyk, QStringLiteral("de"));
    EXPECT_EQ(v.Osob, 2);
    // An unknown id gives a fresh record with Id 0 and the default kind already labelled, not an
    // exception.
    const TWariantInfo nowy = WczytajWariant(&db, 999);
    EXPECT_EQ(nowy.Id, 0);
    EXPECT_EQ(nowy.Rodzaj, QStringLiteral("zapis"));
    EXPECT_EQ(nowy.RodzajOpis, QStringLiteral("inny zapis"));

    UsunWariant(db, id);
    EXPECT_EQ(Liczba(QStringLiteral("SELECT COUNT(*) FROM surname_variant")), 0);
}

TEST_F(KroSurnamesTest, FormaDoRaportowIRody)
{
    const qint64 a = Wariant("Olszewicki", "Olszewicka", "zona");
    const qint64 b = Wariant("Olszewicki", "Olszewiczowa", "zona");
    Wariant("Nowak", "Nowakowa", "zona");
    UstawFormeDoRaportow(db, a, true);
    UstawFormeDoRaportow(db, b, true); // moves the report form
    // group_concat would list two ids if the first row had kept its flag, so equality with b
    // proves that one row alone is marked.
    EXPECT_EQ(Liczba(QStringLiteral("SELECT group_concat(id) FROM surname_variant WHERE is_display = 1")), b);
    UstawFormeDoRaportow(db, 999, true); // no such row: nothing

    TMapaNazwisk mapa(&db);
    // Variants and the main name lead to the same report form, whatever the spaces or letter case.
    // Nowak has a family but no marked form, so the text comes back untouched, with its spaces.
    EXPECT_EQ(mapa.FormaDoRaportow(QStringLiteral(" Olszewicka ")), QStringLiteral("Olszewiczowa"));
    EXPECT_EQ(mapa.FormaDoRaportow(QStringLiteral("OLSZEWICKI")), QStringLiteral("Olszewiczowa"));
    EXPECT_EQ(mapa.FormaDoRaportow(QStringLiteral(" Nowak ")), QStringLiteral(" Nowak "));
    EXPECT_EQ(mapa.FormaDoRaportow(QStringLiteral("  ")), QStringLiteral("  "));

    Osoba(QStringLiteral("Jan"), QStringLiteral("Olszewicki"));
    const qint64 anna = Osoba(QStringLiteral("Anna"), QStringLiteral("Olszewiczowa"), QStringLiteral("F"));
    // A second name for Anna within the same family. She must count once for the family (Jan,
    // Anna, Ewa make 3) and still count under Olszewicka, where she and Ewa make 2.
    Nazwa(anna, QStringLiteral("Anna"), QStringLiteral("Olszewicka"), 0, QString());
    Osoba(QStringLiteral("Ewa"), QStringLiteral("Lis"), QStringLiteral("F"), QStringLiteral("Olszewicka"));
    const TRodyLista rody = ListaRodow(&db, QString());
    ASSERT_EQ(rody.size(), 2);
    EXPECT_EQ(rody[0].Kanoniczne, QStringLiteral("Nowak"));
    // Form counts the variant rows without the main name: one for Nowak, two for Olszewicki.
    EXPECT_EQ(rody[0].Form, 1);
    EXPECT_EQ(rody[0].Osob, 0);
    EXPECT_EQ(rody[0].Pokaz, QString());
    EXPECT_EQ(rody[1].Kanoniczne, QStringLiteral("Olszewicki"));
    EXPECT_EQ(rody[1].Form, 2);
    EXPECT_EQ(rody[1].Osob, 3);
    EXPECT_EQ(rody[1].Pokaz, QStringLiteral("Olszewiczowa"));
    // The filter matches a variant, case-insensitively; the whole family counts.
    const TRodyLista olsz = ListaRodow(&db, QStringLiteral("WICZOW"));
    ASSERT_EQ(olsz.size(), 1);
    EXPECT_EQ(olsz[0].Form, 2);

    UstawFormeDoRaportow(db, b, false);
    EXPECT_EQ(Liczba(QStringLiteral("SELECT COUNT(*) FROM surname_variant WHERE is_display = 1")), 0);

    const TWariantyLista warianty = WariantyRodu(&db, QStringLiteral("Olszewicki"));
    ASSERT_EQ(warianty.size(), 2);
    EXPECT_EQ(warianty[0].Wariant, QStringLiteral("Olszewicka"));
    EXPECT_EQ(warianty[0].Osob, 2);
    EXPECT_EQ(warianty[1].Wariant, QStringLiteral("Olszewiczowa"));
    EXPECT_EQ(LiczbaOsobONazwisku(&db, QStringLiteral(" Olszewicka ")), 2);
    EXPECT_EQ(LiczbaOsobONazwisku(&db, QString()), 0);
}

TEST_F(KroSurnamesTest, PodobneNazwiska)
{
    Osoba(QStringLiteral("Jan"), QStringLiteral("Kowalski"));
    Osoba(QStringLiteral("Jan"), QStringLiteral("Kowalsky"));
    Osoba(QStringLiteral("Jan"), QStringLiteral("Kowalczyk"));
    Osoba(QStringLiteral("Ewa"), QStringLiteral("Nowak"), QStringLiteral("F"), QStringLiteral("Nowakowalska"));
    Osoba(QStringLiteral("Jan"), QStringLiteral("Kowal"));
    Wariant("Kowalski", "Kowalczyk");
    // The search uses the first five characters, "Kowal", anywhere in a surname and in any letter
    // case, so Nowakowalska matches in its middle. The name itself is left out, and so is
    // Kowalczyk, which already belongs to the family.
    EXPECT_EQ(PodobneNazwiska(&db, QStringLiteral("Kowalski")), (QStringList {"Kowal", "Kowalsky", "Nowakowalska"}));
    EXPECT_TRUE(PodobneNazwiska(&db, QString()).isEmpty());
    // Five characters, not bytes: Żółwiński gives Żółwi.
    Osoba(QStringLiteral("Jan"), QStringLiteral("Żółwicki"));
    // Ż, ó and ł take two bytes each in UTF-8, so a cut at five bytes would fall inside the ł.
    EXPECT_EQ(PodobneNazwiska(&db, QStringLiteral("Żółwiński")), (QStringList {"Żółwicki"}));
}

TEST_F(KroSurnamesTest, CyrylickieNazwiskaNazwiskaLacinskiego)
{
    Osoba(QStringLiteral("Иван"), QStringLiteral("Коваленко"));
    Osoba(QStringLiteral("Олена"), QStringLiteral("Шевченко"), QStringLiteral("F"), QStringLiteral(" Коваленко "));
    Osoba(QStringLiteral("Петро"), QStringLiteral("Григоренко"));
    Osoba(QStringLiteral("Jan"), QStringLiteral("Kowalenko"));
    Wariant("Коваленко", "Коваленкова", "zona");
    // The same Cyrillic name is now a main name in one family and a variant in another. A match on
    // Коваленко must therefore bring in Коваленкова from the first and the Latin Kovalenko from
    // the second, and list each form once although two persons bear it.
    Wariant("Kovalenko", "Коваленко", "obce");
    EXPECT_EQ(
        RozwinNazwisko(&db, QStringLiteral("Kowalenko")), (QStringList {"Kovalenko", "Коваленко", "Коваленкова"}));
    // Partial match and the Ukrainian reading.
    EXPECT_EQ(RozwinNazwisko(&db, QStringLiteral("hryhor")), (QStringList {"Григоренко"}));
    // Two letters are too few to search with, even though "Ko" begins a rendering of Коваленко.
    // Text already in Cyrillic gives nothing either.
    EXPECT_TRUE(RozwinNazwisko(&db, QStringLiteral("Ko")).isEmpty());
    EXPECT_TRUE(RozwinNazwisko(&db, QStringLiteral("Коваленко")).isEmpty());
    EXPECT_TRUE(RozwinNazwisko(&db, QStringLiteral("Nowak")).isEmpty());
}

} // namespace
