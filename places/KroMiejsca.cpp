#include "places/KroMiejsca.h"

#include "core/KroDb.h"

QStringList TabeleZMiejscem(TKroDb& db)
{
    static const QStringList pominiete
        = {QStringLiteral("place_name"), QStringLiteral("place_admin"), QStringLiteral("place_jurisdiction")};
    QStringList wynik;
    for (const QString& t : db.Tabele()) {
        if (pominiete.contains(t))
            continue;
        if (db.Kolumny(QStringLiteral("main"), t).contains(QStringLiteral("place_id")))
            wynik.append(t);
    }
    return wynik;
}

qint32 LiczbaUzycMiejsca(TKroDb& db, qint64 id)
{
    return UzyciaMiejscaPrzedParafiami(db, id, TabeleZMiejscem(db))
        + qint32(db.LiczbaZ(QStringLiteral("SELECT COUNT(*) FROM parish WHERE seat_place_id = ?"), {ParamLiczba(id)}));
}

qint32 UzyciaMiejsca(TKroDb& db, qint64 id)
{
    return LiczbaUzycMiejsca(db, id);
}

qint32 UzyciaMiejscaPrzedParafiami(TKroDb& db, qint64 id, const QStringList& tabele)
{
    const TKroParamy p = {ParamLiczba(id)};
    qint64 n = db.LiczbaZ(QStringLiteral("SELECT COUNT(*) FROM place WHERE parent_id = ?"), p);
    for (const QString& t : tabele)
        n += db.LiczbaZ(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE place_id = ?").arg(CytujIdentyfikator(t)), p);
    return qint32(n);
}
