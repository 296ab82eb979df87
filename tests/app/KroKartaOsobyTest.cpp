// The person card of the main window: the subtitle (the Lintar number only
// for a person from the Lintar export), the events grid with its styles and
// the evidence commands, the details tab, the family tree with its texts and
// the moves from relative to relative, and a tab that fails while the
// others fill.
#include "app/KroKartaOsoby.h"
#include "app/KroMainForm.h"
#include "app/KroNapisy.h"
#include "app/KroUstawienia.h"
#include "core/KroDziennik.h"
#include "core/KroZycie.h"
#include "sources/KroFakt.h"
#include "tests/OknaModalne.h"
#include "tests/RodzinaTestowa.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

namespace {

// Adds to the family fixture the program's windows, helpers that write unions and children
// straight into the tables, and readers that turn the tree and the grids into strings for
// comparison. A test first writes its data, then calls Otworz, and from there on works through the
// window and its okno.Db.
class KroKartaOsobyTest : public TRodzinaTestu {
protected:
    void SetUp() override
    {
        // The settings are written before a test makes its window, so the window starts with them
        // in place.
        ZapiszUstawienie(QString::fromLatin1(UstPominPowitanie), QStringLiteral("1"));
        ZapiszUstawienie(QString::fromLatin1(UstRodzina), QStringLiteral("Test"));
        // The windows the card opens are the program's, unless a test puts
        // its own in their place.
        PolaczOkna();
    }
    // Puts a test's own windows among the program's.
    static void Okna(const std::function<void(TOknaGlowne&)>& zmiana)
    {
        // Changes a copy of the current set and hands it back whole, so windows the test does not
        // mention stay the program's.
        TOknaGlowne okna = OknaGlowne();
        zmiana(okna);
        UstawOknaGlowne(okna);
    }
    // The sets of windows are shared by the process, and the functions the tests put there capture
    // their locals by reference. Emptying the sets keeps a later test from calling into a test
    // that has ended; SetUp joins the program's windows again.
    void TearDown() override
    {
        PrzywrocDomyslneNapisy();
        UstawOknaGlowne({});
        UstawOknaOsoby({});
        UstawOknaRdzenia({});
    }

    // Closes the fixture's connection before the window opens the same file through its own. Data
    // written with the fixture's helpers therefore has to be in place before this call; afterwards
    // the tests use okno.Db.
    void Otworz(TFormGlowne& okno)
    {
        db_.Zamknij();
        okno.OtworzRodzine(Plik());
    }
    // Writes a marriage with its partners and returns the id of the union. A partner of 0 is left
    // out, and a number of 0 stores no order, so the card has to number the union itself.
    qint64 Zwiazek(qint64 maz, qint64 zona, int numer = 1)
    {
        const qint64 u = Wstaw(
            QStringLiteral("INSERT INTO union_rec(uuid, union_kind) VALUES (?, 'marriage')"), {ParamTekst(NowyId())});
        // Both partners get the same seq, which is the number of the union for that person and not
        // a place within the couple.
        for (const auto& [osoba, rola] : {std::pair {maz, "husband"}, std::pair {zona, "wife"}})
            if (osoba > 0)
                Wstaw(QStringLiteral("INSERT INTO union_partner(union_id, person_id, role, seq) VALUES (?, ?, ?, ?)"),
                    {ParamLiczba(u), ParamLiczba(osoba), ParamTekst(QString::fromLatin1(rola)),
                        numer > 0 ? ParamLiczba(numer) : ParamNull()});
        return u;
    }
    // Links a child to a union, with a separate relation to the father and to the mother.
    // sort_order is 0 for any child written here, so a test with several children cannot rely on
    // it for their order.
    void Dziecko(qint64 zwiazek, qint64 dziecko, const QString& ojciec = QStringLiteral("birth"),
        const QString& matka = QStringLiteral("birth"))
    {
        Wstaw(QStringLiteral("INSERT INTO child_link(union_id, person_id, rel_father, rel_mother, sort_order, "
                             "is_primary) VALUES (?, ?, ?, ?, 0, 1)"),
            {ParamLiczba(zwiazek), ParamLiczba(dziecko), ParamTekst(ojciec), ParamTekst(matka)});
    }
    // The texts of the family tree, one line per node, indented by depth.
    static QStringList Drzewo(const QTreeWidget* d)
    {
        QStringList w;
        // A std::function, because the lambda calls itself by name and a lambda held in auto
        // cannot do that. A node comes before its children, with two spaces per level: a child
        // under "Dzieci (1)" is at depth 2 and gets four.
        std::function<void(const QTreeWidgetItem*, int)> idz = [&](const QTreeWidgetItem* n, int gl) {
            w << QString(gl * 2, u' ') + n->text(0);
            for (int i = 0; i < n->childCount(); ++i)
                idz(n->child(i), gl + 1);
        };
        for (int i = 0; i < d->topLevelItemCount(); ++i)
            idz(d->topLevelItem(i), 0);
        return w;
    }
    // Finds the first node, from the top down, whose text begins with the given words, or null
    // when there is none. The prefix has to be distinct enough, as a second match is passed over.
    static QTreeWidgetItem* Wezel(const QTreeWidget* d, const QString& poczatek)
    {
        QTreeWidgetItem* wynik = nullptr;
        std::function<void(QTreeWidgetItem*)> idz = [&](QTreeWidgetItem* n) {
            // The walk goes on after a match, so this test keeps the first one from being
            // replaced.
            if (!wynik && n->text(0).startsWith(poczatek))
                wynik = n;
            for (int i = 0; i < n->childCount(); ++i)
                idz(n->child(i));
        };
        for (int i = 0; i < d->topLevelItemCount(); ++i)
            idz(d->topLevelItem(i));
        return wynik;
    }
    // Joins the cells of a row with bars. A cell without an item counts as empty, so a heading in
    // a grid of seven columns reads as its name and six bars.
    static QString Wiersz(const QTableWidget* s, int r)
    {
        QStringList k;
        for (int c = 0; c < s->columnCount(); ++c)
            k << (s->item(r, c) ? s->item(r, c)->text() : QString());
        return k.join(u'|');
    }
};

TEST_F(KroKartaOsobyTest, PodtytulZNumeremLintarTylkoDlaOsobyZLintara)
{
    // The fields have empty defaults, so a case names just what it sets.
    struct TPrzypadek {
        const char* Nazwa;
        QString System = {};
        QString Id = {};
        QString Rodowe = {};
        QString Koniec = {}; // what follows "rekord #id"
    };
    // The number depends on the system LT and not on having an id: I12 from GEDCOM and 77 without
    // a system show nothing. A maiden name comes before the number.
    const QList<TPrzypadek> przypadki = {
        {.Nazwa = "z programu", .System = QStringLiteral("UI"), .Koniec = QString()},
        {.Nazwa = "z GEDCOM", .System = QStringLiteral("GEDCOM"), .Id = QStringLiteral("I12"), .Koniec = QString()},
        {.Nazwa = "z Lintara",
            .System = QStringLiteral("LT"),
            .Id = QStringLiteral("4711"),
            .Koniec = QStringLiteral(",  LT 4711")},
        {.Nazwa = "z Lintara z nazwiskiem rodowym",
            .System = QStringLiteral("LT"),
            .Id = QStringLiteral("12"),
            .Rodowe = QStringLiteral("Lis"),
            .Koniec = QStringLiteral(",  nazwisko rodowe: Lis,  LT 12")},
        {.Nazwa = "bez systemu", .Id = QStringLiteral("77"), .Koniec = QString()},
    };
    QList<qint64> osoby;
    // All the people are written before the window opens, because Otworz closes the connection
    // these lines use.
    for (const TPrzypadek& p : przypadki) {
        const qint64 id = Osoba(QStringLiteral("Ewa"), QStringLiteral("Nowak"), QStringLiteral("F"));
        Wstaw(QStringLiteral("UPDATE person SET src_system = ?, src_id = ? WHERE id = ?"),
            {ParamTekstLubNull(p.System), ParamTekstLubNull(p.Id), ParamLiczba(id)});
        Wstaw(QStringLiteral("UPDATE person_name SET maiden = ? WHERE person_id = ?"),
            {ParamTekstLubNull(p.Rodowe), ParamLiczba(id)});
        osoby << id;
    }
    TFormGlowne okno;
    Otworz(okno);
    for (int i = 0; i < przypadki.size(); ++i) {
        okno.PrzejdzDoOsoby(osoby[i]);
        // The beginning is put together from the same label functions, so this test fixes the
        // ending alone; the wording of the sex and life status is fixed in the next one.
        const QString poczatek = EtykietaPlci(QStringLiteral("F")) + QStringLiteral(",  ")
            + OpisStanuZycia(CzytajStanZycia(okno.Db, osoby[i]), QStringLiteral("F")) + QStringLiteral(",  rekord #")
            + QString::number(osoby[i]);
        EXPECT_EQ(okno.LblPodtytul->text(), poczatek + przypadki[i].Koniec) << przypadki[i].Nazwa;
    }
    // The window is not shown in this test, so isVisible() would be false for both buttons.
    // isVisibleTo() tells whether a button would appear once the window does.
    EXPECT_TRUE(okno.BtnEdytujOsobe->isVisibleTo(&okno));
    EXPECT_FALSE(okno.BtnDna->isVisibleTo(&okno));
}

// A man born long ago is "prawdopodobnie zmarł", a woman "zmarła", and a
// person of unknown sex reads the neutral form.
TEST_F(KroKartaOsobyTest, PodtytulWFormiePlciOsoby)
{
    // The three differ in sex and share the birth year, so the subtitles can differ just in the
    // grammatical form.
    const qint64 jan = Osoba(QStringLiteral("Jan"), QStringLiteral("Kowal"), QStringLiteral("M"));
    const qint64 ewa = Osoba(QStringLiteral("Ewa"), QStringLiteral("Kowal"), QStringLiteral("F"));
    const qint64 ktos = Osoba(QStringLiteral("Kim"), QStringLiteral("Kowal"), QStringLiteral("U"));
    for (const qint64 id : {jan, ewa, ktos})
        Zdarzenie(id, QStringLiteral("birth"), 1850);
    TFormGlowne okno;
    Otworz(okno);
    const QList<QPair<qint64, QString>> przypadki = {
        {jan, QStringLiteral("mężczyzna,  prawdopodobnie zmarł - urodzenie 1850, ponad 110 lat temu,  rekord #")},
        {ewa, QStringLiteral("kobieta,  prawdopodobnie zmarła - urodzenie 1850, ponad 110 lat temu,  rekord #")},
        {ktos,
            QStringLiteral("płeć nieznana,  prawdopodobnie nie żyje - urodzenie 1850, ponad 110 lat temu,  rekord #")},
    };
    // 110 years from 1850 were over in 1960, so the expected text does not depend on the day the
    // test runs.
    for (const auto& p : przypadki) {
        okno.PrzejdzDoOsoby(p.first);
        EXPECT_EQ(okno.LblPodtytul->text(), p.second + QString::number(p.first));
    }
}

// Follows the events tab from the data to the windows it opens: an empty person, the rows and
// their styles, the refusals, and then the evidence and citation windows opened from different
// columns.
TEST_F(KroKartaOsobyTest, ZakladkaWydarzenZeStylamiIDowodami)
{
    const qint64 bez = Osoba(QStringLiteral("Adam"), QStringLiteral("Lis"), QStringLiteral("M"));
    const qint64 jan = Osoba(QStringLiteral("Jan"), QStringLiteral("Kowal"), QStringLiteral("M"));
    const qint64 krakow = Miejsce(QStringLiteral("Kraków"));
    const qint64 ur = Zdarzenie(jan, QStringLiteral("birth"), 1900, krakow);
    // The 0 means no place, so "w Wiedniu" is a description and belongs in column 3, not in the
    // place column.
    const qint64 odrzucony = Zdarzenie(jan, QStringLiteral("death"), 1950, 0, QStringLiteral("w Wiedniu"));
    Wstaw(QStringLiteral("UPDATE event SET fact_status = 'rejected' WHERE id = ?"), {ParamLiczba(odrzucony)});
    // Emptied before the window is made, because the window takes these two when it is made and
    // sets its buttons by them.
    Okna([](TOknaGlowne& o) {
        o.Cytowania = {};
        o.Dowod = {};
    });
    {
        // This window lives in its own block, so it is gone before the second one opens the same
        // file.
        TFormGlowne okno;
        Otworz(okno);

        // Without events: no rows and the count 0 in the caption.
        okno.PrzejdzDoOsoby(bez);
        EXPECT_EQ(okno.SgZdarzenia->rowCount(), 0);
        EXPECT_EQ(okno.PcKarta->tabText(1), QStringLiteral("Wydarzenia (0)"));

        okno.PrzejdzDoOsoby(jan);
        EXPECT_EQ(okno.PcKarta->tabText(1), QStringLiteral("Wydarzenia (2)"));
        // Three rows against the 2 in the caption: the heading is a row of the list and of the
        // grid but is not counted as an event.
        ASSERT_EQ(okno.FZdarzenia.size(), 3);
        ASSERT_EQ(okno.SgZdarzenia->rowCount(), 3);
        // The type "#" marks a heading, which has a name and no event behind it.
        EXPECT_EQ(okno.FZdarzenia[0].Typ, QStringLiteral("#"));
        EXPECT_EQ(Wiersz(okno.SgZdarzenia, 0), okno.FZdarzenia[0].Nazwa + QStringLiteral("||||||"));
        EXPECT_TRUE(okno.SgZdarzenia->item(0, 0)->font().bold());
        EXPECT_EQ(Wiersz(okno.SgZdarzenia, 1), QStringLiteral("narodziny|1900|Kraków||||brak źródła"));
        EXPECT_FALSE(okno.SgZdarzenia->item(1, 0)->font().bold());
        EXPECT_FALSE(okno.SgZdarzenia->item(1, 0)->font().italic());
        // The rejected fact: grey, italic, its status in brackets before the
        // description.
        EXPECT_EQ(okno.SgZdarzenia->item(2, 3)->text(),
            QStringLiteral("[") + EtykietaStatusuFaktu(QStringLiteral("rejected")) + QStringLiteral("] w Wiedniu"));
        EXPECT_TRUE(okno.SgZdarzenia->item(2, 0)->font().italic());
        // The grey is the palette's colour for disabled text, so the check holds under any colour
        // scheme.
        EXPECT_EQ(okno.SgZdarzenia->item(2, 0)->foreground().color(),
            okno.SgZdarzenia->palette().color(QPalette::Disabled, QPalette::Text));

        // The evidence windows are not given: their buttons cannot be pressed,
        // but the grid still says why a header row takes nothing.
        EXPECT_FALSE(okno.BtnZrodlaZdarzenia->isEnabled());
        EXPECT_FALSE(okno.BtnDowodZdarzenia->isEnabled());
        {
            // Has to exist before the actions below: it answers the message boxes, which would
            // otherwise wait for a user, and keeps their texts.
            TOknaModalne odpowiedzi({}, TOknaModalne::Domyslnie);
            okno.SgZdarzenia->setCurrentCell(0, 6);
            // The signal is sent directly, as the window is not shown and cannot take a real
            // double click. It does not move the current cell, so that is set first.
            emit okno.SgZdarzenia->cellDoubleClicked(0, 6);
            okno.SgZdarzenia->clearSelection();
            // clearSelection() leaves the current cell where it was, and the command could still
            // find a row through it.
            okno.SgZdarzenia->setCurrentCell(-1, -1);
            // Called as a method, because click() does nothing on a disabled button.
            okno.BtnZrodlaZdarzeniaClick();
            EXPECT_EQ(odpowiedzi.Teksty,
                (QStringList {QStringLiteral("Ta pozycja nie jest zdarzeniem - nie da się do niej niczego podpiąć."),
                    QStringLiteral("Najpierw wskaż zdarzenie na liście.")}));
        }
    }
    // Given (the window takes them when it is made): a double click on the
    // evidence column opens the evidence of the event, any other column its
    // citations.
    QStringList otwarte;
    // Here the copy is changed by hand and set before the second window is made, for the same
    // reason as above.
    TOknaGlowne okna = OknaGlowne();
    okna.Cytowania = [&](TKroDb&, qint64 id, const QString& opis, QWidget*) {
        otwarte << QStringLiteral("cytowania %1: ").arg(id) + opis;
        // False reports that nothing changed, while the evidence window below returns true and so
        // brings about the reload checked at the end.
        return false;
    };
    okna.Dowod = [&](TKroDb&, qint64 id, const QString& opis, QWidget*) {
        otwarte << QStringLiteral("dowód %1: ").arg(id) + opis;
        return true;
    };
    UstawOknaGlowne(okna);
    TFormGlowne okno;
    Otworz(okno);
    okno.PrzejdzDoOsoby(jan);
    EXPECT_TRUE(okno.BtnDowodZdarzenia->isEnabled());
    okno.SgZdarzenia->setCurrentCell(1, 6);
    emit okno.SgZdarzenia->cellDoubleClicked(1, 6);
    // Column 2 stands for any column but the evidence one, with the same row, so the two calls
    // differ just in the window that opens.
    okno.SgZdarzenia->setCurrentCell(1, 2);
    emit okno.SgZdarzenia->cellDoubleClicked(1, 2);
    EXPECT_EQ(otwarte,
        (QStringList {QStringLiteral("dowód %1: Jan Kowal  -  narodziny 1900, Kraków").arg(ur),
            QStringLiteral("cytowania %1: Jan Kowal  -  narodziny 1900, Kraków").arg(ur)}));
    // A change there reloads the grid with the same row current.
    EXPECT_EQ(okno.SgZdarzenia->currentRow(), 1);
}

// Compares the details of a deceased and of a living person: which section heads the list, which
// attributes are shown, how the rows are styled and when the note appears.
TEST_F(KroKartaOsobyTest, ZakladkaSzczegolowOsobyZmarlej)
{
    const qint64 jan = Osoba(QStringLiteral("Jan"), QStringLiteral("Kowal"), QStringLiteral("M"));
    Wstaw(QStringLiteral("UPDATE person SET life_status = 'deceased', note = 'Notatka o Janie' WHERE id = ?"),
        {ParamLiczba(jan)});
    Zdarzenie(jan, QStringLiteral("residence"), 1920, Miejsce(QStringLiteral("Kraków")));
    Zdarzenie(jan, QStringLiteral("residence"), 1930, Miejsce(QStringLiteral("Lwów")));
    Atrybut(jan, QStringLiteral("email"), QStringLiteral("jan@example.org"));
    // Jan is deceased, so this civil status must be missing from the rows below, while the same
    // attribute of the living Ewa is shown.
    Atrybut(jan, QStringLiteral("status"), QStringLiteral("żonaty"));
    const qint64 ewa = Osoba(QStringLiteral("Ewa"), QStringLiteral("Lis"), QStringLiteral("F"));
    Atrybut(ewa, QStringLiteral("status"), QStringLiteral("panna"));
    TFormGlowne okno;
    Otworz(okno);
    okno.PrzejdzDoOsoby(jan);
    QStringList wiersze;
    for (int r = 0; r < okno.SgAtrybuty->rowCount(); ++r)
        wiersze << Wiersz(okno.SgAtrybuty, r);
    // The heading has an empty value, hence the bar at its end. The residences follow by year and
    // the e-mail comes last.
    EXPECT_EQ(wiersze,
        (QStringList {EtykietaZakladki(4) + u'|', QStringLiteral("zamieszkanie|1920 Kraków"),
            QStringLiteral("zamieszkanie|1930 Lwów"), QStringLiteral("e-mail|jan@example.org")}));
    ASSERT_EQ(okno.FSzczegoly.size(), 4);
    // The styles kept beside the grid have to agree with what it shows: the heading is bold, a
    // residence plain and the e-mail grey. The list and the rows share their indexes.
    EXPECT_EQ(okno.FSzczegoly[0].Styl, TStylSzczegolu::Naglowek);
    EXPECT_TRUE(okno.SgAtrybuty->item(0, 0)->font().bold());
    EXPECT_EQ(okno.FSzczegoly[1].Styl, TStylSzczegolu::Zwykly);
    EXPECT_EQ(okno.FSzczegoly[3].Styl, TStylSzczegolu::Szary);
    EXPECT_EQ(okno.SgAtrybuty->item(3, 1)->foreground().color(),
        okno.SgAtrybuty->palette().color(QPalette::Disabled, QPalette::Text));
    // isHidden() tells whether the field itself was hidden. isVisible() would be false in either
    // case, as the window is not shown.
    EXPECT_FALSE(okno.MemNotatka->isHidden());
    EXPECT_EQ(okno.MemNotatka->toPlainText(), QStringLiteral("Notatka o Janie"));
    // A living person's civil status is shown, in the other section.
    okno.PrzejdzDoOsoby(ewa);
    EXPECT_EQ(okno.SgAtrybuty->rowCount(), 2);
    EXPECT_EQ(Wiersz(okno.SgAtrybuty, 0), EtykietaZakladki(5) + u'|');
    EXPECT_EQ(Wiersz(okno.SgAtrybuty, 1), QStringLiteral("stan cywilny|panna"));
    // Ewa has no note, so the field that held Jan's must be hidden again.
    EXPECT_TRUE(okno.MemNotatka->isHidden());
}

// Goes through a family of three generations: the text of the tree, its text in another language,
// and then the moves by click, by the node for unknown parents and by double click. The steps
// build on each other, as a later one starts from the person the earlier one left on the card.
TEST_F(KroKartaOsobyTest, DrzewoRodzinyINawigacjaPoKrewnych)
{
    const qint64 ojciec = Osoba(QStringLiteral("Jan"), QStringLiteral("Kowal"), QStringLiteral("M"));
    const qint64 matka = Osoba(QStringLiteral("Anna"), QStringLiteral("Kowal"), QStringLiteral("F"));
    const qint64 syn = Osoba(QStringLiteral("Piotr"), QStringLiteral("Kowal"), QStringLiteral("M"));
    const qint64 synowa = Osoba(QStringLiteral("Ewa"), QStringLiteral("Lis"), QStringLiteral("F"));
    const qint64 wnuk = Osoba(QStringLiteral("Adam"), QStringLiteral("Kowal"), QStringLiteral("M"));
    Zdarzenie(syn, QStringLiteral("birth"), 1925);
    // The father's parents, not linked to him yet.
    const qint64 dziadkowie = Zwiazek(Osoba(QStringLiteral("Stefan"), QStringLiteral("Kowal"), QStringLiteral("M")),
        Osoba(QStringLiteral("Maria"), QStringLiteral("Kowal"), QStringLiteral("F")));
    const qint64 rodzice = Zwiazek(ojciec, matka);
    // The son is the father's by birth and adopted by the mother, so one link checks both the
    // relation without a bracket and the one with it.
    Dziecko(rodzice, syn, QStringLiteral("birth"), QStringLiteral("adopted"));
    const qint64 malzenstwo = Zwiazek(syn, synowa);
    Dziecko(malzenstwo, wnuk);
    TFormGlowne okno;
    Otworz(okno);
    okno.PrzejdzDoOsoby(syn);
    // The birth relation without a bracket, the adoption with one.
    EXPECT_EQ(Drzewo(okno.TvRodzina),
        (QStringList {QStringLiteral("Rodzice"), QStringLiteral("  ojciec: Jan Kowal"),
            QStringLiteral("  matka: Anna Kowal  [adopcja]"), QStringLiteral("Związek 1: małżeństwo"),
            QStringLiteral("  żona: Ewa Lis"), QStringLiteral("  Dzieci (1)"), QStringLiteral("    Adam Kowal")}));
    EXPECT_EQ(okno.PcKarta->tabText(0), QStringLiteral("Rodzina (1 zw., 1 dz.)"));
    // This pointer is set while the tree has the node for unknown parents and is null otherwise,
    // also after the tree is filled again.
    EXPECT_EQ(okno.FWezelNieznaniRodzice, nullptr);

    // In another language the birth relation has no bracket either.
    UstawNapis(QStringLiteral("kroquery.rspochbiologiczne"), QStringLiteral("biological"));
    UstawNapis(QStringLiteral("kroquery.rspochadopcja"), QStringLiteral("adopted"));
    // Changing the texts does not touch a tree that is already filled, so the card is loaded
    // again. The bracket is left out by the relation and not by its Polish name, or "[biological]"
    // would show up here.
    okno.OdswiezPoZmianie(syn);
    EXPECT_EQ(Drzewo(okno.TvRodzina).mid(1, 2),
        (QStringList {QStringLiteral("  ojciec: Jan Kowal"), QStringLiteral("  matka: Anna Kowal  [adopted]")}));
    PrzywrocDomyslneNapisy();
    okno.OdswiezPoZmianie(syn);

    // Shown with its family open already.
    okno.FPierwszePokazanie = false;
    okno.show();
    // The clicks below need a window that is laid out, since their position comes from the
    // rectangle of a node.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&okno));
    // The tree must be on the tab in front to take real clicks.
    okno.PcKarta->setCurrentIndex(0);
    // A first click selects a relative, a second opens the relative's card.
    auto kliknij = [&](const QString& poczatek) {
        // Looked up again for each click, because a move to another person fills the tree anew and
        // an old node pointer would no longer hold.
        QTreeWidgetItem* w = Wezel(okno.TvRodzina, poczatek);
        // Leaves just this lambda on failure, which is enough to keep the next line from using a
        // null node.
        ASSERT_NE(w, nullptr) << qPrintable(poczatek);
        const QPoint p = okno.TvRodzina->visualItemRect(w).center();
        // visualItemRect() counts from the corner of the viewport, so the click goes to the
        // viewport and not to the tree.
        QTest::mouseClick(okno.TvRodzina->viewport(), Qt::LeftButton, {}, p);
    };
    kliknij(QStringLiteral("ojciec"));
    // The first click moved the selection and left the person on the card.
    EXPECT_EQ(okno.FOsobaId, syn);
    EXPECT_EQ(okno.TvRodzina->currentItem()->text(0), QStringLiteral("ojciec: Jan Kowal"));
    kliknij(QStringLiteral("ojciec"));
    EXPECT_EQ(okno.FOsobaId, ojciec);
    EXPECT_EQ(okno.LblOsoba->text(), QStringLiteral("Jan Kowal"));
    // The father has no parents recorded; his union shows his son.
    EXPECT_NE(okno.FWezelNieznaniRodzice, nullptr);
    EXPECT_EQ(Drzewo(okno.TvRodzina).mid(0, 2),
        (QStringList {QStringLiteral("Rodzice"), QStringLiteral("  nieznani - kliknij, żeby wpisać")}));
    // Clicking that node opens the parents editor; saved there, the tree
    // shows the parents.
    QList<qint64> edytowani;
    // Put in place while the window is open, so the click has to use the current set and not one
    // kept from the start.
    Okna([&](TOknaGlowne& o) {
        o.Rodzice = [&](TKroDb& db, qint64 osoba, QWidget*) -> qint64 {
            // Acts as an editor that was saved: it links the person to the waiting union through
            // the connection it is given, since the fixture's own is closed, and returns the id of
            // that union.
            edytowani << osoba;
            db.WykonajZ(QStringLiteral("INSERT INTO child_link(union_id, person_id, rel_father, rel_mother, "
                                       "sort_order, is_primary) VALUES (?, ?, 'birth', 'birth', 0, 1)"),
                {ParamLiczba(dziadkowie), ParamLiczba(osoba)});
            return dziadkowie;
        };
    });
    kliknij(QStringLiteral("nieznani"));
    // One click is enough on this node, and it opens the editor once, for the person on the card.
    EXPECT_EQ(edytowani, QList<qint64> {ojciec});
    EXPECT_EQ(okno.FOsobaId, ojciec);
    EXPECT_EQ(okno.FWezelNieznaniRodzice, nullptr);
    // The same person is still shown and the tree has been filled again, so the node has given way
    // to the two parents.
    EXPECT_EQ(Drzewo(okno.TvRodzina).mid(0, 3),
        (QStringList {QStringLiteral("Rodzice"), QStringLiteral("  ojciec: Stefan Kowal"),
            QStringLiteral("  matka: Maria Kowal")}));
    kliknij(QStringLiteral("Piotr Kowal"));
    // The first click selects the son and this one opens his card.
    kliknij(QStringLiteral("Piotr Kowal"));
    EXPECT_EQ(okno.FOsobaId, syn);
    // A double click on the selected spouse goes there.
    QTreeWidgetItem* zona = Wezel(okno.TvRodzina, QStringLiteral("żona"));
    ASSERT_NE(zona, nullptr);
    okno.TvRodzina->setCurrentItem(zona);
    emit okno.TvRodzina->itemDoubleClicked(zona, 0);
    // Lets work queued by the double click run before the result is checked.
    QApplication::processEvents();
    EXPECT_EQ(okno.FOsobaId, synowa);
    EXPECT_EQ(okno.LblOsoba->text(), QStringLiteral("Ewa Lis"));
}

// Checks the text that follows the kind of a union. It starts with a comma and a space because it
// is appended; without dates and places it is empty, so no stray comma is left.
TEST_F(KroKartaOsobyTest, OpisDatZwiazku)
{
    struct TPrzypadek {
        const char* Nazwa;
        // Marriage date, divorce date, and the places of the two, as the loop below assigns them.
        QString M = {}, R = {}, Mp = {}, Rp = {};
        QString Tekst = {};
    };
    // Different places stand in brackets beside their dates, while a shared place is written once
    // at the end. A divorce without a marriage date or between mere places gets the word "rozwód",
    // as a lone year would read as the wedding.
    const QList<TPrzypadek> przypadki = {
        {.Nazwa = "slub i rozwod w roznych miejscach",
            .M = QStringLiteral("1900"),
            .R = QStringLiteral("1920"),
            .Mp = QStringLiteral("Kraków"),
            .Rp = QStringLiteral("Lwów"),
            .Tekst = QStringLiteral(", 1900 (Kraków) - 1920 (Lwów)")},
        {.Nazwa = "slub i rozwod w jednym miejscu",
            .M = QStringLiteral("1900"),
            .R = QStringLiteral("1920"),
            .Mp = QStringLiteral("Kraków"),
            .Rp = QStringLiteral("Kraków"),
            .Tekst = QStringLiteral(", 1900 - 1920, Kraków")},
        {.Nazwa = "sam slub",
            .M = QStringLiteral("1900"),
            .Mp = QStringLiteral("Kraków"),
            .Tekst = QStringLiteral(", 1900, Kraków")},
        {.Nazwa = "sam rozwod bez miejsc", .R = QStringLiteral("1920"), .Tekst = QStringLiteral(", rozwód 1920")},
        {.Nazwa = "sam rozwod z miejscem",
            .R = QStringLiteral("1920"),
            .Rp = QStringLiteral("Lwów"),
            .Tekst = QStringLiteral(", rozwód 1920, Lwów")},
        {.Nazwa = "same miejsca",
            .Mp = QStringLiteral("Kraków"),
            .Rp = QStringLiteral("Lwów"),
            .Tekst = QStringLiteral(", Kraków, rozwód: Lwów")},
        {.Nazwa = "nic", .Tekst = QString()},
    };
    for (const TPrzypadek& p : przypadki) {
        TZwiazekInfo z;
        z.DataSlubu = p.M;
        z.DataRozwodu = p.R;
        z.MiejsceSlubu = p.Mp;
        z.MiejsceRozwodu = p.Rp;
        EXPECT_EQ(OpisDatZwiazku(z), p.Tekst) << p.Nazwa;
    }
}

// The unions are written without a number, and the card has to count them itself.
TEST_F(KroKartaOsobyTest, ZwiazekBezNumeruIDzieciBezRodzicow)
{
    const qint64 jan = Osoba(QStringLiteral("Jan"), QStringLiteral("Kowal"), QStringLiteral("M"));
    // No order of the unions recorded: they follow by id, numbered from 1.
    for (const char* imie : {"Anna", "Beata", "Celina"})
        Zwiazek(jan, Osoba(QString::fromLatin1(imie), QStringLiteral("Lis"), QStringLiteral("F")), 0);
    TFormGlowne okno;
    Otworz(okno);
    okno.PrzejdzDoOsoby(jan);
    // Four nodes at the top: the parents first, then the three unions, so index 3 is the third
    // union.
    ASSERT_EQ(okno.TvRodzina->topLevelItemCount(), 4);
    EXPECT_EQ(okno.TvRodzina->topLevelItem(3)->text(0), QStringLiteral("Związek 3: małżeństwo"));
    // Child 0 of a union is the spouse, so the line about children is child 1.
    EXPECT_EQ(okno.TvRodzina->topLevelItem(3)->child(1)->text(0), QStringLiteral("bez dzieci"));
    EXPECT_EQ(okno.PcKarta->tabText(0), QStringLiteral("Rodzina (3 zw., 0 dz.)"));
}

// Each tab is filled on its own: a failure is gathered and told in one box, and the other tabs
// still get their data.
TEST_F(KroKartaOsobyTest, ZakladkaKtoraZawiodlaNieZatrzymujePozostalych)
{
    const qint64 jan = Osoba(QStringLiteral("Jan"), QStringLiteral("Kowal"), QStringLiteral("M"));
    Zdarzenie(jan, QStringLiteral("birth"), 1900);
    // Gives the details tab something to show, so its two rows below, a heading and this
    // residence, prove that it was filled after the failure.
    Zdarzenie(jan, QStringLiteral("residence"), 1920, Miejsce(QStringLiteral("Kraków")));
    TFormGlowne okno;
    Otworz(okno);
    // A file damaged elsewhere: the table of citations, which only the
    // events tab reads, is gone under another name.
    okno.Db.Wykonaj(QStringLiteral("ALTER TABLE citation RENAME TO citation_gdzie_indziej"));
    {
        TOknaModalne odpowiedzi({}, TOknaModalne::Domyslnie);
        okno.PrzejdzDoOsoby(jan);
        // Stops the test here if no box came, as the next lines read the first title and text.
        ASSERT_EQ(odpowiedzi.Teksty.size(), 1);
        EXPECT_EQ(odpowiedzi.Tytuly[0], QStringLiteral("Kronikarium"));
        EXPECT_TRUE(odpowiedzi.Teksty[0].startsWith(
            QStringLiteral("Tych zakładek nie udało się wczytać dla tej osoby:\n  - Wydarzenia: EKroDb: ")))
            << qPrintable(odpowiedzi.Teksty[0]);
        // The message of the database is passed on, so the user sees which table was missing.
        EXPECT_TRUE(odpowiedzi.Teksty[0].contains(QStringLiteral("citation"))) << qPrintable(odpowiedzi.Teksty[0]);
        EXPECT_TRUE(odpowiedzi.Teksty[0].endsWith(QStringLiteral(
            "\n\nPozostałe zakładki są wczytane i można z nich korzystać. Dane w bazie są nietknięte - to błąd "
            "pokazywania, nie zapisu.")));
    }
    // The header, the family tree and the details are filled.
    EXPECT_EQ(okno.LblOsoba->text(), QStringLiteral("Jan Kowal"));
    // Jan has no union, so the parents are the sole node at the top.
    EXPECT_EQ(okno.TvRodzina->topLevelItemCount(), 1);
    EXPECT_EQ(okno.SgAtrybuty->rowCount(), 2);
    // Two tabs failing: one box, both lines in the order of the tabs.
    okno.Db.Wykonaj(QStringLiteral("ALTER TABLE child_link RENAME TO child_link_gdzie_indziej"));
    {
        TOknaModalne odpowiedzi({}, TOknaModalne::Domyslnie);
        // Cleared first, so that the rows counted at the end come from this fill and not from the
        // earlier one.
        okno.WyczyscKarte();
        okno.PokazOsobe(jan);
        ASSERT_EQ(odpowiedzi.Teksty.size(), 1);
        const QStringList linie = odpowiedzi.Teksty[0].split(u'\n');
        ASSERT_GE(linie.size(), 3);
        EXPECT_TRUE(linie[1].startsWith(QStringLiteral("  - Wydarzenia: EKroDb: "))) << qPrintable(linie[1]);
        EXPECT_TRUE(linie[2].startsWith(QStringLiteral("  - Rodzina: EKroDb: "))) << qPrintable(linie[2]);
    }
    EXPECT_EQ(okno.SgAtrybuty->rowCount(), 2);
}

// Takes the commands of the family tab through their life: nothing selected, a new and a changed
// union, a child added and detached, and the union deleted. Calls to the windows are recorded as
// lists of strings and compared with what each command should pass on.
TEST_F(KroKartaOsobyTest, PolecenieZwiazkowIDzieci)
{
    const qint64 jan = Osoba(QStringLiteral("Jan"), QStringLiteral("Kowal"), QStringLiteral("M"));
    const qint64 anna = Osoba(QStringLiteral("Anna"), QStringLiteral("Lis"), QStringLiteral("F"));
    const qint64 piotr = Osoba(QStringLiteral("Piotr"), QStringLiteral("Kowal"), QStringLiteral("M"));
    const qint64 adam = Osoba(QStringLiteral("Adam"), QStringLiteral("Nowy"), QStringLiteral("M"));
    const qint64 zwiazek = Zwiazek(jan, anna);
    Dziecko(zwiazek, piotr);
    TFormGlowne okno;
    QList<QStringList> wywolania;
    qint64 wybrana = adam;
    // Both windows answer at once instead of opening: the editor returns the union it was given
    // and the picker returns Adam.
    Okna([&](TOknaGlowne& okna) {
        okna.Zwiazek = [&](TKroDb&, qint64 z, qint64 o, QWidget*) -> qint64 {
            wywolania << QStringList {QStringLiteral("związek"), QString::number(z), QString::number(o)};
            return z;
        };
        okna.WybierzOsobe = [&](TKroDb&, const QString& tytul, qint64 wykluczona, const QString& nazwisko, int rola,
                                QWidget*) -> qint64 {
            wywolania << QStringList {tytul, QString::number(wykluczona), nazwisko, QString::number(rola)};
            return wybrana;
        };
    });
    auto wybierz = [&](const QString& poczatek) {
        QTreeWidgetItem* w = Wezel(okno.TvRodzina, poczatek);
        ASSERT_NE(w, nullptr) << qPrintable(poczatek);
        // The commands read the current item of the tree, so setting it is enough and no click is
        // needed.
        okno.TvRodzina->setCurrentItem(w);
    };
    // Without a person the union and child buttons wait for one; without a
    // selected union, each command says what to choose.
    for (QPushButton* b : {okno.BtnZwiazekDodaj, okno.BtnZwiazekZmien, okno.BtnZwiazekUsun, okno.BtnRodzinaDziecko,
             okno.BtnRodzinaOdlacz})
        EXPECT_FALSE(b->isEnabled()) << qPrintable(b->objectName());
    Otworz(okno);
    for (QPushButton* b : {okno.BtnZwiazekDodaj, okno.BtnRodzinaDziecko})
        EXPECT_FALSE(b->isEnabled()) << "an open family with nobody chosen: " << qPrintable(b->objectName());
    {
        TOknaModalne odpowiedzi({}, TOknaModalne::Domyslnie);
        okno.PrzejdzDoOsoby(jan);
        // Filling the card may leave an item current, and the messages below are for the case
        // without one.
        okno.TvRodzina->setCurrentItem(nullptr);
        okno.BtnZwiazekZmien->click();
        okno.BtnZwiazekUsun->click();
        okno.BtnRodzinaDziecko->click();
        // A partner is no child: nothing is detached.
        wybierz(QStringLiteral("żona"));
        // The wife belongs to the union but is not its child, so the command answers with the
        // message and the link to Piotr stays, as the count below confirms.
        okno.BtnRodzinaOdlacz->click();
        EXPECT_EQ(odpowiedzi.Tytuly,
            (QStringList {QStringLiteral("Związki"), QStringLiteral("Związki"), QStringLiteral("Dzieci"),
                QStringLiteral("Dzieci")}));
        EXPECT_EQ(odpowiedzi.Teksty,
            (QStringList {QStringLiteral("Zaznacz w drzewie związek, który chcesz zmienić."),
                QStringLiteral("Zaznacz w drzewie związek, który chcesz usunąć."),
                QStringLiteral("Zaznacz w drzewie związek, do którego dopisujemy dziecko."),
                QStringLiteral("Zaznacz w drzewie dziecko, które ma odejść od tej rodziny.")}));
    }
    // A refused command must stop before it opens a window.
    EXPECT_TRUE(wywolania.isEmpty());
    EXPECT_EQ(okno.Db.Liczba(QStringLiteral("SELECT COUNT(*) FROM child_link")), 1);

    // New union and the union of a selected child's branch in the editor.
    okno.BtnZwiazekDodaj->click();
    // A child's node is enough to name the union: the command takes the union of the branch the
    // node is in.
    wybierz(QStringLiteral("Piotr Kowal"));
    okno.BtnZwiazekZmien->click();
    // The id 0 asks the editor for a new union; the second call carries the id of the existing
    // one. Both pass the person on the card.
    EXPECT_EQ(wywolania,
        (QList<QStringList> {{QStringLiteral("związek"), QStringLiteral("0"), QString::number(jan)},
            {QStringLiteral("związek"), QString::number(zwiazek), QString::number(jan)}}));
    // Emptied so that the next comparison sees the call to the picker alone.
    wywolania.clear();

    // A child picked for the union: the picker leaves the person out and
    // presets the father's surname; the child joins the union.
    wybierz(QStringLiteral("Związek 1"));
    okno.BtnRodzinaDziecko->click();
    EXPECT_EQ(wywolania,
        (QList<QStringList> {{QStringLiteral("Dziecko - wskaż osobę"), QString::number(jan), QStringLiteral("Kowal"),
            QStringLiteral("1")}}));
    // Adding a child fills the card again but must not move to the child.
    EXPECT_EQ(okno.FOsobaId, jan);
    EXPECT_EQ(okno.PcKarta->tabText(0), QStringLiteral("Rodzina (1 zw., 2 dz.)"));

    // Detaching a child asks first; No keeps it, Yes detaches it.
    wybierz(QStringLiteral("Adam Nowy"));
    {
        // The list holds the answers for the boxes in the order they come; here one box, answered
        // with No.
        TOknaModalne odpowiedzi({Przycisk(QStringLiteral("No"))}, TOknaModalne::Domyslnie);
        okno.BtnRodzinaOdlacz->click();
        EXPECT_EQ(odpowiedzi.Teksty,
            QStringList {QStringLiteral("Odłączyć Adam Nowy od tej rodziny?\nSama osoba zostaje w bazie razem ze "
                                        "swoimi zdarzeniami.")});
    }
    EXPECT_EQ(okno.PcKarta->tabText(0), QStringLiteral("Rodzina (1 zw., 2 dz.)"));
    // Selected again, so this step does not rest on what the refusal left selected.
    wybierz(QStringLiteral("Adam Nowy"));
    {
        TOknaModalne odpowiedzi({Przycisk(QStringLiteral("Yes"))}, TOknaModalne::Domyslnie);
        okno.BtnRodzinaOdlacz->click();
    }
    EXPECT_EQ(okno.PcKarta->tabText(0), QStringLiteral("Rodzina (1 zw., 1 dz.)"));
    // Detaching removes the link to the union and leaves the person's own record.
    EXPECT_EQ(okno.Db.LiczbaZ(QStringLiteral("SELECT COUNT(*) FROM person WHERE id = ?"), {ParamLiczba(adam)}), 1);

    // Deleting the union: the partner and the children stay.
    wybierz(QStringLiteral("żona"));
    {
        TOknaModalne odpowiedzi({Przycisk(QStringLiteral("Yes"))}, TOknaModalne::Domyslnie);
        // The wife is selected, not the union's own line, and the union is still found from her.
        okno.BtnZwiazekUsun->click();
        ASSERT_EQ(odpowiedzi.Teksty.size(), 1);
        EXPECT_EQ(odpowiedzi.Tytuly[0], QStringLiteral("Usunięcie związku"));
        // Just the beginning is compared; the rest of the question is left open.
        EXPECT_TRUE(odpowiedzi.Teksty[0].startsWith(QStringLiteral("Usunąć małżeństwo: Anna Lis?\n\nZniknie ")))
            << qPrintable(odpowiedzi.Teksty[0]);
    }
    EXPECT_EQ(okno.PcKarta->tabText(0), QStringLiteral("Rodzina (0 zw., 0 dz.)"));
    EXPECT_EQ(okno.Db.Liczba(QStringLiteral("SELECT COUNT(*) FROM union_rec")), 0);
    // Jan, Anna, Piotr and the detached Adam: deleting the union took none of them.
    EXPECT_EQ(okno.Db.Liczba(QStringLiteral("SELECT COUNT(*) FROM person")), 4);
    EXPECT_EQ(okno.FOsobaId, jan);
}

// An error raised while a child is added ends in a message box with the title of the children
// commands, and leaves the table and the card as they were.
TEST_F(KroKartaOsobyTest, BladDodaniaDzieckaPokazanyZTytulemDzieci)
{
    const qint64 jan = Osoba(QStringLiteral("Jan"), QStringLiteral("Kowal"), QStringLiteral("M"));
    const qint64 anna = Osoba(QStringLiteral("Anna"), QStringLiteral("Lis"), QStringLiteral("F"));
    Zwiazek(jan, anna);
    TFormGlowne okno;
    // A picker that returns the person himself, whom the store refuses as
    // his own child.
    Okna([&](TOknaGlowne& o) {
        o.WybierzOsobe = [&](TKroDb&, const QString&, qint64, const QString&, int, QWidget*) -> qint64 { return jan; };
    });
    Otworz(okno);
    okno.PrzejdzDoOsoby(jan);
    // Index 0 holds the parents, so index 1 is the union the child would join.
    okno.TvRodzina->setCurrentItem(okno.TvRodzina->topLevelItem(1));
    // Made after the window is open, so it gathers just the boxes of the command below.
    TOknaModalne odpowiedzi({}, TOknaModalne::Domyslnie);
    okno.BtnRodzinaDziecko->click();
    ASSERT_EQ(odpowiedzi.Tytuly, QStringList {QStringLiteral("Dzieci")});
    EXPECT_FALSE(odpowiedzi.Teksty[0].isEmpty());
    // The refusal must leave no link behind.
    EXPECT_EQ(okno.Db.Liczba(QStringLiteral("SELECT COUNT(*) FROM child_link")), 0);
    EXPECT_EQ(okno.FOsobaId, jan);
}

// Leaves the program's own windows in place and checks by class name that the three commands open
// the right ones. Each is cancelled, so nothing is saved.
TEST_F(KroKartaOsobyTest, RodzinaOtwieraOknaOsobProgramu)
{
    const qint64 jan = Osoba(QStringLiteral("Jan"), QStringLiteral("Kowal"), QStringLiteral("M"));
    Zwiazek(jan, Osoba(QStringLiteral("Anna"), QStringLiteral("Lis"), QStringLiteral("F")));
    TFormGlowne okno;
    Otworz(okno);
    okno.FPierwszePokazanie = false;
    okno.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&okno));
    okno.PrzejdzDoOsoby(jan);
    QStringList klasy;
    // Notes the class of the window and rejects it, which lets the command that waits for the
    // window go on.
    auto anuluj = [&](QWidget* w) {
        klasy << QString::fromLatin1(w->metaObject()->className());
        qobject_cast<QDialog*>(w)->reject();
    };
    // Three answers for three windows, set up before the clicks, because a click does not return
    // until its window is closed.
    TOknaModalne okna({Dowolne(anuluj), Dowolne(anuluj), Dowolne(anuluj)});
    // The unknown parents, a new union, a child for the first union.
    QTreeWidgetItem* nieznani = okno.FWezelNieznaniRodzice;
    ASSERT_NE(nieznani, nullptr);
    QTest::mouseClick(
        okno.TvRodzina->viewport(), Qt::LeftButton, {}, okno.TvRodzina->visualItemRect(nieznani).center());
    okno.BtnZwiazekDodaj->click();
    okno.TvRodzina->setCurrentItem(okno.TvRodzina->topLevelItem(1));
    okno.BtnRodzinaDziecko->click();
    // Confirms that all three answers were used; a window that did not open would leave one over.
    EXPECT_TRUE(okna.Wszystkie());
    EXPECT_EQ(klasy,
        (QStringList {
            QStringLiteral("TFormRodzice"), QStringLiteral("TFormZwiazek"), QStringLiteral("TFormWybierzOsobe")}));
    // Cancelling keeps the same person on the card.
    EXPECT_EQ(okno.FOsobaId, jan);
}

// For a look under a real display: the main window with a small family,
// a person with parents, a union, events and details on the card, for
// eight seconds.
TEST_F(KroKartaOsobyTest, DISABLED_PokazKarte)
{
    // GoogleTest leaves out a test whose name begins with DISABLED_ unless it is asked to run such
    // tests as well, so the eight seconds do not slow a normal run.
    const qint64 ojciec = Osoba(QStringLiteral("Jan"), QStringLiteral("Kowalski"), QStringLiteral("M"));
    const qint64 matka = Osoba(QStringLiteral("Anna"), QStringLiteral("Kowalska"), QStringLiteral("F"));
    const qint64 syn = Osoba(QStringLiteral("Piotr"), QStringLiteral("Kowalski"), QStringLiteral("M"));
    const qint64 synowa = Osoba(QStringLiteral("Ewa"), QStringLiteral("Lis"), QStringLiteral("F"));
    const qint64 wnuk = Osoba(QStringLiteral("Adam"), QStringLiteral("Kowalski"), QStringLiteral("M"));
    // Thirty more people, so that the family has more to list than the five relatives.
    for (int i = 0; i < 30; ++i)
        Osoba(QStringLiteral("Osoba%1").arg(i), QStringLiteral("Nowak"),
            i % 2 ? QStringLiteral("F") : QStringLiteral("M"));
    const qint64 krakow = Miejsce(QStringLiteral("Kraków"));
    Zdarzenie(syn, QStringLiteral("birth"), 1925, krakow);
    Zdarzenie(syn, QStringLiteral("baptism"), 1925, krakow);
    Zdarzenie(syn, QStringLiteral("occupation"), 1950, 0, QStringLiteral("stolarz"));
    Zdarzenie(syn, QStringLiteral("residence"), 1950, Miejsce(QStringLiteral("Lwów")));
    Atrybut(syn, QStringLiteral("email"), QStringLiteral("piotr@example.org"));
    Dziecko(Zwiazek(ojciec, matka), syn, QStringLiteral("birth"), QStringLiteral("adopted"));
    Dziecko(Zwiazek(syn, synowa), wnuk);
    TFormGlowne okno;
    Otworz(okno);
    okno.FPierwszePokazanie = false;
    okno.show();
    okno.PrzejdzDoOsoby(syn);
    // Closes the window from the event loop after 8000 ms, which ends the loop below; closing it
    // by hand ends it sooner.
    QTimer::singleShot(8000, &okno, &QWidget::close);
    // Keeps the window drawn and answering while the test waits. The window is a local, so leaving
    // earlier would destroy it.
    while (okno.isVisible())
        QApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
}

} // namespace
