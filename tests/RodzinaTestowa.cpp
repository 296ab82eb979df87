/*
 * Builds a throwaway family database inside a temporary program folder, fills it with rows for a
 * test, and prints a database's schema as comparable text. Setting up drops the loaded states
 * first; the old family comes from the schema script, and the current one is that same family
 * taken through the upgrade. The row helpers share one insert routine on one connection and hand
 * back ids, so a person or place is added before the rows that point at it. The schema text takes
 * two passes: the first evens out spacing, the second breaks lines and relies on the first.
 */
#include "tests/RodzinaTestowa.h"

#include "app/KroProgram.h"
#include "core/KroMigrate.h"
#include "places/KroPanstwa.h"

#include <QDir>
#include <QRegularExpression>

#include <sqlite3.h>

TRodzinaTestowa::TRodzinaTestowa(TWersja wersja)
    : katalog_({QStringLiteral("db"), QStringLiteral("slowniki")})
{
    // The states are read from the program folder once: from this one now.
    ZwolnijPanstwaBazowe();
    // Zadna matches neither branch, so no family file is opened here.
    if (wersja == TWersja::Stara)
        NowaStara();
    else if (wersja == TWersja::Aktualna)
        NowaAktualna();
}

TRodzinaTestowa::~TRodzinaTestowa()
{
    // The file is closed while its folder still exists: katalog_ is destroyed after this body and
    // removes the folder. The states are released too, so that the next test does not keep those
    // read from this one.
    db_.Zamknij();
    ZwolnijPanstwaBazowe();
}

QString TRodzinaTestowa::Plik() const
{
    return katalog_.Sciezka(QStringLiteral("db/Test.db"));
}

void TRodzinaTestowa::NowaStara()
{
    QDir().mkpath(katalog_.Sciezka(QStringLiteral("db")));
    db_.Otworz(Plik());
    // A test family needs no protection against power loss.
    Skrypt("PRAGMA synchronous = OFF");
    // The script is taken from the program folder, which is the temporary copy here, so a test may
    // change that copy without touching the source tree.
    db_.WykonajSkrypt(SciezkaProgramu(QStringLiteral("db/schema.sql")));
}

void TRodzinaTestowa::NowaAktualna()
{
    // What UtworzRodzine does, on this connection without waiting for the disk.
    NowaStara();
    Migruj(db_);
}

// Meant for a family left at version 1; NowaAktualna has already run the same Migruj.
int TRodzinaTestowa::Aktualizuj(QStringList* dziennik)
{
    return Migruj(db_, dziennik);
}

// sqlite3_exec stops at the first failing statement, and those before it stay in effect unless the
// script opened a transaction. The failure is not fatal, so the test goes on after it.
void TRodzinaTestowa::Skrypt(const QByteArray& sql)
{
    char* blad = nullptr;
    if (sqlite3_exec(db_.Uchwyt(), sql.constData(), nullptr, nullptr, &blad) != SQLITE_OK) {
        ADD_FAILURE() << (blad ? blad : "?") << "\n" << sql.constData();
        // The message is allocated by SQLite and has to go back through sqlite3_free, which
        // accepts null.
        sqlite3_free(blad);
    }
}

qint64 TRodzinaTestowa::Wstaw(const QString& sql, const TKroParamy& parametry)
{
    db_.WykonajZ(sql, parametry);
    return db_.OstatniId();
}

qint64 TRodzinaTestowa::Licz(const QString& sql, const TKroParamy& parametry)
{
    return db_.LiczbaZ(sql, parametry);
}

QString TRodzinaTestowa::Tekst(const QString& sql, const TKroParamy& parametry)
{
    return db_.TekstZ(sql, parametry);
}

// Adds two rows, the person and its primary name, and returns the id of the person, not of the
// name.
qint64 TRodzinaTestowa::Osoba(const QString& imie, const QString& nazwisko, const QString& plec)
{
    const qint64 id = Wstaw(
        QStringLiteral("INSERT INTO person(uuid, sex) VALUES (?, ?)"), {ParamTekst(NowyId()), ParamTekst(plec)});
    Nazwa(id, imie, nazwisko, true);
    return id;
}

// Osoba has already given its person a primary name, so further names normally keep glowna false;
// nothing here clears the flag on an earlier row.
qint64 TRodzinaTestowa::Nazwa(qint64 osoba, const QString& imie, const QString& nazwisko, bool glowna)
{
    return Wstaw(QStringLiteral("INSERT INTO person_name(person_id, given1, surname, is_primary) VALUES (?, ?, ?, ?)"),
        {ParamLiczba(osoba), ParamTekst(imie), ParamTekst(nazwisko), ParamLiczba(glowna ? 1 : 0)});
}

qint64 TRodzinaTestowa::Miejsce(const QString& nazwa, const QString& typ, qint64 rodzic, const QString& iso)
{
    return Wstaw(
        QStringLiteral("INSERT INTO place(uuid, name, place_type, parent_id, country_iso) VALUES (?, ?, ?, ?, ?)"),
        {ParamTekst(NowyId()), ParamTekst(nazwa), ParamTekstLubNull(typ), ParamIdLubNull(rodzic),
            ParamTekstLubNull(iso)});
}

// The scope is 'person' even when osoba is 0 and person_id becomes NULL.
qint64 TRodzinaTestowa::Zdarzenie(qint64 osoba, const QString& typ, int rok, qint64 miejsce, const QString& opis)
{
    return Wstaw(QStringLiteral("INSERT INTO event(uuid, event_type, scope, person_id, date_y, place_id, description) "
                                "VALUES (?, ?, 'person', ?, ?, ?, ?)"),
        {ParamTekst(NowyId()), ParamTekst(typ), ParamIdLubNull(osoba), ParamRok(rok), ParamIdLubNull(miejsce),
            ParamTekstLubNull(opis)});
}

qint64 TRodzinaTestowa::Atrybut(qint64 osoba, const QString& klucz, const QString& wartosc, qint64 miejsce)
{
    return Wstaw(
        QStringLiteral("INSERT INTO person_attr(person_id, attr_key, attr_value, place_id) VALUES (?, ?, ?, ?)"),
        {ParamLiczba(osoba), ParamTekst(klucz), ParamTekstLubNull(wartosc), ParamIdLubNull(miejsce)});
}

TKroParam ParamRok(int rok)
{
    return rok > 0 ? ParamLiczba(rok) : ParamNull();
}

namespace {

// Comments dropped; runs of whitespace outside quotes made one space, none
// after "(" and none before ")" or ",".
QString NormalizujSql(const QString& sql)
{
    QString w;
    // The character that ends the current quote, null outside quotes. A doubled quote such as
    // 'it''s' closes and reopens at once, so it passes through unchanged.
    QChar zamkniecie;
    bool odstep = false;
    for (qsizetype i = 0; i < sql.size(); ++i) {
        const QChar c = sql[i];
        if (!zamkniecie.isNull()) {
            w += c;
            if (c == zamkniecie)
                zamkniecie = QChar();
            continue;
        }
        const QChar nastepny = i + 1 < sql.size() ? sql[i + 1] : QChar();
        if (c == u'-' && nastepny == u'-') {
            // Stops before the line break. A comment counts as a space, so the words on its two
            // sides do not run together.
            while (i + 1 < sql.size() && sql[i + 1] != u'\n')
                ++i;
            odstep = true;
            continue;
        }
        if (c == u'/' && nastepny == u'*') {
            const qsizetype koniec = sql.indexOf(QStringLiteral("*/"), i + 2);
            // Leaves i on the closing slash, which the loop then steps over; an unclosed comment
            // swallows the rest of the text.
            i = koniec < 0 ? sql.size() : koniec + 1;
            odstep = true;
            continue;
        }
        if (c.isSpace()) {
            odstep = true;
            continue;
        }
        // A space is held back until the next character is known, so none is written at either end
        // of the text. For example "( a ,  b )" becomes "(a, b)".
        if (odstep && !w.isEmpty() && !w.endsWith(u'(') && c != u')' && c != u',')
            w += u' ';
        odstep = false;
        if (c == u'\'' || c == u'"' || c == u'`')
            zamkniecie = c;
        else if (c == u'[')
            zamkniecie = u']';
        w += c;
    }
    return w;
}

// Line breaks in normalised text: see ZrzutSchematu.
QString Uloz(const QString& typ, const QString& sql)
{
    // LEFT JOIN is matched at the space before LEFT, which keeps both words on one line; JOIN
    // alone would break between them.
    static const QRegularExpression kSlowaWidoku(
        QStringLiteral("^ (FROM|WHERE|GROUP BY|ORDER BY|UNION ALL|UNION|LEFT JOIN|JOIN) "),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression kPoczatek(QStringLiteral("^ BEGIN "), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression kWarunek(QStringLiteral("^ WHEN "), QRegularExpression::CaseInsensitiveOption);
    const bool tabela = typ == QLatin1String("table");
    const bool wyzwalacz = typ == QLatin1String("trigger");
    const bool widok = typ == QLatin1String("view");
    QString w;
    QChar zamkniecie;
    // Bracket depth outside quotes. It tells a table's own column list (depth 1) from brackets
    // nested in it, and a trigger's or view's top level (depth 0) from subqueries.
    int glebokosc = 0;
    bool wCiele = false;
    for (qsizetype i = 0; i < sql.size(); ++i) {
        const QChar c = sql[i];
        if (!zamkniecie.isNull()) {
            w += c;
            if (c == zamkniecie)
                zamkniecie = QChar();
            continue;
        }
        if (c == u'\'' || c == u'"' || c == u'`' || c == u'[') {
            zamkniecie = c == u'[' ? QChar(u']') : c;
            w += c;
            continue;
        }
        if (c == u'(') {
            ++glebokosc;
            w += c;
            if (tabela && glebokosc == 1)
                w += QStringLiteral("\n    ");
            continue;
        }
        if (c == u')') {
            // Tested before the depth drops, so the bracket that closes the column list gets its
            // own line.
            if (tabela && glebokosc == 1)
                w += u'\n';
            --glebokosc;
            w += c;
            continue;
        }
        if (widok && c == u' ') {
            const auto m = kSlowaWidoku.match(QStringView(sql).mid(i));
            if (m.hasMatch()) {
                w += u'\n' + QString(4 * glebokosc, u' ') + m.captured(1) + u' ';
                // Stops on the space after the keyword, which the loop then skips, since the
                // replacement text already ends with one.
                i += m.capturedLength() - 1;
                continue;
            }
        }
        if (glebokosc == 0 && c == u' ') {
            const QStringView reszta = QStringView(sql).mid(i);
            // Looked for only before the body, so that a CASE WHEN inside the trigger's statements
            // is not broken.
            if (wyzwalacz && !wCiele && kWarunek.match(reszta).hasMatch()) {
                w += QStringLiteral("\nWHEN ");
                i += 5;
                continue;
            }
            if (wyzwalacz && !wCiele) {
                const auto m = kPoczatek.match(reszta);
                if (m.hasMatch()) {
                    w += QStringLiteral("\nBEGIN\n    ");
                    i += m.capturedLength() - 1;
                    // From here on a semicolon outside brackets ends a statement and starts a new
                    // line.
                    wCiele = true;
                    continue;
                }
            }
        }
        // Only commas of the column list break the line: "t(a INTEGER, b NUMERIC(5, 2))" puts a
        // and b on separate lines but keeps "(5, 2)" whole. The space after the comma is dropped
        // because the indent replaces it.
        if (c == u',' && tabela && glebokosc == 1) {
            w += QStringLiteral(",\n    ");
            if (i + 1 < sql.size() && sql[i + 1] == u' ')
                ++i;
            continue;
        }
        if (c == u';' && wCiele && glebokosc == 0) {
            w += QStringLiteral(";\n    ");
            if (i + 1 < sql.size() && sql[i + 1] == u' ')
                ++i;
            continue;
        }
        w += c;
    }
    // The last statement's line break is written: END stands at the margin.
    if (wCiele && w.endsWith(QStringLiteral("\n    END"), Qt::CaseInsensitive))
        w.remove(w.size() - 7, 4);
    return w;
}

} // namespace

QString ZrzutSchematu(TKroDb& db)
{
    QString w;
    // Sorting by type and name makes the text independent of the order in which the objects were
    // created.
    for (auto z
         = db.Zapytanie(QStringLiteral("SELECT type, name, tbl_name, sql FROM sqlite_master ORDER BY type, name"));
         !z->KoniecWierszy; z->Dalej()) {
        const QString typ = z->PoleNr(0).JakoTekst();
        const QString nazwa = z->PoleNr(1).JakoTekst();
        // Each entry ends with a line break, so this one leaves an empty line between entries.
        if (!w.isEmpty())
            w += u'\n';
        // SQLite stores no SQL for the indexes it makes for UNIQUE and PRIMARY KEY constraints.
        if (z->PoleNr(3).CzyNull()) {
            w += QStringLiteral("-- %1 %2 (made by SQLite, on %3)\n").arg(typ, nazwa, z->PoleNr(2).JakoTekst());
            continue;
        }
        w += QStringLiteral("-- %1 %2\n").arg(typ, nazwa);
        // Normalising comes first because Uloz looks for keywords between single spaces. The
        // stored SQL has no closing semicolon, so one is added.
        w += Uloz(typ, NormalizujSql(z->PoleNr(3).JakoTekst())) + QStringLiteral(";\n");
    }
    return w;
}
