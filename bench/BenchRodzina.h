// A benchmark's family file, made the way the program makes a new family
// (the schema script and the whole upgrade), with syncing off: the file is
// thrown away or kept only to spare the generation of the next run.
#pragma once

#include "app/KroProgram.h"
#include "core/KroDb.h"
#include "core/KroMigrate.h"

#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <sqlite3.h>

inline void ZalozRodzineBench(TKroDb& db, const QString& plik)
{
    db.Otworz(plik);
    sqlite3_exec(db.Uchwyt(), "PRAGMA synchronous = OFF", nullptr, nullptr, nullptr);
    db.WykonajSkrypt(SciezkaProgramu(QStringLiteral("db/schema.sql")));
    Migruj(db);
}

#ifdef KRO_ZRODLA
// The generated family of 100,000 persons that the list, card and window
// benchmarks share; its names apart from those of each benchmark.
namespace DuzaRodzina {

inline constexpr int kOsob = 100000;
inline constexpr int kZwiazkow = 50000;

// The size of the benchmarks' family: KRO_BENCH_OSOB when set (up to
// millions), else 100,000.
inline int OsobWRodzinie()
{
    const int n = qEnvironmentVariableIntValue("KRO_BENCH_OSOB");
    return n > 0 ? n : kOsob;
}

inline const char* const kRdzenie[] = {"Kowal", "Nowak", "Wiśniew", "Wójcik", "Kamiń", "Lewandow", "Zieliń", "Szymań",
    "Woźniak", "Dąbrow", "Kozłow", "Jankow", "Mazur", "Krawczyk", "Piotrow", "Grabow", "Nowakow", "Pawłow", "Michalak",
    "Król", "Wieczor", "Jabłoń", "Wróbel", "Majew", "Olszew", "Stępień", "Malinow", "Jaworsk", "Adamczyk", "Dudek",
    "Nowic", "Pawlak", "Górsk", "Witkow", "Walczak", "Sikor", "Baran", "Rutkow", "Michalsk", "Szewczyk"};
inline const char* const kKonce[] = {"ski", "ska", "", "ek", "iak", "czyk", "owicz", "enko"};
inline const char* const kCyrylica[] = {"Коваленко", "Шевченко", "Бондаренко", "Ткаченко", "Кравченко", "Иванов",
    "Смирнов", "Кузнецов", "Попов", "Соколов", "Лебедев", "Козлов", "Новиков", "Морозов", "Петренко", "Григоренко"};
inline const char* const kCyrImiona[] = {"Иван", "Пётр", "Мария", "Анна", "Ольга", "Михаил", "Олена", "Тарас"};
inline const char* const kImionaM[] = {"Jan", "Józef", "Stanisław", "Andrzej", "Piotr", "Franciszek", "Antoni",
    "Władysław", "Kazimierz", "Tadeusz", "Marian", "Henryk", "Michał", "Paweł", "Wojciech", "Jakub", "Adam", "Karol"};
inline const char* const kImionaF[]
    = {"Maria", "Anna", "Zofia", "Katarzyna", "Helena", "Janina", "Stanisława", "Barbara", "Jadwiga", "Agnieszka",
        "Marianna", "Józefa", "Elżbieta", "Teresa", "Aniela", "Julia", "Ewa", "Krystyna"};
inline const char* const kZdarzenia[] = {"baptism", "occupation", "residence", "census", "education"};

// A family of 100,000 persons (or of the count given or of KRO_BENCH_OSOB,
// with half as many unions): names (every fiftieth person with a Cyrillic
// name form, some women with maiden names), 3 to 5 events each and 50,000
// unions of a man and a woman, every person after the first 10,000 a child
// of one of them (the union drawn in 64-bit arithmetic, so that a family of
// millions gets the same draw as the smaller ones). Generated into a temporary folder, or kept in the file
// named by KRO_BENCH_RODZINA (made there when missing) to spare the
// generation between runs. The schema script and dictionaries are read from
// the source tree (KRO_ZRODLA).
struct TRodzinaStuTysiecy {
    QTemporaryDir katalog;
    int Osob;
    int Zwiazkow;
    QString plik;
    explicit TRodzinaStuTysiecy(int osob = OsobWRodzinie())
        : Osob(osob)
        , Zwiazkow(osob / 2)
        , plik(qEnvironmentVariableIsEmpty("KRO_BENCH_RODZINA") ? katalog.path() + QStringLiteral("/Duza.db")
                                                                : qEnvironmentVariable("KRO_BENCH_RODZINA"))
    {
        UstawKatalogProgramu(QStringLiteral(KRO_ZRODLA "/data"));
        if (QFile::exists(plik))
            return;
        TKroDb db;
        ZalozRodzineBench(db, plik);
        QRandomGenerator los(20261219);
        WBloku(db, [&] {
            for (int i = 1; i <= Osob; ++i) {
                const bool kobieta = i % 2 == 0;
                db.WykonajZ(QStringLiteral("INSERT INTO person(id, uuid, sex) VALUES (?, ?, ?)"),
                    {ParamLiczba(i), ParamTekst(NowyId()),
                        ParamTekst(kobieta ? QStringLiteral("F") : QStringLiteral("M"))});
                const QString nazwisko
                    = QString::fromUtf8(kRdzenie[los.bounded(40)]) + QString::fromUtf8(kKonce[los.bounded(8)]);
                const QString imie = QString::fromUtf8(kobieta ? kImionaF[los.bounded(18)] : kImionaM[los.bounded(18)]);
                const QString rodowe = kobieta && los.bounded(2)
                    ? QString::fromUtf8(kRdzenie[los.bounded(40)]) + QStringLiteral("ówna")
                    : QString();
                db.WykonajZ(QStringLiteral("INSERT INTO person_name(person_id, name_type, given1, surname, maiden, "
                                           "is_primary, sort_order) VALUES (?, 'birth', ?, ?, ?, 1, 0)"),
                    {ParamLiczba(i), ParamTekst(imie), ParamTekst(nazwisko), ParamTekstLubNull(rodowe)});
                // Every fiftieth person has a Cyrillic name form.
                if (i % 50 == 0)
                    db.WykonajZ(QStringLiteral("INSERT INTO person_name(person_id, name_type, given1, surname, "
                                               "is_primary, sort_order, lang) VALUES (?, 'other', ?, ?, 0, 100, ?)"),
                        {ParamLiczba(i), ParamTekst(QString::fromUtf8(kCyrImiona[los.bounded(8)])),
                            ParamTekst(QString::fromUtf8(kCyrylica[los.bounded(16)])),
                            ParamTekst(i % 100 == 0 ? QStringLiteral("ua") : QStringLiteral("ru"))});
                const int rok = 1800 + los.bounded(200);
                auto zdarzenie = [&](const QString& typ, int r, int m, int d) {
                    db.WykonajZ(QStringLiteral("INSERT INTO event(uuid, event_type, person_id, date_y, date_m, date_d, "
                                               "date_sort, place_text) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
                        {ParamTekst(NowyId()), ParamTekst(typ), ParamLiczba(i), ParamLiczba(r),
                            m ? ParamLiczba(m) : ParamNull(), d ? ParamLiczba(d) : ParamNull(),
                            ParamLiczba(r * 10000 + m * 100 + d), ParamTekst(QStringLiteral("Kraków"))});
                };
                zdarzenie(QStringLiteral("birth"), rok, 1 + los.bounded(12), 1 + los.bounded(28));
                const int dalszych = 2 + los.bounded(3);
                for (int k = 0; k < dalszych; ++k) {
                    if (k == 0 && rok < 1930)
                        zdarzenie(QStringLiteral("death"), rok + 20 + los.bounded(70), 1 + los.bounded(12), 0);
                    else
                        zdarzenie(QString::fromLatin1(kZdarzenia[los.bounded(5)]), rok + 5 + k, 0, 0);
                }
            }
            // Unions of a man and a woman; every person after the first
            // 10,000 is a child of one of them.
            for (int u = 1; u <= Zwiazkow; ++u) {
                db.WykonajZ(QStringLiteral("INSERT INTO union_rec(id, uuid, union_kind) VALUES (?, ?, 'marriage')"),
                    {ParamLiczba(u), ParamTekst(NowyId())});
                const int maz = 2 * ((u - 1) % (Osob / 2)) + 1;
                db.WykonajZ(QStringLiteral("INSERT INTO union_partner(union_id, person_id, role, seq) VALUES (?, ?, "
                                           "'husband', 1), (?, ?, 'wife', 1)"),
                    {ParamLiczba(u), ParamLiczba(maz), ParamLiczba(u), ParamLiczba(maz + 1)});
                db.WykonajZ(QStringLiteral("INSERT INTO event(uuid, event_type, union_id, date_y, date_sort) VALUES "
                                           "(?, 'marriage_rel', ?, ?, ?)"),
                    {ParamTekst(NowyId()), ParamLiczba(u), ParamLiczba(1850), ParamLiczba(18500000)});
            }
            for (int dziecko = 10001; dziecko <= Osob; ++dziecko)
                db.WykonajZ(QStringLiteral("INSERT INTO child_link(union_id, person_id, rel_father, rel_mother, "
                                           "sort_order, is_primary) VALUES (?, ?, 'birth', 'birth', 0, 1)"),
                    {ParamLiczba(1 + (qint64(dziecko) * 7919) % Zwiazkow), ParamLiczba(dziecko)});
        });
        db.Wykonaj(QStringLiteral("ANALYZE"));
        db.Zamknij();
    }
};

} // namespace DuzaRodzina
#endif
