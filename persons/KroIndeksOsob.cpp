#include "persons/KroIndeksOsob.h"

#include "core/KroDb.h"
#include "core/KroLitery.h"
#include "persons/KroFormyOsoby.h"
#include "persons/KroImiona.h"
#include "persons/KroJezykiZapisu.h"
#include "persons/KroSurnames.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>

namespace {

// A search text longer than this goes to the query, which refuses a pattern
// over SQLite's limit as it always did; the index matches every shorter one.
constexpr qsizetype kNajdluzszyTekst = 4000;

// SQL's TRIM(x): spaces only, at both ends.
QString BezSpacji(const QString& t)
{
    qsizetype od = 0, doZnaku = t.size();
    while (od < doZnaku && t.at(od) == u' ')
        ++od;
    while (doZnaku > od && t.at(doZnaku - 1) == u' ')
        --doZnaku;
    return od == 0 && doZnaku == t.size() ? t : t.mid(od, doZnaku - od);
}

// The distinct texts met while reading, each numbered once, looked up by the
// UTF-8 bytes SQLite hands over (an open-addressing table of their hashes):
// a text met again costs no conversion and no allocation.
class TSlownik {
public:
    TSlownik(std::vector<QString>& teksty)
        : teksty_(teksty)
        , sloty_(1024)
    {
    }
    qint32 Numer(QByteArrayView utf8)
    {
        const std::string_view klucz(utf8.data() ? utf8.data() : "", size_t(utf8.size()));
        const quint64 h = Skrot(klucz);
        size_t maska = sloty_.size() - 1;
        for (size_t i = size_t(h) & maska;; i = (i + 1) & maska) {
            TSlot& s = sloty_[i];
            if (s.nr < 0) {
                const qint32 nr = qint32(teksty_.size());
                bajty_.emplace_back(klucz);
                teksty_.push_back(QString::fromUtf8(utf8));
                s = {h, nr};
                if (teksty_.size() * 2 > sloty_.size())
                    Powieksz();
                return nr;
            }
            if (s.skrot == h && bajty_[size_t(s.nr)] == klucz)
                return s.nr;
        }
    }
    qint32 Numer(const QString& t) { return Numer(QByteArrayView(t.toUtf8())); }
    // The given names of a row, joined as the list shows them.
    qint32 Imiona(qint32 imie1, qint32 imie2)
    {
        const quint64 para = (quint64(quint32(imie1)) << 32) | quint32(imie2);
        if (para == ostatniaPara_)
            return ostatnieImiona_;
        auto it = pary_.constFind(para);
        if (it == pary_.cend())
            it = pary_.insert(para, Numer(BezSpacji(teksty_[size_t(imie1)] + u' ' + teksty_[size_t(imie2)])));
        ostatniaPara_ = para;
        ostatnieImiona_ = *it;
        return *it;
    }

private:
    struct TSlot {
        quint64 skrot = 0;
        qint32 nr = -1;
    };
    static quint64 Skrot(std::string_view s)
    {
        // FNV-1a, mixed at the end so that the low bits index well.
        quint64 h = 1469598103934665603ULL;
        for (const char c : s)
            h = (h ^ quint8(c)) * 1099511628211ULL;
        return h ^ (h >> 29);
    }
    void Powieksz()
    {
        std::vector<TSlot> stare(sloty_.size() * 2);
        stare.swap(sloty_);
        const size_t maska = sloty_.size() - 1;
        for (const TSlot& s : stare)
            if (s.nr >= 0) {
                size_t i = size_t(s.skrot) & maska;
                while (sloty_[i].nr >= 0)
                    i = (i + 1) & maska;
                sloty_[i] = s;
            }
    }
    std::vector<QString>& teksty_;
    std::vector<std::string> bajty_;
    std::vector<TSlot> sloty_;
    QHash<quint64, qint32> pary_;
    quint64 ostatniaPara_ = ~quint64(0);
    qint32 ostatnieImiona_ = -1;
};

// The text trimmed of spaces begins with a letter of the basic Cyrillic
// block, as SQL's TRIM(x) >= 'U+0400' AND TRIM(x) < 'U+0500' compares the
// bytes.
bool CyrylicaNaPoczatku(QByteArrayView t)
{
    qsizetype od = 0, doZnaku = t.size();
    while (od < doZnaku && t[od] == ' ')
        ++od;
    while (doZnaku > od && t[doZnaku - 1] == ' ')
        --doZnaku;
    if (od == doZnaku)
        return false;
    const int a = quint8(t[od]);
    const int b = doZnaku - od >= 2 ? quint8(t[od + 1]) : -1;
    return (a > 0xD0 || (a == 0xD0 && b >= 0x80)) && (a < 0xD4 || (a == 0xD4 && b < 0x80));
}

// A list surname, maiden name and given names of one name row, as the list's
// query computes them.
struct TTrzy {
    qint32 nazwisko, rodowe, imiona;
};

TTrzy TekstyWiersza(TSlownik& s, const TKroKursor& k, int pierwsza, qint32 pytajnik, qint32 pusty)
{
    const QByteArrayView nazwisko = k.KolumnaUtf8(pierwsza);
    const QByteArrayView rodowe = k.KolumnaUtf8(pierwsza + 1);
    const qint32 r = rodowe.isEmpty() ? pusty : s.Numer(rodowe);
    const qint32 n = !nazwisko.isEmpty() ? s.Numer(nazwisko) : !rodowe.isEmpty() ? r : pytajnik;
    return {n, r, s.Imiona(s.Numer(k.KolumnaUtf8(pierwsza + 2)), s.Numer(k.KolumnaUtf8(pierwsza + 3)))};
}

} // namespace

qsizetype TIndeksOsob::ProgWatkow = 200000;

TIndeksOsob::TStan TIndeksOsob::StanRodziny(TKroDb& db)
{
    TStan s;
    if (!db.Otwarta())
        return s;
    s.Polaczenie = db.NumerPolaczenia();
    s.Zmiany = db.ZmianyOsob();
    auto k = db.Kursor(QStringLiteral("PRAGMA data_version"));
    if (k->Krok())
        s.Wersja = k->KolumnaInt64(0);
    s.Jezyk = JezykNazwOsob();
    return s;
}

void TIndeksOsob::Wyczysc()
{
    *this = TIndeksOsob();
}

bool TIndeksOsob::Aktualny(TKroDb& db) const
{
    return zbudowany_ && db.Otwarta() && StanRodziny(db) == stan_;
}

void TIndeksOsob::Odswiez(TKroDb& db)
{
    if (!Aktualny(db) && !OdswiezWMiejscu(db))
        Zbuduj(db);
}

bool TIndeksOsob::OdswiezWMiejscu(TKroDb& db)
{
    if (Aktualny(db))
        return true;
    bool wMiejscu = false;
    try {
        wMiejscu = Popraw(db);
    } catch (...) {
        Wyczysc();
        throw;
    }
    // What the update began is not to be taken for the index.
    if (!wMiejscu)
        Wyczysc();
    wMiejscu_ = wMiejscu;
    return wMiejscu;
}

qint32 TIndeksOsob::OsobaO(qint64 id) const
{
    const auto it = std::lower_bound(
        osoby_.begin(), osoby_.end(), id, [](const TOsoba& o, qint64 szukany) { return o.Id < szukany; });
    return it != osoby_.end() && it->Id == id ? qint32(it - osoby_.begin()) : -1;
}

bool TIndeksOsob::Przed(qint32 a, qint32 b) const
{
    const TOsoba& x = osoby_[size_t(a)];
    const TOsoba& y = osoby_[size_t(b)];
    if (x.Nazwisko != y.Nazwisko)
        if (const int n = PorownajTekstyBinarnie(teksty_[size_t(x.Nazwisko)], teksty_[size_t(y.Nazwisko)]))
            return n < 0;
    if (x.Imiona != y.Imiona)
        if (const int g = PorownajTekstyBinarnie(teksty_[size_t(x.Imiona)], teksty_[size_t(y.Imiona)]))
            return g < 0;
    return x.Id < y.Id;
}

qint32 TIndeksOsob::NumerTekstu(const QString& t)
{
    if (numery_.isEmpty()) {
        numery_.reserve(qsizetype(teksty_.size()));
        for (size_t i = 0; i < teksty_.size(); ++i)
            numery_.insert(teksty_[i], qint32(i));
    }
    const auto it = numery_.constFind(t);
    if (it != numery_.cend())
        return *it;
    const qint32 nr = qint32(teksty_.size());
    teksty_.push_back(t);
    klucze_.push_back(KluczPorownawczy(t));
    numery_.insert(t, nr);
    return nr;
}

bool TIndeksOsob::Popraw(TKroDb& db)
{
    // A few thousand rows at most: beyond that reading the family anew
    // costs little more than the persons one by one.
    constexpr size_t kNajwiecejWierszy = 2000;
    if (!zbudowany_ || !db.Otwarta())
        return false;
    const TStan teraz = StanRodziny(db);
    if (teraz.Polaczenie != stan_.Polaczenie || teraz.Wersja != stan_.Wersja || teraz.Jezyk != stan_.Jezyk)
        return false;
    std::vector<TKroDb::TZmianaOsoby> zmiany;
    if (!db.ZmianyOsobOd(stan_.Zmiany, zmiany))
        return false;
    std::vector<qint64> wierszeNazw, ids;
    for (const TKroDb::TZmianaOsoby& z : zmiany)
        (z.Nazwa ? wierszeNazw : ids).push_back(z.Wiersz);
    for (std::vector<qint64>* v : {&wierszeNazw, &ids}) {
        std::sort(v->begin(), v->end());
        v->erase(std::unique(v->begin(), v->end()), v->end());
    }
    if (wierszeNazw.size() + ids.size() > kNajwiecejWierszy)
        return false;
    TKroOdczyt odczyt(db);
    // A first row in a language, or the last one gone: the search looks
    // at other rows now.
    if (SaFormyWJezykach(&db) != formy_)
        return false;

    // The name rows: the person each belonged to and belongs to now, and
    // their Cyrillic texts.
    std::vector<std::pair<qint64, qint64>> osobyWierszy; // row, person now (-1 none)
    bool cyrylicaZmieniona = false;
    for (const qint64 w : wierszeNazw) {
        qint32 przed = -1;
        if (const auto it = osobaWierszaNowe_.constFind(w); it != osobaWierszaNowe_.cend()) {
            przed = *it;
        } else {
            const auto it2 = std::lower_bound(osobaWiersza_.begin(), osobaWiersza_.end(), std::pair<qint64, qint32>(w, -1));
            if (it2 != osobaWiersza_.end() && it2->first == w)
                przed = it2->second;
        }
        if (przed >= 0)
            ids.push_back(osoby_[size_t(przed)].Id);
        if (const auto c = cyrylicaWiersza_.find(w); c != cyrylicaWiersza_.end()) {
            for (const QString& t : std::as_const(*c))
                if (--ileCyrylicy_[t] <= 0)
                    ileCyrylicy_.remove(t);
            cyrylicaWiersza_.erase(c);
            cyrylicaZmieniona = true;
        }
        auto k = db.KursorPowtarzany(QStringLiteral("SELECT person_id, typeof(person_id) = 'integer', surname, "
                                                    "maiden FROM person_name WHERE id = ?"),
            {ParamLiczba(w)});
        qint64 osobaTeraz = -1;
        if (k->Krok()) {
            QStringList cyrylicaWiersza;
            for (int p = 2; p <= 3; ++p)
                if (const QByteArrayView t = k->KolumnaUtf8(p); !t.isEmpty() && CyrylicaNaPoczatku(t))
                    cyrylicaWiersza << BezSpacji(QString::fromUtf8(t));
            if (!cyrylicaWiersza.isEmpty()) {
                for (const QString& t : std::as_const(cyrylicaWiersza))
                    ++ileCyrylicy_[t];
                cyrylicaWiersza_.insert(w, cyrylicaWiersza);
                cyrylicaZmieniona = true;
            }
            if (k->KolumnaInt64(1) == 1) {
                osobaTeraz = k->KolumnaInt64(0);
                ids.push_back(osobaTeraz);
            }
        }
        osobyWierszy.emplace_back(w, osobaTeraz);
    }
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());

    // The persons read again: the sex and the primary row.
    const qint32 pusty = NumerTekstu(QString());
    const qint32 pytajnik = NumerTekstu(QStringLiteral("?"));
    std::vector<qint32> dotkniete;
    for (const qint64 id : ids) {
        qint32 i = OsobaO(id);
        auto kp = db.KursorPowtarzany(QStringLiteral("SELECT sex FROM person WHERE id = ?"), {ParamLiczba(id)});
        if (!kp->Krok()) {
            if (i >= 0 && !osoby_[size_t(i)].Usunieta) {
                osoby_[size_t(i)].Usunieta = true;
                dotkniete.push_back(i);
            }
            continue;
        }
        const QString plec = kp->KolumnaTekst(0);
        if (i < 0) {
            // The persons stay in id order: one added below the highest id
            // (its number given back by an undo) means reading anew.
            if (!osoby_.empty() && id < osoby_.back().Id)
                return false;
            osoby_.emplace_back();
            osoby_.back().Id = id;
            i = qint32(osoby_.size() - 1);
        }
        TOsoba& o = osoby_[size_t(i)];
        o.Usunieta = false;
        o.Plec = NumerTekstu(plec);
        // The list's three texts of a name row (none: "?").
        const auto teksty = [&](TKroKursor& k, qint32& nazwisko, qint32& rodowe, qint32& imiona) {
            nazwisko = pytajnik;
            rodowe = imiona = pusty;
            if (!k.Krok())
                return;
            const QString n = k.KolumnaTekst(0);
            const QString r = k.KolumnaTekst(1);
            if (!r.isEmpty())
                rodowe = NumerTekstu(r);
            nazwisko = !n.isEmpty() ? NumerTekstu(n) : !r.isEmpty() ? rodowe : pytajnik;
            imiona = NumerTekstu(BezSpacji(k.KolumnaTekst(2) + u' ' + k.KolumnaTekst(3)));
        };
        {
            auto k = db.KursorPowtarzany(QStringLiteral("SELECT surname, maiden, given1, given2 FROM person_name "
                                                        "WHERE person_id = ? AND is_primary = 1 AND typeof(person_id) "
                                                        "= 'integer' ORDER BY id LIMIT 1"),
                {ParamLiczba(id)});
            teksty(*k, o.GNazwisko, o.GRodowe, o.GImiona);
        }
        o.Nazwisko = o.GNazwisko;
        o.Rodowe = o.GRodowe;
        o.Imiona = o.GImiona;
        o.IleForm = 0;
        if (formy_) {
            // The shown row by the display-name rule (the primary one for a
            // person without a forced row or a row in the language), and the
            // rows in a language, after those read before.
            {
                auto k = db.KursorPowtarzany(QStringLiteral("SELECT n.surname, n.maiden, n.given1, n.given2 FROM "
                                                            "(SELECT 1) LEFT JOIN person_name n ON n.id = ")
                        + SqlNazwyDoPokazania(QStringLiteral("?")),
                    {ParamLiczba(id)});
                teksty(*k, o.Nazwisko, o.Rodowe, o.Imiona);
            }
            auto k = db.KursorPowtarzany(QStringLiteral("SELECT surname, maiden, given1, given2 FROM person_name "
                                                        "WHERE person_id = ? AND lang IS NOT NULL AND typeof(person_id) "
                                                        "= 'integer' ORDER BY id"),
                {ParamLiczba(id)});
            o.Formy = qint32(formyOsob_.size());
            while (k->Krok()) {
                TForma f;
                for (int p = 0; p < 4; ++p)
                    if (!k->KolumnaNull(p))
                        f.Pola[p] = NumerTekstu(k->KolumnaTekst(p));
                formyOsob_.push_back(f);
                ++o.IleForm;
            }
        }
        dotkniete.push_back(i);
    }

    // The changed persons out of the order, and each in again at its place.
    zmieniona_.resize(osoby_.size(), false);
    std::vector<bool> poza(osoby_.size(), false);
    for (const qint32 i : dotkniete)
        poza[size_t(i)] = true;
    std::vector<qint32> reszta;
    reszta.reserve(porzadek_.size());
    for (const qint32 i : porzadek_)
        if (!poza[size_t(i)])
            reszta.push_back(i);
    std::vector<qint32> wejda;
    for (const qint32 i : dotkniete)
        if (!osoby_[size_t(i)].Usunieta)
            wejda.push_back(i);
    const auto przed = [this](qint32 a, qint32 b) { return Przed(a, b); };
    std::sort(wejda.begin(), wejda.end(), przed);
    wejda.erase(std::unique(wejda.begin(), wejda.end()), wejda.end());
    std::vector<qint32> nowy;
    nowy.reserve(reszta.size() + wejda.size());
    auto od = reszta.begin();
    for (const qint32 w : wejda) {
        const auto miejsce = std::lower_bound(od, reszta.end(), w, przed);
        nowy.insert(nowy.end(), od, miejsce);
        nowy.push_back(w);
        od = miejsce;
    }
    nowy.insert(nowy.end(), od, reszta.end());
    porzadek_ = std::move(nowy);
    pozycja_.assign(osoby_.size(), -1);
    for (size_t r = 0; r < porzadek_.size(); ++r)
        pozycja_[size_t(porzadek_[r])] = qint32(r);
    for (const qint32 i : dotkniete)
        if (!zmieniona_[size_t(i)]) {
            zmieniona_[size_t(i)] = true;
            zmienione_.push_back(i);
        }
    for (const auto& [w, osoba] : osobyWierszy)
        osobaWierszaNowe_.insert(w, osoba >= 0 ? OsobaO(osoba) : -1);
    if (cyrylicaZmieniona)
        cyrylica_ = ileCyrylicy_.keys();
    stan_ = StanRodziny(db);
    return true;
}

void TIndeksOsob::Zbuduj(TKroDb& db)
{
    Wyczysc();
    try {
        TKroOdczyt odczyt(db);
        stan_ = StanRodziny(db);
        formy_ = SaFormyWJezykach(&db);
        TSlownik slownik(teksty_);
        const qint32 pusty = slownik.Numer(QByteArrayView(""));
        const qint32 pytajnik = slownik.Numer(QByteArrayView("?"));
        {
            // Over the small index of the sexes rather than the table; put
            // in id order here.
            // Room for them by the highest id (a guess the table gives at
            // once), within reason.
            osoby_.reserve(size_t(qBound(qint64(0), db.Liczba(QStringLiteral("SELECT MAX(id) FROM person")), qint64(1) << 24)));
            auto k = db.Kursor(QStringLiteral("SELECT id, sex FROM person"));
            while (k->Krok()) {
                TOsoba o;
                o.Id = k->KolumnaInt64(0);
                o.Plec = slownik.Numer(k->KolumnaUtf8(1));
                o.Nazwisko = o.GNazwisko = pytajnik;
                o.Rodowe = o.Imiona = o.GRodowe = o.GImiona = pusty;
                osoby_.push_back(o);
            }
            // The index gives a run of ids for each sex: the runs are merged.
            const auto wgId = [](const TOsoba& a, const TOsoba& b) { return a.Id < b.Id; };
            std::vector<size_t> granice {0};
            for (size_t i = 1; i < osoby_.size(); ++i)
                if (osoby_[i].Id < osoby_[i - 1].Id)
                    granice.push_back(i);
            if (granice.size() > 16) {
                std::sort(osoby_.begin(), osoby_.end(), wgId);
            } else {
                for (size_t g = 1; g < granice.size(); ++g)
                    std::inplace_merge(osoby_.begin(), osoby_.begin() + qsizetype(granice[g]),
                        g + 1 < granice.size() ? osoby_.begin() + qsizetype(granice[g + 1]) : osoby_.end(), wgId);
            }
        }
        // A person's place by id: straight from a table while the ids are
        // dense, else by halving.
        std::vector<qint32> wgId;
        if (!osoby_.empty() && osoby_.front().Id >= 0 && osoby_.back().Id <= 4 * qint64(osoby_.size()) + 1024) {
            wgId.assign(size_t(osoby_.back().Id) + 1, -1);
            for (size_t i = 0; i < osoby_.size(); ++i)
                wgId[size_t(osoby_[i].Id)] = qint32(i);
        }
        const auto osobaO = [&](qint64 id) -> qint32 {
            if (!wgId.empty())
                return id >= 0 && id < qint64(wgId.size()) ? wgId[size_t(id)] : -1;
            const auto it = std::lower_bound(
                osoby_.begin(), osoby_.end(), id, [](const TOsoba& o, qint64 szukany) { return o.Id < szukany; });
            return it != osoby_.end() && it->Id == id ? qint32(it - osoby_.begin()) : -1;
        };
        // One pass over the name rows: the primary row of each person (at
        // most one, a unique index keeps it so), the rows in a language
        // (when some row has a language code, the search also looks at the
        // primary rows and at those rows), and the persons whose shown row the display-name rule
        // chooses: those with a forced row or a row in the language of names.
        QString kod = KodJezykaZapisu(JezykNazwOsob());
        if (!PoprawnyKodJezyka(kod))
            kod.clear();
        const QByteArray kodUtf8 = kod.toUtf8();
        std::vector<qint32> wybrane;
        struct TFormaOsoby {
            qint32 osoba;
            qint64 wiersz;
            TForma forma;
        };
        std::vector<TFormaOsoby> formy;
        {
            auto k = db.Kursor(QStringLiteral("SELECT person_id, id, is_primary, is_forced, lang, surname, maiden, "
                                              "given1, given2, typeof(person_id) = 'integer' FROM person_name"));
            std::vector<bool> maGlowny(osoby_.size(), false);
            std::vector<bool> wybrana(osoby_.size(), false);
            osobaWiersza_.reserve(osoby_.size());
            while (k->Krok()) {
                // The surnames and maiden names of every row that begin with
                // a Cyrillic letter, for the search by a Latin rendering.
                QStringList cyrylicaWiersza;
                for (int p = 5; p <= 6; ++p)
                    if (const QByteArrayView t = k->KolumnaUtf8(p); !t.isEmpty() && CyrylicaNaPoczatku(t))
                        cyrylicaWiersza << BezSpacji(QString::fromUtf8(t));
                if (!cyrylicaWiersza.isEmpty()) {
                    for (const QString& t : std::as_const(cyrylicaWiersza))
                        ++ileCyrylicy_[t];
                    cyrylicaWiersza_.insert(k->KolumnaInt64(1), cyrylicaWiersza);
                }
                if (k->KolumnaInt64(9) != 1)
                    continue;
                const qint32 i = osobaO(k->KolumnaInt64(0));
                if (i < 0)
                    continue;
                osobaWiersza_.emplace_back(k->KolumnaInt64(1), i);
                const bool jezyk = !k->KolumnaNull(4);
                const QByteArrayView kodWiersza = k->KolumnaUtf8(4);
                if (!k->KolumnaNull(2) && k->KolumnaInt64(2) == 1 && !maGlowny[size_t(i)]) {
                    maGlowny[size_t(i)] = true;
                    const TTrzy t = TekstyWiersza(slownik, *k, 5, pytajnik, pusty);
                    TOsoba& o = osoby_[size_t(i)];
                    o.Nazwisko = o.GNazwisko = t.nazwisko;
                    o.Rodowe = o.GRodowe = t.rodowe;
                    o.Imiona = o.GImiona = t.imiona;
                }
                if (((!k->KolumnaNull(3) && k->KolumnaInt64(3) == 1) || (jezyk && kodWiersza == kodUtf8))
                    && !wybrana[size_t(i)]) {
                    wybrana[size_t(i)] = true;
                    wybrane.push_back(i);
                }
                if (jezyk) {
                    TFormaOsoby f {i, k->KolumnaInt64(1), {}};
                    for (int p = 0; p < 4; ++p)
                        if (!k->KolumnaNull(5 + p))
                            f.forma.Pola[p] = slownik.Numer(k->KolumnaUtf8(5 + p));
                    formy.push_back(f);
                }
            }
            cyrylica_ = ileCyrylicy_.keys();
            if (!std::is_sorted(osobaWiersza_.begin(), osobaWiersza_.end()))
                std::sort(osobaWiersza_.begin(), osobaWiersza_.end());
        }
        if (formy_) {
            std::sort(formy.begin(), formy.end(), [](const TFormaOsoby& a, const TFormaOsoby& b) {
                return a.osoba != b.osoba ? a.osoba < b.osoba : a.wiersz < b.wiersz;
            });
            formyOsob_.reserve(formy.size());
            for (const TFormaOsoby& f : formy) {
                TOsoba& o = osoby_[size_t(f.osoba)];
                if (o.IleForm == 0)
                    o.Formy = qint32(formyOsob_.size());
                formyOsob_.push_back(f.forma);
                ++o.IleForm;
            }
            // The shown row of the chosen persons by the display-name rule
            // itself: one statement for each of a few, one over the rows for
            // many.
            const QString kolumny = QStringLiteral("n.surname, n.maiden, n.given1, n.given2");
            const auto pokazana = [&](qint32 i, const TKroKursor& k, int pierwsza) {
                const TTrzy t = TekstyWiersza(slownik, k, pierwsza, pytajnik, pusty);
                TOsoba& o = osoby_[size_t(i)];
                o.Nazwisko = t.nazwisko;
                o.Rodowe = t.rodowe;
                o.Imiona = t.imiona;
            };
            if (wybrane.size() <= 2000) {
                const QString sql = QStringLiteral("SELECT ") + kolumny
                    + QStringLiteral(" FROM (SELECT 1) LEFT JOIN person_name n ON n.id = ")
                    + SqlNazwyDoPokazania(QStringLiteral("?"));
                for (qint32 i : wybrane) {
                    auto k = db.KursorPowtarzany(sql, {ParamLiczba(osoby_[size_t(i)].Id)});
                    if (k->Krok())
                        pokazana(i, *k, 0);
                }
            } else {
                auto k = db.Kursor(QStringLiteral("SELECT s.person_id, ") + kolumny
                        + QStringLiteral(" FROM (SELECT DISTINCT person_id FROM person_name NOT INDEXED WHERE "
                                         "(is_forced = 1 OR lang = ?) AND typeof(person_id) = 'integer') s "
                                         "LEFT JOIN person_name n ON n.id = ")
                        + SqlNazwyDoPokazania(QStringLiteral("s.person_id")),
                    {ParamTekst(kod)});
                while (k->Krok()) {
                    const qint32 i = osobaO(k->KolumnaInt64(0));
                    if (i >= 0)
                        pokazana(i, *k, 1);
                }
            }
        }
    } catch (...) {
        Wyczysc();
        throw;
    }

    // The texts ranked once in the list's order, the persons then ordered by
    // the ranks of their surname and given names, and by id.
    const size_t tekstow = teksty_.size();
    klucze_.reserve(tekstow);
    for (const QString& t : teksty_)
        klucze_.push_back(KluczPorownawczy(t));
    {
        std::vector<qint32> wgRangi(tekstow);
        for (size_t i = 0; i < tekstow; ++i)
            wgRangi[i] = qint32(i);
        std::sort(wgRangi.begin(), wgRangi.end(), [this](qint32 a, qint32 b) {
            return PorownajTekstyBinarnie(teksty_[size_t(a)], teksty_[size_t(b)]) < 0;
        });
        rangi_.resize(tekstow);
        for (size_t r = 0; r < tekstow; ++r)
            rangi_[size_t(wgRangi[r])] = qint32(r);
    }
    const size_t n = osoby_.size();
    {
        // Two stable counting passes over the persons in id order: by the
        // rank of the given names, then by the rank of the surname.
        std::vector<qint32> licznik(tekstow + 1);
        std::vector<qint32> poImionach(n);
        const auto przebieg = [&](const std::vector<qint32>& wejscie, std::vector<qint32>& wyjscie, auto ranga) {
            std::fill(licznik.begin(), licznik.end(), 0);
            for (qint32 i : wejscie)
                ++licznik[size_t(ranga(i)) + 1];
            for (size_t t = 0; t < tekstow; ++t)
                licznik[t + 1] += licznik[t];
            for (qint32 i : wejscie)
                wyjscie[size_t(licznik[size_t(ranga(i))]++)] = i;
        };
        std::vector<qint32> wgId(n);
        for (size_t i = 0; i < n; ++i)
            wgId[i] = qint32(i);
        przebieg(wgId, poImionach, [this](qint32 i) { return rangi_[size_t(osoby_[size_t(i)].Imiona)]; });
        porzadek_.resize(n);
        przebieg(poImionach, porzadek_, [this](qint32 i) { return rangi_[size_t(osoby_[size_t(i)].Nazwisko)]; });
        pozycja_.resize(n);
        for (size_t r = 0; r < n; ++r)
            pozycja_[size_t(porzadek_[r])] = qint32(r);
    }
    {
        // Every text a person is searched by, once per person.
        std::vector<qint32> ile(tekstow + 1, 0);
        std::vector<qint32> swoje;
        const auto teksty = [&](const TOsoba& o) {
            swoje.assign({o.Nazwisko, o.Rodowe, o.Imiona});
            if (formy_) {
                swoje.insert(swoje.end(), {o.GNazwisko, o.GRodowe, o.GImiona});
                for (qint32 f = o.Formy; f < o.Formy + o.IleForm; ++f)
                    for (qint32 pole : formyOsob_[size_t(f)].Pola)
                        if (pole >= 0)
                            swoje.push_back(pole);
            }
            std::sort(swoje.begin(), swoje.end());
            swoje.erase(std::unique(swoje.begin(), swoje.end()), swoje.end());
        };
        for (const TOsoba& o : osoby_) {
            teksty(o);
            for (qint32 t : swoje)
                ++ile[size_t(t) + 1];
        }
        for (size_t t = 0; t < tekstow; ++t)
            ile[t + 1] += ile[t];
        wpisyOd_ = ile;
        wpisy_.resize(size_t(ile[tekstow]));
        for (size_t i = 0; i < n; ++i) {
            teksty(osoby_[i]);
            for (qint32 t : swoje)
                wpisy_[size_t(ile[size_t(t)]++)] = qint32(i);
        }
    }
    zbudowany_ = true;
}

TOsobaWiersz TIndeksOsob::Wiersz(qint32 osoba) const
{
    const TOsoba& o = osoby_[size_t(osoba)];
    TOsobaWiersz w;
    w.Id = o.Id;
    w.Nazwisko = teksty_[size_t(o.Nazwisko)];
    w.Imiona = teksty_[size_t(o.Imiona)];
    w.Plec = teksty_[size_t(o.Plec)];
    return w;
}

TOsobyLista TIndeksOsob::Cala() const
{
    const size_t n = porzadek_.size();
    TOsobyLista wynik(static_cast<qsizetype>(n));
    TOsobaWiersz* wiersze = wynik.data();
    // Rows [od, do) from a set of texts of their own: the threads of a long
    // list then share no text (and no count of its users) with one another.
    const auto wypelnij = [&](size_t od, size_t doWiersza, const std::vector<QString>& teksty) {
        for (size_t r = od; r < doWiersza; ++r) {
            const TOsoba& o = osoby_[size_t(porzadek_[r])];
            TOsobaWiersz& w = wiersze[r];
            w.Id = o.Id;
            w.Nazwisko = teksty[size_t(o.Nazwisko)];
            w.Imiona = teksty[size_t(o.Imiona)];
            w.Plec = teksty[size_t(o.Plec)];
        }
    };
    const size_t watkow = qsizetype(n) < ProgWatkow ? 1 : qBound<size_t>(1, std::thread::hardware_concurrency(), 4);
    if (watkow == 1) {
        wypelnij(0, n, teksty_);
        return wynik;
    }
    std::vector<std::vector<QString>> kopie(watkow - 1);
    std::vector<std::thread> watki;
    const size_t czesc = (n + watkow - 1) / watkow;
    try {
        for (size_t w = 1; w < watkow; ++w)
            watki.emplace_back([&, w] {
                std::vector<QString>& wlasne = kopie[w - 1];
                wlasne.reserve(teksty_.size());
                for (const QString& t : teksty_)
                    wlasne.push_back(QString(t.constData(), t.size()));
                wypelnij(qMin(n, w * czesc), qMin(n, (w + 1) * czesc), wlasne);
            });
    } catch (const std::system_error&) {
        // No more threads to be had: this one fills what is left.
    }
    const size_t gotowe = 1 + watki.size();
    wypelnij(0, qMin(n, czesc), teksty_);
    if (gotowe < watkow)
        wypelnij(qMin(n, gotowe * czesc), n, teksty_);
    for (std::thread& t : watki)
        t.join();
    return wynik;
}

TOsobyLista TIndeksOsob::Szukaj(TKroDb& db, const QString& filtr) const
{
    const QString t = filtr.trimmed();
    if (t.isEmpty())
        return Cala();
    if (t.size() > kNajdluzszyTekst)
        return SzukajOsobBezDat(db, filtr);
    // The conditions of the list's search, each matched once per distinct
    // text: 1 the text holds the search text (the like pattern), 2 it is a
    // surname variant or a double surname with one, 4 its words hold a
    // given-name variant.
    const QString wzor = u'%' + t + u'%';
    const QString kluczWzoru = KluczPorownawczy(wzor);
    const QStringList warianty = WariantyNazwiska(&db, t) + RozwinNazwisko(&db, t, cyrylica_);
    const QSet<QString> rowne(warianty.cbegin(), warianty.cend());
    struct TWzor {
        QString wzor, klucz;
    };
    std::vector<TWzor> podwojne;
    for (const QString& v : warianty)
        for (const QString& w : {v + QStringLiteral("-%"), QStringLiteral("%-") + v})
            podwojne.push_back({w, KluczPorownawczy(w)});
    std::vector<TWzor> imiona;
    for (const QString& g : WariantyImienia(t, QString())) {
        const QString w = QStringLiteral("% ") + g + QStringLiteral(" %");
        imiona.push_back({w, KluczPorownawczy(w)});
    }
    const size_t tekstow = teksty_.size();
    std::vector<quint8> maska(tekstow, 0);
    std::vector<qint32> kandydaci;
    // The texts of the persons changed in place are matched whoever else
    // holds them, and those persons are looked at by every search.
    std::vector<bool> tekstyZmienionych;
    if (!zmienione_.empty()) {
        tekstyZmienionych.assign(tekstow, false);
        for (const qint32 i : zmienione_) {
            const TOsoba& o = osoby_[size_t(i)];
            if (o.Usunieta)
                continue;
            for (const qint32 t : {o.Nazwisko, o.Rodowe, o.Imiona, o.GNazwisko, o.GRodowe, o.GImiona})
                tekstyZmienionych[size_t(t)] = true;
            for (qint32 f = o.Formy; f < o.Formy + o.IleForm; ++f)
                for (const qint32 pole : formyOsob_[size_t(f)].Pola)
                    if (pole >= 0)
                        tekstyZmienionych[size_t(pole)] = true;
            kandydaci.push_back(i);
        }
    }
    for (size_t i = 0; i < tekstow; ++i) {
        const bool wSpisie = i + 1 < wpisyOd_.size() && wpisyOd_[i + 1] != wpisyOd_[i];
        if (!wSpisie && (tekstyZmienionych.empty() || !tekstyZmienionych[i]))
            continue;
        const QString& k = klucze_[i];
        quint8 m = 0;
        if (PasujeLikeKlucze(k, kluczWzoru, wzor))
            m |= 1;
        if (rowne.contains(teksty_[i]))
            m |= 2;
        else if (k.contains(u'-'))
            for (const TWzor& w : podwojne)
                if (PasujeLikeKlucze(k, w.klucz, w.wzor)) {
                    m |= 2;
                    break;
                }
        if (!imiona.empty()) {
            const QString slowa = u' ' + k + u' ';
            for (const TWzor& w : imiona)
                if (PasujeLikeKlucze(slowa, w.klucz, w.wzor)) {
                    m |= 4;
                    break;
                }
        }
        maska[i] = m;
        if (m && wSpisie)
            kandydaci.insert(kandydaci.end(), wpisy_.begin() + wpisyOd_[i], wpisy_.begin() + wpisyOd_[i + 1]);
    }
    // The record number as typed.
    bool maNumer = false;
    qint64 numer = 0;
    {
        bool liczba = false;
        const qint64 id = t.toLongLong(&liczba);
        if (liczba && QString::number(id) == t) {
            numer = id;
            maNumer = true;
            const auto it = std::lower_bound(
                osoby_.begin(), osoby_.end(), id, [](const TOsoba& o, qint64 szukany) { return o.Id < szukany; });
            if (it != osoby_.end() && it->Id == id && !it->Usunieta)
                kandydaci.push_back(qint32(it - osoby_.begin()));
        }
    }
    // A person deleted since has no place in the list.
    for (qint32& k : kandydaci)
        k = pozycja_[size_t(k)];
    std::sort(kandydaci.begin(), kandydaci.end());
    kandydaci.erase(std::unique(kandydaci.begin(), kandydaci.end()), kandydaci.end());
    kandydaci.erase(kandydaci.begin(), std::lower_bound(kandydaci.begin(), kandydaci.end(), 0));

    const auto wiersz = [&](qint32 nazwisko, qint32 rodowe, qint32 imiona) {
        return (maska[size_t(nazwisko)] & 3) || (maska[size_t(rodowe)] & 3) || (maska[size_t(imiona)] & 5);
    };
    TOsobyLista wynik;
    for (qint32 pozycja : kandydaci) {
        const qint32 i = porzadek_[size_t(pozycja)];
        const TOsoba& o = osoby_[size_t(i)];
        bool pasuje = (maNumer && o.Id == numer) || wiersz(o.Nazwisko, o.Rodowe, o.Imiona);
        if (!pasuje && formy_) {
            pasuje = wiersz(o.GNazwisko, o.GRodowe, o.GImiona);
            for (qint32 f = o.Formy; !pasuje && f < o.Formy + o.IleForm; ++f)
                for (qint32 pole : formyOsob_[size_t(f)].Pola)
                    if (pole >= 0 && (maska[size_t(pole)] & 1)) {
                        pasuje = true;
                        break;
                    }
        }
        if (pasuje)
            wynik.append(Wiersz(i));
    }
    return wynik;
}

namespace {

// The list's order as the stored index ix_pname_porzadek holds it: the
// shown surname and the given names of the primary row, then the person.
const QString kNazwiskoListy = QStringLiteral("COALESCE(NULLIF(surname, ''), NULLIF(maiden, ''), '?')");
const QString kImionaListy = QStringLiteral("TRIM(COALESCE(given1, '') || ' ' || COALESCE(given2, ''))");

// The primary rows in the list's order whose keys satisfy warunek, read off
// the index alone: ORDER BY the index's own expressions needs no sort, and
// the person is a column of the index. The keys the condition fixes are left
// out of the order (the planner walks the index for the rest).
QString ZapytaniePorzadku(const QString& warunek, const QString& porzadek)
{
    return QStringLiteral("SELECT person_id, typeof(person_id) = 'integer' FROM person_name WHERE is_primary = 1 AND ")
        + warunek + QStringLiteral(" ORDER BY ") + porzadek;
}

// In their order: the keys before a person without a primary row ("?" and
// no given names), those equal to it, and those after it.
QStringList ZapytaniaPorzadkuListy()
{
    const QString wszystkie = kNazwiskoListy + QStringLiteral(", ") + kImionaListy + QStringLiteral(", person_id");
    return {ZapytaniePorzadku(kNazwiskoListy + QStringLiteral(" < '?'"), wszystkie),
        ZapytaniePorzadku(kNazwiskoListy + QStringLiteral(" = '?' AND ") + kImionaListy + QStringLiteral(" = ''"),
            QStringLiteral("person_id")),
        ZapytaniePorzadku(kNazwiskoListy + QStringLiteral(" = '?' AND ") + kImionaListy + QStringLiteral(" > ''"),
            kImionaListy + QStringLiteral(", person_id")),
        ZapytaniePorzadku(kNazwiskoListy + QStringLiteral(" > '?'"), wszystkie)};
}

} // namespace

qint64 TIndeksOsob::ProgListyBezTekstow = 300000;

QStringList TIndeksOsob::ZapytaniaPorzadku()
{
    return ZapytaniaPorzadkuListy();
}

bool TIndeksOsob::CzytajPorzadek(TKroDb& db, TOsobyLista& lista)
{
    if (!db.Otwarta())
        return false;
    // At most this many persons shown by another row than their primary one
    // are placed among the rest one by one.
    constexpr size_t kNajwiecejWybranych = 2000;
    TKroOdczyt odczyt(db);
    const qint64 najwyzszy = db.Liczba(QStringLiteral("SELECT MAX(id) FROM person"));
    if (najwyzszy < ProgListyBezTekstow)
        return false;
    // With rows in languages, the persons with a forced row or a row in the
    // language of names are shown by the row the display-name rule
    // chooses; every other person by the primary row, in the stored order.
    std::vector<qint64> wybrane;
    if (SaFormyWJezykach(&db)) {
        QString kod = KodJezykaZapisu(JezykNazwOsob());
        if (!PoprawnyKodJezyka(kod))
            kod.clear();
        auto k = db.Kursor(QStringLiteral("SELECT person_id FROM person_name WHERE is_forced = 1 AND "
                                          "typeof(person_id) = 'integer' UNION SELECT person_id FROM person_name "
                                          "WHERE lang = ? AND typeof(person_id) = 'integer'"),
            {ParamTekst(kod)});
        while (k->Krok()) {
            wybrane.push_back(k->KolumnaInt64(0));
            if (wybrane.size() > kNajwiecejWybranych)
                return false;
        }
    }
    // Every person's id, in id order (the small index of the sexes gives a
    // run for each sex).
    std::vector<qint64> ids;
    ids.reserve(size_t(qMin(najwyzszy, qint64(1) << 24)));
    {
        auto k = db.Kursor(QStringLiteral("SELECT id FROM person"));
        while (k->Krok())
            ids.push_back(k->KolumnaInt64(0));
    }
    {
        // The runs merged, or sorted when there are many.
        std::vector<size_t> granice {0};
        for (size_t i = 1; i < ids.size(); ++i)
            if (ids[i] < ids[i - 1])
                granice.push_back(i);
        if (granice.size() > 16) {
            std::sort(ids.begin(), ids.end());
        } else {
            for (size_t g = 1; g < granice.size(); ++g)
                std::inplace_merge(ids.begin(), ids.begin() + qsizetype(granice[g]),
                    g + 1 < granice.size() ? ids.begin() + qsizetype(granice[g + 1]) : ids.end());
        }
    }
    // A person's place among them: by a table while the ids are dense.
    std::vector<qint32> wgId;
    if (!ids.empty() && ids.front() >= 0 && ids.back() <= 4 * qint64(ids.size()) + 1024) {
        wgId.assign(size_t(ids.back()) + 1, -1);
        for (size_t i = 0; i < ids.size(); ++i)
            wgId[size_t(ids[i])] = qint32(i);
    }
    const auto miejsce = [&](qint64 id) -> qint32 {
        if (!wgId.empty())
            return id >= 0 && id < qint64(wgId.size()) ? wgId[size_t(id)] : -1;
        const auto it = std::lower_bound(ids.begin(), ids.end(), id);
        return it != ids.end() && *it == id ? qint32(it - ids.begin()) : -1;
    };
    std::vector<bool> maGlowny(ids.size(), false);
    // The chosen persons stay out of the stored order (as if they had a
    // primary row there).
    std::vector<qint64> wybraneOsoby;
    for (const qint64 id : wybrane)
        if (const qint32 i = miejsce(id); i >= 0) {
            maGlowny[size_t(i)] = true;
            wybraneOsoby.push_back(id);
        }
    const QStringList zapytania = ZapytaniaPorzadkuListy();
    std::vector<std::vector<qint64>> czesci(size_t(zapytania.size()));
    for (qsizetype z = 0; z < zapytania.size(); ++z) {
        std::vector<qint64>& czesc = czesci[size_t(z)];
        auto k = db.Kursor(zapytania.at(z));
        while (k->Krok()) {
            if (k->KolumnaInt64(1) != 1)
                continue;
            const qint64 id = k->KolumnaInt64(0);
            const qint32 i = miejsce(id);
            if (i < 0 || maGlowny[size_t(i)])
                continue;
            maGlowny[size_t(i)] = true;
            czesc.push_back(id);
        }
    }
    // The persons without a primary row share the keys of the second part:
    // among them by id.
    {
        std::vector<qint64>& rowne = czesci[1];
        const size_t od = rowne.size();
        for (size_t i = 0; i < ids.size(); ++i)
            if (!maGlowny[i])
                rowne.push_back(ids[i]);
        std::inplace_merge(rowne.begin(), rowne.begin() + qsizetype(od), rowne.end());
    }
    std::vector<qint64> porzadek;
    porzadek.reserve(ids.size());
    for (const std::vector<qint64>& czesc : czesci)
        porzadek.insert(porzadek.end(), czesc.begin(), czesc.end());
    if (!wybraneOsoby.empty()) {
        // Each chosen person in at its place: found by halving, the texts of
        // the persons it is compared with read one by one.
        struct TKlucz {
            QString nazwisko, imiona;
            qint64 id;
        };
        const auto klucz = [&](TKroKursor& k, qint64 id) -> TKlucz {
            if (!k.Krok())
                return {QStringLiteral("?"), QString(), id};
            const QString nazwisko = k.KolumnaTekst(0);
            const QString rodowe = k.KolumnaTekst(1);
            return {!nazwisko.isEmpty() ? nazwisko : !rodowe.isEmpty() ? rodowe : QStringLiteral("?"),
                BezSpacji(k.KolumnaTekst(2) + u' ' + k.KolumnaTekst(3)), id};
        };
        const QString sqlPokazanej = QStringLiteral("SELECT n.surname, n.maiden, n.given1, n.given2 FROM (SELECT 1) "
                                                    "LEFT JOIN person_name n ON n.id = ")
            + SqlNazwyDoPokazania(QStringLiteral("?"));
        const QString sqlGlownej = QStringLiteral("SELECT surname, maiden, given1, given2 FROM person_name WHERE "
                                                  "person_id = ? AND is_primary = 1 AND typeof(person_id) = 'integer' "
                                                  "ORDER BY id LIMIT 1");
        const auto przed = [](const TKlucz& a, const TKlucz& b) {
            if (const int n = PorownajTekstyBinarnie(a.nazwisko, b.nazwisko))
                return n < 0;
            if (const int g = PorownajTekstyBinarnie(a.imiona, b.imiona))
                return g < 0;
            return a.id < b.id;
        };
        std::vector<TKlucz> klucze;
        for (const qint64 id : wybraneOsoby) {
            auto k = db.KursorPowtarzany(sqlPokazanej, {ParamLiczba(id)});
            klucze.push_back(klucz(*k, id));
        }
        std::sort(klucze.begin(), klucze.end(), przed);
        std::vector<qint64> razem;
        razem.reserve(porzadek.size() + klucze.size());
        size_t od = 0;
        for (const TKlucz& w : klucze) {
            size_t lo = od, hi = porzadek.size();
            while (lo < hi) {
                const size_t mid = lo + (hi - lo) / 2;
                auto k = db.KursorPowtarzany(sqlGlownej, {ParamLiczba(porzadek[mid])});
                if (przed(klucz(*k, porzadek[mid]), w))
                    lo = mid + 1;
                else
                    hi = mid;
            }
            razem.insert(razem.end(), porzadek.begin() + qsizetype(od), porzadek.begin() + qsizetype(lo));
            razem.push_back(w.id);
            od = lo;
        }
        razem.insert(razem.end(), porzadek.begin() + qsizetype(od), porzadek.end());
        porzadek = std::move(razem);
    }
    TOsobyLista wynik(qsizetype(porzadek.size()));
    TOsobaWiersz* w = wynik.data();
    for (size_t r = 0; r < porzadek.size(); ++r) {
        w[r].Id = porzadek[r];
        w[r].NazwyWczytane = false;
    }
    lista = std::move(wynik);
    return true;
}

void TIndeksOsob::UzupelnijNazwyOsob(TKroDb& db, TOsobyLista& osoby, qsizetype od, qsizetype doWiersza)
{
    od = qMax<qsizetype>(od, 0);
    doWiersza = qMin(doWiersza, osoby.size() - 1);
    QHash<qint64, qsizetype> wiersze;
    TKroParamy ids;
    for (qsizetype i = od; i <= doWiersza; ++i)
        if (!osoby.at(i).NazwyWczytane) {
            wiersze.insert(osoby.at(i).Id, i);
            ids += ParamLiczba(osoby.at(i).Id);
        }
    if (ids.isEmpty())
        return;
    // The shown row: the primary one, or with rows in languages the one the
    // display-name rule chooses (which is the primary one for a person
    // without a forced row or a row in the language of names).
    const QString pokazana = SaFormyWJezykach(&db)
        ? QStringLiteral("n.id = ") + SqlNazwyDoPokazania(QStringLiteral("p.id"))
        : QStringLiteral("n.person_id = p.id AND n.is_primary = 1");
    auto k = db.KursorPowtarzany(
        QStringLiteral("SELECT p.id, p.sex, n.surname, n.maiden, n.given1, n.given2 FROM person p LEFT JOIN "
                       "person_name n ON ")
            + pokazana + QStringLiteral(" WHERE p.id IN (") + ZnakiZapytania(int(ids.size())) + QLatin1Char(')'),
        ids);
    // The texts as the index in memory makes them of the same row.
    std::vector<QString> teksty;
    TSlownik slownik(teksty);
    const qint32 pusty = slownik.Numer(QByteArrayView(""));
    const qint32 pytajnik = slownik.Numer(QByteArrayView("?"));
    while (k->Krok()) {
        const auto it = wiersze.constFind(k->KolumnaInt64(0));
        if (it == wiersze.cend())
            continue;
        TOsobaWiersz& w = osoby[*it];
        w.Plec = teksty[size_t(slownik.Numer(k->KolumnaUtf8(1)))];
        const TTrzy t = TekstyWiersza(slownik, *k, 2, pytajnik, pusty);
        w.Nazwisko = teksty[size_t(t.nazwisko)];
        w.Imiona = teksty[size_t(t.imiona)];
    }
    // A person gone meanwhile keeps an empty row until the list is read anew.
    for (qsizetype i : std::as_const(wiersze))
        osoby[i].NazwyWczytane = true;
}
