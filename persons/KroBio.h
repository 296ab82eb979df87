// Biographies written from the facts of the family: a full and a short text
// of a person, a full and a short text of a union. Every sentence is a
// resource string of this unit (Polish defaults, masculine and feminine
// forms side by side), so a catalogue can replace them.
//
// Writes: nothing. A missing person gives empty texts; a missing union is
// refused by the union store; database errors pass on unchanged.
#pragma once

#include <QString>

class TKroDb;

// Paragraphs are separated by an empty line (CR LF CR LF); a section with
// nothing to tell leaves no trace.
QString BiografiaPelna(TKroDb& db, qint64 osobaId);
// The person's label, then CR LF and two or three sentences (birthplace,
// occupation, partners, children) when there is anything to say.
QString BiografiaKrotka(TKroDb& db, qint64 osobaId);
// Empty for an id below 1.
QString BiografiaZwiazku(TKroDb& db, qint64 zwiazekId);
QString BiografiaZwiazkuKrotka(TKroDb& db, qint64 zwiazekId);

namespace KroBio {

// The text helpers the generator is made of, open for the tests.
// "jedno dziecko", "dwoje dzieci", ... up to ten; beyond that "11 dzieci".
QString DzieciSlownie(int n);
// "a", "a i b", "a, b i c".
QString PolaczListe(const QStringList& elementy);
// A date text of a union row ("12.3.1850", "~1850", "3.1850") in the form a
// sentence takes; a text it cannot read stays as written.
QString DataZdania(const QString& tekst);

} // namespace KroBio
