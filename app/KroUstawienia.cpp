#include "app/KroUstawienia.h"

#include "app/KroProgram.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringList>

#include <optional>

namespace {

// The lines of a settings file. A missing file is an empty list; a file that
// exists but cannot be read gives no list at all.
std::optional<QStringList> WczytajLinie(const QString& plik)
{
    QFile f(plik);
    if (!f.exists())
        return QStringList();
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    QByteArray dane = f.readAll();
    if (f.error() != QFileDevice::NoError)
        return std::nullopt;
    if (dane.startsWith("\xEF\xBB\xBF"))
        dane.remove(0, 3);
    // Lines end with CR LF, LF or a lone CR.
    QString tekst = QString::fromUtf8(dane);
    tekst.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    tekst.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QStringList linie = tekst.split(QLatin1Char('\n'));
    if (!linie.isEmpty() && linie.last().isEmpty())
        linie.removeLast();
    return linie;
}

// The lines of a settings file as bytes (without their line breaks) and its
// byte order mark. A missing file has no lines; a file that exists but
// cannot be read gives nothing.
struct TLinieBajtow {
    QByteArray Bom;
    QList<QByteArray> Linie;
};

std::optional<TLinieBajtow> WczytajBajty(const QString& plik)
{
    QFile f(plik);
    if (!f.exists())
        return TLinieBajtow();
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    QByteArray dane = f.readAll();
    if (f.error() != QFileDevice::NoError)
        return std::nullopt;
    TLinieBajtow w;
    if (dane.startsWith("\xEF\xBB\xBF")) {
        w.Bom = dane.left(3);
        dane.remove(0, 3);
    }
    // Lines end with CR LF, LF or a lone CR.
    qsizetype od = 0;
    for (qsizetype i = 0; i < dane.size(); ++i) {
        if (dane.at(i) != '\r' && dane.at(i) != '\n')
            continue;
        w.Linie.append(dane.mid(od, i - od));
        if (dane.at(i) == '\r' && i + 1 < dane.size() && dane.at(i + 1) == '\n')
            ++i;
        od = i + 1;
    }
    if (od < dane.size())
        w.Linie.append(dane.mid(od));
    return w;
}

QString SciezkaUstawien()
{
    return SciezkaProgramu(QString::fromLatin1(PlikUstawien));
}

QString SciezkaUstawienStartowych()
{
    return SciezkaProgramu(QString::fromLatin1(PlikUstawienStartowych));
}

// The line number of the key, or -1. The key is everything before the first
// "=" as it stands.
qsizetype ZnajdzKlucz(const QStringList& linie, const QString& klucz)
{
    for (qsizetype i = 0; i < linie.size(); ++i) {
        const qsizetype rowna = linie.at(i).indexOf(QLatin1Char('='));
        if (rowna >= 0 && QStringView(linie.at(i)).left(rowna).compare(klucz, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

std::optional<QString> WartoscZ(const QString& plik, const QString& klucz)
{
    const std::optional<QStringList> linie = WczytajLinie(plik);
    if (!linie)
        return std::nullopt;
    const qsizetype i = ZnajdzKlucz(*linie, klucz);
    if (i < 0)
        return std::nullopt;
    const QString& l = linie->at(i);
    return l.mid(l.indexOf(QLatin1Char('=')) + 1).trimmed();
}

bool ZawieraPodzialLinii(const QString& s)
{
    for (QChar c : s)
        if (c == QLatin1Char('\n') || c == QLatin1Char('\r') || c == QChar(0x2028) || c == QChar(0x2029)
            || c == QChar(0x85) || c == QLatin1Char('\v') || c == QLatin1Char('\f'))
            return true;
    return false;
}

} // namespace

const QList<TKluczUstawienia>& KluczeUstawien()
{
    static const QList<TKluczUstawienia> klucze = {
        {UstJezyk, "pl"},
        {UstKraj, ""},
        {UstRodzina, "Moja"},
        {UstTrybDziennika, "PERSIST"},
        {UstPominPowitanie, "0"},
        {UstPanelNastepnyKrok, "1"},
        {UstKlawiatury, "*"},
        {UstFolderGedcom, ""},
    };
    return klucze;
}

QString CzytajUstawienie(const QString& klucz, const QString& domyslna)
{
    if (std::optional<QString> w = WartoscZ(SciezkaUstawien(), klucz))
        return *w;
    if (std::optional<QString> w = WartoscZ(SciezkaUstawienStartowych(), klucz))
        return *w;
    return domyslna;
}

QString CzytajZapisaneUstawienie(const QString& klucz)
{
    return WartoscZ(SciezkaUstawien(), klucz).value_or(QString());
}

void ZapiszUstawienie(const QString& klucz, const QString& wartosc)
{
    // A key that could not be found again, or a value that would break into
    // a second line, is not written.
    if (klucz.isEmpty() || klucz.contains(QLatin1Char('=')) || ZawieraPodzialLinii(klucz))
        return;
    QString w = wartosc;
    for (QChar& c : w)
        if (ZawieraPodzialLinii(QString(c)))
            c = QLatin1Char(' ');

    const QString plik = SciezkaUstawien();
    // An existing file that cannot be read is left alone: rewriting it would
    // lose every other setting.
    std::optional<TLinieBajtow> bajty = WczytajBajty(plik);
    if (!bajty)
        return;
    // The key is looked up in the decoded lines; every line the write does
    // not change keeps its bytes, also those in another encoding.
    QStringList linie;
    for (const QByteArray& l : std::as_const(bajty->Linie))
        linie.append(QString::fromUtf8(l));
    const QByteArray nowa = (klucz + QLatin1Char('=') + w).toUtf8();
    const qsizetype i = ZnajdzKlucz(linie, klucz);
    if (i >= 0)
        bajty->Linie[i] = nowa;
    else
        bajty->Linie.append(nowa);

    QSaveFile f(plik);
    if (!f.open(QIODevice::WriteOnly))
        return;
    f.write(bajty->Bom + bajty->Linie.join("\r\n") + "\r\n");
    f.commit();
}

bool PokazywacPowitanie()
{
    const std::optional<QString> w = WartoscZ(SciezkaUstawien(), QString::fromLatin1(UstPominPowitanie));
    return !w || *w != QLatin1String("1");
}

void ZapiszPominPowitanie(bool pomin)
{
    ZapiszUstawienie(QString::fromLatin1(UstPominPowitanie), pomin ? QStringLiteral("1") : QStringLiteral("0"));
}
