#include "app/KroMainForm.h"
#include "app/KroNapisy.h"
#include "app/KroProgram.h"
#include "core/KroDb.h"

#include <QApplication>
#include <QDir>
#include <QMessageBox>

namespace {
const TNapis rsProgram("kronikarium.rsprogram", "Kronikarium");
const TNapis rsNieOtwarto("kronikarium.rsnieotwarto", "Nie udało się otworzyć bazy:%s%s");
} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(rsProgram);

    QDir().mkpath(SciezkaProgramu(QStringLiteral("db")));
    TKroDb db;
    db.Wylaczny = true;
    try {
        db.Otworz(SciezkaProgramu(QStringLiteral("db/Moja.db")));
    } catch (const EKro& e) {
        QMessageBox::critical(nullptr, rsProgram, Formatuj(rsNieOtwarto, {QStringLiteral("\n\n"), e.Komunikat()}));
        return 1;
    }

    TFormGlowne okno(db);
    okno.show();
    const int wynik = app.exec();
    db.Zamknij();
    return wynik;
}
