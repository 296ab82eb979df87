// Switches the interface language and the user's country for a test: a
// catalogue of one harmless entry is written for a language other than
// Polish, so that the language is taken.
#pragma once

#include "app/KroJezyk.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

inline void UstawJezykTestowy(const QString& jezyk, const QString& kraj)
{
    static QTemporaryDir katalog;
    const QString kod = jezyk.isEmpty() ? QStringLiteral("pl") : jezyk;
    QFile po(SciezkaKatalogu(katalog.path(), kod));
    if (po.open(QIODevice::WriteOnly | QIODevice::Truncate))
        po.write("msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=UTF-8\\n\"\n\n"
                 "msgid \"x\"\nmsgstr \"x\"\n");
    po.close();
    UstawJezykProgramu(kod, katalog.path());
    UstawKrajUzytkownika(kraj);
}
