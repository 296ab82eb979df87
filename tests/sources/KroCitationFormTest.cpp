// The citation editor and the citations window of an event driven as a user
// drives them: a new citation's defaults, the source it needs, stored codes
// outside the lists, the place in the source as the list shows it, adding a
// citation to a source without scans, deleting with a transcription, and an
// edit of a cited event that the journal asks a reason for (refused: all of
// it rolled back, the dialog keeps what was typed).
#include "sources/KroCitationForm.h"
#include "sources/KroCitationsForm.h"
#include "sources/KroSourcesForm.h"

#include "app/KroProgram.h"
#include "core/KroDb.h"
#include "core/KroDziennik.h"
#include "tests/OknaModalne.h"
#include "tests/RodzinaTestowa.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

namespace {

// The helpers store sources and citations through the program's own read and save functions, so
// the tests start from rows such as the dialogs write.
class KroCitationForm : public TRodzinaTestu {
protected:
    qint64 Zrodlo(const QString& tytul, const QString& repozytorium = QString())
    {
        // Reading id 0 gives the record of a source not stored yet; the helper fills in the title
        // and saves it as a new one.
        TZrodloInfo z = CzytajZrodlo(db_, 0);
        z.Tytul = tytul;
        if (!repozytorium.isEmpty())
            z.MiejsceId = Wstaw("INSERT INTO repository(name) VALUES (?)", {ParamTekst(repozytorium)});
        return ZapiszZrodlo(db_, z);
    }
    // Cites an event, and nothing else: CelTyp is fixed, so zdarzenie must be the id of an event
    // row.
    qint64 Cytuj(qint64 zrodlo, qint64 zdarzenie, const QString& nr, const QString& strona = QString(),
        const QString& transkrypcja = QString())
    {
        TCytowanieInfo c = CzytajCytowanie(db_, 0);
        c.ZrodloId = zrodlo;
        c.CelTyp = QStringLiteral("event");
        c.CelId = zdarzenie;
        c.NrAktu = nr;
        c.Strona = strona;
        c.Transkrypcja = transkrypcja;
        return ZapiszCytowanie(db_, c);
    }
};

} // namespace

TEST(KroCitationFormMiejsce, MiejsceWZrodle)
{
    // The act number wins over the page: " 45 " with page "12" gives "nr 45". A bare page number
    // gets "s. " in front, while "k. 3v" stays as typed. Blanks alone count as empty.
    struct {
        const char* nr;
        const char* strona;
        const char* wynik;
    } przypadki[] = {
        {"", "12", "s. 12"},
        {"", "k. 3v", "k. 3v"},
        {" 45 ", "12", "nr 45"},
        {"", "  ", ""},
    };
    for (const auto& p : przypadki) {
        TCytowanieInfo c;
        c.NrAktu = p.nr;
        c.Strona = p.strona;
        EXPECT_EQ(MiejsceWZrodle(c), p.wynik) << p.nr << "|" << p.strona;
    }
}

// The steps run in the order the windows come up: a save without a source, the message, the editor
// again, the choice of a source, and the editor once more for the save that succeeds. Znowu marks
// a window that an earlier step has already dealt with.
TEST_F(KroCitationForm, NoweCytowanieDomyslneIWymaganeZrodlo)
{
    const qint64 e = Zdarzenie(Osoba("Jan", "Kowal"), "birth", 1890);
    const qint64 z = Zrodlo("Księga urodzeń 1890", "AP Piotrków");
    qint64 id = 0;
    TOknaModalne m({Okno<TFormCytowanie>([&](TFormCytowanie* o) {
                        EXPECT_EQ(o->windowTitle(), "Cytowanie - nowe");
                        EXPECT_EQ(o->EdtZrodlo->text(), "(nie wskazano)");
                        EXPECT_EQ(o->CbTypAktu->currentText(), "(nie podano)");
                        EXPECT_EQ(o->CbJezyk->currentText(), "(nie podano)");
                        EXPECT_EQ(o->CbWiarygodnosc->currentText(), "4 - oryginał");
                        EXPECT_EQ(o->CbKlasaZrodla->currentText(), "źródło: nie oceniono");
                        EXPECT_EQ(o->CbKlasaDowodu->currentText(), "dowód: nie oceniono");
                        o->EdtNumer->setText("  45 ");
                        o->EdtStrona->setText(" 12 ");
                        o->MemTranskrypcja->setPlainText("Działo się w mieście Piotrkowie...");
                        // Index 0 is the class stored as "original", which the end of the test
                        // reads back from the database.
                        o->CbKlasaZrodla->setCurrentIndex(0);
                        o->BtnZapisz->click();
                    }),
        Przycisk(QMessageBox::Ok), Znowu(Okno<TFormCytowanie>([&](TFormCytowanie* o) {
            // After the refusal the focus sits on the button that mends it, so the user can go
            // straight to the sources.
            EXPECT_EQ(o->focusWidget(), o->BtnZrodlo);
            o->BtnZrodlo->click();
        })),
        Okno<TFormZrodla>([&](TFormZrodla* w) {
            w->ZaznaczZrodlo(z);
            w->BtnWybierz->click();
        }),
        Znowu(Okno<TFormCytowanie>([&](TFormCytowanie* o) {
            // The choice of a source keeps what is typed.
            EXPECT_EQ(o->EdtZrodlo->text(), "Księga urodzeń 1890  (AP Piotrków)");
            EXPECT_EQ(o->EdtNumer->text(), "  45 ");
            EXPECT_EQ(o->CbKlasaZrodla->currentIndex(), 0);
            o->BtnZapisz->click();
        }))});
    id = NoweCytowanie(db_, "event", e, "Jan Kowal - urodzenie 1890");
    // Opisy has one entry for each step, counted from 0, so 1 is the message box. An entry is the
    // window title, a bar and the text.
    EXPECT_EQ(m.Opisy.value(1),
        "Cytowanie|Wskaż źródło - bez niego cytowanie nie mówi, skąd wzięła się ta informacja.");
    // ASSERT, because the checks below read the row with this id.
    ASSERT_GT(id, 0);
    const TCytowanieInfo c = CzytajCytowanie(db_, id);
    // The blanks are cut on saving: the field still showed "  45 " after the source was chosen,
    // but the row holds "45".
    EXPECT_EQ(c.NrAktu, "45");
    EXPECT_EQ(c.Strona, "12");
    EXPECT_EQ(c.Pewnosc, 4);
    EXPECT_EQ(c.KlasaZrodla, "original");
    // The act type was left at "(nie podano)", which is saved as an empty code.
    EXPECT_EQ(c.RodzajAktu, "");
    EXPECT_EQ(c.Transkrypcja, "Działo się w mieście Piotrkowie...");
}

TEST_F(KroCitationForm, KodySpozaListyIUsunieteCytowanie)
{
    const qint64 e = Zdarzenie(Osoba("Jan", "Kowal"), "birth", 1890);
    const qint64 id = Cytuj(Zrodlo("Księga"), e, "1");
    // Written straight into the table, to get a code that the dialog's list does not offer.
    Skrypt("UPDATE citation SET act_type = 'dziwny' WHERE id = " + QByteArray::number(id));
    TOknaModalne m({Okno<TFormCytowanie>([](TFormCytowanie* o) {
        // A code outside the list selects entry 7. Saving then stores an empty act type, so
        // 'dziwny' is lost although the user changed just the confidence.
        EXPECT_EQ(o->CbTypAktu->currentIndex(), 7);
        // The first entry stands for a confidence of 0, a real value that must not be mistaken for
        // "not given".
        o->CbWiarygodnosc->setCurrentIndex(0);
        o->BtnZapisz->click();
    })});
    EXPECT_EQ(EdytujCytowanie(db_, id, "opis"), id);
    EXPECT_EQ(Licz("SELECT confidence FROM citation WHERE id = ?", {ParamLiczba(id)}), 0);
    EXPECT_EQ(Tekst("SELECT COALESCE(act_type, '') FROM citation WHERE id = ?", {ParamLiczba(id)}), "");
    // The citation vanishes before the editor is opened. EdytujCytowanie then shows one message,
    // opens no editor and returns 0 instead of the id.
    Skrypt("DELETE FROM citation");
    TOknaModalne m2({Przycisk(QMessageBox::Ok)});
    EXPECT_EQ(EdytujCytowanie(db_, id, "opis"), 0);
    EXPECT_EQ(m2.Opisy, QStringList("Cytowanie|Nie ma już takiego cytowania w bazie."));
}

TEST_F(KroCitationForm, OknoCytowanZdarzenia)
{
    const qint64 e = Zdarzenie(Osoba("Jan", "Kowal"), "birth", 1890);
    {
        // Built directly rather than through PokazCytowaniaObiektu, so the test can look at the
        // buttons without a modal loop. The target type and id are set before show(). With an
        // empty list, editing, deleting and scans are off and adding stays on.
        TFormCytowaniaObiektu o(db_, KatalogProgramu());
        o.TypCelu = "event";
        o.IdCelu = e;
        o.show();
        EXPECT_EQ(o.LvCytowania->topLevelItemCount(), 0);
        EXPECT_FALSE(o.BtnEdytuj->isEnabled());
        EXPECT_FALSE(o.BtnUsun->isEnabled());
        EXPECT_FALSE(o.BtnSkany->isEnabled());
        EXPECT_TRUE(o.BtnDodaj->isEnabled());
    }
    // Closing without any action reports no change.
    {
        TOknaModalne m({Anuluj()});
        EXPECT_FALSE(PokazCytowaniaObiektu(db_, KatalogProgramu(), "event", e, "opis"));
    }
    // Adding a citation of a source without files offers the scans; No
    // keeps the citation and the window.
    const qint64 z = Zrodlo("Księga urodzeń 1890");
    // Both live outside the block below because m ends with it, and its descriptions are checked
    // afterwards.
    bool zmiana = false;
    QStringList opisy;
    {
        // Counted from 0, the steps are: the list, the editor, the offer of scans, the list again,
        // the question about deleting, and the closing. That is why entries 2 and 4 are checked
        // below.
        TOknaModalne m({Okno<TFormCytowaniaObiektu>([](TFormCytowaniaObiektu* o) { o->BtnDodaj->click(); }),
            Okno<TFormCytowanie>([&](TFormCytowanie* c) {
                // Sets the source in the dialog's record directly and so skips the sources window,
                // which another test goes through.
                c->Cyt.ZrodloId = z;
                c->EdtNumer->setText("45");
                c->MemTranskrypcja->setPlainText("Działo się...");
                c->BtnZapisz->click();
            }),
            Przycisk(QMessageBox::No), Znowu(Okno<TFormCytowaniaObiektu>([](TFormCytowaniaObiektu* o) {
                // Inside a lambda ASSERT leaves just the lambda. It keeps the next lines from
                // using a row that is not there.
                ASSERT_EQ(o->LvCytowania->topLevelItemCount(), 1);
                EXPECT_EQ(o->LvCytowania->topLevelItem(0)->text(1), "nr 45");
                EXPECT_EQ(o->LvCytowania->topLevelItem(0)->text(5), "przepisana");
                o->BtnUsun->click();
            })),
            Przycisk(QMessageBox::Yes), Znowu(Anuluj())});
        zmiana = PokazCytowaniaObiektu(db_, KatalogProgramu(), "event", e, "Jan Kowal - urodzenie 1890");
        opisy = m.Opisy;
    }
    // A change is reported although the window was cancelled and the added citation is gone again:
    // what counts is that something was saved on the way.
    EXPECT_TRUE(zmiana);
    EXPECT_EQ(opisy.value(2),
        "Dowody|Źródło „Księga urodzeń 1890\" nie ma jeszcze żadnego skanu ani fotografii.\nDodać go teraz?");
    // The start and the end are compared separately, which leaves the description of the citation
    // between them open.
    EXPECT_TRUE(opisy.value(4).startsWith("Dowody|Usunąć powołanie na „")) << opisy.value(4).toStdString();
    EXPECT_TRUE(opisy.value(4).endsWith("\"?\n\nRazem z nim przepadnie przepisana treść aktu. Skany zostaną w "
                                        "magazynie, ale stracą powiązanie z tym zdarzeniem."))
        << opisy.value(4).toStdString();
    EXPECT_EQ(Licz("SELECT COUNT(*) FROM citation"), 0);
}

// A save that changes a cited event goes through the journal's reason
// question: a refused reason rolls the whole save back and the dialog stays
// open with what the user typed; a reason given lets it through.
TEST_F(KroCitationForm, ZmianaCytowanegoZdarzeniaPytaOPowod)
{
    const qint64 e = Zdarzenie(Osoba("Jan", "Kowal"), "birth", 1890, 0, "urodzony w domu");
    const qint64 id = Cytuj(Zrodlo("Księga"), e, "45");
    // Set up after the event and the citation are stored, so that the questions counted below come
    // from the edits in the dialog.
    ZalozDziennik(db_);
    // The family's own rule for this test: saving a citation touches its event.
    Skrypt("CREATE TEMP TRIGGER test_cyt AFTER UPDATE ON citation BEGIN UPDATE event SET description = "
           "'poprawione z aktu' WHERE id = NEW.target_id; END");
    QStringList pytania;
    bool odpowiedz = false;
    // Stands in for the reason window: returning false refuses, returning true passes on the text
    // in powod. It holds references to pytania and odpowiedz, so it must not outlive this test.
    UstawOknaRdzenia({[&](const QString& zmiany, QString& powod) {
        pytania << zmiany;
        powod = odpowiedz ? QStringLiteral("odczyt aktu") : QString();
        return odpowiedz;
    }});
    TOknaModalne m({Okno<TFormCytowanie>([&](TFormCytowanie* o) {
                        o->MemTranskrypcja->setPlainText("Nowy odczyt");
                        o->EdtNumer->setText("46");
                        o->BtnZapisz->click();
                    }),
        Przycisk(QMessageBox::Ok), Znowu(Okno<TFormCytowanie>([&](TFormCytowanie* o) {
            EXPECT_TRUE(o->isVisible());
            EXPECT_EQ(o->MemTranskrypcja->toPlainText(), "Nowy odczyt");
            EXPECT_EQ(o->EdtNumer->text(), "46");
            // Nothing of the save is left in the family.
            EXPECT_EQ(Tekst("SELECT COALESCE(act_no, '') FROM citation WHERE id = ?", {ParamLiczba(id)}), "45");
            EXPECT_EQ(Tekst("SELECT description FROM event WHERE id = ?", {ParamLiczba(e)}), "urodzony w domu");
            // Switched before the click, because the save asks for the reason while the click is
            // still being handled.
            odpowiedz = true;
            o->BtnZapisz->click();
        }))});
    EXPECT_EQ(EdytujCytowanie(db_, id, "Jan Kowal - urodzenie 1890"), id);
    // Takes the callback away before the locals it refers to go out of scope.
    UstawOknaRdzenia({});
    // One question for the refused save and one for the accepted save.
    EXPECT_EQ(pytania.size(), 2);
    EXPECT_EQ(m.Tytuly.value(1), "Cytowanie");
    EXPECT_EQ(CzytajCytowanie(db_, id).NrAktu, "46");
    EXPECT_EQ(Tekst("SELECT description FROM event WHERE id = ?", {ParamLiczba(e)}), "poprawione z aktu");
    // The journal has one batch with this reason, from the second save; the refused one was rolled
    // back.
    EXPECT_EQ(Licz("SELECT COUNT(*) FROM undo_batch WHERE reason = 'odczyt aktu'"), 1);
}

// Looked at on screen: the citations window and the editor of a citation.
TEST_F(KroCitationForm, DISABLED_PokazCytowania)
{
    // Google Test skips names that start with DISABLED_ unless it is told to run them too, so the
    // waits below do not slow a normal run.
    const qint64 e = Zdarzenie(Osoba("Jan", "Kowal"), "birth", 1890);
    Cytuj(Zrodlo("Księga Urodzeń Parafii MB Loretańskiej w Piotrkowie, 1891", "AP Piotrków"), e, "45", "12",
        "Działo się w mieście Piotrkowie dnia...");
    Cytuj(Zrodlo("Akt chrztu"), e, "", "k. 3v");
    TOknaModalne m({Okno<TFormCytowaniaObiektu>([](TFormCytowaniaObiektu* o) {
                        // qWait keeps handling events, so the window is painted and stays alive
                        // while someone looks at it.
                        QTest::qWait(2500);
                        o->BtnEdytuj->click();
                    }),
                       Okno<TFormCytowanie>([](TFormCytowanie* c) {
                           QTest::qWait(2500);
                           c->reject();
                       }),
                       Znowu(Anuluj())},
        TOknaModalne::Blad, 20000);
    PokazCytowaniaObiektu(db_, KatalogProgramu(), "event", e, "Jan Kowal - urodzenie 1890, Piotrków");
}
