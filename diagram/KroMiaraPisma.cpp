/*
 * Measures text in millimetres from one font file found on first use, and tells which font
 * families can be offered and which file holds each. Przygotuj picks the file once and leaves Plik
 * empty and czcionka_ invalid when no candidate can be read; the other methods then estimate or
 * return nothing. Szerokosc sums advances kept in em, so one cache per object serves any point
 * size. The family lists come from a second cache, shared by the whole process and guarded by a
 * mutex.
 */
#include "diagram/KroMiaraPisma.h"

#include "app/KroProgram.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QMutex>

#include <algorithm>
#include <map>

namespace {

// One typographic point in millimetres: 1/72 of an inch, about 0.3528.
constexpr double kPunkt = 25.4 / 72.0;
constexpr double kRozmiar = 1000.0; // pixel size the font is read at: advances in thousandths of an em

// Tried in this order inside one folder before the next folder is looked at, so DejaVuSans.ttf in
// the first folder wins over arial.ttf in the second.
const char* const kKandydaci[] = {"arial.ttf", "calibri.ttf", "segoeui.ttf", "DejaVuSans.ttf"};

// One font of the shared cache.
struct TCzcionkaPliku {
    QString Plik;
    QString Rodzina;
    bool Gruba = false;
    bool Pochyla = false;
    bool Zwykla = true; // the face's style is named as the plain one (not light, condensed, ...)
};

// An empty style name counts as plain. The match is on the whole name, so "Light" or "Regular
// Condensed" is not plain.
bool ZwyklyStyl(const QString& styl)
{
    const QString s = styl.trimmed().toLower();
    return s.isEmpty() || s == QLatin1String("regular") || s == QLatin1String("book") || s == QLatin1String("normal")
        || s == QLatin1String("roman");
}

// The process-wide cache of the .ttf fonts of the searched folders, keyed
// by the folder list.
const QList<TCzcionkaPliku>& Czcionki(const QStringList& katalogi)
{
    static QMutex blokada;
    static std::map<QString, QList<TCzcionkaPliku>> pamiec;
    // The lock is held during the scan, so a second thread waits for the finished list instead of
    // scanning too. The returned reference outlives the lock because map entries do not move and
    // none is erased.
    QMutexLocker zamek(&blokada);
    const QString klucz = katalogi.join(QLatin1Char('\n'));
    auto it = pamiec.find(klucz);
    if (it != pamiec.end())
        return it->second;
    QList<TCzcionkaPliku> lista;
    for (const QString& k : katalogi) {
        QDirIterator i(
            k, {QStringLiteral("*.ttf"), QStringLiteral("*.TTF")}, QDir::Files, QDirIterator::Subdirectories);
        while (i.hasNext()) {
            const QString plik = i.next();
            // The size does not matter here: only the names, weight and slant are read.
            QRawFont f(plik, 12);
            if (!f.isValid())
                continue; // an unreadable file is skipped
            lista.append({plik, f.familyName(), f.weight() >= QFont::Bold, f.style() != QFont::StyleNormal,
                ZwyklyStyl(f.styleName())});
        }
    }
    // Folder listings come in no fixed order: the cache is kept by path so
    // that a family with several faces always gives the same file.
    std::stable_sort(
        lista.begin(), lista.end(), [](const TCzcionkaPliku& a, const TCzcionkaPliku& b) { return a.Plik < b.Plik; });
    // A list once stored is not rebuilt, so fonts installed later are not seen by this process.
    return pamiec.emplace(klucz, lista).first->second;
}

} // namespace

QStringList DomyslneKatalogiCzcionek()
{
    // Przygotuj looks directly in each folder and not below it, so subfolders have to be named.
    // Czcionki does walk subfolders and may list a file twice through the last folder; ListaKrojow
    // drops the repeated family.
    return {SciezkaProgramu(QStringLiteral("fonts")), QStringLiteral("/usr/share/fonts/truetype/dejavu"),
        QStringLiteral("/usr/share/fonts/truetype/msttcorefonts"), QStringLiteral("/usr/share/fonts/TTF"),
        QStringLiteral("/usr/share/fonts/truetype")};
}

TMiaraPisma::TMiaraPisma(const QStringList& katalogi)
    : Katalogi(katalogi.isEmpty() ? DomyslneKatalogiCzcionek() : katalogi)
{
}

void TMiaraPisma::Przygotuj()
{
    if (Gotowa)
        return;
    // Set before the search, so a search that finds nothing is not repeated on each call.
    Gotowa = true;
    for (const QString& k : Katalogi) {
        if (!QDir(k).exists())
            continue;
        for (const char* kandydat : kKandydaci) {
            const QString plik = QDir(k).filePath(QString::fromLatin1(kandydat));
            if (!QFileInfo::exists(plik))
                continue;
            QRawFont f(plik, kRozmiar);
            if (f.isValid()) {
                Plik = plik;
                czcionka_ = f;
                return;
            }
        }
    }
}

double TMiaraPisma::Szerokosc(const QString& tekst, double pt)
{
    if (tekst.isEmpty())
        return 0;
    Przygotuj();
    // Without a font each UTF-16 unit counts as 0.55 em: ten of them at 10 pt give about 19.4 mm.
    if (!czcionka_.isValid())
        return double(tekst.size()) * pt * kPunkt * 0.55;
    double em = 0;
    QString brakujace;
    for (QChar c : tekst) {
        auto it = szerokosci_.constFind(c.unicode());
        if (it == szerokosci_.constEnd())
            brakujace.append(c);
    }
    if (!brakujace.isEmpty()) {
        for (QChar c : brakujace) {
            // A character missing from the cache stands in brakujace as often as the text holds
            // it; it is measured once.
            if (szerokosci_.contains(c.unicode()))
                continue;
            const QList<quint32> glify = czcionka_.glyphIndexesForString(QString(c));
            const QList<QPointF> postepy = czcionka_.advancesForGlyphIndexes(glify);
            double s = 0;
            for (const QPointF& p : postepy)
                s += p.x();
            // Read at 1000 pixels per em, so an advance of 556 is stored as 0.556 em.
            szerokosci_.insert(c.unicode(), s / kRozmiar);
        }
    }
    for (QChar c : tekst)
        em += szerokosci_.value(c.unicode());
    return em * pt * kPunkt;
}

double TMiaraPisma::WysokoscWiersza(double pt)
{
    // Depends on the point size alone, not on the font found: 12 pt gives about 5.29 mm.
    return pt * kPunkt * 1.25;
}

QString TMiaraPisma::KrojPisma()
{
    Przygotuj();
    if (Plik.isEmpty())
        return QString();
    const QString rodzina = czcionka_.familyName().trimmed();
    return rodzina.isEmpty() ? QFileInfo(Plik).completeBaseName() : rodzina;
}

void TMiaraPisma::ListaKrojow(QStringList& cel)
{
    // Cleared before the search, so the caller's old entries do not survive when no font is found.
    cel.clear();
    Przygotuj();
    if (Plik.isEmpty())
        return;
    QStringList wynik;
    for (const TCzcionkaPliku& c : Czcionki(Katalogi)) {
        if (c.Gruba || c.Pochyla || c.Rodzina.trimmed().isEmpty()
            || !c.Plik.endsWith(QLatin1String(".ttf"), Qt::CaseInsensitive))
            continue;
        bool jest = false;
        for (const QString& r : wynik)
            jest = jest || r.compare(c.Rodzina, Qt::CaseInsensitive) == 0;
        if (!jest)
            wynik.append(c.Rodzina);
    }
    wynik.sort(Qt::CaseInsensitive);
    cel = wynik;
}

QString TMiaraPisma::PlikKroju(const QString& rodzina)
{
    const QString r = rodzina.trimmed();
    if (r.isEmpty())
        return QString();
    Przygotuj();
    if (Plik.isEmpty())
        return QString();
    // Of the upright, not bold faces of the family (an extra-light or a
    // condensed face is neither), the one whose style is the plain one.
    const TCzcionkaPliku* najlepsza = nullptr;
    // A later face replaces the chosen one only when it is plain and the chosen one is not; among
    // equals the first by path stays.
    for (const TCzcionkaPliku& c : Czcionki(Katalogi))
        if (!c.Gruba && !c.Pochyla && c.Plik.endsWith(QLatin1String(".ttf"), Qt::CaseInsensitive)
            && c.Rodzina.compare(r, Qt::CaseInsensitive) == 0 && (!najlepsza || (c.Zwykla && !najlepsza->Zwykla)))
            najlepsza = &c;
    return najlepsza ? najlepsza->Plik : QString();
}
