/*
 * Turns the results of the person queries into the texts, grids and family tree of the card. Plain
 * functions build the strings and detail rows, and the Wypelnij functions replace the contents of
 * widgets the caller supplies. Both grids take their cells from Komorka and their row looks from
 * Wystyluj, which has to run after the row's cells are set. The tree keeps person ids in its
 * nodes, and OsobaWezla reads them back.
 */
#include "app/KroKartaOsoby.h"

#include "app/KroNapisy.h"
#include "core/KroDb.h"
#include "core/KroZycie.h"
#include "sources/KroDowod.h"
#include "sources/KroFakt.h"
#include "sources/KroSources.h"

#include <QApplication>
#include <QPalette>
#include <QTableWidget>
#include <QTreeWidget>

namespace {
const TNapis rsPodtytul("krokartaosoby.rspodtytul", "%s,  %s,  rekord #%d");
const TNapis rsNazwiskoRodowe("krokartaosoby.rsnazwiskorodowe", "%s,  nazwisko rodowe: %s");
const TNapis rsIdLt("krokartaosoby.rsidlt", "%s,  LT %s");
const TNapis rsStatusOpis("krokartaosoby.rsstatusopis", "[%s] %s");
const TNapis rsWezelRodzice("krokartaosoby.rswezelrodzice", "Rodzice");
const TNapis rsRodziceNieznani("krokartaosoby.rsrodzicenieznani", "nieznani - kliknij, żeby wpisać");
const TNapis rsWezelZwiazek("krokartaosoby.rswezelzwiazek", "Związek %d: %s");
const TNapis rsBezDzieci("krokartaosoby.rsbezdzieci", "bez dzieci");
const TNapis rsWezelDzieci("krokartaosoby.rswezeldzieci", "Dzieci (%d)");
const TNapis rsSamRozwod("krokartaosoby.rssamrozwod", ", rozwód %s");
const TNapis rsMiejsceRozwodu("krokartaosoby.rsmiejscerozwodu", ", rozwód: %s");

// The flags leave out Qt::ItemIsEditable, so a cell can be selected but not typed over, whatever
// the grid's edit triggers are.
QTableWidgetItem* Komorka(const QString& tekst)
{
    auto* k = new QTableWidgetItem(tekst);
    k->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    return k;
}

// Header rows on the button face and bold; grey rows in the disabled text
// colour, rejected facts also italic.
void Wystyluj(QTableWidget* siatka, int wiersz, bool naglowek, bool szary, bool kursywa)
{
    const QPalette paleta = siatka->palette();
    for (int k = 0; k < siatka->columnCount(); ++k) {
        QTableWidgetItem* komorka = siatka->item(wiersz, k);
        // Header rows of the events grid get no items in columns 4 to 6; creating them here lets
        // the background reach across the whole row.
        if (!komorka) {
            komorka = Komorka(QString());
            siatka->setItem(wiersz, k, komorka);
        }
        QFont pismo = siatka->font();
        if (naglowek) {
            pismo.setBold(true);
            komorka->setBackground(paleta.brush(QPalette::Button));
        }
        if (kursywa)
            pismo.setItalic(true);
        komorka->setFont(pismo);
        if (szary)
            komorka->setForeground(paleta.brush(QPalette::Disabled, QPalette::Text));
    }
}

// The trim drops the joining blank when a part is empty: "1900" and "" give "1900", and two empty
// parts give an empty text.
QString Sklej(const QString& a, const QString& b)
{
    return (a + QLatin1Char(' ') + b).trimmed();
}
} // namespace

QString PodtytulOsoby(const TOsobaKarta& karta)
{
    // Each later step passes the text so far back in as the first argument, so the maiden name and
    // the identifier can be missing independently and still keep this order.
    QString tekst = Formatuj(rsPodtytul, {EtykietaPlci(karta.Plec), OpisStanuZycia(karta.Zycie, karta.Plec), karta.Id});
    if (!karta.Rodowe.isEmpty())
        tekst = Formatuj(rsNazwiskoRodowe, {tekst, karta.Rodowe});
    // The Lintar number only for a person from the Lintar export: an
    // identifier of a GEDCOM file is no Lintar number.
    if (!karta.ZrodloId.isEmpty() && karta.ZrodloSystem == QLatin1String("LT"))
        tekst = Formatuj(rsIdLt, {tekst, karta.ZrodloId});
    return tekst;
}

// Writes columns 0 to 6 without setting the column count, so the grid must already have seven.
// Rows match wiersze one to one. With 2 header rows and 5 events the grid gets 7 rows and the
// result is 5; rejected facts count too.
int WypelnijSiatkeZdarzen(QTableWidget* siatka, TKroDb& db, const TZdarzeniaLista& wiersze)
{
    int ile = 0;
    siatka->setUpdatesEnabled(false);
    // setRowCount keeps the items of rows that survive. A header row writes only columns 0 to 3,
    // so without this it could show the counts of an event that stood there before.
    siatka->clearContents();
    siatka->setRowCount(int(wiersze.size()));
    for (int r = 0; r < wiersze.size(); ++r) {
        const TZdarzenieWiersz& w = wiersze.at(r);
        const bool naglowek = w.Typ == QLatin1String("#");
        QString opis = w.Opis;
        if (!w.Status.isEmpty())
            opis = Formatuj(rsStatusOpis, {EtykietaStatusuFaktu(w.Status), w.Opis}).trimmed();
        siatka->setItem(r, 0, Komorka(w.Nazwa));
        siatka->setItem(r, 1, Komorka(w.Data));
        siatka->setItem(r, 2, Komorka(w.Miejsce));
        siatka->setItem(r, 3, Komorka(opis));
        // The evidence is looked up by the fact's id, three lookups for each event, so a fill
        // costs more with every row. A count of zero is left blank.
        if (!naglowek) {
            ++ile;
            const int skany = LiczbaSkanowFaktu(db, w.Id);
            const int cytowania = LiczbaCytowan(db, QStringLiteral("event"), w.Id);
            siatka->setItem(r, 4, Komorka(skany > 0 ? QString::number(skany) : QString()));
            siatka->setItem(r, 5, Komorka(cytowania > 0 ? QString::number(cytowania) : QString()));
            siatka->setItem(r, 6, Komorka(OpisSilyDowodu(SilaDowoduFaktu(db, w.Id))));
        }
        const bool odrzucony = w.Status == QLatin1String("rejected");
        Wystyluj(siatka, r, naglowek, odrzucony, odrzucony);
    }
    siatka->setUpdatesEnabled(true);
    return ile;
}

// Handles section 4, then 5. The lambda dodaj puts the section's header in front of its first row,
// so a section without rows leaves no header. In section 4 the matching events come before the
// attributes.
TWierszeSzczegolow WierszeSzczegolow(
    const TZdarzeniaLista& atrybuty, const TOsobaKarta& karta, const TZdarzeniaLista& zdarzenia)
{
    TWierszeSzczegolow wynik;
    for (const int sekcja : {4, 5}) {
        bool naglowek = false;
        auto dodaj = [&](TStylSzczegolu styl, const QString& pole, const QString& wartosc) {
            if (!naglowek) {
                wynik.append({TStylSzczegolu::Naglowek, EtykietaZakladki(sekcja), QString()});
                naglowek = true;
            }
            wynik.append({styl, pole, wartosc});
        };
        if (sekcja == 4)
            for (const TZdarzenieWiersz& z : zdarzenia)
                if (ZakladkaZdarzenia(z.Typ) == 4)
                    dodaj(TStylSzczegolu::Zwykly, z.Nazwa, Sklej(z.Data, z.Miejsce));
        for (const TZdarzenieWiersz& a : atrybuty) {
            if (ZakladkaPola(a.Typ) != sekcja)
                continue;
            // Tested before dodaj runs, so a dead person who has nothing but the status in a
            // section gets no lone header.
            if (a.Typ == QLatin1String("status") && karta.Zmarly)
                continue;
            dodaj(PoleKontaktoweZmarlego(a.Typ, karta.Zmarly) ? TStylSzczegolu::Szary : TStylSzczegolu::Zwykly,
                EtykietaPola(a.Typ), a.Opis);
        }
    }
    return wynik;
}

void WypelnijSiatkeSzczegolow(QTableWidget* siatka, const TWierszeSzczegolow& wiersze)
{
    siatka->setUpdatesEnabled(false);
    siatka->clearContents();
    siatka->setRowCount(int(wiersze.size()));
    for (int r = 0; r < wiersze.size(); ++r) {
        const TWierszSzczegolow& w = wiersze.at(r);
        siatka->setItem(r, 0, Komorka(w.Pole));
        siatka->setItem(r, 1, Komorka(w.Wartosc));
        Wystyluj(siatka, r, w.Styl == TStylSzczegolu::Naglowek, w.Styl == TStylSzczegolu::Szary, false);
    }
    siatka->setUpdatesEnabled(true);
}

QString DataZMiejscem(const QString& data, const QString& miejsce)
{
    return miejsce.isEmpty() ? data : data + QStringLiteral(" (") + miejsce + QLatin1Char(')');
}

// The result is empty or starts with a comma, because it is appended to the union's label. With
// both dates, different places give ", 1900 (Toruń) - 1910 (Gdynia)" and a shared one gives ",
// 1900 - 1910, Toruń". With one date, only the place of that event is used.
QString OpisDatZwiazku(const TZwiazekInfo& z)
{
    const QString& m = z.DataSlubu;
    const QString& r = z.DataRozwodu;
    const QString& mp = z.MiejsceSlubu;
    const QString& rp = z.MiejsceRozwodu;
    const bool tenSam = mp == rp;
    const QString przecinek = QStringLiteral(", ");
    QString tekst;
    if (!m.isEmpty() && !r.isEmpty()) {
        if (!tenSam)
            return przecinek + DataZMiejscem(m, mp) + QStringLiteral(" - ") + DataZMiejscem(r, rp);
        tekst = przecinek + m + QStringLiteral(" - ") + r;
        if (!mp.isEmpty())
            tekst += przecinek + mp;
    } else if (!m.isEmpty()) {
        tekst = przecinek + m;
        if (!mp.isEmpty())
            tekst += przecinek + mp;
    } else if (!r.isEmpty()) {
        tekst = Formatuj(rsSamRozwod, {r});
        if (!rp.isEmpty())
            tekst += przecinek + rp;
    } else {
        // Without dates the places stand alone, and a place shared by both events is written once,
        // as the marriage place.
        if (!mp.isEmpty())
            tekst = przecinek + mp;
        if (!rp.isEmpty() && !tenSam)
            tekst += Formatuj(rsMiejsceRozwodu, {rp});
    }
    return tekst;
}

QString TekstRodzica(const TKrewnyWiersz& rodzic)
{
    QString tekst = EtykietaPokrewienstwa(rodzic.Rola) + QStringLiteral(": ") + rodzic.Opis;
    // The code decides, so that the birth relation has no bracket in any
    // interface language.
    if (!rodzic.Pochodzenie.isEmpty() && rodzic.KodPochodzenia != QLatin1String("birth"))
        tekst += QStringLiteral("  [") + rodzic.Pochodzenie + QLatin1Char(']');
    return tekst;
}

// A node without stored data yields an invalid QVariant, which converts to 0, the same result as
// for a null node.
qint64 OsobaWezla(const QTreeWidgetItem* wezel)
{
    return wezel ? wezel->data(0, kRolaOsobyWezla).toLongLong() : 0;
}

namespace {
QTreeWidgetItem* WezelOsoby(QTreeWidgetItem* rodzic, const QString& tekst, qint64 osobaId)
{
    auto* w = new QTreeWidgetItem(rodzic, QStringList {tekst});
    if (osobaId != 0)
        w->setData(0, kRolaOsobyWezla, osobaId);
    return w;
}
} // namespace

// The nodes belong to the tree and the next fill deletes them, so NieznaniRodzice from an earlier
// result must not be used after that. Dzieci adds up the lists of all unions, so a child listed
// under two of them counts twice.
TDrzewoRodziny WypelnijDrzewoRodziny(QTreeWidget* drzewo, const TKrewniLista& rodzice, const TZwiazkiLista& zwiazki)
{
    TDrzewoRodziny wynik;
    drzewo->setUpdatesEnabled(false);
    drzewo->clear();
    auto* wezelRodzice = new QTreeWidgetItem(drzewo, QStringList {QString(rsWezelRodzice)});
    if (rodzice.isEmpty())
        wynik.NieznaniRodzice = new QTreeWidgetItem(wezelRodzice, QStringList {QString(rsRodziceNieznani)});
    for (const TKrewnyWiersz& r : rodzice)
        WezelOsoby(wezelRodzice, TekstRodzica(r), r.Id);
    for (int k = 0; k < zwiazki.size(); ++k) {
        const TZwiazekInfo& z = zwiazki.at(k);
        // A union without a number of its own takes its position in the list: the second one with
        // Numer 0 becomes 2.
        const int nr = z.Numer < 1 ? k + 1 : z.Numer;
        auto* wezel = new QTreeWidgetItem(
            drzewo, QStringList {Formatuj(rsWezelZwiazek, {nr, z.RodzajNazwa}) + OpisDatZwiazku(z)});
        WezelOsoby(wezel, z.PartnerRola + QStringLiteral(": ") + z.PartnerNazwa, z.PartnerId);
        wynik.Dzieci += int(z.Dzieci.size());
        if (z.Dzieci.isEmpty()) {
            new QTreeWidgetItem(wezel, QStringList {QString(rsBezDzieci)});
            continue;
        }
        auto* dzieci = new QTreeWidgetItem(wezel, QStringList {Formatuj(rsWezelDzieci, {qint64(z.Dzieci.size())})});
        for (const TKrewnyWiersz& d : z.Dzieci) {
            QString tekst = d.Opis;
            if (!d.Pochodzenie.isEmpty())
                tekst += QStringLiteral("  [") + d.Pochodzenie + QLatin1Char(']');
            WezelOsoby(dzieci, tekst, d.Id);
        }
    }
    drzewo->expandAll();
    drzewo->setUpdatesEnabled(true);
    return wynik;
}
