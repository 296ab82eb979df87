// A small database of the DNA program for the tests, made from what the DNA
// link reads: persons pointing at family persons by uuid or id, samples,
// comparisons, map segments, the segment table and the schema version.
#pragma once

#include "core/KroDb.h"

#include <QFile>
#include <QString>
#include <QStringList>

struct TBazaDnaTestowa {
    TKroDb db;
    // Makes the file (removing an old one) with the tables; wersja < 0
    // leaves schema_meta without a version, bez names a table left out.
    explicit TBazaDnaTestowa(const QString& plik, int wersja = 2, const QString& bez = QString())
    {
        QFile::remove(plik);
        db.Otworz(plik);
        const QStringList tabele = {
            "CREATE TABLE person (id INTEGER PRIMARY KEY, kro_uuid TEXT, kro_person_id INTEGER, surname TEXT, "
            "given1 TEXT)",
            "CREATE TABLE sample (id INTEGER PRIMARY KEY, person_id INTEGER, firma TEXT, snp_count INTEGER, "
            "data_testu TEXT)",
            "CREATE TABLE comparison (id INTEGER PRIMARY KEY, person_a INTEGER, person_b INTEGER, suma_cm REAL, "
            "ile_odcinkow INTEGER)",
            "CREATE TABLE map_segment (id INTEGER PRIMARY KEY, person_id INTEGER, cm REAL, status TEXT)",
            "CREATE TABLE segment (id INTEGER PRIMARY KEY, comparison_id INTEGER, chromosome INTEGER, cm REAL)",
            "CREATE TABLE schema_meta (key TEXT PRIMARY KEY, value TEXT)"};
        for (const QString& t : tabele)
            if (bez.isEmpty() || !t.startsWith("CREATE TABLE " + bez + " "))
                db.Wykonaj(t);
        if (wersja >= 0)
            db.WykonajZ("INSERT INTO schema_meta(key, value) VALUES ('schema_version', ?)",
                {ParamTekst(QString::number(wersja))});
    }
    qint64 Osoba(const QString& uuid, qint64 kroId, const QString& nazwisko = QString(), const QString& imie = QString())
    {
        db.WykonajZ("INSERT INTO person(kro_uuid, kro_person_id, surname, given1) VALUES (?, ?, ?, ?)",
            {ParamTekstLubNull(uuid), kroId ? ParamLiczba(kroId) : ParamNull(), ParamTekstLubNull(nazwisko),
                ParamTekstLubNull(imie)});
        return db.OstatniId();
    }
    void Probka(qint64 osoba, const QString& firma = QString(), qint64 snp = 0, const QString& data = QString())
    {
        db.WykonajZ("INSERT INTO sample(person_id, firma, snp_count, data_testu) VALUES (?, ?, ?, ?)",
            {ParamLiczba(osoba), ParamTekstLubNull(firma), snp ? ParamLiczba(snp) : ParamNull(),
                ParamTekstLubNull(data)});
    }
    void Porownanie(qint64 a, qint64 b, double cm, int odcinkow)
    {
        db.WykonajZ("INSERT INTO comparison(person_a, person_b, suma_cm, ile_odcinkow) VALUES (?, ?, ?, ?)",
            {ParamLiczba(a), ParamLiczba(b), ParamUlamek(cm), ParamLiczba(odcinkow)});
    }
    void Fragment(qint64 osoba, double cm, const QString& status)
    {
        db.WykonajZ("INSERT INTO map_segment(person_id, cm, status) VALUES (?, ?, ?)",
            {ParamLiczba(osoba), ParamUlamek(cm), ParamTekst(status)});
    }
};
