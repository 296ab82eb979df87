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
#include <deque>
#include <string>
#include <string_view>
#include <unordered_map>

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
// UTF-8 bytes SQLite hands over: a text met again costs no conversion.
class TSlownik {
public:
    TSlownik(std::vector<QString>& teksty)
        : teksty_(teksty)
    {
    }
    qint32 Numer(QByteArrayView utf8)
    {
        const std::string_view klucz(utf8.data() ? utf8.data() : "", size_t(utf8.size()));
        const auto it = numery_.find(klucz);
        if (it != numery_.end())
            return it->second;
        bajty_.emplace_back(klucz);
        const qint32 nr = qint32(teksty_.size());
        teksty_.push_back(QString::fromUtf8(utf8));
        numery_.emplace(std::string_view(bajty_.back()), nr);
        return nr;
    }
    qint32 Numer(const QString& t) { return Numer(QByteArrayView(t.toUtf8())); }
    // The given names of a row, joined as the list shows them.
    qint32 Imiona(qint32 imie1, qint32 imie2)
    {
        const quint64 para = (quint64(quint32(imie1)) << 32) | quint32(imie2);
        const auto it = pary_.constFind(para);
        if (it != pary_.cend())
            return *it;
        const qint32 nr = Numer(BezSpacji(teksty_[size_t(imie1)] + u' ' + teksty_[size_t(imie2)]));
        pary_.insert(para, nr);
        return nr;
    }

private:
    std::vector<QString>& teksty_;
    std::deque<std::string> bajty_;
    std::unordered_map<std::string_view, qint32> numery_;
    QHash<quint64, qint32> pary_;
};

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
    if (!Aktualny(db))
        Zbuduj(db);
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
            auto k = db.Kursor(QStringLiteral("SELECT id, sex FROM person ORDER BY id"));
            while (k->Krok()) {
                TOsoba o;
                o.Id = k->KolumnaInt64(0);
                o.Plec = slownik.Numer(k->KolumnaUtf8(1));
                o.Nazwisko = o.GNazwisko = pytajnik;
                o.Rodowe = o.Imiona = o.GRodowe = o.GImiona = pusty;
                osoby_.push_back(o);
            }
        }
        const auto osobaO = [this](qint64 id) -> TOsoba* {
            const auto it = std::lower_bound(
                osoby_.begin(), osoby_.end(), id, [](const TOsoba& o, qint64 szukany) { return o.Id < szukany; });
            return it != osoby_.end() && it->Id == id ? &*it : nullptr;
        };
        {
            // The primary rows (at most one per person, a unique index keeps
            // it so) over the covering index, merged by person id.
            auto k = db.Kursor(
                QStringLiteral("SELECT person_id, surname, maiden, given1, given2 FROM person_name WHERE is_primary = 1 "
                               "AND typeof(person_id) = 'integer' ORDER BY person_id"));
            size_t j = 0;
            qint64 poprzednia = 0;
            bool pierwszy = true;
            while (k->Krok()) {
                const qint64 id = k->KolumnaInt64(0);
                if (!pierwszy && id == poprzednia)
                    continue;
                pierwszy = false;
                poprzednia = id;
                while (j < osoby_.size() && osoby_[j].Id < id)
                    ++j;
                if (j == osoby_.size())
                    break;
                if (osoby_[j].Id != id)
                    continue;
                const TTrzy t = TekstyWiersza(slownik, *k, 1, pytajnik, pusty);
                TOsoba& o = osoby_[j];
                o.Nazwisko = o.GNazwisko = t.nazwisko;
                o.Rodowe = o.GRodowe = t.rodowe;
                o.Imiona = o.GImiona = t.imiona;
            }
        }
        if (formy_) {
            // The display-name rule, asked only for the persons that have a
            // forced row or a row in the language; every other person is
            // shown by the primary row.
            QString kod = KodJezykaZapisu(JezykNazwOsob());
            if (!PoprawnyKodJezyka(kod))
                kod.clear();
            auto k = db.Kursor(QStringLiteral("SELECT s.person_id, n.surname, n.maiden, n.given1, n.given2 FROM "
                                              "(SELECT DISTINCT person_id FROM person_name NOT INDEXED WHERE "
                                              "(is_forced = 1 OR lang = ?) AND typeof(person_id) = 'integer') s "
                                              "LEFT JOIN person_name n ON n.id = ")
                    + SqlNazwyDoPokazania(QStringLiteral("s.person_id")),
                {ParamTekst(kod)});
            while (k->Krok()) {
                TOsoba* o = osobaO(k->KolumnaInt64(0));
                if (!o)
                    continue;
                const TTrzy t = TekstyWiersza(slownik, *k, 1, pytajnik, pusty);
                o->Nazwisko = t.nazwisko;
                o->Rodowe = t.rodowe;
                o->Imiona = t.imiona;
            }
            // Every row in a language (an empty code too), by person.
            auto f = db.Kursor(QStringLiteral("SELECT person_id, surname, maiden, given1, given2 FROM person_name "
                                              "WHERE lang IS NOT NULL AND typeof(person_id) = 'integer' "
                                              "ORDER BY person_id, id"));
            TOsoba* o = nullptr;
            while (f->Krok()) {
                const qint64 id = f->KolumnaInt64(0);
                if (!o || o->Id != id) {
                    o = osobaO(id);
                    if (!o)
                        continue;
                    o->Formy = qint32(formyOsob_.size());
                }
                TForma forma;
                for (int p = 0; p < 4; ++p)
                    if (!f->KolumnaNull(1 + p))
                        forma.Pola[p] = slownik.Numer(f->KolumnaUtf8(1 + p));
                formyOsob_.push_back(forma);
                ++o->IleForm;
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
        struct TKlucz {
            quint64 rangi;
            qint32 osoba;
        };
        std::vector<TKlucz> klucze(n);
        for (size_t i = 0; i < n; ++i)
            klucze[i] = {(quint64(rangi_[size_t(osoby_[i].Nazwisko)]) << 32) | quint32(rangi_[size_t(osoby_[i].Imiona)]),
                qint32(i)};
        // The persons are by id already: the index breaks ties alike.
        std::sort(klucze.begin(), klucze.end(), [](const TKlucz& a, const TKlucz& b) {
            return a.rangi != b.rangi ? a.rangi < b.rangi : a.osoba < b.osoba;
        });
        porzadek_.resize(n);
        pozycja_.resize(n);
        for (size_t r = 0; r < n; ++r) {
            porzadek_[r] = klucze[r].osoba;
            pozycja_[size_t(klucze[r].osoba)] = qint32(r);
        }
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
    TOsobyLista wynik;
    wynik.reserve(qsizetype(porzadek_.size()));
    for (qint32 o : porzadek_)
        wynik.append(Wiersz(o));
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
    const QStringList warianty = WariantyNazwiska(&db, t) + RozwinNazwisko(&db, t);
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
    for (size_t i = 0; i < tekstow; ++i) {
        if (wpisyOd_[i + 1] == wpisyOd_[i])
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
        if (m)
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
            if (it != osoby_.end() && it->Id == id)
                kandydaci.push_back(qint32(it - osoby_.begin()));
        }
    }
    for (qint32& k : kandydaci)
        k = pozycja_[size_t(k)];
    std::sort(kandydaci.begin(), kandydaci.end());
    kandydaci.erase(std::unique(kandydaci.begin(), kandydaci.end()), kandydaci.end());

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
