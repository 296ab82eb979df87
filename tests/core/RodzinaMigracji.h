// A family file for the core tests: a temporary program folder with the
// shipped schema script and dictionaries, a file made from db/schema.sql,
// optionally filled with old-style rows, then brought up by the migration run.
#pragma once

#include "app/KroProgram.h"
#include "core/KroDb.h"
#include "core/KroMigrate.h"
#include "tests/TestUtil.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

class RodzinaMigracji : public ::testing::Test {
protected:
    RodzinaMigracji()
        : katalog_({"db", "slowniki"})
    {
    }
    ~RodzinaMigracji() override { db_.Zamknij(); }

    QString Plik() const { return katalog_.Sciezka("db/Test.db"); }

    // A version-1 family.
    void NowaStara()
    {
        db_.Otworz(Plik());
        Skrypt("PRAGMA synchronous = OFF");
        db_.WykonajSkrypt(SciezkaProgramu("db/schema.sql"));
    }
    // A family brought to the current version.
    void NowaAktualna()
    {
        NowaStara();
        Migruj(db_);
    }
    void Skrypt(const QByteArray& sql)
    {
        char* blad = nullptr;
        if (sqlite3_exec(db_.Uchwyt(), sql.constData(), nullptr, nullptr, &blad) != SQLITE_OK) {
            ADD_FAILURE() << (blad ? blad : "?") << "\n" << sql.constData();
            sqlite3_free(blad);
        }
    }
    qint64 Licz(const QString& sql) { return db_.Liczba(sql); }
    QString Tekst(const QString& sql) { return db_.Tekst(sql); }

    TKatalogTestowy katalog_;
    TKroDb db_;
};
