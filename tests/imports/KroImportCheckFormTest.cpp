// The check of a GEDCOM file against the family, driven as a user drives
// it: the four classes (a shared identifier, a score of 70 and more, 35 and
// more, anything else; a vetoed candidate never counts), the list's order,
// colours and filter, the details of a chosen person, the summary and its
// warning, the report, a file that cannot be read and a stop midway.
#include "imports/KroImportCheckForm.h"

#include "core/KroDb.h"
#include "gedcom/KroGedImport.h"
#include "persons/KroImiona.h"
#include "tests/OknaModalne.h"
#include "tests/RodzinaTestowa.h"

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

// Lower case here and upper case in the file's I1, so the match also shows that the case of an
// identifier does not count.
const char* const kUuidB = "bbbbbbbb-0000-4000-8000-000000000001";

// Nine persons: I1 shares Stefan Nowak's identifier under another name; I2
// is Jan Kowalski (75 points); I3 scores 35, I4 34; Maria Lis has a vetoed
// candidate of 75 points and one of 50 without a veto; the rest are new.
const QByteArray kPlik
    = QByteArrayLiteral("0 HEAD\n1 SOUR TESTPROG\n1 CHAR UTF-8\n1 GEDC\n2 VERS 5.5.1\n"
                        "0 @I1@ INDI\n1 NAME Zenon /Kos/\n1 SEX M\n1 _UID BBBBBBBB-0000-4000-8000-000000000001\n"
                        "0 @I2@ INDI\n1 NAME Jan /Kowalski/\n1 SEX M\n1 BIRT\n2 DATE 1850\n"
                        "0 @I3@ INDI\n1 NAME Piotr /Zieliński/\n1 SEX M\n1 DEAT Y\n"
                        "0 @I4@ INDI\n1 NAME Paweł /Zieliński/\n1 SEX M\n1 DEAT Y\n"
                        "0 @I5@ INDI\n1 NAME Maria /Lis/\n1 SEX F\n1 BIRT\n2 DATE 1800\n"
                        "0 @I6@ INDI\n1 NAME Ewa /Brak/\n1 SEX F\n"
                        "0 @I7@ INDI\n1 NAME Adam /Zieliński/\n1 SEX M\n"
                        "0 @I8@ INDI\n1 NAME Wojcieh /Zieliński/\n1 SEX M\n"
                        "0 @I9@ INDI\n1 NAME Katarzna /Zielińska/\n1 SEX F\n"
                        "0 @F1@ FAM\n1 HUSB @I7@\n1 CHIL @I3@\n"
                        "0 @F2@ FAM\n1 HUSB @I8@\n1 WIFE @I9@\n1 CHIL @I4@\n"
                        "0 TRLR\n");

// The family is built so that each file person lands on a chosen side of a class limit. Changing a
// name, sex or year in SetUp or in kPlik shifts the points, and with them the expected classes,
// order and counts in the tests below.
class KroImportCheckFormTest : public TRodzinaTestu {
protected:
    void SetUp() override
    {
        // TearDown calls the same function with null, so the name dictionary is not left tied to
        // the database of a finished test. Keep the two calls paired.
        WczytajSlownikImion(&db_);
        // Jan has to be inserted first: the details test expects him as "nr 1", and a later test
        // overwrites the uuid of the person with id 1.
        const qint64 jan = Osoba("Jan", "Kowalski", "M");
        Zdarzenie(jan, "birth", 1850);
        const qint64 stefan = Osoba("Stefan", "Nowak", "M");
        Wstaw(QStringLiteral("UPDATE person SET uuid = ? WHERE id = ?"),
            {ParamTekst(QString::fromLatin1(kUuidB)), ParamLiczba(stefan)});
        // Against I3 the given name, the sex and the father's given name Adam agree while the
        // surname differs. That gives 35 points, exactly the lower limit of the class to look at.
        const qint64 piotr = Osoba("Piotr", "Mazur", "M");
        Rodzice(Osoba("Adam", "Mazur", "M"), 0, piotr);
        // The file spells the parents of I4 Wojcieh and Katarzna, so they only resemble the
        // Wojciech and Katarzyna stored here. The result is 34 points, one short of the limit.
        const qint64 pawel = Osoba("Paweł", "Wrona", "M");
        Rodzice(Osoba("Wojciech", "Wrona", "M"), Osoba("Katarzyna", "Wrona", "F"), pawel);
        // The file's Maria Lis is a woman born in 1800. The man agrees on name and year but is
        // vetoed at 75 points; the woman born in 1850 reaches only 50 but has no veto, so she must
        // be the chosen candidate.
        Zdarzenie(Osoba("Maria", "Lis", "M"), "birth", 1800);
        Zdarzenie(Osoba("Maria", "Lis", "F"), "birth", 1850);
    }
    void TearDown() override { WczytajSlownikImion(nullptr); }

    // Adds one marriage with its partners and links the child to it as primary. A parent given as
    // 0 is unknown and gets no partner row, as with the mother of Piotr.
    void Rodzice(qint64 ojciec, qint64 matka, qint64 dziecko)
    {
        const qint64 z = Wstaw(
            QStringLiteral("INSERT INTO union_rec(uuid, union_kind) VALUES (?, 'marriage')"), {ParamTekst(NowyId())});
        for (const auto& [osoba, rola] : {std::pair {ojciec, "husband"}, std::pair {matka, "wife"}})
            if (osoba)
                Wstaw(QStringLiteral("INSERT INTO union_partner(union_id, person_id, role, seq) VALUES (?, ?, ?, 1)"),
                    {ParamLiczba(z), ParamLiczba(osoba), ParamTekst(QString::fromLatin1(rola))});
        Wstaw(QStringLiteral("INSERT INTO child_link(union_id, person_id, is_primary) VALUES (?, ?, 1)"),
            {ParamLiczba(z), ParamLiczba(dziecko)});
    }
    // Opening with WriteOnly empties an existing file, so two calls with one name in a test leave
    // the later content. The file is closed when f goes out of scope, before the window reads it.
    QString Plik(const QByteArray& tresc = kPlik, const QString& nazwa = QStringLiteral("rodzina.ged"))
    {
        const QString plik = katalog_.Sciezka(nazwa);
        QFile f(plik);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(tresc);
        return plik;
    }
    // Opens the window on the file; the action runs once the file is classed.
    void Pokaz(const QString& plik, bool przedImportem, const std::function<void(TFormSprawdzImport*)>& akcja,
        std::deque<TOknaModalne::TOkno> dalsze = {}, QStringList* tytuly = nullptr)
    {
        // The check window opens first, so its handler goes to the front of the queue. The
        // handlers in dalsze serve the message boxes and file dialogs that open after it, in that
        // order.
        dalsze.push_front(Okno<TFormSprawdzImport>([&](TFormSprawdzImport* f) {
            // qWaitFor keeps the event loop running, which lets the classing go on while the
            // handler waits, for up to 20 seconds.
            ASSERT_TRUE(QTest::qWaitFor([f] { return f->Zestawione(); }, 20000));
            akcja(f);
            // The action may have closed the window itself. Otherwise it is closed here, because
            // the call that opened it returns only after that.
            if (f->isVisible())
                f->BtnZamknij->click();
        }));
        // The queue has to exist before the window is opened, since the calls below block until
        // the window is closed.
        TOknaModalne okna(std::move(dalsze));
        if (przedImportem)
            SprawdzPrzedImportem(db_, plik, katalog_.Sciezka(QStringLiteral("export")), nullptr);
        else
            SprawdzPlikWobecRodziny(db_, plik, katalog_.Sciezka(QStringLiteral("export")), nullptr);
        if (tytuly)
            *tytuly = okna.Tytuly;
    }
    // Reads the rows in the order shown, so it reflects the sorting and the current filter, not
    // the order of the file.
    static QStringList Kolumna(QTreeWidget* l, int k)
    {
        QStringList w;
        for (int i = 0; i < l->topLevelItemCount(); ++i)
            w << l->topLevelItem(i)->text(k);
        return w;
    }
};

} // namespace

TEST_F(KroImportCheckFormTest, ClassesOrderAndDetails)
{
    QStringList tytuly;
    Pokaz(
        Plik(), false,
        [&](TFormSprawdzImport* f) {
            // The rows keep the order of the file, I1 at 0 to I9 at 8, while the list on screen is
            // sorted.
            const TWierszeImportu& w = f->Wiersze();
            ASSERT_EQ(w.size(), 9);
            QList<qint32> losy;
            for (const TWierszImportu& r : w)
                losy << r.Los;
            // One person in class 0, one in 1, two in 2 and five in 3. I3 with 35 points falls in
            // class 2, I4 with 34 in class 3, and I5 in class 2 by the candidate of 50 points.
            EXPECT_EQ(losy, (QList<qint32> {0, 1, 2, 3, 2, 3, 3, 3, 3}));
            EXPECT_EQ(w.at(0).Uid, QString::fromLatin1(kUuidB));
            // Zenon Kos and Stefan Nowak disagree so far that the comparison is vetoed, yet the
            // row stays in class 0: the shared identifier outranks the comparison.
            EXPECT_TRUE(w.at(0).Dopasowanie.Weto) << "compared with the family person of that identifier";
            EXPECT_EQ(w.at(2).Dopasowanie.Punkty, 35);
            EXPECT_EQ(w.at(3).Dopasowanie.Punkty, 34);
            EXPECT_EQ(w.at(4).Dopasowanie.Punkty, 50) << "the candidate without a veto, not the one of 75";
            EXPECT_FALSE(w.at(4).Dopasowanie.Weto);
            EXPECT_FALSE(w.at(5).MaKandydata);

            // Class first, then the points: Maria Lis (50) before Piotr (35).
            EXPECT_EQ(Kolumna(f->LvOsoby, 0).mid(0, 4),
                (QStringList {QStringLiteral("Zenon  Kos"), QStringLiteral("Jan  Kowalski"),
                    QStringLiteral("Maria  Lis"), QStringLiteral("Piotr  Zieliński")}));
            QTreeWidgetItem* pierwszy = f->LvOsoby->topLevelItem(0);
            EXPECT_EQ(pierwszy->text(3), QStringLiteral("jest w rodzinie - identyfikator"));
            EXPECT_EQ(pierwszy->text(8), QStringLiteral("wspólny identyfikator"));
            EXPECT_EQ(pierwszy->foreground(0).color(), QColor(0, 0x80, 0));
            EXPECT_EQ(f->LvOsoby->topLevelItem(1)->foreground(0).color(), QColor(0, 0x80, 0x80));
            EXPECT_EQ(f->LvOsoby->topLevelItem(2)->foreground(0).color(), QColor(0x80, 0, 0));
            EXPECT_EQ(f->LvOsoby->topLevelItem(1)->text(6), QStringLiteral("100%"));
            // The father's given name comes from F1, where I7 Adam is the husband and Piotr the
            // child.
            EXPECT_EQ(f->LvOsoby->topLevelItem(3)->text(2), QStringLiteral("Adam"));

            // The first figure joins classes 0 and 1, the next is class 2 and the last class 3: 2
            // + 2 + 5 = 9.
            EXPECT_EQ(f->LblPodsumowanie->text(),
                QStringLiteral(
                    "Osób w pliku: 9     jest już w rodzinie: 2 (w tym po identyfikatorze: 1)     do obejrzenia: "
                    "2     nowych: 5"));
            EXPECT_TRUE(f->LblOstrzezenie->text().startsWith(QStringLiteral("UWAGA: import dopisze 2 osoby, które")));
            EXPECT_TRUE(f->LblPlik->text().contains(QStringLiteral("program źródłowy: TESTPROG")));

            // The details of Jan Kowalski, then of a person nobody matches.
            f->LvOsoby->setCurrentItem(f->LvOsoby->topLevelItem(1));
            EXPECT_TRUE(f->LblSzczegoly->text().startsWith(QStringLiteral("Jan  Kowalski  [I2]   wobec:  nr 1 ")))
                << f->LblSzczegoly->text().toStdString();
            EXPECT_TRUE(f->LblSzczegoly->text().endsWith(
                QStringLiteral("punkty 75 z 75 możliwych, cech zgodnych 4 z 4 porównanych")));
            // All eight features are listed, although only four of them could be compared for this
            // pair.
            ASSERT_EQ(f->LvCechy->topLevelItemCount(), 8);
            EXPECT_EQ(f->LvCechy->topLevelItem(5)->text(0), QStringLiteral("data urodzenia"));
            EXPECT_EQ(f->LvCechy->topLevelItem(5)->text(4), QStringLiteral("25 z 25"));

            // The filter: those already in the family, those worth a look, the new.
            const QList<int> oczekiwane {2, 2, 5};
            // Index 0 is the unfiltered list, so the loop starts at 1 and reads the expected count
            // at i - 1. Filter 1 joins classes 0 and 1, which is why it shows two rows.
            for (int i = 1; i <= 3; ++i) {
                f->CbFiltr->setCurrentIndex(i);
                EXPECT_EQ(f->LvOsoby->topLevelItemCount(), oczekiwane.at(i - 1)) << i;
            }
            // The loop leaves the filter on the new persons. Within the class the points decide
            // the order, so Paweł with his 34 points is not at the end, and the last row is
            // someone without a candidate.
            f->LvOsoby->setCurrentItem(f->LvOsoby->topLevelItem(f->LvOsoby->topLevelItemCount() - 1));
            EXPECT_TRUE(f->LblSzczegoly->text().endsWith(
                QStringLiteral("nikt w rodzinie nie pasuje, ta osoba wejdzie jako nowa")))
                << f->LblSzczegoly->text().toStdString();
            EXPECT_EQ(f->LvCechy->topLevelItemCount(), 0);
            // The import button belongs to the window opened before an import; here the file is
            // only compared.
            EXPECT_FALSE(f->BtnImportuj->isVisible());
            EXPECT_FALSE(f->PbPostep->isVisible());
        },
        {}, &tytuly);
    EXPECT_EQ(tytuly, QStringList {QStringLiteral("Plik wobec rodziny - sprawdzenie przed importem")});
}

TEST_F(KroImportCheckFormTest, ReportSavedWithItsClasses)
{
    const QString raport = katalog_.Sciezka(QStringLiteral("export/raport.txt"));
    QString nazwa;
    QStringList teksty;
    QString tekst;
    // Both later windows open inside the click on the report button: first the file dialog,
    // answered with the path raport, then the message box, whose text is kept in teksty.
    Pokaz(Plik(), false,
        [&](TFormSprawdzImport* f) {
            nazwa = f->NazwaRaportu();
            tekst = f->TekstRaportu();
            f->BtnRaport->click();
        },
        {WybierzPlik(raport), Przycisk(QMessageBox::Ok, &teksty)});
    // The suggested name is built from the base name of the file, rodzina.ged.
    EXPECT_EQ(nazwa, QStringLiteral("sprawdzenie_rodzina.txt"));
    ASSERT_EQ(teksty.size(), 1);
    EXPECT_TRUE(teksty[0].startsWith(QStringLiteral("Raport zapisany:\n")));
    QFile f(raport);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray dane = f.readAll();
    EXPECT_TRUE(dane.startsWith("\xEF\xBB\xBF")) << "a byte-order mark";
    // The three bytes of the mark are skipped before decoding, and the lines are split at CR LF,
    // so a report with bare line feeds would come out as a single line and fail below.
    const QStringList linie = QString::fromUtf8(dane.mid(3)).split(QStringLiteral("\r\n"));
    EXPECT_EQ(linie.first(), QStringLiteral("Plik wobec rodziny - sprawdzenie przed importem"));
    EXPECT_TRUE(linie.contains(QStringLiteral("Osób w pliku           : 9")));
    EXPECT_TRUE(linie.contains(QStringLiteral("  w tym po identyfikatorze: 1")));
    // The title part has 17 characters, so 47 signs fill the heading to 64.
    EXPECT_TRUE(linie.contains(QStringLiteral("== do obejrzenia ") + QString(47, u'=')));
    EXPECT_TRUE(linie.contains(QStringLiteral("  I2  Jan  Kowalski  ur. 1850")));
    // One candidate each for I1, I2, I3 and I5. I4 has one as well, with 34 points, but as a new
    // person is listed without it.
    EXPECT_EQ(linie.filter(QStringLiteral("      -> nr ")).size(), 4) << "a candidate for classes 0 to 2";
    EXPECT_FALSE(dane.contains("przerwane"));
}

TEST_F(KroImportCheckFormTest, UnreadableFileAndEmptyReport)
{
    QStringList teksty, tytuly;
    // The first box reports the failed reading and comes up while the handler still waits for the
    // classing to end; the second answers the click on the report button. No file dialog is
    // queued, because an empty list is refused before a path is asked for.
    Pokaz(
        Plik("to nie jest GEDCOM\n", QStringLiteral("zly.ged")), true,
        [&](TFormSprawdzImport* f) {
            // Getting here shows that a failed reading also ends the classing; otherwise the wait
            // in Pokaz would run out.
            EXPECT_TRUE(f->Wiersze().isEmpty());
            EXPECT_TRUE(f->LblPodsumowanie->text().startsWith(QStringLiteral("Osób w pliku: 0 ")));
            EXPECT_EQ(f->LvOsoby->topLevelItemCount(), 0);
            f->BtnRaport->click();
        },
        {Przycisk(QMessageBox::Ok, &teksty), Przycisk(QMessageBox::Ok, &teksty)}, &tytuly);
    EXPECT_EQ(tytuly,
        (QStringList {QStringLiteral("Przed importem: plik wobec rodziny"), QStringLiteral("Plik wobec rodziny"),
            QStringLiteral("Plik wobec rodziny")}));
    ASSERT_EQ(teksty.size(), 2);
    EXPECT_TRUE(teksty[0].startsWith(QStringLiteral("Nie udało się wczytać pliku:\n"))) << teksty[0].toStdString();
    EXPECT_EQ(teksty[1], QStringLiteral("Nie ma czego zapisać - lista jest pusta."));
}

// A stop taken at the first pause keeps the persons classed so far, and
// every figure says it is partial.
TEST_F(KroImportCheckFormTest, StopKeepsPartialRows)
{
    bool przyjete = true;
    QStringList tytuly;
    {
        // Pokaz waits for the end of the classing before it runs its action, which is too late for
        // a stop, so the handler is queued directly here.
        TOknaModalne okna({Okno<TFormSprawdzImport>([&](TFormSprawdzImport* f) {
            // Clicked at the first pause of the classing, which runs next.
            QTimer::singleShot(0, f->BtnPrzerwij, [f] {
                EXPECT_TRUE(f->BtnPrzerwij->isVisible());
                // Importing is barred while the classing runs and possible again once it has
                // stopped, as checked after the wait.
                EXPECT_FALSE(f->BtnImportuj->isEnabled());
                f->BtnPrzerwij->click();
            });
            ASSERT_TRUE(QTest::qWaitFor([f] { return f->Zestawione(); }, 20000));
            EXPECT_TRUE(f->Przerwane());
            // The first pause comes after the first person, so exactly one row is left.
            EXPECT_EQ(f->Wiersze().size(), 1);
            EXPECT_EQ(f->LblOstrzezenie->text(),
                QStringLiteral("Zestawianie przerwane - te liczby dotyczą tylko osób policzonych do tej pory."));
            EXPECT_TRUE(f->TekstRaportu().contains(QStringLiteral("UWAGA: zestawianie zostało przerwane")));
            EXPECT_TRUE(f->BtnImportuj->isEnabled());
            // Accepting closes the window and makes SprawdzPrzedImportem return true, even though
            // the classing was cut short.
            f->BtnImportuj->click();
        })});
        przyjete = SprawdzPrzedImportem(db_, Plik(), QString(), nullptr);
        tytuly = okna.Tytuly;
    }
    EXPECT_TRUE(przyjete) << "import anyway";
}

// The stop button is read at the pauses (after persons 1, 21, 41, ...): a
// click that comes while persons 22 to 41 are classed stops after the 41st.
TEST_F(KroImportCheckFormTest, StopTakenAtTheNextPause)
{
    // With 45 persons the pauses fall after 1, 21 and 41, and four more persons remain after the
    // last one. A stop at 41 can therefore be told from a full run.
    QByteArray tresc = "0 HEAD\n1 CHAR UTF-8\n";
    for (int i = 1; i <= 45; ++i)
        tresc += "0 @I" + QByteArray::number(i) + "@ INDI\n1 NAME Osoba" + QByteArray::number(i) + " /Nowa/\n";
    tresc += "0 TRLR\n";
    int wierszy = 0;
    // A run without a stop comes first, to show that the 41 rows below are due to the click and
    // not to the file.
    Pokaz(Plik(tresc, QStringLiteral("duzy.ged")), false,
        [&](TFormSprawdzImport* f) { wierszy = int(f->Wiersze().size()); }, {});
    EXPECT_EQ(wierszy, 45) << "without a stop";

    QStringList etapy;
    {
        TOknaModalne okna({Okno<TFormSprawdzImport>([&](TFormSprawdzImport* f) {
            // Watches the pauses; at the one after person 21 the click is
            // posted, and so reaches the window at the next pause.
            QTimer straz;
            bool wyslany = false;
            // The lambda holds references to etapy, wyslany and the handler's other locals, so the
            // timer must not outlive this handler.
            QObject::connect(&straz, &QTimer::timeout, f, [&] {
                const QString t = f->LblPodsumowanie->text();
                if (etapy.isEmpty() || etapy.last() != t)
                    etapy << t;
                // wyslany lets the click be posted once, although the timer may fire many times
                // while the label shows the same text.
                if (!wyslany && t.startsWith(QStringLiteral("Zestawiam z rodziną: 21 z 45"))) {
                    wyslany = true;
                    // A direct click would take effect within the pause after person 21. Queued,
                    // it waits for the event loop to run again, by which time persons 22 to 41
                    // have been classed.
                    QMetaObject::invokeMethod(f->BtnPrzerwij, "click", Qt::QueuedConnection);
                }
            });
            // An interval of 0 fires whenever the event loop gets to run, so no pause of the
            // classing is missed.
            straz.start(0);
            ASSERT_TRUE(QTest::qWaitFor([f] { return f->Zestawione(); }, 20000));
            straz.stop();
            wierszy = int(f->Wiersze().size());
            EXPECT_TRUE(f->Przerwane());
            f->BtnZamknij->click();
        })});
        SprawdzPlikWobecRodziny(db_, Plik(tresc, QStringLiteral("duzy.ged")), QString(), nullptr);
    }
    // On a failure the message lists the distinct label texts seen, which show at which pauses the
    // watcher ran.
    EXPECT_EQ(wierszy, 41) << etapy.join(u'|').toStdString();
}

// With no person of the file in the family the warning is the green one.
TEST_F(KroImportCheckFormTest, NoRepeatsGreenMessage)
{
    Pokaz(Plik(QByteArrayLiteral("0 HEAD\n1 CHAR UTF-8\n0 @I1@ INDI\n1 NAME Ewa /Brak/\n0 TRLR\n"),
              QStringLiteral("inny.ged")),
        false, [&](TFormSprawdzImport* f) {
            EXPECT_EQ(f->LblOstrzezenie->text(),
                QStringLiteral("Żadna osoba z tego pliku nie powtarza rodziny - import niczego nie zdubluje."));
            // The same green marks the rows found by identifier in the list.
            EXPECT_EQ(f->LblOstrzezenie->palette().color(QPalette::WindowText), QColor(0, 0x80, 0));
        });
}

// An identifier made up from a cross-reference ("ged-indi-...") shares
// nothing, even when a family person carries it.
TEST_F(KroImportCheckFormTest, MadeUpIdentifierSharesNothing)
{
    // Id 1 is Jan Kowalski, the first person added in SetUp.
    Wstaw(QStringLiteral("UPDATE person SET uuid = 'ged-indi-i1' WHERE id = 1"));
    Pokaz(Plik(QByteArrayLiteral(
                   "0 HEAD\n1 CHAR UTF-8\n0 @I1@ INDI\n1 NAME Ewa /Brak/\n1 _UID GED-INDI-I1\n"
                   "0 @I2@ INDI\n1 NAME Zenon /Kos/\n1 _UID bbbbbbbb-0000-4000-8000-000000000001\n0 TRLR\n"),
              QStringLiteral("id.ged")),
        false, [&](TFormSprawdzImport* f) {
            ASSERT_EQ(f->Wiersze().size(), 2);
            // The value is read and lowered like any other identifier and now equals the one in
            // the family. The person is still new, so it is the prefix that rules the match out,
            // not a difference in the text.
            EXPECT_EQ(f->Wiersze().at(0).Uid, QStringLiteral("ged-indi-i1"));
            EXPECT_EQ(f->Wiersze().at(0).Los, klNowa);
            // The second person shows in the same run that an ordinary identifier still finds
            // Stefan Nowak.
            EXPECT_EQ(f->Wiersze().at(1).Los, klIdentyfikator);
        });
}

// Shows the check of a shared sample against a family that holds it, and
// of the test file, for a look under Xvfb.
TEST_F(KroImportCheckFormTest, DISABLED_PokazSprawdzenie)
{
    // GoogleTest leaves out tests with the DISABLED_ prefix unless asked to run them, and without
    // the sample data the test is skipped rather than failed.
    const QString probka = SciezkaDanychTestowych(QStringLiteral("gedcom/5/enum-ext.ged"));
    if (probka.isEmpty())
        GTEST_SKIP() << BrakDanychTestowych(QStringLiteral("gedcom/5/enum-ext.ged"));
    // The sample is imported into the family first, so that checking the same file afterwards
    // finds its persons already there.
    TGedImporter imp(db_);
    imp.Wczytaj(probka);
    imp.Importuj();
    // KRO_POKAZ=test shows the test file instead of the sample.
    const QString plik = qEnvironmentVariable("KRO_POKAZ") == QLatin1String("test") ? Plik() : probka;
    TFormSprawdzImport f(db_, plik, katalog_.Sciezka(QStringLiteral("export")), true);
    f.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return f.Zestawione(); }, 20000));
    // Takes the third row when there is one and the first otherwise, so that a short list still
    // shows some details.
    f.LvOsoby->setCurrentItem(f.LvOsoby->topLevelItem(f.LvOsoby->topLevelItemCount() > 2 ? 2 : 0));
    // The wait keeps events running, so the window is painted and stays on screen for eight
    // seconds before f is destroyed.
    QTest::qWait(8000);
}
