// Statistics and anniversaries of the family. For now the anniversary
// record and its line text, which the main window's anniversary bar shows.
#pragma once

#include <QList>
#include <QString>

// One anniversary: a birth (0), marriage (1) or death (2) of a person or a
// union, which anniversary it is and how many days are left to it.
struct TRocznica {
    qint32 Rodzaj = 0;
    qint64 OsobaId = 0;
    qint64 ZwiazekId = 0;
    QString Opis;
    qint32 Rok = 0;
    qint32 Ktora = 0;
    qint32 Miesiac = 0;
    qint32 Dzien = 0;
    qint32 DniDo = 0;
    bool Aktualna = true;
};
using TRoczniceLista = QList<TRocznica>;

// The line the windows show: "12. rocznica urodzin: Jan Kowalski (2014)".
QString TekstRocznicy(const TRocznica& r);
