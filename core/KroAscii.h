// Letter case of the ASCII letters A to Z only, for stored codes; every
// other character stays as it is.
#pragma once

#include <QString>

QString WielkieAscii(const QString& s);
QString MaleAscii(const QString& s);
