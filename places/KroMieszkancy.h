// The inhabitants of a place: the persons who have any event at the place or
// at a place below it (a village with its parts, a town with its streets),
// each once, with the events that tie them to it and their life years.
#pragma once

#include <QString>
#include <QVector>

class TKroDb;

// One person of the list.
struct TMieszkaniec {
    qint64 OsobaId = 0;
    QString Osoba; // display name
    QString Lata; // life years
    QString Zdarzenia; // the events at the place with their years, in date order
};
using TMieszkancy = QVector<TMieszkaniec>;

// The inhabitants sorted by name; empty for an id below 1.
TMieszkancy Mieszkancy(TKroDb& db, qint64 idMiejsca);
