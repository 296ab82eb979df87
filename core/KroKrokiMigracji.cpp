/*
 * Holds the schema steps that raise a family database one version at a time, from version 2 to
 * version 40. The table kKroki pairs a target version with a heading and a function, and
 * KrokiMigracji hands that table to the code that runs the steps. PrzygotujMigracje adds columns,
 * indexes and views that steps rely on, and step 20 calls it again. The steps change the database
 * through TKroDb and report into an optional list of log lines. The view texts are shared: the
 * steps, PrzygotujMigracje and OdtworzWidoki create the views from the same constants, so a view
 * has one definition here.
 */
#include "core/KroKrokiMigracji.h"

#include "app/KroJezyk.h"
#include "app/KroNapisy.h"
#include "core/KroDb.h"
#include "core/KroMigrate.h"
#include "core/KroSluby.h"
#include "core/KroSpojnosc.h"
#include "core/KroUslugiMigracji.h"
#include "core/KroZycie.h"

#include <QMap>

namespace {

// Step headings: the first log line of each step.
const TNapis rsKrok2("krokrokimigracji.rskrok2", "Wersja 2 - plany poszukiwań:");
const TNapis rsKrok3("krokrokimigracji.rskrok3", "Wersja 3 - warianty nazwisk:");
const TNapis rsKrok4("krokrokimigracji.rskrok4", "Wersja 4 - magazyn dokumentów:");
const TNapis rsKrok5("krokrokimigracji.rskrok5", "Wersja 5 - mapowanie znaczników GEDCOM:");
const TNapis rsKrok6("krokrokimigracji.rskrok6", "Wersja 6 - nazwisko po ślubie:");
const TNapis rsKrok7("krokrokimigracji.rskrok7", "Wersja 7 - powiązanie z programem DNA:");
const TNapis rsKrok8("krokrokimigracji.rskrok8", "Wersja 8 - biografie osób i opisy związków:");
const TNapis rsKrok9("krokrokimigracji.rskrok9", "Wersja 9 - zapisane diagramy:");
const TNapis rsKrok10("krokrokimigracji.rskrok10", "Wersja 10 - związki osób zmarłych:");
const TNapis rsKrok11("krokrokimigracji.rskrok11", "Wersja 11 - dziennik cofania importu:");
const TNapis rsKrok12("krokrokimigracji.rskrok12", "Wersja 12 - ustawienia programu i adresy od urodzenia:");
const TNapis rsKrok13("krokrokimigracji.rskrok13", "Wersja 13 - własna tożsamość zamiast numeru z pliku źródłowego:");
const TNapis rsKrok14("krokrokimigracji.rskrok14", "Wersja 14 - rodzaje ślubu i „ślub\" wyliczany przez program:");
const TNapis rsKrok15("krokrokimigracji.rskrok15", "Wersja 15 - pełna data z kwalifikatorem „nieznana\":");
const TNapis rsKrok16("krokrokimigracji.rskrok16", "Wersja 16 - spójność danych pilnowana przez bazę:");
const TNapis rsKrok17("krokrokimigracji.rskrok17", "Wersja 17 - stan życia: fakt i wniosek:");
const TNapis rsKrok18("krokrokimigracji.rskrok18", "Wersja 18 - decyzje badacza wobec znalezisk walidatora:");
const TNapis rsKrok19("krokrokimigracji.rskrok19", "Wersja 19 - daty podwójne, juliańsko-gregoriańskie:");
const TNapis rsKrok20("krokrokimigracji.rskrok20", "Wersja 20 - model dowodów (Mills, status faktu, preferowany):");
const TNapis rsKrok21(
    "krokrokimigracji.rskrok21", "Wersja 21 - dziennik zmian i kolejka do sprawdzenia przy imporcie:");
// A heading that ends with a full stop belongs to a step that adds nothing more to the log: its
// function leaves the log parameter unnamed. The headings that end with a colon announce further
// lines or a longer change.
const TNapis rsKrok22("krokrokimigracji.rskrok22", "Wersja 22 - szybszy odczyt dat na liście osób i w walidatorze.");
const TNapis rsKrok23("krokrokimigracji.rskrok23", "Wersja 23 - pełne adresy:");
const TNapis rsKrok24(
    "krokrokimigracji.rskrok24", "Wersja 24 - słowniki Archiwum (zawody, zakłady, szkoły, jednostki):");
const TNapis rsKrok25("krokrokimigracji.rskrok25", "Wersja 25 - wydarzenia historyczne.");
const TNapis rsKrok26("krokrokimigracji.rskrok26", "Wersja 26 - pliki należą do źródeł, dowodem faktu jest cytowanie:");
const TNapis rsKrok27("krokrokimigracji.rskrok27", "Wersja 27 - indeksy szybszego otwarcia rodziny.");
const TNapis rsKrok28("krokrokimigracji.rskrok28", "Wersja 28 - indeks szybszego cofania wpisów dziennika.");
const TNapis rsKrok29("krokrokimigracji.rskrok29", "Wersja 29 - usunięte dwa zdublowane indeksy zdarzeń.");

// The further log lines of the steps.
const TNapis rsKrok2Indeksy("krokrokimigracji.rskrok2indeksy", "  indeksy planów gotowe");
const TNapis rsKrok3Tabela("krokrokimigracji.rskrok3tabela", "  tabela surname_variant gotowa");
const TNapis rsKrok4Indeksy("krokrokimigracji.rskrok4indeksy", "  indeksy dokumentów gotowe");
const TNapis rsKrok5Tablice("krokrokimigracji.rskrok5tablice", "  tablice mapowania znaczników gotowe");
const TNapis rsKrok7Tabela("krokrokimigracji.rskrok7tabela", "  tabela dna_link założona - powiązanie osoby z próbką");
const TNapis rsKrok7Dane("krokrokimigracji.rskrok7dane", "  dane DNA zostają w programie DNA, tutaj tylko powiązanie");
const TNapis rsKrok8Tabela("krokrokimigracji.rskrok8tabela", "  tabela bio gotowa - wersja pełna i skrócona");
const TNapis rsKrok9Tabela("krokrokimigracji.rskrok9tabela", "  tabela diagram gotowa");
const TNapis rsKrok11Dziennik("krokrokimigracji.rskrok11dziennik", "  dziennik gotowy - od teraz import da się cofnąć");
const TNapis rsKrok12Tabela(
    "krokrokimigracji.rskrok12tabela", "  tabela config gotowa - jest gdzie trzymać ustawienia");
const TNapis rsKrok16Wyzwalacze(
    "krokrokimigracji.rskrok16wyzwalacze", "  wyzwalacze sprzątające i strażnicy zapisu założeni");
const TNapis rsKrok17Kolumny(
    "krokrokimigracji.rskrok17kolumny", "  person: kolumny is_dead i is_living zastąpione przez life_status");
const TNapis rsKrok18Tabela(
    "krokrokimigracji.rskrok18tabela", "  tabela validator_decision z odciskiem danych i wersją reguły");
const TNapis rsKrok19Daty("krokrokimigracji.rskrok19daty", "  istniejące daty zostają gregoriańskie i pojedyncze");
const TNapis rsKrok20Fakty("krokrokimigracji.rskrok20fakty", "  fakty zostają nieocenione, cytowania bez klasyfikacji");
const TNapis rsKrok21Dziennik(
    "krokrokimigracji.rskrok21dziennik", "  dziennik notuje każdy zapis; kolejka importu gotowa");
// One text holds two grammatical forms parted by "|", and FormatLiczby is given the whole of it
// together with the count. Both forms need the same placeholder, since either may be the one
// filled in.
const TNapis rsKrok6Nazwiska("krokrokimigracji.rskrok6nazwiska",
    "  nazwisko po ślubie dopisane w %d związku (domysł migracji, do sprawdzenia z aktami)|"
    "  nazwisko po ślubie dopisane w %d związkach (domysł migracji, do sprawdzenia z aktami)");
const TNapis rsKrok10Zwiazki("krokrokimigracji.rskrok10zwiazki", "  poprawionych związków: %d");
// Two forms parted by "|", as in rsKrok6Nazwiska, but with two placeholders. The order, table name
// and then count, has to match the argument list in Krok13.
const TNapis rsKrok13Identyfikatory("krokrokimigracji.rskrok13identyfikatory",
    "  %s: nowy identyfikator dla %d rekordu|  %s: nowe identyfikatory dla %d rekordów");
const TNapis rsKrok13Stare("krokrokimigracji.rskrok13stare",
    "  stare numery osób odłożone w person.uuid_old - powiązania z programem DNA i wysłane pliki GEDCOM nadal "
    "trafiają");
const TNapis rsKrok14Sluby("krokrokimigracji.rskrok14sluby", "  śluby uzgodnione - zmian: %d");
const TNapis rsKrok15Daty("krokrokimigracji.rskrok15daty", "  poprawionych dat: %d");
const TNapis rsKrok16Sieroty("krokrokimigracji.rskrok16sieroty", "  usunięte powiązania bez właściciela: %d");
const TNapis rsKrok16Glowne("krokrokimigracji.rskrok16glowne", "  zdjęte nadmiarowe znaczniki „główne\": %d");
const TNapis rsKrok16Uwaga("krokrokimigracji.rskrok16uwaga", "  UWAGA, zostaje do poprawienia ręcznie - %s");
const TNapis rsKrok17Fakt("krokrokimigracji.rskrok17fakt", "  fakt „zmarła\": %s, „nie wiadomo\": %s");
const TNapis rsKrok17Wniosek(
    "krokrokimigracji.rskrok17wniosek", "  z „nie wiadomo\" wniosek „zmarła\": %d, „żyje\": %d, bez danych: %d");
const TNapis rsKrok23Adresy("krokrokimigracji.rskrok23adresy", "  rozłożone adresy: %d, w tym do przejrzenia: %d");
const TNapis rsKrok24Zawody("krokrokimigracji.rskrok24zawody", "  zawodów w słowniku: %d, powiązanych wpisów: %d");
const TNapis rsKrok26Podwojne("krokrokimigracji.rskrok26podwojne", "  podwójne powiązania usunięte: %d");
const TNapis rsKrok26ZeZrodlem("krokrokimigracji.rskrok26zezrodlem", "  pliki ze źródłem wziętym z aktu: %d");
const TNapis rsKrok26Przeniesione(
    "krokrokimigracji.rskrok26przeniesione", "  powiązania przeniesione na cytowania: %d");
const TNapis rsKrok26Zbiory("krokrokimigracji.rskrok26zbiory", "  pliki przydzielone do zbiorów: %d");
const TNapis rsKrok26Akty("krokrokimigracji.rskrok26akty", "  pojedyncze akty do przeniesienia pod księgę: %d");
const TNapis rsKrok26Nowe("krokrokimigracji.rskrok26nowe", "  nowe źródła: %d, nowe cytowania: %d");
const TNapis rsKrok30("krokrokimigracji.rskrok30", "Wersja 30 - język formy nazwiska:");
const TNapis rsKrok31("krokrokimigracji.rskrok31", "Wersja 31 - słownik imion: dopiski rodziny:");
const TNapis rsKrok31Tabela("krokrokimigracji.rskrok31tabela", "  tabela given_name_variant gotowa");
const TNapis rsKrok32("krokrokimigracji.rskrok32", "Wersja 32 - imię i nazwisko osoby w językach:");
const TNapis rsKrok33("krokrokimigracji.rskrok33", "Wersja 33 - kraj i podział administracyjny adresu:");
const TNapis rsKrok33Kraje("krokrokimigracji.rskrok33kraje", "  adresów z krajem: %d");
const TNapis rsKrok34("krokrokimigracji.rskrok34",
    "Wersja 34 - słownik państw: państwa własne rodziny i państwo w przynależności miejsca:");
const TNapis rsKrok35(
    "krokrokimigracji.rskrok35", "Wersja 35 - archiwum miejsc tylko z miejscowościami, przynależność w okresach:");
const TNapis rsKrok35Okresy("krokrokimigracji.rskrok35okresy", "  okresów z dotychczasowej przynależności: %d");
const TNapis rsKrok35Hierarchia(
    "krokrokimigracji.rskrok35hierarchia", "  miejscowości z przynależnością z miejsc nadrzędnych: %d");
const TNapis rsKrok35Jednostki("krokrokimigracji.rskrok35jednostki",
    "  jednostek usuniętych z archiwum: %d, wskazywanych przez zdarzenia (zostają): %d");
const TNapis rsKrok35Panstwa("krokrokimigracji.rskrok35panstwa", "  państw własnych z nazw spoza słownika: %d");
const TNapis rsKrok36("krokrokimigracji.rskrok36",
    "Wersja 36 - parafie i urzędy stanu cywilnego z zasięgiem w latach, cmentarze z wyznaniem:");
const TNapis rsKrok36Parafie(
    "krokrokimigracji.rskrok36parafie", "  kart parafii: ze spisu archiwów %d, z miejsc rodzaju parafia %d");
const TNapis rsKrok36Zasieg("krokrokimigracji.rskrok36zasieg",
    "  wierszy zasięgu z przynależności miejsc: %d, innych wpisów przeniesionych do notatki "
    "miejsca: %d");
const TNapis rsKrok37(
    "krokrokimigracji.rskrok37", "Wersja 37 - adres z trzema poziomami podziału (województwo, powiat, gmina):");
const TNapis rsKrok37Gminy(
    "krokrokimigracji.rskrok37gminy", "  gmin polskich adresów przeniesionych na własne pole: %d");
const TNapis rsKrok38("krokrokimigracji.rskrok38", "Wersja 38 - rodzaj miejsca „obóz” (spis obozów):");
const TNapis rsKrok38Gotowe(
    "krokrokimigracji.rskrok38gotowe", "  rodzaj „obóz” dopisany do dozwolonych rodzajów miejsca");
const TNapis rsKrok38Bez("krokrokimigracji.rskrok38bez", "  tabela miejsc bez ograniczenia rodzajów - nic do zmiany");
const TNapis rsKrok38Nieudany("krokrokimigracji.rskrok38nieudany",
    "po dopisaniu rodzaju „obóz” do tabeli place miejsca tego rodzaju nadal nie da się zapisać");
const TNapis rsKrok39("krokrokimigracji.rskrok39", "Wersja 39 - indeksy powołań na źródła i powiązań plików.");
const TNapis rsKrok40("krokrokimigracji.rskrok40", "Wersja 40 - indeks listy osób w jej porządku.");
const TNapis rsKrok38Nieznany(
    "krokrokimigracji.rskrok38nieznany", "nie rozpoznaję ograniczenia rodzajów w tabeli place");

using TDziennik = QStringList*;

// The log is optional: with a null pointer the line is dropped, so the steps can report without
// testing the pointer themselves.
void Dopisz(TDziennik d, const QString& linia)
{
    if (d)
        d->append(linia);
}

// ---------------------------------------------------------------- schema texts

const QString kWidokZdarzen = QStringLiteral(
    "CREATE VIEW v_zdarzenie AS SELECT e.* FROM event e WHERE COALESCE(e.fact_status, '') <> 'rejected'");

// One event for an owner and a type: rejected ones are left out, a preferred one wins, and among
// equals the lowest id. If a person has births 10 (rejected), 12 and 15, the view shows 12; once
// 15 is preferred it shows 15. Unions are compared with IS, so that two NULLs match. The unary
// plus keeps SQLite from choosing an index on that column, which leaves the lookup to the owner in
// the other one.
const QString kWidokFaktow
    = QStringLiteral("CREATE VIEW v_fakt AS SELECT e.* FROM event e WHERE COALESCE(e.fact_status, '') <> 'rejected' "
                     "AND e.id = CASE WHEN e.person_id IS NOT NULL THEN "
                     "(SELECT x.id FROM event x WHERE x.person_id = e.person_id AND x.event_type = e.event_type "
                     "AND +x.union_id IS e.union_id AND COALESCE(x.fact_status, '') <> 'rejected' "
                     "ORDER BY COALESCE(x.is_preferred, 0) DESC, x.id LIMIT 1) "
                     "ELSE (SELECT x.id FROM event x WHERE x.union_id = e.union_id AND x.event_type = e.event_type "
                     "AND +x.person_id IS NULL AND COALESCE(x.fact_status, '') <> 'rejected' "
                     "ORDER BY COALESCE(x.is_preferred, 0) DESC, x.id LIMIT 1) END");

// The name row is the primary one, then the lowest sort_order, then the lowest id; the LEFT JOIN
// keeps a person who has no name row. Empty parts leave runs of spaces, which the two REPLACE
// calls shrink: Nowak, Anna, no second name, maiden Lis first gives "Nowak Anna  z d. Lis" with
// two spaces, then one. The maiden name is left out when it equals the surname.
const QString kWidokOsob = QStringLiteral(
    "CREATE VIEW v_person_display AS SELECT p.id AS id, p.uuid AS uuid, p.sex AS sex, p.life_status AS life_status, "
    "TRIM(COALESCE(n.given1, '') || ' ' || COALESCE(n.given2, '')) AS given, n.surname AS surname, n.maiden AS maiden, "
    "TRIM(REPLACE(REPLACE(COALESCE(n.surname, '') || ' ' || COALESCE(n.given1, '') || ' ' || COALESCE(n.given2, '') "
    "|| CASE WHEN n.maiden IS NOT NULL AND n.maiden <> COALESCE(n.surname, '') THEN ' z d. ' || n.maiden ELSE '' END, "
    "'   ', ' '), '  ', ' ')) AS full_name "
    "FROM person p LEFT JOIN person_name n ON n.id = (SELECT x.id FROM person_name x WHERE x.person_id = p.id "
    "ORDER BY x.is_primary DESC, x.sort_order, x.id LIMIT 1)");

// Used by step 11 and again by step 21, hence IF NOT EXISTS. The reason column is not in this
// text; step 21 adds it separately, so that a table made by step 11 gets it too.
const QString kTabelaDziennika = QStringLiteral(
    "CREATE TABLE IF NOT EXISTS undo_batch (id INTEGER PRIMARY KEY, kind TEXT NOT NULL, label TEXT NOT NULL, "
    "src_file TEXT, started_at TEXT NOT NULL DEFAULT (datetime('now')), finished_at TEXT, "
    "status TEXT NOT NULL DEFAULT 'w toku', summary TEXT, undone_at TEXT)");
// Rows go with their batch through ON DELETE CASCADE, which SQLite applies while foreign keys are
// switched on. The snapshot is JSON text with column names as keys, so a step that renames or
// drops a column has to rewrite it, as Krok17 does for person.
const QString kTabelaWierszyDziennika
    = QStringLiteral("CREATE TABLE IF NOT EXISTS undo_row (id INTEGER PRIMARY KEY, "
                     "batch_id INTEGER NOT NULL REFERENCES undo_batch(id) ON DELETE CASCADE, tab TEXT NOT NULL, "
                     "row_id INTEGER NOT NULL, kind TEXT NOT NULL, snapshot TEXT)");
const QString kIndeksWierszyDziennika
    = QStringLiteral("CREATE INDEX IF NOT EXISTS ix_undo_row_batch ON undo_row(batch_id, tab, id)");

// ---------------------------------------------------------------- preparation block

void KolumnyJezykaNazw(TKroDb& db, TDziennik d)
{
    // Runs from PrzygotujMigracje and again from Krok32, so the second call has to find the
    // columns in place and leave them as they are.
    DodajKolumne(db, QStringLiteral("person_name"), QStringLiteral("lang"), QStringLiteral("TEXT"), d);
    DodajKolumne(db, QStringLiteral("person_name"), QStringLiteral("is_forced"),
        QStringLiteral("INTEGER NOT NULL DEFAULT 0"), d);
    // A partial index: name rows without a language take no room in it. It reads lang, so it has
    // to come after the column is added.
    db.Wykonaj(QStringLiteral("CREATE INDEX IF NOT EXISTS ix_pname_lang ON person_name(lang) WHERE lang IS NOT NULL"));
}

} // namespace

// Brings an older file to the point where the steps can use the fact views. The version passed in
// decides just one thing, whether the event indexes by owner are made here. The rest runs for any
// version, so it must bear being repeated.
void PrzygotujMigracje(TKroDb& db, QStringList* d, int wersja)
{
    // The columns come before the views: v_zdarzenie and v_fakt read fact_status, and v_fakt reads
    // is_preferred as well. A query on a view whose column is missing fails.
    DodajKolumne(
        db, QStringLiteral("event"), QStringLiteral("date_dual"), QStringLiteral("INTEGER NOT NULL DEFAULT 0"), d);
    DodajKolumne(
        db, QStringLiteral("event"), QStringLiteral("fact_status"), QStringLiteral("TEXT NOT NULL DEFAULT ''"), d);
    DodajKolumne(
        db, QStringLiteral("event"), QStringLiteral("is_preferred"), QStringLiteral("INTEGER NOT NULL DEFAULT 0"), d);
    DodajKolumne(db, QStringLiteral("event"), QStringLiteral("proof_note"), QStringLiteral("TEXT"), d);
    KolumnyJezykaNazw(db, d);
    // The event indexes by owner of step 29, made already for the steps
    // before it under their final names, so that step 29 does not build them
    // a second time; it only drops the older indexes of the same columns
    // that files of earlier programs have.
    if (wersja < 29) {
        // IF NOT EXISTS goes by the index name alone. An index of this name on other columns would
        // be kept as it is.
        db.Wykonaj(QStringLiteral("CREATE INDEX IF NOT EXISTS ix_event_person ON event(person_id, event_type)"));
        db.Wykonaj(QStringLiteral("CREATE INDEX IF NOT EXISTS ix_event_union ON event(union_id, event_type)"));
    }
    // A view of one of these names in a file from elsewhere may say
    // anything: the program's own form replaces it.
    db.Wykonaj(QStringLiteral("DROP VIEW IF EXISTS v_fakt"));
    db.Wykonaj(kWidokFaktow);
    db.Wykonaj(QStringLiteral("DROP VIEW IF EXISTS v_zdarzenie"));
    db.Wykonaj(kWidokZdarzen);
    DodajKolumnyPorzadkuZrodel(db);
    // Steps 33 and 37 call this again, so it has to accept columns that are already there.
    DodajKolumnyPodzialuAdresu(db);
}

namespace {

// ---------------------------------------------------------------- steps

void Krok2(TKroDb& db, TDziennik d)
{
    // SQLite adds a NOT NULL column to an existing table only together with a default that is not
    // NULL. Repositories already in the file read as 'archiwum' from then on.
    DodajKolumne(db, QStringLiteral("repository"), QStringLiteral("kind"),
        QStringLiteral("TEXT NOT NULL DEFAULT 'archiwum'"), d);
    DodajKolumne(db, QStringLiteral("repository"), QStringLiteral("contact"), QStringLiteral("TEXT"), d);
    // The schema script makes created_at with its default; SQLite cannot add
    // a column with that default, so a file without it gets a plain column
    // filled with the time of the upgrade.
    if (!db.KolumnaIstnieje(QStringLiteral("repository"), QStringLiteral("created_at"))) {
        DodajKolumne(db, QStringLiteral("repository"), QStringLiteral("created_at"), QStringLiteral("TEXT"), d);
        db.Wykonaj(QStringLiteral("UPDATE repository SET created_at = datetime('now') WHERE created_at IS NULL"));
    }
    DodajKolumne(db, QStringLiteral("todo"), QStringLiteral("repository_id"), QStringLiteral("INTEGER"), d);
    DodajKolumne(db, QStringLiteral("todo"), QStringLiteral("result_note"), QStringLiteral("TEXT"), d);
    DodajKolumne(db, QStringLiteral("todo"), QStringLiteral("done_at"), QStringLiteral("TEXT"), d);
    DodajKolumne(db, QStringLiteral("todo"), QStringLiteral("updated_at"), QStringLiteral("TEXT"), d);
    // Indexes come after the columns they name: ix_todo_repo needs repository_id and ix_repo_kind
    // needs kind, both added above in this step.
    db.Wykonaj(QStringLiteral("CREATE INDEX IF NOT EXISTS ix_todo_target ON todo(target_type, target_id)"));
    db.Wykonaj(QStringLiteral("CREATE INDEX IF NOT EXISTS ix_todo_repo ON todo(repository_id)"));
    db.Wykonaj(QStringLiteral("CREATE INDEX IF NOT EXISTS ix_repo_kind ON repository(kind)"));
    Dopisz(d, rsKrok2Indeksy);
}

// Creates the table of surname spellings. The statements use IF NOT EXISTS, so a file that already
// has the table keeps its rows.
void Krok3(TKroDb& db, TDziennik d)
{
    db.Wykonaj(QStringLiteral(
        "CREATE TABLE IF NOT EXISTS surname_variant (id INTEGER PRIMARY KEY, canonical TEXT NOT NULL, "
        "variant TEXT NOT NULL, variant_kind TEXT NOT NULL DEFAULT 'zapis', year_from INTEGER, year_to INTEGER, "
        "note TEXT, is_display INTEGER NOT NULL DEFAULT 0 CHECK (is_display IN (0,1)), "
        "created_at TEXT NOT NULL DEFAULT (datetime('now')))"));
    // The pair is unique, not the variant: "Nowack" may stand under both "Nowak" and "Novak", but
    // not twice under "Nowak". A plain second insert of the same pair fails.
    db.Wykonaj(
        QStringLiteral("CREATE UNIQUE INDEX IF NOT EXISTS ux_svariant_para ON surname_variant(canonical, variant)"));
    db.Wykonaj(QStringLiteral("CREATE INDEX IF NOT EXISTS ix_svariant_variant ON surname_variant(variant)"));
    db.Wykonaj(
        QStringLiteral("CREATE INDEX IF NOT EXISTS ix_svariant_display ON surname_variant(canonical, is_display)"));
    Dopisz(d, rsKrok3Tabela);
}

void Krok4(TKroDb& db, TDziennik d)
{
    DodajKolumne(db, QStringLiteral("media"), QStringLiteral("rel_path"), QStringLiteral("TEXT"), d);
    db.Wykonaj(QStringLiteral("CREATE INDEX IF NOT EXISTS ix_media_relpath ON media(rel_path)"));
    // Not unique, so two media rows may hold the same checksum. The index finds such rows, it does
    // not forbid them.
    db.Wykonaj(QStringLiteral("CREATE INDEX IF NOT EXISTS ix_media_sha ON media(sha256)"));
    Dopisz(d, rsKrok4Indeksy);
}

void Krok5(TKroDb& db, TDziennik d)
{
    // One rule for a tag in a context. The context is NOT NULL with '*' as its default because
    // SQLite treats NULLs in a UNIQUE key as different, so a NULL context would let the same tag
    // in twice. An action outside the CHECK list is refused.
    db.Wykonaj(
        QStringLiteral("CREATE TABLE IF NOT EXISTS ged_tag_map (id INTEGER PRIMARY KEY, tag TEXT NOT NULL, "
                       "context TEXT NOT NULL DEFAULT '*', action TEXT NOT NULL DEFAULT 'ignore' "
                       "CHECK (action IN ('ignore','event','attr','note','name')), target TEXT, label TEXT, note TEXT, "
                       "created_at TEXT NOT NULL DEFAULT (datetime('now')), UNIQUE(tag, context))"));
    db.Wykonaj(QStringLiteral("CREATE INDEX IF NOT EXISTS ix_gedtag_tag ON ged_tag_map(tag)"));
    // The same key as in ged_tag_map, so the two tables can be matched by tag and context. A tag
    // met again has to update its row, since a second plain insert breaks the UNIQUE rule.
    db.Wykonaj(
        QStringLiteral("CREATE TABLE IF NOT EXISTS ged_tag_seen (id INTEGER PRIMARY KEY, tag TEXT NOT NULL, "
                       "context TEXT NOT NULL DEFAULT '*', ile INTEGER NOT NULL DEFAULT 0, probka TEXT, plik TEXT, "
                       "seen_at TEXT NOT NULL DEFAULT (datetime('now')), UNIQUE(tag, context))"));
    Dopisz(d, rsKrok5Tablice);
}

// Adds surname_after and fills it for the last marriage of a person. Someone named Nowak with
// maiden name Lis, married once with a date and once without, gets "Nowak" on the undated
// marriage, because a missing date sorts as 999999999. The other partner row is not touched, and
// neither is a person whose maiden name is blank or equal to the surname.
void Krok6(TKroDb& db, TDziennik d)
{
    DodajKolumne(db, QStringLiteral("union_partner"), QStringLiteral("surname_after"), QStringLiteral("TEXT"), d);
    // Grouped passes only, so the step stays linear on a file without
    // indexes on the owner columns: the first marriage date of each union,
    // each person's last marriage (undated marriages count as the latest,
    // then the higher partner number, then the later union), and each
    // person's main name (the main-name row with the lowest id). A partner
    // row that is its person's last marriage takes the main name's surname
    // when the name also has a different maiden name.
    db.Wykonaj(QStringLiteral(
        "WITH slub AS (SELECT union_id, MIN(date_sort) AS data FROM event "
        "WHERE event_type = 'marriage' AND date_sort IS NOT NULL GROUP BY union_id), "
        "kolejne AS (SELECT p2.id, p2.person_id, ROW_NUMBER() OVER (PARTITION BY p2.person_id "
        "ORDER BY COALESCE(s.data, 999999999) DESC, COALESCE(p2.seq, 0) DESC, p2.union_id DESC, p2.id) AS nr "
        "FROM union_partner p2 JOIN union_rec u2 ON u2.id = p2.union_id LEFT JOIN slub s ON s.union_id = u2.id "
        "WHERE u2.union_kind = 'marriage' AND p2.person_id IS NOT NULL), "
        "glowne AS (SELECT person_id, MIN(id) AS name_id FROM person_name "
        "WHERE is_primary = 1 AND person_id IS NOT NULL GROUP BY person_id), "
        "nowe AS (SELECT k.id AS partner_id, TRIM(n.surname) AS nazwisko FROM kolejne k "
        "JOIN glowne g ON g.person_id = k.person_id JOIN person_name n ON n.id = g.name_id "
        "WHERE k.nr = 1 AND TRIM(COALESCE(n.surname, '')) <> '' AND TRIM(COALESCE(n.maiden, '')) <> '' "
        "AND TRIM(n.surname) <> TRIM(n.maiden)) "
        "UPDATE union_partner SET surname_after = nowe.nazwisko FROM nowe WHERE nowe.partner_id = union_partner.id"));
    // The count is read from the table after the update, so it covers all rows with a surname that
    // is not blank, whoever wrote it.
    const qint64 ile
        = db.Liczba(QStringLiteral("SELECT COUNT(*) FROM union_partner WHERE TRIM(COALESCE(surname_after, '')) <> ''"));
    Dopisz(d, FormatLiczby(ile, rsKrok6Nazwiska));
}

void Krok7(TKroDb& db, TDziennik d)
{
    // person_id is a foreign key and the link goes with the person, but dna_person_id has no
    // REFERENCES: it is a number in another database, whose path may stand in dna_db_path, and
    // SQLite cannot check it here.
    db.Wykonaj(QStringLiteral(
        "CREATE TABLE IF NOT EXISTS dna_link (id INTEGER PRIMARY KEY, "
        "person_id INTEGER NOT NULL REFERENCES person(id) ON DELETE CASCADE, dna_person_id INTEGER NOT NULL, "
        "dna_db_path TEXT, ma_probke INTEGER NOT NULL DEFAULT 0, ile_porownan INTEGER NOT NULL DEFAULT 0, "
        "ile_fragmentow INTEGER NOT NULL DEFAULT 0, najblizsze_cm REAL, opis TEXT, sprawdzone_at TEXT, "
        "created_at TEXT NOT NULL DEFAULT (datetime('now')))"));
    // At most one link for a person. The index on dna_person_id below is not unique, so two
    // persons of the family may point at the same number.
    db.Wykonaj(QStringLiteral("CREATE UNIQUE INDEX IF NOT EXISTS ux_dna_link_osoba ON dna_link(person_id)"));
    db.Wykonaj(QStringLiteral("CREATE INDEX IF NOT EXISTS ix_dna_link_dna ON dna_link(dna_person_id)"));
    Dopisz(d, rsKrok7Tabela);
    Dopisz(d, rsKrok7Dane);
}

void Krok8(TKroDb& db, TDziennik d)
{
    // The CHECK demands exactly one owner. With both ids NULL it compares 1 <> 1, with both filled
    // 0 <> 0, and both are refused; a person alone gives 0 <> 1 and passes.
    db.Wykonaj(
        QStringLiteral("CREATE TABLE IF NOT EXISTS bio (id INTEGER PRIMARY KEY, "
                       "person_id INTEGER REFERENCES person(id) ON DELETE CASCADE, "
                       "union_id INTEGER REFERENCES union_rec(id) ON DELETE CASCADE, text_full TEXT, text_short TEXT, "
                       "created_at TEXT NOT NULL DEFAULT (datetime('now')), updated_at TEXT, "
                       "CHECK ((person_id IS NULL) <> (union_id IS NULL)))"));
    // Together with the next index this allows one biography for a person and one for a union. The
    // WHERE part keeps rows of the other kind of owner out of the index.
    db.Wykonaj(
        QStringLiteral("CREATE UNIQUE INDEX IF NOT EXISTS ux_bio_osoba ON bio(person_id) WHERE person_id IS NOT NULL"));
    db.Wykonaj(
        QStringLiteral("CREATE UNIQUE INDEX IF NOT EXISTS ux_bio_zwiazek ON bio(union_id) WHERE union_id IS NOT NULL"));
    Dopisz(d, rsKrok8Tabela);
}

void Krok9(TKroDb& db, TDziennik d)
{
    // ON DELETE SET NULL lets a saved diagram outlive its person: the row stays with its name and
    // settings, and code that opens it has to expect a NULL person_id.
    db.Wykonaj(QStringLiteral(
        "CREATE TABLE IF NOT EXISTS diagram (id INTEGER PRIMARY KEY, name TEXT NOT NULL, "
        "kind TEXT NOT NULL DEFAULT 'osoba', person_id INTEGER REFERENCES person(id) ON DELETE SET NULL, "
        "settings TEXT NOT NULL DEFAULT '', created_at TEXT NOT NULL DEFAULT (datetime('now')), updated_at TEXT)"));
    Dopisz(d, rsKrok9Tabela);
}

// Closes unions still marked 'ongoing' although a partner is dead. One dead partner is enough;
// unions with another status keep it. Without the is_dead column nothing is changed and the log
// reports 0.
void Krok10(TKroDb& db, TDziennik d)
{
    qint64 ile = 0;
    // The old death flag is gone once step 17 has run. The unions with a
    // dead partner come from one pass over the partners (no index on their
    // union column at this version).
    if (db.KolumnaIstnieje(QStringLiteral("person"), QStringLiteral("is_dead"))) {
        const QString warunek = QStringLiteral(
            "union_status = 'ongoing' AND id IN (SELECT up.union_id FROM union_partner up JOIN person p "
            "ON p.id = up.person_id WHERE p.is_dead = 1)");
        // Counted before the update, with the same condition: the update changes union_status, so
        // afterwards the condition would find none of these unions.
        ile = db.Liczba(QStringLiteral("SELECT COUNT(*) FROM union_rec WHERE ") + warunek);
        if (ile > 0)
            db.Wykonaj(
                QStringLiteral("UPDATE union_rec SET union_status = 'ended_death', updated_at = datetime('now') WHERE ")
                + warunek);
    }
    Dopisz(d, Formatuj(rsKrok10Zwiazki, {ile}));
}

// Step 21 runs the same three statements again, so a change to these texts affects both steps. The
// index statement has to follow the table it belongs to.
void Krok11(TKroDb& db, TDziennik d)
{
    db.Wykonaj(kTabelaDziennika);
    db.Wykonaj(kTabelaWierszyDziennika);
    db.Wykonaj(kIndeksWierszyDziennika);
    Dopisz(d, rsKrok11Dziennik);
}

void Krok12(TKroDb& db, TDziennik d)
{
    // The key is the primary key, so one setting has one row, and changing it means an update or a
    // replace rather than a second insert.
    db.Wykonaj(QStringLiteral("CREATE TABLE IF NOT EXISTS config (key TEXT PRIMARY KEY, value TEXT, "
                              "updated_at TEXT NOT NULL DEFAULT (datetime('now')))"));
    Dopisz(d, rsKrok12Tabela);
    DodajKolumne(db, QStringLiteral("event"), QStringLiteral("date_from_birth"),
        QStringLiteral("INTEGER NOT NULL DEFAULT 0"), d);
    // Step 27 builds the partial index ix_event_do_smierci on this column, so the column has to
    // exist by then. The default 0 keeps old events out of that index.
    DodajKolumne(
        db, QStringLiteral("event"), QStringLiteral("date_to_death"), QStringLiteral("INTEGER NOT NULL DEFAULT 0"), d);
}

// Replaces identifiers that came from a source file with random ones made here. For persons the
// old value is kept in uuid_old; in the other tables it is overwritten without a copy.
void Krok13(TKroDb& db, TDziennik d)
{
    DodajKolumne(db, QStringLiteral("person"), QStringLiteral("uuid_old"), QStringLiteral("TEXT"), d);
    // Marks an identifier as foreign by its prefix, 'lt-' or 'ged-'. LIKE ignores the case of
    // ASCII letters in SQLite by default, so 'GED-12' counts too. The brackets matter, since the
    // condition is joined to others with AND.
    const QString obce = QStringLiteral("(uuid LIKE 'lt-%' OR uuid LIKE 'ged-%')");
    // Must run before the loop below, which overwrites person.uuid. An uuid_old that is already
    // filled is left alone, so an earlier saved number is not lost.
    db.Wykonaj(QStringLiteral("UPDATE person SET uuid_old = uuid WHERE ") + obce
        + QStringLiteral(" AND COALESCE(uuid_old, '') = ''"));
    // A version-4 GUID computed per row: its random fields are masked 64-bit
    // random numbers written in lower-case hexadecimal (one formatting call
    // per row instead of a chain of blob and text functions).
    const QString nowy = QStringLiteral(
        "printf('%08x-%04x-4%03x-%x%03x-%012x', random() & 4294967295, random() & 65535, random() & 4095, "
        "8 + (random() & 3), random() & 4095, random() & 281474976710655)");
    for (const char* t : {"person", "event", "place", "union_rec", "source", "citation", "media"}) {
        const QString tabela = QLatin1String(t);
        // A listed table without a uuid column is passed over instead of stopping the upgrade with
        // an SQL error.
        if (!db.KolumnaIstnieje(tabela, QStringLiteral("uuid")))
            continue;
        // Counted first, because the new identifiers no longer match the condition. The table name
        // is put into the text since SQL cannot bind it as a parameter; it comes from the fixed
        // list above.
        const qint64 ile = db.Liczba(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2").arg(tabela, obce));
        if (ile > 0) {
            // The masks set the widths: 4294967295 is 32 bits or 8 hex digits, 4095 gives 3
            // digits, 281474976710655 is 48 bits or 12 digits. The digit from 8 + (random() & 3)
            // is 8, 9, a or b, as a version-4 uuid requires. SQLite calls random() anew for a row,
            // so rows do not share a value.
            db.Wykonaj(QStringLiteral("UPDATE %1 SET uuid = %2 WHERE %3").arg(tabela, nowy, obce));
            Dopisz(d, FormatLiczbyZ(ile, rsKrok13Identyfikatory, {tabela, ile}));
        }
    }
    Dopisz(d, rsKrok13Stare);
}

void Krok14(TKroDb& db, TDziennik d)
{
    DodajKolumne(
        db, QStringLiteral("event"), QStringLiteral("is_derived"), QStringLiteral("INTEGER NOT NULL DEFAULT 0"), d);
    // A code listed here needs its label in the map below: for a missing key QMap::value returns
    // an empty string, which would be stored as the label.
    for (const char* kod : {"marriage_concordat", "marriage_ecumenical", "marriage_unilateral", "marriage_humanist",
             "marriage_symbolic"}) {
        static const QMap<QString, QString> etykiety = {
            {QStringLiteral("marriage_concordat"), QStringLiteral("Slub konkordatowy")},
            {QStringLiteral("marriage_ecumenical"), QStringLiteral("Slub ekumeniczny")},
            {QStringLiteral("marriage_unilateral"), QStringLiteral("Slub jednostronny")},
            {QStringLiteral("marriage_humanist"), QStringLiteral("Slub humanistyczny")},
            {QStringLiteral("marriage_symbolic"), QStringLiteral("Slub symboliczny")},
        };
        // OR IGNORE leaves a row alone when the insert would break a unique key, so a type that is
        // already defined keeps its label and order. The five codes share the GEDCOM tag MARR.
        db.WykonajZ(
            QStringLiteral("INSERT OR IGNORE INTO lookup (domain, code, label_pl, gedcom_tag, sort_order, is_system) "
                           "VALUES ('event_type', ?, ?, 'MARR', 33, 1)"),
            {ParamTekst(QLatin1String(kod)), ParamTekst(etykiety.value(QLatin1String(kod)))});
    }
    // Runs after the new marriage types are in lookup and is_derived is on event. Its return value
    // is the number of changes shown in the log.
    const qint32 zmiany = UporzadkujSluby(db, 0);
    Dopisz(d, Formatuj(rsKrok14Sluby, {zmiany}));
}

void Krok15(TKroDb& db, TDziennik d)
{
    // A full date marked 'unknown' contradicts itself. With year, month and day all present the
    // qualifier becomes 'exact'; a date with a year alone does not match and stays 'unknown'. The
    // same condition serves both tables, as both have these four columns.
    const QString warunek
        = QStringLiteral("date_qual = 'unknown' AND date_y IS NOT NULL AND date_m IS NOT NULL AND date_d IS NOT NULL");
    // Both counts are taken before the updates, which make the condition false for the rows they
    // change.
    const qint64 ile = db.Liczba(QStringLiteral("SELECT COUNT(*) FROM event WHERE ") + warunek)
        + db.Liczba(QStringLiteral("SELECT COUNT(*) FROM person_attr WHERE ") + warunek);
    db.Wykonaj(QStringLiteral("UPDATE event SET date_qual = 'exact', updated_at = datetime('now') WHERE ") + warunek);
    db.Wykonaj(QStringLiteral("UPDATE person_attr SET date_qual = 'exact' WHERE ") + warunek);
    Dopisz(d, Formatuj(rsKrok15Daty, {ile}));
}

// Repairs the data first and puts the guards on afterwards, so the triggers are laid over rows
// that have been tidied. The log then gets the counts and what could not be settled.
void Krok16(TKroDb& db, TDziennik d)
{
    const qint64 sieroty = UsunSieroty(db);
    const qint64 glowne = NaprawGlowne(db);
    db.Wykonaj(
        QStringLiteral("INSERT OR IGNORE INTO lookup (domain, code, label_pl, gedcom_tag, sort_order, is_system) "
                       "VALUES ('date_qual', 'period', 'od ... do', 'FROM', 55, 1)"));
    // Steps 17 and 20 call this again after changing the schema, so it must be able to run on a
    // file that already has the triggers.
    ZalozStraznikow(db);
    Dopisz(d, Formatuj(rsKrok16Sieroty, {sieroty}));
    Dopisz(d, Formatuj(rsKrok16Glowne, {glowne}));
    Dopisz(d, rsKrok16Wyzwalacze);
    // These cases are reported, not repaired: one log line for each text returned, left for the
    // user to correct by hand. They are looked for after the cleanup, so what it removed is not
    // listed.
    for (const QString& l : PoliczNiezgodne(db))
        Dopisz(d, Formatuj(rsKrok16Uwaga, {l}));
}

// Replaces the flags is_dead and is_living by the single column life_status, then rebuilds the
// views that show it. The order is fixed: add the column, carry the data over, drop the views that
// read the flags, drop the flags, create the views.
void Krok17(TKroDb& db, TDziennik d)
{
    DodajKolumne(db, QStringLiteral("person"), QStringLiteral("life_status"),
        QStringLiteral("TEXT NOT NULL DEFAULT 'unknown'"), d);
    // The presence of is_dead tells that the flags still have to be converted. After the column is
    // dropped a repeated run skips this block and does not reset life_status.
    if (db.KolumnaIstnieje(QStringLiteral("person"), QStringLiteral("is_dead"))) {
        // Only death is taken over as a fact. A person with is_dead = 0 becomes 'unknown' whatever
        // is_living says, since that flag is not read.
        db.Wykonaj(
            QStringLiteral("UPDATE person SET life_status = CASE WHEN is_dead = 1 THEN 'deceased' ELSE 'unknown' END"));
        // Undo snapshots name the old columns, so they are converted as well:
        // {"id":5,"is_dead":1,"is_living":0} becomes {"id":5,"life_status":"deceased"}. json_type
        // gives SQL NULL for a key that is absent, so snapshots without is_dead are left alone.
        // Without this, undoing an older entry would work from columns that no longer exist.
        if (db.TabelaIstnieje(QStringLiteral("undo_row")))
            db.Wykonaj(QStringLiteral(
                "UPDATE undo_row SET snapshot = json_set(json_remove(snapshot, '$.is_dead', '$.is_living'), "
                "'$.life_status', CASE WHEN json_extract(snapshot, '$.is_dead') = 1 THEN 'deceased' ELSE 'unknown' "
                "END) "
                "WHERE tab = 'person' AND kind IN ('U', 'D') AND json_valid(snapshot) "
                "AND json_type(snapshot, '$.is_dead') IS NOT NULL"));
        db.Wykonaj(QStringLiteral("DROP VIEW IF EXISTS v_person_display"));
        // The old life view of earlier programs (dropped for good at step 20)
        // may read the two flags, and SQLite refuses to drop a column a view reads.
        db.Wykonaj(QStringLiteral("DROP VIEW IF EXISTS v_person_life"));
        db.Wykonaj(QStringLiteral("ALTER TABLE person DROP COLUMN is_dead"));
        if (db.KolumnaIstnieje(QStringLiteral("person"), QStringLiteral("is_living")))
            db.Wykonaj(QStringLiteral("ALTER TABLE person DROP COLUMN is_living"));
        Dopisz(d, rsKrok17Kolumny);
    }
    // Dropped once more because the block above is skipped for a file without is_dead, and CREATE
    // VIEW fails when the name is taken.
    db.Wykonaj(QStringLiteral("DROP VIEW IF EXISTS v_person_display"));
    db.Wykonaj(kWidokOsob);
    // Has to come before the counts at the end of this step, which read v_stan_zycia.
    UtworzWidokStanuZycia(db);
    ZalozStraznikow(db);
    const qint64 zmarle = db.Liczba(QStringLiteral("SELECT COUNT(*) FROM person WHERE life_status = 'deceased'"));
    const qint64 nieWiadomo = db.Liczba(QStringLiteral("SELECT COUNT(*) FROM person WHERE life_status = 'unknown'"));
    Dopisz(d,
        Formatuj(rsKrok17Fakt,
            {FormatLiczby(zmarle, Napis(QStringLiteral("krojezyk.rsliczbaosob"))),
                FormatLiczby(nieWiadomo, Napis(QStringLiteral("krojezyk.rsliczbaosob")))}));
    // The three counts of the conclusion come from one pass over the view,
    // its rows made once (a flattened view would work out the state once per
    // count).
    auto w = db.Wiersze(QStringLiteral("WITH s AS MATERIALIZED (SELECT fakt, stan FROM v_stan_zycia) "
                                       "SELECT COALESCE(SUM(fakt = 'unknown' AND stan = 'deceased'), 0), "
                                       "COALESCE(SUM(fakt = 'unknown' AND stan = 'living'), 0), "
                                       "COALESCE(SUM(stan = 'unknown'), 0) FROM s"));
    // A comparison is 0 or 1 in SQLite, so SUM counts the matches. Over no rows SUM gives NULL,
    // which COALESCE turns into 0, so an empty family logs three zeros.
    const qint64 wZmarla = w->PoleNr(0).JakoLiczba64();
    const qint64 wZyje = w->PoleNr(1).JakoLiczba64();
    const qint64 bezDanych = w->PoleNr(2).JakoLiczba64();
    // Ends the query as soon as its values are read. A SELECT still open on the connection can
    // keep SQLite from changing the schema in a later step.
    w.reset();
    Dopisz(d, Formatuj(rsKrok17Wniosek, {wZmarla, wZyje, bezDanych}));
}

void Krok18(TKroDb& db, TDziennik d)
{
    db.Wykonaj(QStringLiteral(
        "CREATE TABLE IF NOT EXISTS validator_decision (id INTEGER PRIMARY KEY, rule_id TEXT NOT NULL, "
        "person_id INTEGER, union_id INTEGER, fingerprint TEXT NOT NULL, rule_ver INTEGER NOT NULL DEFAULT 1, "
        "decision TEXT NOT NULL DEFAULT 'confirmed' CHECK (decision IN ('confirmed', 'postponed')), reason TEXT, "
        "decided_at TEXT NOT NULL DEFAULT (datetime('now')))"));
    // NULLs count as different in a unique index, so the missing owner is stored as 0: two
    // decisions on rule r, person 5, no union and fingerprint f both become (r, 5, 0, f) and the
    // second is refused. The rule version is not in the key, so a decision for a newer version has
    // to replace the old row.
    db.Wykonaj(QStringLiteral("CREATE UNIQUE INDEX IF NOT EXISTS ux_valdec_znalezisko ON validator_decision"
                              "(rule_id, COALESCE(person_id, 0), COALESCE(union_id, 0), fingerprint)"));
    db.Wykonaj(QStringLiteral("CREATE INDEX IF NOT EXISTS ix_valdec_regula ON validator_decision(rule_id)"));
    Dopisz(d, rsKrok18Tabela);
}

// Adds columns with defaults and converts nothing: old attribute dates read as Gregorian and
// single. The event column may already be there from PrzygotujMigracje.
void Krok19(TKroDb& db, TDziennik d)
{
    DodajKolumne(
        db, QStringLiteral("event"), QStringLiteral("date_dual"), QStringLiteral("INTEGER NOT NULL DEFAULT 0"), d);
    DodajKolumne(db, QStringLiteral("person_attr"), QStringLiteral("date_cal"),
        QStringLiteral("TEXT NOT NULL DEFAULT 'gregorian'"), d);
    DodajKolumne(db, QStringLiteral("person_attr"), QStringLiteral("date_dual"),
        QStringLiteral("INTEGER NOT NULL DEFAULT 0"), d);
    Dopisz(d, rsKrok19Daty);
}

void Krok20(TKroDb& db, TDziennik d)
{
    for (const char* k : {"src_class", "info_class", "evidence_class"})
        DodajKolumne(db, QStringLiteral("citation"), QLatin1String(k), QStringLiteral("TEXT NOT NULL DEFAULT ''"), d);
    // Makes sure the fact columns exist before the indexes below use is_preferred. It also
    // recreates v_fakt and v_zdarzenie, and since 20 is less than 29 it makes the event indexes by
    // owner.
    PrzygotujMigracje(db, d, 20);
    DodajKolumne(db, QStringLiteral("person_attr"), QStringLiteral("fact_status"),
        QStringLiteral("TEXT NOT NULL DEFAULT ''"), d);
    DodajKolumne(db, QStringLiteral("person_attr"), QStringLiteral("proof_note"), QStringLiteral("TEXT"), d);
    db.Wykonaj(QStringLiteral("DROP VIEW IF EXISTS v_person_life"));
    // Allows one preferred event for a person and a type, whatever union the event names. To move
    // the mark, clear the old event first and then set the new one; the other order breaks the
    // index.
    db.Wykonaj(
        QStringLiteral("CREATE UNIQUE INDEX IF NOT EXISTS ux_event_preferowany_osoba ON event(person_id, event_type) "
                       "WHERE is_preferred = 1 AND person_id IS NOT NULL"));
    // The same rule for unions. An event that has both a person and a union falls under both
    // indexes.
    db.Wykonaj(
        QStringLiteral("CREATE UNIQUE INDEX IF NOT EXISTS ux_event_preferowany_zwiazek ON event(union_id, event_type) "
                       "WHERE is_preferred = 1 AND union_id IS NOT NULL"));
    ZalozStraznikow(db);
    Dopisz(d, rsKrok20Fakty);
}

void Krok21(TKroDb& db, TDziennik d)
{
    // Repeats step 11 with the same texts. When the tables are there these statements do nothing,
    // and when they are not the rest of this step still has something to build on.
    db.Wykonaj(kTabelaDziennika);
    db.Wykonaj(kTabelaWierszyDziennika);
    db.Wykonaj(kIndeksWierszyDziennika);
    DodajKolumne(db, QStringLiteral("undo_batch"), QStringLiteral("reason"), QStringLiteral("TEXT"), d);
    // Starts with the table and the row, to find the history of one object across batches. The
    // index from step 11 starts with the batch instead.
    db.Wykonaj(QStringLiteral("CREATE INDEX IF NOT EXISTS ix_undo_row_obiekt ON undo_row(tab, row_id, batch_id)"));
    db.Wykonaj(QStringLiteral("CREATE INDEX IF NOT EXISTS ix_undo_batch_czas ON undo_batch(started_at)"));
    // When a person is deleted the queue entry stays with a NULL person_id, unlike in
    // import_decision below, where the row is deleted with its person. An entry is therefore
    // readable by its label alone.
    db.Wykonaj(QStringLiteral(
        "CREATE TABLE IF NOT EXISTS import_queue (id INTEGER PRIMARY KEY, src_file TEXT NOT NULL, src_sha256 TEXT, "
        "src_xref TEXT NOT NULL, src_uid TEXT, label TEXT NOT NULL, "
        "person_id INTEGER REFERENCES person(id) ON DELETE SET NULL, note TEXT, "
        "status TEXT NOT NULL DEFAULT 'czeka' CHECK (status IN ('czeka', 'zalatwione')), "
        "created_at TEXT NOT NULL DEFAULT (datetime('now')), resolved_at TEXT)"));
    db.Wykonaj(QStringLiteral("CREATE INDEX IF NOT EXISTS ix_import_queue_stan ON import_queue(status, created_at)"));
    // One decision for a record of a file: a second one for the same src_file and src_xref has to
    // replace the first. The index on src_uid serves lookups that do not depend on the file name.
    db.Wykonaj(QStringLiteral(
        "CREATE TABLE IF NOT EXISTS import_decision (id INTEGER PRIMARY KEY, src_file TEXT NOT NULL, "
        "src_xref TEXT NOT NULL, src_uid TEXT, decision TEXT NOT NULL CHECK (decision IN ('same', 'skip')), "
        "person_id INTEGER REFERENCES person(id) ON DELETE CASCADE, label TEXT, "
        "created_at TEXT NOT NULL DEFAULT (datetime('now')), UNIQUE (src_file, src_xref))"));
    db.Wykonaj(QStringLiteral("CREATE INDEX IF NOT EXISTS ix_import_decision_uid ON import_decision(src_uid)"));
    Dopisz(d, rsKrok21Dziennik);
}

// A view cannot be altered in SQLite, so it is dropped and created again from the current text.
// Nothing is lost, as a view holds no rows.
void Krok22(TKroDb& db, TDziennik)
{
    db.Wykonaj(QStringLiteral("DROP VIEW IF EXISTS v_fakt"));
    db.Wykonaj(kWidokFaktow);
}

void Krok23(TKroDb& db, TDziennik d)
{
    // The tables have to exist before the addresses of events are split into them.
    ZalozTabeleAdresow(db);
    qint32 doPrzejrzenia = 0;
    // The second argument is filled through a reference, so the log line can be built only after
    // the call returns. It is the part of the addresses that the user should look through, not a
    // number on top of them.
    const qint32 adresy = RozlozAdresyZdarzen(db, doPrzejrzenia);
    Dopisz(d, Formatuj(rsKrok23Adresy, {adresy, doPrzejrzenia}));
}

void Krok24(TKroDb& db, TDziennik d)
{
    ZalozTabeleArchiwum(db);
    qint32 powiazane = 0;
    // As in Krok23, the return value is one count, the dictionary entries, and the reference
    // brings back the other, the linked records.
    const qint32 zawody = PrzeniesZawodyDoSlownika(db, powiazane);
    Dopisz(d, Formatuj(rsKrok24Zawody, {zawody, powiazane}));
}

void Krok25(TKroDb& db, TDziennik)
{
    ZalozTabeleHistorii(db);
}

void Krok26(TKroDb& db, TDziennik d)
{
    // The whole reordering happens in this call and the lines below merely report it. If it
    // throws, none of the counts reaches the log.
    const TWynikPorzadkowania w = UporzadkujDokumenty(db, true);
    Dopisz(d, Formatuj(rsKrok26Podwojne, {w.PodwojnePowiazania}));
    Dopisz(d, Formatuj(rsKrok26ZeZrodlem, {w.PlikiZeZrodlem}));
    Dopisz(d, Formatuj(rsKrok26Przeniesione, {w.PrzeniesionePowiazania}));
    Dopisz(d, Formatuj(rsKrok26Nowe, {w.NoweZrodla, w.NoweCytowania}));
    Dopisz(d, Formatuj(rsKrok26Zbiory, {w.PlikiWZbiorach}));
    Dopisz(d, Formatuj(rsKrok26Akty, {w.PojedynczeAkty}));
}

void Krok27(TKroDb& db, TDziennik)
{
    // Holds the name columns as well as the search key, so the main name of a person can be read
    // from the index without visiting the table.
    db.Wykonaj(QStringLiteral("CREATE INDEX IF NOT EXISTS ix_pname_lista ON person_name"
                              "(person_id, is_primary, surname, maiden, given1, given2)"));
    db.Wykonaj(QStringLiteral("CREATE INDEX IF NOT EXISTS ix_person_lista ON person(sex)"));
    // Month and day come first, so the events of one calendar day are found together across the
    // years. The year and the owner follow so that they can be read from the index.
    db.Wykonaj(QStringLiteral("CREATE INDEX IF NOT EXISTS ix_event_rocznica ON event"
                              "(date_m, date_d, event_type, person_id, union_id, date_y, fact_status)"));
    // Matches the inner query of v_fakt: person and type are searched for, while union, status and
    // preference are read from the same entry. Reordering the columns would slow that view down.
    db.Wykonaj(QStringLiteral("CREATE INDEX IF NOT EXISTS ix_event_fakt ON event"
                              "(person_id, event_type, union_id, fact_status, is_preferred)"));
    // SQLite uses a partial index only when the query's own condition implies the one here, so a
    // query has to contain date_to_death <> 0 to profit from it.
    db.Wykonaj(
        QStringLiteral("CREATE INDEX IF NOT EXISTS ix_event_do_smierci ON event(person_id) WHERE date_to_death <> 0"));
}

void Krok28(TKroDb& db, TDziennik)
{
    // Without the undo table the step does nothing rather than fail, so the file can still go on
    // to the next version.
    if (db.TabelaIstnieje(QStringLiteral("undo_row")))
        db.Wykonaj(
            QStringLiteral("CREATE INDEX IF NOT EXISTS ix_undo_row_wpis ON undo_row(batch_id, tab, kind, row_id)"));
}

void Krok29(TKroDb& db, TDziennik)
{
    // For a file below version 29 these two were already made by PrzygotujMigracje, and the
    // statements then do nothing. They stand before the drops so that lookups by owner are never
    // without an index.
    db.Wykonaj(QStringLiteral("CREATE INDEX IF NOT EXISTS ix_event_person ON event(person_id, event_type)"));
    db.Wykonaj(QStringLiteral("CREATE INDEX IF NOT EXISTS ix_event_union ON event(union_id, event_type)"));
    db.Wykonaj(QStringLiteral("DROP INDEX IF EXISTS ix_event_osoba_rodzaj"));
    db.Wykonaj(QStringLiteral("DROP INDEX IF EXISTS ix_event_zwiazek_rodzaj"));
}

void Krok30(TKroDb& db, TDziennik d)
{
    // The column is added where the table exists. It may be NULL, so spellings entered before this
    // step simply carry no language.
    if (db.TabelaIstnieje(QStringLiteral("surname_variant")))
        DodajKolumne(db, QStringLiteral("surname_variant"), QStringLiteral("lang"), QStringLiteral("TEXT"), d);
}

void Krok31(TKroDb& db, TDziennik d)
{
    db.Wykonaj(QStringLiteral(
        "CREATE TABLE IF NOT EXISTS given_name_variant (id INTEGER PRIMARY KEY, canonical TEXT NOT NULL, "
        "sex TEXT NOT NULL DEFAULT '', variant TEXT NOT NULL, lang TEXT, note TEXT, "
        "created_at TEXT NOT NULL DEFAULT (datetime('now')))"));
    // Neither sex nor lang is part of the key, so one pair of canonical name and variant has a
    // single row, even when the spelling is used in two languages.
    db.Wykonaj(QStringLiteral(
        "CREATE UNIQUE INDEX IF NOT EXISTS ux_gnvariant_para ON given_name_variant(canonical, variant)"));
    db.Wykonaj(QStringLiteral("CREATE INDEX IF NOT EXISTS ix_gnvariant_variant ON given_name_variant(variant)"));
    Dopisz(d, rsKrok31Tabela);
}

void Krok32(TKroDb& db, TDziennik d)
{
    KolumnyJezykaNazw(db, d);
}

// The columns come first, then the countries are filled in for addresses already stored. The log
// shows how many were given one.
void Krok33(TKroDb& db, TDziennik d)
{
    DodajKolumnyPodzialuAdresu(db);
    const qint32 ile = UzupelnijKrajeAdresow(db);
    Dopisz(d, Formatuj(rsKrok33Kraje, {ile}));
}

void Krok34(TKroDb& db, TDziennik)
{
    ZalozTabelePanstw(db);
}

void Krok35(TKroDb& db, TDziennik d)
{
    // The conversion is complete when the call returns; w carries its counts. Two of them belong
    // together in the log: units removed from the archive, and units kept because events point at
    // them.
    const TPrzeniesieniePrzynaleznosci w = PrzeniesPrzynaleznosci(db);
    Dopisz(d, Formatuj(rsKrok35Okresy, {w.Okresy}));
    Dopisz(d, Formatuj(rsKrok35Hierarchia, {w.Dziedziczone}));
    Dopisz(d, Formatuj(rsKrok35Jednostki, {w.Usuniete, w.Zachowane}));
    Dopisz(d, Formatuj(rsKrok35Panstwa, {w.NowePanstwa}));
}

void Krok36(TKroDb& db, TDziennik d)
{
    // Added before the parishes are carried over, so the place table already has its new form when
    // PrzeniesParafie works on it.
    DodajKolumne(db, QStringLiteral("place"), QStringLiteral("denomination"), QStringLiteral("TEXT"), d);
    const TPrzeniesienieParafii w = PrzeniesParafie(db);
    Dopisz(d, Formatuj(rsKrok36Parafie, {w.ZRepozytoriow, w.ZMiejsc}));
    Dopisz(d, Formatuj(rsKrok36Zasieg, {w.Zasiegi, w.DoNotatek}));
    // Entries that were passed over are listed one by one, indented by two spaces like the other
    // lines under a heading.
    for (const QString& pominiety : w.Pominiete)
        Dopisz(d, QStringLiteral("  ") + pominiety);
}

void Krok37(TKroDb& db, TDziennik d)
{
    // A file that starts its upgrade at version 36 does not run step 33, so the columns are asked
    // for here as well, before the municipalities are moved into them.
    DodajKolumnyPodzialuAdresu(db);
    const qint32 ile = PrzeniesGminyAdresow(db);
    Dopisz(d, Formatuj(rsKrok37Gminy, {ile}));
}

// Whether a place of type 'camp' can be stored: tried, then taken back.
bool ObozDozwolony(TKroDb& db)
{
    // A savepoint also works inside an open transaction, where BEGIN would fail. It lets the trial
    // row be taken back without touching earlier work.
    db.Wykonaj(QStringLiteral("SAVEPOINT kro_oboz"));
    bool wolno = true;
    try {
        db.Wykonaj(QStringLiteral("INSERT INTO place (name, place_type) VALUES ('', 'camp')"));
    } catch (const EKro&) {
        // Any database error in the trial insert counts as "not allowed", not just a refused type.
        // Krok38 therefore has to keep its own checks before it edits the table.
        wolno = false;
    }
    // ROLLBACK TO undoes the trial row but leaves the savepoint open, so RELEASE has to follow.
    // Both run after success and failure alike, because the exception was caught above.
    db.Wykonaj(QStringLiteral("ROLLBACK TO kro_oboz"));
    db.Wykonaj(QStringLiteral("RELEASE kro_oboz"));
    return wolno;
}

// The type list is edited in the stored text of the table, found by the
// exact text of the schema script. The step checks what it has to do, and
// what it did, by storing a camp: a list written in another letter case or a
// copy of its text inside a comment must not pass for an upgraded table.
void Krok38(TKroDb& db, TDziennik d)
{
    const QString sql
        = db.Tekst(QStringLiteral("SELECT sql FROM sqlite_master WHERE type = 'table' AND name = 'place'"));
    // A camp can already be stored, so the table is left alone. The log line is written when the
    // text does not mention 'camp', which is the case of a table without a list of types.
    if (ObozDozwolony(db)) {
        if (!sql.contains(QLatin1String("'camp'")))
            Dopisz(d, rsKrok38Bez);
        return;
    }
    const QString przedrostek = QStringLiteral("CHECK (place_type IN (");
    const int poz = sql.indexOf(przedrostek);
    // When the list is not found in its expected form the step stops before anything is written,
    // instead of editing text it does not recognise.
    if (poz < 0)
        throw EKroMigrate(rsKrok38Nieznany);
    QString nowy = sql;
    // Inserted right behind the opening bracket: "IN ('a','b'))" becomes "IN ('camp','a','b'))".
    // The comma is part of the insert, so the list must already have an entry.
    nowy.insert(poz + przedrostek.size(), QStringLiteral("'camp',"));
    // Read before the edit, so that the new number is sure to be one higher than the version the
    // connections know.
    const qint64 wersja = db.Liczba(QStringLiteral("PRAGMA schema_version"));
    {
        // The braces bound the life of edycja: SQLite accepts writes to sqlite_master only in a
        // special mode, and the guard is gone before the check that follows. The edit changes the
        // table's description alone; the place rows are not rewritten, which suits a list that
        // only grows.
        const TKroEdycjaSchematu edycja(db);
        db.WykonajZ(QStringLiteral("UPDATE sqlite_master SET sql = ? WHERE type = 'table' AND name = 'place'"),
            {ParamTekst(nowy)});
        // SQLite does not notice a hand-made change to sqlite_master. Connections compare this
        // number with the one they cached, so raising it, say from 57 to 58, makes them read the
        // table text again.
        db.Wykonaj(QStringLiteral("PRAGMA schema_version = %1").arg(wersja + 1));
    }
    // Sets the value to itself, so the recorded version does not change here. Running a statement
    // makes SQLite compare the schema number and reload the schema if it has moved.
    db.WykonajZ(QStringLiteral("UPDATE schema_meta SET value = value WHERE key = ?"),
        {ParamTekst(QStringLiteral("schema_version"))});
    // Success is judged by storing a camp, not by looking at the text. If that still fails the
    // exception stops the upgrade; this function does not put the old text back.
    if (!ObozDozwolony(db))
        throw EKroMigrate(rsKrok38Nieudany);
    Dopisz(d, rsKrok38Gotowe);
}

// The sources windows, the citations of an object, the evidence of a fact
// and the deletion cleanups look citations up by their source and by what
// they cite, and file links by their file and by what they are attached to.
void Krok39(TKroDb& db, TDziennik)
{
    // A plain index: one source may have many citations. IF NOT EXISTS keeps an index that the
    // file already has under this name.
    db.Wykonaj(QStringLiteral("CREATE INDEX IF NOT EXISTS ix_citation_source ON citation(source_id)"));
    // The type stands before the id because a target_id has a meaning only together with its
    // target_type: person 5 and event 5 are different targets.
    db.Wykonaj(QStringLiteral("CREATE INDEX IF NOT EXISTS ix_citation_target ON citation(target_type, target_id)"));
    db.Wykonaj(QStringLiteral("CREATE INDEX IF NOT EXISTS ix_media_link_media ON media_link(media_id)"));
    db.Wykonaj(
        QStringLiteral("CREATE INDEX IF NOT EXISTS ix_media_link_target ON media_link(target_type, target_id)"));
}

// The person list in its order, read off the primary name rows without a
// sort: the shown surname (else the maiden name, else "?"), the given names
// joined and trimmed, and the person, each expression exactly as the list's
// query writes it (BINARY, as the columns are). The few persons with a
// forced name row, shown by another row, are found by the second index.
void Krok40(TKroDb& db, TDziennik)
{
    // Empty texts count as missing: surname '' with maiden 'Lis' sorts under 'Lis', and with both
    // empty under '?'. SQLite uses an index on expressions only when the query has the same ones,
    // and this one also needs is_primary = 1 in the condition, so the list's query and this text
    // must change together.
    db.Wykonaj(QStringLiteral(
        "CREATE INDEX IF NOT EXISTS ix_pname_porzadek ON person_name(COALESCE(NULLIF(surname, ''), NULLIF(maiden, ''), "
        "'?'), TRIM(COALESCE(given1, '') || ' ' || COALESCE(given2, '')), person_id) WHERE is_primary = 1"));
    // Depends on is_forced, which KolumnyJezykaNazw adds, so this step cannot come before that
    // column exists.
    db.Wykonaj(QStringLiteral(
        "CREATE INDEX IF NOT EXISTS ix_pname_wymuszone ON person_name(person_id) WHERE is_forced = 1"));
}

// Step N turns version N - 1 into version N.
const TKrokMigracji kKroki[] = {
    {2, &rsKrok2, Krok2},
    {3, &rsKrok3, Krok3},
    {4, &rsKrok4, Krok4},
    {5, &rsKrok5, Krok5},
    {6, &rsKrok6, Krok6},
    {7, &rsKrok7, Krok7},
    {8, &rsKrok8, Krok8},
    {9, &rsKrok9, Krok9},
    {10, &rsKrok10, Krok10},
    {11, &rsKrok11, Krok11},
    {12, &rsKrok12, Krok12},
    {13, &rsKrok13, Krok13},
    {14, &rsKrok14, Krok14},
    {15, &rsKrok15, Krok15},
    {16, &rsKrok16, Krok16},
    {17, &rsKrok17, Krok17},
    {18, &rsKrok18, Krok18},
    {19, &rsKrok19, Krok19},
    {20, &rsKrok20, Krok20},
    {21, &rsKrok21, Krok21},
    {22, &rsKrok22, Krok22},
    {23, &rsKrok23, Krok23},
    {24, &rsKrok24, Krok24},
    {25, &rsKrok25, Krok25},
    {26, &rsKrok26, Krok26},
    {27, &rsKrok27, Krok27},
    {28, &rsKrok28, Krok28},
    {29, &rsKrok29, Krok29},
    {30, &rsKrok30, Krok30},
    {31, &rsKrok31, Krok31},
    {32, &rsKrok32, Krok32},
    {33, &rsKrok33, Krok33},
    {34, &rsKrok34, Krok34},
    {35, &rsKrok35, Krok35},
    {36, &rsKrok36, Krok36},
    {37, &rsKrok37, Krok37},
    {38, &rsKrok38, Krok38},
    {39, &rsKrok39, Krok39},
    {40, &rsKrok40, Krok40},
};

} // namespace

// The span points into a static array, so it stays valid while the program runs. The rows go up
// from 2 to 40 without a gap; a new step goes at the end with the next number, its heading and its
// function.
std::span<const TKrokMigracji> KrokiMigracji()
{
    return kKroki;
}

// The current form of the four views, as pairs of name and CREATE VIEW text. The name must equal
// the one inside the text: OdtworzWidoki drops by the first and creates by the second, and a
// mismatch would make the creation fail on a view that is still there.
QVector<QPair<QString, QString>> TekstyWidokow()
{
    return {{QStringLiteral("v_zdarzenie"), kWidokZdarzen}, {QStringLiteral("v_fakt"), kWidokFaktow},
        {QStringLiteral("v_person_display"), kWidokOsob}, {QStringLiteral("v_stan_zycia"), TekstWidokuStanuZycia()}};
}

// Drops all the listed views before creating any, so that no new view is built beside an outdated
// one. The names are quoted as identifiers because SQL cannot bind them as parameters. The tables
// and columns the views read must already be in their current form.
void OdtworzWidoki(TKroDb& db)
{
    const QVector<QPair<QString, QString>> widoki = TekstyWidokow();
    for (const auto& [nazwa, sql] : widoki)
        db.Wykonaj(QStringLiteral("DROP VIEW IF EXISTS %1").arg(CytujIdentyfikator(nazwa)));
    for (const auto& [nazwa, sql] : widoki)
        db.Wykonaj(sql);
}
