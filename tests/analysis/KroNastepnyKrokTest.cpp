// Next-step hints on a current family: which hints a family gets and in
// what order (a table of families, one row each), what each hint carries,
// the own person and the user's line, skipping, restoring and postponing,
// and the days since a stored date.
#include "analysis/KroNastepnyKrok.h"

#include "core/KroUstawieniaRodziny.h"
#include "tests/RodzinaTestowa.h"

#include <QFile>

#include <functional>

namespace {

// Passed as today to the builder, so no result depends on the clock. The stored dates in the
// tables below are written out against this day (2026-12-26 is one day back, 2027-01-06 ten days
// ahead), so moving it means recounting them.
const QDate kDzis(2026, 12, 27);

// Fills the database with raw rows, so a test controls exactly which links, citations and notes
// exist, and then asks ZbudujPodpowiedzi what it would suggest. A row that refers to another takes
// its id, which fixes the order: persons before their union, a source before a citation, an event
// before a file linked to it.
class KroNastepnyKrok : public TRodzinaTestu {
public:
    // Reached from the rows of a table too.
    using TRodzinaTestowa::Licz;
    using TRodzinaTestowa::Miejsce;
    using TRodzinaTestowa::Osoba;
    using TRodzinaTestowa::Wstaw;
    using TRodzinaTestowa::Zdarzenie;
    // The rows of the table get the fixture as a parameter and reach the database through here.
    TKroDb& Db() { return db_; }
    // A new, empty family in place of the old one.
    void NowaRodzina()
    {
        // Closing comes first: Windows may refuse to delete an open file, and elsewhere the old
        // connection would go on working with a file that no longer has a name.
        db_.Zamknij();
        QFile::remove(Plik());
        NowaAktualna();
    }
    // A 0 for either parent leaves out that partner row, so a union can have one partner. The
    // returned id is what Rodzice puts into the child link.
    qint64 Zwiazek(qint64 ojciec, qint64 matka)
    {
        const qint64 u
            = Wstaw("INSERT INTO union_rec(uuid, union_kind) VALUES (?, 'marriage')", {ParamTekst(NowyId())});
        if (ojciec)
            Wstaw("INSERT INTO union_partner(union_id, person_id, role, seq) VALUES (?, ?, 'husband', 1)",
                {ParamLiczba(u), ParamLiczba(ojciec)});
        if (matka)
            Wstaw("INSERT INTO union_partner(union_id, person_id, role, seq) VALUES (?, ?, 'wife', 1)",
                {ParamLiczba(u), ParamLiczba(matka)});
        return u;
    }
    // The child of a new union of the two (0: that parent unknown).
    void Rodzice(qint64 dziecko, qint64 ojciec, qint64 matka)
    {
        // The union is made while the parameters are built, so its id exists before the child link
        // is inserted. Each call makes a union of its own: two children given the same parents
        // would land in two unions.
        Wstaw("INSERT INTO child_link(union_id, person_id, rel_father, rel_mother) VALUES (?, ?, 'birth', 'birth')",
            {ParamLiczba(Zwiazek(ojciec, matka)), ParamLiczba(dziecko)});
    }
    // The note decides which hint the source affects. Any source ends the "zrodlo" hint; one with
    // a note also brings "zrodla_przeglad".
    qint64 Zrodlo(const QString& uwaga = QString())
    {
        return Wstaw("INSERT INTO source(uuid, title, review_note) VALUES (?, 'Księga', ?)",
            {ParamTekst(NowyId()), ParamTekstLubNull(uwaga)});
    }
    // The citation goes to the source with the lowest id, so a source added later with a note does
    // not change what is cited. Call Zrodlo first where the citation has to point at a source.
    void Cytuj(qint64 zdarzenie)
    {
        Wstaw("INSERT INTO citation(uuid, source_id, target_type, target_id) VALUES (?, (SELECT MIN(id) FROM source), "
              "'event', ?)",
            {ParamTekst(NowyId()), ParamLiczba(zdarzenie)});
    }
    // A file of the kind linked to the object.
    void PlikPrzy(const QString& rodzaj, const QString& typCelu, qint64 cel)
    {
        // The media row goes in first because the link needs its id. The link names its target by
        // a type word and an id, so the two must match: an event id with "person" would point at
        // somebody else's row.
        const qint64 m
            = Wstaw("INSERT INTO media(uuid, media_kind) VALUES (?, ?)", {ParamTekst(NowyId()), ParamTekst(rodzaj)});
        Wstaw("INSERT INTO media_link(media_id, target_type, target_id) VALUES (?, ?, ?)",
            {ParamLiczba(m), ParamTekst(typCelu), ParamLiczba(cel)});
    }
    void Ja(qint64 osoba) { UstawOsobeJa(db_, osoba); }
    // Persons up to ten in all, each born with its birth cited.
    void DoDziesieciu()
    {
        // The count is read again on each pass and includes persons the test made itself: the full
        // line of seven gets three more, and a family of ten or more gets none. The births are
        // cited so that these extra persons do not bring the "cytowania" hint.
        while (Licz("SELECT COUNT(*) FROM person") < 10) {
            const qint64 o = Osoba("Jan", "Dalszy", "M");
            Cytuj(Zdarzenie(o, "birth", 1900));
        }
    }
    QStringList Klucze(const QStringList& tylko = {})
    {
        // An empty filter lets every key through. The hints are built anew on each call, so the
        // result reflects whatever was skipped or inserted just before, and the order is the
        // builder's own.
        QStringList k;
        for (const TKrok& krok : ZbudujPodpowiedzi(db_, kDzis))
            if (tylko.isEmpty() || tylko.contains(krok.Klucz))
                k << krok.Klucz;
        return k;
    }
    // Returns a copy, which stays usable after the hint has left the list. A missing key marks the
    // test as failed but does not stop it: the caller goes on with a default TKrok, and its later
    // checks may fail as well.
    TKrok Krok(const QString& klucz)
    {
        for (const TKrok& k : ZbudujPodpowiedzi(db_, kDzis))
            if (k.Klucz == klucz)
                return k;
        ADD_FAILURE() << "no hint " << klucz.toStdString();
        return {};
    }
};

// A family (made by Przygotuj on the fixture) and the keys of its hints in order.
struct TRodzinaKrokow {
    const char* Nazwa;
    // Gets an empty family. It is a std::function because some rows capture the pelnaLinia lambda,
    // which a plain function pointer could not hold.
    std::function<void(KroNastepnyKrok&)> Przygotuj;
    // Compared as a whole list, so an extra hint or a changed order fails the row too. A single
    // empty string stands for the one hint without a key.
    QStringList Klucze;
};

TEST_F(KroNastepnyKrok, KazdaRodzinaSwojeKroki)
{
    using R = KroNastepnyKrok;
    // The own person, born (with a cited birth when a source exists), with
    // both parents and all four grandparents: nothing to say about the line.
    auto pelnaLinia = [](R& t, bool zZrodlem) {
        // Ids follow the order of inserts in a new family: 1 is the own person, 2 and 3 the
        // parents, 4 and 5 the father's parents. The row with the uncited death names person 4 by
        // number, so adding a person earlier here would shift it.
        const qint64 ja = t.Osoba("Ewa", "Nowak", "F");
        const qint64 o = t.Osoba("Adam", "Nowak", "M");
        const qint64 m = t.Osoba("Anna", "Nowak", "F");
        t.Rodzice(ja, o, m);
        t.Rodzice(o, t.Osoba("Jan", "Nowak", "M"), t.Osoba("Zofia", "Nowak", "F"));
        t.Rodzice(m, t.Osoba("Piotr", "Lis", "M"), t.Osoba("Maria", "Lis", "F"));
        if (zZrodlem)
            t.Zrodlo();
        // The source has to exist by now, since Cytuj looks it up. Without a source the birth
        // stays uncited, yet the expected list holds only "zrodlo": uncited facts are not raised
        // while the family has no source at all.
        const qint64 ur = t.Zdarzenie(ja, "birth", 1980);
        if (zZrodlem)
            t.Cytuj(ur);
        t.Ja(ja);
        return ja;
    };
    // Most of the later rows start from the full cited line, which gives no hints, and add one
    // thing to it. A key that appears is then due to that addition alone, and an empty list shows
    // that the addition does not count.
    const QList<TRodzinaKrokow> rodziny = {
        {"PustaTylkoWpiszSiebie", [](R&) {}, {""}},
        {"JednaOsobaBezWskazania", [](R& t) { t.Osoba("Jan", "Kowal", "M"); }, {"ja", "zrodlo"}},
        {"WskazanieUsunietejOsoby",
            [](R& t) {
                t.Osoba("Jan", "Kowal", "M");
                // Written as a setting directly, so it can name an id that no person has. The
                // result must equal that of a family with no own person set.
                ZapiszUstawienieRodziny(&t.Db(), KluczeRodziny::RodzinaJa, QStringLiteral("999"));
            },
            {"ja", "zrodlo"}},
        {"WskazanieNieczytelne",
            [](R& t) {
                t.Osoba("Jan", "Kowal", "M");
                // Text that is not a number is treated in the same way as a missing setting.
                ZapiszUstawienieRodziny(&t.Db(), KluczeRodziny::RodzinaJa, QStringLiteral("siedem"));
            },
            {"ja", "zrodlo"}},
        {"JaBezRodzicowIBezUrodzenia", [](R& t) { t.Ja(t.Osoba("Jan", "Kowal", "M")); },
            {"rodzice", "urodzenie", "zrodlo"}},
        {"UrodzenieBezRokuSieNieLiczy",
            [](R& t) {
                const qint64 ja = t.Osoba("Jan", "Kowal", "M");
                // The event row exists but carries no year, so the "urodzenie" hint must still
                // come.
                t.Zdarzenie(ja, "birth", 0);
                t.Ja(ja);
            },
            {"rodzice", "urodzenie", "zrodlo"}},
        {"JedenRodzicBezRodzicow",
            [](R& t) {
                const qint64 ja = t.Osoba("Jan", "Kowal", "M");
                t.Zdarzenie(ja, "birth", 1980);
                // One known parent is not enough: "rodzice" stays for the missing mother, and
                // "dziadkowie" is added because the father has no parents.
                t.Rodzice(ja, t.Osoba("Adam", "Kowal", "M"), 0);
                t.Ja(ja);
            },
            {"rodzice", "dziadkowie", "zrodlo"}},
        {"PelnaLiniaBezZrodla", [&](R& t) { pelnaLinia(t, false); }, {"zrodlo"}},
        {"PelnaLiniaZacytowana", [&](R& t) { pelnaLinia(t, true); }, {}},
        {"NiezacytowanyZgonDziadka",
            [&](R& t) {
                pelnaLinia(t, true);
                t.Zdarzenie(4, "death", 1990); // the father's father
            },
            {"cytowania"}},
        {"NiezacytowaneUrodzeniePozaLinia",
            [&](R& t) {
                pelnaLinia(t, true);
                // This person is linked to nobody, so the hint must come from a search of the
                // whole family and not only of the line.
                t.Zdarzenie(t.Osoba("Obcy", "Daleki", "M"), "birth", 1900);
            },
            {"cytowania"}},
        {"ChrzestBezZrodlaSieNieLiczy",
            [&](R& t) {
                const qint64 ja = pelnaLinia(t, true);
                // The baptism has no citation either, but only births and deaths are looked at.
                t.Zdarzenie(ja, "baptism", 1980);
            },
            {}},
        {"PlikPrzyZdarzeniu",
            [&](R& t) {
                const qint64 ja = pelnaLinia(t, true);
                // The own person has just the birth event here, so the query finds a single id.
                t.PlikPrzy("document", "event", t.Licz("SELECT id FROM event WHERE person_id = ?", {ParamLiczba(ja)}));
            },
            {"pliki_bez_zrodla"}},
        {"PlikTylkoPrzyZwiazkuBezOsoby",
            [&](R& t) {
                pelnaLinia(t, true);
                // The same kind of file that brings the hint on an event or a person brings none
                // on a union.
                t.PlikPrzy("document", "union", t.Licz("SELECT MIN(id) FROM union_rec"));
            },
            {}},
        {"ZdjecieOsobySieNieLiczy",
            [&](R& t) {
                const qint64 ja = pelnaLinia(t, true);
                t.PlikPrzy("photo", "person", ja);
            },
            {}},
        {"DokumentPrzyOsobie",
            [&](R& t) {
                const qint64 ja = pelnaLinia(t, true);
                t.PlikPrzy("document", "person", ja);
            },
            {"pliki_bez_zrodla"}},
        {"ZrodloDoPrzejrzenia",
            [&](R& t) {
                pelnaLinia(t, true);
                t.Zrodlo(QStringLiteral("założone dla pliku"));
            },
            {"zrodla_przeglad"}},
        {"OsobaWKolejce",
            [&](R& t) {
                pelnaLinia(t, true);
                t.Wstaw("INSERT INTO import_queue(src_file, src_xref, label) VALUES ('a.ged', '@I1@', 'Jan')");
            },
            {"kolejka"}},
        {"AdresRozlozonySam",
            [&](R& t) {
                pelnaLinia(t, true);
                t.Wstaw(
                    "INSERT INTO address(uuid, street, auto_parsed) VALUES (?, 'Długa', 1)", {ParamTekst(NowyId())});
            },
            {"adresy"}},
        {"MiejsceBezWspolrzednych",
            [&](R& t) {
                pelnaLinia(t, true);
                t.Miejsce("Kraków");
            },
            {"miejsca"}},
        {"DziesiecOsobBezDat",
            [&](R& t) {
                pelnaLinia(t, true);
                // Seven persons are in the line, so three are added. All new births are cited,
                // which leaves only the two reminders that start at ten persons.
                t.DoDziesieciu();
            },
            {"walidator", "kopia"}},
        {"DziewiecOsobBezPrzypomnien",
            [&](R& t) {
                pelnaLinia(t, true);
                // Seven and two make nine, one short of the reminders.
                t.Cytuj(t.Zdarzenie(t.Osoba("Jan", "Dalszy", "M"), "birth", 1900));
                t.Cytuj(t.Zdarzenie(t.Osoba("Jan", "Dalszy", "M"), "birth", 1900));
            },
            {}},
    };
    // The first row uses the empty family the fixture has already set up; each later row starts a
    // new one, so nothing carries over between rows.
    bool pierwsza = true;
    for (const TRodzinaKrokow& r : rodziny) {
        SCOPED_TRACE(r.Nazwa);
        if (!pierwsza)
            NowaRodzina();
        pierwsza = false;
        r.Przygotuj(*this);
        EXPECT_EQ(Klucze(), r.Klucze);
    }
}

TEST_F(KroNastepnyKrok, CoNiesieKazdyKrok)
{
    // Every hint with its action, button, person and recipe.
    const qint64 ja = Osoba("Jan", "Kowal", "M");
    const qint64 ojciec = Osoba("Adam", "Kowal", "M");
    // One parent, himself without parents, gives both the "rodzice" and the "dziadkowie" hint, the
    // first about Jan and the second about Adam.
    Rodzice(ja, ojciec, 0);
    Ja(ja);
    // The note brings "zrodla_przeglad", and having any source rules out "zrodlo". It must also
    // stand before DoDziesieciu, whose births cite it. The "ja" hint is absent because the own
    // person is set.
    Zrodlo(QStringLiteral("do opisu"));
    // One event serves three expectations: it is the single uncited fact of the line, it puts
    // "(zm. 2000)" after Adam's name, and it carries the file linked next.
    const qint64 zgon = Zdarzenie(ojciec, "death", 2000);
    PlikPrzy("document", "event", zgon);
    Wstaw("INSERT INTO import_queue(src_file, src_xref, label) VALUES ('a.ged', '@I1@', 'Jan')");
    Wstaw("INSERT INTO address(uuid, street, auto_parsed) VALUES (?, 'Długa', 1)", {ParamTekst(NowyId())});
    Miejsce("Kraków");
    // A second place makes the count in the text 2, which needs another Polish word form than the
    // counts of 1 in the other rows.
    Miejsce("Łódź");
    DoDziesieciu();

    // The key, action, button and person are compared whole. The last two fields are only
    // fragments that must occur in the description and in the recipe, so the wording around them
    // may change.
    struct TOczekiwany {
        const char* Klucz;
        qint32 Akcja;
        const char* Przycisk;
        // Zero where the hint concerns the family as a whole and not one person.
        qint64 Osoba;
        const char* WOpisie;
        const char* WPrzepisie;
    };
    const QList<TOczekiwany> kroki = {
        {"rodzice", kaRodzina, "Otwórz Rodzinę", ja, "Jan Kowal - brakuje rodziców.", "zaznaczy na liście Jan Kowal i"},
        {"urodzenie", kaEdytujOsobe, "Edytuj osobę...", ja, "Jan Kowal - nie ma daty urodzenia.", "Rodzaj: narodziny"},
        {"dziadkowie", kaRodzina, "Otwórz Rodzinę", ojciec, "Adam Kowal (zm. 2000) - brakuje rodziców, czyli",
            "Adam Kowal (zm. 2000) (Twojego rodzica)"},
        // The line is Jan and Adam: Jan has no birth, Adam an uncited death.
        {"cytowania", kaZdarzenia, "Otwórz Wydarzenia", ojciec,
            "W Twojej linii (Ty, rodzice, dziadkowie) 1 urodzenie albo zgon jest bez żadnego źródła. Zacznij od: Adam "
            "Kowal (zm. 2000). W zakładce Wydarzenia",
            "zaznaczy na liście Adam Kowal (zm. 2000) i otworzy zakładkę Wydarzenia"},
        {"pliki_bez_zrodla", kaDokumenty, "Otwórz Dokumenty", ojciec, "1 plik wisi wprost", "zakładkę Dokumenty"},
        {"zrodla_przeglad", kaZrodla, "Źródła...", 0, "1 źródło czeka na opis", "do przejrzenia"},
        {"kolejka", kaKolejka, "Kolejka importu...", 0, "W kolejce importu 1 czeka osoba do decyzji.", "Odłożone"},
        {"adresy", kaAdresy, "Adresy osób...", 0, "rozłożył na części 1 adres zapisany", "Rozkład jest dobry"},
        {"miejsca", kaMiejsca, "Miejsca...", 0, "2 miejsca w słowniku nie mają współrzędnych", "Scal z..."},
        {"walidator", kaWalidator, "Walidator...", 0, "Walidator szuka", "Przelicz od nowa"},
        {"kopia", kaKopia, "Zapisz kopię...", 0, "Pendrive ginie", "Otwórz kopię rodziny"},
    };
    const TKroki zbudowane = ZbudujPodpowiedzi(db_, kDzis);
    // Stops the test on a different length, since the loop reads both lists by the same index and
    // would run past the end of a shorter one.
    ASSERT_EQ(zbudowane.size(), kroki.size());
    for (int i = 0; i < kroki.size(); ++i) {
        const TOczekiwany& o = kroki[i];
        const TKrok& k = zbudowane[i];
        SCOPED_TRACE(o.Klucz);
        EXPECT_EQ(k.Klucz, QString::fromUtf8(o.Klucz));
        EXPECT_EQ(k.Akcja, o.Akcja);
        EXPECT_EQ(k.Przycisk, QString::fromUtf8(o.Przycisk));
        EXPECT_EQ(k.OsobaId, o.Osoba);
        EXPECT_FALSE(k.Tytul.isEmpty());
        EXPECT_TRUE(k.Opis.contains(QString::fromUtf8(o.WOpisie))) << k.Opis.toStdString();
        EXPECT_TRUE(k.Instrukcja.contains(QString::fromUtf8(o.WPrzepisie))) << k.Instrukcja.toStdString();
        // The flag must be set for exactly these two actions. They are the hints that skipping
        // postpones instead of removing.
        EXPECT_EQ(k.Przypomnij, k.Akcja == kaWalidator || k.Akcja == kaKopia);
    }
}

TEST_F(KroNastepnyKrok, CytowaniaLiczaSieWzdluzLinii)
{
    // The count runs along the line up to its first person with an uncited
    // birth or death; the family-wide search names its person without one.
    const qint64 ja = Osoba("Jan", "Kowal", "M");
    const qint64 ojciec = Osoba("Adam", "Kowal", "M");
    Rodzice(ja, ojciec, 0);
    Zrodlo();
    // Jan's only fact is cited, so he adds nothing and the count passes on to Adam, whose birth
    // and death make 2.
    Cytuj(Zdarzenie(ja, "birth", 1980));
    Zdarzenie(ojciec, "birth", 1950);
    Zdarzenie(ojciec, "death", 2010);
    Ja(ja);
    TKrok k = Krok(QStringLiteral("cytowania"));
    EXPECT_EQ(k.OsobaId, ojciec);
    EXPECT_TRUE(k.Opis.startsWith(QStringLiteral("W Twojej linii (Ty, rodzice, dziadkowie) 2 urodzenia albo zgony są")))
        << k.Opis.toStdString();

    // Clears the line of uncited facts, so that the hint falls back to the whole family and can
    // name a stranger.
    db_.Wykonaj(QStringLiteral("DELETE FROM event WHERE person_id = ") + QString::number(ojciec));
    const qint64 obcy = Osoba("Obcy", "Daleki", "M");
    Zdarzenie(obcy, "death", 1900);
    k = Krok(QStringLiteral("cytowania"));
    EXPECT_EQ(k.OsobaId, obcy);
    // The fallback text gives one example and no number, unlike the text for the line. It is
    // compared whole, so any change of wording shows here.
    EXPECT_EQ(k.Opis,
        QStringLiteral("Część urodzeń i zgonów w rodzinie nie ma żadnego źródła, np. Obcy Daleki (zm. 1900). W "
                       "zakładce Wydarzenia zaznacz fakt i dodaj źródło z numerem aktu."));
}

TEST_F(KroNastepnyKrok, PominieteIPrzywrocone)
{
    const qint64 ja = Osoba("Jan", "Kowal", "M");
    Ja(ja);
    // Kept before the first skip, because afterwards Krok would no longer find it. The same copy
    // can then be skipped a second time.
    const TKrok rodzice = Krok(QStringLiteral("rodzice"));
    PominPodpowiedz(db_, rodzice, kDzis);
    PominPodpowiedz(db_, rodzice, kDzis);
    EXPECT_EQ(CzytajUstawienieRodziny(&db_, KluczeRodziny::NastepnyKrokPominiete), QStringLiteral("rodzice"))
        << "a key skipped twice is stored once";
    EXPECT_EQ(Klucze(), QStringList({"urodzenie", "zrodlo"}));
    // A second key is added behind the first with a comma, in the order of skipping and not of the
    // hints.
    PominPodpowiedz(db_, Krok(QStringLiteral("zrodlo")), kDzis);
    EXPECT_EQ(CzytajUstawienieRodziny(&db_, KluczeRodziny::NastepnyKrokPominiete), QStringLiteral("rodzice,zrodlo"));
    EXPECT_EQ(IlePominietych(db_), 2);
    EXPECT_EQ(Klucze(), QStringList({"urodzenie"}));
    PrzywrocPominiete(db_);
    EXPECT_EQ(IlePominietych(db_), 0);
    EXPECT_EQ(Klucze(), QStringList({"rodzice", "urodzenie", "zrodlo"}));

    // The first-person hint has no key and cannot be skipped.
    NowaRodzina();
    const TKroki puste = ZbudujPodpowiedzi(db_, kDzis);
    // Guards the access to puste[0] below.
    ASSERT_EQ(puste.size(), 1);
    PominPodpowiedz(db_, puste[0], kDzis);
    EXPECT_EQ(IlePominietych(db_), 0);
    EXPECT_EQ(ZbudujPodpowiedzi(db_, kDzis).size(), 1);
}

TEST_F(KroNastepnyKrok, LiczbaPominietych)
{
    // The list is split at commas, trimmed, and counted without blank parts: " rodzice ,
    // ,kolejka," gives four parts, two of them blank, so 2. A comma inside quotes does not split,
    // so "a,b" is one entry. The entries need not be keys of known hints.
    const struct {
        const char* Nazwa;
        const char* Lista;
        qint32 Ile;
    } przypadki[] = {
        {"Brak", "", 0},
        {"Dwa", "rodzice,kolejka", 2},
        {"OdstepyIPuste", " rodzice , ,kolejka,", 2},
        {"CudzyslowTrzymaPrzecinek", "\"a,b\",c", 2},
        {"SameOdstepy", " , ", 0},
    };
    for (const auto& p : przypadki) {
        SCOPED_TRACE(p.Nazwa);
        ZapiszUstawienieRodziny(&db_, KluczeRodziny::NastepnyKrokPominiete, QString::fromUtf8(p.Lista));
        EXPECT_EQ(IlePominietych(db_), p.Ile);
    }
}

TEST_F(KroNastepnyKrok, PrzypomnieniaWracajaPoTrzydziestuDniach)
{
    DoDziesieciu();
    // Both hints are fetched before either is postponed, since a postponed one is missing from the
    // list and Krok would report a failure.
    const TKrok walidator = Krok(QStringLiteral("walidator"));
    const TKrok kopia = Krok(QStringLiteral("kopia"));
    // Postponing stamps the day instead of listing the key.
    PominPodpowiedz(db_, walidator, kDzis);
    // Postponed exactly 30 days before kDzis, so it is due again on that very day.
    PominPodpowiedz(db_, kopia, kDzis.addDays(-30));
    EXPECT_EQ(IlePominietych(db_), 0);
    EXPECT_EQ(CzytajUstawienieRodziny(&db_, KluczeRodziny::NastepnyKrokWalidator), QStringLiteral("2026-12-27"));
    // The validator was stamped on kDzis: 0 and 29 days later it is still hidden, at 30 it
    // returns. The backup reminder stands at 30, 59 and 60 days on the same dates, so it shows in
    // each row.
    const struct {
        const char* Nazwa;
        QDate Dzien;
        QStringList Klucze;
    } dni[] = {
        {"TegoSamegoDnia", kDzis, {"kopia"}},
        {"Po29Dniach", kDzis.addDays(29), {"kopia"}},
        {"Po30Dniach", kDzis.addDays(30), {"walidator", "kopia"}},
    };
    for (const auto& d : dni) {
        SCOPED_TRACE(d.Nazwa);
        QStringList k;
        // Only the reminders are collected, as this family also gets other hints, which would make
        // the lists longer.
        for (const TKrok& krok : ZbudujPodpowiedzi(db_, d.Dzien))
            if (krok.Akcja == kaWalidator || krok.Akcja == kaKopia)
                k << krok.Klucz;
        EXPECT_EQ(k, d.Klucze);
    }
    // Restoring skipped hints does not bring a postponed one back early.
    PrzywrocPominiete(db_);
    // The day of postponing is kept under a setting of its own, apart from the list of skipped
    // keys that was just cleared.
    EXPECT_EQ(Klucze({"walidator", "kopia"}), QStringList({"kopia"}));
}

TEST_F(KroNastepnyKrok, DniOdZapisanejDaty)
{
    // INT_MAX stands for no usable date, which is longer than any waiting period. Surrounding
    // spaces and other separators are accepted, but the length must be right: "2026-1-17" is one
    // character short and is refused, and so is a day the calendar lacks. A date ahead gives a
    // negative number.
    const struct {
        const char* Nazwa;
        const char* Wartosc;
        qint32 Dni;
    } daty[] = {
        {"Brak", "", INT_MAX},
        {"Dzis", "2026-12-27", 0},
        {"Wczoraj", "2026-12-26", 1},
        {"WPrzyszlosci", "2027-01-06", -10},
        {"InneSeparatory", "2026/12/17", 10},
        {"OdstepyWokol", "  2026-12-17 ", 10},
        {"ZlaDlugosc", "2026-1-17", INT_MAX},
        {"NieistniejacyDzien", "2026-02-30", INT_MAX},
        {"Nieczytelne", "dawno temu", INT_MAX},
    };
    for (const auto& d : daty) {
        SCOPED_TRACE(d.Nazwa);
        ZapiszUstawienieRodziny(&db_, KluczeRodziny::NastepnyKrokKopia, QString::fromUtf8(d.Wartosc));
        EXPECT_EQ(DniOdDaty(db_, KluczeRodziny::NastepnyKrokKopia, kDzis), d.Dni);
    }
    // Month and day are padded with zeros. Without that the stored date would have the wrong
    // length for DniOdDaty and count as none.
    ZapiszDateKopii(db_, QDate(2026, 3, 5));
    EXPECT_EQ(CzytajUstawienieRodziny(&db_, KluczeRodziny::NastepnyKrokKopia), QStringLiteral("2026-03-05"));
}

TEST_F(KroNastepnyKrok, OsobaJa)
{
    EXPECT_EQ(OsobaJa(db_), 0);
    const qint64 ja = Osoba("Jan", "Kowal", "M");
    UstawOsobeJa(db_, ja);
    EXPECT_EQ(CzytajUstawienieRodziny(&db_, KluczeRodziny::RodzinaJa), QString::number(ja));
    EXPECT_EQ(OsobaJa(db_), ja);
    // The person is deleted with plain SQL, not through the setting, so OsobaJa has to check that
    // the stored id still belongs to somebody.
    db_.WykonajZ(QStringLiteral("DELETE FROM person WHERE id = ?"), {ParamLiczba(ja)});
    EXPECT_EQ(OsobaJa(db_), 0) << "a deleted own person counts as none";
    // Never opened. The builder must return an empty list here, not even the keyless hint that an
    // open, empty family gets.
    TKroDb zamknieta;
    EXPECT_TRUE(ZbudujPodpowiedzi(zamknieta, kDzis).isEmpty());
}

} // namespace
