// The person-by-person import window driven as a user drives it: the pair
// proposed on opening and the next one, a queued person, ticking rows and
// relation rows with the blocks they add, the transfer in one journalled
// batch (the parts of one file event into one event, a marriage description
// into the couple's marriage event, a person made in the transfer written
// once, a taken uid kept off a new person, a retry after a rolled-back
// transfer), the three decisions, the new given names offered, the whole
// file into an empty family with the notes of what the copy left out, a
// broken file, a file without counterparts, and real files.
#include "imports/KroImportOsobyForm.h"

#include "core/KroDb.h"
#include "core/KroLitery.h"
#include "core/KroUndo.h"
#include "imports/KroImportScratch.h"
#include "persons/KroImiona.h"
#include "tests/OknaModalne.h"
#include "tests/TestUtil.h"
#include "tests/imports/KroImportPlik.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

class KroImportOsobyFormTest : public TImportPlikuTestu {
protected:
    void SetUp() override { WczytajSlownikImion(&db_); }
    void TearDown() override { WczytajSlownikImion(nullptr); }

    // The fixture's file with a place of Jan's death and Piotr renamed to a
    // given name no dictionary knows.
    static QByteArray PlikKowalskich()
    {
        QByteArray g = Ged();
        g.replace("1 DEAT\n2 DATE 1920\n", "1 DEAT\n2 DATE 1920\n2 PLAC Tarnów\n");
        g.replace("NAME Piotr /Kowalski/", "NAME Zbyrad /Kowalski/");
        return g;
    }
    QString Zapisz(const QByteArray& tresc, const QString& nazwa = QStringLiteral("kowalscy.ged"))
    {
        const QString plik = katalog_.Sciezka(nazwa);
        QFile f(plik);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(tresc);
        return plik;
    }
    // The family and the file.
    void Przygotuj()
    {
        Rodzina();
        Zapisz(PlikKowalskich());
    }
    // Opens the window on the file (from the queue when given an entry);
    // the action runs once the opening is over, the windows after it come
    // in order. Whether the window closed after a transfer.
    bool Pokaz(const std::function<void(TFormImportOsoby*)>& akcja, std::deque<TOknaModalne::TOkno> dalsze = {},
        QStringList* teksty = nullptr, const TPozycjaKolejki* pozycja = nullptr, QString plik = QString(),
        TOknaModalne::TReszta reszta = TOknaModalne::Blad)
    {
        if (plik.isEmpty())
            plik = plik_;
        dalsze.push_front(Okno<TFormImportOsoby>([&](TFormImportOsoby* f) {
            ASSERT_TRUE(QTest::qWaitFor([f] { return f->Otwarte(); }, 20000));
            akcja(f);
        }));
        bool wynik = false;
        {
            TOknaModalne okna(std::move(dalsze), reszta);
            const QString temp = katalog_.Sciezka(QStringLiteral("temp"));
            const QString schemat = katalog_.Sciezka(QStringLiteral("db/schema.sql"));
            wynik = pozycja ? PokazImportOsobyZKolejki(db_, temp, schemat, *pozycja, nullptr)
                            : PokazImportOsoby(db_, plik, temp, schemat, nullptr);
            if (teksty)
                *teksty = okna.Teksty;
        }
        return wynik;
    }
    // The row of a block of that kind (and event type); -1 when none.
    static int Pole(TFormImportOsoby* f, int blok, qint32 rodzaj, const QString& typ = QString())
    {
        const TPolaImportu& pola = f->Bloki().at(blok).Pola;
        for (int i = 0; i < pola.size(); ++i)
            if (pola[i].Rodzaj == rodzaj && (typ.isEmpty() || pola[i].TypZdarzenia == typ))
                return i;
        return -1;
    }
    static void Kliknij(TFormImportOsoby* f, int blok, int pole)
    {
        ASSERT_GE(pole, 0);
        const int w = f->WierszEkranu(blok, pole);
        ASSERT_GE(w, 0);
        ASSERT_NE(f->WierszeEkranu().at(w).Przycisk, nullptr);
        f->WierszeEkranu().at(w).Przycisk->click();
    }
    // Chooses a file person in the list, as a user's pick does.
    static void Wybierz(TFormImportOsoby* f, qint64 osobaPliku)
    {
        const int i = f->PozycjaNaLiscie(osobaPliku);
        ASSERT_GE(i, 0);
        f->CbOsobaPliku->setCurrentIndex(i);
        emit f->CbOsobaPliku->activated(i);
    }
    qint64 OsobaPliku(TFormImportOsoby* f, const char* xref)
    {
        const QString x = QString::fromLatin1(xref);
        return f->Brudnopis()->LiczbaZ(QStringLiteral("SELECT COALESCE(MIN(id), 0) FROM person WHERE src_id IN (?, ?)"),
            {ParamTekst(x), ParamTekst(NormalizujXref(x))});
    }
    qint64 OsobaImienia(const char* imie)
    {
        return Licz(QStringLiteral("SELECT COALESCE(MIN(person_id), 0) FROM person_name WHERE given1 = ?"),
            {ParamTekst(QString::fromUtf8(imie))});
    }
    qint64 IleZdarzen(qint64 osoba, const char* typ)
    {
        return Licz(QStringLiteral("SELECT COUNT(*) FROM event WHERE person_id = ? AND event_type = ?"),
            {ParamLiczba(osoba), ParamTekst(QString::fromLatin1(typ))});
    }
};

} // namespace

// Opened on a queued person: its status, ticking the date and the place of
// an event the family lacks, one confirmed transfer into one event, one
// journal batch, and the queue entry settled.
TEST_F(KroImportOsobyFormTest, AQueuedPersonComparedAndTransferred)
{
    Przygotuj();
    const QString xref = NumerOsobyWPliku(&Scratch(), PlikOsoba("I1"));
    DodajDoKolejki(db_, plik_, xref, QStringLiteral("uid-jan"), QStringLiteral("Kowalski Jan"), jan_,
        QStringLiteral("sprawdzić zgon"));
    const TPozycjaKolejki pozycja = CzekajacaPozycja(db_, plik_, xref);
    ASSERT_GT(pozycja.Id, 0);
    QStringList teksty;
    const bool wynik = Pokaz(
        [&](TFormImportOsoby* f) {
            ASSERT_TRUE(f->Gotowe());
            EXPECT_TRUE(f->LblPlik->text().startsWith(QStringLiteral("Plik: kowalscy.ged     osób: 7     kodowanie: ")))
                << f->LblPlik->text().toStdString();
            ASSERT_EQ(f->Bloki().size(), 1);
            const TBlokOsoby& b = f->Bloki().first();
            EXPECT_EQ(b.OsobaRodziny, jan_);
            EXPECT_EQ(b.OsobaPliku, OsobaPliku(f, "I1"));
            EXPECT_EQ(f->LblOsoba->text(), b.NazwaRodziny + QStringLiteral("   wobec   ") + b.NazwaPliku);
            EXPECT_EQ(f->LblStan->text(), QStringLiteral("Odłożona do sprawdzenia %1: sprawdzić zgon").arg(pozycja.Kiedy));
            EXPECT_EQ(f->CbOsobaPliku->count(), 7);
            EXPECT_TRUE(f->CbOsobaPliku->currentText().endsWith(QStringLiteral("   ur. 1850   [odłożona do sprawdzenia]")))
                << f->CbOsobaPliku->currentText().toStdString();
            EXPECT_FALSE(f->BtnImportuj->isEnabled());
            EXPECT_TRUE(f->BtnKolejna->isEnabled());

            Kliknij(f, 0, Pole(f, 0, kpData, QStringLiteral("death")));
            Kliknij(f, 0, Pole(f, 0, kpMiejsce, QStringLiteral("death")));
            EXPECT_EQ(f->LiczbaZaznaczonych(), 2);
            EXPECT_TRUE(f->LblZaznaczone->text().startsWith(QStringLiteral("Zaznaczono 2 z ")));
            EXPECT_TRUE(f->LblZaznaczone->text().endsWith(QStringLiteral("nowych osób: 0")));
            // Changing the pair now would lose the ticks.
            EXPECT_FALSE(f->BtnKolejna->isEnabled());
            EXPECT_FALSE(f->CbOsobaPliku->isEnabled());
            EXPECT_FALSE(f->BtnTaSama->isEnabled());
            EXPECT_FALSE(f->BtnNieImportuj->isEnabled());
            EXPECT_TRUE(f->BtnOdloz->isEnabled());
            EXPECT_TRUE(f->BtnImportuj->isEnabled());
            const int w = f->WierszEkranu(0, Pole(f, 0, kpData, QStringLiteral("death")));
            EXPECT_EQ(f->WierszeEkranu().at(w).Przycisk->text(), QStringLiteral(">"));
            EXPECT_EQ(f->WierszeEkranu().at(w).EtykietaRodziny->text(), f->Bloki()[0].Pola[f->WierszeEkranu().at(w).Pole].WPliku);
            f->BtnImportuj->click();
        },
        {Przycisk(QMessageBox::Yes), Przycisk(QMessageBox::Ok)}, &teksty, &pozycja);
    EXPECT_TRUE(wynik);
    ASSERT_EQ(teksty.size(), 2) << teksty.join(u'|').toStdString();
    EXPECT_EQ(teksty[0], QStringLiteral("Dopisać do rodziny 2 zaznaczone informacje?\nNowych osób wejdzie: 0."));
    EXPECT_TRUE(teksty[1].startsWith(QStringLiteral("Do rodziny weszło informacji: "))) << teksty[1].toStdString();

    // One death holding the date and the place.
    EXPECT_EQ(IleZdarzen(jan_, "death"), 1);
    EXPECT_EQ(Licz(QStringLiteral("SELECT date_y FROM event WHERE person_id = ? AND event_type = 'death'"),
                  {ParamLiczba(jan_)}),
        1920);
    EXPECT_TRUE(Tekst(QStringLiteral("SELECT COALESCE(place_text, '') || '|' || COALESCE((SELECT name FROM place "
                                     "WHERE id = e.place_id), '') FROM event e WHERE person_id = ? AND event_type = "
                                     "'death'"),
        {ParamLiczba(jan_)})
                    .contains(QStringLiteral("Tarnów")));
    const qint64 wpis = OstatniImportDoCofniecia(db_);
    ASSERT_GT(wpis, 0);
    EXPECT_EQ(OpiszImport(db_, wpis).Etykieta, QStringLiteral("Import osoby z pliku kowalscy.ged"));
    EXPECT_FALSE(CzekaWKolejce(db_, plik_, xref));
}

// A new spouse comes in through its relation row with a block of its own,
// and her child with hers; the marriage's parts go into the couple's
// marriage event; the persons made by the transfer are written once.
TEST_F(KroImportOsobyFormTest, ANewRelativeComesInWithItsBlock)
{
    Przygotuj();
    const qint64 osobPrzed = Licz(QStringLiteral("SELECT COUNT(*) FROM person"));
    QStringList teksty;
    const bool wynik = Pokaz(
        [&](TFormImportOsoby* f) {
            // Jan is the heaviest person with a counterpart and news.
            ASSERT_EQ(f->Bloki().size(), 1);
            ASSERT_EQ(f->Bloki()[0].OsobaRodziny, jan_);
            EXPECT_EQ(f->IndeksKandydata(), 0);
            EXPECT_EQ(f->CbOsobaPliku->currentIndex(), -1) << "the search leaves the list alone";
            // A description of the marriage, compared afresh.
            f->Brudnopis()->Wykonaj(
                QStringLiteral("UPDATE event SET description = 'świadkowie Adam i Jerzy' WHERE union_id IS NOT NULL"));
            Wybierz(f, OsobaPliku(f, "I1"));

            const int malzonek = Pole(f, 0, kpMalzonek);
            Kliknij(f, 0, malzonek);
            ASSERT_EQ(f->Bloki().size(), 2);
            const TBlokOsoby anna = f->Bloki()[1];
            EXPECT_EQ(anna.OsobaRodziny, 0);
            EXPECT_EQ(anna.OsobaPliku, OsobaPliku(f, "I2"));
            EXPECT_EQ(anna.BlokNadrzedny, 0);
            EXPECT_EQ(anna.PoleNadrzedne, malzonek);
            const QLabel* naglowek = f->WierszeEkranu().at(f->WierszEkranu(1, -1)).EtykietaRodziny;
            EXPECT_TRUE(naglowek->text().startsWith(WielkieLitery(anna.EtykietaRelacji) + QStringLiteral(": ")))
                << naglowek->text().toStdString();
            EXPECT_TRUE(naglowek->text().contains(QStringLiteral("(nowa osoba)")));
            EXPECT_EQ(f->LiczbaNowychOsob(), 1);
            EXPECT_TRUE(f->LblZaznaczone->text().endsWith(QStringLiteral("nowych osób: 1")));

            // "<<" ticks all her rows and adds her child's block.
            f->WierszeEkranu().at(f->WierszEkranu(1, -1)).Przycisk->click();
            for (const TPoleImportu& p : f->Bloki()[1].Pola)
                EXPECT_EQ(p.Zaznaczone, p.Stan != 0) << p.Etykieta.toStdString();
            ASSERT_EQ(f->Bloki().size(), 3);
            EXPECT_EQ(f->Bloki()[2].BlokNadrzedny, 1);
            EXPECT_EQ(f->LiczbaNowychOsob(), 2);
            // Unticking the spouse, or all of Jan's rows, would drop blocks
            // with ticks.
            Kliknij(f, 0, malzonek);
            f->WierszeEkranu().at(f->WierszEkranu(0, -1)).Przycisk2->click();
            EXPECT_TRUE(f->Bloki()[0].Pola[malzonek].Zaznaczone);
            EXPECT_EQ(f->Bloki().size(), 3);

            // The marriage's parts, wherever their rows are.
            int slubu = 0;
            for (int b = 0; b < f->Bloki().size(); ++b)
                for (int i = 0; i < f->Bloki()[b].Pola.size(); ++i) {
                    const TPoleImportu& p = f->Bloki()[b].Pola[i];
                    if (p.Rodzaj == kpDataSlubu || p.Rodzaj == kpMiejsceSlubu
                        || (p.Rodzaj == kpOpis && p.ZwiazekPlikuId > 0)) {
                        ++slubu;
                        if (!p.Zaznaczone)
                            Kliknij(f, b, i);
                    }
                }
            EXPECT_GE(slubu, 3);
            f->BtnImportuj->click();
        },
        {Przycisk(QMessageBox::Ok), Przycisk(QMessageBox::Ok), Przycisk(QMessageBox::Yes), Przycisk(QMessageBox::Ok),
            Przycisk(QMessageBox::No)},
        &teksty);
    EXPECT_TRUE(wynik);
    ASSERT_EQ(teksty.size(), 5) << teksty.join(u'|').toStdString();
    EXPECT_TRUE(teksty[0].startsWith(QStringLiteral("Najpierw cofnij informacje zaznaczone przy osobie ")));
    EXPECT_TRUE(teksty[1].startsWith(QStringLiteral("Najpierw cofnij informacje zaznaczone przy osobach dołożonych")));
    EXPECT_TRUE(teksty[2].endsWith(QStringLiteral("\nNowych osób wejdzie: 2."))) << teksty[2].toStdString();
    EXPECT_TRUE(teksty[4].contains(QStringLiteral("Zbyrad"))) << "the new given name is offered";
    EXPECT_EQ(Licz(QStringLiteral("SELECT COUNT(*) FROM person")), osobPrzed + 2);
    const qint64 anna = OsobaImienia("Anna");
    ASSERT_GT(anna, 0);
    EXPECT_EQ(IleZdarzen(anna, "birth"), 1) << "written once";
    EXPECT_EQ(Licz(QStringLiteral("SELECT COUNT(*) FROM person_name WHERE person_id = ?"), {ParamLiczba(anna)}), 1);
    EXPECT_EQ(Tekst(QStringLiteral("SELECT uuid FROM person WHERE id = ?"), {ParamLiczba(anna)}),
        QStringLiteral("uid-anna"));
    const qint64 para = ZwiazekPary(db_, jan_, anna);
    ASSERT_GT(para, 0);
    EXPECT_EQ(Tekst(QStringLiteral("SELECT group_concat(COALESCE(date_y, '') || '|' || COALESCE(description, ''), ';') "
                                   "FROM event WHERE union_id = ? AND is_derived = 0"),
                  {ParamLiczba(para)}),
        QStringLiteral("1875|świadkowie Adam i Jerzy"));
    EXPECT_EQ(IleZdarzen(jan_, "marriage"), 0);
    EXPECT_EQ(IleZdarzen(anna, "marriage"), 0);
    EXPECT_EQ(Licz(QStringLiteral("SELECT COUNT(*) FROM given_name_variant WHERE canonical = 'Zbyrad'")), 0);
}

// A transfer that fails is rolled back whole and stays on the screen; the
// retry makes the new person (no longer there after the rollback) again,
// and then offers its given name, unknown to the dictionary.
TEST_F(KroImportOsobyFormTest, ARetryAfterAFailedTransferMakesThePersonAgain)
{
    Przygotuj();
    const qint64 osobPrzed = Licz(QStringLiteral("SELECT COUNT(*) FROM person"));
    QStringList teksty;
    const bool wynik = Pokaz(
        [&](TFormImportOsoby* f) {
            Wybierz(f, OsobaPliku(f, "I3"));
            ASSERT_EQ(f->Bloki().size(), 1);
            EXPECT_EQ(f->Bloki()[0].OsobaRodziny, 0);
            EXPECT_TRUE(f->LblOsoba->text().endsWith(QStringLiteral("   -   osoby nie ma jeszcze w rodzinie")));
            EXPECT_TRUE(f->LblStan->text().startsWith(QStringLiteral("W rodzinie jest "))) << f->LblStan->text().toStdString();
            // Ticking nothing but a fact of a person the family lacks
            // leaves it unanchored.
            Kliknij(f, 0, Pole(f, 0, kpData, QStringLiteral("birth")));
            f->BtnImportuj->click();
            EXPECT_TRUE(f->isVisible());
            Kliknij(f, 0, Pole(f, 0, kpOjciec));
            ASSERT_EQ(f->Bloki().size(), 2);
            EXPECT_EQ(f->Bloki()[1].OsobaRodziny, jan_);
            Kliknij(f, 1, Pole(f, 1, kpData, QStringLiteral("death")));

            db_.Wykonaj(QStringLiteral("CREATE TEMP TRIGGER psuj BEFORE INSERT ON event WHEN NEW.event_type = 'death' "
                                       "BEGIN SELECT RAISE(ABORT, 'zepsute'); END"));
            f->BtnImportuj->click();
            EXPECT_TRUE(f->isVisible());
            EXPECT_EQ(f->Bloki()[0].OsobaRodziny, 0);
            EXPECT_EQ(Licz(QStringLiteral("SELECT COUNT(*) FROM person")), osobPrzed);
            db_.Wykonaj(QStringLiteral("DROP TRIGGER psuj"));
            f->BtnImportuj->click();
        },
        {Przycisk(QMessageBox::Ok), Przycisk(QMessageBox::Yes), Przycisk(QMessageBox::Ok), Przycisk(QMessageBox::Yes),
            Przycisk(QMessageBox::Ok), Przycisk(QMessageBox::Yes)},
        &teksty);
    EXPECT_TRUE(wynik);
    ASSERT_EQ(teksty.size(), 6) << teksty.join(u'|').toStdString();
    EXPECT_TRUE(teksty[0].startsWith(QStringLiteral("Te osoby nie są z rodziną niczym powiązane:\n")));
    EXPECT_TRUE(teksty[2].startsWith(QStringLiteral("Import się nie udał i rodzina została bez zmian:\n")));
    EXPECT_TRUE(teksty[2].endsWith(QStringLiteral("Zaznaczenia zostały na ekranie.")));
    EXPECT_TRUE(teksty[4].contains(QStringLiteral("Nowych osób: 1."))) << teksty[4].toStdString();
    EXPECT_TRUE(teksty[5].contains(QStringLiteral("Zbyrad"))) << teksty[5].toStdString();

    EXPECT_EQ(Licz(QStringLiteral("SELECT COUNT(*) FROM person")), osobPrzed + 1);
    const qint64 zbyrad = OsobaImienia("Zbyrad");
    ASSERT_GT(zbyrad, 0);
    EXPECT_EQ(IleZdarzen(zbyrad, "birth"), 1);
    EXPECT_EQ(Licz(QStringLiteral("SELECT COUNT(*) FROM child_link c JOIN union_partner u ON u.union_id = c.union_id "
                                  "WHERE c.person_id = ? AND u.person_id = ?"),
                  {ParamLiczba(zbyrad), ParamLiczba(jan_)}),
        1);
    EXPECT_EQ(IleZdarzen(jan_, "death"), 1);
    EXPECT_EQ(Licz(QStringLiteral("SELECT COUNT(*) FROM given_name_variant WHERE canonical = 'Zbyrad'")), 1);
}

// The three decisions: never import (the next pair is proposed), defer with
// a note, the same person; each stored at once and shown in the list.
TEST_F(KroImportOsobyFormTest, DecisionsAreStoredAndMoveOn)
{
    Przygotuj();
    QString notatka;
    QStringList teksty;
    qint64 tomasz = 0, maria = 0;
    const bool wynik = Pokaz(
        [&](TFormImportOsoby* f) {
            const qint64 jan = OsobaPliku(f, "I1");
            tomasz = OsobaPliku(f, "I5");
            maria = OsobaPliku(f, "I6");
            ASSERT_EQ(f->Bloki().value(0).OsobaPliku, jan);
            const QString etykietaJana = f->NazwaOsobyPliku(jan);
            f->BtnNieImportuj->click();
            EXPECT_TRUE(f->CbOsobaPliku->itemText(f->PozycjaNaLiscie(jan)).endsWith(QStringLiteral("   [nie importować]")));
            EXPECT_EQ(f->LblStan->text(), QStringLiteral("Zapamiętane: nie importować - %1.").arg(etykietaJana));
            ASSERT_EQ(f->Bloki().size(), 1);
            EXPECT_EQ(f->Bloki()[0].OsobaPliku, tomasz);
            EXPECT_EQ(f->CbOsobaPliku->currentIndex(), f->PozycjaNaLiscie(tomasz));

            // Choosing Jan again asks; No keeps the decision and the pair.
            Wybierz(f, jan);
            EXPECT_EQ(f->Bloki()[0].OsobaPliku, tomasz);
            EXPECT_EQ(f->CbOsobaPliku->currentIndex(), f->PozycjaNaLiscie(tomasz));

            f->BtnOdloz->click();
            EXPECT_TRUE(f->CbOsobaPliku->itemText(f->PozycjaNaLiscie(tomasz)).endsWith(QStringLiteral("   [odłożona do sprawdzenia]")));
            ASSERT_EQ(f->Bloki().size(), 1);
            EXPECT_EQ(f->Bloki()[0].OsobaPliku, maria);

            f->BtnTaSama->click();
            EXPECT_EQ(f->LblStan->text(),
                QStringLiteral("Zapamiętane: to ta sama osoba co w rodzinie - program nie zgaduje tej pary."));
            EXPECT_EQ(f->Bloki()[0].OsobaPliku, maria);
            EXPECT_TRUE(f->CbOsobaPliku->itemText(f->PozycjaNaLiscie(maria)).endsWith(QStringLiteral("   [ta sama osoba co w rodzinie]")));
            f->BtnWyjdz->click();
        },
        {Przycisk(QMessageBox::Yes), Przycisk(QMessageBox::No), Wpisz(QStringLiteral("czy to ten Tomasz?"), &notatka),
            Przycisk(QStringLiteral("BtnTaPara"))},
        &teksty);
    EXPECT_FALSE(wynik);
    ASSERT_EQ(teksty.size(), 3);
    EXPECT_TRUE(teksty[0].startsWith(QStringLiteral("Zapamiętać na stałe, żeby nie importować osoby ")));
    EXPECT_TRUE(teksty[1].endsWith(QStringLiteral("oznaczyłeś wcześniej: nie importować.\nZdjąć tę decyzję i porównać ją z rodziną?")));
    EXPECT_TRUE(teksty[2].startsWith(QStringLiteral("Zapamiętać na stałe, że ")));
    EXPECT_TRUE(notatka.isEmpty());
    qint64 rodziny = 0;
    EXPECT_EQ(DecyzjaDla(db_, plik_, NumerOsobyWPliku(&Scratch(), PlikOsoba("I1")), QStringLiteral("uid-jan"), rodziny), kdNieImportowac);
    EXPECT_EQ(CzekajacaPozycja(db_, plik_, NumerOsobyWPliku(&Scratch(), PlikOsoba("I5"))).Notatka, QStringLiteral("czy to ten Tomasz?"));
    EXPECT_EQ(DecyzjaDla(db_, plik_, NumerOsobyWPliku(&Scratch(), PlikOsoba("I6")), QString(), rodziny), kdTaSama);
    EXPECT_EQ(rodziny, maria_);

    // The next opening passes over the skipped and the deferred persons,
    // and offers the deferred note for editing.
    teksty.clear();
    Pokaz(
        [&](TFormImportOsoby* f) {
            EXPECT_EQ(f->Bloki().value(0).OsobaPliku, maria);
            EXPECT_TRUE(f->CbOsobaPliku->itemText(f->PozycjaNaLiscie(OsobaPliku(f, "I1"))).endsWith(QStringLiteral("   [nie importować]")));
            Wybierz(f, tomasz);
            f->BtnOdloz->click();
            f->BtnWyjdz->click();
        },
        {Wpisz(QStringLiteral("nowa"), &notatka)});
    EXPECT_EQ(notatka, QStringLiteral("czy to ten Tomasz?"));
    EXPECT_EQ(ListaKolejki(db_, false).size(), 1) << "the same entry, updated";
    EXPECT_EQ(CzekajacaPozycja(db_, plik_, NumerOsobyWPliku(&Scratch(), PlikOsoba("I5"))).Notatka, QStringLiteral("nowa"));
}

// An empty family: the file's preview, "To nie ten plik" leaves it empty,
// the whole file goes in in one batch and the closing box tells what the
// copy left out.
TEST_F(KroImportOsobyFormTest, AnEmptyFamilyTakesTheWholeFile)
{
    plik_ = Zapisz(Ged());
    QStringList teksty;
    EXPECT_FALSE(Pokaz([&](TFormImportOsoby* f) {
        ASSERT_TRUE(f->Gotowe());
        EXPECT_TRUE(f->PustaRodzina());
        EXPECT_FALSE(f->SbTresc->isVisible());
        EXPECT_FALSE(f->PanelNaglowki->isVisible());
        EXPECT_TRUE(f->LvZawartosc->isVisible());
        EXPECT_EQ(f->LvZawartosc->topLevelItemCount(), 7);
        EXPECT_FALSE(f->CbOsobaPliku->isVisible());
        EXPECT_FALSE(f->BtnOdloz->isVisible());
        EXPECT_EQ(f->BtnImportuj->text(), QStringLiteral("Importuj całość"));
        EXPECT_TRUE(f->BtnImportuj->isEnabled());
        EXPECT_TRUE(f->BtnDiagram->isEnabled());
        EXPECT_EQ(f->LblOsoba->text(),
            QStringLiteral("Rodzina jest pusta - nie ma z czym porównywać. W pliku jest osób: 7, rodzin: 2, wydarzeń: "
                           "%1, źródeł: 0, lata 1820-1920.")
                .arg(f->Brudnopis()->Liczba(QStringLiteral("SELECT COUNT(*) FROM event"))));
        EXPECT_TRUE(f->LblStan->text().startsWith(QStringLiteral("Najczęstsze nazwiska: Kowalski (4)")))
            << f->LblStan->text().toStdString();
        EXPECT_EQ(f->LblZaznaczone->text(), QStringLiteral("Obejrzyj listę i zdecyduj, czy to ten plik."));
        EXPECT_EQ(f->BtnWyjdz->text(), QStringLiteral("To nie ten plik"));
        f->BtnWyjdz->click();
    }));
    EXPECT_EQ(Licz(QStringLiteral("SELECT COUNT(*) FROM person")), 0);

    EXPECT_TRUE(Pokaz(
        [&](TFormImportOsoby* f) {
            // A column the family's schema does not know.
            f->Brudnopis()->Wykonaj(QStringLiteral("ALTER TABLE person ADD COLUMN dodatek TEXT"));
            f->BtnImportuj->click();
        },
        {Przycisk(QMessageBox::Yes), Przycisk(QMessageBox::Ok)}, &teksty));
    ASSERT_EQ(teksty.size(), 2);
    EXPECT_TRUE(teksty[0].startsWith(QStringLiteral("Wpuścić do rodziny CAŁY ten plik?\n\nOsób: 7, rodzin: 2, ")));
    const qint64 powiazan = Licz(QStringLiteral("SELECT COUNT(*) FROM child_link"))
        + Licz(QStringLiteral("SELECT COUNT(*) FROM union_partner"));
    EXPECT_TRUE(teksty[1].startsWith(QStringLiteral("Do rodziny weszło osób: 7.\nWydarzeń: %1, powiązań rodzinnych: %2.")
                                         .arg(Licz(QStringLiteral("SELECT COUNT(*) FROM event")))
                                         .arg(powiazan)))
        << teksty[1].toStdString();
    EXPECT_TRUE(teksty[1].contains(QStringLiteral("\n\nNie skopiowano (1):\n"))) << teksty[1].toStdString();
    EXPECT_TRUE(teksty[1].contains(QStringLiteral("dodatek")));
    EXPECT_EQ(Licz(QStringLiteral("SELECT COUNT(*) FROM person")), 7);
    const TOpisImportu opis = OpiszImport(db_, OstatniImportDoCofniecia(db_));
    EXPECT_EQ(opis.Rodzaj, QStringLiteral("plik_caly"));
    EXPECT_EQ(opis.Etykieta, QStringLiteral("Wpuszczenie całego pliku kowalscy.ged"));
}

// A family without persons but with rows the copy checks opens in the same
// mode, and the copy's refusal is shown with the family left as it was.
TEST_F(KroImportOsobyFormTest, TheWholeFileRefusedByAFamilyWithData)
{
    plik_ = Zapisz(Ged());
    Miejsce(QStringLiteral("Kraków"));
    QStringList teksty;
    EXPECT_FALSE(Pokaz(
        [&](TFormImportOsoby* f) {
            EXPECT_TRUE(f->PustaRodzina());
            f->BtnImportuj->click();
            EXPECT_TRUE(f->isVisible());
            f->BtnWyjdz->click();
        },
        {Przycisk(QMessageBox::Yes), Przycisk(QMessageBox::Ok)}, &teksty));
    ASSERT_EQ(teksty.size(), 2);
    EXPECT_TRUE(teksty[1].startsWith(QStringLiteral("Plik nie wszedł i rodzina została pusta:\n")))
        << teksty[1].toStdString();
    EXPECT_EQ(Licz(QStringLiteral("SELECT COUNT(*) FROM person")), 0);
    EXPECT_EQ(OstatniImportDoCofniecia(db_), 0);
}

// A broken file, a file whose persons the family has no counterpart of,
// a person without any relative in the family, and a queued person gone
// from the file.
TEST_F(KroImportOsobyFormTest, NothingToCompare)
{
    Osoba(QStringLiteral("Zofia"), QStringLiteral("Wrona"), QStringLiteral("F"));
    QStringList teksty;
    Pokaz(
        [&](TFormImportOsoby* f) {
            EXPECT_FALSE(f->Gotowe());
            EXPECT_FALSE(f->BtnDiagram->isEnabled());
            EXPECT_EQ(f->LblStan->text(), QStringLiteral("Nie udało się otworzyć pliku."));
            f->BtnWyjdz->click();
        },
        {Przycisk(QMessageBox::Ok)}, &teksty, nullptr, katalog_.Sciezka(QStringLiteral("nie-ma-takiego.ged")));
    ASSERT_EQ(teksty.size(), 1);
    EXPECT_TRUE(teksty[0].startsWith(QStringLiteral("Nie udało się przygotować porównania:\n"))) << teksty[0].toStdString();

    plik_ = Zapisz(Ged());
    teksty.clear();
    Pokaz(
        [&](TFormImportOsoby* f) {
            ASSERT_TRUE(f->Gotowe());
            EXPECT_TRUE(f->Bloki().isEmpty());
            EXPECT_EQ(f->LblOsoba->text(), QStringLiteral("Nie ma czego porównać"));
            EXPECT_EQ(f->LblStan->text(), QStringLiteral("Wybierz osobę z listy na górze okna."));
            EXPECT_FALSE(f->BtnKolejna->isEnabled());
            EXPECT_FALSE(f->BtnTaSama->isEnabled());
            Wybierz(f, OsobaPliku(f, "I9"));
            EXPECT_TRUE(f->Bloki().isEmpty());
            f->BtnWyjdz->click();
        },
        {Przycisk(QMessageBox::Ok)}, &teksty);
    ASSERT_EQ(teksty.size(), 1);
    EXPECT_TRUE(teksty[0].startsWith(QStringLiteral("Tej osoby nie znalazłem w rodzinie")));

    TPozycjaKolejki brak;
    brak.Plik = plik_;
    brak.Xref = QStringLiteral("I99");
    teksty.clear();
    Pokaz([&](TFormImportOsoby* f) { f->BtnWyjdz->click(); }, {Przycisk(QMessageBox::Ok)}, &teksty, &brak);
    ASSERT_EQ(teksty.size(), 1);
    EXPECT_TRUE(teksty[0].startsWith(QStringLiteral("Nie znalazłem w tym pliku osoby odłożonej do sprawdzenia (@I99@).")));
}

// "Wybierz kolejną osobę" walks on through the candidates and reports the
// end without losing the pair shown.
TEST_F(KroImportOsobyFormTest, TheNextPairUntilThereIsNone)
{
    Przygotuj();
    QStringList teksty;
    Pokaz(
        [&](TFormImportOsoby* f) {
            qint64 poprzednia = f->Bloki().value(0).OsobaPliku;
            int zmian = 0;
            for (int i = 0; i < 10; ++i) {
                f->BtnKolejna->click();
                const qint64 teraz = f->Bloki().value(0).OsobaPliku;
                if (teraz == poprzednia)
                    break;
                ++zmian;
                EXPECT_GT(f->Bloki()[0].OsobaRodziny, 0) << "a proposal has a counterpart";
                EXPECT_GT(f->IndeksKandydata(), 0);
                poprzednia = teraz;
            }
            EXPECT_GE(zmian, 1);
            EXPECT_EQ(f->Bloki().value(0).OsobaPliku, poprzednia) << "the pair stays";
            f->BtnWyjdz->click();
        },
        {Przycisk(QMessageBox::Ok)}, &teksty);
    EXPECT_EQ(teksty, QStringList {QStringLiteral("Nie mam kolejnej propozycji. Wybierz osobę z listy na górze okna.")});
}

// Real files: each let whole into an empty family, then compared with it
// person by person.
TEST_F(KroImportOsobyFormTest, RealFiles)
{
    const QString katalog = SciezkaDanychTestowych(QStringLiteral("gedcom/5"));
    if (katalog.isEmpty())
        GTEST_SKIP() << "Brak wspólnych plików GEDCOM (../shared/testdata/gedcom): pliki nie sprawdzone.";
    for (const char* nazwa : {"date-all.ged", "pedi-1.ged", "rela_1.ged"}) {
        SCOPED_TRACE(nazwa);
        const QString plik = QDir(katalog).filePath(QString::fromLatin1(nazwa));
        if (!QFile::exists(plik))
            continue;
        // The copy refuses any data: a fresh family each time.
        db_.Zamknij();
        QFile::remove(TRodzinaTestowa::Plik());
        NowaAktualna();
        QStringList teksty;
        EXPECT_TRUE(Pokaz([&](TFormImportOsoby* f) { f->BtnImportuj->click(); },
            {Przycisk(QMessageBox::Yes), Przycisk(QMessageBox::Ok)}, &teksty, nullptr, plik, TOknaModalne::Domyslnie));
        const qint64 osob = Licz(QStringLiteral("SELECT COUNT(*) FROM person"));
        EXPECT_GT(osob, 0);
        EXPECT_FALSE(Pokaz(
            [&](TFormImportOsoby* f) {
                ASSERT_TRUE(f->Gotowe());
                EXPECT_EQ(f->CbOsobaPliku->count(), osob);
                // Every file person is in the family now: the pair shown is a counterpart.
                if (!f->Bloki().isEmpty()) {
                    EXPECT_GT(f->Bloki()[0].OsobaRodziny, 0);
                }
                f->BtnWyjdz->click();
            },
            {}, nullptr, nullptr, plik));
    }
}

// A look at the window (run by hand under Xvfb): the fixture's file with a
// spouse and a fact ticked, then a real file let whole into an empty family
// and compared with it again.
TEST_F(KroImportOsobyFormTest, DISABLED_PokazImportOsoby)
{
    Przygotuj();
    Pokaz([&](TFormImportOsoby* f) {
        Kliknij(f, 0, Pole(f, 0, kpMalzonek));
        Kliknij(f, 0, Pole(f, 0, kpData, QStringLiteral("death")));
        QTest::qWait(12000);
        f->BtnWyjdz->click();
    });
    const QString katalog = SciezkaDanychTestowych(QStringLiteral("gedcom/5"));
    if (katalog.isEmpty())
        GTEST_SKIP() << "Brak wspólnych plików GEDCOM (../shared/testdata/gedcom).";
    const QString plik = QDir(katalog).filePath(QStringLiteral("enum-ext.ged"));
    db_.Zamknij();
    QFile::remove(TRodzinaTestowa::Plik());
    NowaAktualna();
    Pokaz([&](TFormImportOsoby* f) { f->BtnImportuj->click(); },
        {Przycisk(QMessageBox::Yes), Przycisk(QMessageBox::Ok)}, nullptr, nullptr, plik, TOknaModalne::Domyslnie);
    Pokaz(
        [&](TFormImportOsoby* f) {
            QTest::qWait(12000);
            f->BtnWyjdz->click();
        },
        {}, nullptr, nullptr, plik);
}

TEST_F(KroImportOsobyFormTest, DISABLED_PokazPustaRodzina)
{
    const QString katalog = SciezkaDanychTestowych(QStringLiteral("gedcom/5"));
    const QString plik = katalog.isEmpty() ? Zapisz(Ged()) : QDir(katalog).filePath(QStringLiteral("date-all.ged"));
    Pokaz(
        [&](TFormImportOsoby* f) {
            QTest::qWait(12000);
            f->BtnWyjdz->click();
        },
        {}, nullptr, nullptr, plik);
}
