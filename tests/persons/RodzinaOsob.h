// The test family for the names layer: the shared builder at the current
// version, with helpers for persons and name rows as these tests need them.
#pragma once

#include "tests/RodzinaTestowa.h"

class RodzinaOsob : public TRodzinaTestu {
protected:
    TKroDb& db = db_;

    // A person with a primary name row; the person's id.
    qint64 Osoba(const QString& imie1, const QString& nazwisko, const QString& plec = QStringLiteral("M"),
        const QString& rodowe = QString(), const QString& imie2 = QString())
    {
        db.WykonajZ(
            QStringLiteral("INSERT INTO person(uuid, sex) VALUES (?, ?)"), {ParamTekst(NowyId()), ParamTekst(plec)});
        const qint64 id = db.OstatniId();
        Nazwa(id, imie1, nazwisko, 1, QString(), rodowe, imie2);
        return id;
    }
    // One more name row of a person; the row's id.
    qint64 Nazwa(qint64 osoba, const QString& imie1, const QString& nazwisko, int glowna, const QString& jezyk,
        const QString& rodowe = QString(), const QString& imie2 = QString(), int wymuszona = 0)
    {
        db.WykonajZ(QStringLiteral("INSERT INTO person_name(person_id, name_type, given1, given2, surname, maiden, "
                                   "is_primary, lang, is_forced) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            {ParamLiczba(osoba), ParamTekst(glowna ? QStringLiteral("birth") : QStringLiteral("other")),
                ParamTekstLubNull(imie1), ParamTekstLubNull(imie2), ParamTekstLubNull(nazwisko),
                ParamTekstLubNull(rodowe), ParamLiczba(glowna), ParamTekstLubNull(jezyk), ParamLiczba(wymuszona)});
        return db.OstatniId();
    }
    qint64 Liczba(const QString& sql, const TKroParamy& p = {}) { return db.LiczbaZ(sql, p); }
    QString Tekst(const QString& sql, const TKroParamy& p = {}) { return db.TekstZ(sql, p); }
};
