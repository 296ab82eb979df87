// The tree and fan commands of the Persons menu on a real family: each
// output made through the menu and its dialogs, the written page read in
// headless Chromium and the PDF with poppler, the message that ends the
// command and the file opened on request.
#include "app/KroPoleceniaWykresow.h"

#include "app/KroHelpForm.h"
#include "app/KroJezyk.h"
#include "app/KroMainForm.h"
#include "app/KroNapisy.h"
#include "app/KroUstawienia.h"
#include "outputs/KroFanOptForm.h"
#include "outputs/KroPdfOptForm.h"
#include "outputs/KroTreeOptForm.h"
#include "persons/KroFormyOsoby.h"
#include "tests/OknaModalne.h"
#include "tests/Przegladarka.h"
#include "tests/outputs/RodzinaDrzewa.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Looks for pdfinfo on the PATH to decide whether a PDF test can read its output. Where WCi() is
// true a missing tool is also recorded as a failure; ADD_FAILURE does not return, so false still
// reaches the caller, which then skips.
bool JestPoppler()
{
    if (!QStandardPaths::findExecutable(QStringLiteral("pdfinfo")).isEmpty())
        return true;
    if (WCi())
        ADD_FAILURE() << "poppler-utils is not installed";
    return false;
}

// Works as JestPoppler does, for the browser. Callers ask late, once the messages and the file are
// checked, so those checks run without a browser too.
bool JestPrzegladarka()
{
    if (!ProgramPrzegladarki().isEmpty())
        return true;
    if (WCi())
        ADD_FAILURE() << "chromium is not installed";
    return false;
}

// Presses a button of an options window.
template <class T> TOknaModalne::TOkno Nacisnij(QPushButton* T::*przycisk, std::function<void(T*)> przed = {})
{
    // Captures by value, because the step runs when its window appears, after Nacisnij has
    // returned; references to the parameters would dangle by then.
    return Okno<T>([=](T* o) {
        // The default argument is an empty std::function, and calling one throws, hence the test.
        // The preparation comes before the click so that the options are set when the button's
        // handler reads them.
        if (przed)
            przed(o);
        QTest::mouseClick(o->*przycisk, Qt::LeftButton);
    });
}

// Each test picks a person in a real main window and passes Polecenie a menu action with the steps
// that answer its windows, in the order they appear. Addresses the program wants to open are
// collected rather than opened.
class KroPoleceniaWykresowTest : public TRodzinaDrzewa {
protected:
    void SetUp() override
    {
        // A skip here returns before the window exists, yet TearDown still runs, so TearDown has
        // to cope with an empty okno_.
        if (!QFileInfo::exists(QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf")))
            GTEST_SKIP() << "fonts-dejavu-core is not installed";
        TRodzinaDrzewa::SetUp();
        ZapiszUstawienie(QString::fromLatin1(UstPominPowitanie), QStringLiteral("1"));
        // Returning true tells the program that the address was opened. The function holds this,
        // so it must not outlive the fixture.
        UstawOtwarcieAdresu([this](const QUrl& u) {
            otwarte_ << u;
            return true;
        });
        // The fixture's own connection is closed before the window opens the same family file.
        db_.Zamknij();
        okno_ = std::make_unique<TFormGlowne>();
        okno_->OtworzRodzine(Plik());
    }
    void TearDown() override
    {
        // The window goes first, while the opener it may call is still in place; then the opener
        // that points at this fixture is removed.
        okno_.reset();
        UstawOtwarcieAdresu({});
        PrzywrocDomyslneNapisy();
    }
    // An empty name gives the export folder itself with a trailing slash, which is why the folder
    // comparison below passes both sides through cleanPath.
    QString Eksport(const QString& nazwa) const { return katalog_.Sciezka(QStringLiteral("export/") + nazwa); }

    std::unique_ptr<TFormGlowne> okno_;
    // Addresses in the order they were requested; an empty list means that nothing was opened.
    QList<QUrl> otwarte_;
};

TEST_F(KroPoleceniaWykresowTest, DrzewoPotomkowHtmlOtwarte)
{
    okno_->PrzejdzDoOsoby(jan);
    QString folder, nazwa;
    QStringList teksty, tytuly;
    const QString plik = Eksport(QStringLiteral("potomkowie_jana"));
    // The file step answers with plik, while folder and nazwa receive what the dialog itself
    // proposed, so the default name can be checked apart from the chosen one.
    Polecenie(*okno_, "MnuDrzewoPotomkow",
        {Nacisnij<TFormOpcjeDrzewa>(&TFormOpcjeDrzewa::BtnZapisz), WybierzPlik(plik, &folder, &nazwa),
            Przycisk(QMessageBox::Yes, &teksty)},
        &tytuly);
    EXPECT_EQ(tytuly,
        QStringList({QStringLiteral("Drzewo - opcje"), QStringLiteral("Zapis drzewa potomków"),
            QStringLiteral("Drzewo zapisane")}));
    EXPECT_EQ(QDir::cleanPath(folder), QDir::cleanPath(Eksport(QString())));
    EXPECT_EQ(QFileInfo(nazwa).fileName(), QStringLiteral("pietras_jan_potomkowie.html"));
    const QString zapisany = plik + QStringLiteral(".html");
    ASSERT_TRUE(QFileInfo::exists(zapisany)) << "a name without an extension gets .html";
    // Asserted rather than expected, because at(0) below needs an element.
    ASSERT_EQ(teksty.size(), 1);
    // Jan, Anna and her husband Piotr; Ola and Tomek are living and hidden.
    EXPECT_EQ(teksty.at(0),
        QDir::toNativeSeparators(zapisany)
            + QStringLiteral("\n\nOsób: 3, pokoleń: 3.\nUtajniono dane 2 osób żyjących.\n\nOtworzyć?"));
    EXPECT_EQ(otwarte_, QList<QUrl> {QUrl::fromLocalFile(zapisany)});

    if (!JestPrzegladarka())
        GTEST_SKIP() << "chromium is not installed";
    // The script leaves its findings in w, which come back as Wynik. The :scope selector takes the
    // list directly under the button's own node, not a deeper one, so a display of none after the
    // click shows that this branch was folded.
    const TStronaWPrzegladarce w = OtworzWPrzegladarce(zapisany, QStringLiteral(R"(
        var d = document.querySelector('.drzewo');
        w.tekst = d.textContent;
        w.jezyk = document.documentElement.lang;
        var b = d.querySelector('button');
        var ul = b.parentNode.querySelector(':scope > ul');
        b.click();
        w.zwiniete = getComputedStyle(ul).display;
    )"));
    ASSERT_TRUE(w.Blad.isEmpty()) << w.Blad.toStdString();
    EXPECT_TRUE(w.Wynik.value("bledy").toArray().isEmpty()) << QJsonDocument(w.Wynik).toJson().toStdString();
    const QString tekst = w.Wynik.value("tekst").toString();
    EXPECT_TRUE(tekst.contains(QStringLiteral("Jan Pietras"))) << tekst.toStdString();
    EXPECT_TRUE(tekst.contains(QStringLiteral("Anna Pietras")));
    // textContent ignores styling, so a name merely made invisible by CSS would still be found
    // here; the names must be absent from the page.
    EXPECT_FALSE(tekst.contains(QStringLiteral("Ola"))) << "living persons are hidden";
    EXPECT_FALSE(tekst.contains(QStringLiteral("Tomek")));
    EXPECT_EQ(w.Wynik.value("jezyk").toString(), QStringLiteral("pl"));
    EXPECT_EQ(w.Wynik.value("zwiniete").toString(), QStringLiteral("none"));
}

// The root hidden and the header cleared: neither the file name nor the
// document names the living person the tree starts from. Made in English:
// the default subtitle is English, the messages after it Polish.
TEST_F(KroPoleceniaWykresowTest, DrzewoPrzodkowPdfUtajnionejOsoby)
{
    if (!JestPoppler())
        GTEST_SKIP() << "poppler-utils is not installed";
    ASSERT_TRUE(KopiujKatalog(SciezkaZrodel(QStringLiteral("data/jezyki")), katalog_.Sciezka("jezyki")));
    // The position in the language list doubles as the row chosen in CbJezyk. A missing language
    // would give -1, which the assertion below stops before it reaches the combo box.
    const int en = int(JezykiNapisow().indexOf(QStringLiteral("en")));
    ASSERT_GT(en, 0);
    okno_->PrzejdzDoOsoby(ola);
    QString nazwa;
    QStringList teksty, stron, tytuly;
    const QString plik = Eksport(QStringLiteral("przodkowie.pdf"));
    Polecenie(*okno_, "MnuDrzewoPrzodkow",
        {Okno<TFormOpcjeDrzewa>([en](TFormOpcjeDrzewa* o) {
             o->CbJezyk->setCurrentIndex(en);
             o->ChkUtajnijGlowna->setChecked(true);
             QTest::mouseClick(o->BtnPdf, Qt::LeftButton);
             QTest::mouseClick(o->BtnPdf, Qt::LeftButton);
         }),
            Przycisk(QMessageBox::Yes), Okno<TFormOpcjePdf>([&](TFormOpcjePdf* o) {
                // The page count is read before the click, while the window is still open.
                stron << o->LblStron->text();
                QTest::mouseClick(o->BtnZapisz, Qt::LeftButton);
            }),
            WybierzPlik(plik, nullptr, &nazwa), Przycisk(QMessageBox::No, &teksty)},
        &tytuly);
    // Fifth title: options, question, page layout, file dialog, then this message. value() gives
    // an empty string if fewer windows appeared, so the test fails instead of stopping on a bad
    // index.
    EXPECT_EQ(tytuly.value(4), QStringLiteral("Drzewo zapisane"));
    // The general word stands where the first test has pietras_jan, the person's name.
    EXPECT_EQ(QFileInfo(nazwa).fileName(), QStringLiteral("drzewo_przodkowie.pdf"));
    EXPECT_EQ(stron, QStringList {QStringLiteral("Stron: 1")});
    ASSERT_EQ(teksty.size(), 1);
    EXPECT_TRUE(teksty.at(0).contains(QStringLiteral("Stron w dokumencie: 1.")));
    // Ola and her living grandfather Adam.
    EXPECT_TRUE(teksty.at(0).contains(QStringLiteral("Utajniono dane 2 osób żyjących."))) << teksty.at(0).toStdString();
    EXPECT_TRUE(otwarte_.isEmpty()) << "No opens nothing";

    const QString info = Poppler(QStringLiteral("pdfinfo"), {plik});
    // The dot stops at the end of the line, so only the title is captured. Without a match the
    // result is empty and the comparison fails.
    const QString tytul = QRegularExpression(QStringLiteral(R"(Title:\s+(.*))")).match(info).captured(1).trimmed();
    EXPECT_EQ(tytul, QStringLiteral("Drzewo")) << info.toStdString();
    // The dash makes pdftotext write to standard output instead of a file.
    const QString tekst = Poppler(QStringLiteral("pdftotext"), {plik, QStringLiteral("-")});
    EXPECT_FALSE(tekst.contains(QStringLiteral("Ola"))) << tekst.toStdString();
    EXPECT_FALSE(tekst.contains(QStringLiteral("Adam")));
    // Persons who are not hidden must still be readable; this also proves that the missing names
    // above are not due to an empty text extraction.
    EXPECT_TRUE(tekst.contains(QStringLiteral("Piotr Kowal")));
    EXPECT_TRUE(tekst.contains(QStringLiteral("Anna Pietras")));
    EXPECT_TRUE(tekst.contains(QStringLiteral("Jan Pietras")));
    EXPECT_TRUE(tekst.contains(QStringLiteral("ancestors"))) << "the default subtitle in the output language";
    EXPECT_FALSE(tekst.contains(QStringLiteral("przodkowie")));
}

// Cancelling the page layout must end the command: exactly two titles means that neither a file
// dialog nor a closing message followed.
TEST_F(KroPoleceniaWykresowTest, UkladPdfAnulowanyNicNieZapisuje)
{
    okno_->PrzejdzDoOsoby(jan);
    QStringList tytuly;
    Polecenie(*okno_, "MnuDrzewoPotomkow", {Nacisnij<TFormOpcjeDrzewa>(&TFormOpcjeDrzewa::BtnPdf), Anuluj()}, &tytuly);
    EXPECT_EQ(
        tytuly, QStringList({QStringLiteral("Drzewo - opcje"), QStringLiteral("Drzewo w PDF - strona i podział")}));
    // A folder that was never created also lists as empty, so this holds whether or not the
    // command made it.
    EXPECT_TRUE(QDir(Eksport(QString())).entryList(QDir::Files).isEmpty());
}

TEST_F(KroPoleceniaWykresowTest, BezPotomkowInformacja)
{
    // Tomek is living, so the step below switches hiding off; having no descendants, he leads to a
    // different closing message.
    okno_->PrzejdzDoOsoby(tomek);
    QStringList teksty;
    const QString plik = Eksport(QStringLiteral("tomek.html"));
    Polecenie(*okno_, "MnuDrzewoPotomkow",
        {Nacisnij<TFormOpcjeDrzewa>(
             &TFormOpcjeDrzewa::BtnZapisz, [](TFormOpcjeDrzewa* o) { o->ChkUtajnij->setChecked(false); }),
            WybierzPlik(plik), Przycisk(QMessageBox::Ok, &teksty)});
    // The whole text is compared, so a count of persons or a question about opening would fail
    // here. The file is written all the same.
    EXPECT_EQ(teksty,
        QStringList {QStringLiteral("Zapisano drzewo, ale ta osoba nie ma zapisanych potomków.\n\n")
            + QDir::toNativeSeparators(plik)});
    EXPECT_TRUE(QFileInfo::exists(plik));
    EXPECT_TRUE(otwarte_.isEmpty());
}

// No person is chosen after the family is opened, so the only window expected is the refusal, not
// the fan options.
TEST_F(KroPoleceniaWykresowTest, BezOsobyNaKarcie)
{
    QStringList teksty;
    Polecenie(*okno_, "MnuWachlarz", {Przycisk(QMessageBox::Ok, &teksty)});
    EXPECT_EQ(teksty, QStringList {QStringLiteral("Zaznacz osobę na liście.")});
}

// Made in English: the page speaks English, the messages after it Polish.
TEST_F(KroPoleceniaWykresowTest, WachlarzHtmlPoAngielsku)
{
    ASSERT_TRUE(KopiujKatalog(SciezkaZrodel(QStringLiteral("data/jezyki")), katalog_.Sciezka("jezyki")));
    const int en = int(JezykiNapisow().indexOf(QStringLiteral("en")));
    ASSERT_GT(en, 0);
    okno_->PrzejdzDoOsoby(ola);
    QString nazwa;
    QStringList teksty, tytuly;
    const QString plik = Eksport(QStringLiteral("wachlarz.html"));
    Polecenie(*okno_, "MnuWachlarz",
        {Nacisnij<TFormOpcjeWachlarza>(&TFormOpcjeWachlarza::BtnZapisz,
             [en](TFormOpcjeWachlarza* o) {
                 o->CbJezyk->setCurrentIndex(en);
                 o->SePokolen->setValue(5);
             }),
            WybierzPlik(plik, nullptr, &nazwa), Przycisk(QMessageBox::Yes, &teksty)},
        &tytuly);
    // Index 0 is the options window, whose title is not checked here.
    EXPECT_EQ(tytuly.value(1), QStringLiteral("Zapis wachlarza przodków"));
    EXPECT_EQ(tytuly.value(2), QStringLiteral("Wachlarz zapisany"));
    EXPECT_EQ(QFileInfo(nazwa).fileName(), QStringLiteral("ola_kowal_wachlarz_przodkow.html"));
    ASSERT_EQ(teksty.size(), 1);
    // Ola, her parents, their parents and Zuzanna's parents: the family shows
    // 4 generations, so 5 asked for is held to 4.
    EXPECT_EQ(teksty.at(0), QDir::toNativeSeparators(plik) + QStringLiteral("\n\nOsób: 9, pokoleń: 4.\n\nOtworzyć?"));
    EXPECT_EQ(otwarte_, QList<QUrl> {QUrl::fromLocalFile(plik)});

    if (!JestPrzegladarka())
        GTEST_SKIP() << "chromium is not installed";
    const TStronaWPrzegladarce w = OtworzWPrzegladarce(plik, QStringLiteral(R"(
        w.jezyk = document.documentElement.lang;
        w.sektory = document.querySelectorAll('svg path').length;
        w.tekst = document.body.textContent;
    )"));
    ASSERT_TRUE(w.Blad.isEmpty()) << w.Blad.toStdString();
    EXPECT_TRUE(w.Wynik.value("bledy").toArray().isEmpty()) << QJsonDocument(w.Wynik).toJson().toStdString();
    EXPECT_EQ(w.Wynik.value("jezyk").toString(), QStringLiteral("en"));
    // Four generations have 1 + 2 + 4 + 8 = 15 slots, 14 without the root. Only 9 persons are
    // known, so empty slots must be drawn as well; the comparison is a minimum because the page
    // may hold other paths.
    EXPECT_GE(w.Wynik.value("sektory").toInt(), 14) << "a sector for every slot but the root";
    const QString tekst = w.Wynik.value("tekst").toString();
    EXPECT_TRUE(tekst.contains(QStringLiteral("Pietras"))) << tekst.toStdString();
    EXPECT_TRUE(tekst.contains(QStringLiteral("Kowal")));
}

TEST_F(KroPoleceniaWykresowTest, WachlarzPdf)
{
    if (!JestPoppler())
        GTEST_SKIP() << "poppler-utils is not installed";
    okno_->PrzejdzDoOsoby(anna);
    QStringList teksty;
    const QString plik = Eksport(QStringLiteral("wachlarz_anny"));
    // Unlike the tree, the fan goes from its options straight to the file dialog, with no page
    // layout window between them.
    Polecenie(*okno_, "MnuWachlarz",
        {Nacisnij<TFormOpcjeWachlarza>(&TFormOpcjeWachlarza::BtnPdf), WybierzPlik(plik),
            Przycisk(QMessageBox::No, &teksty)});
    // The chosen name had no extension, so the command has to add it.
    const QString zapisany = plik + QStringLiteral(".pdf");
    ASSERT_TRUE(QFileInfo::exists(zapisany));
    ASSERT_EQ(teksty.size(), 1);
    // Anna, Jan and Zuzanna, Zuzanna's parents; the family shows 3 generations.
    EXPECT_TRUE(teksty.at(0).contains(QStringLiteral("Osób: 5, pokoleń: 3."))) << teksty.at(0).toStdString();
    const QString info = Poppler(QStringLiteral("pdfinfo"), {zapisany});
    // The long side of A4 is 297 mm, or 841.89 points, so both 841 and 842 are accepted with any
    // decimals. pdfinfo prints the width first, which makes this a landscape page.
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral(R"(Page size:\s+84[12](\.\d+)? x )"))))
        << info.toStdString();
    const QString tekst = Poppler(QStringLiteral("pdftotext"), {zapisany, QStringLiteral("-")});
    EXPECT_TRUE(tekst.contains(QStringLiteral("Anna Pietras - wachlarz przodków"))) << tekst.toStdString();
}

} // namespace
