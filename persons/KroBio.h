// Biographies written from the facts of the family: a full and a short text
// of a person, a full and a short text of a union. Every sentence is a
// resource string of this unit (Polish defaults, masculine and feminine
// forms side by side), so a catalogue can replace them. And the stored
// biographies (table "bio": one per person and one per union), the text the
// anniversaries show, the privacy warning before a biography of living
// persons leaves the program, and the biography as a PDF.
//
// Writes: bio, one statement per save; the PDF file. The generator writes
// nothing: a missing person gives empty texts; a missing union is refused by
// the union store. Refusals of a save are EKroBio, raised before anything is
// written; database and PDF writer errors pass on unchanged.
#pragma once

#include "core/KroBlad.h"
#include "outputs/KroRaportPdf.h"

#include <QString>

class TKroDb;

KRO_WYJATEK(EKroBio, EKro);

// Paragraphs are separated by an empty line (CR LF CR LF); a section with
// nothing to tell leaves no trace.
QString BiografiaPelna(TKroDb& db, qint64 osobaId);
// The person's label, then CR LF and two or three sentences (birthplace,
// occupation, partners, children) when there is anything to say.
QString BiografiaKrotka(TKroDb& db, qint64 osobaId);
// Empty for an id below 1.
QString BiografiaZwiazku(TKroDb& db, qint64 zwiazekId);
QString BiografiaZwiazkuKrotka(TKroDb& db, qint64 zwiazekId);

// One stored biography; Id 0 when there is none.
struct TBiografia {
    qint64 Id = 0, OsobaId = 0, ZwiazekId = 0;
    QString TekstPelny, TekstKrotki;
    QString Zmieniono; // updated_at, else created_at, as stored
};

// The owner's id is set in the record whether or not a biography exists; a
// closed family gives the empty record.
TBiografia WczytajBiografieOsoby(TKroDb& db, qint64 osobaId);
TBiografia WczytajBiografieZwiazku(TKroDb& db, qint64 zwiazekId);
// Stores the texts trimmed; both empty delete the biography.
void ZapiszBiografieOsoby(TKroDb& db, qint64 osobaId, const QString& pelny, const QString& krotki);
void ZapiszBiografieZwiazku(TKroDb& db, qint64 zwiazekId, const QString& pelny, const QString& krotki);
// The union's short (else full) text when it has one, else the person's.
QString TekstDoRocznicy(TKroDb& db, qint64 osobaId, qint64 zwiazekId);
// The warning naming (up to ten) the persons concerned who may be alive:
// for a union its partners and children, for a person the person, the
// parents, the partners and the children. Empty when nobody may be alive.
QString OstrzezenieRodo(TKroDb& db, qint64 osobaId, qint64 zwiazekId);
// Title, subtitle (left out when blank), the text in lines of up to 88
// characters, and a footer with today's date; returns the file name.
QString ZapiszBiografiePdf(const QString& plik, const QString& tytul, const QString& podtytul, const QString& tekst);

namespace KroBio {

// The text helpers the generator is made of, open for the tests.
// "jedno dziecko", "dwoje dzieci", ... up to ten; beyond that "11 dzieci".
QString DzieciSlownie(int n);
// "a", "a i b", "a, b i c".
QString PolaczListe(const QStringList& elementy);
// A date text of a union row ("12.3.1850", "~1850", "3.1850") in the form a
// sentence takes; a text it cannot read stays as written.
QString DataZdania(const QString& tekst);
// The rows ZapiszBiografiePdf writes.
TWierszeRaportu WierszeBiografiiPdf(const QString& tytul, const QString& podtytul, const QString& tekst);

} // namespace KroBio
