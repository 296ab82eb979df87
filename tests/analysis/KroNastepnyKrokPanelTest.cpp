// The next-step panel driven with clicks: browsing with "Dalej »", the
// buttons a hint shows, the empty state with its restore button, a new
// list keeping the hint on show by its key, the recipe unfolded and its
// scroll bar in a short column, and the events the panel raises.
#include "analysis/KroNastepnyKrokPanel.h"

#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

// Tests the next-step panel with hand-made hints whose title, description and button text contain
// the key, so a label tells which hint is on show. The fixture puts the panel at the foot of a
// visible column; a test passes a list and the number of skipped hints to UstawKroki, clicks
// through Klik, and reads labels, geometry or the signals raised. Pending events must be processed
// after a click or a resize, before the widgets are read.
TKrok Krok(const QString& klucz, qint32 akcja = kaZrodla, const QString& przepis = QStringLiteral("1. Krok."))
{
    TKrok k;
    k.Klucz = klucz;
    k.Tytul = QStringLiteral("Tytuł ") + klucz;
    k.Opis = QStringLiteral("Opis podpowiedzi ") + klucz;
    k.Instrukcja = przepis;
    k.Przycisk = QStringLiteral("Akcja ") + klucz + QStringLiteral("...");
    k.Akcja = akcja;
    // Marks the hints that return after being skipped. PrzyciskiPodpowiedzi expects the 30-day
    // tooltip for these two actions and the "never again" one for an ordinary hint.
    k.Przypomnij = akcja == kaWalidator || akcja == kaKopia;
    return k;
}

// The panel at the foot of a column, as the main window holds it.
class KroNastepnyKrokPanel : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The width decides where texts wrap and the height limits the unfolded recipe, so both
        // are fixed here.
        kolumna_.resize(360, 700);
        auto* uklad = new QVBoxLayout(&kolumna_);
        uklad->setContentsMargins(0, 0, 0, 0);
        // The stretch takes the spare height, so the panel sits at the bottom at its own height
        // and can be seen to grow.
        uklad->addStretch(1);
        // The column owns the panel as its Qt parent, so nothing deletes it here and the pointer
        // lasts as long as kolumna_.
        panel_ = new TPanelNastepnyKrok(&kolumna_);
        uklad->addWidget(panel_);
        kolumna_.show();
        QApplication::processEvents();
    }
    // Reads the widget's own hidden flag, so the answer does not depend on whether its parents are
    // on screen.
    static bool Widoczny(const QWidget* w) { return !w->isHidden(); }
    void Klik(QWidget* w)
    {
        // The fatal assertion leaves only this helper; the calling test goes on without the click
        // having been made.
        ASSERT_TRUE(w->isVisible());
        QTest::mouseClick(w, Qt::LeftButton);
        QApplication::processEvents();
    }
    QWidget kolumna_;
    TPanelNastepnyKrok* panel_ = nullptr;
};

TEST_F(KroNastepnyKrokPanel, DalejPrzegladaPoKolei)
{
    panel_->UstawKroki({Krok("a")}, 0);
    EXPECT_FALSE(Widoczny(panel_->BtnDalej)) << "one hint: nothing to browse";
    EXPECT_EQ(panel_->LblLicznik->text(), QStringLiteral("1 z 1"));

    panel_->UstawKroki({Krok("a"), Krok("b"), Krok("c")}, 0);
    QStringList liczniki, tytuly;
    // Four rounds over three hints show the wrap back to the first. Each round reads before it
    // clicks, so the loop ends with the second hint on show, which is why the button below reads
    // "Akcja b...".
    for (int i = 0; i < 4; ++i) {
        liczniki << panel_->LblLicznik->text();
        tytuly << panel_->LblTytul->text();
        Klik(panel_->BtnDalej);
    }
    EXPECT_EQ(liczniki, QStringList({"1 z 3", "2 z 3", "3 z 3", "1 z 3"}));
    EXPECT_EQ(tytuly, QStringList({"Tytuł a", "Tytuł b", "Tytuł c", "Tytuł a"}));
    EXPECT_EQ(panel_->BtnAkcja->text(), QStringLiteral("Akcja b..."));
    EXPECT_TRUE(panel_->LblTekst->text().contains(QStringLiteral("Opis podpowiedzi")));
}

TEST_F(KroNastepnyKrokPanel, PrzyciskiPodpowiedzi)
{
    // The first case has an empty key and must offer no skipping; its null tooltip is never read,
    // because the text is compared only where Pomin is true.
    const struct {
        const char* Nazwa;
        TKrok Krok;
        bool Pomin;
        const char* Wskazowka;
    } przypadki[] = {
        {"BezKluczaBezPominiecia", Krok("", kaNowaOsoba), false, nullptr},
        {"ZwyklaNieWraca", Krok("rodzice", kaRodzina), true, "Nie pokazuj więcej tej podpowiedzi w tej rodzinie"},
        {"WalidatorWraca", Krok("walidator", kaWalidator), true, "Przypomnij za 30 dni"},
        {"KopiaWraca", Krok("kopia", kaKopia), true, "Przypomnij za 30 dni"},
    };
    for (const auto& p : przypadki) {
        SCOPED_TRACE(p.Nazwa);
        panel_->UstawKroki({p.Krok}, 0);
        EXPECT_TRUE(Widoczny(panel_->BtnAkcja));
        EXPECT_EQ(Widoczny(panel_->BtnPomin), p.Pomin);
        if (p.Pomin) {
            EXPECT_EQ(panel_->BtnPomin->text(), QStringLiteral("Pomiń"));
            EXPECT_EQ(panel_->BtnPomin->toolTip(), QString::fromUtf8(p.Wskazowka));
        }
    }
}

TEST_F(KroNastepnyKrokPanel, PustaListaIPrzywracanie)
{
    int przywroc = 0, pomin = 0;
    // BtnPomin serves two purposes, skipping the hint on show and, with an empty list, restoring
    // the skipped ones. Both signals are counted to prove that the click raises the right one
    // alone.
    QObject::connect(panel_, &TPanelNastepnyKrok::OnPrzywroc, [&] { ++przywroc; });
    QObject::connect(panel_, &TPanelNastepnyKrok::OnPomin, [&](const TKrok&) { ++pomin; });
    panel_->UstawKroki({}, 0);
    EXPECT_EQ(panel_->LblTytul->text(), QStringLiteral("Na dziś to wszystko"));
    // The panel wraps text by inserting line breaks, so they are turned back into spaces and the
    // comparison does not depend on the font.
    EXPECT_EQ(panel_->LblTekst->text().replace(u'\n', u' '),
        QStringLiteral("Program nie ma teraz żadnej podpowiedzi. Nowe pojawią się same, gdy przybędzie osób, źródeł "
                       "albo miejsc."));
    EXPECT_TRUE(panel_->LblLicznik->text().isEmpty());
    for (QWidget* w : {(QWidget*)panel_->BtnAkcja, (QWidget*)panel_->BtnDalej, (QWidget*)panel_->BtnPomin,
             (QWidget*)panel_->LblSzczegoly, (QWidget*)panel_->MemPrzepis})
        EXPECT_FALSE(Widoczny(w)) << w->objectName().toStdString();
    EXPECT_TRUE(Widoczny(panel_->BtnZamknij));

    // With no hints left, the number of skipped ones alone brings the button back, and its caption
    // carries that number.
    panel_->UstawKroki({}, 3);
    EXPECT_EQ(panel_->BtnPomin->text(), QStringLiteral("Przywróć pominięte (3)"));
    EXPECT_EQ(panel_->BtnPomin->toolTip(), QStringLiteral("Pokaż znowu podpowiedzi, które zostały pominięte"));
    Klik(panel_->BtnPomin);
    EXPECT_EQ(przywroc, 1);
    EXPECT_EQ(pomin, 0);
}

TEST_F(KroNastepnyKrokPanel, ZdarzeniaZPokazanymKrokiem)
{
    QStringList akcje, pominiete;
    int ukryj = 0;
    QObject::connect(panel_, &TPanelNastepnyKrok::OnAkcja, [&](const TKrok& k) { akcje << k.Klucz; });
    QObject::connect(panel_, &TPanelNastepnyKrok::OnPomin, [&](const TKrok& k) { pominiete << k.Klucz; });
    QObject::connect(panel_, &TPanelNastepnyKrok::OnUkryj, [&] { ++ukryj; });
    panel_->UstawKroki({Krok("a"), Krok("b")}, 0);
    // The action is clicked on "a" and the skip after moving to "b", so each signal must carry the
    // hint on show at that moment, not the first of the list.
    Klik(panel_->BtnAkcja);
    Klik(panel_->BtnDalej);
    Klik(panel_->BtnPomin);
    Klik(panel_->BtnZamknij);
    EXPECT_EQ(akcje, QStringList({"a"}));
    EXPECT_EQ(pominiete, QStringList({"b"}));
    EXPECT_EQ(ukryj, 1);
}

TEST_F(KroNastepnyKrokPanel, NowaListaTrzymaKrokPoKluczu)
{
    panel_->UstawKroki({Krok("a"), Krok("b"), Krok("c")}, 0);
    Klik(panel_->BtnDalej);
    Klik(panel_->BtnDalej);
    ASSERT_EQ(panel_->LblTytul->text(), QStringLiteral("Tytuł c"));
    // Still in the list, at another place.
    panel_->UstawKroki({Krok("c"), Krok("x")}, 0);
    // The hint "c" moved from index 2 to 0, and the index follows the key instead of keeping its
    // number.
    EXPECT_EQ(panel_->Indeks(), 0);
    EXPECT_EQ(panel_->LblTytul->text(), QStringLiteral("Tytuł c"));
    // Moves on to "x", which the next list holds in third place, hence "3 z 3".
    Klik(panel_->BtnDalej);
    panel_->UstawKroki({Krok("a"), Krok("b"), Krok("x")}, 0);
    EXPECT_EQ(panel_->LblLicznik->text(), QStringLiteral("3 z 3"));
    // Skipped: the key is gone, the first hint shows.
    panel_->UstawKroki({Krok("a"), Krok("b")}, 1);
    EXPECT_EQ(panel_->LblTytul->text(), QStringLiteral("Tytuł a"));
}

TEST_F(KroNastepnyKrokPanel, PrzepisRozwijanyIPrzewijany)
{
    panel_->UstawKroki({Krok("a")}, 0);
    ASSERT_TRUE(Widoczny(panel_->LblSzczegoly));
    EXPECT_EQ(panel_->LblSzczegoly->text(), QStringLiteral("Szczegóły... ▼"));
    EXPECT_FALSE(Widoczny(panel_->MemPrzepis));
    // The folded height is taken before the click, as the base for checking the growth.
    const int zwiniety = panel_->height();
    Klik(panel_->LblSzczegoly);
    EXPECT_TRUE(panel_->Rozwiniety());
    EXPECT_EQ(panel_->LblSzczegoly->text(), QStringLiteral("Ukryj szczegóły ▲"));
    EXPECT_TRUE(Widoczny(panel_->MemPrzepis));
    EXPECT_EQ(panel_->MemPrzepis->toPlainText(), QStringLiteral("1. Krok."));
    EXPECT_GT(panel_->height(), zwiniety) << "the panel grows by the recipe";
    EXPECT_EQ(panel_->MemPrzepis->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    // The buttons stand below the recipe.
    EXPECT_GE(panel_->BtnAkcja->y(), panel_->MemPrzepis->geometry().bottom());

    // A hint without a recipe shows neither link nor memo, unfolded or not.
    panel_->UstawKroki({Krok("b", kaZrodla, QString())}, 0);
    EXPECT_FALSE(Widoczny(panel_->LblSzczegoly));
    EXPECT_FALSE(Widoczny(panel_->MemPrzepis));
    EXPECT_TRUE(panel_->Rozwiniety()) << "the choice is kept for the next recipe";

    // A long recipe in a short column scrolls at 70 per cent of its height,
    // never below 120 pixels.
    QStringList linie;
    for (int i = 1; i <= 60; ++i)
        linie << QStringLiteral("%1. Naciśnij przycisk i wpisz pole.").arg(i);
    const TKrok dlugi = Krok("c", kaZrodla, linie.join(QStringLiteral("\r\n")));
    for (const int wysokosc : {600, 150}) {
        SCOPED_TRACE(wysokosc);
        kolumna_.resize(360, wysokosc);
        QApplication::processEvents();
        // No click is needed to unfold: the choice made earlier in this test still holds.
        panel_->UstawKroki({dlugi}, 0);
        EXPECT_EQ(panel_->MemPrzepis->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
        const int y = panel_->MemPrzepis->y();
        // In a column 600 high the limit is 600 * 70 / 100 = 420, less the memo's top; in one 150
        // high it is at most 105, so the floor of 120 applies. The height is read back from the
        // column because its layout may not let it shrink that far.
        EXPECT_EQ(panel_->MemPrzepis->height(), qMax(120, kolumna_.height() * 70 / 100 - y));
        // The recipe comes with \r\n, while the memo returns \n; 60 lines mean that none was
        // doubled or lost.
        EXPECT_EQ(panel_->MemPrzepis->toPlainText().split(u'\n').size(), 60);
    }
}

TEST_F(KroNastepnyKrokPanel, TekstZawijanyDoSzerokosci)
{
    TKrok k = Krok("a");
    k.Opis = QStringLiteral("Bardzo długi opis podpowiedzi, który na pewno nie zmieści się w jednym wierszu tak "
                            "wąskiego panelu i musi zostać zawinięty.");
    panel_->UstawKroki({k}, 0);
    // Every wrapped line ends in an inserted break except the last, so the breaks plus one give
    // the number of lines.
    const int linii = int(panel_->LblTekst->text().count(u'\n')) + 1;
    EXPECT_GT(linii, 1);
    EXPECT_LE(panel_->LblTekst->geometry().right(), panel_->width() - 10);
    // The label must be tall enough for all its lines, or the last ones would be cut off.
    EXPECT_GE(panel_->LblTekst->height(), linii * panel_->LblTekst->fontMetrics().height());
    // QRect::right() is the last pixel inside, hence the extra 1: in a panel 360 wide the button
    // ends at 355 and leaves 4 pixels free.
    EXPECT_EQ(panel_->BtnZamknij->geometry().right(), panel_->width() - 4 - 1);

    // A narrow column: a long title wraps, the buttons that do not fit go
    // to a row of their own, and the panel grows to hold them.
    k.Tytul = QStringLiteral("Sprawdź rodzinę walidatorem i popraw znalezione błędy");
    // The second hint brings out BtnDalej, so three buttons compete for the narrow row.
    panel_->UstawKroki({k, Krok("b")}, 0);
    // Resized after the list was set, so the new layout has to come from the resize itself and not
    // from UstawKroki.
    kolumna_.resize(230, 700);
    QApplication::processEvents();
    EXPECT_TRUE(panel_->LblTytul->text().contains(u'\n'));
    EXPECT_LE(panel_->LblTytul->geometry().right(), panel_->width() - 10);
    EXPECT_LE(panel_->LblTytul->geometry().bottom(), panel_->LblTekst->y());
    for (QPushButton* b : {panel_->BtnAkcja, panel_->BtnDalej, panel_->BtnPomin}) {
        SCOPED_TRACE(b->objectName().toStdString());
        EXPECT_LE(b->geometry().right(), panel_->width() - 10);
        EXPECT_LE(b->geometry().bottom(), panel_->height() - 10);
    }
    // A lower position than BtnAkcja proves that the skip button really went to another row and
    // was not just squeezed.
    EXPECT_GT(panel_->BtnPomin->y(), panel_->BtnAkcja->y());

    // Narrower than 50 pixels of content: the last layout stays.
    const QRect tekst = panel_->LblTekst->geometry();
    kolumna_.resize(60, 700);
    QApplication::processEvents();
    EXPECT_EQ(panel_->LblTekst->geometry(), tekst);
}

} // namespace
