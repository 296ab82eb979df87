/*
 * Chooses the language of the program's texts and loads their translations from PO catalogues read
 * through libgettextpo. A language code is normalised, checked against the known list, and its
 * catalogue is read whole before the texts are overwritten; a failure leaves Polish, the built-in
 * language. The program's language and the language of the texts now in force are kept apart, so
 * output can be written in another language and then switched back. Qt's own texts follow through
 * installed translators. The rest picks plural and ordinal forms, and finds the source texts
 * behind a translated label through a lazily built index.
 */
#include "app/KroJezyk.h"

#include "app/KroNapisy.h"
#include "app/KroProgram.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QMutex>
#include <QMutexLocker>
#include <QStringDecoder>
#include <QTranslator>

#include <gettext-po.h>

#include <algorithm>
#include <csetjmp>
#include <memory>
#include <optional>
#include <type_traits>

namespace {

// The forms stand between "|" in the order of the numbers RegulaLiczby returns: in Polish 1 takes
// the first, 3 the second, 5 the third. A translation may have fewer forms, see Forma.
const TNapis rsLiczbaOsob("krojezyk.rsliczbaosob", "%d osoba|%d osoby|%d osób");
const TNapis rsLiczbaZwiazkow("krojezyk.rsliczbazwiazkow", "%d związek|%d związki|%d związków");
const TNapis rsBrakKatalogu("krojezyk.rsbrakkatalogu", "Nie można odczytać katalogu tłumaczeń %s.");
const TNapis rsBlednyKatalog("krojezyk.rsblednykatalog", "Katalog tłumaczeń %s jest uszkodzony (%s).");

// Qt's translation of its own texts, with the Swiss spelling applied.
class TTlumaczQt : public QTranslator {
public:
    // Set when the translator is loaded, so a later change of country shows only after
    // TlumaczNapisyLcl has run again.
    bool BezEszettu = false;
    QString translate(const char* kontekst, const char* zrodlo, const char* rozroznienie, int n) const override
    {
        const QString t = QTranslator::translate(kontekst, zrodlo, rozroznienie, n);
        return BezEszettu ? BezEszett(t) : t;
    }
};

// Qt's texts from a PO catalogue of the widget library: entries are found by
// their (English) source text, which is also Qt's source text.
class TTlumaczPo : public QTranslator {
public:
    // Source text to translation. A missing key gives a null string, on which Qt goes on to ask
    // the translator installed before this one.
    QHash<QString, QString> Tlumaczenia;
    QString translate(const char*, const char* zrodlo, const char*, int) const override
    {
        return Tlumaczenia.value(QString::fromUtf8(zrodlo));
    }
    // The base class knows only loaded .qm data and would call this translator empty; Qt sends no
    // LanguageChange event when an empty one is installed.
    bool isEmpty() const override { return Tlumaczenia.isEmpty(); }
};

// The two languages differ only between PrzelaczJezykNapisow and PrzywrocJezykNapisow. There is no
// lock here, unlike in TIndeks.
struct TStan {
    QString jezykProgramu = QStringLiteral("pl");
    QString jezykNapisow = QStringLiteral("pl");
    QString katalog;
    // True once a switch has really changed the texts; without it PrzywrocJezykNapisow does
    // nothing.
    bool przelaczono = false;
    // Either empty or exactly two capital Latin letters; when empty, the country follows from the
    // program's language.
    QString kraj;
    std::function<void()> hak;
    std::unique_ptr<TTlumaczQt> tlumaczQt;
    std::unique_ptr<TTlumaczPo> tlumaczPo;
};

// A local static is built on first use, so the order in which static objects of different units
// are initialised does not matter.
TStan& Stan()
{
    static TStan stan;
    return stan;
}

// No value means the index has not been built yet; an empty list means it was built and nothing
// was found. The lines are sorted and unique, each a lower-case translation, a tab and the source
// text.
struct TIndeks {
    QMutex blokada;
    std::optional<QStringList> linie;
};

TIndeks& Indeks()
{
    static TIndeks indeks;
    return indeks;
}

// An empty folder stays empty, so the path remains relative instead of starting at the root.
QString ZUkosnikiem(const QString& katalog)
{
    if (katalog.isEmpty() || katalog.endsWith(QLatin1Char('/')))
        return katalog;
    return katalog + QLatin1Char('/');
}

// " DE " becomes "de"; the list of languages is compared exactly, so codes from outside have to
// pass through here first.
QString Kod(const QString& jezyk)
{
    return jezyk.trimmed().toLower();
}

// --- Reading PO files through libgettextpo ---

// The library wants a fatal error never to return; its handler jumps back
// to the reading function, which then reports the file as broken.
thread_local std::jmp_buf* skokBledu = nullptr;
// Errors of the current read, warnings not counted. WczytajKatalog clears both values before
// reading; as they belong to the thread, it can still examine them after releasing its lock.
thread_local int liczbaBledow = 0;
thread_local QByteArray pierwszyBlad;

// Keeps the text of the first error only and counts the rest. The text is stored before the jump,
// because nothing after longjmp runs.
void ZapiszBlad(int waga, const char* tekst)
{
    if (waga == PO_SEVERITY_WARNING)
        return;
    if (liczbaBledow++ == 0 && tekst)
        pierwszyBlad = QByteArray(tekst).trimmed();
    if (waga == PO_SEVERITY_FATAL_ERROR && skokBledu)
        std::longjmp(*skokBledu, 1);
}

void BladPo(int waga, po_message_t, const char*, size_t, size_t, int, const char* tekst)
{
    ZapiszBlad(waga, tekst);
}

// For messages in two parts; only the first part is kept.
void BladPo2(int waga, po_message_t, const char*, size_t, size_t, int, const char* tekst, po_message_t, const char*,
    size_t, size_t, int, const char*)
{
    ZapiszBlad(waga, tekst);
}

const po_xerror_handler obslugaBledow = {BladPo, BladPo2};

// Kept free of objects with destructors: the error handler may jump out.
po_file_t CzytajPo(const QByteArray& nazwa, bool& przerwano)
{
    std::jmp_buf skok;
    skokBledu = &skok;
    przerwano = false;
    po_file_t plik = nullptr;
    // setjmp returns 0 on the direct call and 1 after the handler's jump. In the second case the
    // assignment to plik never took place, so its value is not used below.
    if (setjmp(skok) == 0)
        plik = po_file_read(nazwa.constData(), &obslugaBledow);
    else
        przerwano = true;
    // The jump buffer dies with this function, so the handler must not find a pointer to it
    // afterwards.
    skokBledu = nullptr;
    return przerwano ? nullptr : plik;
}

struct TZwolnijPo {
    void operator()(po_file_t p) const { po_file_free(p); }
};

// The charset named by the catalogue's header; UTF-8 when it names none.
QByteArray ZestawZnakow(po_file_t plik)
{
    // The library hands out a copy of the header, which is ours to free.
    std::unique_ptr<char, decltype(&free)> naglowek(const_cast<char*>(po_file_domain_header(plik, nullptr)), &free);
    if (!naglowek)
        return "UTF-8";
    std::unique_ptr<char, decltype(&free)> typ(po_header_field(naglowek.get(), "Content-Type"), &free);
    if (!typ)
        return "UTF-8";
    const QByteArray t(typ.get());
    // Lower case serves the search only; the name is cut from the original. In "text/plain;
    // charset=ISO-8859-2" the mark is found at 12, so the name starts at 20.
    const int i = t.toLower().indexOf("charset=");
    if (i < 0)
        return "UTF-8";
    const QByteArray zestaw = t.mid(i + 8).trimmed();
    // "CHARSET" is the placeholder gettext puts into a new template, not a real encoding.
    return zestaw.isEmpty() || zestaw == "CHARSET" ? QByteArray("UTF-8") : zestaw;
}

} // namespace

// The order here is also the order ZainstalowaneJezyki returns. Codes must be in lower case, as
// they are compared with the result of Kod.
const QList<TJezykProgramu>& JezykiProgramu()
{
    static const QList<TJezykProgramu> jezyki = {
        {QStringLiteral("pl"), QStringLiteral("Polski")},
        {QStringLiteral("en"), QStringLiteral("English")},
        {QStringLiteral("de"), QStringLiteral("Deutsch")},
        {QStringLiteral("ru"), QStringLiteral("Русский")},
        {QStringLiteral("be"), QStringLiteral("Беларуская")},
        {QStringLiteral("uk"), QStringLiteral("Українська")},
    };
    return jezyki;
}

// --- Catalogues ---

void TKatalog::Dodaj(const TWpisKatalogu& wpis)
{
    // The size before appending is the new entry's position. The maps hold positions rather than
    // pointers, since the list may move its elements as it grows. For a repeated identifier or
    // source text the first entry wins.
    const qsizetype nr = wpisy_.size();
    wpisy_.append(wpis);
    for (const QString& id : wpis.Identyfikatory)
        if (!poIdentyfikatorze_.contains(id))
            poIdentyfikatorze_.insert(id, nr);
    if (!wpis.Zrodlo.isEmpty() && !poZrodle_.contains(wpis.Zrodlo))
        poZrodle_.insert(wpis.Zrodlo, nr);
}

// The identifier goes first and ignores case; the source text is the fallback and must match
// exactly. The pointer leads into the catalogue's own list, so it is valid only while the
// catalogue lives and gets no more entries.
const TWpisKatalogu* TKatalog::Znajdz(const QString& identyfikator, const QString& zrodlo) const
{
    auto it = poIdentyfikatorze_.constFind(identyfikator.toLower());
    if (it != poIdentyfikatorze_.constEnd())
        return &wpisy_.at(it.value());
    if (zrodlo.isEmpty())
        return nullptr;
    it = poZrodle_.constFind(zrodlo);
    return it == poZrodle_.constEnd() ? nullptr : &wpisy_.at(it.value());
}

// Throws EKroJezyk for a missing, unreadable or damaged file, so a returned catalogue was read
// whole. The language decides only whether the Swiss spelling is applied.
TKatalog WczytajKatalog(const QString& plik, const QString& jezyk)
{
    if (!QFileInfo(plik).isFile())
        throw EKroJezyk(Formatuj(rsBrakKatalogu, {plik}));
    // The library's reader keeps its state in globals: one file at a time,
    // also when the translation index is built on another thread.
    static QMutex blokadaCzytania;
    bool przerwano = false;
    std::unique_ptr<std::remove_pointer_t<po_file_t>, TZwolnijPo> po;
    {
        QMutexLocker lock(&blokadaCzytania);
        liczbaBledow = 0;
        pierwszyBlad.clear();
        po.reset(CzytajPo(QFile::encodeName(plik), przerwano));
    }
    // No file, no jump and no reported error: it could not be read at all, which gets a different
    // message from a damaged one.
    if (!po && !przerwano && liczbaBledow == 0)
        throw EKroJezyk(Formatuj(rsBrakKatalogu, {plik}));
    // One reported error is enough to reject the file, even if the library still returned
    // something.
    if (!po || liczbaBledow > 0)
        throw EKroJezyk(Formatuj(rsBlednyKatalog, {plik, QString::fromUtf8(pierwszyBlad)}));

    const QByteArray zestaw = ZestawZnakow(po.get());
    // ASCII is a subset of UTF-8, so neither needs a decoder.
    const bool utf8 = zestaw.compare("UTF-8", Qt::CaseInsensitive) == 0
        || zestaw.compare("UTF8", Qt::CaseInsensitive) == 0 || zestaw.compare("ASCII", Qt::CaseInsensitive) == 0;
    std::optional<QStringDecoder> dekoder;
    if (!utf8) {
        dekoder.emplace(zestaw.constData());
        if (!dekoder->isValid())
            throw EKroJezyk(Formatuj(rsBlednyKatalog, {plik, QString::fromLatin1(zestaw)}));
    }
    auto tekst = [&](const char* s) -> QString {
        if (!s)
            return QString();
        return dekoder ? dekoder->decode(QByteArrayView(s)) : QString::fromUtf8(s);
    };

    const bool szwajcarska = PisowniaSzwajcarska(jezyk);
    TKatalog katalog;
    po_message_iterator_t it = po_message_iterator(po.get(), nullptr);
    while (po_message_t m = po_next_message(it)) {
        // Plural entries are left out because the program keeps its number forms in a single text
        // divided by "|".
        if (po_message_is_obsolete(m) || po_message_is_fuzzy(m) || po_message_msgid_plural(m))
            continue;
        const char* id = po_message_msgid(m);
        if (!id || !*id)
            continue; // the header
        QString tlumaczenie = tekst(po_message_msgstr(m));
        // An untranslated entry is not added, so a lookup misses it and the default text stays.
        if (tlumaczenie.isEmpty())
            continue;
        TWpisKatalogu wpis;
        wpis.Zrodlo = tekst(id);
        wpis.Tlumaczenie = szwajcarska ? BezEszett(tlumaczenie) : tlumaczenie;
        if (const char* kontekst = po_message_msgctxt(m))
            wpis.Identyfikatory.append(tekst(kontekst).trimmed().toLower());
        // The "#:" references serve as identifiers beside the context, in lower case because
        // Znajdz lowers the name it looks for. The loop ends when the library returns null for the
        // position.
        for (int i = 0; po_filepos_t poz = po_message_filepos(m, i); ++i)
            wpis.Identyfikatory.append(tekst(po_filepos_file(poz)).trimmed().toLower());
        katalog.Dodaj(wpis);
    }
    // The iterator works on the file held by po, which is released only on return.
    po_message_iterator_free(it);
    return katalog;
}

// The catalogue is read before the first text is set, so an exception leaves the texts untouched.
// Names it lacks keep their current text, which is why the callers restore the defaults first.
// Failure is reported by exception, never by the result.
bool TlumaczNapisy(const QString& plik, const QString& jezyk)
{
    const TKatalog katalog = WczytajKatalog(plik, jezyk);
    for (const QString& nazwa : NazwyNapisow()) {
        if (const TWpisKatalogu* wpis = katalog.Znajdz(nazwa, DomyslnyNapis(nazwa)))
            UstawNapis(nazwa, wpis->Tlumaczenie);
    }
    return true;
}

QString KatalogJezykow()
{
    return SciezkaProgramu(QStringLiteral("jezyki/"));
}

// For "jezyki" and "de" this gives "jezyki/Kronikarium.de.po".
QString SciezkaKatalogu(const QString& katalog, const QString& kod)
{
    return ZUkosnikiem(katalog) + QStringLiteral("Kronikarium.") + kod + QStringLiteral(".po");
}

bool JezykZnany(const QString& kod)
{
    for (const TJezykProgramu& j : JezykiProgramu())
        if (j.Kod == kod)
            return true;
    return false;
}

QString NazwaJezykaProgramu(const QString& kod)
{
    for (const TJezykProgramu& j : JezykiProgramu())
        if (j.Kod == kod)
            return j.Nazwa;
    return kod;
}

// Polish needs no catalogue. For the others the file only has to exist; it is not opened, so a
// damaged one still counts as available.
bool JezykDostepny(const QString& katalog, const QString& kod)
{
    if (kod == QLatin1String("pl"))
        return true;
    return JezykZnany(kod) && QFileInfo(SciezkaKatalogu(katalog, kod)).isFile();
}

QStringList ZainstalowaneJezyki(const QString& katalog)
{
    QStringList kody;
    for (const TJezykProgramu& j : JezykiProgramu())
        if (JezykDostepny(katalog, j.Kod))
            kody.append(j.Kod);
    return kody;
}

// Returns the language that really took effect, "pl" for an unknown code or a missing or broken
// catalogue. Qt's texts are not touched; the caller refreshes them.
QString UstawJezykProgramu(const QString& jezykPodany, const QString& katalogPodany)
{
    // Copies: the arguments may be the unit's own state.
    const QString jezyk = jezykPodany;
    const QString katalog = katalogPodany;
    TStan& s = Stan();
    // Texts of a language set earlier must not survive in a language whose
    // catalogue lacks them.
    PrzywrocDomyslneNapisy();
    s.jezykNapisow = QStringLiteral("pl");
    s.jezykProgramu = QStringLiteral("pl");
    s.katalog = katalog;
    const QString kod = Kod(jezyk);
    if (kod.isEmpty() || kod == QLatin1String("pl") || !JezykZnany(kod)
        || !QFileInfo(SciezkaKatalogu(katalog, kod)).isFile())
        return s.jezykProgramu;
    try {
        if (TlumaczNapisy(SciezkaKatalogu(katalog, kod), kod))
            s.jezykNapisow = kod;
    } catch (const EKro&) {
        // A broken catalogue leaves Polish; nothing was changed before the
        // file had been read whole.
    }
    // Taken from the result, not the request: if "de" could not be read, both languages are "pl".
    s.jezykProgramu = s.jezykNapisow;
    return s.jezykProgramu;
}

QString JezykProgramu()
{
    return Stan().jezykProgramu;
}

QString JezykNapisow()
{
    return Stan().jezykNapisow;
}

// The last switch wins, and its name ignores the case of ASCII letters: "--JEZYK=DE" gives "de".
// An empty value cancels an earlier one. Counting starts at 1 to pass over the program's name.
QString JezykZWierszaPolecen(const QStringList& argumenty)
{
    static const QLatin1String przelacznik("--jezyk=");
    QString wynik;
    for (qsizetype i = 1; i < argumenty.size(); ++i) {
        const QString& a = argumenty.at(i);
        if (a.size() < przelacznik.size())
            continue;
        bool zgodny = true;
        for (qsizetype k = 0; k < przelacznik.size() && zgodny; ++k) {
            char16_t c = a.at(k).unicode();
            if (c >= u'A' && c <= u'Z')
                c = c - u'A' + u'a';
            zgodny = c == char16_t(przelacznik.at(k).unicode());
        }
        if (zgodny)
            wynik = a.mid(przelacznik.size()).trimmed().toLower();
    }
    return wynik;
}

QString JezykZWierszaPolecen()
{
    // Qt can supply the arguments only once an application object exists.
    return QCoreApplication::instance() ? JezykZWierszaPolecen(QCoreApplication::arguments()) : QString();
}

// The command line goes before the settings; an unknown code given there leads to Polish, not back
// to the settings. The user's country should be set earlier, because the Swiss spelling is applied
// while the catalogues are read.
QString UstawJezyk(const QString& jezykZUstawien)
{
    QString kod = JezykZWierszaPolecen();
    if (kod.isEmpty())
        kod = jezykZUstawien;
    const QString wJezyku = UstawJezykProgramu(kod, KatalogJezykow());
    TlumaczNapisyLcl(wJezyku, KatalogJezykow());
    UstawHakPrzywracania(OdswiezNapisyLcl);
    // Windows are built in code from the resource strings, so they follow
    // the language without a translator of their own.
    return wJezyku;
}

// --- Qt's own texts ---

QString JezykKataloguLcl(const QString& jezyk)
{
    // Belarusian borrows the Russian texts for the widget library.
    const QString kod = Kod(jezyk);
    return kod == QLatin1String("be") ? QStringLiteral("ru") : kod;
}

// Each translator is taken off the application before it is destroyed, so Qt keeps no pointer to a
// dead object.
void UsunNapisyLcl()
{
    TStan& s = Stan();
    if (s.tlumaczPo) {
        QCoreApplication::removeTranslator(s.tlumaczPo.get());
        s.tlumaczPo.reset();
    }
    if (s.tlumaczQt) {
        QCoreApplication::removeTranslator(s.tlumaczQt.get());
        s.tlumaczQt.reset();
    }
}

void TlumaczNapisyLcl(const QString& jezyk, const QString& katalog)
{
    UsunNapisyLcl();
    if (!QCoreApplication::instance())
        return;
    TStan& s = Stan();
    const QString kod = JezykKataloguLcl(jezyk);
    if (kod.isEmpty())
        return;
    try {
        auto qt = std::make_unique<TTlumaczQt>();
        // Asked for the language itself, not for the catalogue code it was mapped to.
        qt->BezEszettu = PisowniaSzwajcarska(jezyk);
        const QString nazwa = QStringLiteral("qtbase_") + kod;
        // The program's own folder goes before Qt's installed translations.
        if (qt->load(nazwa, katalog) || qt->load(nazwa, QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
            QCoreApplication::installTranslator(qt.get());
            // Moving the owner does not move the object, so the pointer Qt has just received stays
            // valid.
            s.tlumaczQt = std::move(qt);
        }
        const QString plik = ZUkosnikiem(katalog) + QStringLiteral("lclstrconsts.") + kod + QStringLiteral(".po");
        if (QFileInfo(plik).isFile()) {
            const TKatalog lcl = WczytajKatalog(plik, jezyk);
            auto po = std::make_unique<TTlumaczPo>();
            // insert replaces an existing key, so here the last of repeated source texts wins,
            // unlike in TKatalog.
            for (const TWpisKatalogu& w : lcl.Wpisy())
                po->Tlumaczenia.insert(w.Zrodlo, w.Tlumaczenie);
            // Installed last, so it is asked before qtbase.
            QCoreApplication::installTranslator(po.get());
            s.tlumaczPo = std::move(po);
        }
    } catch (const EKro&) {
        // A broken widget-library catalogue leaves Qt's texts as they are.
    }
}

void OdswiezNapisyLcl()
{
    TlumaczNapisyLcl(JezykProgramu(), KatalogJezykow());
}

void UstawHakPrzywracania(std::function<void()> hak)
{
    // PrzywrocJezykNapisow calls the hook as its last step; UstawJezyk puts OdswiezNapisyLcl here.
    Stan().hak = std::move(hak);
}

// --- Country ---

void UstawKrajUzytkownika(const QString& kraj)
{
    // " ch " is stored as "CH", while "Schweiz" clears the choice because it is not two letters.
    QString k = kraj.trimmed();
    for (QChar& c : k)
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            c = QChar(c.unicode() - u'a' + u'A');
    const bool dobry = k.size() == 2 && k.at(0) >= QLatin1Char('A') && k.at(0) <= QLatin1Char('Z')
        && k.at(1) >= QLatin1Char('A') && k.at(1) <= QLatin1Char('Z');
    Stan().kraj = dobry ? k : QString();
}

QString KrajUzytkownika()
{
    // The default follows the program's language, not a temporary output language.
    const QString& k = Stan().kraj;
    return k.isEmpty() ? DomyslnyKraj(JezykProgramu()) : k;
}

QString DomyslnyKraj(const QString& jezyk)
{
    const QString kod = jezyk.toLower();
    if (kod == QLatin1String("en"))
        return QStringLiteral("GB");
    if (kod == QLatin1String("de"))
        return QStringLiteral("DE");
    if (kod == QLatin1String("ru"))
        return QStringLiteral("RU");
    if (kod == QLatin1String("be"))
        return QStringLiteral("BY");
    if (kod == QLatin1String("uk"))
        return QStringLiteral("UA");
    return QStringLiteral("PL");
}

bool PisowniaSzwajcarska(const QString& jezyk)
{
    if (jezyk.toLower() != QLatin1String("de"))
        return false;
    // The commas make the whole code match: ",CH," is found, ",AT," is not. The answer depends on
    // the country at the time of the call.
    return QStringLiteral(",CH,LI,").contains(QLatin1Char(',') + KrajUzytkownika() + QLatin1Char(','));
}

QString BezEszett(const QString& tekst)
{
    QString t = tekst;
    // "Straße" becomes "Strasse"; the capital sharp s becomes "SS".
    t.replace(QChar(0x00DF), QLatin1String("ss"));
    t.replace(QChar(0x1E9E), QLatin1String("SS"));
    return t;
}

// --- Temporary output language ---

QString PrzelaczJezykNapisow(const QString& jezyk, const QString& katalog)
{
    TStan& s = Stan();
    QString kod = Kod(jezyk);
    if (!JezykDostepny(katalog, kod))
        kod = QStringLiteral("pl");
    // Returning here leaves przelaczono as it was, so an unneeded switch causes no reload later.
    if (kod == s.jezykNapisow)
        return s.jezykNapisow;
    PrzywrocDomyslneNapisy();
    // Qt's texts go back to their source language during the switch; the hook brings the
    // translators back.
    UsunNapisyLcl();
    // Set before the catalogue is read, so that the program's texts are restored even if reading
    // fails. jezykProgramu is left alone, so after several switches in a row one restore is
    // enough.
    s.przelaczono = true;
    s.jezykNapisow = QStringLiteral("pl");
    if (kod != QLatin1String("pl")) {
        try {
            if (TlumaczNapisy(SciezkaKatalogu(katalog, kod), kod))
                s.jezykNapisow = kod;
        } catch (const EKro&) {
            // The output is written in Polish then.
        }
    }
    return s.jezykNapisow;
}

void PrzywrocJezykNapisow()
{
    TStan& s = Stan();
    if (!s.przelaczono)
        return;
    s.przelaczono = false;
    PrzywrocDomyslneNapisy();
    const QString jezyk = s.jezykProgramu;
    const QString katalog = s.katalog;
    // Reads the catalogue again; if it can no longer be read, the program itself goes on in
    // Polish.
    UstawJezykProgramu(jezyk, katalog);
    // Must follow the language change, since OdswiezNapisyLcl asks for JezykProgramu.
    if (s.hak)
        s.hak();
}

// --- Counts ---

int RegulaLiczby(const QString& jezyk, qint64 n)
{
    // Negating after the conversion to unsigned also works for the lowest qint64, whose negation
    // does not fit in the signed type.
    const quint64 m = n < 0 ? 0 - quint64(n) : quint64(n);
    const quint64 d = m % 10;
    const quint64 h = m % 100;
    // Only 1 itself takes the first form: 21 gives 2, 22 gives 1, and 12 gives 2 because of the
    // exception for 12 to 14.
    if (jezyk == QLatin1String("pl")) {
        if (m == 1)
            return 0;
        return d >= 2 && d <= 4 && !(h >= 12 && h <= 14) ? 1 : 2;
    }
    // Here the last digit decides for the first form too: 21 gives 0, but 11 gives 2.
    if (jezyk == QLatin1String("ru") || jezyk == QLatin1String("be") || jezyk == QLatin1String("uk")) {
        if (d == 1 && h != 11)
            return 0;
        return d >= 2 && d <= 4 && !(h >= 12 && h <= 14) ? 1 : 2;
    }
    // For the other languages zero takes the plural form.
    return m == 1 ? 0 : 1;
}

// English needs four forms, in the order of 1st, 2nd, 3rd and 4th: 22 gives 1, while 11 and 112
// give 3. The other languages use a single form.
int RegulaPorzadkowa(const QString& jezyk, qint64 n)
{
    if (jezyk != QLatin1String("en"))
        return 0;
    const quint64 m = n < 0 ? 0 - quint64(n) : quint64(n);
    const quint64 h = m % 100;
    if (h >= 11 && h <= 13)
        return 3;
    switch (m % 10) {
    case 1:
        return 0;
    case 2:
        return 1;
    case 3:
        return 2;
    default:
        return 3;
    }
}

namespace {
QString Forma(const QString& wzor, int nr)
{
    const QStringList formy = wzor.split(QLatin1Char('|'));
    // A text with fewer forms uses its last: number 2 with "a|b" takes "b". split returns at least
    // one part, so the index is valid.
    return formy.at(std::min<qsizetype>(nr, formy.size() - 1));
}
} // namespace

QString FormatLiczby(qint64 n, const QString& wzor)
{
    return FormatLiczbyZ(n, wzor, {QVariant::fromValue<qlonglong>(n)});
}

// n only selects the form; the values shown come from argumenty. The rule follows the language of
// the texts in force, so it fits them during a temporary switch too.
QString FormatLiczbyZ(qint64 n, const QString& wzor, const QVariantList& argumenty)
{
    if (wzor.isEmpty())
        return QString();
    return Formatuj(Forma(wzor, RegulaLiczby(JezykNapisow(), n)), argumenty);
}

QString FormatLiczbyPorzadkowej(qint64 n, const QString& wzor)
{
    if (wzor.isEmpty())
        return QString();
    return Formatuj(Forma(wzor, RegulaPorzadkowa(JezykNapisow(), n)), {QVariant::fromValue<qlonglong>(n)});
}

// --- Labels ---

bool RowneBezWielkosci(const QString& a, const QString& b)
{
    return a.toLower() == b.toLower();
}

namespace {

// Collects the catalogues of all languages but Polish that have a file, whichever language is in
// use.
QStringList ZbudujIndeksTlumaczen()
{
    QStringList linie;
    const QString katalog = KatalogJezykow();
    for (const TJezykProgramu& j : JezykiProgramu()) {
        if (j.Kod == QLatin1String("pl") || !QFileInfo(SciezkaKatalogu(katalog, j.Kod)).isFile())
            continue;
        try {
            // Read without the Swiss spelling: the index holds what the
            // catalogues say.
            const TKatalog k = WczytajKatalog(SciezkaKatalogu(katalog, j.Kod), QString());
            for (const TWpisKatalogu& w : k.Wpisy()) {
                const QString t = w.Tlumaczenie.trimmed();
                if (w.Zrodlo.isEmpty() || t.isEmpty())
                    continue;
                // The tab ends the translation, so a search can match it whole and cut off the
                // source text behind it.
                linie.append(t.toLower() + QLatin1Char('\t') + w.Zrodlo);
            }
        } catch (const EKro&) {
            // A broken catalogue adds nothing.
        }
    }
    // Both the removal of duplicates and the binary search in OryginalyTlumaczenia depend on this
    // order.
    std::sort(linie.begin(), linie.end());
    linie.erase(std::unique(linie.begin(), linie.end()), linie.end());
    return linie;
}

} // namespace

QStringList OryginalyTlumaczenia(const QString& tekst)
{
    QStringList wynik;
    const QString t = tekst.trimmed();
    if (t.isEmpty())
        return wynik;
    // With the tab in the key, "Jan" does not match a line for "Janina".
    const QString klucz = t.toLower() + QLatin1Char('\t');
    TIndeks& ix = Indeks();
    QMutexLocker lock(&ix.blokada);
    // Built on the first query with the lock held, so another thread waits instead of building a
    // second one. Reading takes the reader's lock inside this one; keep that order.
    if (!ix.linie)
        ix.linie = ZbudujIndeksTlumaczen();
    const QStringList& linie = *ix.linie;
    // Lines with the same key lie side by side, so the walk stops at the first that differs. One
    // translation may give several source texts.
    for (auto it = std::lower_bound(linie.begin(), linie.end(), klucz); it != linie.end() && it->startsWith(klucz);
         ++it)
        wynik.append(it->mid(klucz.size()));
    return wynik;
}

// The next query reads the catalogues again, so call this after their files change.
void ZapomnijIndeksTlumaczen()
{
    TIndeks& ix = Indeks();
    QMutexLocker lock(&ix.blokada);
    ix.linie.reset();
}
