/*
 * Reads, checks, replaces and suggests a person's name forms, and builds the SQL that picks the
 * person_name row to display. The output bracket keeps its language in one static string, which
 * JezykNazwOsob reads and SqlNazwyDoPokazania turns into a subquery; ImionaNazwisko,
 * NazwiskoImiona and WarunekNazwyDoPokazania embed that subquery. Saving runs the check first, and
 * both normalise languages through KodJezykaZapisu, so duplicates are judged on the codes that get
 * stored. Suggestions try the names dictionary or the surname variants first and fall back to
 * transliteration.
 */
#include "persons/KroFormyOsoby.h"

#include "app/KroJezyk.h"
#include "app/KroNapisy.h"
#include "core/KroDb.h"
#include "persons/KroImiona.h"
#include "persons/KroJezykiZapisu.h"
#include "persons/KroTranslit.h"

namespace {

const TNapis rsJezykBezTlumaczenia("kroformyosoby.rsjezykbeztlumaczenia", "%s - tylko imiona i nazwiska");
const TNapis rsFormaBezNazwy("kroformyosoby.rsformabeznazwy", "Forma nr %d nie ma ani imienia, ani nazwiska.");
const TNapis rsFormaBezJezyka("kroformyosoby.rsformabezjezyka",
    "Forma nr %d nie ma języka. Wybierz go z listy albo wpisz dwu- lub trzyliterowy kod ISO.");
const TNapis rsNieznanyJezyk("kroformyosoby.rsnieznanyjezyk", "Nie rozpoznaję języka „%s” w formie nr %d.");
const TNapis rsJezykMaForme(
    "kroformyosoby.rsjezykmaforme", "Język „%s” ma już formę - osoba może mieć jedną formę w każdym języku.");
const TNapis rsJednaWymuszona("kroformyosoby.rsjednawymuszona", "Tylko jedna forma może być pokazywana zawsze.");
const TNapis rsZDomuPelna("kroformyosoby.rszdomupelna", "%0:s z d. %1:s");

// The person-name language chosen for one output; empty outside it.
QString& JezykNazwWyjscia()
{
    // One slot for the whole process, not a stack: output brackets cannot be nested, because the
    // inner end clears the language of the outer one as well.
    static QString jezyk;
    return jezyk;
}

// A language as a record-language code for the display rule: empty when
// it is no code.
QString KodDoRegul(const QString& jezyk)
{
    // The result is pasted between quotes into the text of SqlNazwyDoPokazania, not bound as a
    // parameter, so a code must pass this check before it gets there.
    const QString k = KodJezykaZapisu(jezyk);
    return PoprawnyKodJezyka(k) ? k : QString();
}

QString Katalog(const QString& katalog)
{
    return katalog.isEmpty() ? KatalogJezykow() : katalog;
}

} // namespace

QStringList JezykiNapisow()
{
    QStringList kody {JezykProgramu()};
    for (const TJezykProgramu& j : JezykiProgramu())
        if (!kody.contains(j.Kod))
            kody.append(j.Kod);
    // Stable insertion sort of all but the first by native name.
    for (qsizetype i = 2; i < kody.size(); ++i) {
        // Index 0 keeps the interface language, so k stops at 1. Names d, b, c behind it become b,
        // d, c at i = 2 and b, c, d at i = 3. Equal names end the inner loop and keep their order.
        for (qsizetype k = i; k > 1; --k) {
            const QString a = NazwaJezykaProgramu(kody.at(k - 1)).toLower();
            const QString b = NazwaJezykaProgramu(kody.at(k)).toLower();
            if (QString::compare(a, b) <= 0)
                break;
            kody.swapItemsAt(k - 1, k);
        }
    }
    return kody;
}

QString EtykietaJezykaNapisow(const QString& kod, const QString& katalog)
{
    const QString nazwa = NazwaJezykaProgramu(kod);
    if (JezykDostepny(Katalog(katalog), kod))
        return nazwa;
    return Formatuj(rsJezykBezTlumaczenia, {nazwa});
}

void ZacznijJezykNapisow(const QString& kod, const QString& katalog)
{
    const QString k = kod.trimmed().toLower();
    // Returning here leaves the name language unset, so JezykNazwOsob goes on following the
    // resource strings.
    if (k.isEmpty() || k == JezykProgramu())
        return;
    PrzelaczJezykNapisow(k, Katalog(katalog));
    // Set whether or not a catalogue was found: an output can have its texts in the interface
    // language and its person names in the requested one.
    JezykNazwWyjscia() = KodJezykaZapisu(k);
}

void ZakonczJezykNapisow()
{
    JezykNazwWyjscia().clear();
    PrzywrocJezykNapisow();
}

QString JezykNazwOsob()
{
    const QString& wyjscie = JezykNazwWyjscia();
    return wyjscie.isEmpty() ? KodJezykaZapisu(JezykNapisow()) : wyjscie;
}

QString SqlNazwyDoPokazania(const QString& wyrazenieOsoby, const QString& jezyk)
{
    // A code that is no language code counts as none given: the current
    // person-name language.
    QString j = KodDoRegul(jezyk);
    // If this code fails the check too, j stays empty, and rows that carry a language code get in
    // only as primary or forced.
    if (j.isEmpty())
        j = KodDoRegul(JezykNazwOsob());
    // For "de", take row 7 (primary, no language) and row 9 (de): the language key puts 9 first. A
    // forced row 12 in any language would beat both. COALESCE turns the NULL comparison of a row
    // without a language into 0, a plain mismatch. The person expression goes into the text as it
    // is, so it must be a column or "?", not user input.
    return QStringLiteral("(SELECT nd_pok.id FROM person_name nd_pok WHERE nd_pok.person_id = ") + wyrazenieOsoby
        + QStringLiteral(" AND (nd_pok.is_primary = 1 OR nd_pok.is_forced = 1 OR nd_pok.lang = '") + j
        + QStringLiteral("') ORDER BY nd_pok.is_forced DESC, COALESCE(nd_pok.lang = '") + j
        + QStringLiteral("', 0) DESC, nd_pok.is_primary DESC, nd_pok.id LIMIT 1)");
}

bool SaFormyWJezykach(TKroDb* db)
{
    if (!db || !db->Otwarta())
        return false;
    // A primary row with a language counts too, so the full rule can apply before anyone has an
    // additional form.
    return db->Liczba(QStringLiteral("SELECT EXISTS (SELECT 1 FROM person_name WHERE lang IS NOT NULL AND lang <> '')"))
        == 1;
}

QString WarunekNazwyDoPokazania(TKroDb* db, const QString& alias, const QString& wyrazenieOsoby)
{
    // Decided when the text is built: a condition kept while the first form with a language is
    // saved would still pick primary rows. Both branches use the person expression once, so a "?"
    // takes exactly one parameter either way.
    if (SaFormyWJezykach(db))
        return alias + QStringLiteral(".id = ") + SqlNazwyDoPokazania(wyrazenieOsoby);
    return alias + QStringLiteral(".person_id = ") + wyrazenieOsoby + QStringLiteral(" AND ") + alias
        + QStringLiteral(".is_primary = 1");
}

TFormyOsoby WczytajFormyOsoby(TKroDb* db, qint64 osobaId)
{
    TFormyOsoby formy;
    if (!db || !db->Otwarta() || osobaId < 1)
        return formy;
    // The row filter matches the DELETE in ZapiszFormyOsoby and must change with it; otherwise a
    // load and save would drop or duplicate rows. Fields are read below by position, so the column
    // order matters as well.
    auto w = db->Zapytanie(
        QStringLiteral("SELECT id, lang, COALESCE(given1, '') AS given1, COALESCE(given2, '') AS given2, "
                       "COALESCE(surname, '') AS surname, COALESCE(maiden, '') AS maiden, "
                       "COALESCE(is_forced, 0) AS forced, COALESCE(note, '') AS note FROM person_name "
                       "WHERE person_id = ? AND is_primary = 0 AND TRIM(COALESCE(lang, '')) <> '' "
                       "ORDER BY sort_order, lang, id"),
        {ParamLiczba(osobaId)});
    for (; !w->KoniecWierszy; w->Dalej()) {
        TFormaOsoby f;
        f.Id = w->PoleNr(0).JakoLiczba64();
        f.Jezyk = w->PoleNr(1).JakoTekst();
        f.Imie1 = w->PoleNr(2).JakoTekst();
        f.Imie2 = w->PoleNr(3).JakoTekst();
        f.Nazwisko = w->PoleNr(4).JakoTekst();
        f.Rodowe = w->PoleNr(5).JakoTekst();
        f.Wymuszona = w->PoleNr(6).JakoLiczba64() == 1;
        f.Notatka = w->PoleNr(7).JakoTekst();
        formy.append(f);
    }
    return formy;
}

bool SprawdzFormyOsoby(const TFormyOsoby& formy, int& indeks, QString& komunikat)
{
    QStringList kody;
    bool wymuszona = false;
    for (int i = 0; i < formy.size(); ++i) {
        const TFormaOsoby& f = formy.at(i);
        // Set before the tests so that each refusal below leaves the position of the failing form;
        // the messages count from 1.
        indeks = i;
        // A maiden name alone is enough, a note is not.
        if (f.Imie1.trimmed().isEmpty() && f.Imie2.trimmed().isEmpty() && f.Nazwisko.trimmed().isEmpty()
            && f.Rodowe.trimmed().isEmpty()) {
            komunikat = Formatuj(rsFormaBezNazwy, {i + 1});
            return false;
        }
        if (f.Jezyk.trimmed().isEmpty()) {
            komunikat = Formatuj(rsFormaBezJezyka, {i + 1});
            return false;
        }
        bool ok = false;
        const QString kod = KodJezykaZapisu(f.Jezyk, &ok);
        if (!ok) {
            komunikat = Formatuj(rsNieznanyJezyk, {f.Jezyk.trimmed(), i + 1});
            return false;
        }
        // Compares normalised codes, so two spellings of one language collide. The language of the
        // primary row plays no part here.
        if (kody.contains(kod)) {
            komunikat = Formatuj(rsJezykMaForme, {NazwaJezykaZapisu(kod)});
            return false;
        }
        kody.append(kod);
        if (f.Wymuszona) {
            // With forms 0 and 2 both forced, the refusal points at 2, the later one.
            if (wymuszona) {
                komunikat = rsJednaWymuszona.Tekst();
                return false;
            }
            wymuszona = true;
        }
    }
    indeks = -1;
    komunikat.clear();
    return true;
}

void ZapiszFormyOsoby(TKroDb& db, qint64 osobaId, const TFormyOsoby& formy)
{
    if (osobaId < 1)
        return;
    int indeks = -1;
    QString komunikat;
    // Must stay ahead of the DELETE, so that a refused list leaves the stored forms as they were.
    if (!SprawdzFormyOsoby(formy, indeks, komunikat))
        throw EKroFormyOsoby(komunikat);
    // The forms are deleted and inserted anew, so their row ids change and the Id in the list is
    // not used. An empty list just removes them.
    db.WykonajZ(QStringLiteral("DELETE FROM person_name WHERE person_id = ? AND is_primary = 0 AND "
                               "TRIM(COALESCE(lang, '')) <> ''"),
        {ParamLiczba(osobaId)});
    for (int i = 0; i < formy.size(); ++i) {
        const TFormaOsoby& f = formy.at(i);
        auto tekst = [](const QString& t) { return ParamTekstLubNull(t.trimmed()); };
        // The sort order follows the list: the first form gets 100, the third 102, and
        // WczytajFormyOsoby returns them in that order.
        db.WykonajZ(QStringLiteral("INSERT INTO person_name(person_id, name_type, given1, given2, surname, maiden, "
                                   "is_primary, sort_order, note, lang, is_forced) "
                                   "VALUES (?, 'other', ?, ?, ?, ?, 0, ?, ?, ?, ?)"),
            {ParamLiczba(osobaId), tekst(f.Imie1), tekst(f.Imie2), tekst(f.Nazwisko), tekst(f.Rodowe),
                ParamLiczba(100 + i), tekst(f.Notatka), ParamTekst(KodJezykaZapisu(f.Jezyk)),
                ParamLiczba(f.Wymuszona ? 1 : 0)});
    }
}

QString ImionaNazwisko(TKroDb& db, qint64 osobaId)
{
    // An empty second name leaves two spaces, "Jan  Nowak", which REPLACE reduces to one. NULLIF
    // makes an empty surname count as missing, so the maiden name steps in.
    return db
        .TekstZ(
            QStringLiteral("SELECT TRIM(REPLACE(TRIM(COALESCE(n.given1, '') || ' ' || COALESCE(n.given2, '') || ' ' "
                           "|| COALESCE(NULLIF(n.surname, ''), n.maiden, '')), '  ', ' ')) FROM person_name n "
                           "WHERE n.id = ")
                + SqlNazwyDoPokazania(QStringLiteral("?")),
            {ParamLiczba(osobaId)})
        .trimmed();
}

QString NazwiskoImiona(TKroDb& db, qint64 osobaId)
{
    auto w = db.Zapytanie(QStringLiteral("SELECT COALESCE(n.surname, '') AS nazwisko, COALESCE(n.given1, '') AS imie1, "
                                         "COALESCE(n.given2, '') AS imie2, COALESCE(n.maiden, '') AS rodowe "
                                         "FROM person_name n WHERE n.id = ")
            + SqlNazwyDoPokazania(QStringLiteral("?")),
        {ParamLiczba(osobaId)});
    // No row qualifies when the person has no primary, forced or matching-language name.
    if (w->KoniecWierszy)
        return QString();
    return NazwiskoImionaZCzesci(
        w->PoleNr(0).JakoTekst(), w->PoleNr(1).JakoTekst(), w->PoleNr(2).JakoTekst(), w->PoleNr(3).JakoTekst());
}

QString NazwiskoImionaZCzesci(
    const QString& nazwiskoWiersza, const QString& imie1, const QString& imie2, const QString& rodoweWiersza)
{
    const QString nazwisko = nazwiskoWiersza.trimmed();
    const QString rodowe = rodoweWiersza.trimmed();
    const QString imiona = (imie1.trimmed() + QLatin1Char(' ') + imie2.trimmed()).trimmed();
    QString wynik = (nazwisko + QLatin1Char(' ') + imiona).trimmed();
    // Nowak, Anna, Maria and Kowalska give "Nowak Anna Maria z d. Kowalska" with the built-in
    // pattern. With only the maiden name, the trim removes the space left in front. The comparison
    // is case-sensitive.
    if (!rodowe.isEmpty() && rodowe != nazwisko)
        wynik = Formatuj(rsZDomuPelna, {wynik, rodowe}).trimmed();
    return wynik;
}

bool SystemLacinkiDlaJezyka(const QString& jezyk, int& system)
{
    // Expects normalised codes: "uk" would miss this test and end in the last branch. On false,
    // system is left unwritten, so callers must test the result first.
    if (jezyk == QLatin1String("ru") || jezyk == QLatin1String("ua") || jezyk == QLatin1String("be"))
        return false;
    if (jezyk == QLatin1String("pl"))
        system = 0;
    else if (jezyk == QLatin1String("de"))
        system = 2;
    else if (jezyk == QLatin1String("en") || jezyk == QLatin1String("fr") || jezyk == QLatin1String("la"))
        system = 3;
    else
        system = 4;
    return true;
}

namespace {

// A Cyrillic text in the target language's system; unchanged otherwise.
QString LacinkaDlaJezyka(const QString& tekst, const QString& jezyk)
{
    int system = 0;
    // The Cyrillic variety is judged from the text passed in, which for given names is a single
    // word and for surnames the whole surname.
    if (MaCyrylice(tekst) && SystemLacinkiDlaJezyka(jezyk, system))
        return Transliteruj(tekst, system, OdmianaCyrylicy(tekst));
    return tekst;
}

} // namespace

QString ImieWJezyku(const QString& imie, const QString& jezyk, const QString& plec)
{
    const QString glowne = ImieGlowne(imie, plec);
    // When the dictionary knows the name but has no form in this language, the name as given goes
    // on to the fallback, not its main form.
    if (!glowne.isEmpty()) {
        if (jezyk == QLatin1String("pl"))
            return glowne;
        for (const TFormaImienia& f : FormyImienia(glowne))
            if (f.Jezyk == jezyk)
                return f.Forma;
    }
    return LacinkaDlaJezyka(imie, jezyk);
}

QString ImionaWJezyku(const QString& imiona, const QString& jezyk, const QString& plec)
{
    QStringList wynik;
    // Splits at spaces only, so a hyphenated name is looked up as one word.
    for (const QString& slowo : imiona.trimmed().split(QLatin1Char(' '), Qt::SkipEmptyParts))
        wynik.append(ImieWJezyku(slowo, jezyk, plec));
    return wynik.join(QLatin1Char(' '));
}

QString NazwiskoWJezyku(TKroDb* db, const QString& nazwisko, const QString& jezyk)
{
    const QString t = nazwisko.trimmed();
    if (t.isEmpty())
        return t;
    if (db && db->Otwarta() && db->TabelaIstnieje(QStringLiteral("surname_variant"))) {
        // First step: from any listed variant to its canonical surname; a surname not listed as a
        // variant stands for itself. With Schmidt stored as the de variant of Szmit, "Szmit" stays
        // and the next query returns "Schmidt". Matching is on the whole trimmed surname.
        const QString kanoniczne = db->TekstZ(
            QStringLiteral("SELECT COALESCE((SELECT canonical FROM surname_variant WHERE variant = ? LIMIT 1), ?)"),
            {ParamTekst(t), ParamTekst(t)});
        const QString wariant
            = db->TekstZ(QStringLiteral("SELECT COALESCE((SELECT variant FROM surname_variant WHERE canonical = ? AND "
                                        "lang = ? ORDER BY is_display DESC, id LIMIT 1), '')"),
                {ParamTekst(kanoniczne), ParamTekst(jezyk)});
        if (!wariant.isEmpty())
            return wariant;
    }
    return LacinkaDlaJezyka(t, jezyk);
}

TFormaOsoby PodpowiedzFormyOsoby(TKroDb* db, const TFormaOsoby& glowna, const QString& jezyk, const QString& plec)
{
    const QString kod = KodJezykaZapisu(jezyk);
    // Any other sex value is passed on as empty.
    const QString p = (plec == QLatin1String("M") || plec == QLatin1String("F")) ? plec : QString();
    // Nothing is stored here: Id stays 0, and the note and the forced flag of the primary form are
    // not carried over.
    TFormaOsoby f;
    f.Jezyk = kod;
    f.Imie1 = ImionaWJezyku(glowna.Imie1, kod, p);
    f.Imie2 = ImionaWJezyku(glowna.Imie2, kod, p);
    f.Nazwisko = NazwiskoWJezyku(db, glowna.Nazwisko, kod);
    f.Rodowe = NazwiskoWJezyku(db, glowna.Rodowe, kod);
    return f;
}
