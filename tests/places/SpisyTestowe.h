// Small place index files for tests, laid out in slowniki/miejscowosci of
// a test's program folder in the index format: tables place, name and meta
// with the indexes on name(key) and name(place_id). Every entry gets its
// "main" name row keyed by KluczSzukania.
#pragma once

#include "core/KroDb.h"
#include "places/KroSpisMiejsc.h"
#include "places/KroSpisyMiejsc.h"

#include <QDir>
#include <QFile>

// One entry of a test index.
struct TWpisSpisu {
    QString Nazwa {};
    QString Rodzaj = QStringLiteral("village");
    QString RodzajZrodlowy {};
    QString Nadrzedne {};
    bool MaWspolrzedne = false;
    double Lat = 0.0;
    double Lon = 0.0;
    QString Jednostka1 {};
    QString Jednostka2 {};
    QString Jednostka3 {};
    QString IdZewnetrzne {};
    qint64 Ludnosc = 0; // 0 = NULL
    QString Kraj {}; // the camps index only
};

class TSpisTestowy {
public:
    // An index file nazwaPliku (with ".db") in the index folder of the
    // program folder; meta rows only for the values given.
    TSpisTestowy(const QString& katalogProgramu, const QString& nazwaPliku, const QString& kraj,
        const QString& zrodlo = QStringLiteral("geonames"), const QString& data = QString(), bool obozy = false)
    {
        const QString katalog = katalogProgramu + QStringLiteral("/slowniki/miejscowosci");
        QDir().mkpath(katalog);
        plik_ = katalog + QLatin1Char('/') + nazwaPliku;
        QFile::remove(plik_);
        db_.Otworz(plik_);
        db_.Wykonaj(QStringLiteral("PRAGMA journal_mode = MEMORY"));
        db_.Wykonaj(QStringLiteral("CREATE TABLE place (id INTEGER PRIMARY KEY, name TEXT, kind TEXT, kind_src TEXT, "
                                   "parent_name TEXT, parent_ext TEXT, lat REAL, lon REAL, unit1 TEXT, unit2 TEXT, "
                                   "unit3 TEXT, ext_id TEXT, population INTEGER")
            + (obozy ? QStringLiteral(", country TEXT)") : QStringLiteral(")")));
        db_.Wykonaj(QStringLiteral("CREATE TABLE name (place_id INTEGER, name TEXT, key TEXT, lang TEXT, kind TEXT)"));
        db_.Wykonaj(QStringLiteral("CREATE INDEX ix_name_key ON name(key)"));
        db_.Wykonaj(QStringLiteral("CREATE INDEX ix_name_place ON name(place_id)"));
        db_.Wykonaj(QStringLiteral("CREATE TABLE meta (key TEXT PRIMARY KEY, value TEXT)"));
        Meta("country", kraj);
        Meta("source", zrodlo);
        Meta("source_date", data);
        if (obozy)
            Meta("kind", QStringLiteral("camps"));
        obozy_ = obozy;
    }

    void Meta(const char* klucz, const QString& wartosc)
    {
        if (!wartosc.isEmpty())
            db_.WykonajZ(QStringLiteral("INSERT OR REPLACE INTO meta(key, value) VALUES (?, ?)"),
                {ParamTekst(QLatin1String(klucz)), ParamTekst(wartosc)});
    }

    qint64 Wpis(const TWpisSpisu& w)
    {
        TKroParamy p = {ParamTekst(w.Nazwa), ParamTekstLubNull(w.Rodzaj), ParamTekstLubNull(w.RodzajZrodlowy),
            ParamTekstLubNull(w.Nadrzedne), w.MaWspolrzedne ? ParamUlamek(w.Lat) : ParamNull(),
            w.MaWspolrzedne ? ParamUlamek(w.Lon) : ParamNull(), ParamTekstLubNull(w.Jednostka1),
            ParamTekstLubNull(w.Jednostka2), ParamTekstLubNull(w.Jednostka3), ParamTekstLubNull(w.IdZewnetrzne),
            ParamIdLubNull(w.Ludnosc)};
        if (obozy_)
            p.append(ParamTekstLubNull(w.Kraj));
        db_.WykonajZ(QStringLiteral("INSERT INTO place(name, kind, kind_src, parent_name, lat, lon, unit1, unit2, "
                                    "unit3, ext_id, population")
                + (obozy_ ? QStringLiteral(", country) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")
                          : QStringLiteral(") VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")),
            p);
        const qint64 id = db_.OstatniId();
        Nazwa(id, w.Nazwa, QStringLiteral("main"));
        return id;
    }

    // One more name row of the entry; the key is made from the name unless given.
    void Nazwa(qint64 id, const QString& nazwa, const QString& rodzaj, const QString& jezyk = QString(),
        const QString& klucz = QString())
    {
        db_.WykonajZ(QStringLiteral("INSERT INTO name(place_id, name, key, lang, kind) VALUES (?, ?, ?, ?, ?)"),
            {ParamLiczba(id), ParamTekst(nazwa), ParamTekst(klucz.isEmpty() ? KluczSzukania(nazwa) : klucz),
                ParamTekstLubNull(jezyk), ParamTekst(rodzaj)});
    }

    TKroDb& Baza() { return db_; }
    const QString& Plik() const { return plik_; }
    // Closes the file so that the program opens it as a user's file.
    void Zamknij() { db_.Zamknij(); }

private:
    QString plik_;
    TKroDb db_;
    bool obozy_ = false;
};
