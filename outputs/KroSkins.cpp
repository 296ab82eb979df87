/*
 * Turns a skin into key=value text and back, packs that text with an optional picture into a zip
 * archive, and lists the skins of a folder. Reading unpacks one entry under a size limit, splits
 * it into lines and lays them over the built-in skin of the kind, so a missing or refused measure
 * or colour keeps its built-in value. Writing runs the other way: text first, then an archive in
 * memory, then the file. The tables of colours and numbers drive both directions, so what is
 * written and what is read stay in step. Nothing is remembered between calls.
 */
#include "outputs/KroSkins.h"

#include "app/KroNapisy.h"
#include "app/KroProgram.h"
#include "core/KroAscii.h"
#include "diagram/KroDiagramLayout.h"

#include <QBuffer>
#include <QCollator>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QLocale>
#include <QSaveFile>

#include <zip.h>

#include <cmath>
#include <memory>

namespace {

const TNapis rsRodzajDiagram("kroskins.rsrodzajdiagram", "diagram");
const TNapis rsRodzajDrzewo("kroskins.rsrodzajdrzewo", "drzewo");
const TNapis rsRodzajWachlarz("kroskins.rsrodzajwachlarz", "wachlarz");
const TNapis rsSkorkaDomyslna("kroskins.rsskorkadomyslna", "Domyślna");
const TNapis rsLicencjaWbudowana("kroskins.rslicencjawbudowana", "wbudowana w program");
const TNapis rsOpisDrzewa(
    "kroskins.rsopisdrzewa", "Wygląd drzewa prosto z programu: zestaw barw %s, pismo i odstępy bez zmian.");
const TNapis rsOpisWachlarza(
    "kroskins.rsopiswachlarza", "Wygląd wachlarza prosto z programu: zestaw barw %s, napisy w poziomie.");
const TNapis rsOpisDiagramu(
    "kroskins.rsopisdiagramu", "Wygląd diagramu prosto z programu: zestaw barw %s, ramka %s mm, kreski szynami.");
const TNapis rsUwBrakRodzaju("kroskins.rsuwbrakrodzaju", "brak pola \"rodzaj\" - to nie jest skórka Kronikarium");
const TNapis rsUwNieznanyRodzaj(
    "kroskins.rsuwnieznanyrodzaj", "nieznany rodzaj skórki: %s (znane: diagram, drzewo, wachlarz)");
const TNapis rsUwBrakNazwy(
    "kroskins.rsuwbraknazwy", "brak pola \"nazwa\" - skórka bez nazwy nie ma czego pokazać w galerii");
const TNapis rsUwNieczytelna("kroskins.rsuwnieczytelna", "%s: nieczytelna liczba, zostaje %s");
const TNapis rsUwPozaGranicami("kroskins.rsuwpozagranicami", "%s: wartość poza granicami %s-%s, zostaje %s");
const TNapis rsUwBarwa("kroskins.rsuwbarwa", "%s: barwa nie w zapisie #rrggbb, zostaje %s");
const TNapis rsUwNieznaneKreski("kroskins.rsuwnieznanekreski", "rodzaj_kresek: nieznany rodzaj %s, zostają szyny");
const TNapis rsUwKreskiPozniej(
    "kroskins.rsuwkreskipozniej", "rodzaj_kresek: %s przyjdzie z etapem grafiki, na razie rysujemy szynami");
const TNapis rsUwNieznanePole("kroskins.rsuwnieznanepole", "%s: tego pola ta wersja programu nie zna, pomijam");
const TNapis rsUwBrakManifestu(
    "kroskins.rsuwbrakmanifestu", "w pliku nie ma wpisu %s albo to nie jest archiwum skórki");

const QString kPlikSkorki = QStringLiteral("skorka.txt");
const QString kPlikMiniatury = QStringLiteral("miniatura.png");
const QString kKoniecWiersza = QStringLiteral("\r\n");

// Ties a colour key to the palette member it fills. Each row sets one of the two member pointers
// and leaves the other null; the loops use the pointer their own table sets, so a row put in the
// wrong table would go through a null member pointer.
struct TPoleBarwy {
    const char* klucz;
    QString TPaletaDiagramu::*diagram;
    QString TPaletaDrzewa::*drzewo;
};

// The colour keys in file order.
const TPoleBarwy kBarwyDiagramu[] = {
    {"kolor_tlo", &TPaletaDiagramu::Tlo, nullptr},
    {"kolor_pasek", &TPaletaDiagramu::Pasek, nullptr},
    {"kolor_tytul", &TPaletaDiagramu::Tytul, nullptr},
    {"kolor_podtytul", &TPaletaDiagramu::Podtytul, nullptr},
    {"kolor_tekst", &TPaletaDiagramu::Tekst, nullptr},
    {"kolor_linie", &TPaletaDiagramu::Linie, nullptr},
    {"kolor_ramka_kresa", &TPaletaDiagramu::RamkaKresa, nullptr},
    {"kolor_ramka_mezczyzna", &TPaletaDiagramu::RamkaMezczyzna, nullptr},
    {"kolor_ramka_kobieta", &TPaletaDiagramu::RamkaKobieta, nullptr},
    {"kolor_ramka_nieznana", &TPaletaDiagramu::RamkaNieznana, nullptr},
    {"kolor_ramka_probant", &TPaletaDiagramu::RamkaProbant, nullptr},
    {"kolor_przycisk_tlo", &TPaletaDiagramu::PrzyciskTlo, nullptr},
    {"kolor_przycisk_tekst", &TPaletaDiagramu::PrzyciskTekst, nullptr},
    {"kolor_przycisk_ramka", &TPaletaDiagramu::PrzyciskRamka, nullptr},
    {"kolor_znak", &TPaletaDiagramu::Znak, nullptr},
};
// The tree and the fan chart share these rows, since both keep their colours in KoloryDrzewa. Some
// keys, such as kolor_tlo, stand in the diagram table too; the kind of the skin decides which
// member they reach.
const TPoleBarwy kBarwyDrzewa[] = {
    {"kolor_tlo", nullptr, &TPaletaDrzewa::Tlo},
    {"kolor_tytul", nullptr, &TPaletaDrzewa::Tytul},
    {"kolor_podtytul", nullptr, &TPaletaDrzewa::Podtytul},
    {"kolor_tekst", nullptr, &TPaletaDrzewa::Tekst},
    {"kolor_linie", nullptr, &TPaletaDrzewa::Linie},
    {"kolor_przycisk_tlo", nullptr, &TPaletaDrzewa::PrzyciskTlo},
    {"kolor_przycisk_ramka", nullptr, &TPaletaDrzewa::PrzyciskRamka},
    {"kolor_przycisk_tekst", nullptr, &TPaletaDrzewa::PrzyciskTekst},
    {"kolor_przycisk_najazd", nullptr, &TPaletaDrzewa::PrzyciskNajazd},
};

// A number key, the skin member it fills and the range accepted on reading, both ends included.
struct TPoleLiczby {
    const char* klucz;
    double TSkorka::*pole;
    double od;
    double do_;
};
// A frame width of 200 is taken, while 200.5 is refused with a remark and the built-in width
// stays. The ranges are checked on reading only; ZapiszSkorkaTxt writes what the skin holds.
const TPoleLiczby kLiczbyDiagramu[] = {
    {"czcionka_pt", &TSkorka::CzcionkaPt, 4, 72},
    {"szerokosc_ramki_mm", &TSkorka::SzerokoscRamkiMm, 20, 200},
    {"zaokraglenie_mm", &TSkorka::ZaokraglenieMm, 0, 10},
    {"grubosc_kreski_mm", &TSkorka::GruboscKreskiMm, 0.05, 3},
};

// Keys that bring no remark about an unknown field. Colour keys are not listed, because
// CzytajSkorkaTxt passes over whatever starts with kolor_. A new key without that prefix must be
// added here too, or it will be read and still reported as unknown.
const char* const kZnaneKlucze[] = {"rodzaj", "nazwa", "autor", "wersja", "licencja", "opis", "czcionka_pt",
    "szerokosc_ramki_mm", "zaokraglenie_mm", "grubosc_kreski_mm", "rodzaj_kresek", "po_luku"};

// One key=value line; the key is not trimmed.
struct TWierszSkorki {
    QString Klucz;
    QString Wartosc;
};

// Splits at the first '=' only, so "opis=a=b" gives the key "opis" and the value "a=b". Lines
// without '=' are dropped without a remark; order and repeated keys are kept.
QList<TWierszSkorki> Wiersze(const QString& tekst)
{
    QString t = tekst;
    // The pairs go first, so that a CR LF ends up as one line feed and not two.
    t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QList<TWierszSkorki> wynik;
    for (const QString& w : t.split(QLatin1Char('\n'))) {
        const qsizetype rowna = w.indexOf(QLatin1Char('='));
        if (rowna < 0)
            continue;
        wynik.append({w.left(rowna), w.mid(rowna + 1)});
    }
    return wynik;
}

// The value of the first line of the key (letter case ignored).
bool Wartosc(const QList<TWierszSkorki>& wiersze, const char* klucz, QString& wartosc)
{
    // The first match wins, so later lines with the same key have no effect on the value.
    for (const TWierszSkorki& w : wiersze) {
        if (w.Klucz.compare(QLatin1String(klucz), Qt::CaseInsensitive) == 0) {
            wartosc = w.Wartosc;
            return true;
        }
    }
    // wartosc keeps its old content here, so a caller must look at the result before using it.
    return false;
}

void DodajUwage(QStringList& uwagi, const QString& tekst)
{
    uwagi.append(tekst);
}

// Reads one measure into the skin. A missing key changes nothing and says nothing; an unreadable
// or out-of-range number changes nothing either, but adds a remark that names the value kept.
void CzytajLiczbe(const QList<TWierszSkorki>& wiersze, const TPoleLiczby& p, TSkorka& s, QStringList& uwagi)
{
    QString w;
    if (!Wartosc(wiersze, p.klucz, w))
        return;
    const QString klucz = QString::fromLatin1(p.klucz);
    // Bound to the member the table row points at. It is assigned only on the last line, so the
    // remarks before it print the value still in force.
    double& pole = s.*(p.pole);
    bool ok = false;
    const double x = Przytnij(w).toDouble(&ok);
    // toDouble also reads "inf" and "nan", which are no measures.
    if (!ok || !std::isfinite(x)) {
        DodajUwage(uwagi, Formatuj(rsUwNieczytelna, {klucz, LiczbaSvg(pole)}));
        return;
    }
    // For czcionka_pt, 72 passes and 73 is refused; the remark then gives both ends of the range
    // and the size that stays.
    if (x < p.od || x > p.do_) {
        DodajUwage(uwagi, Formatuj(rsUwPozaGranicami, {klucz, LiczbaSvg(p.od), LiczbaSvg(p.do_), LiczbaSvg(pole)}));
        return;
    }
    pole = x;
}

void CzytajBarwe(const QList<TWierszSkorki>& wiersze, const char* klucz, QString& pole, QStringList& uwagi)
{
    QString w;
    if (!Wartosc(wiersze, klucz, w))
        return;
    // Lowered before the check, so colours read from a file are held in small letters: "#AABBCC"
    // is kept as "#aabbcc".
    const QString barwa = Przytnij(w).toLower();
    if (JestBarwaHex(barwa))
        pole = barwa;
    else
        DodajUwage(uwagi, Formatuj(rsUwBarwa, {QString::fromLatin1(klucz), pole}));
}

// A text field on one line: the format has no escape for a line break.
QString JedenWiersz(const QString& s)
{
    QString t = s;
    // The pair is replaced before the single characters, so a CR LF leaves one blank instead of
    // two.
    t.replace(QLatin1String("\r\n"), QLatin1String(" "));
    t.replace(QLatin1Char('\r'), QLatin1Char(' '));
    t.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return t;
}

// The frame width in the user's number form with one decimal at most ("40", "40,5").
QString LiczbaOpisu(double x)
{
    // Rounded to one decimal first, then a zero decimal is cut off: with a decimal comma 40.04
    // becomes "40,0" and then "40", while 40.5 stays "40,5". The separator is taken from the same
    // locale that formatted the number, otherwise the ending would not match.
    QString t = QLocale().toString(x, 'f', 1);
    const QString zero = QLocale().decimalPoint() + QLatin1Char('0');
    if (t.endsWith(zero))
        t.chop(zero.size());
    return t;
}

// --- zip ---

struct TZamknijZip {
    // Discards instead of closing, so nothing is ever written back; this holder is for archives
    // that are only read.
    void operator()(zip_t* z) const
    {
        if (z)
            zip_discard(z);
    }
};
using TZip = std::unique_ptr<zip_t, TZamknijZip>;

// In WyjmijWpisZipa this holder is declared after the archive's, so it is destroyed first and the
// entry is closed before its archive.
struct TZamknijWpis {
    void operator()(zip_file_t* f) const
    {
        if (f)
            zip_fclose(f);
    }
};
using TWpisZip = std::unique_ptr<zip_file_t, TZamknijWpis>;

} // namespace

// For showing to the user only, since the word can change with the language; files take theirs
// from KodRodzajuSkorki.
QString NazwaRodzajuSkorki(TRodzajSkorki rodzaj)
{
    switch (rodzaj) {
    case rsDrzewo:
        return rsRodzajDrzewo;
    case rsWachlarz:
        return rsRodzajWachlarz;
    default:
        return rsRodzajDiagram;
    }
}

// These words are part of the file format and must not be translated: ZapiszSkorkaTxt writes them
// and RodzajSkorkiZTekstu compares against them, so changing one would make existing skins of that
// kind unreadable.
QString KodRodzajuSkorki(TRodzajSkorki rodzaj)
{
    switch (rodzaj) {
    case rsDrzewo:
        return QStringLiteral("drzewo");
    case rsWachlarz:
        return QStringLiteral("wachlarz");
    default:
        return QStringLiteral("diagram");
    }
}

bool RodzajSkorkiZTekstu(const QString& tekst, TRodzajSkorki& rodzaj)
{
    const QString t = Przytnij(tekst);
    // Compares with the very words that are written, so reading and writing cannot drift apart. A
    // new kind has to join this list as well as the switch in KodRodzajuSkorki. "DRZEWO" gives
    // rsDrzewo.
    for (TRodzajSkorki r : {rsDiagram, rsDrzewo, rsWachlarz}) {
        if (RowneAscii(t, KodRodzajuSkorki(r))) {
            rodzaj = r;
            return true;
        }
    }
    rodzaj = rsDiagram;
    return false;
}

QString KodRodzajuKresek(TRodzajKresek styl)
{
    switch (styl) {
    case rkProsta:
        return QStringLiteral("prosta");
    case rkLuk:
        return QStringLiteral("luk");
    default:
        return QStringLiteral("szyna");
    }
}

// Works as RodzajSkorkiZTekstu does, over the words of KodRodzajuKresek.
bool RodzajKresekZTekstu(const QString& tekst, TRodzajKresek& styl)
{
    const QString t = Przytnij(tekst);
    for (TRodzajKresek r : {rkSzyna, rkProsta, rkLuk}) {
        if (RowneAscii(t, KodRodzajuKresek(r))) {
            styl = r;
            return true;
        }
    }
    styl = rkSzyna;
    return false;
}

// The base on which a read skin is built, so every field gets a value here. Both palettes are
// filled whatever the kind, and the measures come from the layout and page defaults, not from the
// initial values in TSkorka, so the built-in skin follows those defaults when they change.
TSkorka SkorkaDomyslna(TRodzajSkorki rodzaj)
{
    TSkorka s;
    s.Rodzaj = rodzaj;
    s.Nazwa = rsSkorkaDomyslna;
    s.Autor = QStringLiteral("Kronikarium");
    s.Wersja = QStringLiteral("1.0");
    s.Licencja = rsLicencjaWbudowana;
    s.Plik.clear();
    s.Wbudowana = true;
    s.KoloryDiagramu = WbudowanaPaletaDiagramu(0);
    s.KoloryDrzewa = WbudowanaPaletaDrzewa(0);
    const TOpcjeUkladu uklad = DomyslneOpcjeUkladu();
    const TOpcjeHtml html = DomyslneOpcjeHtml();
    s.SzerokoscRamkiMm = uklad.SzerokoscRamki;
    s.ZaokraglenieMm = html.ZaokraglenieMm;
    s.GruboscKreskiMm = html.GruboscKreskiMm;
    s.CzcionkaPt = uklad.CzcionkaPt;
    s.RodzajKresek = rkSzyna;
    s.PoLuku = false;
    // The description comes last because the diagram's text quotes the frame width set above.
    switch (rodzaj) {
    case rsDrzewo:
        s.Opis = Formatuj(rsOpisDrzewa, {NazwaPaletyDrzewa(0)});
        break;
    case rsWachlarz:
        s.Opis = Formatuj(rsOpisWachlarza, {NazwaPaletyDrzewa(0)});
        break;
    default:
        s.Opis = Formatuj(rsOpisDiagramu, {NazwaPaletyDiagramu(0), LiczbaOpisu(s.SzerokoscRamkiMm)});
        break;
    }
    return s;
}

// Writes only the fields that belong to the kind. Measures held by a tree skin are therefore not
// stored, and reading the text back gives the built-in ones.
QString ZapiszSkorkaTxt(const TSkorka& s)
{
    QString t;
    auto wiersz = [&t](const char* klucz, const QString& wartosc) {
        t += QLatin1String(klucz) + QLatin1Char('=') + wartosc + kKoniecWiersza;
    };
    wiersz("rodzaj", KodRodzajuSkorki(s.Rodzaj));
    // The text fields go through JedenWiersz because a line break in, say, the description could
    // start a line such as "rodzaj=..." that would be read as a key.
    wiersz("nazwa", JedenWiersz(s.Nazwa));
    wiersz("autor", JedenWiersz(s.Autor));
    wiersz("wersja", JedenWiersz(s.Wersja));
    wiersz("licencja", JedenWiersz(s.Licencja));
    wiersz("opis", JedenWiersz(s.Opis));
    // The fan chart differs from the tree only by po_luku; the colour rows are the same.
    if (s.Rodzaj == rsDrzewo || s.Rodzaj == rsWachlarz) {
        if (s.Rodzaj == rsWachlarz)
            wiersz("po_luku", s.PoLuku ? QStringLiteral("1") : QStringLiteral("0"));
        for (const TPoleBarwy& b : kBarwyDrzewa)
            wiersz(b.klucz, s.KoloryDrzewa.*(b.drzewo));
    } else {
        for (const TPoleLiczby& p : kLiczbyDiagramu)
            wiersz(p.klucz, LiczbaSvg(s.*(p.pole)));
        wiersz("rodzaj_kresek", KodRodzajuKresek(s.RodzajKresek));
        for (const TPoleBarwy& b : kBarwyDiagramu)
            wiersz(b.klucz, s.KoloryDiagramu.*(b.diagram));
    }
    return t;
}

// Works in two stages: the caller's skin is first made a nameless default, which is what a refusal
// leaves behind, and the real one is put together in a local copy. Only a missing or unknown kind
// and a missing name refuse the text; other problems become remarks and the reading goes on.
bool CzytajSkorkaTxt(const QString& tekst, TSkorka& skorka, QString& uwagi)
{
    skorka = SkorkaDomyslna(rsDiagram);
    skorka.Wbudowana = false;
    skorka.Nazwa.clear();
    skorka.Plik.clear();
    uwagi.clear();
    const QList<TWierszSkorki> wiersze = Wiersze(tekst);

    // Reused for each key below. Wartosc leaves it alone when the key is missing, so each use
    // tests the result first, or an earlier key's value would leak into the next field.
    QString w;
    if (!Wartosc(wiersze, "rodzaj", w)) {
        uwagi = rsUwBrakRodzaju;
        return false;
    }
    TRodzajSkorki rodzaj = rsDiagram;
    if (!RodzajSkorkiZTekstu(w, rodzaj)) {
        uwagi = Formatuj(rsUwNieznanyRodzaj, {w});
        return false;
    }

    // Starts again from the built-in skin of the kind just read, so measures and colours missing
    // from the text keep that kind's look.
    TSkorka s = SkorkaDomyslna(rodzaj);
    s.Wbudowana = false;
    s.Plik.clear();
    s.Nazwa = Wartosc(wiersze, "nazwa", w) ? Przytnij(w) : QString();
    // A name that trims to nothing counts as missing.
    if (s.Nazwa.isEmpty()) {
        uwagi = rsUwBrakNazwy;
        return false;
    }
    // A missing text field becomes empty instead of keeping the built-in text, otherwise a user's
    // skin would carry the program's own author and licence. These fields are taken untrimmed.
    s.Autor = Wartosc(wiersze, "autor", w) ? w : QString();
    s.Wersja = Wartosc(wiersze, "wersja", w) ? w : QString();
    s.Licencja = Wartosc(wiersze, "licencja", w) ? w : QString();
    s.Opis = Wartosc(wiersze, "opis", w) ? w : QString();

    QStringList lista;
    if (rodzaj == rsDiagram) {
        for (const TPoleLiczby& p : kLiczbyDiagramu)
            CzytajLiczbe(wiersze, p, s, lista);
        // Whatever word stands here, the skin ends with rkSzyna. "szyna" passes silently, "prosta"
        // and "luk" bring the remark that they come later, and another word is reported as
        // unknown.
        if (Wartosc(wiersze, "rodzaj_kresek", w)) {
            TRodzajKresek styl = rkSzyna;
            if (!RodzajKresekZTekstu(w, styl))
                DodajUwage(lista, Formatuj(rsUwNieznaneKreski, {w}));
            else if (styl != rkSzyna)
                DodajUwage(lista, Formatuj(rsUwKreskiPozniej, {KodRodzajuKresek(styl)}));
            s.RodzajKresek = rkSzyna;
        }
        for (const TPoleBarwy& b : kBarwyDiagramu)
            CzytajBarwe(wiersze, b.klucz, s.KoloryDiagramu.*(b.diagram), lista);
    } else {
        if (rodzaj == rsWachlarz && Wartosc(wiersze, "po_luku", w)) {
            bool ok = false;
            // A whole number other than 0 turns the option on, so "1" and "-3" both do. Text that
            // is no number leaves the built-in false and brings no remark.
            const qlonglong n = Przytnij(w).toLongLong(&ok);
            if (ok)
                s.PoLuku = n != 0;
        }
        for (const TPoleBarwy& b : kBarwyDrzewa)
            CzytajBarwe(wiersze, b.klucz, s.KoloryDrzewa.*(b.drzewo), lista);
    }

    // A separate pass over the lines, since the reads above look keys up by name and would not
    // notice extra ones. Known keys of another kind, such as czcionka_pt in a tree skin, are
    // passed over without a remark.
    for (const TWierszSkorki& wiersz : wiersze) {
        const QString klucz = Przytnij(wiersz.Klucz).toLower();
        // An empty key comes from a line that begins with '='.
        if (klucz.isEmpty() || klucz.startsWith(QLatin1String("kolor_")))
            continue;
        bool znany = false;
        for (const char* k : kZnaneKlucze)
            znany = znany || klucz == QLatin1String(k);
        if (!znany)
            DodajUwage(lista, Formatuj(rsUwNieznanePole, {klucz}));
    }
    // Reached only when the text is accepted, so a refusal never hands over a half-read skin.
    skorka = s;
    uwagi = lista.join(kKoniecWiersza);
    return true;
}

// Finds the entry by name, checks its declared size, then unpacks it into a local buffer. cel is
// emptied at the start and filled only at the very end, so a failure halfway gives no partial
// bytes.
bool WyjmijWpisZipa(const QString& archiwum, const QString& nazwa, QByteArray& cel)
{
    cel.clear();
    const QFileInfo info(archiwum);
    if (!info.isFile())
        return false;
    int blad = 0;
    TZip zip(zip_open(QFile::encodeName(info.absoluteFilePath()).constData(), ZIP_RDONLY, &blad));
    if (!zip)
        return false;
    const zip_int64_t liczba = zip_get_num_entries(zip.get(), 0);
    // Checked before the search, so the loop below looks at no more than 256 names.
    if (liczba < 0 || liczba > kNajwiecejWpisowSkorki)
        return false;
    // Stays -1 until a name matches; the loop then stops, so of two entries with the same name the
    // first is taken.
    zip_int64_t indeks = -1;
    for (zip_int64_t i = 0; i < liczba && indeks < 0; ++i) {
        // With this flag libzip hands the name over in UTF-8, converting it if needed, which is
        // why it is read with fromUtf8.
        const char* n = zip_get_name(zip.get(), zip_uint64_t(i), ZIP_FL_ENC_GUESS);
        if (n && QString::fromUtf8(n).compare(nazwa, Qt::CaseInsensitive) == 0)
            indeks = i;
    }
    if (indeks < 0)
        return false;
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat_index(zip.get(), zip_uint64_t(indeks), 0, &st) != 0)
        return false;
    // The size is compared only when libzip marks it as known. An entry of exactly 8388608 bytes
    // still passes.
    if ((st.valid & ZIP_STAT_SIZE) && st.size > zip_uint64_t(kNajwiekszyWpisSkorki))
        return false;
    TWpisZip wpis(zip_fopen_index(zip.get(), zip_uint64_t(indeks), 0));
    if (!wpis)
        return false;
    // The directory may lie about the size: read in pieces and stop as soon
    // as more than the limit comes out, whatever the directory said.
    QByteArray bajty;
    char kawalek[65536];
    for (;;) {
        const zip_int64_t n = zip_fread(wpis.get(), kawalek, sizeof kawalek);
        // A read error drops what was gathered so far; only a count of 0 means the entry ended
        // properly.
        if (n < 0)
            return false;
        if (n == 0)
            break;
        // Tested before the append, so bajty never grows past the limit.
        if (bajty.size() + n > kNajwiekszyWpisSkorki)
            return false;
        bajty.append(kawalek, qsizetype(n));
    }
    cel = bajty;
    return true;
}

bool WyjmijMiniature(const QString& archiwum, QByteArray& cel)
{
    return WyjmijWpisZipa(archiwum, kPlikMiniatury, cel);
}

// Decodes the picture only after its stated size has been checked. obraz is cleared first, so it
// is null after any failure.
bool WczytajMiniature(const QString& archiwum, QImage& obraz)
{
    obraz = QImage();
    QByteArray bajty;
    if (!WyjmijMiniature(archiwum, bajty) || bajty.isEmpty())
        return false;
    QBuffer bufor(&bajty);
    bufor.open(QIODevice::ReadOnly);
    QImageReader czytnik(&bufor);
    // This limit is a static setting of QImageReader, shared by the image readers of the whole
    // program.
    czytnik.setAllocationLimit(kGranicaMiniaturyMb);
    // Asked before decoding. At 4 bytes a pixel the bound is 64 << 20 = 67108864 bytes, so 4096 x
    // 4096 just passes this check and 4097 x 4096 does not. An unknown size is let through, and
    // the decoding itself then decides.
    const QSize rozmiar = czytnik.size();
    // A picture that says it is huge is refused before any pixel is made.
    if (rozmiar.isValid() && qint64(rozmiar.width()) * rozmiar.height() * 4 > qint64(kGranicaMiniaturyMb) << 20)
        return false;
    // Decoded into a local image, so a failed read cannot leave part of a picture in obraz.
    QImage wynik;
    if (!czytnik.read(&wynik) || wynik.isNull())
        return false;
    obraz = wynik;
    return true;
}

// Sets the nameless default itself, because CzytajSkorkaTxt, which does the same, is not reached
// when the archive has no readable manifest.
bool WczytajSkorke(const QString& plik, TSkorka& skorka, QString& uwagi)
{
    skorka = SkorkaDomyslna(rsDiagram);
    skorka.Wbudowana = false;
    skorka.Nazwa.clear();
    uwagi.clear();
    QByteArray tekst;
    if (!WyjmijWpisZipa(plik, kPlikSkorki, tekst)) {
        uwagi = Formatuj(rsUwBrakManifestu, {kPlikSkorki});
        return false;
    }
    if (!CzytajSkorkaTxt(QString::fromUtf8(tekst), skorka, uwagi))
        return false;
    // Set after the parsing, which replaces the whole skin and clears Plik.
    skorka.Plik = QFileInfo(plik).absoluteFilePath();
    skorka.Wbudowana = false;
    return true;
}

// Builds the archive in a memory source, closes it, reads the finished bytes back from that source
// and only then touches the target file.
bool ZapiszSkorke(const QString& plik, const TSkorka& skorka, const QByteArray& miniatura)
{
    const QFileInfo info(plik);
    if (!QDir().mkpath(info.absolutePath()))
        return false;
    // The archive is made in memory and written whole through a save file,
    // so a failed write never leaves half an archive in place of a skin.
    zip_error_t blad;
    zip_error_init(&blad);
    zip_source_t* zrodlo = zip_source_buffer_create(nullptr, 0, 0, &blad);
    zip_error_fini(&blad);
    if (!zrodlo)
        return false;
    // The archive takes over one reference to the source and drops it when closed or discarded.
    // This second reference keeps the finished bytes reachable after zip_close.
    zip_source_keep(zrodlo);
    // Gives the extra reference back on every return below.
    struct TZwolnij {
        zip_source_t* z;
        ~TZwolnij() { zip_source_free(z); }
    } zwolnij {zrodlo};

    zip_error_init(&blad);
    zip_t* zip = zip_open_from_source(zrodlo, ZIP_TRUNCATE, &blad);
    zip_error_fini(&blad);
    if (!zip)
        return false;
    const QByteArray tekst = ZapiszSkorkaTxt(skorka).toUtf8();
    // Adds one entry without copying its bytes: the last argument 0 tells libzip that it does not
    // own them, so the caller must keep them alive.
    auto dodaj = [zip](const QString& nazwa, const QByteArray& bajty) {
        zip_source_t* s = zip_source_buffer(zip, bajty.constData(), zip_uint64_t(bajty.size()), 0);
        if (!s)
            return false;
        if (zip_file_add(zip, nazwa.toUtf8().constData(), s, ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8) < 0) {
            // libzip takes the source over only when the adding succeeds; after a failure it still
            // belongs to this code.
            zip_source_free(s);
            return false;
        }
        return true;
    };
    if (!dodaj(kPlikSkorki, tekst) || (!miniatura.isEmpty() && !dodaj(kPlikMiniatury, miniatura))) {
        zip_discard(zip);
        return false;
    }
    // The buffers above must live until the archive is closed.
    if (zip_close(zip) != 0) {
        // A failed zip_close leaves the archive open, so it still has to be discarded.
        zip_discard(zip);
        return false;
    }
    if (zip_source_open(zrodlo) != 0)
        return false;
    // Stays empty as the sign of failure: a failed seek, a length of 0 and a short read all end in
    // the one test after the source is closed.
    QByteArray archiwum;
    if (zip_source_seek(zrodlo, 0, SEEK_END) == 0) {
        const zip_int64_t dlugosc = zip_source_tell(zrodlo);
        if (dlugosc > 0 && zip_source_seek(zrodlo, 0, SEEK_SET) == 0) {
            archiwum.resize(qsizetype(dlugosc));
            if (zip_source_read(zrodlo, archiwum.data(), zip_uint64_t(dlugosc)) != dlugosc)
                archiwum.clear();
        }
    }
    zip_source_close(zrodlo);
    if (archiwum.isEmpty())
        return false;
    QSaveFile f(info.absoluteFilePath());
    // Returning before commit drops the save file's temporary data, and an older skin stays in
    // place.
    if (!f.open(QIODevice::WriteOnly) || f.write(archiwum) != archiwum.size())
        return false;
    return f.commit() && QFileInfo::exists(info.absoluteFilePath());
}

QString KatalogSkorek()
{
    return QDir(KatalogProgramu()).filePath(QStringLiteral("skins")) + QLatin1Char('/');
}

// The built-in skin takes index 0 even when the folder is missing. Archives that cannot be read or
// are of another kind are left out silently, and the remarks of the accepted ones are not passed
// on.
void ListaSkorek(TSkorkiLista& lista, const QString& katalog, TRodzajSkorki rodzaj)
{
    lista.clear();
    lista.append(SkorkaDomyslna(rodzaj));
    if (katalog.isEmpty())
        return;
    const QDir dir(katalog);
    if (!dir.exists())
        return;
    // The order by file name matters: it decides between skins that carry equal names.
    const QFileInfoList pliki = dir.entryInfoList({QStringLiteral("*.kskin")}, QDir::Files | QDir::Hidden, QDir::Name);
    for (const QFileInfo& p : pliki) {
        TSkorka s;
        QString uwagi;
        if (WczytajSkorke(p.absoluteFilePath(), s, uwagi) && s.Rodzaj == rodzaj)
            lista.append(s);
    }
    QCollator porownanie;
    porownanie.setCaseSensitivity(Qt::CaseInsensitive);
    // Insertion from index 2 on: an element moves ahead only past strictly
    // greater names, so equal names keep the listing's order.
    for (qsizetype i = 2; i < lista.size(); ++i) {
        // A copy, because the shifting below overwrites slot i.
        TSkorka s = lista.at(i);
        qsizetype j = i;
        // Stopping at 1 keeps the built-in skin first whatever its name. With Domyślna, C, A, B
        // the first pass moves A before C and the second puts B between them, giving Domyślna, A,
        // B, C.
        while (j > 1 && porownanie.compare(lista.at(j - 1).Nazwa, s.Nazwa) > 0) {
            lista[j] = lista.at(j - 1);
            --j;
        }
        lista[j] = s;
    }
}
