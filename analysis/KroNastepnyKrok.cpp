/*
 * Looks at an open family database and builds an ordered list of hints on what to do next, each
 * with a title, an explanation, step-by-step instructions, a button and an action.
 * ZbudujPodpowiedzi runs the checks and hands each finding to DodajKrok, which drops postponed
 * hints and attaches the recipe found by the hint's key. Postponing works in two ways:
 * PominPodpowiedz adds ordinary keys to a comma-separated family setting, while the validator and
 * backup reminders store a date and return later. The person marked as the user is where the
 * checks on parents, birth and grandparents start.
 */
#include "analysis/KroNastepnyKrok.h"

#include "app/KroJezyk.h"
#include "app/KroNapisy.h"
#include "core/KroDb.h"
#include "core/KroQuery.h"
#include "core/KroUnions.h"
#include "core/KroUstawieniaRodziny.h"
#include "imports/KroKolejkaImportu.h"
#include "sources/KroSources.h"

#include <climits>

namespace {
// Stands in wherever EtykietaKroku finds a blank label, so that a sentence with a person in it
// never has a gap.
const TNapis rsOsobabeznazwiska("kronastepnykrok.rsosobabeznazwiska", "(osoba bez nazwiska)");
const TNapis rsKroksiebietytul("kronastepnykrok.rskroksiebietytul", "Wpisz siebie");
const TNapis rsBtnnowaosoba("kronastepnykrok.rsbtnnowaosoba", "Nowa osoba...");
const TNapis rsKrokjatytul("kronastepnykrok.rskrokjatytul", "Wskaż siebie");
const TNapis rsBtntoja("kronastepnykrok.rsbtntoja", "To ja");
const TNapis rsKrokrodzicetytul("kronastepnykrok.rskrokrodzicetytul", "Dodaj rodziców");
const TNapis rsBtnotworzrodzine("kronastepnykrok.rsbtnotworzrodzine", "Otwórz Rodzinę");
const TNapis rsKrokurodzenietytul("kronastepnykrok.rskrokurodzenietytul", "Uzupełnij swoje urodzenie");
const TNapis rsBtnedytujosobe("kronastepnykrok.rsbtnedytujosobe", "Edytuj osobę...");
const TNapis rsKrokdziadkowietytul("kronastepnykrok.rskrokdziadkowietytul", "Dodaj dziadków");
const TNapis rsKrokzrodlotytul("kronastepnykrok.rskrokzrodlotytul", "Dodaj pierwsze źródło");
// Shared by two hints, the one for a family without sources and the one for sources awaiting a
// description; a new wording has to suit both.
const TNapis rsBtnzrodla("kronastepnykrok.rsbtnzrodla", "Źródła...");
const TNapis rsKrokcytowaniatytul("kronastepnykrok.rskrokcytowaniatytul", "Podepnij akty pod fakty");
const TNapis rsBtnotworzwydarzenia("kronastepnykrok.rsbtnotworzwydarzenia", "Otwórz Wydarzenia");
const TNapis rsKrokplikitytul("kronastepnykrok.rskrokplikitytul", "Przypisz pliki do źródeł");
const TNapis rsBtnotworzdokumenty("kronastepnykrok.rsbtnotworzdokumenty", "Otwórz Dokumenty");
const TNapis rsKrokopiszzrodlatytul("kronastepnykrok.rskrokopiszzrodlatytul", "Opisz źródła");
const TNapis rsKrokkolejkatytul("kronastepnykrok.rskrokkolejkatytul", "Wróć do odłożonych osób");
const TNapis rsBtnkolejka("kronastepnykrok.rsbtnkolejka", "Kolejka importu...");
const TNapis rsKrokadresytytul("kronastepnykrok.rskrokadresytytul", "Przejrzyj adresy");
const TNapis rsBtnadresy("kronastepnykrok.rsbtnadresy", "Adresy osób...");
const TNapis rsKrokmiejscatytul("kronastepnykrok.rskrokmiejscatytul", "Uzupełnij współrzędne miejsc");
const TNapis rsBtnmiejsca("kronastepnykrok.rsbtnmiejsca", "Miejsca...");
const TNapis rsKrokwalidatortytul("kronastepnykrok.rskrokwalidatortytul", "Sprawdź rodzinę walidatorem");
const TNapis rsBtnwalidator("kronastepnykrok.rsbtnwalidator", "Walidator...");
const TNapis rsKrokkopiatytul("kronastepnykrok.rskrokkopiatytul", "Zrób kopię rodziny");
const TNapis rsBtnkopia("kronastepnykrok.rsbtnkopia", "Zapisz kopię...");
const TNapis rsKroksiebieopis("kronastepnykrok.rskroksiebieopis",
    "Rodzina jest pusta. Zacznij od siebie: imię, nazwisko, data i miejsce urodzenia. Potem dopiszesz "
    "rodziców i dziadków. Masz już drzewo w innym programie? Wczytaj je przez Plik → Importuj z pliku "
    "GEDCOM.");
const TNapis rsKrokjaopis("kronastepnykrok.rskrokjaopis",
    "Zaznacz siebie na liście osób i kliknij „To ja\". Od tej osoby program będzie liczył kolejne "
    "podpowiedzi: rodziców, dziadków i brakujące dokumenty.");
// The placeholder takes the label of the person marked as the user. The hint also appears when one
// parent is already known, since it is raised for fewer than two.
const TNapis rsKrokrodziceopis("kronastepnykrok.rskrokrodziceopis",
    "%s - brakuje rodziców. Wpiszesz ich w zakładce Rodzina; wystarczą imiona i nazwiska, daty dopiszesz "
    "później.");
const TNapis rsKrokurodzenieopis("kronastepnykrok.rskrokurodzenieopis",
    "%s - nie ma daty urodzenia. Od niej program liczy wiek w biografii, rocznice i tło historyczne.");
// The placeholder takes the label of a parent, not of the user, which is why the sentence speaks
// of that person's parents as the user's grandparents.
const TNapis rsKrokdziadkowieopis("kronastepnykrok.rskrokdziadkowieopis",
    "%s - brakuje rodziców, czyli Twoich dziadków. Często znają ich jeszcze najstarsi krewni - zapytaj, "
    "póki można.");
const TNapis rsKrokzrodloopis("kronastepnykrok.rskrokzrodloopis",
    "Żaden fakt w rodzinie nie ma jeszcze źródła. Źródło to np. księga urodzeń parafii, akt stanu "
    "cywilnego albo relacja krewnego. Fakt ze źródłem można sprawdzić - fakt bez źródła trzeba przyjąć "
    "na wiarę.");
// Used when the user's own line gave no uncited event and the example comes from the family-wide
// search. It carries no number because that search does not count.
const TNapis rsKrokcytowaniarodzina(
    "kronastepnykrok.rskrokcytowaniarodzina", "Część urodzeń i zgonów w rodzinie nie ma żadnego źródła, np. %s.");
// The bars separate the Polish plural forms, as for 1, 3 and 5 files. Each form must keep the
// number first and the person second, the order in which ZbudujPodpowiedzi passes them.
const TNapis rsKrokplikiopis("kronastepnykrok.rskrokplikiopis",
    "%d plik wisi wprost przy faktach albo osobach, bez źródła - zwykle po imporcie z innego programu. "
    "Dowodem staną się dopiero przy źródle. Zacznij od: %s.|%d pliki wiszą wprost przy faktach albo "
    "osobach, bez źródła - zwykle po imporcie z innego programu. Dowodem staną się dopiero przy źródle. "
    "Zacznij od: %s.|%d plików wisi wprost przy faktach albo osobach, bez źródła - zwykle po imporcie z "
    "innego programu. Dowodem staną się dopiero przy źródle. Zacznij od: %s.");
// A count pattern with the number as its sole placeholder, filled through FormatLiczby. A form
// that also named a person would need FormatLiczbyZ and an argument list, as the hint on files
// does.
const TNapis rsKrokopiszzrodlaopis("kronastepnykrok.rskrokopiszzrodlaopis",
    "%d źródło czeka na opis: program założył je dla plików bez źródła albo uznał, że to pojedynczy akt, "
    "który powinien stać pod księgą.|%d źródła czekają na opis: program założył je dla plików bez źródła "
    "albo uznał, że to pojedynczy akt, który powinien stać pod księgą.|%d źródeł czeka na opis: program "
    "założył je dla plików bez źródła albo uznał, że to pojedynczy akt, który powinien stać pod księgą.");
const TNapis rsKrokkolejkaopis("kronastepnykrok.rskrokkolejkaopis",
    "W kolejce importu %d czeka osoba do decyzji.|W kolejce importu %d czekają osoby do decyzji.|W "
    "kolejce importu %d czeka osób do decyzji.");
const TNapis rsKrokadresyopis("kronastepnykrok.rskrokadresyopis",
    "Program rozłożył na części %d adres zapisany wcześniej jednym tekstem. Sprawdź, czy ulica, numer i "
    "kod trafiły na swoje miejsca.|Program rozłożył na części %d adresy zapisanych wcześniej jednym "
    "tekstem. Sprawdź, czy ulica, numer i kod trafiły na swoje miejsca.|Program rozłożył na części %d "
    "adresów zapisanych wcześniej jednym tekstem. Sprawdź, czy ulica, numer i kod trafiły na swoje "
    "miejsca.");
const TNapis rsKrokmiejscaopis("kronastepnykrok.rskrokmiejscaopis",
    "%d miejsce w słowniku nie ma współrzędnych, więc nie widać go na mapach. Współrzędne wkleisz z mapy "
    "w postaci „52.2297, 21.0122\".|%d miejsca w słowniku nie mają współrzędnych, więc nie widać ich na "
    "mapach. Współrzędne wkleisz z mapy w postaci „52.2297, 21.0122\".|%d miejsc w słowniku nie ma "
    "współrzędnych, więc nie widać ich na mapach. Współrzędne wkleisz z mapy w postaci „52.2297, "
    "21.0122\".");
const TNapis rsKrokwalidatoropis("kronastepnykrok.rskrokwalidatoropis",
    "Walidator szuka tego, czego łatwo nie zauważyć: dziecka urodzonego po śmierci matki, ślubu w wieku "
    "8 lat, podwójnych osób, faktów bez dowodu. Warto puszczać go co jakiś czas.");
const TNapis rsKrokkopiaopis("kronastepnykrok.rskrokkopiaopis",
    "Pendrive ginie, dysk się psuje. Kopia trafia do katalogu Backup obok programu - przenieś ją potem w "
    "drugie miejsce (inny dysk, chmura, płyta). To jedyna ochrona lat pracy.");
// PrzepisKroku returns this recipe as it stands, with no arguments, so a placeholder added here
// would have nothing to fill it. The same holds for the other recipes that do not go through
// Formatuj.
const TNapis rsPrzepissiebie("kronastepnykrok.rsprzepissiebie",
    "1. Naciśnij <Nowa osoba...> w tym panelu (to samo: menu Osoby → Nowa osoba... albo klawisz Insert). "
    "Otworzy się okno „Osoba\".\r\n2. Wpisz Nazwisko. Jesteś kobietą i nosisz nazwisko po mężu - w polu "
    "Rodowe wpisz nazwisko panieńskie.\r\n3. Wpisz Imię pierwsze, a jeśli masz - Imię drugie.\r\n4. "
    "Wybierz Płeć, a w polu „Czy żyje\" pozycję „żyje\".\r\n5. W zakładce Ogólne naciśnij <Dodaj...>. W "
    "oknie „Wpis\" wybierz Rodzaj: narodziny. W polu „Data od\" wpisz dzień, miesiąc i rok, w polu "
    "Miejsce - miejscowość. Naciśnij <Zapisz>.\r\n6. Tak samo możesz dodać chrzest (Rodzaj: chrzest), a "
    "w zakładkach Nauka, Praca, Wojsko i Adresy - szkoły, pracę, służbę i adresy.\r\n7. Naciśnij "
    "<Zapisz> w oknie „Osoba\". Pojawisz się na liście po lewej.\r\n8. Zaznacz siebie na liście i w tym "
    "panelu naciśnij <To ja>.\r\n\r\nMasz drzewo w innym programie: zamiast tego wybierz Plik → Importuj "
    "z pliku GEDCOM..., wskaż plik i po imporcie wskaż siebie na liście (punkt 8).");
const TNapis rsPrzepisja("kronastepnykrok.rsprzepisja",
    "1. Na liście osób po lewej znajdź siebie - wpisz kilka liter nazwiska w polu Szukaj nad "
    "listą.\r\n2. Kliknij swój wiersz - karta po prawej pokaże Twoje dane.\r\n3. Naciśnij <To ja> w tym "
    "panelu (to samo: menu Osoby → To ja).\r\n4. Na pytanie „Czy to Ty: ...?\" odpowiedz "
    "<Tak>.\r\n\r\nNie ma Cię na liście - dodaj siebie: menu Osoby → Nowa osoba... Wskazanie zmienisz w "
    "każdej chwili tak samo, na innej osobie.");
// Serves both the parents hint and the grandparents hint. Only the name in the first step differs,
// so the remaining steps must stay true for any person.
const TNapis rsPrzepisrodzicow("kronastepnykrok.rsprzepisrodzicow",
    "1. Naciśnij <Otwórz Rodzinę> - program zaznaczy na liście %s i otworzy zakładkę Rodzina.\r\n2. W "
    "drzewie pod „Rodzice\" kliknij napis „nieznani - kliknij, żeby wpisać\". Otworzy się okno "
    "„Rodzice\".\r\n3. Przy polu Ojciec naciśnij <Wskaż...>. W oknie „Wskaż osobę\" wpisz w polu Szukaj "
    "kilka liter nazwiska. Jest na liście - zaznacz go i naciśnij <Wybierz>. Nie ma go jeszcze w "
    "rodzinie - naciśnij <Nowa osoba...> i wpisz jego dane (patrz niżej).\r\n4. Tak samo przy polu "
    "Matka. Matce w polu Rodowe wpisz nazwisko panieńskie - po nim szuka się potem jej rodziców.\r\n5. "
    "Pola „Pochodzenie wobec ojca\" i „wobec matki\" zostaw bez zmian; zmień je tylko przy adopcji albo "
    "rodzinie zastępczej.\r\n6. Naciśnij <Zapisz>. Nie znasz jednego z rodziców - zostaw jego pole "
    "puste, wystarczy jedno z dwojga.\r\n\r\nDane nowej osoby w oknie „Osoba\": Nazwisko, Rodowe (u "
    "kobiet po ślubie), Imię pierwsze, Imię drugie, Płeć, Czy żyje. W zakładce Ogólne <Dodaj...>, "
    "Rodzaj: narodziny, data i miejsce, <Zapisz>. Na koniec <Zapisz> w oknie „Osoba\".\r\n\r\nJedno z "
    "rodziców już jest, a drugiego brak: kliknij to, które jest, w drzewie pod „Rodzice\" (drugie "
    "kliknięcie przenosi na jego kartę). W zakładce Rodzina zaznacz jego związek i naciśnij <Edytuj "
    "związek...>, a w oknie „Związek\" <Wskaż partnera...>.");
const TNapis rsPrzepisurodzenie("kronastepnykrok.rsprzepisurodzenie",
    "1. Naciśnij <Edytuj osobę...> - otworzy się okno „Osoba\".\r\n2. W zakładce Ogólne naciśnij "
    "<Dodaj...>.\r\n3. W oknie „Wpis\" wybierz Rodzaj: narodziny.\r\n4. W polu „Data od\" wpisz dzień, "
    "miesiąc i rok. Znasz tylko rok - zostaw dzień i miesiąc puste. Data przybliżona - w polu Pewność "
    "wybierz „około\".\r\n5. W polu Miejsce zacznij pisać nazwę miejscowości - program podpowie miejsca, "
    "które już są w rodzinie.\r\n6. Naciśnij <Zapisz> w oknie „Wpis\", a potem <Zapisz> w oknie „Osoba\".");
const TNapis rsPrzepiszrodlo("kronastepnykrok.rsprzepiszrodlo",
    "1. Naciśnij <Źródła...> (to samo: menu Archiwum → Źródła...).\r\n2. W oknie „Źródła\" naciśnij "
    "<Dodaj źródło...>.\r\n3. W oknie „Źródło\" wpisz Tytuł - całą księgę albo zespół akt, np. „Księga "
    "Urodzeń Parafii MB Loretańskiej w Piotrkowie, 1891\". Pojedynczy akt opiszesz później przy fakcie. "
    "Luźny dokument (świadectwo, dyplom, list) to osobne źródło.\r\n4. Wybierz Rodzaj i Poziom („księga "
    "/ zbiór\" albo „pojedynczy dokument\"). Przy „Gdzie jest oryginał\" naciśnij <Wybierz> i wskaż "
    "archiwum, parafię albo krewnego; wpisz Sygnaturę, jeśli ją znasz. Skan księgi jest w internecie - "
    "wklej adres w pole Strona.\r\n5. Masz skan albo fotografię - naciśnij <Skany źródła...> i <Dodaj "
    "plik...>.\r\n6. Naciśnij <Zapisz> i zamknij okno „Źródła\".\r\n\r\nTeraz podepnij źródło pod fakt: "
    "zaznacz osobę na liście, zakładka Wydarzenia, zaznacz narodziny i naciśnij <Dowody zdarzenia...>. "
    "Dalej tak, jak w podpowiedzi „Podepnij akty pod fakty\".");
// The placeholder names the person whose card the button opens, the same one as in the hint's
// description, because PrzepisKroku gets the same person id.
const TNapis rsPrzepiscytowania("kronastepnykrok.rsprzepiscytowania",
    "1. Naciśnij <Otwórz Wydarzenia> - program zaznaczy na liście %s i otworzy zakładkę "
    "Wydarzenia.\r\n2. Zaznacz wiersz narodzin albo zgonu, przy którym kolumna „Źr.\" jest pusta.\r\n3. "
    "Naciśnij <Dowody zdarzenia...>, a w oknie „Dowody\" <Dodaj dowód...>.\r\n4. W oknie „Cytowanie\" "
    "przy polu Źródło naciśnij <Wybierz...> i wskaż księgę. Nie ma jej na liście - <Dodaj źródło...>, "
    "wpisz Tytuł i Rodzaj, <Zapisz>, a potem <Wybierz>.\r\n5. Wpisz Numer aktu, Rodzaj aktu, Stronę i "
    "Datę aktu tak, jak stoją w dokumencie. Masz odpis - wpisz go w Transkrypcję znak w znak.\r\n6. "
    "Naciśnij <Zapisz>. Źródło nie ma jeszcze skanu - program sam zapyta, czy go dodać. Później "
    "dołączysz go w oknie „Dowody\" przyciskiem <Skany źródła...>; przy księdze wskaż tam stronę z aktem "
    "przyciskiem <Dowód tego faktu>.");
const TNapis rsPrzepisplikibezzrodla("kronastepnykrok.rsprzepisplikibezzrodla",
    "1. Naciśnij <Otwórz Dokumenty> - program zaznaczy na liście %s i otworzy zakładkę Dokumenty.\r\n2. "
    "Naciśnij <Zarządzaj dokumentami...>. W kolumnie „Przy czym\" pliki bez źródła mają nazwę wydarzenia "
    "albo „wprost przy osobie\".\r\n3. Zaznacz taki plik i naciśnij <Przypisz...>.\r\n4. W oknie "
    "„Przypisz do źródła\" wybierz Źródło (nie ma go - <Nowe źródło...>), w polu „Potwierdza fakt\" "
    "wskaż wydarzenie, wpisz Numer aktu, jeśli jest, i naciśnij <Przypisz>.");
const TNapis rsPrzepiszrodlaprzeglad("kronastepnykrok.rsprzepiszrodlaprzeglad",
    "1. Naciśnij <Źródła...> (to samo: menu Archiwum → Źródła...). Źródła czekające na Ciebie mają w "
    "kolumnie Uwaga „do przejrzenia\".\r\n2. Zaznacz źródło i naciśnij <Edytuj...>. Pod Notatką program "
    "pisze, dlaczego je oznaczył.\r\n3. Źródło założone dla pliku - popraw Tytuł, Rodzaj i Poziom, "
    "wskaż, gdzie jest oryginał. Zbiór z katalogu nazwij po ludzku (np. „Album rodzinny "
    "Wierzbowych\").\r\n4. „Akt ...\" jako osobne źródło - naciśnij <Przenieś pod księgę...> i wskaż "
    "księgę, z której akt pochodzi.\r\n5. Zaznacz „Przejrzane - zdejmij uwagę\" i naciśnij <Zapisz>.");
const TNapis rsPrzepiskolejka("kronastepnykrok.rsprzepiskolejka",
    "1. Naciśnij <Kolejka importu...> (to samo: menu Plik → Kolejka importu (do sprawdzenia)...).\r\n2. "
    "Na karcie „Odłożone do sprawdzenia\" zaznacz osobę i naciśnij <Otwórz porównanie...> - program "
    "wczyta plik i stanie na tej osobie.\r\n3. W oknie importu osobowego przenieś strzałkami to, czego "
    "rodzinie brakuje, albo zdecyduj, że to inna osoba.\r\n4. Plik zmienił miejsce - <Wskaż plik...>. "
    "Pozycja jest już niepotrzebna - <Usuń z kolejki...>.");
const TNapis rsPrzepisadresy("kronastepnykrok.rsprzepisadresy",
    "1. Naciśnij <Adresy osób...> - otworzy się okno „Archiwum - adresy\" z zaznaczonym polem „tylko do "
    "przejrzenia\".\r\n2. Przy każdym wierszu porównaj ulicę, numer, kod i miejscowość z zapisem przed "
    "rozkładem.\r\n3. Rozkład dobry - naciśnij <Rozkład jest dobry>.\r\n4. Rozkład zły - naciśnij "
    "<Popraw...>, popraw pola Ulica, nr, m., Blok, Kod, Miejscowość i Kraj, a potem <Zapisz jako "
    "sprawdzony>.");
const TNapis rsPrzepismiejsca("kronastepnykrok.rsprzepismiejsca",
    "1. Naciśnij <Miejsca...> - otworzy się lista miejsc bez współrzędnych.\r\n2. Zaznacz miejsce i "
    "naciśnij <Edytuj...>.\r\n3. Na mapie Google albo OpenStreetMap znajdź tę miejscowość, kliknij ją "
    "prawym przyciskiem myszy i skopiuj współrzędne.\r\n4. Wklej je w pole Współrzędne. Pod polem "
    "program pokaże szerokość i długość, a <Pokaż na mapie> sprawdzi, czy trafiłeś.\r\n5. Naciśnij "
    "<Zapisz>.\r\n\r\nTa sama miejscowość pod dwiema nazwami (np. „Lodz\" i „Łódź\") - zaznacz jedną z "
    "nich i naciśnij <Scal z...>.");
const TNapis rsPrzepiswalidator("kronastepnykrok.rsprzepiswalidator",
    "1. Naciśnij <Walidator...> (to samo: menu Plik → Sprawdź spójność rodziny...). Otworzy się okno "
    "„Walidator rodziny\".\r\n2. Zacznij od karty Błędy, potem Ostrzeżenia i Uwagi.\r\n3. Zaznacz "
    "pozycję i naciśnij <Otwórz osobę> - popraw dane na karcie osoby.\r\n4. Dane są prawdziwe mimo uwagi "
    "(np. matka miała 46 lat) - naciśnij <Sprawdzone, tak jest>, a pozycja zejdzie z listy.\r\n5. Po "
    "poprawkach naciśnij <Przelicz od nowa>.");
const TNapis rsPrzepiskopia("kronastepnykrok.rsprzepiskopia",
    "1. Naciśnij <Zapisz kopię...> (to samo: menu Plik → Zapisz kopię rodziny). Program zapisze kopię do "
    "katalogu Backup obok programu i pokaże jej ścieżkę.\r\n2. Skopiuj ten plik na inny dysk, do chmury "
    "albo na płytę - kopia na tym samym pendrivie nie chroni przed jego utratą.\r\n3. Kopię otworzysz "
    "przez menu Plik → Otwórz kopię rodziny...");
// Each plural form takes the number first and the person second. The closing sentence is kept
// apart in rsKrokcytowaniadopisek, because the family-wide variant ends with it as well.
const TNapis rsKrokcytowanialinia("kronastepnykrok.rskrokcytowanialinia",
    "W Twojej linii (Ty, rodzice, dziadkowie) %d urodzenie albo zgon jest bez żadnego źródła. Zacznij "
    "od: %s.|W Twojej linii (Ty, rodzice, dziadkowie) %d urodzenia albo zgony są bez żadnego źródła. "
    "Zacznij od: %s.|W Twojej linii (Ty, rodzice, dziadkowie) %d urodzeń albo zgonów jest bez żadnego "
    "źródła. Zacznij od: %s.");
// Begins with a blank because it is appended directly to a finished sentence.
const TNapis rsKrokcytowaniadopisek(
    "kronastepnykrok.rskrokcytowaniadopisek", " W zakładce Wydarzenia zaznacz fakt i dodaj źródło z numerem aktu.");
// Fills the person placeholder of rsPrzepisrodzicow, so the result of one formatting becomes the
// argument of another.
const TNapis rsTwojegorodzica("kronastepnykrok.rstwojegorodzica", "%s (Twojego rodzica)");

// A date setting that was never written (or cannot be read) is this far
// in the past.
constexpr qint32 kNigdy = INT_MAX;
// Postponed hints come back after this many days.
constexpr qint32 kDniPrzypomnienia = 29;
// The family-wide search for an uncited birth or death looks no further.
constexpr int kZdarzenWRodzinie = 5000;

// The fixed form of ten characters is what DniOdDaty expects: it tests the length and then cuts
// year, month and day out by position. Changing the pattern means changing that reader too.
QString DataUstawienia(const QDate& data)
{
    return data.toString(QStringLiteral("yyyy-MM-dd"));
}

QString CzytajPominiete(TKroDb& db)
{
    return CzytajUstawienieRodziny(&db, KluczeRodziny::NastepnyKrokPominiete);
}

bool JestPominieta(TKroDb& db, const QString& klucz)
{
    // Without this test an empty key would count as postponed on an empty list: the list becomes
    // two commas, and so does the text searched for. The hint for an empty family would then
    // vanish.
    if (klucz.isEmpty())
        return false;
    const QString przecinek = QStringLiteral(",");
    // Commas around both the list and the key make only whole entries match: in "rodzice,miejsca"
    // the key "miejsca" is found as ",miejsca,", while a part of a word is not. The raw text is
    // searched, so entries have to be stored without blanks or quotes, as PominPodpowiedz stores
    // them.
    return (przecinek + CzytajPominiete(db) + przecinek).contains(przecinek + klucz + przecinek);
}

// The entries of a comma-separated list: double quotes keep commas inside
// an entry (a doubled quote stands for one), blanks around entries go.
QStringList WpisyListy(const QString& lista)
{
    QStringList wpisy;
    QString wpis;
    bool wCudzyslowie = false;
    for (int i = 0; i < lista.size(); ++i) {
        const QChar z = lista.at(i);
        if (z == u'"') {
            // Inside quotes a doubled quote is a literal one, and the extra step of i skips its
            // second half. The list "a ""b"", c",d therefore gives two entries: a "b", c and then
            // d.
            if (wCudzyslowie && i + 1 < lista.size() && lista.at(i + 1) == u'"') {
                wpis += z;
                ++i;
            } else {
                wCudzyslowie = !wCudzyslowie;
            }
        } else if (z == u',' && !wCudzyslowie) {
            wpisy << wpis.trimmed();
            wpis.clear();
        } else {
            wpis += z;
        }
    }
    // The last entry has no comma after it and is added here. An empty list thus gives one empty
    // entry, which callers have to ignore, and an unclosed quote takes the rest of the text into
    // one entry.
    wpisy << wpis.trimmed();
    return wpisy;
}

// Counts the partners of all unions in which the person is a child. DISTINCT matters when the
// person is a child of several unions: unions of A with B and of A with C give 3, not 4. A union
// with a single partner gives 1, which callers treat as a missing parent.
qint32 LiczbaRodzicow(TKroDb& db, qint64 osoba)
{
    return qint32(
        db.LiczbaZ(QStringLiteral("SELECT COUNT(DISTINCT up.person_id) FROM child_link cl "
                                  "JOIN union_partner up ON up.union_id = cl.union_id WHERE cl.person_id = ?"),
            {ParamLiczba(osoba)}));
}

// A birth event alone is not enough; it needs a year above 0. A birth with only a place, or with a
// day and month but no year, still raises the hint.
bool MaRokUrodzenia(TKroDb& db, qint64 osoba)
{
    return db.LiczbaZ(QStringLiteral("SELECT EXISTS (SELECT 1 FROM event WHERE person_id = ? AND event_type = 'birth' "
                                     "AND date_y > 0)"),
               {ParamLiczba(osoba)})
        != 0;
}

// Appends without looking for duplicates, so an ancestor reached through both parents can appear
// twice. PierwszaOsobaBezZrodla tolerates that: it stops at the first person with an uncited
// event, and a person without one adds 0 however often they are visited.
void DodajRodzicowDoLinii(TKroDb& db, qint64 osoba, TIdy& idy)
{
    for (const TKrewnyWiersz& r : RodziceOsoby(db, osoba))
        if (r.Id > 0)
            idy << r.Id;
}

// The first person of the line with a birth or death that no citation
// targets, with the number of such events up to and including that person;
// failing that, the person of the first uncited birth or death of the
// family's first events of those kinds (Ile 0). 0 when there is none.
qint64 PierwszaOsobaBezZrodla(TKroDb& db, const TIdy& idy, qint32& ile)
{
    ile = 0;
    // The order of idy decides who is named: ZbudujPodpowiedzi puts the user first, then one
    // parent followed by that parent's parents, then the next parent. The search ends at the first
    // hit, so later persons are not queried.
    for (const qint64 id : idy) {
        if (id <= 0)
            continue;
        ile += qint32(db.LiczbaZ(QStringLiteral("SELECT COUNT(*) FROM event e WHERE e.person_id = ? AND e.event_type "
                                                "IN ('birth', 'death') AND NOT EXISTS (SELECT 1 FROM citation c WHERE "
                                                "c.target_type = 'event' AND c.target_id = e.id)"),
            {ParamLiczba(id)}));
        if (ile > 0)
            return id;
    }
    // The inner LIMIT applies before citations are looked at, so the work stays bounded in a large
    // family; if those first events are all cited, nothing is found even when a later one is not.
    // The plus before person_id keeps SQLite from using an index on that column for the test.
    return db.LiczbaZ(QStringLiteral("SELECT e.person_id FROM (SELECT id, person_id FROM event WHERE event_type IN "
                                     "('birth', 'death') AND +person_id IS NOT NULL ORDER BY id LIMIT ?) e WHERE NOT "
                                     "EXISTS (SELECT 1 FROM citation c WHERE c.target_type = 'event' AND c.target_id = "
                                     "e.id) LIMIT 1"),
        {ParamLiczba(kZdarzenWRodzinie)});
}

qint32 LiczbaMiejscBezWspolrzednych(TKroDb& db)
{
    // One missing coordinate is enough to count the place, since a point needs both.
    return qint32(db.Liczba(QStringLiteral("SELECT COUNT(*) FROM place WHERE lat IS NULL OR lon IS NULL")));
}

qint32 LiczbaAdresowDoPrzejrzenia(TKroDb& db)
{
    return qint32(db.Liczba(QStringLiteral("SELECT COUNT(*) FROM address WHERE auto_parsed > 0")));
}

// The label is trimmed before the test, so one made only of blanks also falls back to the
// substitute text.
QString EtykietaKroku(TKroDb& db, qint64 osoba)
{
    const QString etykieta = EtykietaOsoby(db, osoba).trimmed();
    return etykieta.isEmpty() ? rsOsobabeznazwiska.Tekst() : etykieta;
}

QString PrzepisKroku(TKroDb& db, const QString& klucz, qint64 osoba)
{
    // The label is fetched only for a real person id. The keys whose recipes name a person must
    // therefore come with one, or the placeholder is filled with an empty text.
    const QString etykieta = osoba > 0 ? EtykietaKroku(db, osoba) : QString();
    // The empty key belongs to the hint for an empty family, so it has a recipe of its own and
    // does not mean an unknown key.
    if (klucz.isEmpty())
        return rsPrzepissiebie;
    if (klucz == QLatin1String("ja"))
        return rsPrzepisja;
    if (klucz == QLatin1String("rodzice"))
        return Formatuj(rsPrzepisrodzicow, {etykieta});
    // Formatted in two stages: first the parent's label gets the note that this is the user's
    // parent, then the result goes into the recipe shared with the parents hint.
    if (klucz == QLatin1String("dziadkowie"))
        return Formatuj(rsPrzepisrodzicow, {Formatuj(rsTwojegorodzica, {etykieta})});
    if (klucz == QLatin1String("urodzenie"))
        return rsPrzepisurodzenie;
    if (klucz == QLatin1String("zrodlo"))
        return rsPrzepiszrodlo;
    if (klucz == QLatin1String("cytowania"))
        return Formatuj(rsPrzepiscytowania, {etykieta});
    if (klucz == QLatin1String("pliki_bez_zrodla"))
        return Formatuj(rsPrzepisplikibezzrodla, {etykieta});
    if (klucz == QLatin1String("zrodla_przeglad"))
        return rsPrzepiszrodlaprzeglad;
    if (klucz == QLatin1String("kolejka"))
        return rsPrzepiskolejka;
    if (klucz == QLatin1String("adresy"))
        return rsPrzepisadresy;
    if (klucz == QLatin1String("miejsca"))
        return rsPrzepismiejsca;
    if (klucz == QLatin1String("walidator"))
        return rsPrzepiswalidator;
    if (klucz == QLatin1String("kopia"))
        return rsPrzepiskopia;
    // An unknown key gives empty instructions and no error, so a new hint added in
    // ZbudujPodpowiedzi also needs its branch here, with exactly the same spelling of the key.
    return QString();
}

void DodajKrok(TKroki& kroki, TKroDb& db, const QString& klucz, const QString& tytul, const QString& opis,
    const QString& przycisk, qint32 akcja, qint64 osoba)
{
    // The one place where postponed hints are filtered out, so the checks in ZbudujPodpowiedzi
    // need not ask. The setting is read anew for each hint, and a change takes effect at the next
    // build.
    if (JestPominieta(db, klucz))
        return;
    TKrok k;
    k.Klucz = klucz;
    k.Tytul = tytul;
    k.Opis = opis;
    k.Instrukcja = PrzepisKroku(db, klucz, osoba);
    k.Przycisk = przycisk;
    k.Akcja = akcja;
    k.OsobaId = osoba;
    // Marks the two hints that return after a time. PominPodpowiedz tests the same two actions, so
    // a further reminder has to be added in both places.
    k.Przypomnij = akcja == kaWalidator || akcja == kaKopia;
    kroki << k;
}
} // namespace

// Gives the days from the stored date to dzis. A missing or unreadable date gives kNigdy, which
// exceeds any waiting period, so the reminder is due at once. A date in the future gives a
// negative number, and the reminder stays silent.
qint32 DniOdDaty(TKroDb& db, const QString& klucz, const QDate& dzis)
{
    const QString s = CzytajUstawienieRodziny(&db, klucz).trimmed();
    if (s.size() != 10)
        return kNigdy;
    // The separators are not looked at; an unreadable part counts as 0.
    const QDate d(s.mid(0, 4).toInt(), s.mid(5, 2).toInt(), s.mid(8, 2).toInt());
    // Catches dates of the right length that cannot exist, such as month 13, and also letters in
    // place of digits, which toInt turned into 0.
    if (!d.isValid())
        return kNigdy;
    return qint32(d.daysTo(dzis));
}

// Gives the id of the person marked as the user, or 0. Text that is no number, an id of 0 or below
// and a person since deleted all end as 0, so ZbudujPodpowiedzi asks the user to choose again.
qint64 OsobaJa(TKroDb& db)
{
    bool ok = false;
    const qint64 id
        = CzytajUstawienieRodziny(&db, KluczeRodziny::RodzinaJa, QStringLiteral("0")).trimmed().toLongLong(&ok);
    if (!ok || id <= 0)
        return 0;
    return db.LiczbaZ(QStringLiteral("SELECT EXISTS (SELECT 1 FROM person WHERE id = ?)"), {ParamLiczba(id)}) ? id : 0;
}

// Stores the id without checking it; the checks are made on reading, in OsobaJa. Storing 0
// therefore amounts to having nobody marked.
void UstawOsobeJa(TKroDb& db, qint64 osoba)
{
    ZapiszUstawienieRodziny(&db, KluczeRodziny::RodzinaJa, QString::number(osoba));
}

// Restarts the waiting time of the validator reminder. PominPodpowiedz calls it too, so postponing
// the reminder stores the same kind of date as the one recorded here by other callers.
void ZapiszDateWalidatora(TKroDb& db, const QDate& data)
{
    ZapiszUstawienieRodziny(&db, KluczeRodziny::NastepnyKrokWalidator, DataUstawienia(data));
}

void ZapiszDateKopii(TKroDb& db, const QDate& data)
{
    ZapiszUstawienieRodziny(&db, KluczeRodziny::NastepnyKrokKopia, DataUstawienia(data));
}

qint32 IlePominietych(TKroDb& db)
{
    qint32 ile = 0;
    // Empty entries are left out because an empty setting is parsed into one empty entry and would
    // otherwise count as 1. Postponed reminders are not in this number, as they are kept as dates.
    for (const QString& w : WpisyListy(CzytajPominiete(db)))
        if (!w.isEmpty())
            ++ile;
    return ile;
}

void PominPodpowiedz(TKroDb& db, const TKrok& krok, const QDate& dzis)
{
    // The hint for an empty family has no key to remember, so it cannot be postponed.
    if (krok.Klucz.isEmpty())
        return;
    // The reminders must not enter the list, where they would stay hidden until PrzywrocPominiete.
    // Writing today's date hides them only for the waiting period.
    if (krok.Akcja == kaWalidator) {
        ZapiszDateWalidatora(db, dzis);
        return;
    }
    if (krok.Akcja == kaKopia) {
        ZapiszDateKopii(db, dzis);
        return;
    }
    // Keeps each key in the list once; a repeated call would otherwise raise the number given by
    // IlePominietych.
    if (JestPominieta(db, krok.Klucz))
        return;
    const QString stara = CzytajPominiete(db);
    // Postponing "miejsca" after "rodzice" stores "rodzice,miejsca". The first key goes in without
    // a comma, so no empty entry arises.
    ZapiszUstawienieRodziny(
        &db, KluczeRodziny::NastepnyKrokPominiete, stara.isEmpty() ? krok.Klucz : stara + u',' + krok.Klucz);
}

void PrzywrocPominiete(TKroDb& db)
{
    // Brings back the listed hints only. The validator and backup dates are untouched, so a
    // reminder postponed today still waits out its days.
    ZapiszUstawienieRodziny(&db, KluczeRodziny::NastepnyKrokPominiete, QString());
}

// The order of the checks is the order of the hints: first the user and close relatives, then
// sources and files, then items awaiting a decision, and the periodic reminders last. Nothing is
// written here, so the list can be rebuilt whenever the data changes.
TKroki ZbudujPodpowiedzi(TKroDb& db, const QDate& dzis)
{
    TKroki kroki;
    if (!db.Otwarta())
        return kroki;
    // Counted no further than ten: the hints only ask "none" and "at least ten".
    const qint64 osob = db.Liczba(QStringLiteral("SELECT COUNT(*) FROM (SELECT 1 FROM person LIMIT 10)"));
    // Returns with this single hint, because the later ones point to a person or to data that an
    // empty family does not have yet.
    if (osob == 0) {
        DodajKrok(kroki, db, QString(), rsKroksiebietytul, rsKroksiebieopis, rsBtnnowaosoba, kaNowaOsoba, 0);
        return kroki;
    }

    const qint64 ja = OsobaJa(db);
    // Stays empty when nobody is marked as the user; the search for uncited events then goes
    // straight to the whole family.
    TIdy linia;
    if (ja == 0) {
        DodajKrok(kroki, db, QStringLiteral("ja"), rsKrokjatytul, rsKrokjaopis, rsBtntoja, kaToJa, 0);
    } else {
        linia << ja;
        if (LiczbaRodzicow(db, ja) < 2)
            DodajKrok(kroki, db, QStringLiteral("rodzice"), rsKrokrodzicetytul,
                Formatuj(rsKrokrodziceopis, {EtykietaKroku(db, ja)}), rsBtnotworzrodzine, kaRodzina, ja);
        if (!MaRokUrodzenia(db, ja))
            DodajKrok(kroki, db, QStringLiteral("urodzenie"), rsKrokurodzenietytul,
                Formatuj(rsKrokurodzenieopis, {EtykietaKroku(db, ja)}), rsBtnedytujosobe, kaEdytujOsobe, ja);
        // Keeps the first parent with fewer than two parents of their own. The loop still runs to
        // its end, because it also collects the line used for the citation check.
        qint64 rodzicBezRodzicow = 0;
        for (const TKrewnyWiersz& r : RodziceOsoby(db, ja)) {
            if (r.Id <= 0)
                continue;
            linia << r.Id;
            DodajRodzicowDoLinii(db, r.Id, linia);
            if (rodzicBezRodzicow == 0 && LiczbaRodzicow(db, r.Id) < 2)
                rodzicBezRodzicow = r.Id;
        }
        // Without a known parent this stays 0 and the hint is left out; the parents hint covers
        // that case first.
        if (rodzicBezRodzicow > 0)
            DodajKrok(kroki, db, QStringLiteral("dziadkowie"), rsKrokdziadkowietytul,
                Formatuj(rsKrokdziadkowieopis, {EtykietaKroku(db, rodzicBezRodzicow)}), rsBtnotworzrodzine, kaRodzina,
                rodzicBezRodzicow);
    }

    // The two hints exclude each other: advice to attach records to facts makes sense only once
    // there is a source to attach.
    if (db.Liczba(QStringLiteral("SELECT EXISTS (SELECT 1 FROM source)")) == 0) {
        DodajKrok(kroki, db, QStringLiteral("zrodlo"), rsKrokzrodlotytul, rsKrokzrodloopis, rsBtnzrodla, kaZrodla, 0);
    } else {
        qint32 ile = 0;
        const qint64 bezZrodla = PierwszaOsobaBezZrodla(db, linia, ile);
        if (bezZrodla > 0) {
            const QString etykieta = EtykietaKroku(db, bezZrodla);
            // A number of at least 1 means the person comes from the user's own line. With 0 the
            // person was found in the whole family, and the wording without a number is used.
            const QString opis = (ile >= 1 ? FormatLiczbyZ(ile, rsKrokcytowanialinia, {ile, etykieta})
                                           : Formatuj(rsKrokcytowaniarodzina, {etykieta}))
                + rsKrokcytowaniadopisek.Tekst();
            DodajKrok(kroki, db, QStringLiteral("cytowania"), rsKrokcytowaniatytul, opis, rsBtnotworzwydarzenia,
                kaZdarzenia, bezZrodla);
        }
    }

    // Files hanging straight on facts or persons instead of on a source
    // (photos of a person are where they belong).
    const qint64 plikow = db.Liczba(QStringLiteral(
        "SELECT (SELECT COUNT(*) FROM media_link WHERE target_type IN ('event', 'union')) + (SELECT COUNT(*) FROM "
        "media_link l JOIN media m ON m.id = l.media_id WHERE l.target_type = 'person' AND COALESCE(m.media_kind, '') "
        "<> 'photo')"));
    if (plikow > 0) {
        // The button opens one person's documents, so the lowest id among the persons concerned is
        // taken. Files on unions are counted above but lead to no person here, and without a
        // person the hint is not added.
        const qint64 pierwsza = db.Liczba(QStringLiteral(
            "SELECT MIN(id) FROM (SELECT e.person_id AS id FROM media_link l JOIN event e ON e.id = l.target_id WHERE "
            "l.target_type = 'event' AND e.person_id IS NOT NULL UNION ALL SELECT l.target_id FROM media_link l JOIN "
            "media m ON m.id = l.media_id JOIN person p ON p.id = l.target_id WHERE l.target_type = 'person' AND "
            "COALESCE(m.media_kind, '') <> 'photo')"));
        if (pierwsza > 0)
            DodajKrok(kroki, db, QStringLiteral("pliki_bez_zrodla"), rsKrokplikitytul,
                FormatLiczbyZ(plikow, rsKrokplikiopis, {plikow, EtykietaKroku(db, pierwsza)}), rsBtnotworzdokumenty,
                kaDokumenty, pierwsza);
    }

    // Here and in the three checks below the count lives only within its own if, and a count of 0
    // adds no hint.
    if (const qint32 n = LiczbaZrodelDoPrzejrzenia(db); n > 0)
        DodajKrok(kroki, db, QStringLiteral("zrodla_przeglad"), rsKrokopiszzrodlatytul,
            FormatLiczby(n, rsKrokopiszzrodlaopis), rsBtnzrodla, kaZrodla, 0);
    if (const qint32 n = IleCzekaWKolejce(db); n > 0)
        DodajKrok(kroki, db, QStringLiteral("kolejka"), rsKrokkolejkatytul, FormatLiczby(n, rsKrokkolejkaopis),
            rsBtnkolejka, kaKolejka, 0);
    if (const qint32 n = LiczbaAdresowDoPrzejrzenia(db); n > 0)
        DodajKrok(kroki, db, QStringLiteral("adresy"), rsKrokadresytytul, FormatLiczby(n, rsKrokadresyopis),
            rsBtnadresy, kaAdresy, 0);
    if (const qint32 n = LiczbaMiejscBezWspolrzednych(db); n > 0)
        DodajKrok(kroki, db, QStringLiteral("miejsca"), rsKrokmiejscatytul, FormatLiczby(n, rsKrokmiejscaopis),
            rsBtnmiejsca, kaMiejsca, 0);

    // The reminders wait for a family worth checking and keeping.
    if (osob >= 10) {
        // The comparison is strict: after 29 days the reminder is still silent, after 30 it
        // appears. A validator date that was never stored gives kNigdy and shows it right away.
        if (DniOdDaty(db, KluczeRodziny::NastepnyKrokWalidator, dzis) > kDniPrzypomnienia)
            DodajKrok(kroki, db, QStringLiteral("walidator"), rsKrokwalidatortytul, rsKrokwalidatoropis, rsBtnwalidator,
                kaWalidator, 0);
        if (DniOdDaty(db, KluczeRodziny::NastepnyKrokKopia, dzis) > kDniPrzypomnienia)
            DodajKrok(kroki, db, QStringLiteral("kopia"), rsKrokkopiatytul, rsKrokkopiaopis, rsBtnkopia, kaKopia, 0);
    }
    return kroki;
}
