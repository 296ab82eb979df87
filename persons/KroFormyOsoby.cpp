#include "persons/KroFormyOsoby.h"

#include "app/KroJezyk.h"
#include "app/KroNapisy.h"
#include "core/KroDb.h"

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

// Two or three letters a..z; anything else is no code.
QString PoprawnyKod(const QString& kod)
{
    if (kod.size() < 2 || kod.size() > 3)
        return QString();
    for (QChar c : kod)
        if (c < QLatin1Char('a') || c > QLatin1Char('z'))
            return QString();
    return kod;
}

QString Katalog(const QString& katalog)
{
    return katalog.isEmpty() ? KatalogJezykow() : katalog;
}

} // namespace

QStringList JezykiNapisow()
{
    QStringList kody {JezykProgramu()};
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

QString SqlNazwyDoPokazania(const QString& wyrazenieOsoby, const QString& jezyk)
{
    // A code that is no language code counts as none given: the current
    // person-name language.
    QString j = PoprawnyKod(JakoJezykZapisu(jezyk));
    if (j.isEmpty())
        j = PoprawnyKod(JezykNazwOsob());
    return QStringLiteral("(SELECT nd_pok.id FROM person_name nd_pok WHERE nd_pok.person_id = ") + wyrazenieOsoby
        + QStringLiteral(" AND (nd_pok.is_primary = 1 OR nd_pok.is_forced = 1 OR nd_pok.lang = '") + j
        + QStringLiteral("') ORDER BY nd_pok.is_forced DESC, COALESCE(nd_pok.lang = '") + j
        + QStringLiteral("', 0) DESC, nd_pok.is_primary DESC, nd_pok.id LIMIT 1)");
}

bool SaFormyWJezykach(TKroDb* db)
{
    if (!db || !db->Otwarta())
        return false;
    return db->Liczba(QStringLiteral("SELECT EXISTS (SELECT 1 FROM person_name WHERE lang IS NOT NULL AND lang <> '')"))
        == 1;
}

QString WarunekNazwyDoPokazania(TKroDb* db, const QString& alias, const QString& wyrazenieOsoby)
{
    if (SaFormyWJezykach(db))
        return alias + QStringLiteral(".id = ") + SqlNazwyDoPokazania(wyrazenieOsoby);
    return alias + QStringLiteral(".person_id = ") + wyrazenieOsoby + QStringLiteral(" AND ") + alias
        + QStringLiteral(".is_primary = 1");
}
