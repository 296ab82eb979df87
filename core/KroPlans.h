// Research plans (table "todo": what is still to be found out, for whom,
// where and how urgently) and research places (table "repository": the
// archives, parish offices, libraries and other places where a search is
// made). Plain functions over two records; the plan dialog, the plans
// window, the research places windows, the plan report and the person
// card's plans tab are built on them.
//
// Writes: todo and repository; UsunMiejscePoszukiwan also clears
// repository_id of todo, parish and source. Every write but the delete of a
// place is one statement; the delete is one block of its own. Refusals are
// EKroPlans, raised before anything is written; database errors pass on
// unchanged.
#pragma once

#include "core/KroBlad.h"

#include <QString>
#include <QStringList>
#include <QVector>

class TKroDb;

KRO_WYJATEK(EKroPlans, EKro);

namespace KroPlans {

// The kind codes of research places, in the order the place editor lists them.
extern const QStringList KodyRodzajowMiejsc;

// The label of a kind code; an unknown code (compared exactly, the empty one
// too) reads "inne". (The place dictionary has a label function of the same
// name for its place types, hence the namespace.)
QString EtykietaRodzajuMiejsca(const QString& kod);
// 1 "ważny", 2 "pilny", anything else "zwykły".
QString EtykietaWaznosci(int priorytet);

} // namespace KroPlans

// One plan. Osoba, Miejsce and Utworzono are read only.
struct TPlanInfo {
    qint64 Id = 0; // 0 for a plan not stored yet
    QString CelTyp = QStringLiteral("general"); // "person", "general" (older rows: "event", "union", "place")
    qint64 CelId = 0; // the person, 0 when none
    QString Osoba; // the person's display name, empty when none
    qint64 MiejsceId = 0; // the research place, 0 when none
    QString Miejsce; // its name, empty when none
    QString Tytul; // what is sought (required)
    QString Tresc; // which information is sought
    qint32 Priorytet = 0; // 0 ordinary, 1 important, 2 urgent
    bool Zrobione = false;
    QString Wynik; // what was found, or working notes
    QString Termin; // the due date as typed
    QString Utworzono; // created_at as stored
};
using TPlanyLista = QVector<TPlanInfo>;

// One research place.
struct TMiejsceInfo {
    qint64 Id = 0;
    QString Nazwa;
    QString Rodzaj = QStringLiteral("archiwum"); // a kind code
    QString RodzajOpis; // its label, filled on every read
    QString Adres, Www, Kontakt, Notatka;
    qint32 Zadan = 0; // open plans at the place (the list only)
};
using TMiejscaLista = QVector<TMiejsceInfo>;

// Plans.
// The plans of the person (id 1 or more), or the plans assigned to nobody
// (id 0 or less); open ones first, then by priority, then by id.
TPlanyLista PlanyOsoby(TKroDb& db, qint64 idOsoby, bool zZrobionymi);
// Every plan, by place (plans without one last), the place's name, the
// place's id (so two places of one name never interleave), priority, the
// person and id.
TPlanyLista WszystkiePlany(TKroDb& db, bool zZrobionymi);
// The plan, or the defaults with Id 0 when there is none.
TPlanInfo WczytajPlan(TKroDb& db, qint64 id);
// Inserts (Id below 1) or updates; returns the id. A plan without a title is
// refused. done_at is stamped when a plan becomes done and kept while it
// stays done; it is cleared when the plan is open.
qint64 ZapiszPlan(TKroDb& db, const TPlanInfo& plan);
void UstawPlanZrobiony(TKroDb& db, qint64 id, bool zrobione);
void UsunPlan(TKroDb& db, qint64 id);

// Research places.
// Every place, or those whose name, address or note holds the text (ASCII
// letters without regard to case), by name.
TMiejscaLista ListaMiejscPoszukiwan(TKroDb& db, const QString& szukaj);
// The place, or the defaults (kind "archiwum") with Id 0 when there is none.
TMiejsceInfo WczytajMiejscePoszukiwan(TKroDb& db, qint64 id);
// Inserts (Id below 1) or updates; returns the id. A place without a name is refused.
qint64 ZapiszMiejscePoszukiwan(TKroDb& db, const TMiejsceInfo& miejsce);
// What points at a place, for the question before deleting it: plans (open
// and done), sources, and the names of the parish cards, by name.
struct TOdwolaniaMiejsca {
    int Planow = 0;
    int Zrodel = 0;
    QStringList Parafie;
};
TOdwolaniaMiejsca OdwolaniaMiejscaPoszukiwan(TKroDb& db, qint64 id);
// Deletes the place in one block: its plans, parish cards and sources stay,
// without the place.
void UsunMiejscePoszukiwan(TKroDb& db, qint64 id);
