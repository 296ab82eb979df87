// The one life-status rule of the program: the view v_stan_zycia gives
// every person's marked state, the inferred state and what it rests on.
#pragma once

#include <QString>

class TKroDb;

// One row of v_stan_zycia.
struct TStanZycia {
    QString Fakt = QStringLiteral("unknown");
    QString Stan = QStringLiteral("unknown");
    QString Podstawa = QStringLiteral("brak");
    qint32 Rok = 0;
};

// Drops and re-creates the view.
void UtworzWidokStanuZycia(TKroDb& db);
// The CREATE VIEW statement of v_stan_zycia.
QString TekstWidokuStanuZycia();
// The view's row of one person; the empty value when there is none.
TStanZycia CzytajStanZycia(TKroDb& db, qint64 osobaId);
// The explanation shown on the person card, in the form for the person's sex
// ("M", "F", a neutral one for anything else).
QString OpisStanuZycia(const TStanZycia& s, const QString& plec);
// SQL predicate: the person id in kolumna is not known to be dead.
QString WarunekZyjacych(const QString& kolumna);
// SQL predicate: the person is marked dead by the user.
QString WarunekZmarlych(const QString& alias = QString());
// 0 "żyje", 1 "zmarła" (sex "F"), "zmarł" ("M") or "nie żyje" (anything
// else), any other index "nie wiadomo".
QString EtykietaStanuZycia(int indeks, const QString& plec);
// "living" 0, "deceased" 1, anything else 2.
int IndeksStanuZycia(const QString& kod);
// 0 "living", 1 "deceased", anything else "unknown".
QString KodStanuZycia(int indeks);
// A source's death flag as the mark: "deceased" or "unknown".
QString KodStanuZZgonu(bool zmarla);
