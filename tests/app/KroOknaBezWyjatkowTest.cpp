// No exception leaves a window's slot: every window is opened on a family,
// then the family fails under it (its connection closed, or made read-only
// so that every write fails), and every control is worked: each list's
// first row selected and double-clicked, each edit typed into, each combo
// moved, each button clicked and, in the main window, each menu command
// triggered. The windows it opens are answered (Yes where asked, other
// dialogs cancelled). Nothing may escape to the test or to Qt's event loop,
// and the store's errors reach the user as message boxes.
#include "analysis/KroBrakiForm.h"
#include "analysis/KroDnaForm.h"
#include "analysis/KroNastepnyKrokPanel.h"
#include "analysis/KroPlanForm.h"
#include "analysis/KroPlansForm.h"
#include "analysis/KroReportForm.h"
#include "analysis/KroStatsForm.h"
#include "analysis/KroValidatorRodzinyForm.h"
#include "analysis/KroZapytaniaForm.h"
#include "app/KroHelpForm.h"
#include "app/KroListaOsob.h"
#include "app/KroMainForm.h"
#include "app/KroProgram.h"
#include "app/KroUstawienia.h"
#include "core/KroDb.h"
#include "core/KroDziennikForm.h"
#include "core/KroPlans.h"
#include "core/KroStore.h"
#include "core/KroUnions.h"
#include "gedcom/KroGedExportForm.h"
#include "gedcom/KroGedTags.h"
#include "gedcom/KroTagMapForm.h"
#include "gedcom/KroValidateForm.h"
#include "imports/KroImportCheckForm.h"
#include "imports/KroImportOsobyForm.h"
#include "imports/KroKolejkaImportu.h"
#include "imports/KroKolejkaImportuForm.h"
#include "imports/KroSaveFamilyForm.h"
#include "outputs/KroDiagramColorForm.h"
#include "diagram/KroDiagramForm.h"
#include "diagram/KroDiagramOptForm.h"
#include "imports/KroDiagramViewForm.h"
#include "outputs/KroFanOptForm.h"
#include "outputs/KroHtmlExport.h"
#include "outputs/KroPdfOptForm.h"
#include "outputs/KroSkinGalleryForm.h"
#include "outputs/KroTreeOptForm.h"
#include "persons/KroBioForm.h"
#include "persons/KroChildForm.h"
#include "persons/KroEventForm.h"
#include "persons/KroFormyOsobyForm.h"
#include "persons/KroImiona.h"
#include "persons/KroImionaForm.h"
#include "persons/KroParentsForm.h"
#include "persons/KroPersonForm.h"
#include "persons/KroPersonPickForm.h"
#include "persons/KroSurnameForm.h"
#include "persons/KroSurnamesForm.h"
#include "persons/KroUnionForm.h"
#include "persons/KroWpisForm.h"
#include "places/KroAdresyForm.h"
#include "places/KroArchiwum.h"
#include "places/KroCmentarzeForm.h"
#include "places/KroHistoriaForm.h"
#include "places/KroMiejscaForm.h"
#include "places/KroPanstwa.h"
#include "places/KroPanstwaForm.h"
#include "places/KroParafie.h"
#include "places/KroParafieForm.h"
#include "places/KroSlownikForm.h"
#include "places/KroSpisMiejscForm.h"
#include "sources/KroCitationForm.h"
#include "sources/KroCitationsForm.h"
#include "sources/KroDowodForm.h"
#include "sources/KroGaleriaForm.h"
#include "sources/KroMediaAssignForm.h"
#include "sources/KroMediaLinkForm.h"
#include "sources/KroSourceForm.h"
#include "sources/KroSourceScansForm.h"
#include "sources/KroSources.h"
#include "sources/KroSourcesForm.h"
#include "sources/KroMedia.h"
#include "sources/KroMediaForm.h"
#include "sources/KroMediaViewForm.h"
#include "sources/KroPlaceForm.h"
#include "sources/KroPlacesForm.h"
#include "tests/OknaModalne.h"
#include "tests/RodzinaTestowa.h"
#include "tests/analysis/BazaDnaTestowa.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QInputDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QPrinter>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTreeView>
#include <QUrl>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// Qt's own warnings about an exception that went through its event loop.
QStringList& UwagiQt()
{
    static QStringList uwagi;
    return uwagi;
}

void ZbierajUwagi(QtMsgType, const QMessageLogContext&, const QString& tekst)
{
    if (tekst.contains(QLatin1String("exception"), Qt::CaseInsensitive))
        UwagiQt() << tekst;
}

enum class TAwaria {
    Zamknieta, // the connection is closed: every call fails
    TylkoOdczyt, // reads work, every write fails
};

// What one walk saw.
struct TObchod {
    QPointer<QWidget> Okno; // the window walked: its own modal turn is not answered
    QStringList Komunikaty; // the text of every message box
    QStringList Wyjatki; // exceptions that reached the walk
    int Wejscia = 0; // input dialogs accepted so far
    int Kroki = 0; // controls worked
};

// Answers a window that one of the walk's steps opened.
void Odpowiedz(TObchod& obchod, QWidget* okno)
{
    if (okno == obchod.Okno)
        return;
    if (auto* m = qobject_cast<QMessageBox*>(okno)) {
        obchod.Komunikaty << m->text();
        QAbstractButton* b = m->button(QMessageBox::Yes);
        if (!b)
            b = m->defaultButton();
        if (!b)
            b = m->buttons().value(0);
        if (b)
            b->click();
        return;
    }
    // A few answers as they are offered; then cancelled, so that a question
    // asked again and again ends.
    if (auto* d = qobject_cast<QInputDialog*>(okno)) {
        if (obchod.Wejscia++ < 4)
            d->accept();
        else
            d->reject();
        return;
    }
    if (auto* d = qobject_cast<QDialog*>(okno))
        d->reject();
    else
        okno->close();
}

// Runs one step of the walk and keeps whatever it threw.
void Krok(TObchod& obchod, const QString& opis, const std::function<void()>& krok)
{
    ++obchod.Kroki;
    try {
        krok();
    } catch (const std::exception& e) {
        obchod.Wyjatki << opis + QStringLiteral(": ") + QString::fromUtf8(e.what());
    } catch (...) {
        obchod.Wyjatki << opis;
    }
}

QString Opis(const QObject* o)
{
    QString nazwa = o->objectName();
    if (const auto* b = qobject_cast<const QAbstractButton*>(o))
        nazwa += u' ' + b->text();
    if (const auto* a = qobject_cast<const QAction*>(o))
        nazwa += u' ' + a->text();
    return QString::fromLatin1(o->metaObject()->className()) + u' ' + nazwa;
}

bool Pominiety(const QObject* o, const QStringList& pominiete)
{
    for (const QString& p : pominiete)
        if (o->objectName().startsWith(p))
            return true;
    return false;
}

// Works every control of the window but those whose names begin with one of
// pominiete: the edits and combos first, then the lists (a search typed
// would empty their choice), then the buttons.
void Obejdz(TObchod& obchod, QWidget* okno, const QStringList& pominiete = {})
{
    auto czynny = [okno](QWidget* w) { return w && w->isEnabled() && w->isVisibleTo(okno); };
    for (QLineEdit* e : okno->findChildren<QLineEdit*>())
        if (czynny(e) && !e->isReadOnly())
            Krok(obchod, Opis(e), [&] {
                // Typed and taken back, so that the fields stay valid for
                // the buttons after them.
                const QString tekst = e->text();
                e->setText(tekst + QStringLiteral("1"));
                e->setText(tekst);
            });
    for (QComboBox* c : okno->findChildren<QComboBox*>())
        if (czynny(c) && c->count() > 1)
            Krok(obchod, Opis(c), [&] { c->setCurrentIndex((c->currentIndex() + 1) % c->count()); });
    for (QAbstractItemView* v : okno->findChildren<QAbstractItemView*>()) {
        if (!czynny(v) || !v->model() || v->model()->rowCount() == 0)
            continue;
        Krok(obchod, Opis(v), [&] {
            const QModelIndex i = v->model()->index(0, 0);
            v->setCurrentIndex(i);
            QTest::mouseDClick(v->viewport(), Qt::LeftButton, {}, v->visualRect(i).center());
        });
    }
    // The default button (the save) first, while the fields are as filled;
    // the buttons that close the window last.
    QList<QAbstractButton*> przyciski = okno->findChildren<QAbstractButton*>();
    std::stable_partition(przyciski.begin(), przyciski.end(), [](QAbstractButton* b) {
        const auto* p = qobject_cast<QPushButton*>(b);
        return p && p->isDefault();
    });
    std::stable_partition(przyciski.begin(), przyciski.end(), [](QAbstractButton* b) {
        const QString t = b->text();
        return !t.contains(QLatin1String("Anuluj")) && !t.contains(QLatin1String("Zamknij"));
    });
    for (const QPointer<QAbstractButton> b : przyciski)
        if (b && czynny(b) && !Pominiety(b, pominiete))
            Krok(obchod, Opis(b), [&] { b->click(); });
    for (const QPointer<QAction> a : okno->findChildren<QAction*>())
        if (a && a->isEnabled() && !a->menu() && !a->isSeparator() && !Pominiety(a, pominiete)
            && !a->objectName().isEmpty())
            Krok(obchod, Opis(a), [&] { a->trigger(); });
}

class KroOknaBezWyjatkowTest : public TRodzinaTestu, public ::testing::WithParamInterface<TAwaria> {
protected:
    void SetUp() override
    {
        poprzedni_ = qInstallMessageHandler(ZbierajUwagi);
        UwagiQt().clear();
        ZapiszUstawienie(QString::fromLatin1(UstPominPowitanie), QStringLiteral("1"));
        ZapiszUstawienie(QString::fromLatin1(UstRodzina), QStringLiteral("Test"));
        PolaczOkna();
        // A small family: a couple with a child, their events, an attribute,
        // an archive item.
        ojciec_ = Osoba("Jan", "Kowalski", "M");
        matka_ = Osoba("Anna", "Nowak", "F");
        dziecko_ = Osoba("Piotr", "Kowalski", "M");
        const qint64 miejsce = Miejsce("Kraków");
        zdarzenie_ = Zdarzenie(ojciec_, "birth", 1850, miejsce, "akt 12");
        Zdarzenie(dziecko_, "birth", 1880, miejsce);
        Atrybut(ojciec_, "occupation", "kowal");
        zwiazek_ = Wstaw(
            QStringLiteral("INSERT INTO union_rec(uuid, union_kind) VALUES (?, 'marriage')"), {ParamTekst(NowyId())});
        Wstaw(QStringLiteral("INSERT INTO union_partner(union_id, person_id, role, seq) VALUES (?, ?, 'husband', 1)"),
            {ParamLiczba(zwiazek_), ParamLiczba(ojciec_)});
        Wstaw(QStringLiteral("INSERT INTO union_partner(union_id, person_id, role, seq) VALUES (?, ?, 'wife', 1)"),
            {ParamLiczba(zwiazek_), ParamLiczba(matka_)});
        Wstaw(QStringLiteral("INSERT INTO child_link(union_id, person_id, rel_father, rel_mother, sort_order, "
                             "is_primary) VALUES (?, ?, 'birth', 'birth', 0, 1)"),
            {ParamLiczba(zwiazek_), ParamLiczba(dziecko_)});
        TPozycjaArchiwum p;
        p.Rodzaj = QStringLiteral("occupation");
        p.Nazwa = QStringLiteral("kowal");
        ZapiszPozycjeArchiwum(db_, p);
        // A given name of the family's own, first on the list: the
        // dictionary's commands reach the store with it.
        DopiszImie(db_, QStringLiteral("Aabel"), QStringLiteral("M"), QString());
        WczytajSlownikImion(&db_);
    }
    void TearDown() override
    {
        WczytajSlownikImion(nullptr);
        qInstallMessageHandler(poprzedni_);
        EXPECT_TRUE(UwagiQt().isEmpty()) << UwagiQt().join(u'\n').toStdString();
    }

    // Makes the family fail under the window, and mends it again.
    static void Zepsuj(TKroDb& db, TAwaria awaria)
    {
        if (awaria == TAwaria::Zamknieta)
            db.Zamknij();
        else
            db.Wykonaj(QStringLiteral("PRAGMA query_only = 1"));
    }
    void Napraw(TKroDb& db, const QString& plik)
    {
        if (!db.Otwarta())
            db.Otworz(plik);
        db.Wykonaj(QStringLiteral("PRAGMA query_only = 0"));
    }

    // Opens a window with its plain function on the family; once it is up
    // (and prepared: fields filled so that its save reaches the store), the
    // family fails and the window is walked, then mended and the window
    // cancelled. What the walk saw.
    TObchod Okno(const std::function<void()>& otworz, const std::function<void(QWidget*)>& przygotuj = {})
    {
        TObchod obchod;
        const QString plik = db_.NazwaPliku();
        std::deque<TOknaModalne::TOkno> akcje;
        akcje.push_back(Dowolne([&](QWidget* okno) {
            obchod.Okno = okno;
            if (przygotuj)
                przygotuj(okno);
            Zepsuj(db_, GetParam());
            Obejdz(obchod, okno);
            Napraw(db_, plik);
            if (obchod.Okno)
                if (auto* d = qobject_cast<QDialog*>(obchod.Okno.data()); d && d->isVisible())
                    d->reject();
        }));
        TOknaModalne okna(std::move(akcje), [&](QWidget* okno) { Odpowiedz(obchod, okno); });
        Krok(obchod, QStringLiteral("the window's function"), otworz);
        Napraw(db_, plik);
        return obchod;
    }

    // The text the failing store gives.
    QString BladMagazynu() const
    {
        return GetParam() == TAwaria::Zamknieta ? QStringLiteral("Baza danych nie jest otwarta")
                                                : QStringLiteral("readonly");
    }
    static bool Zawiera(const QStringList& teksty, const QString& fragment)
    {
        for (const QString& t : teksty)
            if (t.contains(fragment))
                return true;
        return false;
    }
    void Sprawdz(const char* nazwa, const TObchod& obchod, bool zBledemMagazynu)
    {
        SCOPED_TRACE(nazwa);
        EXPECT_TRUE(obchod.Wyjatki.isEmpty()) << obchod.Wyjatki.join(u'\n').toStdString();
        EXPECT_GT(obchod.Kroki, 1) << "the window was walked";
        if (zBledemMagazynu) {
            EXPECT_TRUE(Zawiera(obchod.Komunikaty, BladMagazynu())) << obchod.Komunikaty.join(u'|').toStdString();
        }
    }

    qint64 ojciec_ = 0, matka_ = 0, dziecko_ = 0, zdarzenie_ = 0, zwiazek_ = 0;
    QtMessageHandler poprzedni_ = nullptr;
};

TEST_P(KroOknaBezWyjatkowTest, OknaOsob)
{
    const bool zamknieta = GetParam() == TAwaria::Zamknieta;
    Sprawdz("osoba", Okno([&] { EdytujOsobe(db_, ojciec_); }), true);
    Sprawdz("zwiazek", Okno([&] { EdytujZwiazek(db_, zwiazek_, ojciec_); }), true);
    Sprawdz("rodzice",
        Okno([&] { EdytujRodzicow(db_, dziecko_); },
            [&](QWidget* okno) {
                auto* f = qobject_cast<TFormRodzice*>(okno);
                // Only the father: the family must change.
                f->OjciecId = ojciec_;
                f->MatkaId = 0;
                f->Pokaz();
            }),
        true);
    Sprawdz(
        "wybor osoby", Okno([&] { WybierzOsobe(db_, QStringLiteral("Wskaż"), 0, QString(), rwDziecko); }), zamknieta);
    Sprawdz("dziecko", Okno([&] {
        TDzieckoEdycja d;
        d.OsobaId = dziecko_;
        EdytujDziecko(db_, d, QStringLiteral("Kowalski"));
    }),
        zamknieta);
    Sprawdz("zdarzenie", Okno([&] {
        TZdarzenieEdycja z;
        z.Typ = QStringLiteral("marriage");
        EdytujZdarzenie(db_, z);
    }),
        false);
    Sprawdz("wpis", Okno([&] {
        TWpisEdycja w;
        w.Typ = QStringLiteral("occupation");
        w.Atrybut = true;
        w.Opis = QStringLiteral("kowal");
        EdytujWpis(&db_, ZakladkaWpisu(w), TKroDate(), TKroDate(), false, w);
    }),
        false);
    Sprawdz("formy osoby", Okno([&] {
        TFormaOsoby glowna;
        glowna.Imie1 = QStringLiteral("Jan");
        glowna.Nazwisko = QStringLiteral("Kowalski");
        TFormyOsoby formy;
        EdytujFormyOsoby(&db_, glowna, QStringLiteral("M"), formy);
    }),
        false);
    // The name-form windows work on the forms in memory; they ask the store
    // only for suggestions, and not when the family is closed.
    Sprawdz("forma osoby", Okno([&] {
        TFormaOsoby glowna;
        glowna.Imie1 = QStringLiteral("Jan");
        glowna.Nazwisko = QStringLiteral("Kowalski");
        TFormaOsoby forma;
        forma.Jezyk = QStringLiteral("ru");
        forma.Imie1 = QStringLiteral("Иван");
        EdytujFormeOsoby(&db_, glowna, QStringLiteral("M"), forma);
    }),
        false);
    Sprawdz("slownik imion", Okno([&] { PokazSlownikImion(db_); }), true);
    Sprawdz("forma imienia", Okno([&] {
        TFormaImienia f;
        f.Imie = QStringLiteral("Zdzisław");
        f.Forma = QStringLiteral("Zdzich");
        EdytujFormeImienia(db_, f, true);
    }),
        true);
    // No surname variants in the family: nothing to read once it has failed.
    Sprawdz("nazwiska", Okno([&] { PokazNazwiska(db_); }), false);
    Sprawdz("wariant",
        Okno([&] { DodajWariant(db_, QStringLiteral("Kowalski")); },
            [](QWidget* okno) { qobject_cast<TFormWariant*>(okno)->CbForma->setEditText(QStringLiteral("Kowalsky")); }),
        true);
}

TEST_P(KroOknaBezWyjatkowTest, OknaSlownikowDziennikaIGedcom)
{
    const bool zamknieta = GetParam() == TAwaria::Zamknieta;
    // Read-only: the first row is no item, so the commands that write ask
    // for one first.
    Sprawdz("slownik", Okno([&] { PokazSlownik(db_, QStringLiteral("occupation")); }), zamknieta);
    Sprawdz("karta slownika",
        Okno([&] { EdytujPozycjeSlownika(db_, QStringLiteral("occupation"), 0, QStringLiteral("bednarz")); }), true);
    Sprawdz("dziennik", Okno([&] { PokazDziennik(db_, 0, QString()); }), zamknieta);
    Sprawdz("eksport", Okno([&] { PokazEksportGed(db_, katalog_.Sciezka("export")); }), zamknieta);
    Sprawdz("mapowanie", Okno([&] {
        MapujZnacznik(db_, "_MILT", "INDI", OpiszTagWKontekscie("_MILT", "INDI"), QStringLiteral("rezerwa"));
    }),
        true);
    TZnacznikPliku z;
    z.Tag = QStringLiteral("_MILT");
    z.Kontekst = QStringLiteral("INDI");
    z.Ile = 2;
    z.Probka = QStringLiteral("rezerwa");
    z.Opis = OpiszTagWKontekscie(z.Tag, z.Kontekst);
    // The list is read before the failure, and its writes are the mapping
    // window's (walked above): nothing here reaches the store.
    Sprawdz("zgodnosc", Okno([&] { PokazZgodnosc(db_, {z}, "/dane/rodzina.ged", katalog_.Sciezka("export")); }), false);
}

TEST_P(KroOknaBezWyjatkowTest, OknaMiejsc)
{
    const bool zamknieta = GetParam() == TAwaria::Zamknieta;
    const qint64 krakow = Licz("SELECT id FROM place WHERE name = 'Kraków'");
    Miejsce(QStringLiteral("Cmentarz Rakowicki"), QStringLiteral("cemetery"), krakow);
    Sprawdz("miejsca", Okno([&] { PokazSlownikMiejsc(db_, false); }), zamknieta);
    Sprawdz("miejsce", Okno([&] { EdytujMiejsceSlownika(db_, krakow); }), true);
    // The inhabitants are read before the failure; the window writes nothing.
    Sprawdz("mieszkancy", Okno([&] { PokazMieszkancow(db_, krakow, QStringLiteral("Kraków")); }), false);
    Sprawdz("cmentarze", Okno([&] { PokazCmentarze(db_); }), zamknieta);
    // The index window writes nothing; its search reads the index files only.
    Sprawdz("spis", Okno([&] {
        TMiejsceSlownika m;
        m.Nazwa = QStringLiteral("Kraków");
        TPozycjaSpisu p;
        p.Nazwa = QStringLiteral("Kraków");
        p.MaWspolrzedne = true;
        p.Lat = 50.06;
        p.Lon = 19.94;
        TPozycjaSpisu wybrana;
        KtoreTo(m, {p}, 1, wybrana);
    }),
        false);
}

TEST_P(KroOknaBezWyjatkowTest, OknaMediow)
{
    const bool zamknieta = GetParam() == TAwaria::Zamknieta;
    // A stored file linked to the father: the store window's list has a
    // row, and the viewer a link whose crop it can save.
    const QString plik = katalog_.Sciezka("obcy/akt.txt");
    QDir().mkpath(QFileInfo(plik).absolutePath());
    {
        QFile f(plik);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("akt");
    }
    bool juz = false;
    const qint64 akt = DodajPlik(db_, KatalogProgramu(), plik, QStringLiteral("skany"), juz);
    const qint64 link = DodajPowiazanie(db_, akt, QStringLiteral("person"), ojciec_, QStringLiteral("scan"), QString());
    Sprawdz("dokumenty", Okno([&] { PokazDokumenty(db_, KatalogProgramu(), QString(), QString()); }), true);
    Sprawdz("wybor dokumentu",
        Okno([&] { WybierzDokument(db_, KatalogProgramu(), QStringLiteral("photo"), ojciec_, QStringLiteral("Jan")); }),
        zamknieta);
    Sprawdz("skan", Okno([&] { PokazSkan(db_, KatalogProgramu(), akt, link); }), true);
    const TGaleriaLista galeria = {{SciezkaPliku(KatalogProgramu(), CzytajMedium(db_, KatalogProgramu(), akt)),
                                       QString(), QStringLiteral("Akt"), QString()},
        {plik, QString(), QStringLiteral("Drugi"), QString()}};
    Sprawdz("galeria", Okno([&] { PokazGalerie(galeria, 0); }), false);
}

// The statistics window only reads: a closed family shows nothing, a
// read-only one everything; no entry may let an error out.
TEST_P(KroOknaBezWyjatkowTest, OknoStatystyk)
{
    Sprawdz("statystyki", Okno([&] { PokazStatystyki(db_, KatalogProgramu()); }), false);
}

TEST_P(KroOknaBezWyjatkowTest, OknaZrodel)
{
    // A cited source with a file of its own and a file linked to the citation.
    TZrodloInfo z = CzytajZrodlo(db_, 0);
    z.Tytul = QStringLiteral("Księga");
    const qint64 zrodlo = ZapiszZrodlo(db_, z);
    TCytowanieInfo c = CzytajCytowanie(db_, 0);
    c.ZrodloId = zrodlo;
    c.CelTyp = QStringLiteral("event");
    c.CelId = zdarzenie_;
    c.Transkrypcja = QStringLiteral("Działo się...");
    const qint64 cyt = ZapiszCytowanie(db_, c);
    const QString plik = katalog_.Sciezka("obcy/akt.txt");
    QDir().mkpath(QFileInfo(plik).absolutePath());
    {
        QFile f(plik);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("akt");
    }
    bool juz = false;
    const qint64 akt = DodajPlik(db_, KatalogProgramu(), plik, QStringLiteral("skany"), juz);
    UstawZrodloMedium(db_, akt, zrodlo);
    DodajPowiazanie(db_, akt, QStringLiteral("citation"), cyt, QStringLiteral("scan"), QString());
    DodajPowiazanie(db_, akt, QStringLiteral("person"), ojciec_, QStringLiteral("scan"), QString());
    Sprawdz("zrodla", Okno([&] { PokazZrodla(db_); }), false);
    Sprawdz("wybor zrodla", Okno([&] { WybierzZrodlo(db_, zrodlo); }), false);
    Sprawdz("nowe zrodlo", Okno([&] { NoweZrodlo(db_); }), false);
    Sprawdz("zrodlo", Okno([&] { EdytujZrodlo(db_, zrodlo); }), false);
    Sprawdz("cytowania", Okno([&] { PokazCytowaniaObiektu(db_, KatalogProgramu(), "event", zdarzenie_, "opis"); }),
        false);
    Sprawdz("nowe cytowanie", Okno([&] { NoweCytowanie(db_, "event", zdarzenie_, "opis"); }), false);
    Sprawdz("cytowanie", Okno([&] { EdytujCytowanie(db_, cyt, "opis"); }), false);
    Sprawdz("dowod", Okno([&] { PokazDowod(db_, KatalogProgramu(), zdarzenie_, "opis"); }), false);
    Sprawdz("skany zrodla", Okno([&] { PokazSkanyZrodla(db_, zrodlo, 0, QString()); }), true);
    Sprawdz("skany faktu", Okno([&] { PokazSkanyZrodla(db_, zrodlo, cyt, "opis"); }), true);
    Sprawdz("dokumenty osoby",
        Okno([&] { PokazDokumentyObiektu(db_, KatalogProgramu(), "person", ojciec_, "Jan", 2); }), true);
    // The father has no photo: nothing to unlink or caption, no write.
    Sprawdz("zdjecia osoby",
        Okno([&] { PokazDokumentyObiektu(db_, KatalogProgramu(), "person", ojciec_, "Jan", 1); }),
        GetParam() == TAwaria::Zamknieta);
    Sprawdz("dokumenty cytowania",
        Okno([&] { PokazDokumentyObiektu(db_, KatalogProgramu(), "citation", cyt, "akt", 0); }), true);
    Sprawdz("przypisz dokument", Okno([&] {
        QString typ;
        qint64 id = 0;
        TFormPrzypiszDokument::PrzypiszDokument(db_, ojciec_, "akt.txt", "Jan", typ, id);
    }),
        false);
}

// The check of a file against the family reads the family while it classes
// the file: the family fails before that, and the window is walked after.
TEST_P(KroOknaBezWyjatkowTest, SprawdzeniePlikuWobecRodziny)
{
    const QString plik = katalog_.Sciezka(QStringLiteral("rodzina.ged"));
    {
        QFile f(plik);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("0 HEAD\n1 CHAR UTF-8\n0 @I1@ INDI\n1 NAME Jan /Kowalski/\n1 SEX M\n0 @I2@ INDI\n1 NAME Ewa "
                "/Nowak/\n0 TRLR\n");
    }
    Sprawdz("sprawdzenie pliku",
        Okno([&] { SprawdzPrzedImportem(db_, plik, katalog_.Sciezka("export"), nullptr); },
            [&](QWidget* okno) {
                Zepsuj(db_, GetParam());
                auto* f = qobject_cast<TFormSprawdzImport*>(okno);
                ASSERT_NE(f, nullptr);
                ASSERT_TRUE(QTest::qWaitFor([f] { return f->Zestawione(); }, 20000));
            }),
        GetParam() == TAwaria::Zamknieta);
}

// The person-by-person import reads the family while it opens: the family
// fails once the window is open, and every button is walked then.
TEST_P(KroOknaBezWyjatkowTest, ImportOsobyZPliku)
{
    const QString plik = katalog_.Sciezka(QStringLiteral("osoby.ged"));
    {
        QFile f(plik);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("0 HEAD\n1 CHAR UTF-8\n0 @I1@ INDI\n1 NAME Jan /Kowalski/\n1 SEX M\n1 FAMS @F1@\n0 @I2@ INDI\n"
                "1 NAME Ewa /Nowak/\n1 SEX F\n1 FAMS @F1@\n0 @I3@ INDI\n1 NAME Adam /Kowalski/\n1 FAMC @F1@\n"
                "0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n1 CHIL @I3@\n0 TRLR\n");
    }
    Sprawdz("import osoby",
        Okno(
            [&] {
                PokazImportOsoby(
                    db_, plik, katalog_.Sciezka(QStringLiteral("temp")), katalog_.Sciezka("db/schema.sql"), nullptr);
            },
            [&](QWidget* okno) {
                auto* f = qobject_cast<TFormImportOsoby*>(okno);
                ASSERT_NE(f, nullptr);
                ASSERT_TRUE(QTest::qWaitFor([f] { return f->Otwarte(); }, 20000));
            }),
        false);
}

// The save-family window counts and saves in its own slots: a failing
// family shows in its preview line and in its message of a failed save.
TEST_P(KroOknaBezWyjatkowTest, OknoZapisuRodziny)
{
    Sprawdz("zapis rodziny",
        Okno([&] { PokazZapisRodziny(db_, katalog_.Sciezka(), katalog_.Sciezka("db/schema.sql"), dziecko_); }), false);
}

// The import queue window with an entry and a decision, walked on each of
// its tabs; its changes go to the store at once.
TEST_P(KroOknaBezWyjatkowTest, OknoKolejkiImportu)
{
    const QString plik = katalog_.Sciezka(QStringLiteral("kolejka.ged"));
    {
        QFile f(plik);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("0 HEAD\n0 TRLR\n");
    }
    DodajDoKolejki(
        db_, plik, QStringLiteral("@I1@"), QString(), QStringLiteral("Jan Kowalski"), ojciec_, QStringLiteral("data"));
    ZapamietajDecyzje(db_, plik, QStringLiteral("@I2@"), QString(), kdNieImportowac, 0, QStringLiteral("Ewa"));
    UstawOtwarciePorownania(
        [](TKroDb&, const QString&, const QString&, const TPozycjaKolejki&, QWidget*) { return false; });
    auto otworz = [&] { PokazKolejkeImportu(db_, katalog_.Sciezka("temp"), katalog_.Sciezka("db/schema.sql")); };
    const bool zapisy = GetParam() == TAwaria::TylkoOdczyt;
    Sprawdz("kolejka importu", Okno(otworz), zapisy);
    Sprawdz("decyzje importu",
        Okno(otworz,
            [](QWidget* okno) {
                auto* f = qobject_cast<TFormKolejkaImportu*>(okno);
                f->Strony->setCurrentWidget(f->TabDecyzje);
            }),
        zapisy);
    UstawOtwarciePorownania({});
}

TEST_P(KroOknaBezWyjatkowTest, OknoGlowneZPoleceniami)
{
    TObchod obchod;
    {
        db_.Zamknij();
        TFormGlowne okno;
        okno.OtworzRodzine(Plik());
        okno.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&okno));
        obchod.Okno = &okno;
        TOknaModalne okna({}, [&](QWidget* w) { Odpowiedz(obchod, w); });
        // The person on the card, so that its commands have one.
        okno.LvOsoby->setCurrentIndex(okno.LvOsoby->model()->index(0, 0));
        Zepsuj(okno.Db, GetParam());
        // Leaving the program and restarting it are not for this walk.
        Obejdz(obchod, &okno, {QStringLiteral("MnuKoniec"), QStringLiteral("MnuJezyk")});
        QApplication::processEvents();
        if (okno.Db.Otwarta())
            okno.Db.Wykonaj(QStringLiteral("PRAGMA query_only = 0"));
        obchod.Okno = nullptr;
    }
    Sprawdz("glowne", obchod, true);
}

// The next-step panel's buttons on a failing family: the action ("To ja",
// answered Yes), browsing, skipping and hiding. A write refused reaches the
// user; a refresh that fails only hides the panel.
TEST_P(KroOknaBezWyjatkowTest, PanelNastepnegoKroku)
{
    TObchod obchod;
    {
        db_.Zamknij();
        TFormGlowne okno;
        okno.OtworzRodzine(Plik());
        okno.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&okno));
        auto* panel = okno.findChild<TPanelNastepnyKrok*>();
        ASSERT_TRUE(panel && panel->isVisible());
        obchod.Okno = &okno;
        TOknaModalne okna({}, [&](QWidget* w) { Odpowiedz(obchod, w); });
        okno.LvOsoby->setCurrentIndex(okno.LvOsoby->model()->index(0, 0));
        Zepsuj(okno.Db, GetParam());
        Obejdz(obchod, panel);
        Krok(obchod, QStringLiteral("refresh"), [&] { okno.OdswiezPanelKroku(); });
        QApplication::processEvents();
        if (okno.Db.Otwarta())
            okno.Db.Wykonaj(QStringLiteral("PRAGMA query_only = 0"));
        obchod.Okno = nullptr;
    }
    Sprawdz("panel", obchod, GetParam() == TAwaria::TylkoOdczyt);
}

// The tree and fan options read the family on a change (and write nothing,
// so a read-only family does not trouble them); the PDF set-up, the skin
// gallery and the diagram colours read no family.
TEST_P(KroOknaBezWyjatkowTest, OknaDrzewIWachlarzy)
{
    const bool zamknieta = GetParam() == TAwaria::Zamknieta;
    TKroHtmlExport drzewo(db_);
    TOpcjeDrzewa opcjeDrzewa;
    int32_t akcja = 0;
    QString jezyk;
    Sprawdz("opcje drzewa", Okno([&] { WybierzOpcjeDrzewa(drzewo, ojciec_, false, opcjeDrzewa, akcja, jezyk); }),
        zamknieta);
    TKroFanExport wachlarz(&db_);
    TOpcjeWachlarza opcje = DomyslneOpcjeWachlarza();
    Sprawdz("opcje wachlarza", Okno([&] {
        WybierzOpcjeWachlarza(
            wachlarz, dziecko_, QStringLiteral("Kowalski"), QStringLiteral("Piotr Kowalski"), opcje, akcja, jezyk);
    }),
        zamknieta);
    drzewo.ZbudujDrzewo(ojciec_, false);
    TKroPdfExport pdf(drzewo.WierszeDrzewa());
    TOpcjePdf uklad = DomyslnyUkladPdf();
    Sprawdz("uklad pdf", Okno([&] { WybierzUkladPdf(pdf, uklad); }), false);
    TSkorka skorka = SkorkaDomyslna(rsDrzewo);
    Sprawdz("galeria skorek", Okno([&] { GaleriaSkorek(rsDrzewo, skorka); }), false);
    TPaletaDiagramu kolory = WbudowanaPaletaDiagramu(1);
    bool wlasne = false;
    Sprawdz("kolory diagramu", Okno([&] { KoloryDiagramu(1, kolory, wlasne); }), false);
}

// The diagram options build the diagram on every change and catch what the
// build raises; the viewer and the file diagram repaint, zoom and search
// what they built before the family failed.
TEST_P(KroOknaBezWyjatkowTest, OknaDiagramow)
{
    TKroDiagram model(&db_);
    TKroDiagramLayout uklad(&model);
    TKroDiagramHtml strona(&model, &uklad);
    qint64 probant = ojciec_;
    TOpcjeDiagramu od;
    TOpcjeUkladu ou;
    TOpcjeHtml oh;
    TOpcjeDiagramuPdf op;
    Sprawdz("opcje diagramu",
        Okno([&] { WybierzOpcjeDiagramu(db_, model, uklad, strona, probant, od, ou, oh, op, 0); }), false);
    TOpcjeDiagramu o = DomyslneOpcjeDiagramu();
    o.Probant = ojciec_;
    QString zwiniete;
    Sprawdz("podglad diagramu",
        Okno([&] { PokazDiagram(db_, o, DomyslneOpcjeUkladu(), WbudowanaPaletaDiagramu(0), zwiniete); }), false);
    Sprawdz("diagram pliku", Okno([&] { PokazDiagramPliku(db_, ojciec_); }), false);
}

TEST_P(KroOknaBezWyjatkowTest, OknaArchiwum)
{
    const bool zamknieta = GetParam() == TAwaria::Zamknieta;
    UstawOtwarcieAdresu([](const QUrl&) { return true; });
    // An address to review, an own state, a parish with its extent and a
    // historical event: every list has a first row.
    TAdres a;
    a.Ulica = QStringLiteral("ul. Długa");
    a.NrDomu = QStringLiteral("5");
    a.Miejscowosc = QStringLiteral("Kraków");
    a.AutoRozbior = TAdres::arDoPrzejrzenia;
    const qint64 adres = ZapiszAdres(db_, a);
    db_.WykonajZ(
        QStringLiteral("UPDATE event SET address_id = ? WHERE id = ?"), {ParamLiczba(adres), ParamLiczba(zdarzenie_)});
    const QString panstwo = ZapiszPanstwo(db_, QString(), QStringLiteral("Aaland"), QString(), QString());
    TParafia p;
    p.Nazwa = QStringLiteral("Aaa parafia");
    const qint64 parafia = ZapiszParafie(db_, p);
    TZasieg z;
    DodajZasieg(db_, parafia, Miejsce(QStringLiteral("Gułów")), z);
    TWydarzenieHist w;
    w.Nazwa = QStringLiteral("Potop");
    w.Rok = 1655;
    const qint64 wydarzenie = ZapiszWydarzenieHist(db_, w);

    // Read-only, the lists' commands that write ask for a row first (the
    // walk leaves none selected), as in the archive dictionary; closed, the
    // lists' reading already fails. The editors reach the store either way.
    Sprawdz("adresy", Okno([&] { PokazAdresy(db_); }), zamknieta);
    Sprawdz("adres", Okno([&] { EdytujAdres(db_, AdresyDoPrzegladu(db_, true).value(0)); }), true);
    Sprawdz("panstwa", Okno([&] { PokazPanstwa(db_); }), zamknieta);
    Sprawdz("panstwo", Okno([&] { EdytujPanstwo(db_, panstwo); }), true);
    Sprawdz("parafie", Okno([&] { PokazParafie(db_); }), zamknieta);
    Sprawdz("parafia", Okno([&] { EdytujParafie(db_, parafia); }), true);
    Sprawdz("historia", Okno([&] { PokazHistorie(db_); }), zamknieta);
    Sprawdz("wydarzenie", Okno([&] { EdytujWydarzenieHist(db_, wydarzenie); }), true);
    UstawOtwarcieAdresu({});
}

// The plans, the research places, the report preview and the biography
// window on a family with a plan at a place.
TEST_P(KroOknaBezWyjatkowTest, OknaPlanowMiejscIBiografii)
{
    const bool zamknieta = GetParam() == TAwaria::Zamknieta;
    TMiejsceInfo m;
    m.Nazwa = QStringLiteral("Archiwum Państwowe");
    const qint64 miejsce = ZapiszMiejscePoszukiwan(db_, m);
    TPlanInfo p;
    p.Tytul = QStringLiteral("Akt chrztu");
    p.CelTyp = QStringLiteral("person");
    p.CelId = ojciec_;
    p.MiejsceId = miejsce;
    const qint64 plan = ZapiszPlan(db_, p);
    Sprawdz("nowy plan", Okno([&] { NowyPlan(db_, ojciec_); },
        [](QWidget* okno) { qobject_cast<TFormPlan*>(okno)->EdtTytul->setText(QStringLiteral("Akt ślubu")); }),
        true);
    Sprawdz("plan", Okno([&] { EdytujPlan(db_, plan); }), true);
    // The walk's scope shows the done plans, of which there are none: read
    // only, nothing is left to write.
    Sprawdz("plany", Okno([&] { PokazPlany(db_, katalog_.Sciezka("export")); }), zamknieta);
    Sprawdz("miejsca", Okno([&] { PokazMiejscaPoszukiwan(db_); }), true);
    Sprawdz("wybor miejsca", Okno([&] { WybierzMiejscePoszukiwan(db_, miejsce); }), zamknieta);
    Sprawdz("miejsce", Okno([&] { EdytujMiejscePoszukiwan(db_, miejsce); }), true);
    // No printer of the machine is given a job by the walk.
    Sprawdz("raport",
        Okno([&] { PokazRaportPlanow(db_, katalog_.Sciezka("export")); },
            [](QWidget* okno) {
                qobject_cast<TFormRaport*>(okno)->Drukarka = [] { return std::unique_ptr<QPrinter>(); };
            }),
        zamknieta);
    QString pelny = QStringLiteral("Jan był kowalem."), krotki;
    Sprawdz("biografia", Okno([&] { OpisBiografii(db_, QStringLiteral("Biografia"), QStringLiteral("Jan"), ojciec_, 0,
                                        pelny, krotki); }),
        false);
}

// The manual reads files only; it is walked on a family that is not there.
TEST_P(KroOknaBezWyjatkowTest, OknaAnalizy)
{
    // The lists are read before the failure; their editors are the person
    // windows' (walked above).
    Sprawdz("braki", Okno([&] { PokazBraki(db_, TKategoriaBraku::MiejsceUrodzenia); }), false);
    Sprawdz("zapytania", Okno([&] { PokazZapytania(db_); }), false);
    // The run reads before the failure; its person editor is walked above.
    Sprawdz("walidator", Okno([&] { PokazWalidator(db_); }), false);
    {
        TBazaDnaTestowa dna(KatalogProgramu() + QStringLiteral("dna.db"));
        dna.Probka(dna.Osoba(QString(), ojciec_));
    }
    // The refresh writes the family's links: the store's error reaches the user.
    Sprawdz("dna", Okno([&] { PokazDna(db_, ojciec_, QStringLiteral("Jan")); }), true);
}

TEST_P(KroOknaBezWyjatkowTest, Instrukcja)
{
    Sprawdz("instrukcja", Okno([] { PokazInstrukcje(); }), false);
}

// The person list reads its dates while the view paints: a failed reading
// leaves the block without dates, is not tried again for it, and is shown
// once the painting is over.
TEST(KroOknaBezWyjatkow, DatyListyOsobPodczasMalowania)
{
    TKatalogTestowy katalog;
    TKroDb db;
    db.Otworz(katalog.Sciezka("pusta.db")); // no tables: every query fails
    TOsobyLista osoby(3);
    for (int i = 0; i < osoby.size(); ++i) {
        osoby[i].Id = i + 1;
        osoby[i].Nazwisko = QStringLiteral("Kowalski");
    }
    QWidget okno;
    TModelOsob model(osoby, db, &okno);
    TOknaModalne odpowiedzi({}, TOknaModalne::Domyslnie);
    QVariant data;
    EXPECT_NO_THROW(data = model.data(model.index(0, 2)));
    EXPECT_EQ(data.toString(), QString());
    EXPECT_NO_THROW(model.data(model.index(2, 3)));
    EXPECT_EQ(model.ZapytaniaDat(), 1) << "the block is not read again";
    EXPECT_EQ(model.data(model.index(1, 0)).toString(), QStringLiteral("Kowalski"));
    QTest::qWait(100);
    EXPECT_EQ(odpowiedzi.Tytuly, QStringList {QStringLiteral("Kronikarium")});
}

INSTANTIATE_TEST_SUITE_P(Awarie, KroOknaBezWyjatkowTest, ::testing::Values(TAwaria::Zamknieta, TAwaria::TylkoOdczyt),
    [](const auto& info) { return std::string(info.param == TAwaria::Zamknieta ? "Zamknieta" : "TylkoOdczyt"); });

} // namespace
