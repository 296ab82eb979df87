#include "app/KroNapisy.h"

#include <QHash>
#include <QMutex>
#include <QMutexLocker>

#include <algorithm>

namespace {

struct TRejestr {
    QMutex blokada;
    QHash<QString, QString> domyslne;
    QHash<QString, QString> biezace;
};

// Built on first use, so registration from static objects of any unit is safe.
TRejestr& Rejestr()
{
    static TRejestr rejestr;
    return rejestr;
}

} // namespace

TNapis::TNapis(const char* nazwa, const char* domyslny) : nazwa_(nazwa)
{
    TRejestr& r = Rejestr();
    QMutexLocker lock(&r.blokada);
    const QString klucz = QString::fromLatin1(nazwa);
    const QString tekst = QString::fromUtf8(domyslny);
    r.domyslne.insert(klucz, tekst);
    r.biezace.insert(klucz, tekst);
}

QString TNapis::Tekst() const
{
    return Napis(QString::fromLatin1(nazwa_));
}

QString Napis(const QString& nazwa)
{
    TRejestr& r = Rejestr();
    QMutexLocker lock(&r.blokada);
    auto it = r.biezace.constFind(nazwa);
    return it == r.biezace.constEnd() ? nazwa : it.value();
}

QString DomyslnyNapis(const QString& nazwa)
{
    TRejestr& r = Rejestr();
    QMutexLocker lock(&r.blokada);
    return r.domyslne.value(nazwa);
}

bool NapisIstnieje(const QString& nazwa)
{
    TRejestr& r = Rejestr();
    QMutexLocker lock(&r.blokada);
    return r.domyslne.contains(nazwa);
}

void UstawNapis(const QString& nazwa, const QString& tekst)
{
    TRejestr& r = Rejestr();
    QMutexLocker lock(&r.blokada);
    if (r.domyslne.contains(nazwa))
        r.biezace.insert(nazwa, tekst);
}

void PrzywrocDomyslneNapisy()
{
    TRejestr& r = Rejestr();
    QMutexLocker lock(&r.blokada);
    r.biezace = r.domyslne;
}

QStringList NazwyNapisow()
{
    TRejestr& r = Rejestr();
    QMutexLocker lock(&r.blokada);
    QStringList nazwy = r.domyslne.keys();
    std::sort(nazwy.begin(), nazwy.end());
    return nazwy;
}

namespace {

// Width and precision beyond this are cut to it: a catalogue string cannot
// make the formatter build texts of gigabytes.
constexpr int kNajwiekszaSzerokosc = 1024;

// The decimal number of the digits from j on (j moves past them), capped at
// granica + 1 so that it cannot overflow.
int Liczba(const QString& wzor, int& j, int granica)
{
    int w = 0;
    while (j < wzor.size() && wzor.at(j).isDigit()) {
        const int cyfra = wzor.at(j++).digitValue();
        if (cyfra < 0)
            return granica + 1; // a digit of another script
        w = w > granica / 10 ? granica + 1 : qMin(w * 10 + cyfra, granica + 1);
    }
    return w;
}

QString FormatujJeden(QChar typ, const QVariant& v, int precyzja)
{
    switch (typ.toLower().unicode()) {
    case 'd':
        return QString::number(v.toLongLong());
    case 'u':
        return QString::number(v.toULongLong());
    case 'x':
        return QString::number(v.toLongLong(), 16).toUpper();
    case 'f':
        return QString::number(v.toDouble(), 'f', precyzja < 0 ? 2 : precyzja);
    case 'e':
        return QString::number(v.toDouble(), 'e', precyzja < 0 ? 15 : precyzja).toUpper();
    case 'g':
        return QString::number(v.toDouble(), 'g', precyzja < 0 ? 15 : precyzja);
    case 'n':
    case 'm': {
        // Number with thousands separated by a blank, as the Polish locale writes it.
        const QString s = QString::number(v.toDouble(), 'f', precyzja < 0 ? 2 : precyzja);
        const int kropka = s.indexOf(QLatin1Char('.'));
        QString calosc = kropka < 0 ? s : s.left(kropka);
        const QString reszta = kropka < 0 ? QString() : QLatin1Char(',') + s.mid(kropka + 1);
        const bool minus = calosc.startsWith(QLatin1Char('-'));
        if (minus)
            calosc.remove(0, 1);
        for (int i = calosc.size() - 3; i > 0; i -= 3)
            calosc.insert(i, QChar(0x00A0));
        return (minus ? QStringLiteral("-") : QString()) + calosc + reszta;
    }
    default: { // 's'
        QString s = v.toString();
        if (precyzja >= 0)
            s.truncate(precyzja);
        return s;
    }
    }
}

} // namespace

QString Formatuj(const QString& wzor, const QVariantList& argumenty)
{
    QString wynik;
    wynik.reserve(wzor.size() + 16 * argumenty.size());
    int nastepny = 0;
    const int n = wzor.size();
    for (int i = 0; i < n; ++i) {
        const QChar c = wzor.at(i);
        if (c != QLatin1Char('%')) {
            wynik += c;
            continue;
        }
        if (i + 1 < n && wzor.at(i + 1) == QLatin1Char('%')) {
            wynik += QLatin1Char('%');
            ++i;
            continue;
        }
        // %[index:][-][width][.precision]type
        int j = i + 1;
        int indeks = -1;
        int k = j;
        // An index too large for any argument list stays too large (and the
        // directive is copied as text), never wraps round to another.
        const int nrIndeksu = Liczba(wzor, k, argumenty.size());
        if (k > j && k < n && wzor.at(k) == QLatin1Char(':')) {
            indeks = nrIndeksu;
            j = k + 1;
        }
        bool doLewej = false;
        if (j < n && wzor.at(j) == QLatin1Char('-')) {
            doLewej = true;
            ++j;
        }
        const int szerokosc = qMin(Liczba(wzor, j, kNajwiekszaSzerokosc), kNajwiekszaSzerokosc);
        int precyzja = -1;
        if (j < n && wzor.at(j) == QLatin1Char('.')) {
            ++j;
            precyzja = qMin(Liczba(wzor, j, kNajwiekszaSzerokosc), kNajwiekszaSzerokosc);
        }
        if (j >= n || !QStringLiteral("dsuxfegnmDSUXFEGNM").contains(wzor.at(j))) {
            wynik += c; // not a directive: copy the percent sign as written
            continue;
        }
        const int nr = indeks >= 0 ? indeks : nastepny;
        if (nr >= argumenty.size()) {
            wynik += wzor.mid(i, j - i + 1);
            i = j;
            continue;
        }
        nastepny = nr + 1;
        QString s = FormatujJeden(wzor.at(j), argumenty.at(nr), precyzja);
        if (s.size() < szerokosc)
            s = doLewej ? s.leftJustified(szerokosc) : s.rightJustified(szerokosc);
        wynik += s;
        i = j;
    }
    return wynik;
}
