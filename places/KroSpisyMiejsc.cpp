#include "places/KroSpisyMiejsc.h"

#include "app/KroJezyk.h"
#include "app/KroNapisy.h"
#include "app/KroProgram.h"
#include "core/KroAscii.h"
#include "core/KroDb.h"
#include "core/KroPlikObcy.h"
#include "places/KroSpisMiejsc.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace {

const TNapis rsStanNa("krospisymiejsc.rsstanna", "%s, stan na %s");
const TNapis rsZrodloPrng("krospisymiejsc.rszrodloprng", "PRNG - Państwowy Rejestr Nazw Geograficznych (GUGiK)");
const TNapis rsZrodlaObozow("krospisymiejsc.rszrodlaobozow",
    "Wikidane (https://www.wikidata.org), licencja CC0; Wikipedia (listy obozów jenieckich), licencja CC BY-SA 4.0; "
    "wykaz obozów koncentracyjnych do niemieckiej ustawy odszkodowawczej (6. DV-BEG), tekst urzędowy");
const TNapis rsZrodloWikidata("krospisymiejsc.rszrodlowikidata", "Wikidane (https://www.wikidata.org), licencja CC0");
const TNapis rsZrodloGeonames(
    "krospisymiejsc.rszrodlogeonames", "GeoNames (https://www.geonames.org), licencja CC BY 4.0");

const TNapis rsNazwaDawna("krospisymiejsc.rsnazwadawna", "nazwa historyczna (spis miejscowości)");
const TNapis rsNazwaOboczna("krospisymiejsc.rsnazwaoboczna", "nazwa oboczna (spis miejscowości)");
const TNapis rsNazwaObca("krospisymiejsc.rsnazwaobca", "nazwa w innym języku (spis miejscowości)");
const TNapis rsNazwaZeSpisu("krospisymiejsc.rsnazwazespisu", "ze spisu miejscowości");

const TNapis rsNieBaza("krospisymiejsc.rsniebaza", "Plik %s nie jest czytelną bazą SQLite: %s");
const TNapis rsBrakKolumn("krospisymiejsc.rsbrakkolumn", "W pliku %s tabeli %s brakuje kolumn: %s.");
const TNapis rsZlyFormat("krospisymiejsc.rszlyformat", "Pliku %s nie da się przeszukać jak spisu miejscowości: %s");
const TNapis rsOdrzucone("krospisymiejsc.rsodrzucone",
    "Tych plików w katalogu spisów miejscowości program nie używa, bo nie mają układu spisu:");

const TNapis rsObozOgolny("krospisymiejsc.rsobozogolny", "obóz");
const TNapis rsObozKoncentracyjny("krospisymiejsc.rsobozkoncentracyjny", "obóz koncentracyjny");
const TNapis rsObozNiemiecki("krospisymiejsc.rsobozniemiecki", "niemiecki obóz koncentracyjny");
const TNapis rsObozPodoboz("krospisymiejsc.rsobozpodoboz", "podobóz");
const TNapis rsObozZaglady("krospisymiejsc.rsobozzaglady", "obóz zagłady");
const TNapis rsObozPracy("krospisymiejsc.rsobozpracy", "obóz pracy");
const TNapis rsObozLagier("krospisymiejsc.rsobozlagier", "łagier (obóz pracy)");
const TNapis rsObozGulag("krospisymiejsc.rsobozgulag", "łagier Gułagu");
const TNapis rsObozWychowawczy("krospisymiejsc.rsobozwychowawczy", "obóz pracy wychowawczej");
const TNapis rsObozPrzejsciowy("krospisymiejsc.rsobozprzejsciowy", "obóz przejściowy");
const TNapis rsObozNkwd("krospisymiejsc.rsoboznkwd", "obóz specjalny NKWD");
const TNapis rsObozMwd("krospisymiejsc.rsobozmwd", "obóz specjalny MWD");
const TNapis rsObozRomowie("krospisymiejsc.rsobozromowie", "obóz dla Romów");
const TNapis rsObozMlodziez("krospisymiejsc.rsobozmlodziez", "obóz koncentracyjny dla młodzieży");
const TNapis rsObozPolenlager("krospisymiejsc.rsobozpolenlager", "Polenlager - obóz dla Polaków");
const TNapis rsObozKatorga("krospisymiejsc.rsobozkatorga", "katorga");
const TNapis rsObozReedukacja("krospisymiejsc.rsobozreedukacja", "obóz reedukacyjny");
const TNapis rsObozJaponskiIndie(
    "krospisymiejsc.rsobozjaponskiindie", "japoński obóz internowania (Indie Holenderskie)");
const TNapis rsObozJaponskiUsa(
    "krospisymiejsc.rsobozjaponskiusa", "obóz internowania Amerykanów japońskiego pochodzenia");
const TNapis rsObozKorea("krospisymiejsc.rsobozkorea", "obóz pracy w Korei Północnej (kyo-hwa-so)");
const TNapis rsObozBrytyjski("krospisymiejsc.rsobozbrytyjski", "brytyjski obóz koncentracyjny");
const TNapis rsObozKobiet("krospisymiejsc.rsobozkobiet", "obóz dla kobiet");
const TNapis rsObozNiewolniczy("krospisymiejsc.rsobozniewolniczy", "obóz pracy niewolniczej");
const TNapis rsObozJeniecki("krospisymiejsc.rsobozjeniecki", "obóz jeniecki");
const TNapis rsObozStalag("krospisymiejsc.rsobozstalag", "stalag - obóz jeniecki dla szeregowych");
const TNapis rsObozStalagLuft("krospisymiejsc.rsobozstalagluft", "stalag luft - obóz jeniecki dla lotników");
const TNapis rsObozFrontstalag("krospisymiejsc.rsobozfrontstalag", "frontstalag - obóz jeniecki przy froncie");
const TNapis rsObozOflag("krospisymiejsc.rsobozoflag", "oflag - obóz jeniecki dla oficerów");
const TNapis rsObozDulag("krospisymiejsc.rsobozdulag", "dulag - obóz przejściowy dla jeńców");
const TNapis rsObozMarlag("krospisymiejsc.rsobozmarlag", "marlag - obóz jeniecki dla marynarzy");
const TNapis rsObozJenieckiSzeregowi("krospisymiejsc.rsobozjenieckiszeregowi", "obóz jeniecki dla szeregowych");
const TNapis rsObozJenieckiOficerowie("krospisymiejsc.rsobozjenieckioficerowie", "obóz jeniecki dla oficerów");
const TNapis rsObozInternowania("krospisymiejsc.rsobozinternowania", "obóz internowania");
const TNapis rsObozInternowaniaFrancja("krospisymiejsc.rsobozinternowaniafrancja", "obóz internowania we Francji");
const TNapis rsObozSecesja("krospisymiejsc.rsobozsecesja", "obóz jeniecki wojny secesyjnej");
const TNapis rsGetto("krospisymiejsc.rsgetto", "getto");
const TNapis rsObozGlownyKomanda("krospisymiejsc.rsobozglownykomanda", "(obóz główny: %s)");
const TNapis rsIWojna("krospisymiejsc.rsiwojna", "I wojna światowa");

// The source's camp kinds (the first field of kind_src, lower case) and
// their words.
const TKodNapisu kObozy[] = {
    {"concentration camp", &rsObozKoncentracyjny},
    {"nazi concentration camp", &rsObozNiemiecki},
    {"subcamp", &rsObozPodoboz},
    {"extermination camp", &rsObozZaglady},
    {"arbeitslager", &rsObozPracy},
    {"labor camp", &rsObozPracy},
    {"prison labour camp", &rsObozLagier},
    {"gulag camp", &rsObozGulag},
    {"labor education camp", &rsObozWychowawczy},
    {"durchgangslager", &rsObozPrzejsciowy},
    {"transit camp", &rsObozPrzejsciowy},
    {"nkvd special camp", &rsObozNkwd},
    {"mvd special camp", &rsObozMwd},
    {"internment camp for romani people", &rsObozRomowie},
    {"youth concentration camp", &rsObozMlodziez},
    {"polenlager", &rsObozPolenlager},
    {"katorga", &rsObozKatorga},
    {"re-education camp", &rsObozReedukacja},
    {"japanese internment camps in the dutch east indies", &rsObozJaponskiIndie},
    {"japanese-american relocation camp", &rsObozJaponskiUsa},
    {"kyo-hwa-so", &rsObozKorea},
    {"british concentration camp", &rsObozBrytyjski},
    {"women's camp", &rsObozKobiet},
    {"slave labor camp", &rsObozNiewolniczy},
    {"prisoner-of-war camp", &rsObozJeniecki},
    {"stalag", &rsObozStalag},
    {"stalag luft", &rsObozStalagLuft},
    {"frontstalag", &rsObozFrontstalag},
    {"oflag", &rsObozOflag},
    {"dulag", &rsObozDulag},
    {"marlag", &rsObozMarlag},
    {"mannschaftslager", &rsObozJenieckiSzeregowi},
    {"offizierslager", &rsObozJenieckiOficerowie},
    {"ilag", &rsObozInternowania},
    {"internment camp", &rsObozInternowania},
    {"concentration camp in france", &rsObozInternowaniaFrancja},
    {"american civil war prison camps", &rsObozSecesja},
    {"ghetto in nazi-occupied europe", &rsGetto},
    {"jewish ghetto", &rsGetto},
    {"jewish ghettos in german-occupied poland", &rsGetto},
    {"jewish ghetto in europe", &rsGetto},
};

const QString kKodObozow = QStringLiteral("OBOZY");

// The columns an index file must have; "country" only in the camps index.
const char* const kKolumnyPlace[] = {"id", "name", "kind", "kind_src", "parent_name", "parent_ext", "lat", "lon",
    "unit1", "unit2", "unit3", "ext_id", "population"};
const char* const kKolumnyName[] = {"place_id", "name", "key", "lang", "kind"};
const char* const kKolumnyMeta[] = {"key", "value"};

struct TOtwartySpis {
    TSpis Info;
    std::unique_ptr<TKroDb> Baza;
};

struct TPamiecSpisow {
    std::vector<TOtwartySpis> spisy;
    TSpisyOdrzucone odrzucone;
};

TPamiecSpisow& Pamiec()
{
    // Closing a wrapper tells the registry of family files; the registry is
    // made first so that it outlives the cache at the end of the run.
    static const bool rejestr = (WyrejestrujPlikRodziny(nullptr), true);
    Q_UNUSED(rejestr);
    static TPamiecSpisow p;
    return p;
}

// The first column of the first row as text; '' without rows. Reads never
// begin a transaction on an index.
QString Wartosc(TKroDb& db, const QString& sql, const TKroParamy& parametry = {})
{
    auto w = db.Wiersze(sql, parametry);
    return w->KoniecWierszy ? QString() : w->PoleNr(0).JakoTekst();
}

bool TabelaPliku(TKroDb& db, const char* nazwa)
{
    return !Wartosc(db, QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name = ?"),
        {ParamTekst(QLatin1String(nazwa))})
                .isEmpty();
}

QStringList KolumnyPliku(TKroDb& db, const char* tabela)
{
    QStringList wynik;
    for (auto w
         = db.Wiersze(QStringLiteral("SELECT name FROM pragma_table_info(?)"), {ParamTekst(QLatin1String(tabela))});
         !w->KoniecWierszy; w->Dalej())
        wynik.append(w->PoleNr(0).JakoTekst().toLower());
    return wynik;
}

// The message for a table that lacks some of the columns; '' when all are there.
template <std::size_t N>
QString BrakKolumn(TKroDb& db, const QString& plik, const char* tabela, const char* const (&kolumny)[N],
    const char* dodatkowa = nullptr)
{
    const QStringList sa = KolumnyPliku(db, tabela);
    QStringList brak;
    for (const char* k : kolumny)
        if (!sa.contains(QLatin1String(k)))
            brak.append(QLatin1String(k));
    if (dodatkowa && !sa.contains(QLatin1String(dodatkowa)))
        brak.append(QLatin1String(dodatkowa));
    if (brak.isEmpty())
        return QString();
    return Formatuj(rsBrakKolumn, {plik, QLatin1String(tabela), brak.join(QStringLiteral(", "))});
}

QString Meta(TKroDb& db, bool maMeta, const char* klucz)
{
    if (!maMeta)
        return QString();
    return Wartosc(db, QStringLiteral("SELECT COALESCE((SELECT value FROM meta WHERE key = ?), '')"),
        {ParamTekst(QLatin1String(klucz))});
}

// The query of one index: the entries that have a name satisfying the
// condition, at most the limit of them, each with the first shown name that
// satisfies it (its own name first). The names are walked by key through
// the index on name(key) and stop at the limit; each entry is then one
// lookup by its id.
QString SqlSzukania(bool obozy, bool dokladnie)
{
    const QString warunekN = dokladnie ? QStringLiteral("n.key = ?") : QStringLiteral("n.key >= ? AND n.key < ?");
    const QString warunekH = dokladnie ? QStringLiteral("h.key = ?") : QStringLiteral("h.key >= ? AND h.key < ?");
    return QStringLiteral(
        "SELECT p.id, COALESCE(p.name, ''), COALESCE(p.kind, ''), COALESCE(p.kind_src, ''), "
        "COALESCE(p.parent_name, ''), COALESCE(p.parent_ext, ''), p.lat, p.lon, COALESCE(p.unit1, ''), "
        "COALESCE(p.unit2, ''), COALESCE(p.unit3, ''), COALESCE(p.ext_id, ''), COALESCE(p.population, 0), %1, "
        "COALESCE((SELECT h.name FROM name h WHERE h.place_id = p.id AND %2 "
        "AND COALESCE(h.kind, '') NOT IN ('translit', 'core') "
        "ORDER BY COALESCE(h.kind, '') <> 'main', h.rowid LIMIT 1), '') "
        "FROM (SELECT DISTINCT n.place_id AS id FROM name n WHERE %3 LIMIT ?) AS t "
        "CROSS JOIN place p ON p.id = t.id")
        .arg(obozy ? QStringLiteral("COALESCE(p.country, '')") : QStringLiteral("''"), warunekH, warunekN);
}

const char* const kSqlNazw = "SELECT name, COALESCE(lang, '') AS lang, kind FROM name WHERE place_id = ? "
                             "AND kind NOT IN (?, ?, ?) ORDER BY rowid";

// The parameters of SqlSzukania: the condition's values for the hit column,
// again for the entries, then the limit.
TKroParamy ParametrySzukania(const QString& klucz, bool dokladnie, qint32 limit)
{
    TKroParamy warunek = {ParamTekst(klucz)};
    if (!dokladnie)
        warunek.append(ParamTekst(klucz + QString::fromUcs4(U"\U0010FFFF", 1)));
    return PolaczParamy(PolaczParamy(warunek, warunek), {ParamLiczba(limit)});
}

// Opens one file; false, with the reason, for a file that cannot serve as
// an index. A file without the tables place and name is no index at all
// and is passed over without a reason.
bool OtworzSpis(const QString& plik, TOtwartySpis& wynik, QString& powod)
{
    auto baza = std::make_unique<TKroDb>();
    try {
        baza->OtworzDoOdczytu(plik);
        if (!TabelaPliku(*baza, "place") || !TabelaPliku(*baza, "name"))
            return false;
        const bool maMeta = TabelaPliku(*baza, "meta");
        if (maMeta)
            powod = BrakKolumn(*baza, plik, "meta", kKolumnyMeta);
        if (powod.isEmpty())
            powod = BrakKolumn(*baza, plik, "name", kKolumnyName);
        const bool obozy = RowneAscii(Przytnij(Meta(*baza, powod.isEmpty() && maMeta, "kind")), "camps");
        if (powod.isEmpty())
            powod = BrakKolumn(*baza, plik, "place", kKolumnyPlace, obozy ? "country" : nullptr);
        if (!powod.isEmpty())
            return false;

        TSpis& s = wynik.Info;
        s.Plik = QFileInfo(plik).absoluteFilePath();
        s.Kraj = WielkieAscii(Przytnij(Meta(*baza, maMeta, "country")));
        if (s.Kraj.isEmpty())
            s.Kraj = WielkieAscii(QFileInfo(plik).completeBaseName());
        s.Zrodlo = Meta(*baza, maMeta, "source");
        s.DataZrodla = Meta(*baza, maMeta, "source_date");
        s.Miejsc = Meta(*baza, maMeta, "places").toInt();
        s.Obozy = obozy;

        // Every query the unit runs on an index must prepare on this file
        // (a table without rowids, say, would fail at the first search).
        try {
            baza->Wiersze(SqlSzukania(obozy, false), ParametrySzukania(QStringLiteral("a"), false, 0));
            baza->Wiersze(QLatin1String(kSqlNazw),
                {ParamLiczba(0), ParamTekst(QStringLiteral("main")), ParamTekst(QStringLiteral("translit")),
                    ParamTekst(QStringLiteral("core"))});
        } catch (const EKroDb& e) {
            powod = Formatuj(rsZlyFormat, {plik, e.Komunikat()});
            return false;
        }
    } catch (const EKroDb& e) {
        powod = Formatuj(rsNieBaza, {plik, e.Komunikat()});
        return false;
    }
    wynik.Baza = std::move(baza);
    return true;
}

TPozycjaSpisu CzytajPozycje(const TKroWiersze& w, const TSpis& spis)
{
    TPozycjaSpisu p;
    p.Spis = spis.Kraj;
    p.Kraj = spis.Obozy ? WielkieAscii(Przytnij(w.PoleNr(13).JakoTekst())) : spis.Kraj;
    p.Id = w.PoleNr(0).JakoLiczba64();
    p.Nazwa = w.PoleNr(1).JakoTekst();
    p.Rodzaj = w.PoleNr(2).JakoTekst();
    p.RodzajZrodlowy = w.PoleNr(3).JakoTekst();
    p.Nadrzedne = w.PoleNr(4).JakoTekst();
    p.NadrzedneZewn = w.PoleNr(5).JakoTekst();
    p.MaWspolrzedne = !w.PoleNr(6).CzyNull() && !w.PoleNr(7).CzyNull();
    if (p.MaWspolrzedne) {
        // Seven places, halves to even (the default rounding mode).
        p.Lat = std::nearbyint(w.PoleNr(6).JakoUlamek() * 1e7) / 1e7;
        p.Lon = std::nearbyint(w.PoleNr(7).JakoUlamek() * 1e7) / 1e7;
    }
    p.Jednostka1 = w.PoleNr(8).JakoTekst();
    p.Jednostka2 = w.PoleNr(9).JakoTekst();
    p.Jednostka3 = w.PoleNr(10).JakoTekst();
    p.IdZewnetrzne = w.PoleNr(11).JakoTekst();
    p.Ludnosc = w.PoleNr(12).JakoLiczba64();
    p.Trafienie = w.PoleNr(14).JakoTekst();
    if (p.Trafienie == p.Nazwa)
        p.Trafienie.clear();
    p.Zrodlo = spis.Zrodlo;
    return p;
}

} // namespace

// ---------------------------------------------------------------- index files

QString KatalogSpisow()
{
    return SciezkaProgramu(QStringLiteral("slowniki/miejscowosci/"));
}

void OtworzSpisy()
{
    TPamiecSpisow& pamiec = Pamiec();
    if (!pamiec.spisy.empty())
        return;
    pamiec.odrzucone.clear();
    const QDir katalog(KatalogSpisow());
    const QStringList pliki
        = katalog.entryList({QStringLiteral("*.db")}, QDir::Files | QDir::Readable | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString& nazwa : pliki) {
        const QString plik = katalog.filePath(nazwa);
        TOtwartySpis spis;
        QString powod;
        if (OtworzSpis(plik, spis, powod))
            pamiec.spisy.push_back(std::move(spis));
        else if (!powod.isEmpty())
            pamiec.odrzucone.append({QFileInfo(plik).absoluteFilePath(), powod});
    }
    const QString kraj = WielkieAscii(Przytnij(KrajUzytkownika()));
    std::stable_sort(pamiec.spisy.begin(), pamiec.spisy.end(), [&kraj](const TOtwartySpis& a, const TOtwartySpis& b) {
        const bool swojA = a.Info.Kraj == kraj;
        const bool swojB = b.Info.Kraj == kraj;
        if (swojA != swojB)
            return swojA;
        return !swojA && a.Info.Kraj < b.Info.Kraj;
    });
}

TSpisy ListaSpisow()
{
    OtworzSpisy();
    TSpisy wynik;
    for (const TOtwartySpis& s : Pamiec().spisy)
        wynik.append(s.Info);
    return wynik;
}

TSpisyOdrzucone OdrzuconeSpisy()
{
    return Pamiec().odrzucone;
}

QString KomunikatOdrzuconychSpisow()
{
    const TSpisyOdrzucone& odrzucone = Pamiec().odrzucone;
    if (odrzucone.isEmpty())
        return QString();
    QStringList linie = {rsOdrzucone};
    for (const TSpisOdrzucony& o : odrzucone)
        linie.append(o.Powod);
    return linie.join(QStringLiteral("\r\n"));
}

void ZamknijSpisy()
{
    Pamiec().spisy.clear();
    Pamiec().odrzucone.clear();
}

// ---------------------------------------------------------------- search

TPozycjeSpisu SzukajWSpisach(const QString& nazwa, const QString& kraj, qint32 limit, bool dokladnie)
{
    const QString klucz = KluczSzukania(nazwa);
    if (klucz.isEmpty() || limit < 1)
        return {};
    OtworzSpisy();
    const QString filtr = WielkieAscii(Przytnij(kraj));
    const TKroParamy parametry = ParametrySzukania(klucz, dokladnie, limit);
    TPozycjeSpisu wynik;
    for (const TOtwartySpis& s : Pamiec().spisy) {
        if (!filtr.isEmpty() && s.Info.Kraj != filtr)
            continue;
        for (auto w = s.Baza->Wiersze(SqlSzukania(s.Info.Obozy, dokladnie), parametry); !w->KoniecWierszy; w->Dalej())
            wynik.append(CzytajPozycje(*w, s.Info));
    }
    SortujPozycje(wynik, klucz);
    if (wynik.size() > limit)
        wynik.resize(limit);
    return wynik;
}

TPozycjeSpisu SzukajMiejscowosci(const QString& nazwa, const QString& kraj, qint32 limit)
{
    return SzukajWSpisach(nazwa, kraj, limit, false);
}

TPozycjeSpisu SzukajDokladnie(const QString& nazwa, const QString& kraj)
{
    return SzukajWSpisach(nazwa, kraj, 500, true);
}

void SortujPozycje(TPozycjeSpisu& pozycje, const QString& klucz)
{
    struct TKlucze {
        bool dokladna;
        qint32 ranga;
        qint64 ludnosc;
        qsizetype nr;
    };
    QVector<TKlucze> k;
    k.reserve(pozycje.size());
    for (qsizetype i = 0; i < pozycje.size(); ++i)
        k.append({KluczSzukania(pozycje.at(i).Nazwa) == klucz, RangaRodzaju(pozycje.at(i).Rodzaj),
            pozycje.at(i).Ludnosc, i});
    std::stable_sort(k.begin(), k.end(), [&pozycje](const TKlucze& a, const TKlucze& b) {
        if (a.dokladna != b.dokladna)
            return a.dokladna;
        if (a.ranga != b.ranga)
            return a.ranga < b.ranga;
        if (a.ludnosc != b.ludnosc)
            return a.ludnosc > b.ludnosc;
        return pozycje.at(a.nr).Nazwa.compare(pozycje.at(b.nr).Nazwa, Qt::CaseInsensitive) < 0;
    });
    TPozycjeSpisu wynik;
    wynik.reserve(pozycje.size());
    for (const TKlucze& x : k)
        wynik.append(pozycje.at(x.nr));
    pozycje = wynik;
}

// ---------------------------------------------------------------- one hit

QString KrajPozycji(const TPozycjaSpisu& p)
{
    return p.Spis.isEmpty() ? p.Kraj : p.Spis;
}

TKroDb* BazaPozycji(const TPozycjaSpisu& p)
{
    const QString kod = KrajPozycji(p);
    for (const TOtwartySpis& s : Pamiec().spisy)
        if (s.Info.Kraj == kod)
            return s.Baza.get();
    return nullptr;
}

TNazwySpisu NazwyPozycji(const TPozycjaSpisu& p)
{
    TNazwySpisu wynik;
    TKroDb* baza = BazaPozycji(p);
    if (!baza)
        return wynik;
    for (auto w = baza->Wiersze(QLatin1String(kSqlNazw),
             {ParamLiczba(p.Id), ParamTekst(QStringLiteral("main")), ParamTekst(QStringLiteral("translit")),
                 ParamTekst(QStringLiteral("core"))});
         !w->KoniecWierszy; w->Dalej()) {
        const QString nazwa = w->PoleNr(0).JakoTekst();
        if (nazwa != p.Nazwa)
            wynik.append({nazwa, w->PoleNr(1).JakoTekst(), w->PoleNr(2).JakoTekst()});
    }
    return wynik;
}

QString PodzialDzis(const TPozycjaSpisu& p)
{
    QStringList czesci;
    for (const QString& j : {p.Jednostka1, p.Jednostka2, p.Jednostka3})
        if (!Pusty(j))
            czesci.append(Przytnij(j));
    return czesci.join(QStringLiteral(", "));
}

qint32 RangaRodzaju(const QString& rodzaj)
{
    if (rodzaj == QLatin1String("city"))
        return 0;
    if (rodzaj == QLatin1String("town"))
        return 1;
    if (rodzaj == QLatin1String("village"))
        return 2;
    return 3;
}

// ---------------------------------------------------------------- texts

QString OpisZrodlaSpisu(const TSpis& s)
{
    QString tekst;
    if (s.Zrodlo == QLatin1String("prng"))
        tekst = rsZrodloPrng;
    else if (s.Obozy)
        tekst = rsZrodlaObozow;
    else if (s.Zrodlo == QLatin1String("wikidata"))
        tekst = rsZrodloWikidata;
    else
        tekst = rsZrodloGeonames;
    if (!s.DataZrodla.isEmpty())
        tekst = Formatuj(rsStanNa, {tekst, s.DataZrodla});
    return tekst;
}

QString OpisObozu(const QString& rodzajZrodlowy)
{
    const QStringList pola = rodzajZrodlowy.split(QLatin1Char(';'));
    auto pole = [&pola](int i) { return i < pola.size() ? Przytnij(pola.at(i)) : QString(); };
    QString tekst = rsObozOgolny;
    if (!rodzajZrodlowy.isEmpty())
        tekst = EtykietaKodu(kObozy, MaleAscii(pole(0)), tekst);
    if (!pole(4).isEmpty())
        tekst += QLatin1Char(' ') + Formatuj(rsObozGlownyKomanda, {pole(4)});
    const QString od = pole(1);
    const QString do_ = pole(2);
    if (!od.isEmpty() && !do_.isEmpty())
        tekst += QStringLiteral(", ") + od + QLatin1Char('-') + do_;
    else if (!od.isEmpty())
        tekst += QStringLiteral(", ") + od;
    else if (!do_.isEmpty())
        tekst += QStringLiteral(", -") + do_;
    if (pole(3) == QLatin1String("ww1"))
        tekst += QStringLiteral(", ") + rsIWojna.Tekst();
    return tekst;
}

QString UwagaNazwySpisu(const QString& rodzaj)
{
    if (rodzaj == QLatin1String("hist"))
        return rsNazwaDawna;
    if (rodzaj == QLatin1String("alt"))
        return rsNazwaOboczna;
    if (rodzaj == QLatin1String("foreign"))
        return rsNazwaObca;
    return rsNazwaZeSpisu;
}
