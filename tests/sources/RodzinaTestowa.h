// A small family file for the tests of sources: the version-1 schema script
// of the program folder when there is one (else the tables these units use),
// plus the later columns of events, attributes, citations and files.
#pragma once

#include "core/KroDb.h"
#include "tests/TestUtil.h"

#include <QDir>
#include <QFile>
#include <QStringList>
#include <sqlite3.h>

#include <gtest/gtest.h>

// Splits a script into statements at ";" outside '...' texts; line comments
// become a blank, block comments are dropped.
inline QStringList PodzielSkrypt(const QString& tekst)
{
    QStringList polecenia;
    QString biezace;
    bool wTekscie = false;
    for (int i = 0; i < tekst.size(); ++i) {
        const QChar c = tekst.at(i);
        if (wTekscie) {
            biezace += c;
            if (c == QLatin1Char('\''))
                wTekscie = false;
            continue;
        }
        if (c == QLatin1Char('\'')) {
            wTekscie = true;
            biezace += c;
        } else if (c == QLatin1Char('-') && i + 1 < tekst.size() && tekst.at(i + 1) == QLatin1Char('-')) {
            while (i < tekst.size() && tekst.at(i) != QLatin1Char('\n'))
                ++i;
            biezace += QLatin1Char(' ');
        } else if (c == QLatin1Char('/') && i + 1 < tekst.size() && tekst.at(i + 1) == QLatin1Char('*')) {
            const int koniec = int(tekst.indexOf(QStringLiteral("*/"), i + 2));
            i = koniec < 0 ? int(tekst.size()) : koniec + 1;
        } else if (c == QLatin1Char(';')) {
            if (!biezace.trimmed().isEmpty())
                polecenia << biezace.trimmed();
            biezace.clear();
        } else {
            biezace += c;
        }
    }
    if (!biezace.trimmed().isEmpty())
        polecenia << biezace.trimmed();
    return polecenia;
}

// The tables these units read and write, as the version-1 schema has them.
inline const char* kTabeleZapasowe[] = {
    "CREATE TABLE person (id INTEGER PRIMARY KEY, uuid TEXT, sex TEXT, is_dead INTEGER, is_living INTEGER)",
    "CREATE TABLE person_attr (id INTEGER PRIMARY KEY, person_id INTEGER REFERENCES person(id), attr_key TEXT, "
    "attr_value TEXT, place_id INTEGER, date_y INTEGER, date_m INTEGER, date_d INTEGER, date_qual TEXT, "
    "date_sort INTEGER, note TEXT, sort_order INTEGER)",
    "CREATE TABLE union_rec (id INTEGER PRIMARY KEY, uuid TEXT, union_kind TEXT, union_status TEXT, "
    "is_engaged INTEGER, note TEXT, src_system TEXT, src_id TEXT, updated_at TEXT)",
    "CREATE TABLE union_partner (id INTEGER PRIMARY KEY, union_id INTEGER REFERENCES union_rec(id), "
    "person_id INTEGER REFERENCES person(id), role TEXT, seq INTEGER)",
    "CREATE TABLE event (id INTEGER PRIMARY KEY, uuid TEXT, event_type TEXT, scope TEXT, "
    "person_id INTEGER REFERENCES person(id), union_id INTEGER REFERENCES union_rec(id), date_y INTEGER, "
    "date_m INTEGER, date_d INTEGER, date_qual TEXT, date_sort INTEGER, description TEXT, note TEXT, "
    "updated_at TEXT)",
    "CREATE TABLE repository (id INTEGER PRIMARY KEY, uuid TEXT, name TEXT, address TEXT, www TEXT, note TEXT, "
    "created_at TEXT NOT NULL DEFAULT (datetime('now')))",
    "CREATE TABLE source (id INTEGER PRIMARY KEY, uuid TEXT, title TEXT, author TEXT, publication TEXT, "
    "source_type TEXT, call_number TEXT, www TEXT, note TEXT, repository_id INTEGER REFERENCES repository(id), "
    "src_system TEXT, src_id TEXT)",
    "CREATE TABLE citation (id INTEGER PRIMARY KEY, uuid TEXT, source_id INTEGER REFERENCES source(id), "
    "target_type TEXT, target_id INTEGER, page TEXT, act_no TEXT, act_type TEXT, act_date TEXT, "
    "confidence INTEGER, transcription TEXT, translation TEXT, lang_orig TEXT, note TEXT, src_system TEXT, "
    "src_id TEXT, updated_at TEXT)",
    "CREATE TABLE media (id INTEGER PRIMARY KEY, uuid TEXT, sha256 TEXT, ext TEXT, mime TEXT, bytes INTEGER, "
    "media_kind TEXT, display_name TEXT, title TEXT, note TEXT, taken_at TEXT, added_at TEXT, src_system TEXT, "
    "src_id TEXT, src_path TEXT, width INTEGER, height INTEGER, dpi INTEGER, verified_at TEXT, privacy INTEGER)",
    "CREATE TABLE media_link (id INTEGER PRIMARY KEY, media_id INTEGER REFERENCES media(id), target_type TEXT, "
    "target_id INTEGER, role TEXT, caption TEXT, region TEXT, is_primary INTEGER, sort_order INTEGER)",
};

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
        QFile skrypt(katalog_.Sciezka(QStringLiteral("db/schema.sql")));
        if (skrypt.open(QIODevice::ReadOnly)) {
            for (const QString& p : PodzielSkrypt(QString::fromUtf8(skrypt.readAll())))
                db.Wykonaj(p);
        } else {
            for (const char* p : kTabeleZapasowe)
                db.Wykonaj(QString::fromUtf8(p));
        }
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
