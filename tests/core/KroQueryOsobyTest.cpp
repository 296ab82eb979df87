// The person list with its search, the person card and its lists, on a
// family at the current version.
#include "core/KroQuery.h"

#include "persons/KroFormyOsoby.h"
#include "persons/KroImiona.h"
#include "tests/RodzinaTestowa.h"

#include <QFile>

namespace {

// Builds a small family straight with SQL and checks what the query functions return for it. The
// helpers insert persons, names, events, unions and child links and return the new row ids, except
// Dziecko, which returns nothing. Tests pass these ids on to later helpers, so a person must exist
// before its union, and a union before its children and events. Search tests mostly go through
// Szukaj, which reduces the result to display names in list order.
class KroQueryOsoby : public TRodzinaTestu {
protected:
    void SetUp() override
    {
        // The dictionary must be written and closed before it is loaded, since QFile buffers its
        // writes. Its one line ties Jan to Иван, Johann and Hans, which the given-name searches
        // below rely on.
        QFile f(katalog_.Sciezka(QStringLiteral("slowniki/imiona.txt")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("Jan\tM\tru=Иван\tde=Johann,Hans\n");
        f.close();
        WczytajSlownikImion(&db_);
    }
    // The name language is set without naming a family, so it is ended here too, in case a failed
    // ASSERT leaves a test before its own call.
    void TearDown() override { ZakonczJezykNapisow(); }

    // Adds a person and, when a first given name, surname or maiden name is passed, a primary name
    // row without a language. A second given name alone creates no row. A null pointer and ""
    // differ: "" still creates the row, with an empty text in it.
    qint64 Osoba(const char* imie, const char* nazwisko, const char* plec = "M", const char* rodowe = nullptr,
        const char* imie2 = nullptr)
    {
        db_.WykonajZ(QStringLiteral("INSERT INTO person(uuid, sex) VALUES (?, ?)"),
            {ParamTekst(NowyId()), ParamTekst(QString::fromLatin1(plec))});
        // Read before Nazwa inserts its own row, after which the last id would be that of the
        // name.
        const qint64 id = db_.OstatniId();
        if (imie || nazwisko || rodowe)
            Nazwa(id, imie, nazwisko, 1, nullptr, rodowe, imie2);
        return id;
    }
    // Adds one name row to an existing person. Null texts are stored as NULL and "" as an empty
    // text. Language forms are passed with glowna 0 and a language code, next to the primary row
    // made by Osoba.
    qint64 Nazwa(qint64 osoba, const char* imie, const char* nazwisko, int glowna, const char* jezyk,
        const char* rodowe = nullptr, const char* imie2 = nullptr, int wymuszona = 0)
    {
        auto t = [](const char* s) { return s ? ParamTekst(QString::fromUtf8(s)) : ParamNull(); };
        db_.WykonajZ(QStringLiteral("INSERT INTO person_name(person_id, name_type, given1, given2, surname, maiden, "
                                    "is_primary, lang, is_forced) VALUES (?, 'birth', ?, ?, ?, ?, ?, ?, ?)"),
            {ParamLiczba(osoba), t(imie), t(imie2), t(nazwisko), t(rodowe), ParamLiczba(glowna), t(jezyk),
                ParamLiczba(wymuszona)});
        return db_.OstatniId();
    }
    // An event of a person or a union; date parts 0 are NULL.
    qint64 Zdarzenie(qint64 osoba, qint64 zwiazek, const char* typ, int rok = 0, int miesiac = 0, int dzien = 0,
        const char* kwalifikator = nullptr, const char* kalendarz = nullptr, int podwojna = 0,
        const char* opis = nullptr)
    {
        auto liczba = [](int n) { return n ? ParamLiczba(n) : ParamNull(); };
        auto t = [](const char* s) { return s ? ParamTekst(QString::fromUtf8(s)) : ParamNull(); };
        // The sort key packs the date into one number: 3 February 1880 gives 18800203, and the
        // year 1905 alone gives 19050000, before any full date of that year. Without a year it is
        // NULL, even if a month or day is given.
        db_.WykonajZ(QStringLiteral("INSERT INTO event(uuid, event_type, person_id, union_id, date_y, date_m, date_d, "
                                    "date_qual, date_cal, date_dual, date_sort, description) "
                                    "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            {ParamTekst(NowyId()), ParamTekst(QString::fromLatin1(typ)), ParamIdLubNull(osoba), ParamIdLubNull(zwiazek),
                liczba(rok), liczba(miesiac), liczba(dzien), t(kwalifikator), t(kalendarz), ParamLiczba(podwojna),
                rok ? ParamLiczba(rok * 10000 + miesiac * 100 + dzien) : ParamNull(), t(opis)});
        return db_.OstatniId();
    }
    // Adds a union with up to two partners; an id of 0 leaves that side out. The husband gets seq
    // 1 in each union, so a man with two unions has equal numbers and their order falls to the
    // union id. The wife's row sets no seq.
    qint64 Zwiazek(qint64 maz, qint64 zona, const char* rodzaj = "marriage")
    {
        db_.WykonajZ(QStringLiteral("INSERT INTO union_rec(uuid, union_kind) VALUES (?, ?)"),
            {ParamTekst(NowyId()), ParamTekst(QString::fromLatin1(rodzaj))});
        const qint64 id = db_.OstatniId();
        if (maz > 0)
            db_.WykonajZ(QStringLiteral("INSERT INTO union_partner(union_id, person_id, role, seq) VALUES (?, ?, "
                                        "'husband', 1)"),
                {ParamLiczba(id), ParamLiczba(maz)});
        if (zona > 0)
            db_.WykonajZ(QStringLiteral("INSERT INTO union_partner(union_id, person_id, role) VALUES (?, ?, 'wife')"),
                {ParamLiczba(id), ParamLiczba(zona)});
        return id;
    }
    // Links a child to a union with a separate relation to the father and to the mother. The
    // number is the sort order among the children, independent of the order of insertion.
    void Dziecko(qint64 zwiazek, qint64 osoba, const char* ojciec = "birth", const char* matka = "birth", int nr = 0)
    {
        db_.WykonajZ(QStringLiteral("INSERT INTO child_link(union_id, person_id, rel_father, rel_mother, sort_order) "
                                    "VALUES (?, ?, ?, ?, ?)"),
            {ParamLiczba(zwiazek), ParamLiczba(osoba), ParamTekst(QString::fromLatin1(ojciec)),
                ParamTekst(QString::fromLatin1(matka)), ParamLiczba(nr)});
    }
    // Joins surname and given names as the list shows them. Trimming drops the space left when
    // there are no given names, so a nameless person gives just "?".
    QStringList Nazwy(const TOsobyLista& l)
    {
        QStringList w;
        for (const TOsobaWiersz& o : l)
            w << (o.Nazwisko + QLatin1Char(' ') + o.Imiona).trimmed();
        return w;
    }
    // The filter is decoded as UTF-8, so tests can pass Cyrillic literals.
    QStringList Szukaj(const char* filtr) { return Nazwy(SzukajOsobBezDat(db_, QString::fromUtf8(filtr))); }
};

TEST_F(KroQueryOsoby, CalaListaPoKolei)
{
    Osoba("Jan", "Nowak");
    Osoba("Adam", "Nowak");
    Osoba("Ewa", nullptr, "F", "Kowalska");
    Osoba("Bez", nullptr, "U");
    Osoba(nullptr, nullptr, "U"); // no name row at all
    const qint64 anna = Osoba("Anna", "Nowak", "F");
    // A filter of spaces only counts as empty and returns everybody.
    const TOsobyLista l = SzukajOsobBezDat(db_, QStringLiteral("   "));
    // Without a surname the maiden name takes its place, and without both a "?", which sorts
    // before the letters. Equal surnames follow by given names, not by insertion: Adam, Anna, Jan.
    EXPECT_EQ(Nazwy(l), (QStringList {"?", "? Bez", "Kowalska Ewa", "Nowak Adam", "Nowak Anna", "Nowak Jan"}));
    EXPECT_EQ(l[4].Id, anna);
    EXPECT_EQ(l[4].Plec, QStringLiteral("F"));
    // This search leaves the dates unread and says so in the flag, which UzupelnijDatyOsob later
    // uses to pick the rows to fill.
    for (const TOsobaWiersz& o : l) {
        EXPECT_FALSE(o.DatyWczytane);
        EXPECT_TRUE(o.DataUrodzenia.isEmpty());
    }
}

TEST_F(KroQueryOsoby, SzukaniePoNazwachINumerze)
{
    const qint64 jan = Osoba("Jan", "Nowak");
    Osoba("Janusz", "Kowal");
    Osoba("Ewa", "Lis", "F", "Nowakowska");
    Osoba("Piotr", "Hans", "M", nullptr, "Johann");
    // Letter case does not matter, and the maiden name Nowakowska is searched too, though Ewa is
    // listed under Lis.
    EXPECT_EQ(Szukaj("nowak"), (QStringList {"Lis Ewa", "Nowak Jan"}));
    // A person's id typed as digits finds that person. The temporary byte array lives until the
    // end of the whole expression, so its pointer is valid during the call.
    EXPECT_EQ(Szukaj(QString::number(jan).toLatin1().constData()), (QStringList {"Nowak Jan"}));
    // Given-name forms match whole words only; the plain pattern finds parts.
    EXPECT_EQ(Szukaj("Jan"), (QStringList {"Hans Piotr Johann", "Kowal Janusz", "Nowak Jan"}));
    // Иван leads through the dictionary line to Jan and to Johann, the second given name of Piotr.
    // Janusz drops out: he is no form of that name, and the Cyrillic text is no part of his.
    EXPECT_EQ(Szukaj("Иван"), (QStringList {"Hans Piotr Johann", "Nowak Jan"}));
    EXPECT_TRUE(Szukaj("Zenon").isEmpty());
    // A pattern across both given names, and one across the surname and
    // the given names, which no one field holds.
    EXPECT_EQ(Szukaj("otr Joh"), (QStringList {"Hans Piotr Johann"}));
    // The list shows him as "Hans Piotr Johann", yet the filter is not matched against that shown
    // text.
    EXPECT_TRUE(Szukaj("Hans Piotr").isEmpty());
}

TEST_F(KroQueryOsoby, SzukaniePrzezWariantyNazwisk)
{
    Osoba("Jan", "Kowalski");
    Osoba("Anna", "Kowalska", "F");
    Osoba("Ewa", "Nowak-Kowalska", "F");
    Osoba("Zofia", "Kowalska-Lis", "F");
    Osoba("Maria", "Lis", "F", "Kowalska");
    Osoba("Piotr", "Kowalskiewicz-Nowak");
    // One pair is enough for all the matches below.
    db_.Wykonaj(QStringLiteral("INSERT INTO surname_variant(canonical, variant, variant_kind) VALUES "
                               "('Kowalski', 'Kowalska', 'zona')"));
    // Kowalski and Kowalskiewicz-Nowak contain the typed text. The others come through the variant
    // Kowalska: as the whole surname, as either part of a double one, and as the maiden name of
    // Maria Lis.
    EXPECT_EQ(Szukaj("Kowalski"),
        (QStringList {"Kowalska Anna", "Kowalska-Lis Zofia", "Kowalski Jan", "Kowalskiewicz-Nowak Piotr", "Lis Maria",
            "Nowak-Kowalska Ewa"}));
    // Without the variant only the plain pattern works.
    EXPECT_EQ(Szukaj("Kowalskie"), (QStringList {"Kowalskiewicz-Nowak Piotr"}));
}

TEST_F(KroQueryOsoby, SzukaniePrzezTransliteracje)
{
    Osoba("Иван", "Коваленко");
    Osoba("Олена", "Шевченко", "F", "Коваленко");
    Osoba("Jan", "Nowak");
    // The Polish spelling with w and the one with v reach the same Cyrillic surname, also when it
    // is a maiden name.
    EXPECT_EQ(Szukaj("Kowalenko"), (QStringList {"Коваленко Иван", "Шевченко Олена"}));
    EXPECT_EQ(Szukaj("Kovalenko"), (QStringList {"Коваленко Иван", "Шевченко Олена"}));
    // "Ko" begins both Latin spellings, yet so short a text finds nobody.
    EXPECT_TRUE(Szukaj("Ko").isEmpty());
}

TEST_F(KroQueryOsoby, SzukaniePrzezFormyNazw)
{
    const qint64 jan = Osoba("Jan", "Kowal");
    Nazwa(jan, "Иван", "Коваль", 0, "ru");
    const qint64 ewa = Osoba("Ewa", "Lis", "F");
    Nazwa(ewa, "Eva", "Fuchs", 0, "de");
    // The list shows the form of the person-name language.
    ZacznijJezykNapisow(QStringLiteral("ru"));
    // Ewa has only a German form, so in Russian she keeps her primary name. Latin letters sort
    // before Cyrillic, which puts her first.
    EXPECT_EQ(Szukaj(""), (QStringList {"Lis Ewa", "Коваль Иван"}));
    // Found by the Latin primary surname, by any language form.
    EXPECT_EQ(Szukaj("Kowal"), (QStringList {"Коваль Иван"}));
    // The German form is found although the current language is Russian; the row still shows the
    // name chosen for display.
    EXPECT_EQ(Szukaj("Fuchs"), (QStringList {"Lis Ewa"}));
    EXPECT_EQ(Szukaj("иван"), (QStringList {"Коваль Иван"}));
    ZakonczJezykNapisow();
    // With the language ended the primary name is shown again, while the Russian form can still be
    // searched.
    EXPECT_EQ(Szukaj("Коваль"), (QStringList {"Kowal Jan"}));
}

TEST_F(KroQueryOsoby, DatyZSqlPoprawianeDlaPodwojnegoDatowania)
{
    const qint64 a = Osoba("Jan", "A");
    // Julian 1 January 1900 is Gregorian 13 January, 12 days later. The last argument marks dual
    // dating, so both days are expected in one text: "~01/13.01.1900".
    Zdarzenie(a, 0, "birth", 1900, 1, 1, "about", "julian", 1);
    Zdarzenie(a, 0, "death", 1950, 3, 0, "before");
    const qint64 b = Osoba("Jan", "B");
    Zdarzenie(b, 0, "birth", 1890, 3, 5);
    Zdarzenie(b, 0, "death", 1960, 0, 0, "after");
    const qint64 c = Osoba("Jan", "C");
    // An event with only a free text and no date numbers; the text is expected unchanged in the
    // list.
    db_.WykonajZ(QStringLiteral("INSERT INTO event(uuid, event_type, person_id, date_text) VALUES (?, 'birth', ?, "
                                "'wiosną 1890')"),
        {ParamTekst(NowyId()), ParamLiczba(c)});
    Osoba("Jan", "D");

    // The surnames A to D fix the order, so the indexes 0 to 3 below stand for these four persons.
    const TOsobyLista l = SzukajOsobZDatami(db_, QString());
    ASSERT_EQ(l.size(), 4);
    EXPECT_TRUE(l[0].DatyWczytane);
    EXPECT_EQ(l[0].DataUrodzenia, QStringLiteral("~01/13.01.1900"));
    EXPECT_EQ(l[0].DataZgonu, QStringLiteral("<03.1950"));
    EXPECT_EQ(l[1].DataUrodzenia, QStringLiteral("05.03.1890"));
    EXPECT_EQ(l[1].DataZgonu, QStringLiteral(">1960"));
    EXPECT_EQ(l[2].DataUrodzenia, QStringLiteral("wiosną 1890"));
    EXPECT_EQ(l[3].DataUrodzenia, QString());

    // The second argument packs the dual-dating flag, calendar, year, month and day, separated by
    // bars. These are the values of the first birth above, and the qualifier sign in front of the
    // date is kept.
    EXPECT_EQ(TekstDatyKolumn(QStringLiteral("~01.01.1900"), QStringLiteral("1|julian|1900|1|1")),
        QStringLiteral("~01/13.01.1900"));
    // With the flag 0 the text stays as it is, even for a Julian date.
    EXPECT_EQ(TekstDatyKolumn(QStringLiteral("~01.01.1900"), QStringLiteral("0|julian|1900|1|1")),
        QStringLiteral("~01.01.1900"));
    // Month and day are missing from the packed text, so no second day can be worked out and the
    // first argument comes back unchanged.
    EXPECT_EQ(
        TekstDatyKolumn(QStringLiteral("01.01.1900"), QStringLiteral("1|julian|1900")), QStringLiteral("01.01.1900"));
    EXPECT_EQ(TekstDatyKolumn(QStringLiteral("x"), QString()), QStringLiteral("x"));
}

// The list is read without dates, then filled in place for a range of row indexes with both ends
// included. A family that was never opened stands in as a probe: a call that passes with it sent
// no statement.
TEST_F(KroQueryOsoby, DatyUzupelnianeLeniwie)
{
    const qint64 a = Osoba("Jan", "A");
    Zdarzenie(a, 0, "birth", 1900);
    const qint64 b = Osoba("Jan", "B");
    Zdarzenie(b, 0, "death", 1901);
    const qint64 c = Osoba("Jan", "C");
    Zdarzenie(c, 0, "birth", 1902);
    TOsobyLista l = SzukajOsobBezDat(db_, QString());
    ASSERT_EQ(l.size(), 3);

    // Nothing to fill: no statement, so even a closed family does not fail.
    TKroDb zamknieta;
    // The range 2 to 1 is reversed and so empty.
    UzupelnijDatyOsob(zamknieta, l, 2, 1);
    // The end 99 is cut to the last index, 2. Rows 1 and 2 are filled and row 0 stays unread.
    UzupelnijDatyOsob(db_, l, 1, 99); // clamped
    EXPECT_FALSE(l[0].DatyWczytane);
    EXPECT_TRUE(l[1].DatyWczytane);
    EXPECT_EQ(l[1].DataZgonu, QStringLiteral("1901"));
    EXPECT_EQ(l[2].DataUrodzenia, QStringLiteral("1902"));
    // Both rows already carry the loaded flag, so they are skipped.
    UzupelnijDatyOsob(zamknieta, l, 1, 2);
    // A person deleted meanwhile keeps empty dates and is not asked again.
    db_.WykonajZ(QStringLiteral("DELETE FROM person WHERE id = ?"), {ParamLiczba(a)});
    // The start -5 is cut to 0, so just row 0 is asked for.
    UzupelnijDatyOsob(db_, l, -5, 0);
    EXPECT_TRUE(l[0].DatyWczytane);
    EXPECT_TRUE(l[0].DataUrodzenia.isEmpty());
    // By now all three rows are marked, the deleted person's included, so the whole range needs no
    // statement.
    UzupelnijDatyOsob(zamknieta, l, 0, 2);
}

TEST_F(KroQueryOsoby, Karta)
{
    const qint64 jan = Osoba("Jan", "Kowal", "M", nullptr, "Maria");
    Nazwa(jan, "Иван", "Коваль", 0, "ru");
    db_.WykonajZ(QStringLiteral("UPDATE person SET note = 'notatka', src_id = 'I1', life_status = 'deceased' WHERE id "
                                "= ?"),
        {ParamLiczba(jan)});
    // The card puts given names before the surname, the reverse of the list.
    TOsobaKarta k = KartaOsoby(db_, jan);
    EXPECT_EQ(k.Id, jan);
    EXPECT_EQ(k.Nazwa, QStringLiteral("Jan Maria Kowal"));
    EXPECT_EQ(k.Plec, QStringLiteral("M"));
    // No death event was added; the life status alone makes the person deceased.
    EXPECT_TRUE(k.Zmarly);
    EXPECT_EQ(k.Notatka, QStringLiteral("notatka"));
    EXPECT_EQ(k.ZrodloId, QStringLiteral("I1"));
    EXPECT_EQ(k.Zycie.Fakt, QStringLiteral("deceased"));
    ZacznijJezykNapisow(QStringLiteral("ru"));
    k = KartaOsoby(db_, jan);
    // The whole Russian row replaces the primary one. It has no second given name, and Maria is
    // not borrowed from the primary row. The primary surname stays available in NazwiskoGlowne.
    EXPECT_EQ(k.Nazwa, QStringLiteral("Иван Коваль"));
    EXPECT_EQ(k.Nazwisko, QStringLiteral("Коваль"));
    EXPECT_EQ(k.NazwiskoGlowne, QStringLiteral("Kowal"));
    ZakonczJezykNapisow();

    // A person who exists without a name gets a readable placeholder, unlike an unknown id further
    // down, where the name is empty.
    EXPECT_EQ(KartaOsoby(db_, Osoba(nullptr, nullptr, "U")).Nazwa, QStringLiteral("osoba bez imienia i nazwiska"));
    // The maiden name stands in for the missing surname and is trimmed for display, while
    // RodoweGlowne keeps the stored text with its spaces.
    const TOsobaKarta panna = KartaOsoby(db_, Osoba(nullptr, nullptr, "F", " Wrona "));
    EXPECT_EQ(panna.Nazwa, QStringLiteral("Wrona"));
    EXPECT_EQ(panna.RodoweGlowne, QStringLiteral(" Wrona "));

    // An unknown id does not fail: the card carries the id asked for and default values in the
    // checked fields.
    const TOsobaKarta brak = KartaOsoby(db_, 9999);
    EXPECT_EQ(brak.Id, 9999);
    EXPECT_TRUE(brak.Nazwa.isEmpty());
    EXPECT_FALSE(brak.Zmarly);
    EXPECT_TRUE(brak.Zycie.Fakt == TStanZycia().Fakt);
}

TEST_F(KroQueryOsoby, ZdarzeniaOsobyIJejZwiazkow)
{
    const qint64 jan = Osoba("Jan", "Kowal");
    const qint64 anna = Osoba("Anna", "Lis", "F");
    const qint64 u = Zwiazek(jan, anna);
    const qint64 samotny = Zwiazek(jan, 0, "engagement");
    // Undated and inserted first, so that its later place in the list cannot come from the
    // insertion order.
    const qint64 nieznana = Zdarzenie(jan, 0, "occupation");
    const qint64 urodzenie = Zdarzenie(jan, 0, "birth", 1880, 2, 3);
    const qint64 slub = Zdarzenie(0, u, "marriage_rel", 1905, 0, 0, nullptr, nullptr, 0, "w kościele");
    const qint64 cywilny = Zdarzenie(0, u, "marriage_civ", 1904);
    const qint64 zareczyny = Zdarzenie(0, samotny, "engagement", 1903, 0, 0, nullptr, nullptr, 0, "krótkie");
    const qint64 zgon = Zdarzenie(jan, 0, "death");
    // A derived general marriage event is not listed.
    const qint64 ogolny = Zdarzenie(0, u, "marriage", 1904);
    db_.WykonajZ(QStringLiteral("UPDATE event SET is_derived = 1 WHERE id = ?"), {ParamLiczba(ogolny)});

    const TZdarzeniaLista l = ZdarzeniaOsoby(db_, jan);
    QList<qint64> ids;
    for (const TZdarzenieWiersz& z : l)
        ids << z.Id;
    // Dated events run by year: 1880, 1903, 1904, 1905. The undated occupation follows them, and
    // the undated death closes the list. Events of the person and of the person's unions are
    // merged into one sequence.
    EXPECT_EQ(ids, (QList<qint64> {urodzenie, zareczyny, cywilny, slub, nieznana, zgon}));
    EXPECT_EQ(l[0].Nazwa, QStringLiteral("narodziny"));
    EXPECT_EQ(l[0].Data, QStringLiteral("03.02.1880"));
    EXPECT_EQ(l[1].Opis, QStringLiteral("krótkie")); // no other partner
    // The other partner fills an empty description; an existing one stays in front, with the
    // partner in brackets after it.
    EXPECT_EQ(l[2].Opis, QStringLiteral("z: Anna Lis"));
    EXPECT_EQ(l[3].Opis, QStringLiteral("w kościele  (z: Anna Lis)"));
    // From the other partner's side.
    const TZdarzeniaLista la = ZdarzeniaOsoby(db_, anna);
    // Anna gets the two ceremonies of the shared union, but neither Jan's own events nor his
    // engagement.
    ASSERT_EQ(la.size(), 2);
    EXPECT_EQ(la[0].Opis, QStringLiteral("z: Jan Kowal"));

    // Grouping inserts a header row with type "#" and id 0 before each group and keeps the order
    // inside it. The occupation thus moves behind the death, into a group of its own.
    const TZdarzeniaLista grupy = GrupujWgZakladek(l);
    QStringList typy;
    for (const TZdarzenieWiersz& z : grupy)
        typy << z.Typ;
    EXPECT_EQ(
        typy, (QStringList {"#", "birth", "engagement", "marriage_civ", "marriage_rel", "death", "#", "occupation"}));
    EXPECT_EQ(grupy[0].Nazwa, QStringLiteral("Ogólne"));
    EXPECT_EQ(grupy[0].Id, 0);
    EXPECT_EQ(grupy[6].Nazwa, QStringLiteral("Praca"));
    TZdarzenieWiersz zamieszkanie;
    zamieszkanie.Typ = QStringLiteral("residence");
    // Residence rows belong to no group, and a group without rows gets no header, so nothing is
    // left.
    EXPECT_TRUE(GrupujWgZakladek({zamieszkanie, zamieszkanie}).isEmpty());
}

TEST_F(KroQueryOsoby, Atrybuty)
{
    const qint64 jan = Osoba("Jan", "Kowal");
    db_.WykonajZ(QStringLiteral("INSERT INTO place(name) VALUES ('Kraków')"), {});
    const qint64 krakow = db_.OstatniId();
    // Two rows with one statement, the second given the lower sort order, so the expected order is
    // the reverse of the insertion.
    db_.WykonajZ(QStringLiteral("INSERT INTO person_attr(person_id, attr_key, attr_value, sort_order, date_y, "
                                "date_qual, place_id) VALUES (?, 'occupation', 'kowal', 2, 1900, 'about', ?), "
                                "(?, 'religion', NULL, 1, NULL, NULL, NULL)"),
        {ParamLiczba(jan), ParamLiczba(krakow), ParamLiczba(jan)});
    const TZdarzeniaLista l = AtrybutyOsoby(db_, jan);
    ASSERT_EQ(l.size(), 2);
    EXPECT_EQ(l[0].Typ, QStringLiteral("religion"));
    // For this attribute the shown name is the key itself.
    EXPECT_EQ(l[0].Nazwa, QStringLiteral("religion"));
    // A NULL value becomes an empty text.
    EXPECT_EQ(l[0].Opis, QString());
    EXPECT_EQ(l[1].Opis, QStringLiteral("kowal"));
    // The year and its qualifier are separate columns, joined here into one text as for events.
    EXPECT_EQ(l[1].Data, QStringLiteral("~1900"));
    EXPECT_EQ(l[1].Miejsce, QStringLiteral("Kraków"));
}

TEST_F(KroQueryOsoby, RodziceDzieciIZwiazki)
{
    const qint64 ojciec = Osoba("Jan", "Kowal");
    const qint64 matka = Osoba("Anna", "Lis", "F");
    const qint64 syn = Osoba("Piotr", "Kowal");
    const qint64 corka = Osoba("Ewa", "Kowal", "F");
    Zdarzenie(ojciec, 0, "birth", 1850);
    Zdarzenie(ojciec, 0, "birth", 1851); // a second birth record: the earliest fact year counts
    const qint64 u = Zwiazek(ojciec, matka);
    // The daughter is linked first but with sort order 2, so the son must still come first among
    // the children.
    Dziecko(u, corka, "adopted", "birth", 2);
    Dziecko(u, syn, "birth", "birth", 1);
    Zdarzenie(0, u, "marriage", 1875, 6, 1);
    const qint64 samotny = Zwiazek(ojciec, 0, "engagement");

    const TKrewniLista rodzice = RodziceOsoby(db_, syn);
    ASSERT_EQ(rodzice.size(), 2);
    EXPECT_EQ(rodzice[0].Id, ojciec);
    EXPECT_EQ(rodzice[0].Rola, QStringLiteral("ojciec"));
    EXPECT_EQ(rodzice[0].Opis, QStringLiteral("Jan Kowal (ur. 1850)"));
    // In a parent row the origin is always about that one parent, so a plain birth relation is
    // spelled out.
    EXPECT_EQ(rodzice[0].Pochodzenie, QStringLiteral("biologiczne"));
    EXPECT_EQ(rodzice[1].Rola, QStringLiteral("matka"));
    // No birth is known for Anna, so the bracket with the year is left out altogether.
    EXPECT_EQ(rodzice[1].Opis, QStringLiteral("Anna Lis"));
    EXPECT_EQ(RodziceOsoby(db_, corka)[0].Pochodzenie, QStringLiteral("adopcja"));

    const TKrewniLista dzieci = DzieciZwiazku(db_, u);
    ASSERT_EQ(dzieci.size(), 2);
    EXPECT_EQ(dzieci[0].Id, syn);
    EXPECT_EQ(dzieci[0].Rola, QStringLiteral("dziecko"));
    // In a child row a birth relation to both parents gives an empty text. As soon as one side
    // differs, both are named, as for the daughter.
    EXPECT_EQ(dzieci[0].Pochodzenie, QString());
    EXPECT_EQ(dzieci[1].Pochodzenie, QStringLiteral("po ojcu: adopcja, po matce: biologiczne"));

    const TZwiazkiLista zwiazki = ZwiazkiOsoby(db_, ojciec);
    ASSERT_EQ(zwiazki.size(), 2);
    // Both with seq 1: by union id.
    EXPECT_EQ(zwiazki[0].Id, u);
    // The number is the seq of the person asked about, here the husband's 1.
    EXPECT_EQ(zwiazki[0].Numer, 1);
    EXPECT_EQ(zwiazki[0].RodzajNazwa, QStringLiteral("małżeństwo"));
    // The wedding date comes from the marriage event of the union.
    EXPECT_EQ(zwiazki[0].DataSlubu, QStringLiteral("01.06.1875"));
    EXPECT_EQ(zwiazki[0].PartnerId, matka);
    EXPECT_EQ(zwiazki[0].PartnerNazwa, QStringLiteral("Anna Lis"));
    EXPECT_EQ(zwiazki[0].PartnerRola, QStringLiteral("żona"));
    EXPECT_EQ(zwiazki[0].RolaNr, 1);
    EXPECT_EQ(zwiazki[0].Dzieci.size(), 2);
    EXPECT_EQ(zwiazki[1].Id, samotny);
    // A missing partner is shown by id 0 and the name "nieznany"; the role still follows the kind
    // of union.
    EXPECT_EQ(zwiazki[1].PartnerId, 0);
    EXPECT_EQ(zwiazki[1].PartnerNazwa, QStringLiteral("nieznany"));
    EXPECT_EQ(zwiazki[1].PartnerRola, QStringLiteral("narzeczony"));
    EXPECT_TRUE(zwiazki[1].Dzieci.isEmpty());
    // Without another partner any kind but engagement shows "partner"; the
    // wife has no seq in either union, so they follow by union id.
    const qint64 sama = Zwiazek(0, matka, "partnership");
    // The same union seen from the wife's side: the partner's role turns into husband, and the
    // number is 0 because her row has no seq.
    const TZwiazkiLista jej = ZwiazkiOsoby(db_, matka);
    ASSERT_EQ(jej.size(), 2);
    EXPECT_EQ(jej[0].Id, u);
    EXPECT_EQ(jej[0].Numer, 0);
    EXPECT_EQ(jej[0].PartnerRola, QStringLiteral("mąż"));
    EXPECT_EQ(jej[1].Id, sama);
    EXPECT_EQ(jej[1].PartnerNazwa, QStringLiteral("nieznany"));
    EXPECT_EQ(jej[1].PartnerRola, QStringLiteral("partner"));
}

} // namespace

namespace {

TEST_F(KroQueryOsoby, KolejnoscTekstowBazy)
{
    // Code point order, as SQLite compares UTF-8: U+FB01 before U+1D504
    // (which UTF-16 code units would put first), capitals before small
    // letters, Latin before Cyrillic.
    Osoba("A", "\xF0\x9D\x94\x84");
    Osoba("A", "\xEF\xAC\x81");
    Osoba("A", "nowak");
    Osoba("A", "Nowak");
    Osoba("A", "Новак");
    Osoba("B", "Nowak");
    // The first UTF-8 bytes give the order: 4E for N, 6E for n, D0 for the Cyrillic Н, EF for
    // U+FB01, F0 for U+1D504. In UTF-16 the last one starts with the unit D835, which is below
    // FB01 and would swap the final two. Equal surnames follow by given name.
    EXPECT_EQ(Szukaj(""),
        (QStringList {"Nowak A", "Nowak B", "nowak A", "Новак A", QString::fromUtf8("\xEF\xAC\x81 A"),
            QString::fromUtf8("\xF0\x9D\x94\x84 A")}));
}

TEST_F(KroQueryOsoby, WzorzecPasujacyDoOsobyBezNazw)
{
    Osoba(nullptr, nullptr, "U");
    Osoba("Jan", "Nowak");
    // The "?" shown for a missing surname can be searched like a stored one.
    EXPECT_EQ(Szukaj("?"), (QStringList {"?"}));
    // The underscore acts as a wildcard for one character, so it matches the lone "?" as well as a
    // real name.
    EXPECT_EQ(Szukaj("_"), (QStringList {"?", "Nowak Jan"}));
    // The same with name forms in the family.
    Nazwa(2, "Иван", "Новак", 0, "ru");
    EXPECT_EQ(Szukaj("?"), (QStringList {"?"}));
    EXPECT_EQ(Szukaj("Новак"), (QStringList {"Nowak Jan"}));
}

} // namespace

namespace {

// The whole list against the plain join of every person with its display
// name row, ordered by SQLite: persons without names, with empty or blank
// texts, with only a maiden name, with forced forms and forms in several
// languages.
TEST_F(KroQueryOsoby, CalaListaJakZwyklePolaczenie)
{
    // Builds the expected rows. NULLIF turns an empty surname or maiden name into NULL, so
    // COALESCE moves on to the next choice and ends at "?". The join condition is built anew on
    // each call and so follows the current name language. Ordering by id last makes equal names
    // come out in a fixed order.
    auto wzorzec = [&] {
        QStringList w;
        const QString sql = QStringLiteral(
            "SELECT p.id, COALESCE(NULLIF(n.surname, ''), NULLIF(n.maiden, ''), '?') AS nazwisko, "
            "TRIM(COALESCE(n.given1, '') || ' ' || COALESCE(n.given2, '')) AS imiona, COALESCE(p.sex, '') "
            "FROM person p LEFT JOIN person_name n ON ")
            + WarunekNazwyDoPokazania(&db_, QStringLiteral("n"), QStringLiteral("p.id"))
            + QStringLiteral(" ORDER BY nazwisko, imiona, p.id");
        for (auto z = db_.Zapytanie(sql); !z->KoniecWierszy; z->Dalej())
            w << z->PoleNr(0).JakoTekst() + '|' + z->PoleNr(1).JakoTekst() + '|' + z->PoleNr(2).JakoTekst() + '|'
                    + z->PoleNr(3).JakoTekst();
        return w;
    };
    // Writes the tested list in the same form, id included, so one comparison covers the order,
    // the choice of name and the sex.
    auto lista = [&] {
        QStringList w;
        for (const TOsobaWiersz& o : SzukajOsobBezDat(db_, QString()))
            w << QString::number(o.Id) + '|' + o.Nazwisko + '|' + o.Imiona + '|' + o.Plec;
        return w;
    };
    Osoba("Jan", "Nowak");
    // Only outer spaces of the joined given names go: " Jan ", a space and " Paweł" become "Jan
    // Paweł" with three spaces inside. The surname keeps its spaces and, starting with one, sorts
    // before "?".
    Osoba(" Jan ", " Nowak ", "M", nullptr, " Paweł");
    Osoba("Ewa", "", "F", "Kowalska");
    // This person has a name row holding just empty texts, the next one has no row; both must show
    // "?".
    Osoba(nullptr, "", "F", "");
    Osoba(nullptr, nullptr, "U");
    Osoba("Anna", "Nowak", "F", nullptr, "Maria");
    Osoba("Zoë", "\xF0\x9D\x94\x84");
    db_.Wykonaj(QStringLiteral("INSERT INTO person(uuid) VALUES ('bez-plci')"));
    const qint64 piotr = Osoba("Piotr", "Lis");
    const qint64 olga = Osoba(nullptr, nullptr, "F");
    EXPECT_EQ(lista(), wzorzec());

    // Forms in languages: one forced, one in Russian, one only in Russian
    // without a primary row, one in German.
    Nazwa(piotr, "Пётр", "Лис", 0, "ru");
    // The ids 1 and 2 used here and below are the first two persons of the new family, so the
    // insertions above must keep their order.
    Nazwa(1, "Johann", "Neumann", 0, "de", nullptr, nullptr, 1);
    Nazwa(olga, "Ольга", "", 0, "ru", "Иванова");
    Nazwa(2, "Иван", "Новак", 0, "ru");
    EXPECT_EQ(lista(), wzorzec());
    // No name has an English form, so "en" covers a language that is set but matches nothing.
    for (const char* jezyk : {"ru", "de", "en"}) {
        ZacznijJezykNapisow(QString::fromLatin1(jezyk));
        EXPECT_EQ(lista(), wzorzec()) << jezyk;
        ZakonczJezykNapisow();
    }
}

} // namespace

namespace {

// A part of one given name is found in either of them, with and without
// name forms in the family; a part across both only in the joined text.
TEST_F(KroQueryOsoby, CzescImieniaWKtorymkolwiekImieniu)
{
    const qint64 piotr = Osoba("Piotr", "Hans", "M", nullptr, "Johann");
    Osoba("Ewa", "Lis", "F", nullptr, "Maria Anna");
    // The first pass runs without name forms. The Russian form added at its end makes the second
    // pass search a family that has them, and the results must not change.
    for (int formy = 0; formy < 2; ++formy) {
        EXPECT_EQ(Szukaj("ohan"), (QStringList {"Hans Piotr Johann"})) << formy;
        EXPECT_EQ(Szukaj("IOT"), (QStringList {"Hans Piotr Johann"})) << formy;
        EXPECT_EQ(Szukaj("a An"), (QStringList {"Lis Ewa Maria Anna"})) << formy;
        // The text spans the end of Ewa and the start of Maria, so just the joined given names
        // hold it, while "a An" above lies within the second name "Maria Anna".
        EXPECT_EQ(Szukaj("a M"), (QStringList {"Lis Ewa Maria Anna"})) << formy;
        Nazwa(piotr, "Пётр", "Ганс", 0, "ru");
    }
}

} // namespace
