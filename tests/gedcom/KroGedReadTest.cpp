/*
 * Checks TGedFile from bytes to tree: how the character set is chosen and decoded, how lines
 * become nodes, and which warnings and errors come out with their exact Polish wording. Most tests
 * build a small file in memory with Linie and ZNaglowkiem, read it through Czytaj, which keeps the
 * error text beside the file, and look up values with Wartosc. Line numbers in the expected
 * warnings depend on the header that ZNaglowkiem puts in front. Later tests feed damaged, huge and
 * random input, then fixture files from the source tree, and last the shared sample files, which
 * are skipped when absent.
 */
#include "gedcom/KroGedRead.h"

#include "tests/TestUtil.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QStringEncoder>
#include <QTemporaryDir>

#include <functional>
#include <map>

namespace {

// The literals in this file hold UTF-8, and the conversion makes that explicit.
QString U(const char* s)
{
    return QString::fromUtf8(s);
}

// GEDCOM lines joined by LF.
QByteArray Linie(std::initializer_list<const char*> linie)
{
    QByteArray w;
    for (const char* l : linie) {
        w += l;
        w += '\n';
    }
    return w;
}

QByteArray ZNaglowkiem(const QByteArray& reszta, const char* deklaracja = "UTF-8")
{
    QByteArray w = "0 HEAD\n1 GEDC\n2 VERS 5.5.1\n";
    if (deklaracja)
        w += QByteArray("1 CHAR ") + deklaracja + "\n";
    return w + reszta + "0 TRLR\n";
}

// The reader is held by pointer, so the result can be moved out of Czytaj whatever TGedFile itself
// allows. After a refused file both parts are of use: the message in blad and the tree as far as
// it was built.
struct TWynik {
    std::unique_ptr<TGedFile> plik = std::make_unique<TGedFile>();
    QString blad;
};

// Only EKroGedRead is caught; any other exception leaves the function and fails the test. The name
// "test.ged" is no file on disk and shows up only in messages.
TWynik Czytaj(const QByteArray& bajty)
{
    TWynik w;
    try {
        w.plik->WczytajBajty(bajty, QStringLiteral("test.ged"));
    } catch (const EKroGedRead& e) {
        w.blad = e.Komunikat();
    }
    return w;
}

// The value of the first record with that tag, or of its first sub-line with a tag.
QString Wartosc(const TGedFile& f, const char* rekord, const char* pod = nullptr)
{
    // A record that is not there gives "<brak>", so it can't pass for a record with an empty
    // value. A sub-line that is not there does give an empty text.
    const TGedNode* r = f.Korzen()->ZnajdzPodwezel(QString::fromLatin1(rekord));
    if (!r)
        return QStringLiteral("<brak>");
    return pod ? r->WartoscPodwezla(QString::fromLatin1(pod)) : r->Wartosc();
}

// A small ANSEL encoder for tests: NFD, then each mark before its base.
QByteArray KodujAnsel(const QString& tekst)
{
    // Letters that have no decomposed form, such as Ł, and signs are one byte each. The marks in
    // the second table are joined with a base letter.
    static const std::map<char16_t, char> kZnaki = {
        {u'Ł', '\xA1'},
        {u'ł', '\xB1'},
        {u'Ø', '\xA2'},
        {u'ø', '\xB2'},
        {u'ß', '\xCF'},
        {u'©', '\xC3'},
        {u'°', '\xC0'},
        {u'£', '\xB9'},
        {u'Æ', '\xA5'},
        {u'æ', '\xB5'},
        {u'Œ', '\xA6'},
        {u'œ', '\xB6'},
    };
    static const std::map<char16_t, char> kLaczace = {
        {0x0300, '\xE1'},
        {0x0301, '\xE2'},
        {0x0302, '\xE3'},
        {0x0303, '\xE4'},
        {0x0307, '\xE7'},
        {0x0308, '\xE8'},
        {0x030C, '\xE9'},
        {0x030A, '\xEA'},
        {0x0327, '\xF0'},
        {0x0328, '\xF1'},
    };
    // After the decomposition "ó" is "o" followed by U+0301. The inner loop collects the marks
    // that follow a letter, and they are written before it, so "ó" becomes the bytes E2 6F. A
    // character or mark found in neither table becomes "?".
    const QString d = tekst.normalized(QString::NormalizationForm_D);
    QByteArray w;
    for (qsizetype i = 0; i < d.size();) {
        const QChar baza = d.at(i++);
        QByteArray znaki;
        while (i < d.size() && kLaczace.count(d.at(i).unicode()))
            znaki += kLaczace.at(d.at(i++).unicode());
        w += znaki;
        if (baza.unicode() < 0x80)
            w += char(baza.unicode());
        else
            w += kZnaki.count(baza.unicode()) ? kZnaki.at(baza.unicode()) : '?';
    }
    return w;
}

QByteArray Koduj(const char* kodek, const QString& tekst)
{
    // By default the encoder writes no byte order mark, so the tests add one themselves where they
    // want it. The code pages need a Qt built with ICU, and the check names the one that can't be
    // had.
    QStringEncoder e(kodek);
    EXPECT_TRUE(e.isValid()) << kodek;
    return e.encode(tekst);
}

// Holds all nine Polish letters with marks in lower case, and the capital Ł.
const QString kPolski = U("Zażółć gęślą jaźń, Łódź i Kraków");

} // namespace

// Each character set: the same note written with the encoder, read back.
TEST(KroGedRead, ZnakiWKazdymKodowaniu)
{
    struct TPrzypadek {
        const char* nazwa;
        const char* kodek; // nullptr: ANSEL
        // What the file says of itself; kodowanie below is what the reader must report. They
        // differ in several rows: a file that declares ANSEL but begins with the UTF-8 mark is
        // read as UTF-8, and ANSI is reported as CP1250.
        const char* deklaracja;
        QByteArray znacznik;
        const char* kodowanie;
        QString tekst;
    };
    // The western code pages have no place for most Polish letters, so their rows use a German
    // text.
    const QString niemiecki = U("Müller, Straße, Größe");
    const std::vector<TPrzypadek> przypadki = {
        {"utf-8 z BOM", "UTF-8", "ANSEL", "\xEF\xBB\xBF", "UTF-8 (BOM)", kPolski},
        {"utf-8", "UTF-8", "UTF-8", "", "UTF-8", kPolski},
        {"utf8 małymi", "UTF-8", "utf8", "", "UTF-8", kPolski},
        {"utf-16 le", "UTF-16LE", "UNICODE", "\xFF\xFE", "UTF-16 LE", kPolski},
        {"utf-16 be", "UTF-16BE", "UNICODE", "\xFE\xFF", "UTF-16 BE", kPolski},
        {"ansi", "windows-1250", "ANSI", "", "CP1250", kPolski},
        {"windows-1250", "windows-1250", "WINDOWS-1250", "", "CP1250", kPolski},
        {"cp1250", "windows-1250", "CP1250", "", "CP1250", kPolski},
        {"ibm windows", "windows-1250", "IBM WINDOWS", "", "CP1250", kPolski},
        {"iso-8859-2", "ISO-8859-2", "ISO-8859-2", "", "ISO-8859-2", kPolski},
        {"dos 852", "IBM852", "IBM852", "", "IBM852", kPolski},
        {"cp852", "IBM852", "CP852", "", "CP852", kPolski},
        {"windows-1252", "windows-1252", "WINDOWS-1252", "", "WINDOWS-1252", niemiecki},
        {"iso-8859-1", "ISO-8859-1", "ISO-8859-1", "", "ISO-8859-1", niemiecki},
        {"macintosh", "macintosh", "MACINTOSH", "", "MACINTOSH", niemiecki},
        {"dos 437", "IBM437", "IBM437", "", "IBM437", niemiecki},
        {"ansel", nullptr, "ANSEL", "", "ANSEL", kPolski},
        {"ansel niemiecki", nullptr, "ANSEL", "", "ANSEL", niemiecki},
    };
    for (const TPrzypadek& p : przypadki) {
        SCOPED_TRACE(p.nazwa);
        const QString tekst = QStringLiteral("0 HEAD\n1 GEDC\n2 VERS 5.5.1\n1 CHAR %1\n0 @N1@ NOTE %2\n0 TRLR\n")
                                  .arg(QString::fromLatin1(p.deklaracja), p.tekst);
        // The mark is added as raw bytes in front of the encoded text, so it does not pass through
        // the encoder.
        const QByteArray bajty = p.znacznik + (p.kodek ? Koduj(p.kodek, tekst) : KodujAnsel(tekst));
        TWynik w = Czytaj(bajty);
        ASSERT_TRUE(w.blad.isEmpty()) << w.blad.toStdString();
        EXPECT_EQ(w.plik->Kodowanie(), QString::fromLatin1(p.kodowanie));
        // ANSEL's letters with combining marks come out composed, as from every other set.
        EXPECT_EQ(Wartosc(*w.plik, "NOTE"), p.tekst.normalized(QString::NormalizationForm_C));
        EXPECT_TRUE(w.plik->Ostrzezenia().isEmpty()) << w.plik->Ostrzezenia().join('|').toStdString();
    }
}

// A GEDCOM 7 file has no CHAR line and maybe no mark: it is UTF-8.
TEST(KroGedRead, Gedcom7BezZnacznikaToUtf8)
{
    const QByteArray bajty = (U("0 HEAD\n1 GEDC\n2 VERS 7.0\n0 @I1@ INDI\n1 NAME Józef /Żuk/\n0 TRLR\n")).toUtf8();
    // Nothing in this file names UTF-8; the version 7.0 under GEDC decides, and no warning is due.
    TWynik w = Czytaj(bajty);
    ASSERT_TRUE(w.blad.isEmpty());
    EXPECT_EQ(w.plik->Kodowanie(), QStringLiteral("UTF-8"));
    EXPECT_EQ(w.plik->Wersja(), QStringLiteral("7.0"));
    EXPECT_EQ(Wartosc(*w.plik, "INDI", "NAME"), U("Józef /Żuk/"));
    EXPECT_TRUE(w.plik->Ostrzezenia().isEmpty());
}

// Without a declaration: valid UTF-8 with letters beyond ASCII is UTF-8 (with
// a warning); everything else is ANSEL with the warning of GEDCOM 5.5.1.
TEST(KroGedRead, BezDeklaracji)
{
    TWynik utf = Czytaj(ZNaglowkiem(U("0 @N1@ NOTE Łódź\n").toUtf8(), nullptr));
    EXPECT_EQ(utf.plik->Kodowanie(), QStringLiteral("UTF-8 (wykryte)"));
    EXPECT_EQ(Wartosc(*utf.plik, "NOTE"), U("Łódź"));
    EXPECT_EQ(utf.plik->Ostrzezenia(),
        QStringList {U("Plik nie deklaruje kodowania, ale jego bajty są poprawnym UTF-8 ze znakami spoza ASCII - "
                       "odczytano go jako UTF-8")});

    // The mark E2 stands before the "o", so the bytes give "Łódł". They begin with a lone
    // continuation byte, which can't be valid UTF-8, and the reader falls back to ANSEL.
    TWynik ansel = Czytaj(ZNaglowkiem("0 @N1@ NOTE \xA1\xE2od\xB1\n", nullptr));
    EXPECT_EQ(ansel.plik->Kodowanie(), U("ANSEL (domyślne)"));
    EXPECT_EQ(Wartosc(*ansel.plik, "NOTE"), U("Łódł"));
    EXPECT_EQ(ansel.plik->Ostrzezenia(),
        QStringList {U("Plik nie deklaruje kodowania - przyjęto ANSEL zgodnie z GEDCOM 5.5.1")});
}

// Declarations as the detection reads them.
TEST(KroGedRead, Deklaracje)
{
    const QString braKod = U("Plik nie deklaruje kodowania - przyjęto ANSEL zgodnie z GEDCOM 5.5.1");
    struct TPrzypadek {
        const char* nazwa;
        QByteArray bajty;
        const char* kodowanie;
        QStringList ostrzezenia;
    };
    // 2100 letters push the CHAR line beyond byte 2048 of the file.
    const QByteArray wypelnienie = "1 NOTE " + QByteArray(2100, 'x') + "\n";
    // A declaration counts only as an upper-case CHAR inside the HEAD record: a lower-case "char"
    // and a CHAR under the next record are both treated as none. For a name the program doesn't
    // know, Kodowanie still reports that name although the text is decoded as ANSEL, unless the
    // bytes turn out to be UTF-8 with letters beyond ASCII.
    const std::vector<TPrzypadek> przypadki = {
        {"char małymi", ZNaglowkiem("1 char UTF-8\n", nullptr), "ANSEL (domyślne)", {braKod}},
        // The whole header record is read, however long.
        {"za bajtem 2048", "0 HEAD\n" + wypelnienie + "1 CHAR UTF-8\n0 TRLR\n", "UTF-8", {}},
        {"w kolejnym rekordzie", "0 HEAD\n0 @N1@ NOTE x\n1 CHAR UTF-8\n0 TRLR\n", "ANSEL (domyślne)", {braKod}},
        {"unicode bez znacznika", ZNaglowkiem("", "UNICODE"), "UNICODE",
            {U("Plik deklaruje kodowanie UNICODE, którego program nie zna - przyjęto ANSEL")}},
        {"nieznana nazwa", ZNaglowkiem("", "KLINGON-8"), "KLINGON-8",
            {U("Plik deklaruje kodowanie KLINGON-8, którego program nie zna - przyjęto ANSEL")}},
        {"unicode, a bajty UTF-8", ZNaglowkiem(U("0 @N1@ NOTE ą\n").toUtf8(), "UNICODE"), "UTF-8 (wykryte)",
            {U("Plik deklaruje kodowanie UNICODE, którego program nie zna, ale jego bajty są poprawnym UTF-8 - "
               "odczytano go jako UTF-8")}},
        {"pusta deklaracja", ZNaglowkiem("", " "), "ANSEL (domyślne)", {braKod}},
        {"ansel", ZNaglowkiem("", "ANSEL"), "ANSEL", {}},
        {"ibmpc", ZNaglowkiem("", "IBMPC"), "IBMPC (IBM437)",
            {U("Plik deklaruje kodowanie IBMPC - odczytano je jako stronę kodową IBM437")}},
        // The program's own version 7 under SOUR is not the GEDCOM version.
        {"wersja programu 7",
            Linie({"0 HEAD", "1 SOUR X", "2 VERS 7.0", "1 GEDC", "2 VERS 5.5.1", "1 CHAR ANSEL", "0 TRLR"}), "ANSEL",
            {}},
        {"gedcom 7 mimo deklaracji", Linie({"0 HEAD", "1 GEDC", "2 VERS 7.0.14", "1 CHAR ANSEL", "0 TRLR"}), "UTF-8",
            {}},
    };
    for (const TPrzypadek& p : przypadki) {
        SCOPED_TRACE(p.nazwa);
        TWynik w = Czytaj(p.bajty);
        EXPECT_TRUE(w.blad.isEmpty()) << w.blad.toStdString();
        EXPECT_EQ(w.plik->Kodowanie(), U(p.kodowanie));
        EXPECT_EQ(w.plik->Ostrzezenia(), p.ostrzezenia);
    }
}

// Bytes that are not valid in the declared UTF-8 or ASCII become "?", with one count.
TEST(KroGedRead, NiepoprawneBajty)
{
    // Seven places are counted: FF, the C3 before "(", the cut pair E2 82 as one, each of the
    // three bytes of the surrogate ED A0 80, and the C3 in the CONC line.
    TWynik utf = Czytaj(ZNaglowkiem("0 @N1@ NOTE a\xFF"
                                    "b\xC3(\xE2\x82 \xED\xA0\x80z\n1 CONC \xC3\n"));
    EXPECT_EQ(Wartosc(*utf.plik, "NOTE"), QStringLiteral("a?b?(? ???z?"));
    EXPECT_EQ(utf.plik->Ostrzezenia(),
        QStringList {U("Bajty niepoprawne w kodowaniu UTF-8 zastąpiono znakiem \"?\" (miejsc: 7)")});

    TWynik bom = Czytaj("\xEF\xBB\xBF" + ZNaglowkiem("0 @N1@ NOTE \xC0\xAF\n"));
    EXPECT_EQ(Wartosc(*bom.plik, "NOTE"), QStringLiteral("??"));
    EXPECT_EQ(bom.plik->Ostrzezenia().size(), 1);

    // The two letters take two bytes each in UTF-8, and in ASCII each of the four bytes is wrong
    // on its own.
    TWynik ascii = Czytaj(ZNaglowkiem(U("0 @N1@ NOTE Łó\n").toUtf8(), "ASCII"));
    EXPECT_EQ(Wartosc(*ascii.plik, "NOTE"), QStringLiteral("????"));
    EXPECT_EQ(ascii.plik->Ostrzezenia(),
        QStringList {U("Bajty niepoprawne w kodowaniu ASCII zastąpiono znakiem \"?\" (miejsc: 4)")});
}

TEST(KroGedRead, Utf16)
{
    // The mark and three bytes: one character, the last byte dropped with a warning.
    TWynik piec = Czytaj(QByteArray("\xFF\xFE\x41\x00\x42", 5));
    EXPECT_EQ(piec.plik->Kodowanie(), QStringLiteral("UTF-16 LE"));
    EXPECT_EQ(piec.blad, U("Plik nie zaczyna się rekordem HEAD - to nie jest GEDCOM"));
    const QStringList oczekiwane {U("Plik UTF-16 ma nieparzystą liczbę bajtów - ostatni bajt nie tworzy znaku i został "
                                    "pominięty (plik może być ucięty)"),
        U("Wiersz 1 pominięty - brak poziomu: A")};
    EXPECT_EQ(piec.plik->Ostrzezenia(), oczekiwane);
    // A mark alone, or a mark and half a unit, leaves no character, and the file is reported as
    // empty.
    for (const QByteArray& krotki : {QByteArray("\xFF\xFE", 2), QByteArray("\xFE\xFF\x00", 3)})
        EXPECT_EQ(Czytaj(krotki).blad, QStringLiteral("Plik jest pusty: test.ged"));

    // A surrogate pair is one character; a file without the mark is still found.
    const QString tekst = U("0 HEAD\n0 @N1@ NOTE 𒍅 ż\n0 TRLR\n");
    // Koduj writes no mark for UTF-16LE, so the byte order has to be found from the text itself.
    // The cuneiform sign takes two UTF-16 units.
    TWynik bezZnacznika = Czytaj(Koduj("UTF-16LE", tekst));
    EXPECT_EQ(bezZnacznika.plik->Kodowanie(), QStringLiteral("UTF-16 LE"));
    EXPECT_EQ(Wartosc(*bezZnacznika.plik, "NOTE"), U("𒍅 ż"));
    // The one extra byte has no partner: it is dropped with a warning and the text before it is
    // unharmed.
    TWynik nieparzysty = Czytaj(Koduj("UTF-16LE", tekst) + "x");
    EXPECT_EQ(Wartosc(*nieparzysty.plik, "NOTE"), U("𒍅 ż"));
    EXPECT_EQ(nieparzysty.plik->Ostrzezenia().size(), 1);
    TWynik be = Czytaj(Koduj("UTF-16BE", tekst));
    EXPECT_EQ(be.plik->Kodowanie(), QStringLiteral("UTF-16 BE"));
    EXPECT_EQ(Wartosc(*be.plik, "NOTE"), U("𒍅 ż"));
}

TEST(KroGedRead, Cp1250)
{
    // Byte 81 has no character in this code page and becomes "?".
    EXPECT_EQ(KroGedRead::DekodujCp1250("\x81\xA5"), U("?Ą").toUtf8());
    // Our own table agrees with ICU's on every assigned byte.
    QByteArray wszystkie;
    // The counter is an int because a byte-sized one could never pass 0xFF and the loop would not
    // end. All 128 upper bytes are compared, so both decoders must also agree on the unassigned
    // ones.
    for (int b = 0x80; b <= 0xFF; ++b)
        wszystkie += char(b);
    EXPECT_EQ(KroGedRead::DekodujCp1250Tabela(wszystkie), KroGedRead::DekodujCp1250(wszystkie));
}

TEST(KroGedRead, Ansel)
{
    struct TPrzypadek {
        QByteArray bajty;
        QString wynik;
    };
    // The decoder moves the marks behind their base and keeps their order, but it does not
    // compose: "e" stays two characters here, and only a file read through TGedFile gives composed
    // letters. A mark at the very end with no base is dropped, and a byte without a meaning
    // becomes "?", which can itself carry a mark.
    const std::vector<TPrzypadek> przypadki = {
        {"\xE2"
         "e",
            U("e\u0301")},
        {"\xE1\xE2\xE3\xE4\xE5\xE6\xE7\xE8\xE9"
         "a",
            U("a\u0300\u0301\u0302\u0303\u0304\u0306\u0307\u0308")},
        {"\xF1"
         "a\xF1"
         "e",
            U("a\u0328e\u0328")},
        {"\xA1\xB1\xA5\xB5", U("ŁłÆæ")},
        {"\xBE\xBF\xC0\xC1\xC2\xC3\xC4\xC5\xC6\xC7\xC8\xCD\xCE\xCF", U("□■°ℓ℗©♯¿¡ß€eoß")},
        {"\x80\x9F\xA0\xAF\xBB\xC9\xD0\xDF\xFC\xFD\xFF", QStringLiteral("???????????")},
        {"\xE2\xA1", U("Ł\u0301")},
        {"\xE2\x80", U("?\u0301")},
        {"a\xE2", QStringLiteral("a")},
    };
    for (const TPrzypadek& p : przypadki)
        EXPECT_EQ(QString::fromUtf8(KroGedRead::DekodujAnsel(p.bajty)), p.wynik) << p.bajty.toHex().toStdString();
}

// Values: pointers, @@, continuations.
TEST(KroGedRead, Wartosci)
{
    // One space ends a tag and everything after it belongs to the value. "2 CONC  part" therefore
    // adds " part" and gives "first part", and "name" keeps one of its two blanks. CONT puts CR LF
    // before its text, and a CONT without text adds an empty line that the next CONC fills.
    TWynik w = Czytaj(ZNaglowkiem(Linie({
        "0 @I1@ INDI",
        "1 FAMC @F1@",
        "1 NOTE a@@b",
        "1 EMAIL @@",
        "1 DATE @#DJULIAN@ 1 JAN 1700",
        "1 TEXT first",
        "2 CONC  part",
        "2 CONT second",
        "2 CONT",
        "2 CONC @@x@@",
        "1 name  two  spaces",
    })));
    ASSERT_TRUE(w.blad.isEmpty());
    const TGedNode* indi = w.plik->Korzen()->ZnajdzPodwezel(QStringLiteral("INDI"));
    ASSERT_TRUE(indi);
    EXPECT_EQ(indi->Xref(), QStringLiteral("I1"));
    EXPECT_EQ(indi->Poziom(), 0);
    // A pointer loses its @ signs, so it can be compared with Xref directly.
    EXPECT_EQ(indi->WartoscPodwezla(QStringLiteral("FAMC")), QStringLiteral("F1"));
    EXPECT_EQ(indi->WartoscPodwezla(QStringLiteral("NOTE")), QStringLiteral("a@b"));
    EXPECT_EQ(indi->WartoscPodwezla(QStringLiteral("EMAIL")), QStringLiteral("@"));
    // A value that starts with "@#" is a calendar escape and not a pointer, so it stays as
    // written.
    EXPECT_EQ(indi->WartoscPodwezla(QStringLiteral("DATE")), QStringLiteral("@#DJULIAN@ 1 JAN 1700"));
    EXPECT_EQ(indi->WartoscPodwezla(QStringLiteral("TEXT")), QStringLiteral("first part\r\nsecond\r\n@x@"));
    EXPECT_EQ(indi->WartoscPodwezla(QStringLiteral("NAME")), QStringLiteral(" two  spaces"));
    // Continuation lines are joined to the value and do not become nodes.
    EXPECT_EQ(indi->ZnajdzPodwezel(QStringLiteral("TEXT"))->Podwezly().Liczba(), 0);
    EXPECT_TRUE(w.plik->Ostrzezenia().isEmpty());

    // A tag, a cross-reference or a value that begins with U+FEFF keeps it.
    TWynik bom = Czytaj(ZNaglowkiem("0 @\xEF\xBB\xBFN1@ \xEF\xBB\xBF \xEF\xBB\xBF\xEF\xBB\xBFx\n"));
    // Index 0 is the HEAD record that ZNaglowkiem adds.
    const TGedNode* r = bom.plik->Korzen()->Podwezel(1);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->Tag(), QString(QChar(0xFEFF)));
    EXPECT_EQ(r->Xref(), QChar(0xFEFF) + QStringLiteral("N1"));
    EXPECT_EQ(r->Wartosc(), QString(2, QChar(0xFEFF)) + QStringLiteral("x"));
}

// Every line-level warning, with its exact text.
TEST(KroGedRead, OstrzezeniaWierszy)
{
    // The linie of each case are put behind the four header lines, so their first line is number 5
    // in the warnings.
    struct TPrzypadek {
        const char* nazwa;
        QByteArray linie;
        QStringList ostrzezenia;
        const char* sprawdz; // "TAG=value" on the first INDI, or nullptr
    };
    // A skipped line is no parent: after "1 NAME" the level 3 line is dropped, and the level 4
    // line under it is dropped too. A CONC on the level of the line just before it is joined to
    // that line. When the line before is deeper, it is joined to the node one level up: "2 CONC y"
    // after "3 PAGE 5" goes to the level 1 NOTE and makes "xy".
    const std::vector<TPrzypadek> przypadki = {
        {"brak poziomu", Linie({"x NAME"}), {U("Wiersz 5 pominięty - brak poziomu: x NAME")}, nullptr},
        {"poziom 100", Linie({"0 @I1@ INDI", "100 NAME"}), {U("Wiersz 6 pominięty - poziom poza zakresem: 100")},
            nullptr},
        {"poziom ujemny", Linie({"-1 NAME"}), {U("Wiersz 5 pominięty - poziom poza zakresem: -1")}, nullptr},
        {"skok poziomu", Linie({"0 @I1@ INDI", "1 NAME Jan", "3 DATE 1900", "4 NOTE z"}),
            {U("Wiersz 7 pominięty - brak rekordu nadrzędnego"), U("Wiersz 8 pominięty - brak rekordu nadrzędnego")},
            nullptr},
        {"cont na poziomie 0", Linie({"0 CONT abc"}), {U("Wiersz 5 pominięty - brak rekordu nadrzędnego")}, nullptr},
        {"conc na poziomie poprzedniego", Linie({"0 @I1@ INDI", "1 NOTE x", "2 DATE 1900", "2 CONC y"}),
            {U("Wiersz 8: ciąg dalszy CONC stoi na poziomie poprzedniego wiersza DATE (powinien o jeden głębiej) - "
               "dołączony do niego")},
            "NOTE=x"},
        {"conc do innego węzła", Linie({"0 @I1@ INDI", "1 NOTE x", "2 SOUR @S1@", "3 PAGE 5", "2 CONC y"}),
            {U("Wiersz 9: ciąg dalszy CONC (poziom 2) dołączony do NOTE, a nie do poprzedniego wiersza PAGE - sprawdź "
               "ten tekst")},
            "NOTE=xy"},
        {"zły identyfikator", Linie({"0 @I1 INDI"}),
            {U("Wiersz 5: znacznik @I1 wygląda na uszkodzony identyfikator rekordu (brak zamykającego @)")}, nullptr},
        {"puste i białe wiersze", QByteArray("\n   \n\t\t\n\0\0\0\n0 @I1@ INDI\n", 22), {}, nullptr},
        {"tylko poziom i xref", Linie({"0 @I1@", "1"}), {}, nullptr},
        {"wcięcie", Linie({"   0 @I1@ INDI", "\t1 NOTE a"}), {}, "NOTE=a"},
        {"tabulator nie dzieli", Linie({"1\tNAME"}), {U("Wiersz 5 pominięty - brak poziomu: 1\tNAME")}, nullptr},
    };
    for (const TPrzypadek& p : przypadki) {
        SCOPED_TRACE(p.nazwa);
        TWynik w = Czytaj(ZNaglowkiem(p.linie));
        EXPECT_TRUE(w.blad.isEmpty()) << w.blad.toStdString();
        EXPECT_EQ(w.plik->Ostrzezenia(), p.ostrzezenia);
        if (p.sprawdz) {
            // The part before "=" is the tag and the part after it the value, so an expected value
            // can't hold "=" itself.
            const QStringList cz = QString::fromLatin1(p.sprawdz).split('=');
            EXPECT_EQ(Wartosc(*w.plik, "INDI", cz[0].toLatin1().constData()), cz[1]);
        }
    }
    // The DATE that took the misplaced continuation.
    TWynik w = Czytaj(ZNaglowkiem(Linie({"0 @I1@ INDI", "1 NOTE x", "2 DATE 1900", "2 CONC y"})));
    EXPECT_EQ(w.plik->Korzen()
                  ->ZnajdzPodwezel(QStringLiteral("INDI"))
                  ->ZnajdzPodwezel(QStringLiteral("NOTE"))
                  ->WartoscPodwezla(QStringLiteral("DATE")),
        QStringLiteral("1900y"));
}

// Line ends: CR LF, LF and a lone CR; warnings count physical lines.
TEST(KroGedRead, KonceWierszy)
{
    TWynik w = Czytaj("0 HEAD\r\n1 CHAR ASCII\r\rx\n0 TRLR\r");
    EXPECT_EQ(w.plik->Ostrzezenia(), QStringList {U("Wiersz 4 pominięty - brak poziomu: x")});
    EXPECT_EQ(w.plik->Korzen()->Podwezly().Liczba(), 2);
}

TEST(KroGedRead, BledyKrytyczne)
{
    TGedFile f;
    try {
        f.Wczytaj(QStringLiteral("/nie/ma/takiego.ged"));
        // Reached only when no error was thrown, as in the next block.
        FAIL();
    } catch (const EKroGedRead& e) {
        EXPECT_EQ(e.Komunikat(), QStringLiteral("Nie znaleziono pliku: /nie/ma/takiego.ged"));
    }
    QTemporaryDir k;
    const QString pusty = k.filePath(QStringLiteral("pusty.ged"));
    // Opening for writing creates the empty file, and the temporary object closes it at the end of
    // the statement.
    QFile(pusty).open(QIODevice::WriteOnly);
    try {
        f.Wczytaj(pusty);
        FAIL();
    } catch (const EKroGedRead& e) {
        EXPECT_EQ(e.Komunikat(), QStringLiteral("Plik jest pusty: ") + pusty);
    }
    const QString bezHead = U("Plik nie zaczyna się rekordem HEAD - to nie jest GEDCOM");
    EXPECT_EQ(Czytaj(Linie({"0 @I1@ INDI", "1 NAME Jan"})).blad, bezHead);
    // A UTF-8 mark with nothing after it is reported as a file without HEAD, while a UTF-16 mark
    // alone is reported as empty.
    EXPECT_EQ(Czytaj("\xEF\xBB\xBF").blad, bezHead);
    // The tree built so far stays.
    TWynik w = Czytaj(Linie({"0 @I1@ INDI", "1 NAME Jan"}));
    EXPECT_EQ(w.plik->Korzen()->Podwezly().Liczba(), 1);
    // HEAD later in the file is accepted.
    EXPECT_TRUE(Czytaj(Linie({"0 @I1@ INDI", "0 HEAD", "0 TRLR"})).blad.isEmpty());
}

TEST(KroGedRead, FaktyNaglowka)
{
    // The first GEDC record gives the version, so 7.0 in the second has no effect. NAME takes the
    // place of the SOUR value, and the VERS under SOUR is added behind it, which gives "Kronikarz
    // Pro 9".
    TWynik w = Czytaj(Linie({"0 HEAD", "1 SOUR  Kronikarz ", "2 NAME Kronikarz Pro", "2 VERS 9", "1 GEDC",
        "2 VERS 5.5.1", "1 GEDC", "2 VERS 7.0", "0 TRLR"}));
    EXPECT_EQ(w.plik->Wersja(), QStringLiteral("5.5.1"));
    EXPECT_EQ(w.plik->SystemZrodlowy(), QStringLiteral("Kronikarz Pro 9")) << "the name once, with its version";
    TWynik legacy = Czytaj(Linie({"0 HEAD", "1 SOUR Legacy", "2 NAME Legacy (R)", "0 TRLR"}));
    EXPECT_EQ(legacy.plik->SystemZrodlowy(), QStringLiteral("Legacy (R)"));
    TWynik bezNazwyZWersja = Czytaj(Linie({"0 HEAD", "1 SOUR PAF", "2 VERS 5.2", "0 TRLR"}));
    EXPECT_EQ(bezNazwyZWersja.plik->SystemZrodlowy(), QStringLiteral("PAF 5.2"));
    TWynik bezNazwy = Czytaj(Linie({"0 HEAD", "1 SOUR PAF", "0 TRLR"}));
    EXPECT_EQ(bezNazwy.plik->SystemZrodlowy(), QStringLiteral("PAF"));
    EXPECT_EQ(bezNazwy.plik->Wersja(), QString());
    TWynik bezSour = Czytaj(Linie({"0 HEAD", "0 TRLR"}));
    EXPECT_EQ(bezSour.plik->SystemZrodlowy(), QString());
    // A file object that has read nothing still has a root. Its level is -1, one above the records
    // on level 0.
    TGedFile pusty;
    EXPECT_EQ(pusty.Korzen()->Tag(), QStringLiteral("ROOT"));
    EXPECT_EQ(pusty.Korzen()->Poziom(), -1);
    EXPECT_TRUE(pusty.Kodowanie().isEmpty());
}

TEST(KroGedRead, Zapytania)
{
    TWynik w = Czytaj(ZNaglowkiem(
        Linie({"0 @I1@ INDI", "1 NAME A", "1 NAME B", "1 SEX M", "0 @F1@ FAM", "0 @I2@ INDI", "1 name C"})));
    const TGedNode* k = w.plik->Korzen();
    // HEAD and TRLR from ZNaglowkiem count beside the two INDI and the FAM.
    EXPECT_EQ(k->Podwezly().Liczba(), 5);
    EXPECT_EQ(k->Podwezel(0)->Tag(), QStringLiteral("HEAD"));
    EXPECT_EQ(k->Podwezel(5), nullptr);
    EXPECT_EQ(k->Podwezel(-1), nullptr);
    const TListaWezlowGed osoby = w.plik->Rekordy(QStringLiteral("INDI"));
    ASSERT_EQ(osoby.Liczba(), 2);
    // The list only points at nodes that belong to the file, so it can be used only while w lives.
    EXPECT_FALSE(osoby.Wlasnosc());
    EXPECT_EQ(osoby[1]->Xref(), QStringLiteral("I2"));
    EXPECT_EQ(osoby[1]->WartoscPodwezla(QStringLiteral("NAME")), QStringLiteral("C"));
    EXPECT_EQ(osoby[0]->LiczbaPodwezlow(QStringLiteral("NAME")), 2);
    EXPECT_EQ(osoby[0]->LiczbaPodwezlow(QStringLiteral("BIRT")), 0);
    EXPECT_EQ(osoby[0]->WartoscPodwezla(QStringLiteral("NAME")), QStringLiteral("A"));
    // Tags are made upper case when the file is read, as "1 name C" shows, but the searched tag is
    // compared as given, so "name" finds nothing.
    EXPECT_EQ(osoby[0]->ZnajdzPodwezel(QStringLiteral("name")), nullptr);
    EXPECT_EQ(osoby[0]->WartoscPodwezla(QStringLiteral("BIRT")), QString());
    EXPECT_TRUE(w.plik->Rekordy(QStringLiteral("SOUR")).Pusty());
    // The sum of the levels is 3 only if the loop meets all three sub-lines, each on level 1.
    int n = 0;
    for (const TGedNode* pod : osoby[0]->Podwezly())
        n += pod->Poziom();
    EXPECT_EQ(n, 3);

    // A node of its own, and an owning list.
    TListaWezlowGed wlasna(true);
    // The list was made with ownership, so it deletes the node and the test must not.
    wlasna.Dodaj(new TGedNode(1, QStringLiteral("X1"), QStringLiteral("NOTE"), U("żółw")));
    EXPECT_EQ(wlasna[0]->Wartosc(), U("żółw"));
    EXPECT_EQ(wlasna[0]->Xref(), QStringLiteral("X1"));
    EXPECT_EQ(wlasna[0]->Tag(), QStringLiteral("NOTE"));
    EXPECT_EQ(wlasna[0]->Poziom(), 1);
    EXPECT_EQ(wlasna[0]->Podwezly().Liczba(), 0);
    EXPECT_EQ(wlasna[0]->ZnajdzPodwezel(QStringLiteral("NOTE")), nullptr);
}

// Bad input never crashes and never hangs.
TEST(KroGedRead, ZlyPlikNieSzkodzi)
{
    // 10,000 CONC lines continuing one value.
    QByteArray conc = "0 @N1@ NOTE start\n";
    for (int i = 0; i < 10000; ++i)
        conc += "1 CONC 0123456789\n";
    TWynik w = Czytaj(ZNaglowkiem(conc));
    // 5 letters of "start" and 10,000 times 10 digits.
    EXPECT_EQ(Wartosc(*w.plik, "NOTE").size(), 5 + 100000);

    // Continuations alternating between two targets, each with a warning.
    QByteArray naprzemian = Linie({"0 @I1@ INDI", "1 NOTE a", "2 SOUR @S1@", "3 PAGE p"});
    // The level 2 line goes to NOTE and the level 3 line to another node, so each of the 40,000
    // lines changes the target and gets a warning. NOTE ends as "a" and 20,000 times "x".
    for (int i = 0; i < 20000; ++i)
        naprzemian += "2 CONC x\n3 CONC y\n";
    TWynik nw = Czytaj(ZNaglowkiem(naprzemian));
    EXPECT_EQ(nw.plik->Ostrzezenia().size(), 40000);
    EXPECT_EQ(Wartosc(*nw.plik, "INDI", "NOTE").size(), 1 + 20000);

    // An over-long line is kept whole; a long line without a level is quoted briefly.
    const QByteArray dluga(1 << 20, 'z');
    // The second long line begins with a letter, not a level. The warning quotes "ł" and 58 times
    // "z", which is 60 bytes, as "ł" takes two.
    TWynik d = Czytaj(ZNaglowkiem("0 @N1@ NOTE " + dluga + "\n" + U("ł").toUtf8() + dluga + "\n"));
    EXPECT_EQ(Wartosc(*d.plik, "NOTE").size(), dluga.size());
    ASSERT_EQ(d.plik->Ostrzezenia().size(), 1);
    EXPECT_EQ(d.plik->Ostrzezenia()[0], U("Wiersz 6 pominięty - brak poziomu: ł") + QString(58, 'z'));

    // A file cut off mid-line and mid-character.
    const QByteArray pelny = ZNaglowkiem(U("0 @N1@ NOTE żółć\n").toUtf8());
    // The results are not looked at: a refused file is fine here, and the loop only asks that each
    // read returns.
    for (qsizetype n = 1; n < pelny.size(); ++n)
        Czytaj(pelny.left(n));
    // Only the first byte of "ć" is kept, and that half letter becomes "?".
    TWynik uciety = Czytaj(pelny.left(pelny.indexOf("\xC4\x87") + 1));
    EXPECT_EQ(Wartosc(*uciety.plik, "NOTE"), U("żół?"));

    // Thousands of lone CR line ends are found in linear time.
    QByteArray cr = "0 HEAD\r";
    for (int i = 0; i < 100000; ++i)
        cr += "0 @I1@ INDI\r";
    // 100,000 INDI records and the HEAD.
    EXPECT_EQ(Czytaj(cr).plik->Korzen()->Podwezly().Liczba(), 100001);

    // Binary files.
    QRandomGenerator los(12345);
    for (int i = 0; i < 50; ++i) {
        QByteArray b(4096, '\0');
        for (char& c : b)
            c = char(los.bounded(256));
        // Every second block gets a HEAD line, so the reader does not refuse it for having none.
        if (i % 2)
            b.prepend("0 HEAD\n");
        TWynik r = Czytaj(b);
        // A refusal must be one of the reader's own messages, which begin with "Plik".
        EXPECT_TRUE(r.blad.isEmpty() || r.blad.startsWith(QStringLiteral("Plik")));
    }
}

// The byte searches read many bytes at a time: spaces, "@@", line ends,
// letters beyond ASCII and invalid bytes at every offset give the same tree.
TEST(KroGedRead, KazdePrzesuniecie)
{
    // The growing run of "x" moves each special byte through 40 positions, so it falls on, before
    // and after the borders of the blocks that are read at once.
    for (int przesuniecie = 0; przesuniecie < 40; ++przesuniecie) {
        SCOPED_TRACE(przesuniecie);
        const QByteArray pad(przesuniecie, 'x');
        const QByteArray bajty = ZNaglowkiem("0 @N1@ NOTE " + pad + U(" ż@@b\r1 CONT ").toUtf8() + pad
            + "\xFF@@\r\n1 CONC " + pad + U("ąę").toUtf8() + "\n0 @I1@ INDI\n1 NAME " + pad + "\n");
        TWynik w = Czytaj(bajty);
        ASSERT_TRUE(w.blad.isEmpty()) << w.blad.toStdString();
        const QString p = QString::fromLatin1(pad);
        // The lone CR after "b" becomes CR LF because of the CONT, not because of the file's own
        // line end. The byte FF gives "?", each "@@" gives one "@", and CONC joins its text
        // directly.
        EXPECT_EQ(Wartosc(*w.plik, "NOTE"), p + U(" ż@b\r\n") + p + U("?@") + p + U("ąę"));
        EXPECT_EQ(Wartosc(*w.plik, "INDI", "NAME"), p);
        EXPECT_EQ(w.plik->Ostrzezenia(),
            QStringList {U("Bajty niepoprawne w kodowaniu UTF-8 zastąpiono znakiem \"?\" (miejsc: 1)")});
        // Cut at every length: never a crash.
        for (qsizetype n = 1; n < bajty.size(); ++n)
            Czytaj(bajty.left(n));
    }
}

// Files that once broke the reader, one per fault and named after it, in
// tests/fixtures/gedcom/: each reads without an error or a warning and
// gives what the fault lost. Every file of that folder has its row.
TEST(KroGedRead, PlikiRegresji)
{
    struct TRegresja {
        const char* plik;
        // Runs after the file was read without an error. An ASSERT in such a function ends only
        // that function, and the loop goes on with the next row.
        std::function<void(const TGedFile&)> sprawdz;
    };
    const TRegresja regresje[] = {
        // Found by the fuzzer: QString::fromUtf8 dropped a leading U+FEFF.
        {.plik = "bom-w-tagu.ged",
            .sprawdz =
                [](const TGedFile& f) {
                    const TGedNode* r = f.Korzen()->Podwezel(1);
                    ASSERT_TRUE(r);
                    EXPECT_EQ(r->Tag(), QString(QChar(0xFEFF)));
                    EXPECT_EQ(r->Xref(), QChar(0xFEFF) + QStringLiteral("N1"));
                    EXPECT_EQ(r->Wartosc(), QString(2, QChar(0xFEFF)) + QStringLiteral("x"));
                }},
        // Programs split a value after a space: the blank before a CONC stays.
        {.plik = "conc-po-spacji.ged",
            .sprawdz =
                [](const TGedFile& f) {
                    EXPECT_EQ(f.Rekordy(QStringLiteral("NOTE"))[0]->Wartosc(),
                        QStringLiteral("Census Place: Warsaw, Poland"));
                }},
        // GEDCOM 7.0: only a leading "@@" of a line is an escape.
        {.plik = "gedcom7-malpy-wewnatrz.ged",
            .sprawdz =
                [](const TGedFile& f) {
                    EXPECT_EQ(f.Rekordy(QStringLiteral("NOTE"))[0]->Wartosc(),
                        QStringLiteral("@leading and doubled @@ internal\r\n@ at a CONT line's start"));
                }},
        // An ANSEL mark that ends a line belongs to the first letter of the
        // CONC line: no phantom line, no shifted line numbers.
        {.plik = "ansel-znak-na-koncu-wiersza.ged",
            .sprawdz =
                [](const TGedFile& f) {
                    EXPECT_EQ(f.Rekordy(QStringLiteral("NOTE"))[0]->Wartosc(), U("Pani Müller z Lübeck"));
                    EXPECT_EQ(f.Rekordy(QStringLiteral("INDI")).Liczba(), 1);
                }},
        // ANSEL's decomposed letters come out composed, equal to UTF-8 text.
        {.plik = "ansel-nazwisko-nfc.ged",
            .sprawdz =
                [](const TGedFile& f) {
                    EXPECT_EQ(f.Rekordy(QStringLiteral("INDI"))[0]->WartoscPodwezla(QStringLiteral("NAME")),
                        U("Józef /Źuźek/"));
                }},
        // The CHAR line after a long header note is still found.
        {.plik = "naglowek-dlugi-char.ged",
            .sprawdz =
                [](const TGedFile& f) {
                    EXPECT_EQ(f.Kodowanie(), QStringLiteral("UTF-8"));
                    EXPECT_EQ(f.Rekordy(QStringLiteral("INDI"))[0]->WartoscPodwezla(QStringLiteral("NAME")),
                        U("Józef /Łódź/"));
                }},
    };
    const QDir katalog(SciezkaZrodel(QStringLiteral("tests/fixtures/gedcom")));
    // Begins as the list of all files in the folder and loses one name with each row, so a file
    // without a row is left over and fails the last check. A row without its file fails at
    // Wczytaj. Subfolders are not listed.
    QStringList bezWiersza = katalog.entryList({QStringLiteral("*.ged")}, QDir::Files);
    for (const TRegresja& r : regresje) {
        SCOPED_TRACE(r.plik);
        bezWiersza.removeAll(QString::fromUtf8(r.plik));
        TGedFile f;
        ASSERT_NO_THROW(f.Wczytaj(katalog.filePath(QString::fromUtf8(r.plik))));
        EXPECT_EQ(f.Ostrzezenia(), QStringList());
        r.sprawdz(f);
    }
    EXPECT_EQ(bezWiersza, QStringList());
}

// IBMPC is a DOS code page: 852 for a file in Polish, Czech, Slovak or
// Hungarian, else 437; the warning names the page.
TEST(KroGedRead, IbmPcJakoStronaKodowaDos)
{
    struct {
        const char* plik;
        const char* kodowanie;
        const char* strona;
        const char* nazwa;
    } const kPrzypadki[] = {
        {"ibmpc-852.ged", "IBMPC (IBM852)", "IBM852", "Józef /Łódź/"},
        {"ibmpc-437.ged", "IBMPC (IBM437)", "IBM437", "Jürgen /Müßig/"},
    };
    for (const auto& p : kPrzypadki) {
        SCOPED_TRACE(p.plik);
        TGedFile f;
        // These files lie in a subfolder, which PlikiRegresji does not look into; they have to
        // give a warning, and that test allows none.
        f.Wczytaj(SciezkaZrodel(QStringLiteral("tests/fixtures/gedcom/kodowanie/") + QLatin1String(p.plik)));
        EXPECT_EQ(f.Kodowanie(), QLatin1String(p.kodowanie));
        EXPECT_EQ(f.Rekordy(QStringLiteral("INDI"))[0]->WartoscPodwezla(QStringLiteral("NAME")), U(p.nazwa));
        EXPECT_EQ(f.Ostrzezenia(),
            QStringList {
                U("Plik deklaruje kodowanie IBMPC - odczytano je jako stronę kodową ") + QLatin1String(p.strona)});
    }
}

// The real files of the shared test data.
TEST(KroGedRead, PrawdziwePliki)
{
    const QString katalog = SciezkaDanychTestowych(QStringLiteral("gedcom"));
    if (katalog.isEmpty() || !QDir(katalog).exists())
        GTEST_SKIP() << BrakDanychTestowych(QStringLiteral("gedcom"));
    const QString znaki = U("¶ ☺ 𒍅");
    // The folder name is also the start of the version its files must state.
    for (const char* wersja : {"5", "7"}) {
        QDir d(katalog + QLatin1Char('/') + QLatin1String(wersja));
        const QStringList pliki = d.entryList({QStringLiteral("*.ged")}, QDir::Files);
        // A nearly empty folder would otherwise pass with little or nothing read.
        EXPECT_GE(pliki.size(), 20);
        for (const QString& nazwa : pliki) {
            SCOPED_TRACE(nazwa.toStdString() + " v" + wersja);
            TGedFile f;
            ASSERT_NO_THROW(f.Wczytaj(d.filePath(nazwa)));
            // Files whose header is incomplete or wrong are told so.
            const QString klucz = QLatin1String(wersja) + QLatin1Char('/') + nazwa;
            // The only files that may warn, with the folder in the key because both folders can
            // hold the same name. For any other file the list of warnings must be empty.
            const std::map<QString, QString> ostrzezenia = {
                {QStringLiteral("5/char_utf8-2.ged"),
                    U("Plik deklaruje kodowanie UNICODE, którego program nie zna, "
                      "ale jego bajty są poprawnym UTF-8 - odczytano go jako UTF-8")},
                {QStringLiteral("5/tiny-1.ged"),
                    U("Plik nie deklaruje kodowania - przyjęto ANSEL zgodnie z GEDCOM 5.5.1")},
                {QStringLiteral("5/xref-case.ged"),
                    U("Wiersz 13: znacznik @NOTE wygląda na uszkodzony identyfikator "
                      "rekordu (brak zamykającego @)")},
            };
            const auto it = ostrzezenia.find(klucz);
            EXPECT_EQ(f.Ostrzezenia(), it == ostrzezenia.end() ? QStringList() : QStringList {it->second});
            EXPECT_FALSE(f.Rekordy(QStringLiteral("TRLR")).Pusty());
            if (klucz != QLatin1String("5/tiny-1.ged")) {
                EXPECT_TRUE(f.Wersja().startsWith(QLatin1String(wersja))) << f.Wersja().toStdString();
            }
            if (nazwa.startsWith(QLatin1String("char_"))) {
                EXPECT_EQ(f.SystemZrodlowy(), QStringLiteral("conversion test"));
            }
            // Only the char_utf files are asked for these signs, as single-byte sets can't hold
            // them. The last sign lies beyond U+FFFF, so four UTF-8 bytes or a surrogate pair must
            // come through whole.
            if (nazwa.startsWith(QLatin1String("char_utf"))) {
                EXPECT_TRUE(Wartosc(f, "HEAD", "NOTE").endsWith(znaki)) << Wartosc(f, "HEAD", "NOTE").toStdString();
            }
        }
    }
    TGedFile at;
    at.Wczytaj(katalog + QStringLiteral("/5/atsign.ged"));
    QString n19;
    // If there is no record N19 the text stays empty and the comparison below fails.
    for (const TGedNode* w : at.Rekordy(QStringLiteral("NOTE")))
        if (w->Xref() == QLatin1String("N19"))
            n19 = w->Wartosc();
    // The blank before a CONC stays; the one before a CONT goes with its line.
    EXPECT_EQ(n19, QStringLiteral("@ at at front and @ at after CONC and\r\n@ at after CONT and @ inside CONT too."));
}
