/*
 * Translates between what a person types or sees as a record language and the short code that is
 * stored. One table, kJezyki, pairs each named code with its name, and the code list, the name
 * lookup, the label and the parser read it, so they cannot disagree. KodJezykaZapisu is the way in
 * for text: it unwraps a label, tries the names, then falls back on NormalizujKodJezyka followed
 * by PoprawnyKodJezyka.
 */
#include "persons/KroJezykiZapisu.h"

#include "app/KroJezyk.h"
#include "app/KroNapisy.h"
#include "core/KroAscii.h"

namespace {

const TNapis rsJzPolski("krojezykizapisu.rsjzpolski", "polski");
const TNapis rsJzRosyjski("krojezykizapisu.rsjzrosyjski", "rosyjski");
const TNapis rsJzNiemiecki("krojezykizapisu.rsjzniemiecki", "niemiecki");
const TNapis rsJzLacinski("krojezykizapisu.rsjzlacinski", "łaciński");
const TNapis rsJzAngielski("krojezykizapisu.rsjzangielski", "angielski");
const TNapis rsJzFrancuski("krojezykizapisu.rsjzfrancuski", "francuski");
const TNapis rsJzUkrainski("krojezykizapisu.rsjzukrainski", "ukraiński");
const TNapis rsJzBialoruski("krojezykizapisu.rsjzbialoruski", "białoruski");
const TNapis rsJzCzeski("krojezykizapisu.rsjzczeski", "czeski");
const TNapis rsJzLitewski("krojezykizapisu.rsjzlitewski", "litewski");
const TNapis rsJzJidysz("krojezykizapisu.rsjzjidysz", "jidysz");
const TNapis rsJzHebrajski("krojezykizapisu.rsjzhebrajski", "hebrajski");
const TNapis rsJzKaszubski("krojezykizapisu.rsjzkaszubski", "kaszubski");
const TNapis rsJzSlaski("krojezykizapisu.rsjzslaski", "śląski");

struct TJezykZapisu {
    const char* kod;
    const TNapis* nazwa;
};

// The order here is the order KodyJezykowZapisu returns. A new row needs a code that
// PoprawnyKodJezyka accepts.
const TJezykZapisu kJezyki[] = {
    {"pl", &rsJzPolski},
    {"ru", &rsJzRosyjski},
    {"de", &rsJzNiemiecki},
    {"la", &rsJzLacinski},
    {"en", &rsJzAngielski},
    {"fr", &rsJzFrancuski},
    {"ua", &rsJzUkrainski},
    {"be", &rsJzBialoruski},
    {"cs", &rsJzCzeski},
    {"lt", &rsJzLitewski},
    {"yi", &rsJzJidysz},
    {"he", &rsJzHebrajski},
    {"csb", &rsJzKaszubski},
    {"szl", &rsJzSlaski},
};

} // namespace

const QStringList& KodyJezykowZapisu()
{
    static const QStringList kody = [] {
        QStringList k;
        for (const TJezykZapisu& j : kJezyki)
            k.append(QLatin1String(j.kod));
        return k;
    }();
    return kody;
}

QString NazwaJezykaZapisu(const QString& kod)
{
    for (const TJezykZapisu& j : kJezyki)
        if (kod == QLatin1String(j.kod))
            return j.nazwa->Tekst();
    return kod;
}

QString EtykietaJezykaZapisu(const QString& kod)
{
    const QString nazwa = NazwaJezykaZapisu(kod);
    // A name equal to the code means the table has no such code: "ru" gives "rosyjski (ru)" in
    // Polish, "es" stays "es".
    if (!kod.isEmpty() && nazwa != kod)
        return nazwa + QStringLiteral(" (") + kod + QLatin1Char(')');
    return kod;
}

bool PoprawnyKodJezyka(const QString& kod)
{
    if (kod.size() < 2 || kod.size() > 3)
        return false;
    for (QChar c : kod)
        if (c < QLatin1Char('a') || c > QLatin1Char('z'))
            return false;
    return true;
}

QString NormalizujKodJezyka(const QString& tekst)
{
    QString k = MaleAscii(tekst.trimmed());
    qsizetype ciecie = k.indexOf(QLatin1Char('-'));
    // The underscore counts only when there is no dash: "en_us" gives "en", but "zh_tw-x" gives
    // "zh_tw", which PoprawnyKodJezyka then refuses for its length.
    if (ciecie < 0)
        ciecie = k.indexOf(QLatin1Char('_'));
    if (ciecie >= 0)
        k.truncate(ciecie);
    // Done after the cut, so that "uk-UA" becomes "ua" too.
    if (k == QLatin1String("uk"))
        k = QStringLiteral("ua");
    return k;
}

QString KodJezykaZapisu(const QString& tekst, bool* ok)
{
    if (ok)
        *ok = true;
    QString t = tekst.trimmed();
    if (t.isEmpty())
        return QString();
    // A list label "name (code)" gives its code.
    const qsizetype otwarcie = t.indexOf(QLatin1Char('('));
    const qsizetype zamkniecie = t.indexOf(QLatin1Char(')'));
    if (otwarcie >= 0 && zamkniecie >= 0 && otwarcie < zamkniecie)
        t = t.mid(otwarcie + 1, zamkniecie - otwarcie - 1).trimmed();
    // Names go before codes, since a name such as "czeski" is too long to pass as a code. A short
    // text that is no name, such as "abc", is taken as a code below.
    for (const TJezykZapisu& j : kJezyki)
        if (RowneBezWielkosci(t, j.nazwa->Tekst()))
            return QLatin1String(j.kod);
    const QString kod = NormalizujKodJezyka(t);
    if (PoprawnyKodJezyka(kod))
        return kod;
    if (ok)
        *ok = false;
    return QString();
}
