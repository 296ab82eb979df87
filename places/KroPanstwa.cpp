/*
 * Serves the list of states from two sources: a tab-separated UTF-8 file, kept in a process-wide
 * cache, and the rows of table state. Built-in states are reached through PanstwaBazowe, which
 * loads the file on first use; the functions that take a database pointer add the table when the
 * database is open and otherwise work from the cache alone. Periods are text in both sources and
 * pass through ParsujOkresy, so a former state is judged the same way in each. The writers open no
 * block, so a caller that needs one must supply it.
 */
#include "places/KroPanstwa.h"

#include "app/KroJezyk.h"
#include "app/KroNapisy.h"
#include "app/KroProgram.h"
#include "core/KroAscii.h"
#include "core/KroDb.h"
#include "core/KroLitery.h"

#include <QCollator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>

namespace {

// The flag is kept apart from the list because an empty list is a valid result of reading.
struct TPamiec {
    bool Wczytane = false;
    QVector<TBazowe> Lista;
};

TPamiec& Pamiec()
{
    static TPamiec p;
    return p;
}

// A null or closed database means "no own states" to the readers, not an error.
bool CzescTabeli(TKroDb* db)
{
    return db && db->Otwarta();
}

// toInt sets n to 0 on failure, so n counts only when the result is true.
bool LiczbaCalkowita(const QString& s, qint32& n)
{
    bool ok = false;
    n = s.toInt(&ok, 10);
    return ok;
}

} // namespace

QString SciezkaPanstw()
{
    // The file of the program folder only: a folder outside it is no place
    // for the program's dictionaries.
    return SciezkaProgramu(QStringLiteral("slowniki/panstwa.txt"));
}

void WczytajPanstwaBazowe()
{
    TPamiec& p = Pamiec();
    if (p.Wczytane)
        return;
    // Set before the file is opened: if it cannot be read, the list stays empty and the file is
    // not tried again until ZwolnijPanstwaBazowe resets the flag.
    p.Wczytane = true;
    p.Lista.clear();
    QFile plik(SciezkaPanstw());
    if (!plik.open(QIODevice::ReadOnly))
        return;
    const QString tekst = QString::fromUtf8(plik.readAll());
    const QStringList wiersze = tekst.split(QRegularExpression(QStringLiteral("\r\n|\n|\r")));
    for (const QString& w : wiersze) {
        const QString t = Przytnij(w);
        if (t.isEmpty() || t.startsWith(QLatin1Char('#')))
            continue;
        const QStringList pola = PrzytnijKoniec(w).split(QLatin1Char('\t'));
        // Code, periods and at least one name are needed; a shorter line is passed over.
        if (pola.size() < 3)
            continue;
        TBazowe b;
        b.Kod = Przytnij(pola[0]);
        // A failed parse can leave the periods read before the bad part. Clearing them keeps the
        // state, but without periods, so CzyDawne does not count it as former.
        if (!ParsujOkresy(pola[1], b.Okresy))
            b.Okresy.clear();
        for (int i = 2; i < pola.size(); ++i) {
            const int r = int(pola[i].indexOf(QLatin1Char('=')));
            // The first "=" parts language from name: "en=Poland" gives r = 2, key "en", name
            // "Poland". With no "=" r is -1, with nothing before it 0; both are skipped.
            if (r <= 0)
                continue;
            const QString jezyk = Przytnij(pola[i].left(r)).toLower();
            if (jezyk.isEmpty())
                continue;
            // The key is in lower case because NazwaBazowa looks it up that way. A language
            // repeated in the line keeps its last name.
            b.Nazwy.insert(jezyk, Przytnij(pola[i].mid(r + 1)));
        }
        p.Lista.append(b);
    }
}

// PanstwaBazowe hands out a reference to this same list, so this must not run while a caller is
// still looping over it.
void ZwolnijPanstwaBazowe()
{
    Pamiec().Lista.clear();
    Pamiec().Wczytane = false;
}

const QVector<TBazowe>& PanstwaBazowe()
{
    WczytajPanstwaBazowe();
    return Pamiec().Lista;
}

QString NazwaBazowa(const TBazowe& b)
{
    // An empty name counts as missing, so the search goes on to the next language.
    for (const QString& j : {JezykProgramu(), QStringLiteral("en"), QStringLiteral("pl")}) {
        const QString n = b.Nazwy.value(j.toLower());
        if (!n.isEmpty())
            return n;
    }
    return b.Kod;
}

// "1918-1939,1991-" splits at the comma and then at the first "-" of each part, giving {1918,
// 1939} and {1991, 0}. A lone "-" is a period open on both sides, while a trailing comma leaves an
// empty part without "-" and fails the whole text.
bool ParsujOkresy(const QString& tekst, TOkresy& okresy)
{
    okresy.clear();
    const QString t = Przytnij(tekst);
    if (t.isEmpty() || t == QLatin1String("*"))
        return true;
    for (const QString& pozycja : t.split(QLatin1Char(','))) {
        const int m = int(pozycja.indexOf(QLatin1Char('-')));
        if (m < 0)
            return false;
        const QString a = Przytnij(pozycja.left(m));
        const QString b = Przytnij(pozycja.mid(m + 1));
        TOkres o;
        if (!a.isEmpty() && !LiczbaCalkowita(a, o.RokOd))
            return false;
        if (!b.isEmpty() && !LiczbaCalkowita(b, o.RokDo))
            return false;
        // The order is checked only when both years are given, since 0 stands for an open side.
        if (o.RokOd != 0 && o.RokDo != 0 && o.RokOd > o.RokDo)
            return false;
        okresy.append(o);
    }
    return true;
}

// {1918, 1939} and {1991, 0} become "1918-1939,1991-"; an empty list becomes empty text, which
// ParsujOkresy reads as no periods again.
QString FormatujOkresy(const TOkresy& okresy)
{
    QStringList czesci;
    for (const TOkres& o : okresy)
        czesci.append((o.RokOd != 0 ? QString::number(o.RokOd) : QString()) + QLatin1Char('-')
            + (o.RokDo != 0 ? QString::number(o.RokDo) : QString()));
    return czesci.join(QLatin1Char(','));
}

QString OpisOkresow(const TPanstwo& p)
{
    QStringList czesci;
    for (const TOkres& o : p.Okresy) {
        const QString lata = OpisLat(o.RokOd, o.RokDo);
        // A period without a description is left out, so no stray comma appears.
        if (!lata.isEmpty())
            czesci.append(lata);
    }
    return czesci.join(QStringLiteral(", "));
}

// Looks at the last period in list order and does not sort, so periods must be written from oldest
// to newest. "1918-1939,1991-" is not former, "1918-1939,1945-1992" is; no periods means not
// former.
bool CzyDawne(const TOkresy& okresy)
{
    return !okresy.isEmpty() && okresy.last().RokDo != 0;
}

TPanstwa ListaPanstw(TKroDb* db)
{
    TPanstwa wynik;
    for (const TBazowe& b : PanstwaBazowe()) {
        TPanstwo p;
        p.Kod = b.Kod;
        p.Nazwa = NazwaBazowa(b);
        p.Okresy = b.Okresy;
        p.Dawne = CzyDawne(b.Okresy);
        wynik.append(p);
    }
    if (CzescTabeli(db)) {
        for (auto w = db->Wiersze(QStringLiteral("SELECT code, name, COALESCE(periods, ''), COALESCE(note, '') "
                                                 "FROM state ORDER BY id"));
             !w->KoniecWierszy; w->Dalej()) {
            TPanstwo p;
            p.Kod = w->PoleNr(0).JakoTekst();
            p.Nazwa = w->PoleNr(1).JakoTekst();
            if (!ParsujOkresy(w->PoleNr(2).JakoTekst(), p.Okresy))
                p.Okresy.clear();
            p.Dawne = CzyDawne(p.Okresy);
            p.Wlasne = true;
            p.Notatka = w->PoleNr(3).JakoTekst();
            wynik.append(p);
        }
    }
    // The built-in states were appended first and the sort is stable, so they stay ahead of own
    // states with an equal name.
    SortujPanstwa(wynik);
    return wynik;
}

void SortujPanstwa(TPanstwa& lista)
{
    QCollator c;
    c.setCaseSensitivity(Qt::CaseInsensitive);
    std::stable_sort(lista.begin(), lista.end(),
        [&c](const TPanstwo& a, const TPanstwo& b) { return c.compare(a.Nazwa, b.Nazwa) < 0; });
}

QString NazwaPanstwa(TKroDb* db, const QString& kod)
{
    const QString k = Przytnij(kod);
    if (k.isEmpty())
        return QString();
    for (const TBazowe& b : PanstwaBazowe())
        if (RowneAscii(b.Kod, kod))
            return NazwaBazowa(b);
    // The inner SELECT is NULL when no row has the code; COALESCE then gives back the code, so a
    // deleted state still shows something.
    if (CzescTabeli(db))
        return db->TekstZ(QStringLiteral("SELECT COALESCE((SELECT name FROM state WHERE code = ?), ?)"),
            {ParamTekst(kod), ParamTekst(kod)});
    return k;
}

QString KodPanstwaZNazwy(TKroDb* db, const QString& tekst)
{
    // Names compare through the program's own case folding, so that
    // "ŁUKÓW" and "Łuków" are one name (SQL lower folds ASCII only).
    const QString t = Przytnij(tekst);
    const QString klucz = KluczPorownawczy(t);
    if (klucz.isEmpty())
        return QString();
    // Code and names are compared state by state in file order, and the first match ends the
    // search.
    for (const TBazowe& b : PanstwaBazowe()) {
        if (KluczPorownawczy(b.Kod) == klucz)
            return b.Kod;
        for (const QString& n : b.Nazwy)
            if (KluczPorownawczy(n) == klucz)
                return b.Kod;
    }
    if (CzescTabeli(db)) {
        for (auto w = db->Wiersze(QStringLiteral("SELECT code, name FROM state ORDER BY id")); !w->KoniecWierszy;
             w->Dalej()) {
            const QString kod = w->PoleNr(0).JakoTekst();
            // An own code must match exactly, the name by its folded key.
            if (kod == t || KluczPorownawczy(w->PoleNr(1).JakoTekst()) == klucz)
                return kod;
        }
    }
    return QString();
}

// The periods are stored as given, without a check; TFormPanstwo parses them first. Updating a
// code that has no row changes nothing, yet the code is still returned.
QString ZapiszPanstwo(
    TKroDb& db, const QString& kod, const QString& nazwa, const QString& okresy, const QString& notatka)
{
    const TKroParam pNotatka = ParamTekstPola(notatka);
    if (!Pusty(kod)) {
        db.WykonajZ(QStringLiteral("UPDATE state SET name = ?, periods = ?, note = ?, updated_at = datetime('now') "
                                   "WHERE code = ?"),
            {ParamTekst(Przytnij(nazwa)), ParamTekst(Przytnij(okresy)), pNotatka, ParamTekst(kod)});
        return kod;
    }
    // With 4 as the highest id the first try is "U-5"; if that code is taken, the loop goes on to
    // "U-6". The column is UNIQUE, so a clash would make the INSERT fail.
    qint64 n = db.Liczba(QStringLiteral("SELECT COALESCE(MAX(id), 0) + 1 FROM state"));
    QString nowy = QStringLiteral("U-%1").arg(n);
    while (db.LiczbaZ(QStringLiteral("SELECT COUNT(*) FROM state WHERE code = ?"), {ParamTekst(nowy)}) > 0)
        nowy = QStringLiteral("U-%1").arg(++n);
    db.WykonajZ(QStringLiteral("INSERT INTO state(uuid, code, name, periods, note) VALUES (?, ?, ?, ?, ?)"),
        {ParamTekst(NowyId()), ParamTekst(nowy), ParamTekst(Przytnij(nazwa)), ParamTekst(Przytnij(okresy)), pNotatka});
    return nowy;
}

// Adds the rows of two tables, so a place with two jurisdiction periods in the state counts twice.
qint32 UzyciaPanstwa(TKroDb& db, const QString& kod)
{
    const TKroParamy p = {ParamTekst(kod)};
    return qint32(db.LiczbaZ(QStringLiteral("SELECT COUNT(*) FROM place_jurisdiction WHERE state_code = ?"), p)
        + db.LiczbaZ(QStringLiteral("SELECT COUNT(*) FROM address WHERE country_iso = ?"), p));
}

// Jurisdiction periods and addresses keep the code; NazwaPanstwa then shows the bare code for
// them.
void UsunPanstwo(TKroDb& db, const QString& kod)
{
    db.WykonajZ(QStringLiteral("DELETE FROM state WHERE code = ?"), {ParamTekst(kod)});
}

void ZalozTabelePanstw(TKroDb& db)
{
    db.Wykonaj(QStringLiteral("CREATE TABLE IF NOT EXISTS state (id INTEGER PRIMARY KEY, uuid TEXT NOT NULL UNIQUE, "
                              "code TEXT NOT NULL UNIQUE, name TEXT NOT NULL, periods TEXT, note TEXT, "
                              "created_at TEXT NOT NULL DEFAULT (datetime('now')), "
                              "updated_at TEXT NOT NULL DEFAULT (datetime('now')))"));
    if (db.TabelaIstnieje(QStringLiteral("place_admin"))) {
        // SQLite has no IF NOT EXISTS for ADD COLUMN, so the column is looked for first to let the
        // step run again. The index below names the column and must come after it.
        if (!db.KolumnaIstnieje(QStringLiteral("place_admin"), QStringLiteral("state_code")))
            db.Wykonaj(QStringLiteral("ALTER TABLE place_admin ADD COLUMN state_code TEXT"));
        db.Wykonaj(QStringLiteral("CREATE INDEX IF NOT EXISTS ix_placeadmin_state ON place_admin(state_code) "
                                  "WHERE state_code IS NOT NULL"));
    }
}
