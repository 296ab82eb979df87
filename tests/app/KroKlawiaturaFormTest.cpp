// The on-screen keyboard: the alphabet table, the offered alphabets, the
// toggle by Ctrl+Shift+K, typing into the field with the caret, placing.
#include "app/KroKlawiaturaForm.h"

#include "app/KroUstawienia.h"
#include "tests/OknaModalne.h"
#include "tests/TestUtil.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Drives the keyboard code in two ways: plain tests check the alphabet table, the stored choice
// and the choice dialog, and fixture tests work a live keyboard over a dialog with two text
// fields. The fixture installs the shortcut, shows the dialog and focuses its first field, and
// after the test closes whatever keyboard is left. In between, a test opens the keyboard by key or
// with PokazKlawiature and reaches it through OtwartaKlawiatura, which gives null once it is
// closed. Tests that touch settings create a TKatalogTestowy before the first read or write.
TEST(KroKlawiaturaFormTest, AlfabetJezyka)
{
    // An index of -1 means that no alphabet serves the language. The code is trimmed and compared
    // without regard to case, so " UK " gives 4, but it has to match whole: "s" does not find
    // "sk".
    const struct {
        const char* nazwa;
        const char* jezyk;
        int alfabet;
    } przypadki[] = {
        {"polski", "pl", 0},
        {"ukrainskiUk", "uk", 4},
        {"ukrainskiUa", "ua", 4},
        {"wielkieIOdstepy", " UK ", 4},
        {"slowackiZCzeskim", "sk", 11},
        {"norweskiBokmal", "nb", 17},
        {"greckiDawny", "grc", 9},
        {"pusty", "", -1},
        {"nieznany", "xx", -1},
        {"dawnaPisowniaBezJezyka", "ru-old", -1},
        {"czescKodu", "s", -1},
    };
    for (const auto& p : przypadki)
        EXPECT_EQ(AlfabetJezyka(p.jezyk), p.alfabet) << p.nazwa;
    // Two codes share index 4, so going from "uk" to the index and back gives "ua".
    EXPECT_EQ(KodAlfabetu(4), "ua");
    EXPECT_EQ(NazwaAlfabetu(22), "Niderlandzki");
    EXPECT_EQ(LiteryAlfabetu(10), "ä ö ü ß");
    EXPECT_EQ(NazwaAlfabetu(23), "");
    EXPECT_EQ(KodAlfabetu(-1), "");
}

TEST(KroKlawiaturaFormTest, WybraneAlfabetyZUstawienia)
{
    TKatalogTestowy program;
    EXPECT_EQ(WybraneAlfabety().size(), IleAlfabetow) << "'*' by default";
    ZapiszUstawienie(UstKlawiatury, " de , pl,xx");
    const QList<int> wybrane = WybraneAlfabety();
    // The pieces are trimmed and the unknown xx is dropped. Order by index would have given 0, 10.
    EXPECT_EQ(wybrane, QList<int>({10, 0})) << "sorted by name: Niemiecki, Polski";
    ZapiszUstawienie(UstKlawiatury, "-");
    EXPECT_TRUE(WybraneAlfabety().isEmpty());
}

class KroKlawiaturaForm : public ::testing::Test {
protected:
    void SetUp() override
    {
        ZainstalujSkrotKlawiatury();
        auto* uklad = new QVBoxLayout(&okno);
        pole = new QLineEdit(&okno);
        inne = new QLineEdit(&okno);
        uklad->addWidget(pole);
        uklad->addWidget(inne);
        okno.setGeometry(100, 100, 300, 120);
        okno.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&okno));
        okno.activateWindow();
        pole->setFocus();
        QTest::qWait(20);
    }
    void TearDown() override { ZamknijKlawiature(); }

    // Finds a key by its present caption, so after a switch to capitals "ä" is no longer found. A
    // keyboard must be open; null means no such key.
    QToolButton* Klawisz(const QString& litera)
    {
        for (QToolButton* b : OtwartaKlawiatura()->PanelKlawiszy->findChildren<QToolButton*>())
            if (b->text() == litera)
                return b;
        return nullptr;
    }

    // Declared before the dialog, so it is destroyed after it.
    TKatalogTestowy program;
    QDialog okno;
    QLineEdit* pole = nullptr;
    QLineEdit* inne = nullptr;
};

TEST_F(KroKlawiaturaForm, SkrotOtwieraIZamyka)
{
    QTest::keyClick(pole, Qt::Key_K, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_NE(OtwartaKlawiatura(), nullptr);
    EXPECT_EQ(OtwartaKlawiatura()->Formularz, &okno);
    EXPECT_EQ(OtwartaKlawiatura()->windowTitle(), "Klawiatura");
    EXPECT_TRUE(pole->text().isEmpty()) << "the key is consumed";
    // Below the window.
    EXPECT_EQ(OtwartaKlawiatura()->x(), okno.frameGeometry().left());
    EXPECT_EQ(OtwartaKlawiatura()->y(), okno.frameGeometry().top() + okno.frameGeometry().height() + 4);
    // Pressed again, also in the keyboard itself, it closes.
    QTest::keyClick(OtwartaKlawiatura(), Qt::Key_K, Qt::ControlModifier | Qt::ShiftModifier);
    // Lets posted events run before the check that the keyboard is gone.
    QTest::qWait(0);
    EXPECT_EQ(OtwartaKlawiatura(), nullptr);
    // Alt held, or Shift missing: not the shortcut.
    QTest::keyClick(pole, Qt::Key_K, Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier);
    QTest::keyClick(pole, Qt::Key_K, Qt::ControlModifier);
    EXPECT_EQ(OtwartaKlawiatura(), nullptr);
}

TEST_F(KroKlawiaturaForm, KlawiszWpisujeWMiejsceKursora)
{
    pole->setText("Kowalski");
    pole->setCursorPosition(3);
    PokazKlawiature(&okno, "de");
    ASSERT_NE(OtwartaKlawiatura(), nullptr);
    EXPECT_EQ(OtwartaKlawiatura()->CbAlfabet->currentText(), "Niemiecki");
    EXPECT_EQ(OtwartaKlawiatura()->Klawisze(), QStringList({"ä", "ö", "ü", "ß"}));
    QToolButton* a = Klawisz("ä");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->toolTip(), "Wpisz „ä” w pole z kursorem");
    QTest::mouseClick(a, Qt::LeftButton);
    // Inserted at position 3, between "Kow" and "alski"; the caret moves behind the new letter, to
    // 4.
    EXPECT_EQ(pole->text(), "Kowäalski");
    EXPECT_EQ(pole->cursorPosition(), 4);
    // A selection is replaced.
    pole->setSelection(0, 3);
    QTest::mouseClick(Klawisz("ß"), Qt::LeftButton);
    EXPECT_EQ(pole->text(), "ßäalski");
    // Capitals: the umlauts upper-cased, ß as it is.
    QTest::mouseClick(OtwartaKlawiatura()->ChkWielkie, Qt::LeftButton, {}, QPoint(4, 8));
    // Upper-casing ß as text would give the two letters SS, which is no single key.
    EXPECT_EQ(OtwartaKlawiatura()->Klawisze(), QStringList({"Ä", "Ö", "Ü", "ß"}));
    // Focus moved to a button-less control: the last text field gets it.
    inne->setFocus();
    QTest::qWait(10);
    QTest::mouseClick(Klawisz("Ü"), Qt::LeftButton);
    EXPECT_EQ(inne->text(), "Ü");
    QTest::mouseClick(OtwartaKlawiatura()->ChkWielkie, Qt::LeftButton, {}, QPoint(4, 8));
}

TEST_F(KroKlawiaturaForm, JezykPolaDodajeSwojAlfabetNaKoncu)
{
    ZapiszUstawienie(UstKlawiatury, "pl,de");
    PokazKlawiature(&okno, "uk");
    TFormKlawiatura* k = OtwartaKlawiatura();
    ASSERT_NE(k, nullptr);
    ASSERT_EQ(k->CbAlfabet->count(), 3);
    EXPECT_EQ(k->CbAlfabet->itemText(2), "Ukraiński");
    // The setting alone gives Niemiecki and Polski; Ukrainian is not among them, so it is appended
    // as index 2 and made current.
    EXPECT_EQ(k->CbAlfabet->currentIndex(), 2);
    // At twelve keys a row, 34 letters fill rows of 12, 12 and 10.
    EXPECT_EQ(k->Klawisze().size(), 34);
    // Three rows of twelve keys.
    EXPECT_EQ(k->height(), 40 + 3 * 30 + 8);
    EXPECT_EQ(k->width(), 376);
}

TEST_F(KroKlawiaturaForm, BezAlfabetowJedenPustyRzad)
{
    ZapiszUstawienie(UstKlawiatury, "-");
    PokazKlawiature(&okno, "");
    TFormKlawiatura* k = OtwartaKlawiatura();
    ASSERT_NE(k, nullptr);
    EXPECT_EQ(k->CbAlfabet->count(), 0);
    EXPECT_TRUE(k->Klawisze().isEmpty());
    // The grid keeps one row's height of 30 even with no keys.
    EXPECT_EQ(k->height(), 40 + 30 + 8);
}

TEST_F(KroKlawiaturaForm, SiatkaDostajeLitereNaKoncuKomorki)
{
    QStandardItemModel model(2, 2);
    model.setItem(0, 1, new QStandardItem("Kowal"));
    auto* siatka = new QTableView(&okno);
    okno.layout()->addWidget(siatka);
    siatka->setModel(&model);
    siatka->show();
    siatka->setCurrentIndex(model.index(0, 1));
    siatka->setFocus();
    QTest::qWait(10);
    PokazKlawiature(&okno, "pl");
    // The letter goes into the cell's editor, not straight into the model, so the text is checked
    // only after the current cell has moved on.
    ASSERT_TRUE(OtwartaKlawiatura()->WstawTekst("ł"));
    // The editor commits when it closes.
    siatka->setCurrentIndex(model.index(1, 1));
    QTest::qWait(10);
    EXPECT_EQ(model.item(0, 1)->text(), "Kowalł");
}

TEST_F(KroKlawiaturaForm, PrzyDoleEkranuNadOknem)
{
    const QRect obszar = okno.screen()->availableGeometry();
    // Leaves too little room under the dialog for even a one-row keyboard (78 high), and only
    // about 100 to the right of its left edge, where the keyboard needs 376.
    okno.move(obszar.right() - 100, obszar.bottom() - 150);
    QTest::qWait(10);
    PokazKlawiature(&okno, "pl");
    TFormKlawiatura* k = OtwartaKlawiatura();
    ASSERT_NE(k, nullptr);
    EXPECT_EQ(k->y(), okno.frameGeometry().top() - k->height() - 4);
    EXPECT_EQ(k->x(), obszar.left() + obszar.width() - k->width() - 8);
}

TEST(KroKlawiaturaFormTest, WyborAlfabetowZapisujeUstawienie)
{
    TKatalogTestowy program;
    // The choice dialog, its buttons with the given captions clicked.
    auto wybor = [](QStringList przyciski) {
        // The captions are clicked in the given order, so the one that closes the dialog comes
        // last. They are captured by value because the handler runs later, when the dialog is up.
        return Dowolne([przyciski](QWidget* okno) {
            for (const QString& tekst : przyciski)
                for (QPushButton* b : okno->findChildren<QPushButton*>())
                    if (b->text() == tekst)
                        QTest::mouseClick(b, Qt::LeftButton);
        }).Tytul("Klawiatury obcych języków");
    };
    {
        TOknaModalne okna({wybor({"Żadne", "OK"})});
        EXPECT_TRUE(WybierzAlfabety());
    }
    EXPECT_EQ(CzytajUstawienie(UstKlawiatury), "-");
    {
        TOknaModalne okna({wybor({"Wszystkie", "Anuluj"})});
        EXPECT_FALSE(WybierzAlfabety());
    }
    EXPECT_EQ(CzytajUstawienie(UstKlawiatury), "-");
    {
        TOknaModalne okna({wybor({"Wszystkie", "OK"})});
        EXPECT_TRUE(WybierzAlfabety());
    }
    const QStringList kody = CzytajUstawienie(UstKlawiatury).split(',');
    // Choosing all stores the codes one by one; a stored "*" would split into a single piece.
    EXPECT_EQ(kody.size(), IleAlfabetow);
    EXPECT_EQ(WybraneAlfabety().size(), IleAlfabetow);
}

} // namespace

namespace {

TEST_F(KroKlawiaturaForm, DISABLED_Pokaz)
{
    pole->setText("Kowalski");
    PokazKlawiature(&okno, "ru");
    QTest::qWait(8000);
}

} // namespace

namespace {

TEST(KroKlawiaturaFormTest, DISABLED_PokazWybor)
{
    TKatalogTestowy program;
    // Set before the dialog opens, because WybierzAlfabety does not return until it is closed.
    QTimer::singleShot(8000, [] { QApplication::activeModalWidget()->close(); });
    WybierzAlfabety();
}

} // namespace
