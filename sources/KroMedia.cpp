#include "sources/KroMedia.h"

#include "app/KroNapisy.h"
#include "core/KroAscii.h"
#include "core/KroBlad.h"
#include "core/KroDb.h"
#include "core/KroPlikObcy.h"
#include "sources/KroHash.h"
#include "sources/KroIdentyfikator.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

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
const TNapis rsBladZapisu("kromedia.rsbladzapisu", "Nie udało się zapisać pliku %s: %s");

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

const char kObslugiwane[] = ".jpg.jpeg.png.tif.tiff.bmp.gif.webp.pdf.txt.doc.docx.odt.rtf.mp3.wav.ogg.mp4.avi.mkv.mov.";

// Copies and digests go through one buffer of this size.
constexpr qint64 kBlok = 0x40000;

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

QString Absolutna(const QString& sciezka)
{
    return QDir::cleanPath(QFileInfo(sciezka).absoluteFilePath());
}

// The components of a relative path written with "/" or "\"; false for a
// path that is absolute, names a drive (or any other colon form) or climbs
// with "..". Empty and "." components are dropped.
bool CzesciWzglednej(const QString& sciezka, QStringList& czesci)
{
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

// The part of the file name before its extension and the extension with its dot.
void RozdzielNazwe(const QString& nazwa, QString& baza, QString& rozszerzenie)
{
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

QString RozszerzeniePliku(const QString& sciezka)
{
    QString nazwa = sciezka;
    nazwa.replace(QLatin1Char('\\'), QLatin1Char('/'));
    nazwa = nazwa.mid(nazwa.lastIndexOf(QLatin1Char('/')) + 1);
    const int kropka = nazwa.lastIndexOf(QLatin1Char('.'));
    return kropka < 0 ? QString() : MaleAscii(nazwa.mid(kropka + 1));
}

bool ObslugiwaneRozszerzenie(const QString& rozszerzenie)
{
    if (rozszerzenie.isEmpty())
        return false;
    return QString::fromLatin1(kObslugiwane).contains(QLatin1Char('.') + rozszerzenie + QLatin1Char('.'));
}

QString SciezkaNaDysku(const QString& katalogMagazynu, const QString& sciezkaMagazynu)
{
    QStringList czesci;
    if (Pusty(sciezkaMagazynu) || !CzesciWzglednej(sciezkaMagazynu, czesci) || czesci.isEmpty())
        return QString();
    return ZUkosnikiem(katalogMagazynu) + czesci.join(QLatin1Char('/'));
}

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

bool WKatalogu(const QString& katalog, const QString& sciezka)
{
    const QString k = ZUkosnikiem(Absolutna(katalog));
    const QString p = Absolutna(sciezka);
    return p.size() > k.size() && p.startsWith(k, Qt::CaseSensitive);
}

QString SciezkaWzgledna(const QString& katalog, const QString& sciezka)
{
    const QString k = ZUkosnikiem(Absolutna(katalog));
    const QString p = Absolutna(sciezka);
    return p.mid(k.size());
}

QString BezpiecznaNazwaPliku(const QString& nazwa)
{
    QString s = Przytnij(nazwa);
    for (QChar& c : s)
        if (c.unicode() < 32 || QStringLiteral("<>:\"/\\|?*").contains(c))
            c = QLatin1Char('_');
    while (!s.isEmpty() && (s.endsWith(QLatin1Char('.')) || s.endsWith(QLatin1Char(' '))))
        s.chop(1);
    return s.isEmpty() ? QStringLiteral("bez_nazwy") : s;
}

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
        if (n < 0 || c.write(bufor.data(), n) != n) {
            const QString blad = n < 0 ? z.errorString() : c.errorString();
            c.close();
            c.remove();
            throw EKro(Formatuj(rsBladZapisu, {cel, blad}));
        }
    }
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

qint64 DodajPlik(TKroDb& db, const QString& katalogMagazynu, const QString& plik, const QString& podkatalog, bool& juz)
{
    juz = false;
    const QFileInfo info(plik);
    if (!info.isFile())
        throw EKro(Formatuj(rsBrakPliku, {plik}));
    const QString rozszerzenie = RozszerzeniePliku(plik);
    const QString skrot = Sha256Pliku(plik);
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
    if (WKatalogu(katalogMagazynu, plik) && !SciezkaWzgledna(katalogMagazynu, plik).contains(QLatin1Char('\\'))) {
        wzgledna = SciezkaWzgledna(katalogMagazynu, plik);
    } else {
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
        }
        if (!QDir().mkpath(cel) || !QFileInfo(cel).isDir())
            throw EKro(Formatuj(rsBrakKataloguDocelowego, {cel}));
        const QString nazwa = WolnaNazwaPliku(cel, BezpiecznaNazwaPliku(info.fileName()));
        kopia = cel + QLatin1Char('/') + nazwa;
        KopiujPlik(plik, kopia);
        wzgledna = SciezkaWzgledna(katalogMagazynu, kopia);
    }

    try {
        db.WykonajZ(QStringLiteral("INSERT INTO media(uuid, sha256, ext, mime, bytes, media_kind, display_name, "
                                   "rel_path, src_path) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            {ParamTekst(NowyIdentyfikatorWTabeli(db, QStringLiteral("media"), QStringLiteral("med"))),
                ParamTekst(skrot), ParamTekst(rozszerzenie), ParamTekstLubNull(Przytnij(TypMime(rozszerzenie))),
                ParamLiczba(bajty), ParamTekst(RodzajPliku(rozszerzenie)), ParamTekst(info.fileName()),
                ParamTekst(SciezkaMagazynuZWzglednej(wzgledna)), ParamTekst(plik)});
    } catch (...) {
        if (!kopia.isEmpty())
            QFile::remove(kopia);
        throw;
    }
    return db.OstatniId();
}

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
    std::stable_sort(pliki.begin(), pliki.end(),
        [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    const QString baza = BezpiecznaNazwaPliku(QFileInfo(korzen).fileName());
    const QString przedrostek = ZUkosnikiem(korzen);

    for (const QString& sciezka : pliki) {
        const QString nazwa = QFileInfo(sciezka).fileName();
        if (!ObslugiwaneRozszerzenie(RozszerzeniePliku(sciezka))) {
            ++wynik.Pominiete;
            continue;
        }
        const QString ponizej = sciezka.mid(przedrostek.size());
        const int ukosnik = ponizej.lastIndexOf(QLatin1Char('/'));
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
