/*
 * Reads a GEDCOM file into a flat list of persons with their names, sex, birth and death dates,
 * uid, and the first names of parents and spouses. WczytajPlik parses the file into Ged,
 * WczytajOsoby fills Osoby and the xref index, and WczytajRodziny then uses that index to resolve
 * the family records, so the persons must be loaded first. Each entry keeps a pointer to its node
 * in Ged and is valid only as long as that tree.
 */
#include "imports/KroImportBuf.h"

#include "app/KroNapisy.h"
#include "core/KroAscii.h"
#include "core/KroDate.h"
#include "gedcom/KroGedImport.h"

#include <QFileInfo>

namespace {
const TNapis rsBrakPlikuBufora("kroimportbuf.rsbrakplikubufora", "Nie ma pliku: %s");

// Accepts null, so the result of ZnajdzPodwezel can be passed straight in; a missing line reads as
// an empty string.
QString Wartosc(const TGedNode* w)
{
    return w ? Przytnij(w->Wartosc()) : QString();
}

// The first non-blank value of the sub-lines with the tag.
QString PierwszaWartosc(const TGedNode* rekord, const QString& tag, bool tylkoUuid)
{
    for (const TGedNode* w : rekord->Podwezly())
        if (w->Tag() == tag) {
            const QString t = Wartosc(w);
            if (!t.isEmpty() && (!tylkoUuid || WygladaNaUuid(t)))
                return t;
        }
    return QString();
}

// The date is cleared first, so a missing event or an empty DATE leaves no earlier value behind.
void DataWydarzenia(const TGedNode* rekord, const QString& tag, TKroDate& d)
{
    WyczyscDate(d);
    const TGedNode* w = rekord->ZnajdzPodwezel(tag);
    const TGedNode* data = w ? w->ZnajdzPodwezel(QStringLiteral("DATE")) : nullptr;
    if (data && !Wartosc(data).isEmpty())
        CzytajDateGedcom(Wartosc(data), d);
}
} // namespace

TBuforImportu::TBuforImportu() = default;
TBuforImportu::~TBuforImportu() = default;

void TBuforImportu::WczytajPlik(const QString& nazwaPliku)
{
    // Checked before anything is cleared, so a wrong file name leaves the previously loaded
    // persons in place.
    if (!QFileInfo(nazwaPliku).isFile())
        throw EKroImportBuf(Formatuj(rsBrakPlikuBufora, {nazwaPliku}));
    // The entries point into the old tree, so they go before it is replaced.
    Osoby.clear();
    Indeks.clear();
    Ged = std::make_unique<TGedFile>();
    Ged->Wczytaj(nazwaPliku);
    WczytajOsoby();
    WczytajRodziny();
}

qint32 TBuforImportu::IndeksXref(const QString& xref) const
{
    return Indeks.value(xref, -1);
}

QString TBuforImportu::ImiePoXref(const QString& xref) const
{
    const qint32 i = IndeksXref(xref);
    return i < 0 ? QString() : Osoby.at(i).Imie1;
}

// Ignores positions outside the list, such as the -1 of an unknown xref, and blank names. Names
// are compared as text, so two spouses with the same first name appear once.
void TBuforImportu::DodajMalzonka(qint32 pozycja, const QString& imie)
{
    const QString t = Przytnij(imie);
    if (pozycja < 0 || pozycja >= Osoby.size() || t.isEmpty() || Osoby.at(pozycja).Malzonkowie.contains(t))
        return;
    Osoby[pozycja].Malzonkowie.append(t);
}

void TBuforImportu::WczytajOsoby()
{
    const QString tName = QStringLiteral("NAME");
    for (const TGedNode* indi : Ged->Rekordy(QStringLiteral("INDI"))) {
        TOsobaZPliku o;
        static_cast<TCechyOsoby&>(o) = PusteCechy();
        o.Xref = indi->Xref();
        o.Skad = o.Xref;
        o.Wezel = indi;

        QString poMezu;
        bool pierwsze = true;
        for (const TGedNode* name : indi->Podwezly()) {
            if (name->Tag() != tName)
                continue;
            // A married name is accepted from any NAME line, and the last one found is kept.
            const QString marnm = Wartosc(name->ZnajdzPodwezel(QStringLiteral("_MARNM")));
            if (!marnm.isEmpty())
                poMezu = marnm;
            QString imiona, nazwisko;
            RozbierzNazweGed(name->Wartosc(), imiona, nazwisko);
            const QString givn = Wartosc(name->ZnajdzPodwezel(QStringLiteral("GIVN")));
            const QString surn = Wartosc(name->ZnajdzPodwezel(QStringLiteral("SURN")));
            // Separate GIVN and SURN lines override the parts split from the NAME value: Jan
            // /Kowalski/ with SURN Nowak gives the surname Nowak.
            if (!givn.isEmpty())
                imiona = givn;
            if (!surn.isEmpty())
                nazwisko = surn;
            nazwisko = Przytnij(nazwisko);
            // Only the first NAME line supplies the person's names; later ones matter just for a
            // married surname.
            if (pierwsze) {
                RozdzielImiona(Przytnij(imiona), o.Imie1, o.Imie2);
                o.Imie1 = Przytnij(o.Imie1);
                o.Imie2 = Przytnij(o.Imie2);
                o.Nazwisko = nazwisko;
                pierwsze = false;
            } else if (MaleAscii(Wartosc(name->ZnajdzPodwezel(QStringLiteral("TYPE")))) == QLatin1String("married")
                && !nazwisko.isEmpty()) {
                poMezu = nazwisko;
            }
        }
        // The surname read first becomes the maiden name. Anna /Nowak/ followed by a married Anna
        // /Kowalska/ gives Nazwisko Kowalska and Rodowe Nowak.
        if (!poMezu.isEmpty()) {
            o.Rodowe = o.Nazwisko;
            o.Nazwisko = poMezu;
        }

        const QString plec = WielkieAscii(Wartosc(indi->ZnajdzPodwezel(QStringLiteral("SEX"))));
        o.Plec = (plec == QLatin1String("M") || plec == QLatin1String("F")) ? plec : QStringLiteral("U");
        // The DEAT line alone marks the person as dead, even without a date.
        o.Zmarly = indi->ZnajdzPodwezel(QStringLiteral("DEAT")) != nullptr;
        DataWydarzenia(indi, QStringLiteral("BIRT"), o.Urodzenie);
        DataWydarzenia(indi, QStringLiteral("DEAT"), o.Zgon);

        QString uid = PierwszaWartosc(indi, QStringLiteral("_UID"), false);
        if (uid.isEmpty())
            uid = PierwszaWartosc(indi, QStringLiteral("UID"), false);
        // REFN can hold any reference number, so it is used last and only when it looks like a
        // UUID.
        if (uid.isEmpty())
            uid = PierwszaWartosc(indi, QStringLiteral("REFN"), true);
        o.Uid = MaleAscii(uid);
        o.Opis = OpisOsoby(o);

        // The size before the append is the position the person is about to take.
        Indeks.insert(o.Xref, qint32(Osoby.size()));
        Osoby.append(o);
    }
}

void TBuforImportu::WczytajRodziny()
{
    const QString tChil = QStringLiteral("CHIL");
    for (const TGedNode* fam : Ged->Rekordy(QStringLiteral("FAM"))) {
        const QString maz = Wartosc(fam->ZnajdzPodwezel(QStringLiteral("HUSB")));
        const QString zona = Wartosc(fam->ZnajdzPodwezel(QStringLiteral("WIFE")));
        const QString imieMeza = ImiePoXref(maz);
        const QString imieZony = ImiePoXref(zona);
        if (!maz.isEmpty())
            DodajMalzonka(IndeksXref(maz), imieZony);
        if (!zona.isEmpty())
            DodajMalzonka(IndeksXref(zona), imieMeza);
        for (const TGedNode* w : fam->Podwezly()) {
            if (w->Tag() != tChil)
                continue;
            // Children whose xref matches no person record are passed over.
            const qint32 i = IndeksXref(Wartosc(w));
            if (i < 0)
                continue;
            TOsobaZPliku& dziecko = Osoby[i];
            // The first family giving a name wins. If one FAM has only a mother and a later one
            // has both parents, the father comes from the later and the mother stays from the
            // first.
            if (dziecko.ImieOjca.isEmpty())
                dziecko.ImieOjca = imieMeza;
            if (dziecko.ImieMatki.isEmpty())
                dziecko.ImieMatki = imieZony;
        }
    }
}
