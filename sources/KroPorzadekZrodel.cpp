/*
 * Gives media files a source and turns their direct links to facts into links to citations of that
 * source. UporzadkujDokumenty runs the steps in an order they depend on: a file takes a source
 * from its existing links first, gets one of its own if it documents a fact, and joins a
 * collection for its directory otherwise. Sources made here are marked by the opening words of
 * review_note, and later steps recognise them by those words alone. The functions at the end reuse
 * the steps after an import and when a file is assigned by hand.
 */
#include "sources/KroPorzadekZrodel.h"

#include "app/KroNapisy.h"
#include "core/KroDb.h"
#include "core/KroLitery.h"
#include "sources/KroFakt.h"
#include "sources/KroIdentyfikator.h"

#include <QHash>
#include <QMap>
#include <QVector>

namespace {

// These words open the notes already stored in databases, so changing them would make existing
// automatic sources unrecognisable. The Polish text is kept apart from its translation because
// both are searched for.
const char* const kZrodloAutoPl = "Źródło założone automatycznie";
const char* const kZbiorAutoPl = "Zbiór założony automatycznie";

const TNapis rsZrodloAuto("kroporzadekzrodel.rszrodloauto", kZrodloAutoPl);
// Appended to rsZrodloAuto, hence the leading space. The marker has to stay at the very start of
// the joined note.
const TNapis rsZrodloAutoDlaPliku("kroporzadekzrodel.rszrodloautodlapliku",
    " dla pliku „%s\" przy porządkowaniu dokumentów. Uzupełnij tytuł, rodzaj i miejsce przechowywania oryginału.");
const TNapis rsZbiorAuto("kroporzadekzrodel.rszbiorauto", kZbiorAutoPl);
const TNapis rsZbiorAutoOpis("kroporzadekzrodel.rszbiorautoopis",
    " dla plików z jednego katalogu, które nie miały źródła. Nazwij go (np. „Album rodzinny Ostrelskich\") i "
    "wskaż, gdzie leżą oryginały. Pliki, które są osobnymi dokumentami, przypisz do właściwych źródeł.");
const TNapis rsPojedynczyAkt("kroporzadekzrodel.rspojedynczyakt",
    "Tytuł wygląda na pojedynczy akt, a nie na księgę. Jeśli akt pochodzi z księgi metrykalnej albo z akt stanu "
    "cywilnego, przenieś go pod tę księgę przyciskiem „Przenieś pod księgę...\".");
const TNapis rsCytowanieAuto("kroporzadekzrodel.rscytowanieauto",
    "Powołanie założone automatycznie przy porządkowaniu dokumentów (wersja 26) - uzupełnij miejsce w źródle i "
    "ocenę.");
const TNapis rsPlikBezNazwy("kroporzadekzrodel.rsplikbeznazwy", "Plik bez nazwy");
const TNapis rsFotografieKatalogu("kroporzadekzrodel.rsfotografiekatalogu", "Fotografie: %s");
const TNapis rsFotografieRodzinne("kroporzadekzrodel.rsfotografierodzinne", "Fotografie rodzinne");
const TNapis rsDokumentyKatalogu("kroporzadekzrodel.rsdokumentykatalogu", "Dokumenty: %s");
const TNapis rsDokumentyBezOpisu("kroporzadekzrodel.rsdokumentybezopisu", "Dokumenty bez opisu");

const QString kPhoto = QStringLiteral("photo");

// Gives a kept link the caption and region of a link that goes, where it has none.
void PrzeniesPodpisIKadr(TKroDb& db, qint64 znika, qint64 zostaje)
{
    // Null and empty text count alike as missing: a kept link with no caption takes "Front" from
    // the other, while one with its own caption keeps it. The disappearing link is still read
    // here, so it must be deleted after this call, not before.
    db.WykonajZ(QStringLiteral("UPDATE media_link SET caption = CASE WHEN COALESCE(caption, '') = '' THEN "
                               "(SELECT caption FROM media_link WHERE id = ?) ELSE caption END, "
                               "region = CASE WHEN COALESCE(region, '') = '' THEN "
                               "(SELECT region FROM media_link WHERE id = ?) ELSE region END WHERE id = ?"),
        {ParamLiczba(znika), ParamLiczba(znika), ParamLiczba(zostaje)});
}

// Returns the id of the inserted source. The note must begin with rsZrodloAuto or rsZbiorAuto, or
// the source will not count as automatic in JestZrodlemAuto and UsunPusteZrodlaAuto.
qint64 ZalozZrodloAuto(TKroDb& db, TIdentyfikatoryTabeli& identyfikatory, const QString& tytul, const QString& rodzaj,
    const QString& poziom, const QString& uwaga)
{
    db.WykonajZ(QStringLiteral("INSERT INTO source(uuid, title, source_type, source_level, review_note) "
                               "VALUES (?, ?, ?, ?, ?)"),
        {ParamTekst(identyfikatory.Nowy()), ParamTekst(tytul), ParamTekst(rodzaj), ParamTekst(poziom),
            ParamTekst(uwaga)});
    return db.OstatniId();
}

// The last path delimiter of a stored path (either slash, or a drive colon).
int OstatniSeparator(const QString& s)
{
    for (int i = int(s.size()) - 1; i >= 0; --i) {
        const QChar c = s.at(i);
        if (c == QLatin1Char('\\') || c == QLatin1Char('/') || c == QLatin1Char(':'))
            return i;
    }
    return -1;
}

QString BezRozszerzenia(const QString& s)
{
    const int kropka = int(s.lastIndexOf(QLatin1Char('.')));
    // A dot before the last separator belongs to a directory: "skany.2020\akt" stays whole, while
    // "akt.pdf" becomes "akt". A name such as ".pdf" becomes empty, which NazwaPlikuDlaZrodla
    // handles.
    if (kropka < 0 || kropka < OstatniSeparator(s))
        return s;
    return s.left(kropka);
}

} // namespace

// Can be run again on a database that already has the columns, as their existence is checked
// first. Sources present before the change get the level 'zbior' by default until
// UstalPoziomyZrodel sets it. Deleting a source clears source_id in its files and keeps the files.
void DodajKolumnyPorzadkuZrodel(TKroDb& db)
{
    if (!db.KolumnaIstnieje(QStringLiteral("source"), QStringLiteral("source_level")))
        db.Wykonaj(QStringLiteral("ALTER TABLE source ADD COLUMN source_level TEXT NOT NULL DEFAULT 'zbior'"));
    if (!db.KolumnaIstnieje(QStringLiteral("source"), QStringLiteral("review_note")))
        db.Wykonaj(QStringLiteral("ALTER TABLE source ADD COLUMN review_note TEXT"));
    if (!db.KolumnaIstnieje(QStringLiteral("media"), QStringLiteral("source_id")))
        db.Wykonaj(
            QStringLiteral("ALTER TABLE media ADD COLUMN source_id INTEGER REFERENCES source(id) ON DELETE SET NULL"));
    db.Wykonaj(QStringLiteral("CREATE INDEX IF NOT EXISTS ix_media_source ON media(source_id)"));
}

// Returns the counts of what the pass did. Without zPoziomami the source levels are left as they
// are.
TWynikPorzadkowania UporzadkujDokumenty(TKroDb& db, bool zPoziomami)
{
    TWynikPorzadkowania w;
    DodajKolumnyPorzadkuZrodel(db);
    if (zPoziomami)
        w.PojedynczeAkty = UstalPoziomyZrodel(db);
    // Comes before the links are moved: a document linked to a person and cited at that person's
    // event would otherwise gain a second citation, at the person.
    w.PodwojnePowiazania = UsunPodwojnePowiazania(db);
    // Existing links give their sources to files before the next step, which would otherwise found
    // automatic sources for files that already have a real one.
    w.PlikiZeZrodlem = UstalZrodlaPlikowZPowiazan(db, true);
    PrzeniesPowiazaniaNaCytowania(db, w);
    // Last, because it takes whatever files are still without a source.
    w.PlikiWZbiorach = ZalozZbioryDlaPlikow(db, w);
    return w;
}

// Sets the level by type and then lets the title overrule it: "Akt urodzenia 15" typed as 'ksiega
// metrykalna' first becomes 'zbior', then 'dokument' with an advice in its note. In the opposite
// order the type would win. Returns the number of such titles.
int UstalPoziomyZrodel(TKroDb& db)
{
    // Collections made by an earlier pass keep their level: by type they would
    // become single documents ("fotografia", "inne") when the pass runs again.
    db.WykonajZ(QStringLiteral("UPDATE source SET source_level = CASE WHEN source_type IN ('ksiega metrykalna', "
                               "'spis', 'opracowanie') THEN 'zbior' ELSE 'dokument' END "
                               "WHERE NOT (COALESCE(review_note, '') LIKE ? OR COALESCE(review_note, '') LIKE ?)"),
        {ParamTekst(QString::fromUtf8(kZbiorAutoPl) + QLatin1Char('%')),
            ParamTekst(rsZbiorAuto.Tekst() + QLatin1Char('%'))});
    // This condition must stay the same as in the update below, or the count would describe other
    // rows than those changed.
    const int n = int(db.Liczba(QStringLiteral("SELECT COUNT(*) FROM source WHERE title LIKE 'Akt %' AND "
                                               "source_type IN ('ksiega metrykalna', 'akt prawny')")));
    db.WykonajZ(QStringLiteral("UPDATE source SET source_level = 'dokument', review_note = ? WHERE title LIKE 'Akt %' "
                               "AND source_type IN ('ksiega metrykalna', 'akt prawny')"),
        {ParamTekst(rsPojedynczyAkt.Tekst())});
    return n;
}

// Removes a file's direct link to a fact when the same file is already linked to a citation there.
// For example, a file linked to event 12 and to citation 40, itself at event 12, loses the event
// link. A document, but not a photo, also loses its link to a person when it is cited at an event
// of that person or of the person's union.
int UsunPodwojnePowiazania(TKroDb& db)
{
    // The pairs are gathered in full first, so the query is not still reading media_link while
    // rows are deleted from it.
    QVector<QPair<qint64, qint64>> pary;
    for (auto r = db.Wiersze(
             // The events of a person (own and of the person's unions) are
             // one list read once, not a look-up per link: the partners have
             // no index on the person.
             QStringLiteral("SELECT x.id AS znika, MIN(y.id) AS zostaje FROM media_link x "
                            "JOIN media_link y ON y.media_id = x.media_id AND y.target_type = 'citation' "
                            "JOIN citation c ON c.id = y.target_id JOIN media m ON m.id = x.media_id "
                            "WHERE x.target_type IN ('event', 'union', 'person') "
                            "AND ((c.target_type = x.target_type AND c.target_id = x.target_id) "
                            "OR (x.target_type = 'person' AND m.media_kind <> 'photo' AND c.target_type = 'event' "
                            "AND (x.target_id, c.target_id) IN (SELECT person_id, id FROM event "
                            "WHERE person_id IS NOT NULL UNION SELECT up.person_id, e.id FROM event e "
                            "JOIN union_partner up ON up.union_id = e.union_id))) GROUP BY x.id"));
         !r->KoniecWierszy; r->Dalej())
        pary.append(
            {r->Pole(QStringLiteral("znika")).JakoLiczba64(), r->Pole(QStringLiteral("zostaje")).JakoLiczba64()});
    // Grouping gives one pair per disappearing link, with the lowest citation link as the one
    // kept. Kept links point at citations and disappearing ones do not, so no link can be both.
    for (const auto& p : pary) {
        PrzeniesPodpisIKadr(db, p.first, p.second);
        db.WykonajZ(QStringLiteral("DELETE FROM media_link WHERE id = ?"), {ParamLiczba(p.first)});
    }
    return int(pary.size());
}

// Fills source_id only where it is empty, so a source assigned before is not replaced. The result
// is counted ahead of the updates, because they remove files from the very condition being
// counted.
int UstalZrodlaPlikowZPowiazan(TKroDb& db, bool usunLinkiZrodel)
{
    // Each file takes the source of its first link (by link id): to a
    // citation that exists, else to a source that exists. The first links
    // come from one grouped pass over the links, not from a look-up per file:
    // the links have no index on their file column.
    const int n = int(db.Liczba(
        QStringLiteral("SELECT COUNT(*) FROM media m WHERE m.source_id IS NULL AND m.id IN (SELECT ml.media_id "
                       "FROM media_link ml WHERE ml.target_type IN ('citation', 'source'))")));
    // Numbering the links by id within a file and taking number 1 picks the earliest: of links 8
    // and 3, link 3 decides.
    db.Wykonaj(QStringLiteral(
        "UPDATE media SET source_id = pierwszy.zrodlo FROM (SELECT ml.media_id AS plik, c.source_id AS zrodlo, "
        "ROW_NUMBER() OVER (PARTITION BY ml.media_id ORDER BY ml.id) AS nr FROM media_link ml "
        "JOIN citation c ON c.id = ml.target_id WHERE ml.target_type = 'citation') AS pierwszy "
        "WHERE pierwszy.plik = media.id AND pierwszy.nr = 1 AND media.source_id IS NULL"));
    // Files served by the update above no longer have an empty source_id, which is how a citation
    // takes precedence over a direct link to a source. Links to sources that do not exist are
    // dropped before the numbering, so they cannot take first place.
    db.Wykonaj(QStringLiteral(
        "UPDATE media SET source_id = pierwszy.zrodlo FROM (SELECT ml.media_id AS plik, ml.target_id AS zrodlo, "
        "ROW_NUMBER() OVER (PARTITION BY ml.media_id ORDER BY ml.id) AS nr FROM media_link ml "
        "WHERE ml.target_type = 'source' AND ml.target_id IN (SELECT id FROM source)) AS pierwszy "
        "WHERE pierwszy.plik = media.id AND pierwszy.nr = 1 AND media.source_id IS NULL"));
    // Has to follow the second update, which reads these links.
    if (usunLinkiZrodel)
        db.Wykonaj(QStringLiteral("DELETE FROM media_link WHERE target_type = 'source'"));
    return n;
}

// Takes each link of a file to an event or union, and of a document to a person, finds or creates
// the file's source and a citation of it at that target, then points the link at the citation. A
// file without a source linked to events 3 and 4 gives one new source, two new citations and two
// moved links. Photos linked to persons stay as they are.
void PrzeniesPowiazaniaNaCytowania(TKroDb& db, TWynikPorzadkowania& w)
{
    struct TLink {
        qint64 id, plik;
        QString typ;
        qint64 cel;
        QString rodzaj, tytul, nazwa, sciezka;
    };
    // Read completely before the loop, which updates and deletes rows of the same table.
    QVector<TLink> linki;
    for (auto r = db.Wiersze(QStringLiteral(
             "SELECT ml.id, ml.media_id, ml.target_type, ml.target_id, COALESCE(m.source_id, 0) AS zrodlo, "
             "m.media_kind, m.title, m.display_name, m.rel_path FROM media_link ml JOIN media m ON m.id = ml.media_id "
             "WHERE ml.target_type IN ('event', 'union') OR (ml.target_type = 'person' AND m.media_kind <> 'photo') "
             "ORDER BY ml.media_id, ml.id"));
         !r->KoniecWierszy; r->Dalej())
        linki.append({r->PoleNr(0).JakoLiczba64(), r->PoleNr(1).JakoLiczba64(), r->PoleNr(2).JakoTekst(),
            r->PoleNr(3).JakoLiczba64(), r->PoleNr(5).JakoTekst(), r->PoleNr(6).JakoTekst(), r->PoleNr(7).JakoTekst(),
            r->PoleNr(8).JakoTekst()});
    if (linki.isEmpty())
        return;
    TIdentyfikatoryTabeli zrodla(db, QStringLiteral("source"), QStringLiteral("src"));
    TIdentyfikatoryTabeli cytowania(db, QStringLiteral("citation"), QStringLiteral("cit"));
    // The lowest citation of a source at a target and the lowest link of a
    // file to a citation, read in one grouped pass each and kept up to date
    // below: neither table has an index on these columns, and a look-up per
    // link would read the whole table for every link.
    auto KluczCytowania = [](qint64 zrodlo, const QString& typ, qint64 cel) {
        return QStringLiteral("%1|%2|%3").arg(zrodlo).arg(typ).arg(cel);
    };
    // The separator keeps pairs apart: file 1 with citation 23 and file 12 with citation 3 would
    // otherwise both give "123".
    auto KluczLinku = [](qint64 plik, qint64 cytowanie) { return QStringLiteral("%1|%2").arg(plik).arg(cytowanie); };
    QHash<QString, qint64> pierwszeCytowanie, pierwszyLink;
    for (auto r = db.Wiersze(QStringLiteral("SELECT source_id, target_type, target_id, MIN(id) FROM citation "
                                            "WHERE source_id IS NOT NULL AND target_id IS NOT NULL "
                                            "GROUP BY source_id, target_type, target_id"));
         !r->KoniecWierszy; r->Dalej())
        pierwszeCytowanie.insert(
            KluczCytowania(r->PoleNr(0).JakoLiczba64(), r->PoleNr(1).JakoTekst(), r->PoleNr(2).JakoLiczba64()),
            r->PoleNr(3).JakoLiczba64());
    for (auto r = db.Wiersze(QStringLiteral("SELECT media_id, target_id, MIN(id) FROM media_link "
                                            "WHERE target_type = 'citation' AND media_id IS NOT NULL "
                                            "AND target_id IS NOT NULL GROUP BY media_id, target_id"));
         !r->KoniecWierszy; r->Dalej())
        pierwszyLink.insert(
            KluczLinku(r->PoleNr(0).JakoLiczba64(), r->PoleNr(1).JakoLiczba64()), r->PoleNr(2).JakoLiczba64());
    for (const TLink& l : linki) {
        // An earlier link of the same file may have just given it a source.
        qint64 s = db.LiczbaZ(
            QStringLiteral("SELECT COALESCE(source_id, 0) FROM media WHERE id = ?"), {ParamLiczba(l.plik)});
        if (s < 1) {
            const QString nazwa = NazwaPlikuDlaZrodla(l.tytul, l.nazwa, l.sciezka);
            // A file documenting a fact gets a source of its own at the level 'dokument', unlike
            // the shared collections of ZalozZbioryDlaPlikow.
            s = ZalozZrodloAuto(db, zrodla, nazwa,
                l.rodzaj == kPhoto ? QStringLiteral("fotografia") : QStringLiteral("inne"), QStringLiteral("dokument"),
                rsZrodloAuto.Tekst() + Formatuj(rsZrodloAutoDlaPliku, {nazwa}));
            // Written at once, because the file's next link reads the source from the table and
            // must find this one.
            db.WykonajZ(
                QStringLiteral("UPDATE media SET source_id = ? WHERE id = ?"), {ParamLiczba(s), ParamLiczba(l.plik)});
            ++w.NoweZrodla;
        }
        const QString kluczCytowania = KluczCytowania(s, l.typ, l.cel);
        qint64 c = pierwszeCytowanie.value(kluczCytowania, 0);
        if (c < 1) {
            db.WykonajZ(
                QStringLiteral("INSERT INTO citation(uuid, source_id, target_type, target_id, confidence, note) "
                               "VALUES (?, ?, ?, ?, 0, ?)"),
                {ParamTekst(cytowania.Nowy()), ParamLiczba(s), ParamTekst(l.typ), ParamLiczba(l.cel),
                    ParamTekst(rsCytowanieAuto.Tekst())});
            c = db.OstatniId();
            // Recorded so that later links reuse it: two files of one source at the same event
            // share a single citation.
            pierwszeCytowanie.insert(kluczCytowania, c);
            ++w.NoweCytowania;
        }
        const QString kluczLinku = KluczLinku(l.plik, c);
        const qint64 k = pierwszyLink.value(kluczLinku, 0);
        if (k < 1) {
            // The row is redirected, not replaced, so its id, caption and region survive.
            db.WykonajZ(QStringLiteral("UPDATE media_link SET target_type = 'citation', target_id = ?, role = 'scan', "
                                       "is_primary = 0 WHERE id = ?"),
                {ParamLiczba(c), ParamLiczba(l.id)});
            pierwszyLink.insert(kluczLinku, l.id);
        } else {
            // The file is already linked to this citation, for instance through a second link to
            // the same event. The caption and region are saved to the kept link before this one
            // goes.
            PrzeniesPodpisIKadr(db, l.id, k);
            db.WykonajZ(QStringLiteral("DELETE FROM media_link WHERE id = ?"), {ParamLiczba(l.id)});
        }
        // Merged links count as moved too.
        ++w.PrzeniesionePowiazania;
    }
}

// Takes the first that is not blank of the title, the display name and the last part of the path,
// then cuts the extension: "skany\akt 5.jpg" gives "akt 5". With no separator the search returns
// -1, and adding 1 takes the path from its start. If nothing is left, a fixed name is used, so the
// title is not empty.
QString NazwaPlikuDlaZrodla(const QString& tytul, const QString& nazwaWyswietlana, const QString& sciezkaWzgledna)
{
    QString s = Przytnij(tytul);
    if (s.isEmpty())
        s = Przytnij(nazwaWyswietlana);
    if (s.isEmpty())
        s = sciezkaWzgledna.mid(OstatniSeparator(sciezkaWzgledna) + 1);
    s = BezRozszerzenia(s);
    return s.isEmpty() ? rsPlikBezNazwy.Tekst() : s;
}

// Gives the name of the directory directly holding the file: "media/album/1.jpg" yields "album".
// "media/1.jpg" and "1.jpg" yield an empty string, which callers read as having no directory worth
// naming.
QString KatalogPliku(const QString& sciezkaWzgledna)
{
    QString s = sciezkaWzgledna;
    s.replace(QLatin1Char('/'), QLatin1Char('\\'));
    const int ukosnik = int(s.lastIndexOf(QLatin1Char('\\')));
    if (ukosnik < 0)
        return QString();
    QString katalog = s.left(ukosnik);
    // Doubled separators would otherwise leave an empty last part.
    while (katalog.endsWith(QLatin1Char('\\')))
        katalog.chop(1);
    katalog = katalog.mid(katalog.lastIndexOf(QLatin1Char('\\')) + 1);
    if (MaleAscii(katalog) == QLatin1String("media"))
        return QString();
    return katalog;
}

// Puts the files still without a source into collections by kind and directory name and returns
// the number of files. Three photos from "album" give one new source, "Fotografie: album", and the
// result 3. Directories of the same name in different places share a collection, since only the
// last name enters the title.
int ZalozZbioryDlaPlikow(TKroDb& db, TWynikPorzadkowania& w)
{
    struct TPlik {
        qint64 id;
        QString rodzaj, sciezka;
    };
    QVector<TPlik> pliki;
    for (auto r = db.Wiersze(QStringLiteral("SELECT id, media_kind, COALESCE(rel_path, '') AS rel_path FROM media "
                                            "WHERE source_id IS NULL ORDER BY rel_path, id"));
         !r->KoniecWierszy; r->Dalej())
        pliki.append({r->PoleNr(0).JakoLiczba64(), r->PoleNr(1).JakoTekst(), r->PoleNr(2).JakoTekst()});
    if (pliki.isEmpty())
        return 0;
    TIdentyfikatoryTabeli identyfikatory(db, QStringLiteral("source"), QStringLiteral("src"));
    // Collections of this run, keyed by type and title ignoring letter case.
    QMap<QString, qint64> zbiory;
    for (const TPlik& p : pliki) {
        const QString katalog = KatalogPliku(p.sciezka);
        QString rodzaj, tytul;
        if (p.rodzaj == kPhoto) {
            rodzaj = QStringLiteral("fotografia");
            tytul = katalog.isEmpty() ? rsFotografieRodzinne.Tekst() : Formatuj(rsFotografieKatalogu, {katalog});
        } else {
            rodzaj = QStringLiteral("inne");
            tytul = katalog.isEmpty() ? rsDokumentyBezOpisu.Tekst() : Formatuj(rsDokumentyKatalogu, {katalog});
        }
        // With the type in the key, photos and documents from one directory go to separate
        // collections.
        const QString klucz = KluczPorownawczy(rodzaj + QLatin1Char('|') + tytul);
        auto it = zbiory.find(klucz);
        if (it == zbiory.end()) {
            it = zbiory.insert(klucz,
                ZalozZrodloAuto(db, identyfikatory, tytul, rodzaj, QStringLiteral("zbior"),
                    rsZbiorAuto.Tekst() + rsZbiorAutoOpis.Tekst()));
            ++w.NoweZrodla;
        }
        db.WykonajZ(
            QStringLiteral("UPDATE media SET source_id = ? WHERE id = ?"), {ParamLiczba(*it), ParamLiczba(p.id)});
    }
    return int(pliki.size());
}

// Unlike the full pass, this keeps links to sources other than the file's own. A link is deleted
// only when it repeats source_id; for a file without a source the comparison with null fails and
// the link stays.
int UstalZrodlaPlikowPoImporcie(TKroDb& db)
{
    const int n = UstalZrodlaPlikowZPowiazan(db, false);
    db.Wykonaj(QStringLiteral("DELETE FROM media_link WHERE target_type = 'source' AND target_id = "
                              "(SELECT m.source_id FROM media m WHERE m.id = media_link.media_id)"));
    return n;
}

void ZalozZbioryDlaPlikowBezZrodla(TKroDb& db)
{
    // The counts are required by the shared function and are dropped here.
    TWynikPorzadkowania w;
    ZalozZbioryDlaPlikow(db, w);
}

// Moves a file to a source only if it had none or an automatic one; a file with another source is
// left there without a message. Ids that are not positive are ignored.
void PrzypiszPlikDoZrodla(TKroDb& db, qint64 idPliku, qint64 idZrodla)
{
    if (idPliku <= 0 || idZrodla <= 0)
        return;
    const qint64 stare
        = db.LiczbaZ(QStringLiteral("SELECT COALESCE(source_id, 0) FROM media WHERE id = ?"), {ParamLiczba(idPliku)});
    if (stare == idZrodla)
        return;
    if (stare > 0
        && !JestZrodlemAuto(db.TekstZ(
            QStringLiteral("SELECT COALESCE(review_note, '') FROM source WHERE id = ?"), {ParamLiczba(stare)})))
        return;
    db.WykonajZ(
        QStringLiteral("UPDATE media SET source_id = ? WHERE id = ?"), {ParamLiczba(idZrodla), ParamLiczba(idPliku)});
    // Follows the update, since the old automatic source becomes empty only then. Other empty
    // automatic sources go as well.
    UsunPusteZrodlaAuto(db);
}

// Judges by the beginning of the note, in Polish or in the current language, as the note is stored
// in the language used when it was made. A source whose opening words the user has rewritten no
// longer counts as automatic.
bool JestZrodlemAuto(const QString& uwaga)
{
    return uwaga.startsWith(QString::fromUtf8(kZrodloAutoPl)) || uwaga.startsWith(QString::fromUtf8(kZbiorAutoPl))
        || uwaga.startsWith(rsZrodloAuto.Tekst()) || uwaga.startsWith(rsZbiorAuto.Tekst());
}

// Deletes automatic sources that have neither files nor citations and returns how many. A source
// with a null note matches no pattern and stays.
int UsunPusteZrodlaAuto(TKroDb& db)
{
    const QString proc = QStringLiteral("%");
    // The same four openings as in JestZrodlemAuto, one for each placeholder in the condition; the
    // two places must change together.
    const TKroParamy wzorce = ParamyTekstow({QString::fromUtf8(kZrodloAutoPl) + proc,
        QString::fromUtf8(kZbiorAutoPl) + proc, rsZrodloAuto.Tekst() + proc, rsZbiorAuto.Tekst() + proc});
    // One text serves both the count and the deletion, so the number returned describes the rows
    // removed.
    const QString warunek = QStringLiteral(
        "(review_note LIKE ? OR review_note LIKE ? OR review_note LIKE ? OR review_note LIKE ?) AND NOT EXISTS "
        "(SELECT 1 FROM media m WHERE m.source_id = source.id) AND NOT EXISTS "
        "(SELECT 1 FROM citation c WHERE c.source_id = source.id)");
    const int n = int(db.LiczbaZ(QStringLiteral("SELECT COUNT(*) FROM source WHERE ") + warunek, wzorce));
    if (n > 0)
        db.WykonajZ(QStringLiteral("DELETE FROM source WHERE ") + warunek, wzorce);
    return n;
}
