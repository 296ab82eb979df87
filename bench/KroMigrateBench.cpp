// The whole upgrade of a large old family as the program runs it on opening
// (AktualizujRodzine: file check, trial on a copy, verified copy, the steps,
// the integrity and foreign-key check). The family is a version-1 file made
// from the shipped schema script and filled with generated persons, names,
// events, places, unions, children, sources, citations and files. Each run
// reports the seconds of every part as counters and prints the seconds of
// every step of the trial and of the real run. With KRO_BENCH_ZOSTAW set to
// a folder, the upgraded family and its log are kept there (Duza_<persons>.db
// and .log), so that the results of two builds can be compared.
#include "app/KroProgram.h"
#include "core/KroDb.h"
#include "core/KroMigrate.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

namespace {

// Copies the folders of data/ the upgrade reads (the schema script and the
// dictionaries) into a program folder of its own.
void KopiujDane(const QString& zrodlo, const QString& cel)
{
    for (const QString& f : {QStringLiteral("db"), QStringLiteral("slowniki")}) {
        const QString z = zrodlo + QLatin1Char('/') + f;
        QDirIterator it(z, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString plik = it.next();
            const QString doPliku = cel + QLatin1Char('/') + f + plik.mid(z.size());
            QDir().mkpath(QFileInfo(doPliku).absolutePath());
            QFile::copy(plik, doPliku);
        }
    }
}

// Fills a version-1 family with n persons: every person has a birth name
// and a dated birth with a place, two in three a death, one in eight women a
// second main name; a third of the persons make unions of two partners with
// a dated marriage, and every person but the first ten is the child of one
// of them. Places (one per twenty persons) sit under ten regions of one
// country with old-style jurisdiction rows; some persons have a residence
// address, an occupation, citations and files (at persons, events,
// citations and sources).
void Wypelnij(TKroDb& db, qint64 n)
{
    const qint64 miejsc = std::max<qint64>(50, n / 20);
    const qint64 zwiazkow = n / 3;
    const QString liczby
        = QStringLiteral("WITH RECURSIVE k(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM k WHERE i < ?) ");
    // The first "?" is the count of numbers, every further one the value given.
    auto Wstaw = [&](qint64 ile, const QString& sql, qint64 wartosc = 0) {
        TKroParamy p = {ParamLiczba(ile)};
        for (qsizetype i = sql.count(QLatin1Char('?')); i > 0; --i)
            p.append(ParamLiczba(wartosc));
        db.WykonajZ(liczby + sql, p);
    };
    WBloku(db, [&] {
        Wstaw(miejsc,
            QStringLiteral("INSERT INTO place (id, uuid, name, place_type, parent_id, lat, lon) "
                           "SELECT i, CASE WHEN i % 3 = 0 THEN 'lt-p' || i ELSE 'p' || i END, "
                           "CASE WHEN i = 1 THEN 'Polska' ELSE 'Miejscowość ' || i END, "
                           "CASE WHEN i = 1 THEN 'country' WHEN i <= 11 THEN 'region' WHEN i % 9 = 0 THEN 'parish' "
                           "WHEN i % 4 = 0 THEN 'town' ELSE 'village' END, "
                           "CASE WHEN i = 1 THEN NULL WHEN i <= 11 THEN 1 ELSE 2 + i % 10 END, "
                           "49.0 + (i % 500) / 100.0, 19.0 + (i % 700) / 100.0 FROM k"));
        Wstaw(miejsc,
            QStringLiteral("INSERT INTO place_name (place_id, name, lang, is_primary) "
                           "SELECT i, 'Miejscowość ' || i, 'pl', 1 FROM k "
                           "UNION ALL SELECT i, 'Ort ' || i, 'de', 1 FROM k WHERE i % 7 = 0"));
        Wstaw(miejsc,
            QStringLiteral("INSERT INTO place_admin (place_id, kind, name, year_from, year_to) "
                           "SELECT i, 'województwo', 'województwo ' || (i % 16), 1920, 1939 FROM k WHERE i > 11 "
                           "UNION ALL SELECT i, 'powiat', 'powiat ' || (i % 300), 1920, 1939 FROM k "
                           "WHERE i > 11 AND i % 2 = 0 "
                           "UNION ALL SELECT i, 'parafia', 'św. ' || (i % 40), NULL, NULL FROM k "
                           "WHERE i > 11 AND i % 5 = 0"));
        Wstaw(n,
            QStringLiteral("INSERT INTO person (id, uuid, sex, privacy, is_dead, is_living, src_system, src_id) "
                           "SELECT i, CASE i % 3 WHEN 0 THEN 'lt-' || i WHEN 1 THEN 'ged-I' || i "
                           "ELSE lower(hex(randomblob(16))) END, CASE WHEN i % 2 = 0 THEN 'M' ELSE 'F' END, 0, "
                           "CASE WHEN i % 3 <> 0 THEN 1 ELSE 0 END, 0, 'GEDCOM', '@I' || i || '@' FROM k"));
        Wstaw(n,
            QStringLiteral("INSERT INTO person_name (person_id, name_type, given1, given2, surname, maiden, "
                           "is_primary, sort_order) "
                           "SELECT i, 'birth', 'Imię' || (i % 300), CASE WHEN i % 4 = 0 THEN 'Drugie' END, "
                           "'Nazwisko' || (i % 5000), CASE WHEN i % 4 = 3 THEN 'Panieńskie' || (i % 700) END, 1, 0 "
                           "FROM k "
                           "UNION ALL SELECT i, 'married', 'Imię' || (i % 300), NULL, 'Nazwisko' || ((i + 1) % 5000), "
                           "'Nazwisko' || (i % 5000), CASE WHEN i % 8 = 1 THEN 1 ELSE 0 END, 1 FROM k "
                           "WHERE i % 2 = 1 AND i % 4 = 1"));
        Wstaw(n,
            QStringLiteral("INSERT INTO event (uuid, event_type, scope, person_id, date_y, date_m, date_d, date_qual, "
                           "date_sort, place_id) "
                           "SELECT 'ged-E' || i, 'birth', 'person', i, 1750 + i % 250, 1 + i % 12, 1 + i % 28, "
                           "CASE WHEN i % 13 = 0 THEN 'unknown' ELSE 'exact' END, "
                           "(1750 + i % 250) * 10000 + (1 + i % 12) * 100 + 1 + i % 28, "
                           "12 + i % (? - 11) FROM k"),
            miejsc);
        Wstaw(n,
            QStringLiteral("INSERT INTO event (uuid, event_type, scope, person_id, date_y, date_qual, date_sort, "
                           "place_id) "
                           "SELECT 'e' || i, 'death', 'person', i, 1800 + i % 220, 'about', (1800 + i % 220) * 10000, "
                           "CASE WHEN i % 2 = 0 THEN 12 + i % 37 END FROM k WHERE i % 3 <> 0"));
        Wstaw(n,
            QStringLiteral("INSERT INTO event (uuid, event_type, scope, person_id, date_y, date_qual, date_sort, "
                           "place_text, description) "
                           "SELECT 'e' || i, 'residence', 'person', i, 1850 + i % 150, 'about', "
                           "(1850 + i % 150) * 10000, 'Kraków', 'ul. Długa ' || (1 + i % 90) FROM k "
                           "WHERE i % 10 = 0 "
                           "UNION ALL SELECT 'e' || i, 'occupation', 'person', i, NULL, NULL, NULL, NULL, "
                           "CASE i % 4 WHEN 0 THEN 'rolnik' WHEN 1 THEN 'kowal' WHEN 2 THEN 'nauczyciel' "
                           "ELSE 'młynarz' END FROM k WHERE i % 10 = 1"));
        Wstaw(zwiazkow,
            QStringLiteral("INSERT INTO union_rec (id, uuid, union_kind, union_status) "
                           "SELECT i, 'lt-u' || i, 'marriage', CASE WHEN i % 5 = 0 THEN 'unknown' ELSE 'ongoing' END "
                           "FROM k"));
        Wstaw(zwiazkow,
            QStringLiteral("INSERT INTO union_partner (union_id, person_id, role, seq) "
                           "SELECT i, 2 * i, 'husband', 1 FROM k UNION ALL SELECT i, 2 * i - 1, 'wife', 1 FROM k"));
        Wstaw(zwiazkow,
            QStringLiteral("INSERT INTO event (uuid, event_type, scope, union_id, date_y, date_m, date_d, date_qual, "
                           "date_sort, place_id, description) "
                           "SELECT 'lt-m' || i, 'marriage', 'union', i, 1770 + i % 230, 1 + i % 12, 1 + i % 28, "
                           "'exact', (1770 + i % 230) * 10000 + (1 + i % 12) * 100 + 1 + i % 28, 12 + i % 29, "
                           "CASE WHEN i % 6 = 0 THEN 'Ślub cywilny.' END FROM k"));
        // Second marriages: a husband of a first union marries a person of
        // no union; one in three without a dated marriage.
        Wstaw(n / 20,
            QStringLiteral("INSERT INTO union_rec (id, uuid, union_kind, union_status) "
                           "SELECT ? + i, 'u' || (? + i), 'marriage', 'ongoing' FROM k"),
            zwiazkow);
        Wstaw(n / 20,
            QStringLiteral("INSERT INTO union_partner (union_id, person_id, role, seq) "
                           "SELECT ? + i, 6 * i, 'husband', 2 FROM k "
                           "UNION ALL SELECT ? + i, 2 * ? + i, 'wife', 1 FROM k"),
            zwiazkow);
        Wstaw(n / 20,
            QStringLiteral("INSERT INTO event (uuid, event_type, scope, union_id, date_y, date_qual, date_sort) "
                           "SELECT 'm' || i, 'marriage', 'union', ? + i, 1790 + i % 200, 'about', "
                           "(1790 + i % 200) * 10000 FROM k WHERE i % 3 <> 0"),
            zwiazkow);
        Wstaw(n,
            QStringLiteral("INSERT INTO child_link (union_id, person_id, rel_father, rel_mother, is_primary) "
                           "SELECT 1 + (i * 7919) % ?, i, 'birth', 'birth', 1 FROM k WHERE i > 10"),
            zwiazkow);
        Wstaw(n,
            QStringLiteral("INSERT INTO person_attr (person_id, attr_key, attr_value, date_y, date_m, date_d, "
                           "date_qual) SELECT i, 'occupation', CASE WHEN i % 40 = 0 THEN 'kowal' ELSE 'rolnik' END, "
                           "1900, 1, 1, 'unknown' FROM k WHERE i % 20 = 0"));
        Wstaw(
            20, QStringLiteral("INSERT INTO repository (id, uuid, name) SELECT i, 'r' || i, 'Archiwum ' || i FROM k"));
        Wstaw(std::max<qint64>(1, n / 100),
            QStringLiteral("INSERT INTO source (id, uuid, title, source_type, repository_id) "
                           "SELECT i, 'ged-S' || i, 'Księga ' || i, 'ksiega metrykalna', 1 + i % 20 FROM k"));
        Wstaw(n,
            QStringLiteral("INSERT INTO citation (uuid, source_id, target_type, target_id, page, confidence) "
                           "SELECT 'ged-C' || i, 1 + i % ?, 'event', i, 's. ' || (i % 400), i % 4 FROM k "
                           "WHERE i % 2 = 0"),
            std::max<qint64>(1, n / 100));
        Wstaw(std::max<qint64>(1, n / 50),
            QStringLiteral("INSERT INTO media (id, uuid, sha256, ext, media_kind, display_name, privacy) "
                           "SELECT i, 'm' || i, lower(hex(randomblob(32))), 'jpg', "
                           "CASE WHEN i % 2 = 0 THEN 'scan' ELSE 'photo' END, 'plik' || i || '.jpg', 0 FROM k"));
        Wstaw(std::max<qint64>(1, n / 50),
            QStringLiteral("INSERT INTO media_link (media_id, target_type, target_id, role, is_primary) "
                           "SELECT i, 'person', 10 * i, 'portrait', 1 FROM k "
                           "UNION ALL SELECT i, 'person', 10 * i, 'portrait', 1 FROM k WHERE i % 3 = 0 "
                           "UNION ALL SELECT i, 'event', 10 * i, 'scan', 0 FROM k WHERE i % 2 = 0"));
        // Files at citations, at the events and persons of those citations
        // and at sources, as the document order of step 26 finds them.
        db.Wykonaj(QStringLiteral(
            "INSERT INTO media_link (media_id, target_type, target_id, role, is_primary) "
            "SELECT m.id, 'citation', c.id, 'scan', 0 FROM media m JOIN citation c ON c.id = m.id * 3 "
            "WHERE m.id % 2 = 0 "
            "UNION ALL SELECT m.id, 'event', c.target_id, 'scan', 0 FROM media m JOIN citation c ON c.id = m.id * 3 "
            "WHERE m.id % 4 = 0 "
            "UNION ALL SELECT m.id, 'person', e.person_id, 'scan', 0 FROM media m JOIN citation c ON c.id = m.id * 3 "
            "JOIN event e ON e.id = c.target_id WHERE m.id % 6 = 0 "
            "UNION ALL SELECT m.id, 'source', 1 + m.id % 5, 'scan', 0 FROM media m WHERE m.id % 5 = 0"));
        Wstaw(std::max<qint64>(1, n / 1000),
            QStringLiteral("INSERT INTO todo (target_type, target_id, title) "
                           "SELECT 'person', i * 7, 'Szukać aktu zgonu' FROM k"));
    });
}

void Wypisz(const char* tekst)
{
    std::fputs(tekst, stdout);
    std::fflush(stdout);
}

void Zostaw(const QString& plik, const TAktualizacja& w, qint64 osob)
{
    const QString folder = qEnvironmentVariable("KRO_BENCH_ZOSTAW");
    if (folder.isEmpty())
        return;
    QDir().mkpath(folder);
    const QString cel = QStringLiteral("%1/Duza_%2").arg(folder).arg(osob);
    QFile::remove(cel + QStringLiteral(".db"));
    QFile::copy(plik, cel + QStringLiteral(".db"));
    QFile log(cel + QStringLiteral(".log"));
    if (log.open(QIODevice::WriteOnly | QIODevice::Truncate))
        log.write((w.Proba.Dziennik + QStringLiteral("\n--- run\n") + w.Dziennik + QStringLiteral("\n--- rows\n")
            + w.Proba.ZmianyWierszy + QStringLiteral("\n"))
                      .toUtf8());
}

void BM_AktualizacjaRodzinyZWersji1(benchmark::State& stan)
{
    const qint64 osob = stan.range(0);
    QTemporaryDir program;
    KopiujDane(QStringLiteral(KRO_ZRODLA "/data"), program.path());
    UstawKatalogProgramu(program.path());
    TAktualizacja w;
    for (auto _ : stan) {
        stan.PauseTiming();
        QTemporaryDir katalog;
        const QString plik = katalog.path() + QStringLiteral("/Duza.db");
        TKroDb db;
        db.Otworz(plik);
        db.WykonajSkrypt(SciezkaProgramu(QStringLiteral("db/schema.sql")));
        Wypelnij(db, osob);
        stan.ResumeTiming();
        QElapsedTimer czas;
        czas.start();
        w = AktualizujRodzine(db, katalog.path() + QStringLiteral("/Backup"));
        stan.SetIterationTime(czas.nsecsElapsed() / 1e9);
        stan.PauseTiming();
        db.Zamknij();
        Zostaw(plik, w, osob);
        stan.ResumeTiming();
    }
    UstawKatalogProgramu(QString());
    stan.counters["sprawdzenie_s"] = w.CzasSprawdzenia;
    stan.counters["proba_s"] = w.CzasProby;
    stan.counters["kopia_s"] = w.CzasKopii;
    stan.counters["kroki_s"] = w.CzasKrokow;
    stan.counters["kontrola_s"] = w.CzasKontroli;
    stan.counters["krokow"] = w.Krokow;

    QByteArray linie = QStringLiteral("\nUpgrade of a version-1 family of %1 persons, seconds per step "
                                      "(0 = the preparation block):\n  step     trial       run\n")
                           .arg(osob)
                           .toUtf8();
    for (qsizetype i = 0; i < w.CzasyKrokow.size(); ++i) {
        const double proba = i < w.Proba.CzasyKrokow.size() ? w.Proba.CzasyKrokow.at(i).Sek : 0.0;
        linie += QStringLiteral("  %1  %2  %3\n")
                     .arg(w.CzasyKrokow.at(i).Wersja, 4)
                     .arg(proba, 8, 'f', 3)
                     .arg(w.CzasyKrokow.at(i).Sek, 8, 'f', 3)
                     .toUtf8();
    }
    linie += QStringLiteral("  parts: file check %1, trial %2, verified copy %3, steps %4, check %5\n\n")
                 .arg(w.CzasSprawdzenia, 0, 'f', 3)
                 .arg(w.CzasProby, 0, 'f', 3)
                 .arg(w.CzasKopii, 0, 'f', 3)
                 .arg(w.CzasKrokow, 0, 'f', 3)
                 .arg(w.CzasKontroli, 0, 'f', 3)
                 .toUtf8();
    Wypisz(linie.constData());
}

} // namespace

BENCHMARK(BM_AktualizacjaRodzinyZWersji1)
    ->Arg(25000)
    ->Arg(100000)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);

BENCHMARK_MAIN();
