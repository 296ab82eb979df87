/*
 * Builds the ancestor or descendant tree of one person from the database and writes it as a single
 * HTML page. ZbudujDrzewo clears the results of the last run, collects the living persons and
 * walks the unions recursively, adding each entry to linie_ as markup and to wiersze_ as a model
 * row. StronaDrzewa wraps linie_ in styles, titles, footer and script, so it needs a build for the
 * same person and direction first; ZapiszDrzewoHtml keeps that order. Ukryta decides who is shown
 * by a bare role word, from the set and the root stored by the last build. The palettes and text
 * helpers need no build.
 */
#include "outputs/KroHtmlExport.h"

#include "app/KroJezyk.h"
#include "app/KroNapisy.h"
#include "app/KroTekstStrony.h"
#include "core/KroDate.h"
#include "core/KroDb.h"
#include "core/KroZycie.h"
#include "outputs/KroKolory.h"
#include "persons/KroFormyOsoby.h"
#include "persons/KroSurnames.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSaveFile>


#include <algorithm>

namespace {

// The first argument is the key of the text, the second its Polish wording. These six names belong
// to the rows of kPalety in the same order, through the case numbers in NazwaPaletyDrzewa.
const TNapis rsPaletaOliwkowa("krohtmlexport.rspaletaoliwkowa", "Oliwkowa (jak drzewa na stronie)");
const TNapis rsPaletaPergamin("krohtmlexport.rspaletapergamin", "Pergamin");
const TNapis rsPaletaBlekit("krohtmlexport.rspaletablekit", "Chłodny błękit");
const TNapis rsPaletaZielen("krohtmlexport.rspaletazielen", "Zieleń butelkowa");
const TNapis rsPaletaCiemna("krohtmlexport.rspaletaciemna", "Ciemna");
const TNapis rsPaletaDoDruku("krohtmlexport.rspaletadodruku", "Czarno-biała (do druku)");

// One row for each palette, nine colours in the order of the pola array in WbudowanaPaletaDrzewa:
// background, title, subtitle, text, lines, then button background, frame, text and hover. A new
// row also needs a larger count in LiczbaPaletDrzewa, a new case in NazwaPaletyDrzewa and a wider
// bound in WbudowanaPaletaDrzewa.
const char* const kPalety[6][9] = {
    {"#eff2d9", "#97946b", "#6b6b45", "#000000", "#97946b", "#fcffe7", "#747246", "#464529", "#97946b"},
    {"#f5efe1", "#8a7350", "#6f5b3e", "#2b2119", "#b9a582", "#fffaf0", "#8a7350", "#574530", "#b9a582"},
    {"#eaf0f6", "#4a6d8c", "#456079", "#10202c", "#9db8cd", "#f7fbff", "#4a6d8c", "#2b4459", "#7fa2bf"},
    {"#edf3ec", "#4a6b52", "#43604a", "#101c13", "#9dbaa4", "#f6fbf6", "#4a6b52", "#2c4433", "#84a88d"},
    {"#22262c", "#d3c9a7", "#aaa48d", "#e8e6df", "#565d67", "#2f353d", "#767d88", "#e8e6df", "#454c56"},
    {"#ffffff", "#333333", "#555555", "#000000", "#999999", "#f2f2f2", "#777777", "#333333", "#dddddd"},
};

} // namespace

int32_t LiczbaPaletDrzewa()
{
    return 6;
}

QString NazwaPaletyDrzewa(int32_t indeks)
{
    switch (indeks) {
    case 0:
        return rsPaletaOliwkowa;
    case 1:
        return rsPaletaPergamin;
    case 2:
        return rsPaletaBlekit;
    case 3:
        return rsPaletaZielen;
    case 4:
        return rsPaletaCiemna;
    case 5:
        return rsPaletaDoDruku;
    default:
        // An index outside 0 to 5 has an empty name, while WbudowanaPaletaDrzewa answers the same
        // index with the colours of palette 0.
        return QString();
    }
}

TPaletaDrzewa WbudowanaPaletaDrzewa(int32_t indeks)
{
    // An index out of range takes row 0, so a caller with a stale palette number still gets a full
    // set of colours.
    const char* const(&k)[9] = kPalety[indeks >= 0 && indeks < 6 ? indeks : 0];
    TPaletaDrzewa p;
    // The order of these pointers gives the columns of kPalety their meaning; moving one without
    // the other swaps colours silently.
    QString* pola[9] = {&p.Tlo, &p.Tytul, &p.Podtytul, &p.Tekst, &p.Linie, &p.PrzyciskTlo, &p.PrzyciskRamka,
        &p.PrzyciskTekst, &p.PrzyciskNajazd};
    for (int i = 0; i < 9; ++i)
        *pola[i] = QString::fromLatin1(k[i]);
    return p;
}

TOpcjeDrzewa DomyslneOpcjeDrzewa()
{
    return TOpcjeDrzewa();
}

// ---------------------------------------------------------------- the tree

namespace {

// The %d and %s places are filled through Formatuj, so a translation has to keep them in number
// and kind.
const TNapis rsBrakOsoby("krohtmlexport.rsbrakosoby", "Nie ma osoby o numerze %d");
const TNapis rsRolaOsoba("krohtmlexport.rsrolaosoba", "osoba");
const TNapis rsRolaOjciec("krohtmlexport.rsrolaojciec", "ojciec");
const TNapis rsRolaMatka("krohtmlexport.rsrolamatka", "matka");
const TNapis rsRolaSyn("krohtmlexport.rsrolasyn", "syn");
const TNapis rsRolaCorka("krohtmlexport.rsrolacorka", "córka");
const TNapis rsRolaDziecko("krohtmlexport.rsroladziecko", "dziecko");
const TNapis rsRolaMaz("krohtmlexport.rsrolamaz", "mąż");
const TNapis rsRolaZona("krohtmlexport.rsrolazona", "żona");
const TNapis rsRolaMalzonek("krohtmlexport.rsrolamalzonek", "małżonek");
const TNapis rsRolaPartner("krohtmlexport.rsrolapartner", "partner");
const TNapis rsRolaPartnerka("krohtmlexport.rsrolapartnerka", "partnerka");
const TNapis rsSlub("krohtmlexport.rsslub", "śl.");
const TNapis rsSlubData("krohtmlexport.rsslubdata", "śl. %s");
const TNapis rsMalzonekNieznany("krohtmlexport.rsmalzoneknieznany", "(%s) małżonek nieznany");
const TNapis rsNieznanaOsoba("krohtmlexport.rsnieznanaosoba", "(nieznana osoba)");
const TNapis rsUrodzony("krohtmlexport.rsurodzony", "ur. %s");
const TNapis rsZmarly("krohtmlexport.rszmarly", "zm. %s");
const TNapis rsCorkaJednego("krohtmlexport.rscorkajednego", "c. %s");
const TNapis rsSynJednego("krohtmlexport.rssynjednego", "s. %s");
const TNapis rsCorkaRodzicow("krohtmlexport.rscorkarodzicow", "c. %s i %s");
const TNapis rsSynRodzicow("krohtmlexport.rssynrodzicow", "s. %s i %s");
const TNapis rsZDomu("krohtmlexport.rszdomu", "z d. %s");
const TNapis rsNaglowekDrzewa("krohtmlexport.rsnaglowekdrzewa", "Drzewo");
const TNapis rsKogoPrzodkowie("krohtmlexport.rskogoprzodkowie", "przodkowie");
const TNapis rsKogoPotomkowie("krohtmlexport.rskogopotomkowie", "potomkowie");

// The packed value of an event row aliased "e" with its place "pl":
// year|month|day|qualifier|date text|place. A missing year makes it NULL,
// so an undated event is not mentioned; a missing qualifier counts as none.
const QString kSpakowane = QStringLiteral(
    "e.date_y || '|' || COALESCE(e.date_m, 0) || '|' || COALESCE(e.date_d, 0) || '|' || COALESCE(e.date_qual, '') "
    "|| '|' || COALESCE(e.date_text, '') || '|' || COALESCE(pl.name, e.place_text, '')");

// Gives a correlated subquery for the packed first event of a type, by lowest id. The outer query
// must alias person as "p". It yields NULL when there is no such event or when that one row has no
// year; later rows are not tried. The type is pasted into the SQL text, so pass constants like
// "birth", never input.
QString FaktOsoby(const QString& typ)
{
    return QStringLiteral("(SELECT ") + kSpakowane
        + QStringLiteral(" FROM v_fakt e LEFT JOIN place pl ON pl.id = e.place_id WHERE e.person_id = p.id "
                         "AND e.event_type = '")
        + typ + QStringLiteral("' ORDER BY e.id LIMIT 1)");
}

// The first partner of the given sex of the unions in which the person
// aliased "p" is a child.
QString RodzicPlci(const QString& plec)
{
    return QStringLiteral("(SELECT o.id FROM child_link cl JOIN union_partner up ON up.union_id = cl.union_id "
                          "JOIN person o ON o.id = up.person_id WHERE cl.person_id = p.id AND o.sex = '")
        + plec + QStringLiteral("' ORDER BY cl.id, up.id LIMIT 1)");
}

} // namespace

QString TekstDoDrzewa(const QString& s)
{
    // The ampersand goes first: replaced later, it would also hit the ampersands that the other
    // two escapes bring in. Quotes are left as they are.
    QString t = s;
    t.replace(QLatin1Char('&'), QLatin1String("&amp;"));
    t.replace(QLatin1Char('<'), QLatin1String("&lt;"));
    t.replace(QLatin1Char('>'), QLatin1String("&gt;"));
    return t;
}

// The reverse of TekstDoDrzewa for finished markup: drops the tags, then turns the three escapes
// back into characters. A "<" from the data was escaped earlier, so a bare one here starts a tag.
// Tags must go before the escapes are undone, or a restored "<" would swallow the text behind it.
QString TekstBezZnacznikow(const QString& znaczniki)
{
    QString t;
    t.reserve(znaczniki.size());
    bool wZnaczniku = false;
    for (QChar c : znaczniki) {
        if (wZnaczniku) {
            if (c == QLatin1Char('>'))
                wZnaczniku = false;
        } else if (c == QLatin1Char('<'))
            wZnaczniku = true;
        else
            t.append(c);
    }
    t.replace(QLatin1String("&lt;"), QLatin1String("<"));
    t.replace(QLatin1String("&gt;"), QLatin1String(">"));
    // The ampersand comes last, so text that literally held an escape sequence is undone by one
    // level and not by two.
    t.replace(QLatin1String("&amp;"), QLatin1String("&"));
    return t;
}

// Turns a value packed by kSpakowane into escaped display text. With year 1890, month 5, day 3, no
// qualifier and the place Lublin it gives "03.05.1890 r. Lublin"; without the day "05.1890 r.
// Lublin"; without the month "1890 r. Lublin", even if a day is recorded. Blank input gives an
// empty string.
QString TekstZdarzeniaDrzewa(const QString& spakowane)
{
    const QString w = spakowane.trimmed();
    if (w.isEmpty())
        return QString();
    QStringList pola = w.split(QLatin1Char('|'));
    // A shorter value is filled up with empty fields, so the fixed indexes below stay within the
    // list.
    while (pola.size() < 6)
        pola.append(QString());
    // toInt gives 0 for an empty or non-numeric field, and 0 counts as unknown in the tests below.
    const int rok = pola[0].trimmed().toInt();
    const int miesiac = pola[1].trimmed().toInt();
    const int dzien = pola[2].trimmed().toInt();
    const QString kwalifikator = pola[3].trimmed();
    // A place name may hold "|" itself: everything after the fifth one.
    const QString miejsce = pola.mid(5).join(QLatin1Char('|')).trimmed();
    QString data;
    // Without a usable year the free date text stands in for the date.
    if (rok < 1)
        data = pola[4].trimmed();
    else if (miesiac >= 1 && dzien >= 1)
        data = QString::asprintf("%.2d.%.2d.%d", dzien, miesiac, rok);
    else if (miesiac >= 1)
        data = QString::asprintf("%.2d.%d", miesiac, rok);
    else
        data = QString::number(rok);
    const TKroDateQual q = KwalifikatorZKodu(kwalifikator);
    // Just these three qualifiers add wording to the date; with another one the plain date is
    // printed.
    if (q == gdqAbout || q == gdqBefore || q == gdqAfter)
        data = TekstZKwalifikatorem(q, data);
    QString t;
    if (!data.isEmpty())
        t = TekstDoDrzewa(data) + QStringLiteral(" r.");
    if (!miejsce.isEmpty()) {
        if (!t.isEmpty())
            t += QLatin1Char(' ');
        t += TekstDoDrzewa(miejsce);
    }
    return t;
}

// Puts a Polish given name into the genitive by its ending, for phrases such as "c. Jana i Marii".
// The tests run from the special endings to the general ones and the first match wins, so their
// order matters.
QString DopelniaczImienia(const QString& imie, bool zenskie)
{
    const QString n = imie.trimmed();
    // The length is taken in UTF-8 bytes: two plain Latin letters are returned unchanged, while
    // two letters of which one is "Ł" make three bytes and go on.
    if (n.toUtf8().size() < 3)
        return n;
    // A single character in this range, which covers Greek and Cyrillic, returns the name
    // unchanged, because the endings below are Latin ones.
    for (QChar c : n)
        if (c.unicode() >= 0x0340 && c.unicode() <= 0x053F)
            return n;
    // The name must be longer than the ending, so something is left in front of it. Case counts: a
    // name in capitals does not match these endings.
    auto konczy = [&](const char* koncowka) {
        const QString k = QString::fromUtf8(koncowka);
        return n.size() > k.size() && n.endsWith(k, Qt::CaseSensitive);
    };
    // Cuts the given number of characters, not bytes, from the end and adds the new ending:
    // "Marek" less 2 plus "ka" is "Marka".
    auto zmien = [&](int usun, const char* dodaj) { return n.left(n.size() - usun) + QString::fromUtf8(dodaj); };
    if (zenskie) {
        // "Maria" loses one letter and gains "i", giving "Marii"; "Maja" loses two and becomes
        // "Mai". Both must be tested before the plain "a", which would give "y".
        if (konczy("ia"))
            return zmien(1, "i");
        if (konczy("ja"))
            return zmien(2, "i");
        // After these consonants, and after "e", the ending is "i": "Monika" gives "Moniki",
        // "Olga" gives "Olgi". Other names in "a" fall through to "y", as "Anna" to "Anny".
        if (konczy("ka") || konczy("ga") || konczy("la") || konczy("ea"))
            return zmien(1, "i");
        if (konczy("a"))
            return zmien(1, "y");
        // A feminine name without a final "a" is left as it is.
        return n;
    }
    if (konczy("y") || konczy("i"))
        return n + QStringLiteral("ego");
    if (konczy("ek"))
        return zmien(2, "ka");
    // The "e" drops out: "Paweł" gives "Pawła". The same happens below, where "Wawrzyniec" gives
    // "Wawrzyńca" and "Aleksander" gives "Aleksandra".
    if (konczy("eł"))
        return zmien(2, "ła");
    if (konczy("niec"))
        return zmien(4, "ńca");
    // Listed by longer endings, because a plain "er" does not lose its "e" in general; other names
    // in "er" just gain an "a" at the end.
    if (konczy("ander") || konczy("cper") || konczy("sper"))
        return zmien(2, "ra");
    if (konczy("a"))
        return zmien(1, "y");
    if (konczy("o"))
        return zmien(1, "a");
    return n + QLatin1Char('a');
}

// The surname map gets the address of the same database, so the database has to outlive the
// exporter.
TKroHtmlExport::TKroHtmlExport(TKroDb& db)
    : Opcje(DomyslneOpcjeDrzewa())
    , db_(db)
    , mapa_(std::make_unique<TMapaNazwisk>(&db))
{
}

TKroHtmlExport::~TKroHtmlExport() = default;

// The rows of the last ZbudujDrzewo, in the order of the page. Their text is the same escaped
// markup as in linie_; TekstBezZnacznikow gives the plain form.
TModelDrzewa TKroHtmlExport::WierszeDrzewa() const
{
    return wiersze_;
}

// Loads the ids of living persons once for each build, so that Ukryta costs a set lookup and not a
// query for each person. A change of Opcje.Utajnij from off to on takes effect at the next build.
void TKroHtmlExport::OznaczZyjacych()
{
    // Cleared before the early return, so a build without hiding leaves no marks of an earlier
    // one.
    zyjacy_.clear();
    pokazaniUtajnieni_.clear();
    if (!Opcje.Utajnij)
        return;
    // A set, not an array by id: a family with one huge id costs nothing.
    auto k = db_.KursorPowtarzany(
        QStringLiteral("SELECT p.id FROM person p WHERE ") + WarunekZyjacych(QStringLiteral("p.id")));
    while (k->Krok())
        if (k->KolumnaInt64(0) > 0)
            zyjacy_.insert(k->KolumnaInt64(0));
}

// True when the person may appear only as a role word. The root is exempt unless UtajnijGlowna is
// set. An id of 0, used for a missing parent or partner, is not hidden. The answer rests on
// zyjacy_ and korzen_, so it belongs to the last tree built.
bool TKroHtmlExport::Ukryta(qint64 id) const
{
    return Opcje.Utajnij && id > 0 && zyjacy_.contains(id) && (id != korzen_ || Opcje.UtajnijGlowna);
}

// The path holds the persons between the root and the one being expanded, so a linear search
// covers one entry per generation at most.
bool TKroHtmlExport::NaSciezce(qint64 id) const
{
    return sciezka_.contains(id);
}

// The kind is 0 for a person of the tree and 1 for the line of a spouse or partner.
void TKroHtmlExport::DodajWiersz(int32_t poziom, int32_t rodzaj, const QString& tekst)
{
    wiersze_.append({poziom, rodzaj, tekst});
}

// Walks the tree from the given person and returns the number of person entries; spouses are not
// in that number. An unknown id throws before anything is cleared, so the previous tree remains.
int32_t TKroHtmlExport::ZbudujDrzewo(qint64 osobaId, bool przodkowie)
{
    // One snapshot for the walk: its thousands of small reads, each over a
    // statement the wrapper keeps prepared, take the file's lock once.
    const TKroOdczyt odczyt(db_);
    {
        auto k
            = db_.KursorPowtarzany(QStringLiteral("SELECT COUNT(*) FROM person WHERE id = ?"), {ParamLiczba(osobaId)});
        if (!k->Krok() || k->KolumnaInt64(0) == 0)
            throw EKroHtmlExport(Formatuj(rsBrakOsoby, {osobaId}));
    }
    // Everything the walk adds to starts from empty; a leftover path entry would make the walk
    // skip that person.
    linie_.clear();
    sciezka_.clear();
    wiersze_ = TModelDrzewa();
    wiersze_.reserve(256);
    LiczbaOsob = 0;
    MaksPoziom = 0;
    LiczbaUtajnionych = 0;
    // The root and the set of living persons must both be in place before the walk, since Ukryta
    // reads them for the very first line.
    korzen_ = osobaId;
    przodkowie_ = przodkowie;
    OznaczZyjacych();
    // The empty role marks the root, and union 0 means that no marriage decides which surname is
    // shown.
    if (przodkowie)
        ZbudujPrzodkow(osobaId, 0, QString(), 0);
    else
        ZbudujPotomkow(osobaId, 0, QString());
    wiersze_.squeeze();
    return LiczbaOsob;
}

namespace {

// Pushes a person on the path for the scope of a descent.
class TNaSciezce {
public:
    // The destructor takes off the last entry, not a named one, so these objects must end in the
    // reverse order of their making, as nested scopes do. It also runs when a deeper query throws,
    // which keeps the path balanced.
    TNaSciezce(QList<qint64>& sciezka, qint64 id)
        : sciezka_(sciezka)
    {
        sciezka_.append(id);
    }
    ~TNaSciezce() { sciezka_.removeLast(); }
    // A copy would remove a second entry from the path.
    TNaSciezce(const TNaSciezce&) = delete;
    TNaSciezce& operator=(const TNaSciezce&) = delete;

private:
    QList<qint64>& sciezka_;
};

QString Taby(int n)
{
    return QString(n, QLatin1Char('\t'));
}

} // namespace

// Writes one list item for the person and, nested in it, a list of the parents, each by a
// recursive call. The zwiazek argument is the union in which this person is the parent of the
// entry one level down; it selects the surname borne in that marriage. An ancestor reached through
// two lines is printed and counted twice.
void TKroHtmlExport::ZbudujPrzodkow(qint64 id, int32_t poziom, const QString& rola, qint64 zwiazek)
{
    ++LiczbaOsob;
    MaksPoziom = std::max(MaksPoziom, poziom);
    const QString etykieta = rola.isEmpty() ? rsRolaOsoba.Tekst() : rola;
    // Two tabs for each level, because an item and the list inside it take one each. The two extra
    // tabs stand for the outer list of the page: the root item has 2 tabs, its list 3 and the
    // parents 4.
    const QString wciecie = Taby(poziom * 2 + 2);
    const QString wciecieListy = Taby(poziom * 2 + 3);
    struct TRodzic {
        qint64 Id;
        QString Plec;
        qint64 Zwiazek;
    };
    // The parents are read into memory first, so the cursor is finished before the recursion runs
    // the same statement again.
    QList<TRodzic> rodzice;
    // At the depth limit no parents are asked for and the person ends as a leaf. Levels start at
    // 0, so a limit of 3 shows up to four generations.
    if (poziom < MaksGlebokosc) {
        // Fathers come before mothers and persons of other or unknown sex last. Someone linked as
        // a child to several unions gets the partners of each of them.
        auto k = db_.KursorPowtarzany(
            QStringLiteral("SELECT up.person_id AS id, COALESCE(o.sex, '') AS plec, cl.union_id AS zwiazek "
                           "FROM child_link cl JOIN union_partner up ON up.union_id = cl.union_id "
                           "JOIN person o ON o.id = up.person_id WHERE cl.person_id = ? "
                           "ORDER BY CASE o.sex WHEN 'M' THEN 0 WHEN 'F' THEN 1 ELSE 2 END, cl.id, up.id"),
            {ParamLiczba(id)});
        while (k->Krok())
            rodzice.append({k->KolumnaInt64(0), k->KolumnaTekst(1), k->KolumnaInt64(2)});
    }
    const QString tekst = TekstOsobyDrzewa(id, etykieta, zwiazek);
    // A leaf is closed on its own line, since an item left open needs the nested list below to be
    // closed again.
    if (rodzice.isEmpty()) {
        linie_.append(wciecie + QStringLiteral("<li>") + tekst + QStringLiteral("</li>"));
        DodajWiersz(poziom, 0, tekst);
        return;
    }
    linie_.append(wciecie + QStringLiteral("<li>") + tekst);
    DodajWiersz(poziom, 0, tekst);
    linie_.append(wciecieListy + QStringLiteral("<ul>"));
    for (const TRodzic& r : std::as_const(rodzice)) {
        // A parent already on the path from the root is left out, so a circle in the family links
        // ends here and does not recurse on.
        if (NaSciezce(r.Id))
            continue;
        const QString rolaRodzica = r.Plec == QLatin1String("M") ? rsRolaOjciec.Tekst()
            : r.Plec == QLatin1String("F")                       ? rsRolaMatka.Tekst()
                                                                 : QStringLiteral("rodzic");
        // The person is on the path just while this parent's branch is built. With root 1 and
        // father 2 the path is 1 when the father is written and 1, 2 for the grandparents.
        TNaSciezce naSciezce(sciezka_, id);
        ZbudujPrzodkow(r.Id, poziom + 1, rolaRodzica, r.Zwiazek);
    }
    linie_.append(wciecieListy + QStringLiteral("</ul>"));
    linie_.append(wciecie + QStringLiteral("</li>"));
}

// Writes one list item for the person and, for each union, a nested list: first the spouse line,
// then the children by recursive calls. The page script relies on this layout, finding the spouse
// item by its class and moving the other items of that list under it. The sex passed in serves
// just the choice of son, daughter or child.
void TKroHtmlExport::ZbudujPotomkow(qint64 id, int32_t poziom, const QString& plec)
{
    ++LiczbaOsob;
    MaksPoziom = std::max(MaksPoziom, poziom);
    QString etykieta = rsRolaOsoba.Tekst();
    if (poziom > 0) {
        etykieta = plec == QLatin1String("M") ? rsRolaSyn.Tekst()
            : plec == QLatin1String("F")      ? rsRolaCorka.Tekst()
                                              : rsRolaDziecko.Tekst();
    }
    const QString wciecie = Taby(poziom * 2 + 2);
    const QString wciecieListy = Taby(poziom * 2 + 3);
    const QString wciecieMalzonka = Taby(poziom * 2 + 4);
    // Partner is 0 when the union has no other person recorded. Slub is the packed marriage event,
    // and SlubNull tells that there is no marriage event with a year.
    struct TZwiazek {
        qint64 Id;
        QString Rodzaj;
        qint64 Partner;
        QString Slub;
        bool SlubNull;
        QString PlecPartnera;
    };
    QList<TZwiazek> zwiazki;
    {
        // The inner query finds the other partner by lowest id, the outer one adds that person's
        // sex. IS NOT in place of an unequal sign also lets through a row whose person is NULL,
        // which then becomes 0. Unions follow the person's own sequence number, a missing one
        // counting as 0.
        auto k = db_.KursorPowtarzany(
            QStringLiteral("SELECT q.id, q.rodzaj, q.partner, q.slub, "
                           "COALESCE((SELECT s.sex FROM person s WHERE s.id = q.partner), '') AS plec FROM ("
                           "SELECT u.id AS id, COALESCE(u.union_kind, '') AS rodzaj, "
                           "COALESCE((SELECT o.person_id FROM union_partner o WHERE o.union_id = u.id "
                           "AND o.person_id IS NOT ja.person_id ORDER BY o.id LIMIT 1), 0) AS partner, "
                           "(SELECT ")
                + kSpakowane
                + QStringLiteral(" FROM v_fakt e LEFT JOIN place pl ON pl.id = e.place_id WHERE e.union_id = u.id "
                                 "AND e.event_type = 'marriage' ORDER BY e.id LIMIT 1) AS slub "
                                 "FROM union_partner ja JOIN union_rec u ON u.id = ja.union_id WHERE ja.person_id = ? "
                                 "ORDER BY COALESCE(ja.seq, 0), u.id) q"),
            {ParamLiczba(id)});
        while (k->Krok())
            zwiazki.append({k->KolumnaInt64(0), k->KolumnaTekst(1), k->KolumnaInt64(2), k->KolumnaTekst(3),
                k->KolumnaNull(3), k->KolumnaTekst(4)});
    }
    const QString tekst = TekstOsobyDrzewa(id, etykieta, 0);
    if (zwiazki.isEmpty()) {
        linie_.append(wciecie + QStringLiteral("<li>") + tekst + QStringLiteral("</li>"));
        DodajWiersz(poziom, 0, tekst);
        return;
    }
    linie_.append(wciecie + QStringLiteral("<li>") + tekst);
    DodajWiersz(poziom, 0, tekst);
    for (const TZwiazek& z : std::as_const(zwiazki)) {
        linie_.append(wciecieListy + QStringLiteral("<ul>"));
        // TekstZdarzeniaDrzewa has already escaped its text, so the marriage note is markup from
        // here on and must not be escaped again.
        const QString data = z.SlubNull ? QString() : TekstZdarzeniaDrzewa(z.Slub).trimmed();
        QString slub = data.isEmpty() ? rsSlub.Tekst() : Formatuj(rsSlubData, {data});
        // The date and place of a marriage of two living persons (or of a
        // living one with nobody recorded) stay hidden, the root included.
        if (Opcje.Utajnij && Zyjaca(id) && (z.Partner <= 0 || Zyjaca(z.Partner)))
            slub = rsSlub.Tekst();
        QString tekstMalzonka;
        if (z.Partner <= 0)
            tekstMalzonka = Formatuj(rsMalzonekNieznany, {slub});
        else {
            const QString& plec = z.PlecPartnera;
            // This word reaches the page only when the partner is hidden; otherwise
            // TekstOsobyDrzewa prints the name and ignores it.
            QString slowo;
            if (z.Rodzaj == QLatin1String("marriage"))
                slowo = plec == QLatin1String("M") ? rsRolaMaz.Tekst()
                    : plec == QLatin1String("F")   ? rsRolaZona.Tekst()
                                                   : rsRolaMalzonek.Tekst();
            else
                slowo = plec == QLatin1String("M") ? rsRolaPartner.Tekst()
                    : plec == QLatin1String("F")   ? rsRolaPartnerka.Tekst()
                                                   : QStringLiteral("partner");
            tekstMalzonka = TekstWierszaMalzonka(z.Partner, slub, slowo, z.Id);
        }
        linie_.append(
            wciecieMalzonka + QStringLiteral("<li class=\"malzenstwo\">") + tekstMalzonka + QStringLiteral("</li>"));
        // The spouse row lies one level below the person, level with the children, and is told
        // apart by kind 1. It raises neither LiczbaOsob nor MaksPoziom.
        DodajWiersz(poziom + 1, 1, tekstMalzonka);
        // At the depth limit the spouses are still listed, but not the children.
        if (poziom < MaksGlebokosc) {
            QList<QPair<qint64, QString>> dzieci; // with the sex for the child word
            {
                // The left join keeps a child link whose person row is absent; TekstOsobyDrzewa
                // then writes the text for an unknown person.
                auto k = db_.KursorPowtarzany(
                    QStringLiteral("SELECT cl.person_id, COALESCE(p.sex, '') FROM child_link cl "
                                   "LEFT JOIN person p ON p.id = cl.person_id WHERE cl.union_id = ? "
                                   "ORDER BY COALESCE(cl.sort_order, 0), cl.id"),
                    {ParamLiczba(z.Id)});
                while (k->Krok())
                    dzieci.append({k->KolumnaInt64(0), k->KolumnaTekst(1)});
            }
            for (const auto& d : std::as_const(dzieci)) {
                // A child who is already an ancestor on this path is left out, for the same reason
                // as in ZbudujPrzodkow.
                if (NaSciezce(d.first))
                    continue;
                TNaSciezce naSciezce(sciezka_, id);
                ZbudujPotomkow(d.first, poziom + 1, d.second);
            }
        }
        linie_.append(wciecieListy + QStringLiteral("</ul>"));
    }
    linie_.append(wciecie + QStringLiteral("</li>"));
}

// Lists the surnames after each union by earliest marriage date. A union without a dated marriage
// takes 99999999 as its key and so goes behind those with smaller keys; ties follow the person's
// sequence number. A union without a surname stays in the list with its number, so after an empty
// second one the third is still "3v.".
TListaNazwisk TKroHtmlExport::NazwiskaPoSlubie(qint64 id, const QString& nazwisko, const QString& rodowe)
{
    TListaNazwisk lista;
    auto k = db_.KursorPowtarzany(
        QStringLiteral("SELECT u.id AS zwiazek, COALESCE(ja.surname_after, '') AS nazwisko "
                       "FROM union_partner ja JOIN union_rec u ON u.id = ja.union_id WHERE ja.person_id = ? "
                       "ORDER BY COALESCE((SELECT MIN(e.date_sort) FROM v_zdarzenie e WHERE e.union_id = u.id "
                       "AND e.event_type = 'marriage'), 99999999), COALESCE(ja.seq, 0), u.id"),
        {ParamLiczba(id)});
    int32_t numer = 0;
    while (k->Krok())
        lista.append({k->KolumnaInt64(0), mapa_->FormaDoRaportow(k->KolumnaTekst(1).trimmed()), ++numer});
    // With no union recorded, a surname that differs from the maiden name is itself taken as the
    // first marriage. Its union id 0 cannot match a context, because TekstOsobyDrzewa looks for
    // ids above 0.
    if (lista.isEmpty() && !nazwisko.isEmpty() && nazwisko != rodowe)
        lista.append({0, nazwisko, 1});
    return lista;
}

// Makes the escaped text of one person: name, maiden name, other married names and dates. A hidden
// person yields just the label, and no name or date is read for them. The zwiazek argument, if
// above 0, names the union in whose context the person stands, so the surname of that marriage is
// shown and later ones are not.
QString TKroHtmlExport::TekstOsobyDrzewa(qint64 id, const QString& etykieta, qint64 zwiazek)
{
    if (Ukryta(id)) {
        // Someone who appears in several places is counted once for each build.
        if (!pokazaniUtajnieni_.contains(id)) {
            pokazaniUtajnieni_.insert(id);
            ++LiczbaUtajnionych;
        }
        return QStringLiteral("<span class=\"utajniony\">") + TekstDoDrzewa(etykieta) + QStringLiteral("</span>");
    }
    QString imie, nazwisko, rodowe, ur, zm;
    bool jestUr = false, jestZm = false;
    {
        auto k = db_.KursorPowtarzany(
            QStringLiteral(
                "SELECT TRIM(COALESCE(n.given1, '') || ' ' || COALESCE(n.given2, '')) AS imie, "
                "COALESCE(NULLIF(n.surname, ''), n.maiden, '') AS nazwisko, COALESCE(n.maiden, '') AS rodowe, ")
                + FaktOsoby(QStringLiteral("birth")) + QStringLiteral(" AS ur, ") + FaktOsoby(QStringLiteral("death"))
                + QStringLiteral(" AS zm FROM person p LEFT JOIN person_name n ON n.id = ")
                + SqlNazwyDoPokazania(QStringLiteral("p.id")) + QStringLiteral(" WHERE p.id = ?"),
            {ParamLiczba(id)});
        if (!k->Krok())
            return rsNieznanaOsoba.Tekst();
        imie = k->KolumnaTekst(0).trimmed();
        nazwisko = mapa_->FormaDoRaportow(k->KolumnaTekst(1).trimmed());
        rodowe = mapa_->FormaDoRaportow(k->KolumnaTekst(2).trimmed());
        jestUr = !k->KolumnaNull(3);
        ur = k->KolumnaTekst(3);
        jestZm = !k->KolumnaNull(4);
        zm = k->KolumnaTekst(4);
    }
    TListaNazwisk lista;
    int kontekst = -1;
    // Without a maiden name the list stays empty, so there is neither a context nor a suffix of
    // earlier marriages.
    if (!rodowe.isEmpty()) {
        lista = NazwiskaPoSlubie(id, nazwisko, rodowe);
        if (zwiazek > 0)
            for (int i = 0; i < lista.size(); ++i)
                if (lista[i].Zwiazek == zwiazek) {
                    kontekst = i;
                    break;
                }
    }
    QString czesc;
    int ileWpisow = 0; // the entries of the suffix: the first ileWpisow of the list
    // Take maiden name A, then B and C by the first and second marriage. With this option on, the
    // text is "A, 1v. B, 2v. C"; in the context of the second union it is "A, 1v. B", because just
    // the marriages before the context are listed.
    if (Opcje.NazwiskoRodowe && !rodowe.isEmpty()) {
        czesc = rodowe;
        ileWpisow = kontekst >= 0 ? kontekst : int(lista.size());
    } else if (kontekst >= 0 && !lista[kontekst].Nazwisko.isEmpty()) {
        czesc = lista[kontekst].Nazwisko;
        if (czesc != rodowe && !rodowe.isEmpty())
            czesc += QStringLiteral(" z d. ") + rodowe;
        ileWpisow = kontekst;
    } else if (!rodowe.isEmpty() && rodowe != nazwisko) {
        if (kontekst >= 0)
            ileWpisow = kontekst;
        else {
            ileWpisow = int(lista.size());
            for (int i = 0; i < lista.size(); ++i)
                if (lista[i].Nazwisko == nazwisko) {
                    ileWpisow = i;
                    break;
                }
        }
        czesc = nazwisko + QStringLiteral(" z d. ") + rodowe;
    } else
        czesc = nazwisko;
    QString przyrostek;
    // The stored number is printed, not the loop position, and entries without a surname are
    // passed over.
    for (int i = 0; i < ileWpisow; ++i)
        if (!lista[i].Nazwisko.isEmpty())
            przyrostek += QStringLiteral(", %1v. %2").arg(lista[i].Numer).arg(lista[i].Nazwisko);
    QString pelne = (imie + QLatin1Char(' ') + czesc + przyrostek).trimmed();
    if (pelne.isEmpty())
        pelne = QStringLiteral("NN");
    // Repeated because one pass over three spaces leaves two.
    while (pelne.contains(QLatin1String("  ")))
        pelne.replace(QLatin1String("  "), QLatin1String(" "));
    // The name is escaped here as a whole, after joining; the dates below come already escaped
    // from TekstZdarzeniaDrzewa.
    QString tekst = QStringLiteral("<b>") + TekstDoDrzewa(pelne) + QStringLiteral("</b>");
    QStringList daty;
    if (jestUr)
        daty.append(Formatuj(rsUrodzony, {TekstZdarzeniaDrzewa(ur)}));
    if (jestZm)
        daty.append(Formatuj(rsZmarly, {TekstZdarzeniaDrzewa(zm)}));
    if (!daty.isEmpty())
        tekst += QStringLiteral(" (") + daty.join(QStringLiteral(" - ")) + QLatin1Char(')');
    return tekst;
}

// Joins the marriage note, the partner and the partner's parents, as in "(śl. 1890 r.) Anna Nowak
// c. Jana i Marii z d. Lis". The note is expected as finished markup. A hidden partner gets no
// parents, since their names would point to the person.
QString TKroHtmlExport::TekstWierszaMalzonka(qint64 partner, const QString& slub, const QString& slowo, qint64 zwiazek)
{
    QString t = QLatin1Char('(') + slub + QStringLiteral(") ") + TekstOsobyDrzewa(partner, slowo, zwiazek);
    if (!Ukryta(partner)) {
        const QString rodzice = TekstRodzicow(partner);
        if (!rodzice.isEmpty())
            t += QLatin1Char(' ') + rodzice;
    }
    return t;
}

// Gives the phrase naming the parents, "c." for a daughter and "s." otherwise, so an unknown sex
// takes the son's form. Empty when neither parent has a given name that may be shown.
QString TKroHtmlExport::TekstRodzicow(qint64 id)
{
    QString plec, imieOjca, imieMatki, rodowe;
    qint64 ojciec = 0, matka = 0;
    {
        // One query brings the sex and both parents. RodzicPlci uses its own "o" inside the
        // subquery, which does not clash with the "o" joined here. The mother's surname stands in
        // when her maiden name is empty.
        auto k = db_.KursorPowtarzany(
            QStringLiteral(
                "SELECT COALESCE(p.sex, '') AS plec, o.id, COALESCE(no.given1, '') AS ojciec, m.id, "
                "COALESCE(nm.given1, '') AS matka, COALESCE(NULLIF(nm.maiden, ''), nm.surname, '') AS rodowe "
                "FROM person p LEFT JOIN person o ON o.id = ")
                + RodzicPlci(QStringLiteral("M")) + QStringLiteral(" LEFT JOIN person_name no ON no.id = ")
                + SqlNazwyDoPokazania(QStringLiteral("o.id")) + QStringLiteral(" LEFT JOIN person m ON m.id = ")
                + RodzicPlci(QStringLiteral("F")) + QStringLiteral(" LEFT JOIN person_name nm ON nm.id = ")
                + SqlNazwyDoPokazania(QStringLiteral("m.id")) + QStringLiteral(" WHERE p.id = ?"),
            {ParamLiczba(id)});
        if (!k->Krok())
            return QString();
        plec = k->KolumnaTekst(0);
        ojciec = k->KolumnaInt64(1);
        imieOjca = k->KolumnaTekst(2).trimmed();
        matka = k->KolumnaInt64(3);
        imieMatki = k->KolumnaTekst(4).trimmed();
        rodowe = k->KolumnaTekst(5).trimmed();
    }
    // A parent whom the living-person rule hides is not named here either.
    if (Ukryta(ojciec))
        imieOjca.clear();
    if (Ukryta(matka)) {
        imieMatki.clear();
        rodowe.clear();
    }
    // Tested before the phrase is built, so a maiden name alone does not produce one.
    if (imieOjca.isEmpty() && imieMatki.isEmpty())
        return QString();
    // Only the Polish phrases take the genitive; in another language the names go in as recorded.
    if (JezykNapisow() == QLatin1String("pl")) {
        imieOjca = DopelniaczImienia(imieOjca, false);
        imieMatki = DopelniaczImienia(imieMatki, true);
    }
    const bool corka = plec == QLatin1String("F");
    QString t;
    if (imieOjca.isEmpty() || imieMatki.isEmpty())
        t = Formatuj(corka ? rsCorkaJednego : rsSynJednego, {TekstDoDrzewa(imieOjca.isEmpty() ? imieMatki : imieOjca)});
    else
        t = Formatuj(corka ? rsCorkaRodzicow : rsSynRodzicow, {TekstDoDrzewa(imieOjca), TekstDoDrzewa(imieMatki)});
    if (!rodowe.isEmpty())
        t += QLatin1Char(' ') + Formatuj(rsZDomu, {TekstDoDrzewa(mapa_->FormaDoRaportow(rodowe))});
    return t;
}

// The surname as used in reports, or the neutral word for a tree when there is none or the person
// is hidden. Hiding is judged by the last build, so build the tree for this person first.
QString TKroHtmlExport::DomyslnyTytul(qint64 osobaId)
{
    const TKroOdczyt odczyt(db_);
    if (Ukryta(osobaId))
        return rsNaglowekDrzewa;
    auto k = db_.KursorPowtarzany(QStringLiteral("SELECT COALESCE(NULLIF(TRIM(n.surname), ''), n.maiden, '') "
                                               "FROM person p JOIN person_name n ON n.id = ")
            + SqlNazwyDoPokazania(QStringLiteral("p.id")) + QStringLiteral(" WHERE p.id = ?"),
        {ParamLiczba(osobaId)});
    const QString t = k->Krok() ? mapa_->FormaDoRaportow(k->KolumnaTekst(0).trimmed()) : QString();
    return t.isEmpty() ? rsNaglowekDrzewa.Tekst() : t;
}

QString TKroHtmlExport::DomyslnyPodtytul(qint64 osobaId, bool przodkowie)
{
    const TKroOdczyt odczyt(db_);
    // For a hidden root this word is the whole subtitle, so neither name part gets onto the page
    // through it.
    const QString slowo = przodkowie ? rsKogoPrzodkowie.Tekst() : rsKogoPotomkowie.Tekst();
    if (Ukryta(osobaId))
        return slowo;
    QString imie;
    {
        auto k = db_.KursorPowtarzany(QStringLiteral("SELECT COALESCE(n.given1, '') FROM person p "
                                                   "JOIN person_name n ON n.id = ")
                + SqlNazwyDoPokazania(QStringLiteral("p.id")) + QStringLiteral(" WHERE p.id = ?"),
            {ParamLiczba(osobaId)});
        if (k->Krok())
            imie = k->KolumnaTekst(0).trimmed();
    }
    // DomyslnyTytul opens its own read scope inside the one held here, so these scopes have to
    // nest.
    const QString kto = (imie + QLatin1Char(' ') + DomyslnyTytul(osobaId)).trimmed();
    return (kto + QStringLiteral(" - ") + slowo).trimmed();
}

// Suggests a file name in lower-case ASCII: surname "Wójcik" and given name "Jan" give
// "wojcik_jan_przodkowie.html". It needs no build beforehand.
QString TKroHtmlExport::NazwaPlikuDrzewa(qint64 osobaId, bool przodkowie)
{
    const TKroOdczyt odczyt(db_);
    const QString koniec = przodkowie ? QStringLiteral("_przodkowie.html") : QStringLiteral("_potomkowie.html");
    // A root to be hidden must not be named by the file either; this is
    // asked before the tree is built, so the rule is asked here.
    if (Opcje.Utajnij && Opcje.UtajnijGlowna) {
        auto k = db_.KursorPowtarzany(QStringLiteral("SELECT COUNT(*) FROM person p WHERE p.id = ? AND ")
                + WarunekZyjacych(QStringLiteral("p.id")),
            {ParamLiczba(osobaId)});
        if (k->Krok() && k->KolumnaInt64(0) > 0)
            return QStringLiteral("drzewo") + koniec;
    }
    QString baza;
    {
        auto k = db_.KursorPowtarzany(QStringLiteral("SELECT TRIM(COALESCE(surname, maiden, '') || '_' || "
                                                   "COALESCE(given1, '')) FROM person_name WHERE person_id = ? "
                                                   "AND is_primary = 1 ORDER BY id LIMIT 1"),
            {ParamLiczba(osobaId)});
        if (k->Krok())
            baza = k->KolumnaTekst(0).trimmed();
    }
    // Used when no name is recorded and again when nothing usable is left of it, for example
    // "osoba_12".
    const QString zastepcza = QStringLiteral("osoba_") + QString::number(osobaId);
    if (baza.isEmpty())
        baza = zastepcza;
    // Polish letters are turned into their base letters before the filter below, which would
    // otherwise drop them.
    static const char* const kPary[][2]
        = {{"ą", "a"}, {"ć", "c"}, {"ę", "e"}, {"ł", "l"}, {"ń", "n"}, {"ó", "o"}, {"ś", "s"}, {"ź", "z"}, {"ż", "z"},
            {"Ą", "A"}, {"Ć", "C"}, {"Ę", "E"}, {"Ł", "L"}, {"Ń", "N"}, {"Ó", "O"}, {"Ś", "S"}, {"Ź", "Z"}, {"Ż", "Z"}};
    for (const auto& p : kPary)
        baza.replace(QString::fromUtf8(p[0]), QString::fromUtf8(p[1]));
    QString nazwa;
    // Notes whether a letter or digit was kept. A record with both names empty gives just "_",
    // which is not empty and so passes the first test.
    bool znak = false;
    // Keeps ASCII letters, digits, "-" and "_", turns a space into "_" and drops the rest.
    // Slashes, colons and dots go too, so the name stays one path component.
    for (QChar c : baza) {
        const char16_t u = c.unicode();
        const bool alnum = (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9');
        if (alnum) {
            nazwa += c;
            znak = true;
        } else if (u == '-' || u == '_')
            nazwa += c;
        else if (u == ' ')
            nazwa += QLatin1Char('_');
    }
    if (!znak)
        nazwa = zastepcza;
    return nazwa.toLower() + koniec;
}

// ---------------------------------------------------------------- the page

namespace {

const TNapis rsStopkaPrzodkow("krohtmlexport.rsstopkaprzodkow", "Drzewo przodków: %s, %s.");
const TNapis rsStopkaPotomkow("krohtmlexport.rsstopkapotomkow", "Drzewo potomków: %s, %s.");
// Plural forms separated by "|", as Polish needs for 1, 2 and 5; FormatLiczby is given the whole
// text with the number.
const TNapis rsLiczbaPokolen("krohtmlexport.rsliczbapokolen", "%d pokolenie|%d pokolenia|%d pokoleń");
const TNapis rsUtajnieni("krohtmlexport.rsutajnieni", "Dane osób żyjących zostały utajnione.");
const TNapis rsWygenerowano("krohtmlexport.rswygenerowano", "Wygenerowano %s programem Kronikarium.");
const TNapis rsZwinRozwin("krohtmlexport.rszwinrozwin", "zwiń lub rozwiń gałąź");
const TNapis rsNieMoznaKatalogu("krohtmlexport.rsniemoznakatalogu", "Nie można utworzyć katalogu %s.");
const TNapis rsNieMoznaZapisac("krohtmlexport.rsniemoznazapisac", "Nie można zapisać pliku %s.");

// Script of the page. For each list with a spouse item it moves the other items into a new list
// under that spouse and adds a button that folds it. In an ancestor tree the button goes on the
// person and folds the parents. Without the script the whole tree stays visible, just without
// folding. The lines are read as Latin-1, so the minus sign is written as a script escape. %HINT%
// and %PRZODKOWIE% are filled in by StronaDrzewa.
const char* const kSkrypt[] = {
    "(function () {",
    "  'use strict';",
    "  function dodajPrzycisk(li, listy) {",
    "    if (!listy.length) return;",
    "    var b = document.createElement('button');",
    "    b.type = 'button';",
    "    b.className = 'collapse-toggle';",
    "    b.textContent = '\\u2212';",
    "    b.title = \"%HINT%\";",
    "    var ukryte = false;",
    "    b.addEventListener('click', function () {",
    "      ukryte = !ukryte;",
    "      for (var i = 0; i < listy.length; i++) listy[i].style.display = ukryte ? 'none' : '';",
    "      b.textContent = ukryte ? '+' : '\\u2212';",
    "    });",
    "    li.insertBefore(b, li.firstChild);",
    "  }",
    "  var drzewo = document.querySelector('.drzewo');",
    "  if (!drzewo) return;",
    "  var przodkowie = %PRZODKOWIE%;",
    "  var elementy = Array.prototype.slice.call(drzewo.querySelectorAll('li'));",
    "  elementy.forEach(function (li) {",
    "    var listy = Array.prototype.filter.call(li.children, function (c) { return c.tagName === 'UL'; });",
    "    if (!listy.length) return;",
    "    listy.forEach(function (ul) {",
    "      var dzieci = Array.prototype.filter.call(ul.children, function (c) { return c.tagName === 'LI'; });",
    "      var malzonek = null;",
    "      for (var i = 0; i < dzieci.length; i++)",
    "        if (dzieci[i].classList.contains('malzenstwo')) { malzonek = dzieci[i]; break; }",
    "      if (!malzonek) return;",
    "      var potomni = dzieci.filter(function (c) { return c !== malzonek; });",
    "      if (!potomni.length) return;",
    "      var nowa = document.createElement('ul');",
    "      nowa.className = 'potomkowie';",
    "      potomni.forEach(function (c) { nowa.appendChild(c); });",
    "      malzonek.appendChild(nowa);",
    "      dodajPrzycisk(malzonek, [nowa]);",
    "    });",
    "    if (przodkowie && !li.classList.contains('malzenstwo')) dodajPrzycisk(li, listy);",
    "  });",
    "})();",
};

} // namespace

// Builds the page text around the lines of the last ZbudujDrzewo and does not walk the tree
// itself. The direction passed here affects the subtitle, the footer and the script, so it must be
// the one the tree was built with.
QString TKroHtmlExport::StronaDrzewa(qint64 osobaId, bool przodkowie)
{
    const TKroOdczyt odczyt(db_);
    const QString crlf = QStringLiteral("\r\n");
    const TPaletaDrzewa wzor = WbudowanaPaletaDrzewa(0);
    const TPaletaDrzewa& k = Opcje.Kolory;
    // Only "#rrggbb" reaches the style sheet; anything else takes the
    // built-in colour.
    const QString tlo = BarwaLubZastepcza(k.Tlo, wzor.Tlo);
    const QString tytulK = BarwaLubZastepcza(k.Tytul, wzor.Tytul);
    const QString podtytulK = BarwaLubZastepcza(k.Podtytul, wzor.Podtytul);
    const QString tekstK = BarwaLubZastepcza(k.Tekst, wzor.Tekst);
    const QString linie = BarwaLubZastepcza(k.Linie, wzor.Linie);
    const QString pTlo = BarwaLubZastepcza(k.PrzyciskTlo, wzor.PrzyciskTlo);
    const QString pRamka = BarwaLubZastepcza(k.PrzyciskRamka, wzor.PrzyciskRamka);
    const QString pTekst = BarwaLubZastepcza(k.PrzyciskTekst, wzor.PrzyciskTekst);
    const QString pNajazd = BarwaLubZastepcza(k.PrzyciskNajazd, wzor.PrzyciskNajazd);

    // A title of blanks counts as not set and takes the default; the same holds for the subtitle
    // below.
    QString tytul = Opcje.Tytul.trimmed();
    if (tytul.isEmpty())
        tytul = DomyslnyTytul(osobaId).trimmed();
    QString podtytul = Opcje.Podtytul.trimmed();
    if (podtytul.isEmpty())
        podtytul = DomyslnyPodtytul(osobaId, przodkowie).trimmed();

    // The branches are drawn without images: in front of each item ::before is the short
    // horizontal stroke and ::after the vertical one. The vertical stroke of a last child stops at
    // 0.9em, the height of its horizontal one, so no line hangs below. The root and spouse items
    // have none. In texts passed through arg, a percent sign followed by a digit is a placeholder,
    // so a literal percentage must not run into a digit.
    const QStringList css = {
        QStringLiteral("body { background: %1; margin: 0; padding: 0 0 2em 0; font-family: Verdana, Geneva, Arial, "
                       "Helvetica, sans-serif; }")
            .arg(tlo),
        QStringLiteral(".nazwisko { padding: 0.6em 1.25rem 0 1.25rem; font-size: 40px; font-weight: bold; color: %1; }")
            .arg(tytulK),
        QStringLiteral(".podtytul { padding: 0.2em 1.25rem 1.2em 1.25rem; font-size: 13px; color: %1; }")
            .arg(podtytulK),
        QStringLiteral(".drzewo, .drzewo ul { list-style: none; margin: 0; padding: 2px 0 0 0; font-size: 12px; "
                       "color: %1; letter-spacing: 0.05em; }")
            .arg(tekstK),
        QStringLiteral(".drzewo { max-width: 1400px; padding: 0 1.25rem 1.5rem; box-sizing: border-box; }"),
        QStringLiteral(".drzewo ul { padding-left: 20px; }"),
        QStringLiteral(".drzewo li { position: relative; padding: 3px 0 3px 8px; margin: 0; min-width: 0; "
                       "overflow-wrap: anywhere; }"),
        QStringLiteral(".drzewo li::before, .drzewo li::after { content: \"\"; position: absolute; left: 0; }"),
        QStringLiteral(".drzewo li::before { top: 0.9em; width: 6px; height: 0; border-top: 1px solid %1; }")
            .arg(linie),
        QStringLiteral(".drzewo li::after { top: 0; bottom: 0; width: 0; border-left: 1px solid %1; }").arg(linie),
        QStringLiteral(".drzewo li:last-child::after { height: 0.9em; bottom: auto; }"),
        QStringLiteral(".drzewo > ul > li::before, .drzewo > ul > li::after { display: none; }"),
        QStringLiteral(".drzewo li.malzenstwo { font-style: italic; color: %1; }").arg(podtytulK),
        QStringLiteral(".drzewo li.malzenstwo::before, .drzewo li.malzenstwo::after { display: none; }"),
        QStringLiteral(".drzewo li.malzenstwo > ul.potomkowie { padding-left: 0.8em; font-style: normal; color: %1; }")
            .arg(tekstK),
        QStringLiteral(".utajniony { font-style: italic; color: %1; }").arg(podtytulK),
        QStringLiteral(".collapse-toggle { position: absolute; z-index: 2; top: 0.28em; left: -0.6rem; display: grid; "
                       "place-items: center; width: 0.9rem; height: 0.9rem; margin: 0; padding: 0; border: 1px solid "
                       "%1; border-radius: 50%; background: %2; color: %3; font: 700 0.72rem/1 Arial, sans-serif; "
                       "cursor: pointer; }")
            .arg(pRamka, pTlo, pTekst),
        QStringLiteral(".collapse-toggle:hover { background: %1; color: %2; }").arg(pNajazd, pTlo),
        QStringLiteral(".legenda { list-style: none; max-width: 760px; margin: 1em 0 2em 0; padding: 0 1.25rem; "
                       "font-size: 11px; color: %1; letter-spacing: 0.05em; }")
            .arg(podtytulK),
        QStringLiteral(".legenda li { padding: 3px 0; }"),
        QStringLiteral(".legenda hr { border: none; border-top: 1px solid %1; margin: 0.5em 0; }").arg(linie),
    };

    QString s;
    // An estimate that saves reallocations, with 120 characters for a tree line; a longer page
    // still grows as needed.
    s.reserve(4096 + int(linie_.size()) * 120);
    s += QStringLiteral("<!DOCTYPE html>") + crlf;
    s += QStringLiteral("<html lang=\"") + TekstDoDrzewa(JezykNapisow()) + QStringLiteral("\">") + crlf;
    s += QStringLiteral("<head>") + crlf;
    s += QStringLiteral("<meta charset=\"utf-8\" />") + crlf;
    s += QStringLiteral("<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\" />") + crlf;
    s += QStringLiteral("<title>") + TekstDoDrzewa(tytul) + QStringLiteral("</title>") + crlf;
    s += QStringLiteral("<style>") + crlf + css.join(crlf) + QStringLiteral("</style>") + crlf;
    s += QStringLiteral("</head>") + crlf + QStringLiteral("<body>") + crlf + crlf;
    s += QStringLiteral("<div class=\"nazwisko\">") + TekstDoDrzewa(tytul) + QStringLiteral("</div>") + crlf;
    s += QStringLiteral("<div class=\"podtytul\">") + TekstDoDrzewa(podtytul) + QStringLiteral("</div>") + crlf + crlf;
    // The style rules that leave the root without strokes address the items directly in this outer
    // list.
    s += QStringLiteral("<div class=\"drzewo\">") + crlf + QStringLiteral("\t<ul>") + crlf;
    // These lines are finished markup, escaped when they were made; escaping them again would show
    // the tags as text.
    for (const QString& l : std::as_const(linie_))
        s += l + crlf;
    s += QStringLiteral("\t</ul>") + crlf + QStringLiteral("</div>") + crlf + crlf;
    s += QStringLiteral("<ul class=\"legenda\">") + crlf;
    // Levels count from 0, so a deepest level of 3 is given as 4 generations. The number of
    // persons is that of the tree entries, without spouses.
    const QString zdanie = Formatuj(przodkowie ? rsStopkaPrzodkow : rsStopkaPotomkow,
        {FormatLiczby(LiczbaOsob, Napis(QStringLiteral("krojezyk.rsliczbaosob"))),
            FormatLiczby(qint64(MaksPoziom) + 1, rsLiczbaPokolen)});
    s += QStringLiteral("<li>") + TekstDoDrzewa(zdanie) + QStringLiteral("</li>") + crlf;
    // The note appears when at least one person was replaced by a role word in this tree, not
    // merely because hiding is switched on.
    if (LiczbaUtajnionych > 0)
        s += QStringLiteral("<li>") + TekstDoDrzewa(rsUtajnieni) + QStringLiteral("</li>") + crlf;
    s += QStringLiteral("<li><hr /></li>") + crlf;
    s += QStringLiteral("<li>")
        + TekstDoDrzewa(Formatuj(rsWygenerowano, {QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy"))}))
        + QStringLiteral("</li>") + crlf;
    s += QStringLiteral("</ul>") + crlf + crlf;
    // The hint goes into a script string: escaped as JSON escapes, so no
    // translation can end the string or the script element.
    QStringList skrypt;
    for (const char* l : kSkrypt)
        skrypt.append(
            QString::fromLatin1(l)
                .replace(QLatin1String("%HINT%"), TekstJs(rsZwinRozwin))
                .replace(QLatin1String("%PRZODKOWIE%"), przodkowie ? QStringLiteral("true") : QStringLiteral("false")));
    s += QStringLiteral("<script>") + crlf + skrypt.join(crlf) + QStringLiteral("</script>") + crlf;
    s += QStringLiteral("</body>") + crlf + QStringLiteral("</html>") + crlf;
    return s;
}

// Builds the tree, makes the page and writes it, returning the number of person entries. The page
// is complete in memory before the disk is touched, so an unknown person or a database error
// leaves no file or folder behind.
int32_t TKroHtmlExport::ZapiszDrzewoHtml(qint64 osobaId, bool przodkowie, const QString& plik)
{
    ZbudujDrzewo(osobaId, przodkowie);
    // UTF-8 must agree with the charset declared in the head of the page.
    const QByteArray tresc = StronaDrzewa(osobaId, przodkowie).toUtf8();
    const QString katalog = QFileInfo(plik).absolutePath();
    // mkpath also makes missing parent folders and succeeds when the folder is already there.
    if (!QDir().mkpath(katalog))
        throw EKroHtmlExport(Formatuj(rsNieMoznaKatalogu, {QDir::toNativeSeparators(katalog)}));
    // Written aside and put in place at the end: a failed write leaves an
    // older page as it was.
    QSaveFile f(plik);
    // The steps run in this order and stop at the first failure, so commit, which replaces the
    // target, is reached only after the full number of bytes was accepted. Without it QSaveFile
    // drops its temporary file.
    if (!f.open(QIODevice::WriteOnly) || f.write(tresc) != tresc.size() || !f.commit())
        throw EKroHtmlExport(Formatuj(rsNieMoznaZapisac, {QDir::toNativeSeparators(plik)}));
    return LiczbaOsob;
}
