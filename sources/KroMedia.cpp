/*
 * Keeps the media store: a registered file has one row in media, recognised by the SHA-256 of its
 * content, and links tie that row to persons, unions, events and citations. Adding hashes the
 * file, looks for the digest, then registers or copies it before writing the row. Deleting moves
 * the file into a trash folder of the journal batch that recorded the deletion, so an undo can
 * find it again by digest. Stored paths use backslashes and become disk paths through one function
 * that refuses absolute and climbing ones. Image sizes are read from file headers, ahead of any
 * decoding.
 */
#include "sources/KroMedia.h"

#include "app/KroNapisy.h"
#include "core/KroAscii.h"
#include "core/KroBlad.h"
#include "core/KroDb.h"
#include "core/KroIdRodziny.h"
#include "core/KroPlikObcy.h"
#include "persons/KroFormyOsoby.h"
#include "sources/KroHash.h"
#include "sources/KroIdentyfikator.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QtConcurrent/QtConcurrentMap>

#include <algorithm>
#include <vector>

namespace {

const TNapis rsBrakPliku("kromedia.rsbrakpliku", "Nie znaleziono pliku: %s");
const TNapis rsBrakKataloguDocelowego("kromedia.rsbrakkatalogudocelowego", "Nie udało się utworzyć katalogu: %s");
const TNapis rsBrakKatalogu("kromedia.rsbrakkatalogu", "Nie znaleziono katalogu: %s");
const TNapis rsLogJuzJest("kromedia.rslogjuzjest", "  już w magazynie: %s");
const TNapis rsLogBlad("kromedia.rslogblad", "  BŁĄD %s: %s");
const TNapis rsPodkatalogPozaMagazynem(
    "kromedia.rspodkatalogpozamagazynem", "Katalog „%s\" nie leży wewnątrz magazynu plików.");
const TNapis rsPodkatalogWKoszu(
    "kromedia.rspodkatalogwkoszu", "Katalog „%s\" leży w koszu magazynu plików - tam nie można dodawać plików.");
const TNapis rsBladZapisu("kromedia.rsbladzapisu", "Nie udało się zapisać pliku %s: %s");

const TNapis rsOznaczenieWymaga("kromedia.rsoznaczeniewymaga", "Oznaczenie wymaga zdjęcia i osoby.");
const TNapis rsZdjecieProfilowe(
    "kromedia.rszdjecieprofilowe", "Zdjęciem profilowym może być tylko zdjęcie oznaczone przy tej osobie.");
const TNapis rsBrakDokumentu("kromedia.rsbrakdokumentu", "Brak dokumentu do zapisania.");

const TNapis rsRodzSkan("kromedia.rsrodzskan", "skan");
const TNapis rsRodzZdjecie("kromedia.rsrodzzdjecie", "zdjęcie");
const TNapis rsRodzDokument("kromedia.rsrodzdokument", "dokument");
const TNapis rsRodzNagranie("kromedia.rsrodznagranie", "nagranie");
const TNapis rsRodzFilm("kromedia.rsrodzfilm", "film");
const TNapis rsRodzInne("kromedia.rsrodzinne", "inne");

struct TRozszerzenie {
    const char* rozszerzenie;
    const char* rodzaj;
    const char* mime; // "" when the program names none
};

// Extensions are lower case and without the dot. One that is missing here gets the kind "other"
// and no MIME type. An extension added here must also go into kObslugiwane, or folder imports skip
// it.
const TRozszerzenie kRozszerzenia[] = {
    {"jpg", "scan", "image/jpeg"},
    {"jpeg", "scan", "image/jpeg"},
    {"tif", "scan", "image/tiff"},
    {"tiff", "scan", "image/tiff"},
    {"pdf", "scan", "application/pdf"},
    {"bmp", "photo", "image/bmp"},
    {"gif", "photo", "image/gif"},
    {"png", "photo", "image/png"},
    {"webp", "photo", "image/webp"},
    {"doc", "document", "application/msword"},
    {"docx", "document", "application/vnd.openxmlformats-officedocument.wordprocessingml.document"},
    {"odt", "document", "application/vnd.oasis.opendocument.text"},
    {"rtf", "document", "application/rtf"},
    {"txt", "document", "text/plain"},
    {"mp3", "audio", "audio/mpeg"},
    {"ogg", "audio", "audio/ogg"},
    {"wav", "audio", "audio/wav"},
    {"avi", "video", "video/x-msvideo"},
    {"mkv", "video", "video/x-matroska"},
    {"mov", "video", "video/quicktime"},
    {"mp4", "video", "video/mp4"},
};

// Every extension stands between two dots, so a search for ".tif." does not match inside ".tiff.".
// DodajKatalog skips files whose extension is not here; DodajPlik does not consult the list.
const char kObslugiwane[] = ".jpg.jpeg.png.tif.tiff.bmp.gif.webp.pdf.txt.doc.docx.odt.rtf.mp3.wav.ogg.mp4.avi.mkv.mov.";

// Copies and digests go through one buffer of this size.
constexpr qint64 kBlok = 0x40000;

// Folds ASCII case first, so "JPG" finds "jpg". Returns null for an unknown extension, which the
// two callers turn into their default.
const TRozszerzenie* ZnajdzRozszerzenie(const QString& rozszerzenie)
{
    const QString r = MaleAscii(rozszerzenie);
    for (const TRozszerzenie& w : kRozszerzenia)
        if (r == QLatin1String(w.rozszerzenie))
            return &w;
    return nullptr;
}

// The folder with one trailing "/".
QString ZUkosnikiem(const QString& katalog)
{
    return katalog.endsWith(QLatin1Char('/')) ? katalog : katalog + QLatin1Char('/');
}

// Works on the text alone: "." and ".." are resolved, but symbolic links are not followed and the
// file need not exist. This gives two paths one form in which they can be compared.
QString Absolutna(const QString& sciezka)
{
    return QDir::cleanPath(QFileInfo(sciezka).absoluteFilePath());
}

// The components of a relative path written with "/" or "\"; false for a
// path that is absolute, names a drive (or any other colon form) or climbs
// with "..". Empty and "." components are dropped.
bool CzesciWzglednej(const QString& sciezka, QStringList& czesci)
{
    // "media\skany\a.jpg" gives media, skany and a.jpg, while "a/../b" is refused rather than
    // resolved. After a false result the list may hold the components read so far, so it must not
    // be used.
    czesci.clear();
    if (sciezka.startsWith(QLatin1Char('/')) || sciezka.startsWith(QLatin1Char('\\')))
        return false;
    if (sciezka.size() >= 2 && sciezka.at(1) == QLatin1Char(':'))
        return false;
    QString s = sciezka;
    s.replace(QLatin1Char('\\'), QLatin1Char('/'));
    for (const QString& c : s.split(QLatin1Char('/'))) {
        if (c.isEmpty() || c == QLatin1String("."))
            continue;
        if (c == QLatin1String(".."))
            return false;
        czesci << c;
    }
    return true;
}

// The folder, followed through symbolic links, is the media folder or lies inside it.
bool NaprawdeWMediach(const QString& media, const QString& katalog)
{
    // canonicalFilePath gives an empty text for a path that does not exist, so both folders must
    // exist or the answer is false. The added slash keeps "media2" from counting as inside
    // "media".
    const QString m = QFileInfo(media).canonicalFilePath();
    const QString k = QFileInfo(katalog).canonicalFilePath();
    return !m.isEmpty() && !k.isEmpty() && (k == m || k.startsWith(m + QLatin1Char('/')));
}

// The part of the file name before its extension and the extension with its dot.
void RozdzielNazwe(const QString& nazwa, QString& baza, QString& rozszerzenie)
{
    // Splits at the last dot: "a.tar.gz" gives "a.tar" and ".gz". A name without a dot has an
    // empty extension, and ".txt" has an empty base.
    const int kropka = nazwa.lastIndexOf(QLatin1Char('.'));
    if (kropka < 0) {
        baza = nazwa;
        rozszerzenie.clear();
    } else {
        baza = nazwa.left(kropka);
        rozszerzenie = nazwa.mid(kropka);
    }
}

} // namespace

// These codes are what media.media_kind stores. The queries below name 'photo' literally, so that
// code cannot be changed here alone.
const QStringList RodzajePlikow = {QStringLiteral("scan"), QStringLiteral("photo"), QStringLiteral("document"),
    QStringLiteral("audio"), QStringLiteral("video"), QStringLiteral("other")};

QString RodzajPliku(const QString& rozszerzenie)
{
    const TRozszerzenie* w = ZnajdzRozszerzenie(rozszerzenie);
    return w ? QString::fromLatin1(w->rodzaj) : QStringLiteral("other");
}

QString TypMime(const QString& rozszerzenie)
{
    const TRozszerzenie* w = ZnajdzRozszerzenie(rozszerzenie);
    return w ? QString::fromLatin1(w->mime) : QString();
}

QString EtykietaRodzajuPliku(const QString& rodzaj)
{
    if (rodzaj == QLatin1String("scan"))
        return rsRodzSkan;
    if (rodzaj == QLatin1String("photo"))
        return rsRodzZdjecie;
    if (rodzaj == QLatin1String("document"))
        return rsRodzDokument;
    if (rodzaj == QLatin1String("audio"))
        return rsRodzNagranie;
    if (rodzaj == QLatin1String("video"))
        return rsRodzFilm;
    return rsRodzInne;
}

// Looks only at the last component, so a dot in a folder name does not count: "zbior.1/plik" gives
// an empty text. Both separators are accepted, because stored paths use the backslash. The result
// is in ASCII lower case, without the dot.
QString RozszerzeniePliku(const QString& sciezka)
{
    QString nazwa = sciezka;
    nazwa.replace(QLatin1Char('\\'), QLatin1Char('/'));
    nazwa = nazwa.mid(nazwa.lastIndexOf(QLatin1Char('/')) + 1);
    const int kropka = nazwa.lastIndexOf(QLatin1Char('.'));
    return kropka < 0 ? QString() : MaleAscii(nazwa.mid(kropka + 1));
}

// The search is case-sensitive, so the extension must already be lower case, as RozszerzeniePliku
// gives it.
bool ObslugiwaneRozszerzenie(const QString& rozszerzenie)
{
    if (rozszerzenie.isEmpty())
        return false;
    return QString::fromLatin1(kObslugiwane).contains(QLatin1Char('.') + rozszerzenie + QLatin1Char('.'));
}

// An empty result means the stored path is empty, absolute, climbing or without a single
// component; callers have to test for it before they touch the disk. With the store in /dom,
// "media\a.jpg" gives "/dom/media/a.jpg".
QString SciezkaNaDysku(const QString& katalogMagazynu, const QString& sciezkaMagazynu)
{
    QStringList czesci;
    if (Pusty(sciezkaMagazynu) || !CzesciWzglednej(sciezkaMagazynu, czesci) || czesci.isEmpty())
        return QString();
    return ZUkosnikiem(katalogMagazynu) + czesci.join(QLatin1Char('/'));
}

// Gives the form kept in media.rel_path; SciezkaNaDysku turns it back.
QString SciezkaMagazynuZWzglednej(const QString& wzgledna)
{
    QString s = wzgledna;
    s.replace(QLatin1Char('/'), QLatin1Char('\\'));
    return s;
}

QString SciezkaPliku(const QString& katalogMagazynu, const TMediaInfo& m)
{
    return SciezkaNaDysku(katalogMagazynu, m.SciezkaMagazynu);
}

// True only for a path strictly inside: the folder itself gives false. As k ends with a slash,
// /a/media2/x is not inside /a/media. The comparison is on text, so a link that leads elsewhere is
// not noticed here; NaprawdeWMediach tests that.
bool WKatalogu(const QString& katalog, const QString& sciezka)
{
    const QString k = ZUkosnikiem(Absolutna(katalog));
    const QString p = Absolutna(sciezka);
    return p.size() > k.size() && p.startsWith(k, Qt::CaseSensitive);
}

// Cuts the folder off by its length without comparing, so the path must already be known to lie
// inside it. For /a and /a/media/x.jpg three characters go and "media/x.jpg" is left.
QString SciezkaWzgledna(const QString& katalog, const QString& sciezka)
{
    const QString k = ZUkosnikiem(Absolutna(katalog));
    const QString p = Absolutna(sciezka);
    return p.mid(k.size());
}

// Control characters and those that Windows forbids in names become "_". For example "skan:
// 1?.pdf." becomes "skan_ 1_.pdf".
QString BezpiecznaNazwaPliku(const QString& nazwa)
{
    QString s = Przytnij(nazwa);
    for (QChar& c : s)
        if (c.unicode() < 32 || QStringLiteral("<>:\"/\\|?*").contains(c))
            c = QLatin1Char('_');
    // Windows does not keep trailing dots and spaces. A name made of dots alone, such as "..", is
    // emptied here and becomes "bez_nazwy", so it can never act as a step between folders.
    while (!s.isEmpty() && (s.endsWith(QLatin1Char('.')) || s.endsWith(QLatin1Char(' '))))
        s.chop(1);
    return s.isEmpty() ? QStringLiteral("bez_nazwy") : s;
}

// Returns the name alone, without the folder. When skan.pdf is taken it tries skan-2.pdf, then
// skan-3.pdf, until a name is free.
QString WolnaNazwaPliku(const QString& katalog, const QString& nazwa)
{
    const QString k = ZUkosnikiem(katalog);
    if (!QFileInfo(k + nazwa).exists())
        return nazwa;
    QString baza, rozszerzenie;
    RozdzielNazwe(nazwa, baza, rozszerzenie);
    for (int n = 2;; ++n) {
        const QString kandydat = QStringLiteral("%1-%2%3").arg(baza).arg(n).arg(rozszerzenie);
        if (!QFileInfo(k + kandydat).exists())
            return kandydat;
    }
}

// The source is opened first, so a missing or unreadable one leaves the target untouched. An
// existing target is overwritten; the caller has to choose a free name.
void KopiujPlik(const QString& zrodlo, const QString& cel)
{
    QFile z;
    OtworzPlikObcy(z, zrodlo);
    QFile c(cel);
    if (!c.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw EKro(Formatuj(rsBladZapisu, {cel, c.errorString()}));
    std::vector<char> bufor(kBlok);
    for (;;) {
        const qint64 n = z.read(bufor.data(), kBlok);
        if (n == 0)
            break;
        // A write shorter than asked counts as a failure. The error text is taken before close,
        // which may clear it, and the partial copy is removed before the error is raised.
        if (n < 0 || c.write(bufor.data(), n) != n) {
            const QString blad = n < 0 ? z.errorString() : c.errorString();
            c.close();
            c.remove();
            throw EKro(Formatuj(rsBladZapisu, {cel, blad}));
        }
    }
    // Writes are buffered, so a full disk may show only here. Without this test a shortened copy
    // would be registered under the digest of the whole file.
    if (!c.flush()) {
        const QString blad = c.errorString();
        c.close();
        c.remove();
        throw EKro(Formatuj(rsBladZapisu, {cel, blad}));
    }
}

qint64 RozmiarPliku(const QString& sciezka)
{
    QFile f;
    OtworzPlikObcy(f, sciezka);
    return f.size();
}

QString NowyUuidMedium(const QString& przedrostek)
{
    return NowyIdentyfikator(przedrostek);
}

// Returns the id of the row holding the file's content. juz is true when such a row was already
// there; then nothing is copied or written, even if the file has another name or place. Otherwise
// the file is registered where it lies or copied under media/, and a row is added.
qint64 DodajPlik(TKroDb& db, const QString& katalogMagazynu, const QString& plik, const QString& podkatalog, bool& juz)
{
    juz = false;
    const QFileInfo info(plik);
    if (!info.isFile())
        throw EKro(Formatuj(rsBrakPliku, {plik}));
    const QString rozszerzenie = RozszerzeniePliku(plik);
    const QString skrot = Sha256Pliku(plik);
    // The content decides, not the name. MIN gives the oldest row should several share the digest,
    // and 0 stands for none.
    const qint64 jest
        = db.LiczbaZ(QStringLiteral("SELECT COALESCE(MIN(id), 0) FROM media WHERE sha256 = ?"), {ParamTekst(skrot)});
    if (jest > 0) {
        juz = true;
        return jest;
    }
    const qint64 bajty = RozmiarPliku(plik);

    QString wzgledna;
    QString kopia; // the copy made here, removed again when the row cannot be written
    // A name holding a backslash would read back as two components, so such
    // a file is copied under a safe name rather than registered in place.
    // A file in the trash is not registered where it lies: emptying the
    // trash would take it away.
    const QString kosz = KatalogKosza(katalogMagazynu);
    if (WKatalogu(katalogMagazynu, plik) && !WKatalogu(kosz, plik)
        && !SciezkaWzgledna(katalogMagazynu, plik).contains(QLatin1Char('\\'))) {
        wzgledna = SciezkaWzgledna(katalogMagazynu, plik);
    } else {
        // Files from elsewhere are copied below media/, into podkatalog when one is given.
        const QString media = ZUkosnikiem(Absolutna(katalogMagazynu)) + QStringLiteral("media");
        QString cel = media;
        if (!Pusty(podkatalog)) {
            QStringList czesci;
            if (!CzesciWzglednej(podkatalog, czesci))
                throw EKro(Formatuj(rsPodkatalogPozaMagazynem, {podkatalog}));
            if (!czesci.isEmpty())
                cel += QLatin1Char('/') + czesci.join(QLatin1Char('/'));
            if (cel != media && !WKatalogu(media, cel))
                throw EKro(Formatuj(rsPodkatalogPozaMagazynem, {podkatalog}));
            // The trash folder itself is compared separately, because WKatalogu is false for the
            // folder it is given.
            if (cel == kosz || WKatalogu(kosz, cel))
                throw EKro(Formatuj(rsPodkatalogWKoszu, {podkatalog}));
        }
        // A symbolic link among the folders would lead the copy out of the
        // store: the folders that exist are checked where they really lie
        // before anything is made, and the target once more after.
        if (!QDir().mkpath(media) || !QFileInfo(media).isDir())
            throw EKro(Formatuj(rsBrakKataloguDocelowego, {media}));
        // Climbs to the nearest folder that exists: for media/a/b/c with only media/a present it
        // stops at media/a. The climb ends at media at the latest, which was made just above.
        QString istniejacy = cel;
        while (istniejacy != media && !QFileInfo(istniejacy).exists())
            istniejacy = QFileInfo(istniejacy).absolutePath();
        if (!NaprawdeWMediach(media, istniejacy))
            throw EKro(Formatuj(rsPodkatalogPozaMagazynem, {podkatalog}));
        if (!QDir().mkpath(cel) || !QFileInfo(cel).isDir())
            throw EKro(Formatuj(rsBrakKataloguDocelowego, {cel}));
        if (!NaprawdeWMediach(media, cel))
            throw EKro(Formatuj(rsPodkatalogPozaMagazynem, {podkatalog}));
        // The name is made acceptable first and free second; the other way round, the changed name
        // could meet an existing file.
        const QString nazwa = WolnaNazwaPliku(cel, BezpiecznaNazwaPliku(info.fileName()));
        kopia = cel + QLatin1Char('/') + nazwa;
        KopiujPlik(plik, kopia);
        wzgledna = SciezkaWzgledna(katalogMagazynu, kopia);
    }

    try {
        // The table has no default for added_at: the store window shows it.
        db.WykonajZ(QStringLiteral("INSERT INTO media(uuid, sha256, ext, mime, bytes, media_kind, display_name, "
                                   "rel_path, src_path, added_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, datetime('now'))"),
            {ParamTekst(NowyIdentyfikatorWTabeli(db, QStringLiteral("media"), QStringLiteral("med"))),
                ParamTekst(skrot), ParamTekst(rozszerzenie), ParamTekstLubNull(Przytnij(TypMime(rozszerzenie))),
                ParamLiczba(bajty), ParamTekst(RodzajPliku(rozszerzenie)), ParamTekst(info.fileName()),
                ParamTekst(SciezkaMagazynuZWzglednej(wzgledna)), ParamTekst(plik)});
    } catch (...) {
        // Only a copy made here is removed. For a file registered in place kopia is empty, so the
        // user's own file stays.
        if (!kopia.isEmpty())
            QFile::remove(kopia);
        throw;
    }
    // Has to be read right after the INSERT, before another one replaces it.
    return db.OstatniId();
}

// Appends to lista in no set order, so a caller that needs an order sorts afterwards. Linked
// folders are not entered, which keeps a link to a parent folder from causing endless recursion; a
// link to a file is listed like a file.
void ZbierzPliki(const QString& katalog, bool rekurencyjnie, QStringList& lista)
{
    const QDir d(katalog);
    const QFileInfoList wpisy
        = d.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::NoSort);
    for (const QFileInfo& w : wpisy) {
        const QString sciezka = katalog + QLatin1Char('/') + w.fileName();
        if (w.isDir()) {
            if (rekurencyjnie && !w.isSymLink())
                ZbierzPliki(sciezka, true, lista);
        } else {
            lista << sciezka;
        }
    }
}

// Adds the supported files of a folder and counts the outcomes. An EKro from one file is counted
// and logged, and the run goes on; other exceptions end it. log may be null.
TWynikKatalogu DodajKatalog(
    TKroDb& db, const QString& katalogMagazynu, const QString& katalog, bool rekurencyjnie, QStringList* log)
{
    TWynikKatalogu wynik;
    if (!QFileInfo(katalog).isDir())
        throw EKro(Formatuj(rsBrakKatalogu, {katalog}));
    QString korzen = Absolutna(katalog);
    while (korzen.size() > 1 && korzen.endsWith(QLatin1Char('/')))
        korzen.chop(1);
    QStringList pliki;
    ZbierzPliki(korzen == QLatin1String("/") ? QString() : korzen, rekurencyjnie, pliki);
    // Settles which of two files with the same content is added and which then counts as already
    // there, instead of leaving it to the order of the file system.
    std::stable_sort(pliki.begin(), pliki.end(),
        [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    const QString baza = BezpiecznaNazwaPliku(QFileInfo(korzen).fileName());
    const QString przedrostek = ZUkosnikiem(korzen);

    for (const QString& sciezka : pliki) {
        const QString nazwa = QFileInfo(sciezka).fileName();
        // Tested before DodajPlik, so unsupported files are never hashed.
        if (!ObslugiwaneRozszerzenie(RozszerzeniePliku(sciezka))) {
            ++wynik.Pominiete;
            continue;
        }
        const QString ponizej = sciezka.mid(przedrostek.size());
        const int ukosnik = ponizej.lastIndexOf(QLatin1Char('/'));
        // Rebuilds the folder tree below the store. When /skany/ksiega is imported, the file
        // /skany/ksiega/1850/a.jpg has ponizej "1850/a.jpg" and podkatalog "ksiega/1850"; a file
        // directly in the folder gets just "ksiega".
        const QString podkatalog = ukosnik < 0 ? baza : baza + QLatin1Char('/') + ponizej.left(ukosnik);
        try {
            bool juz = false;
            DodajPlik(db, katalogMagazynu, sciezka, podkatalog, juz);
            if (juz) {
                ++wynik.JuzByly;
                if (log)
                    *log << Formatuj(rsLogJuzJest, {nazwa});
            } else {
                ++wynik.Dodane;
            }
        } catch (const EKro& e) {
            ++wynik.Bledy;
            if (log)
                *log << Formatuj(rsLogBlad, {nazwa, e.Komunikat()});
        }
    }
    return wynik;
}

// Records, listings and links.

namespace {

// Ends without a WHERE, so each caller adds its own. The alias powiazan is required, as
// MediumZWiersza reads it from every row.
const QString kBazaListy
    = QStringLiteral("SELECT m.*, (SELECT COUNT(*) FROM media_link ml WHERE ml.media_id = m.id) AS powiazan, "
                     "(SELECT s.title FROM source s WHERE s.id = m.source_id) AS zrodlo_tytul FROM media m");

// Filter 1 keeps photos, 2 keeps everything else, and other values add nothing. The text starts
// with AND, so it can only follow an existing WHERE condition.
QString WarunekFiltru(int filtr)
{
    if (filtr == 1)
        return QStringLiteral(" AND m.media_kind = 'photo'");
    if (filtr == 2)
        return QStringLiteral(" AND m.media_kind <> 'photo'");
    return QString();
}

// Lets a query leave out an optional column: the one in ZdjecieProfilowe, for instance, has no
// zrodlo_tytul.
bool MaKolumne(const TKroWiersze& w, const QString& nazwa)
{
    for (const QString& n : w.NazwyKolumn())
        if (n.compare(nazwa, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

TMediaLista CzytajListe(TKroDb& db, const QString& katalogMagazynu, const QString& sql, const TKroParamy& p)
{
    TMediaLista lista;
    for (auto w = db.Wiersze(sql, p); !w->KoniecWierszy; w->Dalej()) {
        TMediaInfo m;
        MediumZWiersza(m, *w, katalogMagazynu);
        lista << m;
    }
    return lista;
}

// Needs a query that gives the link_ aliases beside the columns of media; both queries that feed
// it do.
void LinkZWiersza(TMediumOsoby& o, const TKroWiersze& w, const QString& katalogMagazynu)
{
    MediumZWiersza(o.Medium, w, katalogMagazynu);
    o.LinkId = w.Pole("link_id").JakoLiczba64();
    o.LinkTyp = w.Pole("link_typ").JakoTekst();
    o.LinkCel = w.Pole("link_cel").JakoLiczba64();
    o.Podpis = w.Pole("link_podpis").JakoTekst();
    o.Kadr = w.Pole("link_kadr").JakoTekst();
    o.Glowne = w.Pole("link_glowne").JakoLiczba64() == 1;
}

// The trimmed text, NULL when empty.
TKroParam TekstPrzyciety(const QString& s)
{
    return ParamTekstLubNull(Przytnij(s));
}

} // namespace

// Fills m from a row of any query that selects the media columns and powiazan. m is reset first,
// so nothing from an earlier row remains.
void MediumZWiersza(TMediaInfo& m, const TKroWiersze& w, const QString& katalogMagazynu)
{
    m = TMediaInfo();
    m.Id = w.Pole("id").JakoLiczba64();
    m.Sha256 = w.Pole("sha256").JakoTekst();
    m.Rozszerzenie = w.Pole("ext").JakoTekst();
    m.Mime = w.Pole("mime").JakoTekst();
    m.Bajty = w.Pole("bytes").JakoLiczba64();
    m.Rodzaj = w.Pole("media_kind").JakoTekst();
    m.Nazwa = w.Pole("display_name").JakoTekst();
    m.Tytul = w.Pole("title").JakoTekst();
    m.Notatka = w.Pole("note").JakoTekst();
    m.SciezkaMagazynu = w.Pole("rel_path").JakoTekst();
    m.SciezkaOryginalu = w.Pole("src_path").JakoTekst();
    m.DataWykonania = w.Pole("taken_at").JakoTekst();
    m.DataDodania = w.Pole("added_at").JakoTekst();
    m.Powiazan = w.Pole("powiazan").JakoLiczba();
    if (MaKolumne(w, QStringLiteral("source_id")) && !w.Pole("source_id").CzyNull())
        m.ZrodloId = w.Pole("source_id").JakoLiczba64();
    if (MaKolumne(w, QStringLiteral("zrodlo_tytul")) && !w.Pole("zrodlo_tytul").CzyNull())
        m.ZrodloTytul = w.Pole("zrodlo_tytul").JakoTekst();
    m.RodzajOpis = EtykietaRodzajuPliku(m.Rodzaj);
    const QString sciezka = SciezkaPliku(katalogMagazynu, m);
    // Looks at the disk for each row read, so a long listing costs one file test per row, and the
    // answer holds only for that moment.
    m.PlikIstnieje = !sciezka.isEmpty() && QFileInfo(sciezka).isFile();
}

// An unknown id gives a blank record rather than an error; callers recognise it by an Id that is
// not above 0. Its kind label is filled in all the same.
TMediaInfo CzytajMedium(TKroDb& db, const QString& katalogMagazynu, qint64 id)
{
    const TMediaLista l = CzytajListe(db, katalogMagazynu, kBazaListy + " WHERE m.id = ?", {ParamLiczba(id)});
    if (l.isEmpty()) {
        TMediaInfo pusty;
        pusty.RodzajOpis = EtykietaRodzajuPliku(pusty.Rodzaj);
        return pusty;
    }
    return l.first();
}

TMediaLista ListaMediow(TKroDb& db, const QString& katalogMagazynu, const QString& szukaj, const QString& rodzaj)
{
    QString sql = kBazaListy;
    // The parameters are bound in the order of the question marks: four for the search text, then
    // one for the kind.
    TKroParamy p;
    if (!Pusty(szukaj)) {
        sql += QStringLiteral(" WHERE (m.display_name LIKE ? OR m.title LIKE ? OR m.note LIKE ? OR m.rel_path LIKE ?)");
        const QString wzor = QLatin1Char('%') + Przytnij(szukaj) + QLatin1Char('%');
        for (int i = 0; i < 4; ++i)
            p << ParamTekst(wzor);
    }
    if (!Pusty(rodzaj)) {
        // p is still empty only if no search text was added, so it tells whether a WHERE already
        // stands.
        sql += p.isEmpty() ? QStringLiteral(" WHERE ") : QStringLiteral(" AND ");
        // "!photo" is a value for this filter alone, meaning every kind except photos; it is never
        // stored.
        if (rodzaj == QLatin1String("!photo")) {
            sql += QStringLiteral("m.media_kind <> ?");
            p << ParamTekst(QStringLiteral("photo"));
        } else {
            sql += QStringLiteral("m.media_kind = ?");
            p << ParamTekst(Przytnij(rodzaj));
        }
    }
    sql += QStringLiteral(" ORDER BY m.rel_path, m.display_name");
    return CzytajListe(db, katalogMagazynu, sql, p);
}

// Uses IN rather than a join, so a file linked twice to the same target is still listed once.
TMediaLista MediaObiektu(TKroDb& db, const QString& katalogMagazynu, const QString& typCelu, qint64 idCelu, int filtr)
{
    return CzytajListe(db, katalogMagazynu,
        kBazaListy + " WHERE m.id IN (SELECT media_id FROM media_link WHERE target_type = ? AND target_id = ?)"
            + WarunekFiltru(filtr) + " ORDER BY m.display_name",
        {ParamTekst(typCelu), ParamLiczba(idCelu)});
}

// Collects the files that belong to a person directly or by way of the person's unions, the events
// of the person or of those unions, and the citations of any of these. Each file appears once,
// with the details of one link.
TMediaOsobyLista MediaOsoby(TKroDb& db, const QString& katalogMagazynu, qint64 idOsoby, int filtr)
{
    TMediaOsobyLista lista;
    if (idOsoby <= 0)
        return lista;
    // This condition stands right after WHERE, so its AND comes at the end, unlike in
    // WarunekFiltru.
    const QString rodzaj = filtr == 1 ? QStringLiteral("m.media_kind = 'photo' AND ")
        : filtr == 2                  ? QStringLiteral("m.media_kind <> 'photo' AND ")
                                      : QString();
    // waga sorts links to the person first, those to a union second and the rest last. The order
    // decides which link survives when a file is reached in several ways.
    const QString sql = QStringLiteral(
        "SELECT m.*, (SELECT COUNT(*) FROM media_link ml2 WHERE ml2.media_id = m.id) AS powiazan, "
        "(SELECT s.title FROM source s WHERE s.id = m.source_id) AS zrodlo_tytul, ml.id AS link_id, "
        "ml.target_type AS link_typ, ml.target_id AS link_cel, ml.caption AS link_podpis, ml.region AS link_kadr, "
        "ml.is_primary AS link_glowne, CASE ml.target_type WHEN 'person' THEN 0 WHEN 'union' THEN 1 ELSE 2 END "
        "AS waga FROM media_link ml JOIN media m ON m.id = ml.media_id WHERE %1 ("
        "(ml.target_type = 'person' AND ml.target_id = ?) "
        "OR (ml.target_type = 'union' AND ml.target_id IN (SELECT union_id FROM union_partner WHERE person_id = ?)) "
        "OR (ml.target_type = 'event' AND ml.target_id IN (SELECT id FROM event WHERE person_id = ? UNION "
        "SELECT e.id FROM event e JOIN union_partner up ON up.union_id = e.union_id WHERE up.person_id = ?)) "
        "OR (ml.target_type = 'citation' AND ml.target_id IN (SELECT c.id FROM citation c WHERE "
        "(c.target_type = 'person' AND c.target_id = ?) "
        "OR (c.target_type = 'union' AND c.target_id IN (SELECT union_id FROM union_partner WHERE person_id = ?)) "
        "OR (c.target_type = 'event' AND c.target_id IN (SELECT id FROM event WHERE person_id = ? UNION "
        "SELECT e.id FROM event e JOIN union_partner up ON up.union_id = e.union_id WHERE up.person_id = ?))))"
        ") ORDER BY waga, m.display_name, ml.id")
                            .arg(rodzaj);
    TKroParamy p;
    // The query has eight question marks, and all of them take the person's id. A condition added
    // to it needs this count raised.
    for (int i = 0; i < 8; ++i)
        p << ParamLiczba(idOsoby);
    QSet<qint64> wziete;
    for (auto w = db.Wiersze(sql, p); !w->KoniecWierszy; w->Dalej()) {
        const qint64 id = w->Pole("id").JakoLiczba64();
        // The first row of a file wins. A photo linked to both the person and an event therefore
        // keeps the caption and region of the person's link.
        if (wziete.contains(id))
            continue;
        wziete.insert(id);
        TMediumOsoby o;
        LinkZWiersza(o, *w, katalogMagazynu);
        lista << o;
    }
    return lista;
}

// Takes the source's own files and those linked to its citations. Both conditions stand inside one
// pair of brackets, so the filter applies to both and a file meeting both is listed once.
TMediaLista MediaZrodla(TKroDb& db, const QString& katalogMagazynu, qint64 idZrodla, int filtr)
{
    if (idZrodla <= 0)
        return {};
    return CzytajListe(db, katalogMagazynu,
        kBazaListy
            + " WHERE (m.source_id = ? OR m.id IN (SELECT ml.media_id FROM media_link ml WHERE ml.target_type = "
              "'citation' AND ml.target_id IN (SELECT c.id FROM citation c WHERE c.source_id = ?)))"
            + WarunekFiltru(filtr) + " ORDER BY m.rel_path, m.display_name",
        {ParamLiczba(idZrodla), ParamLiczba(idZrodla)});
}

TMediaLista MediaWlasneZrodla(TKroDb& db, const QString& katalogMagazynu, qint64 idZrodla)
{
    if (idZrodla <= 0)
        return {};
    return CzytajListe(db, katalogMagazynu, kBazaListy + " WHERE m.source_id = ? ORDER BY m.rel_path, m.display_name",
        {ParamLiczba(idZrodla)});
}

// Describes each target by its type: a person by given name and surname, or maiden name when the
// surname is NULL, an event by its type and year, such as "birth 1850", and other targets by the
// type code itself.
TPowiazaniaLista PowiazaniaMedium(TKroDb& db, qint64 idMedium)
{
    const QString sql
        = QStringLiteral("SELECT ml.*, CASE ml.target_type WHEN 'person' THEN (SELECT TRIM(COALESCE(n.given1, "
                         "'') || ' ' || COALESCE(n.surname, n.maiden, '')) FROM person_name n WHERE n.id = ")
        + SqlNazwyDoPokazania(QStringLiteral("ml.target_id"))
        + QStringLiteral(") WHEN 'event' THEN (SELECT e.event_type || ' ' || COALESCE(CAST(e.date_y AS TEXT), '') "
                         "FROM event e WHERE e.id = ml.target_id) ELSE ml.target_type END AS opis_celu "
                         "FROM media_link ml WHERE ml.media_id = ? ORDER BY ml.id");
    TPowiazaniaLista lista;
    for (auto w = db.Wiersze(sql, {ParamLiczba(idMedium)}); !w->KoniecWierszy; w->Dalej()) {
        TPowiazanieInfo p;
        p.Id = w->Pole("id").JakoLiczba64();
        p.MediumId = w->Pole("media_id").JakoLiczba64();
        p.CelTyp = w->Pole("target_type").JakoTekst();
        p.CelId = w->Pole("target_id").JakoLiczba64();
        p.CelOpis = w->Pole("opis_celu").JakoTekst();
        p.Rola = w->Pole("role").JakoTekst();
        p.Kadr = w->Pole("region").JakoTekst();
        p.Podpis = w->Pole("caption").JakoTekst();
        p.Glowne = w->Pole("is_primary").JakoLiczba64() == 1;
        lista << p;
    }
    return lista;
}

// Returns a record with only the kind label filled in when the person has no profile photo. Should
// several links carry the mark, the one with the lowest id is taken.
TMediumOsoby ZdjecieProfilowe(TKroDb& db, const QString& katalogMagazynu, qint64 idOsoby)
{
    TMediumOsoby o;
    o.Medium.RodzajOpis = EtykietaRodzajuPliku(o.Medium.Rodzaj);
    if (idOsoby <= 0)
        return o;
    auto w = db.Wiersze(
        QStringLiteral("SELECT m.*, (SELECT COUNT(*) FROM media_link ml2 WHERE ml2.media_id = m.id) AS powiazan, "
                       "ml.id AS link_id, ml.target_type AS link_typ, ml.target_id AS link_cel, ml.caption AS "
                       "link_podpis, ml.region AS link_kadr, ml.is_primary AS link_glowne FROM media_link ml JOIN "
                       "media m ON m.id = ml.media_id WHERE ml.target_type = 'person' AND ml.target_id = ? AND "
                       "ml.is_primary = 1 ORDER BY ml.id LIMIT 1"),
        {ParamLiczba(idOsoby)});
    if (!w->KoniecWierszy)
        LinkZWiersza(o, *w, katalogMagazynu);
    return o;
}

// Writes only the descriptive columns. Digest, path and size describe the file itself and change
// through ZamienPlik. Empty texts are stored as NULL.
void ZapiszMedium(TKroDb& db, const TMediaInfo& m)
{
    if (m.Id <= 0)
        throw EKro(rsBrakDokumentu);
    db.WykonajZ(
        QStringLiteral(
            "UPDATE media SET display_name = ?, title = ?, note = ?, media_kind = ?, taken_at = ? WHERE id = ?"),
        {TekstPrzyciety(m.Nazwa), TekstPrzyciety(m.Tytul), TekstPrzyciety(m.Notatka), ParamTekst(m.Rodzaj),
            TekstPrzyciety(m.DataWykonania), ParamLiczba(m.Id)});
}

void UstawRodzajMedium(TKroDb& db, qint64 idMedium, const QString& rodzaj)
{
    db.WykonajZ(
        QStringLiteral("UPDATE media SET media_kind = ? WHERE id = ?"), {ParamTekst(rodzaj), ParamLiczba(idMedium)});
}

void UstawZrodloMedium(TKroDb& db, qint64 idMedium, qint64 idZrodla)
{
    db.WykonajZ(QStringLiteral("UPDATE media SET source_id = ? WHERE id = ?"),
        {ParamIdLubNull(idZrodla), ParamLiczba(idMedium)});
}

// The trash lies inside media/, so code that accepts any place in media/ has to exclude it by a
// test of its own.
QString KatalogKosza(const QString& katalogMagazynu)
{
    return ZUkosnikiem(Absolutna(katalogMagazynu)) + QStringLiteral("media/kosz");
}

namespace {

// The trash of the open family: media/kosz/<family's identity>, never its
// file name, which another family may share and a rename changes. Empty
// when the family has no identity: then nothing goes into a trash.
QString KoszRodziny(TKroDb& db, const QString& katalogMagazynu)
{
    const QString id = IdRodziny(db);
    return id.isEmpty() ? QString() : KatalogKosza(katalogMagazynu) + QLatin1Char('/') + id;
}

// The newest journal batch that recorded the deletion of the media row; 0
// when the journal recorded none.
qint64 WpisUsuniecia(TKroDb& db, qint64 idMedium)
{
    // MAX is needed because a row can be deleted, brought back by an undo and deleted again, which
    // leaves several entries.
    return db.LiczbaZ(QStringLiteral("SELECT COALESCE(MAX(batch_id), 0) FROM undo_row WHERE tab = 'media' AND "
                                     "kind = 'D' AND row_id = ?"),
        {ParamLiczba(idMedium)});
}

// The file has the stored row's content (its size first, then its digest).
bool TaSamaTresc(const QString& plik, qint64 bajty, const QString& sha256)
{
    // Comparing sizes first spares the digest of a file that cannot match. A stored size of 0
    // counts as unknown and skips that test. A file that cannot be read counts as different.
    const QFileInfo info(plik);
    if (!info.isFile() || (bajty > 0 && info.size() != bajty))
        return false;
    try {
        return Sha256Pliku(plik) == sha256;
    } catch (const EKro&) {
        return false;
    }
}

// Moves a file, making the folders it goes into.
bool Przenies(const QString& z, const QString& cel)
{
    // QFile::rename refuses a target that already exists, so a move never overwrites another file.
    return QDir().mkpath(QFileInfo(cel).absolutePath()) && QFile::rename(z, cel);
}

} // namespace

// Gives the trash folder of one journal batch, such as media/kosz/<family>/42. Number 0 collects
// files whose deletion the journal did not record. Empty when the family has no identity.
QString KoszWpisu(TKroDb& db, const QString& katalogMagazynu, qint64 wpisId)
{
    const QString rodzina = KoszRodziny(db, katalogMagazynu);
    return rodzina.isEmpty() ? QString() : rodzina + QLatin1Char('/') + QString::number(qMax<qint64>(0, wpisId));
}

// Deletes the links, then the row, and with usunPlik also moves the file into the trash. An
// unknown id does nothing. The record is read beforehand, since the path is no longer in the
// database after the deletion.
void UsunMedium(TKroDb& db, const QString& katalogMagazynu, qint64 idMedium, bool usunPlik)
{
    const TMediaInfo m = CzytajMedium(db, katalogMagazynu, idMedium);
    if (m.Id <= 0)
        return;
    db.WykonajZ(QStringLiteral("DELETE FROM media_link WHERE media_id = ?"), {ParamLiczba(m.Id)});
    db.WykonajZ(QStringLiteral("DELETE FROM media WHERE id = ?"), {ParamLiczba(m.Id)});
    if (!usunPlik)
        return;
    const QString sciezka = SciezkaPliku(katalogMagazynu, m);
    const QString media = ZUkosnikiem(Absolutna(katalogMagazynu)) + QStringLiteral("media");
    const QString kosz = KatalogKosza(katalogMagazynu);
    // Files registered in place outside media/ stay where they are, and so does a file that
    // already lies in the trash.
    if (sciezka.isEmpty() || !QFileInfo(sciezka).isFile() || !WKatalogu(media, sciezka) || WKatalogu(kosz, sciezka))
        return;
    // The deletion of the row can be undone, so the file waits in the trash
    // of the batch that deleted it, under its path below media/, until that
    // batch is purged. A failed move is ignored.
    const QString wzgledna = SciezkaWzgledna(media, sciezka);
    // Has to be asked after the DELETE, because only the deletion gives the journal the entry that
    // names the batch.
    const QString wpis = KoszWpisu(db, katalogMagazynu, WpisUsuniecia(db, m.Id));
    if (wpis.isEmpty())
        return; // a family without an identity has no trash: the file stays
    // In batch 42, media\skany\a.jpg goes to media/kosz/<family>/42/skany/a.jpg.
    const QString cel = wpis + QLatin1Char('/') + wzgledna;
    const QString katalog = QFileInfo(cel).absolutePath();
    if (!QDir().mkpath(katalog))
        return;
    // The free name keeps a file of the same path that this batch has already put in the trash.
    QFile::rename(sciezka, katalog + QLatin1Char('/') + WolnaNazwaPliku(katalog, QFileInfo(cel).fileName()));
}

// Moves files from a batch's trash back to the places named by their rows and returns how many
// were moved. The rows must be back before the call: files are matched to them by digest, not by
// name, and one without a matching row stays in the trash.
int PrzywrocZKosza(TKroDb& db, const QString& katalogMagazynu, qint64 wpisId)
{
    const QString katalogWpisu = KoszWpisu(db, katalogMagazynu, wpisId);
    if (katalogWpisu.isEmpty() || !QFileInfo(katalogWpisu).isDir())
        return 0;
    const QString media = ZUkosnikiem(Absolutna(katalogMagazynu)) + QStringLiteral("media");
    const QString kosz = KatalogKosza(katalogMagazynu);
    QStringList pliki;
    ZbierzPliki(katalogWpisu, true, pliki);
    int przywrocone = 0;
    for (const QString& plik : pliki) {
        QString skrot;
        try {
            skrot = Sha256Pliku(plik);
        } catch (const EKro&) {
            continue;
        }
        struct TWiersz {
            qint64 Id, Bajty;
            QString Sciezka;
        };
        // The rows are gathered first, so the query is finished before files are moved and a row
        // may be updated.
        QVector<TWiersz> wiersze;
        for (auto w = db.Wiersze(QStringLiteral("SELECT id, COALESCE(bytes, 0), COALESCE(rel_path, '') FROM media "
                                                "WHERE sha256 = ? ORDER BY id"),
                 {ParamTekst(skrot)});
             !w->KoniecWierszy; w->Dalej())
            wiersze.append({w->PoleNr(0).JakoLiczba64(), w->PoleNr(1).JakoLiczba64(), w->PoleNr(2).JakoTekst()});
        // Only a row whose place cannot take a file lets the search go on to the next. The first
        // row with a usable place ends it, as one file can fill only one place.
        for (const TWiersz& w : wiersze) {
            const QString miejsce = SciezkaNaDysku(katalogMagazynu, w.Sciezka);
            // Only a place inside media/ and outside the trash takes a file back.
            if (miejsce.isEmpty() || !WKatalogu(media, miejsce) || WKatalogu(kosz, miejsce))
                continue;
            // The file in the trash is then a spare copy and stays there until its folder is
            // removed.
            if (TaSamaTresc(miejsce, w.Bajty, skrot))
                break; // the row has its file
            if (!QFileInfo::exists(miejsce)) {
                if (Przenies(plik, miejsce))
                    ++przywrocone;
                break;
            }
            // Another file took the name meanwhile: this one comes back
            // beside it under a free name, and the row follows it.
            const QString katalog = QFileInfo(miejsce).absolutePath();
            // When a.jpg is taken by other content, the file returns as a-2.jpg and rel_path is
            // changed to match.
            const QString nowe = katalog + QLatin1Char('/') + WolnaNazwaPliku(katalog, QFileInfo(miejsce).fileName());
            if (Przenies(plik, nowe)) {
                db.WykonajZ(QStringLiteral("UPDATE media SET rel_path = ? WHERE id = ?"),
                    {ParamTekst(SciezkaMagazynuZWzglednej(SciezkaWzgledna(katalogMagazynu, nowe))), ParamLiczba(w.Id)});
                ++przywrocone;
            }
            break;
        }
    }
    return przywrocone;
}

// Removes the trash folders of batches that are no longer in the journal. Only folders named by a
// number are considered; linked ones are left alone.
void OproznijKosz(TKroDb& db, const QString& katalogMagazynu)
{
    const QString rodzina = KoszRodziny(db, katalogMagazynu);
    if (rodzina.isEmpty())
        return;
    const QFileInfoList katalogi = QDir(rodzina).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden);
    for (const QFileInfo& k : katalogi) {
        bool liczba = false;
        const qint64 wpisId = k.fileName().toLongLong(&liczba);
        if (!liczba || k.isSymLink())
            continue;
        // A batch still in the journal can be undone, so its files must stay. Folder 0 belongs to
        // no batch and therefore does not wait for one.
        if (wpisId > 0
            && db.LiczbaZ(QStringLiteral("SELECT COUNT(*) FROM undo_batch WHERE id = ?"), {ParamLiczba(wpisId)}) > 0)
            continue;
        // A row that is back (its deletion rolled back) takes its file first.
        PrzywrocZKosza(db, katalogMagazynu, wpisId);
        QDir(k.absoluteFilePath()).removeRecursively();
    }
    // rmdir removes only an empty folder, so the family's trash stays while any batch folder is
    // left in it.
    QDir().rmdir(rodzina);
}

// Lists the stored paths of files that undoing the batch could not bring back: neither at their
// place with the right content nor in the batch's trash. It changes nothing, so it can be asked
// before the undo.
QStringList PlikiBezPowrotu(TKroDb& db, const QString& katalogMagazynu, qint64 wpisId)
{
    QStringList brak;
    const QString media = ZUkosnikiem(Absolutna(katalogMagazynu)) + QStringLiteral("media");
    const QString kosz = KatalogKosza(katalogMagazynu);
    const QString katalogWpisu = KoszWpisu(db, katalogMagazynu, wpisId);
    // The digests of the files in the batch's trash, read once.
    QSet<QString> wKoszu;
    bool przeczytane = false;
    // Rows the batch deleted that were there before it (a row it added and
    // deleted again does not come back).
    for (auto w = db.Wiersze(
             QStringLiteral("SELECT COALESCE(json_extract(r.snapshot, '$.rel_path'), ''), "
                            "COALESCE(json_extract(r.snapshot, '$.sha256'), ''), "
                            "COALESCE(json_extract(r.snapshot, '$.bytes'), 0) FROM undo_row r "
                            "WHERE r.batch_id = ? AND r.tab = 'media' AND r.kind = 'D' AND NOT EXISTS (SELECT 1 FROM "
                            "undo_row i WHERE i.batch_id = r.batch_id AND i.tab = 'media' AND i.row_id = r.row_id "
                            "AND i.kind = 'I') ORDER BY r.id"),
             {ParamLiczba(wpisId)});
         !w->KoniecWierszy; w->Dalej()) {
        const QString sciezka = w->PoleNr(0).JakoTekst();
        const QString skrot = w->PoleNr(1).JakoTekst();
        const QString miejsce = SciezkaNaDysku(katalogMagazynu, sciezka);
        // Only a file of the store can have gone into the trash.
        if (miejsce.isEmpty() || !WKatalogu(media, miejsce) || WKatalogu(kosz, miejsce))
            continue;
        // The file never left its place, for example when the row was deleted without its file.
        if (TaSamaTresc(miejsce, w->PoleNr(2).JakoLiczba64(), skrot))
            continue;
        // Hashing the trash is costly, so it waits for the first row whose file is not at its
        // place. The flag is set even when there is no trash folder, so the work is tried only
        // once.
        if (!przeczytane && !katalogWpisu.isEmpty() && QFileInfo(katalogWpisu).isDir()) {
            QStringList pliki;
            ZbierzPliki(katalogWpisu, true, pliki);
            for (const QString& plik : pliki) {
                try {
                    wKoszu.insert(Sha256Pliku(plik));
                } catch (const EKro&) {
                }
            }
        }
        przeczytane = true;
        if (!skrot.isEmpty() && wKoszu.contains(skrot))
            continue;
        brak.append(sciezka);
    }
    return brak;
}

qint64 ZnajdzPowiazanie(TKroDb& db, qint64 idMedium, const QString& typCelu, qint64 idCelu)
{
    if (idMedium <= 0 || idCelu <= 0)
        return 0;
    return db.LiczbaZ(QStringLiteral("SELECT COALESCE(MIN(id), 0) FROM media_link WHERE media_id = ? AND "
                                     "target_type = ? AND target_id = ?"),
        {ParamLiczba(idMedium), ParamTekst(typCelu), ParamLiczba(idCelu)});
}

// Keeps one link per file and target. When the link exists its id is returned and rola and podpis
// are not applied; OznaczOsobe updates them itself for that reason.
qint64 DodajPowiazanie(
    TKroDb& db, qint64 idMedium, const QString& typCelu, qint64 idCelu, const QString& rola, const QString& podpis)
{
    const qint64 jest = db.LiczbaZ(QStringLiteral("SELECT COALESCE(MIN(id), 0) FROM media_link WHERE media_id = ? "
                                                  "AND target_type = ? AND target_id = ?"),
        {ParamLiczba(idMedium), ParamTekst(typCelu), ParamLiczba(idCelu)});
    if (jest > 0)
        return jest;
    db.WykonajZ(QStringLiteral(
                    "INSERT INTO media_link(media_id, target_type, target_id, role, caption) VALUES (?, ?, ?, ?, ?)"),
        {ParamLiczba(idMedium), ParamTekst(typCelu), ParamLiczba(idCelu), ParamTekst(rola), TekstPrzyciety(podpis)});
    return db.OstatniId();
}

void UsunPowiazanie(TKroDb& db, qint64 idPowiazania)
{
    db.WykonajZ(QStringLiteral("DELETE FROM media_link WHERE id = ?"), {ParamLiczba(idPowiazania)});
}

// Moves a link to another target and returns the id of the link that now joins the file to it, or
// 0 when the input or the link is not valid. This is a different id when the file was already
// linked to that target.
qint64 PrzepnijPowiazanie(TKroDb& db, qint64 idPowiazania, const QString& typCelu, qint64 idCelu)
{
    if (idPowiazania <= 0 || idCelu <= 0 || Pusty(typCelu))
        return 0;
    const qint64 plik = db.LiczbaZ(
        QStringLiteral("SELECT COALESCE(media_id, 0) FROM media_link WHERE id = ?"), {ParamLiczba(idPowiazania)});
    if (plik <= 0)
        return 0;
    const qint64 jest = ZnajdzPowiazanie(db, plik, typCelu, idCelu);
    // The link already points at this target; going on would treat it as its own duplicate and
    // delete it.
    if (jest == idPowiazania)
        return idPowiazania;
    const QString podpis = Przytnij(db.TekstZ(
        QStringLiteral("SELECT COALESCE(caption, '') FROM media_link WHERE id = ?"), {ParamLiczba(idPowiazania)}));
    const QString kadr = Przytnij(db.TekstZ(
        QStringLiteral("SELECT COALESCE(region, '') FROM media_link WHERE id = ?"), {ParamLiczba(idPowiazania)}));
    if (jest > 0) {
        // The two links are merged: caption and region fill only the empty fields of the link that
        // stays, so its own texts are not overwritten. The moved link is deleted last.
        if (!podpis.isEmpty())
            db.WykonajZ(QStringLiteral("UPDATE media_link SET caption = ? WHERE id = ? AND COALESCE(caption, '') = ''"),
                {ParamTekst(podpis), ParamLiczba(jest)});
        if (!kadr.isEmpty())
            db.WykonajZ(QStringLiteral("UPDATE media_link SET region = ? WHERE id = ? AND COALESCE(region, '') = ''"),
                {ParamTekst(kadr), ParamLiczba(jest)});
        UsunPowiazanie(db, idPowiazania);
        return jest;
    }
    if (typCelu.compare(QLatin1String("person"), Qt::CaseInsensitive) == 0) {
        // A person has one profile photo at most: the flag moves along only
        // when the new person has none yet.
        db.WykonajZ(QStringLiteral("UPDATE media_link SET target_type = ?, target_id = ?, is_primary = CASE WHEN "
                                   "EXISTS (SELECT 1 FROM media_link o WHERE o.target_type = ? AND o.target_id = ? "
                                   "AND o.is_primary = 1 AND o.id <> ?) THEN 0 ELSE is_primary END WHERE id = ?"),
            {ParamTekst(typCelu), ParamLiczba(idCelu), ParamTekst(typCelu), ParamLiczba(idCelu),
                ParamLiczba(idPowiazania), ParamLiczba(idPowiazania)});
    } else {
        // The profile mark has a meaning only on a person's link, so it is cleared for any other
        // target.
        db.WykonajZ(QStringLiteral("UPDATE media_link SET target_type = ?, target_id = ?, is_primary = 0 WHERE id = ?"),
            {ParamTekst(typCelu), ParamLiczba(idCelu), ParamLiczba(idPowiazania)});
    }
    return idPowiazania;
}

void UstawKadr(TKroDb& db, qint64 idPowiazania, const QString& kadr)
{
    db.WykonajZ(QStringLiteral("UPDATE media_link SET region = ? WHERE id = ?"),
        {TekstPrzyciety(kadr), ParamLiczba(idPowiazania)});
}

// Picks one number out of the region text without parsing it as JSON. For {"x":0.25,"w":0.5} and
// the key w it finds "w" in its quotes, skips the colon and reads 0.5. A missing key or a value
// that is not a number gives domyslna.
double WartoscKadru(const QString& tekst, const QString& klucz, double domyslna)
{
    // With the quotes included, the key x is not found inside a longer key such as "max".
    const QString szukany = QLatin1Char('"') + klucz + QLatin1Char('"');
    int i = tekst.indexOf(szukany);
    if (i < 0)
        return domyslna;
    i += szukany.size();
    while (i < tekst.size() && (tekst.at(i) == QLatin1Char(' ') || tekst.at(i) == QLatin1Char(':')))
        ++i;
    int j = i;
    // Takes the longest run of characters a number may contain, so "1e-2" is read whole. A run
    // such as "1-2" fails the conversion below and gives the default.
    while (j < tekst.size() && QStringLiteral("0123456789+-.eE").contains(tekst.at(j)))
        ++j;
    if (j == i)
        return domyslna;
    bool ok = false;
    const double v = tekst.mid(i, j - i).toDouble(&ok); // always with "." whatever the locale
    return ok ? v : domyslna;
}

// k is reset first, and missing values become 0. True only when width and height are both above 0;
// after false, k may still hold the part that was read. The values are not checked against the
// picture.
bool CzytajKadr(const QString& tekst, TKadr& k)
{
    k = TKadr();
    if (Pusty(tekst))
        return false;
    k.X = WartoscKadru(tekst, QStringLiteral("x"), 0);
    k.Y = WartoscKadru(tekst, QStringLiteral("y"), 0);
    k.W = WartoscKadru(tekst, QStringLiteral("w"), 0);
    k.H = WartoscKadru(tekst, QStringLiteral("h"), 0);
    return k.W > 0 && k.H > 0;
}

qint64 ZnajdzOznaczenie(TKroDb& db, qint64 idMedium, qint64 idOsoby)
{
    return db.LiczbaZ(QStringLiteral("SELECT COALESCE(MIN(id), 0) FROM media_link WHERE media_id = ? AND "
                                     "target_type = 'person' AND target_id = ?"),
        {ParamLiczba(idMedium), ParamLiczba(idOsoby)});
}

// Tags a person in a photo, once per person and photo. Tagging again overwrites caption, role and
// region, so an empty kadr clears an earlier region.
qint64 OznaczOsobe(TKroDb& db, qint64 idMedium, qint64 idOsoby, const QString& kadr, const QString& podpis)
{
    if (idMedium <= 0 || idOsoby <= 0)
        throw EKro(rsOznaczenieWymaga);
    qint64 link = ZnajdzOznaczenie(db, idMedium, idOsoby);
    if (link > 0)
        db.WykonajZ(QStringLiteral("UPDATE media_link SET caption = ?, role = ? WHERE id = ?"),
            {TekstPrzyciety(podpis), ParamTekst(QStringLiteral("portrait")), ParamLiczba(link)});
    else
        link = DodajPowiazanie(db, idMedium, QStringLiteral("person"), idOsoby, QStringLiteral("portrait"), podpis);
    UstawKadr(db, link, kadr);
    return link;
}

void UsunOznaczenie(TKroDb& db, qint64 idPowiazania)
{
    UsunPowiazanie(db, idPowiazania);
}

// Refuses a link that is not this person's own, as an id from another person would give that one
// the mark.
void UstawZdjecieProfilowe(TKroDb& db, qint64 idOsoby, qint64 idPowiazania)
{
    if (db.LiczbaZ(QStringLiteral("SELECT COALESCE(SUM(1), 0) FROM media_link WHERE id = ? AND target_type = "
                                  "'person' AND target_id = ?"),
            {ParamLiczba(idPowiazania), ParamLiczba(idOsoby)})
        == 0)
        throw EKro(rsZdjecieProfilowe);
    // All marks of the person are cleared before the new one is set, so one link at most carries
    // it. In the other order the new mark would be cleared as well.
    UsunZdjecieProfilowe(db, idOsoby);
    db.WykonajZ(QStringLiteral("UPDATE media_link SET is_primary = 1 WHERE id = ?"), {ParamLiczba(idPowiazania)});
}

void UsunZdjecieProfilowe(TKroDb& db, qint64 idOsoby)
{
    db.WykonajZ(QStringLiteral("UPDATE media_link SET is_primary = 0 WHERE target_type = 'person' AND target_id = ?"),
        {ParamLiczba(idOsoby)});
}

// Store maintenance.

namespace {

const TNapis rsBrakWMagazynie("kromedia.rsbrakwmagazynie", "Nie ma już takiego pliku w magazynie.");
const TNapis rsNieMaPliku("kromedia.rsniemapliku", "Nie ma pliku: %s");
const TNapis rsTenSamPlik("kromedia.rstensamplik", "To jest ten sam plik - nie ma czego zamieniać.");
const TNapis rsPlikJest(
    "kromedia.rsplikjest", "Ten plik jest już w magazynie jako „%s\". Dwa wpisy nie mogą wskazywać tego samego pliku.");
const TNapis rsNotatkaZamiany("kromedia.rsnotatkazamiany", "Plik zamieniony %s. Poprzedni: %s (SHA-256 %s).");
const TNapis rsLogBrakPliku("kromedia.rslogbrakpliku", "BRAK PLIKU: %s");
const TNapis rsLogNieczytelny("kromedia.rslognieczytelny", "NIE DA SIĘ ODCZYTAĆ: %s - %s");
const TNapis rsLogZmieniony("kromedia.rslogzmieniony", "PLIK ZMIENIONY: %s");
const TNapis rsLogPozaBaza("kromedia.rslogpozabaza", "PLIK SPOZA BAZY: %s");
const TNapis rsObrazZaDuzy("kromedia.rsobrazzaduzy",
    "Obraz ma %d x %d pikseli - to więcej, niż program wczytuje (granica: %d mln pikseli). Otwórz go w systemie.");

// The digest of one file, or the message of the error that stopped it.
struct TSkrotPliku {
    QString Skrot, Blad;
};

// Runs in worker threads, so it returns errors as text. An exception leaving a worker would end
// the whole run, whereas this way an unreadable file marks only its own entry.
TSkrotPliku SkrotPliku(const QString& sciezka)
{
    TSkrotPliku w;
    try {
        w.Skrot = Sha256Pliku(sciezka);
    } catch (const EKro& e) {
        w.Blad = e.Komunikat();
    } catch (const std::exception&) {
        w.Blad = QStringLiteral("?");
    }
    return w;
}

} // namespace

// Puts new content under an existing row, whose id, links and descriptive texts stay. DodajPlik
// first adds the new file as a row of its own; its file data is copied over and that row deleted.
// The old file stays on the disk, and the note records its path and digest.
void ZamienPlik(TKroDb& db, const QString& katalogMagazynu, qint64 idMedium, const QString& nowyPlik)
{
    const TMediaInfo stary = CzytajMedium(db, katalogMagazynu, idMedium);
    if (stary.Id <= 0)
        throw EKro(rsBrakWMagazynie);
    if (!QFileInfo(nowyPlik).isFile())
        throw EKro(Formatuj(rsNieMaPliku, {nowyPlik}));
    // The new version goes beside the old one: the old file's folder below
    // media\, or media\ itself for a file registered in place elsewhere.
    // DodajPlik refuses a stored folder that is absolute, names a drive or
    // climbs out, and makes nothing outside media/.
    QString katalog = stary.SciezkaMagazynu;
    // Both separators are looked for. From media\skany\a.jpg the folder is media\skany, and
    // podkatalog becomes skany.
    const int ukosnik = qMax(katalog.lastIndexOf(QLatin1Char('\\')), katalog.lastIndexOf(QLatin1Char('/')));
    katalog = ukosnik < 0 ? QString() : katalog.left(ukosnik);
    QString podkatalog;
    const QString przedrostek = QStringLiteral("media\\");
    // With the backslash added, "media" alone also matches and leaves podkatalog empty, while
    // "media2" does not match.
    if ((katalog + QLatin1Char('\\')).startsWith(przedrostek))
        podkatalog = (katalog + QLatin1Char('\\')).mid(przedrostek.size());
    while (podkatalog.endsWith(QLatin1Char('\\')))
        podkatalog.chop(1);

    QString kopia; // the copy this replacement made, taken away again on a failure
    try {
        WBloku(db, [&] {
            bool juz = false;
            const qint64 nowyId = DodajPlik(db, katalogMagazynu, nowyPlik, podkatalog, juz);
            // DodajPlik finds files by content, so getting this very id back means the new file
            // has the same content as the old one.
            if (nowyId == idMedium)
                throw EKro(rsTenSamPlik);
            if (juz)
                throw EKro(Formatuj(rsPlikJest, {CzytajMedium(db, katalogMagazynu, nowyId).Nazwa}));
            const TMediaInfo nowy = CzytajMedium(db, katalogMagazynu, nowyId);
            const QString naDysku = SciezkaPliku(katalogMagazynu, nowy);
            // If the new file was registered where it lies, both paths are equal and kopia stays
            // empty, so a failure does not delete the user's own file.
            if (Absolutna(naDysku) != Absolutna(nowyPlik))
                kopia = naDysku;
            // Deleted before the UPDATE, so that two rows never hold the same digest and path,
            // even for a moment.
            db.WykonajZ(QStringLiteral("DELETE FROM media WHERE id = ?"), {ParamLiczba(nowyId)});
            const QString notatka = Formatuj(rsNotatkaZamiany,
                {QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm")), stary.SciezkaMagazynu,
                    stary.Sha256});
            // Width, height, dpi and the check date described the old content and are cleared.
            // notatka is bound twice, once for an empty note and once to be added on a new line
            // after an existing one.
            db.WykonajZ(QStringLiteral("UPDATE media SET sha256 = ?, ext = ?, mime = ?, bytes = ?, width = NULL, "
                                       "height = NULL, dpi = NULL, rel_path = ?, src_path = ?, verified_at = NULL, "
                                       "note = CASE WHEN COALESCE(note, '') = '' THEN ? ELSE note || char(10) || ? "
                                       "END WHERE id = ?"),
                {ParamTekst(nowy.Sha256), ParamTekst(nowy.Rozszerzenie), ParamTekstLubNull(nowy.Mime),
                    ParamLiczba(nowy.Bajty), ParamTekst(nowy.SciezkaMagazynu), ParamTekstLubNull(nowy.SciezkaOryginalu),
                    ParamTekst(notatka), ParamTekst(notatka), ParamLiczba(idMedium)});
        });
    } catch (...) {
        if (!kopia.isEmpty())
            QFile::remove(kopia);
        throw;
    }
}

// Compares the store with the database and returns the number of problems: missing, unreadable and
// changed files, then files in media/ that have no row. It repairs nothing; rows whose digest
// matches get a new check date. log may be null.
int SprawdzMagazyn(TKroDb& db, const QString& katalogMagazynu, QStringList* log)
{
    const TMediaLista lista = ListaMediow(db, katalogMagazynu, QString(), QString());
    QStringList sciezki;
    sciezki.reserve(lista.size());
    for (const TMediaInfo& m : lista)
        sciezki << SciezkaPliku(katalogMagazynu, m);
    // The digests are read on every core; the rows are written here.
    QVector<TSkrotPliku> skroty(lista.size());
    {
        QVector<int> indeksy;
        for (int i = 0; i < sciezki.size(); ++i)
            if (!sciezki[i].isEmpty() && QFileInfo(sciezki[i]).isFile())
                indeksy << i;
        // No lock is needed: each index occurs once, each worker writes only its own element, and
        // the vector already has its full size.
        QtConcurrent::blockingMap(indeksy, [&](int i) { skroty[i] = SkrotPliku(sciezki[i]); });
    }
    int problemy = 0;
    QSet<QString> znane;
    WBloku(db, [&] {
        for (int i = 0; i < lista.size(); ++i) {
            const TMediaInfo& m = lista[i];
            const QString& sciezka = sciezki[i];
            // Recorded before the file is tested, so a changed or unreadable file is not reported
            // a second time as one without a row.
            if (!sciezka.isEmpty())
                znane.insert(Absolutna(sciezka));
            if (sciezka.isEmpty() || !QFileInfo(sciezka).isFile()) {
                ++problemy;
                if (log)
                    *log << Formatuj(rsLogBrakPliku, {m.SciezkaMagazynu});
            } else if (!skroty[i].Blad.isEmpty() || skroty[i].Skrot.isEmpty()) {
                // An empty digest without an error also lands here, such as for a file that
                // appeared after the digests were read.
                ++problemy;
                if (log)
                    *log << Formatuj(rsLogNieczytelny, {m.SciezkaMagazynu, skroty[i].Blad});
            } else if (skroty[i].Skrot != m.Sha256) {
                ++problemy;
                if (log)
                    *log << Formatuj(rsLogZmieniony, {m.SciezkaMagazynu});
            } else {
                db.WykonajZ(
                    QStringLiteral("UPDATE media SET verified_at = datetime('now') WHERE id = ?"), {ParamLiczba(m.Id)});
            }
        }
    });
    // Files put into media/ behind the program's back (the trash is the
    // journal's, not the family's).
    const QString media = ZUkosnikiem(Absolutna(katalogMagazynu)) + QStringLiteral("media");
    const QString kosz = KatalogKosza(katalogMagazynu);
    if (QFileInfo(media).isDir()) {
        QStringList pliki;
        ZbierzPliki(media, true, pliki);
        // Gives the log the same order whatever order the file system lists the files in.
        std::sort(pliki.begin(), pliki.end());
        for (const QString& plik : pliki) {
            const QString a = Absolutna(plik);
            if (znane.contains(a) || WKatalogu(kosz, a))
                continue;
            ++problemy;
            if (log)
                *log << Formatuj(rsLogPozaBaza, {SciezkaMagazynuZWzglednej(SciezkaWzgledna(katalogMagazynu, a))});
        }
    }
    return problemy;
}

// Image sizes from headers.

namespace {

// Reads header numbers in the byte order set by Duzy. A failed read or seek throws 0, which
// RozmiarObrazu catches, so the parsers need no end-of-file tests of their own.
struct TCzytnikNaglowka {
    QFile& Plik;
    bool Duzy; // big-endian (TIFF)

    quint8 Bajt()
    {
        char c = 0;
        if (!Plik.getChar(&c))
            throw 0; // end of file
        return quint8(c);
    }
    quint32 Slowo16()
    {
        // The initialisers run from left to right, so a holds the first byte. Bytes 01 02 give 258
        // in big-endian order and 513 in little-endian order.
        const quint32 a = Bajt(), b = Bajt();
        return Duzy ? (a << 8 | b) : (b << 8 | a);
    }
    quint32 Slowo32()
    {
        const quint32 a = Slowo16(), b = Slowo16();
        return Duzy ? (a << 16 | b) : (b << 16 | a);
    }
    void Idz(qint64 pozycja)
    {
        if (pozycja < 0 || !Plik.seek(pozycja))
            throw 0;
    }
};

quint32 Be32(const uchar* b)
{
    // Each byte is widened before the shift; a plain int would overflow when the top byte is 0x80
    // or more.
    return quint32(b[0]) << 24 | quint32(b[1]) << 16 | quint32(b[2]) << 8 | quint32(b[3]);
}
quint32 Le16(const uchar* b)
{
    return quint32(b[0]) | quint32(b[1]) << 8;
}
qint32 Le32(const uchar* b)
{
    return qint32(quint32(b[0]) | quint32(b[1]) << 8 | quint32(b[2]) << 16 | quint32(b[3]) << 24);
}

// Walks the segments until a frame header, which holds the height before the width. Gives false
// when the structure is not as expected or the picture data starts without a frame header.
bool RozmiarJpeg(TCzytnikNaglowka& c, qint64& szer, qint64& wys)
{
    c.Idz(2);
    for (;;) {
        if (c.Bajt() != 0xFF)
            return false;
        quint8 znacznik = c.Bajt();
        // A marker may be preceded by any number of 0xFF fill bytes.
        while (znacznik == 0xFF)
            znacznik = c.Bajt();
        // These markers stand alone, without a length field, so the next marker follows at once.
        if (znacznik == 0x01 || (znacznik >= 0xD0 && znacznik <= 0xD7))
            continue;
        // End of image or start of scan: the frame header should have come earlier.
        if (znacznik == 0xD9 || znacznik == 0xDA)
            return false;
        c.Duzy = true;
        const quint32 dlugosc = c.Slowo16();
        // The length includes its own two bytes. A smaller value would step backwards and could
        // repeat the same segment for ever.
        if (dlugosc < 2)
            return false;
        // The markers C0 to CF start a frame, except C4 (Huffman tables), C8 (reserved) and CC
        // (arithmetic coding).
        const bool ramka
            = znacznik >= 0xC0 && znacznik <= 0xCF && znacznik != 0xC4 && znacznik != 0xC8 && znacznik != 0xCC;
        if (ramka) {
            c.Bajt(); // sample precision
            wys = c.Slowo16();
            szer = c.Slowo16();
            return true;
        }
        // The length field has already been read, hence the 2: a segment of length 16 has 14 bytes
        // left to skip.
        c.Idz(c.Plik.pos() + dlugosc - 2);
    }
}

// Follows the offset at byte 4 to the first directory and looks there for width and height. Later
// directories, such as further pages, are not read.
bool RozmiarTiff(TCzytnikNaglowka& c, qint64& szer, qint64& wys)
{
    c.Idz(4);
    c.Idz(qint64(c.Slowo32()));
    const quint32 wpisy = c.Slowo16();
    // Keeps a damaged count from sending the loop through tens of thousands of entries.
    if (wpisy > 4096)
        return false;
    qint64 w = -1, h = -1;
    for (quint32 i = 0; i < wpisy; ++i) {
        const quint32 znacznik = c.Slowo16();
        const quint32 typ = c.Slowo16();
        c.Slowo32(); // value count
        quint32 wartosc;
        // An entry takes 12 bytes: tag, type, count and a 4-byte value field. Type 3 is a 16-bit
        // value at the start of that field, so the other two bytes must be read too, or the next
        // entry would start in the wrong place.
        if (typ == 3) {
            wartosc = c.Slowo16();
            c.Slowo16();
        } else {
            wartosc = c.Slowo32();
        }
        // Tag 256 is the image width and 257 its height.
        if (znacznik == 256)
            w = wartosc;
        else if (znacznik == 257)
            h = wartosc;
    }
    if (w < 0 || h < 0)
        return false;
    szer = w;
    wys = h;
    return true;
}

// Recognises the format by its first bytes, not by the extension. Each branch first checks that
// enough bytes were read for the fields it uses; unknown formats give false.
bool CzytajRozmiar(QFile& f, qint64& szer, qint64& wys)
{
    uchar b[32] = {};
    const qint64 n = f.read(reinterpret_cast<char*>(b), sizeof b);
    if (n <= 0)
        return false;
    TCzytnikNaglowka c {f, false};
    // In a PNG the first chunk is the header, with width at byte 16 and height at byte 20, both
    // big-endian.
    if (n >= 24 && b[0] == 0x89 && b[1] == 'P' && b[2] == 'N' && b[3] == 'G') {
        szer = Be32(b + 16);
        wys = Be32(b + 20);
        return true;
    }
    if (n >= 4 && b[0] == 0xFF && b[1] == 0xD8)
        return RozmiarJpeg(c, szer, wys);
    if (n >= 10 && b[0] == 'G' && b[1] == 'I' && b[2] == 'F') {
        szer = Le16(b + 6);
        wys = Le16(b + 8);
        return true;
    }
    if (n >= 26 && b[0] == 'B' && b[1] == 'M') {
        // A header size of 12 marks the oldest BMP form, which has 16-bit sizes; the later ones
        // use 32 bits.
        if (Le32(b + 14) == 12) {
            szer = Le16(b + 18);
            wys = Le16(b + 20);
        } else {
            szer = qAbs(qint64(Le32(b + 18)));
            // A negative height means that the rows are stored from the top down. The value is
            // widened before qAbs, because the lowest 32-bit number has no positive counterpart in
            // 32 bits.
            wys = qAbs(qint64(Le32(b + 22)));
        }
        return true;
    }
    if (n >= 8
        && ((b[0] == 'I' && b[1] == 'I' && b[2] == 0x2A && b[3] == 0)
            || (b[0] == 'M' && b[1] == 'M' && b[2] == 0 && b[3] == 0x2A))) {
        // "MM" stands for big-endian numbers and "II" for little-endian ones.
        c.Duzy = b[0] == 'M';
        return RozmiarTiff(c, szer, wys);
    }
    return false;
}

} // namespace

// Raises nothing: a file that cannot be opened, a header cut short and an unknown format all give
// false.
bool RozmiarObrazu(const QString& sciezka, qint64& szer, qint64& wys)
{
    szer = wys = 0;
    if (!QFileInfo(sciezka).isFile())
        return false;
    bool ok = false;
    try {
        QFile f;
        OtworzPlikObcy(f, sciezka);
        ok = CzytajRozmiar(f, szer, wys);
    } catch (...) {
        ok = false;
    }
    // A parser may have set one size before it failed, so both are put back to 0.
    if (!ok)
        szer = wys = 0;
    return ok;
}

// A size that cannot be read gives false and an empty message, so such a file is not refused here
// and the decoder has to deal with it.
bool ObrazZaDuzy(const QString& sciezka, QString& komunikat)
{
    komunikat.clear();
    qint64 szer = 0, wys = 0;
    if (!RozmiarObrazu(sciezka, szer, wys))
        return false;
    // A damaged header can give sizes near 2^32 each: a product that does
    // not fit in 64 bits is too large as well.
    qint64 piksele = 0;
    // The builtin returns true on overflow. Two sides of 2^32 - 1 give about 1.8e19, beyond the
    // 64-bit limit of about 9.2e18; 10000 x 8000 gives 80,000,000, which is compared with the
    // limit.
    if (!__builtin_mul_overflow(szer, wys, &piksele) && piksele <= kGranicaPikseli)
        return false;
    komunikat = Formatuj(rsObrazZaDuzy, {szer, wys, kGranicaPikseli / 1000000});
    return true;
}

// Only decides and opens nothing. Refusals come first, by file rights, extension and content; only
// then does the kind choose between opening at once and asking the user.
TOtwarciePliku JakOtworzycPlik(const QString& sciezka)
{
    const QFileInfo info(sciezka);
    if (sciezka.isEmpty() || !info.isFile())
        return TOtwarciePliku::Odmow;
    // The system would run such a file rather than show it.
    if (info.permissions()
        & (QFileDevice::ExeOwner | QFileDevice::ExeGroup | QFileDevice::ExeOther | QFileDevice::ExeUser))
        return TOtwarciePliku::Odmow;
    const QString rozszerzenie = RozszerzeniePliku(sciezka);
    if (rozszerzenie == QLatin1String("desktop"))
        return TOtwarciePliku::Odmow;
    QByteArray poczatek;
    try {
        QFile f;
        OtworzPlikObcy(f, sciezka);
        // The first 4096 bytes are enough for the marks tested below. A file that cannot be read
        // is refused.
        poczatek = f.read(4096);
    } catch (...) {
        return TOtwarciePliku::Odmow;
    }
    // Refuses scripts, ELF programs and desktop entries whatever their extension. The literal is
    // split because E is a hex digit and would be taken as part of the \x7f escape.
    if (poczatek.startsWith("#!")
        || poczatek.startsWith("\x7f"
                               "ELF")
        || poczatek.contains("[Desktop Entry]"))
        return TOtwarciePliku::Odmow;
    // A pdf is opened at once, while an extension missing from the table has the kind "other" and
    // leads to a question.
    return RodzajPliku(rozszerzenie) == QLatin1String("other") ? TOtwarciePliku::Zapytaj : TOtwarciePliku::Otworz;
}
