// The window helpers: line breaks of message texts, the user's text of an
// error, file dialog filters, the slot guard with the box it shows, and the
// buttons and grey labels.
#include "app/KroOkna.h"

#include "core/KroBlad.h"
#include "tests/OknaModalne.h"
#include "tests/TestUtil.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QWidget>

#include <gtest/gtest.h>

#include <new>
#include <stdexcept>

namespace {

KRO_WYJATEK(EKroProby, EKro);

struct TFiltr {
    const char* Nazwa;
    const char* Filtr;
    QStringList Qt;
};

class KroOknaFiltry : public ::testing::TestWithParam<TFiltr> { };

TEST_P(KroOknaFiltry, JakFiltryQt)
{
    EXPECT_EQ(FiltryDialogu(QString::fromUtf8(GetParam().Filtr)), GetParam().Qt);
}

INSTANTIATE_TEST_SUITE_P(Przypadki, KroOknaFiltry,
    ::testing::Values(TFiltr {"Jeden", "Plik tekstowy (*.txt)|*.txt", {"Plik tekstowy (*.txt)"}},
        TFiltr {"WszystkiePliki", "Rodzina (*.db)|*.db|Wszystkie pliki (*.*)|*.*",
            {"Rodzina (*.db)", "Wszystkie pliki (*)"}},
        // The patterns come from the second part, whatever the label says.
        TFiltr {"EtykietaBezWzorow", "Plik GEDCOM|*.ged;*.GED", {"Plik GEDCOM (*.ged *.GED)"}},
        TFiltr {"EtykietaZInnymiWzorami", "Kopia (*.bdb)|*.bdb; *.db", {"Kopia (*.bdb *.db)"}},
        // A label without its patterns is left out.
        TFiltr {"NieparzystaLiczbaCzesci", "Plik (*.x)|*.x|Sam opis", {"Plik (*.x)"}}, TFiltr {"Pusty", "", {}}),
    [](const auto& info) { return std::string(info.param.Nazwa); });

TEST(KroOkna, FiltrDlaKonstruktoraDialogu)
{
    EXPECT_EQ(FiltrDialogu("Rodzina (*.db)|*.db|Wszystkie pliki (*.*)|*.*"),
        QStringLiteral("Rodzina (*.db);;Wszystkie pliki (*)"));
}

TEST(KroOkna, LinieZCrLfICr)
{
    EXPECT_EQ(Linie(QStringLiteral("a\r\nb\rc\nd\r\n\r\n")), QStringLiteral("a\nb\nc\nd\n\n"));
}

TEST(KroOkna, TekstBledu)
{
    EXPECT_EQ(TekstBledu(EKroProby(QStringLiteral("Zły rok: 1o50"))), QStringLiteral("Zły rok: 1o50"));
    EXPECT_EQ(TekstBledu(std::runtime_error("brak ramki")), QStringLiteral("Błąd w programie: brak ramki"));
    EXPECT_EQ(TekstBledu(std::bad_alloc()), QStringLiteral("Zabrakło pamięci, by dokończyć tę czynność."));
    EXPECT_EQ(TekstBledu(std::make_exception_ptr(42)), QStringLiteral("Nieznany błąd w programie."));
    EXPECT_EQ(TekstBledu(std::exception_ptr()), QStringLiteral("Nieznany błąd w programie."));
    try {
        throw EKroProby(QStringLiteral("w trakcie"));
    } catch (...) {
        EXPECT_EQ(TekstBiezacegoBledu(), QStringLiteral("w trakcie"));
    }
}

// The guard: the work's error goes no further and is shown in one error box
// over the window, captioned with the title given or the program's name, its
// CR LF breaks made LF.
TEST(KroOkna, StraznikPokazujeKazdyBladWOknie)
{
    QWidget okno;
    okno.show();
    TOknaModalne odpowiedzi({}, TOknaModalne::Domyslnie);
    bool wynik = true;
    EXPECT_NO_THROW(wynik = Bezpiecznie(&okno, [] { throw EKroProby(QStringLiteral("Pierwsza\r\nDruga")); }));
    EXPECT_FALSE(wynik);
    EXPECT_NO_THROW(wynik = Bezpiecznie(
                        &okno, [] { throw std::runtime_error("x"); }, QStringLiteral("Zapis")));
    EXPECT_FALSE(wynik);
    EXPECT_NO_THROW(wynik = Bezpiecznie(&okno, [] { throw 7; }));
    EXPECT_FALSE(wynik);
    EXPECT_NO_THROW(wynik = Bezpiecznie(
                        &okno, [] { throw EKroProby(QStringLiteral("dysk pełny")); }, QString(), QMessageBox::Warning));
    EXPECT_FALSE(wynik);
    EXPECT_EQ(odpowiedzi.Tytuly,
        (QStringList {QStringLiteral("Kronikarium"), QStringLiteral("Zapis"), QStringLiteral("Kronikarium"),
            QStringLiteral("Kronikarium")}));
    EXPECT_EQ(odpowiedzi.Teksty,
        (QStringList {QStringLiteral("Pierwsza\nDruga"), QStringLiteral("Błąd w programie: x"),
            QStringLiteral("Nieznany błąd w programie."), QStringLiteral("dysk pełny")}));

    int ile = 0;
    EXPECT_TRUE(Bezpiecznie(&okno, [&] { ++ile; }));
    EXPECT_EQ(ile, 1);
    EXPECT_EQ(odpowiedzi.Tytuly.size(), 4) << "no box when the work succeeds";
}

// A save shows its refusals as warnings; every other guard as an error.
TEST(KroOkna, StraznikZIkona)
{
    QWidget okno;
    QList<QMessageBox::Icon> ikony;
    const auto zapisz = [&](QWidget* w) {
        auto* m = qobject_cast<QMessageBox*>(w);
        ASSERT_NE(m, nullptr);
        ikony << m->icon();
        m->defaultButton()->click();
    };
    TOknaModalne okna({Dowolne(zapisz), Dowolne(zapisz)});
    Bezpiecznie(
        &okno, [] { throw EKroProby(QStringLiteral("odmowa")); }, QString(), QMessageBox::Warning);
    Bezpiecznie(&okno, [] { throw EKroProby(QStringLiteral("błąd")); });
    EXPECT_EQ(ikony, (QList<QMessageBox::Icon> {QMessageBox::Warning, QMessageBox::Critical}));
}

TEST(KroOkna, KomunikatZOdpowiedziaIPodpisemProgramu)
{
    QWidget okno;
    TOknaModalne odpowiedzi({Przycisk(QStringLiteral("No")), Przycisk(QStringLiteral("Yes"))}, TOknaModalne::Domyslnie);
    EXPECT_FALSE(PytanieTakNie(&okno, QString(), QStringLiteral("Usunąć?\r\nNa pewno?")));
    EXPECT_TRUE(PytanieTakNie(&okno, QStringLiteral("Usuwanie"), QStringLiteral("Usunąć?"), QMessageBox::Warning));
    EXPECT_EQ(Informacja(&okno, QString(), QStringLiteral("Gotowe")), QMessageBox::Ok);
    EXPECT_EQ(odpowiedzi.Tytuly,
        (QStringList {QStringLiteral("Kronikarium"), QStringLiteral("Usuwanie"), QStringLiteral("Kronikarium")}));
    EXPECT_EQ(odpowiedzi.Teksty.value(0), QStringLiteral("Usunąć?\nNa pewno?"));
}

TEST(KroOkna, PrzyciskISzaraEtykieta)
{
    QWidget okno;
    QPushButton* b = Przycisk(QStringLiteral("&Zapisz"), &okno, 120, 26, QStringLiteral("BtnZapisz"));
    EXPECT_EQ(b->objectName(), QStringLiteral("BtnZapisz"));
    EXPECT_EQ(b->parentWidget(), &okno);
    EXPECT_FALSE(b->autoDefault());
    EXPECT_EQ(b->minimumSize(), QSize(120, 26));
    EXPECT_EQ(Przycisk(QStringLiteral("Anuluj"), &okno)->minimumSize(), QSize(90, 28));
    // A translation longer than the size chosen for the Polish text: a row
    // of such buttons in a narrow panel keeps each one as wide as its text.
    QWidget panel;
    auto* rzad = new QHBoxLayout(&panel);
    QList<QPushButton*> dlugie;
    for (const QString& t : {QStringLiteral("Отсоединить ребёнка"), QStringLiteral("Добавить ребёнка...")})
        rzad->addWidget(dlugie.emplaceBack(Przycisk(t, &panel, 40, 27)));
    panel.resize(60, 40);
    panel.show();
    QApplication::processEvents();
    for (QPushButton* d : dlugie)
        EXPECT_GE(d->width(), d->sizeHint().width()) << d->text().toStdString();

    QLabel* l = Szary(QStringLiteral("podpowiedź"), &okno, QStringLiteral("LblRada"));
    EXPECT_EQ(l->objectName(), QStringLiteral("LblRada"));
    EXPECT_EQ(l->text(), QStringLiteral("podpowiedź"));
    EXPECT_EQ(l->styleSheet(), QStringLiteral("color: grey"));
    auto* inna = new QLabel(&okno);
    EXPECT_EQ(Szary(inna), inna);
    EXPECT_EQ(inna->styleSheet(), QStringLiteral("color: grey"));
}

} // namespace
