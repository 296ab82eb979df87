/*
 * Turns Cyrillic names into Latin letters in one of five systems and checks whether a Latin search
 * name fits a Cyrillic one. Text is first split into lower-cased letters with a capital flag; each
 * letter is then spelled from its neighbours, the system and the language variant, and the
 * capitals are put back. Matching spells the Cyrillic name in every system, reduces each result
 * and the search name to a plain key without Polish or similar marks, and compares the keys. The
 * functions share no changing state, so they can be called in any order.
 */
#include "persons/KroTranslit.h"

#include "app/KroNapisy.h"

#include <QList>

namespace {

// The labels follow the system numbers 0 to 4, the same numbers by which Litera picks a spelling.
const TNapis rsStPolskiNazwisk("krotranslit.rsstpolskinazwisk", "polskie nazwisko");
const TNapis rsStPolski("krotranslit.rsstpolski", "polski");
const TNapis rsStNiemiecki("krotranslit.rsstniemiecki", "niemiecki");
const TNapis rsStAngielski("krotranslit.rsstangielski", "angielski");
const TNapis rsStNaukowy("krotranslit.rsstnaukowy", "naukowy");

// One character of the text: its code point lower-cased and whether it was
// a capital.
struct TZnak {
    char32_t kod;
    bool wielka;
};

// Works on whole code points, so a character outside the basic plane stays one item. Only Cyrillic
// capitals are lowered and flagged; a Latin capital keeps its code and is later copied out as it
// stands.
QList<TZnak> Znaki(const QString& tekst)
{
    QList<TZnak> znaki;
    const QList<uint> kody = tekst.toUcs4();
    znaki.reserve(kody.size());
    for (uint k : kody) {
        char32_t c = k;
        bool wielka = true;
        // Capitals lie at fixed distances from their small letters: А U+0410 plus 0x20 is а
        // U+0430, Ё U+0401 plus 0x50 is ё U+0451, and the four single letters below are followed
        // directly by their small form.
        if (c >= 0x410 && c <= 0x42F)
            c += 0x20;
        else if (c >= 0x400 && c <= 0x40F)
            c += 0x50;
        else if (c == 0x462 || c == 0x472 || c == 0x474 || c == 0x490)
            c += 1;
        else
            wielka = false;
        znaki.append({c, wielka});
    }
    return znaki;
}

// Expects a lower-cased letter. Decides both whether an iotated vowel after it is spelled in full
// and whether с is doubled in system 2.
bool Samogloska(char32_t c)
{
    switch (c) {
    case U'а':
    case U'е':
    case U'и':
    case U'о':
    case U'у':
    case U'ы':
    case U'э':
    case U'ю':
    case U'я':
    case U'ё':
    case U'є':
    case U'і':
    case U'ї':
    case U'ў':
    case U'ѣ':
    case U'ѵ':
        return true;
    default:
        return false;
    }
}

// After these letters the Polish systems write no "i" before a vowel. The и rule in Litera uses
// its own shorter set, without ч and щ.
bool Szumiaca(char32_t c)
{
    return c == U'ж' || c == U'ц' || c == U'ч' || c == U'ш' || c == U'щ';
}

// Letters after which л stays soft in the Polish systems.
bool Zmiekczajaca(char32_t c)
{
    switch (c) {
    case U'е':
    case U'и':
    case U'ь':
    case U'ю':
    case U'я':
    case U'ё':
    case U'є':
    case U'і':
    case U'ѣ':
    case U'ѵ':
        return true;
    default:
        return false;
    }
}

// What stands before the letter. poczatek means more than the start of a word: it also holds after
// a vowel, ь or ъ, where an iotated vowel keeps its "j" or "y".
struct TKontekst {
    bool poczatek;
    bool poL;
    bool poSzumiacej;
};

// Ефимов begins with "Je" in systems 0 to 2, "Ye" in 3 and "E" in 4. Inside a word only system 1
// marks softness: Беров gives "Bierow" there and "Berow" in system 0.
const char* SamogloskaE(int s, const TKontekst& k)
{
    switch (s) {
    case 0:
    case 2:
        return k.poczatek ? "je" : "e";
    case 1:
        if (k.poczatek)
            return "je";
        return (k.poL || k.poSzumiacej) ? "e" : "ie";
    case 3:
        return k.poczatek ? "ye" : "e";
    default:
        return "e";
    }
}

// The iotated vowels o, u and a of the Polish systems.
const char* Jotowana(const TKontekst& k, const char* poczatek, const char* twarda, const char* miekka)
{
    if (k.poczatek)
        return poczatek;
    // After л and the sibilants the softening "i" is left out: Лях gives "Lach", while Зябко gives
    // "Ziabko".
    return (k.poL || k.poSzumiacej) ? twarda : miekka;
}

// Spells one lower-cased letter; p and n are its neighbours, 0 at the ends of the text. The system
// must be 0 to 4, as it indexes a table unchecked; Transliteruj sees to that. The result is lower
// case, may have several letters and may be empty.
QString Litera(char32_t c, char32_t p, char32_t n, int s, bool ukr, bool ukrLubBial, const TKontekst& k)
{
    // Picks among five spellings given in the order of the systems 0 to 4.
    auto wg = [s](const char* a, const char* b, const char* c2, const char* d, const char* e) {
        const char* t[] = {a, b, c2, d, e};
        return QString::fromUtf8(t[s]);
    };
    switch (c) {
    case U'а':
        return QStringLiteral("a");
    case U'б':
        return QStringLiteral("b");
    case U'в':
        return wg("w", "w", "w", "v", "v");
    case U'г':
        return ukrLubBial ? QStringLiteral("h") : QStringLiteral("g");
    case U'ґ':
        return QStringLiteral("g");
    case U'д':
        return QStringLiteral("d");
    case U'е':
    case U'ѣ':
        return QString::fromLatin1(SamogloskaE(s, k));
    case U'ё':
        switch (s) {
        case 0:
        case 1:
            return QString::fromLatin1(Jotowana(k, "jo", "o", "io"));
        case 2:
            return QStringLiteral("jo");
        case 3:
            return QStringLiteral("yo");
        default:
            return QStringLiteral("ë");
        }
    case U'є':
        // Passing true for the start makes є keep its "j" or "y" in any position, except in system
        // 4, which writes "e".
        return QString::fromLatin1(SamogloskaE(s, {true, k.poL, k.poSzumiacej}));
    case U'ж':
        return wg("ż", "ż", "sh", "zh", "ž");
    case U'з':
        return wg("z", "z", "s", "z", "z");
    case U'и':
        // The Ukrainian rule comes first and holds in every system; only then do the Polish
        // systems write "y" after ж, ш and ц, as in Жилин, "Żylin".
        if (ukr)
            return QStringLiteral("y");
        if (s <= 1 && (p == U'ж' || p == U'ш' || p == U'ц'))
            return QStringLiteral("y");
        return QStringLiteral("i");
    case U'і':
        return QStringLiteral("i");
    case U'ї':
        return wg("ji", "ji", "ji", "yi", "ï");
    case U'й':
        return wg("j", "j", "i", "y", "j");
    case U'к':
        return QStringLiteral("k");
    case U'л':
        // At the end of the text n is 0, which does not soften, so Павел gives "Paweł" in system
        // 0; before a softening letter, as in Лях, it is "l".
        if (s <= 1 && !Zmiekczajaca(n))
            return QStringLiteral("ł");
        return QStringLiteral("l");
    case U'м':
        return QStringLiteral("m");
    case U'н':
        return QStringLiteral("n");
    case U'о':
        return QStringLiteral("o");
    case U'п':
        return QStringLiteral("p");
    case U'р':
        return QStringLiteral("r");
    case U'с':
        // A single "s" between vowels is read as voiced in German, so Басов becomes "Bassow".
        if (s == 2 && Samogloska(p) && Samogloska(n))
            return QStringLiteral("ss");
        return QStringLiteral("s");
    case U'т':
        return QStringLiteral("t");
    case U'у':
        return QStringLiteral("u");
    case U'ў':
        return s == 4 ? QStringLiteral("ŭ") : QStringLiteral("u");
    case U'ф':
    case U'ѳ':
        return QStringLiteral("f");
    case U'х':
        return s == 3 ? QStringLiteral("kh") : QStringLiteral("ch");
    case U'ц':
        return wg("c", "c", "z", "ts", "c");
    case U'ч':
        return wg("cz", "cz", "tsch", "ch", "č");
    case U'ш':
        return wg("sz", "sz", "sch", "sh", "š");
    case U'щ':
        return wg("szcz", "szcz", "schtsch", "shch", "šč");
    case U'ы':
        return QStringLiteral("y");
    case U'э':
        return s == 4 ? QStringLiteral("è") : QStringLiteral("e");
    case U'ю':
        // Only the Polish systems look at the context here; the others spell ю and я below the
        // same way in every position.
        if (s <= 1)
            return QString::fromLatin1(Jotowana(k, "ju", "u", "iu"));
        return s == 3 ? QStringLiteral("yu") : QStringLiteral("ju");
    case U'я':
        if (s <= 1)
            return QString::fromLatin1(Jotowana(k, "ja", "a", "ia"));
        return s == 3 ? QStringLiteral("ya") : QStringLiteral("ja");
    case U'ѵ':
        return QStringLiteral("i");
    default:
        // ъ, ь and every other Cyrillic letter (Serbian, Macedonian, old
        // letters beyond ѵ) produce nothing.
        return QString();
    }
}

// Raises only the first letter of a spelling, so one Cyrillic capital can give "Szcz". A letter
// that spells to nothing stays empty.
QString PierwszaWielka(const QString& t)
{
    if (t.isEmpty())
        return t;
    return t.left(1).toUpper() + t.mid(1);
}

} // namespace

// Covers U+0400 to U+04FF only; Transliteruj copies everything outside this range unchanged.
bool JestCyrylica(char32_t znak)
{
    return znak >= 0x400 && znak < 0x500;
}

bool MaCyrylice(const QString& tekst)
{
    for (QChar c : tekst)
        if (JestCyrylica(c.unicode()))
            return true;
    return false;
}

// Guesses the variant from telling letters. ў settles it at once as "be", even after a Ukrainian
// letter; ї, є or ґ give "ua". The letter і does not count, since Belarusian and older Russian
// spelling have it too. An empty result means no such sign was found, and Transliteruj then uses
// the Russian rules.
QString OdmianaCyrylicy(const QString& tekst)
{
    bool ukr = false;
    for (QChar c : tekst) {
        switch (c.unicode()) {
        case u'ў':
        case u'Ў':
            return QStringLiteral("be");
        case u'ї':
        case u'Ї':
        case u'є':
        case u'Є':
        case u'ґ':
        case u'Ґ':
            ukr = true;
            break;
        default:
            break;
        }
    }
    return ukr ? QStringLiteral("ua") : QString();
}

QString Transliteruj(const QString& tekst, int system, const QString& odmiana)
{
    // Any number outside 0 to 4 falls back to system 4, which keeps the table index in Litera
    // within range.
    const int s = (system >= 0 && system <= 4) ? system : 4;
    const bool ukr = odmiana == QLatin1String("ua");
    const bool ukrLubBial = ukr || odmiana == QLatin1String("be");
    const QList<TZnak> z = Znaki(tekst);
    const qsizetype ile = z.size();
    QString wynik;
    wynik.reserve(tekst.size() * 2);
    // Set when an adjectival ending has used up two letters, so that the next round skips the й.
    bool pomin = false;
    for (qsizetype j = 0; j < ile; ++j) {
        if (pomin) {
            pomin = false;
            continue;
        }
        const char32_t c = z[j].kod;
        if (!JestCyrylica(c)) {
            wynik += QString::fromUcs4(&c, 1);
            continue;
        }
        const char32_t p = j > 0 ? z[j - 1].kod : 0;
        const char32_t n = j + 1 < ile ? z[j + 1].kod : 0;
        // True when the word ends after the next letter, be it at the end of the text, a space or
        // a hyphen. Endings are thus found in each part of a double surname.
        const bool koniecPoN = j + 2 >= ile || !JestCyrylica(z[j + 2].kod);
        // Limits the feminine rule to the end of a word: Чайковская gives "Czajkowska" in system 0
        // but "Czajkowskaja" in system 1.
        const bool koniecPoC = j + 1 >= ile || !JestCyrylica(n);
        // ь and ъ spell to nothing but still count as a start for the next vowel: Ильев gives
        // "Ilyev" in system 3.
        const TKontekst k {
            j == 0 || !JestCyrylica(p) || Samogloska(p) || p == U'ь' || p == U'ъ', p == U'л', Szumiaca(p)};

        // The adjectival ending -ий, -ый (and Russian -ій).
        if ((s == 0 || s == 2) && (c == U'и' || c == U'ы' || (c == U'і' && !ukrLubBial)) && n == U'й' && koniecPoN) {
            // Чайковский ends in "ski" in system 0 and in "skij" in system 1. This must run before
            // Litera, which would write the Ukrainian и as "y" and add a letter for й.
            QString t = c == U'ы' ? QStringLiteral("y") : QStringLiteral("i");
            wynik += z[j].wielka ? t.toUpper() : t;
            pomin = true;
            continue;
        }
        // The feminine ending -ая in Polish surname usage.
        if (s == 0 && c == U'я' && p == U'а' && koniecPoC)
            continue;

        QString t = Litera(c, p, n, s, ukr, ukrLubBial, k);
        if (z[j].wielka) {
            // A capital next to another Cyrillic capital is taken as part of a word in capitals:
            // ЩУКИН begins with "SZCZ", while Щукин begins with "Szcz".
            const bool sasiadWielki = (j + 1 < ile && z[j + 1].wielka && JestCyrylica(z[j + 1].kod))
                || (j > 0 && z[j - 1].wielka && JestCyrylica(z[j - 1].kod));
            t = sasiadWielki ? t.toUpper() : PierwszaWielka(t);
        }
        wynik += t;
    }
    return wynik;
}

// The distinct spellings in system order; Иван gives just "Iwan" and "Ivan". Text without Cyrillic
// gives an empty list, so it never matches in PasujeDoCyrylicy.
QStringList WszystkieTransliteracje(const QString& tekst, const QString& odmiana)
{
    QStringList wynik;
    if (!MaCyrylice(tekst))
        return wynik;
    for (int s = 0; s <= 4; ++s) {
        const QString t = Transliteruj(tekst, s, odmiana);
        if (!wynik.contains(t))
            wynik.append(t);
    }
    return wynik;
}

// Reduces a Latin spelling to a form fit for comparing: "Żółć" gives "zolc". Both sides of a
// comparison must go through it, or marks and capitals would keep equal names apart.
QString KluczLacinki(const QString& tekst)
{
    QString w;
    w.reserve(tekst.size() + 2);
    for (QChar z : tekst) {
        switch (z.unicode()) {
        case u'ą':
        case u'Ą':
        case u'ä':
        case u'Ä':
            w += QLatin1Char('a');
            break;
        case u'ć':
        case u'Ć':
        case u'č':
        case u'Č':
            w += QLatin1Char('c');
            break;
        case u'ę':
        case u'Ę':
        case u'ë':
        case u'Ë':
        case u'è':
        case u'È':
            w += QLatin1Char('e');
            break;
        case u'ł':
        case u'Ł':
            w += QLatin1Char('l');
            break;
        case u'ń':
        case u'Ń':
            w += QLatin1Char('n');
            break;
        case u'ó':
        case u'Ó':
        case u'ö':
        case u'Ö':
            w += QLatin1Char('o');
            break;
        case u'ś':
        case u'Ś':
        case u'š':
        case u'Š':
            w += QLatin1Char('s');
            break;
        case u'ź':
        case u'Ź':
        case u'ż':
        case u'Ż':
        case u'ž':
        case u'Ž':
            w += QLatin1Char('z');
            break;
        case u'ï':
            w += QLatin1Char('i');
            break;
        case u'ŭ':
        case u'ü':
        case u'Ü':
            w += QLatin1Char('u');
            break;
        case u'ß':
            // The one case that gives two letters, so a key can be longer than its text.
            w += QLatin1String("ss");
            break;
        case u'\'':
        case 0x2B9:
        case 0x2BA:
            // Apostrophes and the two prime signs are dropped, so a name written with a softness
            // mark matches one without it.
            break;
        default:
            w += z;
        }
    }
    w = w.trimmed();
    // Only A to Z are lowered here; the marked capitals listed above have already become small
    // plain letters.
    for (QChar& z : w)
        if (z >= QLatin1Char('A') && z <= QLatin1Char('Z'))
            z = QChar(z.unicode() + 32);
    return w;
}

// With czesciowo the key may lie anywhere within a spelling, so "kowal" fits Ковальский; otherwise
// the whole key must be equal, as with "Kowalski".
bool PasujeDoCyrylicy(const QString& lacinka, const QString& cyrylica, bool czesciowo)
{
    const QString klucz = KluczLacinki(lacinka);
    // An empty key must stop here, since every string contains it and a partial search would match
    // any Cyrillic name.
    if (klucz.isEmpty() || MaCyrylice(lacinka))
        return false;
    // Both variants are tried because a name often has no letter that shows its language: Головко
    // gives the key "golowko" by the Russian rules and "holowko" by the Ukrainian ones, and either
    // search finds it.
    for (const QString& odmiana : {QStringLiteral("ru"), QStringLiteral("ua")})
        for (const QString& t : WszystkieTransliteracje(cyrylica, odmiana)) {
            const QString k = KluczLacinki(t);
            if (k == klucz || (czesciowo && k.contains(klucz)))
                return true;
        }
    return false;
}

// Numbers outside 0 to 3 get the label of system 4, in step with the fallback in Transliteruj.
QString NazwaSystemuLacinki(int system)
{
    switch (system) {
    case 0:
        return rsStPolskiNazwisk.Tekst();
    case 1:
        return rsStPolski.Tekst();
    case 2:
        return rsStNiemiecki.Tekst();
    case 3:
        return rsStAngielski.Tekst();
    default:
        return rsStNaukowy.Tekst();
    }
}
