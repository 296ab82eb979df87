#include "persons/KroFormyOsoby.h"

#include "app/KroJezyk.h"
#include "app/KroNapisy.h"

namespace {

const TNapis rsJezykBezTlumaczenia("kroformyosoby.rsjezykbeztlumaczenia", "%s - tylko imiona i nazwiska");

// The person-name language chosen for one output; empty outside it.
QString& JezykNazwWyjscia()
{
    static QString jezyk;
    return jezyk;
}

// An interface-language code as a record language: regional parts cut off,
// Ukrainian stored as "ua".
QString JakoJezykZapisu(const QString& kod)
{
    QString k = kod.trimmed().toLower();
    qsizetype ciecie = k.indexOf(QLatin1Char('-'));
    if (ciecie < 0)
        ciecie = k.indexOf(QLatin1Char('_'));
    if (ciecie >= 0)
        k.truncate(ciecie);
    return k == QLatin1String("uk") ? QStringLiteral("ua") : k;
}

QString Katalog(const QString& katalog)
{
    return katalog.isEmpty() ? KatalogJezykow() : katalog;
}

} // namespace

QStringList JezykiNapisow()
{
    QStringList kody{JezykProgramu()};
    for (const TJezykProgramu& j : JezykiProgramu())
        if (!kody.contains(j.Kod))
            kody.append(j.Kod);
    // Stable insertion sort of all but the first by native name.
    for (qsizetype i = 2; i < kody.size(); ++i) {
        for (qsizetype k = i; k > 1; --k) {
            const QString a = NazwaJezykaProgramu(kody.at(k - 1)).toLower();
            const QString b = NazwaJezykaProgramu(kody.at(k)).toLower();
            if (QString::compare(a, b) <= 0)
                break;
            kody.swapItemsAt(k - 1, k);
        }
    }
    return kody;
}

QString EtykietaJezykaNapisow(const QString& kod, const QString& katalog)
{
    const QString nazwa = NazwaJezykaProgramu(kod);
    if (JezykDostepny(Katalog(katalog), kod))
        return nazwa;
    return Formatuj(rsJezykBezTlumaczenia, {nazwa});
}

void ZacznijJezykNapisow(const QString& kod, const QString& katalog)
{
    const QString k = kod.trimmed().toLower();
    if (k.isEmpty() || k == JezykProgramu())
        return;
    PrzelaczJezykNapisow(k, Katalog(katalog));
    JezykNazwWyjscia() = JakoJezykZapisu(k);
}

void ZakonczJezykNapisow()
{
    JezykNazwWyjscia().clear();
    PrzywrocJezykNapisow();
}

QString JezykNazwOsob()
{
    const QString& wyjscie = JezykNazwWyjscia();
    return wyjscie.isEmpty() ? JakoJezykZapisu(JezykNapisow()) : wyjscie;
}
