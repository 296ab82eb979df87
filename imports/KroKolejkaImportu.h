// The memory of the person-by-person import: the import queue (file persons
// set aside for checking, with a note, until marked done) and the remembered
// decisions ("to ta sama osoba", "nie importować") of file persons, both
// keyed by the GEDCOM file's full path and the person's cross-reference in
// it, with the person's uid beside them as a second key. Also the binding of
// each scratch database to the file it was read from, and the marks of a
// loaded file's persons for the import window's person list.
//
// Writes: import_queue and import_decision, each writing operation in one
// block. Reading a waiting queue row whose file digest is unknown (the file
// was missing when the row was written) fills the digest in when the file is
// there now. Refusals are EKroDb (tables missing, no file or cross-reference,
// "same" without a family person), raised before anything is written;
// digest errors of an unreadable file and database errors pass on.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class TKroDb;

// Decision codes.
enum : qint32 { kdBrak = 0, kdTaSama = 1, kdNieImportowac = 2 };
// File states of a queue row.
enum : qint32 { spNaMiejscu = 0, spZmieniony = 1, spBrak = 2 };

// One queue row as read; the record with Id 0 stands for no row.
struct TPozycjaKolejki {
    qint64 Id = 0;
    QString Plik;
    QString Suma;
    QString Xref;
    QString Uid;
    QString Etykieta;
    qint64 OsobaId = 0;
    QString Notatka;
    QString Status;
    QString Kiedy; // created_at in local time
    QString Zalatwiona; // resolved_at in local time, empty while waiting
};
using TPozycjeKolejki = QList<TPozycjaKolejki>;

// One decision row as read.
struct TDecyzjaZapisana {
    qint64 Id = 0;
    QString Plik;
    QString Xref;
    QString Uid;
    qint32 Decyzja = kdBrak;
    qint64 OsobaId = 0;
    QString Etykieta;
    QString Kiedy; // local time
};
using TDecyzjeZapisane = QList<TDecyzjaZapisana>;

// --- Tests, codes and helpers ---

bool MaKolejkeImportu(TKroDb* db);
void WymagajKolejkiImportu(TKroDb& db);
// Trimmed and, when not empty, made absolute.
QString NormalizujSciezkePliku(const QString& sciezka);
// Trimmed; an empty text or one beginning with "@" as it is, else "@x@".
QString NormalizujXref(const QString& xref);
// Not blank and, lower-cased, not beginning with "ged-indi-".
bool UidUzyteczny(const QString& uid);
QString EtykietaDecyzjiImportu(qint32 kod);
// "same", "skip" or empty.
QString KodDecyzjiImportu(qint32 kod);
// 1 for exactly "same", 2 for exactly "skip", else 0.
qint32 DecyzjaImportuZKodu(const QString& tekst);
QString EtykietaStanuPliku(qint32 stan);
// Empty when the file does not exist, else its SHA-256 in lower-case hex; a
// file that exists but cannot be read raises.
QString SumaPlikuKolejki(const QString& sciezka);
// 2 when the file is missing; 1 when its digest differs from the stored one;
// 0 when equal, and 0 when the stored digest is unknown (empty).
qint32 StanPliku(const TPozycjaKolejki& pozycja);

// --- Queue ---

qint64 DodajDoKolejki(TKroDb& db, const QString& plik, const QString& xref, const QString& uid,
    const QString& etykieta, qint64 osobaId, const QString& notatka);
bool CzekaWKolejce(TKroDb& db, const QString& plik, const QString& xref);
TPozycjaKolejki CzekajacaPozycja(TKroDb& db, const QString& plik, const QString& xref);
TPozycjaKolejki PozycjaKolejki(TKroDb& db, qint64 id);
// All rows or only the waiting ones: waiting first by created_at, then done
// ones by resolved_at descending, ties by id.
TPozycjeKolejki ListaKolejki(TKroDb& db, bool wszystkie);
qint32 IleCzekaWKolejce(TKroDb& db);
qint32 ZalatwWKolejce(TKroDb& db, const QString& plik, const QString& xref);
void UstawNotatkeKolejki(TKroDb& db, qint64 id, const QString& notatka);
void UsunZKolejki(TKroDb& db, qint64 id);
// Moves the waiting rows and the decisions of a file to its new path; the
// number of waiting rows moved.
qint32 PrzeniesPlikKolejki(TKroDb& db, const QString& stary, const QString& nowy);

// --- Decisions ---

void ZapamietajDecyzje(TKroDb& db, const QString& plik, const QString& xref, const QString& uid, qint32 kod,
    qint64 osobaId, const QString& etykieta);
qint32 DecyzjaDla(TKroDb& db, const QString& plik, const QString& xref, const QString& uid, qint64& osobaId);
TDecyzjeZapisane ListaDecyzji(TKroDb& db);
void UsunDecyzje(TKroDb& db, qint64 id);
qint32 ZapomnijDecyzje(TKroDb& db, const QString& plik, const QString& xref, const QString& uid);

// --- Scratch databases and their persons ---

void PowiazBrudnopis(TKroDb* brudnopis, const QString& plik);
void OdwiazBrudnopis(TKroDb* brudnopis);
QString PlikBrudnopisu(TKroDb* brudnopis);
QString NumerOsobyWPliku(TKroDb* brudnopis, qint64 osobaId);
QString UidOsobyWPliku(TKroDb* brudnopis, qint64 osobaId);
qint64 OsobaPlikuWgUidLubNumeru(TKroDb* brudnopis, const QString& xref, const QString& uid);
// The decision for a scratch person; a "same" one whose family person is
// gone counts as none.
qint32 DecyzjaDlaOsobyPliku(TKroDb& db, TKroDb* brudnopis, qint64 osobaId, qint64& osobaRodzinyId);
// "id=czeka|same|skip" for each marked scratch person.
QStringList OznaczeniaOsobPliku(TKroDb& db, TKroDb* brudnopis);
