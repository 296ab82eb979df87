#include "core/KroIdRodziny.h"

#include "core/KroDb.h"

#include <QFile>
#include <QFileInfo>
#include <QUuid>

#include <sys/stat.h>

namespace {

const QString kKlucz = QStringLiteral("family_uuid");
const QString kKluczSciezki = QStringLiteral("family_path");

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

QString NowyIdRodziny(TKroDb& db)
{
    const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces).toLower();
    db.WykonajZ(QStringLiteral("INSERT OR REPLACE INTO schema_meta(key, value) VALUES (?, ?)"),
        {ParamTekst(kKlucz), ParamTekst(id)});
    return id;
}

// The same file on the disk (device and inode), whatever the paths.
bool TenSamPlikNaDysku(const QString& a, const QString& b)
{
    struct stat sa { };
    struct stat sb { };
    return ::stat(QFile::encodeName(a).constData(), &sa) == 0 && ::stat(QFile::encodeName(b).constData(), &sb) == 0
        && sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

// The identity stored in another family file, read without changing it;
// empty when it cannot be read.
QString IdInnegoPliku(const QString& sciezka)
{
    try {
        TKroDb inny;
        inny.OtworzDoOdczytu(sciezka);
        return IdRodziny(inny);
    } catch (const EKro&) {
        return QString();
    }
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
    return NowyIdRodziny(db);
}

QString UstalIdRodzinyPrzyOtwarciu(TKroDb& db)
{
    const QFileInfo info(db.NazwaPliku());
    const QString tu = info.canonicalFilePath().isEmpty() ? info.absoluteFilePath() : info.canonicalFilePath();
    QString id = IdRodziny(db);
    const QString zapisana
        = db.TekstZ(QStringLiteral("SELECT value FROM schema_meta WHERE key = ?"), {ParamTekst(kKluczSciezki)});
    if (id.isEmpty()) {
        id = NowyIdRodziny(db);
    } else if (!zapisana.isEmpty() && zapisana != tu && QFileInfo(zapisana).isFile()
        && !TenSamPlikNaDysku(zapisana, tu)) {
        // The file it was opened from is still there: this one is a copy,
        // unless that file is another family by now.
        const QString tamto = IdInnegoPliku(zapisana);
        if (tamto.isEmpty() || tamto == id)
            id = NowyIdRodziny(db);
    }
    if (zapisana != tu)
        db.WykonajZ(QStringLiteral("INSERT OR REPLACE INTO schema_meta(key, value) VALUES (?, ?)"),
            {ParamTekst(kKluczSciezki), ParamTekst(tu)});
    return id;
}
