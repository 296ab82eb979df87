/*
 * Turns constant tables of historical events into event records, saves a chosen country's set to
 * the database and answers questions about country names. A code picks a country table in
 * WydarzeniaKatalogu, Dodaj converts its rows, the general table follows, and ImportujKatalog
 * saves the rows whose names hist_event lacks. The tables point at the text constants, whose
 * strings are fetched while the list is being built. KodyKatalogow orders the codes by the names
 * NazwaKatalogu gives. The country functions at the end stand apart from this path: they know
 * codes and spellings but read no table.
 */
#include "places/KroKatalogiHistorii.h"

#include "app/KroJezyk.h"
#include "app/KroNapisy.h"
#include "core/KroDb.h"

#include <QCollator>

namespace {

// The catalogue names serve NazwaKatalogu and, through it, KodyKatalogow as sort keys, so changing
// one of these texts can also move its catalogue in the list.
const TNapis rsKatPolska("krokatalogihistorii.rskatpolska", "Polska");
// Names two countries because kKatalogBrytyjski mixes rows of the scopes kraj:GB and kraj:IE; no
// catalogue has the code IE.
const TNapis rsKatWielkaBryt("krokatalogihistorii.rskatwielkabryt", "Wielka Brytania i Irlandia");
const TNapis rsKatUsa("krokatalogihistorii.rskatusa", "Stany Zjednoczone");
const TNapis rsKatNiemcy("krokatalogihistorii.rskatniemcy", "Niemcy");
const TNapis rsKatRosja("krokatalogihistorii.rskatrosja", "Rosja");
const TNapis rsKatBialorus("krokatalogihistorii.rskatbialorus", "Białoruś");
const TNapis rsKatUkraina("krokatalogihistorii.rskatukraina", "Ukraina");

// Names of single countries for NazwaKraju. They have keys of their own even where the text equals
// a catalogue name, as with Polska, because the two sets differ: here GB and IE are separate,
// above one entry covers both.
const TNapis rsKrajGb("krokatalogihistorii.rskrajgb", "Wielka Brytania");
const TNapis rsKrajIe("krokatalogihistorii.rskrajie", "Irlandia");
const TNapis rsKrajUs("krokatalogihistorii.rskrajus", "Stany Zjednoczone");
const TNapis rsKrajDe("krokatalogihistorii.rskrajde", "Niemcy");
const TNapis rsKrajRu("krokatalogihistorii.rskrajru", "Rosja");
const TNapis rsKrajBy("krokatalogihistorii.rskrajby", "Białoruś");
const TNapis rsKrajUa("krokatalogihistorii.rskrajua", "Ukraina");
const TNapis rsKrajPl("krokatalogihistorii.rskrajpl", "Polska");

// The names of the events (rsh...) and their descriptions (rso...).
const TNapis rshWojnynapoleonskie("krokatalogihistorii.rshwojnynapoleonskie", "Wojny napoleońskie");
// Used by the Polish and by the general table. Sharing one constant gives both rows the same text,
// which the name test of ImportujKatalog needs to recognise the second row as a repeat.
const TNapis rshWiosnaludow("krokatalogihistorii.rshwiosnaludow", "Wiosna Ludów");
const TNapis rshIwojnaswiatowa("krokatalogihistorii.rshiwojnaswiatowa", "I wojna światowa");
const TNapis rshHiszpanka("krokatalogihistorii.rshhiszpanka", "Epidemia grypy „hiszpanki\"");
const TNapis rshWielkikryzys("krokatalogihistorii.rshwielkikryzys", "Wielki kryzys");
const TNapis rshIiwojnaswiatowa("krokatalogihistorii.rshiiwojnaswiatowa", "II wojna światowa");
// The text of an event name is both what gets stored and what ImportujKatalog looks for. Once it
// is reworded, an event saved under the old text no longer matches, and importing the catalogue
// adds it under the new one.
const TNapis rshIrozbior("krokatalogihistorii.rshirozbior", "I rozbiór Polski");
const TNapis rshKonstytucja3maja("krokatalogihistorii.rshkonstytucja3maja", "Konstytucja 3 maja");
const TNapis rshIirozbior("krokatalogihistorii.rshiirozbior", "II rozbiór Polski");
const TNapis rshKosciuszkowskie("krokatalogihistorii.rshkosciuszkowskie", "Powstanie kościuszkowskie");
const TNapis rshIiirozbior("krokatalogihistorii.rshiiirozbior", "III rozbiór Polski");
const TNapis rshKsiestwowarszawskie("krokatalogihistorii.rshksiestwowarszawskie", "Księstwo Warszawskie");
const TNapis rshKrolestwopolskie("krokatalogihistorii.rshkrolestwopolskie", "Królestwo Polskie (Kongresowe)");
const TNapis rshListopadowe("krokatalogihistorii.rshlistopadowe", "Powstanie listopadowe");
const TNapis rshCholera("krokatalogihistorii.rshcholera", "Epidemia cholery");
const TNapis rshRabacja("krokatalogihistorii.rshrabacja", "Rabacja galicyjska");
const TNapis rshStyczniowe("krokatalogihistorii.rshstyczniowe", "Powstanie styczniowe");
const TNapis rshUwlaszczenie("krokatalogihistorii.rshuwlaszczenie", "Uwłaszczenie chłopów w Królestwie Polskim");
// Shared by a Polish row with the scope zabór pruski and a German row with kraj:DE. The catalogue
// imported first decides which scope is stored, since the other row is then skipped by name.
const TNapis rshKulturkampf("krokatalogihistorii.rshkulturkampf", "Kulturkampf");
const TNapis rshRewolucja1905("krokatalogihistorii.rshrewolucja1905", "Rewolucja 1905 roku");
const TNapis rshKalendarzgregorianski("krokatalogihistorii.rshkalendarzgregorianski", "Kalendarz gregoriański w Rosji");
const TNapis rshNiepodleglosc("krokatalogihistorii.rshniepodleglosc", "Odzyskanie niepodległości");
const TNapis rshWielkopolskie("krokatalogihistorii.rshwielkopolskie", "Powstanie wielkopolskie");
const TNapis rshPolskobolszewicka("krokatalogihistorii.rshpolskobolszewicka", "Wojna polsko-bolszewicka");
const TNapis rshSlaskie("krokatalogihistorii.rshslaskie", "Powstania śląskie");
const TNapis rshWrzesniowa("krokatalogihistorii.rshwrzesniowa", "Kampania wrześniowa");
const TNapis rshDeportacje("krokatalogihistorii.rshdeportacje", "Deportacje w głąb ZSRR");
const TNapis rshWarszawskie("krokatalogihistorii.rshwarszawskie", "Powstanie warszawskie");
const TNapis rshPrzesiedlenia("krokatalogihistorii.rshprzesiedlenia", "Przesiedlenia z Kresów Wschodnich");
const TNapis rshAkcjawisla("krokatalogihistorii.rshakcjawisla", "Akcja „Wisła\"");
const TNapis rshPoznanskiczerwiec("krokatalogihistorii.rshpoznanskiczerwiec", "Poznański Czerwiec");
const TNapis rshGrudzien1970("krokatalogihistorii.rshgrudzien1970", "Grudzień 1970");
const TNapis rshSierpien1980("krokatalogihistorii.rshsierpien1980", "Sierpień 1980 i „Solidarność\"");
const TNapis rshStanwojenny("krokatalogihistorii.rshstanwojenny", "Stan wojenny");
const TNapis rshWyboryczerwcowe("krokatalogihistorii.rshwyboryczerwcowe", "Wybory czerwcowe");
const TNapis rshUniawbi("krokatalogihistorii.rshuniawbi", "Unia Wielkiej Brytanii i Irlandii");
const TNapis rshRejestracjaanglia("krokatalogihistorii.rshrejestracjaanglia", "Rejestracja cywilna w Anglii i Walii");
const TNapis rshSpis1841("krokatalogihistorii.rshspis1841", "Spis ludności 1841");
const TNapis rshWielkiglodirlandia("krokatalogihistorii.rshwielkiglodirlandia", "Wielki Głód w Irlandii");
// One name with two starts: 1854-03-28 in the British table, 1853-10-16 in the Russian one. If
// both catalogues are imported, the dates of the first import stay.
const TNapis rshWojnakrymska("krokatalogihistorii.rshwojnakrymska", "Wojna krymska");
const TNapis rshRejestracjaszkocja("krokatalogihistorii.rshrejestracjaszkocja", "Rejestracja cywilna w Szkocji");
const TNapis rshRejestracjairlandia("krokatalogihistorii.rshrejestracjairlandia", "Rejestracja cywilna w Irlandii");
const TNapis rshWojnaburska("krokatalogihistorii.rshwojnaburska", "II wojna burska");
const TNapis rshWielkanocne("krokatalogihistorii.rshwielkanocne", "Powstanie wielkanocne");
const TNapis rshIrlandzkawojna("krokatalogihistorii.rshirlandzkawojna", "Irlandzka wojna o niepodległość");
const TNapis rshWolnepanstwo("krokatalogihistorii.rshwolnepanstwo", "Wolne Państwo Irlandzkie");
const TNapis rshStrajkgeneralny("krokatalogihistorii.rshstrajkgeneralny", "Strajk generalny");
const TNapis rshEwakuacja("krokatalogihistorii.rshewakuacja", "Ewakuacja dzieci z miast (Operation Pied Piper)");
const TNapis rshBlitz("krokatalogihistorii.rshblitz", "Blitz");
const TNapis rshNhs("krokatalogihistorii.rshnhs", "Powstanie National Health Service");
const TNapis rshSpis1790("krokatalogihistorii.rshspis1790", "Pierwszy spis ludności USA");
const TNapis rshWojna1812("krokatalogihistorii.rshwojna1812", "Wojna brytyjsko-amerykańska");
const TNapis rshSpis1850("krokatalogihistorii.rshspis1850", "Spis ludności USA 1850");
const TNapis rshSecesyjna("krokatalogihistorii.rshsecesyjna", "Wojna secesyjna");
const TNapis rshHomestead("krokatalogihistorii.rshhomestead", "Homestead Act");
const TNapis rshNiewolnictwo("krokatalogihistorii.rshniewolnictwo", "Zniesienie niewolnictwa");
const TNapis rshEllisisland("krokatalogihistorii.rshellisisland", "Stacja imigracyjna Ellis Island");
const TNapis rshPozarspisu("krokatalogihistorii.rshpozarspisu", "Pożar spisu ludności z 1890 r.");
const TNapis rshUstawaimigracyjna("krokatalogihistorii.rshustawaimigracyjna", "Ustawa imigracyjna (Immigration Act)");
const TNapis rshPearlharbor("krokatalogihistorii.rshpearlharbor", "Atak na Pearl Harbor - USA w II wojnie światowej");
const TNapis rshKoniecrzeszy("krokatalogihistorii.rshkoniecrzeszy", "Koniec Świętego Cesarstwa Rzymskiego");
const TNapis rshZwiazekniemiecki("krokatalogihistorii.rshzwiazekniemiecki", "Związek Niemiecki");
const TNapis rshPruskoaustriacka("krokatalogihistorii.rshpruskoaustriacka", "Wojna prusko-austriacka");
const TNapis rshFrancuskopruska("krokatalogihistorii.rshfrancuskopruska", "Wojna francusko-pruska");
const TNapis rshCesarstwoniemieckie("krokatalogihistorii.rshcesarstwoniemieckie", "Proklamacja Cesarstwa Niemieckiego");
const TNapis rshStandesamt("krokatalogihistorii.rshstandesamt", "Urzędy stanu cywilnego w całej Rzeszy");
const TNapis rshRewolucjalistopadowa("krokatalogihistorii.rshrewolucjalistopadowa", "Rewolucja listopadowa");
const TNapis rshHiperinflacja("krokatalogihistorii.rshhiperinflacja", "Hiperinflacja");
const TNapis rshNsdap("krokatalogihistorii.rshnsdap", "Przejęcie władzy przez NSDAP");
const TNapis rshNorymberskie("krokatalogihistorii.rshnorymberskie", "Ustawy norymberskie");
const TNapis rshUcieczka("krokatalogihistorii.rshucieczka", "Ucieczka i wysiedlenie Niemców ze Wschodu");
const TNapis rshRfnnrd("krokatalogihistorii.rshrfnnrd", "Powstanie RFN i NRD");
const TNapis rshMurberlinski("krokatalogihistorii.rshmurberlinski", "Budowa muru berlińskiego");
const TNapis rshZjednoczenie("krokatalogihistorii.rshzjednoczenie", "Zjednoczenie Niemiec");
const TNapis rshWyprawanapoleona("krokatalogihistorii.rshwyprawanapoleona", "Wyprawa Napoleona na Rosję");
const TNapis rshDekabrysci("krokatalogihistorii.rshdekabrysci", "Powstanie dekabrystów");
const TNapis rshPanszczyzna("krokatalogihistorii.rshpanszczyzna", "Zniesienie pańszczyzny w Imperium Rosyjskim");
const TNapis rshRosyjskojaponska("krokatalogihistorii.rshrosyjskojaponska", "Wojna rosyjsko-japońska");
const TNapis rshRewolucjalutowa("krokatalogihistorii.rshrewolucjalutowa", "Rewolucja lutowa");
const TNapis rshRewolucjapazdziernikowa("krokatalogihistorii.rshrewolucjapazdziernikowa", "Rewolucja październikowa");
const TNapis rshWojnadomowa("krokatalogihistorii.rshwojnadomowa", "Wojna domowa w Rosji");
const TNapis rshGlodpowolze("krokatalogihistorii.rshglodpowolze", "Głód w Powołżu");
const TNapis rshKolektywizacja("krokatalogihistorii.rshkolektywizacja", "Kolektywizacja rolnictwa");
const TNapis rshWielkiterror("krokatalogihistorii.rshwielkiterror", "Wielki terror");
const TNapis rshWielkawojna("krokatalogihistorii.rshwielkawojna", "Wielka wojna ojczyźniana");
const TNapis rshRozpadzsrr("krokatalogihistorii.rshrozpadzsrr", "Rozpad ZSRR");
const TNapis rshBrl("krokatalogihistorii.rshbrl", "Białoruska Republika Ludowa");
const TNapis rshBssr("krokatalogihistorii.rshbssr", "Białoruska SRR");
const TNapis rshPokojryski("krokatalogihistorii.rshpokojryski", "Pokój ryski - podział ziem białoruskich");
const TNapis rshPrzylaczeniebialorusi(
    "krokatalogihistorii.rshprzylaczeniebialorusi", "Przyłączenie zachodniej Białorusi do BSRR");
const TNapis rshOkupacjabialorusi("krokatalogihistorii.rshokupacjabialorusi", "Okupacja niemiecka Białorusi");
const TNapis rshCzarnobyl("krokatalogihistorii.rshczarnobyl", "Katastrofa w Czarnobylu");
const TNapis rshNiepodlegloscbialorusi("krokatalogihistorii.rshniepodlegloscbialorusi", "Niepodległość Białorusi");
const TNapis rshUrl("krokatalogihistorii.rshurl", "Ukraińska Republika Ludowa");
const TNapis rshZurl("krokatalogihistorii.rshzurl", "Zachodnioukraińska Republika Ludowa");
const TNapis rshPolskoukrainska("krokatalogihistorii.rshpolskoukrainska", "Wojna polsko-ukraińska");
const TNapis rshHolodomor("krokatalogihistorii.rshholodomor", "Wielki Głód (Hołodomor)");
const TNapis rshPrzylaczenieukrainy(
    "krokatalogihistorii.rshprzylaczenieukrainy", "Przyłączenie zachodniej Ukrainy do USRR");
const TNapis rshNiepodleglosciukrainy("krokatalogihistorii.rshniepodleglosciukrainy", "Niepodległość Ukrainy");
// Descriptions are optional, so only some of the names above have a counterpart here; a row
// without one holds nullptr.
const TNapis rsoIrozbior("krokatalogihistorii.rsoirozbior", "Traktaty rozbiorowe Rosji, Prus i Austrii.");
const TNapis rsoIirozbior("krokatalogihistorii.rsoiirozbior", "Traktat rosyjsko-pruski.");
const TNapis rsoIiirozbior("krokatalogihistorii.rsoiiirozbior", "Koniec Rzeczypospolitej.");
const TNapis rsoKsiestwowarszawskie(
    "krokatalogihistorii.rsoksiestwowarszawskie", "Od 1808 r. akta stanu cywilnego (Kodeks Napoleona).");
const TNapis rsoCholera("krokatalogihistorii.rsocholera", "Pierwsza wielka fala cholery na ziemiach polskich.");
// Attached to the Polish row only, as it speaks of Galicia; the general row of the same name has
// no description. A description thus belongs to a table row, not to the event name.
const TNapis rsoWiosnaludow("krokatalogihistorii.rsowiosnaludow", "W Galicji zniesienie pańszczyzny (1848).");
// The decree bears the old style date 19 February 1864. Twelve days later, in a leap year, is 2
// March, the date in the table.
const TNapis rsoUwlaszczenie("krokatalogihistorii.rsouwlaszczenie", "Ukaz carski.");
// Adjacent literals are joined with nothing between them, so the space at the end of the first
// piece is part of the sentence and has to stay.
const TNapis rsoKalendarzgregorianski("krokatalogihistorii.rsokalendarzgregorianski",
    "W Rosji od 14 lutego 1918 r. W Królestwie Polskim daty podwójne zanikają już w latach okupacji niemieckiej i "
    "austriackiej (od 1915 r.).");
const TNapis rsoPolskobolszewicka("krokatalogihistorii.rsopolskobolszewicka", "Zakończona pokojem ryskim.");
const TNapis rsoSlaskie("krokatalogihistorii.rsoslaskie", "Górny Śląsk.");
const TNapis rsoDeportacje("krokatalogihistorii.rsodeportacje", "Cztery wielkie wywózki z ziem wschodnich.");
const TNapis rsoWarszawskie("krokatalogihistorii.rsowarszawskie", "Warszawa.");
const TNapis rsoPrzesiedlenia("krokatalogihistorii.rsoprzesiedlenia", "Tzw. repatriacja.");
const TNapis rsoAkcjawisla("krokatalogihistorii.rsoakcjawisla", "Wysiedlenie ludności ukraińskiej i łemkowskiej.");
const TNapis rsoPoznanskiczerwiec("krokatalogihistorii.rsopoznanskiczerwiec", "Poznań.");
const TNapis rsoGrudzien1970("krokatalogihistorii.rsogrudzien1970", "Wybrzeże.");
const TNapis rsoUniawbi(
    "krokatalogihistorii.rsouniawbi", "Powstaje Zjednoczone Królestwo Wielkiej Brytanii i Irlandii.");
const TNapis rsoRejestracjaanglia("krokatalogihistorii.rsorejestracjaanglia",
    "Od 1 lipca 1837 r. urodzenia, małżeństwa i zgony rejestruje państwo (General Register Office). Wcześniej - tylko "
    "księgi parafialne.");
const TNapis rsoSpis1841("krokatalogihistorii.rsospis1841", "Pierwszy spis z imionami wszystkich mieszkańców domu.");
const TNapis rsoWielkiglodirlandia(
    "krokatalogihistorii.rsowielkiglodirlandia", "Zaraza ziemniaczana, głód i masowa emigracja.");
const TNapis rsoRejestracjaszkocja(
    "krokatalogihistorii.rsorejestracjaszkocja", "Od 1 stycznia 1855 r. (statutory registers).");
// The row is dated 1864-01-01, when registration became general; the earlier start for
// non-Catholic marriages is told only here.
const TNapis rsoRejestracjairlandia("krokatalogihistorii.rsorejestracjairlandia",
    "Od 1 stycznia 1864 r. wszystkie urodzenia, małżeństwa i zgony; śluby niekatolickie już od 1845 r.");
const TNapis rsoWielkanocne("krokatalogihistorii.rsowielkanocne", "Dublin.");
const TNapis rsoBlitz("krokatalogihistorii.rsoblitz", "Naloty niemieckie na miasta brytyjskie.");
const TNapis rsoSpis1790("krokatalogihistorii.rsospis1790", "Do 1840 r. spis wymienia z nazwiska tylko głowę rodziny.");
const TNapis rsoSpis1850(
    "krokatalogihistorii.rsospis1850", "Pierwszy spis z imionami wszystkich członków gospodarstwa.");
const TNapis rsoHomestead("krokatalogihistorii.rsohomestead", "Darmowa ziemia dla osadników na Zachodzie.");
const TNapis rsoNiewolnictwo("krokatalogihistorii.rsoniewolnictwo", "XIII poprawka do Konstytucji.");
const TNapis rsoEllisisland(
    "krokatalogihistorii.rsoellisisland", "Przez nią przeszła większość imigrantów przybyłych do Nowego Jorku.");
const TNapis rsoPozarspisu("krokatalogihistorii.rsopozarspisu", "Spłonęła prawie cała dokumentacja spisu 1890.");
const TNapis rsoUstawaimigracyjna("krokatalogihistorii.rsoustawaimigracyjna",
    "Kwoty imigracyjne - koniec masowej emigracji z Europy Wschodniej i Południowej.");
// The row carries the date valid for the whole Reich, 1876-01-01; the earlier Prussian start
// appears only in this text and in no date field.
const TNapis rsoStandesamt(
    "krokatalogihistorii.rsostandesamt", "Standesamt od 1 stycznia 1876 r.; w Prusach już od 1 października 1874 r.");
// The table holds the new style date: 14 December plus the 12 days between the calendars in that
// century gives 1825-12-26.
const TNapis rsoDekabrysci("krokatalogihistorii.rsodekabrysci", "14 grudnia 1825 r. starego stylu.");
// Shared by the Russian, Belarusian and Ukrainian rows, all dated in the new style: 19 February
// plus 12 days passes the 28 days of February 1861 and gives 1861-03-03.
const TNapis rsoPanszczyzna("krokatalogihistorii.rsopanszczyzna", "Manifest z 19 lutego 1861 r. starego stylu.");

// One row of a catalogue: dates as "yyyy", "yyyy-mm" or "yyyy-mm-dd" (an
// empty end: a single date), the stored scope code, the description or none.
struct TWierszKatalogu {
    // Has to point at a constant, since Dodaj dereferences it without a test. The constants have
    // static storage, so the pointers in the tables stay valid for the whole run.
    const TNapis* Nazwa;
    // Year first, parts divided by hyphens. The numbers are taken over without a range check, so a
    // row has to be written with a real date.
    const char* Od;
    // Its precision is independent of the start: a row may run from "1815-06-09" to "1915", or
    // from "1923" to "1923-11".
    const char* Do;
    // Two forms occur: a plain word such as "Europa", "region" or "zabór pruski", and "kraj:"
    // followed by a two-letter country code. The text goes into the event as it stands, so it is
    // data rather than a label to be translated.
    const char* Zasieg;
    // The only pointer that may be null; the event then keeps the description it was constructed
    // with.
    const TNapis* Opis;
};

// These rows are appended to every country's list, so they suit events that no single country
// owns. They come last, which lets a country table bring its own version of an event and have that
// one saved.
const TWierszKatalogu kKatalogOgolny[] = {
    {&rshWojnynapoleonskie, "1803-05-18", "1815-11-20", "Europa", nullptr},
    {&rshWiosnaludow, "1848", "1849", "Europa", nullptr},
    {&rshIwojnaswiatowa, "1914-07-28", "1918-11-11", "świat", nullptr},
    {&rshHiszpanka, "1918", "1920", "świat", nullptr},
    {&rshWielkikryzys, "1929", "1933", "świat", nullptr},
    {&rshIiwojnaswiatowa, "1939-09-01", "1945-05-08", "świat", nullptr},
};
// The scopes here are plain words, without the "kraj:" form of the other country tables. For the
// time of the partitions they tell which part of the country an event concerns, so the November
// Uprising is zabór rosyjski and the Galician one of 1846 zabór austriacki.
const TWierszKatalogu kKatalogPolski[] = {
    {&rshIrozbior, "1772-08-05", "", "Polska", &rsoIrozbior},
    {&rshKonstytucja3maja, "1791-05-03", "", "Polska", nullptr},
    {&rshIirozbior, "1793-01-23", "", "Polska", &rsoIirozbior},
    {&rshKosciuszkowskie, "1794-03-24", "1794-11-16", "Polska", nullptr},
    {&rshIiirozbior, "1795-10-24", "", "Polska", &rsoIiirozbior},
    {&rshKsiestwowarszawskie, "1807-07-07", "1815-06-09", "Polska", &rsoKsiestwowarszawskie},
    {&rshKrolestwopolskie, "1815-06-09", "1915", "zabór rosyjski", nullptr},
    {&rshListopadowe, "1830-11-29", "1831-10-21", "zabór rosyjski", nullptr},
    {&rshCholera, "1831", "", "Polska", &rsoCholera},
    {&rshRabacja, "1846-02", "1846-03", "zabór austriacki", nullptr},
    {&rshWiosnaludow, "1848", "1849", "Europa", &rsoWiosnaludow},
    {&rshStyczniowe, "1863-01-22", "1864", "zabór rosyjski", nullptr},
    {&rshUwlaszczenie, "1864-03-02", "", "zabór rosyjski", &rsoUwlaszczenie},
    {&rshKulturkampf, "1871", "1878", "zabór pruski", nullptr},
    {&rshRewolucja1905, "1905", "1907", "zabór rosyjski", nullptr},
    {&rshKalendarzgregorianski, "1918-02-14", "", "zabór rosyjski", &rsoKalendarzgregorianski},
    {&rshNiepodleglosc, "1918-11-11", "", "Polska", nullptr},
    {&rshWielkopolskie, "1918-12-27", "1919-02-16", "zabór pruski", nullptr},
    {&rshPolskobolszewicka, "1919-02-14", "1921-03-18", "Polska", &rsoPolskobolszewicka},
    {&rshSlaskie, "1919-08", "1921-07", "region", &rsoSlaskie},
    {&rshWrzesniowa, "1939-09-01", "1939-10-06", "Polska", nullptr},
    {&rshDeportacje, "1940-02-10", "1941-06", "Polska", &rsoDeportacje},
    {&rshWarszawskie, "1944-08-01", "1944-10-02", "miasto", &rsoWarszawskie},
    {&rshPrzesiedlenia, "1944", "1946", "Polska", &rsoPrzesiedlenia},
    {&rshAkcjawisla, "1947-04-28", "1947-07", "region", &rsoAkcjawisla},
    {&rshPoznanskiczerwiec, "1956-06-28", "1956-06-30", "miasto", &rsoPoznanskiczerwiec},
    {&rshGrudzien1970, "1970-12-14", "1970-12-22", "region", &rsoGrudzien1970},
    {&rshSierpien1980, "1980-08-14", "1980-08-31", "Polska", nullptr},
    {&rshStanwojenny, "1981-12-13", "1983-07-22", "Polska", nullptr},
    {&rshWyboryczerwcowe, "1989-06-04", "", "Polska", nullptr},
};
// Every row has to state which of the two countries it belongs to: the Great Famine is kraj:IE,
// the census of 1841 kraj:GB. The catalogue code GB alone does not tell it.
const TWierszKatalogu kKatalogBrytyjski[] = {
    {&rshUniawbi, "1801-01-01", "", "kraj:GB", &rsoUniawbi},
    {&rshRejestracjaanglia, "1837-07-01", "", "kraj:GB", &rsoRejestracjaanglia},
    {&rshSpis1841, "1841-06-06", "", "kraj:GB", &rsoSpis1841},
    {&rshWielkiglodirlandia, "1845", "1852", "kraj:IE", &rsoWielkiglodirlandia},
    {&rshWojnakrymska, "1854-03-28", "1856-03-30", "kraj:GB", nullptr},
    {&rshRejestracjaszkocja, "1855-01-01", "", "kraj:GB", &rsoRejestracjaszkocja},
    {&rshRejestracjairlandia, "1864-01-01", "", "kraj:IE", &rsoRejestracjairlandia},
    {&rshWojnaburska, "1899-10-11", "1902-05-31", "kraj:GB", nullptr},
    {&rshWielkanocne, "1916-04-24", "1916-04-29", "kraj:IE", &rsoWielkanocne},
    {&rshIrlandzkawojna, "1919-01-21", "1921-07-11", "kraj:IE", nullptr},
    {&rshWolnepanstwo, "1922-12-06", "", "kraj:IE", nullptr},
    {&rshStrajkgeneralny, "1926-05-04", "1926-05-12", "kraj:GB", nullptr},
    {&rshEwakuacja, "1939-09-01", "", "kraj:GB", nullptr},
    {&rshBlitz, "1940-09-07", "1941-05-11", "kraj:GB", &rsoBlitz},
    {&rshNhs, "1948-07-05", "", "kraj:GB", nullptr},
};
// Seven of the ten rows are single dates. The census of 1790, for example, gives the start 1790,
// 8, 2 and the end 0, 0, 0.
const TWierszKatalogu kKatalogUsa[] = {
    {&rshSpis1790, "1790-08-02", "", "kraj:US", &rsoSpis1790},
    {&rshWojna1812, "1812-06-18", "1815-02-17", "kraj:US", nullptr},
    {&rshSpis1850, "1850-06-01", "", "kraj:US", &rsoSpis1850},
    {&rshSecesyjna, "1861-04-12", "1865-04-09", "kraj:US", nullptr},
    {&rshHomestead, "1862-05-20", "", "kraj:US", &rsoHomestead},
    {&rshNiewolnictwo, "1865-12-06", "", "kraj:US", &rsoNiewolnictwo},
    {&rshEllisisland, "1892-01-01", "1954-11-12", "kraj:US", &rsoEllisisland},
    {&rshPozarspisu, "1921-01-10", "", "kraj:US", &rsoPozarspisu},
    {&rshUstawaimigracyjna, "1924-05-26", "", "kraj:US", &rsoUstawaimigracyjna},
    {&rshPearlharbor, "1941-12-07", "", "kraj:US", nullptr},
};
// Periods may overlap and differ in precision. Hyperinflation, "1923" to "1923-11", becomes the
// start 1923, 0, 0 and the end 1923, 11, 0, so a zero month or day means that the part is not
// given.
const TWierszKatalogu kKatalogNiemiecki[] = {
    {&rshKoniecrzeszy, "1806-08-06", "", "kraj:DE", nullptr},
    {&rshZwiazekniemiecki, "1815-06-08", "1866-08-23", "kraj:DE", nullptr},
    {&rshPruskoaustriacka, "1866-06-14", "1866-08-23", "kraj:DE", nullptr},
    {&rshFrancuskopruska, "1870-07-19", "1871-05-10", "kraj:DE", nullptr},
    {&rshCesarstwoniemieckie, "1871-01-18", "", "kraj:DE", nullptr},
    {&rshKulturkampf, "1871", "1878", "kraj:DE", nullptr},
    {&rshStandesamt, "1876-01-01", "", "kraj:DE", &rsoStandesamt},
    {&rshRewolucjalistopadowa, "1918-11-03", "1919-08-11", "kraj:DE", nullptr},
    {&rshHiperinflacja, "1923", "1923-11", "kraj:DE", nullptr},
    {&rshNsdap, "1933-01-30", "", "kraj:DE", nullptr},
    {&rshNorymberskie, "1935-09-15", "", "kraj:DE", nullptr},
    {&rshUcieczka, "1944", "1950", "kraj:DE", nullptr},
    {&rshRfnnrd, "1949-05-23", "1949-10-07", "kraj:DE", nullptr},
    {&rshMurberlinski, "1961-08-13", "", "kraj:DE", nullptr},
    {&rshZjednoczenie, "1990-10-03", "", "kraj:DE", nullptr},
};
// Dates are in the new style even where the usual name follows the old calendar. The February
// Revolution began on 23 February 1917 old style; 13 days later is 1917-03-08, and the October one
// likewise falls on 1917-11-07. A new row has to be converted before it is entered.
const TWierszKatalogu kKatalogRosyjski[] = {
    {&rshWyprawanapoleona, "1812-06-24", "1812-12-14", "kraj:RU", nullptr},
    {&rshDekabrysci, "1825-12-26", "", "kraj:RU", &rsoDekabrysci},
    {&rshWojnakrymska, "1853-10-16", "1856-03-30", "kraj:RU", nullptr},
    {&rshPanszczyzna, "1861-03-03", "", "kraj:RU", &rsoPanszczyzna},
    {&rshRosyjskojaponska, "1904-02-08", "1905-09-05", "kraj:RU", nullptr},
    {&rshRewolucja1905, "1905-01-22", "1907-06-16", "kraj:RU", nullptr},
    {&rshRewolucjalutowa, "1917-03-08", "1917-03-16", "kraj:RU", nullptr},
    {&rshRewolucjapazdziernikowa, "1917-11-07", "", "kraj:RU", nullptr},
    {&rshWojnadomowa, "1917-11-07", "1922-10-25", "kraj:RU", nullptr},
    {&rshKalendarzgregorianski, "1918-02-14", "", "kraj:RU", nullptr},
    {&rshGlodpowolze, "1921", "1922", "kraj:RU", nullptr},
    {&rshKolektywizacja, "1929", "1933", "kraj:RU", nullptr},
    {&rshWielkiterror, "1936-08", "1938-11", "kraj:RU", nullptr},
    {&rshWielkawojna, "1941-06-22", "1945-05-09", "kraj:RU", nullptr},
    {&rshRozpadzsrr, "1991-12-26", "", "kraj:RU", nullptr},
};
// The order of the rows is the order in which they are listed and saved, as nothing in this path
// sorts by date; here the uprising of 1863 goes before the reform of 1861.
const TWierszKatalogu kKatalogBialoruski[] = {
    {&rshStyczniowe, "1863-01-22", "1864", "kraj:BY", nullptr},
    {&rshPanszczyzna, "1861-03-03", "", "kraj:BY", &rsoPanszczyzna},
    {&rshBrl, "1918-03-25", "", "kraj:BY", nullptr},
    {&rshBssr, "1919-01-01", "", "kraj:BY", nullptr},
    {&rshPokojryski, "1921-03-18", "", "kraj:BY", nullptr},
    {&rshPrzylaczeniebialorusi, "1939-11-14", "", "kraj:BY", nullptr},
    {&rshOkupacjabialorusi, "1941-06-22", "1944-07-28", "kraj:BY", nullptr},
    {&rshCzarnobyl, "1986-04-26", "", "kraj:BY", nullptr},
    {&rshNiepodlegloscbialorusi, "1991-08-25", "", "kraj:BY", nullptr},
};
// Two of the eight names, the end of serfdom and Chernobyl, also stand in the Belarusian table.
// Imported after that catalogue, this one adds only its six other rows, because the general events
// are present by then too.
const TWierszKatalogu kKatalogUkrainski[] = {
    {&rshPanszczyzna, "1861-03-03", "", "kraj:UA", &rsoPanszczyzna},
    {&rshUrl, "1918-01-22", "", "kraj:UA", nullptr},
    {&rshZurl, "1918-11-01", "", "kraj:UA", nullptr},
    {&rshPolskoukrainska, "1918-11-01", "1919-07-17", "kraj:UA", nullptr},
    {&rshHolodomor, "1932", "1933", "kraj:UA", nullptr},
    {&rshPrzylaczenieukrainy, "1939-11-01", "", "kraj:UA", nullptr},
    {&rshCzarnobyl, "1986-04-26", "", "kraj:UA", nullptr},
    {&rshNiepodleglosciukrainy, "1991-08-24", "", "kraj:UA", nullptr},
};

// Year, month and day of a catalogue date; the parts not written stay 0.
void RozlozDate(const char* tekst, qint32& rok, qint32& miesiac, qint32& dzien)
{
    // The tables write dates in ASCII, so Latin-1 is enough here, unlike for the scope. An empty
    // text yields no parts at all, which is how a single date gets an end of 0, 0, 0.
    const QStringList czesci = QString::fromLatin1(tekst).split(QLatin1Char('-'), Qt::SkipEmptyParts);
    // All three outputs are assigned on each call, so nothing from an earlier value survives.
    // "1846-02" has two parts and gives 1846, 2, 0; toInt reads in base 10, so the leading zero
    // does no harm.
    rok = czesci.size() > 0 ? czesci[0].toInt() : 0;
    miesiac = czesci.size() > 1 ? czesci[1].toInt() : 0;
    dzien = czesci.size() > 2 ? czesci[2].toInt() : 0;
}

// Taking the table by reference to an array lets the compiler deduce the number of rows, so a
// table can grow without a count to maintain. A bare pointer would not compile here. Rows are
// appended in table order, and what the list already holds stays.
template <std::size_t N> void Dodaj(TWydarzeniaHist& lista, const TWierszKatalogu (&wiersze)[N])
{
    for (const TWierszKatalogu& w : wiersze) {
        TWydarzenieHist h;
        // The constant is turned into a string here, at each call, and not when the table is set
        // up.
        h.Nazwa = *w.Nazwa;
        RozlozDate(w.Od, h.Rok, h.Miesiac, h.Dzien);
        RozlozDate(w.Do, h.RokDo, h.MiesiacDo, h.DzienDo);
        // Scopes such as "świat" and "zabór rosyjski" hold letters outside ASCII; read as Latin-1
        // they would be stored garbled and no longer equal the scope code.
        h.Zasieg = QString::fromUtf8(w.Zasieg);
        if (w.Opis)
            h.Opis = *w.Opis;
        lista.append(h);
    }
}

// The codes that have a catalogue. A new one also needs a table, a branch in WydarzeniaKatalogu
// and one in NazwaKatalogu; with the code only here it would be offered under its bare code and
// import nothing. The order matters only between equal names in KodyKatalogow.
const char* const kKodyKatalogow[] = {"PL", "GB", "US", "DE", "RU", "BY", "UA"};

// The comparison is exact and case-sensitive: "PL" passes, "pl" does not, and neither does "IE",
// which is a known country without a catalogue of its own.
bool JestKodemKatalogu(const QString& kod)
{
    for (const char* k : kKodyKatalogow)
        if (kod == QLatin1String(k))
            return true;
    return false;
}

} // namespace

// The tables and Dodaj are local to this source file, so these functions are the way to reach the
// rows from outside. Each appends to the caller's list without clearing it, so calling one twice
// gives every row twice.
void DodajKatalogOgolny(TWydarzeniaHist& lista)
{
    Dodaj(lista, kKatalogOgolny);
}
// The only country table that repeats a name of the general one, the Spring of Nations, so its
// order relative to DodajKatalogOgolny decides which of the two rows an import keeps.
void DodajKatalogPolski(TWydarzeniaHist& lista)
{
    Dodaj(lista, kKatalogPolski);
}
void DodajKatalogBrytyjski(TWydarzeniaHist& lista)
{
    Dodaj(lista, kKatalogBrytyjski);
}
void DodajKatalogUsa(TWydarzeniaHist& lista)
{
    Dodaj(lista, kKatalogUsa);
}
void DodajKatalogNiemiecki(TWydarzeniaHist& lista)
{
    Dodaj(lista, kKatalogNiemiecki);
}
void DodajKatalogRosyjski(TWydarzeniaHist& lista)
{
    Dodaj(lista, kKatalogRosyjski);
}
void DodajKatalogBialoruski(TWydarzeniaHist& lista)
{
    Dodaj(lista, kKatalogBialoruski);
}
void DodajKatalogUkrainski(TWydarzeniaHist& lista)
{
    Dodaj(lista, kKatalogUkrainski);
}

// Puts the catalogue of the user's country first and sorts the others behind it by displayed name.
// With PL first and the Polish names the result is PL, BY, DE, RU, US, UA, GB. Each code occurs
// exactly once.
QStringList KodyKatalogow()
{
    QString pierwszy = KrajUzytkownika();
    // A country can be set without having a catalogue, IE for example. The default country of the
    // interface language is tried next, and it has to pass the same test.
    if (!JestKodemKatalogu(pierwszy))
        pierwszy = DomyslnyKraj(JezykProgramu());
    // The last resort guarantees that the first entry is a code WydarzeniaKatalogu knows, whatever
    // the settings say.
    if (!JestKodemKatalogu(pierwszy))
        pierwszy = QStringLiteral("PL");
    QStringList wynik = {pierwszy};
    // Compares by the collation rules of the locale rather than by code point, so accented and
    // non-Latin names fall where a reader expects them.
    QCollator c;
    c.setCaseSensitivity(Qt::CaseInsensitive);
    for (const char* k : kKodyKatalogow) {
        const QString kod = QLatin1String(k);
        // Already placed at the front; without this test it would appear a second time among the
        // sorted codes.
        if (kod == pierwszy)
            continue;
        const QString nazwa = NazwaKatalogu(kod);
        // Behind the last name not greater than its own: equal names keep
        // their order and the first code never moves.
        int i = int(wynik.size());
        // Stopping at 1 protects the entry at index 0. When DE arrives at PL, US, GB, "Niemcy"
        // sorts before both "Wielka Brytania i Irlandia" and "Stany Zjednoczone", so i goes from 3
        // to 1 and the list becomes PL, DE, US, GB.
        while (i > 1 && c.compare(NazwaKatalogu(wynik[i - 1]), nazwa) > 0)
            --i;
        wynik.insert(i, kod);
    }
    return wynik;
}

// Expects the code in capitals, unlike NazwaKraju, which accepts either case.
QString NazwaKatalogu(const QString& kod)
{
    if (kod == QLatin1String("PL"))
        return rsKatPolska;
    if (kod == QLatin1String("GB"))
        return rsKatWielkaBryt;
    if (kod == QLatin1String("US"))
        return rsKatUsa;
    if (kod == QLatin1String("DE"))
        return rsKatNiemcy;
    if (kod == QLatin1String("RU"))
        return rsKatRosja;
    if (kod == QLatin1String("BY"))
        return rsKatBialorus;
    if (kod == QLatin1String("UA"))
        return rsKatUkraina;
    // An unknown code comes back unchanged, so the caller has something to show instead of an
    // empty text.
    return kod;
}

// Builds the full set for a code without touching the database: the country rows first, then the
// general ones. "PL" gives 30 + 6 = 36 events, and the repeated name is still in there twice, as
// only ImportujKatalog drops repeats.
TWydarzeniaHist WydarzeniaKatalogu(const QString& kod)
{
    TWydarzeniaHist lista;
    if (kod == QLatin1String("PL"))
        DodajKatalogPolski(lista);
    else if (kod == QLatin1String("GB"))
        DodajKatalogBrytyjski(lista);
    else if (kod == QLatin1String("US"))
        DodajKatalogUsa(lista);
    else if (kod == QLatin1String("DE"))
        DodajKatalogNiemiecki(lista);
    else if (kod == QLatin1String("RU"))
        DodajKatalogRosyjski(lista);
    else if (kod == QLatin1String("BY"))
        DodajKatalogBialoruski(lista);
    else if (kod == QLatin1String("UA"))
        DodajKatalogUkrainski(lista);
    else
        return lista;
    // Reached only for a known code. The return in the last branch above keeps an unknown code
    // from yielding the general events alone, so an empty list tells the caller that there is no
    // such catalogue.
    DodajKatalogOgolny(lista);
    return lista;
}

// Saves the missing events of a catalogue and returns how many were added. Into an empty
// hist_event "PL" adds 35 of its 36 rows, and a second import returns 0. An unknown code gives 0
// too, so the result does not tell these cases apart.
int ImportujKatalog(TKroDb& db, const QString& kod)
{
    const TWydarzeniaHist lista = WydarzeniaKatalogu(kod);
    // Leaves before a block is opened, so an unknown code causes no database work.
    if (lista.isEmpty())
        return 0;
    int dodane = 0;
    // The name test runs after every save, so a name met twice in the rows
    // (the Spring of Nations) is added once, with its first row.
    WBloku(db, [&] {
        for (const TWydarzenieHist& w : lista) {
            // The name alone decides; dates, scope and description are not compared. The query
            // covers the whole table, so an event entered by hand under the same name also keeps
            // the catalogue row out, and existing events are not overwritten.
            if (db.LiczbaZ(QStringLiteral("SELECT COUNT(*) FROM hist_event WHERE name = ?"), {ParamTekst(w.Nazwa)}) > 0)
                continue;
            ZapiszWydarzenieHist(db, w);
            // Counts only rows that were really passed to saving, so skipped names do not show in
            // the result.
            ++dodane;
        }
    });
    return dodane;
}

// Names a country whatever the case of the code: "gb" and "GB" both give Wielka Brytania. The
// capitals are used for comparing only, so an unknown "fr" comes back as "fr".
QString NazwaKraju(const QString& kod)
{
    const QString k = kod.toUpper();
    if (k == QLatin1String("GB"))
        return rsKrajGb;
    if (k == QLatin1String("IE"))
        return rsKrajIe;
    if (k == QLatin1String("US"))
        return rsKrajUs;
    if (k == QLatin1String("DE"))
        return rsKrajDe;
    if (k == QLatin1String("RU"))
        return rsKrajRu;
    if (k == QLatin1String("BY"))
        return rsKrajBy;
    if (k == QLatin1String("UA"))
        return rsKrajUa;
    if (k == QLatin1String("PL"))
        return rsKrajPl;
    return kod;
}

// Returns the accepted spellings of a country as one string in which every entry has a bar on both
// sides, the first and the last included. PasujeDoKraju relies on those bars and on the entries
// being in lower case; an entry with a capital letter would never match.
QString AliasyKraju(const QString& kod)
{
    const QString k = kod.toUpper();
    // The parts of the country count as the country itself, so "Szkocja" and "Wales" match GB.
    // Where a list spans several literals, a bar has to stand at each join, or two neighbouring
    // entries would merge into one.
    if (k == QLatin1String("GB"))
        return QStringLiteral("|wielka brytania|zjednoczone królestwo|united kingdom|great britain|england|anglia|"
                              "scotland|szkocja|wales|walia|großbritannien|vereinigtes königreich|великобритания|"
                              "вялікабрытанія|велика британія|");
    if (k == QLatin1String("IE"))
        return QStringLiteral("|irlandia|ireland|éire|irland|ирландия|ірландыя|ірландія|");
    if (k == QLatin1String("US"))
        return QStringLiteral("|stany zjednoczone|usa|united states|united states of america|vereinigte staaten|"
                              "сша|зша|");
    // Former states are listed beside the present one, so a place recorded under the German Empire
    // or the Kingdom of Prussia still counts as DE.
    if (k == QLatin1String("DE"))
        return QStringLiteral("|niemcy|germany|deutschland|deutsches reich|rzesza niemiecka|cesarstwo niemieckie|"
                              "german empire|prusy|królestwo pruskie|prussia|preußen|германия|германія|німеччина|"
                              "królestwo prus|kingdom of prussia|königreich preußen|niemcy pod okupacją aliantów|"
                              "allied-occupied germany|alliiert besetztes deutschland|");
    if (k == QLatin1String("RU"))
        return QStringLiteral("|rosja|russia|russland|imperium rosyjskie|russian empire|russisches kaiserreich|zsrr|"
                              "ussr|soviet union|sowjetunion|россия|российская империя|ссср|расія|расея|росія|");
    if (k == QLatin1String("BY"))
        return QStringLiteral("|białoruś|belarus|weißrussland|беларусь|білорусь|бсрр|бсср|");
    if (k == QLatin1String("UA"))
        return QStringLiteral("|ukraina|ukraine|україна|украина|украіна|");
    if (k == QLatin1String("PL"))
        return QStringLiteral("|polska|poland|polen|польша|польшча|польща|");
    // With no list to search, PasujeDoKraju answers false for an unknown code whatever the text
    // is.
    return QString();
}

// Tells whether the text as a whole is one of the known spellings of the country; a longer text
// that merely contains the name does not match.
bool PasujeDoKraju(const QString& tekst, const QString& kod)
{
    // Brings the text to the form of the lists: " Polska " becomes "polska". Nothing else is
    // evened out, so a spelling without its accents needs an entry of its own.
    const QString t = tekst.trimmed().toLower();
    if (t.isEmpty())
        return false;
    // The added bars force a match of a whole entry: "usa" is searched as "|usa|" and found for
    // US, while "pol" becomes "|pol|" and is not found in "|polska|poland|".
    return AliasyKraju(kod).contains(QLatin1Char('|') + t + QLatin1Char('|'));
}

// Gives the same answer as PasujeDoKraju for every input, so a change to the matching or to the
// lists affects the callers of both.
bool JestNazwaKraju(const QString& tekst, const QString& kod)
{
    return PasujeDoKraju(tekst, kod);
}
