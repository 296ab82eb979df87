// Checks the program's PO catalogues against the resource strings of every
// library of the program (all linked whole, so every string is registered).
//
//   kro_katalogi PLIK.po...   lists the resource strings each catalogue lacks
//                             (no entry under the string's name) or holds for
//                             an older Polish text; exit code 1 when there is
//                             any
//   kro_katalogi --szablon    writes a PO template of every resource string
#include "app/KroJezyk.h"
#include "app/KroNapisy.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QTextStream>

namespace {

QString Cytuj(const QString& s)
{
    QString t = s;
    t.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    t.replace(QLatin1Char('"'), QLatin1String("\\\""));
    t.replace(QLatin1Char('\n'), QLatin1String("\\n"));
    t.replace(QLatin1Char('\r'), QLatin1String("\\r"));
    t.replace(QLatin1Char('\t'), QLatin1String("\\t"));
    return QLatin1Char('"') + t + QLatin1Char('"');
}

int Szablon(QTextStream& wyjscie)
{
    wyjscie << "msgid \"\"\nmsgstr \"\"\n\"Content-Type: text/plain; charset=UTF-8\\n\"\n\n";
    for (const QString& nazwa : NazwyNapisow()) {
        wyjscie << "#: " << nazwa << "\nmsgctxt " << Cytuj(nazwa) << "\nmsgid " << Cytuj(DomyslnyNapis(nazwa))
                << "\nmsgstr \"\"\n\n";
    }
    return 0;
}

int Sprawdz(const QString& plik, QTextStream& wyjscie)
{
    const QString nazwaPliku = QFileInfo(plik).fileName();
    TKatalog katalog;
    try {
        katalog = WczytajKatalog(plik, QString());
    } catch (const EKro& e) {
        wyjscie << nazwaPliku << ": " << e.Komunikat() << "\n";
        return 1;
    }
    int braki = 0;
    for (const QString& nazwa : NazwyNapisow()) {
        const QString polski = DomyslnyNapis(nazwa);
        // Only the entry of the string itself counts: one found by its Polish
        // text alone may belong to a string that needs other words.
        const TWpisKatalogu* wpis = katalog.Znajdz(nazwa, QString());
        if (!wpis) {
            wyjscie << nazwaPliku << ": missing " << nazwa << " " << Cytuj(polski) << "\n";
            ++braki;
        } else if (wpis->Zrodlo != polski) {
            wyjscie << nazwaPliku << ": outdated " << nazwa << " " << Cytuj(polski) << " (catalogue has "
                    << Cytuj(wpis->Zrodlo) << ")\n";
            ++braki;
        }
    }
    wyjscie << nazwaPliku << ": " << NazwyNapisow().size() << " resource strings, " << braki
            << " missing or outdated\n";
    return braki == 0 ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTextStream wyjscie(stdout);
    const QStringList argumenty = QCoreApplication::arguments().mid(1);
    if (argumenty == QStringList {QStringLiteral("--szablon")})
        return Szablon(wyjscie);
    if (argumenty.isEmpty()) {
        wyjscie << "usage: kro_katalogi --szablon | kro_katalogi FILE.po...\n";
        return 2;
    }
    int wynik = 0;
    for (const QString& plik : argumenty)
        wynik |= Sprawdz(plik, wyjscie);
    return wynik;
}
