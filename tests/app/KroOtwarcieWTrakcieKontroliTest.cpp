// A large family is shown and browsed while its file check still reads the
// file (here every family, the size threshold lowered): the list and the
// card read at once; a write waits for the check and then runs with the
// opening finished (the journal records it); a write that gets past that
// wait is refused with the program's message; a check that fails closes the
// family with nothing of it written, whether the timer or a write finishes
// the opening.
#include "app/KroMainForm.h"
#include "app/KroUstawienia.h"
#include "core/KroDb.h"
#include "tests/OknaModalne.h"
#include "tests/RodzinaTestowa.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QFile>
#include <QLabel>
#include <QTest>
#include <QTreeView>
#include <QTimer>

namespace {

class KroOtwarcieWTrakcieKontroli : public TRodzinaTestu {
protected:
    void SetUp() override
    {
        ZapiszUstawienie(QString::fromLatin1(UstPominPowitanie), QStringLiteral("1"));
        ZapiszUstawienie(QString::fromLatin1(UstRodzina), QStringLiteral("Test"));
        prog_ = TFormGlowne::ProgPrzegladaniaPodczasKontroli;
        TFormGlowne::ProgPrzegladaniaPodczasKontroli = 0;
    }
    void TearDown() override { TFormGlowne::ProgPrzegladaniaPodczasKontroli = prog_; }

    QByteArray Skrot() const
    {
        QFile f(Plik());
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
    }
    // Garbage over the root page of an index of the events, which neither the
    // list nor the card reads: the file fails SQLite's quick check.
    void UszkodzIndeksZdarzen()
    {
        Skrypt("CREATE INDEX ix_test_opis ON event(description)");
        for (int i = 0; i < 200; ++i)
            Zdarzenie(1, QStringLiteral("birth"), 1800 + i, 0, QStringLiteral("opis %1").arg(i));
        const qint64 strona = db_.Liczba(QStringLiteral("SELECT rootpage FROM sqlite_master WHERE name = 'ix_test_opis'"));
        const qint64 rozmiar = db_.Liczba(QStringLiteral("PRAGMA page_size"));
        db_.Zamknij();
        QFile f(Plik());
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.seek((strona - 1) * rozmiar));
        ASSERT_EQ(f.write(QByteArray(64, char(0xA5))), 64);
    }
    qint64 prog_ = 0;
};

TEST_F(KroOtwarcieWTrakcieKontroli, ListaOdRazuZapisCzekaNaKontrole)
{
    const qint64 jan = Osoba("Jan", "Kowalski", "M");
    Osoba("Ewa", "Nowak", "F");
    db_.Zamknij();
    const QByteArray przed = Skrot();
    TFormGlowne okno;
    okno.OtworzRodzine(Plik());
    ASSERT_TRUE(okno.KontrolaTrwa());
    EXPECT_EQ(okno.FOsoby.size(), 2);
    EXPECT_TRUE(okno.LblPasekStanu->text().contains(QStringLiteral("trwa kontrola pliku")))
        << qPrintable(okno.LblPasekStanu->text());
    // Browsing and searching read only.
    okno.PrzejdzDoOsoby(jan);
    EXPECT_EQ(okno.LblOsoba->text(), QStringLiteral("Jan Kowalski"));
    okno.EdtSzukaj->setText(QStringLiteral("Now"));
    EXPECT_EQ(okno.FOsoby.size(), 1);
    okno.EdtSzukaj->clear();
    EXPECT_EQ(Skrot(), przed);
    // A statement that writes without the wrapper's write path is refused
    // in the program's words.
    try {
        okno.Db.Zapytanie(QStringLiteral("INSERT INTO person(uuid) VALUES ('x') RETURNING id"));
        ADD_FAILURE() << "written during the check";
    } catch (const EKroDb& e) {
        EXPECT_EQ(e.Komunikat(), QStringLiteral("Plik rodziny jest jeszcze sprawdzany. Zmiany można zapisać dopiero "
                                                "po zakończeniu kontroli pliku."));
    }
    EXPECT_TRUE(okno.KontrolaTrwa());
    // A write waits for the check and the rest of the opening: the journal
    // then records it.
    okno.Db.WykonajZ(QStringLiteral("UPDATE person_name SET surname = 'Kowal' WHERE person_id = ?"), {ParamLiczba(jan)});
    EXPECT_FALSE(okno.KontrolaTrwa());
    EXPECT_GT(okno.Db.Liczba(QStringLiteral("SELECT COUNT(*) FROM undo_row")), 0);
    EXPECT_FALSE(okno.LblPasekStanu->text().contains(QStringLiteral("trwa kontrola pliku")));
    okno.OdswiezListe();
    EXPECT_EQ(okno.FOsoby.first().Nazwisko, QStringLiteral("Kowal"));
}

TEST_F(KroOtwarcieWTrakcieKontroli, TimerKonczyOtwarcie)
{
    Osoba("Jan", "Kowalski", "M");
    db_.Zamknij();
    TFormGlowne okno;
    okno.OtworzRodzine(Plik());
    ASSERT_TRUE(okno.KontrolaTrwa());
    EXPECT_TRUE(QTest::qWaitFor([&] { return !okno.KontrolaTrwa(); }, 10000));
    EXPECT_TRUE(okno.Db.Otwarta());
    EXPECT_EQ(okno.FOsoby.size(), 1);
    // The journal's triggers are in: the opening ran to its end.
    okno.Db.Wykonaj(QStringLiteral("UPDATE person SET sex = 'U'"));
    EXPECT_GT(okno.Db.Liczba(QStringLiteral("SELECT COUNT(*) FROM undo_row")), 0);
}

TEST_F(KroOtwarcieWTrakcieKontroli, NieudanaKontrolaZamykaRodzineBezZapisu)
{
    Osoba("Jan", "Kowalski", "M");
    UszkodzIndeksZdarzen();
    const QByteArray przed = Skrot();
    for (const bool zZapisu : {true, false}) {
        TFormGlowne okno;
        okno.OtworzRodzine(Plik());
        ASSERT_TRUE(okno.KontrolaTrwa()) << zZapisu;
        EXPECT_EQ(okno.FOsoby.size(), 1) << zZapisu;
        if (zZapisu) {
            // The write is refused with the check's message.
            try {
                okno.Db.Wykonaj(QStringLiteral("UPDATE person SET sex = 'U'"));
                ADD_FAILURE() << "written to a damaged family";
            } catch (const EKro& e) {
                EXPECT_TRUE(e.Komunikat().contains(QStringLiteral("uszkodzony"))) << qPrintable(e.Komunikat());
            }
        } else {
            TOknaModalne odpowiedzi({Przycisk(QMessageBox::Ok)}, TOknaModalne::Domyslnie);
            EXPECT_TRUE(QTest::qWaitFor([&] { return !okno.KontrolaTrwa(); }, 10000));
            ASSERT_EQ(odpowiedzi.Teksty.size(), 1);
            EXPECT_TRUE(odpowiedzi.Teksty.first().contains(QStringLiteral("uszkodzony")))
                << qPrintable(odpowiedzi.Teksty.first());
        }
        EXPECT_FALSE(okno.KontrolaTrwa()) << zZapisu;
        EXPECT_FALSE(okno.Db.Otwarta()) << zZapisu;
        EXPECT_TRUE(okno.FOsoby.isEmpty()) << zZapisu;
        EXPECT_EQ(Skrot(), przed) << zZapisu;
    }
}

// A large family (the threshold lowered) is shown off the stored order: the
// rows carry only their ids until the view draws them, and read the same
// texts as the query; the search's index is built once the check is over,
// and after a change the whole list is read off the order again.
TEST_F(KroOtwarcieWTrakcieKontroli, DuzaRodzinaZPorzadkuWIndeksie)
{
    const qint64 prog = TIndeksOsob::ProgListyBezTekstow;
    TIndeksOsob::ProgListyBezTekstow = 1;
    const qint64 jan = Osoba("Jan", "Kowalski", "M");
    Osoba("Ewa", "Nowak", "F");
    Osoba("Adam", "Abacki", "M");
    Wstaw(QStringLiteral("INSERT INTO person(uuid, sex) VALUES ('bez', 'U')"));
    db_.Zamknij();
    const auto teksty = [](TFormGlowne& okno) {
        QStringList w;
        QAbstractItemModel* m = okno.LvOsoby->model();
        for (int r = 0; r < m->rowCount(); ++r)
            w << m->data(m->index(r, 0)).toString() + u'|' + m->data(m->index(r, 1)).toString();
        return w;
    };
    TFormGlowne okno;
    okno.OtworzRodzine(Plik());
    ASSERT_TRUE(okno.KontrolaTrwa());
    ASSERT_EQ(okno.FOsoby.size(), 4);
    EXPECT_FALSE(okno.FIndeks.Aktualny(okno.Db));
    EXPECT_FALSE(okno.FOsoby.at(0).NazwyWczytane);
    const QStringList wzor = {"?|", "Abacki|Adam", "Kowalski|Jan", "Nowak|Ewa"};
    EXPECT_EQ(teksty(okno), wzor);
    EXPECT_TRUE(okno.FOsoby.at(3).NazwyWczytane);
    // A search during the check builds the index it needs.
    okno.EdtSzukaj->setText(QStringLiteral("Now"));
    ASSERT_EQ(okno.FOsoby.size(), 1);
    EXPECT_EQ(okno.FOsoby.first().Nazwisko, QStringLiteral("Nowak"));
    okno.EdtSzukaj->clear();
    EXPECT_EQ(teksty(okno), wzor);
    // The timer finishes the opening and the index is current then.
    okno.FIndeks.Wyczysc();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !okno.KontrolaTrwa(); }, 10000));
    EXPECT_TRUE(okno.FIndeks.Aktualny(okno.Db));
    // A change: the whole list from the index, which follows it in place.
    okno.Db.WykonajZ(QStringLiteral("UPDATE person_name SET surname = 'Zet' WHERE person_id = ?"), {ParamLiczba(jan)});
    okno.OdswiezListe();
    EXPECT_TRUE(okno.FIndeks.PoprawionyWMiejscu());
    EXPECT_TRUE(okno.FOsoby.at(0).NazwyWczytane);
    EXPECT_EQ(teksty(okno), QStringList({"?|", "Abacki|Adam", "Nowak|Ewa", "Zet|Jan"}));
    // Without the index the whole list is read off the order again.
    okno.FIndeks.Wyczysc();
    okno.Db.WykonajZ(QStringLiteral("UPDATE person_name SET given1 = 'Ewelina' WHERE given1 = 'Ewa'"), {});
    okno.OdswiezListe();
    EXPECT_FALSE(okno.FOsoby.at(0).NazwyWczytane);
    EXPECT_EQ(teksty(okno), QStringList({"?|", "Abacki|Adam", "Nowak|Ewelina", "Zet|Jan"}));
    okno.EdtSzukaj->setText(QStringLiteral("Zet"));
    ASSERT_EQ(okno.FOsoby.size(), 1);
    EXPECT_EQ(okno.FOsoby.first().Id, jan);
    okno.EdtSzukaj->clear();
    okno.PrzejdzDoOsoby(jan);
    EXPECT_EQ(okno.LblOsoba->text(), QStringLiteral("Jan Zet"));
    TIndeksOsob::ProgListyBezTekstow = prog;
}

// A look at the window while the check runs: the list and the card shown,
// the status bar telling that changes wait.
TEST_F(KroOtwarcieWTrakcieKontroli, DISABLED_PokazKontrolePliku)
{
    const qint64 jan = Osoba("Jan", "Kowalski", "M");
    Osoba("Ewa", "Nowak", "F");
    Osoba("Anna", "Wiśniewska", "F");
    Zdarzenie(jan, QStringLiteral("birth"), 1901);
    db_.Zamknij();
    TFormGlowne okno;
    okno.FPierwszePokazanie = false;
    okno.resize(1180, 720);
    okno.OtworzRodzine(Plik());
    okno.PrzejdzDoOsoby(jan);
    // The window's timer that would finish the opening is held for the look.
    for (QTimer* t : okno.findChildren<QTimer*>())
        if (t->interval() == 50)
            t->stop();
    okno.show();
    QTest::qWait(8000);
}

} // namespace

