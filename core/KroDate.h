// Genealogical dates: the date record with its qualifier, calendar and double
// dating, the calendar arithmetic behind conversions and sort keys, the day
// ranges used by the consistency checks, the Polish texts of a date and the
// GEDCOM 5.5.1 / 7.0 date texts with their reader.
#pragma once

#include <QString>

#include <cstdint>

// Calendar numbers, stored in date_cal by their codes.
constexpr int32_t kKalGregorianski = 0;
constexpr int32_t kKalJulianski = 1;
constexpr int32_t kKalHebrajski = 2;
constexpr int32_t kKalRepublikanski = 3;
constexpr int32_t kKalNieznany = 4;

// Qualifier of a date; the ordinals are fixed (prefix tables index by them).
enum TKroDateQual : int32_t {
    gdqExact = 0,
    gdqAbout = 1,
    gdqBefore = 2,
    gdqAfter = 3,
    gdqBetween = 4,
    gdqPeriod = 5,
    gdqEstimated = 6,
    gdqCalculated = 7,
    gdqUnknown = 8,
};

// A possibly partial date (0 = unknown part), a second date for ranges and
// periods, and what the source wrote.
struct TKroDate {
    int32_t Rok = 0;
    int32_t Miesiac = 0;
    int32_t Dzien = 0;
    int32_t Rok2 = 0;
    int32_t Miesiac2 = 0;
    int32_t Dzien2 = 0;
    TKroDateQual Kwalifikator = gdqUnknown;
    int32_t Kalendarz = kKalGregorianski;
    bool Podwojna = false;
    // The date as written, when it could not be understood or is only text.
    QString Tekst;
    // The source program's own qualifier code.
    QString Znacznik;
};

// The span of Julian day numbers a date can mean.
struct TZakresDni {
    int64_t Poczatek = 0;
    int64_t Koniec = 0;
    bool OtwartyPoczatek = false;
    bool OtwartyKoniec = false;
    bool Wazny = false;
};

// --- Calendars and day ranges ---

// Calendar number of a stored code (trimmed, ASCII case ignored); 0 for
// anything but julian, hebrew, french, unknown.
int32_t KalendarzZKodu(const QString& kod);
// Stored code of a calendar; "gregorian" for any number outside 1..4.
QString KodKalendarza(int32_t kalendarz);
// Current (translated) name of a calendar.
QString NazwaKalendarza(int32_t kalendarz);

// Julian day number of a Gregorian (or, for calendar 1, Julian) date; 0 for a
// year below 1. A bad month counts as 1, a day below 1 as 1.
int64_t NumerDniaJulianskiego(int32_t rok, int32_t miesiac, int32_t dzien, int32_t kalendarz);
// The Gregorian / Julian date of a day number; all 0 for a number not above 0.
void DzienGregorianski(int64_t jdn, int32_t& rok, int32_t& miesiac, int32_t& dzien);
void DzienJulianski(int64_t jdn, int32_t& rok, int32_t& miesiac, int32_t& dzien);
// Converts a full date in place between Gregorian and Julian.
void PrzeliczCzesc(int32_t& rok, int32_t& miesiac, int32_t& dzien, int32_t zKalendarza, int32_t naKalendarz);
bool RokPrzestepny(int32_t rok, int32_t kalendarz);
int32_t DniWMiesiacu(int32_t rok, int32_t miesiac, int32_t kalendarz);
// The Gregorian years a Hebrew or French republican year falls in; the year
// itself for every other calendar; both 0 when the first is not above 0.
void RokOrientacyjny(int32_t rok, int32_t kalendarz, int32_t& pierwszy, int32_t& ostatni);
// Full years between two day numbers (negative when the second is earlier).
int32_t PelneLataMiedzy(int64_t jdnOd, int64_t jdnDo);
// First and last day number of a year, a month or one day.
void ZakresDniCzesci(
    int32_t rok, int32_t miesiac, int32_t dzien, int32_t kalendarz, int64_t& pierwszy, int64_t& ostatni);
// A surely ends before B begins.
bool ZakresWczesniejszy(const TZakresDni& a, const TZakresDni& b);
TZakresDni PolaczZakresy(const TZakresDni& a, const TZakresDni& b);
// Least and most days (years) from A to B; false (and zeros) unless both
// ranges are valid and closed.
bool OdstepDniZakresow(const TZakresDni& a, const TZakresDni& b, int64_t& najmniej, int64_t& najwiecej);
bool OdstepLatZakresow(const TZakresDni& a, const TZakresDni& b, int32_t& najmniej, int32_t& najwiecej);

// --- The date record ---

void WyczyscDate(TKroDate& d);
// No first date and no text (the second date and the qualifier do not count).
bool DataPusta(const TKroDate& d);
bool DataPelna(const TKroDate& d);
// Full and Gregorian or Julian: convertible between the two.
bool DataPrzeliczalna(const TKroDate& d);
QString KodKwalifikatora(TKroDateQual q);
// ASCII case ignored, no trimming; gdqUnknown for anything else.
TKroDateQual KwalifikatorZKodu(const QString& kod);
// The qualifier code to store for a date.
QString KodKwalifikatoraDaty(const TKroDate& d);
// Copy converted to calendar 0 or 1 (only a convertible date changes).
TKroDate PrzeliczDate(const TKroDate& d, int32_t naKalendarz);
// The Julian and Gregorian forms of a double-dated, convertible date.
bool DatyWObuStylach(const TKroDate& d, TKroDate& julianska, TKroDate& gregorianska);
// The key written to date_sort.
int64_t DataSort(const TKroDate& d);
// Reads a date code of the Lintar export ("#QDDMMYYYY"); any other text is
// kept in Tekst and the result is false.
bool CzytajKodDatyLT(const QString& tekst, TKroDate& d);
// The span of days a date can mean.
TZakresDni ZakresDniDaty(const TKroDate& d);

// --- Date texts ---

// Pattern tokens RRRR, MMMM, MM, M, DD, D; everything else copied.
QString FormatujDate(const QString& wzor, int32_t dzien, int32_t miesiac, int32_t rok);
// Genitive month name; empty outside 1..12.
QString NazwaMiesiaca(int32_t miesiac);
QString TekstZKwalifikatorem(TKroDateQual q, const QString& tekst);
// Polish text of a date in words or in numbers.
QString TekstDaty(const TKroDate& d, bool cyfrowo);
inline QString TekstDatySlownie(const TKroDate& d)
{
    return TekstDaty(d, false);
}
inline QString TekstDatyCyfrowo(const TKroDate& d)
{
    return TekstDaty(d, true);
}
// The double date in words; empty when not double-dated or not convertible.
QString TekstDatyDwustylowej(const TKroDate& d);
// The text merely repeats the date written as a double date.
bool RozpoznajDateDwustylowa(const TKroDate& d, const QString& tekst);
// GEDCOM date text, 5.5.1 or 7.0.
QString DataGedcom(const TKroDate& d, bool wersja7);
inline QString DataGedcom551(const TKroDate& d)
{
    return DataGedcom(d, false);
}
inline QString DataGedcom7(const TKroDate& d)
{
    return DataGedcom(d, true);
}
// Reads a GEDCOM date; false when not understood (the text then stays in
// Tekst). A day read without a month, or one its month cannot have, is
// dropped and the text kept as written.
bool CzytajDateGedcom(const QString& tekst, TKroDate& d);
