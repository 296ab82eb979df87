#include "tests/TestUtil.h"

#include "app/KroProgram.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <ostream>

TKatalogTestowy::TKatalogTestowy(const QStringList& zDanych)
{
    for (const QString& f : zDanych)
        KopiujKatalog(SciezkaZrodel(QStringLiteral("data/") + f), katalog_.path() + QLatin1Char('/') + f);
    UstawKatalogProgramu(katalog_.path());
}

TKatalogTestowy::~TKatalogTestowy()
{
    UstawKatalogProgramu(QString());
}

QString TKatalogTestowy::Sciezka(const QString& wzgledna) const
{
    return wzgledna.isEmpty() ? katalog_.path() : katalog_.path() + QLatin1Char('/') + wzgledna;
}

QString SciezkaZrodel(const QString& wzgledna)
{
    return QStringLiteral(KRO_ZRODLA "/") + wzgledna;
}

QString SciezkaDanychTestowych(const QString& wzgledna)
{
    const QString k = QStringLiteral(KRO_DANE_TESTOWE);
    if (!QFileInfo(k).isDir())
        return QString();
    return k + QLatin1Char('/') + wzgledna;
}

bool KopiujKatalog(const QString& z, const QString& doKatalogu)
{
    QDir zrodlo(z);
    if (!zrodlo.exists())
        return false;
    QDir().mkpath(doKatalogu);
    QDirIterator it(z, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    bool ok = true;
    while (it.hasNext()) {
        const QString plik = it.next();
        const QString cel = doKatalogu + QLatin1Char('/') + zrodlo.relativeFilePath(plik);
        if (it.fileInfo().isDir())
            ok = QDir().mkpath(cel) && ok;
        else
            ok = QFile::copy(plik, cel) && ok;
    }
    return ok;
}

void PrintTo(const QString& s, std::ostream* os)
{
    QString w;
    for (const QChar c : s) {
        if (c.unicode() < 0x20 || c.category() == QChar::Other_Format)
            w += QStringLiteral("\\u{%1}").arg(QString::number(c.unicode(), 16).toUpper().rightJustified(4, u'0'));
        else
            w += c;
    }
    *os << '"' << w.toStdString() << '"';
}
