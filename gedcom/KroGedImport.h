// The whole-file GEDCOM import: a file read by the reader is mapped into the
// open family inside one transaction block, stage by stage (child relations,
// media records, sources, persons with names, events, attributes and
// citations, families with partners and children, union order, marriage
// kinds, the occupation dictionary and the sources of files). Every INDI,
// FAM and SOUR record becomes a new row; only media files (by SHA-256) and
// places (by exact name) are reused. Non-fatal problems are collected as
// warning lines, everything written is counted for the closing report.
//
// Lookups during a run never scan the family: cross-references, places,
// place-name forms, file links, partnerships and person identifiers are
// kept in memory maps filled once per import.
//
// Writes: person, person_name, person_attr, event, event_role, union_rec,
// union_partner, child_link, place, place_name, source, citation, media and
// media_link, all in one block (the caller's journal batch around it).
// Refusals are EKroGedImport, raised before anything is written; database
// errors pass on unchanged and roll the whole import back.
#pragma once

#include "core/KroBlad.h"
#include "core/KroDate.h"
#include "core/KroDb.h"
#include "gedcom/KroGedRead.h"
#include "gedcom/KroGedValidate.h"
#include "persons/KroFormyOsoby.h"

#include <QHash>
#include <QRandomGenerator>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVector>

#include <array>
#include <functional>
#include <memory>
#include <vector>

class TIdentyfikatoryTabeli;
class TZapisWTle;
class TSpisZnacznikowPrzejscia;
struct TZnacznikPliku;

KRO_WYJATEK(EKroGedImport, EKro);

// --- Plain helpers of the import ---

// 32 hexadecimal digits, or 36 characters in the 8-4-4-4-12 form (after
// trimming, any letter case).
bool WygladaNaUuid(const QString& tekst);
// The text split at its first space into the first given name and the rest.
void RozdzielImiona(const QString& tekst, QString& imie1, QString& imie2);
// A NAME value into given names and the surname between the '/' signs.
void RozbierzNazweGed(const QString& wartosc, QString& imiona, QString& nazwisko);
// A year of four digits (1000..2999) found in a free date text: about when
// the text begins with "ok" or holds '(' or '?', else estimated.
bool RokZOpisuDaty(const QString& tekst, TKroDate& data);
// One coordinate: an optional N, S, E or W first (S and W negative), a
// point or a comma as decimal separator. No range check here.
bool CzytajWspolrzedna(const QString& tekst, double& wartosc);
// Joins a trimmed text to the target with " - ", in front or behind, unless
// the target already holds it (ASCII letters compared without case).
void DolaczTekst(QString& cel, const QString& tekst, bool przed);
// The eleven parameters of an event date, in the column order of event.
TKroParamy ParametryDaty(const TKroDate& data);
// A union description ("Związek: ...") after its colon: the items give the
// kind and the separated status; false, with both unchanged, when any item
// is neither.
bool CzytajOpisZwiazku(const QString& tekst, QString& rodzaj, QString& status);
// The extension of a FILE text: before any '?', of the last path part,
// lower-cased, empty when longer than 4 characters.
QString RozszerzeniePlikuGed(const QString& tekst);
// The last path part of a FILE text ('/' and '\' both separate).
QString NazwaPlikuGed(const QString& tekst);
// The partners' ages of a couple event as the import writes them
// ("mąż: 25, żona: 22", either part alone); false for any other text.
bool RozbierzWiekPary(const QString& tekst, QString& maz, QString& zona);

// --- User tag mappings ---

// The sub-lines of an INDI record the importer reads itself (names, sex,
// notes, citations, files, family links, identifiers, events, attributes
// and FACT); any other tag there is left to the user's mappings
// (MapowanieHonorowane, the one rule of where a mapping is carried out).
bool TagCzytanyWOsobie(const QString& tag);

// --- The importer ---

struct TLicznikiImportu {
    qint32 OsobWPliku = 0, OsobWBazie = 0, RodzinWPliku = 0, ZwiazkowWBazie = 0, ZrodelWPliku = 0, ZrodelWBazie = 0,
           DokumentowWPliku = 0, DokumentowWBazie = 0;
    qint32 Nazwisk = 0, Zdarzen = 0, Pol = 0, Cytowan = 0, Partnerow = 0, Dzieci = 0, Miejsc = 0, NazwObcych = 0,
           Odnosnikow = 0, BezPliku = 0, Repozytoriow = 0;
    qint32 DatPewnych = 0, DatPrzed = 0, DatPo = 0, DatOkolo = 0, DatZakres = 0, DatSzacowanych = 0,
           DatNierozpoznanych = 0;
    qint32 ZMapowania = 0;
};

// The count table of the import report: persons, families, sources and
// documents, each in the file and in the family, with the verdict.
struct TWierszRaportuImportu {
    QString Etykieta;
    qint32 WPliku = 0;
    qint32 WBazie = 0;
    QString Ocena;
};
QVector<TWierszRaportuImportu> TabelaRaportuImportu(const TLicznikiImportu& l);
// The report's lines after the table: the detail counters (empty lines
// between their groups).
QStringList SzczegolyRaportuImportu(const TLicznikiImportu& l);

// The warning lines an import keeps; those beyond are counted.
constexpr qsizetype kNajwiecejUwag = 10000;

class TGedImporter {
public:
    explicit TGedImporter(TKroDb& db);
    ~TGedImporter();
    TGedImporter(const TGedImporter&) = delete;
    TGedImporter& operator=(const TGedImporter&) = delete;

    // Reads and parses the file and logs its facts; the reader's errors pass on.
    // With Strumieniowo set, the file is read record by record (TCzytnikGed):
    // only one record's tree is held at a time, and Plik() stays empty.
    void Wczytaj(const QString& nazwaPliku);
    // The same for bytes in memory; folder is where relative FILE paths lie.
    void WczytajBajty(const QByteArray& bajty, const QString& nazwaPliku, const QString& folder);
    // All stages in one transaction block; any error rolls the block back
    // (the whole transaction) and passes on.
    void Importuj();
    QString RaportImportu() const;

    // The warning lines, the first kNajwiecejUwag of them; the rest are only
    // counted (a hostile file can raise one on every line).
    const QStringList& Uwagi() const { return uwagi_; }
    qint64 UwagiPominiete() const { return uwagiPominiete_; }
    const TGedFile& Plik() const { return plik_; }
    // The record reader of a file loaded with Strumieniowo; nullptr otherwise.
    TCzytnikGed* Czytnik() const { return czytnik_.get(); }
    // Read the file record by record (set before loading it); the import is
    // the same as from the tree.
    bool Strumieniowo = false;
    // With Strumieniowo: the file's tag inventory is counted in the reader's
    // first pass, from the trees it makes anyway (set before loading it).
    bool SpisWPierwszymPrzejsciu = false;
    // The tag inventory of the loaded file (SpisZnacznikow); while the
    // records are there (before the import lets go of them).
    QVector<TZnacznikPliku> SpisZnacznikowPliku();
    const TLicznikiImportu& Liczniki() const { return l_; }
    // The folder of the loaded file with a trailing '/'; empty before loading.
    const QString& FolderPliku() const { return folder_; }
    // Called with the stage name after each stage.
    std::function<void(const QString&)> PoEtapie;
    // Asked once per import when media FILE lines name regular files outside
    // the folder of the GEDCOM file, with how many: true lets them be read.
    // Unset, they are not read. Links out of that folder, devices and other
    // special files are never read.
    std::function<bool(int ile)> PlikiPozaFolderem;
    // The loaded file is let go (TGedFile::Zwolnij, TCzytnikGed::Zwolnij)
    // once its records are in, before the stages that work on the family
    // alone: for a large file the tree (or the text) is the larger part of
    // the memory the import holds.
    bool ZwolnijPlikPoRekordach = false;
    // The records go in as one bulk insertion (core/KroWstawianieZbiorcze.h);
    // false: row by row through every trigger (for comparing the two).
    bool Zbiorczo = true;

private:
    // The running import writes the journal's rows of its records at the
    // end of its bulk insertion.
    bool dziennikZbiorczo_ = false;
    struct TMapowanie {
        bool Jest = false;
        TDecyzjaTagu Decyzja = dtPomin;
        QString Cel, Etykieta;
    };

    void Etap(const QString& nazwa);
    // The plain (not unique) indexes of the tables the persons and families
    // fill, set aside for a large import while those rows go in and made
    // again, with their stored text, over all rows at once: keeping them up
    // to date row by row costs more. Unique indexes stay, and so do the
    // partial ones over columns the import leaves at their defaults.
    void OdlozIndeksy();
    void OdlozIndeksyWBazie();
    void PrzywrocIndeksy();
    // A new row identifier (uuid) for the rows of this import.
    QString NowyUuid();

    // The frequent inserts of the persons and families go to a thread of
    // their own (TZapisWTle) while the importer works out the rows after
    // them; every other statement of those stages waits for it (Baza), so
    // the family sees the same statements in the same order. Wstaw writes
    // one of them (TWierszWTle) and gives its row id: the id the table
    // gives next, known once its first row of the run went in directly, and
    // checked by the thread for every row.
    qint64 Wstaw(int rodzaj, const TKroParamy& parametry);
    TKroDb& Baza();
    // Waits for the thread to write every row handed over; a row it could
    // not write stops the import, named by its record.
    void Oproznij();
    [[noreturn]] void BladWTle();
    std::unique_ptr<TZapisWTle> wTle_;
    std::array<qint64, 16> ostatnieId_ {};
    // The record being imported: its index in the file, or -1 - k for the
    // k-th association written after all persons (the record named when a
    // row of it fails).
    int kontekst_ = 0;
    void Uwaga(const QString& tekst)
    {
        if (uwagi_.size() < kNajwiecejUwag)
            uwagi_.append(tekst);
        else
            ++uwagiPominiete_;
    }

    // Records and notes.
    void CzytajNotatki();
    QString TekstNotatki(const TGedNode* notatka) const;
    QStringList Notatki(const TGedNode* wezel) const;

    // Individuals.
    void OstrzezOPowtorzeniach();
    void ImportujPochodzenieDzieci();
    void ImportujOsoby();
    void ImportujOsobe(const TGedNode* indi);
    void ImportujZwiazkiOsob();
    void DodajFormeOsoby(
        TFormyOsoby& formy, const TGedNode* wezel, const QString& jezyk, bool zawsze, const QString& xref);
    bool ImportujFakt(const TGedNode* wezel, qint64 osoba);
    // What a tag is as a sub-line of an individual (PoleZTagu,
    // TypZdarzeniaOsoby, MapowanieHonorowane), worked out once per tag.
    struct TTagOsoby {
        QString Pole, Zdarzenie;
        bool DoMapowania = false;
    };
    const TTagOsoby& TagOsoby(const QString& tag);
    QHash<QString, TTagOsoby> tagiOsob_;
    // The value is the node's own unless given.
    bool ImportujAtrybut(qint64 osoba, const QString& klucz, const TGedNode* wezel, const QString* wartosc = nullptr);
    bool ImportujKontaktyZamieszkania(const TGedNode* resi, qint64 osoba);
    bool ImportujNieznanyTag(const TGedNode* wezel, qint64 osoba, const QString& xref);
    const TMapowanie& DecyzjaDlaTagu(const QString& tag);
    QString Identyfikator(const TGedNode* indi, const QString& xref, QString& srcId);

    // Families.
    void ImportujRodziny();
    void ImportujRodzine(const TGedNode* fam);
    void UporzadkujZwiazki();
    void UporzadkujZwiazkiWBazie();

    // Events, dates and places.
    qint64 ImportujZdarzenie(
        const QString& zakres, qint64 wlasciciel, const QString& typ, const TGedNode* wezel, const QString& srcId);
    TKroDate CzytajDateWezla(const TGedNode* wezel);
    // The eleven parameters of ParametryDaty, from p[od] on.
    void WstawParametryDaty(TKroParamy& p, qsizetype od, const TKroDate& data);
    std::array<QString, 9> kodyKwalifikatorow_, kodyKalendarzy_;
    TKroParamy paramyZdarzenia_, paramyOsoby_, paramyNazwiska_, paramyCytowania_, paramyZwiazku_, paramyPartnera_,
        paramyDziecka_, paramyMiejsca_;
    // KodZdarzenia of a TYPE text, once per distinct text.
    QString KodZdarzeniaZTypu(const QString& typ);
    // The occupation dictionary item of an occupation event's description.
    qint64 PozycjaZawodu(const QString& opis);
    void PoliczDate(const TKroDate& data);
    qint64 MiejsceDlaNazwy(const QString& tekst);
    void WspolrzedneMiejsca(qint64 idMiejsca, const TGedNode* plac);
    void NazwyObceMiejsca(qint64 idMiejsca, const TGedNode* plac);
    void ImportujAdresZdarzenia(
        const TGedNode* adres, qint64 idZdarzenia, qint64 idMiejsca, const QString& miejsce, const QString& opis);
    void ImportujRole(const TGedNode* wezel, qint64 idZdarzenia);
    void DodajRole(qint64 idZdarzenia, int& kolejnosc, const QString& rola, const QString& osobaTekst, qint64 osoba,
        const QString& notatka);

    // Sources, citations and media.
    void ImportujDokumenty();
    // Every FILE of an object, each as its own media row (or the row of the
    // same file already in the family); ImportujDokument one FILE of it.
    QVector<qint64> ImportujDokumenty(const TGedNode* obje, const QString& etykieta);
    qint64 ImportujDokument(const TGedNode* obje, const TGedNode* file, const QString& etykieta);
    QString TekstSciezki(const QString& tekst) const;
    QString SciezkaDokumentu(const QString& tekst) const;
    enum TDostepPliku { dpBrak, dpWolno, dpPoza, dpOdmowa, dpNieZwykly };
    QString FolderKanoniczny() const;
    // What a media path is, before any consent: missing, readable in the
    // folder, a regular file elsewhere, or a special file / link out.
    TDostepPliku RozpoznajPlik(const QString& sciezka) const;
    // The same with the user's consent for files elsewhere asked once.
    TDostepPliku DostepDoPliku(const QString& sciezka);
    void ImportujRepozytoria();
    // A pointer that points at nothing on purpose (GEDCOM 7's @VOID@).
    bool WskaznikPusty(const QString& wartosc) const;
    void ImportujZrodla();
    void ImportujZrodlo(const TGedNode* zrodlo);
    void ImportujCytowania(const TGedNode* wlasciciel, const QString& typCelu, qint64 idCelu);
    void ImportujOdnosnikiDokumentow(
        const TGedNode* wlasciciel, const QString& typCelu, qint64 idCelu, const QString& etykieta);
    void UstalWlascicieliPlikow();
    void UstalWlascicieliPlikowWBazie();

    // The loaded file's level-0 records, from the tree or the record reader.
    int LiczbaRekordow() const;
    const QString& TagRekordu(int i) const;
    QString XrefRekordu(int i) const;
    QByteArrayView XrefRekorduUtf8(int i) const;
    // Lets go of the maps of the file's records once the records are in.
    void ZwolnijMapyRekordow();
    // The record's tree; in the reader, valid until the next record is asked.
    const TGedNode* Rekord(int i) const;
    void PoWczytaniu(const QString& nazwaPliku);
    // What the import needs of an individual before any record goes in.
    void ZbierzPochodzenie(const TGedNode* indi);
    // Each record in the reader's first pass.
    void PierwszePrzejscie(const TGedNode* r);
    QStringList plikiDokumentow_; // the FILE values under OBJE lines, for the reader

    TKroDb& db_;
    TGedFile plik_;
    std::unique_ptr<TCzytnikGed> czytnik_;
    std::unique_ptr<TSpisZnacznikowPrzejscia> spisPrzejscia_;
    QString wersja_;
    QStringList uwagi_;
    qint64 uwagiPominiete_ = 0;
    QString folder_;
    TLicznikiImportu l_;

    QHash<QString, qint64> osoby_, zrodla_, repozytoria_;
    QHash<QString, QVector<qint64>> dokumenty_; // an OBJE record's media rows, one per FILE
    QHash<QString, QString> notatki_; // NOTE and SNOTE records by cross-reference
    QHash<QString, int> pochodzenie_; // "child|family": 0 birth, 1 adopted, 2 foster
    // Places: texts met in this import, and the family's names read once.
    QHash<QString, qint64> miejsca_;
    bool miejscaWczytane_ = false;
    QHash<QString, qint64> nazwyMiejsc_, nazwyObceMiejsc_;
    QSet<QString> nazwyObceZrobione_;
    QSet<QString> uuidyOsob_;
    bool uuidyWczytane_ = false;
    // File links written in this import ("media\ttype\tid"), and the targets
    // that got a primary link (every target is a row of this import).
    QSet<QString> odnosniki_, glowneOdnosniki_;
    // Citations written for the record being imported: target, source and
    // the line (every target is a row of that record, every line one of
    // its lines), with the line's text once it was needed.
    struct TCytowanieRekordu {
        QString TypCelu;
        qint64 IdCelu = 0;
        qint64 Zrodlo = 0;
        const TGedNode* Wezel = nullptr;
        QString Tekst;
        int Nastepne = -1; // the row before it of the same target and source, in the index
    };
    std::vector<TCytowanieRekordu> cytowania_;
    // For a record of many citations: the last row of each target and source.
    QHash<quint64, int> cytowaniaWedlugKlucza_;
    void NowyRekordCytowan();
    // Whether the citation line s of the target and source is one already
    // written for the record; when not, it is noted as written.
    bool CytowaniePowtorzone(const QString& typCelu, qint64 idCelu, qint64 zrodlo, const TGedNode* s);
    QVector<const TGedNode*> atrybutyZCytowaniami_; // of the person being imported
    // The files of the documents written inline under their owners (OBJE
    // with FILE, not a pointer), each counted once as a document of the file.
    QSet<QString> dokumentyWiersza_;
    QHash<qint64, int> partnerstwa_; // partnerships of each person in this import
    QSet<qint64> zmarli_; // persons of this import marked deceased
    // Every INDI cross-reference of the file: its digest and record, sorted.
    std::vector<std::pair<std::size_t, int>> osobyPliku_;
    bool OsobaPliku(const QString& xref) const;
    QSet<qint64> wspolrzedneZrobione_; // places whose coordinates were offered
    QHash<QString, TMapowanie> mapowania_; // by tag
    QHash<QString, QString> kodyZdarzen_;
    QHash<QString, qint64> pozycjeZawodow_;
    // The last event id before the import, and the imported occupation
    // events left without an occupation item (the dictionary stage's only
    // candidates among the rows the import adds).
    qint64 zdarzeniaPrzed_ = 0;
    QVector<qint64> zawodyBezPozycji_;
    int zgodaNaPlikiPoza_ = -1; // -1 not asked yet
    // Associations to persons written after their event; resolved after all
    // persons are read.
    struct TRolaOdlozona {
        qint64 Zdarzenie;
        QString Xref;
        QString Rola, Tekst, Notatka;
        int Kolejnosc;
    };
    QVector<TRolaOdlozona> odlozoneRole_;
    std::unique_ptr<TIdentyfikatoryTabeli> idZrodel_, idCytowan_, idMediow_;
    std::unique_ptr<QRandomGenerator> losowanie_;
    QVector<QPair<QString, QString>> odlozoneIndeksy_; // name, text
};
