// The compatibility window driven as a user drives it: the list with its
// filter, order and texts, the summary and its warning, mapping only where
// the importer carries mappings out, removing a mapping with the general
// rule behind it, the report file, and the three ways the window is opened.
#include "gedcom/KroValidateForm.h"

#include "app/KroJezyk.h"
#include "gedcom/KroGedRead.h"
#include "gedcom/KroTagMapForm.h"
#include "tests/OknaModalne.h"
#include "tests/RodzinaTestowa.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTreeWidget>

namespace {

// Builds tag inventories by hand, opens the compatibility window on them and checks its list,
// messages, mapping changes and report. Wpis takes the description from the real tag rules, while
// decisions are not part of an entry: the window reads them from ged_tag_map, so a test stores its
// mappings before opening it. Buttons and signals that open a modal window return only after it
// closes, so the answers in TOknaModalne are prepared first and used in order. Later tests read
// the inventory back from the database, where checking a file has stored it.
TZnacznikPliku Wpis(const QString& tag, const QString& kontekst, int ile, const QString& probka = QString())
{
    TZnacznikPliku z;
    z.Tag = tag;
    z.Kontekst = kontekst;
    z.Ile = ile;
    z.Probka = probka;
    z.Opis = OpiszTagWKontekscie(tag, kontekst);
    return z;
}

class KroValidateForm : public TRodzinaTestu {
protected:
    // Two entries needing a decision under INDI, one under FAM, and
    // recognised ones.
    TZnacznikiPliku Spis()
    {
        // The counts are picked for the sums checked later: 2+2+2+5+3+1 = 15 lines in 6 tags, of
        // which _MARNM, NPFX and _MILT need a decision with 5+3+2 = 10 lines. NPFX stands under
        // NAME, where a mapping is not applied. Changing a count here changes the texts expected
        // in several tests.
        return {Wpis("INDI", "*", 2), Wpis("NAME", "INDI", 2, "Jan /Kowalski/"), Wpis("_MILT", "INDI", 2, "rezerwa"),
            Wpis("_MARNM", "INDI", 5, "Nowak\r\nKowal"), Wpis("NPFX", "NAME", 3, "ks."), Wpis("HEAD", "*", 1)};
    }
    std::unique_ptr<TFormZgodnosc> Okno(const TZnacznikiPliku& spis, const QString& plik = "/dane/rodzina.ged")
    {
        // The report folder lies in the test's own directory and is not made here; the report test
        // expects it to be there once the save dialog opens.
        auto okno = std::make_unique<TFormZgodnosc>(db_, spis, plik, katalog_.Sciezka("export"));
        okno->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(okno.get()));
        return okno;
    }
    // Reads the top-level rows in the order shown, by default their tags. Entries held back by the
    // filter are not in the list at all, so they are missing here too.
    static QStringList Kolumna(QTreeWidget* lista, int k = 0)
    {
        QStringList w;
        for (int i = 0; i < lista->topLevelItemCount(); ++i)
            w << lista->topLevelItem(i)->text(k);
        return w;
    }
    // With no such tag on the list the selection stays as it was, so the entry must not be
    // filtered out when this is called. If a tag stood in two contexts, the last row would win.
    static void Zaznacz(TFormZgodnosc* okno, const QString& tag)
    {
        for (int i = 0; i < okno->LvZnaczniki->topLevelItemCount(); ++i)
            if (okno->LvZnaczniki->topLevelItem(i)->text(0) == tag)
                okno->LvZnaczniki->setCurrentItem(okno->LvZnaczniki->topLevelItem(i));
    }
};

TEST_F(KroValidateForm, ListaFiltrKolejnoscIPodsumowanie)
{
    // The expected lists below hold only while these two tags need a decision; a change in the tag
    // rules stops the test here with a clear cause.
    ASSERT_EQ(OpiszTagWKontekscie("_MILT", "INDI").Obsluga, obWymagaDecyzji);
    ASSERT_EQ(OpiszTagWKontekscie("NPFX", "NAME").Obsluga, obWymagaDecyzji);
    auto okno = Okno(Spis());
    EXPECT_EQ(okno->windowTitle(), "Zgodność pliku GEDCOM");
    // The window gets the full path but shows the file name alone.
    EXPECT_EQ(okno->LblPlik->text(), "Plik: rodzina.ged");
    EXPECT_TRUE(okno->ChkTylkoDecyzje->isChecked());
    EXPECT_EQ(okno->LvZnaczniki->columnCount(), 7);
    EXPECT_EQ(okno->LvZnaczniki->headerItem()->text(4), "Co program z tym robi");
    EXPECT_EQ(Kolumna(okno->LvZnaczniki), QStringList({"_MARNM", "NPFX", "_MILT"})) << "by count, larger first";
    EXPECT_EQ(Kolumna(okno->LvZnaczniki, 4).first(), "WYMAGA DECYZJI");
    // The sample "Nowak\r\nKowal" has its line break turned into one space.
    EXPECT_EQ(Kolumna(okno->LvZnaczniki, 6).first(), "Nowak Kowal") << "a two-line sample on one line";
    EXPECT_TRUE(okno->LblPodsumowanie->text().startsWith("Wierszy: 15   znaczników różnych: 6"));
    // Only entries needing a decision are counted here, 3 tags with 5+3+2 lines, while the summary
    // above counts all 15.
    EXPECT_EQ(okno->LblOstrzezenie->text(),
        "UWAGA: 3 znaczniki (10 wierszy pliku) niosą treść, której program nie wie, gdzie włożyć. Zmapuj je albo "
        "świadomie pomiń.");
    EXPECT_TRUE(okno->LblOstrzezenie->styleSheet().contains("#800000"));

    okno->ChkTylkoDecyzje->setChecked(false);
    // The first group is ordered 5, 3, 2 and the second 2, 2, 1; INDI and NAME are equal and keep
    // the order of Spis.
    EXPECT_EQ(Kolumna(okno->LvZnaczniki), QStringList({"_MARNM", "NPFX", "_MILT", "INDI", "NAME", "HEAD"}))
        << "the entries needing a decision first, each group by count";
    // Row 3 is INDI itself, whose context "*" is shown as a word.
    EXPECT_EQ(Kolumna(okno->LvZnaczniki, 1).at(3), "rekord");
}

// Every heading fits its column, in Polish and in English.
TEST_F(KroValidateForm, NaglowkiMieszczaSieWKolumnach)
{
    for (const char* jezyk : {"pl", "en"}) {
        // The language is switched before the window is built, and the returned code must be the
        // one asked for, so a language that did not load is not measured under the wrong name.
        ASSERT_EQ(
            PrzelaczJezykNapisow(QString::fromLatin1(jezyk), SciezkaZrodel("data/jezyki")), QString::fromLatin1(jezyk));
        {
            // The inner block destroys the window before the strings are put back.
            auto okno = Okno(Spis());
            const QFontMetrics miara(okno->LvZnaczniki->header()->font());
            for (int i = 0; i < okno->LvZnaczniki->columnCount(); ++i) {
                const QString naglowek = okno->LvZnaczniki->headerItem()->text(i);
                // The extra 12 pixels leave room around the text: a heading 80 pixels wide needs a
                // column of at least 92.
                EXPECT_GE(okno->LvZnaczniki->columnWidth(i), miara.horizontalAdvance(naglowek) + 12)
                    << jezyk << " " << naglowek.toStdString();
            }
            // Shows that the translation is really in use; otherwise the second pass could measure
            // the Polish headings again.
            if (QLatin1String(jezyk) == QLatin1String("en")) {
                EXPECT_EQ(okno->LvZnaczniki->headerItem()->text(1), "Context");
            }
        }
        PrzywrocJezykNapisow();
    }
}

TEST_F(KroValidateForm, WszystkoRozpoznaneToZielonaUwaga)
{
    // A rule for "*" also covers the entry under INDI, so no entry needs a decision and the
    // default filter leaves the list empty.
    ZapiszMapowanie(db_, "_MILT", "*", dtNotatka, QString(), QString());
    // An empty path stands for a file whose name is not known, and the label then uses a general
    // text.
    auto okno = Okno({Wpis("INDI", "*", 2), Wpis("_MILT", "INDI", 2)}, QString());
    EXPECT_EQ(okno->LblPlik->text(), "Ostatni sprawdzony plik");
    EXPECT_EQ(okno->LvZnaczniki->topLevelItemCount(), 0);
    EXPECT_TRUE(okno->LblPodsumowanie->text().startsWith("Wierszy: 4   znaczników różnych: 2"));
    EXPECT_EQ(okno->LblOstrzezenie->text(), "Nic z tego pliku nie ginie bez Twojej wiedzy.");
    EXPECT_TRUE(okno->LblOstrzezenie->styleSheet().contains("#008000"));
    okno->ChkTylkoDecyzje->setChecked(false);
    EXPECT_EQ(
        Kolumna(okno->LvZnaczniki, 4), QStringList({"buduje strukturę pliku", "Twoja decyzja: dopisz do notatki"}))
        << "equal counts keep the inventory's order";
}

TEST_F(KroValidateForm, MapowanieTylkoTamGdzieImportJeStosuje)
{
    // The general rule holds under INDI only: the entry under NAME stays unmapped.
    ZapiszMapowanie(db_, "NPFX", "*", dtNotatka, QString(), QString());
    auto okno = Okno(Spis());
    // The default filter is still on, so being listed means that the stored rule did not count as
    // a decision for NPFX under NAME.
    EXPECT_TRUE(Kolumna(okno->LvZnaczniki).contains("NPFX"));
    struct {
        const char* nazwa;
        QString tag; // empty: nothing selected
        QString komunikat;
    } const przypadki[] = {
        {"BezZaznaczenia", "", "Zgodność pliku GEDCOM|Zaznacz znacznik na liście."},
        {"PodNazwa", "NPFX",
            "Zgodność pliku GEDCOM|Znacznik NPFX (w kontekście NAME) nie daje się zmapować: import stosuje "
            "mapowania tylko do znaczników stojących wprost pod osobą (INDI), poza tymi, które czyta sam."},
        {"Rozpoznany", "NAME", "Zgodność pliku GEDCOM|Znacznik NAME nie wymaga decyzji - wchodzi do bazy."},
    };
    // NAME is recognised and _MILT will be mapped below; the default filter would hide the first
    // at once and the second after saving.
    okno->ChkTylkoDecyzje->setChecked(false);
    for (const auto& p : przypadki) {
        SCOPED_TRACE(p.nazwa);
        // Drops the row chosen by the previous case, so that an empty tag really means nothing is
        // selected.
        okno->LvZnaczniki->clearSelection();
        if (!p.tag.isEmpty())
            Zaznacz(okno.get(), p.tag);
        TOknaModalne odp({Przycisk(QMessageBox::Ok)});
        okno->BtnMapujClick();
        ASSERT_EQ(odp.Opisy.size(), 1);
        EXPECT_EQ(odp.Opisy[0], p.komunikat);
    }

    // Under INDI the dialog opens (a double click too) and its decision shows at once.
    Zaznacz(okno.get(), "_MILT");
    TOknaModalne odp({::Okno<TFormMapowanieTagu>([](TFormMapowanieTagu* o) {
        EXPECT_EQ(o->LblTag->text(), "_MILT   (w kontekście INDI)");
        o->CbDecyzja->setCurrentIndex(dtAtrybut);
        o->EdtCel->setEditText("occupation");
        QTest::mouseClick(o->BtnZapisz, Qt::LeftButton);
    })});
    QTreeWidgetItem* wiersz = okno->LvZnaczniki->currentItem();
    // The signal is sent directly, which tests that it is connected to the mapping action without
    // depending on where the row is drawn.
    emit okno->LvZnaczniki->itemDoubleClicked(wiersz, 0);
    EXPECT_TRUE(odp.Wszystkie());
    EXPECT_EQ(Tekst("SELECT action || '|' || target FROM ged_tag_map WHERE tag = '_MILT' AND context = 'INDI'"),
        "attr|occupation");
    // The row is looked up again because a mapped entry leaves the group needing a decision and
    // moves down the list.
    const int i = int(Kolumna(okno->LvZnaczniki).indexOf("_MILT"));
    EXPECT_EQ(okno->LvZnaczniki->topLevelItem(i)->text(4), "Twoja decyzja: atrybut osoby -> occupation");
    // Of the three entries only _MARNM and NPFX are left. Twelve characters are enough to reach
    // past the number.
    EXPECT_EQ(okno->LblOstrzezenie->text().left(12), "UWAGA: 2 zna");
}

TEST_F(KroValidateForm, UsuniecieMapowaniaZRegulaOgolna)
{
    // The same tag gets a general and a specific rule, so removing the one for INDI uncovers the
    // other.
    ZapiszMapowanie(db_, "_MILT", "*", dtNotatka, QString(), QString());
    ZapiszMapowanie(db_, "_MILT", "INDI", dtZdarzenie, "military", QString());
    auto okno = Okno(Spis());
    // Mapped entries are hidden by the default filter, so _MILT could not be selected without
    // this.
    okno->ChkTylkoDecyzje->setChecked(false);
    Zaznacz(okno.get(), "_MARNM");
    {
        TOknaModalne odp({Przycisk(QMessageBox::Ok)});
        okno->BtnUsunClick();
        EXPECT_EQ(odp.Opisy, QStringList({"Zgodność pliku GEDCOM|Ten znacznik nie ma jeszcze żadnego mapowania."}));
    }
    Zaznacz(okno.get(), "_MILT");
    {
        // Yes removes the rule for INDI and No keeps the one for "*"; the order of the answers is
        // the order of the questions.
        TOknaModalne odp({Przycisk(QMessageBox::Yes), Przycisk(QMessageBox::No)});
        okno->BtnUsunClick();
        ASSERT_EQ(odp.Opisy.size(), 2);
        EXPECT_EQ(odp.Opisy[0],
            "Zgodność pliku GEDCOM|Usunąć mapowanie znacznika _MILT?\nWróci on na listę oczekujących na decyzję.");
        EXPECT_EQ(odp.Opisy[1],
            "Zgodność pliku GEDCOM|Znacznik _MILT ma jeszcze regułę ogólną - obowiązującą "
            "wszędzie (dopisz do notatki).\nUsunąć także ją?");
    }
    // group_concat without a filter lists the context of every row left, so "*" alone proves that
    // just the general rule remains.
    EXPECT_EQ(Tekst("SELECT group_concat(context) FROM ged_tag_map"), "*");
    int i = int(Kolumna(okno->LvZnaczniki).indexOf("_MILT"));
    EXPECT_EQ(okno->LvZnaczniki->topLevelItem(i)->text(4), "Twoja decyzja: dopisz do notatki")
        << "the general rule still maps it";
    okno->LvZnaczniki->setCurrentItem(okno->LvZnaczniki->topLevelItem(i));
    {
        // Now only the general rule is left, and removing it still takes two confirmations.
        TOknaModalne odp({Przycisk(QMessageBox::Yes), Przycisk(QMessageBox::Yes)});
        okno->BtnUsunClick();
        EXPECT_EQ(odp.Opisy.size(), 2);
    }
    EXPECT_EQ(Licz("SELECT COUNT(*) FROM ged_tag_map"), 0);
    i = int(Kolumna(okno->LvZnaczniki).indexOf("_MILT"));
    // With both rules gone the entry is back among those needing a decision.
    EXPECT_EQ(okno->LvZnaczniki->topLevelItem(i)->text(4), "WYMAGA DECYZJI");
}

TEST_F(KroValidateForm, RaportZapisanyPrzezPlikTymczasowy)
{
    // An empty path falls back to a fixed name after the usual prefix.
    EXPECT_EQ(NazwaRaportuZgodnosci(""), "zgodnosc_zgodnosc_gedcom.txt");
    // The backslash is taken as a separator on any system and the extension is dropped whatever
    // its case; the name keeps its capitals.
    EXPECT_EQ(NazwaRaportuZgodnosci("C:\\Dane\\Rodzina.GED"), "zgodnosc_Rodzina.txt");
    // Only the last extension goes, so the dot before 2024 stays.
    EXPECT_EQ(NazwaRaportuZgodnosci("/dane/drzewo.2024.ged"), "zgodnosc_drzewo.2024.txt");
    const TZnacznikiPliku spis = Spis();
    auto okno = Okno(spis);
    const QString plik = katalog_.Sciezka("export/zgodnosc_rodzina.txt");
    // Two windows come in turn: the file dialog, then the box confirming the save.
    TOknaModalne odp(
        {::Okno<QFileDialog>([&](QFileDialog* d) {
             EXPECT_EQ(d->windowTitle(), "Zapis raportu zgodności");
             EXPECT_EQ(QDir::cleanPath(d->directory().absolutePath()), QDir::cleanPath(katalog_.Sciezka("export")))
                 << "the report folder is made and offered";
             // This is the object name of the name field inside Qt's own file dialog; a native
             // system dialog has no such child to find.
             auto* nazwa = d->findChild<QLineEdit*>("fileNameEdit");
             ASSERT_NE(nazwa, nullptr);
             EXPECT_EQ(nazwa->text(), "zgodnosc_rodzina.txt");
             // QFileDialog makes done() protected, so it is called through QDialog, where it is
             // public. The call is virtual and still runs the file dialog's own version.
             static_cast<QDialog*>(d)->done(QDialog::Accepted);
         }),
            Przycisk(QMessageBox::Ok)});
    okno->BtnRaportClick();
    ASSERT_EQ(odp.Opisy.size(), 2);
    EXPECT_EQ(odp.Opisy[1], "Zgodność pliku GEDCOM|Raport zapisany:\n" + plik);
    QFile f(plik);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The window adds the stored mappings to its entries, so the copy is completed the same way
    // before the expected report is made from it.
    TZnacznikiPliku uzupelniony = spis;
    UzupelnijMapowania(db_, uzupelniony);
    // The file is compared byte for byte, starting with the UTF-8 byte order mark, and is opened
    // without text mode so that line endings count too.
    EXPECT_EQ(f.readAll(),
        "\xEF\xBB\xBF" + RaportZgodnosci(uzupelniony, PodsumujZnaczniki(uzupelniony, 0), "/dane/rodzina.ged").toUtf8());
    f.close();

    // A folder in the way: the failure is told and the window stays.
    QString blad;
    // A directory already bearing the report's name cannot be replaced by a file, which makes the
    // save fail without relying on access rights.
    QDir().mkpath(katalog_.Sciezka("export/katalog.txt"));
    EXPECT_FALSE(okno->ZapiszRaport(katalog_.Sciezka("export/katalog.txt"), blad));
    EXPECT_FALSE(blad.isEmpty());
}

TEST_F(KroValidateForm, OstatniaZgodnoscISprawdzeniePliku)
{
    {
        // Nothing has been checked yet, so a message appears in place of the window.
        TOknaModalne odp({Przycisk(QMessageBox::Ok)});
        PokazOstatniaZgodnosc(db_, katalog_.Sciezka("export"));
        EXPECT_EQ(odp.Opisy,
            QStringList({"Zgodność pliku GEDCOM|Nie ma jeszcze żadnego raportu.\nZaimportuj plik GEDCOM albo "
                         "sprawdź plik bez importowania (Plik > Sprawdź plik GEDCOM...)."}));
    }
    const QString plik = SciezkaZrodel("tests/fixtures/gedcom/spis/spis-znacznikow.ged");
    {
        TOknaModalne odp({::Okno<TFormZgodnosc>([](TFormZgodnosc* o) {
            EXPECT_EQ(o->LblPlik->text(), "Plik: spis-znacznikow.ged");
            EXPECT_GT(o->LvZnaczniki->topLevelItemCount(), 0);
            // Closing the window lets SprawdzPlikGed return.
            o->reject();
        })});
        SprawdzPlikGed(db_, plik, katalog_.Sciezka("export"));
        EXPECT_TRUE(odp.Wszystkie());
    }
    // Checking a file stores its path and its tags although nothing is imported; the next block
    // opens the window from that stored inventory.
    EXPECT_EQ(PlikSpisuZnacznikow(db_), plik);
    const qint64 wierszy = Licz("SELECT COUNT(*) FROM ged_tag_seen");
    EXPECT_GT(wierszy, 0);
    {
        TOknaModalne odp({::Okno<TFormZgodnosc>([&](TFormZgodnosc* o) {
            // The whole inventory is counted, not the list, which the filter may shorten.
            EXPECT_EQ(o->Spis.size(), wierszy);
            o->reject();
        })});
        PokazOstatniaZgodnosc(db_, katalog_.Sciezka("export"));
        EXPECT_TRUE(odp.Wszystkie());
    }
    // A file the reader refuses: the error reaches the caller, the stored inventory stays.
    EXPECT_THROW(SprawdzPlikGed(db_, katalog_.Sciezka("nie-ma.ged"), katalog_.Sciezka("export")), EKroGedRead);
    // The failed check must leave the path of the last good one in place.
    EXPECT_EQ(PlikSpisuZnacznikow(db_), plik);
    // No override cursor may be left behind, also when the check ended in an exception.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

// Left out of normal runs; shows the window on the fixture file with one specific mapping in place
// until a person closes it.
TEST_F(KroValidateForm, DISABLED_Pokaz)
{
    ZapiszMapowanie(db_, "_MILT", "INDI", dtZdarzenie, "military", QString());
    SprawdzPlikGed(db_, SciezkaZrodel("tests/fixtures/gedcom/spis/spis-znacznikow.ged"), katalog_.Sciezka("export"));
}

} // namespace

namespace {

// What the file repeats is told under the summary, the first five of them.
TEST_F(KroValidateForm, PowtorzeniaPodPodsumowaniem)
{
    // The window is already open when the repeats are added, so the text takes them in only after
    // Podsumuj is called again below.
    auto okno = Okno(Spis());
    for (int i = 1; i <= 7; ++i)
        okno->Powtorzenia << QStringLiteral("Rodzina @F%1@ wymienia dziecko @I1@ więcej niż raz").arg(i);
    okno->Podsumuj();
    const QString tekst = okno->LblOstrzezenie->text();
    EXPECT_TRUE(tekst.contains("@F5@")) << tekst.toStdString();
    EXPECT_FALSE(tekst.contains("@F6@"));
    // Seven repeats less the five quoted leave 2 for the closing phrase.
    EXPECT_TRUE(tekst.contains("i 2 dalszych powtórzeń"));
    EXPECT_TRUE(okno->LblOstrzezenie->styleSheet().contains("#800000"));
}

} // namespace
