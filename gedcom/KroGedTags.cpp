/*
 * Classifies GEDCOM tags: where a tag comes from, what the importer does with it and how it is
 * explained to the user. OpiszTag normalises a tag and tries the own and extension tables, then
 * the underscore case, the 7.0 list and the 5.5.1 lists; OpiszTagWKontekscie starts from that
 * answer and adjusts it for the parent, while TagDozwolony looks at the origin alone. The rest
 * turns program values into GEDCOM text and back: field keys, language codes, translation types,
 * note headings and double-year dates. Those writers and readers depend on each other's exact
 * wording and must change together.
 */
#include "gedcom/KroGedTags.h"

#include "app/KroJezyk.h"
#include "app/KroNapisy.h"
#include "core/KroAscii.h"
#include "core/KroDate.h"
#include "core/KroLitery.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>

#include <stdexcept>

namespace {

const TNapis rsStd551("krogedtags.rsstd551", "GEDCOM 5.5.1");
const TNapis rsStd7("krogedtags.rsstd7", "GEDCOM 7.0");
const TNapis rsStdMyHeritage("krogedtags.rsstdmyheritage", "MyHeritage (5.5.1)");
const TNapis rsStdAncestry("krogedtags.rsstdancestry", "Ancestry (5.5.1)");

const TNapis rsRodowodStandard("krogedtags.rsrodowodstandard", "standard");
const TNapis rsRodowodTylko551("krogedtags.rsrodowodtylko551", "tylko 5.5.1");
const TNapis rsRodowodTylko7("krogedtags.rsrodowodtylko7", "tylko 7.0");
const TNapis rsRodowodRozszerzenie("krogedtags.rsrodowodrozszerzenie", "rozszerzenie");
const TNapis rsRodowodWlasny("krogedtags.rsrodowodwlasny", "własne Kronikarium");
const TNapis rsRodowodNieznany("krogedtags.rsrodowodnieznany", "NIEZNANY");

// Shown in place of the markers #wiele and #starsze, which stand in the programy column of the
// extension table.
const TNapis rsProgramWiele("krogedtags.rsprogramwiele", "wiele programów");
const TNapis rsProgramStarsze("krogedtags.rsprogramstarsze", "starsze programy");

const TNapis rsRozszerzenieNieznane("krogedtags.rsrozszerzenienieznane", "rozszerzenie nieznane temu programowi");
const TNapis rsZnacznikTylko7("krogedtags.rsznaczniktylko7", "znacznik wprowadzony w GEDCOM 7.0");
const TNapis rsZnacznikUsunietyW7("krogedtags.rsznacznikusunietyw7", "znacznik z 5.5.1, usunięty w GEDCOM 7.0");
const TNapis rsZnacznikStandardu("krogedtags.rsznacznikstandardu", "znacznik standardu");
const TNapis rsZrodloTekstem(
    "krogedtags.rszrodlotekstem", "źródło zapisane tekstem, bez rekordu SOUR - program nie robi z niego cytowania");

// These headings are both written and read back: PrefiksNotatki puts one before a colon and
// RozpoznajNaglowekNotatki compares the text before the first colon with them. A heading with a
// colon of its own would therefore never be recognised.
const TNapis rsNotChrzestny("krogedtags.rsnotchrzestny", "Chrzestny");
const TNapis rsNotChrzestna("krogedtags.rsnotchrzestna", "Chrzestna");
const TNapis rsNotChrzestni("krogedtags.rsnotchrzestni", "Chrzestni");
const TNapis rsNotSwiadkowie("krogedtags.rsnotswiadkowie", "Świadkowie");
const TNapis rsNotUczestnicy("krogedtags.rsnotuczestnicy", "Uczestnicy");
const TNapis rsNotTlumaczenie("krogedtags.rsnottlumaczenie", "Tłumaczenie");
const TNapis rsNotRodzajZrodla("krogedtags.rsnotrodzajzrodla", "Rodzaj źródła");
const TNapis rsNotSygnatura("krogedtags.rsnotsygnatura", "Sygnatura");
const TNapis rsNotJezykOryginalu("krogedtags.rsnotjezykoryginalu", "Język oryginału");
const TNapis rsNotKontakt("krogedtags.rsnotkontakt", "Kontakt");

// JestChrzestna also compares with the literal "chrzestna", so a change of this default text has
// to be made there too.
const TNapis rsFrazaChrzestna("krogedtags.rsfrazachrzestna", "chrzestna");
const TNapis rsFrazaChrzestny("krogedtags.rsfrazachrzestny", "chrzestny");

// Meanings of the own and extension tags: one resource string per tag.
const TNapis rsTagMrole("krogedtags.rstag_mrole", "rola zdjęcia przy obiekcie: portret, skan, załącznik");
const TNapis rsTagMprim("krogedtags.rstag_mprim", "zdjęcie główne obiektu (Y)");
const TNapis rsTagStatus("krogedtags.rstag_status", "status związku: trwa, zakończony śmiercią, separacja, nieznany");
const TNapis rsTagActno("krogedtags.rstag_actno", "numer aktu w cytowaniu źródła");
const TNapis rsTagActtype("krogedtags.rstag_acttype", "rodzaj aktu w cytowaniu źródła (urodzenia, małżeństwa, zgonu)");
const TNapis rsTagActdate("krogedtags.rstag_actdate", "data sporządzenia aktu w cytowaniu źródła");
const TNapis rsTagConf("krogedtags.rstag_conf", "ocena wiarygodności w pięciostopniowej skali programu (0-4)");
const TNapis rsTagSrctype("krogedtags.rstag_srctype", "rodzaj źródła (akt prawny, księga metrykalna...)");
const TNapis rsTagSrclevel(
    "krogedtags.rstag_srclevel", "poziom źródła wg Millsa: zbior (księga, zbiór) albo dokument (pojedynczy dokument)");
const TNapis rsTagMdate("krogedtags.rstag_mdate", "data powstania zdjęcia lub dokumentu");
const TNapis rsTagLiving("krogedtags.rstag_living", "osoba żyje - fakt stwierdzony przez badacza (Y)");
const TNapis rsTagMsource("krogedtags.rstag_msource", "klasyfikacja Millsa - źródło: original, derivative, authored");
const TNapis rsTagMinfo(
    "krogedtags.rstag_minfo", "klasyfikacja Millsa - informacja: primary, secondary, indeterminate");
const TNapis rsTagMevid("krogedtags.rstag_mevid", "klasyfikacja Millsa - dowód: direct, indirect, negative");
const TNapis rsTagFstatus("krogedtags.rstag_fstatus", "status faktu: confirmed, probable, to_check, rejected");
const TNapis rsTagFpref("krogedtags.rstag_fpref", "fakt preferowany spośród kilku odczytów tego samego faktu (Y)");
const TNapis rsTagProof("krogedtags.rstag_proof", "uzasadnienie wniosku badacza (proof argument)");
const TNapis rsTagOccu("krogedtags.rstag_occu", "zawód wykonywany w tej pracy (słownik zawodów)");
const TNapis rsTagAlways("krogedtags.rstag_always", "forma imienia i nazwiska w innym języku pokazywana zawsze (Y)");
const TNapis rsTagMaiden("krogedtags.rstag_maiden", "nazwisko rodowe w formie imienia i nazwiska w innym języku");

const TNapis rsTagUid("krogedtags.rstag_uid", "identyfikator wewnętrzny rekordu");
const TNapis rsTagUpd("krogedtags.rstag_upd", "data ostatniej zmiany rekordu na serwerze");
const TNapis rsTagMarnm("krogedtags.rstag_marnm", "nazwisko po mężu");
const TNapis rsTagAka("krogedtags.rstag_aka", "inne używane nazwisko lub przezwisko");
const TNapis rsTagRtlsave("krogedtags.rstag_rtlsave", "ustawienie kierunku pisma przy zapisie");
const TNapis rsTagProjectguid("krogedtags.rstag_project_guid", "identyfikator drzewa w serwisie");
const TNapis rsTagExported(
    "krogedtags.rstag_exported_from_site_id", "identyfikator witryny, z której zrobiono eksport");
const TNapis rsTagApid("krogedtags.rstag_apid", "odnośnik do rekordu w bazie Ancestry");
const TNapis rsTagMttag("krogedtags.rstag_mttag", "etykieta użytkownika przypięta do osoby");
const TNapis rsTagMeta("krogedtags.rstag_meta", "dane techniczne rekordu");
const TNapis rsTagTid("krogedtags.rstag_tid", "identyfikator drzewa");
const TNapis rsTagPid("krogedtags.rstag_pid", "identyfikator osoby w serwisie");
const TNapis rsTagFrel("krogedtags.rstag_frel", "rodzaj pokrewieństwa dziecka wobec ojca");
const TNapis rsTagMrel("krogedtags.rstag_mrel", "rodzaj pokrewieństwa dziecka wobec matki");
const TNapis rsTagPrim("krogedtags.rstag_prim", "oznaczenie zdjęcia głównego");
const TNapis rsTagPhoto("krogedtags.rstag_photo", "wskazanie zdjęcia profilowego osoby");
const TNapis rsTagAlbum("krogedtags.rstag_album", "przypisanie zdjęcia do albumu");
const TNapis rsTagMilt("krogedtags.rstag_milt", "służba wojskowa");
const TNapis rsTagDeg("krogedtags.rstag_deg", "stopień naukowy");
const TNapis rsTagMedc("krogedtags.rstag_medc", "informacja medyczna");
const TNapis rsTagStat("krogedtags.rstag_stat", "status związku lub rekordu");
const TNapis rsTagTag("krogedtags.rstag_tag", "znacznik użytkownika");
const TNapis rsTagScbk("krogedtags.rstag_scbk", "oznaczenie pozycji w kronice");
const TNapis rsTagType("krogedtags.rstag_type", "własny rodzaj obiektu");
const TNapis rsTagName("krogedtags.rstag_name", "dodatkowa forma nazwiska");
const TNapis rsTagEmail("krogedtags.rstag_email", "adres poczty elektronicznej");
const TNapis rsTagGodp("krogedtags.rstag_godp", "rodzic chrzestny");
const TNapis rsTagWitn("krogedtags.rstag_witn", "świadek zdarzenia");
const TNapis rsTagFa1("krogedtags.rstag_fa1", "pole własne użytkownika (fakt nr 1)");
const TNapis rsTagFsftid("krogedtags.rstag_fsftid", "identyfikator osoby w FamilySearch");

// One row of the own or extension table. Both tables share this shape so that Znajdz can search
// either and OpiszTag can fill its answer from one piece of code.
struct TWierszTagu {
    // Compared exactly with a tag that PrzytnijTag has upper-cased, so it must be in capitals and
    // keep its leading underscore.
    const char* tag;
    // The general handling, without regard to the parent; ObslugaWKontekscie may replace it.
    TObslugaTagu obsluga;
    // Program names shown as they stand, or a marker beginning with # that OpiszTag replaces with
    // a translatable phrase.
    const char* programy;
    // The tag named as the counterpart, or an empty text when the row names none.
    const char* odpowiednik;
    // A pointer, so the text is fetched when a tag is described and not when the table is built.
    // OpiszTag dereferences it unchecked, so every row needs one.
    const TNapis* znaczenie;
};

// The position of a row is the index taken by TagWlasny and UrnTaguWlasnego, and the size is what
// LiczbaTagowWlasnych returns. A new row therefore shows up in any loop over those functions
// without further changes.
const TWierszTagu kWlasne[] = {
    {"_MROLE", obWchodzi, "Kronikarium", "", &rsTagMrole},
    {"_MPRIM", obWchodzi, "Kronikarium", "", &rsTagMprim},
    {"_STATUS", obWchodzi, "Kronikarium", "", &rsTagStatus},
    {"_ACTNO", obWchodzi, "Kronikarium", "", &rsTagActno},
    {"_ACTTYPE", obWchodzi, "Kronikarium", "", &rsTagActtype},
    {"_ACTDATE", obWchodzi, "Kronikarium", "", &rsTagActdate},
    {"_CONF", obWchodzi, "Kronikarium", "QUAY", &rsTagConf},
    {"_SRCTYPE", obWchodzi, "Kronikarium", "", &rsTagSrctype},
    {"_SRCLEVEL", obWchodzi, "Kronikarium", "", &rsTagSrclevel},
    {"_MDATE", obWchodzi, "Kronikarium", "", &rsTagMdate},
    {"_LIVING", obWchodzi, "Kronikarium", "", &rsTagLiving},
    {"_MSOURCE", obWchodzi, "Kronikarium", "", &rsTagMsource},
    {"_MINFO", obWchodzi, "Kronikarium", "", &rsTagMinfo},
    {"_MEVID", obWchodzi, "Kronikarium", "", &rsTagMevid},
    {"_FSTATUS", obWchodzi, "Kronikarium", "", &rsTagFstatus},
    {"_FPREF", obWchodzi, "Kronikarium", "", &rsTagFpref},
    {"_PROOF", obWchodzi, "Kronikarium", "", &rsTagProof},
    {"_OCCU", obWchodzi, "Kronikarium", "", &rsTagOccu},
    {"_ALWAYS", obWchodzi, "Kronikarium", "", &rsTagAlways},
    {"_MAIDEN", obWchodzi, "Kronikarium", "", &rsTagMaiden},
};

// Handling here is the answer without a parent. For _FREL, _MREL, _MARNM and _AKA the rules in
// ObslugaWKontekscie give a different one depending on where the tag stands.
const TWierszTagu kRozszerzenia[] = {
    {"_UID", obPomijany, "MyHeritage, Gramps, FTM", "UID", &rsTagUid},
    {"_UPD", obPomijany, "MyHeritage", "CHAN", &rsTagUpd},
    {"_MARNM", obWymagaDecyzji, "MyHeritage, Legacy", "", &rsTagMarnm},
    {"_AKA", obWymagaDecyzji, "#wiele", "", &rsTagAka},
    {"_RTLSAVE", obPomijany, "MyHeritage", "", &rsTagRtlsave},
    {"_PROJECT_GUID", obPomijany, "MyHeritage", "", &rsTagProjectguid},
    {"_EXPORTED_FROM_SITE_ID", obPomijany, "MyHeritage", "", &rsTagExported},
    {"_APID", obPomijany, "Ancestry", "", &rsTagApid},
    {"_MTTAG", obWymagaDecyzji, "Ancestry", "", &rsTagMttag},
    {"_META", obPomijany, "Ancestry", "", &rsTagMeta},
    {"_TID", obPomijany, "Ancestry", "", &rsTagTid},
    {"_PID", obPomijany, "Ancestry", "", &rsTagPid},
    {"_FREL", obWchodzi, "FTM, Ancestry", "PEDI", &rsTagFrel},
    {"_MREL", obWchodzi, "FTM, Ancestry", "PEDI", &rsTagMrel},
    {"_PRIM", obWymagaDecyzji, "#wiele", "", &rsTagPrim},
    {"_PHOTO", obWchodzi, "MyHeritage, FTM", "OBJE", &rsTagPhoto},
    {"_ALBUM", obPomijany, "MyHeritage", "", &rsTagAlbum},
    {"_MILT", obWymagaDecyzji, "FTM, Legacy", "EVEN", &rsTagMilt},
    {"_DEG", obWymagaDecyzji, "FTM", "EVEN", &rsTagDeg},
    {"_MEDC", obWymagaDecyzji, "FTM", "EVEN", &rsTagMedc},
    {"_STAT", obWymagaDecyzji, "Legacy", "", &rsTagStat},
    {"_TAG", obWymagaDecyzji, "Legacy", "", &rsTagTag},
    {"_SCBK", obPomijany, "#wiele", "", &rsTagScbk},
    {"_TYPE", obWymagaDecyzji, "MyHeritage", "TYPE", &rsTagType},
    {"_NAME", obWymagaDecyzji, "#wiele", "", &rsTagName},
    {"_EMAIL", obPomijany, "#starsze", "EMAIL", &rsTagEmail},
    {"_GODP", obWymagaDecyzji, "#wiele", "ASSO", &rsTagGodp},
    {"_WITN", obWymagaDecyzji, "#wiele", "ASSO", &rsTagWitn},
    {"_FA1", obWymagaDecyzji, "Ancestry", "FACT", &rsTagFa1},
    {"_FSFTID", obPomijany, "FamilySearch", "", &rsTagFsftid},
};

// Turns a space-separated tag list into a set for quick lookups. The key is the address of the
// text, not its contents, so pass one of the constant arrays below and never a temporary buffer,
// whose address could be reused for another list.
const QSet<QString>& Lista(const char* tekst)
{
    // Each table is built once from its space-separated text.
    static thread_local QHash<const char*, QSet<QString>> listy;
    // The hash is kept per thread, so no lock is needed; the price is that each thread builds its
    // own sets.
    auto it = listy.find(tekst);
    if (it == listy.end()) {
        const QStringList tagi = QString::fromLatin1(tekst).split(u' ', Qt::SkipEmptyParts);
        it = listy.insert(tekst, QSet<QString>(tagi.begin(), tagi.end()));
    }
    // The reference points into the hash. Use it before calling Lista with another list, because
    // inserting a new entry can move the ones already there.
    return *it;
}

// The pieces are joined by the compiler, so each one but the last must end with a space. Without
// it BURI and CALN would become the single tag BURICALN and neither would be found.
const char kStandardowe[]
    = "ABBR ADDR ADOP ADR1 ADR2 ADR3 AFN AGE AGNC ALIA ANCE ANCI ANUL ASSO AUTH BAPL BAPM BARM BASM BIRT BLES BURI "
      "CALN CAST CAUS CENS CHAN CHAR CHIL CHR CHRA CITY CONC CONF CONL CONT COPR CORP CREM CTRY DATA DATE DEAT DESC "
      "DESI DEST DIV DIVF DSCR EDUC EMAIL EMIG ENDL ENGA EVEN FACT FAM FAMC FAMF FAMS FAX FCOM FILE FONE FORM GEDC "
      "GIVN GRAD HEAD HUSB IDNO IMMI INDI LANG LATI LEGA LONG MAP MARB MARC MARL MARR MARS MEDI NAME NATI NATU NCHI "
      "NICK NMR NOTE NPFX NSFX OBJE OCCU ORDI ORDN PAGE PEDI PHON PLAC POST PROB PROP PUBL QUAY REFN RELA RELI REPO "
      "RESI RESN RETI RFN RIN ROLE ROMN SEX SLGC SLGS SOUR SPFX SSN STAE STAT SUBM SUBN SURN TEMP TEXT TIME TITL TRLR "
      "TYPE VERS WIFE WILL WWW";
// Has an effect just for tags that also stand in kStandardowe, since OpiszTag looks here inside
// that branch.
const char kUsunieteW7[] = "AFN RFN RIN SUBN ANCI DESI FONE ROMN CHRA";
// Looked up before kStandardowe, so a tag on both lists gets its answer from this one.
const char kNoweW7[] = "SNOTE SCHMA TAG EXID UID CREA INIL TRAN PHRASE MEDI";
// Takes precedence over kDoBazy when OpiszTag chooses the handling.
const char kStrukturalne[] = "HEAD TRLR GEDC VERS FORM CHAR CONT CONC INDI FAM SOUR REPO OBJE SUBM NOTE DATA";
// Standard tags that are neither here nor in kStrukturalne or kPomijane end up as obWymagaDecyzji.
const char kDoBazy[]
    = "NAME GIVN SURN SPFX NPFX NSFX NICK SEX BIRT CHR BAPM DEAT BURI CREM RESI OCCU EDUC EMIG IMMI NATU CENS GRAD "
      "RETI EVEN MARR DIV ENGA MARB ANUL DATE PLAC HUSB WIFE CHIL FAMS FAMC PEDI ADOP PAGE TEXT QUAY TITL AUTH PUBL "
      "CAUS FILE TYPE FACT RELI NATI CAST PROP IDNO SSN DSCR EMAIL PHON WWW ADDR ADR1 ADR2 CITY POST CTRY AGNC AGE";
// Applied last in OpiszTag and overrides the other lists. CHAN, for one, is in neither
// kStrukturalne nor kDoBazy and would otherwise come out as obWymagaDecyzji.
const char kPomijane[] = "RIN RFN AFN REFN CHAN";

// Linear search over a half-open range: doW points one past the last row. The comparison is
// case-sensitive, so t must already be normalised; nullptr means no row.
const TWierszTagu* Znajdz(const TWierszTagu* od, const TWierszTagu* doW, const QString& t)
{
    for (const TWierszTagu* w = od; w != doW; ++w)
        if (t == QLatin1String(w->tag))
            return w;
    return nullptr;
}

// Finds the row and tells by which table held it whether the tag is the program's own or a foreign
// extension. The own table is searched first and would win over a duplicate; rodowod is left
// untouched when the result is nullptr.
const TWierszTagu* WierszWlasnyLubRozszerzenia(const QString& t, TRodowodTagu& rodowod)
{
    if (const TWierszTagu* w = Znajdz(std::begin(kWlasne), std::end(kWlasne), t)) {
        rodowod = rdWlasny;
        return w;
    }
    if (const TWierszTagu* w = Znajdz(std::begin(kRozszerzenia), std::end(kRozszerzenia), t)) {
        rodowod = rdRozszerzenie;
        return w;
    }
    return nullptr;
}

// The common form for all tag lookups here: " _mrole " becomes "_MROLE". Just ASCII letters change
// case.
QString PrzytnijTag(const QString& tag)
{
    return WielkieAscii(Przytnij(tag));
}

// The handling the importer gives a tag under a parent, where it differs
// from the tag's general handling: the header's lines are the reader's, and
// these contents are left unread.
bool ObslugaWKontekscie(const QString& t, const QString& k, TObslugaTagu& obsluga)
{
    // Tag and parent must both match exactly, except that a null kontekst accepts any parent.
    struct TRegula {
        const char* tag;
        const char* kontekst; // nullptr: every context
        TObslugaTagu obsluga;
    };
    // The first matching row wins, so a row for a given parent must stand above the nullptr row of
    // the same tag. NICK under NAME is obWchodzi and under INDI falls through to obWymagaDecyzji;
    // with the two rows swapped the NAME row would never be reached.
    static const TRegula kReguly[] = {
        // The header: the reader takes it in, nothing is lost.
        {"GEDC", "HEAD", obStruktura},
        {"SOUR", "HEAD", obStruktura},
        {"DEST", "HEAD", obStruktura},
        {"DATE", "HEAD", obStruktura},
        {"FILE", "HEAD", obStruktura},
        {"LANG", "HEAD", obStruktura},
        {"SUBM", "HEAD", obStruktura},
        {"SCHMA", "HEAD", obStruktura},
        {"COPR", "HEAD", obPomijany},
        {"NOTE", "HEAD", obPomijany},
        {"PLAC", "HEAD", obPomijany},
        {"SUBN", "HEAD", obPomijany},
        {"TAG", "SCHMA", obStruktura},
        {"NAME", "SOUR", obStruktura}, // HEAD.SOUR.NAME; a source record has no NAME
        {"CORP", "SOUR", obStruktura},
        {"TIME", "DATE", obPomijany},
        // Submitters are not read; they hold nothing of the family.
        {"NAME", "SUBM", obPomijany},
        {"ADDR", "SUBM", obPomijany},
        {"EMAIL", "SUBM", obPomijany},
        {"PHON", "SUBM", obPomijany},
        {"WWW", "SUBM", obPomijany},
        {"UID", nullptr, obPomijany},
        {"EXID", nullptr, obPomijany},
        // Left unread by the importer.
        {"NPFX", nullptr, obWymagaDecyzji},
        // A nickname is read on a NAME, a cause and an age on an event.
        {"NICK", "NAME", obWchodzi},
        {"NICK", nullptr, obWymagaDecyzji},
        {"CAUS", "INDI", obWymagaDecyzji},
        {"CAUS", "FAM", obWymagaDecyzji},
        {"AGE", "HUSB", obWchodzi},
        {"AGE", "WIFE", obWchodzi},
        {"AGE", "INDI", obWymagaDecyzji},
        {"AGE", "FAM", obWymagaDecyzji},
        {"AGE", "ASSO", obWymagaDecyzji},
        // Coordinates of a place, the region of an address.
        {"MAP", "PLAC", obWchodzi},
        {"LATI", "MAP", obWchodzi},
        {"LONG", "MAP", obWchodzi},
        {"STAE", "ADDR", obWchodzi},
        // The phrases GEDCOM 7 gives beside a date, a person at an event,
        // a role, a name's type and an age.
        {"PHRASE", "DATE", obWchodzi},
        {"PHRASE", "ASSO", obWchodzi},
        {"PHRASE", "ROLE", obWchodzi},
        {"PHRASE", "TYPE", obWchodzi},
        {"PHRASE", "AGE", obWchodzi},
        // The user's own number of a person.
        {"REFN", "INDI", obWchodzi},
        // A child's relation to each parent is read under FAM.CHIL only.
        {"_FREL", "CHIL", obWchodzi},
        {"_MREL", "CHIL", obWchodzi},
        {"_FREL", nullptr, obWymagaDecyzji},
        {"_MREL", nullptr, obWymagaDecyzji},
        // Married and other surnames are read on a NAME only.
        {"_MARNM", "NAME", obWchodzi},
        {"_AKA", "NAME", obWchodzi},
        // Repositories and a source's call number there.
        {"CALN", "REPO", obWchodzi},
        {"CALN", nullptr, obWymagaDecyzji},
        {"ADOP", "FAM", obWymagaDecyzji},
        // The events a source records, and the event a citation names.
        {"EVEN", "DATA", obWymagaDecyzji},
        {"EVEN", "SOUR", obWymagaDecyzji},
        // A person's associations have no place in the family.
        {"ASSO", "INDI", obWymagaDecyzji},
        {"ASSO", "FAM", obWymagaDecyzji},
        {"ASSO", nullptr, obWchodzi}, // the persons at an event
        {"ROLE", "ASSO", obWchodzi},
        {"RELA", nullptr, obWymagaDecyzji},
    };
    for (const TRegula& r : kReguly) {
        if (t != QLatin1String(r.tag))
            continue;
        if (r.kontekst && k != QLatin1String(r.kontekst))
            continue;
        obsluga = r.obsluga;
        return true;
    }
    // Couple events: only MARR, DIV, ENGA, MARB and ANUL become union events.
    if (k == u"FAM") {
        // Personal events and facts placed under a family. BIRT, for example, is obWchodzi in
        // general but obWymagaDecyzji here, while MARR is not on the list and keeps its general
        // handling.
        static const QStringList kOsobowe
            = QString::fromLatin1("BIRT CHR BAPM DEAT BURI CREM RESI OCCU EDUC EMIG IMMI NATU CENS GRAD RETI EVEN FACT")
                  .split(u' ');
        if (kOsobowe.contains(t)) {
            obsluga = obWymagaDecyzji;
            return true;
        }
    }
    // obsluga has not been written at this point, so the caller may read it after true alone.
    return false;
}

// The order must follow the values of TNotatkaEksportu: NaglowekNotatki uses the value as an
// index, and RozpoznajNaglowekNotatki casts the index back to the enum.
const TNapis* const kNaglowki[] = {&rsNotChrzestny, &rsNotChrzestna, &rsNotChrzestni, &rsNotSwiadkowie,
    &rsNotUczestnicy, &rsNotTlumaczenie, &rsNotRodzajZrodla, &rsNotSygnatura, &rsNotJezykOryginalu, &rsNotKontakt};
constexpr int kLiczbaNaglowkow = int(std::size(kNaglowki));

// The heading rule: the text before the first colon, trimmed, equals a word
// (Polish or current) ignoring case, or the Polish word is the original of
// its translation in an installed catalogue.
bool NaglowekPasuje(const QString& h, const QString& polski, const QString& biezacy, const QStringList& oryginaly)
{
    // The first two comparisons serve notes written in Polish or in the current language. The
    // third serves a heading in some other installed language: oryginaly holds the Polish
    // originals of the heading, and that lookup is case-sensitive.
    return RowneBezWielkosci(h, polski) || RowneBezWielkosci(h, biezacy) || oryginaly.contains(polski);
}

} // namespace

QString NazwaStandardu(TStandardGed standard)
{
    switch (standard) {
    case sgGed7:
        return rsStd7;
    case sgMyHeritage:
        return rsStdMyHeritage;
    case sgAncestry:
        return rsStdAncestry;
    // Covers plain 5.5.1 and any value not listed above.
    default:
        return rsStd551;
    }
}

// Describes a tag without regard to its place in the file. The order of the checks matters: known
// underscore tags must be found in the tables before the general underscore branch calls them
// unknown. A tag found nowhere returns with its normalised name and the defaults of TOpisTagu.
TOpisTagu OpiszTag(const QString& tag)
{
    TOpisTagu opis;
    const QString t = PrzytnijTag(tag);
    opis.Tag = t;
    // A separate variable, copied to the result just when a row is found.
    TRodowodTagu rodowod = rdNieznany;
    if (const TWierszTagu* w = WierszWlasnyLubRozszerzenia(t, rodowod)) {
        opis.Rodowod = rodowod;
        opis.Obsluga = w->obsluga;
        opis.Znaczenie = w->znaczenie->Tekst();
        const QString programy = QString::fromUtf8(w->programy);
        // "#wiele" and "#starsze" are internal markers and must not reach the user, so they are
        // replaced with translated phrases; other texts are program names and pass unchanged.
        opis.Programy = programy == u"#wiele" ? rsProgramWiele.Tekst()
            : programy == u"#starsze"         ? rsProgramStarsze.Tekst()
                                              : programy;
        opis.Odpowiednik = QString::fromLatin1(w->odpowiednik);
        return opis;
    }
    // An extension in neither table: just the explanation is set, and origin and handling keep
    // their defaults.
    if (t.startsWith(u'_')) {
        opis.Znaczenie = rsRozszerzenieNieznane;
        return opis;
    }
    if (Lista(kNoweW7).contains(t)) {
        opis.Rodowod = rdTylko7;
        opis.Znaczenie = rsZnacznikTylko7;
        return opis;
    }
    if (Lista(kStandardowe).contains(t)) {
        if (Lista(kUsunieteW7).contains(t)) {
            opis.Rodowod = rdTylko551;
            opis.Znaczenie = rsZnacznikUsunietyW7;
        } else {
            opis.Rodowod = rdStandard;
            opis.Znaczenie = rsZnacznikStandardu;
        }
        // The structural list is asked first, then the list of tags that are read, and what is
        // left needs the user's decision. NAME gives obWchodzi, HEAD gives obStruktura, and LANG,
        // on neither list, gives obWymagaDecyzji.
        opis.Obsluga = Lista(kStrukturalne).contains(t) ? obStruktura
            : Lista(kDoBazy).contains(t)                ? obWchodzi
                                                        : obWymagaDecyzji;
        if (Lista(kPomijane).contains(t))
            opis.Obsluga = obPomijany;
    }
    return opis;
}

// Lists the parents under which a SOUR line is not read as a citation; any other parent, including
// an empty one, answers true. OpiszTagWKontekscie relies on it so that such lines are reported as
// needing a decision.
bool CytowaniaCzytanePod(const QString& tag)
{
    static const QSet<QString> kBez = {QStringLiteral("FAMC"), QStringLiteral("FAMS"), QStringLiteral("ASSO"),
        QStringLiteral("CHIL"), QStringLiteral("HUSB"), QStringLiteral("WIFE"), QStringLiteral("PLAC"),
        QStringLiteral("OBJE"), QStringLiteral("NOTE"), QStringLiteral("SNOTE"), QStringLiteral("REPO"),
        QStringLiteral("ADDR"), QStringLiteral("ALIA"), QStringLiteral("SUBM")};
    return !kBez.contains(PrzytnijTag(tag));
}

// Adjusts the general description for the parent. The context is one tag, such as NAME, or a
// dotted path, such as PLAC.TRAN; it is trimmed but not upper-cased, so it must come in capitals.
// The checks run from the most particular to the general and several return early, so their order
// decides the answer. At the end, DATE under _MILT turns from obWchodzi into obWymagaDecyzji,
// because _MILT itself waits for a decision.
TOpisTagu OpiszTagWKontekscie(const QString& tag, const QString& kontekst)
{
    TOpisTagu opis = OpiszTag(tag);
    const QString k = Przytnij(kontekst);
    // Under a source given as plain text just the continuation lines keep their handling, since
    // CONC and CONT are part of the text itself. Everything else there needs a decision.
    if (k.endsWith(QLatin1String(kPrzyrostekTekstu))) {
        if (opis.Tag == u"SOUR")
            opis.Znaczenie = rsZrodloTekstem;
        if (opis.Tag != u"CONC" && opis.Tag != u"CONT")
            opis.Obsluga = obWymagaDecyzji;
        return opis;
    }
    // Limited to a context of a single tag; dotted paths are dealt with below. This must precede
    // the rule table, which has no row for SOUR under these parents and would leave it as
    // obStruktura.
    if (opis.Tag == u"SOUR" && !k.contains(u'.') && !CytowaniaCzytanePod(k)) {
        opis.Obsluga = obWymagaDecyzji;
        return opis;
    }
    // The dot is required so that a context consisting of one tag is not caught by its ending and
    // still reaches the rules below.
    if ((k.endsWith(QLatin1String(kPrzyrostekPowiazania)) || k.endsWith(QLatin1String(kPrzyrostekCytowania)))
        && k.contains(u'.')) {
        if (opis.Tag != u"CONC" && opis.Tag != u"CONT")
            opis.Obsluga = obWymagaDecyzji;
        return opis;
    }
    // Translations of places and names, and their language, are read in these places alone.
    // Without this, TRAN would keep the answer of the 7.0 list and LANG would stay at
    // obWymagaDecyzji.
    if ((opis.Tag == u"TRAN" && (k == u"PLAC" || k == u"NAME"))
        || (opis.Tag == u"LANG" && (k == u"PLAC.TRAN" || k == u"NAME.TRAN" || k == u"TEXT"))) {
        opis.Obsluga = obWchodzi;
        return opis;
    }
    // Left without a value on purpose of the next line: it is read just when ObslugaWKontekscie
    // returns true and has set it.
    TObslugaTagu obsluga;
    if (ObslugaWKontekscie(opis.Tag, k, obsluga))
        opis.Obsluga = obsluga;
    // The lines under an extension the importer does not read go with it:
    // nothing of them is written unless the user maps it.
    if (k.startsWith(u'_') && opis.Obsluga == obWchodzi && OpiszTag(k).Obsluga == obWymagaDecyzji)
        opis.Obsluga = obWymagaDecyzji;
    return opis;
}

// Takes an int, and any number outside the known origins gets the label for unknown.
QString EtykietaRodowodu(int rodowod)
{
    switch (rodowod) {
    case rdStandard:
        return rsRodowodStandard;
    case rdTylko551:
        return rsRodowodTylko551;
    case rdTylko7:
        return rsRodowodTylko7;
    case rdRozszerzenie:
        return rsRodowodRozszerzenie;
    case rdWlasny:
        return rsRodowodWlasny;
    default:
        return rsRodowodNieznany;
    }
}

// Decides by origin whether a tag may appear under a standard. RIN passes for all but 7.0, SNOTE
// for 7.0 alone. The own tag _MROLE is refused by plain 5.5.1, and the foreign _UID passes just
// for the MyHeritage and Ancestry variants.
bool TagDozwolony(const QString& tag, TStandardGed standard)
{
    const TRodowodTagu r = OpiszTag(tag).Rodowod;
    switch (standard) {
    case sgGed551:
        return r == rdStandard || r == rdTylko551;
    case sgGed7:
        return r == rdStandard || r == rdTylko7 || r == rdWlasny;
    case sgMyHeritage:
    case sgAncestry:
        return r == rdStandard || r == rdTylko551 || r == rdRozszerzenie || r == rdWlasny;
    }
    // Reached by a value outside the four cases; nothing is allowed then.
    return false;
}

// The MyHeritage and Ancestry variants also declare 5.5.1, in line with TagDozwolony, which lets
// the tags marked 5.5.1-only through for them.
QString WersjaGedcom(TStandardGed standard)
{
    return standard == sgGed7 ? QStringLiteral("7.0") : QStringLiteral("5.5.1");
}

// The answer is the same for every standard, so the parameter has no name.
QString KodowanieGedcom(TStandardGed)
{
    return QStringLiteral("UTF-8");
}

int LiczbaTagowWlasnych()
{
    return int(std::size(kWlasne));
}

// Valid indexes run from 0 to LiczbaTagowWlasnych()-1; outside them it throws std::out_of_range
// instead of returning an empty text.
QString TagWlasny(int indeks)
{
    if (indeks < 0 || indeks >= LiczbaTagowWlasnych())
        throw std::out_of_range("TagWlasny");
    return QString::fromLatin1(kWlasne[indeks].tag);
}

// Drops the leading underscore: _MROLE becomes urn:kronikarium:gedcom:MROLE. An index out of range
// throws through TagWlasny.
QString UrnTaguWlasnego(int indeks)
{
    return QStringLiteral("urn:kronikarium:gedcom:") + TagWlasny(indeks).mid(1);
}

namespace {
// Pairs of field key and tag, searched in both directions. Keys and tags must each stay unique, or
// TagPola and PoleZTagu would no longer undo each other.
const char* const kPola[][2] = {{"religion", "RELI"}, {"nationality", "NATI"}, {"caste", "CAST"}, {"property", "PROP"},
    {"id_number", "IDNO"}, {"ssn", "SSN"}, {"title", "TITL"}, {"description", "DSCR"}, {"email", "EMAIL"},
    {"phone", "PHON"}, {"www", "WWW"}, {"address_mail", "ADDR"}};
}

// The key must match exactly, case included; an unknown one gives an empty text.
QString TagPola(const QString& klucz)
{
    for (const auto& p : kPola)
        if (klucz == QLatin1String(p[0]))
            return QString::fromLatin1(p[1]);
    return QString();
}

// The reverse of TagPola, more lenient about its input: " titl" gives "title". A tag without a
// field gives an empty text.
QString PoleZTagu(const QString& tag)
{
    const QString t = PrzytnijTag(tag);
    for (const auto& p : kPola)
        if (t == QLatin1String(p[1]))
            return QString::fromLatin1(p[0]);
    return QString();
}

// The program writes Ukrainian as "ua", while the language code used in GEDCOM is "uk". Other
// codes are just trimmed and lower-cased, with a region part kept.
QString JezykDoGedcom(const QString& kod)
{
    const QString k = MaleAscii(Przytnij(kod));
    return k == u"ua" ? QStringLiteral("uk") : k;
}

// Cuts the region before comparing, so "uk-UA" becomes "uk" and then "ua", and "en-US" becomes
// "en". The region is not kept, so this does not fully undo JezykDoGedcom.
QString JezykZGedcom(const QString& kod)
{
    QString k = MaleAscii(Przytnij(kod));
    const int minus = k.indexOf(u'-');
    if (minus >= 0)
        k = k.left(minus);
    return k == u"uk" ? QStringLiteral("ua") : k;
}

// Builds the text that CzytajTypTlumaczenia reads back: "ua" with zawsze set gives "translation
// (uk, always)".
QString TypTlumaczenia(const QString& jezyk, bool zawsze)
{
    return QStringLiteral("translation (") + JezykDoGedcom(jezyk) + (zawsze ? QStringLiteral(", always") : QString())
        + u')';
}

// Takes the language from the first pair of brackets and the flag from what follows the first
// comma. "Translation (uk, always)" gives "ua" and true; "translation (de)" gives "de" and false.
bool CzytajTypTlumaczenia(const QString& tekst, QString& jezyk, bool& zawsze)
{
    // Both outputs are reset first, so a text that is not a translation type leaves no values from
    // an earlier call.
    jezyk.clear();
    zawsze = false;
    const QString s = MaleLitery(Przytnij(tekst));
    if (!s.startsWith(u"translation"))
        return false;
    const int otw = s.indexOf(u'(');
    const int zam = s.indexOf(u')');
    if (otw < 0 || zam < 0 || zam < otw)
        return false;
    QString wnetrze = s.mid(otw + 1, zam - otw - 1);
    const int przecinek = wnetrze.indexOf(u',');
    if (przecinek >= 0) {
        // The flag must be read before the next line cuts the comma and the rest away.
        zawsze = Przytnij(wnetrze.mid(przecinek + 1)) == u"always";
        wnetrze = wnetrze.left(przecinek);
    }
    jezyk = JezykZGedcom(wnetrze);
    // Empty brackets, or nothing before the comma, do not count as a translation type.
    return !jezyk.isEmpty();
}

// Returns the heading in the current language; a number outside the table is treated as neKontakt.
QString NaglowekNotatki(int rodzaj)
{
    if (rodzaj < 0 || rodzaj >= kLiczbaNaglowkow)
        rodzaj = neKontakt;
    return kNaglowki[rodzaj]->Tekst();
}

// The colon is what RozpoznajNaglowekNotatki looks for, so it must stay directly after the
// heading.
QString PrefiksNotatki(int rodzaj)
{
    return NaglowekNotatki(rodzaj) + QStringLiteral(": ");
}

// "Świadkowie: Jan" is cut at the first colon, the heading matches row 3 and that number becomes
// the kind. Rows are tried in order, so if two headings are translated alike the earlier one is
// returned.
bool RozpoznajNaglowekNotatki(const QString& tekst, TNotatkaEksportu& rodzaj)
{
    // The value left in rodzaj when the result is false.
    rodzaj = neUczestnicy;
    const int p = tekst.indexOf(u':');
    // Rejects both a missing colon (-1) and a text that begins with one (0).
    if (p < 1)
        return false;
    const QString h = Przytnij(tekst.left(p));
    if (h.isEmpty())
        return false;
    const QStringList oryginaly = OryginalyTlumaczenia(h);
    for (int i = 0; i < kLiczbaNaglowkow; ++i) {
        const TNapis* n = kNaglowki[i];
        // The Polish text is looked up by the name of the string, which keeps headings written in
        // Polish readable when the program runs in another language.
        if (NaglowekPasuje(h, DomyslnyNapis(QString::fromLatin1(n->Nazwa())), n->Tekst(), oryginaly)) {
            rodzaj = TNotatkaEksportu(i);
            return true;
        }
    }
    return false;
}

QString SlowoChrzestne(bool zenskie)
{
    return zenskie ? rsFrazaChrzestna.Tekst() : rsFrazaChrzestny.Tekst();
}

// Accepts the word in Polish, in the current language or in another installed translation. The
// whole trimmed text must match, so "chrzestna Anna" is not accepted.
bool JestChrzestna(const QString& tekst)
{
    const QString h = Przytnij(tekst);
    if (h.isEmpty())
        return false;
    return NaglowekPasuje(h, QStringLiteral("chrzestna"), rsFrazaChrzestna.Tekst(), OryginalyTlumaczenia(h));
}

// ---------------------------------------------------------------- dates

bool CzytajDateRokuPodwojnego(const QString& tekst, TKroDate& data)
{
    // A year of three or four digits, a slash and one, two or four digits. The lookahead demands a
    // space or the end after them, so "1731/325" is not matched in part.
    static const QRegularExpression kPodwojny(QStringLiteral("(^|\\s)(\\d{3,4})/(\\d{1,2}|\\d{4})(?=\\s|$)"));
    const QString t = tekst.trimmed();
    const QRegularExpressionMatch m = kPodwojny.match(t);
    if (!m.hasMatch())
        return false;
    const int rok1 = m.captured(2).toInt();
    const QString druga = m.captured(3);
    // The second year in full, or its last one or two digits.
    const int skala = druga.size() == 1 ? 10 : 100;
    // Short forms borrow the leading digits of the first year: 1731/32 gives 1700 + 32 and 1731/2
    // gives 1730 + 2, both 1732.
    int rok2 = druga.size() == 4 ? druga.toInt() : rok1 / skala * skala + druga.toInt();
    // Carries over a turn of the century or decade: 1699/00 first gives 1600, which is not after
    // 1699, so 100 is added to reach 1700.
    if (druga.size() < 4 && rok2 <= rok1)
        rok2 += skala;
    // The two years must follow one another; 1731/35 is some other notation and is left to the
    // caller.
    if (rok2 != rok1 + 1)
        return false;
    QString zamiana = t;
    // The pair is replaced with the later year so that the ordinary parser can read the rest: "11
    // FEB 1731/32" is parsed as "11 FEB 1732".
    zamiana.replace(m.capturedStart(2), m.capturedEnd(3) - m.capturedStart(2), QString::number(rok2));
    TKroDate d;
    // The parsed first year must be the one just put in. If it is another, as when the pair
    // belongs to a later part of the text, the date is refused.
    if (!CzytajDateGedcom(zamiana, d) || d.Rok != rok2)
        return false;
    if (d.Dzien > 0 && d.Miesiac > 0 && (d.Kalendarz == kKalGregorianski || d.Kalendarz == kKalJulianski)) {
        // A double year with no calendar escape, which would contain an @, is taken as Julian.
        // With an explicit Gregorian escape the calendar stays and the date is not marked as
        // double.
        const bool julianski = d.Kalendarz == kKalJulianski || !t.contains(u'@');
        if (julianski) {
            d.Kalendarz = kKalJulianski;
            d.Podwojna = true;
        }
    }
    // Keeps the trimmed wording with its slash, not the replaced text that was parsed.
    d.Tekst = t;
    // The output is written here alone, so a failed call leaves the caller's date unchanged.
    data = d;
    return true;
}

// Compares the parsed parts and leaves Tekst out, so two wordings of one date are equal. Calendar
// and the double-year mark do count: the same numbers in the Julian and the Gregorian calendar are
// different dates.
bool TaSamaData(const TKroDate& a, const TKroDate& b)
{
    return a.Rok == b.Rok && a.Miesiac == b.Miesiac && a.Dzien == b.Dzien && a.Rok2 == b.Rok2
        && a.Miesiac2 == b.Miesiac2 && a.Dzien2 == b.Dzien2 && a.Kwalifikator == b.Kwalifikator
        && a.Kalendarz == b.Kalendarz && a.Podwojna == b.Podwojna;
}
