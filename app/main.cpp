#include "app/KroJezyk.h"
#include "app/KroMainForm.h"
#include "app/KroNapisy.h"
#include "app/KroProgram.h"
#include "app/KroSplashForm.h"
#include "app/KroUstawienia.h"
#include "core/KroDb.h"
#include "core/KroDziennik.h"
#include "core/KroMigrate.h"
#include "core/KroStore.h"

#include <QApplication>
#include <QDir>
#include <QMessageBox>
#include <QTimer>

namespace {
const TNapis rsProgram("kronikarium.rsprogram", "Kronikarium");
const TNapis rsNieOtwarto("kronikarium.rsnieotwarto", "Nie udało się otworzyć bazy:%s%s");
} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    // The country and the language are settled before the first window:
    // windows take their texts from the resource strings when built.
    UstawKrajUzytkownika(CzytajUstawienie(QString::fromLatin1(UstKraj), QString()));
    UstawJezyk(CzytajUstawienie(QString::fromLatin1(UstJezyk), QStringLiteral("pl")));
    QApplication::setApplicationName(rsProgram);

    QDir().mkpath(SciezkaProgramu(QStringLiteral("db")));
    TKroDb db;
    db.Wylaczny = true;
    const QString rodzina = SciezkaProgramu(QStringLiteral("db/Moja.db"));
    try {
        // A missing family is made from the schema script and brought to the
        // current version; a family that fails its check is not kept open.
        OtworzRodzine(db, rodzina, SciezkaProgramu(QStringLiteral("db/schema.sql")));
        // The journal comes last, after any upgrade: its temporary triggers
        // name every column, and the first extension of the day is not
        // journalled.
        ZamknijPrzerwanePrzebiegi(db);
        PrzedluzOkresyDoDzis(&db);
        WyczyscDziennikAuto(db);
        ZalozDziennik(db);
    } catch (const EKro& e) {
        QMessageBox::critical(nullptr, rsProgram, Formatuj(rsNieOtwarto, {QStringLiteral("\n\n"), e.Komunikat()}));
        return 1;
    }

    TFormGlowne okno(db);
    okno.show();
    if (PokazywacPowitanie())
        QTimer::singleShot(0, &okno, [] { PokazPowitanie(); });
    const int wynik = app.exec();
    db.Zamknij();
    return wynik;
}
