#include "app/KroCzekanie.h"
#include "app/KroDopasowanieOkien.h"
#include "app/KroJezyk.h"
#include "app/KroMainForm.h"
#include "app/KroNapisy.h"
#include "app/KroProces.h"
#include "app/KroUstawienia.h"

#include <QApplication>

#include <cstdio>

namespace {
const TNapis rsProgram("kronikarium.rsprogram", "Kronikarium");
} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    const QStringList argumenty = QCoreApplication::arguments();
    // One instance at a time: a second start brings the running one forward
    // and ends before reading any setting.
    QString blad;
    switch (JedynaInstancjaMutex(&blad)) {
    case TStanInstancji::Druga:
        return 0;
    case TStanInstancji::BezBlokady:
        std::fprintf(stderr, "kronikarium: starting without the single-instance lock: %s\n", qPrintable(blad));
        break;
    case TStanInstancji::Jedyna:
        break;
    }
    // Every window shown from now on is fitted to its texts, and the busy
    // indicator watches the main thread until the end of the run. Both come
    // after the single-instance check: a second start ends before any of it.
    ZainstalujDopasowanieOkien();
    UruchomCzekanie();
    // The country and the language are settled before the first window:
    // windows take their texts from the resource strings when built.
    UstawKrajUzytkownika(CzytajUstawienie(QString::fromLatin1(UstKraj), QString()));
    UstawJezyk(CzytajUstawienie(QString::fromLatin1(UstJezyk), QStringLiteral("pl")));
    QApplication::setApplicationName(rsProgram);

    // Windows of one library open those of another (the person windows one
    // another, the main window the person windows, the journal its reason
    // question) through entry points set once here.
    PolaczOkna();

    int wynik = 0;
    {
        // The window opens the default family when first shown and closes it
        // when it is destroyed.
        TFormGlowne okno;
        okno.show();
        wynik = app.exec();
    }
    ZwolnijMutex();
    if (PonownyStart)
        UruchomPonownie(argumenty);
    ZatrzymajCzekanie();
    return wynik;
}
