/*
 * Takes postal addresses apart from free text, puts them together again as text, and keeps them in
 * the address table. Parsing and formatting share a country profile, which supplies the prefixes,
 * endings, markers and number order, so the country code has to be settled before either starts.
 * Saving settles the code from the address, then from its place and the place's parents, writes
 * the row, and passes the country and division on to the place. The listing functions gather the
 * addresses linked to events and attributes for checking or choosing. The last functions create
 * the tables and columns and convert older entries; the table must exist before its division
 * columns are added or filled.
 */
#include "places/KroAdresy.h"

#include "app/KroNapisy.h"
#include "core/KroAscii.h"
#include "core/KroDb.h"
#include "persons/KroFormyOsoby.h"
#include "places/KroPrzynaleznosc.h"

#include <QCollator>
#include <QSet>

#include <algorithm>

namespace {

// The empty test comes first because s[0] needs at least one character. Only the ASCII digits 0 to
// 9 count.
bool ZaczynaSieCyfra(const QString& s)
{
    return !s.isEmpty() && s[0] >= QLatin1Char('0') && s[0] <= QLatin1Char('9');
}

// Looks from word od onwards for a flat marker of the profile, with the number joined to it or
// standing in the next word. If "m." is a marker, both "m.5" and "m. 5" give flat 5, and the words
// used are removed from w so that the later search for a house number cannot pick them up. A
// marker without a digit after it is left in the text.
void ZnajdzLokal(QStringList& w, int od, const TProfilAdresu& profil, TAdres& adres)
{
    for (int i = od; i < w.size(); ++i) {
        const int d = DlugoscPrzedrostka(w[i], profil.ZnacznikiLokalu);
        if (d == 0)
            continue;
        QString wartosc = Przytnij(w[i].mid(d));
        if (wartosc.isEmpty() && i + 1 < w.size()) {
            wartosc = w[i + 1];
            // The number word goes first, while index i still points at the marker, which is
            // removed below.
            if (ZawieraCyfre(w[i + 1]))
                w.removeAt(i + 1);
        }
        if (ZawieraCyfre(wartosc)) {
            adres.NrLokalu = wartosc;
            w.removeAt(i);
            return;
        }
    }
}

// Handles layouts where the number precedes the street. It returns false, with nothing changed,
// unless the first word starts with a digit and at least one more word follows to serve as the
// street.
bool RozlozNumerNaPoczatku(QStringList& w, const TProfilAdresu& profil, TAdres& adres)
{
    if (w.size() < 2 || !ZaczynaSieCyfra(w[0]))
        return false;
    const int ukosnik = int(w[0].indexOf(QLatin1Char('/')));
    // In this order the flat stands before the slash: "5/12 High Street" gives flat 5 and house
    // 12. When a flat is already known, the whole word is taken as the house number.
    if (ukosnik >= 0 && Pusty(adres.NrLokalu)) {
        adres.NrLokalu = w[0].left(ukosnik);
        adres.NrDomu = w[0].mid(ukosnik + 1);
    } else {
        adres.NrDomu = w[0];
    }
    int k = 0;
    // The last word with a street ending marks where the street stops. If "Street" is such an
    // ending, "12 High Street Leeds" gives k = 2, street "High Street" and locality "Leeds".
    // Without an ending, or with it as the last word, everything after the number is the street.
    for (int i = int(w.size()) - 1; i >= 1; --i)
        if (MaKoncowkeUlicy(w[i], profil)) {
            k = i;
            break;
        }
    if (k > 0 && k < w.size() - 1) {
        if (Pusty(adres.Miejscowosc))
            adres.Miejscowosc = ZlaczSlowa(w, k + 1, int(w.size()) - 1);
        adres.Ulica = ZlaczSlowa(w, 1, k);
    } else {
        adres.Ulica = ZlaczSlowa(w, 1, int(w.size()) - 1);
    }
    return true;
}

// Splits one part of the text into street, house and flat. The order matters: the flat and the
// place name are cut off first, because the house number is then taken as the last word starting
// with a digit. It clears pewny when words are left over and never sets it, so a doubt raised
// earlier stays.
void RozlozUliceINumer(
    const QString& tekst, const QString& nazwaMiejsca, const TProfilAdresu& profil, TAdres& adres, bool& pewny)
{
    QStringList w = SlowaTekstu(tekst);
    // Where the number follows the street the search starts at word 1, so the first word stays
    // with the street. Where the number comes first, a flat marker may open the text, so word 0 is
    // searched too.
    ZnajdzLokal(w, profil.NumerPrzedUlica ? 0 : 1, profil, adres);
    const QString loc = OdetnijKoncowke(w, nazwaMiejsca, 1);
    if (!Pusty(loc))
        adres.Miejscowosc = loc;
    if (profil.NumerPrzedUlica && RozlozNumerNaPoczatku(w, profil, adres))
        return;
    int k = -1;
    // Going backwards and stopping at word 1 keeps a street that itself starts with a number: "3
    // Maja 12" gives k = 2, house 12 and street "3 Maja".
    for (int i = int(w.size()) - 1; i >= 1; --i)
        if (ZaczynaSieCyfra(w[i])) {
            k = i;
            break;
        }
    if (k < 0) {
        adres.Ulica = ZlaczSlowa(w, 0, int(w.size()) - 1);
        return;
    }
    const int ukosnik = int(w[k].indexOf(QLatin1Char('/')));
    // Here the house stands before the slash, the reverse of the number-first layout: "Lipowa
    // 12/5" gives house 12 and flat 5.
    if (ukosnik >= 0 && Pusty(adres.NrLokalu)) {
        adres.NrDomu = w[k].left(ukosnik);
        adres.NrLokalu = w[k].mid(ukosnik + 1);
    } else {
        adres.NrDomu = w[k];
    }
    adres.Ulica = ZlaczSlowa(w, 0, k - 1);
    // Words after the number have no field of their own. They are kept in the note and the result
    // is marked as doubtful.
    if (k < w.size() - 1) {
        pewny = false;
        adres.Notatka = DolaczCzesc(adres.Notatka, ZlaczSlowa(w, k + 1, int(w.size()) - 1), QStringLiteral(" "));
    }
}

} // namespace

// Joins two texts with sep only when both have content, so callers can chain optional fields
// without stray separators: joining "" and "12" gives "12". Only b is trimmed here; a comes back
// as it was passed, which is why callers trim the first piece themselves.
QString DolaczCzesc(const QString& a, const QString& b, const QString& sep)
{
    const QString t = Przytnij(b);
    if (t.isEmpty())
        return a;
    if (Pusty(a))
        return t;
    return a + sep + t;
}

bool ZawieraCyfre(const QString& s)
{
    for (const QChar c : s)
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            return true;
    return false;
}

// Accepts ASCII letters, digits, hyphen and slash, so "12A" and "12/5" pass, and so does a plain
// "B". A digit is not required; a caller that needs one must test for it. Any space or accented
// letter makes it false.
bool WygladaNaNumer(const QString& s)
{
    if (Pusty(s))
        return false;
    for (const QChar c : s) {
        const bool ok = c == QLatin1Char('-') || c == QLatin1Char('/')
            || (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
            || (c >= QLatin1Char('a') && c <= QLatin1Char('z'));
        if (!ok)
            return false;
    }
    return true;
}

// Empty pieces are dropped, so runs of spaces do not produce empty words and blank text gives an
// empty list.
QStringList SlowaTekstu(const QString& tekst)
{
    QStringList w;
    for (const QString& s : Przytnij(tekst).split(QLatin1Char(' ')))
        if (!s.isEmpty())
            w.append(s);
    return w;
}

// Joins the words from od to do_, both included. The bounds are limited to the list, so an end of
// -1, as passed for an empty list, gives an empty text.
QString ZlaczSlowa(const QStringList& slowa, int od, int do_)
{
    QString wynik;
    for (int i = qMax(0, od); i <= do_ && i < slowa.size(); ++i)
        wynik = DolaczCzesc(wynik, slowa[i], QStringLiteral(" "));
    return wynik;
}

// A single digit is enough to pass, so RozlozAdres has to test the flat, house, building and
// division markers before asking this.
bool WygladaNaUlice(const QString& czesc, const TProfilAdresu& profil)
{
    if (DlugoscPrzedrostka(czesc, profil.PrzedrostkiUlic) >= 1 || ZawieraCyfre(czesc))
        return true;
    if (!profil.KoncowkiUlic.isEmpty())
        for (const QString& s : SlowaTekstu(czesc))
            if (MaKoncowkeUlicy(s, profil))
                return true;
    return false;
}

// Cuts a closing word of exactly two ASCII capitals: "Springfield IL" returns "IL" and leaves
// "Springfield" in tekst. Without a match tekst is not touched, not even its spacing.
QString OdetnijStan(QString& tekst)
{
    QStringList w = SlowaTekstu(tekst);
    if (w.isEmpty())
        return QString();
    const QString s = w.last();
    if (s.size() == 2 && s[0] >= QLatin1Char('A') && s[0] <= QLatin1Char('Z') && s[1] >= QLatin1Char('A')
        && s[1] <= QLatin1Char('Z')) {
        w.removeLast();
        tekst = w.join(QLatin1Char(' '));
        return s;
    }
    return QString();
}

// Removes the words of wzor from the end of w, ignoring case, and returns them as they were
// spelled in w. An empty result means that w is unchanged.
QString OdetnijKoncowke(QStringList& w, const QString& wzor, int minZostaw)
{
    const QStringList p = SlowaTekstu(wzor);
    // The comparison is strict, so more than minZostaw words must remain. With minZostaw 1 and the
    // name "Kraków", "Lipowa 12 Kraków" has 3 words against a limit of 2 and is cut, while "Lipowa
    // Kraków" stays whole.
    if (p.isEmpty() || w.size() <= minZostaw + p.size())
        return QString();
    QCollator c;
    c.setCaseSensitivity(Qt::CaseInsensitive);
    const int start = int(w.size() - p.size());
    for (int i = 0; i < p.size(); ++i)
        if (c.compare(w[start + i], p[i]) != 0)
            return QString();
    const QString wynik = w.mid(start).join(QLatin1Char(' '));
    w = w.mid(0, start);
    return wynik;
}

// The profile's prefix is put only before a value that looks like a number, such as "4" or "B". A
// value with a space, such as "Block 4", is taken to carry its own word already.
QString BudynekDoOpisu(const TAdres& adres, const TProfilAdresu& profil)
{
    const QString b = Przytnij(adres.Budynek);
    if (!Pusty(profil.PrzedrostekBudynku) && WygladaNaNumer(b))
        return profil.PrzedrostekBudynku + b;
    return b;
}

// An explicit code wins over the country name, and is returned trimmed and in capitals.
QString KodKrajuAdresu(const TAdres& adres)
{
    const QString k = Przytnij(adres.KodKraju).toUpper();
    return k.isEmpty() ? KodKrajuZNazwy(adres.Kraj) : k;
}

// Parses the text part by part, each part going to the first test that claims it. The result is
// true when a postal code, a marked house number or a street was found; pewny tells separately
// whether the split can stand without a check. "Kraków" alone fills the locality but returns
// false.
bool RozlozAdres(const QString& tekst, const QString& kodKraju, const QString& nazwaMiejsca, TAdres& adres, bool& pewny)
{
    // Everything the caller had in adres is discarded, including its id and place, so those must
    // be set after this call.
    adres = TAdres();
    pewny = true;
    bool wynik = false;
    // The whole text is kept, so the original wording survives whatever the split makes of it.
    adres.TekstOryginalny = Przytnij(tekst);
    if (adres.TekstOryginalny.isEmpty()) {
        pewny = false;
        return false;
    }
    QString t = tekst;
    // Semicolons separate parts just as commas do.
    t.replace(QLatin1Char(';'), QLatin1Char(','));
    QStringList czesci;
    for (const QString& c : t.split(QLatin1Char(',')))
        if (!Pusty(c))
            czesci.append(Przytnij(c));
    QString kod = Przytnij(kodKraju).toUpper();
    // A country is recognised only as the last of at least two parts, so a text of one part stays
    // available as a street or locality. A recognised name replaces the code given by the caller,
    // and this must happen before the profile is chosen.
    if (czesci.size() >= 2 && !ZawieraCyfre(czesci.last()) && !KodKrajuZNazwy(czesci.last()).isEmpty()) {
        adres.Kraj = czesci.last();
        kod = KodKrajuZNazwy(adres.Kraj);
        czesci.removeLast();
    }
    const TProfilAdresu profil = ProfilKraju(kod);
    adres.KodKraju = kod;
    bool ulica = false;
    for (int i = 0; i < czesci.size(); ++i) {
        const QString& czesc = czesci[i];
        int dl = 0;
        // The position is counted from 1, with 0 for no code, hence the p - 1 below. For "30-001
        // Kraków" with a match of p = 1 and dl = 6, the code is "30-001", nothing stands before it
        // and "Kraków" follows.
        const int p = ZnajdzKodPocztowy(czesc, profil, dl);
        if (p > 0) {
            adres.KodPocztowy = czesc.mid(p - 1, dl);
            QString przed = Przytnij(czesc.left(p - 1));
            const QString po = Przytnij(czesc.mid(p - 1 + dl));
            // In US addresses the state stands between the town and the code. It is cut off first,
            // or "Springfield IL 62701" would leave "Springfield IL" as the locality.
            if (profil.Kod == QLatin1String("US")) {
                const QString stan = OdetnijStan(przed);
                if (!stan.isEmpty())
                    adres.Region = stan;
            }
            // Street and code may share one part: "Lipowa 12 30-001 Kraków" sends "Lipowa 12" to
            // the street split. The text after the code then replaces any locality that split has
            // found.
            if (!ulica && !Pusty(przed) && WygladaNaUlice(przed, profil)) {
                RozlozUliceINumer(przed, nazwaMiejsca, profil, adres, pewny);
                ulica = true;
                if (!po.isEmpty())
                    adres.Miejscowosc = po;
            } else {
                const QString m = Przytnij(przed + QLatin1Char(' ') + po);
                if (!m.isEmpty())
                    adres.Miejscowosc = m;
            }
            wynik = true;
            continue;
        }
        int d = DlugoscPrzedrostka(czesc, profil.ZnacznikiLokalu);
        // A flat alone does not make the parse succeed, so wynik stays as it is.
        if (d > 0 && ZawieraCyfre(czesc) && Pusty(adres.NrLokalu)) {
            adres.NrLokalu = Przytnij(czesc.mid(d));
            continue;
        }
        d = DlugoscPrzedrostka(czesc, profil.ZnacznikiDomu);
        if (d > 0 && ZawieraCyfre(czesc)) {
            adres.NrDomu = Przytnij(czesc.mid(d));
            wynik = true;
            continue;
        }
        // The marker word is kept here, unlike in the branches around it, since BudynekDoOpisu
        // prints text that is not a bare number as it stands.
        if (DlugoscPrzedrostka(czesc, profil.ZnacznikiBudynku) > 0) {
            adres.Budynek = czesc;
            continue;
        }
        // The division fields take the first marked part each. A second one falls through to the
        // later tests instead of overwriting the first.
        d = DlugoscPrzedrostka(czesc, profil.SlowaRegionu);
        if (d > 0 && Pusty(adres.Region)) {
            adres.Region = Przytnij(czesc.mid(d));
            continue;
        }
        d = DlugoscPrzedrostka(czesc, profil.SlowaPodregionu);
        if (d > 0 && Pusty(adres.Podregion)) {
            adres.Podregion = Przytnij(czesc.mid(d));
            continue;
        }
        d = DlugoscPrzedrostka(czesc, profil.SlowaGminy);
        if (d > 0 && Pusty(adres.Gmina)) {
            adres.Gmina = Przytnij(czesc.mid(d));
            continue;
        }
        // Only one part may become the street. Later parts with digits go on to the house number
        // test or into the note.
        if (!ulica && WygladaNaUlice(czesc, profil)) {
            RozlozUliceINumer(czesc, nazwaMiejsca, profil, adres, pewny);
            ulica = true;
            wynik = true;
            continue;
        }
        // Covers a number split from its street by a comma: if "ul." is a street prefix, "ul.
        // Lipowa, 12" gives the street in the first part and house 12 here.
        if (ulica && Pusty(adres.NrDomu) && ZaczynaSieCyfra(czesc) && WygladaNaNumer(czesc)) {
            adres.NrDomu = czesc;
            continue;
        }
        // Parts without digits or markers are placed by position: first the locality, then the
        // region if the profile allows it, then the country if it is the last part. A country
        // taken this way does not change KodKraju.
        if (!ZawieraCyfre(czesc)) {
            if (Pusty(adres.Miejscowosc)) {
                adres.Miejscowosc = czesc;
                continue;
            }
            if (profil.WolnaCzescToRegion && Pusty(adres.Region)) {
                adres.Region = czesc;
                continue;
            }
            if (Pusty(adres.Kraj) && i == czesci.size() - 1) {
                adres.Kraj = czesc;
                continue;
            }
        }
        // Whatever no test has claimed is kept in the note, and the address is marked for
        // checking.
        pewny = false;
        adres.Notatka = DolaczCzesc(adres.Notatka, czesc, QStringLiteral(", "));
    }
    if (!wynik)
        pewny = false;
    adres.AutoRozbior = pewny ? TAdres::arRozlozony : TAdres::arDoPrzejrzenia;
    return wynik;
}

// Builds the text in one of three layouts: number before street, house number with a prefix word,
// or street followed by number. Without pelny it stops at the street line; with it the locality,
// division, postal code and country follow. The choice depends on KodKrajuAdresu, so an address
// without a usable code or country name gets whatever profile an empty code has.
QString FormatujAdres(const TAdres& adres, bool pelny)
{
    const TProfilAdresu profil = ProfilKraju(KodKrajuAdresu(adres));
    const QString lokal = Przytnij(adres.NrLokalu);
    QString ogon;
    QString wynik;
    if (profil.NumerPrzedUlica) {
        QString linia = DolaczCzesc(Przytnij(adres.NrDomu), adres.Ulica, QStringLiteral(" "));
        if (!lokal.isEmpty()) {
            // The US layout puts the flat after the street on the same line; the other
            // number-first countries open the address with it.
            if (profil.Kod == QLatin1String("US"))
                linia = DolaczCzesc(linia, profil.PrzedrostekLokalu + lokal, QStringLiteral(" "));
            else
                wynik = profil.PrzedrostekLokalu + lokal;
        }
        wynik = DolaczCzesc(wynik, BudynekDoOpisu(adres, profil), QStringLiteral(", "));
        wynik = DolaczCzesc(wynik, linia, QStringLiteral(", "));
        // The US tail reads "Springfield, IL 62701", with the region and code joined by a space.
        // Elsewhere the locality and region are joined by a comma and the code comes last.
        if (pelny) {
            if (profil.Kod == QLatin1String("US"))
                ogon = DolaczCzesc(Przytnij(adres.Miejscowosc),
                    DolaczCzesc(Przytnij(adres.Region), adres.KodPocztowy, QStringLiteral(" ")), QStringLiteral(", "));
            else
                ogon = DolaczCzesc(DolaczCzesc(Przytnij(adres.Miejscowosc), adres.Region, QStringLiteral(", ")),
                    adres.KodPocztowy, QStringLiteral(" "));
        }
    } else if (!Pusty(profil.PrzedrostekDomu)) {
        wynik = Przytnij(adres.Ulica);
        if (!Pusty(adres.NrDomu))
            wynik = DolaczCzesc(wynik, profil.PrzedrostekDomu + Przytnij(adres.NrDomu), QStringLiteral(", "));
        wynik = DolaczCzesc(wynik, BudynekDoOpisu(adres, profil), QStringLiteral(", "));
        if (!lokal.isEmpty())
            wynik = DolaczCzesc(wynik, profil.PrzedrostekLokalu + lokal, QStringLiteral(", "));
        if (pelny) {
            ogon = Przytnij(adres.Miejscowosc);
            ogon = DolaczCzesc(ogon, adres.Podregion, QStringLiteral(", "));
            ogon = DolaczCzesc(ogon, adres.Region, QStringLiteral(", "));
            ogon = DolaczCzesc(ogon, adres.KodPocztowy, QStringLiteral(", "));
        }
    } else {
        QString linia = DolaczCzesc(Przytnij(adres.Ulica), adres.NrDomu, QStringLiteral(" "));
        if (!lokal.isEmpty()) {
            // A slash is attached without spaces, giving "Lipowa 12/5". DolaczCzesc would make it
            // "Lipowa 12 /5".
            if (profil.PrzedrostekLokalu == QLatin1String("/"))
                linia = linia + QLatin1Char('/') + lokal;
            else
                linia = DolaczCzesc(linia, profil.PrzedrostekLokalu + lokal, QStringLiteral(" "));
        }
        wynik = DolaczCzesc(linia, BudynekDoOpisu(adres, profil), QStringLiteral(", "));
        if (pelny)
            ogon = DolaczCzesc(Przytnij(adres.KodPocztowy), adres.Miejscowosc, QStringLiteral(" "));
    }
    if (pelny) {
        wynik = DolaczCzesc(wynik, ogon, QStringLiteral(", "));
        wynik = DolaczCzesc(wynik, adres.Kraj, QStringLiteral(", "));
    }
    return wynik;
}

// --- Storage -------------------------------------------------------------

namespace {

const TNapis rsRodzajZamieszkanie("kroadresy.rsrodzajzamieszkanie", "zamieszkanie");
const TNapis rsRodzajKorespondencyjny("kroadresy.rsrodzajkorespondencyjny", "adres korespondencyjny");

// The display name of a person as given name, space, surname (or reversed).
QString NazwaOsoby(TKroDb& db, qint64 osoba, bool nazwiskoNajpierw)
{
    // Each COALESCE is needed because joining NULL with || gives NULL in SQL, so one missing half
    // would lose the whole name. The space left by an empty half is trimmed off below.
    const QString wyr = nazwiskoNajpierw ? QStringLiteral("COALESCE(n.surname, '') || ' ' || COALESCE(n.given1, '')")
                                         : QStringLiteral("COALESCE(n.given1, '') || ' ' || COALESCE(n.surname, '')");
    return Przytnij(db.TekstZ(QStringLiteral("SELECT ") + wyr + QStringLiteral(" FROM person_name n WHERE n.id = ")
            + SqlNazwyDoPokazania(QStringLiteral("?")),
        {ParamLiczba(osoba)}));
}

// Looks among the main place names first and then among the other recorded names. When several
// match, the row with the lowest id is taken, so the result does not vary between runs; 0 means no
// match.
qint64 MiejsceONazwie(TKroDb& db, const QString& nazwa)
{
    const TKroParamy p = {ParamTekst(nazwa)};
    qint64 id = db.LiczbaZ(QStringLiteral("SELECT id FROM place WHERE name = ? ORDER BY id LIMIT 1"), p);
    if (id == 0)
        id = db.LiczbaZ(QStringLiteral("SELECT place_id FROM place_name WHERE name = ? AND place_id IS NOT NULL "
                                       "ORDER BY id LIMIT 1"),
            p);
    return id;
}

} // namespace

// Locality, country, division and note do not count. An address holding just a town is therefore
// empty here, and ZapiszAdres will not create a row for it.
bool AdresPusty(const TAdres& a)
{
    return Pusty(a.Ulica) && Pusty(a.NrDomu) && Pusty(a.NrLokalu) && Pusty(a.Budynek) && Pusty(a.KodPocztowy);
}

// An id below 1 or a missing row gives a default TAdres, so callers need no separate error path.
TAdres CzytajAdres(TKroDb& db, qint64 id)
{
    TAdres a;
    if (id <= 0)
        return a;
    // Fields are read by number below, so the column order must match. The linked place's current
    // name takes precedence over the stored locality, which serves when there is no link.
    auto w = db.Wiersze(QStringLiteral("SELECT a.id, COALESCE(a.street, ''), COALESCE(a.house_no, ''), "
                                       "COALESCE(a.flat_no, ''), COALESCE(a.building, ''), "
                                       "COALESCE(a.postal_code, ''), COALESCE(p.name, a.locality, ''), "
                                       "COALESCE(a.place_id, 0), COALESCE(a.country, ''), "
                                       "COALESCE(a.country_iso, ''), COALESCE(a.region, ''), "
                                       "COALESCE(a.subregion, ''), COALESCE(a.commune, ''), "
                                       "COALESCE(a.original_text, ''), COALESCE(a.auto_parsed, 0), "
                                       "COALESCE(a.note, '') FROM address a LEFT JOIN place p "
                                       "ON p.id = a.place_id WHERE a.id = ?"),
        {ParamLiczba(id)});
    if (w->KoniecWierszy)
        return a;
    a.Id = w->PoleNr(0).JakoLiczba64();
    a.Ulica = w->PoleNr(1).JakoTekst();
    a.NrDomu = w->PoleNr(2).JakoTekst();
    a.NrLokalu = w->PoleNr(3).JakoTekst();
    a.Budynek = w->PoleNr(4).JakoTekst();
    a.KodPocztowy = w->PoleNr(5).JakoTekst();
    a.Miejscowosc = w->PoleNr(6).JakoTekst();
    a.MiejsceId = w->PoleNr(7).JakoLiczba64();
    a.Kraj = w->PoleNr(8).JakoTekst();
    a.KodKraju = w->PoleNr(9).JakoTekst();
    a.Region = w->PoleNr(10).JakoTekst();
    a.Podregion = w->PoleNr(11).JakoTekst();
    a.Gmina = w->PoleNr(12).JakoTekst();
    a.TekstOryginalny = w->PoleNr(13).JakoTekst();
    a.AutoRozbior = w->PoleNr(14).JakoLiczba();
    a.Notatka = w->PoleNr(15).JakoTekst();
    return a;
}

// Tries the address's own code, then its country name, then the place; for an unknown place that
// last step ends at the home country.
QString KodKrajuDoZapisu(TKroDb& db, const TAdres& adres)
{
    const QString k = KodKrajuAdresu(adres);
    return Pusty(k) ? KodKrajuMiejsca(db, adres.MiejsceId) : k;
}

// The division is written separately because WstawAdres must also work on a table that does not
// have these four columns yet. All four are overwritten, so pass a complete address.
void ZapiszPodzialAdresu(TKroDb& db, const TAdres& a, qint64 id)
{
    db.WykonajZ(
        QStringLiteral("UPDATE address SET country_iso = ?, region = ?, subregion = ?, commune = ? WHERE id = ?"),
        {ParamTekstPola(a.KodKraju), ParamTekstPola(a.Region), ParamTekstPola(a.Podregion), ParamTekstPola(a.Gmina),
            ParamLiczba(id)});
}

// Lets an address teach its place the country and division. An unsupported code is dropped first,
// so it reaches neither the place row nor the period.
void UzupelnijMiejsceAdresu(TKroDb& db, const TAdres& a)
{
    if (a.MiejsceId <= 0)
        return;
    QString kod = KodKrajuAdresu(a);
    if (!KrajObslugiwany(kod))
        kod.clear();
    // The condition on an empty country_iso means that a code already recorded for the place is
    // never replaced.
    if (!Pusty(kod))
        db.WykonajZ(QStringLiteral("UPDATE place SET country_iso = ? WHERE id = ? "
                                   "AND TRIM(COALESCE(country_iso, '')) = ''"),
            {ParamTekst(kod), ParamLiczba(a.MiejsceId)});
    // Without any division there is nothing to record for the current period, so no period is
    // requested.
    if (Pusty(a.Region) && Pusty(a.Podregion) && Pusty(a.Gmina))
        return;
    TOkresPrzynaleznosci o;
    o.KodPanstwa = kod;
    o.Jednostka1 = Przytnij(a.Region);
    o.Jednostka2 = Przytnij(a.Podregion);
    o.Jednostka3 = Przytnij(a.Gmina);
    ZapewnijOkresBiezacy(db, a.MiejsceId, o);
}

namespace {

// The columns of an address that every version since 23 has.
TKroParamy PolaAdresu(const TAdres& a)
{
    // This order serves both the INSERT in WstawAdres and the UPDATE in ZapiszAdres. Changing it
    // means changing both column lists, since the values are bound by position.
    return {ParamTekstPola(a.Ulica), ParamTekstPola(a.NrDomu), ParamTekstPola(a.NrLokalu), ParamTekstPola(a.Budynek),
        ParamTekstPola(a.KodPocztowy), ParamIdLubNull(a.MiejsceId), ParamTekstPola(a.Miejscowosc),
        ParamTekstPola(a.Kraj)};
}

// A new address row with the columns of version 23; its id.
qint64 WstawAdres(TKroDb& db, const TAdres& a)
{
    // Twelve values are bound: the new uuid, the eight from PolaAdresu, and then the original
    // text, parse state and note.
    db.WykonajZ(QStringLiteral("INSERT INTO address(uuid, street, house_no, flat_no, building, postal_code, "
                               "place_id, locality, country, original_text, auto_parsed, note) "
                               "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
        PolaczParamy(PolaczParamy({ParamTekst(NowyId())}, PolaAdresu(a)),
            {ParamTekstPola(a.TekstOryginalny), ParamLiczba(a.AutoRozbior), ParamTekstPola(a.Notatka)}));
    // Must directly follow the INSERT, as another insert in between would change the last id.
    return db.OstatniId();
}

} // namespace

// Inserts or updates depending on Id and returns the row's id. A new empty address writes nothing
// and gives 0, while an existing row is updated even when its fields have been cleared. The
// caller's address is not changed, so a new id is known only from the result.
qint64 ZapiszAdres(TKroDb& db, const TAdres& adres)
{
    if (adres.Id < 1 && AdresPusty(adres))
        return 0;
    TAdres a = adres;
    a.KodKraju = KodKrajuDoZapisu(db, a);
    qint64 wynik = a.Id;
    if (a.Id < 1) {
        wynik = WstawAdres(db, a);
    } else {
        // The original_text column is left out on purpose of the list, so editing an address keeps
        // the wording it was first parsed from.
        db.WykonajZ(QStringLiteral("UPDATE address SET street = ?, house_no = ?, flat_no = ?, building = ?, "
                                   "postal_code = ?, place_id = ?, locality = ?, country = ?, auto_parsed = ?, "
                                   "note = ?, updated_at = datetime('now') WHERE id = ?"),
            PolaczParamy(PolaAdresu(a), {ParamLiczba(a.AutoRozbior), ParamTekstPola(a.Notatka), ParamLiczba(a.Id)}));
    }
    ZapiszPodzialAdresu(db, a, wynik);
    UzupelnijMiejsceAdresu(db, a);
    return wynik;
}

// Stores an address that has only a town, which ZapiszAdres would refuse as empty. Street, numbers
// and note are not written even if set, and each call adds another row.
qint64 DodajAdresMiejscowosci(TKroDb& db, const TAdres& adres)
{
    db.WykonajZ(QStringLiteral("INSERT INTO address(uuid, place_id, locality, country) VALUES (?, ?, ?, ?)"),
        {ParamTekst(NowyId()), ParamIdLubNull(adres.MiejsceId), ParamTekstPola(adres.Miejscowosc),
            ParamTekstPola(adres.Kraj)});
    const qint64 id = db.OstatniId();
    TAdres a = adres;
    a.KodKraju = KodKrajuDoZapisu(db, a);
    ZapiszPodzialAdresu(db, a, id);
    UzupelnijMiejsceAdresu(db, a);
    return id;
}

// Prefers the state recorded in the place's own division, read for year 0, and accepts it only as
// a two-character code. Otherwise the parents decide.
QString KodKrajuMiejsca(TKroDb& db, qint64 idMiejsca)
{
    if (idMiejsca > 0) {
        const QString k = PrzynaleznoscWRoku(db, idMiejsca, 0).KodPanstwa.toUpper();
        if (k.size() == 2)
            return k;
    }
    return KodKrajuZNadrzednych(db, idMiejsca);
}

// Climbs from the place itself towards its parents and stops at the first usable answer: a stored
// code, or the name of a place of type country. A village without a code under a county marked
// "PL" gives "PL". An id below 1 or a chain without an answer gives the home country.
QString KodKrajuZNadrzednych(TKroDb& db, qint64 idMiejsca)
{
    if (idMiejsca > 0) {
        // The limit of 50 levels ends the recursion if parent_id forms a loop, which UNION ALL
        // would otherwise follow forever. Sorting by level puts the nearest place first.
        for (auto w = db.Wiersze(QStringLiteral("WITH RECURSIVE lancuch(id, poziom) AS (SELECT ?, 0 UNION ALL "
                                                "SELECT p.parent_id, l.poziom + 1 FROM place p JOIN lancuch l "
                                                "ON p.id = l.id WHERE p.parent_id IS NOT NULL AND l.poziom < 50) "
                                                "SELECT COALESCE(p.country_iso, ''), COALESCE(p.name, ''), "
                                                "COALESCE(p.place_type, '') FROM lancuch l JOIN place p "
                                                "ON p.id = l.id ORDER BY l.poziom"),
                 {ParamLiczba(idMiejsca)});
             !w->KoniecWierszy; w->Dalej()) {
            const QString iso = Przytnij(w->PoleNr(0).JakoTekst());
            if (!iso.isEmpty())
                return iso.toUpper();
            if (w->PoleNr(2).JakoTekst() == QLatin1String("country")) {
                const QString k = KodKrajuZNazwy(w->PoleNr(1).JakoTekst());
                if (!Pusty(k))
                    return k;
            }
        }
    }
    return KrajDomowy();
}

// Lists the linked addresses of events and person attributes. The sort columns are given by
// position: highest parse state first, then person, then entry.
TAdresyNaLiscie AdresyDoPrzegladu(TKroDb& db, bool tylkoRozlozone)
{
    TAdresyNaLiscie wynik;
    const QString warunek = tylkoRozlozone ? QStringLiteral(" AND a.auto_parsed > 0") : QString();
    // Runs parallel to wynik: index i holds the address id of entry i, so both lists must grow
    // together.
    QVector<qint64> adresy;
    for (auto w = db.Wiersze(QStringLiteral("SELECT 'event' AS tabela, e.id AS wpis, e.person_id AS osoba, "
                                            "a.id AS adres, a.auto_parsed AS stan FROM event e JOIN address a "
                                            "ON a.id = e.address_id WHERE e.person_id IS NOT NULL")
             + warunek
             + QStringLiteral(" UNION ALL SELECT 'person_attr', pa.id, pa.person_id, a.id, "
                              "a.auto_parsed FROM person_attr pa JOIN address a "
                              "ON a.id = pa.address_id WHERE 1 = 1")
             + warunek + QStringLiteral(" ORDER BY 5 DESC, 3, 2"));
         !w->KoniecWierszy; w->Dalej()) {
        TAdresNaLiscie p;
        p.Tabela = w->PoleNr(0).JakoTekst();
        p.IdWpisu = w->PoleNr(1).JakoLiczba64();
        p.IdOsoby = w->PoleNr(2).JakoLiczba64();
        p.Rodzaj = p.Tabela == QLatin1String("event") ? rsRodzajZamieszkanie.Tekst() : rsRodzajKorespondencyjny.Tekst();
        adresy.append(w->PoleNr(3).JakoLiczba64());
        wynik.append(p);
    }
    // The address and name are read after the main query has been walked through, as each needs
    // queries of its own.
    for (int i = 0; i < wynik.size(); ++i) {
        wynik[i].Adres = CzytajAdres(db, adresy[i]);
        wynik[i].Osoba = NazwaOsoby(db, wynik[i].IdOsoby, false);
    }
    return wynik;
}

// Offers each person's address once, however many entries use it. The first one met is kept, so
// among equal texts the highest parse state wins. Two people at the same address both stay, since
// the person's id is part of the key.
TAdresyNaLiscie AdresyDoWyboru(TKroDb& db)
{
    TAdresyNaLiscie wynik;
    QSet<QString> widziane;
    for (TAdresNaLiscie p : AdresyDoPrzegladu(db, false)) {
        if (AdresPusty(p.Adres))
            continue;
        const QString klucz = QString::number(p.IdOsoby) + QLatin1Char('\t') + FormatujAdres(p.Adres, true);
        if (widziane.contains(klucz))
            continue;
        widziane.insert(klucz);
        p.Osoba = NazwaOsoby(db, p.IdOsoby, true);
        wynik.append(p);
    }
    QCollator c;
    c.setCaseSensitivity(Qt::CaseInsensitive);
    // Sorts by name, surname first, and then by the full address text, ignoring case. Equal
    // entries keep their earlier order.
    std::stable_sort(wynik.begin(), wynik.end(), [&c](const TAdresNaLiscie& a, const TAdresNaLiscie& b) {
        const int r = c.compare(a.Osoba, b.Osoba);
        if (r != 0)
            return r < 0;
        return c.compare(FormatujAdres(a.Adres, true), FormatujAdres(b.Adres, true)) < 0;
    });
    return wynik;
}

// Saves a checked address and refreshes the text and place of the entry that uses it. An address
// without a place binds NULL, and COALESCE then keeps the place the entry already had.
void ZapiszAdresZListy(TKroDb& db, const TAdresNaLiscie& pozycja)
{
    TAdres a = pozycja.Adres;
    a.AutoRozbior = TAdres::arSprawdzony;
    WBloku(db, [&] {
        // The code is settled before FormatujAdres, because the layout of the text depends on it.
        a.KodKraju = KodKrajuAdresu(a);
        if (Pusty(a.KodKraju))
            a.KodKraju = KodKrajuMiejsca(db, a.MiejsceId);
        const QString tekst = AdresPusty(a) ? QString() : FormatujAdres(a, true);
        ZapiszAdres(db, a);
        if (pozycja.Tabela == QLatin1String("event"))
            db.WykonajZ(QStringLiteral("UPDATE event SET description = ?, place_id = COALESCE(?, place_id), "
                                       "updated_at = datetime('now') WHERE id = ?"),
                {ParamTekstPola(tekst), ParamIdLubNull(a.MiejsceId), ParamLiczba(pozycja.IdWpisu)});
        else if (pozycja.Tabela == QLatin1String("person_attr"))
            db.WykonajZ(QStringLiteral("UPDATE person_attr SET attr_value = ?, place_id = COALESCE(?, place_id) "
                                       "WHERE id = ?"),
                {ParamTekstPola(tekst), ParamIdLubNull(a.MiejsceId), ParamLiczba(pozycja.IdWpisu)});
    });
}

// Builds one DELETE with a condition for each table that has an address_id column, so an address
// survives while any of them refers to it. If no table has that column, every address counts as
// unused.
void UsunOsieroconeAdresy(TKroDb& db)
{
    // The referencing tables come from the file's own schema, so their
    // names are quoted as identifiers.
    QString sql = QStringLiteral("DELETE FROM address WHERE 1 = 1");
    for (const QString& t : db.Tabele()) {
        if (t == QLatin1String("address"))
            continue;
        bool ma = false;
        for (const QString& k : db.Kolumny(QStringLiteral("main"), t))
            if (k.compare(QLatin1String("address_id"), Qt::CaseInsensitive) == 0)
                ma = true;
        if (ma) {
            const QString q = CytujIdentyfikator(t);
            // NULLs must be left out of the subquery: NOT IN against a list holding a NULL is
            // never true, so a single entry without an address would stop all deletion.
            sql += QStringLiteral(" AND id NOT IN (SELECT address_id FROM %1 WHERE address_id IS NOT NULL)").arg(q);
        }
    }
    db.Wykonaj(sql);
}

// May be run again on a file that already has these objects. The address table comes first because
// the added columns refer to it, and the event index comes after the column it covers.
void ZalozTabeleAdresow(TKroDb& db)
{
    db.Wykonaj(QStringLiteral("CREATE TABLE IF NOT EXISTS address (id INTEGER PRIMARY KEY, uuid TEXT NOT NULL UNIQUE, "
                              "street TEXT, house_no TEXT, flat_no TEXT, building TEXT, postal_code TEXT, "
                              "place_id INTEGER REFERENCES place(id) ON DELETE SET NULL, locality TEXT, "
                              "country TEXT, original_text TEXT, auto_parsed INTEGER NOT NULL DEFAULT 0, "
                              "note TEXT, created_at TEXT NOT NULL DEFAULT (datetime('now')), "
                              "updated_at TEXT NOT NULL DEFAULT (datetime('now')))"));
    db.Wykonaj(QStringLiteral("CREATE INDEX IF NOT EXISTS ix_address_place ON address(place_id)"));
    db.Wykonaj(QStringLiteral("CREATE INDEX IF NOT EXISTS ix_address_street ON address(street, house_no)"));
    // SQLite has no IF NOT EXISTS for ADD COLUMN, so the column is looked up first; a second
    // attempt to add it would fail.
    if (!db.KolumnaIstnieje(QStringLiteral("event"), QStringLiteral("address_id")))
        db.Wykonaj(QStringLiteral("ALTER TABLE event ADD COLUMN address_id INTEGER REFERENCES address(id) "
                                  "ON DELETE SET NULL"));
    if (!db.KolumnaIstnieje(QStringLiteral("person_attr"), QStringLiteral("address_id")))
        db.Wykonaj(QStringLiteral("ALTER TABLE person_attr ADD COLUMN address_id INTEGER REFERENCES address(id) "
                                  "ON DELETE SET NULL"));
    db.Wykonaj(QStringLiteral("CREATE INDEX IF NOT EXISTS ix_event_address ON event(address_id)"));
}

// Turns the text of residences and mailing addresses into address rows. Entries already linked are
// skipped, so a repeated run does not convert them twice. It returns the number of entries
// handled, and doPrzejrzenia counts those that need a look.
qint32 RozlozAdresyZdarzen(TKroDb& db, qint32& doPrzejrzenia)
{
    doPrzejrzenia = 0;
    struct TKandydat {
        bool Zdarzenie;
        qint64 Id;
        QString Tekst;
        qint64 Miejsce;
        QString NazwaMiejsca;
    };
    // Candidates are collected before any change, because the loop below updates the same tables
    // these queries read.
    QVector<TKandydat> kandydaci;
    for (auto w = db.Wiersze(QStringLiteral("SELECT e.id, e.description, COALESCE(e.place_id, 0), "
                                            "COALESCE(p.name, e.place_text, '') FROM event e LEFT JOIN place p "
                                            "ON p.id = e.place_id WHERE e.event_type = 'residence' "
                                            "AND e.address_id IS NULL AND TRIM(COALESCE(e.description, '')) <> '' "
                                            "ORDER BY e.id"));
         !w->KoniecWierszy; w->Dalej())
        kandydaci.append({true, w->PoleNr(0).JakoLiczba64(), w->PoleNr(1).JakoTekst(), w->PoleNr(2).JakoLiczba64(),
            w->PoleNr(3).JakoTekst()});
    for (auto w = db.Wiersze(QStringLiteral("SELECT a.id, a.attr_value, COALESCE(a.place_id, 0), "
                                            "COALESCE(p.name, '') FROM person_attr a LEFT JOIN place p "
                                            "ON p.id = a.place_id WHERE a.attr_key = 'address_mail' "
                                            "AND a.address_id IS NULL AND TRIM(COALESCE(a.attr_value, '')) <> '' "
                                            "ORDER BY a.id"));
         !w->KoniecWierszy; w->Dalej())
        kandydaci.append({false, w->PoleNr(0).JakoLiczba64(), w->PoleNr(1).JakoTekst(), w->PoleNr(2).JakoLiczba64(),
            w->PoleNr(3).JakoTekst()});
    for (const TKandydat& k : kandydaci) {
        TAdres a;
        bool pewny = false;
        RozlozAdres(k.Tekst, KodKrajuZNadrzednych(db, k.Miejsce), k.NazwaMiejsca, a, pewny);
        // A locality in the text that differs from the entry's place is looked up by name and
        // stays unlinked if unknown. If it is missing or the same, the entry's own place is kept.
        if (!Pusty(a.Miejscowosc) && !RowneAscii(Przytnij(a.Miejscowosc), Przytnij(k.NazwaMiejsca))) {
            a.MiejsceId = MiejsceONazwie(db, a.Miejscowosc);
        } else {
            a.Miejscowosc = k.NazwaMiejsca;
            a.MiejsceId = k.Miejsce;
        }
        // When no address field was found, the whole text goes into the street so that it stays
        // visible, and the place returns to the entry's own. For example, "Kraków" parses to a
        // locality only and ends up as the street, marked for checking.
        if (AdresPusty(a)) {
            a.Ulica = a.TekstOryginalny;
            a.AutoRozbior = TAdres::arDoPrzejrzenia;
            a.Miejscowosc = k.NazwaMiejsca;
            a.MiejsceId = k.Miejsce;
        }
        if (a.AutoRozbior == TAdres::arDoPrzejrzenia)
            ++doPrzejrzenia;
        // Still empty here means there was no text to keep, so no row is added and the link stays
        // NULL.
        const qint64 id = AdresPusty(a) ? 0 : WstawAdres(db, a);
        db.WykonajZ(k.Zdarzenie ? QStringLiteral("UPDATE event SET address_id = ? WHERE id = ?")
                                : QStringLiteral("UPDATE person_attr SET address_id = ? WHERE id = ?"),
            {ParamIdLubNull(id), ParamLiczba(k.Id)});
    }
    return qint32(kandydaci.size());
}

// Does nothing without an address table. Each column is checked separately, so a table that has
// just some of them is completed.
void DodajKolumnyPodzialuAdresu(TKroDb& db)
{
    if (!db.TabelaIstnieje(QStringLiteral("address")))
        return;
    for (const char* k : {"country_iso", "region", "subregion", "commune"})
        if (!db.KolumnaIstnieje(QStringLiteral("address"), QString::fromLatin1(k)))
            db.Wykonaj(QStringLiteral("ALTER TABLE address ADD COLUMN %1 TEXT").arg(QString::fromLatin1(k)));
}

// Fills missing country codes from the country name, then from the linked place and its parents,
// which ends at the home country. The result counts the rows that had no code.
qint32 UzupelnijKrajeAdresow(TKroDb& db)
{
    struct TWiersz {
        qint64 Id;
        QString Kraj;
        qint64 Miejsce;
    };
    QVector<TWiersz> wiersze;
    for (auto w = db.Wiersze(QStringLiteral("SELECT id, COALESCE(country, ''), COALESCE(place_id, 0) FROM address "
                                            "WHERE TRIM(COALESCE(country_iso, '')) = '' ORDER BY id"));
         !w->KoniecWierszy; w->Dalej())
        wiersze.append({w->PoleNr(0).JakoLiczba64(), w->PoleNr(1).JakoTekst(), w->PoleNr(2).JakoLiczba64()});
    for (const TWiersz& w : wiersze) {
        QString kod = KodKrajuZNazwy(w.Kraj);
        if (Pusty(kod))
            kod = KodKrajuZNadrzednych(db, w.Miejsce);
        db.WykonajZ(QStringLiteral("UPDATE address SET country_iso = ? WHERE id = ?"),
            {ParamTekstPola(kod), ParamLiczba(w.Id)});
    }
    return qint32(wiersze.size());
}

// For Polish addresses and those without a code, moves the subregion into an empty commune. A row
// with subregion "Wieliczka" and no commune ends with commune "Wieliczka" and a NULL subregion,
// and no longer matches on a second run.
qint32 PrzeniesGminyAdresow(TKroDb& db)
{
    const QString warunek = QStringLiteral(" WHERE UPPER(TRIM(COALESCE(country_iso, ''))) IN ('PL', '') "
                                           "AND TRIM(COALESCE(subregion, '')) <> '' "
                                           "AND TRIM(COALESCE(commune, '')) = ''");
    // Counted before the update, since afterwards the moved rows no longer meet the condition.
    const qint64 n = db.Liczba(QStringLiteral("SELECT COUNT(*) FROM address") + warunek);
    // Both assignments read the values from before the update, so commune receives the old
    // subregion although the same statement clears it.
    db.Wykonaj(QStringLiteral("UPDATE address SET commune = subregion, subregion = NULL") + warunek);
    return qint32(n);
}
