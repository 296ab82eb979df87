/*
 * Keeps one in-memory dictionary of given names, joined from the table given_name_variant and the
 * file slowniki/imiona.txt, and answers lookups by a folded key that ignores case and many
 * spelling differences. The first lookup loads the file alone, and WczytajSlownikImion with an
 * open database rebuilds everything with the family's rows in front. Saving and deleting change
 * only the table, so the dictionary must be loaded again before lookups see the result. The last
 * functions use it to write Cyrillic names in Latin letters.
 */
#include "persons/KroImiona.h"

#include "app/KroNapisy.h"
#include "app/KroProgram.h"
#include "core/KroDb.h"
#include "persons/KroTranslit.h"

#include <QCollator>
#include <QFile>
#include <QHash>
#include <QSet>

#include <algorithm>

using KroImiona::NormalizujPlec;

namespace {

const TNapis rsPodajImie("kroimiona.rspodajimie", "Podaj imię główne.");
const TNapis rsPodajFormeImienia("kroimiona.rspodajformeimienia", "Podaj formę imienia.");
const TNapis rsFormaImieniaJest("kroimiona.rsformaimieniajest", "Forma „%s” jest już zapisana przy imieniu %s.");

// The index holds positions in wpisy, not copies, so after entries are added, removed or moved it
// has to be rebuilt with ZbudujIndeksPierwszenstwa.
struct TSlownik {
    TFormyImienia wpisy; // the family's rows in id order, then the file's entries
    QHash<QString, qsizetype> indeks; // fold key (with "|sex") -> first entry claiming it
    QSet<QString> kanoniczneBazowe; // canonical names of the file, lower case
    bool wczytany = false;
};

// The single shared instance, created on the first call, so it does not depend on the order in
// which static objects are set up.
TSlownik& Slownik()
{
    static TSlownik s;
    return s;
}

// Makes lookups work before any database is open. A null database gives the file's entries only,
// and a later explicit load replaces them.
void Zaladuj()
{
    if (!Slownik().wczytany)
        WczytajSlownikImion(nullptr);
}

// Reads lines of tab-separated columns: name, sex, then any number of "language=form,form". A line
// with Jan, M and "cs=Jan,Honza" gives three entries under Jan: Jan in pl, then Jan and Honza in
// cs. Blank lines, lines starting with # and lines without a name are skipped.
void CzytajPlik(TSlownik& s)
{
    QFile f(SciezkaProgramu(QStringLiteral("slowniki/imiona.txt")));
    // A file that is absent or cannot be opened is no error; the dictionary then holds just the
    // table's rows.
    if (!f.exists() || !f.open(QIODevice::ReadOnly))
        return;
    const QString tekst = QString::fromUtf8(f.readAll());
    for (const QString& wiersz : tekst.split(QLatin1Char('\n'))) {
        const QString w = wiersz.endsWith(QLatin1Char('\r')) ? wiersz.chopped(1) : wiersz;
        const QString przyciety = w.trimmed();
        if (przyciety.isEmpty() || przyciety.startsWith(QLatin1Char('#')))
            continue;
        // Splits the untrimmed line on purpose. With a leading tab the first column stays empty
        // and the line is dropped, whereas the trimmed text would shift the columns and take the
        // sex for the name.
        const QStringList kolumny = w.split(QLatin1Char('\t'));
        if (kolumny.size() < 2)
            continue;
        const QString imie = kolumny.at(0).trimmed();
        const QString plec = kolumny.at(1).trimmed().toUpper();
        if (imie.isEmpty())
            continue;
        s.kanoniczneBazowe.insert(imie.toLower());
        auto dodaj = [&](const QString& forma, const QString& jezyk) {
            TFormaImienia e;
            e.Imie = imie;
            e.Plec = plec;
            e.Forma = forma;
            e.Jezyk = jezyk;
            e.Bazowa = true;
            s.wpisy.append(e);
        };
        // The name is also recorded as a form of itself, which lets the index find it by its own
        // spelling.
        dodaj(imie, QStringLiteral("pl"));
        for (qsizetype k = 2; k < kolumny.size(); ++k) {
            const QString& kol = kolumny.at(k);
            const qsizetype rowna = kol.indexOf(QLatin1Char('='));
            // Skips a column with no equals sign (-1) and one with nothing before it (0).
            if (rowna < 1)
                continue;
            QString jezyk = kol.left(rowna).trimmed();
            for (QChar& z : jezyk)
                if (z >= QLatin1Char('A') && z <= QLatin1Char('Z'))
                    z = QChar(z.unicode() + 32);
            for (const QString& forma : kol.mid(rowna + 1).split(QLatin1Char(','))) {
                const QString t = forma.trimmed();
                if (!t.isEmpty())
                    dodaj(t, jezyk);
            }
        }
    }
}

// The index keeps the first entry to claim a key.
void Zglos(TSlownik& s, const QString& klucz, qsizetype i)
{
    if (!s.indeks.contains(klucz))
        s.indeks.insert(klucz, i);
}

// Two passes give a main name priority over a variant. If Jan lists Iwan as a form and Iwan is
// also a main name further on, the first pass gives the key "iwan" to Iwan, and the second can no
// longer hand it to Jan. Within a pass the earlier entry wins, so the family's rows come before
// the file's.
void ZbudujIndeksPierwszenstwa(TSlownik& s)
{
    s.indeks.clear();
    for (int przebieg = 0; przebieg < 2; ++przebieg)
        for (qsizetype i = 0; i < s.wpisy.size(); ++i) {
            const TFormaImienia& e = s.wpisy.at(i);
            const QString k = KluczSlownikaImion(e.Forma);
            if (przebieg == 0 && k != KluczSlownikaImion(e.Imie))
                continue;
            // Each entry claims a key with its sex and a plain one. The plain key serves lookups
            // where the sex is unknown or has no match.
            Zglos(s, k + QLatin1Char('|') + e.Plec, i);
            Zglos(s, k, i);
        }
}

// Returns a pointer into the dictionary's own list, or null when the name is empty or unknown. The
// pointer is good only until the next load.
const TFormaImienia* Znajdz(const QString& imie, const QString& plec)
{
    Zaladuj();
    const QString k = KluczSlownikaImion(imie);
    if (k.isEmpty())
        return nullptr;
    const TSlownik& s = Slownik();
    const QString p = NormalizujPlec(plec);
    // The sex is a preference and not a filter: a name recorded only for F is still found when M
    // is asked for, through the plain key below.
    if (!p.isEmpty()) {
        const auto it = s.indeks.constFind(k + QLatin1Char('|') + p);
        if (it != s.indeks.constEnd())
            return &s.wpisy.at(*it);
    }
    const auto it = s.indeks.constFind(k);
    return it != s.indeks.constEnd() ? &s.wpisy.at(*it) : nullptr;
}

// Splits on spaces only, so a hyphenated name such as Anna-Maria stays one word.
QStringList Slowa(const QString& tekst)
{
    return tekst.trimmed().split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

} // namespace

// Looks at the first letter only: " male" gives "M", "f" gives "F", and anything else, "K"
// included, gives an empty string meaning unknown.
QString KroImiona::NormalizujPlec(const QString& tekst)
{
    const QString t = tekst.trimmed();
    if (t.isEmpty())
        return QString();
    const QChar c = t.at(0).toUpper();
    return (c == QLatin1Char('M') || c == QLatin1Char('F')) ? QString(c) : QString();
}

// Builds the key under which spellings count as equal: "Łucja" becomes "lucja", "Groß" becomes
// "gross" and "Ѳеодоръ" becomes "феодор". Dictionary and query must both go through it. Cyrillic
// stays Cyrillic, so a name in the two scripts gets two different keys.
QString KluczSlownikaImion(const QString& tekst)
{
    const QString t = tekst.trimmed();
    QString w;
    w.reserve(t.size());
    for (QChar z : t) {
        const char16_t c = z.unicode();
        if (c < 0x80) {
            // Dropped, so that a name matches with or without the apostrophe.
            if (c == u'\'')
                continue;
            w += (c >= u'A' && c <= u'Z') ? QChar(c + 32) : z;
        } else if (c >= 0xC0 && c <= 0x17F) {
            const char* zamiana = nullptr;
            if ((c >= 0xC0 && c <= 0xC5) || (c >= 0xE0 && c <= 0xE5) || c == 0x104 || c == 0x105)
                zamiana = "a";
            else if (c == 0xC7 || c == 0xE7 || (c >= 0x106 && c <= 0x107) || (c >= 0x10C && c <= 0x10D))
                zamiana = "c";
            else if ((c >= 0xC8 && c <= 0xCB) || (c >= 0xE8 && c <= 0xEB) || c == 0x118 || c == 0x119)
                zamiana = "e";
            else if ((c >= 0xCC && c <= 0xCF) || (c >= 0xEC && c <= 0xEF))
                zamiana = "i";
            else if (c == 0xD1 || c == 0xF1 || c == 0x143 || c == 0x144)
                zamiana = "n";
            else if ((c >= 0xD2 && c <= 0xD6) || (c >= 0xF2 && c <= 0xF6))
                zamiana = "o";
            else if ((c >= 0xD9 && c <= 0xDC) || (c >= 0xF9 && c <= 0xFC) || c == 0x16C || c == 0x16D)
                zamiana = "u";
            else if (c == 0xDF)
                zamiana = "ss";
            else if (c == 0x141 || c == 0x142)
                zamiana = "l";
            else if (c == 0x15A || c == 0x15B || c == 0x160 || c == 0x161)
                zamiana = "s";
            else if (c >= 0x179 && c <= 0x17E)
                zamiana = "z";
            // A letter with no replacement above enters the key unchanged.
            if (zamiana)
                w += QLatin1String(zamiana);
            else
                w += z;
        } else if (c >= 0x400 && c <= 0x47F) {
            // Brings older spellings to the modern one: the hard sign disappears, and yat, the
            // dotted i, izhitsa and fita turn into the letters that took their place. Ё is folded
            // to е because it is often written that way.
            switch (c) {
            case u'Ъ':
            case u'ъ':
                break;
            case u'Ё':
            case u'ё':
            case u'Ѣ':
            case u'ѣ':
                w += QChar(u'е');
                break;
            case u'І':
            case u'і':
            case u'Ѵ':
            case u'ѵ':
                w += QChar(u'и');
                break;
            case u'Ѳ':
            case u'ѳ':
                w += QChar(u'ф');
                break;
            // This capital and the two below lie outside the range А to Я, so the shift by 0x20 in
            // the default branch does not cover them.
            case u'Є':
                w += QChar(u'є');
                break;
            case u'Ї':
                w += QChar(u'ї');
                break;
            case u'Ў':
                w += QChar(u'ў');
                break;
            default:
                w += (c >= 0x410 && c <= 0x42F) ? QChar(c + 0x20) : z;
            }
        } else {
            w += z;
        }
    }
    return w;
}

// Rebuilds the dictionary from scratch. A null or closed database is accepted and leaves the file
// as the only source.
void WczytajSlownikImion(TKroDb* db)
{
    TSlownik& s = Slownik();
    s.wpisy.clear();
    s.kanoniczneBazowe.clear();
    if (db && db->Otwarta()) {
        auto w = db->Zapytanie(QStringLiteral("SELECT * FROM given_name_variant ORDER BY id"));
        for (; !w->KoniecWierszy; w->Dalej()) {
            TFormaImienia e;
            e.Id = w->Pole(QStringLiteral("id")).JakoLiczba64();
            e.Imie = w->Pole(QStringLiteral("canonical")).JakoTekst();
            e.Plec = w->Pole(QStringLiteral("sex")).JakoTekst();
            e.Forma = w->Pole(QStringLiteral("variant")).JakoTekst();
            e.Jezyk = w->Pole(QStringLiteral("lang")).JakoTekst();
            e.Notatka = w->Pole(QStringLiteral("note")).JakoTekst();
            s.wpisy.append(e);
        }
    }
    // Has to follow the table's rows, because the index favours earlier entries and the family's
    // own spelling should win. The index comes last, once all positions are final.
    CzytajPlik(s);
    ZbudujIndeksPierwszenstwa(s);
    s.wczytany = true;
}

QString ImieGlowne(const QString& imie, const QString& plec)
{
    const TFormaImienia* e = Znajdz(imie, plec);
    return e ? e->Imie : QString();
}

// Accepts any known form and returns the main name first, followed by its other forms, each folded
// spelling once.
QStringList WariantyImienia(const QString& imie, const QString& plec)
{
    const QString c = ImieGlowne(imie, plec);
    if (c.isEmpty())
        return {};
    QStringList wynik {c};
    // Starts with the main name's key, so the entry that records the name as its own form does not
    // repeat it.
    QSet<QString> klucze {KluczSlownikaImion(c)};
    for (const TFormaImienia& e : Slownik().wpisy)
        if (e.Imie == c) {
            const QString k = KluczSlownikaImion(e.Forma);
            if (!klucze.contains(k)) {
                klucze.insert(k);
                wynik.append(e.Forma);
            }
        }
    return wynik;
}

// Expects the main name exactly as stored; a variant passed here matches nothing. Unlike
// WariantyImienia it returns whole entries and keeps repeats, so a form listed for two languages
// appears twice.
TFormyImienia FormyImienia(const QString& imie)
{
    Zaladuj();
    TFormyImienia wynik;
    const QString k = KluczSlownikaImion(imie);
    for (const TFormaImienia& e : Slownik().wpisy)
        if (e.Imie == imie && KluczSlownikaImion(e.Forma) != k)
            wynik.append(e);
    return wynik;
}

// The filter is searched for inside every form, so "honz" finds Jan if Honza is among his forms.
// An empty filter lists all names.
TImionaSlownika ListaImionSlownika(const QString& filtr)
{
    Zaladuj();
    const TSlownik& s = Slownik();
    const QString k = KluczSlownikaImion(filtr);
    QHash<QString, QString> imiona; // lower case -> the first spelling met
    for (const TFormaImienia& e : s.wpisy)
        if (k.isEmpty() || KluczSlownikaImion(e.Forma).contains(k)) {
            const QString male = e.Imie.toLower();
            if (!imiona.contains(male))
                imiona.insert(male, e.Imie);
        }
    // A hash gives its values in no fixed order, so the list is sorted afterwards, by language
    // rules and not by character codes.
    QStringList lista = imiona.values();
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::sort(lista.begin(), lista.end(), [&](const QString& a, const QString& b) { return collator(a, b); });

    TImionaSlownika wynik;
    QHash<QString, qsizetype> pozycje;
    for (const QString& imie : lista) {
        pozycje.insert(imie.toLower(), wynik.size());
        TImieSlownika w;
        w.Imie = imie;
        w.Dopisane = !s.kanoniczneBazowe.contains(imie.toLower());
        wynik.append(w);
    }
    // Goes over all entries again, not just those that matched the filter, so the sex and the
    // number of forms are complete for each listed name.
    for (const TFormaImienia& e : s.wpisy) {
        const auto it = pozycje.constFind(e.Imie.toLower());
        if (it == pozycje.constEnd())
            continue;
        TImieSlownika& w = wynik[*it];
        // The first entry with a sex decides, in dictionary order.
        if (w.Plec.isEmpty())
            w.Plec = e.Plec;
        if (KluczSlownikaImion(e.Forma) != KluczSlownikaImion(e.Imie))
            ++w.LiczbaForm;
    }
    return wynik;
}

// Checks everything before the first write and throws EKroImiona with a message for the user.
// Returns the id of the inserted or updated row.
qint64 ZapiszFormeImienia(TKroDb& db, const TFormaImienia& forma)
{
    Zaladuj();
    const QString imie = forma.Imie.trimmed();
    const QString wariant = forma.Forma.trimmed();
    if (imie.isEmpty())
        throw EKroImiona(rsPodajImie.Tekst());
    if (wariant.isEmpty())
        throw EKroImiona(rsPodajFormeImienia.Tekst());
    const QString kImie = KluczSlownikaImion(imie);
    const QString kWariant = KluczSlownikaImion(wariant);
    // A form that folds to the name itself skips this test, so the family can keep its own row for
    // a name the file already has. Other forms are compared by key with the file's entries.
    if (kWariant != kImie)
        for (const TFormaImienia& e : Slownik().wpisy)
            if (e.Bazowa && e.Imie == imie && KluczSlownikaImion(e.Forma) == kWariant)
                throw EKroImiona(Formatuj(rsFormaImieniaJest, {wariant, imie}));
    // The table is compared by exact text. The query gives 0 when there is no such row.
    const qint64 istniejacy
        = db.LiczbaZ(QStringLiteral("SELECT COALESCE(MIN(id), 0) FROM given_name_variant WHERE canonical = ? AND "
                                    "variant = ?"),
            {ParamTekst(imie), ParamTekst(wariant)});
    // Finding the row being edited is fine: with Id 7 a result of 7 passes, while 3 means that
    // another row already holds the pair.
    if (istniejacy >= 1 && istniejacy != forma.Id)
        throw EKroImiona(Formatuj(rsFormaImieniaJest, {wariant, imie}));
    // The order matches the placeholders of both statements below; the update only adds the id at
    // the end.
    const TKroParamy p {ParamTekst(imie), ParamTekst(NormalizujPlec(forma.Plec)), ParamTekst(wariant),
        ParamTekstLubNull(forma.Jezyk), ParamTekstLubNull(forma.Notatka)};
    if (forma.Id < 1) {
        db.WykonajZ(QStringLiteral("INSERT INTO given_name_variant(canonical, sex, variant, lang, note) VALUES (?, ?, "
                                   "?, ?, ?)"),
            p);
        return db.OstatniId();
    }
    db.WykonajZ(QStringLiteral("UPDATE given_name_variant SET canonical = ?, sex = ?, variant = ?, lang = ?, note = ? "
                               "WHERE id = ?"),
        PolaczParamy(p, {ParamLiczba(forma.Id)}));
    return forma.Id;
}

// Adds a name only when the dictionary does not know it in any form, so Honza is not added if it
// is already listed under Jan. Returns 0 when nothing was written. The new row has the name as its
// own form.
qint64 DopiszImie(TKroDb& db, const QString& imie, const QString& plec, const QString& notatka)
{
    const QString t = imie.trimmed();
    if (t.isEmpty() || !ImieGlowne(t, QString()).isEmpty())
        return 0;
    TFormaImienia f;
    f.Imie = t;
    f.Forma = t;
    f.Plec = plec;
    f.Notatka = notatka;
    return ZapiszFormeImienia(db, f);
}

void UsunFormeImienia(TKroDb& db, qint64 id)
{
    db.WykonajZ(QStringLiteral("DELETE FROM given_name_variant WHERE id = ?"), {ParamLiczba(id)});
}

// Removes the family's rows for the name. Entries that come from the file are not in the table and
// return with the next load.
void UsunImie(TKroDb& db, const QString& imie)
{
    db.WykonajZ(QStringLiteral("DELETE FROM given_name_variant WHERE canonical = ?"), {ParamTekst(imie.trimmed())});
}

// Works word by word, so mixed input is handled: words without Cyrillic pass through unchanged and
// only the rest is converted.
QString ImionaLacinka(const QString& imiona, int system, const QString& odmiana, const QString& plec)
{
    QStringList wynik;
    for (const QString& slowo : Slowa(imiona)) {
        if (!MaCyrylice(slowo)) {
            wynik.append(slowo);
            continue;
        }
        // Only system 0 asks the dictionary, which can give an established Latin name in place of
        // a letter-by-letter one. An unknown name, or a main name that is itself Cyrillic, falls
        // through to transliteration.
        if (system == 0) {
            const QString c = ImieGlowne(slowo, plec);
            if (!c.isEmpty() && !MaCyrylice(c)) {
                wynik.append(c);
                continue;
            }
        }
        wynik.append(Transliteruj(slowo, system, odmiana));
    }
    return wynik.join(QLatin1Char(' '));
}

// Returns one spelling of the full name for each system from 0 to 4, or an empty list when none of
// the four fields has Cyrillic.
TZapisyOsobyLacinka ZapisyOsobyLacinka(
    const QString& imie1, const QString& imie2, const QString& nazwisko, const QString& rodowe, const QString& plec)
{
    TZapisyOsobyLacinka wynik;
    if (!MaCyrylice(imie1) && !MaCyrylice(imie2) && !MaCyrylice(nazwisko) && !MaCyrylice(rodowe))
        return wynik;
    // The variety of Cyrillic is judged from all four fields together, so a short name without
    // telling letters is transliterated in the same way as the rest.
    const QString odmiana
        = OdmianaCyrylicy(imie1 + QLatin1Char(' ') + imie2 + QLatin1Char(' ') + nazwisko + QLatin1Char(' ') + rodowe);
    const QString p = NormalizujPlec(plec);
    const QString n = nazwisko.trimmed();
    const QString r = rodowe.trimmed();
    for (int s = 0; s <= 4; ++s) {
        QString t = ImionaLacinka(imie1, s, odmiana, p).trimmed();
        const QString t2 = ImionaLacinka(imie2, s, odmiana, p);
        if (!t2.isEmpty())
            t = (t + QLatin1Char(' ') + t2).trimmed();
        // Surnames go straight to transliteration without the dictionary. The trim removes the
        // leading space when there are no given names.
        if (!n.isEmpty())
            t = (t + QLatin1Char(' ') + Transliteruj(n, s, odmiana)).trimmed();
        // Added in brackets, and left out when it equals the surname as written in the source.
        if (!r.isEmpty() && r != n)
            t = (t + QStringLiteral(" (") + Transliteruj(r, s, odmiana) + QLatin1Char(')')).trimmed();
        wynik.append({s, t});
    }
    return wynik;
}
