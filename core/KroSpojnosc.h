// Rules the family database keeps by itself: polymorphic links and their
// clean-up, one primary row per owner, and the guard triggers that refuse
// invalid values with a message.
//
// Writes: the link tables (citation, media_link, todo) when orphans are
// removed, is_primary of person_name, media_link and place_name with the three
// partial unique indexes, and the clean-up and guard triggers. UsunSieroty,
// NaprawGlowne and ZalozStraznikow run in one block each. Refusals: only
// PrzywrocStraznikowWstawiania, a guard's broken condition (EKroDbRegula);
// database errors pass on unchanged.
#pragma once

#include "core/KroDb.h"

#include <QPair>
#include <QString>
#include <QStringList>
#include <QVector>

class TKroDb;

// One kind of polymorphic link: the link table, the target type code, the
// target table and the label used in reports.
struct TPowiazanie {
    QString Tabela;
    QString Kod;
    QString Cel;
    QString Etykieta;
};

// The 17 link kinds in their fixed order (labels in the current language).
QVector<TPowiazanie> TabelaPowiazan();
// The label of a link kind by link table and code; "table -> code" outside the table.
QString EtykietaPowiazania(const QString& tabela, const QString& kod);
// One line per applicable link kind with links whose target is gone.
QStringList PoliczSieroty(TKroDb& db);
// Deletes the links whose target is gone; how many were deleted.
qint64 UsunSieroty(TKroDb& db);
// Clears surplus primary marks and makes the three partial unique indexes;
// the number of marks cleared.
qint64 NaprawGlowne(TKroDb& db);
// The names of every clean-up and guard trigger the program makes.
QStringList NazwyStraznikow();
// The clean-up and guard triggers the program makes on the file's tables as
// they are now: name and SQL text.
QVector<QPair<QString, QString>> TekstyStraznikow(TKroDb& db);
// Whether the trigger text is one that some version of the program made under
// that name (compared by TokenySql): a guard's fixed text, or a clean-up
// trigger deleting the links of some of its target's kinds, in their order.
bool WyzwalaczProgramu(const QString& nazwa, const QString& sql);
// Drops and re-makes every clean-up and guard trigger.
void ZalozStraznikow(TKroDb& db);
// A write refused by a guard that the program checked itself over many rows
// (PrzywrocStraznikowWstawiania): the message a refusal by the guard's
// trigger gets, and the guard's own message in Regula.
class EKroDbRegula : public EKroDb {
public:
    EKroDbRegula(const QString& komunikat, const QString& regula)
        : EKroDb(komunikat)
        , regula_(regula)
    {
    }
    const QString& Regula() const noexcept { return regula_; }

private:
    QString regula_;
};

// An insert guard lifted for a span of bulk insertion: its stored text, its
// condition over the alias x, its message and the highest id of its table
// when it was lifted.
struct TZdjetyStraznik {
    QString Nazwa;
    QString Tekst;
    QString Tabela;
    QString Warunek;
    QString Komunikat;
    qint64 Granica = 0;
};
// Drops, inside the caller's transaction, the insert guards whose stored
// text is the program's own; the others stay.
QVector<TZdjetyStraznik> ZdejmijStraznikowWstawiania(TKroDb& db);
// Checks every row above a lifted guard's boundary against its condition,
// refusing a broken one with the guard's own message as its trigger would
// (EKroDbRegula), then makes the guards again from their texts.
void PrzywrocStraznikowWstawiania(TKroDb& db, const QVector<TZdjetyStraznik>& straznicy);
// One line "label: count" per broken rule found in rows already stored.
QStringList PoliczNiezgodne(TKroDb& db);
