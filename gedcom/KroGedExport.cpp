/*
 * Writes the open family as a GEDCOM file in the dialect of opcje_.Standard. Eksportuj drives the
 * run inside one transaction: it numbers the records, loads places, citations, media links, roles
 * and place translations into sz_, and then writes the header, submitter, persons, families,
 * sources, repositories and media. Persons must come before families, because PiszOsoby builds
 * powiazania_ and marks the persons in it, and PiszRodziny goes on with both. The large tables are
 * walked once, beside the records, in rising id order. The line writers drop tags the dialect
 * refuses, escape and split values and append to wyjscie_, which Splucz empties into a temporary
 * file.
 */
#include "gedcom/KroGedExport.h"

#include "app/KroNapisy.h"
#include "core/KroAscii.h"
#include "core/KroBladZapisu.h"
#include "core/KroDb.h"
#include "core/KroLitery.h"
#include "core/KroQuery.h"
#include "core/KroSluby.h"
#include "core/KroZycie.h"
#include "gedcom/KroGedImport.h"
#include "places/KroAdresy.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QSet>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <numeric>
#include <optional>
#include <span>
#include <type_traits>

namespace {

const TNapis rsBrakNazwyPliku("krogedexport.rsbraknazwypliku", "Nie podano nazwy pliku");
// Filled with the file name first and the description of the write error second.
const TNapis rsNieZapisano("krogedexport.rsniezapisano", "Nie udało się zapisać pliku %s: %s");
// The father's relation comes first, the mother's second; PiszOsoby passes them in that order.
const TNapis rsNotatkaPochodzenia("krogedexport.rsnotatkapochodzenia", "pochodzenie po ojcu: %s, po matce: %s");
const TNapis rsSumStandard("krogedexport.rssumstandard", "Standard: %s");
const TNapis rsSumOsoby("krogedexport.rssumosoby", "Osoby:      %d");
const TNapis rsSumRodziny("krogedexport.rssumrodziny", "Rodziny:    %d");
const TNapis rsSumZdarzenia("krogedexport.rssumzdarzenia", "Zdarzenia:  %d");
const TNapis rsSumPola("krogedexport.rssumpola", "Pola osób:  %d");
const TNapis rsSumZrodla("krogedexport.rssumzrodla", "Źródła:     %d");
const TNapis rsSumCytowania("krogedexport.rssumcytowania", "Cytowania:  %d");
const TNapis rsSumDokumenty("krogedexport.rssumdokumenty", "Dokumenty:  %d");
const TNapis rsSumWiersze("krogedexport.rssumwiersze", "Wierszy:    %d");
const TNapis rsSumChronione("krogedexport.rssumchronione", "Osoby żyjące zapisane bez dat i miejsc: %d");
const TNapis rsSumPominiete("krogedexport.rssumpominiete", "Linie pominięte jako niezgodne ze standardem: %d");

// How much of the file is kept in memory before it goes to the disk.
constexpr qsizetype kPorcja = 1 << 20;

// Indexed by month minus one. These are GEDCOM's own month codes, so they must not follow the
// language of the program.
const char* const kMiesiace[] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN", "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};

// The outer trim covers a part that is blank without being empty: "Jan" and " " give "Jan", with
// no blank left at the end.
QString Zlacz(const QString& a, const QString& b)
{
    if (b.isEmpty())
        return Przytnij(a);
    if (a.isEmpty())
        return Przytnij(b);
    return Przytnij(Przytnij(a) + u' ' + Przytnij(b));
}

// GEDCOM marks the surname by slashes. No given names give "/Kowalski/", no surname gives "Jan
// //".
QString WartoscNazwy(const QString& imiona, const QString& nazwisko)
{
    return Przytnij(imiona + QStringLiteral(" /") + nazwisko + u'/');
}

// An unknown code gives an empty string. PiszOsoby then writes EVEN with the label of the type in
// TYPE, as it also does for "other", whose tag is EVEN already.
QString TagZdarzenia(const QString& kod)
{
    static const QHash<QString, QString> kTagi = {{"birth", "BIRT"}, {"baptism", "CHR"}, {"death", "DEAT"},
        {"burial", "BURI"}, {"cremation", "CREM"}, {"residence", "RESI"}, {"occupation", "OCCU"}, {"education", "EDUC"},
        {"graduation", "GRAD"}, {"emigration", "EMIG"}, {"immigration", "IMMI"}, {"naturalization", "NATU"},
        {"census", "CENS"}, {"retirement", "RETI"}, {"other", "EVEN"}};
    return kTagi.value(kod);
}

QString TagZdarzeniaZwiazku(const QString& kod)
{
    // Tested before the table, so the different kinds of wedding share the tag MARR; PiszRodziny
    // adds a TYPE to the specific ones.
    if (CzySlub(kod))
        return QStringLiteral("MARR");
    static const QHash<QString, QString> kTagi = {{"divorce", "DIV"}, {"engagement", "ENGA"},
        {"marriage_banns", "MARB"}, {"annulment", "ANUL"}, {"other", "EVEN"}};
    return kTagi.value(kod);
}

// For these tags PiszZdarzenie puts the description on the tag's own line; for other tags the
// description goes into a NOTE below.
bool TagZWartoscia(const QString& tag)
{
    return tag == u"OCCU" || tag == u"EDUC" || tag == u"DSCR" || tag == u"RELI" || tag == u"CAST" || tag == u"NATI"
        || tag == u"TITL";
}

QString Wspolrzedna(double x, char dodatnia, char ujemna)
{
    QString s = QString::number(std::fabs(x), 'f', 7);
    const qsizetype kropka = s.indexOf(u'.');
    qsizetype n = s.size();
    while (n > kropka + 2 && s.at(n - 1) == u'0')
        --n;
    s.truncate(n);
    s.prepend(QChar::fromLatin1(x >= 0 ? dodatnia : ujemna));
    return s;
}

// A reader walked in key order beside the records: Przy(k) skips the rows of
// keys below k and tells whether the current row belongs to k.
class TStrumien {
public:
    // Without a reader the stream is at its end from the start, so it can be a member that a
    // constructor assigns later.
    TStrumien() = default;
    // The first column of the query must be a whole-number key and the rows must be sorted by it,
    // since Przy only moves forward.
    TStrumien(TKroDb& db, const QString& sql)
        : w_(db.Wiersze(sql))
    {
        Klucz();
    }
    // Keys have to be asked in rising order. A current row above the key stays where it is for a
    // later call, while rows below the key are skipped for good. Przy does not step over a
    // matching row; the caller does that with Dalej.
    bool Przy(qint64 klucz)
    {
        while (!koniec_ && klucz_ < klucz)
            Dalej();
        return !koniec_ && klucz_ == klucz;
    }
    void Dalej()
    {
        w_->Dalej();
        Klucz();
    }
    QString T(int i) const { return w_->PoleNr(i).JakoTekst(); }
    // The column's UTF-8 bytes, valid until the next row.
    QByteArrayView B(int i) const { return w_->Kursor().KolumnaUtf8(i); }
    // Column 0 comes from the stored key, which is also why it reads as 0 once the rows have
    // ended.
    qint64 L(int i) const { return i == 0 ? klucz_ : w_->PoleNr(i).JakoLiczba64(); }
    bool Koniec() const { return koniec_; }

private:
    // The key of the current row is read once.
    void Klucz()
    {
        koniec_ = !w_ || w_->KoniecWierszy;
        // The key is 0 at the end, but Przy looks at koniec_ too, so an ended stream matches no
        // key, not even 0.
        klucz_ = koniec_ ? 0 : w_->PoleNr(0).JakoLiczba64();
    }
    std::unique_ptr<TKroWiersze> w_;
    bool koniec_ = true;
    qint64 klucz_ = 0;
};

// Calendar escapes left whole: at the start of any value, and anywhere in a
// DATE value (BET @#DJULIAN@ 1 JAN 1700 AND @#DJULIAN@ 5 FEB 1701).
QString EscapujReszte(QString r)
{
    r.replace(u'\t', u' ');
    r.replace(QStringLiteral("@"), QStringLiteral("@@"));
    // The pair goes first: replacing a lone CR before it would turn one CR LF into two line ends.
    r.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    r.replace(u'\r', u'\n');
    return r;
}

// The index just after the escape that begins at od, or -1 when none begins there or it has no
// closing "@". For "@#DJULIAN@ 1 JAN 1700" and od 0 the result is 10.
int KoniecEscapu(const QString& s, int od)
{
    if (!QStringView(s).mid(od).startsWith(u"@#"))
        return -1;
    const int zam = s.indexOf(u'@', od + 2);
    return zam < 0 ? -1 : zam + 1;
}

// The bytes without blanks at either end, as Przytnij cuts the text they
// stand for: every character it drops is a single byte below 33.
QByteArrayView PrzytnijUtf8(QByteArrayView b)
{
    qsizetype a = 0, k = b.size();
    while (a < k && uchar(b[a]) <= 32)
        ++a;
    while (k > a && uchar(b[k - 1]) <= 32)
        --k;
    return b.sliced(a, k - a);
}

// True when the bytes are UTF-8 that reads into a text and writes back as the
// very same bytes (no malformed, overlong or surrogate sequence, no byte
// order mark) and are a line value that needs no escaping: no "@", TAB or
// line end, no blank at the end.
bool ProstaWartoscUtf8(QByteArrayView b)
{
    const auto* p = reinterpret_cast<const uchar*>(b.data());
    const qsizetype n = b.size();
    // A refusal here is no error: LiniaUtf8 then sends the value the slower way through LiniaZ,
    // which cleans it. Leading blanks are let through.
    if (n > 0 && p[n - 1] == ' ')
        return false;
    qsizetype i = 0;
    // Eight bytes at a time while each is printable ASCII other than "@"
    // (from 0x20 to 0x7F), then byte by byte from the first that is not.
    for (; i + 8 <= n; i += 8) {
        quint64 w;
        // Copied because p + i need not be aligned for an eight-byte read. The byte order plays no
        // part, as the tests ask only whether some byte fails.
        std::memcpy(&w, p + i, 8);
        constexpr quint64 kJedynki = 0x0101010101010101ULL, kWysokie = 0x8080808080808080ULL;
        // Bit 7 of a byte's low seven bits plus 0x60 is set when they are
        // 0x20 or more (no carry leaves the byte).
        const quint64 drukowalne = ((w & ~kWysokie) + kJedynki * 0x60) & kWysokie;
        // Bytes equal to "@" become zero here. The next line finds a zero byte as the one whose
        // bit 7 appears after subtracting one. A borrow may mark its neighbour as well, but only
        // when a real zero byte is there.
        const quint64 x = w ^ (kJedynki * '@');
        const quint64 malpa = (x - kJedynki) & ~x & kWysokie; // some byte is "@"
        // Leaving the loop does not refuse the value. The byte loop below starts at this block and
        // decides, since the byte found may begin a well-formed longer sequence.
        if (((w | ~drukowalne) & kWysokie) | malpa)
            break;
    }
    while (i < n) {
        const uchar c = p[i];
        if (c < 0x80) {
            if (c == '@' || c == '\t' || c == '\r' || c == '\n')
                return false;
            ++i;
            continue;
        }
        // Tells whether the byte k places on is a continuation byte; the length is tested first,
        // so a sequence cut off at the end fails instead of reading past it.
        auto ciag = [&](qsizetype k) { return i + k < n && (p[i + k] & 0xC0) == 0x80; };
        // 0xC0 and 0xC1 could only begin overlong forms, so they fall through to the last branch
        // and are refused.
        if (c >= 0xC2 && c <= 0xDF) {
            if (!ciag(1))
                return false;
            i += 2;
        } else if (c >= 0xE0 && c <= 0xEF) {
            if (!ciag(1) || !ciag(2))
                return false;
            // The tests below refuse, in this order, overlong forms (E0 before A0), surrogates (ED
            // from A0), the byte order mark EF BB BF, U+FDD0 to U+FDEF, and U+FFFE with U+FFFF.
            const uchar d = p[i + 1];
            const uchar e = p[i + 2];
            // Non-characters are left to the text path as well.
            if ((c == 0xE0 && d < 0xA0) || (c == 0xED && d >= 0xA0)
                || (c == 0xEF && ((d == 0xBB && e == 0xBF) || (d == 0xB7 && e >= 0x90 && e <= 0xAF) || (d == 0xBF && e >= 0xBE))))
                return false;
            i += 3;
        } else if (c >= 0xF0 && c <= 0xF4) {
            if (!ciag(1) || !ciag(2) || !ciag(3))
                return false;
            // Refused below: overlong forms (F0 before 90), values above U+10FFFF (F4 from 90),
            // and the last two code points of each plane, such as U+1FFFE.
            const uchar d = p[i + 1];
            const uint kod = (uint(c & 0x07) << 18) | (uint(d & 0x3F) << 12) | (uint(p[i + 2] & 0x3F) << 6) | (p[i + 3] & 0x3F);
            if ((c == 0xF0 && d < 0x90) || (c == 0xF4 && d >= 0x90) || (kod & 0xFFFE) == 0xFFFE)
                return false;
            i += 4;
        } else {
            return false;
        }
    }
    return true;
}

// A text column as the record writers keep it: trimmed, no allocation for
// the empty ones most rows hold.
QString TekstUtf8(QByteArrayView b)
{
    const QByteArrayView t = PrzytnijUtf8(b);
    return t.isEmpty() ? QString() : QString::fromUtf8(t);
}

// The code texts of rows (event types, qualifiers, calendars), a handful
// repeated on every row: each distinct one is converted once and has a
// number.
class TKody {
public:
    // Neighbouring rows tend to repeat a code, so the last answer is tried first, then the first
    // 32 codes one by one, then the hash. A number is the code's place in kody_ and does not
    // change while the object lives.
    int Nr(QByteArrayView b)
    {
        if (ostatni_ < kody_.size() && QByteArrayView(kody_[ostatni_].first) == b)
            return int(ostatni_);
        const qsizetype n = std::min<qsizetype>(kody_.size(), kBezSkrotu);
        for (qsizetype i = 0; i < n; ++i)
            if (QByteArrayView(kody_[i].first) == b)
                return int(ostatni_ = i);
        QByteArray klucz = b.toByteArray();
        // The hash holds only codes whose number is 32 or more, so it is not asked before such a
        // code exists.
        if (kody_.size() > kBezSkrotu) {
            const auto it = dalsze_.constFind(klucz);
            if (it != dalsze_.constEnd())
                return int(ostatni_ = *it);
        }
        // The number of the new code is its coming place in kody_, so it has to be taken before
        // the append.
        ostatni_ = kody_.size();
        if (ostatni_ >= kBezSkrotu)
            dalsze_.insert(klucz, ostatni_);
        kody_.append({std::move(klucz), QString::fromUtf8(b)});
        return int(ostatni_);
    }
    QString Tekst(QByteArrayView b) { return kody_[Nr(b)].second; }
    // The reference points into kody_ and holds until a new code is added; the overload above
    // returns a copy and has no such limit.
    const QString& Tekst(int nr) const { return kody_[nr].second; }

private:
    // Beyond this many codes a hash finds them.
    static constexpr qsizetype kBezSkrotu = 32;
    QVector<std::pair<QByteArray, QString>> kody_;
    QHash<QByteArray, qsizetype> dalsze_;
    qsizetype ostatni_ = 0;
};

// The tag and the TYPE text of each event type, worked out once per type.
class TTagiZdarzen {
public:
    // The reference holds until the next call, which may grow the list or overwrite poza_. The
    // callers use it within one pass of their event loop.
    template <typename F> const std::pair<QString, QString>& Wez(const QString& kod, F&& oblicz)
    {
        for (const auto& [k, t] : std::as_const(tagi_))
            if (k == kod)
                return t;
        // A family of very many types keeps only the first ones.
        if (tagi_.size() >= 64) {
            poza_ = oblicz(kod);
            return poza_;
        }
        tagi_.append({kod, oblicz(kod)});
        return tagi_.constLast().second;
    }

private:
    QList<std::pair<QString, std::pair<QString, QString>>> tagi_;
    std::pair<QString, QString> poza_;
};

} // namespace

// A place as the events show it: its name and coordinates also as the
// UTF-8 the lines carry.
struct TMiejsceW {
    QString Nazwa;
    // MaNazwe tells a NULL name from an empty one: with a NULL name the event's own place text is
    // used instead.
    bool MaNazwe = false, MaWspolrzedne = false;
    QString Szerokosc, Dlugosc; // the LATI and LONG values, written once per place
    QByteArray NazwaUtf8, SzerokoscUtf8, DlugoscUtf8; // trimmed name
};

// One event as PiszZdarzenie takes it, the same for persons and unions. What the query does not
// read for the owner kind or the dialect keeps its default and so writes no line.
struct TGedExporter::TZdarzenieW {
    qint64 Id = 0;
    QString Typ;
    TKroDate Data;
    QByteArray Miejsce; // UTF-8, trimmed
    qint64 MiejsceId = 0;
    // Points into sz_->Miejsca, so it holds only as long as sz_ does.
    const TMiejsceW* Wspolrzedne = nullptr; // the place, when it has them
    QString Opis, Wiek;
    QByteArray Nota; // UTF-8, trimmed
    qint64 AdresId = 0;
    QString Instytucja, Zawod;
    QString Status, Uzasadnienie;
    bool Preferowany = false;
    bool Pochodne = false; // derived from another (unions' events only)
};

struct TCytowanieW {
    qint64 Id = 0, Zrodlo = 0;
    QString Strona, Akt, Rodzaj, DataAktu;
    // A missing confidence and a confidence of 0 both give QUAY 0; only the flag lets
    // PiszCytowania leave out _CONF for the missing one.
    bool MaPewnosc = false;
    qint64 Pewnosc = 0;
    QString MZrodlo, MInformacja, MDowod, Transkrypcja, Tlumaczenie, Jezyk, Nota;
};
struct TOdnosnikW {
    qint64 Dokument = 0;
    QString Rola, Podpis;
    bool Glowne = false;
};
// Osoba is 0 when the role names no linked person. Nazwa is never empty in a stored role, because
// WczytajSzczegoly drops roles without a name.
struct TRolaW {
    QString Rola, Nazwa, Nota;
    qint64 Osoba = 0;
};

// Rows of one kind grouped by the id of their owner, in the order they were
// added: an array indexed by the id finds an owner's rows (a hash holds the
// few owners whose ids are too large for the array).
template <typename T> class TGrupyWgId {
public:
    void Dodaj(qint64 wlasciciel, const T& wiersz)
    {
        klucze_.append(wlasciciel);
        wiersze_.append(wiersz);
    }
    void Dodaj(qint64 wlasciciel, T&& wiersz)
    {
        klucze_.append(wlasciciel);
        wiersze_.append(std::move(wiersz));
    }
    // Sorts the rows by owner, keeping the order of an owner's rows; called
    // once after the last Dodaj.
    void Zamknij()
    {
        // Rows often come in their owners' order already: then none moves.
        if (!std::is_sorted(klucze_.cbegin(), klucze_.cend())) {
            // Row numbers are sorted instead of the rows, so that each row, which may hold many
            // texts, moves only once.
            QVector<qint32> kolejnosc(klucze_.size());
            std::iota(kolejnosc.begin(), kolejnosc.end(), 0);
            std::stable_sort(kolejnosc.begin(), kolejnosc.end(),
                [this](qint32 a, qint32 b) { return klucze_[a] < klucze_[b]; });
            QVector<T> wiersze;
            QVector<qint64> klucze;
            wiersze.reserve(wiersze_.size());
            klucze.reserve(klucze_.size());
            for (const qint32 i : std::as_const(kolejnosc)) {
                wiersze.append(std::move(wiersze_[i]));
                klucze.append(klucze_[i]);
            }
            wiersze_ = std::move(wiersze);
            klucze_ = std::move(klucze);
        }
        qint64 najwiekszy = 0;
        for (const qint64 k : std::as_const(klucze_))
            if (k >= 0 && k < kGranica)
                najwiekszy = std::max(najwiekszy, k);
        // One slot more than the highest id needs, so that the end of the last owner's rows can be
        // read as the next start. For rows of owners 1, 1 and 3 the counts are 0 2 0 1 0 and
        // become the starts 0 0 2 2 3: owner 1 has rows 0 and 1, owner 2 has none and owner 3 has
        // row 2.
        od_.fill(0, klucze_.isEmpty() ? 0 : int(najwiekszy) + 2);
        for (qsizetype i = 0; i < klucze_.size(); ++i) {
            const qint64 id = klucze_[i];
            if (id >= 0 && id < kGranica) {
                ++od_[int(id)];
            } else {
                // Keeps the first row and the number of rows of an owner outside the array. The
                // rows are sorted by now, so they lie together and the first index is enough.
                auto& z = duze_[id];
                if (z.second == 0)
                    z.first = int(i);
                ++z.second;
            }
        }
        // The owners are not needed once the starts are known. After this point no row may be
        // added, as its owner would have no place in the index.
        klucze_.clear();
        klucze_.squeeze();
        // Counts into starts: the rows of id k are [od_[k], od_[k + 1]);
        // they come after the rows of negative ids in the sorted order.
        int suma = 0;
        for (const auto& [id, z] : std::as_const(duze_).asKeyValueRange())
            if (id < 0)
                suma += z.second;
        for (qsizetype k = 0; k < od_.size(); ++k) {
            const int ile = od_[k];
            od_[k] = suma;
            suma += ile;
        }
    }
    // The rows of an owner: the first one and their number.
    std::pair<const T*, int> Wiersze(qint64 id) const
    {
        // An id past the highest owner has no end slot and gives no rows. An id inside the array
        // without rows gives a pointer with the count 0, so callers must go by the count.
        if (id >= 0 && id < kGranica) {
            if (id + 1 >= od_.size())
                return {nullptr, 0};
            return {wiersze_.constData() + od_[int(id)], od_[int(id) + 1] - od_[int(id)]};
        }
        const auto it = duze_.constFind(id);
        return it == duze_.constEnd() ? std::pair<const T*, int>(nullptr, 0)
                                      : std::pair<const T*, int>(wiersze_.constData() + it->first, it->second);
    }

private:
    // Bounds the array at about four million entries, roughly 16 MB, so that one huge id cannot
    // make it grow without limit.
    static constexpr qint64 kGranica = 1 << 22;
    QVector<qint64> klucze_; // the owner of each row, until Zamknij
    QVector<T> wiersze_;
    QVector<int> od_;
    QHash<qint64, std::pair<int, int>> duze_;
};

// The details read once per run, keyed by their owner.
struct TGedExporter::TSzczegoly {
    // Key: target kind letter (p person, e event, u union, c citation, s source) and id.
    static quint64 K(char rodzaj, qint64 id) { return (quint64(uchar(rodzaj)) << 56) | quint64(id); }
    TGrupyWgId<TMiejsceW> Miejsca; // by id
    // Citations of persons, events and unions.
    TGrupyWgId<TCytowanieW> CytowaniaOsob, CytowaniaZdarzen, CytowaniaZwiazkow;
    // Any letter other than p and e gives the unions' citations; sources and citations have none
    // of their own and must not be asked for here.
    const TGrupyWgId<TCytowanieW>& Cytowania(char rodzaj) const
    {
        return rodzaj == 'p' ? CytowaniaOsob : rodzaj == 'e' ? CytowaniaZdarzen : CytowaniaZwiazkow;
    }
    // Keyed by K, so the media of a person and of an event with the same id stay apart.
    QHash<quint64, QVector<TOdnosnikW>> Odnosniki;
    // By event id, in the order in which the roles are to be written.
    QHash<qint64, QVector<TRolaW>> Role;
    // By place id; filled for GEDCOM 7.0 only.
    QHash<qint64, QStringList> Tlumaczenia; // "lang\tname"
    // One moment for the whole run, so the DATE and TIME of the header belong together.
    QDateTime Chwila;
};

TOpcjeEksportu DomyslneOpcjeEksportu()
{
    return TOpcjeEksportu();
}

QString OczyscWartosc7(const QString& wartosc)
{
    QString r = wartosc;
    r.replace(u'\t', u' ');
    r.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    r.replace(u'\r', u'\n');
    int n = r.size();
    while (n > 0 && (r.at(n - 1) == u'\n' || r.at(n - 1) == u' '))
        --n;
    r.truncate(n);
    // GEDCOM 7.0 doubles only an "@" that begins a line's value.
    if (r.startsWith(u'@'))
        r.prepend(u'@');
    // LiniaZ later makes each line after a line end a CONT value of its own, so an "@" there
    // begins a value too: "@a" and "@b" on two lines become "@@a" and "@@b", while "x@y" stays.
    // The step of 3 passes the line end and both "@" characters, otherwise the same place would be
    // found again.
    for (qsizetype i = r.indexOf(QStringLiteral("\n@")); i >= 0; i = r.indexOf(QStringLiteral("\n@"), i + 3))
        r.insert(i + 1, u'@');
    return r;
}

// An escape at the very start is kept for any value, one further on only when data is set.
// Otherwise each "@" is doubled: "a@b" gives "a@@b".
QString OczyscWartosc(const QString& wartosc, bool data)
{
    QString wynik;
    int i = 0;
    // Above 0 only when the value begins with a complete escape; -1 leaves the whole value to the
    // escaping below.
    const int koniecPierwszego = KoniecEscapu(wartosc, 0);
    if (koniecPierwszego > 0) {
        wynik = wartosc.left(koniecPierwszego);
        i = koniecPierwszego;
    }
    QString reszta;
    if (data) {
        // Escapes in the middle of a date stay whole too.
        QString kawalek;
        while (i < wartosc.size()) {
            // An "@" that opens no complete escape is collected as an ordinary character and
            // doubled with the rest of its piece.
            const int k = wartosc.at(i) == u'@' ? KoniecEscapu(wartosc, i) : -1;
            if (k > 0) {
                reszta += EscapujReszte(kawalek) + wartosc.mid(i, k - i);
                kawalek.clear();
                i = k;
            } else {
                kawalek += wartosc.at(i++);
            }
        }
        reszta += EscapujReszte(kawalek);
    } else {
        reszta = EscapujReszte(wartosc.mid(i));
    }
    // Blanks and line ends at the end of a value carry nothing; left in, a closing line end would
    // produce an empty CONT line.
    int n = reszta.size();
    while (n > 0 && (reszta.at(n - 1) == u'\n' || reszta.at(n - 1) == u' '))
        --n;
    reszta.truncate(n);
    return wynik + reszta;
}

// The number of bytes, from the start of b, that go on the current line when b is longer than
// limit. For a limit of 1 or more the result is at least 1, so a caller that cuts repeatedly comes
// to an end.
int PunktCiecia(const QByteArray& b, int limit)
{
    if (b.size() <= limit)
        return int(b.size());
    auto ciag = [&](int i) { return i < b.size() && (uchar(b[i]) & 0xC0) == 0x80; };
    // Moves a cut back to the start of a UTF-8 character, so no character is split between two
    // lines.
    auto granica = [&](int n) {
        while (n > 1 && ciag(n))
            --n;
        return n;
    };
    int n = granica(limit);
    const int awaryjny = n;
    // A cut beside a blank would put it at the edge of a line, where GEDCOM readers may drop it
    // and join two words. "abcd ef" with a limit of 5 is therefore cut after "abc", not after
    // "abcd". b[n] exists, as n is below the size here.
    while (n > 1 && (b[n - 1] == ' ' || b[n] == ' '))
        n = granica(n - 1);
    // No place without a neighbouring blank was found, as in a long run of blanks: the plain
    // character boundary is used after all.
    return n <= 1 ? awaryjny : n;
}

TGedExporter::TGedExporter(TKroDb& db, const TOpcjeEksportu& opcje)
    : db_(db)
    , opcje_(opcje)
{
}


// zyjacy_ holds zeros unless the option to protect the living is on, so the answer is then false
// for everyone. An id outside the table is not protected.
bool TGedExporter::Chroniona(qint64 idOsoby) const
{
    return idOsoby >= 1 && idOsoby < zyjacy_.size() && zyjacy_[int(idOsoby)] != 0;
}

// The answer depends on the tag and the dialect alone, so it is worked out once per tag; Eksportuj
// empties this cache at the start of a run.
bool TGedExporter::Dozwolony(const QString& tag)
{
    auto it = dozwolone_.constFind(tag);
    if (it != dozwolone_.constEnd())
        return *it;
    const bool d = TagDozwolony(tag, opcje_.Standard);
    dozwolone_.insert(tag, d);
    return d;
}

bool TGedExporter::Dozwolony(const char* tag)
{
    // Nearly every line asks: a small table by address answers first.
    auto& szybki = szybkieLiteraly_[(quintptr(tag) >> 2) % szybkieLiteraly_.size()];
    if (szybki.first == tag)
        return szybki.second;
    auto it = dozwoloneLiteraly_.constFind(tag);
    const bool d = it != dozwoloneLiteraly_.constEnd() ? *it : Dozwolony(QString::fromLatin1(tag));
    if (it == dozwoloneLiteraly_.constEnd())
        dozwoloneLiteraly_.insert(tag, d);
    szybki = {tag, d};
    return d;
}

namespace {
// The writers below put bytes through a raw pointer into room reserved at
// the end of the output, which is cut back to what was written.
char* Rezerwuj(QByteArray& b, qsizetype ile)
{
    // The pointer returned holds until the array changes again. A writer therefore reserves the
    // upper bound of its whole line in one call and finishes with Zakoncz.
    const qsizetype bylo = b.size();
    b.resize(bylo + ile);
    return b.data() + bylo;
}

void Zakoncz(QByteArray& b, const char* koniec)
{
    b.truncate(koniec - b.constData());
}

char* PiszLiczbe(char* p, qint64 n)
{
    char t[24];
    int k = 0;
    // Negated as an unsigned number, because the smallest qint64 has no positive counterpart and
    // negating it directly would overflow.
    quint64 v = n < 0 ? quint64(0) - quint64(n) : quint64(n);
    do {
        // The digits come out last first; the loop further down writes them in reverse. Running at
        // least once makes 0 give "0".
        t[k++] = char('0' + v % 10);
        v /= 10;
    } while (v > 0);
    if (n < 0)
        *p++ = '-';
    while (k > 0)
        *p++ = t[--k];
    return p;
}

// The start of a line: the level, a blank and the tag (at most 24 bytes
// besides the tag).
char* PiszPoczatek(char* p, int poziom, QLatin1StringView tag)
{
    p = PiszLiczbe(p, poziom);
    *p++ = ' ';
    memcpy(p, tag.data(), size_t(tag.size()));
    return p + tag.size();
}

char* PiszXref(char* p, char litera, int nr)
{
    *p++ = '@';
    *p++ = litera;
    p = PiszLiczbe(p, nr);
    *p++ = '@';
    return p;
}

// The UTF-8 form of a text at p (at most 3 bytes a character); nullptr when
// the text holds a surrogate, which the caller leaves to Qt's own conversion.
char* PiszUtf8(char* p, QStringView t)
{
    // On a surrogate the bytes before it are already written, so the caller has to cut the output
    // back to where its line began.
    for (QChar c : t) {
        const char16_t u = c.unicode();
        if (u < 0x80) {
            *p++ = char(u);
        } else if (u < 0x800) {
            *p++ = char(0xC0 | (u >> 6));
            *p++ = char(0x80 | (u & 0x3F));
        } else if (u >= 0xD800 && u <= 0xDFFF) {
            return nullptr;
        } else {
            *p++ = char(0xE0 | (u >> 12));
            *p++ = char(0x80 | ((u >> 6) & 0x3F));
            *p++ = char(0x80 | (u & 0x3F));
        }
    }
    return p;
}
} // namespace

void TGedExporter::Fizyczna(int poziom, QLatin1StringView tag, const char* wartosc, int dlugosc)
{
    // Besides the level and the tag there is room for the blank, CR and LF. wartosc must not point
    // into wyjscie_, because growing the array may move it.
    char* p = Rezerwuj(wyjscie_, 24 + tag.size() + dlugosc + 3);
    p = PiszPoczatek(p, poziom, tag);
    // An empty value leaves the bare tag, with no blank after it.
    if (dlugosc > 0) {
        *p++ = ' ';
        memcpy(p, wartosc, size_t(dlugosc));
        p += dlugosc;
    }
    *p++ = '\r';
    *p++ = '\n';
    Zakoncz(wyjscie_, p);
    ++Wierszy;
    // Called when a line is complete, so no raw pointer into the buffer is in use when it is
    // emptied.
    Splucz();
}

void TGedExporter::LiniaBajtow(int poziom, QLatin1StringView tag, QByteArrayView b, int poziomCONC)
{
    // GEDCOM 7.0 has neither CONC nor a length limit, so there a value stays on one line however
    // long it is.
    if (opcje_.Standard == sgGed7 || b.size() <= 180) {
        Fizyczna(poziom, tag, b.data(), int(b.size()));
        return;
    }
    // Wraps the bytes without copying them; valid only while the caller's bytes are.
    const QByteArray c = QByteArray::fromRawData(b.data(), b.size());
    int n = PunktCiecia(c);
    Fizyczna(poziom, tag, c.constData(), n);
    int reszta = n;
    while (reszta < c.size()) {
        const QByteArray r = QByteArray::fromRawData(c.constData() + reszta, c.size() - reszta);
        n = PunktCiecia(r);
        // Each further piece stands at the same poziomCONC, not one level deeper than the last.
        // For a cut CONT line the CONC is its sibling, so the caller gives the level instead of
        // having it derived from poziom.
        Fizyczna(poziomCONC, QLatin1StringView("CONC"), r.constData(), n);
        reszta += n;
    }
}

void TGedExporter::LiniaUtf8(int poziom, const char* tag, QByteArrayView utf8)
{
    // A refused tag counts as one line left out, and its value is not looked at.
    if (!Dozwolony(tag)) {
        ++Pominietych;
        return;
    }
    // Bytes that need no change go out without being turned into a text and back. Anything else is
    // decoded and takes LiniaZ, which escapes it and splits it at line ends.
    if (ProstaWartoscUtf8(utf8))
        LiniaBajtow(poziom, QLatin1StringView(tag), utf8, poziom + 1);
    else
        LiniaZ(poziom, QLatin1StringView(tag), QString::fromUtf8(utf8), false);
}

// Expects a tag the caller has already checked. A value with line ends becomes the tag's line and
// one CONT per further line; data set to true keeps calendar escapes inside the value.
void TGedExporter::LiniaZ(int poziom, QLatin1StringView tag, const QString& wartosc, bool data)
{
    const bool ged7 = opcje_.Standard == sgGed7;
    // Most values need no escaping: plain text on one line.
    bool proste = !wartosc.endsWith(u' ');
    for (QChar c : wartosc)
        if (c == u'@' || c == u'\t' || c == u'\r' || c == u'\n') {
            proste = false;
            break;
        }
    // A simple value is used as it is. The cleaning differs by dialect: 7.0 doubles an "@" only at
    // the start of a line, the others double it wherever no escape is kept.
    const QString oczyszczona = proste ? wartosc : ged7 ? OczyscWartosc7(wartosc) : OczyscWartosc(wartosc, data);
    qsizetype od = 0;
    for (bool pierwsza = true;; pierwsza = false) {
        const qsizetype lf = oczyszczona.indexOf(u'\n', od);
        const QStringView kawalek = QStringView(oczyszczona).mid(od, lf < 0 ? -1 : lf - od);
        // The CONT lines stand one level below the line they continue, and they all share that
        // level.
        const int p = pierwsza ? poziom : poziom + 1;
        const QLatin1StringView t = pierwsza ? tag : QLatin1StringView("CONT");
        // A part that cannot pass 180 bytes goes straight into the output.
        if ((ged7 || kawalek.size() * 3 <= 180) && !kawalek.isEmpty()) {
            // Sixty UTF-16 units of at most three bytes make 180 bytes, so a part of that length
            // needs no cut. The old size is kept in case the part turns out to hold a surrogate.
            const qsizetype bylo = wyjscie_.size();
            char* w = Rezerwuj(wyjscie_, 24 + t.size() + 1 + 3 * kawalek.size() + 2);
            w = PiszPoczatek(w, p, t);
            *w++ = ' ';
            w = PiszUtf8(w, kawalek);
            if (w) {
                *w++ = '\r';
                *w++ = '\n';
                Zakoncz(wyjscie_, w);
                ++Wierszy;
                Splucz();
                if (lf < 0)
                    break;
                od = lf + 1;
                continue;
            }
            // Removes the half-written line; the code below writes the same part again with Qt's
            // conversion, which handles surrogate pairs.
            wyjscie_.truncate(bylo);
        }
        // Takes the parts left over: the empty ones, the ones that may pass 180 bytes and the ones
        // with surrogates.
        LiniaBajtow(p, t, kawalek.toUtf8(), poziom + 1);
        if (lf < 0)
            break;
        od = lf + 1;
    }
}

namespace {
// A tag of the QString forms as Latin-1 bytes: tags are short ASCII words.
class TTagLatin1 {
public:
    explicit TTagLatin1(const QString& tag)
    {
        // Short tags stay in the object itself and cost no allocation. A tag that fills the buffer
        // or more goes into dlugi_, and Widok tells the two cases apart by whether dlugi_ is null.
        if (tag.size() < qsizetype(sizeof(b_))) {
            n_ = int(tag.size());
            for (int i = 0; i < n_; ++i)
                b_[i] = char(tag.at(i).unicode());
        } else {
            dlugi_ = tag.toLatin1();
        }
    }
    // The view points into this object. Passing it from a temporary to a call is in order, as the
    // temporary lives until that call has returned; storing it for later is not.
    QLatin1StringView Widok() const { return dlugi_.isNull() ? QLatin1StringView(b_, n_) : QLatin1StringView(dlugi_); }

private:
    char b_[32];
    int n_ = 0;
    QByteArray dlugi_;
};
} // namespace

void TGedExporter::Linia(int poziom, const QString& tag, const QString& wartosc)
{
    if (!Dozwolony(tag)) {
        ++Pominietych;
        return;
    }
    LiniaZ(poziom, TTagLatin1(tag).Widok(), wartosc, false);
}

void TGedExporter::Linia(int poziom, const char* tag, const QString& wartosc)
{
    if (!Dozwolony(tag)) {
        ++Pominietych;
        return;
    }
    LiniaZ(poziom, QLatin1StringView(tag), wartosc, false);
}

void TGedExporter::LiniaWskaznika(int poziom, const QString& tag, const QString& xref)
{
    // No pointer, no line, and nothing is counted as left out.
    if (xref.isEmpty())
        return;
    if (!Dozwolony(tag)) {
        ++Pominietych;
        return;
    }
    // Written without LiniaZ on purpose of the format: the "@" characters here delimit the pointer
    // and must not be doubled.
    const QByteArray b = xref.toUtf8();
    Fizyczna(poziom, TTagLatin1(tag).Widok(), b.constData(), int(b.size()));
}

void TGedExporter::LiniaWskaznika(int poziom, const char* tag, char litera, int nr)
{
    if (!Dozwolony(tag)) {
        ++Pominietych;
        return;
    }
    const QLatin1StringView t(tag);
    // The 16 bytes hold the two "@", the letter and the up to eleven characters of an int.
    char* p = Rezerwuj(wyjscie_, 24 + t.size() + 1 + 16 + 2);
    p = PiszPoczatek(p, poziom, t);
    *p++ = ' ';
    p = PiszXref(p, litera, nr);
    *p++ = '\r';
    *p++ = '\n';
    Zakoncz(wyjscie_, p);
    ++Wierszy;
    Splucz();
}

void TGedExporter::LiniaRekordu(const QString& xref, const QString& tag)
{
    // Record lines are not checked against the dialect and have another order than the rest:
    // level, xref, tag.
    wyjscie_ += "0 ";
    wyjscie_ += xref.toLatin1();
    wyjscie_ += ' ';
    wyjscie_ += tag.toLatin1();
    wyjscie_ += "\r\n";
    ++Wierszy;
    Splucz();
}

void TGedExporter::LiniaRekordu(char litera, int nr, const char* tag)
{
    const QLatin1StringView t(tag);
    // Two bytes for the level and its blank, 16 for the xref, one blank, the tag, CR and LF.
    char* p = Rezerwuj(wyjscie_, 2 + 16 + 1 + t.size() + 2);
    *p++ = '0';
    *p++ = ' ';
    p = PiszXref(p, litera, nr);
    *p++ = ' ';
    memcpy(p, t.data(), size_t(t.size()));
    p += t.size();
    *p++ = '\r';
    *p++ = '\n';
    Zakoncz(wyjscie_, p);
    ++Wierszy;
    Splucz();
}

// A plain single date is written directly. Any other date becomes a DATE value and, where the
// stored text says more than the date, a phrase: in brackets inside the value for 5.5.1 and the
// related dialects, on a PHRASE line for 7.0.
void TGedExporter::LiniaDaty(int poziom, const TKroDate& data)
{
    const bool ged7 = opcje_.Standard == sgGed7;
    // Most dates are one Gregorian date, perhaps qualified, with no text of
    // their own: its line is written straight (what DataGedcom551 and
    // DataGedcom7 give for it, with no phrase, as a single date has none).
    const TKroDateQual q = data.Kwalifikator;
    // The bounds on q also keep the index into kPrefiksy inside the table. The two qualifiers
    // excluded by name need a second date, which this short way does not write.
    if (data.Rok > 0 && !data.Podwojna && data.Kalendarz == kKalGregorianski && data.Tekst.isEmpty() && q >= gdqExact
        && q <= gdqUnknown && q != gdqBetween && q != gdqPeriod) {
        if (!Dozwolony("DATE")) {
            ++Pominietych;
            return;
        }
        // Indexed by the number of the qualifier, so a change in the order of TKroDateQual has to
        // be made here too. Each prefix carries its own blank; an empty one writes the bare date.
        static const char* const kPrefiksy[9] = {"", "ABT ", "BEF ", "AFT ", "", "", "EST ", "CAL ", ""};
        char* p = Rezerwuj(wyjscie_, 24 + 4 + 1 + 5 + 3 * 12 + 2);
        p = PiszPoczatek(p, poziom, QLatin1StringView("DATE"));
        *p++ = ' ';
        const size_t dl = std::strlen(kPrefiksy[q]);
        memcpy(p, kPrefiksy[q], dl);
        p += dl;
        // Without a valid month the day is dropped as well, since a day alone says nothing: day 5,
        // month 0, year 1850 gives "1850". Day 5, month 3, year 1850 with the qualifier numbered 2
        // gives "BEF 5 MAR 1850".
        if (data.Miesiac >= 1 && data.Miesiac <= 12) {
            if (data.Dzien > 0) {
                p = PiszLiczbe(p, data.Dzien);
                *p++ = ' ';
            }
            memcpy(p, kMiesiace[data.Miesiac - 1], 3);
            p += 3;
            *p++ = ' ';
        }
        p = PiszLiczbe(p, data.Rok);
        *p++ = '\r';
        *p++ = '\n';
        Zakoncz(wyjscie_, p);
        ++Wierszy;
        Splucz();
        return;
    }
    // A date without a year is only its text, written below as a phrase.
    QString tekst = data.Rok <= 0 ? QString() : ged7 ? DataGedcom7(data) : DataGedcom551(data);
    // The date as written, when it is more than the date: a text no date
    // reader understands, or a dual year (written as it stands in 5.5.1, as
    // the phrase of the date in 7.0). A text that reads as this very date
    // needs nothing more.
    const QString zapis = Przytnij(data.Tekst);
    QString fraza;
    if (!zapis.isEmpty()) {
        TKroDate p;
        // Most texts are the date as this program writes it: no reading needed.
        const bool dataGedcom
            = (!tekst.isEmpty() && zapis == tekst) || (CzytajDateGedcom(zapis, p) && TaSamaData(p, data));
        // Asked only when the text does not already read as the date itself; in both cases the
        // reading must give back this very date.
        const bool rokPodwojny = !dataGedcom && CzytajDateRokuPodwojnego(zapis, p) && TaSamaData(p, data);
        if (dataGedcom) {
            // The date itself says it all (in this version's own words).
        } else if (!ged7 && rokPodwojny) {
            // In the older dialects a dual year stands in the DATE value as it was written and
            // replaces the computed form.
            tekst = zapis;
        } else if (!rokPodwojny) {
            // Starts as a copy of the date, which RokZOpisuDaty then works on. Outside 7.0 the
            // text replaces the date only if the same year, month, day and qualifier come back
            // from it; otherwise the computed date stays and the text is not written.
            TKroDate zTekstu = data;
            const bool tenSamRok = data.Rok <= 0
                || (RokZOpisuDaty(zapis, zTekstu) && zTekstu.Rok == data.Rok && zTekstu.Miesiac == data.Miesiac
                    && zTekstu.Dzien == data.Dzien && zTekstu.Kwalifikator == data.Kwalifikator);
            if (ged7)
                fraza = zapis;
            else if (tenSamRok)
                // A date phrase, which reads back as the same date.
                tekst = zapis.startsWith(u'(') && zapis.endsWith(u')') ? zapis : u'(' + zapis + u')';
        } else if (ged7) {
            fraza = zapis;
        }
    }
    // Neither a date nor a text: no line at all, rather than an empty DATE.
    if (tekst.isEmpty() && fraza.isEmpty())
        return;
    if (!Dozwolony("DATE")) {
        ++Pominietych;
    } else {
        // The flag true keeps calendar escapes whole in the middle of a value, as in a range of
        // two Julian dates. In 7.0 the value may be empty here and the PHRASE below carries the
        // text.
        LiniaZ(poziom, QLatin1StringView("DATE"), tekst, true);
    }
    if (ged7) {
        // With no phrase from the stored text, the two-style form of the date is tried; an empty
        // result writes no PHRASE.
        if (fraza.isEmpty())
            fraza = TekstDatyDwustylowej(data);
        if (!fraza.isEmpty())
            Linia(poziom + 1, QStringLiteral("PHRASE"), fraza);
    }
}

void TGedExporter::Eksportuj(const QString& nazwaPliku)
{
    const QString nazwa = Przytnij(nazwaPliku);
    if (nazwa.isEmpty())
        throw EKroGedExport(rsBrakNazwyPliku);
    plik_ = nazwa;
    wyjscie_.clear();
    // The counters are set back so that the same object can export again and Podsumowanie speaks
    // of the last run only.
    Osob = Rodzin = Zdarzen = PolOsob = Zrodel = Cytowan = Dokumentow = Chronionych = Pominietych = Wierszy = 0;
    dozwolone_.clear();
    // A moment set from outside takes the place of the clock, which makes the header of two runs
    // repeatable.
    const QDateTime chwila = Chwila.isValid() ? Chwila : QDateTime::currentDateTime();
    sz_ = std::make_unique<TSzczegoly>();
    sz_->Chwila = chwila;

    // The lines go out in chunks to a temporary file beside the target,
    // which replaces the target only when the whole run succeeded.
    QSaveFile f(nazwa);
    if (!f.open(QIODevice::WriteOnly))
        throw EKroGedExport(Formatuj(rsNieZapisano, {nazwa, OpisBleduZapisu(f, KodBleduSystemu())}));
    // From here Splucz may write. It must be cleared before f goes out of scope, as is done on
    // both ways out below.
    zapis_ = &f;
    // The file begins with the UTF-8 byte order mark. It is set before any line, as the writers
    // only append.
    wyjscie_ = QByteArrayLiteral("\xEF\xBB\xBF");
    // Somewhat more than a chunk, so that the line that passes the limit usually fits without
    // moving the buffer.
    wyjscie_.reserve(kPorcja + 4096);
    // One read transaction over the whole build: a consistent picture.
    try {
        WBloku(db_, [&] {
            // The order matters: pointers are written only to numbered records, details must be
            // loaded before persons and families use them, and PiszRodziny needs what PiszOsoby
            // leaves in powiazania_.
            NumerujRekordy();
            WczytajSzczegoly();
            PiszNaglowek();
            PiszZglaszajacego();
            PiszOsoby();
            PiszRodziny();
            PiszZrodla();
            PiszRepozytoria();
            PiszDokumenty();
        });
    } catch (...) {
        zapis_ = nullptr;
        // Drops the temporary file, so a target from an earlier export stays as it was; the error
        // then goes on to the caller.
        f.cancelWriting();
        throw;
    }
    wyjscie_ += "0 TRLR\r\n";
    ++Wierszy;
    zapis_ = nullptr;
    // The buffer is flushed first: a commit may report success for a file
    // whose buffered tail never reached a full disk.
    const bool zapisane = f.write(wyjscie_) == wyjscie_.size() && f.flush();
    // Read straight after the write, before another call can replace the system's code. When the
    // write succeeded and the commit failed, it is read again below.
    int kod = KodBleduSystemu();
    if (!zapisane || !f.commit()) {
        if (zapisane)
            kod = KodBleduSystemu();
        throw EKroGedExport(Formatuj(rsNieZapisano, {nazwa, OpisBleduZapisu(f, kod)}));
    }
    wyjscie_.clear();
    // The loaded details and links can be large and serve one run only.
    sz_.reset();
    powiazania_.reset();
}

void TGedExporter::Splucz()
{
    // Does nothing until about 1 MB has gathered, and nothing when no file is set. What remains at
    // the end is written by Eksportuj itself.
    if (wyjscie_.size() < kPorcja || !zapis_)
        return;
    // A short write is a failure too. The exception leaves through the writers to Eksportuj, which
    // discards the temporary file.
    if (zapis_->write(wyjscie_) != wyjscie_.size()) {
        const int kod = KodBleduSystemu();
        throw EKroGedExport(Formatuj(rsNieZapisano, {plik_, OpisBleduZapisu(*zapis_, kod)}));
    }
    // Cuts the content but keeps the reserved room for the next chunk.
    wyjscie_.truncate(0);
}

QString TGedExporter::Podsumowanie() const
{
    QString s = Formatuj(rsSumStandard, {NazwaStandardu(opcje_.Standard)}) + u'\n';
    s += u'\n';
    s += Formatuj(rsSumOsoby, {Osob}) + u'\n';
    s += Formatuj(rsSumRodziny, {Rodzin}) + u'\n';
    s += Formatuj(rsSumZdarzenia, {Zdarzen}) + u'\n';
    s += Formatuj(rsSumPola, {PolOsob}) + u'\n';
    s += Formatuj(rsSumZrodla, {Zrodel}) + u'\n';
    s += Formatuj(rsSumCytowania, {Cytowan}) + u'\n';
    s += Formatuj(rsSumDokumenty, {Dokumentow}) + u'\n';
    s += Formatuj(rsSumWiersze, {Wierszy}) + u'\n';
    // The last two lines appear only when there is something to tell; the others are printed even
    // for a count of 0.
    if (Chronionych > 0)
        s += Formatuj(rsSumChronione, {Chronionych}) + u'\n';
    if (Pominietych > 0)
        s += Formatuj(rsSumPominiete, {Pominietych}) + u'\n';
    return s;
}

void TGedExporter::NumerujRekordy()
{
    // Gives each record a number from 1 in id order, in a table indexed by the id; 0 means the
    // record is not written. Ids 3 and 7 give a table of 8 entries with 1 at index 3 and 2 at
    // index 7.
    auto numeruj = [this](const QString& tabela, QVector<qint32>& nr, bool wlaczone, const QString& warunek) {
        nr.clear();
        const QString t = CytujIdentyfikator(tabela);
        nr.fill(0, int(db_.Liczba(QStringLiteral("SELECT COALESCE(MAX(id), 0) + 1 FROM %1").arg(t))));
        // A section switched off keeps a table of zeros, so pointers into it are left out by the
        // same test that skips a missing record.
        if (!wlaczone)
            return;
        int n = 0;
        for (auto w = db_.Wiersze(QStringLiteral("SELECT id FROM %1%2 ORDER BY id").arg(t, warunek)); !w->KoniecWierszy;
             w->Dalej())
            nr[int(w->PoleNr(0).JakoLiczba64())] = ++n;
    };
    numeruj(QStringLiteral("person"), nrOsob_, true, QString());
    numeruj(QStringLiteral("union_rec"), nrRodzin_, true, QString());
    numeruj(QStringLiteral("source"), nrZrodel_, opcje_.Zrodla, QString());
    numeruj(QStringLiteral("repository"), nrRepo_, opcje_.Zrodla, QString());
    // Only the media that get an OBJE record are numbered, so no pointer
    // names a record that is not in the file.
    numeruj(
        QStringLiteral("media"), nrDok_, opcje_.Dokumenty, QStringLiteral(" WHERE TRIM(COALESCE(rel_path, '')) <> ''"));
    // As long as the table of person numbers, so the same ids can index both.
    zyjacy_.fill(0, nrOsob_.size());
    if (opcje_.ChronZyjacych) {
        for (auto w = db_.Wiersze(QStringLiteral("SELECT p.id FROM person p WHERE ") + WarunekZyjacych("p.id"));
             !w->KoniecWierszy; w->Dalej()) {
            const qint64 id = w->PoleNr(0).JakoLiczba64();
            if (id >= 1 && id < zyjacy_.size())
                zyjacy_[int(id)] = 1;
            // Counts each protected person for the summary.
            ++Chronionych;
        }
    }
}

void TGedExporter::WczytajSzczegoly()
{
    TSzczegoly& s = *sz_;

    // The places, which the events name by id.
    for (auto w = db_.Wiersze(QStringLiteral("SELECT id, name, lat, lon FROM place ORDER BY id")); !w->KoniecWierszy;
         w->Dalej()) {
        TMiejsceW m;
        // Kept apart from the text, because an event falls back on its own place text for a NULL
        // name but not for an empty one.
        m.MaNazwe = !w->PoleNr(1).CzyNull();
        m.Nazwa = w->PoleNr(1).JakoTekst();
        m.MaWspolrzedne = !w->PoleNr(2).CzyNull();
        if (m.MaWspolrzedne) {
            m.Szerokosc = Wspolrzedna(w->PoleNr(2).JakoUlamek(), 'N', 'S');
            m.Dlugosc = Wspolrzedna(w->PoleNr(3).JakoUlamek(), 'E', 'W');
            // Formatted and encoded once per place, however many events happen there.
            m.SzerokoscUtf8 = m.Szerokosc.toUtf8();
            m.DlugoscUtf8 = m.Dlugosc.toUtf8();
        }
        m.NazwaUtf8 = Przytnij(m.Nazwa).toUtf8();
        s.Miejsca.Dodaj(w->PoleNr(0).JakoLiczba64(), m);
    }
    // The index by owner exists only after this call; the same holds for the three citation groups
    // below.
    s.Miejsca.Zamknij();
    if (opcje_.Zrodla) {
        // The class and type columns hold a few words repeated over many rows, so each word is
        // converted once and shared.
        TKody kody;
        for (auto w = db_.Wiersze(QStringLiteral(
                 "SELECT c.id, c.source_id, c.page, c.act_no, c.act_type, c.act_date, c.confidence, c.src_class, "
                 "c.info_class, c.evidence_class, c.transcription, c.translation, c.lang_orig, c.note, c.target_type, "
                 "c.target_id FROM citation c WHERE c.target_type IN ('person', 'event', 'union') ORDER BY c.id"));
             !w->KoniecWierszy; w->Dalej()) {
            const TKroKursor& k = w->Kursor();
            // The bytes belong to the current row and are gone after the next step, so the text is
            // copied; empty columns cost no conversion.
            const auto t = [&](int i) {
                const QByteArrayView b = k.KolumnaUtf8(i);
                return b.isEmpty() ? QString() : QString::fromUtf8(b);
            };
            TCytowanieW c;
            c.Id = k.KolumnaInt64(0);
            c.Zrodlo = k.KolumnaInt64(1);
            c.Strona = t(2);
            c.Akt = t(3);
            c.Rodzaj = kody.Tekst(k.KolumnaUtf8(4));
            c.DataAktu = t(5);
            c.MaPewnosc = !k.KolumnaNull(6);
            c.Pewnosc = k.KolumnaInt64(6);
            c.MZrodlo = kody.Tekst(k.KolumnaUtf8(7));
            c.MInformacja = kody.Tekst(k.KolumnaUtf8(8));
            c.MDowod = kody.Tekst(k.KolumnaUtf8(9));
            c.Transkrypcja = t(10);
            c.Tlumaczenie = t(11);
            c.Jezyk = kody.Tekst(k.KolumnaUtf8(12));
            c.Nota = t(13);
            // The WHERE clause admits only person, event and union, whose first letters differ, so
            // one letter picks the group and the column is never empty here.
            const char rodzaj = k.KolumnaUtf8(14).front();
            const qint64 cel = k.KolumnaInt64(15);
            (rodzaj == 'p'       ? s.CytowaniaOsob
                    : rodzaj == 'e' ? s.CytowaniaZdarzen
                                    : s.CytowaniaZwiazkow)
                .Dodaj(cel, std::move(c));
        }
        s.CytowaniaOsob.Zamknij();
        s.CytowaniaZdarzen.Zamknij();
        s.CytowaniaZwiazkow.Zamknij();
    }
    if (opcje_.Dokumenty) {
        for (auto w = db_.Wiersze(QStringLiteral(
                 "SELECT ml.media_id, COALESCE(ml.role, ''), COALESCE(ml.caption, ''), COALESCE(ml.is_primary, 0), "
                 "ml.target_type, ml.target_id FROM media_link ml "
                 "WHERE ml.target_type IN ('person', 'event', 'union', 'citation') "
                 "ORDER BY ml.target_type, ml.target_id, ml.is_primary DESC, ml.sort_order, ml.id"));
             !w->KoniecWierszy; w->Dalej()) {
            TOdnosnikW o;
            o.Dokument = w->PoleNr(0).JakoLiczba64();
            o.Rola = w->PoleNr(1).JakoTekst();
            o.Podpis = w->PoleNr(2).JakoTekst();
            o.Glowne = w->PoleNr(3).JakoLiczba64() == 1;
            const QString typ = w->PoleNr(4).JakoTekst();
            // The first letter of the target type is the letter PiszOdnosnikiDokumentow asks with:
            // p, e, u or c. The query puts the primary media first, and that order is kept in the
            // file.
            s.Odnosniki[TSzczegoly::K(typ.at(0).toLatin1(), w->PoleNr(5).JakoLiczba64())].append(o);
        }
        // Media can also belong to a source through their own column; these links have no role,
        // caption or primary mark.
        for (auto w = db_.Wiersze(
                 QStringLiteral("SELECT m.id, m.source_id FROM media m WHERE m.source_id IS NOT NULL ORDER BY m.id"));
             !w->KoniecWierszy; w->Dalej()) {
            TOdnosnikW o;
            o.Dokument = w->PoleNr(0).JakoLiczba64();
            s.Odnosniki[TSzczegoly::K('s', w->PoleNr(1).JakoLiczba64())].append(o);
        }
    }
    for (auto w = db_.Wiersze(QStringLiteral("SELECT er.event_id, er.role, COALESCE(er.person_text, ''), "
                                             "COALESCE(er.person_id, 0), COALESCE(er.note, ''), COALESCE(")
             + PodzapytanieNazwyOsoby(QStringLiteral("er.person_id"))
             + QStringLiteral(", '') FROM event_role er ORDER BY er.event_id, er.sort_order, er.id"));
         !w->KoniecWierszy; w->Dalej()) {
        TRolaW r;
        r.Rola = w->PoleNr(1).JakoTekst();
        r.Osoba = w->PoleNr(3).JakoLiczba64();
        r.Nota = w->PoleNr(4).JakoTekst();
        // The linked person's present name goes before the text stored with the role. A role that
        // has neither is left out.
        r.Nazwa = Przytnij(w->PoleNr(5).JakoTekst());
        if (r.Nazwa.isEmpty())
            r.Nazwa = Przytnij(w->PoleNr(2).JakoTekst());
        if (!r.Nazwa.isEmpty())
            s.Role[w->PoleNr(0).JakoLiczba64()].append(r);
    }
    if (opcje_.Standard == sgGed7) {
        for (auto w = db_.Wiersze(
                 QStringLiteral("SELECT place_id, name, lang FROM place_name WHERE COALESCE(is_primary, 0) = 0 AND "
                                "TRIM(COALESCE(lang, '')) <> '' AND TRIM(name) <> '' ORDER BY place_id, "
                                "COALESCE(year_from, 0), name"));
             !w->KoniecWierszy; w->Dalej()) {
            // The language comes first and in small letters, so "PL" and "pl" count as one.
            // PiszTlumaczeniaMiejsca splits the entry at its first tab.
            const QString wpis
                = MaleLitery(Przytnij(w->PoleNr(2).JakoTekst())) + u'\t' + Przytnij(w->PoleNr(1).JakoTekst());
            QStringList& lista = s.Tlumaczenia[w->PoleNr(0).JakoLiczba64()];
            // One name may be stored for several spans of years; the file needs it once.
            if (!lista.contains(wpis))
                lista.append(wpis);
        }
    }
}

void TGedExporter::PiszNaglowek()
{
    const TStandardGed st = opcje_.Standard;
    const bool g7 = st == sgGed7;
    // Written directly, as HEAD is a record line without an xref.
    wyjscie_ += "0 HEAD\r\n";
    ++Wierszy;
    if (g7) {
        // In 7.0 the version comes first, because it tells a reader how to take the rest; the
        // other dialects name it further down.
        Linia(1, "GEDC", QString());
        Linia(2, "VERS", WersjaGedcom(st));
        // SCHMA ties each of the program's own tags to a URI, as 7.0 asks of documented extension
        // tags.
        Linia(1, "SCHMA", QString());
        for (int i = 0; i < LiczbaTagowWlasnych(); ++i)
            Linia(2, "TAG", TagWlasny(i) + u' ' + UrnTaguWlasnego(i));
    }
    Linia(1, "SOUR", "KRONIKARIUM");
    Linia(2, "NAME", "Kronikarium");
    Linia(2, "VERS", "1.0");
    Linia(2, "CORP", "Tolvi");
    if (st == sgMyHeritage)
        Linia(1, "DEST", "MYHERITAGE");
    const QDate dzis = sz_->Chwila.date();
    // Day without a leading zero, month by its GEDCOM code and the year padded to four digits, as
    // in "5 MAR 1850".
    Linia(1, "DATE",
        QStringLiteral("%1 %2 %3")
            .arg(dzis.day())
            .arg(QLatin1String(kMiesiace[dzis.month() - 1]))
            .arg(dzis.year(), 4, 10, QChar(u'0')));
    Linia(2, "TIME", sz_->Chwila.time().toString(QStringLiteral("HH:mm:ss")));
    if (!g7) {
        // HEAD.FILE is a structure of 5.5.1 only.
        Linia(1, "FILE", QFileInfo(plik_).fileName());
        Linia(1, "GEDC", QString());
        Linia(2, "VERS", WersjaGedcom(st));
        Linia(2, "FORM", "LINEAGE-LINKED");
        Linia(1, "CHAR", KodowanieGedcom(st));
        Linia(1, "LANG", "Polish");
    } else {
        Linia(1, "LANG", "pl");
    }
    // Points to the record PiszZglaszajacego writes; the two texts must stay the same.
    LiniaWskaznika(1, "SUBM", "@U1@");
}

void TGedExporter::PiszZglaszajacego()
{
    LiniaRekordu("@U1@", "SUBM");
    const QString n = Przytnij(opcje_.Zglaszajacy);
    // A submitter record needs a name, so the program's own stands in when none was given.
    Linia(1, "NAME", n.isEmpty() ? QStringLiteral("Kronikarium") : n);
}

namespace {
// The columns of an event row, shared by persons and unions: 0 owner id,
// 1 the sort key of its date, then these from 2: the columns every event
// fills, for a union's whether it is derived, then a flag whether any of
// the rest holds a value, then the rest, which most events leave empty and
// which are read only when the flag says so. The address and the archive
// item are read for a person's events only. The occupation and the
// assessment are written only by the dialects with extensions: without
// them they are not read.
QString KolumnyZdarzenia(bool osoby, bool rozszerzenia)
{
    // The flag must name each column that is added to kolumny. A column missing here would be lost
    // for events where it is the only one filled, since ZdarzenieWiersza then does not read the
    // rest.
    QString reszta = QStringLiteral(
        "e.date_y2 IS NOT NULL OR e.date_m2 IS NOT NULL OR e.date_d2 IS NOT NULL OR e.date_dual <> 0 OR "
        "e.date_text IS NOT NULL OR e.place_text IS NOT NULL OR e.description IS NOT NULL OR e.age_text IS NOT NULL");
    QString kolumny = QStringLiteral(
        "e.date_y2, e.date_m2, e.date_d2, e.date_dual, e.date_text, e.place_text, e.description, e.age_text");
    if (osoby) {
        reszta += QStringLiteral(" OR e.address_id IS NOT NULL OR e.item_id IS NOT NULL");
        // The CASE spares events without an archive item the lookup.
        kolumny += QStringLiteral(", e.address_id, CASE WHEN e.item_id IS NULL THEN NULL ELSE (SELECT name FROM "
                                  "archive_item WHERE id = e.item_id) END");
    }
    if (rozszerzenia) {
        reszta += QStringLiteral(" OR e.fact_status <> '' OR e.is_preferred <> 0 OR e.proof_note IS NOT NULL");
        kolumny += QStringLiteral(", e.fact_status, e.is_preferred, e.proof_note");
    }
    if (osoby && rozszerzenia) {
        reszta += QStringLiteral(" OR e.occupation_id IS NOT NULL");
        kolumny += QStringLiteral(", CASE WHEN e.occupation_id IS NULL THEN NULL ELSE (SELECT name FROM archive_item "
                                  "WHERE id = e.occupation_id) END");
    }
    // The order of these columns is the contract with ZdarzenieWiersza, which reads them by
    // position: any change has to be made in both.
    return QStringLiteral("e.id, e.event_type, e.date_y, e.date_m, e.date_d, e.date_qual, e.date_cal, e.place_id, "
                          "e.note, ")
        + (osoby ? QString() : QStringLiteral("e.is_derived, ")) + u'(' + reszta + QStringLiteral("), ") + kolumny;
}

// The calendar of a code; the common one (and the empty one) without the
// general lookup.
int32_t KalendarzWiersza(const QString& kod)
{
    return kod.isEmpty() || kod == u"gregorian" ? kKalGregorianski : KalendarzZKodu(kod);
}

// The place comes from the places in memory: its name, or the event's own
// text when the place has none or the event names no place that exists.
// Codes go through kody; the texts most rows leave empty cost nothing.
void ZdarzenieWiersza(TGedExporter::TZdarzenieW& z, const TStrumien& s, const TGrupyWgId<TMiejsceW>& miejsca,
    bool osoby, bool rozszerzenia, TKody& kody)
{
    // Columns 0 and 1, the owner and the sort key, are read by TZdarzeniaWlascicieli; the event
    // itself starts at 2.
    z.Id = s.L(2);
    z.Typ = kody.Tekst(s.B(3));
    TKroDate& d = z.Data;
    WyczyscDate(d);
    d.Rok = int(s.L(4));
    d.Miesiac = int(s.L(5));
    d.Dzien = int(s.L(6));
    d.Kwalifikator = KwalifikatorZKodu(kody.Tekst(s.B(7)));
    d.Kalendarz = KalendarzWiersza(kody.Tekst(s.B(8)));
    const qint64 idMiejsca = s.L(9);
    z.Nota = PrzytnijUtf8(s.B(10)).toByteArray();
    // For a person the flag is column 11 and the rest starts at 12. For a union column 11 says
    // whether the event is derived, so the flag is 12 and the rest starts at 13.
    int k = 11;
    if (!osoby)
        z.Pochodne = s.L(k++) == 1;
    // The rest: all NULL (as read, nothing) unless the flag is set.
    const bool reszta = s.L(k++) != 0;
    QByteArrayView tekstMiejsca;
    if (reszta) {
        d.Rok2 = int(s.L(k));
        d.Miesiac2 = int(s.L(k + 1));
        d.Dzien2 = int(s.L(k + 2));
        d.Podwojna = s.L(k + 3) != 0;
        const QByteArrayView tekstDaty = s.B(k + 4);
        d.Tekst = tekstDaty.isEmpty() ? QString() : QString::fromUtf8(tekstDaty);
        tekstMiejsca = s.B(k + 5);
        z.Opis = TekstUtf8(s.B(k + 6));
        z.Wiek = TekstUtf8(s.B(k + 7));
        // Past the eight columns both owners have. The steps below must add up the same blocks,
        // under the same conditions, as KolumnyZdarzenia.
        k += 8;
        if (osoby) {
            z.AdresId = s.L(k);
            z.Instytucja = TekstUtf8(s.B(k + 1));
            k += 2;
        }
        if (rozszerzenia) {
            z.Status = TekstUtf8(s.B(k));
            z.Preferowany = s.L(k + 1) != 0;
            z.Uzasadnienie = TekstUtf8(s.B(k + 2));
            if (osoby)
                z.Zawod = TekstUtf8(s.B(k + 3));
        }
    }
    // Id 0 stands for no place. An id that finds no place in memory is treated the same way below.
    const auto [m, ile] = idMiejsca != 0 ? miejsca.Wiersze(idMiejsca) : std::pair<const TMiejsceW*, int>(nullptr, 0);
    z.Wspolrzedne = nullptr;
    if (ile > 0) {
        // A place that exists but has a NULL name still gives its id and coordinates; only the
        // name comes from the event.
        z.Miejsce = m->MaNazwe ? m->NazwaUtf8 : PrzytnijUtf8(tekstMiejsca).toByteArray();
        z.MiejsceId = idMiejsca;
        if (m->MaWspolrzedne)
            z.Wspolrzedne = m;
    } else {
        z.Miejsce = PrzytnijUtf8(tekstMiejsca).toByteArray();
        // With 0 no translations are looked up for a text that belongs to no place.
        z.MiejsceId = 0;
    }
}

// The events of persons or of unions, owner after owner in the owners' id
// order, each owner's in the order of their dates (undated last) and ids,
// read from the table in its own order in one pass: sorting every event
// row by owner, or reading the rows through an index one by one, costs
// several times more. A first pass gives each owner's highest event id; the
// events read on the way to it that belong to owners further on are kept
// until their turn (few when the events went in owner by owner).
class TZdarzeniaWlascicieli {
public:
    TZdarzeniaWlascicieli(TKroDb& db, const QString& wlasciciel, const QString& warunek, bool osoby, bool rozszerzenia)
        : osoby_(osoby)
        , rozszerzenia_(rozszerzenia)
    {
        // Tells for each owner how far the second reading has to go before that owner's events are
        // complete.
        for (auto w = db.Wiersze(QStringLiteral("SELECT e.%1, MAX(e.id) FROM event e WHERE %2 GROUP BY e.%1")
                                     .arg(wlasciciel, warunek));
             !w->KoniecWierszy; w->Dalej()) {
            const qint64 o = w->PoleNr(0).JakoLiczba64();
            const qint64 ostatni = w->PoleNr(1).JakoLiczba64();
            if (o >= 0 && o < kGranica) {
                // New entries are filled with 0, which Wez takes as an owner without events.
                if (o >= ostatnie_.size())
                    ostatnie_.resize(o + 1, 0);
                ostatnie_[o] = ostatni;
            } else {
                ostatnieDuze_.insert(o, ostatni);
            }
        }
        // The sort key 99999999 puts undated events behind the dated ones. The rows themselves
        // come by event id; Wez sorts each owner's few events in memory.
        s_ = TStrumien(db,
            QStringLiteral("SELECT e.%1, COALESCE(e.date_sort, 99999999), ").arg(wlasciciel)
                + KolumnyZdarzenia(osoby, rozszerzenia)
                + QStringLiteral(" FROM event e WHERE %1 ORDER BY e.id").arg(warunek));
    }
    // The events of one owner, valid until the next call; each owner is
    // asked once, in id order.
    const QVector<TGedExporter::TZdarzenieW>& Wez(qint64 wlasciciel, const TGrupyWgId<TMiejsceW>& miejsca)
    {
        wiersze_.clear();
        wynik_.clear();
        qint64 ostatni = 0;
        if (wlasciciel >= 0 && wlasciciel < kGranica) {
            if (wlasciciel < ostatnie_.size())
                ostatni = ostatnie_[wlasciciel];
        } else {
            ostatni = ostatnieDuze_.value(wlasciciel, 0);
        }
        if (ostatni == 0)
            return wynik_;
        // Reads on until the owner's last event. If owner 1 has events 1 and 5 and owner 2 has 2
        // to 4, the call for owner 1 reads all five and sets three aside; the call for owner 2
        // reads nothing and takes those three.
        for (; !s_.Koniec() && s_.L(2) <= ostatni; s_.Dalej()) {
            const qint64 o = s_.L(0);
            // The reference is used only within this pass, since the next insertion into the hash
            // may move its entries.
            QVector<TWiersz>& cel = o == wlasciciel ? wiersze_ : czekajace_[o];
            cel.emplace_back();
            cel.back().Data = s_.L(1);
            ZdarzenieWiersza(cel.back().Z, s_, miejsca, osoby_, rozszerzenia_, kody_);
        }
        // Events read during the calls for earlier owners. They are taken out here, so the store
        // holds only owners still to come and rows whose owner is not asked for.
        if (!czekajace_.isEmpty()) {
            const auto it = czekajace_.find(wlasciciel);
            if (it != czekajace_.end()) {
                for (TWiersz& w : *it)
                    wiersze_.append(std::move(w));
                czekajace_.erase(it);
            }
        }
        // Dates first, then ids. Ids are unique, so no two rows compare equal and a stable sort is
        // not needed.
        std::sort(wiersze_.begin(), wiersze_.end(), [](const TWiersz& a, const TWiersz& b) {
            return a.Data != b.Data ? a.Data < b.Data : a.Z.Id < b.Z.Id;
        });
        wynik_.reserve(wiersze_.size());
        for (TWiersz& w : wiersze_)
            wynik_.append(std::move(w.Z));
        return wynik_;
    }

private:
    static constexpr qint64 kGranica = 1 << 24;
    struct TWiersz {
        qint64 Data = 0;
        TGedExporter::TZdarzenieW Z;
    };
    bool osoby_, rozszerzenia_;
    QVector<qint64> ostatnie_; // by owner id
    QHash<qint64, qint64> ostatnieDuze_;
    QHash<qint64, QVector<TWiersz>> czekajace_;
    QVector<TWiersz> wiersze_;
    QVector<TGedExporter::TZdarzenieW> wynik_;
    TKody kody_;
    TStrumien s_;
};

} // namespace

// The primary names of persons (one at most per person, by the schema's
// unique index), read in table order beside the persons: joined to each
// person instead, every name costs two lookups. A first pass gives the
// name row of each person; rows read on the way to it that belong to
// persons further on are kept until their turn.
class TNazwyGlowne {
public:
    struct TNazwa {
        QString Imie, DrugieImie, Nazwisko, Rodowe, Przedrostek, Przyrostek; // trimmed
    };
    explicit TNazwyGlowne(TKroDb& db)
    {
        // The id of the name row tells Wez how far to read for each person.
        for (auto w = db.Wiersze(QStringLiteral("SELECT person_id, id FROM person_name WHERE is_primary = 1"));
             !w->KoniecWierszy; w->Dalej()) {
            const qint64 o = w->PoleNr(0).JakoLiczba64(), nazwa = w->PoleNr(1).JakoLiczba64();
            if (o >= 0 && o < kGranica) {
                if (o >= wiersze_.size())
                    wiersze_.resize(o + 1, kBrak);
                wiersze_[o] = nazwa;
            } else {
                wierszeDuze_.insert(o, nazwa);
            }
        }
        s_ = TStrumien(db,
            QStringLiteral("SELECT id, person_id, given1, given2, surname, maiden, surname_pre, suffix FROM "
                           "person_name WHERE is_primary = 1 ORDER BY id"));
    }
    // The name of a person, or nothing; each person is asked once, in id order.
    std::optional<TNazwa> Wez(qint64 osoba)
    {
        qint64 wiersz = kBrak;
        if (osoba >= 0 && osoba < kGranica)
            wiersz = osoba < wiersze_.size() ? wiersze_[osoba] : kBrak;
        else
            wiersz = wierszeDuze_.value(osoba, kBrak);
        if (wiersz == kBrak)
            return std::nullopt;
        // A name set aside earlier lies behind the reader, so it has to be looked for before
        // reading on.
        if (!czekajace_.isEmpty())
            if (const auto it = czekajace_.find(osoba); it != czekajace_.end()) {
                TNazwa n = std::move(*it);
                czekajace_.erase(it);
                return n;
            }
        for (; !s_.Koniec() && s_.L(0) <= wiersz; s_.Dalej()) {
            TNazwa n {TekstUtf8(s_.B(2)), TekstUtf8(s_.B(3)), TekstUtf8(s_.B(4)), TekstUtf8(s_.B(5)),
                TekstUtf8(s_.B(6)), TekstUtf8(s_.B(7))};
            if (s_.L(0) == wiersz) {
                // The reader steps past the row before returning; otherwise the next call would
                // meet it again and set aside a name already given out.
                s_.Dalej();
                return n;
            }
            // Belongs to another person, whose turn comes later.
            czekajace_.insert(s_.L(1), std::move(n));
        }
        return std::nullopt;
    }

private:
    static constexpr qint64 kGranica = 1 << 24;
    // A value that no ordinary row id takes, so that 0 stays usable as an id.
    static constexpr qint64 kBrak = std::numeric_limits<qint64>::min();
    QVector<qint64> wiersze_; // by person id: the id of the name row
    QHash<qint64, qint64> wierszeDuze_;
    QHash<qint64, TNazwa> czekajace_;
    TStrumien s_;
};

// The links of persons to unions (child_link, union_partner), each table
// read once in its own order and walked in the orders the records need,
// sorted in memory: SQLite sorting the rows for each order costs several
// times more. A table whose ordering columns hold anything but whole numbers
// and NULLs (which SQLite orders by the kind of value first) is read in
// those orders by SQLite itself instead.
struct TGedExporter::TPowiazania {
    struct TDziecko {
        qint64 Id = 0, Zwiazek = 0, Osoba = 0; // a NULL owner is 0, as TStrumien reads it
        int Ojciec = 0, Matka = 0; // numbers of Kody
    };
    struct TPartner {
        qint64 Id = 0, Zwiazek = 0, Osoba = 0;
        int Rola = 0;
        bool Kobieta = false; // the person's sex is F
        // A NULL owner is stored as 0, so these flags are what tells it from an owner whose id
        // really is 0.
        bool ZwiazekJest = false, OsobaJest = false; // not NULL
    };
    // A walk in one order; Przy(k) as TStrumien's.
    template <typename T> class TPrzejscie {
    public:
        TPrzejscie(const QVector<T>& wiersze, qint64 T::*klucz)
            : wiersze_(wiersze)
            , klucz_(klucz)
        {
        }
        bool Przy(qint64 k)
        {
            // Moves only forward, like TStrumien: keys must be asked in rising order, and the
            // caller steps past each matching row with Dalej.
            while (i_ < kolejnosc_.size() && Klucz() < k)
                ++i_;
            return i_ < kolejnosc_.size() && Klucz() == k;
        }
        void Dalej() { ++i_; }
        const T& W() const { return wiersze_[kolejnosc_[i_]]; }
        // Row numbers in the order of this walk. Several walks can thus share one vector of rows,
        // each with an order of its own.
        QVector<qint32> kolejnosc_;

    private:
        qint64 Klucz() const { return wiersze_[kolejnosc_[i_]].*klucz_; }
        // Only the reference is bound when the walk is made; the rows come later. It also ties the
        // walk to its TPowiazania, which therefore must not be copied or moved.
        const QVector<T>& wiersze_;
        qint64 T::*klucz_;
        qsizetype i_ = 0;
    };

    TKody Kody;
    // child_link by person (is_primary DESC, id) and by union (sort_order, id).
    TPrzejscie<TDziecko> DzieciOsob {dzieci_, &TDziecko::Osoba}, DzieciZwiazkow {dzieci_, &TDziecko::Zwiazek};
    // union_partner by person (COALESCE(seq, 0), id).
    TPrzejscie<TPartner> ZwiazkiOsob {partnerzy_, &TPartner::Osoba};

    explicit TPowiazania(TKroDb& db)
        : db_(db)
    {
        WczytajDzieci();
        WczytajPartnerow();
    }

    // Marks a person written, for the union side of the partners.
    void Osoba(qint64 id, bool kobieta)
    {
        if (id >= 0 && id < kGranica) {
            if (id >= osoby_.size())
                osoby_.resize(id + 1, 0);
            // Must be called for each person before PartnerzyZwiazkow, which takes an unmarked
            // person for one that does not exist.
            osoby_[id] = kobieta ? 2 : 1;
        } else {
            osobyDuze_.insert(id, kobieta);
        }
    }
    // union_partner rows of persons that exist, by union (NULL first) and id;
    // asked once, after every person was marked.
    TPrzejscie<TPartner>& PartnerzyZwiazkow()
    {
        // The order is built on the first call. A later call returns the same walk, wherever it
        // stands by then.
        if (!partnerzyZwiazkowGotowi_) {
            partnerzyZwiazkowGotowi_ = true;
            // These rows are appended behind the ones already there. The row numbers of the person
            // walk stay right because nothing before them moves.
            if (partnerzyPoSql_)
                CzytajPoSql(QStringLiteral("SELECT up.id, up.union_id, up.person_id, up.role, p.sex FROM "
                                           "union_partner up JOIN person p ON p.id = up.person_id ORDER BY "
                                           "up.union_id, up.id"),
                    partnerzy_, PartnerzyZwiazkow_);
            else
                UlozPartnerowZwiazkow();
        }
        return PartnerzyZwiazkow_;
    }

private:
    static constexpr qint64 kGranica = 1 << 24;
    // The ordering columns hold whole numbers and NULLs only.
    static QString WarunekLiczb(const QStringList& kolumny)
    {
        QStringList w;
        // SQLite columns may hold a text where a number is expected, and such values sort after
        // the numbers. The comparisons in memory know only numbers and NULLs.
        for (const QString& k : kolumny)
            w << QStringLiteral("typeof(%1) IN ('integer', 'null')").arg(k);
        return w.join(QStringLiteral(" AND "));
    }

    void WczytajDzieci()
    {
        if (!CzytajDzieciWgTabeli()) {
            // The reading in table order may have stopped half-way, so its rows are dropped first.
            // The two queries then put each link into dzieci_ twice, once per walk, and each walk
            // sees only its own copies.
            dzieci_.clear();
            DzieciOsob.kolejnosc_.clear();
            DzieciZwiazkow.kolejnosc_.clear();
            CzytajPoSql(QStringLiteral("SELECT id, union_id, person_id, rel_father, rel_mother FROM child_link WHERE "
                                       "person_id IS NOT NULL ORDER BY person_id, is_primary DESC, id"),
                dzieci_, DzieciOsob);
            CzytajPoSql(QStringLiteral("SELECT id, union_id, person_id, rel_father, rel_mother FROM child_link WHERE "
                                       "union_id IS NOT NULL ORDER BY union_id, sort_order, id"),
                dzieci_, DzieciZwiazkow);
        }
    }

    // False, having read part of the table, when an ordering column holds
    // other than a whole number or NULL.
    bool CzytajDzieciWgTabeli()
    {
        // Sort keys beside the rows: a NULL is below every number.
        struct TKlucze {
            qint64 Kolejnosc = 0, Glowne = 0;
            bool KolejnoscJest = false, GlowneJest = false, ZwiazekJest = false, OsobaJest = false;
        };
        QVector<TKlucze> klucze;
        for (auto w = db_.Wiersze(
                 QStringLiteral("SELECT id, union_id, person_id, rel_father, rel_mother, sort_order, is_primary, ")
                 + WarunekLiczb({QStringLiteral("union_id"), QStringLiteral("person_id"), QStringLiteral("sort_order"),
                     QStringLiteral("is_primary")})
                 + QStringLiteral(" FROM child_link"));
             !w->KoniecWierszy; w->Dalej()) {
            const TKroKursor& k = w->Kursor();
            // Column 7 is the result of WarunekLiczb for this row; anything but 1 hands the whole
            // table over to the SQL orders.
            if (k.KolumnaInt64(7) != 1)
                return false;
            TDziecko d;
            d.Id = k.KolumnaInt64(0);
            d.Zwiazek = k.KolumnaInt64(1);
            d.Osoba = k.KolumnaInt64(2);
            d.Ojciec = Kody.Nr(k.KolumnaUtf8(3));
            d.Matka = Kody.Nr(k.KolumnaUtf8(4));
            TKlucze kl;
            kl.ZwiazekJest = !k.KolumnaNull(1);
            kl.OsobaJest = !k.KolumnaNull(2);
            // A NULL reads as 0 in the number column, so its presence is noted separately for the
            // comparisons below.
            kl.KolejnoscJest = !k.KolumnaNull(5);
            kl.Kolejnosc = k.KolumnaInt64(5);
            kl.GlowneJest = !k.KolumnaNull(6);
            kl.Glowne = k.KolumnaInt64(6);
            dzieci_.append(d);
            klucze.append(kl);
        }
        // Links without a person or without a union stay out of that walk, as the WHERE clauses of
        // the SQL way leave them out.
        for (qint32 i = 0; i < dzieci_.size(); ++i) {
            if (klucze[i].OsobaJest)
                DzieciOsob.kolejnosc_.append(i);
            if (klucze[i].ZwiazekJest)
                DzieciZwiazkow.kolejnosc_.append(i);
        }
        // Must give the same order as the query in WczytajDzieci. By example, is_primary values 1,
        // 0 and NULL come in just that order; equal ones go by id.
        std::sort(DzieciOsob.kolejnosc_.begin(), DzieciOsob.kolejnosc_.end(), [&](qint32 a, qint32 b) {
            const TDziecko &x = dzieci_[a], &y = dzieci_[b];
            if (x.Osoba != y.Osoba)
                return x.Osoba < y.Osoba;
            const TKlucze &kx = klucze[a], &ky = klucze[b];
            // is_primary DESC: the NULLs last.
            if (kx.GlowneJest != ky.GlowneJest)
                return kx.GlowneJest;
            if (kx.Glowne != ky.Glowne)
                return kx.Glowne > ky.Glowne;
            return x.Id < y.Id;
        });
        // Ascending sort_order puts NULL first, as SQLite does, so the test here is the reverse of
        // the one for is_primary.
        std::sort(DzieciZwiazkow.kolejnosc_.begin(), DzieciZwiazkow.kolejnosc_.end(), [&](qint32 a, qint32 b) {
            const TDziecko &x = dzieci_[a], &y = dzieci_[b];
            if (x.Zwiazek != y.Zwiazek)
                return x.Zwiazek < y.Zwiazek;
            const TKlucze &kx = klucze[a], &ky = klucze[b];
            if (kx.KolejnoscJest != ky.KolejnoscJest)
                return !kx.KolejnoscJest;
            if (kx.Kolejnosc != ky.Kolejnosc)
                return kx.Kolejnosc < ky.Kolejnosc;
            return x.Id < y.Id;
        });
        return true;
    }

    void WczytajPartnerow()
    {
        partnerzyPoSql_ = !CzytajPartnerowWgTabeli();
        if (partnerzyPoSql_) {
            partnerzy_.clear();
            ZwiazkiOsob.kolejnosc_.clear();
            // This walk serves the FAMS lines, which need neither role nor sex; PartnerzyZwiazkow
            // reads both in a query of its own.
            CzytajPoSql(QStringLiteral("SELECT id, union_id, person_id, NULL, NULL FROM union_partner WHERE "
                                       "person_id IS NOT NULL ORDER BY person_id, COALESCE(seq, 0), id"),
                partnerzy_, ZwiazkiOsob);
        }
    }

    // False, having read part of the table, when an ordering column holds
    // other than a whole number or NULL.
    bool CzytajPartnerowWgTabeli()
    {
        QVector<qint64> seq;
        for (auto w = db_.Wiersze(QStringLiteral("SELECT id, union_id, person_id, role, seq, ")
                 + WarunekLiczb({QStringLiteral("union_id"), QStringLiteral("person_id"), QStringLiteral("seq")})
                 + QStringLiteral(" FROM union_partner"));
             !w->KoniecWierszy; w->Dalej()) {
            const TKroKursor& k = w->Kursor();
            if (k.KolumnaInt64(5) != 1)
                return false;
            TPartner p;
            p.Id = k.KolumnaInt64(0);
            p.Zwiazek = k.KolumnaInt64(1);
            p.Osoba = k.KolumnaInt64(2);
            p.Rola = Kody.Nr(k.KolumnaUtf8(3));
            p.ZwiazekJest = !k.KolumnaNull(1);
            p.OsobaJest = !k.KolumnaNull(2);
            // The size before the append is the number the row is about to get.
            if (p.OsobaJest)
                ZwiazkiOsob.kolejnosc_.append(qint32(partnerzy_.size()));
            partnerzy_.append(p);
            seq.append(k.KolumnaInt64(4)); // COALESCE(seq, 0)
        }
        // By person, then seq with NULL counted as 0, then id: the order of the query in
        // WczytajPartnerow.
        std::sort(ZwiazkiOsob.kolejnosc_.begin(), ZwiazkiOsob.kolejnosc_.end(), [&](qint32 a, qint32 b) {
            const TPartner &x = partnerzy_[a], &y = partnerzy_[b];
            if (x.Osoba != y.Osoba)
                return x.Osoba < y.Osoba;
            if (seq[a] != seq[b])
                return seq[a] < seq[b];
            return x.Id < y.Id;
        });
        return true;
    }

    void UlozPartnerowZwiazkow()
    {
        // The inner join with person: rows of persons that exist, with their sex.
        auto& k = PartnerzyZwiazkow_.kolejnosc_;
        for (qint32 i = 0; i < partnerzy_.size(); ++i) {
            TPartner& p = partnerzy_[i];
            const qint64 o = p.Osoba;
            // 0 means the person was not marked by Osoba, 1 written, 2 written and female, the
            // same code as in osoby_.
            int stan = 0;
            if (o >= 0 && o < kGranica)
                stan = o < osoby_.size() ? osoby_[o] : 0;
            else if (const auto it = osobyDuze_.constFind(o); it != osobyDuze_.constEnd())
                stan = *it ? 2 : 1;
            // A NULL person joins no person.
            if (stan == 0 || !p.OsobaJest)
                continue;
            // The sex is filled in only here, as the persons were read after the links.
            p.Kobieta = stan == 2;
            k.append(i);
        }
        std::sort(k.begin(), k.end(), [&](qint32 a, qint32 b) {
            const TPartner &x = partnerzy_[a], &y = partnerzy_[b];
            if (x.ZwiazekJest != y.ZwiazekJest)
                return !x.ZwiazekJest; // a NULL union first
            if (x.Zwiazek != y.Zwiazek)
                return x.Zwiazek < y.Zwiazek;
            return x.Id < y.Id;
        });
    }

    // Rows read in SQLite's own order into a walk: id, union, person and two
    // codes (rel_father and rel_mother, or role and sex).
    template <typename T> void CzytajPoSql(const QString& sql, QVector<T>& wiersze, TPrzejscie<T>& przejscie)
    {
        for (auto w = db_.Wiersze(sql); !w->KoniecWierszy; w->Dalej()) {
            const TKroKursor& k = w->Kursor();
            T r;
            r.Id = k.KolumnaInt64(0);
            r.Zwiazek = k.KolumnaInt64(1);
            r.Osoba = k.KolumnaInt64(2);
            // Columns 3 and 4 mean different things for the two row types, so the caller's query
            // must fit T.
            if constexpr (std::is_same_v<T, TDziecko>) {
                r.Ojciec = Kody.Nr(k.KolumnaUtf8(3));
                r.Matka = Kody.Nr(k.KolumnaUtf8(4));
            } else {
                r.Rola = Kody.Nr(k.KolumnaUtf8(3));
                r.Kobieta = k.KolumnaUtf8(4) == "F";
            }
            // The rows arrive in the wanted order, so the walk is simply their numbers one after
            // another.
            przejscie.kolejnosc_.append(qint32(wiersze.size()));
            wiersze.append(r);
        }
    }
    TKroDb& db_;
    QVector<TDziecko> dzieci_;
    QVector<TPartner> partnerzy_;
    bool partnerzyPoSql_ = false, partnerzyZwiazkowGotowi_ = false;
    TPrzejscie<TPartner> PartnerzyZwiazkow_ {partnerzy_, &TPartner::Zwiazek};
    QVector<char> osoby_; // by id: 0 none, 1 written, 2 written and F
    QHash<qint64, bool> osobyDuze_;
};

void TGedExporter::PiszOsoby()
{
    const TStandardGed st = opcje_.Standard;
    const bool g7 = st == sgGed7;
    const bool serwis = st == sgMyHeritage || st == sgAncestry;

    // The readers opened here are each sorted by person id and move along with this one, so a
    // person's details need no query of their own.
    TStrumien osoby(
        db_, QStringLiteral("SELECT p.id, p.uuid, p.sex, p.life_status, p.note, p.user_ref FROM person p ORDER BY p.id"));
    TNazwyGlowne nazwy(db_);
    // Other names without a language, such as a married or assumed name. The ones with a language
    // are translations and go through formy.
    TStrumien inne(db_,
        QStringLiteral("SELECT person_id, COALESCE(name_type, ''), TRIM(COALESCE(given1, '') || ' ' || "
                       "COALESCE(given2, '')), COALESCE(surname, ''), COALESCE(note, '') FROM person_name "
                       "WHERE COALESCE(is_primary, 0) = 0 AND TRIM(COALESCE(lang, '')) = '' "
                       "ORDER BY person_id, sort_order, id"));
    TStrumien formy(db_,
        QStringLiteral("SELECT person_id, lang, COALESCE(given1, ''), COALESCE(given2, ''), COALESCE(surname, ''), "
                       "COALESCE(maiden, ''), COALESCE(is_forced, 0) FROM person_name WHERE is_primary = 0 AND "
                       "TRIM(COALESCE(lang, '')) <> '' ORDER BY person_id, sort_order, lang, id"));
    TZdarzeniaWlascicieli zdarzenia(db_, QStringLiteral("person_id"), QStringLiteral("e.person_id IS NOT NULL"), true,
        UzywaRozszerzen());
    // Columns are read by number below; column 10 is an empty text that is not read but keeps the
    // later numbers in place.
    TStrumien pola(db_,
        QStringLiteral("SELECT a.person_id, a.id, a.attr_key, COALESCE(a.attr_value, ''), a.date_y, a.date_m, "
                       "a.date_d, a.date_qual, COALESCE(a.date_cal, 'gregorian'), COALESCE(a.date_dual, 0), '', "
                       "COALESCE(pl.name, ''), COALESCE(pl.id, 0), COALESCE(a.note, ''), "
                       "COALESCE(a.fact_status, ''), COALESCE(a.proof_note, '') FROM person_attr a "
                       "LEFT JOIN place pl ON pl.id = a.place_id WHERE a.person_id IS NOT NULL "
                       "ORDER BY a.person_id, a.sort_order, a.id"));
    // Held by the exporter and not by this method, because PiszRodziny continues with the same
    // rows and marks.
    powiazania_ = std::make_unique<TPowiazania>(db_);
    TPowiazania& pw = *powiazania_;
    auto& zwiazki = pw.ZwiazkiOsob;
    auto& dzieci = pw.DzieciOsob;

    TTagiZdarzen tagi;
    TKody kody;
    // Plain 5.5.1 has no tag for a unique identifier, so it goes out as a reference number; 7.0
    // has UID and the other dialects take an extension tag.
    const char* const tagUuid = st == sgGed551 ? "REFN" : g7 ? "UID" : "_UID";
    // Asking for the current row's own key is true for any row and false at the end, so this walks
    // the whole table.
    for (; osoby.Przy(osoby.L(0)); osoby.Dalej()) {
        const qint64 id = osoby.L(0);
        // For a protected person names, sex, the kinds of events and fields and the family links
        // are still written; dates, places, notes, citations and media are held back by the tests
        // on p.
        const bool p = Chroniona(id);
        LiniaRekordu('I', NrOsoby(id), "INDI");

        formy_.clear();
        // The step forward stands in the loop header, so that a continue in the body moves on as
        // well; the loops below are built the same way.
        for (bool jest = formy.Przy(id); jest; formy.Dalej(), jest = formy.Przy(id)) {
            TForma f;
            f.Jezyk = Przytnij(formy.T(1));
            f.Imiona = Zlacz(formy.T(2), formy.T(3));
            f.Nazwisko = Przytnij(formy.T(4));
            f.Rodowe = Przytnij(formy.T(5));
            f.Zawsze = formy.L(6) == 1;
            // A form with a maiden name only uses it as the surname. One equal to the surname is
            // dropped, so it does not appear twice.
            if (f.Nazwisko.isEmpty()) {
                f.Nazwisko = f.Rodowe;
                f.Rodowe.clear();
            } else if (f.Rodowe == f.Nazwisko) {
                f.Rodowe.clear();
            }
            if ((f.Imiona.isEmpty() && f.Nazwisko.isEmpty()) || f.Jezyk.isEmpty())
                continue;
            formy_.append(f);
        }

        const QString plec = kody.Tekst(osoby.B(2));
        // Done for each person, named or not: the HUSB and WIFE lines of the families depend on
        // this mark.
        pw.Osoba(id, plec == u"F");
        if (const auto n = nazwy.Wez(id))
            PiszNazwe(Zlacz(n->Imie, n->DrugieImie), n->Nazwisko, n->Rodowe, n->Przedrostek, n->Przyrostek, plec);
        else
            PiszNazwe(QString(), QString(), QString(), QString(), QString(), plec);

        for (bool jest = inne.Przy(id); jest; inne.Dalej(), jest = inne.Przy(id)) {
            const QString typ = inne.T(1);
            const QString imiona = Przytnij(inne.T(2));
            const QString nazwisko = Przytnij(inne.T(3));
            if (imiona.isEmpty() && nazwisko.isEmpty())
                continue;
            Linia(1, "NAME", WartoscNazwy(imiona, nazwisko));
            if (g7) {
                if (typ == u"married")
                    Linia(2, "TYPE", "MARRIED");
                else if (typ == u"aka")
                    Linia(2, "TYPE", "AKA");
                else {
                    // 7.0 allows only its listed name types, so any other word goes out as OTHER
                    // with the word itself as the phrase.
                    Linia(2, "TYPE", "OTHER");
                    Linia(3, "PHRASE", Przytnij(typ));
                }
            } else if (!Przytnij(typ).isEmpty()) {
                Linia(2, "TYPE", Przytnij(typ));
            }
            if (!imiona.isEmpty())
                Linia(2, "GIVN", imiona);
            if (!nazwisko.isEmpty())
                Linia(2, "SURN", nazwisko);
            if (!Przytnij(inne.T(4)).isEmpty())
                Linia(2, "NOTE", Przytnij(inne.T(4)));
        }
        // In 7.0 PiszNazwe has already written the forms as TRAN below the main name; the other
        // dialects get a NAME of their own for each.
        if (!g7)
            PiszFormyNazwy(1);

        // An unknown sex is written as U, except for the two service dialects, which get no SEX
        // line then.
        if (plec == u"M" || plec == u"F")
            Linia(1, "SEX", plec);
        else if (!serwis)
            Linia(1, "SEX", "U");

        // Remembers a death event, so that the bare DEAT further down does not state the same
        // death twice.
        bool maZgon = false;
        for (const TZdarzenieW& z : zdarzenia.Wez(id, sz_->Miejsca)) {
            if (z.Typ == u"death")
                maZgon = true;
            const auto& [tag, typ] = tagi.Wez(z.Typ, [](const QString& kod) {
                QString tag = TagZdarzenia(kod);
                QString typ;
                // No tag of its own, or the general EVEN: in both cases a TYPE has to say what
                // happened. A type with its own tag gets none.
                if (tag.isEmpty()) {
                    tag = QStringLiteral("EVEN");
                    typ = EtykietaZdarzenia(kod);
                } else if (tag == u"EVEN") {
                    typ = EtykietaZdarzenia(kod);
                }
                return std::pair(tag, typ);
            });
            PiszZdarzenie(1, tag, z, typ, p);
        }

        for (bool jest = pola.Przy(id); jest; pola.Dalej(), jest = pola.Przy(id)) {
            const QString klucz = pola.T(2);
            if (klucz.isEmpty())
                continue;
            QString tag = TagPola(klucz);
            QString typ;
            // A field without a GEDCOM tag becomes FACT, named by its label in TYPE.
            if (tag.isEmpty()) {
                tag = QStringLiteral("FACT");
                typ = EtykietaPola(klucz);
            }
            // Neither standard has contact lines directly under a person:
            // they belong to the address structure of a residence.
            if (tag == u"EMAIL" || tag == u"PHON" || tag == u"WWW") {
                Linia(1, "RESI", QString());
                Linia(2, tag, Przytnij(pola.T(3)));
            } else {
                Linia(1, tag, Przytnij(pola.T(3)));
            }
            ++PolOsob;
            if (!typ.isEmpty())
                Linia(2, "TYPE", typ);
            // The value and TYPE of the field are already written; the date, place, note and
            // assessment are withheld for a protected person.
            if (p)
                continue;
            TKroDate d;
            WyczyscDate(d);
            d.Rok = int(pola.L(4));
            d.Miesiac = int(pola.L(5));
            d.Dzien = int(pola.L(6));
            d.Kwalifikator = KwalifikatorZKodu(pola.T(7));
            d.Kalendarz = KalendarzWiersza(pola.T(8));
            d.Podwojna = pola.L(9) != 0;
            // The query reads no date text for fields, so no phrase can arise from one.
            LiniaDaty(2, d);
            const QString miejsce = Przytnij(pola.T(11));
            if (!miejsce.isEmpty()) {
                Linia(2, "PLAC", miejsce);
                PiszTlumaczeniaMiejsca(3, pola.L(12));
            }
            if (!Przytnij(pola.T(13)).isEmpty())
                Linia(2, "NOTE", Przytnij(pola.T(13)));
            if (UzywaRozszerzen()) {
                if (!Przytnij(pola.T(14)).isEmpty())
                    Linia(2, "_FSTATUS", Przytnij(pola.T(14)));
                if (!Przytnij(pola.T(15)).isEmpty())
                    Linia(2, "_PROOF", Przytnij(pola.T(15)));
            }
        }

        const QByteArrayView stan = osoby.B(3);
        // The status alone says that the person died; "Y" states the fact without a date or place.
        if (stan == "deceased" && !maZgon)
            Linia(1, "DEAT", "Y");
        if (UzywaRozszerzen() && stan == "living")
            Linia(1, "_LIVING", "Y");
        if (const QByteArrayView nota = PrzytnijUtf8(osoby.B(4)); !p && !nota.isEmpty())
            LiniaUtf8(1, "NOTE", nota);

        for (bool jest = zwiazki.Przy(id); jest; zwiazki.Dalej(), jest = zwiazki.Przy(id)) {
            // 0 for a missing or unnumbered union, so no FAMS points to a family that is not in
            // the file.
            const int nr = NrRodziny(zwiazki.W().Zwiazek);
            if (nr > 0)
                LiniaWskaznika(1, "FAMS", 'F', nr);
        }
        for (bool jest = dzieci.Przy(id); jest; dzieci.Dalej(), jest = dzieci.Przy(id)) {
            const int nr = NrRodziny(dzieci.W().Zwiazek);
            if (nr <= 0)
                continue;
            LiniaWskaznika(1, "FAMC", 'F', nr);
            // References into the code table. They stay good here because no new code is added
            // while the persons are written.
            const QString& f = pw.Kody.Tekst(dzieci.W().Ojciec);
            const QString& m = pw.Kody.Tekst(dzieci.W().Matka);
            // PEDI has one value for both parents, so it serves only when they agree. With a
            // father by birth and a mother by adoption the two relations go out separately, as
            // extension tags for the services and otherwise as one note.
            if (f == m && (f == u"birth" || f == u"adopted" || f == u"foster")) {
                // GEDCOM 7.0 enumerations are upper case.
                Linia(2, "PEDI", g7 ? f.toUpper() : f);
            } else if (!(f == u"birth" && m == u"birth")) {
                if (serwis) {
                    Linia(2, "_FREL", EtykietaPochodzenia(f));
                    Linia(2, "_MREL", EtykietaPochodzenia(m));
                } else {
                    Linia(2, "NOTE", Formatuj(rsNotatkaPochodzenia, {EtykietaPochodzenia(f), EtykietaPochodzenia(m)}));
                }
            }
        }
        if (!p) {
            PiszCytowania(1, 'p', id);
            PiszOdnosnikiDokumentow(1, 'p', id);
        }
        // Written for protected persons too; it identifies the record and tells nothing about the
        // life.
        LiniaUtf8(1, tagUuid, osoby.B(1));
        if (const QByteArrayView ref = PrzytnijUtf8(osoby.B(5)); !ref.isEmpty())
            LiniaUtf8(1, "REFN", ref);
        ++Osob;
    }
}

void TGedExporter::PiszNazwe(const QString& imiona, const QString& nazwisko, const QString& rodowe,
    const QString& przedrostek, const QString& przyrostek, const QString& plec)
{
    const bool g7 = opcje_.Standard == sgGed7;
    const bool serwis = opcje_.Standard == sgMyHeritage || opcje_.Standard == sgAncestry;
    const bool kobieta = plec == u"F";
    const QString sn = Przytnij(nazwisko);
    const QString md = Przytnij(rodowe);
    QString s = sn;
    QString o;
    // The main name carries the birth surname for a woman. Surname Kowalska and maiden name Nowak
    // give s = Nowak and o = Kowalska; for others the surname stays in front and the second one
    // becomes o. Names that differ only in letter case count as one.
    if (!md.isEmpty() && MaleLitery(md) != MaleLitery(sn)) {
        if (kobieta || sn.isEmpty()) {
            s = md;
            o = sn;
        } else {
            o = md;
        }
    } else if (s.isEmpty()) {
        s = md;
    }
    // Nothing to write: a NAME without any part would be empty slashes.
    if (s.isEmpty() && imiona.isEmpty())
        return;
    const QString sfx = Przytnij(przyrostek);
    // The suffix stands after the closing slash, outside the surname, and is repeated in NSFX.
    QString w = WartoscNazwy(imiona, s);
    if (!sfx.isEmpty())
        w += u' ' + sfx;
    Linia(1, "NAME", w);
    if (!imiona.isEmpty())
        Linia(2, "GIVN", imiona);
    if (!s.isEmpty())
        Linia(2, "SURN", s);
    if (!Przytnij(przedrostek).isEmpty())
        Linia(2, "SPFX", Przytnij(przedrostek));
    if (!sfx.isEmpty())
        Linia(2, "NSFX", sfx);
    // Must come before the second NAME below, since the TRAN lines belong to the NAME opened last.
    if (g7)
        PiszFormyNazwy(2);
    if (o.isEmpty())
        return;
    // The services take the other surname as a line under the same NAME; the remaining dialects
    // get a second NAME with a TYPE.
    if (serwis) {
        Linia(2, kobieta ? QStringLiteral("_MARNM") : QStringLiteral("_AKA"), o);
        return;
    }
    Linia(1, "NAME", WartoscNazwy(imiona, o));
    Linia(2, "TYPE", kobieta ? (g7 ? "MARRIED" : "married") : (g7 ? "AKA" : "aka"));
    if (!imiona.isEmpty())
        Linia(2, "GIVN", imiona);
    Linia(2, "SURN", o);
}

void TGedExporter::PiszFormyNazwy(int poziom)
{
    for (const TForma& f : std::as_const(formy_)) {
        const QString v = WartoscNazwy(f.Imiona, f.Nazwisko);
        // Level 2 writes the forms as translations under the NAME just opened, level 1 as separate
        // names.
        if (poziom == 2) {
            Linia(2, "TRAN", v);
            Linia(3, "LANG", JezykDoGedcom(f.Jezyk));
        } else {
            Linia(1, "NAME", v);
            // Outside 7.0 the language and the mark Zawsze are folded into the TYPE text, which is
            // why _ALWAYS is written only on level 2.
            Linia(2, "TYPE", TypTlumaczenia(f.Jezyk, f.Zawsze));
        }
        if (!f.Imiona.isEmpty())
            Linia(poziom + 1, "GIVN", f.Imiona);
        if (!f.Nazwisko.isEmpty())
            Linia(poziom + 1, "SURN", f.Nazwisko);
        if (UzywaRozszerzen()) {
            if (!f.Rodowe.isEmpty())
                Linia(poziom + 1, "_MAIDEN", f.Rodowe);
            if (f.Zawsze && poziom == 2)
                Linia(3, "_ALWAYS", "Y");
        }
    }
}

void TGedExporter::PiszZdarzenie(
    int l, const QString& tag, const TZdarzenieW& z, const QString& typ, bool chroniona, bool zwiazku)
{
    QString wartosc;
    // Three cases: a tag that carries text takes the description; an event with no date, place or
    // description gets "Y", which states that it took place; any other tag stays empty, as the
    // lines below it say enough.
    if (TagZWartoscia(tag) && !z.Opis.isEmpty())
        wartosc = z.Opis;
    else if (DataPusta(z.Data) && z.Miejsce.isEmpty() && z.Opis.isEmpty())
        wartosc = QStringLiteral("Y");
    Linia(l, tag, wartosc);
    ++Zdarzen;
    if (!Przytnij(typ).isEmpty())
        Linia(l + 1, "TYPE", Przytnij(typ));
    // Stops after the tag's own line and its TYPE. For tags that carry text the description has
    // already gone out with the tag.
    if (chroniona)
        return;
    LiniaDaty(l + 1, z.Data);
    if (!z.Miejsce.isEmpty()) {
        LiniaUtf8(l + 1, "PLAC", z.Miejsce);
        PiszTlumaczeniaMiejsca(l + 2, z.MiejsceId);
        if (z.Wspolrzedne) {
            // MAP stands below PLAC, with latitude and longitude one level deeper still.
            // Coordinates are written only under a place name.
            Linia(l + 2, "MAP", QString());
            LiniaUtf8(l + 3, "LATI", z.Wspolrzedne->SzerokoscUtf8);
            LiniaUtf8(l + 3, "LONG", z.Wspolrzedne->DlugoscUtf8);
        }
    }
    QString maz, zona;
    // A union's age text may hold the ages of both partners, which go under HUSB and WIFE. A text
    // that cannot be taken apart is written as one AGE.
    if (zwiazku && RozbierzWiekPary(z.Wiek, maz, zona)) {
        if (!maz.isEmpty()) {
            Linia(l + 1, "HUSB", QString());
            LiniaWieku(l + 2, maz);
        }
        if (!zona.isEmpty()) {
            Linia(l + 1, "WIFE", QString());
            LiniaWieku(l + 2, zona);
        }
    } else if (!z.Wiek.isEmpty()) {
        LiniaWieku(l + 1, z.Wiek);
    }
    if (z.AdresId > 0)
        PiszAdres(l + 1, z.AdresId);
    if (!z.Instytucja.isEmpty())
        Linia(l + 1, "AGNC", z.Instytucja);
    // An OCCU event already is the occupation, so the extension line would only repeat it.
    if (UzywaRozszerzen() && !z.Zawod.isEmpty() && tag != u"OCCU")
        Linia(l + 1, "_OCCU", z.Zawod);
    // Skips a description that already stands on the tag's line.
    if (!z.Opis.isEmpty() && z.Opis != wartosc)
        Linia(l + 1, "NOTE", z.Opis);
    if (!z.Nota.isEmpty())
        LiniaUtf8(l + 1, "NOTE", z.Nota);
    if (UzywaRozszerzen()) {
        if (!z.Status.isEmpty())
            Linia(l + 1, "_FSTATUS", z.Status);
        if (z.Preferowany)
            Linia(l + 1, "_FPREF", "Y");
        if (!z.Uzasadnienie.isEmpty())
            Linia(l + 1, "_PROOF", z.Uzasadnienie);
    }
    PiszRole(l + 1, z.Id);
    PiszCytowania(l + 1, 'e', z.Id);
    PiszOdnosnikiDokumentow(l + 1, 'e', z.Id);
}

void TGedExporter::LiniaWieku(int l, const QString& wiek)
{
    // GEDCOM 7 takes an age only in its own form (such as "> 76y 3m");
    // any other text is the age's phrase.
    static const QRegularExpression kWiek7(
        QStringLiteral("^[<>]?\\s*(?=\\d)(\\d+y)?\\s*(\\d+m)?\\s*(\\d+w)?\\s*(\\d+d)?$"));
    // The pattern insists on a digit after the optional sign, so an empty or purely verbal age
    // does not pass. "> 76y 3m" goes out as AGE; "ok. 30" becomes an empty AGE with a PHRASE.
    if (opcje_.Standard == sgGed7 && !kWiek7.match(wiek).hasMatch()) {
        Linia(l, "AGE", QString());
        Linia(l + 1, "PHRASE", wiek);
        return;
    }
    Linia(l, "AGE", wiek);
}

void TGedExporter::PiszAdres(int l, qint64 idAdresu)
{
    // Read from the database for each event that has an address, not from the details in sz_.
    const TAdres a = CzytajAdres(db_, idAdresu);
    // Every part that holds text goes out, a locality, region or country
    // alone too.
    if (a.Id <= 0 || (AdresPusty(a) && Pusty(a.Miejscowosc) && Pusty(a.Region) && Pusty(a.Kraj)))
        return;
    Linia(l, "ADDR", FormatujAdres(a, true));
    TAdres bezBudynku = a;
    bezBudynku.Budynek.clear();
    // The building is left out of ADR1 because ADR2 carries it. An address with only a locality,
    // region or country has no ADR1 at all.
    const QString adr1 = AdresPusty(a) ? QString() : Przytnij(FormatujAdres(bezBudynku, false));
    if (!adr1.isEmpty())
        Linia(l + 1, "ADR1", adr1);
    const auto pole = [&](const char* tag, const QString& w) {
        if (!Przytnij(w).isEmpty())
            Linia(l + 1, tag, Przytnij(w));
    };
    pole("ADR2", a.Budynek);
    pole("CITY", a.Miejscowosc);
    pole("STAE", a.Region);
    pole("POST", a.KodPocztowy);
    pole("CTRY", a.Kraj);
}

void TGedExporter::PiszTlumaczeniaMiejsca(int l, qint64 idMiejsca)
{
    // Only 7.0 has TRAN under PLAC, and only for it were the translations loaded.
    if (opcje_.Standard != sgGed7 || idMiejsca <= 0)
        return;
    const auto it = sz_->Tlumaczenia.constFind(idMiejsca);
    if (it == sz_->Tlumaczenia.constEnd())
        return;
    for (const QString& wpis : *it) {
        // The first tab ends the language; whatever follows belongs to the name.
        const int tab = wpis.indexOf(u'\t');
        Linia(l, "TRAN", wpis.mid(tab + 1));
        Linia(l + 1, "LANG", JezykDoGedcom(wpis.left(tab)));
    }
}

void TGedExporter::PiszRole(int l, qint64 idZdarzenia)
{
    const auto it = sz_->Role.constFind(idZdarzenia);
    if (it == sz_->Role.constEnd())
        return;
    const TStandardGed st = opcje_.Standard;
    if (st == sgGed7) {
        for (const TRolaW& r : *it) {
            const int nr = NrOsoby(r.Osoba);
            if (nr > 0) {
                LiniaWskaznika(l, "ASSO", 'I', nr);
            } else {
                // "@VOID@" is the 7.0 pointer to nobody: it is used for a participant who has no
                // record, whose name is then given as the phrase.
                LiniaWskaznika(l, "ASSO", "@VOID@");
                Linia(l + 1, "PHRASE", r.Nazwa);
            }
            if (r.Rola == u"godfather" || r.Rola == u"godmother") {
                // 7.0 knows one role for both godparents, so the phrase keeps which of the two it
                // was.
                Linia(l + 1, "ROLE", "GODP");
                Linia(l + 2, "PHRASE", SlowoChrzestne(r.Rola == u"godmother"));
            } else if (r.Rola == u"witness") {
                Linia(l + 1, "ROLE", "WITN");
            } else {
                Linia(l + 1, "ROLE", "OTHER");
                Linia(l + 2, "PHRASE", r.Rola);
            }
            if (!Przytnij(r.Nota).isEmpty())
                Linia(l + 1, "NOTE", Przytnij(r.Nota));
        }
        return;
    }
    // The godparents are gathered twice: together for the _GODP line of the services, and apart
    // for the two notes of the other dialects.
    QStringList chrzestni, ojcowie, matki, swiadkowie, inni;
    for (const TRolaW& r : *it) {
        if (r.Rola == u"godfather") {
            chrzestni << r.Nazwa;
            ojcowie << r.Nazwa;
        } else if (r.Rola == u"godmother") {
            chrzestni << r.Nazwa;
            matki << r.Nazwa;
        } else if (r.Rola == u"witness") {
            swiadkowie << r.Nazwa;
        } else {
            inni << r.Rola + QStringLiteral(": ") + r.Nazwa;
        }
    }
    const QString sep = QStringLiteral(", ");
    if (st == sgMyHeritage || st == sgAncestry) {
        if (!chrzestni.isEmpty())
            Linia(l, "_GODP", chrzestni.join(sep));
        if (!swiadkowie.isEmpty())
            Linia(l, "_WITN", swiadkowie.join(sep));
    } else {
        if (!ojcowie.isEmpty())
            Linia(l, "NOTE", PrefiksNotatki(neChrzestny) + ojcowie.join(sep));
        if (!matki.isEmpty())
            Linia(l, "NOTE", PrefiksNotatki(neChrzestna) + matki.join(sep));
        if (!swiadkowie.isEmpty())
            Linia(l, "NOTE", PrefiksNotatki(neSwiadkowie) + swiadkowie.join(sep));
    }
    // Roles without a line of their own share one note, each as role, colon and name.
    if (!inni.isEmpty())
        Linia(l, "NOTE", PrefiksNotatki(neUczestnicy) + inni.join(sep));
}

void TGedExporter::PiszCytowania(int l, char rodzaj, qint64 id)
{
    if (!opcje_.Zrodla)
        return;
    // A pointer into the closed group and a count; the span below walks the rows without copying
    // them.
    const auto [pierwsze, ile] = sz_->Cytowania(rodzaj).Wiersze(id);
    if (ile == 0)
        return;
    const bool g7 = opcje_.Standard == sgGed7;
    for (const TCytowanieW& c : std::span(pierwsze, size_t(ile))) {
        const int nr = NrZrodla(c.Zrodlo);
        // Without a numbered source the whole citation is skipped, as its lines would have no SOUR
        // to stand under.
        if (nr <= 0)
            continue;
        LiniaWskaznika(l, "SOUR", 'S', nr);
        const QString strona = Przytnij(c.Strona), akt = Przytnij(c.Akt), rodz = Przytnij(c.Rodzaj),
                      dataAktu = Przytnij(c.DataAktu);
        // Plain 5.5.1 has no tags for the parts of an archive entry, so they are joined into PAGE:
        // page "s. 12", entry 5 and kind "urodzenie" give "s. 12, akt nr 5, urodzenie".
        if (opcje_.Standard == sgGed551) {
            QString page = strona;
            if (!akt.isEmpty())
                page += (page.isEmpty() ? QString() : QStringLiteral(", ")) + QStringLiteral("akt nr ") + akt;
            if (!rodz.isEmpty())
                page += (page.isEmpty() ? QString() : QStringLiteral(", ")) + rodz;
            if (!page.isEmpty())
                Linia(l + 1, "PAGE", page);
        } else {
            if (!strona.isEmpty())
                Linia(l + 1, "PAGE", strona);
            if (!akt.isEmpty())
                Linia(l + 1, "_ACTNO", akt);
            if (!rodz.isEmpty())
                Linia(l + 1, "_ACTTYPE", rodz);
            if (!dataAktu.isEmpty())
                Linia(l + 1, "_ACTDATE", dataAktu);
        }
        // QUAY takes 0 to 3 only: a confidence of 5 is written as 3 and a missing one as 0. The
        // unchanged number goes into _CONF where extensions are in use.
        Linia(l + 1, "QUAY", QString::number(c.MaPewnosc ? std::clamp<qint64>(c.Pewnosc, 0, 3) : 0));
        if (UzywaRozszerzen()) {
            if (c.MaPewnosc)
                Linia(l + 1, "_CONF", QString::number(c.Pewnosc));
            if (!Przytnij(c.MZrodlo).isEmpty())
                Linia(l + 1, "_MSOURCE", c.MZrodlo);
            if (!Przytnij(c.MInformacja).isEmpty())
                Linia(l + 1, "_MINFO", c.MInformacja);
            if (!Przytnij(c.MDowod).isEmpty())
                Linia(l + 1, "_MEVID", c.MDowod);
        }
        const QString trans = Przytnij(c.Transkrypcja);
        if (!trans.isEmpty()) {
            Linia(l + 1, "DATA", QString());
            Linia(l + 2, "TEXT", trans);
            // The language belongs to the transcription, so it is written only together with one:
            // below TEXT in 7.0, elsewhere as a note of the citation.
            const QString jezyk = Przytnij(c.Jezyk);
            if (!jezyk.isEmpty()) {
                if (g7)
                    Linia(l + 3, "LANG", JezykDoGedcom(jezyk));
                else
                    Linia(l + 1, "NOTE", PrefiksNotatki(neJezykOryginalu) + jezyk);
            }
        }
        if (!Przytnij(c.Tlumaczenie).isEmpty())
            Linia(l + 1, "NOTE", PrefiksNotatki(neTlumaczenie) + Przytnij(c.Tlumaczenie));
        if (!Przytnij(c.Nota).isEmpty())
            Linia(l + 1, "NOTE", Przytnij(c.Nota));
        // Media attached to the citation itself, found by its own id and not by the id of the
        // person or event above.
        PiszOdnosnikiDokumentow(l + 1, 'c', c.Id);
        ++Cytowan;
    }
}

void TGedExporter::PiszOdnosnikiDokumentow(int l, char rodzaj, qint64 id)
{
    if (!opcje_.Dokumenty)
        return;
    const auto it = sz_->Odnosniki.constFind(TSzczegoly::K(rodzaj, id));
    if (it == sz_->Odnosniki.constEnd())
        return;
    for (const TOdnosnikW& o : *it) {
        const int nr = NrDokumentu(o.Dokument);
        // Media without a path have no record and no number, so no OBJE points to them.
        if (nr <= 0)
            continue;
        LiniaWskaznika(l, "OBJE", 'O', nr);
        if (opcje_.Standard == sgGed7 && !Przytnij(o.Podpis).isEmpty())
            Linia(l + 1, "TITL", Przytnij(o.Podpis));
        if (UzywaRozszerzen()) {
            if (!Przytnij(o.Rola).isEmpty())
                Linia(l + 1, "_MROLE", Przytnij(o.Rola));
            if (o.Glowne)
                Linia(l + 1, "_MPRIM", "Y");
        }
    }
}

void TGedExporter::PiszRodziny()
{
    const TStandardGed st = opcje_.Standard;
    const bool serwis = st == sgMyHeritage || st == sgAncestry;
    TStrumien rodziny(db_,
        QStringLiteral("SELECT id, COALESCE(union_kind, ''), COALESCE(union_status, ''), COALESCE(note, ''), "
                       "COALESCE(is_engaged, 0) FROM union_rec ORDER BY id"));
    TTagiZdarzen tagi;
    TPowiazania& pw = *powiazania_;
    // May be asked only now, after PiszOsoby has marked the persons; it leaves out partners whose
    // person does not exist.
    auto& partnerzy = pw.PartnerzyZwiazkow();
    auto& dzieci = pw.DzieciZwiazkow;
    // Derived events are not written, but they stand for facts of the union
    // record as well as the others.
    TZdarzeniaWlascicieli zdarzenia(
        db_, QStringLiteral("union_id"), QStringLiteral("e.union_id IS NOT NULL"), false, UzywaRozszerzen());

    for (; rodziny.Przy(rodziny.L(0)); rodziny.Dalej()) {
        const qint64 id = rodziny.L(0);
        const QString rodzaj = rodziny.T(1);
        const QString status = rodziny.T(2);
        LiniaRekordu('F', NrRodziny(id), "FAM");

        qint64 maz = 0, zona = 0;
        for (bool jest = partnerzy.Przy(id); jest; partnerzy.Dalej(), jest = partnerzy.Przy(id)) {
            const qint64 osoba = partnerzy.W().Osoba;
            QString rola = pw.Kody.Tekst(partnerzy.W().Rola);
            // A missing or unfamiliar role is decided by the person's sex: F gives the wife,
            // anything else the husband.
            if (rola != u"husband" && rola != u"wife")
                rola = partnerzy.W().Kobieta ? QStringLiteral("wife") : QStringLiteral("husband");
            // A taken place sends the partner to the other one, so two husbands fill HUSB and then
            // WIFE and neither is lost. A third partner finds both places taken and is not
            // written.
            qint64& pierwszy = rola == u"wife" ? zona : maz;
            qint64& drugi = rola == u"wife" ? maz : zona;
            if (pierwszy == 0)
                pierwszy = osoba;
            else if (drugi == 0)
                drugi = osoba;
        }
        // 0 stands for an empty place; such a partner writes no line.
        if (NrOsoby(maz) > 0)
            LiniaWskaznika(1, "HUSB", 'I', NrOsoby(maz));
        if (NrOsoby(zona) > 0)
            LiniaWskaznika(1, "WIFE", 'I', NrOsoby(zona));

        for (bool jest = dzieci.Przy(id); jest; dzieci.Dalej(), jest = dzieci.Przy(id)) {
            const int nr = NrOsoby(dzieci.W().Osoba);
            if (nr <= 0)
                continue;
            LiniaWskaznika(1, "CHIL", 'I', nr);
            const QString &f = pw.Kody.Tekst(dzieci.W().Ojciec), &m = pw.Kody.Tekst(dzieci.W().Matka);
            if (serwis && !(f == u"birth" && m == u"birth")) {
                Linia(2, "_FREL", EtykietaPochodzenia(f));
                Linia(2, "_MREL", EtykietaPochodzenia(m));
            }
        }

        // Events that stand for facts of the union record.
        bool zaslubiny = false, zareczyny = false, rozwod = false, uniewaznienie = false;
        const QVector<TZdarzenieW>& wydarzenia = zdarzenia.Wez(id, sz_->Miejsca);
        // Finds the facts that already have an event. Derived events count for an engagement, a
        // divorce and an annulment, but not for a wedding: a marriage whose only wedding event is
        // derived still gets MARR Y below.
        for (const TZdarzenieW& z : wydarzenia) {
            if (z.Typ == u"engagement")
                zareczyny = true;
            else if (z.Typ == u"divorce")
                rozwod = true;
            else if (z.Typ == u"annulment")
                uniewaznienie = true;
            else if (!z.Pochodne && CzySlub(z.Typ))
                zaslubiny = true;
        }
        for (const TZdarzenieW& z : wydarzenia) {
            // Looked at above, but not written as an event.
            if (z.Pochodne)
                continue;
            const auto& [tag, typ] = tagi.Wez(z.Typ, [](const QString& kod) {
                QString tag = TagZdarzeniaZwiazku(kod);
                QString typ;
                if (tag.isEmpty()) {
                    tag = QStringLiteral("EVEN");
                    typ = EtykietaZdarzenia(kod);
                } else if (tag == u"MARR" && CzySlubSzczegolowy(kod)) {
                    typ = EtykietaZdarzenia(kod);
                }
                return std::pair(tag, typ);
            });
            PiszZdarzenie(1, tag, z, typ, false, true);
        }

        // Facts known from the union record alone go out as a bare "Y", and only when no event
        // counted above stands for them.
        if (rodzaj == u"marriage" && !zaslubiny)
            Linia(1, "MARR", "Y");
        if (rodziny.L(4) == 1 && !zareczyny)
            Linia(1, "ENGA", "Y");
        if (status == u"ended_divorce" && !rozwod)
            Linia(1, "DIV", "Y");
        if (status == u"annulled" && !uniewaznienie)
            Linia(1, "ANUL", "Y");

        // MARR already says that the union is a marriage, so only other kinds are described in
        // words; a separation is added to either.
        QString opis = rodzaj == u"marriage" ? QString() : EtykietaRodzajuZwiazku(rodzaj);
        if (status == u"separated")
            opis += (opis.isEmpty() ? QString() : QStringLiteral(", ")) + EtykietaSeparacji();
        if (!opis.isEmpty()) {
            // The service dialects get the description twice, as _STAT and in the note that the
            // other dialects get as well.
            if (serwis)
                Linia(1, "_STAT", opis);
            Linia(1, "NOTE", EtykietaOpisuZwiazku() + QStringLiteral(": ") + opis);
        }
        if (UzywaRozszerzen() && !Przytnij(status).isEmpty())
            Linia(1, "_STATUS", Przytnij(status));
        if (!Przytnij(rodziny.T(3)).isEmpty())
            Linia(1, "NOTE", Przytnij(rodziny.T(3)));
        PiszCytowania(1, 'u', id);
        PiszOdnosnikiDokumentow(1, 'u', id);
        ++Rodzin;
    }
}

void TGedExporter::PiszZrodla()
{
    if (!opcje_.Zrodla)
        return;
    for (auto w = db_.Wiersze(QStringLiteral(
             "SELECT id, COALESCE(title, ''), COALESCE(author, ''), COALESCE(publication, ''), "
             "COALESCE(call_number, ''), COALESCE(www, ''), COALESCE(note, ''), COALESCE(repository_id, 0), "
             "COALESCE(source_level, ''), COALESCE(source_type, '') FROM source ORDER BY id"));
         !w->KoniecWierszy; w->Dalej()) {
        const qint64 id = w->PoleNr(0).JakoLiczba64();
        const auto t = [&](int i) { return Przytnij(w->PoleNr(i).JakoTekst()); };
        LiniaRekordu('S', NrZrodla(id), "SOUR");
        if (!t(1).isEmpty())
            Linia(1, "TITL", t(1));
        if (!t(2).isEmpty())
            Linia(1, "AUTH", t(2));
        if (!t(3).isEmpty())
            Linia(1, "PUBL", t(3));
        // The call number belongs under the REPO line. Without a written repository there is
        // nothing to hang it on, so it becomes a note.
        const int repo = NrRepozytorium(w->PoleNr(7).JakoLiczba64());
        if (repo > 0) {
            LiniaWskaznika(1, "REPO", 'R', repo);
            if (!t(4).isEmpty())
                Linia(2, "CALN", t(4));
        } else if (!t(4).isEmpty()) {
            Linia(1, "NOTE", PrefiksNotatki(neSygnatura) + t(4));
        }
        if (!t(5).isEmpty())
            Linia(1, "WWW", t(5));
        if (!t(9).isEmpty()) {
            // Plain 5.5.1 gets the kind of source as a note, the other dialects in an extension
            // tag.
            if (opcje_.Standard == sgGed551)
                Linia(1, "NOTE", PrefiksNotatki(neRodzajZrodla) + t(9));
            else
                Linia(1, "_SRCTYPE", t(9));
        }
        if (UzywaRozszerzen() && !t(8).isEmpty())
            Linia(1, "_SRCLEVEL", t(8));
        if (!t(6).isEmpty())
            Linia(1, "NOTE", t(6));
        // The media that name this source in their own row, gathered under the letter s.
        PiszOdnosnikiDokumentow(1, 's', id);
        ++Zrodel;
    }
}

void TGedExporter::PiszRepozytoria()
{
    if (!opcje_.Zrodla)
        return;
    for (auto w = db_.Wiersze(QStringLiteral(
             "SELECT id, COALESCE(name, ''), COALESCE(address, ''), COALESCE(www, ''), COALESCE(contact, ''), "
             "COALESCE(note, '') FROM repository ORDER BY id"));
         !w->KoniecWierszy; w->Dalej()) {
        const auto t = [&](int i) { return Przytnij(w->PoleNr(i).JakoTekst()); };
        LiniaRekordu('R', NrRepozytorium(w->PoleNr(0).JakoLiczba64()), "REPO");
        // Written even when empty, unlike the lines below, because a repository record has to
        // carry its NAME.
        Linia(1, "NAME", t(1));
        if (!t(2).isEmpty())
            Linia(1, "ADDR", t(2));
        if (!t(3).isEmpty())
            Linia(1, "WWW", t(3));
        if (!t(4).isEmpty())
            Linia(1, "NOTE", PrefiksNotatki(neKontakt) + t(4));
        if (!t(5).isEmpty())
            Linia(1, "NOTE", t(5));
    }
}

// Turns a path stored relative to the media folder into one relative to the exported file. With
// the media in /r/Media and the file in /r/out, "foto/x.jpg" becomes "../Media/foto/x.jpg".
// Without a media folder the path stays as stored, with forward slashes.
QString TGedExporter::SciezkaDokumentu(const QString& zapisana) const
{
    QString s = zapisana;
    const QString baza = Przytnij(opcje_.KatalogMediow);
    if (!baza.isEmpty() && !plik_.isEmpty()) {
        QString wzgledna = s;
        // Qt takes the forward slash as the separator on every platform, so backslashes are turned
        // round before the path is joined and cleaned.
        wzgledna.replace(u'\\', u'/');
        const QString pelna = QDir::cleanPath(QDir(QFileInfo(baza).absoluteFilePath()).filePath(wzgledna));
        s = QDir(QFileInfo(QFileInfo(plik_).absoluteFilePath()).absolutePath()).relativeFilePath(pelna);
    }
    s.replace(u'\\', u'/');
    return s;
}

void TGedExporter::PiszDokumenty()
{
    if (!opcje_.Dokumenty)
        return;
    const bool g7 = opcje_.Standard == sgGed7;
    for (auto w = db_.Wiersze(QStringLiteral(
             "SELECT id, COALESCE(rel_path, ''), COALESCE(ext, ''), COALESCE(mime, ''), COALESCE(title, ''), "
             "COALESCE(taken_at, ''), COALESCE(media_kind, ''), COALESCE(note, '') FROM media ORDER BY id"));
         !w->KoniecWierszy; w->Dalej()) {
        const auto t = [&](int i) { return Przytnij(w->PoleNr(i).JakoTekst()); };
        // No OBJE for a blank path. NumerujRekordy leaves blank paths without a number as well,
        // and the two tests have to change together.
        if (t(1).isEmpty())
            continue;
        LiniaRekordu('O', NrDokumentu(w->PoleNr(0).JakoLiczba64()), "OBJE");
        Linia(1, "FILE", SciezkaDokumentu(t(1)));
        // 7.0 wants a media type such as image/jpeg in FORM, the older dialects the file
        // extension. Without a form the kind of the medium is not written either, as it stands
        // below FORM.
        const QString forma = g7 ? t(3) : t(2);
        if (!forma.isEmpty()) {
            Linia(2, "FORM", forma);
            if (w->PoleNr(6).JakoTekst() == u"photo") {
                if (g7)
                    Linia(3, "MEDI", "PHOTO");
                else
                    Linia(3, "TYPE", "photo");
            }
        }
        // The title stands below FILE, while the date and note below it belong to the record
        // itself.
        if (!t(4).isEmpty())
            Linia(2, "TITL", t(4));
        if (UzywaRozszerzen() && !t(5).isEmpty())
            Linia(1, "_MDATE", t(5));
        if (!t(7).isEmpty())
            Linia(1, "NOTE", t(7));
        ++Dokumentow;
    }
}

// Defined here, where TSzczegoly and TPowiazania are complete types; the owning pointers to them
// need that to delete what they hold.
TGedExporter::~TGedExporter() = default;
