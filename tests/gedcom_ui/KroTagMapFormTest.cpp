// The tag mapping dialog driven as a user drives it: what it shows on
// opening, the target list following the decision, and what a save stores
// (a list item's bare code, an own attribute key, the general rule replacing
// the specific one) or refuses (an unknown event type, a missing target).
#include "gedcom/KroTagMapForm.h"

#include "core/KroQuery.h"
#include "tests/OknaModalne.h"
#include "tests/RodzinaTestowa.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>

namespace {

// Opens the mapping dialog on the fixture database db_, sets its widgets as a user would and
// compares the rows left in ged_tag_map. Okno gives a window shown without a modal loop, so a test
// can go on working with it and read result() after the click. Boxes and modal dialogs are
// answered by TOknaModalne, which has to be created before the click or call that opens them.
// Mapowania turns the whole table into one string, so an extra row fails a test just as a missing
// one does.
class KroTagMapForm : public TRodzinaTestu {
protected:
    // The window comes back shown and exposed, which the later mouse clicks and isVisible checks
    // rely on. The caller owns it, and a test that needs the dialog opened afresh drops the old
    // one first.
    std::unique_ptr<TFormMapowanieTagu> Okno(
        const QString& tag = "_MILT", const QString& kontekst = "INDI", const QString& probka = "rezerwa")
    {
        auto okno
            = std::make_unique<TFormMapowanieTagu>(db_, tag, kontekst, OpiszTagWKontekscie(tag, kontekst), probka);
        okno->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(okno.get()));
        return okno;
    }
    // The stored rows as "tag|context|action|target|label", by context.
    QString Mapowania()
    {
        // Joining NULL with || gives NULL and group_concat skips NULLs, so without the inner
        // COALESCEs a row with no target or label would vanish from the result. The outer one
        // turns an empty table into "".
        return Tekst("SELECT COALESCE(group_concat(w, ';'), '') FROM (SELECT tag || '|' || context || '|' || action "
                     "|| '|' || COALESCE(target, '') || '|' || COALESCE(label, '') AS w FROM ged_tag_map "
                     "ORDER BY context, tag)");
    }
    // Callers pass the code with its separator, as "birth - ", so that a longer code with the same
    // beginning is not taken. Without a match the result is -1, which a combo box takes as no
    // selection.
    static int Pozycja(QComboBox* lista, const QString& poczatek)
    {
        for (int i = 0; i < lista->count(); ++i)
            if (lista->itemText(i).startsWith(poczatek))
                return i;
        return -1;
    }
};

TEST_F(KroTagMapForm, OtwarcieBezMapowania)
{
    // A sample of spaces alone counts as no value, so the placeholder text is expected in
    // MemProbka below.
    auto okno = Okno("_MILT", "INDI", "  ");
    EXPECT_EQ(okno->windowTitle(), "Mapowanie znacznika");
    EXPECT_EQ(okno->LblTag->text(), "_MILT   (w kontekście INDI)");
    EXPECT_TRUE(okno->LblOpis->text().startsWith(EtykietaRodowodu(OpiszTag("_MILT").Rodowod) + ": "));
    EXPECT_EQ(okno->MemProbka->toPlainText(), "(znacznik bez własnej wartości - treść niosą jego znaczniki podrzędne)");
    EXPECT_EQ(okno->CbDecyzja->count(), 5);
    // Without a stored rule the dialog starts at dtPomin, a decision that takes no target, hence
    // the disabled and empty list.
    EXPECT_EQ(okno->Decyzja(), dtPomin);
    EXPECT_FALSE(okno->EdtCel->isEnabled());
    EXPECT_EQ(okno->EdtCel->count(), 0);
    EXPECT_TRUE(okno->LblUwaga->text().isEmpty());
    EXPECT_FALSE(okno->ChkOgolna->isChecked());

    TOpisTagu opis;
    opis.Rodowod = rdNieznany;
    // Built without show(): the labels must be ready when the constructor ends. The context "*"
    // adds no suffix to the tag, unlike INDI above.
    TFormMapowanieTagu nieznany(db_, "_XYZ", "*", opis, "coś");
    EXPECT_EQ(nieznany.LblTag->text(), "_XYZ");
    EXPECT_EQ(nieznany.LblOpis->text(),
        EtykietaRodowodu(rdNieznany)
            + ": znacznik nieznany temu programowi - o jego znaczeniu wie tylko program, który zapisał plik");
    EXPECT_EQ(nieznany.MemProbka->toPlainText(), "coś");
    // With a meaning set, the description shows it and the programs in brackets in place of the
    // sentence about an unknown tag.
    opis.Znaczenie = "służba wojskowa";
    opis.Programy = "Legacy";
    TFormMapowanieTagu znany(db_, "_MILT", "*", opis, "coś");
    EXPECT_EQ(znany.LblOpis->text(), EtykietaRodowodu(rdNieznany) + ": służba wojskowa   [Legacy]");
}

TEST_F(KroTagMapForm, ListaCeluIdzieZaDecyzja)
{
    auto okno = Okno();
    // The enum value serves as the list index, so the order of items in CbDecyzja has to follow
    // TDecyzjaTagu.
    okno->CbDecyzja->setCurrentIndex(dtZdarzenie);
    EXPECT_TRUE(okno->EdtCel->isEnabled());
    // The exact count ties the test to the list of event types on offer; adding or removing one
    // means changing this number too.
    ASSERT_EQ(okno->EdtCel->count(), 42);
    EXPECT_EQ(okno->EdtCel->itemText(0), "birth - " + EtykietaZdarzenia("birth"));
    okno->CbDecyzja->setCurrentIndex(dtAtrybut);
    ASSERT_EQ(okno->EdtCel->count(), 22);
    EXPECT_TRUE(okno->EdtCel->itemText(0).startsWith("education - "));
    okno->EdtCel->setEditText("wlasne_pole");
    okno->CbDecyzja->setCurrentIndex(dtZdarzenie);
    EXPECT_EQ(okno->EdtCel->currentText(), "wlasne_pole") << "the typed text survives the rebuild";
    okno->CbDecyzja->setCurrentIndex(dtNotatka);
    EXPECT_FALSE(okno->EdtCel->isEnabled());
    // A decision without a target clears the text as well as disabling the field, so "wlasne_pole"
    // must not come back with the event list below.
    EXPECT_EQ(okno->EdtCel->currentText(), "");
    EXPECT_EQ(okno->LblPodpowiedz->text(),
        "Treść zostanie dopisana do notatki - nic nie zginie, ale nie da się po tym szukać jak po polu.");
    okno->CbDecyzja->setCurrentIndex(dtZdarzenie);
    EXPECT_EQ(okno->EdtCel->currentText(), "") << "the target stays empty when the list comes back";
}

TEST_F(KroTagMapForm, ZapisIOdmowy)
{
    // Each row is one save in a new window. NieznanyRodzajZgoda leaves pytanie empty although a
    // box is answered there; the wording is compared in the row before it, which differs only in
    // the answer.
    struct {
        const char* nazwa;
        TDecyzjaTagu decyzja;
        QString cel; // typed, or a list item picked when it begins with "="
        std::deque<TOknaModalne::TOkno> odpowiedzi;
        QString pytanie; // the first box answered, empty when none
        bool zapisane;
        QString wynik;
    } const przypadki[] = {
        {"ZdarzenieZListy", dtZdarzenie, "=birth", {}, "", true, "_MILT|INDI|event|birth|"},
        {"WlasnyAtrybutBezPytania", dtAtrybut, "stopien_wojskowy", {}, "", true, "_MILT|INDI|attr|stopien_wojskowy|"},
        {"NieznanyRodzajOdmowa", dtZdarzenie, "sluzba", {Przycisk(QMessageBox::No)},
            "Mapowanie znacznika|Rodzaj „sluzba\" nie jest znany programowi. Takie zdarzenie pokaże się w zakładce "
            "Ogólne pod surowym kodem i nie wyjdzie do GEDCOM-a pod polską nazwą.\n\nZapisać mimo to?",
            false, ""},
        {"NieznanyRodzajZgoda", dtZdarzenie, "sluzba", {Przycisk(QMessageBox::Yes)}, "", true,
            "_MILT|INDI|event|sluzba|"},
        {"ZdarzenieBezCelu", dtZdarzenie, " ", {Przycisk(QMessageBox::Ok)},
            "Mapowanie znacznika|Wybrałeś „zdarzenie osoby\", więc podaj jeszcze nazwę docelową.", false, ""},
        {"NotatkaBezCelu", dtNotatka, "", {}, "", true, "_MILT|INDI|note||Wojsko"},
    };
    for (const auto& p : przypadki) {
        SCOPED_TRACE(p.nazwa);
        // A mapping saved by the previous row would otherwise be loaded as the current decision
        // and show up in the compared result.
        db_.Wykonaj("DELETE FROM ged_tag_map");
        auto okno = Okno();
        okno->CbDecyzja->setCurrentIndex(p.decyzja);
        // For "=birth" the prefix sought is "birth - "; the whole item is then the current text,
        // yet only "birth" may reach the table.
        if (p.cel.startsWith('='))
            okno->EdtCel->setCurrentIndex(Pozycja(okno->EdtCel, p.cel.mid(1) + " - "));
        else
            okno->EdtCel->setEditText(p.cel);
        // The spaces around the label must be gone in the stored row, which expects "Wojsko".
        if (p.decyzja == dtNotatka)
            okno->EdtEtykieta->setText(" Wojsko ");
        // The answers have to wait before the click, because mouseClick does not return until the
        // box it opened is closed.
        TOknaModalne odp(p.odpowiedzi);
        QTest::mouseClick(okno->BtnZapisz, Qt::LeftButton);
        EXPECT_TRUE(odp.Wszystkie());
        if (!p.pytanie.isEmpty()) {
            ASSERT_FALSE(odp.Opisy.isEmpty());
            EXPECT_EQ(odp.Opisy[0], p.pytanie);
        }
        // A refused save keeps the window open with its input, so the result is not Accepted and
        // the window is still visible.
        EXPECT_EQ(okno->result() == QDialog::Accepted, p.zapisane);
        EXPECT_EQ(okno->isVisible(), !p.zapisane);
        EXPECT_EQ(Mapowania(), p.wynik);
    }
}

TEST_F(KroTagMapForm, RegulaOgolna)
{
    ZapiszMapowanie(db_, "_MILT", "INDI", dtNotatka, QString(), QString());
    {
        auto okno = Okno();
        EXPECT_EQ(okno->Decyzja(), dtNotatka);
        EXPECT_EQ(okno->LblUwaga->text(), "Ten znacznik ma już decyzję - zapis ją nadpisze.");
        okno->CbDecyzja->setCurrentIndex(dtZdarzenie);
        // Typed text in the form of a list item is cut to its code as well: "military - służba
        // wojskowa" is stored as "military".
        okno->EdtCel->setEditText("military - służba wojskowa");
        okno->ChkOgolna->setChecked(true);
        QTest::mouseClick(okno->BtnZapisz, Qt::LeftButton);
        EXPECT_EQ(okno->result(), QDialog::Accepted);
    }
    EXPECT_EQ(Mapowania(), "_MILT|*|event|military|") << "the general rule replaces the specific one";

    // Only the general rule: shown with the box clear; a plain save adds a specific one beside it.
    auto okno = Okno();
    EXPECT_EQ(okno->Decyzja(), dtZdarzenie);
    EXPECT_EQ(okno->EdtCel->currentText(), "military");
    EXPECT_FALSE(okno->ChkOgolna->isChecked());
    okno->CbDecyzja->setCurrentIndex(dtAtrybut);
    okno->EdtCel->setEditText("occupation");
    QTest::mouseClick(okno->BtnZapisz, Qt::LeftButton);
    EXPECT_EQ(okno->result(), QDialog::Accepted);
    // Both rows stay, since the box was clear. "*" sorts before "INDI", so the general rule comes
    // first.
    EXPECT_EQ(Mapowania(), "_MILT|*|event|military|;_MILT|INDI|attr|occupation|");
}

TEST_F(KroTagMapForm, AnulowanieNicNieZapisuje)
{
    // The leading :: is needed because the fixture's own Okno hides the global template. The
    // handler runs while MapujZnacznik is waiting for the dialog to close.
    TOknaModalne odp({::Okno<TFormMapowanieTagu>([](TFormMapowanieTagu* o) {
        // The decision is changed before cancelling, so that a cancel which saved anyway would
        // leave a row to be seen.
        o->CbDecyzja->setCurrentIndex(dtNazwisko);
        QTest::mouseClick(o->BtnAnuluj, Qt::LeftButton);
    })});
    EXPECT_FALSE(MapujZnacznik(db_, "_MARNM", "INDI", OpiszTagWKontekscie("_MARNM", "INDI"), "Nowak"));
    EXPECT_EQ(odp.Opisy, QStringList({"Mapowanie znacznika"}));
    EXPECT_EQ(Mapowania(), "");
    TOknaModalne zapis({::Okno<TFormMapowanieTagu>([](TFormMapowanieTagu* o) {
        o->CbDecyzja->setCurrentIndex(dtNazwisko);
        o->EdtEtykieta->setText("po mężu");
        QTest::mouseClick(o->BtnZapisz, Qt::LeftButton);
    })});
    EXPECT_TRUE(MapujZnacznik(db_, "_MARNM", "INDI", OpiszTagWKontekscie("_MARNM", "INDI"), "Nowak"));
    // The name decision has no target, so the field between the last two bars is empty.
    EXPECT_EQ(Mapowania(), "_MARNM|INDI|name||po mężu");
}

// For looking at the dialog by hand: GoogleTest leaves out DISABLED_ tests unless told to run
// them, and with no answer prepared this one waits for a person to close the window.
TEST_F(KroTagMapForm, DISABLED_Pokaz)
{
    MapujZnacznik(db_, "_MILT", "INDI", OpiszTagWKontekscie("_MILT", "INDI"),
        "służba w 1. pułku ułanów krechowieckich\r\nranny pod Komarowem");
}

} // namespace
