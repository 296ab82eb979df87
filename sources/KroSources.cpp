/*
 * Reads and writes genealogical sources and the citations that tie them to an event or a person,
 * and turns their stored codes into labels in the user's language. Reading goes through two shared
 * SELECT texts, to which callers add their own WHERE, and through row mappers that also fill in
 * labels and counts. Saving checks the required fields by throwing EKroSources, then inserts when
 * the Id is below 1 and updates otherwise. The functions keep no state between calls beyond
 * constant tables; the database handle is passed in each time. Removing or merging a source also
 * has to deal with its citations, files and media links.
 */
#include "sources/KroSources.h"

#include "app/KroNapisy.h"
#include "core/KroAscii.h"
#include "core/KroDb.h"
#include "persons/KroJezykiZapisu.h"
#include "sources/KroFakt.h"
#include "sources/KroIdentyfikator.h"

namespace {

const TNapis rsZrodloBezTytulu("krosources.rszrodlobeztytulu", "Źródło musi mieć tytuł.");
const TNapis rsWskazZrodloKsiege("krosources.rswskazzrodloksiege", "Wskaż źródło i księgę.");
const TNapis rsPodSiebie("krosources.rspodsiebie", "Źródła nie da się przenieść pod nie samo.");
const TNapis rsBrakKsiegi("krosources.rsbrakksiegi", "Nie ma już takiej księgi w bazie.");
const TNapis rsWskazZrodloZapisu("krosources.rswskazzrodlozapisu", "Wskaż źródło, z którego pochodzi ten zapis.");
const TNapis rsCytowanieBezCelu("krosources.rscytowaniebezcelu", "Cytowanie musi wskazywać na zdarzenie lub osobę.");
const TNapis rsDawniejOsobne("krosources.rsdawniejosobne", "Dawniej osobne źródło: %s.");
const TNapis rsZrodloUsuniete("krosources.rszrodlousuniete", "(źródło usunięte)");

const TNapis rsRodzKsiega("krosources.rsrodzksiega", "księga metrykalna");
const TNapis rsRodzAktPrawny("krosources.rsrodzaktprawny", "akt prawny");
const TNapis rsRodzSpis("krosources.rsrodzspis", "spis ludności");
const TNapis rsRodzNagrobek("krosources.rsrodznagrobek", "nagrobek");
const TNapis rsRodzRelacja("krosources.rsrodzrelacja", "relacja ustna");
const TNapis rsRodzFotografia("krosources.rsrodzfotografia", "fotografia");
const TNapis rsRodzOpracowanie("krosources.rsrodzopracowanie", "opracowanie");
const TNapis rsRodzInne("krosources.rsrodzinne", "inne");

const TNapis rsPoziomDokument("krosources.rspoziomdokument", "pojedynczy dokument");
const TNapis rsPoziomZbior("krosources.rspoziomzbior", "księga / zbiór");

const TNapis rsAktUrodzenia("krosources.rsakturodzenia", "akt urodzenia");
const TNapis rsAktChrztu("krosources.rsaktchrztu", "akt chrztu");
const TNapis rsAktMalzenstwa("krosources.rsaktmalzenstwa", "akt małżeństwa");
const TNapis rsAktZgonu("krosources.rsaktzgonu", "akt zgonu");
const TNapis rsAktWyrok("krosources.rsaktwyrok", "wyrok sądu");
const TNapis rsAktNotarialny("krosources.rsaktnotarialny", "akt notarialny");
const TNapis rsAktInny("krosources.rsaktinny", "inny akt");
const TNapis rsNiePodano("krosources.rsniepodano", "(nie podano)");
const TNapis rsAkt("krosources.rsakt", "akt");
const TNapis rsNr("krosources.rsnr", " nr ");
const TNapis rsStrona("krosources.rsstrona", ", s. ");
const TNapis rsOpisAkt("krosources.rsopisakt", "%s, akt nr %s");
const TNapis rsOpisStrona("krosources.rsopisstrona", "%s, s. %s");

const TNapis rsPewnosc0("krosources.rspewnosc0", "niepewne");
const TNapis rsPewnosc1("krosources.rspewnosc1", "wątpliwe");
const TNapis rsPewnosc2("krosources.rspewnosc2", "prawdopodobne");
const TNapis rsPewnosc3("krosources.rspewnosc3", "odpis");
const TNapis rsPewnosc4("krosources.rspewnosc4", "oryginał");

// The left column is the code kept in source.source_type, the right one the text shown. Changing a
// code cuts off rows already saved with it, while a label can change freely. The order matters
// too: the first entry is the kind given to a new source.
const TKodNapisu kRodzajeZrodel[] = {
    {"ksiega metrykalna", &rsRodzKsiega},
    {"akt prawny", &rsRodzAktPrawny},
    {"spis", &rsRodzSpis},
    {"nagrobek", &rsRodzNagrobek},
    {"relacja", &rsRodzRelacja},
    {"fotografia", &rsRodzFotografia},
    {"opracowanie", &rsRodzOpracowanie},
    {"inne", &rsRodzInne},
};
// The empty code (not given) is not in the table.
const TKodNapisu kRodzajeAktow[] = {
    {"urodzenia", &rsAktUrodzenia},
    {"chrztu", &rsAktChrztu},
    {"malzenstwa", &rsAktMalzenstwa},
    {"zgonu", &rsAktZgonu},
    {"wyrok", &rsAktWyrok},
    {"notarialny", &rsAktNotarialny},
    {"inny", &rsAktInny},
};
// By the certainty 0 to 4 of a citation.
const TNapis* const kPewnosci[] = {&rsPewnosc0, &rsPewnosc1, &rsPewnosc2, &rsPewnosc3, &rsPewnosc4};

// The two values of source.source_level: a collection such as a register, or a single document.
const QString kZbior = QStringLiteral("zbior");
const QString kDokument = QStringLiteral("dokument");

// Trims the code and accepts it when the list holds exactly that text, case included; anything
// else becomes an empty string. An unknown class is thus dropped silently rather than reported.
QString NormalizujKlase(const QStringList& kody, const QString& kod)
{
    const QString t = Przytnij(kod);
    return kody.contains(t) ? t : QString("");
}

QString Tekst(const TKroWiersze& w, const QString& nazwa)
{
    return w.Pole(nazwa).JakoTekst();
}

// The counts are subqueries, not joins: joining citation and media together would give a source
// with 3 citations and 2 files 6 rows. The LEFT JOIN keeps sources that have no repository. The
// text stops before WHERE so that callers can append their own condition and order.
const QString kSelectZrodel = QStringLiteral("SELECT s.*, COALESCE(r.name, '') AS miejsce_nazwa, "
                                             "(SELECT COUNT(*) FROM citation c WHERE c.source_id = s.id) AS cytowan, "
                                             "(SELECT COUNT(*) FROM media m WHERE m.source_id = s.id) AS plikow "
                                             "FROM source s LEFT JOIN repository r ON r.id = s.repository_id");

// Expects a row of kSelectZrodel, because miejsce_nazwa, cytowan and plikow are aliases made there
// and not columns of the source table.
TZrodloInfo ZrodloZWiersza(const TKroWiersze& w)
{
    TZrodloInfo z;
    z.Id = w.Pole(QStringLiteral("id")).JakoLiczba64();
    z.Tytul = Tekst(w, QStringLiteral("title"));
    z.Autor = Tekst(w, QStringLiteral("author"));
    z.Rodzaj = Tekst(w, QStringLiteral("source_type"));
    z.RodzajOpis = EtykietaRodzajuZrodla(z.Rodzaj);
    z.MiejsceId = w.Pole(QStringLiteral("repository_id")).JakoLiczba64();
    z.MiejsceNazwa = Tekst(w, QStringLiteral("miejsce_nazwa"));
    z.Sygnatura = Tekst(w, QStringLiteral("call_number"));
    z.Publikacja = Tekst(w, QStringLiteral("publication"));
    z.Www = Tekst(w, QStringLiteral("www"));
    z.Notatka = Tekst(w, QStringLiteral("note"));
    z.Cytowan = w.Pole(QStringLiteral("cytowan")).JakoLiczba();
    // Anything but the document code, an empty value included, is read as a collection, so the
    // rest of the program meets just two levels.
    z.Poziom = Tekst(w, QStringLiteral("source_level")) == kDokument ? kDokument : kZbior;
    z.UwagaPrzegladu = Tekst(w, QStringLiteral("review_note"));
    z.Plikow = w.Pole(QStringLiteral("plikow")).JakoLiczba();
    return z;
}

// The cursor stands on the first row as soon as the query is opened, so the loop tests for the end
// before it moves. An empty result gives an empty list. The final squeeze gives back what the
// reserve of 32 did not use.
TZrodlaLista CzytajZrodla(TKroDb& db, const QString& sql, const TKroParamy& parametry)
{
    TZrodlaLista lista;
    lista.reserve(32);
    for (auto w = db.Wiersze(sql, parametry); !w->KoniecWierszy; w->Dalej())
        lista.append(ZrodloZWiersza(*w));
    lista.squeeze();
    return lista;
}

// The select of citations and its first parameter: the title shown for a
// citation whose source is gone, in the current language, bound like any value.
QString SelectCytowan()
{
    // The LEFT JOINs keep a citation whose source row is missing; its title then comes from the
    // bound text. That placeholder stands first in the SQL, so ParamZrodlaUsunietego() must be the
    // first parameter, ahead of those for the appended WHERE. Media links are filtered by
    // target_type as well as by id, since a link to another kind of object may carry the same
    // number.
    return QStringLiteral(
        "SELECT c.*, COALESCE(s.title, ?) AS zrodlo_tytul, COALESCE(r.name, '') AS miejsce_nazwa, "
        "(SELECT COUNT(*) FROM media_link ml WHERE ml.target_type = 'citation' AND ml.target_id = c.id) AS mediow "
        "FROM citation c LEFT JOIN source s ON s.id = c.source_id LEFT JOIN repository r ON r.id = s.repository_id");
}

TKroParam ParamZrodlaUsunietego()
{
    return ParamTekst(rsZrodloUsuniete.Tekst());
}

// Needs a row of SelectCytowan() for the title, place and media count. The labels are worked out
// here at reading time, so a record held in memory keeps the language it was read in.
TCytowanieInfo CytowanieZWiersza(const TKroWiersze& w)
{
    TCytowanieInfo c;
    c.Id = w.Pole(QStringLiteral("id")).JakoLiczba64();
    c.ZrodloId = w.Pole(QStringLiteral("source_id")).JakoLiczba64();
    c.ZrodloTytul = Tekst(w, QStringLiteral("zrodlo_tytul"));
    c.MiejsceNazwa = Tekst(w, QStringLiteral("miejsce_nazwa"));
    c.CelTyp = Tekst(w, QStringLiteral("target_type"));
    c.CelId = w.Pole(QStringLiteral("target_id")).JakoLiczba64();
    c.Strona = Tekst(w, QStringLiteral("page"));
    c.NrAktu = Tekst(w, QStringLiteral("act_no"));
    c.RodzajAktu = Tekst(w, QStringLiteral("act_type"));
    c.RodzajAktuOpis = EtykietaRodzajuAktu(c.RodzajAktu);
    c.DataAktu = Tekst(w, QStringLiteral("act_date"));
    c.Pewnosc = w.Pole(QStringLiteral("confidence")).JakoLiczba();
    c.PewnoscOpis = EtykietaPewnosci(c.Pewnosc);
    c.KlasaZrodla = Tekst(w, QStringLiteral("src_class"));
    c.KlasaInformacji = Tekst(w, QStringLiteral("info_class"));
    c.KlasaDowodu = Tekst(w, QStringLiteral("evidence_class"));
    c.Transkrypcja = Tekst(w, QStringLiteral("transcription"));
    c.Tlumaczenie = Tekst(w, QStringLiteral("translation"));
    c.JezykOryginalu = Tekst(w, QStringLiteral("lang_orig"));
    c.Notatka = Tekst(w, QStringLiteral("note"));
    c.Mediow = w.Pole(QStringLiteral("mediow")).JakoLiczba();
    return c;
}

} // namespace

const QStringList RodzajeZrodel = KodyTabeli(kRodzajeZrodel);
// The empty code is added last as the "not given" choice. It has no table entry, so its label
// comes from the fallback in EtykietaRodzajuAktu.
const QStringList RodzajeAktow = KodyTabeli(kRodzajeAktow) << QString("");
const QStringList JezykiOryginalu {QStringLiteral("pl"), QStringLiteral("ru"), QStringLiteral("la"),
    QStringLiteral("de"), QStringLiteral("ua"), QStringLiteral("en"), QStringLiteral("fr"), QString("")};

// ---------------------------------------------------------------- labels

QString EtykietaRodzajuZrodla(const QString& rodzaj)
{
    return EtykietaKodu(kRodzajeZrodel, rodzaj, rsRodzInne);
}

// Follows the same rule as reading a row: whatever is not the document code is shown as a
// collection.
QString EtykietaPoziomuZrodla(const QString& poziom)
{
    return poziom == kDokument ? rsPoziomDokument.Tekst() : rsPoziomZbior.Tekst();
}

QString EtykietaRodzajuAktu(const QString& rodzaj)
{
    return EtykietaKodu(kRodzajeAktow, rodzaj, rsNiePodano);
}

QString EtykietaPewnosci(int pewnosc)
{
    // The range test guards the array index. A certainty of 3 gives the label "odpis", while -1 or
    // 7 falls back to entry 0, "niepewne".
    return (pewnosc >= 1 && pewnosc <= 4 ? kPewnosci[pewnosc] : kPewnosci[0])->Tekst();
}

QString EtykietaJezykaOryginalu(const QString& kod)
{
    if (Przytnij(kod).isEmpty())
        return rsNiePodano.Tekst();
    return NazwaJezykaZapisu(kod);
}

// Registers, censuses and published studies hold many records, so they start as collections. Every
// other kind, unknown codes included, counts as a single document.
QString DomyslnyPoziomZrodla(const QString& rodzaj)
{
    if (rodzaj == QLatin1String("ksiega metrykalna") || rodzaj == QLatin1String("spis")
        || rodzaj == QLatin1String("opracowanie"))
        return kZbior;
    return kDokument;
}

// This and the two functions below differ just in the list of allowed codes. ZapiszCytowanie
// passes the three classes through them, so a value outside the lists is stored as empty text.
QString NormalizujKlaseZrodla(const QString& kod)
{
    return NormalizujKlase(KlasyZrodla, kod);
}

QString NormalizujKlaseInformacji(const QString& kod)
{
    return NormalizujKlase(KlasyInformacji, kod);
}

QString NormalizujKlaseDowodu(const QString& kod)
{
    return NormalizujKlase(KlasyDowodu, kod);
}

// ---------------------------------------------------------------- sources

TZrodlaLista ListaZrodel(TKroDb& db, const QString& filtr)
{
    // A filter of blanks alone counts as no filter and lists every source.
    const QString f = Przytnij(filtr);
    if (f.isEmpty())
        return CzytajZrodla(db, kSelectZrodel + QStringLiteral(" ORDER BY s.title"), {});
    // The filter is matched anywhere in the text: " 12 " becomes "%12%". The same pattern is bound
    // four times, once for each column compared. A source without a repository has a NULL r.name,
    // which makes that one comparison fail but leaves the other three able to match.
    const QString wzorzec = QLatin1Char('%') + f + QLatin1Char('%');
    return CzytajZrodla(db,
        kSelectZrodel
            + QStringLiteral(" WHERE s.title LIKE ? OR s.call_number LIKE ? OR s.note LIKE ? OR r.name LIKE ? "
                             "ORDER BY s.title"),
        ParamyTekstow({wzorzec, wzorzec, wzorzec, wzorzec}));
}

// An unknown id is not an error: the caller gets a blank record ready for editing.
TZrodloInfo CzytajZrodlo(TKroDb& db, qint64 id)
{
    const TZrodlaLista l = CzytajZrodla(db, kSelectZrodel + QStringLiteral(" WHERE s.id = ?"), {ParamLiczba(id)});
    if (!l.isEmpty())
        return l.first();
    TZrodloInfo z;
    z.Rodzaj = RodzajeZrodel.first();
    z.RodzajOpis = EtykietaRodzajuZrodla(z.Rodzaj);
    // Agrees with DomyslnyPoziomZrodla for the first kind in the table, a parish register. If
    // another kind is put first there, this level has to be checked again.
    z.Poziom = kZbior;
    return z;
}

// Returns the id of the saved row, which for a new source is the one the database has just
// assigned.
qint64 ZapiszZrodlo(TKroDb& db, const TZrodloInfo& z)
{
    const QString tytul = Przytnij(z.Tytul);
    if (tytul.isEmpty())
        throw EKroSources(rsZrodloBezTytulu.Tekst());
    // A valid level chosen by the user is kept even when it is unusual for the kind. An empty or
    // unknown one is derived: for "spis" it becomes "zbior", for "nagrobek" it becomes "dokument".
    const QString poziom = z.Poziom == kZbior || z.Poziom == kDokument ? z.Poziom : DomyslnyPoziomZrodla(z.Rodzaj);
    // Ten values in the column order shared by both statements below. INSERT puts the uuid in
    // front of them and UPDATE puts the id behind them, so a new column must take the same place
    // in this list and in both SQL texts.
    const TKroParamy wartosci {ParamTekst(tytul), ParamTekstPola(z.Autor), ParamTekst(z.Rodzaj),
        ParamIdLubNull(z.MiejsceId), ParamTekstPola(z.Sygnatura), ParamTekstPola(z.Publikacja), ParamTekstPola(z.Www),
        ParamTekstPola(z.Notatka), ParamTekst(poziom), ParamTekstPola(z.UwagaPrzegladu)};
    if (z.Id < 1) {
        // The uuid is made once, at insertion. The UPDATE below leaves it out, so it stays the
        // same through later edits.
        db.WykonajZ(QStringLiteral("INSERT INTO source(uuid, title, author, source_type, repository_id, call_number, "
                                   "publication, www, note, source_level, review_note) "
                                   "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            PolaczParamy(
                {ParamTekst(NowyIdentyfikatorWTabeli(db, QStringLiteral("source"), QStringLiteral("src")))}, wartosci));
        return db.OstatniId();
    }
    db.WykonajZ(QStringLiteral("UPDATE source SET title = ?, author = ?, source_type = ?, repository_id = ?, "
                               "call_number = ?, publication = ?, www = ?, note = ?, source_level = ?, "
                               "review_note = ? WHERE id = ?"),
        PolaczParamy(wartosci, {ParamLiczba(z.Id)}));
    return z.Id;
}

// Merges one source into another: its citations and files pass to the book idKsiegi and the
// emptied source is deleted. Returns how many citations were moved; the files are not counted.
int PrzeniesZrodlo(TKroDb& db, qint64 idZrodla, qint64 idKsiegi)
{
    if (idZrodla < 1 || idKsiegi < 1)
        throw EKroSources(rsWskazZrodloKsiege.Tekst());
    // Without this test both updates would change nothing of use and the final DELETE would remove
    // the very source that holds the citations.
    if (idZrodla == idKsiegi)
        throw EKroSources(rsPodSiebie.Tekst());
    // Checked before the first write, so that citations are not pointed at a book that does not
    // exist.
    if (db.LiczbaZ(QStringLiteral("SELECT COUNT(*) FROM source WHERE id = ?"), {ParamLiczba(idKsiegi)}) == 0)
        throw EKroSources(rsBrakKsiegi.Tekst());
    // The title has to be read while the source row still exists; afterwards the note added to the
    // citations is the trace that remains of it.
    const QString tytul
        = db.TekstZ(QStringLiteral("SELECT COALESCE(title, '') FROM source WHERE id = ?"), {ParamLiczba(idZrodla)});
    const QString notatka = Formatuj(rsDawniejOsobne, {tytul});
    // Counted before the update, because after it no citation carries the old source_id and the
    // result would be 0.
    const int n
        = int(db.LiczbaZ(QStringLiteral("SELECT COUNT(*) FROM citation WHERE source_id = ?"), {ParamLiczba(idZrodla)}));
    // Appends the former title to each moved citation. An empty or NULL note becomes "Dawniej
    // osobne źródło: X." and an existing note keeps its text and gets that sentence on a new line.
    // The sentence is bound twice, once for each branch of the CASE.
    db.WykonajZ(QStringLiteral("UPDATE citation SET source_id = ?, note = CASE WHEN COALESCE(note, '') = '' THEN ? "
                               "ELSE note || char(10) || ? END, updated_at = datetime('now') WHERE source_id = ?"),
        {ParamLiczba(idKsiegi), ParamTekst(notatka), ParamTekst(notatka), ParamLiczba(idZrodla)});
    db.WykonajZ(QStringLiteral("UPDATE media SET source_id = ? WHERE source_id = ?"),
        {ParamLiczba(idKsiegi), ParamLiczba(idZrodla)});
    // Comes last, when neither citations nor files refer to the source any more.
    db.WykonajZ(QStringLiteral("DELETE FROM source WHERE id = ?"), {ParamLiczba(idZrodla)});
    return n;
}

// Deletes the source with its citations, but keeps the file records: they are only detached by
// setting source_id to NULL.
void UsunZrodlo(TKroDb& db, qint64 id)
{
    const TKroParamy p {ParamLiczba(id)};
    db.WykonajZ(QStringLiteral("UPDATE media SET source_id = NULL WHERE source_id = ?"), p);
    // Must run before the citations are deleted, since the subquery finds the links through them.
    // In the reverse order it would match nothing and the links would stay behind, pointing at
    // missing citations.
    db.WykonajZ(QStringLiteral("DELETE FROM media_link WHERE target_type = 'citation' AND target_id IN "
                               "(SELECT id FROM citation WHERE source_id = ?)"),
        p);
    db.WykonajZ(QStringLiteral("DELETE FROM citation WHERE source_id = ?"), p);
    db.WykonajZ(QStringLiteral("DELETE FROM source WHERE id = ?"), p);
}

int LiczbaZrodelDoPrzejrzenia(TKroDb& db)
{
    // NULL and empty text both mean that there is nothing to review.
    return int(db.Liczba(QStringLiteral("SELECT COUNT(*) FROM source WHERE COALESCE(review_note, '') <> ''")));
}

// ---------------------------------------------------------------- citations

TCytowaniaLista CytowaniaObiektu(TKroDb& db, const QString& typCelu, qint64 idCelu)
{
    TCytowaniaLista lista;
    lista.reserve(8);
    // The most certain citations come first, and those of equal certainty are sorted by source
    // title.
    for (auto w = db.Wiersze(SelectCytowan()
                 + QStringLiteral(" WHERE c.target_type = ? AND c.target_id = ? ORDER BY c.confidence DESC, s.title"),
             {ParamZrodlaUsunietego(), ParamTekst(typCelu), ParamLiczba(idCelu)});
         !w->KoniecWierszy; w->Dalej())
        lista.append(CytowanieZWiersza(*w));
    lista.squeeze();
    return lista;
}

// As with sources, an unknown id gives a blank record: aimed at an event, with the highest
// certainty, 4. ZnajdzLubDodajCytowanie passes id 0 on purpose to get these defaults.
TCytowanieInfo CzytajCytowanie(TKroDb& db, qint64 id)
{
    auto w
        = db.Wiersze(SelectCytowan() + QStringLiteral(" WHERE c.id = ?"), {ParamZrodlaUsunietego(), ParamLiczba(id)});
    if (!w->KoniecWierszy)
        return CytowanieZWiersza(*w);
    TCytowanieInfo c;
    c.CelTyp = QStringLiteral("event");
    c.RodzajAktuOpis = EtykietaRodzajuAktu(QString());
    c.Pewnosc = 4;
    c.PewnoscOpis = EtykietaPewnosci(4);
    return c;
}

qint64 ZapiszCytowanie(TKroDb& db, const TCytowanieInfo& c)
{
    if (c.ZrodloId < 1)
        throw EKroSources(rsWskazZrodloZapisu.Tekst());
    if (c.CelId < 1)
        throw EKroSources(rsCytowanieBezCelu.Tekst());
    // Thirteen values in the order of the UPDATE, with the source first. The target is left out
    // because INSERT alone writes it.
    const TKroParamy wartosci {ParamLiczba(c.ZrodloId), ParamTekstPola(c.Strona), ParamTekstPola(c.NrAktu),
        ParamTekstPola(c.RodzajAktu), ParamTekstPola(c.DataAktu), ParamLiczba(c.Pewnosc),
        ParamTekst(NormalizujKlaseZrodla(c.KlasaZrodla)), ParamTekst(NormalizujKlaseInformacji(c.KlasaInformacji)),
        ParamTekst(NormalizujKlaseDowodu(c.KlasaDowodu)), ParamTekstPola(c.Transkrypcja), ParamTekstPola(c.Tlumaczenie),
        ParamTekstPola(c.JezykOryginalu), ParamTekstPola(c.Notatka)};
    if (c.Id < 1) {
        const QString uuid = NowyIdentyfikatorWTabeli(db, QStringLiteral("citation"), QStringLiteral("cit"));
        // The INSERT has the target columns between source_id and page, so the list is cut after
        // its first value: uuid, source, target type and target id, then the remaining twelve, 16
        // in all to match the placeholders.
        TKroParamy p {ParamTekst(uuid), wartosci.at(0), ParamTekst(c.CelTyp), ParamLiczba(c.CelId)};
        p += wartosci.mid(1);
        db.WykonajZ(QStringLiteral("INSERT INTO citation(uuid, source_id, target_type, target_id, page, act_no, "
                                   "act_type, act_date, confidence, src_class, info_class, evidence_class, "
                                   "transcription, translation, lang_orig, note) "
                                   "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            p);
        return db.OstatniId();
    }
    // target_type and target_id are not among the updated columns, so a saved citation stays with
    // its event or person whatever CelTyp and CelId hold.
    db.WykonajZ(QStringLiteral("UPDATE citation SET source_id = ?, page = ?, act_no = ?, act_type = ?, act_date = ?, "
                               "confidence = ?, src_class = ?, info_class = ?, evidence_class = ?, "
                               "transcription = ?, translation = ?, lang_orig = ?, note = ?, "
                               "updated_at = datetime('now') WHERE id = ?"),
        PolaczParamy(wartosci, {ParamLiczba(c.Id)}));
    return c.Id;
}

// Returns the lowest id when several citations match, and 0 when none does. The act number is part
// of the match: a search for act "12" passes over a citation of act "13" in the same source, and
// an empty number finds just citations without one.
qint64 ZnajdzCytowanie(TKroDb& db, qint64 zrodloId, const QString& typCelu, qint64 idCelu, const QString& nrAktu)
{
    if (zrodloId < 1 || idCelu < 1)
        return 0;
    return db.LiczbaZ(QStringLiteral("SELECT COALESCE(MIN(id), 0) FROM citation WHERE source_id = ? AND "
                                     "target_type = ? AND target_id = ? AND COALESCE(act_no, '') = ?"),
        {ParamLiczba(zrodloId), ParamTekst(typCelu), ParamLiczba(idCelu), ParamTekst(Przytnij(nrAktu))});
}

// A citation that already exists is returned untouched: the act type, date and certainty passed in
// are used for a new one alone. Repeating a call with the same source, target and act number
// therefore adds no second citation.
qint64 ZnajdzLubDodajCytowanie(TKroDb& db, qint64 zrodloId, const QString& typCelu, qint64 idCelu,
    const QString& nrAktu, const QString& rodzajAktu, const QString& dataAktu, int pewnosc)
{
    const qint64 id = ZnajdzCytowanie(db, zrodloId, typCelu, idCelu, nrAktu);
    if (id >= 1)
        return id;
    TCytowanieInfo c = CzytajCytowanie(db, 0);
    c.ZrodloId = zrodloId;
    c.CelTyp = typCelu;
    c.CelId = idCelu;
    c.NrAktu = Przytnij(nrAktu);
    c.RodzajAktu = Przytnij(rodzajAktu);
    c.DataAktu = Przytnij(dataAktu);
    c.Pewnosc = pewnosc;
    return ZapiszCytowanie(db, c);
}

// The citation's media links go with it, so that no evidence mark is left for an id that is gone.
// The files themselves are not deleted.
void UsunCytowanie(TKroDb& db, qint64 id)
{
    db.WykonajZ(
        QStringLiteral("DELETE FROM media_link WHERE target_type = 'citation' AND target_id = ?"), {ParamLiczba(id)});
    db.WykonajZ(QStringLiteral("DELETE FROM citation WHERE id = ?"), {ParamLiczba(id)});
}

int LiczbaCytowan(TKroDb& db, const QString& typCelu, qint64 idCelu)
{
    return int(db.LiczbaZ(QStringLiteral("SELECT COUNT(*) FROM citation WHERE target_type = ? AND target_id = ?"),
        {ParamTekst(typCelu), ParamLiczba(idCelu)}));
}

// One-line text that leads with the act when its kind or number is known: "akt zgonu nr 12, X", or
// "akt nr 12, X" when the kind is empty. The page is left out of that form. With neither kind nor
// number it gives the title and page, such as "X, s. 45".
QString TekstCytowania(TKroDb& db, qint64 id)
{
    if (id <= 0)
        return QString();
    const TCytowanieInfo c = CzytajCytowanie(db, id);
    // CzytajCytowanie returns a blank record instead of failing, so a zero Id is the sign that the
    // row was not found.
    if (c.Id == 0)
        return QString();
    const QString rodzaj = Przytnij(c.RodzajAktu);
    const QString nr = Przytnij(c.NrAktu);
    const QString tytul = Przytnij(c.ZrodloTytul);
    QString w;
    if (!rodzaj.isEmpty() || !nr.isEmpty()) {
        w = rodzaj.isEmpty() ? rsAkt.Tekst() : EtykietaRodzajuAktu(rodzaj);
        if (!nr.isEmpty())
            w += rsNr.Tekst() + nr;
        if (!tytul.isEmpty())
            w += QStringLiteral(", ") + tytul;
        return w;
    }
    w = tytul;
    const QString strona = Przytnij(c.Strona);
    if (!strona.isEmpty())
        w += rsStrona.Tekst() + strona;
    return w;
}

// Unlike TekstCytowania it starts with the title, gives both act number and page, and works from a
// record already read, without the database. Title X, act 12 and page 45 become "X, akt nr 12, s.
// 45"; an empty part is skipped together with its separator.
QString OpisCytowania(const TCytowanieInfo& c)
{
    QString w = c.ZrodloTytul;
    const QString nr = Przytnij(c.NrAktu);
    if (!nr.isEmpty())
        w = Formatuj(rsOpisAkt, {w, nr});
    const QString strona = Przytnij(c.Strona);
    if (!strona.isEmpty())
        w = Formatuj(rsOpisStrona, {w, strona});
    return w;
}
