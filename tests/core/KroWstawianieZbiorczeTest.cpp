// The span of bulk insertion: the journal it writes at its end is, row by
// row, the one the triggers write for the same statements (inserted rows
// changed, deleted and their numbers taken again, rows from before the span
// changed and deleted), its undo gives the family back; a guard lifted for
// the span still refuses a broken row with its own message, and the span
// leaves the guards and the journal's triggers as they were.
#include "core/KroWstawianieZbiorcze.h"

#include "core/KroDb.h"
#include "core/KroDziennik.h"
#include "core/KroUndo.h"
#include "tests/RodzinaTestowa.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <optional>

#include <gtest/gtest.h>

namespace {

// Rows from before the span, then the statements of the span.
const char* const kPrzed = "INSERT INTO person(uuid, sex) VALUES ('p1', 'M'), ('p2', 'F'), ('p3', 'U');"
                           "INSERT INTO person_name(person_id, given1, surname, is_primary) VALUES (1, 'Jan', "
                           "'Nowak', 1), (2, 'Anna', 'Nowak', 1);"
                           "INSERT INTO place(uuid, name) VALUES ('m1', 'Kraków');";
const char* const kWSpanie[] = {
    "INSERT INTO person(uuid, sex) VALUES ('p4', 'M'), ('p5', 'F'), ('p6', 'U'), ('p7', 'M')",
    "INSERT INTO person_name(person_id, given1, surname, is_primary) VALUES (4, 'Piotr', 'Lis', 1), (5, 'Ewa', "
    "'Lis', 1)",
    "INSERT INTO event(uuid, event_type, person_id, date_y) VALUES ('e1', 'birth', 4, 1900), ('e2', 'death', 4, 1950)",
    // An inserted row changed twice, one deleted, the last one deleted and
    // its number taken again by a new row, then changed.
    "UPDATE person SET note = 'pierwsza' WHERE uuid = 'p4'",
    "UPDATE person SET note = 'druga' WHERE uuid = 'p4'",
    "DELETE FROM event WHERE uuid = 'e1'",
    "DELETE FROM person WHERE uuid = 'p7'",
    "INSERT INTO person(uuid, sex) VALUES ('p8', 'F')",
    "UPDATE person SET sex = 'M' WHERE uuid = 'p8'",
    "DELETE FROM person WHERE uuid = 'p6'",
    // Rows from before the span.
    "UPDATE person SET note = 'stara' WHERE uuid = 'p1'",
    "UPDATE place SET lat = 50.06, lon = 19.94 WHERE uuid = 'm1'",
    "DELETE FROM person_name WHERE person_id = 2",
    "INSERT INTO place(uuid, name) VALUES ('m2', 'Lwów')",
    "INSERT INTO event(uuid, event_type, person_id, place_id, date_y) VALUES ('e3', 'residence', 5, 2, 1930)",
};

// The journal as lines in each row's order: table, row, kind and the
// snapshot without the time stamps (the two families are made a moment
// apart).
QStringList Dziennik(TRodzinaTestowa& r)
{
    QStringList wynik;
    for (auto w = r.db_.Wiersze(
             QStringLiteral("SELECT tab, row_id, kind, COALESCE(snapshot, '') FROM undo_row ORDER BY tab, row_id, id"));
         !w->KoniecWierszy; w->Dalej()) {
        QJsonObject o = QJsonDocument::fromJson(w->PoleNr(3).JakoTekst().toUtf8()).object();
        o.remove(QStringLiteral("created_at"));
        o.remove(QStringLiteral("updated_at"));
        wynik.append(QStringLiteral("%1 %2 %3 %4")
                         .arg(w->PoleNr(0).JakoTekst(), w->PoleNr(1).JakoTekst(), w->PoleNr(2).JakoTekst(),
                             QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact))));
    }
    return wynik;
}

QString Rodzina(TRodzinaTestowa& r)
{
    return r.Tekst("SELECT (SELECT group_concat(uuid || sex || COALESCE(note, ''), ',') FROM person) || '|' || "
                   "(SELECT COUNT(*) FROM person_name) || '|' || (SELECT group_concat(uuid || COALESCE(lat, ''), ',') "
                   "FROM place) || '|' || (SELECT COUNT(*) FROM event)");
}

QString Wyzwalacze(TRodzinaTestowa& r)
{
    return r.Tekst("SELECT group_concat(name || ':' || sql, char(10)) FROM (SELECT name, sql FROM sqlite_master "
                   "WHERE type = 'trigger' UNION ALL SELECT name, sql FROM sqlite_temp_master WHERE type = 'trigger' "
                   "ORDER BY name)");
}

// The statements inside an import batch, in a span or through the triggers.
qint64 Wykonaj(TRodzinaTestowa& r, bool zbiorczo)
{
    ZalozDziennik(r.db_);
    r.Skrypt(kPrzed);
    TPartiaImportu partia(r.db_, riGedcom, QStringLiteral("test"), QString());
    WBloku(r.db_, [&] {
        std::optional<TWstawianieZbiorcze> span;
        if (zbiorczo)
            span.emplace(r.db_);
        for (const char* sql : kWSpanie)
            r.db_.Wykonaj(QString::fromUtf8(sql));
        if (span)
            span->Zakoncz();
    });
    const qint64 id = partia.Id();
    partia.Zakoncz(QStringLiteral("koniec"));
    return id;
}

TEST(KroWstawianieZbiorczeTest, DziennikJakZWyzwalaczyICofanieTakieSamo)
{
    TRodzinaTestowa wyzwalacze;
    const qint64 wpisA = Wykonaj(wyzwalacze, false);
    TRodzinaTestowa zbiorczo;
    const qint64 wpisB = Wykonaj(zbiorczo, true);

    const QStringList oczekiwany = Dziennik(wyzwalacze);
    ASSERT_GT(oczekiwany.size(), 15);
    EXPECT_EQ(Dziennik(zbiorczo), oczekiwany);
    EXPECT_EQ(Rodzina(zbiorczo), Rodzina(wyzwalacze));
    // The triggers are the same as before the span.
    EXPECT_EQ(Wyzwalacze(zbiorczo), Wyzwalacze(wyzwalacze));
    EXPECT_FALSE(Wyzwalacze(zbiorczo).contains("NEW.\"id\" <="));

    // The undo does the same to both (the row that took over a deleted
    // row's number stays, as the undo leaves such a row).
    CofnijImport(wyzwalacze.db_, wpisA);
    CofnijImport(zbiorczo.db_, wpisB);
    EXPECT_EQ(Rodzina(zbiorczo), Rodzina(wyzwalacze));
    EXPECT_EQ(Rodzina(zbiorczo), "p1M,p2F,p3U,p8M|2|m1|0");
}

TEST(KroWstawianieZbiorczeTest, StraznikOdmawiaZeSwoimKomunikatemIWszystkoWraca)
{
    struct TPrzypadek {
        const char* nazwa;
        const char* sql;
        const char* komunikat;
    } przypadki[] = {
        {"prywatnosc", "INSERT INTO person(uuid, privacy) VALUES ('z', 11)",
            "Kronikarium: prywatność osoby poza skalą 0-10."},
        {"data",
            "INSERT INTO event(uuid, event_type, date_y, date_m, date_qual) VALUES ('z', 'birth', 1900, 13, "
            "'exact')",
            "Kronikarium: niepoprawny zapis daty"},
        {"wspolrzedne", "INSERT INTO place(uuid, name, lat) VALUES ('z', 'X', 91)",
            "Kronikarium: współrzędne poza kulą ziemską"},
        // Two guards of one table broken, the later one's in the earlier
        // row: the refusal names the guard that comes first.
        {"dwa na tabeli",
            "INSERT INTO event(uuid, event_type, fact_status, date_y, date_m, date_qual) VALUES ('z0', 'birth', "
            "'zly', NULL, NULL, 'exact'), ('z', 'birth', '', 1900, 13, 'exact')",
            "Kronikarium: niepoprawny zapis daty"},
        {"poprawny", "INSERT INTO person(uuid, privacy) VALUES ('z', 10)", nullptr},
    };
    for (const TPrzypadek& p : przypadki) {
        TRodzinaTestowa r;
        ZalozDziennik(r.db_);
        r.Skrypt(kPrzed);
        const QString wyzwalacze = Wyzwalacze(r);
        const QString rodzina = Rodzina(r);
        TPartiaImportu partia(r.db_, riGedcom, QStringLiteral("test"), QString());
        QString blad;
        try {
            WBloku(r.db_, [&] {
                TWstawianieZbiorcze span(r.db_);
                r.db_.Wykonaj(QStringLiteral("INSERT INTO person(uuid) VALUES ('n')"));
                // Without the guard, the broken row goes in.
                r.db_.Wykonaj(QString::fromUtf8(p.sql));
                span.Zakoncz();
            });
        } catch (const EKroDbRegula& e) {
            blad = e.Komunikat();
            EXPECT_TRUE(e.Regula().startsWith(QString::fromUtf8(p.komunikat ? p.komunikat : "-"))) << p.nazwa;
        }
        if (!p.komunikat) {
            EXPECT_TRUE(blad.isEmpty()) << p.nazwa;
            EXPECT_EQ(r.Licz("SELECT COUNT(*) FROM person WHERE uuid = 'z'"), 1) << p.nazwa;
            continue;
        }
        // As the refusal of the guard's trigger reads.
        EXPECT_TRUE(blad.startsWith("Błąd polecenia (kod 19): " + QString::fromUtf8(p.komunikat))) << p.nazwa;
        EXPECT_EQ(Rodzina(r), rodzina) << p.nazwa;
        EXPECT_EQ(Wyzwalacze(r), wyzwalacze) << p.nazwa;
        // The guard is on again.
        EXPECT_THROW(r.db_.Wykonaj(QString::fromUtf8(p.sql)), EKroDb) << p.nazwa;
    }
}

TEST(KroWstawianieZbiorczeTest, PozostawionyWycofujeTransakcje)
{
    TRodzinaTestowa r;
    ZalozDziennik(r.db_);
    TPartiaImportu partia(r.db_, riGedcom, QStringLiteral("test"), QString());
    const QString wyzwalacze = Wyzwalacze(r);
    r.db_.ZacznijBlok();
    {
        TWstawianieZbiorcze span(r.db_);
        r.db_.Wykonaj(QStringLiteral("INSERT INTO person(uuid) VALUES ('n')"));
    }
    // Nothing inserted without its journal row can be committed.
    EXPECT_FALSE(r.db_.WTransakcji());
    r.db_.ZakonczBlok();
    EXPECT_EQ(r.Licz("SELECT COUNT(*) FROM person"), 0);
    EXPECT_EQ(Wyzwalacze(r), wyzwalacze);
    // Outside a transaction a span is refused.
    EXPECT_THROW(TWstawianieZbiorcze(r.db_), EKroDb);
}

} // namespace
