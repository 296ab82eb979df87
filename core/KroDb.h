// The one gate between the program and SQLite: one TKroDb per open file.
// SQL text with "?" placeholders plus an array of TKroParam; nested
// transaction blocks committed at the outermost end through a commit hook;
// prepared statements kept for writes inside blocks and for repeated reads;
// read snapshots (TKroOdczyt) that work with the block counter.
//
// Writes: whatever SQL its callers pass; it adds no rows of its own. Blocks
// nest and commit at the outermost end, and the commit hook may roll the whole
// transaction back. Refusals are EKroDb (EKroDbZajeta for a family open
// elsewhere, EKroDbPrzerwana for a statement stopped by TKroLimitKrokow);
// SQLite's errors come as EKroDb with its code. No message holds SQL text:
// the statement is EKroDb::Polecenie.
#pragma once

#include "core/KroBlad.h"

#include <QByteArrayView>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>
#include <memory>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

// A database error. The message is for the user and never holds SQL text;
// Polecenie names the statement (when one is known) for the code and tests.
class EKroDb : public EKro {
public:
    using EKro::EKro;
    EKroDb(const QString& komunikat, const QString& polecenie)
        : EKro(komunikat)
        , polecenie_(polecenie)
    {
    }
    const QString& Polecenie() const noexcept { return polecenie_; }

private:
    QString polecenie_;
};
// The family file is open in another program.
KRO_WYJATEK(EKroDbZajeta, EKroDb);
// A statement ran over the budget of TKroLimitKrokow and was stopped.
KRO_WYJATEK(EKroDbPrzerwana, EKroDb);

// One SQL parameter.
struct TKroParam {
    // The kinds of parameter.
    enum : qint32 { rpNull = 0, rpTekst = 1, rpLiczba = 2, rpUlamek = 3 };
    qint32 Rodzaj = rpNull; // which of Tekst, Liczba, Ulamek is bound
    QString Tekst;
    qint64 Liczba = 0;
    double Ulamek = 0.0;
};
using TKroParamy = QVector<TKroParam>;

// Writes the UTF-8 form of a text at p and returns the end: the bytes a
// parameter is bound as (QString::toUtf8's, a lone surrogate becoming '?');
// p needs room for three bytes per UTF-16 unit.
char* ZapiszUtf8(char* p, QStringView t);

TKroParam ParamTekst(const QString& s);
// NULL when the text is blank (Pusty), else the text untrimmed.
TKroParam ParamTekstLubNull(const QString& s);
// NULL when the text is blank, else the text trimmed (Przytnij): a field as stored.
TKroParam ParamTekstPola(const QString& s);
TKroParam ParamLiczba(qint64 n);
// NULL for numbers of 0 or below: ids, and years, months or days not given.
TKroParam ParamIdLubNull(qint64 n);
TKroParam ParamUlamek(double x);
TKroParam ParamNull();
TKroParamy PolaczParamy(const TKroParamy& a, const TKroParamy& b);
TKroParamy ParamyTekstow(const QStringList& a);
// The tokens of an SQL text as SQLite reads them, for comparing schema texts:
// blanks and comments dropped, keywords and identifiers (also quoted with
// "", [] or ``) in ASCII lower case without their quotes, string literals
// as written.
QStringList TokenySql(const QString& sql);
// Whether two SQL texts are the same statement by TokenySql.
bool TenSamSql(const QString& a, const QString& b);
// N placeholders joined by ", ".
QString ZnakiZapytania(int n);
// A text as an SQL string literal.
QString CytujSql(const QString& s);
// A table, column or schema name as a quoted SQL identifier. Every SQL text
// built from a name (also one read from a file's schema) goes through it.
QString CytujIdentyfikator(const QString& nazwa);
// A new record identifier: 36 lower-case characters of a random GUID.
QString NowyId();
// Rewrites the placeholders outside quotes, brackets and comments as :p1,
// :p2, ...; ile gets their number.
QString ZamienZnakiZapytania(const QString& sql, int& ile);
// Number of placeholders outside quotes, brackets and comments.
int LiczbaZnakowZapytania(const QString& sql);

class TKroPulaPolecen;

// A prepared statement on SQLite's handle.
class TKroKursor {
public:
    TKroKursor(sqlite3* uchwyt, const QString& sql, const TKroParamy& parametry);
    // A statement lent by the wrapper's pool (TKroDb::KursorPowtarzany),
    // already bound; given back to it, reset, when the cursor goes.
    TKroKursor(sqlite3* uchwyt, sqlite3_stmt* stmt, std::shared_ptr<TKroPulaPolecen> pula, const QString& sql);
    ~TKroKursor();
    TKroKursor(const TKroKursor&) = delete;
    TKroKursor& operator=(const TKroKursor&) = delete;

    // True when the text held no statement at all (blanks or comments).
    bool Pusty() const { return stmt_ == nullptr; }
    bool Krok();
    qint64 KolumnaInt64(int nr) const;
    QString KolumnaTekst(int nr) const;
    // The column's UTF-8 bytes as SQLite holds them, valid until the next
    // step; empty for NULL (KolumnaNull tells the two apart).
    QByteArrayView KolumnaUtf8(int nr) const;
    double KolumnaUlamek(int nr) const;
    bool KolumnaNull(int nr) const;
    int LiczbaKolumn() const;
    QString NazwaKolumny(int nr) const;
    // True when the statement writes nothing (sqlite3_stmt_readonly).
    bool TylkoCzyta() const;

private:
    sqlite3* uchwyt_;
    sqlite3_stmt* stmt_ = nullptr;
    std::shared_ptr<TKroPulaPolecen> pula_;
    QString sql_; // the pool's key of a lent statement
};

class TKroWiersze;
class TKroLimitKrokow;

// One column of a row reader; every read goes to the reader's current row.
class TKroPole {
public:
    TKroPole(const TKroWiersze* wlasciciel, int nr) : wlasciciel_(wlasciciel), nr_(nr) {}
    QString JakoTekst() const;
    qint32 JakoLiczba() const;
    qint64 JakoLiczba64() const;
    double JakoUlamek() const;
    bool CzyNull() const;

private:
    const TKroWiersze* wlasciciel_;
    int nr_;
};

// Forward-only reader over a cursor, already on its first row.
class TKroWiersze {
public:
    explicit TKroWiersze(std::unique_ptr<TKroKursor> kursor);
    // With koniec: called once after the last row (with true: it may raise)
    // or when the reader goes away earlier (with false: it must not raise);
    // the wrapper ends there a transaction that the read began.
    TKroWiersze(std::unique_ptr<TKroKursor> kursor, std::function<void(bool)> koniec);
    ~TKroWiersze();
    TKroWiersze(const TKroWiersze&) = delete;
    TKroWiersze& operator=(const TKroWiersze&) = delete;

    bool KoniecWierszy = true;
    void Dalej();
    // The column whose name equals nazwa ignoring ASCII letter case.
    const TKroPole& Pole(const QString& nazwa) const;
    const TKroPole& PoleNr(int nr) const { return pola_.at(nr); }
    int LiczbaPol() const { return int(pola_.size()); }
    const QStringList& NazwyKolumn() const;
    const TKroKursor& Kursor() const { return *kursor_; }

private:
    void Zakoncz(bool zWyjatkami);

    std::unique_ptr<TKroKursor> kursor_;
    QVector<TKroPole> pola_;
    // Read from the statement on first use: most readers go by number.
    mutable QStringList nazwy_;
    mutable bool saNazwy_ = false;
    std::function<void(bool)> koniec_;
};

// A dataset: an open result walked forward (TKroDb::Zapytanie).
using TKroZbior = TKroWiersze;

// One open family file. Which call to use:
// - Wykonaj, WykonajZ: a statement without rows; outside a block it is
//   committed at once, inside one WykonajZ reuses the prepared statement.
// - Zapytanie, and Liczba, Tekst, LiczbaZ, TekstZ for one value: reads that
//   belong to the transaction; they begin one when none is open and leave it
//   open (the next write outside a block or ZakonczBlok commits it).
// - Wiersze, or the bare statement Kursor: reads that begin no transaction
//   (inside a block they see its changes); for long reads that must not hold
//   a write transaction open.
// - WierszePowtarzane, KursorPowtarzany: as Wiersze and Kursor, over a
//   statement kept prepared until the file closes; for the many small reads
//   of a walk. Wrap the walk in a TKroOdczyt to read one snapshot.
class TKroDb {
public:
    using THak = std::function<void(TKroDb&)>;

    TKroDb();
    ~TKroDb();
    TKroDb(const TKroDb&) = delete;
    TKroDb& operator=(const TKroDb&) = delete;

    // Journal mode of every connection opened afterwards: "DELETE" (any
    // letter case) selects DELETE, anything else PERSIST.
    static QString TrybDziennika;
    // Kept for the settings; SQLite is linked into the program.
    static void UstawBibliotekeSqlite(const QString& sciezka);
    static QString BibliotekaSqlite();

    // Exclusive mode: the family's own wrapper holds the file's lock while open.
    bool Wylaczny = false;
    // Called just before every commit; raising from it rolls everything back.
    // The journal closes its edit batch here and may ask for a reason
    // (core/KroDziennik.h).
    THak PrzedZatwierdzeniem;
    // Called before anything may be written: at the start of a block and of
    // a statement run outside one (Wykonaj, WykonajZ, the scripts,
    // WykonajPozaBlokiem). An opening whose file check still runs waits for
    // it here, or refuses the write by raising. Cleared when the file closes.
    THak PrzedZapisem;
    // Nothing can be written through the connection until WznowZapis
    // (SQLite's query_only, which no read-only scope lifts meanwhile): a
    // write that still gets as far as SQLite is refused with powod as its
    // message.
    void WstrzymajZapis(const QString& powod);
    void WznowZapis();
    bool ZapisWstrzymany() const { return !powodWstrzymania_.isEmpty(); }

    // Opens the file read-write, made when missing. Refuses first, with a
    // message and without touching anything, a folder and a file or folder
    // that cannot be written (SprawdzSciezkeBazy), and in exclusive mode an
    // empty file.
    void Otworz(const QString& sciezka);
    // A database from outside that the program only reads (a place index):
    // opened read-only and immutable (no lock, nothing written beside it,
    // also in WAL mode), never created, queries only, its schema code not
    // trusted and the defensive setting on.
    void OtworzDoOdczytu(const QString& sciezka);
    void Zamknij();
    bool Otwarta() const { return db_ != nullptr; }
    bool WTransakcji() const;
    const QString& NazwaPliku() const { return plik_; }
    int Glebokosc() const { return glebokosc_; }
    sqlite3* Uchwyt() const { return db_; }
    // A number of its own for every file opened in the process, so that
    // what was read from one connection is never taken for another's.
    quint64 NumerPolaczenia() const { return numerPolaczenia_; }
    // Rows of the person and person_name tables this connection inserted,
    // changed or deleted since it opened (their triggers' and cascades'
    // too): what the person list is read from has changed when it moves.
    quint64 ZmianyOsob() const { return zmianyOsob_; }
    // One of those rows: of person_name (Nazwa) or of person, by its id.
    struct TZmianaOsoby {
        bool Nazwa = false;
        qint64 Wiersz = 0;
    };
    // The rows behind ZmianyOsob() moving from od to now, in their order (a
    // row may come more than once, a change rolled back too); false when
    // they are no longer all kept (the last few thousand are).
    bool ZmianyOsobOd(quint64 od, std::vector<TZmianaOsoby>& zmiany) const;
    // For a change of those tables that SQLite makes without naming its rows
    // (a table emptied whole): ZmianyOsob() moves and ZmianyOsobOd() no
    // longer answers for anything before it, so readers read afresh.
    void ZmianyOsobBezWierszy();

    // Runs the first statement of sql; commits at depth 0.
    void Wykonaj(const QString& sql);
    // One statement with parameters: prepared and cached inside a block,
    // else run and committed at depth 0.
    void WykonajZ(const QString& sql, const TKroParamy& parametry);
    qint64 Liczba(const QString& sql);
    QString Tekst(const QString& sql);
    qint64 LiczbaZ(const QString& sql, const TKroParamy& parametry);
    QString TekstZ(const QString& sql, const TKroParamy& parametry);
    std::unique_ptr<TKroZbior> Zapytanie(const QString& sql, const TKroParamy& parametry = {});
    std::unique_ptr<TKroKursor> Kursor(const QString& sql, const TKroParamy& parametry = {});
    std::unique_ptr<TKroWiersze> Wiersze(const QString& sql, const TKroParamy& parametry = {});
    // The same reads over a statement prepared once per SQL text and kept
    // until the file closes: the reader gives it back reset, its bindings
    // cleared. A text whose statement is still in use by an open reader (a
    // recursive walk) gets another one of its own.
    std::unique_ptr<TKroKursor> KursorPowtarzany(const QString& sql, const TKroParamy& parametry = {});
    std::unique_ptr<TKroWiersze> WierszePowtarzane(const QString& sql, const TKroParamy& parametry = {});
    // Statements the pool holds prepared (lent ones included).
    int LiczbaPrzygotowanychOdczytow() const;
    qint64 OstatniId() const;

    void ZacznijBlok();
    void ZakonczBlok();
    void WycofajBlok();
    void Zatwierdz();

    // Family files and scripts.
    // Byte copy of the open family file into the new file plik under a read
    // transaction. False, with nothing done, when the journal mode is neither
    // DELETE nor PERSIST, the read transaction cannot be taken or the file
    // is 1 GiB or larger; the caller then copies with "VACUUM INTO ?".
    bool KopiujDo(const QString& plik);
    // One statement with parameters outside every transaction (VACUUM INTO).
    void WykonajPozaBlokiem(const QString& sql, const TKroParamy& parametry);
    // Runs a script file; the number of statements run.
    int WykonajSkrypt(const QString& plik);
    // Runs a script text statement by statement inside the transaction and
    // commits at depth 0; a failing statement leaves the earlier ones in the
    // open transaction for the caller's error path.
    int WykonajTekstSkryptu(const QString& tekst);

    // Whether the schema has the table or view (the column); each answer is
    // kept for the connection until its schema may have changed (a DDL
    // statement or a write to sqlite_master prepared on it, a rollback, closing).
    bool TabelaIstnieje(const QString& nazwa);
    bool KolumnaIstnieje(const QString& tabela, const QString& kolumna);
    QStringList Tabele();
    QStringList Kolumny(const QString& schemat, const QString& tabela);
    bool SaOdroczoneNaruszenia();

private:
    void Polacz();
    void Rozlacz();
    // Begins a transaction when none is open; true when this call began it.
    bool ZacznijTransakcjeGdyTrzeba();
    // Ends the transaction number nr that a read at depth 0 began, if it is
    // still the open one: a plain end when it wrote nothing, else a commit
    // through the hook. Without zWyjatkami a failure rolls back silently.
    void ZakonczWlasnyOdczyt(quint64 nr, bool zWyjatkami);
    template <class T, class F> T Odczyt(const QString& sql, const TKroParamy& parametry, F&& wartosc);
    void ZatwierdzBezHaka();
    void WykonajPrzygotowane(const QString& sql, const TKroParamy& parametry);
    // The statement of the direct and dataset paths, with the transaction begun.
    // wlasna (when given) tells whether this call began the transaction.
    std::unique_ptr<TKroKursor> KursorWTransakcji(
        const QString& sql, const TKroParamy& parametry, bool zamien, bool* wlasna = nullptr);
    void WymagajOtwartej() const;
    // A new statement begins: the limit in force (if any) starts again.
    void OdnowLimit();
    static int Autoryzacja(void* db, int akcja, const char* a, const char* b, const char* c, const char* d);
    static void PoWycofaniu(void* db);
    static void PoZmianieWiersza(void* db, int akcja, const char* baza, const char* tabela, long long wiersz);
    void PodepnijHaki();
    void Bramka();
    void ZapomnijSchemat();

    sqlite3* db_ = nullptr;
    QString plik_;
    int glebokosc_ = 0;
    quint64 numerPolaczenia_ = 0;
    quint64 zmianyOsob_ = 0;
    // The rows of the changes after poczatekZmianOsob_, one for each.
    std::vector<TZmianaOsoby> wierszeZmianOsob_;
    quint64 poczatekZmianOsob_ = 0;
    QString powodWstrzymania_;
    // Counts the transactions this wrapper began, so a read ends only its own.
    quint64 numerTransakcji_ = 0;
    QHash<QString, sqlite3_stmt*> przygotowane_;
    // The UTF-8 texts of the parameters of the prepared statement running
    // now, one after another (kept between statements, so a long run of
    // inserts allocates nothing for them); in use while that statement runs.
    QByteArray tekstyParametrow_;
    bool tekstyZajete_ = false;
    // The schema probes answered so far: table names, and "table\ncolumn".
    QHash<QString, bool> tabele_;
    QHash<QString, bool> kolumny_;
    TKroLimitKrokow* limit_ = nullptr;
    // The statements of KursorPowtarzany; shared with the cursors that hold
    // one, so a cursor that outlives the file finalises its own.
    std::shared_ptr<TKroPulaPolecen> pula_;
    friend class TKroLimitKrokow;
    friend class TKroOdczyt;
    friend class TKroTylkoOdczyt;
};

// One read snapshot over its scope: begins a transaction when none is open
// and ends it when it goes (it writes nothing; a change that others made in
// it meanwhile is committed as every read's, through the hook). Inside an
// open block, or with a transaction already open, it does nothing.
class TKroOdczyt {
public:
    explicit TKroOdczyt(TKroDb& db);
    ~TKroOdczyt();
    TKroOdczyt(const TKroOdczyt&) = delete;
    TKroOdczyt& operator=(const TKroOdczyt&) = delete;

    // True when this snapshot began the transaction.
    bool Wlasny() const { return wlasny_; }

private:
    TKroDb& db_;
    quint64 nr_ = 0;
    bool wlasny_ = false;
};

// Stops a statement that runs too long (an endless query in a trigger or a
// view of a file from elsewhere). While it lives, each statement that db
// starts may run Budzet steps of SQLite's virtual machine, the triggers it
// fires included; a statement that runs over is stopped and raises
// EKroDbPrzerwana, and SQLite rolls back the transaction it wrote in.
// Scopes nest: the inner one's end brings back the outer one.
class TKroLimitKrokow {
public:
    explicit TKroLimitKrokow(TKroDb& db);
    ~TKroLimitKrokow();
    TKroLimitKrokow(const TKroLimitKrokow&) = delete;
    TKroLimitKrokow& operator=(const TKroLimitKrokow&) = delete;

    // Steps per statement: generous, far above what the largest family's
    // upgrade statement takes. Tests lower it.
    static qint64 Budzet;
    // True when a statement of this scope was stopped.
    bool Przerwany() const { return przerwany_; }

private:
    friend class TKroDb;
    friend class TKroTylkoOdczyt;
    static int NaPostep(void* limit);
    void Zainstaluj();

    TKroDb& db_;
    sqlite3* uchwyt_;
    TKroLimitKrokow* poprzedni_;
    qint64 zostalo_ = 0;
    bool przerwany_ = false;
};

// Lets the statements of its scope edit the schema text directly (PRAGMA
// writable_schema and schema_version): lifts the defensive setting of the
// connection and turns writable_schema on, and undoes both at the end.
class TKroEdycjaSchematu {
public:
    explicit TKroEdycjaSchematu(TKroDb& db);
    ~TKroEdycjaSchematu();
    TKroEdycjaSchematu(const TKroEdycjaSchematu&) = delete;
    TKroEdycjaSchematu& operator=(const TKroEdycjaSchematu&) = delete;

private:
    TKroDb& db_;
};

// A scope in which the connection only reads, for statements the user
// writes: query_only is on, a statement may only be prepared when it does
// nothing but read tables and call functions (no writes, ATTACH, PRAGMA or
// schema change; load_extension refused by name and extension loading off),
// and the progress of every statement asks przerwij, which stops it when it
// answers true (EKroDbPrzerwana). The end puts back the wrapper's own
// authorizer, the step budget in force and query_only off, whatever
// happened. Not for use inside an open block.
class TKroTylkoOdczyt {
public:
    TKroTylkoOdczyt(TKroDb& db, std::function<bool()> przerwij = {});
    ~TKroTylkoOdczyt();
    TKroTylkoOdczyt(const TKroTylkoOdczyt&) = delete;
    TKroTylkoOdczyt& operator=(const TKroTylkoOdczyt&) = delete;

    // True when przerwij stopped a statement.
    bool Przerwany() const { return przerwany_; }

private:
    static int Autoryzacja(void* ja, int akcja, const char* a, const char* b, const char* c, const char* d);
    static int NaPostep(void* ja);

    TKroDb& db_;
    std::function<bool()> przerwij_;
    bool przerwany_ = false;
};

// Writes the file's (or folder's) data through to the disk; EKroDb with the
// system's reason when that fails.
void SynchronizujPlik(const QString& sciezka);
// Deletes a family file and then its "-journal" file; true when the family
// file was deleted. The family must be closed first.
bool UsunPlikRodziny(const QString& sciezka);
// Raises EKroDb, in the program's words, when the path cannot be a database
// that TKroDb::Otworz may open and write: a folder, a read-only file, or a
// file in a folder where nothing can be written. A missing file passes (it
// is made).
void SprawdzSciezkeBazy(const QString& sciezka);
// The statements of a script text: split at ";" outside single quotes, with
// "--" and "/* */" comments removed.
QStringList PodzielSkrypt(const QString& tekst);
// The name of the cloud service whose synchronised folder holds the path, or
// an empty text.
QString FolderChmury(const QString& sciezka);

// Runs the work inside a block: ZacznijBlok, the work, ZakonczBlok; on an
// error (a failed commit too) WycofajBlok and the same error passed on.
template <class F>
void WBloku(TKroDb& db, F&& praca)
{
    db.ZacznijBlok();
    try {
        praca();
        db.ZakonczBlok();
    } catch (...) {
        db.WycofajBlok();
        throw;
    }
}
