// A small old-style family for the places tests: a temporary program folder
// with the shipped schema script and states file, a family file made from
// db/schema.sql, plus the columns and the view of later versions that the
// places code reads.
#pragma once

#include "app/KroProgram.h"
#include "core/KroDb.h"
#include "places/KroPanstwa.h"
#include "tests/TestUtil.h"

#include <QFile>

#include <gtest/gtest.h>
#include <sqlite3.h>

// QString in test failure messages.
inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

// A year of 0 or below means unknown and is stored as NULL, not as the number 0.
inline TKroParam ParamRok(int rok)
{
    return rok > 0 ? ParamLiczba(rok) : ParamNull();
}

// Each test gets its own folder and database, built in the constructor, so no rows pass from one
// test to the next. The helpers insert single rows and return their ids for use in later calls.
class RodzinaTestowa : public ::testing::Test {
protected:
    RodzinaTestowa()
        : katalog_({"db", "slowniki"})
    {
        ZwolnijPanstwaBazowe();
        db_.Otworz(katalog_.Sciezka("db/Test.db"));
        // SQLite then does not wait for the disk after a write, which is fine for a file that is
        // thrown away.
        Skrypt("PRAGMA synchronous = OFF;");
        db_.WykonajSkrypt(SciezkaProgramu("db/schema.sql"));
        // Runs after the schema script, which has to create these tables first, and the view comes
        // after the fact_status column it reads. COALESCE keeps events with a NULL status in the
        // view; a bare comparison with NULL would drop them.
        Skrypt("ALTER TABLE person_name ADD COLUMN lang TEXT;"
               "ALTER TABLE person_name ADD COLUMN is_forced INTEGER DEFAULT 0;"
               "ALTER TABLE repository ADD COLUMN kind TEXT;"
               "ALTER TABLE place ADD COLUMN denomination TEXT;"
               "ALTER TABLE event ADD COLUMN fact_status TEXT;"
               "CREATE VIEW v_zdarzenie AS SELECT * FROM event WHERE COALESCE(fact_status, '') <> 'rejected';");
    }
    ~RodzinaTestowa() override
    {
        // The destructor body runs before the members are destroyed, so the file is closed while
        // its folder is still there.
        db_.Zamknij();
        ZwolnijPanstwaBazowe();
    }
    // SQLite stops at the first statement that fails. The failure is recorded without ending the
    // test, so later steps still run.
    void Skrypt(const QByteArray& sql)
    {
        char* blad = nullptr;
        if (sqlite3_exec(db_.Uchwyt(), sql.constData(), nullptr, nullptr, &blad) != SQLITE_OK) {
            ADD_FAILURE() << (blad ? blad : "?");
            sqlite3_free(blad);
        }
    }
    // A rodzic of 0 means no parent and is stored as NULL.
    qint64 Miejsce(
        const QString& nazwa, const QString& typ = QString(), qint64 rodzic = 0, const QString& iso = QString())
    {
        db_.WykonajZ("INSERT INTO place(uuid, name, place_type, parent_id, country_iso) VALUES (?, ?, ?, ?, ?)",
            {ParamTekst(NowyId()), ParamTekst(nazwa), ParamTekstLubNull(typ), ParamIdLubNull(rodzic),
                ParamTekstLubNull(iso)});
        return db_.OstatniId();
    }
    qint64 Osoba(const QString& imie, const QString& nazwisko)
    {
        db_.WykonajZ("INSERT INTO person(uuid, sex) VALUES (?, 'U')", {ParamTekst(NowyId())});
        // Read before the second insert, after which the last id would be that of the person_name
        // row.
        const qint64 id = db_.OstatniId();
        db_.WykonajZ("INSERT INTO person_name(person_id, given1, surname, is_primary) VALUES (?, ?, ?, 1)",
            {ParamLiczba(id), ParamTekst(imie), ParamTekst(nazwisko)});
        return id;
    }
    // The year follows the rule of ParamRok: 0 or less becomes NULL. The scope is fixed as
    // 'person', even when osoba is 0.
    qint64 Zdarzenie(qint64 osoba, const QString& typ, int rok, qint64 miejsce = 0, const QString& opis = QString())
    {
        db_.WykonajZ("INSERT INTO event(uuid, event_type, scope, person_id, date_y, place_id, description) "
                     "VALUES (?, ?, 'person', ?, ?, ?, ?)",
            {ParamTekst(NowyId()), ParamTekst(typ), ParamIdLubNull(osoba), rok > 0 ? ParamLiczba(rok) : ParamNull(),
                ParamIdLubNull(miejsce), ParamTekstLubNull(opis)});
        return db_.OstatniId();
    }
    qint64 Atrybut(qint64 osoba, const QString& klucz, const QString& wartosc, qint64 miejsce = 0)
    {
        db_.WykonajZ("INSERT INTO person_attr(person_id, attr_key, attr_value, place_id) VALUES (?, ?, ?, ?)",
            {ParamLiczba(osoba), ParamTekst(klucz), ParamTekstLubNull(wartosc), ParamIdLubNull(miejsce)});
        return db_.OstatniId();
    }

    // Declared before db_ because members are destroyed in reverse order: the database goes first,
    // then the folder.
    TKatalogTestowy katalog_;
    TKroDb db_;
};
