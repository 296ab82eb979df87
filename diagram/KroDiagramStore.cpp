/*
 * Turns a diagram definition into a text of key=value lines and back, and keeps that text in the
 * diagram table of the database next to a name, a kind and a person id. Saving runs the definition
 * through TekstUstawienDiagramu; loading starts from the default definition and lets
 * CzytajUstawieniaDiagramu put the stored values over it, so settings that lack a key still give a
 * usable diagram. The two directions share the key names, the escaping of text values and the
 * order of the colour fields, and must be changed together.
 */
#include "diagram/KroDiagramStore.h"

#include "core/KroDb.h"
#include "outputs/KroKolory.h"

#include <QHash>
#include <QRegularExpression>

#include <cmath>
#include <limits>

namespace {

const QString kCrLf = QStringLiteral("\r\n");

// The colour fields of a palette, in palette (and settings key) order.
QString* PolaPalety(TPaletaDiagramu& p, int i)
{
    // The order must match KluczeKolorowDiagramu entry by entry, since both are indexed with the
    // same i; a swap here would load saved colours into the wrong fields. The index is not checked
    // and must be 0 to 14. The pointer leads into p, so it can be written through and lasts only
    // as long as p does.
    QString* pola[15] = {&p.Tlo, &p.Pasek, &p.Tytul, &p.Podtytul, &p.Tekst, &p.Linie, &p.RamkaKresa, &p.RamkaMezczyzna,
        &p.RamkaKobieta, &p.RamkaNieznana, &p.RamkaProbant, &p.PrzyciskTlo, &p.PrzyciskTekst, &p.PrzyciskRamka,
        &p.Znak};
    return pola[i];
}

QString Rzeczywista(double x)
{
    // Fifteen significant digits keep short decimals short: 0.35 is written as "0.35", where 17
    // digits would give 0.34999999999999998. The decimal sign is a dot whatever the system locale,
    // as the reader expects.
    return QString::number(x, 'g', 15);
}

QString Logiczna(bool b)
{
    return b ? QStringLiteral("1") : QStringLiteral("0");
}

// A text value on one line: backslash, CR and LF as \\, \r and \n.
QString TekstWartosci(const QString& s)
{
    // The reader cuts the text at line ends, so a raw line break in a title would end the value
    // early. The backslash has to be doubled as well: otherwise a typed backslash followed by n
    // would come back as a line feed.
    QString w;
    w.reserve(s.size());
    for (const QChar c : s) {
        if (c == QLatin1Char('\\'))
            w += QLatin1String("\\\\");
        else if (c == QLatin1Char('\r'))
            w += QLatin1String("\\r");
        else if (c == QLatin1Char('\n'))
            w += QLatin1String("\\n");
        else
            w += c;
    }
    return w;
}

// The reverse; a backslash before any other character stays as written.
QString WartoscTekstu(const QString& s)
{
    QString w;
    w.reserve(s.size());
    // One pass from left to right takes the characters in pairs, so two backslashes followed by n
    // give a backslash and the letter n, not a line feed. Separate replacements over the whole
    // string could confuse the two. A lone backslash at the end is kept.
    for (qsizetype i = 0; i < s.size(); ++i) {
        const QChar c = s.at(i);
        if (c == QLatin1Char('\\') && i + 1 < s.size()) {
            const QChar n = s.at(i + 1);
            if (n == QLatin1Char('\\') || n == QLatin1Char('r') || n == QLatin1Char('n')) {
                w += n == QLatin1Char('\\') ? QChar(u'\\') : (n == QLatin1Char('r') ? QChar(u'\r') : QChar(u'\n'));
                ++i;
                continue;
            }
        }
        w += c;
    }
    return w;
}

// The lines of a settings text by key in lower case; the first line of a key counts.
class TUstawienia {
public:
    explicit TUstawienia(const QString& tekst)
    {
        static const QRegularExpression kKoniecLinii(QStringLiteral("\r\n|\r|\n"));
        for (const QString& linia : tekst.split(kKoniecLinii)) {
            // Only the first '=' separates, so "tytul=a=b" gives the value "a=b". Nothing is
            // trimmed: in "daty = 1" the key is "daty " with a space, and a lookup of "daty"
            // misses it.
            const qsizetype rowna = linia.indexOf(QLatin1Char('='));
            if (rowna < 0)
                continue;
            const QString klucz = linia.left(rowna).toLower();
            if (!wartosci_.contains(klucz))
                wartosci_.insert(klucz, linia.mid(rowna + 1));
        }
    }
    // Keys are stored in lower case and the lookup is exact, so callers must pass lower-case
    // names.
    bool Jest(const char* klucz) const { return wartosci_.contains(QLatin1String(klucz)); }
    // A missing key gives an empty string, just like a key with a blank value; Jest tells the two
    // apart.
    QString Tekst(const char* klucz) const { return wartosci_.value(QLatin1String(klucz)); }
    // The field changes only when the whole value is a number that fits. A missing key yields
    // empty text, which does not parse, so the old value stays. Parsing in 64 bits first lets
    // 3000000000 be rejected by the range test instead of being cut to a wrong number.
    void Calkowita(const char* klucz, int32_t& pole) const
    {
        bool ok = false;
        const qint64 n = Tekst(klucz).toLongLong(&ok, 10);
        if (ok && n >= std::numeric_limits<int32_t>::min() && n <= std::numeric_limits<int32_t>::max())
            pole = int32_t(n);
    }
    void Calkowita64(const char* klucz, qint64& pole) const
    {
        bool ok = false;
        const qint64 n = Tekst(klucz).toLongLong(&ok, 10);
        if (ok)
            pole = n;
    }
    // Any non-zero whole number means true; a word such as "true" does not parse and leaves the
    // field as it was.
    void Logiczna(const char* klucz, bool& pole) const
    {
        bool ok = false;
        const qint64 n = Tekst(klucz).toLongLong(&ok, 10);
        if (ok)
            pole = n != 0;
    }
    void Rzeczywista(const char* klucz, double& pole) const
    {
        bool ok = false;
        const double x = Tekst(klucz).toDouble(&ok); // C locale: '.' only
        // The finiteness test is needed because "inf" and "nan" can parse successfully, and would
        // then spread through later size calculations.
        if (ok && std::isfinite(x))
            pole = x;
    }

private:
    QHash<QString, QString> wartosci_;
};

} // namespace

TDefinicjaDiagramu DomyslnaDefinicjaDiagramu()
{
    TDefinicjaDiagramu d;
    d.Opcje = DomyslneOpcjeDiagramu();
    d.Kolory = WbudowanaPaletaDiagramu(0);
    const TOpcjeHtml h = DomyslneOpcjeHtml();
    d.ZaokraglenieMm = h.ZaokraglenieMm;
    d.GruboscKreskiMm = h.GruboscKreskiMm;
    return d;
}

// The match is exact and case-sensitive; unknown or empty text falls back to tdOsoba. New kinds
// need a branch here and in TekstRodzajuDiagramu, or they would be saved as "osoba".
TTrybDiagramu RodzajDiagramuZTekstu(const QString& tekst)
{
    if (tekst == QLatin1String("zwiazek"))
        return tdZwiazek;
    if (tekst == QLatin1String("pelny"))
        return tdPelny;
    return tdOsoba;
}

QString TekstRodzajuDiagramu(TTrybDiagramu tryb)
{
    switch (tryb) {
    case tdZwiazek:
        return QStringLiteral("zwiazek");
    case tdPelny:
        return QStringLiteral("pelny");
    default:
        return QStringLiteral("osoba");
    }
}

// Empty text gives lrWszyscy, which is how settings without a line key are read.
TLiniaRodu LiniaRoduZTekstu(const QString& tekst)
{
    if (tekst == QLatin1String("meska"))
        return lrMeska;
    if (tekst == QLatin1String("zenska"))
        return lrZenska;
    return lrWszyscy;
}

QString TekstLiniiRodu(TLiniaRodu linia)
{
    switch (linia) {
    case lrMeska:
        return QStringLiteral("meska");
    case lrZenska:
        return QStringLiteral("zenska");
    default:
        return QStringLiteral("wszyscy");
    }
}

QStringList KluczeKolorowDiagramu()
{
    return {QStringLiteral("kolor_tlo"), QStringLiteral("kolor_pasek"), QStringLiteral("kolor_tytul"),
        QStringLiteral("kolor_podtytul"), QStringLiteral("kolor_tekst"), QStringLiteral("kolor_linie"),
        QStringLiteral("kolor_ramka_kresa"), QStringLiteral("kolor_ramka_mezczyzna"),
        QStringLiteral("kolor_ramka_kobieta"), QStringLiteral("kolor_ramka_nieznana"),
        QStringLiteral("kolor_ramka_probant"), QStringLiteral("kolor_przycisk_tlo"),
        QStringLiteral("kolor_przycisk_tekst"), QStringLiteral("kolor_przycisk_ramka"), QStringLiteral("kolor_znak")};
}

QString TekstUstawienDiagramu(const TDefinicjaDiagramu& d)
{
    const TOpcjeDiagramu& o = d.Opcje;
    QStringList l;
    auto dodaj = [&l](const char* klucz, const QString& wartosc) {
        l.append(QLatin1String(klucz) + QLatin1Char('=') + wartosc);
    };
    auto liczba = [](qint64 n) { return QString::number(n); };
    dodaj("tryb", TekstRodzajuDiagramu(o.Tryb));
    dodaj("probant", liczba(o.Probant));
    dodaj("partner", liczba(o.Partner));
    dodaj("linia_probanta", TekstLiniiRodu(o.LiniaProbanta));
    dodaj("linia_partnera", TekstLiniiRodu(o.LiniaPartnera));
    dodaj("pokolen_przodkow", liczba(o.PokolenPrzodkow));
    dodaj("pokolen_potomkow", liczba(o.PokolenPotomkow));
    dodaj("rodziny_wspolmalzonkow", Logiczna(o.RodzinyWspolmalzonkow));
    dodaj("pokolen_rodzin_przodkow", liczba(o.PokolenRodzinPrzodkow));
    dodaj("pokolen_rodzin_potomkow", liczba(o.PokolenRodzinPotomkow));
    dodaj("daty", Logiczna(o.Daty));
    dodaj("tylko_lata", Logiczna(o.TylkoLata));
    dodaj("miejsca", Logiczna(o.Miejsca));
    dodaj("utajnij", Logiczna(o.Utajnij));
    dodaj("maks_osob", liczba(o.MaksOsob));
    dodaj("analiza_brakow", Logiczna(o.AnalizaBrakow));
    dodaj("szerokosc_ramki", Rzeczywista(d.SzerokoscRamki));
    dodaj("paleta", liczba(d.Paleta));
    dodaj("czcionka_pt", Rzeczywista(d.CzcionkaPt));
    dodaj("zaokraglenie_mm", Rzeczywista(d.ZaokraglenieMm));
    dodaj("grubosc_kreski_mm", Rzeczywista(d.GruboscKreskiMm));
    dodaj("skorka", TekstWartosci(d.Skorka));
    if (d.KoloryWlasne) {
        dodaj("kolory_wlasne", QStringLiteral("1"));
        // Only "#rrggbb" is stored; anything else gives way to the built-in colour.
        TPaletaDiagramu kolory = d.Kolory;
        // Supplies the replacement for a colour that fails the check, taken from the palette
        // number being saved. Both palettes are local copies because PolaPalety needs a non-const
        // object, while d is const.
        TPaletaDiagramu wbudowana = WbudowanaPaletaDiagramu(d.Paleta);
        const QStringList klucze = KluczeKolorowDiagramu();
        for (int i = 0; i < 15; ++i) {
            const QString& k = *PolaPalety(kolory, i);
            l.append(klucze.at(i) + QLatin1Char('=') + (JestBarwaHex(k) ? k : *PolaPalety(wbudowana, i)));
        }
    }
    dodaj("tytul", TekstWartosci(d.Tytul));
    dodaj("podtytul", TekstWartosci(d.Podtytul));
    dodaj("tytul_kroj", TekstWartosci(d.TytulKroj));
    dodaj("tytul_pt", Rzeczywista(d.TytulPt));
    dodaj("podtytul_kroj", TekstWartosci(d.PodtytulKroj));
    dodaj("podtytul_pt", Rzeczywista(d.PodtytulPt));
    dodaj("jezyk", TekstWartosci(d.Jezyk));
    dodaj("zwiniete", TekstWartosci(d.Zwiniete));
    return l.join(kCrLf) + kCrLf;
}

// Numbers and switches whose key is missing mostly keep what d already holds, so the caller should
// fill d with defaults first, as WczytajDiagram does. Text values, lines of descent, title sizes,
// own colours and the missing-data analysis are instead reset when their key is absent.
void CzytajUstawieniaDiagramu(const QString& tekst, TDefinicjaDiagramu& d)
{
    const TUstawienia u(tekst);
    TOpcjeDiagramu& o = d.Opcje;
    // Without this guard a missing key would turn the mode already in d into tdOsoba.
    if (u.Jest("tryb"))
        o.Tryb = RodzajDiagramuZTekstu(u.Tekst("tryb"));
    u.Calkowita64("probant", o.Probant);
    u.Calkowita64("partner", o.Partner);
    o.LiniaProbanta = LiniaRoduZTekstu(u.Tekst("linia_probanta"));
    o.LiniaPartnera = LiniaRoduZTekstu(u.Tekst("linia_partnera"));
    u.Calkowita("pokolen_przodkow", o.PokolenPrzodkow);
    u.Calkowita("pokolen_potomkow", o.PokolenPotomkow);
    u.Logiczna("rodziny_wspolmalzonkow", o.RodzinyWspolmalzonkow);
    u.Calkowita("pokolen_rodzin_przodkow", o.PokolenRodzinPrzodkow);
    u.Calkowita("pokolen_rodzin_potomkow", o.PokolenRodzinPotomkow);
    u.Logiczna("daty", o.Daty);
    u.Logiczna("tylko_lata", o.TylkoLata);
    u.Logiczna("miejsca", o.Miejsca);
    u.Logiczna("utajnij", o.Utajnij);
    u.Calkowita("maks_osob", o.MaksOsob);
    o.AnalizaBrakow = false;
    u.Logiczna("analiza_brakow", o.AnalizaBrakow);
    u.Rzeczywista("szerokosc_ramki", d.SzerokoscRamki);
    u.Rzeczywista("czcionka_pt", d.CzcionkaPt);
    u.Rzeczywista("zaokraglenie_mm", d.ZaokraglenieMm);
    u.Rzeczywista("grubosc_kreski_mm", d.GruboscKreskiMm);
    d.TytulPt = 16;
    u.Rzeczywista("tytul_pt", d.TytulPt);
    d.PodtytulPt = 10;
    u.Rzeczywista("podtytul_pt", d.PodtytulPt);
    u.Calkowita("paleta", d.Paleta);
    d.Skorka = WartoscTekstu(u.Tekst("skorka"));
    d.Tytul = WartoscTekstu(u.Tekst("tytul"));
    d.Podtytul = WartoscTekstu(u.Tekst("podtytul"));
    d.TytulKroj = WartoscTekstu(u.Tekst("tytul_kroj"));
    d.PodtytulKroj = WartoscTekstu(u.Tekst("podtytul_kroj"));
    d.Jezyk = WartoscTekstu(u.Tekst("jezyk"));
    d.Zwiniete = WartoscTekstu(u.Tekst("zwiniete"));
    d.KoloryWlasne = false;
    u.Logiczna("kolory_wlasne", d.KoloryWlasne);
    // Must come after "paleta" is read, so that the base colours belong to the chosen palette. Own
    // colours then replace single fields, and a field with a missing or malformed colour keeps the
    // palette's one.
    d.Kolory = WbudowanaPaletaDiagramu(d.Paleta);
    if (d.KoloryWlasne) {
        const QStringList klucze = KluczeKolorowDiagramu();
        for (int i = 0; i < 15; ++i) {
            // The byte array is held in a variable so that the pointer handed to Tekst stays valid
            // during the lookup.
            const QByteArray k = klucze.at(i).toLatin1();
            // A colour goes into pages and style rules: only "#rrggbb" is taken.
            const QString wartosc = u.Tekst(k.constData());
            if (JestBarwaHex(wartosc))
                *PolaPalety(d.Kolory, i) = wartosc;
        }
    }
}

TDiagramyLista ListaDiagramow(TKroDb& db)
{
    TDiagramyLista lista;
    // A diagram that has never been updated shows its creation time. SQLite's NOCASE folds only
    // ASCII letters, so Polish letters still sort by case and after z.
    auto w = db.Wiersze(QStringLiteral("SELECT id, name, kind, COALESCE(updated_at, created_at) AS zm FROM diagram "
                                       "ORDER BY name COLLATE NOCASE"));
    for (; !w->KoniecWierszy; w->Dalej()) {
        TDiagramWiersz r;
        r.Id = w->PoleNr(0).JakoLiczba64();
        r.Nazwa = w->PoleNr(1).JakoTekst();
        r.Rodzaj = RodzajDiagramuZTekstu(w->PoleNr(2).JakoTekst());
        r.Zmieniono = w->PoleNr(3).JakoTekst();
        lista.append(r);
    }
    return lista;
}

// On false, d has already been overwritten with the defaults, so its earlier content is lost even
// when no row is found.
bool WczytajDiagram(TKroDb& db, qint64 id, TDefinicjaDiagramu& d)
{
    d = DomyslnaDefinicjaDiagramu();
    auto w = db.Wiersze(QStringLiteral("SELECT id, name, person_id, settings, COALESCE(updated_at, created_at) AS zm "
                                       "FROM diagram WHERE id = ?"),
        {ParamLiczba(id)});
    if (w->KoniecWierszy)
        return false;
    d.Id = w->PoleNr(0).JakoLiczba64();
    d.Nazwa = w->PoleNr(1).JakoTekst();
    const bool bezOsoby = w->PoleNr(2).CzyNull();
    const QString ustawienia = w->PoleNr(3).JakoTekst();
    d.Zmieniono = w->PoleNr(4).JakoTekst();
    CzytajUstawieniaDiagramu(ustawienia, d);
    // A null person_id overrides the ids kept in the settings text, which may still name a person;
    // the partner is cleared along with the root.
    if (bezOsoby) {
        d.Opcje.Probant = 0;
        d.Opcje.Partner = 0;
    }
    return true;
}

// Returns the id under which the definition is stored. d itself is not changed, so after a first
// save the caller must take over the returned id, or the next save would insert a second row.
qint64 ZapiszDiagram(TKroDb& db, const TDefinicjaDiagramu& d)
{
    // The four values stand in the order of the placeholders in both statements below; the update
    // adds the id as the fifth.
    const TKroParamy p = {ParamTekst(d.Nazwa.trimmed()), ParamTekst(TekstRodzajuDiagramu(d.Opcje.Tryb)),
        ParamIdLubNull(d.Opcje.Probant), ParamTekst(TekstUstawienDiagramu(d))};
    qint64 id = d.Id;
    WBloku(db, [&] {
        if (id >= 1) {
            // SELECT changes() has to follow this update directly, because it reports on the
            // latest data change of the connection. The return after it leaves only the lambda,
            // with id unchanged; zero rows lead on to the insert.
            db.WykonajZ(QStringLiteral("UPDATE diagram SET name = ?, kind = ?, person_id = ?, settings = ?, "
                                       "updated_at = datetime('now', 'localtime') WHERE id = ?"),
                PolaczParamy(p, {ParamLiczba(id)}));
            // The row may have been deleted meanwhile: then the definition is saved anew.
            if (db.Liczba(QStringLiteral("SELECT changes()")) > 0)
                return;
        }
        db.WykonajZ(QStringLiteral("INSERT INTO diagram(name, kind, person_id, settings, created_at) "
                                   "VALUES (?, ?, ?, ?, datetime('now', 'localtime'))"),
            p);
        // Read inside the block, straight after the insert, before another insert can replace the
        // last id.
        id = db.OstatniId();
    });
    return id;
}

void UsunDiagram(TKroDb& db, qint64 id)
{
    WBloku(db, [&] { db.WykonajZ(QStringLiteral("DELETE FROM diagram WHERE id = ?"), {ParamLiczba(id)}); });
}

// Gives 0 when no diagram has the name, and the highest id when several do. The name is trimmed as
// in ZapiszDiagram, so both compare the same form. MAX yields a row even without a match, but a
// null one, hence the COALESCE.
qint64 IdDiagramuONazwie(TKroDb& db, const QString& nazwa)
{
    return db.LiczbaZ(QStringLiteral("SELECT COALESCE(MAX(id), 0) FROM diagram WHERE name = ? COLLATE NOCASE"),
        {ParamTekst(nazwa.trimmed())});
}
