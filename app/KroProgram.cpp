/*
 * Resolves the folder the program works in: an override kept in a function-local static wins, then
 * the executable's folder, then the working folder, and the result ends in a slash so that
 * SciezkaProgramu can simply append.
 */
#include "app/KroProgram.h"

#include <QCoreApplication>
#include <QDir>

namespace {
QString& Nadpisany()
{
    static QString katalog;
    return katalog;
}
} // namespace

QString KatalogProgramu()
{
    QString k = Nadpisany();
    if (k.isEmpty())
        k = QCoreApplication::applicationDirPath();
    if (k.isEmpty())
        k = QDir::currentPath();
    if (!k.endsWith(QLatin1Char('/')))
        k += QLatin1Char('/');
    return k;
}

QString SciezkaProgramu(const QString& wzgledna)
{
    return KatalogProgramu() + wzgledna;
}

void UstawKatalogProgramu(const QString& katalog)
{
    Nadpisany() = katalog;
}
