// The diagram's reading of the family: a person or union diagram reads only
// what its walk reaches and must build exactly what the whole family's
// graph builds; a large diagram reads the frames of the whole family in
// passes and must give every frame the text a small one asks for per
// person. Random families with the awkward cases of the fact rules (several
// births, rejected and preferred events, unions with several marriages,
// partner and child orders out of their row order, a third partner,
// secondary parents) and every option that changes the walk or the texts.
#include "diagram/KroDiagram.h"
#include "tests/diagram/DiagramTestowy.h"
#include "tests/diagram/LosoweRodziny.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

class KroDiagramWczytanie : public TDiagramTestu {
protected:
    TLosowanie los_ {1};
    QList<qint64> osoby_;
    QList<qint64> zwiazki_;

    // An event of a person (osoba) or of a union (zwiazek).
    void Fakt(qint64 osoba, qint64 zwiazek, const QString& typ, int rok, const QString& status, bool preferowany)
    {
        const bool pelna = rok && los_.Szansa(50);
        Wstaw(QStringLiteral("INSERT INTO event(uuid, event_type, scope, person_id, union_id, date_y, date_m, date_d, "
                             "date_text, date_sort, place_text, fact_status, is_preferred) "
                             "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            {ParamTekst(NowyId()), ParamTekst(typ),
                ParamTekst(osoba ? QStringLiteral("person") : QStringLiteral("union")),
                osoba ? ParamLiczba(osoba) : ParamNull(), zwiazek ? ParamLiczba(zwiazek) : ParamNull(),
                rok ? ParamLiczba(rok) : ParamNull(), pelna ? ParamLiczba(1 + los_.Do(12)) : ParamNull(),
                pelna ? ParamLiczba(1 + los_.Do(28)) : ParamNull(),
                rok ? ParamNull() : ParamTekst(QStringLiteral("około wojny")),
                rok ? ParamLiczba(rok * 10000 + los_.Do(1000)) : ParamNull(),
                los_.Szansa(60) ? ParamTekst(QStringLiteral("Miasto %1").arg(los_.Do(9))) : ParamNull(),
                ParamTekst(status), ParamLiczba(preferowany ? 1 : 0)});
    }

    // A person's or union's facts of one type: none, one, one rejected, or
    // several with one of them preferred and another rejected.
    void Fakty(qint64 osoba, qint64 zwiazek, const QString& typ, int rok)
    {
        const int r = los_.Do(10);
        if (r < 3)
            return;
        if (r < 7) {
            Fakt(osoba, zwiazek, typ, rok, QString(), false);
        } else if (r == 7) {
            Fakt(osoba, zwiazek, typ, rok, QStringLiteral("rejected"), false);
        } else {
            Fakt(osoba, zwiazek, typ, rok + 3, QStringLiteral("rejected"), false);
            Fakt(osoba, zwiazek, typ, rok - 2, QStringLiteral("probable"), false);
            Fakt(osoba, zwiazek, typ, los_.Szansa(50) ? rok : 0, QString(), los_.Szansa(70));
        }
    }

    qint64 Nowa(int pokolenie, bool kobieta)
    {
        const qint64 o = kobieta ? K(QStringLiteral("Anna %1").arg(osoby_.size()), QStringLiteral("Nowak"))
                                 : M(QStringLiteral("Jan %1").arg(osoby_.size()), QStringLiteral("Kowal"));
        osoby_.append(o);
        const int rok = 1750 + 28 * pokolenie + los_.Do(15);
        Fakty(o, 0, QStringLiteral("birth"), rok);
        if (pokolenie < 4 || los_.Szansa(40))
            Fakty(o, 0, QStringLiteral("death"), rok + 40 + los_.Do(40));
        return o;
    }

    qint64 Malzenstwo(qint64 a, qint64 b, int pokolenie)
    {
        // Partner rows written in reverse of their seq now and then.
        const qint64 u = Wstaw(QStringLiteral("INSERT INTO union_rec(uuid, union_kind) VALUES (?, ?)"),
            {ParamTekst(NowyId()), los_.Szansa(80) ? ParamTekst(QStringLiteral("marriage")) : ParamNull()});
        const bool odwrotnie = los_.Szansa(30);
        const qint64 pierwszy = odwrotnie ? b : a;
        const qint64 drugi = odwrotnie ? a : b;
        auto partner = [&](qint64 o, int seq) {
            Wstaw(QStringLiteral("INSERT INTO union_partner(union_id, person_id, role, seq) VALUES (?, ?, ?, ?)"),
                {ParamLiczba(u), ParamLiczba(o),
                    ParamTekst(o == b ? QStringLiteral("wife") : QStringLiteral("husband")), ParamLiczba(seq)});
        };
        partner(pierwszy, odwrotnie ? 2 : 1);
        if (drugi)
            partner(drugi, odwrotnie ? 1 : 2);
        Fakty(0, u, QStringLiteral("marriage"), 1770 + 28 * pokolenie + los_.Do(10));
        zwiazki_.append(u);
        return u;
    }

    // Founders and four generations, marriages inside the family and with
    // outsiders, second marriages, then persons without any relative, so
    // that a person's diagram is a small part of the family.
    void Rodzina(uint64_t ziarno)
    {
        los_ = TLosowanie(ziarno);
        QList<qint64> pary;
        for (int i = 0; i < 3; ++i)
            pary.append(Malzenstwo(Nowa(0, false), Nowa(0, true), 0));
        for (int g = 1; g <= 4; ++g) {
            QList<qint64> dzieci;
            for (qint64 u : pary) {
                const int ile = los_.Do(4);
                for (int k = 0; k < ile; ++k) {
                    const qint64 d = Nowa(g, los_.Szansa(50));
                    Wstaw(QStringLiteral("INSERT INTO child_link(union_id, person_id, is_primary, sort_order) "
                                         "VALUES (?, ?, ?, ?)"),
                        {ParamLiczba(u), ParamLiczba(d), ParamLiczba(los_.Szansa(85) ? 1 : 0), ParamLiczba(ile - k)});
                    dzieci.append(d);
                }
            }
            pary.clear();
            for (int i = 0; i < dzieci.size(); ++i) {
                if (!los_.Szansa(75))
                    continue;
                const qint64 d = dzieci.at(i);
                const bool kobieta
                    = Licz(QStringLiteral("SELECT sex = 'F' FROM person WHERE id = ?"), {ParamLiczba(d)});
                const qint64 obcy = Nowa(g, !kobieta);
                if (los_.Szansa(30)) {
                    // The outsider's parents, with the outsider as a
                    // secondary child of another union too.
                    const qint64 r = Malzenstwo(Nowa(g - 1, false), Nowa(g - 1, true), g - 1);
                    Dziecko(r, obcy, 1);
                    if (!pary.isEmpty() && los_.Szansa(30))
                        Dziecko(pary.last(), obcy, 0);
                }
                pary.append(kobieta ? Malzenstwo(obcy, d, g) : Malzenstwo(d, obcy, g));
                if (los_.Szansa(15))
                    pary.append(kobieta ? Malzenstwo(Nowa(g, false), d, g) : Malzenstwo(d, Nowa(g, true), g));
                if (los_.Szansa(5))
                    Wstaw(QStringLiteral("INSERT INTO union_partner(union_id, person_id, role, seq) VALUES (?, ?, "
                                         "'wife', 3)"),
                        {ParamLiczba(pary.last()), ParamLiczba(Nowa(g, true))});
            }
        }
        for (int i = 0; i < 8 * osoby_.size(); ++i)
            Osoba(QStringLiteral("Obcy %1").arg(i), QStringLiteral("Wolny"), QStringLiteral("U"));
    }

    // Options of the walk and the texts, the n-th of a cycle.
    static TOpcjeDiagramu Opcje(int n, TTrybDiagramu tryb, qint64 probant, qint64 partner)
    {
        TOpcjeDiagramu o;
        o.Tryb = tryb;
        o.Probant = probant;
        o.Partner = partner;
        o.LiniaProbanta = TLiniaRodu(n % 3);
        o.LiniaPartnera = TLiniaRodu((n / 3) % 3);
        o.PokolenPrzodkow = n % 4 == 0 ? 1 : 99;
        o.PokolenPotomkow = n % 5 == 0 ? 2 : 99;
        o.RodzinyWspolmalzonkow = n % 2 == 1;
        o.Daty = n % 3 != 0;
        o.TylkoLata = n % 6 == 1;
        o.Miejsca = n % 4 != 1;
        o.Utajnij = n % 5 == 2;
        o.AnalizaBrakow = n % 7 >= 4;
        o.MaksOsob = n % 9 == 8 ? 5 : 3000;
        return o;
    }

    // For one seed: 24 diagrams of random probands, each built by a fresh
    // model and by one that has the whole graph, and set beside the full
    // diagram's frames. KRO_ZRZUT_MODELI names a folder for their records.
    void Sprawdz(uint64_t ziarno)
    {
        const QString zrzut = qEnvironmentVariable("KRO_ZRZUT_MODELI");
        Rodzina(ziarno);
        for (int n = 0; n < 24; ++n) {
            const qint64 probant = osoby_.at(los_.Do(int(osoby_.size())));
            const TTrybDiagramu tryb = n % 3 == 2 ? tdZwiazek : tdOsoba;
            qint64 partner = 0;
            if (tryb == tdZwiazek && los_.Szansa(70))
                partner = Licz(QStringLiteral("SELECT COALESCE(MAX(b.person_id), 0) FROM union_partner a JOIN "
                                              "union_partner b ON b.union_id = a.union_id AND b.person_id <> "
                                              "a.person_id WHERE a.person_id = ?"),
                    {ParamLiczba(probant)});
            const TOpcjeDiagramu o = Opcje(n, tryb, probant, partner);
            SCOPED_TRACE(QStringLiteral("seed %1 case %2 proband %3").arg(ziarno).arg(n).arg(probant).toStdString());
            TKroDiagram czesc(&db_);
            czesc.Zbuduj(o);
            TKroDiagram calosc(&db_);
            TOpcjeDiagramu pelny = o;
            pelny.Tryb = tdPelny;
            pelny.Probant = 0;
            pelny.MaksOsob = 0;
            calosc.Zbuduj(pelny);
            const QString zapisPelnego = ZapisModelu(calosc);
            // The whole family's frames, read in passes, against the same
            // persons' frames asked for one batch at a time.
            ASSERT_LT(qint64(czesc.LiczbaWezlow) * 8, czesc.IndeksOsoby.size())
                << "the person diagram reads its frames per person";
            for (const TWezelDiagramu& w : czesc.Wezly) {
                const int32_t i = calosc.WezelOsoby(w.OsobaId);
                ASSERT_GE(i, 0);
                EXPECT_EQ(calosc.Wezly.at(i).Wiersze, w.Wiersze) << w.OsobaId;
                EXPECT_EQ(calosc.Wezly.at(i).Braki, w.Braki) << w.OsobaId;
                EXPECT_EQ(calosc.Wezly.at(i).RokUrodzenia, w.RokUrodzenia) << w.OsobaId;
            }
            for (const TRodzinaDiagramu& r : czesc.Rodziny) {
                const auto it = std::find_if(calosc.Rodziny.cbegin(), calosc.Rodziny.cend(),
                    [&](const TRodzinaDiagramu& c) { return c.ZwiazekId == r.ZwiazekId; });
                ASSERT_NE(it, calosc.Rodziny.cend());
                EXPECT_EQ(it->Slub, r.Slub) << r.ZwiazekId;
            }
            // The walk over the persons read as it goes against the walk
            // over the whole graph, loaded by the full diagram first.
            calosc.Zbuduj(o);
            const QString zapis = ZapisModelu(czesc);
            EXPECT_EQ(ZapisModelu(calosc), zapis);
            if (!zrzut.isEmpty()) {
                QDir().mkpath(zrzut);
                QFile f(QStringLiteral("%1/z%2-n%3.txt").arg(zrzut).arg(ziarno).arg(n));
                ASSERT_TRUE(f.open(QIODevice::WriteOnly));
                f.write((zapis + zapisPelnego).toUtf8());
            }
        }
    }
};

TEST_F(KroDiagramWczytanie, CzescRodzinyJakCalyGraf11)
{
    Sprawdz(11);
}

TEST_F(KroDiagramWczytanie, CzescRodzinyJakCalyGraf12)
{
    Sprawdz(12);
}

TEST_F(KroDiagramWczytanie, CzescRodzinyJakCalyGraf13)
{
    Sprawdz(13);
}

TEST_F(KroDiagramWczytanie, JedynyFaktOdrzuconyToBrakFaktu)
{
    // A union whose only marriage is rejected has no marriage date and
    // comes after the dated ones; a person whose only birth is rejected has
    // no birth year, whatever the size of the diagram; a fact without a
    // place adds no line for it.
    const qint64 a = M(QStringLiteral("Adam"));
    const qint64 b = K(QStringLiteral("Beata"));
    const qint64 c = K(QStringLiteral("Celina"));
    const qint64 odrzucony = Para(a, b);
    const qint64 pozny = Para(a, c);
    los_ = TLosowanie(5);
    Fakt(0, odrzucony, QStringLiteral("marriage"), 1870, QStringLiteral("rejected"), false);
    Slub(pozny, 1890);
    Fakt(b, 0, QStringLiteral("birth"), 1850, QStringLiteral("rejected"), false);
    Zdarzenie(c, QStringLiteral("birth"), 1860); // no place: no empty line for it
    for (const TTrybDiagramu tryb : {tdOsoba, tdPelny}) {
        TKroDiagram d(&db_);
        TOpcjeDiagramu o;
        o.Tryb = tryb;
        o.Probant = a;
        o.Daty = true;
        o.Miejsca = true;
        d.Zbuduj(o);
        QList<qint64> kolejnosc;
        for (int32_t z : d.Osoby.at(d.IndeksOsoby.at(a)).Zwiazki)
            kolejnosc << d.Zwiazki.at(z).ZwiazekId;
        EXPECT_EQ(kolejnosc, QList<qint64>({pozny, odrzucony})) << tryb;
        for (const TRodzinaDiagramu& r : d.Rodziny)
            EXPECT_EQ(r.Slub, r.ZwiazekId == pozny ? QStringLiteral("1890") : QString()) << tryb;
        EXPECT_EQ(d.Wezly.at(d.WezelOsoby(b)).RokUrodzenia, 0) << tryb;
        EXPECT_EQ(d.Wezly.at(d.WezelOsoby(b)).Wiersze, QStringList({QStringLiteral("Beata Nowak")})) << tryb;
        EXPECT_EQ(d.Wezly.at(d.WezelOsoby(c)).Wiersze,
            QStringList({QStringLiteral("Celina Nowak"), QStringLiteral("ur. 1860")}))
            << tryb;
    }
}

TEST_F(KroDiagramWczytanie, PorzadkiNieLiczboweJakWSql)
{
    // A marriage date, a partner's order and a child's order that are no
    // integers sort as SQL sorts them (after every number, where reading
    // them as numbers would put them first), in the whole graph as in one
    // read as the walk goes.
    const qint64 a = M(QStringLiteral("Adam"));
    const qint64 b = K(QStringLiteral("Beata"));
    const qint64 c = K(QStringLiteral("Celina"));
    const qint64 tekstowy = Para(a, b);
    const qint64 liczbowy = Zwiazek(a, QStringLiteral("partner"), c, QStringLiteral("partner"));
    Slub(liczbowy, 1890);
    Slub(tekstowy, 1880);
    Wstaw(QStringLiteral("UPDATE event SET date_sort = 'wczesnie' WHERE union_id = ?"), {ParamLiczba(tekstowy)});
    Wstaw(QStringLiteral("UPDATE union_partner SET seq = 'pierwszy' WHERE union_id = ? AND person_id = ?"),
        {ParamLiczba(liczbowy), ParamLiczba(a)});
    const qint64 d1 = M(QStringLiteral("Dawid"));
    const qint64 d2 = K(QStringLiteral("Ewa"));
    Dziecko(liczbowy, d1);
    Dziecko(liczbowy, d2);
    Wstaw(QStringLiteral("UPDATE child_link SET sort_order = 'ostatni' WHERE person_id = ?"), {ParamLiczba(d1)});
    TOpcjeDiagramu o;
    o.Probant = a;
    TKroDiagram czesc(&db_);
    czesc.Zbuduj(o);
    TKroDiagram calosc(&db_);
    TOpcjeDiagramu pelny;
    pelny.Tryb = tdPelny;
    calosc.Zbuduj(pelny);
    calosc.Zbuduj(o);
    EXPECT_EQ(ZapisModelu(calosc), ZapisModelu(czesc));
    for (const TKroDiagram* d : {&czesc, &calosc}) {
        QList<qint64> kolejnosc;
        for (int32_t z : d->Osoby.at(d->IndeksOsoby.at(a)).Zwiazki)
            kolejnosc << d->Zwiazki.at(z).ZwiazekId;
        EXPECT_EQ(kolejnosc, QList<qint64>({liczbowy, tekstowy}));
        const TGrafZwiazek& z = d->Zwiazki.at(d->IndeksZwiazku.at(liczbowy));
        EXPECT_EQ(d->Osoby.at(z.PartnerA).OsobaId, c) << "the partner with a number comes first";
        QList<qint64> dzieci;
        for (int32_t i : z.Dzieci)
            dzieci << d->Osoby.at(i).OsobaId;
        EXPECT_EQ(dzieci, QList<qint64>({d2, d1}));
    }
}

TEST_F(KroDiagramWczytanie, NajdluzszyWierszWBajtach)
{
    // The longest line is the longest in UTF-8: two-byte letters and a pair
    // of surrogates (four bytes) count as toUtf8 counts them.
    const struct {
        QString dluzszy;
        QString krotszy;
    } przypadki[] = {
        {QStringLiteral("ĄĘŚĆ"), QStringLiteral("ABCDEFG")},
        {QString::fromUcs4(U"\U0001F600\U0001F600"), QStringLiteral("ABCDEFG")},
    };
    for (const auto& p : przypadki) {
        ASSERT_GT(p.dluzszy.toUtf8().size(), p.krotszy.toUtf8().size());
        const qint64 a = Osoba(p.krotszy, QString());
        const qint64 b = Osoba(p.dluzszy, QString());
        TKroDiagram d(&db_);
        TOpcjeDiagramu o;
        o.Tryb = tdPelny;
        d.Zbuduj(o);
        EXPECT_EQ(d.NajdluzszyWiersz, p.dluzszy);
        Wstaw(QStringLiteral("DELETE FROM person WHERE id IN (?, ?)"), {ParamLiczba(a), ParamLiczba(b)});
    }
}

} // namespace
