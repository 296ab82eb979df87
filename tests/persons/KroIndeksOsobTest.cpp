// The person list's index against the list's query: the same rows in the
// same order for the whole list and for every kind of search text, over a
// family with diacritics, Cyrillic names and their transliterations,
// surname variants and double surnames, maiden and married names, given-name
// forms, name forms in languages, persons without names and texts beyond
// the BMP; and read again once the family changed.
#include "persons/KroIndeksOsob.h"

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

} // namespace
