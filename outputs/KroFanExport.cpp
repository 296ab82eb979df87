/*
 * Loads the ancestors of one person into a fan chart and writes it as an HTML page with inline SVG
 * or as a one-page PDF. Zbuduj must run first: it stores the options and fills Model_, where the
 * person is number 1 and the parents of number n are 2n (father) and 2n + 1 (mother), and both
 * writers throw while the model is empty. Ring and sector bounds are fractions of the fan's radius
 * plus angles, so the two writers share the same geometry and fitting code and differ only in the
 * scale they pass. Text sizes are fitted once per generation and cached for one scale; a new build
 * or another scale discards them.
 */
#include "outputs/KroFanExport.h"

#include "app/KroJezyk.h"
#include "app/KroNapisy.h"
#include "core/KroAscii.h"
#include "core/KroDate.h"
#include "core/KroDb.h"
#include "outputs/KroKolory.h"
#include "persons/KroFormyOsoby.h"
#include "persons/KroSurnames.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPolygonF>
#include <QSaveFile>

#include <algorithm>
#include <cmath>

namespace {

// The eight role words, in man and woman pairs, are what RolaUtajnionej shows instead of the name
// of a hidden ancestor.
const TNapis rsRolaOjciec("krofanexport.rsrolaojciec", "ojciec");
const TNapis rsRolaMatka("krofanexport.rsrolamatka", "matka");
const TNapis rsRolaDziadek("krofanexport.rsroladziadek", "dziadek");
const TNapis rsRolaBabcia("krofanexport.rsrolababcia", "babcia");
const TNapis rsRolaPradziadek("krofanexport.rsrolapradziadek", "pradziadek");
const TNapis rsRolaPrababcia("krofanexport.rsrolaprababcia", "prababcia");
const TNapis rsRolaPrzodek("krofanexport.rsrolaprzodek", "przodek");
const TNapis rsRolaPrzodkini("krofanexport.rsrolaprzodkini", "przodkini");
const TNapis rsBrakOsoby("krofanexport.rsbrakosoby", "Nie ma osoby o numerze %d");
const TNapis rsTytulWachlarza("krofanexport.rstytulwachlarza", "Wachlarz przodków");
const TNapis rsWachlarz("krofanexport.rswachlarz", "Wachlarz");
const TNapis rsPodtytulWachlarza("krofanexport.rspodtytulwachlarza", "%s - wachlarz przodków");
const TNapis rsNiezbudowany("krofanexport.rsniezbudowany", "Wachlarz nie został zbudowany");
const TNapis rsBrakCzcionki("krofanexport.rsbrakczcionki",
    "W katalogu czcionek systemu nie ma żadnego ze znanych krojów pisma (Arial, Calibri, Segoe UI, DejaVu Sans).");
const TNapis rsNieZapisano("krofanexport.rsniezapisano", "Nie udało się zapisać pliku %s");

constexpr double kPi = 3.14159265358979323846;
constexpr double kMmNaPunkt = 0.35277777777777775; // 25.4 / 72
// The fan's outer radius in SVG units. The viewBox in TekstHtml starts at -1020, which leaves 20
// units around it.
constexpr double kSkalaSvg = 1000;

// Counts how often n can be halved before it reaches 1, which is the ring the number lies in: 1
// gives 0, 2 and 3 give 1, 4 to 7 give 2. Anything below 1 also gives 0.
int32_t Pokolenie(int32_t n)
{
    int32_t g = 0;
    while (n > 1) {
        n >>= 1;
        ++g;
    }
    return g;
}

// Text along the arc around this middle angle is turned over to stay
// readable (the lower part of the fan); its lines are then placed from the
// inside out, so they still read from the top down.
bool OdwroconyNaLuku(double katSrodka)
{
    // The limits are the same as in KatObrotu, so both agree on which texts along the arc are
    // turned. In a fan of 180 degrees the middle angles lie strictly between -90 and 90, so
    // nothing is turned there.
    return katSrodka > 90 || katSrodka <= -90;
}

// The lower limit keeps the divisor g - 1 in GeometriaPola well above zero, and the upper one
// keeps the model at 511 fields or fewer.
int32_t Przytnij3do9(int32_t g)
{
    return std::clamp(g, 3, 9);
}

// The packed fact of an event type of the person p: year|month|day|
// qualifier|date text|place. A missing year or qualifier reads as 0 and an
// empty code, so a date kept only as text (or a place alone) is still shown.
QString SqlFaktuWachlarza(const char* typ)
{
    // Each part needs its COALESCE because joining NULL with || makes the whole text NULL, so one
    // missing part would lose the rest. A person without such an event still yields NULL, which
    // WczytajPole turns into an empty text. The type becomes part of the SQL text itself, so it
    // has to be a fixed code such as "birth".
    return QStringLiteral("(SELECT COALESCE(e.date_y, 0) || '|' || COALESCE(e.date_m, 0) || '|' || "
                          "COALESCE(e.date_d, 0) || '|' || COALESCE(e.date_qual, '') || '|' || "
                          "COALESCE(e.date_text, '') || '|' || COALESCE(pl.name, e.place_text, '') "
                          "FROM v_fakt e LEFT JOIN place pl ON pl.id = e.place_id "
                          "WHERE e.person_id = p.id AND e.event_type = '")
        + QLatin1String(typ) + QStringLiteral("' LIMIT 1)");
}

// Pads the list to six parts, so that TekstDatyWachlarza can read positions 0 to 5 even from a
// shorter text.
QStringList CzesciFaktu(const QString& fakt)
{
    QStringList c = fakt.split(QLatin1Char('|'));
    while (c.size() < 6)
        c.append(QString());
    return c;
}

// Text that is no number reads as 0, which the date code treats as an unknown year, month or day.
int CzytajInt(const QString& s)
{
    bool ok = false;
    const int n = Przytnij(s).toInt(&ok);
    return ok ? n : 0;
}

// A colour written into a page or drawn: the text when it is #rrggbb, else
// the colour of the same role in the built-in palette.
QString Barwa(const QString& kolor, const QString& wbudowana)
{
    return BarwaLubZastepcza(kolor, wbudowana);
}

QColor KolorPdf(const QString& kolor, const QString& wbudowana)
{
    const uint32_t rgb = HexNaRgb(Barwa(kolor, wbudowana));
    return QColor(int((rgb >> 16) & 0xff), int((rgb >> 8) & 0xff), int(rgb & 0xff));
}

// An existing directory counts as success. On failure the message names the file being saved, not
// the directory.
void UtworzKatalog(const QString& plik)
{
    const QString katalog = QFileInfo(plik).absolutePath();
    if (!QDir().mkpath(katalog))
        throw EKroFanExport(Formatuj(rsNieZapisano, {QDir::toNativeSeparators(plik)}));
}

} // namespace

TOpcjeWachlarza DomyslneOpcjeWachlarza()
{
    return TOpcjeWachlarza();
}

// --- plain routines ---

TPunkt PunktNaOkregu(double cx, double cy, double promien, double kat)
{
    // Angle 0 points up and angles grow clockwise, because y grows downwards in both SVG and the
    // PDF painter. With the centre at 0,0 and radius 10, angle 0 gives (0, -10) and angle 90 gives
    // (10, 0).
    const double a = (kat - 90) * kPi / 180;
    return {cx + promien * std::cos(a), cy + promien * std::sin(a)};
}

// Scales each channel by 1 - ulamek: "#ffffff" with 0.08 gives 234.6, rounded to 235, so
// "#ebebeb". A text that is no hex colour passes through unchanged, and Barwa replaces it later
// with the built-in colour.
QString PrzyciemnijKolor(const QString& kolor, double ulamek)
{
    if (!JestBarwaHex(kolor))
        return kolor;
    const uint v = kolor.mid(1).toUInt(nullptr, 16);
    auto skladowa = [ulamek](uint c) { return int(std::nearbyint((1 - ulamek) * double(c))); };
    return QString::asprintf(
        "#%.2x%.2x%.2x", skladowa((v >> 16) & 0xff), skladowa((v >> 8) & 0xff), skladowa(v & 0xff));
}

// The largest size at which the lines fit, no larger than najwiekszy. Across the lines each one
// takes 1.25 sizes, along them each character is taken as half a size, and 2 sizes are kept as
// margin both ways. Two lines of up to 10 characters in a 100 by 100 space give min(100 / 4.5, 100
// / 7), about 14.3. A count of 0 leaves its limit out.
double RozmiarCzcionki(double wPoprzek, double wzdluz, int32_t wierszy, int32_t najdluzszy, double najwiekszy)
{
    double s = najwiekszy;
    if (wierszy >= 1)
        s = std::min(s, wPoprzek / double(float(1.25 * wierszy + 2)));
    if (najdluzszy >= 1)
        s = std::min(s, wzdluz / double(float(0.5 * najdluzszy + 2)));
    return s;
}

void OdwrocWiersze(QStringList& wiersze)
{
    std::reverse(wiersze.begin(), wiersze.end());
}

QString TekstXml(const QString& tekst)
{
    QString t = tekst;
    // The ampersand has to go first; replaced later, it would also change the entities made by the
    // other lines, and "&lt;" would become "&amp;lt;".
    t.replace(QLatin1Char('&'), QLatin1String("&amp;"));
    t.replace(QLatin1Char('<'), QLatin1String("&lt;"));
    t.replace(QLatin1Char('>'), QLatin1String("&gt;"));
    t.replace(QLatin1Char('"'), QLatin1String("&quot;"));
    return t;
}

// The text starts with a space because callers add it straight after the closing quote of the
// previous attribute.
QString AtrybutPogrubienia(bool pogrubiony)
{
    return pogrubiony ? QStringLiteral(" font-weight=\"bold\"") : QString();
}

// Takes the first part of a packed fact: "1890|5|3|||" gives "1890". An empty fact, a fact without
// a bar and the year 0 of a date kept only as text all give an empty string.
QString RokZDaty(const QString& fakt)
{
    const qsizetype kreska = fakt.indexOf(QLatin1Char('|'));
    if (kreska < 1)
        return QString();
    const QString rok = fakt.left(kreska);
    bool ok = false;
    const int n = rok.toInt(&ok);
    return ok && n > 0 ? rok : QString();
}

// Turns a packed fact into one line of a field: "1890|5|3|||Kraków" with the sign "*" and places
// on gives "* 03.05.1890 Kraków". The result is empty when there is neither a date nor a place to
// show.
QString TekstDatyWachlarza(const QString& fakt, const QString& znak, bool miejsca)
{
    if (fakt.isEmpty())
        return QString();
    const QStringList c = CzesciFaktu(fakt);
    const int rok = CzytajInt(c.at(0));
    const int miesiac = CzytajInt(c.at(1));
    const int dzien = CzytajInt(c.at(2));
    const QString miejsce = Przytnij(c.at(5));
    QString t;
    if (rok > 0) {
        // A day counts only together with a month; with day 3 and month 0 just the year is shown.
        if (dzien >= 1 && miesiac >= 1)
            t = QString::asprintf("%.2d.%.2d.%d", dzien, miesiac, rok);
        else if (miesiac >= 1)
            t = QString::asprintf("%.2d.%d", miesiac, rok);
        else
            t = QString::number(rok);
    } else {
        // Without a year the month and day are ignored and the date's own text is used instead.
        t = Przytnij(c.at(4));
    }
    const TKroDateQual q = KwalifikatorZKodu(c.at(3));
    // Only these three qualifiers change the text; a date with any other one is shown plain. This
    // runs before the sign is added, so the sign stays in front of the qualifier.
    if (q == gdqAbout || q == gdqBefore || q == gdqAfter)
        t = TekstZKwalifikatorem(q, t);
    if (!t.isEmpty())
        t = znak + QLatin1Char(' ') + t;
    // A place without a date still gets the sign, as in "* Kraków", so it can be told whether it
    // belongs to the birth or the death.
    if (miejsca && !miejsce.isEmpty())
        t = (t.isEmpty() ? znak : t) + QLatin1Char(' ') + miejsce;
    return t;
}

// --- the exporter ---

TKroFanExport::TKroFanExport(TKroDb* db)
    : Db_(db)
{
    // The typeface is looked up at once, so an exporter cannot be created without one, even if
    // only HTML will be written. The object that measures and supplies the fonts is made later, by
    // the first ZapiszPdf.
    Kroj_ = ZnajdzKrojPdf(ZnaneKrojePdf());
    if (!Kroj_.Znaleziony())
        throw EKroFanExport(rsBrakCzcionki);
    Mapa_ = std::make_unique<TMapaNazwisk>(db);
    Opcje_ = DomyslneOpcjeWachlarza();
}

TKroFanExport::~TKroFanExport() = default;

// Fills the model for one person and returns how many fields were filled. An ancestor reached
// along two lines takes a field in each and is counted in each.
int32_t TKroFanExport::Zbuduj(qint64 idOsoby, const TOpcjeWachlarza& opcje)
{
    // One snapshot for the whole build: its hundreds of small reads take the
    // file's lock once, not once each.
    const TKroOdczyt odczyt(*Db_);
    // The person is checked before anything changes, so a refusal leaves
    // the options and the model of the last build together.
    if (Db_->LiczbaZ(QStringLiteral("SELECT COUNT(*) FROM person WHERE id = ?"), {ParamLiczba(idOsoby)}) == 0)
        throw EKroFanExport(Formatuj(rsBrakOsoby, {idOsoby}));
    TOpcjeWachlarza o = opcje;
    o.Pokolen = Przytnij3do9(o.Pokolen);
    // The options have to be in place before the first WczytajPole, which reads from them whether
    // living people are hidden.
    Opcje_ = o;
    IdOsobyGlownej_ = idOsoby;
    Znalezionych_ = 0;
    // The cached sizes depend on the texts of the old model. Kept across a build with the same
    // number of generations and the same scale, they would be reused for the wrong names.
    RozmiaryPokolen_.clear();
    PoLukuPokolen_.clear();
    SkalaRozmiarow_ = 0;

    // A full binary tree of g generations has 2^g - 1 numbers, so 4 generations give 15 fields.
    // Number n is kept at index n - 1.
    const int32_t pol = (1 << Opcje_.Pokolen) - 1;
    Model_ = TModelWachlarza(pol);
    // Every field gets its number and generation, even if no person is found for it, because empty
    // sectors are drawn too.
    for (int32_t n = 1; n <= pol; ++n) {
        Model_[n - 1].Numer = n;
        Model_[n - 1].Pokolenie = Pokolenie(n);
    }
    WczytajPole(1, idOsoby);
    // Parents have higher numbers than their child, so one upward pass meets each field after it
    // was filled. Stopping at pol / 2 keeps 2n + 1 inside the model: with 7 fields, n goes up to 3
    // and the last parent is number 7. The fixed size also ends the walk if the family links form
    // a loop.
    for (int32_t n = 1; n <= pol / 2; ++n) {
        if (!Model_.at(n - 1).Jest)
            continue;
        qint64 ojciec = 0;
        qint64 matka = 0;
        // A hidden person's id stays in the model, so the ancestors above that person are still
        // found.
        Rodzice(Model_.at(n - 1).IdOsoby, ojciec, matka);
        if (ojciec >= 1)
            WczytajPole(2 * n, ojciec);
        if (matka >= 1)
            WczytajPole(2 * n + 1, matka);
    }
    return Znalezionych_;
}

// Finds the parents as the partners of the unions the child is linked to. The first one with sex
// "F" becomes the mother and the first one with any other value, unknown included, the father. Of
// two partners of the same kind only the first is used and the other parent stays 0, which Zbuduj
// takes as none.
void TKroFanExport::Rodzice(qint64 idOsoby, qint64& ojciec, qint64& matka)
{
    ojciec = 0;
    matka = 0;
    bool saOjciec = false;
    bool saMatka = false;
    auto w = Db_->KursorPowtarzany(QStringLiteral("SELECT up.person_id, p.sex FROM child_link cl "
                                                  "JOIN union_partner up ON up.union_id = cl.union_id "
                                                  "LEFT JOIN person p ON p.id = up.person_id WHERE cl.person_id = ?"),
        {ParamLiczba(idOsoby)});
    while (w->Krok() && !(saOjciec && saMatka)) {
        // A union may have a partner entry with no person in it; it must not take up the father's
        // place.
        if (w->KolumnaNull(0))
            continue;
        const qint64 id = w->KolumnaInt64(0);
        if (w->KolumnaTekst(1) == QLatin1String("F")) {
            if (!saMatka) {
                matka = id;
                saMatka = true;
            }
        } else if (!saOjciec) {
            ojciec = id;
            saOjciec = true;
        }
    }
}

// Both parents of a child without telling them apart, which is enough for GlebokoscWBazie, where
// only the existence of a further generation matters.
QList<qint64> TKroFanExport::Partnerzy(qint64 idDziecka)
{
    QList<qint64> wynik;
    auto w = Db_->KursorPowtarzany(QStringLiteral("SELECT up.person_id FROM child_link cl "
                                                  "JOIN union_partner up ON up.union_id = cl.union_id "
                                                  "WHERE cl.person_id = ? AND up.person_id IS NOT NULL"),
        {ParamLiczba(idDziecka)});
    while (w->Krok())
        wynik.append(w->KolumnaInt64(0));
    return wynik;
}

// Loads one person into the field with this number. A number outside the model or an id with no
// person leaves the fields and the count as they were.
void TKroFanExport::WczytajPole(int32_t numer, qint64 idOsoby)
{
    if (numer < 1 || numer > Model_.size())
        return;
    // The person in the middle of the fan is never hidden, only the ancestors from number 2 up.
    const bool utajnianie = Opcje_.Utajnij && numer >= 2;
    // The living-person rule of v_stan_zycia, asked for this person alone.
    const QString chroniona = utajnianie
        ? QStringLiteral("EXISTS (SELECT 1 FROM v_stan_zycia s WHERE s.person_id = p.id AND s.stan <> 'deceased')")
        : QStringLiteral("0");
    // The maiden name is preferred and the surname is used only when there is none. The name is
    // attached with a LEFT JOIN, so a person without any name entry still fills the field, just
    // with empty names.
    auto w = Db_->KursorPowtarzany(QStringLiteral("SELECT TRIM(COALESCE(pn.given1, '')), "
                                                  "CASE WHEN COALESCE(pn.maiden, '') <> '' THEN pn.maiden "
                                                  "ELSE COALESCE(pn.surname, '') END, COALESCE(p.sex, ''), ")
            + SqlFaktuWachlarza("birth") + QStringLiteral(", ") + SqlFaktuWachlarza("death") + QStringLiteral(", ")
            + chroniona + QStringLiteral(" FROM person p LEFT JOIN person_name pn ON pn.id = ")
            + SqlNazwyDoPokazania(QStringLiteral("p.id")) + QStringLiteral(" WHERE p.id = ?"),
        {ParamLiczba(idOsoby)});
    if (!w->Krok())
        return;
    TOsobaWachlarza& s = Model_[numer - 1];
    s.Jest = true;
    s.IdOsoby = idOsoby;
    s.Imie = Przytnij(w->KolumnaTekst(0));
    s.Nazwisko = Mapa_->FormaDoRaportow(Przytnij(w->KolumnaTekst(1)));
    s.Plec = Przytnij(w->KolumnaTekst(2));
    s.Urodzenie = w->KolumnaNull(3) ? QString() : w->KolumnaTekst(3);
    s.Zgon = w->KolumnaNull(4) ? QString() : w->KolumnaTekst(4);
    // This runs after the assignments above so that it can overwrite them. Sex and id are kept:
    // the sex decides the field's colour and the id leads on to the parents. WierszePola then has
    // only the role word to show.
    if (utajnianie && w->KolumnaInt64(5) == 1) {
        s.Imie = RolaUtajnionej(numer);
        s.Nazwisko.clear();
        s.Urodzenie.clear();
        s.Zgon.clear();
    }
    ++Znalezionych_;
}

QString TKroFanExport::RolaUtajnionej(int32_t numer) const
{
    // The role follows from the number alone, since 2n is always a father's field and 2n + 1 a
    // mother's. Number 6 is even and in generation 2, so it reads as the grandfather whatever sex
    // is recorded.
    const bool kobieta = numer % 2 == 1;
    switch (Pokolenie(numer)) {
    case 1:
        return kobieta ? rsRolaMatka : rsRolaOjciec;
    case 2:
        return kobieta ? rsRolaBabcia : rsRolaDziadek;
    case 3:
        return kobieta ? rsRolaPrababcia : rsRolaPradziadek;
    default:
        return kobieta ? rsRolaPrzodkini : rsRolaPrzodek;
    }
}

// Counts the generations known in the database, the person's own included, by replacing the list
// with all parents of its members until none are left. The limit of 9 also stops the walk when the
// links form a loop. A person with parents but no grandparents has 2, which is returned as 3, the
// smallest fan that can be built.
int32_t TKroFanExport::GlebokoscWBazie(qint64 idOsoby)
{
    // One snapshot for the walk of the generations.
    const TKroOdczyt odczyt(*Db_);
    int32_t glebokosc = 1;
    QList<qint64> lista {idOsoby};
    while (!lista.isEmpty() && glebokosc < 9) {
        QList<qint64> nastepna;
        for (qint64 id : lista)
            nastepna += Partnerzy(id);
        if (nastepna.isEmpty())
            break;
        lista = nastepna;
        ++glebokosc;
    }
    return std::max(glebokosc, 3);
}

// The title is the family name, maiden name first as in the fields, in the form Mapa_ gives for
// reports. A person without a surname gets the general title.
QString TKroFanExport::DomyslnyTytul(qint64 idOsoby)
{
    const QString t = Db_->TekstZ(QStringLiteral("SELECT CASE WHEN COALESCE(pn.maiden, '') <> '' THEN pn.maiden "
                                                 "ELSE COALESCE(pn.surname, '') END FROM person_name pn WHERE pn.id = ")
            + SqlNazwyDoPokazania(QStringLiteral("?")),
        {ParamLiczba(idOsoby)});
    const QString nazwisko = Mapa_->FormaDoRaportow(Przytnij(t));
    return nazwisko.isEmpty() ? QString(rsTytulWachlarza) : nazwisko;
}

// Here the surname comes first and the maiden name stands in only when the surname is NULL, the
// reverse of the title. The name is used as stored, without going through Mapa_.
QString TKroFanExport::DomyslnyPodtytul(qint64 idOsoby)
{
    const QString t = Db_->TekstZ(QStringLiteral("SELECT COALESCE(pn.given1, '') || ' ' || "
                                                 "COALESCE(pn.surname, pn.maiden, '') FROM person_name pn "
                                                 "WHERE pn.id = ")
            + SqlNazwyDoPokazania(QStringLiteral("?")),
        {ParamLiczba(idOsoby)});
    QString nazwa = Przytnij(t);
    if (nazwa.isEmpty())
        nazwa = rsWachlarz;
    return Formatuj(rsPodtytulWachlarza, {nazwa});
}

// Builds the name from the subtitle, keeping only digits, small letters a to z and single
// underscores: "Anna Nowak - wachlarz przodków" becomes "anna_nowak_wachlarz_przodkow.html".
QString TKroFanExport::DomyslnaNazwaPliku(qint64 idOsoby)
{
    QString t = MaleAscii(DomyslnyPodtytul(idOsoby));
    // The capital Polish letters are listed as well and map straight to small plain ones, so the
    // result does not depend on MaleAscii changing them.
    static const char16_t* const zamiany[18][2] = {{u"ą", u"a"}, {u"ć", u"c"}, {u"ę", u"e"}, {u"ł", u"l"}, {u"ń", u"n"},
        {u"ó", u"o"}, {u"ś", u"s"}, {u"ź", u"z"}, {u"ż", u"z"}, {u"Ą", u"a"}, {u"Ć", u"c"}, {u"Ę", u"e"}, {u"Ł", u"l"},
        {u"Ń", u"n"}, {u"Ó", u"o"}, {u"Ś", u"s"}, {u"Ź", u"z"}, {u"Ż", u"z"}};
    for (const auto& z : zamiany)
        t.replace(QString::fromUtf16(z[0]), QString::fromUtf16(z[1]));
    QString wynik;
    // Going byte by byte is enough because the Polish letters are already plain: each byte of any
    // other non-ASCII letter fails both range tests and is dropped. A space gives an underscore
    // only after some text and not after another underscore, so " - " leaves just one.
    for (char c : t.toUtf8()) {
        if ((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z'))
            wynik += QLatin1Char(c);
        else if (c == ' ' && !wynik.isEmpty() && !wynik.endsWith(QLatin1Char('_')))
            wynik += QLatin1Char('_');
    }
    // A subtitle written wholly in another script can lose every character, and the person's
    // number then keeps the name from being empty.
    if (wynik.isEmpty())
        wynik = QStringLiteral("osoba_") + QString::number(idOsoby);
    return wynik + QStringLiteral(".html");
}

// The lines of a field from top to bottom: forename, surname, then the dates. Both writers and the
// size fitting take them from here, so the measured text is the drawn text. An empty field gives
// no lines.
void TKroFanExport::WierszePola(int32_t numer, QStringList& wiersze) const
{
    wiersze.clear();
    if (numer < 1 || numer > Model_.size())
        return;
    const TOsobaWachlarza& s = Model_.at(numer - 1);
    if (!s.Jest)
        return;
    if (!s.Imie.isEmpty())
        wiersze.append(s.Imie);
    if (!s.Nazwisko.isEmpty())
        wiersze.append(s.Nazwisko);
    if (!Opcje_.Daty)
        return;
    // Both years share one line: "1890-1950", "1890-" when the death is unknown, "-1950" when the
    // birth is. A lone dash means neither is known and is left out.
    if (Opcje_.TylkoRok) {
        const QString lata = RokZDaty(s.Urodzenie) + QLatin1Char('-') + RokZDaty(s.Zgon);
        if (lata != QLatin1String("-"))
            wiersze.append(lata);
        return;
    }
    const QString ur = TekstDatyWachlarza(s.Urodzenie, QStringLiteral("*"), Opcje_.Miejsca);
    const QString zm = TekstDatyWachlarza(s.Zgon, QStringLiteral("+"), Opcje_.Miejsca);
    if (!ur.isEmpty())
        wiersze.append(ur);
    if (!zm.isEmpty())
        wiersze.append(zm);
}

// --- geometry and fitting ---

double TKroFanExport::KatWachlarza() const
{
    // A bigger fan opens wider to make room for its outer ring: 3 or 4 generations take a half
    // circle, 5 or 6 take 270 degrees and 7 to 9 the full circle.
    const int32_t g = Przytnij3do9(Opcje_.Pokolen);
    if (g <= 4)
        return 180;
    if (g <= 6)
        return 270;
    return 360;
}

// The place of a field, with radii as fractions of the fan's radius and angles in degrees from the
// top. The middle circle takes 0.16 and the other g - 1 rings share the remaining 0.84 equally.
// With 4 generations, number 5 lies in ring 2, from 0.16 + 0.28 = 0.44 to 0.72, and is the second
// of four sectors of 45 degrees, from -45 to 0.
TGeometriaPola TKroFanExport::GeometriaPola(int32_t numer) const
{
    const int32_t g = Przytnij3do9(Opcje_.Pokolen);
    const double t = KatWachlarza();
    const int32_t b = Pokolenie(std::max(numer, 1));
    TGeometriaPola p;
    if (b == 0) {
        p.Wewnetrzny = 0;
        p.Zewnetrzny = 0.16;
        p.Poczatek = -t / 2;
        p.Koniec = t / 2;
        return p;
    }
    const double d = 0.84 / (g - 1);
    p.Wewnetrzny = 0.16 + (b - 1) * d;
    p.Zewnetrzny = p.Wewnetrzny + d;
    const double rozpietosc = t / double(1 << b);
    // 1 << b is the first number of the ring, so the difference counts sectors from the left edge.
    // Subtracting half the span centres the fan on the vertical.
    p.Poczatek = (numer - (1 << b)) * rozpietosc - t / 2;
    p.Koniec = p.Poczatek + rozpietosc;
    return p;
}

// An empty field gets the page background, so only its outline shows. Men's fields are 8 percent
// darker than the others, and a person of unknown sex is coloured like a woman.
QString TKroFanExport::KolorPola(int32_t numer) const
{
    if (numer < 1 || numer > Model_.size() || !Model_.at(numer - 1).Jest)
        return Opcje_.Kolory.Tlo;
    if (Model_.at(numer - 1).Plec == QLatin1String("M"))
        return PrzyciemnijKolor(Opcje_.Kolory.PrzyciskTlo, 0.08);
    return Opcje_.Kolory.PrzyciskTlo;
}

// One text size for a whole generation, so that its fields look alike: the size at which its
// tightest field still fits. The result is in the units of skala, SVG units for the page and
// millimetres for the PDF.
double TKroFanExport::RozmiarPokolenia(int32_t pokolenie, double skala)
{
    const int32_t g = Opcje_.Pokolen;
    // The cache holds one scale at a time, so switching between HTML and PDF makes the sizes be
    // worked out again.
    if (RozmiaryPokolen_.size() != g || std::abs(SkalaRozmiarow_ - skala) > 0.001) {
        RozmiaryPokolen_ = QList<double>(g, 0);
        PoLukuPokolen_ = QList<bool>(g, false);
        SkalaRozmiarow_ = skala;
    }
    if (pokolenie < 0 || pokolenie >= g)
        return 0.03 * skala;
    // A zero marks a generation not yet fitted.
    if (RozmiaryPokolen_.at(pokolenie) > 0)
        return RozmiaryPokolen_.at(pokolenie);
    // Both directions start at the upper limit, 3.5 percent of the radius, and can only shrink; a
    // generation without any text keeps that limit.
    double wzdluzLuku = 0.035 * skala;
    double wzdluzPromienia = 0.035 * skala;
    QStringList wiersze;
    const int32_t od = 1 << pokolenie;
    const int32_t doN = std::min<int32_t>((1 << (pokolenie + 1)) - 1, int32_t(Model_.size()));
    for (int32_t n = od; n <= doN; ++n) {
        if (!Model_.at(n - 1).Jest)
            continue;
        WierszePola(n, wiersze);
        if (wiersze.isEmpty())
            continue;
        int32_t najdluzszy = 0;
        for (const QString& w : wiersze)
            najdluzszy = std::max(najdluzszy, int32_t(w.size()));
        const int32_t k = int32_t(wiersze.size());
        const TGeometriaPola p = GeometriaPola(n);
        const double grubosc = (p.Zewnetrzny - p.Wewnetrzny) * skala;
        // The arc's length at the middle of the ring. In the ninth generation at scale 1000 a
        // sector spans 360 / 256, about 1.41 degrees, at radius 947.5, so the arc is about 23.3
        // long while the ring is 105 thick.
        const double luk = (p.Koniec - p.Poczatek) * 2 * kPi * ((p.Wewnetrzny + p.Zewnetrzny) / 2 * skala) / 360;
        // The two calls swap arc and thickness. For one line of 10 characters in a 23.3 by 105
        // sector, text along the arc gets 23.3 / 7 = 3.3 and text along the radius 23.3 / 3.25 =
        // 7.2, so such a ring is written along the radius.
        wzdluzLuku = std::min(wzdluzLuku, RozmiarCzcionki(grubosc, luk, k, najdluzszy, 0.035 * skala));
        wzdluzPromienia = std::min(wzdluzPromienia, RozmiarCzcionki(luk, grubosc, k, najdluzszy, 0.035 * skala));
    }
    // The direction that allows the larger text wins for the whole generation, and a tie, such as
    // both at the upper limit, goes to the arc.
    const bool poLuku = wzdluzLuku >= wzdluzPromienia;
    const double rozmiar = poLuku ? wzdluzLuku : wzdluzPromienia;
    RozmiaryPokolen_[pokolenie] = rozmiar;
    PoLukuPokolen_[pokolenie] = poLuku;
    return rozmiar;
}

bool TKroFanExport::PoLukuPokolenia(int32_t pokolenie, double skala)
{
    // Called for its side effect: it fills or refreshes PoLukuPokolen_ for this scale before the
    // list is read below. The middle circle, generation 0, is never written along an arc.
    RozmiarPokolenia(pokolenie, skala);
    if (pokolenie < 1 || pokolenie >= PoLukuPokolen_.size())
        return false;
    return PoLukuPokolen_.at(pokolenie);
}

// The clockwise turn of a field's straight text: the middle angle for text along the arc, 90 less
// for text along the radius. Text that would stand upside down gets another half turn: along the
// radius at -45 the turn is -135, which becomes 45.
double TKroFanExport::KatObrotu(int32_t numer, double katSrodka, double skala, bool& odwrocony)
{
    double obrot = PoLukuPokolenia(Pokolenie(numer), skala) ? katSrodka : katSrodka - 90;
    odwrocony = false;
    if (obrot > 90 || obrot <= -90) {
        obrot += 180;
        odwrocony = true;
    }
    return obrot;
}

// The middle point of one line, measured from a fan centre at 0,0; the PDF writer adds its own
// centre afterwards.
TPunkt TKroFanExport::PozycjaWiersza(int32_t numer, int32_t wiersz, int32_t wierszy, double katSrodka,
    double promienSrodka, double rozmiar, double obrot, double skala)
{
    // Spreads the lines evenly about the middle, 1.15 sizes apart: three lines get -1.15, 0 and
    // 1.15 sizes. The first line has the negative offset.
    const double o = (wiersz - (wierszy - 1) / 2.0) * rozmiar * 1.15;
    if (PoLukuPokolenia(Pokolenie(numer), skala)) {
        const bool dolem = OdwroconyNaLuku(katSrodka);
        // Up the page is away from the centre in the upper part and towards it in the lower part,
        // so the sign changes for the first line to stay on top.
        return PunktNaOkregu(0, 0, dolem ? promienSrodka + o : promienSrodka - o, katSrodka);
    }
    TPunkt p = PunktNaOkregu(0, 0, promienSrodka, katSrodka);
    const double a = obrot * kPi / 180;
    // Moves the point along the text's own downward direction, (-sin, cos) of its turn. At turn 0
    // that is straight down the page.
    p.X -= std::sin(a) * o;
    p.Y += std::cos(a) * o;
    return p;
}

QString TKroFanExport::Tytul()
{
    // A blank title in the options falls back to the default, which is read from the database at
    // export time for the person of the last build. A given title is used as it stands, untrimmed.
    return Przytnij(Opcje_.Tytul).isEmpty() ? DomyslnyTytul(IdOsobyGlownej_) : Opcje_.Tytul;
}

QString TKroFanExport::Podtytul()
{
    return Przytnij(Opcje_.Podtytul).isEmpty() ? DomyslnyPodtytul(IdOsobyGlownej_) : Opcje_.Podtytul;
}

// --- HTML ---

QString TKroFanExport::SektorSvg(int32_t numer)
{
    const TPaletaDrzewa wb = WbudowanaPaletaDrzewa(0);
    const bool jest = Model_.at(numer - 1).Jest;
    // The fallback depends on the field, so a bad colour in the options still leaves empty fields
    // looking like background and filled ones like fields.
    const QString wypelnienie = Barwa(KolorPola(numer), jest ? wb.PrzyciskTlo : wb.Tlo);
    const QString kreska = Barwa(Opcje_.Kolory.Linie, wb.Linie);
    const TGeometriaPola g = GeometriaPola(numer);
    // The middle person gets a full circle whatever the span of the fan.
    if (numer == 1)
        return QStringLiteral("<circle cx=\"0\" cy=\"0\" r=\"%1\" fill=\"%2\" stroke=\"%3\" stroke-width=\"0.6\"/>")
            .arg(LiczbaSvg(g.Zewnetrzny * kSkalaSvg), wypelnienie, kreska);
    const double rw = g.Wewnetrzny * kSkalaSvg;
    const double rz = g.Zewnetrzny * kSkalaSvg;
    const TPunkt a = PunktNaOkregu(0, 0, rw, g.Poczatek);
    const TPunkt b = PunktNaOkregu(0, 0, rz, g.Poczatek);
    const TPunkt c = PunktNaOkregu(0, 0, rz, g.Koniec);
    const TPunkt d = PunktNaOkregu(0, 0, rw, g.Koniec);
    // SVG wants this flag set for arcs over 180 degrees. The widest sector, a parent's half of a
    // full fan, is exactly 180, so it stays 0.
    const QString duzy = g.Koniec - g.Poczatek > 180 ? QStringLiteral("1") : QStringLiteral("0");
    // Goes out along the starting edge, clockwise along the outer arc (sweep 1), in along the end
    // edge and back along the inner arc the other way (sweep 0).
    return QStringLiteral("<path d=\"M ") + LiczbaSvg(a.X) + u' ' + LiczbaSvg(a.Y) + QStringLiteral(" L ")
        + LiczbaSvg(b.X) + u' ' + LiczbaSvg(b.Y) + QStringLiteral(" A ") + LiczbaSvg(rz) + u' ' + LiczbaSvg(rz)
        + QStringLiteral(" 0 ") + duzy + QStringLiteral(" 1 ") + LiczbaSvg(c.X) + u' ' + LiczbaSvg(c.Y)
        + QStringLiteral(" L ") + LiczbaSvg(d.X) + u' ' + LiczbaSvg(d.Y) + QStringLiteral(" A ") + LiczbaSvg(rw) + u' '
        + LiczbaSvg(rw) + QStringLiteral(" 0 ") + duzy + QStringLiteral(" 0 ") + LiczbaSvg(a.X) + u' ' + LiczbaSvg(a.Y)
        + QStringLiteral(" Z\" fill=\"") + wypelnienie + QStringLiteral("\" stroke=\"") + kreska
        + QStringLiteral("\" stroke-width=\"0.6\"/>");
}

// Gives each line its own invisible arc and lets the text follow it, centred at half its length.
QString TKroFanExport::NapisyPoLukuSvg(int32_t numer, const QStringList& wiersze, double katSrodka,
    double promienSrodka, double rozmiar, const QString& kolor, const QString& nazwisko)
{
    const TGeometriaPola g = GeometriaPola(numer);
    const bool odwrocony = OdwroconyNaLuku(katSrodka);
    const int32_t k = int32_t(wiersze.size());
    const QString duzy = g.Koniec - g.Poczatek > 180 ? QStringLiteral("1") : QStringLiteral("0");
    QString wynik;
    for (int32_t i = 0; i < k; ++i) {
        const double o = (i - (k - 1) / 2.0) * rozmiar * 1.15;
        const double r = odwrocony ? promienSrodka + o - 0.35 * rozmiar : promienSrodka - o + 0.35 * rozmiar;
        const TPunkt a = PunktNaOkregu(0, 0, r, g.Poczatek);
        const TPunkt b = PunktNaOkregu(0, 0, r, g.Koniec);
        // Text follows the direction of its path. In the lower part the arc is therefore drawn
        // from the end angle back to the start, with sweep 0, which keeps the letters upright and
        // reading from left to right.
        const QString droga = odwrocony
            ? QStringLiteral("M %1 %2 A %3 %3 0 %4 0 %5 %6")
                  .arg(LiczbaSvg(b.X), LiczbaSvg(b.Y), LiczbaSvg(r), duzy, LiczbaSvg(a.X), LiczbaSvg(a.Y))
            : QStringLiteral("M %1 %2 A %3 %3 0 %4 1 %5 %6")
                  .arg(LiczbaSvg(a.X), LiczbaSvg(a.Y), LiczbaSvg(r), duzy, LiczbaSvg(b.X), LiczbaSvg(b.Y));
        // The field number and line index together make the id unique on the page, as textPath
        // needs to find its own arc.
        const QString id = QStringLiteral("luk%1_%2").arg(numer).arg(i);
        wynik += QStringLiteral("<path id=\"") + id + QStringLiteral("\" d=\"") + droga
            + QStringLiteral("\" fill=\"none\"/><text font-size=\"") + LiczbaSvg(rozmiar) + QStringLiteral("\" fill=\"")
            + kolor + QStringLiteral("\"") + AtrybutPogrubienia(wiersze.at(i) == nazwisko)
            + QStringLiteral("><textPath href=\"#") + id
            + QStringLiteral("\" startOffset=\"50%\" text-anchor=\"middle\">") + TekstXml(wiersze.at(i))
            + QStringLiteral("</textPath></text>");
    }
    return wynik;
}

QString TKroFanExport::NapisyPolaSvg(int32_t numer)
{
    QStringList wiersze;
    WierszePola(numer, wiersze);
    if (wiersze.isEmpty())
        return QString();
    const TOsobaWachlarza& s = Model_.at(numer - 1);
    const QString kolor = Barwa(Opcje_.Kolory.Tekst, WbudowanaPaletaDrzewa(0).Tekst);
    const int32_t k = int32_t(wiersze.size());
    int32_t najdluzszy = 0;
    for (const QString& w : wiersze)
        najdluzszy = std::max(najdluzszy, int32_t(w.size()));
    QString wynik;
    if (numer == 1) {
        const double zewn = 0.16 * kSkalaSvg;
        // The middle circle is fitted by itself, in a square 1.7 times its radius. With radius 160
        // that is 272, so three lines of up to 10 characters give min(272 / 5.75, 272 / 7, 54.4),
        // about 38.9.
        const double r = RozmiarCzcionki(1.7 * zewn, 1.7 * zewn, k, najdluzszy, 0.34 * zewn);
        // The first line starts (k - 1) * 0.6 sizes above the centre and each further one is 1.2
        // sizes lower, so three lines stand at -1.2, 0 and 1.2 sizes.
        wynik = QStringLiteral("<text x=\"0\" y=\"%1\" text-anchor=\"middle\" font-size=\"%2\" fill=\"%3\">")
                    .arg(LiczbaSvg(-(k - 1) * r * 1.2 * 0.5), LiczbaSvg(r), kolor);
        for (int32_t i = 0; i < k; ++i)
            wynik += QStringLiteral("<tspan x=\"0\" dy=\"") + LiczbaSvg(i == 0 ? 0 : 1.2 * r) + QStringLiteral("\"")
                + AtrybutPogrubienia(wiersze.at(i) == s.Nazwisko) + QStringLiteral(">") + TekstXml(wiersze.at(i))
                + QStringLiteral("</tspan>");
        return wynik + QStringLiteral("</text>");
    }
    const int32_t b = s.Pokolenie;
    const TGeometriaPola g = GeometriaPola(numer);
    const double am = (g.Poczatek + g.Koniec) / 2;
    const double rm = (g.Wewnetrzny + g.Zewnetrzny) / 2 * kSkalaSvg;
    const double r = RozmiarPokolenia(b, kSkalaSvg);
    // Text under 6 of the 1000 units would be unreadable and is left out; the sector itself is
    // still drawn.
    if (r < 0.006 * kSkalaSvg)
        return QString();
    bool odwrocony = false;
    const double obrot = KatObrotu(numer, am, kSkalaSvg, odwrocony);
    // The lines are stacked in the text's own frame (after it was turned
    // over), so they keep their order: reversing them would make turned
    // text read from the bottom up.
    const bool poLuku = PoLukuPokolenia(b, kSkalaSvg);
    // Bent text needs both the option and a generation fitted along the arc. With the option off
    // such a generation is still written across the radius, but in straight lines.
    if (Opcje_.PoLuku && poLuku)
        return NapisyPoLukuSvg(numer, wiersze, am, rm, r, kolor, s.Nazwisko);
    for (int32_t i = 0; i < k; ++i) {
        const TPunkt p = PozycjaWiersza(numer, i, k, am, rm, r, obrot, kSkalaSvg);
        // The turn is made about the line's middle point while the baseline lies 0.35 sizes below
        // it, so that shift follows the turned text and centres it on the point.
        wynik += QStringLiteral("<text x=\"%1\" y=\"%2\" transform=\"rotate(%3,%4,%5)\" text-anchor=\"middle\" "
                                "font-size=\"%6\" fill=\"%7\"")
                     .arg(LiczbaSvg(p.X), LiczbaSvg(p.Y + 0.35 * r), LiczbaSvg(obrot), LiczbaSvg(p.X), LiczbaSvg(p.Y),
                         LiczbaSvg(r), kolor)
            + AtrybutPogrubienia(wiersze.at(i) == s.Nazwisko) + QStringLiteral(">") + TekstXml(wiersze.at(i))
            + QStringLiteral("</text>");
    }
    return wynik;
}

QString TKroFanExport::TekstHtml()
{
    if (Model_.isEmpty())
        throw EKroFanExport(rsNiezbudowany);
    const TPaletaDrzewa wb = WbudowanaPaletaDrzewa(0);
    const TPaletaDrzewa& k = Opcje_.Kolory;
    const QString tytul = TekstXml(Tytul());
    const QString podtytul = TekstXml(Podtytul());
    const double t = KatWachlarza();
    // How far the fan reaches below its centre: 707 units at 270 degrees and 1000 for a full
    // circle. At 180 degrees the cosine gives 0, but the middle circle still needs its radius of
    // 160. The viewBox adds 1040, that is 1020 above the centre and 20 below the fan.
    const int n = std::max(160, int(std::lround(-std::cos(t / 2 * kPi / 180) * 1000)));

    QStringList l;
    l << QStringLiteral("<!DOCTYPE html>")
      << QStringLiteral("<html lang=\"") + TekstXml(JezykNapisow()) + QStringLiteral("\">") << QStringLiteral("<head>")
      << QStringLiteral("<meta charset=\"utf-8\">") << QStringLiteral("<title>") + tytul + QStringLiteral("</title>")
      << QStringLiteral("<style>")
      << QStringLiteral("body { margin: 0; padding: 2rem; background: ") + Barwa(k.Tlo, wb.Tlo)
            + QStringLiteral("; font-family: \"Segoe UI\", Arial, sans-serif; }")
      << QStringLiteral("h1 { margin: 0; font-size: 2rem; color: ") + Barwa(k.Tytul, wb.Tytul) + QStringLiteral("; }")
      << QStringLiteral("p.podtytul { margin: 0.2rem 0 1.4rem; color: ") + Barwa(k.Podtytul, wb.Podtytul)
            + QStringLiteral("; }")
      << QStringLiteral("svg { width: 100%; height: auto; max-width: 1100px; display: block; margin: 0 auto; }")
      << QStringLiteral("svg text { font-family: \"Segoe UI\", Arial, sans-serif; }")
      << QStringLiteral("@media print { body { padding: 0; background: #ffffff; } }") << QStringLiteral("</style>")
      << QStringLiteral("</head>") << QStringLiteral("<body>")
      << QStringLiteral("<h1>") + tytul + QStringLiteral("</h1>")
      << QStringLiteral("<p class=\"podtytul\">") + podtytul + QStringLiteral("</p>")
      << QStringLiteral("<svg viewBox=\"-1020 -1020 2040 %1\" xmlns=\"http://www.w3.org/2000/svg\">").arg(n + 1040);
    // SVG paints in document order, so all sectors come before the first text; otherwise a later
    // sector could cover part of a neighbour's text.
    const int32_t pol = int32_t(Model_.size());
    for (int32_t i = 1; i <= pol; ++i)
        l << SektorSvg(i);
    for (int32_t i = 1; i <= pol; ++i) {
        const QString napisy = NapisyPolaSvg(i);
        if (!napisy.isEmpty())
            l << napisy;
    }
    l << QStringLiteral("</svg>") << QStringLiteral("</body>") << QStringLiteral("</html>");
    return l.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
}

int32_t TKroFanExport::ZapiszHtml(const QString& plik)
{
    // The page is built before the disk is touched, so a missing model throws without creating a
    // directory.
    const QByteArray bajty = TekstHtml().toUtf8();
    UtworzKatalog(plik);
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // save leaves an earlier file as it was.
    QSaveFile f(plik);
    if (!f.open(QIODevice::WriteOnly) || f.write(bajty) != bajty.size() || !f.commit())
        throw EKroFanExport(Formatuj(rsNieZapisano, {QDir::toNativeSeparators(plik)}));
    return Znalezionych_;
}

// --- PDF ---

double TKroFanExport::SzerokoscTekstuMm(const QString& tekst, bool pogrubiony, double pt) const
{
    if (tekst.isEmpty())
        return 0;
    // Before the first PDF export there is no font to measure with, so a character is estimated at
    // half the font size: 10 characters at 10 pt come to about 17.6 mm.
    if (!Pismo_)
        return double(tekst.size()) * pt * kMmNaPunkt * 0.5;
    return Pismo_->Szerokosc(tekst, pogrubiony ? spGruby : spZwykly, pt);
}

// Centre and radius are in millimetres, and mm is the number of device units in one millimetre,
// applied only when a point is handed to the painter.
void TKroFanExport::SektorPdf(QPainter& p, int32_t numer, double cx, double cy, double r, double mm)
{
    const TPaletaDrzewa wb = WbudowanaPaletaDrzewa(0);
    const bool jest = Model_.at(numer - 1).Jest;
    p.setBrush(KolorPdf(KolorPola(numer), jest ? wb.PrzyciskTlo : wb.Tlo));
    QPen pen(KolorPdf(Opcje_.Kolory.Linie, wb.Linie));
    pen.setWidthF(0.2 * mm);
    pen.setJoinStyle(Qt::MiterJoin);
    p.setPen(pen);
    const TGeometriaPola g = GeometriaPola(numer);
    if (numer == 1) {
        const double rr = g.Zewnetrzny * r;
        p.drawEllipse(QPointF(cx * mm, cy * mm), rr * mm, rr * mm);
        return;
    }
    const double rozpietosc = g.Koniec - g.Poczatek;
    // The arcs are drawn as short straight pieces of about 3 degrees. A sector of 90 degrees gets
    // 30 steps, while a narrow outer one would round to 0 and gets 2.
    const int krokow = std::max(2, int(std::lround(rozpietosc / 3)));
    QPolygonF wielokat;
    for (int j = 0; j <= krokow; ++j) {
        const TPunkt q = PunktNaOkregu(cx, cy, g.Zewnetrzny * r, g.Poczatek + j * rozpietosc / krokow);
        wielokat << QPointF(q.X * mm, q.Y * mm);
    }
    // The inner edge is walked backwards, so the outline closes without crossing itself.
    for (int j = krokow; j >= 0; --j) {
        const TPunkt q = PunktNaOkregu(cx, cy, g.Wewnetrzny * r, g.Poczatek + j * rozpietosc / krokow);
        wielokat << QPointF(q.X * mm, q.Y * mm);
    }
    p.drawPolygon(wielokat, Qt::WindingFill);
}

void TKroFanExport::NapisyPolaPdf(QPainter& p, int32_t numer, double cx, double cy, double r, double mm)
{
    QStringList wiersze;
    WierszePola(numer, wiersze);
    if (wiersze.isEmpty())
        return;
    const TOsobaWachlarza& s = Model_.at(numer - 1);
    p.setPen(KolorPdf(Opcje_.Kolory.Tekst, WbudowanaPaletaDrzewa(0).Tekst));
    const int32_t k = int32_t(wiersze.size());
    auto pismo = [&](bool gruby, double pt) {
        p.setFont(Pismo_ ? Pismo_->Czcionka(gruby ? spGruby : spZwykly, pt) : QFont());
    };
    // A text whose baseline starts at (x, y) mm, turned clockwise by kat degrees.
    auto napis = [&](double x, double y, double kat, const QString& t) {
        // Saving and restoring the painter keeps the shift and turn of one text from adding up
        // with those of the next.
        p.save();
        p.translate(x * mm, y * mm);
        if (kat != 0)
            p.rotate(kat);
        p.drawText(QPointF(0, 0), t);
        p.restore();
    };

    if (numer == 1) {
        int32_t najdluzszy = 0;
        for (const QString& w : wiersze)
            najdluzszy = std::max(najdluzszy, int32_t(w.size()));
        const double zewn = 0.16 * r;
        const double rozmiar = RozmiarCzcionki(1.7 * zewn, 1.7 * zewn, k, najdluzszy, 0.32 * zewn);
        // The middle person's text is never smaller than 4 pt, so unlike the rings this field is
        // always written.
        const double pt = std::max(4.0, rozmiar / kMmNaPunkt);
        for (int32_t i = 0; i < k; ++i) {
            const bool gruby = wiersze.at(i) == s.Nazwisko;
            pismo(gruby, pt);
            const double w = SzerokoscTekstuMm(wiersze.at(i), gruby, pt);
            napis(cx - w / 2, cy - ((k - 1) - 2 * i) * pt * kMmNaPunkt * 0.6, 0, wiersze.at(i));
        }
        return;
    }

    const int32_t b = s.Pokolenie;
    const TGeometriaPola g = GeometriaPola(numer);
    const double am = (g.Poczatek + g.Koniec) / 2;
    const double rm = (g.Wewnetrzny + g.Zewnetrzny) / 2 * r;
    // The scale passed here is the radius in millimetres, so the fitted size is in millimetres too
    // and has to be turned into points.
    const double pt = RozmiarPokolenia(b, r) / kMmNaPunkt;
    // Smaller text would be unreadable in print, so the field stays without it.
    if (pt < 3.5)
        return;
    const double rozmiarMm = pt * kMmNaPunkt;
    bool odwrocony = false;
    const double obrot = KatObrotu(numer, am, r, odwrocony);
    // The lines are stacked in the text's own frame (after it was turned
    // over), so they keep their order: reversing them would make turned
    // text read from the bottom up.
    const bool poLuku = PoLukuPokolenia(b, r);

    if (Opcje_.PoLuku && poLuku) {
        const bool dolem = OdwroconyNaLuku(am);
        for (int32_t i = 0; i < k; ++i) {
            const QString& t = wiersze.at(i);
            const bool gruby = t == s.Nazwisko;
            const double w = SzerokoscTekstuMm(t, gruby, pt);
            if (w <= 0)
                continue;
            const double o = pt * (i - (k - 1) / 2.0) * kMmNaPunkt * 1.15;
            const double promien = dolem ? rm + o : rm - o;
            // The radius is a divisor below, and on an arc of a millimetre or less the characters
            // could not be laid out.
            if (promien <= 1)
                continue;
            pismo(gruby, pt);
            // The angle the whole line takes up: its width over the radius, turned from radians
            // into degrees. A line of 20 mm at radius 100 mm takes about 11.5 degrees.
            const double d = w / promien * 180 / kPi;
            double przed = 0;
            // One character (a code point) at a time, each at its own angle.
            for (qsizetype j = 0; j < t.size();) {
                // A character outside the basic plane is stored as two units, which must be
                // measured and drawn together.
                const qsizetype dl = t.at(j).isHighSurrogate() && j + 1 < t.size() ? 2 : 1;
                const QString znak = t.mid(j, dl);
                j += dl;
                const double cw = SzerokoscTekstuMm(znak, gruby, pt);
                // The angle from the start of the line to the middle of this character; przed
                // holds the width of the characters before it.
                const double a = (przed + cw / 2) / promien * 180 / kPi;
                przed += cw;
                // In the upper part the line runs clockwise from its left end, in the lower part
                // anticlockwise, since left on the page is then at the larger angle.
                const double kat = dolem ? am + d / 2 - a : am - d / 2 + a;
                const TPunkt srodek = PunktNaOkregu(cx, cy, promien, kat);
                const double rad = kat * kPi / 180;
                // Drawing starts at a character's left edge, so the point is moved back half a
                // width along the tangent. In the lower part the character is turned by a further
                // 180 degrees, which reverses that direction and the sign.
                if (dolem)
                    napis(srodek.X + cw / 2 * std::cos(rad), srodek.Y + cw / 2 * std::sin(rad), kat + 180, znak);
                else
                    napis(srodek.X - cw / 2 * std::cos(rad), srodek.Y - cw / 2 * std::sin(rad), kat, znak);
            }
        }
        return;
    }

    const double rad = obrot * kPi / 180;
    for (int32_t i = 0; i < k; ++i) {
        const QString& t = wiersze.at(i);
        const bool gruby = t == s.Nazwisko;
        pismo(gruby, pt);
        const double w = SzerokoscTekstuMm(t, gruby, pt);
        const TPunkt q = PozycjaWiersza(numer, i, k, am, rm, rozmiarMm, obrot, r);
        // The position is relative to the fan's centre and marks the middle of the line, so the
        // centre is added and half the width is taken off along the turned baseline.
        napis(cx + q.X - w / 2 * std::cos(rad), cy + q.Y - w / 2 * std::sin(rad), obrot, t);
    }
}

int32_t TKroFanExport::ZapiszPdf(const QString& plik, double szerokoscMm)
{
    if (Model_.isEmpty())
        throw EKroFanExport(rsNiezbudowany);
    // The titles may query the database, so they are fetched before the directory or the file is
    // created.
    const QString tytul = Tytul();
    const QString podtytul = Podtytul();
    const double w = szerokoscMm;
    const double t = KatWachlarza();
    // The page is lower for a narrower fan: at a width of 420 mm the height is 260.4 mm for 180
    // degrees, 378 mm for 270 and 420 mm for a full circle.
    const double h = t <= 180 ? w * 0.62 : (t <= 270 ? w * 0.9 : w);
    if (!Pismo_)
        Pismo_ = std::make_unique<TPismoPdf>(Kroj_);

    UtworzKatalog(plik);
    QSaveFile f(plik);
    if (!f.open(QIODevice::WriteOnly))
        throw EKroFanExport(Formatuj(rsNieZapisano, {QDir::toNativeSeparators(plik)}));
    {
        // Painter and writer live in this inner block so that both are finished with f before the
        // commit. An exception here leaves the file uncommitted, so an existing target is not
        // replaced.
        QPdfWriter pdf(&f);
        pdf.setTitle(tytul);
        pdf.setCreator(QStringLiteral("Kronikarium"));
        pdf.setResolution(1200);
        const QSize punkty(int(std::lround(w / 25.4 * 72)), int(std::lround(h / 25.4 * 72)));
        pdf.setPageSize(QPageSize(punkty, QString(), QPageSize::ExactMatch));
        pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
        QPainter p;
        if (!p.begin(&pdf))
            throw EKroFanExport(Formatuj(rsNieZapisano, {QDir::toNativeSeparators(plik)}));
        p.setRenderHint(QPainter::Antialiasing, true);
        p.setRenderHint(QPainter::TextAntialiasing, true);
        // Device units per millimetre, about 47.2 at 1200 dpi; the layout is worked out in
        // millimetres and multiplied by this when drawn.
        const double mm = pdf.resolution() / 25.4;
        const TPaletaDrzewa wb = WbudowanaPaletaDrzewa(0);
        const TPaletaDrzewa& k = Opcje_.Kolory;

        p.fillRect(QRectF(0, 0, w * mm, h * mm), KolorPdf(k.Tlo, wb.Tlo));
        p.setPen(KolorPdf(k.Tytul, wb.Tytul));
        p.setFont(Pismo_->Czcionka(spGruby, 18));
        p.drawText(QPointF(14 * mm, 18 * mm), tytul);
        p.setPen(KolorPdf(k.Podtytul, wb.Podtytul));
        p.setFont(Pismo_->Czcionka(spZwykly, 10));
        p.drawText(QPointF(14 * mm, 26 * mm), podtytul);

        const double cx = w / 2;
        // The part of the radius that lies below the centre: 0 for a half circle, about 0.71 at
        // 270 degrees and 1 for a full circle.
        const double c = std::max(0.0, -std::cos(t / 2 * kPi / 180));
        double r = 0;
        double cy = 0;
        if (t <= 180) {
            // The fan keeps 12 mm from the sides, and its centre is placed so that the bottom of
            // the middle circle ends 12 mm above the page's lower edge.
            r = std::min(w / 2 - 12, h - 44);
            cy = h - 12 - 0.16 * r;
        } else {
            // The fan is 1 + c radii high and has to fit between 32 mm for the titles and 12 mm at
            // the bottom. A full circle on a 420 mm page gets min(376 / 2, 198) = 188 mm, with its
            // top at 32 mm and its bottom at 408 mm.
            r = std::min((h - 44) / (1 + c), w / 2 - 12);
            cy = 32 + r;
        }
        const int32_t pol = int32_t(Model_.size());
        // Sectors first and texts second, as in the SVG, so that no fill covers a text.
        for (int32_t i = 1; i <= pol; ++i)
            SektorPdf(p, i, cx, cy, r, mm);
        for (int32_t i = 1; i <= pol; ++i)
            NapisyPolaPdf(p, i, cx, cy, r, mm);
        // Ending the painter by hand lets a failure be reported, which its destructor could not
        // do.
        if (!p.end())
            throw EKroFanExport(Formatuj(rsNieZapisano, {QDir::toNativeSeparators(plik)}));
    }
    if (!f.commit())
        throw EKroFanExport(Formatuj(rsNieZapisano, {QDir::toNativeSeparators(plik)}));
    return Znalezionych_;
}
