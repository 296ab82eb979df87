#include "diagram/KroDiagram.h"

#include "app/KroNapisy.h"
#include "core/KroDb.h"
#include "persons/KroFormyOsoby.h"
#include "persons/KroSurnames.h"

#include <QHash>

#include <algorithm>
#include <limits>

namespace {

const TNapis rsTrybOsoby("krodiagram.rstrybosoby", "diagram osoby");
const TNapis rsTrybZwiazku("krodiagram.rstrybzwiazku", "diagram związku");
const TNapis rsTrybPelny("krodiagram.rstrybpelny", "pełny diagram");
const TNapis rsLiniaMeska("krodiagram.rsliniameska", "tylko linia męska");
const TNapis rsLiniaZenska("krodiagram.rsliniazenska", "tylko linia żeńska");
const TNapis rsLiniaWszystkie("krodiagram.rsliniawszystkie", "wszystkie linie");
const TNapis rsBezBazy("krodiagram.rsbezbazy", "Diagram bez bazy danych.");
const TNapis rsGranicaOsob("krodiagram.rsgranicaosob",
    "Diagram sięgnął granicy %d osób i został przycięty. Zmniejsz liczbę pokoleń albo podnieś limit.");
const TNapis rsBrakOsoby("krodiagram.rsbrakosoby", "Nie ma w bazie osoby o numerze %d.");
const TNapis rsBrakZwiazku(
    "krodiagram.rsbrakzwiazku", "Ta osoba nie ma zapisanego związku - diagram powstał jak dla pojedynczej osoby.");
const TNapis rsZakresDrugaLinia("krodiagram.rszakresdrugalinia", "%s i %s po drugiej stronie");
const TNapis rsZakresBezPrzodkow("krodiagram.rszakresbezprzodkow", ", bez przodków");
const TNapis rsZakresPrzodkowie("krodiagram.rszakresprzodkowie", ", przodkowie do %d pokolenia");
const TNapis rsZakresBezPotomkow("krodiagram.rszakresbezpotomkow", ", bez potomków");
const TNapis rsZakresPotomkowie("krodiagram.rszakrespotomkowie", ", potomkowie do %d pokolenia");
const TNapis rsZakresAnaliza("krodiagram.rszakresanaliza", ", analiza braków");
const TNapis rsZakresLiczby("krodiagram.rszakresliczby", "%s - osób: %d, rodzin: %d");
const TNapis rsOsobaZyjaca("krodiagram.rsosobazyjaca", "(osoba żyjąca)");
const TNapis rsNN("krodiagram.rsnn", "N.N.");
const TNapis rsUrodzony("krodiagram.rsurodzony", "ur. %s");
const TNapis rsZmarly("krodiagram.rszmarly", "zm. %s");
const TNapis rsBraki("krodiagram.rsbraki", "brak: %s");
const TNapis rsBrakDatyUr("krodiagram.rsbrakdatyur", "daty ur.");
const TNapis rsBrakMiejscaUr("krodiagram.rsbrakmiejscaur", "miejsca ur.");
const TNapis rsBrakZrodla("krodiagram.rsbrakzrodla", "źródła");

// Blanks and control characters off both ends.
QString Przytnij(const QString& s)
{
    int a = 0;
    int b = int(s.size());
    while (a < b && s.at(a).unicode() <= 32)
        ++a;
    while (b > a && s.at(b - 1).unicode() <= 32)
        --b;
    return s.mid(a, b - a);
}

int CzytajLiczbe(const QString& s)
{
    bool ok = false;
    const int n = Przytnij(s).toInt(&ok);
    return ok ? n : 0;
}

// The fact text of an event of the given owner column and type. A NULL
// year or qualifier must not swallow the whole text, hence COALESCE on
// every part.
QString SqlFaktu(const QString& wlasciciel, const QString& typ)
{
    return QStringLiteral("(SELECT COALESCE(e.date_y, 0) || '|' || COALESCE(e.date_m, 0) || '|' || "
                          "COALESCE(e.date_d, 0) || '|' || COALESCE(e.date_qual, '') || '|' || "
                          "COALESCE(e.date_text, '') || '|' || COALESCE(pl.name, e.place_text, '') "
                          "FROM v_fakt e LEFT JOIN place pl ON pl.id = e.place_id WHERE ")
        + wlasciciel + QStringLiteral(" AND e.event_type = '") + typ + QStringLiteral("' LIMIT 1)");
}

} // namespace

TOpcjeDiagramu DomyslneOpcjeDiagramu()
{
    return TOpcjeDiagramu();
}

QString NazwaTrybuDiagramu(TTrybDiagramu tryb)
{
    switch (tryb) {
    case tdZwiazek:
        return rsTrybZwiazku;
    case tdPelny:
        return rsTrybPelny;
    default:
        return rsTrybOsoby;
    }
}

QString NazwaLiniiRodu(TLiniaRodu linia)
{
    switch (linia) {
    case lrMeska:
        return rsLiniaMeska;
    case lrZenska:
        return rsLiniaZenska;
    default:
        return rsLiniaWszystkie;
    }
}

QStringList CzesciFaktu(const QString& fakt)
{
    QStringList wynik;
    if (!Przytnij(fakt).isEmpty())
        wynik = fakt.split(QLatin1Char('|'));
    while (wynik.size() < 6)
        wynik.append(QString());
    while (wynik.size() > 6)
        wynik.removeLast();
    return wynik;
}

QString RokFaktu(const QString& fakt)
{
    const QString rok = Przytnij(CzesciFaktu(fakt).at(0));
    bool ok = false;
    const int n = rok.toInt(&ok);
    return ok && n >= 1 ? rok : QString();
}

QString DataFaktu(const QString& fakt)
{
    const QStringList c = CzesciFaktu(fakt);
    const int y = CzytajLiczbe(c.at(0));
    const int m = CzytajLiczbe(c.at(1));
    const int d = CzytajLiczbe(c.at(2));
    if (y < 1)
        return Przytnij(c.at(4));
    if (m < 1)
        return QString::number(y);
    if (d < 1)
        return QStringLiteral("%1.%2").arg(m, 2, 10, QLatin1Char('0')).arg(y);
    return QStringLiteral("%1.%2.%3").arg(d, 2, 10, QLatin1Char('0')).arg(m, 2, 10, QLatin1Char('0')).arg(y);
}

QString MiejsceFaktu(const QString& fakt)
{
    return Przytnij(CzesciFaktu(fakt).at(5));
}

bool WLiniiRodu(const QString& plec, TLiniaRodu linia)
{
    if (linia == lrMeska)
        return plec != QLatin1String("F");
    if (linia == lrZenska)
        return plec != QLatin1String("M");
    return true;
}

TKroDiagram::TKroDiagram(TKroDb* db)
    : Db(db)
{
    if (!db)
        throw EKroDiagram(rsBezBazy);
    Opcje = DomyslneOpcjeDiagramu();
}

TKroDiagram::~TKroDiagram() = default;

void TKroDiagram::WczytajGraf()
{
    if (GrafWczytany)
        return;
    Osoby.clear();
    Zwiazki.clear();
    const qint64 maksOsoby = Db->Liczba(QStringLiteral("SELECT COALESCE(MAX(id), 0) FROM person"));
    IndeksOsoby = TIndeksy(qsizetype(maksOsoby + 1), -1);
    {
        // Whether a person is living is read later, only for the persons a
        // diagram shows and only when it hides the living: the life-status
        // rule is worked out per person and costs more than all the rest.
        auto w = Db->Wiersze(QStringLiteral("SELECT p.id, COALESCE(p.sex, 'U') AS plec FROM person p ORDER BY p.id"));
        Osoby.reserve(256);
        while (!w->KoniecWierszy) {
            TGrafOsoba o;
            o.OsobaId = w->PoleNr(0).JakoLiczba64();
            o.Plec = w->PoleNr(1).JakoTekst();
            if (o.OsobaId >= 1 && o.OsobaId <= maksOsoby)
                IndeksOsoby[o.OsobaId] = int32_t(Osoby.size());
            Osoby.append(o);
            w->Dalej();
        }
    }
    const qint64 maksZwiazku = Db->Liczba(QStringLiteral("SELECT COALESCE(MAX(id), 0) FROM union_rec"));
    TIndeksy indeksZwiazku(qsizetype(maksZwiazku + 1), -1);
    {
        auto w = Db->Wiersze(QStringLiteral("SELECT u.id, COALESCE(u.union_kind, 'unknown') AS rodzaj, ")
            // The union's events are found through the event index first: a
            // plain e.union_id condition on the event views scans every event
            // for every union.
            + SqlFaktu(QStringLiteral("e.id IN (SELECT x.id FROM event x WHERE x.union_id = u.id AND "
                                      "x.event_type = 'marriage')"),
                QStringLiteral("marriage"))
            + QStringLiteral(" AS slub, (SELECT MIN(e2.date_sort) FROM v_zdarzenie e2 WHERE e2.id IN (SELECT x.id "
                             "FROM event x WHERE x.union_id = u.id AND x.event_type = 'marriage')) AS porzadek "
                             "FROM union_rec u "
                             "ORDER BY (porzadek IS NULL), porzadek, u.id"));
        Zwiazki.reserve(256);
        while (!w->KoniecWierszy) {
            TGrafZwiazek z;
            z.ZwiazekId = w->PoleNr(0).JakoLiczba64();
            z.Rodzaj = w->PoleNr(1).JakoTekst();
            z.Slub = w->PoleNr(2).JakoTekst();
            if (z.ZwiazekId >= 0 && z.ZwiazekId <= maksZwiazku)
                indeksZwiazku[z.ZwiazekId] = int32_t(Zwiazki.size());
            Zwiazki.append(z);
            w->Dalej();
        }
    }
    auto osobaGrafu = [&](qint64 id) { return id >= 0 && id <= maksOsoby ? IndeksOsoby.at(id) : -1; };
    auto zwiazekGrafu = [&](qint64 id) { return id >= 0 && id <= maksZwiazku ? indeksZwiazku.at(id) : -1; };
    {
        auto w = Db->Wiersze(QStringLiteral("SELECT union_id, person_id, COALESCE(role, 'partner') AS rola "
                                            "FROM union_partner ORDER BY union_id, COALESCE(seq, 0), id"));
        while (!w->KoniecWierszy) {
            const int32_t z = zwiazekGrafu(w->PoleNr(0).JakoLiczba64());
            const int32_t o = osobaGrafu(w->PoleNr(1).JakoLiczba64());
            if (z >= 0 && o >= 0) {
                TGrafZwiazek& zw = Zwiazki[z];
                if (w->PoleNr(2).JakoTekst() == QLatin1String("wife")) {
                    if (zw.PartnerB < 0)
                        zw.PartnerB = o;
                    else if (zw.PartnerA < 0)
                        zw.PartnerA = o;
                } else if (zw.PartnerA < 0)
                    zw.PartnerA = o;
                else if (zw.PartnerB < 0)
                    zw.PartnerB = o;
            }
            w->Dalej();
        }
    }
    for (int32_t i = 0; i < Zwiazki.size(); ++i) {
        if (Zwiazki.at(i).PartnerA >= 0)
            Osoby[Zwiazki.at(i).PartnerA].Zwiazki.append(i);
        if (Zwiazki.at(i).PartnerB >= 0)
            Osoby[Zwiazki.at(i).PartnerB].Zwiazki.append(i);
    }
    {
        auto w = Db->Wiersze(QStringLiteral("SELECT union_id, person_id, COALESCE(is_primary, 1) AS glowne "
                                            "FROM child_link ORDER BY union_id, COALESCE(sort_order, 0), id"));
        while (!w->KoniecWierszy) {
            const int32_t z = zwiazekGrafu(w->PoleNr(0).JakoLiczba64());
            const int32_t o = osobaGrafu(w->PoleNr(1).JakoLiczba64());
            if (z >= 0 && o >= 0) {
                Zwiazki[z].Dzieci.append(o);
                if (Osoby.at(o).ZwiazekRodzicow == -1 || w->PoleNr(2).JakoLiczba() == 1)
                    Osoby[o].ZwiazekRodzicow = z;
            }
            w->Dalej();
        }
    }
    if (!MapaNazwisk)
        MapaNazwisk = std::make_unique<TMapaNazwisk>(Db);
    ZyjeZnane = QList<bool>(Osoby.size(), false);
    GrafWczytany = true;
}

void TKroDiagram::UstalUkryte()
{
    if (!Opcje.Utajnij)
        return;
    // The living state of the nodes' persons not read before, in batches:
    // the rule of WarunekZyjacych asked of the view v_stan_zycia filtered by
    // person, which works out only those persons (the predicate itself, an
    // uncorrelated IN, would work the view out for the whole family).
    TIndeksy brak;
    for (int32_t i = 0; i < LiczbaWezlow; ++i) {
        const int32_t o = OsobaWezla(i);
        if (o >= 0 && !ZyjeZnane.at(o))
            brak.append(o);
    }
    std::sort(brak.begin(), brak.end()); // in the order of the ids, as the graph holds them
    brak.erase(std::unique(brak.begin(), brak.end()), brak.end());
    for (qsizetype od = 0; od < brak.size(); od += 400) {
        QStringList ids;
        for (qsizetype i = od; i < std::min(brak.size(), od + 400); ++i) {
            const int32_t o = brak.at(i);
            Osoby[o].Zyje = false;
            ZyjeZnane[o] = true;
            ids.append(QString::number(Osoby.at(o).OsobaId));
        }
        auto w = Db->Wiersze(QStringLiteral("SELECT person_id FROM v_stan_zycia WHERE stan <> 'deceased' AND "
                                            "person_id IN (%1)")
                                 .arg(ids.join(QStringLiteral(", "))));
        while (!w->KoniecWierszy) {
            const qint64 id = w->PoleNr(0).JakoLiczba64();
            const int32_t o = id >= 1 && id < IndeksOsoby.size() ? IndeksOsoby.at(id) : -1;
            if (o >= 0)
                Osoby[o].Zyje = true;
            w->Dalej();
        }
    }
    for (int32_t i = 0; i < LiczbaWezlow; ++i) {
        const int32_t o = OsobaWezla(i);
        Wezly[i].Ukryta = o >= 0 && Osoby.at(o).Zyje;
    }
}

void TKroDiagram::Wyczysc()
{
    Wezly.clear();
    Rodziny.clear();
    LiczbaWezlow = 0;
    LiczbaRodzin = 0;
    Komunikaty.clear();
    Przyciety = false;
    MinPokolenie = 0;
    MaxPokolenie = 0;
    NajdluzszyWiersz.clear();
    MaksWierszy = 0;
    WezelOsobyGrafu = TIndeksy(Osoby.size(), -1);
    RodzinaZwiazku = TIndeksy(Zwiazki.size(), -1);
}

int32_t TKroDiagram::DodajWezel(int32_t osoba, int32_t pokolenie, int32_t rola)
{
    if (osoba < 0 || osoba >= Osoby.size())
        return -1;
    if (WezelOsobyGrafu.at(osoba) >= 0)
        return WezelOsobyGrafu.at(osoba);
    if (LiczbaWezlow >= Opcje.MaksOsob) {
        if (!Przyciety) {
            Przyciety = true;
            Komunikaty.append(Formatuj(rsGranicaOsob, {Opcje.MaksOsob}));
        }
        return -1;
    }
    const TGrafOsoba& o = Osoby.at(osoba);
    TWezelDiagramu w;
    w.OsobaId = o.OsobaId;
    w.Plec = o.Plec;
    w.Pokolenie = pokolenie;
    w.Rola = rola;
    w.Ukryta = false; // set by UstalUkryte once the diagram's persons are known
    Wezly.append(w);
    WezelOsobyGrafu[osoba] = LiczbaWezlow;
    MinPokolenie = std::min(MinPokolenie, pokolenie);
    MaxPokolenie = std::max(MaxPokolenie, pokolenie);
    return LiczbaWezlow++;
}

int32_t TKroDiagram::DodajRodzine(int32_t zwiazek, int32_t pokolenie)
{
    if (zwiazek < 0 || zwiazek >= Zwiazki.size())
        return -1;
    if (RodzinaZwiazku.at(zwiazek) >= 0)
        return RodzinaZwiazku.at(zwiazek);
    const TGrafZwiazek& z = Zwiazki.at(zwiazek);
    TRodzinaDiagramu r;
    r.ZwiazekId = z.ZwiazekId;
    r.Rodzaj = z.Rodzaj;
    r.Slub = DataFaktu(z.Slub);
    r.Pokolenie = pokolenie;
    Rodziny.append(r);
    RodzinaZwiazku[zwiazek] = LiczbaRodzin;
    return LiczbaRodzin++;
}

void TKroDiagram::PrzypiszPartnera(int32_t rodzina, int32_t wezel, int32_t zwiazek, int32_t osoba)
{
    if (rodzina < 0 || wezel < 0)
        return;
    if (Zwiazki.at(zwiazek).PartnerB == osoba)
        Rodziny[rodzina].PartnerB = wezel;
    else
        Rodziny[rodzina].PartnerA = wezel;
    if (!Wezly.at(wezel).Rodziny.contains(rodzina))
        Wezly[wezel].Rodziny.append(rodzina);
}

int32_t TKroDiagram::OsobaWezla(int32_t wezel) const
{
    const qint64 id = Wezly.at(wezel).OsobaId;
    return id >= 0 && id < IndeksOsoby.size() ? IndeksOsoby.at(id) : -1;
}

void TKroDiagram::DodajPrzodkow(int32_t wezel, int32_t pokolen, TLiniaRodu linia, int32_t rola)
{
    if (wezel < 0 || wezel >= LiczbaWezlow || pokolen <= 0 || Przyciety)
        return;
    const int32_t osoba = OsobaWezla(wezel);
    if (osoba < 0 || Osoby.at(osoba).ZwiazekRodzicow < 0)
        return;
    const int32_t zw = Osoby.at(osoba).ZwiazekRodzicow;
    const int32_t g = Wezly.at(wezel).Pokolenie - 1;
    const int32_t rodzina = DodajRodzine(zw, g);
    if (rodzina < 0)
        return;
    if (!Rodziny.at(rodzina).Dzieci.contains(wezel))
        Rodziny[rodzina].Dzieci.append(wezel);
    Wezly[wezel].RodzinaRodzicow = rodzina;
    for (int strona = 0; strona < 2; ++strona) {
        const int32_t rodzic = strona == 0 ? Zwiazki.at(zw).PartnerA : Zwiazki.at(zw).PartnerB;
        if (rodzic < 0)
            continue;
        const int32_t w = DodajWezel(rodzic, g, rola);
        if (w < 0)
            continue;
        PrzypiszPartnera(rodzina, w, zw, rodzic);
        QString plec = Osoby.at(rodzic).Plec;
        if (plec != QLatin1String("M") && plec != QLatin1String("F"))
            plec = strona == 0 ? QStringLiteral("M") : QStringLiteral("F");
        if (WLiniiRodu(plec, linia))
            DodajPrzodkow(w, pokolen - 1, linia, rola);
    }
}

void TKroDiagram::DodajPotomkow(int32_t wezel, int32_t pokolen, TLiniaRodu linia, int32_t jedynyZwiazek, int32_t rola)
{
    if (wezel < 0 || wezel >= LiczbaWezlow || Przyciety)
        return;
    const int32_t osoba = OsobaWezla(wezel);
    if (osoba < 0)
        return;
    const TIndeksy zwiazki = Osoby.at(osoba).Zwiazki;
    for (int32_t zw : zwiazki) {
        if (jedynyZwiazek >= 0 && zw != jedynyZwiazek)
            continue;
        const int32_t g = Wezly.at(wezel).Pokolenie;
        const int32_t rodzina = DodajRodzine(zw, g);
        if (rodzina < 0)
            continue;
        PrzypiszPartnera(rodzina, wezel, zw, osoba);
        const TGrafZwiazek& z = Zwiazki.at(zw);
        const int32_t drugi = z.PartnerA == osoba ? z.PartnerB : z.PartnerA;
        if (drugi >= 0)
            PrzypiszPartnera(rodzina, DodajWezel(drugi, g, 3), zw, drugi);
        if (pokolen <= 0)
            continue;
        const TIndeksy dzieci = Zwiazki.at(zw).Dzieci;
        for (int32_t dziecko : dzieci) {
            const int32_t w = DodajWezel(dziecko, g + 1, rola);
            if (w < 0)
                continue;
            if (!Rodziny.at(rodzina).Dzieci.contains(w))
                Rodziny[rodzina].Dzieci.append(w);
            if (Wezly.at(w).RodzinaRodzicow < 0)
                Wezly[w].RodzinaRodzicow = rodzina;
            if (WLiniiRodu(Osoby.at(dziecko).Plec, linia))
                DodajPotomkow(w, pokolen - 1, linia, -1, rola);
        }
    }
}

void TKroDiagram::DodajRodzinyWspolmalzonkow()
{
    if (!Opcje.RodzinyWspolmalzonkow)
        return;
    TIndeksy partnerzy;
    for (int32_t i = 0; i < LiczbaWezlow; ++i)
        if (Wezly.at(i).Rola == 3)
            partnerzy.append(i);
    for (int32_t w : partnerzy) {
        if (Przyciety)
            break;
        DodajPrzodkow(w, Opcje.PokolenRodzinPrzodkow, lrWszyscy, 4);
        DodajPotomkow(w, Opcje.PokolenRodzinPotomkow, lrWszyscy, -1, 4);
    }
}

void TKroDiagram::ZbudujOsobe()
{
    const int32_t p = Opcje.Probant >= 1 && Opcje.Probant < IndeksOsoby.size() ? IndeksOsoby.at(Opcje.Probant) : -1;
    if (p < 0)
        throw EKroDiagram(Formatuj(rsBrakOsoby, {Opcje.Probant}));
    DodajWezel(p, 0, 0);
    DodajPrzodkow(0, Opcje.PokolenPrzodkow, Opcje.LiniaProbanta, 1);
    DodajPotomkow(0, Opcje.PokolenPotomkow, Opcje.LiniaProbanta, -1, 2);
    DodajRodzinyWspolmalzonkow();
}

void TKroDiagram::ZbudujZwiazek()
{
    const int32_t p = Opcje.Probant >= 1 && Opcje.Probant < IndeksOsoby.size() ? IndeksOsoby.at(Opcje.Probant) : -1;
    if (p < 0)
        throw EKroDiagram(Formatuj(rsBrakOsoby, {Opcje.Probant}));
    const int32_t partner
        = Opcje.Partner >= 1 && Opcje.Partner < IndeksOsoby.size() ? IndeksOsoby.at(Opcje.Partner) : -1;
    int32_t zwiazek = -1;
    for (int32_t zw : Osoby.at(p).Zwiazki) {
        if (partner < 0 || Zwiazki.at(zw).PartnerA == partner || Zwiazki.at(zw).PartnerB == partner) {
            zwiazek = zw;
            break;
        }
    }
    if (zwiazek < 0) {
        Komunikaty.append(rsBrakZwiazku);
        ZbudujOsobe();
        return;
    }
    DodajWezel(p, 0, 0);
    const int32_t rodzina = DodajRodzine(zwiazek, 0);
    PrzypiszPartnera(rodzina, 0, zwiazek, p);
    const TGrafZwiazek& z = Zwiazki.at(zwiazek);
    const int32_t drugi = z.PartnerA == p ? z.PartnerB : z.PartnerA;
    int32_t wDrugi = -1;
    if (drugi >= 0) {
        wDrugi = DodajWezel(drugi, 0, 3);
        PrzypiszPartnera(rodzina, wDrugi, zwiazek, drugi);
    }
    DodajPrzodkow(0, Opcje.PokolenPrzodkow, Opcje.LiniaProbanta, 1);
    DodajPrzodkow(wDrugi, Opcje.PokolenPrzodkow, Opcje.LiniaPartnera, 1);
    DodajPotomkow(0, Opcje.PokolenPotomkow, Opcje.LiniaProbanta, zwiazek, 2);
    DodajRodzinyWspolmalzonkow();
}

void TKroDiagram::RozwinWezel(int32_t wezel)
{
    const int32_t osoba = OsobaWezla(wezel);
    if (osoba < 0)
        return;
    const int32_t g = Wezly.at(wezel).Pokolenie;
    const int32_t zr = Osoby.at(osoba).ZwiazekRodzicow;
    if (zr >= 0) {
        const int32_t rodzina = DodajRodzine(zr, g - 1);
        if (rodzina >= 0) {
            if (!Rodziny.at(rodzina).Dzieci.contains(wezel))
                Rodziny[rodzina].Dzieci.append(wezel);
            Wezly[wezel].RodzinaRodzicow = rodzina;
            for (int32_t rodzic : {Zwiazki.at(zr).PartnerA, Zwiazki.at(zr).PartnerB})
                if (rodzic >= 0)
                    PrzypiszPartnera(rodzina, DodajWezel(rodzic, g - 1, 1), zr, rodzic);
        }
    }
    const TIndeksy zwiazki = Osoby.at(osoba).Zwiazki;
    for (int32_t zw : zwiazki) {
        const int32_t rodzina = DodajRodzine(zw, g);
        if (rodzina < 0)
            continue;
        PrzypiszPartnera(rodzina, wezel, zw, osoba);
        const TGrafZwiazek& z = Zwiazki.at(zw);
        const int32_t drugi = z.PartnerA == osoba ? z.PartnerB : z.PartnerA;
        if (drugi >= 0)
            PrzypiszPartnera(rodzina, DodajWezel(drugi, g, 3), zw, drugi);
        for (int32_t dziecko : Zwiazki.at(zw).Dzieci) {
            const int32_t w = DodajWezel(dziecko, g + 1, 2);
            if (w < 0)
                continue;
            if (!Rodziny.at(rodzina).Dzieci.contains(w))
                Rodziny[rodzina].Dzieci.append(w);
            if (Wezly.at(w).RodzinaRodzicow < 0)
                Wezly[w].RodzinaRodzicow = rodzina;
        }
    }
}

void TKroDiagram::ZbudujPelny()
{
    auto rozwinOd = [this](int32_t k) {
        for (int32_t i = k; i < LiczbaWezlow; ++i) {
            RozwinWezel(i);
            if (Przyciety)
                break;
        }
    };
    if (Opcje.Probant > 0) {
        const int32_t p = Opcje.Probant < IndeksOsoby.size() ? IndeksOsoby.at(Opcje.Probant) : -1;
        if (p < 0)
            throw EKroDiagram(Formatuj(rsBrakOsoby, {Opcje.Probant}));
        DodajWezel(p, 0, 0);
        rozwinOd(0);
    }
    for (int32_t o = 0; o < Osoby.size() && !Przyciety; ++o) {
        if (WezelOsobyGrafu.at(o) >= 0)
            continue;
        const int32_t w = DodajWezel(o, 0, 4);
        if (w >= 0)
            rozwinOd(w);
    }
}

void TKroDiagram::Zbuduj(const TOpcjeDiagramu& opcje)
{
    Opcje = opcje;
    if (Opcje.MaksOsob < 1)
        Opcje.MaksOsob = std::numeric_limits<int32_t>::max();
    Opcje.PokolenPrzodkow = std::max(0, Opcje.PokolenPrzodkow);
    Opcje.PokolenPotomkow = std::max(0, Opcje.PokolenPotomkow);
    WczytajGraf();
    Wyczysc();
    if (Opcje.Tryb == tdZwiazek)
        ZbudujZwiazek();
    else if (Opcje.Tryb == tdPelny)
        ZbudujPelny();
    else
        ZbudujOsobe();
    Wezly.squeeze();
    Rodziny.squeeze();
    UstalUkryte();
    WypelnijRamki();
    ZmierzWiersze();
}

int32_t TKroDiagram::WezelOsoby(qint64 osobaId) const
{
    if (osobaId < 1 || osobaId >= IndeksOsoby.size())
        return -1;
    const int32_t o = IndeksOsoby.at(osobaId);
    return o >= 0 && o < WezelOsobyGrafu.size() ? WezelOsobyGrafu.at(o) : -1;
}

void TKroDiagram::WypelnijRamki()
{
    if (LiczbaWezlow == 0)
        return;
    const QString zrodla = Opcje.AnalizaBrakow
        ? QStringLiteral("(EXISTS (SELECT 1 FROM citation c WHERE c.target_type = 'person' AND c.target_id = p.id) "
                         "OR EXISTS (SELECT 1 FROM event ev JOIN citation c ON c.target_type = 'event' AND "
                         "c.target_id = ev.id WHERE ev.person_id = p.id)) AS zrodla ")
        : QStringLiteral("0 AS zrodla ");
    const QString sql = QStringLiteral("SELECT p.id, TRIM(COALESCE(n.given1, '') || ' ' || COALESCE(n.given2, '')) "
                                       "AS imie, COALESCE(n.surname, n.maiden, '') AS nazwisko, "
                                       "COALESCE(n.maiden, '') AS rodowe, ")
        + SqlFaktu(QStringLiteral("e.person_id = p.id"), QStringLiteral("birth")) + QStringLiteral(" AS ur, ")
        + SqlFaktu(QStringLiteral("e.person_id = p.id"), QStringLiteral("death")) + QStringLiteral(" AS zm, ") + zrodla
        + QStringLiteral("FROM person p LEFT JOIN person_name n ON ")
        + WarunekNazwyDoPokazania(Db, QStringLiteral("n"), QStringLiteral("p.id"))
        + QStringLiteral(" WHERE p.id IN (%1)");
    QList<bool> gotowe(LiczbaWezlow, false);
    // The persons asked for in the order of their ids, so that each batch
    // reads neighbouring pages of the family file.
    QList<qint64> porzadek(LiczbaWezlow);
    for (int32_t i = 0; i < LiczbaWezlow; ++i)
        porzadek[i] = Wezly.at(i).OsobaId;
    std::sort(porzadek.begin(), porzadek.end());
    for (int32_t od = 0; od < LiczbaWezlow; od += 400) {
        QStringList ids;
        for (int32_t i = od; i < std::min(LiczbaWezlow, od + 400); ++i)
            ids.append(QString::number(porzadek.at(i)));
        auto w = Db->Wiersze(sql.arg(ids.join(QStringLiteral(", "))));
        while (!w->KoniecWierszy) {
            const int32_t wezel = WezelOsoby(w->PoleNr(0).JakoLiczba64());
            if (wezel >= 0) {
                WypelnijRamke(wezel, w->PoleNr(1).JakoTekst(), w->PoleNr(2).JakoTekst(), w->PoleNr(3).JakoTekst(),
                    w->PoleNr(4).JakoTekst(), w->PoleNr(5).JakoTekst(), w->PoleNr(6).JakoLiczba64() != 0);
                gotowe[wezel] = true;
            }
            w->Dalej();
        }
    }
    for (int32_t i = 0; i < LiczbaWezlow; ++i)
        if (!gotowe.at(i))
            WypelnijRamke(i, QString(), QString(), QString(), QString(), QString(), false);
}

void TKroDiagram::WypelnijRamke(int32_t wezel, const QString& imie, const QString& nazwisko, const QString& rodowe,
    const QString& ur, const QString& zm, bool zrodla)
{
    TWezelDiagramu& w = Wezly[wezel];
    QStringList linie;
    auto dodaj = [&linie](const QString& s) {
        const QString t = Przytnij(s);
        if (!t.isEmpty())
            linie.append(t);
    };
    w.Braki = 0;
    QStringList brakuje;
    if (Opcje.AnalizaBrakow && !w.Ukryta) {
        if (RokFaktu(ur).isEmpty())
            brakuje.append(rsBrakDatyUr);
        else if (MiejsceFaktu(ur).isEmpty())
            brakuje.append(rsBrakMiejscaUr);
        if (!zrodla)
            brakuje.append(rsBrakZrodla);
        w.Braki = RokFaktu(ur).isEmpty() ? 3 : (brakuje.isEmpty() ? 1 : 2);
    }
    const QString rod = Przytnij(rodowe);
    w.Nazwisko = rod.isEmpty() ? Przytnij(nazwisko) : rod;
    w.RokUrodzenia = RokFaktu(ur).toInt();
    if (w.Ukryta) {
        dodaj(rsOsobaZyjaca);
    } else {
        const QString nazw = MapaNazwisk ? MapaNazwisk->FormaDoRaportow(w.Nazwisko) : w.Nazwisko;
        QString imieNazwisko = Przytnij(Przytnij(imie) + QLatin1Char(' ') + nazw);
        dodaj(imieNazwisko.isEmpty() ? QString(rsNN) : imieNazwisko);
        if (Opcje.Daty && Opcje.TylkoLata) {
            QString b = RokFaktu(ur);
            QString d = RokFaktu(zm);
            if (!b.isEmpty() || !d.isEmpty()) {
                if (b.isEmpty())
                    b = QStringLiteral("?");
                if (d.isEmpty())
                    d = QStringLiteral("?");
                dodaj(b + QStringLiteral(" - ") + d);
            }
        } else if (Opcje.Daty) {
            const std::pair<const QString*, const TNapis*> fakty[] = {{&ur, &rsUrodzony}, {&zm, &rsZmarly}};
            for (const auto& [fakt, wzor] : fakty) {
                const QString data = DataFaktu(*fakt);
                if (data.isEmpty())
                    continue;
                dodaj(Formatuj(*wzor, {data}));
                if (Opcje.Miejsca)
                    dodaj(MiejsceFaktu(*fakt));
            }
        }
    }
    if (!brakuje.isEmpty())
        dodaj(Formatuj(rsBraki, {brakuje.join(QStringLiteral(", "))}));
    w.Wiersze = linie;
}

void TKroDiagram::ZmierzWiersze()
{
    NajdluzszyWiersz.clear();
    MaksWierszy = 0;
    qsizetype najdluzszy = 0;
    for (const TWezelDiagramu& w : Wezly) {
        for (const QString& l : w.Wiersze) {
            const qsizetype n = l.toUtf8().size();
            if (n > najdluzszy) {
                najdluzszy = n;
                NajdluzszyWiersz = l;
            }
        }
        MaksWierszy = std::max(MaksWierszy, int32_t(w.Wiersze.size()));
    }
}

int32_t TKroDiagram::Korzen() const
{
    if (Opcje.Tryb != tdPelny) {
        const int32_t w = WezelOsoby(Opcje.Probant);
        return w < 0 && LiczbaWezlow > 0 ? 0 : w;
    }
    if (LiczbaWezlow == 0)
        return -1;
    QHash<QString, int> liczby;
    QString najlepsze;
    int najwiecej = 0;
    for (const TWezelDiagramu& w : Wezly) {
        const QString n = w.Nazwisko.toLower();
        if (w.Ukryta || n.isEmpty())
            continue;
        const int c = ++liczby[n];
        if (c > najwiecej) {
            najwiecej = c;
            najlepsze = n;
        }
    }
    int32_t wybor = -1;
    for (int32_t i = 0; i < LiczbaWezlow; ++i) {
        const TWezelDiagramu& k = Wezly.at(i);
        if (!najlepsze.isEmpty() && k.Nazwisko.toLower() != najlepsze)
            continue;
        if (wybor < 0) {
            wybor = i;
            continue;
        }
        const TWezelDiagramu& b = Wezly.at(wybor);
        bool lepszy;
        if (k.RokUrodzenia > 0 && b.RokUrodzenia > 0 && k.RokUrodzenia != b.RokUrodzenia)
            lepszy = k.RokUrodzenia < b.RokUrodzenia;
        else if ((k.RokUrodzenia > 0) == (b.RokUrodzenia > 0))
            lepszy = k.Pokolenie < b.Pokolenie;
        else
            lepszy = k.RokUrodzenia > 0;
        if (lepszy)
            wybor = i;
    }
    return wybor;
}

QString TKroDiagram::Opis() const
{
    QString s = NazwaTrybuDiagramu(Opcje.Tryb);
    if (Opcje.Tryb != tdPelny) {
        if (Opcje.LiniaProbanta != lrWszyscy)
            s += QStringLiteral(", ") + NazwaLiniiRodu(Opcje.LiniaProbanta);
        if (Opcje.Tryb == tdZwiazek && Opcje.LiniaPartnera != Opcje.LiniaProbanta)
            s = Formatuj(rsZakresDrugaLinia, {s, NazwaLiniiRodu(Opcje.LiniaPartnera)});
        if (Opcje.PokolenPrzodkow == 0)
            s += rsZakresBezPrzodkow;
        else if (Opcje.PokolenPrzodkow < 99)
            s += Formatuj(rsZakresPrzodkowie, {Opcje.PokolenPrzodkow});
        if (Opcje.PokolenPotomkow == 0)
            s += rsZakresBezPotomkow;
        else if (Opcje.PokolenPotomkow < 99)
            s += Formatuj(rsZakresPotomkowie, {Opcje.PokolenPotomkow});
        if (Opcje.AnalizaBrakow)
            s += rsZakresAnaliza;
    }
    return Formatuj(rsZakresLiczby, {s, LiczbaWezlow, LiczbaRodzin});
}
