#include "places/KroAdresy.h"

#include "app/KroNapisy.h"
#include "places/KroTekstMiejsc.h"

#include <QCollator>

namespace {

bool ZaczynaSieCyfra(const QString& s)
{
    return !s.isEmpty() && s[0] >= QLatin1Char('0') && s[0] <= QLatin1Char('9');
}

void ZnajdzLokal(QStringList& w, int od, const TProfilAdresu& profil, TAdres& adres)
{
    for (int i = od; i < w.size(); ++i) {
        const int d = DlugoscPrzedrostka(w[i], profil.ZnacznikiLokalu);
        if (d == 0)
            continue;
        QString wartosc = Przytnij(w[i].mid(d));
        if (wartosc.isEmpty() && i + 1 < w.size()) {
            wartosc = w[i + 1];
            if (ZawieraCyfre(w[i + 1]))
                w.removeAt(i + 1);
        }
        if (ZawieraCyfre(wartosc)) {
            adres.NrLokalu = wartosc;
            w.removeAt(i);
            return;
        }
    }
}

bool RozlozNumerNaPoczatku(QStringList& w, const TProfilAdresu& profil, TAdres& adres)
{
    if (w.size() < 2 || !ZaczynaSieCyfra(w[0]))
        return false;
    const int ukosnik = int(w[0].indexOf(QLatin1Char('/')));
    if (ukosnik >= 0 && Pusty(adres.NrLokalu)) {
        adres.NrLokalu = w[0].left(ukosnik);
        adres.NrDomu = w[0].mid(ukosnik + 1);
    } else {
        adres.NrDomu = w[0];
    }
    int k = 0;
    for (int i = int(w.size()) - 1; i >= 1; --i)
        if (MaKoncowkeUlicy(w[i], profil)) {
            k = i;
            break;
        }
    if (k > 0 && k < w.size() - 1) {
        if (Pusty(adres.Miejscowosc))
            adres.Miejscowosc = ZlaczSlowa(w, k + 1, int(w.size()) - 1);
        adres.Ulica = ZlaczSlowa(w, 1, k);
    } else {
        adres.Ulica = ZlaczSlowa(w, 1, int(w.size()) - 1);
    }
    return true;
}

void RozlozUliceINumer(const QString& tekst, const QString& nazwaMiejsca, const TProfilAdresu& profil,
                       TAdres& adres, bool& pewny)
{
    QStringList w = SlowaTekstu(tekst);
    ZnajdzLokal(w, profil.NumerPrzedUlica ? 0 : 1, profil, adres);
    const QString loc = OdetnijKoncowke(w, nazwaMiejsca, 1);
    if (!Pusty(loc))
        adres.Miejscowosc = loc;
    if (profil.NumerPrzedUlica && RozlozNumerNaPoczatku(w, profil, adres))
        return;
    int k = -1;
    for (int i = int(w.size()) - 1; i >= 1; --i)
        if (ZaczynaSieCyfra(w[i])) {
            k = i;
            break;
        }
    if (k < 0) {
        adres.Ulica = ZlaczSlowa(w, 0, int(w.size()) - 1);
        return;
    }
    const int ukosnik = int(w[k].indexOf(QLatin1Char('/')));
    if (ukosnik >= 0 && Pusty(adres.NrLokalu)) {
        adres.NrDomu = w[k].left(ukosnik);
        adres.NrLokalu = w[k].mid(ukosnik + 1);
    } else {
        adres.NrDomu = w[k];
    }
    adres.Ulica = ZlaczSlowa(w, 0, k - 1);
    if (k < w.size() - 1) {
        pewny = false;
        adres.Notatka = DolaczCzesc(adres.Notatka, ZlaczSlowa(w, k + 1, int(w.size()) - 1), QStringLiteral(" "));
    }
}

} // namespace

QString DolaczCzesc(const QString& a, const QString& b, const QString& sep)
{
    const QString t = Przytnij(b);
    if (t.isEmpty())
        return a;
    if (Pusty(a))
        return t;
    return a + sep + t;
}

bool ZawieraCyfre(const QString& s)
{
    for (const QChar c : s)
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            return true;
    return false;
}

bool WygladaNaNumer(const QString& s)
{
    if (Pusty(s))
        return false;
    for (const QChar c : s) {
        const bool ok = c == QLatin1Char('-') || c == QLatin1Char('/') || (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            || (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) || (c >= QLatin1Char('a') && c <= QLatin1Char('z'));
        if (!ok)
            return false;
    }
    return true;
}

QStringList SlowaTekstu(const QString& tekst)
{
    QStringList w;
    for (const QString& s : Przytnij(tekst).split(QLatin1Char(' ')))
        if (!s.isEmpty())
            w.append(s);
    return w;
}

QString ZlaczSlowa(const QStringList& slowa, int od, int do_)
{
    QString wynik;
    for (int i = qMax(0, od); i <= do_ && i < slowa.size(); ++i)
        wynik = DolaczCzesc(wynik, slowa[i], QStringLiteral(" "));
    return wynik;
}

bool WygladaNaUlice(const QString& czesc, const TProfilAdresu& profil)
{
    if (DlugoscPrzedrostka(czesc, profil.PrzedrostkiUlic) >= 1 || ZawieraCyfre(czesc))
        return true;
    if (!profil.KoncowkiUlic.isEmpty())
        for (const QString& s : SlowaTekstu(czesc))
            if (MaKoncowkeUlicy(s, profil))
                return true;
    return false;
}

QString OdetnijStan(QString& tekst)
{
    QStringList w = SlowaTekstu(tekst);
    if (w.isEmpty())
        return QString();
    const QString s = w.last();
    if (s.size() == 2 && s[0] >= QLatin1Char('A') && s[0] <= QLatin1Char('Z') && s[1] >= QLatin1Char('A')
        && s[1] <= QLatin1Char('Z')) {
        w.removeLast();
        tekst = w.join(QLatin1Char(' '));
        return s;
    }
    return QString();
}

QString OdetnijKoncowke(QStringList& w, const QString& wzor, int minZostaw)
{
    const QStringList p = SlowaTekstu(wzor);
    if (p.isEmpty() || w.size() <= minZostaw + p.size())
        return QString();
    QCollator c;
    c.setCaseSensitivity(Qt::CaseInsensitive);
    const int start = int(w.size() - p.size());
    for (int i = 0; i < p.size(); ++i)
        if (c.compare(w[start + i], p[i]) != 0)
            return QString();
    const QString wynik = w.mid(start).join(QLatin1Char(' '));
    w = w.mid(0, start);
    return wynik;
}

QString BudynekDoOpisu(const TAdres& adres, const TProfilAdresu& profil)
{
    const QString b = Przytnij(adres.Budynek);
    if (!Pusty(profil.PrzedrostekBudynku) && WygladaNaNumer(b))
        return profil.PrzedrostekBudynku + b;
    return b;
}

QString KodKrajuAdresu(const TAdres& adres)
{
    const QString k = Przytnij(adres.KodKraju).toUpper();
    return k.isEmpty() ? KodKrajuZNazwy(adres.Kraj) : k;
}

bool RozlozAdres(const QString& tekst, const QString& kodKraju, const QString& nazwaMiejsca, TAdres& adres,
                 bool& pewny)
{
    adres = TAdres();
    pewny = true;
    bool wynik = false;
    adres.TekstOryginalny = Przytnij(tekst);
    if (adres.TekstOryginalny.isEmpty()) {
        pewny = false;
        return false;
    }
    QString t = tekst;
    t.replace(QLatin1Char(';'), QLatin1Char(','));
    QStringList czesci;
    for (const QString& c : t.split(QLatin1Char(',')))
        if (!Pusty(c))
            czesci.append(Przytnij(c));
    QString kod = Przytnij(kodKraju).toUpper();
    if (czesci.size() >= 2 && !ZawieraCyfre(czesci.last()) && !KodKrajuZNazwy(czesci.last()).isEmpty()) {
        adres.Kraj = czesci.last();
        kod = KodKrajuZNazwy(adres.Kraj);
        czesci.removeLast();
    }
    const TProfilAdresu profil = ProfilKraju(kod);
    adres.KodKraju = kod;
    bool ulica = false;
    for (int i = 0; i < czesci.size(); ++i) {
        const QString& czesc = czesci[i];
        int dl = 0;
        const int p = ZnajdzKodPocztowy(czesc, profil, dl);
        if (p > 0) {
            adres.KodPocztowy = czesc.mid(p - 1, dl);
            QString przed = Przytnij(czesc.left(p - 1));
            const QString po = Przytnij(czesc.mid(p - 1 + dl));
            if (profil.Kod == QLatin1String("US")) {
                const QString stan = OdetnijStan(przed);
                if (!stan.isEmpty())
                    adres.Region = stan;
            }
            if (!ulica && !Pusty(przed) && WygladaNaUlice(przed, profil)) {
                RozlozUliceINumer(przed, nazwaMiejsca, profil, adres, pewny);
                ulica = true;
                if (!po.isEmpty())
                    adres.Miejscowosc = po;
            } else {
                const QString m = Przytnij(przed + QLatin1Char(' ') + po);
                if (!m.isEmpty())
                    adres.Miejscowosc = m;
            }
            wynik = true;
            continue;
        }
        int d = DlugoscPrzedrostka(czesc, profil.ZnacznikiLokalu);
        if (d > 0 && ZawieraCyfre(czesc) && Pusty(adres.NrLokalu)) {
            adres.NrLokalu = Przytnij(czesc.mid(d));
            continue;
        }
        d = DlugoscPrzedrostka(czesc, profil.ZnacznikiDomu);
        if (d > 0 && ZawieraCyfre(czesc)) {
            adres.NrDomu = Przytnij(czesc.mid(d));
            wynik = true;
            continue;
        }
        if (DlugoscPrzedrostka(czesc, profil.ZnacznikiBudynku) > 0) {
            adres.Budynek = czesc;
            continue;
        }
        d = DlugoscPrzedrostka(czesc, profil.SlowaRegionu);
        if (d > 0 && Pusty(adres.Region)) {
            adres.Region = Przytnij(czesc.mid(d));
            continue;
        }
        d = DlugoscPrzedrostka(czesc, profil.SlowaPodregionu);
        if (d > 0 && Pusty(adres.Podregion)) {
            adres.Podregion = Przytnij(czesc.mid(d));
            continue;
        }
        d = DlugoscPrzedrostka(czesc, profil.SlowaGminy);
        if (d > 0 && Pusty(adres.Gmina)) {
            adres.Gmina = Przytnij(czesc.mid(d));
            continue;
        }
        if (!ulica && WygladaNaUlice(czesc, profil)) {
            RozlozUliceINumer(czesc, nazwaMiejsca, profil, adres, pewny);
            ulica = true;
            wynik = true;
            continue;
        }
        if (ulica && Pusty(adres.NrDomu) && ZaczynaSieCyfra(czesc) && WygladaNaNumer(czesc)) {
            adres.NrDomu = czesc;
            continue;
        }
        if (!ZawieraCyfre(czesc)) {
            if (Pusty(adres.Miejscowosc)) {
                adres.Miejscowosc = czesc;
                continue;
            }
            if (profil.WolnaCzescToRegion && Pusty(adres.Region)) {
                adres.Region = czesc;
                continue;
            }
            if (Pusty(adres.Kraj) && i == czesci.size() - 1) {
                adres.Kraj = czesc;
                continue;
            }
        }
        pewny = false;
        adres.Notatka = DolaczCzesc(adres.Notatka, czesc, QStringLiteral(", "));
    }
    if (!wynik)
        pewny = false;
    adres.AutoRozbior = pewny ? 1 : 2;
    return wynik;
}

QString FormatujAdres(const TAdres& adres, bool pelny)
{
    const TProfilAdresu profil = ProfilKraju(KodKrajuAdresu(adres));
    const QString lokal = Przytnij(adres.NrLokalu);
    QString ogon;
    QString wynik;
    if (profil.NumerPrzedUlica) {
        QString linia = DolaczCzesc(Przytnij(adres.NrDomu), adres.Ulica, QStringLiteral(" "));
        if (!lokal.isEmpty()) {
            if (profil.Kod == QLatin1String("US"))
                linia = DolaczCzesc(linia, profil.PrzedrostekLokalu + lokal, QStringLiteral(" "));
            else
                wynik = profil.PrzedrostekLokalu + lokal;
        }
        wynik = DolaczCzesc(wynik, BudynekDoOpisu(adres, profil), QStringLiteral(", "));
        wynik = DolaczCzesc(wynik, linia, QStringLiteral(", "));
        if (pelny) {
            if (profil.Kod == QLatin1String("US"))
                ogon = DolaczCzesc(Przytnij(adres.Miejscowosc),
                                   DolaczCzesc(Przytnij(adres.Region), adres.KodPocztowy, QStringLiteral(" ")),
                                   QStringLiteral(", "));
            else
                ogon = DolaczCzesc(DolaczCzesc(Przytnij(adres.Miejscowosc), adres.Region, QStringLiteral(", ")),
                                   adres.KodPocztowy, QStringLiteral(" "));
        }
    } else if (!Pusty(profil.PrzedrostekDomu)) {
        wynik = Przytnij(adres.Ulica);
        if (!Pusty(adres.NrDomu))
            wynik = DolaczCzesc(wynik, profil.PrzedrostekDomu + Przytnij(adres.NrDomu), QStringLiteral(", "));
        wynik = DolaczCzesc(wynik, BudynekDoOpisu(adres, profil), QStringLiteral(", "));
        if (!lokal.isEmpty())
            wynik = DolaczCzesc(wynik, profil.PrzedrostekLokalu + lokal, QStringLiteral(", "));
        if (pelny) {
            ogon = Przytnij(adres.Miejscowosc);
            ogon = DolaczCzesc(ogon, adres.Podregion, QStringLiteral(", "));
            ogon = DolaczCzesc(ogon, adres.Region, QStringLiteral(", "));
            ogon = DolaczCzesc(ogon, adres.KodPocztowy, QStringLiteral(", "));
        }
    } else {
        QString linia = DolaczCzesc(Przytnij(adres.Ulica), adres.NrDomu, QStringLiteral(" "));
        if (!lokal.isEmpty()) {
            if (profil.PrzedrostekLokalu == QLatin1String("/"))
                linia = linia + QLatin1Char('/') + lokal;
            else
                linia = DolaczCzesc(linia, profil.PrzedrostekLokalu + lokal, QStringLiteral(" "));
        }
        wynik = DolaczCzesc(linia, BudynekDoOpisu(adres, profil), QStringLiteral(", "));
        if (pelny)
            ogon = DolaczCzesc(Przytnij(adres.KodPocztowy), adres.Miejscowosc, QStringLiteral(" "));
    }
    if (pelny) {
        wynik = DolaczCzesc(wynik, ogon, QStringLiteral(", "));
        wynik = DolaczCzesc(wynik, adres.Kraj, QStringLiteral(", "));
    }
    return wynik;
}
