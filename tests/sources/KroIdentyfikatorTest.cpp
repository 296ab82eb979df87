#include "sources/KroIdentyfikator.h"
#include "tests/RodzinaTestowa.h"

#include <QRegularExpression>
#include <QSet>

#include <gtest/gtest.h>

namespace {

const QRegularExpression kWzor(QStringLiteral("^(src|cit|med)-(\\d{17})-(\\d{1,6})$"));

QString Stempel(const QString& id)
{
    return kWzor.match(id).captured(2);
}

const QDateTime kChwila(QDate(2024, 3, 31), QTime(2, 30, 15, 7));

} // namespace

TEST(KroIdentyfikator, FormatPrefiksStempelLiczba)
{
    const QString id = NowyIdentyfikator(QStringLiteral("src"));
    ASSERT_TRUE(kWzor.match(id).hasMatch()) << id.toStdString();
    TGeneratorIdentyfikatorow g;
    const QString z = g.Nastepny(QStringLiteral("cit"), kChwila);
    EXPECT_EQ(Stempel(z), QStringLiteral("20240331023015007"));
    EXPECT_LT(kWzor.match(z).captured(3).toInt(), 1000000);
}

TEST(KroIdentyfikator, TysiaceWJednejPetliBezPowtorzen)
{
    QSet<QString> ids;
    for (int i = 0; i < 20000; ++i)
        ids.insert(NowyIdentyfikator(QStringLiteral("med")));
    EXPECT_EQ(ids.size(), 20000);
}

TEST(KroIdentyfikator, JednaMilisekundaBezPowtorzen)
{
    // Five thousand draws under one stamp: repeated random numbers are certain, identifiers never.
    TGeneratorIdentyfikatorow g;
    QSet<QString> ids;
    for (int i = 0; i < 5000; ++i) {
        const QString id = g.Nastepny(QStringLiteral("src"), kChwila);
        EXPECT_EQ(Stempel(id), QStringLiteral("20240331023015007"));
        ids.insert(id);
    }
    EXPECT_EQ(ids.size(), 5000);
}

TEST(KroIdentyfikator, WylosowanaLiczbaZajetaPrzechodziNaNastepna)
{
    TGeneratorIdentyfikatorow g(1000000, [](quint32) { return quint32(999998); });
    EXPECT_TRUE(g.Nastepny(QStringLiteral("src"), kChwila).endsWith(QStringLiteral("-999998")));
    EXPECT_TRUE(g.Nastepny(QStringLiteral("src"), kChwila).endsWith(QStringLiteral("-999999")));
    EXPECT_TRUE(g.Nastepny(QStringLiteral("src"), kChwila).endsWith(QStringLiteral("-0")));
    // A new millisecond starts a fresh set of numbers.
    EXPECT_TRUE(g.Nastepny(QStringLiteral("src"), kChwila.addMSecs(1)).endsWith(QStringLiteral("-999998")));
}

TEST(KroIdentyfikator, WyczerpaneLiczbyPrzesuwajaStempel)
{
    TGeneratorIdentyfikatorow g(10);
    QSet<QString> ids;
    for (int i = 0; i < 25; ++i)
        ids.insert(g.Nastepny(QStringLiteral("src"), kChwila));
    EXPECT_EQ(ids.size(), 25);
    const QString ostatni = g.Nastepny(QStringLiteral("src"), kChwila);
    EXPECT_EQ(Stempel(ostatni), QStringLiteral("20240331023015009"));
}

TEST(KroIdentyfikator, CofnietyZegarNieCofaStempla)
{
    // An autumn hour repeated (or a clock set back) keeps the last stamp, so no identifier comes back.
    TGeneratorIdentyfikatorow g(3, [](quint32) { return quint32(0); });
    QSet<QString> ids;
    for (int i = 0; i < 3; ++i)
        ids.insert(g.Nastepny(QStringLiteral("src"), kChwila));
    for (int i = 0; i < 3; ++i) {
        const QString id = g.Nastepny(QStringLiteral("src"), kChwila.addSecs(-3600));
        EXPECT_GE(Stempel(id), QStringLiteral("20240331023015007"));
        ids.insert(id);
    }
    EXPECT_EQ(ids.size(), 6);
}

TEST(KroIdentyfikator, IdentyfikatorZajetyWTabeliJestPomijany)
{
    TRodzinaTestowa r;
    // A maker whose clock stands a year ahead keeps that stamp for the calls at real time that
    // follow, and always draws 0, so its identifiers come as ...-0, ...-1, ...-2.
    TGeneratorIdentyfikatorow g(1000000, [](quint32) { return quint32(0); });
    const QDateTime przyszlosc = QDateTime::currentDateTime().addYears(1);
    const QString stempel = przyszlosc.toString(QStringLiteral("yyyyMMddhhmmsszzz"));
    EXPECT_EQ(g.Nastepny(QStringLiteral("src"), przyszlosc), QStringLiteral("src-%1-0").arg(stempel));
    // Another run of the program left the next one in the table.
    r.db_.WykonajZ(QStringLiteral("INSERT INTO source(uuid, title) VALUES (?, 'x'), (?, 'y')"),
        {ParamTekst(QStringLiteral("src-%1-1").arg(stempel)), ParamTekst(QStringLiteral("src-%1-3").arg(stempel))});
    EXPECT_EQ(NowyIdentyfikatorWTabeli(r.db_, QStringLiteral("source"), QStringLiteral("src"), &g),
        QStringLiteral("src-%1-2").arg(stempel));
    TIdentyfikatoryTabeli tabela(r.db_, QStringLiteral("source"), QStringLiteral("src"), &g);
    EXPECT_EQ(tabela.Nowy(), QStringLiteral("src-%1-4").arg(stempel));
}

TEST(KroIdentyfikator, StempelToCzasLokalny)
{
    // The stamp is the local wall clock, as the zone tells it now.
    for (int i = 0; i < 3; ++i) {
        const QDateTime przed = QDateTime::currentDateTime();
        const QDateTime teraz = CzasLokalnyTeraz();
        const QDateTime po = QDateTime::currentDateTime();
        EXPECT_GE(
            teraz.toString(QStringLiteral("yyyyMMddhhmmsszzz")), przed.toString(QStringLiteral("yyyyMMddhhmmsszzz")));
        EXPECT_LE(
            teraz.toString(QStringLiteral("yyyyMMddhhmmsszzz")), po.toString(QStringLiteral("yyyyMMddhhmmsszzz")));
    }
}
