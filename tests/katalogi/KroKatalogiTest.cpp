// Every catalogue shipped in data/jezyki/ against the resource strings of the
// whole program (every library linked whole, so every string is registered):
// each language its own test case, so that a failure names the language.
#include "app/KroDopasowanieOkien.h"
#include "app/KroHelpForm.h"
#include "app/KroJezyk.h"
#include "app/KroMainForm.h"
#include "app/KroNapisy.h"
#include "tests/RodzinaTestowa.h"
#include "tests/TestUtil.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>
#include <QTimer>

#include <algorithm>

namespace {

// The language codes of the shipped catalogues ("Kronikarium.<code>.po").
std::vector<std::string> JezykiKatalogow()
{
    std::vector<std::string> kody;
    const QStringList pliki = QDir(SciezkaZrodel(QStringLiteral("data/jezyki")))
                                  .entryList({QStringLiteral("Kronikarium.*.po")}, QDir::Files, QDir::Name);
    for (const QString& plik : pliki)
        kody.push_back(plik.mid(12, plik.size() - 15).toStdString());
    return kody;
}

// How many plural forms a language's count patterns hold, and its PO header
// rule (blanks left out). English alone has ordinal forms of its own.
struct TRegulyJezyka {
    int FormyLiczby;
    QStringList Naglowki;
};

TRegulyJezyka Reguly(const QString& kod)
{
    if (kod == u"ru" || kod == u"be" || kod == u"uk")
        return {3,
            {QStringLiteral("nplurals=3;plural=(n%10==1&&n%100!=11?0:n%10>=2&&n%10<=4&&(n%100<10||n%100>=20)?1:2);"),
                QStringLiteral(
                    "nplurals=3;plural=(n%10==1&&n%100!=11?0:n%10>=2&&n%10<=4&&(n%100<12||n%100>14)?1:2);")}};
    return {2, {QStringLiteral("nplurals=2;plural=(n!=1);")}};
}

// What a text with "|" is, told by its Polish default: file-dialog filters
// and lists of words keep their number of parts; a count pattern has the
// forms of the language's plural rule; four forms of a number are the
// ordinal pattern.
enum class TRodzaj { Zwykly, Liczebnik, Porzadkowy, Lista };

// The format directives of a text as the program's formatter reads them,
// each as its argument number and type ("0:d", "2:s"), and Qt's numbered
// arguments ("%1") as "q1"; sorted, so that indexed directives may change
// their places in a translation.
QStringList Dyrektywy(const QString& s)
{
    QStringList wynik;
    int nastepny = 0;
    const int n = s.size();
    auto liczba = [&](int& j) {
        int v = -1;
        while (j < n && s.at(j).isDigit()) {
            v = qMax(v, 0) * 10 + s.at(j).digitValue();
            ++j;
        }
        return v;
    };
    for (int i = 0; i < n; ++i) {
        if (s.at(i) != u'%')
            continue;
        if (i + 1 < n && s.at(i + 1) == u'%') {
            ++i;
            continue;
        }
        int j = i + 1;
        const int pierwsza = liczba(j);
        const int poNumerze = j;
        int indeks = -1;
        if (pierwsza >= 0 && j < n && s.at(j) == u':') {
            indeks = pierwsza;
            ++j;
        } else {
            j = i + 1;
        }
        if (j < n && s.at(j) == u'-')
            ++j;
        liczba(j);
        if (j < n && s.at(j) == u'.') {
            ++j;
            liczba(j);
        }
        if (j < n && QStringLiteral("dsuxfegnmDSUXFEGNM").contains(s.at(j))) {
            const int nr = indeks >= 0 ? indeks : nastepny;
            nastepny = nr + 1;
            wynik << QStringLiteral("%1:%2").arg(nr).arg(s.at(j).toLower());
            i = j;
        } else if (indeks < 0 && pierwsza > 0) {
            wynik << QStringLiteral("q%1").arg(pierwsza);
            i = poNumerze - 1;
        }
    }
    wynik.sort();
    return wynik;
}

TRodzaj Rodzaj(const QString& polski)
{
    if (!polski.contains(u'|'))
        return TRodzaj::Zwykly;
    const QStringList formy = polski.split(u'|');
    bool liczba = false;
    for (const QString& f : formy)
        for (const QString& d : Dyrektywy(f))
            liczba = liczba || d.endsWith(u'd') || d.endsWith(u'u');
    if (polski.contains(u'*') || !liczba)
        return TRodzaj::Lista;
    return formy.size() == 4 ? TRodzaj::Porzadkowy : TRodzaj::Liczebnik;
}

// The accelerator letter of a menu text (lower case), or a null character.
QChar Akcelerator(const QString& tekst)
{
    for (qsizetype i = 0; i + 1 < tekst.size(); ++i) {
        if (tekst.at(i) != u'&')
            continue;
        if (tekst.at(i + 1) != u'&')
            return tekst.at(i + 1).toLower();
        ++i;
    }
    return QChar();
}

class KroKatalogiTest : public ::testing::TestWithParam<std::string> {
protected:
    QString Kod() const { return QString::fromStdString(GetParam()); }
    QString Plik() const { return SciezkaZrodel(QStringLiteral("data/jezyki/Kronikarium.%1.po").arg(Kod())); }
    TKatalog Katalog() const { return WczytajKatalog(Plik(), Kod()); }
    void TearDown() override
    {
        UstawJezykProgramu(QStringLiteral("pl"), QString());
        PrzywrocDomyslneNapisy();
    }
};

// Every resource string has its entry, for its present Polish text, with a
// translation that is not blank.
TEST_P(KroKatalogiTest, KazdyNapisPrzetlumaczony)
{
    const TKatalog katalog = Katalog();
    QStringList braki;
    for (const QString& nazwa : NazwyNapisow()) {
        const QString polski = DomyslnyNapis(nazwa);
        const TWpisKatalogu* wpis = katalog.Znajdz(nazwa, QString());
        if (!wpis)
            braki << QStringLiteral("missing ") + nazwa;
        else if (wpis->Zrodlo != polski)
            braki << QStringLiteral("outdated ") + nazwa;
        else if (!polski.trimmed().isEmpty() && wpis->Tlumaczenie.trimmed().isEmpty())
            braki << QStringLiteral("blank ") + nazwa;
    }
    EXPECT_TRUE(braki.isEmpty()) << braki.size() << " of " << NazwyNapisow().size() << ":\n"
                                 << braki.join(u'\n').toStdString();
}

// The same arguments in the same meaning as the Polish text, in every form,
// and as many forms as the language's rule has.
TEST_P(KroKatalogiTest, FormyIArgumentyJakWPolskim)
{
    const TKatalog katalog = Katalog();
    const TRegulyJezyka reguly = Reguly(Kod());
    QStringList bledy;
    for (const QString& nazwa : NazwyNapisow()) {
        const TWpisKatalogu* wpis = katalog.Znajdz(nazwa, QString());
        if (!wpis)
            continue; // reported by KazdyNapisPrzetlumaczony
        const QString polski = DomyslnyNapis(nazwa);
        const TRodzaj rodzaj = Rodzaj(polski);
        QStringList zrodla = rodzaj == TRodzaj::Zwykly ? QStringList {polski} : polski.split(u'|');
        QStringList formy = rodzaj == TRodzaj::Zwykly ? QStringList {wpis->Tlumaczenie} : wpis->Tlumaczenie.split(u'|');
        const qsizetype ile = formy.size();
        switch (rodzaj) {
        case TRodzaj::Zwykly:
            break;
        case TRodzaj::Lista:
            if (ile != zrodla.size())
                bledy << QStringLiteral("%1: %2 parts, the Polish text has %3").arg(nazwa).arg(ile).arg(zrodla.size());
            break;
        case TRodzaj::Liczebnik:
            if (ile != reguly.FormyLiczby)
                bledy << QStringLiteral("%1: %2 plural forms, the language has %3")
                             .arg(nazwa)
                             .arg(ile)
                             .arg(reguly.FormyLiczby);
            break;
        case TRodzaj::Porzadkowy:
            if (Kod() == u"en" ? ile != 4 : ile != 1 && ile != 4)
                bledy << QStringLiteral("%1: %2 ordinal forms").arg(nazwa).arg(ile);
            break;
        }
        for (qsizetype i = 0; i < ile; ++i) {
            // Forms of a count share their arguments; a list's part has those
            // of its Polish part.
            const QString& zrodlo = rodzaj == TRodzaj::Lista ? zrodla.value(i) : zrodla.first();
            if (Dyrektywy(formy[i]) != Dyrektywy(zrodlo))
                bledy << QStringLiteral("%1: \"%2\" has the arguments %3, the Polish text %4")
                             .arg(nazwa, formy[i], Dyrektywy(formy[i]).join(u' '), Dyrektywy(zrodlo).join(u' '));
        }
    }
    EXPECT_TRUE(bledy.isEmpty()) << bledy.join(u'\n').toStdString();
}

// The header states the plural rule that the catalogue's forms follow.
TEST_P(KroKatalogiTest, NaglowekZRegulaMnogiej)
{
    QFile f(Plik());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString tekst = QString::fromUtf8(f.readAll());
    const QRegularExpressionMatch m
        = QRegularExpression(QStringLiteral("^\"Plural-Forms: *(.*)\\\\n\"$"), QRegularExpression::MultilineOption)
              .match(tekst);
    ASSERT_TRUE(m.hasMatch()) << "no Plural-Forms header";
    QString regula = m.captured(1);
    regula.remove(u' ');
    EXPECT_TRUE(Reguly(Kod()).Naglowki.contains(regula)) << m.captured(1).toStdString();
    EXPECT_TRUE(tekst.contains(QStringLiteral("\"Language: %1\\n\"").arg(Kod()))) << "no Language header";
}

// In the main window translated into the language, no two items of one menu
// (the menu bar included) share an accelerator letter.
TEST_P(KroKatalogiTest, AkceleratoryJednoznaczneWMenu)
{
    TKatalogTestowy program({QStringLiteral("jezyki")});
    ASSERT_EQ(UstawJezykProgramu(Kod(), KatalogJezykow()), Kod());
    TFormGlowne okno;
    QList<QPair<QString, QList<QAction*>>> menu {{QStringLiteral("menu bar"), okno.menuBar()->actions()}};
    for (QMenu* m : okno.findChildren<QMenu*>())
        menu.append({m->objectName() + u' ' + m->title(), m->actions()});
    ASSERT_GT(menu.size(), 6);
    for (const auto& [nazwa, akcje] : menu) {
        QMap<QChar, QString> zajete;
        for (QAction* a : akcje) {
            const QChar litera = Akcelerator(a->text());
            if (litera.isNull())
                continue;
            EXPECT_FALSE(zajete.contains(litera)) << nazwa.toStdString() << ": \"" << a->text().toStdString()
                                                  << "\" and \"" << zajete.value(litera).toStdString() << "\"";
            zajete.insert(litera, a->text());
        }
    }
}

// The translated manuals keep the chapters of the Polish one.
TEST_P(KroKatalogiTest, InstrukcjaMaRozdzialyPolskiej)
{
    auto rozdzialy = [](const QString& plik) {
        QFile f(plik);
        int ile = -1;
        if (f.open(QIODevice::ReadOnly)) {
            ile = 0;
            for (const QByteArray& linia : f.readAll().split('\n'))
                ile += NaglowekRozdzialu(QString::fromUtf8(linia)) ? 1 : 0;
        }
        return ile;
    };
    const QString plik = SciezkaZrodel(QStringLiteral("data/docs/instrukcja.%1.txt").arg(Kod()));
    if (!QFileInfo::exists(plik))
        GTEST_SKIP() << "no manual of its own in this language: the Polish one is shown";
    EXPECT_EQ(rozdzialy(plik), rozdzialy(SciezkaZrodel(QStringLiteral("data/docs/instrukcja.txt"))));
}

INSTANTIATE_TEST_SUITE_P(Jezyki, KroKatalogiTest, ::testing::ValuesIn(JezykiKatalogow()),
    [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });

// The language submenu offers Polish and every shipped catalogue, each under
// its native name, sorted by it.
TEST(KroKatalogiMenu, MenuJezykowMaKazdyDostarczonyKatalog)
{
    TKatalogTestowy program({QStringLiteral("jezyki")});
    QStringList oczekiwane {NazwaJezykaProgramu(QStringLiteral("pl"))};
    for (const std::string& kod : JezykiKatalogow()) {
        ASSERT_TRUE(JezykZnany(QString::fromStdString(kod))) << kod << ": not a language of the program";
        oczekiwane << NazwaJezykaProgramu(QString::fromStdString(kod));
    }
    std::sort(oczekiwane.begin(), oczekiwane.end(),
        [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    TFormGlowne okno;
    QStringList menu;
    for (QAction* a : okno.FMnuJezyk->actions())
        menu << a->text();
    EXPECT_EQ(menu, oczekiwane);
}

// For a look under a real display: the main window in the language of
// KRO_JEZYK (default ru) over a small family, with the main-window command
// named by KRO_POLECENIE (an action's object name, e.g. MnuEdytuj) opened
// over it, for ten seconds.
TEST(KroKatalogiPokaz, DISABLED_PokazOknoWJezyku)
{
    TRodzinaTestowa rodzina;
    const QString jezyk = qEnvironmentVariable("KRO_JEZYK", QStringLiteral("ru"));
    ASSERT_TRUE(KopiujKatalog(
        SciezkaZrodel(QStringLiteral("data/jezyki")), rodzina.katalog_.Sciezka(QStringLiteral("jezyki"))));
    ASSERT_EQ(UstawJezykProgramu(jezyk, KatalogJezykow()), jezyk);
    TlumaczNapisyLcl(jezyk, KatalogJezykow());
    ZainstalujDopasowanieOkien();
    const qint64 jan = rodzina.Osoba(QStringLiteral("Jan"), QStringLiteral("Kowalski"), QStringLiteral("M"));
    rodzina.Osoba(QStringLiteral("Anna"), QStringLiteral("Kowalska"), QStringLiteral("F"));
    const qint64 krakow = rodzina.Miejsce(QStringLiteral("Kraków"));
    rodzina.Zdarzenie(jan, QStringLiteral("birth"), 1901, krakow);
    rodzina.Zdarzenie(jan, QStringLiteral("baptism"), 1901, krakow);
    rodzina.Zdarzenie(jan, QStringLiteral("occupation"), 1930, 0, QStringLiteral("stolarz"));
    rodzina.db_.Zamknij();
    PolaczOkna();
    TFormGlowne okno;
    okno.OtworzRodzine(rodzina.Plik());
    okno.FPierwszePokazanie = false;
    okno.show();
    okno.PrzejdzDoOsoby(jan);
    const QString polecenie = qEnvironmentVariable("KRO_POLECENIE");
    if (!polecenie.isEmpty())
        QTimer::singleShot(500, &okno, [&] { okno.Akcja(polecenie)->trigger(); });
    QTimer::singleShot(10000, &okno, [&] {
        while (QWidget* w = QApplication::activeModalWidget())
            w->close();
        okno.close();
    });
    while (okno.isVisible())
        QApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
}

} // namespace
