/*
 * Builds biographical prose about a person or a union from the database, stores the texts in the
 * bio table and prepares them for anniversaries, a privacy question and PDF rows. The generators
 * gather facts and events, turn each known fact into a sentence through a TNapis template, join
 * sentences into paragraphs and leave out what is empty. The long and short versions share the
 * same helpers, so a change in how dates or places are worded reaches both. Generating a text
 * writes nothing: the save functions do that separately, with whatever text the caller passes.
 * Every function works on the TKroDb it is given and keeps no state between calls.
 */
#include "persons/KroBio.h"

#include "app/KroJezyk.h"
#include "app/KroNapisy.h"
#include "core/KroDate.h"
#include "core/KroDb.h"
#include "core/KroQuery.h"
#include "core/KroSluby.h"
#include "core/KroStore.h"
#include "core/KroUnions.h"
#include "core/KroZycie.h"
#include "outputs/KroRaportPdf.h"
#include "persons/KroFormyOsoby.h"
#include "places/KroHistoria.h"

#include <QDate>
#include <QRegularExpression>
#include <QStringList>

namespace {

// Templates are filled by position, so the number and order of the %s marks must match the list
// passed to Formatuj. Names ending in M and F are pairs that FormaWgPlci chooses between; both
// members of a pair must take the same arguments.
const TNapis rsUrodzilM("krobio.rsurodzilm", "%s urodził się %s.");
const TNapis rsUrodzilF("krobio.rsurodzilf", "%s urodziła się %s.");
const TNapis rsUrodzenieNieznane("krobio.rsurodzenienieznane", "%s - data i miejsce urodzenia nieznane.");
const TNapis rsNarodzinyNieznane("krobio.rsnarodzinynieznane", "%s - o narodzinach nic nie wiadomo.");
const TNapis rsZDomu("krobio.rszdomu", "Z domu %s.");
const TNapis rsRodzice("krobio.rsrodzice", "Rodzice: %s.");
const TNapis rsOchrzczonyM("krobio.rsochrzczonym", "Ochrzczony %s.");
const TNapis rsOchrzczonyF("krobio.rsochrzczonyf", "Ochrzczona %s.");
const TNapis rsPole("krobio.rspole", "%s: %s.");
const TNapis rsPartnerNieznany("krobio.rspartnernieznany", "(partner nieznany)");
const TNapis rsMalzenstwa("krobio.rsmalzenstwa", "Małżeństwa: %s.");
// Several unions not all of them marriages, in the short text.
const TNapis rsZwiazki("krobio.rszwiazki", "Związki: %s.");
const TNapis rsSlubKiedy("krobio.rsslubkiedy", "Ślub %s.");
const TNapis rsRozwodData("krobio.rsrozwoddata", "Związek zakończył się rozwodem %s.");
const TNapis rsZTegoZwiazku("krobio.rsztegozwiazku", "Z tego związku %s: %s.");
const TNapis rsZmarlM("krobio.rszmarlm", "Zmarł %s.");
const TNapis rsZmarlF("krobio.rszmarlf", "Zmarła %s.");
const TNapis rsZgonNieznanyM("krobio.rszgonnieznanym", "Zmarł - data zgonu nieznana.");
const TNapis rsZgonNieznanyF("krobio.rszgonnieznanyf", "Zmarła - data zgonu nieznana.");
const TNapis rsWiekZgonuM("krobio.rswiekzgonum", "Miał wtedy około %s.");
const TNapis rsWiekZgonuF("krobio.rswiekzgonuf", "Miała wtedy około %s.");
const TNapis rsWiekZgonuNiemowleM("krobio.rswiekzgonuniemowlem", "Nie miał wtedy roku.");
const TNapis rsWiekZgonuNiemowleF("krobio.rswiekzgonuniemowlef", "Nie miała wtedy roku.");
const TNapis rsBrakZgonu("krobio.rsbrakzgonu", "Brak informacji o zgonie.");
const TNapis rsPochowanyM("krobio.rspochowanym", "Pochowany %s.");
const TNapis rsPochowanyF("krobio.rspochowanyf", "Pochowana %s.");
const TNapis rsZNotatki("krobio.rsznotatki", "Z notatki: %s");
const TNapis rsMiejsceUrodzenia("krobio.rsmiejsceurodzenia", "miejsce urodzenia");
const TNapis rsZawod("krobio.rszawod", "zawód");
const TNapis rsTloWydarzenie("krobio.rstlowydarzenie", "%s (%s)");
const TNapis rsTloUrodzilM("krobio.rstlourodzilm", "%s - urodził się w jego trakcie");
const TNapis rsTloUrodzilF("krobio.rstlourodzilf", "%s - urodziła się w jego trakcie");
const TNapis rsTloPierwszyRok("krobio.rstlopierwszyrok", "%s - w pierwszym roku życia");
const TNapis rsTloWiekM("krobio.rstlowiekm", "%s - miał wtedy około %s");
const TNapis rsTloWiekF("krobio.rstlowiekf", "%s - miała wtedy około %s");
const TNapis rsTloNaglowek("krobio.rstlonaglowek", "Tło historyczne: %s");
const TNapis rsBezPartnerow("krobio.rsbezpartnerow", "(związek bez zapisanych partnerów)");
const TNapis rsZdarzenieKiedy("krobio.rszdarzeniekiedy", "%s %s.");
const TNapis rsStanZwiazku("krobio.rsstanzwiazku", "Stan związku: %s.");
const TNapis rsRozwod("krobio.rsrozwod", "Rozwód %s.");
const TNapis rsDzieciZwiazku("krobio.rsdziecizwiazku", "Dzieci z tego związku - %s: %s.");
const TNapis rsRazem("krobio.rsrazem", "Razem %s.");
// The Dzien, Rok and Opis variants read alike here but have separate keys. SamaData and
// DataIMiejsce pick among them by precision class 0, 1 or 2.
const TNapis rsKiedyDzien("krobio.rskiedydzien", "%s roku");
const TNapis rsKiedyGdzieDzien("krobio.rskiedygdziedzien", "%s roku (%s)");
const TNapis rsKiedyRok("krobio.rskiedyrok", "%s roku");
const TNapis rsKiedyGdzieRok("krobio.rskiedygdzierok", "%s roku (%s)");
const TNapis rsKiedyOpis("krobio.rskiedyopis", "%s roku");
const TNapis rsKiedyGdzieOpis("krobio.rskiedygdzieopis", "%s roku (%s)");
const TNapis rsGdzie("krobio.rsgdzie", "w miejscowości %s");
const TNapis rsDataZdaniaDzien("krobio.rsdatazdaniadzien", "DD.MM.RRRR");
const TNapis rsDataZdaniaMiesiac("krobio.rsdatazdaniamiesiac", "MM.RRRR");
const TNapis rsDataZdaniaOkolo("krobio.rsdatazdaniaokolo", "~%s");
const TNapis rsDataZdaniaPrzed("krobio.rsdatazdaniaprzed", "<%s");
const TNapis rsDataZdaniaPo("krobio.rsdatazdaniapo", ">%s");
// Carries its own spaces, because PolaczListe and PartnerzyZwiazku put it between names without
// adding any.
const TNapis rsSpojniki("krobio.rsspojniki", " i ");
// Ten forms split at "|", in order from one child to ten: DzieciSlownie takes the form at index n
// - 1, so the order must not change.
const TNapis rsDzieciSlownie("krobio.rsdziecislownie",
    "jedno dziecko|dwoje dzieci|troje dzieci|czworo dzieci|pięcioro dzieci|sześcioro dzieci|siedmioro dzieci|"
    "ośmioro dzieci|dziewięcioro dzieci|dziesięcioro dzieci");
const TNapis rsDzieciLiczba("krobio.rsliczbadzieci", "%d dziecko|%d dzieci|%d dzieci");
const TNapis rsLiczbaLat("krobio.rsliczbalat", "%d roku|%d lata|%d lat");

const TNapis rsBazaNieOtwarta("krobio.rsbazanieotwarta", "Baza nie jest otwarta");
const TNapis rsBezWlasciciela("krobio.rsbezwlasciciela", "Biografia musi należeć do osoby albo związku");
const TNapis rsOstrzezenieZyjacych("krobio.rsostrzezeniezyjacych",
    "Ta biografia dotyczy osób żyjących albo takich, o których nie wiadomo, czy żyją:\n%s\n\nDane osób żyjących "
    "podlegają ochronie (RODO). Opublikowanie biografii - w internecie, w serwisie genealogicznym, w książce czy "
    "kronice - zwykle wymaga zgody tych osób, a publikacja bez zgody może naruszyć ich prywatność i prawo do "
    "ochrony danych. Bez zgody usuń albo zmień fragmenty, które ich dotyczą.\n\nKontynuować?");
const TNapis rsIJeszcze("krobio.rsijeszcze", "i jeszcze %d");
const TNapis rsStopkaPdf("krobio.rsstopkapdf", "Kronikarium, %s");

const QString kKoniecLinii = QStringLiteral("\r\n");
// A blank line between paragraphs. WierszeBiografiiPdf splits the text at line breaks and turns
// that blank line into a spacing row.
const QString kMiedzyAkapitami = QStringLiteral("\r\n\r\n");

// Trims the sentence and skips it when nothing is left, so callers may pass an empty result
// without checking. The separating space goes in only before a second or later sentence.
void DodajZdanie(QString& akapit, const QString& zdanie)
{
    const QString z = zdanie.trimmed();
    if (z.isEmpty())
        return;
    if (!akapit.isEmpty())
        akapit += QLatin1Char(' ');
    akapit += z;
}

// Blank paragraphs leave no trace, not even a separator, which lets callers build a paragraph from
// optional facts and hand it over unconditionally. The text itself is appended untrimmed.
void DodajAkapit(QString& tekst, const QString& akapit)
{
    if (akapit.trimmed().isEmpty())
        return;
    if (!tekst.isEmpty())
        tekst += kMiedzyAkapitami;
    tekst += akapit;
}

// Feminine for "F" only; "M", "U" and anything else take the masculine form.
const TNapis& FormaWgPlci(const QString& plec, const TNapis& meska, const TNapis& zenska)
{
    return plec == QLatin1String("F") ? zenska : meska;
}

QString WielkaPierwsza(const QString& s)
{
    if (s.isEmpty())
        return s;
    // A letter outside the basic plane is two code units.
    const qsizetype dl = s.at(0).isHighSurrogate() && s.size() > 1 ? 2 : 1;
    return s.left(dl).toUpper() + s.mid(dl);
}

QString LiczbaLat(int n)
{
    return FormatLiczby(n, rsLiczbaLat);
}

// Returns the first preferred event of the type, or else the first one that is not rejected; a
// rejected event is passed over even when marked preferred. With A rejected, B plain and C
// preferred the result is C, and without C it is B. The pointer leads into the caller's list,
// which must outlive it and stay unchanged; null means no usable event.
const TZdarzenieEdycja* WybierzFakt(const TZdarzeniaEdycja& zdarzenia, const QString& typ)
{
    const TZdarzenieEdycja* pierwszy = nullptr;
    for (const TZdarzenieEdycja& z : zdarzenia) {
        if (z.Typ != typ || z.Ocena.Status == QLatin1String("rejected"))
            continue;
        if (z.Ocena.Preferowany)
            return &z;
        if (!pierwszy)
            pierwszy = &z;
    }
    return pierwszy;
}

// 0 a full date, 1 a year or a month and year, 2 a descriptive or qualified date.
int DokladnoscDaty(const TKroDate& d)
{
    // A missing year or a qualifier other than exact or unknown makes the date descriptive,
    // whatever day and month it has. An exact 12.05.1850 gives 0, while 1850 alone, or with only a
    // month, gives 1.
    if (d.Rok == 0 || (d.Kwalifikator != gdqExact && d.Kwalifikator != gdqUnknown))
        return 2;
    return d.Dzien > 0 && d.Miesiac > 0 ? 0 : 1;
}

// The counterpart of DokladnoscDaty for dates that come as text, as in TZwiazekInfo. It judges by
// shape: "12.05.1850" has two dots and gives 0, "05.1850" and "1850/1851" give 1, "~1850" or
// anything with letters gives 2.
int DokladnoscTekstuDaty(const QString& tekst)
{
    const QString t = tekst.trimmed();
    if (t.isEmpty() || t.startsWith(QLatin1Char('<')) || t.startsWith(QLatin1Char('>'))
        || t.startsWith(QLatin1Char('~')))
        return 2;
    for (QChar c : t)
        if (!c.isDigit() && c != QLatin1Char('/') && c != QLatin1Char('.'))
            return 2;
    return t.count(QLatin1Char('.')) >= 2 ? 0 : 1;
}

QString SamaData(int klasa, const QString& data)
{
    const TNapis& wzor = klasa == 0 ? rsKiedyDzien : klasa == 1 ? rsKiedyRok : rsKiedyOpis;
    return Formatuj(wzor, {data});
}

QString DataIMiejsce(int klasa, const QString& data, const QString& miejsce)
{
    const TNapis& wzor = klasa == 0 ? rsKiedyGdzieDzien : klasa == 1 ? rsKiedyGdzieRok : rsKiedyGdzieOpis;
    return Formatuj(wzor, {data, miejsce});
}

// Words the date and place of an event in one phrase, using whichever of the two is known. An
// empty result means neither is, and callers rely on it to choose the "unknown" sentence or to
// drop the sentence.
QString KiedyGdzieFaktu(const TZdarzenieEdycja& z)
{
    const QString data = TekstDatySlownie(z.Data).trimmed();
    const QString miejsce = z.Miejsce.trimmed();
    if (!data.isEmpty() && !miejsce.isEmpty())
        return DataIMiejsce(DokladnoscDaty(z.Data), data, miejsce);
    if (!data.isEmpty())
        return SamaData(DokladnoscDaty(z.Data), data);
    if (!miejsce.isEmpty())
        return Formatuj(rsGdzie, {miejsce});
    return QString();
}

// One sentence per event on the person's timeline, worded by age: below zero means the person was
// born while the event lasted, zero is the first year of life, and above zero gives the age in
// years. The heading is added only when at least one sentence came out, so a person without events
// gets no empty section.
QString TloHistoryczne(TKroDb& db, qint64 osobaId, const QString& plec)
{
    QString zdania;
    for (const TWydarzenieWZyciu& w : OsCzasuOsoby(db, osobaId)) {
        const QString s = Formatuj(rsTloWydarzenie, {w.Wydarzenie.Nazwa, OkresWydarzeniaHist(w.Wydarzenie)});
        QString zdanie;
        if (w.Wiek < 0)
            zdanie = Formatuj(FormaWgPlci(plec, rsTloUrodzilM, rsTloUrodzilF), {s});
        else if (w.Wiek == 0)
            zdanie = Formatuj(rsTloPierwszyRok, {s});
        else
            zdanie = Formatuj(FormaWgPlci(plec, rsTloWiekM, rsTloWiekF), {s, LiczbaLat(w.Wiek)});
        if (!w.MiejscePobytu.isEmpty())
            zdanie += QStringLiteral(" (") + w.MiejscePobytu + QLatin1Char(')');
        // The background templates carry no full stop, so it is added here, after the optional
        // place in brackets.
        DodajZdanie(zdania, zdanie + QLatin1Char('.'));
    }
    return zdania.isEmpty() ? QString() : Formatuj(rsTloNaglowek, {zdania});
}

QStringList Etykiety(const TKrewniLista& krewni)
{
    QStringList l;
    for (const TKrewnyWiersz& k : krewni)
        l << k.Opis;
    return l;
}

// An id below 1 is refused without a query. Both person generators call this first and return an
// empty text for an unknown person.
bool OsobaIstnieje(TKroDb& db, qint64 id)
{
    return id > 0 && db.LiczbaZ(QStringLiteral("SELECT COUNT(*) FROM person WHERE id = ?"), {ParamLiczba(id)}) > 0;
}

// The person's own and couple events as the editor holds them.
TZdarzeniaEdycja Zdarzenia(TKroDb& db, qint64 osobaId)
{
    TZdarzeniaEdycja l;
    ZdarzeniaOsobyDoEdycji(l, db, osobaId);
    return l;
}

// The union named by its kind's label and the partner ("Małżeństwo: Anna
// Nowak.", "Zaręczyny: ..."): an engagement is not told as a marriage.
QString ZdanieZwiazku(const QString& rodzaj, const QString& partner)
{
    return Formatuj(rsPole, {WielkaPierwsza(EtykietaRodzajuZwiazku(rodzaj)), partner});
}

// The precision class is read from the raw text, before DataZdania rewrites it: the rewritten form
// follows the date patterns and need not keep the dots and markers that DokladnoscTekstuDaty looks
// for.
QString SlubZwiazku(const TZwiazekInfo& z)
{
    const QString data = z.DataSlubu.trimmed();
    const QString miejsce = z.MiejsceSlubu.trimmed();
    if (!miejsce.isEmpty())
        return data.isEmpty() ? Formatuj(rsGdzie, {miejsce})
                              : DataIMiejsce(DokladnoscTekstuDaty(data), KroBio::DataZdania(data), miejsce);
    return data.isEmpty() ? QString() : SamaData(DokladnoscTekstuDaty(data), KroBio::DataZdania(data));
}

// The inner query yields no row for a union without partners, and the outer COALESCE turns that
// into 0. Ordering by seq and then id keeps the choice stable when two partners share a seq.
qint64 PierwszyPartner(TKroDb& db, qint64 zwiazekId)
{
    return db.LiczbaZ(QStringLiteral("SELECT COALESCE((SELECT person_id FROM union_partner WHERE union_id = ? "
                                     "ORDER BY seq, id LIMIT 1), 0)"),
        {ParamLiczba(zwiazekId)});
}

// Names the couple from one side: OsobaId first, then the partner, by label when PartnerId is set
// and by the typed PartnerNazwa otherwise. If just one side is known it stands alone without the
// connective, and if neither is, the placeholder text is returned, so the result is not left
// blank.
QString PartnerzyZwiazku(TKroDb& db, const TZwiazekEdycja& z)
{
    QString t;
    if (z.OsobaId > 0)
        t = EtykietaOsoby(db, z.OsobaId);
    QString drugi;
    if (z.PartnerId < 1)
        drugi = z.PartnerNazwa.trimmed();
    else
        drugi = EtykietaOsoby(db, z.PartnerId);
    if (!drugi.isEmpty())
        t = t.isEmpty() ? drugi : t + rsSpojniki.Tekst() + drugi;
    return t.isEmpty() ? rsBezPartnerow.Tekst() : t;
}

// The marriage-type couple events of the union, each as a sentence.
QStringList ZdarzeniaSlubne(const TZdarzeniaEdycja& zdarzenia)
{
    // An event with neither a date nor a place is left out, since the sentence would hold nothing
    // but the event's label.
    QStringList l;
    for (const TZdarzenieEdycja& e : zdarzenia) {
        if (!CzySlub(e.Typ))
            continue;
        const QString kiedy = KiedyGdzieFaktu(e);
        if (!kiedy.isEmpty())
            l << Formatuj(rsZdarzenieKiedy, {WielkaPierwsza(EtykietaZdarzenia(e.Typ)), kiedy});
    }
    return l;
}

// Everything the two union texts need, read in one go by WczytajDoOpisu so that the long and the
// short version describe the same data.
struct TZwiazekDoOpisu {
    TZwiazekEdycja Zwiazek;
    TZdarzeniaEdycja Zdarzenia;
    TDzieciEdycja Dzieci;
    QString Partnerzy;
};

// The order matters: the first partner is looked up because WczytajZwiazek reads the union from
// one person's side, and the couple's names can be composed only after Zwiazek has been filled.
TZwiazekDoOpisu WczytajDoOpisu(TKroDb& db, qint64 zwiazekId)
{
    TZwiazekDoOpisu o;
    WczytajZwiazek(o.Zwiazek, db, zwiazekId, PierwszyPartner(db, zwiazekId));
    ZdarzeniaZwiazku(o.Zdarzenia, db, zwiazekId);
    DzieciZwiazkuDoEdycji(o.Dzieci, db, zwiazekId);
    o.Partnerzy = PartnerzyZwiazku(db, o.Zwiazek);
    return o;
}

QStringList EtykietyDzieci(const TDzieciEdycja& dzieci)
{
    QStringList l;
    for (const TDzieckoEdycja& d : dzieci)
        l << d.Nazwa;
    return l;
}

} // namespace

namespace KroBio {

// Numbers from 1 to 10 are written in words, so 3 gives "troje dzieci"; others go to FormatLiczby
// with a numeral. If a translation lists fewer than ten forms, value() returns an empty string for
// the missing index and the numeral form is used instead.
QString DzieciSlownie(int n)
{
    if (n >= 1 && n <= 10) {
        const QString forma = rsDzieciSlownie.Tekst().split(QLatin1Char('|')).value(n - 1).trimmed();
        if (!forma.isEmpty())
            return forma;
    }
    return FormatLiczby(n, rsDzieciLiczba);
}

// Commas between the elements and the connective before the last: three names give "A, B i C", two
// give "A i B". One element is returned as it is, and an empty list gives an empty text.
QString PolaczListe(const QStringList& elementy)
{
    QString t;
    for (qsizetype i = 0; i < elementy.size(); ++i) {
        if (i > 0)
            t += i == elementy.size() - 1 ? rsSpojniki.Tekst() : QStringLiteral(", ");
        t += elementy.at(i);
    }
    return t;
}

// Rewrites a compact date for use in a sentence. For "<05.1850" the marker selects
// rsDataZdaniaPrzed and is cut off, "05.1850" becomes the numbers 5 and 1850, these are formatted
// by the month pattern, and the result is wrapped in the marker's template. Text that does not
// parse comes back trimmed but otherwise unchanged, marker included.
QString DataZdania(const QString& tekst)
{
    const QString t = tekst.trimmed();
    QString reszta = t;
    const TNapis* otoczka = nullptr;
    if (reszta.startsWith(QLatin1Char('<')))
        otoczka = &rsDataZdaniaPrzed;
    else if (reszta.startsWith(QLatin1Char('>')))
        otoczka = &rsDataZdaniaPo;
    else if (reszta.startsWith(QLatin1Char('~')))
        otoczka = &rsDataZdaniaOkolo;
    if (otoczka)
        reszta = reszta.mid(1);
    // A lone marker and a form with a slash, such as "1850/1851", are returned whole, because the
    // split at dots below cannot take them apart.
    if (reszta.isEmpty() || reszta.contains(QLatin1Char('/')))
        return t;
    const QStringList czesci = reszta.split(QLatin1Char('.'));
    if (czesci.size() > 3)
        return t;
    QList<int> liczby;
    for (const QString& c : czesci) {
        bool ok = false;
        const int n = c.toInt(&ok);
        // toInt accepts spaces around a number, so the comparison with the trimmed part is what
        // rejects "05. 1850". Zero and negative parts are refused as well, and one bad part leaves
        // the whole date as it was written.
        if (!ok || n < 1 || c.trimmed() != c)
            return t;
        liczby << n;
    }
    QString wynik;
    // The parts run from day to year, so their count tells what is present: one is a bare year,
    // two are month and year, with 0 passed for the day, and three are a full date.
    if (liczby.size() == 1)
        wynik = QString::number(liczby.at(0));
    else if (liczby.size() == 2)
        wynik = FormatujDate(rsDataZdaniaMiesiac, 0, liczby.at(0), liczby.at(1));
    else
        wynik = FormatujDate(rsDataZdaniaDzien, liczby.at(0), liczby.at(1), liczby.at(2));
    return otoczka ? Formatuj(*otoczka, {wynik}) : wynik;
}

} // namespace KroBio

using KroBio::DzieciSlownie;
using KroBio::PolaczListe;

// Composes the long text in a fixed order: birth and origin, attributes, a paragraph for each
// union, death and burial, historical background, note. One akapit variable serves all the
// paragraphs; DodajAkapit copies it without emptying it, so it must be cleared before the next one
// starts.
QString BiografiaPelna(TKroDb& db, qint64 osobaId)
{
    if (!OsobaIstnieje(db, osobaId))
        return QString();
    const TOsobaKarta karta = KartaOsoby(db, osobaId);
    const QString& plec = karta.Plec;
    // Held in a local for the whole function, because the pointers from WybierzFakt for birth,
    // baptism, death and burial lead into this list.
    const TZdarzeniaEdycja zdarzenia = Zdarzenia(db, osobaId);
    QString tekst;

    // Birth and origin.
    QString akapit;
    // Stays 0 when there is no usable birth event or it has no year, which later switches off the
    // age at death.
    int rokUrodzenia = 0;
    if (const TZdarzenieEdycja* ur = WybierzFakt(zdarzenia, QStringLiteral("birth"))) {
        rokUrodzenia = ur->Data.Rok;
        const QString kiedy = KiedyGdzieFaktu(*ur);
        // A recorded birth without date and place is told differently from no birth event at all:
        // the first says that the date and place are unknown, the second that nothing is known of
        // the birth.
        DodajZdanie(akapit, kiedy.isEmpty() ? Formatuj(rsUrodzenieNieznane, {karta.Nazwa})
                                            : Formatuj(FormaWgPlci(plec, rsUrodzilM, rsUrodzilF), {karta.Nazwa, kiedy}));
    } else {
        DodajZdanie(akapit, Formatuj(rsNarodzinyNieznane, {karta.Nazwa}));
    }
    if (!karta.Rodowe.isEmpty() && plec == QLatin1String("F"))
        DodajZdanie(akapit, Formatuj(rsZDomu, {karta.Rodowe}));
    const TKrewniLista rodzice = RodziceOsoby(db, osobaId);
    if (!rodzice.isEmpty())
        DodajZdanie(akapit, Formatuj(rsRodzice, {PolaczListe(Etykiety(rodzice))}));
    if (const TZdarzenieEdycja* chrzest = WybierzFakt(zdarzenia, QStringLiteral("baptism"))) {
        const QString kiedy = KiedyGdzieFaktu(*chrzest);
        if (!kiedy.isEmpty())
            DodajZdanie(akapit, Formatuj(FormaWgPlci(plec, rsOchrzczonyM, rsOchrzczonyF), {kiedy}));
    }
    DodajAkapit(tekst, akapit);

    // Attributes.
    akapit.clear();
    // Attribute types that get no sentence in the biography. An attribute is also skipped when its
    // value is blank, when it is rejected, or when PoleKontaktoweZmarlego holds for its type and
    // the person's deceased flag.
    static const QStringList kPomijane {QStringLiteral("status"), QStringLiteral("blood_group"),
        QStringLiteral("nameday"), QStringLiteral("phone")};
    for (const TZdarzenieWiersz& a : AtrybutyOsoby(db, osobaId)) {
        const QString wartosc = a.Opis.trimmed();
        if (wartosc.isEmpty() || a.Status == QLatin1String("rejected") || kPomijane.contains(a.Typ)
            || PoleKontaktoweZmarlego(a.Typ, karta.Zmarly))
            continue;
        DodajZdanie(akapit, Formatuj(rsPole, {WielkaPierwsza(EtykietaPola(a.Typ)), wartosc}));
    }
    DodajAkapit(tekst, akapit);

    // One paragraph per union.
    for (const TZwiazekInfo& z : ZwiazkiOsoby(db, osobaId)) {
        akapit.clear();
        const QString partner = z.PartnerNazwa.trimmed();
        DodajZdanie(akapit, ZdanieZwiazku(z.Rodzaj, partner.isEmpty() ? rsPartnerNieznany.Tekst() : partner));
        const QString slub = SlubZwiazku(z);
        if (!slub.isEmpty())
            DodajZdanie(akapit, Formatuj(rsSlubKiedy, {slub}));
        // The divorce comes with a date only, so SamaData is used without a place, and the
        // sentence is dropped when the date is blank.
        const QString rozwod = z.DataRozwodu.trimmed();
        if (!rozwod.isEmpty())
            DodajZdanie(akapit,
                Formatuj(rsRozwodData, {SamaData(DokladnoscTekstuDaty(rozwod), KroBio::DataZdania(rozwod))}));
        if (!z.Dzieci.isEmpty())
            DodajZdanie(akapit,
                Formatuj(rsZTegoZwiazku, {DzieciSlownie(int(z.Dzieci.size())), PolaczListe(Etykiety(z.Dzieci))}));
        DodajAkapit(tekst, akapit);
    }

    // Death and burial.
    akapit.clear();
    if (const TZdarzenieEdycja* zg = WybierzFakt(zdarzenia, QStringLiteral("death"))) {
        const QString kiedy = KiedyGdzieFaktu(*zg);
        DodajZdanie(akapit, kiedy.isEmpty() ? FormaWgPlci(plec, rsZgonNieznanyM, rsZgonNieznanyF).Tekst()
                                            : Formatuj(FormaWgPlci(plec, rsZmarlM, rsZmarlF), {kiedy}));
        // The age is a plain difference of years, hence the "około" in the sentence: 1850 and 1912
        // give 62, though the birthday may not have come yet. Equal years use the under-one-year
        // wording. A negative difference or one above 119 gives no age sentence.
        if (rokUrodzenia > 0 && zg->Data.Rok > 0) {
            const int roznica = zg->Data.Rok - rokUrodzenia;
            if (roznica == 0)
                DodajZdanie(akapit, FormaWgPlci(plec, rsWiekZgonuNiemowleM, rsWiekZgonuNiemowleF));
            else if (roznica >= 1 && roznica <= 119)
                DodajZdanie(akapit, Formatuj(FormaWgPlci(plec, rsWiekZgonuM, rsWiekZgonuF), {LiczbaLat(roznica)}));
        }
    } else if (!karta.Zmarly) {
        // Reached only when no usable death event exists. A person marked as deceased without such
        // an event gets no sentence about death, since saying that there is no information on it
        // would contradict the flag.
        DodajZdanie(akapit, rsBrakZgonu);
    }
    if (const TZdarzenieEdycja* pochowek = WybierzFakt(zdarzenia, QStringLiteral("burial"))) {
        const QString kiedy = KiedyGdzieFaktu(*pochowek);
        if (!kiedy.isEmpty())
            DodajZdanie(akapit, Formatuj(FormaWgPlci(plec, rsPochowanyM, rsPochowanyF), {kiedy}));
    }
    DodajAkapit(tekst, akapit);

    DodajAkapit(tekst, TloHistoryczne(db, osobaId, plec));
    if (!karta.Notatka.trimmed().isEmpty())
        DodajAkapit(tekst, Formatuj(rsZNotatki, {karta.Notatka.trimmed()}));
    return tekst;
}

// The short text is the person's label on the first line and, if any facts are known, all the
// sentences together on the second. Without facts the label stands alone, with no line break after
// it.
QString BiografiaKrotka(TKroDb& db, qint64 osobaId)
{
    if (!OsobaIstnieje(db, osobaId))
        return QString();
    const QString pierwsza = EtykietaOsoby(db, osobaId);
    QString zdania;
    const TZdarzeniaEdycja zdarzenia = Zdarzenia(db, osobaId);
    if (const TZdarzenieEdycja* ur = WybierzFakt(zdarzenia, QStringLiteral("birth")))
        if (!ur->Miejsce.trimmed().isEmpty())
            DodajZdanie(zdania, Formatuj(rsPole, {WielkaPierwsza(rsMiejsceUrodzenia), ur->Miejsce.trimmed()}));
    // Stops at the first occupation that is neither rejected nor blank, so later ones do not
    // appear in the short text.
    for (const TZdarzenieWiersz& a : AtrybutyOsoby(db, osobaId))
        if (a.Typ == QLatin1String("occupation") && a.Status != QLatin1String("rejected")
            && !a.Opis.trimmed().isEmpty()) {
            DodajZdanie(zdania, Formatuj(rsPole, {WielkaPierwsza(rsZawod), a.Opis.trimmed()}));
            break;
        }
    QStringList partnerzy;
    QStringList rodzaje;
    int dzieci = 0;
    // partnerzy and rodzaje grow together, which keeps the kind at the same index as its partner.
    // Children are counted for every union, including one whose partner has no name.
    for (const TZwiazekInfo& z : ZwiazkiOsoby(db, osobaId)) {
        if (!z.PartnerNazwa.trimmed().isEmpty()) {
            partnerzy << z.PartnerNazwa.trimmed();
            rodzaje << z.Rodzaj;
        }
        dzieci += int(z.Dzieci.size());
    }
    if (partnerzy.size() == 1) {
        DodajZdanie(zdania, ZdanieZwiazku(rodzaje.first(), partnerzy.first()));
    } else if (partnerzy.size() > 1) {
        // The heading for marriages is used only if every named partner comes from one. A marriage
        // and an engagement give a count of 1 against a size of 2, so the general heading is
        // taken.
        const bool malzenstwa = rodzaje.count(QStringLiteral("marriage")) == rodzaje.size();
        DodajZdanie(zdania, Formatuj(malzenstwa ? rsMalzenstwa : rsZwiazki, {PolaczListe(partnerzy)}));
    }
    if (dzieci > 0)
        DodajZdanie(zdania, WielkaPierwsza(DzieciSlownie(dzieci)) + QLatin1Char('.'));
    return zdania.isEmpty() ? pierwsza : pierwsza + kKoniecLinii + zdania;
}

// The long text of a union: the couple with marriage events, status and divorce in the first
// paragraph, then the children, then the note. The last two appear only when there is something to
// put in them.
QString BiografiaZwiazku(TKroDb& db, qint64 zwiazekId)
{
    if (zwiazekId < 1)
        return QString();
    const TZwiazekDoOpisu o = WczytajDoOpisu(db, zwiazekId);
    QString tekst;
    QString akapit;
    DodajZdanie(akapit, Formatuj(rsPole, {WielkaPierwsza(EtykietaRodzajuZwiazku(o.Zwiazek.Rodzaj)), o.Partnerzy}));
    for (const QString& z : ZdarzeniaSlubne(o.Zdarzenia))
        DodajZdanie(akapit, z);
    // The status "unknown" says nothing to a reader and gets no sentence. Other labels are lowered
    // because they stand after a colon, inside the sentence.
    if (o.Zwiazek.Status != QLatin1String("unknown"))
        DodajZdanie(akapit, Formatuj(rsStanZwiazku, {EtykietaStatusuZwiazku(o.Zwiazek.Status).toLower()}));
    if (const TZdarzenieEdycja* r = WybierzFakt(o.Zdarzenia, QStringLiteral("divorce"))) {
        const QString kiedy = KiedyGdzieFaktu(*r);
        if (!kiedy.isEmpty())
            DodajZdanie(akapit, Formatuj(rsRozwod, {kiedy}));
    }
    DodajAkapit(tekst, akapit);
    if (!o.Dzieci.isEmpty())
        DodajAkapit(tekst,
            Formatuj(rsDzieciZwiazku, {DzieciSlownie(int(o.Dzieci.size())), PolaczListe(EtykietyDzieci(o.Dzieci))}));
    if (!o.Zwiazek.Notatka.trimmed().isEmpty())
        DodajAkapit(tekst, Formatuj(rsZNotatki, {o.Zwiazek.Notatka.trimmed()}));
    return tekst;
}

// The couple's names make the first line, and the marriage events with the number of children the
// second. The children are counted but not named here, unlike in BiografiaZwiazku.
QString BiografiaZwiazkuKrotka(TKroDb& db, qint64 zwiazekId)
{
    if (zwiazekId < 1)
        return QString();
    const TZwiazekDoOpisu o = WczytajDoOpisu(db, zwiazekId);
    QString zdania;
    for (const QString& z : ZdarzeniaSlubne(o.Zdarzenia))
        DodajZdanie(zdania, z);
    if (!o.Dzieci.isEmpty())
        DodajZdanie(zdania, Formatuj(rsRazem, {DzieciSlownie(int(o.Dzieci.size()))}));
    return zdania.isEmpty() ? o.Partnerzy : o.Partnerzy + kKoniecLinii + zdania;
}

namespace {

// The owner column is one of two names of ours, never outside text.
TBiografia WczytajBiografie(TKroDb& db, const char* kolumna, qint64 id)
{
    // The owner id is set before anything is read, so the caller gets a record tied to its person
    // or union even when the database is closed or no biography is stored.
    TBiografia b;
    (QLatin1String(kolumna) == QLatin1String("person_id") ? b.OsobaId : b.ZwiazekId) = id;
    if (!db.Otwarta())
        return b;
    for (auto w = db.Wiersze(QStringLiteral("SELECT id, COALESCE(text_full, ''), COALESCE(text_short, ''), "
                                            "COALESCE(updated_at, created_at, '') FROM bio WHERE %1 = ?")
                                 .arg(QLatin1String(kolumna)),
             {ParamLiczba(id)});
         !w->KoniecWierszy; w->Dalej()) {
        // A missing text arrives as an empty string thanks to COALESCE, and Zmieniono falls back
        // to the creation time when the row has no update time.
        b.Id = w->PoleNr(0).JakoLiczba64();
        b.TekstPelny = w->PoleNr(1).JakoTekst();
        b.TekstKrotki = w->PoleNr(2).JakoTekst();
        b.Zmieniono = w->PoleNr(3).JakoTekst();
    }
    return b;
}

// Keeps one row per owner by looking for an existing one and updating it, and inserts only when
// none is found. A closed database or an owner id below 1 raises EKroBio before any query runs.
void ZapiszBiografie(TKroDb& db, const char* kolumna, qint64 id, const QString& pelny, const QString& krotki)
{
    if (!db.Otwarta())
        throw EKroBio(rsBazaNieOtwarta.Tekst());
    if (id < 1)
        throw EKroBio(rsBezWlasciciela.Tekst());
    const QString p = pelny.trimmed(), k = krotki.trimmed();
    const QString kol = QLatin1String(kolumna);
    const qint64 jest = db.LiczbaZ(
        QStringLiteral("SELECT COALESCE((SELECT id FROM bio WHERE %1 = ?), 0)").arg(kol), {ParamLiczba(id)});
    // Two blank texts mean that the biography is removed: the row is deleted if there is one, and
    // no empty row is created if there is not. With a single blank text the row is kept.
    if (p.isEmpty() && k.isEmpty()) {
        if (jest > 0)
            db.WykonajZ(QStringLiteral("DELETE FROM bio WHERE id = ?"), {ParamLiczba(jest)});
        return;
    }
    if (jest < 1)
        db.WykonajZ(QStringLiteral("INSERT INTO bio(%1, text_full, text_short, updated_at) "
                                   "VALUES (?, ?, ?, datetime('now'))")
                        .arg(kol),
            {ParamLiczba(id), ParamTekst(p), ParamTekst(k)});
    else
        db.WykonajZ(QStringLiteral("UPDATE bio SET text_full = ?, text_short = ?, updated_at = datetime('now') "
                                   "WHERE id = ?"),
            {ParamTekst(p), ParamTekst(k), ParamLiczba(jest)});
}

// The short text takes precedence, and the full one stands in when the short is blank.
QString TekstBiografii(const TBiografia& b)
{
    const QString k = b.TekstKrotki.trimmed();
    return k.isEmpty() ? b.TekstPelny.trimmed() : k;
}

} // namespace

// The column name also decides where the id is stored: WczytajBiografie compares it with
// "person_id" and puts the id of any other column in ZwiazekId.
TBiografia WczytajBiografieOsoby(TKroDb& db, qint64 osobaId)
{
    return WczytajBiografie(db, "person_id", osobaId);
}

TBiografia WczytajBiografieZwiazku(TKroDb& db, qint64 zwiazekId)
{
    return WczytajBiografie(db, "union_id", zwiazekId);
}

// Both texts are trimmed on the way, and an EKroBio from ZapiszBiografie reaches the caller.
void ZapiszBiografieOsoby(TKroDb& db, qint64 osobaId, const QString& pelny, const QString& krotki)
{
    ZapiszBiografie(db, "person_id", osobaId, pelny, krotki);
}

void ZapiszBiografieZwiazku(TKroDb& db, qint64 zwiazekId, const QString& pelny, const QString& krotki)
{
    ZapiszBiografie(db, "union_id", zwiazekId, pelny, krotki);
}

// The union's text comes first and the person's is the fallback. If the union has no stored text
// and the person has only a full one, that full text is returned; with nothing stored the result
// is empty.
QString TekstDoRocznicy(TKroDb& db, qint64 osobaId, qint64 zwiazekId)
{
    if (!db.Otwarta())
        return QString();
    if (zwiazekId > 0) {
        const QString t = TekstBiografii(WczytajBiografieZwiazku(db, zwiazekId));
        if (!t.isEmpty())
            return t;
    }
    return osobaId > 0 ? TekstBiografii(WczytajBiografieOsoby(db, osobaId)) : QString();
}

// Builds a question to show before a biography is used, or an empty text when nobody concerned
// meets the WarunekZyjacych condition. A given union takes precedence and covers its partners and
// children; otherwise the circle is the person, the parents, the partners and the children, found
// through union_partner and child_link.
QString OstrzezenieRodo(TKroDb& db, qint64 osobaId, qint64 zwiazekId)
{
    if (!db.Otwarta() || (osobaId < 1 && zwiazekId < 1))
        return QString();
    // The persons concerned, each once.
    // The id is bound once, as the row of k.
    const QString zbior = zwiazekId > 0
        ? QStringLiteral("SELECT person_id FROM union_partner WHERE union_id IN k "
                         "UNION SELECT person_id FROM child_link WHERE union_id IN k")
        : QStringLiteral("SELECT id FROM k UNION "
                         "SELECT up.person_id FROM union_partner up JOIN child_link c ON c.union_id = up.union_id "
                         "WHERE c.person_id IN k UNION "
                         "SELECT up.person_id FROM union_partner up WHERE up.union_id IN "
                         "(SELECT union_id FROM union_partner WHERE person_id IN k) UNION "
                         "SELECT c.person_id FROM child_link c WHERE c.union_id IN "
                         "(SELECT union_id FROM union_partner WHERE person_id IN k)");
    // The id must be of the same kind as the query chosen above, because k stands for a union in
    // the first and for a person in the second.
    const TKroParamy p {ParamLiczba(zwiazekId > 0 ? zwiazekId : osobaId)};
    QStringList linie;
    int ile = 0;
    for (auto w = db.Wiersze(QStringLiteral("WITH k(id) AS (SELECT ?) SELECT p.id FROM person p WHERE p.id IN (") + zbior
                                 + QStringLiteral(") AND ") + WarunekZyjacych(QStringLiteral("p.id"))
                                 + QStringLiteral(" ORDER BY p.id"),
             p);
         !w->KoniecWierszy; w->Dalej()) {
        // Counting goes on past the tenth name so that the remainder is known: 13 persons give ten
        // lines and a last one with "i jeszcze 3".
        if (++ile <= 10)
            linie << QStringLiteral("- ") + ImionaNazwisko(db, w->PoleNr(0).JakoLiczba64());
    }
    if (ile == 0)
        return QString();
    if (ile > 10)
        linie << QStringLiteral("- ") + Formatuj(rsIJeszcze, {ile - 10});
    return Formatuj(rsOstrzezenieZyjacych, {linie.join(QLatin1Char('\n'))});
}

// Turns the text into report rows, where the number passed to DodajWiersz differs by role: 0 for
// the title, 1 for the subtitle, 3 for body text, 6 for the empty spacing rows and 7 for the
// footer. It only builds the list, and ZapiszBiografiePdf passes it on for writing.
TWierszeRaportu KroBio::WierszeBiografiiPdf(const QString& tytul, const QString& podtytul, const QString& tekst)
{
    TWierszeRaportu w;
    DodajWiersz(w, 0, tytul);
    if (!podtytul.trimmed().isEmpty())
        DodajWiersz(w, 1, podtytul);
    DodajWiersz(w, 6, QString());
    // Accepts both line endings, so the generated texts with "\r\n" and text with a bare "\n"
    // split alike and no "\r" is left at the end of a row.
    static const QRegularExpression kLinie(QStringLiteral("\r\n|\n"));
    for (const QString& linia : tekst.split(kLinie)) {
        if (linia.trimmed().isEmpty()) {
            DodajWiersz(w, 6, QString());
            continue;
        }
        // Filled by characters (code points), up to 88 a row.
        QString biezacy;
        qsizetype znakow = 0;
        for (const QString& slowo : linia.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            const qsizetype dl = slowo.toUcs4().size();
            // The added 1 is the space before the word: 80 characters and a word of 7 make 88 and
            // still fit, while a word of 8 makes 89 and starts a new row. The check for an empty
            // row lets a word longer than 88 stand whole in a row of its own.
            if (!biezacy.isEmpty() && znakow + 1 + dl > 88) {
                DodajWiersz(w, 3, biezacy);
                biezacy.clear();
                znakow = 0;
            }
            // Also true right after a full row was emitted above, so the word that did not fit
            // opens the next row and is not lost.
            if (biezacy.isEmpty()) {
                biezacy = slowo;
                znakow = dl;
            } else {
                biezacy += QLatin1Char(' ') + slowo;
                znakow += 1 + dl;
            }
        }
        // Emits what is left of the source line. Each source line ends its own row, so short lines
        // are not run together.
        if (!biezacy.isEmpty())
            DodajWiersz(w, 3, biezacy);
    }
    DodajWiersz(w, 6, QString());
    DodajWiersz(w, 7, Formatuj(rsStopkaPdf, {QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"))}));
    return w;
}

// The title is used twice, as the first row of the report and as a separate argument to
// ZapiszRaportPdf, whose result is returned unchanged.
QString ZapiszBiografiePdf(const QString& plik, const QString& tytul, const QString& podtytul, const QString& tekst)
{
    return ZapiszRaportPdf(KroBio::WierszeBiografiiPdf(tytul, podtytul, tekst), plik, tytul);
}
