// The one builder of test families: a temporary program folder with the
// shipped schema script and dictionaries, and a family file in its db/
// folder, either old (the schema script alone: version 1) or current (made
// as the program makes a new family: the schema script and the whole
// upgrade). Helpers add the usual rows. Free of widgets.
#pragma once

#include "core/KroDb.h"
#include "tests/TestUtil.h"

#include <QStringList>

#include <gtest/gtest.h>

class TRodzinaTestowa {
public:
    enum class TWersja {
        Zadna, // no file yet: the test calls NowaStara or NowaAktualna itself
        Stara, // version 1, from db/schema.sql
        Aktualna, // the current version, through the real upgrade
    };

    explicit TRodzinaTestowa(TWersja wersja = TWersja::Aktualna);
    ~TRodzinaTestowa();
    TRodzinaTestowa(const TRodzinaTestowa&) = delete;
    TRodzinaTestowa& operator=(const TRodzinaTestowa&) = delete;

    // The family file (db/Test.db of the program folder).
    QString Plik() const;
    // Opens a version-1 family made from the schema script.
    void NowaStara();
    // Opens a family made as the program makes a new one: the schema script
    // and the whole upgrade (UtworzRodzine).
    void NowaAktualna();
    // The real upgrade run on the open family (Migruj); the number of steps.
    int Aktualizuj(QStringList* dziennik = nullptr);

    // Runs statements separated by semicolons; a failing one fails the test.
    void Skrypt(const QByteArray& sql);
    // Runs one statement and gives the id of the row it inserted.
    qint64 Wstaw(const QString& sql, const TKroParamy& parametry = {});
    qint64 Licz(const QString& sql, const TKroParamy& parametry = {});
    QString Tekst(const QString& sql, const TKroParamy& parametry = {});

    // Rows. A zero id or year is NULL, as is an empty type, code or description.
    qint64 Osoba(const QString& imie, const QString& nazwisko, const QString& plec = QStringLiteral("U"));
    qint64 Nazwa(qint64 osoba, const QString& imie, const QString& nazwisko, bool glowna = false);
    qint64 Miejsce(
        const QString& nazwa, const QString& typ = QString(), qint64 rodzic = 0, const QString& iso = QString());
    qint64 Zdarzenie(qint64 osoba, const QString& typ, int rok, qint64 miejsce = 0, const QString& opis = QString());
    qint64 Atrybut(qint64 osoba, const QString& klucz, const QString& wartosc, qint64 miejsce = 0);

    TKatalogTestowy katalog_;
    TKroDb db_;
};

// The builder as a GoogleTest fixture: the family and its helpers are
// members of the test.
class TRodzinaTestu : public ::testing::Test, public TRodzinaTestowa {
protected:
    explicit TRodzinaTestu(TWersja wersja = TWersja::Aktualna)
        : TRodzinaTestowa(wersja)
    {
    }
};

// A year parameter: NULL when not above 0.
TKroParam ParamRok(int rok);

// The shape of a family as readable SQL: every object of sqlite_master
// sorted by type and name, each under a "-- type name" line, comments
// dropped, whitespace outside quotes made single spaces, a table's columns
// and a trigger's condition and statements one per line, a view broken
// before FROM, WHERE, JOIN, GROUP BY, ORDER BY and UNION (indented by
// bracket depth). Objects SQLite makes itself (the indexes of UNIQUE
// constraints) are listed by name.
QString ZrzutSchematu(TKroDb& db);
