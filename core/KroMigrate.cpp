#include "core/KroMigrate.h"

#include "app/KroNapisy.h"
#include "core/KroDb.h"
#include "core/KroKrokiMigracji.h"
#include "core/KroSpojnosc.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMap>

namespace {

const TNapis rsBazaNieOtwarta("kromigrate.rsbazanieotwarta", "Baza nie jest otwarta");
const TNapis rsBazaNowsza(
    "kromigrate.rsbazanowsza", "Baza jest w wersji %d, a ten program rozumie wersję %d. Zaktualizuj program.");
const TNapis rsPrzygotowanieBlad(
    "kromigrate.rsprzygotowanieblad", "Nie udało się przygotować bazy do podniesienia: %s");
const TNapis rsPodniesienieBlad("kromigrate.rspodniesienieblad", "Nie udało się podnieść bazy do wersji %d: %s");
const TNapis rsBrakDrogi("kromigrate.rsbrakdrogi", "Brak drogi z wersji %d do następnej");
const TNapis rsKopiaWymagaRodziny("kromigrate.rskopiawymagarodziny", "Kopia rodziny wymaga otwartej rodziny.");
const TNapis rsKatalogKopiiBlad("kromigrate.rskatalogkopiiblad", "Nie udało się utworzyć katalogu kopii: %s");
const TNapis rsKopiaInnaLiczbaOsob("kromigrate.rskopiainnaliczbaosob", "w kopii jest inna liczba osób niż w rodzinie");
const TNapis rsKopiaNiePrzeszla(
    "kromigrate.rskopianieprzeszla", "Kopia rodziny nie przeszła kontroli i nie została zachowana:%s%s");
const TNapis rsProbaZlySchemat("kromigrate.rsprobazlyschemat", "po próbie schemat ma numer %d zamiast %d");
const TNapis rsNowaTabela("kromigrate.rsnowatabela", "%s: nowa tabela, %s");
const TNapis rsTabelaZnika("kromigrate.rstabelaznika", "%s: tabela znika (było %s)");
const TNapis rsOdwolaniaDoNieistniejacych(
    "kromigrate.rsodwolaniadonieistniejacych", "tabela %s: %d odwołań do nieistniejących rekordów");
const TNapis rsNowaKolumna("kromigrate.rsnowakolumna", "  %s: nowa kolumna %s");
const TNapis rsPlikNieBaza(
    "kromigrate.rsplikniebaza", "Plik %s nie jest poprawnym plikiem rodziny i nie zostanie otwarty ani zmieniony: %s");
const TNapis rsPlikUszkodzony(
    "kromigrate.rsplikuszkodzony", "Plik rodziny %s jest uszkodzony i nie zostanie zmieniony:%s%s");
const TNapis rsProbaNieudana(
    "kromigrate.rsprobanieudana", "Próba podniesienia na kopii nie powiodła się, rodzina pozostaje bez zmian:%s%s");
const TNapis rsKontrolaPoPodniesieniu("kromigrate.rskontrolapopodniesieniu",
    "Po podniesieniu kontrola spójności wykazała problemy, rodzina pozostaje bez "
    "zmian (kopia: %s):%s%s");

const TNapis rsNieUtworzonoRodziny("kromigrate.rsnieutworzonorodziny", "Nie udało się utworzyć pliku rodziny %s");

const QString kNowaLinia = QStringLiteral("\n");

using TDziennik = QStringList*;

void Dopisz(TDziennik d, const QString& linia)
{
    if (d)
        d->append(linia);
}

// ---------------------------------------------------------------- copies

QString FolderKopii(const QString& folder, const QString& plikRodziny)
{
    QString f = folder.isEmpty() ? QFileInfo(plikRodziny).absolutePath() : folder;
    if (!f.endsWith(QLatin1Char('/')))
        f += QLatin1Char('/');
    return f;
}

void PrzygotujFolder(const QString& folder)
{
    if (!QDir().mkpath(folder))
        throw EKroMigrate(Formatuj(rsKatalogKopiiBlad, {folder}));
}

QMap<QString, qint64> LiczbyWierszy(TKroDb& db)
{
    QMap<QString, qint64> wynik;
    for (const QString& t : db.Tabele())
        wynik.insert(t, db.Liczba(QStringLiteral("SELECT COUNT(*) FROM ") + CytujIdentyfikator(t)));
    return wynik;
}

QString Komunikat(const std::exception& e)
{
    if (const auto* k = dynamic_cast<const EKro*>(&e))
        return k->Komunikat();
    return QString::fromUtf8(e.what());
}

} // namespace

// ---------------------------------------------------------------- interface

void DodajKolumne(
    TKroDb& db, const QString& tabela, const QString& kolumna, const QString& deklaracja, QStringList* dziennik)
{
    if (db.KolumnaIstnieje(tabela, kolumna))
        return;
    db.Wykonaj(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 %3")
                   .arg(CytujIdentyfikator(tabela), CytujIdentyfikator(kolumna), deklaracja));
    Dopisz(dziennik, Formatuj(rsNowaKolumna, {tabela, kolumna}));
}

int WersjaSchematu(TKroDb& db)
{
    if (!db.TabelaIstnieje(QStringLiteral("schema_meta")))
        return 1;
    const QString tekst
        = db.Tekst(QStringLiteral("SELECT value FROM schema_meta WHERE key = 'schema_version'")).trimmed();
    bool ok = false;
    const int v = tekst.toInt(&ok);
    return ok ? v : 1;
}

TStanSchematu StanSchematu(TKroDb& db)
{
    const int v = WersjaSchematu(db);
    if (v == kWersjaSchematu)
        return ssBiezacy;
    return v < kWersjaSchematu ? ssStarszy : ssNowszy;
}

int Migruj(TKroDb& db, QStringList* dziennik, QList<TCzasKroku>* czasy)
{
    if (!db.Otwarta())
        throw EKroMigrate(rsBazaNieOtwarta);
    int v = WersjaSchematu(db);
    if (v > kWersjaSchematu)
        throw EKroMigrate(Formatuj(rsBazaNowsza, {v, kWersjaSchematu}));
    if (v == kWersjaSchematu)
        return 0;

    QElapsedTimer czas;
    auto Zmierz = [&](qint32 wersja) {
        if (czasy)
            czasy->append({wersja, czas.nsecsElapsed() / 1e9});
    };
    czas.start();
    db.ZacznijBlok();
    try {
        PrzygotujMigracje(db, dziennik, v);
    } catch (const std::exception& e) {
        db.WycofajBlok();
        throw EKroMigrate(Formatuj(rsPrzygotowanieBlad, {Komunikat(e)}));
    }
    db.ZakonczBlok();
    Zmierz(0);

    int kroki = 0;
    for (const TKrokMigracji& krok : KrokiMigracji()) {
        if (krok.Wersja <= v)
            continue;
        czas.start();
        db.ZacznijBlok();
        try {
            if (krok.Wersja != v + 1)
                throw EKroMigrate(Formatuj(rsBrakDrogi, {v}));
            Dopisz(dziennik, krok.Naglowek->Tekst());
            krok.Wykonaj(db, dziennik);
            if (krok.Wersja == kWersjaSchematu)
                OdtworzWidoki(db);
            db.Wykonaj(QStringLiteral("INSERT OR REPLACE INTO schema_meta(key, value) VALUES ('schema_version', '%1')")
                           .arg(krok.Wersja));
        } catch (const std::exception& e) {
            db.WycofajBlok();
            throw EKroMigrate(Formatuj(rsPodniesienieBlad, {v + 1, Komunikat(e)}));
        }
        db.ZakonczBlok();
        Zmierz(krok.Wersja);
        v = krok.Wersja;
        ++kroki;
    }
    return kroki;
}

QString KontrolaSpojnosci(TKroDb& db, bool zKluczami)
{
    QStringList linie;
    for (auto z = db.Zapytanie(QStringLiteral("PRAGMA quick_check(20)")); !z->KoniecWierszy; z->Dalej()) {
        const QString w = z->PoleNr(0).JakoTekst();
        if (w != QLatin1String("ok"))
            linie.append(QStringLiteral("quick_check: ") + w);
    }
    if (zKluczami) {
        for (auto z = db.Zapytanie(QStringLiteral("SELECT \"table\", COUNT(*) FROM pragma_foreign_key_check "
                                                  "GROUP BY \"table\" ORDER BY \"table\""));
             !z->KoniecWierszy; z->Dalej())
            linie.append(
                Formatuj(rsOdwolaniaDoNieistniejacych, {z->PoleNr(0).JakoTekst(), z->PoleNr(1).JakoLiczba64()}));
        linie.append(PoliczSieroty(db));
    }
    return linie.join(kNowaLinia).trimmed();
}

QString NazwaKopii(
    const QString& plikRodziny, const QString& folder, const QString& przyrostek, const QString& rozszerzenie)
{
    QString nazwa = FolderKopii(folder, plikRodziny) + QFileInfo(plikRodziny).completeBaseName();
    if (!przyrostek.isEmpty())
        nazwa += QLatin1Char('_') + przyrostek;
    nazwa += QLatin1Char('_') + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd_HHmmss"));
    QString wynik = nazwa + rozszerzenie;
    for (int n = 2; QFileInfo::exists(wynik); ++n)
        wynik = QStringLiteral("%1_%2%3").arg(nazwa).arg(n).arg(rozszerzenie);
    return wynik;
}

QString ZrobKopie(TKroDb& db, const QString& folder, const QString& przyrostek)
{
    if (!db.Otwarta())
        throw EKroMigrate(rsKopiaWymagaRodziny);
    const QString f = FolderKopii(folder, db.NazwaPliku());
    PrzygotujFolder(f);
    const QString kopia = NazwaKopii(db.NazwaPliku(), f, przyrostek, QStringLiteral(".bdb"));
    const qint64 osoby = db.Liczba(QStringLiteral("SELECT COUNT(*) FROM person"));
    if (!db.KopiujDo(kopia))
        db.WykonajPozaBlokiem(QStringLiteral("VACUUM INTO ?"), {ParamTekst(kopia)});

    QString problem;
    try {
        TKroDb k;
        k.Otworz(kopia);
        problem = KontrolaSpojnosci(k, false);
        if (problem.isEmpty() && k.Liczba(QStringLiteral("SELECT COUNT(*) FROM person")) != osoby)
            problem = rsKopiaInnaLiczbaOsob;
        k.Zamknij();
    } catch (const std::exception& e) {
        problem = Komunikat(e);
    }
    if (!problem.isEmpty()) {
        UsunPlikRodziny(kopia);
        throw EKroMigrate(Formatuj(rsKopiaNiePrzeszla, {kNowaLinia, problem}));
    }
    return kopia;
}

TProbaMigracji ProbaNaKopii(TKroDb& db, const QString& folder)
{
    TProbaMigracji wynik;
    wynik.WersjaPrzed = WersjaSchematu(db);
    const QString f = FolderKopii(folder, db.NazwaPliku());
    PrzygotujFolder(f);
    const QString kopia = NazwaKopii(db.NazwaPliku(), f, QStringLiteral("proba_migracji"), QStringLiteral(".db"));
    db.WykonajPozaBlokiem(QStringLiteral("VACUUM INTO ?"), {ParamTekst(kopia)});

    QStringList dziennik, zmiany;
    {
        TKroDb k;
        try {
            k.Otworz(kopia);
            const QMap<QString, qint64> przed = LiczbyWierszy(k);
            QElapsedTimer czas;
            czas.start();
            try {
                wynik.Krokow = Migruj(k, &dziennik, &wynik.CzasyKrokow);
                wynik.CzasSek = czas.nsecsElapsed() / 1e9;
                wynik.WersjaPo = WersjaSchematu(k);
                wynik.Blad = KontrolaSpojnosci(k, true);
                if (wynik.Blad.isEmpty() && wynik.WersjaPo != kWersjaSchematu)
                    wynik.Blad = Formatuj(rsProbaZlySchemat, {wynik.WersjaPo, kWersjaSchematu});
            } catch (const std::exception& e) {
                wynik.CzasSek = czas.nsecsElapsed() / 1e9;
                wynik.Blad = Komunikat(e);
                wynik.WersjaPo = WersjaSchematu(k);
            }
            const QMap<QString, qint64> po = LiczbyWierszy(k);
            for (auto it = po.cbegin(); it != po.cend(); ++it) {
                if (przed.contains(it.key())) {
                    if (przed.value(it.key()) != it.value())
                        zmiany.append(
                            QStringLiteral("%1: %2 -> %3").arg(it.key()).arg(przed.value(it.key())).arg(it.value()));
                } else {
                    zmiany.append(Formatuj(rsNowaTabela, {it.key(), QString::number(it.value())}));
                }
            }
            for (auto it = przed.cbegin(); it != przed.cend(); ++it)
                if (!po.contains(it.key()))
                    zmiany.append(Formatuj(rsTabelaZnika, {it.key(), QString::number(it.value())}));
        } catch (const std::exception& e) {
            if (wynik.Blad.isEmpty())
                wynik.Blad = Komunikat(e);
        }
        k.Zamknij();
    }
    UsunPlikRodziny(kopia);
    wynik.ZmianyWierszy = zmiany.join(kNowaLinia).trimmed();
    wynik.Dziennik = dziennik.join(kNowaLinia).trimmed();
    wynik.Udana = wynik.Blad.isEmpty();
    return wynik;
}

void SprawdzPlikRodziny(TKroDb& db)
{
    if (!db.Otwarta())
        throw EKroMigrate(rsBazaNieOtwarta);
    QString problem;
    try {
        // Reading the schema fails at once for a file that is not a database.
        db.Liczba(QStringLiteral("SELECT COUNT(*) FROM sqlite_master"));
        problem = KontrolaSpojnosci(db, false);
    } catch (const std::exception& e) {
        db.WycofajBlok();
        throw EKroMigrate(Formatuj(rsPlikNieBaza, {db.NazwaPliku(), Komunikat(e)}));
    }
    if (!problem.isEmpty()) {
        db.WycofajBlok();
        throw EKroMigrate(Formatuj(rsPlikUszkodzony, {db.NazwaPliku(), kNowaLinia, problem}));
    }
}

TAktualizacja AktualizujRodzine(TKroDb& db, const QString& folder)
{
    TAktualizacja wynik;
    QElapsedTimer czas;
    czas.start();
    SprawdzPlikRodziny(db);
    wynik.CzasSprawdzenia = czas.nsecsElapsed() / 1e9;
    const TStanSchematu stan = StanSchematu(db);
    if (stan == ssNowszy)
        throw EKroMigrate(Formatuj(rsBazaNowsza, {WersjaSchematu(db), kWersjaSchematu}));
    if (stan == ssBiezacy)
        return wynik;
    czas.start();
    wynik.Proba = ProbaNaKopii(db, folder);
    wynik.CzasProby = czas.nsecsElapsed() / 1e9;
    if (!wynik.Proba.Udana)
        throw EKroMigrate(Formatuj(rsProbaNieudana, {kNowaLinia, wynik.Proba.Blad}));
    czas.start();
    wynik.Kopia = ZrobKopie(db, folder, QStringLiteral("przed_aktualizacja"));
    wynik.CzasKopii = czas.nsecsElapsed() / 1e9;

    // One transaction around every step and the check: the file changes only
    // when all of it succeeded.
    QStringList dziennik;
    db.ZacznijBlok();
    try {
        czas.start();
        wynik.Krokow = Migruj(db, &dziennik, &wynik.CzasyKrokow);
        wynik.CzasKrokow = czas.nsecsElapsed() / 1e9;
        czas.start();
        const QString problemy = KontrolaSpojnosci(db, true);
        wynik.CzasKontroli = czas.nsecsElapsed() / 1e9;
        if (!problemy.isEmpty())
            throw EKroMigrate(Formatuj(rsKontrolaPoPodniesieniu, {wynik.Kopia, kNowaLinia, problemy}));
    } catch (...) {
        db.WycofajBlok();
        throw;
    }
    db.ZakonczBlok();
    wynik.Dziennik = dziennik.join(kNowaLinia).trimmed();
    return wynik;
}

void UtworzRodzine(const QString& sciezka, const QString& skrypt)
{
    // Made under a temporary name beside the target and renamed when complete.
    const QString robocza = sciezka + QStringLiteral(".nowa");
    if (QFileInfo::exists(robocza))
        UsunPlikRodziny(robocza);
    try {
        TKroDb db;
        db.Otworz(robocza);
        db.WykonajSkrypt(skrypt);
        Migruj(db);
        db.Zamknij();
    } catch (...) {
        UsunPlikRodziny(robocza);
        throw;
    }
    // The journal of the closed file holds no transaction any more.
    QFile::remove(robocza + QStringLiteral("-journal"));
    if (!QFile::rename(robocza, sciezka)) {
        UsunPlikRodziny(robocza);
        throw EKroMigrate(Formatuj(rsNieUtworzonoRodziny, {sciezka}));
    }
}
