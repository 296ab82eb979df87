/*
 * Checks the functions that label, save, read, list, merge and delete genealogical sources and
 * their citations. The first three tests only map codes to labels or normalise them and need no
 * database; the others use a fixture that starts with one person and one birth event. Those tests
 * save or change rows through the unit, read them back through it, and turn to direct SQL for what
 * a read record does not show, such as NULL columns, row counts and file links. Refusals arrive as
 * EKroSources, and the fixture turns them into their message text so that the exact wording can be
 * compared.
 */
#include "sources/KroSources.h"

#include "app/KroNapisy.h"
#include "sources/KroPorzadekZrodel.h"
#include "tests/RodzinaTestowa.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

// GoogleTest builds a new fixture object for each TEST_F, so ids kept in its members belong to one
// test. Tests that expect no sources or a single citation rely on both tables starting empty.
class KroSourcesBaza : public ::testing::Test {
protected:
    void SetUp() override
    {
        osoba = r.Wstaw(QStringLiteral("INSERT INTO person(uuid, sex) VALUES ('a', 'M')"));
        // The person has to be inserted first, because the event row stores its id in person_id.
        zdarzenie = r.Wstaw(
            QStringLiteral("INSERT INTO event(event_type, person_id) VALUES ('birth', ?)"), {ParamLiczba(osoba)});
    }
    // A text set with UstawNapis is not held in the fixture, so the defaults are put back here.
    // TearDown also runs after a failed ASSERT, so a replaced text cannot spoil the messages that
    // later tests compare.
    void TearDown() override { PrzywrocDomyslneNapisy(); }

    // Goes through ZapiszZrodlo rather than plain SQL, so the title is trimmed and the level is
    // derived from the kind, as for a source entered by a user. Gives the id of the new row.
    qint64 Zrodlo(const QString& tytul, const QString& rodzaj = QStringLiteral("ksiega metrykalna"))
    {
        TZrodloInfo z;
        z.Tytul = tytul;
        z.Rodzaj = rodzaj;
        return ZapiszZrodlo(r.db_, z);
    }
    // Adds a citation and gives its id. The target is the pair of typ and cel: a citation of a
    // person must pass "person" as well, or the number would be taken as an event id.
    qint64 Cytowanie(qint64 zrodlo, qint64 cel, int pewnosc = 4, const QString& nrAktu = QString(),
        const QString& notatka = QString(), const QString& typ = QStringLiteral("event"))
    {
        // Reading id 0 finds no row and gives the default record, so the save below inserts a new
        // citation instead of updating one.
        TCytowanieInfo c = CzytajCytowanie(r.db_, 0);
        c.CelTyp = typ;
        c.ZrodloId = zrodlo;
        c.CelId = cel;
        c.Pewnosc = pewnosc;
        c.NrAktu = nrAktu;
        c.Notatka = notatka;
        return ZapiszCytowanie(r.db_, c);
    }
    // Files go in by plain SQL, since the functions tested here only count them or change their
    // source. The default of 0 is for a file without a source.
    qint64 Plik(qint64 zrodlo = 0)
    {
        return r.Wstaw(
            QStringLiteral("INSERT INTO media(media_kind, source_id) VALUES ('scan', ?)"), {ParamIdLubNull(zrodlo)});
    }
    // Ties a file to a record of any type; target_id means something only together with
    // target_type. This link is separate from media.source_id, and the deletion tests depend on
    // that difference.
    qint64 Link(qint64 plik, const QString& typ, qint64 cel)
    {
        return r.Wstaw(QStringLiteral("INSERT INTO media_link(media_id, target_type, target_id, is_primary) "
                                      "VALUES (?, ?, ?, 0)"),
            {ParamLiczba(plik), ParamTekst(typ), ParamLiczba(cel)});
    }
    // Serves for conditions as well as counts, because SQLite gives 1 or 0 for an expression such
    // as "author IS NULL".
    qint64 Ile(const QString& sql, const TKroParamy& p = {}) { return r.Licz(sql, p); }

    // Runs f and gives the message of its refusal. An empty result means that nothing was thrown,
    // so comparing it with an expected message also fails when the call wrongly succeeds.
    // Exceptions of other types are not caught and fail the test.
    template <class F> static QString Komunikat(F&& f)
    {
        try {
            f();
        } catch (const EKroSources& e) {
            return e.Komunikat();
        }
        return QString();
    }

    TRodzinaTestowa r;
    // Ids from two different tables, so they may well be the same number. Only the target type
    // then tells a citation of the person from one of the event.
    qint64 osoba = 0, zdarzenie = 0;
};

} // namespace

// Kinds are matched exactly: the unknown "cokolwiek" and the capitalised "Spis" both fall back to
// the label "inne" and the level "dokument", although "spis" itself is a "zbior".
TEST(KroSources, EtykietyRodzajowZrodelIPoziomy)
{
    struct {
        const char *rodzaj, *etykieta, *poziom;
    } przypadki[] = {
        {"ksiega metrykalna", "księga metrykalna", "zbior"},
        {"akt prawny", "akt prawny", "dokument"},
        {"spis", "spis ludności", "zbior"},
        {"nagrobek", "nagrobek", "dokument"},
        {"relacja", "relacja ustna", "dokument"},
        {"fotografia", "fotografia", "dokument"},
        {"opracowanie", "opracowanie", "zbior"},
        {"inne", "inne", "dokument"},
        {"cokolwiek", "inne", "dokument"},
        {"Spis", "inne", "dokument"},
    };
    // The kind is added to the failure message, since the line number alone would not tell which
    // row of the table failed.
    for (const auto& p : przypadki) {
        EXPECT_EQ(EtykietaRodzajuZrodla(QString::fromUtf8(p.rodzaj)), QString::fromUtf8(p.etykieta)) << p.rodzaj;
        EXPECT_EQ(DomyslnyPoziomZrodla(QString::fromUtf8(p.rodzaj)), QString::fromUtf8(p.poziom)) << p.rodzaj;
    }
    // Eight known kinds, which are the rows above without the two that fall back. A new kind needs
    // a row there and a new count here.
    EXPECT_EQ(RodzajeZrodel.size(), 8);
    EXPECT_EQ(EtykietaPoziomuZrodla(QStringLiteral("dokument")), QStringLiteral("pojedynczy dokument"));
    EXPECT_EQ(EtykietaPoziomuZrodla(QStringLiteral("zbior")), QStringLiteral("księga / zbiór"));
    // An unknown level reads as a collection, while an unknown kind gets the level of a single
    // document. The two fallbacks differ, so one cannot stand in for the other.
    EXPECT_EQ(EtykietaPoziomuZrodla(QStringLiteral("x")), QStringLiteral("księga / zbiór"));
}

// An unknown act type such as "chrzest" gets the same label as an empty one, so a misspelt code
// looks like a missing value on screen.
TEST(KroSources, EtykietyAktowPewnosciJezykow)
{
    const char* akty[][2] = {{"urodzenia", "akt urodzenia"}, {"chrztu", "akt chrztu"}, {"malzenstwa", "akt małżeństwa"},
        {"zgonu", "akt zgonu"}, {"wyrok", "wyrok sądu"}, {"notarialny", "akt notarialny"}, {"inny", "inny akt"},
        {"", "(nie podano)"}, {"chrzest", "(nie podano)"}};
    for (const auto& a : akty)
        EXPECT_EQ(EtykietaRodzajuAktu(QString::fromUtf8(a[0])), QString::fromUtf8(a[1])) << a[0];
    // The empty code closes the list, which leaves "(nie podano)" as the last choice after the
    // real act types.
    EXPECT_EQ(RodzajeAktow.last(), QString());
    const char* pewnosci[] = {"niepewne", "wątpliwe", "prawdopodobne", "odpis", "oryginał"};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(EtykietaPewnosci(i), QString::fromUtf8(pewnosci[i]));
    // A value out of range is not clamped to the nearest end: 5 gives the label of 0, "niepewne",
    // and not that of 4, "oryginał".
    EXPECT_EQ(EtykietaPewnosci(5), QStringLiteral("niepewne"));
    EXPECT_EQ(EtykietaPewnosci(-1), QStringLiteral("niepewne"));
    EXPECT_EQ(JezykiOryginalu, QStringList({"pl", "ru", "la", "de", "ua", "en", "fr", ""}));
    // Blanks count as an empty code, but an unknown code such as "xx" below is shown as it stands,
    // unlike unknown kinds and act types.
    EXPECT_EQ(EtykietaJezykaOryginalu(QStringLiteral("  ")), QStringLiteral("(nie podano)"));
    EXPECT_EQ(EtykietaJezykaOryginalu(QStringLiteral("la")), QStringLiteral("łaciński"));
    EXPECT_EQ(EtykietaJezykaOryginalu(QStringLiteral("ua")), QStringLiteral("ukraiński"));
    EXPECT_EQ(EtykietaJezykaOryginalu(QStringLiteral("xx")), QStringLiteral("xx"));
}

// Spaces and tabs around a class are dropped, then the match is exact: "Original" becomes empty
// and is not lowered to "original". Each class has its own word list, so "direct", valid for
// evidence, is refused for information.
TEST(KroSources, NormalizacjaKlas)
{
    EXPECT_EQ(NormalizujKlaseZrodla(QStringLiteral(" original ")), QStringLiteral("original"));
    EXPECT_EQ(NormalizujKlaseZrodla(QStringLiteral("Original")), QString());
    EXPECT_EQ(NormalizujKlaseInformacji(QStringLiteral("secondary")), QStringLiteral("secondary"));
    EXPECT_EQ(NormalizujKlaseInformacji(QStringLiteral("direct")), QString());
    EXPECT_EQ(NormalizujKlaseDowodu(QStringLiteral("negative\t")), QStringLiteral("negative"));
}

// Saves a source with untidy fields, reads it back, then saves the read record again to show that
// this updates the same row.
TEST_F(KroSourcesBaza, ZapiszICzytajZrodlo)
{
    const qint64 repo = r.Wstaw(QStringLiteral("INSERT INTO repository(name) VALUES ('Archiwum Diecezjalne')"));
    TZrodloInfo z;
    z.Tytul = QStringLiteral("  Księga chrztów 1890 ");
    z.Autor = QStringLiteral("   ");
    z.Rodzaj = QStringLiteral("ksiega metrykalna");
    z.MiejsceId = repo;
    z.Sygnatura = QStringLiteral(" sygn. 12 ");
    z.Poziom = QStringLiteral("dokument");
    z.UwagaPrzegladu = QStringLiteral("sprawdzić");
    const qint64 id = ZapiszZrodlo(r.db_, z);
    ASSERT_GT(id, 0);
    // The save makes the uuid itself, so only its form can be checked: "src-", 17 digits, a dash
    // and one to six digits.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^src-\\d{17}-\\d{1,6}$"))
                    .match(r.Tekst(QStringLiteral("SELECT uuid FROM source WHERE id = ?"), {ParamLiczba(id)}))
                    .hasMatch());
    // The author held only spaces and the publication was never set. Both must be stored as NULL
    // and not as empty text, which the read record would not reveal.
    EXPECT_EQ(Ile(QStringLiteral("SELECT author IS NULL AND publication IS NULL FROM source WHERE id = ?"),
                  {ParamLiczba(id)}),
        1);
    // One file and one citation are added before reading, so that both counters in the record have
    // something to count.
    Plik(id);
    Cytowanie(id, zdarzenie);
    TZrodloInfo c = CzytajZrodlo(r.db_, id);
    EXPECT_EQ(c.Id, id);
    EXPECT_EQ(c.Tytul, QStringLiteral("Księga chrztów 1890"));
    EXPECT_EQ(c.RodzajOpis, QStringLiteral("księga metrykalna"));
    EXPECT_EQ(c.MiejsceId, repo);
    EXPECT_EQ(c.MiejsceNazwa, QStringLiteral("Archiwum Diecezjalne"));
    EXPECT_EQ(c.Sygnatura, QStringLiteral("sygn. 12"));
    EXPECT_EQ(c.Poziom, QStringLiteral("dokument"));
    EXPECT_EQ(c.UwagaPrzegladu, QStringLiteral("sprawdzić"));
    EXPECT_EQ(c.Cytowan, 1);
    EXPECT_EQ(c.Plikow, 1);
    // A source waits for review as long as its review note is not empty; clearing the note below
    // brings the count back to 0.
    EXPECT_EQ(LiczbaZrodelDoPrzejrzenia(r.db_), 1);

    c.Tytul = QStringLiteral("Księga chrztów 1891");
    c.UwagaPrzegladu.clear();
    c.MiejsceId = 0;
    // The record that was read carries its Id, which makes this save an update. The place id of 0
    // removes the repository, so its name reads back empty.
    EXPECT_EQ(ZapiszZrodlo(r.db_, c), id);
    const TZrodloInfo d = CzytajZrodlo(r.db_, id);
    EXPECT_EQ(d.Tytul, QStringLiteral("Księga chrztów 1891"));
    EXPECT_EQ(d.MiejsceNazwa, QString());
    EXPECT_EQ(LiczbaZrodelDoPrzejrzenia(r.db_), 0);
}

// A level that is not one of the known codes is replaced by the default for the kind. "Dokument"
// with a capital is refused, so the census gets "zbior"; the empty level of a gravestone becomes
// "dokument".
TEST_F(KroSourcesBaza, PoziomZRodzajuGdyNiepoprawny)
{
    TZrodloInfo z;
    z.Tytul = QStringLiteral("Spis 1921");
    z.Rodzaj = QStringLiteral("spis");
    z.Poziom = QStringLiteral("Dokument");
    EXPECT_EQ(CzytajZrodlo(r.db_, ZapiszZrodlo(r.db_, z)).Poziom, QStringLiteral("zbior"));
    z.Tytul = QStringLiteral("Grób");
    z.Rodzaj = QStringLiteral("nagrobek");
    z.Poziom = QString();
    EXPECT_EQ(CzytajZrodlo(r.db_, ZapiszZrodlo(r.db_, z)).Poziom, QStringLiteral("dokument"));
}

// The title is judged after trimming, so spaces and a tab count as no title. The row count shows
// that the refusal comes without leaving a row behind.
TEST_F(KroSourcesBaza, ZrodloBezTytulu)
{
    TZrodloInfo z;
    z.Tytul = QStringLiteral(" \t ");
    EXPECT_EQ(Komunikat([&] { ZapiszZrodlo(r.db_, z); }), QStringLiteral("Źródło musi mieć tytuł."));
    EXPECT_EQ(Ile(QStringLiteral("SELECT COUNT(*) FROM source")), 0);
}

// Reading an id that does not exist throws nothing and gives a filled default record. Callers can
// tell it from a stored one only by its Id of 0.
TEST_F(KroSourcesBaza, DomyslneZrodlaICytowania)
{
    const TZrodloInfo z = CzytajZrodlo(r.db_, 99);
    EXPECT_EQ(z.Id, 0);
    EXPECT_EQ(z.Rodzaj, QStringLiteral("ksiega metrykalna"));
    EXPECT_EQ(z.RodzajOpis, QStringLiteral("księga metrykalna"));
    EXPECT_EQ(z.Poziom, QStringLiteral("zbior"));
    const TCytowanieInfo c = CzytajCytowanie(r.db_, 99);
    EXPECT_EQ(c.Id, 0);
    EXPECT_EQ(c.CelTyp, QStringLiteral("event"));
    EXPECT_EQ(c.Pewnosc, 4);
    EXPECT_EQ(c.PewnoscOpis, QStringLiteral("oryginał"));
    EXPECT_EQ(c.RodzajAktuOpis, QStringLiteral("(nie podano)"));
    EXPECT_EQ(c.KlasaZrodla, QString());
}

TEST_F(KroSourcesBaza, ListaZrodelZFiltrem)
{
    const qint64 repo = r.Wstaw(QStringLiteral("INSERT INTO repository(name) VALUES ('Archiwum w Łodzi')"));
    Zrodlo(QStringLiteral("Zapiski o'Connora"));
    Zrodlo(QStringLiteral("Księga ZGONÓW"));
    TZrodloInfo z;
    z.Tytul = QStringLiteral("Akta gminy");
    z.MiejsceId = repo;
    ZapiszZrodlo(r.db_, z);
    // A filter of blanks lists everything, just like an empty one.
    EXPECT_EQ(ListaZrodel(r.db_, QStringLiteral("   ")).size(), 3);
    const TZrodlaLista wszystkie = ListaZrodel(r.db_, QString());
    ASSERT_EQ(wszystkie.size(), 3);
    // Saved last but listed first, so the list does not follow the order of insertion.
    EXPECT_EQ(wszystkie.at(0).Tytul, QStringLiteral("Akta gminy"));
    // The apostrophe must reach the query as data; inside the SQL text it would end the string
    // literal.
    const TZrodlaLista apostrof = ListaZrodel(r.db_, QStringLiteral("o'c"));
    ASSERT_EQ(apostrof.size(), 1);
    EXPECT_EQ(apostrof.at(0).Tytul, QStringLiteral("Zapiski o'Connora"));
    // The stored title has "ZGONÓW". SQLite's own LIKE folds only ASCII letters and would not
    // match Ó with ó, so this guards the folding of Polish letters.
    EXPECT_EQ(ListaZrodel(r.db_, QStringLiteral("zgonów")).size(), 1);
    // No title contains this word; the match comes from the repository name "Archiwum w Łodzi".
    EXPECT_EQ(ListaZrodel(r.db_, QStringLiteral("łodzi")).size(), 1);
    EXPECT_EQ(ListaZrodel(r.db_, QStringLiteral("ksi_ga")).size(), 1); // "_" stays a wildcard
}

// Merging a source into a register moves its citations and files there, keeps its title in the
// notes and deletes the old row. The citation of a person shows that the move goes by source and
// not by target type.
TEST_F(KroSourcesBaza, PrzeniesZrodloPodKsiege)
{
    const qint64 ksiega = Zrodlo(QStringLiteral("Księga małżeństw"));
    const qint64 akt = Zrodlo(QStringLiteral("Akt małżeństwa nr 5"), QStringLiteral("akt prawny"));
    const qint64 c1 = Cytowanie(akt, zdarzenie, 4, QStringLiteral("5"));
    const qint64 c2 = Cytowanie(akt, zdarzenie, 3, QString(), QStringLiteral("stara notatka"));
    const qint64 c3 = Cytowanie(akt, osoba, 4, QString(), QString(), QStringLiteral("person"));
    const qint64 plik = Plik(akt);
    // The result is the number of citations moved; the file is moved too but not counted.
    EXPECT_EQ(PrzeniesZrodlo(r.db_, akt, ksiega), 3);
    const QString dawniej = QStringLiteral("Dawniej osobne źródło: Akt małżeństwa nr 5.");
    for (qint64 c : {c1, c2, c3})
        EXPECT_EQ(CzytajCytowanie(r.db_, c).ZrodloId, ksiega);
    EXPECT_EQ(CzytajCytowanie(r.db_, c1).Notatka, dawniej);
    EXPECT_EQ(CzytajCytowanie(r.db_, c1).NrAktu, QStringLiteral("5"));
    // The old note stays in front and the former title follows on a new line. With an empty note,
    // as for c1, no line break is put before it.
    EXPECT_EQ(CzytajCytowanie(r.db_, c2).Notatka, QStringLiteral("stara notatka\n") + dawniej);
    EXPECT_EQ(Ile(QStringLiteral("SELECT source_id FROM media WHERE id = ?"), {ParamLiczba(plik)}), ksiega);
    EXPECT_EQ(Ile(QStringLiteral("SELECT COUNT(*) FROM source WHERE id = ?"), {ParamLiczba(akt)}), 0);
}

// Covers a missing id on either side, a source moved under itself and a register that does not
// exist. With only two sources saved, ksiega + 100 matches no row.
TEST_F(KroSourcesBaza, PrzeniesZrodloOdmowy)
{
    const qint64 ksiega = Zrodlo(QStringLiteral("Księga"));
    const qint64 akt = Zrodlo(QStringLiteral("Akt"));
    Cytowanie(akt, zdarzenie);
    EXPECT_EQ(Komunikat([&] { PrzeniesZrodlo(r.db_, 0, ksiega); }), QStringLiteral("Wskaż źródło i księgę."));
    EXPECT_EQ(Komunikat([&] { PrzeniesZrodlo(r.db_, akt, 0); }), QStringLiteral("Wskaż źródło i księgę."));
    EXPECT_EQ(Komunikat([&] { PrzeniesZrodlo(r.db_, akt, akt); }),
        QStringLiteral("Źródła nie da się przenieść pod nie samo."));
    EXPECT_EQ(Komunikat([&] { PrzeniesZrodlo(r.db_, akt, ksiega + 100); }),
        QStringLiteral("Nie ma już takiej księgi w bazie."));
    // A refused move must leave both sources in place and the citation with its old owner. A check
    // made only after the first write would show up here.
    EXPECT_EQ(Ile(QStringLiteral("SELECT COUNT(*) FROM source")), 2);
    EXPECT_EQ(Ile(QStringLiteral("SELECT COUNT(*) FROM citation WHERE source_id = ?"), {ParamLiczba(akt)}), 1);
}

// Deleting a source removes its citations and their file links, but no files. The file "obcy"
// belongs to the other source and is linked to citations of both, so it must lose one link and
// keep the other.
TEST_F(KroSourcesBaza, UsunZrodloZostawiaPliki)
{
    const qint64 z = Zrodlo(QStringLiteral("Do usunięcia"));
    const qint64 inne = Zrodlo(QStringLiteral("Zostaje"));
    const qint64 c = Cytowanie(z, zdarzenie);
    const qint64 cInne = Cytowanie(inne, zdarzenie);
    const qint64 plik = Plik(z);
    const qint64 obcy = Plik(inne);
    Link(plik, QStringLiteral("citation"), c);
    Link(obcy, QStringLiteral("citation"), c);
    Link(obcy, QStringLiteral("citation"), cInne);
    UsunZrodlo(r.db_, z);
    EXPECT_EQ(Ile(QStringLiteral("SELECT COUNT(*) FROM media")), 2);
    // The file of the deleted source stays, with no source. The next check makes sure that a file
    // of another source keeps its own.
    EXPECT_EQ(Ile(QStringLiteral("SELECT source_id IS NULL FROM media WHERE id = ?"), {ParamLiczba(plik)}), 1);
    EXPECT_EQ(Ile(QStringLiteral("SELECT source_id FROM media WHERE id = ?"), {ParamLiczba(obcy)}), inne);
    EXPECT_EQ(Ile(QStringLiteral("SELECT COUNT(*) FROM media_link")), 1);
    EXPECT_EQ(Ile(QStringLiteral("SELECT target_id FROM media_link")), cInne);
    EXPECT_EQ(Ile(QStringLiteral("SELECT COUNT(*) FROM citation")), 1);
    EXPECT_EQ(Ile(QStringLiteral("SELECT COUNT(*) FROM source")), 1);
}

TEST_F(KroSourcesBaza, ZapiszCytowanieOdmowyIKlasy)
{
    const qint64 z = Zrodlo(QStringLiteral("Księga"));
    TCytowanieInfo c = CzytajCytowanie(r.db_, 0);
    c.CelId = zdarzenie;
    // Only the source is missing here, and only the target in the next case, so each message is
    // tied to a single cause.
    EXPECT_EQ(
        Komunikat([&] { ZapiszCytowanie(r.db_, c); }), QStringLiteral("Wskaż źródło, z którego pochodzi ten zapis."));
    c.ZrodloId = z;
    c.CelId = 0;
    EXPECT_EQ(Komunikat([&] { ZapiszCytowanie(r.db_, c); }),
        QStringLiteral("Cytowanie musi wskazywać na zdarzenie lub osobę."));
    EXPECT_EQ(Ile(QStringLiteral("SELECT COUNT(*) FROM citation")), 0);

    c.CelId = zdarzenie;
    // A wrong class does not stop the save: "Original" is stored as empty, while " primary " is
    // trimmed and kept.
    c.KlasaZrodla = QStringLiteral("Original");
    c.KlasaInformacji = QStringLiteral(" primary ");
    c.KlasaDowodu = QStringLiteral("direct");
    c.Strona = QStringLiteral(" 12 ");
    c.JezykOryginalu = QStringLiteral("la");
    c.Transkrypcja = QStringLiteral("   ");
    const qint64 id = ZapiszCytowanie(r.db_, c);
    const TCytowanieInfo w = CzytajCytowanie(r.db_, id);
    EXPECT_EQ(w.KlasaZrodla, QString());
    EXPECT_EQ(w.KlasaInformacji, QStringLiteral("primary"));
    EXPECT_EQ(w.KlasaDowodu, QStringLiteral("direct"));
    EXPECT_EQ(w.Strona, QStringLiteral("12"));
    EXPECT_EQ(w.ZrodloTytul, QStringLiteral("Księga"));
    EXPECT_EQ(w.CelTyp, QStringLiteral("event"));
    // One query checks two rules and must give 0: the refused class is stored as empty text and
    // not NULL, while the blank transcription is stored as NULL.
    EXPECT_EQ(Ile(QStringLiteral("SELECT src_class IS NULL OR transcription IS NOT NULL FROM citation")), 0);
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^cit-\\d{17}-\\d{1,6}$"))
                    .match(r.Tekst(QStringLiteral("SELECT uuid FROM citation")))
                    .hasMatch());

    // The target of a stored citation never changes.
    TCytowanieInfo zmiana = w;
    zmiana.CelTyp = QStringLiteral("person");
    zmiana.CelId = osoba;
    zmiana.Pewnosc = 2;
    // The new target is dropped without an error while the confidence changes from 4 to 2. Code
    // that has to move a citation to another target cannot do it with this save.
    EXPECT_EQ(ZapiszCytowanie(r.db_, zmiana), id);
    const TCytowanieInfo po = CzytajCytowanie(r.db_, id);
    EXPECT_EQ(po.CelTyp, QStringLiteral("event"));
    EXPECT_EQ(po.CelId, zdarzenie);
    EXPECT_EQ(po.Pewnosc, 2);
    EXPECT_EQ(po.PewnoscOpis, QStringLiteral("prawdopodobne"));
}

TEST_F(KroSourcesBaza, ZnajdzLubDodajCytowanie)
{
    const qint64 z = Zrodlo(QStringLiteral("Księga"));
    const qint64 a = ZnajdzLubDodajCytowanie(r.db_, z, QStringLiteral("event"), zdarzenie, QStringLiteral("12"),
        QStringLiteral(" chrztu "), QStringLiteral("1890"), 3);
    // The number "  12 " is trimmed and finds the first citation. The act type, year and
    // confidence take no part in the search and do not overwrite the found row, so it keeps
    // "chrztu" and 3.
    const qint64 b = ZnajdzLubDodajCytowanie(
        r.db_, z, QStringLiteral("event"), zdarzenie, QStringLiteral("  12 "), QString(), QString(), 1);
    EXPECT_EQ(a, b);
    EXPECT_EQ(Ile(QStringLiteral("SELECT COUNT(*) FROM citation")), 1);
    const TCytowanieInfo c = CzytajCytowanie(r.db_, a);
    EXPECT_EQ(c.RodzajAktu, QStringLiteral("chrztu"));
    EXPECT_EQ(c.Pewnosc, 3);
    const qint64 d = ZnajdzLubDodajCytowanie(
        r.db_, z, QStringLiteral("event"), zdarzenie, QStringLiteral("13"), QString(), QString(), 4);
    EXPECT_NE(d, a);
    EXPECT_EQ(Ile(QStringLiteral("SELECT COUNT(*) FROM citation")), 2);
    EXPECT_EQ(ZnajdzCytowanie(r.db_, z, QStringLiteral("event"), zdarzenie, QStringLiteral("13")), d);
    // The id is right but the type is not, so nothing is found. The zero ids below also give 0 and
    // no exception.
    EXPECT_EQ(ZnajdzCytowanie(r.db_, z, QStringLiteral("person"), zdarzenie, QStringLiteral("13")), 0);
    EXPECT_EQ(ZnajdzCytowanie(r.db_, 0, QStringLiteral("event"), zdarzenie, QStringLiteral("13")), 0);
    EXPECT_EQ(ZnajdzCytowanie(r.db_, z, QStringLiteral("event"), 0, QStringLiteral("13")), 0);
    // Searching without a source gives 0, but here a citation would have to be added, and that is
    // refused as in a plain save.
    EXPECT_THROW(
        ZnajdzLubDodajCytowanie(r.db_, 0, QStringLiteral("event"), zdarzenie, QString(), QString(), QString(), 4),
        EKroSources);
}

// Higher confidence comes first, and at equal confidence source A precedes B although B was saved
// and cited earlier. With 4 for B, 3 for A and 4 for A the order is cA4, cB4, c3.
TEST_F(KroSourcesBaza, CytowaniaObiektuKolejnoscILiczby)
{
    const qint64 b = Zrodlo(QStringLiteral("B"));
    const qint64 a = Zrodlo(QStringLiteral("A"));
    const qint64 cB4 = Cytowanie(b, zdarzenie, 4);
    const qint64 c3 = Cytowanie(a, zdarzenie, 3);
    const qint64 cA4 = Cytowanie(a, zdarzenie, 4);
    // A citation of the person, which must stay out of the event's list and count even if both ids
    // are the same number.
    Cytowanie(a, osoba, 4, QString(), QString(), QStringLiteral("person"));
    const qint64 plik = Plik(a);
    Link(plik, QStringLiteral("citation"), cA4);
    Link(Plik(a), QStringLiteral("citation"), cA4);
    const TCytowaniaLista l = CytowaniaObiektu(r.db_, QStringLiteral("event"), zdarzenie);
    ASSERT_EQ(l.size(), 3);
    EXPECT_EQ(l.at(0).Id, cA4);
    EXPECT_EQ(l.at(1).Id, cB4);
    EXPECT_EQ(l.at(2).Id, c3);
    EXPECT_EQ(l.at(0).Mediow, 2);
    EXPECT_EQ(l.at(1).Mediow, 0);
    EXPECT_EQ(LiczbaCytowan(r.db_, QStringLiteral("event"), zdarzenie), 3);
    EXPECT_EQ(LiczbaCytowan(r.db_, QStringLiteral("person"), osoba), 1);
    UsunCytowanie(r.db_, cA4);
    EXPECT_EQ(LiczbaCytowan(r.db_, QStringLiteral("event"), zdarzenie), 2);
    // Both links belonged to the deleted citation and go with it, while the two files stay.
    EXPECT_EQ(Ile(QStringLiteral("SELECT COUNT(*) FROM media_link")), 0);
    EXPECT_EQ(Ile(QStringLiteral("SELECT COUNT(*) FROM media")), 2);
}

TEST_F(KroSourcesBaza, ZrodloUsunieteWTytuleCytowania)
{
    const qint64 z = Zrodlo(QStringLiteral("Księga"));
    const qint64 c = Cytowanie(z, zdarzenie);
    // With foreign keys on, SQLite could refuse this deletion or carry it over to the citation.
    // Switching them off leaves a citation that points to a missing source.
    r.Skrypt("PRAGMA foreign_keys = OFF");
    r.db_.WykonajZ(QStringLiteral("DELETE FROM source WHERE id = ?"), {ParamLiczba(z)});
    EXPECT_EQ(CzytajCytowanie(r.db_, c).ZrodloTytul, QStringLiteral("(źródło usunięte)"));
    // A translation with quotes is a bound value, never part of the SQL text.
    UstawNapis(QStringLiteral("krosources.rszrodlousuniete"), QStringLiteral("(source's gone') --"));
    EXPECT_EQ(CzytajCytowanie(r.db_, c).ZrodloTytul, QStringLiteral("(source's gone') --"));
    // The list has to keep such a citation and show the same replacement text as the single read.
    ASSERT_EQ(CytowaniaObiektu(r.db_, QStringLiteral("event"), zdarzenie).size(), 1);
    EXPECT_EQ(CytowaniaObiektu(r.db_, QStringLiteral("event"), zdarzenie).at(0).ZrodloTytul,
        QStringLiteral("(source's gone') --"));
}

TEST_F(KroSourcesBaza, TekstIOpisCytowania)
{
    const qint64 z = Zrodlo(QStringLiteral(" Księga chrztów 1890 "));
    // The Id of this record stays 0 through the saves below, so each one inserts another citation
    // and the earlier variants remain for the comparisons.
    TCytowanieInfo c = CzytajCytowanie(r.db_, 0);
    c.ZrodloId = z;
    c.CelId = zdarzenie;
    c.RodzajAktu = QStringLiteral("chrztu");
    c.NrAktu = QStringLiteral("12");
    c.Strona = QStringLiteral("7");
    const qint64 pelny = ZapiszCytowanie(r.db_, c);
    c.RodzajAktu.clear();
    const qint64 sameNr = ZapiszCytowanie(r.db_, c);
    c.NrAktu.clear();
    const qint64 strona = ZapiszCytowanie(r.db_, c);
    c.RodzajAktu = QStringLiteral("zgonu");
    const qint64 sameRodzaj = ZapiszCytowanie(r.db_, c);
    c.RodzajAktu.clear();
    c.Strona.clear();
    const qint64 nic = ZapiszCytowanie(r.db_, c);
    // The page 7 is stored here too but left out: it appears only when neither act type nor number
    // is given, as in the third case.
    EXPECT_EQ(TekstCytowania(r.db_, pelny), QStringLiteral("akt chrztu nr 12, Księga chrztów 1890"));
    EXPECT_EQ(TekstCytowania(r.db_, sameNr), QStringLiteral("akt nr 12, Księga chrztów 1890"));
    EXPECT_EQ(TekstCytowania(r.db_, strona), QStringLiteral("Księga chrztów 1890, s. 7"));
    EXPECT_EQ(TekstCytowania(r.db_, sameRodzaj), QStringLiteral("akt zgonu, Księga chrztów 1890"));
    EXPECT_EQ(TekstCytowania(r.db_, nic), QStringLiteral("Księga chrztów 1890"));
    // An id of 0 and an id without a row both give empty text and no exception.
    EXPECT_EQ(TekstCytowania(r.db_, 0), QString());
    EXPECT_EQ(TekstCytowania(r.db_, nic + 100), QString());

    // OpisCytowania works from the record alone, so nothing is saved here. Unlike TekstCytowania
    // it puts the title first and shows both the act number and the page.
    TCytowanieInfo o;
    o.ZrodloTytul = QStringLiteral("Księga");
    EXPECT_EQ(OpisCytowania(o), QStringLiteral("Księga"));
    o.NrAktu = QStringLiteral(" 12 ");
    EXPECT_EQ(OpisCytowania(o), QStringLiteral("Księga, akt nr 12"));
    o.Strona = QStringLiteral("7");
    EXPECT_EQ(OpisCytowania(o), QStringLiteral("Księga, akt nr 12, s. 7"));
    o.NrAktu.clear();
    EXPECT_EQ(OpisCytowania(o), QStringLiteral("Księga, s. 7"));
}
