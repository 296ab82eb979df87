// Layout options, the collapsed-branches state and text measurement.
// The measured figures use DejaVu Sans (fonts-dejavu-core) and are skipped
// when the system has no copy of it.
#include "diagram/KroDiagramLayout.h"
#include "diagram/KroMiaraPisma.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The fonts are read from this fixed directory, not through the system's font lookup. Tests that
// need measured figures check for the file first.
const QString kDejaVu = QStringLiteral("/usr/share/fonts/truetype/dejavu");

TEST(KroDiagramOpcje, SzerokosciRamek)
{
    EXPECT_EQ(LiczbaSzerokosciRamek(), 4);
    const double szerokosci[] = {40, 50, 60, 80};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(SzerokoscRamkiNr(i), szerokosci[i]);
    EXPECT_EQ(OpisSzerokosciRamki(3), QStringLiteral("80 mm"));
    // The result is a position in the list of widths, not a width. 0 mm lies below the smallest
    // and gives the first; 56 mm is 4 from 60 and 6 from 50, so it gives position 2.
    EXPECT_EQ(NajblizszaSzerokoscRamki(0), 0);
    EXPECT_EQ(NajblizszaSzerokoscRamki(56), 2);
    const TOpcjeUkladu o = DomyslneOpcjeUkladu();
    EXPECT_EQ(o.OdstepPokolen, 18.0);
    EXPECT_EQ(o.RolkaDlugosc, 50000.0);
    EXPECT_TRUE(o.WierszZapasowy);
}

TEST(KroDiagramOpcje, TekstMm)
{
    // The default locale is shared by the whole process. It is remembered here and put back at the
    // end, so that later tests do not inherit the Polish or American one.
    const QLocale dawny;
    QLocale::setDefault(QLocale::c());
    // The unit and the number of decimals are chosen before rounding. 999.6 is below 1000, so it
    // stays in millimetres and reads "1000 mm"; 9.96 is below 10, so it keeps one decimal and
    // reads "10.0 mm".
    const struct {
        const char* nazwa;
        double mm;
        const char* tekst;
    } przypadki[] = {
        {"Metry", 5250, "5.25 m"},
        {"RownoMetr", 1000, "1.00 m"},
        {"ZaokraglonyDoTysiaca", 999.6, "1000 mm"},
        {"Milimetry", 297, "297 mm"},
        {"PonizejDziesieciu", 4.5, "4.5 mm"},
        {"ZaokraglonyDoDziesieciu", 9.96, "10.0 mm"},
    };
    for (const auto& p : przypadki)
        EXPECT_EQ(TekstMm(p.mm), QString::fromLatin1(p.tekst)) << p.nazwa;
    // The separator follows the regional settings.
    QLocale::setDefault(QLocale(QLocale::Polish, QLocale::Poland));
    EXPECT_EQ(TekstMm(5250), QStringLiteral("5,25 m"));
    // ... but no locale puts a thousands separator into a length.
    EXPECT_EQ(TekstMm(1234567), QStringLiteral("1234,57 m"));
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_EQ(TekstMm(999.6), QStringLiteral("1000 mm"));
    EXPECT_EQ(TekstMm(1234567), QStringLiteral("1234.57 m"));
    QLocale::setDefault(dawny);
}

// Collapsed persons are kept in two separate sets, chosen by the flag: ids for true are written
// before the bar, ids for false after it. Person 7 is in both, so the three ids on the left and
// one on the right count as 4.
TEST(KroDiagramOpcje, StanGalezi)
{
    TStanGalezi s;
    s.Zwin(7, true);
    s.Zwin(12, true);
    s.Zwin(105, true);
    s.Zwin(7, false);
    // Text order: "105" before "12" before "7"; a person collapsed both
    // ways counts twice.
    EXPECT_EQ(s.DoTekstu(), QStringLiteral("105,12,7|7"));
    EXPECT_EQ(s.Liczba(), 4);
    EXPECT_TRUE(s.CzyZwiniety(7, false));
    EXPECT_FALSE(s.CzyZwiniety(12, false));
    // Przelacz removes 12, which is present, and adds 40, which is not. Rozwin on the absent 999
    // changes nothing.
    s.Przelacz(12, true);
    s.Przelacz(40, false);
    s.Rozwin(999, true);
    EXPECT_EQ(s.DoTekstu(), QStringLiteral("105,7|40,7"));
    s.Wyczysc();
    EXPECT_EQ(s.DoTekstu(), QStringLiteral("|"));
    // Reading a text replaces the old state, so the entry added before each case must be gone. A
    // text without a bar, such as "5,3", is not read as one side but gives an empty state.
    for (const char* t : {"", "|", "5,3"}) {
        s.Zwin(1, true);
        s.ZTekstu(QString::fromLatin1(t));
        EXPECT_EQ(s.Liczba(), 0) << t;
    }
    // Pieces are taken as they stand, sorted, without duplicates.
    s.ZTekstu(QStringLiteral("7,12,7|x"));
    EXPECT_EQ(s.DoTekstu(), QStringLiteral("12,7|x"));
    EXPECT_TRUE(s.CzyZwiniety(12, true));
}

// With no font directory the width is estimated at 0.55 of the type size per UTF-16 unit. Here
// "ab" and the emoji make 4 units, so 4 * 0.55 * 10 points * 25.4 / 72 gives 7.7611 mm.
TEST(KroDiagramOpcjeMiara, Oszacowanie)
{
    TMiaraPisma m(QStringList {QStringLiteral("/nie/ma/takiego")});
    // A character outside the basic plane is two UTF-16 units.
    EXPECT_NEAR(m.Szerokosc(QString::fromUtf8("ab\xF0\x9F\x98\x80"), 10), 7.761111, 1e-5);
    EXPECT_NEAR(TMiaraPisma::WysokoscWiersza(4), 1.7638888888888888, 1e-12);
    QStringList lista {QStringLiteral("x")};
    // The list is replaced, not appended to, so the "x" put in beforehand disappears.
    m.ListaKrojow(lista);
    EXPECT_TRUE(lista.isEmpty());
    EXPECT_TRUE(m.PlikKroju(QStringLiteral("DejaVu Sans")).isEmpty());
}

// Empty text and a blank family name are answered before any fonts are searched. Gotowa stays
// false, so such calls do not pay for the preparation.
TEST(KroDiagramOpcjeMiara, PustyTekstNiePrzygotowuje)
{
    TMiaraPisma m(QStringList {kDejaVu});
    EXPECT_EQ(m.Szerokosc(QString(), 9), 0);
    EXPECT_TRUE(m.PlikKroju(QStringLiteral("  ")).isEmpty());
    EXPECT_FALSE(m.Gotowa);
}

TEST(KroDiagramOpcjeMiara, DejaVuSans)
{
    if (!QFileInfo::exists(kDejaVu + QStringLiteral("/DejaVuSans.ttf")))
        GTEST_SKIP() << "DejaVu Sans is not installed";
    TMiaraPisma m(QStringList {kDejaVu});
    EXPECT_EQ(m.KrojPisma(), QStringLiteral("DejaVu Sans"));
    EXPECT_EQ(QFileInfo(m.Plik).fileName(), QStringLiteral("DejaVuSans.ttf"));
    // "n" advances 1298 of 2048 units in DejaVu Sans.
    EXPECT_NEAR(m.Szerokosc(QStringLiteral("nnnn"), 10), 4 * 1298.0 / 2048 * 10 * 25.4 / 72, 1e-3);
    EXPECT_NEAR(m.Szerokosc(QStringLiteral("n"), 20), 2 * m.Szerokosc(QStringLiteral("n"), 10), 1e-9);
    // The family name is matched without regard to case or outer spaces, but as a whole: "DejaVu
    // Sans Mono" must not be answered with the file of "DejaVu Sans".
    EXPECT_EQ(QFileInfo(m.PlikKroju(QStringLiteral(" dejavu sans "))).fileName(), QStringLiteral("DejaVuSans.ttf"));
    EXPECT_EQ(
        QFileInfo(m.PlikKroju(QStringLiteral("DejaVu Sans Mono"))).fileName(), QStringLiteral("DejaVuSansMono.ttf"));
    EXPECT_TRUE(m.PlikKroju(QStringLiteral("Nie Ma Takiej")).isEmpty());
    // DejaVu Sans ExtraLight and Condensed share the family name and read
    // as neither bold nor italic: the plain face is still the one found.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(QFileInfo(TMiaraPisma(QStringList {kDejaVu}).PlikKroju(QStringLiteral("DejaVu Sans"))).fileName(),
            QStringLiteral("DejaVuSans.ttf"));
    QStringList lista;
    m.ListaKrojow(lista);
    EXPECT_TRUE(lista.contains(QStringLiteral("DejaVu Sans")));
    EXPECT_TRUE(lista.contains(QStringLiteral("DejaVu Serif")));
    // Several files share one family name, yet the name is listed once.
    EXPECT_EQ(lista.count(QStringLiteral("DejaVu Sans")), 1);
    QStringList posortowana = lista;
    posortowana.sort(Qt::CaseInsensitive);
    EXPECT_EQ(lista, posortowana);
}

// The directory holds a plain Sans and only a bold Serif. A family without a plain face is neither
// found by name nor offered in the list, so the list cannot contain a name that PlikKroju would
// fail to resolve here.
TEST(KroDiagramOpcjeMiara, RodzinaTylkoPogrubiona)
{
    if (!QFileInfo::exists(kDejaVu + QStringLiteral("/DejaVuSerif-Bold.ttf")))
        GTEST_SKIP() << "DejaVu fonts are not installed";
    QTemporaryDir katalog;
    ASSERT_TRUE(QFile::copy(kDejaVu + QStringLiteral("/DejaVuSans.ttf"), katalog.filePath("DejaVuSans.ttf")));
    ASSERT_TRUE(
        QFile::copy(kDejaVu + QStringLiteral("/DejaVuSerif-Bold.ttf"), katalog.filePath("DejaVuSerif-Bold.ttf")));
    TMiaraPisma m(QStringList {katalog.path()});
    EXPECT_TRUE(m.PlikKroju(QStringLiteral("DejaVu Serif")).isEmpty());
    QStringList lista;
    m.ListaKrojow(lista);
    EXPECT_EQ(lista, QStringList({QStringLiteral("DejaVu Sans")}));
}

} // namespace
