// The HTML tree page: its text, its colours, and the page opened in a real
// browser, where the collapse script folds the branches.
#include "outputs/KroHtmlExport.h"

#include "app/KroNapisy.h"
#include "tests/Przegladarka.h"
#include "tests/outputs/RodzinaDrzewa.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Adds to the family fixture a temporary directory and the path of the last page written. The
// tests write the page with Zapisz and then check either its bytes or the result of a script run
// on it in the browser.
class TDrzewoHtml : public TRodzinaDrzewa {
protected:
    // Captions are state shared by the whole program. One test replaces a caption, and restoring
    // it here works even when an ASSERT leaves that test early.
    void TearDown() override { PrzywrocDomyslneNapisy(); }

    // Sets plik_ as a side effect, and the browser tests open that path afterwards. Each call
    // overwrites the same file, so the returned bytes are the only copy of an earlier page.
    QByteArray Zapisz(TKroHtmlExport& e, qint64 osoba, bool przodkowie)
    {
        plik_ = tmp_.filePath(QStringLiteral("drzewo.html"));
        e.ZapiszDrzewoHtml(osoba, przodkowie, plik_);
        QFile f(plik_);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return f.readAll();
    }

    // Opens the page in the browser, or skips when there is none (outside CI).
    bool Przegladarka()
    {
        // The skip itself is left to the caller, since GTEST_SKIP returns only from the function
        // it stands in. In CI a missing browser is first recorded as a failure, which outweighs
        // the later skip, so the browser tests cannot drop out of a CI run unnoticed.
        if (!ProgramPrzegladarki().isEmpty())
            return true;
        if (WCi())
            ADD_FAILURE() << "chromium is not installed";
        return false;
    }

    QTemporaryDir tmp_;
    QString plik_;
};

TEST_F(TDrzewoHtml, StronaPotomkowTekst)
{
    TKroHtmlExport e(db_);
    const QByteArray b = Zapisz(e, jan, false);
    // These three bytes are the UTF-8 byte order mark, which the page must not begin with.
    EXPECT_FALSE(b.startsWith("\xEF\xBB\xBF"));
    EXPECT_TRUE(b.startsWith("<!DOCTYPE html>\r\n<html lang=\"pl\">\r\n<head>\r\n"));
    EXPECT_TRUE(b.endsWith("</body>\r\n</html>\r\n"));
    // Equal counts mean that no line feed stands without its carriage return, wherever in the page
    // it was written.
    EXPECT_EQ(b.count("\n"), b.count("\r\n"));
    const QString s = QString::fromUtf8(b);
    EXPECT_TRUE(s.contains(QStringLiteral("<title>Pietras</title>")));
    EXPECT_TRUE(s.contains(QStringLiteral("<div class=\"podtytul\">Jan Pietras - potomkowie</div>")));
    // Spouses are left out of the count: Jan, Anna and Ola are the three persons, on levels 0 to
    // 2, which makes three generations.
    EXPECT_TRUE(s.contains(QStringLiteral("<li>Drzewo potomków: 3 osoby, 3 pokolenia.</li>")));
    EXPECT_FALSE(s.contains(QStringLiteral("Dane osób żyjących")));
    EXPECT_TRUE(s.contains(QStringLiteral("<li><hr /></li>")));
    EXPECT_TRUE(s.contains(QStringLiteral("body { background: #eff2d9; margin: 0;")));
    EXPECT_TRUE(s.contains(QStringLiteral("<style>\r\nbody {")));
    EXPECT_TRUE(s.contains(QStringLiteral("margin: 0.5em 0; }</style>")));
}

TEST_F(TDrzewoHtml, JednaOsobaIUtajnieni)
{
    TKroHtmlExport e(db_);
    // Feliks has no recorded parents, so his tree holds only himself and the summary needs the
    // singular forms "osoba" and "pokolenie".
    QString s = QString::fromUtf8(Zapisz(e, feliks, true));
    EXPECT_TRUE(s.contains(QStringLiteral("<li>Drzewo przodków: 1 osoba, 1 pokolenie.</li>")));
    // The option is changed on the same exporter and takes effect with the next write, which
    // builds the tree again.
    e.Opcje.Utajnij = true;
    s = QString::fromUtf8(Zapisz(e, jan, false));
    EXPECT_TRUE(s.contains(QStringLiteral("<li>Dane osób żyjących zostały utajnione.</li>")));
}

TEST_F(TDrzewoHtml, BarwyTylkoSzesnastkowe)
{
    TKroHtmlExport e(db_);
    e.Opcje.Kolory = WbudowanaPaletaDrzewa(4);
    QString s = QString::fromUtf8(Zapisz(e, jan, false));
    EXPECT_TRUE(s.contains(QStringLiteral("body { background: #22262c;")));
    EXPECT_TRUE(s.contains(QStringLiteral("border-top: 1px solid #565d67; }")));
    EXPECT_TRUE(s.contains(QStringLiteral(".collapse-toggle:hover { background: #454c56; color: #2f353d; }")));
    // A colour text that is not "#rrggbb" never reaches the style sheet.
    e.Opcje.Kolory.Tlo = QStringLiteral("red; } </style><script>alert(1)</script>");
    e.Opcje.Kolory.Linie = QStringLiteral(" #ABCDEF ");
    s = QString::fromUtf8(Zapisz(e, jan, false));
    EXPECT_FALSE(s.contains(QStringLiteral("alert(1)")));
    // The unreadable background falls back to "#eff2d9", the default page's colour seen in the
    // first test, and not to the "#22262c" of set 4 that was chosen before.
    EXPECT_TRUE(s.contains(QStringLiteral("body { background: #eff2d9;")));
    EXPECT_TRUE(s.contains(QStringLiteral("border-top: 1px solid #abcdef; }")));
}

TEST_F(TDrzewoHtml, TytulEscapowany)
{
    TKroHtmlExport e(db_);
    // The title is trimmed and escaped once, then used both in the title element and in the
    // heading. A second escape would show up as "&amp;lt;".
    e.Opcje.Tytul = QStringLiteral(" Ród <Kowali> & spółka ");
    const QString s = QString::fromUtf8(Zapisz(e, jan, false));
    EXPECT_TRUE(s.contains(QStringLiteral("<title>Ród &lt;Kowali&gt; &amp; spółka</title>")));
    EXPECT_TRUE(s.contains(QStringLiteral("<div class=\"nazwisko\">Ród &lt;Kowali&gt; &amp; spółka</div>")));
}

TEST_F(TDrzewoHtml, ZapisTworzyKatalogiINiePsujeStaregoPliku)
{
    TKroHtmlExport e(db_);
    // None of the folders a, b and c exists yet; the export has to create the whole path.
    const QString gleboko = tmp_.filePath(QStringLiteral("a/b/c/drzewo.html"));
    e.ZapiszDrzewoHtml(jan, false, gleboko);
    EXPECT_TRUE(QFile::exists(gleboko));
    // A folder in place of the file: the write fails with the program's
    // words, and nothing else is touched.
    const QString folder = tmp_.filePath(QStringLiteral("folder.html"));
    ASSERT_TRUE(QDir().mkpath(folder));
    EXPECT_THROW(e.ZapiszDrzewoHtml(jan, false, folder), EKroHtmlExport);
    // A file in place of a folder of the path.
    QFile zwykly(tmp_.filePath(QStringLiteral("plik")));
    ASSERT_TRUE(zwykly.open(QIODevice::WriteOnly));
    zwykly.close();
    // The type alone would not tell the two failures apart, so the exception is caught and its
    // text read: here the folder cannot be created, because "plik" is an ordinary file.
    try {
        e.ZapiszDrzewoHtml(jan, false, tmp_.filePath(QStringLiteral("plik/drzewo.html")));
        FAIL() << "no exception";
    } catch (const EKroHtmlExport& b) {
        EXPECT_TRUE(b.Komunikat().startsWith(QStringLiteral("Nie można utworzyć katalogu"))) << b.what();
    }
}

TEST_F(TDrzewoHtml, PrzegladarkaPotomkowie)
{
    if (!Przegladarka())
        GTEST_SKIP() << "chromium is not installed";
    TKroHtmlExport e(db_);
    Zapisz(e, jan, false);
    // The script runs inside the loaded page and puts its findings in w, which comes back as the
    // JSON object Wynik. It reads the computed style rather than the class names, so it tests what
    // is really shown.
    const TStronaWPrzegladarce w = OtworzWPrzegladarce(plik_, QStringLiteral(R"(
        var d = document.querySelector('.drzewo');
        w.osoby = d.querySelectorAll('li').length;
        w.przyciski = d.querySelectorAll('button.collapse-toggle').length;
        w.malzenskie = Array.prototype.map.call(d.querySelectorAll('li.malzenstwo'),
            function (li) { return !!li.querySelector(':scope > button'); });
        var b = d.querySelector('li.malzenstwo > button');
        var ul = b.parentNode.querySelector(':scope > ul.potomkowie');
        w.tytul = b.title;
        w.znak = b.textContent;
        w.anna = ul.textContent.indexOf('Anna Pietras') >= 0;
        b.click();
        w.poKliknieciu = [getComputedStyle(ul).display, b.textContent];
        b.click();
        w.poDrugim = [getComputedStyle(ul).display, b.textContent];
        w.tekst = d.textContent;
    )"));
    ASSERT_TRUE(w.Blad.isEmpty()) << w.Blad.toStdString();
    EXPECT_TRUE(w.Wynik.value("bledy").toArray().isEmpty()) << QJsonDocument(w.Wynik).toJson().toStdString();
    EXPECT_FALSE(w.Wynik.contains("wyjatek")) << w.Wynik.value("wyjatek").toString().toStdString();
    // The count covers list items, not only descendants: Jan, Anna and Ola, and the spouses
    // Zuzanna, Piotr and Tomek. The summary list lies outside .drzewo and is not counted.
    EXPECT_EQ(w.Wynik.value("osoby").toInt(), 6);
    // Two unions with children get a button; the childless one and the
    // persons themselves get none.
    EXPECT_EQ(w.Wynik.value("przyciski").toInt(), 2);
    // The unions come in document order: Zuzanna's and Piotr's have children, Tomek's has none.
    // The ":scope >" in the script limits the search to a direct child, otherwise a button deeper
    // in the branch could be counted for an outer union.
    EXPECT_EQ(w.Wynik.value("malzenskie").toArray(), QJsonArray({true, true, false}));
    EXPECT_EQ(w.Wynik.value("tytul").toString(), QStringLiteral("zwiń lub rozwiń gałąź"));
    EXPECT_EQ(w.Wynik.value("znak").toString(), QString(QChar(0x2212)));
    EXPECT_TRUE(w.Wynik.value("anna").toBool());
    // The sign shows what the next click will do: "+" while the branch is folded and the minus
    // sign U+2212, not a hyphen, while it is open.
    EXPECT_EQ(w.Wynik.value("poKliknieciu").toArray(), QJsonArray({"none", "+"}));
    EXPECT_EQ(w.Wynik.value("poDrugim").toArray(), QJsonArray({"block", QString(QChar(0x2212))}));
    const QString tekst = w.Wynik.value("tekst").toString();
    EXPECT_TRUE(tekst.contains(QStringLiteral("Zuzanna Pietras z d. Wrona, 1v. Sobczak"))) << tekst.toStdString();
    EXPECT_TRUE(tekst.contains(QStringLiteral("c. Feliksa i Leokadii z d. Bąk")));
}

TEST_F(TDrzewoHtml, PrzegladarkaPrzodkowieIZlaPodpowiedz)
{
    if (!Przegladarka())
        GTEST_SKIP() << "chromium is not installed";
    // A translated hint that holds what would end a script string or the
    // script element.
    const QString podpowiedz
        = QStringLiteral("a\"b\\c</script><b>x\ny<!--<script>") + QChar(0x2028) + QStringLiteral("z");
    // The caption has to be set before the page is written, as its text goes into the file. U+2028
    // is in it because older JavaScript treated that character as a line end inside a string
    // literal.
    UstawNapis(QStringLiteral("krohtmlexport.rszwinrozwin"), podpowiedz);
    TKroHtmlExport e(db_);
    Zapisz(e, ola, true);
    // The first button in document order belongs to the root, Ola, so one click folds the whole
    // tree. The script uses innerText because it leaves out hidden text; textContent would still
    // contain Piotr.
    const TStronaWPrzegladarce w = OtworzWPrzegladarce(plik_, QStringLiteral(R"(
        var d = document.querySelector('.drzewo');
        var b = d.querySelectorAll('button.collapse-toggle');
        w.przyciski = b.length;
        w.tytul = b[0].title;
        w.skrypty = document.querySelectorAll('script').length;
        var korzen = d.querySelector('li');
        b[0].click();
        w.ukryte = Array.prototype.map.call(korzen.querySelectorAll(':scope > ul'),
            function (u) { return getComputedStyle(u).display; });
        w.widoczne = korzen.innerText.indexOf('Piotr') >= 0;
    )"));
    ASSERT_TRUE(w.Blad.isEmpty()) << w.Blad.toStdString();
    EXPECT_TRUE(w.Wynik.value("bledy").toArray().isEmpty()) << QJsonDocument(w.Wynik).toJson().toStdString();
    EXPECT_FALSE(w.Wynik.contains("wyjatek")) << w.Wynik.value("wyjatek").toString().toStdString();
    // Ola, Piotr, Anna and Zuzanna have recorded parents.
    EXPECT_EQ(w.Wynik.value("przyciski").toInt(), 4);
    // The hint must arrive character for character, so escaping that altered or dropped a part of
    // it would fail here as well as an error in the script.
    EXPECT_EQ(w.Wynik.value("tytul").toString(), podpowiedz);
    // The root has exactly one list directly under it, and the click hides it.
    EXPECT_EQ(w.Wynik.value("ukryte").toArray(), QJsonArray({"none"}));
    EXPECT_FALSE(w.Wynik.value("widoczne").toBool());
}

} // namespace
