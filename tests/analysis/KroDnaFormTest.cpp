// The DNA window against a fixture DNA database: no database, a person the
// DNA program does not know, the question before a path that came with the
// family, the refresh, and the program started only when the settings name
// an executable regular file.
#include "analysis/KroDnaForm.h"

#include "analysis/KroDnaLink.h"
#include "app/KroUstawienia.h"
#include "tests/OknaModalne.h"
#include "tests/RodzinaTestowa.h"
#include "tests/analysis/BazaDnaTestowa.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

namespace {

// Exercises TFormDna with DNA databases made in the test folder and with a recorder in place of
// the function that starts the DNA program, so no process runs. A test prepares the file, the
// stored path or the settings, calls WypelnijOknoDna to fill the window, then clicks and reads the
// labels. Message boxes block until answered, so a TOknaModalne with the answers must exist before
// the call that opens them. The destructor removes the recorder, which points into the fixture.
class KroDnaForm : public TRodzinaTestu {
protected:
    KroDnaForm()
    {
        UstawUruchomienieProgramuDna([this](const QString& p, const QString& f) { uruchomione_ << p + " @ " + f; });
    }
    ~KroDnaForm() override { UstawUruchomienieProgramuDna({}); }
    // The window finds a database here without being told; the one from Obcy is reached only
    // through a stored path.
    QString Plik() { return katalog_.Sciezka("dna.db"); }
    QString Obcy()
    {
        // SQLite creates a missing file but not a missing folder, so the folder has to come first.
        QDir().mkpath(katalog_.Sciezka("gdzies"));
        return katalog_.Sciezka("gdzies/dna.db");
    }
    QStringList uruchomione_;
};

TEST_F(KroDnaForm, BezBazyDna)
{
    const qint64 a = Osoba("Jan", "Kowal", "M");
    TFormDna okno(db_, a);
    okno.WypelnijOknoDna();
    EXPECT_EQ(okno.LblSciezka->text(), "Bazy programu DNA nie znalazłem.");
    EXPECT_TRUE(okno.MemoOpis->toPlainText().startsWith("Program DNA to osobny program"));
    EXPECT_FALSE(okno.BtnOdswiez->isEnabled());
    // The window is never shown, so isVisible would be false for every widget; isHidden tells
    // whether the button itself was hidden.
    EXPECT_TRUE(okno.BtnProgram->isHidden());
}

TEST_F(KroDnaForm, OdswiezenieIOsobaNieznana)
{
    const qint64 a = Osoba("Jan", "Kowal", "M");
    const qint64 b = Osoba("Anna", "Kowal", "F");
    {
        // The block closes the DNA database before the window reads it. Only Jan is entered, which
        // leaves Anna unknown to the DNA program.
        TBazaDnaTestowa baza(Plik());
        baza.Probka(baza.Osoba(QString(), a), "X", 10, "2020");
    }
    TFormDna okno(db_, b);
    okno.WypelnijOknoDna();
    EXPECT_EQ(okno.LblSciezka->text(), "Baza DNA: " + Plik());
    EXPECT_EQ(okno.MemoOpis->toPlainText(), "Program DNA nie zna tej osoby.");
    QStringList teksty;
    {
        TOknaModalne m({Przycisk(QMessageBox::Ok, &teksty)});
        okno.BtnOdswiez->click();
    }
    EXPECT_TRUE(okno.Odswiezono);
    EXPECT_EQ(teksty, QStringList{"Powiązanych osób: 1, z tego z próbką DNA: 1, z porównaniem: 0."});
    EXPECT_TRUE(OsobaMaDna(db_, a));
    // Changing OsobaId shows nothing by itself; the text follows with the next WypelnijOknoDna.
    okno.OsobaId = a;
    okno.WypelnijOknoDna();
    EXPECT_TRUE(okno.MemoOpis->toPlainText().startsWith("Ma wynik testu DNA (X, 2020), 10 odczytanych pozycji."));

    // A failed refresh keeps the links and the flag.
    QFile::remove(Plik());
    // The new file has version 1, which is refused on opening, so this refresh fails after one
    // that succeeded.
    TBazaDnaTestowa(Plik(), 1).db.Zamknij();
    teksty.clear();
    {
        TOknaModalne m({Przycisk(QMessageBox::Ok, &teksty)});
        okno.BtnOdswiez->click();
    }
    ASSERT_EQ(teksty.size(), 1);
    EXPECT_TRUE(teksty[0].startsWith("Nie udało się odświeżyć powiązań:\nBaza DNA jest w wersji 1")) << teksty[0].toStdString();
    EXPECT_TRUE(okno.Odswiezono);
    EXPECT_TRUE(OsobaMaDna(db_, a));
    okno.WypelnijOknoDna();
    EXPECT_TRUE(okno.MemoOpis->toPlainText().startsWith("Nie udało się odczytać bazy DNA:\n"));
    // A path is still known although its file cannot be read, so the refresh stays on offer,
    // unlike in BezBazyDna where no path was found.
    EXPECT_TRUE(okno.BtnOdswiez->isEnabled());
}

TEST_F(KroDnaForm, SciezkaZRodzinyTylkoZaZgoda)
{
    const qint64 a = Osoba("Jan", "Kowal", "M");
    TBazaDnaTestowa(Obcy()).db.Zamknij();
    // The path is stored in the family database, not in the user's settings, and the file does
    // exist, so only the answer decides whether it is used.
    ZapiszSciezkeDna(db_, Obcy());
    QStringList teksty;
    {
        TFormDna okno(db_, a);
        TOknaModalne m({Przycisk(QMessageBox::No, &teksty)});
        okno.WypelnijOknoDna();
        EXPECT_EQ(okno.LblSciezka->text(), "Bazy programu DNA nie znalazłem.");
        okno.WypelnijOknoDna(); // asked once per window
    }
    ASSERT_EQ(teksty.size(), 1);
    EXPECT_TRUE(teksty[0].contains(Obcy()));
    // A refusal leaves the settings untouched, while consent writes the path there, and that is
    // what spares later windows the question.
    EXPECT_TRUE(CzytajUstawienie(UstBazaDna).isEmpty());
    {
        TFormDna okno(db_, a);
        TOknaModalne m({Przycisk(QMessageBox::Yes)});
        okno.WypelnijOknoDna();
        EXPECT_EQ(okno.LblSciezka->text(), "Baza DNA: " + Obcy());
    }
    EXPECT_EQ(CzytajUstawienie(UstBazaDna), Obcy());
    TFormDna okno(db_, a); // allowed before: no question now
    okno.WypelnijOknoDna();
    EXPECT_EQ(okno.SciezkaBazy, Obcy());
}

TEST_F(KroDnaForm, ProgramTylkoWykonywalnyZUstawien)
{
    const qint64 a = Osoba("Jan", "Kowal", "M");
    TBazaDnaTestowa(Plik()).db.Zamknij();
    const QString program = katalog_.Sciezka("dna-program");
    struct Przypadek {
        const char* opis;
        std::function<void()> przygotuj;
        bool widoczny;
    };
    // The order matters: "not executable" creates its file under the path saved by "missing", and
    // "executable" changes the mode of that same file. The folder has its own case because
    // directories usually carry the execute bit too.
    const QList<Przypadek> przypadki = {
        {"not set", [] { ZapiszUstawienie(UstProgramDna, ""); }, false},
        {"missing", [&] { ZapiszUstawienie(UstProgramDna, program); }, false},
        {"not executable",
            [&] {
                QFile f(program);
                // A fatal assertion needs a function returning void and leaves only this lambda,
                // so the loop would still go on to check the window.
                ASSERT_TRUE(f.open(QIODevice::WriteOnly));
                f.write("#!/bin/sh\n");
                f.close();
                f.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
            },
            false},
        {"a folder", [&] { ZapiszUstawienie(UstProgramDna, katalog_.Sciezka("db")); }, false},
        {"executable",
            [&] {
                // The folder case has overwritten the setting, so the program's path is saved
                // again.
                ZapiszUstawienie(UstProgramDna, program);
                QFile(program).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
            },
            true},
    };
    for (const Przypadek& p : przypadki) {
        p.przygotuj();
        TFormDna okno(db_, a);
        okno.WypelnijOknoDna();
        EXPECT_EQ(!okno.BtnProgram->isHidden(), p.widoczny) << p.opis;
        if (p.widoczny) {
            EXPECT_EQ(okno.LblProgram->text(), "Program DNA: " + program);
            okno.BtnProgram->click();
            EXPECT_EQ(uruchomione_, QStringList{program + " @ " + katalog_.Sciezka()});
            // Gone since the window was filled: nothing starts.
            QFile::remove(program);
            okno.BtnProgram->click();
            EXPECT_EQ(uruchomione_.size(), 1);
        } else
            okno.BtnProgram->click();
    }
    // click() works on a hidden button as well, so the other cases reach the handler too and it
    // must refuse by itself; one start remains in total.
    EXPECT_EQ(uruchomione_.size(), 1);
}

TEST_F(KroDnaForm, PokazDnaZwracaOdswiezenie)
{
    const qint64 a = Osoba("Jan", "Kowal", "M");
    TBazaDnaTestowa(Plik()).db.Zamknij();
    {
        TOknaModalne m({Okno<TFormDna>([](TFormDna* o) { o->BtnZamknij->click(); })});
        EXPECT_FALSE(PokazDna(db_, a, "Jan Kowal"));
    }
    // The steps run in order: the refresh is clicked, its report box is answered, and Znowu meets
    // the same window again to close it.
    TOknaModalne m({Okno<TFormDna>([](TFormDna* o) {
                        EXPECT_EQ(o->LblOsoba->text(), "Jan Kowal");
                        o->BtnOdswiez->click();
                    }),
        Przycisk(QMessageBox::Ok), Znowu(Okno<TFormDna>([](TFormDna* o) { o->BtnZamknij->click(); }))});
    // Nobody points at the family: still a refresh.
    EXPECT_TRUE(PokazDna(db_, a, "Jan Kowal"));
}

TEST_F(KroDnaForm, DISABLED_PokazDna)
{
    const qint64 a = Osoba("Jan", "Kowalski", "M");
    const qint64 b = Osoba("Anna", "Kowalska", "F");
    {
        TBazaDnaTestowa baza(Plik());
        const qint64 da = baza.Osoba(QString(), a, "Kowalski", "Jan");
        const qint64 dbb = baza.Osoba(QString(), b, "Kowalska", "Anna");
        // This DNA person is linked to nobody in the family, so one of Jan's two comparisons is
        // with an outsider.
        const qint64 dx = baza.Osoba(QString(), 0, "Zawadzki", "Piotr");
        baza.Probka(da, "MyHeritage", 650000, "2019-05-02");
        baza.Fragment(da, 120.5, "potwierdzony");
        baza.Fragment(da, 30, "wstępny");
        baza.Porownanie(da, dbb, 3450.2, 41);
        baza.Porownanie(da, dx, 98.7, 4);
    }
    TFormDna okno(db_, a);
    OdswiezPowiazaniaDna(db_, *OtworzBazeDna(Plik()), Plik());
    ZapiszUstawienie(UstBazaDna, Plik());
    // PokazDna normally supplies the name; the window is built directly here, so the label is set
    // by hand.
    okno.LblOsoba->setText("Jan Kowalski (1890-1950)");
    okno.WypelnijOknoDna();
    okno.show();
    QTest::qWait(6000);
}

} // namespace
