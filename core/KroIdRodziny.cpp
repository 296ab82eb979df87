#include "core/KroIdRodziny.h"

#include "core/KroDb.h"

#include <QUuid>

namespace {

const QString kKlucz = QStringLiteral("family_uuid");

// The canonical text of a uuid; empty for anything else, so that a value
// from a received file never becomes part of a path.
QString Kanoniczny(const QString& tekst)
{
    const QString t = tekst.trimmed();
    const QUuid u = QUuid::fromString(t);
    if (u.isNull())
        return QString();
    const QString k = u.toString(QUuid::WithoutBraces).toLower();
    return k == t.toLower() ? k : QString();
}

} // namespace

QString IdRodziny(TKroDb& db)
{
    if (!db.Otwarta() || !db.TabelaIstnieje(QStringLiteral("schema_meta")))
        return QString();
    return Kanoniczny(db.TekstZ(QStringLiteral("SELECT value FROM schema_meta WHERE key = ?"), {ParamTekst(kKlucz)}));
}

QString ZapewnijIdRodziny(TKroDb& db)
{
    QString id = IdRodziny(db);
    if (!id.isEmpty())
        return id;
    id = QUuid::createUuid().toString(QUuid::WithoutBraces).toLower();
    db.WykonajZ(QStringLiteral("INSERT OR REPLACE INTO schema_meta(key, value) VALUES (?, ?)"),
        {ParamTekst(kKlucz), ParamTekst(id)});
    return id;
}
