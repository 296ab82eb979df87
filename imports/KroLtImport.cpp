/*
 * Turns a Lintar XML export into rows of a family database. LoadFile scans the raw bytes, then
 * parses them into five in-memory sections of attribute records; nothing is written until Importuj
 * runs. Importuj writes places, persons, unions, then sources and citations, in that order,
 * because each step fills maps from export identifiers or names to row ids that later steps look
 * up. Counters gathered on the way feed RaportImportu, and Uwagi collects notes on data that was
 * altered or left out. ImportujLtDoRodziny drives the whole run: it loads, asks, then either adds
 * to the open family or fills a fresh file that replaces it.
 */
#include "imports/KroLtImport.h"

#include "app/KroNapisy.h"
#include "core/KroAscii.h"
#include "core/KroDate.h"
#include "core/KroDb.h"
#include "core/KroMigrate.h"
#include "core/KroRodzina.h"
#include "core/KroSluby.h"
#include "core/KroUndo.h"
#include "core/KroZycie.h"
#include "places/KroPrzynaleznosc.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QXmlStreamReader>

#include <cmath>

namespace {

// The placeholders in these texts are filled in order from the list passed to Formatuj, so their
// number, kind and order must match the call. rsBladXml, for example, takes line, column and then
// the parser's own message.
const TNapis rsBrakPliku("kroltimport.rsbrakpliku", "Nie znaleziono pliku: %s");
const TNapis rsNieCzytelny("kroltimport.rsnieczytelny", "Nie udało się odczytać pliku: %s");
const TNapis rsLtDtd("kroltimport.rsltdtd",
    "Plik zawiera deklaracje DTD (<!DOCTYPE>, <!ENTITY>), których eksport Lintar nie używa. Ze względów "
    "bezpieczeństwa program takiego pliku nie wczytuje.");
const TNapis rsLtZaglebokie("kroltimport.rsltzagleboko",
    "Plik ma ponad %d poziomów zagnieżdżenia (wiersz %d) - to nie jest eksport Lintar. Program takiego pliku nie "
    "wczytuje.");
const TNapis rsKodowanie("kroltimport.rskodowanie",
    "Plik nie jest zapisany w UTF-8 ani w UTF-16 ze znacznikiem kolejności bajtów - program takiego pliku nie "
    "wczytuje.");
const TNapis rsBladXml("kroltimport.rsbladxml", "Plik nie jest poprawnym dokumentem XML (wiersz %d, kolumna %d): %s");
const TNapis rsBrakXml("kroltimport.rsbrakxml", "Plik nie zawiera dokumentu XML");
const TNapis rsZlyKorzen(
    "kroltimport.rszlykorzenlt", "Nieoczekiwany korzeń dokumentu: %s (spodziewano się BazaLTGeno)");
const TNapis rsLogBaza("kroltimport.rslogbaza", "Baza LT: %s");
const TNapis rsLogAutor("kroltimport.rslogautor", "Autor   : %s");
const TNapis rsLogWersja("kroltimport.rslogwersja", "Wersja  : %s");
const TNapis rsNajpierwWczytaj("kroltimport.rsnajpierwwczytaj", "Najpierw wczytaj plik metodą LoadFile");
const TNapis rsBrakOsob("kroltimport.rsbrakosob", "Brak sekcji <Osoby> w pliku");
const TNapis rsLogBezNazwy("kroltimport.rslogbeznazwy", "UWAGA: osoba LT %d nie ma imienia ani nazwiska");
const TNapis rsLogNieznanyMaz("kroltimport.rslognieznanymaz", "OSTRZEŻENIE: związek %d wskazuje nieznanego męża %d");
const TNapis rsLogNieznanaZona("kroltimport.rslognieznanazona", "OSTRZEŻENIE: związek %d wskazuje nieznaną żonę %d");
const TNapis rsLogNieznaneDziecko(
    "kroltimport.rslognieznanedziecko", "OSTRZEŻENIE: związek %d wskazuje nieznane dziecko %d");
const TNapis rsLogNieznaneZrodlo(
    "kroltimport.rslognieznanezrodlo", "OSTRZEŻENIE: odwołanie %d wskazuje nieznane źródło %d");
const TNapis rsLogNieznanyObiekt(
    "kroltimport.rslognieznanyobiekt", "OSTRZEŻENIE: odwołanie %d wskazuje nieznany obiekt %d");
const TNapis rsLogPowtorzonaOsoba("kroltimport.rslogpowtorzonaosoba",
    "UWAGA: identyfikator osoby LT %d powtarza się w pliku - każda z tych osób weszła osobno, a związki i odwołania "
    "wskazują ostatnią z nich");
const TNapis rsLogWiarygodnosc(
    "kroltimport.rslogwiarygodnosc", "UWAGA: odwołanie %d ma wiarygodność %d spoza skali 0-4 - zapisane bez oceny");
const TNapis rsLogWspolrzedne(
    "kroltimport.rslogwspolrzedne", "UWAGA: współrzędne miejsca LT %d „%s\" leżą poza kulą ziemską - pominięte");
const TNapis rsLogData("kroltimport.rslogdata",
    "UWAGA: %s: data %s ma niepełny albo błędny dzień lub miesiąc - zapisano jej poprawną część, a cały zapis jako "
    "tekst");
const TNapis rsOsobaLt("kroltimport.rsosobalt", "osoba LT %d");
const TNapis rsZwiazekLt("kroltimport.rszwiazeklt", "związek LT %d");
const TNapis rsMiejscePogrzebu("kroltimport.rsmiejscepogrzebu", "miejsce pogrzebu");
const TNapis rsRapNaglowek("kroltimport.rsrapnaglowek", "                  w pliku   w bazie   ocena");
const TNapis rsRapOsoby("kroltimport.rsraposoby", "osoby");
const TNapis rsRapZwiazki("kroltimport.rsrapzwiazki", "związki");
const TNapis rsRapMiejsca("kroltimport.rsrapmiejsca", "miejsca");
const TNapis rsRapZrodla("kroltimport.rsrapzrodla", "źródła");
const TNapis rsRapOdwolania("kroltimport.rsrapodwolania", "odwołania");
const TNapis rsRapZgodne("kroltimport.rsrapzgodne", "zgodne");
const TNapis rsRapRoznica("kroltimport.rsraproznica", "RÓŻNICA %d");
const TNapis rsRapNazwiska("kroltimport.rsrapnazwiska", "  nazwiska    : %d");
const TNapis rsRapZdarzenia("kroltimport.rsrapzdarzenia", "  zdarzenia   : %d");
const TNapis rsRapAtrybuty("kroltimport.rsrapatrybuty", "  atrybuty    : %d");
const TNapis rsRapRole("kroltimport.rsraprole", "  role        : %d");
const TNapis rsRapPartnerzy("kroltimport.rsrappartnerzy", "  partnerzy   : %d");
const TNapis rsRapDzieci("kroltimport.rsrapdzieci", "  dzieci      : %d");
const TNapis rsRapEtykiety("kroltimport.rsrapetykiety", "  etykiety    : %d");
const TNapis rsRapDatyPewne("kroltimport.rsrapdatypewne", "  daty pewne  : %d");
const TNapis rsRapDatyPrzed("kroltimport.rsrapdatyprzed", "  daty przed  : %d");
const TNapis rsRapDatyPo("kroltimport.rsrapdatypo", "  daty po     : %d");
const TNapis rsRapDatyOkolo("kroltimport.rsrapdatyokolo", "  daty około  : %d");
const TNapis rsRapDatyInne("kroltimport.rsrapdatyinne", "  daty inne   : %d");
const TNapis rsImportZLt("kroltimport.rsimportzlt", "Import z Lintar: %s");

const QString kLt = QStringLiteral("LT");

// --- Reading the file ---

bool Zaczyna(const QByteArray& b, qsizetype i, const char* co)
{
    const qsizetype n = qsizetype(qstrlen(co));
    // The length test comes first, so memcmp does not read past the end: with three bytes left, a
    // search for "<!--" is simply false.
    return i + n <= b.size() && memcmp(b.constData() + i, co, size_t(n)) == 0;
}

// The position just past the next occurrence of co from i, or the end.
qsizetype ZaNastepnym(const QByteArray& b, qsizetype i, const char* co)
{
    const qsizetype j = b.indexOf(co, i);
    // A missing terminator moves the scan to the end of the data without an error here; the real
    // parser later reports the broken document.
    return j < 0 ? b.size() : j + qsizetype(qstrlen(co));
}

// Needed only to compare the bytes with the declared encoding; the byte order is carried by the
// decoder choice instead.
enum class TKodowanie { Utf8, Utf16 };

// The document as text: UTF-8 (a byte order mark allowed) or UTF-16 with a
// byte order mark, whose declared encoding (if any) agrees. Anything else
// (UTF-32, UTF-16 without a mark, another declared encoding, bytes that are
// no UTF-8) is refused before the parser sees it.
QString TekstDokumentu(const QByteArray& bajty)
{
    TKodowanie kodowanie = TKodowanie::Utf8;
    QStringDecoder::Encoding dekoder = QStringDecoder::Utf8;
    qsizetype od = 0;
    // The four-byte marks must be tested before the two-byte ones, since FF FE 00 00 also begins
    // with FF FE and would be taken for UTF-16. The explicit length of 4 is needed because the
    // zero bytes would end a plain C string.
    if (bajty.startsWith(QByteArray("\x00\x00\xFE\xFF", 4)) || bajty.startsWith(QByteArray("\xFF\xFE\x00\x00", 4)))
        throw EKroLtImport(rsKodowanie);
    if (bajty.startsWith("\xEF\xBB\xBF")) {
        od = 3;
    } else if (bajty.startsWith("\xFF\xFE")) {
        kodowanie = TKodowanie::Utf16;
        dekoder = QStringDecoder::Utf16LE;
        od = 2;
    } else if (bajty.startsWith("\xFE\xFF")) {
        kodowanie = TKodowanie::Utf16;
        dekoder = QStringDecoder::Utf16BE;
        od = 2;
    } else if (bajty.contains('\0')) {
        // Without a mark, zero bytes give UTF-16 and UTF-32 away: "<" is 3C 00 or 00 3C in UTF-16.
        throw EKroLtImport(rsKodowanie);
    }
    // Stateless makes a sequence cut off at the end of the data count as an error, instead of
    // being held back for a next call that does not come.
    QStringDecoder d(dekoder, QStringDecoder::Flag::Stateless);
    QString tekst = d.decode(QByteArrayView(bajty).sliced(od));
    // The zero byte test above runs only for unmarked data, so a U+0000 character in marked text
    // has to be caught here, after decoding.
    if (d.hasError() || tekst.contains(QChar(0)))
        throw EKroLtImport(rsKodowanie);
    // The encoding the declaration names must be the one the bytes are in.
    if (tekst.startsWith(QLatin1String("<?xml"))) {
        const qsizetype koniec = tekst.indexOf(QLatin1String("?>"));
        static const QRegularExpression wzor(QStringLiteral("encoding\\s*=\\s*[\"']([^\"']*)[\"']"));
        // If the declaration has no closing "?>", an empty string is searched, nothing matches and
        // the encoding check is skipped; the parser deals with the malformed start.
        const auto m = wzor.match(tekst.left(koniec < 0 ? 0 : koniec));
        if (m.hasMatch()) {
            const QString nazwa = m.captured(1).trimmed().toLower();
            // In UTF-16 the three names are accepted whichever byte order the mark showed. A
            // declaration that names no encoding does not reach this test and passes.
            const bool zgodne = kodowanie == TKodowanie::Utf8
                ? (nazwa == QLatin1String("utf-8") || nazwa == QLatin1String("utf8"))
                : (nazwa == QLatin1String("utf-16") || nazwa == QLatin1String("utf-16le")
                    || nazwa == QLatin1String("utf-16be"));
            if (!zgodne)
                throw EKroLtImport(rsKodowanie);
        }
    }
    return tekst;
}

// These two arrays run in parallel, and WczytajDane pairs them by index with its own array of
// section pointers. A new section needs an entry at the same position in all three and a larger
// loop bound there.
const char* const kSekcje[] = {"Miejsca", "Osoby", "Rodziny", "Zrodla", "Odwolania"};
const char* const kRekordy[] = {"Miejsce", "Osoba", "Rodzina", "Zrodlo", "Odwolanie"};

// February gives 29 whatever the year, because the year is not passed in: 29 February 1901 is
// kept. The caller must check the month's range first, as the default branch answers 31 for
// numbers that are no month too.
int DniMiesiaca(int m)
{
    switch (m) {
    case 2:
        return 29;
    case 4:
    case 6:
    case 9:
    case 11:
        return 30;
    default:
        return 31;
    }
}

// A day or month that the family's date rule would refuse (a day without a
// month, a month without a year, month 13, 31 April) is dropped, and the
// whole code is kept as the written text: true when something was dropped.
bool PoprawCzesciDaty(TKroDate& d, const QString& kod)
{
    // Year, month and day are tested in that order because each test relies on the one before.
    // 1900 with month 13 and day 5 loses both month and day; 1900 with month 4 and day 31 loses
    // just the day and stays April 1900.
    bool zmiana = false;
    if (d.Rok < 1 && (d.Miesiac != 0 || d.Dzien != 0)) {
        d.Miesiac = d.Dzien = 0;
        zmiana = true;
    }
    if (d.Miesiac < 0 || d.Miesiac > 12) {
        d.Miesiac = d.Dzien = 0;
        zmiana = true;
    }
    // The month has been brought into 0 to 12 by now, and 0 is caught before DniMiesiaca is
    // called.
    if (d.Dzien != 0 && (d.Miesiac == 0 || d.Dzien < 0 || d.Dzien > DniMiesiaca(d.Miesiac))) {
        d.Dzien = 0;
        zmiana = true;
    }
    // A text the date already carries wins over the raw code. The result is still true, so the
    // caller writes its note either way.
    if (zmiana && d.Tekst.isEmpty())
        d.Tekst = kod;
    return zmiana;
}

} // namespace

// Refuses DTD declarations and too deep nesting before the XML parser sees the data. It does not
// judge whether the document is well formed: unclosed or mismatched markup passes through here and
// is left to the parser in WczytajDane.
void SprawdzSkladnieXml(const QByteArray& wejscie)
{
    QByteArray b = wejscie;
    // Dropping the zero bytes of UTF-16 turns its ASCII markup into single bytes, so that 3C 00
    // and 00 3C both become "<" and the same scan serves both encodings.
    if (b.size() >= 2 && (b.startsWith("\xFF\xFE") || b.startsWith("\xFE\xFF")))
        b.replace('\0', QByteArray());
    qsizetype i = 0;
    // Kept for the nesting message alone, which tells the user on what line the limit was passed.
    int wiersz = 1;
    int glebokosc = 0;
    const qsizetype n = b.size();
    // Moves to j counting the line feeds passed.
    auto idzDo = [&](qsizetype j) {
        j = std::min(j, n);
        wiersz += int(std::count(b.constData() + i, b.constData() + j, '\n'));
        i = j;
    };
    while (i < n) {
        const char c = b.at(i);
        if (c != '<') {
            if (c == '\n')
                ++wiersz;
            ++i;
            continue;
        }
        // The longer openings must be tried before the general "<!" branch, which would otherwise
        // end a comment at its first ">". The search starts after the four opening characters, so
        // the dashes of "<!-->" do not close the comment they open.
        if (Zaczyna(b, i, "<!--")) {
            idzDo(ZaNastepnym(b, i + 4, "-->"));
        } else if (Zaczyna(b, i, "<![CDATA[")) {
            // The content is skipped whole, so tags or "<!DOCTYPE" written inside a CDATA section
            // count as text and change neither the depth nor the outcome.
            idzDo(ZaNastepnym(b, i + 9, "]]>"));
        } else if (Zaczyna(b, i, "<!DOCTYPE") || Zaczyna(b, i, "<!ENTITY")) {
            throw EKroLtImport(rsLtDtd);
        } else if (Zaczyna(b, i, "<!")) {
            idzDo(ZaNastepnym(b, i + 2, ">"));
        } else if (Zaczyna(b, i, "<?")) {
            idzDo(ZaNastepnym(b, i + 2, "?>"));
        } else if (Zaczyna(b, i, "</")) {
            --glebokosc;
            idzDo(ZaNastepnym(b, i + 2, ">"));
        } else {
            // A start tag: to the next ">" outside quoted values.
            qsizetype j = i + 1;
            // Holds the quote character that opened the current value, or 0 outside values. In
            // t="x>y" the inner ">" does not end the tag, and in t="it's" the apostrophe does not
            // end the value, as only the same character closes it.
            char cudzyslow = 0;
            while (j < n) {
                const char z = b.at(j);
                if (cudzyslow) {
                    if (z == cudzyslow)
                        cudzyslow = 0;
                } else if (z == '"' || z == '\'') {
                    cudzyslow = z;
                } else if (z == '>') {
                    break;
                }
                ++j;
            }
            // The data ended inside a start tag. The scan stops quietly and the parser reports the
            // error with its position.
            if (j >= n) {
                idzDo(n);
                break;
            }
            // An empty element such as <Osoba/> has no end tag to lower the depth again, so it
            // must not raise it. The parse loop in WczytajDane does count such elements, since the
            // parser reports both a start and an end for them.
            const bool pusty = b.at(j - 1) == '/';
            // Moving on before the depth test makes the reported line the one where the tag ends.
            // A depth equal to kLtGlebokosc is still accepted; one more level throws.
            idzDo(j + 1);
            if (!pusty && ++glebokosc > kLtGlebokosc)
                throw EKroLtImport(Formatuj(rsLtZaglebokie, {kLtGlebokosc, wiersz}));
        }
    }
}

// Reads a decimal number with a comma or a point, so "52,2297" gives 52.2297, while "1,234.5"
// becomes "1.234.5" and is refused. On empty, unreadable or infinite input it returns false and
// leaves x as it was. The result is rounded by way of text: 0.123456789 comes out as 0.12345679.
bool CzytajUlamekLT(const QString& wartosc, double& x)
{
    QString t = Przytnij(wartosc);
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double v = t.toDouble(&ok);
    if (t.isEmpty() || !ok || !std::isfinite(v))
        return false;
    // At most 8 decimals, as "0.########" keeps them.
    x = QString::number(v, 'f', 8).toDouble();
    return true;
}

TLtImporter::TLtImporter(TKroDb& db)
    : db_(db)
{
}

// Packs one element's attributes into a single string and a flat table of three numbers each. If
// ID="7" and Plec="1" are the first names met, Tekst is "71" and Pola is 0,0,1, 1,1,1. W and
// LDziecka read this layout back, so the three must change together.
TLtImporter::TRekord TLtImporter::Rekord(const QXmlStreamAttributes& a)
{
    // One text and a table of (name, start, length) per record: the
    // parser's own attribute lists of a large file would take many times
    // its size.
    TRekord r;
    r.Pola.reserve(a.size() * 3);
    for (const QXmlStreamAttribute& x : a) {
        const QString nazwa = x.name().toString();
        const auto it = nazwy_.constFind(nazwa);
        quint32 nr;
        if (it == nazwy_.constEnd()) {
            // The next number is the count of names known so far, so the numbers run from 0
            // without gaps and one already given out does not change.
            nr = quint32(nazwy_.size());
            nazwy_.insert(nazwa, nr);
        } else {
            nr = it.value();
        }
        r.Pola.append(nr);
        // The start must be taken before the value is appended two lines below; afterwards the
        // size would point past the value.
        r.Pola.append(quint32(r.Tekst.size()));
        r.Pola.append(quint32(x.value().size()));
        r.Tekst += x.value();
    }
    r.Tekst.squeeze();
    return r;
}

// Returns the trimmed value of an attribute as a view into the record's own text, so the record
// must outlive the view. An attribute that is absent and one that is blank both give an empty
// view, and callers cannot tell them apart.
QStringView TLtImporter::W(const TRekord& r, const char* nazwa) const
{
    // The name's number, found once per call site's text.
    auto n = numery_.constFind(nazwa);
    if (n == numery_.constEnd()) {
        const auto it = nazwy_.constFind(QLatin1String(nazwa));
        // The answer -1, for a name the parser has not met, is remembered as well. The lookup is
        // therefore right only when the records have been read first, as Importuj does after a
        // load.
        n = numery_.insert(nazwa, it == nazwy_.constEnd() ? -1 : qint32(it.value()));
    }
    if (n.value() < 0)
        return QStringView();
    // The table is walked in steps of three, matching what Rekord appended: name number, start,
    // length.
    for (qsizetype i = 0; i + 2 < r.Pola.size(); i += 3)
        if (r.Pola.at(i) == quint32(n.value())) {
            QStringView v = QStringView(r.Tekst).mid(r.Pola.at(i + 1), r.Pola.at(i + 2));
            // Everything below code 33 is cut, which means the space and the control characters; a
            // non-breaking space stays part of the value.
            while (!v.isEmpty() && v.front().unicode() < 33)
                v = v.sliced(1);
            while (!v.isEmpty() && v.back().unicode() < 33)
                v.chop(1);
            return v;
        }
    return QStringView();
}

// Unlike the view from W, the returned string is a copy and may be kept after the record is gone.
QString TLtImporter::T(const TRekord& r, const char* nazwa) const
{
    return W(r, nazwa).toString();
}

// The default is returned not just for a missing attribute but also for a blank one, for text such
// as "12a" and for numbers that do not fit 32 bits.
qint32 TLtImporter::L(const TRekord& r, const char* nazwa, qint32 domyslna) const
{
    bool ok = false;
    const qint32 n = W(r, nazwa).toInt(&ok, 10);
    return ok ? n : domyslna;
}

// Reads the n-th child reference, the attribute DZI_1, DZI_2 and so on. The name is put together
// at run time, so it is looked up directly instead of through the cache that W keeps for fixed
// names. A missing or unreadable value gives -1, which the caller skips.
qint32 TLtImporter::LDziecka(const TRekord& r, qint32 n) const
{
    const auto it = nazwy_.constFind(QStringLiteral("DZI_%1").arg(n));
    if (it == nazwy_.constEnd())
        return -1;
    for (qsizetype i = 0; i + 2 < r.Pola.size(); i += 3)
        if (r.Pola.at(i) == it.value()) {
            bool ok = false;
            const qint32 v = Przytnij(r.Tekst.mid(r.Pola.at(i + 1), r.Pola.at(i + 2))).toInt(&ok, 10);
            return ok ? v : -1;
        }
    return -1;
}

// Any nonzero number is true, including a negative one. A missing attribute and words such as
// "true" are false, because L falls back to 0.
bool TLtImporter::F(const TRekord& r, const char* nazwa) const
{
    return L(r, nazwa, 0) != 0;
}

// The byte scan must run before WczytajDane, since that is what keeps DTD declarations away from
// the parser. All failures are reported by exception, and the database is not touched here.
void TLtImporter::LoadFile(const QString& plik)
{
    if (!QFileInfo(plik).isFile())
        throw EKroLtImport(Formatuj(rsBrakPliku, {plik}));
    QFile f(plik);
    if (!f.open(QIODevice::ReadOnly))
        throw EKroLtImport(Formatuj(rsNieCzytelny, {plik}));
    const QByteArray bajty = f.readAll();
    f.close();
    SprawdzSkladnieXml(bajty);
    WczytajDane(bajty);
}

// Follows the parser by depth alone: level 1 is the root, level 2 a section, level 3 a record, and
// anything deeper is passed over. Decoding comes before the old data is cleared, so a file in a
// refused encoding leaves an earlier load usable. A failure after that leaves wczytany_ false, and
// Importuj will refuse to run.
void TLtImporter::WczytajDane(const QByteArray& bajty)
{
    const QString tekst = TekstDokumentu(bajty);

    wczytany_ = false;
    korzen_.clear();
    // The cache may hold -1 for names an earlier file lacked, and this file can bring them in. The
    // name table itself is kept, as its numbers stay valid.
    numery_.clear();
    // The order must be that of kSekcje and kRekordy, because the loop below uses one index for
    // all three.
    TSekcja* sekcje[] = {&miejsca_, &osoby_, &rodziny_, &zrodla_, &odwolania_};
    for (TSekcja* s : sekcje)
        *s = TSekcja();

    QXmlStreamReader r(tekst);
    int glebokosc = 0;
    bool maKorzen = false;
    TSekcja* biezaca = nullptr;
    QLatin1String rekord;
    while (!r.atEnd()) {
        const QXmlStreamReader::TokenType t = r.readNext();
        // The ban is repeated on the parser's own tokens, so it does not depend on the byte scan
        // having run first. An entity reference the parser could not resolve ends the load with
        // the same message.
        if (t == QXmlStreamReader::DTD || t == QXmlStreamReader::EntityReference)
            throw EKroLtImport(rsLtDtd);
        if (t == QXmlStreamReader::StartElement) {
            if (++glebokosc > kLtGlebokosc)
                throw EKroLtImport(Formatuj(rsLtZaglebokie, {kLtGlebokosc, qint64(r.lineNumber())}));
            if (glebokosc == 1) {
                maKorzen = true;
                if (r.name() != QLatin1String("BazaLTGeno"))
                    throw EKroLtImport(Formatuj(rsZlyKorzen, {r.name().toString()}));
                korzen_ = r.attributes();
            } else if (glebokosc == 2) {
                biezaca = nullptr;
                // Only the first section of each name is read. A second <Osoby> finds Jest already
                // set, biezaca stays null, and its records are passed over like those of an
                // unknown section.
                for (int k = 0; k < 5; ++k)
                    if (r.name() == QLatin1String(kSekcje[k]) && !sekcje[k]->Jest) {
                        biezaca = sekcje[k];
                        biezaca->Jest = true;
                        rekord = QLatin1String(kRekordy[k]);
                    }
            } else if (glebokosc == 3 && biezaca && r.name() == rekord) {
                // The values are taken from the attributes of the record element; text and
                // elements nested inside it are not stored.
                biezaca->Rekordy.append(Rekord(r.attributes()));
            }
        } else if (t == QXmlStreamReader::EndElement) {
            // The depth falls back to 1 when a section closes, and its record name must no longer
            // be matched.
            if (--glebokosc == 1)
                biezaca = nullptr;
        }
    }
    // An empty file makes the parser report an error too. Testing for the root first gives the
    // user the plainer message that there is no XML document.
    if (!maKorzen)
        throw EKroLtImport(rsBrakXml);
    // An error also ends the loop above, so records read before it are already in the sections;
    // throwing here keeps wczytany_ false and those partial records out of the database.
    if (r.hasError())
        throw EKroLtImport(Formatuj(rsBladXml, {qint64(r.lineNumber()), qint64(r.columnNumber()), r.errorString()}));
    Uwagi.append(Formatuj(rsLogBaza, {Przytnij(korzen_.value(QLatin1String("Nazwa")).toString())}));
    Uwagi.append(Formatuj(rsLogAutor, {Przytnij(korzen_.value(QLatin1String("Autor")).toString())}));
    Uwagi.append(Formatuj(rsLogWersja, {Przytnij(korzen_.value(QLatin1String("Wersja")).toString())}));
    wczytany_ = true;
}

// Writes one event and returns its row id, or 0 when date, place and description are all blank and
// no row is made. Callers depend on that 0: Osoby uses it to see whether a baptism exists, Zwiazki
// to choose the event that carries the witnesses. zakres decides whether wlasciciel is a person or
// a union id; kto and idLt serve just to name the record in a note.
qint64 TLtImporter::Zdarzenie(const QString& zakres, qint64 wlasciciel, const QString& typ, const QString& kod,
    const QString& miejsce, const QString& opis, const QString& srcId, const TNapis& kto, qint32 idLt)
{
    TKroDate d;
    CzytajKodDatyLT(kod, d);
    // Trimmed so that it can match the keys of mapaNazwMiejsc_, which Miejsca stores trimmed.
    const QString m = Przytnij(miejsce);
    if (DataPusta(d) && m.isEmpty() && Przytnij(opis).isEmpty())
        return 0;
    if (PoprawCzesciDaty(d, kod))
        Uwagi.append(Formatuj(rsLogData, {Formatuj(kto, {idLt}), kod}));
    qint64 miejsceId = 0;
    if (!m.isEmpty()) {
        // Places are matched by exact name. When one is found the event stores its id and no text;
        // otherwise the name is kept as place_text, so the two columns are not both filled.
        const auto it = mapaNazwMiejsc_.constFind(m);
        if (it != mapaNazwMiejsc_.constEnd())
            miejsceId = it.value();
    }
    const bool osoby = zakres == QLatin1String("person");
    // Worked out after the correction, which may have removed parts of the date. An event known
    // just by its place gets the qualifier 'unknown'.
    const bool pusta = DataPusta(d);
    // The parameters follow the column list by position. Exactly one of person_id and union_id is
    // set, and date_sort stays NULL without a year, which lets UporzadkujZwiazki pass over the
    // event when it looks for a union's earliest date.
    db_.WykonajZ(QStringLiteral("INSERT INTO event(uuid, event_type, scope, person_id, union_id, date_y, date_m, "
                                "date_d, date_qual, date_sort, date_text, src_flag, place_id, place_text, "
                                "description, src_system, src_id) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
                                "'LT', ?)"),
        {ParamTekst(NowyId()), ParamTekst(typ), ParamTekst(zakres), osoby ? ParamLiczba(wlasciciel) : ParamNull(),
            osoby ? ParamNull() : ParamLiczba(wlasciciel), ParamIdLubNull(d.Rok), ParamIdLubNull(d.Miesiac),
            ParamIdLubNull(d.Dzien), ParamTekst(pusta ? QStringLiteral("unknown") : KodKwalifikatora(d.Kwalifikator)),
            d.Rok < 1 ? ParamNull() : ParamLiczba(DataSort(d)), ParamTekstLubNull(d.Tekst),
            ParamTekstLubNull(d.Znacznik), ParamIdLubNull(miejsceId),
            miejsceId > 0 ? ParamNull() : ParamTekstLubNull(m), ParamTekstLubNull(Przytnij(opis)), ParamTekst(srcId)});
    const qint64 id = db_.OstatniId();
    ++l_.Zdarzenia;
    // Events without a date are left out of these counters, so the date lines of the report can
    // add up to less than the number of events.
    if (!pusta) {
        switch (d.Kwalifikator) {
        case gdqExact:
            ++l_.DatyPewne;
            break;
        case gdqAbout:
            ++l_.DatyOkolo;
            break;
        case gdqBefore:
            ++l_.DatyPrzed;
            break;
        case gdqAfter:
            ++l_.DatyPo;
            break;
        default:
            ++l_.DatyInne;
        }
    }
    return id;
}

// The export gives godparents and witnesses as plain text, so the row has no person id and the
// name stands in person_text.
void TLtImporter::Rola(qint64 zdarzenie, const QString& rola, const QString& tekst)
{
    db_.WykonajZ(
        QStringLiteral("INSERT INTO event_role(event_id, person_id, person_text, role) VALUES (?, NULL, ?, ?)"),
        {ParamLiczba(zdarzenie), ParamTekst(tekst), ParamTekst(rola)});
    ++l_.Role;
}

// Has to run before persons and unions, because Zdarzenie resolves place names through the map
// filled here. NAZ is the main name, with MSC in its place when NAZ is blank.
void TLtImporter::Miejsca()
{
    for (const TRekord& r : std::as_const(miejsca_.Rekordy)) {
        ++l_.MiejscaWPliku;
        const qint32 idLt = L(r, "ID", -1);
        const QString msc = T(r, "MSC");
        QString nazwa = T(r, "NAZ");
        if (nazwa.isEmpty())
            nazwa = msc;
        double szer = 0, dl = 0;
        bool jestSz = CzytajUlamekLT(T(r, "SZ"), szer);
        bool jestDl = CzytajUlamekLT(T(r, "DL"), dl);
        // Coordinates off the globe would stop the whole import at the
        // family's check: they are left out with a note.
        if ((jestSz && (szer < -90 || szer > 90)) || (jestDl && (dl < -180 || dl > 180))) {
            Uwagi.append(Formatuj(rsLogWspolrzedne, {idLt, nazwa}));
            // One value out of range drops both: latitude 95 with longitude 20 leaves both columns
            // NULL. The limits themselves, 90 and 180, are accepted. A value that is merely
            // missing or unreadable affects its own column alone.
            jestSz = jestDl = false;
        }
        db_.WykonajZ(QStringLiteral("INSERT INTO place(uuid, name, lat, lon, coord_src, note, src_system, src_id) "
                                    "VALUES (?, ?, ?, ?, ?, NULL, 'LT', ?)"),
            {ParamTekst(NowyId()), ParamTekst(nazwa), jestSz ? ParamUlamek(szer) : ParamNull(),
                jestDl ? ParamUlamek(dl) : ParamNull(), ParamTekstLubNull(T(r, "KAT")),
                ParamTekst(QString::number(idLt))});
        const qint64 id = db_.OstatniId();
        ++l_.MiejscaZapisane;
        if (idLt >= 0)
            mapaMiejsc_.insert(idLt, id);
        // When several places share a name, each gets its own row, but events link to the first
        // one in the file.
        if (!mapaNazwMiejsc_.contains(nazwa))
            mapaNazwMiejsc_.insert(nazwa, id);
        // A differing MSC is stored as a secondary name and also enters the map, so events that
        // use either name reach the same place. A name already taken by an earlier place is not
        // reassigned.
        if (!msc.isEmpty() && msc != nazwa) {
            db_.WykonajZ(QStringLiteral("INSERT INTO place_name(place_id, name, is_primary) VALUES (?, ?, 0)"),
                {ParamLiczba(id), ParamTekst(msc)});
            if (!mapaNazwMiejsc_.contains(msc))
                mapaNazwMiejsc_.insert(msc, id);
        }
        const QString woj = T(r, "WOJ");
        if (!woj.isEmpty()) {
            TOkresPrzynaleznosci okres;
            okres.Jednostka1 = woj;
            ZapewnijOkresBiezacy(db_, id, okres);
        }
    }
}

// Writes each person with a name row, events, godparents, attributes and tag. It must come before
// Zwiazki and the citations, which find people through mapaOsob_, and it fills zmarli_, from which
// Zwiazki learns that a partner has died.
void TLtImporter::Osoby()
{
    // Pairs of the export's attribute name and the key stored in person_attr. Another plain text
    // attribute needs just another pair; blank values produce no row.
    static const char* const kAtrybuty[][2]
        = {{"Zawodwykonywany", "occupation"}, {"Zawodwyuczony", "occupation_trained"}, {"Wyksztalcenie", "education"},
            {"Nar", "nationality"}, {"Rel", "religion"}, {"Obecnystatus", "status"}, {"GrupaKrwi", "blood_group"},
            {"Zainteresowania", "interests"}, {"Telefon", "phone"}};
    const QString person = QStringLiteral("person");
    for (const TRekord& r : std::as_const(osoby_.Rekordy)) {
        ++l_.OsobyWPliku;
        const qint32 idLt = L(r, "ID", -1);
        const QString srcId = QString::number(idLt);
        const qint32 plec = L(r, "Plec", -1);
        // 0 is stored as F and 1 as M; a missing, unreadable or other value becomes U.
        const QString kodPlci = plec == 0 ? QStringLiteral("F") : plec == 1 ? QStringLiteral("M") : QStringLiteral("U");
        db_.WykonajZ(QStringLiteral("INSERT INTO person(uuid, sex, life_status, privacy, color, user_ref, note, "
                                    "src_system, src_id) VALUES (?, ?, ?, 0, ?, ?, ?, 'LT', ?)"),
            {ParamTekst(NowyId()), ParamTekst(kodPlci), ParamTekst(KodStanuZZgonu(F(r, "Zmarla"))),
                ParamLiczba(L(r, "SelectColor", 0)), ParamTekstLubNull(T(r, "Identyfikator")),
                ParamTekstLubNull(T(r, "Notatki")), ParamTekst(srcId)});
        const qint64 id = db_.OstatniId();
        ++l_.OsobyZapisane;
        // The set holds database ids, not the export's identifiers, so a repeated identifier does
        // not mix two people up.
        if (F(r, "Zmarla"))
            zmarli_.insert(id);
        // The test must stand before the insert below, which replaces an earlier entry without
        // notice.
        if (idLt >= 0 && mapaOsob_.contains(idLt))
            Uwagi.append(Formatuj(rsLogPowtorzonaOsoba, {idLt}));
        mapaOsob_.insert(idLt, id);

        const QString i1 = T(r, "ImiePierwsze"), i2 = T(r, "ImieDrugie"), nazw = T(r, "Nazwisko"), rod = T(r, "Rodowe");
        // The name row is written even when all four parts are blank, so that the person still has
        // a primary name; the case is merely noted.
        db_.WykonajZ(QStringLiteral("INSERT INTO person_name(person_id, name_type, given1, given2, surname, maiden, "
                                    "is_primary) VALUES (?, 'birth', ?, ?, ?, ?, 1)"),
            {ParamLiczba(id), ParamTekstLubNull(i1), ParamTekstLubNull(i2), ParamTekstLubNull(nazw),
                ParamTekstLubNull(rod)});
        if (i1.isEmpty() && i2.isEmpty() && nazw.isEmpty() && rod.isEmpty())
            Uwagi.append(Formatuj(rsLogBezNazwy, {idLt}));
        ++l_.Nazwiska;

        Zdarzenie(
            person, id, QStringLiteral("birth"), T(r, "Dataur"), T(r, "Miejsceur"), QString(), srcId, rsOsobaLt, idLt);
        // RelC becomes the event's description, so on its own it is enough to create a baptism.
        // The id is kept for the godparents below.
        qint64 chrzest = Zdarzenie(person, id, QStringLiteral("baptism"), T(r, "DataChrztu"), T(r, "MiejsceChrztu"),
            T(r, "RelC"), srcId, rsOsobaLt, idLt);
        Zdarzenie(person, id, QStringLiteral("death"), T(r, "Datazg"), T(r, "Miejscezg"), T(r, "Przyczynazgonu"), srcId,
            rsOsobaLt, idLt);
        // No date is passed and the description is blank, so this event appears only when
        // Miejscepochowku is filled. FormaPoch 2 makes it a cremation, anything else a burial.
        Zdarzenie(person, id, L(r, "FormaPoch", 0) == 2 ? QStringLiteral("cremation") : QStringLiteral("burial"),
            QString(), T(r, "Miejscepochowku"), QString(), srcId, rsOsobaLt, idLt);
        // This test cannot be left to Zdarzenie: the fixed description is not blank, so without it
        // a burial would be written for each person, even with no place given.
        if (!T(r, "Miejscepog").isEmpty())
            Zdarzenie(person, id, QStringLiteral("burial"), QString(), T(r, "Miejscepog"), rsMiejscePogrzebu, srcId,
                rsOsobaLt, idLt);
        if (!T(r, "Miejscowosc").isEmpty())
            Zdarzenie(person, id, QStringLiteral("residence"), QString(), T(r, "Miejscowosc"), QString(), srcId,
                rsOsobaLt, idLt);

        const QString ojciecCh = T(r, "OjciecCh"), matkaCh = T(r, "MatkaCh");
        if (!ojciecCh.isEmpty() || !matkaCh.isEmpty()) {
            // Godparents need an event to hang on. If Zdarzenie made no baptism, a bare one with
            // an unknown date is created and counted like the others.
            if (chrzest == 0) {
                db_.WykonajZ(
                    QStringLiteral("INSERT INTO event(uuid, event_type, scope, person_id, date_qual, "
                                   "src_system, src_id) VALUES (?, 'baptism', 'person', ?, 'unknown', 'LT', ?)"),
                    {ParamTekst(NowyId()), ParamLiczba(id), ParamTekst(srcId)});
                chrzest = db_.OstatniId();
                ++l_.Zdarzenia;
            }
            if (!ojciecCh.isEmpty())
                Rola(chrzest, QStringLiteral("godfather"), ojciecCh);
            if (!matkaCh.isEmpty())
                Rola(chrzest, QStringLiteral("godmother"), matkaCh);
        }

        auto atrybut = [&](const QString& klucz, const QString& wartosc) {
            db_.WykonajZ(QStringLiteral("INSERT INTO person_attr(person_id, attr_key, attr_value) VALUES (?, ?, ?)"),
                {ParamLiczba(id), ParamTekst(klucz), ParamTekst(wartosc)});
            ++l_.Atrybuty;
        };
        for (const auto& para : kAtrybuty) {
            const QString w = T(r, para[0]);
            if (!w.isEmpty())
                atrybut(QLatin1String(para[1]), w);
        }
        const QString imieniny = T(r, "Dataimienin");
        // The dashes are removed just for the test, so that "--" counts as no name day, while a
        // value such as "03-19" is stored with its dash.
        if (!Pusty(QString(imieniny).remove(QLatin1Char('-'))))
            atrybut(QStringLiteral("nameday"), imieniny);

        const QString grupa = T(r, "Grupa");
        if (!grupa.isEmpty()) {
            // A tag is sought in three steps: in this import's cache, then in the database, so
            // that a tag the family already has is reused, and only then is it created. Only the
            // last case raises the counter, and 0 stands for not found throughout.
            qint64 tag = etykiety_.value(grupa, 0);
            if (tag == 0) {
                tag = db_.LiczbaZ(
                    QStringLiteral("SELECT COALESCE((SELECT id FROM tag WHERE name = ?), 0)"), {ParamTekst(grupa)});
                if (tag == 0) {
                    db_.WykonajZ(QStringLiteral("INSERT INTO tag(name) VALUES (?)"), {ParamTekst(grupa)});
                    tag = db_.OstatniId();
                    ++l_.Etykiety;
                }
                etykiety_.insert(grupa, tag);
            }
            db_.WykonajZ(QStringLiteral("INSERT OR IGNORE INTO person_tag(person_id, tag_id) VALUES (?, ?)"),
                {ParamLiczba(id), ParamLiczba(tag)});
        }
    }
}

// Needs the people from Osoby and fills mapaZwiazkow_ for the citations. Each record gives one
// union with its partners, wedding and divorce events, witnesses and children.
void TLtImporter::Zwiazki()
{
    const QString unia = QStringLiteral("union");
    for (const TRekord& r : std::as_const(rodziny_.Rekordy)) {
        ++l_.ZwiazkiWPliku;
        const qint32 idLt = L(r, "ID", -1);
        const QString srcId = QString::number(idLt);
        // A missing TYPE_F counts as 1, a marriage; 0 and 3 are informal, and other values are
        // stored as unknown.
        const qint32 typ = L(r, "TYPE_F", 1);
        const QString rodzaj = typ == 1 ? QStringLiteral("marriage")
            : (typ == 0 || typ == 3)    ? QStringLiteral("informal")
                                        : QStringLiteral("unknown");
        // A missing END counts as 0, an ongoing union, and 2 is a divorce. Any status other than
        // divorce may still turn into 'ended_death' below when a partner has died.
        const qint32 koniec = L(r, "END", 0);
        const QString status = koniec == 0 ? QStringLiteral("ongoing")
            : koniec == 2                  ? QStringLiteral("ended_divorce")
                                           : QStringLiteral("unknown");
        db_.WykonajZ(QStringLiteral("INSERT INTO union_rec(uuid, union_kind, union_status, is_engaged, src_system, "
                                    "src_id) VALUES (?, ?, ?, ?, 'LT', ?)"),
            {ParamTekst(NowyId()), ParamTekst(rodzaj), ParamTekst(status), ParamLiczba(F(r, "ENGA") ? 1 : 0),
                ParamTekst(srcId)});
        const qint64 id = db_.OstatniId();
        ++l_.ZwiazkiZapisane;
        mapaZwiazkow_.insert(idLt, id);

        const bool malzenstwo = rodzaj == QLatin1String("marriage");
        bool zmarlyPartner = false;
        // Adds one partner. A missing or negative reference is passed over silently, while one
        // that matches no person leaves a note, and the union is kept without that partner. The
        // roles husband and wife are used in marriages; otherwise both are 'partner'.
        auto partner = [&](const char* atrybut, const QString& rola, const TNapis& nieznany) {
            const qint32 p = L(r, atrybut, -1);
            if (p < 0)
                return;
            const auto it = mapaOsob_.constFind(p);
            if (it == mapaOsob_.constEnd()) {
                Uwagi.append(Formatuj(nieznany, {idLt, p}));
                return;
            }
            // seq is one more than the number of unions the person already has, so a third union
            // gets 3. This follows file order for the moment; UporzadkujZwiazki renumbers by date
            // at the end.
            db_.WykonajZ(QStringLiteral("INSERT INTO union_partner(union_id, person_id, role, seq) SELECT ?, ?, ?, "
                                        "COUNT(*) + 1 FROM union_partner WHERE person_id = ?"),
                {ParamLiczba(id), ParamLiczba(it.value()), ParamTekst(malzenstwo ? rola : QStringLiteral("partner")),
                    ParamLiczba(it.value())});
            ++l_.Partnerzy;
            zmarlyPartner = zmarlyPartner || zmarli_.contains(it.value());
        };
        partner("Maz", QStringLiteral("husband"), rsLogNieznanyMaz);
        partner("Zona", QStringLiteral("wife"), rsLogNieznanaZona);
        // Only this import's persons are partners of a new union: the
        // statement runs only when one of them is dead.
        if (status != QLatin1String("ended_divorce") && zmarlyPartner)
            db_.WykonajZ(QStringLiteral("UPDATE union_rec SET union_status = 'ended_death' WHERE id = ? AND EXISTS("
                                        "SELECT 1 FROM union_partner up JOIN person p ON p.id = up.person_id WHERE "
                                        "up.union_id = ? AND p.life_status = 'deceased')"),
                {ParamLiczba(id), ParamLiczba(id)});

        qint64 slub = Zdarzenie(unia, id, QStringLiteral("marriage"), T(r, "MARRY_D"), T(r, "MARRY_P"), QString(),
            srcId, rsZwiazekLt, idLt);
        const qint64 koscielny = Zdarzenie(unia, id, QStringLiteral("marriage_rel"), T(r, "SK_D"), T(r, "SK_P"),
            T(r, "SK_N"), srcId, rsZwiazekLt, idLt);
        const qint64 cywilny = Zdarzenie(unia, id, QStringLiteral("marriage_civ"), T(r, "SC_D"), T(r, "SC_P"),
            T(r, "SC_N"), srcId, rsZwiazekLt, idLt);
        if (koniec == 2)
            Zdarzenie(
                unia, id, QStringLiteral("divorce"), T(r, "END_D"), T(r, "END_P"), QString(), srcId, rsZwiazekLt, idLt);
        // Remembered for Importuj, which runs UporzadkujSluby on these unions when the family
        // already had others.
        if (koscielny > 0 || cywilny > 0)
            zwiazkiZeSlubami_.append(id);
        // Witnesses go to the general marriage event if there is one, then to the church wedding,
        // then to the civil one.
        if (slub == 0)
            slub = koscielny > 0 ? koscielny : cywilny;

        // MName is preferred and SwZTXT read only when it is blank. The text goes into a single
        // role row as it stands, even if it names several people.
        QString swiadkowie = T(r, "MName");
        if (swiadkowie.isEmpty())
            swiadkowie = T(r, "SwZTXT");
        if (!swiadkowie.isEmpty() && slub > 0)
            Rola(slub, QStringLiteral("witness"), swiadkowie);

        // DZI gives the number of child references to look for, from DZI_1 upwards. A gap does not
        // stop the loop and n is kept as the sort order, so with DZI 3 and no DZI_2 the children
        // get orders 1 and 3.
        const qint32 dzieci = L(r, "DZI", 0);
        for (qint32 n = 1; n <= dzieci; ++n) {
            const qint32 dz = LDziecka(r, n);
            if (dz < 0)
                continue;
            const auto it = mapaOsob_.constFind(dz);
            if (it == mapaOsob_.constEnd()) {
                Uwagi.append(Formatuj(rsLogNieznaneDziecko, {idLt, dz}));
                continue;
            }
            db_.WykonajZ(QStringLiteral("INSERT OR IGNORE INTO child_link(union_id, person_id, rel_father, rel_mother, "
                                        "sort_order) VALUES (?, ?, 'birth', 'birth', ?)"),
                {ParamLiczba(id), ParamLiczba(it.value()), ParamLiczba(n)});
            ++l_.Dzieci;
        }
    }
}

// Sources come first because a citation stores the database id of its source. Citations also need
// the maps of persons and unions, so this step follows both.
void TLtImporter::ZrodlaIOdwolania()
{
    for (const TRekord& r : std::as_const(zrodla_.Rekordy)) {
        ++l_.ZrodlaWPliku;
        const qint32 idLt = L(r, "ID", -1);
        db_.WykonajZ(QStringLiteral("INSERT INTO source(uuid, title, source_type, src_system, src_id) VALUES (?, ?, ?, "
                                    "'LT', ?)"),
            {ParamTekst(NowyId()), ParamTekst(T(r, "Tytul")), ParamTekstLubNull(T(r, "Typ")),
                ParamTekst(QString::number(idLt))});
        ++l_.ZrodlaZapisane;
        mapaZrodel_.insert(idLt, db_.OstatniId());
    }
    for (const TRekord& r : std::as_const(odwolania_.Rekordy)) {
        ++l_.OdwolaniaWPliku;
        const qint32 idLt = L(r, "ID", -1);
        const qint32 zrodlo = L(r, "IdZrodla", -1);
        const auto z = mapaZrodel_.constFind(zrodlo);
        if (z == mapaZrodel_.constEnd()) {
            Uwagi.append(Formatuj(rsLogNieznaneZrodlo, {idLt, zrodlo}));
            // The record has been counted as present in the file but not as saved, so a skipped
            // citation shows up as a difference in the report.
            continue;
        }
        const qint32 obiekt = L(r, "IdObiektu", -1);
        // Type 2 points at a union; anything else, a missing value included, is looked up among
        // persons. The two have separate maps because the same number can occur in both.
        const bool zwiazek = L(r, "TypObiektu", 1) == 2;
        const QMap<qint32, qint64>& mapa = zwiazek ? mapaZwiazkow_ : mapaOsob_;
        const auto o = mapa.constFind(obiekt);
        if (o == mapa.constEnd()) {
            Uwagi.append(Formatuj(rsLogNieznanyObiekt, {idLt, obiekt}));
            continue;
        }
        // The family keeps confidence on the scale 0 to 4 only; a value
        // outside it would stop the whole import at the family's check.
        const qint32 wiarygodnosc = L(r, "Wiarygodnosc", 0);
        // A missing value reads as 0 and is stored as 0. Only a number off the scale, such as 7,
        // is noted and stored as NULL.
        const bool wSkali = wiarygodnosc >= 0 && wiarygodnosc <= 4;
        if (!wSkali)
            Uwagi.append(Formatuj(rsLogWiarygodnosc, {idLt, wiarygodnosc}));
        db_.WykonajZ(QStringLiteral("INSERT INTO citation(uuid, source_id, target_type, target_id, page, act_no, "
                                    "act_type, confidence, transcription, note, src_system, src_id) VALUES (?, ?, ?, "
                                    "?, ?, ?, ?, ?, ?, ?, 'LT', ?)"),
            {ParamTekst(NowyId()), ParamLiczba(z.value()),
                ParamTekst(zwiazek ? QStringLiteral("union") : QStringLiteral("person")), ParamLiczba(o.value()),
                ParamTekstLubNull(T(r, "Strona")), ParamTekstLubNull(T(r, "NumerAktu")), ParamTekstLubNull(T(r, "Typ")),
                wSkali ? ParamLiczba(wiarygodnosc) : ParamNull(), ParamTekstLubNull(T(r, "WpisTekst")),
                ParamTekstLubNull(T(r, "WpisUwagi")), ParamTekst(QString::number(idLt))});
        ++l_.OdwolaniaZapisane;
    }
}

// Numbers each new person's unions by date. The first subquery takes the earliest sortable event
// date of a union, the second ranks the unions within a person; 99999999 puts undated ones last
// and the union id settles ties. A person with unions 11 (1920), 12 (undated) and 13 (1905) gets
// 13 as 1, 11 as 2 and 12 as 3. IS NOT limits the update to rows whose number changes, and also
// treats a NULL as different.
void TLtImporter::UporzadkujZwiazki()
{
    // Only the partner rows of this import's persons: the order of the
    // family's own unions, perhaps set by hand, stays as it is. Every union
    // of a new person is a new union.
    db_.WykonajZ(QStringLiteral("WITH daty AS (SELECT union_id, MIN(date_sort) AS ds FROM event WHERE union_id IS NOT "
                                "NULL AND scope = 'union' AND date_sort IS NOT NULL AND union_id IN (SELECT union_id "
                                "FROM union_partner WHERE person_id > ?) GROUP BY union_id), kolejnosc AS (SELECT "
                                "up.id AS wiersz, ROW_NUMBER() OVER (PARTITION BY up.person_id ORDER BY "
                                "COALESCE(d.ds, 99999999), up.union_id) AS nr FROM union_partner up LEFT JOIN daty d "
                                "ON d.union_id = up.union_id WHERE up.person_id > ?) UPDATE union_partner SET seq = "
                                "kolejnosc.nr FROM kolejnosc WHERE kolejnosc.wiersz = union_partner.id AND "
                                "union_partner.seq IS NOT kolejnosc.nr"),
        {ParamLiczba(ostatniaOsobaPrzed_), ParamLiczba(ostatniaOsobaPrzed_)});
}

// Writes the loaded records in the one order the maps allow, all inside a single WBloku call. An
// exception from any step leaves through that block, so later steps do not run on half-filled
// maps.
void TLtImporter::Importuj()
{
    if (!wczytany_)
        throw EKroLtImport(rsNajpierwWczytaj);
    WBloku(db_, [&] {
        // Must be read before the first insert: UporzadkujZwiazki takes people with a higher id
        // for those of this import. An empty family gives 0.
        ostatniaOsobaPrzed_ = db_.Liczba(QStringLiteral("SELECT COALESCE(MAX(id), 0) FROM person"));
        // Also taken before the import adds its own unions, as it decides below how the weddings
        // are put in order.
        const qint64 zwiazkowPrzed = db_.Liczba(QStringLiteral("SELECT COUNT(*) FROM union_rec"));
        Miejsca();
        // Only a missing <Osoby> section stops the import; an empty one passes, and the other
        // sections may be absent, in which case their loops have nothing to do.
        if (!osoby_.Jest)
            throw EKroLtImport(rsBrakOsob);
        Osoby();
        Zwiazki();
        ZrodlaIOdwolania();
        UporzadkujZwiazki();
        // The marriage kinds of this import's unions that have detailed
        // wedding events (the only ones the kinds can change); in a family
        // that had no unions before, every union is this import's, and one
        // pass over them all costs half as much.
        if (zwiazkowPrzed == 0)
            UporzadkujSluby(db_, 0);
        else
            for (qint64 u : std::as_const(zwiazkiZeSlubami_))
                UporzadkujSluby(db_, u);
    });
}

// Builds the text from the counters alone and does not query the database, so it makes sense only
// after Importuj. The first table compares file and database, the lists below it show plain
// totals.
QString TLtImporter::RaportImportu() const
{
    const QString nl = QStringLiteral("\r\n");
    QString t = QString(rsRapNaglowek) + nl;
    // The difference is saved minus read, so records left out show as a negative number: 120 in
    // the file and 118 saved give -2.
    auto wiersz = [&](const QString& etykieta, qint32 wPliku, qint32 wBazie) {
        const QString ocena = wPliku == wBazie ? QString(rsRapZgodne) : Formatuj(rsRapRoznica, {wBazie - wPliku});
        // Labels are padded to 14 characters, so "osoby" gets 9 spaces, and a longer label gets
        // none instead of a negative count. The widths 8 and 9 have to stay in step with the
        // heading in rsRapNaglowek.
        t += QStringLiteral("  %1%2 %3 %4   %5")
                 .arg(etykieta, QString(std::max<qsizetype>(0, 14 - etykieta.size()), QLatin1Char(' ')))
                 .arg(wPliku, 8)
                 .arg(wBazie, 9)
                 .arg(ocena)
            + nl;
    };
    wiersz(rsRapOsoby, l_.OsobyWPliku, l_.OsobyZapisane);
    wiersz(rsRapZwiazki, l_.ZwiazkiWPliku, l_.ZwiazkiZapisane);
    wiersz(rsRapMiejsca, l_.MiejscaWPliku, l_.MiejscaZapisane);
    wiersz(rsRapZrodla, l_.ZrodlaWPliku, l_.ZrodlaZapisane);
    wiersz(rsRapOdwolania, l_.OdwolaniaWPliku, l_.OdwolaniaZapisane);
    t += nl;
    for (const auto& [napis, n] : {std::pair<const TNapis*, qint32> {&rsRapNazwiska, l_.Nazwiska},
             {&rsRapZdarzenia, l_.Zdarzenia}, {&rsRapAtrybuty, l_.Atrybuty}, {&rsRapRole, l_.Role},
             {&rsRapPartnerzy, l_.Partnerzy}, {&rsRapDzieci, l_.Dzieci}, {&rsRapEtykiety, l_.Etykiety}})
        t += Formatuj(*napis, {n}) + nl;
    t += nl;
    for (const auto& [napis, n] :
        {std::pair<const TNapis*, qint32> {&rsRapDatyPewne, l_.DatyPewne}, {&rsRapDatyPrzed, l_.DatyPrzed},
            {&rsRapDatyPo, l_.DatyPo}, {&rsRapDatyOkolo, l_.DatyOkolo}, {&rsRapDatyInne, l_.DatyInne}})
        t += Formatuj(*napis, {n}) + nl;
    return t;
}

// --- The import of the File menu ---

TWynikImportuLt ImportujLtDoRodziny(TKroDb& db, const QString& plik, const TPytaniaImportuGed& p)
{
    // Filled in as the steps succeed. If the user cancels, it is returned as it was created.
    TWynikImportuLt w;
    // The callbacks in p are optional. Without this one the work runs directly, so the import can
    // also be driven with no user interface.
    auto wCzekaniu = [&](const std::function<void()>& praca) {
        if (p.WCzekaniu)
            p.WCzekaniu(praca);
        else
            praca();
    };
    auto otworz = [&](const QString& sciezka) {
        if (p.OtworzRodzine)
            p.OtworzRodzine(sciezka);
        else
            OtworzRodzineDoPracy(db, sciezka, TPytaniaOtwarcia());
    };
    // The file is read (and checked) before anything is asked or changed.
    auto importer = std::make_unique<TLtImporter>(db);
    WFazieImportu(fiWczytanie, [&] { wCzekaniu([&] { importer->LoadFile(plik); }); });

    // Adding to the family is the default, and it stands when the family has no persons or no
    // question callback was given.
    TWyborImportu wybor = wiDopisz;
    WFazieImportu(fiImport, [&] {
        // Asked before the choice below; a false answer cancels the import while the database is
        // still unchanged.
        if (p.PrzedZmiana && !p.PrzedZmiana()) {
            wybor = wiAnuluj;
            return;
        }
        const qint64 osob = db.Liczba(QStringLiteral("SELECT COUNT(*) FROM person"));
        if (osob > 0 && p.Wybor)
            wybor = p.Wybor(osob);
    });
    if (wybor == wiAnuluj)
        return w;

    const QString etykieta = Formatuj(rsImportZLt, {QFileInfo(plik).fileName()});
    // Shared by both routes. The report is made after the import, since its counters are final
    // only then, and it is passed to Zakoncz to close the batch; if Importuj throws, neither
    // happens.
    auto importujWPartii = [&] {
        TPartiaImportu partia(db, riLintar, etykieta, QFileInfo(plik).absoluteFilePath());
        importer->Importuj();
        w.Raport = importer->RaportImportu();
        partia.Zakoncz(w.Raport);
    };

    if (wybor == wiWyczysc) {
        // Noted while db still has the old family open; the same path is needed for the
        // neighbouring file, the replacement and the reopening.
        const QString sciezka = db.NazwaPliku();
        // The backup comes before the new file is created and the old one replaced, and its result
        // goes to the caller in w.Kopia.
        WFazieImportu(fiKopia, [&] {
            wCzekaniu([&] {
                QDir().mkpath(p.KatalogKopii);
                w.Kopia = ZrobKopie(db, p.KatalogKopii, QString::fromLatin1(kPrzyrostekKopiiImportu));
            });
        });
        // The new family is filled beside the old one, which stays locked
        // until the complete new file replaces it in one rename.
        const QString obok = PlikObokRodziny(sciezka);
        WFazieImportu(fiImport, [&] {
            // Anything left at the neighbouring path by an earlier run has to go before a new
            // family is created there.
            UsunPlikObokRodziny(sciezka);
            UtworzRodzine(obok, p.Skrypt);
        });
        wCzekaniu([&] { ImportujObokRodziny(db, sciezka, obok, importujWPartii, otworz); });
        w.Wyczyszczono = true;
        // The replaced file is opened under its old path, so the caller goes on working with the
        // family it started from.
        WFazieImportu(fiOtwarcie, [&] { otworz(sciezka); });
    } else {
        WFazieImportu(fiImport, [&] { wCzekaniu(importujWPartii); });
    }
    // Reached only when no step threw, so this flag marks a complete import on either route.
    w.Zaimportowano = true;
    // Copied last, so that the notes from reading the file and those from writing the rows are
    // both included.
    w.Uwagi = importer->Uwagi;
    return w;
}
