/*
 * Turns a loaded GEDCOM file into rows of the open family. The file is held as a whole tree or
 * behind a record reader with a first pass of its own, and Importuj then walks the records several
 * times inside one database block: notes, child origins, media, repositories and sources, persons,
 * families, and last the stages that work on the database alone. The order is binding, because
 * each stage fills maps from cross-references to row ids that the later ones look up. Frequent
 * inserts go through Wstaw to a writer thread sharing the connection; while it may run, other
 * statements go through Baza, which waits for its rows first. Warnings and counters gathered on
 * the way make up the report.
 */
#include "gedcom/KroGedImport.h"

#include "app/KroJezyk.h"
#include "app/KroNapisy.h"
#include "core/KroAscii.h"
#include "core/KroLitery.h"
#include "core/KroQuery.h"
#include "core/KroSluby.h"
#include "core/KroWstawianieZbiorcze.h"
#include "core/KroZycie.h"
#include "gedcom/KroGedTags.h"
#include "gedcom/KroGedValidate.h"
#include "persons/KroJezykiZapisu.h"
#include "places/KroAdresy.h"
#include "places/KroAdresyKraje.h"
#include "places/KroArchiwum.h"
#include "sources/KroFakt.h"
#include "sources/KroHash.h"
#include "sources/KroIdentyfikator.h"
#include "sources/KroMedia.h"
#include "sources/KroPorzadekZrodel.h"
#include "sources/KroSources.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>
#include <QUuid>

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <thread>
#include <sqlite3.h>

namespace {

const TNapis rsLogPlik("krogedimport.rslogplik", "Plik      : %s");
const TNapis rsLogWersja("krogedimport.rslogwersja", "Wersja    : %s");
const TNapis rsLogKodowanie("krogedimport.rslogkodowanie", "Kodowanie : %s");
const TNapis rsLogProgram("krogedimport.rslogprogram", "Program   : %s");
const TNapis rsLogUwaga("krogedimport.rsloguwaga", "UWAGA: %s");
const TNapis rsLogDataTekstem(
    "krogedimport.rslogdatatekstem", "UWAGA: data zapisana tekstem \"%s\" - odczytano rok %d");
const TNapis rsLogDataNieznana("krogedimport.rslogdatanieznana", "UWAGA: nierozpoznana data \"%s\"");
const TNapis rsLogPoleBezTresci("krogedimport.rslogpolebeztresci", "UWAGA: %s bez treści - pole pominięte");
const TNapis rsLogFactBezType("krogedimport.rslogfactbeztype", "UWAGA: FACT bez TYPE - treść zapisana jako opis osoby");
const TNapis rsLogOsobaBezNazwiska("krogedimport.rslogosobabeznazwiska", "UWAGA: osoba %s nie ma zapisanego nazwiska");
const TNapis rsLogFormaNieznanyJezyk("krogedimport.rslogformanieznanyjezyk",
    "UWAGA: osoba %s - forma imienia i nazwiska w nieznanym języku „%s\" pominięta");
const TNapis rsLogFormyOdrzucone(
    "krogedimport.rslogformyodrzucone", "UWAGA: osoba %s - formy imienia i nazwiska w innych językach pominięte: %s");
const TNapis rsLogNieznanaOsoba("krogedimport.rslognieznanaosoba", "UWAGA: rodzina %s wskazuje nieznaną osobę %s");
const TNapis rsLogNieznaneDziecko(
    "krogedimport.rslognieznanedziecko", "UWAGA: rodzina %s wskazuje nieznane dziecko %s");
const TNapis rsLogDokBezFile("krogedimport.rslogdokbezfile", "UWAGA: dokument przy %s nie ma wiersza FILE - pomijam");
const TNapis rsLogDokPustyFile(
    "krogedimport.rslogdokpustyfile", "UWAGA: dokument przy %s ma pusty wiersz FILE - pomijam");
const TNapis rsLogDokWielePlikow("krogedimport.rslogdokwieleplikow",
    "UWAGA: dokument przy %s ma %d plik - każdy zapisuję jako osobny dokument|UWAGA: dokument przy %s ma %d "
    "pliki - każdy zapisuję jako osobny dokument|UWAGA: dokument przy %s ma %d plików - każdy zapisuję jako osobny "
    "dokument");
const TNapis rsLogBrakPliku("krogedimport.rslogbrakpliku", "UWAGA: pliku %s nie ma na dysku - zapisuję sam odnośnik");
const TNapis rsLogNieznanyDok("krogedimport.rslognieznanydok", "UWAGA: %s wskazuje nieznany dokument %s");
const TNapis rsLogWiarygodnosc("krogedimport.rslogwiarygodnosc",
    "UWAGA: cytowanie przy %s ma ocenę wiarygodności %s spoza skali 0-4 - zapisane bez oceny");
const TNapis rsLogWspolrzedne(
    "krogedimport.rslogwspolrzedne", "UWAGA: współrzędne miejsca „%s\" (%s, %s) leżą poza kulą ziemską - pominięte");
const TNapis rsLogPowtorzonyUid("krogedimport.rslogpowtorzonyuid",
    "UWAGA: osoba %s ma identyfikator %s, który jest już w bazie - nadano nowy, dawny zapisany jako pochodzenie");
const TNapis rsLogPowtorzonyPartner("krogedimport.rslogpowtorzonypartner",
    "UWAGA: rodzina %s wymienia osobę %s jako partnera więcej niż raz - zapisano jedno powiązanie");
const TNapis rsLogPowtorzoneDziecko("krogedimport.rslogpowtorzonedziecko",
    "UWAGA: rodzina %s wymienia dziecko %s więcej niż raz - zapisano jedno powiązanie");
const TNapis rsLogPowtorzonyOdnosnik("krogedimport.rslogpowtorzonyodnosnik",
    "UWAGA: %s wskazuje ten sam dokument %s więcej niż raz - zapisano jeden odnośnik");
const TNapis rsLogPowtorzonyRekord("krogedimport.rslogpowtorzonyrekord",
    "UWAGA: identyfikator @%s@ ma w pliku %d rekordy %s - każdy zapisano osobno, odnośniki wskazują pierwszy");
const TNapis rsImportZatrzymany("krogedimport.rsimportzatrzymany", "Import zatrzymał się na rekordzie @%s@: %s.");
const TNapis rsImportZatrzymanyNaEtapie(
    "krogedimport.rsimportzatrzymanynaetapie", "Import zatrzymał się na etapie „%s”: %s.");
const TNapis rsBazaRegula(
    "krogedimport.rsbazaregula", "baza rodziny nie przyjęła zapisu, który łamałby jej regułę spójności");
const TNapis rsBazaPelna("krogedimport.rsbazapelna", "zabrakło miejsca na dysku");
const TNapis rsBazaTylkoDoOdczytu("krogedimport.rsbazatylkodoodczytu", "plik rodziny jest tylko do odczytu");
const TNapis rsBazaZajeta("krogedimport.rsbazazajeta", "plik rodziny jest zajęty przez inny program");
const TNapis rsBazaBlad("krogedimport.rsbazablad", "baza rodziny nie przyjęła zapisu");
const TNapis rsLogPlikPozaFolderem("krogedimport.rslogplikpozafolderem",
    "UWAGA: plik %s leży poza folderem pliku GEDCOM i nie został odczytany - zapisuję sam odnośnik");
const TNapis rsLogPlikNieZwykly("krogedimport.rslogplikniezwykly",
    "UWAGA: %s nie jest zwykłym plikiem w folderze pliku GEDCOM - nie odczytano go, zapisuję sam odnośnik");
const TNapis rsOpisAdopcji("krogedimport.rsopisadopcji", "adopcja");
// RozbierzWiekPary takes everything before the percent sign as the label when it reads such a text
// back, so in each language the label has to stand before the %s.
const TNapis rsWiekMeza("krogedimport.rswiekmeza", "mąż: %s");
const TNapis rsWiekZony("krogedimport.rswiekzony", "żona: %s");
const TNapis rsNajpierwWczytaj("krogedimport.rsnajpierwwczytaj", "Najpierw wczytaj plik metodą LoadFile");
const TNapis rsZrodloBezTytulu("krogedimport.rszrodlobeztytulu", "źródło %s");

const TNapis rsEtapPochodzenie("krogedimport.rsetappochodzenie", "pochodzenie dzieci");
const TNapis rsEtapMedia("krogedimport.rsetapmedia", "media");
const TNapis rsEtapZrodla("krogedimport.rsetapzrodla", "źródła");
const TNapis rsEtapOsoby("krogedimport.rsetaposoby", "osoby");
const TNapis rsEtapRodziny("krogedimport.rsetaprodziny", "rodziny");
const TNapis rsEtapKolejnosc("krogedimport.rsetapkolejnosc", "kolejność związków");
const TNapis rsEtapSluby("krogedimport.rsetapsluby", "uzgodnienie ślubów");
const TNapis rsEtapZawody("krogedimport.rsetapzawody", "słownik zawodów");
const TNapis rsEtapWlasciciele("krogedimport.rsetapwlasciciele", "właściciele plików");
const TNapis rsEtapZatwierdzenie("krogedimport.rsetapzatwierdzenie", "zatwierdzenie transakcji");

const TNapis rsRapNaglowek("krogedimport.rsrapnaglowek", "                  w pliku   w bazie   ocena");
const TNapis rsRapOsoby("krogedimport.rsraposoby", "osoby");
const TNapis rsRapRodziny("krogedimport.rsraprodziny", "rodziny");
const TNapis rsRapZrodla("krogedimport.rsrapzrodla", "źródła");
const TNapis rsRapDokumenty("krogedimport.rsrapdokumenty", "dokumenty");
const TNapis rsRapZgodne("krogedimport.rsrapzgodne", "zgodne");
const TNapis rsRapRoznica("krogedimport.rsraproznica", "RÓŻNICA %d");
const TNapis rsRapNazwiska("krogedimport.rsrapnazwiska", "  nazwiska    : %d");
const TNapis rsRapZdarzenia("krogedimport.rsrapzdarzenia", "  zdarzenia   : %d");
const TNapis rsRapPola("krogedimport.rsrappola", "  pola osób   : %d");
const TNapis rsRapCytowania("krogedimport.rsrapcytowania", "  cytowania   : %d");
const TNapis rsRapPartnerzy("krogedimport.rsrappartnerzy", "  partnerzy   : %d");
const TNapis rsRapDzieci("krogedimport.rsrapdzieci", "  dzieci      : %d");
const TNapis rsRapMiejsca("krogedimport.rsrapmiejsca", "  miejsca     : %d");
const TNapis rsRapNazwyObce("krogedimport.rsrapnazwyobce", "  nazwy obce  : %d");
const TNapis rsRapRepozytoria("krogedimport.rsraprepozytoria", "  archiwa     : %d");
const TNapis rsRapOdnosniki("krogedimport.rsrapodnosniki", "  odnośniki   : %d");
const TNapis rsRapBezPliku("krogedimport.rsrapbezpliku", "  bez pliku   : %d");
const TNapis rsRapDatyPewne("krogedimport.rsrapdatypewne", "  daty pewne  : %d");
const TNapis rsRapDatyPrzed("krogedimport.rsrapdatyprzed", "  daty przed  : %d");
const TNapis rsRapDatyPo("krogedimport.rsrapdatypo", "  daty po     : %d");
const TNapis rsRapDatyOkolo("krogedimport.rsrapdatyokolo", "  daty około  : %d");
const TNapis rsRapDatyZakres("krogedimport.rsrapdatyzakres", "  daty zakres : %d");
const TNapis rsRapDatySzacowane("krogedimport.rsrapdatyszacowane", "  daty szacow.: %d");
const TNapis rsRapNierozpoznane("krogedimport.rsrapnierozpoznane", "  nierozpozn. : %d");
const TNapis rsRapMapowanie("krogedimport.rsrapmapowanie", "  wpisy z mapowania znaczników: %d");

const QString kCrLf = QStringLiteral("\r\n");
const QString kGedcom = QStringLiteral("GEDCOM");

// The trimmed value of the first direct sub-line with the tag.
QString W(const TGedNode* wezel, const QString& tag)
{
    // A null node gives an empty text, so W and Pod can be nested without a test for a line that
    // is not there.
    return wezel ? Przytnij(wezel->WartoscPodwezla(tag)) : QString();
}

const TGedNode* Pod(const TGedNode* wezel, const QString& tag)
{
    return wezel ? wezel->ZnajdzPodwezel(tag) : nullptr;
}

// The separator goes only between two texts: an empty addition changes nothing, and the first text
// is not preceded by a line break.
void Dopisz(QString& cel, const QString& tekst)
{
    if (tekst.isEmpty())
        return;
    if (!cel.isEmpty())
        cel += kCrLf;
    cel += tekst;
}

// Reads a whole decimal number (an optional sign and digits only).
bool LiczbaCala(const QString& tekst, qint64& wynik)
{
    if (tekst.isEmpty())
        return false;
    bool ok = false;
    // A number too large for 64 bits fails like a text that is no number, so only the returned
    // flag tells whether wynik may be used.
    wynik = tekst.toLongLong(&ok);
    return ok;
}

struct TZdarzenieTagu {
    const char* tag;
    const char* typ;
};
// Two tags may share a type, as CHR and BAPM do. EVEN and ADOP enter as "other"; ImportujZdarzenie
// then looks at their TYPE line for a more exact code.
const TZdarzenieTagu kZdarzeniaOsoby[] = {{"BIRT", "birth"}, {"CHR", "baptism"}, {"BAPM", "baptism"}, {"DEAT", "death"},
    {"BURI", "burial"}, {"CREM", "cremation"}, {"RESI", "residence"}, {"OCCU", "occupation"}, {"EDUC", "education"},
    {"EMIG", "emigration"}, {"IMMI", "immigration"}, {"NATU", "naturalization"}, {"CENS", "census"},
    {"GRAD", "graduation"}, {"RETI", "retirement"}, {"EVEN", "other"}, {"ADOP", "other"}};
// These count only directly under a family record. A marriage found here can still be turned into
// a more detailed kind by ImportujZdarzenie.
const TZdarzenieTagu kZdarzeniaPary[] = {{"MARR", "marriage"}, {"DIV", "divorce"}, {"ENGA", "engagement"},
    {"MARB", "marriage_banns"}, {"ANUL", "annulment"}};

// The first matching entry wins, and an empty result means that the tag is no event, which is how
// the callers test for it. The comparison is exact, letter case included.
QString TypZTabeli(const TZdarzenieTagu* od, const TZdarzenieTagu* doW, const QString& tag)
{
    for (const TZdarzenieTagu* z = od; z != doW; ++z)
        if (tag == QLatin1String(z->tag))
            return QString::fromLatin1(z->typ);
    return QString();
}

QString TypZdarzeniaOsoby(const QString& tag)
{
    return TypZTabeli(std::begin(kZdarzeniaOsoby), std::end(kZdarzeniaOsoby), tag);
}

QString TypZdarzeniaPary(const QString& tag)
{
    return TypZTabeli(std::begin(kZdarzeniaPary), std::end(kZdarzeniaPary), tag);
}

// The sub-lines of an event the importer reads; others (AGE, CAUS, RESN
// and the like) do not make a bare event worth keeping.
bool CzytanyWZdarzeniu(const QString& t)
{
    // Each tag in this set counts, AGE, CAUS, HUSB and WIFE too. The answer matters for a death,
    // marriage, divorce, annulment or engagement without date, place and description: one such
    // line below it is enough to keep it from being dropped at once.
    static const QSet<QString> kTagi = {QStringLiteral("DATE"), QStringLiteral("PLAC"), QStringLiteral("TYPE"),
        QStringLiteral("NOTE"), QStringLiteral("SNOTE"), QStringLiteral("ADDR"), QStringLiteral("AGNC"),
        QStringLiteral("_OCCU"), QStringLiteral("_FSTATUS"), QStringLiteral("_FPREF"), QStringLiteral("_PROOF"),
        QStringLiteral("ASSO"), QStringLiteral("_GODP"), QStringLiteral("_WITN"), QStringLiteral("SOUR"),
        QStringLiteral("OBJE"), QStringLiteral("_PHOTO"), QStringLiteral("CAUS"), QStringLiteral("AGE"),
        QStringLiteral("HUSB"), QStringLiteral("WIFE")};
    return kTagi.contains(t);
}

// A child relation written as a code, its label in any letter case, or
// the words other programs use; empty for anything else.
QString PochodzenieZTekstu(const QString& tekst)
{
    // The program's own codes and labels are tried before the foreign words. "Biological" gives
    // birth and "stepchild" gives step; an empty result makes ImportujRodzine fall back on the
    // relation found through the PEDI line.
    const QString t = MaleLitery(Przytnij(tekst));
    if (t.isEmpty())
        return QString();
    for (const QString& kod : KodyPochodzenia())
        if (t == kod || RowneBezWielkosci(t, EtykietaPochodzenia(kod)))
            return kod;
    if (t == QLatin1String("natural") || t == QLatin1String("biological"))
        return QStringLiteral("birth");
    if (t == QLatin1String("stepchild"))
        return QStringLiteral("step");
    return QString();
}

// An event of one of these types is kept even when it has no date, place or description;
// ImportujZdarzenie drops other kinds in that state unless they carry roles or content.
bool JestZdarzeniemKluczowym(const QString& typ)
{
    static const QSet<QString> kKluczowe = {QStringLiteral("marriage"), QStringLiteral("divorce"),
        QStringLiteral("engagement"), QStringLiteral("annulment"), QStringLiteral("marriage_banns"),
        QStringLiteral("birth"), QStringLiteral("death"), QStringLiteral("burial"), QStringLiteral("cremation")};
    return kKluczowe.contains(typ);
}

// Rests on the order of TNotatkaEksportu: the headings that list people have to form one unbroken
// run from neChrzestny to neUczestnicy. The value of rodzaj counts only when the heading was
// recognised.
bool JestNotatkaRol(const QString& tekst, TNotatkaEksportu& rodzaj)
{
    return RozpoznajNaglowekNotatki(tekst, rodzaj) && rodzaj >= neChrzestny && rodzaj <= neUczestnicy;
}

// Only the first colon cuts, so "x: a: b" gives "a: b"; the list of participants in ImportujRole
// needs that second colon. A text without a colon comes back whole.
QString TekstPoDwukropku(const QString& tekst)
{
    const int p = tekst.indexOf(u':');
    return p < 0 ? Przytnij(tekst) : Przytnij(tekst.mid(p + 1));
}

// The difference is database minus file: 10 in the file and 8 in the database give -2. Widening to
// 64 bits first keeps the subtraction from overflowing.
QString OcenaWiersza(int wPliku, int wBazie)
{
    return wPliku == wBazie ? rsRapZgodne.Tekst() : Formatuj(rsRapRoznica, {qint64(wBazie) - qint64(wPliku)});
}

// The label is padded to 14 characters by hand, "osoby" getting 9 blanks, so that the numbers
// stand in columns. A label of 14 characters or more gets no padding and pushes its numbers to the
// right.
QString WierszRaportu(const QString& etykieta, int wPliku, int wBazie)
{
    const QString odstep = etykieta.size() < 14 ? QString(14 - etykieta.size(), u' ') : QString();
    return Formatuj(
        QStringLiteral("  %s%s %8d %9d   %s"), {etykieta, odstep, wPliku, wBazie, OcenaWiersza(wPliku, wBazie)});
}

// The family's refusal in the program's words: the database's own text
// (which may quote the statement) is not for the user.
QString PrzyczynaBleduBazy(const EKroDb& e)
{
    // A rule checked over the inserted rows at once tells its own message.
    if (const auto* r = dynamic_cast<const EKroDbRegula*>(&e)) {
        // The message templates this goes into end with a dot of their own, so the dots of the
        // rule's text are taken off.
        QString regula = r->Regula().trimmed();
        while (regula.endsWith(u'.'))
            regula.chop(1);
        return regula;
    }
    // The first word found decides, so the order matters: "UNIQUE constraint failed" on a column
    // such as "fullname" also holds "full", and must be told as a broken rule, not as a full disk.
    const QString t = e.Komunikat().toLower();
    if (t.contains(QLatin1String("constraint")))
        return rsBazaRegula;
    if (t.contains(QLatin1String("full")))
        return rsBazaPelna;
    if (t.contains(QLatin1String("readonly")) || t.contains(QLatin1String("read-only")))
        return rsBazaTylkoDoOdczytu;
    if (t.contains(QLatin1String("locked")) || t.contains(QLatin1String("busy")))
        return rsBazaZajeta;
    return rsBazaBlad;
}

// The list of parameters of one of the import's frequent statements, filled
// anew for each row: the list keeps its storage between rows.
const TKroParamy& Wypelnij(TKroParamy& lista, std::initializer_list<TKroParam> wartosci)
{
    // The result refers to the caller's own list and is good only until the next fill. The number
    // of values given becomes the size of the list, which Wstaw compares with the number of
    // placeholders.
    lista.resize(qsizetype(wartosci.size()));
    std::copy(wartosci.begin(), wartosci.end(), lista.begin());
    return lista;
}

// Runs the import of one record; a database error becomes the importer's
// error naming the record.
template <class F> void NaRekordzie(const QString& xref, F&& zapis)
{
    // Only EKroDb is translated. With the writer thread a refused row comes to light later, while
    // another record is being read; BladWTle then names the right record from the context stored
    // with the row.
    try {
        zapis();
    } catch (const EKroDb& e) {
        throw EKroGedImport(Formatuj(rsImportZatrzymany, {xref, PrzyczynaBleduBazy(e)}));
    }
}

// A line with everything under it, as one text.
QString TekstWezla(const TGedNode* w)
{
    // Lines below are pushed in by one more blank at each level, so a PAGE under DATA and a PAGE
    // beside DATA give different texts. CytowaniePowtorzone relies on that when it compares two
    // citations.
    QString t = w->Tag() + u' ' + w->Wartosc();
    for (const TGedNode* d : w->Podwezly())
        t += u'\n' + TekstWezla(d).replace(u'\n', QStringLiteral("\n "));
    return t;
}

// The age of an AGE line; GEDCOM 7 gives a text that is no age as its phrase.
QString WiekZWezla(const TGedNode* age)
{
    if (!age)
        return QString();
    const QString v = Przytnij(age->Wartosc());
    return v.isEmpty() ? W(age, QStringLiteral("PHRASE")) : v;
}

// The AGE under a line.
QString WiekWezla(const TGedNode* wezel)
{
    return WiekZWezla(Pod(wezel, QStringLiteral("AGE")));
}

// GIVN lists the given names separated by commas: one blank between them.
QString ImionaZGivn(const QString& givn)
{
    // "A, B" becomes "A B" and "A,, B" too, as empty parts are left out. A value without a comma
    // is returned untouched.
    if (!givn.contains(u','))
        return givn;
    QStringList imiona;
    for (const QString& i : givn.split(u','))
        if (!Przytnij(i).isEmpty())
            imiona << Przytnij(i);
    return imiona.join(u' ');
}

// The same for a stage over the whole family.
template <class F> void NaEtapie(const QString& etap, F&& zapis)
{
    try {
        zapis();
    } catch (const EKroDb& e) {
        throw EKroGedImport(Formatuj(rsImportZatrzymanyNaEtapie, {etap, PrzyczynaBleduBazy(e)}));
    }
}

// An event line that says the event did not happen ("N" and nothing under
// it) is no event.
bool ZdarzenieZaprzeczone(const TGedNode* wezel)
{
    // "DIV N" with even one line below it still counts as an event; only the bare N, in either
    // letter case, denies it.
    return wezel && wezel->Podwezly().Pusty() && WielkieAscii(Przytnij(wezel->Wartosc())) == QLatin1String("N");
}

// The first line with the tag that tells of an event that happened.
const TGedNode* Zaszlo(const TGedNode* wezel, const QString& tag)
{
    if (!wezel)
        return nullptr;
    for (const TGedNode* d : wezel->Podwezly())
        if (d->Tag() == tag && !ZdarzenieZaprzeczone(d))
            return d;
    return nullptr;
}

} // namespace

// ---------------------------------------------------------------- rows written beside the importer

// The statements TZapisWTle writes, with the table each one fills.
enum TWierszWTle : int {
    // The values index kPoleceniaWTle and the arrays of TZapisWTle, so a new kind takes the same
    // place here and in that table, and wtIle stays last as the count.
    wtOsoba,
    wtNazwisko,
    wtPrzydomek,
    wtNazwiskoPuste,
    wtZdarzenie,
    wtCytowanie,
    wtZwiazek,
    wtPartner,
    wtDziecko,
    wtMiejsce,
    wtRola,
    wtIle
};

namespace {

struct TPolecenieWTle {
    const char* Sql;
    // Statements filling one table carry the same number and so share one id counter: the three
    // texts for person_name all have 1. With separate counters two rows would be promised the same
    // id.
    int Tabela; // index into the importer's last row ids
};

// The placeholders stand in the order of the lists given to Wstaw. The thread binds by position
// alone, so a column moved or added here has to be moved or added in the caller's list too.
const TPolecenieWTle kPoleceniaWTle[wtIle] = {
    {"INSERT INTO person(uuid, sex, life_status, note, src_system, src_id, user_ref) VALUES (?, ?, ?, ?, ?, ?, ?)", 0},
    {"INSERT INTO person_name(person_id, name_type, given1, given2, surname, maiden, surname_pre, suffix, is_primary, "
     "note) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
        1},
    {"INSERT INTO person_name(person_id, name_type, given1, is_primary) VALUES (?, 'nickname', ?, 0)", 1},
    {"INSERT INTO person_name(person_id, name_type, is_primary) VALUES (?, 'birth', 1)", 1},
    {"INSERT INTO event(uuid, event_type, scope, person_id, union_id, date_y, date_m, date_d, date_y2, date_m2, "
     "date_d2, date_qual, date_sort, date_cal, date_dual, date_text, place_id, place_text, description, note, "
     "src_system, src_id, age_text, occupation_id) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
     "?, ?, ?, ?)",
        2},
    {"INSERT INTO citation(uuid, source_id, target_type, target_id, page, act_no, act_type, act_date, confidence, "
     "src_class, info_class, evidence_class, transcription, translation, lang_orig, note, src_system) VALUES (?, ?, "
     "?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
        3},
    {"INSERT INTO union_rec(uuid, union_kind, union_status, is_engaged, note, src_system, src_id) VALUES (?, ?, ?, ?, "
     "?, ?, ?)",
        4},
    {"INSERT INTO union_partner(union_id, person_id, role, seq) VALUES (?, ?, ?, ?)", 5},
    {"INSERT INTO child_link(union_id, person_id, rel_father, rel_mother, sort_order) VALUES (?, ?, ?, ?, ?)", 6},
    {"INSERT INTO place(uuid, name, src_system) VALUES (?, ?, ?)", 7},
    {"INSERT INTO event_role(event_id, person_id, person_text, role, note, sort_order) VALUES (?, ?, ?, ?, ?, ?)", 8},
};

// The same texts for the wrapper (its statements are kept by their text).
const QString& SqlWTle(int rodzaj)
{
    // Made on the first call and kept for the whole run, so a row that goes through the wrapper
    // does not convert its statement's text again.
    static const std::array<QString, wtIle> kTeksty = [] {
        std::array<QString, wtIle> t;
        for (int i = 0; i < wtIle; ++i)
            t[i] = QString::fromLatin1(kPoleceniaWTle[i].Sql);
        return t;
    }();
    return kTeksty[rodzaj];
}

} // namespace

// The rows of TWierszWTle, written on a thread of their own in the order
// they are handed over. The importer converts each row's texts to UTF-8 and
// hands rows over in packets through a bounded queue; the thread only binds
// and steps them and checks each row's id. It touches no Qt object and the
// connection only while the importer waits for it or does not use the
// connection itself (every other statement waits for the queue to empty
// first). A row that fails stops the thread; the rows after it are dropped
// and the importer is told which one failed. The destructor stops the
// thread (dropping rows not written yet) and joins it, on every path.
class TZapisWTle {
public:
    // Rows in a packet, and packets handed over and not yet written: enough
    // to keep the thread busy, few enough to hold little memory.
    static constexpr std::size_t kWierszyWPaczce = 512;
    // At most 16 packets of 512 rows, 8192 rows in all, wait in the queue; beside them one packet
    // may be in the thread's hands and one is being filled.
    static constexpr std::size_t kPaczekWKolejce = 16;

    // The row that failed, given back with its parameters.
    struct TNieudany {
        int Rodzaj = 0;
        // Tells whose row it was: from 0 up the index of a record in the file, below 0 the entry
        // -1 - Kontekst of the roles put off to the end of the persons. BladWTle decodes it.
        int Kontekst = 0;
        TKroParamy Parametry;
    };

    // Prepares the statements; false (and nothing started) when one of them
    // cannot be prepared, when the rows go in through the wrapper as they are.
    bool Zacznij(sqlite3* db)
    {
        db_ = db;
        // When a statement fails, those prepared before it stay in st_ for the destructor to
        // finalize, and no thread has been started.
        for (int i = 0; i < wtIle; ++i) {
            if (sqlite3_prepare_v2(db, kPoleceniaWTle[i].Sql, -1, &st_[i], nullptr) != SQLITE_OK || !st_[i])
                return false;
            parametrow_[i] = sqlite3_bind_parameter_count(st_[i]);
        }
        // The thread starts as the last step: the statements and db_ are all set by then, and they
        // are not changed while it runs.
        biezaca_ = std::make_unique<TPaczka>();
        watek_ = std::thread([this] { Praca(); });
        return true;
    }

    ~TZapisWTle()
    {
        {
            // The flag is set under the mutex so that the thread cannot test it, find it false and
            // fall asleep just after the notification.
            const std::lock_guard<std::mutex> l(m_);
            koniec_ = true;
        }
        cvPracy_.notify_all();
        // After a Zacznij that gave false there is no thread to join. Finalizing comes after the
        // join, as until then the thread may be stepping one of the statements.
        if (watek_.joinable())
            watek_.join();
        for (sqlite3_stmt* s : st_)
            sqlite3_finalize(s);
    }

    int Parametrow(int rodzaj) const { return parametrow_[rodzaj]; }

    // Hands a row over (id: the row id it must get). False when an earlier
    // row failed: the thread has stopped.
    bool Dodaj(int rodzaj, const TKroParamy& p, qint64 id, int kontekst)
    {
        TPaczka& b = *biezaca_;
        // A row records only where its parameters begin; they end where the next row's begin, or
        // at the end of Paramy for the last row. Zapisz and Nieudany both read the range that way.
        b.Wiersze.push_back({rodzaj, kontekst, id, quint32(b.Paramy.size())});
        for (const TKroParam& x : p) {
            TParam q {x.Rodzaj, 0, x.Liczba, x.Ulamek};
            if (x.Rodzaj == TKroParam::rpTekst) {
                const std::size_t od = b.Bajty.size();
                // UTF-8 needs at most three bytes for one UTF-16 unit (a surrogate pair takes four
                // for its two), so the room is made for the worst case and then cut back to what
                // was written.
                b.Bajty.resize(od + 3 * std::size_t(x.Tekst.size()));
                char* const koniec = ZapiszUtf8(b.Bajty.data() + od, x.Tekst);
                b.Bajty.resize(std::size_t(koniec - b.Bajty.data()));
                // An offset is kept, not a pointer, because Bajty may move when a later text makes
                // it grow.
                q.Liczba = qint64(od);
                q.Dlugosc = int(b.Bajty.size() - od);
            }
            b.Paramy.push_back(q);
        }
        // While the packet is not full the answer is true even if the thread has failed meanwhile.
        // The failure shows at the next hand-over, and the rows added after the failed one are
        // dropped.
        if (b.Wiersze.size() < kWierszyWPaczce)
            return true;
        return Wyslij();
    }

    // Waits until every row handed over is written: true, or false with the
    // row that failed.
    bool Czekaj(TNieudany& n)
    {
        // A partly filled packet is sent too. After a failure the question can be asked again and
        // gives the same row, since blad_ stays set and the packet is kept; BladWTle does ask
        // again after Oproznij.
        if (!Wyslij() || !CzekajNaPuste()) {
            Nieudany(n);
            return false;
        }
        return true;
    }

private:
    struct TParam {
        qint32 Rodzaj;
        qint32 Dlugosc; // of a text
        qint64 Liczba; // a text's offset in the packet's bytes
        double Ulamek;
    };
    struct TWiersz {
        int Rodzaj;
        int Kontekst;
        qint64 Id;
        quint32 OdParamu;
    };
    // Rows, parameters and text bytes lie in three flat vectors, so a row needs no allocation of
    // its own. Wyczysc keeps their capacity, which is what makes the packets in wolne_ worth using
    // again.
    struct TPaczka {
        std::vector<TWiersz> Wiersze;
        std::vector<TParam> Paramy;
        std::vector<char> Bajty;
        void Wyczysc()
        {
            Wiersze.clear();
            Paramy.clear();
            Bajty.clear();
        }
    };

    // The packet being filled goes to the queue (waiting while it is full).
    bool Wyslij()
    {
        // With nothing to send, an earlier failure still has to be told, or Czekaj would take the
        // writing for finished.
        if (biezaca_->Wiersze.empty())
            return !Blad();
        std::unique_lock<std::mutex> l(m_);
        // blad_ belongs to the condition because after a failure the thread is gone and nobody
        // would make room in the queue: the wait would never end.
        cvGotowe_.wait(l, [&] { return blad_ || kolejka_.size() < kPaczekWKolejce; });
        if (blad_)
            return false;
        kolejka_.push_back(std::move(biezaca_));
        // A packet the thread has finished with is taken back before a new one is made, so their
        // number settles at what the queue needs.
        if (!wolne_.empty()) {
            biezaca_ = std::move(wolne_.back());
            wolne_.pop_back();
        } else {
            biezaca_ = std::make_unique<TPaczka>();
        }
        l.unlock();
        cvPracy_.notify_one();
        return true;
    }

    bool Blad()
    {
        const std::lock_guard<std::mutex> l(m_);
        return blad_;
    }

    bool CzekajNaPuste()
    {
        std::unique_lock<std::mutex> l(m_);
        // An empty queue is not enough: the packet being written has already left it, and only
        // zajety_ tells of that one.
        cvGotowe_.wait(l, [&] { return blad_ || (kolejka_.empty() && !zajety_); });
        return !blad_;
    }

    void Nieudany(TNieudany& n)
    {
        // The thread has stopped: what it left is read here alone.
        std::unique_lock<std::mutex> l(m_);
        cvGotowe_.wait(l, [&] { return !zajety_; });
        const TPaczka& b = *paczkaBledu_;
        const TWiersz& w = b.Wiersze[wierszBledu_];
        n.Rodzaj = w.Rodzaj;
        n.Kontekst = w.Kontekst;
        // The same range rule as in Zapisz; the failed row may be the last of its packet, and then
        // its parameters run to the end of Paramy.
        const std::size_t doParamu
            = wierszBledu_ + 1 < b.Wiersze.size() ? b.Wiersze[wierszBledu_ + 1].OdParamu : b.Paramy.size();
        // Texts are turned back from UTF-8 into QString because the row is to go once more through
        // the wrapper, which takes a TKroParamy list.
        n.Parametry.clear();
        for (std::size_t i = w.OdParamu; i < doParamu; ++i) {
            const TParam& q = b.Paramy[i];
            TKroParam x;
            x.Rodzaj = q.Rodzaj;
            if (q.Rodzaj == TKroParam::rpTekst)
                x.Tekst = QString::fromUtf8(b.Bajty.data() + q.Liczba, q.Dlugosc);
            else
                x.Liczba = q.Liczba;
            x.Ulamek = q.Ulamek;
            n.Parametry.append(x);
        }
    }

    // Writes one row; false when SQLite refused it or gave it another id.
    bool Zapisz(const TPaczka& b, std::size_t i)
    {
        const TWiersz& w = b.Wiersze[i];
        sqlite3_stmt* s = st_[w.Rodzaj];
        const std::size_t doParamu = i + 1 < b.Wiersze.size() ? b.Wiersze[i + 1].OdParamu : b.Paramy.size();
        bool ok = true;
        for (std::size_t j = w.OdParamu; ok && j < doParamu; ++j) {
            const TParam& q = b.Paramy[j];
            const int nr = int(j - w.OdParamu) + 1;
            switch (q.Rodzaj) {
            case TKroParam::rpTekst:
                // SQLITE_STATIC makes SQLite read the packet's bytes in place. They have to stay
                // put until the reset below, which holds as the packet belongs to the thread alone
                // while it is being written.
                ok = sqlite3_bind_text(s, nr, b.Bajty.data() + q.Liczba, q.Dlugosc, SQLITE_STATIC) == SQLITE_OK;
                break;
            case TKroParam::rpLiczba:
                ok = sqlite3_bind_int64(s, nr, q.Liczba) == SQLITE_OK;
                break;
            case TKroParam::rpUlamek:
                ok = sqlite3_bind_double(s, nr, q.Ulamek) == SQLITE_OK;
                break;
            default:
                break; // NULL: the statement's parameters are all NULL after the reset
            }
        }
        // The id is checked because Wstaw gave it out before the row existed and other rows may
        // refer to it already. A row under another id would leave them pointing at the wrong
        // place, so it counts as a failure.
        ok = ok && sqlite3_step(s) == SQLITE_DONE && sqlite3_last_insert_rowid(db_) == w.Id;
        sqlite3_reset(s);
        // sqlite3_reset alone keeps the old bindings. Clearing them is what lets a NULL parameter
        // be skipped above, and it also drops the pointers into the packet's bytes.
        sqlite3_clear_bindings(s);
        return ok;
    }

    void Praca()
    {
        std::unique_lock<std::mutex> l(m_);
        for (;;) {
            // The end is tested before the queue is looked at, so packets still waiting when the
            // destructor runs are dropped, not written.
            cvPracy_.wait(l, [&] { return koniec_ || !kolejka_.empty(); });
            if (koniec_)
                return;
            std::unique_ptr<TPaczka> b = std::move(kolejka_.front());
            kolejka_.pop_front();
            zajety_ = true;
            // The mutex is free while rows are written, so the importer can go on handing over
            // packets. b is out of the queue and seen by this thread only.
            l.unlock();
            // The number of rows stands for "none failed", as no row has that index.
            std::size_t zly = b->Wiersze.size();
            for (std::size_t i = 0; i < b->Wiersze.size(); ++i)
                if (!Zapisz(*b, i)) {
                    zly = i;
                    break;
                }
            l.lock();
            zajety_ = false;
            if (zly < b->Wiersze.size()) {
                // Set in the same locked stretch that clears zajety_, so CzekajNaPuste cannot see
                // an idle thread without also seeing the failure. The packet is kept for Nieudany,
                // and waking the importer matters because it may be waiting for room in the queue.
                blad_ = true;
                paczkaBledu_ = std::move(b);
                wierszBledu_ = zly;
                kolejka_.clear();
                cvGotowe_.notify_all();
                return;
            }
            b->Wyczysc();
            wolne_.push_back(std::move(b));
            cvGotowe_.notify_all();
        }
    }

    sqlite3* db_ = nullptr;
    std::array<sqlite3_stmt*, wtIle> st_ {};
    std::array<int, wtIle> parametrow_ {};
    std::unique_ptr<TPaczka> biezaca_; // filled by the importer alone
    std::mutex m_;
    std::condition_variable cvPracy_, cvGotowe_;
    std::deque<std::unique_ptr<TPaczka>> kolejka_;
    std::vector<std::unique_ptr<TPaczka>> wolne_;
    // Read and written only under m_. Nothing sets koniec_ or blad_ back to false: one object
    // serves one run of the thread.
    bool koniec_ = false, zajety_ = false, blad_ = false;
    std::unique_ptr<TPaczka> paczkaBledu_;
    std::size_t wierszBledu_ = 0;
    std::thread watek_;
};

// Gives a row's id before the row is written. With 41 as the last id of the table, the row is
// handed over with 42 and 42 is returned at once, so the caller can use it in the rows that refer
// to it; the thread checks later that SQLite gave the same number.
qint64 TGedImporter::Wstaw(int rodzaj, const TKroParamy& parametry)
{
    qint64& ostatni = ostatnieId_[std::size_t(kPoleceniaWTle[rodzaj].Tabela)];
    // 0 means that the last id of the table is not known. A list whose length differs from the
    // statement's placeholders also takes the slower way through the wrapper.
    if (wTle_ && ostatni > 0 && parametry.size() == wTle_->Parametrow(rodzaj)) {
        // BladWTle ends in an exception on each of its paths, so no id is given out after a
        // failure.
        if (!wTle_->Dodaj(rodzaj, parametry, ostatni + 1, kontekst_))
            BladWTle();
        return ++ostatni;
    }
    // The first row of its table in the run (and every row without the
    // thread) goes in through the wrapper, which tells the id.
    Oproznij();
    db_.WykonajZ(SqlWTle(rodzaj), parametry);
    const qint64 id = db_.OstatniId();
    // From here on the ids of this table are counted without asking the database, until Baza sets
    // the counters back to 0.
    if (wTle_)
        ostatni = id;
    return id;
}

// The way to the connection for statements outside Wstaw while the thread may be running. Each
// call waits for the rows handed over so far and makes the next row of each table go through the
// wrapper, so it is costly in a frequent path. db_.OstatniId() may follow directly, as nothing has
// been handed over in between.
TKroDb& TGedImporter::Baza()
{
    if (wTle_) {
        Oproznij();
        // The statement may add rows anywhere: each table's next id is
        // asked again.
        ostatnieId_.fill(0);
    }
    return db_;
}

void TGedImporter::Oproznij()
{
    // Without the thread there is nothing to wait for. With it, a refused row ends this call in
    // the exception of BladWTle.
    if (!wTle_)
        return;
    TZapisWTle::TNieudany n;
    if (!wTle_->Czekaj(n))
        BladWTle();
}

void TGedImporter::BladWTle()
{
    TZapisWTle::TNieudany n;
    wTle_->Czekaj(n);
    // n holds its own copies, so the thread can be ended here. It has to be: the statements below
    // use the connection from this side.
    wTle_.reset();
    // A negative context counts the roles put off: -1 is entry 0, -3 is entry 2. That list
    // therefore has to stay until the rows made from it are written.
    const QString xref = n.Kontekst >= 0 ? XrefRekordu(n.Kontekst) : odlozoneRole_.at(-1 - n.Kontekst).Xref;
    // The row once more through the wrapper (the family as it was before
    // it): the error in the wrapper's own words, as without the thread.
    try {
        db_.WykonajZ(SqlWTle(n.Rodzaj), n.Parametry);
    } catch (const EKroDb& e) {
        throw EKroGedImport(Formatuj(rsImportZatrzymany, {xref, PrzyczynaBleduBazy(e)}));
    }
    // Reached when the wrapper took the row after all, as when it had only got another id than the
    // promised one. The import stops even so, because ids already given out rest on that count.
    throw EKroGedImport(Formatuj(rsImportZatrzymany, {xref, rsBazaBlad.Tekst()}));
}

// ---------------------------------------------------------------- plain helpers

bool WygladaNaUuid(const QString& tekst)
{
    // Two forms pass: 32 hexadecimal digits in a row, or 36 characters with dashes at 8, 13, 18
    // and 23, that is 8-4-4-4-12. Letter case does not matter, and a text in braces fails.
    const QString s = MaleAscii(Przytnij(tekst));
    auto hex = [](QChar c) { return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f'); };
    if (s.size() == 32) {
        for (QChar c : s)
            if (!hex(c))
                return false;
        return true;
    }
    if (s.size() != 36)
        return false;
    for (int i = 0; i < 36; ++i) {
        const bool minus = i == 8 || i == 13 || i == 18 || i == 23;
        if (minus ? s[i] != u'-' : !hex(s[i]))
            return false;
    }
    return true;
}

// Cut at the first blank only: "A B C" gives "A" and "B C". A single name leaves the second part
// empty, and so does an empty text.
void RozdzielImiona(const QString& tekst, QString& imie1, QString& imie2)
{
    const QString s = Przytnij(tekst);
    const int p = s.indexOf(u' ');
    if (p < 0) {
        imie1 = s;
        imie2.clear();
    } else {
        imie1 = s.left(p);
        imie2 = Przytnij(s.mid(p + 1));
    }
}

// The surname stands between slashes, and what follows the second slash joins the given names: "A
// /B/ C" gives "A C" and "B". With one slash the rest of the text is the surname; with none it is
// all given names.
void RozbierzNazweGed(const QString& wartosc, QString& imiona, QString& nazwisko)
{
    const QString s = Przytnij(wartosc);
    const int p1 = s.indexOf(u'/');
    if (p1 < 0) {
        imiona = s;
        nazwisko.clear();
        return;
    }
    const int p2 = s.indexOf(u'/', p1 + 1);
    if (p2 < 0) {
        nazwisko = Przytnij(s.mid(p1 + 1));
        imiona = Przytnij(s.left(p1));
        return;
    }
    nazwisko = Przytnij(s.mid(p1 + 1, p2 - p1 - 1));
    imiona = Przytnij(Przytnij(s.left(p1)) + u' ' + Przytnij(s.mid(p2 + 1)));
}

// Finds the year in a date written as free text. data is changed only on success, and then just
// its year, month, day and qualifier; the caller keeps the other fields as they were.
bool RokZOpisuDaty(const QString& tekst, TKroDate& data)
{
    // The first four digits in a row decide: "12.5.1863" drops 12 and 5 at the dots and gives
    // 1863, while "18501" gives 1850. The search stops there, so a first run outside 1000 to 2999
    // fails even if another year follows.
    int cyfr = 0, rok = 0;
    for (QChar c : tekst) {
        if (c >= u'0' && c <= u'9') {
            rok = rok * 10 + (c.unicode() - u'0');
            if (++cyfr == 4)
                break;
        } else {
            cyfr = 0;
            rok = 0;
        }
    }
    if (cyfr != 4 || rok < 1000 || rok > 2999)
        return false;
    data.Rok = rok;
    data.Miesiac = 0;
    data.Dzien = 0;
    const QString s = MaleLitery(Przytnij(tekst));
    // A text starting with "ok", or holding a bracket or a question mark, is an approximate date;
    // any other text gives an estimated one, since the year was only picked out of words.
    data.Kwalifikator = s.startsWith(u"ok") || s.contains(u'(') || s.contains(u'?') ? gdqAbout : gdqEstimated;
    return true;
}

// Reads "N52.1" as 52.1 and "S33,5" as -33.5: the letter gives the sign, and a comma counts as the
// decimal point. The range is not tested here but in WspolrzedneMiejsca, and 0 is left in wartosc
// after a failure.
bool CzytajWspolrzedna(const QString& tekst, double& wartosc)
{
    wartosc = 0;
    QString s = WielkieAscii(Przytnij(tekst));
    if (s.isEmpty())
        return false;
    bool ujemna = false;
    if (s[0] == u'N' || s[0] == u'S' || s[0] == u'E' || s[0] == u'W') {
        ujemna = s[0] == u'S' || s[0] == u'W';
        s = Przytnij(s.mid(1));
    }
    s.replace(u',', u'.');
    bool ok = false;
    const double x = s.toDouble(&ok); // QString::toDouble is locale-independent
    if (!ok || !std::isfinite(x))
        return false;
    wartosc = ujemna ? -x : x;
    return true;
}

// Joins the parts of a description with " - ", the new one in front when przed is set. An empty
// part adds nothing.
void DolaczTekst(QString& cel, const QString& tekst, bool przed)
{
    const QString t = Przytnij(tekst);
    if (t.isEmpty())
        return;
    if (cel.isEmpty()) {
        cel = t;
        return;
    }
    // A part that cel holds anywhere already is left out, letter case aside, so TYPE, value and
    // note that repeat each other give one text. The test goes by characters: "kowal" is not added
    // to "syn kowala".
    const QString a = WielkieAscii(cel), b = WielkieAscii(t);
    if (a == b || a.contains(b))
        return;
    cel = przed ? t + QStringLiteral(" - ") + cel : cel + QStringLiteral(" - ") + t;
}

// Eleven values in the order of the event table's date columns, from the first year to the date's
// own text. WstawParametryDaty gives the same values into a list at hand, so the two have to
// change together. The sort value is NULL without a year above 0.
TKroParamy ParametryDaty(const TKroDate& d)
{
    const bool pusta = DataPusta(d);
    return {ParamIdLubNull(d.Rok), ParamIdLubNull(d.Miesiac), ParamIdLubNull(d.Dzien), ParamIdLubNull(d.Rok2),
        ParamIdLubNull(d.Miesiac2), ParamIdLubNull(d.Dzien2),
        ParamTekst(pusta ? QStringLiteral("unknown") : KodKwalifikatora(d.Kwalifikator)),
        d.Rok > 0 ? ParamLiczba(DataSort(d)) : ParamNull(), ParamTekst(KodKalendarza(d.Kalendarz)),
        ParamLiczba(d.Podwojna && DataPrzeliczalna(d) ? 1 : 0), ParamTekstLubNull(d.Tekst)};
}

// Reads a list of union kinds parted by commas. A comma inside double quotes does not part, and
// the quotes themselves are dropped.
bool CzytajOpisZwiazku(const QString& tekst, QString& rodzaj, QString& status)
{
    QStringList pozycje;
    QString biezaca;
    bool cudzyslow = false;
    for (QChar c : tekst) {
        if (c == u'"')
            cudzyslow = !cudzyslow;
        else if (c == u',' && !cudzyslow) {
            pozycje.append(biezaca);
            biezaca.clear();
        } else
            biezaca += c;
    }
    pozycje.append(biezaca);
    if (Pusty(tekst))
        return false;
    // Work goes on copies: one item that is neither a separation nor a known kind refuses the
    // whole list and leaves rodzaj and status untouched, and the caller then keeps the text as an
    // ordinary note. Of several kinds the last one wins.
    QString r = rodzaj, s = status;
    for (const QString& p : pozycje) {
        const QString item = Przytnij(p);
        if (JestSeparacja(item)) {
            s = QStringLiteral("separated");
            continue;
        }
        const QString kod = KodRodzajuZwiazku(item);
        if (kod.isEmpty())
            return false;
        r = kod;
    }
    rodzaj = r;
    status = s;
    return true;
}

// "scan.JPG?x=1" gives "jpg": the query goes first, then the folders. Only the last part of the
// path is looked at, so "a.b/c" has no extension, and more than four characters after the dot
// count as none.
QString RozszerzeniePlikuGed(const QString& tekst)
{
    QString s = Przytnij(tekst);
    const int pyt = s.indexOf(u'?');
    if (pyt >= 0)
        s = s.left(pyt);
    s.replace(u'/', u'\\');
    const QString ostatnia = s.mid(s.lastIndexOf(u'\\') + 1);
    const int kropka = ostatnia.lastIndexOf(u'.');
    if (kropka < 0)
        return QString();
    const QString r = MaleLitery(ostatnia.mid(kropka + 1));
    return r.size() > 4 ? QString() : r;
}

// Reads back the text ImportujZdarzenie makes of the partners' ages: "mąż: 25, żona: 22" gives
// "25" and "22". The labels come from the same two texts used for writing, and either partner may
// be left out.
bool RozbierzWiekPary(const QString& tekst, QString& maz, QString& zona)
{
    maz.clear();
    zona.clear();
    const QString t = Przytnij(tekst);
    if (t.isEmpty())
        return false;
    const QString pm = rsWiekMeza.Tekst().section(u'%', 0, 0), pz = rsWiekZony.Tekst().section(u'%', 0, 0);
    const QString zonaNaKoncu = QStringLiteral(", ") + pz;
    QString reszta = t;
    if (reszta.startsWith(pm)) {
        const int k = int(reszta.indexOf(zonaNaKoncu));
        maz = Przytnij(reszta.mid(pm.size(), k < 0 ? -1 : k - pm.size()));
        reszta = k < 0 ? QString() : reszta.mid(k + 2);
    }
    if (reszta.startsWith(pz)) {
        zona = Przytnij(reszta.mid(pz.size()));
        reszta.clear();
    }
    // True only when the labels account for the whole text; any remainder means that it is an age
    // of another form, and maz and zona are then not to be used.
    return reszta.isEmpty() && (!maz.isEmpty() || !zona.isEmpty());
}

// Both kinds of slash part the folders. A text ending in a slash has no last part and comes back
// whole, so a document still gets a name.
QString NazwaPlikuGed(const QString& tekst)
{
    QString s = Przytnij(tekst);
    s.replace(u'/', u'\\');
    const QString ostatnia = s.mid(s.lastIndexOf(u'\\') + 1);
    return ostatnia.isEmpty() ? Przytnij(tekst) : ostatnia;
}

// ---------------------------------------------------------------- mappings

bool TagCzytanyWOsobie(const QString& tag)
{
    const QString t = WielkieAscii(Przytnij(tag));
    // The tags listed are those the event and field tables do not know. Those tables are asked
    // separately, so an entry added to one of them counts here without a change.
    static const QSet<QString> kTagi = {QStringLiteral("NAME"), QStringLiteral("SEX"), QStringLiteral("NOTE"),
        QStringLiteral("SNOTE"), QStringLiteral("SOUR"), QStringLiteral("OBJE"), QStringLiteral("CHAN"),
        QStringLiteral("FAMC"), QStringLiteral("FAMS"), QStringLiteral("_UID"), QStringLiteral("UID"),
        QStringLiteral("REFN"), QStringLiteral("_LIVING"), QStringLiteral("_PHOTO")};
    return kTagi.contains(t) || !TypZdarzeniaOsoby(t).isEmpty() || !PoleZTagu(t).isEmpty() || t == QLatin1String("FACT");
}

// ---------------------------------------------------------------- the frame

TGedImporter::TGedImporter(TKroDb& db)
    : db_(db)
{
}

// Defined here because wTle_ points to TZapisWTle, which is complete only in this file, and
// deleting through a unique_ptr needs the full type.
TGedImporter::~TGedImporter() = default;

// In the streaming mode the reader hands each record to PierwszePrzejscie, which gathers what has
// to be known of the whole file; otherwise the tree in plik_ stays at hand. Which of the two holds
// the file is told later by czytnik_ alone.
void TGedImporter::Wczytaj(const QString& nazwaPliku)
{
    if (Strumieniowo) {
        czytnik_ = std::make_unique<TCzytnikGed>();
        spisPrzejscia_.reset();
        if (SpisWPierwszymPrzejsciu)
            spisPrzejscia_ = std::make_unique<TSpisZnacznikowPrzejscia>();
        czytnik_->Wczytaj(nazwaPliku, [&](const TGedNode* r) { PierwszePrzejscie(r); });
    } else {
        plik_.Wczytaj(nazwaPliku);
    }
    const QFileInfo fi(nazwaPliku);
    // The folder is kept cleaned and with a trailing slash, as SciezkaDokumentu appends names to
    // it and WFolderze compares by its beginning.
    folder_ = QDir::cleanPath(fi.absolutePath()) + u'/';
    PoWczytaniu(fi.fileName());
}

void TGedImporter::WczytajBajty(const QByteArray& bajty, const QString& nazwaPliku, const QString& folder)
{
    if (Strumieniowo) {
        czytnik_ = std::make_unique<TCzytnikGed>();
        spisPrzejscia_.reset();
        if (SpisWPierwszymPrzejsciu)
            spisPrzejscia_ = std::make_unique<TSpisZnacznikowPrzejscia>();
        czytnik_->WczytajBajty(bajty, nazwaPliku, [&](const TGedNode* r) { PierwszePrzejscie(r); });
    } else {
        plik_.WczytajBajty(bajty, nazwaPliku);
    }
    // Without a folder, folder_ stays empty: relative names are then not completed, and no file
    // counts as lying in the GEDCOM file's folder.
    folder_ = folder.isEmpty() ? QString() : QDir::cleanPath(QDir(folder).absolutePath()) + u'/';
    PoWczytaniu(QFileInfo(nazwaPliku).fileName());
}

void TGedImporter::PierwszePrzejscie(const TGedNode* r)
{
    if (spisPrzejscia_)
        spisPrzejscia_->Rekord(r);
    if (r->Tag() == QLatin1String("INDI"))
        ZbierzPochodzenie(r);
    // The files of media, for the one question about files elsewhere.
    std::function<void(const TGedNode*)> odwiedz = [&](const TGedNode* w) {
        // Goes down through all levels, so media written inline under persons, events or citations
        // are found too. The raw text is kept: TekstSciezki needs wersja_, which PoWczytaniu sets
        // only after this pass.
        for (const TGedNode* d : w->Podwezly()) {
            if (w->Tag() == QLatin1String("OBJE") && d->Tag() == QLatin1String("FILE"))
                plikiDokumentow_.append(d->Wartosc());
            if (!d->Podwezly().Pusty())
                odwiedz(d);
        }
    };
    odwiedz(r);
}

QVector<TZnacznikPliku> TGedImporter::SpisZnacznikowPliku()
{
    if (!czytnik_)
        return SpisZnacznikow(&plik_);
    if (!spisPrzejscia_)
        return SpisZnacznikow(*czytnik_);
    // The tally of the first pass serves one call. It is moved out here, and a later call makes
    // the tally anew from the reader.
    const std::unique_ptr<TSpisZnacznikowPrzejscia> spis = std::move(spisPrzejscia_);
    return spis->Wynik(*czytnik_);
}

void TGedImporter::PoWczytaniu(const QString& nazwaPliku)
{
    // Set before anything else, because WskaznikPusty and TekstSciezki read GEDCOM 7 files by
    // other rules.
    wersja_ = czytnik_ ? czytnik_->Wersja() : plik_.Wersja();
    Uwaga(Formatuj(rsLogPlik, {nazwaPliku}));
    Uwaga(Formatuj(rsLogWersja, {wersja_}));
    Uwaga(Formatuj(rsLogKodowanie, {czytnik_ ? czytnik_->Kodowanie() : plik_.Kodowanie()}));
    Uwaga(Formatuj(rsLogProgram, {czytnik_ ? czytnik_->SystemZrodlowy() : plik_.SystemZrodlowy()}));
    for (const QString& o : czytnik_ ? czytnik_->Ostrzezenia() : plik_.Ostrzezenia())
        Uwaga(Formatuj(rsLogUwaga, {o}));
}

// This and the next four functions hide whether the reader or the tree holds the file. The index
// is the record's place in the file in both cases and serves as the row context too, so it may be
// used only until the file is released.
int TGedImporter::LiczbaRekordow() const
{
    return czytnik_ ? czytnik_->LiczbaRekordow() : plik_.Korzen()->Podwezly().Liczba();
}

const QString& TGedImporter::TagRekordu(int i) const
{
    return czytnik_ ? czytnik_->Tag(i) : plik_.Korzen()->Podwezel(i)->Tag();
}

QByteArrayView TGedImporter::XrefRekorduUtf8(int i) const
{
    return czytnik_ ? czytnik_->XrefUtf8(i) : plik_.Korzen()->Podwezel(i)->XrefUtf8();
}

QString TGedImporter::XrefRekordu(int i) const
{
    return czytnik_ ? czytnik_->Xref(i) : plik_.Korzen()->Podwezel(i)->Xref();
}

const TGedNode* TGedImporter::Rekord(int i) const
{
    return czytnik_ ? czytnik_->Rekord(i) : plik_.Korzen()->Podwezel(i);
}

QString TGedImporter::NowyUuid()
{
    // A random (version 4) identifier in the form NowyId gives, from a
    // generator seeded once from the system's source: drawing every one
    // from the system's source costs more than the insert it is for.
    if (!losowanie_)
        losowanie_ = std::make_unique<QRandomGenerator>(QRandomGenerator::securelySeeded());
    const quint64 a = losowanie_->generate64(), b = losowanie_->generate64();
    // The 128 bits of the version 4 identifier, as QUuid lays them out
    // (time fields, then the clock sequence and node bytes), written in the
    // lower-case 8-4-4-4-12 form straight into the text.
    const quint64 wysokie = (a & ~quint64(0xF000)) | 0x4000;
    // The two top bits become 10, so the fourth group begins with 8, 9, a or b; the third group
    // begins with the 4 set in the line above.
    const quint64 niskie = (b & ~(quint64(0xC0) << 56)) | (quint64(0x80) << 56);
    static constexpr char16_t kCyfry[] = u"0123456789abcdef";
    // The text starts uninitialised, and the calls below have to fill it exactly: 8, 4, 4, 4 and
    // 12 digits with 4 dashes make 36.
    QString u(36, Qt::Uninitialized);
    char16_t* z = reinterpret_cast<char16_t*>(u.data());
    // Writes the lowest cyfr digits of v, highest first, and ignores the bits above them, which is
    // why the values can be shifted without being masked.
    auto pisz = [&z](quint64 v, int cyfr) {
        for (int i = cyfr - 1; i >= 0; --i)
            *z++ = kCyfry[(v >> (4 * i)) & 0xF];
    };
    pisz(wysokie >> 32, 8);
    *z++ = u'-';
    pisz(wysokie >> 16, 4);
    *z++ = u'-';
    pisz(wysokie, 4);
    *z++ = u'-';
    pisz(niskie >> 48, 4);
    *z++ = u'-';
    pisz(niskie, 12);
    return u;
}

void TGedImporter::Etap(const QString& nazwa)
{
    if (PoEtapie)
        PoEtapie(nazwa);
}

void TGedImporter::Importuj()
{
    if (LiczbaRekordow() == 0)
        throw EKroGedImport(rsNajpierwWczytaj);
    // A page cache that holds the pages a large import keeps coming back to
    // (about 2 KiB per person of the file, at most 512 MiB, never less than
    // the family's own), for the import only.
    qint64 osobWPliku = 0;
    for (int i = 0, n = LiczbaRekordow(); i < n; ++i)
        if (TagRekordu(i) == QLatin1String("INDI"))
            ++osobWPliku;
    // 200,000 persons ask for 400,000 KiB; 300,000 would ask for 600,000 and get the limit of
    // 524,288.
    const qint64 pamiecKiB = qMin<qint64>(512 * 1024, 2 * osobWPliku);
    // Puts the old cache size back on every way out of the function, an exception included. h is
    // set only when the size was really changed.
    struct TPamiecImportu {
        sqlite3* h = nullptr;
        int przed = 0;
        ~TPamiecImportu()
        {
            if (h)
                sqlite3_exec(h, QByteArray("PRAGMA cache_size = " + QByteArray::number(przed)).constData(), nullptr,
                    nullptr, nullptr);
        }
    } pamiec;
    // Up to 32,768 persons the wish is 64 MiB or less and the cache is left as it is.
    if (db_.Otwarta() && pamiecKiB > 65536) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db_.Uchwyt(), "PRAGMA cache_size", -1, &st, nullptr) == SQLITE_OK
            && sqlite3_step(st) == SQLITE_ROW) {
            pamiec.przed = sqlite3_column_int(st, 0);
            // SQLite gives a size in KiB as a negative number and a size in pages as a positive
            // one. Only the first form is compared, and the cache only ever grows here.
            if (pamiec.przed < 0 && -qint64(pamiec.przed) < pamiecKiB) {
                pamiec.h = db_.Uchwyt();
                sqlite3_exec(pamiec.h, QByteArray("PRAGMA cache_size = -" + QByteArray::number(pamiecKiB)).constData(),
                    nullptr, nullptr, nullptr);
            }
        }
        sqlite3_finalize(st);
    }
    try {
        WBloku(db_, [&] {
            // The records go in as one bulk insertion, its journal rows and
            // guard checks written set-wise before the later stages.
            std::optional<TWstawianieZbiorcze> zbiorczo;
            if (Zbiorczo)
                zbiorczo.emplace(db_);
            // Kept for OdlozIndeksyWBazie, which leaves the journal's indexes in place when its
            // rows are to be written at the end.
            dziennikZbiorczo_ = zbiorczo && zbiorczo->DziennikZawieszony();
            idZrodel_ = std::make_unique<TIdentyfikatoryTabeli>(db_, QStringLiteral("source"), QStringLiteral("src"));
            idCytowan_
                = std::make_unique<TIdentyfikatoryTabeli>(db_, QStringLiteral("citation"), QStringLiteral("cit"));
            idMediow_ = std::make_unique<TIdentyfikatoryTabeli>(db_, QStringLiteral("media"), QStringLiteral("med"));
            // Marks where the import's own events begin; the stage of the occupation dictionary
            // gets this number so that it need not look at the family's older events.
            zdarzeniaPrzed_ = db_.Liczba(QStringLiteral("SELECT COALESCE(MAX(id), 0) FROM event"));
            zawodyBezPozycji_.clear();
            // Comes first because TekstNotatki needs the note records in the stages that follow,
            // the media one included.
            CzytajNotatki();
            ImportujPochodzenieDzieci();
            Etap(rsEtapPochodzenie);
            ImportujDokumenty();
            Etap(rsEtapMedia);
            ImportujZrodla();
            Etap(rsEtapZrodla);
            // Uses db_ directly, so it has to run before the writer thread exists, just as
            // PrzywrocIndeksy runs after the thread has ended.
            OdlozIndeksy();
            // The thread of the frequent inserts, for the persons and the
            // families; stopped and joined on every way out of the block
            // (before its rollback).
            struct TKoniecWTle {
                // Declared after zbiorczo and therefore destroyed before it: the thread has ended
                // when the bulk insertion is taken down.
                std::unique_ptr<TZapisWTle>& w;
                ~TKoniecWTle() { w.reset(); }
            } koniecWTle {wTle_};
            // The thread goes with the bulk insertion only. When it cannot start, wTle_ stays null
            // and Wstaw sends each row through the wrapper, so the callers need not know.
            if (zbiorczo) {
                auto w = std::make_unique<TZapisWTle>();
                if (w->Zacznij(db_.Uchwyt()))
                    wTle_ = std::move(w);
                ostatnieId_.fill(0);
            }
            ImportujOsoby();
            // The rows still on their way are waited for here, so a refusal is raised before the
            // stage is reported as done.
            Oproznij();
            Etap(rsEtapOsoby);
            ImportujRodziny();
            Oproznij();
            // From here the stages use db_ themselves, so the thread must be gone, not merely
            // idle.
            wTle_.reset();
            ZwolnijMapyRekordow();
            if (zbiorczo)
                NaEtapie(rsEtapRodziny, [&] { zbiorczo->Zakoncz(); });
            // The records cannot be read after this. The remaining stages work on the database
            // alone, so the file's memory can be given back before the indexes are remade.
            if (ZwolnijPlikPoRekordach) {
                plik_.Zwolnij();
                if (czytnik_)
                    czytnik_->Zwolnij();
            }
            PrzywrocIndeksy();
            Etap(rsEtapRodziny);
            UporzadkujZwiazki();
            Etap(rsEtapKolejnosc);
            NaEtapie(rsEtapSluby, [&] { UporzadkujSluby(db_, 0); });
            Etap(rsEtapSluby);
            NaEtapie(rsEtapZawody, [&] {
                qint32 powiazane = 0;
                // Every other event the import added has its item already.
                PrzeniesZawodyDoSlownika(db_, powiazane, zdarzeniaPrzed_, zawodyBezPozycji_);
            });
            Etap(rsEtapZawody);
            UstalWlascicieliPlikow();
            Etap(rsEtapWlasciciele);
        });
    } catch (...) {
        // The rollback took back the set-aside indexes with the rows.
        odlozoneIndeksy_.clear();
        throw;
    }
    // Reported outside the block, once WBloku has returned, as the stage it names is the end of
    // the transaction.
    Etap(rsEtapZatwierdzenie);
}

void TGedImporter::ZwolnijMapyRekordow()
{
    // The later stages work on the family alone: for a large file these
    // maps are a good part of the memory the import holds.
    auto zwolnij = [](auto& mapa) { std::remove_reference_t<decltype(mapa)>().swap(mapa); };
    // Swapping with an empty map gives the storage back at once, whereas clear may keep it for
    // later use. The flag uuidyWczytane_ falls together with its set, or an empty set would pass
    // for the family's identifiers.
    zwolnij(osoby_);
    zwolnij(pochodzenie_);
    zwolnij(uuidyOsob_);
    uuidyWczytane_ = false;
    zwolnij(partnerstwa_);
    zwolnij(zmarli_);
    zwolnij(osobyPliku_);
    zwolnij(cytowania_);
    zwolnij(cytowaniaWedlugKlucza_);
}

void TGedImporter::OdlozIndeksy()
{
    NaEtapie(rsEtapOsoby, [&] { OdlozIndeksyWBazie(); });
}

namespace {

// The partial indexes over columns the import leaves at their defaults:
// date_to_death is never written here, a name's language and its forced
// flag only for the forms of a name in other languages.
bool IndeksRzadkichWierszy(const QString& nazwa)
{
    return nazwa == QLatin1String("ix_event_do_smierci") || nazwa == QLatin1String("ix_pname_lang")
        || nazwa == QLatin1String("ix_pname_wymuszone");
}

} // namespace

void TGedImporter::OdlozIndeksyWBazie()
{
    // Only for a file larger than the family: remaking an index reads all
    // the rows of its table, which for a small file into a large family costs
    // more than keeping the index up to date.
    qint64 osobWPliku = 0;
    for (int i = 0, n = LiczbaRekordow(); i < n; ++i)
        if (TagRekordu(i) == QLatin1String("INDI"))
            ++osobWPliku;
    // 5,000 persons going into a family of 20,000 keep the indexes; the same file into a family of
    // 3,000 sets them aside. Below 1,000 persons the family is not even counted.
    if (osobWPliku < 1000 || osobWPliku < db_.Liczba(QStringLiteral("SELECT COUNT(*) FROM person")))
        return;
    // The journal's change rows likewise, while the journal holds fewer of
    // them than this import is about to add.
    // Not when the journal's rows of the inserted rows are written at the
    // end of a bulk insertion: they go in table by table in key order, each
    // index then growing at its end, which costs less than remaking it.
    const bool dziennik
        = !dziennikZbiorczo_ && db_.Liczba(QStringLiteral("SELECT COUNT(*) FROM undo_row")) <= 10 * osobWPliku;
    // When the journal is to be left alone its place in the list takes an empty name, which
    // matches no table, so one query serves both cases. Ordering by rowid lets the indexes be
    // remade in the order they were made.
    for (auto w = db_.Wiersze(QStringLiteral("SELECT name, sql FROM sqlite_master WHERE type = 'index' AND sql IS NOT "
                                             "NULL AND tbl_name IN ('person', 'person_name', 'person_attr', 'event', "
                                             "'citation', 'place', 'union_partner', 'child_link', ?) ORDER BY rowid"),
             {ParamTekst(dziennik ? QStringLiteral("undo_row") : QString())});
         !w->KoniecWierszy; w->Dalej()) {
        const QString nazwa = w->PoleNr(0).JakoTekst(), sql = w->PoleNr(1).JakoTekst();
        // Unique indexes stay: they keep the family's rules while rows go in.
        // So do the partial indexes whose condition picks rows the import
        // writes seldom or never: keeping one costs the test of its
        // condition per row, remaking it a scan of its whole table (the
        // three of them 0.3 s at 300,000 persons).
        if (sql.simplified().startsWith(QStringLiteral("CREATE INDEX "), Qt::CaseInsensitive)
            && !IndeksRzadkichWierszy(nazwa))
            odlozoneIndeksy_.append({nazwa, sql});
    }
    // The drops come after the loop, when the statement reading sqlite_master has ended. Name and
    // text are in odlozoneIndeksy_ by then, which is all PrzywrocIndeksy has to work from.
    for (const auto& i : std::as_const(odlozoneIndeksy_))
        db_.Wykonaj(QStringLiteral("DROP INDEX ") + CytujIdentyfikator(i.first));
}

void TGedImporter::PrzywrocIndeksy()
{
    NaEtapie(rsEtapRodziny, [&] {
        // With the connection's temporary storage in files, SQLite sorts each
        // index in runs of the page cache's size, on worker threads, and
        // merges them: a smaller cache for the rebuild (every remade index
        // reads its whole table, which at this size does not stay in the
        // cache anyway) bounds the memory of the sort and lets the threads
        // share it. Runs of 8 MiB sort faster than runs of 64 MiB: a run stays
        // near the processor's caches, and more of them go to the threads
        // while the scan goes on. Measured on the nine event indexes: 28 s
        // instead of 39 s at 1,000,000 persons (16 MiB: 32 s, 4 MiB: 32 s),
        // 8.4 s instead of 11.7 s at 300,000.
        // With the storage in memory it sorts on one thread whatever these
        // say, and they are left alone.
        struct TSortowanie {
            // Puts both settings back also when an index cannot be remade and an exception leaves
            // the stage; zmienione keeps it from writing zeros when nothing was read.
            TKroDb& db;
            qint64 pamiec = 0, watki = 0;
            bool zmienione = false;
            ~TSortowanie()
            {
                if (zmienione && db.Otwarta()) {
                    sqlite3_exec(db.Uchwyt(), QByteArray("PRAGMA threads = " + QByteArray::number(watki)).constData(),
                        nullptr, nullptr, nullptr);
                    sqlite3_exec(db.Uchwyt(),
                        QByteArray("PRAGMA cache_size = " + QByteArray::number(pamiec)).constData(), nullptr, nullptr,
                        nullptr);
                }
            }
        } sortowanie {db_};
        constexpr qint64 kPamiecSortowaniaKiB = 8192;
        // The value 2 of temp_store means memory. With no index set aside the settings are not
        // touched at all.
        if (!odlozoneIndeksy_.isEmpty() && db_.Liczba(QStringLiteral("PRAGMA temp_store")) != 2) {
            sortowanie.pamiec = db_.Liczba(QStringLiteral("PRAGMA cache_size"));
            sortowanie.watki = db_.Liczba(QStringLiteral("PRAGMA threads"));
            sortowanie.zmienione = true;
            db_.Wykonaj(QStringLiteral("PRAGMA threads = 4"));
            // The cache is only made smaller. A size of 8 MiB or less stays, and so does one
            // counted in pages, which is a positive number.
            if (sortowanie.pamiec < -kPamiecSortowaniaKiB)
                db_.Wykonaj(QStringLiteral("PRAGMA cache_size = -%1").arg(kPamiecSortowaniaKiB));
        }
        // The statement text is the one sqlite_master held, so each index comes back under its old
        // name with the same columns and condition.
        for (const auto& i : std::as_const(odlozoneIndeksy_))
            db_.Wykonaj(i.second);
    });
    // Emptied only after success; after an exception Importuj empties the list, as the rollback
    // has brought the indexes back.
    odlozoneIndeksy_.clear();
}

QVector<TWierszRaportuImportu> TabelaRaportuImportu(const TLicznikiImportu& l)
{
    QVector<TWierszRaportuImportu> w;
    auto wiersz = [&](const TNapis& etykieta, qint32 wPliku, qint32 wBazie) {
        w.append({etykieta.Tekst(), wPliku, wBazie, OcenaWiersza(wPliku, wBazie)});
    };
    wiersz(rsRapOsoby, l.OsobWPliku, l.OsobWBazie);
    wiersz(rsRapRodziny, l.RodzinWPliku, l.ZwiazkowWBazie);
    wiersz(rsRapZrodla, l.ZrodelWPliku, l.ZrodelWBazie);
    wiersz(rsRapDokumenty, l.DokumentowWPliku, l.DokumentowWBazie);
    return w;
}

QStringList SzczegolyRaportuImportu(const TLicznikiImportu& l)
{
    // The counts of foreign place names, repositories and mapped tags appear only when they are at
    // least 1; the other lines are there even with 0, so a reader sees that nothing of the kind
    // was found.
    QStringList w;
    w << Formatuj(rsRapNazwiska, {l.Nazwisk}) << Formatuj(rsRapZdarzenia, {l.Zdarzen}) << Formatuj(rsRapPola, {l.Pol})
      << Formatuj(rsRapCytowania, {l.Cytowan}) << Formatuj(rsRapPartnerzy, {l.Partnerow})
      << Formatuj(rsRapDzieci, {l.Dzieci}) << Formatuj(rsRapMiejsca, {l.Miejsc});
    if (l.NazwObcych >= 1)
        w << Formatuj(rsRapNazwyObce, {l.NazwObcych});
    if (l.Repozytoriow >= 1)
        w << Formatuj(rsRapRepozytoria, {l.Repozytoriow});
    w << Formatuj(rsRapOdnosniki, {l.Odnosnikow}) << Formatuj(rsRapBezPliku, {l.BezPliku});
    w << QString();
    w << Formatuj(rsRapDatyPewne, {l.DatPewnych}) << Formatuj(rsRapDatyPrzed, {l.DatPrzed})
      << Formatuj(rsRapDatyPo, {l.DatPo}) << Formatuj(rsRapDatyOkolo, {l.DatOkolo})
      << Formatuj(rsRapDatyZakres, {l.DatZakres}) << Formatuj(rsRapDatySzacowane, {l.DatSzacowanych})
      << Formatuj(rsRapNierozpoznane, {l.DatNierozpoznanych});
    if (l.ZMapowania >= 1)
        w << QString() << Formatuj(rsRapMapowanie, {l.ZMapowania});
    return w;
}

QString TGedImporter::RaportImportu() const
{
    QStringList w;
    w << rsRapNaglowek.Tekst();
    for (const TWierszRaportuImportu& r : TabelaRaportuImportu(l_))
        w << WierszRaportu(r.Etykieta, r.WPliku, r.WBazie);
    w << QString();
    w << SzczegolyRaportuImportu(l_);
    QString wynik;
    for (const QString& linia : w)
        wynik += linia + u'\n';
    return wynik;
}

// ---------------------------------------------------------------- notes

void TGedImporter::CzytajNotatki()
{
    // Looks at note records only, not at notes inside other records. Of several with one
    // cross-reference the first is kept, the same rule as for persons, sources and documents.
    for (int i = 0, n = LiczbaRekordow(); i < n; ++i) {
        if (TagRekordu(i) != QLatin1String("NOTE") && TagRekordu(i) != QLatin1String("SNOTE"))
            continue;
        const TGedNode* r = Rekord(i);
        const QString x = r->Xref();
        if (!x.isEmpty() && !notatki_.contains(x))
            notatki_.insert(x, Przytnij(r->Wartosc()));
    }
}

QString TGedImporter::TekstNotatki(const TGedNode* notatka) const
{
    const QString v = Przytnij(notatka->Wartosc());
    // The value of a note line is either the text or a pointer. It counts as a pointer only when a
    // note record of that name exists, so a pointer to an unknown note comes through as plain
    // text.
    if (!notatki_.isEmpty()) {
        auto it = notatki_.constFind(v);
        if (it != notatki_.constEnd())
            return *it;
    }
    return v;
}

QStringList TGedImporter::Notatki(const TGedNode* wezel) const
{
    QStringList wynik;
    if (!wezel)
        return wynik;
    for (const TGedNode* d : wezel->Podwezly())
        if (d->Tag() == QLatin1String("NOTE") || d->Tag() == QLatin1String("SNOTE"))
            wynik.append(TekstNotatki(d));
    return wynik;
}

// ---------------------------------------------------------------- individuals

void TGedImporter::OstrzezOPowtorzeniach()
{
    // Records that share an identifier: each is written on its own, and
    // the maps keep the first, so every pointer goes there. The records
    // sorted by a digest of tag and cross-reference (a light pair each, not
    // a text per record), equal digests compared in full.
    struct TRekordKlucza {
        std::size_t Skrot;
        int Rekord;
    };
    std::vector<TRekordKlucza> klucze;
    klucze.reserve(std::size_t(LiczbaRekordow()));
    for (int i = 0, n = LiczbaRekordow(); i < n; ++i) {
        const QByteArrayView x = XrefRekorduUtf8(i);
        if (!x.isEmpty())
            klucze.push_back({qHash(x, qHash(TagRekordu(i))), i});
    }
    // Equal digests end up side by side, and among them the earlier record stands first, so the
    // first one met below is the one the maps keep.
    std::sort(klucze.begin(), klucze.end(), [](const TRekordKlucza& a, const TRekordKlucza& b) {
        return a.Skrot != b.Skrot ? a.Skrot < b.Skrot : a.Rekord < b.Rekord;
    });
    // Each repeated pair: where its second record stands, and how many.
    struct TPowtorzenie {
        int Drugi, Pierwszy, Ile;
    };
    std::vector<TPowtorzenie> powtorzenia;
    std::vector<bool> policzony;
    for (std::size_t a = 0; a < klucze.size();) {
        std::size_t b = a + 1;
        while (b < klucze.size() && klucze[b].Skrot == klucze[a].Skrot)
            ++b;
        // A digest that stands alone cannot be a repetition. In a longer run different keys may
        // have met by chance, so tag and cross-reference are compared in full there.
        if (b - a > 1) {
            policzony.assign(b - a, false);
            for (std::size_t i = a; i < b; ++i) {
                if (policzony[i - a])
                    continue;
                const int r = klucze[i].Rekord;
                TPowtorzenie p {-1, r, 1};
                // Each record is compared with those after it in the run. policzony keeps a record
                // already counted from opening a group of its own: records 3, 7 and 9 with one key
                // give the group 3, 7, 3 copies, and nothing for 7.
                for (std::size_t j = i + 1; j < b; ++j) {
                    const int q = klucze[j].Rekord;
                    if (!policzony[j - a] && TagRekordu(q) == TagRekordu(r) && XrefRekorduUtf8(q) == XrefRekorduUtf8(r)) {
                        policzony[j - a] = true;
                        if (++p.Ile == 2)
                            p.Drugi = q;
                    }
                }
                if (p.Ile > 1)
                    powtorzenia.push_back(p);
            }
        }
        a = b;
    }
    // Warnings come in the order in which a reader of the file would meet each repetition, not in
    // the order of the digests.
    std::sort(powtorzenia.begin(), powtorzenia.end(),
        [](const TPowtorzenie& a, const TPowtorzenie& b) { return a.Drugi < b.Drugi; });
    for (const TPowtorzenie& p : powtorzenia)
        Uwaga(Formatuj(rsLogPowtorzonyRekord, {XrefRekordu(p.Pierwszy), p.Ile, TagRekordu(p.Pierwszy)}));
}

bool TGedImporter::OsobaPliku(const QString& xref) const
{
    // The digest has to be made as in ImportujPochodzenieDzieci, from the UTF-8 bytes of the
    // cross-reference, or the search would find nothing.
    const QByteArray x = xref.toUtf8();
    const std::size_t skrot = qHash(QByteArrayView(x));
    // Record numbers start at 0, so the pair with -1 stands before all entries of this digest. The
    // loop then settles chance meetings by comparing the texts.
    auto it = std::lower_bound(osobyPliku_.begin(), osobyPliku_.end(), std::pair<std::size_t, int>(skrot, -1));
    for (; it != osobyPliku_.end() && it->first == skrot; ++it)
        if (XrefRekorduUtf8(it->second) == QByteArrayView(x))
            return true;
    return false;
}

void TGedImporter::ImportujPochodzenieDzieci()
{
    // Every INDI cross-reference of the file, as digests beside their records.
    osobyPliku_.clear();
    for (int i = 0, n = LiczbaRekordow(); i < n; ++i)
        if (TagRekordu(i) == QLatin1String("INDI"))
            osobyPliku_.emplace_back(qHash(XrefRekorduUtf8(i)), i);
    // Sorted by digest for the binary search in OsobaPliku, and by record within one digest.
    std::sort(osobyPliku_.begin(), osobyPliku_.end());
    OstrzezOPowtorzeniach();
    // The record reader gathered it in its first pass.
    if (czytnik_)
        return;
    for (const TGedNode* indi : plik_.Korzen()->Podwezly())
        if (indi->Tag() == QLatin1String("INDI"))
            ZbierzPochodzenie(indi);
}

void TGedImporter::ZbierzPochodzenie(const TGedNode* indi)
{
    {
        const QString x = indi->Xref();
        for (const TGedNode* famc : indi->Podwezly()) {
            if (famc->Tag() != QLatin1String("FAMC"))
                continue;
            // A family link without PEDI leaves no entry, so an adoption event below can still set
            // one.
            const QString pedi = MaleLitery(W(famc, QStringLiteral("PEDI")));
            if (pedi.isEmpty())
                continue;
            // 1 stands for adopted, 2 for foster, which takes in "sealing", and 0 for the rest,
            // where ImportujRodzine leaves the relation at birth. The 0 is stored as well: a
            // stated birth keeps the adoption event below from changing it.
            const int r = pedi == QLatin1String("adopted") ? 1 : (pedi == QLatin1String("foster") || pedi == QLatin1String("sealing")) ? 2 : 0;
            // The key is child, bar, family; ImportujRodzine builds the same from the CHIL line
            // and the family's cross-reference, so the order and the bar must match there.
            const QString klucz = x + u'|' + Przytnij(famc->Wartosc());
            if (!pochodzenie_.contains(klucz))
                pochodzenie_.insert(klucz, r);
        }
        // An adoption event naming the adopting family.
        for (const TGedNode* adop : indi->Podwezly()) {
            const TGedNode* famc = adop->Tag() == QLatin1String("ADOP") ? Pod(adop, QStringLiteral("FAMC")) : nullptr;
            if (famc && !Przytnij(famc->Wartosc()).isEmpty()) {
                const QString klucz = x + u'|' + Przytnij(famc->Wartosc());
                if (!pochodzenie_.contains(klucz))
                    pochodzenie_.insert(klucz, 1);
            }
        }
    }
}

void TGedImporter::ImportujOsoby()
{
    // The maps of persons sized once for the file: growing them step by
    // step holds the old table beside the new one each time.
    osoby_.reserve(qsizetype(osobyPliku_.size()));
    partnerstwa_.reserve(qsizetype(osobyPliku_.size()));
    for (int i = 0, n = LiczbaRekordow(); i < n; ++i)
        if (TagRekordu(i) == QLatin1String("INDI")) {
            const TGedNode* indi = Rekord(i);
            // Travels with each row Wstaw hands over. The row may fail long after the next record
            // has begun, and this number still leads to the right cross-reference.
            kontekst_ = i;
            NaRekordzie(indi->Xref(), [&] { ImportujOsobe(indi); });
        }
    // Associations to persons further down the file.
    for (qsizetype k = 0; k < odlozoneRole_.size(); ++k) {
        const TRolaOdlozona& r = odlozoneRole_.at(k);
        // All persons have their rows by now, so a name not found here is not in the file. Such a
        // role is kept only if a phrase gives the person as text.
        const qint64 osoba = osoby_.value(r.Xref, 0);
        if (osoba <= 0 && Pusty(r.Tekst))
            continue;
        // Entry 0 gets -1, entry 1 gets -2, so these contexts never meet the record numbers, which
        // start at 0.
        kontekst_ = -1 - int(k);
        NaRekordzie(r.Xref, [&] {
            Wstaw(wtRola,
                {ParamLiczba(r.Zdarzenie), ParamIdLubNull(osoba), ParamTekstPola(r.Tekst), ParamTekst(r.Rola),
                    ParamTekstPola(r.Notatka), ParamLiczba(r.Kolejnosc)});
        });
    }
    // The rows of the associations name their records until they are in.
    Oproznij();
    odlozoneRole_.clear();
}

QString TGedImporter::Identyfikator(const TGedNode* indi, const QString& xref, QString& srcId)
{
    // The cross-reference is the origin unless the file's own identifier turns out to be taken.
    // _UID comes before UID, and REFN serves only when it has the form of a UUID, as it may be any
    // number the user gives.
    srcId = xref;
    QString id = W(indi, QStringLiteral("_UID"));
    if (id.isEmpty())
        id = W(indi, QStringLiteral("UID"));
    if (id.isEmpty()) {
        const QString refn = W(indi, QStringLiteral("REFN"));
        if (WygladaNaUuid(refn))
            id = refn;
    }
    // Read once, at the first person, and then kept up to date in memory, so the test costs no
    // query per person. Identifiers of this file join the set as they are given out.
    if (!uuidyWczytane_) {
        uuidyWczytane_ = true;
        uuidyOsob_.reserve(qsizetype(osobyPliku_.size())
            + qsizetype(Baza().Liczba(QStringLiteral("SELECT COUNT(*) FROM person"))));
        for (auto w = Baza().Wiersze(QStringLiteral("SELECT uuid FROM person")); !w->KoniecWierszy; w->Dalej())
            uuidyOsob_.insert(w->PoleNr(0).JakoTekst());
    }
    if (!id.isEmpty()) {
        id = MaleLitery(id);
        // Free both in the family and among the persons of this file so far. The text is
        // lower-cased before the test, so two spellings of one identifier meet.
        if (!uuidyOsob_.contains(id)) {
            uuidyOsob_.insert(id);
            return id;
        }
        Uwaga(Formatuj(rsLogPowtorzonyUid, {xref, id}));
        // The file's identifier becomes the person's src_id in place of the cross-reference, so
        // the link to the origin is not lost.
        srcId = id;
    }
    // The new identifier is tested against the same set, which also covers identifiers that came
    // from the file.
    QString nowy;
    do
        nowy = NowyUuid();
    while (uuidyOsob_.contains(nowy));
    uuidyOsob_.insert(nowy);
    return nowy;
}

void TGedImporter::ImportujOsobe(const TGedNode* indi)
{
    ++l_.OsobWPliku;
    // Every citation of a record points at a row of that record.
    NowyRekordCytowan();
    const QString xref = indi->Xref();
    TFormyOsoby formy;

    // Any other value, and no SEX line at all, gives U.
    QString plec = WielkieAscii(W(indi, QStringLiteral("SEX")));
    if (plec != QLatin1String("M") && plec != QLatin1String("F"))
        plec = QStringLiteral("U");
    // A death that happened outweighs _LIVING: the tag is read only when no such death is there.
    // "DEAT N" does not count as a death.
    const bool zgon = Zaszlo(indi, QStringLiteral("DEAT")) != nullptr;
    QString stan = KodStanuZZgonu(zgon);
    if (!zgon && WielkieAscii(W(indi, QStringLiteral("_LIVING"))) == QLatin1String("Y"))
        stan = QStringLiteral("living");
    QString srcId;
    const QString uuid = Identyfikator(indi, xref, srcId);
    QString notatka;
    for (const QString& n : Notatki(indi))
        Dopisz(notatka, n);

    // The user's own reference number: the first REFN that is not the
    // identifier taken above.
    QString numer;
    // The same REFN may have served as the identifier; comparing in lower case leaves it out here,
    // so it is not shown to the user as a number too.
    for (const TGedNode* r : indi->Podwezly())
        if (r->Tag() == QLatin1String("REFN") && !Przytnij(r->Wartosc()).isEmpty() && MaleLitery(Przytnij(r->Wartosc())) != uuid) {
            numer = Przytnij(r->Wartosc());
            break;
        }
    const qint64 osoba = Wstaw(wtOsoba,
        Wypelnij(paramyOsoby_,
            {ParamTekst(uuid), ParamTekst(plec), ParamTekst(stan), ParamTekstLubNull(notatka), ParamTekst(kGedcom),
                ParamTekst(srcId), ParamTekstLubNull(numer)}));
    ++l_.OsobWBazie;
    // The first record of a cross-reference keeps it (row ids are never 0).
    if (qint64& pod = osoby_[xref]; pod == 0)
        pod = osoba;
    // ImportujRodzine asks this set whether a union without a known end ended with a partner's
    // death.
    if (zgon)
        zmarli_.insert(osoba);
    else
        zmarli_.remove(osoba);

    // Names, first pass: the married and the alias surname.
    QString poMezu, inne;
    // A pass of its own, because the married or alias surname may stand in a later NAME, while the
    // row of the first one already needs it. When several lines give one, the last wins.
    for (const TGedNode* n : indi->Podwezly()) {
        if (n->Tag() != QLatin1String("NAME"))
            continue;
        const QString marnm = W(n, QStringLiteral("_MARNM"));
        if (!marnm.isEmpty())
            poMezu = marnm;
        const QString aka = W(n, QStringLiteral("_AKA"));
        if (!aka.isEmpty())
            inne = aka;
        const QString typ = MaleLitery(W(n, QStringLiteral("TYPE")));
        if (typ == QLatin1String("married") || typ == QLatin1String("aka")) {
            QString nazwisko = W(n, QStringLiteral("SURN"));
            if (nazwisko.isEmpty()) {
                QString imiona;
                RozbierzNazweGed(n->Wartosc(), imiona, nazwisko);
            }
            (typ == QLatin1String("married") ? poMezu : inne) = nazwisko;
        }
    }

    // Second pass: the rows.
    bool pierwsza = true;
    for (const TGedNode* n : indi->Podwezly()) {
        if (n->Tag() != QLatin1String("NAME"))
            continue;
        // Forms in other languages are gathered in formy and written together after the names; a
        // TRAN line without LANG is passed over.
        for (const TGedNode* tran : n->Podwezly())
            if (tran->Tag() == QLatin1String("TRAN") && !W(tran, QStringLiteral("LANG")).isEmpty())
                DodajFormeOsoby(formy, tran, JezykZGedcom(W(tran, QStringLiteral("LANG"))),
                    WielkieAscii(W(tran, QStringLiteral("_ALWAYS"))) == QLatin1String("Y"), xref);
        const QString typTekst = W(n, QStringLiteral("TYPE"));
        QString jezyk;
        bool zawsze = false;
        // The first NAME is never taken for a translation, whatever its TYPE, so the person's main
        // name cannot end up among the forms.
        if (!pierwsza && CzytajTypTlumaczenia(typTekst, jezyk, zawsze)) {
            DodajFormeOsoby(formy, n, jezyk, zawsze, xref);
            continue;
        }
        QString imiona, nazwisko;
        RozbierzNazweGed(n->Wartosc(), imiona, nazwisko);
        // GIVN and SURN are more exact than the slashed text and replace what was read from it,
        // each on its own.
        const QString givn = ImionaZGivn(W(n, QStringLiteral("GIVN"))), surn = W(n, QStringLiteral("SURN"));
        if (!givn.isEmpty())
            imiona = givn;
        if (!surn.isEmpty())
            nazwisko = surn;
        QString imie1, imie2;
        RozdzielImiona(imiona, imie1, imie2);
        QString rodzaj = QStringLiteral("birth");

        if (!pierwsza) {
            const QString typ = MaleLitery(typTekst);
            // Its surname was taken in the first pass and goes into the primary row; a row of its
            // own would give it twice. The same holds for the alias below.
            if (typ == QLatin1String("married") && !poMezu.isEmpty())
                continue;
            if (typ == QLatin1String("aka") && !inne.isEmpty())
                continue;
            // The kind of a further name: "married" as it is, "other" with a phrase takes the
            // phrase, "other" or nothing alone gives alias, and another type is kept in lower
            // case.
            if (typ == QLatin1String("married"))
                rodzaj = typ;
            else if (typ == QLatin1String("other") && !W(Pod(n, QStringLiteral("TYPE")), QStringLiteral("PHRASE")).isEmpty())
                rodzaj = MaleLitery(W(Pod(n, QStringLiteral("TYPE")), QStringLiteral("PHRASE")));
            else if (typ.isEmpty() || typ == QLatin1String("other"))
                rodzaj = QStringLiteral("alias");
            else
                rodzaj = typ;
        }
        // A nickname is one text.
        if (rodzaj == QLatin1String("nickname")) {
            imie1 = Przytnij(imiona);
            imie2.clear();
        }
        QString rodowe;
        // "A /B/" with the married surname C gives the primary row surname C and maiden name B.
        // Without a married surname an alias, if there is one, goes into the maiden field and B
        // stays the surname.
        if (pierwsza) {
            if (!poMezu.isEmpty()) {
                rodowe = nazwisko;
                nazwisko = poMezu;
            } else if (!inne.isEmpty()) {
                rodowe = inne;
            }
        }
        QString notatkaNazwy;
        for (const QString& t : Notatki(n))
            Dopisz(notatkaNazwy, t);
        Wstaw(wtNazwisko,
            Wypelnij(paramyNazwiska_,
                {ParamLiczba(osoba), ParamTekst(rodzaj), ParamTekstLubNull(imie1), ParamTekstLubNull(imie2),
                    ParamTekstLubNull(nazwisko), ParamTekstLubNull(rodowe),
                    ParamTekstLubNull(W(n, QStringLiteral("SPFX"))), ParamTekstLubNull(W(n, QStringLiteral("NSFX"))),
                    ParamLiczba(pierwsza ? 1 : 0), ParamTekstLubNull(notatkaNazwy)}));
        ++l_.Nazwisk;
        // Falls after the first row written, so exactly one name of the person is primary.
        pierwsza = false;
        // A nickname is a name of its own kind.
        for (const TGedNode* nick : n->Podwezly()) {
            const QString v = nick->Tag() == QLatin1String("NICK") ? Przytnij(nick->Wartosc()) : QString();
            if (v.isEmpty())
                continue;
            Wstaw(wtPrzydomek, {ParamLiczba(osoba), ParamTekst(v)});
            ++l_.Nazwisk;
        }
    }
    // Still set when no NAME line was there. The person then gets an empty birth name, so each
    // imported person has a primary name row.
    if (pierwsza) {
        Wstaw(wtNazwiskoPuste, {ParamLiczba(osoba)});
        ++l_.Nazwisk;
        Uwaga(Formatuj(rsLogOsobaBezNazwiska, {xref}));
    }
    if (!formy.isEmpty()) {
        // A refusal here costs the person only the forms in other languages; it becomes a warning,
        // and the import goes on.
        try {
            ZapiszFormyOsoby(Baza(), osoba, formy);
        } catch (const std::exception& e) {
            Uwaga(Formatuj(rsLogFormyOdrzucone, {xref, QString::fromUtf8(e.what())}));
        }
    }

    // A line is offered in turn as a field, as contact details, as an event and as a mapped tag.
    // ImportujFakt comes first because FACT and EVEN show only by their TYPE which of these they
    // are.
    for (const TGedNode* d : indi->Podwezly()) {
        if (ImportujFakt(d, osoba))
            continue;
        const TTagOsoby& rodzajTagu = TagOsoby(d->Tag());
        const QString& typ = rodzajTagu.Zdarzenie;
        if (!typ.isEmpty() && ZdarzenieZaprzeczone(d))
            continue;
        if (d->Tag() == QLatin1String("RESI") && ImportujKontaktyZamieszkania(d, osoba))
            continue;
        if (!typ.isEmpty())
            ImportujZdarzenie(QStringLiteral("person"), osoba, typ, d, xref);
        else if (rodzajTagu.DoMapowania)
            ImportujNieznanyTag(d, osoba, xref);
    }
    ImportujCytowania(indi, QStringLiteral("person"), osoba);
    // Citations of a name, of the sex and of attributes: the person's, as
    // no citation can point at a name or an attribute.
    for (const TGedNode* d : indi->Podwezly())
        if (d->Tag() == QLatin1String("NAME") || d->Tag() == QLatin1String("SEX"))
            ImportujCytowania(d, QStringLiteral("person"), osoba);
    // ImportujAtrybut put these lines aside. They point into the current record, so the list has
    // to be emptied before the next person.
    for (const TGedNode* d : std::as_const(atrybutyZCytowaniami_))
        ImportujCytowania(d, QStringLiteral("person"), osoba);
    atrybutyZCytowaniami_.clear();
    ImportujOdnosnikiDokumentow(indi, QStringLiteral("person"), osoba, xref);
}

// Adds a name in another language to the forms gathered for the person. One in an unknown language
// gives a warning; one without first given name, surname and maiden name is dropped silently.
void TGedImporter::DodajFormeOsoby(
    TFormyOsoby& formy, const TGedNode* wezel, const QString& jezyk, bool zawsze, const QString& xref)
{
    bool ok = false;
    const QString kod = KodJezykaZapisu(jezyk, &ok);
    if (!ok || kod.isEmpty()) {
        Uwaga(Formatuj(rsLogFormaNieznanyJezyk, {xref, jezyk}));
        return;
    }
    // The first form of a language stays, be it from a TRAN line or from a NAME of its own.
    for (const TFormaOsoby& f : formy)
        if (f.Jezyk == kod)
            return;
    QString imiona, nazwisko;
    RozbierzNazweGed(wezel->Wartosc(), imiona, nazwisko);
    const QString givn = ImionaZGivn(W(wezel, QStringLiteral("GIVN"))), surn = W(wezel, QStringLiteral("SURN"));
    if (!givn.isEmpty())
        imiona = givn;
    if (!surn.isEmpty())
        nazwisko = surn;
    TFormaOsoby f;
    f.Jezyk = kod;
    RozdzielImiona(imiona, f.Imie1, f.Imie2);
    f.Nazwisko = Przytnij(nazwisko);
    f.Rodowe = W(wezel, QStringLiteral("_MAIDEN"));
    if (f.Imie1.isEmpty() && f.Nazwisko.isEmpty() && f.Rodowe.isEmpty())
        return;
    // At most one form may be forced: once one has the flag, later ones lose theirs but are still
    // kept.
    f.Wymuszona = zawsze;
    for (const TFormaOsoby& g : formy)
        if (g.Wymuszona)
            f.Wymuszona = false;
    formy.append(f);
}

// The three answers for a tag are worked out once and kept, since the same few tags return for
// each person. Callers use the answer before they ask about another tag.
const TGedImporter::TTagOsoby& TGedImporter::TagOsoby(const QString& tag)
{
    auto it = tagiOsob_.constFind(tag);
    if (it == tagiOsob_.constEnd()) {
        TTagOsoby t;
        t.Pole = PoleZTagu(tag);
        t.Zdarzenie = TypZdarzeniaOsoby(tag);
        t.DoMapowania = MapowanieHonorowane(tag, QStringLiteral("INDI"));
        it = tagiOsob_.insert(tag, t);
    }
    return *it;
}

bool TGedImporter::ImportujFakt(const TGedNode* wezel, qint64 osoba)
{
    const QString& tag = wezel->Tag();
    QString klucz = TagOsoby(tag).Pole;
    const bool fact = tag == QLatin1String("FACT");
    if (klucz.isEmpty() && (fact || tag == QLatin1String("EVEN"))) {
        const QString typ = W(wezel, QStringLiteral("TYPE"));
        // A TYPE that KodZdarzeniaZTypu changes names an event and is left to it. For the rest,
        // FACT takes whatever KodPola gives, while EVEN is a field only when KodPola knows the
        // text and turns it into a code.
        if (!typ.isEmpty() && KodZdarzeniaZTypu(typ) == typ) {
            const QString k = KodPola(typ);
            if (fact || k != typ)
                klucz = k;
        }
    }
    // A FACT for which no field was found keeps its text as the person's description, so nothing
    // written in it is lost.
    if (klucz.isEmpty() && fact) {
        klucz = QStringLiteral("description");
        Uwaga(rsLogFactBezType);
    }
    // False also when the attribute had nothing to store, and ImportujOsobe then goes on to try
    // the line as an event or a mapped tag.
    return !klucz.isEmpty() && ImportujAtrybut(osoba, klucz, wezel);
}

bool TGedImporter::ImportujKontaktyZamieszkania(const TGedNode* resi, qint64 osoba)
{
    // E-mail, telephone and web page lines of a residence's address are the
    // person's attributes; a residence that holds nothing else is no event.
    static const QSet<QString> kKontakty = {QStringLiteral("EMAIL"), QStringLiteral("PHON"), QStringLiteral("WWW")};
    static const QSet<QString> kObok = {QStringLiteral("DATE"), QStringLiteral("NOTE"), QStringLiteral("SNOTE"),
        QStringLiteral("SOUR"), QStringLiteral("FAX"), QStringLiteral("_FSTATUS"), QStringLiteral("_PROOF")};
    // inne tells whether the residence says anything of its own: a value other than Y, or a line
    // that is neither a contact nor one of the accompanying tags, such as ADDR or PLAC.
    bool kontakty = false,
         inne = !Przytnij(resi->Wartosc()).isEmpty() && WielkieAscii(Przytnij(resi->Wartosc())) != QLatin1String("Y");
    for (const TGedNode* d : resi->Podwezly()) {
        if (kKontakty.contains(d->Tag()))
            kontakty = true;
        else if (!kObok.contains(d->Tag()))
            inne = true;
    }
    if (!kontakty)
        return false;
    bool pierwszy = true;
    for (const TGedNode* d : resi->Podwezly()) {
        if (!kKontakty.contains(d->Tag()) || Przytnij(d->Wartosc()).isEmpty())
            continue;
        const QString wartosc = Przytnij(d->Wartosc());
        // Alone, the residence's date and notes are the first attribute's.
        ImportujAtrybut(osoba, PoleZTagu(d->Tag()), !inne && pierwszy ? resi : d, &wartosc);
        pierwszy = false;
    }
    // False although contacts may have been written: the residence holds more than those, so the
    // caller still makes an event of it.
    return !inne;
}

// Writes one field of a person and tells whether it did. wartoscObok replaces the value of the
// line itself; ImportujKontaktyZamieszkania uses it to store a telephone number with the date and
// notes of the residence around it.
bool TGedImporter::ImportujAtrybut(
    qint64 osoba, const QString& klucz, const TGedNode* wezel, const QString* wartoscObok)
{
    if (!wezel || osoba <= 0 || Pusty(klucz))
        return false;
    QString wartosc = wartoscObok ? *wartoscObok : Przytnij(wezel->Wartosc());
    // A bare Y only confirms that the fact exists, so it is not kept as the value.
    if (WielkieAscii(wartosc) == QLatin1String("Y"))
        wartosc.clear();
    const TKroDate data = CzytajDateWezla(wezel);
    QString notatka;
    for (const QString& n : Notatki(wezel))
        Dopisz(notatka, n);
    // A date or place alone is not enough for a field. The warning names the tag, and false lets
    // the caller try the line in another way.
    if (wartosc.isEmpty() && notatka.isEmpty()) {
        Uwaga(Formatuj(rsLogPoleBezTresci, {wezel->Tag()}));
        return false;
    }
    const TGedNode* plac = wezel->ZnajdzPodwezel(QStringLiteral("PLAC"));
    const qint64 miejsce = plac ? MiejsceDlaNazwy(plac->Wartosc()) : 0;
    if (miejsce > 0) {
        WspolrzedneMiejsca(miejsce, plac);
        NazwyObceMiejsca(miejsce, plac);
    }
    const bool pusta = DataPusta(data);
    Baza().WykonajZ(QStringLiteral("INSERT INTO person_attr(person_id, attr_key, attr_value, place_id, date_y, date_m, "
                                "date_d, date_qual, date_sort, date_cal, date_dual, note, sort_order) "
                                "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0)"),
        {ParamLiczba(osoba), ParamTekst(Przytnij(klucz)), ParamTekstLubNull(wartosc), ParamIdLubNull(miejsce),
            ParamIdLubNull(data.Rok), ParamIdLubNull(data.Miesiac), ParamIdLubNull(data.Dzien),
            ParamTekst(pusta ? QStringLiteral("unknown") : KodKwalifikatora(data.Kwalifikator)),
            data.Rok > 0 ? ParamLiczba(DataSort(data)) : ParamNull(), ParamTekst(KodKalendarza(data.Kalendarz)),
            ParamLiczba(data.Podwojna && DataPrzeliczalna(data) ? 1 : 0), ParamTekstLubNull(notatka)});
    // Read before the next statement, as ZapiszOceneFaktu may add rows and change what the last id
    // means.
    const qint64 id = db_.OstatniId();
    const TOcenaFaktu ocena
        = OcenaFaktuZGedcom(W(wezel, QStringLiteral("_FSTATUS")), QString(), W(wezel, QStringLiteral("_PROOF")));
    if (ocena.Wczytana)
        ZapiszOceneFaktu(Baza(), QStringLiteral("person_attr"), id, ocena);
    ++l_.Pol;
    PoliczDate(data);
    // Citations cannot point at a field, so the line is put aside and ImportujOsobe gives them to
    // the person, after those of the record itself.
    if (wezel->ZnajdzPodwezel(QStringLiteral("SOUR")))
        atrybutyZCytowaniami_.append(wezel);
    return true;
}

const TGedImporter::TMapowanie& TGedImporter::DecyzjaDlaTagu(const QString& tag)
{
    static const TMapowanie kBrak;
    const QString t = WielkieAscii(Przytnij(tag));
    if (t.isEmpty())
        return kBrak;
    auto it = mapowania_.constFind(t);
    if (it != mapowania_.constEnd())
        return *it;
    // A tag without a mapping is remembered too, with Jest false, so the database is asked once
    // per tag and not once per line.
    TMapowanie m;
    m.Jest = MapowanieZnacznika(Baza(), t, QStringLiteral("INDI"), m.Decyzja, m.Cel, m.Etykieta);
    return *mapowania_.insert(t, m);
}

bool TGedImporter::ImportujNieznanyTag(const TGedNode* wezel, qint64 osoba, const QString& xref)
{
    // Only where the windows offer a mapping: one rule for both.
    if (osoba <= 0 || !MapowanieHonorowane(wezel->Tag(), QStringLiteral("INDI")))
        return false;
    const TMapowanie& m = DecyzjaDlaTagu(wezel->Tag());
    if (!m.Jest)
        return false;
    const QString cel = Przytnij(m.Cel);
    bool zrobione = false;
    // zrobione means that the line needs no further care. A tag the user chose to leave out counts
    // as done as well, and so enters the number of mapped lines in the report.
    switch (m.Decyzja) {
    case dtPomin:
        zrobione = true;
        break;
    case dtZdarzenie:
        if (!cel.isEmpty())
            zrobione = ImportujZdarzenie(QStringLiteral("person"), osoba, cel, wezel, xref) > 0;
        break;
    case dtAtrybut:
        if (!cel.isEmpty())
            zrobione = ImportujAtrybut(osoba, cel, wezel);
        break;
    case dtNotatka: {
        QString tekst = Przytnij(wezel->Wartosc());
        if (tekst.isEmpty()) {
            const QStringList n = Notatki(wezel);
            tekst = n.isEmpty() ? QString() : Przytnij(n.first());
        }
        if (tekst.isEmpty())
            break;
        const QString etykieta = Przytnij(m.Etykieta);
        const QString linia = (etykieta.isEmpty() ? wezel->Tag() : etykieta) + QStringLiteral(": ") + tekst;
        // Joining NULL with anything gives NULL in SQL, so a person without a note gets the line
        // alone; otherwise a line feed parts it from the older text.
        Baza().WykonajZ(QStringLiteral("UPDATE person SET note = TRIM(COALESCE(note || CHAR(10), '') || ?) WHERE id = ?"),
            {ParamTekst(linia), ParamLiczba(osoba)});
        zrobione = true;
        break;
    }
    case dtNazwisko: {
        const QString wartosc = Przytnij(wezel->Wartosc());
        if (wartosc.isEmpty())
            break;
        const QString etykieta = Przytnij(m.Etykieta);
        // Never primary, so the name chosen in ImportujOsobe stays the main one. The mapping's
        // label serves as the kind of name, and without a label it is "aka".
        Baza().WykonajZ(QStringLiteral("INSERT INTO person_name(person_id, surname, name_type, is_primary) VALUES (?, ?, "
                                    "?, 0)"),
            {ParamLiczba(osoba), ParamTekst(wartosc),
                ParamTekst(etykieta.isEmpty() ? QStringLiteral("aka") : etykieta)});
        ++l_.Nazwisk;
        zrobione = true;
        break;
    }
    }
    if (zrobione)
        ++l_.ZMapowania;
    return zrobione;
}

// ---------------------------------------------------------------- families

void TGedImporter::ImportujRodziny()
{
    for (int i = 0, n = LiczbaRekordow(); i < n; ++i)
        if (TagRekordu(i) == QLatin1String("FAM")) {
            const TGedNode* fam = Rekord(i);
            kontekst_ = i;
            NaRekordzie(fam->Xref(), [&] { ImportujRodzine(fam); });
        }
}

void TGedImporter::ImportujRodzine(const TGedNode* fam)
{
    ++l_.RodzinWPliku;
    NowyRekordCytowan();
    const QString xref = fam->Xref();
    // "1 DIV N" says there was no divorce: only a line that tells of the
    // event counts.
    const bool zareczyny = Zaszlo(fam, QStringLiteral("ENGA")) != nullptr;
    // A marriage outweighs an engagement in the kind of union; the engagement still shows in the
    // column of its own. Without either the kind is left open.
    QString rodzaj = Zaszlo(fam, QStringLiteral("MARR")) ? QStringLiteral("marriage")
        : zareczyny                                      ? QStringLiteral("engagement")
                                                         : QStringLiteral("unknown");
    // A divorce outweighs an annulment here, and both give way to a known word in the _STATUS line
    // below.
    QString status = Zaszlo(fam, QStringLiteral("DIV")) ? QStringLiteral("ended_divorce")
        : Zaszlo(fam, QStringLiteral("ANUL"))           ? QStringLiteral("annulled")
                                                        : QStringLiteral("unknown");
    bool zStatusu = false;
    // A word outside the list is ignored. A known one also sets zStatusu, which keeps a partner's
    // death from changing the status further down.
    const QString st = MaleLitery(W(fam, QStringLiteral("_STATUS")));
    static const QStringList kStatusy
        = {QStringLiteral("ongoing"), QStringLiteral("ended_divorce"), QStringLiteral("ended_death"),
            QStringLiteral("separated"), QStringLiteral("annulled"), QStringLiteral("unknown")};
    if (kStatusy.contains(st)) {
        status = st;
        zStatusu = true;
    }
    QString notatka;
    for (const QString& n : Notatki(fam)) {
        const QString t = Przytnij(n);
        // Such a note carries kind and status as words. It is read after the tags and _STATUS and
        // may replace both; when one of its words is not understood, the whole text stays in the
        // notes.
        if (JestOpisemZwiazku(t)) {
            QString r = rodzaj, s = status;
            if (CzytajOpisZwiazku(t.mid(t.indexOf(u':') + 1), r, s)) {
                rodzaj = r;
                status = s;
                continue;
            }
        }
        Dopisz(notatka, t);
    }
    // A union of a deceased partner whose end the file leaves open ended with
    // that death: decided before the row is written, so it is written once.
    if (!zStatusu && status == QLatin1String("unknown") && (rodzaj == QLatin1String("marriage") || rodzaj == QLatin1String("informal") || rodzaj == QLatin1String("unknown"))) {
        for (const TGedNode* p : fam->Podwezly()) {
            if (p->Tag() != QLatin1String("HUSB") && p->Tag() != QLatin1String("WIFE"))
                continue;
            // Persons were imported before the families, so the row and the death of each partner
            // are known by now.
            const qint64 osoba = osoby_.value(Przytnij(p->Wartosc()), 0);
            if (osoba > 0 && zmarli_.contains(osoba)) {
                status = QStringLiteral("ended_death");
                break;
            }
        }
    }
    const qint64 zwiazek = Wstaw(wtZwiazek,
        Wypelnij(paramyZwiazku_,
            {ParamTekst(NowyUuid()), ParamTekst(rodzaj), ParamTekst(status), ParamLiczba(zareczyny ? 1 : 0),
                ParamTekstLubNull(notatka), ParamTekst(kGedcom), ParamTekst(xref)}));
    ++l_.ZwiazkowWBazie;

    // Husband and wife are roles of the other kinds; in an informal union or an engagement both
    // are written as partner, whichever tag named them.
    const bool partnerzy = rodzaj == QLatin1String("informal") || rodzaj == QLatin1String("engagement");
    // A person is one partner and one child of a family however many lines
    // name it.
    QSet<qint64> wRodzinie;
    for (const TGedNode* p : fam->Podwezly()) {
        const bool maz = p->Tag() == QLatin1String("HUSB");
        if (!maz && p->Tag() != QLatin1String("WIFE"))
            continue;
        const QString v = Przytnij(p->Wartosc());
        const qint64 osoba = osoby_.value(v, 0);
        // A pointer to nothing is a valid way of leaving the partner out in GEDCOM 7, so it gives
        // no warning.
        if (osoba <= 0 && WskaznikPusty(v))
            continue;
        if (osoba <= 0) {
            Uwaga(Formatuj(rsLogNieznanaOsoba, {xref, v}));
            continue;
        }
        if (wRodzinie.contains(osoba)) {
            Uwaga(Formatuj(rsLogPowtorzonyPartner, {xref, v}));
            continue;
        }
        wRodzinie.insert(osoba);
        // Every partner is a person of this import: its partnerships so far
        // are the ones counted here.
        const int seq = ++partnerstwa_[osoba];
        // seq counts the person's unions in file order for now: the third family naming someone
        // gets 3. UporzadkujZwiazki puts them in the order of their dates once all events are in.
        Wstaw(wtPartner,
            Wypelnij(paramyPartnera_,
                {ParamLiczba(zwiazek), ParamLiczba(osoba),
                    ParamTekst(partnerzy ? QStringLiteral("partner")
                            : maz        ? QStringLiteral("husband")
                                         : QStringLiteral("wife")),
                    ParamLiczba(seq)}));
        ++l_.Partnerow;
    }

    // Counts only the children written, so a line skipped for an unknown or repeated child leaves
    // no gap in their order.
    int nr = 0;
    QSet<qint64> dzieci;
    for (const TGedNode* c : fam->Podwezly()) {
        if (c->Tag() != QLatin1String("CHIL"))
            continue;
        const QString v = Przytnij(c->Wartosc());
        const qint64 osoba = osoby_.value(v, 0);
        if (osoba <= 0 && WskaznikPusty(v))
            continue;
        if (osoba <= 0) {
            Uwaga(Formatuj(rsLogNieznaneDziecko, {xref, v}));
            continue;
        }
        if (dzieci.contains(osoba)) {
            Uwaga(Formatuj(rsLogPowtorzoneDziecko, {xref, v}));
            continue;
        }
        dzieci.insert(osoba);
        QString rel = QStringLiteral("birth");
        // Looked up with the key ZbierzPochodzenie made, child first and then the family. No
        // entry, or a 0, leaves the relation at birth.
        auto it = pochodzenie_.isEmpty() ? pochodzenie_.constEnd() : pochodzenie_.constFind(v + u'|' + xref);
        if (it != pochodzenie_.constEnd() && *it == 1)
            rel = QStringLiteral("adopted");
        else if (it != pochodzenie_.constEnd() && *it == 2)
            rel = QStringLiteral("foster");
        // The relation to each parent on its own (the service dialects'
        // _FREL and _MREL) wins over the one of PEDI.
        const QString ojciec = PochodzenieZTekstu(W(c, QStringLiteral("_FREL")));
        const QString matka = PochodzenieZTekstu(W(c, QStringLiteral("_MREL")));
        // Each parent falls back on its own: with PEDI adopted and _FREL birth, the relation to
        // the father is birth and the one to the mother adopted.
        const QString relOjca = ojciec.isEmpty() ? rel : ojciec, relMatki = matka.isEmpty() ? rel : matka;
        Wstaw(wtDziecko,
            Wypelnij(paramyDziecka_,
                {ParamLiczba(zwiazek), ParamLiczba(osoba), ParamTekst(relOjca), ParamTekst(relMatki),
                    ParamLiczba(++nr)}));
        ++l_.Dzieci;
    }
    // Events follow the partners and children. They are written with scope "union", which the
    // later numbering of the partner rows looks for.
    for (const TGedNode* d : fam->Podwezly()) {
        const QString typ = TypZdarzeniaPary(d->Tag());
        if (!typ.isEmpty() && !ZdarzenieZaprzeczone(d))
            ImportujZdarzenie(QStringLiteral("union"), zwiazek, typ, d, xref);
    }
    ImportujCytowania(fam, QStringLiteral("union"), zwiazek);
    ImportujOdnosnikiDokumentow(fam, QStringLiteral("union"), zwiazek, xref);
}

void TGedImporter::UporzadkujZwiazki()
{
    NaEtapie(rsEtapKolejnosc, [&] { UporzadkujZwiazkiWBazie(); });
}

// Undated unions sort as 99999999, behind any eight-digit date, and equal dates fall back on the
// union's id, so the result does not depend on chance. Rows that hold the right number already are
// passed over by the last condition and cause neither a write nor a journal entry.
void TGedImporter::UporzadkujZwiazkiWBazie()
{
    // Each person's partner rows numbered by the earliest dated event of
    // their union (undated ones last, then by union). A person with one
    // partner row gets 1: only the persons with more rows are numbered by
    // their unions' dates (each union's earliest date read through its
    // events' index), and of the others only the rows not yet 1 are looked
    // at, so a large import does not sort every partner row and every
    // union's dates. The update itself is the one set-wise statement over
    // the rows to change (in key order, as their journal rows go).
    db_.Wykonaj(QStringLiteral(
        "WITH wielu AS (  SELECT person_id FROM union_partner GROUP BY person_id HAVING COUNT(*) > 1), kolejnosc AS ("
        "  SELECT up.id AS wiersz,         ROW_NUMBER() OVER (PARTITION BY up.person_id"
        "                            ORDER BY COALESCE((SELECT MIN(e.date_sort) FROM event e"
        "                                               WHERE e.union_id = up.union_id AND e.scope = 'union'"
        "                                               AND e.date_sort IS NOT NULL), 99999999),"
        "                                     up.union_id) AS nr"
        "  FROM wielu w JOIN union_partner up ON up.person_id IS w.person_id"
        "  UNION ALL"
        "  SELECT up.id, 1 FROM union_partner up"
        "  WHERE up.seq IS NOT 1 AND (SELECT COUNT(*) FROM union_partner x WHERE x.person_id IS up.person_id) = 1) "
        "UPDATE union_partner SET seq = kolejnosc.nr FROM kolejnosc WHERE kolejnosc.wiersz = union_partner.id AND "
        "union_partner.seq IS NOT kolejnosc.nr"));
}

// ---------------------------------------------------------------- events, dates, places

void TGedImporter::WstawParametryDaty(TKroParamy& p, qsizetype od, const TKroDate& d)
{
    // The texts of the codes made once each (ParametryDaty makes them anew).
    auto kod = [](std::array<QString, 9>& znane, int i, auto&& tekst) -> const QString& {
        // A null text marks a code not made yet. The arrays last as long as the importer, so a
        // large file makes each code once instead of once per event.
        QString& k = znane[std::size_t(i)];
        if (k.isNull())
            k = tekst();
        return k;
    };
    const bool pusta = DataPusta(d);
    p[od] = ParamIdLubNull(d.Rok);
    p[od + 1] = ParamIdLubNull(d.Miesiac);
    p[od + 2] = ParamIdLubNull(d.Dzien);
    p[od + 3] = ParamIdLubNull(d.Rok2);
    p[od + 4] = ParamIdLubNull(d.Miesiac2);
    p[od + 5] = ParamIdLubNull(d.Dzien2);
    if (pusta)
        p[od + 6] = ParamTekst(QStringLiteral("unknown"));
    else if (d.Kwalifikator >= 0 && d.Kwalifikator < 9)
        p[od + 6]
            = ParamTekst(kod(kodyKwalifikatorow_, d.Kwalifikator, [&] { return KodKwalifikatora(d.Kwalifikator); }));
    else
        p[od + 6] = ParamTekst(KodKwalifikatora(d.Kwalifikator));
    p[od + 7] = d.Rok > 0 ? ParamLiczba(DataSort(d)) : ParamNull();
    // Slot 0 serves each calendar number outside 1 to 4, which keeps the index inside the array.
    const int kalendarz = d.Kalendarz >= 1 && d.Kalendarz <= 4 ? d.Kalendarz : 0;
    p[od + 8] = ParamTekst(kod(kodyKalendarzy_, kalendarz, [&] { return KodKalendarza(d.Kalendarz); }));
    p[od + 9] = ParamLiczba(d.Podwojna && DataPrzeliczalna(d) ? 1 : 0);
    p[od + 10] = ParamTekstLubNull(d.Tekst);
}

TKroDate TGedImporter::CzytajDateWezla(const TGedNode* wezel)
{
    // A line without DATE gives the cleared date, which DataPusta recognises. Below, the readers
    // go from strict to loose: a GEDCOM date, a dual year, a phrase alone, and last a year picked
    // out of free text with a warning.
    TKroDate d;
    WyczyscDate(d);
    const TGedNode* data = wezel ? wezel->ZnajdzPodwezel(QStringLiteral("DATE")) : nullptr;
    if (!data)
        return d;
    const QString v = data->Wartosc();
    const QString fraza = W(data, QStringLiteral("PHRASE"));
    if (CzytajDateGedcom(v, d)) {
        if (fraza.isEmpty())
            return d;
        // The phrase of a GEDCOM 7 date: the same date in both styles, the
        // dual year it was written with, or a text of its own kept with it.
        TKroDate p;
        // The phrase takes the place of the date only when it reads as the same one, with equal
        // qualifier and sort value. A phrase that speaks of something else cannot move the date
        // and is kept as its text.
        if (CzytajDateRokuPodwojnego(fraza, p) && p.Kwalifikator == d.Kwalifikator && DataSort(p) == DataSort(d))
            return p;
        if (RozpoznajDateDwustylowa(d, fraza))
            d.Podwojna = true;
        else
            d.Tekst = fraza;
        return d;
    }
    if (CzytajDateRokuPodwojnego(v, d))
        return d;
    if (Pusty(v) && !fraza.isEmpty()) {
        // GEDCOM 7: a date given only as a phrase.
        d.Kalendarz = kKalGregorianski;
        if (RokZOpisuDaty(fraza, d))
            Uwaga(Formatuj(rsLogDataTekstem, {fraza, d.Rok}));
        d.Tekst = fraza;
        return d;
    }
    // A date phrase of GEDCOM 5.5.1 is written in parentheses: the text is inside.
    const QString t = Przytnij(v);
    if (t.size() >= 2 && t.startsWith(u'(') && t.endsWith(u')'))
        d.Tekst = Przytnij(t.mid(1, t.size() - 2));
    // A text nobody read has no calendar, whatever its first words named.
    d.Kalendarz = kKalGregorianski;
    // On success only the year is certain, so the warning shows it beside the original text for
    // the user to check.
    if (RokZOpisuDaty(d.Tekst.isEmpty() ? v : d.Tekst, d)) {
        Uwaga(Formatuj(rsLogDataTekstem, {Przytnij(v), d.Rok}));
        return d;
    }
    Uwaga(Formatuj(rsLogDataNieznana, {Przytnij(v)}));
    return d;
}

QString TGedImporter::KodZdarzeniaZTypu(const QString& typ)
{
    // The same TYPE texts return in event after event, so each is translated once; a text that is
    // no known event is remembered too.
    auto it = kodyZdarzen_.constFind(typ);
    if (it == kodyZdarzen_.constEnd())
        it = kodyZdarzen_.insert(typ, KodZdarzenia(typ));
    return *it;
}

qint64 TGedImporter::PozycjaZawodu(const QString& opis)
{
    const QString t = Przytnij(opis);
    // Length is counted in code points, so a sign made of a surrogate pair counts once. A text of
    // more than 60 is a sentence rather than an occupation, and 0 sends its event to the
    // dictionary stage through zawodyBezPozycji_.
    if (t.isEmpty() || t.toUcs4().size() > 60)
        return 0;
    auto it = pozycjeZawodow_.constFind(t);
    // The dictionary is asked once per text. Each question goes through Baza and waits for the
    // writer thread, which would slow down every occupation event.
    if (it == pozycjeZawodow_.constEnd())
        it = pozycjeZawodow_.insert(t, ZnajdzLubDodajPozycje(Baza(), QStringLiteral("occupation"), t));
    return *it;
}

void TGedImporter::PoliczDate(const TKroDate& d)
{
    if (DataPusta(d))
        return;
    // Only the text was kept, so the date counts as not recognised whatever its qualifier says. A
    // date enters one counter at most, and an empty one enters none.
    if (d.Rok == 0 && !d.Tekst.isEmpty()) {
        ++l_.DatNierozpoznanych;
        return;
    }
    switch (d.Kwalifikator) {
    case gdqExact:
        ++l_.DatPewnych;
        break;
    case gdqAbout:
        ++l_.DatOkolo;
        break;
    case gdqBefore:
        ++l_.DatPrzed;
        break;
    case gdqAfter:
        ++l_.DatPo;
        break;
    case gdqBetween:
    case gdqPeriod:
        ++l_.DatZakres;
        break;
    case gdqEstimated:
    case gdqCalculated:
        ++l_.DatSzacowanych;
        break;
    default:
        ++l_.DatNierozpoznanych;
    }
}

qint64 TGedImporter::MiejsceDlaNazwy(const QString& tekst)
{
    const QString t = Przytnij(tekst);
    if (t.isEmpty())
        return 0;
    // Names are matched exactly after trimming, letter case included. This map takes in whatever
    // the two others gave, so a repeated name is settled at the first test.
    auto it = miejsca_.constFind(t);
    if (it != miejsca_.constEnd())
        return *it;
    if (!miejscaWczytane_) {
        // The family's place names, once: the first place of each name, and
        // the place of each alternate name (primary rows first).
        miejscaWczytane_ = true;
        // Ordered by id and kept only when new, so among places of one name the oldest is used.
        for (auto w = Baza().Wiersze(QStringLiteral("SELECT id, name FROM place WHERE name IS NOT NULL ORDER BY id"));
             !w->KoniecWierszy; w->Dalej()) {
            const QString n = w->PoleNr(1).JakoTekst();
            if (!nazwyMiejsc_.contains(n))
                nazwyMiejsc_.insert(n, w->PoleNr(0).JakoLiczba64());
        }
        for (auto w = Baza().Wiersze(QStringLiteral("SELECT place_id, name FROM place_name WHERE name IS NOT NULL AND "
                                                 "place_id IS NOT NULL ORDER BY is_primary DESC, id"));
             !w->KoniecWierszy; w->Dalej()) {
            const QString n = w->PoleNr(1).JakoTekst();
            if (!nazwyObceMiejsc_.contains(n))
                nazwyObceMiejsc_.insert(n, w->PoleNr(0).JakoLiczba64());
        }
    }
    // A place's own name goes before the alternate name of another place; a new place is made only
    // when neither knows the text.
    qint64 id = nazwyMiejsc_.value(t, 0);
    if (id <= 0)
        id = nazwyObceMiejsc_.value(t, 0);
    if (id <= 0) {
        id = Wstaw(wtMiejsce, Wypelnij(paramyMiejsca_, {ParamTekst(NowyUuid()), ParamTekst(t), ParamTekst(kGedcom)}));
        ++l_.Miejsc;
        // The new place joins the names of the family, so later lookups treat it like the places
        // that were there before the import.
        nazwyMiejsc_.insert(t, id);
    }
    miejsca_.insert(t, id);
    return id;
}

void TGedImporter::WspolrzedneMiejsca(qint64 idMiejsca, const TGedNode* plac)
{
    const TGedNode* map = Pod(plac, QStringLiteral("MAP"));
    if (idMiejsca <= 0 || !map)
        return;
    double lat = 0, lon = 0;
    const QString tLat = W(map, QStringLiteral("LATI")), tLon = W(map, QStringLiteral("LONG"));
    // Both numbers are needed. A pair that cannot be read is passed over without a word, while one
    // that can be read but lies off the globe gives a warning.
    if (!CzytajWspolrzedna(tLat, lat) || !CzytajWspolrzedna(tLon, lon))
        return;
    if (lat < -90 || lat > 90 || lon < -180 || lon > 180) {
        Uwaga(Formatuj(rsLogWspolrzedne, {Przytnij(plac->Wartosc()), tLat, tLon}));
        return;
    }
    // The first usable pair of a place decides for the whole import, and the others cost no
    // statement.
    if (wspolrzedneZrobione_.contains(idMiejsca))
        return;
    wspolrzedneZrobione_.insert(idMiejsca);
    // Coordinates the family has already are not replaced: the condition wants both columns empty.
    Baza().WykonajZ(QStringLiteral("UPDATE place SET lat = ?, lon = ?, coord_src = 'GEDCOM' WHERE id = ? AND lat IS NULL "
                                "AND lon IS NULL"),
        {ParamUlamek(lat), ParamUlamek(lon), ParamLiczba(idMiejsca)});
}

void TGedImporter::NazwyObceMiejsca(qint64 idMiejsca, const TGedNode* plac)
{
    if (idMiejsca <= 0 || !plac)
        return;
    for (const TGedNode* tran : plac->Podwezly()) {
        if (WielkieAscii(Przytnij(tran->Tag())) != QLatin1String("TRAN"))
            continue;
        const QString nazwa = Przytnij(tran->Wartosc());
        if (nazwa.isEmpty())
            continue;
        bool ok = false;
        QString kod = KodJezykaZapisu(W(tran, QStringLiteral("LANG")), &ok);
        if (!ok)
            kod.clear();
        // Place, name and language together, parted by tabs: the same name in two languages makes
        // two keys, and a repeated line stops here without a query.
        const QString klucz = QString::number(idMiejsca) + u'\t' + nazwa + u'\t' + kod;
        if (nazwyObceZrobione_.contains(klucz))
            continue;
        nazwyObceZrobione_.insert(klucz);
        // Nothing to add when the text is the place's main name or when the same name stands there
        // in the same language.
        if (Baza().LiczbaZ(QStringLiteral("SELECT COUNT(*) FROM place WHERE id = ? AND name = ?"),
                {ParamLiczba(idMiejsca), ParamTekst(nazwa)})
                > 0
            || Baza().LiczbaZ(QStringLiteral("SELECT COUNT(*) FROM place_name WHERE place_id = ? AND name = ? AND "
                                          "COALESCE(lang, '') = ?"),
                   {ParamLiczba(idMiejsca), ParamTekst(nazwa), ParamTekst(kod)})
                > 0)
            continue;
        // The id of an equal name without a language. That row gets the language instead of a
        // second row being made; without a language in the file the question does not arise.
        const qint64 pusty = kod.isEmpty()
            ? 0
            : Baza().LiczbaZ(QStringLiteral("SELECT COALESCE((SELECT id FROM place_name WHERE place_id = ? AND name = ? "
                                         "AND TRIM(COALESCE(lang, '')) = '' ORDER BY id LIMIT 1), 0)"),
                {ParamLiczba(idMiejsca), ParamTekst(nazwa)});
        if (pusty > 0)
            Baza().WykonajZ(
                QStringLiteral("UPDATE place_name SET lang = ? WHERE id = ?"), {ParamTekst(kod), ParamLiczba(pusty)});
        else
            Baza().WykonajZ(QStringLiteral("INSERT INTO place_name(place_id, name, lang, is_primary) VALUES (?, ?, ?, 0)"),
                {ParamLiczba(idMiejsca), ParamTekst(nazwa), ParamTekstLubNull(kod)});
        // A later PLAC written in this language now finds the place through MiejsceDlaNazwy
        // instead of making a new one.
        if (!nazwyObceMiejsc_.contains(nazwa))
            nazwyObceMiejsc_.insert(nazwa, idMiejsca);
        ++l_.NazwObcych;
    }
}

// Writes one event with all that hangs on it and returns its id, or 0 when the line says too
// little to be kept. The row goes in first, because address, dictionaries, assessment, roles,
// citations and documents all need that id.
qint64 TGedImporter::ImportujZdarzenie(
    const QString& zakres, qint64 wlasciciel, const QString& typWejscia, const TGedNode* wezel, const QString& srcId)
{
    QString typ = typWejscia;
    const TKroDate data = CzytajDateWezla(wezel);
    // The first sub-line of each tag read below, found in one pass.
    const TGedNode *plac = nullptr, *typWezel = nullptr, *agncWezel = nullptr, *occuWezel = nullptr,
                   *causWezel = nullptr, *ageWezel = nullptr, *adres = nullptr, *fstatus = nullptr, *fpref = nullptr,
                   *proof = nullptr;
    for (const TGedNode* d : wezel->Podwezly()) {
        const QString& t = d->Tag();
        auto pierwszy = [&](const TGedNode*& w, QStringView tag) {
            if (!w && t == tag)
                w = d;
        };
        // Sorting by length spares comparisons: a line is tested only against tags as long as its
        // own. A new tag has to go into the case of its length, or it will never be found.
        switch (t.size()) {
        case 3:
            pierwszy(ageWezel, u"AGE");
            break;
        case 4:
            pierwszy(plac, u"PLAC");
            pierwszy(typWezel, u"TYPE");
            pierwszy(agncWezel, u"AGNC");
            pierwszy(causWezel, u"CAUS");
            pierwszy(adres, u"ADDR");
            break;
        case 5:
            pierwszy(occuWezel, u"_OCCU");
            break;
        case 6:
            pierwszy(fpref, u"_FPREF");
            pierwszy(proof, u"_PROOF");
            break;
        case 8:
            pierwszy(fstatus, u"_FSTATUS");
            break;
        default:
            break;
        }
    }
    auto wartoscPod = [](const TGedNode* w) { return w ? Przytnij(w->Wartosc()) : QString(); };
    const QString miejsce = wartoscPod(plac);
    const QString typTekst = wartoscPod(typWezel);
    QString opis = typTekst;
    QString notatka;
    // A TYPE the program knows as an event replaces "other", and then need not be repeated in the
    // description; an unknown one stays there as text.
    if (typ == QLatin1String("other") && !typTekst.isEmpty()) {
        const QString kod = KodZdarzeniaZTypu(typTekst);
        if (kod != typTekst) {
            typ = kod;
            opis.clear();
        }
    }
    // The TYPE of a marriage may name a more exact kind, as a code or in words. Only then is the
    // type replaced; otherwise the text remains the description.
    if (typ == QLatin1String("marriage")) {
        QString kod = KodZdarzeniaZTypu(typTekst);
        if (!CzySlubSzczegolowy(kod))
            kod = RodzajSlubuZOpisu(typTekst);
        if (!kod.isEmpty()) {
            typ = kod;
            opis.clear();
        }
    }
    // role means that ImportujRole will have something to read, tresc that lines below carry
    // content of their own, czytane that any line known to the importer is there. The first two
    // keep an event without details from being dropped.
    bool pierwszaNotatka = true, role = false, tresc = false, czytane = false;
    for (const TGedNode* d : wezel->Podwezly()) {
        const QString& t = d->Tag();
        czytane = czytane || CzytanyWZdarzeniu(t);
        if (t == QLatin1String("NOTE") || t == QLatin1String("SNOTE")) {
            const QString n = TekstNotatki(d);
            TNotatkaEksportu rodzaj;
            if (JestNotatkaRol(n, rodzaj)) {
                role = true;
                continue;
            }
            // The first ordinary note joins the description and the others go into the note. Notes
            // that list godparents, witnesses or participants go into neither, as ImportujRole
            // turns them into rows.
            if (pierwszaNotatka) {
                DolaczTekst(opis, n, false);
                pierwszaNotatka = false;
            } else {
                Dopisz(notatka, n);
            }
        } else if (t == QLatin1String("ASSO") || t == QLatin1String("_GODP") || t == QLatin1String("_WITN")) {
            role = true;
        } else if (t == QLatin1String("ADDR") || t == QLatin1String("AGNC") || t == QLatin1String("_OCCU") || t == QLatin1String("SOUR") || t == QLatin1String("OBJE") || t == QLatin1String("_PHOTO")) {
            tresc = true;
        }
    }
    const QString wartosc = Przytnij(wezel->Wartosc());
    // The value stands in front of the description, since it is the fact itself, the occupation
    // for instance; a bare Y only affirms the event.
    if (!wartosc.isEmpty() && WielkieAscii(wartosc) != QLatin1String("Y"))
        DolaczTekst(opis, wartosc, true);
    // An agency no dictionary of the event's type takes (the employer of an
    // occupation, say) goes into the description rather than nowhere.
    const QString agnc = wartoscPod(agncWezel), occu = wartoscPod(occuWezel);
    const bool agencjaWSlowniku = !SlownikDlaZdarzenia(typ).isEmpty();
    if (!agnc.isEmpty() && !agencjaWSlowniku)
        DolaczTekst(opis, agnc, false);
    // The cause (of a death, say) is told in the description.
    DolaczTekst(opis, wartoscPod(causWezel), false);
    if (wezel->Tag() == QLatin1String("ADOP") && opis.isEmpty())
        opis = rsOpisAdopcji;
    // The age at the event: the person's own, or each partner's at a couple event.
    QString wiek = WiekZWezla(ageWezel);
    // Builds a text such as "mąż: 25, żona: 22", which RozbierzWiekPary can take apart again. An
    // age given directly under the event stands before them.
    for (const TGedNode* d : wezel->Podwezly()) {
        if (d->Tag() != QLatin1String("HUSB") && d->Tag() != QLatin1String("WIFE"))
            continue;
        const QString w = WiekWezla(d);
        if (!w.isEmpty())
            wiek += (wiek.isEmpty() ? QString() : QStringLiteral(", "))
                + Formatuj(d->Tag() == QLatin1String("HUSB") ? rsWiekMeza : rsWiekZony, {w});
    }
    tresc = tresc || !wiek.isEmpty();

    // An event with no date, place or description is dropped in two cases. A bare death, marriage,
    // divorce, annulment or engagement is told by the person's or the union's own state already; a
    // type that is not a key one needs roles or content to stay. A bare birth is therefore kept.
    if (DataPusta(data) && miejsce.isEmpty() && opis.isEmpty()) {
        static const QSet<QString> kBezSzczegolow = {QStringLiteral("death"), QStringLiteral("marriage"),
            QStringLiteral("divorce"), QStringLiteral("annulment"), QStringLiteral("engagement")};
        if (kBezSzczegolow.contains(typ) && !czytane)
            return 0;
        if (!JestZdarzeniemKluczowym(typ) && !role && !tresc)
            return 0;
    }
    const qint64 idMiejsca = MiejsceDlaNazwy(miejsce);
    if (idMiejsca > 0) {
        WspolrzedneMiejsca(idMiejsca, plac);
        NazwyObceMiejsca(idMiejsca, plac);
    }
    const bool osoba = zakres == QLatin1String("person");
    // The occupation item the dictionary stage would give the event, given
    // at once: updating every occupation event afterwards costs more than
    // inserting it.
    const qint64 zawod = typ == QLatin1String("occupation") ? PozycjaZawodu(opis) : 0;
    // The list is the importer's own, filled anew for each event: a row
    // allocates none.
    TKroParamy& p = paramyZdarzenia_;
    // 24 values, one per placeholder of the event statement; with another number Wstaw would send
    // each event through the slower way. Positions 5 to 15 belong to the date.
    p.resize(24);
    p[0] = ParamTekst(NowyUuid());
    p[1] = ParamTekst(typ);
    p[2] = ParamTekst(zakres);
    p[3] = osoba ? ParamLiczba(wlasciciel) : ParamNull();
    p[4] = osoba ? ParamNull() : ParamLiczba(wlasciciel);
    WstawParametryDaty(p, 5, data);
    p[16] = ParamIdLubNull(idMiejsca);
    // The place is written as text only when no place row was found or made, so the two columns
    // are not both filled.
    p[17] = idMiejsca > 0 ? ParamNull() : ParamTekstLubNull(miejsce);
    p[18] = ParamTekstLubNull(opis);
    p[19] = ParamTekstLubNull(notatka);
    p[20] = ParamTekst(kGedcom);
    p[21] = ParamTekst(srcId);
    p[22] = ParamTekstLubNull(wiek);
    p[23] = ParamIdLubNull(zawod);
    const qint64 id = Wstaw(wtZdarzenie, p);
    // Remembers occupation events that got no dictionary item, because the text was empty or too
    // long; the dictionary stage gets this list.
    if (typ == QLatin1String("occupation") && zawod <= 0)
        zawodyBezPozycji_.append(id);
    ++l_.Zdarzen;
    PoliczDate(data);

    if (adres)
        ImportujAdresZdarzenia(adres, id, idMiejsca, miejsce, opis);
    // Goes to the database only when there is something to link. An agency that no dictionary
    // takes was put into the description above, so it is not passed on here.
    if ((!agnc.isEmpty() && agencjaWSlowniku) || !occu.isEmpty())
        PowiazWpisZeSlownikami(Baza(), false, typ, id, occu, agencjaWSlowniku ? agnc : QString());
    const TOcenaFaktu ocena = OcenaFaktuZGedcom(wartoscPod(fstatus), wartoscPod(fpref), wartoscPod(proof));
    if (ocena.Wczytana)
        ZapiszOceneFaktu(Baza(), QStringLiteral("event"), id, ocena);
    // _GODP, _WITN, ASSO and the notes with headings are read a second time here, now that the
    // event has its id.
    if (role)
        ImportujRole(wezel, id);
    ImportujCytowania(wezel, QStringLiteral("event"), id);
    ImportujOdnosnikiDokumentow(wezel, QStringLiteral("event"), id, srcId);
    return id;
}

void TGedImporter::ImportujAdresZdarzenia(
    const TGedNode* wezel, qint64 idZdarzenia, qint64 idMiejsca, const QString& miejsce, const QString& opis)
{
    if (!wezel || idZdarzenia <= 0)
        return;
    TAdres a;
    const QString ctry = W(wezel, QStringLiteral("CTRY"));
    // The country decides how an address is split. It comes from CTRY, and failing that from the
    // place of the event.
    QString kod = KodKrajuZNazwy(ctry);
    if (kod.isEmpty())
        kod = KodKrajuMiejsca(Baza(), idMiejsca);
    const QString adr1 = W(wezel, QStringLiteral("ADR1")), post = W(wezel, QStringLiteral("POST"));
    const QString city = W(wezel, QStringLiteral("CITY")), stae = W(wezel, QStringLiteral("STAE"));
    const QString adr2 = W(wezel, QStringLiteral("ADR2"));
    const QString wartosc = Przytnij(wezel->Wartosc());
    bool pewny = false;
    // The structured form also when only the locality, region or country is
    // given (and the text, if any, holds nothing else): those parts are kept
    // as written.
    QString reszta = wartosc;
    // With CITY "A" and CTRY "B" the text "A, B" shrinks to a comma and then to nothing, so the
    // parts say all there is and the structured form is used. A street left over in the text sends
    // it to RozlozAdres instead.
    for (const QString& cz : {city, stae, ctry, adr2})
        if (!cz.isEmpty())
            reszta.replace(cz, QString(), Qt::CaseInsensitive);
    reszta.remove(u',');
    const bool tylkoCzesci = Przytnij(reszta).isEmpty();
    if (!adr1.isEmpty() || !post.isEmpty()
        || (tylkoCzesci && (!city.isEmpty() || !ctry.isEmpty() || !stae.isEmpty() || !adr2.isEmpty()))) {
        // An ADR1 that cannot be split goes whole into the street. a is made anew first, as the
        // failed attempt may have left parts in it.
        if (!adr1.isEmpty() && !RozlozAdres(adr1, kod, miejsce, a, pewny)) {
            a = TAdres();
            a.Ulica = adr1;
        }
        a.KodKraju = kod;
        a.Region = stae;
        a.Podregion.clear();
        a.Budynek = adr2;
        a.KodPocztowy = post;
        a.Kraj = ctry;
        a.Miejscowosc = city;
        a.AutoRozbior = TAdres::arSprawdzony;
        a.TekstOryginalny = wartosc;
        a.Notatka.clear();
    } else {
        // The result is not looked at: what could not be read stays empty, and the structured
        // lines below fill it in. What the text did give is not overwritten.
        RozlozAdres(wartosc, kod, miejsce, a, pewny);
        // The structured parts the file gives beside the text fill what the
        // text did not.
        if (Pusty(a.Miejscowosc))
            a.Miejscowosc = city;
        if (Pusty(a.Kraj))
            a.Kraj = ctry;
        if (Pusty(a.Region))
            a.Region = stae;
        if (Pusty(a.KodPocztowy))
            a.KodPocztowy = post;
        if (Pusty(a.Budynek))
            a.Budynek = adr2;
        if (Pusty(a.Ulica))
            a.Ulica = adr1;
    }
    // Decided before the place is filled in below. Such an address has only a locality, region or
    // country; it is stored by another function and does not become the description.
    const bool tylkoMiejscowosc = AdresPusty(a);
    if (tylkoMiejscowosc && Pusty(a.Miejscowosc) && Pusty(a.Kraj) && Pusty(a.Region))
        return;
    // A locality that is the event's place (or the first part of its name)
    // is that place, not a place of its own.
    const QString miejscowosc = WielkieAscii(Przytnij(a.Miejscowosc));
    const QString plac = WielkieAscii(miejsce);
    // With the event at "A, B" the locality "A" is the same place and "AB" is not, because a comma
    // has to follow. Another locality is looked up and may make a new place.
    if (!Pusty(a.Miejscowosc) && miejscowosc != plac
        && !(plac.startsWith(miejscowosc) && plac.mid(miejscowosc.size()).startsWith(u','))) {
        a.MiejsceId = MiejsceDlaNazwy(a.Miejscowosc);
    } else {
        a.Miejscowosc = miejsce;
        a.MiejsceId = idMiejsca;
    }
    // An id of 0 or less means that no address was stored, and the event is then left as it is.
    const qint64 idAdresu = tylkoMiejscowosc ? DodajAdresMiejscowosci(Baza(), a) : ZapiszAdres(Baza(), a);
    if (idAdresu <= 0)
        return;
    Baza().WykonajZ(QStringLiteral("UPDATE event SET address_id = ? WHERE id = ?"),
        {ParamLiczba(idAdresu), ParamLiczba(idZdarzenia)});
    // An address of only a locality, region or country tells no more than
    // the place: it does not become the description.
    if (Pusty(opis) && !tylkoMiejscowosc) {
        const QString tekst = FormatujAdres(a, true);
        if (!Pusty(tekst))
            Baza().WykonajZ(QStringLiteral("UPDATE event SET description = ? WHERE id = ?"),
                {ParamTekst(tekst), ParamLiczba(idZdarzenia)});
    }
}

void TGedImporter::DodajRole(qint64 idZdarzenia, int& kolejnosc, const QString& rola, const QString& osobaTekst,
    qint64 osoba, const QString& notatka)
{
    // A role needs a person or a text. The counter moves only for a row really written, so empty
    // items of a list leave no gap.
    if (Pusty(osobaTekst) && osoba <= 0)
        return;
    Wstaw(wtRola,
        {ParamLiczba(idZdarzenia), ParamIdLubNull(osoba), ParamTekstPola(osobaTekst), ParamTekst(rola),
            ParamTekstPola(notatka), ParamLiczba(kolejnosc)});
    ++kolejnosc;
}

void TGedImporter::ImportujRole(const TGedNode* wezel, qint64 idZdarzenia)
{
    if (!wezel || idZdarzenia < 1)
        return;
    // One counter runs through all kinds of lines, so the roles keep the order they have in the
    // file. A role put off takes its number at once, though its row comes later.
    int kolejnosc = 0;
    for (const TGedNode* d : wezel->Podwezly()) {
        if (d->Tag() == QLatin1String("ASSO")) {
            const QString x = Przytnij(d->Wartosc());
            const qint64 osoba = osoby_.value(x, 0);
            const QString tekst = W(d, QStringLiteral("PHRASE"));
            // ROLE decides: GODP and WITN give the known roles, another value with a phrase gives
            // the phrase in lower case, and anything else stays "other".
            QString rola = QStringLiteral("other");
            if (const TGedNode* r = d->ZnajdzPodwezel(QStringLiteral("ROLE"))) {
                const QString fraza = MaleLitery(W(r, QStringLiteral("PHRASE")));
                const QString v = WielkieAscii(Przytnij(r->Wartosc()));
                // GEDCOM has one code for both godparents, so the phrase is what tells a
                // godmother; without one the role is godfather.
                if (v == QLatin1String("GODP"))
                    rola = JestChrzestna(fraza) ? QStringLiteral("godmother") : QStringLiteral("godfather");
                else if (v == QLatin1String("WITN"))
                    rola = QStringLiteral("witness");
                else if (!fraza.isEmpty())
                    rola = fraza;
            }
            const QStringList n = Notatki(d);
            const QString notatka = n.isEmpty() ? QString() : Przytnij(n.first());
            if (osoba <= 0 && !x.isEmpty() && OsobaPliku(x)) {
                // A person further down the file: written once all persons are in.
                odlozoneRole_.append({idZdarzenia, x, rola, tekst, notatka, kolejnosc++});
                continue;
            }
            // Known persons and those given only by a phrase are written at once. So is a pointer
            // to a person not in the file, which leaves a row only if it has a phrase.
            DodajRole(idZdarzenia, kolejnosc, rola, tekst, osoba, notatka);
            continue;
        }
        if (d->Tag() == QLatin1String("_GODP") || d->Tag() == QLatin1String("_WITN")) {
            // The service dialects' lists of godparents and witnesses.
            const QString rola = d->Tag() == QLatin1String("_WITN") ? QStringLiteral("witness") : QStringLiteral("godfather");
            // These tags hold names parted by commas and no pointers, so each becomes a role with
            // a text and no person.
            for (const QString& p : Przytnij(d->Wartosc()).split(u','))
                DodajRole(idZdarzenia, kolejnosc, rola, Przytnij(p), 0, QString());
            continue;
        }
        if (d->Tag() != QLatin1String("NOTE") && d->Tag() != QLatin1String("SNOTE"))
            continue;
        const QString n = TekstNotatki(d);
        TNotatkaEksportu rodzaj;
        if (!JestNotatkaRol(n, rodzaj))
            continue;
        // The heading gives the role of the whole list. For the participants it is empty, because
        // each item there names a role of its own.
        const QString rolaNaglowka = rodzaj == neChrzestna ? QStringLiteral("godmother")
            : rodzaj == neSwiadkowie                       ? QStringLiteral("witness")
            : rodzaj == neUczestnicy                       ? QString()
                                                           : QStringLiteral("godfather");
        for (const QString& p : TekstPoDwukropku(n).split(u',')) {
            const QString item = Przytnij(p);
            // An item reads "role: person" and is cut at its first colon; one without a colon has
            // no role to store and is passed over.
            if (rodzaj == neUczestnicy) {
                const int dw = item.indexOf(u':');
                if (dw < 0)
                    continue;
                DodajRole(idZdarzenia, kolejnosc, Przytnij(item.left(dw)), Przytnij(item.mid(dw + 1)), 0, QString());
            } else {
                DodajRole(idZdarzenia, kolejnosc, rolaNaglowka, item, 0, QString());
            }
        }
    }
}

// ---------------------------------------------------------------- media and sources

QString TGedImporter::TekstSciezki(const QString& tekst) const
{
    QString s = Przytnij(tekst);
    // GEDCOM 7 writes a FILE as a URI: a local one names its path, and a
    // relative one has its special characters percent-encoded.
    if (wersja_.startsWith(u'7')) {
        if (s.startsWith(QLatin1String("file:"), Qt::CaseInsensitive)) {
            const QString lokalny = QUrl(s).toLocalFile();
            if (!lokalny.isEmpty())
                return lokalny;
        }
        if (!s.contains(QStringLiteral("://")))
            s = QUrl::fromPercentEncoding(s.toUtf8());
    }
    return s;
}

// Gives the path a document would have on disk, or an empty text for an address with "://", which
// is thus treated as having no file. It does not look at the disk; that is left to RozpoznajPlik.
QString TGedImporter::SciezkaDokumentu(const QString& tekst) const
{
    QString s = TekstSciezki(tekst);
    if (s.isEmpty() || s.contains(QStringLiteral("://")))
        return QString();
    s.replace(u'\\', u'/');
    // A drive letter, a share or a leading slash makes the path absolute, and it is not placed
    // below the folder. A relative one is cleaned, so "../x" comes out as a path outside the
    // folder and is judged as such.
    const bool dysk = s.size() >= 2 && s[1] == u':';
    if (dysk || s.startsWith(QStringLiteral("//")) || s.startsWith(u'/') || folder_.isEmpty())
        return s;
    return QDir::cleanPath(folder_ + s);
}

namespace {

// A path below a folder (both cleaned, the folder with its trailing '/').
bool WFolderze(const QString& sciezka, const QString& folder)
{
    // The trailing slash of the folder matters: "/a/b/" is no beginning of "/a/bc/x", while "/a/b"
    // would be.
    return !folder.isEmpty() && sciezka.startsWith(folder);
}

// Kernel and device trees, whose "files" are no documents.
bool WDrzewieSystemu(const QString& sciezka)
{
    return sciezka.startsWith(QLatin1String("/proc/")) || sciezka.startsWith(QLatin1String("/sys/"))
        || sciezka.startsWith(QLatin1String("/dev/"));
}

} // namespace

QString TGedImporter::FolderKanoniczny() const
{
    if (folder_.isEmpty())
        return QString();
    // Links on the way to the folder are resolved as well. The file's path is resolved too, and
    // comparing it with an unresolved folder would call files outside that are not.
    const QString k = QFileInfo(folder_).canonicalFilePath();
    return k.isEmpty() ? QString() : k + u'/';
}

// Sorts a path without opening the file: dpBrak when nothing is there, dpNieZwykly for what is
// never read, dpWolno inside the folder, and dpPoza for a plain file elsewhere, which
// DostepDoPliku settles by asking. The order of the tests is part of the rule.
TGedImporter::TDostepPliku TGedImporter::RozpoznajPlik(const QString& sciezka) const
{
    if (sciezka.isEmpty())
        return dpBrak;
    const QFileInfo fi(sciezka);
    if (!fi.exists())
        return dpBrak;
    // Every link resolved: what would be read.
    const QString kan = fi.canonicalFilePath();
    if (kan.isEmpty())
        return dpBrak;
    const QFileInfo cel(kan);
    // Tested before the folder, so a directory or a device is refused even inside it. Both the
    // resolved and the written path are held against the system trees.
    if (!cel.isFile() || WDrzewieSystemu(kan) || WDrzewieSystemu(QDir::cleanPath(fi.absoluteFilePath())))
        return dpNieZwykly;
    const QString folder = FolderKanoniczny();
    if (WFolderze(kan, folder))
        return dpWolno;
    // Written as lying in the folder, but a link leads out of it: never followed.
    if (WFolderze(QDir::cleanPath(fi.absoluteFilePath()), folder_)
        || WFolderze(QDir::cleanPath(fi.absoluteFilePath()), folder))
        return dpNieZwykly;
    return dpPoza;
}

TGedImporter::TDostepPliku TGedImporter::DostepDoPliku(const QString& sciezka)
{
    const TDostepPliku r = RozpoznajPlik(sciezka);
    if (r != dpPoza)
        return r;
    // Below 0 the question has not been put yet; the answer is then kept as 0 or 1 for the rest of
    // the import.
    if (zgodaNaPlikiPoza_ < 0) {
        // Asked once per import, with the number of such files in the whole file.
        QSet<QString> poza;
        std::function<void(const TGedNode*)> odwiedz = [&](const TGedNode* w) {
            for (const TGedNode* d : w->Podwezly()) {
                if (w->Tag() == QLatin1String("OBJE") && d->Tag() == QLatin1String("FILE")) {
                    const QString sc = SciezkaDokumentu(d->Wartosc());
                    if (RozpoznajPlik(sc) == dpPoza)
                        poza.insert(QFileInfo(sc).canonicalFilePath());
                }
                odwiedz(d);
            }
        };
        // With the reader there is no tree to walk, so the texts gathered in its first pass are
        // used. Paths go into the set fully resolved, and a file named in many lines counts once.
        if (czytnik_) {
            for (const QString& v : std::as_const(plikiDokumentow_)) {
                const QString sc = SciezkaDokumentu(v);
                if (RozpoznajPlik(sc) == dpPoza)
                    poza.insert(QFileInfo(sc).canonicalFilePath());
            }
        } else {
            odwiedz(plik_.Korzen());
        }
        // Without a callback the answer is no. The number shown is at least 1, because the path
        // that led to the question exists even if the walk did not count it.
        zgodaNaPlikiPoza_ = PlikiPozaFolderem && PlikiPozaFolderem(int(std::max<qsizetype>(poza.size(), 1))) ? 1 : 0;
    }
    return zgodaNaPlikiPoza_ ? dpWolno : dpOdmowa;
}

QVector<qint64> TGedImporter::ImportujDokumenty(const TGedNode* obje, const QString& etykieta)
{
    // Each FILE of the object is a document of its own.
    QVector<qint64> wynik;
    const int plikow = obje->LiczbaPodwezlow(QStringLiteral("FILE"));
    if (plikow == 0) {
        Uwaga(Formatuj(rsLogDokBezFile, {etykieta}));
        return wynik;
    }
    if (plikow > 1)
        Uwaga(FormatLiczbyZ(plikow, rsLogDokWielePlikow, {etykieta, plikow}));
    for (const TGedNode* file : obje->Podwezly()) {
        if (file->Tag() != QLatin1String("FILE"))
            continue;
        // Two FILE lines can lead to one media row when their contents are equal, so an id is
        // added only once.
        const qint64 id = ImportujDokument(obje, file, etykieta);
        if (id > 0 && !wynik.contains(id))
            wynik.append(id);
    }
    return wynik;
}

qint64 TGedImporter::ImportujDokument(const TGedNode* obje, const TGedNode* file, const QString& etykieta)
{
    const QString tekst = Przytnij(file->Wartosc());
    if (tekst.isEmpty()) {
        Uwaga(Formatuj(rsLogDokPustyFile, {etykieta}));
        return 0;
    }
    // FORM under the FILE line goes before the one under the object, where older files write it.
    // An empty one under FILE gives way, but is kept when the object has none either.
    const TGedNode* form = file->ZnajdzPodwezel(QStringLiteral("FORM"));
    if (!form || Pusty(form->Wartosc()))
        form = obje->ZnajdzPodwezel(QStringLiteral("FORM")) ? obje->ZnajdzPodwezel(QStringLiteral("FORM")) : form;
    const QString forma = form ? Przytnij(form->Wartosc()) : QString();
    const QString sciezka = SciezkaDokumentu(tekst);
    const TDostepPliku dostep = DostepDoPliku(sciezka);
    const bool jest = dostep == dpWolno;
    // The name gives the extension when it can; failing that FORM does, where "image/jpeg" gives
    // "jpeg", and after that "bin" is used, so the field is never empty.
    QString ext = RozszerzeniePlikuGed(tekst);
    if (ext.isEmpty()) {
        ext = MaleLitery(forma);
        const int kr = ext.indexOf(u'/');
        if (kr >= 0)
            ext = ext.mid(kr + 1);
    }
    if (ext.isEmpty())
        ext = QStringLiteral("bin");
    // A FORM with a slash is a media type already and serves when the extension is not known.
    QString mime = TypMime(ext);
    if (mime.isEmpty() && forma.contains(u'/'))
        mime = MaleLitery(forma);
    QString rodzaj = RodzajPliku(ext);
    if (form
        && (MaleLitery(W(form, QStringLiteral("MEDI"))) == QLatin1String("photo")
            || MaleLitery(W(form, QStringLiteral("TYPE"))) == QLatin1String("photo")))
        rodzaj = QStringLiteral("photo");
    QString sha;
    qint64 bajty = 0;
    if (jest) {
        // The file itself, not the links on its way.
        const QString kan = QFileInfo(sciezka).canonicalFilePath();
        sha = Sha256Pliku(kan);
        bajty = RozmiarPliku(kan);
    } else {
        // A file that is missing or not read gets a key made from its name in lower case, with a
        // prefix no real digest has. The same name met again then finds the same row.
        sha = QStringLiteral("ged-brak:") + Sha256Tekstu(MaleLitery(tekst));
        ++l_.BezPliku;
        Uwaga(Formatuj(dostep == dpNieZwykly ? rsLogPlikNieZwykly
                : dostep == dpOdmowa         ? rsLogPlikPozaFolderem
                                             : rsLogBrakPliku,
            {tekst}));
    }
    // One content is one row, whether it came with this file or was in the family before. The
    // existing row is returned unchanged, and the counter of documents written does not move.
    const qint64 istniejacy
        = Baza().LiczbaZ(QStringLiteral("SELECT COALESCE(MIN(id), 0) FROM media WHERE sha256 = ?"), {ParamTekst(sha)});
    if (istniejacy > 0)
        return istniejacy;
    // The title of the single file goes before that of the object, which may cover several files.
    QString tytul = W(file, QStringLiteral("TITL"));
    if (tytul.isEmpty())
        tytul = W(obje, QStringLiteral("TITL"));
    QString notatka;
    for (const QString& n : Notatki(obje))
        Dopisz(notatka, n);
    Baza().WykonajZ(QStringLiteral("INSERT INTO media(uuid, sha256, ext, mime, bytes, media_kind, display_name, title, "
                                "note, taken_at, src_system, src_id, src_path) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
                                "?, ?, ?)"),
        {ParamTekst(idMediow_->Nowy()), ParamTekst(sha), ParamTekst(ext), ParamTekstLubNull(mime), ParamLiczba(bajty),
            ParamTekst(rodzaj), ParamTekst(NazwaPlikuGed(TekstSciezki(tekst))), ParamTekstLubNull(tytul),
            ParamTekstLubNull(notatka), ParamTekstLubNull(W(obje, QStringLiteral("_MDATE"))), ParamTekst(kGedcom),
            ParamTekst(etykieta), ParamTekst(tekst)});
    ++l_.DokumentowWBazie;
    return db_.OstatniId();
}

void TGedImporter::ImportujDokumenty()
{
    for (int i = 0, n = LiczbaRekordow(); i < n; ++i) {
        if (TagRekordu(i) != QLatin1String("OBJE"))
            continue;
        const TGedNode* obje = Rekord(i);
        ++l_.DokumentowWPliku;
        const QString x = obje->Xref();
        QVector<qint64> id;
        NaRekordzie(x, [&] { id = ImportujDokumenty(obje, x); });
        // An object without a usable file leaves no entry, so pointers to it are later reported as
        // unknown. Of two objects with one cross-reference the first that gave a document is kept.
        if (!id.isEmpty() && !dokumenty_.contains(x))
            dokumenty_.insert(x, id);
    }
}

bool TGedImporter::WskaznikPusty(const QString& wartosc) const
{
    // GEDCOM 7's pointer to nothing.
    return wartosc == QLatin1String("VOID") && wersja_.startsWith(u'7');
}

void TGedImporter::ImportujRepozytoria()
{
    for (int i = 0, n = LiczbaRekordow(); i < n; ++i) {
        if (TagRekordu(i) != QLatin1String("REPO"))
            continue;
        const TGedNode* r = Rekord(i);
        NaRekordzie(r->Xref(), [&] {
            // The address: its text and the parts the text does not hold yet.
            QString adres;
            const TGedNode* addr = Pod(r, QStringLiteral("ADDR"));
            if (addr) {
                adres = Przytnij(addr->Wartosc());
                // Parts already contained in the address text are not repeated: with the text "A
                // 1, B" and CITY "B" only the parts not yet there follow, after a comma.
                for (const char* t : {"ADR1", "ADR2", "ADR3", "CITY", "STAE", "POST", "CTRY"}) {
                    const QString cz = W(addr, QLatin1String(t));
                    if (!cz.isEmpty() && !adres.contains(cz))
                        adres += (adres.isEmpty() ? QString() : QStringLiteral(", ")) + cz;
                }
            }
            QString dane, notatka;
            // Grouped by kind, telephones first, then e-mail, then fax, and each on a line of its
            // own. The lines of the record come before those of its address.
            for (const char* t : {"PHON", "EMAIL", "FAX"})
                for (const TGedNode* d : r->Podwezly())
                    if (d->Tag() == QLatin1String(t))
                        Dopisz(dane, Przytnij(d->Wartosc()));
            if (addr)
                for (const char* t : {"PHON", "EMAIL", "FAX"})
                    for (const TGedNode* d : addr->Podwezly())
                        if (d->Tag() == QLatin1String(t))
                            Dopisz(dane, Przytnij(d->Wartosc()));
            // A note under the contact heading goes back into the contact field without its
            // heading; the others are joined as the repository's note.
            for (const QString& n : Notatki(r)) {
                const QString t = Przytnij(n);
                TNotatkaEksportu rodzaj;
                if (RozpoznajNaglowekNotatki(t, rodzaj) && rodzaj == neKontakt)
                    Dopisz(dane, TekstPoDwukropku(t));
                else
                    Dopisz(notatka, t);
            }
            QString www = W(r, QStringLiteral("WWW"));
            if (www.isEmpty())
                www = W(addr, QStringLiteral("WWW"));
            Baza().WykonajZ(
                QStringLiteral("INSERT INTO repository(uuid, name, address, www, note, contact) VALUES (?, ?, ?, ?, "
                               "?, ?)"),
                {ParamTekst(NowyUuid()), ParamTekstLubNull(W(r, QStringLiteral("NAME"))), ParamTekstLubNull(adres),
                    ParamTekstLubNull(www), ParamTekstLubNull(notatka), ParamTekstLubNull(dane)});
            if (!repozytoria_.contains(r->Xref()))
                repozytoria_.insert(r->Xref(), db_.OstatniId());
            ++l_.Repozytoriow;
        });
    }
}

void TGedImporter::ImportujZrodla()
{
    // Has to come first: a source stores the row id of its repository, which is looked up in
    // repozytoria_.
    ImportujRepozytoria();
    for (int i = 0, n = LiczbaRekordow(); i < n; ++i)
        if (TagRekordu(i) == QLatin1String("SOUR")) {
            const TGedNode* s = Rekord(i);
            NaRekordzie(s->Xref(), [&] { ImportujZrodlo(s); });
        }
}

void TGedImporter::ImportujZrodlo(const TGedNode* s)
{
    ++l_.ZrodelWPliku;
    const QString x = s->Xref();
    // The title falls back on ABBR and then on a text with the cross-reference, so a source always
    // has something to be shown by.
    QString tytul = W(s, QStringLiteral("TITL"));
    if (tytul.isEmpty())
        tytul = W(s, QStringLiteral("ABBR"));
    if (tytul.isEmpty())
        tytul = Formatuj(rsZrodloBezTytulu, {x});
    // A note under the heading for the source type replaces _SRCTYPE, one for the call number
    // gives sygnatura, and other notes are added to the TEXT of the record.
    QString rodzaj = W(s, QStringLiteral("_SRCTYPE")), sygnatura, notatka = W(s, QStringLiteral("TEXT"));
    for (const QString& n : Notatki(s)) {
        const QString t = Przytnij(n);
        TNotatkaEksportu r;
        if (RozpoznajNaglowekNotatki(t, r) && r == neRodzajZrodla)
            rodzaj = TekstPoDwukropku(t);
        else if (RozpoznajNaglowekNotatki(t, r) && r == neSygnatura)
            sygnatura = TekstPoDwukropku(t);
        else
            Dopisz(notatka, t);
    }
    // The repository that keeps it, with the call number there.
    qint64 repozytorium = 0;
    // An unknown repository gives 0 and so no link. CALN is used only when no note has given the
    // call number.
    if (const TGedNode* repo = Pod(s, QStringLiteral("REPO"))) {
        repozytorium = repozytoria_.value(Przytnij(repo->Wartosc()), 0);
        if (sygnatura.isEmpty())
            sygnatura = W(repo, QStringLiteral("CALN"));
    }
    Baza().WykonajZ(QStringLiteral("INSERT INTO source(uuid, title, author, publication, note, source_type, "
                                "call_number, www, src_system, src_id, repository_id) VALUES (?, ?, ?, ?, ?, ?, ?, "
                                "?, ?, ?, ?)"),
        {ParamTekst(idZrodel_->Nowy()), ParamTekstLubNull(tytul), ParamTekstLubNull(W(s, QStringLiteral("AUTH"))),
            ParamTekstLubNull(W(s, QStringLiteral("PUBL"))), ParamTekstLubNull(notatka), ParamTekstLubNull(rodzaj),
            ParamTekstLubNull(sygnatura), ParamTekstLubNull(W(s, QStringLiteral("WWW"))), ParamTekst(kGedcom),
            ParamTekst(x), ParamIdLubNull(repozytorium)});
    const qint64 id = db_.OstatniId();
    // Only the two known words are taken from the file; anything else, and a file without the tag,
    // gets the level that goes with the source type.
    const QString p = W(s, QStringLiteral("_SRCLEVEL"));
    const QString poziom = p == QLatin1String("zbior") || p == QLatin1String("dokument") ? p : DomyslnyPoziomZrodla(rodzaj);
    Baza().WykonajZ(
        QStringLiteral("UPDATE source SET source_level = ? WHERE id = ?"), {ParamTekst(poziom), ParamLiczba(id)});
    // Citations are resolved through this map, so with a repeated cross-reference they go to the
    // first record, although both are written.
    if (!zrodla_.contains(x))
        zrodla_.insert(x, id);
    ++l_.ZrodelWBazie;
    ImportujOdnosnikiDokumentow(s, QStringLiteral("source"), id, x);
}

void TGedImporter::NowyRekordCytowan()
{
    // The entries point to lines of the record being imported, so they must not outlive it. A
    // citation's target belongs to one record, so nothing is missed by forgetting the earlier
    // ones.
    cytowania_.clear();
    cytowaniaWedlugKlucza_.clear();
}

bool TGedImporter::CytowaniePowtorzone(const QString& typCelu, qint64 idCelu, qint64 zrodlo, const TGedNode* s)
{
    // The rows of the same target and source: all of them while there are
    // few, else those the index links.
    auto kluczRzedu = [](qint64 cel, qint64 zr) { return quint64(cel) * 0x9E3779B97F4A7C15ull ^ quint64(zr); };
    // Up to 16 citations a plain walk is cheap. When the seventeenth is looked at, the first 16
    // are put into the index in one go, and each later one joins as it is added.
    constexpr std::size_t kBezIndeksu = 16;
    if (cytowania_.size() == kBezIndeksu && cytowaniaWedlugKlucza_.isEmpty())
        for (int i = 0; i < int(kBezIndeksu); ++i) {
            TCytowanieRekordu& c = cytowania_[std::size_t(i)];
            const quint64 k = kluczRzedu(c.IdCelu, c.Zrodlo);
            c.Nastepne = cytowaniaWedlugKlucza_.value(k, -1);
            cytowaniaWedlugKlucza_.insert(k, i);
        }
    const bool zIndeksem = cytowania_.size() >= kBezIndeksu;
    const quint64 klucz = kluczRzedu(idCelu, zrodlo);
    QString tekstWezla;
    // The cheap comparisons come first, and the texts of both lines are made only when target and
    // source agree. Comparing all of them also settles keys that are equal by chance.
    auto takieSamo = [&](TCytowanieRekordu& c) {
        if (c.IdCelu != idCelu || c.Zrodlo != zrodlo || c.TypCelu != typCelu)
            return false;
        if (tekstWezla.isNull())
            tekstWezla = TekstWezla(s);
        if (c.Tekst.isNull())
            c.Tekst = TekstWezla(c.Wezel);
        return c.Tekst == tekstWezla;
    };
    if (zIndeksem) {
        // The map holds the newest entry of a key, and Nastepne leads to the one before it; -1
        // ends the chain.
        for (int i = cytowaniaWedlugKlucza_.value(klucz, -1); i >= 0; i = cytowania_[std::size_t(i)].Nastepne)
            if (takieSamo(cytowania_[std::size_t(i)]))
                return true;
    } else {
        for (TCytowanieRekordu& c : cytowania_)
            if (takieSamo(c))
                return true;
    }
    // The text goes along if it was made for the comparison. Otherwise it stays null and is made
    // from the stored line when a later citation needs it.
    TCytowanieRekordu nowe {typCelu, idCelu, zrodlo, s, tekstWezla, -1};
    if (zIndeksem) {
        nowe.Nastepne = cytowaniaWedlugKlucza_.value(klucz, -1);
        cytowaniaWedlugKlucza_.insert(klucz, int(cytowania_.size()));
    }
    cytowania_.push_back(std::move(nowe));
    return false;
}

void TGedImporter::ImportujCytowania(const TGedNode* wlasciciel, const QString& typCelu, qint64 idCelu)
{
    if (!wlasciciel || idCelu <= 0)
        return;
    for (const TGedNode* s : wlasciciel->Podwezly()) {
        if (s->Tag() != QLatin1String("SOUR"))
            continue;
        // Only a pointer to an imported source makes a citation; a SOUR line with any other value
        // is passed over.
        const qint64 zrodlo = zrodla_.value(Przytnij(s->Wartosc()), 0);
        if (zrodlo <= 0)
            continue;
        // The same citation given again (under a name and the record, say)
        // is one row: the same target and source, and the same text of the
        // line with everything under it. The texts are made only for lines
        // that meet one of the same target and source.
        if (CytowaniePowtorzone(typCelu, idCelu, zrodlo, s))
            continue;
        const QString etykieta = typCelu + u' ' + QString::number(idCelu);
        // Confidence: _CONF, else QUAY, when it is a whole number (0 when
        // neither is); a number outside the 0..4 scale is left out with a
        // warning.
        // The first sub-line of each tag read below, found in one pass.
        const TGedNode *page = nullptr, *actNo = nullptr, *actType = nullptr, *actDate = nullptr, *confW = nullptr,
                       *quayW = nullptr, *mSource = nullptr, *mInfo = nullptr, *mEvid = nullptr, *tekst = nullptr,
                       *dane = nullptr;
        // The first line of each tag is found in one walk, sorted by length as in
        // ImportujZdarzenie, so a new tag has to go under the case of its own length.
        for (const TGedNode* d : s->Podwezly()) {
            const QString& t = d->Tag();
            auto pierwszy = [&](const TGedNode*& w, QStringView tag) {
                if (!w && t == tag)
                    w = d;
            };
            switch (t.size()) {
            case 4:
                pierwszy(page, u"PAGE");
                pierwszy(quayW, u"QUAY");
                pierwszy(tekst, u"TEXT");
                pierwszy(dane, u"DATA");
                break;
            case 5:
                pierwszy(confW, u"_CONF");
                break;
            case 6:
                pierwszy(actNo, u"_ACTNO");
                pierwszy(mInfo, u"_MINFO");
                pierwszy(mEvid, u"_MEVID");
                break;
            case 8:
                pierwszy(actType, u"_ACTTYPE");
                pierwszy(actDate, u"_ACTDATE");
                pierwszy(mSource, u"_MSOURCE");
                break;
            default:
                break;
            }
        }
        auto wartoscPod = [](const TGedNode* w) { return w ? Przytnij(w->Wartosc()) : QString(); };
        TKroParam pewnosc = ParamNull();
        const QString conf = wartoscPod(confW), quay = wartoscPod(quayW);
        qint64 n = 0;
        // _CONF "x" with QUAY "3" gives 3, as only a whole number is accepted. Neither being one
        // gives 0, while 7 is a number outside the scale, so it is stored as NULL with a warning.
        const QString uzyta = LiczbaCala(conf, n) ? conf : LiczbaCala(quay, n) ? quay : QString();
        if (uzyta.isEmpty())
            pewnosc = ParamLiczba(0);
        else if (n >= 0 && n <= 4)
            pewnosc = ParamLiczba(n);
        else
            Uwaga(Formatuj(rsLogWiarygodnosc, {etykieta, uzyta}));
        // TEXT directly under the citation goes first; the one under DATA is used when the former
        // is absent or blank. zTekstem remembers which line holds it, so that all TEXT lines there
        // are joined.
        const TGedNode* zTekstem = s;
        if (!tekst || Pusty(tekst->Wartosc()))
            if (const TGedNode* data = dane)
                if (const TGedNode* t2 = data->ZnajdzPodwezel(QStringLiteral("TEXT"))) {
                    tekst = t2;
                    zTekstem = data;
                }
        // Every TEXT line there, one after another.
        QString transkrypcja;
        if (tekst)
            for (const TGedNode* t : zTekstem->Podwezly())
                if (t->Tag() == QLatin1String("TEXT"))
                    Dopisz(transkrypcja, Przytnij(t->Wartosc()));
        QString jezyk = tekst ? JezykZGedcom(W(tekst, QStringLiteral("LANG"))) : QString();
        QString tlumaczenie, notatka;
        // Notes with the headings for a translation or the original language fill those fields,
        // and such a language replaces the one given under TEXT.
        for (const QString& nt : Notatki(s)) {
            const QString t = Przytnij(nt);
            TNotatkaEksportu r;
            if (RozpoznajNaglowekNotatki(t, r) && r == neTlumaczenie)
                tlumaczenie = TekstPoDwukropku(t);
            else if (RozpoznajNaglowekNotatki(t, r) && r == neJezykOryginalu)
                jezyk = JezykZGedcom(TekstPoDwukropku(t));
            else
                Dopisz(notatka, t);
        }
        // The id is known at once even when the row is still on its way to the thread, so the
        // documents of the citation can be linked to it next.
        const qint64 id = Wstaw(wtCytowanie,
            Wypelnij(paramyCytowania_,
                {ParamTekst(idCytowan_->Nowy()), ParamLiczba(zrodlo), ParamTekst(typCelu), ParamLiczba(idCelu),
                    ParamTekstLubNull(wartoscPod(page)), ParamTekstLubNull(wartoscPod(actNo)),
                    ParamTekstLubNull(wartoscPod(actType)), ParamTekstLubNull(wartoscPod(actDate)), pewnosc,
                    ParamTekst(NormalizujKod(KlasyZrodla, wartoscPod(mSource))),
                    ParamTekst(NormalizujKod(KlasyInformacji, wartoscPod(mInfo))),
                    ParamTekst(NormalizujKod(KlasyDowodu, wartoscPod(mEvid))), ParamTekstLubNull(transkrypcja),
                    ParamTekstLubNull(tlumaczenie), ParamTekstLubNull(jezyk), ParamTekstLubNull(notatka),
                    ParamTekst(kGedcom)}));
        ++l_.Cytowan;
        ImportujOdnosnikiDokumentow(s, QStringLiteral("citation"), id, etykieta);
    }
}

void TGedImporter::ImportujOdnosnikiDokumentow(
    const TGedNode* wlasciciel, const QString& typCelu, qint64 idCelu, const QString& etykieta)
{
    if (!wlasciciel || idCelu <= 0)
        return;
    // Most owners have no file line: nothing to build for them.
    bool saPliki = false;
    for (const TGedNode* o : wlasciciel->Podwezly())
        if (o->Tag() == QLatin1String("OBJE") || o->Tag() == QLatin1String("_PHOTO")) {
            saPliki = true;
            break;
        }
    if (!saPliki)
        return;
    // Counts the file lines of the owner, skipped ones too, so the numbers may have gaps but keep
    // the order. Several files of one line share its number.
    int nr = 0;
    const QString cel = typCelu + u'\t' + QString::number(idCelu);
    for (const TGedNode* o : wlasciciel->Podwezly()) {
        const bool zdjecie = o->Tag() == QLatin1String("_PHOTO");
        if (!zdjecie && o->Tag() != QLatin1String("OBJE"))
            continue;
        ++nr;
        // The role when the file gives none: portrait for _PHOTO, scan for an event or a citation,
        // attachment otherwise. _MROLE below replaces it.
        QString rola = zdjecie                              ? QStringLiteral("portrait")
            : typCelu == QLatin1String("event") || typCelu == QLatin1String("citation") ? QStringLiteral("scan")
                                                            : QStringLiteral("attachment");
        bool glowny = zdjecie;
        const QString v = Przytnij(o->Wartosc());
        QVector<qint64> media;
        // A value is a pointer to a document record; an empty one means that the document is
        // written inline below the line and has to be imported now.
        if (!v.isEmpty()) {
            media = dokumenty_.value(v);
            if (media.isEmpty() && WskaznikPusty(v))
                continue;
            if (media.isEmpty()) {
                Uwaga(Formatuj(rsLogNieznanyDok, {etykieta, v}));
                continue;
            }
        } else {
            // The files of a document written inline count as documents of
            // the file, each file once (one without a file counts too).
            bool bezPliku = true;
            // The set of names lasts for the whole import, so a file written inline under ten
            // events is one document in the file's count, as it is one row in the database.
            for (const TGedNode* file : o->Podwezly()) {
                if (file->Tag() != QLatin1String("FILE"))
                    continue;
                bezPliku = false;
                const QString plik = MaleLitery(Przytnij(file->Wartosc()));
                if (plik.isEmpty() || !dokumentyWiersza_.contains(plik)) {
                    ++l_.DokumentowWPliku;
                    if (!plik.isEmpty())
                        dokumentyWiersza_.insert(plik);
                }
            }
            if (bezPliku)
                ++l_.DokumentowWPliku;
            media = ImportujDokumenty(o, etykieta);
        }
        const QString r = MaleLitery(W(o, QStringLiteral("_MROLE")));
        if (!r.isEmpty())
            rola = r;
        if (WielkieAscii(W(o, QStringLiteral("_MPRIM"))) == QLatin1String("Y"))
            glowny = true;
        for (const qint64 medium : std::as_const(media)) {
            // Every target is a row of this import, so the links written
            // here are all the links it can have.
            const QString klucz = QString::number(medium) + u'\t' + cel;
            if (odnosniki_.contains(klucz)) {
                Uwaga(Formatuj(
                    rsLogPowtorzonyOdnosnik, {etykieta, v.isEmpty() ? Przytnij(W(o, QStringLiteral("FILE"))) : v}));
                continue;
            }
            // Each target keeps one primary file, the first one marked; a later one is linked as
            // an ordinary file.
            if (glowny && glowneOdnosniki_.contains(cel))
                glowny = false;
            Baza().WykonajZ(QStringLiteral("INSERT INTO media_link(media_id, target_type, target_id, role, caption, "
                                        "is_primary, sort_order) VALUES (?, ?, ?, ?, ?, ?, ?)"),
                {ParamLiczba(medium), ParamTekst(typCelu), ParamLiczba(idCelu), ParamTekst(rola),
                    ParamTekstLubNull(W(o, QStringLiteral("TITL"))), ParamLiczba(glowny ? 1 : 0), ParamLiczba(nr)});
            // Noted after the insert, so a link counts as written only when the database has taken
            // it.
            odnosniki_.insert(klucz);
            if (glowny)
                glowneOdnosniki_.insert(cel);
            glowny = false; // one primary file per line
            ++l_.Odnosnikow;
        }
    }
}

void TGedImporter::UstalWlascicieliPlikow()
{
    NaEtapie(rsEtapWlasciciele, [&] { UstalWlascicieliPlikowWBazie(); });
}

void TGedImporter::UstalWlascicieliPlikowWBazie()
{
    // The stage may take links away, and the counter for the report follows by the difference: 10
    // before and 8 after lower it by 2.
    const qint64 przed = db_.Liczba(QStringLiteral("SELECT COUNT(*) FROM media_link"));
    UstalZrodlaPlikowPoImporcie(db_);
    const qint64 po = db_.Liczba(QStringLiteral("SELECT COUNT(*) FROM media_link"));
    l_.Odnosnikow -= qint32(przed - po);
}
