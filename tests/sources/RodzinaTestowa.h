// A small family file for the tests of sources: the version-1 schema script
// of the program folder, plus the later columns of events, attributes,
// citations and files that these units use.
#pragma once

#include "core/KroDb.h"
#include "tests/TestUtil.h"

#include <QDir>
#include <sqlite3.h>

#include <gtest/gtest.h>

// Columns that later versions add and these units use.
inline const char* kPozniejszeKolumny[][3] = {
    {"event", "fact_status", "TEXT NOT NULL DEFAULT ''"},
    {"event", "is_preferred", "INTEGER NOT NULL DEFAULT 0"},
    {"event", "proof_note", "TEXT"},
    {"person_attr", "fact_status", "TEXT NOT NULL DEFAULT ''"},
    {"person_attr", "proof_note", "TEXT"},
    {"citation", "src_class", "TEXT NOT NULL DEFAULT ''"},
    {"citation", "info_class", "TEXT NOT NULL DEFAULT ''"},
    {"citation", "evidence_class", "TEXT NOT NULL DEFAULT ''"},
    {"media", "rel_path", "TEXT"},
};

class TRodzinaTestowa {
public:
    // zPozniejszymi: also the later columns (without: the version-1 tables only).
    explicit TRodzinaTestowa(bool zPozniejszymi = true)
        : katalog_({QStringLiteral("db")})
    {
        QDir().mkpath(katalog_.Sciezka(QStringLiteral("db")));
        db.Otworz(katalog_.Sciezka(QStringLiteral("db/rodzina_testowa.db")));
        // A test family needs no protection against power loss.
        sqlite3_exec(db.Uchwyt(), "PRAGMA synchronous = OFF", nullptr, nullptr, nullptr);
        db.WykonajSkrypt(katalog_.Sciezka(QStringLiteral("db/schema.sql")));
        if (!zPozniejszymi)
            return;
        for (const auto& k : kPozniejszeKolumny)
            if (!db.KolumnaIstnieje(QString::fromUtf8(k[0]), QString::fromUtf8(k[1])))
                db.Wykonaj(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 %3")
                               .arg(QString::fromUtf8(k[0]), QString::fromUtf8(k[1]), QString::fromUtf8(k[2])));
        db.Wykonaj(QStringLiteral("CREATE UNIQUE INDEX IF NOT EXISTS ux_event_preferowany_osoba ON event(person_id, "
                                  "event_type) WHERE is_preferred = 1 AND person_id IS NOT NULL"));
        db.Wykonaj(QStringLiteral("CREATE UNIQUE INDEX IF NOT EXISTS ux_event_preferowany_zwiazek ON event(union_id, "
                                  "event_type) WHERE is_preferred = 1 AND union_id IS NOT NULL"));
    }

    // Runs one statement and gives the id of the row it inserted.
    qint64 Wstaw(const QString& sql, const TKroParamy& parametry = {})
    {
        db.WykonajZ(sql, parametry);
        return db.OstatniId();
    }
    qint64 Liczba(const QString& sql, const TKroParamy& parametry = {}) { return db.LiczbaZ(sql, parametry); }
    QString Tekst(const QString& sql, const TKroParamy& parametry = {}) { return db.TekstZ(sql, parametry); }

private:
    TKatalogTestowy katalog_;

public:
    TKroDb db;
};
