/*
 * Checks a SQLite family file, raises its schema to the version this program knows, and creates
 * new families. AktualizujRodzine runs the whole path: the file check, a trial of the steps on a
 * throwaway copy, a verified backup, then the real steps in one block that is rolled back on
 * failure. Migruj is the shared engine of the trial, the real upgrade and the creation of a file.
 * The stored schema_version decides which path a file takes, and each step must raise it by
 * exactly one. The check can run in a second thread, on a connection that takes no locks, while
 * the caller's connection holds the file.
 */
#include "core/KroMigrate.h"

#include "app/KroJezyk.h"
#include "app/KroNapisy.h"
#include "core/KroDb.h"
#include "core/KroIdRodziny.h"
#include "core/KroKrokiMigracji.h"
#include "core/KroLitery.h"
#include "core/KroSpojnosc.h"
#include "places/KroMiejsca.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMap>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <system_error>
#include <atomic>
#include <thread>

#include <sqlite3.h>

namespace {

// Formatuj fills the %d and %s marks in the order of its values, so a changed text must keep the
// number and order of its marks. Where a text ends in :%s%s, the two marks take a line break and a
// list, which puts the list on lines of its own.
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
// The three forms between the bars are the Polish plurals, for counts such as 1, 3 and 5. Each
// takes the table name first and the count second, so all three must keep that order.
const TNapis rsOdwolaniaDoNieistniejacych("kromigrate.rsodwolaniadonieistniejacych",
    "tabela %s: %d odwołanie do nieistniejącego rekordu|tabela %s: %d odwołania do nieistniejących rekordów|"
    "tabela %s: %d odwołań do nieistniejących rekordów");
const TNapis rsNowaKolumna("kromigrate.rsnowakolumna", "  %s: nowa kolumna %s");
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
const TNapis rsWersjaNieznana("kromigrate.rswersjanieznana",
    "Baza ma numer wersji „%s”, którego ten program nie rozumie (rozumie wersje od 1 do %d). Zaktualizuj program.");
const TNapis rsBrakTabelRodziny("kromigrate.rsbraktabelrodziny", "nie ma w nim żadnej z tabel rodziny");
const TNapis rsObceObiekty("kromigrate.rsobceobiekty",
    "Plik rodziny %s zawiera wyzwalacze albo widoki, których nie tworzy żadna wersja programu Kronikarium, i nie "
    "zostanie otwarty ani zmieniony:%s%s");
const TNapis rsObceTresci("kromigrate.rsobcetresci",
    "Plik rodziny %s ma pod nazwami wyzwalaczy programu Kronikarium wyzwalacze o innej treści, niż tworzy program; "
    "podniesienie by je uruchomiło, więc plik nie zostanie podniesiony ani zmieniony:%s%s");
const TNapis rsNieOdnowionoObiektow("kromigrate.rsnieodnowionoobiektow",
    "Pliku rodziny %s nie da się otworzyć: wyzwalaczy albo widoków o treści innej niż tworzy program nie udało się "
    "zastąpić własnymi: %s");
const TNapis rsObcyWyzwalacz("kromigrate.rsobcywyzwalacz", "wyzwalacz %s");
const TNapis rsObcyWidok("kromigrate.rsobcywidok", "widok %s");
const TNapis rsProbaZmienilaWiersze("kromigrate.rsprobazmienilawiersze",
    "po próbie zmieniła się liczba wierszy tabel, których podniesienie nie zmienia: %s");
const TNapis rsNazwaKopiiBlad("kromigrate.rsnazwakopiiblad", "Nie udało się nadać kopii rodziny nazwy %s: %s");

// The views the program makes now or made in earlier versions (v_person_life
// until step 20); the triggers are those of NazwyStraznikow.
const QStringList kWidokiProgramu = {QStringLiteral("v_fakt"), QStringLiteral("v_person_display"),
    QStringLiteral("v_stan_zycia"), QStringLiteral("v_zdarzenie"), QStringLiteral("v_person_life")};

// Tables whose rows no step adds or removes: the trial fails when their
// number of rows changed on the copy.
const QStringList kTabeleBezZmianLiczby = {QStringLiteral("bio"), QStringLiteral("child_link"),
    QStringLiteral("diagram"), QStringLiteral("dna_link"), QStringLiteral("given_name_variant"),
    QStringLiteral("import_decision"), QStringLiteral("import_queue"), QStringLiteral("media"),
    QStringLiteral("person"), QStringLiteral("person_attr"), QStringLiteral("person_name"),
    QStringLiteral("person_tag"), QStringLiteral("repository"), QStringLiteral("selection"),
    QStringLiteral("surname_variant"), QStringLiteral("tag"), QStringLiteral("undo_batch"), QStringLiteral("undo_row"),
    QStringLiteral("union_partner"), QStringLiteral("union_rec"), QStringLiteral("validator_decision")};

// Tables of a family file; a file with none of them is no family.
const QStringList kTabeleRodziny = {QStringLiteral("person"), QStringLiteral("person_name"), QStringLiteral("event"),
    QStringLiteral("union_rec"), QStringLiteral("place"), QStringLiteral("source"), QStringLiteral("schema_meta")};

const QString kNowaLinia = QStringLiteral("\n");

using TDziennik = QStringList*;

// A null d means the caller wants no log, so the code that reports need not ask first whether
// anyone listens.
void Dopisz(TDziennik d, const QString& linia)
{
    if (d)
        d->append(linia);
}

// ---------------------------------------------------------------- copies

QString FolderKopii(const QString& folder, const QString& plikRodziny)
{
    // An empty folder stands for the folder of the family file itself. The result ends in a slash
    // because NazwaKopii appends the file name straight to it; passing a finished result through
    // here again changes nothing, which ZrobKopie and ProbaNaKopii rely on.
    QString f = folder.isEmpty() ? QFileInfo(plikRodziny).absolutePath() : folder;
    if (!f.endsWith(QLatin1Char('/')))
        f += QLatin1Char('/');
    return f;
}

void PrzygotujFolder(const QString& folder)
{
    // mkpath also succeeds when the folder is already there, so an exception here means that it
    // could not be made.
    if (!QDir().mkpath(folder))
        throw EKroMigrate(Formatuj(rsKatalogKopiiBlad, {folder}));
}

// Counts are keyed by table name. The names come from the file, so they are quoted before they
// enter the SQL, and the sorted map also gives the list of changes in ProbaNaKopii its order.
QMap<QString, qint64> LiczbyWierszy(TKroDb& db)
{
    QMap<QString, qint64> wynik;
    for (const QString& t : db.Tabele())
        wynik.insert(t, db.Liczba(QStringLiteral("SELECT COUNT(*) FROM ") + CytujIdentyfikator(t)));
    return wynik;
}

// The program's own exceptions carry their text as a QString; for others what() is read as UTF-8.
// The dynamic_cast lets one catch of std::exception serve both kinds.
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
    // A column that is already there counts as done, and nothing is logged, so a step may ask for
    // a column that some files already have.
    if (db.KolumnaIstnieje(tabela, kolumna))
        return;
    // Both names are quoted, but the declaration goes into the SQL as written, so it must come
    // from the program and not from a file. SQLite adds a NOT NULL column to a table with rows
    // only if it has a default other than null.
    db.Wykonaj(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 %3")
                   .arg(CytujIdentyfikator(tabela), CytujIdentyfikator(kolumna), deklaracja));
    Dopisz(dziennik, Formatuj(rsNowaKolumna, {tabela, kolumna}));
}

namespace {

// The stored version text; empty when the table or the row is missing.
QString TekstWersji(TKroDb& db)
{
    if (!db.TabelaIstnieje(QStringLiteral("schema_meta")))
        return QString();
    // WersjaSchematu accepts nothing but digits, so blanks around the number have to go first: "
    // 12 " is read as 12.
    return db.Tekst(QStringLiteral("SELECT value FROM schema_meta WHERE key = 'schema_version'")).trimmed();
}

// The refusal of a file whose version this program cannot upgrade.
QString OdmowaWersji(TKroDb& db)
{
    // A number above the program's own gets the text that names both versions. A stored 0, by
    // contrast, gets the second text, which quotes what the file holds.
    const int v = WersjaSchematu(db);
    if (v > kWersjaSchematu)
        return Formatuj(rsBazaNowsza, {v, kWersjaSchematu});
    return Formatuj(rsWersjaNieznana, {TekstWersji(db), kWersjaSchematu});
}

// Refuses a file with triggers or views of its own.
void OdmowObcych(TKroDb& db)
{
    // Judges by name alone; a changed text under one of the program's names is found by
    // ObceTresciSchematu. Has to come before any write to a received file, since a write could
    // fire its triggers.
    const QStringList obce = ObceObiektySchematu(db);
    if (!obce.isEmpty())
        throw EKroMigrate(Formatuj(rsObceObiekty, {db.NazwaPliku(), kNowaLinia, obce.join(kNowaLinia)}));
}

} // namespace

// A missing number means version 1, not an error, so such a file goes through every step above 1.
// Callers must compare the result with kWersjaSchematu before using it, as it may also be
// kWersjaNieczytelna or 0.
int WersjaSchematu(TKroDb& db)
{
    const QString tekst = TekstWersji(db);
    if (tekst.isEmpty())
        return 1;
    // A plain whole number of at most nine digits; anything else ("40.1",
    // "99999999999", "-3", "abc") is no version this program knows.
    if (tekst.size() > 9)
        return kWersjaNieczytelna;
    // Nine digits give at most 999999999, which fits a 32-bit int, so the sum below cannot
    // overflow. "40" gives 4 and then 4 * 10 + 0 = 40; "007" gives 7.
    int v = 0;
    for (QChar c : tekst) {
        if (c < u'0' || c > u'9')
            return kWersjaNieczytelna;
        v = v * 10 + (c.unicode() - u'0');
    }
    return v;
}

TStanSchematu StanSchematu(TKroDb& db)
{
    const int v = WersjaSchematu(db);
    if (v == kWersjaSchematu)
        return ssBiezacy;
    // ssNowszy stands for every version that cannot be upgraded, not just a higher one: a stored 0
    // ends up here too. Callers treat it as a refusal and need no separate case for it.
    return v >= 1 && v < kWersjaSchematu ? ssStarszy : ssNowszy;
}

// Lists the triggers and views whose names the program does not use, as texts ready for the
// message. The sort by type and name keeps the list the same from run to run. An empty list means
// that the names are in order and says nothing about their contents.
QStringList ObceObiektySchematu(TKroDb& db)
{
    const QStringList wyzwalacze = NazwyStraznikow();
    QStringList obce;
    for (auto z = db.Zapytanie(QStringLiteral(
             "SELECT type, name FROM sqlite_master WHERE type IN ('trigger', 'view') ORDER BY type, name"));
         !z->KoniecWierszy; z->Dalej()) {
        const QString nazwa = z->PoleNr(1).JakoTekst();
        if (z->PoleNr(0).JakoTekst() == QLatin1String("view")) {
            if (!kWidokiProgramu.contains(nazwa))
                obce.append(Formatuj(rsObcyWidok, {nazwa}));
        } else if (!wyzwalacze.contains(nazwa)) {
            obce.append(Formatuj(rsObcyWyzwalacz, {nazwa}));
        }
    }
    return obce;
}

// The second half of the test begun by ObceObiektySchematu: the name is one of the program's, but
// is the SQL as well? Objects with other names are passed over here, so both lists must be empty
// before the schema counts as the program's own.
QStringList ObceTresciSchematu(TKroDb& db)
{
    const bool biezacy = StanSchematu(db) == ssBiezacy;
    // The expected SQL by kind and name. The kind is part of the key, so a trigger's text cannot
    // be taken for that of a view with the same name.
    QHash<QString, QString> wlasne;
    for (const auto& [nazwa, sql] : TekstyWidokow())
        wlasne.insert(QStringLiteral("view\n") + nazwa, sql);
    // The trigger texts for comparison are built only for a current file. In an older one
    // WyzwalaczProgramu judges each trigger below, by its name and SQL.
    if (biezacy)
        for (const auto& [nazwa, sql] : TekstyStraznikow(db))
            wlasne.insert(QStringLiteral("trigger\n") + nazwa, sql);
    const QStringList wyzwalacze = NazwyStraznikow();
    QStringList obce;
    for (auto z = db.Zapytanie(QStringLiteral("SELECT type, name, sql FROM sqlite_master WHERE type IN ('trigger', "
                                              "'view') ORDER BY type, name"));
         !z->KoniecWierszy; z->Dalej()) {
        const QString rodzaj = z->PoleNr(0).JakoTekst();
        const QString nazwa = z->PoleNr(1).JakoTekst();
        const QString sql = z->PoleNr(2).JakoTekst();
        if (rodzaj == QLatin1String("view")) {
            const auto it = wlasne.constFind(QStringLiteral("view\n") + nazwa);
            // A view with no expected text here is left out of the list. That fits views made in
            // earlier versions, whose names kWidokiProgramu still allows.
            if (it != wlasne.cend() && !TenSamSql(sql, it.value()))
                obce.append(Formatuj(rsObcyWidok, {nazwa}));
        } else if (wyzwalacze.contains(nazwa)) {
            const auto it = wlasne.constFind(QStringLiteral("trigger\n") + nazwa);
            // In a current file a trigger without an expected text counts as changed, the opposite
            // of the rule for views above.
            const bool wlasny = biezacy ? it != wlasne.cend() && TenSamSql(sql, it.value())
                                        : WyzwalaczProgramu(nazwa, sql);
            if (!wlasny)
                obce.append(Formatuj(rsObcyWyzwalacz, {nazwa}));
        }
    }
    return obce;
}

// Runs every step above the stored version, in order, and returns how many ran; 0 means the file
// was current already. Each step has its own block together with its version number, so a failed
// step takes back both. The exception leaves the caller to undo the earlier steps, which
// AktualizujRodzine does with a block around the whole call.
int Migruj(TKroDb& db, QStringList* dziennik, QList<TCzasKroku>* czasy)
{
    if (!db.Otwarta())
        throw EKroMigrate(rsBazaNieOtwarta);
    int v = WersjaSchematu(db);
    if (v < 1 || v > kWersjaSchematu)
        throw EKroMigrate(OdmowaWersji(db));
    if (v == kWersjaSchematu)
        return 0;
    // Triggers and views of a received file would run inside the steps.
    OdmowObcych(db);
    TKroLimitKrokow limit(db);

    QElapsedTimer czas;
    // Appends the seconds since the last czas.start(). The clock is restarted for each step, so
    // the entries are separate times, not running totals; version 0 marks the preparation.
    auto Zmierz = [&](qint32 wersja) {
        if (czasy)
            czasy->append({wersja, czas.nsecsElapsed() / 1e9});
    };
    czas.start();
    db.ZacznijBlok();
    try {
        PrzygotujMigracje(db, dziennik, v);
    } catch (const std::exception& e) {
        db.WycofajBlok();
        throw EKroMigrate(Formatuj(rsPrzygotowanieBlad, {Komunikat(e)}));
    }
    db.ZakonczBlok();
    Zmierz(0);

    int kroki = 0;
    for (const TKrokMigracji& krok : KrokiMigracji()) {
        // Steps the file has already been through are skipped. From version 5 the first step to
        // run is the one numbered 6.
        if (krok.Wersja <= v)
            continue;
        czas.start();
        db.ZacznijBlok();
        try {
            // Guards against a gap or a wrong order in the list. With v = 5 and step 7 coming
            // next, 7 is not 6, so the upgrade stops before step 7 touches anything.
            if (krok.Wersja != v + 1)
                throw EKroMigrate(Formatuj(rsBrakDrogi, {v}));
            Dopisz(dziennik, krok.Naglowek->Tekst());
            krok.Wykonaj(db, dziennik);
            // These calls belong to the step that reaches the current version. They run inside its
            // block and before the number is stored, so a failure in any of them leaves the file
            // at the version before.
            if (krok.Wersja == kWersjaSchematu) {
                OdtworzWidoki(db);
                ZalozIndeksyRodziny(db);
                ZapewnijIdRodziny(db);
            }
            // Stored in the same block as the step's changes, so the number and the tables cannot
            // disagree after a rollback. REPLACE also covers a file that had no such row.
            db.Wykonaj(QStringLiteral("INSERT OR REPLACE INTO schema_meta(key, value) VALUES ('schema_version', '%1')")
                           .arg(krok.Wersja));
        } catch (const std::exception& e) {
            db.WycofajBlok();
            // v still holds the last finished version, as it moves on only after the block is
            // closed, so v + 1 names the step that failed.
            throw EKroMigrate(Formatuj(rsPodniesienieBlad, {v + 1, Komunikat(e)}));
        }
        db.ZakonczBlok();
        Zmierz(krok.Wersja);
        v = krok.Wersja;
        ++kroki;
    }
    return kroki;
}

// Returns the problems found, one per line, and an empty text when there are none. Callers test
// for emptiness, so a line added here for information alone would make a sound file fail. The key
// checks are left out when a file is opened or copied and are asked for after an upgrade.
QString KontrolaSpojnosci(TKroDb& db, bool zKluczami)
{
    QStringList linie;
    // A sound file answers with the single row "ok"; otherwise each row describes a problem, and
    // the 20 limits how many are listed.
    for (auto z = db.Zapytanie(QStringLiteral("PRAGMA quick_check(20)")); !z->KoniecWierszy; z->Dalej()) {
        const QString w = z->PoleNr(0).JakoTekst();
        if (w != QLatin1String("ok"))
            linie.append(QStringLiteral("quick_check: ") + w);
    }
    if (zKluczami) {
        for (auto z = db.Zapytanie(QStringLiteral("SELECT \"table\", COUNT(*) FROM pragma_foreign_key_check "
                                                  "GROUP BY \"table\" ORDER BY \"table\""));
             !z->KoniecWierszy; z->Dalej())
            linie.append(FormatLiczbyZ(z->PoleNr(1).JakoLiczba64(), rsOdwolaniaDoNieistniejacych,
                {z->PoleNr(0).JakoTekst(), z->PoleNr(1).JakoLiczba64()}));
        linie.append(PoliczSieroty(db));
    }
    return linie.join(kNowaLinia).trimmed();
}

// Builds folder, base name, suffix, time and extension. The base name keeps everything before the
// last dot, so "nowak.stary.db" gives "nowak.stary". Nothing is created here, so the name is free
// only at the moment of the test.
QString NazwaKopii(
    const QString& plikRodziny, const QString& folder, const QString& przyrostek, const QString& rozszerzenie)
{
    QString nazwa = FolderKopii(folder, plikRodziny) + QFileInfo(plikRodziny).completeBaseName();
    if (!przyrostek.isEmpty())
        nazwa += QLatin1Char('_') + przyrostek;
    nazwa += QLatin1Char('_') + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd_HHmmss"));
    QString wynik = nazwa + rozszerzenie;
    // Two copies within one second would get the same name, so the second one ends in _2 before
    // the extension, the next in _3, and so on.
    for (int n = 2; QFileInfo::exists(wynik); ++n)
        wynik = QStringLiteral("%1_%2%3").arg(nazwa).arg(n).arg(rozszerzenie);
    return wynik;
}

// Returns the path of a copy that was opened and checked, or throws after removing the unfinished
// one. The family is only read. Must be called outside a transaction, because the VACUUM used as a
// fallback cannot run in one.
QString ZrobKopie(TKroDb& db, const QString& folder, const QString& przyrostek)
{
    if (!db.Otwarta())
        throw EKroMigrate(rsKopiaWymagaRodziny);
    const QString f = FolderKopii(folder, db.NazwaPliku());
    PrzygotujFolder(f);
    const QString kopia = NazwaKopii(db.NazwaPliku(), f, przyrostek, QStringLiteral(".bdb"));
    // Written, synced and verified under a temporary name and renamed only
    // then: a crash never leaves a file that looks like a verified copy.
    const QString robocza = kopia + QStringLiteral(".tmp");
    // NazwaKopii looks only at the final name, so a temporary file left by an interrupted run may
    // still be here. VACUUM INTO refuses a target that already has content.
    if (QFileInfo::exists(robocza))
        UsunPlikRodziny(robocza);
    const qint64 osoby = db.Liczba(QStringLiteral("SELECT COUNT(*) FROM person"));
    try {
        // False from KopiujDo is not an error: SQLite then writes the copy itself. That way needs
        // a sync of its own, or the rename could reach the disk before the data.
        if (!db.KopiujDo(robocza)) {
            db.WykonajPozaBlokiem(QStringLiteral("VACUUM INTO ?"), {ParamTekst(robocza)});
            SynchronizujPlik(robocza);
        }
    } catch (...) {
        UsunPlikRodziny(robocza);
        throw;
    }

    QString problem;
    try {
        // The copy is opened as a file in its own right, so the check reads what was written and
        // not the state of the family's connection. The number of persons catches a copy that is a
        // valid database but has other content.
        TKroDb k;
        k.Otworz(robocza);
        TKroLimitKrokow limit(k);
        problem = KontrolaSpojnosci(k, false);
        if (problem.isEmpty() && k.Liczba(QStringLiteral("SELECT COUNT(*) FROM person")) != osoby)
            problem = rsKopiaInnaLiczbaOsob;
        k.Zamknij();
    } catch (const std::exception& e) {
        // An exception while the copy is being checked counts as a failed check, so that the copy
        // is removed and the user gets the same message as for a damaged one.
        problem = Komunikat(e);
    }
    if (!problem.isEmpty()) {
        UsunPlikRodziny(robocza);
        throw EKroMigrate(Formatuj(rsKopiaNiePrzeszla, {kNowaLinia, problem}));
    }
    // The checking connection is closed by now, so a journal left beside the temporary file has
    // nothing to restore and would stay behind after the rename.
    QFile::remove(robocza + QStringLiteral("-journal"));
    if (std::rename(QFile::encodeName(robocza).constData(), QFile::encodeName(kopia).constData()) != 0) {
        // errno is read before anything else, since removing the file could overwrite it.
        const QString blad = QString::fromLocal8Bit(std::strerror(errno));
        UsunPlikRodziny(robocza);
        throw EKroMigrate(Formatuj(rsNazwaKopiiBlad, {kopia, blad}));
    }
    // The new name reaches the disk with the folder; the copy's bytes already have.
    try {
        // A failure here is ignored: the copy is complete and has its name, and some file systems
        // do not let a folder be synced.
        SynchronizujPlik(f);
    } catch (const EKro&) {
    }
    return kopia;
}

// Runs the real steps on a copy and reports the outcome in the result. A failed step or check goes
// into Blad and is not thrown, so the caller still gets the times, the log and the row changes. A
// failure to prepare the folder or make the copy is thrown. The family itself is only read.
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
            TKroLimitKrokow limit(k);
            // The copy is thrown away after the trial: it needs no protection
            // against a crash, only the rollback of a failed step (a journal
            // in memory).
            k.WykonajPozaBlokiem(QStringLiteral("PRAGMA journal_mode = MEMORY"), {});
            k.WykonajPozaBlokiem(QStringLiteral("PRAGMA synchronous = OFF"), {});
            const QMap<QString, qint64> przed = LiczbyWierszy(k);
            QElapsedTimer czas;
            czas.start();
            // The inner try keeps a failed step from skipping the comparison of row counts below.
            // The outer one is for failures around it, such as a copy that cannot be opened.
            try {
                wynik.Krokow = Migruj(k, &dziennik, &wynik.CzasyKrokow);
                wynik.CzasSek = czas.nsecsElapsed() / 1e9;
                wynik.WersjaPo = WersjaSchematu(k);
                wynik.Blad = KontrolaSpojnosci(k, true);
                // Migruj simply ends when its list of steps does, so a list that stops short of
                // kWersjaSchematu raises no error there. It is caught here, before the family is
                // touched.
                if (wynik.Blad.isEmpty() && wynik.WersjaPo != kWersjaSchematu)
                    wynik.Blad = Formatuj(rsProbaZlySchemat, {wynik.WersjaPo, kWersjaSchematu});
            } catch (const std::exception& e) {
                wynik.CzasSek = czas.nsecsElapsed() / 1e9;
                wynik.Blad = Komunikat(e);
                wynik.WersjaPo = WersjaSchematu(k);
            }
            const QMap<QString, qint64> po = LiczbyWierszy(k);
            // Differences found here and in the loop below only inform the user, for steps may add
            // or drop tables and rows. Tables whose count stayed the same are not listed.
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
            // Rows that no step adds or removes changed: something else ran on the copy.
            QStringList obce;
            // A table missing on either side is passed over, as there is nothing to compare. If
            // person had 120 rows before and 119 after, "person: 120 -> 119" makes the trial fail
            // even though every step succeeded.
            for (const QString& t : kTabeleBezZmianLiczby)
                if (przed.contains(t) && po.contains(t) && przed.value(t) != po.value(t))
                    obce.append(QStringLiteral("%1: %2 -> %3").arg(t).arg(przed.value(t)).arg(po.value(t)));
            if (wynik.Blad.isEmpty() && !obce.isEmpty())
                wynik.Blad = Formatuj(rsProbaZmienilaWiersze, {obce.join(QStringLiteral(", "))});
        } catch (const std::exception& e) {
            if (wynik.Blad.isEmpty())
                wynik.Blad = Komunikat(e);
        }
        // Closed before the file is deleted below, and reached on both paths, since the exceptions
        // above are caught inside this block.
        k.Zamknij();
    }
    UsunPlikRodziny(kopia);
    wynik.ZmianyWierszy = zmiany.join(kNowaLinia).trimmed();
    wynik.Dziennik = dziennik.join(kNowaLinia).trimmed();
    wynik.Udana = wynik.Blad.isEmpty();
    return wynik;
}

namespace {

// A VFS over the default one whose files take no locks and report a
// reserved lock as held (so that a journal beside the file is never taken
// for one to roll back). Only the read-only connection of the file check
// uses it, while the family's own connection holds the exclusive lock and
// writes nothing. Closing goes through the default VFS, which keeps the
// descriptor open while that connection holds its locks (closing it would
// drop them).
struct TPlikBezBlokad {
    // Must stay the first member: SQLite knows only a sqlite3_file* and the functions below cast
    // it back to this type.
    sqlite3_file baza;
    sqlite3_file* plik;
};

// Gives the default VFS's own file behind ours. The forwarding functions must pass this one on,
// because the lower methods expect their own structure.
sqlite3_file* Dolny(sqlite3_file* f)
{
    return reinterpret_cast<TPlikBezBlokad*>(f)->plik;
}

int BbZamknij(sqlite3_file* f)
{
    return Dolny(f)->pMethods->xClose(Dolny(f));
}
int BbCzytaj(sqlite3_file* f, void* bufor, int ile, sqlite3_int64 od)
{
    return Dolny(f)->pMethods->xRead(Dolny(f), bufor, ile, od);
}
int BbPisz(sqlite3_file* f, const void* bufor, int ile, sqlite3_int64 od)
{
    return Dolny(f)->pMethods->xWrite(Dolny(f), bufor, ile, od);
}
int BbObetnij(sqlite3_file* f, sqlite3_int64 rozmiar)
{
    return Dolny(f)->pMethods->xTruncate(Dolny(f), rozmiar);
}
int BbZrzuc(sqlite3_file* f, int flagi)
{
    return Dolny(f)->pMethods->xSync(Dolny(f), flagi);
}
int BbRozmiar(sqlite3_file* f, sqlite3_int64* rozmiar)
{
    return Dolny(f)->pMethods->xFileSize(Dolny(f), rozmiar);
}
// Serves as both xLock and xUnlock. Claiming success without locking is correct only while the
// other connection keeps every writer out of the file.
int BbBlokada(sqlite3_file*, int)
{
    return SQLITE_OK;
}
int BbZastrzezona(sqlite3_file*, int* jest)
{
    *jest = 1;
    return SQLITE_OK;
}
int BbSterowanie(sqlite3_file* f, int op, void* arg)
{
    return Dolny(f)->pMethods->xFileControl(Dolny(f), op, arg);
}
int BbSektor(sqlite3_file* f)
{
    return Dolny(f)->pMethods->xSectorSize(Dolny(f));
}
int BbCechy(sqlite3_file* f)
{
    return Dolny(f)->pMethods->xDeviceCharacteristics(Dolny(f));
}
// No shared memory: the file check runs only on files in a rollback journal
// mode.
int BbShmMap(sqlite3_file*, int, int, int, void volatile**)
{
    return SQLITE_IOERR_SHMMAP;
}
int BbShmLock(sqlite3_file*, int, int, int)
{
    return SQLITE_IOERR_SHMLOCK;
}
void BbShmBariera(sqlite3_file*)
{
}
int BbShmUnmap(sqlite3_file*, int)
{
    return SQLITE_OK;
}
// xFetch exists from version 3 of the method table on. A null page with SQLITE_OK is not an error:
// SQLite then reads the page through xRead.
int BbPobierz(sqlite3_file* f, sqlite3_int64 od, int ile, void** wynik)
{
    sqlite3_file* d = Dolny(f);
    if (d->pMethods->iVersion < 3 || !d->pMethods->xFetch) {
        *wynik = nullptr;
        return SQLITE_OK;
    }
    return d->pMethods->xFetch(d, od, ile, wynik);
}
// Pairs with BbPobierz under the same condition, so a page is handed back only to a VFS that could
// have given it out.
int BbOddaj(sqlite3_file* f, sqlite3_int64 od, void* p)
{
    sqlite3_file* d = Dolny(f);
    if (d->pMethods->iVersion < 3 || !d->pMethods->xUnfetch)
        return SQLITE_OK;
    return d->pMethods->xUnfetch(d, od, p);
}

// The initializer goes by position and must follow the member order of sqlite3_io_methods. Version
// 3 tells SQLite that the shared memory and fetch entries are present too.
const sqlite3_io_methods kMetodyBezBlokad
    = {3, BbZamknij, BbCzytaj, BbPisz, BbObetnij, BbZrzuc, BbRozmiar, BbBlokada, BbBlokada, BbZastrzezona, BbSterowanie,
        BbSektor, BbCechy, BbShmMap, BbShmLock, BbShmBariera, BbShmUnmap, BbPobierz, BbOddaj};

// Opens the file through the default VFS in the space right behind our structure. The lower VFS is
// passed as itself, not as vfs, because its xOpen may read its own pAppData.
int BbOtworz(sqlite3_vfs* vfs, const char* nazwa, sqlite3_file* f, int flagi, int* wynik)
{
    auto* dolny = static_cast<sqlite3_vfs*>(vfs->pAppData);
    auto* p = reinterpret_cast<TPlikBezBlokad*>(f);
    p->baza.pMethods = nullptr;
    p->plik = reinterpret_cast<sqlite3_file*>(p + 1);
    p->plik->pMethods = nullptr;
    const int rc = dolny->xOpen(dolny, nazwa, p->plik, flagi, wynik);
    // SQLite calls xClose after a failed xOpen as well if pMethods is set. Ours is therefore set
    // exactly when the lower file has methods, so BbZamknij cannot follow a null pointer.
    if (p->plik->pMethods)
        p->baza.pMethods = &kMetodyBezBlokad;
    return rc;
}

// The name of that VFS, registered on first use; null when it cannot be.
const char* VfsBezBlokad()
{
    // Static because SQLite keeps the pointer after registration. The initializer of the flag
    // below runs once, even with several threads, and a failed registration is not tried again.
    static sqlite3_vfs vfs;
    static const bool zarejestrowany = [] {
        sqlite3_vfs* dolny = sqlite3_vfs_find(nullptr);
        if (!dolny)
            return false;
        // Copying the default VFS keeps its functions for everything but opening, such as deleting
        // files or asking for the time.
        vfs = *dolny;
        vfs.pNext = nullptr;
        vfs.zName = "kronikarium-bez-blokad";
        vfs.pAppData = dolny;
        // SQLite allocates this many bytes per file: our structure followed by the lower one. If
        // ours takes 16 bytes and the lower 120, that makes 136, and BbOtworz puts the lower file
        // at offset 16.
        vfs.szOsFile = int(sizeof(TPlikBezBlokad)) + dolny->szOsFile;
        vfs.xOpen = BbOtworz;
        return sqlite3_vfs_register(&vfs, 0) == SQLITE_OK;
    }();
    return zarejestrowany ? vfs.zName : nullptr;
}

// SQLite's quick check of the file on a read-only connection of its own,
// set up as the family's connection is for what the check evaluates (the
// program's like function, an untrusted schema). The file is read page by
// page, not mapped into memory: mapping would save a third of the check, but
// a read error of the medium (a failing memory stick) would then end the
// program by a signal instead of refusing the file. True only when the check
// ran to its end and found nothing.
bool SzybkaKontrolaOsobno(const QByteArray& plik)
{
    const char* vfs = VfsBezBlokad();
    if (!vfs)
        return false;
    sqlite3* c = nullptr;
    if (sqlite3_open_v2(plik.constData(), &c, SQLITE_OPEN_READONLY, vfs) != SQLITE_OK) {
        // A failed open usually still yields a handle that has to be closed; closing null does
        // nothing.
        sqlite3_close(c);
        return false;
    }
    // One failed setting makes the result false. That is not a verdict on the file: Zakoncz then
    // repeats the check on the family's own connection, which also yields the text for the
    // message.
    bool ok = sqlite3_db_config(c, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr) == SQLITE_OK
        && sqlite3_db_config(c, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr) == SQLITE_OK
        && sqlite3_create_function(
               c, "like", 2, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, FunkcjaLike, nullptr, nullptr)
            == SQLITE_OK
        && sqlite3_create_function(
               c, "like", 3, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, FunkcjaLike, nullptr, nullptr)
            == SQLITE_OK
        && sqlite3_exec(c, "PRAGMA trusted_schema = OFF; PRAGMA temp_store = MEMORY", nullptr, nullptr, nullptr)
            == SQLITE_OK;
    sqlite3_stmt* s = nullptr;
    if (ok && sqlite3_prepare_v2(c, "PRAGMA quick_check(20)", -1, &s, nullptr) == SQLITE_OK) {
        int wierszy = 0;
        int rc;
        while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
            const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
            ok = ok && t && std::strcmp(t, "ok") == 0;
            ++wierszy;
        }
        // Success takes exactly one row, "ok", and a normal end. A read error after some rows
        // gives another rc, and a list of problems fails the comparison above.
        ok = ok && rc == SQLITE_DONE && wierszy == 1;
    } else {
        ok = false;
    }
    // The statement has to go first, as sqlite3_close refuses a connection with an unfinished one.
    // Null is accepted when the prepare failed.
    sqlite3_finalize(s);
    sqlite3_close(c);
    return ok;
}

} // namespace

namespace {

// The triggers and views under the program's names whose text is not the
// program's. An older file is refused when such a trigger would run inside
// the steps (the steps replace the views before anything reads them); a
// current file gets the program's own triggers and views again, in one
// block, when any of them was changed.
void OdmowLubOdnowWlasne(TKroDb& db)
{
    const TStanSchematu stan = StanSchematu(db);
    if (stan == ssNowszy)
        return;
    TKroLimitKrokow limit(db);
    const QStringList obce = ObceTresciSchematu(db);
    if (obce.isEmpty())
        return;
    // The list mixes finished texts for triggers and views. Formatting the trigger text with an
    // empty name gives its fixed beginning, "wyzwalacz ", which picks out the trigger lines. This
    // works as long as the two texts begin differently and the name stands at the end.
    if (stan == ssStarszy) {
        QStringList wyzwalacze;
        const QString przedrostek = Formatuj(rsObcyWyzwalacz, {QString()});
        for (const QString& o : obce)
            if (o.startsWith(przedrostek))
                wyzwalacze.append(o);
        if (!wyzwalacze.isEmpty())
            throw EKroMigrate(
                Formatuj(rsObceTresci, {db.NazwaPliku(), kNowaLinia, wyzwalacze.join(kNowaLinia)}));
        return;
    }
    try {
        WBloku(db, [&] {
            ZalozStraznikow(db);
            OdtworzWidoki(db);
        });
    } catch (const std::exception& e) {
        throw EKroMigrate(Formatuj(rsNieOdnowionoObiektow, {db.NazwaPliku(), Komunikat(e)}));
    }
}

} // namespace

// Kept on the heap so that the pointer held by the thread stays valid when ownership moves to
// watek_. ok is a plain bool because it is read only after join; koniec is atomic because Trwa
// polls it while the thread runs.
struct TKontrolaPliku::TWatek {
    std::thread watek;
    bool ok = false;
    std::atomic<bool> koniec {false};
};

// Starts the check and returns without waiting for it. Until Zakoncz has returned, the owner must
// neither write through db nor give up its lock, since the thread reads the file without locks.
// When no thread can be used, watek_ stays empty and Zakoncz does the work itself.
TKontrolaPliku::TKontrolaPliku(TKroDb& db)
    : db_(db)
{
    if (!db.Otwarta())
        throw EKroMigrate(rsBazaNieOtwarta);
    try {
        // Reading the schema fails at once for a file that is not a database.
        db.Liczba(QStringLiteral("SELECT COUNT(*) FROM sqlite_master"));
    } catch (const std::exception& e) {
        db.WycofajBlok();
        throw EKroMigrate(Formatuj(rsPlikNieBaza, {db.NazwaPliku(), Komunikat(e)}));
    }
    // Another connection may read the file unlocked only under the
    // exclusive lock of this one, and only a file in a rollback journal mode
    // (the family's connection sets one).
    if (!db.Wylaczny || !sqlite3_threadsafe())
        return;
    try {
        if (db.Tekst(QStringLiteral("PRAGMA journal_mode")).compare(QLatin1String("wal"), Qt::CaseInsensitive) == 0)
            return;
    } catch (const std::exception&) {
        return;
    }
    auto w = std::make_unique<TWatek>();
    TWatek* stan = w.get();
    try {
        // The file name is turned into bytes here, in the calling thread, so the new thread never
        // touches db. The result is stored before koniec, so whoever sees koniec set will find ok
        // ready.
        w->watek = std::thread([stan, plik = db.NazwaPliku().toUtf8()] {
            stan->ok = SzybkaKontrolaOsobno(plik);
            stan->koniec = true;
        });
    } catch (const std::system_error&) {
        // No thread to be had: the check runs in Zakoncz.
        return;
    }
    watek_ = std::move(w);
}

// Tells without waiting whether the thread is still busy. False also means that no thread was
// started, so it does not replace the call of Zakoncz.
bool TKontrolaPliku::Trwa() const
{
    return watek_ && !watek_->koniec;
}

// Destroying a std::thread that was not joined ends the program, so an owner that gives up before
// Zakoncz waits here for the check to finish.
TKontrolaPliku::~TKontrolaPliku()
{
    if (watek_ && watek_->watek.joinable())
        watek_->watek.join();
}

// Waits for the thread, then decides whether the file may be used; refusals are thrown. It can
// write: a current file may get the program's triggers and views back. A second call does nothing,
// even if the first one threw, so the first exception must not be swallowed.
void TKontrolaPliku::Zakoncz()
{
    if (zakonczona_)
        return;
    zakonczona_ = true;
    TKroLimitKrokow limit(db_);
    bool sprawdzony = false;
    if (watek_) {
        watek_->watek.join();
        sprawdzony = watek_->ok;
        watek_.reset();
    }
    if (!db_.Otwarta())
        throw EKroMigrate(rsBazaNieOtwarta);
    QString problem;
    bool rodzina = false;
    try {
        // A good result from the thread saves the second reading of the file. After a bad one the
        // check runs again here, as the thread passes on no description of the problem.
        if (!sprawdzony)
            problem = KontrolaSpojnosci(db_, false);
        for (const QString& t : kTabeleRodziny)
            rodzina = rodzina || db_.TabelaIstnieje(t);
    } catch (const std::exception& e) {
        db_.WycofajBlok();
        throw EKroMigrate(Formatuj(rsPlikNieBaza, {db_.NazwaPliku(), Komunikat(e)}));
    }
    if (!problem.isEmpty()) {
        db_.WycofajBlok();
        throw EKroMigrate(Formatuj(rsPlikUszkodzony, {db_.NazwaPliku(), kNowaLinia, problem}));
    }
    // An empty file opens as a database without tables.
    if (!rodzina)
        throw EKroMigrate(Formatuj(rsPlikNieBaza, {db_.NazwaPliku(), rsBrakTabelRodziny.Tekst()}));
    // Foreign names are refused first, because the next call looks only at the program's own names
    // and may write to the file.
    OdmowObcych(db_);
    OdmowLubOdnowWlasne(db_);
}

// For callers with nothing to do meanwhile: the destructor and Zakoncz follow at once, so the
// whole check is over when this returns.
void SprawdzPlikRodziny(TKroDb& db)
{
    TKontrolaPliku kontrola(db);
    kontrola.Zakoncz();
}

// Can be repeated on any family: IF NOT EXISTS skips indexes already there, and an entry whose
// column is missing is left out. Both the last upgrade step and the opening of a current file use
// it.
void ZalozIndeksyRodziny(TKroDb& db)
{
    // tabela and kolumna only guard the statement, so they must name the same table and column as
    // sql does.
    struct TIndeks {
        const char* tabela;
        const char* kolumna;
        const char* sql;
    };
    static const TIndeks kIndeksy[] = {
        {"union_partner", "person_id", "CREATE INDEX IF NOT EXISTS ix_upartner_person ON union_partner(person_id)"},
        {"union_partner", "union_id", "CREATE INDEX IF NOT EXISTS ix_upartner_union ON union_partner(union_id)"},
        {"child_link", "person_id", "CREATE INDEX IF NOT EXISTS ix_childlink_person ON child_link(person_id)"},
        {"person_attr", "person_id", "CREATE INDEX IF NOT EXISTS ix_attr_person ON person_attr(person_id)"},
    };
    for (const TIndeks& i : kIndeksy)
        if (db.KolumnaIstnieje(QLatin1String(i.tabela), QLatin1String(i.kolumna)))
            db.Wykonaj(QLatin1String(i.sql));
    ZalozIndeksyMiejsc(db);
}

namespace {

// A current family written before an index was added gets it at opening. An
// index only speeds lookups up, so a file that cannot be written (opened
// from a read-only medium) is used without it.
void UzupelnijIndeksy(TKroDb& db)
{
    db.ZacznijBlok();
    try {
        ZalozIndeksyRodziny(db);
    } catch (const std::exception&) {
        // Rolls back the whole block, so a failure leaves none of the new indexes rather than some
        // of them.
        db.WycofajBlok();
        return;
    }
    db.ZakonczBlok();
}

} // namespace

// Returns the times, the log and the path of the backup; for a current file the trial and backup
// parts stay at their defaults. Refusals and failures are thrown. Must be called outside a
// transaction, since both the trial and the backup may use VACUUM.
TAktualizacja AktualizujRodzine(TKroDb& db, const QString& folder)
{
    TAktualizacja wynik;
    TKroLimitKrokow limit(db);
    QElapsedTimer czas;
    czas.start();
    SprawdzPlikRodziny(db);
    wynik.CzasSprawdzenia = czas.nsecsElapsed() / 1e9;
    const TStanSchematu stan = StanSchematu(db);
    if (stan == ssNowszy)
        throw EKroMigrate(OdmowaWersji(db));
    if (stan == ssBiezacy) {
        // A current file ends here: it needs no trial and no backup, just the indexes it may lack.
        UzupelnijIndeksy(db);
        return wynik;
    }
    czas.start();
    // The trial comes before the backup, so an upgrade that cannot succeed leaves no backup file
    // behind and does not get as far as the family.
    wynik.Proba = ProbaNaKopii(db, folder);
    wynik.CzasProby = czas.nsecsElapsed() / 1e9;
    if (!wynik.Proba.Udana)
        throw EKroMigrate(Formatuj(rsProbaNieudana, {kNowaLinia, wynik.Proba.Blad}));
    czas.start();
    wynik.Kopia = ZrobKopie(db, folder, QStringLiteral("przed_aktualizacja"));
    wynik.CzasKopii = czas.nsecsElapsed() / 1e9;

    // One transaction around every step and the check: the file changes only
    // when all of it succeeded.
    QStringList dziennik;
    db.ZacznijBlok();
    try {
        czas.start();
        wynik.Krokow = Migruj(db, &dziennik, &wynik.CzasyKrokow);
        wynik.CzasKrokow = czas.nsecsElapsed() / 1e9;
        czas.start();
        const QString problemy = KontrolaSpojnosci(db, true);
        wynik.CzasKontroli = czas.nsecsElapsed() / 1e9;
        if (!problemy.isEmpty())
            throw EKroMigrate(Formatuj(rsKontrolaPoPodniesieniu, {wynik.Kopia, kNowaLinia, problemy}));
    } catch (...) {
        // Undoes the steps Migruj had already finished as well. The backup stays on the disk, and
        // the message about failed checks names it.
        db.WycofajBlok();
        throw;
    }
    db.ZakonczBlok();
    wynik.Dziennik = dziennik.join(kNowaLinia).trimmed();
    return wynik;
}

// The target name appears only once the file is complete, so an interrupted run cannot leave half
// a family under it. On failure the temporary file is removed and the exception goes on.
void UtworzRodzine(const QString& sciezka, const QString& skrypt)
{
    // Made under a temporary name beside the target and renamed when complete.
    const QString robocza = sciezka + QStringLiteral(".nowa");
    if (QFileInfo::exists(robocza))
        UsunPlikRodziny(robocza);
    // SQLite would take a journal or WAL left by a deleted file as belonging to the new one of
    // that name. They are removed only when the main file is really absent: exists() is false for
    // a broken link too, hence the separate link test.
    for (const QString& plik : {sciezka, robocza})
        if (!QFileInfo(plik).exists() && !QFileInfo(plik).isSymLink())
            for (const char* boczny : {"-journal", "-wal", "-shm"})
                QFile::remove(plik + QLatin1String(boczny));
    try {
        TKroDb db;
        db.Otworz(robocza);
        db.WykonajSkrypt(skrypt);
        // The script may create an older schema: Migruj raises it to the current one, and does
        // nothing if it is current already.
        Migruj(db);
        db.Zamknij();
    } catch (...) {
        UsunPlikRodziny(robocza);
        throw;
    }
    // The journal of the closed file holds no transaction any more.
    QFile::remove(robocza + QStringLiteral("-journal"));
    // Unlike std::rename, QFile::rename does not replace an existing file, so a family that
    // appeared under this name in the meantime is kept and the call fails.
    if (!QFile::rename(robocza, sciezka)) {
        UsunPlikRodziny(robocza);
        throw EKroMigrate(Formatuj(rsNieUtworzonoRodziny, {sciezka}));
    }
}

// Opens the family, creating it first if it is missing, and checks it. An older file is opened but
// not upgraded; that is left to AktualizujRodzine. After an exception db is closed, so the caller
// does not hold a refused file.
void OtworzRodzine(TKroDb& db, const QString& sciezka, const QString& skrypt)
{
    if (!QFileInfo::exists(sciezka))
        UtworzRodzine(sciezka, skrypt);
    try {
        db.Otworz(sciezka);
        SprawdzPlikRodziny(db);
    } catch (...) {
        db.Zamknij();
        throw;
    }
}
