// The cost of the change journal: 100,000 persons with a primary name and
// two events each written inside one import batch with the journal's
// triggers installed, against the same writes into a copy of the same new
// family without the journal, in the same run; then the undo of that batch
// and the growth of the file. A plain timing program: the writes are too
// long for repeated runs. Prints one line per figure.
#include "app/KroProgram.h"
#include "core/KroDb.h"
#include "core/KroDziennik.h"
#include "core/KroMigrate.h"
#include "core/KroUndo.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdio>

namespace {

// Builds one empty family as a template, copies it twice, and sends the same writes through both
// copies so that the journal is the only intended difference. The first copy is filled by Zapisz
// alone. The second gets the journal first and has Zapisz wrapped between ZacznijImport and
// ZakonczImport, whose batch id is kept for the undo. That second copy is then closed, measured on
// disk, reopened and rolled back by that id.
constexpr int kOsob = 100000;

void Zapisz(TKroDb& db)
{
    WBloku(db, [&] {
        for (int i = 1; i <= kOsob; ++i) {
            db.WykonajZ(QStringLiteral("INSERT INTO person(uuid, sex, src_system) VALUES (?, ?, 'GEDCOM')"),
                {ParamTekst(NowyId()), ParamTekst(i % 2 ? QStringLiteral("M") : QStringLiteral("F"))});
            // Must be read straight after the person insert: the next inserts produce ids of their
            // own, and the name and both events need this one.
            const qint64 osoba = db.OstatniId();
            db.WykonajZ(QStringLiteral("INSERT INTO person_name(person_id, name_type, given1, surname, is_primary) "
                                       "VALUES (?, 'birth', ?, ?, 1)"),
                {ParamLiczba(osoba), ParamTekst(QStringLiteral("Jan")),
                    ParamTekst(QStringLiteral("Kowal%1").arg(i % 997))});
            // The sort key is the year times 10000, leaving the last four digits zero. For i = 151
            // the year is 1800 + 1 = 1801 and the key 18010000.
            db.WykonajZ(QStringLiteral("INSERT INTO event(uuid, person_id, scope, event_type, date_y, date_sort) "
                                       "VALUES (?, ?, 'person', 'birth', ?, ?)"),
                {ParamTekst(NowyId()), ParamLiczba(osoba), ParamLiczba(1800 + i % 150),
                    ParamLiczba((1800 + i % 150) * 10000)});
            db.WykonajZ(QStringLiteral("INSERT INTO event(uuid, person_id, scope, event_type, date_y, place_text) "
                                       "VALUES (?, ?, 'person', 'residence', ?, 'Kraków')"),
                {ParamTekst(NowyId()), ParamLiczba(osoba), ParamLiczba(1830 + i % 150)});
        }
    });
}

double Sekundy(const QElapsedTimer& t)
{
    return double(t.nsecsElapsed()) / 1e9;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    UstawKatalogProgramu(QStringLiteral(KRO_ZRODLA "/data"));
    QTemporaryDir katalog;
    const QString wzor = katalog.path() + QStringLiteral("/Wzor.db");
    const QString bez = katalog.path() + QStringLiteral("/Bez.db");
    const QString z = katalog.path() + QStringLiteral("/Z.db");
    UtworzRodzine(wzor, SciezkaProgramu(QStringLiteral("db/schema.sql")));
    QFile::copy(wzor, bez);
    QFile::copy(wzor, z);
    const qint64 rozmiarWzoru = QFileInfo(wzor).size();

    TKroDb a;
    a.Wylaczny = true;
    a.Otworz(bez);
    QElapsedTimer t;
    t.start();
    Zapisz(a);
    // Read before Zamknij, so closing the file is not part of the figure; the journalled run below
    // is timed the same way.
    const double czasBez = Sekundy(t);
    a.Zamknij();

    TKroDb b;
    b.Wylaczny = true;
    b.Otworz(z);
    // Installed before the clock restarts: the figure covers opening the batch, the writes and
    // closing the batch, but not the setup.
    ZalozDziennik(b);
    t.restart();
    const qint64 wpis = ZacznijImport(b, riGedcom, QStringLiteral("Import z pliku bench.ged"), QString());
    Zapisz(b);
    ZakonczImport(b, wpis, QStringLiteral("bench"));
    const double czasZ = Sekundy(t);
    b.Zamknij();
    // Both sizes are taken with the connections closed and before the undo changes the second
    // file.
    const qint64 rozmiarBez = QFileInfo(bez).size();
    const qint64 rozmiarZ = QFileInfo(z).size();

    b.Otworz(z);
    ZalozDziennik(b);
    t.restart();
    CofnijImport(b, wpis);
    const double czasCofniecia = Sekundy(t);
    const qint64 zostalo = b.Liczba(QStringLiteral("SELECT COUNT(*) FROM person"));
    b.Zamknij();

    std::printf("zapis bez dziennika:        %8.3f s\n", czasBez);
    std::printf("zapis w partii importu:     %8.3f s\n", czasZ);
    std::printf("stosunek (cel < 1.8):       %8.3f\n", czasZ / czasBez);
    std::printf("cofniecie partii:           %8.3f s (%.3f czasu zapisu)\n", czasCofniecia, czasCofniecia / czasZ);
    std::printf("plik pusty:                 %8.1f MiB\n", rozmiarWzoru / 1048576.0);
    std::printf("plik bez dziennika:         %8.1f MiB\n", rozmiarBez / 1048576.0);
    // The last ratio compares growth, not whole files, by subtracting the template's size from
    // both. With a template of 1 MiB and files of 41 and 81 MiB it prints +40.0 MiB and 80 / 40 =
    // 2.00x.
    std::printf("plik z dziennikiem:         %8.1f MiB (+%.1f MiB, %.2fx)\n", rozmiarZ / 1048576.0,
        (rozmiarZ - rozmiarBez) / 1048576.0, double(rozmiarZ - rozmiarWzoru) / double(rozmiarBez - rozmiarWzoru));
    std::printf("osob po cofnieciu:          %8lld\n", static_cast<long long>(zostalo));
    return 0;
}
