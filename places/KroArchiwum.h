// The archive dictionaries: occupations, employers, schools and military
// units in table "archive_item" (kind "occupation", "employer", "school",
// "military_unit"), found by name or by any other form, linked to persons'
// events (occupation_id, item_id) and attributes (item_id).
//
// Writes: archive_item, and the item links of event and person_attr.
// ZapiszPozycjeArchiwum, UsunPozycjeArchiwum and ScalPozycjeArchiwum run in
// one block each. Refusals are EKroArchiwum, raised before anything is
// written; database errors pass on unchanged.
#pragma once

#include "core/KroBlad.h"
#include "places/KroAdresy.h"

#include <QString>
#include <QStringList>
#include <QVector>

class TKroDb;

KRO_WYJATEK(EKroArchiwum, EKro);

struct TPozycjaArchiwum {
    qint64 Id = 0;
    QString Rodzaj; // the dictionary: occupation, employer, school, military_unit
    QString Nazwa;
    QString Warianty; // other forms of the name, one a line
    QString Kategoria;
    TAdres Adres;
    qint32 RokOd = 0;
    qint32 RokDo = 0;
    QString Notatka;
    qint32 Osob = 0; // persons whose events or attributes refer to the item
};
using TPozycjeArchiwum = QVector<TPozycjaArchiwum>;

// ---------------------------------------------------------------- interface

// The caption of a dictionary kind; an unknown kind as given.
QString NazwaSlownika(const QString& rodzaj);
// The suggested categories of a dictionary kind (none for an unknown one).
void KategorieDomyslne(const QString& rodzaj, QStringList& lista);
// The comparison key of a name: trimmed, lower case, single spaces.
QString KluczNazwy(const QString& tekst);
// A line feed, then the key of each non-blank line followed by a line feed.
QString KluczWariantow(const QString& tekst);
// The item of the kind whose name or one of whose forms has the name's key; 0 for none.
qint64 ZnajdzPozycjeArchiwum(TKroDb& db, const QString& rodzaj, const QString& nazwa);
// A new item of only the trimmed name; its id.
qint64 DodajPozycjeArchiwum(TKroDb& db, const QString& rodzaj, const QString& nazwa);
// The item found by the name, else a new one; 0 for a blank name.
qint64 ZnajdzLubDodajPozycje(TKroDb& db, const QString& rodzaj, const QString& nazwa);
// The items of a kind by name whose name, forms or category hold the filter's key.
TPozycjeArchiwum ListaPozycjiArchiwum(TKroDb& db, const QString& rodzaj, const QString& filtr);
// The item of id with its address; an empty record when there is none.
TPozycjaArchiwum CzytajPozycjeArchiwum(TKroDb& db, qint64 id);
// The names of a kind's items by key.
void NazwyPozycjiArchiwum(TKroDb& db, const QString& rodzaj, QStringList& lista);
// Inserts (Id 0) or updates an item with its address and returns its id; a
// renamed item renames the entry texts that carried its old name. Refuses a
// blank name and a name another item of the kind has.
qint64 ZapiszPozycjeArchiwum(TKroDb& db, const TPozycjaArchiwum& pozycja);
// Deletes the item; entries that referred to it keep their texts.
void UsunPozycjeArchiwum(TKroDb& db, qint64 id);
// Moves the references of duplikat to cel, adds its name and forms to cel's
// forms, deletes it; the number of references moved. Both of one kind.
qint32 ScalPozycjeArchiwum(TKroDb& db, qint64 duplikat, qint64 cel);
// The persons whose events or attributes refer to the item.
qint32 LiczbaOsobPozycji(TKroDb& db, qint64 id);
// Links an event or attribute (atrybut) of the type rodzaj to the occupation
// item of zawod when the type names an occupation, and an event to the item
// of instytucja in its type's dictionary, found or added; a blank name or a
// type without a dictionary clears the link.
void PowiazWpisZeSlownikami(
    TKroDb& db, bool atrybut, const QString& rodzaj, qint64 idWpisu, const QString& zawod, const QString& instytucja);
// The names of the occupation and institution an event or attribute is linked to.
void PozycjeSlownikoweWpisu(TKroDb& db, bool atrybut, qint64 idWpisu, QString& zawod, QString& instytucja);
// The institution dictionary of an event type (employer, school,
// military_unit); empty for none.
QString SlownikDlaZdarzenia(const QString& typ);
// Whether an event or attribute of the type names an occupation.
bool DotyczyZawodu(bool atrybut, const QString& rodzaj);

// ---------------------------------------------------------------- upgrade steps

// Version 24: table "archive_item" and the item links of events and attributes.
void ZalozTabeleArchiwum(TKroDb& db);
// Version 24: links occupation attributes and events to occupation items made
// from their texts (60 characters at most); the number of new items,
// powiazane the entries linked.
qint32 PrzeniesZawodyDoSlownika(TKroDb& db, qint32& powiazane);
// The same where the caller knows which events can be unlinked occupations:
// those with ids up to doId, and of the later ones only those in pozniejsze
// (ascending, each above doId); the others are not read. Gives what the
// above gives when no other later event is an unlinked occupation.
qint32 PrzeniesZawodyDoSlownika(TKroDb& db, qint32& powiazane, qint64 doId, const QVector<qint64>& pozniejsze);
