/*
 * Records row changes of an open family database as batches and can undo a batch later. Temporary
 * triggers write each changed row to undo_row under a batch in undo_batch, and the one-row temp
 * table dz_stan tells them which batch is open and whether recording is on. ZalozDziennik installs
 * this; ordinary edits open a batch at their first change and ZamknijEdycje closes it through the
 * connection's hook, while an import brackets its work with ZacznijWpisImportu and
 * ZakonczWpisImportu. CofnijWpis first asks MoznaCofnac, switches recording off, then deletes
 * whole key ranges where the batch allows it and otherwise restores row by row from the first
 * snapshot of each row. The description functions turn the same snapshots into text for the user.
 */
#include "core/KroDziennik.h"

#include "app/KroJezyk.h"
#include "app/KroNapisy.h"
#include "app/KroProgram.h"
#include "core/KroDb.h"
#include "core/KroQuery.h"
#include "core/KroSpojnosc.h"
#include "sources/KroMedia.h"

#include <algorithm>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonValue>
#include <QMap>
#include <QSet>

#include <optional>

#include <limits>

// These words are stored in undo_batch.kind and undo_batch.status, so changing one detaches the
// batches already written to a file. The column default in ZalozDziennik spells 'w toku' out in
// its SQL and has to stay equal to kStatusWToku, because ZacznijWpisImportu leaves the status to
// that default.
const char* const kRodzajEdycja = "edycja";
const char* const kStatusWToku = "w toku";
const char* const kStatusGotowy = "gotowy";
const char* const kStatusPusty = "pusty";
const char* const kStatusCofniety = "cofniety";
const char* const kStatusPrzedawniony = "przedawniony";

namespace {

// A function-local static is built at its first use, so the set of callbacks exists whichever code
// asks for it first, other static initialisers included.
TOknaRdzenia& Okna()
{
    static TOknaRdzenia okna;
    return okna;
}

const TNapis rsRodzinaNieOtwarta("krodziennik.rsrodzinanieotwarta", "Rodzina nie jest otwarta.");
const TNapis rsBrakPowodu(
    "krodziennik.rsbrakpowodu", "Zmiana faktu popartego źródłem wymaga podania powodu - zmian nie zapisano.\r\n\r\n%s");
const TNapis rsZdarzenieUsuniete("krodziennik.rszdarzenieusuniete", " - usunięte");
const TNapis rsIJeszcze("krodziennik.rsijeszcze", "... i jeszcze %d");
const TNapis rsPrzebiegPrzerwany("krodziennik.rsprzebiegprzerwany", "przebieg przerwany");

const TNapis rsUsunietoObiekt("krodziennik.rsusunietoobiekt", "usunięto: %s");
const TNapis rsDopisanoObiekt("krodziennik.rsdopisanoobiekt", "dopisano: %s");
const TNapis rsZmienionoObiekt("krodziennik.rszmienionoobiekt", "zmieniono: %s");
const TNapis rsPuste("krodziennik.rspuste", "(puste)");
const TNapis rsOsobaNr("krodziennik.rsosobanr", "osoba nr %d");
const TNapis rsZwiazekNr("krodziennik.rszwiazeknr", "związek nr %d");
const TNapis rsObjOsoba("krodziennik.rsobjosoba", "osoba %s");
const TNapis rsObjImieNazwisko("krodziennik.rsobjimienazwisko", "imię i nazwisko „%s\"");
const TNapis rsObjPartner("krodziennik.rsobjpartner", "partner w związku - %s");
const TNapis rsObjDziecko("krodziennik.rsobjdziecko", "dziecko w rodzinie - %s");
const TNapis rsObjPowolanie("krodziennik.rsobjpowolanie", "powołanie na źródło");
const TNapis rsObjAkt("krodziennik.rsobjakt", ", akt %s");
const TNapis rsObjZrodlo("krodziennik.rsobjzrodlo", "źródło „%s\"");
const TNapis rsObjArchiwum("krodziennik.rsobjarchiwum", "archiwum „%s\"");
const TNapis rsObjMiejsce("krodziennik.rsobjmiejsce", "miejsce nr %d");
const TNapis rsObjDokument("krodziennik.rsobjdokument", "dokument nr %d");
const TNapis rsObjPrzypiecie("krodziennik.rsobjprzypiecie", "przypięcie dokumentu");
const TNapis rsObjKolejka("krodziennik.rsobjkolejka", "kolejka importu: %s");
const TNapis rsObjDecyzja("krodziennik.rsobjdecyzja", "decyzja importu: %s");
const TNapis rsObjTabelaNr("krodziennik.rsobjtabelanr", "%s nr %d");

const TNapis rsKolRok("krodziennik.rskolrok", "rok");
const TNapis rsKolMiesiac("krodziennik.rskolmiesiac", "miesiąc");
const TNapis rsKolDzien("krodziennik.rskoldzien", "dzień");
const TNapis rsKolDokladnosc("krodziennik.rskoldokladnosc", "dokładność daty");
const TNapis rsKolRokKonca("krodziennik.rskolrokkonca", "rok końca");
const TNapis rsKolKalendarz("krodziennik.rskolkalendarz", "kalendarz");
const TNapis rsKolDataPodwojna("krodziennik.rskoldatapodwojna", "data podwójna");
const TNapis rsKolZapisDaty("krodziennik.rskolzapisdaty", "zapis daty");
const TNapis rsKolMiejsce("krodziennik.rskolmiejsce", "miejsce");
const TNapis rsKolWiek("krodziennik.rskolwiek", "wiek");
const TNapis rsKolOpis("krodziennik.rskolopis", "opis");
const TNapis rsKolNotatka("krodziennik.rskolnotatka", "notatka");
const TNapis rsKolRodzaj("krodziennik.rskolrodzaj", "rodzaj");
const TNapis rsKolImie("krodziennik.rskolimie", "imię");
const TNapis rsKolDrugieImie("krodziennik.rskoldrugieimie", "drugie imię");
const TNapis rsKolNazwisko("krodziennik.rskolnazwisko", "nazwisko");
const TNapis rsKolNazwiskoRodowe("krodziennik.rskolnazwiskorodowe", "nazwisko rodowe");
const TNapis rsKolPlec("krodziennik.rskolplec", "płeć");
const TNapis rsKolWartosc("krodziennik.rskolwartosc", "wartość");
const TNapis rsKolOcena("krodziennik.rskolocena", "ocena");
const TNapis rsKolUzasadnienie("krodziennik.rskoluzasadnienie", "uzasadnienie");
const TNapis rsKolPreferowany("krodziennik.rskolpreferowany", "preferowany");
const TNapis rsKolNumerAktu("krodziennik.rskolnumeraktu", "numer aktu");
const TNapis rsKolRodzajAktu("krodziennik.rskolrodzajaktu", "rodzaj aktu");
const TNapis rsKolDataAktu("krodziennik.rskoldataaktu", "data aktu");
const TNapis rsKolStrona("krodziennik.rskolstrona", "strona");
const TNapis rsKolWiarygodnosc("krodziennik.rskolwiarygodnosc", "wiarygodność");
const TNapis rsKolTranskrypcja("krodziennik.rskoltranskrypcja", "transkrypcja");
const TNapis rsKolTlumaczenie("krodziennik.rskoltlumaczenie", "tłumaczenie");
const TNapis rsKolTytul("krodziennik.rskoltytul", "tytuł");
const TNapis rsKolZmarla("krodziennik.rskolzmarla", "zmarła");
const TNapis rsKolStanZycia("krodziennik.rskolstanzycia", "stan życia");

const TNapis rsBrakWpisu("krodziennik.rsbrakwpisu", "Tego wpisu nie ma w dzienniku.");
const TNapis rsWpisCofniety("krodziennik.rswpiscofniety", "Ten wpis został już cofnięty.");
const TNapis rsWpisTrwa("krodziennik.rswpistrwa", "Ten wpis jeszcze trwa.");
const TNapis rsWpisPusty("krodziennik.rswpispusty", "Ten wpis nic w rodzinie nie zmienił - nie ma czego cofać.");
const TNapis rsWpisPrzedawniony("krodziennik.rswpisprzedawniony",
    "Ten wpis pochodzi sprzed dziennika zmian i nie ma zapisanej treści - nie da się go cofnąć.");
const TNapis rsKolizje("krodziennik.rskolizje",
    "Te same dane zmieniły później inne wpisy. Cofnięcie zabrałoby tamtą pracę, więc najpierw trzeba cofnąć je - "
    "od najnowszego:");
const TNapis rsPozniejszyWpis("krodziennik.rspozniejszywpis", "  nr %d (%s): %s");
const TNapis rsNieznanaTabela(
    "krodziennik.rsnieznanatabela", "Wpis zmieniał tabelę %s, której ta rodzina już nie ma - nie da się go cofnąć.");
const TNapis rsNumerZajety("krodziennik.rsnumerzajety",
    "Nie da się przywrócić usuniętego wiersza %s nr %d: jego numer ma już inny wiersz - rodzina została "
    "nietknięta.");
const TNapis rsZabraneBlad("krodziennik.rszabraneblad",
    "Cofnięcie zabrałoby to, co dopisano już po tym wpisie (%s) - rodzina została nietknięta.");
// The texts between the bars are the Polish forms for one, a few and many, as in 1 powiązanie, 2
// powiązania, 5 powiązań. Each form has to take the same arguments in the same order, since only
// the count decides which of them is used.
const TNapis rsNaruszeniaBlad("krodziennik.rsnaruszeniablad",
    "Cofnięcie naruszyłoby %d powiązanie dopisane po tym wpisie - rodzina została nietknięta.|"
    "Cofnięcie naruszyłoby %d powiązania dopisane po tym wpisie - rodzina została nietknięta.|"
    "Cofnięcie naruszyłoby %d powiązań dopisanych po tym wpisie - rodzina została nietknięta.");
const TNapis rsWpisCofnietyLog("krodziennik.rswpiscofnietylog", "wpis cofnięty");
const TNapis rsPrzywroconoTresc("krodziennik.rsprzywroconotresc", "przywrócono treść wierszy w tabeli %s: %d");
const TNapis rsPrzywroconoUsuniete("krodziennik.rsprzywroconousuniete", "przywrócono usunięte wiersze w tabeli %s: %d");
const TNapis rsPominietoWiersze("krodziennik.rspominietowiersze",
    "tabela %s: pominięto %d wiersz - nie jest już tym, który wpis dopisał|"
    "tabela %s: pominięto %d wiersze - nie są już tymi, które wpis dopisał|"
    "tabela %s: pominięto %d wierszy - nie są już tymi, które wpis dopisał");
const TNapis rsPlikiBezPowrotu("krodziennik.rsplikibezpowrotu",
    "Tego wpisu nie można cofnąć: usunięte w nim pliki nie leżą już ani na swoim miejscu, ani w koszu magazynu "
    "plików, więc dokumenty wróciłyby bez plików.%s%s");
const TNapis rsZdjetoZTabeli("krodziennik.rszdjetoztabeli", "zdjęto z tabeli %s: %d");

const QString kCrLf = QStringLiteral("\r\n");
// The condition of every journal trigger: recording is on.
const QString kWarunekZapisu = QStringLiteral(" WHEN (SELECT wylaczony FROM temp.dz_stan) = 0 ");
// The config value under this key is a plain decimal number of days; CzytajDniAuto reads anything
// else as 0, meaning no automatic purge.
const QString kKluczDniAuto = QStringLiteral("dziennik.auto_dni");

// Tables the journal never records: its own, the version, the settings and
// the import's working tables.
const QStringList kTabeleBezDziennika = {QStringLiteral("undo_batch"), QStringLiteral("undo_row"),
    QStringLiteral("schema_meta"), QStringLiteral("config"), QStringLiteral("import_queue"),
    QStringLiteral("import_decision"), QStringLiteral("ged_tag_seen")};

// The columns of an event whose change needs a reason.
const QStringList kKolumnyFaktu = {QStringLiteral("event_type"), QStringLiteral("scope"), QStringLiteral("person_id"),
    QStringLiteral("union_id"), QStringLiteral("date_y"), QStringLiteral("date_m"), QStringLiteral("date_d"),
    QStringLiteral("date_qual"), QStringLiteral("date_y2"), QStringLiteral("date_m2"), QStringLiteral("date_d2"),
    QStringLiteral("date_cal"), QStringLiteral("date_dual"), QStringLiteral("date_text"), QStringLiteral("place_id"),
    QStringLiteral("place_text"), QStringLiteral("age_text"), QStringLiteral("description")};

// Members that a comparison of two snapshots passes over.
const QSet<QString> kPolaBezRoznic = {QStringLiteral("id"), QStringLiteral("uuid"), QStringLiteral("created_at"),
    QStringLiteral("updated_at"), QStringLiteral("date_sort"), QStringLiteral("src_raw"), QStringLiteral("uuid_old")};

struct TKolumna {
    QString Nazwa;
    bool Tekstowa = false; // TEXT affinity: holds no real numbers
};

// The stored columns of a table of the main schema, in table order.
QVector<TKolumna> KolumnyTabeli(TKroDb& db, const QString& tabela)
{
    // table_info leaves out generated and hidden columns, so a snapshot built from this list holds
    // only columns that an undo can write back.
    QVector<TKolumna> wynik;
    for (auto z
         = db.Zapytanie(QStringLiteral("SELECT name, upper(COALESCE(type, '')) FROM pragma_table_info(?, 'main')"),
             {ParamTekst(tabela)});
         !z->KoniecWierszy; z->Dalej()) {
        const QString typ = z->PoleNr(1).JakoTekst();
        TKolumna k;
        k.Nazwa = z->PoleNr(0).JakoTekst();
        // This follows SQLite's affinity rules, in which INT is looked for before the text words:
        // VARCHAR(20) counts as text, but a type such as CHARINT has integer affinity and does
        // not.
        k.Tekstowa = !typ.contains(QLatin1String("INT"))
            && (typ.contains(QLatin1String("CHAR")) || typ.contains(QLatin1String("CLOB"))
                || typ.contains(QLatin1String("TEXT")));
        wynik.append(k);
    }
    return wynik;
}

bool MaKolumne(const QVector<TKolumna>& kolumny, const QString& nazwa)
{
    // SQLite treats column names without regard to case, so ID and id have to count as the same
    // column here.
    for (const TKolumna& k : kolumny)
        if (k.Nazwa.compare(nazwa, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// "id" when the table has a column id, else "rowid".
QString KluczTabeli(const QVector<TKolumna>& kolumny)
{
    // The result goes straight into SQL, hence the quoting of id. The bare word rowid also serves
    // as a mark: callers compare the result with it to learn that the table has no id column of
    // its own.
    return MaKolumne(kolumny, QStringLiteral("id")) ? CytujIdentyfikator(QStringLiteral("id"))
                                                    : QStringLiteral("rowid");
}

// The JSON path of a member, as an SQL literal.
QString SciezkaJson(const QString& kolumna)
{
    // The name is quoted inside the path so that dots or spaces in it are not read as path steps.
    // A column a"b gives the path $."a\"b", which CytujSql then turns into an SQL literal.
    QString k = kolumna;
    k.replace(QLatin1Char('"'), QStringLiteral("\\\""));
    return CytujSql(QStringLiteral("$.\"") + k + QLatin1Char('"'));
}

// The snapshot of a row as json_object over the prefix (OLD. or an alias).
// Real numbers are written with 17 significant digits, so that they come
// back exactly; json_object alone keeps only 15.
QString ZdjecieWiersza(const QVector<TKolumna>& kolumny, const QString& przedrostek)
{
    // The result is an SQL expression, not a value: the triggers evaluate it over OLD and
    // BiezacyWiersz over a live row, so both give texts with the same members in the same order.
    // The json() call keeps a formatted real a JSON number instead of a string, and the "!" in the
    // format always leaves a decimal point, so 2.0 is written as 2.0 and comes back as a real, not
    // as the integer 2.
    QStringList czesci;
    for (const TKolumna& k : kolumny) {
        const QString v = przedrostek + CytujIdentyfikator(k.Nazwa);
        czesci.append(CytujSql(k.Nazwa));
        if (k.Tekstowa)
            czesci.append(v);
        else
            czesci.append(
                QStringLiteral("CASE WHEN typeof(%1) = 'real' THEN json(printf('%!.17g', %1)) ELSE %1 END").arg(v));
    }
    return QStringLiteral("json_object(") + czesci.join(QStringLiteral(", ")) + QLatin1Char(')');
}

// The name of a journalled table as the file spells it; empty when the
// name is not one of them.
QString TabelaZnana(TKroDb& db, const QString& tabela)
{
    for (const QString& t : TabeleDziennika(db))
        if (t.compare(tabela, Qt::CaseInsensitive) == 0)
            return t;
    return QString();
}

// dz_stan lives in the temp schema, so it belongs to this connection and vanishes when the
// connection closes. The journal has to be installed again for each opened database, while
// undo_batch and undo_row stay in the file.
bool StanIstnieje(TKroDb& db)
{
    return db.Otwarta()
        && db.Liczba(
               QStringLiteral("SELECT COUNT(*) FROM sqlite_temp_master WHERE type = 'table' AND name = 'dz_stan'"))
        > 0;
}

// Ends whatever block is still open, so that earlier changes stay out of the batch or setup step
// that the caller starts next.
void ZakonczOtwartyBlok(TKroDb& db)
{
    if (db.WTransakcji())
        db.ZakonczBlok();
}

// Each table has up to three triggers, for person dz_person_i, dz_person_u and dz_person_d. IF
// EXISTS lets the same call serve a first installation, a repeated one and a removal after some of
// them are already gone.
void UsunWyzwalacze(TKroDb& db, const QStringList& tabele)
{
    for (const QString& t : tabele)
        for (const char* k : {"_i", "_u", "_d"})
            db.Wykonaj(QStringLiteral("DROP TRIGGER IF EXISTS temp.")
                + CytujIdentyfikator(QStringLiteral("dz_") + t + QLatin1String(k)));
}

// Ends the hold of an explicit batch on the state row. The tymczasowy flag has to be read before
// the UPDATE clears it; it says that ZacznijWpisImportu installed the journal just for that run,
// in which case the journal is taken down again here. A journal that was there before the run
// stays and returns to edit batches.
void ZwolnijStanDziennika(TKroDb& db)
{
    if (!StanIstnieje(db))
        return;
    const bool tymczasowy = db.Liczba(QStringLiteral("SELECT tymczasowy FROM temp.dz_stan")) == 1;
    db.Wykonaj(QStringLiteral("UPDATE temp.dz_stan SET batch_id = NULL, operacja = 0, tymczasowy = 0, powod = NULL"));
    if (tymczasowy)
        ZdejmijDziennik(db);
}

// The trash of the media store keeps deleted files for the batches the
// journal still holds; once batches go, their files go too (the store is
// the program folder). A failure leaves the files for the next purge.
void RozliczKosz(TKroDb& db)
{
    try {
        OproznijKosz(db, KatalogProgramu());
    } catch (const EKro&) {
    }
}

void WymagajOtwartej(TKroDb& db)
{
    if (!db.Otwarta())
        throw EKroDziennik(rsRodzinaNieOtwarta);
}

// Compares the event as it is now with its snapshot from before the batch, so only the net effect
// counts: a year changed from 1850 to 1851 and back again is no change. An event that no longer
// exists counts as changed.
bool ZdarzenieZmienione(TKroDb& db, qint64 zdarzenieId, const QString& zdjecie)
{
    if (db.LiczbaZ(QStringLiteral("SELECT COUNT(*) FROM event WHERE id = ?"), {ParamLiczba(zdarzenieId)}) == 0)
        return true;
    QStringList warunki;
    // IS NOT compares NULL as a value. With <> a date that was empty before and filled now would
    // compare as NULL, and the change would go unnoticed.
    for (const QString& k : kKolumnyFaktu)
        warunki.append(QStringLiteral("json_extract(s.j, %1) IS NOT e.%2").arg(SciezkaJson(k), CytujIdentyfikator(k)));
    // The snapshot is bound once through the CTE, and every column's condition reads it as s.j;
    // otherwise it would have to be passed again for each column.
    return db.LiczbaZ(QStringLiteral("WITH s(j) AS (SELECT ?) SELECT COUNT(*) FROM event e, s WHERE e.id = ? AND (")
                   + warunki.join(QStringLiteral(" OR ")) + QLatin1Char(')'),
               {ParamTekst(zdjecie), ParamLiczba(zdarzenieId)})
        > 0;
}

} // namespace

// Replaces the whole set of callbacks at once, so a callback left empty in okna is empty
// afterwards even if it was set before. ZamknijEdycje refuses changes that need a reason when its
// question callback is missing.
void UstawOknaRdzenia(const TOknaRdzenia& okna)
{
    Okna() = okna;
}

const TOknaRdzenia& OknaRdzenia()
{
    return Okna();
}

// ---------------------------------------------------------------- installation

QStringList TabeleDziennika(TKroDb& db)
{
    // The excluded names are compared in lower case, so kTabeleBezDziennika has to be written in
    // lower case. The names come back as the file spells them, which is also how the triggers
    // store them in undo_row.tab.
    QStringList wynik;
    for (const QString& t : db.Tabele())
        if (!kTabeleBezDziennika.contains(t.toLower()))
            wynik.append(t);
    return wynik;
}

QStringList TabeleWpisu(TKroDb& db, qint64 wpisId)
{
    // The next name above the last one, by the index on (batch_id, tab),
    // rather than all the batch's rows read for their names.
    QStringList wynik;
    // Each step asks the index for the smallest name above the previous one. A batch with a
    // thousand event rows and one person row gives event, then person, then NULL, in three
    // look-ups. The NULL step ends the recursion and the outer WHERE drops it; a batch without
    // rows gives NULL at once and so an empty list.
    for (auto z = db.Zapytanie(
             QStringLiteral("WITH RECURSIVE t(tab) AS (SELECT (SELECT MIN(tab) FROM undo_row WHERE batch_id = ?) "
                            "UNION ALL SELECT (SELECT MIN(u.tab) FROM undo_row u WHERE u.batch_id = ? AND u.tab > "
                            "t.tab) FROM t WHERE t.tab IS NOT NULL) SELECT tab FROM t WHERE tab IS NOT NULL"),
             {ParamLiczba(wpisId), ParamLiczba(wpisId)});
         !z->KoniecWierszy; z->Dalej())
        wynik.append(z->PoleNr(0).JakoTekst());
    return wynik;
}

bool DziennikZalozony(TKroDb& db)
{
    if (!db.Otwarta())
        return false;
    // target returns a pointer only when the hook holds exactly this type of plain function
    // pointer, and null for a lambda or an empty hook. Both this hook and dz_stan have to be
    // there, since triggers without the hook would gather all edits in one batch that is never
    // closed.
    const auto* hak = db.PrzedZatwierdzeniem.target<void (*)(TKroDb&)>();
    return hak && *hak == &ZamknijEdycje && StanIstnieje(db);
}

void ZalozDziennik(TKroDb& db)
{
    WymagajOtwartej(db);
    if (DziennikZalozony(db))
        return;
    // The tables and triggers are made with no block open, so changes pending from before the
    // installation do not share a transaction with it.
    ZakonczOtwartyBlok(db);
    db.Wykonaj(QStringLiteral(
        "CREATE TABLE IF NOT EXISTS undo_batch (id INTEGER PRIMARY KEY, kind TEXT NOT NULL, label TEXT NOT NULL, "
        "src_file TEXT, started_at TEXT NOT NULL DEFAULT (datetime('now')), finished_at TEXT, "
        "status TEXT NOT NULL DEFAULT 'w toku', summary TEXT, undone_at TEXT, reason TEXT)"));
    // What snapshot holds depends on kind. For 'U' and 'D' it is the whole row as it was before
    // the change; for 'I' it is just the uuid, or NULL in a table without one. Reading an 'I'
    // snapshot as a full row would give empty fields.
    db.Wykonaj(QStringLiteral("CREATE TABLE IF NOT EXISTS undo_row (id INTEGER PRIMARY KEY, "
                              "batch_id INTEGER NOT NULL REFERENCES undo_batch(id) ON DELETE CASCADE, "
                              "tab TEXT NOT NULL, row_id INTEGER NOT NULL, kind TEXT NOT NULL, snapshot TEXT)"));
    // The three indexes serve different questions: this one walks a batch by table, the next finds
    // the changes of one row across batches for NastepnyStan and PozniejszeWpisy, and the last
    // finds the kinds of change within a batch's table for ZakresWpisuWTabeli.
    db.Wykonaj(QStringLiteral("CREATE INDEX IF NOT EXISTS ix_undo_row_batch ON undo_row(batch_id, tab, id)"));
    db.Wykonaj(QStringLiteral("CREATE INDEX IF NOT EXISTS ix_undo_row_obiekt ON undo_row(tab, row_id, batch_id)"));
    db.Wykonaj(QStringLiteral("CREATE INDEX IF NOT EXISTS ix_undo_row_wpis ON undo_row(batch_id, tab, kind, row_id)"));
    // The state shared by the triggers and the functions here. wylaczony 1 stops recording;
    // batch_id NULL means that no batch is open; operacja 1 marks an explicit batch, which
    // ZamknijEdycje must leave open; tymczasowy 1 marks a journal installed for one run; powod is
    // copied as the reason into a batch that a trigger opens.
    db.Wykonaj(QStringLiteral("CREATE TEMP TABLE IF NOT EXISTS dz_stan (wylaczony INTEGER NOT NULL DEFAULT 0, "
                              "batch_id INTEGER, operacja INTEGER NOT NULL DEFAULT 0, "
                              "tymczasowy INTEGER NOT NULL DEFAULT 0, powod TEXT)"));
    // The table must hold exactly one row. The triggers select from it to write their record, so
    // no row would record nothing and two rows would record each change twice.
    db.Wykonaj(QStringLiteral("DELETE FROM temp.dz_stan"));
    db.Wykonaj(QStringLiteral("INSERT INTO temp.dz_stan(wylaczony) VALUES (0)"));

    const QStringList tabele = TabeleDziennika(db);
    // Existing triggers are dropped and built anew from the current columns, so a column added to
    // a table since then gets into the snapshots.
    UsunWyzwalacze(db, tabele);
    // Statements inside a trigger may not name a schema for the table they
    // write: undo_batch and undo_row are found in main, dz_stan in temp.
    const QString warunek = kWarunekZapisu;
    // Opens an edit batch at the first recorded change. While batch_id is NULL the INSERT adds one
    // batch and the UPDATE notes its number; on later changes both conditions are false and both
    // statements do nothing. The batch is born with the finished status, so
    // ZamknijPrzerwanePrzebiegi never takes it for an interrupted run. last_insert_rowid() changed
    // inside a trigger returns to its former value when the trigger ends, so the caller still sees
    // the id of its own insert.
    const QString otwarcie
        = QStringLiteral("INSERT INTO undo_batch(kind, label, status, reason, finished_at) "
                         "SELECT %1, '', %2, s.powod, datetime('now') "
                         "FROM temp.dz_stan s WHERE s.batch_id IS NULL; "
                         "UPDATE dz_stan SET batch_id = last_insert_rowid() "
                         "WHERE batch_id IS NULL; ")
              .arg(CytujSql(QString::fromLatin1(kRodzajEdycja)), CytujSql(QString::fromLatin1(kStatusGotowy)));
    for (const QString& t : tabele) {
        const QVector<TKolumna> kolumny = KolumnyTabeli(db, t);
        if (kolumny.isEmpty())
            continue;
        const QString klucz = KluczTabeli(kolumny);
        const QString zapis
            = QStringLiteral("INSERT INTO undo_row(batch_id, tab, row_id, kind, snapshot) SELECT batch_id, ")
            + CytujSql(t) + QStringLiteral(", ");
        // An insertion needs no copy of the content, since the row itself or the snapshot of its
        // next change holds it. The uuid is kept so that an undo can tell whether the number still
        // belongs to the same row.
        const QString nowe = MaKolumne(kolumny, QStringLiteral("uuid"))
            ? QStringLiteral("json_object('uuid', NEW.\"uuid\")")
            : QStringLiteral("NULL");
        const QString stare = ZdjecieWiersza(kolumny, QStringLiteral("OLD."));
        const QString cel = QStringLiteral("main.") + CytujIdentyfikator(t);
        // For an insertion into person this gives dz_person_i AFTER INSERT ON main.person, whose
        // body first opens a batch if needed and then writes batch_id, 'person', NEW's key, 'I'
        // and the snapshot. The nine values are put in by one arg call, so a percent sign within a
        // quoted name is not taken for a place to fill.
        const auto wyzwalacz = [&](const char* przyrostek, const char* kiedy, const char* wiersz, const char* rodzaj,
                                   const QString& zdjecie) {
            db.Wykonaj(QStringLiteral("CREATE TEMP TRIGGER %1 %2 ON %3%4BEGIN %5%6%7%8, '%9', ")
                           .arg(CytujIdentyfikator(QStringLiteral("dz_") + t + QLatin1String(przyrostek)),
                               QLatin1String(kiedy), cel, warunek, otwarcie, zapis, QLatin1String(wiersz), klucz,
                               QLatin1String(rodzaj))
                + zdjecie + QStringLiteral(" FROM temp.dz_stan; END"));
        };
        // Only an insertion reads its key from NEW, as it has no OLD row. Updates and deletions
        // note the key the row had before the change, which is the key under which an undo has to
        // look for it.
        wyzwalacz("_i", "AFTER INSERT", "NEW.", "I", nowe);
        wyzwalacz("_u", "AFTER UPDATE", "OLD.", "U", stare);
        wyzwalacz("_d", "AFTER DELETE", "OLD.", "D", stare);
    }
    // Set last, because DziennikZalozony tests it: on a fresh connection an installation that
    // threw halfway still counts as missing, and the next call builds it again.
    db.PrzedZatwierdzeniem = &ZamknijEdycje;
}

// Order matters here. With the hook gone first, the block ended next does not run ZamknijEdycje
// and so asks nobody for a reason. The triggers go before dz_stan because they read it; a trigger
// left without that table would make every write to its table fail. The recorded batches stay in
// the file.
void ZdejmijDziennik(TKroDb& db)
{
    if (!db.Otwarta())
        return;
    db.PrzedZatwierdzeniem = nullptr;
    ZakonczOtwartyBlok(db);
    UsunWyzwalacze(db, TabeleDziennika(db));
    db.Wykonaj(QStringLiteral("DROP TABLE IF EXISTS temp.dz_stan"));
}

// ---------------------------------------------------------------- edit batches

void ZamknijEdycje(TKroDb& db)
{
    // Runs as the connection's hook and closes the edit batch that the triggers opened. Throwing
    // from here is how a change without a reason is refused. dz_stan takes part in the transaction
    // like any other table, so a rollback also takes back the batch number the triggers had put
    // there.
    if (!StanIstnieje(db))
        return;
    // The query yields a batch only when it is an edit batch and recording is on. During an import
    // operacja is 1, so the import's batch survives any number of blocks until ZakonczWpisImportu
    // ends it.
    const qint64 wpisId = db.Liczba(
        QStringLiteral("SELECT COALESCE(batch_id, 0) FROM temp.dz_stan WHERE operacja = 0 AND wylaczony = 0"));
    if (wpisId == 0)
        return;
    // A reason already stored, through dz_stan.powod or by UstawPowod, settles the matter, and the
    // search for changed facts is skipped.
    const QString zapisany
        = db.TekstZ(QStringLiteral("SELECT COALESCE(reason, '') FROM undo_batch WHERE id = ?"), {ParamLiczba(wpisId)});
    if (zapisany.trimmed().isEmpty()) {
        const QString lista = ZmianyFaktowZeZrodlem(db, wpisId);
        if (!lista.isEmpty()) {
            QString powod;
            // The order of the tests is needed: the callback is called only if one is set, and its
            // reason is looked at only if it returned true. No callback, a refusal and a reason of
            // blanks all end in the same exception, so code without windows has to store the
            // reason beforehand.
            const TZapytanieOPowod pytanie = OknaRdzenia().ZapytanieOPowod;
            if (!pytanie || !pytanie(lista, powod) || powod.trimmed().isEmpty())
                throw EKroBrakPowodu(Formatuj(rsBrakPowodu, {lista}));
            db.WykonajZ(QStringLiteral("UPDATE undo_batch SET reason = ? WHERE id = ?"),
                {ParamTekst(powod.trimmed()), ParamLiczba(wpisId)});
        }
    }
    // The trigger wrote finished_at at the first change; this moves it to the moment the batch is
    // closed.
    db.WykonajZ(
        QStringLiteral("UPDATE undo_batch SET finished_at = datetime('now') WHERE id = ?"), {ParamLiczba(wpisId)});
    // With batch_id NULL the next recorded change opens a new batch. powod is cleared along with
    // it, so a reason given for one edit is not carried into the next.
    db.WykonajZ(QStringLiteral("UPDATE temp.dz_stan SET batch_id = NULL, powod = NULL"), {});
}

QString ZmianyFaktowZeZrodlem(TKroDb& db, qint64 wpisId)
{
    // An event counts as backed by a source if a citation points to it now or if this same batch
    // deleted such a citation. Without the second half, removing the citation and changing the
    // fact in one edit would need no reason.
    const QString zrodlo = QStringLiteral(
        "EXISTS (SELECT 1 FROM citation c WHERE c.target_type = 'event' AND c.target_id = u.row_id) OR "
        "EXISTS (SELECT 1 FROM undo_row d WHERE d.batch_id = u.batch_id AND d.tab = 'citation' AND d.kind = 'D' "
        "AND json_extract(d.snapshot, '$.target_type') = 'event' AND json_extract(d.snapshot, '$.target_id') = "
        "u.row_id)");
    struct TKandydat {
        qint64 Id;
        QString Zdjecie;
    };
    QVector<TKandydat> kandydaci;
    for (auto z
         = db.Zapytanie(QStringLiteral("SELECT u.row_id, u.snapshot FROM undo_row u "
                                       "WHERE u.batch_id = ? AND u.tab = 'event' AND u.kind IN ('U', 'D') "
                                       "AND u.id = (SELECT MIN(x.id) FROM undo_row x WHERE x.batch_id = u.batch_id "
                                       "AND x.tab = 'event' AND x.row_id = u.row_id) AND (")
                 + zrodlo + QStringLiteral(") ORDER BY u.id"),
             {ParamLiczba(wpisId)});
         !z->KoniecWierszy; z->Dalej())
        kandydaci.append({z->PoleNr(0).JakoLiczba64(), z->PoleNr(1).JakoTekst()});
    QStringList linie;
    int ile = 0;
    for (const TKandydat& k : kandydaci) {
        if (!ZdarzenieZmienione(db, k.Id, k.Zdjecie))
            continue;
        // All changed events are counted but just the first ten are described. With 13 of them the
        // text has ten lines and a last one saying that 3 more follow. An empty result tells
        // ZamknijEdycje that no reason is needed.
        ++ile;
        if (ile > 10)
            continue;
        QString linia = OpisObiektu(db, QStringLiteral("event"), ObiektZdjecia(k.Zdjecie), k.Id);
        if (db.LiczbaZ(QStringLiteral("SELECT COUNT(*) FROM event WHERE id = ?"), {ParamLiczba(k.Id)}) == 0)
            linia += rsZdarzenieUsuniete.Tekst();
        linie.append(linia);
    }
    QString wynik = linie.join(kCrLf);
    if (ile > 10)
        wynik += kCrLf + Formatuj(rsIJeszcze, {ile - 10});
    return wynik;
}

// ---------------------------------------------------------------- explicit batches

qint64 ZacznijWpisImportu(TKroDb& db, const QString& rodzaj, const QString& etykieta, const QString& plik)
{
    WymagajOtwartej(db);
    ZakonczOtwartyBlok(db);
    // The journal has to be in place before the batch is inserted, since installing it creates
    // undo_batch and resets dz_stan. Whether it was missing is noted first, because afterwards
    // DziennikZalozony no longer tells.
    const bool tymczasowy = !DziennikZalozony(db);
    if (tymczasowy)
        ZalozDziennik(db);
    db.WykonajZ(QStringLiteral("INSERT INTO undo_batch(kind, label, src_file) VALUES (?, ?, ?)"),
        {ParamTekst(rodzaj), ParamTekst(etykieta), ParamTekstLubNull(plik)});
    const qint64 wpisId = db.OstatniId();
    // From here on the triggers write into this batch, as batch_id is no longer NULL. operacja 1
    // keeps ZamknijEdycje from closing it when a block ends during the import.
    db.WykonajZ(QStringLiteral("UPDATE temp.dz_stan SET batch_id = ?, operacja = 1, tymczasowy = ?, powod = NULL"),
        {ParamLiczba(wpisId), ParamLiczba(tymczasowy ? 1 : 0)});
    return wpisId;
}

// Closes the batch opened by ZacznijWpisImportu; a number of 0 or less is ignored, so a caller
// without a batch may pass it on. The open block is ended first, while batch_id still names this
// batch.
void ZakonczWpisImportu(TKroDb& db, qint64 wpisId, const QString& podsumowanie)
{
    if (wpisId <= 0)
        return;
    ZakonczOtwartyBlok(db);
    // A run that recorded no row gets the status of an empty batch, and MoznaCofnac then answers
    // that there is nothing to undo.
    const bool sa
        = db.LiczbaZ(QStringLiteral("SELECT EXISTS (SELECT 1 FROM undo_row WHERE batch_id = ?)"), {ParamLiczba(wpisId)})
        == 1;
    db.WykonajZ(
        QStringLiteral("UPDATE undo_batch SET finished_at = datetime('now'), status = ?, summary = ? WHERE id = ?"),
        {ParamTekst(QString::fromLatin1(sa ? kStatusGotowy : kStatusPusty)), ParamTekstLubNull(podsumowanie),
            ParamLiczba(wpisId)});
    ZwolnijStanDziennika(db);
}

// Removes a batch without undoing its changes. The rows are deleted explicitly before the batch,
// so the result does not depend on foreign keys being on for the cascade. The trash is settled
// last, when the batch no longer lays claim to its files.
void UsunWpis(TKroDb& db, qint64 wpisId)
{
    if (wpisId <= 0)
        return;
    ZakonczOtwartyBlok(db);
    db.WykonajZ(QStringLiteral("DELETE FROM undo_row WHERE batch_id = ?"), {ParamLiczba(wpisId)});
    db.WykonajZ(QStringLiteral("DELETE FROM undo_batch WHERE id = ?"), {ParamLiczba(wpisId)});
    ZwolnijStanDziennika(db);
    RozliczKosz(db);
}

// This sets a flag and keeps no count, so calls do not nest: a single call with false turns
// recording on again, however often it was turned off. The triggers stay in place and their WHEN
// condition reads the flag.
void WylaczDziennik(TKroDb& db, bool wylaczony)
{
    if (!StanIstnieje(db))
        return;
    db.WykonajZ(QStringLiteral("UPDATE temp.dz_stan SET wylaczony = ?"), {ParamLiczba(wylaczony ? 1 : 0)});
}

// ---------------------------------------------------------------- bulk insertion

bool ZawiesZapisWstawien(TKroDb& db, TWstawianieDziennika& stan)
{
    // Speeds up mass insertion within an explicit batch. For each suitable table it notes the
    // highest key and narrows or lifts the insert trigger; OdnotujWstawione later writes the
    // missing insertion records from the key range and puts the triggers back. It returns false,
    // with stan reset and the triggers untouched, when recording is off or no explicit batch is
    // open. Updates and deletions are still recorded by their own triggers throughout.
    stan = TWstawianieDziennika();
    if (!StanIstnieje(db))
        return false;
    qint64 wpis = 0;
    {
        auto z = db.Zapytanie(QStringLiteral("SELECT wylaczony, COALESCE(batch_id, 0), operacja FROM temp.dz_stan"));
        if (z->KoniecWierszy || z->PoleNr(0).JakoLiczba() != 0 || z->PoleNr(2).JakoLiczba() != 1)
            return false;
        wpis = z->PoleNr(1).JakoLiczba64();
    }
    if (wpis <= 0)
        return false;
    stan.Wpis = wpis;
    // Marks where the journal stood at the start, so that OdnotujWstawione can tell the records
    // written during the span from the batch's earlier ones.
    stan.OstatniWiersz = db.Liczba(QStringLiteral("SELECT COALESCE(MAX(id), 0) FROM main.undo_row"));
    for (const QString& t : TabeleDziennika(db)) {
        const QString nazwa = QStringLiteral("dz_") + t + QStringLiteral("_i");
        // SQLite keeps a temporary trigger's text without its TEMP.
        const QString zapisany
            = db.TekstZ(QStringLiteral("SELECT sql FROM sqlite_temp_master WHERE type = 'trigger' AND name = ?"),
                {ParamTekst(nazwa)});
        const QString poczatek = QStringLiteral("CREATE TRIGGER ");
        const QVector<TKolumna> kolumny = KolumnyTabeli(db, t);
        // A table whose trigger does not have the expected text is left out and goes on recording
        // row by row, so nothing is lost. The condition must occur exactly once because the
        // replacement below rewrites every occurrence.
        if (!zapisany.startsWith(poczatek) || zapisany.count(kWarunekZapisu) != 1 || kolumny.isEmpty())
            continue;
        const QString tekst = QStringLiteral("CREATE TEMP TRIGGER ") + zapisany.mid(poczatek.size());
        // Only a key that SQLite hands out above the highest one: the rowid
        // or the column that stands for it.
        const QString klucz = KluczTabeli(kolumny);
        // Only a single INTEGER primary key column makes id another name for the rowid. With any
        // other key, new rows need not lie above the highest key, and a range could not find them.
        if (klucz != QLatin1String("rowid")
            && db.LiczbaZ(QStringLiteral("SELECT COUNT(*) = 1 AND SUM(name = 'id' AND upper(type) = 'INTEGER') = 1 "
                                         "FROM pragma_table_info(?, 'main') WHERE pk > 0"),
                   {ParamTekst(t)})
                != 1)
            continue;
        TWstawianieDziennika::TTabela x;
        x.Nazwa = t;
        x.Klucz = klucz;
        x.Uuid = MaKolumne(kolumny, QStringLiteral("uuid"));
        // A table empty at the start needs no trigger for the span: every
        // row it holds at the end went in during the span (whatever its key),
        // and calling a trigger for each inserted row only to learn that it
        // records nothing is a good part of the cost of an insert.
        const bool pusta = db.Liczba(QStringLiteral("SELECT EXISTS (SELECT 1 FROM main.%1)").arg(CytujIdentyfikator(t)))
            == 0;
        // In a table with keys up to 120 the border is 120: rows from 121 up are noted afterwards
        // by range, while an insertion that fills a gap, say key 57, still goes through the
        // narrowed trigger. An empty table gets the lowest possible border, so that negative keys
        // fall above it as well.
        x.Granica = pusta
            ? std::numeric_limits<qint64>::min()
            : db.Liczba(QStringLiteral("SELECT COALESCE(MAX(%1), 0) FROM main.%2").arg(klucz, CytujIdentyfikator(t)));
        x.Wyzwalacz = tekst;
        db.Wykonaj(QStringLiteral("DROP TRIGGER temp.") + CytujIdentyfikator(nazwa));
        if (!pusta) {
            QString zawieszony = tekst;
            zawieszony.replace(kWarunekZapisu,
                QStringLiteral(" WHEN NEW.%1 <= %2 AND (SELECT wylaczony FROM temp.dz_stan) = 0 ")
                    .arg(klucz)
                    .arg(x.Granica));
            db.Wykonaj(zawieszony);
        }
        stan.Tabele.append(x);
    }
    return true;
}

// Finishes what ZawiesZapisWstawien began, for the same stan. It puts the triggers back, takes out
// the records that were written for rows inserted in the span, and writes them again together with
// the missing insertions, so that undo_row reads as if the triggers had worked all along. Undo
// relies on this, because it judges a row by the kind of its first record.
void OdnotujWstawione(TKroDb& db, const TWstawianieDziennika& stan)
{
    if (stan.Wpis <= 0)
        return;
    // A table that was empty at the start has no insert trigger now and the others have a narrowed
    // one, hence IF EXISTS before the full trigger is made again.
    for (const TWstawianieDziennika::TTabela& t : stan.Tabele) {
        db.Wykonaj(QStringLiteral("DROP TRIGGER IF EXISTS temp.")
            + CytujIdentyfikator(QStringLiteral("dz_") + t.Nazwa + QStringLiteral("_i")));
        db.Wykonaj(t.Wyzwalacz);
    }
    if (stan.Tabele.isEmpty())
        return;
    const TKroParam wpis = ParamLiczba(stan.Wpis);
    db.Wykonaj(
        QStringLiteral("CREATE TEMP TABLE IF NOT EXISTS dz_granice (tab TEXT PRIMARY KEY, granica INTEGER NOT NULL)"));
    // The helper tables are emptied before use, since a call that failed before its final DROP may
    // have left them with rows.
    db.Wykonaj(QStringLiteral("DELETE FROM temp.dz_granice"));
    for (const TWstawianieDziennika::TTabela& t : stan.Tabele)
        db.WykonajZ(QStringLiteral("INSERT INTO temp.dz_granice(tab, granica) VALUES (?, ?)"),
            {ParamTekst(t.Nazwa), ParamLiczba(t.Granica)});
    // The rows the update and delete triggers wrote meanwhile for rows
    // inserted in the span: each inserted row's insertion goes before its
    // first change (and again after a deletion when its number came back),
    // so they are taken out and written again in each row's own order.
    db.Wykonaj(QStringLiteral("CREATE TEMP TABLE IF NOT EXISTS dz_faza (id INTEGER PRIMARY KEY, tab TEXT NOT NULL, "
                              "row_id INTEGER NOT NULL, kind TEXT NOT NULL, snapshot TEXT, poprzedni TEXT, "
                              "ostatni INTEGER NOT NULL)"));
    db.Wykonaj(QStringLiteral("DELETE FROM temp.dz_faza"));
    db.Wykonaj(QStringLiteral("CREATE INDEX IF NOT EXISTS temp.ix_dz_faza ON dz_faza(tab, row_id, id)"));
    // Copies the records of rows above the border and adds two facts: poprzedni is the kind of the
    // same row's previous record, and ostatni is 1 on its last one. For row 121 with record 900 of
    // kind U and 905 of kind D this gives (900, NULL, 0) and (905, U, 1).
    db.WykonajZ(QStringLiteral("INSERT INTO temp.dz_faza(id, tab, row_id, kind, snapshot, poprzedni, ostatni) "
                               "SELECT u.id, u.tab, u.row_id, u.kind, u.snapshot, LAG(u.kind) OVER w, "
                               "LEAD(u.id) OVER w IS NULL FROM main.undo_row u JOIN temp.dz_granice g "
                               "ON g.tab = u.tab AND u.row_id > g.granica WHERE u.batch_id = ? AND u.id > ? "
                               "WINDOW w AS (PARTITION BY u.tab, u.row_id ORDER BY u.id)"),
        {wpis, ParamLiczba(stan.OstatniWiersz)});
    const bool saZmiany = db.Liczba(QStringLiteral("SELECT EXISTS (SELECT 1 FROM temp.dz_faza)")) == 1;
    if (saZmiany)
        db.Wykonaj(QStringLiteral("DELETE FROM main.undo_row WHERE id IN (SELECT id FROM temp.dz_faza)"));

    QVector<TWstawianieDziennika::TTabela> tabele = stan.Tabele;
    // Sorting by name makes the new records go in by table and then by key, the order in which the
    // indexes of undo_row that begin with batch_id and tab are laid out.
    std::sort(tabele.begin(), tabele.end(),
        [](const TWstawianieDziennika::TTabela& a, const TWstawianieDziennika::TTabela& b) {
            return a.Nazwa < b.Nazwa;
        });
    for (const TWstawianieDziennika::TTabela& t : tabele) {
        const QString cel = QStringLiteral("main.") + CytujIdentyfikator(t.Nazwa);
        // Gives the range a closed upper end. For a table that is empty now this is 0, and the
        // range then matches no rows.
        const qint64 najwyzszy = db.Liczba(QStringLiteral("SELECT COALESCE(MAX(%1), 0) FROM %2").arg(t.Klucz, cel));
        const TKroParam tab = ParamTekst(t.Nazwa);
        const TKroParam od = ParamLiczba(t.Granica + 1), doKlucza = ParamLiczba(najwyzszy);
        // The insert trigger's snapshot: the new row's uuid, else NULL.
        const QString nowy = t.Uuid ? QStringLiteral("json_object('uuid', x.\"uuid\")") : QStringLiteral("NULL");
        const bool zmianyTabeli = saZmiany
            && db.LiczbaZ(QStringLiteral("SELECT EXISTS (SELECT 1 FROM temp.dz_faza WHERE tab = ?)"), {tab}) == 1;
        // With no changes to the new rows, their insertions come straight from the key range in
        // one statement. For a border of 120 and a highest key of 125 this writes five records,
        // 121 to 125.
        if (!zmianyTabeli) {
            if (najwyzszy > t.Granica)
                db.WykonajZ(
                    QStringLiteral("INSERT INTO main.undo_row(batch_id, tab, row_id, kind, snapshot) "
                                   "SELECT ?, ?, x.%1, 'I', %2 FROM %3 x WHERE x.%1 BETWEEN ? AND ? ORDER BY x.%1")
                        .arg(t.Klucz, nowy, cel),
                    {wpis, tab, od, doKlucza});
            continue;
        }
        // The row as inserted is the before-image of its first change.
        const QString zeZmiany = t.Uuid ? QStringLiteral("json_object('uuid', json_extract(f.snapshot, '$.uuid'))")
                                        : QStringLiteral("NULL");
        db.WykonajZ(
            QStringLiteral(
                "INSERT INTO main.undo_row(batch_id, tab, row_id, kind, snapshot) SELECT ?, ?, r, k, s FROM ("
                "SELECT x.%1 AS r, 9223372036854775807 AS o, 'I' AS k, %2 AS s FROM %3 x WHERE x.%1 BETWEEN ? AND ? "
                "AND NOT EXISTS (SELECT 1 FROM temp.dz_faza f WHERE f.tab = ? AND f.row_id = x.%1 AND f.ostatni = 1 "
                "AND f.kind <> 'D') "
                "UNION ALL SELECT f.row_id, 2 * f.id - 1, 'I', %4 FROM temp.dz_faza f WHERE f.tab = ? "
                "AND f.kind <> 'I' AND (f.poprzedni IS NULL OR f.poprzedni = 'D') "
                "UNION ALL SELECT f.row_id, 2 * f.id, f.kind, f.snapshot FROM temp.dz_faza f WHERE f.tab = ?"
                ") ORDER BY r, o")
                .arg(t.Klucz, nowy, cel, zeZmiany),
            {wpis, tab, od, doKlucza, tab, tab, tab});
    }
    db.Wykonaj(QStringLiteral("DROP TABLE IF EXISTS temp.dz_faza"));
    db.Wykonaj(QStringLiteral("DROP TABLE IF EXISTS temp.dz_granice"));
}

// A reason stored here before the edit batch is closed keeps ZamknijEdycje from asking for one.
void UstawPowod(TKroDb& db, qint64 wpisId, const QString& powod)
{
    db.WykonajZ(
        QStringLiteral("UPDATE undo_batch SET reason = ? WHERE id = ?"), {ParamTekstPola(powod), ParamLiczba(wpisId)});
}

// ---------------------------------------------------------------- purge and interrupted runs

qint32 CzytajDniAuto(TKroDb& db)
{
    if (!db.Otwarta())
        return 0;
    bool ok = false;
    const qint32 dni = db.TekstZ(QStringLiteral("SELECT value FROM config WHERE key = ?"), {ParamTekst(kKluczDniAuto)})
                           .trimmed()
                           .toInt(&ok);
    // "30" gives 30, while a missing key, "abc" and "-5" all give 0, which WyczyscDziennikAuto
    // takes as switched off.
    return ok && dni > 0 ? dni : 0;
}

void ZapiszDniAuto(TKroDb& db, qint32 dni)
{
    db.WykonajZ(QStringLiteral("INSERT OR REPLACE INTO config(key, value, updated_at) VALUES (?, ?, datetime('now'))"),
        {ParamTekst(kKluczDniAuto), ParamTekst(QString::number(qMax(0, dni)))});
}

// Deletes batches that are at least dni days old and returns how many matched. Batches still
// running are spared whatever their age, because triggers may be writing to them. A purged batch
// can no longer be undone.
qint32 WyczyscDziennik(TKroDb& db, qint32 dni)
{
    if (!db.Otwarta())
        return 0;
    // For 30 days the modifier is "-30 days". Zero gives "-0 days", which matches every batch that
    // is not running; negative numbers are raised to 0 first, since "--5 days" would be no valid
    // modifier and the comparison would match nothing.
    const TKroParamy p
        = {ParamTekst(QString::fromLatin1(kStatusWToku)), ParamTekst(QStringLiteral("-%1 days").arg(qMax(0, dni)))};
    const QString warunek = QStringLiteral("status <> ? AND started_at <= datetime('now', ?)");
    const qint32 n = qint32(db.LiczbaZ(QStringLiteral("SELECT COUNT(*) FROM undo_batch WHERE ") + warunek, p));
    if (n != 0)
        WBloku(db, [&] {
            // The rows go first because their condition looks up the batches that the second
            // statement removes. Both run in one block, so a failure between them does not leave a
            // batch without its rows.
            db.WykonajZ(QStringLiteral("DELETE FROM undo_row WHERE batch_id IN (SELECT id FROM undo_batch WHERE ")
                    + warunek + ')',
                p);
            db.WykonajZ(QStringLiteral("DELETE FROM undo_batch WHERE ") + warunek, p);
        });
    // Also the trash of batches that were rolled back before they were kept.
    RozliczKosz(db);
    return n;
}

qint32 WyczyscDziennikAuto(TKroDb& db)
{
    const qint32 dni = CzytajDniAuto(db);
    return dni <= 0 ? 0 : WyczyscDziennik(db, dni);
}

// Settles runs that never reached ZakonczWpisImportu. It takes every batch with the running
// status, so it must not be called while an import is in progress. An interrupted run that
// recorded rows becomes a finished batch and can be undone like any other; one without rows
// becomes empty. An end time or summary already present is kept.
void ZamknijPrzerwanePrzebiegi(TKroDb& db)
{
    if (!db.Otwarta())
        return;
    db.WykonajZ(QStringLiteral("UPDATE undo_batch SET status = CASE WHEN EXISTS (SELECT 1 FROM undo_row r "
                               "WHERE r.batch_id = undo_batch.id) THEN ? ELSE ? END, "
                               "finished_at = COALESCE(finished_at, datetime('now')), "
                               "summary = COALESCE(summary, ")
            + CytujSql(rsPrzebiegPrzerwany.Tekst()) + QStringLiteral(") WHERE status = ?"),
        {ParamTekst(QString::fromLatin1(kStatusGotowy)), ParamTekst(QString::fromLatin1(kStatusPusty)),
            ParamTekst(QString::fromLatin1(kStatusWToku))});
}

// ---------------------------------------------------------------- descriptions

QJsonObject ObiektZdjecia(const QString& tekst)
{
    // Empty text, damaged JSON and JSON that is not an object all give an empty object, which
    // callers read as having no snapshot.
    if (tekst.isEmpty())
        return {};
    const QJsonDocument d = QJsonDocument::fromJson(tekst.toUtf8());
    return d.isObject() ? d.object() : QJsonObject();
}

// Turns a member into text for comparing and showing. A missing member and a JSON null both give
// an empty string, so RoznicePol sees no difference between them.
QString PoleJson(const QJsonObject& o, const QString& nazwa)
{
    const QJsonValue v = o.value(nazwa);
    switch (v.type()) {
    case QJsonValue::String:
        return v.toString();
    case QJsonValue::Bool:
        return v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QJsonValue::Double: {
        constexpr qint64 kBrak = std::numeric_limits<qint64>::min();
        // toInteger returns the given default when the number has a fraction, so 1850 becomes
        // "1850" and 2.5 goes on to the floating-point form below. Taking whole numbers this way
        // keeps long integers exact instead of passing them through a double.
        const qint64 calkowita = v.toInteger(kBrak);
        if (calkowita != kBrak)
            return QString::number(calkowita);
        return QString::number(v.toDouble(), 'g', QLocale::FloatingPointShortest);
    }
    case QJsonValue::Array:
    case QJsonValue::Object:
        return QString::fromUtf8(v.isArray() ? QJsonDocument(v.toArray()).toJson(QJsonDocument::Compact)
                                             : QJsonDocument(v.toObject()).toJson(QJsonDocument::Compact));
    default:
        return QString();
    }
}

// Goes through the text form, so the number 12 and the string "12" both give 12. A missing, empty
// or fractional value gives 0, which callers treat as no date part or no linked row.
qint64 LiczbaJson(const QJsonObject& o, const QString& nazwa)
{
    bool ok = false;
    const qint64 n = PoleJson(o, nazwa).toLongLong(&ok);
    return ok ? n : 0;
}

QString Skroc(const QString& tekst, int max)
{
    QString t = tekst;
    t.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    t = t.trimmed();
    // Length is counted in code points, so a character stored as two QChars is never cut in half.
    // With max 30 a text of 34 characters keeps its first 27 and gets three dots, 30 in all; line
    // breaks have become spaces before the count.
    const QList<uint> znaki = t.toUcs4();
    if (znaki.size() <= max)
        return t;
    const QList<uint> poczatek = znaki.mid(0, qMax(0, max - 3));
    return QString::fromUcs4(reinterpret_cast<const char32_t*>(poczatek.constData()), poczatek.size())
        + QStringLiteral("...");
}

QString WartoscDoPokazania(const QString& wartosc)
{
    return wartosc.isEmpty() ? rsPuste.Tekst() : Skroc(wartosc, 30);
}

QString EtykietaKolumny(const QString& kolumna)
{
    // The list holds pointers to the texts and not copies, so the wording is fetched anew at each
    // call. A column missing from the list is shown under its own name.
    static const QList<QPair<const char*, const TNapis*>> etykiety = {{"date_y", &rsKolRok}, {"date_m", &rsKolMiesiac},
        {"date_d", &rsKolDzien}, {"date_qual", &rsKolDokladnosc}, {"date_y2", &rsKolRokKonca},
        {"date_cal", &rsKolKalendarz}, {"date_dual", &rsKolDataPodwojna}, {"date_text", &rsKolZapisDaty},
        {"place_id", &rsKolMiejsce}, {"place_text", &rsKolMiejsce}, {"age_text", &rsKolWiek},
        {"description", &rsKolOpis}, {"note", &rsKolNotatka}, {"event_type", &rsKolRodzaj}, {"given1", &rsKolImie},
        {"given2", &rsKolDrugieImie}, {"surname", &rsKolNazwisko}, {"maiden", &rsKolNazwiskoRodowe},
        {"sex", &rsKolPlec}, {"attr_value", &rsKolWartosc}, {"fact_status", &rsKolOcena},
        {"proof_note", &rsKolUzasadnienie}, {"is_preferred", &rsKolPreferowany}, {"act_no", &rsKolNumerAktu},
        {"act_type", &rsKolRodzajAktu}, {"act_date", &rsKolDataAktu}, {"page", &rsKolStrona},
        {"confidence", &rsKolWiarygodnosc}, {"transcription", &rsKolTranskrypcja}, {"translation", &rsKolTlumaczenie},
        {"title", &rsKolTytul}, {"is_dead", &rsKolZmarla}, {"life_status", &rsKolStanZycia}};
    for (const auto& e : etykiety)
        if (kolumna == QLatin1String(e.first))
            return e.second->Tekst();
    return kolumna;
}

QStringList KluczeZdjecia(const QString& tekst)
{
    // The members of the top level in the order of the text: QJsonObject
    // sorts its keys, the snapshot's own order is the table's.
    QStringList klucze;
    // A small scanner rather than a parser. For {"id":1,"given1":"a:b"} it takes id and given1:
    // each colon at depth 1 outside a string adds the string that ended last, while the colon
    // inside "a:b" is skipped because wNapisie is true there. Colons of nested objects lie deeper
    // than 1 and are ignored.
    int glebokosc = 0;
    bool wNapisie = false;
    QString napis;
    QString ostatni;
    for (int i = 0; i < tekst.size(); ++i) {
        const QChar c = tekst.at(i);
        if (wNapisie) {
            // The character after a backslash is taken as it is, so an escaped quote does not end
            // the string.
            if (c == QLatin1Char('\\') && i + 1 < tekst.size()) {
                napis += tekst.at(++i);
            } else if (c == QLatin1Char('"')) {
                wNapisie = false;
                ostatni = napis;
            } else {
                napis += c;
            }
            continue;
        }
        if (c == QLatin1Char('"')) {
            wNapisie = true;
            napis.clear();
        } else if (c == QLatin1Char('{') || c == QLatin1Char('[')) {
            ++glebokosc;
        } else if (c == QLatin1Char('}') || c == QLatin1Char(']')) {
            --glebokosc;
        } else if (c == QLatin1Char(':') && glebokosc == 1) {
            klucze.append(ostatni);
        }
    }
    return klucze;
}

QString RoznicePol(const QJsonObject& stare, const QJsonObject& nowe, int max, const QStringList& kolejnosc)
{
    // With one side missing there is nothing to compare, and an empty result makes OpiszWpis leave
    // the row out.
    if (stare.isEmpty() || nowe.isEmpty())
        return QString();
    QString wynik;
    int ile = 0;
    // Names in the given order come first and the remaining members of the old snapshot follow. A
    // name that stare does not hold is passed over, so a column that exists only in the new state
    // is not reported.
    QStringList nazwy = kolejnosc;
    for (const QString& k : stare.keys())
        if (!nazwy.contains(k))
            nazwy.append(k);
    for (const QString& nazwa : std::as_const(nazwy)) {
        if (!stare.contains(nazwa))
            continue;
        if (kPolaBezRoznic.contains(nazwa))
            continue;
        const QString a = PoleJson(stare, nazwa);
        const QString b = PoleJson(nowe, nazwa);
        if (a == b)
            continue;
        ++ile;
        // With max 4 and six differing fields the text shows four of them and ends with ", ...".
        if (ile > max) {
            wynik += QStringLiteral(", ...");
            break;
        }
        if (ile > 1)
            wynik += QStringLiteral(", ");
        wynik += EtykietaKolumny(nazwa) + QStringLiteral(": ") + WartoscDoPokazania(a) + QStringLiteral(" -> ")
            + WartoscDoPokazania(b);
    }
    return wynik;
}

QString DataZeZdjecia(const QJsonObject& zdjecie)
{
    const qint64 y = LiczbaJson(zdjecie, QStringLiteral("date_y"));
    const qint64 m = LiczbaJson(zdjecie, QStringLiteral("date_m"));
    const qint64 d = LiczbaJson(zdjecie, QStringLiteral("date_d"));
    if (y == 0)
        return Skroc(PoleJson(zdjecie, QStringLiteral("date_text")), 30);
    const QString mm = QStringLiteral("%1").arg(m, 2, 10, QLatin1Char('0'));
    // Day 3, month 5, year 1850 give 3.05.1850; without a day it is 05.1850. Without a month it is
    // 1850 even if a day is set, since a day alone says nothing. A year of 0 falls back to the
    // date as it was written down.
    if (d >= 1 && m >= 1)
        return QStringLiteral("%1.%2.%3").arg(d).arg(mm).arg(y);
    if (m >= 1)
        return QStringLiteral("%1.%2").arg(mm).arg(y);
    return QString::number(y);
}

QString OpisOsoby(TKroDb& db, qint64 osobaId)
{
    if (osobaId <= 0)
        return QString();
    QString t = db.TekstZ(QStringLiteral("SELECT TRIM(COALESCE(given1, '') || ' ' || COALESCE(surname, '')) "
                                         "FROM person_name WHERE person_id = ? ORDER BY is_primary DESC, id LIMIT 1"),
        {ParamLiczba(osobaId)});
    // A deleted person has no name row any more, so the name is taken from the most recent
    // deletion recorded in the journal. If that was purged too, the person appears by number.
    if (t.isEmpty()) {
        const QJsonObject o = ObiektZdjecia(db.TekstZ(
            QStringLiteral(
                "SELECT snapshot FROM undo_row WHERE tab = 'person_name' AND kind = 'D' "
                "AND json_valid(snapshot) AND json_extract(snapshot, '$.person_id') = ? ORDER BY id DESC LIMIT 1"),
            {ParamLiczba(osobaId)}));
        t = (PoleJson(o, QStringLiteral("given1")) + QLatin1Char(' ') + PoleJson(o, QStringLiteral("surname")))
                .trimmed();
    }
    return t.isEmpty() ? Formatuj(rsOsobaNr, {osobaId}) : t;
}

// Describes a row from its snapshot z, so it works for rows that no longer exist. Names of persons
// and titles of sources are looked up in the database, because a snapshot holds just their
// numbers. The row number is used where the snapshot has nothing readable to offer, and a table
// without a case of its own is shown by name and number.
QString OpisObiektu(TKroDb& db, const QString& tabela, const QJsonObject& z, qint64 wierszId)
{
    const auto pole = [&](const char* n) { return PoleJson(z, QLatin1String(n)); };
    const auto liczba = [&](const char* n) { return LiczbaJson(z, QLatin1String(n)); };
    const QString t = tabela.toLower();
    if (t == QLatin1String("person"))
        return Formatuj(rsObjOsoba, {OpisOsoby(db, wierszId)});
    if (t == QLatin1String("person_name"))
        return Formatuj(rsObjImieNazwisko, {(pole("given1") + QLatin1Char(' ') + pole("surname")).trimmed()});
    if (t == QLatin1String("event")) {
        QString s = EtykietaZdarzenia(pole("event_type"));
        const QString data = DataZeZdjecia(z);
        if (!data.isEmpty())
            s += QLatin1Char(' ') + data;
        if (liczba("person_id") >= 1)
            s += QStringLiteral(" - ") + OpisOsoby(db, liczba("person_id"));
        else if (liczba("union_id") >= 1)
            s += QStringLiteral(" - ") + Formatuj(rsZwiazekNr, {liczba("union_id")});
        return s;
    }
    if (t == QLatin1String("person_attr")) {
        QString s = EtykietaPola(pole("attr_key"));
        if (!pole("attr_value").isEmpty())
            s += QStringLiteral(" „") + Skroc(pole("attr_value"), 40) + QLatin1Char('"');
        return s + QStringLiteral(" - ") + OpisOsoby(db, liczba("person_id"));
    }
    if (t == QLatin1String("union_rec"))
        return Formatuj(rsZwiazekNr, {wierszId});
    if (t == QLatin1String("union_partner"))
        return Formatuj(rsObjPartner, {OpisOsoby(db, liczba("person_id"))});
    if (t == QLatin1String("child_link"))
        return Formatuj(rsObjDziecko, {OpisOsoby(db, liczba("person_id"))});
    if (t == QLatin1String("citation")) {
        QString s = rsObjPowolanie.Tekst();
        // When the source itself is gone the title is empty, and the citation is described without
        // it.
        const QString tytul = db.TekstZ(
            QStringLiteral("SELECT COALESCE(title, '') FROM source WHERE id = ?"), {ParamLiczba(liczba("source_id"))});
        if (!tytul.isEmpty())
            s += QStringLiteral(" „") + Skroc(tytul, 50) + QLatin1Char('"');
        if (!pole("act_no").isEmpty())
            s += Formatuj(rsObjAkt, {pole("act_no")});
        return s;
    }
    if (t == QLatin1String("source"))
        return Formatuj(rsObjZrodlo, {Skroc(pole("title"), 50)});
    if (t == QLatin1String("repository"))
        return Formatuj(rsObjArchiwum, {Skroc(pole("name"), 50)});
    if (t == QLatin1String("place"))
        return Formatuj(rsObjMiejsce, {wierszId});
    if (t == QLatin1String("media"))
        return Formatuj(rsObjDokument, {wierszId});
    if (t == QLatin1String("media_link"))
        return rsObjPrzypiecie.Tekst();
    if (t == QLatin1String("import_queue"))
        return Formatuj(rsObjKolejka, {Skroc(pole("label"), 50)});
    if (t == QLatin1String("import_decision"))
        return Formatuj(rsObjDecyzja, {Skroc(pole("label"), 50)});
    return Formatuj(rsObjTabelaNr, {tabela, wierszId});
}

QString BiezacyWiersz(TKroDb& db, const QString& tabela, qint64 wierszId)
{
    // The name goes into the SQL text, so it is first matched against the journalled tables and
    // replaced by the file's own spelling. An unknown table gives an empty string, the same as a
    // missing row.
    const QString t = TabelaZnana(db, tabela);
    if (t.isEmpty())
        return QString();
    const QVector<TKolumna> kolumny = KolumnyTabeli(db, t);
    if (kolumny.isEmpty())
        return QString();
    return db.TekstZ(
        QStringLiteral("SELECT %1 FROM main.%2 t WHERE t.%3 = ?")
            .arg(ZdjecieWiersza(kolumny, QStringLiteral("t.")), CytujIdentyfikator(t), KluczTabeli(kolumny)),
        {ParamLiczba(wierszId)});
}

QString NastepnyStan(TKroDb& db, const QString& tabela, qint64 wierszId, qint64 poWpisie)
{
    // Finds how a row looked right after the change poWpisie. The before-image of its next change
    // is that state: if record 10 changed the row and record 20 changed it again, the snapshot of
    // 20 is what 10 left behind. With no later update or deletion the living row still is that
    // state. Insertions are skipped, as their snapshot holds no more than a uuid.
    auto z = db.Zapytanie(QStringLiteral("SELECT snapshot FROM undo_row WHERE tab = ? AND row_id = ? "
                                         "AND kind IN ('U', 'D') AND id > ? ORDER BY id LIMIT 1"),
        {ParamTekst(tabela), ParamLiczba(wierszId), ParamLiczba(poWpisie)});
    if (!z->KoniecWierszy)
        return z->PoleNr(0).JakoTekst();
    z.reset();
    return BiezacyWiersz(db, tabela, wierszId);
}

// Returns at most limit lines but sets ile to the number of all changes worth showing, so a caller
// can say how many were left out.
QStringList OpiszWpis(TKroDb& db, qint64 wpisId, int limit, int& ile)
{
    ile = 0;
    QStringList lista;
    struct TGrupa {
        QString Tab;
        qint64 Wiersz;
        qint64 Pierwszy;
        qint64 Ostatni;
        QString Rodzaje;
        QString Zdjecie;
    };
    QVector<TGrupa> grupy;
    // Puts the records of each row into one group with its kinds strung together in order, such as
    // "IUU" or "UD"; the inner ORDER BY feeds them to GROUP_CONCAT by id. The joined snapshot is
    // that of the first record, the state before the batch unless the row was inserted in it.
    for (auto z
         = db.Zapytanie(QStringLiteral("SELECT g.tab, g.row_id, g.p, g.q, g.k, f.snapshot FROM ("
                                       "SELECT tab, row_id, MIN(id) AS p, MAX(id) AS q, GROUP_CONCAT(kind, '') AS k "
                                       "FROM (SELECT tab, row_id, id, kind FROM undo_row WHERE batch_id = ? "
                                       "ORDER BY id) GROUP BY tab, row_id) g "
                                       "JOIN undo_row f ON f.id = g.p ORDER BY g.p"),
             {ParamLiczba(wpisId)});
         !z->KoniecWierszy; z->Dalej())
        grupy.append({z->PoleNr(0).JakoTekst(), z->PoleNr(1).JakoLiczba64(), z->PoleNr(2).JakoLiczba64(),
            z->PoleNr(3).JakoLiczba64(), z->PoleNr(4).JakoTekst(), z->PoleNr(5).JakoTekst()});
    // What a batch is about leads: a person before its names, events and
    // links (deleting a person removes those first), a union before its
    // partners and children; otherwise the order of the changes.
    auto ranga = [](const QString& tabela) {
        return tabela == QLatin1String("person") ? 0 : (tabela == QLatin1String("union_rec") ? 1 : 2);
    };
    // The sort has to be stable, because rows of equal rank are to stay in the order in which they
    // were changed.
    std::stable_sort(grupy.begin(), grupy.end(),
        [&](const TGrupa& a, const TGrupa& b) { return ranga(a.Tab) < ranga(b.Tab); });
    for (const TGrupa& g : grupy) {
        // A group like "IUD" was added and removed within the batch, so it left nothing to report.
        if (g.Rodzaje.isEmpty() || g.Tab == QLatin1String("name_phonetic")
            || (g.Rodzaje.startsWith(QLatin1Char('I')) && g.Rodzaje.contains(QLatin1Char('D'))))
            continue;
        const QJsonObject stare = ObiektZdjecia(g.Zdjecie);
        QString linia;
        // A deletion in a group that does not start with an insertion means that the row existed
        // before the batch, so it is described from the old snapshot.
        if (g.Rodzaje.contains(QLatin1Char('D'))) {
            linia = Formatuj(rsUsunietoObiekt, {OpisObiektu(db, g.Tab, stare, g.Wiersz)});
        } else {
            const QJsonObject nowe = ObiektZdjecia(NastepnyStan(db, g.Tab, g.Wiersz, g.Ostatni));
            if (g.Rodzaje.startsWith(QLatin1Char('I'))) {
                linia = Formatuj(rsDopisanoObiekt, {OpisObiektu(db, g.Tab, nowe, g.Wiersz)});
            } else {
                // Compares the state before the batch with the state it left. Nothing remains when
                // a value was changed and set back or when just a passed-over member such as
                // updated_at differs, and such a row is neither listed nor counted.
                const QString roznice = RoznicePol(stare, nowe, 4, KluczeZdjecia(g.Zdjecie));
                if (roznice.isEmpty())
                    continue;
                linia = Formatuj(rsZmienionoObiekt, {OpisObiektu(db, g.Tab, nowe.isEmpty() ? stare : nowe, g.Wiersz)})
                    + QStringLiteral(" (") + roznice + QLatin1Char(')');
            }
        }
        ++ile;
        if (lista.size() < limit)
            lista.append(linia);
    }
    return lista;
}

// ---------------------------------------------------------------- undo

QString PozniejszeWpisy(TKroDb& db, qint64 wpisId)
{
    struct TPozniejszy {
        qint64 Id;
        QString Czas;
        QString Etykieta;
    };
    QVector<TPozniejszy> pozniejsze;
    // Finds later finished batches that touched at least one row, same table and number, of this
    // batch. Batches already undone have another status and no longer stand in the way. The newest
    // comes first, the order in which they have to be undone.
    for (auto z
         = db.Zapytanie(QStringLiteral("SELECT b.id, datetime(b.started_at, 'localtime'), b.label FROM undo_batch b "
                                       "WHERE b.id > ? AND b.status = ? AND EXISTS (SELECT 1 FROM undo_row r "
                                       "JOIN undo_row m ON m.tab = r.tab AND m.row_id = r.row_id AND m.batch_id = ? "
                                       "WHERE r.batch_id = b.id) ORDER BY b.id DESC"),
             {ParamLiczba(wpisId), ParamTekst(QString::fromLatin1(kStatusGotowy)), ParamLiczba(wpisId)});
         !z->KoniecWierszy; z->Dalej())
        pozniejsze.append({z->PoleNr(0).JakoLiczba64(), z->PoleNr(1).JakoTekst(), z->PoleNr(2).JakoTekst()});
    QString wynik;
    // Names three batches at most: with five in the way the text lists three and adds that 2 more
    // follow. A batch opened by a trigger has an empty label, so its first described change stands
    // in for it.
    for (int i = 0; i < pozniejsze.size() && i < 3; ++i) {
        QString etykieta = pozniejsze[i].Etykieta;
        if (etykieta.isEmpty()) {
            int ile = 0;
            const QStringList l = OpiszWpis(db, pozniejsze[i].Id, 1, ile);
            if (!l.isEmpty())
                etykieta = l.first();
        }
        wynik += kCrLf + Formatuj(rsPozniejszyWpis, {pozniejsze[i].Id, pozniejsze[i].Czas, etykieta});
    }
    if (pozniejsze.size() > 3)
        wynik += kCrLf + QStringLiteral("  ") + Formatuj(rsIJeszcze, {qint64(pozniejsze.size() - 3)});
    return wynik;
}

// Decides whether a batch may be undone, and if not leaves the message for the user in powod.
// CofnijWpis calls it again itself, so asking earlier just serves to show the answer beforehand.
bool MoznaCofnac(TKroDb& db, qint64 wpisId, QString& powod)
{
    powod.clear();
    auto z = db.Zapytanie(QStringLiteral("SELECT status, EXISTS (SELECT 1 FROM undo_row r WHERE r.batch_id = b.id) "
                                         "FROM undo_batch b WHERE b.id = ?"),
        {ParamLiczba(wpisId)});
    if (z->KoniecWierszy) {
        powod = rsBrakWpisu;
        return false;
    }
    const QString status = z->PoleNr(0).JakoTekst();
    const bool saWiersze = z->PoleNr(1).JakoLiczba() == 1;
    z.reset();
    // A finished batch whose rows are missing gets the same answer as an outdated one, since there
    // is no content to restore from.
    if (status == QLatin1String(kStatusCofniety))
        powod = rsWpisCofniety;
    else if (status == QLatin1String(kStatusWToku))
        powod = rsWpisTrwa;
    else if (status == QLatin1String(kStatusPusty))
        powod = rsWpisPusty;
    else if (status == QLatin1String(kStatusPrzedawniony) || !saWiersze)
        powod = rsWpisPrzedawniony;
    if (!powod.isEmpty())
        return false;
    // Rows of a table that the file no longer has cannot come back.
    const QStringList znane = TabeleDziennika(db);
    for (const QString& t : TabeleWpisu(db, wpisId))
        if (!znane.contains(t)) {
            powod = Formatuj(rsNieznanaTabela, {t});
            return false;
        }
    const QString pozniej = PozniejszeWpisy(db, wpisId);
    if (!pozniej.isEmpty()) {
        powod = rsKolizje.Tekst() + pozniej;
        return false;
    }
    // A deleted file of the media store must be able to come back with its row.
    const QStringList bezPowrotu = PlikiBezPowrotu(db, KatalogProgramu(), wpisId);
    if (!bezPowrotu.isEmpty()) {
        powod = Formatuj(rsPlikiBezPowrotu, {kCrLf + kCrLf, bezPowrotu.join(kCrLf)});
        return false;
    }
    return true;
}

namespace {

void Dopisz(QStringList* log, const QString& linia)
{
    if (log)
        log->append(linia);
}

// The undo inside its transaction. Every row the batch changed is one group
// (table, row) with the kind of its first and of its last change: a row
// whose first change is an update or a deletion existed before the batch and
// gets back the snapshot of that first change, whatever the batch did to it
// afterwards; a row whose first change is an insertion is removed unless the
// batch deleted it again.
void CofnijWTransakcji(TKroDb& db, qint64 wpisId, QStringList* log)
{
    const TKroParam wpis = ParamLiczba(wpisId);
    // The tables are handled in list order, so a restored child may come back before its parent.
    // Deferral lets the links be broken on the way and has them counted at the end; SQLite drops
    // the setting by itself when the transaction ends.
    db.Wykonaj(QStringLiteral("PRAGMA defer_foreign_keys = ON"));
    // One line for each changed row. For records of kinds U, U and D it holds rodzaj U, ostatni D
    // and in pierwszy the id of the first U, whose snapshot is the state to return to. The steps
    // below choose their rows by these two kinds.
    db.Wykonaj(QStringLiteral("CREATE TEMP TABLE IF NOT EXISTS dz_grupy (tab TEXT NOT NULL, row_id INTEGER NOT NULL, "
                              "pierwszy INTEGER NOT NULL, rodzaj TEXT NOT NULL, ostatni TEXT NOT NULL, "
                              "PRIMARY KEY (tab, row_id))"));
    db.Wykonaj(QStringLiteral("DELETE FROM temp.dz_grupy"));
    db.WykonajZ(QStringLiteral("INSERT INTO temp.dz_grupy(tab, row_id, pierwszy, rodzaj, ostatni) "
                               "SELECT g.tab, g.row_id, g.p, a.kind, b.kind FROM (SELECT tab, row_id, MIN(id) AS p, "
                               "MAX(id) AS q FROM undo_row WHERE batch_id = ? GROUP BY tab, row_id) g "
                               "JOIN undo_row a ON a.id = g.p JOIN undo_row b ON b.id = g.q"),
        {wpis});

    const QStringList tabele = TabeleDziennika(db);
    struct TTabela {
        QString Nazwa;
        QString Cel; // main."name"
        QString Klucz;
        QVector<TKolumna> Kolumny;
        bool Uuid = false;
    };
    QVector<TTabela> zmienione;
    for (const QString& t : tabele) {
        if (db.LiczbaZ(QStringLiteral("SELECT COUNT(*) FROM temp.dz_grupy WHERE tab = ?"), {ParamTekst(t)}) == 0)
            continue;
        TTabela x;
        x.Nazwa = t;
        x.Cel = QStringLiteral("main.") + CytujIdentyfikator(t);
        x.Kolumny = KolumnyTabeli(db, t);
        if (x.Kolumny.isEmpty())
            continue;
        x.Klucz = KluczTabeli(x.Kolumny);
        x.Uuid = MaKolumne(x.Kolumny, QStringLiteral("uuid"));
        zmienione.append(x);
    }

    // Rows that existed before the batch: their content, or the row itself.
    for (const TTabela& t : zmienione) {
        const TKroParam tab = ParamTekst(t.Nazwa);
        const QString jest = QStringLiteral("EXISTS (SELECT 1 FROM %1 x WHERE x.%2 = g.row_id)").arg(t.Cel, t.Klucz);
        // A row that the batch deleted should be absent now. If its number is in use, another row
        // has taken it, and restoring would overwrite that one, so the exception ends the undo
        // before this table is touched.
        const qint64 zajety = db.LiczbaZ(QStringLiteral("SELECT g.row_id FROM temp.dz_grupy g WHERE g.tab = ? "
                                                        "AND g.rodzaj <> 'I' AND g.ostatni = 'D' AND ")
                + jest + QStringLiteral(" ORDER BY g.row_id LIMIT 1"),
            {tab});
        if (zajety != 0)
            throw EKroDziennik(Formatuj(rsNumerZajety, {t.Nazwa, zajety}));
        // Both counts are taken before any write, because each restored row would move from the
        // second group to the first. For the same reason the contents are put back before missing
        // rows are inserted.
        const qint64 tresc = db.LiczbaZ(
            QStringLiteral("SELECT COUNT(*) FROM temp.dz_grupy g WHERE g.tab = ? AND g.rodzaj <> 'I' AND ") + jest,
            {tab});
        const qint64 usuniete = db.LiczbaZ(
            QStringLiteral("SELECT COUNT(*) FROM temp.dz_grupy g WHERE g.tab = ? AND g.rodzaj <> 'I' AND NOT ") + jest,
            {tab});
        if (tresc > 0) {
            QStringList ustaw;
            for (const TKolumna& k : t.Kolumny) {
                if (k.Nazwa.compare(QLatin1String("id"), Qt::CaseInsensitive) == 0)
                    continue;
                // json_type gives SQL NULL only for a member that is absent; a stored null reads
                // as the text 'null'. A field that was empty before the batch is therefore emptied
                // again and not mistaken for a column the snapshot does not know.
                const QString c = CytujIdentyfikator(k.Nazwa);
                const QString s = SciezkaJson(k.Nazwa);
                // A column added after the snapshot keeps its value.
                ustaw.append(QStringLiteral("%1 = CASE WHEN json_type(u.snapshot, %2) IS NULL THEN %3.%1 "
                                            "ELSE json_extract(u.snapshot, %2) END")
                                 .arg(c, s, CytujIdentyfikator(t.Nazwa)));
            }
            // Each row is joined through pierwszy to its first record in the batch, so several
            // updates are undone in one step and the states in between never matter.
            if (!ustaw.isEmpty())
                db.WykonajZ(
                    QStringLiteral("UPDATE %1 SET %2 FROM temp.dz_grupy g JOIN main.undo_row u "
                                   "ON u.id = g.pierwszy WHERE g.tab = ? AND g.rodzaj <> 'I' AND %3.%4 = g.row_id")
                        .arg(t.Cel, ustaw.join(QStringLiteral(", ")), CytujIdentyfikator(t.Nazwa), t.Klucz),
                    {tab});
            Dopisz(log, Formatuj(rsPrzywroconoTresc, {t.Nazwa, tresc}));
        }
        if (usuniete > 0) {
            QStringList kolumny, wartosci;
            if (t.Klucz == QLatin1String("rowid")) {
                // A table keyed by rowid gets its rows back under their old numbers.
                kolumny.append(QStringLiteral("rowid"));
                wartosci.append(QStringLiteral("g.row_id"));
            }
            for (const TKolumna& k : t.Kolumny) {
                kolumny.append(CytujIdentyfikator(k.Nazwa));
                wartosci.append(QStringLiteral("json_extract(u.snapshot, %1)").arg(SciezkaJson(k.Nazwa)));
            }
            db.WykonajZ(QStringLiteral("INSERT INTO %1(%2) SELECT %3 FROM temp.dz_grupy g JOIN main.undo_row u "
                                       "ON u.id = g.pierwszy WHERE g.tab = ? AND g.rodzaj <> 'I' AND NOT ")
                            .arg(t.Cel, kolumny.join(QStringLiteral(", ")), wartosci.join(QStringLiteral(", ")))
                    + jest + QStringLiteral(" ORDER BY g.row_id"),
                {tab});
            Dopisz(log, Formatuj(rsPrzywroconoUsuniete, {t.Nazwa, usuniete}));
        }
    }

    // Every row deleted from here on is noted, so that rows which go along
    // with the batch's own through cascades and clean-up triggers show.
    db.Wykonaj(
        QStringLiteral("CREATE TEMP TABLE IF NOT EXISTS dz_zabrane (tab TEXT NOT NULL, row_id INTEGER NOT NULL)"));
    db.Wykonaj(QStringLiteral("DELETE FROM temp.dz_zabrane"));
    for (const QString& t : tabele) {
        const QVector<TKolumna> kolumny = KolumnyTabeli(db, t);
        if (kolumny.isEmpty())
            continue;
        // These triggers are made only now, after rows have been restored, so they see just the
        // deletions of the step below. SQLite runs delete triggers for rows removed by a cascade
        // too, which is how rows beyond the batch's own are noticed.
        db.Wykonaj(QStringLiteral("CREATE TEMP TRIGGER %1 AFTER DELETE ON main.%2 BEGIN "
                                  "INSERT INTO dz_zabrane(tab, row_id) VALUES (%3, OLD.%4); END")
                       .arg(CytujIdentyfikator(QStringLiteral("dz_w_") + t), CytujIdentyfikator(t), CytujSql(t),
                           KluczTabeli(kolumny)));
    }

    for (const TTabela& t : zmienione) {
        const TKroParam tab = ParamTekst(t.Nazwa);
        const qint64 dopisane
            = db.LiczbaZ(QStringLiteral("SELECT COUNT(*) FROM temp.dz_grupy WHERE tab = ? AND rodzaj = 'I'"), {tab});
        // Rows the batch added and deleted again are not there to remove. If it added five and
        // deleted two of them, dopisane is 5 and doZdjecia 3.
        const qint64 doZdjecia = db.LiczbaZ(
            QStringLiteral("SELECT COUNT(*) FROM temp.dz_grupy WHERE tab = ? AND rodzaj = 'I' AND ostatni <> 'D'"),
            {tab});
        if (doZdjecia == 0)
            continue;
        QString sql = QStringLiteral("DELETE FROM %1 WHERE %2 IN (SELECT g.row_id FROM temp.dz_grupy g "
                                     "WHERE g.tab = ? AND g.rodzaj = 'I' AND g.ostatni <> 'D')")
                          .arg(t.Cel, t.Klucz);
        TKroParamy p = {tab};
        if (t.Uuid) {
            // A number taken over later by another row is left alone.
            sql += QStringLiteral(" AND %1.\"uuid\" IS (SELECT json_extract(u.snapshot, '$.uuid') FROM temp.dz_grupy g "
                                  "JOIN main.undo_row u ON u.id = g.pierwszy WHERE g.tab = ? AND g.row_id = %1.%2)")
                       .arg(CytujIdentyfikator(t.Nazwa), t.Klucz);
            p.append(tab);
        }
        db.WykonajZ(sql, p);
        // changes() counts just the rows this DELETE removed itself, not those taken by triggers
        // or cascades, and has to be read before another statement replaces the count.
        const qint64 zdjete = db.Liczba(QStringLiteral("SELECT changes()"));
        if (zdjete < doZdjecia) {
            // Rows that went with an earlier table's rows (a cascade, a
            // clean-up trigger) are gone as the undo wants, not skipped.
            const qint64 pominiete = doZdjecia
                - db.LiczbaZ(QStringLiteral("SELECT COUNT(DISTINCT z.row_id) FROM temp.dz_zabrane z "
                                            "JOIN temp.dz_grupy g ON g.tab = z.tab AND g.row_id = z.row_id "
                                            "WHERE z.tab = ? AND g.rodzaj = 'I' AND g.ostatni <> 'D'"),
                    {tab});
            if (pominiete > 0)
                Dopisz(log, FormatLiczbyZ(pominiete, rsPominietoWiersze, {t.Nazwa, pominiete}));
        }
        Dopisz(log, Formatuj(rsZdjetoZTabeli, {t.Nazwa, dopisane}));
    }

    // Collects deleted rows that the batch did not insert. They were added to its rows later, and
    // the exception below undoes everything rather than lose them.
    QStringList zabrane;
    for (auto z
         = db.Zapytanie(QStringLiteral("SELECT z.tab, COUNT(DISTINCT z.row_id) FROM temp.dz_zabrane z "
                                       "WHERE NOT EXISTS (SELECT 1 FROM temp.dz_grupy g WHERE g.tab = z.tab "
                                       "AND g.row_id = z.row_id AND g.rodzaj = 'I') GROUP BY z.tab ORDER BY z.tab"));
         !z->KoniecWierszy; z->Dalej())
        zabrane.append(QStringLiteral("%1: %2").arg(z->PoleNr(0).JakoTekst()).arg(z->PoleNr(1).JakoLiczba64()));
    // The triggers go before the tables they write to, and both before the checks, so neither is
    // left behind on the way to an exception.
    for (const QString& t : tabele)
        db.Wykonaj(QStringLiteral("DROP TRIGGER IF EXISTS temp.") + CytujIdentyfikator(QStringLiteral("dz_w_") + t));
    db.Wykonaj(QStringLiteral("DROP TABLE IF EXISTS temp.dz_zabrane"));
    db.Wykonaj(QStringLiteral("DROP TABLE IF EXISTS temp.dz_grupy"));
    if (!zabrane.isEmpty())
        throw EKroDziennik(Formatuj(rsZabraneBlad, {zabrane.join(QStringLiteral(", "))}));
    // Checked here, before the commit would fail by itself, so that the user gets a message with a
    // count instead of a bare constraint error.
    if (db.SaOdroczoneNaruszenia()) {
        const qint64 n = db.Liczba(QStringLiteral("SELECT COUNT(*) FROM pragma_foreign_key_check"));
        throw EKroDziennik(FormatLiczby(n, rsNaruszeniaBlad));
    }
    db.WykonajZ(QStringLiteral("UPDATE undo_batch SET status = ?, undone_at = datetime('now') WHERE id = ?"),
        {ParamTekst(QString::fromLatin1(kStatusCofniety)), wpis});
}

// ---------------------------------------------------------------- set-wise undo

// One table of a batch that only inserted runs of keys: its rows of the
// batch are the keys Od..Do, every one of them there now as inserted.
struct TZakresWpisu {
    QString Nazwa;
    qint64 Od = 0;
    qint64 Do = 0;
    // Both ends belong to the run: keys 121 to 130 are 10 rows.
    qint64 Ile() const { return Do - Od + 1; }
};

// A delete trigger lifted for the deletion and made again from its text.
struct TWyzwalaczZdjety {
    QString Nazwa; // schema-qualified and quoted
    QString Tekst;
};

struct TPlanZakresow {
    QVector<TZakresWpisu> Tabele; // in the order of TabeleDziennika
    QMap<QString, QVector<TWyzwalaczZdjety>> Wyzwalacze; // by table
};

// What a trigger fires on, by its text: "delete", "insert" or "update";
// empty for a text that does not read as a trigger.
QString ZdarzenieWyzwalacza(const QString& sql)
{
    const QStringList t = TokenySql(sql);
    qsizetype i = 0;
    // Steps past the next word if it is the expected one and otherwise stays put, so optional
    // words can be tried one after another.
    const auto jest = [&](const char* slowo) {
        if (i < t.size() && t.at(i) == QLatin1String(slowo)) {
            ++i;
            return true;
        }
        return false;
    };
    if (!jest("create"))
        return QString();
    if (!jest("temp"))
        jest("temporary");
    if (!jest("trigger"))
        return QString();
    // An IF has to be followed by NOT EXISTS; anything else does not read as a trigger.
    if (jest("if") && !(jest("not") && jest("exists")))
        return QString();
    ++i; // the name
    if (i < t.size() && t.at(i) == QLatin1String("."))
        i += 2;
    // The timing word is optional, and the short circuit consumes at most one. Only INSTEAD
    // without OF is refused. For "create trigger sprz_person after delete on person" the index
    // then stands at delete, which is the answer.
    if (!jest("before") && !jest("after") && jest("instead") && !jest("of"))
        return QString();
    if (i >= t.size())
        return QString();
    const QString zdarzenie = t.at(i);
    return zdarzenie == QLatin1String("delete") || zdarzenie == QLatin1String("insert")
            || zdarzenie == QLatin1String("update")
        ? zdarzenie
        : QString();
}

const TZakresWpisu* ZakresTabeli(const TPlanZakresow& plan, const QString& tabela)
{
    // The pointer leads into the plan's own vector and holds only as long as that vector is not
    // changed. Null means that the table has no run in the plan.
    for (const TZakresWpisu& z : plan.Tabele)
        if (z.Nazwa.compare(tabela, Qt::CaseInsensitive) == 0)
            return &z;
    return nullptr;
}

// The span of the table's keys, MAX - MIN + 1 (0 when empty).
qint64 RozpietoscKluczy(TKroDb& db, const QString& tabela)
{
    // Two separate subqueries let SQLite read just the two ends of the key tree instead of
    // scanning. The span is an upper limit for the number of rows: keys 5 to 14 give 10 even if
    // some in between are missing.
    const QString t = QStringLiteral("main.") + CytujIdentyfikator(tabela);
    return db.Liczba(
        QStringLiteral("SELECT COALESCE((SELECT MAX(id) FROM %1) - (SELECT MIN(id) FROM %1) + 1, 0)").arg(t));
}

// The batch's rows of one table as a run of keys, when it only inserted
// them (and perhaps changed them afterwards) and every one is there now as
// inserted: the same uuid as its insertion noted.
std::optional<TZakresWpisu> ZakresWpisuWTabeli(TKroDb& db, qint64 wpisId, const QString& tabela)
{
    const TKroParam wpis = ParamLiczba(wpisId), tab = ParamTekst(tabela);
    // The key: the column id that stands for the rowid.
    if (db.LiczbaZ(QStringLiteral("SELECT COUNT(*) = 1 AND SUM(name = 'id' AND upper(type) = 'INTEGER') = 1 "
                                  "FROM pragma_table_info(?, 'main') WHERE pk > 0"),
            {tab})
        != 1)
        return std::nullopt;
    // Insertions and changes only (the index on (batch_id, tab, kind) finds
    // any other kind at once).
    for (const char* inny : {"kind < 'I'", "kind > 'I' AND kind < 'U'", "kind > 'U'"})
        if (db.LiczbaZ(QStringLiteral("SELECT EXISTS (SELECT 1 FROM undo_row WHERE batch_id = ? AND tab = ? AND ")
                    + QLatin1String(inny) + QLatin1Char(')'),
                {wpis, tab})
            == 1)
            return std::nullopt;
    const QString wstawione = QStringLiteral("FROM undo_row WHERE batch_id = ? AND tab = ? AND kind = 'I'");
    const qint64 ile = db.LiczbaZ(QStringLiteral("SELECT COUNT(*) ") + wstawione, {wpis, tab});
    if (ile < 1)
        return std::nullopt;
    TZakresWpisu z;
    z.Nazwa = tabela;
    // For an unbroken run the ends and the count must agree: 121 to 130 with 10 insertions passes,
    // as 130 - 121 is 10 - 1. The check on distinct keys is needed as well, since insertions of
    // 121, 121 and 123 also count three over a span of three. The subtraction is done unsigned
    // because the distance between extreme keys may not fit a signed number.
    z.Od = db.LiczbaZ(QStringLiteral("SELECT MIN(row_id) ") + wstawione, {wpis, tab});
    z.Do = db.LiczbaZ(QStringLiteral("SELECT MAX(row_id) ") + wstawione, {wpis, tab});
    // One insertion for every key from the lowest to the highest.
    if (z.Do < z.Od || quint64(z.Do) - quint64(z.Od) != quint64(ile - 1)
        || db.LiczbaZ(QStringLiteral("SELECT COUNT(*) FROM (SELECT DISTINCT row_id ") + wstawione + QLatin1Char(')'),
               {wpis, tab})
            != ile)
        return std::nullopt;
    // Every change is one of a row after the batch inserted it.
    if (db.LiczbaZ(QStringLiteral("SELECT EXISTS (SELECT 1 FROM undo_row u WHERE u.batch_id = ? AND u.tab = ? "
                                  "AND u.kind = 'U' AND NOT EXISTS (SELECT 1 FROM undo_row i WHERE i.batch_id = "
                                  "u.batch_id AND i.tab = u.tab AND i.kind = 'I' AND i.row_id = u.row_id "
                                  "AND i.id < u.id))"),
            {wpis, tab})
        == 1)
        return std::nullopt;
    const QString cel = QStringLiteral("main.") + CytujIdentyfikator(tabela);
    // Counts the inserted rows still there. With a uuid the living row has to give the same JSON
    // text as its insertion record, which excludes a number reused by another row; without one,
    // being present in the range is all that can be tested. Fewer rows than insertions sends the
    // batch to the undo row by row.
    const qint64 sa = MaKolumne(KolumnyTabeli(db, tabela), QStringLiteral("uuid"))
        ? db.LiczbaZ(QStringLiteral("SELECT COUNT(*) FROM undo_row i JOIN %1 x ON x.id = i.row_id "
                                    "WHERE i.batch_id = ? AND i.tab = ? AND i.kind = 'I' "
                                    "AND i.snapshot = json_object('uuid', x.\"uuid\")")
                         .arg(cel),
            {wpis, tab})
        : db.LiczbaZ(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE id BETWEEN ? AND ?").arg(cel),
            {ParamLiczba(z.Od), ParamLiczba(z.Do)});
    if (sa != ile)
        return std::nullopt;
    return z;
}

// Whether a row of tabela outside its own run of the plan (all of its rows
// when it has none) has kolumna within the run cel, and rodzajKolumna equal
// to rodzaj when given (a link's target type).
bool OdwolanieSpoza(TKroDb& db, const TPlanZakresow& plan, const QString& tabela, const QString& kolumna,
    const TZakresWpisu& cel, const QString& rodzajKolumna = QString(), const QString& rodzaj = QString())
{
    const QString t = QStringLiteral("main.") + CytujIdentyfikator(tabela);
    // With "+" before the columns SQLite reads the rows by their keys
    // rather than by an index of the columns.
    const auto warunek = [&](const char* przed) {
        return QStringLiteral("%1c.%2 BETWEEN ? AND ?").arg(QLatin1String(przed), CytujIdentyfikator(kolumna))
            + (rodzajKolumna.isEmpty()
                    ? QString()
                    : QStringLiteral(" AND %1c.%2 = ?").arg(QLatin1String(przed), CytujIdentyfikator(rodzajKolumna)));
    };
    // The parameters are bound by position, so their order follows the text of the condition; the
    // key limits are joined in front or behind according to where they stand in each query.
    TKroParamy p = {ParamLiczba(cel.Od), ParamLiczba(cel.Do)};
    if (!rodzajKolumna.isEmpty())
        p.append(ParamTekst(rodzaj));
    const auto istnieje = [&](const QString& sql, const TKroParamy& par) { return db.LiczbaZ(sql, par) == 1; };
    // If the run is 121 to 1120 and the keys span 1 to 1120, 120 keys lie outside against 1000
    // inside, and the rows below and above the run are read directly. If the outside is the larger
    // part, the referring column is searched and rows of the run itself are filtered out. Links
    // from within the run do not matter, as those rows are deleted too.
    const TZakresWpisu* wlasny = ZakresTabeli(plan, tabela);
    if (!wlasny)
        return istnieje(QStringLiteral("SELECT EXISTS (SELECT 1 FROM %1 c WHERE %2)").arg(t, warunek("")), p);
    // The rows outside the run are read by their keys when there are fewer
    // of them than in it, else the run's referrers by their index.
    if (RozpietoscKluczy(db, tabela) - wlasny->Ile() < wlasny->Ile())
        return istnieje(QStringLiteral("SELECT EXISTS (SELECT 1 FROM %1 c WHERE c.id < ? AND %2)").arg(t, warunek("+")),
                   PolaczParamy({ParamLiczba(wlasny->Od)}, p))
            || istnieje(QStringLiteral("SELECT EXISTS (SELECT 1 FROM %1 c WHERE c.id > ? AND %2)").arg(t, warunek("+")),
                PolaczParamy({ParamLiczba(wlasny->Do)}, p));
    return istnieje(
        QStringLiteral("SELECT EXISTS (SELECT 1 FROM %1 c WHERE %2 AND c.id NOT BETWEEN ? AND ?)").arg(t, warunek("")),
        PolaczParamy(p, {ParamLiczba(wlasny->Od), ParamLiczba(wlasny->Do)}));
}

// The plan of a set-wise undo of the batch: its tables' runs, the delete
// triggers to lift. Nothing when any table of the batch is not such a run,
// when a row outside the runs refers to one by a foreign key or by a link
// that a clean-up trigger follows, or when a table has a delete trigger that
// is neither the journal's nor the program's clean-up one: the undo row by
// row then does what it does for them.
std::optional<TPlanZakresow> PlanZakresow(TKroDb& db, qint64 wpisId)
{
    TPlanZakresow plan;
    const QStringList wpisu = TabeleWpisu(db, wpisId);
    if (wpisu.isEmpty())
        return std::nullopt;
    const QStringList tabele = TabeleDziennika(db);
    for (const QString& t : wpisu)
        if (!tabele.contains(t))
            return std::nullopt;
    // Walking the full list rather than the batch's names puts the runs in the order of
    // TabeleDziennika. One unsuitable table is enough to give up the whole plan, so a batch is
    // never undone half by ranges and half by rows.
    for (const QString& t : tabele) {
        if (!wpisu.contains(t))
            continue;
        const std::optional<TZakresWpisu> z = ZakresWpisuWTabeli(db, wpisId, t);
        if (!z)
            return std::nullopt;
        plan.Tabele.append(*z);
    }

    // Foreign keys into the runs from any table of the file.
    for (const QString& dziecko : db.Tabele()) {
        struct TKlucz {
            QString Rodzic, Kolumna, Do;
            int Kolumn = 0;
        };
        // foreign_key_list gives one line for each column of a key, all with the same id. Grouping
        // by id makes Kolumn 2 or more for a compound key, which a single key range cannot check.
        // The "to" column is NULL when the key refers to the parent's primary key without naming
        // it, and so counts as id here.
        QMap<qint64, TKlucz> klucze;
        for (auto k = db.Zapytanie(QStringLiteral("SELECT id, \"table\", \"from\", \"to\" "
                                                  "FROM pragma_foreign_key_list(?, 'main')"),
                 {ParamTekst(dziecko)});
             !k->KoniecWierszy; k->Dalej()) {
            TKlucz& x = klucze[k->PoleNr(0).JakoLiczba64()];
            x.Rodzic = k->PoleNr(1).JakoTekst();
            x.Kolumna = k->PoleNr(2).JakoTekst();
            x.Do = k->PoleNr(3).JakoTekst();
            ++x.Kolumn;
        }
        for (const TKlucz& x : std::as_const(klucze)) {
            const TZakresWpisu* rodzic = ZakresTabeli(plan, x.Rodzic);
            if (!rodzic)
                continue;
            // One integer column referring to the key; anything else is
            // left to the undo row by row.
            if (x.Kolumn != 1 || (!x.Do.isEmpty() && x.Do.compare(QLatin1String("id"), Qt::CaseInsensitive) != 0)
                || !db.LiczbaZ(QStringLiteral("SELECT COUNT(*) FROM pragma_table_info(?, 'main') WHERE name = ? "
                                              "COLLATE NOCASE AND upper(type) LIKE '%INT%'"),
                    {ParamTekst(dziecko), ParamTekst(x.Kolumna)})
                || OdwolanieSpoza(db, plan, dziecko, x.Kolumna, *rodzic))
                return std::nullopt;
        }
    }

    // The delete triggers of the runs' tables.
    for (const TZakresWpisu& z : plan.Tabele) {
        QVector<TWyzwalaczZdjety>& zdjete = plan.Wyzwalacze[z.Nazwa];
        QVector<QStringList> wyzwalacze;
        // Triggers on a table can live in the file or in this connection's temp schema, and both
        // kinds fire on a deletion, so both lists are read. They are gathered first because the
        // checks below run queries of their own.
        for (auto w = db.Zapytanie(QStringLiteral("SELECT 'main', name, sql FROM main.sqlite_master WHERE type = "
                                                  "'trigger' AND tbl_name = ? COLLATE NOCASE UNION ALL "
                                                  "SELECT 'temp', name, sql FROM temp.sqlite_master WHERE type = "
                                                  "'trigger' AND tbl_name = ? COLLATE NOCASE"),
                 {ParamTekst(z.Nazwa), ParamTekst(z.Nazwa)});
             !w->KoniecWierszy; w->Dalej())
            wyzwalacze.append({w->PoleNr(0).JakoTekst(), w->PoleNr(1).JakoTekst(), w->PoleNr(2).JakoTekst()});
        for (const QStringList& w : std::as_const(wyzwalacze)) {
            const QString& schemat = w.at(0);
            const QString& nazwa = w.at(1);
            const QString& tekst = w.at(2);
            // Only triggers that fire on deletion matter here. One whose text cannot be read might
            // be such a trigger, so it ends the plan.
            const QString zdarzenie = ZdarzenieWyzwalacza(tekst);
            if (zdarzenie == QLatin1String("insert") || zdarzenie == QLatin1String("update"))
                continue;
            if (zdarzenie.isEmpty())
                return std::nullopt;
            const QString pelna = schemat + QLatin1Char('.') + CytujIdentyfikator(nazwa);
            const QString poczatek = QStringLiteral("CREATE TRIGGER ");
            if (schemat == QLatin1String("temp") && nazwa == QStringLiteral("dz_") + z.Nazwa + QStringLiteral("_d")
                && tekst.startsWith(poczatek)) {
                // The journal's own, recording nothing now. SQLite keeps a
                // temporary trigger's text without its TEMP.
                zdjete.append({pelna, QStringLiteral("CREATE TEMP TRIGGER ") + tekst.mid(poczatek.size())});
                continue;
            }
            // The one other trigger accepted is the clean-up trigger sprz_ followed by the table
            // name, and WyzwalaczProgramu has to agree with its text. What it would delete is
            // known from TabelaPowiazan, so it can be lifted once no link from outside the runs
            // would be left pointing at nothing.
            if (schemat != QLatin1String("main")
                || nazwa.compare(QStringLiteral("sprz_") + z.Nazwa, Qt::CaseInsensitive) != 0
                || !WyzwalaczProgramu(nazwa, tekst))
                return std::nullopt;
            // The clean-up trigger deletes the links to the run's rows: none
            // may be outside the runs.
            for (const TPowiazanie& p : TabelaPowiazan())
                if (p.Cel.compare(z.Nazwa, Qt::CaseInsensitive) == 0 && db.TabelaIstnieje(p.Tabela)
                    && OdwolanieSpoza(
                        db, plan, p.Tabela, QStringLiteral("target_id"), z, QStringLiteral("target_type"), p.Kod))
                    return std::nullopt;
            zdjete.append({pelna, tekst});
        }
    }
    return plan;
}

// The deletion of the plan's runs, inside the undo's transaction with the
// foreign keys off: each run goes by its key range, with its table's delete
// triggers lifted meanwhile; a table left empty is cleared whole, one left
// with fewer rows than went gets its own indexes made again over the rest.
void UsunZakresy(TKroDb& db, qint64 wpisId, const TPlanZakresow& plan, QStringList* log)
{
    for (const TZakresWpisu& z : plan.Tabele) {
        const QString cel = QStringLiteral("main.") + CytujIdentyfikator(z.Nazwa);
        const QVector<TWyzwalaczZdjety> wyzwalacze = plan.Wyzwalacze.value(z.Nazwa);
        // The triggers are dropped so that they do not run for every row. It also matters for the
        // branch below: SQLite empties a table in one go only when the table has no triggers.
        for (const TWyzwalaczZdjety& w : wyzwalacze)
            db.Wykonaj(QStringLiteral("DROP TRIGGER ") + w.Nazwa);
        const qint64 rozpietosc = RozpietoscKluczy(db, z.Nazwa);
        // The plan has shown that every key of the run exists. If the span of the whole table is
        // no longer than the run, then no row lies outside it and the table can be emptied; a
        // single row below or above would make the span greater.
        if (rozpietosc == z.Ile()) {
            // Emptied at once, which SQLite does without reporting each row
            // to the connection's hook: the person list is told to read the
            // persons afresh.
            db.Wykonaj(QStringLiteral("DELETE FROM %1").arg(cel));
            if (z.Nazwa.compare(QLatin1String("person"), Qt::CaseInsensitive) == 0
                || z.Nazwa.compare(QLatin1String("person_name"), Qt::CaseInsensitive) == 0)
                db.ZmianyOsobBezWierszy();
        } else {
            QStringList indeksy;
            // With a span of 1200 and a run of 1000 at most 200 rows remain, so building the
            // indexes over them takes less than removing 1000 entries from each. Indexes without
            // SQL text belong to UNIQUE or PRIMARY KEY constraints and cannot be dropped, so the
            // query leaves them out.
            if (rozpietosc - z.Ile() < z.Ile()) {
                QStringList nazwy;
                for (auto w
                     = db.Zapytanie(QStringLiteral("SELECT name, sql FROM main.sqlite_master WHERE type = "
                                                   "'index' AND tbl_name = ? COLLATE NOCASE AND sql IS NOT NULL"),
                         {ParamTekst(z.Nazwa)});
                     !w->KoniecWierszy; w->Dalej()) {
                    nazwy.append(w->PoleNr(0).JakoTekst());
                    indeksy.append(w->PoleNr(1).JakoTekst());
                }
                for (const QString& n : nazwy)
                    db.Wykonaj(QStringLiteral("DROP INDEX main.") + CytujIdentyfikator(n));
            }
            db.WykonajZ(QStringLiteral("DELETE FROM %1 WHERE id BETWEEN ? AND ?").arg(cel),
                {ParamLiczba(z.Od), ParamLiczba(z.Do)});
            for (const QString& sql : std::as_const(indeksy))
                db.Wykonaj(sql);
        }
        // The triggers are made again from their stored text before the next table. All of this
        // runs in one transaction, so a failure in between brings back the dropped triggers and
        // indexes together with the rows.
        for (const TWyzwalaczZdjety& w : wyzwalacze)
            db.Wykonaj(w.Tekst);
        Dopisz(log, Formatuj(rsZdjetoZTabeli, {z.Nazwa, z.Ile()}));
    }
    db.WykonajZ(QStringLiteral("UPDATE undo_batch SET status = ?, undone_at = datetime('now') WHERE id = ?"),
        {ParamTekst(QString::fromLatin1(kStatusCofniety)), ParamLiczba(wpisId)});
}

// The set-wise undo when the batch allows it, in a transaction of its own
// with the connection's foreign keys off (they can only be switched outside
// a transaction; the plan holds that nothing outside the runs refers to
// them); false, with nothing written, when it does not.
bool CofnijZakresami(TKroDb& db, qint64 wpisId, QStringList* log)
{
    if (db.Glebokosc() != 0)
        return false;
    const bool klucze = db.Liczba(QStringLiteral("PRAGMA foreign_keys")) != 0;
    const qint64 pamiec = db.Liczba(QStringLiteral("PRAGMA cache_size"));
    bool powiekszona = false;
    // Gives the connection its former settings back, and only those that were changed: the cache
    // size if it was raised, the foreign keys if they were on before.
    const auto przywroc = [&] {
        if (powiekszona)
            db.Wykonaj(QStringLiteral("PRAGMA cache_size = %1").arg(pamiec));
        if (klucze)
            db.WykonajPozaBlokiem(QStringLiteral("PRAGMA foreign_keys = ON"), {});
    };
    bool zrobione = false;
    try {
        if (klucze)
            db.WykonajPozaBlokiem(QStringLiteral("PRAGMA foreign_keys = OFF"), {});
        // The switch is read back instead of assumed, as SQLite ignores it silently inside a
        // transaction. If the keys are still on, nothing is done here and the undo row by row
        // takes over.
        if (db.Liczba(QStringLiteral("PRAGMA foreign_keys")) == 0)
            WBloku(db, [&] {
                // The plan is made inside the same block as the deletion, so both see the same
                // rows.
                const std::optional<TPlanZakresow> plan = PlanZakresow(db, wpisId);
                if (!plan)
                    return;
                // Every page the deletion frees is written twice (its old
                // content into the rollback journal, zeros into the file):
                // for a family larger than the usual 64 MiB of cache, a
                // cache as large as the file, up to 512 MiB, spares the
                // syncs of writing them out before the commit.
                const qint64 strona = db.Liczba(QStringLiteral("PRAGMA page_size"));
                const qint64 plikKiB = db.Liczba(QStringLiteral("PRAGMA page_count")) * strona / 1024;
                const qint64 kib = qMin<qint64>(512 * 1024, plikKiB);
                // SQLite gives cache_size in KiB when negative and in pages when positive, so both
                // are brought to KiB: -2000 is 2000 KiB, and 2000 pages of 4096 bytes are 8000
                // KiB. A file of 300 MiB is above the limit and gets a cache of 307200 KiB, unless
                // the present one is already that large.
                if (plikKiB > 64 * 1024 && kib > (pamiec < 0 ? -pamiec : pamiec * strona / 1024)) {
                    db.Wykonaj(QStringLiteral("PRAGMA cache_size = -%1").arg(kib));
                    powiekszona = true;
                }
                UsunZakresy(db, wpisId, *plan, log);
                zrobione = true;
            });
    } catch (...) {
        // A failure while restoring the settings is swallowed, so that the caller gets the
        // exception that stopped the undo and not a later one.
        try {
            przywroc();
        } catch (const EKro&) {
        }
        throw;
    }
    przywroc();
    return zrobione;
}

} // namespace

bool CofniecieZakresami(TKroDb& db, qint64 wpisId)
{
    // Answers whether the batch has a plan for the undo by ranges, without writing anything. It
    // does not ask MoznaCofnac, so a yes does not mean that the batch may be undone.
    return db.Otwarta() && PlanZakresow(db, wpisId).has_value();
}

// The entry point of an undo; it throws EKroDziennik with the message of MoznaCofnac when the
// batch cannot be undone. The lines for the log are gathered apart and handed over at the end, so
// a failed undo leaves the caller's log as it was.
void CofnijWpis(TKroDb& db, qint64 wpisId, QStringList* log, TSposobCofniecia sposob)
{
    WymagajOtwartej(db);
    QString powod;
    if (!MoznaCofnac(db, wpisId, powod))
        throw EKroDziennik(powod);
    // No block may be open here, because CofnijZakresami declines inside one and can switch the
    // foreign keys only outside a transaction.
    ZakonczOtwartyBlok(db);
    QStringList linie;
    // The undo writes to the same tables as any edit, so with recording on it would be journalled
    // as a new batch. Recording has to come back on every way out, hence the catch below that
    // turns it on and passes the exception along.
    WylaczDziennik(db, true);
    try {
        // The way by ranges is tried first unless the caller asks for the other. When it returns
        // false it has written nothing, so the undo row by row starts from the unchanged state.
        if (sposob == TSposobCofniecia::WierszPoWierszu || !CofnijZakresami(db, wpisId, &linie))
            WBloku(db, [&] { CofnijWTransakcji(db, wpisId, &linie); });
    } catch (...) {
        WylaczDziennik(db, false);
        throw;
    }
    // Files of media rows the undo brought back return from the batch's
    // trash; a row that follows its file to a free name is part of the undo,
    // not a change of its own. The undo itself stands whatever happens here.
    try {
        PrzywrocZKosza(db, KatalogProgramu(), wpisId);
    } catch (const EKro&) {
    }
    // Recording returns only after the files are back, since restoring them may still change media
    // rows.
    WylaczDziennik(db, false);
    if (log) {
        log->append(linie);
        log->append(rsWpisCofnietyLog.Tekst());
    }
}
