// The sources command of the Archiwum menu and the card's evidence buttons
// with the program's own windows: a source and a citation added to an event
// from the card, the evidence strength in the events grid changed at once,
// and the evidence window showing the citation.
#include "app/KroMainForm.h"
#include "app/KroNapisy.h"
#include "app/KroUstawienia.h"
#include "core/KroDziennik.h"
#include "persons/KroPersonForm.h"
#include "sources/KroCitationForm.h"
#include "sources/KroCitationsForm.h"
#include "sources/KroDowod.h"
#include "sources/KroDowodForm.h"
#include "sources/KroSourceForm.h"
#include "sources/KroSourcesForm.h"
#include "tests/OknaModalne.h"
#include "tests/RodzinaTestowa.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTableWidget>
#include <QTreeWidget>

namespace {

// Runs the sources windows as the program joins them: PolaczOkna sets up the links between the
// modules, and TearDown empties all three sets so that later tests in the same process do not
// inherit them.
class KroPoleceniaZrodelTest : public TRodzinaTestu {
protected:
    void SetUp() override
    {
        ZapiszUstawienie(QString::fromLatin1(UstPominPowitanie), QStringLiteral("1"));
        ZapiszUstawienie(QString::fromLatin1(UstRodzina), QStringLiteral("Test"));
        PolaczOkna();
    }
    void TearDown() override
    {
        UstawOknaGlowne({});
        UstawOknaOsoby({});
        UstawOknaRdzenia({});
    }
};

} // namespace

TEST_F(KroPoleceniaZrodelTest, ZrodlaBezRodzinyIZRodzina)
{
    {
        // The family named in the settings is not opened by making the window; without
        // OtworzRodzine the command has to refuse.
        db_.Zamknij();
        TFormGlowne okno;
        QStringList teksty;
        // The answers must be waiting before the trigger, because the modal box holds up the call
        // until it is closed.
        TOknaModalne m({Przycisk(QMessageBox::Ok, &teksty)});
        okno.Akcja(QStringLiteral("MnuZrodla"))->trigger();
        EXPECT_EQ(teksty, QStringList("Najpierw otwórz bazę."));
    }
    TFormGlowne okno;
    okno.OtworzRodzine(Plik());
    QStringList tytuly;
    Polecenie(okno, "MnuZrodla", {Okno<TFormZrodla>([](TFormZrodla* o) {
        EXPECT_EQ(o->LblPodsumowanie->text(), "Brak źródeł - dodaj pierwszą księgę.");
        o->BtnZamknij->click();
    })},
        &tytuly);
    EXPECT_EQ(tytuly, QStringList("Źródła"));
}

TEST_F(KroPoleceniaZrodelTest, CytowanieZKartyZmieniaSileDowodu)
{
    const qint64 jan = Osoba("Jan", "Kowal", "M");
    const qint64 ur = Zdarzenie(jan, "birth", 1890, Miejsce("Piotrków"));
    db_.Zamknij();
    TFormGlowne okno;
    okno.OtworzRodzine(Plik());
    okno.PrzejdzDoOsoby(jan);
    // The events list and the grid share row numbers, so the birth is at 1 in both; column 6 holds
    // the evidence strength.
    ASSERT_EQ(okno.FZdarzenia.value(1).Id, ur);
    EXPECT_EQ(okno.SgZdarzenia->item(1, 6)->text(), "brak źródła");
    // The evidence buttons act on the current row, so the event is selected first.
    okno.SgZdarzenia->setCurrentCell(1, 0);
    ASSERT_TRUE(okno.BtnZrodlaZdarzenia->isEnabled());
    {
        // The windows open from within one another: citations, citation, sources, new source.
        // Znowu marks a window met again once the one above it has closed: sources to pick the new
        // entry, the citation to fill it in, and finally the citations list, which is cancelled
        // after the question is answered No.
        TOknaModalne m({Okno<TFormCytowaniaObiektu>([](TFormCytowaniaObiektu* o) { o->BtnDodaj->click(); }),
            Okno<TFormCytowanie>([](TFormCytowanie* c) { c->BtnZrodlo->click(); }),
            Okno<TFormZrodla>([](TFormZrodla* z) { z->BtnDodaj->click(); }),
            Okno<TFormZrodlo>([](TFormZrodlo* z) {
                z->EdtTytul->setText("Księga urodzeń Piotrków 1890");
                z->BtnZapisz->click();
            }),
            Znowu(Okno<TFormZrodla>([](TFormZrodla* z) { z->BtnWybierz->click(); })),
            Znowu(Okno<TFormCytowanie>([](TFormCytowanie* c) {
                // The source picked one window earlier must already be entered in the citation.
                EXPECT_EQ(c->EdtZrodlo->text(), "Księga urodzeń Piotrków 1890");
                c->EdtNumer->setText("45");
                c->EdtStrona->setText("12");
                c->MemTranskrypcja->setPlainText("Działo się w mieście Piotrkowie...");
                c->BtnZapisz->click();
            })),
            Przycisk(QMessageBox::No), Znowu(Anuluj())});
        okno.BtnZrodlaZdarzenia->click();
        EXPECT_TRUE(m.Wszystkie());
    }
    // The grid shows the new strength at once, on the same row.
    EXPECT_EQ(okno.SgZdarzenia->currentRow(), 1);
    // The expected text is worked out from the database, so the test does not depend on how the
    // strength is worded; the next check rules out that both still report no source.
    EXPECT_EQ(okno.SgZdarzenia->item(1, 6)->text(), OpisSilyDowodu(SilaDowoduFaktu(okno.Db, ur)));
    EXPECT_NE(okno.SgZdarzenia->item(1, 6)->text(), "brak źródła");
    TOknaModalne m({Okno<TFormDowod>([](TFormDowod* d) {
        EXPECT_TRUE(d->LblOcena->text().contains("Powołań na źródła: 1"));
        const auto bloki = d->ScrollAkty->widget()->findChildren<QGroupBox*>();
        // One citation gives one block, and the assertion protects the index below.
        ASSERT_EQ(bloki.size(), 1);
        EXPECT_EQ(bloki[0]->findChildren<QPlainTextEdit*>().value(0)->toPlainText(),
            "Działo się w mieście Piotrkowie...");
        d->BtnZamknij->click();
    })});
    // The click returns only after the window is closed, so Wszystkie can then tell whether the
    // step was used.
    okno.BtnDowodZdarzenia->click();
    EXPECT_TRUE(m.Wszystkie());
}
