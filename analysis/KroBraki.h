// Lists of research gaps: sixteen fixed categories of missing information
// (a person without a birth date, a marriage without a place) and of
// inconsistencies the user has to decide (13 to 15). Each category is one
// SQL statement over the family giving the columns osoba, zwiazek, kogo and
// szczegol: the person (for a union the first partner, 0 when none), the
// union (0 for a person row), the name or the couple, and a short detail.
//
// Writes: nothing. Errors: database errors pass on.
#pragma once

#include "core/KroDb.h"

#include <QString>
#include <QVector>

enum class TKategoriaBraku : int {
    Plec = 0,
    Nazwisko,
    NazwiskoRodowe,
    NazwiskoPoSlubie,
    DataUrodzenia,
    MiejsceUrodzenia,
    DataZgonu,
    MiejsceZgonu,
    DataSlubu,
    MiejsceSlubu,
    StatusZycia,
    KoniecOkresu,
    MiejsceZamieszkania,
    RolePartnerow,
    PustyZgon,
    DataNiepelna,
};
inline constexpr int LiczbaKategoriiBraku = 16;

struct TPozycjaBraku {
    qint64 OsobaId = 0;
    qint64 ZwiazekId = 0; // 0 for a person row
    QString Kogo; // "NN" when empty
    QString Szczegol;
};
using TBrakiLista = QVector<TPozycjaBraku>;

// The caption, a lower-case word that follows "Brak: ".
QString NazwaKategoriiBraku(TKategoriaBraku k);
QString OpisKategoriiBraku(TKategoriaBraku k);
// 13, 14 and 15: inconsistencies to decide.
bool BrakJestNiespojnoscia(TKategoriaBraku k);
// 8, 9 and 13: the rows name a couple.
bool BrakDotyczyZwiazku(TKategoriaBraku k);
// The category's statement, without ordering.
QString SqlKategoriiBraku(TKategoriaBraku k);
qint32 LiczbaBrakow(TKroDb& db, TKategoriaBraku k);
// The rows by kogo, then szczegol; limit below 1: all of them.
void ListaBrakow(TBrakiLista& lista, TKroDb& db, TKategoriaBraku k, qint32 limit = 0);
