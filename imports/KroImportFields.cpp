#include "imports/KroImportFields.h"

#include "app/KroNapisy.h"
#include "core/KroAscii.h"
#include "core/KroDb.h"
#include "core/KroLitery.h"
#include "core/KroSluby.h"
#include "core/KroUnions.h"
#include "imports/KroKolejkaImportu.h"
#include "imports/KroMatch.h"

#include <QHash>

namespace {
const TNapis rsZnaOsobe("kroimportfields.rsznaosobe", "rodzina zna tę osobę");
const TNapis rsZaczOjciec("kroimportfields.rszaczojciec", "jej ojciec %s");
const TNapis rsZaczMatka("kroimportfields.rszaczmatka", "jej matka %s");
const TNapis rsZaczSyn("kroimportfields.rszaczsyn", "jej syn %s");
const TNapis rsZaczCorka("kroimportfields.rszaczcorka", "jej córka %s");
const TNapis rsZaczDziecko("kroimportfields.rszaczdziecko", "jej dziecko %s");
const TNapis rsZaczBrat("kroimportfields.rszaczbrat", "jej brat %s");
const TNapis rsZaczSiostra("kroimportfields.rszaczsiostra", "jej siostra %s");
const TNapis rsZaczRodzenstwo("kroimportfields.rszaczrodzenstwo", "jej rodzeństwo %s");
const TNapis rsZaczMaz("kroimportfields.rszaczmaz", "jej mąż %s");
const TNapis rsZaczZona("kroimportfields.rszaczzona", "jej żona %s");
const TNapis rsZaczNarzeczony("kroimportfields.rszacznarzeczony", "jej narzeczony %s");
const TNapis rsZaczNarzeczona("kroimportfields.rszacznarzeczona", "jej narzeczona %s");
const TNapis rsZaczPartnerka("kroimportfields.rszaczpartnerka", "jej partnerka %s");
const TNapis rsZaczPartner("kroimportfields.rszaczpartner", "jej partner %s");
const TNapis rsZaczRodzic("kroimportfields.rszaczrodzic", "jej rodzic %s");
const TNapis rsPoleImiona("kroimportfields.rspoleimiona", "Imiona");
const TNapis rsPoleNazwisko("kroimportfields.rspolenazwisko", "Nazwisko");
const TNapis rsPoleRodowe("kroimportfields.rspolerodowe", "Nazwisko rodowe");
const TNapis rsPolePlec("kroimportfields.rspoleplec", "Płeć");
const TNapis rsPoleUwagi("kroimportfields.rspoleuwagi", "Uwagi");
const TNapis rsCzescData("kroimportfields.rsczescdata", "%s - data");
const TNapis rsCzescMiejsce("kroimportfields.rsczescmiejsce", "%s - miejsce");
const TNapis rsCzescOpis("kroimportfields.rsczescopis", "%s - opis");
const TNapis rsPoleOjciec("kroimportfields.rspoleojciec", "Ojciec");
const TNapis rsPoleMatka("kroimportfields.rspolematka", "Matka");
const TNapis rsPoleRodzenstwo("kroimportfields.rspolerodzenstwo", "Rodzeństwo");
const TNapis rsPoleSlub("kroimportfields.rspoleslub", "Ślub");
const TNapis rsPoleSlubZ("kroimportfields.rspoleslubz", "Ślub (%s)");

const QString kRodzenstwo = QStringLiteral("rodzeństwo");

// The features of a file person ready to be compared; Id 0 when none.
TCechyOsoby CechyPliku(TKroDb& brudnopis, qint64 osobaId)
{
    TCechyOsoby c = CechyOsoby(brudnopis, osobaId);
    if (c.Id == 0)
        return c;
    c.Id = 0;
    c.Skad = QStringLiteral("plik");
    return c;
}

bool UidPliku(TKroDb& brudnopis, qint64 osobaId, QString& uid)
{
    uid = UidOsobyWPliku(&brudnopis, osobaId);
    return UidUzyteczny(uid);
}

QString PlecZKarty(TKroDb& db, qint64 osobaId)
{
    return KartaOsoby(db, osobaId).Plec;
}

QString Imiona(const TOsobaEdycja& o)
{
    return Przytnij(o.Imie1 + QLatin1Char(' ') + o.Imie2);
}

TPoleImportu Wiersz(qint32 rodzaj, const QString& etykieta, const QString& wRodzinie, const QString& wPliku)
{
    TPoleImportu p;
    p.Rodzaj = rodzaj;
    p.Etykieta = etykieta;
    p.WRodzinie = wRodzinie;
    p.WPliku = wPliku;
    p.Wartosc = wPliku;
    p.Stan = StanWartosci(wRodzinie, wPliku);
    return p;
}

void DodajProsty(TPolaImportu& pola, qint32 rodzaj, const QString& etykieta, const QString& wRodzinie,
    const QString& wPliku)
{
    if (Przytnij(wPliku).isEmpty())
        return;
    pola.append(Wiersz(rodzaj, etykieta, wRodzinie, wPliku));
}

// The event part rows of one file event beside its family event (Id 0: none).
void DodajCzesciZdarzenia(TPolaImportu& pola, const QString& etykieta, const TZdarzenieEdycja& rodzina,
    const TZdarzenieEdycja& plik)
{
    auto dodaj = [&](qint32 rodzaj, const TNapis& wzor, const QString& wR, const QString& wP) {
        if (Przytnij(wP).isEmpty())
            return;
        TPoleImportu p = Wiersz(rodzaj, Formatuj(wzor, {etykieta}), wR, wP);
        p.ZdarzenieRodzinyId = rodzina.Id > 0 ? rodzina.Id : 0;
        p.ZdarzeniePlikuId = plik.Id;
        p.TypZdarzenia = plik.Typ;
        p.Data = plik.Data;
        p.Miejsce = plik.Miejsce;
        p.Wartosc = plik.Opis;
        pola.append(p);
    };
    dodaj(kpData, rsCzescData, rodzina.Id > 0 ? TekstDatySlownie(rodzina.Data) : QString(),
        TekstDatySlownie(plik.Data));
    dodaj(kpMiejsce, rsCzescMiejsce, rodzina.Miejsce, plik.Miejsce);
    dodaj(kpOpis, rsCzescOpis, rodzina.Opis, plik.Opis);
}

// Pairs a file relative with the family candidates; the index of the
// candidate taken, -1 when none.
qint32 Sparuj(TKroDb& db, TKroDb& brudnopis, TPoleImportu& p, qint64 krewnyPliku, const TKrewniLista& kandydaci)
{
    QString nazwa;
    qint32 indeks = -1;
    const qint64 id = NajlepszyWsrodKrewnych(db, brudnopis, krewnyPliku, kandydaci, nazwa, indeks);
    p.OsobaPlikuId = krewnyPliku;
    if (id > 0) {
        p.OsobaRodzinyId = id;
        p.WRodzinie = nazwa;
        p.Stan = 0;
        return indeks;
    }
    p.OsobaRodzinyId = OdpowiednikLubPrzezKrewnych(db, brudnopis, krewnyPliku, kProgOdpowiednika);
    p.WRodzinie = p.OsobaRodzinyId > 0 ? EtykietaOsoby(db, p.OsobaRodzinyId) : QString();
    p.Stan = 1;
    return -1;
}

TPoleImportu WierszOsoby(qint32 rodzaj, const QString& etykieta, const QString& wPliku)
{
    TPoleImportu p;
    p.Rodzaj = rodzaj;
    p.Etykieta = etykieta;
    p.WPliku = wPliku;
    p.Wartosc = wPliku;
    return p;
}

// The personal events (union events left out) of a person.
TZdarzeniaEdycja ZdarzeniaWlasne(TKroDb& db, qint64 osobaId)
{
    TZdarzeniaEdycja wszystkie;
    TZdarzeniaEdycja wynik;
    if (osobaId < 1)
        return wynik;
    ZdarzeniaOsobyDoEdycji(wszystkie, db, osobaId);
    for (const auto& z : wszystkie)
        if (z.ZwiazekId <= 0)
            wynik.append(z);
    return wynik;
}

void DodajZdarzeniaGrupy(TPolaImportu& pola, qint32 grupa, const TZdarzeniaEdycja& plik,
    const TZdarzeniaEdycja& rodzina)
{
    QHash<QString, qint32> numery;
    for (const auto& z : plik) {
        const qint32 n = numery.value(z.Typ, 0);
        numery.insert(z.Typ, n + 1);
        if (GrupaZdarzenia(z.Typ) != grupa)
            continue;
        TZdarzenieEdycja para;
        qint32 k = 0;
        for (const auto& r : rodzina)
            if (r.Typ == z.Typ && k++ == n) {
                para = r;
                break;
            }
        if (k <= n)
            para = TZdarzenieEdycja();
        DodajCzesciZdarzenia(pola, EtykietaZdarzenia(z.Typ), para, z);
    }
}
} // namespace

// --- Relatives ---

TKrewniLista DzieciOsoby(TKroDb& db, qint64 osobaId)
{
    TKrewniLista wynik;
    if (osobaId < 1)
        return wynik;
    for (const auto& z : ZwiazkiOsoby(db, osobaId))
        wynik.append(z.Dzieci);
    return wynik;
}

TKrewniLista MalzonkowieOsoby(TKroDb& db, qint64 osobaId)
{
    TKrewniLista wynik;
    if (osobaId < 1)
        return wynik;
    for (const auto& z : ZwiazkiOsoby(db, osobaId))
        if (z.PartnerId > 0) {
            TKrewnyWiersz k;
            k.Id = z.PartnerId;
            k.Opis = z.PartnerNazwa;
            k.Rola = z.PartnerRola;
            wynik.append(k);
        }
    return wynik;
}

TKrewniLista RodzenstwoOsoby(TKroDb& db, qint64 osobaId)
{
    TKrewniLista wynik;
    if (osobaId < 1)
        return wynik;
    QVector<qint64> ids;
    for (auto w = db.Wiersze(QStringLiteral("SELECT DISTINCT b.person_id AS id FROM child_link a JOIN child_link b "
                                            "ON b.union_id = a.union_id AND b.person_id <> a.person_id "
                                            "WHERE a.person_id = ?"),
             {ParamLiczba(osobaId)});
         !w->KoniecWierszy; w->Dalej())
        ids.append(w->PoleNr(0).JakoLiczba64());
    for (qint64 id : ids) {
        TKrewnyWiersz k;
        k.Id = id;
        k.Opis = EtykietaOsoby(db, id);
        k.Rola = kRodzenstwo;
        wynik.append(k);
    }
    return wynik;
}

// --- Counterpart and anchor ---

qint64 OdpowiednikWRodzinie(TKroDb& db, TKroDb& brudnopis, qint64 osobaId, qint32 prog)
{
    if (osobaId < 1)
        return 0;
    qint64 osoba = 0;
    if (DecyzjaDlaOsobyPliku(db, &brudnopis, osobaId, osoba) == kdTaSama && osoba > 0)
        return osoba;
    QString uid;
    if (UidPliku(brudnopis, osobaId, uid)) {
        const qint64 id = db.LiczbaZ(
            QStringLiteral("SELECT COALESCE(MIN(id), 0) FROM person WHERE lower(uuid) = ?"), {ParamTekst(uid)});
        if (id > 0)
            return id;
    }
    const TCechyOsoby c = CechyPliku(brudnopis, osobaId);
    if (c.Skad.isEmpty())
        return 0;
    const TDopasowania k = ZnajdzKandydatow(db, c, 1);
    if (k.isEmpty() || k.first().Weto || k.first().Punkty < prog)
        return 0;
    return k.first().Osoba.Id;
}

qint64 NajlepszyWsrodKrewnych(
    TKroDb& db, TKroDb& brudnopis, qint64 osobaId, const TKrewniLista& kandydaci, QString& nazwa, qint32& indeks)
{
    nazwa.clear();
    indeks = -1;
    if (osobaId < 1 || kandydaci.isEmpty())
        return 0;
    const TCechyOsoby c = CechyPliku(brudnopis, osobaId);
    if (c.Skad.isEmpty())
        return 0;
    qint64 wynik = 0;
    qint32 najlepsze = 0;
    for (qint32 i = 0; i < kandydaci.size(); ++i) {
        const auto& k = kandydaci[i];
        if (k.Id <= 0)
            continue;
        const TCechyOsoby r = CechyOsoby(db, k.Id);
        if (r.Id == 0)
            continue;
        const TDopasowanie d = Porownaj(db, c, r);
        if (d.Weto || d.Punkty <= najlepsze)
            continue;
        najlepsze = d.Punkty;
        wynik = k.Id;
        nazwa = k.Opis;
        indeks = i;
    }
    if (najlepsze < kProgKrewnego) {
        nazwa.clear();
        indeks = -1;
        return 0;
    }
    return wynik;
}

qint64 OdpowiednikPrzezKrewnych(TKroDb& db, TKroDb& brudnopis, qint64 osobaId)
{
    if (osobaId < 1)
        return 0;
    QString nazwa;
    qint32 indeks = -1;
    auto sprobuj = [&](qint64 krewnyPliku, auto&& lista) -> qint64 {
        const qint64 krewny = OdpowiednikWRodzinie(db, brudnopis, krewnyPliku, kProgOdpowiednika);
        if (krewny < 1)
            return 0;
        return NajlepszyWsrodKrewnych(db, brudnopis, osobaId, lista(krewny), nazwa, indeks);
    };
    for (const auto& r : RodziceOsoby(brudnopis, osobaId))
        if (const qint64 id = sprobuj(r.Id, [&](qint64 k) { return DzieciOsoby(db, k); }); id > 0)
            return id;
    for (const auto& z : ZwiazkiOsoby(brudnopis, osobaId)) {
        for (const auto& d : z.Dzieci)
            if (const qint64 id = sprobuj(d.Id, [&](qint64 k) { return RodziceOsoby(db, k); }); id > 0)
                return id;
        if (z.PartnerId > 0)
            if (const qint64 id = sprobuj(z.PartnerId, [&](qint64 k) { return MalzonkowieOsoby(db, k); }); id > 0)
                return id;
    }
    for (const auto& s : RodzenstwoOsoby(brudnopis, osobaId))
        if (const qint64 id = sprobuj(s.Id, [&](qint64 k) { return RodzenstwoOsoby(db, k); }); id > 0)
            return id;
    return 0;
}

qint64 OdpowiednikLubPrzezKrewnych(TKroDb& db, TKroDb& brudnopis, qint64 osobaId, qint32 prog)
{
    const qint64 id = OdpowiednikWRodzinie(db, brudnopis, osobaId, prog);
    return id > 0 ? id : OdpowiednikPrzezKrewnych(db, brudnopis, osobaId);
}

QString OpisZaczepienia(const QString& slowo, const QString& nazwa)
{
    static const QList<QPair<QString, const TNapis*>> wzory {{QStringLiteral("ojciec"), &rsZaczOjciec},
        {QStringLiteral("matka"), &rsZaczMatka}, {QStringLiteral("syn"), &rsZaczSyn},
        {QStringLiteral("córka"), &rsZaczCorka}, {QStringLiteral("dziecko"), &rsZaczDziecko},
        {QStringLiteral("brat"), &rsZaczBrat}, {QStringLiteral("siostra"), &rsZaczSiostra},
        {QStringLiteral("rodzeństwo"), &rsZaczRodzenstwo}, {QStringLiteral("mąż"), &rsZaczMaz},
        {QStringLiteral("żona"), &rsZaczZona}, {QStringLiteral("narzeczony"), &rsZaczNarzeczony},
        {QStringLiteral("narzeczona"), &rsZaczNarzeczona}, {QStringLiteral("partnerka"), &rsZaczPartnerka},
        {QStringLiteral("partner"), &rsZaczPartner}};
    const TNapis* wzor = &rsZaczRodzic;
    for (const auto& w : wzory)
        if (w.first == slowo) {
            wzor = w.second;
            break;
        }
    return Przytnij(Formatuj(*wzor, {nazwa}));
}

TZaczepienie ZnajdzZaczepienie(TKroDb& db, TKroDb& brudnopis, qint64 osobaId)
{
    TZaczepienie z;
    if (osobaId < 1)
        return z;
    z.OsobaId = OdpowiednikLubPrzezKrewnych(db, brudnopis, osobaId, kProgOdpowiednika);
    if (z.OsobaId >= 1) {
        z.Znaleziona = true;
        z.Opis = rsZnaOsobe.Tekst();
        return z;
    }
    z.OsobaId = 0;
    auto krewny = [&](qint64 id, const QString& relacja, const QString& slowo, const QString& nazwa) {
        if (id < 1)
            return false;
        const qint64 k = OdpowiednikWRodzinie(db, brudnopis, id, kProgOdpowiednika);
        if (k < 1)
            return false;
        z.Znaleziona = true;
        z.KrewnyId = k;
        z.Relacja = relacja;
        z.Opis = OpisZaczepienia(slowo, nazwa);
        return true;
    };
    auto wgPlci = [&](qint64 id, const char* m, const char* f, const char* inne) {
        const QString p = PlecZKarty(brudnopis, id);
        return QString::fromUtf8(p == QLatin1String("M") ? m : p == QLatin1String("F") ? f : inne);
    };
    for (const auto& r : RodziceOsoby(brudnopis, osobaId))
        if (krewny(r.Id, r.Rola, r.Rola, r.Opis))
            return z;
    for (const auto& s : RodzenstwoOsoby(brudnopis, osobaId))
        if (krewny(s.Id, kRodzenstwo, wgPlci(s.Id, "brat", "siostra", "rodzeństwo"), s.Opis))
            return z;
    for (const auto& u : ZwiazkiOsoby(brudnopis, osobaId)) {
        if (u.PartnerId > 0) {
            static const char* const slowa[] = {"mąż", "żona", "narzeczony", "narzeczona", "partner", "partnerka"};
            const QString slowo = (u.RolaNr >= 0 && u.RolaNr <= 5 && u.RolaNr != 4)
                ? QString::fromUtf8(slowa[u.RolaNr])
                : QStringLiteral("partner");
            if (krewny(u.PartnerId, u.PartnerRola, slowo, u.PartnerNazwa))
                return z;
        }
        for (const auto& d : u.Dzieci)
            if (krewny(d.Id, d.Rola, wgPlci(d.Id, "syn", "córka", "dziecko"), d.Opis))
                return z;
    }
    return TZaczepienie();
}

// --- Field rows ---

qint32 StanWartosci(const QString& wRodzinie, const QString& wPliku)
{
    if (Przytnij(wRodzinie).isEmpty())
        return 1;
    return NormalizujNazwe(wRodzinie) == NormalizujNazwe(wPliku) ? 0 : 2;
}

qint32 GrupaZdarzenia(const QString& typ)
{
    static const QStringList g0 {QStringLiteral("birth"), QStringLiteral("baptism"), QStringLiteral("christening"),
        QStringLiteral("naming")};
    static const QStringList g1 {QStringLiteral("death"), QStringLiteral("burial"), QStringLiteral("cremation"),
        QStringLiteral("probate"), QStringLiteral("will")};
    if (g0.contains(typ))
        return 0;
    if (g1.contains(typ))
        return 1;
    return 2;
}

TZdarzenieEdycja ZdarzenieZwiazkuTypu(TKroDb& db, qint64 zwiazekId, const QString& typ)
{
    if (zwiazekId < 1)
        return {};
    TZdarzeniaEdycja lista;
    ZdarzeniaZwiazku(lista, db, zwiazekId);
    for (const auto& z : lista)
        if (z.Typ == typ)
            return z;
    if (typ == QLatin1String("marriage"))
        for (const auto& z : lista)
            if (CzySlubSzczegolowy(z.Typ))
                return z;
    return {};
}

TPolaImportu PolaImportu(TKroDb& db, TKroDb& brudnopis, qint64 osobaRodzinyId, qint64 osobaPlikuId)
{
    TPolaImportu pola;
    if (osobaPlikuId < 1)
        return pola;
    const qint64 rodzinaId = osobaRodzinyId >= 1 ? osobaRodzinyId : 0;
    TOsobaEdycja plik;
    TOsobaEdycja rodzina;
    WczytajOsobe(plik, brudnopis, osobaPlikuId);
    if (rodzinaId > 0)
        WczytajOsobe(rodzina, db, rodzinaId);
    else
        rodzina = TOsobaEdycja();

    DodajProsty(pola, kpImiona, rsPoleImiona, rodzinaId > 0 ? Imiona(rodzina) : QString(), Imiona(plik));
    DodajProsty(pola, kpNazwisko, rsPoleNazwisko, rodzina.Nazwisko, plik.Nazwisko);
    DodajProsty(pola, kpRodowe, rsPoleRodowe, rodzina.Rodowe, plik.Rodowe);
    if (plik.Plec != QLatin1String("U"))
        pola.append(Wiersz(kpPlec, rsPolePlec,
            rodzinaId > 0 ? EtykietaPlci(rodzina.Plec) : EtykietaPlci(QStringLiteral("U")), EtykietaPlci(plik.Plec)));

    const TZdarzeniaEdycja zdPliku = ZdarzeniaWlasne(brudnopis, osobaPlikuId);
    const TZdarzeniaEdycja zdRodziny = ZdarzeniaWlasne(db, rodzinaId);
    DodajZdarzeniaGrupy(pola, 0, zdPliku, zdRodziny);

    // Parents.
    const TKrewniLista rodzice = RodziceOsoby(db, rodzinaId);
    for (const auto& r : RodziceOsoby(brudnopis, osobaPlikuId)) {
        if (Przytnij(r.Opis).isEmpty())
            continue;
        TKrewniLista kandydaci;
        if (rodzinaId > 0)
            for (const auto& k : rodzice)
                if (k.Rola == r.Rola)
                    kandydaci.append(k);
        const bool matka = r.Rola == QLatin1String("matka");
        TPoleImportu p = WierszOsoby(matka ? kpMatka : kpOjciec, matka ? rsPoleMatka : rsPoleOjciec, r.Opis);
        Sparuj(db, brudnopis, p, r.Id, kandydaci);
        pola.append(p);
    }
    // Siblings.
    TKrewniLista rodzenstwo = RodzenstwoOsoby(db, rodzinaId);
    for (const auto& s : RodzenstwoOsoby(brudnopis, osobaPlikuId)) {
        if (Przytnij(s.Opis).isEmpty())
            continue;
        TPoleImportu p = WierszOsoby(kpRodzenstwo, rsPoleRodzenstwo, s.Opis);
        const qint32 i = Sparuj(db, brudnopis, p, s.Id, rodzenstwo);
        if (i >= 0)
            rodzenstwo.removeAt(i);
        pola.append(p);
    }
    // Unions: the spouse, the marriage, the children.
    TKrewniLista malzonkowie;
    QVector<qint64> zwiazkiMalzonkow;
    if (rodzinaId > 0)
        for (const auto& z : ZwiazkiOsoby(db, rodzinaId))
            if (z.PartnerId > 0) {
                TKrewnyWiersz k;
                k.Id = z.PartnerId;
                k.Opis = z.PartnerNazwa;
                k.Rola = z.PartnerRola;
                malzonkowie.append(k);
                zwiazkiMalzonkow.append(z.Id);
            }
    for (const auto& u : ZwiazkiOsoby(brudnopis, osobaPlikuId)) {
        qint64 zwiazekRodziny = 0;
        qint64 partnerRodziny = 0;
        if (u.PartnerId >= 1) {
            TPoleImportu p = WierszOsoby(kpMalzonek, u.PartnerRola, u.PartnerNazwa);
            const qint32 i = Sparuj(db, brudnopis, p, u.PartnerId, malzonkowie);
            if (i >= 0) {
                zwiazekRodziny = zwiazkiMalzonkow.at(i);
                malzonkowie.removeAt(i);
                zwiazkiMalzonkow.removeAt(i);
            }
            partnerRodziny = p.OsobaRodzinyId;
            p.ZwiazekRodzinyId = zwiazekRodziny;
            p.ZwiazekPlikuId = u.Id;
            p.Stan = zwiazekRodziny > 0 ? 0 : 1;
            if (!Przytnij(p.WPliku).isEmpty())
                pola.append(p);
        }
        const QString partner = Przytnij(u.PartnerNazwa);
        const QString etykieta
            = partner.isEmpty() ? rsPoleSlub.Tekst() : Formatuj(rsPoleSlubZ, {PierwszeSlowo(partner)});
        const qsizetype odTad = pola.size();
        TZdarzenieEdycja slubPliku = ZdarzenieZwiazkuTypu(brudnopis, u.Id, QStringLiteral("marriage"));
        const TZdarzenieEdycja slubRodziny = ZdarzenieZwiazkuTypu(db, zwiazekRodziny, QStringLiteral("marriage"));
        if (slubPliku.Id > 0 && slubPliku.Typ.isEmpty())
            slubPliku.Typ = QStringLiteral("marriage");
        DodajCzesciZdarzenia(pola, etykieta, slubRodziny, slubPliku);
        for (qsizetype i = odTad; i < pola.size(); ++i) {
            auto& p = pola[i];
            p.ZwiazekRodzinyId = zwiazekRodziny;
            p.ZwiazekPlikuId = u.Id;
            p.OsobaPlikuId = u.PartnerId > 0 ? u.PartnerId : 0;
            p.OsobaRodzinyId = partnerRodziny;
            if (p.Rodzaj == kpData)
                p.Rodzaj = kpDataSlubu;
            else if (p.Rodzaj == kpMiejsce)
                p.Rodzaj = kpMiejsceSlubu;
        }
        TKrewniLista dzieci = zwiazekRodziny > 0 ? DzieciZwiazku(db, zwiazekRodziny) : TKrewniLista();
        for (const auto& d : u.Dzieci) {
            if (Przytnij(d.Opis).isEmpty())
                continue;
            TPoleImportu p = WierszOsoby(kpDziecko, EtykietaPokrewienstwa(d.Rola), d.Opis);
            const qint32 i = Sparuj(db, brudnopis, p, d.Id, dzieci);
            if (i >= 0)
                dzieci.removeAt(i);
            p.ZwiazekRodzinyId = zwiazekRodziny;
            p.ZwiazekPlikuId = u.Id;
            pola.append(p);
        }
    }

    DodajZdarzeniaGrupy(pola, 1, zdPliku, zdRodziny);
    DodajZdarzeniaGrupy(pola, 2, zdPliku, zdRodziny);

    // Attributes.
    TAtrybutyEdycji atrybutyPliku;
    AtrybutyOsobyDoEdycji(atrybutyPliku, brudnopis, osobaPlikuId);
    TAtrybutyEdycji atrybutyRodz;
    if (rodzinaId > 0)
        AtrybutyOsobyDoEdycji(atrybutyRodz, db, rodzinaId);
    for (const auto& a : atrybutyPliku) {
        QString wRodzinie;
        for (const auto& r : atrybutyRodz)
            if (r.Klucz == a.Klucz) {
                wRodzinie = r.Wartosc;
                break;
            }
        if (Przytnij(a.Wartosc).isEmpty())
            continue;
        TPoleImportu p = Wiersz(kpAtrybut, EtykietaPola(a.Klucz), wRodzinie, a.Wartosc);
        p.KluczAtrybutu = a.Klucz;
        pola.append(p);
    }

    DodajProsty(pola, kpUwagi, rsPoleUwagi, rodzina.Notatka, plik.Notatka);
    return pola;
}

TNumeryOsob OsobyWgWagi(TKroDb& db, qint32 limit)
{
    QString sql = QStringLiteral(
        "SELECT p.id, (SELECT COUNT(*) FROM event e WHERE e.person_id = p.id) "
        "+ 2 * (SELECT COUNT(*) FROM child_link c WHERE c.person_id = p.id) "
        "+ 2 * (SELECT COUNT(*) FROM union_partner u WHERE u.person_id = p.id) AS waga "
        "FROM person p ORDER BY waga DESC, p.id");
    if (limit > 0)
        sql += QStringLiteral(" LIMIT ") + QString::number(limit);
    TNumeryOsob wynik;
    for (auto w = db.Wiersze(sql); !w->KoniecWierszy; w->Dalej())
        wynik.append(w->PoleNr(0).JakoLiczba64());
    return wynik;
}

qint32 IlePolNowych(const TPolaImportu& pola)
{
    qint32 n = 0;
    for (const auto& p : pola)
        n += p.Stan == 1 ? 1 : 0;
    return n;
}

qint32 IlePolRoznych(const TPolaImportu& pola)
{
    qint32 n = 0;
    for (const auto& p : pola)
        n += p.Stan == 2 ? 1 : 0;
    return n;
}
