// Biographies of persons and unions written from a small current family.
#include "persons/KroBio.h"

#include "core/KroUnions.h"
#include "tests/RodzinaTestowa.h"

#include <QDate>

namespace {

// Checks the Polish text built from family rows, and how a biography is stored, read back, guarded
// by a warning and laid out for a PDF. The first fixture adds helpers that write facts and unions,
// after which a test asks for the full or the short biography and compares fragments of it. The
// second fixture adds nothing to the base family and serves the tests that save. Texts are built
// from the database on each call, so a test can change a row between two calls and see the wording
// follow.
class KroBio : public TRodzinaTestu {
protected:
    // An event with a full or partial date (0 parts are NULL) and a place name.
    qint64 Fakt(qint64 osoba, const QString& typ, int rok, int miesiac = 0, int dzien = 0,
        const QString& miejsce = QString(), const QString& status = QString(), bool preferowany = false)
    {
        // Without a place name no place row is made, and 0 is passed on as the place id.
        const qint64 m = miejsce.isEmpty() ? 0 : Miejsce(miejsce);
        const qint64 id = Zdarzenie(osoba, typ, rok, m);
        // Zdarzenie takes just the type, year and place, so the other columns are set afterwards
        // on the new row. The qualifier follows the year: above 0 it is "exact", otherwise
        // "unknown", even when a place is given.
        db_.WykonajZ("UPDATE event SET date_m = ?, date_d = ?, date_qual = ?, fact_status = ?, is_preferred = ? "
                     "WHERE id = ?",
            {miesiac > 0 ? ParamLiczba(miesiac) : ParamNull(), dzien > 0 ? ParamLiczba(dzien) : ParamNull(),
                ParamTekst(rok > 0 ? "exact" : "unknown"), ParamTekst(status), ParamLiczba(preferowany ? 1 : 0),
                ParamLiczba(id)});
        return id;
    }
    // Saves the union through the same call the program offers for editing, not by raw inserts.
    // The children keep the order of the list and are linked by birth to both parents.
    qint64 Zwiazek(qint64 a, qint64 b, const QString& rodzaj = "marriage", const QVector<qint64>& dzieci = {})
    {
        TZwiazekEdycja z;
        z.OsobaId = a;
        z.PartnerId = b;
        z.Rodzaj = rodzaj;
        TDzieciEdycja d;
        for (qint64 o : dzieci) {
            TDzieckoEdycja x;
            x.OsobaId = o;
            x.Ojciec = x.Matka = "birth";
            d.append(x);
        }
        return ZapiszZwiazekWTransakcji(db_, z, {}, {}, d, {});
    }
    QString Pelna(qint64 id) { return BiografiaPelna(db_, id); }
};

// The checked opening fixes the order: date, then place in brackets, then the maiden name. The
// life status is left as Osoba sets it and there is no death event, so the text closes by saying
// that nothing is known of the death.
TEST_F(KroBio, KobietaZDataMiejscemIPanienskim)
{
    const qint64 a = Osoba("Anna", "Kowal", "F");
    db_.WykonajZ("UPDATE person_name SET maiden = 'Olszewicka' WHERE person_id = ?", {ParamLiczba(a)});
    Fakt(a, "birth", 1890, 3, 12, "Lipowo");
    const QString t = Pelna(a);
    EXPECT_TRUE(t.startsWith("Anna Kowal urodziła się 12 marca 1890 roku (Lipowo). Z domu Olszewicka."))
        << t.toStdString();
    EXPECT_TRUE(t.endsWith("Brak informacji o zgonie.")) << t.toStdString();
    // Paragraphs are divided by an empty line with CR LF line ends, so a search for a bare double
    // LF would not find the break.
    EXPECT_TRUE(t.contains("\r\n\r\n"));
}

TEST_F(KroBio, NarodzinyIRodzajePlci)
{
    // Sex "U" is told with the masculine verb form. With a place but no date, the place is worked
    // into the sentence and not put in brackets.
    const qint64 u = Osoba("Kim", "Nowak", "U");
    Fakt(u, "birth", 0, 0, 0, "Lipowo");
    EXPECT_TRUE(Pelna(u).startsWith("Kim Nowak urodził się w miejscowości Lipowo.")) << Pelna(u).toStdString();

    // A birth event without date or place still counts as a known fact with unknown details. The
    // rejected one below is treated as if there were no birth fact at all, even though it has a
    // year.
    const qint64 b = Osoba("Jan", "Bez", "M");
    Fakt(b, "birth", 0);
    EXPECT_TRUE(Pelna(b).startsWith("Jan Bez - data i miejsce urodzenia nieznane."));

    const qint64 c = Osoba("Jan", "Odrzucony", "M");
    Fakt(c, "birth", 1900, 0, 0, "", "rejected");
    EXPECT_TRUE(Pelna(c).startsWith("Jan Odrzucony - o narodzinach nic nie wiadomo."));
    // Nothing at all: the birth paragraph and the death sentence still.
    EXPECT_EQ(Pelna(c), "Jan Odrzucony - o narodzinach nic nie wiadomo.\r\n\r\nBrak informacji o zgonie.");
    // An id with no person gives an empty text and no exception, in the full version and the short
    // one.
    EXPECT_EQ(Pelna(9999), "");
    EXPECT_EQ(BiografiaKrotka(db_, 9999), "");
}

TEST_F(KroBio, WiekWChwiliZgonu)
{
    // The age is the difference of the years, and its size picks the wording: 1890 to 1890 is 0,
    // so less than a year; 1891 gives 1, 1892 gives 2 with "lata", and 1895 gives 5 with "lat". A
    // death in 2040 would mean 150 years, and then the age is left out.
    const struct {
        int zgon;
        const char* zdanie; // nullptr: no age sentence
    } wiersze[] = {{1890, "Nie miał wtedy roku."}, {1891, "Miał wtedy około 1 roku."},
        {1892, "Miał wtedy około 2 lata."}, {1895, "Miał wtedy około 5 lat."}, {2040, nullptr}};
    for (const auto& w : wiersze) {
        const qint64 o = Osoba("Jan", QString::number(w.zgon), "M");
        Fakt(o, "birth", 1890);
        Fakt(o, "death", w.zgon);
        const QString t = Pelna(o);
        // Each age sentence in the table contains "wtedy", so the absence of that word shows that
        // no age was told.
        if (w.zdanie)
            EXPECT_TRUE(t.contains(w.zdanie)) << w.zgon << ": " << t.toStdString();
        else
            EXPECT_FALSE(t.contains("wtedy")) << t.toStdString();
    }
}

TEST_F(KroBio, PreferowanyZgonIZmarlyBezFaktu)
{
    // Two death facts compete, and the one marked as preferred is told although it was added later
    // and bears a later year.
    const qint64 o = Osoba("Jan", "Kowal", "M");
    Fakt(o, "death", 1950);
    Fakt(o, "death", 1960, 0, 0, "", "", true);
    EXPECT_TRUE(Pelna(o).contains("Zmarł 1960 roku.")) << Pelna(o).toStdString();

    // A person marked deceased without a death event gets no sentence about the death, since "no
    // information" would contradict the status. Once an undated death event exists, the text says
    // that the date is unknown.
    const qint64 z = Osoba("Ewa", "Kowal", "F");
    db_.WykonajZ("UPDATE person SET life_status = 'deceased' WHERE id = ?", {ParamLiczba(z)});
    EXPECT_FALSE(Pelna(z).contains("zgon"));
    Fakt(z, "death", 0);
    EXPECT_TRUE(Pelna(z).contains("Zmarła - data zgonu nieznana."));
}

TEST_F(KroBio, AtrybutyPomijaneIKontaktZmarlego)
{
    const qint64 o = Osoba("Jan", "Kowal", "M");
    // The phone number is left out even while the person may be alive. The e-mail address is told
    // until the status becomes deceased, and the occupation is trimmed before the full stop is
    // added.
    Atrybut(o, "phone", "123");
    Atrybut(o, "email", "jan@example.org");
    Atrybut(o, "occupation", " kowal ");
    EXPECT_FALSE(Pelna(o).contains("123"));
    EXPECT_TRUE(Pelna(o).contains("jan@example.org"));
    EXPECT_TRUE(Pelna(o).contains(": kowal.")) << Pelna(o).toStdString();
    db_.WykonajZ("UPDATE person SET life_status = 'deceased' WHERE id = ?", {ParamLiczba(o)});
    EXPECT_FALSE(Pelna(o).contains("jan@example.org"));
}

TEST_F(KroBio, ZwiazkiDzieciIRodzaje)
{
    const qint64 jan = Osoba("Jan", "Kowal", "M");
    const qint64 anna = Osoba("Anna", "Nowak", "F");
    const qint64 ewa = Osoba("Ewa", "Lis", "F");
    QVector<qint64> dzieci;
    for (int i = 0; i < 3; ++i)
        dzieci << Osoba(QString("Dziecko%1").arg(i), "Kowal");
    // Jan has two children in the marriage and one in the engagement. The full text counts within
    // the union, so it says "dwoje", while the short one adds them up over both unions: 2 + 1
    // gives "Troje".
    Zwiazek(jan, anna, "marriage", {dzieci[0], dzieci[1]});
    Zwiazek(jan, ewa, "engagement", {dzieci[2]});
    const QString t = Pelna(jan);
    EXPECT_TRUE(t.contains("Małżeństwo: Anna Nowak.")) << t.toStdString();
    EXPECT_TRUE(t.contains("Z tego związku dwoje dzieci: Dziecko0 Kowal i Dziecko1 Kowal.")) << t.toStdString();
    // An engagement is told as one, never as a marriage.
    EXPECT_TRUE(t.contains("Zaręczyny: Ewa Lis.")) << t.toStdString();
    EXPECT_FALSE(t.contains("Małżeństwo: Ewa"));

    // The short text lists the partners on one line without telling a marriage from an engagement.
    const QString k = BiografiaKrotka(db_, jan);
    EXPECT_TRUE(k.startsWith("Jan Kowal")) << k.toStdString();
    EXPECT_TRUE(k.contains("\r\nZwiązki: Anna Nowak i Ewa Lis.")) << k.toStdString();
    EXPECT_TRUE(k.endsWith("Troje dzieci.")) << k.toStdString();
}

TEST_F(KroBio, ZwiazekBezPartnerow)
{
    // The store never leaves a union without partners; an older family may.
    const qint64 id = Wstaw("INSERT INTO union_rec(uuid, union_kind, union_status) VALUES ('u-1', 'marriage', "
                            "'unknown')");
    EXPECT_TRUE(BiografiaZwiazku(db_, id).startsWith("Małżeństwo: (związek bez zapisanych partnerów)."))
        << BiografiaZwiazku(db_, id).toStdString();
    // Union id 0 stands for no union and gives an empty text in both versions.
    EXPECT_EQ(BiografiaZwiazku(db_, 0), "");
    EXPECT_EQ(BiografiaZwiazkuKrotka(db_, 0), "");
}

TEST_F(KroBio, ZwiazekZDziecmiINotatka)
{
    const qint64 jan = Osoba("Jan", "Kowal", "M");
    const qint64 anna = Osoba("Anna", "Nowak", "F");
    QVector<qint64> dzieci;
    // Eleven is the first count written in digits, since the collective numerals used here end at
    // ten. That is why both texts below say "11 dzieci".
    for (int i = 0; i < 11; ++i)
        dzieci << Osoba(QString("D%1").arg(i), "Kowal");
    const qint64 u = Zwiazek(jan, anna, "marriage", dzieci);
    // The spaces around the note check that it is trimmed before it closes the text.
    db_.WykonajZ("UPDATE union_rec SET note = ' Ślub w tajemnicy. ' WHERE id = ?", {ParamLiczba(u)});
    const QString t = BiografiaZwiazku(db_, u);
    EXPECT_TRUE(t.startsWith("Małżeństwo: Jan Kowal i Anna Nowak.")) << t.toStdString();
    EXPECT_TRUE(t.contains("Dzieci z tego związku - 11 dzieci: D0 Kowal, D1 Kowal")) << t.toStdString();
    EXPECT_TRUE(t.endsWith("Z notatki: Ślub w tajemnicy.")) << t.toStdString();
    const QString k = BiografiaZwiazkuKrotka(db_, u);
    EXPECT_TRUE(k.endsWith("\r\nRazem 11 dzieci.")) << k.toStdString();
}

TEST_F(KroBio, Pomocnicze)
{
    // The leading :: is needed because the fixture class above is also called KroBio and would be
    // found first in this scope.
    EXPECT_EQ(::KroBio::DzieciSlownie(1), "jedno dziecko");
    EXPECT_EQ(::KroBio::DzieciSlownie(10), "dziesięcioro dzieci");
    EXPECT_EQ(::KroBio::DzieciSlownie(11), "11 dzieci");
    EXPECT_EQ(::KroBio::PolaczListe({"a"}), "a");
    EXPECT_EQ(::KroBio::PolaczListe({"a", "b", "c"}), "a, b i c");
    // Day and month are padded to two digits, and a leading sign such as "<" is kept. What does
    // not read as a date passes through unchanged: month 0, letters, or four parts. A blank text
    // becomes empty.
    const struct {
        const char* tekst;
        const char* zdanie;
    } daty[] = {{"~1850", "~1850"}, {"12.3.1850", "12.03.1850"}, {"3.1850", "03.1850"}, {"1850/51", "1850/51"},
        {"<1.2.1800", "<01.02.1800"}, {"0.1850", "0.1850"}, {"a.b", "a.b"}, {"1.2.3.4", "1.2.3.4"}, {" ", ""}};
    for (const auto& d : daty)
        EXPECT_EQ(::KroBio::DataZdania(d.tekst), QString(d.zdanie)) << d.tekst;
}

} // namespace

namespace {

class KroBioZapis : public TRodzinaTestu {};

TEST_F(KroBioZapis, ZapisOdczytIUsuniecie)
{
    const qint64 o = Osoba("Jan", "Kowal", "M");
    // Two blank texts make no row, because a text of spaces counts as empty.
    ZapiszBiografieOsoby(db_, o, "", " ");
    EXPECT_EQ(Licz("SELECT COUNT(*) FROM bio"), 0);
    ZapiszBiografieOsoby(db_, o, "  Pełna.  ", "");
    TBiografia b = WczytajBiografieOsoby(db_, o);
    EXPECT_GT(b.Id, 0);
    EXPECT_EQ(b.OsobaId, o);
    EXPECT_EQ(b.TekstPelny, "Pełna.");
    EXPECT_EQ(b.TekstKrotki, "");
    EXPECT_FALSE(b.Zmieniono.isEmpty());
    // The missing short text is stored as an empty string and not as NULL, which this comparison
    // would not match.
    EXPECT_EQ(Licz("SELECT COUNT(*) FROM bio WHERE text_short = ''"), 1);
    // A second save for the same person replaces the texts in the existing row, so the count stays
    // at one.
    ZapiszBiografieOsoby(db_, o, "Inna.", "Krótka.");
    EXPECT_EQ(Licz("SELECT COUNT(*) FROM bio"), 1);
    EXPECT_EQ(WczytajBiografieOsoby(db_, o).TekstKrotki, "Krótka.");
    // Saving two blank texts over a stored biography deletes its row. Reading then gives Id 0 but
    // still the owner's id, so the result can be filled in and saved again.
    ZapiszBiografieOsoby(db_, o, " ", "");
    EXPECT_EQ(Licz("SELECT COUNT(*) FROM bio"), 0);
    EXPECT_EQ(WczytajBiografieOsoby(db_, o).Id, 0);
    EXPECT_EQ(WczytajBiografieOsoby(db_, o).OsobaId, o);

    EXPECT_THROW(ZapiszBiografieOsoby(db_, 0, "x", ""), EKroBio);
    // This database is never opened. Writing to it throws, while reading gives an empty result, so
    // callers that only show a text need no check of their own.
    TKroDb zamknieta;
    EXPECT_THROW(ZapiszBiografieOsoby(zamknieta, o, "x", ""), EKroBio);
    EXPECT_EQ(WczytajBiografieOsoby(zamknieta, o).Id, 0);
    EXPECT_EQ(TekstDoRocznicy(zamknieta, o, 0), "");
}

TEST_F(KroBioZapis, TekstDoRocznicyZwiazkuAlboOsoby)
{
    const qint64 jan = Osoba("Jan", "Kowal", "M");
    const qint64 anna = Osoba("Anna", "Nowak", "F");
    TZwiazekEdycja z;
    z.OsobaId = jan;
    z.PartnerId = anna;
    const qint64 u = ZapiszZwiazekWTransakcji(db_, z, {}, {}, {}, {});
    ZapiszBiografieOsoby(db_, jan, "Pełna Jana.", "");
    // The union has no biography yet, so Jan's is used, and as his short text is empty the full
    // one is returned. After the next save the union's short text comes before both.
    EXPECT_EQ(TekstDoRocznicy(db_, jan, u), "Pełna Jana.");
    ZapiszBiografieZwiazku(db_, u, "Pełna pary.", "Krótka pary.");
    EXPECT_EQ(TekstDoRocznicy(db_, jan, u), "Krótka pary.");
    EXPECT_EQ(TekstDoRocznicy(db_, 0, 0), "");
    // Both owners at once, or none: the table refuses the row.
    EXPECT_THROW(db_.WykonajZ("INSERT INTO bio(person_id, union_id, text_full) VALUES (?, ?, 'x')",
                     {ParamLiczba(jan), ParamLiczba(u)}),
        EKro);
    EXPECT_THROW(db_.Wykonaj("INSERT INTO bio(text_full) VALUES ('x')"), EKro);
}

TEST_F(KroBioZapis, OstrzezenieOZyjacych)
{
    const qint64 jan = Osoba("Jan", "Kowal", "M");
    const qint64 anna = Osoba("Anna", "Nowak", "F");
    TZwiazekEdycja z;
    z.OsobaId = jan;
    z.PartnerId = anna;
    TDzieciEdycja dzieci;
    for (int i = 0; i < 9; ++i) {
        TDzieckoEdycja d;
        d.OsobaId = Osoba(QString("Dziecko%1").arg(i), "Kowal");
        d.Ojciec = d.Matka = "birth";
        dzieci.append(d);
    }
    const qint64 u = ZapiszZwiazekWTransakcji(db_, z, {}, {}, dzieci, {});
    // Jan, Anna and nine children: eleven persons whose life is unknown.
    QString t = OstrzezenieRodo(db_, jan, 0);
    EXPECT_TRUE(t.startsWith("Ta biografia dotyczy osób żyjących")) << t.toStdString();
    // The person asked about comes first, then the partner, then the children.
    EXPECT_TRUE(t.contains("- Jan Kowal\n- Anna Nowak\n")) << t.toStdString();
    EXPECT_EQ(t.count("\n- "), 11) << t.toStdString(); // ten names and the rest
    EXPECT_TRUE(t.contains("- i jeszcze 1\n\nDane osób")) << t.toStdString();
    EXPECT_TRUE(t.endsWith("Kontynuować?"));
    EXPECT_EQ(OstrzezenieRodo(db_, 0, u).count("\n- "), 11);

    // With everyone marked deceased the warning is an empty string, which tells the caller that
    // there is nothing to ask.
    db_.Wykonaj("UPDATE person SET life_status = 'deceased'");
    EXPECT_EQ(OstrzezenieRodo(db_, jan, 0), "");
    EXPECT_EQ(OstrzezenieRodo(db_, 0, 0), "");
}

TEST_F(KroBioZapis, WierszePdf)
{
    // The two texts lie on either side of the row limit: 40 + 1 + 47 is 88 characters and stays on
    // one row, while 40 + 1 + 48 is 89 and breaks at the space.
    const QString w88 = QString(40, 'a') + " " + QString(47, 'b');
    const QString w89 = QString(40, 'a') + " " + QString(48, 'b');
    const TWierszeRaportu w = ::KroBio::WierszeBiografiiPdf("Jan", " ", w88 + "\r\n\r\n" + w89 + "\ndwa  słowa");
    QStringList t;
    for (const TWierszRaportu& r : w)
        t << QString::number(r.Rodzaj) + ":" + r.Tekst;
    // The number before each colon is the row kind. The blank subtitle gives no row, the empty
    // line between paragraphs gives an empty one, both kinds of line end are accepted, and the
    // double space shrinks to one.
    EXPECT_EQ(t,
        QStringList({"0:Jan", "6:", "3:" + w88, "6:", "3:" + QString(40, 'a'), "3:" + QString(48, 'b'),
            "3:dwa słowa", "6:", "7:Kronikarium, " + QDate::currentDate().toString("yyyy-MM-dd")}));
    // Characters are counted, not bytes: 88 Polish letters stay one row.
    EXPECT_EQ(::KroBio::WierszeBiografiiPdf("t", "p", QString(40, QChar(0x0105)) + " " + QString(47, QChar(0x0119)))
                  .size(),
        6);
}

} // namespace
