/*
 * Builds ancestor fans from small families put into a test database and checks the slots, text
 * lines, limits, default titles and date texts that come out. People and their links go in first,
 * then Zbuduj reads them into the model, and after that the slots, lines and counts can be asked.
 * Slots are numbered from 1 so that the father of slot n is in 2n and the mother in 2n + 1;
 * Model() is indexed from 0, so slot 5 is at(4).
 */
#include "outputs/KroFanExport.h"

#include "app/KroNapisy.h"
#include "tests/outputs/RodzinaWachlarza.h"

#include <gtest/gtest.h>

namespace {

class KroFanExport : public TRodzinaWachlarza {
protected:
    // Jan (1950, living), his dead father Piotr with dead parents Józef and
    // Maria, his living mother Anna Kowal née Nowak without parents.
    void Rodzina()
    {
        jan_ = Osoba(QStringLiteral("Jan"), QStringLiteral("Kowal"), QStringLiteral("M"));
        Urodzony(jan_, 1950);
        piotr_ = Osoba(QStringLiteral("Piotr"), QStringLiteral("Kowal"), QStringLiteral("M"));
        Urodzony(piotr_, 1920);
        Zmarl(piotr_, 1990);
        anna_ = Osoba(QStringLiteral("Anna"), QStringLiteral("Kowal"), QStringLiteral("F"));
        Wykonaj("UPDATE person_name SET maiden = 'Nowak' WHERE person_id = %1", anna_);
        Urodzony(anna_, 1955);
        jozef_ = Osoba(QStringLiteral("Józef"), QStringLiteral("Kowal"), QStringLiteral("M"));
        Zmarl(jozef_, 1950);
        maria_ = Osoba(QStringLiteral("Maria"), QStringLiteral("Kowal"), QStringLiteral("F"));
        Zmarl(maria_, 1960);
        // The first link puts Piotr and Anna in slots 2 and 3 of Jan's fan, the second puts Józef
        // and Maria in 4 and 5. Slots 6 and 7 stay empty.
        Zwiazek(piotr_, anna_, {jan_});
        Zwiazek(jozef_, maria_, {piotr_});
    }
    void Wykonaj(const char* sql, qint64 id) { Skrypt(QByteArray(sql).replace("%1", QByteArray::number(id))); }

    TOpcjeWachlarza Opcje(int pokolen = 3)
    {
        TOpcjeWachlarza o = DomyslneOpcjeWachlarza();
        o.Pokolen = pokolen;
        return o;
    }
    QStringList Wiersze(TKroFanExport& f, int n)
    {
        QStringList w;
        f.WierszePola(n, w);
        return w;
    }

    qint64 jan_ = 0, piotr_ = 0, anna_ = 0, jozef_ = 0, maria_ = 0;
};

} // namespace

TEST(KroFanExportOpcje, Domyslne)
{
    const TOpcjeWachlarza o = DomyslneOpcjeWachlarza();
    EXPECT_TRUE(o.Tytul.isEmpty());
    EXPECT_EQ(o.Pokolen, 5);
    EXPECT_TRUE(o.Daty);
    EXPECT_FALSE(o.TylkoRok || o.Miejsca || o.PoLuku || o.Utajnij);
    EXPECT_EQ(o.Kolory.Tlo, WbudowanaPaletaDrzewa(0).Tlo);
}

TEST_F(KroFanExport, PokoleniaPrzycinane)
{
    Rodzina();
    TKroFanExport f(&db_);
    EXPECT_TRUE(f.Model().isEmpty());
    // Two generations are raised to 3, the smallest fan, and a fan of g generations has 2^g - 1
    // slots: 2^3 - 1 = 7.
    f.Zbuduj(jan_, Opcje(2));
    EXPECT_EQ(f.Model().size(), 7);
    EXPECT_EQ(f.Opcje().Pokolen, 3);
    // Twelve are cut to 9, so 2^9 - 1 = 511 slots. The last one lies in generation 8 because the
    // root is generation 0.
    f.Zbuduj(jan_, Opcje(12));
    EXPECT_EQ(f.Model().size(), 511);
    EXPECT_EQ(f.Model().at(510).Numer, 511);
    EXPECT_EQ(f.Model().at(510).Pokolenie, 8);
}

TEST_F(KroFanExport, PolaPrzodkow)
{
    Rodzina();
    TKroFanExport f(&db_);
    // The result counts people found, not slots: 5 of the 15 in a four-generation fan.
    EXPECT_EQ(f.Zbuduj(jan_, Opcje(4)), 5);
    EXPECT_EQ(f.IdOsobyGlownej(), jan_);
    const TModelWachlarza& m = f.Model();
    EXPECT_EQ(m.at(0).IdOsoby, jan_);
    EXPECT_EQ(m.at(1).IdOsoby, piotr_);
    EXPECT_EQ(m.at(2).IdOsoby, anna_);
    EXPECT_EQ(m.at(3).IdOsoby, jozef_);
    EXPECT_EQ(m.at(4).IdOsoby, maria_);
    // Slot 6 would be Anna's father. An empty slot stays in the model with Jest false and id 0, so
    // the positions of the others do not shift.
    EXPECT_FALSE(m.at(5).Jest);
    EXPECT_EQ(m.at(5).IdOsoby, 0);
    // Anna's maiden name is shown in place of the surname Kowal that she was entered with.
    EXPECT_EQ(m.at(2).Nazwisko, QStringLiteral("Nowak"));
    EXPECT_EQ(m.at(2).Plec, QStringLiteral("F"));
    EXPECT_EQ(Wiersze(f, 2), QStringList({"Piotr", "Kowal", "* 1920", "+ 1990"}));
    EXPECT_EQ(Wiersze(f, 6), QStringList());

    TOpcjeWachlarza o = Opcje(4);
    o.TylkoRok = true;
    f.Zbuduj(jan_, o);
    EXPECT_EQ(Wiersze(f, 2), QStringList({"Piotr", "Kowal", "1920-1990"}));
    // With the birth year missing the dash stays in front, so 1950 still reads as the year of
    // death.
    EXPECT_EQ(Wiersze(f, 4), QStringList({"Józef", "Kowal", "-1950"}));
    // TylkoRok is still set here; switching Daty off wins over it and leaves just the name.
    o.Daty = false;
    f.Zbuduj(jan_, o);
    EXPECT_EQ(Wiersze(f, 1), QStringList({"Jan", "Kowal"}));
}

TEST_F(KroFanExport, OsobaBezRodzicow)
{
    const qint64 sam = Osoba(QStringLiteral("Sam"), QStringLiteral("Jeden"));
    TKroFanExport f(&db_);
    EXPECT_EQ(f.Zbuduj(sam, Opcje()), 1);
    EXPECT_EQ(f.Znalezionych(), 1);
    for (int i = 1; i < 7; ++i)
        EXPECT_FALSE(f.Model().at(i).Jest);
    // The family has one generation, yet the depth comes back as 3, the smallest fan.
    EXPECT_EQ(f.GlebokoscWBazie(sam), 3);
}

TEST_F(KroFanExport, NieznanaOsobaZostawiaPoprzedniWachlarz)
{
    Rodzina();
    TKroFanExport f(&db_);
    TOpcjeWachlarza o = Opcje(4);
    o.Tytul = QStringLiteral("Pierwszy");
    f.Zbuduj(jan_, o);
    // Nine generations would give 511 slots and 360 degrees, so anything taken over before the
    // failure would show in the checks below.
    TOpcjeWachlarza inne = Opcje(9);
    inne.Tytul = QStringLiteral("Drugi");
    try {
        f.Zbuduj(987654, inne);
        FAIL() << "no exception";
    } catch (const EKroFanExport& e) {
        EXPECT_EQ(e.Komunikat(), QStringLiteral("Nie ma osoby o numerze 987654"));
    }
    // The options still belong to the model that stays.
    EXPECT_EQ(f.Model().size(), 15);
    EXPECT_EQ(f.Opcje().Pokolen, 4);
    EXPECT_EQ(f.Opcje().Tytul, QStringLiteral("Pierwszy"));
    EXPECT_EQ(f.Znalezionych(), 5);
    EXPECT_EQ(f.IdOsobyGlownej(), jan_);
    EXPECT_DOUBLE_EQ(f.KatWachlarza(), 180);
}

TEST_F(KroFanExport, ZapisBezBudowyOdmowiony)
{
    TKroFanExport f(&db_);
    // Both outputs refuse before the first build, and the refused PDF must not leave a file
    // behind.
    EXPECT_THROW(f.TekstHtml(), EKroFanExport);
    EXPECT_THROW(f.ZapiszPdf(katalog_.Sciezka(QStringLiteral("export/a.pdf")), 297), EKroFanExport);
    EXPECT_FALSE(QFile::exists(katalog_.Sciezka(QStringLiteral("export/a.pdf"))));
}

TEST_F(KroFanExport, KtoJestOjcemAKtoMatka)
{
    const qint64 dziecko = Osoba(QStringLiteral("Ala"), QStringLiteral("A"));
    const qint64 m1 = Osoba(QStringLiteral("Adam"), QStringLiteral("A"), QStringLiteral("M"));
    const qint64 m2 = Osoba(QStringLiteral("Bolek"), QStringLiteral("B"), QStringLiteral("M"));
    // With two men as partners the one named first takes the father's slot. The second is not
    // moved to slot 3, so the count is 2: the child and one parent.
    Zwiazek(m1, m2, {dziecko});
    TKroFanExport f(&db_);
    EXPECT_EQ(f.Zbuduj(dziecko, Opcje()), 2);
    EXPECT_EQ(f.Model().at(1).IdOsoby, m1);
    EXPECT_FALSE(f.Model().at(2).Jest);

    const qint64 d2 = Osoba(QStringLiteral("Ola"), QStringLiteral("O"));
    const qint64 u = Osoba(QStringLiteral("Nieznany"), QStringLiteral("X"), QStringLiteral("U"));
    const qint64 k = Osoba(QStringLiteral("Ewa"), QStringLiteral("E"), QStringLiteral("F"));
    // Sex U beside a known woman fills the father's slot, so this time both parents are found and
    // the count is 3.
    Zwiazek(u, k, {d2});
    EXPECT_EQ(f.Zbuduj(d2, Opcje()), 3);
    EXPECT_EQ(f.Model().at(1).IdOsoby, u);
    EXPECT_EQ(f.Model().at(2).IdOsoby, k);
}

TEST_F(KroFanExport, UtajnienieZyjacych)
{
    // Jan (living); in slot 2 his living father Piotr with dead parents in
    // 4 and 5; in slot 3 Anna (not known to be dead) with her living mother
    // in 7; the line 5-10-20 ends with a living ancestor in slot 20.
    const qint64 jan = Osoba(QStringLiteral("Jan"), QStringLiteral("Kowal"), QStringLiteral("M"));
    Urodzony(jan, 1990);
    const qint64 piotr = Osoba(QStringLiteral("Piotr"), QStringLiteral("Kowal"), QStringLiteral("M"));
    Urodzony(piotr, 1960);
    // No birth and no death: with hiding on, a person not known to be dead is treated as living.
    const qint64 anna = Osoba(QStringLiteral("Anna"), QStringLiteral("Kowal"), QStringLiteral("F"));
    const qint64 jozef = Osoba(QStringLiteral("Józef"), QStringLiteral("Kowal"), QStringLiteral("M"));
    Zmarl(jozef, 1999);
    const qint64 maria = Osoba(QStringLiteral("Maria"), QStringLiteral("Kowal"), QStringLiteral("F"));
    Urodzony(maria, 1930);
    Zmarl(maria, 2001);
    const qint64 babcia = Osoba(QStringLiteral("Zofia"), QStringLiteral("Lis"), QStringLiteral("F"));
    Urodzony(babcia, 1940);
    const qint64 p10 = Osoba(QStringLiteral("Karol"), QStringLiteral("Wrona"), QStringLiteral("M"));
    Zmarl(p10, 1970);
    const qint64 p20 = Osoba(QStringLiteral("Tomasz"), QStringLiteral("Wrona"), QStringLiteral("U"));
    Skrypt(QByteArray("UPDATE person SET life_status = 'living' WHERE id = ") + QByteArray::number(p20));
    Zwiazek(piotr, anna, {jan});
    Zwiazek(jozef, maria, {piotr});
    // Zero stands for a missing partner. Zofia still goes to slot 7 by her sex, and slot 6 stays
    // empty.
    Zwiazek(0, babcia, {anna});
    Zwiazek(p10, 0, {maria});
    // Maria is in 5, so her father is in 10 and his father in 20, which is in the fifth
    // generation.
    Zwiazek(p20, 0, {p10});

    TOpcjeWachlarza o = Opcje(5);
    o.Utajnij = true;
    TKroFanExport f(&db_);
    // Hidden people still count: slots 1, 2, 3, 4, 5, 7, 10 and 20 make 8.
    EXPECT_EQ(f.Zbuduj(jan, o), 8);
    // The root keeps his name and date although he is living; hiding concerns his ancestors.
    EXPECT_EQ(Wiersze(f, 1), QStringList({"Jan", "Kowal", "* 1990"}));
    EXPECT_EQ(Wiersze(f, 2), QStringList({"ojciec"}));
    // A word for the kinship replaces the name, but sex and Jest remain, so the slot does not pass
    // for an empty one.
    EXPECT_EQ(f.Model().at(1).Plec, QStringLiteral("M"));
    EXPECT_TRUE(f.Model().at(1).Jest);
    EXPECT_EQ(Wiersze(f, 3), QStringList({"matka"}));
    EXPECT_EQ(Wiersze(f, 4), QStringList({"Józef", "Kowal", "+ 1999"}));
    EXPECT_EQ(Wiersze(f, 5), QStringList({"Maria", "Kowal", "* 1930", "+ 2001"}));
    EXPECT_EQ(Wiersze(f, 7), QStringList({"babcia"}));
    EXPECT_EQ(Wiersze(f, 10), QStringList({"Karol", "Wrona", "+ 1970"}));
    // A partner of unknown sex takes the father's slot and its word.
    EXPECT_EQ(Wiersze(f, 20), QStringList({"przodek"}));

    o.Utajnij = false;
    f.Zbuduj(jan, o);
    EXPECT_EQ(Wiersze(f, 2), QStringList({"Piotr", "Kowal", "* 1960"}));
}

TEST_F(KroFanExport, OgromnyNumerOsoby)
{
    // Living flags are asked per person: an id near the top of the range
    // costs nothing.
    const qint64 dziecko = Osoba(QStringLiteral("Ala"), QStringLiteral("A"));
    const qint64 duzy = 9000000000000000000LL;
    // The id has to be chosen here, so the row is inserted directly. It still fits in a qint64,
    // whose top is about 9.22 * 10^18.
    Wstaw(QStringLiteral("INSERT INTO person(id, uuid, sex) VALUES (?, ?, 'M')"),
        {ParamLiczba(duzy), ParamTekst(NowyId())});
    Nazwa(duzy, QStringLiteral("Ojciec"), QStringLiteral("Wielki"), true);
    Zwiazek(duzy, 0, {dziecko});
    TOpcjeWachlarza o = Opcje();
    o.Utajnij = true;
    TKroFanExport f(&db_);
    EXPECT_EQ(f.Zbuduj(dziecko, o), 2);
    EXPECT_EQ(f.Model().at(1).IdOsoby, duzy);
    EXPECT_EQ(Wiersze(f, 2), QStringList({"ojciec"}));
}

TEST_F(KroFanExport, GlebokoscWBazie)
{
    Rodzina();
    TKroFanExport f(&db_);
    EXPECT_EQ(f.GlebokoscWBazie(jan_), 3);
    // A chain of 12 generations stops at 9; a person who is his own
    // ancestor too.
    qint64 dol = jan_;
    qint64 gora = jozef_;
    // Each new man becomes the father of the current topmost one and then the top himself. Nine of
    // them above the 3 generations make 12.
    for (int i = 0; i < 9; ++i) {
        const qint64 nowy = Osoba(QStringLiteral("P%1").arg(i), QStringLiteral("Kowal"), QStringLiteral("M"));
        Zwiazek(nowy, 0, {gora});
        gora = nowy;
    }
    EXPECT_EQ(f.GlebokoscWBazie(dol), 9);
    // Jan becomes the father of his own oldest ancestor, which closes a loop. The climb has to end
    // at the limit of 9, as the parents never run out.
    Zwiazek(jan_, 0, {gora});
    EXPECT_EQ(f.GlebokoscWBazie(dol), 9);
}

TEST_F(KroFanExport, DomyslneTytulyINazwaPliku)
{
    const qint64 t = Osoba(QStringLiteral("Tomasz"), QStringLiteral("Wierzbowy"), QStringLiteral("M"));
    const qint64 bez = Wstaw(QStringLiteral("INSERT INTO person(uuid) VALUES (?)"), {ParamTekst(NowyId())});
    // Two spaces, a hyphen and Polish letters: in the file name the spaces become one underscore,
    // the hyphen is dropped and the letters turn into plain lower case ones.
    const qint64 l = Osoba(QStringLiteral("Łucja  Żółć"), QStringLiteral("Ślęzak-Wąs"), QStringLiteral("F"));
    const qint64 cyr = Osoba(QStringLiteral("Иван"), QStringLiteral("Петров"), QStringLiteral("M"));
    const qint64 r = Osoba(QStringLiteral("Ewa"), QStringLiteral("Kowal"), QStringLiteral("F"));
    Skrypt(QByteArray("UPDATE person_name SET maiden = 'Nowak' WHERE person_id = ") + QByteArray::number(r));
    TKroFanExport f(&db_);
    EXPECT_EQ(f.DomyslnyTytul(t), QStringLiteral("Wierzbowy"));
    // The title takes the maiden name when there is one, while the subtitle keeps the current
    // surname.
    EXPECT_EQ(f.DomyslnyTytul(r), QStringLiteral("Nowak"));
    EXPECT_EQ(f.DomyslnyPodtytul(r), QStringLiteral("Ewa Kowal - wachlarz przodków"));
    EXPECT_EQ(f.DomyslnyTytul(bez), QStringLiteral("Wachlarz przodków"));
    EXPECT_EQ(f.DomyslnyPodtytul(bez), QStringLiteral("Wachlarz - wachlarz przodków"));
    EXPECT_EQ(f.DomyslnaNazwaPliku(t), QStringLiteral("tomasz_wierzbowy_wachlarz_przodkow.html"));
    EXPECT_EQ(f.DomyslnaNazwaPliku(l), QStringLiteral("lucja_zolc_slezakwas_wachlarz_przodkow.html"));
    // None of the Cyrillic letters survive, so the fixed words of the subtitle are left to name
    // the file.
    EXPECT_EQ(f.DomyslnaNazwaPliku(cyr), QStringLiteral("wachlarz_przodkow.html"));
    // Reducing the subtitle to the bare name leaves nothing usable for a Cyrillic one, and the
    // file is named after the person's id instead.
    UstawNapis(QStringLiteral("krofanexport.rspodtytulwachlarza"), QStringLiteral("%s"));
    const QString nazwa = f.DomyslnaNazwaPliku(cyr);
    // Restored before the check, since the changed text is kept outside the fixture and would
    // reach later tests.
    PrzywrocDomyslneNapisy();
    EXPECT_EQ(nazwa, QStringLiteral("osoba_%1.html").arg(cyr));
}

TEST_F(KroFanExport, LinieDat)
{
    const qint64 o = Osoba(QStringLiteral("Ola"), QStringLiteral("Data"), QStringLiteral("F"));
    const qint64 krakow = Miejsce(QStringLiteral("Kraków"));
    Data(o, "birth", 1850, 3, 5, "about", "", krakow);
    Data(o, "death", 0, 0, 0, "", "zimą 1901", 0);
    TKroFanExport f(&db_);
    TOpcjeWachlarza op = Opcje();
    op.Miejsca = true;
    f.Zbuduj(o, op);
    // A date kept only as text is shown although the year is empty.
    EXPECT_EQ(Wiersze(f, 1), QStringList({"Ola", "Data", "* ok. 05.03.1850 Kraków", "+ zimą 1901"}));
    op.TylkoRok = true;
    f.Zbuduj(o, op);
    // Years only drops the "ok.", day, month and place, although Miejsca is still on. The death
    // has no numeric year, so nothing follows the dash.
    EXPECT_EQ(Wiersze(f, 1), QStringList({"Ola", "Data", "1850-"}));
}

TEST(KroFanExportDaty, TekstDatyWachlarza)
{
    // A fact is year|month|day|qualifier|text|place, with 0 or nothing for unknown. A day without
    // a month is left out, estimated gets no mark, ABOUT works in capitals too and the place is
    // trimmed. With nothing to show even the sign * is missing, as for the broken fact x|y.
    struct {
        const char* fakt;
        bool miejsca;
        const char* wynik;
    } przypadki[] = {
        {"", true, ""},
        {"1850|0|0||||", false, "* 1850"},
        {"1850|3|0|||", false, "* 03.1850"},
        {"1850|0|7|||", false, "* 1850"},
        {"1850|3|7|exact||Gdańsk", false, "* 07.03.1850"},
        {"1850|3|7|exact||Gdańsk", true, "* 07.03.1850 Gdańsk"},
        {"1850|0|0|estimated||", false, "* 1850"},
        {"1850|0|0|ABOUT||", false, "* ok. 1850"},
        {"1850|0|0|before||", false, "* przed 1850"},
        {"1850|0|0|after||", false, "* po 1850"},
        {"0|0|0||| Wilno ", true, "* Wilno"},
        {"0|0|0|||", true, ""},
        {"x|y", false, ""},
        {"0|0|0||ok. 1800|", false, "* ok. 1800"},
    };
    for (const auto& p : przypadki)
        EXPECT_EQ(
            TekstDatyWachlarza(QString::fromUtf8(p.fakt), QStringLiteral("*"), p.miejsca), QString::fromUtf8(p.wynik))
            << p.fakt;
    EXPECT_EQ(RokZDaty(QStringLiteral("1850|1|2")), QStringLiteral("1850"));
    // The year must stand first, be other than 0 and be closed by a bar; a bare 1850 gives
    // nothing.
    EXPECT_EQ(RokZDaty(QStringLiteral("|1850")), QString());
    EXPECT_EQ(RokZDaty(QStringLiteral("0|1")), QString());
    EXPECT_EQ(RokZDaty(QStringLiteral("1850")), QString());
}
