// The sources window and the source editor driven as a user drives them:
// the summary, searching, deleting a cited source (asked first, its
// citations gone with it), the picker, the level that follows the type,
// the review note, a title that is required and the move under a book.
#include "sources/KroSourceForm.h"
#include "sources/KroSourcesForm.h"

#include "core/KroDb.h"
#include "tests/OknaModalne.h"
#include "tests/RodzinaTestowa.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

namespace {

// Sources and citations are stored directly, and the list, the picker and the editor are then
// worked by clicks. Citations here always point at events.
class KroSourcesForm : public TRodzinaTestu {
protected:
    // A non-empty uwaga makes the source count as one to be reviewed, and sygnatura is the call
    // number the search looks through as well.
    qint64 Zrodlo(const QString& tytul, const QString& uwaga = QString(), const QString& sygnatura = QString())
    {
        TZrodloInfo z = CzytajZrodlo(db_, 0);
        z.Tytul = tytul;
        z.UwagaPrzegladu = uwaga;
        z.Sygnatura = sygnatura;
        return ZapiszZrodlo(db_, z);
    }
    qint64 Cytuj(qint64 zrodlo, qint64 zdarzenie, const QString& nr = QString())
    {
        TCytowanieInfo c = CzytajCytowanie(db_, 0);
        c.ZrodloId = zrodlo;
        c.CelTyp = QStringLiteral("event");
        c.CelId = zdarzenie;
        c.NrAktu = nr;
        return ZapiszCytowanie(db_, c);
    }
    // Gives the titles in the order shown, so one comparison checks both the filter and the
    // sorting.
    QStringList Tytuly(const TFormZrodla& o)
    {
        QStringList t;
        for (int i = 0; i < o.LvZrodla->topLevelItemCount(); ++i)
            t << o.LvZrodla->topLevelItem(i)->text(0);
        return t;
    }
};

} // namespace

TEST_F(KroSourcesForm, PodsumowanieISzukanie)
{
    {
        // With false the window manages sources: deleting is offered and choosing is not. The
        // block closes this window before any source is stored, and a new one is built for the
        // filled list.
        TFormZrodla o(db_, false);
        o.show();
        EXPECT_EQ(o.LblPodsumowanie->text(), "Brak źródeł - dodaj pierwszą księgę.");
        EXPECT_EQ(o.LvZrodla->topLevelItemCount(), 0);
        EXPECT_TRUE(o.BtnUsun->isVisible());
        EXPECT_FALSE(o.BtnWybierz->isVisible());
    }
    const qint64 e = Zdarzenie(Osoba("Jan", "Kowal"), "birth", 1890);
    const qint64 a = Zrodlo("Księga urodzeń Piotrków 1890", "sprawdzić rocznik");
    Zrodlo("Akt zgonu", "brak strony", "AP 123/45");
    Zrodlo("Świadectwo szkolne");
    Cytuj(a, e);
    TFormZrodla o(db_, false);
    o.show();
    // Three sources are stored, one has a citation and two carry a review note, which gives 3, 1
    // and 2.
    EXPECT_EQ(o.LblPodsumowanie->text(), "Źródeł: 3, w tym 1 powołanych w drzewie.  Do przejrzenia: 2.");
    // The order is by title and not by entry; "Akt zgonu" was stored second and comes first.
    EXPECT_EQ(Tytuly(o), QStringList({"Akt zgonu", "Księga urodzeń Piotrków 1890", "Świadectwo szkolne"}));
    EXPECT_EQ(o.LvZrodla->topLevelItem(1)->text(5), "1");
    // A source without citations shows an empty cell, not "0".
    EXPECT_EQ(o.LvZrodla->topLevelItem(2)->text(5), "");
    EXPECT_EQ(o.LvZrodla->topLevelItem(0)->text(7), "do przejrzenia");
    EXPECT_EQ(o.LvZrodla->headerItem()->text(3), "Gdzie oryginał");
    // Every keystroke filters; a call number finds its source too.
    QTest::keyClicks(o.EdtSzukaj, "123/");
    EXPECT_EQ(Tytuly(o), QStringList({"Akt zgonu"}));
    // The summary follows what the filter leaves, so a search without a match shows the same text
    // as an empty database.
    o.EdtSzukaj->setText("nic takiego");
    EXPECT_EQ(o.LblPodsumowanie->text(), "Brak źródeł - dodaj pierwszą księgę.");
}

TEST_F(KroSourcesForm, UsuniecieCytowanegoPytaIZabieraCytowania)
{
    const qint64 osoba = Osoba("Jan", "Kowal");
    // The counts are picked for the Polish plural: 1 takes "cytowanie", 3 takes "cytowania" and 5
    // takes "cytowań", with the verb changing too. With 0 nothing is added to the question.
    struct {
        const char* nazwa;
        int cytowan;
        const char* dopisek;
    } przypadki[] = {
        {"bez cytowan", 0, ""},
        {"jedno", 1,
            "\n\nPowołuje się na nie 1 cytowanie - zniknie razem z transkrypcją i tłumaczeniem. Skany zostaną w "
            "magazynie."},
        {"trzy", 3,
            "\n\nPowołują się na nie 3 cytowania - znikną razem z transkrypcjami i tłumaczeniami. Skany zostaną w "
            "magazynie."},
        {"piec", 5,
            "\n\nPowołuje się na nie 5 cytowań - znikną razem z transkrypcjami i tłumaczeniami. Skany zostaną w "
            "magazynie."},
    };
    for (const auto& p : przypadki) {
        // Names the case in a failure message, as all four run through the same lines.
        SCOPED_TRACE(p.nazwa);
        const qint64 z = Zrodlo(QStringLiteral("Źródło ") + p.nazwa);
        // Each citation gets an event of its own; the case with 3 makes births in 1890, 1891 and
        // 1892.
        for (int i = 0; i < p.cytowan; ++i)
            Cytuj(z, Zdarzenie(osoba, "birth", 1890 + i));
        TFormZrodla o(db_, false);
        o.show();
        o.ZaznaczZrodlo(z);
        // No first: nothing changes.
        {
            TOknaModalne m({Przycisk(QMessageBox::No)});
            o.BtnUsun->click();
            // The whole list is compared, so exactly one window may appear, with this title and
            // text.
            EXPECT_EQ(m.Opisy, QStringList(QStringLiteral("Źródła|Usunąć źródło „Źródło %1\"?%2")
                                               .arg(QString::fromUtf8(p.nazwa), QString::fromUtf8(p.dopisek))));
        }
        EXPECT_EQ(Licz("SELECT COUNT(*) FROM source WHERE id = ?", {ParamLiczba(z)}), 1);
        // The source is not selected again: after the refusal the same row must still be current
        // for this click to delete it.
        TOknaModalne m({Przycisk(QMessageBox::Yes)});
        o.BtnUsun->click();
        EXPECT_EQ(Licz("SELECT COUNT(*) FROM source WHERE id = ?", {ParamLiczba(z)}), 0);
        EXPECT_EQ(Licz("SELECT COUNT(*) FROM citation WHERE source_id = ?", {ParamLiczba(z)}), 0);
        EXPECT_FALSE(Tytuly(o).contains(QStringLiteral("Źródło ") + p.nazwa));
    }
    // No citation anywhere points at a source that is gone.
    EXPECT_EQ(Licz("SELECT COUNT(*) FROM citation c LEFT JOIN source s ON s.id = c.source_id WHERE s.id IS NULL"), 0);
}

TEST_F(KroSourcesForm, WyborZaznaczaBiezaceAAnulujDajeZero)
{
    // With another source in the list, finding b selected shows that the id passed in was used,
    // not just the first row.
    Zrodlo("A");
    const qint64 b = Zrodlo("B");
    {
        TOknaModalne m({Okno<TFormZrodla>([&](TFormZrodla* o) {
            EXPECT_EQ(o->windowTitle(), "Wybierz źródło");
            EXPECT_EQ(o->BtnZamknij->text(), "Anuluj");
            EXPECT_FALSE(o->BtnUsun->isVisible());
            EXPECT_EQ(o->Zaznaczone(), b);
            o->BtnZamknij->click();
        })});
        // Cancelling gives 0 even though b was passed in and stood selected. A caller therefore
        // has to read 0 as "nothing chosen", not as the earlier source.
        EXPECT_EQ(WybierzZrodlo(db_, b), 0);
    }
    // A source added in the picker is selected, not chosen; "Wybierz" chooses it.
    TOknaModalne m({Okno<TFormZrodla>([&](TFormZrodla* o) { o->BtnDodaj->click(); }),
        Okno<TFormZrodlo>([](TFormZrodlo* z) {
            // The spaces around the title must be gone when it is read back at the end.
            z->EdtTytul->setText("  Nowa księga  ");
            z->BtnZapisz->click();
        }),
        Znowu(Okno<TFormZrodla>([&](TFormZrodla* o) {
            // The editor has closed and the picker is on screen again: saving a new source does
            // not end the choice by itself.
            EXPECT_TRUE(o->isVisible());
            EXPECT_EQ(o->LvZrodla->currentItem()->text(0), "Nowa księga");
            o->BtnWybierz->click();
        }))});
    const qint64 nowa = WybierzZrodlo(db_, 0);
    // An id above b's proves that a newly stored row was returned and neither "A" nor "B".
    EXPECT_GT(nowa, b);
    EXPECT_EQ(CzytajZrodlo(db_, nowa).Tytul, "Nowa księga");
}

TEST_F(KroSourcesForm, EdytorPoziomUwagaITytul)
{
    TFormZrodlo o(db_);
    // Wczytaj fills the fields from Zrodlo, so the record has to be set first.
    o.Zrodlo = CzytajZrodlo(db_, 0);
    o.Wczytaj();
    EXPECT_EQ(o.CbPoziom->currentIndex(), 0);
    EXPECT_EQ(o.EdtMiejsce->text(), "(nie wskazano)");
    // A source that has not been stored yet cannot be moved under a book.
    EXPECT_FALSE(o.BtnPrzenies->isEnabled());
    // Choosing a type sets the level. Index 1 is the single document, 0 the collection, so a
    // gravestone switches to 1 and the next type switches back to 0.
    o.CbRodzaj->setCurrentIndex(RodzajeZrodel.indexOf("nagrobek"));
    EXPECT_EQ(o.CbPoziom->currentIndex(), 1);
    o.CbRodzaj->setCurrentIndex(RodzajeZrodel.indexOf("opracowanie"));
    EXPECT_EQ(o.CbPoziom->currentIndex(), 0);
    // Without a title: the message, the dialog open, nothing stored.
    TOknaModalne m({Przycisk(QMessageBox::Ok)});
    // The dialog has to be shown first, or the later check that it is still visible would say
    // nothing about the refused save.
    o.show();
    o.BtnZapisz->click();
    EXPECT_EQ(m.Teksty, QStringList("Źródło musi mieć tytuł - bez niego nie odnajdziesz go na liście przy następnym "
                                    "akcie."));
    EXPECT_TRUE(o.isVisible());
    EXPECT_EQ(Licz("SELECT COUNT(*) FROM source"), 0);

    // A stored single-document register book keeps its level on loading; the
    // review note goes only when ticked.
    TZrodloInfo z = CzytajZrodlo(db_, 0);
    z.Tytul = "Wyciąg z księgi";
    // The type stays that of the blank record, which stood with level 0 above. Reading index 1
    // below thus shows that loading takes the stored level and does not apply the rule of the
    // type.
    z.Poziom = "dokument";
    z.UwagaPrzegladu = "sprawdzić";
    // The place has no name, so the editor has to fall back on its number in the text.
    z.MiejsceId = Wstaw("INSERT INTO repository(name) VALUES (NULL)");
    const qint64 id = ZapiszZrodlo(db_, z);
    // The order matters: the first pass saves without the tick and must leave the note, because
    // the second pass needs it to be visible before ticking it away.
    for (bool odhaczone : {false, true}) {
        TFormZrodlo e(db_);
        e.Zrodlo = CzytajZrodlo(db_, id);
        e.Wczytaj();
        e.show();
        EXPECT_EQ(e.CbPoziom->currentIndex(), 1);
        EXPECT_EQ(e.EdtMiejsce->text(), QStringLiteral("(miejsce nr %1)").arg(z.MiejsceId));
        ASSERT_TRUE(e.LblPrzeglad->isVisible());
        EXPECT_EQ(e.LblPrzeglad->text(), "Do przejrzenia: sprawdzić");
        e.ChkPrzejrzane->setChecked(odhaczone);
        e.BtnZapisz->click();
        EXPECT_EQ(CzytajZrodlo(db_, id).UwagaPrzegladu, odhaczone ? "" : "sprawdzić");
    }
}

TEST_F(KroSourcesForm, PrzeniesieniePodKsiegeZachowujeCytowania)
{
    const qint64 osoba = Osoba("Jan", "Kowal");
    const qint64 akt = Zrodlo("Akt urodzenia Jana");
    const qint64 ksiega = Zrodlo("Księga urodzeń 1890");
    // The book has a citation of its own before the move, which must survive next to the three
    // that arrive.
    Cytuj(ksiega, Zdarzenie(osoba, "birth", 1890), "7");
    for (int i = 0; i < 3; ++i)
        Cytuj(akt, Zdarzenie(osoba, "residence", 1900 + i), QString::number(i + 1));
    // The texts are copied here because the helper that collects them ends with the block below.
    QStringList opisy;
    TFormZrodla lista(db_, false);
    {
        // Two attempts in one chain. The first goes from the editor through a message to the
        // picker, where the source picks itself, and returns to the editor. The second picks the
        // book, confirms the question and closes the final message.
        TOknaModalne m({Okno<TFormZrodlo>([](TFormZrodlo* z) { z->BtnPrzenies->click(); }), Przycisk(QMessageBox::Ok),
            // The picker's answer equal to the source itself is ignored.
            Okno<TFormZrodla>([&](TFormZrodla* w) {
                w->ZaznaczZrodlo(akt);
                w->BtnWybierz->click();
            }),
            Znowu(Okno<TFormZrodlo>([](TFormZrodlo* z) { z->BtnPrzenies->click(); })), Przycisk(QMessageBox::Ok),
            Okno<TFormZrodla>([&](TFormZrodla* w) {
                w->ZaznaczZrodlo(ksiega);
                w->BtnWybierz->click();
            }),
            Przycisk(QMessageBox::Yes), Przycisk(QMessageBox::Ok)});
        lista.show();
        lista.ZaznaczZrodlo(akt);
        // Returns only when the whole chain has been played, so the texts are complete on the next
        // line.
        lista.BtnEdytuj->click();
        opisy = m.Opisy;
    }
    EXPECT_TRUE(opisy.contains(
        "Przenieś pod księgę|Przenieść „Akt urodzenia Jana\" pod „Księga urodzeń 1890\"?\n\nWszystkie powołania (3) "
        "przejdą do księgi razem z numerem aktu, transkrypcją i oceną, pliki zmienią źródło, a dawny tytuł trafi do "
        "notatki powołania. To źródło zniknie z listy."))
        << opisy.join('|').toStdString();
    // Both texts are searched for by content, as the earlier messages of the chain are in the list
    // too.
    EXPECT_TRUE(opisy.contains("Przenieś pod księgę|Przeniesione powołania: 3. Uzupełnij w nich numer aktu i stronę, "
                               "jeśli dawny tytuł ich nie podawał."));
    // One citation of the book's own and three moved ones make 4.
    EXPECT_EQ(Licz("SELECT COUNT(*) FROM citation WHERE source_id = ?", {ParamLiczba(ksiega)}), 4);
    EXPECT_EQ(Licz("SELECT COUNT(*) FROM source WHERE id = ?", {ParamLiczba(akt)}), 0);
    // The list selects the book afterwards.
    EXPECT_EQ(lista.Zaznaczone(), ksiega);
}

TEST_F(KroSourcesForm, MiejsceOryginaluPrzezWybor)
{
    const qint64 archiwum = Wstaw("INSERT INTO repository(name) VALUES ('AP Łódź')");
    // The window for choosing a place is supplied from outside as a callback, so the test can
    // answer with an id at once. It gets the current place, 0 for a blank source.
    UstawOknaZrodel({[&](TKroDb&, qint64 biezace, QWidget*) {
        EXPECT_EQ(biezace, 0);
        return archiwum;
    }});
    TFormZrodlo o(db_);
    o.Zrodlo = CzytajZrodlo(db_, 0);
    o.Wczytaj();
    o.BtnMiejsce->click();
    // The callback returned only an id; the editor looked the name up itself.
    EXPECT_EQ(o.EdtMiejsce->text(), "AP Łódź");
    EXPECT_TRUE(o.BtnMiejsceUsun->isEnabled());
    o.BtnMiejsceUsun->click();
    EXPECT_EQ(o.EdtMiejsce->text(), "(nie wskazano)");
    // The callback refers to a local variable, so it must be withdrawn before the test ends. It
    // also sets up the last check.
    UstawOknaZrodel({});
    TFormZrodlo bez(db_);
    // With no callback there is no window to open, and the button is disabled as soon as the
    // editor has been constructed.
    EXPECT_FALSE(bez.BtnMiejsce->isEnabled());
}

// Looked at on screen: a family with a few sources.
TEST_F(KroSourcesForm, DISABLED_PokazZrodla)
{
    // Also skipped in a normal run. The review note, the call number and the citation are there to
    // fill the columns and the summary with something to see.
    const qint64 osoba = Osoba("Jan", "Kowal");
    const qint64 a = Zrodlo("Księga Urodzeń Parafii MB Loretańskiej w Piotrkowie, 1891", "rocznik do sprawdzenia");
    Zrodlo("Akt zgonu Marii Kowal", QString(), "AP 123/45");
    Zrodlo("Nagrobek na cmentarzu w Łodzi");
    Cytuj(a, Zdarzenie(osoba, "birth", 1891));
    TOknaModalne m({Okno<TFormZrodla>([](TFormZrodla* o) {
                        QTest::qWait(2500);
                        // Takes the second source of the window's own list; the editor opened by
                        // the next click then shows that one.
                        o->ZaznaczZrodlo(o->Zrodla.value(1).Id);
                        o->BtnEdytuj->click();
                    }),
                       Okno<TFormZrodlo>([](TFormZrodlo* z) {
                           QTest::qWait(2500);
                           z->reject();
                       }),
                       Znowu(Anuluj())},
        TOknaModalne::Blad, 20000);
    // The call returns once the scripted steps have closed the editor and then the list.
    PokazZrodla(db_);
}
