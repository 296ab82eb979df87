#include "tests/RodzinaTestowa.h"

#include "app/KroProgram.h"
#include "core/KroMigrate.h"
#include "places/KroPanstwa.h"

#include <QDir>

#include <sqlite3.h>

TRodzinaTestowa::TRodzinaTestowa(TWersja wersja)
    : katalog_({QStringLiteral("db"), QStringLiteral("slowniki")})
{
    // The states are read from the program folder once: from this one now.
    ZwolnijPanstwaBazowe();
    if (wersja == TWersja::Stara)
        NowaStara();
    else if (wersja == TWersja::Aktualna)
        NowaAktualna();
}

TRodzinaTestowa::~TRodzinaTestowa()
{
    db_.Zamknij();
    ZwolnijPanstwaBazowe();
}

QString TRodzinaTestowa::Plik() const
{
    return katalog_.Sciezka(QStringLiteral("db/Test.db"));
}

void TRodzinaTestowa::NowaStara()
{
    QDir().mkpath(katalog_.Sciezka(QStringLiteral("db")));
    db_.Otworz(Plik());
    // A test family needs no protection against power loss.
    Skrypt("PRAGMA synchronous = OFF");
    db_.WykonajSkrypt(SciezkaProgramu(QStringLiteral("db/schema.sql")));
}

void TRodzinaTestowa::NowaAktualna()
{
    QDir().mkpath(katalog_.Sciezka(QStringLiteral("db")));
    UtworzRodzine(Plik(), SciezkaProgramu(QStringLiteral("db/schema.sql")));
    db_.Otworz(Plik());
    Skrypt("PRAGMA synchronous = OFF");
}

int TRodzinaTestowa::Aktualizuj(QStringList* dziennik)
{
    return Migruj(db_, dziennik);
}

void TRodzinaTestowa::Skrypt(const QByteArray& sql)
{
    char* blad = nullptr;
    if (sqlite3_exec(db_.Uchwyt(), sql.constData(), nullptr, nullptr, &blad) != SQLITE_OK) {
        ADD_FAILURE() << (blad ? blad : "?") << "\n" << sql.constData();
        sqlite3_free(blad);
    }
}

qint64 TRodzinaTestowa::Wstaw(const QString& sql, const TKroParamy& parametry)
{
    db_.WykonajZ(sql, parametry);
    return db_.OstatniId();
}

qint64 TRodzinaTestowa::Licz(const QString& sql, const TKroParamy& parametry)
{
    return db_.LiczbaZ(sql, parametry);
}

QString TRodzinaTestowa::Tekst(const QString& sql, const TKroParamy& parametry)
{
    return db_.TekstZ(sql, parametry);
}

qint64 TRodzinaTestowa::Osoba(const QString& imie, const QString& nazwisko, const QString& plec)
{
    const qint64 id = Wstaw(
        QStringLiteral("INSERT INTO person(uuid, sex) VALUES (?, ?)"), {ParamTekst(NowyId()), ParamTekst(plec)});
    Nazwa(id, imie, nazwisko, true);
    return id;
}

qint64 TRodzinaTestowa::Nazwa(qint64 osoba, const QString& imie, const QString& nazwisko, bool glowna)
{
    return Wstaw(QStringLiteral("INSERT INTO person_name(person_id, given1, surname, is_primary) VALUES (?, ?, ?, ?)"),
        {ParamLiczba(osoba), ParamTekst(imie), ParamTekst(nazwisko), ParamLiczba(glowna ? 1 : 0)});
}

qint64 TRodzinaTestowa::Miejsce(const QString& nazwa, const QString& typ, qint64 rodzic, const QString& iso)
{
    return Wstaw(
        QStringLiteral("INSERT INTO place(uuid, name, place_type, parent_id, country_iso) VALUES (?, ?, ?, ?, ?)"),
        {ParamTekst(NowyId()), ParamTekst(nazwa), ParamTekstLubNull(typ), ParamIdLubNull(rodzic),
            ParamTekstLubNull(iso)});
}

qint64 TRodzinaTestowa::Zdarzenie(qint64 osoba, const QString& typ, int rok, qint64 miejsce, const QString& opis)
{
    return Wstaw(QStringLiteral("INSERT INTO event(uuid, event_type, scope, person_id, date_y, place_id, description) "
                                "VALUES (?, ?, 'person', ?, ?, ?, ?)"),
        {ParamTekst(NowyId()), ParamTekst(typ), ParamIdLubNull(osoba), ParamRok(rok), ParamIdLubNull(miejsce),
            ParamTekstLubNull(opis)});
}

qint64 TRodzinaTestowa::Atrybut(qint64 osoba, const QString& klucz, const QString& wartosc, qint64 miejsce)
{
    return Wstaw(
        QStringLiteral("INSERT INTO person_attr(person_id, attr_key, attr_value, place_id) VALUES (?, ?, ?, ?)"),
        {ParamLiczba(osoba), ParamTekst(klucz), ParamTekstLubNull(wartosc), ParamIdLubNull(miejsce)});
}

TKroParam ParamRok(int rok)
{
    return rok > 0 ? ParamLiczba(rok) : ParamNull();
}
