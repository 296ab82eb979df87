// The child of the interrupted-import test: opens the family of a program
// folder as the program does, empties it and imports a GEDCOM file into it
// ("Nie" to the append-or-empty question), telling every step on its
// standard output as it ends, so that the test can kill it at any of them.
//
//   kro_import_przerwany PROGRAM_FOLDER FAMILY_FILE GEDCOM_FILE
//
// Exit code 0 with "gotowe N" (the persons of the new family) at the end;
// 1 with the error on the error output; 2 for wrong arguments.
#include "app/KroProgram.h"
#include "core/KroDb.h"
#include "core/KroRodzina.h"
#include "gedcom/KroGedDoRodziny.h"

#include <QCoreApplication>
#include <QString>

#include <cstdio>
#include <exception>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 4) {
        std::fprintf(stderr, "kro_import_przerwany PROGRAM_FOLDER FAMILY_FILE GEDCOM_FILE\n");
        return 2;
    }
    UstawKatalogProgramu(QString::fromLocal8Bit(argv[1]));
    const QString rodzina = QString::fromLocal8Bit(argv[2]);
    const QString plik = QString::fromLocal8Bit(argv[3]);
    try {
        TKroDb db;
        db.Wylaczny = true;
        TPytaniaOtwarcia otwarcie;
        otwarcie.KatalogKopii = SciezkaProgramu(QStringLiteral("Backup/"));
        OtworzRodzineDoPracy(db, rodzina, otwarcie);
        std::printf("otwarta\n");
        std::fflush(stdout);

        TPytaniaImportuGed pytania;
        pytania.KatalogKopii = otwarcie.KatalogKopii;
        pytania.Skrypt = SciezkaProgramu(QStringLiteral("db/schema.sql"));
        pytania.Wybor = [](qint64) { return wiWyczysc; };
        pytania.PoEtapie = [](TEtapImportuGed etap) {
            std::printf("etap %d\n", int(etap));
            std::fflush(stdout);
        };
        pytania.PoEtapieImportera = [](const QString& etap) {
            std::printf("importer %s\n", etap.toUtf8().constData());
            std::fflush(stdout);
        };
        const TWynikImportuGed wynik = ImportujGedDoRodziny(db, plik, pytania);
        std::printf("gotowe %lld\n", static_cast<long long>(db.Liczba(QStringLiteral("SELECT COUNT(*) FROM person"))));
        std::fflush(stdout);
        return wynik.Zaimportowano && wynik.Wyczyszczono ? 0 : 1;
    } catch (const EKro& e) {
        std::fprintf(stderr, "%s\n", e.Komunikat().toUtf8().constData());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
    }
    return 1;
}
