// Reading, checking and writing a person's name forms, and the two display
// name formatters, on a family at the current version.
#include "persons/KroFormyOsoby.h"

#include "RodzinaOsob.h"

namespace {

// Leaves the second given name, the note and the Rodowe field empty; tests that need them set them
// afterwards.
TFormaOsoby Forma(const char* jezyk, const char* imie, const char* nazwisko, bool wymuszona = false)
{
    TFormaOsoby f;
    f.Jezyk = QString::fromUtf8(jezyk);
    f.Imie1 = QString::fromUtf8(imie);
    f.Nazwisko = QString::fromUtf8(nazwisko);
    f.Wymuszona = wymuszona;
    return f;
}

// An indeks of -1 with an empty message means that the list passes. Otherwise it is the zero-based
// position of the first bad form, while the message counts from one: index 1 goes with "Forma nr
// 2".
struct TPrzypadekSprawdzenia {
    const char* nazwa;
    TFormyOsoby formy;
    int indeks;
    const char* komunikat;
};

class KroFormyOsobyZapisSprawdzTest : public ::testing::TestWithParam<TPrzypadekSprawdzenia> { };

TEST_P(KroFormyOsobyZapisSprawdzTest, Przypadek)
{
    const TPrzypadekSprawdzenia& p = GetParam();
    // Starting values that no case expects, so a check that leaves either output unset fails even
    // for a correct list.
    int indeks = 99;
    QString komunikat = QStringLiteral("x");
    EXPECT_EQ(SprawdzFormyOsoby(p.formy, indeks, komunikat), p.indeks < 0);
    EXPECT_EQ(indeks, p.indeks);
    EXPECT_EQ(komunikat, QString::fromUtf8(p.komunikat));
}

// A note does not count as a name, so this form is refused.
TFormaOsoby TylkoNotatka()
{
    TFormaOsoby f = Forma("ru", "", "");
    f.Notatka = QStringLiteral("tylko notatka");
    return f;
}

// The Rodowe field alone does count as a name, so this form passes among the correct ones.
TFormaOsoby TylkoRodowe()
{
    TFormaOsoby f = Forma("be", "", "");
    f.Rodowe = QStringLiteral("Иванова");
    return f;
}

// For a conflict between two forms the later one is reported. Languages are compared after
// recognition: "Rosyjski" collides with "ru", and "uk" with "ua". Messages quote the trimmed text
// or the language's Polish name.
const TPrzypadekSprawdzenia kSprawdzenia[] = {
    {"pusta_lista", {}, -1, ""},
    {"poprawne_formy", {Forma("ru", "Иван", ""), Forma("de", "", "Müller", true), TylkoRodowe()}, -1, ""},
    {"tylko_notatka", {Forma("ru", "Иван", ""), TylkoNotatka()}, 1, "Forma nr 2 nie ma ani imienia, ani nazwiska."},
    {"puste_nazwy", {Forma("ru", "  ", " ")}, 0, "Forma nr 1 nie ma ani imienia, ani nazwiska."},
    {"bez_jezyka", {Forma(" ", "Jan", "")}, 0,
        "Forma nr 1 nie ma języka. Wybierz go z listy albo wpisz dwu- lub trzyliterowy kod ISO."},
    {"nieznany_jezyk", {Forma("de", "Jan", ""), Forma(" marsjański ", "Jan", "")}, 1,
        "Nie rozpoznaję języka „marsjański” w formie nr 2."},
    {"ten_sam_jezyk_z_nazwy", {Forma("ru", "Иван", ""), Forma("Rosyjski", "Ваня", "")}, 1,
        "Język „rosyjski” ma już formę - osoba może mieć jedną formę w każdym języku."},
    {"uk_i_ua", {Forma("ua", "Іван", ""), Forma("uk", "Іван", "")}, 1,
        "Język „ukraiński” ma już formę - osoba może mieć jedną formę w każdym języku."},
    {"dwie_wymuszone", {Forma("ru", "Иван", "", true), Forma("de", "Johann", "", true)}, 1,
        "Tylko jedna forma może być pokazywana zawsze."},
    // The name check comes before the language check of the same form.
    {"pierwszy_blad_wygrywa", {Forma("", "", "")}, 0, "Forma nr 1 nie ma ani imienia, ani nazwiska."},
};

// GoogleTest accepts only letters, digits and underscores in these names and needs them unique,
// which limits what nazwa may hold.
INSTANTIATE_TEST_SUITE_P(Listy, KroFormyOsobyZapisSprawdzTest, ::testing::ValuesIn(kSprawdzenia),
    [](const ::testing::TestParamInfo<TPrzypadekSprawdzenia>& i) { return std::string(i.param.nazwa); });

class KroFormyOsobyZapisTest : public RodzinaOsob { };

TEST_F(KroFormyOsobyZapisTest, ZapisZastepujeTylkoFormyWJezykach)
{
    const qint64 jan = Osoba(QStringLiteral("Jan"), QStringLiteral("Kowal"));
    // An alternative name without a language is no form and survives.
    const qint64 inna = Nazwa(jan, QStringLiteral("Janek"), QStringLiteral("Kowalski"), 0, QString());
    // An older form in a language, which the save must remove although the new list does not
    // mention Latin.
    Nazwa(jan, QStringLiteral("Stary"), QString(), 0, QStringLiteral("la"));

    // The outer spaces, the label instead of a code and the blank second name are there to be
    // normalised: the form is read back as "ru", "Иван" and "Коваль".
    TFormaOsoby ru = Forma(" Rosyjski (ru) ", " Иван ", " Коваль ");
    ru.Imie2 = QStringLiteral("  ");
    ru.Notatka = QStringLiteral(" z metryki ");
    TFormaOsoby de = Forma("de-AT", "Johann", "Kowal", true);
    {
        WBloku(db, [&] { ZapiszFormyOsoby(db, jan, {ru, de}); });
    }
    // Three rows existed before the save: the primary name, Janek and the Latin form. Latin goes
    // and two forms come, which makes four.
    EXPECT_EQ(Liczba(QStringLiteral("SELECT COUNT(*) FROM person_name WHERE person_id = ?"), {ParamLiczba(jan)}), 4);
    EXPECT_EQ(Liczba(QStringLiteral("SELECT COUNT(*) FROM person_name WHERE id = ?"), {ParamLiczba(inna)}), 1);

    const TFormyOsoby formy = WczytajFormyOsoby(&db, jan);
    ASSERT_EQ(formy.size(), 2);
    EXPECT_EQ(formy[0].Jezyk, QStringLiteral("ru"));
    EXPECT_EQ(formy[0].Imie1, QStringLiteral("Иван"));
    EXPECT_EQ(formy[0].Imie2, QString());
    EXPECT_EQ(formy[0].Nazwisko, QStringLiteral("Коваль"));
    EXPECT_EQ(formy[0].Notatka, QStringLiteral("z metryki"));
    EXPECT_FALSE(formy[0].Wymuszona);
    EXPECT_EQ(formy[1].Jezyk, QStringLiteral("de"));
    EXPECT_TRUE(formy[1].Wymuszona);
    // Forms are numbered from 100 in list order and written as non-primary rows of type "other".
    // The blank second name is stored as NULL, not as an empty string.
    EXPECT_EQ(Tekst(QStringLiteral("SELECT group_concat(sort_order || ':' || name_type || ':' || is_primary || ':' || "
                                   "COALESCE(given2, 'NULL'), ',') FROM (SELECT * FROM person_name WHERE person_id = ? "
                                   "AND lang IS NOT NULL ORDER BY sort_order)"),
                  {ParamLiczba(jan)}),
        QStringLiteral("100:other:0:NULL,101:other:0:NULL"));

    // An empty list deletes the forms and writes nothing.
    ZapiszFormyOsoby(db, jan, {});
    EXPECT_TRUE(WczytajFormyOsoby(&db, jan).isEmpty());
    // The primary name and Janek remain, as neither has a language.
    EXPECT_EQ(Liczba(QStringLiteral("SELECT COUNT(*) FROM person_name WHERE person_id = ?"), {ParamLiczba(jan)}), 2);
}

TEST_F(KroFormyOsobyZapisTest, NieudaneSprawdzenieNicNieZapisuje)
{
    const qint64 jan = Osoba(QStringLiteral("Jan"), QStringLiteral("Kowal"));
    ZapiszFormyOsoby(db, jan, {Forma("ru", "Иван", "")});
    try {
        // The first form is correct and the second repeats German under its Polish name. The list
        // is refused as a whole, so Johann is not saved either.
        ZapiszFormyOsoby(db, jan, {Forma("de", "Johann", ""), Forma("niemiecki", "Hans", "")});
        FAIL() << "no error";
    } catch (const EKroFormyOsoby& e) {
        EXPECT_EQ(e.Komunikat(),
            QStringLiteral("Język „niemiecki” ma już formę - osoba może mieć jedną formę w każdym języku."));
    }
    // The Russian form saved earlier is still there, so the check runs before the old rows are
    // deleted.
    const TFormyOsoby formy = WczytajFormyOsoby(&db, jan);
    ASSERT_EQ(formy.size(), 1);
    EXPECT_EQ(formy[0].Imie1, QStringLiteral("Иван"));
    // Nothing for an id below 1, also with invalid forms.
    ZapiszFormyOsoby(db, 0, {Forma("", "", "")});
    EXPECT_TRUE(WczytajFormyOsoby(nullptr, jan).isEmpty());
    EXPECT_TRUE(WczytajFormyOsoby(&db, 0).isEmpty());
}

TEST_F(KroFormyOsobyZapisTest, KolejnoscOdczytuIZnacznikWymuszenia)
{
    const qint64 o = Osoba(QStringLiteral("Anna"), QStringLiteral("Nowak"), QStringLiteral("F"));
    // C leads with sort order 1. A and B tie at 5, and A comes out first although it was inserted
    // after B, so insertion order does not settle the tie. D has the lowest sort order, but its
    // blank language makes it no form at all.
    db.WykonajZ(QStringLiteral("INSERT INTO person_name(person_id, given1, is_primary, sort_order, lang, is_forced) "
                               "VALUES (?, 'B', 0, 5, 'ru', 0), (?, 'A', 0, 5, 'de', 1), (?, 'C', 0, 1, 'la', 0), "
                               "(?, 'D', 0, 0, '  ', 0)"),
        {ParamLiczba(o), ParamLiczba(o), ParamLiczba(o), ParamLiczba(o)});
    const TFormyOsoby formy = WczytajFormyOsoby(&db, o);
    ASSERT_EQ(formy.size(), 3);
    EXPECT_EQ(formy[0].Imie1 + formy[1].Imie1 + formy[2].Imie1, QStringLiteral("CAB"));
    EXPECT_FALSE(formy[0].Wymuszona);
    EXPECT_TRUE(formy[1].Wymuszona);
    EXPECT_FALSE(formy[2].Wymuszona);
}

TEST_F(KroFormyOsobyZapisTest, FormatyNazwyDoPokazania)
{
    const qint64 jan = Osoba(
        QStringLiteral("Jan"), QStringLiteral("Kowal"), QStringLiteral("M"), QString(), QStringLiteral(" Maria "));
    // The second given name is stored with outer spaces, and both formatters trim it, so no double
    // space appears.
    EXPECT_EQ(ImionaNazwisko(db, jan), QStringLiteral("Jan Maria Kowal"));
    EXPECT_EQ(NazwiskoImiona(db, jan), QStringLiteral("Kowal Jan Maria"));

    const qint64 zona
        = Osoba(QStringLiteral("Anna"), QStringLiteral("Kowal"), QStringLiteral("F"), QStringLiteral("Nowak"));
    // The surname at birth differs from the current one, so the surname-first format adds it after
    // "z d."; the other format leaves it out.
    EXPECT_EQ(NazwiskoImiona(db, zona), QStringLiteral("Kowal Anna z d. Nowak"));
    EXPECT_EQ(ImionaNazwisko(db, zona), QStringLiteral("Anna Kowal"));

    const qint64 ta = Osoba(QStringLiteral("Ewa"), QStringLiteral("Lis"), QStringLiteral("F"), QStringLiteral("Lis"));
    // Equal surnames bring no addition, since "z d. Lis" would say nothing new.
    EXPECT_EQ(NazwiskoImiona(db, ta), QStringLiteral("Lis Ewa"));

    const qint64 panna = Osoba(QStringLiteral("Zofia"), QString(), QStringLiteral("F"), QStringLiteral("Wrona"));
    // Without a current surname this format starts with the given name and keeps the "z d." part,
    // while ImionaNazwisko puts the birth surname in the place of the missing one.
    EXPECT_EQ(NazwiskoImiona(db, panna), QStringLiteral("Zofia z d. Wrona"));
    EXPECT_EQ(ImionaNazwisko(db, panna), QStringLiteral("Zofia Wrona"));

    // The display rule follows the person-name language.
    Nazwa(jan, QStringLiteral("Иван"), QStringLiteral("Коваль"), 0, QStringLiteral("ru"));
    ZacznijJezykNapisow(QStringLiteral("ru"));
    // The Russian row replaces the whole name: its second given name is empty, and Maria is not
    // borrowed from the primary row.
    EXPECT_EQ(ImionaNazwisko(db, jan), QStringLiteral("Иван Коваль"));
    // The output must be closed before the next check, or the Russian form would still be chosen.
    ZakonczJezykNapisow();
    EXPECT_EQ(ImionaNazwisko(db, jan), QStringLiteral("Jan Maria Kowal"));

    // An id without any name row gives an empty string from both formatters, not an error.
    EXPECT_EQ(ImionaNazwisko(db, 9999), QString());
    EXPECT_EQ(NazwiskoImiona(db, 9999), QString());
}

} // namespace
