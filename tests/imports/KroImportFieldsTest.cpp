// A file person against the family: the counterpart by decision, uid and
// comparison, the anchor through a known relative, the relatives lists, the
// field rows of a pair with their states and pairing, and the persons of a
// database by weight. The scratch database is read from a small GEDCOM file.
#include "imports/KroImportFields.h"

#include "core/KroDb.h"
#include "core/KroUnions.h"
#include "imports/KroImportScratch.h"
#include "imports/KroKolejkaImportu.h"
#include "tests/imports/KroImportPlik.h"

#include <gtest/gtest.h>

using KroImportFieldsTest = TImportPlikuTestu;

TEST_F(KroImportFieldsTest, TextStates)
{
    struct {
        const char* Rodzina;
        const char* Plik;
        qint32 Stan;
    } const przypadki[] = {{"", "Jan", 1}, {"  ", "Jan", 1}, {" Łódź ", "lodz", 0}, {"KOWALSKI", "kowalski", 0},
        {"Jan", "Józef", 2}};
    for (const auto& c : przypadki)
        EXPECT_EQ(StanWartosci(QString::fromUtf8(c.Rodzina), QString::fromUtf8(c.Plik)), c.Stan) << c.Rodzina;
    EXPECT_EQ(GrupaZdarzenia(QStringLiteral("baptism")), 0);
    EXPECT_EQ(GrupaZdarzenia(QStringLiteral("will")), 1);
    EXPECT_EQ(GrupaZdarzenia(QStringLiteral("occupation")), 2);
    EXPECT_EQ(OpisZaczepienia(QStringLiteral("żona"), QStringLiteral("Anna")), QStringLiteral("jej żona Anna"));
    EXPECT_EQ(OpisZaczepienia(QStringLiteral("kto"), QString()), QStringLiteral("jej rodzic"));
}

TEST_F(KroImportFieldsTest, CounterpartByDecisionUidAndComparison)
{
    Rodzina();
    const qint64 jan = PlikOsoba("I1");
    // The uid maps however different the names are.
    Wstaw(QStringLiteral("UPDATE person SET uuid = 'inny-jan' WHERE id = ?"), {ParamLiczba(jan_)});
    const qint64 inny = Osoba(QStringLiteral("Zenon"), QStringLiteral("Zieliński"), QStringLiteral("M"));
    Wstaw(QStringLiteral("UPDATE person SET uuid = 'UID-JAN' WHERE id = ?"), {ParamLiczba(inny)});
    EXPECT_EQ(OdpowiednikWRodzinie(db_, Scratch(), jan, 70), inny);
    // A remembered "same" decision wins over the uid.
    ZapamietajDecyzje(db_, plik_, NumerOsobyWPliku(&Scratch(), jan), {}, kdTaSama, jan_, {});
    EXPECT_EQ(OdpowiednikWRodzinie(db_, Scratch(), jan, 70), jan_);
    // A decision for a person gone is ignored, and the uid decides again.
    const qint64 chwilowa = Osoba(QStringLiteral("X"), QStringLiteral("Y"));
    ZapamietajDecyzje(db_, plik_, NumerOsobyWPliku(&Scratch(), jan), {}, kdTaSama, chwilowa, {});
    UsunOsobe(db_, chwilowa);
    EXPECT_EQ(OdpowiednikWRodzinie(db_, Scratch(), jan, 70), inny);

    // By comparison: Tomasz agrees on name, surname, birth and spouse.
    const qint64 tomasz = PlikOsoba("I5");
    EXPECT_EQ(OdpowiednikWRodzinie(db_, Scratch(), tomasz, 70), tomasz_);
    EXPECT_EQ(OdpowiednikWRodzinie(db_, Scratch(), tomasz, 121), 0);
    // A ged-indi uid maps nobody by itself.
    Scratch().WykonajZ(QStringLiteral("UPDATE person SET uuid = 'ged-indi-x' WHERE id = ?"), {ParamLiczba(tomasz)});
    Wstaw(QStringLiteral("UPDATE person SET uuid = 'ged-indi-x' WHERE id = ?"), {ParamLiczba(inny)});
    EXPECT_EQ(OdpowiednikWRodzinie(db_, Scratch(), tomasz, 70), tomasz_);
    EXPECT_EQ(OdpowiednikWRodzinie(db_, Scratch(), 0, 70), 0);
    EXPECT_EQ(OdpowiednikWRodzinie(db_, Scratch(), 9999, 70), 0);
}

TEST_F(KroImportFieldsTest, AnchorThroughAKnownFather)
{
    Rodzina();
    const qint64 jozef = PlikOsoba("I7");
    const TZaczepienie z = ZnajdzZaczepienie(db_, Scratch(), jozef);
    EXPECT_TRUE(z.Znaleziona);
    EXPECT_EQ(z.OsobaId, 0);
    EXPECT_EQ(z.KrewnyId, tomasz_);
    EXPECT_EQ(z.Relacja, QStringLiteral("ojciec"));
    EXPECT_TRUE(z.Opis.startsWith(QStringLiteral("jej ojciec Tomasz"))) << z.Opis.toStdString();

    // Jan is known himself (by his uid).
    const TZaczepienie j = ZnajdzZaczepienie(db_, Scratch(), PlikOsoba("I1"));
    EXPECT_EQ(j.OsobaId, jan_);
    EXPECT_EQ(j.Opis, QStringLiteral("rodzina zna tę osobę"));
    // Ewa has no relative in the file at all.
    EXPECT_FALSE(ZnajdzZaczepienie(db_, Scratch(), PlikOsoba("I9")).Znaleziona);

    EXPECT_EQ(RodzenstwoOsoby(Scratch(), PlikOsoba("I1")).size(), 1);
    EXPECT_EQ(DzieciOsoby(Scratch(), PlikOsoba("I1")).size(), 1);
    ASSERT_EQ(MalzonkowieOsoby(Scratch(), PlikOsoba("I1")).size(), 1);
    EXPECT_TRUE(RodzenstwoOsoby(db_, 0).isEmpty());
}

TEST_F(KroImportFieldsTest, RowsOfAPair)
{
    Rodzina();
    const TPolaImportu pola = PolaImportu(db_, Scratch(), jan_, PlikOsoba("I1"));
    struct {
        qint32 Rodzaj;
        const char* Etykieta;
        const char* WPliku;
        qint32 Stan;
        bool ZRodziny; // OsobaRodzinyId or ZdarzenieRodzinyId set
    } const oczekiwane[] = {
        {kpImiona, "Imiona", "Jan", 0, false},
        {kpNazwisko, "Nazwisko", "Kowalski", 0, false},
        {kpPlec, "Płeć", "mężczyzna", 0, false},
        {kpData, "narodziny - data", "1850", 2, true},
        {kpMiejsce, "narodziny - miejsce", "Kraków", 1, true},
        {kpOjciec, "Ojciec", "", 0, true},
        {kpMatka, "Matka", "", 0, true},
        {kpRodzenstwo, "Rodzeństwo", "", 1, false},
        {kpMalzonek, "", "", 1, false},
        {kpDataSlubu, "Ślub (Anna) - data", "1875", 1, false},
        {kpMiejsceSlubu, "Ślub (Anna) - miejsce", "Warszawa", 1, false},
        {kpOpis, "Ślub (Anna) - opis", "świadkowie Adam i Jerzy", 1, false},
        {kpDziecko, "", "", 1, false},
        {kpData, "zgon - data", "1920", 1, false},
    };
    ASSERT_EQ(pola.size(), qsizetype(std::size(oczekiwane)));
    for (qsizetype i = 0; i < pola.size(); ++i) {
        const auto& p = pola[i];
        const auto& o = oczekiwane[i];
        SCOPED_TRACE(p.Etykieta.toStdString());
        EXPECT_EQ(p.Rodzaj, o.Rodzaj);
        if (*o.Etykieta) {
            EXPECT_EQ(p.Etykieta, QString::fromUtf8(o.Etykieta));
        }
        if (*o.WPliku) {
            EXPECT_EQ(p.WPliku, QString::fromUtf8(o.WPliku));
        }
        EXPECT_EQ(p.Stan, o.Stan);
        EXPECT_EQ(p.OsobaRodzinyId > 0 || p.ZdarzenieRodzinyId > 0, o.ZRodziny);
        EXPECT_FALSE(p.Zaznaczone);
    }
    EXPECT_EQ(pola[5].OsobaRodzinyId, tomasz_);
    EXPECT_EQ(pola[6].OsobaRodzinyId, maria_);
    // The marriage parts carry the file union and the partner.
    EXPECT_GT(pola[9].ZwiazekPlikuId, 0);
    EXPECT_EQ(pola[11].ZwiazekPlikuId, pola[9].ZwiazekPlikuId);
    EXPECT_EQ(pola[9].OsobaPlikuId, PlikOsoba("I2"));
    EXPECT_EQ(pola[3].ZdarzeniePlikuId, pola[4].ZdarzeniePlikuId);
    EXPECT_EQ(IlePolNowych(pola), 8);
    EXPECT_EQ(IlePolRoznych(pola), 1);

    // A person the family lacks: every text row new, the sex differs.
    const TPolaImportu nowe = PolaImportu(db_, Scratch(), 0, PlikOsoba("I2"));
    ASSERT_FALSE(nowe.isEmpty());
    for (const auto& p : nowe) {
        if (p.Rodzaj == kpPlec) {
            EXPECT_EQ(p.WRodzinie, QStringLiteral("płeć nieznana"));
            EXPECT_EQ(p.Stan, 2);
        } else if (p.Rodzaj <= kpAtrybut) {
            EXPECT_EQ(p.Stan, 1) << p.Etykieta.toStdString();
        }
    }
    EXPECT_TRUE(PolaImportu(db_, Scratch(), jan_, 0).isEmpty());
}

TEST_F(KroImportFieldsTest, PersonsByWeight)
{
    Rodzina();
    const TNumeryOsob wszystkie = OsobyWgWagi(Scratch(), 0);
    EXPECT_EQ(wszystkie.size(), Scratch().Liczba(QStringLiteral("SELECT COUNT(*) FROM person")));
    EXPECT_EQ(wszystkie.first(), PlikOsoba("I1")) << "the most events and links";
    EXPECT_EQ(wszystkie.last(), PlikOsoba("I9")) << "nothing known";
    EXPECT_EQ(OsobyWgWagi(Scratch(), 2).size(), 2);
}
