// The statistics window on small families: the tree and its order, the
// entries with their tables, shares and charts, the filters, the copy, and
// the calendar of anniversaries with its grey rows, note and portrait.
#include "analysis/KroStatsForm.h"

#include "app/KroProgram.h"
#include "bench/BenchRodzina.h"
#include "core/KroDb.h"
#include "persons/KroBio.h"
#include "sources/KroMedia.h"
#include "tests/RodzinaTestowa.h"

#include <QApplication>
#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QChart>
#include <QChartView>
#include <QClipboard>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QMap>
#include <QLineEdit>
#include <QPieSeries>
#include <QPieSlice>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTreeWidget>

namespace {

// The static helpers find a node by its caption, select it, and read the table and chart that the
// window rebuilt in answer.
class KroStatsForm : public TRodzinaTestu {
protected:
    // The texts compared depend on the locale, such as the decimal comma in "2,5%". It is a
    // setting of the whole process, so TearDown puts the C locale back for the tests that follow.
    void SetUp() override { QLocale::setDefault(QLocale(QLocale::Polish, QLocale::Poland)); }
    void TearDown() override { QLocale::setDefault(QLocale::c()); }

    static QTreeWidgetItem* Wezel(TFormStatystyki& o, const QString& podpis)
    {
        const auto w = o.TvZestawienia->findItems(podpis, Qt::MatchExactly | Qt::MatchRecursive);
        return w.isEmpty() ? nullptr : w.first();
    }
    // The fatal assertion leaves only this helper, not the calling test, which goes on with the
    // previous entry still selected.
    static void Wybierz(TFormStatystyki& o, const QString& podpis)
    {
        QTreeWidgetItem* w = Wezel(o, podpis);
        ASSERT_NE(w, nullptr) << podpis.toStdString();
        o.TvZestawienia->setCurrentItem(w);
    }
    // A table widget returns null for a cell without an item; that reads as empty text here, so
    // the check doesn't crash on a missing row.
    static QString Komorka(const TFormStatystyki& o, int r, int c)
    {
        const QTableWidgetItem* k = o.SgWynik->item(r, c);
        return k ? k->text() : QString();
    }
    // Null unless the chart holds exactly one series and that is a pie, so a leftover series makes
    // the check fail too.
    static QPieSeries* Kolo(const TFormStatystyki& o)
    {
        const auto s = o.Wykres()->series();
        return s.size() == 1 ? qobject_cast<QPieSeries*>(s.first()) : nullptr;
    }
    // The event is first saved with a year alone; the month and day, which an anniversary needs,
    // are added by SQL.
    void Dzien(qint64 osoba, const QString& typ, const QDate& d, int rok)
    {
        const qint64 id = Zdarzenie(osoba, typ, rok);
        db_.WykonajZ("UPDATE event SET date_m = ?, date_d = ? WHERE id = ?",
            {ParamLiczba(d.month()), ParamLiczba(d.day()), ParamLiczba(id)});
    }
};

TEST_F(KroStatsForm, OtwieraSieNaKalendarzuZNotka)
{
    const QDate dzis = QDate::currentDate();
    const qint64 jan = Osoba("Jan", "Kowal", "M");
    // The dates are counted from today, so the expected rows are the same whatever day the test
    // runs.
    Dzien(jan, "birth", dzis.addDays(1), 1950);
    const qint64 ewa = Osoba("Ewa", "Nowak", "F");
    Dzien(ewa, "death", dzis.addDays(3), 1990);
    Dzien(Osoba("Ola", "Lis", "F"), "birth", dzis.addDays(25), 1960);
    ZapiszBiografieOsoby(db_, jan, "Pełny tekst", "Krótko o Janie");
    TFormStatystyki o(db_, KatalogProgramu());
    o.show();
    ASSERT_NE(o.TvZestawienia->currentItem(), nullptr);
    EXPECT_EQ(o.TvZestawienia->currentItem()->text(0), "Kalendarium rocznic");
    EXPECT_TRUE(o.PanelNotka->isVisible());
    EXPECT_FALSE(o.ChartWynik->isVisible());
    // Three anniversaries, and a first row that stands for today when nobody has one.
    ASSERT_EQ(o.SgWynik->rowCount(), 4);
    EXPECT_EQ(Komorka(o, 0, 0), "DZIŚ");
    EXPECT_EQ(Komorka(o, 0, 2), "(dziś nie wypada żadna rocznica)");
    EXPECT_EQ(Komorka(o, 1, 0), "za 1 dzień");
    // The year is taken from tomorrow's date and not today's, so the number is right on the last
    // day of December too.
    EXPECT_EQ(Komorka(o, 1, 1), QString("%1. ur.").arg(dzis.addDays(1).year() - 1950));
    EXPECT_EQ(Komorka(o, 2, 0), "za 3 dni");
    EXPECT_EQ(Komorka(o, 3, 0), "za 25 dni");
    // A death is grey; a living person's birth is not.
    ASSERT_EQ(o.SzareWiersze.size(), 5);
    // The list counts the header as row 0, hence five entries for four rows: index 2 is Jan in
    // table row 1, and index 3 is Ewa in table row 2.
    EXPECT_FALSE(o.SzareWiersze[2]);
    EXPECT_TRUE(o.SzareWiersze[3]);
    EXPECT_EQ(o.SgWynik->item(2, 0)->background().color(), QColor(0xE2, 0xE2, 0xE2));

    // The row for today belongs to no person, so the note asks for a choice.
    o.SgWynik->setCurrentCell(0, 0);
    EXPECT_EQ(o.LblNotkaTresc->text(), "Wskaż rocznicę w tabeli obok.");
    o.SgWynik->setCurrentCell(1, 0);
    // The note takes the short text of the biography, not the full one.
    EXPECT_EQ(o.LblNotkaTresc->text(), "Krótko o Janie");
    o.SgWynik->setCurrentCell(2, 0);
    // Ewa has no biography. The notice is only the beginning, as more text follows after a blank
    // line.
    EXPECT_TRUE(o.LblNotkaTresc->text().startsWith("Nie napisano jeszcze biografii tej osoby.\n\n"));
    EXPECT_FALSE(o.PanelPortret->isVisible());
}

TEST_F(KroStatsForm, DrzewoPodsumowanieIKopia)
{
    TFormStatystyki o(db_, KatalogProgramu());
    o.show();
    QTreeWidgetItem* st = Wezel(o, "Statystyki");
    ASSERT_NE(st, nullptr);
    QStringList kolejnosc;
    for (int i = 0; i < st->childCount(); ++i)
        kolejnosc << st->child(i)->text(0);
    // The order isn't by character code: Ś is placed as S, so "Śmiertelność dzieci" comes before
    // "Stan bazy" instead of after all the ASCII letters.
    EXPECT_EQ(kolejnosc.join('|'),
        "Długość życia w czasie|Dzieci w rodzinie|Grupy zawodów|Imiona|Kompletność danych|Miejsca urodzenia|"
        "Najdłuższe związki|Najstarsze osoby|Nazwiska|Śmiertelność dzieci|Stan bazy|Szkoły i uczelnie|"
        "Wiek ślubu w czasie|Wiek zawarcia ślubu|Zakłady pracy|Zawody");

    // An empty family: a summary of zeros and an empty completeness table.
    Wybierz(o, "Stan bazy");
    EXPECT_FALSE(o.PanelNotka->isVisible());
    EXPECT_TRUE(o.ChartWynik->isVisible());
    ASSERT_EQ(o.SgWynik->rowCount(), 15);
    EXPECT_EQ(Komorka(o, 13, 0), "Najwcześniejszy rok");
    EXPECT_EQ(Komorka(o, 13, 1), "0");
    o.BtnKopiujClick();
    const QString kopia = QApplication::clipboard()->text();
    const QStringList linie = kopia.split("\r\n");
    ASSERT_EQ(linie.size(), 17); // 16 lines, each ending with CR LF
    // Each cell is followed by a tab, the last one too; the third column has no heading.
    EXPECT_EQ(linie[0], "Co\tIle\t");
    EXPECT_EQ(linie[1], "Osoby\t0\t ");
    EXPECT_TRUE(linie[16].isEmpty());
    Wybierz(o, "Kompletność danych");
    EXPECT_EQ(o.SgWynik->rowCount(), 0);
    EXPECT_TRUE(o.Wykres()->series().isEmpty());

    // A section node: filters off, the hint, no chart.
    Wybierz(o, "Statystyki");
    EXPECT_EQ(o.LblOpis->text(), "Rozwiń sekcję po lewej i wybierz pozycję.");
    EXPECT_FALSE(o.CbPlec->isEnabled());
}

TEST_F(KroStatsForm, UdzialyFiltryIKolo)
{
    // Gives 5 of Ala, 50 of Ewa (5 to 54) and 144 of Zofia (55 to 198). With Jan the base is 200,
    // so Ewa has 50/200 = 25% and Ala 5/200 = 2.5%.
    for (int i = 0; i < 199; ++i)
        Osoba(i < 5 ? "Ala" : i < 55 ? "Ewa" : "Zofia", "X", "F");
    Osoba("Jan", "X", "M");
    TFormStatystyki o(db_, KatalogProgramu());
    o.show();
    Wybierz(o, "Imiona");
    EXPECT_TRUE(o.CbPlec->isEnabled());
    EXPECT_TRUE(o.CbStulecie->isEnabled());
    // The surname box belongs to other entries, such as the places of birth; each entry switches
    // on the filters it uses.
    EXPECT_FALSE(o.EdtNazwisko->isEnabled());
    ASSERT_EQ(o.SgWynik->rowCount(), 4);
    EXPECT_EQ(Komorka(o, 1, 0), "Ewa");
    EXPECT_EQ(Komorka(o, 1, 2), "25% z 200");
    EXPECT_EQ(Komorka(o, 2, 2), "2,5% z 200");
    QPieSeries* kolo = Kolo(o);
    ASSERT_NE(kolo, nullptr);
    EXPECT_EQ(kolo->count(), 4); // the sum equals the base: no remainder
    EXPECT_EQ(o.Wykres()->title(), "Najczęstsze imiona");

    // "kobiety" stays chosen and applies again to another entry.
    o.CbPlec->setCurrentIndex(2);
    // Jan is gone and the three women's names remain.
    EXPECT_EQ(o.SgWynik->rowCount(), 3);
    Wybierz(o, "Nazwiska");
    EXPECT_FALSE(o.CbPlec->isEnabled());
    Wybierz(o, "Imiona");
    EXPECT_EQ(o.CbPlec->currentIndex(), 2);
    // The filter was kept while its box was disabled, and the list is already narrowed on coming
    // back, with no new choice made.
    EXPECT_EQ(o.SgWynik->rowCount(), 3);
}

TEST_F(KroStatsForm, WykresyKolowyISlupkowy)
{
    TFormStatystyki o(db_, KatalogProgramu());
    TStatLista l;
    // Shares of 10, 5 and 2 in a base of 20 leave 20 - 17 = 3, which becomes a fourth slice at the
    // end.
    DodajPozycje(l, "a", 10, 20);
    DodajPozycje(l, "b", 5, 20);
    DodajPozycje(l, "c", 2, 20);
    o.WykresKolowy(l, "T");
    ASSERT_NE(Kolo(o), nullptr);
    ASSERT_EQ(Kolo(o)->count(), 4);
    EXPECT_EQ(Kolo(o)->slices().last()->label(), "pozostałe (3)");
    EXPECT_EQ(Kolo(o)->slices().first()->label(), "a (10)");
    l.clear();
    for (int i = 0; i < 12; ++i)
        DodajPozycje(l, QString("n%1").arg(i), 1, 10);
    o.WykresKolowy(l, "T");
    // Eight of the twelve entries get a slice of their own and the rest share the ninth.
    ASSERT_EQ(Kolo(o)->count(), 9);
    // The remainder is 12 - 8 = 4. Counted from the base of 10 it would be 2, and the pie would
    // lose part of the entries.
    EXPECT_DOUBLE_EQ(Kolo(o)->slices().last()->value(), 4); // the sum 12 exceeds 10

    TStatLista pary;
    DodajPozycje(pary, "Edward Sobczak i Zuzanna Leokadia Pietras", 52, 1, "1900-1952", 1);
    o.WykresSlupkowy(pary, "Z", false, true, true, true);
    // value(0) gives null when the chart has no axis, and the cast gives null for another kind, so
    // the assertion below covers both.
    auto* os = qobject_cast<QBarCategoryAxis*>(o.Wykres()->axes(Qt::Horizontal).value(0));
    ASSERT_NE(os, nullptr);
    // Given names are cut to initials to keep the label short, surnames stay whole, and the value
    // follows in brackets.
    EXPECT_EQ(os->categories().value(0), "E. Sobczak i Z. L. Pietras (52)");
    EXPECT_EQ(os->labelsAngle(), -90);
    // A pie after the turned bars keeps no axis or label list behind.
    o.WykresKolowy(pary, "K");
    EXPECT_TRUE(o.Wykres()->axes().isEmpty());
    // An empty list leaves no title either, although "P" was passed.
    o.WykresSlupkowy(TStatLista {}, "P", false, false, false, false);
    EXPECT_TRUE(o.Wykres()->series().isEmpty());
    EXPECT_TRUE(o.Wykres()->title().isEmpty());
}

TEST(KroStatsFormInicjaly, Tabela)
{
    // A single word is taken as the surname and kept whole; double and outer spaces produce no
    // empty initials. fromUtf8 matters for Ł, which takes two bytes.
    const std::pair<const char*, const char*> przypadki[] = {{"Edward Feliks Sobczak", "E. F. Sobczak"},
        {"Sobczak", "Sobczak"}, {"Edward  Sobczak", "E. Sobczak"}, {" Łucja Nowak ", "Ł. Nowak"}, {"", ""}};
    for (const auto& [z, na] : przypadki)
        EXPECT_EQ(InicjalyImion(QString::fromUtf8(z)), QString::fromUtf8(na)) << z;
    // Each side of " i " is shortened separately, so the surname in the middle isn't taken for a
    // given name.
    EXPECT_EQ(InicjalyPary("Edward Sobczak i Zuzanna Leokadia Pietras"), "E. Sobczak i Z. L. Pietras");
}

TEST_F(KroStatsForm, NazwiskoPrzeliczaMiejsca)
{
    const qint64 a = Osoba("Jan", "Kowal", "M");
    const qint64 b = Osoba("Ewa", "Nowak", "F");
    Zdarzenie(a, "birth", 1900, Miejsce("Kluki"));
    Zdarzenie(b, "birth", 1900, Miejsce("Mława"));
    TFormStatystyki o(db_, KatalogProgramu());
    o.show();
    Wybierz(o, "Miejsca urodzenia");
    EXPECT_EQ(o.SgWynik->rowCount(), 2);
    EXPECT_TRUE(o.EdtNazwisko->isEnabled());
    o.EdtNazwisko->setText("Nowak");
    // The surname is applied by this click; the table is checked only after it.
    QTest::mouseClick(o.BtnOdswiez, Qt::LeftButton);
    ASSERT_EQ(o.SgWynik->rowCount(), 1);
    EXPECT_EQ(Komorka(o, 0, 0), "Mława");
}

TEST_F(KroStatsForm, PortretWNotce)
{
    const QDate dzis = QDate::currentDate();
    const qint64 jan = Osoba("Jan", "Kowal", "M");
    Dzien(jan, "birth", dzis.addDays(2), 1950);
    // Wider than the note allows: fitting 840 into 420 halves it, so 200 becomes 100. The height
    // limit of 160 alone would leave it 672 wide, so here the width decides.
    QImage obraz(840, 200, QImage::Format_RGB32);
    obraz.fill(Qt::red);
    const QString plik = katalog_.Sciezka("twarz.png");
    ASSERT_TRUE(obraz.save(plik));
    bool juz = false;
    // The order is fixed by the ids: the stored file gives m, linking it to Jan gives link, and
    // the profile picture is set from that link.
    const qint64 m = DodajPlik(db_, KatalogProgramu(), plik, QStringLiteral("foto"), juz);
    const qint64 link = DodajPowiazanie(db_, m, QStringLiteral("person"), jan, QStringLiteral("photo"), QString());
    UstawZdjecieProfilowe(db_, jan, link);
    TFormStatystyki o(db_, KatalogProgramu());
    o.show();
    // Row 1 is Jan, since row 0 is the line for today.
    o.SgWynik->setCurrentCell(1, 0);
    ASSERT_TRUE(o.PanelPortret->isVisible());
    EXPECT_EQ(o.PanelPortret->height(), 120); // fitted into 420 x 160: 100 pixels high
    // Moving to a row without a person must also hide the portrait of the previous one.
    o.SgWynik->setCurrentCell(0, 0);
    EXPECT_FALSE(o.PanelPortret->isVisible());
}

// The missing-information branch over stand-in lists: categories 13 to 15
// are inconsistencies and get no node; a left click or Enter opens a list,
// a right-button press followed by a click opens nothing; after a save
// the counts are read again.
TEST_F(KroStatsForm, GalazBrakow)
{
    QList<int> otwarte;
    int zapis = 0;
    QMap<int, int> liczby;
    for (int k = 0; k < 16; ++k)
        liczby[k] = k + 1;
    // A copy of the process-wide table, taken before it is replaced so that it can be put back.
    const TBrakiStatystyk przed = BrakiStatystyk();
    BrakiStatystyk() = {[](int k) { return QString("Brak %1").arg(k); }, [](int k) { return QString("Opis %1").arg(k); },
        [](int k) { return k >= 13; }, [&](TKroDb&, int k) { return liczby.value(k); },
        [&](TKroDb&, int k) {
            otwarte << k;
            // True is returned only while zapis is above 0, and that means something was saved.
            // Each opening lowers it, below zero as well, so the test sets it to 1 again before
            // the opening that should save.
            if (zapis-- > 0) {
                liczby[k] = 0;
                return true;
            }
            return false;
        }};
    struct TSprzatanie {
        const TBrakiStatystyk& przed;
        ~TSprzatanie() { BrakiStatystyk() = przed; }
    } sprzatanie {przed};
    TFormStatystyki o(db_, KatalogProgramu());
    o.show();
    ASSERT_NE(o.WezelBrakow, nullptr);
    EXPECT_EQ(o.WezelBrakow->text(0), "Brakujące informacje");
    // Sixteen categories less the three inconsistencies, 13 to 15.
    ASSERT_EQ(o.WezelBrakow->childCount(), 13);
    o.TvZestawienia->expandItem(o.WezelBrakow);
    EXPECT_EQ(o.WezelBrakow->child(2)->text(0), "Brak 2 (3)");

    o.TvZestawienia->setCurrentItem(o.WezelBrakow);
    ASSERT_EQ(o.SgWynik->rowCount(), 13);
    // 1 + 2 + ... + 13 = 91, so the inconsistencies are left out of the sum too. The first 29
    // characters are exactly this sentence.
    EXPECT_EQ(o.LblOpis->text().left(29), "Rekordów z brakami razem: 91.");
    EXPECT_FALSE(o.ChartWynik->isVisible());

    QTreeWidgetItem* dwa = o.WezelBrakow->child(2);
    o.TvZestawienia->setCurrentItem(dwa);
    EXPECT_EQ(o.SgWynik->horizontalHeaderItem(0)->text(), "Czego brakuje");
    EXPECT_EQ(Komorka(o, 0, 1), "3");
    EXPECT_TRUE(otwarte.isEmpty()); // selecting only shows the count

    // The rectangle is in the viewport's coordinates, so the clicks go to the viewport and not to
    // the tree. The branch was expanded above, as a hidden node has no rectangle.
    const QPoint srodek = o.TvZestawienia->visualItemRect(dwa).center();
    QTest::mouseClick(o.TvZestawienia->viewport(), Qt::RightButton, {}, srodek);
    EXPECT_TRUE(otwarte.isEmpty());
    QTest::mouseClick(o.TvZestawienia->viewport(), Qt::LeftButton, {}, srodek);
    EXPECT_EQ(otwarte, QList<int> {2});
    EXPECT_EQ(dwa->text(0), "Brak 2 (3)"); // nothing saved: counts stay

    zapis = 1;
    QTest::keyClick(o.TvZestawienia, Qt::Key_Return);
    // The outer parentheses keep the comma inside the braces from splitting the macro's arguments.
    EXPECT_EQ(otwarte, (QList<int> {2, 2}));
    // The opening reported a save, so the counts were read again for both the node and the table
    // beside it.
    EXPECT_EQ(dwa->text(0), "Brak 2 (0)");
    EXPECT_EQ(Komorka(o, 0, 1), "0");
    // Enter on another node does nothing special.
    o.TvZestawienia->setCurrentItem(Wezel(o, "Statystyki"));
    QTest::keyClick(o.TvZestawienia, Qt::Key_Return);
    EXPECT_EQ(otwarte.size(), 2);
}

// For a look at the window under a real display:
// kro_analysis_ui_tests --gtest_also_run_disabled_tests --gtest_filter='*DISABLED_Pokaz*'
// A generated family of 3,000 persons with marriages in known years and
// births in the coming days; the window shows the given entry.
void Pokaz(const char* wpis)
{
    // Set here because these tests don't use the fixture that sets the Polish locale.
    QLocale::setDefault(QLocale(QLocale::Polish, QLocale::Poland));
    DuzaRodzina::TRodzinaStuTysiecy rodzina(3000);
    TKroDb db;
    db.Otworz(rodzina.plik);
    const QDate dzis = QDate::currentDate();
    // Spreads the weddings over 1800 to 1949: union 5 gives 5 * 37 = 185, 185 % 150 = 35, so 1835.
    // As 37 and 150 share no factor, 150 consecutive ids get 150 different years.
    db.Wykonaj("UPDATE event SET event_type = 'marriage', date_y = 1800 + (union_id * 37) % 150 WHERE event_type = "
               "'marriage_rel'");
    // Every fortieth id gets a birthday five days from now, so the calendar has rows to show.
    db.WykonajZ("UPDATE event SET date_m = ?, date_d = ? WHERE event_type = 'birth' AND person_id % 40 = 0",
        {ParamLiczba(dzis.addDays(5).month()), ParamLiczba(dzis.addDays(5).day())});
    TFormStatystyki o(db, KatalogProgramu());
    o.show();
    // With an empty entry nothing is selected and the window stays on the calendar it opens with.
    if (*wpis) {
        o.TvZestawienia->expandAll();
        o.TvZestawienia->setCurrentItem(
            o.TvZestawienia->findItems(QString::fromUtf8(wpis), Qt::MatchExactly | Qt::MatchRecursive).value(0));
    }
    // Runs the event loop for nine seconds, so the window can be used meanwhile.
    QTest::qWait(9000);
}

TEST(KroStatsFormPokaz, DISABLED_PokazKalendarium) { Pokaz(""); }
TEST(KroStatsFormPokaz, DISABLED_PokazImiona) { Pokaz("Imiona"); }
TEST(KroStatsFormPokaz, DISABLED_PokazZwiazki) { Pokaz("Najdłuższe związki"); }
TEST(KroStatsFormPokaz, DISABLED_PokazWiekSlubu) { Pokaz("Wiek ślubu w czasie"); }

} // namespace
