/*
 * Checks the archive dictionaries of occupations, schools, employers and units against a real test
 * database, from name folding up to the links between entries and items. The folded key is what
 * the tests build on: lookup, duplicate refusal, merging and the upgrade all treat two spellings
 * with one key as the same item. Most tests save items through the API, link events or attributes
 * to them, then read the tables back to see what the entries kept. The upgrade test starts from an
 * old family instead, so it has to create the address and archive tables before it moves any
 * occupations.
 */
#include "places/KroArchiwum.h"
#include "places/KroPrzynaleznosc.h"
#include "tests/RodzinaTestowa.h"

namespace {

class KroArchiwumTest : public TRodzinaTestu {
protected:
    // Builds a fresh item with no id or address set, so each call is an insert. The exception for
    // a blank or duplicate name passes through, which is why tests can wrap this helper in
    // EXPECT_THROW.
    qint64 Pozycja(const QString& rodzaj, const QString& nazwa, const QString& warianty = QString(),
        const QString& kategoria = QString())
    {
        TPozycjaArchiwum p;
        p.Rodzaj = rodzaj;
        p.Nazwa = nazwa;
        p.Warianty = warianty;
        p.Kategoria = kategoria;
        return ZapiszPozycjeArchiwum(db_, p);
    }
};

// A version-1 family, for the upgrade steps on their own.
class KroArchiwumStaraRodzinaTest : public TRodzinaTestu {
protected:
    KroArchiwumStaraRodzinaTest()
        : TRodzinaTestu(TWersja::Stara)
    {
    }
};

} // namespace

TEST(KroArchiwumKluczNazwyTest, Tabela)
{
    // Folding trims the ends, squeezes runs of spaces and lowers the case, Polish letters
    // included. A tab is not treated as a space, so a name holding one keeps a key of its own.
    EXPECT_EQ(KluczNazwy("  Kowal   Wiejski "), "kowal wiejski");
    EXPECT_EQ(KluczNazwy("ŁĄCZNOŚĆ"), "łączność");
    EXPECT_NE(KluczNazwy("kowal\twiejski"), KluczNazwy("kowal wiejski"));
    // The key puts a newline before and after each variant, so looking for newline, name key,
    // newline can hit only a whole variant. CRLF, LF and a lone CR all separate variants, and the
    // blank line between the first two adds nothing. With no variants a single newline is left.
    EXPECT_EQ(KluczWariantow(""), "\n");
    EXPECT_EQ(KluczWariantow("Kowal\r\n \nŚlusarz\rMłynarz"), "\nkowal\nślusarz\nmłynarz\n");
    EXPECT_EQ(SlownikDlaZdarzenia("retirement"), "employer");
    EXPECT_EQ(SlownikDlaZdarzenia("graduation"), "school");
    EXPECT_EQ(SlownikDlaZdarzenia("military_course"), "military_unit");
    // Type codes are matched with exact case; an unknown one gives an empty dictionary name.
    EXPECT_EQ(SlownikDlaZdarzenia("Military"), "");
    // The first argument tells an attribute (true) from an event (false), the same flag the
    // linking functions take.
    EXPECT_TRUE(DotyczyZawodu(true, "occupation_trained"));
    EXPECT_FALSE(DotyczyZawodu(true, "employment"));
    EXPECT_TRUE(DotyczyZawodu(false, "business"));
    EXPECT_EQ(NazwaSlownika("school"), "Szkoły i uczelnie");
    QStringList k;
    // The same list is reused on purpose: each call must replace its contents, and the unknown
    // kind at the end must empty it rather than leave the ten school categories.
    KategorieDomyslne("occupation", k);
    EXPECT_EQ(k.size(), 14);
    EXPECT_EQ(k[4], "handel i usługi");
    KategorieDomyslne("military_unit", k);
    EXPECT_EQ(k.size(), 16);
    EXPECT_EQ(k.last(), "Polskie Siły Zbrojne na Zachodzie");
    KategorieDomyslne("employer", k);
    EXPECT_EQ(k.size(), 15);
    KategorieDomyslne("school", k);
    EXPECT_EQ(k.size(), 10);
    KategorieDomyslne("inne", k);
    EXPECT_TRUE(k.isEmpty());
}

TEST_F(KroArchiwumTest, SzukanieZapisIDuplikaty)
{
    const qint64 kowal = Pozycja("occupation", "Kowal", "kuźnik\r\nkowal wiejski", "rzemiosło");
    // Accepted although "kuźnik" is already a variant of Kowal, because only names have to be
    // unique.
    const qint64 kuznik = Pozycja("occupation", "Kuźnik");
    // Folds to "kowal wiejski", which is no item's name yet, so the second variant of Kowal
    // answers.
    EXPECT_EQ(ZnajdzPozycjeArchiwum(db_, "occupation", " KOWAL  WIEJSKI "), kowal);
    // A name wins over another item's variant.
    EXPECT_EQ(ZnajdzPozycjeArchiwum(db_, "occupation", "kuźnik"), kuznik);
    // A blank name finds nothing, and the find-or-add call below returns 0 instead of creating a
    // nameless item.
    EXPECT_EQ(ZnajdzPozycjeArchiwum(db_, "occupation", "  "), 0);
    EXPECT_EQ(ZnajdzLubDodajPozycje(db_, "occupation", " "), 0);
    EXPECT_THROW(Pozycja("occupation", " kowal "), EKroArchiwum);
    try {
        Pozycja("occupation", "KOWAL");
    } catch (const EKroArchiwum& e) {
        // The message quotes the name as typed now, not the stored "Kowal".
        EXPECT_EQ(e.Komunikat(),
            "„KOWAL\" już jest w słowniku. Jeśli to ta sama pozycja, scal oba wpisy przyciskiem „Scal z...\"");
    }
    // Uniqueness holds within one kind, so an employer may share a name with an occupation.
    EXPECT_GT(Pozycja("employer", "Kowal"), 0);
    EXPECT_GT(Pozycja("occupation", "kowal wiejski"), 0);
    EXPECT_THROW(Pozycja("occupation", " "), EKroArchiwum);
    const TPozycjaArchiwum c = CzytajPozycjeArchiwum(db_, kowal);
    EXPECT_EQ(c.Warianty, "kuźnik\r\nkowal wiejski");
    EXPECT_EQ(c.Kategoria, "rzemiosło");
    // An unknown id is reported by Id 0 in the result, not by an exception.
    EXPECT_EQ(CzytajPozycjeArchiwum(db_, 999).Id, 0);
    QStringList nazwy;
    NazwyPozycjiArchiwum(db_, "occupation", nazwy);
    // The order ignores case: by plain character codes "kowal wiejski" would come after "Kuźnik".
    EXPECT_EQ(nazwy, QStringList({"Kowal", "kowal wiejski", "Kuźnik"}));
}

TEST_F(KroArchiwumTest, ListaZFiltrem)
{
    Pozycja("occupation", "Młynarz");
    Pozycja("occupation", "Cieśla", "MŁYNARCZYK");
    Pozycja("occupation", "Tkacz", "", "przemysł młyński");
    Pozycja("occupation", "Rolnik");
    // One hit comes from the name, one from the variants and one from the category; only Rolnik
    // matches nowhere. A filter of spaces counts as no filter.
    EXPECT_EQ(ListaPozycjiArchiwum(db_, "occupation", "MŁY").size(), 3);
    EXPECT_EQ(ListaPozycjiArchiwum(db_, "occupation", "   ").size(), 4);
    EXPECT_EQ(ListaPozycjiArchiwum(db_, "employer", "").size(), 0);
}

TEST_F(KroArchiwumTest, ZmianaNazwyPrzepisujeWpisy)
{
    const qint64 id = Pozycja("occupation", "kowal");
    const qint64 osoba = Osoba("Jan", "Nowak");
    const qint64 at = Atrybut(osoba, "occupation", "kowal");
    const qint64 inny = Atrybut(osoba, "occupation", "kowal wiejski");
    const qint64 e = Zdarzenie(osoba, "occupation", 1900, 0, "kowal");
    // Links both attributes to the item, including the one reading "kowal wiejski". The rename may
    // then rewrite only entries whose text equals the old name, so wording that was more detailed
    // survives.
    db_.WykonajZ("UPDATE person_attr SET item_id = ?", {ParamLiczba(id)});
    db_.WykonajZ("UPDATE event SET occupation_id = ?", {ParamLiczba(id)});
    TPozycjaArchiwum p = CzytajPozycjeArchiwum(db_, id);
    // Counts people, not entries: two attributes and an event of one person give 1.
    EXPECT_EQ(p.Osob, 1);
    p.Nazwa = "Kowal";
    // Only the case changes, so the new key equals the item's own key. The duplicate check must
    // not count the item against itself.
    EXPECT_EQ(ZapiszPozycjeArchiwum(db_, p), id);
    EXPECT_EQ(db_.TekstZ("SELECT attr_value FROM person_attr WHERE id = ?", {ParamLiczba(at)}), "Kowal");
    EXPECT_EQ(db_.TekstZ("SELECT attr_value FROM person_attr WHERE id = ?", {ParamLiczba(inny)}), "kowal wiejski");
    EXPECT_EQ(db_.TekstZ("SELECT description FROM event WHERE id = ?", {ParamLiczba(e)}), "Kowal");
    EXPECT_EQ(db_.TekstZ("SELECT name_key FROM archive_item WHERE id = ?", {ParamLiczba(id)}), "kowal");
}

TEST_F(KroArchiwumTest, ScalanieIUsuwanie)
{
    TPozycjaArchiwum z;
    z.Rodzaj = "school";
    z.Nazwa = "Gimnazjum im. Kopernika";
    z.Warianty = "Gimn. Kopernika";
    z.Adres.Ulica = "ul. Szkolna";
    z.Adres.NrDomu = "1";
    const qint64 cel = ZapiszPozycjeArchiwum(db_, z);
    // A duplicate whose name folds to the target's (as an import can leave).
    TAdres inny;
    inny.Ulica = "ul. Inna";
    inny.NrDomu = "2";
    const qint64 adresInny = ZapiszAdres(db_, inny);
    // Written straight to the table because the normal save would refuse a name with the target's
    // key.
    db_.WykonajZ("INSERT INTO archive_item(uuid, kind, name, name_key, variants, variants_key, category, address_id) "
                 "VALUES ('d', 'school', ?, ?, ?, ?, 'gimnazjum', ?)",
        {ParamTekst("gimnazjum im.  kopernika "), ParamTekst(KluczNazwy("gimnazjum im.  kopernika ")),
            ParamTekst("GIMN. KOPERNIKA\r\nGimnazjum Kopernika"),
            ParamTekst(KluczWariantow("GIMN. KOPERNIKA\r\nGimnazjum Kopernika")), ParamLiczba(adresInny)});
    const qint64 dup = db_.OstatniId();
    const qint64 adresDup = CzytajPozycjeArchiwum(db_, dup).Adres.Id;
    const qint64 osoba = Osoba("Jan", "Nowak");
    const qint64 e = Zdarzenie(osoba, "education", 1920);
    db_.WykonajZ("UPDATE event SET item_id = ? WHERE id = ?", {ParamLiczba(dup), ParamLiczba(e)});
    // Three refusals: an item into itself, a missing source id, and items of different kinds.
    EXPECT_THROW(ScalPozycjeArchiwum(db_, cel, cel), EKroArchiwum);
    EXPECT_THROW(ScalPozycjeArchiwum(db_, 0, cel), EKroArchiwum);
    const qint64 zawod = Pozycja("occupation", "Nauczyciel");
    EXPECT_THROW(ScalPozycjeArchiwum(db_, zawod, cel), EKroArchiwum);
    // The result matches the single event that was linked to the duplicate.
    EXPECT_EQ(ScalPozycjeArchiwum(db_, dup, cel), 1);
    const TPozycjaArchiwum t = CzytajPozycjeArchiwum(db_, cel);
    // The duplicate's name and "GIMN. KOPERNIKA" fold to texts the target already has, so only
    // "Gimnazjum Kopernika" is appended. The category is taken over because the target had none,
    // while the target's own address wins and the duplicate's address row is removed.
    EXPECT_EQ(t.Warianty, "Gimn. Kopernika\r\nGimnazjum Kopernika");
    EXPECT_EQ(t.Kategoria, "gimnazjum");
    EXPECT_EQ(t.Adres.Ulica, "ul. Szkolna");
    EXPECT_EQ(t.Osob, 1);
    EXPECT_EQ(CzytajAdres(db_, adresDup).Id, 0);
    EXPECT_EQ(CzytajPozycjeArchiwum(db_, dup).Id, 0);
    // Kept before the deletion, since afterwards the item can no longer tell which address it
    // owned.
    const qint64 adresCelu = t.Adres.Id;
    UsunPozycjeArchiwum(db_, cel);
    // Deleting an item clears the link but leaves the event itself in place.
    EXPECT_EQ(db_.LiczbaZ("SELECT COUNT(*) FROM event WHERE id = ? AND item_id IS NULL", {ParamLiczba(e)}), 1);
    EXPECT_EQ(CzytajAdres(db_, adresCelu).Id, 0);
}

TEST_F(KroArchiwumTest, PowiazanieWpisu)
{
    const qint64 osoba = Osoba("Jan", "Nowak");
    const qint64 e = Zdarzenie(osoba, "employment", 1930);
    PowiazWpisZeSlownikami(db_, false, "employment", e, "ślusarz", "Huta Bankowa");
    QString zawod, instytucja;
    PozycjeSlownikoweWpisu(db_, false, e, zawod, instytucja);
    EXPECT_EQ(zawod, "ślusarz");
    EXPECT_EQ(instytucja, "Huta Bankowa");
    EXPECT_EQ(db_.Tekst("SELECT kind FROM archive_item WHERE name = 'Huta Bankowa'"), "employer");
    // The type changes to education: the occupation link goes, the item is a school.
    db_.WykonajZ("UPDATE event SET event_type = 'education' WHERE id = ?", {ParamLiczba(e)});
    PowiazWpisZeSlownikami(db_, false, "education", e, "ślusarz", "Szkoła Przemysłowa");
    PozycjeSlownikoweWpisu(db_, false, e, zawod, instytucja);
    EXPECT_EQ(zawod, "");
    EXPECT_EQ(instytucja, "Szkoła Przemysłowa");
    EXPECT_EQ(db_.Tekst("SELECT kind FROM archive_item WHERE name = 'Szkoła Przemysłowa'"), "school");
    // The capitals fold to the key of the existing item, so the entry joins it and reads back as
    // "ślusarz", the item's name rather than the typed text.
    const qint64 at = Atrybut(osoba, "occupation", "ŚLUSARZ");
    PowiazWpisZeSlownikami(db_, true, "occupation", at, "ŚLUSARZ", "");
    PozycjeSlownikoweWpisu(db_, true, at, zawod, instytucja);
    EXPECT_EQ(zawod, "ślusarz");
    // The type passed in decides, not the one stored in the row: religion has no occupation, so
    // the earlier link is cleared.
    PowiazWpisZeSlownikami(db_, true, "religion", at, "x", "");
    PozycjeSlownikoweWpisu(db_, true, at, zawod, instytucja);
    EXPECT_EQ(zawod, "");
    // Id 0 stands for no entry and must give empty texts.
    PozycjeSlownikoweWpisu(db_, true, 0, zawod, instytucja);
    EXPECT_EQ(zawod, "");
}

TEST_F(KroArchiwumStaraRodzinaTest, ZawodyZeStarejRodzinyDoSlownika)
{
    const qint64 osoba = Osoba("Jan", "Nowak");
    const qint64 a1 = Atrybut(osoba, "occupation", "Rolnik");
    const qint64 a2 = Atrybut(osoba, "occupation_trained", " rolnik  ");
    const qint64 e1 = Zdarzenie(osoba, "occupation", 1900, 0, "kowal");
    // Exactly 60 characters, 59 times "ż" and one "a", though more bytes in UTF-8. It is still
    // moved, while one more letter makes 61 and that entry stays unlinked, so the limit counts
    // characters.
    const QString szescdziesiat = QString(59, QChar(u'ż')) + "a";
    const qint64 e2 = Zdarzenie(osoba, "occupation", 1901, 0, szescdziesiat);
    const qint64 e3 = Zdarzenie(osoba, "occupation", 1902, 0, szescdziesiat + "b");
    Zdarzenie(osoba, "birth", 1880, 0, "kowal");
    qint32 powiazane = 0;
    qint32 nowe = 0;
    WBloku(db_, [&] {
        ZalozTabeleAdresow(db_);
        ZalozTabeleArchiwum(db_);
        // The repeated call checks that creating the tables again does no harm.
        ZalozTabeleArchiwum(db_);
        nowe = PrzeniesZawodyDoSlownika(db_, powiazane);
    });
    // Rolnik (shared by two spellings), kowal and the 60-character text make three items; the two
    // attributes and events e1 and e2 make four links. The birth is not counted although its
    // description is "kowal".
    EXPECT_EQ(nowe, 3);
    EXPECT_EQ(powiazane, 4);
    auto pozycjaAtrybutu = [this](qint64 id) {
        return db_.LiczbaZ("SELECT COALESCE(item_id, 0) FROM person_attr WHERE id = ?", {ParamLiczba(id)});
    };
    auto pozycjaZdarzenia = [this](qint64 id) {
        return db_.LiczbaZ("SELECT COALESCE(occupation_id, 0) FROM event WHERE id = ?", {ParamLiczba(id)});
    };
    EXPECT_EQ(pozycjaAtrybutu(a1), pozycjaAtrybutu(a2));
    EXPECT_GT(pozycjaZdarzenia(e1), 0);
    EXPECT_GT(pozycjaZdarzenia(e2), 0);
    EXPECT_EQ(pozycjaZdarzenia(e3), 0);
    // powiazane still holds 4 here, so the 0 below also proves that the function resets its output
    // count.
    WBloku(db_, [&] { nowe = PrzeniesZawodyDoSlownika(db_, powiazane); });
    EXPECT_EQ(nowe, 0);
    EXPECT_EQ(powiazane, 0);
}
