/*
 * Tests for the code that gives each media file a source, run on a small family database and
 * checked by reading the tables back. The fixtures insert sources, citations, files and links
 * through small helpers, call one of the tested functions and compare its counters, the rows left
 * and their texts. The large fixture holds one case of each old kind of link, and its tests run
 * UporzadkujDokumenty once, twice and with source levels left alone. The smaller tests cover
 * adding the columns, deriving names from paths, files after an import, assigning a file by hand
 * and removing empty automatic sources.
 */
#include "sources/KroPorzadekZrodel.h"

#include "app/KroNapisy.h"

#include "tests/RodzinaTestowa.h"

#include <gtest/gtest.h>

namespace {

// This note and the two below are compared as whole texts with what lands in the database under
// the default captions, so a change of wording in the program must be repeated here.
const QString kNotaAktu = QStringLiteral(
    "Tytuł wygląda na pojedynczy akt, a nie na księgę. Jeśli akt pochodzi z księgi metrykalnej albo z akt stanu "
    "cywilnego, przenieś go pod tę księgę przyciskiem „Przenieś pod księgę...\".");
// Also used as input: a source inserted with this note counts as made automatically, which decides
// whether it may be deleted once empty.
const QString kNotaZbioru = QStringLiteral(
    "Zbiór założony automatycznie dla plików z jednego katalogu, które nie miały źródła. Nazwij go (np. „Album "
    "rodzinny Ostrelskich\") i wskaż, gdzie leżą oryginały. Pliki, które są osobnymi dokumentami, przypisz do "
    "właściwych źródeł.");
const QString kNotaCytowania = QStringLiteral(
    "Powołanie założone automatycznie przy porządkowaniu dokumentów (wersja 26) - uzupełnij miejsce w źródle i "
    "ocenę.");

// The expected note of a source made for one file. The argument is the cleaned name, so a file
// shown as "Akt ślubu i zgonu.jpg" appears in the note without its extension.
QString NotaZrodla(const QString& plik)
{
    return QStringLiteral("Źródło założone automatycznie dla pliku „%1\" przy porządkowaniu dokumentów. Uzupełnij "
                          "tytuł, rodzaj i miejsce przechowywania oryginału.")
        .arg(plik);
}

// Helpers that insert one row and return its id, and readers that flatten rows into text so that
// one comparison covers several columns.
class KroPorzadekZrodelBaza : public ::testing::Test {
protected:
    // Captions live outside the fixture, so a test that replaces one with UstawNapis would
    // otherwise change the notes expected by the tests that follow it.
    void TearDown() override { PrzywrocDomyslneNapisy(); }

    // source_level is left to the column's default, "zbior", so a test that needs another level
    // must update the row afterwards. The "s-" prefix of the uuid keeps these rows apart from
    // automatic sources, whose uuid starts with "src-".
    qint64 Zrodlo(const QString& tytul, const QString& rodzaj, const QString& uwaga = QString())
    {
        return r.Wstaw(QStringLiteral("INSERT INTO source(uuid, title, source_type, review_note) VALUES (?, ?, ?, ?)"),
            {ParamTekst(QStringLiteral("s-") + tytul), ParamTekst(tytul), ParamTekst(rodzaj),
                ParamTekstLubNull(uwaga)});
    }
    // The confidence is 3 and the uuid is "c", so these rows cannot be mistaken for automatic
    // citations, which have confidence 0 and a uuid starting with "cit-".
    qint64 Cytowanie(qint64 zrodlo, const QString& typ, qint64 cel)
    {
        return r.Wstaw(QStringLiteral("INSERT INTO citation(uuid, source_id, target_type, target_id, confidence) "
                                      "VALUES ('c', ?, ?, ?, 3)"),
            {ParamLiczba(zrodlo), ParamTekst(typ), ParamLiczba(cel)});
    }
    // A zrodlo of 0 means a file without a source. The title comes before the display name, the
    // same order in which they are passed on to name a new source.
    qint64 Plik(const QString& rodzaj, const QString& sciezka, qint64 zrodlo = 0, const QString& tytul = QString(),
        const QString& nazwa = QString())
    {
        return r.Wstaw(QStringLiteral("INSERT INTO media(uuid, media_kind, rel_path, source_id, title, display_name) "
                                      "VALUES ('m', ?, ?, ?, ?, ?)"),
            {ParamTekst(rodzaj), ParamTekstLubNull(sciezka), ParamIdLubNull(zrodlo), ParamTekstLubNull(tytul),
                ParamTekstLubNull(nazwa)});
    }
    // is_primary is written as 0 for each link, which lets a test show that tidying never turns it
    // on.
    qint64 Link(qint64 plik, const QString& typ, qint64 cel, const QString& podpis = QString(),
        const QString& kadr = QString(), const QString& rola = QString())
    {
        return r.Wstaw(QStringLiteral("INSERT INTO media_link(media_id, target_type, target_id, role, caption, region, "
                                      "is_primary) VALUES (?, ?, ?, ?, ?, ?, 0)"),
            {ParamLiczba(plik), ParamTekst(typ), ParamLiczba(cel), ParamTekstLubNull(rola), ParamTekstLubNull(podpis),
                ParamTekstLubNull(kadr)});
    }
    // Gives 0 for a file without a source, so the result can be compared with an id directly.
    qint64 ZrodloPliku(qint64 plik)
    {
        return r.Licz(QStringLiteral("SELECT COALESCE(source_id, 0) FROM media WHERE id = ?"), {ParamLiczba(plik)});
    }
    // "type|id|role|caption|region" of each link of the file, by id.
    QStringList LinkiPliku(qint64 plik)
    {
        // NULL columns become empty texts, because in SQLite joining a NULL makes the whole text
        // NULL. A portrait link without caption or region therefore reads "person|1|portrait||"
        // for person 1.
        QStringList w;
        for (auto k
             = r.db_.Wiersze(QStringLiteral("SELECT target_type || '|' || target_id || '|' || COALESCE(role, '') "
                                            "|| '|' || COALESCE(caption, '') || '|' || COALESCE(region, '') "
                                            "FROM media_link WHERE media_id = ? ORDER BY id"),
                 {ParamLiczba(plik)});
             !k->KoniecWierszy; k->Dalej())
            w << k->PoleNr(0).JakoTekst();
        return w;
    }
    // "title|type|level|note" of a source.
    QString OpisZrodla(qint64 id)
    {
        return r.Tekst(QStringLiteral("SELECT title || '|' || source_type || '|' || source_level || '|' || "
                                      "COALESCE(review_note, '') FROM source WHERE id = ?"),
            {ParamLiczba(id)});
    }

    TRodzinaTestowa r;
};

// A family as it stood before files belonged to sources: every kind of old link once.
class KroPorzadekZrodelUporzadkujDokumenty : public KroPorzadekZrodelBaza {
protected:
    void SetUp() override
    {
        p1 = r.Wstaw(QStringLiteral("INSERT INTO person(uuid, sex) VALUES ('p1', 'M')"));
        p2 = r.Wstaw(QStringLiteral("INSERT INTO person(uuid, sex) VALUES ('p2', 'F')"));
        u1 = r.Wstaw(QStringLiteral("INSERT INTO union_rec(uuid, union_kind) VALUES ('u1', 'marriage')"));
        // These rows tie the husband to the marriage, since the marriage event below has a
        // union_id but no person_id. Without them the direct link of mSlub to p1 could not be
        // recognised as covered by the citation of the marriage.
        r.db_.WykonajZ(QStringLiteral("INSERT INTO union_partner(union_id, person_id, role) VALUES (?, ?, 'husband'), "
                                      "(?, ?, 'wife')"),
            {ParamLiczba(u1), ParamLiczba(p1), ParamLiczba(u1), ParamLiczba(p2)});
        eUr = r.Wstaw(
            QStringLiteral("INSERT INTO event(event_type, person_id) VALUES ('birth', ?)"), {ParamLiczba(p1)});
        eSlub = r.Wstaw(
            QStringLiteral("INSERT INTO event(event_type, union_id) VALUES ('marriage', ?)"), {ParamLiczba(u1)});
        eZgon = r.Wstaw(
            QStringLiteral("INSERT INTO event(event_type, person_id) VALUES ('death', ?)"), {ParamLiczba(p1)});

        sKsiega = Zrodlo(QStringLiteral("Księga chrztów 1890"), QStringLiteral("ksiega metrykalna"));
        // Has a note already, so one run shows it replaced by the note for single acts and the run
        // without levels shows it kept.
        sAkt = Zrodlo(
            QStringLiteral("Akt urodzenia Jana"), QStringLiteral("ksiega metrykalna"), QStringLiteral("stara"));
        sAktMaly = Zrodlo(QStringLiteral("akt zgonu Jana"), QStringLiteral("akt prawny"));
        sNagrobek = Zrodlo(QStringLiteral("Nagrobek"), QStringLiteral("nagrobek"));
        // The title starts with "Akt" like the two single acts, but the type is a census, so it
        // must not be counted as one of them.
        sSpis = Zrodlo(QStringLiteral("Akt spisu"), QStringLiteral("spis"));
        // Deliberately the opposite of the level the type leads to: a run with levels must turn it
        // back to "zbior", and a run without them must leave "dokument".
        r.db_.Wykonaj(QStringLiteral("UPDATE source SET source_level = 'dokument' WHERE source_type = 'spis'"));
        cChrzest = Cytowanie(sKsiega, QStringLiteral("event"), eUr);
        cSlub = Cytowanie(sKsiega, QStringLiteral("event"), eSlub);
        cNagrobek = Cytowanie(sNagrobek, QStringLiteral("event"), eZgon);

        // A scan linked straight to the birth and to a citation of the birth.
        mChrzest = Plik(QStringLiteral("scan"), QStringLiteral("media\\skany\\chrzest.jpg"));
        // The caption and region exist only on this direct link. They have to move to the citation
        // link before this one is deleted, or the crop is lost.
        lChrzestWprost = Link(
            mChrzest, QStringLiteral("event"), eUr, QStringLiteral("Chrzest Jana"), QStringLiteral("{\"x\":0.1}"));
        lChrzestCyt
            = Link(mChrzest, QStringLiteral("citation"), cChrzest, QString(), QString(), QStringLiteral("scan"));
        // A document linked straight to the husband and to a citation of his marriage.
        mSlub = Plik(QStringLiteral("document"), QStringLiteral("media\\dok\\slub.pdf"));
        // Covered by the citation link on the next line through p1's marriage, so it is expected
        // to disappear without a new citation.
        Link(mSlub, QStringLiteral("person"), p1);
        lSlubCyt = Link(mSlub, QStringLiteral("citation"), cSlub, QStringLiteral("Akt ślubu"));
        // A portrait: photos of persons stay as they are.
        mPortret = Plik(QStringLiteral("photo"), QStringLiteral("media\\foto\\portret.jpg"));
        lPortret = Link(mPortret, QStringLiteral("person"), p1, QString(), QString(), QStringLiteral("portrait"));
        // A scan with old source links, the first to a source that is gone.
        mGrob = Plik(QStringLiteral("scan"), QStringLiteral("skany/grob.tif"));
        Link(mGrob, QStringLiteral("source"), 999);
        // The missing source 999 has to be passed over and this one taken. Afterwards the file has
        // source_id set and no links left.
        Link(mGrob, QStringLiteral("source"), sNagrobek);
        // A scan without a source linked straight to two events.
        mDwa = Plik(QStringLiteral("scan"), QStringLiteral("media\\skany\\x.jpg"), 0, QString(),
            QStringLiteral("Akt ślubu i zgonu.jpg"));
        // The death is linked before the birth on purpose: the ids then show that the converted
        // links keep their rows and their order.
        lDwaZgon = Link(mDwa, QStringLiteral("event"), eZgon);
        lDwaUr = Link(mDwa, QStringLiteral("event"), eUr);
        // A scan of the gravestone linked twice straight to the death, which already cites that source.
        mNagrobek = Plik(QStringLiteral("scan"), QStringLiteral("media\\skany\\nagrobek.jpg"), sNagrobek);
        lNagrobek1 = Link(mNagrobek, QStringLiteral("event"), eZgon);
        // Both links lead to the same citation, so only the first row stays, and it takes over the
        // caption that only this one has.
        lNagrobek2 = Link(mNagrobek, QStringLiteral("event"), eZgon, QStringLiteral("Grób rodzinny"));
        // A document linked straight to the union.
        mIntercyza = Plik(QStringLiteral("document"), QStringLiteral("dokumenty\\intercyza.pdf"), 0,
            QStringLiteral(" Intercyza.pdf "));
        // The blanks and the extension in the title above must not reach the new source, which is
        // called "Intercyza".
        lIntercyza = Link(mIntercyza, QStringLiteral("union"), u1);
        // Files without any link or source.
        mWesele1 = Plik(QStringLiteral("photo"), QStringLiteral("media\\foto\\wesele\\b.jpg"));
        mWesele2 = Plik(QStringLiteral("photo"), QStringLiteral("media/foto/Wesele/a.jpg"));
        // Differs from the path above in both the separators and the letter case of the folder,
        // yet the two files must share one collection.
        mList = Plik(QStringLiteral("document"), QStringLiteral("MEDIA\\list.pdf"));
        // "MEDIA" in capitals must still be seen as the store's own folder, so this file counts as
        // having no folder.
        mBezSciezki = Plik(QStringLiteral("scan"), QString());
    }

    qint64 p1 = 0, p2 = 0, u1 = 0, eUr = 0, eSlub = 0, eZgon = 0;
    // Row ids filled in by SetUp. The first letter tells the table: p person, u union, e event, s
    // source, c citation, m media, l media_link. Zero means not inserted yet.
    qint64 sKsiega = 0, sAkt = 0, sAktMaly = 0, sNagrobek = 0, sSpis = 0;
    qint64 cChrzest = 0, cSlub = 0, cNagrobek = 0;
    qint64 mChrzest = 0, mSlub = 0, mPortret = 0, mGrob = 0, mDwa = 0, mNagrobek = 0, mIntercyza = 0;
    qint64 mWesele1 = 0, mWesele2 = 0, mList = 0, mBezSciezki = 0;
    qint64 lChrzestWprost = 0, lChrzestCyt = 0, lSlubCyt = 0, lPortret = 0, lDwaZgon = 0, lDwaUr = 0;
    qint64 lNagrobek1 = 0, lNagrobek2 = 0, lIntercyza = 0;
};

} // namespace

TEST_F(KroPorzadekZrodelBaza, DodajKolumnyDwaRazy)
{
    TRodzinaTestowa stara(TRodzinaTestowa::TWersja::Stara);
    // Inserted before the columns are added, so the level read back below is the one given to rows
    // that already existed.
    stara.db_.Wykonaj(QStringLiteral("INSERT INTO source(title, source_type) VALUES ('x', 'spis')"));
    DodajKolumnyPorzadkuZrodel(stara.db_);
    // SQLite reports an error when a column is added twice, so the second call passes only if the
    // function checks what is already there.
    DodajKolumnyPorzadkuZrodel(stara.db_);
    EXPECT_TRUE(stara.db_.KolumnaIstnieje(QStringLiteral("source"), QStringLiteral("source_level")));
    EXPECT_TRUE(stara.db_.KolumnaIstnieje(QStringLiteral("source"), QStringLiteral("review_note")));
    EXPECT_TRUE(stara.db_.KolumnaIstnieje(QStringLiteral("media"), QStringLiteral("source_id")));
    EXPECT_EQ(stara.Tekst(QStringLiteral("SELECT source_level FROM source")), QStringLiteral("zbior"));
    EXPECT_EQ(stara.Licz(QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type = 'index' AND "
                                        "name = 'ix_media_source'")),
        1);
}

TEST_F(KroPorzadekZrodelBaza, PustaRodzina)
{
    const TWynikPorzadkowania w = UporzadkujDokumenty(r.db_, true);
    for (qint32 n : {w.PojedynczeAkty, w.PodwojnePowiazania, w.PlikiZeZrodlem, w.PrzeniesionePowiazania, w.NoweZrodla,
             w.NoweCytowania, w.PlikiWZbiorach})
        EXPECT_EQ(n, 0);
}

TEST_F(KroPorzadekZrodelUporzadkujDokumenty, SiedemLicznikowITabele)
{
    const TWynikPorzadkowania w = UporzadkujDokumenty(r.db_, true);
    // sAkt and sAktMaly. The lower-case "akt" of the second counts too.
    EXPECT_EQ(w.PojedynczeAkty, 2);
    // The direct links of mChrzest to the birth and of mSlub to the husband, each already covered
    // by a citation link of the same file.
    EXPECT_EQ(w.PodwojnePowiazania, 2);
    // mChrzest and mSlub get the source of their citation, mGrob that of its source link.
    // mNagrobek had one from the start and is not counted.
    EXPECT_EQ(w.PlikiZeZrodlem, 3);
    // Two links of mDwa, two of mNagrobek and one of mIntercyza. Both mNagrobek links count,
    // although they end as a single row.
    EXPECT_EQ(w.PrzeniesionePowiazania, 5);
    // One each for mDwa and mIntercyza, plus three collections: two for photographs and one for
    // documents without a folder.
    EXPECT_EQ(w.NoweZrodla, 5);
    // Two for mDwa, one for each event, and one for mIntercyza. mNagrobek reuses cNagrobek, which
    // already ties its source to the death.
    EXPECT_EQ(w.NoweCytowania, 3);
    // mPortret, the two wedding photographs, mList and mBezSciezki.
    EXPECT_EQ(w.PlikiWZbiorach, 5);

    // source: levels from types, single acts marked, then the automatic sources and collections.
    EXPECT_EQ(OpisZrodla(sKsiega), QStringLiteral("Księga chrztów 1890|ksiega metrykalna|zbior|"));
    EXPECT_EQ(OpisZrodla(sAkt), QStringLiteral("Akt urodzenia Jana|ksiega metrykalna|dokument|") + kNotaAktu);
    EXPECT_EQ(OpisZrodla(sAktMaly), QStringLiteral("akt zgonu Jana|akt prawny|dokument|") + kNotaAktu);
    EXPECT_EQ(OpisZrodla(sNagrobek), QStringLiteral("Nagrobek|nagrobek|dokument|"));
    EXPECT_EQ(OpisZrodla(sSpis), QStringLiteral("Akt spisu|spis|zbior|"));
    const qint64 sDwa = ZrodloPliku(mDwa);
    const qint64 sIntercyza = ZrodloPliku(mIntercyza);
    EXPECT_EQ(OpisZrodla(sDwa), QStringLiteral("Akt ślubu i zgonu|inne|dokument|") + NotaZrodla("Akt ślubu i zgonu"));
    EXPECT_EQ(OpisZrodla(sIntercyza), QStringLiteral("Intercyza|inne|dokument|") + NotaZrodla("Intercyza"));
    EXPECT_EQ(OpisZrodla(ZrodloPliku(mBezSciezki)), QStringLiteral("Dokumenty bez opisu|inne|zbior|") + kNotaZbioru);
    EXPECT_EQ(OpisZrodla(ZrodloPliku(mPortret)), QStringLiteral("Fotografie: foto|fotografia|zbior|") + kNotaZbioru);
    // The collection takes the spelling "Wesele" from the path of mWesele2, although mWesele1 was
    // inserted first.
    EXPECT_EQ(OpisZrodla(ZrodloPliku(mWesele1)), QStringLiteral("Fotografie: Wesele|fotografia|zbior|") + kNotaZbioru);
    // Five sources from SetUp and five new ones.
    EXPECT_EQ(r.Licz(QStringLiteral("SELECT COUNT(*) FROM source")), 10);
    EXPECT_EQ(r.Licz(QStringLiteral("SELECT COUNT(*) FROM source WHERE uuid LIKE 'src-%'")), 5);

    // media: every file has a source now.
    EXPECT_EQ(ZrodloPliku(mChrzest), sKsiega);
    EXPECT_EQ(ZrodloPliku(mSlub), sKsiega);
    EXPECT_EQ(ZrodloPliku(mGrob), sNagrobek);
    EXPECT_EQ(ZrodloPliku(mNagrobek), sNagrobek);
    EXPECT_EQ(ZrodloPliku(mWesele2), ZrodloPliku(mWesele1)); // folder names compared without letter case
    EXPECT_EQ(ZrodloPliku(mList), ZrodloPliku(mBezSciezki)); // the store's own folder is no folder
    EXPECT_EQ(r.Licz(QStringLiteral("SELECT COUNT(*) FROM media WHERE source_id IS NULL")), 0);

    // citation: three automatic ones with confidence 0 and the note.
    const qint64 cDwaZgon = r.Licz(QStringLiteral("SELECT id FROM citation WHERE source_id = ? AND target_id = ? "
                                                  "AND target_type = 'event'"),
        {ParamLiczba(sDwa), ParamLiczba(eZgon)});
    const qint64 cDwaUr = r.Licz(QStringLiteral("SELECT id FROM citation WHERE source_id = ? AND target_id = ? AND "
                                                "target_type = 'event'"),
        {ParamLiczba(sDwa), ParamLiczba(eUr)});
    const qint64 cIntercyza = r.Licz(QStringLiteral("SELECT id FROM citation WHERE source_id = ? AND "
                                                    "target_type = 'union' AND target_id = ?"),
        {ParamLiczba(sIntercyza), ParamLiczba(u1)});
    ASSERT_GT(cDwaZgon, 0);
    ASSERT_GT(cDwaUr, 0);
    ASSERT_GT(cIntercyza, 0);
    EXPECT_EQ(r.Licz(QStringLiteral("SELECT COUNT(*) FROM citation")), 6);
    EXPECT_EQ(r.Licz(QStringLiteral("SELECT COUNT(*) FROM citation WHERE confidence = 0 AND note = ? AND "
                                    "uuid LIKE 'cit-%' AND act_no IS NULL"),
                  {ParamTekst(kNotaCytowania)}),
        3);

    // media_link: direct links gone or turned into scan links, captions and regions kept.
    EXPECT_EQ(
        LinkiPliku(mChrzest), QStringList({QStringLiteral("citation|%1|scan|Chrzest Jana|{\"x\":0.1}").arg(cChrzest)}));
    EXPECT_EQ(LinkiPliku(mSlub), QStringList({QStringLiteral("citation|%1||Akt ślubu|").arg(cSlub)}));
    EXPECT_EQ(LinkiPliku(mPortret), QStringList({QStringLiteral("person|%1|portrait||").arg(p1)}));
    EXPECT_EQ(LinkiPliku(mGrob), QStringList());
    EXPECT_EQ(LinkiPliku(mDwa),
        QStringList(
            {QStringLiteral("citation|%1|scan||").arg(cDwaZgon), QStringLiteral("citation|%1|scan||").arg(cDwaUr)}));
    EXPECT_EQ(LinkiPliku(mNagrobek), QStringList({QStringLiteral("citation|%1|scan|Grób rodzinny|").arg(cNagrobek)}));
    EXPECT_EQ(LinkiPliku(mIntercyza), QStringList({QStringLiteral("citation|%1|scan||").arg(cIntercyza)}));
    // The direct link was rewritten in place: the row found still has the id it got in SetUp.
    EXPECT_EQ(r.Licz(QStringLiteral("SELECT id FROM media_link WHERE media_id = ?"), {ParamLiczba(mDwa)}), lDwaZgon);
    // Where two links become one, the row that stays is the citation link that already existed, or
    // else the first of the direct links.
    EXPECT_EQ(r.Licz(QStringLiteral("SELECT COUNT(*) FROM media_link WHERE id IN (?, ?)"),
                  {ParamLiczba(lChrzestCyt), ParamLiczba(lNagrobek1)}),
        2);
    // SetUp makes twelve links. Tidying removes one of mChrzest, one of mSlub, both of mGrob and
    // one of mNagrobek, which leaves seven.
    EXPECT_EQ(r.Licz(QStringLiteral("SELECT COUNT(*) FROM media_link")), 7);
    EXPECT_EQ(r.Licz(QStringLiteral("SELECT COUNT(*) FROM media_link WHERE is_primary <> 0")), 0);
}

TEST_F(KroPorzadekZrodelUporzadkujDokumenty, DrugiPrzebiegNicNieZmienia)
{
    UporzadkujDokumenty(r.db_, true);
    // One text for the state of four tables. review_note and caption need COALESCE, because a NULL
    // would make the row's text NULL and group_concat would then leave the row out. source_id
    // needs none, as the first run has filled it in for each file.
    const QString przed = r.Tekst(QStringLiteral(
        "SELECT (SELECT group_concat(id || title || source_level || COALESCE(review_note, ''), ';') FROM source) || "
        "(SELECT group_concat(id || source_id || target_type || target_id, ';') FROM citation) || "
        "(SELECT group_concat(id || source_id, ';') FROM media) || "
        "(SELECT group_concat(id || media_id || target_type || target_id || COALESCE(caption, ''), ';') "
        "FROM media_link)"));
    const TWynikPorzadkowania w = UporzadkujDokumenty(r.db_, true);
    // Still 2 although nothing changes: the counter gives the acts found, not the rows altered.
    EXPECT_EQ(w.PojedynczeAkty, 2);
    for (qint32 n : {w.PodwojnePowiazania, w.PlikiZeZrodlem, w.PrzeniesionePowiazania, w.NoweZrodla, w.NoweCytowania,
             w.PlikiWZbiorach})
        EXPECT_EQ(n, 0);
    const QString po = r.Tekst(QStringLiteral(
        "SELECT (SELECT group_concat(id || title || source_level || COALESCE(review_note, ''), ';') FROM source) || "
        "(SELECT group_concat(id || source_id || target_type || target_id, ';') FROM citation) || "
        "(SELECT group_concat(id || source_id, ';') FROM media) || "
        "(SELECT group_concat(id || media_id || target_type || target_id || COALESCE(caption, ''), ';') "
        "FROM media_link)"));
    EXPECT_EQ(po.toStdString(), przed.toStdString());
    // The collections made by the first run stay collections, although their types would make them documents.
    EXPECT_EQ(r.Licz(QStringLiteral("SELECT COUNT(*) FROM source WHERE title LIKE 'Fotografie: %' AND "
                                    "source_level = 'zbior'")),
        2);

    // A new file without a source goes into a new collection; one of the same title made earlier is not reused.
    Plik(QStringLiteral("scan"), QString());
    const TWynikPorzadkowania w2 = UporzadkujDokumenty(r.db_, false);
    // With false the single acts are not even counted, while files without a source are still
    // placed.
    EXPECT_EQ(w2.PojedynczeAkty, 0);
    EXPECT_EQ(w2.PlikiWZbiorach, 1);
    EXPECT_EQ(w2.NoweZrodla, 1);
    EXPECT_EQ(r.Licz(QStringLiteral("SELECT COUNT(*) FROM source WHERE title = 'Dokumenty bez opisu'")), 2);
}

TEST_F(KroPorzadekZrodelUporzadkujDokumenty, BezPoziomowZrodlaNieRuszane)
{
    const TWynikPorzadkowania w = UporzadkujDokumenty(r.db_, false);
    EXPECT_EQ(w.PojedynczeAkty, 0);
    // The title alone would make this a single act, but without the levels step both the default
    // level and the old note stay.
    EXPECT_EQ(OpisZrodla(sAkt), QStringLiteral("Akt urodzenia Jana|ksiega metrykalna|zbior|stara"));
    EXPECT_EQ(OpisZrodla(sSpis), QStringLiteral("Akt spisu|spis|dokument|"));
}

// A plain TEST needs a suite name of its own, because GoogleTest does not allow tests with
// different fixture classes in one suite.
TEST(KroPorzadekZrodel, NazwaPlikuIKatalog)
{
    // Three inputs and the expected name. The first text that is not blank wins, then the file
    // name from the path, each without its extension. "media\.jpg" has nothing before the
    // extension and so falls back to "Plik bez nazwy".
    const char* nazwy[][4] = {
        {" Akt 5.jpg ", "x", "a\\b.png", "Akt 5"},
        {"", " Zdjęcie.tif ", "a\\b.png", "Zdjęcie"},
        {"  ", "", "media\\skany\\akt_12.PDF", "akt_12"},
        {"", "", "media/skany/list.txt", "list"},
        {"", "", "", "Plik bez nazwy"},
        {"", "", "media\\.jpg", "Plik bez nazwy"},
        {"", "", "media\\bez_rozszerzenia", "bez_rozszerzenia"},
    };
    for (const auto& n : nazwy)
        EXPECT_EQ(NazwaPlikuDlaZrodla(QString::fromUtf8(n[0]), QString::fromUtf8(n[1]), QString::fromUtf8(n[2])),
            QString::fromUtf8(n[3]))
            << n[2];
    // A path and its expected folder: only the last folder counts, so "media\foto\wesele\a.jpg"
    // gives "wesele". The store's own folder gives an empty text, and a doubled separator does not
    // produce an empty folder name.
    const char* katalogi[][2] = {
        {"media\\foto\\wesele\\a.jpg", "wesele"},
        {"media/foto/a.jpg", "foto"},
        {"media\\a.jpg", ""},
        {"Media\\a.jpg", ""},
        {"a.jpg", ""},
        {"", ""},
        {"\\a.jpg", ""},
        {"skany\\\\a.jpg", "skany"},
    };
    for (const auto& k : katalogi)
        EXPECT_EQ(KatalogPliku(QString::fromUtf8(k[0])), QString::fromUtf8(k[1])) << k[0];
}

TEST_F(KroPorzadekZrodelBaza, ZrodlaPlikowPoImporcie)
{
    const qint64 s1 = Zrodlo(QStringLiteral("Księga"), QStringLiteral("ksiega metrykalna"));
    const qint64 s2 = Zrodlo(QStringLiteral("Inna"), QStringLiteral("inne"));
    const qint64 m = Plik(QStringLiteral("scan"), QStringLiteral("a.jpg"));
    Link(m, QStringLiteral("source"), s1);
    // Only the first source link becomes the file's source and is deleted. This second one names
    // another source and has to survive.
    const qint64 obcy = Link(m, QStringLiteral("source"), s2);
    const qint64 bez = Plik(QStringLiteral("scan"), QStringLiteral("b.jpg"));
    EXPECT_EQ(UstalZrodlaPlikowPoImporcie(r.db_), 1);
    EXPECT_EQ(ZrodloPliku(m), s1);
    EXPECT_EQ(ZrodloPliku(bez), 0);
    EXPECT_EQ(r.Licz(QStringLiteral("SELECT COUNT(*) FROM media_link")), 1);
    EXPECT_EQ(r.Licz(QStringLiteral("SELECT id FROM media_link")), obcy);
    // The link to s2 is still there, but the file now has a source, so a repeated call does
    // nothing.
    EXPECT_EQ(UstalZrodlaPlikowPoImporcie(r.db_), 0);
}

TEST_F(KroPorzadekZrodelBaza, ZbioryDlaPlikowBezZrodla)
{
    const qint64 a = Plik(QStringLiteral("photo"), QStringLiteral("media\\foto\\wesele\\a.jpg"));
    const qint64 b = Plik(QStringLiteral("photo"), QStringLiteral("media\\foto\\wesele\\b.jpg"));
    // Lies directly in the store's folder and so joins the collection for documents without a
    // description.
    const qint64 pdf = Plik(QStringLiteral("document"), QStringLiteral("media\\akt.pdf"));
    ZalozZbioryDlaPlikowBezZrodla(r.db_);
    EXPECT_EQ(ZrodloPliku(a), ZrodloPliku(b));
    EXPECT_EQ(OpisZrodla(ZrodloPliku(a)), QStringLiteral("Fotografie: wesele|fotografia|zbior|") + kNotaZbioru);
    EXPECT_EQ(OpisZrodla(ZrodloPliku(pdf)), QStringLiteral("Dokumenty bez opisu|inne|zbior|") + kNotaZbioru);
    EXPECT_EQ(r.Licz(QStringLiteral("SELECT COUNT(*) FROM source")), 2);
}

TEST_F(KroPorzadekZrodelBaza, PrzypiszPlikDoZrodla)
{
    // The note makes this an automatic source. "Moje" below has the same type but no note, and
    // that difference decides what may be replaced.
    const qint64 zbior = Zrodlo(QStringLiteral("Dokumenty bez opisu"), QStringLiteral("inne"), kNotaZbioru);
    const qint64 ksiega = Zrodlo(QStringLiteral("Księga"), QStringLiteral("ksiega metrykalna"));
    const qint64 wlasne = Zrodlo(QStringLiteral("Moje"), QStringLiteral("inne"));
    const qint64 m = Plik(QStringLiteral("scan"), QStringLiteral("a.jpg"), zbior);
    const qint64 mWlasny = Plik(QStringLiteral("scan"), QStringLiteral("b.jpg"), wlasne);
    const qint64 mBez = Plik(QStringLiteral("scan"), QStringLiteral("c.jpg"));
    // An id of 0 for either the file or the source must leave everything as it was.
    PrzypiszPlikDoZrodla(r.db_, 0, ksiega);
    PrzypiszPlikDoZrodla(r.db_, m, 0);
    EXPECT_EQ(ZrodloPliku(m), zbior);
    PrzypiszPlikDoZrodla(r.db_, m, ksiega);
    EXPECT_EQ(ZrodloPliku(m), ksiega);
    // m was the only file of the collection, so moving it away also deletes the emptied automatic
    // source.
    EXPECT_EQ(r.Licz(QStringLiteral("SELECT COUNT(*) FROM source WHERE id = ?"), {ParamLiczba(zbior)}), 0);
    PrzypiszPlikDoZrodla(r.db_, mWlasny, ksiega);
    // A source without an automatic note is the user's own choice and is not overwritten.
    EXPECT_EQ(ZrodloPliku(mWlasny), wlasne);
    PrzypiszPlikDoZrodla(r.db_, mBez, ksiega);
    EXPECT_EQ(ZrodloPliku(mBez), ksiega);
}

TEST_F(KroPorzadekZrodelBaza, UsunPusteZrodlaAuto)
{
    const qint64 zPlikiem = Zrodlo(QStringLiteral("A"), QStringLiteral("inne"), kNotaZbioru);
    Plik(QStringLiteral("scan"), QStringLiteral("a.jpg"), zPlikiem);
    const qint64 zCytowaniem = Zrodlo(QStringLiteral("B"), QStringLiteral("inne"), NotaZrodla("b"));
    // No person is added in this test: the citation row alone is enough to keep the source.
    Cytowanie(zCytowaniem, QStringLiteral("person"), 1);
    const qint64 przejrzane = Zrodlo(QStringLiteral("C"), QStringLiteral("inne"));
    const qint64 puste = Zrodlo(QStringLiteral("D"), QStringLiteral("inne"), NotaZrodla("d"));
    const qint64 pusteZbior = Zrodlo(QStringLiteral("E"), QStringLiteral("inne"), kNotaZbioru);
    // A source made while the interface was in English counts too.
    UstawNapis(QStringLiteral("kroporzadekzrodel.rszrodloauto"), QStringLiteral("Source created automatically"));
    const qint64 angielskie
        = Zrodlo(QStringLiteral("F"), QStringLiteral("inne"), QStringLiteral("Source created automatically for x"));
    const qint64 inna = Zrodlo(QStringLiteral("G"), QStringLiteral("inne"), QStringLiteral("Do sprawdzenia"));
    EXPECT_TRUE(JestZrodlemAuto(QStringLiteral("Source created automatically for x")));
    // The Polish text is still recognised while the English caption is set, so sources made before
    // a change of language are found as well.
    EXPECT_TRUE(JestZrodlemAuto(NotaZrodla("x")));
    EXPECT_TRUE(JestZrodlemAuto(kNotaZbioru));
    EXPECT_FALSE(JestZrodlemAuto(QStringLiteral("Do sprawdzenia")));
    EXPECT_FALSE(JestZrodlemAuto(QString()));
    // D, E and F. A has a file, B has a citation, C has no note, and the note of G is not an
    // automatic one.
    EXPECT_EQ(UsunPusteZrodlaAuto(r.db_), 3);
    for (qint64 z : {puste, pusteZbior, angielskie})
        EXPECT_EQ(r.Licz(QStringLiteral("SELECT COUNT(*) FROM source WHERE id = ?"), {ParamLiczba(z)}), 0) << z;
    for (qint64 z : {zPlikiem, zCytowaniem, przejrzane, inna})
        EXPECT_EQ(r.Licz(QStringLiteral("SELECT COUNT(*) FROM source WHERE id = ?"), {ParamLiczba(z)}), 1) << z;
    EXPECT_EQ(UsunPusteZrodlaAuto(r.db_), 0);
}
