// The family validator: rules that read the whole family and report what
// cannot be true, what is very unlikely and what weakens the research. The
// rule table, the collector every rule reports through, fingerprints and
// scores, the run with its ordering, the rule groups (chronology, parents
// and children, structure, facts, sources, duplicate candidates, the three
// rules taken from the missing-information lists) and the user's decisions.
//
// Writes: only validator_decision: PotwierdzZnalezisko, PrzywrocZnalezisko,
// and a run over every group, which removes the confirmations whose finding
// is gone (see Decisions below).
// Refusals: none; database errors and EKroMatch pass on unchanged and end
// the run (a run that fails removes nothing).
#pragma once

#include "core/KroBlad.h"
#include "core/KroDate.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>

class TKroDb;

KRO_WYJATEK(EKroWalidator, EKro);

// --- Rule table ---

// Rule groups; group n runs when bit (1 << n) of the mask is set.
enum : qint32 { kgChr = 0, kgRod = 1, kgStr = 2, kgFak = 3, kgDup = 4, kgZrd = 5 };
// Severities.
enum : qint32 { kpBlad = 0, kpOstrzezenie = 1, kpUwaga = 2 };

struct TRegulaWal {
    QString Kod;
    qint32 Grupa = 0;
    qint32 Poziom = kpUwaga;
    QString Nazwa;
};
using TRegulyWal = QList<TRegulaWal>;

// All 38 rules.
TRegulyWal RegulyWalidatora();
// The rule of a code (exact comparison); an unknown code gives group 0,
// severity 2 and an empty name.
TRegulaWal ZnajdzRegule(const QString& kod);
QString NazwaReguly(const QString& kod);
// "błąd", "ostrzeżenie", or "uwaga" for any other value.
QString NazwaPoziomu(qint32 poziom);

struct TOpcjeWalidacji {
    qint32 Grupy = 63;
    qint32 Limit = 100; // findings stored per rule; 0 or less: all
};
TOpcjeWalidacji DomyslneOpcjeWalidacji();

struct TZnalezisko {
    QString Regula;
    qint32 Poziom = kpUwaga;
    qint32 Punkty = 0;
    qint64 Osoba = 0;
    qint64 Zwiazek = 0;
    QString Tresc;
    QString Odcisk;
};
using TZnaleziska = QVector<TZnalezisko>;

struct TLicznikWal {
    QString Regula;
    qint32 Ile = 0; // every finding the rule reported
    qint32 Zapisane = 0; // those stored
};
using TLicznikiWal = QVector<TLicznikWal>;

// Collects one run: counts every finding, stores at most Limit per rule.
class TZbieracz {
public:
    explicit TZbieracz(const TOpcjeWalidacji& opcje);
    void Dodaj(const QString& regula, qint32 punkty, qint64 osoba, qint64 zwiazek, const QString& tresc,
        const QString& odcisk);
    TZnaleziska Wyniki() const { return znaleziska_; }
    TLicznikiWal Liczniki() const { return liczniki_; }
    qint32 Liczba() const { return qint32(znaleziska_.size()); }
    // Whether a finding of the rule reported now would be stored (the cap
    // not reached); a rule may then spare building the text of one that
    // would only be counted.
    bool Zapisze(const QString& regula) const;
    const TOpcjeWalidacji& Opcje() const { return opcje_; }
    // Watches for the findings of stored decisions (keys of KluczDecyzji):
    // a rule with a decision is then handed over whole, past the limit too
    // (Zapisze stays true), and the keys of those reported are kept.
    void ObserwujDecyzje(const QSet<QString>& klucze);
    const QSet<QString>& Widziane() const { return widziane_; }

private:
    TOpcjeWalidacji opcje_;
    TZnaleziska znaleziska_;
    TLicznikiWal liczniki_;
    QSet<QString> decyzje_;
    QSet<QString> regulyDecyzji_;
    QSet<QString> widziane_;
};

// --- Shared helpers of the rules ---

// Texts joined by "|", leading empty texts adding nothing.
QString PolaczTeksty(const QStringList& teksty);
// "year-month-day-qualifier-year2-month2-day2".
QString OdciskDaty(const TKroDate& data);
// min(100, 50 + 5 |n|).
qint32 PunktyOdstepu(qint64 n);
QString TekstLat(qint64 n);
QString TekstDni(qint64 n);

// The real counts of a run by severity, from its counters (every finding a
// rule reported, not only the stored ones).
struct TSumyPoziomow {
    qint64 Bledy = 0;
    qint64 Ostrzezenia = 0;
    qint64 Uwagi = 0;
    qint64 Razem() const { return Bledy + Ostrzezenia + Uwagi; }
};
TSumyPoziomow SumyPoziomow(const TLicznikiWal& liczniki);
// The summary line of a run: "W rodzinie: ..." with the real counts and the
// rows shown, or the line of a consistent family.
QString PodsumowanieWalidacji(const TLicznikiWal& liczniki, qint32 naLiscie);

// --- The run ---

// One full run; the findings ordered: errors first, a higher score first,
// then by code, person and union.
void Waliduj(TZnaleziska& znaleziska, TKroDb& db, const TOpcjeWalidacji& opcje, TLicznikiWal& liczniki);
// The order of a run's list (the score clamped to 0..100 first); findings
// with equal keys keep the order in which they were added.
void UporzadkujZnaleziska(TZnaleziska& znaleziska);

// --- Decisions ---
// A decision matches a finding by code, person, union and fingerprint; once
// the data behind a finding change, its decision stops matching. A run over
// every group (mask 63) that ends without an error then removes the
// confirmations of the table's rules whose finding it did not report: it
// hands every finding of a rule with a decision to the collector, past the
// limit too, so it knows each current fingerprint. A run with fewer groups
// cannot tell a finding that is gone from one it did not look at, and
// removes nothing; neither do rows of codes this program does not know.

void PotwierdzZnalezisko(TKroDb& db, const TZnalezisko& z, const QString& powod);
void PrzywrocZnalezisko(TKroDb& db, const TZnalezisko& z);
bool CzyPotwierdzone(TKroDb& db, const TZnalezisko& z);
// The key under which a decision matches a finding.
QString KluczDecyzji(const QString& regula, qint64 osoba, qint64 zwiazek, const QString& odcisk);
QString KluczDecyzji(const TZnalezisko& z);
// The keys of every confirmation stored: for a list that asks of many
// findings at once (the same answer as CzyPotwierdzone).
QSet<QString> PotwierdzoneDecyzje(TKroDb& db);

// The person a finding about a union alone is seen from in the union
// editor, which saves a union only as seen from one of its partners: the
// union's first partner (by order, then row); 0 when it has none.
qint64 OsobaZwiazku(TKroDb& db, qint64 zwiazek);

// --- Rule groups (also called alone by tests) ---

// Chronology: one person's dated events.
struct TZdarzenieOsoby {
    QString Rodzaj;
    qint64 Zdarzenie = 0;
    qint64 Zwiazek = 0;
    TKroDate Data;
    TZakresDni Zakres;
};
using TZdarzeniaOsoby = QVector<TZdarzenieOsoby>;

struct TDatyOsoby {
    qint64 Osoba = 0;
    TZakresDni Urodzenie;
    TZakresDni Zgon;
    TKroDate DataUrodzenia;
    TKroDate DataZgonu;
};
using TMapaDat = QVector<TDatyOsoby>;

int ZnajdzDaty(const TMapaDat& mapa, qint64 id);
QString TekstKalendarza(qint32 kalendarz);
void SprawdzDateZdarzenia(TZbieracz& zbieracz, qint64 osoba, const TZdarzenieOsoby& z);
void SprawdzChronologieOsoby(TZbieracz& zbieracz, qint64 osoba, const TZdarzeniaOsoby& zdarzenia, TDatyOsoby& daty);
// Runs the chronology rules (into zbieracz when uzyjZbieracza, else into a
// throw-away collector) and gives the map of births and deaths.
void ZbudujMapeDat(TKroDb& db, TZbieracz& zbieracz, bool uzyjZbieracza, TMapaDat& mapa);

// Parents and children.
struct TWiezRodzinna {
    qint64 Dziecko = 0;
    qint64 Rodzic = 0;
    qint64 Zwiazek = 0;
    bool Matka = false;
    bool PlecZnana = false;
    bool Biologiczna = false;
};
using TWiezyRodzinne = QVector<TWiezRodzinna>;

void WczytajWiezi(TWiezyRodzinne& wiezi, TKroDb& db);
void WczytajSluby(TMapaDat& sluby, TKroDb& db);
void RegulyRodzicow(TKroDb& db, TZbieracz& zbieracz, const TMapaDat& mapa, const TWiezyRodzinne& wiezi);

// Structure, facts, sources.
struct TKrawedzie {
    qint64 Osoba = 0;
    QVector<qint64> Rodzice;
    quint8 Stan = 0; // 0 not visited, 1 on the path, 2 done
};
using TGrafPrzodkow = QVector<TKrawedzie>;

TGrafPrzodkow ZbudujGrafPrzodkow(const TWiezyRodzinne& wiezi);
int ZnajdzWezel(const TGrafPrzodkow& graf, qint64 id);
// The search for a loop of parents from one entry, with an explicit stack
// (as deep as lines of parents go); the person at which the loop closes, or
// 0 when none.
qint64 SzukajPetli(TGrafPrzodkow& graf, int start);
void RegulaPrzodka(TZbieracz& zbieracz, TGrafPrzodkow& graf);
QString MiejsceSkanu(const QString& rodzajCelu);
void RegulyStruktury(TKroDb& db, TZbieracz& zbieracz, const TWiezyRodzinne& wiezi);
void RegulyFaktow(TKroDb& db, TZbieracz& zbieracz);
void RegulyZrodel(TKroDb& db, TZbieracz& zbieracz);

// Duplicate candidates.
void RegulaDuplikatow(TKroDb& db, TZbieracz& zbieracz);

// The three rules taken from the missing-information lists (analysis/KroBraki
// by default; a test may set others).
struct TBrakDlaWalidatora {
    qint64 OsobaId = 0;
    qint64 ZwiazekId = 0;
    QString Szczegol;
};
using TBrakiDlaWalidatora = QList<TBrakDlaWalidatora>;
// The whole list of a category (no row limit), in the list's own order.
using TListaBrakowWal = std::function<TBrakiDlaWalidatora(TKroDb& db, qint32 kategoria)>;
void UstawListeBrakowWalidatora(TListaBrakowWal lista);
void RegulyDecyzji(TKroDb& db, TZbieracz& zbieracz, qint32 grupy);
