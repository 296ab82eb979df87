/*
 * Judges whether two person records may describe the same person and ranks a family's persons as
 * candidates for a given one. Features read as text become small numeric keys in a TKlucze, the
 * keys are compared into a state per feature, and the states give points, a percentage and a
 * possible veto. Both sides of a comparison must go through the same TKlucze, because its numbers
 * mean nothing elsewhere. One path reads candidates from the database for a single search;
 * TIndeksKandydatow loads the family once and answers many searches from memory, with a shortcut
 * for the best match that must follow the full scoring rules.
 */
#include "imports/KroMatch.h"

#include "app/KroNapisy.h"
#include "core/KroAscii.h"
#include "core/KroDb.h"
#include "persons/KroImiona.h"
#include "persons/KroSurnames.h"

#include <algorithm>
#include <array>
#include <memory>

namespace {
const TNapis rsCechaImie("kromatch.rscechaimie", "imię");
const TNapis rsCechaNazwisko("kromatch.rscechanazwisko", "nazwisko");
const TNapis rsCechaOjciec("kromatch.rscechaojciec", "imię ojca");
const TNapis rsCechaMatka("kromatch.rscechamatka", "imię matki");
const TNapis rsCechaMalzonek("kromatch.rscechamalzonek", "imię współmałżonka");
const TNapis rsCechaUrodzenie("kromatch.rscechaurodzenie", "data urodzenia");
const TNapis rsCechaZgon("kromatch.rscechazgon", "data zgonu");
const TNapis rsCechaPlec("kromatch.rscechaplec", "płeć");
const TNapis rsStanBrakDanych("kromatch.rsstanbrakdanych", "brak danych");
const TNapis rsStanZgodne("kromatch.rsstanzgodne", "zgodne");
const TNapis rsStanPodobne("kromatch.rsstanpodobne", "podobne");
const TNapis rsStanRozne("kromatch.rsstanrozne", "różne");
const TNapis rsNieZyje("kromatch.rsniezyje", "nie żyje");
const TNapis rsZyje("kromatch.rszyje", "żyje");
const TNapis rsZDomu("kromatch.rszdomu", "z d.");
const TNapis rsNumeryNieRosna("kromatch.rsnumerynierosna", "CechyWieluOsob: numery osób muszą ściśle rosnąć");
const TNapis rsWeto("kromatch.rsweto", " i ");

// Indexed by the kc constants, in the order NazwaCechy lists them. The weights sum to 120, with
// the birth date heaviest at 25. Sex weighs 0: it never moves the points, it can only veto.
constexpr std::array<qint32, kLiczbaCech> kWagi {20, 20, 15, 15, 15, 25, 10, 0};

// Folds spelling that sounds alike: y becomes i, then a byte equal to the last one kept is
// dropped. "anna" gives "ana", and "iy" shrinks to a single "i" because the replacement comes
// before the comparison.
QByteArray Brzmienie(const QByteArray& zlozone)
{
    QByteArray w;
    w.reserve(zlozone.size());
    char poprzedni = 0;
    // Tells that a byte has already been kept, so the first one is never compared with the initial
    // zero.
    bool jest = false;
    for (char c : zlozone) {
        if (c == 'y')
            c = 'i';
        if (jest && c == poprzedni)
            continue;
        w.append(c);
        poprzedni = c;
        jest = true;
    }
    return w;
}

// The main form of a given name in the dictionary, else the name trimmed.
QString NormalizujImie(const QString& imie)
{
    const QString g = ImieGlowne(imie, QString());
    return g.isEmpty() ? Przytnij(imie) : g;
}

// Builds "A (z d. B)" from a surname A and a maiden name B, "z d. B" when the surname is empty,
// and the bare surname when there is no maiden name.
QString OpisNazwiska(const QString& nazwisko, const QString& rodowe)
{
    if (rodowe.isEmpty())
        return nazwisko;
    if (nazwisko.isEmpty())
        return rsZDomu.Tekst() + QLatin1Char(' ') + rodowe;
    return nazwisko + QStringLiteral(" (") + rsZDomu.Tekst() + QLatin1Char(' ') + rodowe + QLatin1Char(')');
}

// Other values, the empty text included, count as unknown and so can never contradict a sex.
bool ZnanaPlec(const QString& p)
{
    return p == QLatin1String("M") || p == QLatin1String("F");
}


// --- Keys made once per person, as small numbers ---

// Byte texts as numbers: equal texts, equal numbers.
class TSlownikKluczy {
public:
    // Returns the number already given to the text or the next free one, which is also its
    // position in teksty_. Numbers start at 0, which leaves -1 free to mean "no key".
    qint32 Numer(const QByteArray& b)
    {
        auto it = numery_.constFind(b);
        if (it != numery_.constEnd())
            return *it;
        const qint32 n = qint32(teksty_.size());
        numery_.insert(b, n);
        teksty_.append(b);
        return n;
    }
    // Valid only for numbers handed out by this same dictionary; -1 must be ruled out before the
    // call.
    const QByteArray& Tekst(qint32 n) const { return teksty_.at(n); }

private:
    QHash<QByteArray, qint32> numery_;
    QVector<QByteArray> teksty_;
};

// The number of the whole given-name key and that of its first word. Both stay -1 while Pusty is
// true, so Pusty has to be tested first.
struct TImieK {
    bool Pusty = true;
    qint32 Klucz = -1;
    qint32 Pierwszy = -1;
};

// One person's features with the texts replaced by dictionary numbers, so that most comparisons
// are integer comparisons. A year or month of 0 means unknown.
struct TCechyK {
    TImieK Imie, Ojciec, Matka;
    qint32 Nazwisko = -1; // folded, -1 when blank
    qint32 Rodowe = -1;
    QVector<qint32> Malzonkowie; // first-name keys
    // The variants of a's own surnames, folded (only the placed side has them).
    QVector<qint32> WariantyNazwiska, WariantyRodowego;
    qint32 RokU = 0, MiesiacU = 0, RokZ = 0, MiesiacZ = 0;
    bool DokladnaU = false, DokladnaZ = false;
    bool Zmarly = false;
    qint8 Plec = 0; // 'M', 'F' or 0
};

// The fields of a family person that decide whether it may be the best
// candidate, packed apart from the rest, so that the many candidates of one
// search are passed over reading little memory.
struct alignas(32) TSzybkie {
    // Bits of Flagi. The parent and spouse bits record only that data exist, which is enough for
    // the upper bound in Najwiecej; the real comparison needs the full TCechyK.
    enum : quint8 { kImiePuste = 1, kDokladnaU = 2, kOjciec = 4, kMatka = 8, kMalzonkowie = 16 };
    qint32 Klucz = -1;
    qint32 Pierwszy = -1;
    qint32 Nazwisko = -1;
    qint32 Rodowe = -1;
    qint32 RokU = 0;
    qint32 RokZ = 0;
    qint16 MiesiacU = 0;
    quint8 Flagi = 0;
    qint8 Plec = 0;

    // Copies the deciding fields out of the full keys. The fields take 28 bytes and the alignment
    // rounds them up to 32, so a new small field fits only in the remaining 4 bytes without
    // doubling the record.
    static TSzybkie Z(const TCechyK& k)
    {
        TSzybkie s;
        s.Klucz = k.Imie.Klucz;
        s.Pierwszy = k.Imie.Pierwszy;
        s.Nazwisko = k.Nazwisko;
        s.Rodowe = k.Rodowe;
        s.RokU = k.RokU;
        s.RokZ = k.RokZ;
        s.MiesiacU = qint16(k.MiesiacU);
        s.Flagi
            = quint8((k.Imie.Pusty ? kImiePuste : 0) | (k.DokladnaU ? kDokladnaU : 0) | (k.Ojciec.Pusty ? 0 : kOjciec)
                | (k.Matka.Pusty ? 0 : kMatka) | (k.Malzonkowie.isEmpty() ? 0 : kMalzonkowie));
        s.Plec = k.Plec;
        return s;
    }
    // Rebuilds the given-name keys so that StanImion can judge a packed record by the same rule as
    // a full one.
    TImieK Imie() const
    {
        TImieK i;
        i.Pusty = Flagi & kImiePuste;
        i.Klucz = Klucz;
        i.Pierwszy = Pierwszy;
        return i;
    }
};

// Turns features into numbered keys and compares them. The dictionary and the variant cache live
// as long as the object, so keys made earlier stay comparable with keys made later.
class TKlucze {
public:
    TSlownikKluczy Slownik;

    TImieK Imie(const QString& tekst)
    {
        const TKluczeImienia k = KluczeImienia(tekst);
        TImieK w;
        w.Pusty = k.Pusty;
        if (!k.Pusty) {
            w.Klucz = Slownik.Numer(k.Klucz);
            w.Pierwszy = Slownik.Numer(k.KluczPierwszego);
        }
        return w;
    }
    // Gives the number of the folded name, or -1 when nothing is left after folding, so that two
    // blank names are not taken for equal ones.
    qint32 Zlozone(const QString& nazwa)
    {
        const QByteArray z = NormalizujNazweUtf8(nazwa);
        return z.isEmpty() ? -1 : Slownik.Numer(z);
    }
    // The folded variants of a name in db, kept per name.
    const QVector<qint32>& Warianty(TKroDb* db, const QString& nazwa)
    {
        // Blank names and a null db give an empty list, and that result is cached too. The
        // returned reference points into the hash, so a caller has to copy it before the next call
        // can insert; Przygotuj does so by assignment.
        const QString t = Przytnij(nazwa);
        auto it = warianty_.find(t);
        if (it != warianty_.end())
            return *it;
        QVector<qint32> w;
        if (db && !t.isEmpty())
            for (const QString& v : WariantyNazwiska(db, t)) {
                const qint32 n = Zlozone(v);
                if (n >= 0)
                    w.append(n);
            }
        return *warianty_.insert(t, w);
    }

    // wariantyZ: the side being placed, whose surname variants count.
    TCechyK Przygotuj(const TCechyOsoby& c, TKroDb* wariantyZ)
    {
        // Only the side being placed gets surname variants; passing null for the other side spares
        // it the lookups and leaves its variant lists empty.
        TCechyK k;
        k.Imie = Imie(c.Imie1);
        k.Ojciec = Imie(c.ImieOjca);
        k.Matka = Imie(c.ImieMatki);
        k.Nazwisko = Zlozone(c.Nazwisko);
        k.Rodowe = Zlozone(c.Rodowe);
        k.Malzonkowie.reserve(c.Malzonkowie.size());
        // Spouses are keyed by their first word alone, so the keys "anna maria" and "anna" would
        // meet on the same first name.
        for (const QString& m : c.Malzonkowie)
            k.Malzonkowie.append(Slownik.Numer(KluczPierwszegoImienia(m)));
        if (wariantyZ) {
            k.WariantyNazwiska = Warianty(wariantyZ, c.Nazwisko);
            k.WariantyRodowego = Warianty(wariantyZ, c.Rodowe);
        }
        k.RokU = c.Urodzenie.Rok;
        k.MiesiacU = c.Urodzenie.Miesiac;
        // A date that is not exact makes StanDat tolerant of a few years' difference.
        k.DokladnaU = c.Urodzenie.Kwalifikator == gdqExact;
        k.RokZ = c.Zgon.Rok;
        k.MiesiacZ = c.Zgon.Miesiac;
        k.DokladnaZ = c.Zgon.Kwalifikator == gdqExact;
        k.Zmarly = c.Zmarly;
        k.Plec = c.Plec == QLatin1String("M") ? 'M' : c.Plec == QLatin1String("F") ? 'F' : 0;
        return k;
    }

    // Equal whole keys agree. Otherwise the first words decide: equal or nearly equal ones give
    // "similar", so "jan maria" against "jan" is similar, and others give "different", which is a
    // veto. The test for Pusty comes first because the -1 keys of a blank name must not reach
    // Slownik.Tekst.
    qint32 StanImion(const TImieK& a, const TImieK& b) const
    {
        if (a.Pusty || b.Pusty)
            return ksBrakDanych;
        if (a.Klucz == b.Klucz)
            return ksZgodne;
        if (a.Pierwszy != b.Pierwszy && !PodobneSlowa(Slownik.Tekst(a.Pierwszy), Slownik.Tekst(b.Pierwszy)))
            return ksRozne;
        return ksPodobne;
    }

    // The eight states of a against b.
    std::array<qint32, kLiczbaCech> Stany(const TCechyK& a, const TCechyK& b) const
    {
        std::array<qint32, kLiczbaCech> s {};
        s[kcImie] = StanImion(a.Imie, b.Imie);
        s[kcNazwisko] = StanNazwisk(a, b);
        s[kcOjciec] = StanImion(a.Ojciec, b.Ojciec);
        s[kcMatka] = StanImion(a.Matka, b.Matka);
        // One shared spouse is enough for agreement, whatever the other spouses are called; there
        // is no "similar" state here. An empty list on either side means no data, not a
        // difference.
        if (a.Malzonkowie.isEmpty() || b.Malzonkowie.isEmpty())
            s[kcMalzonek] = ksBrakDanych;
        else {
            s[kcMalzonek] = ksRozne;
            for (qint32 x : a.Malzonkowie)
                if (b.Malzonkowie.contains(x)) {
                    s[kcMalzonek] = ksZgodne;
                    break;
                }
        }
        s[kcUrodzenie] = StanDat(a.RokU, a.MiesiacU, a.DokladnaU, b.RokU, b.MiesiacU, b.DokladnaU);
        // With a death year on at least one side the dates are compared, and a year on one side
        // only ends as "no data". With none, the dead or living marks are compared, so this
        // feature then always has a state and its weight 10 always enters the sum.
        if (a.RokZ != 0 || b.RokZ != 0)
            s[kcZgon] = StanDat(a.RokZ, a.MiesiacZ, a.DokladnaZ, b.RokZ, b.MiesiacZ, b.DokladnaZ);
        else
            s[kcZgon] = a.Zmarly == b.Zmarly ? ksZgodne : ksRozne;
        // Equal sexes are reported as "no data", so they do not raise the count of agreeing
        // features; only two known and different ones give a state that counts.
        s[kcPlec] = (a.Plec && b.Plec && a.Plec != b.Plec) ? ksRozne : ksBrakDanych;
        return s;
    }

    // Agreement needs surname equal to surname or maiden name equal to maiden name. A variant, or
    // a surname meeting the other side's maiden name, is only "similar", even if the two texts are
    // equal. The variants come from a alone, so swapping a and b can change the result.
    static qint32 StanNazwisk(const TCechyK& a, const TCechyK& b) { return StanNazwisk(a, b.Nazwisko, b.Rodowe); }
    static qint32 StanNazwisk(const TCechyK& a, qint32 nazwiskoB, qint32 rodoweB)
    {
        if ((a.Nazwisko < 0 && a.Rodowe < 0) || (nazwiskoB < 0 && rodoweB < 0))
            return ksBrakDanych;
        if ((a.Nazwisko >= 0 && a.Nazwisko == nazwiskoB) || (a.Rodowe >= 0 && a.Rodowe == rodoweB))
            return ksZgodne;
        const auto pokrewne = [](qint32 x, const QVector<qint32>& warianty, qint32 y) {
            return x >= 0 && y >= 0 && (x == y || warianty.contains(y));
        };
        return pokrewne(a.Nazwisko, a.WariantyNazwiska, nazwiskoB) || pokrewne(a.Rodowe, a.WariantyRodowego, rodoweB)
                || pokrewne(a.Nazwisko, a.WariantyNazwiska, rodoweB)
                || pokrewne(a.Rodowe, a.WariantyRodowego, nazwiskoB)
            ? ksPodobne
            : ksRozne;
    }

    // The most points a against b can still reach with the given name, the
    // surname and the birth compared: the weights of the other features
    // with data on both sides. On the few fields of b it needs.
    static qint32 Najwiecej(const TCechyK& a, const TSzybkie& b, qint32 stanImienia)
    {
        qint32 p = PunktyCechy(stanImienia, kWagi[kcImie])
            + PunktyCechy(StanNazwisk(a, b.Nazwisko, b.Rodowe), kWagi[kcNazwisko])
            + PunktyCechy(StanDat(a.RokU, a.MiesiacU, a.DokladnaU, b.RokU, b.MiesiacU, b.Flagi & TSzybkie::kDokladnaU),
                kWagi[kcUrodzenie]);
        if (!a.Ojciec.Pusty && (b.Flagi & TSzybkie::kOjciec))
            p += kWagi[kcOjciec];
        if (!a.Matka.Pusty && (b.Flagi & TSzybkie::kMatka))
            p += kWagi[kcMatka];
        if (!a.Malzonkowie.isEmpty() && (b.Flagi & TSzybkie::kMalzonkowie))
            p += kWagi[kcMalzonek];
        // Death can earn points only when both years are known or both are missing. With a single
        // year StanDat answers "no data", which is worth 0.
        if ((a.RokZ == 0 && b.RokZ == 0) || (a.RokZ != 0 && b.RokZ != 0))
            p += kWagi[kcZgon];
        return p;
    }

    // The veto test on the packed record. It has to agree with Wynik and Zloz: different given
    // names, or two known and different sexes.
    static bool Weto(const TCechyK& a, qint8 plecB, qint32 stanImienia)
    {
        return stanImienia == ksRozne || (a.Plec && plecB && a.Plec != plecB);
    }

    // Days are not looked at. In the same year, equal or unknown months agree and different months
    // are similar. Different years are similar only if at least one date is inexact and they lie
    // at most 5 apart: about 1850 against 1855 is similar, against 1856 different, and exact 1850
    // against exact 1851 different.
    static qint32 StanDat(qint32 rokA, qint32 miesA, bool dokA, qint32 rokB, qint32 miesB, bool dokB)
    {
        if (rokA == 0 || rokB == 0)
            return ksBrakDanych;
        if (rokA == rokB)
            return (miesA == miesB || miesA == 0 || miesB == 0) ? ksZgodne : ksPodobne;
        return ((!dokA || !dokB) && qAbs(rokA - rokB) <= 5) ? ksPodobne : ksRozne;
    }

private:
    QHash<QString, QVector<qint32>> warianty_;
};

// The score of a comparison without its texts, for ranking.
struct TWynik {
    qint32 Punkty = 0;
    qint32 Procent = 0;
    bool Weto = false;
    qint64 Id = 0;
    qint32 Pozycja = 0; // the candidate's place in its list
};

// Adds points and weights only for features with data, so missing data lower neither the
// percentage nor the points. Given name equal (20 of 20), surname similar (10 of 20) and death
// equal (10 of 10), with the rest unknown, give 40 of 50, that is 80 percent.
TWynik Wynik(const std::array<qint32, kLiczbaCech>& s)
{
    TWynik w;
    qint32 suma = 0;
    for (qint32 c = 0; c < kLiczbaCech; ++c)
        if (s[c] != ksBrakDanych) {
            suma += kWagi[c];
            w.Punkty += PunktyCechy(s[c], kWagi[c]);
        }
    w.Procent = ProcentPunktow(w.Punkty, suma);
    w.Weto = s[kcImie] == ksRozne || s[kcPlec] == ksRozne;
    return w;
}

// a better than b (LepszeDopasowanie).
bool Lepszy(const TWynik& a, const TWynik& b)
{
    // Order of ranking: no veto before a veto, then more points, then the higher percentage, then
    // the lower id. Points come before the percentage, so 60 of 100 beats 50 of 50. Distinct ids
    // leave no ties, which makes the ranking independent of the order in which candidates are met.
    if (a.Weto != b.Weto)
        return !a.Weto;
    if (a.Punkty != b.Punkty)
        return a.Punkty > b.Punkty;
    if (a.Procent != b.Procent)
        return a.Procent > b.Procent;
    return a.Id < b.Id;
}

// Features without data still get a row in Oceny for display but stay out of the counts and sums.
// Zgodnych counts the similar ones together with the equal ones.
void DodajCeche(TDopasowanie& d, qint32 cecha, qint32 stan, const QString& a, const QString& b)
{
    TOcenaCechy o;
    o.Cecha = cecha;
    o.Stan = stan;
    o.WartoscA = a;
    o.WartoscB = b;
    o.Waga = kWagi[cecha];
    o.Punkty = PunktyCechy(stan, o.Waga);
    d.Oceny.append(o);
    if (stan != ksBrakDanych) {
        ++d.Porownanych;
        d.SumaWag += o.Waga;
        d.Punkty += o.Punkty;
        if (stan != ksRozne)
            ++d.Zgodnych;
    }
}

// The whole result of a against b from the states.
TDopasowanie Zloz(const TCechyOsoby& a, const TCechyOsoby& b, const std::array<qint32, kLiczbaCech>& s)
{
    // Uses the same weights and PunktyCechy as Wynik, so the points shown match those used for
    // ranking. Here the texts are built as well, which is why the searches call it only for the
    // candidates they keep.
    TDopasowanie d;
    d.Osoba = b;
    d.Oceny.reserve(kLiczbaCech);
    DodajCeche(d, kcImie, s[kcImie], a.Imie1, b.Imie1);
    if (s[kcImie] == ksRozne) {
        d.Weto = true;
        d.PowodWeta = NazwaCechy(kcImie);
    }
    DodajCeche(d, kcNazwisko, s[kcNazwisko], OpisNazwiska(a.Nazwisko, a.Rodowe), OpisNazwiska(b.Nazwisko, b.Rodowe));
    DodajCeche(d, kcOjciec, s[kcOjciec], a.ImieOjca, b.ImieOjca);
    DodajCeche(d, kcMatka, s[kcMatka], a.ImieMatki, b.ImieMatki);
    DodajCeche(d, kcMalzonek, s[kcMalzonek], a.Malzonkowie.join(QStringLiteral(", ")),
        b.Malzonkowie.join(QStringLiteral(", ")));
    DodajCeche(d, kcUrodzenie, s[kcUrodzenie], TekstDatySlownie(a.Urodzenie), TekstDatySlownie(b.Urodzenie));
    if (a.Zgon.Rok != 0 || b.Zgon.Rok != 0)
        DodajCeche(d, kcZgon, s[kcZgon], TekstDatySlownie(a.Zgon), TekstDatySlownie(b.Zgon));
    else
        DodajCeche(d, kcZgon, s[kcZgon], a.Zmarly ? rsNieZyje.Tekst() : rsZyje.Tekst(),
            b.Zmarly ? rsNieZyje.Tekst() : rsZyje.Tekst());
    if (s[kcPlec] == ksRozne) {
        d.Weto = true;
        // When the given name has vetoed already, both reasons are joined into one text: "imię i
        // płeć".
        if (!d.PowodWeta.isEmpty())
            d.PowodWeta += rsWeto.Tekst();
        d.PowodWeta += NazwaCechy(kcPlec);
    }
    DodajCeche(d, kcPlec, s[kcPlec], a.Plec, b.Plec);
    // Has to follow the last DodajCeche, since each call may still raise both the points and the
    // sum of weights.
    d.Procent = ProcentPunktow(d.Punkty, d.SumaWag);
    return d;
}

// --- Reading features ---

const QString kGlowneImie = QStringLiteral("(SELECT x.id FROM person_name x WHERE x.person_id = %1 "
                                           "ORDER BY x.is_primary DESC, x.sort_order, x.id LIMIT 1)");

QString SqlOsoby()
{
    // The LEFT JOIN keeps persons without a name row, and joining on a single chosen name id gives
    // one row per person. CzytajOsobe reads these columns by position, so the order here must not
    // change on its own.
    return QStringLiteral("SELECT p.id, COALESCE(p.sex, ''), COALESCE(p.life_status, ''), COALESCE(n.given1, ''), "
                          "COALESCE(n.given2, ''), COALESCE(n.surname, ''), COALESCE(n.maiden, '') FROM person p "
                          "LEFT JOIN person_name n ON n.id = ")
        + kGlowneImie.arg(QStringLiteral("p.id"));
}

QString SqlRodzicow()
{
    // One row for each partner of each union the person is a child of. The partner's sex is
    // selected because a role of "partner" does not tell father from mother.
    return QStringLiteral("SELECT cl.person_id, COALESCE(up.role, ''), COALESCE(pp.sex, ''), COALESCE(pn.given1, '') "
                          "FROM child_link cl JOIN union_partner up ON up.union_id = cl.union_id "
                          "JOIN person pp ON pp.id = up.person_id LEFT JOIN person_name pn ON pn.id = ")
        + kGlowneImie.arg(QStringLiteral("pp.id"));
}

QString SqlMalzonkow()
{
    // The condition on other.person_id drops the person's own row and also partner rows without a
    // person, because a comparison with NULL is not true in SQL.
    return QStringLiteral("SELECT mine.person_id, COALESCE(nn.given1, '') FROM union_partner mine "
                          "JOIN union_partner other ON other.union_id = mine.union_id "
                          "AND other.person_id <> mine.person_id LEFT JOIN person_name nn ON nn.id = ")
        + kGlowneImie.arg(QStringLiteral("other.person_id"));
}

const QString kSqlDat
    = QStringLiteral("SELECT person_id, event_type, date_y, date_m, date_d, date_text, date_qual FROM v_fakt ");

void CzytajOsobe(TCechyOsoby& c, const TKroWiersze& w)
{
    c.Id = w.PoleNr(0).JakoLiczba64();
    c.Plec = w.PoleNr(1).JakoTekst();
    c.Zmarly = w.PoleNr(2).JakoTekst() == QLatin1String("deceased");
    c.Imie1 = Przytnij(w.PoleNr(3).JakoTekst());
    c.Imie2 = Przytnij(w.PoleNr(4).JakoTekst());
    c.Nazwisko = Przytnij(w.PoleNr(5).JakoTekst());
    c.Rodowe = Przytnij(w.PoleNr(6).JakoTekst());
}

// The first row of each slot wins.
void PrzypiszRodzica(TCechyOsoby& c, const QString& rola, const QString& plec, const QString& imie)
{
    // Blank names are skipped rather than stored, so a later row can still fill the slot. Sex
    // decides only for the role "partner"; with another role than these three, or a partner of
    // unknown sex, the row is ignored. Callers order the rows with the primary parent link first,
    // which is what makes it win.
    const QString t = Przytnij(imie);
    if (t.isEmpty())
        return;
    const bool partner = rola == QLatin1String("partner");
    if (rola == QLatin1String("husband") || (partner && plec == QLatin1String("M"))) {
        if (c.ImieOjca.isEmpty())
            c.ImieOjca = t;
    } else if (rola == QLatin1String("wife") || (partner && plec == QLatin1String("F"))) {
        if (c.ImieMatki.isEmpty())
            c.ImieMatki = t;
    }
}

void CzytajDate(TKroDate& d, const TKroWiersze& w)
{
    // Columns 0 and 1 hold the person and the event type, so the date starts at 2. Each qualifier
    // other than "exact" is reduced to gdqAbout, which gives such dates the 5-year tolerance of
    // StanDat.
    WyczyscDate(d);
    d.Rok = w.PoleNr(2).JakoLiczba();
    d.Miesiac = w.PoleNr(3).JakoLiczba();
    d.Dzien = w.PoleNr(4).JakoLiczba();
    d.Tekst = w.PoleNr(5).JakoTekst();
    d.Kwalifikator = w.PoleNr(6).JakoTekst() == QLatin1String("exact") ? gdqExact : gdqAbout;
}

// Binary search for the position of an id, -1 when absent. The list must be in ascending order, or
// ids that are present will be missed.
int IndeksOsoby(const QVector<qint64>& ids, qint64 id)
{
    const auto it = std::lower_bound(ids.begin(), ids.end(), id);
    return (it != ids.end() && *it == id) ? int(it - ids.begin()) : -1;
}

// The name set of the candidate search: surname variants, the surnames, the
// maiden name's variants; each trimmed and non-empty.
QStringList ZbiorNazw(TKroDb& db, const TCechyOsoby& a)
{
    // The list may hold the same name more than once. That does no harm: the SQL search selects
    // distinct persons, and the index stamps each person it has taken.
    QStringList nazwy;
    const auto dodaj = [&](const QString& n) {
        const QString t = Przytnij(n);
        if (!t.isEmpty())
            nazwy.append(t);
    };
    if (db.Otwarta())
        for (const QString& v : WariantyNazwiska(&db, a.Nazwisko))
            dodaj(v);
    dodaj(a.Nazwisko);
    dodaj(a.Rodowe);
    if (db.Otwarta())
        for (const QString& v : WariantyNazwiska(&db, a.Rodowe))
            dodaj(v);
    return nazwy;
}
} // namespace

// Integer percentage rounded half to even: 15 of 40 is 37.5 and gives 38, 25 of 40 is 62.5 and
// gives 62. The product is taken in 64 bits so that it cannot overflow, and a sum of 0 gives 0
// instead of a division by zero.
qint32 ProcentPunktow(qint32 punkty, qint32 sumaWag)
{
    if (sumaWag <= 0)
        return 0;
    const qint64 l = qint64(punkty) * 100;
    qint64 q = l / sumaWag;
    const qint64 r = l % sumaWag;
    if (2 * r > sumaWag || (2 * r == sumaWag && (q % 2) != 0))
        ++q;
    return qint32(q);
}

// ---------------------------------------------------------------- names

TCechyOsoby PusteCechy()
{
    TCechyOsoby c;
    WyczyscDate(c.Urodzenie);
    WyczyscDate(c.Zgon);
    return c;
}

QString OpisOsoby(const TCechyOsoby& c)
{
    QString t = Przytnij(c.Imie1 + QLatin1Char(' ') + c.Imie2 + QLatin1Char(' ') + c.Nazwisko);
    if (!c.Rodowe.isEmpty())
        t += QLatin1Char(' ') + rsZDomu.Tekst() + QLatin1Char(' ') + c.Rodowe;
    return t;
}

qint32 WagaCechy(qint32 cecha)
{
    return cecha >= 0 && cecha < kLiczbaCech ? kWagi[cecha] : 0;
}

// Half the weight is taken in integers, so a similar birth date earns 12 of 25 and a similar
// father's name 7 of 15.
qint32 PunktyCechy(qint32 stan, qint32 waga)
{
    if (stan == ksZgodne)
        return waga;
    if (stan == ksPodobne)
        return waga / 2;
    return 0;
}

QByteArray KluczBrzmienia(const QString& tekst)
{
    return Brzmienie(NormalizujNazweUtf8(tekst));
}

QString PierwszeSlowo(const QString& tekst)
{
    const QString t = Przytnij(tekst);
    const qsizetype p = t.indexOf(QLatin1Char(' '));
    return p < 0 ? t : t.left(p);
}

// Each word is replaced by its main form before the words are joined again, so a variant listed in
// the dictionary gets the key of its main name. Trimming the rest after every word lets repeated
// spaces pass without producing empty words.
TKluczeImienia KluczeImienia(const QString& imiona)
{
    TKluczeImienia k;
    QString reszta = Przytnij(imiona);
    if (reszta.isEmpty())
        return k;
    k.Pusty = false;
    QStringList slowa;
    while (!reszta.isEmpty()) {
        const qsizetype p = reszta.indexOf(QLatin1Char(' '));
        slowa.append(NormalizujImie(p < 0 ? reszta : reszta.left(p)));
        reszta = p < 0 ? QString() : Przytnij(reszta.mid(p + 1));
    }
    const QString razem = slowa.join(QLatin1Char(' '));
    k.Klucz = KluczBrzmienia(razem);
    k.KluczPierwszego = KluczBrzmienia(PierwszeSlowo(razem));
    return k;
}

// Takes the first word as written, without the dictionary step of KluczeImienia, so two forms of
// one name keep different keys here.
QByteArray KluczPierwszegoImienia(const QString& imiona)
{
    return KluczBrzmienia(PierwszeSlowo(imiona));
}

// True when the words differ by one replaced byte or one extra byte, share the first byte, and the
// longer has at least 6. "marcin" and "marin" pass, shorter words do not. Equal words return
// false, so callers have to test equality first.
bool PodobneSlowa(const QByteArray& x, const QByteArray& y)
{
    if (x.isEmpty() || y.isEmpty() || x == y || x.at(0) != y.at(0))
        return false;
    const QByteArray& dl = x.size() >= y.size() ? x : y;
    const QByteArray& kr = x.size() >= y.size() ? y : x;
    if (dl.size() < 6 || dl.size() - kr.size() > 1)
        return false;
    int bledy = 0;
    if (dl.size() == kr.size()) {
        for (qsizetype i = 0; i < dl.size(); ++i)
            if (dl.at(i) != kr.at(i) && ++bledy > 1)
                return false;
        return true;
    }
    // Here the longer word has exactly one extra byte. After the mismatch j runs one ahead of i:
    // in "marcin" against "marin" the c is skipped and "in" is matched. If no mismatch occurs, the
    // extra byte is the last one.
    qsizetype j = 0;
    for (qsizetype i = 0; i < kr.size(); ++i, ++j) {
        if (kr.at(i) == dl.at(j))
            continue;
        // The first mismatch must be the longer word's extra byte.
        if (bledy > 0 || dl.at(j + 1) != kr.at(i))
            return false;
        ++bledy;
        ++j;
    }
    return true;
}

// The same rule as TKlucze::StanImion, on the key texts instead of their numbers; the two must be
// kept alike.
qint32 PorownajImiona(const TKluczeImienia& a, const TKluczeImienia& b)
{
    if (a.Pusty || b.Pusty)
        return ksBrakDanych;
    if (a.Klucz == b.Klucz)
        return ksZgodne;
    if (a.KluczPierwszego != b.KluczPierwszego && !PodobneSlowa(a.KluczPierwszego, b.KluczPierwszego))
        return ksRozne;
    return ksPodobne;
}

qint32 PorownajDaty(const TKroDate& a, const TKroDate& b)
{
    return TKlucze::StanDat(a.Rok, a.Miesiac, a.Kwalifikator == gdqExact, b.Rok, b.Miesiac, b.Kwalifikator == gdqExact);
}

// Missing data never make persons clearly different: an unknown sex or a blank given name on
// either side leaves the question open.
bool WyraznieRozne(const QString& plecA, const TKluczeImienia& imieA, const QString& plecB, const TKluczeImienia& imieB)
{
    return (ZnanaPlec(plecA) && ZnanaPlec(plecB) && plecA != plecB) || PorownajImiona(imieA, imieB) == ksRozne;
}

QString NazwaCechy(qint32 cecha)
{
    static const TNapis* const nazwy[kLiczbaCech] = {&rsCechaImie, &rsCechaNazwisko, &rsCechaOjciec, &rsCechaMatka,
        &rsCechaMalzonek, &rsCechaUrodzenie, &rsCechaZgon, &rsCechaPlec};
    return cecha >= 0 && cecha < kLiczbaCech ? nazwy[cecha]->Tekst() : QString();
}

QString NazwaStanu(qint32 stan)
{
    static const TNapis* const nazwy[4] = {&rsStanBrakDanych, &rsStanZgodne, &rsStanPodobne, &rsStanRozne};
    return stan >= 0 && stan < 4 ? nazwy[stan]->Tekst() : QString();
}

TDopasowanie Porownaj(TKroDb& db, const TCechyOsoby& a, const TCechyOsoby& b)
{
    // One key object serves both sides, otherwise their numbers could not be compared. Surname
    // variants are looked up for a only, and only while the database is open.
    TKlucze k;
    const TCechyK ka = k.Przygotuj(a, db.Otwarta() ? &db : nullptr);
    const TCechyK kb = k.Przygotuj(b, nullptr);
    return Zloz(a, b, k.Stany(ka, kb));
}

// ---------------------------------------------------------------- loading

TCechyOsoby CechyOsoby(TKroDb& db, qint64 id)
{
    TCechyOsoby c = PusteCechy();
    TKroOdczyt odczyt(db);
    {
        auto w = db.WierszePowtarzane(SqlOsoby() + QStringLiteral(" WHERE p.id = ?"), {ParamLiczba(id)});
        // An unknown id returns the blank features, whose Id was never filled in.
        if (w->KoniecWierszy)
            return c;
        CzytajOsobe(c, *w);
    }
    for (auto w = db.WierszePowtarzane(
             SqlRodzicow() + QStringLiteral(" WHERE cl.person_id = ? ORDER BY cl.is_primary DESC, cl.id, up.id"),
             {ParamLiczba(id)});
         !w->KoniecWierszy; w->Dalej())
        PrzypiszRodzica(c, w->PoleNr(1).JakoTekst(), w->PoleNr(2).JakoTekst(), w->PoleNr(3).JakoTekst());
    for (auto w = db.WierszePowtarzane(
             SqlMalzonkow() + QStringLiteral(" WHERE mine.person_id = ? ORDER BY mine.seq, mine.id, other.id"),
             {ParamLiczba(id)});
         !w->KoniecWierszy; w->Dalej()) {
        const QString t = Przytnij(w->PoleNr(1).JakoTekst());
        if (!t.isEmpty())
            c.Malzonkowie.append(t);
    }
    // Rows with a year sort before rows without one, so an undated event is taken only when there
    // is no dated one.
    for (const auto& [rodzaj, data] : {std::pair {"birth", &c.Urodzenie}, std::pair {"death", &c.Zgon}}) {
        auto w = db.WierszePowtarzane(
            kSqlDat + QStringLiteral("WHERE person_id = ? AND event_type = ? ORDER BY (date_y IS NULL), id LIMIT 1"),
            {ParamLiczba(id), ParamTekst(QString::fromLatin1(rodzaj))});
        if (!w->KoniecWierszy)
            CzytajDate(*data, *w);
    }
    c.Opis = OpisOsoby(c);
    return c;
}

// Loads many persons by scanning each query once and sorting the rows to their places, instead of
// running several queries per person. The result has one entry per id, at the same position; an id
// without a person row keeps its blank entry with Id 0.
TCechyOsobLista CechyWieluOsob(TKroDb& db, const QVector<qint64>& ids)
{
    // IndeksOsoby searches ids by halving, and a duplicate would leave one of its two entries
    // blank, hence the refusal.
    for (qsizetype i = 1; i < ids.size(); ++i)
        if (ids.at(i) <= ids.at(i - 1))
            throw EKroMatch(rsNumeryNieRosna);
    TCechyOsobLista wynik;
    wynik.reserve(ids.size());
    for (qsizetype i = 0; i < ids.size(); ++i)
        wynik.append(PusteCechy());
    if (ids.isEmpty())
        return wynik;
    TKroOdczyt odczyt(db);
    for (auto w = db.Wiersze(SqlOsoby() + QStringLiteral(" ORDER BY p.id")); !w->KoniecWierszy; w->Dalej()) {
        const int i = IndeksOsoby(ids, w->PoleNr(0).JakoLiczba64());
        if (i >= 0)
            CzytajOsobe(wynik[i], *w);
    }
    for (auto w
         = db.Wiersze(SqlRodzicow() + QStringLiteral(" ORDER BY cl.person_id, cl.is_primary DESC, cl.id, up.id"));
         !w->KoniecWierszy; w->Dalej()) {
        const int i = IndeksOsoby(ids, w->PoleNr(0).JakoLiczba64());
        if (i >= 0 && wynik[i].Id != 0)
            PrzypiszRodzica(wynik[i], w->PoleNr(1).JakoTekst(), w->PoleNr(2).JakoTekst(), w->PoleNr(3).JakoTekst());
    }
    for (auto w = db.Wiersze(SqlMalzonkow() + QStringLiteral(" ORDER BY mine.person_id, mine.seq, mine.id, other.id"));
         !w->KoniecWierszy; w->Dalej()) {
        const int i = IndeksOsoby(ids, w->PoleNr(0).JakoLiczba64());
        if (i < 0 || wynik[i].Id == 0)
            continue;
        const QString t = Przytnij(w->PoleNr(1).JakoTekst());
        if (!t.isEmpty())
            wynik[i].Malzonkowie.append(t);
    }
    // The first birth and the first death row of each person.
    qint64 ostatni = 0;
    bool urodzenie = false, zgon = false;
    for (auto w = db.Wiersze(kSqlDat
             + QStringLiteral("WHERE person_id IS NOT NULL AND event_type IN ('birth', 'death') "
                              "ORDER BY person_id, event_type, (date_y IS NULL), id"));
         !w->KoniecWierszy; w->Dalej()) {
        const qint64 id = w->PoleNr(0).JakoLiczba64();
        // The two flags belong to the person whose rows are being read, so they are reset when the
        // id changes. This relies on the query being ordered by person_id.
        if (id != ostatni) {
            ostatni = id;
            urodzenie = zgon = false;
        }
        const int i = IndeksOsoby(ids, id);
        if (i < 0 || wynik[i].Id == 0)
            continue;
        const bool czyUrodzenie = w->PoleNr(1).JakoTekst() == QLatin1String("birth");
        bool& juz = czyUrodzenie ? urodzenie : zgon;
        if (juz)
            continue;
        juz = true;
        CzytajDate(czyUrodzenie ? wynik[i].Urodzenie : wynik[i].Zgon, *w);
    }
    for (TCechyOsoby& c : wynik)
        if (c.Id != 0)
            c.Opis = OpisOsoby(c);
    return wynik;
}

// Finds persons sharing a surname, a maiden name or the exact first given name with a, by stored
// text and not by sound key. With neither a name nor a given name to go by it returns nothing,
// rather than the whole family.
QStringList SzukajKandydatow(TKroDb& db, const TCechyOsoby& a)
{
    const QStringList nazwy = ZbiorNazw(db, a);
    const QString imie = Przytnij(a.Imie1);
    QStringList warunki;
    TKroParamy parametry;
    if (!nazwy.isEmpty()) {
        warunki.append(
            QStringLiteral("(n.surname IN (%1) OR n.maiden IN (%1))").arg(ZnakiZapytania(int(nazwy.size()))));
        // The names appear in two IN lists, so they are bound twice. The order of binding follows
        // the question marks: names, names, given name, then the excluded id.
        parametry = PolaczParamy(ParamyTekstow(nazwy), ParamyTekstow(nazwy));
    }
    if (!imie.isEmpty()) {
        warunki.append(QStringLiteral("n.given1 = ?"));
        parametry.append(ParamTekst(imie));
    }
    QStringList wynik;
    if (warunki.isEmpty())
        return wynik;
    parametry.append(ParamLiczba(a.Id));
    for (auto w = db.Wiersze(QStringLiteral("SELECT DISTINCT n.person_id FROM person_name n WHERE (")
                 + warunki.join(QStringLiteral(" OR ")) + QStringLiteral(") AND n.person_id <> ?"),
             parametry);
         !w->KoniecWierszy; w->Dalej())
        wynik.append(QString::number(w->PoleNr(0).JakoLiczba64()));
    return wynik;
}

// Reads and compares every candidate, then keeps the first limit of them; a limit of 0 or less
// keeps them all.
TDopasowania ZnajdzKandydatow(TKroDb& db, const TCechyOsoby& a, qint32 limit)
{
    TKlucze k;
    const TCechyK ka = k.Przygotuj(a, &db);
    QList<TCechyOsoby> osoby;
    QVector<TWynik> wyniki;
    QVector<std::array<qint32, kLiczbaCech>> stany;
    for (const QString& id : SzukajKandydatow(db, a)) {
        osoby.append(CechyOsoby(db, id.toLongLong()));
        stany.append(k.Stany(ka, k.Przygotuj(osoby.last(), nullptr)));
        TWynik w = Wynik(stany.last());
        w.Id = osoby.last().Id;
        // Remembers where the candidate's features and states lie, because sorting moves only the
        // light TWynik records.
        w.Pozycja = qint32(wyniki.size());
        wyniki.append(w);
    }
    std::stable_sort(wyniki.begin(), wyniki.end(), Lepszy);
    if (limit > 0 && wyniki.size() > limit)
        wyniki.resize(limit);
    TDopasowania wynik;
    for (const TWynik& w : std::as_const(wyniki))
        wynik.append(Zloz(a, osoby.at(w.Pozycja), stany.at(w.Pozycja)));
    return wynik;
}

// ---------------------------------------------------------------- many searches

struct TIndeksKandydatow::TDane {
    TKroDb& Db;
    // Ids, Cechy, Klucze, Szybkie and Znak run in parallel: one position means the same person in
    // each, and the three name maps below store these positions.
    QVector<qint64> Ids;
    TCechyOsobLista Cechy;
    QVector<TCechyK> Klucze;
    QVector<TSzybkie> Szybkie;
    TKlucze K;
    // Name row texts as stored, to the positions of their persons.
    QHash<QString, QVector<qint32>> PoNazwisku, PoRodowym, PoImieniu;
    // The stamp of the search that last took each person.
    QVector<quint32> Znak;
    quint32 Biezacy = 0;
    explicit TDane(TKroDb& db)
        : Db(db)
    {
    }
};

// Takes a picture of the family at this moment; persons added or changed later are not seen by the
// searches. The database object must outlive the index, since searches still ask it for surname
// variants.
TIndeksKandydatow::TIndeksKandydatow(TKroDb& db)
    : d_(new TDane(db))
{
    // If a query throws here, the destructor will not run, so the unique_ptr frees the data until
    // release hands it over at the end.
    std::unique_ptr<TDane> d(d_);
    TKroOdczyt odczyt(db);
    // Ascending order is required both by CechyWieluOsob and by the binary search in IndeksOsoby.
    for (auto w = db.Wiersze(QStringLiteral("SELECT id FROM person ORDER BY id")); !w->KoniecWierszy; w->Dalej())
        d->Ids.append(w->PoleNr(0).JakoLiczba64());
    d->Cechy = CechyWieluOsob(db, d->Ids);
    d->Klucze.reserve(d->Cechy.size());
    for (const TCechyOsoby& c : std::as_const(d->Cechy)) {
        d->Klucze.append(d->K.Przygotuj(c, nullptr));
        d->Szybkie.append(TSzybkie::Z(d->Klucze.last()));
    }
    d->Znak.fill(0, d->Ids.size());
    for (auto w = db.Wiersze(QStringLiteral("SELECT person_id, surname, maiden, given1 FROM person_name "
                                            "WHERE person_id IS NOT NULL ORDER BY person_id"));
         !w->KoniecWierszy; w->Dalej()) {
        const int i = IndeksOsoby(d->Ids, w->PoleNr(0).JakoLiczba64());
        if (i < 0)
            continue;
        const auto dodaj = [&](QHash<QString, QVector<qint32>>& mapa, int kolumna) {
            // A NULL name matches nothing in the SQL search either, so it gets no entry.
            if (w->PoleNr(kolumna).CzyNull())
                return;
            QVector<qint32>& lista = mapa[w->PoleNr(kolumna).JakoTekst()];
            // Rows come ordered by person, so repeats of a person under one name are neighbours
            // and comparing with the last entry is enough to keep the list free of duplicates.
            if (lista.isEmpty() || lista.last() != i)
                lista.append(i);
        };
        dodaj(d->PoNazwisku, 1);
        dodaj(d->PoRodowym, 2);
        dodaj(d->PoImieniu, 3);
    }
    d.release();
}

TIndeksKandydatow::~TIndeksKandydatow()
{
    delete d_;
}

qint32 TIndeksKandydatow::LiczbaOsob() const
{
    return qint32(d_->Ids.size());
}

TCechyOsoby TIndeksKandydatow::Cechy(qint64 id) const
{
    const int i = IndeksOsoby(d_->Ids, id);
    return i < 0 ? PusteCechy() : d_->Cechy.at(i);
}

// Gives the ranking for a over the loaded family. It writes to the stamps and may add keys to the
// shared dictionary, so two searches on one index must not run at the same time.
TDopasowania TIndeksKandydatow::ZnajdzKandydatow(const TCechyOsoby& a, qint32 limit)
{
    TDane& d = *d_;
    // A new stamp makes earlier marks stale without clearing them. When the counter wraps to 0,
    // old marks could be mistaken for new ones, so they are wiped and counting restarts at 1.
    if (++d.Biezacy == 0) {
        d.Znak.fill(0);
        d.Biezacy = 1;
    }
    const TCechyK ka = d.K.Przygotuj(a, d.Db.Otwarta() ? &d.Db : nullptr);
    QVector<TWynik> wyniki;
    // For the best one alone, a candidate that cannot reach the points of
    // the best so far is left before its other features are compared, and
    // a vetoed one is compared only while none without a veto is known (the
    // names come first, so the likely best is met early). The ranking is the
    // same as of every candidate compared.
    const bool najlepszy = limit == 1;
    bool jestBezWeta = false;
    TWynik naj;
    QVector<qint32> zWetem;
    const TSzybkie* szybkie = d.Szybkie.constData();
    const auto rozwaz = [&](qint32 i) {
        if (najlepszy) {
            const TSzybkie& sb = szybkie[i];
            const qint32 stanImienia = d.K.StanImion(ka.Imie, sb.Imie());
            if (TKlucze::Weto(ka, sb.Plec, stanImienia)) {
                // Vetoed candidates are set aside by position and scored only if the search ends
                // without an unvetoed one, since an unvetoed one always ranks higher.
                if (!jestBezWeta)
                    zWetem.append(i);
                return;
            }
            // Strictly less: a candidate that could still equal the best points may win on
            // percentage or on a lower id, so it must be compared in full.
            if (jestBezWeta && TKlucze::Najwiecej(ka, sb, stanImienia) < naj.Punkty)
                return;
        }
        TWynik w = Wynik(d.K.Stany(ka, d.Klucze[i]));
        w.Id = d.Ids[i];
        w.Pozycja = i;
        if (!najlepszy) {
            wyniki.append(w);
        } else if (!jestBezWeta || Lepszy(w, naj)) {
            naj = w;
            jestBezWeta = true;
        }
    };
    // A person already in the family is not offered as a candidate for itself; an Id of 0 or less
    // excludes nobody.
    const qint32 wykluczona = a.Id > 0 ? IndeksOsoby(d.Ids, a.Id) : -1;
    quint32* znak = d.Znak.data();
    const auto wez = [&](const QVector<qint32>& osoby) {
        for (qint32 i : osoby) {
            // A person can be reached through several names and through the given name, yet is
            // considered only once per search.
            if (znak[i] == d.Biezacy || i == wykluczona)
                continue;
            znak[i] = d.Biezacy;
            rozwaz(i);
        }
    };
    for (const QString& n : ZbiorNazw(d.Db, a)) {
        // value() returns an empty list for an unknown name, where operator[] would add an entry
        // to the map.
        wez(d.PoNazwisku.value(n));
        wez(d.PoRodowym.value(n));
    }
    const QString imie = Przytnij(a.Imie1);
    if (!imie.isEmpty())
        wez(d.PoImieniu.value(imie));
    if (najlepszy) {
        if (jestBezWeta) {
            wyniki.append(naj);
        } else {
            // Everyone met was vetoed, so the best of them by the same ranking is returned, with
            // its veto still marked in the result.
            for (qint32 i : std::as_const(zWetem)) {
                TWynik w = Wynik(d.K.Stany(ka, d.Klucze[i]));
                w.Id = d.Ids[i];
                w.Pozycja = i;
                if (wyniki.isEmpty() || Lepszy(w, wyniki.first()))
                    wyniki = {w};
            }
        }
    } else if (limit > 0 && wyniki.size() > limit) {
        // Only the first limit places need ordering. As the ranking has no ties, this yields the
        // same candidates in the same order as a full sort.
        std::partial_sort(wyniki.begin(), wyniki.begin() + limit, wyniki.end(), Lepszy);
        wyniki.resize(limit);
    } else {
        std::sort(wyniki.begin(), wyniki.end(), Lepszy);
    }
    TDopasowania wynik;
    // The states are computed again for the few kept candidates, which spares storing them for
    // every person compared.
    for (const TWynik& w : std::as_const(wyniki))
        wynik.append(Zloz(a, d.Cechy.at(w.Pozycja), d.K.Stany(ka, d.Klucze[w.Pozycja])));
    return wynik;
}
