/*
 * Finds and opens the SQLite database of another program, records in the family's dna_link table
 * which family person matches which DNA person, and turns one person's DNA data into text.
 * ZnajdzBazeDna yields a path, OtworzBazeDna checks the file behind it, and OdswiezPowiazaniaDna
 * takes that connection together with the family's own to rebuild the links. DaneDnaOsoby then
 * goes through dna_link to the DNA tables and fills the record that TekstDna formats, so a person
 * without a link comes out as unknown.
 */
#include "analysis/KroDnaLink.h"

#include "app/KroJezyk.h"
#include "app/KroProgram.h"
#include "app/KroNapisy.h"
#include "core/KroStore.h"

#include <QFileInfo>
#include <QLocale>

#include <cmath>

namespace {
const TNapis rsBrakBazyDna("krodnalink.rsbrakbazydna", "Nie ma pliku bazy DNA: %s");
const TNapis rsTylkoOdczyt("krodnalink.rstylkoodczyt",
    "Nie udało się otworzyć bazy DNA tylko do odczytu - przerywam, żeby jej nie ruszyć.");
const TNapis rsNieBazaDna("krodnalink.rsniebazadna",
    "Plik %s nie wygląda na bazę programu DNA - brakuje w nim tabel próbek i porównań.");
const TNapis rsStaraBazaDna("krodnalink.rsstarabazadna",
    "Baza DNA jest w wersji %d, a odczyt był pisany pod wersję %d. Zaktualizuj ją w programie DNA.");
const TNapis rsStanPowiazan(
    "krodnalink.rsstanpowiazan", "Powiązanych osób: %d, z tego z próbką DNA: %d, z porównaniem: %d.");
const TNapis rsBrakPowiazan("krodnalink.rsbrakpowiazan",
    "Baza DNA jest, ale nie ma w niej ani jednej osoby wskazującej na to drzewo. Wczytaj drzewo w programie DNA - "
    "dopiero wtedy obie bazy będą wiedziały, kto jest kim.");
const TNapis rsOsobaNr("krodnalink.rsosobanr", "osoba #%d");
const TNapis rsNieznaOsoby("krodnalink.rsnieznaosoby", "Program DNA nie zna tej osoby.");
const TNapis rsMaWynik("krodnalink.rsmawynik", "Ma wynik testu DNA");
// The forms between the bars serve Polish counts such as 1, 3 and 5. The text starts with a comma
// because TekstDna appends it to a sentence already begun.
const TNapis rsPozycjiSnp("krodnalink.rspozycjisnp",
    ", %d odczytana pozycja|, %d odczytane pozycje|, %d odczytanych pozycji");
const TNapis rsBezProbki("krodnalink.rsbezprobki", "Własnej próbki nie ma.");
const TNapis rsMapaFragmentow("krodnalink.rsmapafragmentow",
    "Odtworzona mapa: %d fragment, z tego pewne %.1f cM.|Odtworzona mapa: %d fragmenty, z tego pewne %.1f "
    "cM.|Odtworzona mapa: %d fragmentów, z tego pewne %.1f cM.");
const TNapis rsPorownania("krodnalink.rsporownania", "Porównania (%d):");
const TNapis rsPorownanie("krodnalink.rsporownanie",
    "  %s - %.1f cM w %d odcinku|  %s - %.1f cM w %d odcinkach|  %s - %.1f cM w %d odcinkach");
const TNapis rsBezPorownan("krodnalink.rsbezporownan", "Porównań z innymi osobami brak.");

const QString kCrLf = QStringLiteral("\r\n");

// One decimal with the user's decimal separator (the language and country
// of the interface); the patterns' "%.1f" take it as text.
QString JedenUlamek(double x)
{
    // QString::number writes a point whatever the locale, so the separator is exchanged
    // afterwards: with a decimal comma 34.56 becomes 34.6 and then 34,6.
    const QLocale l(JezykNapisow() + QLatin1Char('_') + KrajUzytkownika());
    return QString::number(x, 'f', 1).replace(QLatin1Char('.'), l.decimalPoint());
}

// Works on the whole pattern before a plural form is picked, so the placeholder changes in every
// form at once. It is needed because JedenUlamek delivers finished text and not a number.
QString ZUlamkiem(const TNapis& wzor)
{
    return wzor.Tekst().replace(QStringLiteral("%.1f"), QStringLiteral("%s"));
}

double Zaokraglij(double x)
{
    // Scales up, rounds and scales back: 12.346 gives 1234.6, then 1235, then 12.35.
    return std::round(x * 100.0) / 100.0;
}
} // namespace

TKroParam ParamCm(double x)
{
    return ParamUlamek(Zaokraglij(x));
}

QString SciezkaDnaRodziny(TKroDb& db)
{
    return db.TekstZ(QStringLiteral("SELECT value FROM schema_meta WHERE key = 'dna_db_path'"), {}).trimmed();
}

bool ZnajdzBazeDna(TKroDb& db, QString& sciezka, const std::function<bool(const QString&)>& uzycRodziny)
{
    sciezka.clear();
    const QString program = KatalogProgramu();
    QStringList kandydaci;
    const QString zRodziny = SciezkaDnaRodziny(db);
    // The order of the tests matters: uzycRodziny may ask the user, so it is called only for a
    // stored path that is not empty and leads to an existing file.
    if (!zRodziny.isEmpty() && QFileInfo(zRodziny).isFile() && (!uzycRodziny || uzycRodziny(zRodziny)))
        kandydaci << zRodziny;
    // No separator is put between folder and file name, so the text from KatalogProgramu has to
    // end with one.
    kandydaci << program + QStringLiteral("../DNA/db/dna.db") << program + QStringLiteral("dna.db");
    for (const QString& k : kandydaci)
        if (!k.isEmpty() && QFileInfo(k).isFile()) {
            sciezka = k;
            return true;
        }
    return false;
}

void ZapiszSciezkeDna(TKroDb& db, const QString& sciezka)
{
    db.WykonajZ(QStringLiteral("INSERT OR REPLACE INTO schema_meta(key, value) VALUES ('dna_db_path', ?)"),
        {ParamTekst(sciezka)});
}

std::unique_ptr<TKroDb> OtworzBazeDna(const QString& sciezka)
{
    if (!QFileInfo(sciezka).isFile())
        throw EKroDnaLink(Formatuj(rsBrakBazyDna, {sciezka}));
    auto dna = std::make_unique<TKroDb>();
    // Read-only and immutable: nothing is written into or beside the file,
    // and the DNA program may have it open meanwhile.
    dna->OtworzDoOdczytu(sciezka);
    // Asks the connection itself whether it refuses writes, before any table is read. A throw from
    // here on destroys the unique_ptr, so no half-checked database reaches the caller.
    if (dna->Liczba(QStringLiteral("PRAGMA query_only")) != 1)
        throw EKroDnaLink(rsTylkoOdczyt.Tekst());
    // A table name occurs once in sqlite_master, so the count is 4 only when all four tables
    // exist; three of them are already a refusal.
    if (dna->Liczba(QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type = 'table' AND name IN ('person', "
                                   "'sample', 'comparison', 'segment')"))
        != 4)
        throw EKroDnaLink(Formatuj(rsNieBazaDna, {sciezka}));
    int wersja = 0;
    // The table is looked up first because selecting from a missing one would be an SQL error.
    // Without it the version stays 0 and the file is refused below as too old.
    if (dna->Liczba(QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type = 'table' AND name = "
                                   "'schema_meta'"))
        > 0) {
        bool ok = false;
        wersja = dna->TekstZ(QStringLiteral("SELECT value FROM schema_meta WHERE key = 'schema_version'"), {})
                     .trimmed()
                     .toInt(&ok);
        if (!ok)
            wersja = 0;
    }
    // Only older versions are refused; a version above WersjaBazyDna passes.
    if (wersja < WersjaBazyDna)
        throw EKroDnaLink(Formatuj(rsStaraBazaDna, {wersja, WersjaBazyDna}));
    return dna;
}

TWynikDna OdswiezPowiazaniaDna(TKroDb& db, TKroDb& dna, const QString& sciezka)
{
    TWynikDna w;
    w.Sciezka = sciezka;
    WBloku(db, [&] {
        // Emptying the table first removes links to persons the DNA program no longer points at.
        // It stands inside the block, so an error further down brings the old links back.
        db.Wykonaj(QStringLiteral("DELETE FROM dna_link"));
        // A comparison names its two persons in either column, so both are tested. DNA persons
        // with neither a kro_uuid nor a positive kro_person_id are left out, as nothing ties them
        // to a family.
        auto k = dna.Kursor(QStringLiteral(
            "SELECT p.id, TRIM(COALESCE(p.kro_uuid, '')), COALESCE(p.kro_person_id, 0), "
            "(SELECT COUNT(*) FROM sample s WHERE s.person_id = p.id), "
            "(SELECT COUNT(*) FROM comparison c WHERE c.person_a = p.id OR c.person_b = p.id), "
            "(SELECT COUNT(*) FROM map_segment m WHERE m.person_id = p.id), "
            "COALESCE((SELECT MAX(c.suma_cm) FROM comparison c WHERE c.person_a = p.id OR c.person_b = p.id), 0) "
            "FROM person p WHERE TRIM(COALESCE(p.kro_uuid, '')) <> '' OR COALESCE(p.kro_person_id, 0) > 0"));
        while (k->Krok()) {
            const qint64 dnaId = k->KolumnaInt64(0);
            const QString uuid = k->KolumnaTekst(1);
            const qint64 kroId = k->KolumnaInt64(2);
            const qint64 probek = k->KolumnaInt64(3), porownan = k->KolumnaInt64(4), fragmentow = k->KolumnaInt64(5);
            const double najblizsze = k->KolumnaUlamek(6);
            qint64 osoba = 0;
            // A uuid decides alone: when it is filled but matches nobody, the person is skipped
            // even if kroId would fit. The number is used only for rows without a uuid, and only
            // after checking that such a person exists.
            if (!uuid.isEmpty())
                osoba = OsobaPoIdentyfikatorze(&db, uuid);
            else if (kroId > 0)
                osoba = db.LiczbaZ(QStringLiteral("SELECT COUNT(*) FROM person WHERE id = ?"), {ParamLiczba(kroId)})
                    ? kroId
                    : 0;
            if (osoba <= 0)
                continue;
            db.WykonajZ(QStringLiteral("INSERT OR REPLACE INTO dna_link(person_id, dna_person_id, dna_db_path, "
                                       "ma_probke, ile_porownan, ile_fragmentow, najblizsze_cm, sprawdzone_at) VALUES "
                                       "(?, ?, ?, ?, ?, ?, ?, datetime('now'))"),
                {ParamLiczba(osoba), ParamLiczba(dnaId), ParamTekst(sciezka), ParamLiczba(probek > 0 ? 1 : 0),
                    ParamLiczba(porownan), ParamLiczba(fragmentow), ParamCm(najblizsze)});
        }
        // Stored in the same block as the links, so the remembered path and the dna_link rows
        // change together or not at all.
        ZapiszSciezkeDna(db, sciezka);
        // Counted over the family persons linked, not over the rows written:
        // a second DNA person of the same family person replaces the first.
        w.Powiazanych = static_cast<qint32>(db.Liczba(QStringLiteral("SELECT COUNT(DISTINCT person_id) FROM dna_link")));
        w.ZProbka = static_cast<qint32>(
            db.Liczba(QStringLiteral("SELECT COUNT(DISTINCT person_id) FROM dna_link WHERE ma_probke = 1")));
        w.ZPorownaniem = static_cast<qint32>(
            db.Liczba(QStringLiteral("SELECT COUNT(DISTINCT person_id) FROM dna_link WHERE ile_porownan > 0")));
    });
    if (w.Powiazanych > 0)
        w.Komunikat = Formatuj(rsStanPowiazan, {w.Powiazanych, w.ZProbka, w.ZPorownaniem});
    else
        w.Komunikat = rsBrakPowiazan.Tekst();
    return w;
}

// Answers from the family's own table, so no DNA database has to be open. A person who has only
// map fragments gives false.
bool OsobaMaDna(TKroDb& db, qint64 osobaId)
{
    if (osobaId <= 0)
        return false;
    return db.LiczbaZ(QStringLiteral("SELECT COUNT(*) FROM dna_link WHERE person_id = ? AND (ma_probke = 1 OR "
                                     "ile_porownan > 0)"),
               {ParamLiczba(osobaId)})
        > 0;
}

QString NazwaOsobyDna(TKroDb& dna, qint64 dnaId)
{
    // Joining a NULL with || gives NULL in SQL, hence COALESCE on both parts. With both names
    // empty only the blank remains, it is trimmed away, and the numbered label is used instead.
    const QString n = dna.TekstZ(QStringLiteral("SELECT TRIM(COALESCE(surname, '') || ' ' || COALESCE(given1, '')) "
                                                "FROM person WHERE id = ?"),
                             {ParamLiczba(dnaId)})
                          .trimmed();
    return n.isEmpty() ? Formatuj(rsOsobaNr, {dnaId}) : n;
}

TOsobaDna DaneDnaOsoby(TKroDb& db, TKroDb& dna, qint64 osobaId)
{
    TOsobaDna o;
    const qint64 dnaId = db.LiczbaZ(
        QStringLiteral("SELECT COALESCE(MAX(dna_person_id), 0) FROM dna_link WHERE person_id = ?"), {ParamLiczba(osobaId)});
    // The link may be older than the DNA database: a DNA person deleted since the last refresh is
    // still in dna_link, so its existence is checked again before anything else is read.
    if (dnaId == 0
        || dna.LiczbaZ(QStringLiteral("SELECT COUNT(*) FROM person WHERE id = ?"), {ParamLiczba(dnaId)}) == 0)
        return o;
    o.Znana = true;
    o.DnaId = dnaId;
    const TKroParamy id = {ParamLiczba(dnaId)};
    o.MaProbke = dna.LiczbaZ(QStringLiteral("SELECT COUNT(*) FROM sample WHERE person_id = ?"), id) > 0;
    if (o.MaProbke) {
        o.Firma = dna.TekstZ(QStringLiteral("SELECT COALESCE(firma, '') FROM sample WHERE person_id = ? ORDER BY id "
                                            "LIMIT 1"),
                         id)
                      .trimmed();
        // The largest count over all samples, while the company and the test date come from the
        // sample with the lowest id. Samples with 600000 and 700000 positions give 700000.
        o.LiczbaSnp = dna.LiczbaZ(
            QStringLiteral("SELECT COALESCE(MAX(snp_count), 0) FROM sample WHERE person_id = ?"), id);
        o.DataTestu = dna.TekstZ(QStringLiteral("SELECT COALESCE(data_testu, '') FROM sample WHERE person_id = ? "
                                                "ORDER BY id LIMIT 1"),
                             id)
                          .trimmed();
    }
    o.Fragmentow = static_cast<qint32>(
        dna.LiczbaZ(QStringLiteral("SELECT COUNT(*) FROM map_segment WHERE person_id = ?"), id));
    bool ok = false;
    o.PewneCm = dna.TekstZ(QStringLiteral("SELECT CAST(ROUND(COALESCE(SUM(cm), 0), 2) AS TEXT) FROM map_segment "
                                          "WHERE person_id = ? AND status = 'potwierdzony'"),
                       id)
                    .toDouble(&ok);
    if (!ok)
        o.PewneCm = 0;
    QVector<qint64> inni;
    {
        // The CASE picks the other side of the comparison, so the same id is bound three times. A
        // NULL suma_cm sorts last in descending order and is read as 0.
        auto k = dna.Kursor(QStringLiteral("SELECT CASE WHEN person_a = ? THEN person_b ELSE person_a END, "
                                           "COALESCE(suma_cm, 0), COALESCE(ile_odcinkow, 0) FROM comparison WHERE "
                                           "person_a = ? OR person_b = ? ORDER BY suma_cm DESC"),
            {ParamLiczba(dnaId), ParamLiczba(dnaId), ParamLiczba(dnaId)});
        while (k->Krok()) {
            TPorownanieDna p;
            inni << k->KolumnaInt64(0);
            p.SumaCm = k->KolumnaUlamek(1);
            p.Odcinkow = static_cast<qint32>(k->KolumnaInt64(2));
            o.Porownania << p;
        }
    }
    // Names are looked up only after the cursor's scope has closed. Both lists were filled in the
    // same loop, so index i means the same comparison in each.
    for (int i = 0; i < o.Porownania.size(); ++i)
        o.Porownania[i].Kto = NazwaOsobyDna(dna, inni[i]);
    return o;
}

QString TekstDna(const TOsobaDna& o)
{
    if (!o.Znana)
        return rsNieznaOsoby.Tekst();
    QString t;
    if (o.MaProbke) {
        t = rsMaWynik.Tekst();
        // The date is shown only inside the company's brackets; without a company it is left out.
        if (!o.Firma.isEmpty()) {
            t += QStringLiteral(" (") + o.Firma;
            if (!o.DataTestu.isEmpty())
                t += QStringLiteral(", ") + o.DataTestu;
            t += QLatin1Char(')');
        }
        if (o.LiczbaSnp > 0)
            t += FormatLiczby(o.LiczbaSnp, rsPozycjiSnp);
        t += QLatin1Char('.');
    } else
        t = rsBezProbki.Tekst();
    // The count is passed twice, once to choose the plural form and once to fill the placeholder.
    if (o.Fragmentow > 0)
        t += kCrLf + FormatLiczbyZ(o.Fragmentow, ZUlamkiem(rsMapaFragmentow), {o.Fragmentow, JedenUlamek(o.PewneCm)});
    if (!o.Porownania.isEmpty()) {
        t += kCrLf + kCrLf + Formatuj(rsPorownania, {static_cast<int>(o.Porownania.size())});
        for (const TPorownanieDna& p : o.Porownania)
            t += kCrLf + FormatLiczbyZ(p.Odcinkow, ZUlamkiem(rsPorownanie), {p.Kto, JedenUlamek(p.SumaCm), p.Odcinkow});
    } else
        t += kCrLf + rsBezPorownan.Tekst();
    return t;
}
