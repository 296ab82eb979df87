// The GEDCOM writer: the whole open family as one GEDCOM file in one of four
// dialects (5.5.1, 7.0 and the MyHeritage and Ancestry flavours of 5.5.1),
// with living persons protected on request. A run reads the family inside
// one read transaction and writes the file (UTF-8, CR LF, with a byte order
// mark) into a temporary one beside it in chunks, which replaces the file
// only when the run succeeded: a failure leaves any earlier file of that
// name as it was, and memory holds one chunk, not the whole file.
//
// The person-side tables are walked once each beside the person query, the
// events and the primary names in their tables' own order (what belongs to
// a later owner kept until its turn), the other name forms and facts in
// person order, and the union-side ones beside the unions in the same way;
// the links of persons to unions are read once per table and sorted in
// memory, and the tables of event-level details are read once into memory,
// so the run issues a fixed number of statements whatever the size of the
// family. Values go out as the UTF-8 bytes SQLite holds wherever they need
// no escaping, byte for byte what their text would give.
#pragma once

#include "core/KroBlad.h"
#include "core/KroDate.h"
#include "gedcom/KroGedTags.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QDateTime>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVector>

#include <array>
#include <memory>
#include <utility>

class TKroDb;
class TKroWiersze;
class QSaveFile;

KRO_WYJATEK(EKroGedExport, EKro);

struct TOpcjeEksportu {
    TStandardGed Standard = sgGed551;
    bool ChronZyjacych = false; // protect living persons
    bool Zrodla = true; // SOUR and REPO records and every citation
    bool Dokumenty = true; // OBJE records and every media pointer
    QString Zglaszajacy; // submitter name
    QString KatalogMediow; // the folder the stored media paths are relative to
};
TOpcjeEksportu DomyslneOpcjeEksportu();

// The escaped value of a line: TABs become spaces, "@" becomes "@@" except
// in the calendar escapes of a date ("@#DJULIAN@" wherever it stands in a
// DATE value, only a leading one elsewhere), line ends become LF and
// trailing spaces and line ends go.
QString OczyscWartosc(const QString& wartosc, bool data = false);
// The same for GEDCOM 7.0, whose grammar doubles only an "@" that begins the
// value of a line (the first line or a CONT line); an "@" inside stays single.
QString OczyscWartosc7(const QString& wartosc);
// Where a logical line of UTF-8 bytes is cut: the length of its first part
// (the whole length when it fits in 180 bytes).
int PunktCiecia(const QByteArray& linia, int limit = 180);

class TGedExporter {
public:
    TGedExporter(TKroDb& db, const TOpcjeEksportu& opcje);
    ~TGedExporter();
    TGedExporter(const TGedExporter&) = delete;
    TGedExporter& operator=(const TGedExporter&) = delete;

    // One whole run into the file.
    void Eksportuj(const QString& nazwaPliku);
    QString Podsumowanie() const;

    // Line operations of the record writers.
    void Linia(int poziom, const QString& tag, const QString& wartosc);
    void LiniaWskaznika(int poziom, const QString& tag, const QString& xref);
    void LiniaRekordu(const QString& xref, const QString& tag);
    void LiniaDaty(int poziom, const TKroDate& data);
    // The same for a tag given as a literal, and a pointer to record nr of
    // the kind litera (I, F, S, R, O), the forms the record writers use.
    void Linia(int poziom, const char* tag, const QString& wartosc);
    void LiniaWskaznika(int poziom, const char* tag, char litera, int nr);
    void LiniaRekordu(char litera, int nr, const char* tag);
    // The same line for a value given as UTF-8 bytes (as SQLite holds it):
    // bytes that need no escaping go out as they are, byte for byte what
    // the text form writes.
    void LiniaUtf8(int poziom, const char* tag, QByteArrayView utf8);

    int NrOsoby(qint64 id) const { return Nr(nrOsob_, id); }
    int NrRodziny(qint64 id) const { return Nr(nrRodzin_, id); }
    int NrZrodla(qint64 id) const { return Nr(nrZrodel_, id); }
    int NrRepozytorium(qint64 id) const { return Nr(nrRepo_, id); }
    int NrDokumentu(qint64 id) const { return Nr(nrDok_, id); }
    bool Chroniona(qint64 idOsoby) const;
    bool UzywaRozszerzen() const { return opcje_.Standard != sgGed551; }

    // The moment written into the header; the current one when not set.
    QDateTime Chwila;

    // The counters of the last run.
    int Osob = 0, Rodzin = 0, Zdarzen = 0, PolOsob = 0, Zrodel = 0, Cytowan = 0, Dokumentow = 0, Chronionych = 0,
        Pominietych = 0, Wierszy = 0;

    struct TSzczegoly;
    struct TZdarzenieW;
    struct TPowiazania;

private:
    static int Nr(const QVector<qint32>& tabela, qint64 id)
    {
        return id >= 1 && id < tabela.size() ? tabela[int(id)] : 0;
    }
    bool Dozwolony(const QString& tag);
    bool Dozwolony(const char* tag);
    void Splucz();
    void Fizyczna(int poziom, QLatin1StringView tag, const char* wartosc, int dlugosc);
    void LiniaZ(int poziom, QLatin1StringView tag, const QString& wartosc, bool data);
    // UTF-8 of a value on one line that needs no escaping, cut into CONC
    // lines of level poziomCONC where 5.5.1 wants it.
    void LiniaBajtow(int poziom, QLatin1StringView tag, QByteArrayView b, int poziomCONC);

    void NumerujRekordy();
    void WczytajSzczegoly();
    void PiszNaglowek();
    void PiszZglaszajacego();
    void PiszOsoby();
    void PiszNazwe(const QString& imiona, const QString& nazwisko, const QString& rodowe, const QString& przedrostek,
        const QString& przyrostek, const QString& plec);
    void PiszFormyNazwy(int poziom);
    // A couple event (zwiazku) gives the partners' ages under HUSB and WIFE.
    void PiszZdarzenie(
        int poziom, const QString& tag, const TZdarzenieW& z, const QString& typ, bool chroniona, bool zwiazku = false);
    // AGE, in GEDCOM 7 with a phrase for a text that is no age of its form.
    void LiniaWieku(int poziom, const QString& wiek);
    void PiszAdres(int poziom, qint64 idAdresu);
    void PiszTlumaczeniaMiejsca(int poziom, qint64 idMiejsca);
    void PiszRole(int poziom, qint64 idZdarzenia);
    void PiszCytowania(int poziom, char rodzaj, qint64 id);
    void PiszOdnosnikiDokumentow(int poziom, char rodzaj, qint64 id);
    void PiszRodziny();
    void PiszZrodla();
    void PiszRepozytoria();
    void PiszDokumenty();
    QString SciezkaDokumentu(const QString& zapisana) const;

    TKroDb& db_;
    TOpcjeEksportu opcje_;
    QString plik_;
    QByteArray wyjscie_; // the lines not yet written out
    QSaveFile* zapis_ = nullptr;
    QHash<QString, bool> dozwolone_;
    QHash<const char*, bool> dozwoloneLiteraly_; // keyed by the literal's address
    std::array<std::pair<const char*, bool>, 128> szybkieLiteraly_ {};
    QVector<qint32> nrOsob_, nrRodzin_, nrZrodel_, nrRepo_, nrDok_;
    QVector<char> zyjacy_;
    std::unique_ptr<TSzczegoly> sz_;
    std::unique_ptr<TPowiazania> powiazania_;
    // The name forms of the person being written (for 7.0 inside NAME).
    struct TForma {
        QString Jezyk, Imiona, Nazwisko, Rodowe;
        bool Zawsze = false;
    };
    QVector<TForma> formy_;
};
