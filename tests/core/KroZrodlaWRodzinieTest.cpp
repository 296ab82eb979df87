// The sources store, the fact evaluation and the document ordering pass on a
// family at the current version, with its integrity triggers in place.
#include "core/KroMigrate.h"
#include "tests/RodzinaTestowa.h"

#include "sources/KroFakt.h"
#include "sources/KroPorzadekZrodel.h"
#include "sources/KroSources.h"

namespace {

// Takes one family through the life of its sources: sources and citations are stored, a fact is
// evaluated, files are linked, the ordering pass gives the files sources, then one source is moved
// under another and deleted. The fixture prepares a person with a birth event and keeps both ids
// as targets for citations and links. Files and their links are inserted by plain SQL, so they
// reach the ordering pass without a source. The steps build on one another, and the later counts
// hold only after all the earlier ones.
class KroZrodlaWRodzinie : public TRodzinaTestu {
protected:
    void SetUp() override
    {
        db_.Wykonaj(QStringLiteral("INSERT INTO person(uuid, sex) VALUES ('p1', 'M')"));
        osoba = db_.OstatniId();
        db_.WykonajZ(
            QStringLiteral("INSERT INTO event(event_type, person_id) VALUES ('birth', ?)"), {ParamLiczba(osoba)});
        zdarzenie = db_.OstatniId();
    }
    qint64 Zrodlo(const QString& tytul, const QString& rodzaj)
    {
        TZrodloInfo z;
        z.Tytul = tytul;
        z.Rodzaj = rodzaj;
        return ZapiszZrodlo(db_, z);
    }
    qint64 Plik(const QString& uuid, const QString& rodzaj, const QString& sciezka)
    {
        // The uuid serves as the hash too, so files with different uuids never share one.
        // source_id is left out, which is the state the ordering pass has to repair.
        db_.WykonajZ(QStringLiteral("INSERT INTO media(uuid, media_kind, rel_path, sha256) VALUES (?, ?, ?, ?)"),
            {ParamTekst(uuid), ParamTekst(rodzaj), ParamTekst(sciezka), ParamTekst(uuid)});
        return db_.OstatniId();
    }
    void Link(qint64 plik, const QString& typ, qint64 cel)
    {
        db_.WykonajZ(QStringLiteral("INSERT INTO media_link(media_id, target_type, target_id, is_primary) "
                                    "VALUES (?, ?, ?, 0)"),
            {ParamLiczba(plik), ParamTekst(typ), ParamLiczba(cel)});
    }

    qint64 osoba = 0, zdarzenie = 0;
};

} // namespace

TEST_F(KroZrodlaWRodzinie, SklepIPorzadkowanie)
{
    const qint64 ksiega = Zrodlo(QStringLiteral("Księga chrztów"), QStringLiteral("ksiega metrykalna"));
    const qint64 akt = Zrodlo(QStringLiteral("Akt urodzenia nr 5"), QStringLiteral("akt prawny"));
    // Id 0 gives a blank citation to fill in. Its target type is kept as read for the first save;
    // the second one sets it to person.
    TCytowanieInfo c = CzytajCytowanie(db_, 0);
    c.ZrodloId = akt;
    c.CelId = zdarzenie;
    c.KlasaZrodla = QStringLiteral("original");
    c.KlasaInformacji = QStringLiteral("Primary"); // not a code: stored as not evaluated
    const qint64 cytowanie = ZapiszCytowanie(db_, c);
    // Back to 0, so that the next save adds a second citation instead of rewriting the first.
    c.Id = 0;
    c.CelTyp = QStringLiteral("person");
    c.CelId = osoba;
    ZapiszCytowanie(db_, c);

    // The integrity trigger's refusal passes to the caller and nothing is stored.
    c.Id = 0;
    // One step above the top of the 0-4 scale.
    c.Pewnosc = 5;
    try {
        ZapiszCytowanie(db_, c);
        // Reached only if the save did not throw.
        ADD_FAILURE() << "confidence 5 stored";
    } catch (const EKro& e) {
        EXPECT_TRUE(e.Komunikat().contains(QStringLiteral("wiarygodność cytowania poza skalą 0-4")))
            << e.Komunikat().toStdString();
    }
    EXPECT_EQ(Licz(QStringLiteral("SELECT COUNT(*) FROM citation")), 2);

    TOcenaFaktu o = OcenaFaktuZGedcom(QStringLiteral("Confirmed"), QStringLiteral("y"), QStringLiteral(" z aktu "));
    ZapiszOceneFaktu(db_, QStringLiteral("event"), zdarzenie, o);
    // Read back from the database, so the checks cover the stored form: the status in lower case,
    // "y" as true, the reason without its outer blanks.
    o = CzytajOceneFaktu(db_, QStringLiteral("event"), zdarzenie);
    EXPECT_EQ(o.Status, QStringLiteral("confirmed"));
    EXPECT_TRUE(o.Preferowany);
    EXPECT_EQ(o.Uzasadnienie, QStringLiteral("z aktu"));

    // A scan linked to the birth and to its citation, a document linked straight to the person, a photo alone.
    const qint64 skan = Plik(QStringLiteral("m1"), QStringLiteral("scan"), QStringLiteral("media\\skany\\a.jpg"));
    Link(skan, QStringLiteral("event"), zdarzenie);
    Link(skan, QStringLiteral("citation"), cytowanie);
    const qint64 list = Plik(QStringLiteral("m2"), QStringLiteral("document"), QStringLiteral("media\\dok\\list.pdf"));
    Link(list, QStringLiteral("person"), osoba);
    const qint64 foto = Plik(QStringLiteral("m3"), QStringLiteral("photo"), QStringLiteral("media\\foto\\b.jpg"));
    // The scan's link to the birth doubles the one to the citation, from which it takes the act as
    // its source. The document's link to the person becomes a new citation with a new source. The
    // photo, linked to nothing, gets the other new source, hence 2 sources but 1 citation.
    const TWynikPorzadkowania w = UporzadkujDokumenty(db_, true);
    EXPECT_EQ(w.PojedynczeAkty, 1);
    EXPECT_EQ(w.PodwojnePowiazania, 1);
    EXPECT_EQ(w.PlikiZeZrodlem, 1);
    EXPECT_EQ(w.PrzeniesionePowiazania, 1);
    EXPECT_EQ(w.NoweZrodla, 2);
    EXPECT_EQ(w.NoweCytowania, 1);
    EXPECT_EQ(w.PlikiWZbiorach, 1);
    EXPECT_EQ(Licz(QStringLiteral("SELECT COUNT(*) FROM media WHERE source_id IS NULL")), 0);
    EXPECT_EQ(Licz(QStringLiteral("SELECT COUNT(*) FROM media_link WHERE target_type <> 'citation'")), 0);
    EXPECT_EQ(KontrolaSpojnosci(db_, true).toStdString(), "");

    // The single act goes under the book with its citations and its scan.
    EXPECT_EQ(PrzeniesZrodlo(db_, akt, ksiega), 2);
    // The scan had the act as its source and must follow it to the book.
    EXPECT_EQ(db_.LiczbaZ(QStringLiteral("SELECT source_id FROM media WHERE id = ?"), {ParamLiczba(skan)}), ksiega);
    // A file of an automatic source attached to the book's citation takes the book; the empty automatic source goes.
    const qint64 auto_ = db_.LiczbaZ(QStringLiteral("SELECT source_id FROM media WHERE id = ?"), {ParamLiczba(list)});
    // The automatic source's id had to be read before this call, which replaces the file's
    // source_id.
    PrzypiszPlikDoZrodla(db_, list, ksiega);
    EXPECT_EQ(db_.LiczbaZ(QStringLiteral("SELECT source_id FROM media WHERE id = ?"), {ParamLiczba(list)}), ksiega);
    EXPECT_EQ(db_.LiczbaZ(QStringLiteral("SELECT COUNT(*) FROM source WHERE id = ?"), {ParamLiczba(auto_)}), 1)
        << "its automatic citation of the person still uses it";

    UsunZrodlo(db_, ksiega);
    // Deleting a source keeps its files and only clears their source_id: the scan and the document
    // lose the book, so one of three still has a source.
    EXPECT_EQ(Licz(QStringLiteral("SELECT COUNT(*) FROM media")), 3);
    EXPECT_EQ(Licz(QStringLiteral("SELECT COUNT(*) FROM media WHERE source_id IS NOT NULL")), 1); // the photo
    EXPECT_EQ(db_.LiczbaZ(QStringLiteral("SELECT COUNT(*) FROM media WHERE id = ? AND source_id IS NOT NULL"),
                  {ParamLiczba(foto)}),
        1);
    // The birth's citation had moved to the book with the act and is deleted with it.
    EXPECT_EQ(LiczbaCytowan(db_, QStringLiteral("event"), zdarzenie), 0);
    EXPECT_EQ(KontrolaSpojnosci(db_, true).toStdString(), "");
}
