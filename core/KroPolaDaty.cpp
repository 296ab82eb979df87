/*
 * Turns the three texts of a date form into numbers and stops at the first problem. Each text is
 * parsed and range-checked in the order day, month, year; then gaps between the parts are refused,
 * and last the day is held against the length of its month. A blank field is stored as 0, so the
 * later checks tell a missing part from a given one by comparing it with 1.
 */
#include "core/KroPolaDaty.h"

#include "app/KroNapisy.h"
#include "core/KroDate.h"

namespace {

const TNapis rsMusiBycLiczba("kropoladaty.rsmusibycliczba", "%s musi być liczbą.");
const TNapis rsZakres("kropoladaty.rszakres", "%s musi mieścić się w zakresie %d-%d.");
const TNapis rsDzien("kropoladaty.rsdzien", "Dzień");
const TNapis rsMiesiac("kropoladaty.rsmiesiac", "Miesiąc");
const TNapis rsRok("kropoladaty.rsrok", "Rok");
const TNapis rsDzienBezMiesiaca(
    "kropoladaty.rsdzienbezmiesiaca", "Sam dzień bez miesiąca nie jest datą. Podaj miesiąc albo wyczyść dzień.");
const TNapis rsMiesiacBezRoku(
    "kropoladaty.rsmiesiacbezroku", "Miesiąc bez roku nie jest datą. Podaj rok albo wyczyść miesiąc.");
const TNapis rsBrakDnia("kropoladaty.rsbrakdnia", "Nie ma takiego dnia: %d %s %d. Ten miesiąc ma wtedy tylko %d dni.");

// One field: 0 when blank; false with the message when it is no number or
// lies outside od..do.
bool Pole(const QString& tekst, const TNapis& nazwa, int32_t od, int32_t doWart, int32_t& wynik, QString& blad)
{
    const QString t = tekst.trimmed();
    wynik = 0;
    if (t.isEmpty())
        return true;
    bool ok = false;
    const int liczba = t.toInt(&ok);
    if (!ok) {
        blad = Formatuj(rsMusiBycLiczba, {nazwa.Tekst()});
        return false;
    }
    // The callers pass od = 1, so a typed 0 is refused here and a 0 left in wynik after success
    // means a blank field.
    if (liczba < od || liczba > doWart) {
        blad = Formatuj(rsZakres, {nazwa.Tekst(), od, doWart});
        return false;
    }
    wynik = liczba;
    return true;
}

} // namespace

QString BladDniaWMiesiacu(int32_t dzien, int32_t miesiac, int32_t rok, int32_t kalendarz)
{
    // A part below 1 counts as not given, so there is nothing to check and no message.
    if (dzien < 1 || miesiac < 1 || miesiac > 12 || rok < 1)
        return QString();
    if (kalendarz != kKalGregorianski && kalendarz != kKalJulianski)
        return QString();
    const int32_t dni = DniWMiesiacu(rok, miesiac, kalendarz);
    if (dzien <= dni)
        return QString();
    return Formatuj(rsBrakDnia, {dzien, NazwaMiesiaca(miesiac), rok, dni});
}

QString CzytajPolaDaty(const QString& dzien, const QString& miesiac, const QString& rok, int32_t kalendarz,
    TPolaDaty& wynik, TPoleDaty* pole)
{
    wynik = TPolaDaty();
    QString blad;
    // Captures blad by reference, so it returns the message set just before the call.
    const auto zle = [&](TPoleDaty p) {
        if (pole)
            *pole = p;
        return blad;
    };
    if (pole)
        *pole = pdZadne;
    if (!Pole(dzien, rsDzien, 1, 31, wynik.Dzien, blad))
        return zle(pdDzien);
    if (!Pole(miesiac, rsMiesiac, 1, 12, wynik.Miesiac, blad))
        return zle(pdMiesiac);
    if (!Pole(rok, rsRok, 1, 9999, wynik.Rok, blad))
        return zle(pdRok);
    // The error points at the empty month, not at the day that was filled in.
    if (wynik.Dzien >= 1 && wynik.Miesiac < 1) {
        blad = rsDzienBezMiesiaca;
        return zle(pdMiesiac);
    }
    if (wynik.Miesiac >= 1 && wynik.Rok < 1) {
        blad = rsMiesiacBezRoku;
        return zle(pdRok);
    }
    // For example 31, 4, 1900 gives the message with 30 days.
    blad = BladDniaWMiesiacu(wynik.Dzien, wynik.Miesiac, wynik.Rok, kalendarz);
    if (!blad.isEmpty())
        return zle(pdDzien);
    return QString();
}
