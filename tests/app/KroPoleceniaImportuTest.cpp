// The import, undo and export commands of the main window, driven through
// its menu: a GEDCOM import and its undo leave the family as it was in every
// table, emptying the family for an import only after the file was read and
// a copy put aside, and the export command's window.
#include "app/KroPoleceniaImportu.h"

#include "app/KroJezyk.h"
#include "app/KroMainForm.h"
#include "app/KroPodsumowanieImportu.h"
#include "app/KroProgram.h"
#include "app/KroUstawienia.h"
#include "core/KroDb.h"
#include "imports/KroImportCheckForm.h"
#include "imports/KroImportOsobyForm.h"
#include "imports/KroKolejkaImportu.h"
#include "imports/KroKolejkaImportuForm.h"
#include "tests/OknaModalne.h"
#include "tests/RodzinaTestowa.h"
#include "tests/TestUtil.h"

#include <gtest/gtest.h>

#include <cstdio>

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QLineEdit>
#include <QMessageBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTreeView>
#include <QTreeWidget>

namespace {

// Drives the import, undo, comparison, queue and export commands through the main window's menu
// and checks the family's database before and after. Most tests write this small GEDCOM of a
// couple and their child to a file, open the window on a family with one person, and queue one
// action for each window in the order the windows appear. ZawartoscRodziny turns the whole family
// into text, so an undo or a refusal is judged by comparing two strings. One test without a window
// covers the text that lists the import's remarks.
const char* const kMalyGedcom = "0 HEAD\n"
                                "1 SOUR TEST\n"
                                "1 GEDC\n"
                                "2 VERS 5.5.1\n"
                                "1 CHAR UTF-8\n"
                                "0 @I1@ INDI\n"
                                "1 NAME Jan /Kowalski/\n"
                                "1 SEX M\n"
                                "1 BIRT\n"
                                "2 DATE 12 MAR 1901\n"
                                "2 PLAC Kraków\n"
                                "1 FAMS @F1@\n"
                                "0 @I2@ INDI\n"
                                "1 NAME Anna /Nowak/\n"
                                "1 SEX F\n"
                                "1 FAMS @F1@\n"
                                "0 @I3@ INDI\n"
                                "1 NAME Piotr /Kowalski/\n"
                                "1 SEX M\n"
                                "1 FAMC @F1@\n"
                                "0 @F1@ FAM\n"
                                "1 HUSB @I1@\n"
                                "1 WIFE @I2@\n"
                                "1 CHIL @I3@\n"
                                "1 MARR\n"
                                "2 DATE 1925\n"
                                "0 TRLR\n";

// Makes the missing folders first and replaces a file of the same name. ASSERT_TRUE returns from
// this function only: after a failed open nothing is written, the test is marked failed and the
// caller goes on.
void Zapisz(const QString& plik, const QByteArray& tresc)
{
    QDir().mkpath(QFileInfo(plik).absolutePath());
    QFile f(plik);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(tresc);
}

// The question of the import answered by one of its buttons ("BtnDopisz",
// "BtnWyczysc", "BtnAnuluj").
TOknaModalne::TOkno Wybierz(const char* przycisk, QStringList* teksty = nullptr)
{
    // The action runs later and holds copies of the two pointers, so the name and the list must
    // live until the window has been answered. Callers pass a literal and a local of the test.
    return Okno<QMessageBox>([=](QMessageBox* m) {
        if (teksty)
            *teksty << m->text();
        // Found by object name, so the button's wording can change without breaking the tests that
        // only need to press it.
        auto* b = m->findChild<QAbstractButton*>(QString::fromLatin1(przycisk));
        ASSERT_NE(b, nullptr) << przycisk;
        b->click();
    });
}

// The check of the file against a family that holds persons, once it has
// classed the file: import anyway, or withdraw.
TOknaModalne::TOkno Sprawdzenie(bool importuj, QStringList* teksty = nullptr)
{
    return Okno<TFormSprawdzImport>([=](TFormSprawdzImport* f) {
        // The comparison goes on after the window has appeared, so neither the warning nor the
        // buttons are used until it is done. qWaitFor keeps handling events meanwhile and gives up
        // after 20 seconds.
        ASSERT_TRUE(QTest::qWaitFor([f] { return f->Zestawione(); }, 20000));
        if (teksty)
            *teksty << f->LblOstrzezenie->text();
        (importuj ? f->BtnImportuj : f->BtnZamknij)->click();
    });
}

// The summary window of a finished import: its whole text kept, closed by
// OK.
TOknaModalne::TOkno Podsumowanie(QStringList* teksty = nullptr)
{
    return Okno<TFormPodsumowanieImportu>([=](TFormPodsumowanieImportu* p) {
        if (teksty)
            *teksty << p->Tekst();
        p->BtnOk->click();
    });
}

// One action for any window of an import: the file dialog gets the file,
// a question is answered No, a message Ok.
TOknaModalne::TOkno DowolneImportu(const QString& plik, QStringList* teksty)
{
    // Accepts by class, not by title, for imports where the order or number of windows depends on
    // the file.
    const auto pasuje = [](QWidget* w) {
        return qobject_cast<QFileDialog*>(w) || qobject_cast<QMessageBox*>(w)
            || qobject_cast<TFormPodsumowanieImportu*>(w);
    };
    return {QStringLiteral("a file dialog, a message box or the summary"), pasuje, [=](QWidget* w) {
                if (qobject_cast<QFileDialog*>(w)) {
                    // Borrows the action of the helper made for this one kind of window and
                    // applies it to the window at hand.
                    WybierzPlik(plik).Akcja(w);
                    return;
                }
                if (qobject_cast<TFormPodsumowanieImportu*>(w)) {
                    Podsumowanie(teksty).Akcja(w);
                    return;
                }
                // By now only a message box is left of the three accepted classes. Its text goes
                // into teksty without a null check, so unlike the helpers above this one needs a
                // list.
                auto* m = qobject_cast<QMessageBox*>(w);
                ASSERT_NE(m, nullptr) << w->windowTitle().toStdString();
                *teksty << m->text();
                // button() gives null when the box has no such button, so a box without No is
                // taken for a plain message and gets Ok.
                if (QAbstractButton* nie = m->button(QMessageBox::No))
                    nie->click();
                else
                    m->button(QMessageBox::Ok)->click();
            }};
}

// A shared sample file, or empty (the test skips) when the folder is absent.
QString PlikProbki(const char* nazwa)
{
    // The path is made absolute, so it holds whatever the working directory is.
    const QString plik = SciezkaDanychTestowych(QStringLiteral("gedcom/5/") + QString::fromLatin1(nazwa));
    return !plik.isEmpty() && QFileInfo::exists(plik) ? QFileInfo(plik).absoluteFilePath() : QString();
}

// Every row of every table of the family but those of the journal itself,
// the stored tag inventory of the last file and SQLite's counters, as text
// sorted within each table.
QString ZawartoscRodziny(TKroDb& db)
{
    // The names are gathered first and the cursor's block ends before the tables themselves are
    // read.
    QStringList tabele;
    {
        // The undo tables must stay out because an import and its undo write to them, and the
        // texts before and after could never be equal. In LIKE an underscore matches any one
        // character, so a name such as undoXlog would be left out as well.
        auto k = db.Kursor(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE "
                                          "'sqlite_%' AND name NOT LIKE 'undo_%' AND name <> 'ged_tag_seen' "
                                          "ORDER BY name"));
        while (k->Krok())
            tabele << k->KolumnaTekst(0);
    }
    QString wynik;
    for (const QString& t : tabele) {
        QString nazwa = t;
        // A table name cannot be bound as a parameter, so it is put into the statement in double
        // quotes, with each quote inside it doubled.
        nazwa.replace(u'"', QStringLiteral("\"\""));
        QStringList wiersze;
        auto k = db.Kursor(QStringLiteral("SELECT * FROM \"") + nazwa + u'"');
        while (k->Krok()) {
            QStringList pola;
            // NULL is written out as a word, so a field that turned from NULL into an empty text
            // shows as a difference.
            for (int i = 0; i < k->LiczbaKolumn(); ++i)
                pola << (k->KolumnaNull(i) ? QStringLiteral("NULL") : k->KolumnaTekst(i));
            wiersze << pola.join(u'|');
        }
        // A SELECT without ORDER BY promises no order, and rows put back by an undo may come in
        // another one than before.
        wiersze.sort();
        // Each table gets its heading even with no rows, so a row that moved to another table or a
        // table that vanished changes the text.
        wynik += QStringLiteral("== ") + t + u'\n' + wiersze.join(u'\n') + u'\n';
    }
    return wynik;
}

// The tests of this class leave db_ alone and work on okno.Db, the family that the main window
// opens by itself.
class KroPoleceniaImportuTest : public TRodzinaTestu {
protected:
    KroPoleceniaImportuTest()
        : TRodzinaTestu(TWersja::Zadna)
    {
        ZapiszUstawienie(QString::fromLatin1(UstPominPowitanie), QStringLiteral("1"));
    }

    // The window on the default family, with one person in it.
    void Otworz(TFormGlowne& okno)
    {
        okno.show();
        // Lets the window handle the events that showing it has queued before the database is
        // looked at.
        QApplication::processEvents();
        ASSERT_TRUE(okno.Db.Otwarta());
        // This person makes the family non-empty, so a GEDCOM import goes through the check and
        // the question. She has no person_name row; her uuid later tells whether the old family
        // was cleared.
        okno.Db.WykonajZ("INSERT INTO person(uuid, sex) VALUES (?, ?)",
            {ParamTekst(QStringLiteral("u-ewa")), ParamTekst(QStringLiteral("F"))});
    }
    QString Plik(const QString& nazwa, const QByteArray& tresc)
    {
        const QString sciezka = SciezkaProgramu(QStringLiteral("pliki/") + nazwa);
        Zapisz(sciezka, tresc);
        return sciezka;
    }
    static qint64 Osoby(TKroDb& db) { return db.Liczba("SELECT COUNT(*) FROM person"); }
    QStringList Kopie() const
    {
        // entryList gives an empty list for a folder that does not exist, so no Backup folder and
        // an empty one both count as no copy.
        return QDir(SciezkaProgramu(QStringLiteral("Backup"))).entryList(QDir::Files, QDir::Name);
    }
};

TEST_F(KroPoleceniaImportuTest, ImportZMenuICofniecieZostawiajaRodzineJakByla)
{
    TFormGlowne okno;
    Otworz(okno);
    // Taken after Otworz, so the person it added belongs to the state that the undo must bring
    // back.
    const QString przed = ZawartoscRodziny(okno.Db);
    const QString plik = Plik(QStringLiteral("maly.ged"), kMalyGedcom);

    QStringList teksty, tytuly;
    Polecenie(okno, "MnuImportGed",
        {WybierzPlik(plik), Sprawdzenie(true), Wybierz("BtnDopisz", &teksty), Podsumowanie(&teksty)}, &tytuly);
    // Fatal because the lines below index teksty, which needs both the question and the summary to
    // have come. The check was given no list, so teksty[0] is the question and teksty[1] the
    // summary.
    ASSERT_EQ(tytuly,
        (QStringList {QStringLiteral("Wskaż plik GEDCOM"), QStringLiteral("Przed importem: plik wobec rodziny"),
            QStringLiteral("Import"), QStringLiteral("Import zakończony")}));
    EXPECT_EQ(teksty[0],
        QStringLiteral("Baza zawiera już 1 osobę.\n\nRekordy z pliku można dopisać obok istniejących albo najpierw "
                       "wyczyścić rodzinę (jej kopia zostanie odłożona)."));
    EXPECT_TRUE(teksty[1].contains(QStringLiteral("w pliku   w bazie   ocena"))) << teksty[1].toStdString();
    EXPECT_TRUE(teksty[1].contains(QStringLiteral("\nUwagi importu:\nPlik      : "))) << teksty[1].toStdString();
    // One person who was there plus the three from the file.
    EXPECT_EQ(Osoby(okno.Db), 4);
    // After the import no person is selected on the card.
    EXPECT_EQ(okno.FOsobaId, 0);
    // The batch with the highest id is the newest; its label is the text that the undo question
    // shows below.
    EXPECT_EQ(okno.Db.TekstZ("SELECT label FROM undo_batch ORDER BY id DESC LIMIT 1", {}),
        QStringLiteral("Import z pliku maly.ged"));
    EXPECT_TRUE(Kopie().isEmpty()) << "appending needs no copy";

    teksty.clear();
    Polecenie(
        okno, "MnuCofnijImport", {Przycisk(QMessageBox::Yes, &teksty), Przycisk(QMessageBox::Ok, &teksty)}, &tytuly);
    ASSERT_EQ(teksty.size(), 2);
    EXPECT_TRUE(teksty[0].startsWith(QStringLiteral("Cofnąć ten import?\n\nImport z pliku maly.ged\nKiedy: ")));
    // Counts the three persons that came with the file, not all four in the family.
    EXPECT_TRUE(teksty[0].contains(QStringLiteral("Zniknie osób: 3\n"))) << teksty[0].toStdString();
    EXPECT_FALSE(teksty[0].contains(QStringLiteral("CAŁA rodzina")));
    EXPECT_EQ(teksty[1], QStringLiteral("Import cofnięty - rodzina wróciła do stanu sprzed niego."));
    // Equal although the import and the undo are both journalled, because the journal's tables are
    // left out of the text.
    EXPECT_EQ(ZawartoscRodziny(okno.Db), przed);

    // Nothing is left to undo.
    teksty.clear();
    Polecenie(okno, "MnuCofnijImport", {Przycisk(QMessageBox::Ok, &teksty)});
    EXPECT_EQ(teksty,
        QStringList {QStringLiteral("Nie ma czego cofać - od otwarcia tej rodziny nie było importu, "
                                    "albo ostatni został już cofnięty.")});
}

// The Lintar export from the menu: one batch that the undo takes back
// whole; a hostile file refused with the family as it was.
TEST_F(KroPoleceniaImportuTest, ImportLintarZMenuICofniecie)
{
    TFormGlowne okno;
    Otworz(okno);
    const QString przed = ZawartoscRodziny(okno.Db);
    QStringList teksty, tytuly;
    // The family holds a person, yet only the file dialog and one message are queued: the file is
    // refused before the question whether to append or clear.
    Polecenie(okno, "MnuImport",
        {WybierzPlik(SciezkaZrodel("tests/fixtures/lintar/encje_rozrost.lt")), Przycisk(QMessageBox::Ok, &teksty)},
        &tytuly);
    ASSERT_EQ(teksty.size(), 1);
    EXPECT_TRUE(teksty[0].contains(QStringLiteral("deklaracje DTD"))) << teksty[0].toStdString();
    EXPECT_TRUE(teksty[0].endsWith(QStringLiteral("Rodzina została taka, jaka była przed importem.")));
    EXPECT_EQ(ZawartoscRodziny(okno.Db), przed);

    teksty.clear();
    // Unlike a GEDCOM import this one has no comparison window before the question, and it ends
    // with a message box in place of the summary window.
    Polecenie(okno, "MnuImport",
        {WybierzPlik(SciezkaZrodel("tests/fixtures/lintar/rodzina.lt")), Wybierz("BtnDopisz"),
            Przycisk(QMessageBox::Ok, &teksty)},
        &tytuly);
    ASSERT_EQ(tytuly,
        (QStringList {QStringLiteral("Wskaż plik bazy Lintar"), QStringLiteral("Import"),
            QStringLiteral("Import zakończony")}));
    ASSERT_EQ(teksty.size(), 1);
    EXPECT_TRUE(teksty[0].startsWith(QStringLiteral("                  w pliku   w bazie   ocena\n")))
        << teksty[0].toStdString();
    EXPECT_TRUE(teksty[0].contains(QStringLiteral("\nUwagi importu:\nBaza LT: Rodzina Nowaków\n")));
    EXPECT_TRUE(teksty[0].contains(QStringLiteral("odwołanie 4 wskazuje nieznany obiekt 555")));
    // Six persons from the file beside the one who was there, which agrees with the six that the
    // undo announces.
    EXPECT_EQ(Osoby(okno.Db), 7);
    // Joins the label and the kind into one value, so a single comparison checks both columns of
    // the newest batch.
    EXPECT_EQ(okno.Db.TekstZ("SELECT label || '|' || kind FROM undo_batch ORDER BY id DESC LIMIT 1", {}),
        QStringLiteral("Import z Lintar: rodzina.lt|lintar"));

    teksty.clear();
    Polecenie(okno, "MnuCofnijImport", {Przycisk(QMessageBox::Yes, &teksty), Przycisk(QMessageBox::Ok, &teksty)});
    EXPECT_TRUE(teksty.value(0).contains(QStringLiteral("Zniknie osób: 6\n"))) << teksty.value(0).toStdString();
    EXPECT_EQ(ZawartoscRodziny(okno.Db), przed);
}

// The closing message of a Lintar import over the main window, left open
// to be looked at.
TEST_F(KroPoleceniaImportuTest, DISABLED_PokazKoniecImportuLintar)
{
    TFormGlowne okno;
    okno.resize(1300, 850);
    okno.show();
    QApplication::processEvents();
    // The second action only moves the closing message and leaves it open, so trigger() returns
    // when somebody closes it. gtest passes over tests named DISABLED_ unless it is told to run
    // them.
    TOknaModalne okna({WybierzPlik(SciezkaZrodel("tests/fixtures/lintar/rodzina.lt")),
                          Dowolne([](QWidget* w) { w->move(200, 60); })},
        TOknaModalne::Blad, 60000);
    okno.Akcja(QStringLiteral("MnuImport"))->trigger();
}

TEST_F(KroPoleceniaImportuTest, PytanieImportuMowiCoRobiKazdyPrzycisk)
{
    TFormGlowne okno;
    Otworz(okno);
    const QString przed = ZawartoscRodziny(okno.Db);
    const QString plik = Plik(QStringLiteral("maly.ged"), kMalyGedcom);
    QStringList przyciski;
    QString domyslny;
    QStringList tytuly;
    Polecenie(okno, "MnuImportGed",
        {WybierzPlik(plik), Sprawdzenie(true), Okno<QMessageBox>([&](QMessageBox* m) {
                // Object names are kept beside the captions, so a caption that landed on the wrong
                // button is noticed.
                for (QAbstractButton* b : m->buttons())
                    przyciski << b->objectName() + u'=' + b->text();
                domyslny = m->defaultButton() ? m->defaultButton()->objectName() : QString();
                // Esc is the cancel button.
                ASSERT_NE(m->escapeButton(), nullptr);
                m->escapeButton()->click();
            })},
        &tytuly);
    // Sorted because the order in which the box returns its buttons is not what is tested; the
    // expected list is in alphabetical order.
    przyciski.sort();
    EXPECT_EQ(przyciski,
        (QStringList {QStringLiteral("BtnAnuluj=Anuluj"), QStringLiteral("BtnDopisz=&Dopisz do rodziny"),
            QStringLiteral("BtnWyczysc=&Wyczyść rodzinę i importuj")}));
    // Enter thus appends, and clearing the family takes a deliberate choice.
    EXPECT_EQ(domyslny, QStringLiteral("BtnDopisz"));
    EXPECT_EQ(tytuly,
        (QStringList {QStringLiteral("Wskaż plik GEDCOM"), QStringLiteral("Przed importem: plik wobec rodziny"),
            QStringLiteral("Import")}));
    // Pressing the button bound to Esc must end the import with neither a change nor a copy.
    EXPECT_EQ(ZawartoscRodziny(okno.Db), przed);
    EXPECT_TRUE(Kopie().isEmpty());
}

TEST_F(KroPoleceniaImportuTest, CalaRodzinaZImportuCofanaDoPustej)
{
    TFormGlowne okno;
    // Otworz is not used here because it would add a person, and the family has to be empty for
    // this case.
    okno.show();
    QApplication::processEvents();
    ASSERT_TRUE(okno.Db.Otwarta());
    const QString plik = Plik(QStringLiteral("maly.ged"), kMalyGedcom);
    QStringList tytuly, teksty;
    // An empty family asks nothing before the import.
    Polecenie(okno, "MnuImportGed", {WybierzPlik(plik), Podsumowanie()}, &tytuly);
    EXPECT_EQ(tytuly, (QStringList {QStringLiteral("Wskaż plik GEDCOM"), QStringLiteral("Import zakończony")}));
    EXPECT_EQ(Osoby(okno.Db), 3);
    Polecenie(okno, "MnuCofnijImport", {Przycisk(QMessageBox::Yes, &teksty), Przycisk(QMessageBox::Ok, &teksty)});
    ASSERT_EQ(teksty.size(), 2);
    // The warning depends on nothing having been there before the import: the undo would leave no
    // person at all.
    EXPECT_TRUE(teksty[0].contains(QStringLiteral("UWAGA: tym importem weszła CAŁA rodzina")));
    EXPECT_EQ(teksty[1], QStringLiteral("Import cofnięty - baza jest znów pusta."));
    EXPECT_EQ(Osoby(okno.Db), 0);
}

TEST_F(KroPoleceniaImportuTest, NieNaPytaniuCzysciRodzineDopieroPoWczytaniuPlikuIKopii)
{
    TFormGlowne okno;
    Otworz(okno);
    const QString przed = ZawartoscRodziny(okno.Db);
    // The batches are counted separately because ZawartoscRodziny leaves the journal out and could
    // not show a new one.
    const qint64 partie = okno.Db.Liczba("SELECT COUNT(*) FROM undo_batch");

    // A file that is no GEDCOM is refused before the question: the family
    // stays whole and no copy is needed.
    const QString zly = Plik(QStringLiteral("zly.ged"), "to nie jest plik GEDCOM\n1 NAME ktos\n");
    QStringList tytuly, teksty;
    // The check cannot read it either, and says so; going on anyway, the
    // import refuses it.
    Polecenie(okno, "MnuImportGed",
        {WybierzPlik(zly), Sprawdzenie(true), Przycisk(QMessageBox::Ok, &teksty), Przycisk(QMessageBox::Ok, &teksty)},
        &tytuly);
    // The third title belongs to the message raised by the check, the fourth to the refusal by the
    // import. The title of the append or clear question is not among them.
    EXPECT_EQ(tytuly,
        (QStringList {QStringLiteral("Wskaż plik GEDCOM"), QStringLiteral("Przed importem: plik wobec rodziny"),
            QStringLiteral("Plik wobec rodziny"), QStringLiteral("Kronikarium")}));
    ASSERT_EQ(teksty.size(), 2);
    EXPECT_TRUE(teksty[0].startsWith(QStringLiteral("Nie udało się wczytać pliku:\n"))) << teksty[0].toStdString();
    EXPECT_TRUE(teksty[1].startsWith(QStringLiteral("Nie udało się zaimportować pliku:\n")));
    EXPECT_TRUE(teksty[1].endsWith(QStringLiteral("Rodzina została taka, jaka była przed importem.")));
    ASSERT_TRUE(okno.Db.Otwarta());
    EXPECT_EQ(ZawartoscRodziny(okno.Db), przed);
    EXPECT_TRUE(Kopie().isEmpty());
    // A refused import must not leave a batch behind.
    EXPECT_EQ(okno.Db.Liczba("SELECT COUNT(*) FROM undo_batch"), partie);

    // No with a good file: a copy of the old family lies in Backup/, the
    // family holds only the file's persons.
    const QString dobry = Plik(QStringLiteral("maly.ged"), kMalyGedcom);
    Polecenie(okno, "MnuImportGed", {WybierzPlik(dobry), Sprawdzenie(true), Wybierz("BtnWyczysc"), Podsumowanie()});
    EXPECT_EQ(Osoby(okno.Db), 3);
    // Three persons could also be a mixture, so the old one is looked for by her uuid.
    EXPECT_EQ(okno.Db.Liczba("SELECT COUNT(*) FROM person WHERE uuid = 'u-ewa'"), 0);
    const QStringList kopie = Kopie();
    // Fatal because kopie[0] is read next; one import that clears the family makes exactly one
    // copy.
    ASSERT_EQ(kopie.size(), 1);
    EXPECT_TRUE(kopie[0].contains(QStringLiteral("przed_importem"))) << kopie[0].toStdString();
    // Opens the copy as a family of its own and compares every table, which shows that it was made
    // before the clearing and is complete.
    TKroDb kopia;
    kopia.Otworz(SciezkaProgramu(QStringLiteral("Backup/") + kopie[0]));
    EXPECT_EQ(ZawartoscRodziny(kopia), przed);
}

TEST_F(KroPoleceniaImportuTest, ProbkaZBibliotekiImportowanaICofana)
{
    const QString plik = PlikProbki("pedi-1.ged");
    // The sample is not part of every checkout, so the test is skipped rather than failed without
    // it.
    if (plik.isEmpty())
        GTEST_SKIP() << BrakDanychTestowych(QStringLiteral("gedcom/5/pedi-1.ged"));
    TFormGlowne okno;
    Otworz(okno);
    const QString przed = ZawartoscRodziny(okno.Db);
    QStringList teksty;
    {
        // The file, append, the summary, and No to the compatibility report
        // when the file has tags to decide on.
        TOknaModalne okna({WybierzPlik(plik), Sprawdzenie(true), Wybierz("BtnDopisz"), DowolneImportu(plik, &teksty)},
            DowolneImportu(plik, &teksty).Akcja);
        // The queue covers the expected windows, and the second argument of okna answers those
        // that come beyond it, since their number depends on the file. The block ends the life of
        // okna before Polecenie is used for the undo.
        okno.Akcja(QStringLiteral("MnuImportGed"))->trigger();
    }
    ASSERT_FALSE(teksty.isEmpty());
    EXPECT_TRUE(teksty[0].contains(QStringLiteral("w pliku   w bazie   ocena"))) << teksty[0].toStdString();
    // Only a lower bound, as the number of persons depends on the sample: more than the one added
    // by Otworz.
    EXPECT_GT(Osoby(okno.Db), 1);
    teksty.clear();
    Polecenie(okno, "MnuCofnijImport", {Przycisk(QMessageBox::Yes), Przycisk(QMessageBox::Ok, &teksty)});
    EXPECT_EQ(teksty, QStringList {QStringLiteral("Import cofnięty - rodzina wróciła do stanu sprzed niego.")});
    EXPECT_EQ(ZawartoscRodziny(okno.Db), przed);
}

// Shows the main window over a family imported from a shared sample.
TEST_F(KroPoleceniaImportuTest, DISABLED_PokazRodzineZImportu)
{
    const QString plik = PlikProbki("date-all.ged");
    if (plik.isEmpty())
        GTEST_SKIP() << BrakDanychTestowych(QStringLiteral("gedcom/5/date-all.ged"));
    TFormGlowne okno;
    okno.resize(1300, 850);
    okno.show();
    QApplication::processEvents();
    QStringList teksty;
    {
        // No person was added here, so neither the check nor the question is expected. The same
        // action is queued three times because it suits whichever import window comes next.
        TOknaModalne okna(
            {DowolneImportu(plik, &teksty), DowolneImportu(plik, &teksty), DowolneImportu(plik, &teksty)});
        okno.Akcja(QStringLiteral("MnuImportGed"))->trigger();
    }
    for (const QString& t : teksty)
        std::printf("%s\n----\n", qPrintable(t));
    // Keeps the main window on the screen until somebody closes it.
    QApplication::exec();
}

// The GEDCOM dialog starts in the user's home, later in the folder of the
// file chosen last; it shows the details of the files at a size they fit.
TEST_F(KroPoleceniaImportuTest, DialogGedcomZaczynaWOstatnimFolderze)
{
    TFormGlowne okno;
    Otworz(okno);
    QString folder;
    // Shared by the three runs below: stores the starting folder for the caller and checks the
    // layout of the dialog each time.
    auto zapamietaj = [&folder](QWidget* w) {
        auto* d = qobject_cast<QFileDialog*>(w);
        ASSERT_NE(d, nullptr);
        // Cleaned here and on the expected side, so doubled separators or a trailing slash cannot
        // make equal folders differ.
        folder = QDir::cleanPath(d->directory().absolutePath());
        EXPECT_EQ(d->viewMode(), QFileDialog::Detail);
        // The name of the detail view inside Qt's own file dialog; a native dialog of the platform
        // has no such child.
        auto* widok = d->findChild<QTreeView*>(QStringLiteral("treeView"));
        ASSERT_NE(widok, nullptr);
        int kolumny = 0;
        // Hidden sections are passed over, so the sum is the width that the visible columns really
        // take.
        for (int i = 0; i < widok->header()->count(); ++i)
            if (!widok->header()->isSectionHidden(i))
                kolumny += widok->header()->sectionSize(i);
        EXPECT_LE(kolumny, d->width()) << "every column fits in the dialog";
        EXPECT_GE(d->width(), 600);
    };
    Polecenie(okno, "MnuImportGed", {Dowolne([&](QWidget* w) {
        zapamietaj(w);
        qobject_cast<QDialog*>(w)->reject();
    })});
    EXPECT_EQ(folder, QDir::cleanPath(QDir::homePath())) << "not the program's db folder";

    const QString plik = Plik(QStringLiteral("maly.ged"), kMalyGedcom);
    Polecenie(okno, "MnuImportGed", {WybierzPlik(plik), Sprawdzenie(true), Wybierz("BtnAnuluj")});
    EXPECT_EQ(Osoby(okno.Db), 1) << "cancelled at the question";
    Polecenie(okno, "MnuImportGed", {Dowolne([&](QWidget* w) {
        zapamietaj(w);
        qobject_cast<QDialog*>(w)->reject();
    })});
    // The run before was cancelled at the question, so the folder must be remembered when the file
    // is chosen and not when an import succeeds.
    EXPECT_EQ(folder, QDir::cleanPath(QFileInfo(plik).absolutePath()));

    // A folder gone since falls back to the home.
    ZapiszUstawienie(QString::fromLatin1(UstFolderGedcom), SciezkaProgramu(QStringLiteral("nie_ma")));
    Polecenie(okno, "MnuImportGed", {Dowolne([&](QWidget* w) {
        zapamietaj(w);
        qobject_cast<QDialog*>(w)->reject();
    })});
    EXPECT_EQ(folder, QDir::cleanPath(QDir::homePath()));
}

// Before an import into a family with persons the file is compared with it;
// withdrawing there imports nothing and asks nothing more.
TEST_F(KroPoleceniaImportuTest, OdstapienieWSprawdzeniuNieImportuje)
{
    TFormGlowne okno;
    Otworz(okno);
    const QString przed = ZawartoscRodziny(okno.Db);
    const QString plik = Plik(QStringLiteral("maly.ged"), kMalyGedcom);
    QStringList tytuly, ostrzezenia;
    // The queue ends with the check, so the append or clear question must not come after
    // withdrawing.
    Polecenie(okno, "MnuImportGed", {WybierzPlik(plik), Sprawdzenie(false, &ostrzezenia)}, &tytuly);
    EXPECT_EQ(tytuly,
        (QStringList {QStringLiteral("Wskaż plik GEDCOM"), QStringLiteral("Przed importem: plik wobec rodziny")}));
    EXPECT_EQ(ostrzezenia,
        QStringList {QStringLiteral("Żadna osoba z tego pliku nie powtarza rodziny - import niczego nie zdubluje.")});
    EXPECT_EQ(ZawartoscRodziny(okno.Db), przed);
}

// The comparison on its own: refused for an empty family, else the window
// with its close button only; the family stays as it was.
TEST_F(KroPoleceniaImportuTest, ZestawienieZRodzina)
{
    TFormGlowne okno;
    Otworz(okno);
    const QString plik = Plik(QStringLiteral("maly.ged"), kMalyGedcom);
    // Imported first, so that the persons of the same file are already in the family when the
    // comparison starts.
    Polecenie(okno, "MnuImportGed", {WybierzPlik(plik), Sprawdzenie(true), Wybierz("BtnDopisz"), Podsumowanie()});
    const QString przed = ZawartoscRodziny(okno.Db);
    QStringList tytuly;
    int wierszy = 0;
    // Starts as true, the opposite of what is expected, so the test fails if the action never ran.
    bool przyciskImportu = true;
    QString zamknij;
    Polecenie(okno, "MnuZestawImport",
        {WybierzPlik(plik), Okno<TFormSprawdzImport>([&](TFormSprawdzImport* f) {
             ASSERT_TRUE(QTest::qWaitFor([f] { return f->Zestawione(); }, 20000));
             wierszy = int(f->Wiersze().size());
             // Has to be read while the window is open, because a child of a closed window is
             // never visible.
             przyciskImportu = f->BtnImportuj->isVisible();
             zamknij = f->BtnZamknij->text();
             f->BtnZamknij->click();
         })},
        &tytuly);
    EXPECT_EQ(tytuly,
        (QStringList {QStringLiteral("Wskaż plik GEDCOM do zestawienia z rodziną"),
            QStringLiteral("Plik wobec rodziny - sprawdzenie przed importem")}));
    // One row for each person in the file, while the family holds four: the rows follow the file
    // and not the family.
    EXPECT_EQ(wierszy, 3);
    EXPECT_FALSE(przyciskImportu);
    EXPECT_EQ(zamknij, QStringLiteral("Zamknij"));
    EXPECT_EQ(ZawartoscRodziny(okno.Db), przed);

    // An empty family has nothing to compare with.
    okno.Db.Wykonaj(QStringLiteral("DELETE FROM person"));
    QStringList teksty;
    tytuly.clear();
    Polecenie(okno, "MnuZestawImport", {Przycisk(QMessageBox::Ok, &teksty)}, &tytuly);
    // A single title shows that the refusal comes before any file dialog.
    EXPECT_EQ(tytuly, QStringList {QStringLiteral("Plik wobec rodziny")});
    EXPECT_EQ(teksty,
        QStringList {QStringLiteral("Rodzina jest pusta - nie ma z czym zestawiać pliku.\nKażda osoba z pliku "
                                    "weszłaby do niej jako nowa.")});
}

// The person-by-person import: the file chosen, the window opened on it
// with the family's persons; leaving it changes nothing, a transfer
// refreshes the list.
TEST_F(KroPoleceniaImportuTest, ImportOsobyZPliku)
{
    TFormGlowne okno;
    Otworz(okno);
    Polecenie(okno, "MnuImportGed", {WybierzPlik(Plik(QStringLiteral("maly.ged"), kMalyGedcom)), Sprawdzenie(true),
                                        Wybierz("BtnDopisz"), Podsumowanie()});
    // Holds the three persons of the first file, so the second file differs from the family only
    // by its added child.
    const QString przed = ZawartoscRodziny(okno.Db);
    QByteArray wiecej(kMalyGedcom);
    // The new child has to be linked from both sides: FAMC in his own record here, and CHIL in the
    // family's record below.
    wiecej.replace("0 TRLR", "0 @I4@ INDI\n1 NAME Zenon /Kowalski/\n1 SEX M\n1 FAMC @F1@\n0 TRLR");
    wiecej.replace("1 CHIL @I3@\n", "1 CHIL @I3@\n1 CHIL @I4@\n");
    const QString plik = Plik(QStringLiteral("wiecej.ged"), wiecej);
    QStringList tytuly;
    Polecenie(okno, "MnuImportOsoby",
        {WybierzPlik(plik), Okno<TFormImportOsoby>([&](TFormImportOsoby* f) {
             ASSERT_TRUE(QTest::qWaitFor([f] { return f->Gotowe(); }, 20000));
             // The three persons of the small file and the one added to it.
             EXPECT_EQ(f->CbOsobaPliku->count(), 4);
             f->BtnWyjdz->click();
         })},
        &tytuly);
    EXPECT_EQ(tytuly,
        (QStringList {QStringLiteral("Wskaż plik GEDCOM do importu osobowego"), QStringLiteral("Import osoby z pliku GEDCOM")}));
    EXPECT_EQ(ZawartoscRodziny(okno.Db), przed);

    // Serves as a probe: reading the list again empties the search box, so text still standing
    // there would mean no refresh.
    okno.EdtSzukaj->setText(QStringLiteral("Nowak"));
    Polecenie(okno, "MnuImportOsoby",
        {WybierzPlik(plik), Okno<TFormImportOsoby>([&](TFormImportOsoby* f) {
             ASSERT_TRUE(QTest::qWaitFor([f] { return f->Gotowe(); }, 20000));
             // The id is looked up in the window's draft database, which holds the persons of the
             // file; it is not an id of the family.
             const qint64 zenon = f->Brudnopis()->Liczba(
                 QStringLiteral("SELECT id FROM person WHERE id IN (SELECT person_id FROM person_name WHERE given1 = 'Zenon')"));
             const int i = f->PozycjaNaLiscie(zenon);
             f->CbOsobaPliku->setCurrentIndex(i);
             // Qt sends activated only when the user picks an entry, so after setCurrentIndex the
             // signal is emitted by hand to make the window react.
             emit f->CbOsobaPliku->activated(i);
             // Fatal because the next line reaches into the rows of block 0.
             ASSERT_EQ(f->Bloki().size(), 1);
             f->WierszeEkranu().at(f->WierszEkranu(0, -1)).Przycisk->click();
             f->BtnImportuj->click();
         }),
            Przycisk(QMessageBox::Yes), Przycisk(QMessageBox::Ok)});
    // Counted in the family and not in the draft: exactly one transferred person of that name.
    EXPECT_EQ(okno.Db.Liczba(QStringLiteral("SELECT COUNT(*) FROM person_name WHERE given1 = 'Zenon'")), 1);
    EXPECT_TRUE(okno.EdtSzukaj->text().isEmpty()) << "refreshed after the import";
}

TEST_F(KroPoleceniaImportuTest, EksportOtwieraOknoEksportu)
{
    TFormGlowne okno;
    Otworz(okno);
    QString klasa;
    QStringList tytuly;
    Polecenie(okno, "MnuEksportGed", {Dowolne([&klasa](QWidget* w) {
        // Read before reject(), while the window is surely alive.
        klasa = QString::fromLatin1(w->metaObject()->className());
        qobject_cast<QDialog*>(w)->reject();
    })},
        &tytuly);
    EXPECT_EQ(tytuly, QStringList {QStringLiteral("Eksport GEDCOM")});
    // Without this a message box that carries the same title, such as a refusal, would pass as the
    // export window.
    EXPECT_NE(klasa, QStringLiteral("QMessageBox"));
}

TEST_F(KroPoleceniaImportuTest, PoleceniaImportuWlaczone)
{
    // The window is only constructed, neither shown nor given a person, so the items must be
    // enabled without either.
    TFormGlowne okno;
    for (const char* nazwa : {"MnuImport", "MnuImportGed", "MnuSprawdzGed", "MnuZestawImport", "MnuZgodnosc",
             "MnuCofnijImport", "MnuEksportGed", "MnuKolejkaImportu", "MnuImportOsoby"}) {
        QAction* a = okno.Akcja(QString::fromLatin1(nazwa));
        // Fatal, so that a name missing from the menu is reported by the message instead of a null
        // pointer being read.
        ASSERT_NE(a, nullptr) << nazwa;
        EXPECT_TRUE(a->isEnabled()) << nazwa;
    }
}

// The queue command: the window on the open family with the scratch folder
// and the schema of the program; a transfer from it reloads the list; a
// family without the queue or none at all is refused in a message.
TEST_F(KroPoleceniaImportuTest, KolejkaImportuZMenu)
{
    TFormGlowne okno;
    Otworz(okno);
    const QString plik = Plik(QStringLiteral("maly.ged"), kMalyGedcom);
    DodajDoKolejki(okno.Db, plik, QStringLiteral("@I1@"), QString(), QStringLiteral("Jan Kowalski"), 0, QString());
    QStringList otwarte;
    // Stands in for the comparison window: notes what it was called with and returns true, which
    // tells the queue that a transfer took place.
    UstawOtwarciePorownania(
        [&](TKroDb&, const QString& katalog, const QString& schemat, const TPozycjaKolejki& p, QWidget*) {
            otwarte << katalog << schemat << p.Xref;
            return true;
        });
    okno.EdtSzukaj->setText(QStringLiteral("Kowal"));
    QStringList tytuly;
    Polecenie(okno, "MnuKolejkaImportu", {Okno<TFormKolejkaImportu>([](TFormKolejkaImportu* f) {
        EXPECT_EQ(f->LvKolejka->topLevelItemCount(), 1);
        f->LvKolejka->setCurrentItem(f->LvKolejka->topLevelItem(0));
        f->BtnOtworz->click();
        f->BtnZamknij->click();
    })},
        &tytuly);
    // Taken back before the checks, since the stub writes to a list that lives only in this test.
    UstawOtwarciePorownania({});
    // In the order the stub notes them: the scratch folder, the schema file, the record's
    // reference in the GEDCOM.
    EXPECT_EQ(otwarte,
        (QStringList {SciezkaProgramu(QStringLiteral("temp")), SciezkaProgramu(QStringLiteral("db/schema.sql")),
            QStringLiteral("@I1@")}));
    EXPECT_TRUE(okno.EdtSzukaj->text().isEmpty()) << "reloaded after the transfer";

    QStringList teksty;
    // Imitates a family made before the queue existed: it is open, but the table is missing.
    okno.Db.Wykonaj(QStringLiteral("DROP TABLE import_decision"));
    Polecenie(okno, "MnuKolejkaImportu", {Przycisk(QMessageBox::Ok, &teksty)}, &tytuly);
    okno.Db.Zamknij();
    Polecenie(okno, "MnuKolejkaImportu", {Przycisk(QMessageBox::Ok, &teksty)}, &tytuly);
    // The titles are those of the last run only, while teksty goes on growing and holds the
    // messages of both refusals.
    EXPECT_EQ(tytuly, QStringList {QStringLiteral("Kolejka importu")});
    EXPECT_EQ(teksty,
        (QStringList {QStringLiteral("Ta rodzina nie ma jeszcze kolejki importu - otwórz ją ponownie, żeby program "
                                     "podniósł jej wersję."),
            QStringLiteral("Najpierw otwórz rodzinę.")}));
}

TEST(KroPoleceniaImportu, UwagiDoKomunikatu)
{
    // Builds the remarks u1 to un, so the number in a remark tells its place in the list.
    auto uwagi = [](int n) {
        QStringList l;
        for (int i = 1; i <= n; ++i)
            l << QStringLiteral("u%1").arg(i);
        return l;
    };
    struct TPrzypadek {
        const char* Nazwa;
        int Uwag;
        QString Koniec;
    };
    // At most 20 remarks are listed. Exactly 20 end with u20 and no closing line; 21 leave 21 - 20
    // = 1, 23 leave 3 and 25 leave 5. Those three remainders take the three Polish plural forms:
    // dalsza uwaga, dalsze uwagi, dalszych uwag.
    const QList<TPrzypadek> przypadki = {
        {"bez uwag", 0, QString()},
        {"dwadziescia", 20, QStringLiteral("u20\r\n")},
        {"jedna ponad", 21, QStringLiteral("u20\r\n... oraz 1 dalsza uwaga")},
        {"trzy ponad", 23, QStringLiteral("u20\r\n... oraz 3 dalsze uwagi")},
        {"piec ponad", 25, QStringLiteral("u20\r\n... oraz 5 dalszych uwag")},
    };
    for (const TPrzypadek& p : przypadki) {
        const QString tekst = UwagiDoKomunikatu(uwagi(p.Uwag));
        EXPECT_TRUE(tekst.endsWith(p.Koniec)) << p.Nazwa << ": " << tekst.toStdString();
        // Carries the case without remarks, because any text ends with an empty string and the
        // check above proves nothing there. No remarks must give no heading either.
        EXPECT_EQ(tekst.isEmpty(), p.Uwag == 0) << p.Nazwa;
        // The first remark past the limit must never be listed, only counted.
        EXPECT_FALSE(tekst.contains(QStringLiteral("u21"))) << p.Nazwa;
        if (p.Uwag > 0) {
            EXPECT_TRUE(tekst.startsWith(QStringLiteral("\r\nUwagi importu:\r\nu1\r\n"))) << p.Nazwa;
        }
    }
}

// A look at the window: KRO_JEZYK=en shows it in English.
void JezykPokazu()
{
    // With the variable unset or holding another value the language is left alone.
    if (qEnvironmentVariable("KRO_JEZYK") == QLatin1String("en"))
        UstawJezykProgramu(QStringLiteral("en"), SciezkaZrodel(QStringLiteral("data/jezyki")));
}

// The import question over the main window, left open to be looked at.
TEST_F(KroPoleceniaImportuTest, DISABLED_PokazPytanieImportu)
{
    // Comes before the window is built, so that its texts are already made in the chosen language.
    JezykPokazu();
    TFormGlowne okno;
    Otworz(okno);
    okno.resize(1000, 700);
    const QString plik = Plik(QStringLiteral("maly.ged"), kMalyGedcom);
    TOknaModalne okna({WybierzPlik(plik), Dowolne([](QWidget*) {})});
    // Started before trigger(), which does not return while a dialog is open; the timer still
    // fires in the dialog's event loop and asks the application to quit after 8 seconds.
    QTimer::singleShot(8000, qApp, &QApplication::quit);
    okno.Akcja(QStringLiteral("MnuImportGed"))->trigger();
}

} // namespace

namespace {

// A file whose media lie outside its folder asks once, with how many, and
// reads none of them on No.
TEST_F(KroPoleceniaImportuTest, PlikiPozaFolderemTylkoZaZgoda)
{
    TFormGlowne okno;
    Otworz(okno);
    // Lies one level above the folder of media.ged, so ../tajne.txt leads to a file that exists.
    // Only the answer No keeps it from being read.
    Zapisz(SciezkaProgramu(QStringLiteral("tajne.txt")), "sekret");
    const QString plik = Plik(QStringLiteral("media.ged"),
        "0 HEAD\n1 GEDC\n2 VERS 5.5.1\n1 CHAR UTF-8\n0 @O1@ OBJE\n1 FILE ../tajne.txt\n0 @O2@ OBJE\n"
        "1 FILE ../tajne.txt\n0 @I1@ INDI\n1 NAME Jan /Nowak/\n1 OBJE @O1@\n0 TRLR\n");
    QStringList teksty;
    Polecenie(okno, "MnuImportGed",
        {WybierzPlik(plik), Sprawdzenie(true), Wybierz("BtnDopisz"), Przycisk(QMessageBox::No, &teksty), Podsumowanie(&teksty)});
    ASSERT_EQ(teksty.size(), 2);
    // Two records name the same path and the question says 1, so files are counted and not the
    // records that point to them.
    EXPECT_TRUE(teksty[0].startsWith(QStringLiteral("Plik GEDCOM wskazuje dokumenty poza swoim folderem (plików: 1)")))
        << teksty[0].toStdString();
    // Looks for content and not for rows: a media record may still be there, but without any
    // bytes.
    EXPECT_EQ(okno.Db.Liczba("SELECT COUNT(*) FROM media WHERE bytes > 0"), 0);
    // The refusal is not silent: the summary names the file left outside as a remark.
    EXPECT_TRUE(teksty[1].contains(QStringLiteral("leży poza folderem pliku GEDCOM"))) << teksty[1].toStdString();
}

} // namespace
