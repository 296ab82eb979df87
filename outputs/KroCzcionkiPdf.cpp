/*
 * Turns a list of candidate font families into fonts that can be drawn and measured at any point
 * size. ZnajdzKrojPdf picks the first family whose regular file is on disk and gives every style a
 * path; the TPismoPdf constructor passes those paths to DodajCzcionke, which registers each file
 * and keeps the result for the whole process. Czcionka and Szerokosc then work from the family
 * name, weight and slant recorded per style. Both build on CzcionkaRodziny, so drawing and
 * measuring share the same hinting and kerning settings.
 */
#include "outputs/KroCzcionkiPdf.h"

#include "app/KroProgram.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QHash>
#include <QMutex>
#include <QRawFont>
#include <QStandardPaths>

namespace {

// Millimetres in one point: 12 pt is 12 * 25.4 / 72, about 4.23 mm.
constexpr double kPunkt = 25.4 / 72.0;
constexpr int kRozmiarMiary = 1000; // pixel size of the measuring faces: advances in thousandths of an em

// The file of that name directly in the folder (any case of the name).
QString PlikWKatalogu(const QString& katalog, const QString& nazwa)
{
    const QDir d(katalog);
    const QString dokladny = d.filePath(nazwa);
    // An exact match wins, so the folder is listed only when the case of the name differs.
    if (QFileInfo(dokladny).isFile())
        return dokladny;
    const QStringList pliki = d.entryList({nazwa}, QDir::Files); // name filters ignore case
    return pliki.isEmpty() ? QString() : d.filePath(pliki.first());
}

// Id stays -1 for a file that could not be used; the other fields count only when Id is 0 or more.
struct TCzcionkaAplikacji {
    int Id = -1;
    QString Rodzina;
    bool Gruby = false;
    bool Pochyly = false;
};

// Each file is added to the application's fonts once per process.
TCzcionkaAplikacji DodajCzcionke(const QString& plik)
{
    // The lock is held while the file loads, so two threads asking for the same file cannot both
    // register it.
    static QMutex blokada;
    static QHash<QString, TCzcionkaAplikacji> dodane;
    QMutexLocker zamek(&blokada);
    const QString klucz = QFileInfo(plik).absoluteFilePath();
    auto it = dodane.constFind(klucz);
    if (it != dodane.constEnd())
        return *it;
    TCzcionkaAplikacji c;
    // The raw font supplies the weight and slant of this very file, while registration yields only
    // family names. The size 12 has no effect on what is read here.
    const QRawFont surowa(klucz, 12);
    if (surowa.isValid()) {
        c.Id = QFontDatabase::addApplicationFont(klucz);
        const QStringList rodziny = c.Id >= 0 ? QFontDatabase::applicationFontFamilies(c.Id) : QStringList();
        if (rodziny.isEmpty())
            c.Id = -1;
        else {
            c.Rodzina = rodziny.first();
            c.Gruby = surowa.weight() >= QFont::DemiBold;
            c.Pochyly = surowa.style() != QFont::StyleNormal;
        }
    }
    // Failures are stored too: a file that could not be read is not tried again in this process.
    dodane.insert(klucz, c);
    return c;
}

QFont CzcionkaRodziny(const QString& rodzina, bool gruby, bool pochyly)
{
    QFont f(rodzina);
    f.setFamilies({rodzina});
    f.setBold(gruby);
    f.setItalic(pochyly);
    // Without hinting, advances grow in proportion to the size, which lets Szerokosc scale one
    // large measurement down to any size.
    f.setHintingPreference(QFont::PreferNoHinting);
    f.setKerning(true);
    return f;
}

} // namespace

QStringList KatalogiCzcionekPdf()
{
    QStringList k {SciezkaProgramu(QStringLiteral("fonts"))};
    for (const QString& s : QStandardPaths::standardLocations(QStandardPaths::FontsLocation))
        if (!k.contains(s))
            k.append(s);
    const QString systemowy = QStringLiteral("/usr/share/fonts");
    if (!k.contains(systemowy))
        k.append(systemowy);
    return k;
}

QStringList IstniejaceKatalogi(const QStringList& katalogi)
{
    QStringList wynik;
    for (const QString& k : katalogi)
        if (!k.isEmpty() && QFileInfo(k).isDir())
            wynik.append(k);
    return wynik;
}

QString ZnajdzPlikCzcionki(const QString& nazwaPliku, const QStringList& katalogi)
{
    if (nazwaPliku.trimmed().isEmpty())
        return QString();
    for (const QString& k : IstniejaceKatalogi(katalogi)) {
        const QString wprost = PlikWKatalogu(k, nazwaPliku);
        if (!wprost.isEmpty())
            return wprost;
        // Subfolders in name order, so the same file wins on every run.
        QStringList znalezione;
        QDirIterator i(k, {nazwaPliku}, QDir::Files, QDirIterator::Subdirectories | QDirIterator::FollowSymlinks);
        while (i.hasNext())
            znalezione.append(i.next());
        if (!znalezione.isEmpty()) {
            // The iterator gives no fixed order, hence the sort before taking the first path.
            znalezione.sort();
            return znalezione.first();
        }
    }
    return QString();
}

QList<TPlikiKroju> ZnaneKrojePdf()
{
    return {
        {{QStringLiteral("arial.ttf"), QStringLiteral("arialbd.ttf"), QStringLiteral("ariali.ttf"),
            QStringLiteral("arialbi.ttf")}},
        {{QStringLiteral("calibri.ttf"), QStringLiteral("calibrib.ttf"), QStringLiteral("calibrii.ttf"),
            QStringLiteral("calibriz.ttf")}},
        {{QStringLiteral("segoeui.ttf"), QStringLiteral("segoeuib.ttf"), QStringLiteral("segoeuii.ttf"),
            QStringLiteral("segoeuiz.ttf")}},
        {{QStringLiteral("DejaVuSans.ttf"), QStringLiteral("DejaVuSans-Bold.ttf"),
            QStringLiteral("DejaVuSans-Oblique.ttf"), QStringLiteral("DejaVuSans-BoldOblique.ttf")}},
    };
}

TKrojPdf ZnajdzKrojPdf(const QList<TPlikiKroju>& kandydaci, const QStringList& katalogi)
{
    const QStringList k = katalogi.isEmpty() ? KatalogiCzcionekPdf() : katalogi;
    for (const TPlikiKroju& c : kandydaci) {
        const QString zwykly = ZnajdzPlikCzcionki(c.Pliki[spZwykly], k);
        if (zwykly.isEmpty())
            continue;
        TKrojPdf wynik;
        wynik.Nazwa = QFileInfo(c.Pliki[spZwykly]).completeBaseName();
        wynik.Pliki[spZwykly] = zwykly;
        // The other styles are looked for beside the regular file first, so that the faces of one
        // family come from the same place when they can.
        const QString katalogZwyklego = QFileInfo(zwykly).absolutePath();
        for (int s = spGruby; s <= spGrubyPochyly; ++s) {
            QString plik = PlikWKatalogu(katalogZwyklego, c.Pliki[s]);
            if (plik.isEmpty())
                plik = ZnajdzPlikCzcionki(c.Pliki[s], k);
            // No path is left empty once the regular file is found. A family without a bold file
            // uses the regular one for bold, and DodajCzcionke then reports it as not bold, so its
            // text is drawn in the regular weight.
            wynik.Pliki[s] = plik.isEmpty() ? zwykly : plik;
        }
        return wynik;
    }
    return TKrojPdf();
}

TPismoPdf::TPismoPdf(const TKrojPdf& kroj)
    : kroj_(kroj)
{
    for (int s = 0; s < 4; ++s) {
        if (kroj_.Pliki[s].isEmpty())
            continue;
        const TCzcionkaAplikacji c = DodajCzcionke(kroj_.Pliki[s]);
        if (c.Id < 0)
            continue;
        TStyl& st = style_[s];
        st.Wczytany = true;
        st.Rodzina = c.Rodzina;
        st.Gruby = c.Gruby;
        st.Pochyly = c.Pochyly;
        st.Miara = CzcionkaRodziny(st.Rodzina, st.Gruby, st.Pochyly);
        st.Miara.setPixelSize(kRozmiarMiary);
    }
}

bool TPismoPdf::Wczytany(int styl) const
{
    return styl >= 0 && styl < 4 && style_[styl].Wczytany;
}

QFont TPismoPdf::Czcionka(int styl, double pt) const
{
    const TStyl* st = Wczytany(styl) ? &style_[styl] : (Wczytany(spZwykly) ? &style_[spZwykly] : nullptr);
    QFont f = st ? CzcionkaRodziny(st->Rodzina, st->Gruby, st->Pochyly) : QFont();
    // QFont does not accept a point size of zero or less, so such a size becomes 1.
    f.setPointSizeF(pt > 0 ? pt : 1);
    return f;
}

double TPismoPdf::Szerokosc(const QString& tekst, int styl, double pt) const
{
    if (tekst.isEmpty())
        return 0;
    if (!Wczytany(styl))
        return double(tekst.size()) * pt * kPunkt * 0.5;
    const QFontMetricsF miara(style_[styl].Miara);
    // An advance of 5000 at 1000 pixels is 5 em; at 12 pt that makes 60 pt, about 21.17 mm.
    return miara.horizontalAdvance(tekst) / kRozmiarMiary * pt * kPunkt;
}
