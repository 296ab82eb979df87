#include "core/KroMigrate.h"

#include "app/KroNapisy.h"
#include "core/KroDb.h"
#include "core/KroSluby.h"
#include "core/KroSpojnosc.h"
#include "core/KroUslugiMigracji.h"
#include "core/KroZycie.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMap>

#include <functional>

namespace {

const TNapis rsBazaNieOtwarta("kromigrate.rsbazanieotwarta", "Baza nie jest otwarta");
const TNapis rsBazaNowsza(
    "kromigrate.rsbazanowsza", "Baza jest w wersji %d, a ten program rozumie wersję %d. Zaktualizuj program.");
const TNapis rsPrzygotowanieBlad(
    "kromigrate.rsprzygotowanieblad", "Nie udało się przygotować bazy do podniesienia: %s");
const TNapis rsPodniesienieBlad("kromigrate.rspodniesienieblad", "Nie udało się podnieść bazy do wersji %d: %s");
const TNapis rsBrakDrogi("kromigrate.rsbrakdrogi", "Brak drogi z wersji %d do następnej");
const TNapis rsKopiaWymagaRodziny("kromigrate.rskopiawymagarodziny", "Kopia rodziny wymaga otwartej rodziny.");
const TNapis rsKatalogKopiiBlad("kromigrate.rskatalogkopiiblad", "Nie udało się utworzyć katalogu kopii: %s");
const TNapis rsKopiaInnaLiczbaOsob("kromigrate.rskopiainnaliczbaosob", "w kopii jest inna liczba osób niż w rodzinie");
const TNapis rsKopiaNiePrzeszla(
    "kromigrate.rskopianieprzeszla", "Kopia rodziny nie przeszła kontroli i nie została zachowana:%s%s");
const TNapis rsProbaZlySchemat("kromigrate.rsprobazlyschemat", "po próbie schemat ma numer %d zamiast %d");
const TNapis rsNowaTabela("kromigrate.rsnowatabela", "%s: nowa tabela, %s");
const TNapis rsTabelaZnika("kromigrate.rstabelaznika", "%s: tabela znika (było %s)");
const TNapis rsOdwolaniaDoNieistniejacych(
    "kromigrate.rsodwolaniadonieistniejacych", "tabela %s: %d odwołań do nieistniejących rekordów");
const TNapis rsNowaKolumna("kromigrate.rsnowakolumna", "  %s: nowa kolumna %s");
const TNapis rsKrok30("kromigrate.rskrok30", "Wersja 30 - język formy nazwiska:");
const TNapis rsKrok31("kromigrate.rskrok31", "Wersja 31 - słownik imion: dopiski rodziny:");
const TNapis rsKrok31Tabela("kromigrate.rskrok31tabela", "  tabela given_name_variant gotowa");
const TNapis rsKrok32("kromigrate.rskrok32", "Wersja 32 - imię i nazwisko osoby w językach:");
const TNapis rsKrok33("kromigrate.rskrok33", "Wersja 33 - kraj i podział administracyjny adresu:");
const TNapis rsKrok33Kraje("kromigrate.rskrok33kraje", "  adresów z krajem: %d");
const TNapis rsKrok34(
    "kromigrate.rskrok34", "Wersja 34 - słownik państw: państwa własne rodziny i państwo w przynależności miejsca:");
const TNapis rsKrok35(
    "kromigrate.rskrok35", "Wersja 35 - archiwum miejsc tylko z miejscowościami, przynależność w okresach:");
const TNapis rsKrok35Okresy("kromigrate.rskrok35okresy", "  okresów z dotychczasowej przynależności: %d");
const TNapis rsKrok35Hierarchia(
    "kromigrate.rskrok35hierarchia", "  miejscowości z przynależnością z miejsc nadrzędnych: %d");
const TNapis rsKrok35Jednostki("kromigrate.rskrok35jednostki",
    "  jednostek usuniętych z archiwum: %d, wskazywanych przez zdarzenia (zostają): %d");
const TNapis rsKrok35Panstwa("kromigrate.rskrok35panstwa", "  państw własnych z nazw spoza słownika: %d");
const TNapis rsKrok36(
    "kromigrate.rskrok36", "Wersja 36 - parafie i urzędy stanu cywilnego z zasięgiem w latach, cmentarze z wyznaniem:");
const TNapis rsKrok36Parafie(
    "kromigrate.rskrok36parafie", "  kart parafii: ze spisu archiwów %d, z miejsc rodzaju parafia %d");
const TNapis rsKrok36Zasieg("kromigrate.rskrok36zasieg",
    "  wierszy zasięgu z przynależności miejsc: %d, innych wpisów przeniesionych do notatki "
    "miejsca: %d");
const TNapis rsKrok37(
    "kromigrate.rskrok37", "Wersja 37 - adres z trzema poziomami podziału (województwo, powiat, gmina):");
const TNapis rsKrok37Gminy("kromigrate.rskrok37gminy", "  gmin polskich adresów przeniesionych na własne pole: %d");
const TNapis rsKrok38("kromigrate.rskrok38", "Wersja 38 - rodzaj miejsca „obóz” (spis obozów):");
const TNapis rsKrok38Gotowe("kromigrate.rskrok38gotowe", "  rodzaj „obóz” dopisany do dozwolonych rodzajów miejsca");
const TNapis rsKrok38Bez("kromigrate.rskrok38bez", "  tabela miejsc bez ograniczenia rodzajów - nic do zmiany");
const TNapis rsKrok38Nieznany("kromigrate.rskrok38nieznany", "nie rozpoznaję ograniczenia rodzajów w tabeli place");
const TNapis rsPlikNieBaza(
    "kromigrate.rsplikniebaza", "Plik %s nie jest poprawnym plikiem rodziny i nie zostanie otwarty ani zmieniony: %s");
const TNapis rsPlikUszkodzony(
    "kromigrate.rsplikuszkodzony", "Plik rodziny %s jest uszkodzony i nie zostanie zmieniony:%s%s");
const TNapis rsProbaNieudana(
    "kromigrate.rsprobanieudana", "Próba podniesienia na kopii nie powiodła się, rodzina pozostaje bez zmian:%s%s");
const TNapis rsKontrolaPoPodniesieniu("kromigrate.rskontrolapopodniesieniu",
    "Po podniesieniu kontrola spójności wykazała problemy, rodzina pozostaje bez "
    "zmian (kopia: %s):%s%s");

const TNapis rsNieUtworzonoRodziny("kromigrate.rsnieutworzonorodziny", "Nie udało się utworzyć pliku rodziny %s");

const QString kNowaLinia = QStringLiteral("\n");

using TDziennik = QStringList*;

void Dopisz(TDziennik d, const QString& linia)
{
    if (d)
        d->append(linia);
}

// ---------------------------------------------------------------- schema texts

const QString kWidokZdarzen = QStringLiteral(
    "CREATE VIEW IF NOT EXISTS v_zdarzenie AS SELECT e.* FROM event e WHERE COALESCE(e.fact_status, '') <> 'rejected'");

const QString kWidokFaktow = QStringLiteral(
    "CREATE VIEW IF NOT EXISTS v_fakt AS SELECT e.* FROM event e WHERE COALESCE(e.fact_status, '') <> 'rejected' "
    "AND e.id = CASE WHEN e.person_id IS NOT NULL THEN "
    "(SELECT x.id FROM event x WHERE x.person_id = e.person_id AND x.event_type = e.event_type "
    "AND +x.union_id IS e.union_id AND COALESCE(x.fact_status, '') <> 'rejected' "
    "ORDER BY COALESCE(x.is_preferred, 0) DESC, x.id LIMIT 1) "
    "ELSE (SELECT x.id FROM event x WHERE x.union_id = e.union_id AND x.event_type = e.event_type "
    "AND +x.person_id IS NULL AND COALESCE(x.fact_status, '') <> 'rejected' "
    "ORDER BY COALESCE(x.is_preferred, 0) DESC, x.id LIMIT 1) END");

const QString kWidokOsob = QStringLiteral(
    "CREATE VIEW v_person_display AS SELECT p.id AS id, p.uuid AS uuid, p.sex AS sex, p.life_status AS life_status, "
    "TRIM(COALESCE(n.given1, '') || ' ' || COALESCE(n.given2, '')) AS given, n.surname AS surname, n.maiden AS maiden, "
    "TRIM(REPLACE(REPLACE(COALESCE(n.surname, '') || ' ' || COALESCE(n.given1, '') || ' ' || COALESCE(n.given2, '') "
    "|| CASE WHEN n.maiden IS NOT NULL AND n.maiden <> COALESCE(n.surname, '') THEN ' z d. ' || n.maiden ELSE '' END, "
    "'   ', ' '), '  ', ' ')) AS full_name "
    "FROM person p LEFT JOIN person_name n ON n.id = (SELECT x.id FROM person_name x WHERE x.person_id = p.id "
    "ORDER BY x.is_primary DESC, x.sort_order, x.id LIMIT 1)");

const QString kTabelaDziennika = QStringLiteral(
    "CREATE TABLE IF NOT EXISTS undo_batch (id INTEGER PRIMARY KEY, kind TEXT NOT NULL, label TEXT NOT NULL, "
    "src_file TEXT, started_at TEXT NOT NULL DEFAULT (datetime('now')), finished_at TEXT, "
    "status TEXT NOT NULL DEFAULT 'w toku', summary TEXT, undone_at TEXT)");
const QString kTabelaWierszyDziennika
    = QStringLiteral("CREATE TABLE IF NOT EXISTS undo_row (id INTEGER PRIMARY KEY, "
                     "batch_id INTEGER NOT NULL REFERENCES undo_batch(id) ON DELETE CASCADE, tab TEXT NOT NULL, "
                     "row_id INTEGER NOT NULL, kind TEXT NOT NULL, snapshot TEXT)");
const QString kIndeksWierszyDziennika
    = QStringLiteral("CREATE INDEX IF NOT EXISTS ix_undo_row_batch ON undo_row(batch_id, tab, id)");

// ---------------------------------------------------------------- preparation block

void KolumnyJezykaNazw(TKroDb& db, TDziennik d)
{
    DodajKolumne(db, QStringLiteral("person_name"), QStringLiteral("lang"), QStringLiteral("TEXT"), d);
    DodajKolumne(db, QStringLiteral("person_name"), QStringLiteral("is_forced"),
        QStringLiteral("INTEGER NOT NULL DEFAULT 0"), d);
    db.Wykonaj(QStringLiteral("CREATE INDEX IF NOT EXISTS ix_pname_lang ON person_name(lang) WHERE lang IS NOT NULL"));
}

void Przygotowanie(TKroDb& db, TDziennik d, int wersja)
{
    DodajKolumne(
        db, QStringLiteral("event"), QStringLiteral("date_dual"), QStringLiteral("INTEGER NOT NULL DEFAULT 0"), d);
    DodajKolumne(
        db, QStringLiteral("event"), QStringLiteral("fact_status"), QStringLiteral("TEXT NOT NULL DEFAULT ''"), d);
    DodajKolumne(
        db, QStringLiteral("event"), QStringLiteral("is_preferred"), QStringLiteral("INTEGER NOT NULL DEFAULT 0"), d);
    DodajKolumne(db, QStringLiteral("event"), QStringLiteral("proof_note"), QStringLiteral("TEXT"), d);
    KolumnyJezykaNazw(db, d);
    // Step 29 drops these two again; a file already past it keeps only the
    // indexes that replaced them.
    if (wersja < 29) {
        db.Wykonaj(QStringLiteral("CREATE INDEX IF NOT EXISTS ix_event_osoba_rodzaj ON event(person_id, event_type)"));
        db.Wykonaj(QStringLiteral("CREATE INDEX IF NOT EXISTS ix_event_zwiazek_rodzaj ON event(union_id, event_type)"));
    }
    db.Wykonaj(kWidokFaktow);
    db.Wykonaj(kWidokZdarzen);
    DodajKolumnyPorzadkuZrodel(db);
    DodajKolumnyPodzialuAdresu(db);
}

// ---------------------------------------------------------------- steps

void Krok2(TKroDb& db, TDziennik d)
{
    Dopisz(d, QStringLiteral("Wersja 2 - plany poszukiwań:"));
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
    db.Wykonaj(QStringLiteral("CREATE INDEX IF NOT EXISTS ix_todo_target ON todo(target_type, target_id)"));
    db.Wykonaj(QStringLiteral("CREATE INDEX IF NOT EXISTS ix_todo_repo ON todo(repository_id)"));
    db.Wykonaj(QStringLiteral("CREATE INDEX IF NOT EXISTS ix_repo_kind ON repository(kind)"));
    Dopisz(d, QStringLiteral("  indeksy planów gotowe"));
}

void Krok3(TKroDb& db, TDziennik d)
{
    Dopisz(d, QStringLiteral("Wersja 3 - warianty nazwisk:"));
    db.Wykonaj(QStringLiteral(
        "CREATE TABLE IF NOT EXISTS surname_variant (id INTEGER PRIMARY KEY, canonical TEXT NOT NULL, "
        "variant TEXT NOT NULL, variant_kind TEXT NOT NULL DEFAULT 'zapis', year_from INTEGER, year_to INTEGER, "
        "note TEXT, is_display INTEGER NOT NULL DEFAULT 0 CHECK (is_display IN (0,1)), "
        "created_at TEXT NOT NULL DEFAULT (datetime('now')))"));
    db.Wykonaj(
        QStringLiteral("CREATE UNIQUE INDEX IF NOT EXISTS ux_svariant_para ON surname_variant(canonical, variant)"));
    db.Wykonaj(QStringLiteral("CREATE INDEX IF NOT EXISTS ix_svariant_variant ON surname_variant(variant)"));
    db.Wykonaj(
        QStringLiteral("CREATE INDEX IF NOT EXISTS ix_svariant_display ON surname_variant(canonical, is_display)"));
    Dopisz(d, QStringLiteral("  tabela surname_variant gotowa"));
}

void Krok4(TKroDb& db, TDziennik d)
{
    Dopisz(d, QStringLiteral("Wersja 4 - magazyn dokumentów:"));
    DodajKolumne(db, QStringLiteral("media"), QStringLiteral("rel_path"), QStringLiteral("TEXT"), d);
    db.Wykonaj(QStringLiteral("CREATE INDEX IF NOT EXISTS ix_media_relpath ON media(rel_path)"));
    db.Wykonaj(QStringLiteral("CREATE INDEX IF NOT EXISTS ix_media_sha ON media(sha256)"));
    Dopisz(d, QStringLiteral("  indeksy dokumentów gotowe"));
}

void Krok5(TKroDb& db, TDziennik d)
{
    Dopisz(d, QStringLiteral("Wersja 5 - mapowanie znaczników GEDCOM:"));
    db.Wykonaj(
        QStringLiteral("CREATE TABLE IF NOT EXISTS ged_tag_map (id INTEGER PRIMARY KEY, tag TEXT NOT NULL, "
                       "context TEXT NOT NULL DEFAULT '*', action TEXT NOT NULL DEFAULT 'ignore' "
                       "CHECK (action IN ('ignore','event','attr','note','name')), target TEXT, label TEXT, note TEXT, "
                       "created_at TEXT NOT NULL DEFAULT (datetime('now')), UNIQUE(tag, context))"));
    db.Wykonaj(QStringLiteral("CREATE INDEX IF NOT EXISTS ix_gedtag_tag ON ged_tag_map(tag)"));
    db.Wykonaj(
        QStringLiteral("CREATE TABLE IF NOT EXISTS ged_tag_seen (id INTEGER PRIMARY KEY, tag TEXT NOT NULL, "
                       "context TEXT NOT NULL DEFAULT '*', ile INTEGER NOT NULL DEFAULT 0, probka TEXT, plik TEXT, "
                       "seen_at TEXT NOT NULL DEFAULT (datetime('now')), UNIQUE(tag, context))"));
    Dopisz(d, QStringLiteral("  tablice mapowania znaczników gotowe"));
}

void Krok6(TKroDb& db, TDziennik d)
{
    Dopisz(d, QStringLiteral("Wersja 6 - nazwisko po ślubie:"));
    DodajKolumne(db, QStringLiteral("union_partner"), QStringLiteral("surname_after"), QStringLiteral("TEXT"), d);
    // The main name of a person: the main-name row with the lowest id.
    const QString glowne = QStringLiteral(
        "(SELECT n.id FROM person_name n WHERE n.person_id = union_partner.person_id AND n.is_primary = 1 "
        "ORDER BY n.id LIMIT 1)");
    // The person's last marriage: undated marriages count as the latest.
    const QString ostatni
        = QStringLiteral("(SELECT p2.id FROM union_partner p2 JOIN union_rec u2 ON u2.id = p2.union_id "
                         "WHERE p2.person_id = union_partner.person_id AND u2.union_kind = 'marriage' "
                         "ORDER BY COALESCE((SELECT MIN(e.date_sort) FROM event e WHERE e.union_id = u2.id "
                         "AND e.event_type = 'marriage' AND e.date_sort IS NOT NULL), 999999999) DESC, "
                         "COALESCE(p2.seq, 0) DESC, p2.union_id DESC LIMIT 1)");
    db.Wykonaj(QStringLiteral(
        "UPDATE union_partner SET surname_after = (SELECT TRIM(n.surname) FROM person_name n WHERE n.id = %1) "
        "WHERE EXISTS (SELECT 1 FROM union_rec u WHERE u.id = union_partner.union_id AND u.union_kind = 'marriage') "
        "AND EXISTS (SELECT 1 FROM person_name n WHERE n.id = %1 AND TRIM(COALESCE(n.surname, '')) <> '' "
        "AND TRIM(COALESCE(n.maiden, '')) <> '' AND TRIM(n.surname) <> TRIM(n.maiden)) "
        "AND union_partner.id = %2")
                   .arg(glowne, ostatni));
    const qint64 ile
        = db.Liczba(QStringLiteral("SELECT COUNT(*) FROM union_partner WHERE TRIM(COALESCE(surname_after, '')) <> ''"));
    Dopisz(d,
        QStringLiteral("  nazwisko po ślubie dopisane w %1 związkach (domysł migracji, do sprawdzenia z aktami)")
            .arg(ile));
}

void Krok7(TKroDb& db, TDziennik d)
{
    Dopisz(d, QStringLiteral("Wersja 7 - powiązanie z programem DNA:"));
    db.Wykonaj(QStringLiteral(
        "CREATE TABLE IF NOT EXISTS dna_link (id INTEGER PRIMARY KEY, "
        "person_id INTEGER NOT NULL REFERENCES person(id) ON DELETE CASCADE, dna_person_id INTEGER NOT NULL, "
        "dna_db_path TEXT, ma_probke INTEGER NOT NULL DEFAULT 0, ile_porownan INTEGER NOT NULL DEFAULT 0, "
        "ile_fragmentow INTEGER NOT NULL DEFAULT 0, najblizsze_cm REAL, opis TEXT, sprawdzone_at TEXT, "
        "created_at TEXT NOT NULL DEFAULT (datetime('now')))"));
    db.Wykonaj(QStringLiteral("CREATE UNIQUE INDEX IF NOT EXISTS ux_dna_link_osoba ON dna_link(person_id)"));
    db.Wykonaj(QStringLiteral("CREATE INDEX IF NOT EXISTS ix_dna_link_dna ON dna_link(dna_person_id)"));
    Dopisz(d, QStringLiteral("  tabela dna_link założona - powiązanie osoby z próbką"));
    Dopisz(d, QStringLiteral("  dane DNA zostają w programie DNA, tutaj tylko powiązanie"));
}

void Krok8(TKroDb& db, TDziennik d)
{
    Dopisz(d, QStringLiteral("Wersja 8 - biografie osób i opisy związków:"));
    db.Wykonaj(
        QStringLiteral("CREATE TABLE IF NOT EXISTS bio (id INTEGER PRIMARY KEY, "
                       "person_id INTEGER REFERENCES person(id) ON DELETE CASCADE, "
                       "union_id INTEGER REFERENCES union_rec(id) ON DELETE CASCADE, text_full TEXT, text_short TEXT, "
                       "created_at TEXT NOT NULL DEFAULT (datetime('now')), updated_at TEXT, "
                       "CHECK ((person_id IS NULL) <> (union_id IS NULL)))"));
    db.Wykonaj(
        QStringLiteral("CREATE UNIQUE INDEX IF NOT EXISTS ux_bio_osoba ON bio(person_id) WHERE person_id IS NOT NULL"));
    db.Wykonaj(
        QStringLiteral("CREATE UNIQUE INDEX IF NOT EXISTS ux_bio_zwiazek ON bio(union_id) WHERE union_id IS NOT NULL"));
    Dopisz(d, QStringLiteral("  tabela bio gotowa - wersja pełna i skrócona"));
}

void Krok9(TKroDb& db, TDziennik d)
{
    Dopisz(d, QStringLiteral("Wersja 9 - zapisane diagramy:"));
    db.Wykonaj(QStringLiteral(
        "CREATE TABLE IF NOT EXISTS diagram (id INTEGER PRIMARY KEY, name TEXT NOT NULL, "
        "kind TEXT NOT NULL DEFAULT 'osoba', person_id INTEGER REFERENCES person(id) ON DELETE SET NULL, "
        "settings TEXT NOT NULL DEFAULT '', created_at TEXT NOT NULL DEFAULT (datetime('now')), updated_at TEXT)"));
    Dopisz(d, QStringLiteral("  tabela diagram gotowa"));
}

void Krok10(TKroDb& db, TDziennik d)
{
    Dopisz(d, QStringLiteral("Wersja 10 - związki osób zmarłych:"));
    qint64 ile = 0;
    // The old death flag is gone once step 17 has run.
    if (db.KolumnaIstnieje(QStringLiteral("person"), QStringLiteral("is_dead"))) {
        const QString warunek = QStringLiteral(
            "union_status = 'ongoing' AND EXISTS (SELECT 1 FROM union_partner up JOIN person p ON p.id = up.person_id "
            "WHERE up.union_id = union_rec.id AND p.is_dead = 1)");
        ile = db.Liczba(QStringLiteral("SELECT COUNT(*) FROM union_rec WHERE ") + warunek);
        if (ile > 0)
            db.Wykonaj(
                QStringLiteral("UPDATE union_rec SET union_status = 'ended_death', updated_at = datetime('now') WHERE ")
                + warunek);
    }
    Dopisz(d, QStringLiteral("  poprawionych związków: %1").arg(ile));
}

void Krok11(TKroDb& db, TDziennik d)
{
    Dopisz(d, QStringLiteral("Wersja 11 - dziennik cofania importu:"));
    db.Wykonaj(kTabelaDziennika);
    db.Wykonaj(kTabelaWierszyDziennika);
    db.Wykonaj(kIndeksWierszyDziennika);
    Dopisz(d, QStringLiteral("  dziennik gotowy - od teraz import da się cofnąć"));
}

void Krok12(TKroDb& db, TDziennik d)
{
    Dopisz(d, QStringLiteral("Wersja 12 - ustawienia programu i adresy od urodzenia:"));
    db.Wykonaj(QStringLiteral("CREATE TABLE IF NOT EXISTS config (key TEXT PRIMARY KEY, value TEXT, "
                              "updated_at TEXT NOT NULL DEFAULT (datetime('now')))"));
    Dopisz(d, QStringLiteral("  tabela config gotowa - jest gdzie trzymać ustawienia"));
    DodajKolumne(db, QStringLiteral("event"), QStringLiteral("date_from_birth"),
        QStringLiteral("INTEGER NOT NULL DEFAULT 0"), d);
    DodajKolumne(
        db, QStringLiteral("event"), QStringLiteral("date_to_death"), QStringLiteral("INTEGER NOT NULL DEFAULT 0"), d);
}

void Krok13(TKroDb& db, TDziennik d)
{
    Dopisz(d, QStringLiteral("Wersja 13 - własna tożsamość zamiast numeru z pliku źródłowego:"));
    DodajKolumne(db, QStringLiteral("person"), QStringLiteral("uuid_old"), QStringLiteral("TEXT"), d);
    const QString obce = QStringLiteral("(uuid LIKE 'lt-%' OR uuid LIKE 'ged-%')");
    db.Wykonaj(QStringLiteral("UPDATE person SET uuid_old = uuid WHERE ") + obce
        + QStringLiteral(" AND COALESCE(uuid_old, '') = ''"));
    // A version-4 GUID computed per row.
    const QString nowy = QStringLiteral(
        "lower(hex(randomblob(4))) || '-' || lower(hex(randomblob(2))) || '-4' || substr(lower(hex(randomblob(2))), 2) "
        "|| '-' || substr('89ab', 1 + (random() & 3), 1) || substr(lower(hex(randomblob(2))), 2) || '-' "
        "|| lower(hex(randomblob(6)))");
    for (const char* t : {"person", "event", "place", "union_rec", "source", "citation", "media"}) {
        const QString tabela = QLatin1String(t);
        if (!db.KolumnaIstnieje(tabela, QStringLiteral("uuid")))
            continue;
        const qint64 ile = db.Liczba(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2").arg(tabela, obce));
        if (ile > 0) {
            db.Wykonaj(QStringLiteral("UPDATE %1 SET uuid = %2 WHERE %3").arg(tabela, nowy, obce));
            Dopisz(d, QStringLiteral("  %1: nowe identyfikatory dla %2 rekordów").arg(tabela).arg(ile));
        }
    }
    Dopisz(d,
        QStringLiteral("  stare numery osób odłożone w person.uuid_old - powiązania z programem DNA i wysłane "
                       "pliki GEDCOM nadal trafiają"));
}

void Krok14(TKroDb& db, TDziennik d)
{
    Dopisz(d, QStringLiteral("Wersja 14 - rodzaje ślubu i „ślub\" wyliczany przez program:"));
    DodajKolumne(
        db, QStringLiteral("event"), QStringLiteral("is_derived"), QStringLiteral("INTEGER NOT NULL DEFAULT 0"), d);
    for (const char* kod : {"marriage_concordat", "marriage_ecumenical", "marriage_unilateral", "marriage_humanist",
             "marriage_symbolic"}) {
        static const QMap<QString, QString> etykiety = {
            {QStringLiteral("marriage_concordat"), QStringLiteral("Slub konkordatowy")},
            {QStringLiteral("marriage_ecumenical"), QStringLiteral("Slub ekumeniczny")},
            {QStringLiteral("marriage_unilateral"), QStringLiteral("Slub jednostronny")},
            {QStringLiteral("marriage_humanist"), QStringLiteral("Slub humanistyczny")},
            {QStringLiteral("marriage_symbolic"), QStringLiteral("Slub symboliczny")},
        };
        db.WykonajZ(
            QStringLiteral("INSERT OR IGNORE INTO lookup (domain, code, label_pl, gedcom_tag, sort_order, is_system) "
                           "VALUES ('event_type', ?, ?, 'MARR', 33, 1)"),
            {ParamTekst(QLatin1String(kod)), ParamTekst(etykiety.value(QLatin1String(kod)))});
    }
    const qint32 zmiany = UporzadkujSluby(db, 0);
    Dopisz(d, QStringLiteral("  śluby uzgodnione - zmian: %1").arg(zmiany));
}

void Krok15(TKroDb& db, TDziennik d)
{
    Dopisz(d, QStringLiteral("Wersja 15 - pełna data z kwalifikatorem „nieznana\":"));
    const QString warunek
        = QStringLiteral("date_qual = 'unknown' AND date_y IS NOT NULL AND date_m IS NOT NULL AND date_d IS NOT NULL");
    const qint64 ile = db.Liczba(QStringLiteral("SELECT COUNT(*) FROM event WHERE ") + warunek)
        + db.Liczba(QStringLiteral("SELECT COUNT(*) FROM person_attr WHERE ") + warunek);
    db.Wykonaj(QStringLiteral("UPDATE event SET date_qual = 'exact', updated_at = datetime('now') WHERE ") + warunek);
    db.Wykonaj(QStringLiteral("UPDATE person_attr SET date_qual = 'exact' WHERE ") + warunek);
    Dopisz(d, QStringLiteral("  poprawionych dat: %1").arg(ile));
}

void Krok16(TKroDb& db, TDziennik d)
{
    Dopisz(d, QStringLiteral("Wersja 16 - spójność danych pilnowana przez bazę:"));
    const qint64 sieroty = UsunSieroty(db);
    const qint64 glowne = NaprawGlowne(db);
    db.Wykonaj(
        QStringLiteral("INSERT OR IGNORE INTO lookup (domain, code, label_pl, gedcom_tag, sort_order, is_system) "
                       "VALUES ('date_qual', 'period', 'od ... do', 'FROM', 55, 1)"));
    ZalozStraznikow(db);
    Dopisz(d, QStringLiteral("  usunięte powiązania bez właściciela: %1").arg(sieroty));
    Dopisz(d, QStringLiteral("  zdjęte nadmiarowe znaczniki „główne\": %1").arg(glowne));
    Dopisz(d, QStringLiteral("  wyzwalacze sprzątające i strażnicy zapisu założeni"));
    for (const QString& l : PoliczNiezgodne(db))
        Dopisz(d, QStringLiteral("  UWAGA, zostaje do poprawienia ręcznie - ") + l);
}

void Krok17(TKroDb& db, TDziennik d)
{
    Dopisz(d, QStringLiteral("Wersja 17 - stan życia: fakt i wniosek:"));
    DodajKolumne(db, QStringLiteral("person"), QStringLiteral("life_status"),
        QStringLiteral("TEXT NOT NULL DEFAULT 'unknown'"), d);
    if (db.KolumnaIstnieje(QStringLiteral("person"), QStringLiteral("is_dead"))) {
        db.Wykonaj(
            QStringLiteral("UPDATE person SET life_status = CASE WHEN is_dead = 1 THEN 'deceased' ELSE 'unknown' END"));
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
        Dopisz(d, QStringLiteral("  person: kolumny is_dead i is_living zastąpione przez life_status"));
    }
    db.Wykonaj(QStringLiteral("DROP VIEW IF EXISTS v_person_display"));
    db.Wykonaj(kWidokOsob);
    UtworzWidokStanuZycia(db);
    ZalozStraznikow(db);
    const qint64 zmarle = db.Liczba(QStringLiteral("SELECT COUNT(*) FROM person WHERE life_status = 'deceased'"));
    const qint64 nieWiadomo = db.Liczba(QStringLiteral("SELECT COUNT(*) FROM person WHERE life_status = 'unknown'"));
    Dopisz(d, QStringLiteral("  fakt „zmarła\": %1 osób, „nie wiadomo\": %2 osób").arg(zmarle).arg(nieWiadomo));
    const qint64 wZmarla
        = db.Liczba(QStringLiteral("SELECT COUNT(*) FROM v_stan_zycia WHERE fakt = 'unknown' AND stan = 'deceased'"));
    const qint64 wZyje
        = db.Liczba(QStringLiteral("SELECT COUNT(*) FROM v_stan_zycia WHERE fakt = 'unknown' AND stan = 'living'"));
    const qint64 bezDanych = db.Liczba(QStringLiteral("SELECT COUNT(*) FROM v_stan_zycia WHERE stan = 'unknown'"));
    Dopisz(d,
        QStringLiteral("  z „nie wiadomo\" wniosek „zmarła\": %1, „żyje\": %2, bez danych: %3")
            .arg(wZmarla)
            .arg(wZyje)
            .arg(bezDanych));
}

void Krok18(TKroDb& db, TDziennik d)
{
    Dopisz(d, QStringLiteral("Wersja 18 - decyzje badacza wobec znalezisk walidatora:"));
    db.Wykonaj(QStringLiteral(
        "CREATE TABLE IF NOT EXISTS validator_decision (id INTEGER PRIMARY KEY, rule_id TEXT NOT NULL, "
        "person_id INTEGER, union_id INTEGER, fingerprint TEXT NOT NULL, rule_ver INTEGER NOT NULL DEFAULT 1, "
        "decision TEXT NOT NULL DEFAULT 'confirmed' CHECK (decision IN ('confirmed', 'postponed')), reason TEXT, "
        "decided_at TEXT NOT NULL DEFAULT (datetime('now')))"));
    db.Wykonaj(QStringLiteral("CREATE UNIQUE INDEX IF NOT EXISTS ux_valdec_znalezisko ON validator_decision"
                              "(rule_id, COALESCE(person_id, 0), COALESCE(union_id, 0), fingerprint)"));
    db.Wykonaj(QStringLiteral("CREATE INDEX IF NOT EXISTS ix_valdec_regula ON validator_decision(rule_id)"));
    Dopisz(d, QStringLiteral("  tabela validator_decision z odciskiem danych i wersją reguły"));
}

void Krok19(TKroDb& db, TDziennik d)
{
    Dopisz(d, QStringLiteral("Wersja 19 - daty podwójne, juliańsko-gregoriańskie:"));
    DodajKolumne(
        db, QStringLiteral("event"), QStringLiteral("date_dual"), QStringLiteral("INTEGER NOT NULL DEFAULT 0"), d);
    DodajKolumne(db, QStringLiteral("person_attr"), QStringLiteral("date_cal"),
        QStringLiteral("TEXT NOT NULL DEFAULT 'gregorian'"), d);
    DodajKolumne(db, QStringLiteral("person_attr"), QStringLiteral("date_dual"),
        QStringLiteral("INTEGER NOT NULL DEFAULT 0"), d);
    Dopisz(d, QStringLiteral("  istniejące daty zostają gregoriańskie i pojedyncze"));
}

void Krok20(TKroDb& db, TDziennik d)
{
    Dopisz(d, QStringLiteral("Wersja 20 - model dowodów (Mills, status faktu, preferowany):"));
    for (const char* k : {"src_class", "info_class", "evidence_class"})
        DodajKolumne(db, QStringLiteral("citation"), QLatin1String(k), QStringLiteral("TEXT NOT NULL DEFAULT ''"), d);
    Przygotowanie(db, d, 20);
    DodajKolumne(db, QStringLiteral("person_attr"), QStringLiteral("fact_status"),
        QStringLiteral("TEXT NOT NULL DEFAULT ''"), d);
    DodajKolumne(db, QStringLiteral("person_attr"), QStringLiteral("proof_note"), QStringLiteral("TEXT"), d);
    db.Wykonaj(QStringLiteral("DROP VIEW IF EXISTS v_person_life"));
    db.Wykonaj(
        QStringLiteral("CREATE UNIQUE INDEX IF NOT EXISTS ux_event_preferowany_osoba ON event(person_id, event_type) "
                       "WHERE is_preferred = 1 AND person_id IS NOT NULL"));
    db.Wykonaj(
        QStringLiteral("CREATE UNIQUE INDEX IF NOT EXISTS ux_event_preferowany_zwiazek ON event(union_id, event_type) "
                       "WHERE is_preferred = 1 AND union_id IS NOT NULL"));
    ZalozStraznikow(db);
    Dopisz(d, QStringLiteral("  fakty zostają nieocenione, cytowania bez klasyfikacji"));
}

void Krok21(TKroDb& db, TDziennik d)
{
    Dopisz(d, QStringLiteral("Wersja 21 - dziennik zmian i kolejka do sprawdzenia przy imporcie:"));
    db.Wykonaj(kTabelaDziennika);
    db.Wykonaj(kTabelaWierszyDziennika);
    db.Wykonaj(kIndeksWierszyDziennika);
    DodajKolumne(db, QStringLiteral("undo_batch"), QStringLiteral("reason"), QStringLiteral("TEXT"), d);
    db.Wykonaj(QStringLiteral("CREATE INDEX IF NOT EXISTS ix_undo_row_obiekt ON undo_row(tab, row_id, batch_id)"));
    db.Wykonaj(QStringLiteral("CREATE INDEX IF NOT EXISTS ix_undo_batch_czas ON undo_batch(started_at)"));
    db.Wykonaj(QStringLiteral(
        "CREATE TABLE IF NOT EXISTS import_queue (id INTEGER PRIMARY KEY, src_file TEXT NOT NULL, src_sha256 TEXT, "
        "src_xref TEXT NOT NULL, src_uid TEXT, label TEXT NOT NULL, "
        "person_id INTEGER REFERENCES person(id) ON DELETE SET NULL, note TEXT, "
        "status TEXT NOT NULL DEFAULT 'czeka' CHECK (status IN ('czeka', 'zalatwione')), "
        "created_at TEXT NOT NULL DEFAULT (datetime('now')), resolved_at TEXT)"));
    db.Wykonaj(QStringLiteral("CREATE INDEX IF NOT EXISTS ix_import_queue_stan ON import_queue(status, created_at)"));
    db.Wykonaj(QStringLiteral(
        "CREATE TABLE IF NOT EXISTS import_decision (id INTEGER PRIMARY KEY, src_file TEXT NOT NULL, "
        "src_xref TEXT NOT NULL, src_uid TEXT, decision TEXT NOT NULL CHECK (decision IN ('same', 'skip')), "
        "person_id INTEGER REFERENCES person(id) ON DELETE CASCADE, label TEXT, "
        "created_at TEXT NOT NULL DEFAULT (datetime('now')), UNIQUE (src_file, src_xref))"));
    db.Wykonaj(QStringLiteral("CREATE INDEX IF NOT EXISTS ix_import_decision_uid ON import_decision(src_uid)"));
    Dopisz(d, QStringLiteral("  dziennik notuje każdy zapis; kolejka importu gotowa"));
}

void Krok22(TKroDb& db, TDziennik d)
{
    Dopisz(d, QStringLiteral("Wersja 22 - szybszy odczyt dat na liście osób i w walidatorze."));
    db.Wykonaj(QStringLiteral("DROP VIEW IF EXISTS v_fakt"));
    db.Wykonaj(kWidokFaktow);
}

void Krok23(TKroDb& db, TDziennik d)
{
    Dopisz(d, QStringLiteral("Wersja 23 - pełne adresy:"));
    ZalozTabeleAdresow(db);
    qint32 doPrzejrzenia = 0;
    const qint32 adresy = RozlozAdresyZdarzen(db, doPrzejrzenia);
    Dopisz(d, QStringLiteral("  rozłożone adresy: %1, w tym do przejrzenia: %2").arg(adresy).arg(doPrzejrzenia));
}

void Krok24(TKroDb& db, TDziennik d)
{
    Dopisz(d, QStringLiteral("Wersja 24 - słowniki Archiwum (zawody, zakłady, szkoły, jednostki):"));
    ZalozTabeleArchiwum(db);
    qint32 powiazane = 0;
    const qint32 zawody = PrzeniesZawodyDoSlownika(db, powiazane);
    Dopisz(d, QStringLiteral("  zawodów w słowniku: %1, powiązanych wpisów: %2").arg(zawody).arg(powiazane));
}

void Krok25(TKroDb& db, TDziennik d)
{
    Dopisz(d, QStringLiteral("Wersja 25 - wydarzenia historyczne."));
    ZalozTabeleHistorii(db);
}

void Krok26(TKroDb& db, TDziennik d)
{
    Dopisz(d, QStringLiteral("Wersja 26 - pliki należą do źródeł, dowodem faktu jest cytowanie:"));
    const TWynikPorzadkowania w = UporzadkujDokumenty(db, true);
    Dopisz(d, QStringLiteral("  podwójne powiązania usunięte: %1").arg(w.PodwojnePowiazania));
    Dopisz(d, QStringLiteral("  pliki ze źródłem wziętym z aktu: %1").arg(w.PlikiZeZrodlem));
    Dopisz(d, QStringLiteral("  powiązania przeniesione na cytowania: %1").arg(w.PrzeniesionePowiazania));
    Dopisz(d, QStringLiteral("  nowe źródła: %1, nowe cytowania: %2").arg(w.NoweZrodla).arg(w.NoweCytowania));
    Dopisz(d, QStringLiteral("  pliki przydzielone do zbiorów: %1").arg(w.PlikiWZbiorach));
    Dopisz(d, QStringLiteral("  pojedyncze akty do przeniesienia pod księgę: %1").arg(w.PojedynczeAkty));
}

void Krok27(TKroDb& db, TDziennik d)
{
    Dopisz(d, QStringLiteral("Wersja 27 - indeksy szybszego otwarcia rodziny."));
    db.Wykonaj(QStringLiteral("CREATE INDEX IF NOT EXISTS ix_pname_lista ON person_name"
                              "(person_id, is_primary, surname, maiden, given1, given2)"));
    db.Wykonaj(QStringLiteral("CREATE INDEX IF NOT EXISTS ix_person_lista ON person(sex)"));
    db.Wykonaj(QStringLiteral("CREATE INDEX IF NOT EXISTS ix_event_rocznica ON event"
                              "(date_m, date_d, event_type, person_id, union_id, date_y, fact_status)"));
    db.Wykonaj(QStringLiteral("CREATE INDEX IF NOT EXISTS ix_event_fakt ON event"
                              "(person_id, event_type, union_id, fact_status, is_preferred)"));
    db.Wykonaj(
        QStringLiteral("CREATE INDEX IF NOT EXISTS ix_event_do_smierci ON event(person_id) WHERE date_to_death <> 0"));
}

void Krok28(TKroDb& db, TDziennik d)
{
    Dopisz(d, QStringLiteral("Wersja 28 - indeks szybszego cofania wpisów dziennika."));
    if (db.TabelaIstnieje(QStringLiteral("undo_row")))
        db.Wykonaj(
            QStringLiteral("CREATE INDEX IF NOT EXISTS ix_undo_row_wpis ON undo_row(batch_id, tab, kind, row_id)"));
}

void Krok29(TKroDb& db, TDziennik d)
{
    Dopisz(d, QStringLiteral("Wersja 29 - usunięte dwa zdublowane indeksy zdarzeń."));
    db.Wykonaj(QStringLiteral("CREATE INDEX IF NOT EXISTS ix_event_person ON event(person_id, event_type)"));
    db.Wykonaj(QStringLiteral("CREATE INDEX IF NOT EXISTS ix_event_union ON event(union_id, event_type)"));
    db.Wykonaj(QStringLiteral("DROP INDEX IF EXISTS ix_event_osoba_rodzaj"));
    db.Wykonaj(QStringLiteral("DROP INDEX IF EXISTS ix_event_zwiazek_rodzaj"));
}

void Krok30(TKroDb& db, TDziennik d)
{
    Dopisz(d, rsKrok30);
    if (db.TabelaIstnieje(QStringLiteral("surname_variant")))
        DodajKolumne(db, QStringLiteral("surname_variant"), QStringLiteral("lang"), QStringLiteral("TEXT"), d);
}

void Krok31(TKroDb& db, TDziennik d)
{
    Dopisz(d, rsKrok31);
    db.Wykonaj(QStringLiteral(
        "CREATE TABLE IF NOT EXISTS given_name_variant (id INTEGER PRIMARY KEY, canonical TEXT NOT NULL, "
        "sex TEXT NOT NULL DEFAULT '', variant TEXT NOT NULL, lang TEXT, note TEXT, "
        "created_at TEXT NOT NULL DEFAULT (datetime('now')))"));
    db.Wykonaj(QStringLiteral(
        "CREATE UNIQUE INDEX IF NOT EXISTS ux_gnvariant_para ON given_name_variant(canonical, variant)"));
    db.Wykonaj(QStringLiteral("CREATE INDEX IF NOT EXISTS ix_gnvariant_variant ON given_name_variant(variant)"));
    Dopisz(d, rsKrok31Tabela);
}

void Krok32(TKroDb& db, TDziennik d)
{
    Dopisz(d, rsKrok32);
    KolumnyJezykaNazw(db, d);
}

void Krok33(TKroDb& db, TDziennik d)
{
    Dopisz(d, rsKrok33);
    DodajKolumnyPodzialuAdresu(db);
    const qint32 ile = UzupelnijKrajeAdresow(db);
    Dopisz(d, Formatuj(rsKrok33Kraje, {ile}));
}

void Krok34(TKroDb& db, TDziennik d)
{
    Dopisz(d, rsKrok34);
    ZalozTabelePanstw(db);
}

void Krok35(TKroDb& db, TDziennik d)
{
    Dopisz(d, rsKrok35);
    const TPrzeniesieniePrzynaleznosci w = PrzeniesPrzynaleznosci(db);
    Dopisz(d, Formatuj(rsKrok35Okresy, {w.Okresy}));
    Dopisz(d, Formatuj(rsKrok35Hierarchia, {w.Dziedziczone}));
    Dopisz(d, Formatuj(rsKrok35Jednostki, {w.Usuniete, w.Zachowane}));
    Dopisz(d, Formatuj(rsKrok35Panstwa, {w.NowePanstwa}));
}

void Krok36(TKroDb& db, TDziennik d)
{
    Dopisz(d, rsKrok36);
    DodajKolumne(db, QStringLiteral("place"), QStringLiteral("denomination"), QStringLiteral("TEXT"), d);
    const TPrzeniesienieParafii w = PrzeniesParafie(db);
    Dopisz(d, Formatuj(rsKrok36Parafie, {w.ZRepozytoriow, w.ZMiejsc}));
    Dopisz(d, Formatuj(rsKrok36Zasieg, {w.Zasiegi, w.DoNotatek}));
    for (const QString& pominiety : w.Pominiete)
        Dopisz(d, QStringLiteral("  ") + pominiety);
}

void Krok37(TKroDb& db, TDziennik d)
{
    Dopisz(d, rsKrok37);
    DodajKolumnyPodzialuAdresu(db);
    const qint32 ile = PrzeniesGminyAdresow(db);
    Dopisz(d, Formatuj(rsKrok37Gminy, {ile}));
}

void Krok38(TKroDb& db, TDziennik d)
{
    Dopisz(d, rsKrok38);
    const QString sql
        = db.Tekst(QStringLiteral("SELECT sql FROM sqlite_master WHERE type = 'table' AND name = 'place'"));
    if (sql.contains(QLatin1String("'camp'")))
        return;
    const QString przedrostek = QStringLiteral("CHECK (place_type IN (");
    const int poz = sql.indexOf(przedrostek);
    if (poz < 0) {
        if (sql.contains(QLatin1String("place_type IN")))
            throw EKroMigrate(rsKrok38Nieznany);
        Dopisz(d, rsKrok38Bez);
        return;
    }
    QString nowy = sql;
    nowy.insert(poz + przedrostek.size(), QStringLiteral("'camp',"));
    const qint64 wersja = db.Liczba(QStringLiteral("PRAGMA schema_version"));
    db.Wykonaj(QStringLiteral("PRAGMA writable_schema = ON"));
    try {
        db.WykonajZ(QStringLiteral("UPDATE sqlite_master SET sql = ? WHERE type = 'table' AND name = 'place'"),
            {ParamTekst(nowy)});
        db.Wykonaj(QStringLiteral("PRAGMA schema_version = %1").arg(wersja + 1));
    } catch (...) {
        db.Wykonaj(QStringLiteral("PRAGMA writable_schema = OFF"));
        throw;
    }
    db.Wykonaj(QStringLiteral("PRAGMA writable_schema = OFF"));
    db.WykonajZ(QStringLiteral("UPDATE schema_meta SET value = value WHERE key = ?"),
        {ParamTekst(QStringLiteral("schema_version"))});
    Dopisz(d, rsKrok38Gotowe);
}

using TKrok = std::function<void(TKroDb&, TDziennik)>;

// Step N turns version N - 1 into version N.
const QMap<int, TKrok>& Kroki()
{
    static const QMap<int, TKrok> kroki = {
        {2, Krok2},
        {3, Krok3},
        {4, Krok4},
        {5, Krok5},
        {6, Krok6},
        {7, Krok7},
        {8, Krok8},
        {9, Krok9},
        {10, Krok10},
        {11, Krok11},
        {12, Krok12},
        {13, Krok13},
        {14, Krok14},
        {15, Krok15},
        {16, Krok16},
        {17, Krok17},
        {18, Krok18},
        {19, Krok19},
        {20, Krok20},
        {21, Krok21},
        {22, Krok22},
        {23, Krok23},
        {24, Krok24},
        {25, Krok25},
        {26, Krok26},
        {27, Krok27},
        {28, Krok28},
        {29, Krok29},
        {30, Krok30},
        {31, Krok31},
        {32, Krok32},
        {33, Krok33},
        {34, Krok34},
        {35, Krok35},
        {36, Krok36},
        {37, Krok37},
        {38, Krok38},
    };
    return kroki;
}

// ---------------------------------------------------------------- copies

QString FolderKopii(const QString& folder, const QString& plikRodziny)
{
    QString f = folder.isEmpty() ? QFileInfo(plikRodziny).absolutePath() : folder;
    if (!f.endsWith(QLatin1Char('/')))
        f += QLatin1Char('/');
    return f;
}

void PrzygotujFolder(const QString& folder)
{
    if (!QDir().mkpath(folder))
        throw EKroMigrate(Formatuj(rsKatalogKopiiBlad, {folder}));
}

QMap<QString, qint64> LiczbyWierszy(TKroDb& db)
{
    QMap<QString, qint64> wynik;
    for (const QString& t : db.Tabele())
        wynik.insert(t, db.Liczba(QStringLiteral("SELECT COUNT(*) FROM ") + CytujIdentyfikator(t)));
    return wynik;
}

QString Komunikat(const std::exception& e)
{
    if (const auto* k = dynamic_cast<const EKro*>(&e))
        return k->Komunikat();
    return QString::fromUtf8(e.what());
}

} // namespace

// ---------------------------------------------------------------- interface

void DodajKolumne(
    TKroDb& db, const QString& tabela, const QString& kolumna, const QString& deklaracja, QStringList* dziennik)
{
    if (db.KolumnaIstnieje(tabela, kolumna))
        return;
    db.Wykonaj(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 %3")
                   .arg(CytujIdentyfikator(tabela), CytujIdentyfikator(kolumna), deklaracja));
    Dopisz(dziennik, Formatuj(rsNowaKolumna, {tabela, kolumna}));
}

int WersjaSchematu(TKroDb& db)
{
    if (!db.TabelaIstnieje(QStringLiteral("schema_meta")))
        return 1;
    const QString tekst
        = db.Tekst(QStringLiteral("SELECT value FROM schema_meta WHERE key = 'schema_version'")).trimmed();
    bool ok = false;
    const int v = tekst.toInt(&ok);
    return ok ? v : 1;
}

int StanSchematu(TKroDb& db)
{
    const int v = WersjaSchematu(db);
    if (v == kWersjaSchematu)
        return 0;
    return v < kWersjaSchematu ? 1 : 2;
}

int Migruj(TKroDb& db, QStringList* dziennik)
{
    if (!db.Otwarta())
        throw EKroMigrate(rsBazaNieOtwarta);
    int v = WersjaSchematu(db);
    if (v > kWersjaSchematu)
        throw EKroMigrate(Formatuj(rsBazaNowsza, {v, kWersjaSchematu}));
    if (v == kWersjaSchematu)
        return 0;

    db.ZacznijBlok();
    try {
        Przygotowanie(db, dziennik, v);
    } catch (const std::exception& e) {
        db.WycofajBlok();
        throw EKroMigrate(Formatuj(rsPrzygotowanieBlad, {Komunikat(e)}));
    }
    db.ZakonczBlok();

    int kroki = 0;
    while (v < kWersjaSchematu) {
        db.ZacznijBlok();
        try {
            if (v < 1)
                throw EKroMigrate(Formatuj(rsBrakDrogi, {v}));
            Kroki().value(v + 1)(db, dziennik);
            db.Wykonaj(QStringLiteral("INSERT OR REPLACE INTO schema_meta(key, value) VALUES ('schema_version', '%1')")
                           .arg(v + 1));
        } catch (const std::exception& e) {
            db.WycofajBlok();
            throw EKroMigrate(Formatuj(rsPodniesienieBlad, {v + 1, Komunikat(e)}));
        }
        db.ZakonczBlok();
        ++v;
        ++kroki;
    }
    return kroki;
}

QString KontrolaSpojnosci(TKroDb& db, bool zKluczami)
{
    QStringList linie;
    for (auto z = db.Zapytanie(QStringLiteral("PRAGMA quick_check(20)")); !z->KoniecWierszy; z->Dalej()) {
        const QString w = z->PoleNr(0).JakoTekst();
        if (w != QLatin1String("ok"))
            linie.append(QStringLiteral("quick_check: ") + w);
    }
    if (zKluczami) {
        for (auto z = db.Zapytanie(QStringLiteral("SELECT \"table\", COUNT(*) FROM pragma_foreign_key_check "
                                                  "GROUP BY \"table\" ORDER BY \"table\""));
             !z->KoniecWierszy; z->Dalej())
            linie.append(
                Formatuj(rsOdwolaniaDoNieistniejacych, {z->PoleNr(0).JakoTekst(), z->PoleNr(1).JakoLiczba64()}));
        linie.append(PoliczSieroty(db));
    }
    return linie.join(kNowaLinia).trimmed();
}

QString NazwaKopii(
    const QString& plikRodziny, const QString& folder, const QString& przyrostek, const QString& rozszerzenie)
{
    QString nazwa = FolderKopii(folder, plikRodziny) + QFileInfo(plikRodziny).completeBaseName();
    if (!przyrostek.isEmpty())
        nazwa += QLatin1Char('_') + przyrostek;
    nazwa += QLatin1Char('_') + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd_HHmmss"));
    QString wynik = nazwa + rozszerzenie;
    for (int n = 2; QFileInfo::exists(wynik); ++n)
        wynik = QStringLiteral("%1_%2%3").arg(nazwa).arg(n).arg(rozszerzenie);
    return wynik;
}

QString ZrobKopie(TKroDb& db, const QString& folder, const QString& przyrostek)
{
    if (!db.Otwarta())
        throw EKroMigrate(rsKopiaWymagaRodziny);
    const QString f = FolderKopii(folder, db.NazwaPliku());
    PrzygotujFolder(f);
    const QString kopia = NazwaKopii(db.NazwaPliku(), f, przyrostek, QStringLiteral(".bdb"));
    const qint64 osoby = db.Liczba(QStringLiteral("SELECT COUNT(*) FROM person"));
    if (!db.KopiujDo(kopia))
        db.WykonajPozaBlokiem(QStringLiteral("VACUUM INTO ?"), {ParamTekst(kopia)});

    QString problem;
    try {
        TKroDb k;
        k.Otworz(kopia);
        problem = KontrolaSpojnosci(k, false);
        if (problem.isEmpty() && k.Liczba(QStringLiteral("SELECT COUNT(*) FROM person")) != osoby)
            problem = rsKopiaInnaLiczbaOsob;
        k.Zamknij();
    } catch (const std::exception& e) {
        problem = Komunikat(e);
    }
    if (!problem.isEmpty()) {
        UsunPlikRodziny(kopia);
        throw EKroMigrate(Formatuj(rsKopiaNiePrzeszla, {kNowaLinia, problem}));
    }
    return kopia;
}

TProbaMigracji ProbaNaKopii(TKroDb& db, const QString& folder)
{
    TProbaMigracji wynik;
    wynik.WersjaPrzed = WersjaSchematu(db);
    const QString f = FolderKopii(folder, db.NazwaPliku());
    PrzygotujFolder(f);
    const QString kopia = NazwaKopii(db.NazwaPliku(), f, QStringLiteral("proba_migracji"), QStringLiteral(".db"));
    db.WykonajPozaBlokiem(QStringLiteral("VACUUM INTO ?"), {ParamTekst(kopia)});

    QStringList dziennik, zmiany;
    {
        TKroDb k;
        try {
            k.Otworz(kopia);
            const QMap<QString, qint64> przed = LiczbyWierszy(k);
            QElapsedTimer czas;
            czas.start();
            try {
                wynik.Krokow = Migruj(k, &dziennik);
                wynik.CzasSek = czas.nsecsElapsed() / 1e9;
                wynik.WersjaPo = WersjaSchematu(k);
                wynik.Blad = KontrolaSpojnosci(k, true);
                if (wynik.Blad.isEmpty() && wynik.WersjaPo != kWersjaSchematu)
                    wynik.Blad = Formatuj(rsProbaZlySchemat, {wynik.WersjaPo, kWersjaSchematu});
            } catch (const std::exception& e) {
                wynik.CzasSek = czas.nsecsElapsed() / 1e9;
                wynik.Blad = Komunikat(e);
                wynik.WersjaPo = WersjaSchematu(k);
            }
            const QMap<QString, qint64> po = LiczbyWierszy(k);
            for (auto it = po.cbegin(); it != po.cend(); ++it) {
                if (przed.contains(it.key())) {
                    if (przed.value(it.key()) != it.value())
                        zmiany.append(
                            QStringLiteral("%1: %2 -> %3").arg(it.key()).arg(przed.value(it.key())).arg(it.value()));
                } else {
                    zmiany.append(Formatuj(rsNowaTabela, {it.key(), QString::number(it.value())}));
                }
            }
            for (auto it = przed.cbegin(); it != przed.cend(); ++it)
                if (!po.contains(it.key()))
                    zmiany.append(Formatuj(rsTabelaZnika, {it.key(), QString::number(it.value())}));
        } catch (const std::exception& e) {
            if (wynik.Blad.isEmpty())
                wynik.Blad = Komunikat(e);
        }
        k.Zamknij();
    }
    UsunPlikRodziny(kopia);
    wynik.ZmianyWierszy = zmiany.join(kNowaLinia).trimmed();
    wynik.Dziennik = dziennik.join(kNowaLinia).trimmed();
    wynik.Udana = wynik.Blad.isEmpty();
    return wynik;
}

void SprawdzPlikRodziny(TKroDb& db)
{
    if (!db.Otwarta())
        throw EKroMigrate(rsBazaNieOtwarta);
    QString problem;
    try {
        // Reading the schema fails at once for a file that is not a database.
        db.Liczba(QStringLiteral("SELECT COUNT(*) FROM sqlite_master"));
        problem = KontrolaSpojnosci(db, false);
    } catch (const std::exception& e) {
        db.WycofajBlok();
        throw EKroMigrate(Formatuj(rsPlikNieBaza, {db.NazwaPliku(), Komunikat(e)}));
    }
    if (!problem.isEmpty()) {
        db.WycofajBlok();
        throw EKroMigrate(Formatuj(rsPlikUszkodzony, {db.NazwaPliku(), kNowaLinia, problem}));
    }
}

TAktualizacja AktualizujRodzine(TKroDb& db, const QString& folder)
{
    TAktualizacja wynik;
    SprawdzPlikRodziny(db);
    const int stan = StanSchematu(db);
    if (stan == 2)
        throw EKroMigrate(Formatuj(rsBazaNowsza, {WersjaSchematu(db), kWersjaSchematu}));
    if (stan == 0)
        return wynik;
    wynik.Proba = ProbaNaKopii(db, folder);
    if (!wynik.Proba.Udana)
        throw EKroMigrate(Formatuj(rsProbaNieudana, {kNowaLinia, wynik.Proba.Blad}));
    wynik.Kopia = ZrobKopie(db, folder, QStringLiteral("przed_aktualizacja"));

    // One transaction around every step and the check: the file changes only
    // when all of it succeeded.
    QStringList dziennik;
    db.ZacznijBlok();
    try {
        wynik.Krokow = Migruj(db, &dziennik);
        const QString problemy = KontrolaSpojnosci(db, true);
        if (!problemy.isEmpty())
            throw EKroMigrate(Formatuj(rsKontrolaPoPodniesieniu, {wynik.Kopia, kNowaLinia, problemy}));
    } catch (...) {
        db.WycofajBlok();
        throw;
    }
    db.ZakonczBlok();
    wynik.Dziennik = dziennik.join(kNowaLinia).trimmed();
    return wynik;
}

void UtworzRodzine(const QString& sciezka, const QString& skrypt)
{
    // Made under a temporary name beside the target and renamed when complete.
    const QString robocza = sciezka + QStringLiteral(".nowa");
    if (QFileInfo::exists(robocza))
        UsunPlikRodziny(robocza);
    try {
        TKroDb db;
        db.Otworz(robocza);
        db.WykonajSkrypt(skrypt);
        Migruj(db);
        db.Zamknij();
    } catch (...) {
        UsunPlikRodziny(robocza);
        throw;
    }
    // The journal of the closed file holds no transaction any more.
    QFile::remove(robocza + QStringLiteral("-journal"));
    if (!QFile::rename(robocza, sciezka)) {
        UsunPlikRodziny(robocza);
        throw EKroMigrate(Formatuj(rsNieUtworzonoRodziny, {sciezka}));
    }
}
