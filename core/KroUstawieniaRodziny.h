// Per-family settings: text values under text keys in the table "config" of
// the family file, so they travel with the family and no other family sees
// them. Through these functions a key is either absent or holds a value that
// is not blank. The program-wide settings file is a different store.
//
// Writes: config, one row per key. No block of its own and no refusals;
// database errors pass on unchanged.
#pragma once

#include <QList>
#include <QString>

class TKroDb;

// Keys the program keeps in a family.
namespace KluczeRodziny {
// The absolute path of the family file whose cloud-folder warning the user
// turned off; absent: warn.
inline const QString OstrzezenieChmuryPominiete = QStringLiteral("ostrzezenie_chmury_pominiete");
// Base layer of generated maps: "osm" (on-line tiles, also when absent) or
// "kontur" (the outline map of borders).
inline const QString MapyPodklad = QStringLiteral("mapy.podklad");
// The dismissed next-step hints, separated by ","; deleting brings them back.
inline const QString NastepnyKrokPominiete = QStringLiteral("nastepny_krok.pominiete");
// Date of the last validator run, "yyyy-mm-dd".
inline const QString NastepnyKrokWalidator = QStringLiteral("nastepny_krok.walidator");
// Date of the last family copy, "yyyy-mm-dd".
inline const QString NastepnyKrokKopia = QStringLiteral("nastepny_krok.kopia");
// Id, in decimal, of the person who is the user; absent: "0".
inline const QString RodzinaJa = QStringLiteral("rodzina.ja");
// Whole days for the journal's automatic purge (written by the journal
// itself, also when 0); absent: 0.
inline const QString DziennikAutoDni = QStringLiteral("dziennik.auto_dni");
} // namespace KluczeRodziny

// One row of the table of keys: the key (for the photo folders, the pattern
// that KluczKataloguZdjec fills) and what a read gives when it is absent.
struct TKluczRodziny {
    QString Klucz;
    QString GdyBrak;
};
// Every key the program uses, in a fixed order.
const QList<TKluczRodziny>& TabelaKluczyRodziny();

// The value of Klucz, else Domyslna. No wrapper, a closed wrapper or a blank
// key give Domyslna without touching the database; a stored NULL reads as "".
QString CzytajUstawienieRodziny(TKroDb* db, const QString& klucz, const QString& domyslna = QString());
// Stores Wartosc under Klucz with the time of writing; a blank Wartosc
// deletes the key. Nothing without an open wrapper or with a blank key.
void ZapiszUstawienieRodziny(TKroDb* db, const QString& klucz, const QString& wartosc);
void UsunUstawienieRodziny(TKroDb* db, const QString& klucz);
// The key of the photo folder of a person: "foto_dir.person." and the id.
QString KluczKataloguZdjec(qint64 osobaId);
