#include "core/KroDb.h"

#include "app/KroNapisy.h"
#include "core/KroAscii.h"
#include "core/KroLitery.h"
#include "core/KroPlikObcy.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QUrl>
#include <QUuid>
#include <QVarLengthArray>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

namespace {

const TNapis rsBrakLike("krodb.rsbraklike", "Nie udało się podstawić wyszukiwania LIKE bez względu na wielkość liter.");
const TNapis rsRodzinaZajeta(
    "krodb.rsrodzinazajeta",
    "Ta rodzina jest otwarta w innym programie Kronikarium - na tym albo na innym komputerze:%s%s%s%sDwa programy "
    "piszące do jednego pliku mogłyby pomieszać sobie zmiany. Zamknij rodzinę w tamtym programie i otwórz ją tutaj "
    "jeszcze raz.");
const TNapis rsNieZajetoPliku("krodb.rsniezajetopliku", "Nie udało się zająć pliku rodziny: %s");
const TNapis rsZleParametry("krodb.rszleparametry", "Zapytanie ma %d znaków zapytania, a podano %d parametrów.");
const TNapis rsBladPolecenia("krodb.rsbladpolecenia", "Błąd polecenia (kod %d): %s");
const TNapis rsBladParametru("krodb.rsbladparametru", "Nie udało się przekazać parametru %d (kod %d)");
const TNapis rsBladZapytania("krodb.rsbladzapytania", "Błąd zapytania (kod %d): %s");
const TNapis rsBrakKolumny("krodb.rsbrakkolumny", "Zapytanie nie ma kolumny „%s”");
const TNapis rsBrakIdentyfikatora("krodb.rsbrakidentyfikatora", "Nie udało się utworzyć identyfikatora rekordu");
const TNapis rsBrakStanuKluczy("krodb.rsbrakstanukluczy", "SQLite nie podał stanu kluczy odroczonych.");
// Errors of the plain statement paths, which carry SQLite's own text.
const TNapis rsBladBazy("krodb.rsbladbazy", "Błąd bazy danych (kod %d): %s");
const TNapis rsSciezkaToFolder("krodb.rssciezkatofolder",
    "%s to folder, a nie plik rodziny. Wskaż plik rodziny (*.db), który w nim leży. Nic nie zostało otwarte.");
const TNapis rsPlikTylkoDoOdczytu("krodb.rspliktylkodoodczytu",
    "Plik rodziny %s jest tylko do odczytu, a program zapisuje w nim każdą zmianę. Rodzina nie została otwarta, a plik "
    "nie został zmieniony. Zdejmij z pliku ochronę przed zapisem albo skopiuj go na dysk, na którym można pisać.");
const TNapis rsFolderTylkoDoOdczytu("krodb.rsfoldertylkodoodczytu",
    "W folderze %s nie można zapisywać (na przykład płyta albo zabezpieczona pamięć USB), a program zakłada obok "
    "pliku rodziny jego dziennik zmian. Rodzina nie została otwarta, a plik nie został zmieniony. Skopiuj plik na "
    "dysk, na którym można pisać.");
const TNapis rsPustyPlik("krodb.rspustyplik",
    "Plik %s jest pusty (0 bajtów), więc nie jest plikiem rodziny. Nie został otwarty ani zmieniony.");
const TNapis rsBazaZamknieta("krodb.rsbazazamknieta", "Baza danych nie jest otwarta.");
const TNapis rsPustePolecenie("krodb.rspustepolecenie", "Puste polecenie SQL.");
const TNapis rsPrzerwane("krodb.rsprzerwane",
    "Polecenie bazy danych trwało zbyt długo i zostało przerwane; plik rodziny mógł zawierać zapętlony wyzwalacz "
    "albo widok innego programu.");

const QString kCrLf = QStringLiteral("\r\n");

// How long a statement waits for a lock another program holds.
constexpr int kCzekanieNaBlokadeMs = 5000;

QString BladSqlite(sqlite3* db)
{
    return db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString();
}

// A statement that TKroLimitKrokow stopped (SQLite's interrupt code: the
// program interrupts nothing else).
void RzucGdyPrzerwane(int kod, const QString& sql = QString())
{
    if (kod == SQLITE_INTERRUPT)
        throw EKroDbPrzerwana(rsPrzerwane, sql);
}

// The connections whose writes are held (TKroDb::WstrzymajZapis), with the
// message a refused write gets; connections of other threads look too.
QMutex gWstrzymaneMutex;
QHash<sqlite3*, QString>& Wstrzymane()
{
    static QHash<sqlite3*, QString> w;
    return w;
}

void ZmienWstrzymane(sqlite3* db, const QString* powod)
{
    const QMutexLocker blokada(&gWstrzymaneMutex);
    if (powod)
        Wstrzymane().insert(db, *powod);
    else
        Wstrzymane().remove(db);
}

// A write that query_only refused on a held connection: its message.
void RzucGdyWstrzymany(sqlite3* db, int kod, const QString& sql)
{
    if (kod != SQLITE_READONLY)
        return;
    QString powod;
    {
        const QMutexLocker blokada(&gWstrzymaneMutex);
        powod = Wstrzymane().value(db);
    }
    if (!powod.isEmpty())
        throw EKroDb(powod, sql);
}

[[noreturn]] void RzucBladBazy(sqlite3* db, int kod)
{
    throw EKroDb(Formatuj(rsBladBazy, {kod, BladSqlite(db)}));
}

// Binds parameter i to position i + 1 by its kind. With teksty the UTF-8
// bytes of all texts are written one after another there and SQLite reads
// them in place (the caller keeps teksty unchanged until the statement is
// reset); without, SQLite copies them. Every caller hands over a statement
// whose parameters are all NULL (new, or reset with its bindings cleared), so
// a NULL is bound only past the statement's own parameters, where SQLite
// refuses it as before.
void Zwiaz(sqlite3_stmt* stmt, const TKroParamy& parametry, QByteArray* teksty = nullptr)
{
    const int wStatemencie = sqlite3_bind_parameter_count(stmt);
    char* p = nullptr;
    if (teksty) {
        qsizetype miejsce = 0;
        for (const TKroParam& x : parametry)
            if (x.Rodzaj == TKroParam::rpTekst)
                miejsce += 3 * x.Tekst.size();
        if (teksty->size() < miejsce)
            teksty->resize(miejsce);
        p = teksty->data();
    }
    for (int i = 0; i < parametry.size(); ++i) {
        const TKroParam& x = parametry.at(i);
        int rc;
        switch (x.Rodzaj) {
        case TKroParam::rpTekst: {
            if (teksty) {
                char* const od = p;
                p = ZapiszUtf8(p, x.Tekst);
                rc = sqlite3_bind_text(stmt, i + 1, od, int(p - od), SQLITE_STATIC);
            } else {
                const QByteArray u = x.Tekst.toUtf8();
                rc = sqlite3_bind_text(stmt, i + 1, u.constData(), int(u.size()), SQLITE_TRANSIENT);
            }
            break;
        }
        case TKroParam::rpLiczba:
            rc = sqlite3_bind_int64(stmt, i + 1, x.Liczba);
            break;
        case TKroParam::rpUlamek:
            rc = sqlite3_bind_double(stmt, i + 1, x.Ulamek);
            break;
        default:
            rc = i < wStatemencie ? SQLITE_OK : sqlite3_bind_null(stmt, i + 1);
        }
        if (rc != SQLITE_OK)
            throw EKroDb(Formatuj(rsBladParametru, {i + 1, rc}));
    }
}

void SprawdzLiczbe(int znaki, int parametry, const QString& sql)
{
    if (znaki != parametry)
        throw EKroDb(Formatuj(rsZleParametry, {znaki, parametry}), sql);
}

// Runs a statement on the raw handle, ignoring its result.
int Surowo(sqlite3* db, const char* sql)
{
    return sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
}

struct TStmt {
    sqlite3_stmt* s = nullptr;
    ~TStmt() { sqlite3_finalize(s); }
};

} // namespace

// Writes the UTF-8 form of a text at p and returns the end, the bytes
// QString::toUtf8 gives (a lone surrogate becomes '?'); p needs room for
// three bytes per UTF-16 unit.
char* ZapiszUtf8(char* p, QStringView t)
{
    const char16_t* z = t.utf16();
    const char16_t* const koniec = z + t.size();
    while (z != koniec) {
        const char16_t c = *z++;
        if (c < 0x80) {
            *p++ = char(c);
        } else if (c < 0x800) {
            *p++ = char(0xC0 | (c >> 6));
            *p++ = char(0x80 | (c & 0x3F));
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            if (c <= 0xDBFF && z != koniec && *z >= 0xDC00 && *z <= 0xDFFF) {
                const char32_t u = 0x10000 + ((char32_t(c) - 0xD800) << 10) + (char32_t(*z++) - 0xDC00);
                *p++ = char(0xF0 | (u >> 18));
                *p++ = char(0x80 | ((u >> 12) & 0x3F));
                *p++ = char(0x80 | ((u >> 6) & 0x3F));
                *p++ = char(0x80 | (u & 0x3F));
            } else {
                *p++ = '?';
            }
        } else {
            *p++ = char(0xE0 | (c >> 12));
            *p++ = char(0x80 | ((c >> 6) & 0x3F));
            *p++ = char(0x80 | (c & 0x3F));
        }
    }
    return p;
}

// The read statements of one open file that KursorPowtarzany reuses. The
// cursors that hold one share the pool; once the file closes, the pool is
// marked closed and each cursor finalises its own statement.
class TKroPulaPolecen {
public:
    TKroPulaPolecen() = default;
    ~TKroPulaPolecen() { Zwolnij(); }
    TKroPulaPolecen(const TKroPulaPolecen&) = delete;
    TKroPulaPolecen& operator=(const TKroPulaPolecen&) = delete;

    // A free statement of the text, or null.
    sqlite3_stmt* Wez(const QString& sql)
    {
        const auto it = wolne_.find(sql);
        if (it == wolne_.end() || it->isEmpty())
            return nullptr;
        sqlite3_stmt* s = it->takeLast();
        ++pozyczone_;
        return s;
    }
    void Pozycz() { ++pozyczone_; }
    // A lent statement comes back: reset with its bindings cleared, ready
    // for the next reader of the text.
    void Oddaj(const QString& sql, sqlite3_stmt* s)
    {
        --pozyczone_;
        if (zamknieta_) {
            sqlite3_finalize(s);
            return;
        }
        sqlite3_reset(s);
        sqlite3_clear_bindings(s);
        wolne_[sql].append(s);
    }
    // The file closes: the free statements are finalised, the lent ones are
    // finalised by their cursors.
    void Zamknij()
    {
        Zwolnij();
        zamknieta_ = true;
    }
    int Liczba() const
    {
        int n = pozyczone_;
        for (const auto& l : wolne_)
            n += int(l.size());
        return n;
    }

private:
    void Zwolnij()
    {
        for (const auto& l : std::as_const(wolne_))
            for (sqlite3_stmt* s : l)
                sqlite3_finalize(s);
        wolne_.clear();
    }

    QHash<QString, QVector<sqlite3_stmt*>> wolne_;
    int pozyczone_ = 0;
    bool zamknieta_ = false;
};

// ---------------------------------------------------------------- parameters

TKroParam ParamTekst(const QString& s)
{
    TKroParam p;
    p.Rodzaj = TKroParam::rpTekst;
    p.Tekst = s.isNull() ? QStringLiteral("") : s;
    return p;
}

TKroParam ParamTekstLubNull(const QString& s)
{
    return Pusty(s) ? ParamNull() : ParamTekst(s);
}

TKroParam ParamTekstPola(const QString& s)
{
    const QString t = Przytnij(s);
    return t.isEmpty() ? ParamNull() : ParamTekst(t);
}

TKroParam ParamLiczba(qint64 n)
{
    TKroParam p;
    p.Rodzaj = TKroParam::rpLiczba;
    p.Liczba = n;
    return p;
}

TKroParam ParamIdLubNull(qint64 n)
{
    return n <= 0 ? ParamNull() : ParamLiczba(n);
}

TKroParam ParamUlamek(double x)
{
    TKroParam p;
    p.Rodzaj = TKroParam::rpUlamek;
    p.Ulamek = x;
    return p;
}

TKroParam ParamNull()
{
    return TKroParam();
}

TKroParamy PolaczParamy(const TKroParamy& a, const TKroParamy& b)
{
    TKroParamy w = a;
    w += b;
    return w;
}

TKroParamy ParamyTekstow(const QStringList& a)
{
    TKroParamy w;
    w.reserve(a.size());
    for (const QString& s : a)
        w.append(ParamTekst(s));
    return w;
}

QString ZnakiZapytania(int n)
{
    QString w;
    for (int i = 0; i < n; ++i) {
        if (i)
            w += QStringLiteral(", ");
        w += QLatin1Char('?');
    }
    return w;
}

QString CytujSql(const QString& s)
{
    QString w = s;
    w.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + w + QLatin1Char('\'');
}

QString CytujIdentyfikator(const QString& nazwa)
{
    QString w = nazwa;
    w.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + w + QLatin1Char('"');
}

QString NowyId()
{
    const QUuid u = QUuid::createUuid();
    if (u.isNull())
        throw EKroDb(rsBrakIdentyfikatora);
    return u.toString(QUuid::WithoutBraces).toLower();
}

namespace {

// One pass over the text, counting the placeholders and, when asked,
// rewriting each as :pN.
QString PrzejdzZnakiZapytania(const QString& sql, int& ile, bool zamieniaj)
{
    QString w;
    if (zamieniaj)
        w.reserve(sql.size() + 16);
    ile = 0;
    const int n = sql.size();
    int i = 0;
    auto kopiuj = [&](int od, int doo) {
        if (zamieniaj)
            w += QStringView(sql).mid(od, doo - od);
    };
    while (i < n) {
        const QChar c = sql.at(i);
        if (c == u'\'' || c == u'"' || c == u'[' || c == u'`') {
            const QChar zamyka = c == u'[' ? QChar(u']') : c;
            const int koniec = sql.indexOf(zamyka, i + 1);
            if (koniec < 0) {
                kopiuj(i, n);
                break;
            }
            kopiuj(i, koniec + 1);
            i = koniec + 1;
        } else if (c == u'-' && i + 1 < n && sql.at(i + 1) == u'-') {
            int koniec = sql.indexOf(QLatin1Char('\n'), i);
            if (koniec < 0)
                koniec = n;
            kopiuj(i, koniec);
            i = koniec;
        } else if (c == u'/' && i + 1 < n && sql.at(i + 1) == u'*') {
            const int koniec = sql.indexOf(QStringLiteral("*/"), i + 2);
            if (koniec < 0) {
                kopiuj(i, n);
                break;
            }
            kopiuj(i, koniec + 2);
            i = koniec + 2;
        } else if (c == u'?') {
            ++ile;
            if (zamieniaj)
                w += QStringLiteral(":p") + QString::number(ile);
            ++i;
        } else {
            if (zamieniaj)
                w += c;
            ++i;
        }
    }
    return w;
}

} // namespace

QString ZamienZnakiZapytania(const QString& sql, int& ile)
{
    return PrzejdzZnakiZapytania(sql, ile, true);
}

int LiczbaZnakowZapytania(const QString& sql)
{
    int ile = 0;
    PrzejdzZnakiZapytania(sql, ile, false);
    return ile;
}

// ---------------------------------------------------------------- cursor and reader

TKroKursor::TKroKursor(sqlite3* uchwyt, const QString& sql, const TKroParamy& parametry)
    : uchwyt_(uchwyt)
    , sql_(sql)
{
    const QByteArray u = sql.toUtf8();
    const int rc = sqlite3_prepare_v2(uchwyt_, u.constData(), int(u.size()), &stmt_, nullptr);
    if (rc != SQLITE_OK) {
        const QString blad = BladSqlite(uchwyt_);
        sqlite3_finalize(stmt_);
        stmt_ = nullptr;
        RzucGdyPrzerwane(rc, sql);
        throw EKroDb(Formatuj(rsBladZapytania, {rc, blad}), sql);
    }
    try {
        Zwiaz(stmt_, parametry);
    } catch (...) {
        sqlite3_finalize(stmt_);
        stmt_ = nullptr;
        throw;
    }
}

TKroKursor::TKroKursor(sqlite3* uchwyt, sqlite3_stmt* stmt, std::shared_ptr<TKroPulaPolecen> pula, const QString& sql)
    : uchwyt_(uchwyt)
    , stmt_(stmt)
    , pula_(std::move(pula))
    , sql_(sql)
{
}

TKroKursor::~TKroKursor()
{
    if (!stmt_)
        return;
    if (pula_)
        pula_->Oddaj(sql_, stmt_);
    else
        sqlite3_finalize(stmt_);
}

bool TKroKursor::Krok()
{
    if (!stmt_)
        return false; // a text without a statement (only blanks or comments)
    const int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    RzucGdyPrzerwane(rc, sql_);
    RzucGdyWstrzymany(uchwyt_, rc, sql_);
    throw EKroDb(Formatuj(rsBladZapytania, {rc, BladSqlite(uchwyt_)}), sql_);
}

qint64 TKroKursor::KolumnaInt64(int nr) const
{
    return stmt_ ? sqlite3_column_int64(stmt_, nr) : 0;
}

QByteArrayView TKroKursor::KolumnaUtf8(int nr) const
{
    if (!stmt_)
        return {};
    const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, nr));
    if (!t)
        return {};
    return QByteArrayView(t, sqlite3_column_bytes(stmt_, nr));
}

QString TKroKursor::KolumnaTekst(int nr) const
{
    if (!stmt_)
        return QString();
    const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, nr));
    if (!t)
        return QString();
    return QString::fromUtf8(t, sqlite3_column_bytes(stmt_, nr));
}

double TKroKursor::KolumnaUlamek(int nr) const
{
    return stmt_ ? sqlite3_column_double(stmt_, nr) : 0.0;
}

bool TKroKursor::KolumnaNull(int nr) const
{
    return !stmt_ || sqlite3_column_type(stmt_, nr) == SQLITE_NULL;
}

int TKroKursor::LiczbaKolumn() const
{
    return stmt_ ? sqlite3_column_count(stmt_) : 0;
}

bool TKroKursor::TylkoCzyta() const
{
    return !stmt_ || sqlite3_stmt_readonly(stmt_) != 0;
}

QString TKroKursor::NazwaKolumny(int nr) const
{
    return stmt_ ? QString::fromUtf8(sqlite3_column_name(stmt_, nr)) : QString();
}

QString TKroPole::JakoTekst() const
{
    return wlasciciel_->Kursor().KolumnaTekst(nr_);
}

qint32 TKroPole::JakoLiczba() const
{
    return qint32(wlasciciel_->Kursor().KolumnaInt64(nr_));
}

qint64 TKroPole::JakoLiczba64() const
{
    return wlasciciel_->Kursor().KolumnaInt64(nr_);
}

double TKroPole::JakoUlamek() const
{
    return wlasciciel_->Kursor().KolumnaUlamek(nr_);
}

bool TKroPole::CzyNull() const
{
    return wlasciciel_->Kursor().KolumnaNull(nr_);
}

TKroWiersze::TKroWiersze(std::unique_ptr<TKroKursor> kursor)
    : TKroWiersze(std::move(kursor), nullptr)
{
}

TKroWiersze::TKroWiersze(std::unique_ptr<TKroKursor> kursor, std::function<void(bool)> koniec)
    : kursor_(std::move(kursor))
    , koniec_(std::move(koniec))
{
    try {
        KoniecWierszy = !kursor_->Krok();
    } catch (...) {
        kursor_.reset();
        Zakoncz(false);
        throw;
    }
    // The columns after the first step: a kept statement is prepared again
    // there when the schema changed since, and may have other columns.
    const int n = kursor_->LiczbaKolumn();
    pola_.reserve(n);
    for (int i = 0; i < n; ++i)
        pola_.append(TKroPole(this, i));
    if (KoniecWierszy)
        Zakoncz(true);
}

TKroWiersze::~TKroWiersze()
{
    kursor_.reset();
    Zakoncz(false);
}

void TKroWiersze::Zakoncz(bool zWyjatkami)
{
    if (!koniec_)
        return;
    const std::function<void(bool)> k = std::move(koniec_);
    koniec_ = nullptr;
    k(zWyjatkami);
}

void TKroWiersze::Dalej()
{
    if (KoniecWierszy)
        return;
    KoniecWierszy = !kursor_->Krok();
    if (KoniecWierszy)
        Zakoncz(true);
}

const QStringList& TKroWiersze::NazwyKolumn() const
{
    // The names stay readable after the last row: SQLite keeps them while
    // the statement lives, and the reader keeps its statement.
    if (!saNazwy_ && kursor_) {
        const int n = kursor_->LiczbaKolumn();
        nazwy_.reserve(n);
        for (int i = 0; i < n; ++i)
            nazwy_.append(kursor_->NazwaKolumny(i));
        saNazwy_ = true;
    }
    return nazwy_;
}

const TKroPole& TKroWiersze::Pole(const QString& nazwa) const
{
    const QStringList& nazwy = NazwyKolumn();
    for (int i = 0; i < nazwy.size(); ++i)
        if (RowneAscii(nazwy.at(i), nazwa))
            return pola_.at(i);
    throw EKroDb(Formatuj(rsBrakKolumny, {nazwa}));
}

// ---------------------------------------------------------------- wrapper

QString TKroDb::TrybDziennika = QStringLiteral("PERSIST");

namespace {
QString& Biblioteka()
{
    static QString b = QStringLiteral("sqlite3.dll");
    return b;
}
} // namespace

void TKroDb::UstawBibliotekeSqlite(const QString& sciezka)
{
    if (!sciezka.isEmpty())
        Biblioteka() = sciezka;
}

QString TKroDb::BibliotekaSqlite()
{
    return Biblioteka();
}

TKroDb::TKroDb() = default;

TKroDb::~TKroDb()
{
    Zamknij();
}

bool TKroDb::WTransakcji() const
{
    return db_ && !sqlite3_get_autocommit(db_);
}

void TKroDb::WymagajOtwartej() const
{
    if (!db_)
        throw EKroDb(rsBazaZamknieta);
}

namespace {

// Before SQLite's first use in the process: no count of the memory in use
// (the program reads none and sets no heap limit), which spares every
// allocation of SQLite a global lock.
// Statement journals are held in memory whatever their size (the temporary
// storage itself may then be in files: see TKroDb::Otworz). False when
// SQLite was already started by someone else and kept its own setting.
bool dziennikiPolecenWPamieci = false;

void UstawSqlite()
{
    static const bool ustawione = [] {
        sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
        dziennikiPolecenWPamieci = sqlite3_config(SQLITE_CONFIG_STMTJRNL_SPILL, -1) == SQLITE_OK;
        return true;
    }();
    Q_UNUSED(ustawione);
}

} // namespace

namespace {

// Nothing that can be written: the write permission is gone for us, or the
// owner took it away (as the superuser the program could write anyway).
bool TylkoDoOdczytu(const QFileInfo& info)
{
    return !info.isWritable() || !info.permissions().testFlag(QFileDevice::WriteOwner);
}

} // namespace

void SprawdzSciezkeBazy(const QString& sciezka)
{
    const QFileInfo info(sciezka);
    const QString nazwa = QDir::toNativeSeparators(info.absoluteFilePath());
    if (info.isDir())
        throw EKroDb(Formatuj(rsSciezkaToFolder, {nazwa}));
    // SQLite could not keep its journal or a single change where nothing
    // may be written.
    if (info.exists() && TylkoDoOdczytu(info))
        throw EKroDb(Formatuj(rsPlikTylkoDoOdczytu, {nazwa}));
    const QFileInfo folder(info.absolutePath());
    if (folder.isDir() && TylkoDoOdczytu(folder))
        throw EKroDb(Formatuj(rsFolderTylkoDoOdczytu, {QDir::toNativeSeparators(folder.absoluteFilePath())}));
}

void TKroDb::Otworz(const QString& sciezka)
{
    Zamknij();
    SprawdzSciezkeBazy(sciezka);
    // The exclusive lock is taken by a write, which would give an empty file
    // a database header (and a journal) before any check could refuse it.
    const QFileInfo info(sciezka);
    if (Wylaczny && info.isFile() && info.size() == 0)
        throw EKroDb(Formatuj(rsPustyPlik, {QDir::toNativeSeparators(info.absoluteFilePath())}));
    UstawSqlite();
    plik_ = sciezka;
    const QByteArray u = sciezka.toUtf8();
    sqlite3* db = nullptr;
    const int rc = sqlite3_open_v2(u.constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        const QString blad = db ? BladSqlite(db) : QString::fromUtf8(sqlite3_errstr(rc));
        sqlite3_close(db);
        throw EKroDb(Formatuj(rsBladBazy, {rc, blad}));
    }
    db_ = db;
    ZarejestrujPlikRodziny(this, sciezka);
    sqlite3_extended_result_codes(db_, 0);
    ZapomnijSchemat();
    PodepnijHaki();
    // A family file received from someone else is outside input: its schema
    // code (triggers, views, generated columns) may not call the program's
    // own functions, and no statement may damage the file's structure.
    sqlite3_db_config(db_, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
    sqlite3_db_config(db_, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    Surowo(db_, "PRAGMA trusted_schema = OFF");
    Surowo(db_, "PRAGMA foreign_keys = ON");
    Polacz();
    glebokosc_ = 0;
    if (WTransakcji())
        Surowo(db_, "COMMIT");
}

void TKroDb::OtworzDoOdczytu(const QString& sciezka)
{
    Zamknij();
    UstawSqlite();
    plik_ = sciezka;
    // As an immutable file: SQLite then takes no lock and never opens or
    // writes a "-shm" or "-wal" file beside it, also for a file left in WAL
    // mode. An index file never changes while the program uses it.
    const QByteArray u = QByteArrayLiteral("file:") + QUrl::toPercentEncoding(sciezka, QByteArrayLiteral("/"))
        + QByteArrayLiteral("?immutable=1");
    sqlite3* db = nullptr;
    const int rc = sqlite3_open_v2(u.constData(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
    if (rc != SQLITE_OK) {
        const QString blad = db ? BladSqlite(db) : QString::fromUtf8(sqlite3_errstr(rc));
        sqlite3_close(db);
        throw EKroDb(Formatuj(rsBladBazy, {rc, blad}));
    }
    db_ = db;
    sqlite3_extended_result_codes(db_, 0);
    ZapomnijSchemat();
    PodepnijHaki();
    sqlite3_db_config(db_, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
    sqlite3_db_config(db_, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    Surowo(db_, "PRAGMA trusted_schema = OFF");
    Surowo(db_, "PRAGMA query_only = ON");
    sqlite3_busy_timeout(db_, kCzekanieNaBlokadeMs);
    glebokosc_ = 0;
}

void TKroDb::Polacz()
{
    int rc = sqlite3_create_function(db_, "like", 2, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, FunkcjaLike,
                                     nullptr, nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_create_function(db_, "like", 3, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, FunkcjaLike,
                                     nullptr, nullptr);
    if (rc != SQLITE_OK) {
        Rozlacz();
        throw EKroDb(rsBrakLike);
    }
    // One wait for the lock in all: every statement of this step waits only
    // for what is left of the five seconds.
    QElapsedTimer czas;
    czas.start();
    const auto czekajReszte
        = [&] { sqlite3_busy_timeout(db_, int(qMax<qint64>(0, kCzekanieNaBlokadeMs - czas.elapsed()))); };
    czekajReszte();
    Surowo(db_, QStringLiteral("PRAGMA cache_size = %1").arg(-65536).toUtf8().constData());
    // Statement journals in memory: in exclusive locking mode the first one
    // that outgrows its memory would stay a file in the temporary folder for
    // the life of the connection, and every later statement of a long block
    // would then write each page it touches there (a system call per page).
    // They are held in memory by the process-wide setting; the other
    // temporary storage then stays in files, so that a large sort (an index
    // made anew) is merged from sorted runs, by worker threads where allowed,
    // instead of one list in memory. Without that setting everything
    // temporary stays in memory.
    Surowo(db_, dziennikiPolecenWPamieci ? "PRAGMA temp_store = FILE" : "PRAGMA temp_store = MEMORY");

    const QString zajeta = Formatuj(rsRodzinaZajeta, {kCrLf, plik_, kCrLf, kCrLf});
    const bool usun = TrybDziennika.compare(QLatin1String("DELETE"), Qt::CaseInsensitive) == 0;
    czekajReszte();
    rc = Surowo(db_, usun ? "PRAGMA journal_mode = DELETE" : "PRAGMA journal_mode = PERSIST");
    if ((rc & 0xFF) == SQLITE_BUSY) {
        Rozlacz();
        throw EKroDbZajeta(zajeta);
    }
    if (Wylaczny) {
        rc = Surowo(db_, "PRAGMA locking_mode = EXCLUSIVE");
        czekajReszte();
        if (rc == SQLITE_OK)
            rc = Surowo(db_, "BEGIN EXCLUSIVE");
        if (rc != SQLITE_OK) {
            const QString blad = BladSqlite(db_);
            Rozlacz();
            if ((rc & 0xFF) == SQLITE_BUSY || (rc & 0xFF) == SQLITE_LOCKED)
                throw EKroDbZajeta(zajeta);
            throw EKroDb(Formatuj(rsNieZajetoPliku, {blad}));
        }
        Surowo(db_, "COMMIT");
    }
    sqlite3_busy_timeout(db_, kCzekanieNaBlokadeMs);
}

void TKroDb::PodepnijHaki()
{
    static std::atomic<quint64> polaczenia {0};
    numerPolaczenia_ = ++polaczenia;
    zmianyOsob_ = 0;
    wierszeZmianOsob_.clear();
    poczatekZmianOsob_ = 0;
    sqlite3_set_authorizer(db_, &TKroDb::Autoryzacja, this);
    sqlite3_rollback_hook(db_, &TKroDb::PoWycofaniu, this);
    sqlite3_update_hook(db_, &TKroDb::PoZmianieWiersza, this);
}

void TKroDb::PoZmianieWiersza(void* db, int, const char* baza, const char* tabela, long long wiersz)
{
    if (!tabela || !baza || std::strcmp(baza, "main") != 0)
        return;
    const bool nazwa = std::strcmp(tabela, "person_name") == 0;
    if (!nazwa && std::strcmp(tabela, "person") != 0)
        return;
    // The rows of the last few thousand changes are kept; a longer run
    // (an import) leaves only its count.
    constexpr size_t kPamietanych = 4096;
    TKroDb* t = static_cast<TKroDb*>(db);
    ++t->zmianyOsob_;
    if (t->wierszeZmianOsob_.size() < kPamietanych) {
        t->wierszeZmianOsob_.push_back({nazwa, qint64(wiersz)});
    } else {
        t->wierszeZmianOsob_.clear();
        t->poczatekZmianOsob_ = t->zmianyOsob_;
    }
}

bool TKroDb::ZmianyOsobOd(quint64 od, std::vector<TZmianaOsoby>& zmiany) const
{
    zmiany.clear();
    if (od < poczatekZmianOsob_ || od > zmianyOsob_)
        return false;
    zmiany.assign(wierszeZmianOsob_.begin() + qsizetype(od - poczatekZmianOsob_), wierszeZmianOsob_.end());
    return true;
}

void TKroDb::ZmianyOsobBezWierszy()
{
    ++zmianyOsob_;
    wierszeZmianOsob_.clear();
    poczatekZmianOsob_ = zmianyOsob_;
}

void TKroDb::Rozlacz()
{
    if (db_) {
        sqlite3_close_v2(db_);
        db_ = nullptr;
        WyrejestrujPlikRodziny(this);
    }
}

void TKroDb::Zamknij()
{
    for (sqlite3_stmt* s : std::as_const(przygotowane_))
        sqlite3_finalize(s);
    przygotowane_.clear();
    if (pula_) {
        pula_->Zamknij();
        pula_.reset();
    }
    glebokosc_ = 0;
    PrzedZatwierdzeniem = nullptr;
    PrzedZapisem = nullptr;
    if (db_)
        ZmienWstrzymane(db_, nullptr);
    powodWstrzymania_.clear();
    if (WTransakcji())
        Surowo(db_, "ROLLBACK");
    Rozlacz();
    ZapomnijSchemat();
}

bool TKroDb::ZacznijTransakcjeGdyTrzeba()
{
    WymagajOtwartej();
    if (WTransakcji())
        return false;
    const int rc = Surowo(db_, "BEGIN");
    if (rc != SQLITE_OK)
        RzucBladBazy(db_, rc);
    ++numerTransakcji_;
    return true;
}

void TKroDb::ZakonczWlasnyOdczyt(quint64 nr, bool zWyjatkami)
{
    if (!db_ || glebokosc_ != 0 || nr != numerTransakcji_ || !WTransakcji())
        return;
    if (sqlite3_txn_state(db_, nullptr) != SQLITE_TXN_WRITE) {
        // Nothing written: the read transaction just ends.
        if (Surowo(db_, "COMMIT") != SQLITE_OK)
            Surowo(db_, "ROLLBACK");
        return;
    }
    if (zWyjatkami) {
        Zatwierdz();
        return;
    }
    try {
        Zatwierdz();
    } catch (...) {
        if (WTransakcji())
            Surowo(db_, "ROLLBACK");
    }
}

void TKroDb::ZatwierdzBezHaka()
{
    if (WTransakcji()) {
        const int rc = Surowo(db_, "COMMIT");
        if (rc != SQLITE_OK)
            RzucBladBazy(db_, rc);
    }
}

std::unique_ptr<TKroKursor> TKroDb::KursorWTransakcji(
    const QString& sql, const TKroParamy& parametry, bool zamien, bool* wlasna)
{
    int ile = 0;
    const QString tekst = zamien ? ZamienZnakiZapytania(sql, ile) : sql;
    if (zamien)
        SprawdzLiczbe(ile, parametry.size(), sql);
    const bool zaczeta = ZacznijTransakcjeGdyTrzeba();
    if (wlasna)
        *wlasna = zaczeta && glebokosc_ == 0;
    OdnowLimit();
    // The names :p1, :p2, ... follow the order of the placeholders, so
    // binding by position binds each parameter to its own name.
    try {
        return std::make_unique<TKroKursor>(db_, tekst, parametry);
    } catch (...) {
        if (wlasna && *wlasna)
            ZakonczWlasnyOdczyt(numerTransakcji_, false);
        throw;
    }
}

// One value of a read; a transaction that the read began at depth 0 ends
// with it (through the hook when the statement wrote).
template <class T, class F> T TKroDb::Odczyt(const QString& sql, const TKroParamy& parametry, F&& wartosc)
{
    bool wlasna = false;
    T wynik {};
    {
        auto k = KursorWTransakcji(sql, parametry, true, &wlasna);
        const quint64 nr = numerTransakcji_;
        try {
            wynik = wartosc(*k);
        } catch (...) {
            k.reset();
            if (wlasna)
                ZakonczWlasnyOdczyt(nr, false);
            throw;
        }
        k.reset();
        if (wlasna)
            ZakonczWlasnyOdczyt(nr, true);
    }
    return wynik;
}

void TKroDb::Bramka()
{
    if (!PrzedZapisem || !db_)
        return;
    // A copy: the hook may clear or replace itself.
    const THak hak = PrzedZapisem;
    hak(*this);
}

void TKroDb::WstrzymajZapis(const QString& powod)
{
    WymagajOtwartej();
    const int rc = Surowo(db_, "PRAGMA query_only = 1");
    if (rc != SQLITE_OK)
        RzucBladBazy(db_, rc);
    powodWstrzymania_ = powod.isEmpty() ? QStringLiteral("-") : powod;
    ZmienWstrzymane(db_, &powodWstrzymania_);
}

void TKroDb::WznowZapis()
{
    if (powodWstrzymania_.isEmpty())
        return;
    powodWstrzymania_.clear();
    if (!db_)
        return;
    ZmienWstrzymane(db_, nullptr);
    const int rc = Surowo(db_, "PRAGMA query_only = 0");
    if (rc != SQLITE_OK)
        RzucBladBazy(db_, rc);
}

void TKroDb::Wykonaj(const QString& sql)
{
    if (glebokosc_ == 0)
        Bramka();
    {
        auto k = KursorWTransakcji(sql, {}, false);
        if (k->Pusty())
            throw EKroDb(rsPustePolecenie);
        while (k->Krok()) {
        }
    }
    if (glebokosc_ == 0)
        Zatwierdz();
}

void TKroDb::WykonajZ(const QString& sql, const TKroParamy& parametry)
{
    if (glebokosc_ >= 1 && WTransakcji()) {
        WykonajPrzygotowane(sql, parametry);
        return;
    }
    if (glebokosc_ == 0)
        Bramka();
    {
        auto k = KursorWTransakcji(sql, parametry, true);
        while (k->Krok()) {
        }
    }
    if (glebokosc_ == 0)
        Zatwierdz();
}

void TKroDb::WykonajPrzygotowane(const QString& sql, const TKroParamy& parametry)
{
    sqlite3_stmt* stmt = przygotowane_.value(sql, nullptr);
    if (!stmt) {
        const QByteArray u = sql.toUtf8();
        const int rc = sqlite3_prepare_v2(db_, u.constData(), int(u.size()), &stmt, nullptr);
        if (rc != SQLITE_OK || !stmt) {
            sqlite3_finalize(stmt);
            throw EKroDb(Formatuj(rsBladPolecenia, {rc, BladSqlite(db_)}), sql);
        }
        przygotowane_.insert(sql, stmt);
    }
    // The texts outlive the reset below, which lets go of their bindings;
    // a statement run while another one is (from inside SQLite) binds its
    // texts as copies.
    const bool wlasneTeksty = !tekstyZajete_;
    struct TPoUzyciu {
        sqlite3_stmt* s;
        bool* zajete;
        ~TPoUzyciu()
        {
            sqlite3_reset(s);
            sqlite3_clear_bindings(s);
            if (zajete)
                *zajete = false;
        }
    } poUzyciu{stmt, wlasneTeksty ? &tekstyZajete_ : nullptr};
    tekstyZajete_ = true;
    SprawdzLiczbe(sqlite3_bind_parameter_count(stmt), parametry.size(), sql);
    Zwiaz(stmt, parametry, wlasneTeksty ? &tekstyParametrow_ : nullptr);
    OdnowLimit();
    const int rc = sqlite3_step(stmt);
    RzucGdyPrzerwane(rc, sql);
    RzucGdyWstrzymany(db_, rc, sql);
    if (rc != SQLITE_DONE && rc != SQLITE_ROW)
        throw EKroDb(Formatuj(rsBladPolecenia, {rc, BladSqlite(db_)}), sql);
}

qint64 TKroDb::LiczbaZ(const QString& sql, const TKroParamy& parametry)
{
    return Odczyt<qint64>(sql, parametry, [](TKroKursor& k) -> qint64 {
        if (!k.Krok() || k.KolumnaNull(0))
            return 0;
        return k.KolumnaInt64(0);
    });
}

QString TKroDb::TekstZ(const QString& sql, const TKroParamy& parametry)
{
    return Odczyt<QString>(sql, parametry, [](TKroKursor& k) -> QString {
        if (!k.Krok())
            return QString();
        return k.KolumnaTekst(0);
    });
}

qint64 TKroDb::Liczba(const QString& sql)
{
    return LiczbaZ(sql, {});
}

QString TKroDb::Tekst(const QString& sql)
{
    return TekstZ(sql, {});
}

std::unique_ptr<TKroZbior> TKroDb::Zapytanie(const QString& sql, const TKroParamy& parametry)
{
    bool wlasna = false;
    auto k = KursorWTransakcji(sql, parametry, true, &wlasna);
    if (!wlasna)
        return std::make_unique<TKroZbior>(std::move(k));
    // The dataset ends the transaction it began after its last row.
    const quint64 nr = numerTransakcji_;
    return std::make_unique<TKroZbior>(
        std::move(k), [this, nr](bool zWyjatkami) { ZakonczWlasnyOdczyt(nr, zWyjatkami); });
}

std::unique_ptr<TKroKursor> TKroDb::Kursor(const QString& sql, const TKroParamy& parametry)
{
    WymagajOtwartej();
    SprawdzLiczbe(LiczbaZnakowZapytania(sql), parametry.size(), sql);
    OdnowLimit();
    return std::make_unique<TKroKursor>(db_, sql, parametry);
}

std::unique_ptr<TKroWiersze> TKroDb::Wiersze(const QString& sql, const TKroParamy& parametry)
{
    return std::make_unique<TKroWiersze>(Kursor(sql, parametry));
}

std::unique_ptr<TKroKursor> TKroDb::KursorPowtarzany(const QString& sql, const TKroParamy& parametry)
{
    WymagajOtwartej();
    if (!pula_)
        pula_ = std::make_shared<TKroPulaPolecen>();
    sqlite3_stmt* stmt = pula_->Wez(sql);
    if (!stmt) {
        const QByteArray u = sql.toUtf8();
        const int rc = sqlite3_prepare_v3(db_, u.constData(), int(u.size()), SQLITE_PREPARE_PERSISTENT, &stmt, nullptr);
        if (rc != SQLITE_OK) {
            const QString blad = BladSqlite(db_);
            sqlite3_finalize(stmt);
            RzucGdyPrzerwane(rc, sql);
            throw EKroDb(Formatuj(rsBladZapytania, {rc, blad}), sql);
        }
        if (!stmt) {
            // A text without a statement: an empty reader, as Kursor gives.
            SprawdzLiczbe(0, parametry.size(), sql);
            return std::make_unique<TKroKursor>(db_, nullptr, nullptr, sql);
        }
        pula_->Pozycz();
    }
    // Owned by the cursor from here: an error below gives it back.
    auto k = std::make_unique<TKroKursor>(db_, stmt, pula_, sql);
    SprawdzLiczbe(sqlite3_bind_parameter_count(stmt), parametry.size(), sql);
    Zwiaz(stmt, parametry);
    OdnowLimit();
    return k;
}

std::unique_ptr<TKroWiersze> TKroDb::WierszePowtarzane(const QString& sql, const TKroParamy& parametry)
{
    return std::make_unique<TKroWiersze>(KursorPowtarzany(sql, parametry));
}

int TKroDb::LiczbaPrzygotowanychOdczytow() const
{
    return pula_ ? pula_->Liczba() : 0;
}

TKroOdczyt::TKroOdczyt(TKroDb& db)
    : db_(db)
{
    if (!db_.Otwarta() || db_.Glebokosc() > 0 || db_.WTransakcji())
        return;
    wlasny_ = db_.ZacznijTransakcjeGdyTrzeba();
    nr_ = db_.numerTransakcji_;
}

TKroOdczyt::~TKroOdczyt()
{
    // Ends only its own transaction, and only when no block took it over.
    if (wlasny_)
        db_.ZakonczWlasnyOdczyt(nr_, false);
}

qint64 TKroDb::OstatniId() const
{
    return db_ ? sqlite3_last_insert_rowid(db_) : 0;
}

void TKroDb::ZacznijBlok()
{
    if (glebokosc_ == 0) {
        Bramka();
        ZacznijTransakcjeGdyTrzeba();
    }
    ++glebokosc_;
}

void TKroDb::ZakonczBlok()
{
    if (glebokosc_ > 0)
        --glebokosc_;
    if (glebokosc_ < 1)
        Zatwierdz();
}

void TKroDb::WycofajBlok()
{
    glebokosc_ = 0;
    if (WTransakcji())
        Surowo(db_, "ROLLBACK");
}

void TKroDb::Zatwierdz()
{
    if (PrzedZatwierdzeniem && WTransakcji()) {
        ++glebokosc_;
        try {
            PrzedZatwierdzeniem(*this);
        } catch (...) {
            glebokosc_ = 0;
            if (WTransakcji())
                Surowo(db_, "ROLLBACK");
            throw;
        }
        --glebokosc_;
    }
    ZatwierdzBezHaka();
}

bool TKroDb::TabelaIstnieje(const QString& nazwa)
{
    const auto it = tabele_.constFind(nazwa);
    if (it != tabele_.cend())
        return *it;
    const bool jest
        = LiczbaZ(QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type IN ('table', 'view') AND name = ?"),
              {ParamTekst(nazwa)})
        > 0;
    tabele_.insert(nazwa, jest);
    return jest;
}

bool TKroDb::KolumnaIstnieje(const QString& tabela, const QString& kolumna)
{
    const QString klucz = tabela + QLatin1Char('\n') + kolumna;
    const auto it = kolumny_.constFind(klucz);
    if (it != kolumny_.cend())
        return *it;
    const bool jest = LiczbaZ(QStringLiteral("SELECT COUNT(*) FROM pragma_table_info(?) WHERE name = ?"),
                          {ParamTekst(tabela), ParamTekst(kolumna)})
        > 0;
    kolumny_.insert(klucz, jest);
    return jest;
}

void TKroDb::ZapomnijSchemat()
{
    tabele_.clear();
    kolumny_.clear();
}

// Called by SQLite for every action of a statement it prepares on this
// connection (also one run on the raw handle); allows everything. A
// statement that may change the schema drops the answers of the probes.
int TKroDb::Autoryzacja(void* db, int akcja, const char* a, const char*, const char*, const char*)
{
    bool schemat = false;
    switch (akcja) {
    case SQLITE_CREATE_INDEX:
    case SQLITE_CREATE_TABLE:
    case SQLITE_CREATE_TEMP_INDEX:
    case SQLITE_CREATE_TEMP_TABLE:
    case SQLITE_CREATE_TEMP_TRIGGER:
    case SQLITE_CREATE_TEMP_VIEW:
    case SQLITE_CREATE_TRIGGER:
    case SQLITE_CREATE_VIEW:
    case SQLITE_CREATE_VTABLE:
    case SQLITE_DROP_INDEX:
    case SQLITE_DROP_TABLE:
    case SQLITE_DROP_TEMP_INDEX:
    case SQLITE_DROP_TEMP_TABLE:
    case SQLITE_DROP_TEMP_TRIGGER:
    case SQLITE_DROP_TEMP_VIEW:
    case SQLITE_DROP_TRIGGER:
    case SQLITE_DROP_VIEW:
    case SQLITE_DROP_VTABLE:
    case SQLITE_ALTER_TABLE:
    case SQLITE_ATTACH:
    case SQLITE_DETACH:
        schemat = true;
        break;
    case SQLITE_INSERT:
    case SQLITE_UPDATE:
    case SQLITE_DELETE:
        // The schema table itself, written with writable_schema on.
        schemat = a && (qstrcmp(a, "sqlite_master") == 0 || qstrcmp(a, "sqlite_schema") == 0);
        break;
    default:
        break;
    }
    if (schemat)
        static_cast<TKroDb*>(db)->ZapomnijSchemat();
    return SQLITE_OK;
}

// A rollback takes back the schema changes of its transaction too.
void TKroDb::PoWycofaniu(void* db)
{
    static_cast<TKroDb*>(db)->ZapomnijSchemat();
}

QStringList TKroDb::Tabele()
{
    QStringList wirtualne;
    for (auto z = Zapytanie(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' "
                                           "AND COALESCE(sql, '') LIKE 'CREATE VIRTUAL TABLE%'"));
         !z->KoniecWierszy; z->Dalej())
        wirtualne.append(z->PoleNr(0).JakoTekst().toLower() + QLatin1Char('_'));
    QStringList wynik;
    for (auto z = Zapytanie(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' "
                                           "AND name NOT LIKE 'sqlite_%' "
                                           "AND COALESCE(sql, '') NOT LIKE 'CREATE VIRTUAL TABLE%' ORDER BY name"));
         !z->KoniecWierszy; z->Dalej()) {
        const QString nazwa = z->PoleNr(0).JakoTekst();
        const QString mala = nazwa.toLower();
        bool cien = false;
        for (const QString& v : std::as_const(wirtualne))
            if (mala.startsWith(v)) {
                cien = true;
                break;
            }
        if (!cien)
            wynik.append(nazwa);
    }
    return wynik;
}

QStringList TKroDb::Kolumny(const QString& schemat, const QString& tabela)
{
    const QString s = schemat.isEmpty() ? QStringLiteral("main") : schemat;
    QStringList wynik;
    for (auto z = Zapytanie(QStringLiteral("PRAGMA %1.table_info(%2)").arg(CytujIdentyfikator(s),
                                                                           CytujIdentyfikator(tabela)));
         !z->KoniecWierszy; z->Dalej())
        wynik.append(z->Pole(QStringLiteral("name")).JakoTekst());
    return wynik;
}

bool TKroDb::SaOdroczoneNaruszenia()
{
    WymagajOtwartej();
    int biezaca = 0, najwyzsza = 0;
    if (sqlite3_db_status(db_, SQLITE_DBSTATUS_DEFERRED_FKS, &biezaca, &najwyzsza, 0) != SQLITE_OK)
        throw EKroDb(rsBrakStanuKluczy);
    return biezaca > 0;
}

// ---------------------------------------------------------------- family files and scripts

namespace {

const TNapis rsBrakSkryptu("krodb.rsbrakskryptu", "Nie znaleziono pliku skryptu: %s");
const TNapis rsBladInstrukcji("krodb.rsbladinstrukcji", "Błąd wykonania instrukcji nr %d: %s");
const TNapis rsKopiaWTransakcji("krodb.rskopiawtransakcji", "Kopii rodziny nie wolno robić w środku bloku transakcji.");
const TNapis rsKopiaIstnieje("krodb.rskopiaistnieje", "Plik kopii już istnieje: %s");
const TNapis rsPolecenieWTransakcji("krodb.rspoleceniewtransakcji",
                                    "Tego polecenia nie wolno wykonać w środku bloku transakcji.");
const TNapis rsBladOdczytuRodziny("krodb.rsbladodczyturodziny", "Nie udało się odczytać pliku rodziny %s (kod %d).");
const TNapis rsBladZapisuKopii("krodb.rsbladzapisukopii", "Nie udało się zapisać kopii rodziny %s: %s");
const TNapis rsBladSynchronizacji("krodb.rsbladsynchronizacji", "Nie udało się zapisać na dysku pliku %s: %s");

// The system's text of an error number.
QString BladSystemu(int kod)
{
    return QString::fromLocal8Bit(std::strerror(kod));
}

// The byte copy declines files of this size and larger.
constexpr qint64 kGranicaKopii = 0x40000000;
constexpr int kBuforKopii = 0x100000;

} // namespace

bool TKroDb::KopiujDo(const QString& plik)
{
    if (glebokosc_ > 0)
        throw EKroDb(rsKopiaWTransakcji);
    if (QFileInfo::exists(plik))
        throw EKroDb(Formatuj(rsKopiaIstnieje, {plik}));
    const QString tryb = Tekst(QStringLiteral("PRAGMA journal_mode"));
    if (tryb.compare(QLatin1String("DELETE"), Qt::CaseInsensitive) != 0
        && tryb.compare(QLatin1String("PERSIST"), Qt::CaseInsensitive) != 0)
        return false;
    // An open transaction is committed as every other: through the hook.
    Zatwierdz();

    char* blad = nullptr;
    if (sqlite3_exec(db_, "BEGIN; SELECT COUNT(*) FROM sqlite_master;", nullptr, nullptr, &blad) != SQLITE_OK) {
        sqlite3_free(blad);
        Surowo(db_, "ROLLBACK");
        return false;
    }
    // Ends the read transaction however the copy ends.
    struct TKoniecOdczytu {
        sqlite3* db;
        ~TKoniecOdczytu() { Surowo(db, "COMMIT"); }
    } koniec{db_};

    // The bytes are read through SQLite's own handle of the file: opening
    // and closing a second descriptor of the file would drop every POSIX
    // lock the process holds on it, the family's exclusive lock among them.
    sqlite3_file* zrodlo = nullptr;
    if (sqlite3_file_control(db_, "main", SQLITE_FCNTL_FILE_POINTER, &zrodlo) != SQLITE_OK || !zrodlo
        || !zrodlo->pMethods)
        return false;
    sqlite3_int64 rozmiar = 0;
    int rc = zrodlo->pMethods->xFileSize(zrodlo, &rozmiar);
    if (rc != SQLITE_OK)
        throw EKroDb(Formatuj(rsBladOdczytuRodziny, {plik_, rc}));
    if (rozmiar >= kGranicaKopii)
        return false;

    QFile cel(plik);
    if (!cel.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        throw EKroDb(Formatuj(rsBladZapisuKopii, {plik, cel.errorString()}));
    try {
        QByteArray bufor(kBuforKopii, Qt::Uninitialized);
        sqlite3_int64 pozycja = 0;
        for (;;) {
            const int ile = int(qMin<sqlite3_int64>(kBuforKopii, rozmiar - pozycja));
            if (ile > 0) {
                rc = zrodlo->pMethods->xRead(zrodlo, bufor.data(), ile, pozycja);
                if (rc != SQLITE_OK)
                    throw EKroDb(Formatuj(rsBladOdczytuRodziny, {plik_, rc}));
                if (cel.write(bufor.constData(), ile) != ile)
                    throw EKroDb(Formatuj(rsBladZapisuKopii, {plik, cel.errorString()}));
                pozycja += ile;
            }
            if (ile < kBuforKopii)
                break;
        }
        if (!cel.flush())
            throw EKroDb(Formatuj(rsBladZapisuKopii, {plik, cel.errorString()}));
        if (::fsync(cel.handle()) != 0)
            throw EKroDb(Formatuj(rsBladZapisuKopii, {plik, BladSystemu(errno)}));
        cel.close();
    } catch (...) {
        cel.close();
        cel.remove();
        throw;
    }
    return true;
}

void TKroDb::WykonajPozaBlokiem(const QString& sql, const TKroParamy& parametry)
{
    if (glebokosc_ >= 1)
        throw EKroDb(rsPolecenieWTransakcji, sql);
    WymagajOtwartej();
    Bramka();
    SprawdzLiczbe(LiczbaZnakowZapytania(sql), parametry.size(), sql);
    Zatwierdz();
    TStmt stmt;
    const QByteArray u = sql.toUtf8();
    int rc = sqlite3_prepare_v2(db_, u.constData(), int(u.size()), &stmt.s, nullptr);
    if (rc != SQLITE_OK)
        throw EKroDb(Formatuj(rsBladPolecenia, {rc, BladSqlite(db_)}), sql);
    Zwiaz(stmt.s, parametry);
    OdnowLimit();
    rc = sqlite3_step(stmt.s);
    RzucGdyPrzerwane(rc, sql);
    RzucGdyWstrzymany(db_, rc, sql);
    if (rc != SQLITE_DONE && rc != SQLITE_ROW)
        throw EKroDb(Formatuj(rsBladPolecenia, {rc, BladSqlite(db_)}), sql);
}

int TKroDb::WykonajSkrypt(const QString& plik)
{
    QFile f;
    if (!QFileInfo(plik).isFile())
        throw EKroDb(Formatuj(rsBrakSkryptu, {plik}));
    try {
        OtworzPlikObcy(f, plik);
    } catch (const EKroPlikObcy& e) {
        throw EKroDb(e.Komunikat());
    }
    QString tekst = QString::fromUtf8(f.readAll());
    if (tekst.startsWith(QChar(0xFEFF)))
        tekst.remove(0, 1);
    // Lines joined by CR LF, whatever the file used.
    QStringList linie = tekst.split(QLatin1Char('\n'));
    if (!linie.isEmpty() && linie.last().isEmpty())
        linie.removeLast();
    for (QString& l : linie)
        if (l.endsWith(QLatin1Char('\r')))
            l.chop(1);
    return WykonajTekstSkryptu(linie.isEmpty() ? QString() : linie.join(kCrLf) + kCrLf);
}

int TKroDb::WykonajTekstSkryptu(const QString& tekst)
{
    if (glebokosc_ == 0)
        Bramka();
    const QStringList instrukcje = PodzielSkrypt(tekst);
    int ile = 0;
    for (const QString& sql : instrukcje) {
        try {
            auto k = KursorWTransakcji(sql, {}, false);
            while (k->Krok()) {
            }
        } catch (const EKro& e) {
            throw EKroDb(Formatuj(rsBladInstrukcji, {ile + 1, e.Komunikat()}), sql);
        } catch (const std::exception& e) {
            throw EKroDb(Formatuj(rsBladInstrukcji, {ile + 1, QString::fromUtf8(e.what())}), sql);
        }
        ++ile;
    }
    if (glebokosc_ == 0)
        Zatwierdz();
    return ile;
}

void SynchronizujPlik(const QString& sciezka)
{
    const int fd = ::open(QFile::encodeName(sciezka).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        throw EKroDb(Formatuj(rsBladSynchronizacji, {sciezka, BladSystemu(errno)}));
    const int rc = ::fsync(fd);
    const int kod = errno;
    ::close(fd);
    if (rc != 0)
        throw EKroDb(Formatuj(rsBladSynchronizacji, {sciezka, BladSystemu(kod)}));
}

bool UsunPlikRodziny(const QString& sciezka)
{
    if (!QFile::remove(sciezka))
        return false;
    const QString dziennik = sciezka + QStringLiteral("-journal");
    if (QFileInfo::exists(dziennik))
        QFile::remove(dziennik);
    return true;
}

QStringList TokenySql(const QString& sql)
{
    QStringList wynik;
    const int n = sql.size();
    auto znak = [&](int i) { return i < n ? sql.at(i) : QChar(); };
    auto czesc = [](QChar c) { return c.isLetterOrNumber() || c == u'_' || c == u'$' || c.unicode() >= 0x80; };
    // The text between the quote at i and its closing one (a doubled closing
    // character stands for itself); i ends past the closing quote.
    auto wCudzyslowie = [&](int& i, QChar koniec) {
        QString t;
        for (++i; i < n; ++i) {
            if (sql.at(i) == koniec) {
                if (koniec != u']' && znak(i + 1) == koniec) {
                    t += koniec;
                    ++i;
                    continue;
                }
                ++i;
                break;
            }
            t += sql.at(i);
        }
        return t;
    };
    static const char* const kDwuznaki[] = {"<>", "!=", "<=", ">=", "==", "||", "<<", ">>", "->"};
    int i = 0;
    while (i < n) {
        const QChar c = sql.at(i);
        if (c.isSpace()) {
            ++i;
        } else if (c == u'-' && znak(i + 1) == u'-') {
            while (i < n && sql.at(i) != u'\n')
                ++i;
        } else if (c == u'/' && znak(i + 1) == u'*') {
            const int k = sql.indexOf(QStringLiteral("*/"), i + 2);
            i = k < 0 ? n : k + 2;
        } else if (c == u'\'') {
            wynik.append(QLatin1Char('\'') + wCudzyslowie(i, u'\'') + QLatin1Char('\''));
        } else if (c == u'"' || c == u'`' || c == u'[') {
            wynik.append(MaleAscii(wCudzyslowie(i, c == u'[' ? QChar(u']') : c)));
        } else if (czesc(c)) {
            const int od = i;
            while (i < n && czesc(sql.at(i)))
                ++i;
            wynik.append(MaleAscii(sql.mid(od, i - od)));
        } else {
            QString t(c);
            for (const char* d : kDwuznaki)
                if (c == QLatin1Char(d[0]) && znak(i + 1) == QLatin1Char(d[1]))
                    t = QLatin1String(d);
            if (t == QLatin1String("->") && znak(i + 2) == u'>')
                t = QStringLiteral("->>");
            wynik.append(t);
            i += int(t.size());
        }
    }
    return wynik;
}

bool TenSamSql(const QString& a, const QString& b)
{
    return TokenySql(a) == TokenySql(b);
}

QStringList PodzielSkrypt(const QString& tekst)
{
    enum { Zwykly, Linia, Blok, Napis } stan = Zwykly;
    QStringList wynik;
    QString biezaca;
    auto zamknij = [&] {
        const QString instrukcja = Przytnij(biezaca);
        if (!instrukcja.isEmpty())
            wynik.append(instrukcja);
        biezaca.clear();
    };
    const int n = tekst.size();
    for (int i = 0; i < n; ++i) {
        const QChar c = tekst.at(i);
        const QChar nast = i + 1 < n ? tekst.at(i + 1) : QChar();
        switch (stan) {
        case Zwykly:
            if (c == u'-' && nast == u'-') {
                stan = Linia;
                ++i;
            } else if (c == u'/' && nast == u'*') {
                stan = Blok;
                ++i;
            } else if (c == u'\'') {
                biezaca += c;
                stan = Napis;
            } else if (c == u';') {
                zamknij();
            } else {
                biezaca += c;
            }
            break;
        case Linia:
            if (c == u'\r' || c == u'\n') {
                biezaca += QLatin1Char(' ');
                stan = Zwykly;
            }
            break;
        case Blok:
            if (c == u'*' && nast == u'/') {
                stan = Zwykly;
                ++i;
            }
            break;
        case Napis:
            biezaca += c;
            if (c == u'\'') {
                if (nast == u'\'') {
                    biezaca += nast;
                    ++i;
                } else {
                    stan = Zwykly;
                }
            }
            break;
        }
    }
    zamknij();
    return wynik;
}

QString FolderChmury(const QString& sciezka)
{
    const QString p = MaleLitery(QFileInfo(sciezka).absoluteFilePath());
    const QChar sep = QLatin1Char('/');
    for (const char* zmienna : {"OneDrive", "OneDriveConsumer", "OneDriveCommercial"}) {
        QString folder = qEnvironmentVariable(zmienna);
        if (folder.isEmpty())
            continue;
        if (!folder.endsWith(sep))
            folder += sep;
        if (p.startsWith(MaleLitery(folder)))
            return QStringLiteral("OneDrive");
    }
    // A path written on Windows may come with backslashes.
    QString p2 = p;
    const QStringList czesci = p2.replace(QLatin1Char('\\'), sep).split(sep);
    for (const QString& c : czesci) {
        if (c == u"onedrive" || c.startsWith(u"onedrive - "))
            return QStringLiteral("OneDrive");
        if (c == u"dropbox" || c.startsWith(u"dropbox ("))
            return QStringLiteral("Dropbox");
        if (c == u"google drive" || c == u"googledrive" || c == u"my drive" || c == QStringLiteral("mój dysk"))
            return QStringLiteral("Dysk Google");
        if (c == u"iclouddrive" || c == u"icloud drive")
            return QStringLiteral("iCloud");
    }
    return QString();
}

// ---------------------------------------------------------------- direct schema edits

TKroEdycjaSchematu::TKroEdycjaSchematu(TKroDb& db)
    : db_(db)
{
    sqlite3_db_config(db_.Uchwyt(), SQLITE_DBCONFIG_DEFENSIVE, 0, nullptr);
    Surowo(db_.Uchwyt(), "PRAGMA writable_schema = ON");
}

TKroEdycjaSchematu::~TKroEdycjaSchematu()
{
    if (!db_.Uchwyt())
        return;
    Surowo(db_.Uchwyt(), "PRAGMA writable_schema = OFF");
    sqlite3_db_config(db_.Uchwyt(), SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
}

// ---------------------------------------------------------------- read-only scope

TKroTylkoOdczyt::TKroTylkoOdczyt(TKroDb& db, std::function<bool()> przerwij)
    : db_(db)
    , przerwij_(std::move(przerwij))
{
    db_.WymagajOtwartej();
    sqlite3* u = db_.Uchwyt();
    sqlite3_db_config(u, SQLITE_DBCONFIG_ENABLE_LOAD_EXTENSION, 0, nullptr);
    const int rc = Surowo(u, "PRAGMA query_only = 1");
    if (rc != SQLITE_OK)
        RzucBladBazy(u, rc);
    sqlite3_set_authorizer(u, &TKroTylkoOdczyt::Autoryzacja, this);
    // Often enough that a press of Cancel stops a runaway query at once.
    sqlite3_progress_handler(u, 1000, &TKroTylkoOdczyt::NaPostep, this);
}

TKroTylkoOdczyt::~TKroTylkoOdczyt()
{
    sqlite3* u = db_.Uchwyt();
    if (!u)
        return;
    sqlite3_set_authorizer(u, &TKroDb::Autoryzacja, &db_);
    if (db_.limit_)
        db_.limit_->Zainstaluj();
    else
        sqlite3_progress_handler(u, 0, nullptr, nullptr);
    if (!db_.ZapisWstrzymany())
        Surowo(u, "PRAGMA query_only = 0");
}

int TKroTylkoOdczyt::Autoryzacja(void*, int akcja, const char*, const char* b, const char*, const char*)
{
    switch (akcja) {
    case SQLITE_SELECT:
    case SQLITE_READ:
    case SQLITE_RECURSIVE:
        return SQLITE_OK;
    case SQLITE_FUNCTION:
        // Extension loading is off; the name is refused as well.
        return b && qstricmp(b, "load_extension") == 0 ? SQLITE_DENY : SQLITE_OK;
    default:
        return SQLITE_DENY;
    }
}

int TKroTylkoOdczyt::NaPostep(void* ja)
{
    auto* t = static_cast<TKroTylkoOdczyt*>(ja);
    if (t->przerwij_ && t->przerwij_()) {
        t->przerwany_ = true;
        return 1;
    }
    return 0;
}

// ---------------------------------------------------------------- statement budget

qint64 TKroLimitKrokow::Budzet = 20'000'000'000LL;

namespace {

// SQLite calls the handler after every so many steps of its machine.
constexpr int kKrokowNaWywolanie = 10000;

} // namespace

TKroLimitKrokow::TKroLimitKrokow(TKroDb& db)
    : db_(db)
    , uchwyt_(db.Uchwyt())
    , poprzedni_(db.limit_)
{
    db_.limit_ = this;
    zostalo_ = Budzet;
    Zainstaluj();
}

TKroLimitKrokow::~TKroLimitKrokow()
{
    db_.limit_ = poprzedni_;
    if (db_.Uchwyt() && db_.Uchwyt() == uchwyt_) {
        if (poprzedni_)
            poprzedni_->Zainstaluj();
        else
            sqlite3_progress_handler(uchwyt_, 0, nullptr, nullptr);
    }
}

void TKroLimitKrokow::Zainstaluj()
{
    if (uchwyt_ && db_.Uchwyt() == uchwyt_)
        sqlite3_progress_handler(uchwyt_, kKrokowNaWywolanie, &TKroLimitKrokow::NaPostep, this);
}

int TKroLimitKrokow::NaPostep(void* limit)
{
    auto* l = static_cast<TKroLimitKrokow*>(limit);
    l->zostalo_ -= kKrokowNaWywolanie;
    if (l->zostalo_ >= 0)
        return 0;
    l->przerwany_ = true;
    return 1;
}

void TKroDb::OdnowLimit()
{
    if (limit_)
        limit_->zostalo_ = TKroLimitKrokow::Budzet;
}
