// The union editor driven as a user drives it: a family built by hand
// (partner, a double-dated marriage, three children of different
// relations) saved in one go and read back, the captions by kind and sex,
// the death rule, the checks of the child list, the order of children,
// detaching a partner, and a refused save that keeps the window open.
#include "persons/KroUnionForm.h"

#include "persons/KroChildForm.h"
#include "persons/KroEventForm.h"
#include "persons/KroPersonForm.h"
#include "persons/KroPersonPickForm.h"
#include "tests/OknaModalne.h"
#include "tests/RodzinaTestowa.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

namespace {

// Chooses the person in the picker.
TOknaModalne::TOkno Wybierz(qint64 id, std::function<void(TFormWybierzOsobe*)> sprawdz = {})
{
    // The lambda copies id and sprawdz, because it runs later, when the picker opens and this
    // function has long returned. Anything sprawdz itself captures by reference must live until
    // then.
    return ::Okno<TFormWybierzOsobe>([=](TFormWybierzOsobe* w) {
        // The check runs before a row is chosen, so it sees the list as the picker first offers
        // it.
        if (sprawdz)
            sprawdz(w);
        // If the person is not in the list, the current row stays as it was and OK is still
        // clicked. A test that depends on the choice has to check the result in the union window.
        for (int i = 0; i < w->LbOsoby->count(); ++i)
            if (w->LbOsoby->item(i)->data(Qt::UserRole).toLongLong() == id)
                w->LbOsoby->setCurrentRow(i);
        w->BtnOk->click();
    });
}

// The child editor: the person through the picker, then (the editor back on
// top) the two relations.
std::deque<TOknaModalne::TOkno> Dziecko(qint64 id, int ojciec, int matka)
{
    // Three entries for one child, in the order the windows come to the front: editor, picker,
    // editor again. Clicking BtnWskaz opens the picker on top of the editor, so the relations are
    // set in the third entry, after the picker has closed. The numbers are positions in the combo
    // boxes: 0 is stored as birth, 1 as adopted, 3 as step, 4 as guardian.
    return {::Okno<TFormDziecko>([](TFormDziecko* o) { o->BtnWskaz->click(); }), Wybierz(id),
        Znowu(::Okno<TFormDziecko>([=](TFormDziecko* o) {
            o->CbOjciec->setCurrentIndex(ojciec);
            o->CbMatka->setCurrentIndex(matka);
            o->BtnOk->click();
        }))};
}

// Each test starts with Jan and Anna stored but not joined. Stored unions come from Zwiazek, which
// goes round the window, while Okno opens the window on a union without running it modally, so
// tests call its click handlers and read its widgets directly. Dialogs opened by those handlers do
// run modally, and their answers must be queued in a TOknaModalne before the click. The member
// Okno hides the global template of that name, hence the ::Okno in the tests.
class KroUnionForm : public TRodzinaTestu {
protected:
    void SetUp() override
    {
        jan = Osoba("Jan", "Nowak", "M");
        anna = Osoba("Anna", "Kos", "F");
    }
    // The person windows are set outside any one union window. A test that sets them captures its
    // own locals by reference, so they are cleared before the next test can call them.
    void TearDown() override { UstawOknaOsoby({}); }
    // A zwiazekId of 0 stands for a new union. osobaId decides whose side the window is seen from:
    // the other person becomes the partner. Wypelnij comes last because it shows the data the
    // three loads have put into the window.
    std::unique_ptr<TFormZwiazek> Okno(qint64 zwiazekId, qint64 osobaId)
    {
        auto okno = std::make_unique<TFormZwiazek>(db_);
        WczytajZwiazek(okno->Zwiazek, db_, zwiazekId, osobaId);
        ZdarzeniaZwiazku(okno->Zdarzenia, db_, zwiazekId);
        DzieciZwiazkuDoEdycji(okno->Dzieci, db_, zwiazekId);
        okno->Wypelnij();
        return okno;
    }
    // A stored union of the two with children (all "birth").
    qint64 Zwiazek(qint64 a, qint64 b, const QVector<qint64>& dzieci = {}, const QString& status = "unknown")
    {
        TZwiazekEdycja z;
        z.OsobaId = a;
        z.PartnerId = b;
        z.Status = status;
        TDzieciEdycja d;
        for (qint64 id : dzieci) {
            TDzieckoEdycja x;
            x.OsobaId = id;
            x.Ojciec = x.Matka = "birth";
            d.append(x);
        }
        return ZapiszZwiazekWTransakcji(db_, z, {}, {}, d, {});
    }
    // Each cell read must have an item, as the pointer is used straight away. Column 4 of the
    // children table holds a button set as a cell widget, which is reached with cellWidget
    // instead.
    static QStringList Kolumna(QTableWidget* s, int k)
    {
        QStringList w;
        for (int i = 0; i < s->rowCount(); ++i)
            w << s->item(i, k)->text();
        return w;
    }
    qint64 jan = 0, anna = 0;
};

TEST_F(KroUnionForm, RodzinaZbudowanaRecznieIOdczytana)
{
    const qint64 piotr = Osoba("Piotr", "Nowak", "M");
    const qint64 ewa = Osoba("Ewa", "Nowak", "F");
    const qint64 adam = Osoba("Adam", "Nowak", "M");
    // Declared outside the block so that the id outlives the first window. That window is
    // destroyed before the union is opened again, so what the second one shows has come from the
    // database.
    qint64 id = 0;
    {
        auto okno = Okno(0, jan);
        EXPECT_EQ(okno->windowTitle(), "Związek - nowy");
        // The answers are used up in the order the dialogs appear: partner picker, event editor,
        // then three entries for each of three children, 11 in all. Changing the order of the
        // clicks below means changing this queue too.
        std::deque<TOknaModalne::TOkno> akcje = {Wybierz(anna,
                                                     [](TFormWybierzOsobe* w) {
                                                         EXPECT_EQ(w->windowTitle(), "Związek - wskaż żonę");
                                                         // The role asks the picker for a wife because Jan is
                                                         // a man; a person of unknown sex gets the ordinary
                                                         // role, as the caption test shows.
                                                         EXPECT_EQ(w->Rola, int(rwPartnerka));
                                                     }),
            ::Okno<TFormZdarzenie>([](TFormZdarzenie* o) {
                o->EdtDzien->setText("4");
                o->EdtMiesiac->setText("1");
                o->EdtRok->setText("1874");
                o->CbKalendarz->setCurrentIndex(1);
                o->ChkPodwojna->setChecked(true);
                o->CbMiejsce->setEditText("Kraków");
                o->BtnOk->click();
            })};
        // Child, relation to the father, relation to the mother. The values differ between the two
        // parents so that swapped columns would show.
        for (const auto& [osoba, o, m] : {std::tuple {piotr, 0, 0}, {ewa, 1, 0}, {adam, 3, 4}})
            for (auto& a : Dziecko(osoba, o, m))
                akcje.push_back(a);
        TOknaModalne odp(akcje);
        okno->BtnPartnerClick();
        EXPECT_EQ(okno->LblPartner->text(), "Anna Kos");
        okno->BtnZdarzenieDodajClick();
        EXPECT_EQ(okno->LblZdarzenia->text(), "Zdarzenia pary (1)");
        for (int i = 0; i < 3; ++i)
            okno->BtnDzieckoDodajClick();
        EXPECT_TRUE(odp.Wszystkie());
        EXPECT_EQ(Kolumna(okno->SgDzieci, 0), QStringList({"syn", "córka", "syn"}));
        EXPECT_EQ(Kolumna(okno->SgDzieci, 2), QStringList({"biologiczne", "adopcja", "przybrane"}));
        EXPECT_EQ(Kolumna(okno->SgDzieci, 3), QStringList({"biologiczne", "biologiczne", "opieka"}));
        // The spaces are there to be trimmed: the query below expects plain Nowak.
        okno->EdtPartnerPo->setText(" Nowak ");
        okno->BtnZapiszClick();
        ASSERT_EQ(okno->result(), QDialog::Accepted);
        id = okno->ZapisanyId;
    }
    ASSERT_GT(id, 0);
    // COALESCE keeps Jan in the result, since group_concat skips NULL values and he has no surname
    // after the union. The inner query fixes the order of the rows; Jan was stored first, so his
    // id comes first.
    EXPECT_EQ(Tekst("SELECT group_concat(person_id || ':' || role || ':' || COALESCE(surname_after, ''), ',') FROM "
                    "(SELECT * FROM union_partner WHERE union_id = ? ORDER BY person_id)",
                  {ParamLiczba(id)}),
        QString("%1:husband:,%2:wife:Nowak").arg(jan).arg(anna));
    // Derived events are left out, so this reads only the one entered by hand. The date is stored
    // exactly as typed, 4 January 1874, with the Julian calendar noted beside it and no
    // conversion. The type was never touched in the editor, so marriage is what it starts with.
    EXPECT_EQ(Tekst("SELECT event_type || '|' || date_y || '-' || date_m || '-' || date_d || '|' || date_cal || '|' || "
                    "date_dual FROM event WHERE union_id = ? AND is_derived = 0",
                  {ParamLiczba(id)}),
        "marriage|1874-1-4|julian|1");
    // Positions are numbered from 1 in the order the children were added.
    EXPECT_EQ(Tekst("SELECT group_concat(person_id || ':' || rel_father || ':' || rel_mother || ':' || sort_order, "
                    "',') FROM (SELECT * FROM child_link WHERE union_id = ? ORDER BY sort_order)",
                  {ParamLiczba(id)}),
        QString("%1:birth:birth:1,%2:adopted:birth:2,%3:step:guardian:3").arg(piotr).arg(ewa).arg(adam));

    // Opened again, from the wife's side.
    auto okno = Okno(id, anna);
    EXPECT_EQ(okno->windowTitle(), QString("Związek - zmiana (rekord #%1)").arg(id));
    EXPECT_EQ(okno->LblPartnerPodpis->text(), "Mąż:");
    EXPECT_EQ(okno->LblPartner->text(), "Jan Nowak");
    // Anna is now the person and Jan the partner, so the surname typed into the partner's field
    // earlier appears in the person's field.
    EXPECT_EQ(okno->EdtOsobaPo->text(), "Nowak");
    EXPECT_EQ(Kolumna(okno->SgZdarzenia, 1), QStringList({TekstDatyCyfrowo(okno->Zdarzenia.value(0).Data)}));
    EXPECT_EQ(okno->Zdarzenia.value(0).Data.Kalendarz, kKalJulianski);
    EXPECT_TRUE(okno->Zdarzenia.value(0).Data.Podwojna);
    EXPECT_EQ(Kolumna(okno->SgDzieci, 1).size(), 3);
}

TEST_F(KroUnionForm, PodpisyWedlugRodzajuIPlci)
{
    auto okno = Okno(0, jan);
    EXPECT_EQ(okno->LblOsobaPodpis->text(), "Osoba:");
    EXPECT_EQ(okno->LblPartnerPodpis->text(), "Żona:");
    EXPECT_EQ(okno->BtnPartner->text(), "W&skaż żonę...");
    EXPECT_EQ(okno->BtnPartnerCzysc->text(), "Żona nieznana");
    EXPECT_EQ(okno->LblPartner->text(), "nieznana");
    // With no partner chosen there is nobody to take a surname, so the field is locked.
    EXPECT_FALSE(okno->EdtPartnerPo->isEnabled());
    EXPECT_EQ(okno->LblPartnerPrzed->text(), "-");
    // Betrothal changes the caption of both sides, while in a marriage the person is plainly
    // "Osoba". The wording must follow the combo box at once, without reopening the window.
    okno->CbRodzaj->setCurrentIndex(2);
    EXPECT_EQ(okno->LblOsobaPodpis->text(), "Narzeczony:");
    EXPECT_EQ(okno->LblPartnerPodpis->text(), "Narzeczona:");
    EXPECT_EQ(okno->BtnPartner->text(), "W&skaż narzeczoną...");
    okno->CbRodzaj->setCurrentIndex(1);
    EXPECT_EQ(okno->LblPartnerPodpis->text(), "Partnerka:");

    // Sex "U" gives neither husband nor wife: the captions fall back to the masculine "partner",
    // and the picker is opened with the ordinary role.
    const qint64 ktos = Osoba("Alex", "Bez", "U");
    auto nieznani = Okno(0, ktos);
    EXPECT_EQ(nieznani->LblPartnerPodpis->text(), "Partner:");
    EXPECT_EQ(nieznani->BtnPartner->text(), "W&skaż partnera...");
    EXPECT_EQ(nieznani->LblPartner->text(), "nieznany");
    TOknaModalne odp({::Okno<TFormWybierzOsobe>([](TFormWybierzOsobe* w) {
        EXPECT_EQ(w->Rola, int(rwZwykla));
        EXPECT_EQ(w->windowTitle(), "Związek - wskaż partnera");
        // Cancelling the picker must leave the union without a partner.
        w->reject();
    })});
    nieznani->BtnPartnerClick();
    EXPECT_EQ(nieznani->Zwiazek.PartnerId, 0);
}

TEST_F(KroUnionForm, ZmarlyPartnerKonczyZwiazek)
{
    db_.WykonajZ("UPDATE person SET life_status = 'deceased' WHERE id = ?", {ParamLiczba(anna)});
    const qint64 id = Zwiazek(jan, anna);
    // Written with plain SQL to set up a contradiction in the stored data: a deceased partner in a
    // union that is still ongoing.
    db_.WykonajZ("UPDATE union_rec SET union_status = 'ongoing' WHERE id = ?", {ParamLiczba(id)});
    auto okno = Okno(id, jan);
    // The window corrects the status as it opens, before the user does anything, and gives the
    // reason in the tooltip.
    EXPECT_EQ(okno->CbStatus->currentText(), "zakończony śmiercią");
    EXPECT_EQ(okno->CbStatus->toolTip(),
        "W tym związku jedna z osób jest oznaczona jako zmarła, więc związek nie może trwać.");
    // Even a status picked by hand does not win over the death: the save below still writes
    // ended_death.
    okno->CbStatus->setCurrentIndex(0);
    okno->BtnZapiszClick();
    ASSERT_EQ(okno->result(), QDialog::Accepted);
    EXPECT_EQ(Tekst("SELECT union_status FROM union_rec WHERE id = ?", {ParamLiczba(id)}), "ended_death");
}

TEST_F(KroUnionForm, SprawdzeniaDzieci)
{
    const qint64 piotr = Osoba("Piotr", "Nowak", "M");
    const qint64 id = Zwiazek(jan, anna, {piotr});
    auto okno = Okno(id, jan);
    struct TPrzypadek {
        const char* nazwa;
        qint64 osoba;
        QString komunikat;
    };
    // The partners themselves are not offered (see the next test); a child
    // already in the family is, and is refused.
    const TPrzypadek przypadki[] = {
        {"JuzJest", piotr, "Dzieci|Ta osoba jest już dzieckiem tej rodziny."},
    };
    for (const TPrzypadek& p : przypadki) {
        SCOPED_TRACE(p.nazwa);
        auto akcje = Dziecko(p.osoba, 0, 0);
        // The refusal appears only after the child editor is accepted, so its answer goes after
        // the three entries from Dziecko. That makes it the fourth dialog, with index 3 in Opisy.
        akcje.push_back(Przycisk(QMessageBox::Ok));
        TOknaModalne odp(akcje);
        okno->BtnDzieckoDodajClick();
        EXPECT_EQ(odp.Opisy.value(3), p.komunikat);
        EXPECT_EQ(okno->Dzieci.size(), 1);
    }
}

TEST_F(KroUnionForm, DzieckaNieSzukaSieWsrodPartnerowIIchPrzodkow)
{
    // Jan's parents and Anna's grandmother stand above the couple.
    const qint64 adam = Osoba("Adam", "Nowak", "M");
    const qint64 zofia = Osoba("Zofia", "Nowak", "F");
    Zwiazek(adam, zofia, {jan});
    const qint64 marta = Osoba("Marta", "Kos", "F");
    const qint64 ojciecAnny = Osoba("Karol", "Kos", "M");
    // A union with one known parent: the search for ancestors has to climb through it to reach
    // Marta.
    Zwiazek(marta, 0, {ojciecAnny});
    const qint64 ojciecAnnyZona = Osoba("Ola", "Kos", "F");
    Zwiazek(ojciecAnny, ojciecAnnyZona, {anna});
    const qint64 piotr = Osoba("Piotr", "Nowak", "M");
    const qint64 ewa = Osoba("Ewa", "Lis", "F");
    const qint64 id = Zwiazek(jan, anna);
    auto okno = Okno(id, jan);
    // Filled through a reference while the picker is open, so it is declared before the queue that
    // uses it.
    QSet<qint64> oferowane;
    TOknaModalne odp({::Okno<TFormDziecko>([](TFormDziecko* o) { o->BtnWskaz->click(); }),
        Wybierz(piotr,
            [&](TFormWybierzOsobe* w) {
                for (int i = 0; i < w->LbOsoby->count(); ++i)
                    oferowane.insert(w->LbOsoby->item(i)->data(Qt::UserRole).toLongLong());
            }),
        Znowu(::Okno<TFormDziecko>([](TFormDziecko* o) { o->BtnOk->click(); }))});
    okno->BtnDzieckoDodajClick();
    // Nine persons are stored. The couple, Jan's two parents, Anna's two parents and her
    // grandmother Marta drop out, which leaves Piotr and Ewa.
    EXPECT_EQ(oferowane, (QSet<qint64> {piotr, ewa}));
    ASSERT_EQ(okno->Dzieci.size(), 1);
    EXPECT_EQ(okno->Dzieci[0].OsobaId, piotr);

    // The same rule in the plain picker of a child, given one parent: the
    // parent's partners and the ancestors of both stay out.
    EXPECT_EQ(NieMogaBycDziecmi(db_, {jan, anna}),
        (QSet<qint64> {jan, anna, adam, zofia, marta, ojciecAnny, ojciecAnnyZona}));
    // Only Jan is given here. Anna and her ancestors are still left out because the stored union
    // makes her his partner.
    TFormWybierzOsobe wybor(db_, jan, QString(), rwDziecko);
    wybor.Wypelnij();
    QSet<qint64> wLiscie;
    for (int i = 0; i < wybor.LbOsoby->count(); ++i)
        wLiscie.insert(wybor.LbOsoby->item(i)->data(Qt::UserRole).toLongLong());
    EXPECT_EQ(wLiscie, (QSet<qint64> {piotr, ewa}));
    // For any other role only the person himself is left out.
    TFormWybierzOsobe partner(db_, jan, QString(), rwPartnerka);
    partner.Wypelnij();
    // Nine persons less Jan himself.
    EXPECT_EQ(partner.LbOsoby->count(), 8);
}

TEST_F(KroUnionForm, KolejnoscDzieciIOdlaczenie)
{
    const qint64 a = Osoba("A", "Nowak", "M");
    const qint64 b = Osoba("B", "Nowak", "M");
    const qint64 c = Osoba("C", "Nowak", "M");
    const qint64 id = Zwiazek(jan, anna, {a, b, c});
    auto okno = Okno(id, jan);
    EXPECT_EQ(okno->LblDzieci->text(), "Dzieci (3)");
    // Row 2 is the last of three, so moving it down must change nothing.
    okno->SgDzieci->selectRow(2);
    okno->BtnDzieckoDolClick();
    EXPECT_EQ(okno->WybraneDziecko(), 2) << "the last one stays last";
    // The selection moves with the child, so two clicks take C from row 2 through row 1 to row 0
    // without selecting it again. The click after that finds it already first and must do nothing.
    okno->BtnDzieckoGoraClick();
    okno->BtnDzieckoGoraClick();
    EXPECT_EQ(okno->WybraneDziecko(), 0);
    okno->BtnDzieckoGoraClick();
    EXPECT_EQ(Kolumna(okno->SgDzieci, 1), QStringList({"C Nowak", "A Nowak", "B Nowak"}));
    // After the moves row 2 holds B, not C.
    okno->SgDzieci->selectRow(2);
    {
        TOknaModalne odp({Przycisk(QMessageBox::Yes)});
        okno->BtnDzieckoOdlaczClick();
        EXPECT_EQ(odp.Opisy.value(0),
            "Dzieci|Odłączyć B Nowak od tej rodziny?\nSama osoba zostaje w bazie razem ze swoimi zdarzeniami.");
    }
    okno->BtnZapiszClick();
    ASSERT_EQ(okno->result(), QDialog::Accepted);
    // The saved order is C, A: the changed order and the detachment both reach the database in the
    // same save.
    EXPECT_EQ(Tekst("SELECT group_concat(person_id, ',') FROM (SELECT person_id FROM child_link WHERE union_id = ? "
                    "ORDER BY sort_order)",
                  {ParamLiczba(id)}),
        QString("%1,%2").arg(c).arg(a));
    EXPECT_EQ(Licz("SELECT COUNT(*) FROM person WHERE id = ?", {ParamLiczba(b)}), 1) << "the person stays";
}

TEST_F(KroUnionForm, OdpiecieIZmianaPartnera)
{
    const qint64 id = Zwiazek(jan, anna);
    const qint64 ewa = Osoba("Ewa", "Lis", "F");
    const qint64 inny = Osoba("Karol", "Lis", "M");
    // Gives Ewa an earlier union, so that there is a previous surname to show when she becomes
    // Jan's partner.
    Zwiazek(inny, ewa);
    db_.WykonajZ("UPDATE union_partner SET surname_after = 'Lisowa' WHERE person_id = ?", {ParamLiczba(ewa)});
    auto okno = Okno(id, jan);
    {
        // Only the picker is queued: choosing the same partner again is not expected to ask
        // anything.
        TOknaModalne odp({Wybierz(anna)});
        okno->BtnPartnerClick();
        EXPECT_EQ(okno->Zwiazek.PartnerId, anna) << "the same partner again changes nothing";
    }
    {
        TOknaModalne odp({Wybierz(ewa)});
        okno->BtnPartnerClick();
    }
    EXPECT_EQ(okno->Zwiazek.PartnerId, ewa);
    // The surname from her earlier union is shown as the one before this union. It is not copied
    // into the field for the surname after it, which starts empty.
    EXPECT_EQ(okno->LblPartnerPrzed->text(), "Lisowa") << "her surname after her earlier union";
    EXPECT_EQ(okno->EdtPartnerPo->text(), "");
    {
        TOknaModalne odp({Przycisk(QMessageBox::Yes)});
        okno->BtnPartnerCzyscClick();
        EXPECT_EQ(odp.Opisy.value(0), "Związek|Odpiąć żonę od tego związku?\nSama osoba zostaje w bazie.");
    }
    EXPECT_EQ(okno->LblPartner->text(), "nieznana");
    // With the partner detached, and no events or children, the union is empty, so saving asks
    // first. The answer has to be queued before the click.
    TOknaModalne odp({Przycisk(QMessageBox::Yes)});
    okno->BtnZapiszClick();
    EXPECT_EQ(odp.Opisy.value(0), "Związek|Związek nie ma ani partnera, ani zdarzeń, ani dzieci.\nZapisać mimo to?");
    ASSERT_EQ(okno->result(), QDialog::Accepted);
    // One row is left, Jan's own: detaching removes the link and keeps the person.
    EXPECT_EQ(Licz("SELECT COUNT(*) FROM union_partner WHERE union_id = ?", {ParamLiczba(id)}), 1);
    EXPECT_EQ(Licz("SELECT COUNT(*) FROM person WHERE id = ?", {ParamLiczba(anna)}), 1);
}

TEST_F(KroUnionForm, PustyZwiazekNieZapisanyPoOdmowie)
{
    auto okno = Okno(0, jan);
    // The same question as for an emptied union, answered No: the window must not be accepted and
    // no row may appear.
    TOknaModalne odp({Przycisk(QMessageBox::No)});
    okno->BtnZapiszClick();
    EXPECT_NE(okno->result(), QDialog::Accepted);
    EXPECT_EQ(Licz("SELECT COUNT(*) FROM union_rec"), 0);
}

TEST_F(KroUnionForm, OdmowaMagazynuZostawiaOknoZDanymi)
{
    auto okno = Okno(0, jan);
    {
        TOknaModalne odp({Wybierz(anna)});
        okno->BtnPartnerClick();
    }
    // The event goes straight into the window's list, without the event editor; the aim is to have
    // something that must not be written when the save is refused.
    TZdarzenieEdycja slub;
    slub.Typ = "marriage";
    slub.Data.Rok = 1870;
    okno->Zdarzenia.append(slub);
    // A partner who is also a child, slipped past the window's own checks.
    TDzieckoEdycja d;
    d.OsobaId = anna;
    d.Ojciec = d.Matka = "birth";
    okno->Dzieci.append(d);
    // The child was added to the list behind the table's back. Without this refresh the table
    // would have no row for selectRow to pick further down.
    okno->OdswiezDzieci();
    okno->MemNotatka->setPlainText("notatka");
    {
        TOknaModalne odp({Przycisk(QMessageBox::Ok)});
        okno->BtnZapiszClick();
        // The refusal comes from the store and reaches the user as one message box. Comparing the
        // whole list also proves that no other dialog appeared before it.
        EXPECT_EQ(odp.Opisy, QStringList({"Związek|Partner nie może być jednocześnie dzieckiem tego samego związku"}));
    }
    EXPECT_NE(okno->result(), QDialog::Accepted) << "the window stays open";
    EXPECT_EQ(okno->MemNotatka->toPlainText(), "notatka");
    EXPECT_EQ(okno->Zwiazek.PartnerId, anna);
    EXPECT_EQ(okno->Zdarzenia.size(), 1);
    EXPECT_EQ(Licz("SELECT COUNT(*) FROM union_rec"), 0) << "nothing written";
    EXPECT_EQ(Licz("SELECT COUNT(*) FROM event"), 0);

    // Removing the offending child and saving again from the same window must succeed, with the
    // partner, event and note entered before the refusal.
    okno->SgDzieci->selectRow(0);
    {
        TOknaModalne odp({Przycisk(QMessageBox::Yes)});
        okno->BtnDzieckoOdlaczClick();
    }
    okno->BtnZapiszClick();
    ASSERT_EQ(okno->result(), QDialog::Accepted);
    EXPECT_EQ(Licz("SELECT COUNT(*) FROM union_rec"), 1);
    EXPECT_EQ(Licz("SELECT COUNT(*) FROM event WHERE is_derived = 0"), 1);
    EXPECT_EQ(Tekst("SELECT note FROM union_rec"), "notatka");
}

TEST_F(KroUnionForm, ZakresZdarzeniaZostajePrzyZapisie)
{
    const qint64 id = Zwiazek(jan, anna);
    // Sets values that the editing step below never touches: a between range from 1850 to 1855,
    // the Julian calendar and a probable status. Each could be lost if the event editor rebuilt
    // the record only from what the user changed.
    TZdarzenieEdycja z;
    z.Typ = "marriage";
    z.Data.Rok = 1850;
    z.Data.Rok2 = 1855;
    z.Data.Kwalifikator = gdqBetween;
    z.Data.Kalendarz = kKalJulianski;
    z.Ocena.Status = "probable";
    z.Ocena.Wczytana = true;
    ZapiszZdarzeniePary(db_, id, z);
    auto okno = Okno(id, jan);
    okno->SgZdarzenia->selectRow(0);
    TOknaModalne odp({::Okno<TFormZdarzenie>([](TFormZdarzenie* o) {
        // The place is the one change made; the query at the end expects it added and the rest as
        // stored.
        o->CbMiejsce->setEditText("Dębica");
        o->BtnOk->click();
    })});
    okno->BtnZdarzenieZmienClick();
    okno->BtnZapiszClick();
    ASSERT_EQ(okno->result(), QDialog::Accepted);
    // The IS NOT NULL test gives 1, which shows that the typed place name became a linked place.
    EXPECT_EQ(Tekst("SELECT date_qual || '|' || date_y || '|' || date_y2 || '|' || date_cal || '|' || fact_status || "
                    "'|' || (place_id IS NOT NULL) FROM event WHERE union_id = ? AND is_derived = 0",
                  {ParamLiczba(id)}),
        "between|1850|1855|julian|probable|1");
}

TEST_F(KroUnionForm, UsuniecieZdarzenia)
{
    const qint64 id = Zwiazek(jan, anna);
    TZdarzenieEdycja z;
    z.Typ = "divorce";
    z.Data.Rok = 1880;
    const qint64 zid = ZapiszZdarzeniePary(db_, id, z);
    auto okno = Okno(id, jan);
    {
        TOknaModalne odp({Przycisk(QMessageBox::Ok)});
        // No row is selected yet, so the user is told to pick one and nothing is removed.
        okno->BtnZdarzenieUsunClick();
        EXPECT_EQ(odp.Opisy, QStringList({"Zdarzenia pary|Zaznacz zdarzenie do usunięcia."}));
    }
    okno->SgZdarzenia->selectRow(0);
    {
        TOknaModalne odp({Przycisk(QMessageBox::Yes)});
        okno->BtnZdarzenieUsunClick();
        EXPECT_EQ(odp.Opisy,
            QStringList({"Zdarzenia pary|Zdarzenie „rozwód\" dotyczy obojga - zniknie z kart obu osób. Usunąć?"}));
    }
    // The window takes the event off its table and remembers its id; the row is checked as gone
    // from the database after the save below.
    EXPECT_EQ(okno->UsunieteZdarzenia, QVector<qint64>({zid}));
    EXPECT_EQ(okno->LblZdarzenia->text(), "Zdarzenia pary (0)");
    okno->BtnZapiszClick();
    EXPECT_EQ(Licz("SELECT COUNT(*) FROM event WHERE id = ?", {ParamLiczba(zid)}), 0);
}

TEST_F(KroUnionForm, EdycjaOsobyDzieckaIOpis)
{
    const qint64 piotr = Osoba("Piotr", "Nowak", "M");
    const qint64 id = Zwiazek(jan, anna, {piotr});
    {
        auto okno = Okno(id, jan);
        EXPECT_FALSE(okno->BtnOpis->isEnabled()) << "no biography window yet";
        // The button sits in the cell as a widget, so the table has to be asked for it and the
        // result cast. It is there even when no person editor is set, only disabled.
        auto* b = qobject_cast<QPushButton*>(okno->SgDzieci->cellWidget(0, 4));
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->text(), "Edytuj...");
        EXPECT_FALSE(b->isEnabled()) << "no person editor set";
    }
    TOknaOsoby okna;
    // Stands in for the person editor: it changes the name and sex directly in the database and
    // returns the id. The window must then read the child again, which is why the row turns into
    // "Paweł Nowak" and "córka".
    okna.EdytujOsobe = [&](TKroDb& db, qint64 osoba, const QString&, const QString&, const QString&, QWidget*) {
        db.WykonajZ("UPDATE person_name SET given1 = 'Paweł' WHERE person_id = ?", {ParamLiczba(osoba)});
        db.WykonajZ("UPDATE person SET sex = 'F' WHERE id = ?", {ParamLiczba(osoba)});
        return osoba;
    };
    QString zapisany;
    // Three steps in order: load the text, edit it, save it. "stary" has to travel from the first
    // to the second, and "nowy", accepted by returning true, from the second to the third.
    okna.OpisZwiazku = {[](TKroDb&, qint64, QString& p, QString&) { p = "stary"; },
        [](TKroDb&, const QString& tytul, const QString& para, qint64, QString& p, QString&, QWidget*) {
            EXPECT_EQ(tytul, "Opis związku");
            EXPECT_EQ(para, "Jan Nowak i Anna Kos");
            EXPECT_EQ(p, "stary");
            p = "nowy";
            return true;
        },
        [&](TKroDb&, qint64, const QString& p, const QString&) { zapisany = p; }};
    UstawOknaOsoby(okna);
    // EdytujZwiazek blocks until its window closes, so every click and check inside the window is
    // queued beforehand.
    TOknaModalne odp({::Okno<TFormZwiazek>([](TFormZwiazek* o) {
        auto* b = qobject_cast<QPushButton*>(o->SgDzieci->cellWidget(0, 4));
        b->click();
        EXPECT_EQ(o->SgDzieci->item(0, 1)->text(), "Paweł Nowak");
        EXPECT_EQ(o->SgDzieci->item(0, 0)->text(), "córka");
        o->BtnOpis->click();
        o->BtnZapisz->click();
    })});
    EXPECT_EQ(EdytujZwiazek(db_, id, jan), id);
    EXPECT_EQ(zapisany, "nowy");
}

TEST_F(KroUnionForm, BrakZwiazkuPrzedOtwarciem)
{
    // No dialog is queued here: a union that does not exist must be refused with an exception
    // before a window opens.
    EXPECT_THROW(EdytujZwiazek(db_, 999, jan), EKroUnions);
}

// GoogleTest skips names that start with DISABLED_ unless told to run them. This one queues no
// answers, so the window stays open for a person to look at and close.
TEST_F(KroUnionForm, DISABLED_Pokaz)
{
    const qint64 piotr = Osoba("Piotr", "Nowak", "M");
    const qint64 ewa = Osoba("Ewa", "Nowak", "F");
    const qint64 id = Zwiazek(jan, anna, {piotr, ewa});
    TZdarzenieEdycja z;
    z.Typ = "marriage";
    z.Data.Rok = 1874;
    z.Data.Miesiac = 1;
    z.Data.Dzien = 16;
    z.Data.Kwalifikator = gdqExact;
    z.Miejsce = "Kraków";
    ZapiszZdarzeniePary(db_, id, z);
    EdytujZwiazek(db_, id, jan);
}

} // namespace
