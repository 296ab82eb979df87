// The Lintar import and the subset save at 100,000 persons. A plain timing
// program (each run is too long for repeated runs):
// - a generated Lintar export of 100,000 persons (names, birth and death
//   with dates and places, occupations, godparents for a tenth, labels),
//   50,000 families with church weddings and two children each, 2,000
//   places, 1,000 sources and 100,000 citations, imported into an empty
//   family with the journal's triggers inside one import batch; floors: the
//   reading and parsing of the file alone, and the same import into a
//   family without the journal. Goal: under 20 s.
// - half of a family of 100,000 persons (two unrelated families of 50,000,
//   the proband in the first) saved into a new family file; floor: the copy
//   of the whole family file with VACUUM INTO. Goal: under 10 s.
// KRO_BENCH_OSOB changes the size.
#include "app/KroProgram.h"
#include "core/KroDb.h"
#include "core/KroRodzina.h"
#include "core/KroUndo.h"
#include "imports/KroLtImport.h"
#include "imports/KroPodzbior.h"

#include "BenchRodzina.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdio>

namespace {

// Set once before main runs. An unset or empty variable gives 100000; otherwise its integer value
// sets the size of both the import and the subset part.
const int kOsob
    = qEnvironmentVariableIsEmpty("KRO_BENCH_OSOB") ? 100000 : qEnvironmentVariableIntValue("KRO_BENCH_OSOB");

// An xorshift generator: three shift-and-xor steps move the 64-bit state on, and the remainder
// brings it into 0 to zakres - 1. The fixed seed makes repeated runs of one build write the same
// export, so their times can be compared. The state must not start at zero, since xorshift would
// then stay at zero, and zakres must not be zero because it is the divisor.
struct TLos {
    quint64 s = 0x9E3779B97F4A7C15ull;
    quint32 operator()(quint32 zakres)
    {
        s ^= s << 13;
        s ^= s >> 7;
        s ^= s << 17;
        return quint32(s % zakres);
    }
};

// GenerujLt draws from these tables with the literal bounds 16 and 12. Whoever changes the number
// of surnames or given names must change los(16) or los(12) too, or the index can run past the end
// or miss entries.
const char* const kNazwiska[] = {"Kowalski", "Nowak", "Wiśniewska", "Wójcik", "Kamiński", "Lewandowska", "Zieliński",
    "Szymańska", "Woźniak", "Dąbrowski", "Kozłowska", "Jankowski", "Mazur", "Krawczyk", "Piotrowska", "Grabowski"};
const char* const kImiona[] = {"Jan", "Józef", "Maria", "Anna", "Zofia", "Stanisław", "Katarzyna", "Helena", "Piotr",
    "Franciszek", "Jadwiga", "Michał"};

// Writes the export as text, section by section. Records refer to each other in two ways: persons
// and families name a place by its text, which must match a NAZ written in the first section,
// while families and citations use numeric IDs, which run from 1 without gaps.
void GenerujLt(const QString& plik, int osob)
{
    QFile f(plik);
    if (!f.open(QIODevice::WriteOnly))
        std::abort();
    TLos los;
    QByteArray b;
    // Keeps the memory use flat: once the buffer passes 1 MiB it goes to the file and starts empty
    // again. Whatever is left below that size is written by the last f.write.
    auto splucz = [&] {
        if (b.size() > (1 << 20)) {
            f.write(b);
            b.clear();
        }
    };
    auto n = [](qint64 x) { return QByteArray::number(x); };
    // Adding 100 and keeping the last two digits pads with a zero: a drawn 4 becomes 105 and then
    // "05". With q = 1, day 5, month 11 and year 1800 the result is "#105111800". Days stop at 28,
    // so the date exists in every month.
    auto data = [&](int q, int rok) {
        const QByteArray d = n(100 + 1 + los(28)).right(2), m = n(100 + 1 + los(12)).right(2);
        return "#" + n(q) + d + m + n(rok);
    };
    constexpr int kMiejsc = 2000, kZrodel = 1000;
    b += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<BazaLTGeno Nazwa=\"Generator\" Autor=\"bench\" Wersja=\"1\">\n";
    b += "<Miejsca>\n";
    for (int i = 1; i <= kMiejsc; ++i) {
        // SZ has a decimal comma and DL a decimal point, so the import meets both notations. Place
        // 7 gets "51,5" and "21.25".
        b += "<Miejsce ID=\"" + n(i) + "\" NAZ=\"Miejscowość " + n(i) + "\" WOJ=\"województwo " + n(i % 16) + "\" SZ=\""
            + n(49 + i % 5) + ",5\" DL=\"" + n(14 + i % 10) + ".25\"/>\n";
        splucz();
    }
    b += "</Miejsca>\n<Osoby>\n";
    for (int i = 1; i <= osob; ++i) {
        // Births fall in 1750 to 1949 and the death is put 50 years later, so a death year never
        // comes before the birth year.
        const int rok = 1750 + int(los(200));
        // Odd IDs get Plec 1 and even IDs get 0. The families below rely on this when they take an
        // odd ID as Maz and the next even one as Zona. The tag stays open here so that the baptism
        // attributes can still be added.
        b += "<Osoba ID=\"" + n(i) + "\" Plec=\"" + n(i % 2) + "\" Zmarla=\"" + n(i % 3 ? 1 : 0) + "\" ImiePierwsze=\""
            + kImiona[los(12)] + "\" Nazwisko=\"" + kNazwiska[los(16)] + "\" Dataur=\"" + data(1, rok)
            + "\" Miejsceur=\"Miejscowość " + n(1 + los(kMiejsc)) + "\" Datazg=\"" + data(6, rok + 50)
            + "\" Miejscezg=\"Miejscowość " + n(1 + los(kMiejsc)) + "\" Zawodwykonywany=\"rolnik\" Grupa=\"Gałąź "
            + n(i % 20) + "\"";
        if (i % 10 == 0)
            b += " DataChrztu=\"" + data(1, rok) + "\" OjciecCh=\"Jan Chrzestny\" MatkaCh=\"Anna Chrzestna\"";
        b += "/>\n";
        splucz();
    }
    b += "</Osoby>\n<Rodziny>\n";
    // Couples are the neighbouring IDs (1, 2), (3, 4) and so on; with an odd number of persons the
    // last one stays unmarried.
    for (int r = 1; 2 * r <= osob; ++r) {
        b += "<Rodzina ID=\"" + n(r) + "\" TYPE_F=\"1\" Maz=\"" + n(2 * r - 1) + "\" Zona=\"" + n(2 * r) + "\" SK_D=\""
            + data(1, 1770 + int(los(200))) + "\" SK_P=\"Miejscowość " + n(1 + los(kMiejsc))
            + "\" MName=\"Świadek Pierwszy, Świadek Drugi\"";
        int dzieci = 0;
        QByteArray lista;
        for (int d = 0; d < 2; ++d) {
            // Family 1 gets children 102 and 103, family 2 gets 104 and 105, so nobody is a child
            // of two families. A child's ID is always higher than its parents', which rules out a
            // loop in the ancestry. The last families run past the end: of 100,000 persons, family
            // 49950 has one child and the later ones none.
            const int dziecko = 2 * r + 100 + d;
            if (dziecko <= osob)
                lista += " DZI_" + n(++dzieci) + "=\"" + n(dziecko) + "\"";
        }
        // The count stands before the numbered children, which is why the list is gathered
        // separately first.
        b += " DZI=\"" + n(dzieci) + "\"" + lista + "/>\n";
        splucz();
    }
    b += "</Rodziny>\n<Zrodla>\n";
    for (int s = 1; s <= kZrodel; ++s)
        b += "<Zrodlo ID=\"" + n(s) + "\" Tytul=\"Księga metrykalna " + n(s) + "\" Typ=\"księga\"/>\n";
    b += "</Zrodla>\n<Odwolania>\n";
    for (int c = 1; c <= osob; ++c) {
        b += "<Odwolanie ID=\"" + n(c) + "\" IdZrodla=\"" + n(1 + los(kZrodel)) + "\" IdObiektu=\"" + n(c)
            + "\" TypObiektu=\"1\" Strona=\"" + n(los(400)) + "\" NumerAktu=\"" + n(c) + "/1850\" Wiarygodnosc=\""
            + n(los(5)) + "\"/>\n";
        splucz();
    }
    b += "</Odwolania>\n</BazaLTGeno>\n";
    // The file is closed when f goes out of scope, so the size read afterwards in main is
    // complete.
    f.write(b);
}

double Sekundy(const QElapsedTimer& t)
{
    return double(t.nsecsElapsed()) / 1e9;
}

// Makes an empty family and leaves it open in db, either through the full opening for work, with
// the journal, or through a plain Otworz for the floors.
void Rodzina(TKroDb& db, const QString& plik, bool zDziennikiem)
{
    {
        // Lives in a block of its own, so this object is gone before db opens the same file.
        TKroDb nowa;
        ZalozRodzineBench(nowa, plik);
    }
    if (zDziennikiem) {
        db.Wylaczny = true;
        OtworzRodzineDoPracy(db, plik, TPytaniaOtwarcia());
    } else {
        db.Otworz(plik);
    }
    // SQLite then doesn't wait for the disk to confirm its writes, which keeps that delay out of
    // the floors and the measured import alike. The setting belongs to the connection, so it has
    // to follow the opening.
    sqlite3_exec(db.Uchwyt(), "PRAGMA synchronous = OFF", nullptr, nullptr, nullptr);
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    // Line buffering shows each result as soon as it is printed, even when the output goes to a
    // pipe or a file.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    UstawKatalogProgramu(QStringLiteral(KRO_ZRODLA "/data"));
    // Declared before the databases, so it is destroyed after them and its files are removed last.
    QTemporaryDir katalog;
    const QString lt = katalog.path() + QStringLiteral("/bench.lt");

    // --- The Lintar import ---
    QElapsedTimer t;
    t.start();
    GenerujLt(lt, kOsob);
    std::printf("Lintar export of %d persons generated: %.1f MB in %.2f s\n", kOsob, double(QFileInfo(lt).size()) / 1e6,
        Sekundy(t));

    double czytanie = 0;
    {
        TKroDb db;
        Rodzina(db, katalog.path() + QStringLiteral("/czytanie.db"), false);
        // Restarted after the empty family is made, so its creation isn't counted; the same holds
        // for the two imports below.
        t.restart();
        TLtImporter imp(db);
        imp.LoadFile(lt);
        czytanie = Sekundy(t);
    }
    double bezDziennika = 0;
    {
        TKroDb db;
        Rodzina(db, katalog.path() + QStringLiteral("/bez_dziennika.db"), false);
        t.restart();
        TLtImporter imp(db);
        // The file is loaded again inside the timed part, because the journalled import also
        // starts from the path.
        imp.LoadFile(lt);
        imp.Importuj();
        bezDziennika = Sekundy(t);
    }
    double import = 0;
    qint64 osob = 0, zdarzen = 0;
    {
        TKroDb db;
        Rodzina(db, katalog.path() + QStringLiteral("/z_dziennikiem.db"), true);
        TPytaniaImportuGed p;
        t.restart();
        const TWynikImportuLt w = ImportujLtDoRodziny(db, lt, p);
        import = Sekundy(t);
        osob = db.Liczba(QStringLiteral("SELECT COUNT(*) FROM person"));
        zdarzen = db.Liczba(QStringLiteral("SELECT COUNT(*) FROM event"));
        // Stops the program if nothing was imported or no import batch can be undone, so a time is
        // never printed for a run that skipped the work.
        if (!w.Zaimportowano || OstatniImportDoCofniecia(db) == 0)
            std::abort();
    }
    std::printf("Lintar import (%lld persons, %lld events) with the journal in one batch: %.2f s (goal 20 s)\n",
        static_cast<long long>(osob), static_cast<long long>(zdarzen), import);
    std::printf("  floor: reading and parsing only %.2f s (ratio %.1f); without the journal %.2f s (ratio %.2f)\n",
        czytanie, import / czytanie, bezDziennika, import / bezDziennika);

    // --- Half of a family saved ---
    const int polowa = kOsob / 2;
    DuzaRodzina::TRodzinaStuTysiecy rodzina(polowa);
    const QString plik = katalog.path() + QStringLiteral("/dwie.db");
    // The doubling below changes the copy, so the generated family keeps its original content.
    QFile::copy(rodzina.plik, plik);
    {
        // A second family of the same shape, unrelated to the first.
        TKroDb db;
        db.Otworz(plik);
        sqlite3_exec(db.Uchwyt(), "PRAGMA synchronous = OFF", nullptr, nullptr, nullptr);
        // Offsets for persons and unions. At the default size they are 50000 and 25000, so person
        // 1 is copied as 50001 and union 1 as 25001. Every link is shifted by the same amounts,
        // which keeps the two families apart.
        const QString k = QString::number(polowa), u = QString::number(polowa / 2);
        WBloku(db, [&] {
            // Must come before the events are copied, since the copies take their scope from these
            // rows.
            db.Wykonaj(QStringLiteral("UPDATE event SET scope = CASE WHEN person_id IS NOT NULL THEN 'person' ELSE "
                                      "'union' END WHERE scope IS NULL"));
            // The added 'b' keeps the copied uuids different from the originals. Persons and
            // unions are inserted before the rows that point to them.
            db.Wykonaj(QStringLiteral("INSERT INTO person(id, uuid, sex, life_status) SELECT id + %1, uuid || 'b', "
                                      "sex, life_status FROM person WHERE id <= %1")
                           .arg(k));
            db.Wykonaj(QStringLiteral("INSERT INTO person_name(person_id, name_type, given1, surname, maiden, "
                                      "is_primary, sort_order, lang) SELECT person_id + %1, name_type, given1, "
                                      "surname, maiden, is_primary, sort_order, lang FROM person_name WHERE person_id "
                                      "<= %1")
                           .arg(k));
            db.Wykonaj(QStringLiteral("INSERT INTO union_rec(id, uuid, union_kind) SELECT id + %1, uuid || 'b', "
                                      "union_kind FROM union_rec WHERE id <= %1")
                           .arg(u));
            // Adding to NULL gives NULL in SQL, so a person's event still has no union and the
            // reverse. No WHERE is needed because the table holds just the first family at this
            // point; running it twice would copy the copies.
            db.Wykonaj(QStringLiteral("INSERT INTO event(uuid, event_type, scope, person_id, union_id, date_y, date_m, "
                                      "date_d, date_sort, place_text, date_qual) SELECT uuid || 'b', event_type, "
                                      "scope, person_id + %1, union_id + %2, date_y, date_m, date_d, date_sort, "
                                      "place_text, date_qual FROM event")
                           .arg(k, u));
            db.Wykonaj(QStringLiteral("INSERT INTO union_partner(union_id, person_id, role, seq) SELECT union_id + "
                                      "%2, person_id + %1, role, seq FROM union_partner WHERE union_id <= %2")
                           .arg(k, u));
            db.Wykonaj(QStringLiteral("INSERT INTO child_link(union_id, person_id, rel_father, rel_mother, "
                                      "sort_order, is_primary) SELECT union_id + %2, person_id + %1, rel_father, "
                                      "rel_mother, sort_order, is_primary FROM child_link WHERE union_id <= %2")
                           .arg(k, u));
        });
        // Gives SQLite's query planner statistics for the doubled tables.
        db.Wykonaj(QStringLiteral("ANALYZE"));
    }
    TKroDb db;
    db.Wylaczny = true;
    OtworzRodzineDoPracy(db, plik, TPytaniaOtwarcia());
    const qint64 wszystkich = db.Liczba(QStringLiteral("SELECT COUNT(*) FROM person"));
    t.restart();
    QStringList log;
    // Person 1 is in the first family, so the subset is built from that half; the line printed
    // below shows how many persons were really saved.
    const qint64 zapisano = ZapiszRodzineJako(db, OpcjePodzbioru(1), SciezkaProgramu(QStringLiteral("db/schema.sql")),
        katalog.path(), katalog.path() + QStringLiteral("/polowa.db"), false, &log);
    const double zapis = Sekundy(t);
    t.restart();
    // SQLite refuses VACUUM inside a transaction, hence the call outside a block. The target must
    // not already hold data, so it has a file name of its own.
    db.WykonajPozaBlokiem(
        QStringLiteral("VACUUM INTO ?"), {ParamTekst(katalog.path() + QStringLiteral("/kopia_calej.db"))});
    const double kopia = Sekundy(t);
    std::printf("Saving %lld of %lld persons to a new family file: %.2f s (goal 10 s)\n",
        static_cast<long long>(zapisano), static_cast<long long>(wszystkich), zapis);
    std::printf("  floor: VACUUM INTO of the whole family %.2f s (ratio %.2f)\n", kopia, zapis / kopia);
    return 0;
}
