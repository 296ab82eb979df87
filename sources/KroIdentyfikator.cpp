#include "sources/KroIdentyfikator.h"

#include "core/KroDb.h"

#include <QMutexLocker>
#include <QRandomGenerator>

TGeneratorIdentyfikatorow::TGeneratorIdentyfikatorow(quint32 zakres, TLosowanie losowanie)
    : zakres_(zakres < 1 ? 1 : zakres)
    , losowanie_(std::move(losowanie))
{
    if (!losowanie_)
        losowanie_ = [](quint32 z) { return QRandomGenerator::global()->bounded(z); };
}

QString TGeneratorIdentyfikatorow::Nastepny(const QString& prefiks, const QDateTime& czasLokalny)
{
    // The wall clock as a time without zone, so a repeated local hour compares equal.
    return NaScianie(prefiks, QDateTime(czasLokalny.date(), czasLokalny.time(), Qt::UTC));
}

QString TGeneratorIdentyfikatorow::NaScianie(const QString& prefiks, const QDateTime& sciana)
{
    QMutexLocker lock(&blokada_);
    if (!ostatni_.isValid() || sciana > ostatni_) {
        ostatni_ = sciana;
        wydane_.clear();
    }
    if (quint32(wydane_.size()) >= zakres_) {
        ostatni_ = ostatni_.addMSecs(1);
        wydane_.clear();
    }
    // The stamp is written once per millisecond, not per identifier.
    if (ostatni_ != stempelCzasu_) {
        stempelCzasu_ = ostatni_;
        stempel_ = ostatni_.toString(QStringLiteral("yyyyMMddhhmmsszzz"));
    }
    quint32 n = losowanie_(zakres_) % zakres_;
    while (wydane_.contains(n))
        n = (n + 1) % zakres_;
    wydane_.insert(n);
    return prefiks + QLatin1Char('-') + stempel_ + QLatin1Char('-') + QString::number(n);
}

namespace {

// The local wall-clock time now, held as a UTC time (no zone to consult).
QDateTime ScianaTeraz()
{
    // Asking for the local time reads the time zone each time (a file check,
    // about 2.5 us), which an import of 100,000 citations pays 100,000 times.
    // The zone's offset is asked once a minute instead: its changes (summer
    // time) fall on whole minutes.
    static thread_local qint64 minuta = -1;
    static thread_local int przesuniecie = 0;
    const QDateTime utc = QDateTime::currentDateTimeUtc();
    const qint64 teraz = utc.toSecsSinceEpoch() / 60;
    if (teraz != minuta) {
        przesuniecie = utc.toLocalTime().offsetFromUtc();
        minuta = teraz;
    }
    return utc.addSecs(przesuniecie);
}

} // namespace

QDateTime CzasLokalnyTeraz()
{
    const QDateTime sciana = ScianaTeraz();
    return QDateTime(sciana.date(), sciana.time(), Qt::LocalTime);
}

QString TGeneratorIdentyfikatorow::Nastepny(const QString& prefiks)
{
    // Building a local time consults the time zone; the wall clock does not.
    return NaScianie(prefiks, ScianaTeraz());
}

TGeneratorIdentyfikatorow& GeneratorIdentyfikatorow()
{
    static TGeneratorIdentyfikatorow generator;
    return generator;
}

QString NowyIdentyfikator(const QString& prefiks)
{
    return GeneratorIdentyfikatorow().Nastepny(prefiks);
}

QString NowyIdentyfikatorWTabeli(
    TKroDb& db, const QString& tabela, const QString& prefiks, TGeneratorIdentyfikatorow* generator)
{
    TGeneratorIdentyfikatorow& g = generator ? *generator : GeneratorIdentyfikatorow();
    // Another run of the program (with its clock set back) may have left the
    // same text behind; such a one is skipped.
    const QString sql = QStringLiteral("SELECT COUNT(*) FROM %1 WHERE uuid = ?").arg(CytujIdentyfikator(tabela));
    for (;;) {
        const QString id = g.Nastepny(prefiks);
        if (db.LiczbaZ(sql, {ParamTekst(id)}) == 0)
            return id;
    }
}

TIdentyfikatoryTabeli::TIdentyfikatoryTabeli(
    TKroDb& db, const QString& tabela, const QString& prefiks, TGeneratorIdentyfikatorow* generator)
    : prefiks_(prefiks)
    , generator_(generator ? generator : &GeneratorIdentyfikatorow())
{
    const QString poczatek = prefiks + QLatin1Char('-');
    for (auto w = db.Wiersze(
             QStringLiteral("SELECT uuid FROM %1 WHERE substr(uuid, 1, ?) = ?").arg(CytujIdentyfikator(tabela)),
             {ParamLiczba(poczatek.size()), ParamTekst(poczatek)});
         !w->KoniecWierszy; w->Dalej())
        zajete_.insert(w->PoleNr(0).JakoTekst());
}

QString TIdentyfikatoryTabeli::Nowy()
{
    // The maker never gives the same identifier twice, so only the table's
    // earlier ones need checking; keeping each new one as well would grow the
    // set by one identifier per row imported.
    for (;;) {
        const QString id = generator_->Nastepny(prefiks_);
        if (!zajete_.contains(id))
            return id;
    }
}
