// The person list of the main window: the search as typed (surname,
// variant, Cyrillic form, record number, nobody), the dates read by blocks
// as rows are drawn, going to a person, the person commands through the
// editor the window is given, deleting a person with its question and
// undoing it from the journal window, and the Delete key in the search edit.
#include "app/KroListaOsob.h"
#include "app/KroJezyk.h"
#include "app/KroMainForm.h"
#include "app/KroUstawienia.h"
#include "core/KroDziennikForm.h"
#include "core/KroStore.h"
#include "persons/KroIndeksOsob.h"
#include "tests/OknaModalne.h"
#include "tests/RodzinaTestowa.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeView>
#include <QTreeWidget>

namespace {

class KroListaOsobTest : public TRodzinaTestu {
protected:
    void SetUp() override
    {
        ZapiszUstawienie(QString::fromLatin1(UstPominPowitanie), QStringLiteral("1"));
        // A window shown opens this family again, not a new default one.
        ZapiszUstawienie(QString::fromLatin1(UstRodzina), QStringLiteral("Test"));
    }
    // A test's own windows go with it.
    void TearDown() override { UstawOknaGlowne({}); }

    // The builder's connection closed, the family opened in the window.
    void Otworz(TFormGlowne& okno)
    {
        db_.Zamknij();
        okno.OtworzRodzine(Plik());
    }
    // "Surname Given names" of every row on the list, as the view shows them.
    static QStringList Wiersze(const TFormGlowne& okno)
    {
        QStringList w;
        const QAbstractItemModel* m = okno.LvOsoby->model();
        for (int i = 0; i < m->rowCount(); ++i)
            w << m->index(i, 0).data().toString() + u' ' + m->index(i, 1).data().toString();
        return w;
    }
    static QString Pasek(const TFormGlowne& okno) { return okno.LblPasekStanu->text(); }
    qint64 Zwiazek(qint64 maz, qint64 zona)
    {
        const qint64 u = Wstaw(
            QStringLiteral("INSERT INTO union_rec(uuid, union_kind) VALUES (?, 'marriage')"), {ParamTekst(NowyId())});
        Wstaw(QStringLiteral("INSERT INTO union_partner(union_id, person_id, role, seq) VALUES (?, ?, 'husband', 1)"),
            {ParamLiczba(u), ParamLiczba(maz)});
        Wstaw(QStringLiteral("INSERT INTO union_partner(union_id, person_id, role, seq) VALUES (?, ?, 'wife', 1)"),
            {ParamLiczba(u), ParamLiczba(zona)});
        return u;
    }
};

TEST_F(KroListaOsobTest, SzukanieWgTekstuJakWpisany)
{
    const qint64 jan = Osoba("Jan", "Kowalski", "M");
    Osoba("Anna", "Kowalska", "F");
    Osoba("Иван", "Коваленко", "M");
    Osoba("Ewa", "Nowak", "F");
    Skrypt("INSERT INTO surname_variant(canonical, variant, variant_kind) VALUES ('Kowalski', 'Kowalska', 'zona')");
    struct TPrzypadek {
        const char* Nazwa;
        QString Tekst;
        QStringList Wiersze;
    };
    const QList<TPrzypadek> przypadki = {
        {.Nazwa = "wszyscy",
            .Tekst = QString(),
            .Wiersze = {QStringLiteral("Kowalska Anna"), QStringLiteral("Kowalski Jan"), QStringLiteral("Nowak Ewa"),
                QStringLiteral("Коваленко Иван")}},
        {.Nazwa = "nazwisko", .Tekst = QStringLiteral("nowak"), .Wiersze = {QStringLiteral("Nowak Ewa")}},
        {.Nazwa = "wariant",
            .Tekst = QStringLiteral("Kowalski"),
            .Wiersze = {QStringLiteral("Kowalska Anna"), QStringLiteral("Kowalski Jan")}},
        {.Nazwa = "cyrylica", .Tekst = QStringLiteral("Kowalenko"), .Wiersze = {QStringLiteral("Коваленко Иван")}},
        {.Nazwa = "numer rekordu", .Tekst = QString::number(jan), .Wiersze = {QStringLiteral("Kowalski Jan")}},
        {.Nazwa = "nikt", .Tekst = QStringLiteral("Zzz"), .Wiersze = {}},
    };
    TFormGlowne okno;
    Otworz(okno);
    okno.PrzejdzDoOsoby(jan);
    ASSERT_EQ(okno.FOsobaId, jan);
    for (const TPrzypadek& p : przypadki) {
        okno.EdtSzukaj->setText(p.Tekst);
        EXPECT_EQ(Wiersze(okno), p.Wiersze) << p.Nazwa;
        EXPECT_EQ(Pasek(okno), QStringLiteral("Rodzina: Test     osób na liście: %1").arg(p.Wiersze.size())) << p.Nazwa;
    }
    // Matching nobody, the card keeps the person shown before.
    EXPECT_EQ(okno.FOsobaId, jan);
    EXPECT_EQ(okno.LblOsoba->text(), QStringLiteral("Jan Kowalski"));

    // Typed key by key, every keystroke narrows the list at once.
    okno.EdtSzukaj->clear();
    QTest::keyClicks(okno.EdtSzukaj, QStringLiteral("Kowalsk"));
    EXPECT_EQ(Wiersze(okno), (QStringList {QStringLiteral("Kowalska Anna"), QStringLiteral("Kowalski Jan")}));
    QTest::keyClick(okno.EdtSzukaj, Qt::Key_I);
    EXPECT_EQ(Wiersze(okno), (QStringList {QStringLiteral("Kowalska Anna"), QStringLiteral("Kowalski Jan")}));
}

TEST_F(KroListaOsobTest, DatyCzytaneBlokamiGdyWierszJestRysowany)
{
    Skrypt("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 160) "
           "INSERT INTO person(id, uuid, sex) SELECT i, 'u-' || i, 'U' FROM n");
    Skrypt("INSERT INTO person_name(person_id, given1, surname, is_primary) "
           "SELECT id, 'Jan', printf('N%03d', id), 1 FROM person");
    Skrypt("INSERT INTO event(uuid, event_type, scope, person_id, date_y) "
           "SELECT 'e-' || id, 'birth', 'person', id, 1800 + id FROM person");
    TFormGlowne okno;
    Otworz(okno);
    ASSERT_EQ(okno.FOsoby.size(), 160);
    const int przed = okno.FModelOsob->ZapytaniaDat();
    // Row 120 drawn first: rows 100 to 149 are read with one query.
    EXPECT_EQ(okno.LvOsoby->model()->index(120, 2).data().toString(), QStringLiteral("1921"));
    EXPECT_EQ(okno.FModelOsob->ZapytaniaDat(), przed + 1);
    for (int i = 0; i < 160; ++i)
        EXPECT_EQ(okno.FOsoby.at(i).DatyWczytane, i >= 100 && i < 150) << i;
    EXPECT_EQ(okno.FOsoby.at(149).DataUrodzenia, QStringLiteral("1950"));
    // The short last block and a row of a block read already.
    EXPECT_EQ(okno.LvOsoby->model()->index(159, 2).data().toString(), QStringLiteral("1960"));
    EXPECT_EQ(okno.LvOsoby->model()->index(101, 3).data().toString(), QString());
    EXPECT_EQ(okno.FModelOsob->ZapytaniaDat(), przed + 2);
    EXPECT_TRUE(okno.FOsoby.at(150).DatyWczytane);
    EXPECT_FALSE(okno.FOsoby.at(99).DatyWczytane);
}

TEST_F(KroListaOsobTest, PrzejdzDoOsobyUkrytejIBrakujacej)
{
    const qint64 jan = Osoba("Jan", "Kowal", "M");
    const qint64 ewa = Osoba("Ewa", "Nowak", "F");
    TFormGlowne okno;
    Otworz(okno);
    okno.EdtSzukaj->setText(QStringLiteral("Kowal"));
    // Hidden by the search: the search is emptied and the person selected.
    okno.PrzejdzDoOsoby(ewa);
    EXPECT_TRUE(okno.EdtSzukaj->text().isEmpty());
    EXPECT_EQ(okno.FOsoby.size(), 2);
    EXPECT_EQ(okno.FOsobaId, ewa);
    EXPECT_EQ(okno.LblOsoba->text(), QStringLiteral("Ewa Nowak"));
    ASSERT_EQ(okno.LvOsoby->selectionModel()->selectedRows().size(), 1);
    EXPECT_EQ(okno.FOsoby.at(okno.LvOsoby->selectionModel()->selectedRows().first().row()).Id, ewa);
    // An id that does not exist, with an empty search: nothing changes.
    okno.PrzejdzDoOsoby(999);
    EXPECT_EQ(okno.FOsobaId, ewa);
    // Selecting a row on the list shows its card.
    okno.LvOsoby->selectionModel()->select(
        okno.LvOsoby->model()->index(0, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    EXPECT_EQ(okno.FOsobaId, jan);
    EXPECT_EQ(okno.LblOsoba->text(), QStringLiteral("Jan Kowal"));
}

TEST_F(KroListaOsobTest, NowaIEdycjaPrzezEdytorOkna)
{
    const qint64 jan = Osoba("Jan", "Kowal", "M");
    {
        // Without the person editor, its commands cannot be chosen; nobody
        // is chosen, so there is nothing to delete either.
        TFormGlowne bez;
        EXPECT_FALSE(bez.Akcja(QStringLiteral("MnuNowa"))->isEnabled());
        EXPECT_FALSE(bez.Akcja(QStringLiteral("MnuEdytuj"))->isEnabled());
        EXPECT_FALSE(bez.BtnEdytujOsobe->isEnabled());
        EXPECT_FALSE(bez.Akcja(QStringLiteral("MnuUsun"))->isEnabled());
    }

    QList<qint64> otwarte;
    TOknaGlowne okna;
    okna.EdytujOsobe = [&](TKroDb& db, qint64 id, const QString& nazwisko, const QString& rodowe, const QString& plec,
                           QWidget*) -> qint64 {
        // The main window presets nothing.
        EXPECT_TRUE(nazwisko.isEmpty() && rodowe.isEmpty() && plec.isEmpty());
        otwarte << id;
        if (id > 0) {
            db.WykonajZ(
                QStringLiteral("UPDATE person_name SET surname = 'Kowalski' WHERE person_id = ?"), {ParamLiczba(id)});
            return id;
        }
        TOsobaEdycja o;
        o.Imie1 = QStringLiteral("Adam");
        o.Nazwisko = QStringLiteral("Nowak");
        o.Plec = QStringLiteral("M");
        return ZapiszOsobe(db, o);
    };
    UstawOknaGlowne(okna);
    TFormGlowne okno;
    QAction* nowa = okno.Akcja(QStringLiteral("MnuNowa"));
    QAction* edytuj = okno.Akcja(QStringLiteral("MnuEdytuj"));
    EXPECT_TRUE(nowa->isEnabled());
    // No person: Edit waits for one.
    EXPECT_FALSE(edytuj->isEnabled());
    EXPECT_FALSE(okno.BtnEdytujOsobe->isEnabled());
    {
        // No family: the new person is refused.
        TOknaModalne odpowiedzi({}, TOknaModalne::Domyslnie);
        nowa->trigger();
        edytuj->trigger();
        EXPECT_EQ(odpowiedzi.Teksty, (QStringList {QStringLiteral("Najpierw otwórz bazę.")}));
        EXPECT_TRUE(otwarte.isEmpty());
    }
    Otworz(okno);
    EXPECT_FALSE(edytuj->isEnabled()) << "an open family with nobody chosen";
    nowa->trigger();
    ASSERT_EQ(otwarte, QList<qint64> {0});
    // The new person is listed, selected and on the card.
    EXPECT_EQ(Wiersze(okno), (QStringList {QStringLiteral("Kowal Jan"), QStringLiteral("Nowak Adam")}));
    EXPECT_EQ(okno.LblOsoba->text(), QStringLiteral("Adam Nowak"));
    // Edited from the card's button: the card shows the change.
    okno.PrzejdzDoOsoby(jan);
    QTest::mouseClick(okno.BtnEdytujOsobe, Qt::LeftButton);
    EXPECT_EQ(otwarte, (QList<qint64> {0, jan}));
    EXPECT_EQ(okno.FOsobaId, jan);
    EXPECT_EQ(okno.LblOsoba->text(), QStringLiteral("Jan Kowalski"));
    EXPECT_EQ(Wiersze(okno), (QStringList {QStringLiteral("Kowalski Jan"), QStringLiteral("Nowak Adam")}));
}

TEST_F(KroListaOsobTest, UsuniecieOsobyZPytaniemICofniecieWDzienniku)
{
    const qint64 jan = Osoba("Jan", "Kowal", "M");
    const qint64 ewa = Osoba("Ewa", "Nowak", "F");
    const qint64 adam = Osoba("Adam", "Lis", "M");
    // Deleting him removes his birth first; the journal still heads the
    // entry by the person.
    Zdarzenie(adam, QStringLiteral("birth"), 1901);
    Zwiazek(jan, ewa);
    TFormGlowne okno;
    Otworz(okno);
    QAction* usun = okno.Akcja(QStringLiteral("MnuUsun"));
    // Nobody chosen: Delete cannot be chosen.
    EXPECT_FALSE(usun->isEnabled());
    // One union: the first plural form; no word of the deletion being final,
    // since the journal undoes it. Answered No: nothing changes.
    okno.PrzejdzDoOsoby(jan);
    {
        TOknaModalne odpowiedzi({Przycisk(QStringLiteral("No"))}, TOknaModalne::Domyslnie);
        usun->trigger();
        EXPECT_EQ(odpowiedzi.Tytuly, QStringList {QStringLiteral("Usunięcie osoby")});
        EXPECT_EQ(odpowiedzi.Teksty,
            QStringList {QStringLiteral("Usunąć osobę Jan Kowal (rekord #%1)?\n\nOsoba należy do 1 związku. Zniknie z "
                                        "niego razem ze swoimi zdarzeniami.")
                             .arg(jan)});
    }
    EXPECT_EQ(okno.FOsoby.size(), 3);
    EXPECT_EQ(okno.FOsobaId, jan);
    // No union: no plural sentence and no breaks.
    okno.PrzejdzDoOsoby(adam);
    {
        TOknaModalne odpowiedzi({Przycisk(QStringLiteral("Yes"))}, TOknaModalne::Domyslnie);
        usun->trigger();
        EXPECT_EQ(odpowiedzi.Teksty, QStringList {QStringLiteral("Usunąć osobę Adam Lis (rekord #%1)?").arg(adam)});
    }
    EXPECT_EQ(Wiersze(okno), (QStringList {QStringLiteral("Kowal Jan"), QStringLiteral("Nowak Ewa")}));
    EXPECT_EQ(okno.FOsobaId, 0);
    EXPECT_EQ(okno.LblOsoba->text(), QStringLiteral("Nie wybrano osoby"));
    EXPECT_TRUE(okno.LvOsoby->selectionModel()->selectedRows().isEmpty());
    EXPECT_EQ(okno.Db.LiczbaZ(QStringLiteral("SELECT COUNT(*) FROM person WHERE id = ?"), {ParamLiczba(adam)}), 0);

    // Undone in the journal window: the entry is headed by the person, and
    // the person is back on the list while the window is still open; the
    // undone entry cannot be undone again.
    QString naglowek;
    QStringList wierszePoCofnieciu;
    bool cofnijDostepne = true;
    {
        TOknaModalne okna({Okno<TFormDziennik>([&](TFormDziennik* d) {
                               d->LvWpisy->setCurrentItem(d->LvWpisy->topLevelItem(0));
                               naglowek = d->LvWpisy->topLevelItem(0)->text(2);
                               QTest::mouseClick(d->BtnCofnij, Qt::LeftButton);
                           }),
            Przycisk(QMessageBox::Yes), Znowu(Okno<TFormDziennik>([&](TFormDziennik* d) {
                wierszePoCofnieciu = Wiersze(okno);
                d->LvWpisy->setCurrentItem(d->LvWpisy->topLevelItem(0));
                cofnijDostepne = d->BtnCofnij->isEnabled();
                d->reject();
            }))});
        okno.Akcja(QStringLiteral("MnuDziennik"))->trigger();
        EXPECT_TRUE(okna.Wszystkie());
    }
    EXPECT_TRUE(naglowek.startsWith(QStringLiteral("usunięto: osoba "))) << qPrintable(naglowek);
    EXPECT_TRUE(naglowek.contains(QStringLiteral("Adam Lis"))) << qPrintable(naglowek);
    EXPECT_EQ(wierszePoCofnieciu,
        (QStringList {QStringLiteral("Kowal Jan"), QStringLiteral("Lis Adam"), QStringLiteral("Nowak Ewa")}));
    EXPECT_FALSE(cofnijDostepne);
    EXPECT_EQ(Wiersze(okno),
        (QStringList {QStringLiteral("Kowal Jan"), QStringLiteral("Lis Adam"), QStringLiteral("Nowak Ewa")}));
    okno.PrzejdzDoOsoby(adam);
    EXPECT_EQ(okno.LblOsoba->text(), QStringLiteral("Adam Lis"));
}

TEST_F(KroListaOsobTest, KlawiszDeleteWPoluSzukaniaUsuwaTekst)
{
    const qint64 jan = Osoba("Jan", "Kowal", "M");
    TFormGlowne okno;
    Otworz(okno);
    okno.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&okno));
    okno.PrzejdzDoOsoby(jan);
    okno.EdtSzukaj->setFocus();
    okno.EdtSzukaj->setText(QStringLiteral("Kowal"));
    okno.EdtSzukaj->setCursorPosition(0);
    {
        // No question: a box would be a failure.
        TOknaModalne odpowiedzi;
        QTest::keyClick(okno.EdtSzukaj, Qt::Key_Delete);
        QApplication::processEvents();
        EXPECT_TRUE(odpowiedzi.Teksty.isEmpty()) << qPrintable(odpowiedzi.Teksty.join(u'\n'));
    }
    EXPECT_EQ(okno.EdtSzukaj->text(), QStringLiteral("owal"));
    // On the list the key deletes the person (here answered No).
    okno.LvOsoby->setFocus();
    {
        TOknaModalne odpowiedzi({Przycisk(QStringLiteral("No"))}, TOknaModalne::Domyslnie);
        QTest::keyClick(okno.LvOsoby, Qt::Key_Delete);
        EXPECT_EQ(odpowiedzi.Tytuly, QStringList {QStringLiteral("Usunięcie osoby")});
    }
}

TEST_F(KroListaOsobTest, LataPrzedTysiacemIDatyPodwojneWKolumnach)
{
    const qint64 bolko = Osoba("Bolko", "Piast", "M");
    const qint64 urodzenie = Zdarzenie(bolko, QStringLiteral("birth"), 983);
    const qint64 zgon = Zdarzenie(bolko, QStringLiteral("death"), 1700);
    Skrypt(QStringLiteral("UPDATE event SET date_qual = 'about' WHERE id = %1; "
                          "UPDATE event SET date_m = 1, date_d = 4, date_cal = 'julian', date_dual = 1 WHERE id = %2")
               .arg(urodzenie)
               .arg(zgon)
               .toUtf8());
    const qint64 mieszko = Osoba("Mieszko", "Piast", "M");
    Skrypt(QStringLiteral("UPDATE event SET date_m = 4, date_d = 11 WHERE id = %1")
               .arg(Zdarzenie(mieszko, QStringLiteral("birth"), 879))
               .toUtf8());
    TFormGlowne okno;
    okno.resize(1300, 850);
    Otworz(okno);
    okno.show();
    QApplication::processEvents();
    const QAbstractItemModel* m = okno.LvOsoby->model();
    ASSERT_EQ(m->rowCount(), 2);
    // The year as the date texts write it: no leading zeros.
    EXPECT_EQ(m->index(0, 2).data().toString(), QStringLiteral("~983"));
    EXPECT_EQ(m->index(1, 2).data().toString(), QStringLiteral("11.04.879"));
    const QString podwojna = m->index(0, 3).data().toString();
    EXPECT_EQ(podwojna, QStringLiteral("04/14.01.1700"));
    // The death column is wide enough for a double date with a qualifier.
    const int potrzeba = okno.LvOsoby->fontMetrics().horizontalAdvance(QStringLiteral("~") + podwojna);
    EXPECT_GT(okno.LvOsoby->header()->sectionSize(2), potrzeba);
    EXPECT_GT(okno.LvOsoby->header()->sectionSize(3), potrzeba);
    // and the list's panel shows it whole.
    QHeaderView* naglowek = okno.LvOsoby->header();
    EXPECT_LE(naglowek->sectionViewportPosition(3) + potrzeba, okno.LvOsoby->viewport()->width());
}

TEST_F(KroListaOsobTest, StrzalkaWDolZPolaSzukaniaPrzechodziNaListe)
{
    Osoba("Jan", "Kowal", "M");
    const qint64 jerzy = Osoba("Jerzy", "Kowal", "M");
    Osoba("Ewa", "Nowak", "F");
    TFormGlowne okno;
    Otworz(okno);
    okno.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&okno));
    okno.EdtSzukaj->setFocus();
    QTest::keyClicks(okno.EdtSzukaj, QStringLiteral("Kowal"));
    ASSERT_EQ(Wiersze(okno), (QStringList {QStringLiteral("Kowal Jan"), QStringLiteral("Kowal Jerzy")}));
    // Down: into the list on the first row, whose card is shown; Down again
    // is the list's own key.
    QTest::keyClick(okno.EdtSzukaj, Qt::Key_Down);
    EXPECT_TRUE(okno.LvOsoby->hasFocus());
    EXPECT_EQ(okno.LvOsoby->currentIndex().row(), 0);
    EXPECT_EQ(okno.LblOsoba->text(), QStringLiteral("Jan Kowal"));
    QTest::keyClick(okno.LvOsoby, Qt::Key_Down);
    EXPECT_EQ(okno.FOsobaId, jerzy);
    EXPECT_EQ(okno.EdtSzukaj->text(), QStringLiteral("Kowal"));
}

// A look at the window: KRO_JEZYK=en shows it in English.
void JezykPokazu()
{
    if (qEnvironmentVariable("KRO_JEZYK") == QLatin1String("en"))
        UstawJezykProgramu(QStringLiteral("en"), SciezkaZrodel(QStringLiteral("data/jezyki")));
}

// The list with early years and a double date, nobody chosen.
TEST_F(KroListaOsobTest, DISABLED_PokazListe)
{
    JezykPokazu();
    const qint64 bolko = Osoba("Bolko", "Piast", "M");
    Zdarzenie(bolko, QStringLiteral("birth"), 983);
    const qint64 zgon = Zdarzenie(bolko, QStringLiteral("death"), 1700);
    Skrypt(QStringLiteral("UPDATE event SET date_qual = 'about' WHERE event_type = 'birth'; "
                          "UPDATE event SET date_m = 1, date_d = 4, date_cal = 'julian', date_dual = 1, "
                          "date_qual = 'about' WHERE id = %1")
               .arg(zgon)
               .toUtf8());
    Skrypt(QStringLiteral("UPDATE event SET date_m = 4, date_d = 11 WHERE id = %1")
               .arg(Zdarzenie(Osoba("Mieszko", "Piast", "M"), QStringLiteral("birth"), 879))
               .toUtf8());
    Zdarzenie(Osoba("Jan", "Kowalski", "M"), QStringLiteral("birth"), 1901);
    TFormGlowne okno;
    okno.resize(1300, 850);
    Otworz(okno);
    okno.show();
    QTest::qWait(8000);
}

// The same window with the list of a large family (the threshold lowered):
// read off the stored order, each row's texts read when it is drawn.
TEST_F(KroListaOsobTest, DISABLED_PokazListeDuzejRodziny)
{
    JezykPokazu();
    const qint64 prog = TIndeksOsob::ProgListyBezTekstow;
    TIndeksOsob::ProgListyBezTekstow = 1;
    for (int i = 0; i < 120; ++i)
        Zdarzenie(Osoba(QStringLiteral("Jan %1").arg(i), i % 2 ? QStringLiteral("Kowalski") : QStringLiteral("Nowak"),
                      "M"),
            QStringLiteral("birth"), 1800 + i);
    Wstaw(QStringLiteral("INSERT INTO person(uuid, sex) VALUES ('bez', 'U')"));
    TFormGlowne okno;
    okno.resize(1300, 850);
    Otworz(okno);
    okno.show();
    QTest::qWait(8000);
    TIndeksOsob::ProgListyBezTekstow = prog;
}

} // namespace

namespace {

// The whole list set aside while a search is shown comes back when the
// search is cleared, unless the family changed meanwhile (a write of the
// window's connection, an undo, a reopened file): then it is read anew.
TEST_F(KroListaOsobTest, CalaListaPoSzukaniuTylkoGdyRodzinaBezZmian)
{
    Osoba("Jan", "Kowalski", "M");
    Osoba("Ewa", "Nowak", "F");
    TFormGlowne okno;
    Otworz(okno);
    const QStringList obie = {QStringLiteral("Kowalski Jan"), QStringLiteral("Nowak Ewa")};
    EXPECT_EQ(Wiersze(okno), obie);
    // Unchanged: the same rows back.
    QTest::keyClicks(okno.EdtSzukaj, QStringLiteral("Now"));
    EXPECT_EQ(Wiersze(okno), QStringList {QStringLiteral("Nowak Ewa")});
    okno.EdtSzukaj->clear();
    EXPECT_EQ(Wiersze(okno), obie);

    struct TZmiana {
        const char* nazwa;
        std::function<void()> zmien;
        QStringList wiersze;
    };
    const QList<TZmiana> zmiany = {
        {"nowa osoba",
            [&] {
                okno.Db.Wykonaj(QStringLiteral("INSERT INTO person(uuid, sex) VALUES ('x1', 'F')"));
                okno.Db.Wykonaj(QStringLiteral("INSERT INTO person_name(person_id, given1, surname, is_primary) "
                                               "VALUES (last_insert_rowid(), 'Anna', 'Adamska', 1)"));
            },
            {QStringLiteral("Adamska Anna"), QStringLiteral("Kowalski Jan"), QStringLiteral("Nowak Ewa")}},
        {"zmienione nazwisko",
            [&] {
                okno.Db.Wykonaj(QStringLiteral("UPDATE person_name SET surname = 'Bąk' WHERE surname = 'Adamska'"));
            },
            {QStringLiteral("Bąk Anna"), QStringLiteral("Kowalski Jan"), QStringLiteral("Nowak Ewa")}},
        {"rodzina otwarta znowu",
            [&] {
                // Changed by another connection while the window had it closed.
                okno.Db.Zamknij();
                TKroDb inna;
                inna.Otworz(Plik());
                inna.Wykonaj(QStringLiteral("DELETE FROM person WHERE uuid = 'x1'"));
                inna.Zamknij();
                okno.OtworzRodzine(Plik());
                QTest::keyClicks(okno.EdtSzukaj, QStringLiteral("Now"));
            },
            obie},
    };
    for (const TZmiana& z : zmiany) {
        okno.EdtSzukaj->setText(QStringLiteral("Now"));
        z.zmien();
        okno.EdtSzukaj->clear();
        EXPECT_EQ(Wiersze(okno), z.wiersze) << z.nazwa;
    }
}

} // namespace
