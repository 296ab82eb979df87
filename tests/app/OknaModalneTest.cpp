// The modal-window driver of the window tests: a dialog back on top after a
// window it opened is not answered as a new one, a window not expected and
// a window left open fail the test instead of hanging it, and an expected
// window that never came fails too.
#include "tests/OknaModalne.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <QDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

namespace {

// A dialog whose button shows a message, lets the event loop run while the
// dialog is on top again, then asks a question and closes with the answer.
class TDialogPytan : public QDialog {
public:
    TDialogPytan()
    {
        setWindowTitle(QStringLiteral("Pytania"));
        Przycisk = new QPushButton(QStringLiteral("Dalej"), this);
        (new QVBoxLayout(this))->addWidget(Przycisk);
        QObject::connect(Przycisk, &QPushButton::clicked, this, [this] {
            QMessageBox::information(this, QStringLiteral("Komunikat"), QStringLiteral("Pierwszy"));
            QTest::qWait(100);
            Odpowiedz = QMessageBox::question(this, QStringLiteral("Pytanie"), QStringLiteral("Drugie"));
            accept();
        });
    }
    QPushButton* Przycisk;
    int Odpowiedz = 0;
};

TEST(OknaModalne, DialogZnowuNaWierzchuNieJestNowymOknem)
{
    TDialogPytan dialog;
    TOknaModalne okna({Okno<QDialog>([](QDialog* d) {
                           static_cast<TDialogPytan*>(d)->Przycisk->click();
                       }).Tytul(QStringLiteral("Pytania")),
        Przycisk(QMessageBox::Ok), Przycisk(QMessageBox::Yes)});
    EXPECT_EQ(dialog.exec(), QDialog::Accepted);
    EXPECT_TRUE(okna.Wszystkie());
    EXPECT_EQ(dialog.Odpowiedz, QMessageBox::Yes);
    EXPECT_EQ(
        okna.Tytuly, (QStringList {QStringLiteral("Pytania"), QStringLiteral("Komunikat"), QStringLiteral("Pytanie")}));
    EXPECT_EQ(okna.Teksty, (QStringList {QStringLiteral("Pierwszy"), QStringLiteral("Drugie")}));
}

TEST(OknaModalne, ZnowuCzekaNaPowrotDialogu)
{
    // The dialog's action opens a message and leaves the dialog open; the
    // dialog is answered again once the message has closed.
    QDialog dialog;
    dialog.setWindowTitle(QStringLiteral("Formularz"));
    TOknaModalne okna({Okno<QDialog>([](QDialog* d) {
                           QMessageBox::warning(d, QStringLiteral("Formularz"), QStringLiteral("Brak danych"));
                       }).Tytul(QStringLiteral("Formularz")),
        Przycisk(QMessageBox::Ok), Znowu(Anuluj())});
    EXPECT_EQ(dialog.exec(), QDialog::Rejected);
    EXPECT_TRUE(okna.Wszystkie());
    EXPECT_EQ(okna.Opisy,
        (QStringList {
            QStringLiteral("Formularz"), QStringLiteral("Formularz|Brak danych"), QStringLiteral("Formularz")}));
}

TEST(OknaModalne, OknoNieoczekiwaneToBladIZostajeZamkniete)
{
    EXPECT_NONFATAL_FAILURE(
        {
            TOknaModalne okna;
            QMessageBox::information(nullptr, QStringLiteral("Nieproszone"), QStringLiteral("Tekst"));
        },
        "unexpected window: Nieproszone|Tekst");
    EXPECT_NONFATAL_FAILURE(
        {
            TOknaModalne okna({Przycisk(QMessageBox::Ok)});
            QDialog inny;
            inny.setWindowTitle(QStringLiteral("Inny"));
            inny.exec();
            QMessageBox::information(nullptr, QStringLiteral("Oczekiwane"), QStringLiteral("Tekst"));
        },
        "expected: QMessageBox");
}

TEST(OknaModalne, OknoOtwartePoCzasieToBladIZostajeZamkniete)
{
    QDialog dialog;
    dialog.setWindowTitle(QStringLiteral("Zapomniany"));
    EXPECT_NONFATAL_FAILURE(
        {
            TOknaModalne okna({Okno<QDialog>([](QDialog*) {})}, TOknaModalne::Blad, 200);
            EXPECT_EQ(dialog.exec(), QDialog::Rejected);
        },
        "window still open after 200 ms: Zapomniany");
}

TEST(OknaModalne, OczekiwaneOknoKtoreNiePrzyszloToBlad)
{
    EXPECT_NONFATAL_FAILURE(
        { TOknaModalne okna({Przycisk(QMessageBox::Ok)}); }, "expected windows that did not show: QMessageBox");
}

TEST(OknaModalne, ResztaKomunikatowDomyslnymPrzyciskiem)
{
    TOknaModalne okna({Przycisk(QStringLiteral("No"))}, TOknaModalne::Domyslnie);
    EXPECT_EQ(QMessageBox::question(nullptr, QStringLiteral("A"), QStringLiteral("1")), QMessageBox::No);
    QMessageBox pytanie(
        QMessageBox::Question, QStringLiteral("B"), QStringLiteral("2"), QMessageBox::Yes | QMessageBox::No);
    pytanie.setDefaultButton(QMessageBox::Yes);
    EXPECT_EQ(pytanie.exec(), QMessageBox::Yes);
    EXPECT_EQ(okna.Tytuly, (QStringList {QStringLiteral("A"), QStringLiteral("B")}));
}

TEST(OknaModalne, NowszyOdpowiada)
{
    TOknaModalne starszy({Przycisk(QMessageBox::Ok)});
    {
        TOknaModalne nowszy({Przycisk(QMessageBox::Yes)});
        EXPECT_EQ(QMessageBox::question(nullptr, QStringLiteral("A"), QStringLiteral("1")), QMessageBox::Yes);
    }
    QMessageBox::information(nullptr, QStringLiteral("B"), QStringLiteral("2"));
    EXPECT_EQ(starszy.Tytuly, QStringList {QStringLiteral("B")});
}

} // namespace
