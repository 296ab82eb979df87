// The import of the XML export of the Lintar program (*.lt) into the open
// family: loading and checking the file (LoadFile), writing every record as
// a new row (Importuj) and the report comparing the counts (RaportImportu).
//
// What is read: the root BazaLTGeno with its sections Miejsca (Miejsce),
// Osoby (Osoba), Rodziny (Rodzina), Zrodla (Zrodlo) and Odwolania
// (Odwolanie); all data lie in attributes. Nothing in the family is matched
// or merged.
//
// The file is read only in UTF-8 or in UTF-16 with a byte order mark; a
// document type or entity declaration is refused both by the pre-scan and
// by the parser itself, so no entity is ever resolved.
//
// Writes: place, place_name, place_jurisdiction, person, person_name,
// event, event_role, person_attr, tag, person_tag, union_rec, union_partner,
// child_link, source, citation; then the order of unions and the marriage
// kinds of this import's persons and unions only. All in one block.
// Refusals / errors pass on: EKroLtImport for a refused or unreadable file
// and a missing section Osoby (raised before anything is written or after
// the rollback); database errors pass on after the rollback.
#pragma once

#include "core/KroBlad.h"
#include "gedcom/KroGedDoRodziny.h"

#include <QHash>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVector>
#include <QXmlStreamAttributes>

#include <functional>
#include <memory>

class TKroDb;
class TNapis;

KRO_WYJATEK(EKroLtImport, EKro);

// The XML nesting the pre-scan and the parser allow.
constexpr int kLtGlebokosc = 1000;

// The safety pre-scan of a file's bytes (declarations, nesting).
void SprawdzSkladnieXml(const QByteArray& bajty);
// Reads a decimal attribute value ("," or "." as the separator), rounded to
// 8 decimals; false when there is no number.
bool CzytajUlamekLT(const QString& wartosc, double& x);

class TLtImporter {
public:
    explicit TLtImporter(TKroDb& db);
    TLtImporter(const TLtImporter&) = delete;
    TLtImporter& operator=(const TLtImporter&) = delete;

    // The pre-scan of the file, then WczytajDane.
    void LoadFile(const QString& plik);
    // Decodes and parses the bytes of an export, without the pre-scan: the
    // parser on its own refuses any document type declaration.
    void WczytajDane(const QByteArray& bajty);
    void Importuj();
    QString RaportImportu() const;

    // Header lines of the file and the warnings of the import.
    QStringList Uwagi;

    struct TLiczniki {
        qint32 OsobyWPliku = 0, OsobyZapisane = 0, ZwiazkiWPliku = 0, ZwiazkiZapisane = 0, MiejscaWPliku = 0,
               MiejscaZapisane = 0, ZrodlaWPliku = 0, ZrodlaZapisane = 0, OdwolaniaWPliku = 0, OdwolaniaZapisane = 0,
               Nazwiska = 0, Zdarzenia = 0, Atrybuty = 0, Role = 0, Dzieci = 0, Partnerzy = 0, Etykiety = 0,
               DatyPewne = 0, DatyPrzed = 0, DatyPo = 0, DatyOkolo = 0, DatyInne = 0;
    };
    const TLiczniki& Liczniki() const { return l_; }

private:
    // One record's attributes: their values in one text.
    struct TRekord {
        QString Tekst;
        QVector<quint32> Pola; // name number, start, length
    };
    // The records of one section, in document order; absent when the file
    // has no such section.
    struct TSekcja {
        bool Jest = false;
        QVector<TRekord> Rekordy;
    };

    TRekord Rekord(const QXmlStreamAttributes& a);
    // The attribute readers: text trimmed (empty when absent), integer
    // (the default when absent or unparsable), flag.
    QStringView W(const TRekord& r, const char* nazwa) const;
    QString T(const TRekord& r, const char* nazwa) const;
    qint32 L(const TRekord& r, const char* nazwa, qint32 domyslna) const;
    bool F(const TRekord& r, const char* nazwa) const;
    // The n-th child of a family record (attribute "DZI_n"), -1 when absent.
    qint32 LDziecka(const TRekord& r, qint32 n) const;
    void UporzadkujZwiazki();
    void Miejsca();
    void Osoby();
    void Zwiazki();
    void ZrodlaIOdwolania();
    qint64 Zdarzenie(const QString& zakres, qint64 wlasciciel, const QString& typ, const QString& kod,
        const QString& miejsce, const QString& opis, const QString& srcId, const TNapis& kto, qint32 idLt);
    void Rola(qint64 zdarzenie, const QString& rola, const QString& tekst);

    TKroDb& db_;
    bool wczytany_ = false;
    QXmlStreamAttributes korzen_;
    QHash<QString, quint32> nazwy_;
    // The numbers of the names the readers ask for, by the text's address.
    mutable QHash<const char*, qint32> numery_;
    TSekcja miejsca_, osoby_, rodziny_, zrodla_, odwolania_;
    QMap<qint32, qint64> mapaOsob_, mapaZwiazkow_, mapaMiejsc_, mapaZrodel_;
    QMap<QString, qint64> mapaNazwMiejsc_;
    QHash<QString, qint64> etykiety_;
    // The persons of this import marked dead.
    QSet<qint64> zmarli_;
    // The unions of this import whose wedding events the marriage kinds
    // must look at.
    QVector<qint64> zwiazkiZeSlubami_;
    // The largest person id before the import: every later one is its own.
    qint64 ostatniaOsobaPrzed_ = 0;
    TLiczniki l_;
};

// What the Lintar import of the File menu asks and reports (the GEDCOM
// import's questions: PrzedZmiana, Wybor, WCzekaniu, OtworzRodzine,
// KatalogKopii, Skrypt).
struct TWynikImportuLt {
    bool Zaimportowano = false;
    bool Wyczyszczono = false;
    QString Kopia;
    QString Raport;
    QStringList Uwagi;
};

// Reads the file first (a refused file changes nothing), then asks; the
// import is one journal batch "Import z Lintar: %s". Emptying the family
// first goes through a new file beside it swapped in by one rename, like
// the GEDCOM import. Failures are EKroGedDoRodziny with their phase.
TWynikImportuLt ImportujLtDoRodziny(TKroDb& db, const QString& plik, const TPytaniaImportuGed& pytania);
