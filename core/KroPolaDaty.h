// The day, month and year fields of the date editors read into numbers,
// with the checks and messages every date editor shares: a number in its
// range, no day without a month or month without a year, and no day that
// its month does not have (31 February, 31 April).
#pragma once

#include <QString>

#include <cstdint>

// The field a reading error is about, so that the window can focus it.
enum TPoleDaty : int32_t {
    pdZadne = -1,
    pdDzien = 0,
    pdMiesiac = 1,
    pdRok = 2,
};

struct TPolaDaty {
    int32_t Dzien = 0;
    int32_t Miesiac = 0;
    int32_t Rok = 0;
};

// Reads the three texts (a blank field is 0) in the order day, month,
// year; the first error's message, empty when the fields make a date (all
// three blank included), and in pole the field to mend. The day is checked
// against its month in calendars 0 and 1 only: the month lengths of the
// other calendars are not the Gregorian ones.
QString CzytajPolaDaty(const QString& dzien, const QString& miesiac, const QString& rok, int32_t kalendarz,
    TPolaDaty& wynik, TPoleDaty* pole = nullptr);
// The message for a day its month does not have in the Gregorian or Julian
// calendar (leap years by that calendar); empty when it has it, when a part
// is not given, or for another calendar.
QString BladDniaWMiesiacu(int32_t dzien, int32_t miesiac, int32_t rok, int32_t kalendarz);
