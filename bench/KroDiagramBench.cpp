// The family diagram on generated families over 12 generations with 0.34
// unions per person: 50,000, 300,000 and 1,000,000 persons (or the counts
// listed in KRO_BENCH_DIAGRAM_OSOB, separated by commas). For each: the graph
// load, Zbuduj and Oblicz of the full diagram, each stage timed on its own,
// with the time per frame; for the first size also a person diagram of 3,000
// persons and a full diagram of 3,000 persons. At the end the time per frame
// of Oblicz at each size against the first, beside the ratio of log n, the
// bound of an n log n layout. A plain timing program; the families are
// generated into a temporary folder, or kept in the folder named by
// KRO_BENCH_DIAGRAM (as Diagram-<persons>.db, made there when missing).
// KRO_BENCH_DIAGRAM_ZAPIS names a folder for the exact layout records of
// every diagram timed (every length in hex), written after the timing, so
// that two builds of the layout engine compare with diff; beside each, the
// record of the built model (<name>-model.txt: every frame's texts, the
// families, the messages). KRO_BENCH_DIAGRAM_BEZ_UKLADU=1 leaves Oblicz out
// (the load and Zbuduj alone, for the largest sizes). For every size also
// the floor of the load and Zbuduj: SQLite alone stepping through the rows
// they read (persons, unions, partners, children, the shown names and the
// birth, death and marriage events), with the ratio; and a person diagram
// of one person's ancestors and descendants with dates, places, the living
// hidden and the gap analysis, built by a fresh model, so that a small
// diagram of a large family shows what it costs.
#include "app/KroProgram.h"
#include "bench/BenchRodzina.h"
#include "core/KroDb.h"
#include "core/KroMigrate.h"
#include "diagram/KroDiagram.h"
#include "diagram/KroDiagramLayout.h"
#include "tests/diagram/LosoweRodziny.h"

#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <cmath>
#include <cstdio>
#include <functional>

namespace {

constexpr int kPokolen = 12;

const char* kNazwiska[] = {"Kowalski", "Nowak", "Wiśniewski", "Wójcik", "Kamiński", "Lewandowski", "Zieliński",
    "Szymański", "Woźniak", "Dąbrowski", "Kozłowski", "Jankowski", "Mazur", "Krawczyk", "Piotrowski", "Grabowski"};
const char* kImionaM[] = {"Jan", "Józef", "Stanisław", "Andrzej", "Piotr", "Franciszek", "Antoni", "Władysław"};
const char* kImionaF[] = {"Maria", "Anna", "Zofia", "Katarzyna", "Helena", "Janina", "Stanisława", "Barbara"};

struct TOsobaGen {
    bool Kobieta = false;
    int Pokolenie = 0;
    bool Wolna = true; // not yet married
};

// The family: founders' unions in generation 0; every union of a generation
// has children in the next one; sons marry an unmarried daughter of another
// union of their generation or a spouse from outside, and a few marry twice.
// The union count of a generation grows so that the totals come out at the
// target figures.
struct TRodzina {
    QTemporaryDir katalog;
    QString plik;
    qint64 Probant = 0;
    qint64 Srodkowa = 0; // a person of the middle generation, with ancestors and descendants

    explicit TRodzina(int osob)
    {
        const int zwiazkow = int(qint64(osob) * 17 / 50);
        plik = (qEnvironmentVariableIsEmpty("KRO_BENCH_DIAGRAM") ? katalog.path()
                                                                 : qEnvironmentVariable("KRO_BENCH_DIAGRAM"))
            + QStringLiteral("/Diagram-%1.db").arg(osob);
        UstawKatalogProgramu(QStringLiteral(KRO_ZRODLA "/data"));
        QRandomGenerator los(20261219);
        QList<TOsobaGen> osoby;
        struct TZw {
            int Maz, Zona;
            QList<int> Dzieci;
        };
        QList<TZw> zwiazki;
        auto nowa = [&](bool kobieta, int pokolenie) {
            osoby.append({kobieta, pokolenie, true});
            return int(osoby.size()) - 1;
        };
        // Unions per generation: a geometric growth summing to the target.
        QList<int> naPokolenie;
        {
            const double r = 1.18;
            double suma = 0;
            for (int g = 0; g < kPokolen - 1; ++g)
                suma += std::pow(r, g);
            int zostalo = zwiazkow;
            for (int g = 0; g < kPokolen - 1; ++g) {
                const int ile = g == kPokolen - 2 ? zostalo : int(zwiazkow * std::pow(r, g) / suma);
                naPokolenie.append(ile);
                zostalo -= ile;
            }
        }
        QList<int> pokolenie; // persons of the current generation
        for (int i = 0; i < naPokolenie.at(0); ++i) {
            pokolenie.append(nowa(false, 0));
            pokolenie.append(nowa(true, 0));
        }
        for (int g = 0; g < kPokolen - 1; ++g) {
            QList<int> synowie, corki;
            for (int o : pokolenie)
                (osoby.at(o).Kobieta ? corki : synowie).append(o);
            const int cel = naPokolenie.at(g);
            const int pierwszy = int(zwiazki.size());
            for (int k = 0; k < cel; ++k) {
                int maz = k < synowie.size() ? synowie.at(k) : nowa(false, g);
                if (k >= synowie.size() && !synowie.isEmpty() && los.bounded(4) == 0)
                    maz = synowie.at(los.bounded(int(synowie.size()))); // a second marriage
                int zona = -1;
                if (!corki.isEmpty() && los.bounded(100) < 55) {
                    const int c = corki.takeAt(los.bounded(int(corki.size())));
                    if (osoby.at(c).Wolna)
                        zona = c;
                }
                if (zona < 0)
                    zona = nowa(true, g);
                osoby[maz].Wolna = false;
                osoby[zona].Wolna = false;
                zwiazki.append({maz, zona, {}});
            }
            // Children of this generation's unions, spread so that the last
            // generation fills the person total.
            const int zostaloPokolen = kPokolen - 1 - g;
            QList<int> dzieci;
            const int cel2 = g + 1 < kPokolen - 1 ? naPokolenie.at(g + 1) : 0;
            int ileDzieci = g + 1 < kPokolen - 1 ? std::max(int(cel2 * 1.7), cel) : osob - int(osoby.size());
            if (zostaloPokolen == 1)
                ileDzieci = std::max(0, osob - int(osoby.size()));
            for (int k = 0; k < ileDzieci; ++k) {
                const int z = pierwszy + (k < cel ? k : los.bounded(cel));
                const int d = nowa(los.bounded(2) == 1, g + 1);
                zwiazki[z].Dzieci.append(d);
                dzieci.append(d);
            }
            pokolenie = dzieci;
        }
        // The proband of the person diagram: the founder with the most
        // descendants, so that the diagram reaches its 3,000-person limit.
        {
            QList<qint64> potomkow(osoby.size(), 0);
            for (qsizetype u = zwiazki.size() - 1; u >= 0; --u)
                for (int d : zwiazki.at(u).Dzieci) {
                    const qint64 ile = 1 + potomkow.at(d);
                    potomkow[zwiazki.at(u).Maz] += ile;
                    potomkow[zwiazki.at(u).Zona] += ile;
                }
            int najlepszy = zwiazki.at(0).Maz;
            for (int u = 0; u < naPokolenie.at(0); ++u)
                if (potomkow.at(zwiazki.at(u).Maz) > potomkow.at(najlepszy))
                    najlepszy = zwiazki.at(u).Maz;
            Probant = 1 + najlepszy;
            for (int i = 0; i < osoby.size(); ++i)
                if (osoby.at(i).Pokolenie == kPokolen / 2 && potomkow.at(i) > 0) {
                    Srodkowa = 1 + i;
                    break;
                }
        }
        if (QFile::exists(plik))
            return;
        TKroDb db;
        ZalozRodzineBench(db, plik);
        WBloku(db, [&] {
            for (int i = 0; i < osoby.size(); ++i) {
                const TOsobaGen& o = osoby.at(i);
                db.WykonajZ(QStringLiteral("INSERT INTO person(id, uuid, sex) VALUES (?, ?, ?)"),
                    {ParamLiczba(i + 1), ParamTekst(NowyId()),
                        ParamTekst(o.Kobieta ? QStringLiteral("F") : QStringLiteral("M"))});
                db.WykonajZ(QStringLiteral("INSERT INTO person_name(person_id, name_type, given1, surname, "
                                           "is_primary, sort_order) VALUES (?, 'birth', ?, ?, 1, 0)"),
                    {ParamLiczba(i + 1),
                        ParamTekst(QString::fromUtf8((o.Kobieta ? kImionaF : kImionaM)[los.bounded(8)])),
                        ParamTekst(QString::fromUtf8(kNazwiska[los.bounded(16)]))});
                const int rok = 1700 + 25 * o.Pokolenie + los.bounded(20);
                db.WykonajZ(QStringLiteral("INSERT INTO event(uuid, event_type, person_id, date_y, date_sort, "
                                           "place_text) VALUES (?, 'birth', ?, ?, ?, ?)"),
                    {ParamTekst(NowyId()), ParamLiczba(i + 1), ParamLiczba(rok), ParamLiczba(rok * 10000),
                        ParamTekst(QStringLiteral("Kraków"))});
            }
            for (int u = 0; u < zwiazki.size(); ++u) {
                const TZw& z = zwiazki.at(u);
                db.WykonajZ(QStringLiteral("INSERT INTO union_rec(id, uuid, union_kind) VALUES (?, ?, 'marriage')"),
                    {ParamLiczba(u + 1), ParamTekst(NowyId())});
                db.WykonajZ(QStringLiteral("INSERT INTO union_partner(union_id, person_id, role, seq) VALUES (?, ?, "
                                           "'husband', 1), (?, ?, 'wife', 2)"),
                    {ParamLiczba(u + 1), ParamLiczba(z.Maz + 1), ParamLiczba(u + 1), ParamLiczba(z.Zona + 1)});
                for (int d : z.Dzieci)
                    db.WykonajZ(QStringLiteral("INSERT INTO child_link(union_id, person_id, is_primary) "
                                               "VALUES (?, ?, 1)"),
                        {ParamLiczba(u + 1), ParamLiczba(d + 1)});
            }
        });
        db.Wykonaj(QStringLiteral("ANALYZE"));
        db.Zamknij();
    }
};

double Czas(const std::function<void()>& f)
{
    QElapsedTimer t;
    t.start();
    f();
    return double(t.nsecsElapsed()) / 1e9;
}

void Wiersz(const char* etap, double s, const QString& uwagi = QString())
{
    // The time is measured by the caller before the notes are made.
    std::printf("  %-44s %8.3f s  %s\n", etap, s, uwagi.toUtf8().constData());
    std::fflush(stdout);
}

struct TCzasy {
    qsizetype Ramek = 0;
    double Zbuduj = 0;
    double Oblicz = 0;
    double Wczytanie = 0; // the graph load, when timed on its own
};

QString NaRamke(double s, qsizetype ramek)
{
    return ramek > 0 ? QStringLiteral("%1 us per frame").arg(s * 1e6 / double(ramek), 0, 'f', 2) : QString();
}

bool BezUkladu()
{
    return qEnvironmentVariable("KRO_BENCH_DIAGRAM_BEZ_UKLADU") == QLatin1String("1");
}

void ZapiszModel(const TKroDiagram& model, const QString& nazwa)
{
    const QString folder = qEnvironmentVariable("KRO_BENCH_DIAGRAM_ZAPIS");
    if (folder.isEmpty())
        return;
    QFile f(folder + QLatin1Char('/') + nazwa + QStringLiteral("-model.txt"));
    if (!f.open(QIODevice::WriteOnly) || f.write(ZapisModelu(model).toUtf8()) < 0)
        std::printf("  cannot write the model record %s\n", qPrintable(f.fileName()));
}

// SQLite alone reading, in table order, the rows the graph load and the
// frames read: every value is fetched so that none is skipped.
double PodlogaOdczytu(const QString& plik)
{
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(plik.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return 0;
    }
    const char* zapytania[] = {"SELECT id, sex FROM person", "SELECT id, union_kind FROM union_rec",
        "SELECT union_id, person_id, role, seq FROM union_partner",
        "SELECT union_id, person_id, is_primary, sort_order FROM child_link",
        "SELECT person_id, given1, given2, surname, maiden FROM person_name WHERE is_primary = 1",
        "SELECT person_id, union_id, event_type, date_y, date_m, date_d, date_qual, date_text, place_text, place_id "
        "FROM event WHERE event_type IN ('birth', 'death', 'marriage')"};
    qint64 bajtow = 0;
    const double s = Czas([&] {
        for (const char* sql : zapytania) {
            sqlite3_stmt* st = nullptr;
            if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) != SQLITE_OK)
                continue;
            while (sqlite3_step(st) == SQLITE_ROW)
                for (int k = 0; k < sqlite3_column_count(st); ++k) {
                    if (sqlite3_column_type(st, k) == SQLITE_TEXT) {
                        sqlite3_column_text(st, k);
                        bajtow += sqlite3_column_bytes(st, k);
                    } else
                        bajtow += sqlite3_column_int64(st, k) & 1;
                }
            sqlite3_finalize(st);
        }
    });
    sqlite3_close(db);
    return bajtow >= 0 ? s : 0;
}

void ZapiszUklad(const TKroDiagramLayout& uklad, const QString& nazwa)
{
    const QString folder = qEnvironmentVariable("KRO_BENCH_DIAGRAM_ZAPIS");
    if (folder.isEmpty())
        return;
    QFile f(folder + QLatin1Char('/') + nazwa + QStringLiteral(".txt"));
    if (!f.open(QIODevice::WriteOnly) || f.write(ZapisUkladu(uklad, true).toUtf8()) < 0)
        std::printf("  cannot write the layout record %s\n", qPrintable(f.fileName()));
}

TCzasy Diagram(TKroDb& db, const char* nazwa, const TOpcjeDiagramu& opcje, bool zWczytaniem, const QString& zapis)
{
    TCzasy czasy;
    TKroDiagram model(&db);
    std::printf("%s\n", nazwa);
    if (zWczytaniem) {
        TOpcjeDiagramu pusty = opcje;
        pusty.MaksOsob = 1;
        const double s = Czas([&] { model.Zbuduj(pusty); });
        czasy.Wczytanie = s;
        Wiersz("graph load (with a 1-person Zbuduj)", s,
            QStringLiteral("%1 persons, %2 unions").arg(model.Osoby.size()).arg(model.Zwiazki.size()));
    }
    const double sz = Czas([&] { model.Zbuduj(opcje); });
    Wiersz(zWczytaniem ? "Zbuduj" : "Zbuduj (graph loaded with it)", sz,
        QStringLiteral("%1 nodes, %2 families; %3")
            .arg(model.LiczbaWezlow)
            .arg(model.LiczbaRodzin)
            .arg(NaRamke(sz, model.LiczbaWezlow)));
    ZapiszModel(model, zapis);
    czasy.Ramek = model.LiczbaWezlow;
    czasy.Zbuduj = sz;
    if (BezUkladu())
        return czasy;
    TKroDiagramLayout uklad(&model);
    const double s = Czas([&] { uklad.Oblicz(DomyslneOpcjeUkladu()); });
    czasy.Ramek = uklad.Ramki.size();
    czasy.Oblicz = s;
    Wiersz("Oblicz", s,
        QStringLiteral("%1 frames, %2 lines, %3; %4")
            .arg(uklad.Ramki.size())
            .arg(uklad.LiczbaLinii)
            .arg(uklad.OpisArkusza(), NaRamke(s, uklad.Ramki.size())));
    ZapiszUklad(uklad, zapis);
    TStanGalezi stan;
    if (!uklad.Ramki.isEmpty()) {
        stan.Zwin(model.Wezly.at(uklad.Ramki.at(uklad.Ramki.size() / 2).Wezel).OsobaId, true);
        stan.Zwin(model.Wezly.at(uklad.Ramki.at(uklad.Ramki.size() / 3).Wezel).OsobaId, false);
    }
    const double sc = Czas([&] { uklad.Oblicz(DomyslneOpcjeUkladu(), &stan); });
    Wiersz("Oblicz with two branches collapsed", sc,
        QStringLiteral("%1 frames; %2").arg(uklad.Ramki.size()).arg(NaRamke(sc, uklad.Ramki.size())));
    ZapiszUklad(uklad, zapis + QStringLiteral("-zwiniety"));
    return czasy;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QList<int> rozmiary;
    for (const QString& t : qEnvironmentVariable("KRO_BENCH_DIAGRAM_OSOB", QStringLiteral("50000,300000,1000000"))
                                .split(QLatin1Char(','), Qt::SkipEmptyParts))
        if (const int n = t.trimmed().toInt(); n > 0)
            rozmiary.append(n);
    struct TWynik {
        int Osob;
        TCzasy Czasy;
    };
    QList<TWynik> wyniki;
    for (const int osob : rozmiary) {
        std::printf("Family diagram: generated family of %d persons, %d generations, %d unions\n", osob, kPokolen,
            int(qint64(osob) * 17 / 50));
        TRodzina* rodzina = nullptr;
        Wiersz("generation of the family file", Czas([&] { rodzina = new TRodzina(osob); }));
        const double podloga = PodlogaOdczytu(rodzina->plik);
        Wiersz("floor: SQLite alone reading the rows", podloga);
        TKroDb db;
        db.Otworz(rodzina->plik);
        TOpcjeDiagramu pelny = DomyslneOpcjeDiagramu();
        pelny.Tryb = tdPelny;
        pelny.MaksOsob = 0;
        wyniki.append(
            {osob, Diagram(db, "Full diagram, no person limit", pelny, true, QStringLiteral("pelny-%1").arg(osob))});
        if (podloga > 0)
            std::printf("  graph load + Zbuduj of the full diagram against the floor: x%.2f\n",
                (wyniki.last().Czasy.Wczytanie + wyniki.last().Czasy.Zbuduj) / podloga);
        {
            TOpcjeDiagramu czesc = DomyslneOpcjeDiagramu();
            czesc.Tryb = tdOsoba;
            czesc.Probant = rodzina->Srodkowa;
            czesc.MaksOsob = 0;
            czesc.Daty = true;
            czesc.Miejsca = true;
            czesc.Utajnij = true;
            czesc.AnalizaBrakow = true;
            Diagram(
                db, "Person diagram of one person (fresh model)", czesc, false, QStringLiteral("czesc-%1").arg(osob));
        }
        if (wyniki.size() == 1) {
            TOpcjeDiagramu osoba = DomyslneOpcjeDiagramu();
            osoba.Tryb = tdOsoba;
            osoba.Probant = rodzina->Probant;
            osoba.MaksOsob = 3000;
            Diagram(db, "Person diagram of 3,000 persons", osoba, true, QStringLiteral("osoba-%1").arg(osob));
            TOpcjeDiagramu pelny3 = pelny;
            pelny3.MaksOsob = 3000;
            Diagram(db, "Full diagram of 3,000 persons", pelny3, true, QStringLiteral("pelny3000-%1").arg(osob));
        }
        db.Zamknij();
        delete rodzina;
    }
    if (wyniki.size() > 1) {
        std::printf("Full diagram: time per frame against %d persons (an n log n layout stays within log n)\n",
            wyniki.first().Osob);
        const TCzasy& a = wyniki.first().Czasy;
        for (qsizetype i = 1; i < wyniki.size(); ++i) {
            const TCzasy& b = wyniki.at(i).Czasy;
            if (a.Ramek == 0 || b.Ramek == 0 || a.Oblicz <= 0)
                continue;
            const double naRamkeA = a.Oblicz / double(a.Ramek);
            const double naRamkeB = b.Oblicz / double(b.Ramek);
            const double zbA = (a.Zbuduj + a.Oblicz) / double(a.Ramek);
            const double zbB = (b.Zbuduj + b.Oblicz) / double(b.Ramek);
            std::printf("  %7d persons, %7lld frames: Oblicz x%.2f per frame, Zbuduj + Oblicz x%.2f per frame, "
                        "log n x%.2f\n",
                wyniki.at(i).Osob, static_cast<long long>(b.Ramek), naRamkeB / naRamkeA, zbB / zbA,
                std::log(double(b.Ramek)) / std::log(double(a.Ramek)));
        }
    }
    return 0;
}
