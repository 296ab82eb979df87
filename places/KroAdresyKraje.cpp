/*
 * Holds the address conventions of each supported country as data and does the ASCII text matching
 * that depends on them. ProfilKraju turns a country code into a TProfilAdresu: a shared builder
 * fills most fields, then the country's branch sets or replaces the rest, so the builder has to
 * run first. The matchers take that profile as an argument and keep nothing between calls. The
 * captions pass through ProfilKraju too, so a blank code and an unsupported one are treated alike
 * in both places.
 */
#include "places/KroAdresyKraje.h"

#include "app/KroJezyk.h"
#include "app/KroNapisy.h"
#include "core/KroAscii.h"
#include "places/KroKatalogiHistorii.h"

#include <QCollator>

namespace {

const TNapis rsWojewodztwo("kroadresykraje.rswojewodztwo", "Województwo:");
const TNapis rsPowiat("kroadresykraje.rspowiat", "Powiat:");
const TNapis rsStan("kroadresykraje.rsstan", "Stan:");
const TNapis rsHrabstwo("kroadresykraje.rshrabstwo", "Hrabstwo:");
const TNapis rsKrajZwiazkowy("kroadresykraje.rskrajzwiazkowy", "Kraj związkowy:");
const TNapis rsPowiatDe("kroadresykraje.rspowiatde", "Powiat:");
const TNapis rsObwod("kroadresykraje.rsobwod", "Obwód:");
const TNapis rsRejon("kroadresykraje.rsrejon", "Rejon:");
const TNapis rsHromada("kroadresykraje.rshromada", "Hromada:");
const TNapis rsRegion("kroadresykraje.rsregion", "Region:");
const TNapis rsDystrykt("kroadresykraje.rsdystrykt", "Okręg:");
const TNapis rsGmina("kroadresykraje.rsgmina", "Gmina:");

// Turns a 1-based position into the 0-based index of QString. Outside the text it gives a null
// QChar, which fails each digit, letter and separator test here, so the patterns below can look
// past the end without checking the length.
QChar Znak(const QString& s, int poz)
{
    return (poz >= 1 && poz <= s.size()) ? s[poz - 1] : QChar();
}

bool LiteraLubCyfra(const QString& s, int poz)
{
    return JestLiteraNa(s, poz) || JestCyfraNa(s, poz);
}

// Stops at the first position that is not a digit; a run reaching past the end of the text fails
// as well.
bool Cyfry(const QString& s, int od, int ile)
{
    for (int i = 0; i < ile; ++i)
        if (!JestCyfraNa(s, od + i))
            return false;
    return true;
}

// The length of the code of the pattern at position p, 0 when none starts there.
int KodNa(const QString& s, int p, int wzor)
{
    switch (wzor) {
    case TProfilAdresu::wkPolski:
        // For "00-950" at p = 1 the digits are at 1-2 and 4-6, the dash at 3, and position 7 must
        // not be a digit. A letter there is accepted, unlike in the patterns that ask for a
        // boundary.
        if (Cyfry(s, p, 2) && Znak(s, p + 2) == QLatin1Char('-') && Cyfry(s, p + 3, 3) && !JestCyfraNa(s, p + 6))
            return 6;
        return 0;
    case TProfilAdresu::wkPiecCyfr:
        // The boundary after the fifth digit keeps the first five digits of a longer number from
        // passing as a code.
        return (Cyfry(s, p, 5) && JestGranicaNa(s, p + 5)) ? 5 : 0;
    case TProfilAdresu::wkSzescCyfr:
        return (Cyfry(s, p, 6) && JestGranicaNa(s, p + 6)) ? 6 : 0;
    case TProfilAdresu::wkAmerykanski:
        if (!Cyfry(s, p, 5) || JestCyfraNa(s, p + 5))
            return 0;
        // The extension counts only when complete: "12345-6789" gives 10, while "12345-678" falls
        // through and gives 5, leaving "-678" in the text.
        if (Znak(s, p + 5) == QLatin1Char('-') && Cyfry(s, p + 6, 4) && JestGranicaNa(s, p + 10))
            return 10;
        return 5;
    case TProfilAdresu::wkBrytyjski: {
        // The outward part varies in length, so the rest is measured from its end. In "SW1A 1AA"
        // at p = 1, z is 4 and q is 5: space at 5, digit at 6, letters at 7 and 8, boundary at 9,
        // result 8.
        const int z = DlugoscCzesciZewnetrznej(s, p);
        if (z == 0)
            return 0;
        const int q = p + z;
        if (Znak(s, q) == QLatin1Char(' ') && JestCyfraNa(s, q + 1) && JestLiteraNa(s, q + 2) && JestLiteraNa(s, q + 3)
            && JestGranicaNa(s, q + 4))
            return z + 4;
        return 0;
    }
    case TProfilAdresu::wkIrlandzki:
        if (JestLiteraNa(s, p) && JestCyfraNa(s, p + 1) && LiteraLubCyfra(s, p + 2)
            && Znak(s, p + 3) == QLatin1Char(' ') && LiteraLubCyfra(s, p + 4) && LiteraLubCyfra(s, p + 5)
            && LiteraLubCyfra(s, p + 6) && LiteraLubCyfra(s, p + 7) && JestGranicaNa(s, p + 8))
            return 8;
        return 0;
    default:
        return 0;
    }
}

} // namespace

// The list is built on the first call and lives until the program ends, so the reference may be
// kept. A new country needs its code here, a branch in ProfilKraju (without one it gets the Polish
// profile) and a row in kPodzialy.
const QStringList& KrajeObslugiwane()
{
    static const QStringList k = {QStringLiteral("PL"), QStringLiteral("GB"), QStringLiteral("IE"),
        QStringLiteral("US"), QStringLiteral("DE"), QStringLiteral("RU"), QStringLiteral("BY"), QStringLiteral("UA")};
    return k;
}

void ProfilPolski(TProfilAdresu& p)
{
    p.NumerPrzedUlica = false;
    p.WzorKodu = TProfilAdresu::wkPolski;
    p.WolnaCzescToRegion = false;
    // Where a marker exists with a dot and with a space, both are listed because matching is
    // literal. The trailing space keeps "al " from matching the start of "Albańska".
    p.PrzedrostkiUlic = {"ul.", "ul ", "ulica ", "al.", "al ", "aleja ", "aleje ", "pl.", "plac ", "os.", "osiedle ",
        "rondo ", "skwer ", "bulwar ", "park ", "droga "};
    p.KoncowkiUlic.clear();
    p.ZnacznikiLokalu = {"m.", "m ", "lok.", "lok ", "lokal ", "mieszk."};
    p.ZnacznikiBudynku = {"bl.", "bl ", "blok ", "bud.", "budynek ", "kl.", "klatka "};
    p.ZnacznikiDomu.clear();
    p.SlowaRegionu = {"woj.", "województwo "};
    p.SlowaPodregionu = {"pow.", "powiat "};
    p.SlowaGminy = {"gm.", "gmina "};
    p.PrzedrostekLokalu = QStringLiteral("m. ");
    p.PrzedrostekDomu.clear();
    p.PrzedrostekBudynku = QStringLiteral("bl. ");
}

// Leaves WzorKodu alone: the three countries sharing this profile have different postal codes, and
// each caller sets its own.
void ProfilAngielski(TProfilAdresu& p)
{
    p.NumerPrzedUlica = true;
    p.WolnaCzescToRegion = true;
    p.PrzedrostkiUlic.clear();
    // Outside the German profile a suffix must equal the whole word, so abbreviations are listed
    // both with and without the dot.
    p.KoncowkiUlic = {"road", "rd", "rd.", "street", "st", "st.", "lane", "ln", "ln.", "avenue", "ave", "ave.", "av.",
        "drive", "dr", "dr.", "place", "pl", "square", "sq", "terrace", "terr", "crescent", "cres", "close", "court",
        "ct", "gardens", "grove", "hill", "row", "way", "walk", "mews", "parade", "green", "boulevard", "blvd", "blvd.",
        "highway", "hwy", "parkway", "pkwy", "circle", "cir", "trail", "broadway"};
    p.ZnacznikiLokalu = {"flat ", "apartment ", "apt.", "apt ", "unit ", "suite ", "ste ", "ste.", "#"};
    p.ZnacznikiBudynku = {"building ", "bldg ", "bldg.", "block ", "house "};
    p.ZnacznikiDomu.clear();
    p.SlowaRegionu = {"county ", "co. ", "co "};
    p.SlowaPodregionu.clear();
    p.SlowaGminy.clear();
    p.PrzedrostekLokalu = QStringLiteral("Flat ");
    p.PrzedrostekDomu.clear();
    p.PrzedrostekBudynku.clear();
}

void ProfilNiemiecki(TProfilAdresu& p)
{
    p.NumerPrzedUlica = false;
    p.WzorKodu = TProfilAdresu::wkPiecCyfr;
    p.WolnaCzescToRegion = false;
    p.PrzedrostkiUlic = {"am ", "an der ", "auf der ", "im ", "in der ", "zum ", "zur "};
    p.KoncowkiUlic
        = {"straße", "strasse", "str.", "weg", "gasse", "platz", "allee", "ring", "damm", "ufer", "chaussee", "markt"};
    p.ZnacznikiLokalu = {"whg.", "whg ", "wohnung ", "app.", "apt. "};
    p.ZnacznikiBudynku = {"haus ", "geb.", "gebäude ", "aufg.", "hinterhaus "};
    p.ZnacznikiDomu.clear();
    p.SlowaRegionu.clear();
    p.SlowaPodregionu = {"kreis ", "landkreis ", "lkr."};
    p.SlowaGminy.clear();
    p.PrzedrostekLokalu = QStringLiteral("Whg. ");
    p.PrzedrostekDomu.clear();
    p.PrzedrostekBudynku.clear();
}

// WzorKodu is left to the caller here too; the house prefix is a parameter because the Ukrainian
// one differs from that of RU and BY.
void ProfilCyrylicki(TProfilAdresu& p, const QString& przedrostekDomu)
{
    p.NumerPrzedUlica = false;
    p.WolnaCzescToRegion = false;
    p.PrzedrostkiUlic = {"ул.", "ул ", "улица ", "вул.", "вул ", "вулиця ", "вуліца ", "пр-т", "пр.", "просп.",
        "проспект ", "пр-кт", "пер.", "переулок ", "пров.", "провулок ", "пл.", "площадь ", "площа ", "плошча ", "б-р",
        "бульв.", "бульвар ", "наб.", "шоссе ", "ш.", "мкр.", "мкрн."};
    p.KoncowkiUlic.clear();
    p.ZnacznikiLokalu = {"кв.", "кв ", "квартира "};
    p.ZnacznikiBudynku = {"корп.", "корп ", "корпус ", "стр.", "строение ", "к."};
    p.ZnacznikiDomu = {"д.", "дом ", "буд.", "будинок "};
    p.SlowaRegionu = {"обл.", "область ", "вобл.", "вобласць ", "край "};
    p.SlowaPodregionu = {"р-н", "район ", "раён "};
    p.SlowaGminy.clear();
    p.PrzedrostekLokalu = QStringLiteral("кв. ");
    p.PrzedrostekDomu = przedrostekDomu;
    p.PrzedrostekBudynku = QStringLiteral("корп. ");
}

TProfilAdresu ProfilKraju(const QString& kod)
{
    TProfilAdresu p;
    QString s = Przytnij(kod).toUpper();
    // The neutral profile is the Polish one with the street prefixes and division words taken out;
    // the flat and building markers stay. The code is upper-cased beforehand because
    // KrajObslugiwany compares case-sensitively. A blank code must not enter here, as it stands
    // for PL below.
    if (!s.isEmpty() && !KrajObslugiwany(s)) {
        ProfilPolski(p);
        p.Kod.clear();
        p.WzorKodu = TProfilAdresu::wkPiecCyfr;
        p.PrzedrostkiUlic.clear();
        p.SlowaRegionu.clear();
        p.SlowaPodregionu.clear();
        p.SlowaGminy.clear();
        p.PrzedrostekLokalu = QStringLiteral("/");
        p.PrzedrostekBudynku.clear();
        return p;
    }
    if (s.isEmpty())
        s = QStringLiteral("PL");
    p.Kod = s;
    if (s == QLatin1String("GB")) {
        ProfilAngielski(p);
        p.WzorKodu = TProfilAdresu::wkBrytyjski;
    } else if (s == QLatin1String("IE")) {
        ProfilAngielski(p);
        p.WzorKodu = TProfilAdresu::wkIrlandzki;
    } else if (s == QLatin1String("US")) {
        ProfilAngielski(p);
        p.WzorKodu = TProfilAdresu::wkAmerykanski;
        // In the US the state is the first level and the county the second, so "county " moves
        // from the region words set by ProfilAngielski to the subregion words.
        p.PrzedrostekLokalu = QStringLiteral("Apt ");
        p.SlowaRegionu.clear();
        p.SlowaPodregionu = {QStringLiteral("county ")};
    } else if (s == QLatin1String("DE")) {
        ProfilNiemiecki(p);
    } else if (s == QLatin1String("RU") || s == QLatin1String("BY")) {
        ProfilCyrylicki(p, QStringLiteral("д. "));
        p.WzorKodu = TProfilAdresu::wkSzescCyfr;
    } else if (s == QLatin1String("UA")) {
        ProfilCyrylicki(p, QStringLiteral("буд. "));
        p.WzorKodu = TProfilAdresu::wkPiecCyfr;
    } else {
        ProfilPolski(p);
    }
    return p;
}

bool KrajObslugiwany(const QString& kod)
{
    return KrajeObslugiwane().contains(Przytnij(kod));
}

// The setting is returned as it stands, without a check against the supported codes; with another
// code ListaKrajowAdresu has nine entries instead of eight.
QString KrajDomowy()
{
    const QString k = KrajUzytkownika();
    return Pusty(k) ? QStringLiteral("PL") : k;
}

QStringList ListaKrajowAdresu()
{
    QStringList wynik = {KrajDomowy()};
    QCollator c;
    c.setCaseSensitivity(Qt::CaseInsensitive);
    for (const QString& kod : KrajeObslugiwane()) {
        if (kod == wynik.first())
            continue;
        const QString nazwa = NazwaKraju(kod);
        // Insertion by name: i walks back from the end past names that sort later and stops at 1,
        // so the home country keeps index 0 whatever its name.
        int i = int(wynik.size());
        while (i > 1 && c.compare(NazwaKraju(wynik[i - 1]), nazwa) > 0)
            --i;
        wynik.insert(i, kod);
    }
    return wynik;
}

QString KodKrajuZNazwy(const QString& tekst)
{
    const QString t = Przytnij(tekst).toLower();
    if (t.isEmpty())
        return QString();
    // Codes and names are tried before the aliases, in the order of KrajeObslugiwane, and the
    // first fit wins.
    for (const QString& kod : KrajeObslugiwane())
        if (t == kod.toLower() || t == NazwaKraju(kod).toLower() || JestNazwaKraju(t, kod))
            return kod;
    // The aliases are compared with lower-cased text, so an entry containing a capital letter
    // would not match.
    static const QList<QPair<QString, QString>> dodatkowe = {{QStringLiteral("uk"), QStringLiteral("GB")},
        {QStringLiteral("u.k."), QStringLiteral("GB")}, {QStringLiteral("northern ireland"), QStringLiteral("GB")},
        {QStringLiteral("irlandia północna"), QStringLiteral("GB")}, {QStringLiteral("u.s.a."), QStringLiteral("US")},
        {QStringLiteral("us"), QStringLiteral("US")}, {QStringLiteral("america"), QStringLiteral("US")},
        {QStringLiteral("ameryka"), QStringLiteral("US")}, {QStringLiteral("rf"), QStringLiteral("RU")},
        {QStringLiteral("российская федерация"), QStringLiteral("RU")}};
    for (const auto& a : dodatkowe)
        if (t == a.first)
            return a.second;
    return QString();
}

namespace {

// The captions of the three division levels of an address by country; no
// caption where the country has no such level.
struct TPodzialKraju {
    const char* kod;
    // A null pointer marks a level the country does not have; Tekst turns it into an empty
    // caption.
    const TNapis* region;
    const TNapis* podregion;
    const TNapis* gmina;
};

const TPodzialKraju kPodzialy[] = {
    {"PL", &rsWojewodztwo, &rsPowiat, &rsGmina},
    {"US", &rsStan, &rsHrabstwo, nullptr},
    {"GB", &rsHrabstwo, nullptr, nullptr},
    {"IE", &rsHrabstwo, nullptr, nullptr},
    {"DE", &rsKrajZwiazkowy, &rsPowiatDe, &rsGmina},
    {"RU", &rsObwod, &rsRejon, &rsGmina},
    {"BY", &rsObwod, &rsRejon, &rsGmina},
    {"UA", &rsObwod, &rsRejon, &rsHromada},
};
// Every other country.
const TPodzialKraju kPodzialInny = {"", &rsRegion, &rsDystrykt, &rsGmina};

const TPodzialKraju& PodzialKraju(const QString& kod)
{
    // The row is looked up by the profile's Kod, not by the argument: a blank code becomes "PL"
    // and gets the Polish captions, " us " becomes "US", and an unsupported code has an empty Kod
    // and ends at kPodzialInny.
    const TPodzialKraju* w = WierszKodu(kPodzialy, ProfilKraju(kod).Kod);
    return w ? *w : kPodzialInny;
}

QString Tekst(const TNapis* n)
{
    return n ? n->Tekst() : QString();
}

} // namespace

QString EtykietaRegionu(const QString& kod)
{
    return Tekst(PodzialKraju(kod).region);
}

QString EtykietaPodregionu(const QString& kod)
{
    return Tekst(PodzialKraju(kod).podregion);
}

QString EtykietaGminy(const QString& kod)
{
    return Tekst(PodzialKraju(kod).gmina);
}

int DlugoscPrzedrostka(const QString& s, const QStringList& lista)
{
    // The added space lets "m" match the marker "m " when nothing follows it. The result is then 2
    // for a text of length 1, so a caller cutting by it must allow for a length beyond the end.
    // The first match wins, not the longest, so the order of a list matters.
    const QString male = s.toLower() + QLatin1Char(' ');
    for (const QString& k : lista)
        if (!k.isEmpty() && male.startsWith(k))
            return int(k.size());
    return 0;
}

bool MaKoncowkeUlicy(const QString& slowo, const TProfilAdresu& profil)
{
    const QString w = Przytnij(slowo).toLower();
    for (const QString& k : profil.KoncowkiUlic) {
        if (w == k)
            return true;
        // German joins the suffix to the name, so "Hauptstraße" passes through "straße". Elsewhere
        // this would be wrong: "West" ends in "st" but is no street.
        if (profil.Kod == QLatin1String("DE") && k.size() < w.size() && w.endsWith(k))
            return true;
    }
    return false;
}

int ZnajdzKodPocztowy(const QString& s, const TProfilAdresu& profil, int& dlugosc)
{
    for (int p = 1; p <= s.size(); ++p) {
        // Only the start is checked here; KodNa checks the end. In "Warszawa 00-950" position 9 is
        // the space, so the code is found at 10 with dlugosc 6.
        if (!JestGranicaNa(s, p - 1))
            continue;
        const int d = KodNa(s, p, profil.WzorKodu);
        if (d > 0) {
            dlugosc = d;
            return p;
        }
    }
    dlugosc = 0;
    return 0;
}

bool JestCyfraNa(const QString& s, int poz)
{
    const QChar c = Znak(s, poz);
    // An explicit range, because QChar::isDigit also accepts the digits of other scripts.
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

bool JestLiteraNa(const QString& s, int poz)
{
    const QChar c = Znak(s, poz);
    return (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) || (c >= QLatin1Char('a') && c <= QLatin1Char('z'));
}

// Both tests are ASCII only, so a letter such as "ł" or "д" counts as a boundary.
bool JestGranicaNa(const QString& s, int poz)
{
    return !JestCyfraNa(s, poz) && !JestLiteraNa(s, poz);
}

// Takes the optional characters whenever they fit, so the result is 0 or 2 to 4: "M1" gives 2 and
// "SW1A" gives 4. What follows is for the caller to check.
int DlugoscCzesciZewnetrznej(const QString& s, int poz)
{
    if (!JestLiteraNa(s, poz))
        return 0;
    int p = poz + 1;
    if (JestLiteraNa(s, p))
        ++p;
    if (!JestCyfraNa(s, p))
        return 0;
    ++p;
    if (LiteraLubCyfra(s, p))
        ++p;
    return p - poz;
}
