#include "app/KroCzekanie.h"
#include "app/KroDopasowanieOkien.h"
#include "app/KroJezyk.h"
#include "app/KroMainForm.h"
#include "app/KroNapisy.h"
#include "app/KroOkna.h"
#include "app/KroProces.h"
#include "app/KroUstawienia.h"

#include <QApplication>

#include <cstdio>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    const QStringList argumenty = QCoreApplication::arguments();
    // One instance at a time: a second start brings the running one forward
    // and ends before reading any setting.
    QString blad;
    qint64 pid = 0;
    switch (JedynaInstancjaMutex(&blad, QString(), &pid)) {
    case TStanInstancji::Druga:
        return 0;
    case TStanInstancji::NieOdpowiada:
        // The question is asked in the user's language.
        UstawJezyk(CzytajUstawienie(QString::fromLatin1(UstJezyk), QStringLiteral("pl")));
        if (!ZapytajOUruchomienie(pid))
            return 0;
        std::fprintf(stderr,
            "kronikarium: process %lld holds the single-instance lock but does not answer: "
            "starting without the lock\n",
            static_cast<long long>(pid));
        break;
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
