/*
 * Picks out the given names an import brought in that the dictionary lacks, words the question
 * about them and stores the accepted ones. NoweImionaPoImporcie supplies the list that
 * PytanieONoweImiona shows and DopiszNoweImiona writes. Each name travels with the sex of its
 * person, since both the lookup and the insertion take it.
 */
#include "imports/KroNoweImiona.h"

#include "app/KroNapisy.h"
#include "core/KroAscii.h"
#include "core/KroDb.h"
#include "persons/KroImiona.h"

#include <QFileInfo>
#include <QSet>
#include <QStringList>

namespace {
const TNapis rsTytul("kronoweimiona.rstytul", "Import osoby z pliku");
const TNapis rsInnych("kronoweimiona.rsinnych", "%s i %d innych");
const TNapis rsPytanie("kronoweimiona.rspytanie",
    "W imporcie są imiona, których nie zna słownik imion:\r\n%s\r\n\r\nDopisać je do słownika jako nowe imiona? "
    "Ich formy w innych językach dopiszesz potem w oknie Osoby -> Słownik imion.");
const TNapis rsZImportu("kronoweimiona.rszimportu", "z importu pliku %s");

constexpr qsizetype kNajwyzejImion = 20;
} // namespace

TNoweImiona NoweImionaPoImporcie(TKroDb& db, qint64 najwyzszyPrzed, const QVector<qint64>& osoby)
{
    // The ids are the program's own numbers, never outside text.
    QString lista = QStringLiteral("0");
    // The list opens with 0, so IN (...) is valid SQL even when osoby is empty; ids below 1 are
    // left out. With osoby 7 and 9 it becomes 0,7,9.
    for (qint64 id : osoby)
        if (id >= 1)
            lista += QLatin1Char(',') + QString::number(id);
    TNoweImiona wynik;
    QSet<QString> zebrane;
    for (auto w = db.Wiersze(QStringLiteral("SELECT DISTINCT TRIM(n.given1) AS imie, COALESCE(p.sex, '') AS plec "
                                            "FROM person_name n JOIN person p ON p.id = n.person_id "
                                            "WHERE n.is_primary = 1 AND TRIM(COALESCE(n.given1, '')) <> '' "
                                            "AND (p.id > ? OR p.id IN (")
                 + lista + QStringLiteral("))"),
             {ParamLiczba(najwyzszyPrzed)});
         !w->KoniecWierszy; w->Dalej()) {
        const QString imie = w->PoleNr(0).JakoTekst();
        const QString plec = w->PoleNr(1).JakoTekst();
        const QString klucz = imie.toLower();
        // DISTINCT works on name and sex together, so one name can come in several rows; the
        // lower-cased key keeps the first unknown one.
        if (zebrane.contains(klucz) || !ImieGlowne(imie, plec).isEmpty())
            continue;
        zebrane.insert(klucz);
        wynik.append({imie, plec});
    }
    return wynik;
}

QString TekstNowychImion(const TNoweImiona& imiona)
{
    QStringList nazwy;
    for (qsizetype i = 0; i < imiona.size() && i < kNajwyzejImion; ++i)
        nazwy.append(imiona[i].Imie);
    const QString tekst = nazwy.join(QStringLiteral(", "));
    if (imiona.size() <= kNajwyzejImion)
        return tekst;
    // With 23 names the text ends in "i 3 innych".
    return Formatuj(rsInnych, {tekst, qint32(imiona.size() - kNajwyzejImion)});
}

QString PytanieONoweImiona(const TNoweImiona& imiona)
{
    return Formatuj(rsPytanie, {TekstNowychImion(imiona)});
}

QString TytulNowychImion()
{
    return rsTytul.Tekst();
}

qint32 DopiszNoweImiona(TKroDb& db, const TNoweImiona& imiona, const QString& plikGed)
{
    qint32 ile = 0;
    const QString notatka = Formatuj(rsZImportu, {QFileInfo(plikGed).fileName()});
    try {
        WBloku(db, [&] {
            for (const auto& i : imiona)
                if (DopiszImie(db, i.Imie, i.Plec, notatka) > 0)
                    ++ile;
        });
    } catch (...) {
        // The dictionary is read again after a failed block too, so that memory follows the table
        // before the error goes on.
        WczytajSlownikImion(&db);
        throw;
    }
    WczytajSlownikImion(&db);
    return ile;
}
