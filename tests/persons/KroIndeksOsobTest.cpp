// The person list's index against the list's query: the same rows in the
// same order for the whole list and for every kind of search text, over a
// family with diacritics, Cyrillic names and their transliterations,
// surname variants and double surnames, maiden and married names, given-name
// forms, name forms in languages, persons without names and texts beyond
// the BMP; and read again once the family changed.
#include "persons/KroIndeksOsob.h"

#include "core/KroDziennik.h"
#include "core/KroStore.h"
#include "core/KroUndo.h"
#include "persons/KroFormyOsoby.h"
#include "persons/KroImiona.h"
#include "tests/RodzinaTestowa.h"

#include <QFile>

namespace {

class KroIndeksOsob : public TRodzinaTestu {
protected:
    void SetUp() override
    {
        QFile f(katalog_.Sciezka(QStringLiteral("slowniki/imiona.txt")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("Jan\tM\tru=Иван\tde=Johann,Hans\nPiotr\tM\tru=Пётр\nMaria\tF\tru=Мария\tde=Marie\n");
        f.close();
        WczytajSlownikImion(&db_);
    }
    void TearDown() override { ZakonczJezykNapisow(); }

    qint64 Nowa(const char* plec)
    {
        return Wstaw(QStringLiteral("INSERT INTO person(uuid, sex) VALUES (?, ?)"),
            {ParamTekst(NowyId()), plec ? ParamTekst(QString::fromLatin1(plec)) : ParamNull()});
    }
    // A name row; nullptr is NULL.
    void Nazwa(qint64 osoba, const char* imie, const char* nazwisko, const char* rodowe = nullptr,
        const char* imie2 = nullptr, int glowna = 1, const char* jezyk = nullptr, int wymuszona = 0)
    {
        auto t = [](const char* s) { return s ? ParamTekst(QString::fromUtf8(s)) : ParamNull(); };
        Wstaw(QStringLiteral("INSERT INTO person_name(person_id, name_type, given1, given2, surname, maiden, "
                             "is_primary, lang, is_forced) VALUES (?, 'birth', ?, ?, ?, ?, ?, ?, ?)"),
            {ParamLiczba(osoba), t(imie), t(imie2), t(nazwisko), t(rodowe), ParamLiczba(glowna), t(jezyk),
                ParamLiczba(wymuszona)});
    }
    qint64 Osoba(const char* imie, const char* nazwisko, const char* plec = "M", const char* rodowe = nullptr,
        const char* imie2 = nullptr)
    {
        const qint64 id = Nowa(plec);
        Nazwa(id, imie, nazwisko, rodowe, imie2);
        return id;
    }
    static QStringList Wiersze(const TOsobyLista& l)
    {
        QStringList w;
        for (const TOsobaWiersz& o : l)
            w << QString::number(o.Id) + u'|' + o.Nazwisko + u'|' + o.Imiona + u'|' + o.Plec
                    + (o.DatyWczytane ? QStringLiteral("|daty") : QString());
        return w;
    }
    // Every search text against the query, in the language of names now.
    void Porownaj(const QStringList& teksty, const char* opis)
    {
        TIndeksOsob indeks;
        indeks.Zbuduj(db_);
        PorownajIndeks(indeks, teksty, opis);
    }
    void PorownajIndeks(const TIndeksOsob& indeks, const QStringList& teksty, const char* opis)
    {
        EXPECT_EQ(Wiersze(indeks.Cala()), Wiersze(SzukajOsobBezDat(db_, QString()))) << opis;
        // Filled by threads, as a long list is.
        const qsizetype prog = TIndeksOsob::ProgWatkow;
        TIndeksOsob::ProgWatkow = 1;
        EXPECT_EQ(Wiersze(indeks.Cala()), Wiersze(SzukajOsobBezDat(db_, QString()))) << opis;
        TIndeksOsob::ProgWatkow = prog;
        for (const QString& t : teksty) {
            const QStringList wzor = Wiersze(SzukajOsobBezDat(db_, t));
            EXPECT_EQ(Wiersze(indeks.Szukaj(db_, t)), wzor) << opis << " \"" << t.toStdString() << '"';
        }
    }
};

TEST_F(KroIndeksOsob, TeSameWierszeCoZapytanie)
{
    const qint64 jan = Osoba("Jan", "Kowalski");
    Osoba("Anna", "Kowalska", "F");
    Osoba("Ewa", "Nowak-Kowalska", "F");
    Osoba("Zofia", "Kowalska-Lis", "F");
    const qint64 maria = Osoba("Maria", "Lis", "F", "Kowalska", "Anna");
    Osoba("Piotr", "Kowalskiewicz-Nowak", "M", nullptr, "Johann");
    Osoba("Janusz", "Wiśniewski");
    Osoba("Łucja", "WIŚNIEWSKA", "F", "Żółć");
    Osoba("Stanisława", "Dąbrowska", "F", "Wiśniewskówna");
    const qint64 ivan = Osoba("Иван", "Коваленко");
    Osoba("Олена", "Шевченко", "F", "Коваленко");
    Osoba(" Jan ", " Nowak ", "M", nullptr, " Paweł");
    Osoba("Ewa", "", "F", "Kowalska");
    Osoba(nullptr, "", "F", "");
    Nowa("U"); // no name row at all
    Nowa(nullptr);
    Osoba("Zoë", "\xF0\x9D\x94\x84");
    Osoba("A", "\xEF\xAC\x81");
    Osoba("Hans", "nowak", "M");
    Osoba("100%", "Pro_cent", "U");
    // Cyrillic surnames that differ only in letter case, and one known only
    // from a row neither primary nor in a language.
    Osoba("Тарас", "КОВАЛЬ");
    Osoba("Олег", "  Коваль");
    Nazwa(jan, "Иван", " Ковальчук ", nullptr, nullptr, 0);
    Osoba("Ольга", "Шевчук", "F", "Ковальчук");
    Skrypt("INSERT INTO surname_variant(canonical, variant, variant_kind) VALUES ('Kowalski', 'Kowalska', 'zona'), "
           "('Wiśniewski', 'Wiśniewska', 'zona')");
    const QStringList teksty = {QString(), QStringLiteral("  "), QStringLiteral("kowal"), QStringLiteral("Kowalski"),
        QStringLiteral("KOWALSKA"), QStringLiteral("Kowalenko"), QStringLiteral("Kovalenko"), QStringLiteral("nowak"),
        QStringLiteral("Nowak-"), QStringLiteral("-Kow"), QStringLiteral("Jan"), QStringLiteral("иван"),
        QStringLiteral("Hans"), QStringLiteral("Johann"), QStringLiteral("Piotr"), QStringLiteral("Maria"),
        QStringLiteral("ś"), QStringLiteral("wiśniew"), QStringLiteral("WIŚNIEWSKI"), QStringLiteral("Wisniewski"),
        QStringLiteral("ł"), QStringLiteral("ŻÓŁĆ"), QStringLiteral("ówna"), QStringLiteral("?"), QStringLiteral("_"),
        QStringLiteral("%"), QStringLiteral("a_n"), QStringLiteral("%k%"), QStringLiteral("a An"),
        QStringLiteral("otr Joh"), QStringLiteral("Lis Maria"), QStringLiteral("  Nowak "), QString::number(jan),
        QString::number(maria), QString::number(ivan), QStringLiteral("0") + QString::number(jan),
        QStringLiteral("-1"), QStringLiteral("Zzz"), QString::fromUtf8("\xF0\x9D\x94\x84"), QStringLiteral("100%"),
        QStringLiteral("o_c"), QStringLiteral("Коваль"), QStringLiteral("Лис"), QStringLiteral("Fuchs"), QStringLiteral("Kowal"),
        QStringLiteral("Kowalczuk"), QStringLiteral("Kovalchuk"), QStringLiteral("szewczuk")};
    Porownaj(teksty, "bez form");

    // Forms in languages: one forced, Russian and German ones, one only in
    // Russian without a primary row.
    Nazwa(jan, "Иван", "Коваль", nullptr, nullptr, 0, "ru");
    Nazwa(maria, "Marie", "Fuchs", nullptr, nullptr, 0, "de", 1);
    const qint64 olga = Nowa("F");
    Nazwa(olga, "Ольга", "", "Иванова", nullptr, 0, "ru");
    Nazwa(ivan, "Iwan", "Kowalenko", nullptr, nullptr, 0, "");
    Porownaj(teksty, "formy");
    for (const char* jezyk : {"ru", "de", "en"}) {
        ZacznijJezykNapisow(QString::fromLatin1(jezyk));
        Porownaj(teksty, jezyk);
        ZakonczJezykNapisow();
    }
}

TEST_F(KroIndeksOsob, CzytanyZnowuPoZmianie)
{
    const qint64 jan = Osoba("Jan", "Kowal");
    TIndeksOsob indeks;
    EXPECT_FALSE(indeks.Aktualny(db_));
    indeks.Zbuduj(db_);
    EXPECT_TRUE(indeks.Aktualny(db_));
    // A write elsewhere in the family leaves it current.
    Skrypt("INSERT INTO event(uuid, event_type, person_id, date_y) VALUES ('e1', 'birth', 1, 1900)");
    EXPECT_TRUE(indeks.Aktualny(db_));

    struct TZmiana {
        const char* nazwa;
        std::function<void()> zmien;
    };
    const QList<TZmiana> zmiany = {
        {"nowa osoba", [&] { Osoba("Ewa", "Nowak", "F"); }},
        {"nazwisko", [&] { Skrypt("UPDATE person_name SET surname = 'Kowalski' WHERE surname = 'Kowal'"); }},
        {"plec", [&] { Skrypt("UPDATE person SET sex = 'U' WHERE sex = 'F'"); }},
        {"usunieta", [&] { db_.WykonajZ(QStringLiteral("DELETE FROM person WHERE id = ?"), {ParamLiczba(jan)}); }},
        {"jezyk nazw", [&] { ZacznijJezykNapisow(QStringLiteral("ru")); }},
        {"inne polaczenie",
            [&] {
                db_.Zamknij();
                db_.Otworz(Plik());
            }},
    };
    for (const TZmiana& z : zmiany) {
        z.zmien();
        EXPECT_FALSE(indeks.Aktualny(db_)) << z.nazwa;
        indeks.Odswiez(db_);
        EXPECT_TRUE(indeks.Aktualny(db_)) << z.nazwa;
        EXPECT_EQ(Wiersze(indeks.Cala()), Wiersze(SzukajOsobBezDat(db_, QString()))) << z.nazwa;
    }
}

// After a change made through this connection the index is brought up to
// date in place, reading only the persons the changed rows belong to, and
// gives the query's rows: a person added, renamed, given a maiden name and a
// Cyrillic row, merged into another, deleted, and each change undone; a
// change it cannot follow (a number given back below the highest id, a row
// in a language, another connection) reads it anew.
TEST_F(KroIndeksOsob, PoprawianyWMiejscuPoZmianie)
{
    const qint64 jan = Osoba("Jan", "Kowalski");
    const qint64 anna = Osoba("Anna", "Kowalska", "F");
    const qint64 ewa = Osoba("Ewa", "Nowak", "F");
    Osoba("Piotr", "Коваленко");
    Nowa("U");
    Nazwa(anna, "Ania", "Kowal", nullptr, nullptr, 0);
    Skrypt("INSERT INTO surname_variant(canonical, variant, variant_kind) VALUES ('Kowalski', 'Kowalska', 'zona')");
    UstawOknaRdzenia({});
    ZalozDziennik(db_);
    const QStringList teksty = {QString(), QStringLiteral("kowal"), QStringLiteral("Kowalski"),
        QStringLiteral("Kovalenko"), QStringLiteral("Kovalchuk"), QStringLiteral("Nowak"), QStringLiteral("Zięba"),
        QStringLiteral("Jan"), QStringLiteral("Johann"), QStringLiteral("?"), QString::number(jan),
        QString::number(ewa), QStringLiteral("Lis"), QStringLiteral("a")};
    TIndeksOsob indeks;
    indeks.Zbuduj(db_);
    const auto zapisz = [&](qint64 id, const char* imie, const char* nazwisko, const char* rodowe) {
        TOsobaEdycja o;
        WczytajOsobe(o, db_, id);
        o.Imie1 = QString::fromUtf8(imie);
        o.Nazwisko = QString::fromUtf8(nazwisko);
        o.Rodowe = QString::fromUtf8(rodowe);
        qint64 wynik = 0;
        WBloku(db_, [&] { wynik = ZapiszOsobe(db_, o); });
        return wynik;
    };
    const auto cofnij = [&] { CofnijWpis(db_, Licz("SELECT MAX(id) FROM undo_batch WHERE status = 'gotowy'")); };
    qint64 nowa = 0;
    struct TZmiana {
        const char* nazwa;
        std::function<void()> zmien;
        bool wMiejscu = true;
    };
    const QList<TZmiana> zmiany = {
        {"dodana", [&] { nowa = zapisz(0, "Jan", "Zięba", ""); }},
        {"nazwisko", [&] { zapisz(jan, "Johann", "Lis", ""); }},
        {"rodowe", [&] { zapisz(ewa, "Ewa", "", "Kowalska"); }},
        {"cyrylica",
            [&] {
                WBloku(db_, [&] { Nazwa(ewa, "Олена", "Ковальчук", nullptr, nullptr, 0); });
            }},
        {"cofnieta cyrylica", cofnij},
        {"scalona",
            [&] {
                WBloku(db_, [&] {
                    db_.WykonajZ(QStringLiteral("UPDATE person_name SET person_id = ?, is_primary = 0 WHERE person_id = ?"),
                        {ParamLiczba(jan), ParamLiczba(anna)});
                    db_.WykonajZ(QStringLiteral("DELETE FROM person WHERE id = ?"), {ParamLiczba(anna)});
                });
            }},
        {"cofniete scalenie", cofnij},
        {"usunieta", [&] { UsunOsobe(db_, nowa); }},
        {"cofniete usuniecie", cofnij},
        {"usunieta znowu", [&] { UsunOsobe(db_, nowa); }},
        {"kilka naraz",
            [&] {
                zapisz(jan, "Jan", "Kowalski", "");
                zapisz(0, "Maria", "Kowalska", "");
                UsunOsobe(db_, ewa);
            }},
        // A person the index never held comes back below the highest id.
        {"numer ponizej najwyzszego",
            [&] {
                indeks.Zbuduj(db_);
                cofnij();
            },
            false},
        {"wiersz w jezyku", [&] { WBloku(db_, [&] { Nazwa(jan, "Иван", "Коваль", nullptr, nullptr, 0, "ru"); }); },
            false},
        // With forms in languages: a form changed, a forced form, a person
        // shown by its form renamed, in the language of the form.
        {"forma zmieniona",
            [&] { Skrypt("UPDATE person_name SET surname = 'Коваленко' WHERE lang = 'ru'"); }},
        {"forma wymuszona", [&] { WBloku(db_, [&] { Nazwa(anna, "Anne", "Fuchs", nullptr, nullptr, 0, "de", 1); }); }},
        {"wymuszona nazwisko", [&] { zapisz(anna, "Anna", "Lisowska", ""); }},
        {"jezyk nazw", [&] { ZacznijJezykNapisow(QStringLiteral("ru")); }, false},
        {"w jezyku nazw", [&] { zapisz(jan, "Jan", "Kowalik", ""); }},
        {"forma w jezyku nazw dodana", [&] { WBloku(db_, [&] { Nazwa(nowa, "Мария", "Ковальська", nullptr, nullptr, 0, "ru"); }); }},
        {"ostatnia forma usunieta",
            [&] { Skrypt("DELETE FROM person_name WHERE lang IS NOT NULL"); }, false},
    };
    for (const TZmiana& z : zmiany) {
        z.zmien();
        ASSERT_FALSE(indeks.Aktualny(db_)) << z.nazwa;
        indeks.Odswiez(db_);
        EXPECT_TRUE(indeks.Aktualny(db_)) << z.nazwa;
        EXPECT_EQ(indeks.PoprawionyWMiejscu(), z.wMiejscu) << z.nazwa;
        PorownajIndeks(indeks, teksty, z.nazwa);
        EXPECT_EQ(indeks.Osob(), Licz("SELECT COUNT(*) FROM person")) << z.nazwa;
    }
    // Another connection's work is not this connection's to follow.
    indeks.Zbuduj(db_);
    db_.Zamknij();
    db_.Otworz(Plik());
    indeks.Odswiez(db_);
    EXPECT_FALSE(indeks.PoprawionyWMiejscu());
    PorownajIndeks(indeks, teksty, "inne polaczenie");
}

// A large family's whole list off the stored order: the same rows in the same
// order as the query once their texts are read, over the keys around that of
// a person without a primary row ("?", no given names) and persons with
// equal keys; with dense ids and with sparse ones.
TEST_F(KroIndeksOsob, ListaBezTekstowJakZapytanie)
{
    const qint64 prog = TIndeksOsob::ProgListyBezTekstow;
    TIndeksOsob::ProgListyBezTekstow = 1;
    const qint64 jan = Osoba("Jan", "Kowalski");
    Osoba("Jan", "Kowalski");
    Osoba("Anna", "Kowalska", "F");
    Osoba(" Jan ", " Nowak ", "M", nullptr, " Paweł");
    Osoba("Ewa", "", "F", "Kowalska");
    Osoba(nullptr, "", "F", ""); // "?" with no given names
    Osoba(nullptr, "?", "M");
    Osoba("Adam", "?", "M");
    Osoba(nullptr, "!", "U");
    Osoba("Ola", "1abc", nullptr);
    Nowa("U"); // no name row at all
    const qint64 bezGlownej = Nowa(nullptr);
    Nazwa(bezGlownej, "Iwo", "Zyg", nullptr, nullptr, 0);
    Osoba("Zoë", "\xF0\x9D\x94\x84");
    Osoba("A", "\xEF\xAC\x81");
    Osoba("Hans", "nowak", "M");
    Osoba("Иван", "Коваленко");
    Nowa("M");
    Nazwa(jan, "Iwan", "Kowal", nullptr, nullptr, 0);

    const auto porownaj = [&](const char* opis) {
        TOsobyLista lista;
        ASSERT_TRUE(TIndeksOsob::CzytajPorzadek(db_, lista)) << opis;
        const TOsobyLista wzor = SzukajOsobBezDat(db_, QString());
        ASSERT_EQ(lista.size(), wzor.size()) << opis;
        for (qsizetype i = 0; i < lista.size(); ++i) {
            EXPECT_EQ(lista.at(i).Id, wzor.at(i).Id) << opis << " row " << i;
            EXPECT_FALSE(lista.at(i).NazwyWczytane);
            EXPECT_TRUE(lista.at(i).Nazwisko.isEmpty());
        }
        // Read in blocks, as the view asks for them; a block read twice
        // stays as it was.
        for (qsizetype od = 0; od < lista.size(); od += 3)
            TIndeksOsob::UzupelnijNazwyOsob(db_, lista, od, od + 2);
        TIndeksOsob::UzupelnijNazwyOsob(db_, lista, 0, lista.size() - 1);
        EXPECT_EQ(Wiersze(lista), Wiersze(wzor)) << opis;
    };
    porownaj("gęste");
    Wstaw(QStringLiteral("INSERT INTO person(id, uuid, sex) VALUES (10000000, 'x', 'F')"));
    Nazwa(10000000, "Jan", "Kowalski");
    Wstaw(QStringLiteral("INSERT INTO person(id, uuid, sex) VALUES (10000001, 'y', 'F')"));
    porownaj("rzadkie");

    // Forms in languages: the persons with a forced row or a row in the
    // language of names placed by the row the display-name rule chooses,
    // one of them without a primary row.
    Nazwa(jan, "Иван", "Коваль", nullptr, nullptr, 0, "ru");
    Nazwa(bezGlownej, "Marie", "Fuchs", nullptr, nullptr, 0, "de", 1);
    const qint64 olga = Nowa("F");
    Nazwa(olga, "Ольга", "", "Иванова", nullptr, 0, "ru");
    porownaj("formy");
    for (const char* jezyk : {"ru", "de", "en"}) {
        ZacznijJezykNapisow(QString::fromLatin1(jezyk));
        porownaj(jezyk);
        ZakonczJezykNapisow();
    }

    // Below the threshold, and with too many persons shown by another row
    // than the primary one, the list is the index's in memory.
    TOsobyLista lista;
    TIndeksOsob::ProgListyBezTekstow = Licz("SELECT MAX(id) FROM person") + 1;
    EXPECT_FALSE(TIndeksOsob::CzytajPorzadek(db_, lista));
    TIndeksOsob::ProgListyBezTekstow = 1;
    Skrypt("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 2001) "
           "INSERT INTO person(id, uuid) SELECT 20000000 + i, 'w' || i FROM n; "
           "INSERT INTO person_name(person_id, surname, is_forced, lang) SELECT id, 'W', 1, 'de' FROM person "
           "WHERE id > 20000000");
    EXPECT_FALSE(TIndeksOsob::CzytajPorzadek(db_, lista));
    EXPECT_TRUE(lista.isEmpty());
    TIndeksOsob::ProgListyBezTekstow = prog;
}

// Each statement of that read walks the stored index in its order: no sort,
// no row of the table; the persons shown by another row are found through
// the indexes of the forced rows and of the languages.
TEST_F(KroIndeksOsob, PorzadekIdziePoIndeksie)
{
    {
        QStringList plan;
        for (auto k = db_.Kursor("EXPLAIN QUERY PLAN SELECT person_id FROM person_name WHERE is_forced = 1 AND "
                                 "typeof(person_id) = 'integer' UNION SELECT person_id FROM person_name WHERE lang = ? "
                                 "AND typeof(person_id) = 'integer'",
                 {ParamTekst("ru")});
             k->Krok();)
            plan << k->KolumnaTekst(3);
        const QString p = plan.join(" / ");
        EXPECT_TRUE(p.contains("ix_pname_wymuszone") && p.contains("ix_pname_lang")) << p.toStdString();
        // The forced rows' index holds those rows alone.
        for (const QString& krok : std::as_const(plan))
            EXPECT_FALSE(krok.contains("person_name") && !krok.contains("USING INDEX")) << p.toStdString();
    }
    for (int i = 0; i < 50; ++i)
        Osoba(i % 3 ? "Jan" : nullptr, i % 2 ? "Kowalski" : "?");
    // Without the statistics and with them.
    for (const bool analiza : {false, true}) {
    if (analiza)
        Skrypt("ANALYZE");
    for (const QString& sql : TIndeksOsob::ZapytaniaPorzadku()) {
        QStringList plan;
        for (auto k = db_.Kursor("EXPLAIN QUERY PLAN " + sql); k->Krok();)
            plan << k->KolumnaTekst(3);
        EXPECT_EQ(plan.size(), 1) << plan.join(" / ").toStdString();
        EXPECT_TRUE(plan.value(0).contains("USING INDEX ix_pname_porzadek")) << plan.join(" / ").toStdString();
        EXPECT_FALSE(plan.join(" ").contains("TEMP B-TREE")) << plan.join(" / ").toStdString();
        // Only the index is read: the table's row is never sought.
        QStringList kody;
        for (auto k = db_.Kursor("EXPLAIN " + sql); k->Krok();)
            kody << k->KolumnaTekst(1);
        EXPECT_FALSE(kody.contains("SeekRowid") || kody.contains("NotExists") || kody.contains("FinishSeek")
            || kody.contains("IdxRowid"))
            << kody.join(' ').toStdString();
    }
    }
}

} // namespace

namespace {

// An import into a family without persons taken back set-wise empties the
// person tables whole, which SQLite does without telling the update hook of
// each row: the index must still drop every imported person, and keep the
// ones that were there before when only some go.
TEST_F(KroIndeksOsob, CofniecieImportuZakresamiUsuwaKazdaOsobe)
{
    ZalozDziennik(db_);
    for (const bool zPierwszymi : {false, true}) {
        SCOPED_TRACE(zPierwszymi ? "z osobami sprzed" : "pusta rodzina");
        Skrypt("DELETE FROM person_name; DELETE FROM person;");
        if (zPierwszymi)
            WBloku(db_, [&] { Osoba("Adam", "Lis"); });
        TIndeksOsob indeks;
        indeks.Zbuduj(db_);
        const qint64 w = ZacznijImport(db_, riGedcom, "Import", "plik.ged");
        WBloku(db_, [&] {
            for (int i = 0; i < 5; ++i)
                Osoba("Jan", "Kowalski");
        });
        ZakonczImport(db_, w, "");
        indeks.Odswiez(db_);
        ASSERT_EQ(indeks.Osob(), zPierwszymi ? 6 : 5);
        ASSERT_TRUE(CofniecieZakresami(db_, w));
        CofnijWpis(db_, w);
        ASSERT_FALSE(indeks.Aktualny(db_));
        indeks.Odswiez(db_);
        EXPECT_EQ(indeks.Osob(), Licz("SELECT COUNT(*) FROM person"));
        EXPECT_EQ(Wiersze(indeks.Cala()), Wiersze(SzukajOsobBezDat(db_, QString())));
        EXPECT_EQ(Wiersze(indeks.Szukaj(db_, QStringLiteral("Kowalski"))), QStringList());
    }
}

} // namespace
