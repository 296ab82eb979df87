/*
 * Turns the person, union_rec, union_partner, child_link and event tables into a diagram of nodes
 * (persons) and families (unions). Zbuduj gets a graph of persons and unions, read whole or grown
 * along the walk, lets one of three builders place what it reaches, then marks hidden persons,
 * fills the frame texts and measures them, in that order. Three kinds of number run side by side:
 * database ids, positions in the graph lists and positions in the diagram lists; the index lists
 * translate between them, and -1 means absent. The graph is kept between builds, while the nodes
 * and families are made anew.
 */
#include "diagram/KroDiagram.h"

#include "app/KroNapisy.h"
#include "core/KroAscii.h"
#include "core/KroDb.h"
#include "persons/KroFormyOsoby.h"
#include "persons/KroSurnames.h"

#include <QHash>

#include <algorithm>
#include <limits>

namespace {

// The %s and %d marks of these texts have to agree in number, order and kind with the argument
// lists given to Formatuj; rsZakresLiczby, for one, takes a text, then the persons, then the
// families.
const TNapis rsTrybOsoby("krodiagram.rstrybosoby", "diagram osoby");
const TNapis rsTrybZwiazku("krodiagram.rstrybzwiazku", "diagram związku");
const TNapis rsTrybPelny("krodiagram.rstrybpelny", "pełny diagram");
const TNapis rsLiniaMeska("krodiagram.rsliniameska", "tylko linia męska");
const TNapis rsLiniaZenska("krodiagram.rsliniazenska", "tylko linia żeńska");
const TNapis rsLiniaWszystkie("krodiagram.rsliniawszystkie", "wszystkie linie");
const TNapis rsBezBazy("krodiagram.rsbezbazy", "Diagram bez bazy danych.");
const TNapis rsGranicaOsob("krodiagram.rsgranicaosob",
    "Diagram sięgnął granicy %d osób i został przycięty. Zmniejsz liczbę pokoleń albo podnieś limit.");
const TNapis rsBrakOsoby("krodiagram.rsbrakosoby", "Nie ma w bazie osoby o numerze %d.");
const TNapis rsBrakZwiazku(
    "krodiagram.rsbrakzwiazku", "Ta osoba nie ma zapisanego związku - diagram powstał jak dla pojedynczej osoby.");
const TNapis rsZakresDrugaLinia("krodiagram.rszakresdrugalinia", "%s i %s po drugiej stronie");
const TNapis rsZakresBezPrzodkow("krodiagram.rszakresbezprzodkow", ", bez przodków");
const TNapis rsZakresPrzodkowie("krodiagram.rszakresprzodkowie", ", przodkowie do %d pokolenia");
const TNapis rsZakresBezPotomkow("krodiagram.rszakresbezpotomkow", ", bez potomków");
const TNapis rsZakresPotomkowie("krodiagram.rszakrespotomkowie", ", potomkowie do %d pokolenia");
const TNapis rsZakresAnaliza("krodiagram.rszakresanaliza", ", analiza braków");
const TNapis rsZakresLiczby("krodiagram.rszakresliczby", "%s - osób: %d, rodzin: %d");
const TNapis rsOsobaZyjaca("krodiagram.rsosobazyjaca", "(osoba żyjąca)");
const TNapis rsNN("krodiagram.rsnn", "N.N.");
const TNapis rsUrodzony("krodiagram.rsurodzony", "ur. %s");
const TNapis rsZmarly("krodiagram.rszmarly", "zm. %s");
const TNapis rsBraki("krodiagram.rsbraki", "brak: %s");
const TNapis rsBrakDatyUr("krodiagram.rsbrakdatyur", "daty ur.");
const TNapis rsBrakMiejscaUr("krodiagram.rsbrakmiejscaur", "miejsca ur.");
const TNapis rsBrakZrodla("krodiagram.rsbrakzrodla", "źródła");

// Blanks and control characters off both ends.
QStringView PrzytnijWidok(QStringView s)
{
    qsizetype a = 0;
    qsizetype b = s.size();
    while (a < b && s.at(a).unicode() <= 32)
        ++a;
    while (b > a && s.at(b - 1).unicode() <= 32)
        --b;
    return s.sliced(a, b - a);
}

// An empty or non-numeric part gives 0, the same as a NULL date part written into the fact text,
// so callers treat everything below 1 as not known.
int CzytajLiczbe(QStringView s)
{
    bool ok = false;
    const int n = PrzytnijWidok(s).toInt(&ok);
    return ok ? n : 0;
}

// The six parts of a fact text (CzesciFaktu), as views of it.
struct TCzesciFaktu {
    // The views point into the fact text given to RozlozFakt, so that string has to outlive this
    // struct; the functions that return a QString copy the part out first.
    QStringView Czesc[6];
};

// A blank text leaves all six views empty, and a text with fewer bars leaves the rest empty:
// "1850|5" fills parts 0 and 1 only. A seventh part is dropped, because part 5 ends at the next
// bar.
TCzesciFaktu RozlozFakt(const QString& fakt)
{
    TCzesciFaktu f;
    if (PrzytnijWidok(fakt).isEmpty())
        return f;
    const QStringView t(fakt);
    qsizetype od = 0;
    for (int n = 0; n < 6; ++n) {
        const qsizetype kreska = t.indexOf(QLatin1Char('|'), od);
        f.Czesc[n] = t.sliced(od, (kreska < 0 ? t.size() : kreska) - od);
        if (kreska < 0)
            break;
        // When the bar is the last character, od becomes the length of the text; the next search
        // finds nothing and the part is an empty view, still within range.
        od = kreska + 1;
    }
    return f;
}

// Gives the year as a trimmed view of the fact text, or an empty view unless it is a whole number
// of at least 1, so the 0 that stands for a NULL year counts as no year.
QStringView RokCzesci(const TCzesciFaktu& f)
{
    const QStringView rok = PrzytnijWidok(f.Czesc[0]);
    bool ok = false;
    const int n = rok.toInt(&ok);
    return ok && n >= 1 ? rok : QStringView();
}

// Builds the date from the known parts: 1850|5|7 gives "07.05.1850", 1850|5|0 gives "05.1850", and
// 1850|0|7 gives "1850", since a day without a month is ignored. Without a year the date as
// written (part 4) is used; the qualifier in part 3 is not looked at.
QString DataCzesci(const TCzesciFaktu& f)
{
    const int y = CzytajLiczbe(f.Czesc[0]);
    const int m = CzytajLiczbe(f.Czesc[1]);
    const int d = CzytajLiczbe(f.Czesc[2]);
    if (y < 1)
        return PrzytnijWidok(f.Czesc[4]).toString();
    if (m < 1)
        return QString::number(y);
    if (d < 1)
        return QStringLiteral("%1.%2").arg(m, 2, 10, QLatin1Char('0')).arg(y);
    return QStringLiteral("%1.%2.%3").arg(d, 2, 10, QLatin1Char('0')).arg(m, 2, 10, QLatin1Char('0')).arg(y);
}

// The length of the text in UTF-8, as QString::toUtf8 writes it (a lone
// surrogate as the three bytes of the replacement character).
qsizetype DlugoscUtf8(QStringView s)
{
    // Counts without building the bytes: "żyje" is 2 + 1 + 1 + 1 = 5.
    qsizetype n = 0;
    for (qsizetype i = 0; i < s.size(); ++i) {
        const char16_t c = s.at(i).unicode();
        if (c < 0x80)
            n += 1;
        else if (c < 0x800)
            n += 2;
        else if (QChar::isHighSurrogate(c) && i + 1 < s.size() && QChar::isLowSurrogate(s.at(i + 1).unicode())) {
            // A surrogate pair is one character of four bytes; its second half is stepped over, or
            // it would be counted again as three more.
            n += 4;
            ++i;
        } else
            n += 3;
    }
    return n;
}

// The fact text of the event e with the place pl: year|month|day|
// qualifier|date as written|place. A NULL year or qualifier must not
// swallow the whole text, hence COALESCE on every part.
const QString kTekstFaktu = QStringLiteral("COALESCE(e.date_y, 0) || '|' || COALESCE(e.date_m, 0) || '|' || "
                                           "COALESCE(e.date_d, 0) || '|' || COALESCE(e.date_qual, '') || '|' || "
                                           "COALESCE(e.date_text, '') || '|' || COALESCE(pl.name, e.place_text, '')");

// The fact text of an event of the given owner column and type.
QString SqlFaktu(const QString& wlasciciel, const QString& typ)
{
    // Both arguments are pasted in as SQL, so they have to be fixed text of the code, as in the
    // calls here. The condition may refer to e and to a table of the enclosing statement. The
    // LIMIT 1 keeps this a single value, and it is NULL when no event fits.
    return QStringLiteral("(SELECT ") + kTekstFaktu
        + QStringLiteral(" FROM v_fakt e LEFT JOIN place pl ON pl.id = e.place_id WHERE ") + wlasciciel
        + QStringLiteral(" AND e.event_type = '") + typ + QStringLiteral("' LIMIT 1)");
}

// The columns of an event e with its place pl from which FaktZKolumn puts
// together the text kTekstFaktu gives, byte for byte, without SQL's
// concatenation of every row (a NULL date part as 0, other NULLs as
// nothing, the place's name before the place as written).
const QString kKolumnyFaktu
    = QStringLiteral("e.date_y, e.date_m, e.date_d, e.date_qual, e.date_text, pl.name, e.place_text");

// od is the number of the first of the seven columns of kKolumnyFaktu in the caller's SELECT: 2
// for marriages, 3 for births and deaths. Putting a column before them means changing that number
// too.
QString FaktZKolumn(const TKroKursor& k, int od)
{
    QByteArray b;
    b.reserve(48);
    auto czesc = [&](int nr, const char* brak) {
        if (k.KolumnaNull(od + nr))
            b += brak;
        else
            b += k.KolumnaUtf8(od + nr);
    };
    czesc(0, "0");
    b += '|';
    czesc(1, "0");
    b += '|';
    czesc(2, "0");
    b += '|';
    czesc(3, "");
    b += '|';
    czesc(4, "");
    b += '|';
    // Only a NULL place name falls back to the place as written; an empty name is kept, just as
    // COALESCE keeps it.
    if (!k.KolumnaNull(od + 5))
        b += k.KolumnaUtf8(od + 5);
    else
        czesc(6, "");
    return QString::fromUtf8(b);
}

} // namespace

TOpcjeDiagramu DomyslneOpcjeDiagramu()
{
    return TOpcjeDiagramu();
}

QString NazwaTrybuDiagramu(TTrybDiagramu tryb)
{
    switch (tryb) {
    case tdZwiazek:
        return rsTrybZwiazku;
    case tdPelny:
        return rsTrybPelny;
    default:
        return rsTrybOsoby;
    }
}

QString NazwaLiniiRodu(TLiniaRodu linia)
{
    switch (linia) {
    case lrMeska:
        return rsLiniaMeska;
    case lrZenska:
        return rsLiniaZenska;
    default:
        return rsLiniaWszystkie;
    }
}

// The result has exactly six strings whatever the text holds, so parts 0 to 5 can be taken without
// checking the size: short texts are padded with empty strings and surplus parts are cut off.
QStringList CzesciFaktu(const QString& fakt)
{
    QStringList wynik;
    if (!Pusty(fakt))
        wynik = fakt.split(QLatin1Char('|'));
    while (wynik.size() < 6)
        wynik.append(QString());
    while (wynik.size() > 6)
        wynik.removeLast();
    return wynik;
}

QString RokFaktu(const QString& fakt)
{
    // The view is copied into a string of its own here, so the result does not depend on the
    // caller's text staying alive.
    return RokCzesci(RozlozFakt(fakt)).toString();
}

QString DataFaktu(const QString& fakt)
{
    return DataCzesci(RozlozFakt(fakt));
}

QString MiejsceFaktu(const QString& fakt)
{
    return PrzytnijWidok(RozlozFakt(fakt).Czesc[5]).toString();
}

// Each line shuts out only the opposite sex, so a person whose sex is neither "M" nor "F" belongs
// to both lines. DodajPrzodkow therefore settles a parent's sex before asking.
bool WLiniiRodu(const QString& plec, TLiniaRodu linia)
{
    if (linia == lrMeska)
        return plec != QLatin1String("F");
    if (linia == lrZenska)
        return plec != QLatin1String("M");
    return true;
}

TKroDiagram::TKroDiagram(TKroDb* db)
    : Db(db)
{
    // Refusing a null database here lets the other methods use Db without checking it.
    if (!db)
        throw EKroDiagram(rsBezBazy);
    Opcje = DomyslneOpcjeDiagramu();
}

TKroDiagram::~TKroDiagram() = default;

namespace {

// The graph's sex and union kind texts: the common ones shared, not made
// anew for every row.
QString TekstWspolny(QByteArrayView b, QList<std::pair<QByteArray, QString>>& wspolne)
{
    // The sex codes as literals, which copies share without counting.
    if (b == "M")
        return QStringLiteral("M");
    if (b == "F")
        return QStringLiteral("F");
    if (b == "U")
        return QStringLiteral("U");
    for (const auto& [bajty, tekst] : wspolne)
        if (bajty == b)
            return tekst;
    QString t = QString::fromUtf8(b);
    // At most 16 texts are remembered, which keeps the search above short for each row. A further
    // text is still returned correctly, only not shared.
    if (wspolne.size() < 16)
        wspolne.append({b.toByteArray(), t});
    return t;
}

// The marriage fact and order of one union, as the whole-family union query
// works them out: for the unions with more than one marriage event.
const QString kSlubZwiazku = QStringLiteral("SELECT s, o, typeof(o) = 'integer' FROM (SELECT ")
    + SqlFaktu(QStringLiteral("e.id IN (SELECT x.id FROM event x WHERE x.union_id = ?1 AND x.event_type = 'marriage')"),
        QStringLiteral("marriage"))
    + QStringLiteral(" AS s, (SELECT MIN(e2.date_sort) FROM v_zdarzenie e2 WHERE e2.id IN (SELECT x.id FROM event x "
                     "WHERE x.union_id = ?1 AND x.event_type = 'marriage')) AS o)");

// One row of union_partner or child_link with its place in the order of
// (union_id, COALESCE(seq or sort_order, 0), id), NULL union ids first.
struct TWierszLacza {
    // Compared before the union id, because a NULL id has no number of its own to sort by.
    bool BezZwiazku = false;
    qint64 Zwiazek = 0;
    qint64 Porzadek = 0;
    qint64 Id = 0;
    qint64 Osoba = 0;
    qint32 Znacznik = 0; // the partner's role is 'wife'; the child link is primary
    bool operator<(const TWierszLacza& b) const
    {
        if (BezZwiazku != b.BezZwiazku)
            return BezZwiazku;
        if (Zwiazek != b.Zwiazek)
            return Zwiazek < b.Zwiazek;
        if (Porzadek != b.Porzadek)
            return Porzadek < b.Porzadek;
        // The row id settles ties, so rows with equal union and order come out the same way each
        // time, although std::sort itself does not keep equal rows in place.
        return Id < b.Id;
    }
};

// The rows of a link table in that order. The rows are read in the table's
// order and sorted here; a row whose union id or order is not an integer
// (or NULL) would sort otherwise in SQL, and then SQL sorts them all.
QList<TWierszLacza> WierszeLaczy(TKroDb* db, const QString& kolumny, const QString& tabela, const QString& porzadek)
{
    // kolumny has to supply exactly two columns, the person id and the flag, since the loop reads
    // the order, the row id and the type check at the fixed positions 4, 5 and 6.
    const QString zapytanie = QStringLiteral("SELECT union_id IS NULL, union_id, ") + kolumny + QStringLiteral(", ")
        + porzadek + QStringLiteral(", id, typeof(union_id) IN ('integer', 'null') AND typeof(") + porzadek
        + QStringLiteral(") = 'integer' FROM ") + tabela;
    QList<TWierszLacza> wiersze;
    // The first try reads unsorted and gives up at the first row whose types would sort otherwise
    // in SQL. The second starts from an empty list, lets SQL order the rows and takes them as they
    // come, so it must not be sorted here again.
    for (int proba = 0; proba < 2; ++proba) {
        wiersze.clear();
        bool zgodne = true;
        auto k = db->Kursor(proba == 0
                ? zapytanie
                : zapytanie + QStringLiteral(" ORDER BY union_id, ") + porzadek + QStringLiteral(", id"));
        while (k->Krok()) {
            if (proba == 0 && k->KolumnaInt64(6) != 1) {
                zgodne = false;
                break;
            }
            TWierszLacza w;
            w.BezZwiazku = k->KolumnaInt64(0) != 0;
            w.Zwiazek = k->KolumnaInt64(1);
            w.Osoba = k->KolumnaInt64(2);
            w.Znacznik = qint32(k->KolumnaInt64(3));
            w.Porzadek = k->KolumnaInt64(4);
            w.Id = k->KolumnaInt64(5);
            wiersze.append(w);
        }
        if (!zgodne)
            continue;
        // Rows stored in the right order already need just the check and no sort.
        if (proba == 0 && !std::is_sorted(wiersze.cbegin(), wiersze.cend()))
            std::sort(wiersze.begin(), wiersze.end());
        break;
    }
    return wiersze;
}

} // namespace

// Loads the whole graph in steps that build on each other: persons, unions in marriage order,
// partners, each person's list of unions, then children and parents. Links are resolved through
// the two index lists, so those have to be filled before the links are read. While GrafWczytany is
// set the tables are not read again.
void TKroDiagram::WczytajGraf()
{
    if (GrafWczytany)
        return;
    Osoby.clear();
    Zwiazki.clear();
    GrafCzesciowy = false;
    QList<std::pair<QByteArray, QString>> wspolne;
    const qint64 maksOsoby = Db->Liczba(QStringLiteral("SELECT COALESCE(MAX(id), 0) FROM person"));
    // One slot for each id from 0 to the highest, with -1 for ids not in use. With persons 1, 2
    // and 5 there are six slots, slot 5 holds position 2, and slots 0, 3 and 4 stay -1. An empty
    // table gives a single slot.
    IndeksOsoby = TIndeksy(qsizetype(maksOsoby + 1), -1);
    {
        // Whether a person is living is read later, only for the persons a
        // diagram shows and only when it hides the living: the life-status
        // rule is worked out per person and costs more than all the rest.
        Osoby.reserve(qsizetype(Db->Liczba(QStringLiteral("SELECT COUNT(*) FROM person"))));
        auto k = Db->Kursor(QStringLiteral("SELECT p.id, COALESCE(p.sex, 'U') AS plec FROM person p ORDER BY p.id"));
        while (k->Krok()) {
            TGrafOsoba o;
            o.OsobaId = k->KolumnaInt64(0);
            o.Plec = TekstWspolny(k->KolumnaUtf8(1), wspolne);
            if (o.OsobaId >= 1 && o.OsobaId <= maksOsoby)
                IndeksOsoby[o.OsobaId] = int32_t(Osoby.size());
            Osoby.append(o);
        }
    }
    const qint64 maksZwiazku = Db->Liczba(QStringLiteral("SELECT COALESCE(MAX(id), 0) FROM union_rec"));
    TIndeksy indeksZwiazku(qsizetype(maksZwiazku + 1), -1);
    WczytajZwiazki(maksZwiazku, wspolne);
    for (int32_t i = 0; i < Zwiazki.size(); ++i) {
        const qint64 id = Zwiazki.at(i).ZwiazekId;
        if (id >= 0 && id <= maksZwiazku)
            indeksZwiazku[id] = i;
    }
    auto osobaGrafu = [&](qint64 id) { return id >= 0 && id <= maksOsoby ? IndeksOsoby.at(id) : -1; };
    auto zwiazekGrafu = [&](qint64 id) { return id >= 0 && id <= maksZwiazku ? indeksZwiazku.at(id) : -1; };
    for (const TWierszLacza& w : WierszeLaczy(Db, QStringLiteral("person_id, CAST(role AS TEXT) IS 'wife'"),
             QStringLiteral("union_partner"), QStringLiteral("COALESCE(seq, 0)"))) {
        const int32_t z = zwiazekGrafu(w.Zwiazek);
        const int32_t o = osobaGrafu(w.Osoba);
        // A link to a person or union that is not in the graph is skipped. The rows come in seq
        // order, which decides who gets a place when several partners compete for it.
        if (z >= 0 && o >= 0)
            PrzydzielMiejsce(Zwiazki[z], o, w.Znacznik != 0);
    }
    // Going through the unions in their own order gives each person's list that order too: by
    // first marriage date, the undated ones last. ZbudujZwiazek relies on it when it takes the
    // first union that fits.
    for (int32_t i = 0; i < Zwiazki.size(); ++i) {
        if (Zwiazki.at(i).PartnerA >= 0)
            Osoby[Zwiazki.at(i).PartnerA].Zwiazki.append(i);
        if (Zwiazki.at(i).PartnerB >= 0)
            Osoby[Zwiazki.at(i).PartnerB].Zwiazki.append(i);
    }
    for (const TWierszLacza& w : WierszeLaczy(Db, QStringLiteral("person_id, COALESCE(is_primary, 1)"),
             QStringLiteral("child_link"), QStringLiteral("COALESCE(sort_order, 0)"))) {
        const int32_t z = zwiazekGrafu(w.Zwiazek);
        const int32_t o = osobaGrafu(w.Osoba);
        if (z >= 0 && o >= 0) {
            Zwiazki[z].Dzieci.append(o);
            // The first parent link is taken, and a later one replaces it only when marked
            // primary. With links to unions 3 (not primary), 7 (primary) and 9 (not primary) the
            // person ends up with 7. A NULL mark counts as primary.
            if (Osoby.at(o).ZwiazekRodzicow == -1 || w.Znacznik == 1)
                Osoby[o].ZwiazekRodzicow = z;
        }
    }
    if (!MapaNazwisk)
        MapaNazwisk = std::make_unique<TMapaNazwisk>(Db);
    ZyjeZnane = QList<bool>(Osoby.size(), false);
    // In the whole graph each person already has its unions and parents, so RozwinOsobe has
    // nothing left to read.
    Rozwinieta = QList<bool>(Osoby.size(), true);
    IndeksZwiazku = indeksZwiazku;
    // Set last: if a read throws before this, neither graph flag is set and the next build starts
    // the graph again.
    GrafWczytany = true;
}

// A wife prefers place B and any other partner place A; when that is taken the free one is used.
// Two partners without the role 'wife' thus get A and B in row order, and a third partner gets no
// place.
void TKroDiagram::PrzydzielMiejsce(TGrafZwiazek& zw, int32_t o, bool zona)
{
    if (zona) {
        if (zw.PartnerB < 0)
            zw.PartnerB = o;
        else if (zw.PartnerA < 0)
            zw.PartnerA = o;
    } else if (zw.PartnerA < 0)
        zw.PartnerA = o;
    else if (zw.PartnerB < 0)
        zw.PartnerB = o;
}

void TKroDiagram::WczytajZwiazki(qint64 maksZwiazku, QList<std::pair<QByteArray, QString>>& wspolne)
{
    // The unions in the order of their first marriage date (those without
    // one last), then of their ids. The marriage events are read in one pass
    // and a union's fact and date taken from its only marriage event; a
    // union with more than one is asked on its own, and a date that is no
    // integer (which SQL orders in its own way) has SQL order them all.
    struct TSlub {
        int32_t Liczba = 0;
        // Whether the union's first marriage event read is not rejected; it matters only while
        // that event is the union's sole one.
        bool Wazny = false;
        QString Fakt;
        bool JestData = false;
        bool DataLiczba = true;
        qint64 Data = 0;
    };
    // One slot per union id, so an event finds its union without a search. Events pointing outside
    // the range of ids are passed over below.
    QList<TSlub> sluby(qsizetype(maksZwiazku + 1));
    {
        auto k = Db->Kursor(QStringLiteral("SELECT e.union_id, COALESCE(e.fact_status, '') <> 'rejected', ")
            + kKolumnyFaktu
            + QStringLiteral(", e.date_sort IS NOT NULL, typeof(e.date_sort) = 'integer', e.date_sort FROM event e "
                             "LEFT JOIN place pl ON pl.id = e.place_id WHERE e.event_type = 'marriage' AND "
                             "typeof(e.union_id) = 'integer'"));
        while (k->Krok()) {
            const qint64 u = k->KolumnaInt64(0);
            if (u < 0 || u > maksZwiazku)
                continue;
            TSlub& s = sluby[u];
            // Rejected events are counted as well, so a union with one rejected and one accepted
            // marriage reaches 2 and is asked again by the rule of the view.
            if (++s.Liczba > 1)
                continue;
            s.Wazny = k->KolumnaInt64(1) != 0;
            // A sole marriage that is rejected leaves the fact empty and the date missing, and the
            // union sorts among those without a date.
            if (!s.Wazny)
                continue;
            s.Fakt = FaktZKolumn(*k, 2);
            s.JestData = k->KolumnaInt64(9) != 0;
            s.DataLiczba = k->KolumnaInt64(10) != 0;
            s.Data = k->KolumnaInt64(11);
        }
    }
    struct TWiersz {
        qint64 Id;
        QString Rodzaj;
    };
    QList<TWiersz> wiersze;
    bool liczbowe = true;
    {
        auto k = Db->Kursor(QStringLiteral("SELECT id, COALESCE(union_kind, 'unknown') FROM union_rec ORDER BY id"));
        while (k->Krok()) {
            const qint64 id = k->KolumnaInt64(0);
            wiersze.append({id, TekstWspolny(k->KolumnaUtf8(1), wspolne)});
            if (id < 0 || id > maksZwiazku)
                continue;
            TSlub& s = sluby[id];
            // What the first pass stored for such a union comes from one arbitrary event, so all
            // the fields used later are replaced here.
            if (s.Liczba > 1) {
                auto w = Db->WierszePowtarzane(kSlubZwiazku, {ParamLiczba(id)});
                s.Fakt = w->PoleNr(0).JakoTekst();
                s.JestData = !w->Kursor().KolumnaNull(1);
                s.DataLiczba = w->PoleNr(2).JakoLiczba64() != 0;
                s.Data = w->PoleNr(1).JakoLiczba64();
            }
            // Both conditions are needed: a union without a date also reports a type other than
            // integer, and that alone must not send the whole list to SQL.
            if (s.JestData && !s.DataLiczba)
                liczbowe = false;
        }
    }
    if (!liczbowe) {
        WczytajZwiazkiWSql();
        return;
    }
    // An id outside the slots gives null, which the comparison below treats as a union without a
    // date.
    auto slub = [&](qint64 id) -> const TSlub* { return id >= 0 && id <= maksZwiazku ? &sluby.at(id) : nullptr; };
    QList<int32_t> kolejnosc(wiersze.size());
    for (int32_t i = 0; i < wiersze.size(); ++i)
        kolejnosc[i] = i;
    // Dated unions come first, then the earlier date, then the lower id. Union 4 without a date, 7
    // with date_sort 200 and 9 with 100 come out as 9, 7, 4.
    std::stable_sort(kolejnosc.begin(), kolejnosc.end(), [&](int32_t a, int32_t b) {
        const TSlub* sa = slub(wiersze.at(a).Id);
        const TSlub* sb = slub(wiersze.at(b).Id);
        const bool da = sa && sa->JestData;
        const bool db = sb && sb->JestData;
        if (da != db)
            return da;
        if (da && sa->Data != sb->Data)
            return sa->Data < sb->Data;
        return wiersze.at(a).Id < wiersze.at(b).Id;
    });
    Zwiazki.reserve(wiersze.size());
    for (int32_t i : kolejnosc) {
        TGrafZwiazek z;
        z.ZwiazekId = wiersze.at(i).Id;
        z.Rodzaj = wiersze.at(i).Rodzaj;
        if (const TSlub* s = slub(z.ZwiazekId))
            z.Slub = s->Fakt;
        Zwiazki.append(z);
    }
}

// Gives the same list as WczytajZwiazki but leaves facts, dates and order wholly to SQL, which can
// compare date_sort values of mixed types. The test for NULL in ORDER BY comes first because it
// puts the undated unions at the end.
void TKroDiagram::WczytajZwiazkiWSql()
{
    Zwiazki.clear();
    auto w = Db->Wiersze(QStringLiteral("SELECT u.id, COALESCE(u.union_kind, 'unknown') AS rodzaj, ")
        // The union's events are found through the event index first: a
        // plain e.union_id condition on the event views scans every event
        // for every union.
        + SqlFaktu(QStringLiteral("e.id IN (SELECT x.id FROM event x WHERE x.union_id = u.id AND "
                                  "x.event_type = 'marriage')"),
            QStringLiteral("marriage"))
        + QStringLiteral(" AS slub, (SELECT MIN(e2.date_sort) FROM v_zdarzenie e2 WHERE e2.id IN (SELECT x.id "
                         "FROM event x WHERE x.union_id = u.id AND x.event_type = 'marriage')) AS porzadek "
                         "FROM union_rec u "
                         "ORDER BY (porzadek IS NULL), porzadek, u.id"));
    // The result stands on its first row from the start, and Dalej has to be called at the end of
    // each round or the loop would not end.
    while (!w->KoniecWierszy) {
        TGrafZwiazek z;
        z.ZwiazekId = w->PoleNr(0).JakoLiczba64();
        z.Rodzaj = w->PoleNr(1).JakoTekst();
        z.Slub = w->PoleNr(2).JakoTekst();
        Zwiazki.append(z);
        w->Dalej();
    }
}

void TKroDiagram::ZacznijGrafCzesciowy()
{
    // A diagram of a person or a union reads only what its walk reaches: a
    // person's unions and parents when the walk first asks for them, each
    // union whole (its partners and children, as persons known by their sex
    // only until the walk reaches them).
    Osoby.clear();
    Zwiazki.clear();
    ZyjeZnane.clear();
    Rozwinieta.clear();
    // The sizes fix the range of ids for this graph: OsobaGrafu and ZwiazekGrafu answer -1 for a
    // higher id without asking the database.
    IndeksOsoby = TIndeksy(qsizetype(Db->Liczba(QStringLiteral("SELECT COALESCE(MAX(id), 0) FROM person")) + 1), -1);
    IndeksZwiazku
        = TIndeksy(qsizetype(Db->Liczba(QStringLiteral("SELECT COALESCE(MAX(id), 0) FROM union_rec")) + 1), -1);
    if (!MapaNazwisk)
        MapaNazwisk = std::make_unique<TMapaNazwisk>(Db);
    // Later builds for a person or a union go on with this graph and what it has gathered, instead
    // of starting an empty one.
    GrafCzesciowy = true;
}

// The caller has to make sure that the id fits IndeksOsoby and is not in the graph yet. Osoby,
// ZyjeZnane, Rozwinieta and WezelOsobyGrafu share one numbering and have to grow together. The
// append may move Osoby, so no reference to one of its elements may be held across this call.
int32_t TKroDiagram::NowaOsoba(qint64 id, const QString& plec)
{
    TGrafOsoba o;
    o.OsobaId = id;
    o.Plec = plec;
    const int32_t i = int32_t(Osoby.size());
    Osoby.append(o);
    IndeksOsoby[id] = i;
    ZyjeZnane.append(false);
    Rozwinieta.append(false);
    WezelOsobyGrafu.append(-1);
    return i;
}

// Finds a person's position in the graph, reading the person from the table when a partial graph
// does not have it yet. The new person is known by its sex alone until RozwinOsobe is called for
// it. An unknown id gives -1.
int32_t TKroDiagram::OsobaGrafu(qint64 id)
{
    if (id < 1 || id >= IndeksOsoby.size())
        return -1;
    // In a whole graph -1 is the final answer, so no query follows.
    if (IndeksOsoby.at(id) >= 0 || GrafWczytany)
        return IndeksOsoby.at(id);
    static const QString sql = QStringLiteral("SELECT COALESCE(sex, 'U') FROM person WHERE id = ?");
    auto k = Db->KursorPowtarzany(sql, {ParamLiczba(id)});
    return k->Krok() ? NowaOsoba(id, k->KolumnaTekst(0)) : -1;
}

namespace {

// The rows of one person's or union's links in the order SQL gives with
// ORDER BY on (Klucz, Porzadek, Id): read without it and sorted here, or
// read again with it when an order value is no integer.
struct TLaczeOsoby {
    // The union id for parent links; partner and child links belong to one union and carry 0, so
    // they sort by order and row id alone.
    qint64 Klucz = 0;
    qint64 Porzadek = 0;
    qint64 Id = 0;
    qint64 Cel = 0;
    qint64 Znacznik = 0;
    QString Plec;
    bool operator<(const TLaczeOsoby& b) const
    {
        if (Klucz != b.Klucz)
            return Klucz < b.Klucz;
        if (Porzadek != b.Porzadek)
            return Porzadek < b.Porzadek;
        return Id < b.Id;
    }
};

// sql's columns: the target id, its sex (or any text), a flag, the key, the
// order, the row id and whether key and order are integers; sql + porzadek
// is the same statement with its ORDER BY.
QList<TLaczeOsoby> LaczaPosortowane(TKroDb* db, const QString& sql, const QString& zPorzadkiem, qint64 id)
{
    QList<TLaczeOsoby> wiersze;
    auto k = db->KursorPowtarzany(sql, {ParamLiczba(id)});
    bool zgodne = true;
    while (k->Krok()) {
        // One order value that is no integer is enough to drop everything read so far and let SQL
        // do the sorting.
        if (k->KolumnaInt64(6) != 1) {
            zgodne = false;
            break;
        }
        wiersze.append({k->KolumnaInt64(3), k->KolumnaInt64(4), k->KolumnaInt64(5), k->KolumnaInt64(0),
            k->KolumnaInt64(2), k->KolumnaTekst(1)});
    }
    // The first cursor is given up before the second statement is run.
    k.reset();
    if (zgodne) {
        if (wiersze.size() > 1 && !std::is_sorted(wiersze.cbegin(), wiersze.cend()))
            std::sort(wiersze.begin(), wiersze.end());
        return wiersze;
    }
    wiersze.clear();
    auto p = db->KursorPowtarzany(zPorzadkiem, {ParamLiczba(id)});
    // The sort fields stay 0 because SQL has ordered these rows already; sorting them here would
    // see them all as equal.
    while (p->Krok())
        wiersze.append({0, 0, 0, p->KolumnaInt64(0), p->KolumnaInt64(2), p->KolumnaTekst(1)});
    return wiersze;
}

// The join leaves out links whose person does not exist, the same rows WczytajGraf skips when it
// finds no position. The flag tells PrzydzielMiejsce which place the partner prefers.
const QString kPartnerzySql = QStringLiteral(
    "SELECT up.person_id, COALESCE(p.sex, 'U'), CAST(up.role AS TEXT) IS 'wife', 0, COALESCE(up.seq, 0), up.id, "
    "typeof(COALESCE(up.seq, 0)) = 'integer' FROM union_partner up JOIN person p ON p.id = up.person_id "
    "WHERE up.union_id = ?");
const QString kDzieciSql = QStringLiteral(
    "SELECT c.person_id, COALESCE(p.sex, 'U'), 0, 0, COALESCE(c.sort_order, 0), c.id, "
    "typeof(COALESCE(c.sort_order, 0)) = 'integer' FROM child_link c JOIN person p ON p.id = c.person_id "
    "WHERE c.union_id = ?");
// Here the target is the union itself and also the key, so that parent links come in order of
// union id as in WczytajGraf. The choice of the parents depends on that order.
const QString kRodziceSql = QStringLiteral(
    "SELECT c.union_id, '', COALESCE(c.is_primary, 1), c.union_id, COALESCE(c.sort_order, 0), c.id, "
    "typeof(COALESCE(c.sort_order, 0)) = 'integer' FROM child_link c JOIN union_rec u ON u.id = c.union_id "
    "WHERE c.person_id = ?");

} // namespace

// Finds a union's position in the graph, or reads the union whole: kind, marriage fact, partners
// and children. Its persons enter the graph with the sex taken from the link query, which saves a
// query for each of them. An id out of range or without a row gives -1.
int32_t TKroDiagram::ZwiazekGrafu(qint64 id)
{
    if (id < 0 || id >= IndeksZwiazku.size())
        return -1;
    if (IndeksZwiazku.at(id) >= 0 || GrafWczytany)
        return IndeksZwiazku.at(id);
    TGrafZwiazek z;
    {
        static const QString sql = QStringLiteral("SELECT COALESCE(union_kind, 'unknown') FROM union_rec WHERE id = ?");
        auto k = Db->KursorPowtarzany(sql, {ParamLiczba(id)});
        if (!k->Krok())
            return -1;
        z.ZwiazekId = id;
        z.Rodzaj = k->KolumnaTekst(0);
    }
    {
        // The marriage fact: that of the union's only marriage event (none
        // when it is rejected), else asked by the rule of the fact view.
        // (The events are found through the covering index: with the other
        // columns asked for at once, a family without marriage dates in its
        // statistics would have every event scanned.)
        static const QString sluby
            = QStringLiteral("SELECT x.id FROM event x WHERE x.union_id = ? AND x.event_type = 'marriage' LIMIT 2");
        // Two ids are enough to tell no marriage, a single one and several apart, hence the LIMIT
        // 2 above.
        QList<qint64> ids;
        {
            auto k = Db->KursorPowtarzany(sluby, {ParamLiczba(id)});
            while (k->Krok())
                ids.append(k->KolumnaInt64(0));
        }
        if (ids.size() == 1) {
            static const QString sql = QStringLiteral("SELECT COALESCE(e.fact_status, '') <> 'rejected', ")
                + kTekstFaktu + QStringLiteral(" FROM event e LEFT JOIN place pl ON pl.id = e.place_id WHERE e.id = ?");
            auto k = Db->KursorPowtarzany(sql, {ParamLiczba(ids.first())});
            // With a rejected sole marriage the fact stays empty, as in WczytajZwiazki.
            if (k->Krok() && k->KolumnaInt64(0) != 0)
                z.Slub = k->KolumnaTekst(1);
        } else if (ids.size() > 1) {
            auto k = Db->KursorPowtarzany(kSlubZwiazku, {ParamLiczba(id)});
            z.Slub = k->Krok() ? k->KolumnaTekst(0) : QString();
        }
    }
    const int32_t i = int32_t(Zwiazki.size());
    Zwiazki.append(z);
    IndeksZwiazku[id] = i;
    // RodzinaZwiazku runs parallel to Zwiazki. Unions join the graph in the middle of a build,
    // after Wyczysc has sized the list, so it is extended here.
    RodzinaZwiazku.append(-1);
    // Gives the person's position, adding the person if needed. Reusing a known position keeps one
    // graph entry per person, however many unions name that person.
    auto osoba = [this](qint64 osobaId, const QString& plec) {
        if (osobaId < 1 || osobaId >= IndeksOsoby.size())
            return -1;
        return IndeksOsoby.at(osobaId) >= 0 ? IndeksOsoby.at(osobaId) : NowaOsoba(osobaId, plec);
    };
    static const QString partnerzy = kPartnerzySql + QStringLiteral(" ORDER BY COALESCE(up.seq, 0), up.id");
    for (const TLaczeOsoby& l : LaczaPosortowane(Db, kPartnerzySql, partnerzy, id)) {
        const int32_t o = osoba(l.Cel, l.Plec);
        if (o >= 0)
            PrzydzielMiejsce(Zwiazki[i], o, l.Znacznik != 0);
    }
    static const QString dzieci = kDzieciSql + QStringLiteral(" ORDER BY COALESCE(c.sort_order, 0), c.id");
    for (const TLaczeOsoby& l : LaczaPosortowane(Db, kDzieciSql, dzieci, id)) {
        const int32_t o = osoba(l.Cel, l.Plec);
        if (o >= 0)
            Zwiazki[i].Dzieci.append(o);
    }
    return i;
}

// Fills in the unions and parents of one person, once; this is the step that lets a partial graph
// grow. It has to be called before Osoby[..].Zwiazki or ZwiazekRodzicow is relied on, and it does
// nothing for -1 or in a whole graph.
void TKroDiagram::RozwinOsobe(int32_t osoba)
{
    if (GrafWczytany || osoba < 0 || osoba >= Rozwinieta.size() || Rozwinieta.at(osoba))
        return;
    Rozwinieta[osoba] = true;
    const qint64 id = Osoby.at(osoba).OsobaId;
    QList<qint64> ids;
    {
        static const QString sql = QStringLiteral("SELECT DISTINCT up.union_id FROM union_partner up JOIN union_rec u "
                                                  "ON u.id = up.union_id WHERE up.person_id = ?");
        auto k = Db->KursorPowtarzany(sql, {ParamLiczba(id)});
        while (k->Krok())
            ids.append(k->KolumnaInt64(0));
    }
    // The dates are looked up just for a person with several unions, since a single one needs no
    // order.
    if (ids.size() > 1) {
        // The person's unions in the order of the whole graph's: by the
        // first marriage date, those without one last, then by id.
        static const QString sql = QStringLiteral(
            "SELECT u.id, (SELECT MIN(e2.date_sort) FROM v_zdarzenie e2 WHERE e2.id IN (SELECT x.id FROM event x "
            "WHERE x.union_id = u.id AND x.event_type = 'marriage')) AS porzadek FROM union_rec u WHERE u.id IN "
            "(SELECT union_id FROM union_partner WHERE person_id = ?) ORDER BY (porzadek IS NULL), porzadek, u.id");
        ids.clear();
        auto k = Db->KursorPowtarzany(sql, {ParamLiczba(id)});
        while (k->Krok())
            ids.append(k->KolumnaInt64(0));
    }
    for (qint64 u : ids) {
        const int32_t z = ZwiazekGrafu(u);
        if (z < 0)
            continue;
        // Asked of the places and not of the link, so a partner who got no place in the union does
        // not list it either. The two tests are separate, as in WczytajGraf, so both kinds of
        // graph give equal lists.
        if (Zwiazki.at(z).PartnerA == osoba)
            Osoby[osoba].Zwiazki.append(z);
        if (Zwiazki.at(z).PartnerB == osoba)
            Osoby[osoba].Zwiazki.append(z);
    }
    static const QString rodzice
        = kRodziceSql + QStringLiteral(" ORDER BY c.union_id, COALESCE(c.sort_order, 0), c.id");
    for (const TLaczeOsoby& l : LaczaPosortowane(Db, kRodziceSql, rodzice, id)) {
        const int32_t z = ZwiazekGrafu(l.Cel);
        // The same choice of parents as in WczytajGraf: the first link, unless a later one is
        // marked primary.
        if (z >= 0 && (Osoby.at(osoba).ZwiazekRodzicow == -1 || qint32(l.Znacznik) == 1))
            Osoby[osoba].ZwiazekRodzicow = z;
    }
}

// Marks the nodes of persons not known to be dead as hidden. It has to run after the walk, when
// the nodes are final, and before WypelnijRamki, which shows a hidden person's frame without name
// or dates. When Utajnij is off, the nodes keep the false set by DodajWezel.
void TKroDiagram::UstalUkryte()
{
    if (!Opcje.Utajnij)
        return;
    // The living state of the nodes' persons not read before, in batches:
    // the rule of WarunekZyjacych asked of the view v_stan_zycia filtered by
    // person, which works out only those persons (the predicate itself, an
    // uncorrelated IN, would work the view out for the whole family).
    TIndeksy brak;
    for (int32_t i = 0; i < LiczbaWezlow; ++i) {
        const int32_t o = OsobaWezla(i);
        // The answers stay with the graph, so a second diagram asks only about persons not looked
        // up before.
        if (o >= 0 && !ZyjeZnane.at(o))
            brak.append(o);
    }
    std::sort(brak.begin(), brak.end()); // in the order of the ids, as the graph holds them
    brak.erase(std::unique(brak.begin(), brak.end()), brak.end());
    // At most 400 ids go into one statement; 950 persons make three, with 400, 400 and 150.
    for (qsizetype od = 0; od < brak.size(); od += 400) {
        QStringList ids;
        for (qsizetype i = od; i < std::min(brak.size(), od + 400); ++i) {
            const int32_t o = brak.at(i);
            // Each person asked about starts as not living and is turned by a row of the view, so
            // one for whom the view gives no row stays visible.
            Osoby[o].Zyje = false;
            ZyjeZnane[o] = true;
            ids.append(QString::number(Osoby.at(o).OsobaId));
        }
        // The test is for "not deceased" and not for "living", so a person whose state is unknown
        // is hidden too.
        auto w = Db->Wiersze(QStringLiteral("SELECT person_id FROM v_stan_zycia WHERE stan <> 'deceased' AND "
                                            "person_id IN (%1)")
                                 .arg(ids.join(QStringLiteral(", "))));
        while (!w->KoniecWierszy) {
            const qint64 id = w->PoleNr(0).JakoLiczba64();
            const int32_t o = id >= 1 && id < IndeksOsoby.size() ? IndeksOsoby.at(id) : -1;
            if (o >= 0)
                Osoby[o].Zyje = true;
            w->Dalej();
        }
    }
    for (int32_t i = 0; i < LiczbaWezlow; ++i) {
        const int32_t o = OsobaWezla(i);
        Wezly[i].Ukryta = o >= 0 && Osoby.at(o).Zyje;
    }
}

// Empties the results of the last build and leaves the graph alone. It has to follow the loading
// of the graph, because the two index lists at the end take their sizes from it.
void TKroDiagram::Wyczysc()
{
    Wezly.clear();
    Rodziny.clear();
    LiczbaWezlow = 0;
    LiczbaRodzin = 0;
    Komunikaty.clear();
    Przyciety = false;
    // Both bounds start at 0, the generation of the starting person; ancestors push the lower one
    // below zero and descendants raise the upper one.
    MinPokolenie = 0;
    MaxPokolenie = 0;
    NajdluzszyWiersz.clear();
    MaksWierszy = 0;
    WezelOsobyGrafu = TIndeksy(Osoby.size(), -1);
    RodzinaZwiazku = TIndeksy(Zwiazki.size(), -1);
}

// Gives the person's node, making it on the first call. A person reached again along another path
// keeps the generation and role of the first visit, so the order of the walks decides them. The
// result is -1 for an unknown person or when the limit leaves no room, and callers have to expect
// it.
int32_t TKroDiagram::DodajWezel(int32_t osoba, int32_t pokolenie, int32_t rola)
{
    if (osoba < 0 || osoba >= Osoby.size())
        return -1;
    // Asked before the limit, so that a person already placed can still be tied to further
    // families when the diagram is full.
    if (WezelOsobyGrafu.at(osoba) >= 0)
        return WezelOsobyGrafu.at(osoba);
    if (LiczbaWezlow >= Opcje.MaksOsob) {
        // The message is added once per build. Przyciety also tells the walks to stop.
        if (!Przyciety) {
            Przyciety = true;
            Komunikaty.append(Formatuj(rsGranicaOsob, {Opcje.MaksOsob}));
        }
        return -1;
    }
    const TGrafOsoba& o = Osoby.at(osoba);
    TWezelDiagramu w;
    w.OsobaId = o.OsobaId;
    w.Plec = o.Plec;
    w.Pokolenie = pokolenie;
    w.Rola = rola;
    w.Ukryta = false; // set by UstalUkryte once the diagram's persons are known
    Wezly.append(w);
    WezelOsobyGrafu[osoba] = LiczbaWezlow;
    MinPokolenie = std::min(MinPokolenie, pokolenie);
    MaxPokolenie = std::max(MaxPokolenie, pokolenie);
    return LiczbaWezlow++;
}

// Makes at most one family for each union, like DodajWezel for persons, and keeps the generation
// of the first visit. The limit on persons does not apply to families.
int32_t TKroDiagram::DodajRodzine(int32_t zwiazek, int32_t pokolenie)
{
    if (zwiazek < 0 || zwiazek >= Zwiazki.size())
        return -1;
    if (RodzinaZwiazku.at(zwiazek) >= 0)
        return RodzinaZwiazku.at(zwiazek);
    const TGrafZwiazek& z = Zwiazki.at(zwiazek);
    TRodzinaDiagramu r;
    r.ZwiazekId = z.ZwiazekId;
    r.Rodzaj = z.Rodzaj;
    r.Slub = DataFaktu(z.Slub);
    r.Pokolenie = pokolenie;
    Rodziny.append(r);
    RodzinaZwiazku[zwiazek] = LiczbaRodzin;
    return LiczbaRodzin++;
}

// Either position may be -1, so the result of DodajWezel can be passed straight in. osoba has to
// be a partner of the union, since whoever is not in place B is put in place A.
void TKroDiagram::PrzypiszPartnera(int32_t rodzina, int32_t wezel, int32_t zwiazek, int32_t osoba)
{
    if (rodzina < 0 || wezel < 0)
        return;
    if (Zwiazki.at(zwiazek).PartnerB == osoba)
        Rodziny[rodzina].PartnerB = wezel;
    else
        Rodziny[rodzina].PartnerA = wezel;
    // A union can be met from each partner and from each child, and the family must not be listed
    // twice in the node.
    if (!Wezly.at(wezel).Rodziny.contains(rodzina))
        Wezly[wezel].Rodziny.append(rodzina);
}

// Nodes keep the database id, so the way back to the graph goes through IndeksOsoby. The node
// number itself is not checked and has to be valid.
int32_t TKroDiagram::OsobaWezla(int32_t wezel) const
{
    const qint64 id = Wezly.at(wezel).OsobaId;
    return id >= 0 && id < IndeksOsoby.size() ? IndeksOsoby.at(id) : -1;
}

// Climbs from a node through its parents, one generation number lower at each step; pokolen counts
// the steps left, so 2 reaches the grandparents. Both parents are shown, and linia decides only
// which of them is followed further. A node of -1 is allowed and does nothing.
void TKroDiagram::DodajPrzodkow(int32_t wezel, int32_t pokolen, TLiniaRodu linia, int32_t rola)
{
    if (wezel < 0 || wezel >= LiczbaWezlow || pokolen <= 0 || Przyciety)
        return;
    const int32_t osoba = OsobaWezla(wezel);
    RozwinOsobe(osoba);
    if (osoba < 0 || Osoby.at(osoba).ZwiazekRodzicow < 0)
        return;
    const int32_t zw = Osoby.at(osoba).ZwiazekRodzicow;
    const int32_t g = Wezly.at(wezel).Pokolenie - 1;
    const int32_t rodzina = DodajRodzine(zw, g);
    if (rodzina < 0)
        return;
    if (!Rodziny.at(rodzina).Dzieci.contains(wezel))
        Rodziny[rodzina].Dzieci.append(wezel);
    // Set without a condition, so the parents reached by climbing take precedence; DodajPotomkow
    // fills this field only when it is empty.
    Wezly[wezel].RodzinaRodzicow = rodzina;
    for (int strona = 0; strona < 2; ++strona) {
        const int32_t rodzic = strona == 0 ? Zwiazki.at(zw).PartnerA : Zwiazki.at(zw).PartnerB;
        if (rodzic < 0)
            continue;
        const int32_t w = DodajWezel(rodzic, g, rola);
        if (w < 0)
            continue;
        PrzypiszPartnera(rodzina, w, zw, rodzic);
        // A parent of unknown sex is judged by place, A as "M" and B as "F". Otherwise two such
        // parents would both be followed in the male line; this way just the one in place A is.
        QString plec = Osoby.at(rodzic).Plec;
        if (plec != QLatin1String("M") && plec != QLatin1String("F"))
            plec = strona == 0 ? QStringLiteral("M") : QStringLiteral("F");
        if (WLiniiRodu(plec, linia))
            DodajPrzodkow(w, pokolen - 1, linia, rola);
    }
}

// Goes down from a node through its unions, adding the partner and the children of each. With
// pokolen 0 the partners still appear but no children, so the last generation is shown with its
// spouses. jedynyZwiazek limits this one person to a single union; the recursion passes -1 and so
// lifts the limit for the children.
void TKroDiagram::DodajPotomkow(int32_t wezel, int32_t pokolen, TLiniaRodu linia, int32_t jedynyZwiazek, int32_t rola)
{
    if (wezel < 0 || wezel >= LiczbaWezlow || Przyciety)
        return;
    const int32_t osoba = OsobaWezla(wezel);
    if (osoba < 0)
        return;
    RozwinOsobe(osoba);
    // A copy, because expanding further persons in the recursion can enlarge Osoby and move the
    // list being walked. The children below are copied for the same reason, as Zwiazki grows too.
    const TIndeksy zwiazki = Osoby.at(osoba).Zwiazki;
    for (int32_t zw : zwiazki) {
        if (jedynyZwiazek >= 0 && zw != jedynyZwiazek)
            continue;
        const int32_t g = Wezly.at(wezel).Pokolenie;
        const int32_t rodzina = DodajRodzine(zw, g);
        if (rodzina < 0)
            continue;
        PrzypiszPartnera(rodzina, wezel, zw, osoba);
        const TGrafZwiazek& z = Zwiazki.at(zw);
        const int32_t drugi = z.PartnerA == osoba ? z.PartnerB : z.PartnerA;
        // Role 3 marks someone who came in as a partner, and DodajRodzinyWspolmalzonkow picks its
        // starting nodes by it.
        if (drugi >= 0)
            PrzypiszPartnera(rodzina, DodajWezel(drugi, g, 3), zw, drugi);
        if (pokolen <= 0)
            continue;
        const TIndeksy dzieci = Zwiazki.at(zw).Dzieci;
        for (int32_t dziecko : dzieci) {
            const int32_t w = DodajWezel(dziecko, g + 1, rola);
            if (w < 0)
                continue;
            if (!Rodziny.at(rodzina).Dzieci.contains(w))
                Rodziny[rodzina].Dzieci.append(w);
            // Parents set earlier are kept, so a child recorded in two unions belongs to the
            // family that reached it first.
            if (Wezly.at(w).RodzinaRodzicow < 0)
                Wezly[w].RodzinaRodzicow = rodzina;
            // A child outside the line is shown without its own family: in the male line a
            // daughter gets a frame, but her partners and children are not added by this path.
            if (WLiniiRodu(Osoby.at(dziecko).Plec, linia))
                DodajPotomkow(w, pokolen - 1, linia, -1, rola);
        }
    }
}

void TKroDiagram::DodajRodzinyWspolmalzonkow()
{
    if (!Opcje.RodzinyWspolmalzonkow)
        return;
    // The partners are gathered before any of them is walked, because DodajPotomkow adds new nodes
    // with role 3. Walking the node list directly would go on to those as well and spread far
    // beyond the partners' own families.
    TIndeksy partnerzy;
    for (int32_t i = 0; i < LiczbaWezlow; ++i)
        if (Wezly.at(i).Rola == 3)
            partnerzy.append(i);
    for (int32_t w : partnerzy) {
        if (Przyciety)
            break;
        DodajPrzodkow(w, Opcje.PokolenRodzinPrzodkow, lrWszyscy, 4);
        DodajPotomkow(w, Opcje.PokolenRodzinPotomkow, lrWszyscy, -1, 4);
    }
}

// The person is placed first in an emptied diagram, so its node is number 0, which the next calls
// use. Ancestors are walked before descendants and so take the free places first when the limit is
// near. The roles are 0 for the person, 1 for ancestors and 2 for descendants.
void TKroDiagram::ZbudujOsobe()
{
    const int32_t p = OsobaGrafu(Opcje.Probant);
    if (p < 0)
        throw EKroDiagram(Formatuj(rsBrakOsoby, {Opcje.Probant}));
    DodajWezel(p, 0, 0);
    DodajPrzodkow(0, Opcje.PokolenPrzodkow, Opcje.LiniaProbanta, 1);
    DodajPotomkow(0, Opcje.PokolenPotomkow, Opcje.LiniaProbanta, -1, 2);
    DodajRodzinyWspolmalzonkow();
}

void TKroDiagram::ZbudujZwiazek()
{
    const int32_t p = OsobaGrafu(Opcje.Probant);
    if (p < 0)
        throw EKroDiagram(Formatuj(rsBrakOsoby, {Opcje.Probant}));
    // A partner who is not found gives -1, and then the person's first union is taken, the one
    // with the earliest marriage date.
    const int32_t partner = OsobaGrafu(Opcje.Partner);
    RozwinOsobe(p);
    int32_t zwiazek = -1;
    for (int32_t zw : Osoby.at(p).Zwiazki) {
        if (partner < 0 || Zwiazki.at(zw).PartnerA == partner || Zwiazki.at(zw).PartnerB == partner) {
            zwiazek = zw;
            break;
        }
    }
    // Also reached when the partner exists but shares no union with the person. Nothing has been
    // placed yet, so ZbudujOsobe can start from an empty diagram.
    if (zwiazek < 0) {
        Komunikaty.append(rsBrakZwiazku);
        ZbudujOsobe();
        return;
    }
    DodajWezel(p, 0, 0);
    const int32_t rodzina = DodajRodzine(zwiazek, 0);
    PrzypiszPartnera(rodzina, 0, zwiazek, p);
    const TGrafZwiazek& z = Zwiazki.at(zwiazek);
    const int32_t drugi = z.PartnerA == p ? z.PartnerB : z.PartnerA;
    int32_t wDrugi = -1;
    if (drugi >= 0) {
        wDrugi = DodajWezel(drugi, 0, 3);
        PrzypiszPartnera(rodzina, wDrugi, zwiazek, drugi);
    }
    DodajPrzodkow(0, Opcje.PokolenPrzodkow, Opcje.LiniaProbanta, 1);
    // wDrugi is -1 when the union has one partner or the limit left no room, and the call then
    // does nothing. The second partner's ancestors follow a line of their own.
    DodajPrzodkow(wDrugi, Opcje.PokolenPrzodkow, Opcje.LiniaPartnera, 1);
    // Limited to the chosen union, so the children of the person's other unions are left out at
    // this level.
    DodajPotomkow(0, Opcje.PokolenPotomkow, Opcje.LiniaProbanta, zwiazek, 2);
    DodajRodzinyWspolmalzonkow();
}

// Adds the immediate surroundings of one node: parents, partners and children, without recursion.
// It reads the graph lists without expanding the person, so it needs the whole graph; that graph
// does not grow here, which is why the children can be walked without a copy.
void TKroDiagram::RozwinWezel(int32_t wezel)
{
    const int32_t osoba = OsobaWezla(wezel);
    if (osoba < 0)
        return;
    const int32_t g = Wezly.at(wezel).Pokolenie;
    const int32_t zr = Osoby.at(osoba).ZwiazekRodzicow;
    if (zr >= 0) {
        const int32_t rodzina = DodajRodzine(zr, g - 1);
        if (rodzina >= 0) {
            if (!Rodziny.at(rodzina).Dzieci.contains(wezel))
                Rodziny[rodzina].Dzieci.append(wezel);
            Wezly[wezel].RodzinaRodzicow = rodzina;
            for (int32_t rodzic : {Zwiazki.at(zr).PartnerA, Zwiazki.at(zr).PartnerB})
                if (rodzic >= 0)
                    PrzypiszPartnera(rodzina, DodajWezel(rodzic, g - 1, 1), zr, rodzic);
        }
    }
    const TIndeksy zwiazki = Osoby.at(osoba).Zwiazki;
    for (int32_t zw : zwiazki) {
        const int32_t rodzina = DodajRodzine(zw, g);
        if (rodzina < 0)
            continue;
        PrzypiszPartnera(rodzina, wezel, zw, osoba);
        const TGrafZwiazek& z = Zwiazki.at(zw);
        const int32_t drugi = z.PartnerA == osoba ? z.PartnerB : z.PartnerA;
        if (drugi >= 0)
            PrzypiszPartnera(rodzina, DodajWezel(drugi, g, 3), zw, drugi);
        for (int32_t dziecko : Zwiazki.at(zw).Dzieci) {
            const int32_t w = DodajWezel(dziecko, g + 1, 2);
            if (w < 0)
                continue;
            if (!Rodziny.at(rodzina).Dzieci.contains(w))
                Rodziny[rodzina].Dzieci.append(w);
            if (Wezly.at(w).RodzinaRodzicow < 0)
                Wezly[w].RodzinaRodzicow = rodzina;
        }
    }
}

void TKroDiagram::ZbudujPelny()
{
    Wezly.reserve(std::min<qsizetype>(Osoby.size(), Opcje.MaksOsob));
    // Room for all unions is set aside only when the limit cannot cut the diagram short.
    if (Opcje.MaksOsob >= Osoby.size())
        Rodziny.reserve(Zwiazki.size());
    // Works through the node list as a queue: RozwinWezel appends to the list while the loop runs,
    // and the bound is read anew each time. It ends when all persons connected with node k have
    // been expanded or the limit is hit.
    auto rozwinOd = [this](int32_t k) {
        for (int32_t i = k; i < LiczbaWezlow; ++i) {
            RozwinWezel(i);
            if (Przyciety)
                break;
        }
    };
    if (Opcje.Probant > 0) {
        const int32_t p = Opcje.Probant < IndeksOsoby.size() ? IndeksOsoby.at(Opcje.Probant) : -1;
        if (p < 0)
            throw EKroDiagram(Formatuj(rsBrakOsoby, {Opcje.Probant}));
        DodajWezel(p, 0, 0);
        rozwinOd(0);
    }
    // Persons not connected with anyone placed so far start a group of their own at generation 0.
    // With 1 and 2 married and 3 unrelated, starting from 1 places both partners, and this loop
    // then adds 3.
    for (int32_t o = 0; o < Osoby.size() && !Przyciety; ++o) {
        if (WezelOsobyGrafu.at(o) >= 0)
            continue;
        const int32_t w = DodajWezel(o, 0, 4);
        if (w >= 0)
            rozwinOd(w);
    }
}

void TKroDiagram::Zbuduj(const TOpcjeDiagramu& opcje)
{
    // One snapshot for the whole build: the many small reads of a walk do
    // not each take and drop the file's lock.
    TKroOdczyt odczyt(*Db);
    // The options are kept with the limits below already applied, because the walks, Korzen and
    // Opis read them from here.
    Opcje = opcje;
    // A limit below 1 means no limit. After this at least one node always fits, which the builders
    // count on when they use node 0.
    if (Opcje.MaksOsob < 1)
        Opcje.MaksOsob = std::numeric_limits<int32_t>::max();
    Opcje.PokolenPrzodkow = std::max(0, Opcje.PokolenPrzodkow);
    Opcje.PokolenPotomkow = std::max(0, Opcje.PokolenPotomkow);
    // The full diagram needs the whole graph and replaces a partial one. The other modes use
    // whichever graph is there and begin a partial one only when there is none.
    if (Opcje.Tryb == tdPelny)
        WczytajGraf();
    else if (!GrafWczytany && !GrafCzesciowy)
        ZacznijGrafCzesciowy();
    Wyczysc();
    if (Opcje.Tryb == tdZwiazek)
        ZbudujZwiazek();
    else if (Opcje.Tryb == tdPelny)
        ZbudujPelny();
    else
        ZbudujOsobe();
    Wezly.squeeze();
    Rodziny.squeeze();
    // The hidden marks come first because the frames depend on them, and the measuring last
    // because it reads the finished lines.
    UstalUkryte();
    WypelnijRamki();
    ZmierzWiersze();
}

// Gives -1 both for a person not in the graph and for one that is in the graph but has no node, so
// rows about strangers to the diagram can be skipped with one test.
int32_t TKroDiagram::WezelOsoby(qint64 osobaId) const
{
    if (osobaId < 1 || osobaId >= IndeksOsoby.size())
        return -1;
    const int32_t o = IndeksOsoby.at(osobaId);
    return o >= 0 && o < WezelOsobyGrafu.size() ? WezelOsobyGrafu.at(o) : -1;
}

struct TKroDiagram::TTekstyRamki {
    // The resource texts of the frames, taken once per build.
    QString OsobaZyjaca = rsOsobaZyjaca;
    QString NN = rsNN;
    QString Urodzony = rsUrodzony;
    QString Zmarly = rsZmarly;
    QString Braki = rsBraki;
    QString BrakDatyUr = rsBrakDatyUr;
    QString BrakMiejscaUr = rsBrakMiejscaUr;
    QString BrakZrodla = rsBrakZrodla;
};

// Reads names, dates and sources and hands them to WypelnijRamke node by node. The choice below
// weighs eight times the nodes against the highest person id plus one: with ids up to 8000, 1001
// nodes (8008 against 8001) read the whole tables, while 1000 nodes are asked for in batches.
void TKroDiagram::WypelnijRamki()
{
    if (LiczbaWezlow == 0)
        return;
    const TTekstyRamki teksty;
    // A source counts when it is cited for the person or for one of the person's events. Without
    // the analysis a constant takes the column's place, so the positions of the columns do not
    // change.
    const QString zrodla = Opcje.AnalizaBrakow
        ? QStringLiteral("(EXISTS (SELECT 1 FROM citation c WHERE c.target_type = 'person' AND c.target_id = p.id) "
                         "OR EXISTS (SELECT 1 FROM event ev JOIN citation c ON c.target_type = 'event' AND "
                         "c.target_id = ev.id WHERE ev.person_id = p.id)) AS zrodla ")
        : QStringLiteral("0 AS zrodla ");
    const QString imiona = QStringLiteral("SELECT p.id, TRIM(COALESCE(n.given1, '') || ' ' || COALESCE(n.given2, '')) "
                                          "AS imie, COALESCE(n.surname, n.maiden, '') AS nazwisko, "
                                          "COALESCE(n.maiden, '') AS rodowe, ");
    const QString nazwa = QStringLiteral("FROM person p LEFT JOIN person_name n ON ")
        + WarunekNazwyDoPokazania(Db, QStringLiteral("n"), QStringLiteral("p.id"));
    // Marks the nodes whose frame is filled; those left over at the end get a frame without data.
    QList<bool> gotowe(LiczbaWezlow, false);
    // A diagram of a good part of the family reads the names and the birth
    // and death events of the whole family in two passes, in the tables'
    // order; a smaller one asks for its persons in batches.
    if (qint64(LiczbaWezlow) * 8 >= qint64(IndeksOsoby.size())) {
        // A person's birth or death fact is its only event of that type, or
        // none when that one is rejected; a person with more than one is
        // asked on its own, by the rule of the fact view.
        QList<QString> fakty(qsizetype(LiczbaWezlow) * 2);
        // Both lists have two entries per node, birth at twice its number and death one after it:
        // node 3 uses 6 and 7.
        QList<quint8> ile(qsizetype(LiczbaWezlow) * 2, 0);
        {
            auto k = Db->Kursor(QStringLiteral("SELECT e.person_id, e.event_type = 'death', "
                                               "COALESCE(e.fact_status, '') <> 'rejected', ")
                + kKolumnyFaktu
                + QStringLiteral(" FROM event e LEFT JOIN place pl ON pl.id = e.place_id WHERE e.event_type IN "
                                 "('birth', 'death') AND typeof(e.person_id) = 'integer'"));
            while (k->Krok()) {
                const int32_t wezel = WezelOsoby(k->KolumnaInt64(0));
                if (wezel < 0)
                    continue;
                const qsizetype i = qsizetype(wezel) * 2 + (k->KolumnaInt64(1) != 0 ? 1 : 0);
                // The count stops at 2, which is enough to mean "more than one" and keeps the
                // small type from overflowing.
                if (ile.at(i) < 2)
                    ++ile[i];
                // Only a first event that is not rejected is stored. If a second one follows, the
                // entry is replaced by the loop below.
                if (ile.at(i) == 1 && k->KolumnaInt64(2) != 0)
                    fakty[i] = FaktZKolumn(*k, 3);
            }
        }
        for (qsizetype i = 0; i < ile.size(); ++i) {
            if (ile.at(i) < 2)
                continue;
            const QString typ = i % 2 == 0 ? QStringLiteral("birth") : QStringLiteral("death");
            auto w
                = Db->WierszePowtarzane(QStringLiteral("SELECT ") + SqlFaktu(QStringLiteral("e.person_id = p.id"), typ)
                        + QStringLiteral(" FROM person p WHERE p.id = ?"),
                    {ParamLiczba(Wezly.at(i / 2).OsobaId)});
            // Replaces the fact of the first pass in either case, with an empty text when the
            // person is no longer found.
            fakty[i] = w->KoniecWierszy ? QString() : w->PoleNr(0).JakoTekst();
        }
        if (SaFormyWJezykach(Db)) {
            auto k = Db->Kursor(imiona + zrodla + nazwa);
            while (k->Krok()) {
                const int32_t wezel = WezelOsoby(k->KolumnaInt64(0));
                if (wezel < 0)
                    continue;
                WypelnijRamke(wezel, k->KolumnaTekst(1), k->KolumnaTekst(2), k->KolumnaTekst(3),
                    fakty.at(qsizetype(wezel) * 2), fakty.at(qsizetype(wezel) * 2 + 1), k->KolumnaInt64(4) != 0,
                    teksty);
                gotowe[wezel] = true;
            }
        } else {
            // Without names in other languages the name shown is the
            // person's only primary one: the names table is read on its own
            // (and the sources, when asked for, with the persons' rows).
            QList<bool> zrodlo(LiczbaWezlow, false);
            if (Opcje.AnalizaBrakow) {
                auto k = Db->Kursor(QStringLiteral("SELECT p.id, ") + zrodla + QStringLiteral("FROM person p"));
                while (k->Krok()) {
                    const int32_t wezel = WezelOsoby(k->KolumnaInt64(0));
                    if (wezel >= 0)
                        zrodlo[wezel] = k->KolumnaInt64(1) != 0;
                }
            }
            // (The name's parts put together here as SQL would, without its
            // concatenation per row: the given names around a blank, which
            // the frame trims, the surname or else the maiden name.)
            auto k = Db->Kursor(QStringLiteral("SELECT n.person_id, n.given1, n.given2, n.surname, n.maiden FROM "
                                               "person_name n WHERE n.is_primary = 1"));
            QByteArray imie;
            while (k->Krok()) {
                const int32_t wezel = WezelOsoby(k->KolumnaInt64(0));
                if (wezel < 0)
                    continue;
                imie = k->KolumnaUtf8(1).toByteArray();
                imie += ' ';
                imie += k->KolumnaUtf8(2);
                const QString rodowe = k->KolumnaTekst(4);
                // Only a NULL surname is replaced by the maiden name; an empty one stays empty, as
                // COALESCE in the other query would leave it.
                WypelnijRamke(wezel, QString::fromUtf8(imie), k->KolumnaNull(3) ? rodowe : k->KolumnaTekst(3), rodowe,
                    fakty.at(qsizetype(wezel) * 2), fakty.at(qsizetype(wezel) * 2 + 1), zrodlo.at(wezel), teksty);
                gotowe[wezel] = true;
            }
            // A person without a primary name: the frame of its facts alone.
            for (int32_t i = 0; i < LiczbaWezlow; ++i)
                if (!gotowe.at(i)) {
                    // Such a person still shows dates and missing data, with the name given as
                    // unknown by WypelnijRamke.
                    WypelnijRamke(i, QString(), QString(), QString(), fakty.at(qsizetype(i) * 2),
                        fakty.at(qsizetype(i) * 2 + 1), zrodlo.at(i), teksty);
                    gotowe[i] = true;
                }
        }
    } else {
        // The columns after the four of the name are birth, death and source, numbers 4, 5 and 6
        // in the loop below. %1 is where each batch puts its ids.
        const QString sql = imiona + SqlFaktu(QStringLiteral("e.person_id = p.id"), QStringLiteral("birth"))
            + QStringLiteral(" AS ur, ") + SqlFaktu(QStringLiteral("e.person_id = p.id"), QStringLiteral("death"))
            + QStringLiteral(" AS zm, ") + zrodla + nazwa + QStringLiteral(" WHERE p.id IN (%1)");
        // The persons asked for in the order of their ids, so that each batch
        // reads neighbouring pages of the family file.
        QList<qint64> porzadek(LiczbaWezlow);
        for (int32_t i = 0; i < LiczbaWezlow; ++i)
            porzadek[i] = Wezly.at(i).OsobaId;
        std::sort(porzadek.begin(), porzadek.end());
        for (int32_t od = 0; od < LiczbaWezlow; od += 400) {
            QStringList ids;
            for (int32_t i = od; i < std::min(LiczbaWezlow, od + 400); ++i)
                ids.append(QString::number(porzadek.at(i)));
            auto w = Db->Wiersze(sql.arg(ids.join(QStringLiteral(", "))));
            while (!w->KoniecWierszy) {
                // Rows are matched to nodes by id, so their order in the result does not matter.
                const int32_t wezel = WezelOsoby(w->PoleNr(0).JakoLiczba64());
                if (wezel >= 0) {
                    WypelnijRamke(wezel, w->PoleNr(1).JakoTekst(), w->PoleNr(2).JakoTekst(), w->PoleNr(3).JakoTekst(),
                        w->PoleNr(4).JakoTekst(), w->PoleNr(5).JakoTekst(), w->PoleNr(6).JakoLiczba64() != 0, teksty);
                    gotowe[wezel] = true;
                }
                w->Dalej();
            }
        }
    }
    for (int32_t i = 0; i < LiczbaWezlow; ++i)
        if (!gotowe.at(i))
            WypelnijRamke(i, QString(), QString(), QString(), QString(), QString(), false, teksty);
}

void TKroDiagram::WypelnijRamke(int32_t wezel, const QString& imie, const QString& nazwisko, const QString& rodowe,
    const QString& ur, const QString& zm, bool zrodla)
{
    WypelnijRamke(wezel, imie, nazwisko, rodowe, ur, zm, zrodla, TTekstyRamki());
}

// Puts together the lines of one frame and the node's surname, birth year and grade of missing
// data. Wezly[wezel].Ukryta has to be final by now. ur and zm are fact texts and have to live
// through the call, since their parts are read as views.
void TKroDiagram::WypelnijRamke(int32_t wezel, const QString& imie, const QString& nazwisko, const QString& rodowe,
    const QString& ur, const QString& zm, bool zrodla, const TTekstyRamki& teksty)
{
    TWezelDiagramu& w = Wezly[wezel];
    QStringList linie;
    // Blank lines are left out, so missing data never leaves a gap in the frame. A text that
    // needed no trimming is shared and not copied.
    auto dodaj = [&linie](const QString& s) {
        const QStringView t = PrzytnijWidok(s);
        if (t.isEmpty())
            return;
        linie.append(t.size() == s.size() ? s : t.toString());
    };
    const TCzesciFaktu fu = RozlozFakt(ur);
    const QStringView rokUr = RokCzesci(fu);
    // 0 means not analysed, which also holds for a hidden person. Otherwise 1 is complete, 2 lacks
    // the birthplace or a source, and 3 lacks the birth year; a person born in 1850 with a source
    // but no birthplace gets 2.
    w.Braki = 0;
    QStringList brakuje;
    if (Opcje.AnalizaBrakow && !w.Ukryta) {
        if (rokUr.isEmpty())
            brakuje.append(teksty.BrakDatyUr);
        else if (PrzytnijWidok(fu.Czesc[5]).isEmpty())
            brakuje.append(teksty.BrakMiejscaUr);
        if (!zrodla)
            brakuje.append(teksty.BrakZrodla);
        w.Braki = rokUr.isEmpty() ? 3 : (brakuje.isEmpty() ? 1 : 2);
    }
    // The maiden name goes before the surname, so a married woman counts with her family of birth
    // when Korzen looks for the most frequent name.
    w.Nazwisko = Pusty(rodowe) ? Przytnij(nazwisko) : Przytnij(rodowe);
    // An empty view converts to 0, which Korzen reads as year unknown.
    w.RokUrodzenia = rokUr.toInt();
    if (w.Ukryta) {
        dodaj(teksty.OsobaZyjaca);
    } else {
        const QString nazw = MapaNazwisk ? MapaNazwisk->FormaDoRaportow(w.Nazwisko) : w.Nazwisko;
        const QStringView im = PrzytnijWidok(imie);
        QString imieNazwisko;
        imieNazwisko.reserve(im.size() + 1 + nazw.size());
        imieNazwisko += im;
        imieNazwisko += QLatin1Char(' ');
        imieNazwisko += nazw;
        imieNazwisko = Przytnij(imieNazwisko);
        // The joined name is trimmed first, so the blank between two empty parts is not taken for
        // a name.
        dodaj(imieNazwisko.isEmpty() ? teksty.NN : imieNazwisko);
        if (Opcje.Daty && Opcje.TylkoLata) {
            const QStringView b = rokUr;
            const QStringView d = RokCzesci(RozlozFakt(zm));
            // One known year is enough for the line, and the other becomes a question mark: "1850
            // - ?". With neither there is no line.
            if (!b.isEmpty() || !d.isEmpty()) {
                QString lata = (b.isEmpty() ? QStringView(u"?") : b).toString();
                lata += QStringLiteral(" - ");
                lata += d.isEmpty() ? QStringView(u"?") : d;
                dodaj(lata);
            }
        } else if (Opcje.Daty) {
            const TCzesciFaktu fz = RozlozFakt(zm);
            const std::pair<const TCzesciFaktu*, const QString*> fakty[]
                = {{&fu, &teksty.Urodzony}, {&fz, &teksty.Zmarly}};
            for (const auto& [fakt, wzor] : fakty) {
                const QString data = DataCzesci(*fakt);
                // The place belongs to its date: an event with a place but no date gives no line
                // at all.
                if (data.isEmpty())
                    continue;
                dodaj(Formatuj(*wzor, {data}));
                if (Opcje.Miejsca)
                    dodaj(PrzytnijWidok(fakt->Czesc[5]).toString());
            }
        }
    }
    if (!brakuje.isEmpty())
        dodaj(Formatuj(teksty.Braki, {brakuje.join(QStringLiteral(", "))}));
    w.Wiersze = linie;
}

// Finds the line with the most UTF-8 bytes and the largest number of lines in a frame. Among
// equally long lines the first is kept.
void TKroDiagram::ZmierzWiersze()
{
    NajdluzszyWiersz.clear();
    MaksWierszy = 0;
    qsizetype najdluzszy = 0;
    for (const TWezelDiagramu& w : Wezly) {
        for (const QString& l : w.Wiersze) {
            // A line no longer than the longest even at three bytes a
            // character is passed over without counting its bytes.
            if (l.size() * 3 <= najdluzszy)
                continue;
            // Three bytes per UTF-16 unit is the most there can be, as a pair of units takes four.
            // With a longest line of 30 bytes, anything up to 10 units has been skipped before
            // this count.
            const qsizetype n = DlugoscUtf8(l);
            if (n > najdluzszy) {
                najdluzszy = n;
                NajdluzszyWiersz = l;
            }
        }
        MaksWierszy = std::max(MaksWierszy, int32_t(w.Wiersze.size()));
    }
}

// Chooses the node the diagram starts from. For a person or a union it is the requested person, or
// node 0 when that one has no node. In the full diagram it is the earliest born with the most
// frequent surname, compared without regard to case. An empty diagram gives -1.
int32_t TKroDiagram::Korzen() const
{
    if (Opcje.Tryb != tdPelny) {
        const int32_t w = WezelOsoby(Opcje.Probant);
        return w < 0 && LiczbaWezlow > 0 ? 0 : w;
    }
    if (LiczbaWezlow == 0)
        return -1;
    QHash<QString, int> liczby;
    QString najlepsze;
    int najwiecej = 0;
    for (const TWezelDiagramu& w : Wezly) {
        const QString n = w.Nazwisko.toLower();
        if (w.Ukryta || n.isEmpty())
            continue;
        const int c = ++liczby[n];
        // Only a strictly larger count replaces the leader, so among equally frequent names the
        // one that reached the count first wins.
        if (c > najwiecej) {
            najwiecej = c;
            najlepsze = n;
        }
    }
    int32_t wybor = -1;
    for (int32_t i = 0; i < LiczbaWezlow; ++i) {
        const TWezelDiagramu& k = Wezly.at(i);
        // When no surname could be counted, no node is ruled out and all of them compete.
        if (!najlepsze.isEmpty() && k.Nazwisko.toLower() != najlepsze)
            continue;
        if (wybor < 0) {
            wybor = i;
            continue;
        }
        const TWezelDiagramu& b = Wezly.at(wybor);
        bool lepszy;
        // Two different known years decide by the earlier one. With equal or unknown years on both
        // sides the lower generation wins, and a node with a known year beats one without. If
        // everything is equal the earlier node stays.
        if (k.RokUrodzenia > 0 && b.RokUrodzenia > 0 && k.RokUrodzenia != b.RokUrodzenia)
            lepszy = k.RokUrodzenia < b.RokUrodzenia;
        else if ((k.RokUrodzenia > 0) == (b.RokUrodzenia > 0))
            lepszy = k.Pokolenie < b.Pokolenie;
        else
            lepszy = k.RokUrodzenia > 0;
        if (lepszy)
            wybor = i;
    }
    return wybor;
}

QString TKroDiagram::Opis() const
{
    QString s = NazwaTrybuDiagramu(Opcje.Tryb);
    if (Opcje.Tryb != tdPelny) {
        if (Opcje.LiniaProbanta != lrWszyscy)
            s += QStringLiteral(", ") + NazwaLiniiRodu(Opcje.LiniaProbanta);
        // The partner's line is named only when it differs from the person's, since one mention
        // covers both otherwise.
        if (Opcje.Tryb == tdZwiazek && Opcje.LiniaPartnera != Opcje.LiniaProbanta)
            s = Formatuj(rsZakresDrugaLinia, {s, NazwaLiniiRodu(Opcje.LiniaPartnera)});
        // 0 is spelt out as none, 1 to 98 is given as a number, and from 99 on nothing is said
        // about the generations. The descendants below follow the same rule.
        if (Opcje.PokolenPrzodkow == 0)
            s += rsZakresBezPrzodkow;
        else if (Opcje.PokolenPrzodkow < 99)
            s += Formatuj(rsZakresPrzodkowie, {Opcje.PokolenPrzodkow});
        if (Opcje.PokolenPotomkow == 0)
            s += rsZakresBezPotomkow;
        else if (Opcje.PokolenPotomkow < 99)
            s += Formatuj(rsZakresPotomkowie, {Opcje.PokolenPotomkow});
        if (Opcje.AnalizaBrakow)
            s += rsZakresAnaliza;
    }
    // The counts are those of the last build, so a diagram cut by the limit reports the persons it
    // shows, for example "diagram osoby, bez przodków, potomkowie do 2 pokolenia - osób: 12,
    // rodzin: 4".
    return Formatuj(rsZakresLiczby, {s, LiczbaWezlow, LiczbaRodzin});
}
