// What in a GEDCOM file has no place in the family, and what the user
// decided about it: the inventory of a parsed file (every tag in every
// context with its count, a sample and its description), the user's tag
// mappings (ged_tag_map), the stored inventory of the last file
// (ged_tag_seen), its summary and the plain-text compatibility report.
//
// Writes: ged_tag_seen (the tag inventory, in one block) and ged_tag_map (the
// mapping the user chose). Refusals are EKroGedValidate, raised before
// anything is written; database errors pass on unchanged.
#pragma once

#include "core/KroBlad.h"
#include "gedcom/KroGedTags.h"

#include <QString>
#include <QStringList>
#include <QVector>

#include <memory>

class TKroDb;
class TGedFile;
class TCzytnikGed;
class TGedNode;

KRO_WYJATEK(EKroGedValidate, EKro);

enum TDecyzjaTagu : int {
    dtPomin = 0, // "ignore"
    dtZdarzenie, // "event"
    dtAtrybut, // "attr"
    dtNotatka, // "note"
    dtNazwisko, // "name"
};
QString KodDecyzji(TDecyzjaTagu decyzja);
// Exact comparison; any other text gives dtPomin.
TDecyzjaTagu DecyzjaZKodu(const QString& kod);
QString EtykietaDecyzji(int decyzja);

struct TZnacznikPliku {
    QString Tag;
    QString Kontekst; // the parent's tag, "PLAC.TRAN", "NAME.TRAN" or "*"
    int Ile = 0;
    QString Probka; // the first non-empty value, at most 120 bytes, cut at a whole character
    TOpisTagu Opis;
    TDecyzjaTagu Decyzja = dtPomin;
    bool Zmapowany = false;
    QString Cel;
    QString Etykieta;
};
using TZnacznikiPliku = QVector<TZnacznikPliku>;

struct TPodsumowanieZnacznikow {
    int Wierszy = 0, Roznych = 0, DoBazy = 0, Struktura = 0, Pomijane = 0, DoDecyzji = 0, WierszyDoDecyzji = 0,
        Nieznane = 0, Rozszerzenia = 0;
};

TZnacznikiPliku SpisZnacznikow(const TGedFile* plik);
// The same, reading the records again one by one.
TZnacznikiPliku SpisZnacznikow(TCzytnikGed& czytnik);
// The same made while the reader's first pass shows the records (Rekord for
// each, in file order): the lines are counted from the trees the pass has
// made anyway, and only records with a citation that may name a SOUR record
// further down the file are parsed again, by Wynik, once the whole file is
// known. Wynik gives what SpisZnacznikow(czytnik) gives.
class TSpisZnacznikowPrzejscia {
public:
    TSpisZnacznikowPrzejscia();
    ~TSpisZnacznikowPrzejscia();
    TSpisZnacznikowPrzejscia(const TSpisZnacznikowPrzejscia&) = delete;
    TSpisZnacznikowPrzejscia& operator=(const TSpisZnacznikowPrzejscia&) = delete;
    void Rekord(const TGedNode* rekord);
    TZnacznikiPliku Wynik(TCzytnikGed& czytnik);

private:
    struct TDane;
    std::unique_ptr<TDane> d_;
};
// Whether the importer carries out a user mapping of the tag in this
// context: only for the sub-lines of a person (INDI) other than those it
// reads itself (TagCzytanyWOsobie: names, sex, notes, citations, files,
// family links, identifiers, events, attributes and FACT). The windows
// offer mapping only there, the importer consults the mappings only there,
// and an inventory entry elsewhere counts as unmapped whatever rule the
// table holds for it.
bool MapowanieHonorowane(const QString& tag, const QString& kontekst);
// Fills in the mappings of the entries; entries where the importer does not
// honour a mapping stay unmapped.
void UzupelnijMapowania(TKroDb& db, TZnacznikiPliku& spis);
bool MapowanieZnacznika(
    TKroDb& db, const QString& tag, const QString& kontekst, TDecyzjaTagu& decyzja, QString& cel, QString& etykieta);
void ZapiszMapowanie(TKroDb& db, const QString& tag, const QString& kontekst, TDecyzjaTagu decyzja, const QString& cel,
    const QString& etykieta);
void UsunMapowanie(TKroDb& db, const QString& tag, const QString& kontekst);
void ZapiszSpisZnacznikow(TKroDb& db, const TZnacznikiPliku& spis, const QString& nazwaPliku);
TZnacznikiPliku WczytajSpisZnacznikow(TKroDb& db);
QString PlikSpisuZnacznikow(TKroDb& db);
TPodsumowanieZnacznikow PodsumujZnaczniki(const TZnacznikiPliku& spis, int wierszy);
// The report; the repetitions of the file (PowtorzeniaWPliku) in a section
// of their own when there are any.
QString RaportZgodnosci(const TZnacznikiPliku& spis, const TPodsumowanieZnacznikow& podsumowanie,
    const QString& nazwaPliku, const QStringList& powtorzenia = {});
// What the family's rules take once although the file gives it more than
// once: records sharing an identifier, a child or a partner named twice by
// a family, a document pointed at twice by one record. One text each.
QStringList PowtorzeniaWPliku(const TGedFile* plik);
// The first bytes of a UTF-8 text, at most the limit, ending at a whole character.
QString UtnijUtf8(const QString& tekst, int bajty);
