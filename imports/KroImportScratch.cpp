/*
 * Reads a GEDCOM file into a temporary SQLite database, answers summary questions about it, and
 * can then move its rows into an empty family. WczytajGedcom drops the previous database, has
 * Utworz build a new one and hands that to the importer; the counts and summaries query it and
 * give zero or an empty text while none is open. WpuscCalyPlik works from the other side: the
 * family's own connection attaches the scratch file by its path and pulls the rows across.
 */
#include "imports/KroImportScratch.h"

#include "app/KroNapisy.h"
#include "core/KroDb.h"
#include "core/KroMigrate.h"
#include "gedcom/KroGedImport.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

namespace {
const TNapis rsBrakPlikuScr("kroimportscratch.rsbrakplikuscr", "Nie ma pliku: %s");
const TNapis rsBrakSchematu("kroimportscratch.rsbrakschematu", "Brak pliku schematu: %s");
const TNapis rsBezNazwiskaScr("kroimportscratch.rsbeznazwiskascr", "(bez nazwiska)");
const TNapis rsBrudnopisZamkniety("kroimportscratch.rsbrudnopiszamkniety", "Brudnopis nie jest otwarty.");
const TNapis rsRodzinaZamknieta("kroimportscratch.rsrodzinazamknieta", "Rodzina nie jest otwarta.");
const TNapis rsRodzinaNiepusta("kroimportscratch.rsrodzinaniepusta",
    "W rodzinie są już dane (tabela %s). Plik w całości wolno wpuścić tylko do rodziny pustej.");
const TNapis rsTabelaSpozaSchematu(
    "kroimportscratch.rstabelaspozaschematu", "pominięto tabelę spoza schematu rodziny: %s");
const TNapis rsKolumnaBezOdpowiednika(
    "kroimportscratch.rskolumnabezodpowiednika", "kolumna %s.%s nie ma odpowiednika w rodzinie");
const TNapis rsNazwaNiedozwolona(
    "kroimportscratch.rsnazwaniedozwolona", "pominięto tabelę lub kolumnę o nazwie, której program nie kopiuje: %s");

// Utworz names files with this prefix and the constructor finds leftovers by it, so both must
// share it.
const QString kPrzedrostek = QStringLiteral("brudnopis_importu_");

bool Tabela(const QStringList& tabele, const QString& nazwa)
{
    return tabele.contains(nazwa, Qt::CaseInsensitive);
}

bool Wartosci(const QString& tabela)
{
    return tabela.compare(QLatin1String("schema_meta"), Qt::CaseInsensitive) == 0
        || tabela.compare(QLatin1String("lookup"), Qt::CaseInsensitive) == 0;
}

// A checked name, quoted.
QString Nazwa(const QString& nazwa)
{
    return CytujIdentyfikator(nazwa);
}
} // namespace

// Accepts ASCII only, so a letter such as ł is refused. A digit passes only after the first
// position: person_2 is accepted, 2person is not.
bool NazwaDoKopii(const QString& nazwa)
{
    if (nazwa.isEmpty())
        return false;
    for (qsizetype i = 0; i < nazwa.size(); ++i) {
        const char16_t c = nazwa.at(i).unicode();
        const bool litera = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
        if (!litera && !(i > 0 && c >= '0' && c <= '9'))
            return false;
    }
    return true;
}

TBrudnopisImportu::TBrudnopisImportu(const QString& schemat, const QString& katalog)
    : schemat_(schemat)
    , katalog_(katalog)
{
    if (!katalog_.endsWith(QLatin1Char('/')))
        katalog_ += QLatin1Char('/');
    if (!QFileInfo(schemat_).isFile())
        throw EKroImportScratch(Formatuj(rsBrakSchematu, {schemat_}));
    QDir().mkpath(katalog_);
    // Scratch files of earlier runs; one still open elsewhere stays.
    const QStringList stare
        = QDir(katalog_).entryList({kPrzedrostek + QStringLiteral("*.db")}, QDir::Files | QDir::Hidden);
    for (const QString& f : stare)
        UsunPlikRodziny(katalog_ + f);
}

TBrudnopisImportu::~TBrudnopisImportu()
{
    // Closing may throw, and an exception leaving a destructor would end the program.
    try {
        Zamknij();
    } catch (...) {
    }
}

bool TBrudnopisImportu::Otwarta() const
{
    return db_ && db_->Otwarta();
}

void TBrudnopisImportu::Zamknij()
{
    if (db_) {
        // The connection goes before the file, because Windows does not delete a database file
        // that is still open. plik_ is cleared last, so a failed deletion can be tried again and a
        // repeated call finds nothing to do.
        db_->Zamknij();
        db_.reset();
    }
    if (!plik_.isEmpty() && QFileInfo::exists(plik_))
        UsunPlikRodziny(plik_);
    plik_.clear();
}

void TBrudnopisImportu::Utworz()
{
    const QString plik = katalog_ + kPrzedrostek
        + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd_HHmmsszzz")) + QStringLiteral(".db");
    if (QFileInfo::exists(plik))
        UsunPlikRodziny(plik);
    db_ = std::make_unique<TKroDb>();
    // Recorded before opening, so that when Otworz, the schema script or the migration throws,
    // Zamknij still knows which file to delete.
    plik_ = plik;
    db_->Otworz(plik);
    db_->WykonajSkrypt(schemat_);
    Migruj(*db_);
}

void TBrudnopisImportu::WczytajGedcom(const QString& plikGed)
{
    // Tested before Zamknij, so a wrong path leaves the previously read scratch database open.
    if (!QFileInfo(plikGed).isFile())
        throw EKroImportScratch(Formatuj(rsBrakPlikuScr, {plikGed}));
    Zamknij();
    Utworz();
    TGedImporter importer(*db_);
    // Record by record, as the whole-file import reads: only one record's
    // tree is held at a time, and the text goes once the records are in.
    importer.Strumieniowo = true;
    importer.ZwolnijPlikPoRekordach = true;
    importer.Wczytaj(plikGed);
    kodowanie_ = importer.Czytnik()->Kodowanie();
    importer.Importuj();
}

qint64 TBrudnopisImportu::Licz(const char* tabela)
{
    if (!Otwarta())
        return 0;
    return db_->Liczba(QStringLiteral("SELECT COUNT(*) FROM ") + QString::fromLatin1(tabela));
}

qint64 TBrudnopisImportu::LiczbaOsob()
{
    return Licz("person");
}

qint64 TBrudnopisImportu::LiczbaZwiazkow()
{
    return Licz("union_rec");
}

qint64 TBrudnopisImportu::LiczbaZdarzen()
{
    return Licz("event");
}

qint64 TBrudnopisImportu::LiczbaZrodel()
{
    return Licz("source");
}

QString TBrudnopisImportu::ZakresLat()
{
    if (!Otwarta())
        return QString();
    // Years of zero or less are left out, which lets 0 stand for "no dated event". Years 0, 1790
    // and 1854 give "1790-1854"; 1800 alone gives "1800-1800".
    const qint64 od = db_->Liczba(QStringLiteral("SELECT COALESCE(MIN(date_y), 0) FROM event WHERE date_y > 0"));
    const qint64 doo = db_->Liczba(QStringLiteral("SELECT COALESCE(MAX(date_y), 0) FROM event WHERE date_y > 0"));
    if (od == 0 || doo == 0)
        return QString();
    return QStringLiteral("%1-%2").arg(od).arg(doo);
}

QString TBrudnopisImportu::NazwiskaCzeste(qint32 limit)
{
    if (!Otwarta())
        return QString();
    QStringList wynik;
    // Blank and NULL surnames fall into one group under the label bound as the first parameter.
    // Equal counts are ordered by name, so the cut made by LIMIT is repeatable.
    for (auto w = db_->Zapytanie(QStringLiteral("SELECT COALESCE(NULLIF(TRIM(surname), ''), ?) AS nazwa, COUNT(*) AS "
                                                "ile FROM person_name WHERE is_primary = 1 GROUP BY nazwa "
                                                "ORDER BY ile DESC, nazwa LIMIT ?"),
             {ParamTekst(rsBezNazwiskaScr), ParamLiczba(limit)});
         !w->KoniecWierszy; w->Dalej())
        wynik.append(QStringLiteral("%1 (%2)").arg(w->PoleNr(0).JakoTekst()).arg(w->PoleNr(1).JakoLiczba64()));
    return wynik.join(QStringLiteral(", "));
}

qint64 TBrudnopisImportu::WpuscCalyPlik(TKroDb& rodzina, QStringList* log)
{
    if (!Otwarta())
        throw EKroImportScratch(rsBrudnopisZamkniety);
    if (!rodzina.Otwarta())
        throw EKroImportScratch(rsRodzinaZamknieta);
    const auto notuj = [&](const QString& t) {
        if (log)
            log->append(t);
    };
    // The scratch file holds its data before another connection reads it.
    if (db_->WTransakcji())
        db_->ZakonczBlok();

    const QStringList zrodlowe = db_->Tabele();
    const QStringList docelowe = rodzina.Tabele();
    // Every name goes into the statements quoted, and only in the plain
    // form our schema uses.
    for (const QString& t : zrodlowe) {
        if (Wartosci(t) || !Tabela(docelowe, t) || !NazwaDoKopii(t))
            continue;
        // A table without rows in the scratch file would add nothing, so the family's side of it
        // is not checked.
        if (db_->Liczba(QStringLiteral("SELECT EXISTS (SELECT 1 FROM %1)").arg(Nazwa(t))) == 0)
            continue;
        if (rodzina.Liczba(QStringLiteral("SELECT EXISTS (SELECT 1 FROM %1)").arg(Nazwa(t))) != 0)
            throw EKroImportScratch(Formatuj(rsRodzinaNiepusta, {t}));
    }
    db_->ZakonczBlok();

    // The path is bound, whatever it holds.
    rodzina.WykonajPozaBlokiem(QStringLiteral("ATTACH DATABASE ? AS zrodlo"), {ParamTekst(plik_)});
    // SQLite cannot detach a database that a running transaction is using, so this is called only
    // after WBloku has ended its block, by commit or by rollback.
    const auto odlacz = [&] { rodzina.WykonajPozaBlokiem(QStringLiteral("DETACH DATABASE zrodlo"), {}); };
    try {
        WBloku(rodzina, [&] {
            rodzina.Wykonaj(QStringLiteral("PRAGMA defer_foreign_keys = ON"));
            for (const QString& t : zrodlowe) {
                if (t.compare(QLatin1String("schema_meta"), Qt::CaseInsensitive) == 0)
                    continue;
                if (!NazwaDoKopii(t)) {
                    notuj(Formatuj(rsNazwaNiedozwolona, {t}));
                    continue;
                }
                if (!Tabela(docelowe, t)) {
                    notuj(Formatuj(rsTabelaSpozaSchematu, {t}));
                    continue;
                }
                const QStringList kolumnyRodziny = rodzina.Kolumny(QStringLiteral("main"), t);
                QStringList kolumny;
                // Columns are matched by name, not position, and copied when both sides have them.
                // A family column missing from the scratch table takes its default.
                for (const QString& k : rodzina.Kolumny(QStringLiteral("zrodlo"), t)) {
                    if (!NazwaDoKopii(k))
                        notuj(Formatuj(rsNazwaNiedozwolona, {t + QLatin1Char('.') + k}));
                    else if (!kolumnyRodziny.contains(k, Qt::CaseInsensitive))
                        notuj(Formatuj(rsKolumnaBezOdpowiednika, {t, k}));
                    else
                        kolumny.append(Nazwa(k));
                }
                if (kolumny.isEmpty())
                    continue;
                const QString lista = kolumny.join(QStringLiteral(", "));
                // The family may already hold lookup rows; OR IGNORE keeps them and skips the
                // clashing ones. In other tables a clash is an error that undoes the whole copy.
                const bool wartosci = t.compare(QLatin1String("lookup"), Qt::CaseInsensitive) == 0;
                rodzina.Wykonaj(QStringLiteral("INSERT %1INTO main.%2 (%3) SELECT %3 FROM zrodlo.%2")
                                    .arg(wartosci ? QStringLiteral("OR IGNORE ") : QString(), Nazwa(t), lista));
            }
        });
    } catch (...) {
        // A failing detach must not replace the error that stopped the copy, so it is swallowed
        // and the first one rethrown.
        try {
            odlacz();
        } catch (...) {
        }
        throw;
    }
    odlacz();
    return rodzina.Liczba(QStringLiteral("SELECT COUNT(*) FROM person"));
}
